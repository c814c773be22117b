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
// directory, so a file of any work tree can be named from anywhere; with
// REV1..REV2 those of `git -C DIR diff ... REV1 REV2 -- NAME`. A file git
// does not track is all added. A file outside a work tree, or git not
// there, is one line on standard error (git missing: once a run) and is
// drawn without marks.
class GitChanges final : public ChangeFacts {
 public:
  GitChanges(Host& host, Console& console, std::string revision);

  const std::vector<Hunk>* changes(std::string_view name) override;
  // "changes since " and the revision's short name, as git gives it.
  std::string label() override;

 private:
  ProgramEnd git(const std::vector<std::string>& args, LineSink& out);

  Host& host_;
  Console& console_;
  std::string from_, to_;  // to_ empty: against the work tree
  std::string directory_;  // the last file's
  std::string label_;
  bool git_missing_ = false;
  std::vector<Hunk> hunks_;
};

// Whether REV (or each side of REV1..REV2) may be given to git as a
// revision: not empty, not an option.
bool is_revision(std::string_view revision);

// The second revision of REV1..REV2, or "" for a single one.
std::string_view second_revision(std::string_view revision);

// The files as they are in a revision (the second of --changes=A..B),
// each read from `git -C DIR show REV:./NAME` into a temporary file as git
// writes it, so it is then read as any file, in any size, memory flat. A
// name the revision does not have cannot be opened, with git's reason.
class RevisionFiles final : public FileOpener {
 public:
  RevisionFiles(Host& host, std::string revision) : host_(host), revision_(std::move(revision)) {}
  OpenedFile open(const std::string& path) override;

 private:
  Host& host_;
  const std::string revision_;
};

// The host of a run that prints files as they are in a revision: its
// files from RevisionFiles, the rest the host's own.
class RevisionHost final : public Host {
 public:
  RevisionHost(Host& host, std::string revision) : host_(host), files_(host, std::move(revision)) {}
  Console& console() override { return host_.console(); }
  Keyboard& keyboard() override { return host_.keyboard(); }
  FileOpener& files() override { return files_; }
  std::unique_ptr<ByteSource> standard_input() override { return host_.standard_input(); }
  LocalTime local_time() override { return host_.local_time(); }
  // A file of a revision reads the same every time; when it was changed
  // is the revision's, not shown.
  FileFacts file_facts(const std::string&) override { return FileFacts{true, std::nullopt}; }
  DefaultPaper default_paper() override { return host_.default_paper(); }
  const CellWidths& cell_widths() override { return host_.cell_widths(); }
  std::string_view switch_chars() const override { return host_.switch_chars(); }
  ProgramEnd run_program(const std::vector<std::string>& args, LineSink& out) override {
    return host_.run_program(args, out);
  }

 private:
  Host& host_;
  RevisionFiles files_;
};

}  // namespace vellumix
