#include "run/driver.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <optional>

#include "ports/errors.h"
#include "tests/support/argument_lists.h"
#include "tests/support/fakes.h"
#include "tests/support/fixtures.h"

namespace vellumix {
namespace {

const std::string banner = testing::fixture_text("banner.txt");
const std::string usage = testing::fixture_text("usage.txt");

// A world whose printer keeps what reached it when the run closes it:
// the host, the printers and the drawing in one fake.
class RecordingSystem : public testing::FakeHost, public Printers, public Drawing {
 public:
  operator World() { return World{*this, *this, *this}; }
  std::string printed;
  std::vector<std::size_t> writes;  // the printer's, by size
  bool printer_is_terminal = false;
  bool printer_opens = true;
  bool fail_writes = false;
  bool fail_close = false;
  int clock_reads = 0;
  int printers_opened = 0;

  std::string default_name() override { return "lpt1"; }
  std::string_view help() const override { return "Printer: here.\n"; }

  // The printer of the printing system the tests print to, if any.
  struct Destination {
    std::vector<Format> takes;
    std::string default_paper;
    std::map<std::string, std::string> options;  // name -> the one value it takes
  };
  std::optional<Destination> destination;
  std::optional<JobRequest> job;  // what the run asked for
  // A printer found that refuses the run at once, as one that takes none
  // of the formats does.
  std::string refused_when_found;
  std::unique_ptr<PrintDestination> find_destination(const std::string& name) override;
  std::unique_ptr<Printer> open(const std::string& name, Format) override {
    ++printers_opened;
    if (!printer_opens) throw PrinterError{"cannot open printer \"" + name + "\": No way"};
    auto sink = std::make_unique<Recording>();
    sink->into = &printed;
    sink->writes_into = &writes;
    sink->terminal = printer_is_terminal;
    sink->fail = fail_close;
    if (fail_writes) sink->fail_after = 0;
    return sink;
  }
  LocalTime local_time() override {
    ++clock_reads;
    return LocalTime{2026, 12, 22, 10, 0, clock_reads};
  }
  void check_font(const std::string& family, Format) override {
    throw RunRefusal{status_cannot_draw, "no font \"" + family + "\" in this test"};
  }
  std::unique_ptr<Surface> open_document(Format, const std::string&, const RasterSettings&,
                                         ByteSink&) override {
    return nullptr;
  }
 private:
  struct Recording : testing::StringSink {
    std::string* into = nullptr;
    std::vector<std::size_t>* writes_into = nullptr;
    bool terminal = false;
    bool fail = false;
    bool is_terminal() const override { return terminal; }
    void close() override {
      *into = bytes;
      *writes_into = writes;
      if (fail) throw PrinterError{"cannot close printer \"lpt1\": Disk gone"};
    }
  };
};

class FakeDestination : public PrintDestination {
 public:
  FakeDestination(RecordingSystem& system) : system_(system), setup_(*system.destination) {}
  std::vector<Format> formats() const override { return setup_.takes; }
  std::string default_paper() const override { return setup_.default_paper; }
  std::string check_option(const std::string& name, const std::string& value) override {
    auto known = setup_.options.find(name);
    if (known == setup_.options.end()) return "does not support the option \"" + name + "\"";
    if (known->second == value) return "";
    return "does not support " + name + "=" + value + " (supported: " + known->second + ")";
  }
  std::unique_ptr<Printer> start_job(const JobRequest& request) override {
    system_.job = request;
    return system_.open("job", request.format);
  }

 private:
  RecordingSystem& system_;
  RecordingSystem::Destination setup_;
};

std::unique_ptr<PrintDestination> RecordingSystem::find_destination(const std::string& name) {
  if (!destination) throw PrinterError{"cannot open printer \"" + name + "\": no such printer"};
  if (!refused_when_found.empty()) throw RunRefusal{status_printer_failed, refused_when_found};
  return std::make_unique<FakeDestination>(*this);
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

using testing::typed;

TEST(RunDriver, NoArgumentsShowsUsage) {
  RecordingSystem system;
  EXPECT_EQ(run_driver(ArgumentList{{"vellumix", false}}, system), 0);
  const std::string& err = system.console_.err_text;
  EXPECT_EQ(err, banner + usage);
  EXPECT_EQ(system.printed, "");
}

TEST(RunDriver, PrinterThatCannotOpenEndsWithStatusOne) {
  RecordingSystem system;
  system.printer_opens = false;
  EXPECT_EQ(run_driver(ArgumentList{{"vellumix", false}}, system), 1);
  const std::string& err = system.console_.err_text;
  EXPECT_TRUE(ends_with(err,
                        "\n\nFatal Error:  Unable to open printer device!\n"
                        "vellumix: cannot open printer \"lpt1\": No way\n\n"))
      << err;
  EXPECT_EQ(err.find("usage"), std::string::npos);
}

TEST(RunDriver, OptionsOnlyReportsNoFileNames) {
  RecordingSystem system;
  EXPECT_EQ(run_driver(typed({"-n", "-w132"}), system), 0);
  const std::string& err = system.console_.err_text;
  EXPECT_TRUE(ends_with(err, "\n\nError: No file names provided...\n\n")) << err;
}

TEST(RunDriver, PrintsEveryFileWithFreshStampsAndGoesOnAfterMissing) {
  RecordingSystem system;
  system.files_.files["a.c"] = {"a\n"};
  system.files_.files["b.c"] = {"b\n"};
  EXPECT_EQ(run_driver(typed({"a.c", "missing.c", "b.c", "-n"}), system), 2);
  EXPECT_EQ(system.files_.opened, (std::vector<std::string>{"a.c", "missing.c", "b.c"}));
  EXPECT_NE(system.printed.find("Printout of \"A.C\"\r\nPrinted on 12/22/26 at 10:00:01\r\n"),
            std::string::npos);
  EXPECT_NE(system.printed.find("Printout of \"B.C\"\r\nPrinted on 12/22/26 at 10:00:03\r\n"),
            std::string::npos);
  EXPECT_NE(system.printed.find("\r\n\r\na\r\n\f"), std::string::npos);  // -n after the files
  EXPECT_EQ(system.console_.out_text,
            "Now printing \"A.C\"...\nNow printing \"B.C\"...\n");
  EXPECT_NE(system.console_.err_text.find(
                "Error: Cannot open \"MISSING.C\"...\n"
                "vellumix: cannot open \"missing.c\": No such file or directory\n"),
            std::string::npos)
      << system.console_.err_text;
}

// The note on pages past the end counts the run's pages, one file or many.
TEST(RunDriver, PagesPastTheEndAreCountedInTheNote) {
  struct Case {
    std::vector<const char*> args;
    const char* note;  // "" for none
  } cases[] = {
      {{"--pages=2", "one.c"}, "vellumix: --pages=2: the run has 1 page\n"},
      {{"--pages=1-", "empty.c"}, "vellumix: --pages=1-: the run has no pages\n"},
      {{"--pages=-3", "one.c", "one.c"}, "vellumix: --pages=-3: the run has 2 pages\n"},
      {{"--pages=2-", "one.c", "one.c"}, ""},
      // A long list is cut after its third item.
      {{"--pages=1,3,5,7,9,11,13,15,17,19,21,23,25,27,29,31", "one.c"},
       "vellumix: --pages=1,3,5,...: the run has 1 page\n"},
      {{"--pages=1,3,5,7,9,11,13,15,17,19,21,23,25,27,29", "one.c"},
       "vellumix: --pages=1,3,5,7,9,11,13,15,17,19,21,23,25,27,29: the run has 1 page\n"},
  };
  for (const Case& c : cases) {
    RecordingSystem system;
    system.files_.files["one.c"] = {"a\n"};
    system.files_.files["empty.c"] = {""};
    EXPECT_EQ(run_driver(typed(c.args), system), 0) << c.args[0];
    const std::string& err = system.console_.err_text;
    const std::string note = c.note;
    if (note.empty()) {
      EXPECT_EQ(err.find("--pages"), std::string::npos) << err;
    } else {
      EXPECT_TRUE(ends_with(err, note)) << err;
    }
  }
}

TEST(RunDriver, WriteOrCloseFailureEndsWithStatusOne) {
  for (bool fail_writes : {true, false}) {
    RecordingSystem system;
    system.fail_writes = fail_writes;
    system.fail_close = !fail_writes;
    // Printed bytes go out a buffer at a time: a.c fills more than one.
    std::string lines;
    for (int i = 0; i < 150000; ++i) lines += "a\n";
    system.files_.files["a.c"] = {lines};
    system.files_.files["b.c"] = {"b\n"};
    EXPECT_EQ(run_driver(typed({"a.c", "b.c"}), system), 1);
    const std::string& err = system.console_.err_text;
    EXPECT_NE(err.find("\n\nFatal Error:  Unable to write to printer device!\nvellumix: "),
              std::string::npos)
        << err;
    EXPECT_TRUE(ends_with(err, fail_writes ? "\": Write refused\n\n" : "\": Disk gone\n\n")) << err;
    // A write failure stops the run at once: the second file is not opened.
    if (fail_writes) {
      EXPECT_EQ(system.files_.opened, std::vector<std::string>{"a.c"});
    }
  }
}

// Many small files go to the printer in one write, not one a file; a
// terminal, which someone reads as it is written, gets a file at a time,
// and so does a run whose names come in a list (which may come slowly).
TEST(RunDriver, SmallFilesGoOutABufferAtATimeButToATerminalAFileAtATime) {
  struct Case {
    bool terminal;
    bool listed;
    std::size_t writes;
  } cases[] = {{false, false, 1}, {true, false, 3}, {false, true, 3}};
  for (const Case& c : cases) {
    RecordingSystem system;
    system.printer_is_terminal = c.terminal;
    for (const char* name : {"a.c", "b.c", "c.c"}) system.files_.files[name] = {"x\n"};
    ArgumentList line = typed({"a.c", "b.c", "c.c"});
    if (c.listed) {
      system.files_.files["list"] = {std::string("a.c\0b.c\0c.c\0", 12)};
      line = typed({"--files0-from=list"});
    }
    EXPECT_EQ(run_driver(line, system), 0);
    EXPECT_EQ(system.writes.size(), c.writes) << c.terminal << c.listed;
    EXPECT_EQ(system.printed.size(), std::accumulate(system.writes.begin(), system.writes.end(),
                                                     std::size_t(0)));
  }
}

TEST(RunDriver, EmptyArgumentIsAFileThatCannotBeOpened) {
  RecordingSystem system;
  EXPECT_EQ(run_driver(typed({""}), system), 2);
  EXPECT_NE(system.console_.err_text.find(
                "Error: Cannot open \"\"...\n"
                "vellumix: cannot open \"\": No such file or directory\n"),
            std::string::npos)
      << system.console_.err_text;
}

TEST(RunDriver, HelpAndVersionWriteOnlyToStandardOutput) {
  struct Case {
    std::initializer_list<const char*> args;
    bool help;
  } cases[] = {
      {{"--help"}, true},
      {{"a.c", "-n", "--help", "--version"}, true},
      {{"--version"}, false},
      {{"a.c", "--version"}, false},
  };
  for (const Case& c : cases) {
    RecordingSystem system;
    system.files_.files["a.c"] = {"a\n"};
    system.printer_opens = false;  // would give status 1 if it were opened
    EXPECT_EQ(run_driver(typed(c.args), system), 0);
    EXPECT_EQ(system.printers_opened, 0);
    EXPECT_TRUE(system.files_.opened.empty());
    EXPECT_EQ(system.console_.err_text, "");
    const std::string& out = system.console_.out_text;
    if (c.help) {
      EXPECT_EQ(out.rfind(usage, 0), 0u) << out;
      EXPECT_NE(out.find("Printer: here.\n"), std::string::npos) << out;
      EXPECT_NE(out.find("\n  2    a file or the file list could not be opened or read"), std::string::npos) << out;
      EXPECT_NE(out.find("255"), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "vellumix 2.01\n");
    }
  }
}

TEST(RunDriver, AfterDoubleDashEverythingIsPrintedAsAFile) {
  RecordingSystem system;
  system.files_.files["-n"] = {"dash\n"};
  system.files_.files["--help"] = {"help\n"};
  EXPECT_EQ(run_driver(typed({"--", "-n", "--help"}), system), 0);
  EXPECT_EQ(system.printers_opened, 1);
  EXPECT_EQ(system.files_.opened, (std::vector<std::string>{"-n", "--help"}));
  EXPECT_NE(system.printed.find("0001: dash\r\n"), std::string::npos);  // still numbered
  EXPECT_EQ(system.console_.out_text,
            "Now printing \"-N\"...\nNow printing \"--HELP\"...\n");
}

TEST(RunDriver, DoubleDashAloneNamesNoFiles) {
  RecordingSystem system;
  EXPECT_EQ(run_driver(typed({"--"}), system), 0);
  EXPECT_TRUE(ends_with(system.console_.err_text, "\n\nError: No file names provided...\n\n"));
}

// A printer of the printing system decides the format by what it takes,
// and refuses before the job what it does not take.
TEST(RunDriver, PrinterOfThePrintingSystemDecidesWhatTheJobIs) {
  const RecordingSystem::Destination raw_only{{Format::raw}, "", {{"copies", "2"}}};
  const RecordingSystem::Destination pdf_only{{Format::pdf}, "letter", {}};
  struct Case {
    const char* name;
    std::optional<RecordingSystem::Destination> destination;
    std::initializer_list<const char*> args;
    int status;
    const char* err_end;  // "" for a job that printed
    const char* refused_when_found = "";
  } cases[] = {
      {"raw by default", raw_only, {"--printer=printer:q", "a.c"}, 0, ""},
      {"a supported option", raw_only, {"--printer=printer:q", "--option=copies=2", "a.c"}, 0, ""},
      {"unknown printer", std::nullopt, {"--printer=printer:nope", "a.c"}, 1,
       "Fatal Error:  Unable to open printer device!\n"
       "vellumix: cannot open printer \"printer:nope\": no such printer\n\n"},
      {"format not taken", pdf_only, {"--printer=ipp://p/ipp/print", "--format=raw", "a.c"}, 1,
       "vellumix: printer \"ipp://p/ipp/print\" does not take --format=raw (it takes pdf)\n"},
      {"refused when found", raw_only, {"--printer=printer:", "a.c"}, 1,
       "\n\nvellumix: printer \"printer:\" takes none of this run\n",
       "printer \"printer:\" takes none of this run"},
      {"unsupported value", raw_only, {"--printer=printer:q", "--option=copies=3", "a.c"}, 1,
       "vellumix: printer \"printer:q\" does not support copies=3 (supported: 2)\n"},
      {"unsupported option", raw_only, {"--printer=printer:q", "--option=sides=x", "a.c"}, 1,
       "vellumix: printer \"printer:q\" does not support the option \"sides\"\n"},
      {"drawn pages need a font", pdf_only, {"--printer=printer:q", "a.c"}, 2,
       "vellumix: no font \"DejaVu Sans Mono\" in this test\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSystem system;
    system.files_.files["a.c"] = {"a\n"};
    system.destination = c.destination;
    system.refused_when_found = c.refused_when_found;
    EXPECT_EQ(run_driver(typed(c.args), system), c.status);
    const std::string& err = system.console_.err_text;
    if (*c.err_end == '\0') {
      ASSERT_TRUE(system.job.has_value());
      EXPECT_EQ(system.job->format, Format::raw);
      EXPECT_EQ(system.job->title, "a.c");
      EXPECT_NE(system.printed.find("Printout of \"A.C\""), std::string::npos);
    } else {
      EXPECT_TRUE(ends_with(err, c.err_end)) << err;
      EXPECT_FALSE(system.job.has_value());
      EXPECT_EQ(system.printed, "");
    }
  }
}

TEST(RunDriver, JobRequestCarriesTheOptionsAndTheWait) {
  RecordingSystem system;
  system.files_.files["a.c"] = {"a\n"};
  system.files_.files["b.c"] = {"b\n"};
  system.destination = RecordingSystem::Destination{{Format::raw}, "", {{"copies", "2"}}};
  EXPECT_EQ(run_driver(typed({"--printer=printer:q", "--option=copies=1", "--option=copies=2",
                                "--no-wait", "a.c", "b.c"}),
                       system),
            0);
  ASSERT_TRUE(system.job.has_value());
  EXPECT_EQ(system.job->title, "a.c, b.c");
  EXPECT_FALSE(system.job->wait);
  ASSERT_EQ(system.job->options.size(), 1u);
  EXPECT_EQ(system.job->options[0].first, "copies");
  EXPECT_EQ(system.job->options[0].second, "2");
}

}  // namespace
}  // namespace vellumix
