#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/writer/deflate_worker.h"
#include "render/writer/pdf_file.h"

namespace vellumix {

// A PDF's pages as their sheets end. Each sheet's content stream waits for
// the rest of its batch of sixteen; a full batch is compressed on the
// worker's thread while the next one is drawn, and written when that one
// is full (or at finish); the last batch, not full, is compressed at
// finish on the calling thread, so a document of under sixteen sheets
// starts no thread. The pages go into object streams of 128, each
// compressed and written when full. Each batch of 128 sheets has the
// object stream for its pages, then each sheet's content stream and page,
// numbered as the sheets end, so a page's number is known from its
// sheet's alone.
class PdfPages {
 public:
  explicit PdfPages(PdfFile& file) : file_(file) {}

  // The sheet's content (copied, leaving `content` empty) and its page of
  // that size, with its links in the array object `annots` (0: none).
  // Sends what is written.
  void add(std::string& content, double width, double height, std::uint32_t annots = 0);
  // Writes every page and content stream still held.
  void finish();
  // The page tree, whose resources are resources_object: every page
  // takes its resources from there.
  void write_tree();

  std::size_t count() const { return sheets_done_; }
  static std::uint32_t page_object(std::size_t sheet);

 private:
  static constexpr std::size_t contents_a_batch = 16;
  static constexpr std::size_t pages_a_stream = 128;

  void write_page_stream();
  // Writes the batch the worker has compressed, if any, and gives it the
  // one gathered since.
  void hand_over_batch();
  void write_compressed_batch();

  PdfFile& file_;
  // The sheets' content streams: those gathered, and those the worker has.
  DeflateWorker worker_;
  DeflateBatch batch_;
  std::uint32_t batch_objects_[contents_a_batch] = {};
  std::uint32_t working_objects_[contents_a_batch] = {};
  std::size_t working_count_ = 0;
  // The object stream of the open batch of pages: its number, the index
  // of its objects (number and offset) and their bodies.
  std::uint32_t page_stream_ = 0;
  std::string page_index_;
  std::string page_bodies_;
  std::size_t page_count_ = 0;
  std::size_t sheets_done_ = 0;
};

}  // namespace vellumix
