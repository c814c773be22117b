#include "pages/row_cells.h"

#include "listing/byte_scan.h"
#include "listing/control_pictures.h"

namespace vellumix {

namespace {

unsigned char cells_of(int width) { return width <= 0 ? 0 : width >= 2 ? 2 : 1; }

// How many of the block's first bytes are printable ASCII (0x20..0x7E).
inline std::size_t printable_prefix(Block block) {
  const Block other = reinterpret_cast<Block>((block - Block{} - 0x20) > 0x5E);
  return first_set(other);
}

// Printable ASCII, most of any source text, takes the short way: no
// decoding and no width lookup. Where the cells start is kept only when
// asked, in a loop of its own.
template <bool with_starts>
RowCells decode(std::string_view row, Encoding encoding, const CellWidths& widths, Cell* out,
                std::size_t text_start, std::uint32_t* starts) {
  RowCells found;
  const char* p = row.data();
  const char* const end = p + row.size();
  const char* mark_at = nullptr;
  if (encoding == Encoding::utf8 && text_start != no_text_start && text_start <= row.size() &&
      row.substr(text_start, utf8_byte_order_mark.size()) == utf8_byte_order_mark) {
    mark_at = p + text_start;
  }
  Cell* const start = out;
  while (p != end) {
    if (p == mark_at) {
      p += utf8_byte_order_mark.size();
      continue;
    }
    if constexpr (!with_starts) {
      // A run of printable ASCII, found sixteen bytes at a time, then
      // written in a loop with no test of its own.
      const char* run = p + printable_ascii_prefix(std::string_view(p, std::size_t(end - p)));
      if (mark_at && mark_at >= p && mark_at < run) run = mark_at;
      const std::size_t n = std::size_t(run - p);
      for (std::size_t k = 0; k < n; ++k) {
        const char32_t b = static_cast<unsigned char>(p[k]);
        out[k] = Cell{b, b, 1};
      }
      out += n;
      p = run;
      found.span += long(n);
      if (p == end) break;
      if (p == mark_at) continue;
    }
    if constexpr (with_starts) starts[out - start] = std::uint32_t(p - row.data());
    const auto b = static_cast<unsigned char>(*p);
    if (b >= 0x20 && b < 0x7F) {
      *out++ = Cell{b, b, 1};
      ++p;
      ++found.span;
      continue;
    }
    const Decoded one = decode_one(std::string_view(p, std::size_t(end - p)), encoding);
    p += one.length;
    const char32_t drawn = drawn_character(one.code_point);
    const unsigned char width = drawn == one.code_point ? cells_of(widths.width(drawn)) : 1;
    *out++ = Cell{drawn, text_character(one.code_point), width};
    found.span += width;
    found.has_wide = found.has_wide || width == 2;
  }
  found.count = std::size_t(out - start);
  return found;
}

}  // namespace

std::size_t printable_ascii_prefix(std::string_view row) {
  const char* const begin = row.data();
  const char* const end = begin + row.size();
  const char* run = begin;
  while (end - run >= std::ptrdiff_t(block_size)) {
    const std::size_t plain = printable_prefix(load_block(run));
    run += plain;
    if (plain < block_size) return std::size_t(run - begin);
  }
  while (run != end && static_cast<unsigned char>(*run) - 0x20u < 0x5Fu) ++run;
  return std::size_t(run - begin);
}

RowCells decode_row(std::string_view row, Encoding encoding, const CellWidths& widths,
                    Cell* out, std::size_t text_start, std::uint32_t* starts) {
  return starts ? decode<true>(row, encoding, widths, out, text_start, starts)
                : decode<false>(row, encoding, widths, out, text_start, nullptr);
}

}  // namespace vellumix
