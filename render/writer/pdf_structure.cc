#include "render/writer/pdf_structure.h"

#include <algorithm>
#include <utility>

#include "render/writer/document_glyphs.h"
#include "render/writer/number_text.h"
#include "render/writer/pdf_numbers.h"
#include "render/writer/pdf_pages.h"

namespace vellumix {

void PdfOutline::push(std::string_view title, std::size_t sheet, double top, int depth) {
  titles_ += title;
  entries_.push_back(Entry{titles_.size(), sheet, float(top), std::uint16_t(depth)});
}

std::string_view PdfOutline::title(std::size_t entry) const {
  const std::size_t start = entry == 0 ? 0 : entries_[entry - 1].title_end;
  return std::string_view(titles_).substr(start, entries_[entry].title_end - start);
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
  if (entries_.empty()) return;
  const int depth = std::min(1 + std::max(level, 0), int(entries_.back().depth) + 1);
  push(clean, sheet, std::max(top, 0.0), std::min(depth, 0xFFFF));
}

void PdfOutline::begin_sheet(std::size_t sheet) {
  for (std::string& title : pending_) push(title, sheet, -1, 0);
  pending_.clear();
}

std::uint32_t PdfOutline::write(PdfFile& file, std::size_t pages) const {
  const std::size_t n = entries_.size();
  if (n == 0) return 0;
  // Each entry's parent, first and last child, siblings and children,
  // the root's at index n.
  constexpr std::uint32_t none = 0xFFFFFFFF;
  std::vector<std::uint32_t> parent(n, none), first(n + 1, none), last(n + 1, none),
      next(n, none), prev(n, none), children(n + 1, 0);
  std::vector<std::uint32_t> open;  // the entries the next may go under
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t depth = entries_[i].depth;
    while (open.size() > depth) open.pop_back();
    const std::uint32_t up = open.empty() ? std::uint32_t(n) : open.back();
    parent[i] = up;
    if (last[up] != none) {
      prev[i] = last[up];
      next[last[up]] = std::uint32_t(i);
    } else {
      first[up] = std::uint32_t(i);
    }
    last[up] = std::uint32_t(i);
    ++children[up];
    open.push_back(std::uint32_t(i));
  }
  const std::uint32_t root = file.new_object();
  const std::uint32_t base = file.next_object();
  for (std::size_t i = 0; i < n; ++i) file.new_object();
  auto object = [&](std::uint32_t entry) {
    return entry == n ? root : base + entry;
  };
  std::string body = "<< /Type /Outlines /First " + std::to_string(object(first[n])) +
                     " 0 R /Last " + std::to_string(object(last[n])) + " 0 R /Count " +
                     std::to_string(children[n]) + " >>";
  file.write_object(root, body);
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& entry = entries_[i];
    const std::size_t sheet = std::min(entry.sheet, pages - 1);
    body = "<< /Title " + pdf_text_string(std::string(title(i))) + " /Parent " +
           std::to_string(object(parent[i])) + " 0 R";
    if (prev[i] != none) body += " /Prev " + std::to_string(object(prev[i])) + " 0 R";
    if (next[i] != none) body += " /Next " + std::to_string(object(next[i])) + " 0 R";
    if (first[i] != none) {
      body += " /First " + std::to_string(object(first[i])) + " 0 R /Last " +
              std::to_string(object(last[i])) + " 0 R /Count -" + std::to_string(children[i]);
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
