// --pages and --title as users meet them: the built program's printer
// bytes against a whole run of the same files cut at its pages.

#include <regex>
#include <string>
#include <vector>

#include "sandbox.h"

namespace e2e {
namespace {

using PagesTest = Sandbox;

// A refused option is checked against the whole of standard error, and this tail closes each such
// message.
const char kHelp[] = " (see vellumix --help)\n";

// The run's pages: every page ends with its form feed.
std::vector<std::string> split_pages(const std::string& listing) {
  std::vector<std::string> pages;
  std::size_t start = 0;
  // The form feed stays with the page it closes, so the pieces put together again give the listing
  // byte for byte.
  for (std::size_t ff = listing.find('\f'); ff != std::string::npos;
       ff = listing.find('\f', start)) {
    pages.push_back(listing.substr(start, ff + 1 - start));
    start = ff + 1;
  }
  // Both are 0 for an empty listing, which gives no pages and passes; callers check the number of
  // pages themselves.
  EXPECT_EQ(start, listing.size()) << "bytes after the last form feed";
  return pages;
}

// Two runs a second apart may stamp different times; nothing else differs.
std::string unstamped(const std::string& listing) {
  static const std::regex stamp("Printed on [0-9/]{8} at [0-9:]{8}\r\n");
  // The replacement is as long as the stamp it replaces, so page sizes and offsets stay the same.
  return std::regex_replace(listing, stamp, "Printed on MM/DD/YY at HH:MM:SS\r\n");
}

// a.c: pages 1-3 (the last short), b.txt: 4-5, in the header Page: 001, 002.
class RunOfFivePages : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    // At 50 lines a page, 120 lines fill pages of 50, 50 and 20; b.txt below has 1 + 60 = 61
    // lines, so pages of 50 and 11. The empty file between them takes no page number.
    write_file("a.c", lines_text(120));
    write_file("empty.c", "");
    write_file("b.txt", "\tb\n" + lines_text(60));
  }
  const std::vector<std::string> files = {"a.c", "empty.c", "b.txt"};

  std::vector<std::string> args(std::vector<std::string> options) const {
    // The options go in front of the files, and the files keep their order, which the run's page
    // numbers depend on.
    options.insert(options.end(), files.begin(), files.end());
    return options;
  }
};

TEST_F(RunOfFivePages, ChosenPagesAreThoseOfTheWholeListingByteForByte) {
  Outcome whole = run(args({}));
  ASSERT_EQ(whole.exit_status, 0) << whole.err;
  // Kept here because the later runs write to the same printer file.
  const std::string listing = printer();
  // The whole listing is checked first, since its pages are then the measure for every case below.
  EXPECT_TRUE(SameBytes(listing, expected({{"A.C", 4, lines_text(120)},
                                           {"B.TXT", 8, "\tb\n" + lines_text(60)}},
                                          {}, listing, whole)));
  const std::vector<std::string> pages = split_pages(unstamped(listing));
  // The cases index up to page 5, so a wrong count must end the test here.
  ASSERT_EQ(pages.size(), 5u);
  struct Case {
    const char* list;
    // In ascending order, as the pages come out: \"5,1\" prints page 1 before page 5. The front()
    // and back() tests below rely on it.
    std::vector<int> pages;
  } cases[] = {
      {"2,4", {2, 4}}, {"3-4", {3, 4}}, {"-2", {1, 2}}, {"4-", {4, 5}},
      {"5", {5}},      {"1,3,5", {1, 3, 5}}, {"5,1", {1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Outcome outcome = run(args({std::string("--pages=") + c.list}));
    EXPECT_EQ(outcome.exit_status, 0);
    // A file is announced when a page of it is printed; one of no pages
    // always.
    const bool a = c.pages.front() <= 3, b = c.pages.back() >= 4;
    // For \"5\" the first page is past 3, so A.C is not announced; for \"-2\" the last is below 4,
    // so B.TXT is not. EMPTY.C is announced in both.
    EXPECT_EQ(outcome.out, (a ? announcement("A.C") : "") + announcement("EMPTY.C") +
                               (b ? announcement("B.TXT") : ""));
    EXPECT_TRUE(BannerThen(outcome.err, ""));
    std::string chosen;
    for (int page : c.pages) chosen += pages[std::size_t(page - 1)];
    EXPECT_TRUE(SameBytes(unstamped(printer()), chosen));
  }
}

// What is past the end is said in one line; what exists is printed and the
// status stays what the files make it.
TEST_F(RunOfFivePages, PagesPastTheEndAreNotedAndTheRestPrinted) {
  ASSERT_EQ(run(args({})).exit_status, 0);
  const std::vector<std::string> pages = split_pages(unstamped(printer()));
  ASSERT_EQ(pages.size(), 5u);

  // The range 5-9 is only partly past the end: page 5 still prints, and the status stays 0.
  Outcome outcome = run(args({"--pages=4,5-9"}));
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_TRUE(BannerThen(outcome.err, "vellumix: --pages=4,5-9: the run has 5 pages\n"));
  EXPECT_TRUE(SameBytes(unstamped(printer()), pages[3] + pages[4]));

  outcome = run(args({"--pages=5-"}));
  EXPECT_TRUE(BannerThen(outcome.err, "")) << "an open end is never past it";

  write_file("printer.out", "the last listing");
  // missing.c travels with the options and so comes before the three files. It causes the status
  // 2, and it adds no page to the count in the note.
  outcome = run(args({"--pages=40-", "missing.c"}));
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_NE(outcome.err.find(cannot_open("MISSING.C", "missing.c", kNoSuchFile)),
            std::string::npos);
  const std::string note = "vellumix: --pages=40-: the run has 5 pages\n";
  // The note must be the last thing on standard error, with other text before it. The size test
  // comes first because the subtraction would wrap around on a shorter text.
  EXPECT_TRUE(outcome.err.size() > note.size() &&
              outcome.err.compare(outcome.err.size() - note.size(), note.size(), note) == 0)
      << outcome.err;
  EXPECT_EQ(printer(), "the last listing") << "a run that prints nothing leaves the printer";
}

TEST_F(RunOfFivePages, BadListsAreRefusedBeforeAnythingIsPrinted) {
  struct Case {
    const char* list;
    const char* why;
  } cases[] = {
      {"0", "pages count from 1, in \"0\""},
      {"5-3", "\"5-3\" ends before it begins"},
      {"x", "\"x\" is not a page or a range of pages"},
      {"", "an empty item"},
      {"1,,2", "an empty item"},
  };
  // Written once for all cases: a refused run that touched the printer would also fail the cases
  // after it.
  write_file("printer.out", "the last listing");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const std::string option = std::string("--pages=") + c.list;
    Outcome outcome = run(args({option}));
    EXPECT_EQ(outcome.exit_status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "vellumix: bad value in \"" + option + "\": " + c.why +
                               " (a list such as 3, 3-5, 7-, -2 or 1,4-6,10-)" + kHelp);
    EXPECT_EQ(printer(), "the last listing");
  }
  // Without the equals sign the value is missing, not empty, and the message differs from the one
  // for \"--pages=\" above.
  Outcome outcome = run(args({"--pages"}));
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.err, std::string("vellumix: option \"--pages\" needs a value: \"--pages=...\"") +
                             kHelp);
}

// The title stands in every header of every file as given; the messages
// keep the files' own names.
TEST_F(RunOfFivePages, TitleIsEveryHeadersAsGiven) {
  // Quotes, a slash, lower case and a two-byte UTF-8 letter: none may be changed on the way to the
  // header.
  const std::string title = "Nightly \"7\" \xc3\xa9tape 2/3";
  Outcome outcome = run(args({"--title=" + title, "--pages=3-4"}));
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  // Pages 3 and 4 are the last of a.c and the first of b.txt, so both files are announced, under
  // their own names.
  EXPECT_EQ(outcome.out, announcement("A.C") + announcement("EMPTY.C") + announcement("B.TXT"));
  const std::string printed = printer();
  std::vector<std::string> a = pages_of_file({title, 4, lines_text(120)}, {}, {});
  std::vector<std::string> b = pages_of_file({title, 8, "\tb\n" + lines_text(60)}, {}, {});
  EXPECT_TRUE(SameBytes(unstamped(printed), unstamped(a[2] + b[0])));
  EXPECT_NE(printed.find("Printout of \"" + title + "\"\r\n"), std::string::npos);
}

TEST_F(RunOfFivePages, TitleWithAControlCharacterIsRefused) {
  // The message shows the escape as "\e": it never reaches the terminal.
  const std::pair<std::string, std::string> titles[] = {
      {"bold \x1b" "E", "bold \\eE"}, {"two\nlines", "two\nlines"}, {"", ""}};
  for (const auto& [title, shown] : titles) {
    Outcome outcome = run(args({"--title=" + title}));
    EXPECT_EQ(outcome.exit_status, 2);
    EXPECT_EQ(outcome.err, "vellumix: bad value in \"--title=" + shown +
                               "\": a title of 1 to 200 bytes with no control characters (tab, "
                               "line end, escape, ...)" + kHelp);
    EXPECT_FALSE(exists("printer.out"));
  }
}

}  // namespace
}  // namespace e2e
