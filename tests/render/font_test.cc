#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "reader_tools.h"
#include "render/document_writer.h"
#include "ports/errors.h"

namespace vellumix::testing {
namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(FontChoiceTest, FindsMonospacedFamiliesCaseBlind) {
  for (const char* family : {"DejaVu Sans Mono", "dejavu sans MONO", "FreeMono"}) {
    SCOPED_TRACE(family);
    const FontChoice font = find_monospaced_font(family);
    EXPECT_EQ(lower(font.family), lower(family));
    EXPECT_TRUE(std::filesystem::is_regular_file(font.file)) << font.file;
  }
}

// The refusal of family; a line "" when it was found.
RunRefusal refusal_of(const char* family) {
  try {
    find_monospaced_font(family);
  } catch (const RunRefusal& refusal) {
    return refusal;
  }
  return RunRefusal{0, ""};
}

TEST(FontChoiceTest, RefusesMissingAndProportionalFamilies) {
  // "DejaVu" alone is matched by fontconfig to a DejaVu family: not the one asked for.
  struct Case {
    const char* family;
    const char* said;
  } cases[] = {
      {"DejaVu Sans", "vellumix: the font \"DejaVu Sans\" is not monospaced"},
      {"DejaVu Serif", "vellumix: the font \"DejaVu Serif\" is not monospaced"},
      {"No Such Family 42", "vellumix: no monospaced font \"No Such Family 42\" found"},
      {"DejaVu", "vellumix: no monospaced font \"DejaVu\" found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    const RunRefusal refusal = refusal_of(c.family);
    EXPECT_EQ(refusal.status(), status_cannot_draw);
    const std::string error = shown_line(refusal);
    const std::string start = std::string(c.said) + " (installed monospaced fonts: ";
    EXPECT_EQ(error.substr(0, start.size()), start) << error;
    EXPECT_NE(error.find("DejaVu Sans Mono"), std::string::npos) << error;
    EXPECT_EQ(error.back(), ')') << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// With no fonts at all (an empty fontconfig configuration and no font
// memory, in a child process), the default font's absence names the package that has it.
TEST(FontChoiceTest, MissingDefaultNamesItsPackage) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    close(pipe_ends[0]);
    // No cache either: the font memory holds the default configuration's
    // answers, and this one is made here.
    unsetenv("XDG_CACHE_HOME");
    unsetenv("HOME");
    FcConfigSetCurrent(FcConfigCreate());
    const RunRefusal refusal = refusal_of(default_font_family.data());
    std::string error = refusal.line().empty() ? "" : shown_line(refusal);
    const bool found = error.empty();
    const ssize_t written = ::write(pipe_ends[1], error.data(), error.size());
    _exit(!found && written == static_cast<ssize_t>(error.size()) ? 0 : 1);
  }
  close(pipe_ends[1]);
  std::string error;
  char buffer[512];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) error.append(buffer, got);
  close(pipe_ends[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(error,
            "vellumix: no monospaced font \"DejaVu Sans Mono\" found: install the Debian package "
            "fonts-dejavu-core, or name another with --font");
}

// DejaVu Sans Mono's cell is 1233/2048 em; its box-drawing glyphs reach
// 1921/2048 em up and 512/2048 em down, beyond the font's own ascent and
// descent (1901 and 483), so rows that far apart make them join.
TEST(FontMetricsTest, CellAndBoxGlyphsOfDejaVuSansMono) {
  StringSink sink;
  const FontMetrics metrics =
      make_document(DocumentFormat::pdf, find_monospaced_font(default_font_family), sink)
          ->metrics();
  EXPECT_NEAR(metrics.advance, 1233.0 / 2048, 1e-4);
  EXPECT_NEAR(metrics.ascent, 1921.0 / 2048, 1e-4);
  EXPECT_NEAR(metrics.descent, 512.0 / 2048, 1e-4);
  EXPECT_EQ(sink.bytes, "");
}

TEST(FontMetricsTest, UnloadableFontIsRefused) {
  StringSink sink;
  const FontChoice missing{"Gone Mono", "/nonexistent/GoneMono.ttf", 0};
  try {
    make_document(DocumentFormat::pdf, missing, sink);
    FAIL() << "a font file that does not exist was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(shown_line(error),
              "vellumix: cannot load the font \"Gone Mono\" from /nonexistent/GoneMono.ttf");
  }
}

}  // namespace
}  // namespace vellumix::testing
