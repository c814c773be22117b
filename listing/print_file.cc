#include "listing/print_file.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "listing/expand_line.h"
#include "listing/header.h"
#include "listing/line_reader.h"
#include "listing/modeline.h"
#include "listing/page_sink.h"
#include "listing/raw_listing.h"
#include "listing/title.h"

namespace vellumix {

namespace {

// The line number prefix "0001: ", "0002: ", ... kept as text and counted
// up in place, so no line pays for a conversion from binary. It has four
// digits at least and as many as the number needs (up to the 20 of a 64-bit
// number).
class LineNumber {
 public:
  static constexpr std::size_t block = 24;

  // Writes the prefix as one fixed block of `block` bytes (there must be
  // room for them) and returns the end of the prefix inside it.
  char* write(char* out) const {
    std::memcpy(out, text_, block);
    return out + length_;
  }

  void advance() {
    int i = length_ - 3;  // the last digit, before ": "
    while (i >= 0 && text_[i] == '9') text_[i--] = '0';
    if (i >= 0) {
      ++text_[i];
    } else if (length_ < 22) {
      std::memmove(text_ + 1, text_, std::size_t(length_));
      text_[0] = '1';
      ++length_;
    }
  }

 private:
  char text_[block] = "0001: ";
  int length_ = 6;
};

// Room for the longest prefix block and the slack of the expansion.
constexpr std::size_t line_overhead = LineNumber::block;

// The page and line counters of one listing and the handing of its rows to
// the page sink: a Sink of the final type RawListing has its rows written
// without a virtual call each.
template <class Sink>
class Pages {
 public:
  Pages(const TitleInfo& title, std::string_view name, const Settings& settings,
        const Stamps& stamps, Encoding encoding, ListingIo& io, Sink& pages,
        std::string announcement)
      : announcement_(std::move(announcement)),
        title_(title),
        settings_(settings),
        stamps_(stamps),
        io_(io),
        pages_(pages),
        utf8_(encoding == Encoding::utf8),
        whole_lines_(pages.whole_lines()),
        line_room_(line_overhead + expanded_capacity(piece_size(pages), title.tab_width)) {
    pages_.begin_file(title.title, name, encoding);
  }

  // The longest piece of a line this sink gets.
  static std::size_t piece_size(const Sink& pages) {
    return pages.whole_lines() ? whole_line_piece : LineReader::max_piece;
  }

  // continues: the piece goes on with the line the piece before began.
  void print_line(std::string_view piece, bool continues) {
    if (!continues) ++file_line_;
    if (whole_lines_ && continues) return go_on(piece);
    // A full page ends when the next line comes, so that a line in pieces
    // stays on its page.
    if (line_on_page_ > Settings::lines_per_page) {
      if (printing_) pages_.end_page();
      ++page_;
      line_on_page_ = 1;
    }
    if (line_on_page_ == 1) begin_page();
    // A page left out costs the count of its lines only.
    if (printing_) {
      char* const row = pages_.row_room(line_room_);
      char* at = settings_.number_lines ? number_.write(row) : row;
      const RowFacts facts{RowKind::text, std::size_t(at - row), file_line_, continues};
      if (!continues) tab_column_ = 0;
      at = expand(piece, at);
      pages_.end_row(at, facts);
    } else {
      pages_.skip_line(piece, continues);
    }
    file_start_ = false;
    number_.advance();
    ++line_on_page_;
  }

  // Ends the last page of a file that printed anything, and the file. A
  // file of no pages is announced all the same.
  void finish() {
    if (line_on_page_ > 1 && printing_) pages_.end_page();
    if (page_ == 1 && line_on_page_ == 1) announce();
    pages_.end_file();
  }

 private:
  // "Now printing" comes before the file's first printed page, so a file
  // none of whose pages is printed (--pages) is not announced.
  void announce() {
    if (announced_) return;
    announced_ = true;
    io_.console.out(announcement_);
  }

  // A later piece of a line, on a sink of whole lines: more of its row.
  void go_on(std::string_view piece) {
    if (!printing_) return pages_.skip_line(piece, true);
    char* const row = pages_.row_room(line_room_);
    pages_.end_row(expand(piece, row), RowFacts{RowKind::text, 0, file_line_, true});
  }

  // The piece's tabs. The stops of authored tabs are the line's: a piece
  // that goes on with a line goes on from the column the piece before
  // ended at. The raw rule's are each piece's own, as the raw listing
  // numbers its pieces.
  char* expand(std::string_view piece, char* at) {
    if (settings_.authored_tabs) {
      at = expand_to_tab_stops(piece, title_.tab_width, utf8_, io_.widths, file_start_,
                               tab_column_, at);
    } else {
      at = utf8_ ? expand_utf8_line(piece, title_.tab_width, io_.widths, at)
                 : expand_line(piece, title_.tab_width, at);
    }
    file_start_ = false;
    return at;
  }

  void begin_page() {
    printing_ = pages_.wants_next_page();
    if (!printing_) return;
    announce();
    if (settings_.pause_per_page) {
      pages_.flush();
      constexpr std::string_view prompt = "Press any key to print next page....";
      io_.console.err(prompt);
      io_.keyboard.wait_for_key(prompt);
      io_.console.err("\n");
    }
    pages_.begin_page(page_);
    print_header(title_.title, page_, settings_, stamps_, pages_);
  }

  const std::string announcement_;
  bool announced_ = false;
  const TitleInfo& title_;
  const Settings& settings_;
  const Stamps& stamps_;
  ListingIo& io_;
  Sink& pages_;
  const bool utf8_;
  const bool whole_lines_;  // the sink's (PageSink::whole_lines)
  // Room for the longest line, the same for every line: one check of the
  // room left, with nothing to work out per line.
  const std::size_t line_room_;
  LineNumber number_;
  std::uint64_t file_line_ = 0;  // the line of the file the last piece is on
  bool file_start_ = true;       // the next piece is the file's first
  std::size_t tab_column_ = 0;   // where the last piece ended on its line
  int line_on_page_ = 1;
  std::uint64_t page_ = 1;
  bool printing_ = true;  // the page being laid out is handed to the sink
};

// How this file's bytes read: as the settings say, or, when they leave it
// to the file, as its first block reads (guess_encoding). A guess of a
// single-byte encoding is said, since it may be wrong.
Encoding encoding_of(LineReader& reader, const Settings& settings, const std::string& path,
                     Console& console) {
  if (!settings.guess_encoding) return settings.encoding;
  LineReader::Start start = reader.start();
  const Encoding guessed = guess_encoding(start.bytes, !start.whole_text);
  if (guessed != Encoding::utf8) {
    console.err("vellumix: \"" + path + "\" read as " + std::string(encoding_title(guessed)) +
                " (--encoding= to choose)\n");
  }
  return guessed;
}

// The tab width the file's author set: its modeline's (in its first or
// last lines), else its .editorconfig files', else by_extension.
int authored_tab_width(LineReader& reader, ByteSource& source, const std::string& path,
                       const ListingIo& io, int by_extension) {
  const LineReader::Start start = reader.start();
  const std::string tail = start.whole_text ? std::string() : source.tail(modeline_tail_size);
  const std::string_view end = start.whole_text ? start.bytes : std::string_view(tail);
  if (std::optional<int> width = modeline_tab_width(start.bytes, end, start.whole_text)) {
    return *width;
  }
  if (io.editorconfig) {
    if (std::optional<int> width = io.editorconfig->tab_width(path)) return *width;
  }
  return by_extension;
}

template <class Sink>
void print_lines(Pages<Sink>&& pages, LineReader& reader) {
  std::string_view piece;
  while (reader.next(piece)) pages.print_line(piece, reader.continues());
  pages.finish();
}

}  // namespace

bool print_file(const std::string& path, const std::string& shown_name,
                const Settings& settings, const Stamps& stamps, ListingIo& io) {
  OpenedFile file = io.files.open(path);
  if (!file.source) {
    io.console.err("Error: Cannot open \"" + shown_name + "\"...\n");
    io.console.err("vellumix: cannot open \"" + path + "\": " + file.reason + "\n");
    return false;
  }
  return print_source(*file.source, path, shown_name, settings, stamps, io);
}

bool print_source(ByteSource& source, const std::string& path, const std::string& shown_name,
                  const Settings& settings, const Stamps& stamps, ListingIo& io) {
  TitleInfo title = title_of(shown_name);
  LineReader reader(source, 1 << 16,
                    io.pages.whole_lines() ? whole_line_piece : LineReader::max_piece);
  if (settings.tab_width > 0) {
    title.tab_width = settings.tab_width;
  } else if (settings.authored_tabs) {
    title.tab_width = authored_tab_width(reader, source, path, io, title.tab_width);
  }
  std::string announcement = "Now printing \"" + title.title + "\"...\n";
  if (!settings.title.empty()) title.title = settings.title;

  Encoding encoding = encoding_of(reader, settings, path, io.console);
  if (auto* raw = dynamic_cast<RawListing*>(&io.pages)) {
    print_lines(Pages<RawListing>(title, path, settings, stamps, encoding, io, *raw,
                                std::move(announcement)),
                reader);
  } else {
    print_lines(Pages<PageSink>(title, path, settings, stamps, encoding, io, io.pages,
                                std::move(announcement)),
                reader);
  }
  if (reader.read_failed()) {
    io.console.err("Error: Cannot read \"" + shown_name + "\"...\n");
    const std::string reason = source.read_error();
    if (!reason.empty()) io.console.err("vellumix: cannot read \"" + path + "\": " + reason + "\n");
  }
  return !reader.read_failed();
}

}  // namespace vellumix
