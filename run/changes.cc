#include "run/changes.h"

#include <limits>

namespace vellumix {

namespace {

// The directory of a name as given ("." for none) and its last component.
void split_name(std::string_view name, std::string& directory, std::string& base) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string_view::npos) {
    directory = ".";
    base = std::string(name);
  } else {
    directory = slash == 0 ? std::string("/") : std::string(name.substr(0, slash));
    base = std::string(name.substr(slash + 1));
  }
}

class ToHunks final : public LineSink {
 public:
  void line(std::string_view text) override {
    ++lines;
    hunks.line(text);
  }
  DiffHunks hunks;
  std::size_t lines = 0;
};

class Ignored final : public LineSink {
 public:
  void line(std::string_view) override { any = true; }
  bool any = false;
};

class FirstLine final : public LineSink {
 public:
  void line(std::string_view text) override {
    if (first.empty()) first = std::string(text);
  }
  std::string first;
};

}  // namespace

bool is_revision(std::string_view revision) { return !revision.empty() && revision[0] != '-'; }

ProgramEnd GitChanges::git(const std::vector<std::string>& args, LineSink& out) {
  std::vector<std::string> command = {"git", "-C", directory_};
  command.insert(command.end(), args.begin(), args.end());
  return host_.run_program(command, out);
}

const std::vector<Hunk>* GitChanges::changes(std::string_view name) {
  if (git_missing_) return nullptr;
  std::string base;
  split_name(name, directory_, base);
  ToHunks diff;
  const ProgramEnd end =
      git({"diff", "--no-color", "--no-ext-diff", "-U0", revision_, "--", base}, diff);
  if (!end.started) {
    git_missing_ = true;
    console_.err("vellumix: --changes: git cannot be run (" + end.message +
                 "); files are printed without change marks\n");
    return nullptr;
  }
  if (end.status != 0) {
    // Outside a work tree git's own words are of no help.
    FirstLine inside;
    const ProgramEnd tree = git({"rev-parse", "--is-inside-work-tree"}, inside);
    const std::string why = tree.status != 0 || inside.first != "true" ? "not in a git work tree"
                            : end.message.empty()                      ? "git diff failed"
                                                                       : end.message;
    console_.err("vellumix: --changes: " + std::string(name) + ": " + why +
                 "; printed without change marks\n");
    return nullptr;
  }
  hunks_ = diff.hunks.hunks();
  if (diff.lines == 0) {
    // No difference, or a file git does not track: then every line is new.
    Ignored tracked;
    const ProgramEnd listed = git({"ls-files", "--", base}, tracked);
    if (listed.started && listed.status == 0 && !tracked.any) {
      hunks_.assign(1, Hunk{0, 0, 1, std::numeric_limits<std::uint64_t>::max() / 2});
    }
  }
  return &hunks_;
}

std::string GitChanges::label() {
  if (label_.empty()) {
    FirstLine short_name;
    const ProgramEnd end = git({"rev-parse", "--short", "--verify", "--quiet", revision_ + "^{commit}"}, short_name);
    label_ = "changes since " +
             (end.started && end.status == 0 && !short_name.first.empty() ? short_name.first
                                                                           : revision_);
  }
  return label_;
}

}  // namespace vellumix
