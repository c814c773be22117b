#include "run/name_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fakes.h"

namespace vellumix {
namespace {

using Names = std::vector<std::string>;
using std::string_literals::operator""s;

struct Listed {
  Names names;
  bool read_failed = false;
};

Listed names_of(const std::string& text, std::size_t chunk, std::size_t buffer,
                long fail_after = -1) {
  testing::StringSource source(text, chunk, fail_after);
  NameList list(source, buffer);
  Listed listed;
  std::string name;
  while (list.next(name)) listed.names.push_back(name);
  // Once at the end it stays there.
  EXPECT_FALSE(list.next(name));
  listed.read_failed = list.read_failed();
  return listed;
}

TEST(NameList, SplitsAtEveryNul) {
  const std::string long_name(100, 'n');
  struct Case {
    std::string text;
    Names names;
  } cases[] = {
      {"", {}},
      {"a.c\0b c\0"s, {"a.c", "b c"}},
      {"a\0\0b"s, {"a", "", "b"}},  // an empty name, and a last one without its NUL
      {"\0"s, {""}},
      {"\0\0"s, {"", ""}},
      {"only", {"only"}},
      {"sp ace\0new\nline\0tab\t\0"s, {"sp ace", "new\nline", "tab\t"}},
      {long_name + "\0"s + long_name, {long_name, long_name}},
  };
  // Reads of one byte put every NUL at the edge of a read, and buffers
  // smaller than a name make it span several fills.
  for (std::size_t chunk : {std::size_t(1), std::size_t(3), std::size_t(1) << 16}) {
    for (std::size_t buffer : {std::size_t(1), std::size_t(4), std::size_t(1) << 16}) {
      for (const Case& c : cases) {
        const Listed listed = names_of(c.text, chunk, buffer);
        EXPECT_EQ(listed.names, c.names) << ::testing::PrintToString(c.text) << " chunk "
                                         << chunk << " buffer " << buffer;
        EXPECT_FALSE(listed.read_failed);
      }
    }
  }
}

// A read error ends the list; a name it cut short is no name.
TEST(NameList, ReadErrorEndsTheListAfterTheWholeNames) {
  struct Case {
    const char* what;
    std::string text;
    long fail_after;
    Names names;
  } cases[] = {
      {"at the first read", "a\0b\0"s, 0, {}},
      {"inside a name", "a.c\0b.c\0"s, 6, {"a.c"}},
      {"right after a NUL", "a.c\0b.c\0"s, 4, {"a.c"}},
      {"after the last NUL", "a.c\0b.c\0"s, 8, {"a.c", "b.c"}},
      {"inside a last name without its NUL", "a.c\0b.c"s, 6, {"a.c"}},
  };
  for (std::size_t chunk : {std::size_t(1), std::size_t(1) << 16}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
      const Listed listed = names_of(c.text, chunk, 1 << 16, c.fail_after);
      EXPECT_EQ(listed.names, c.names);
      EXPECT_TRUE(listed.read_failed);
    }
  }
}

}  // namespace
}  // namespace vellumix
