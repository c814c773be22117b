#include "render/writer/pdf_pages.h"

#include <stdexcept>

#include "render/writer/number_text.h"
#include "render/writer/pdf_numbers.h"

namespace vellumix {

void PdfPages::add(std::string& content, double width, double height, std::uint32_t annots) {
  if (sheets_done_ % pages_a_stream == 0) page_stream_ = file_.new_object();
  const std::uint32_t contents = file_.new_object();
  const std::uint32_t page = file_.new_object();
  if (page != page_object(sheets_done_)) throw std::logic_error("end_sheet: objects out of order");
  ++sheets_done_;
  batch_objects_[batch_.size()] = contents;
  batch_.add(content);
  content.clear();
  if (batch_.size() == contents_a_batch) hand_over_batch();
  file_.place_in_stream(page, page_stream_, static_cast<unsigned>(page_count_));
  append_integer(page_index_, page);
  page_index_ += ' ';
  append_integer(page_index_, page_bodies_.size());
  page_index_ += ' ';
  ++page_count_;
  // The paper is each page's own, as some readers show only that (in the
  // compressed object stream the repetition costs next to nothing).
  std::string& out = page_bodies_;
  out += "<</Type/Page/Parent 2 0 R/MediaBox [0 0 ";
  append_number(out, width);
  out += ' ';
  append_number(out, height);
  out += "]/Contents ";
  append_integer(out, contents);
  out += " 0 R";
  if (annots != 0) {
    out += "/Annots ";
    append_integer(out, annots);
    out += " 0 R";
  }
  out += ">>\n";
  if (page_count_ == pages_a_stream) write_page_stream();
  file_.out().send();
}

void PdfPages::finish() {
  write_compressed_batch();
  // The last batch, short of sixteen, is compressed on this thread with
  // the file's own compressor: the worker would only be waited for, and a
  // document of fewer sheets never starts its thread. The worker's thread,
  // compressor and buffers are let go before the fonts are subset.
  for (std::size_t i = 0; i < batch_.size(); ++i) file_.write_stream(batch_objects_[i], batch_[i]);
  if (batch_.size() != 0) file_.out().send();
  worker_.stop();
  batch_ = DeflateBatch();
  write_page_stream();
}

std::uint32_t PdfPages::page_object(std::size_t sheet) {
  const std::size_t batch = sheet / pages_a_stream;
  return static_cast<std::uint32_t>(first_free_object + batch * (2 * pages_a_stream + 1) + 2 +
                                    2 * (sheet % pages_a_stream));
}

void PdfPages::write_tree() {
  std::string& out = file_.begin_object(pages_object);
  out += "<< /Type /Pages /Resources 3 0 R /Count ";
  append_integer(out, sheets_done_);
  out += " /Kids [";
  for (std::size_t i = 0; i < sheets_done_; ++i) {
    append_integer(out, page_object(i));
    out += (i % 10 == 9) ? " 0 R\n" : " 0 R ";
    file_.out().send_if_full();
  }
  out += "] >>";
  file_.end_object();
}

void PdfPages::write_page_stream() {
  if (page_count_ == 0) return;
  std::string data = page_index_;
  data += page_bodies_;
  file_.write_stream(page_stream_, data,
                     "/Type/ObjStm/N " + std::to_string(page_count_) + "/First " +
                         std::to_string(page_index_.size()));
  page_index_.clear();
  page_bodies_.clear();
  page_count_ = 0;
}

void PdfPages::hand_over_batch() {
  write_compressed_batch();
  if (batch_.size() == 0) return;
  const std::size_t count = batch_.size();
  worker_.start(batch_);
  for (std::size_t i = 0; i < count; ++i) working_objects_[i] = batch_objects_[i];
  working_count_ = count;
}

void PdfPages::write_compressed_batch() {
  if (working_count_ == 0) return;
  const DeflateBatch& compressed = worker_.wait();
  for (std::size_t i = 0; i < working_count_; ++i) {
    file_.write_compressed(working_objects_[i], compressed[i], "");
  }
  working_count_ = 0;
  file_.out().send();
}

}  // namespace vellumix
