/*
 * Builds a smaller TrueType font in memory by reading and writing the big-endian tables directly.
 * Source checks the layout of the input and hands out views into its bytes; subset_glyf_font then
 * closes the glyph set over composites, numbers the kept glyphs, copies their outlines, rebuilds
 * the tables that depend on count or offsets, and writes the directory, the tables and the
 * checksums. Later steps rely on earlier checks: the reading helpers test no bounds, and
 * composites are copied only after their component lists have been walked once. Input that does
 * not fit gives an empty optional rather than an exception.
 */
#include "render/writer/glyf_subset.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace vellumix {

namespace {

// Packs four characters with the first in the high byte, so "glyf" is 0x676C7966 and comparing
// numbers orders tags as their bytes do. The array of 5 takes the literal's terminating null into
// account.
constexpr std::uint32_t tag(const char (&t)[5]) {
  return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
         std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint32_t(std::uint8_t(t[3]));
}

// The caller must have checked that at + 1 is inside the view. The casts to unsigned bytes keep a
// char of 0x80 or more from being sign-extended into the high bits.
std::uint16_t be16(std::string_view s, std::size_t at) {
  return std::uint16_t(std::uint8_t(s[at]) << 8 | std::uint8_t(s[at + 1]));
}
std::uint32_t be32(std::string_view s, std::size_t at) {
  return std::uint32_t(be16(s, at)) << 16 | be16(s, at + 2);
}
// Writes the low 16 bits and drops the rest, so callers keep their values in range.
void add16(std::string& s, std::uint32_t v) {
  s += char((v >> 8) & 0xff);
  s += char(v & 0xff);
}
void add32(std::string& s, std::uint32_t v) {
  add16(s, v >> 16);
  add16(s, v & 0xffff);
}
void put16(std::string& s, std::size_t at, std::uint32_t v) {
  s[at] = char((v >> 8) & 0xff);
  s[at + 1] = char(v & 0xff);
}
void put32(std::string& s, std::size_t at, std::uint32_t v) {
  put16(s, at, v >> 16);
  put16(s, at + 2, v & 0xffff);
}

// Sums big-endian 32-bit words, wrapping on overflow. A tail of one to three bytes counts as if
// padded with zeros, so a table's sum is the same before and after it is padded in the file.
std::uint32_t checksum(std::string_view s) {
  std::uint32_t sum = 0;
  std::size_t i = 0;
  for (; i + 4 <= s.size(); i += 4) sum += be32(s, i);
  if (i < s.size()) {
    std::uint32_t last = 0;
    for (std::size_t k = 0; k < 4; ++k) last = last << 8 | (i + k < s.size() ? std::uint8_t(s[i + k]) : 0);
    sum += last;
  }
  return sum;
}

// A composite glyph's components, from the end of its header: each
// component's flags and glyph, then its arguments and scale, whose size
// the flags give.
constexpr std::uint16_t arg_words = 0x0001, has_scale = 0x0008, more_components = 0x0020,
                        xy_scale = 0x0040, two_by_two = 0x0080, has_instructions = 0x0100;

// The 4 bytes are the flags and glyph index; the arguments take two words or two bytes, then at
// most one form of scale follows. Flags 0x0021 (word arguments, more to come) give 8 bytes; adding
// has_scale gives 10.
std::size_t component_size(std::uint16_t flags) {
  std::size_t size = 4 + ((flags & arg_words) ? 4 : 2);
  if (flags & has_scale) {
    size += 2;
  } else if (flags & xy_scale) {
    size += 4;
  } else if (flags & two_by_two) {
    size += 8;
  }
  return size;
}

// Holds views, not copies: the font's bytes must outlive it. The accessors count on read() having
// returned true, as its checks are the only ones made on the table sizes and glyph offsets.
class Source {
 public:
  bool read(std::string_view font, int index) {
    font_ = font;
    std::size_t base = 0;
    if (font.size() < 12) return false;
    if (be32(font, 0) == tag("ttcf")) {
      // The offset of face i is the 4 bytes at 12 + 4 * i: index 2 is read at byte 20 and needs a
      // file of at least 24 bytes. The 64-bit sum is tested before the read.
      if (index < 0 || std::uint64_t(12) + 4 * (std::uint64_t(index) + 1) > font.size()) return false;
      if (std::uint32_t(index) >= be32(font, 8)) return false;
      base = be32(font, 12 + 4 * std::size_t(index));
    } else if (index != 0) {
      return false;
    }
    if (base + 12 > font.size()) return false;
    const std::uint32_t version = be32(font, base);
    if (version != 0x00010000 && version != tag("true")) return false;
    const std::size_t count = be16(font, base + 4);
    if (base + 12 + 16 * count > font.size()) return false;
    for (std::size_t t = 0; t < count; ++t) {
      const std::size_t at = base + 12 + 16 * t;
      const std::uint32_t name = be32(font, at);
      // Table offsets count from the start of the file, also in a collection, so base is not
      // added. Both values are 64 bits wide so that their sum cannot wrap past the size test.
      const std::uint64_t offset = be32(font, at + 8), length = be32(font, at + 12);
      if (offset + length > font.size()) return false;
      if (name == tag("fvar") || name == tag("CFF ") || name == tag("CFF2")) return false;
      tables_.emplace_back(name, font.substr(std::size_t(offset), std::size_t(length)));
    }
    head_ = table(tag("head"));
    hhea_ = table(tag("hhea"));
    maxp_ = table(tag("maxp"));
    hmtx_ = table(tag("hmtx"));
    loca_ = table(tag("loca"));
    glyf_ = table(tag("glyf"));
    // A table that is absent has a null data pointer, while one present with length zero does not;
    // so a glyf table may be empty but not missing. The sizes cover the fields read or rewritten
    // later.
    if (head_.size() < 54 || hhea_.size() < 36 || maxp_.size() < 6 || glyf_.data() == nullptr) return false;
    glyph_count_ = be16(maxp_, 4);
    const std::uint16_t format = be16(head_, 50);
    if (format > 1 || glyph_count_ == 0) return false;
    long_loca_ = format == 1;
    // loca has one entry more than there are glyphs, since the end of a glyph is the start of the
    // next.
    if (loca_.size() < (std::size_t(glyph_count_) + 1) * (long_loca_ ? 4 : 2)) return false;
    metrics_ = be16(hhea_, 34);
    if (metrics_ == 0 || metrics_ > glyph_count_) return false;
    // The first metrics_ glyphs have an advance and a side bearing (4 bytes); the rest have a side
    // bearing alone (2 bytes).
    if (hmtx_.size() < 4 * std::size_t(metrics_) + 2 * std::size_t(glyph_count_ - metrics_)) return false;
    // Offsets must not decrease or pass the end of glyf: glyph() subtracts neighbouring starts,
    // and a decrease would wrap to a huge length.
    for (std::size_t g = 0; g < glyph_count_; ++g) {
      if (glyph_start(g) > glyph_start(g + 1) || glyph_start(g + 1) > glyf_.size()) return false;
    }
    return true;
  }

  std::string_view table(std::uint32_t name) const {
    for (const auto& t : tables_) {
      if (t.first == name) return t.second;
    }
    return {};
  }
  std::size_t glyph_count() const { return glyph_count_; }
  std::string_view glyph(std::size_t g) const {
    return glyf_.substr(glyph_start(g), glyph_start(g + 1) - glyph_start(g));
  }
  // Glyphs past the last full metric share its advance, hence the clamp; metrics_ is at least 1
  // after read().
  std::uint16_t advance(std::size_t g) const { return be16(hmtx_, 4 * std::min<std::size_t>(g, metrics_ - 1)); }
  // With 2 full metrics, the bearing of glyph 5 lies at 4 * 2 + 2 * 3 = 14.
  std::uint16_t side_bearing(std::size_t g) const {
    return g < metrics_ ? be16(hmtx_, 4 * g + 2) : be16(hmtx_, 4 * metrics_ + 2 * (g - metrics_));
  }
  std::string_view head() const { return head_; }
  std::string_view hhea() const { return hhea_; }
  std::string_view maxp() const { return maxp_; }

 private:
  // The short format stores half the offset, so its entries are doubled.
  std::size_t glyph_start(std::size_t g) const {
    return long_loca_ ? be32(loca_, 4 * g) : 2 * std::size_t(be16(loca_, 2 * g));
  }

  std::string_view font_;
  std::vector<std::pair<std::uint32_t, std::string_view>> tables_;
  std::string_view head_, hhea_, maxp_, hmtx_, loca_, glyf_;
  std::size_t glyph_count_ = 0, metrics_ = 0;
  bool long_loca_ = false;
};

// The glyphs of a composite, or false when it runs past its bytes.
bool components(std::string_view glyph, std::vector<std::uint32_t>& out) {
  // Component records begin after the 10-byte glyph header. Indices are appended to out, which the
  // caller clears first.
  std::size_t at = 10;
  for (;;) {
    if (at + 4 > glyph.size()) return false;
    const std::uint16_t flags = be16(glyph, at);
    out.push_back(be16(glyph, at + 2));
    const std::size_t size = component_size(flags);
    if (at + size > glyph.size()) return false;
    at += size;
    if (!(flags & more_components)) return true;
  }
}

// The glyph without its instructions, its components renumbered; false
// when it runs past its bytes.
bool copy_glyph(std::string_view glyph, const std::vector<std::uint32_t>& new_of, std::string& out) {
  // An empty glyph, such as a space, stays empty: its start and end in loca are equal.
  if (glyph.empty()) return true;
  if (glyph.size() < 10) return false;
  const std::int16_t contours = std::int16_t(be16(glyph, 0));
  if (contours >= 0) {
    // The instruction length follows the contour end points. With 2 contours it is at byte 14, and
    // a length of 30 makes the flags and coordinates resume at 46; a zero length is written in its
    // place.
    const std::size_t ends = 10 + 2 * std::size_t(contours);
    if (ends + 2 > glyph.size()) return false;
    const std::size_t rest = ends + 2 + be16(glyph, ends);
    if (rest > glyph.size()) return false;
    out.append(glyph.substr(0, ends));
    add16(out, 0);
    out.append(glyph.substr(rest));
    return true;
  }
  out.append(glyph.substr(0, 10));
  std::size_t at = 10;
  // No bounds are tested here, because components() has already walked the same records of every
  // kept composite. It also put each component among the kept glyphs, so new_of has a real number
  // for it. Instructions after the last component are left behind, which is why their flag is
  // cleared.
  for (;;) {
    const std::uint16_t flags = be16(glyph, at);
    const std::size_t size = component_size(flags);
    add16(out, flags & ~has_instructions);
    add16(out, new_of[be16(glyph, at + 2)]);
    out.append(glyph.substr(at + 4, size - 4));
    at += size;
    if (!(flags & more_components)) return true;
  }
}

// The naming table cut to its first seven names (copyright, family,
// style, identifier, full name, version, PostScript name), in American
// English where the font has them so (the Windows platform's), else as it
// has them; empty when it has none of them or is not laid out as it should be.
std::string short_names(std::string_view name) {
  if (name.size() < 6 || be16(name, 0) > 1) return {};
  const std::size_t count = be16(name, 2), strings = be16(name, 4);
  if (6 + 12 * count > name.size() || strings > name.size()) return {};
  // Accepts a record whose name identifier is 0 to 6 and whose string lies within the table, and
  // on request only in American English.
  auto wanted = [&](std::size_t r, bool english_only) {
    const std::size_t at = 6 + 12 * r;
    if (be16(name, at + 6) > 6) return false;
    if (std::size_t(strings) + be16(name, at + 10) + be16(name, at + 8) > name.size()) return false;
    return !english_only || (be16(name, at) == 3 && be16(name, at + 4) == 0x0409);
  };
  bool english = false;
  // One usable English record is enough to drop all names in other languages.
  for (std::size_t r = 0; r < count && !english; ++r) english = wanted(r, true);
  std::string records, text;
  std::size_t kept = 0;
  for (std::size_t r = 0; r < count; ++r) {
    if (!wanted(r, english)) continue;
    const std::size_t at = 6 + 12 * r;
    // The first 8 bytes (platform, encoding, language, name) are kept as they are; the string
    // offset is new, as strings are packed again in record order.
    records.append(name.substr(at, 8));
    add16(records, be16(name, at + 8));
    add16(records, std::uint32_t(text.size()));
    text.append(name.substr(strings + be16(name, at + 10), be16(name, at + 8)));
    ++kept;
  }
  // String offsets are 16 bits wide, so a longer text could not be addressed and the table is
  // given up.
  if (kept == 0 || text.size() > 0xffff) return {};
  std::string out;
  add16(out, 0);
  add16(out, std::uint32_t(kept));
  add16(out, std::uint32_t(6 + records.size()));
  return out + records + text;
}

}  // namespace

std::optional<FontSubset> subset_glyf_font(std::string_view font, int index,
                                           const std::vector<std::uint32_t>& glyphs) {
  Source source;
  if (!source.read(font, index)) return std::nullopt;
  const std::size_t count = source.glyph_count();

  // Glyph 0, those asked and, through every composite, its components.
  std::vector<bool> kept(count, false);
  // The order of this stack does not matter, as numbers are given later by old index. Asking for 5
  // and 3, where 5 is built from 2, keeps 0, 2, 3, 5 as 0, 1, 2, 3, and the result for the request
  // is 3, 2.
  std::vector<std::uint32_t> waiting{0};
  for (const std::uint32_t g : glyphs) waiting.push_back(g);
  std::vector<std::uint32_t> parts;
  while (!waiting.empty()) {
    const std::uint32_t g = waiting.back();
    waiting.pop_back();
    if (g >= count) return std::nullopt;
    // Skipping glyphs already kept handles duplicates and ends the loop even if composites refer
    // to each other in a circle.
    if (kept[g]) continue;
    kept[g] = true;
    const std::string_view glyph = source.glyph(g);
    if (glyph.size() >= 10 && std::int16_t(be16(glyph, 0)) < 0) {
      parts.clear();
      if (!components(glyph, parts)) return std::nullopt;
      for (const std::uint32_t part : parts) waiting.push_back(part);
    }
  }
  constexpr std::uint32_t none = 0xffffffff;
  std::vector<std::uint32_t> new_of(count, none);
  std::vector<std::uint32_t> old_of;
  for (std::size_t g = 0; g < count; ++g) {
    if (!kept[g]) continue;
    new_of[g] = std::uint32_t(old_of.size());
    old_of.push_back(std::uint32_t(g));
  }
  const std::size_t n = old_of.size();

  // Each glyph at an even offset, so short offsets do when the glyphs
  // take under 128 KiB; the advances of a monospaced font once, as the
  // last full metric repeats for the glyphs after it.
  std::string glyf;
  std::vector<std::size_t> starts;
  for (const std::uint32_t g : old_of) {
    starts.push_back(glyf.size());
    if (!copy_glyph(source.glyph(g), new_of, glyf)) return std::nullopt;
    if (glyf.size() % 2 != 0) glyf += '\0';
  }
  starts.push_back(glyf.size());
  // The last entry is the total size halved, which must fit 16 bits: 131070 bytes gives 65535.
  const bool short_loca = glyf.size() <= 2 * 0xffff;
  std::string loca;
  for (const std::size_t start : starts) {
    if (short_loca) {
      add16(loca, std::uint32_t(start / 2));
    } else {
      add32(loca, std::uint32_t(start));
    }
  }
  // Drops full metrics from the end while the advance equals the last glyph's. Advances 500, 600,
  // 600 leave 2 full metrics, and the third glyph gets only its side bearing.
  std::size_t metrics = n;
  while (metrics > 1 && source.advance(old_of[metrics - 2]) == source.advance(old_of[n - 1])) --metrics;
  std::string hmtx;
  for (std::size_t i = 0; i < n; ++i) {
    if (i < metrics) add16(hmtx, source.advance(old_of[i]));
    add16(hmtx, source.side_bearing(old_of[i]));
  }

  std::string head(source.head().substr(0, 54));
  put32(head, 8, 0);   // checkSumAdjustment, set once the whole font is known
  // Must agree with the width of the loca entries written above, or readers would misplace every
  // glyph.
  put16(head, 50, short_loca ? 0 : 1);
  std::string hhea(source.hhea());
  put16(hhea, 34, std::uint32_t(metrics));
  std::string maxp(source.maxp());
  put16(maxp, 4, std::uint32_t(n));
  if (maxp.size() >= 28 && be32(maxp, 0) == 0x00010000) {
    // No instructions: one zone, and no twilight points, storage,
    // functions, instruction definitions, stack or instructions.
    put16(maxp, 14, 1);
    for (std::size_t at = 16; at < 28; at += 2) put16(maxp, at, 0);
  }

  // The tables in the order of their tags.
  std::vector<std::pair<std::uint32_t, std::string>> tables;
  if (const std::string_view os2 = source.table(tag("OS/2")); !os2.empty()) {
    tables.emplace_back(tag("OS/2"), std::string(os2));
  }
  tables.emplace_back(tag("glyf"), std::move(glyf));
  tables.emplace_back(tag("head"), std::move(head));
  tables.emplace_back(tag("hhea"), std::move(hhea));
  tables.emplace_back(tag("hmtx"), std::move(hmtx));
  tables.emplace_back(tag("loca"), std::move(loca));
  tables.emplace_back(tag("maxp"), std::move(maxp));
  std::string names = short_names(source.table(tag("name")));
  if (!names.empty()) tables.emplace_back(tag("name"), std::move(names));
  if (const std::string_view post = source.table(tag("post")); post.size() >= 32) {
    std::string short_post(post.substr(0, 32));
    put32(short_post, 0, 0x00030000);  // no glyph names
    tables.emplace_back(tag("post"), std::move(short_post));
  }

  FontSubset result;
  std::string& out = result.data;
  const std::size_t t = tables.size();
  // Finds the largest power of two not above the table count for the directory's search fields.
  // With 9 tables they are 128, 3 and 16.
  std::size_t power = 1, log = 0;
  while (power * 2 <= t) {
    power *= 2;
    ++log;
  }
  add32(out, 0x00010000);
  add16(out, std::uint32_t(t));
  add16(out, std::uint32_t(16 * power));
  add16(out, std::uint32_t(log));
  add16(out, std::uint32_t(16 * t - 16 * power));
  // Data starts after the 12-byte header and 16 bytes a table. Each table is rounded up to 4 bytes
  // here and padded likewise when written, so a 54-byte head takes 56; the two must stay in step.
  std::size_t offset = out.size() + 16 * t;
  std::size_t head_at = 0;
  for (const auto& table : tables) {
    add32(out, table.first);
    add32(out, checksum(table.second));
    add32(out, std::uint32_t(offset));
    add32(out, std::uint32_t(table.second.size()));
    if (table.first == tag("head")) head_at = offset;
    offset += (table.second.size() + 3) / 4 * 4;
  }
  for (const auto& table : tables) {
    out += table.second;
    while (out.size() % 4 != 0) out += '\0';
  }
  // The sum is taken over the finished font while this field is still zero, then subtracted with
  // wrapping. The head entry in the directory keeps the checksum made with the zero.
  put32(out, head_at + 8, 0xB1B0AFBAu - checksum(out));

  result.new_glyph.reserve(glyphs.size());
  // Every asked glyph was kept, so none has the unset number, and glyph counts come from a 16-bit
  // field, so the cast loses nothing. The cff member stays empty, as the outlines are TrueType.
  for (const std::uint32_t g : glyphs) result.new_glyph.push_back(std::uint16_t(new_of[g]));
  return result;
}

}  // namespace vellumix
