// Fonts of CFF outlines (OpenType .otf fonts) in the documents as users
// get them: a PDF embeds them as its readers take them, which every real
// reader (poppler, qpdf, ghostscript, MuPDF) reads back without a word; a
// PostScript document, whose fonts are Type 42, takes none.

#include <filesystem>
#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

class CffFonts : public DrawnTest {};

constexpr const char* cff_mono_font = "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf";

// A font with CFF outlines goes into a PDF as its CFF table (FontFile3,
// a CIDFontType0 font), which every reader draws without a word, and the
// text reads back; where the chosen font lacks a character and a font of
// CFF outlines has it, that font is embedded the same way.
TEST_F(CffFonts, GoInAPdfAsTheirCffTableThatEveryReaderDrawsWithoutAWord) {
  SKIP_WITHOUT("pdffonts", "pdftotext", "qpdf", "mutool", "gs");
  if (!std::filesystem::exists(cff_mono_font)) GTEST_SKIP() << "needs fonts-urw-base35";
  write_file("A.C", "int a; /* caf\xc3\xa9 */\n");
  print_ok({"--font=Nimbus Mono PS", "--printer=out.pdf", "A.C"});
  const std::vector<FontRow> fonts = pdf_fonts(path("out.pdf"));
  ASSERT_FALSE(fonts.empty());
  for (const FontRow& font : fonts) {
    EXPECT_NE(font.name.find("+NimbusMonoPS-"), std::string::npos) << font.name;
    EXPECT_TRUE(font.embedded && font.subset && font.unicode) << font.name;
    EXPECT_EQ(font.type, "CID Type 0C") << font.name;
  }
  EXPECT_EQ(read_with("pdffonts", {path("out.pdf")}).err, "");
  EXPECT_EQ(poppler_complaints(path("out.pdf")), "");
  EXPECT_EQ(mutool_complaints(path("out.pdf")), "");
  EXPECT_EQ(ghostscript_complaints(path("out.pdf")), "");
  EXPECT_EQ(read_with("qpdf", {"--check", path("out.pdf")}).err, "");
  EXPECT_NE(output_of("pdftotext", {"-layout", path("out.pdf"), "-"}).find("0001: int a; /* caf\xc3\xa9 */"),
            std::string::npos);
  EXPECT_NE(mutool_text(path("out.pdf")).find("int a; /* caf\xc3\xa9 */"), std::string::npos);
  EXPECT_NE(ghostscript_text(path("out.pdf")).find("int a; /* caf\xc3\xa9 */"), std::string::npos);

  // U+2128, which DejaVu Sans Mono lacks and Nimbus Mono PS has.
  if (family_has("DejaVu Sans Mono", U'\u2128') || !family_has("Nimbus Mono PS", U'\u2128')) return;
  write_file("B.C", "x = \"\xe2\x84\xa8\";\n");
  print_ok({"--printer=fallback.pdf", "B.C"});
  bool found = false;
  for (const FontRow& font : pdf_fonts(path("fallback.pdf"))) {
    if (font.name.find("+NimbusMonoPS-") == std::string::npos) continue;
    found = true;
    EXPECT_EQ(font.type, "CID Type 0C") << font.name;
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(poppler_complaints(path("fallback.pdf")), "");
  EXPECT_EQ(mutool_complaints(path("fallback.pdf")), "");
  EXPECT_EQ(ghostscript_complaints(path("fallback.pdf")), "");
  EXPECT_NE(poppler_text(path("fallback.pdf"), "-layout").find("x = \"\xe2\x84\xa8\";"),
            std::string::npos);
}

// PostScript fonts are Type 42, which hold TrueType outlines only: a
// chosen font of CFF outlines is refused before anything is written, and
// one that would stand in for a character the chosen font lacks is left
// out, so the document still prints.
TEST_F(CffFonts, AreRefusedForPostScriptOrLeftOutAsStandIns) {
  SKIP_WITHOUT("gs");
  if (!std::filesystem::exists(cff_mono_font)) GTEST_SKIP() << "needs fonts-urw-base35";
  write_file("A.C", "int a;\n");
  for (const char* format : {"--printer=out.ps", "--format=ps"}) {
    SCOPED_TRACE(format);
    const std::string out = std::string(format) == "--format=ps" ? "--printer=out.prn" : format;
    e2e::Outcome refused = print({"--font=Nimbus Mono PS", format, out, "A.C"});
    EXPECT_EQ(refused.exit_status, 2);
    EXPECT_EQ(refused.err,
              "vellumix: the font \"Nimbus Mono PS\" has CFF outlines, which a PostScript "
              "document cannot embed (name a TrueType font with --font, or use --format=pdf)\n");
    EXPECT_FALSE(std::filesystem::exists(path("out.ps")));
    EXPECT_FALSE(std::filesystem::exists(path("out.prn")));
  }

  if (family_has("DejaVu Sans Mono", U'\u2128') || !family_has("Nimbus Mono PS", U'\u2128')) return;
  write_file("B.C", "x = \"\xe2\x84\xa8\";\n");
  print_ok({"--printer=fallback.ps", "B.C"});
  EXPECT_EQ(e2e::read_file(path("fallback.ps")).find("NimbusMonoPS"), std::string::npos);
  EXPECT_EQ(ghostscript_complaints(path("fallback.ps")), "");
  EXPECT_NE(ghostscript_text(path("fallback.ps")).find("x = "), std::string::npos);
}

}  // namespace
}  // namespace drawn
