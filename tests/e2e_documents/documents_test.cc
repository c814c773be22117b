// PDF and PostScript documents written to files by the built program: the
// printer file is always either the earlier one, byte for byte, or the
// whole new document, whatever ends the run, and a run that draws nothing
// makes no file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "generated_source.h"
#include "program_copy.h"
#include "sandbox.h"

namespace {

using e2e::Outcome;
using e2e::PtySession;

constexpr int wait_ms = 60000;

using e2e::source_lines;

// The path of `tool` on PATH, or "" when it is not installed.
std::string tool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(at, end - at) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

// qpdf --check passes on the file (a test without qpdf skips before).
::testing::AssertionResult QpdfPasses(const std::string& pdf) {
  e2e::Command check;
  check.program = tool("qpdf");
  check.args = {"--check", pdf};
  check.env = e2e::environment_with({});
  check.cwd = "/";
  Outcome outcome = e2e::run(check);
  if (outcome.exit_status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "qpdf --check " << pdf << ": " << outcome.out
                                       << outcome.err;
}

#define SKIP_WITHOUT_QPDF() \
  if (tool("qpdf").empty()) GTEST_SKIP() << "qpdf is not installed (Debian: qpdf)"

// A whole PostScript document: its DSC header, and its end.
bool whole_postscript(const std::string& bytes) {
  const std::string end = "%%EOF\n";
  return bytes.rfind("%!PS-Adobe-3.0", 0) == 0 && bytes.size() > end.size() &&
         bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}

mode_t mode_of(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

std::string upper_cased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

class DocumentFiles : public e2e::Sandbox {
 protected:
  // The names in the sandbox (or its folder `under`) that a temporary file
  // beside `printer` would have: "." PRINTER "." and twelve letters.
  std::vector<std::string> temporaries(const std::string& printer,
                                       const std::string& under = "") const {
    std::vector<std::string> names;
    const std::string start = "." + printer + ".";
    for (const auto& entry : std::filesystem::directory_iterator(path(under))) {
      std::string name = entry.path().filename().string();
      if (name.rfind(start, 0) == 0 && name.size() == start.size() + 12) names.push_back(name);
    }
    return names;
  }

  // Waits while the program runs until its temporary file beside `printer`
  // is there and, with `growing`, has grown twice; its name, or nullopt
  // when the run ended first or took too long.
  std::optional<std::string> await_temporary(PtySession& session, const std::string& printer,
                                             bool growing) const {
    std::uintmax_t seen = 0;
    int growths = 0;
    for (int tick = 0; tick < 4000; ++tick) {
      std::vector<std::string> names = temporaries(printer);
      if (names.size() == 1) {
        std::error_code gone;
        std::uintmax_t size = std::filesystem::file_size(path(names[0]), gone);
        if (!gone && size > seen) {
          seen = size;
          ++growths;
        }
        if (!growing || growths >= 2) return names[0];
      }
      if (!session.still_running_after(5)) return std::nullopt;
    }
    return std::nullopt;
  }

  // The program run by /bin/sh after `setup` (umask, ulimit, trap), which
  // then replaces itself by the program, so that what it sets is inherited.
  e2e::Command shell_command(const std::string& setup, const std::vector<std::string>& args) const {
    e2e::Command shell = command(args);
    shell.program = "/bin/sh";
    shell.args = {"-c", setup + "; exec \"$0\" \"$@\"", VELLUMIX_BIN};
    shell.args.insert(shell.args.end(), args.begin(), args.end());
    return shell;
  }
};

// An interrupt while a large document is being written: by Ctrl-C on the
// terminal, or by a signal sent to the program. The temporary file goes,
// the earlier document stays byte for byte, and the program ends by the
// signal.
TEST_F(DocumentFiles, InterruptWhileWritingLeavesTheEarlierDocument) {
  write_file("big.h", source_lines(150000));
  struct Case {
    const char* printer;
    int signal;
    bool typed;    // Ctrl-C on the terminal instead of a signal sent
    bool growing;  // a PDF goes out as its sheets end, a PostScript document at its end
  } cases[] = {
      {"old.pdf", SIGTERM, false, true},
      {"old.pdf", SIGINT, true, true},
      {"old.pdf", SIGHUP, false, true},
      {"old.ps", SIGTERM, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.printer) + ", " + strsignal(c.signal));
    const std::string earlier = std::string("%PDF-1.4 an earlier document of ") + c.printer;
    write_file(c.printer, earlier);
    PtySession session(command({std::string("--printer=") + c.printer, "big.h"}));
    ASSERT_EQ(session.start_error(), "");
    ASSERT_TRUE(await_temporary(session, c.printer, c.growing))
        << "no temporary file was written; the terminal shows: " << session.screen();
    if (c.typed) {
      session.send("\x03");
    } else {
      ::kill(session.pid(), c.signal);
    }
    Outcome outcome = session.wait_for_exit(wait_ms);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.signal, c.signal) << outcome.out;
    EXPECT_NE(outcome.out.find("vellumix: interrupted: the unfinished document was removed"),
              std::string::npos)
        << outcome.out;
    EXPECT_EQ(e2e::read_file(path(c.printer)), earlier);
    EXPECT_EQ(temporaries(c.printer), std::vector<std::string>{});
  }
}

// Under nohup a hangup is ignored, while the document is written too: the
// run goes on to the end and the document takes the earlier one's place.
TEST_F(DocumentFiles, AnIgnoredHangupLetsTheDocumentFinish) {
  SKIP_WITHOUT_QPDF();
  write_file("big.h", source_lines(60000));
  write_file("old.pdf", "an earlier document");
  PtySession session(shell_command("trap '' HUP", {"--printer=old.pdf", "big.h"}));
  ASSERT_EQ(session.start_error(), "");
  ASSERT_TRUE(await_temporary(session, "old.pdf", true)) << session.screen();
  ::kill(session.pid(), SIGHUP);
  Outcome outcome = session.wait_for_exit(wait_ms);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exit_status, 0) << outcome.out;
  EXPECT_TRUE(QpdfPasses(path("old.pdf")));
  EXPECT_EQ(temporaries("old.pdf"), std::vector<std::string>{});
}

// A run that draws no sheet makes no document and leaves an earlier one
// as it was.
TEST_F(DocumentFiles, RunsThatDrawNothingMakeNoFile) {
  write_file("empty.c", "");
  write_file("no names", "");
  std::filesystem::create_directory(path("adir"));
  struct Case {
    const char* what;
    std::vector<std::string> files;
    int status;
  } cases[] = {
      {"a missing file", {"nosuch.txt"}, 2},
      {"an empty file", {"empty.c"}, 0},
      {"a directory", {"adir"}, 2},
      {"all three", {"nosuch.txt", "adir", "empty.c"}, 2},
      {"no file names (the usage text)", {}, 0},
      {"an empty file list", {"--files0-from=no names"}, 0},
  };
  for (const char* printer : {"m.pdf", "m.ps"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(printer) + ", " + c.what);
      std::vector<std::string> args = {std::string("--printer=") + printer};
      args.insert(args.end(), c.files.begin(), c.files.end());
      Outcome outcome = run(args);
      EXPECT_EQ(outcome.exit_status, c.status) << outcome.err;
      EXPECT_FALSE(exists(printer));
      write_file(printer, "an earlier document");
      EXPECT_EQ(run(args).exit_status, c.status);
      EXPECT_EQ(e2e::read_file(path(printer)), "an earlier document");
      std::filesystem::remove(path(printer));
      EXPECT_EQ(temporaries(printer), std::vector<std::string>{});
    }
  }
}

// A write that fails (the file size limit is reached: with SIGXFSZ ignored,
// write() says EFBIG) ends the run with the write failure, status 1; no
// half document is left, in place of an earlier one or as a new file.
TEST_F(DocumentFiles, AFailedWriteLeavesTheEarlierDocument) {
  write_file("big.h", source_lines(20000));
  for (bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "in place of an earlier document" : "as a new file");
    std::filesystem::remove(path("old.pdf"));
    if (earlier) write_file("old.pdf", "an earlier document");
    // ulimit -f counts 512-byte blocks: 32 KiB, less than one page run.
    Outcome outcome = e2e::run(shell_command("ulimit -f 64; trap '' XFSZ",
                                             {"--printer=old.pdf", "big.h"}));
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.out, e2e::announcement("BIG.H"));
    const std::string failed = "cannot write to printer \"old.pdf\": File too large";
    EXPECT_TRUE(e2e::BannerThen(outcome.err, e2e::printer_write_failed(failed)));
    if (earlier) {
      EXPECT_EQ(e2e::read_file(path("old.pdf")), "an earlier document");
    } else {
      EXPECT_FALSE(exists("old.pdf"));
    }
    EXPECT_EQ(temporaries("old.pdf"), std::vector<std::string>{});
  }
}

// A finished document is whole, and takes the mode of the file it
// replaces, or for a new file what the umask leaves of 0666.
TEST_F(DocumentFiles, AFinishedDocumentIsWholeWithTheModeItShouldHave) {
  SKIP_WITHOUT_QPDF();
  write_file("a.c", source_lines(120));
  struct Case {
    const char* printer;
    std::optional<mode_t> earlier;  // the mode of an earlier file, if there is one
    const char* umask;
    mode_t mode;
  } cases[] = {
      {"m.pdf", 0640, "022", 0640}, {"m.pdf", 0666, "022", 0666}, {"m.pdf", 0600, "000", 0600},
      {"m.pdf", {}, "027", 0640},   {"m.pdf", {}, "022", 0644},   {"m.ps", 0640, "022", 0640},
      {"m.ps", {}, "077", 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.printer) + " umask " + c.umask);
    std::filesystem::remove(path(c.printer));
    if (c.earlier) {
      write_file(c.printer, "an earlier document");
      ASSERT_EQ(::chmod(path(c.printer).c_str(), *c.earlier), 0);
    }
    Outcome outcome = e2e::run(shell_command(std::string("umask ") + c.umask,
                                             {std::string("--printer=") + c.printer, "a.c"}));
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    EXPECT_EQ(mode_of(path(c.printer)), c.mode);
    if (std::string(c.printer) == "m.pdf") {
      EXPECT_TRUE(QpdfPasses(path(c.printer)));
    } else {
      EXPECT_TRUE(whole_postscript(e2e::read_file(path(c.printer))));
    }
    EXPECT_EQ(temporaries(c.printer), std::vector<std::string>{});
  }
}

// A directory where no file can be made is refused when the printer opens,
// before anything is printed, and whatever is there stays. Root may write
// in any directory, so there the program runs as nobody for the directory
// that cannot be written, from its own copy in the test's directory so
// that nothing on the way to the build tree has to be open to nobody; one
// that is not there fails for root too.
TEST_F(DocumentFiles, ADirectoryWithoutRoomForTheDocumentIsRefusedAtOnce) {
  write_file("a.c", "int a;\n");
  const bool as_nobody = ::geteuid() == 0;
  std::optional<std::vector<std::string>> nobody_env;
  if (as_nobody) {
    std::error_code copy_error;
    ASSERT_EQ(e2e::copy_program(VELLUMIX_BIN, dir(), copy_error), path("vellumix"))
        << copy_error.message();
    // A cache that nobody may write: when fontconfig finds its caches out
    // of date (another run is rebuilding them, or a font came since) and
    // none is writable, it says so on standard error, which is no part of
    // what is tested here.
    std::filesystem::create_directory(path("cache"));
    ASSERT_EQ(::chmod(path("cache").c_str(), 0777), 0);
    std::map<std::string, std::optional<std::string>> changes = {
        {"VELLUMIX_PRINTER", printer_path()}, {"XDG_CACHE_HOME", path("cache")}};
    // Under the sanitizers, the leak checker's suppressions come along too.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string options = lsan ? lsan : "";
    const std::string key = "suppressions=";
    const std::size_t at = options.find(key);
    if (at != std::string::npos) {
      const std::size_t begin = at + key.size();
      const std::size_t end = std::min(options.find(':', begin), options.size());
      std::filesystem::copy_file(options.substr(begin, end - begin), path("lsan.supp"));
      ASSERT_EQ(::chmod(path("lsan.supp").c_str(), 0644), 0);
      changes["LSAN_OPTIONS"] = options.substr(0, begin) + path("lsan.supp") + options.substr(end);
    }
    nobody_env = e2e::environment_with(changes);
  }
  write_file("ro/old.pdf", "an earlier document");
  ASSERT_EQ(::chmod(path("ro/old.pdf").c_str(), 0666), 0);  // writable, in place
  ASSERT_EQ(::chmod(path("ro").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(dir().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(path("a.c").c_str(), 0644), 0);
  struct Case {
    const char* printer;
    const char* reason;
  } cases[] = {
      {"nodir/m.pdf", "No such file or directory"},
      {"ro/m.pdf", "Permission denied"},
      // ro/old.pdf may be written: it is, in place (tests/e2e_hostile).
      {"ro/m.ps", "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    e2e::Command refused = command({std::string("--printer=") + c.printer, "a.c"});
    if (as_nobody) {
      refused.program = path("vellumix");
      refused.user = std::make_pair(uid_t(65534), gid_t(65534));
      if (nobody_env) refused.env = *nobody_env;
    }
    Outcome outcome = e2e::run(refused);
    EXPECT_EQ(outcome.start_error, "");
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_TRUE(e2e::BannerThen(outcome.err, e2e::printer_open_failed(c.printer, c.reason)));
  }
  EXPECT_FALSE(exists("nodir"));
  EXPECT_EQ(e2e::read_file(path("ro/old.pdf")), "an earlier document");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(path("ro"))) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"old.pdf"});
  ::chmod(path("ro").c_str(), 0755);
}

// Nothing left at a name the temporary file could have is followed or
// overwritten: not files and links at the usual guesses, and not a link at
// the very name an earlier run used.
TEST_F(DocumentFiles, NamesPlantedBesideThePrinterAreNeverFollowedOrOverwritten) {
  SKIP_WITHOUT_QPDF();
  write_file("a.c", source_lines(30000));
  write_file("victim.txt", "the victim");
  PtySession first(command({"--printer=m.pdf", "a.c"}));
  ASSERT_EQ(first.start_error(), "");
  std::optional<std::string> used = await_temporary(first, "m.pdf", false);
  ASSERT_TRUE(used) << first.screen();
  EXPECT_EQ(first.wait_for_exit(wait_ms).exit_status, 0);

  const std::vector<std::string> links = {*used, ".m.pdf.tmp", "m.pdf.tmp", ".m.pdf.XXXXXX"};
  const std::vector<std::string> files = {"m.pdf~", ".m.pdf", "#m.pdf#", ".m.pdf.swp"};
  for (const std::string& name : links) ASSERT_EQ(::symlink("victim.txt", path(name).c_str()), 0);
  for (const std::string& name : files) write_file(name, "planted");
  Outcome outcome = run({"--printer=m.pdf", "a.c"});
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_TRUE(QpdfPasses(path("m.pdf")));
  EXPECT_EQ(e2e::read_file(path("victim.txt")), "the victim");
  for (const std::string& name : links) {
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(path(name), error), "victim.txt") << name;
  }
  for (const std::string& name : files) EXPECT_EQ(e2e::read_file(path(name)), "planted") << name;
  EXPECT_EQ(temporaries("m.pdf"), std::vector<std::string>{*used});
}

// A printer name that is a symbolic link keeps being one: the file it leads
// to gets the document.
TEST_F(DocumentFiles, ALinkedPrinterFileIsReplacedWhereTheLinkLeads) {
  SKIP_WITHOUT_QPDF();
  write_file("a.c", "int a;\n");
  write_file("real/listing.pdf", "an earlier document");
  ASSERT_EQ(::symlink("real/listing.pdf", path("link.pdf").c_str()), 0);
  Outcome outcome = run({"--printer=link.pdf", "a.c"});
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(std::filesystem::read_symlink(path("link.pdf")), "real/listing.pdf");
  EXPECT_TRUE(QpdfPasses(path("real/listing.pdf")));
  EXPECT_EQ(temporaries("link.pdf"), std::vector<std::string>{});
  EXPECT_EQ(temporaries("listing.pdf", "real"), std::vector<std::string>{});
}

// The temporary file is the printer's own file: named in the file list
// while it is being written, it is refused like a file that cannot be
// opened, rather than read while it grows.
TEST_F(DocumentFiles, TheRunsOwnTemporaryFileIsRefusedAsInput) {
  SKIP_WITHOUT_QPDF();
  write_file("a.c", "int a;\n");
  ASSERT_EQ(::mkfifo(path("list").c_str(), 0600), 0);
  PtySession session(command({"--printer=m.pdf", "--files0-from=list", "a.c"}));
  ASSERT_EQ(session.start_error(), "");
  // The program opens the list first, then the printer; it reads the list
  // after a.c, and waits for it.
  int list = -1;
  for (int tick = 0; tick < 2000 && list < 0 && session.still_running_after(5); ++tick) {
    list = ::open(path("list").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ASSERT_GE(list, 0) << session.screen();
  std::optional<std::string> temporary = await_temporary(session, "m.pdf", false);
  if (!temporary) ::close(list);
  ASSERT_TRUE(temporary) << session.screen();
  const std::string entry = *temporary + '\0';
  EXPECT_EQ(::write(list, entry.data(), entry.size()), ssize_t(entry.size()));
  ::close(list);
  Outcome outcome = session.wait_for_exit(wait_ms);
  EXPECT_EQ(outcome.exit_status, 2) << outcome.out;
  EXPECT_NE(outcome.out.find("Cannot open \"" + upper_cased(*temporary) + "\""),
            std::string::npos)
      << outcome.out;
  EXPECT_TRUE(QpdfPasses(path("m.pdf")));
  EXPECT_EQ(temporaries("m.pdf"), std::vector<std::string>{});
}

// The earlier document that a run replaces is its printer's own file as
// well: named as an input, it is refused with its reason, and the new
// document replaces it whole.
TEST_F(DocumentFiles, TheDocumentBeingReplacedIsRefusedAsInput) {
  SKIP_WITHOUT_QPDF();
  write_file("a.c", "int a;\n");
  write_file("m.pdf", "an earlier document\n");
  Outcome outcome = run({"--printer=m.pdf", "m.pdf", "a.c"});
  EXPECT_EQ(outcome.exit_status, 2) << outcome.err;
  EXPECT_NE(outcome.err.find("Error: Cannot open \"M.PDF\"...\n"
                             "vellumix: cannot open \"m.pdf\": it is the printer's own file\n"),
            std::string::npos)
      << outcome.err;
  EXPECT_TRUE(QpdfPasses(path("m.pdf")));
  EXPECT_EQ(temporaries("m.pdf"), std::vector<std::string>{});
}

}  // namespace
