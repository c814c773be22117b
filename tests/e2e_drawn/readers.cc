#include "readers.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace drawn {
namespace {

const std::map<std::string, std::string>& packages() {
  static const std::map<std::string, std::string> of = {
      {"pdftotext", "poppler-utils"}, {"pdfinfo", "poppler-utils"},
      {"pdffonts", "poppler-utils"},  {"pdftoppm", "poppler-utils"},
      {"qpdf", "qpdf"},               {"gs", "ghostscript"},
      {"mutool", "mupdf-tools"},      {"fc-list", "fontconfig"},
      {"gzip", "gzip"}};
  return of;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value of attribute `name` in the tag text, as a number.
double attribute(const std::string& tag, const std::string& name) {
  std::size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return -1;
  return std::strtod(tag.c_str() + at + name.size() + 3, nullptr);
}

std::string unescaped(const std::string& text) {
  static const std::pair<const char*, const char*> entities[] = {
      {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    if (text[at] == '&') {
      for (const auto& [entity, character] : entities) {
        std::string_view e(entity);
        if (text.compare(at, e.size(), e) == 0) {
          out += character;
          at += e.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[at++];
  }
  return out;
}

const std::vector<std::string> ghostscript_reading = {"-q", "-dNOPAUSE", "-dBATCH",
                                                     "-dSAFER"};

std::vector<std::string> with(std::vector<std::string> args,
                              std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
  return args;
}

}  // namespace

std::string tool_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string missing_tools(std::initializer_list<const char*> tools) {
  std::string missing;
  for (const char* tool : tools) {
    if (!tool_path(tool).empty()) continue;
    auto package = packages().find(tool);
    missing += std::string(missing.empty() ? "" : "; ") + tool + " is not installed (Debian: " +
               (package != packages().end() ? package->second : "?") + ")";
  }
  return missing;
}

e2e::Outcome read_with(const std::string& tool, const std::vector<std::string>& args) {
  e2e::Command command;
  command.program = tool_path(tool);
  command.args = args;
  command.env = e2e::environment_with({});
  command.cwd = "/";
  command.timeout_seconds = 120;
  e2e::Outcome outcome = e2e::run(command);
  std::string shown = tool;
  for (const std::string& arg : args) shown += " " + arg;
  EXPECT_TRUE(outcome.start_error.empty()) << shown << ": " << outcome.start_error;
  EXPECT_EQ(outcome.exit_status, 0) << shown << " failed:\n" << outcome.err;
  return outcome;
}

std::string output_of(const std::string& tool, const std::vector<std::string>& args) {
  return read_with(tool, args).out;
}

std::vector<BoxPage> bbox_pages(const std::string& pdf) {
  std::string html = output_of("pdftotext", {"-bbox", pdf, "-"});
  std::vector<BoxPage> pages;
  for (std::size_t at = 0;;) {
    std::size_t tag = html.find('<', at);
    if (tag == std::string::npos) break;
    std::size_t close = html.find('>', tag);
    if (close == std::string::npos) break;
    std::string head = html.substr(tag, close - tag);
    at = close + 1;
    if (head.rfind("<page ", 0) == 0) {
      pages.push_back({attribute(head, "width"), attribute(head, "height"), {}});
    } else if (head.rfind("<word ", 0) == 0 && !pages.empty()) {
      std::size_t end = html.find("</word>", at);
      if (end == std::string::npos) break;
      pages.back().words.push_back({attribute(head, "xMin"), attribute(head, "yMin"),
                                    attribute(head, "xMax"), attribute(head, "yMax"),
                                    unescaped(html.substr(at, end - at))});
      at = end + 7;
    }
  }
  return pages;
}

std::map<std::string, std::string> pdf_info(const std::string& pdf) {
  std::map<std::string, std::string> info;
  for (const std::string& line : lines_of(output_of("pdfinfo", {pdf}))) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::size_t value = line.find_first_not_of(' ', colon + 1);
    info[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
  }
  return info;
}

int page_count(const std::string& pdf) { return std::atoi(pdf_info(pdf)["Pages"].c_str()); }

std::vector<Size> page_sizes(const std::string& pdf) {
  int pages = page_count(pdf);
  std::vector<Size> sizes;
  if (pages < 1) return sizes;
  static const std::regex size_line(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+) pts.*)");
  for (const std::string& line :
       lines_of(output_of("pdfinfo", {"-f", "1", "-l", std::to_string(pages), pdf}))) {
    std::smatch match;
    if (std::regex_match(line, match, size_line)) {
      sizes.push_back({std::stod(match[1]), std::stod(match[2])});
    }
  }
  return sizes;
}

std::vector<FontRow> pdf_fonts(const std::string& pdf) {
  std::vector<std::string> lines = lines_of(output_of("pdffonts", {pdf}));
  std::vector<FontRow> fonts;
  if (lines.size() < 2) return fonts;
  // The dashes under the heading give each column's extent.
  std::vector<std::pair<std::size_t, std::size_t>> columns;
  const std::string& dashes = lines[1];
  for (std::size_t at = 0; at < dashes.size();) {
    std::size_t from = dashes.find('-', at);
    if (from == std::string::npos) break;
    std::size_t to = dashes.find(' ', from);
    if (to == std::string::npos) to = dashes.size();
    columns.emplace_back(from, to - from);
    at = to;
  }
  if (columns.size() < 6) return fonts;
  auto cell = [&](const std::string& line, std::size_t i) {
    std::string text = line.size() > columns[i].first ? line.substr(columns[i].first, columns[i].second) : "";
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  for (std::size_t i = 2; i < lines.size(); ++i) {
    fonts.push_back({cell(lines[i], 0), cell(lines[i], 1), cell(lines[i], 3) == "yes",
                     cell(lines[i], 4) == "yes", cell(lines[i], 5) == "yes"});
  }
  return fonts;
}

std::vector<OutlineEntry> outline(const std::string& pdf) {
  std::string json = output_of("qpdf", {"--json", "--json-key=outlines", pdf});
  // Each entry's keys come sorted: "destpageposfrom1" before "kids" and
  // "title". Only top-level entries are wanted; the nesting depth tells.
  std::vector<OutlineEntry> entries;
  int depth = 0;
  bool in_string = false;
  int entry_depth = -1;
  std::size_t outlines = json.find("\"outlines\"");
  if (outlines == std::string::npos) return entries;
  std::size_t start = json.find('[', outlines);
  for (std::size_t at = start; at < json.size(); ++at) {
    char c = json[at];
    if (in_string) {
      if (c == '\\') ++at;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      if (depth == entry_depth) {
        static const std::regex page_key(R"re(^"destpageposfrom1": *(\d+))re");
        static const std::regex title_key(R"re(^"title": *"((?:[^"\\]|\\.)*)")re");
        std::smatch match;
        std::string rest = json.substr(at, 400);
        if (std::regex_search(rest, match, page_key)) {
          entries.back().page = std::stoi(match[1]);
        } else if (std::regex_search(rest, match, title_key)) {
          entries.back().title = match[1];
        }
      }
      in_string = true;
    } else if (c == '[' || c == '{') {
      ++depth;
      if (c == '{' && depth == 2) {
        entries.emplace_back();
        entry_depth = 2;
      }
    } else if (c == ']' || c == '}') {
      --depth;
      if (depth == 0) break;
    }
  }
  return entries;
}

std::vector<OutlineEntry> mutool_outline(const std::string& pdf) {
  // One entry a line: "|", a tab, the title quoted, a tab, "#page=N&...";
  // an entry inside another has one more "|" before its tab.
  static const std::regex entry(R"re(\|\t"(.*)"\t#page=(\d+).*)re");
  std::vector<OutlineEntry> entries;
  for (const std::string& line : lines_of(output_of("mutool", {"show", pdf, "outline"}))) {
    std::smatch match;
    if (std::regex_match(line, match, entry)) entries.push_back({match[1], std::stoi(match[2])});
  }
  return entries;
}

std::vector<Size> mutool_page_sizes(const std::string& pdf) {
  std::vector<Size> sizes;
  static const std::regex box(
      R"re(<MediaBox l="([-0-9.]+)" b="([-0-9.]+)" r="([-0-9.]+)" t="([-0-9.]+)" />)re");
  for (const std::string& line : lines_of(output_of("mutool", {"pages", pdf}))) {
    std::smatch match;
    if (std::regex_match(line, match, box)) {
      sizes.push_back({std::stod(match[3]) - std::stod(match[1]),
                       std::stod(match[4]) - std::stod(match[2])});
    }
  }
  return sizes;
}

bool font_has(char32_t c) {
  static std::map<char32_t, bool> known;
  auto found = known.find(c);
  if (found != known.end()) return found->second;
  char pattern[32];
  std::snprintf(pattern, sizeof pattern, ":charset=%x", unsigned(c));
  bool has = !output_of("fc-list", {pattern, "family"}).empty();
  known[c] = has;
  return has;
}

bool family_has(const std::string& family, char32_t c) {
  char charset[32];
  std::snprintf(charset, sizeof charset, ":charset=%x", unsigned(c));
  return !output_of("fc-list", {family + charset, "family"}).empty();
}

std::string poppler_text(const std::string& pdf, const std::string& mode) {
  std::vector<std::string> args;
  if (!mode.empty()) args.push_back(mode);
  return output_of("pdftotext", with(args, {pdf, "-"}));
}

std::string mutool_text(const std::string& pdf) {
  return output_of("mutool", {"draw", "-q", "-F", "txt", "-o", "-", pdf});
}

std::string ghostscript_text(const std::string& document) {
  return output_of("gs", with(ghostscript_reading,
                              {"-sDEVICE=txtwrite", "-sOutputFile=-", document}));
}

std::string ghostscript_complaints(const std::string& document) {
  e2e::Outcome outcome = read_with("gs", with(ghostscript_reading, {"-sDEVICE=nullpage", document}));
  return outcome.out + outcome.err;
}

std::string mutool_complaints(const std::string& pdf) {
  e2e::Outcome outcome = read_with("mutool", {"draw", "-q", "-F", "txt", "-o", "/dev/null", pdf});
  std::string complaints;
  for (const std::string& line : lines_of(outcome.err)) {
    if (line != "warning: ICC support is not available") complaints += line + "\n";
  }
  return complaints;
}

std::string poppler_complaints(const std::string& pdf) {
  return read_with("pdftotext", {pdf, "/dev/null"}).err;
}

std::vector<DscComment> dsc_comments(const std::string& postscript) {
  std::vector<DscComment> comments;
  for (std::string line : lines_of(postscript)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("%%", 0) != 0) continue;
    const std::size_t colon = line.find(':');
    DscComment comment{line.substr(2, colon == std::string::npos ? std::string::npos : colon - 2), ""};
    if (colon != std::string::npos) {
      const std::size_t value = line.find_first_not_of(' ', colon + 1);
      if (value != std::string::npos) comment.value = line.substr(value);
    }
    comments.push_back(comment);
  }
  return comments;
}

}  // namespace drawn
