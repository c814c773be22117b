#include "reader_tools.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <stdexcept>

namespace vellumix::testing {

std::string quoted(const std::string& path) {
  std::string result = "'";
  for (const char c : path) {
    if (c == '\'') {
      result += "'\\''";
    } else {
      result += c;
    }
  }
  return result + "'";
}

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

CommandResult run(const std::string& command) {
  TempDir scratch;
  const std::string out = scratch.path() + "/out";
  const std::string err = scratch.path() + "/err";
  const int status = std::system((command + " >" + quoted(out) + " 2>" + quoted(err)).c_str());
  CommandResult result;
  result.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = slurp(out);
  result.err = slurp(err);
  return result;
}

bool have_tool(const std::string& name) {
  return run("command -v " + quoted(name)).status == 0;
}

namespace {

// The few entities pdftotext writes into its XHTML.
std::string unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1)) {
      text.replace(at, std::char_traits<char>::length(entity), plain);
    }
  }
  return text;
}

}  // namespace

std::vector<Word> parse_bbox(const std::string& xhtml) {
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  int page = 0;
  std::size_t at = 0;
  while (true) {
    const std::size_t next_page = xhtml.find("<page ", at);
    const std::size_t end = xhtml.find("</page>", at);
    if (next_page == std::string::npos || end == std::string::npos) break;
    ++page;
    const std::string body = xhtml.substr(next_page, end - next_page);
    for (auto it = std::sregex_iterator(body.begin(), body.end(), word);
         it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      words.push_back(Word{page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                           std::stod(m[4]), unescape(m[5])});
    }
    at = end + 1;
  }
  return words;
}

std::vector<Word> words_of(const std::string& pdf) {
  return parse_bbox(run("pdftotext -bbox " + quoted(pdf) + " -").out);
}

std::unique_ptr<Surface> document(DocumentFormat format, ByteSink& sink) {
  return make_document(format, find_monospaced_font(default_font_family), sink);
}

void draw_text(Surface& surface, std::u32string_view text, double left, double cell,
               double baseline) {
  std::vector<Glyph> glyphs;
  for (std::size_t i = 0; i < text.size(); ++i) glyphs.push_back(Glyph{text[i], left + cell * i});
  surface.draw(glyphs.data(), glyphs.size(), baseline);
}

Image read_pgm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  Image image;
  // The header's fields, past any comment line (ghostscript writes one).
  auto field = [&](auto& value) {
    in >> std::ws;
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    in >> value;
  };
  field(magic);
  field(image.width);
  field(image.height);
  field(max);
  in.get();
  image.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (magic != "P5" || max != 255 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    image = Image{};
  }
  return image;
}

}  // namespace vellumix::testing
