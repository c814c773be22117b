#include "run/changes.h"

#include <cstdio>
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

std::string_view second_revision(std::string_view revision) {
  const std::size_t dots = revision.find("..");
  return dots == std::string_view::npos ? std::string_view() : revision.substr(dots + 2);
}

bool is_revision(std::string_view revision) {
  auto one = [](std::string_view r) { return !r.empty() && r[0] != '-' && r.find("..") == std::string_view::npos; };
  const std::size_t dots = revision.find("..");
  if (dots == std::string_view::npos) return one(revision);
  return one(revision.substr(0, dots)) && one(revision.substr(dots + 2));
}

GitChanges::GitChanges(Host& host, Console& console, std::string revision)
    : host_(host), console_(console) {
  const std::string_view second = second_revision(revision);
  from_ = revision.substr(0, second.empty() ? revision.size() : revision.size() - second.size() - 2);
  to_ = std::string(second);
}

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
  std::vector<std::string> args = {"diff", "--no-color", "--no-ext-diff", "-U0", from_};
  if (!to_.empty()) args.push_back(to_);
  args.insert(args.end(), {"--", base});
  const ProgramEnd end = git(args, diff);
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
  if (diff.lines == 0 && to_.empty()) {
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
    // The short name git gives a revision, else the revision as given.
    auto short_name = [this](const std::string& revision) {
      FirstLine name;
      const ProgramEnd end =
          git({"rev-parse", "--short", "--verify", "--quiet", revision + "^{commit}"}, name);
      return end.started && end.status == 0 && !name.first.empty() ? name.first : revision;
    };
    label_ = to_.empty() ? "changes since " + short_name(from_)
                         : "changes " + short_name(from_) + ".." + short_name(to_);
  }
  return label_;
}

namespace {

// A temporary file (removed when closed) read from its start.
class TemporaryFileSource final : public ByteSource {
 public:
  explicit TemporaryFileSource(std::FILE* file) : file_(file) {}
  ~TemporaryFileSource() override { std::fclose(file_); }
  long read(char* buffer, std::size_t capacity) override {
    const std::size_t got = std::fread(buffer, 1, capacity, file_);
    if (got == 0 && std::ferror(file_)) return -1;
    return long(got);
  }

 private:
  std::FILE* file_;
};

class ToFile final : public LineSink {
 public:
  explicit ToFile(std::FILE* file) : file_(file) {}
  void line(std::string_view text) override {
    ok = ok && std::fwrite(text.data(), 1, text.size(), file_) == text.size() &&
         std::fputc('\n', file_) != EOF;
  }
  bool ok = true;

 private:
  std::FILE* file_;
};

}  // namespace

OpenedFile RevisionFiles::open(const std::string& path) {
  OpenedFile opened;
  std::string directory, base;
  split_name(path, directory, base);
  std::FILE* file = std::tmpfile();
  if (!file) {
    opened.reason = "no temporary file for it";
    return opened;
  }
  ToFile out(file);
  const ProgramEnd end =
      host_.run_program({"git", "-C", directory, "show", revision_ + ":./" + base}, out);
  if (!end.started || end.status != 0 || !out.ok || std::fflush(file) != 0) {
    std::fclose(file);
    opened.reason = !end.started ? "git cannot be run (" + end.message + ")"
                    : !out.ok    ? "no room for it in a temporary file"
                    : end.message.empty() ? "not in " + revision_
                                          : end.message;
    return opened;
  }
  std::rewind(file);
  opened.source = std::make_unique<TemporaryFileSource>(file);
  return opened;
}

}  // namespace vellumix
