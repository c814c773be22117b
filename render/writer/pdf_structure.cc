#include "render/writer/pdf_structure.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "render/writer/document_glyphs.h"
#include "render/writer/number_text.h"
#include "render/writer/pdf_numbers.h"
#include "render/writer/pdf_pages.h"

namespace vellumix {

void PdfOutline::push(std::string_view title, std::size_t sheet, double top, std::size_t depth) {
  const std::uint32_t entry = std::uint32_t(records_.size());
  if (entry == none) throw std::length_error("the document's outline is too long");
  // The entries it is not under are closed: the one at its depth is its
  // previous sibling, whose next it is.
  while (open_.size() > depth) {
    const Open done = open_.back();
    open_.pop_back();
    close(done, open_.size() == depth ? entry : none);
  }
  Open& parent = open_.empty() ? root_ : open_.back();
  Record record;
  std::memset(&record, 0, sizeof record);  // no byte of it unset, padding too
  record.sheet = sheet;
  record.top = float(top);
  record.title_size = std::uint32_t(title.size());
  record.parent = parent.entry;
  record.prev = parent.last;
  record.next = record.last = none;
  parent.last = entry;
  ++parent.count;
  records_.push_back();
  records_.write(entry, 0, &record, sizeof record);
  titles_.append(title);
  open_.push_back(Open{entry});
  last_depth_ = depth;
}

void PdfOutline::close(const Open& open, std::uint32_t next) {
  const std::uint32_t known[3] = {next, open.last, open.count};
  records_.write(open.entry, offsetof(Record, next), known, sizeof known);
}

void PdfOutline::add(std::string clean, bool sheet_open, std::size_t sheets) {
  if (sheet_open) {
    push(clean, sheets - 1, -1, 0);
  } else {
    pending_.push_back(std::move(clean));
  }
}

void PdfOutline::add_symbol(std::string_view clean, int level, std::size_t sheet, double top) {
  if (level < 0) return push(clean, sheet, std::max(top, 0.0), 0);
  // Under the last entry at most one deeper: no file, no entry.
  if (records_.size() == 0) return;
  const std::size_t depth = std::min(std::size_t(1 + std::max(level, 0)), last_depth_ + 1);
  push(clean, sheet, std::max(top, 0.0), std::min<std::size_t>(depth, 0xFFFF));
}

void PdfOutline::begin_sheet(std::size_t sheet) {
  for (std::string& title : pending_) push(title, sheet, -1, 0);
  pending_.clear();
}

std::uint32_t PdfOutline::write(PdfFile& file, std::size_t pages) {
  while (!open_.empty()) {
    const Open done = open_.back();
    open_.pop_back();
    close(done, none);
  }
  const std::size_t n = records_.size();
  if (n == 0) return 0;
  // The entries' objects follow the root's, in order.
  const std::uint32_t root = file.new_object();
  const std::uint32_t base = file.next_object();
  for (std::size_t i = 0; i < n; ++i) file.new_object();
  auto object = [&](std::uint32_t entry) { return entry == none ? root : base + entry; };
  // An entry's first child, when it has any, is the entry after it.
  std::string body = "<< /Type /Outlines /First " + std::to_string(object(0)) + " 0 R /Last " +
                     std::to_string(object(root_.last)) + " 0 R /Count " +
                     std::to_string(root_.count) + " >>";
  file.write_object(root, body);
  for (std::size_t i = 0; i < n; ++i) {
    Record entry;
    records_.read(i, &entry);
    const std::string_view title = titles_.read(entry.title_size);
    const std::size_t sheet = std::min<std::size_t>(entry.sheet, pages - 1);
    body = "<< /Title " + pdf_text_string(std::string(title)) + " /Parent " +
           std::to_string(object(entry.parent)) + " 0 R";
    if (entry.prev != none) body += " /Prev " + std::to_string(object(entry.prev)) + " 0 R";
    if (entry.next != none) body += " /Next " + std::to_string(object(entry.next)) + " 0 R";
    if (entry.count > 0) {
      body += " /First " + std::to_string(object(std::uint32_t(i + 1))) + " 0 R /Last " +
              std::to_string(object(entry.last)) + " 0 R /Count -" + std::to_string(entry.count);
    }
    body += " /Dest [" + std::to_string(PdfPages::page_object(sheet)) + " 0 R /XYZ null ";
    if (entry.top < 0) {
      body += "null";
    } else {
      append_number(body, entry.top, 2);
    }
    body += " null] >>";
    file.write_object(base + std::uint32_t(i), body);
  }
  return root;
}

void write_pdf_resources(PdfFile& file, const std::vector<std::uint32_t>& fonts, std::size_t forms,
                         std::size_t marks) {
  std::string font_list = "/Font <<";
  for (std::size_t s = 0; s < fonts.size(); ++s) {
    font_list += " /F";
    append_integer(font_list, s);
    font_list += ' ';
    append_integer(font_list, fonts[s]);
    font_list += " 0 R";
  }
  font_list += " >>";
  std::string body = "<< /ProcSet [/PDF /Text] " + font_list;
  if (forms > 0 || marks > 0) {
    body += " /XObject <<";
    for (std::size_t f = 0; f < forms; ++f) {
      body += " /X" + std::to_string(f) + ' ' + std::to_string(first_form_object + f) + " 0 R";
    }
    for (std::size_t f = 0; f < marks; ++f) {
      body += " /M" + std::to_string(f) + ' ' + std::to_string(first_mark_object + f) + " 0 R";
    }
    body += " >>";
  }
  file.write_object(resources_object, body + " >>");
  file.write_object(form_resources_object, "<< /ProcSet [/PDF /Text] " + font_list + " >>");
}

void write_pdf_catalog(PdfFile& file, std::uint32_t outlines) {
  std::string body = "<< /Type /Catalog /Pages 2 0 R";
  if (outlines != 0) body += " /Outlines " + std::to_string(outlines) + " 0 R";
  file.write_object(catalog_object, body + " >>");
}

std::uint32_t write_pdf_info(PdfFile& file, const std::string& title) {
  const std::uint32_t info = file.new_object();
  const std::string creator = document_creator();
  std::string body = "<< /Creator (" + creator + ") /Producer (" + creator + ")";
  if (!title.empty()) body += " /Title " + pdf_text_string(title);
  file.write_object(info, body + " >>");
  return info;
}

}  // namespace vellumix
