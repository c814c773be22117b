// The font memory: fontconfig's answer kept in the user's cache and used by
// later runs only while nothing fontconfig reads has changed. Each test has
// a fontconfig configuration of its own (one font directory, one cache
// directory) and a cache of its own, and finds out whether a run used the
// memory by changing the font the memory names: a run that draws in that
// font used it, one that draws in fontconfig's used fontconfig.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

constexpr char dejavu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr char freemono[] = "/usr/share/fonts/truetype/freefont/FreeMono.ttf";

class FontMemory : public DrawnTest {
 public:
  void SetUp() override {
    DrawnTest::SetUp();
    if (!std::filesystem::exists(dejavu) || !std::filesystem::exists(freemono)) {
      GTEST_SKIP() << "needs fonts-dejavu-core and fonts-freefont-ttf";
    }
    std::filesystem::create_directories(path("fonts"));
    std::filesystem::create_directories(path("home"));
    std::filesystem::create_directories(path("other"));
    std::filesystem::copy_file(dejavu, path("fonts/DejaVuSansMono.ttf"));
    std::filesystem::copy_file(freemono, path("other/FreeMono.ttf"));
    write_config("");
    write_file("A.TXT", "plain text\n");
  }

  using DrawnTest::path;
  using DrawnTest::write_file;

  void write_config(const std::string& more) const {
    write_file("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + path("fonts") +
                                 "</dir>\n  <cachedir>" + path("fontconfig-cache") +
                                 "</cachedir>\n" + more + "</fontconfig>\n");
  }

  // Draws A.TXT as `out` and gives the name of the font it is drawn in.
  std::string drawn_font(const std::map<std::string, std::optional<std::string>>& more = {},
                         const std::string& out = "out.pdf") const {
    std::map<std::string, std::optional<std::string>> env = {
        {"FONTCONFIG_FILE", path("fonts.conf")},
        {"FONTCONFIG_PATH", std::nullopt},
        {"XDG_CACHE_HOME", path("cache")},
        {"XDG_CONFIG_HOME", std::nullopt},
        {"HOME", path("home")},
        {"LC_ALL", std::nullopt},
        {"LANG", "C.UTF-8"}};
    for (const auto& [name, value] : more) env[name] = value;
    e2e::Command command = this->command({"--printer=" + out, "A.TXT"});
    command.env = e2e::environment_with(env);
    const e2e::Outcome outcome = e2e::run(command);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    EXPECT_EQ(outcome.err.find("vellumix: "), std::string::npos) << outcome.err;
    const std::vector<FontRow> fonts = pdf_fonts(path(out));
    if (fonts.empty()) return "";
    const std::size_t plus = fonts[0].name.find('+');
    return plus == std::string::npos ? fonts[0].name : fonts[0].name.substr(plus + 1);
  }

  std::string memory() const { return e2e::read_file(path("cache/vellumix/fonts")); }

  // A memory made by a run after the one that made fontconfig's cache,
  // once what it rests on is old enough to be trusted.
  void remember() const {
    EXPECT_EQ(drawn_font(), "DejaVuSansMono");
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(drawn_font(), "DejaVuSansMono");
    ASSERT_NE(memory().find(path("fonts/DejaVuSansMono.ttf")), std::string::npos) << memory();
  }

  // The memory's answer names `file` in place of the font fontconfig chose
  // (what the answer rests on is left as it is).
  void name_in_memory(const std::string& file) const {
    std::string text = memory();
    const std::string chosen = "\t" + path("fonts/DejaVuSansMono.ttf") + "\t";
    const std::size_t answer = text.find("\nfamily\t");
    ASSERT_NE(answer, std::string::npos) << text;
    const std::size_t at = text.find(chosen, answer);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, chosen.size(), "\t" + file + "\t");
    write_file("cache/vellumix/fonts", text);
  }
};

TEST_F(FontMemory, ALaterRunDrawsInTheRememberedFont) {
  SKIP_WITHOUT("pdffonts");
  remember();
  name_in_memory(path("other/FreeMono.ttf"));
  EXPECT_EQ(drawn_font(), "FreeMono");
}

// What makes a memory stale: the run that meets it asks fontconfig.
struct Change {
  const char* name;
  void (*apply)(const FontMemory&);
  std::map<std::string, std::optional<std::string>> env;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class FontMemoryChange : public FontMemory, public ::testing::WithParamInterface<Change> {};

TEST_P(FontMemoryChange, MakesTheMemoryStale) {
  SKIP_WITHOUT("pdffonts");
  remember();
  name_in_memory(path("other/FreeMono.ttf"));
  GetParam().apply(*this);
  EXPECT_EQ(drawn_font(GetParam().env), "DejaVuSansMono");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FontMemoryChange,
    ::testing::Values(
        Change{"AFontAdded",
               [](const FontMemory& test) {
                 std::filesystem::copy_file(freemono, test.path("fonts/FreeMono.ttf"));
               },
               {}},
        Change{"TheConfigurationRewritten",
               [](const FontMemory& test) { test.write_config("  <!-- rewritten -->\n"); }, {}},
        Change{"TheRememberedFileRemoved",
               [](const FontMemory& test) { std::filesystem::remove(test.path("other/FreeMono.ttf")); },
               {}},
        Change{"TheFontCacheChanged",
               [](const FontMemory& test) {
                 for (const auto& entry : std::filesystem::directory_iterator(test.path("fontconfig-cache"))) {
                   if (entry.path().extension() != ".cache-8") continue;
                   std::ofstream(entry.path(), std::ios::app | std::ios::binary) << '\0';
                 }
               },
               {}},
        Change{"AnotherLanguage", [](const FontMemory&) {}, {{"LANG", "de_DE.UTF-8"}}},
        Change{"TheSystemsConfiguration", [](const FontMemory&) {},
               {{"FONTCONFIG_FILE", std::nullopt}}}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// A font cache that fontconfig writes anew with the same bytes (as a run
// does that cannot map the one there) leaves the memory holding.
TEST_F(FontMemory, AFontCacheWrittenAnewAlikeKeepsTheMemory) {
  SKIP_WITHOUT("pdffonts");
  remember();
  name_in_memory(path("other/FreeMono.ttf"));
  for (const auto& entry : std::filesystem::directory_iterator(path("fontconfig-cache"))) {
    const std::string bytes = e2e::read_file(entry.path());
    std::filesystem::remove(entry.path());
    write_file("fontconfig-cache/" + entry.path().filename().string(), bytes);
  }
  EXPECT_EQ(drawn_font(), "FreeMono");
  EXPECT_EQ(drawn_font(), "FreeMono");
}

// A file a configuration includes that was missing when the memory was
// made stales it when it appears.
TEST_F(FontMemory, AMissingIncludeThatAppearsMakesTheMemoryStale) {
  SKIP_WITHOUT("pdffonts");
  write_config("  <include ignore_missing=\"yes\">~/.config/mine.conf</include>\n");
  remember();
  name_in_memory(path("other/FreeMono.ttf"));
  EXPECT_EQ(drawn_font(), "FreeMono");
  write_file("home/.config/mine.conf", "<?xml version=\"1.0\"?>\n<fontconfig/>\n");
  EXPECT_EQ(drawn_font(), "DejaVuSansMono");
}

// A cache that cannot hold the memory leaves the run as it was.
TEST_F(FontMemory, ACacheThatCannotBeWrittenIsNoMemory) {
  SKIP_WITHOUT("pdffonts");
  write_file("cache", "a file where the cache directory would be\n");
  EXPECT_EQ(drawn_font(), "DejaVuSansMono");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(drawn_font(), "DejaVuSansMono");
  EXPECT_EQ(drawn_font({{"XDG_CACHE_HOME", "relative/cache"}, {"HOME", std::nullopt}}),
            "DejaVuSansMono");
  EXPECT_FALSE(std::filesystem::exists(path("relative")));
}

// Runs that make the memory at the same time leave one whole memory, which
// the next run uses; a memory cut short is no memory.
TEST_F(FontMemory, RunsAtOnceLeaveOneWholeMemory) {
  SKIP_WITHOUT("pdffonts");
  EXPECT_EQ(drawn_font(), "DejaVuSansMono");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  std::vector<std::thread> runs;
  std::vector<std::string> fonts(6);
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    runs.emplace_back([&, i] { fonts[i] = drawn_font({}, "out" + std::to_string(i) + ".pdf"); });
  }
  for (std::thread& run : runs) run.join();
  for (const std::string& font : fonts) EXPECT_EQ(font, "DejaVuSansMono");
  name_in_memory(path("other/FreeMono.ttf"));
  EXPECT_EQ(drawn_font(), "FreeMono");
  const std::string whole = memory();
  write_file("cache/vellumix/fonts", whole.substr(0, whole.size() - 1));
  EXPECT_EQ(drawn_font(), "DejaVuSansMono");
}

}  // namespace
}  // namespace drawn
