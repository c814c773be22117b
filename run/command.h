#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "args/argument.h"
#include "listing/page_ranges.h"
#include "listing/settings.h"
#include "pages/page_look.h"
#include "ports/format.h"

namespace vellumix {

// What the user asked for, decided before anything is written or opened.
enum class Request { print, help, version };

// What the long options ask of the run beyond the listing's settings.
// Unset means "not given".
struct RunOptions {
  std::optional<Format> format;            // --format=raw|pdf|ps|pwg|urf
  bool encoding_chosen = false;            // --encoding=... given: no guess
  std::optional<std::string> paper;        // --paper=NAME (a known paper name)
  std::optional<std::string> font;         // --font=FAMILY
  std::optional<std::string> printer;      // --printer=DEST ("-": standard output)
  std::optional<std::string> files0_from;  // --files0-from=FILE ("-": standard input)
  bool quiet = false;                      // --quiet: no banner, no "Now printing"
  // --option=NAME=VALUE, job options for a printer:, ipp:// or ipps://
  // printer, in the order given; a NAME given again replaces its value.
  std::vector<std::pair<std::string, std::string>> job_options;
  bool wait = true;                        // --no-wait: end once the job is sent
  // --pages=LIST: only these pages of the run, LIST kept as given for the
  // note on a range past the run's end.
  std::optional<PageRanges> pages;
  std::string pages_text;
  // How drawn pages look: --highlight=auto|none|LANGUAGE, --color,
  // --nup=1|2, --nup-file-break, --footer=full|none,
  // --outline=files|symbols. Syntax chosen by each file, a footer and the
  // definitions in the outline unless told.
  PageLook look = run_look();
  // --changes[=REV]: the lines changed since REV (HEAD when not given)
  // marked in the margin of drawn pages.
  std::optional<std::string> changes;
  // --toc[=start|end]: a contents sheet before the files (or after them,
  // and always after input that can be read only once).
  enum class Contents { none, start, end };
  Contents contents = Contents::none;

  static PageLook run_look() {
    PageLook look;
    look.highlight.mode = Highlight::Mode::automatic;
    look.footer = true;
    look.symbols = true;
    return look;
  }
};

// The command line read once: what is asked, how the files are laid out
// (the letter options, --tabs, --title, --encoding), the rest of the long
// options, and the file arguments in order.
struct Command {
  Request request = Request::print;
  bool bare = false;  // no argument at all: the run shows its usage
  Settings settings;
  RunOptions options;
  std::vector<Argument> files;
};

// Reads arguments 1..n in one pass.
//
// - A typed "--" ends the options: it is dropped, and every later argument
//   is a file argument, whatever it starts with.
// - A typed "--help" or "--version" before it asks for that; the first one
//   wins, and then nothing else of the line counts.
// - A typed "--name" or "--name=value" is a long option (see
//   long_options.h). Of an option given twice the last counts.
// - Any other typed argument whose first character is one of switch_chars
//   is a letter option and only its second character counts: "n" numbering
//   off, "p" pause per page, "w" page width (parse_width); anything else is
//   an ignored option.
// - A typed "-" alone, before or after "--", is a file argument that names
//   standard input (is_standard_input); a file named "-" is "./-".
// - Every other argument, the empty one and every name from the wildcard
//   expansion included, is a file argument. Options apply to all files
//   wherever they stand.
//
// Throws RunRefusal (status 2) for the first wrong long option, unless the
// line asks for help or the version.
Command read_command(const ArgumentList& args, std::string_view switch_chars);

// True for the file argument that names standard input: a "-" typed alone
// (not one the wildcard expansion made, nor a name from a file list).
bool is_standard_input(const Argument& arg);

// The value of a "-w" option from the text after the letter: blanks and
// tabs skipped, an optional sign, then decimal digits up to the first other
// character. The result is limited to 80..500, however large the number.
//
//   ""  -> 80     "132x" -> 132    "1000" -> 500    "-5" -> 80
//   "40" -> 80    " +90" -> 90     "99999999999" -> 500
int parse_width(std::string_view text);

}  // namespace vellumix
