#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listing/changes.h"
#include "pages/change_facts.h"
#include "ports/host.h"
#include "ports/io.h"

namespace vellumix {

// The changes of --changes=REV: for each file, the hunk headers of
// `git -C DIR diff --no-color --no-ext-diff -U0 REV -- NAME` (git on PATH,
// run with no shell, with the user's own configuration), DIR the file's
// directory, so a file of any work tree can be named from anywhere. A file
// git does not track is all added. A file outside a work tree, or git not
// there, is one line on standard error (git missing: once a run) and is
// drawn without marks.
class GitChanges final : public ChangeFacts {
 public:
  GitChanges(Host& host, Console& console, std::string revision)
      : host_(host), console_(console), revision_(std::move(revision)) {}

  const std::vector<Hunk>* changes(std::string_view name) override;
  // "changes since " and the revision's short name, as git gives it.
  std::string label() override;

 private:
  ProgramEnd git(const std::vector<std::string>& args, LineSink& out);

  Host& host_;
  Console& console_;
  const std::string revision_;
  std::string directory_;  // the last file's
  std::string label_;
  bool git_missing_ = false;
  std::vector<Hunk> hunks_;
};

// Whether REV may be given to git as a revision: not empty, not an option.
bool is_revision(std::string_view revision);

}  // namespace vellumix
