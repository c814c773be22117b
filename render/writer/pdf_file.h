#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/writer/deflate.h"
#include "render/writer/document_output.h"
#include "render/writer/spill_table.h"

namespace vellumix {

// Where each object of a PDF is: its offset in the file, or for an object
// kept in an object stream that stream's number and its index there. Five
// bytes an object, in pieces of 4096, the older pieces in a temporary file
// (see SpillTable): the table of a long document takes a few pieces of
// memory. 0 is the place of an object not written.
class ObjectPlaces {
 public:
  static constexpr std::uint64_t in_stream = std::uint64_t(1) << 39;

  std::size_t size() const { return table_.size(); }
  void push_back(std::uint64_t place);
  // Throws std::length_error for an offset past the table's 512 GiB.
  void set(std::size_t i, std::uint64_t place);
  // Best read in order: a piece from the file at a time.
  std::uint64_t get(std::size_t i);

 private:
  SpillTable table_{5, 4096};
};

// A PDF file as it is written: the header, numbered objects written once
// each, in any order, as plain objects or compressed streams or inside an
// object stream, and at the end the cross-reference stream that finds
// them all and the trailer. Numbers are given out in order; a number given
// and never written is a free entry.
class PdfFile {
 public:
  explicit PdfFile(DocumentOutput& out) : out_(out) {}

  // Writes the header; objects 1 to fixed - 1 are numbered for the
  // caller, to write whenever it likes.
  void start(std::uint32_t fixed);
  bool started() const { return places_.size() > 0; }

  std::uint32_t new_object();
  // The number the next new_object() gives.
  std::uint32_t next_object() const { return static_cast<std::uint32_t>(places_.size()); }

  void write_object(std::uint32_t object, const std::string& body);
  // An object written in pieces: its body appended to the text returned
  // (sent on with out().send_if_full() as it grows), then end_object().
  std::string& begin_object(std::uint32_t object);
  void end_object();
  // A stream object, compressed; `extra` goes into its dictionary
  // ("/Type/XObject..."). write_compressed takes bytes compressed already.
  void write_stream(std::uint32_t object, std::string_view data, const std::string& extra = "");
  void write_compressed(std::uint32_t object, std::string_view compressed, const std::string& extra);
  // The object is written as the index-th (below 256) of object stream `stream`.
  void place_in_stream(std::uint32_t object, std::uint32_t stream, unsigned index);

  // Ends the file: the cross-reference stream, written as it is made so
  // it never stands whole in memory, and the trailer.
  void finish(std::uint32_t root, std::uint32_t info);

  DocumentOutput& out() { return out_; }

 private:
  DocumentOutput& out_;
  Deflater deflater_;
  std::string compressed_;
  ObjectPlaces places_;  // [0] unused
};

// Byte values as two hex digits, upper case.
void append_hex_byte(std::string& out, unsigned value);
// c as UTF-16BE in hex: four digits, eight for a surrogate pair.
void append_utf16_hex(std::string& out, char32_t c);
// UTF-8 text as a PDF text string: UTF-16BE with its byte-order mark, in
// hex; a byte that is no character stands as U+FFFD.
std::string pdf_text_string(const std::string& utf8);

}  // namespace vellumix
