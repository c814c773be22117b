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
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line\n";
    add_text(name, text, regular);
  }
  void add_text(const std::string& name, const std::string& text, bool regular = true) {
    files_.files[name].text = text;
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
      {{"a.c", "a.c"}, 6, "a file named twice prints twice"},
      {{"long.c"}, 2, "a line longer than a piece is one line"},
      {{"ends.c"}, 2, "LF, CR LF, CR CR LF and a lone CR each end one line"},
      {{"ctrl-z.c"}, 1, "Ctrl-Z ends the text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileHost host;
    host.add("a.c", 120);
    host.add("b.c", 50);
    host.add("empty.c", 0);
    host.add("pipe", 10, false);
    std::string text;
    for (int i = 0; i < 51; ++i) text += std::string(i == 7 ? 20000 : 3, 'x') + "\n";
    host.add_text("long.c", text);
    text.clear();
    for (int i = 0; i < 13; ++i) text += "a\nb\r\nc\r\r\nd\r";
    host.add_text("ends.c", text);  // 52 lines
    host.add_text("ctrl-z.c", std::string(40, '\n') + "\x1a" + std::string(40, '\n'));
    const RunPageCount count = count_run_pages(c.names, host);
    EXPECT_EQ(count.pages, c.pages);
    // Each file counted, with what the file system said of it.
    if (count.pages > 0) {
      for (const std::string& name : c.names) {
        ASSERT_EQ(count.facts.count(name), 1u) << name;
        EXPECT_EQ(count.facts.at(name).regular, host.facts.count(name) == 1) << name;
      }
    }
    EXPECT_EQ(host.console_.out_text + host.console_.err_text, "");
    EXPECT_EQ(host.keyboard_.waits, 0);
  }
}

}  // namespace
}  // namespace vellumix
