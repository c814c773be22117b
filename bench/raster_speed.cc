// How fast the raster surface draws listing pages, and what they cost:
//
//   raster_speed DPI gray|black|colour PAGES [pwg|urf]
//   -> "<pages a second> <bytes a page> <peak RSS in KiB>"
//
// Each page is a full A4 listing page as the drawn pages lay it out: six
// header rows and 66 numbered lines of C-like text 86 columns wide, keywords
// in bold and comments oblique in the syntax's colours, every fourth line
// folded with its mark. The pages go to a sink that only counts bytes, so
// the figure is the drawing and the compression alone, one core. Built by
// bench/raster.sh (a target of the tests' build).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pages/grid.h"
#include "pages/paper.h"
#include "render/document_writer.h"
#include "render/raster/raster_document.h"

namespace {

class CountingSink : public vellumix::ByteSink {
 public:
  void write(const char*, std::size_t size) override { bytes += size; }
  void flush() override {}
  std::size_t bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace vellumix;
  if (argc < 4) {
    std::fprintf(stderr, "usage: raster_speed DPI gray|black|colour PAGES [pwg|urf]\n");
    return 2;
  }
  RasterSettings settings;
  settings.resolution = std::atoi(argv[1]);
  settings.pixels = std::strcmp(argv[2], "black") == 0    ? PixelType::black1
                    : std::strcmp(argv[2], "colour") == 0 ? PixelType::srgb8
                                                          : PixelType::gray8;
  const int pages = std::atoi(argv[3]);
  const Format format = argc > 4 && std::strcmp(argv[4], "urf") == 0 ? Format::urf : Format::pwg;
  CountingSink sink;
  auto surface = make_raster_document(format, settings,
                                      find_monospaced_font(default_font_family), sink);
  const Paper a4 = *paper_named("a4");
  const Grid grid = fit_grid(a4, 80, true, surface->metrics());
  const std::string words[] = {"static", "int", "value", "=", "count", "+", "1;", "/*", "note",
                               "*/", "return", "buffer[i]", "if", "(size", ">", "limit)"};
  const auto start = std::chrono::steady_clock::now();
  std::vector<Glyph> row;
  for (int page = 0; page < pages; ++page) {
    surface->begin_sheet(grid.sheet_width, grid.sheet_height);
    surface->set_type(grid.type_size, grid.type_size);
    for (int r = 0; r < grid.rows && r < 72; ++r) {
      std::string text = r < 6 ? "Printout of \"LISTING.C\"   Page: 001   1234567890" : "";
      if (r >= 6) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d: ", r - 5 + page * 66);
        text = number;
        for (int w = 0; text.size() < 86; ++w) text += words[(r * 7 + w + page) % 16] + " ";
        text.resize(86);
      }
      // Runs of three styles, as a highlighted row has them.
      const Style styles[] = {Style{}, Style{Face::bold, Colour{0, 0, 128}},
                              Style{Face::oblique, Colour{0, 100, 0}}};
      std::size_t at = 0;
      for (int piece = 0; at < text.size(); ++piece) {
        const std::size_t end = std::min(text.size(), at + 12 + piece % 3 * 9);
        row.clear();
        for (std::size_t c = at; c < end; ++c) {
          if (text[c] != ' ') row.push_back(Glyph{char32_t(text[c]), grid.x(int(c))});
        }
        surface->set_style(r < 6 ? Style{} : styles[piece % 3]);
        surface->draw(row.data(), row.size(), grid.baseline(r));
        at = end;
      }
      if (r >= 6 && r % 4 == 0) surface->fold_mark(grid.mark_x(), grid.baseline(r));
    }
    surface->set_style(Style{});
    surface->end_sheet();
  }
  surface->finish();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.1f %zu %ld\n", pages / seconds, sink.bytes / std::size_t(pages), usage.ru_maxrss);
  return 0;
}
