// Nothing lost at the edges, end to end: a closed standard output, a
// signal at any moment of a drawn run, a printer name that is a link
// leading nowhere, a temporary file left by a killed run, a full disk.

#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>
#include <optional>
#include <random>
#include <thread>

#include "generated_source.h"
#include "hostile.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
constexpr int kWaitMs = 20000;

bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// A whole PDF: its header, and its end mark at its end.
bool whole_pdf(const std::string& bytes) {
  return starts_with(bytes, "%PDF-") && bytes.find("%%EOF", bytes.size() - 32) != std::string::npos;
}

class Edges : public Sandbox {
 protected:
  // The hidden files in `directory` (the sandbox's by default).
  std::vector<std::string> hidden(const std::string& directory = "") const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path(directory))) {
      const std::string name = entry.path().filename().string();
      if (name[0] == '.') names.push_back(name);
    }
    return names;
  }
  // The built program with `args`, run by the shell with `redirection`.
  Command shell(const std::string& redirection, const std::vector<std::string>& args) const {
    Command shell = command(args);
    shell.program = "/bin/sh";
    shell.args = {"-c", "exec \"$0\" \"$@\" " + redirection, VELLUMIX_BIN};
    shell.args.insert(shell.args.end(), args.begin(), args.end());
    return shell;
  }
};

// Like cat, a listing sent to a standard output that is closed fails the
// run: status 1 and the reason, raw or drawn.
TEST_F(Edges, AClosedStandardOutputFailsTheRun) {
  write_file("a.c", "int a;\n");
  for (const char* format : {"--format=raw", "--format=pdf"}) {
    SCOPED_TRACE(format);
    Outcome outcome = e2e::run(shell(">&-", {"--printer=-", format, "a.c"}));
    EXPECT_EQ(outcome.exit_status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("vellumix: cannot write to printer \"-\": Bad file descriptor\n"),
              std::string::npos)
        << outcome.err;
  }
}

// A signal that ends the program, at a random moment of a drawn run: the
// earlier document stays byte for byte (or the run had ended and the new
// one is whole), no hidden temporary file is left, and the program ends
// by that very signal.
TEST_F(Edges, EverySignalAtAnyMomentLeavesAWholeDocumentAndNoTemporary) {
  write_file("big.h", source_lines(40000));
  const std::string earlier = "%PDF-1.4 an earlier document";
  // The moments are spread over how long an undisturbed run takes here,
  // so that most signals come while the run is drawing however fast it is.
  const auto started = std::chrono::steady_clock::now();
  {
    PtySession whole(command({"--printer=timing.pdf", "big.h"}));
    ASSERT_EQ(whole.start_error(), "");
    ASSERT_FALSE(whole.wait_for_exit(kWaitMs).timed_out);
  }
  const long run_ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - started)
                               .count());
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> moment_ms(0, int(std::max(2L, run_ms * 11 / 10)));
  int ended_by_signal = 0;
  for (int signal_number :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU}) {
    for (int round = 0; round < 3; ++round) {
      const int after = moment_ms(random);
      SCOPED_TRACE(std::string(strsignal(signal_number)) + " after " + std::to_string(after) +
                   " ms");
      write_file("old.pdf", earlier);
      PtySession session(command({"--printer=old.pdf", "big.h"}));
      ASSERT_EQ(session.start_error(), "");
      session.still_running_after(after);
      ::kill(session.pid(), signal_number);
      Outcome outcome = session.wait_for_exit(kWaitMs);
      ASSERT_FALSE(outcome.timed_out);
      const std::string now = read_file(path("old.pdf"));
      if (outcome.signal == 0) {
        EXPECT_EQ(outcome.exit_status, 0) << outcome.out;
        EXPECT_TRUE(whole_pdf(now));
      } else {
        ++ended_by_signal;
        EXPECT_EQ(outcome.signal, signal_number);
        EXPECT_TRUE(now == earlier || whole_pdf(now)) << now.substr(0, 40);
      }
      EXPECT_EQ(hidden(), std::vector<std::string>{});
    }
  }
  EXPECT_GT(ended_by_signal, 0) << "every run ended before its signal: make big.h larger";
}

// A printer name that is a link leading nowhere gets a document as a file
// would: whole at the link's target once the run ends, or nothing at all;
// a run that draws nothing makes nothing there.
TEST_F(Edges, ALinkThatLeadsNowhereGetsAWholeDocumentOrNothing) {
  write_file("a.c", "int a;\n");
  write_file("empty.c", "");
  fs::create_directories(path("real"));
  fs::create_symlink("real/out.pdf", path("link.pdf"));
  fs::create_symlink("link.pdf", path("link-to-link.pdf"));

  Outcome nothing = run({"--printer=link.pdf", "empty.c"});
  EXPECT_EQ(nothing.exit_status, 0) << nothing.err;
  EXPECT_FALSE(fs::exists(path("real/out.pdf")));
  EXPECT_EQ(hidden("real"), std::vector<std::string>{});

  for (const char* printer : {"--printer=link.pdf", "--printer=link-to-link.pdf"}) {
    SCOPED_TRACE(printer);
    fs::remove(path("real/out.pdf"));
    Outcome drawn = run({printer, "a.c"});
    EXPECT_EQ(drawn.exit_status, 0) << drawn.err;
    EXPECT_TRUE(fs::is_symlink(path("link.pdf")));
    EXPECT_TRUE(whole_pdf(read_file(path("real/out.pdf"))));
    EXPECT_EQ(hidden("real"), std::vector<std::string>{});
  }
}

// A hidden temporary file of a run that was killed (SIGKILL cannot be
// caught) is removed by the next run to the same name once it is a day
// old; a fresh one, another file's or one of another form is left alone.
TEST_F(Edges, TheNextRunRemovesAStaleTemporaryOfItsOwn) {
  write_file("a.c", "int a;\n");
  const char* stale = ".out.pdf.AAAAAAAAAAAA";
  const char* fresh = ".out.pdf.BBBBBBBBBBBB";
  const char* others = ".other.pdf.CCCCCCCCCCCC";
  const char* unlike = ".out.pdf.DDDD";
  for (const char* name : {stale, fresh, others, unlike}) write_file(name, "%PDF-1.4 part");
  const auto two_days_ago = fs::file_time_type::clock::now() - std::chrono::hours(48);
  for (const char* name : {stale, others, unlike}) fs::last_write_time(path(name), two_days_ago);
  Outcome outcome = run({"--printer=out.pdf", "a.c"});
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(outcome.err.find(stale), std::string::npos) << outcome.err;
  std::vector<std::string> left = hidden();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".other.pdf.CCCCCCCCCCCC", ".out.pdf.BBBBBBBBBBBB",
                                            ".out.pdf.DDDD"}));
}

// A full disk under a link that leads nowhere: the run fails with status 1
// and leaves neither a broken document nor a temporary file there.
TEST_F(Edges, AFullDiskBehindALinkLeavesNothing) {
  fs::create_directories(path("small"));
  if (::mount("vellumix-test", path("small").c_str(), "tmpfs", 0, "size=200k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "): the test needs root, or a user namespace";
  }
  write_file("big.h", source_lines(40000));
  fs::create_symlink("small/out.pdf", path("link.pdf"));
  Outcome outcome = run({"--printer=link.pdf", "big.h"});
  EXPECT_EQ(outcome.exit_status, 1) << outcome.err;
  EXPECT_NE(outcome.err.find("No space left on device"), std::string::npos) << outcome.err;
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(path("small"))) {
    left.push_back(entry.path().filename().string());
  }
  ::umount(path("small").c_str());
  EXPECT_EQ(left, std::vector<std::string>{});
}

// A name with control characters reaches the terminal with each of them
// escaped, on standard output and standard error alike, as the terminal
// itself reads the program's output back; the listing keeps the title's
// bytes.
TEST_F(Edges, NamesReachTheTerminalWithTheirControlsEscaped) {
  const std::string retitle = "a\x1b]0;pwned\x07.c";
  const std::string coloured = "b\x1b[31m\x01\x7f.c";
  write_file(retitle, "int a;\n");
  PtySession session(command({retitle, coloured}));
  ASSERT_EQ(session.start_error(), "");
  // The terminal passes on what the program wrote a little later: the
  // last line is awaited before the end.
  ASSERT_TRUE(session.await_text(": No such file or directory", kWaitMs)) << session.screen();
  Outcome outcome = session.wait_for_exit(kWaitMs);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_status, 2);
  const std::string& screen = outcome.out;
  EXPECT_NE(screen.find("Now printing \"A\\e]0;PWN.C\"..."), std::string::npos) << screen;
  EXPECT_NE(screen.find("vellumix: cannot open \"b\\e[31m\\x01\\x7f.c\": No such file"),
            std::string::npos)
      << screen;
  for (char control : {'\x1b', '\x07', '\x01', '\x7f'}) {
    EXPECT_EQ(screen.find(control), std::string::npos) << int(control) << " in " << screen;
  }
  EXPECT_NE(printer().find("A\x1b]0;PWN.C"), std::string::npos);
}

// A temporary file that cannot be removed (the directory's write
// permission was taken away during the run) is named in the message, so
// that the user can remove it.
TEST_F(Edges, ATemporaryThatCannotBeRemovedIsNamed) {
  write_file("big.h", source_lines(200000));
  fs::create_directories(path("w"));
  Command command = this->command({"--printer=w/out.pdf", "big.h"});
  if (std::optional<std::string> why = as_unprivileged(command, dir())) GTEST_SKIP() << *why;
  if (command.user) {
    ASSERT_EQ(::chown(path("w").c_str(), command.user->first, command.user->second), 0);
  }
  PtySession session(command);
  ASSERT_EQ(session.start_error(), "");
  bool made = false;
  for (int tick = 0; tick < 2000 && !made; ++tick) {
    made = !hidden("w").empty();
    if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(made) << session.screen();
  ASSERT_EQ(::chmod(path("w").c_str(), 0555), 0);
  ::kill(session.pid(), SIGTERM);
  Outcome outcome = session.wait_for_exit(kWaitMs);
  ::chmod(path("w").c_str(), 0755);
  ASSERT_FALSE(outcome.timed_out);
  const std::vector<std::string> left = hidden("w");
  if (outcome.signal == 0) GTEST_SKIP() << "the run ended before its signal";
  EXPECT_EQ(outcome.signal, SIGTERM);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(outcome.out.find("vellumix: interrupted: the unfinished document \"w/" + left[0] +
                             "\" cannot be removed (Permission denied): remove it yourself"),
            std::string::npos)
      << outcome.out;
}

// Out of memory wherever it is met (loading the drawing's libraries, a
// thread, the font, the document's buffers) ends the run the one way:
// status 255 and one line, the earlier file kept and no temporary left.
TEST_F(Edges, OutOfMemoryEndsTheRunWithOneLineAndStatus255) {
  write_file("a.h", source_lines(3000));
  const std::string earlier = "%PDF-1.4 an earlier document";
  // The program under an address space of `megabytes`, set by the shell.
  auto limited = [&](int megabytes, const std::vector<std::string>& args) {
    Command command = shell("", args);
    command.args[1] = "ulimit -v " + std::to_string(megabytes * 1024) + "; " + command.args[1];
    return e2e::run(command);
  };
  if (limited(64, {"--version"}).exit_status != 0) {
    GTEST_SKIP() << "the program cannot start under a 64 MB address space (a sanitizer build)";
  }
  int ran_out = 0;
  for (int megabytes = 8; megabytes <= 56; megabytes += 4) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    write_file("old.pdf", earlier);
    Outcome outcome = limited(megabytes, {"--quiet", "--printer=old.pdf", "a.h"});
    if (outcome.exit_status == 0) {
      EXPECT_TRUE(whole_pdf(read_file(path("old.pdf"))));
      continue;
    }
    ++ran_out;
    EXPECT_EQ(outcome.exit_status, 255) << outcome.err;
    EXPECT_EQ(outcome.err, "Fatal Error:  Not enough memory to go on!\n\n");
    EXPECT_EQ(read_file(path("old.pdf")), earlier);
    EXPECT_EQ(hidden(), std::vector<std::string>{});
  }
  EXPECT_GT(ran_out, 0);
}

// A file this user may write but not replace gets the whole document
// written into it at the end: another user's world-writable file in a
// sticky directory (as in /tmp), and a writable file in a directory this
// user may not write. It stays the same file, with its owner; nothing is
// left beside it or in TMPDIR.
TEST_F(Edges, AFileThatMayBeWrittenButNotReplacedIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the files to other users";
  const passwd* daemon = ::getpwnam("daemon");
  if (daemon == nullptr) GTEST_SKIP() << "there is no user daemon to own the earlier file";
  const uid_t owner = daemon->pw_uid;
  const gid_t group = daemon->pw_gid;
  write_file("a.c", "int a;\n");
  fs::create_directories(path("tmp"));
  Command as_nobody = command({});
  std::optional<std::string> why = as_unprivileged(as_nobody, dir());
  ASSERT_FALSE(why) << *why;
  ASSERT_EQ(::chmod(path("tmp").c_str(), 01777), 0);
  struct Case {
    const char* directory;
    mode_t mode;
  } cases[] = {{"sticky", 01777}, {"closed", 0555}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    const std::string file = std::string(c.directory) + "/old.pdf";
    write_file(file, "%PDF-1.4 an earlier document of daemon's");
    ASSERT_EQ(::chown(path(file).c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(path(file).c_str(), 0666), 0);
    ASSERT_EQ(::chmod(path(c.directory).c_str(), c.mode), 0);
    struct stat before;
    ASSERT_EQ(::stat(path(file).c_str(), &before), 0);
    Command command = as_nobody;
    command.args = {"--printer=" + file, "a.c"};
    command.env.push_back("TMPDIR=" + path("tmp"));
    Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    EXPECT_TRUE(whole_pdf(read_file(path(file))));
    struct stat after;
    ASSERT_EQ(::stat(path(file).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(hidden(c.directory), std::vector<std::string>{});
    EXPECT_EQ(hidden("tmp"), std::vector<std::string>{});
    ::chmod(path(c.directory).c_str(), 0755);
  }
}

// A file that grows or is cut short between the page count and the end of
// its drawing is said once, by name, and the run still ends with status 0;
// a file left alone is not.
TEST_F(Edges, AFileThatChangesWhileItIsDrawnIsSaidOnce) {
  const std::string note =
      "vellumix: big.h changed while it was printed: page numbers \"of M\" are not right";
  for (const char* change : {"grows", "is cut short", "stays"}) {
    SCOPED_TRACE(change);
    write_file("big.h", source_lines(200000));
    fs::remove(path("out.pdf"));
    std::future<Outcome> run = run_in_background(command({"--printer=out.pdf", "big.h"}));
    // Sheets reach the hidden file once the pages are counted and drawn.
    bool drawing = false;
    for (int tick = 0; tick < 8000 && !drawing; ++tick) {
      const std::vector<std::string> names = hidden();
      std::error_code gone;
      drawing = !names.empty() && fs::file_size(path(names[0]), gone) > 0 && !gone;
      if (!drawing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(drawing);
    if (std::string(change) == "grows") {
      std::FILE* file = std::fopen(path("big.h").c_str(), "ab");
      std::fputs(source_lines(50000).c_str(), file);
      std::fclose(file);
    } else if (std::string(change) == "is cut short") {
      fs::resize_file(path("big.h"), 1000);
    }
    Outcome outcome = run.get();
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    const std::size_t at = outcome.err.find(note);
    if (std::string(change) == "stays") {
      EXPECT_EQ(at, std::string::npos) << outcome.err;
    } else {
      EXPECT_NE(at, std::string::npos) << outcome.err;
      EXPECT_EQ(outcome.err.find(note, at + 1), std::string::npos) << "said twice";
    }
  }
}

}  // namespace
}  // namespace e2e
