#include "render/writer/spill_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vellumix {
namespace {

std::uint32_t value_of(std::size_t i) { return std::uint32_t(i * 2654435761u + 7); }

// Small pieces, so most of the table goes to the file: records written as
// they are pushed, some late (in a piece already in the file, in the first
// piece, in the newest), and every one read back as it was last written,
// in order and then out of order.
TEST(SpillTableTest, KeepsEveryRecordWhereverItWaits) {
  SpillTable table(6, 4);
  const std::size_t n = 103;
  for (std::size_t i = 0; i < n; ++i) {
    table.push_back();
    const std::uint32_t v = value_of(i);
    table.write(i, 1, &v, 4);
  }
  // Late writes: a spilled piece, the kept first piece, the newest piece.
  const std::size_t late[] = {9, 50, 2, 101};
  for (std::size_t i : late) {
    const std::uint8_t mark = 0xA5;
    table.write(i, 5, &mark, 1);
  }
  EXPECT_EQ(table.size(), n);
  auto check = [&](std::size_t i) {
    std::uint8_t record[6];
    table.read(i, record);
    std::uint32_t v;
    std::memcpy(&v, record + 1, 4);
    EXPECT_EQ(v, value_of(i)) << "record " << i;
    EXPECT_EQ(record[0], 0) << "record " << i;
    const bool marked = i == 9 || i == 50 || i == 2 || i == 101;
    EXPECT_EQ(record[5], marked ? 0xA5 : 0) << "record " << i;
  };
  for (std::size_t i = 0; i < n; ++i) check(i);
  // A write into the piece last read back is seen by the next read.
  const std::uint8_t mark = 0x5A;
  table.write(97, 0, &mark, 1);
  std::uint8_t record[6];
  table.read(97, record);
  EXPECT_EQ(record[0], 0x5A);
  for (std::size_t i = n; i-- > 0;) {
    if (i != 97) check(i);
  }
}

TEST(SpillTextTest, ReadsBackWhatWasAppendedAcrossTheFileAndMemory) {
  SpillText text;
  std::string all;
  for (int i = 0; all.size() < 3 * SpillText::piece + 1000; ++i) {
    const std::string piece = "title " + std::to_string(i) + std::string(std::size_t(i % 97), 'x');
    text.append(piece);
    all += piece;
  }
  // Reads of every size, one across the file's end into memory, one
  // longer than a piece.
  std::size_t at = 0;
  for (std::size_t size : {0ul, 5ul, 70000ul, 100ul, 1ul}) {
    EXPECT_EQ(std::string(text.read(size)), all.substr(at, size));
    at += size;
  }
  while (at < all.size()) {
    const std::size_t size = std::min<std::size_t>(4093, all.size() - at);
    ASSERT_EQ(std::string(text.read(size)), all.substr(at, size)) << "at " << at;
    at += size;
  }
  EXPECT_THROW(text.read(1), std::logic_error);
}

}  // namespace
}  // namespace vellumix
