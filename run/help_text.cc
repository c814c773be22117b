#include "run/help_text.h"

#include "ports/drawing.h"
#include "ports/version.h"
#include "syntax/languages.h"

namespace vellumix {

namespace {

constexpr const char* usage =
    "usage: VELLUMIX [-n] [-p] [-wXXX] files(s)...\n"
    "      -n   turns line numbering off [Default: On].\n"
    "      -p   pauses for paper [Default: No pause].\n"
    "      -w   sets width of paper to XXX columns [Default: 80].\n"
    "      -    alone, as a file: reads standard input (a file named - is ./-).\n\n";

// --help: the usage text and what else a user needs to run the program.
constexpr const char* help_options =
    "Long options:\n"
    "  --printer=DEST       print to DEST for this run (see Printer below)\n"
    "  --files0-from=FILE   also print the files named in FILE, separated by NUL\n"
    "                       bytes (\"-\": standard input), after those on the line\n"
    "  --tabs=N             tab spacing N (1..32) for every file [Default: by the\n"
    "                       extension: 4 for .c .h .pas .prg, 6 for .asm, else 8]\n"
    "  --quiet              no banner and no \"Now printing\" lines\n"
    "  --pages=LIST         print only these pages of the run, counted from 1 across\n"
    "                       its files: 3, 3-5, 7-, -2 or a list such as 1,4-6,10-\n"
    "  --title=TEXT         the header says Printout of \"TEXT\" for every file\n"
    "                       [Default: each file's own 8.3 name]\n"
    "  --format=FORMAT      raw (the printer bytes), pdf, ps, pwg (PWG Raster) or\n"
    "                       urf (Apple raster) (drawn pages) [Default: by a file's\n"
    "                       extension .pdf .ps .pwg .urf, what a printer: or\n"
    "                       ipp:// printer takes, else raw]\n"
    "  --paper=NAME         paper of drawn pages: a4, letter, legal, a3, a5, b5,\n"
    "                       tabloid, ledger, executive [Default: the printer's\n"
    "                       own, else $PAPERSIZE, /etc/papersize, the locale, a4]\n"
    "  --font=FAMILY        monospaced font of drawn pages [Default: ";
constexpr const char* help_options_after_font =
    "]\n"
    "  --encoding=NAME      how bytes above 127 read: utf-8 (utf8), cp437 (ibm437),\n"
    "                       latin-1 (latin1, iso-8859-1), cp1252 (windows-1252),\n"
    "                       in any case [Default: drawn pages: UTF-8 when 95% of\n"
    "                       the first 64 KiB's bytes above 127 are (or there are\n"
    "                       none), else CP437 or Windows-1252 by where they stand;\n"
    "                       raw: bytes as they are]\n"
    "  --highlight=LANGUAGE syntax on drawn pages: keywords bold, comments oblique\n"
    "                       and gray, strings dark gray, by the file's name or first\n"
    "                       line (auto), none, or LANGUAGE, one of:\n";
constexpr const char* help_options_after_languages =
    "                       [Default: auto]\n"
    "  --color              syntax in dark colours instead of grays\n"
    "  --nup=N              listing pages on a drawn sheet: 1, or 2 side by side\n"
    "                       (one over the other for a wide listing) [Default: 1]\n"
    "  --nup-file-break     with --nup=2, every file starts a sheet\n"
    "  --footer=full|none   under each drawn page: the file's name and when it\n"
    "                       changed, and \"page N of M\" across the run\n"
    "                       [Default: full]\n"
    "  --outline=files|symbols  a PDF's outline: the files, or the files and the\n"
    "                       definitions in each (functions, classes, sections)\n"
    "                       [Default: symbols]\n"
    "  --changes[=REV]      on drawn pages, a bar in the margin beside the lines\n"
    "                       added or changed since REV in a git work tree and a\n"
    "                       mark where lines were removed; REV1..REV2: between\n"
    "                       two commits, the files as in REV2 [Default REV: HEAD]\n"
    "  --changes-only[=N]   with --changes (HEAD unless given), only the hunks, each\n"
    "                       with N lines of context around it [Default N: 3]\n"
    "  --toc[=start|end]    a contents sheet on drawn pages: each file's name,\n"
    "                       lines, first page, pages and time, before the files\n"
    "                       (after them with end, or for input read only once)\n"
    "  --option=NAME=VALUE  a job option for a printer: or ipp:// printer, as lp -o\n"
    "                       takes it (sides=two-sided-long-edge, copies=2); repeatable\n"
    "  --no-wait            end once such a printer has the whole job, without\n"
    "                       waiting for it to print\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "A \"--\" ends the options: every later argument is a file name. A \"-\" alone\n"
    "reads standard input, once: the title is STDIN and the footer says\n"
    "\"(standard input)\" and \"page N\"; a file named - is ./-.\n";
constexpr const char* help_statuses =
    "Exit status:\n"
    "  0    every file named was printed\n"
    "  1    the printer could not be opened or written, or refused the job, or the\n"
    "       job did not print; the run stopped\n"
    "  2    a file or the file list could not be opened or read (the others were\n"
    "       printed), or an option was wrong (nothing was printed)\n"
    "  255  out of memory\n";

}  // namespace

std::string banner_text() {
  return "VELLUMIX (v " + std::string(version) +
         "): Formatted ASCII Source Code Printout Utility.\n"
         "Copyright (C) 2026 The vellumix authors. Free software, no warranty.\n\n";
}

std::string_view usage_text() { return usage; }

// The languages and then their aliases, as many to a line as fit in 79
// columns under the text.
std::string language_lines() {
  constexpr std::size_t indent = 23, width = 79;
  std::string lines, line(indent, ' ');
  auto add = [&](std::string_view word) {
    if (line.size() > indent && line.size() + 1 + word.size() > width) {
      lines += line + "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word;
  };
  for (std::string_view name : syntax::language_names()) add(name);
  add("or one of the aliases:");
  for (std::string_view alias : syntax::language_aliases()) add(alias);
  return lines + line + "\n";
}

std::string help_text(std::string_view printer_help) {
  return std::string(usage) + help_options + std::string(default_font) + help_options_after_font +
         language_lines() + help_options_after_languages + std::string(printer_help) +
         help_statuses;
}

std::string version_text() { return "vellumix " + std::string(version) + "\n"; }

}  // namespace vellumix
