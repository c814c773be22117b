#include "printers/temporary_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumix {
namespace {

// Random bytes 0, 1, ... 11: the letters A to L.
const std::string twelve = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

TEST(TemporaryName, StandsBesideThePathAsADotName) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"m.pdf", ".m.pdf.ABCDEFGHIJKL"},
      {"out/m.pdf", "out/.m.pdf.ABCDEFGHIJKL"},
      {"/m.pdf", "/.m.pdf.ABCDEFGHIJKL"},
      {"/tmp/a b/listing.PS", "/tmp/a b/.listing.PS.ABCDEFGHIJKL"},
      {"../.hidden", "../..hidden.ABCDEFGHIJKL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(temporary_name_beside(c.path, twelve), c.name) << c.path;
  }
}

// Six bits of each byte pick one of 64 characters that are safe in a file
// name, so every byte value gives one and all 64 are reached.
TEST(TemporaryName, EveryByteIsOneSafeCharacter) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += char(byte);
  std::string name = temporary_name_beside("m.pdf", all);
  std::string random = name.substr(std::string(".m.pdf.").size());
  ASSERT_EQ(random.size(), 256u);
  EXPECT_EQ(random.substr(0, 64),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
  for (int byte = 64; byte < 256; ++byte) EXPECT_EQ(random[byte], random[byte % 64]) << byte;
}

// A last part near the longest file name is cut so that the temporary name
// still fits 255 bytes, and never inside a UTF-8 character.
TEST(TemporaryName, ALongLastPartIsCutToFitBetweenCharacters) {
  std::string e_acute = "\xC3\xA9";
  struct Case {
    std::string last;
    std::string kept;  // what stays of it
  } cases[] = {
      {std::string(241, 'x'), std::string(241, 'x')},
      {std::string(242, 'x'), std::string(241, 'x')},
      {std::string(300, 'x'), std::string(241, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(temporary_name_beside("dir/" + c.last, twelve),
              "dir/." + c.kept + ".ABCDEFGHIJKL")
        << c.last.size();
  }
  std::string wide;
  for (int i = 0; i < 150; ++i) wide += e_acute;
  std::string kept;
  for (int i = 0; i < 120; ++i) kept += e_acute;  // 240 bytes: 241 would split one
  EXPECT_EQ(temporary_name_beside(wide, twelve), "." + kept + ".ABCDEFGHIJKL");
}


// Only a name this program would have made for the path is taken for one
// of its own temporaries (a stale one is removed by that test).
TEST(TemporaryName, ItsOwnNamesAreToldApart) {
  struct Case {
    const char* path;
    const char* name;
    bool ours;
  } cases[] = {
      {"out/m.pdf", ".m.pdf.q3ZK8a0xWb1T", true},
      {"m.pdf", ".m.pdf.-_-_-_-_-_-_", true},
      {"out/m.pdf", ".m.pdf.q3ZK8a0xWb1", false},    // one letter short
      {"out/m.pdf", ".m.pdf.q3ZK8a0xWb1TT", false},  // one too many
      {"out/m.pdf", ".m.pdf.q3ZK8a0x.b1T", false},   // a letter it never writes
      {"out/m.pdf", ".n.pdf.q3ZK8a0xWb1T", false},   // another file's
      {"out/m.pdf", "m.pdf.q3ZK8a0xWb1TT", false},
      {"out/m.pdf", ".m.pdf", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_temporary_name_of(c.path, c.name, 12), c.ours) << c.path << " " << c.name;
  }
  const std::string long_last(300, 'x');
  EXPECT_TRUE(is_temporary_name_of("d/" + long_last, "." + std::string(241, 'x') + ".ABCDEFGHIJKL", 12));
}

}  // namespace
}  // namespace vellumix
