#include "render/writer/pdf_structure.h"

#include <algorithm>
#include <utility>

#include "render/writer/document_glyphs.h"
#include "render/writer/number_text.h"
#include "render/writer/pdf_numbers.h"
#include "render/writer/pdf_pages.h"

namespace vellumix {

void PdfOutline::add(std::string clean, bool sheet_open, std::size_t sheets) {
  if (sheet_open) {
    entries_.push_back({std::move(clean), sheets - 1});
  } else {
    pending_.push_back(std::move(clean));
  }
}

void PdfOutline::begin_sheet(std::size_t sheet) {
  for (std::string& title : pending_) entries_.push_back({std::move(title), sheet});
  pending_.clear();
}

std::uint32_t PdfOutline::write(PdfFile& file, std::size_t pages) const {
  if (entries_.empty()) return 0;
  const std::uint32_t root = file.new_object();
  const std::uint32_t first = file.next_object();
  for (std::size_t i = 0; i < entries_.size(); ++i) file.new_object();
  const std::uint32_t last = first + static_cast<std::uint32_t>(entries_.size()) - 1;
  std::string body = "<< /Type /Outlines /First " + std::to_string(first) + " 0 R /Last " +
                     std::to_string(last) + " 0 R /Count " + std::to_string(entries_.size()) +
                     " >>";
  file.write_object(root, body);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::uint32_t item = first + static_cast<std::uint32_t>(i);
    const std::size_t sheet = std::min(entries_[i].sheet, pages - 1);
    body = "<< /Title " + pdf_text_string(entries_[i].title) + " /Parent " + std::to_string(root) +
           " 0 R";
    if (item > first) body += " /Prev " + std::to_string(item - 1) + " 0 R";
    if (item < last) body += " /Next " + std::to_string(item + 1) + " 0 R";
    body += " /Dest [" + std::to_string(PdfPages::page_object(sheet)) +
            " 0 R /XYZ null null null] >>";
    file.write_object(item, body);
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
