// The Windows program as its users meet it: a raw command line that the
// program splits and expands itself, "/" options, the device "lpt1", and
// listings byte for byte the same as on every other system.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "windows_run.h"

namespace e2e {
namespace {

const std::string alpha = "int alpha;\n\treturn 1;\n";
const std::string beta = "beta\r\nline two\r\n";

TEST_F(WindowsRun, PatternPrintsMatchesSortedByBytesAsTheFileSystemNamesThem) {
  for (const char* name : {"A.C", "b.c", "_X.C", "1.C", ".H.C", "N.H"}) {
    write_file(name, std::string(name) + "\n");
  }
  make_directory("D.C");
  // Wine marks Unix dot files hidden, and the search leaves hidden names out.
  DWORD hidden = GetFileAttributesA(path(".H.C").c_str());
  ASSERT_NE(hidden & FILE_ATTRIBUTE_HIDDEN, 0u) << "the fixture's hidden file is not hidden";

  Outcome outcome = run("*.C");
  EXPECT_EQ(outcome.exit_status, 2u);  // the directory D.C was not printed
  EXPECT_EQ(outcome.out, announcement("1.C") + announcement("A.C") + announcement("_X.C") +
                             announcement("B.C"));
  // A directory cannot be opened as a file: the system denies access.
  EXPECT_TRUE(
      BannerThen(outcome.err, cannot_open("D.C", "D.C", system_reason(ERROR_ACCESS_DENIED))));
  std::string printed = read_file(printer_path());
  EXPECT_TRUE(SameBytes(printed, expected({{"1.C", 4, "1.C\n"},
                                           {"A.C", 4, "A.C\n"},
                                           {"_X.C", 4, "_X.C\n"},
                                           {"B.C", 4, "b.c\n"}},
                                          Layout{}, printed)));
}

// A name reported as not openable: as the listing shows it (upper-cased),
// as the command line gave it, and the error the system gave.
struct Refused {
  std::string shown;
  std::string given;
  DWORD error;
};

// One command line, and what it should print and report.
struct LineCase {
  const char* arguments;
  std::vector<std::string> printed;  // as named to the listing (upper-cased)
  std::vector<Refused> refused;      // in order
  bool numbered = true;
};

std::string title_of(const std::string& name) {
  std::size_t cut = name.find_last_of("\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Each file of the fixture has its own content, so a lost prefix shows.
std::string content_of(const std::string& name) {
  if (name == "A B") return "spaced\n";
  if (name.rfind("SRC\\", 0) == 0) return "in SRC: " + title_of(name) + "\n";
  return title_of(name) == "A.C" ? alpha : beta;
}

TEST_F(WindowsRun, CommandLineIsSplitQuotedAndExpandedByTheDosRules) {
  const LineCase cases[] = {
      {"*.C", {"A.C", "B.C"}, {}},
      {"?.C", {"A.C", "B.C"}, {}},
      {"\"*.C\"", {}, {{"*.C", "*.C", ERROR_INVALID_NAME}}},  // a quoted pattern is a name
      // so is one whose quote opens an empty stretch
      {"*.C\"", {}, {{"*.C", "*.C", ERROR_INVALID_NAME}}},
      {"\"A B", {"A B"}, {}},  // an unclosed quote takes the rest of the line
      // "" is an empty file argument
      {"\"A B\" \"\" B.C", {"A B", "B.C"}, {{"", "", ERROR_PATH_NOT_FOUND}}},
      // an escaped quote: a pattern with a literal quote
      {"\\\"*.C", {}, {{"\"*.C", "\"*.C", ERROR_INVALID_NAME}}},
      {"SRC\\*.C", {"SRC\\A.C", "SRC\\B.C"}, {}},
      {"src\\*.c", {"SRC\\A.C", "SRC\\B.C"}, {}},  // names as the file system returns them
      {"C:*.C", {"C:A.C", "C:B.C"}, {}},           // a drive letter is a prefix
      // any other ":" is passed on unsearched
      {"AB:*.C :*.C",
       {},
       {{"AB:*.C", "AB:*.C", ERROR_INVALID_NAME}, {":*.C", ":*.C", ERROR_INVALID_NAME}}},
      {"*.C *.C", {"A.C", "B.C", "A.C", "B.C"}, {}},
      {"/n A.C", {"A.C"}, {}, false},
      {"A.C -n", {"A.C"}, {}, false},
      {"/nq /x /W100 / A.C", {"A.C"}, {}, false},
  };
  write_file("A.C", alpha);
  write_file("B.C", beta);
  write_file("A B", "spaced\n");
  make_directory("SRC");
  write_file("SRC\\A.C", content_of("SRC\\A.C"));
  write_file("SRC\\B.C", content_of("SRC\\B.C"));
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.arguments);
    // What an earlier run left: kept by a run that prints nothing.
    write_file("printer.out", "an earlier listing\f");
    Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.exit_status, c.refused.empty() ? 0u : 2u);
    std::string out, err;
    std::vector<PrintedFile> files;
    for (const std::string& name : c.printed) {
      out += announcement(title_of(name));
      files.push_back({title_of(name), title_of(name) == "A B" ? 8 : 4, content_of(name)});
    }
    for (const Refused& r : c.refused) {
      err += cannot_open(r.shown, r.given, system_reason(r.error));
    }
    EXPECT_EQ(outcome.out, out);
    EXPECT_TRUE(BannerThen(outcome.err, err));
    std::string printed = read_file(printer_path());
    Layout layout;
    layout.number_lines = c.numbered;
    EXPECT_TRUE(SameBytes(printed, files.empty() ? "an earlier listing\f"
                                                 : expected(files, layout, printed)));
  }
}

TEST_F(WindowsRun, ListingIsTheSameBytesAsOnEveryOtherSystem) {
  std::string tricky = "crlf\r\nlone\rcr\n\ttab\tx\n" + std::string("nu\0l\n", 5) +
                       std::string(600, 'w') + "\n" + lines_text(60) + "end\x1a" "after";
  write_file("TRICKY.ASM", tricky);
  write_file("FULL.PAS", lines_text(50));
  Outcome outcome = run("-w132 TRICKY.ASM FULL.PAS");
  EXPECT_EQ(outcome.exit_status, 0u);
  EXPECT_EQ(outcome.out, announcement("TRICKY.ASM") + announcement("FULL.PAS"));
  EXPECT_TRUE(BannerThen(outcome.err, ""));
  std::string printed = read_file(printer_path());
  Layout wide;
  wide.page_width = 132;
  EXPECT_TRUE(SameBytes(
      printed, expected({{"TRICKY.ASM", 6, tricky}, {"FULL.PAS", 4, lines_text(50)}}, wide,
                        printed)));
}

// The device "lpt1" is linked to a file in the wine prefix by the test
// script, which names that file in VELLUMIX_E2E_LPT1.
TEST_F(WindowsRun, DefaultPrinterIsTheLpt1Device) {
  const char* device_file = std::getenv("VELLUMIX_E2E_LPT1");
  if (!device_file || !*device_file) {
    GTEST_SKIP() << "lpt1 is not linked to a file; run scripts/windows-test.sh";
  }
  std::string device = windows_path(device_file);
  {
    std::ofstream stale(device, std::ios::binary);
    stale << "left from before\n";
  }
  write_file("A.C", alpha);
  Outcome outcome = run_printing_to("", "A.C");
  EXPECT_EQ(outcome.exit_status, 0u);
  EXPECT_TRUE(BannerThen(outcome.err, ""));
  std::string printed = read_file(device);
  EXPECT_TRUE(SameBytes(printed, expected({{"A.C", 4, alpha}}, Layout{}, printed)));
  EXPECT_EQ(GetFileAttributesA(printer_path().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WindowsRun, PauseWithoutAConsoleDoesNotWait) {
  write_file("LONG.C", lines_text(51));
  Outcome outcome = run("-p LONG.C", 30000);
  EXPECT_EQ(outcome.exit_status, 0u);
  EXPECT_EQ(outcome.out, announcement("LONG.C"));
  const std::string prompt = "Press any key to print next page....\r\n";
  EXPECT_TRUE(BannerThen(outcome.err, prompt + prompt));
  std::string printed = read_file(printer_path());
  EXPECT_TRUE(SameBytes(printed, expected({{"LONG.C", 4, lines_text(51)}}, Layout{}, printed)));
}

// A printer that stops taking bytes: a pipe whose reading end is closed as
// soon as the program has connected. The run stops at the failed write.
TEST_F(WindowsRun, PrinterThatStopsTakingBytesEndsTheRunWithStatus1) {
  std::string name = "\\\\.\\pipe\\vellumix-e2e-" + std::to_string(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  std::thread reader([pipe] {
    ConnectNamedPipe(pipe, nullptr);
    CloseHandle(pipe);
  });
  write_file("LONG.C", lines_text(40000));  // more than the program collects before a write
  write_file("A.C", alpha);
  Outcome outcome = run_printing_to(name, "LONG.C A.C");
  // Should the program never have connected, this frees the reader.
  CloseHandle(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  reader.join();
  EXPECT_EQ(outcome.exit_status, 1u);
  EXPECT_EQ(outcome.out, announcement("LONG.C"));
  const std::string fatal = "Fatal Error:  Unable to write to printer device!\r\n"
                            "vellumix: cannot write to printer \"" + name + "\": ";
  EXPECT_TRUE(BannerThen(outcome.err.substr(0, outcome.err.find(fatal) + fatal.size()), fatal))
      << outcome.err;
}

TEST_F(WindowsRun, UsageMissingFilesAndAMissingPrinter) {
  Outcome usage = run("");
  EXPECT_EQ(usage.exit_status, 0u);
  EXPECT_TRUE(BannerThen(usage.err, console_text("usage.txt")));

  Outcome options_only = run("/n -p");
  EXPECT_EQ(options_only.exit_status, 0u);
  EXPECT_TRUE(BannerThen(options_only.err, "Error: No file names provided...\r\n\r\n"));

  // A run that prints nothing keeps the listing of an earlier run.
  write_file("printer.out", "an earlier listing\f");
  Outcome missing = run("nosuch.c NOSUCH\\*.C");
  EXPECT_EQ(missing.exit_status, 2u);
  EXPECT_TRUE(BannerThen(missing.err,
                         cannot_open("NOSUCH.C", "nosuch.c", system_reason(ERROR_FILE_NOT_FOUND)) +
                             cannot_open("NOSUCH\\*.C", "NOSUCH\\*.C",
                                         system_reason(ERROR_INVALID_NAME))));
  EXPECT_EQ(read_file(printer_path()), "an earlier listing\f");

  write_file("A.C", alpha);
  Outcome no_printer = run_printing_to(path("no\\such\\lpt1"), "A.C");
  EXPECT_EQ(no_printer.exit_status, 1u);
  EXPECT_EQ(no_printer.out, "");
  EXPECT_TRUE(BannerThen(no_printer.err.substr(0, no_printer.err.rfind(": ") + 2),
                         "Fatal Error:  Unable to open printer device!\r\n"
                         "vellumix: cannot open printer \"" + path("no\\such\\lpt1") + "\": "))
      << no_printer.err;
}

// The printer's own file named among the files would be read while it
// grows: it is refused, and the reason says whose file it is.
TEST_F(WindowsRun, ThePrintersOwnFileIsRefusedWithItsReason) {
  write_file("A.C", alpha);
  write_file("printer.out", "an earlier listing\f");
  Outcome outcome = run("printer.out A.C");
  EXPECT_EQ(outcome.exit_status, 2u);
  EXPECT_EQ(outcome.out, announcement("A.C"));
  EXPECT_TRUE(BannerThen(outcome.err, cannot_open("PRINTER.OUT", "printer.out",
                                                  "it is the printer's own file")));
  std::string printed = read_file(printer_path());
  EXPECT_TRUE(SameBytes(printed, expected({{"A.C", 4, alpha}}, Layout{}, printed)));
}

// The Windows build draws no documents, raster pages among them: asked for
// one, it says so before anything is written and ends with status 2.
TEST_F(WindowsRun, DocumentsAreRefusedBeforeAnythingIsWritten) {
  write_file("A.C", alpha);
  write_file("printer.out", "an earlier listing\f");
  for (const char* arguments : {"--format=pdf A.C", "--format=ps A.C", "--format=pwg A.C",
                                "--format=urf A.C", "--format=pwg --printer=a.pwg A.C"}) {
    SCOPED_TRACE(arguments);
    Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.exit_status, 2u);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "vellumix: the Windows build makes no PDF, PostScript or raster files; print drawn "
              "pages to printer:NAME, or use --format=raw\r\n");
    EXPECT_EQ(read_file(printer_path()), "an earlier listing\f");
  }
}

// A printer the spooler does not know is a printer that cannot be opened;
// ipp:// addresses are for the printers the system knows. Neither writes
// anything.
TEST_F(WindowsRun, UnknownSpoolerPrintersAndIppAddressesAreRefused) {
  write_file("A.C", alpha);
  write_file("printer.out", "an earlier listing\f");
  Outcome unknown = run("--quiet --printer=printer:nosuch A.C");
  EXPECT_EQ(unknown.exit_status, 1u);
  EXPECT_EQ(unknown.err.rfind("Fatal Error:  Unable to open printer device!\r\n"
                              "vellumix: cannot open printer \"printer:nosuch\": ",
                              0),
            0u)
      << unknown.err;
  Outcome ipp = run("--quiet --printer=ipp://host/ipp/print A.C");
  EXPECT_EQ(ipp.exit_status, 2u);
  EXPECT_EQ(ipp.err,
            "vellumix: printer \"ipp://host/ipp/print\": ipp:// printers are not reached from "
            "the Windows build; add the printer to Windows and print to printer:NAME\r\n");
  EXPECT_EQ(read_file(printer_path()), "an earlier listing\f");
}

// Windows has no print commands: --help offers only what works there.
TEST_F(WindowsRun, HelpOffersOnlyThePrinterFormsOfWindows) {
  Outcome help = run("--help");
  EXPECT_EQ(help.exit_status, 0u);
  EXPECT_NE(help.out.find("%VELLUMIX_PRINTER%"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("printer:NAME"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("|command"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("$VELLUMIX_PRINTER"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace e2e
