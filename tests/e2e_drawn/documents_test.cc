// What the drawn documents say about themselves, as each reader reads it:
// the fonts (embedded subsets that map back to Unicode, the fallback fonts
// among them), the outline and the title, every sheet's size on every
// paper and turned for wide listings, and the DSC comments of PostScript,
// which ghostscript renders without a warning.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "reading.h"

namespace drawn {
namespace {

std::string lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "\tline(" + std::to_string(i) + ");\n";
  return text;
}

// The numbers of a DSC value ("842 595 0 () ()" gives 842, 595, 0).
std::vector<double> numbers(const std::string& value) {
  std::vector<double> found;
  std::istringstream in(value);
  for (std::string field; in >> field;) {
    char* end = nullptr;
    const double number = std::strtod(field.c_str(), &end);
    if (end != field.c_str() && *end == '\0') found.push_back(number);
  }
  return found;
}

// Every font of a document with fallback glyphs is embedded as a subset
// with a map back to Unicode, so the text copies; the chosen font is one
// of them and the fallbacks are others.
TEST_F(ReadingTest, FontsAreEmbeddedSubsetsWithAUnicodeMap) {
  SKIP_WITHOUT("pdffonts", "fc-list");
  std::vector<std::string> args = write_fixture(true);
  args.push_back("--printer=out.pdf");
  print_ok(args);
  const std::vector<FontRow> fonts = pdf_fonts(path("out.pdf"));
  ASSERT_GT(fonts.size(), 1u) << "no fallback font";
  EXPECT_NE(fonts[0].name.find("+DejaVuSansMono"), std::string::npos) << fonts[0].name;
  for (const FontRow& font : fonts) {
    SCOPED_TRACE(font.name);
    EXPECT_TRUE(font.embedded);
    EXPECT_TRUE(font.subset);
    EXPECT_TRUE(font.unicode);
    EXPECT_EQ(font.name.find('+'), 6u);
  }
}

// qpdf and MuPDF read the same outline, an entry for each file at its
// first sheet; pdfinfo the title (the files as given) and the creator.
TEST_F(ReadingTest, OutlineTitleAndCreatorAsEachReaderReadsThem) {
  SKIP_WITHOUT("qpdf", "mutool", "pdfinfo");
  write_file("A.C", lines(130));
  write_file("sub/B.TXT", "only\n");
  write_file("C.H", lines(3));
  print_ok({"--printer=out.pdf", "A.C", "sub/B.TXT", "C.H"});
  const std::string pdf = path("out.pdf");
  const std::vector<OutlineEntry> entries = outline(pdf);
  ASSERT_EQ(entries.size(), 3u);
  const std::pair<const char*, int> expected[] = {{"A.C", 1}, {"sub/B.TXT", 4}, {"C.H", 5}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].title, expected[i].first);
    EXPECT_EQ(entries[i].page, expected[i].second);
  }
  const std::vector<OutlineEntry> mupdf = mutool_outline(pdf);
  ASSERT_EQ(mupdf.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(mupdf[i].title, entries[i].title);
    EXPECT_EQ(mupdf[i].page, entries[i].page);
  }
  std::map<std::string, std::string> info = pdf_info(pdf);
  EXPECT_EQ(info["Title"], "A.C, sub/B.TXT, C.H");
  EXPECT_EQ(info["Creator"], "vellumix 2.01");
  EXPECT_EQ(info["Pages"], "5");
}

struct PaperCase {
  const char* what;
  std::vector<std::string> options;
  double width, height;  // points
};

const PaperCase paper_cases[] = {
    {"a4", {}, 595.28, 841.89},
    {"letter", {"--paper=letter"}, 612, 792},
    {"a4 turned for 132 columns", {"-w132"}, 841.89, 595.28},
    {"legal turned for 132 columns", {"--paper=legal", "-w132"}, 1008, 612},
    {"a3 for 200 columns", {"--paper=a3", "-w200"}, 1190.55, 841.89},
};

// Every sheet of a PDF has the paper's size, as poppler and MuPDF read it,
// over files of several sheets; a wide listing turns the paper.
TEST_F(ReadingTest, EveryPdfSheetHasThePapersSize) {
  SKIP_WITHOUT("pdfinfo", "mutool");
  write_file("A.C", lines(130));
  write_file("B.TXT", "last\n");
  for (const PaperCase& c : paper_cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--printer=out.pdf", "A.C", "B.TXT"});
    print_ok(args);
    const std::vector<Size> sizes = page_sizes(path("out.pdf"));
    ASSERT_GE(sizes.size(), 3u);
    const std::vector<Size> mupdf = mutool_page_sizes(path("out.pdf"));
    ASSERT_EQ(mupdf.size(), sizes.size());
    for (std::size_t s = 0; s < sizes.size(); ++s) {
      SCOPED_TRACE("sheet " + std::to_string(s + 1));
      EXPECT_NEAR(sizes[s].width, c.width, 0.5);
      EXPECT_NEAR(sizes[s].height, c.height, 0.5);
      EXPECT_NEAR(mupdf[s].width, c.width, 0.5);
      EXPECT_NEAR(mupdf[s].height, c.height, 0.5);
    }
  }
}

// PostScript that a spooler or a viewer can handle page by page: the DSC
// header with the page count, a bounding box on the paper and the paper
// as the document's medium; each sheet a %%Page, numbered in order, with
// its %%PageMedia; the end. Ghostscript renders it without a word, on
// sheets of the paper's size (read back from its PDF of them) as many as
// the PDF of the same run has.
TEST_F(ReadingTest, PostScriptIsDscOnEveryPaperAndGhostscriptRendersIt) {
  SKIP_WITHOUT("gs", "pdfinfo");
  write_file("A.C", lines(130));
  write_file("B.TXT", "last\n");
  for (const PaperCase& c : paper_cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"A.C", "B.TXT"});
    std::vector<std::string> pdf_args = args, ps_args = args;
    pdf_args.push_back("--printer=out.pdf");
    ps_args.push_back("--printer=out.ps");
    print_ok(pdf_args);
    print_ok(ps_args);
    const int sheets = page_count(path("out.pdf"));
    ASSERT_GE(sheets, 3);
    const std::string ps = e2e::read_file(path("out.ps"));
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);

    std::map<std::string, std::string> header;
    std::vector<std::string> page_numbers, page_media;
    std::string last;
    bool in_header = true;
    for (const DscComment& comment : dsc_comments(ps)) {
      if (comment.key == "EndComments") in_header = false;
      if (in_header && !header.count(comment.key)) header[comment.key] = comment.value;
      if (comment.key == "Page") page_numbers.push_back(comment.value);
      if (comment.key == "PageMedia") {
        if (page_media.size() + 1 != page_numbers.size()) {
          ADD_FAILURE() << "%%PageMedia: " << comment.value << " after %%Page number "
                        << page_numbers.size() << " and " << page_media.size() << " before";
        }
        page_media.push_back(comment.value);
      }
      last = comment.key;
    }
    EXPECT_EQ(header["Pages"], std::to_string(sheets));
    EXPECT_EQ(header["Title"], "A.C, B.TXT");
    EXPECT_EQ(header["Creator"], "vellumix 2.01");
    EXPECT_EQ(header["LanguageLevel"], "3");
    EXPECT_EQ(last, "EOF");

    const std::vector<double> box = numbers(header["BoundingBox"]);
    ASSERT_EQ(box.size(), 4u) << header["BoundingBox"];
    EXPECT_LE(0, box[0]);
    EXPECT_LT(box[0], box[2]);
    EXPECT_LE(box[2], c.width + 1);
    EXPECT_LE(0, box[1]);
    EXPECT_LT(box[1], box[3]);
    EXPECT_LE(box[3], c.height + 1);

    // "name width height weight colour type"
    const std::string media = header["DocumentMedia"];
    const std::string media_name = media.substr(0, media.find(' '));
    const std::vector<double> media_size = numbers(media.substr(media_name.size()));
    ASSERT_GE(media_size.size(), 2u) << media;
    EXPECT_NEAR(media_size[0], c.width, 1) << media;
    EXPECT_NEAR(media_size[1], c.height, 1) << media;

    ASSERT_EQ(page_numbers.size(), std::size_t(sheets));
    ASSERT_EQ(page_media.size(), std::size_t(sheets));
    for (int s = 0; s < sheets; ++s) {
      const std::string number = std::to_string(s + 1);
      EXPECT_EQ(page_numbers[std::size_t(s)], number + " " + number);
      EXPECT_EQ(page_media[std::size_t(s)], media_name);
    }

    EXPECT_EQ(ghostscript_complaints(path("out.ps")), "");
    read_with("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                     "-sOutputFile=" + path("from-ps.pdf"), path("out.ps")});
    const std::vector<Size> sizes = page_sizes(path("from-ps.pdf"));
    ASSERT_EQ(sizes.size(), std::size_t(sheets));
    for (std::size_t s = 0; s < sizes.size(); ++s) {
      SCOPED_TRACE("sheet " + std::to_string(s + 1));
      EXPECT_NEAR(sizes[s].width, c.width, 1);
      EXPECT_NEAR(sizes[s].height, c.height, 1);
    }
  }
}

}  // namespace
}  // namespace drawn
