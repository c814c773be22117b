#include "render/writer/pdf_file.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "listing/control_pictures.h"
#include "listing/encoding.h"
#include "render/writer/number_text.h"

namespace vellumix {

void ObjectPlaces::push_back(std::uint64_t place) {
  table_.push_back();
  if (place != 0) set(table_.size() - 1, place);
}

void ObjectPlaces::set(std::size_t i, std::uint64_t place) {
  if (place >= in_stream * 2) throw std::length_error("the document is too long for its table");
  std::uint8_t bytes[5];
  for (int b = 0; b < 5; ++b) bytes[b] = static_cast<std::uint8_t>(place >> (8 * b));
  table_.write(i, 0, bytes, 5);
}

std::uint64_t ObjectPlaces::get(std::size_t i) {
  std::uint8_t bytes[5];
  table_.read(i, bytes);
  std::uint64_t place = 0;
  for (int b = 0; b < 5; ++b) place |= std::uint64_t(bytes[b]) << (8 * b);
  return place;
}

void PdfFile::start(std::uint32_t fixed) {
  for (std::uint32_t i = 0; i < fixed; ++i) places_.push_back(0);
  // The comment of bytes above 127 tells transfer programs the file is binary.
  out_.text() += "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
}

std::uint32_t PdfFile::new_object() {
  places_.push_back(0);
  return static_cast<std::uint32_t>(places_.size() - 1);
}

std::string& PdfFile::begin_object(std::uint32_t object) {
  places_.set(object, out_.offset());
  std::string& out = out_.text();
  append_integer(out, object);
  out += " 0 obj\n";
  return out;
}

void PdfFile::end_object() {
  out_.text() += "\nendobj\n";
  out_.send_if_full();
}

void PdfFile::write_object(std::uint32_t object, const std::string& body) {
  begin_object(object);
  out_.text() += body;
  out_.text() += "\nendobj\n";
  out_.send_if_full();
}

void PdfFile::write_stream(std::uint32_t object, std::string_view data, const std::string& extra) {
  deflater_.compress(data, compressed_);
  write_compressed(object, compressed_, extra);
}

void PdfFile::write_compressed(std::uint32_t object, std::string_view compressed,
                               const std::string& extra) {
  begin_object(object);
  std::string& out = out_.text();
  out += "<</Length ";
  append_integer(out, compressed.size());
  out += "/Filter/FlateDecode";
  out += extra;
  out += ">>stream\n";
  out += compressed;
  out += "\nendstream\nendobj\n";
  out_.send_if_full();
}

void PdfFile::place_in_stream(std::uint32_t object, std::uint32_t stream, unsigned index) {
  places_.set(object, ObjectPlaces::in_stream | (std::uint64_t(stream) << 8) | (index & 0xff));
}

// Each entry: its type (0 free, 1 at an offset, 2 in an object stream),
// five bytes of offset or stream number, one of index.
void PdfFile::finish(std::uint32_t root, std::uint32_t info) {
  const std::uint32_t table = new_object();
  const std::uint64_t start = out_.offset();
  const std::size_t count = places_.size();
  begin_object(table);
  std::string& out = out_.text();
  out += "<</Type/XRef/Size ";
  append_integer(out, count);
  out += "/W [1 5 1]/Root ";
  append_integer(out, root);
  out += " 0 R/Info ";
  append_integer(out, info);
  out += " 0 R/Length ";
  append_integer(out, 7 * count);
  out += ">>stream\n";
  auto entry = [&](unsigned type, std::uint64_t field, unsigned index) {
    out += static_cast<char>(type);
    for (int b = 4; b >= 0; --b) out += static_cast<char>((field >> (8 * b)) & 0xff);
    out += static_cast<char>(index & 0xff);
  };
  entry(0, 0, 0xff);
  for (std::size_t i = 1; i < count; ++i) {
    const std::uint64_t place = places_.get(i);
    if (place == 0) {
      entry(0, 0, 0);
    } else if (place & ObjectPlaces::in_stream) {
      entry(2, (place & ~ObjectPlaces::in_stream) >> 8, static_cast<unsigned>(place & 0xff));
    } else {
      entry(1, place, 0);
    }
    out_.send_if_full();
  }
  out += "\nendstream\nendobj\nstartxref\n";
  append_integer(out, start);
  out += "\n%%EOF\n";
}

void append_hex_byte(std::string& out, unsigned value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += digits[(value >> 4) & 0xf];
  out += digits[value & 0xf];
}

void append_utf16_hex(std::string& out, char32_t c) {
  auto unit = [&](unsigned u) {
    append_hex_byte(out, u >> 8);
    append_hex_byte(out, u & 0xff);
  };
  if (c >= 0x10000) {
    const char32_t v = c - 0x10000;
    unit(0xd800 + (v >> 10));
    unit(0xdc00 + (v & 0x3ff));
  } else {
    unit(static_cast<unsigned>(c));
  }
}

std::string pdf_text_string(const std::string& utf8) {
  std::string out = "<FEFF";
  std::string_view rest = utf8;
  while (!rest.empty()) {
    const std::optional<Decoded> one = utf8_character(rest);
    append_utf16_hex(out, one ? one->code_point : replacement_character);
    rest.remove_prefix(one ? one->length : 1);
  }
  return out + ">";
}

}  // namespace vellumix
