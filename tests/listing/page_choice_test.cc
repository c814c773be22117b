#include "listing/page_choice.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "listing/print_file.h"
#include "tests/support/fakes.h"
#include "tests/support/reference.h"

namespace vellumix {
namespace {

std::string lines_of(int count, const std::string& stem) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += stem + std::to_string(i) + "\n";
  return text;
}

// A run of four files, six pages: A.C has 3 (the last one short), the empty
// E.C none, B.TXT 2 (tabs at 8), C.C one of a single line.
struct FourFiles {
  std::vector<reference::PrintedFile> files = {
      {"A.C", 4, lines_of(120, "\ta ")},
      {"E.C", 4, ""},
      {"B.TXT", 8, lines_of(70, "b\t")},
      {"C.C", 4, "last\n"},
  };
  std::vector<std::string> names = {"a.c", "e.c", "b.txt", "c.c"};

  // The whole run's pages, one text each, as the reference lays them out.
  std::vector<std::string> pages() const {
    std::vector<std::string> all;
    for (const reference::PrintedFile& file : files) {
      for (std::string& page : reference::pages_of_file(file, {}, {})) all.push_back(page);
    }
    return all;
  }
};

struct Printed {
  std::string bytes;
  int waits = 0;
  std::vector<std::size_t> flushed_at_wait;
  std::uint64_t pages = 0;
};

Printed print_run(const FourFiles& run, const char* list, bool pause = false) {
  testing::FakeFiles files;
  for (std::size_t i = 0; i < run.files.size(); ++i) files.files[run.names[i]] = {run.files[i].bytes};
  testing::StringSink printer;
  RawListing raw(printer);
  testing::RecordingConsole console;
  testing::FakeKeyboard keyboard{printer, console};
  testing::FakeWidths widths;
  std::string why;
  const PageRanges chosen = *parse_page_ranges(list, why);
  PageChoice pages(raw, chosen);
  ListingIo io{pages, console, keyboard, files, widths};
  Settings settings;
  settings.pause_per_page = pause;
  const Stamps stamps{"12/22/26", "09:05:07"};
  for (const std::string& name : run.names) {
    std::string shown = name;
    for (char& c : shown) c = char(std::toupper(static_cast<unsigned char>(c)));
    print_file(name, shown, settings, stamps, io);
  }
  return {printer.bytes, keyboard.waits, keyboard.flushed_bytes_at_wait, pages.pages()};
}

// Each chosen page comes out exactly as it is in the whole listing, its
// header, numbers and form feed included, and nothing of the others.
TEST(PageChoice, PassesOnExactlyTheChosenPagesOfTheRun) {
  const FourFiles run;
  const std::vector<std::string> all = run.pages();
  ASSERT_EQ(all.size(), 6u);
  struct Case {
    const char* list;
    std::vector<int> pages;  // of the run, from 1
  } cases[] = {
      {"1-", {1, 2, 3, 4, 5, 6}},
      {"2", {2}},
      {"3-4", {3, 4}},        // A.C's short last page, B.TXT's first (its "Page: 001")
      {"2,4", {2, 4}},
      {"-2", {1, 2}},
      {"5-", {5, 6}},
      {"6", {6}},             // the last file's only page
      {"4,1-2,2", {1, 2, 4}}, // the run's order, each page once
      {"7-", {}},
      {"1,5-9", {1, 5, 6}},
  };
  for (const Case& c : cases) {
    std::string expected;
    for (int page : c.pages) expected += all[std::size_t(page - 1)];
    const Printed printed = print_run(run, c.list);
    EXPECT_EQ(printed.bytes, expected) << c.list;
    EXPECT_EQ(printed.pages, 6u) << c.list;
  }
}

// With -p only the printed pages wait for a key, each after all before it
// went out to the printer.
TEST(PageChoice, PausesOnlyBeforeTheChosenPages) {
  const FourFiles run;
  const std::vector<std::string> all = run.pages();
  const Printed printed = print_run(run, "2,4-5", true);
  EXPECT_EQ(printed.bytes, all[1] + all[3] + all[4]);
  EXPECT_EQ(printed.waits, 3);
  EXPECT_EQ(printed.flushed_at_wait,
            (std::vector<std::size_t>{0, all[1].size(), all[1].size() + all[3].size()}));
}

}  // namespace
}  // namespace vellumix
