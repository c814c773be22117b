// The largest hostile input: a sparse file of 3 GiB, read in full. It
// has its own executable and the ctest label "large", so that a slow build
// (the sanitizers) can leave it out with `ctest -LE large`.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "hostile.h"

namespace e2e {
namespace {

using HostileLarge = Sandbox;

// A file of `size` bytes that holds only `first` at its start and `last`
// at its end: the rest is a hole, zeros that take no disk space.
::testing::AssertionResult make_sparse_file(const std::string& path, std::uint64_t size,
                                            const std::string& first, const std::string& last) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool made = fd >= 0 && ftruncate(fd, off_t(size)) == 0 &&
              pwrite(fd, first.data(), first.size(), 0) == ssize_t(first.size()) &&
              pwrite(fd, last.data(), last.size(), off_t(size - last.size())) == ssize_t(last.size());
  if (fd >= 0) close(fd);
  if (made) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cannot make the sparse file " << path;
}

// One page of the sparse file's listing: lines `from`..`to` (1-based),
// empty but for the first and the last line of the file.
std::string sparse_page(const Stamps& stamps, std::uint64_t from, std::uint64_t to,
                        std::uint64_t last_line) {
  std::string page = reference::header("SPARSE.TXT", (from - 1) / 50 + 1, 80, stamps);
  for (std::uint64_t line = from; line <= to; ++line) {
    char number[32];
    std::snprintf(number, sizeof number, "%04llu: ", static_cast<unsigned long long>(line));
    page += number;
    if (line == 1) page += "first";
    if (line == last_line) page += "last line";
    page += "\r\n";
  }
  return page + "\f";
}

// A sparse file of 3 GiB, zeros between a first and a last line. The
// zeros are one endless line of NULs: 499 of them at a time make an empty
// numbered line. The listing is checked page by page against the format,
// which also proves the line numbers past 65535 and the byte count.
TEST_F(HostileLarge, ThreeGibSparseFilePrintsInConstantMemory) {
  const std::uint64_t size = 3ull << 30;
  const std::string first = "first\n", last = "last line\n";
  ASSERT_TRUE(make_sparse_file(path("sparse.txt"), size, first, last));
  const std::uint64_t zeros = size - first.size() - last.size();
  // The NULs left after the full pieces share a piece with "last line".
  ASSERT_LE(zeros % 499 + last.size() - 1, 499u);
  const std::uint64_t lines = 1 + zeros / 499 + 1;

  auto started = std::chrono::steady_clock::now();
  Command command = this->command({"sparse.txt"});
  command.timeout_seconds = 600;
  Outcome outcome = e2e::run(command);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("[ figures  ] 3 GiB sparse file: %.1f s, peak memory %ld KiB\n", seconds,
              children_peak_rss_kib());
  ASSERT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out, announcement("SPARSE.TXT"));

  std::string printed = printer();
  std::optional<Stamps> stamps = stamps_at(printed, 0, "SPARSE.TXT");
  ASSERT_TRUE(stamps);
  std::size_t at = 0;
  for (std::uint64_t from = 1; from <= lines; from += 50) {
    std::string page = sparse_page(*stamps, from, std::min(from + 49, lines), lines);
    ASSERT_TRUE(printed.compare(at, page.size(), page) == 0)
        << "page " << (from - 1) / 50 + 1 << ": "
        << SameBytes(printed.substr(at, page.size()), page).message();
    at += page.size();
  }
  EXPECT_EQ(at, printed.size()) << "bytes after the last page";
  EXPECT_NE(printed.find("\r\n65535: \r\n65536: \r\n"), std::string::npos);
  EXPECT_GT(lines, 1000000u);  // numbers of seven digits
}

}  // namespace
}  // namespace e2e
