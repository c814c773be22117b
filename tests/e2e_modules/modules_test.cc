// The program loads its drawing and its printing system only when a run
// needs them, from modules of its own (vellumix-documents.so,
// vellumix-raster.so, vellumix-cups.so). What the dynamic loader opens is read back from the
// loader itself: LD_TRACE_LOADED_OBJECTS lists what the program needs
// before it runs, LD_DEBUG=files names each file opened while it runs.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_copy.h"
#include "sandbox.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Libraries of the drawing and of the printing system, and the modules
// that bring them, as they appear in the loader's file names.
const char* const kLoadedOnlyWhenNeeded[] = {
    "vellumix-documents", "vellumix-raster", "vellumix-cups", "libcairo",       "libfontconfig",
    "libfreetype",        "libharfbuzz",   "libdeflate",     "libcups",
    "libpixman",          "libpng",        "libeditorconfig"};

// The names of kLoadedOnlyWhenNeeded that `text` mentions.
std::vector<std::string> named_in(const std::string& text) {
  std::vector<std::string> named;
  for (const char* name : kLoadedOnlyWhenNeeded) {
    if (text.find(name) != std::string::npos) named.push_back(name);
  }
  return named;
}

// The files the loader opened, one "file=NAME" per line, from LD_DEBUG's
// lines on standard error.
std::string opened_files(const std::string& err) {
  std::string files;
  for (std::size_t at = 0; (at = err.find("file=", at)) != std::string::npos; at += 5) {
    if (at == 0 || (err[at - 1] != ' ' && err[at - 1] != '\t')) continue;
    const std::size_t end = err.find_first_of(" \t\n", at);
    files += err.substr(at, end - at) + "\n";
  }
  return files;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ModulesTest : public Sandbox {
 protected:
  // The run with the loader saying what it opens.
  Outcome traced(const std::vector<std::string>& args) const {
    Command command = this->command(args);
    command.env.push_back("LD_DEBUG=files");
    return e2e::run(command);
  }
};

const char kSmallC[] = "int x;\n";

// The program's own needs (the loader's full list, as ldd shows it) hold
// no drawing or printing library.
TEST_F(ModulesTest, TheProgramNeedsNoDrawingOrPrintingLibrary) {
  Command command = this->command({"--version"});
  command.env.push_back("LD_TRACE_LOADED_OBJECTS=1");
  Outcome outcome = e2e::run(command);
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_TRUE(contains(outcome.out, "libc.so")) << outcome.out;  // it is the loader's list
  EXPECT_EQ(named_in(outcome.out), std::vector<std::string>{}) << outcome.out;
}

// A raw listing to a file, a device, a command and standard output, and
// --help and --version, open no module and none of their libraries.
TEST_F(ModulesTest, RawRunsHelpAndVersionLoadNoModule) {
  write_file("a.c", kSmallC);
  const std::vector<std::string> cases[] = {
      {"--version"},
      {"--help"},
      {"a.c"},
      {"--printer=-", "a.c"},
      {"--printer=/dev/null", "a.c"},
      {"--printer=|cat >piped.out", "a.c"},
      {"--format=raw", "-n", "a.c"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Outcome outcome = traced(args);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    const std::string files = opened_files(outcome.err);
    EXPECT_TRUE(contains(files, "libstdc++")) << outcome.err;  // the trace is there
    EXPECT_EQ(named_in(files), std::vector<std::string>{}) << files;
  }
  EXPECT_TRUE(contains(read_file(path("piped.out")), "0001: int x;"));
}

// Each module comes when its part is first needed, and only that one.
TEST_F(ModulesTest, EachModuleLoadsWhenItsPartIsNeeded) {
  write_file("a.c", kSmallC);
  Outcome drawn = traced({"--format=pdf", "--printer=a.pdf", "a.c"});
  EXPECT_EQ(drawn.exit_status, 0) << drawn.err;
  EXPECT_EQ(read_file(path("a.pdf")).rfind("%PDF-", 0), 0u);
  const std::string drawn_files = opened_files(drawn.err);
  EXPECT_TRUE(contains(drawn_files, "/vellumix-documents.so")) << drawn_files;
  EXPECT_TRUE(contains(drawn_files, "libeditorconfig")) << drawn_files;  // tabs as set
  EXPECT_FALSE(contains(drawn_files, "vellumix-cups")) << drawn_files;

  // Whether or not a printing system answers here, the module is loaded
  // to ask it.
  Outcome queued = traced({"--printer=printer:no-such-queue-here", "a.c"});
  EXPECT_NE(queued.exit_status, 0);
  const std::string queued_files = opened_files(queued.err);
  EXPECT_TRUE(contains(queued_files, "/vellumix-cups.so")) << queued_files;
  EXPECT_TRUE(contains(queued_files, "libcups")) << queued_files;
  EXPECT_FALSE(contains(queued_files, "vellumix-documents")) << queued_files;
}

// PDF and PostScript documents load neither libcups nor the raster code;
// PWG and Apple raster pages load both, beside the documents module whose
// fonts they share.
TEST_F(ModulesTest, OnlyRasterRunsLoadTheRasterModuleAndLibcups) {
  write_file("a.c", kSmallC);
  const struct {
    const char* format;
    const char* magic;  // how the file begins
    bool raster;
  } cases[] = {
      {"pdf", "%PDF-", false},
      {"ps", "%!PS", false},
      {"pwg", "RaS2", true},
      {"urf", "UNIRAST", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string out = std::string("a.") + c.format;
    Outcome outcome = traced({std::string("--format=") + c.format, "--printer=" + out, "a.c"});
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    EXPECT_EQ(read_file(path(out)).rfind(c.magic, 0), 0u);
    const std::string files = opened_files(outcome.err);
    EXPECT_TRUE(contains(files, "/vellumix-documents.so")) << files;
    EXPECT_EQ(contains(files, "/vellumix-raster.so"), c.raster) << files;
    EXPECT_EQ(contains(files, "libcups"), c.raster) << files;
    EXPECT_FALSE(contains(files, "vellumix-cups")) << files;
  }
}

// The installed layout (bin/vellumix, LIBDIR/vellumix/*.so) and a link to
// the program from elsewhere both find the modules.
TEST_F(ModulesTest, TheModulesAreFoundWhereTheyAreInstalledAndThroughALink) {
  write_file("a.c", kSmallC);
  const std::string built = fs::path(VELLUMIX_BIN).parent_path().string();
  fs::create_directories(path("bin"));
  fs::create_directories(path(VELLUMIX_MODULE_LIBDIR "/vellumix"));
  fs::copy_file(VELLUMIX_BIN, path("bin/vellumix"));
  for (const char* module : {"vellumix-documents.so", "vellumix-raster.so", "vellumix-cups.so"}) {
    fs::copy_file(built + "/" + module, path(VELLUMIX_MODULE_LIBDIR "/vellumix/") + module);
  }
  fs::create_directories(path("elsewhere"));
  fs::create_symlink(VELLUMIX_BIN, path("elsewhere/vellumix"));
  for (const char* program : {"bin/vellumix", "elsewhere/vellumix"}) {
    SCOPED_TRACE(program);
    Command command = this->command({"--format=pdf", "--printer=a.pdf", "a.c"});
    command.program = path(program);
    Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    EXPECT_EQ(read_file(path("a.pdf")).rfind("%PDF-", 0), 0u);
    fs::remove(path("a.pdf"));
    command.args = {"--format=pwg", "--printer=a.pwg", "a.c"};
    outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    EXPECT_EQ(read_file(path("a.pwg")).rfind("RaS2", 0), 0u);
    fs::remove(path("a.pwg"));
  }
}

// A copy of the program whose modules are missing, or not what they should
// be: a document is refused before anything is written (status 2), a
// printer of the printing system fails as one that cannot be reached
// (status 1), and a raw listing is printed as ever.
TEST_F(ModulesTest, MissingOrBrokenModulesAreSaidInOneLine) {
  for (const char* module : {"vellumix-documents.so", "vellumix-cups.so"}) {
    if (fs::exists(std::string(VELLUMIX_MODULE_INSTALL_DIR "/") + module)) {
      GTEST_SKIP() << "vellumix is installed on this machine: a copy without modules finds "
                   << VELLUMIX_MODULE_INSTALL_DIR;
    }
  }
  write_file("a.c", kSmallC);
  const std::string built = fs::path(VELLUMIX_BIN).parent_path().string();
  std::string garbage(4096, 'x');
  struct Case {
    const char* what;
    const char* documents;  // what is put in place of each module: a file
    const char* cups;       // of the build, "garbage", "cut short" (its own
                            // module's first half), or nothing
    const char* documents_reason;
    const char* cups_reason;
  } cases[] = {
      {"missing", nullptr, nullptr, "not found in ", "not found in "},
      {"not a library", "garbage", "garbage", "invalid ELF header", "invalid ELF header"},
      // The loader would map segments past the file's end and fault.
      {"cut short", "cut short", "cut short", "file too short", "file too short"},
      {"each the other", "vellumix-cups.so", "vellumix-documents.so",
       "no vellumix_documents_module_v3 in it", "no vellumix_cups_module_v1 in it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path("copy"));
    fs::create_directories(path("copy"));
    fs::copy_file(VELLUMIX_BIN, path("copy/vellumix"));
    const std::pair<const char*, const char*> placed[] = {{"vellumix-documents.so", c.documents},
                                                          {"vellumix-cups.so", c.cups}};
    for (const auto& [module, source] : placed) {
      if (source == nullptr) continue;
      if (std::string(source) == "garbage") {
        write_file(std::string("copy/") + module, garbage);
      } else if (std::string(source) == "cut short") {
        const std::string whole = read_file(built + "/" + module);
        write_file(std::string("copy/") + module, whole.substr(0, whole.size() / 2));
      } else {
        fs::copy_file(built + "/" + source, path(std::string("copy/") + module));
      }
    }
    auto run_copy = [&](const std::vector<std::string>& args) {
      Command command = this->command(args);
      command.program = path("copy/vellumix");
      return e2e::run(command);
    };

    Outcome drawn = run_copy({"--format=pdf", "--printer=a.pdf", "a.c"});
    EXPECT_EQ(drawn.exit_status, 2);
    const std::string documents_line = "vellumix: cannot load vellumix-documents.so: ";
    const std::size_t at = drawn.err.find(documents_line);
    ASSERT_NE(at, std::string::npos) << drawn.err;
    const std::string rest = drawn.err.substr(at + documents_line.size());
    EXPECT_TRUE(contains(rest.substr(0, rest.find('\n')), c.documents_reason)) << drawn.err;
    EXPECT_EQ(drawn.out, "");
    EXPECT_FALSE(exists("a.pdf"));

    Outcome queued = run_copy({"--printer=printer:office", "a.c"});
    EXPECT_EQ(queued.exit_status, 1);
    const std::string cups_line =
        "Fatal Error:  Unable to open printer device!\n"
        "vellumix: cannot open printer \"printer:office\": cannot load vellumix-cups.so: ";
    const std::size_t cups_at = queued.err.find(cups_line);
    ASSERT_NE(cups_at, std::string::npos) << queued.err;
    const std::string cups_rest = queued.err.substr(cups_at + cups_line.size());
    EXPECT_TRUE(contains(cups_rest.substr(0, cups_rest.find('\n')), c.cups_reason)) << queued.err;
    EXPECT_EQ(queued.out, "");

    Outcome raw = run_copy({"a.c"});
    EXPECT_EQ(raw.exit_status, 0) << raw.err;
    EXPECT_EQ(raw.out, announcement("A.C"));
    const std::string printed = printer();
    EXPECT_TRUE(SameBytes(printed, expected({{"A.C", 4, kSmallC}}, {}, printed, raw)));
    fs::remove(printer_path());
  }
}

// A copy of the program without its raster module still draws PDF; a
// raster run fails in one line naming the module and leaves no file.
TEST_F(ModulesTest, AMissingRasterModuleFailsOnlyRasterRuns) {
  if (fs::exists(VELLUMIX_MODULE_INSTALL_DIR "/vellumix-raster.so")) {
    GTEST_SKIP() << "vellumix is installed on this machine: a copy without modules finds "
                 << VELLUMIX_MODULE_INSTALL_DIR;
  }
  write_file("a.c", kSmallC);
  const std::string built = fs::path(VELLUMIX_BIN).parent_path().string();
  fs::create_directories(path("copy"));
  fs::copy_file(VELLUMIX_BIN, path("copy/vellumix"));
  fs::copy_file(built + "/vellumix-documents.so", path("copy/vellumix-documents.so"));
  Command command = this->command({"--format=pwg", "--printer=a.pwg", "a.c"});
  command.program = path("copy/vellumix");
  Outcome raster = e2e::run(command);
  EXPECT_EQ(raster.exit_status, 1);
  EXPECT_TRUE(contains(raster.err, "vellumix: cannot load vellumix-raster.so: not found in "))
      << raster.err;
  EXPECT_FALSE(exists("a.pwg"));
  command.args = {"--format=pdf", "--printer=a.pdf", "a.c"};
  Outcome drawn = e2e::run(command);
  EXPECT_EQ(drawn.exit_status, 0) << drawn.err;
  EXPECT_EQ(read_file(path("a.pdf")).rfind("%PDF-", 0), 0u);
}

}  // namespace
}  // namespace e2e
