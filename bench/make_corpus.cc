// Writes the benchmark's input: deterministic C-like source made from a
// fixed seed, so every machine lists the same bytes.
//
//   make_corpus tree DIR MEGABYTES   files of varied sizes, about MEGABYTES
//                                    in all; every eighth file has CR LF
//                                    line ends
//   make_corpus file PATH MEGABYTES  one file of MEGABYTES (LF line ends)
//   make_corpus many DIR COUNT       COUNT one-line files NNNN.c whose names
//                                    come in a scrambled order
//
// The text has tab indentation, tabs before trailing comments, about one
// blank line in seven and now and then a line of several hundred to a few
// thousand bytes (a table row), so long lines are read in pieces.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  unsigned below(unsigned n) { return unsigned(next() % n); }

 private:
  std::uint64_t state_;
};

const char* const types[] = {"int", "unsigned", "char *", "size_t", "struct node *", "long"};
const char* const names[] = {"count", "buffer", "index", "length", "next", "head",
                             "result", "flags", "offset", "value", "table", "limit"};
const char* const calls[] = {"memcpy", "strlen", "process_block", "update", "free", "emit"};
const char* const comments[] = {"/* keep the old value */", "/* see above */",
                                "// TODO: bounds", "/* never NULL here */"};

template <std::size_t n>
std::string_view pick(Random& r, const char* const (&list)[n]) {
  return list[r.below(unsigned(n))];
}

// Appends the words in order. The items of a braced list are evaluated
// left to right, so the random picks come in the same order with every
// compiler (the operands of "+" would not).
void append(std::string& line, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) line += word;
}

// One table row of initializers, long enough to span several reads.
void long_line(Random& r, std::string& line) {
  unsigned values = 80 + r.below(400);
  line += '\t';
  char number[16];
  for (unsigned i = 0; i < values; ++i) {
    std::snprintf(number, sizeof number, "0x%04x, ", unsigned(r.below(65536)));
    line += number;
  }
}

// One line of C-like text (without its line end).
void make_line(Random& r, int& depth, std::string& line) {
  line.clear();
  unsigned kind = r.below(100);
  if (kind < 14) return;  // blank
  if (kind == 14 && r.below(3) == 0) return long_line(r, line);
  if (kind < 21 && depth < 3) {
    line.append(std::size_t(depth), '\t');
    append(line, {"if (", pick(r, names), " < ", pick(r, names), ") {"});
    ++depth;
    return;
  }
  if (kind < 28 && depth > 0) {
    --depth;
    line.append(std::size_t(depth), '\t');
    line += '}';
    return;
  }
  line.append(std::size_t(depth), '\t');
  if (kind < 45) {
    append(line, {pick(r, types), " ", pick(r, names), " = ", pick(r, names), ";"});
  } else if (kind < 70) {
    append(line, {pick(r, calls), "(", pick(r, names), ", ", pick(r, names), ");"});
  } else if (kind < 85) {
    append(line, {pick(r, names), " += ", std::to_string(r.below(1000)), ";"});
  } else {
    append(line, {pick(r, names), "++;\t", pick(r, comments)});
  }
}

// Writes about `bytes` bytes of text to path.
bool write_file(const std::string& path, std::uint64_t bytes, bool crlf, Random& r) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  std::string line;
  int depth = 0;
  std::uint64_t written = 0;
  while (written < bytes) {
    make_line(r, depth, line);
    line += crlf ? "\r\n" : "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    written += line.size();
  }
  return std::fclose(f) == 0;
}

bool make_dir(const std::string& dir) { return mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST; }

// Sizes spread on a log scale from 1 KB to 8 MB: a power of two times
// 1000, plus up to as much again (integers only, so the same everywhere).
int tree(const std::string& dir, double megabytes) {
  if (!make_dir(dir)) return 1;
  Random r(20261222);
  std::uint64_t total = std::uint64_t(megabytes * 1e6), done = 0;
  char name[32];
  for (unsigned i = 0; done < total; ++i) {
    std::uint64_t base = std::uint64_t(1000) << r.below(13);
    std::uint64_t size = base + r.below(unsigned(base));
    if (size > total - done) size = total - done;
    std::snprintf(name, sizeof name, "/src%04u.%s", i, i % 5 == 4 ? "h" : "c");
    if (!write_file(dir + name, size, i % 8 == 7, r)) return 1;
    done += size;
  }
  return 0;
}

int file(const std::string& path, double megabytes) {
  Random r(19870401);
  return write_file(path, std::uint64_t(megabytes * 1e6), false, r) ? 0 : 1;
}

// Names are the numbers 0..count-1 multiplied by a constant prime modulo
// count, so the order the files are made in is not their sorted order.
int many(const std::string& dir, unsigned count) {
  if (!make_dir(dir)) return 1;
  char name[32];
  for (unsigned i = 0; i < count; ++i) {
    unsigned n = unsigned((std::uint64_t(i) * 1000003u) % count);
    std::snprintf(name, sizeof name, "/%07u.c", n);
    std::FILE* f = std::fopen((dir + name).c_str(), "wb");
    if (!f) return 1;
    std::fputs("int x;\n", f);
    if (std::fclose(f) != 0) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_corpus tree|file|many PATH SIZE\n");
    return 2;
  }
  std::string mode = argv[1], path = argv[2];
  double size = std::atof(argv[3]);
  int status = 2;
  if (mode == "tree") status = tree(path, size);
  if (mode == "file") status = file(path, size);
  if (mode == "many") status = many(path, unsigned(size));
  if (status == 1) std::perror(path.c_str());
  return status;
}
