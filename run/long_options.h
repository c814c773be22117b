#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "listing/encoding.h"
#include "listing/page_ranges.h"
#include "args/argument.h"
#include "pages/page_look.h"
#include "ports/format.h"

namespace vellumix {

// What the long options of a run ask for. Unset means "not given".
struct RunOptions {
  std::optional<Format> format;            // --format=raw|pdf|ps
  std::optional<Encoding> encoding;        // --encoding=utf-8|cp437|latin-1|cp1252
  std::optional<std::string> paper;        // --paper=NAME (a known paper name)
  std::optional<std::string> font;         // --font=FAMILY
  std::optional<std::string> printer;      // --printer=DEST ("-": standard output)
  std::optional<std::string> files0_from;  // --files0-from=FILE ("-": standard input)
  int tab_width = 0;                       // --tabs=N, 1..32; 0: chosen by extension
  bool quiet = false;                      // --quiet: no banner, no "Now printing"
  // --option=NAME=VALUE, job options for a printer:, ipp:// or ipps://
  // printer, in the order given; a NAME given again replaces its value.
  std::vector<std::pair<std::string, std::string>> job_options;
  bool wait = true;                        // --no-wait: end once the job is sent
  // --pages=LIST: only these pages of the run, LIST kept as given for the
  // note on a range past the run's end.
  std::optional<PageRanges> pages;
  std::string pages_text;
  std::string title;                       // --title=TEXT; empty: each file's own
  // How drawn pages look: --highlight=auto|none|LANGUAGE, --color,
  // --nup=1|2, --nup-file-break, --footer=full|none. Syntax chosen by each
  // file and a footer unless told.
  PageLook look = run_look();

  static PageLook run_look() {
    PageLook look;
    look.highlight.mode = Highlight::Mode::automatic;
    look.footer = true;
    return look;
  }
};

// A long option is one typed argument "--name" or "--name=value" before a
// typed "--"; names from the wildcard expansion never are. Of an option
// given twice the last counts. --help and --version are left to
// find_request. Returns the options, or throws RunRefusal (status 2) whose
// line names the argument at fault and points at --help: an unknown name,
// a value missing, one given to an option that takes none, or one out of
// range.
//
//   --tabs=4 --quiet      -> tab_width 4, quiet
//   --tabs=0              -> refused: vellumix: bad value in "--tabs=0": ...
//   --prnter=x            -> refused: vellumix: unknown option "--prnter=x" ...
RunOptions parse_long_options(const ArgumentList& args);

// True for a typed argument that is a long option: "--" and a name.
bool is_long_option(const Argument& arg);

}  // namespace vellumix
