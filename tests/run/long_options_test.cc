#include "run/long_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ports/errors.h"
#include "syntax/languages.h"

namespace vellumix {
namespace {

ArgumentList typed(std::initializer_list<const char*> texts) {
  ArgumentList args{{"vellumix", false}};
  for (const char* text : texts) args.push_back({text, false});
  return args;
}

TEST(LongOptions, EachOptionSetsItsValue) {
  struct Case {
    std::initializer_list<const char*> args;
    std::function<bool(const RunOptions&)> holds;
    const char* what;
  } cases[] = {
      {{}, [](const RunOptions& o) {
         return !o.format && !o.encoding && !o.paper && !o.font && !o.printer &&
                !o.files0_from && o.tab_width == 0 && !o.quiet && o.job_options.empty() && o.wait;
       }, "nothing given"},
      {{"--printer=|lp -d x"}, [](const RunOptions& o) { return o.printer == "|lp -d x"; },
       "printer"},
      {{"--printer=-"}, [](const RunOptions& o) { return o.printer == "-"; }, "standard output"},
      {{"--files0-from=-"}, [](const RunOptions& o) { return o.files0_from == "-"; }, "list"},
      {{"--tabs=1"}, [](const RunOptions& o) { return o.tab_width == 1; }, "tabs low"},
      {{"--tabs=0032"}, [](const RunOptions& o) { return o.tab_width == 32; }, "tabs digits"},
      {{"--quiet"}, [](const RunOptions& o) { return o.quiet; }, "quiet"},
      {{"--format=PDF"}, [](const RunOptions& o) { return o.format == Format::pdf; },
       "format, case-blind"},
      {{"--format=raw"}, [](const RunOptions& o) { return o.format == Format::raw; }, "raw"},
      {{"--encoding=Latin1"}, [](const RunOptions& o) { return o.encoding == Encoding::latin1; },
       "encoding spelling"},
      {{"--paper=Letter"}, [](const RunOptions& o) { return o.paper == "Letter"; },
       "paper kept as given"},
      {{"--font=Liberation Mono"}, [](const RunOptions& o) { return o.font == "Liberation Mono"; },
       "font"},
      {{"--no-wait"}, [](const RunOptions& o) { return !o.wait; }, "no wait"},
      {{"--tabs=4", "--tabs=6"}, [](const RunOptions& o) { return o.tab_width == 6; },
       "the last counts"},
      {{"--option=copies=1", "--option=sides=one-sided", "--option=copies=2"},
       [](const RunOptions& o) {
         return o.job_options ==
                std::vector<std::pair<std::string, std::string>>{{"copies", "2"},
                                                                 {"sides", "one-sided"}};
       }, "a job option given again keeps its place, takes the new value"},
      {{"--option=media=iso_a4_210x297mm=x"},
       [](const RunOptions& o) {
         return o.job_options.size() == 1 && o.job_options[0].second == "iso_a4_210x297mm=x";
       }, "the value runs to the end"},
      {{"--", "--tabs=0", "--bogus"}, [](const RunOptions& o) { return o.tab_width == 0; },
       "after -- nothing is an option"},
      {{"-", "--", "-n"}, [](const RunOptions& o) { return !o.printer; }, "short forms alone"},
      {{"--help", "--version"}, [](const RunOptions& o) { return !o.quiet; },
       "help and version are left alone"},
      {{"--pages=2,4-"}, [](const RunOptions& o) {
         return o.pages && o.pages->ranges.size() == 2 && o.pages_text == "2,4-";
       }, "pages, kept as given for the note"},
      {{"--title=Release 2.1 \xc3\xa9 \"draft\""},
       [](const RunOptions& o) { return o.title == "Release 2.1 \xc3\xa9 \"draft\""; },
       "title byte for byte, quotes and UTF-8 included"},
      {{}, [](const RunOptions& o) {
         return o.look.highlight.mode == Highlight::Mode::automatic && o.look.footer &&
                o.look.pages_per_sheet == 1 && !o.look.colour && !o.look.file_break;
       }, "drawn pages: syntax by the file, a footer, one page a sheet"},
      {{"--highlight=python", "--color", "--nup=2", "--nup-file-break", "--footer=none"},
       [](const RunOptions& o) {
         return o.look.highlight.mode == Highlight::Mode::language &&
                o.look.highlight.language == syntax::language_named("python") &&
                o.look.colour && o.look.pages_per_sheet == 2 && o.look.file_break &&
                !o.look.footer;
       }, "every drawn-page option"},
      {{"--highlight=Python"}, [](const RunOptions& o) {
         return o.look.highlight.language == syntax::language_named("python");
       }, "a language in any case"},
      {{"--highlight=c", "--highlight=NONE", "--nup=2", "--nup=1"}, [](const RunOptions& o) {
         return o.look.highlight.mode == Highlight::Mode::none && !o.look.highlight.language &&
                o.look.pages_per_sheet == 1;
       }, "the last of each counts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.holds(parse_long_options(typed(c.args))));
  }
}

TEST(LongOptions, WrongOptionsAreRefusedWithOneLine) {
  const std::string help = " (see vellumix --help)";
  struct Case {
    std::initializer_list<const char*> args;
    std::string line;
  } cases[] = {
      {{"--prnter=x"}, "vellumix: unknown option \"--prnter=x\""},
      {{"--Quiet"}, "vellumix: unknown option \"--Quiet\""},
      {{"--quiet=yes"}, "vellumix: option \"--quiet\" takes no value, in \"--quiet=yes\""},
      {{"--help=me"}, "vellumix: option \"--help\" takes no value, in \"--help=me\""},
      {{"--tabs"}, "vellumix: option \"--tabs\" needs a value: \"--tabs=...\""},
      {{"--tabs=0"}, "vellumix: bad value in \"--tabs=0\": a tab spacing from 1 to 32"},
      {{"--tabs=33"}, "vellumix: bad value in \"--tabs=33\": a tab spacing from 1 to 32"},
      {{"--tabs=+4"}, "vellumix: bad value in \"--tabs=+4\": a tab spacing from 1 to 32"},
      {{"--tabs=99999999999999999999"},
       "vellumix: bad value in \"--tabs=99999999999999999999\": a tab spacing from 1 to 32"},
      {{"--format=txt"}, "vellumix: bad value in \"--format=txt\": one of raw, pdf, ps"},
      {{"--encoding=ebcdic"},
       "vellumix: bad value in \"--encoding=ebcdic\": one of utf-8, cp437, latin-1, cp1252"},
      {{"--printer="},
       "vellumix: bad value in \"--printer=\": a printer name, a file, \"|command\" or \"-\""},
      {{"--font="},
       "vellumix: bad value in \"--font=\": the name of a monospaced font family, e.g. "
       "\"DejaVu Sans Mono\""},
      {{"--option=copies"},
       "vellumix: bad value in \"--option=copies\": NAME=VALUE, a job option as lp -o takes it, "
       "e.g. sides=two-sided-long-edge"},
      {{"--option==2"},
       "vellumix: bad value in \"--option==2\": NAME=VALUE, a job option as lp -o takes it, "
       "e.g. sides=two-sided-long-edge"},
      {{"--pages=5-3"},
       "vellumix: bad value in \"--pages=5-3\": \"5-3\" ends before it begins (a list such as "
       "3, 3-5, 7-, -2 or 1,4-6,10-)"},
      {{"--pages="},
       "vellumix: bad value in \"--pages=\": an empty item (a list such as 3, 3-5, 7-, -2 or "
       "1,4-6,10-)"},
      {{"--title=a\tb"},
       "vellumix: bad value in \"--title=a\tb\": a title of 1 to 200 bytes with no control "
       "characters (tab, line end, escape, ...)"},
      {{"--nup=3"}, "vellumix: bad value in \"--nup=3\": 1 or 2, the listing pages on one sheet"},
      {{"--footer=yes"},
       "vellumix: bad value in \"--footer=yes\": full (name, time and page number under every "
       "drawn page) or none"},
      {{"--color=red"}, "vellumix: option \"--color\" takes no value, in \"--color=red\""},
      // The first wrong one is the one named.
      {{"--tabs=4", "--bogus", "--tabs=0"}, "vellumix: unknown option \"--bogus\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      parse_long_options(typed(c.args));
      ADD_FAILURE() << "not refused";
    } catch (const RunRefusal& refusal) {
      EXPECT_EQ(refusal.status, status_missed);
      EXPECT_EQ(refusal.line, c.line + help);
    }
  }
}

// An unknown language is named with every one there is.
TEST(LongOptions, AnUnknownLanguageIsRefusedWithTheLanguagesThereAre) {
  try {
    parse_long_options(typed({"--highlight=cobol"}));
    ADD_FAILURE() << "not refused";
  } catch (const RunRefusal& refusal) {
    EXPECT_EQ(refusal.status, status_missed);
    EXPECT_EQ(refusal.line.rfind("vellumix: bad value in \"--highlight=cobol\": auto, none or one "
                                 "of c cpp ", 0), 0u) << refusal.line;
    for (std::string_view name : syntax::language_names()) {
      EXPECT_NE(refusal.line.find(" " + std::string(name)), std::string::npos) << name;
    }
  }
}

// A control byte in the title would reach the printer as a command.
TEST(LongOptions, TitleRefusesControlBytesAnEmptyTextAndOneTooLong) {
  const std::string refused[] = {"", "a\x1b" "E", "line\r\n", "bell\x07", "del\x7f",
                                 std::string(201, 'x')};
  for (const std::string& title : refused) {
    const std::string option = "--title=" + title;
    EXPECT_THROW(parse_long_options(typed({option.c_str()})), RunRefusal) << option;
  }
  const std::string longest = "--title=" + std::string(200, 'x');
  EXPECT_EQ(parse_long_options(typed({longest.c_str()})).title, std::string(200, 'x'));
}

TEST(LongOptions, NamesFromTheExpansionAreNeverOptions) {
  ArgumentList args = typed({"--tabs=4"});
  args.push_back({"--bogus", true});
  args.push_back({"--tabs=9", true});
  EXPECT_EQ(parse_long_options(args).tab_width, 4);
  EXPECT_TRUE(is_long_option(Argument{"--x", false}));
  EXPECT_FALSE(is_long_option(Argument{"--x", true}));
  EXPECT_FALSE(is_long_option(Argument{"--", false}));
  EXPECT_FALSE(is_long_option(Argument{"-x", false}));
}

}  // namespace
}  // namespace vellumix
