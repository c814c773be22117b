#include "run/command.h"
#include "run/long_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ports/errors.h"
#include "syntax/languages.h"
#include "tests/support/argument_lists.h"

namespace vellumix {
namespace {

using testing::typed;

Command parse_long_options(const ArgumentList& args) { return read_command(args, "-"); }

TEST(LongOptions, EachOptionSetsItsValue) {
  struct Case {
    std::initializer_list<const char*> args;
    std::function<bool(const Command&)> holds;
    const char* what;
  } cases[] = {
      {{}, [](const Command& o) {
         return !o.options.format && !o.options.encoding_chosen && !o.options.paper && !o.options.font && !o.options.printer &&
                !o.options.files0_from && o.settings.tab_width == 0 && !o.options.quiet && o.options.job_options.empty() && o.options.wait;
       }, "nothing given"},
      {{"--printer=|lp -d x"}, [](const Command& o) { return o.options.printer == "|lp -d x"; },
       "printer"},
      {{"--printer=-"}, [](const Command& o) { return o.options.printer == "-"; }, "standard output"},
      {{"--files0-from=-"}, [](const Command& o) { return o.options.files0_from == "-"; }, "list"},
      {{"--tabs=1"}, [](const Command& o) { return o.settings.tab_width == 1; }, "tabs low"},
      {{"--tabs=0032"}, [](const Command& o) { return o.settings.tab_width == 32; }, "tabs digits"},
      {{"--quiet"}, [](const Command& o) { return o.options.quiet; }, "quiet"},
      {{"--format=PDF"}, [](const Command& o) { return o.options.format == Format::pdf; },
       "format, case-blind"},
      {{"--format=raw"}, [](const Command& o) { return o.options.format == Format::raw; }, "raw"},
      {{"--encoding=Latin1"}, [](const Command& o) { return o.settings.encoding == Encoding::latin1 && o.options.encoding_chosen; },
       "encoding spelling"},
      {{"--paper=Letter"}, [](const Command& o) { return o.options.paper == "Letter"; },
       "paper kept as given"},
      {{"--font=Liberation Mono"}, [](const Command& o) { return o.options.font == "Liberation Mono"; },
       "font"},
      {{"--no-wait"}, [](const Command& o) { return !o.options.wait; }, "no wait"},
      {{"--tabs=4", "--tabs=6"}, [](const Command& o) { return o.settings.tab_width == 6; },
       "the last counts"},
      {{"--option=copies=1", "--option=sides=one-sided", "--option=copies=2"},
       [](const Command& o) {
         return o.options.job_options ==
                std::vector<std::pair<std::string, std::string>>{{"copies", "2"},
                                                                 {"sides", "one-sided"}};
       }, "a job option given again keeps its place, takes the new value"},
      {{"--option=media=iso_a4_210x297mm=x"},
       [](const Command& o) {
         return o.options.job_options.size() == 1 && o.options.job_options[0].second == "iso_a4_210x297mm=x";
       }, "the value runs to the end"},
      {{"--", "--tabs=0", "--bogus"}, [](const Command& o) { return o.settings.tab_width == 0; },
       "after -- nothing is an option"},
      {{"-", "--", "-n"}, [](const Command& o) { return !o.options.printer; }, "short forms alone"},
      {{"--help", "--version"}, [](const Command& o) { return o.request == Request::help; },
       "the first of help and version asks"},
      {{"--pages=2,4-"}, [](const Command& o) {
         return o.options.pages && o.options.pages->ranges.size() == 2 && o.options.pages_text == "2,4-";
       }, "pages, kept as given for the note"},
      {{"--title=Release 2.1 \xc3\xa9 \"draft\""},
       [](const Command& o) { return o.settings.title == "Release 2.1 \xc3\xa9 \"draft\""; },
       "title byte for byte, quotes and UTF-8 included"},
      {{}, [](const Command& o) {
         return o.options.look.highlight.mode == Highlight::Mode::automatic && o.options.look.footer &&
                o.options.look.pages_per_sheet == 1 && !o.options.look.colour && !o.options.look.file_break;
       }, "drawn pages: syntax by the file, a footer, one page a sheet"},
      {{"--highlight=python", "--color", "--nup=2", "--nup-file-break", "--footer=none"},
       [](const Command& o) {
         return o.options.look.highlight.mode == Highlight::Mode::language &&
                o.options.look.highlight.language == syntax::language_named("python") &&
                o.options.look.colour && o.options.look.pages_per_sheet == 2 && o.options.look.file_break &&
                !o.options.look.footer;
       }, "every drawn-page option"},
      {{"--highlight=Python"}, [](const Command& o) {
         return o.options.look.highlight.language == syntax::language_named("python");
       }, "a language in any case"},
      {{"--highlight=c", "--highlight=NONE", "--nup=2", "--nup=1"}, [](const Command& o) {
         return o.options.look.highlight.mode == Highlight::Mode::none && !o.options.look.highlight.language &&
                o.options.look.pages_per_sheet == 1;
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
      {{"--format=txt"}, "vellumix: bad value in \"--format=txt\": one of raw, pdf, ps, pwg, urf"},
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
      EXPECT_EQ(refusal.status(), status_wrong_option);
      EXPECT_EQ(shown_line(refusal), c.line + help);
    }
  }
}

// An unknown language is named with every one there is.
TEST(LongOptions, AnUnknownLanguageIsRefusedWithTheLanguagesThereAre) {
  try {
    parse_long_options(typed({"--highlight=cobol"}));
    ADD_FAILURE() << "not refused";
  } catch (const RunRefusal& refusal) {
    EXPECT_EQ(refusal.status(), status_wrong_option);
    EXPECT_EQ(shown_line(refusal).rfind("vellumix: bad value in \"--highlight=cobol\": auto, none or one "
                                 "of c cpp ", 0), 0u) << shown_line(refusal);
    for (std::string_view name : syntax::language_names()) {
      EXPECT_NE(shown_line(refusal).find(" " + std::string(name)), std::string::npos) << name;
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
  EXPECT_EQ(parse_long_options(typed({longest.c_str()})).settings.title, std::string(200, 'x'));
}

TEST(LongOptions, NamesFromTheExpansionAreNeverOptions) {
  ArgumentList args = typed({"--tabs=4"});
  args.push_back({"--bogus", true});
  args.push_back({"--tabs=9", true});
  EXPECT_EQ(parse_long_options(args).settings.tab_width, 4);
  EXPECT_TRUE(is_long_option(Argument{"--x", false}));
  EXPECT_FALSE(is_long_option(Argument{"--x", true}));
  EXPECT_FALSE(is_long_option(Argument{"--", false}));
  EXPECT_FALSE(is_long_option(Argument{"-x", false}));
}

}  // namespace
}  // namespace vellumix
