#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

#include "ports/format.h"
#include "ports/io.h"
#include "ports/raster.h"

struct _cups_raster_s;

namespace vellumix {

// The pages of a PWG Raster or Apple raster stream, written through
// libcups's raster API onto out as they come: a page's header, then its
// lines, each compressed as the format has it. Nothing is written before
// the first page. Errors from out come out unchanged; once one has, every
// later call throws it again.
class RasterStream {
 public:
  // How a page's pixels are laid out, as its header says.
  struct Page {
    unsigned width = 0, height = 0;  // in pixels
    unsigned bytes_per_line = 0;
    // The printer wants the page's image turned: mirrored across (right
    // to left) and/or down (bottom to top), as its back sides ask.
    bool mirror_across = false, mirror_down = false;
  };

  // format is Format::pwg or Format::urf.
  RasterStream(Format format, const RasterSettings& settings, ByteSink& out);
  ~RasterStream();
  RasterStream(const RasterStream&) = delete;
  RasterStream& operator=(const RasterStream&) = delete;

  // Begins a page of the paper width x height (in points, standing
  // upright); back says it is the back of a sheet printed on both sides.
  Page begin_page(double width, double height, bool back);
  // The page's next `lines` lines (page.bytes_per_line each).
  void write_lines(const std::uint8_t* pixels, std::size_t lines);
  // Ends the stream and flushes out.
  void finish();

 private:
  static long write_callback(void* self, unsigned char* data, std::size_t size);  // as libcups calls it
  [[noreturn]] void failed(const char* what);

  Format format_;
  RasterSettings settings_;
  ByteSink& out_;
  _cups_raster_s* raster_ = nullptr;
  std::size_t line_bytes_ = 0;
  std::exception_ptr error_;
};

}  // namespace vellumix
