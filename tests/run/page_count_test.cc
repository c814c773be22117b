#include "run/page_count.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/fakes.h"

namespace vellumix {
namespace {

// Files and what the file system says of them; a name not in `facts` is
// not there.
class FileHost : public testing::FakeHost {
 public:
  std::map<std::string, FileFacts> facts;

  FileFacts file_facts(const std::string& path) override {
    auto it = facts.find(path);
    return it == facts.end() ? FileFacts{} : it->second;
  }

  void add(const std::string& name, int lines, bool regular = true) {
    for (int i = 0; i < lines; ++i) files_.files[name].text += "line\n";
    facts[name] = FileFacts{regular, LocalTime{2026, 12, 1, 14, 3, 0}};
  }
};

TEST(CountRunPages, CountsTheListingsPagesOrNoneWhenAFileCannotBeReadTwice) {
  struct Case {
    std::vector<std::string> names;
    std::uint64_t pages;
    const char* what;
  } cases[] = {
      {{"a.c"}, 3, "120 lines: 50 a page"},
      {{"a.c", "b.c", "empty.c"}, 4, "across files; an empty file has none"},
      {{"a.c", "missing.c", "b.c"}, 4, "a name that is not there prints nothing"},
      {{"a.c", "pipe"}, 0, "a pipe cannot be read again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileHost host;
    host.add("a.c", 120);
    host.add("b.c", 50);
    host.add("empty.c", 0);
    host.add("pipe", 10, false);
    Settings settings;
    settings.pause_per_page = true;  // never asked: no page is laid out
    EXPECT_EQ(count_run_pages(c.names, settings, host), c.pages);
    EXPECT_EQ(host.console_.out_text + host.console_.err_text, "");
    EXPECT_EQ(host.keyboard_.waits, 0);
  }
}

}  // namespace
}  // namespace vellumix
