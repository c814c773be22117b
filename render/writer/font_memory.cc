#include "render/writer/font_memory.h"

#include <fontconfig/fontconfig.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace vellumix {

namespace {

constexpr std::size_t most_families = 16;
constexpr off_t largest_memory = 1 << 20;
constexpr off_t largest_configuration = 4 << 20;

// What fontconfig reads of the environment: its own variables, the
// languages it matches for (the first set of FC_LANG, LC_ALL, LC_CTYPE,
// LANG), the XDG directories and home it finds user files in, and the
// desktop it tells configurations.
constexpr const char* environment_names[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FC_LANG",         "LC_ALL",
    "LC_CTYPE",        "LANG",            "HOME",            "XDG_CONFIG_HOME",
    "XDG_DATA_HOME",   "XDG_CACHE_HOME",  "XDG_CURRENT_DESKTOP"};

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? "=" + std::string(value) : "";
}

// A field of a line: tabs, line ends and '%' as %XX, so that any path
// fits.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

// The first line of a memory: its layout, this program's version and
// fontconfig's, and the program's name as fontconfig tells it to a
// configuration (prgname), all of which an answer depends on.
std::string header() {
  return "vellumix font memory 1\t" VELLUMIX_VERSION "\t" + std::to_string(FcGetVersion()) +
         "\t" + escaped(program_invocation_short_name);
}

bool unescaped(std::string_view field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    if (i + 2 >= field.size()) return false;
    const std::string hex(field.substr(i + 1, 2));
    char* end = nullptr;
    const long code = std::strtol(hex.c_str(), &end, 16);
    if (end != hex.c_str() + 2) return false;
    out += static_cast<char>(code);
    i += 2;
  }
  return true;
}

std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// A path's status as a line's fields: missing, or what tells a file
// changed or replaced.
std::string status_of(const std::string& path, const timespec* fresh_from = nullptr,
                      bool* fresh = nullptr) {
  struct stat s;
  if (::stat(path.c_str(), &s) != 0) return "-";
  if (fresh_from && fresh) {
    // Anything changed in the second the question was asked, or after,
    // may or may not be what fontconfig saw.
    const time_t from = fresh_from->tv_sec - 1;
    if (s.st_mtim.tv_sec >= from || s.st_ctim.tv_sec >= from) *fresh = true;
  }
  char text[160];
  std::snprintf(text, sizeof text, "%llu %llu %llu %o %lld.%09ld %lld.%09ld",
                static_cast<unsigned long long>(s.st_dev), static_cast<unsigned long long>(s.st_ino),
                static_cast<unsigned long long>(s.st_size), static_cast<unsigned>(s.st_mode),
                static_cast<long long>(s.st_mtim.tv_sec), s.st_mtim.tv_nsec,
                static_cast<long long>(s.st_ctim.tv_sec), s.st_ctim.tv_nsec);
  return text;
}

std::string parent_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Where the memory is kept; empty when the user has no cache to keep it in.
std::string memory_directory() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (absolute(cache)) return std::string(cache) + "/vellumix";
  const char* home = std::getenv("HOME");
  if (absolute(home)) return std::string(home) + "/.cache/vellumix";
  return "";
}

// The whole memory file, when it is there, the user's own and of a
// sensible size.
std::optional<std::string> read_memory(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text;
  struct stat s;
  if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_uid == ::geteuid() &&
      s.st_size < largest_memory) {
    std::string bytes(static_cast<std::size_t>(s.st_size), '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
      const ssize_t got = ::read(fd, &bytes[have], bytes.size() - have);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      have += static_cast<std::size_t>(got);
    }
    if (have == bytes.size()) text = std::move(bytes);
  }
  ::close(fd);
  return text;
}

// A memory split into what it rests on (the header, environment and status
// lines, as text) and its family lines, each "family\t<as asked>\t...".
struct Memory {
  std::string grounds;
  std::vector<std::string> families;
};

std::optional<Memory> parse(const std::string& text) {
  Memory memory;
  std::size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return std::nullopt;  // cut short
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (first) {
      if (line != header()) return std::nullopt;
      first = false;
      memory.grounds += line + "\n";
    } else if (line.rfind("family\t", 0) == 0) {
      memory.families.push_back(line);
    } else if (memory.families.empty() &&
               (line.rfind("env\t", 0) == 0 || line.rfind("stat\t", 0) == 0 ||
                line.rfind("cache\t", 0) == 0)) {
      memory.grounds += line + "\n";
    } else {
      return std::nullopt;
    }
  }
  if (first) return std::nullopt;
  return memory;
}

// The bytes of a file, hashed (FNV-1a, 64 bits, in hex); none when it
// cannot be read.
std::optional<std::string> content_hash(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::uint64_t hash = 0xcbf29ce484222325u;
  unsigned char buffer[1 << 16];
  bool whole = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) whole = false;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) hash = (hash ^ buffer[i]) * 0x100000001b3u;
  }
  ::close(fd);
  if (!whole) return std::nullopt;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(text);
}

// Whether every environment, status and cache line still holds. A cache
// file fontconfig wrote anew with the same bytes (as it does whenever a
// run cannot map the one there) holds; `grounds` then takes its new status,
// and `renewed` says so.
bool holds(std::string& grounds, bool& renewed) {
  std::size_t start = grounds.find('\n') + 1;
  std::string value;
  std::string recorded;
  while (start < grounds.size()) {
    const std::size_t end = grounds.find('\n', start);
    const std::string line = grounds.substr(start, end - start);
    const std::vector<std::string_view> fields = fields_of(line);
    const bool cache = fields[0] == "cache";
    if (fields.size() != (cache ? 4u : 3u) || !unescaped(fields[1], value) ||
        !unescaped(fields[2], recorded)) {
      return false;
    }
    if (fields[0] == "env") {
      if (variable(value.c_str()) != recorded) return false;
    } else {
      const std::string now = status_of(value);
      if (now != recorded) {
        if (!cache || now == "-" || content_hash(value) != std::string(fields[3])) return false;
        const std::string line_now = "cache\t" + std::string(fields[1]) + "\t" + escaped(now) +
                                     "\t" + std::string(fields[3]);
        grounds.replace(start, end - start, line_now);
        start += line_now.size() + 1;
        renewed = true;
        continue;
      }
    }
    start = end + 1;
  }
  return true;
}

std::string family_line(std::string_view family, const FontChoice& found) {
  std::string line = "family\t" + escaped(family) + "\t" + escaped(found.family) + "\t" +
                     escaped(found.file) + "\t" + std::to_string(found.index);
  for (const std::optional<FaceFile>& face : found.faces) {
    line += "\t" + (face ? escaped(face->file) : "") + "\t" + (face ? std::to_string(face->index) : "");
  }
  return line;
}

bool number(std::string_view field, int& out) {
  if (field.empty() || field.size() > 9) return false;
  out = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

std::optional<FontChoice> choice_of(const std::vector<std::string_view>& fields) {
  if (fields.size() != 11) return std::nullopt;
  FontChoice choice;
  if (!unescaped(fields[2], choice.family) || !unescaped(fields[3], choice.file) ||
      choice.file.empty() || !number(fields[4], choice.index)) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < choice.faces.size(); ++i) {
    const std::string_view file = fields[5 + 2 * i];
    const std::string_view index = fields[6 + 2 * i];
    if (file.empty() && index.empty()) continue;
    FaceFile face;
    if (!unescaped(file, face.file) || face.file.empty() || !number(index, face.index)) {
      return std::nullopt;
    }
    choice.faces[i] = face;
  }
  return choice;
}

std::vector<std::string> strings_of(FcStrList* list) {
  std::vector<std::string> strings;
  if (list == nullptr) return strings;
  while (FcChar8* s = FcStrListNext(list)) strings.emplace_back(reinterpret_cast<const char*>(s));
  FcStrListDone(list);
  return strings;
}

std::vector<std::string> search_path() {
  std::vector<std::string> directories;
  const char* path = std::getenv("FONTCONFIG_PATH");
  if (path == nullptr) return directories;
  std::string_view rest(path);
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    if (!entry.empty()) directories.emplace_back(entry);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return directories;
}

// The places a configuration file's <include> elements name, as fontconfig
// may resolve them: under $XDG_CONFIG_HOME for prefix="xdg", under the home
// for "~", beside the file, in the search path and where fontconfig finds
// it. Seeing more places than fontconfig looks in costs only a memory made
// stale more often. False when an include is beyond this reading (an
// entity, markup inside).
bool add_includes(const std::string& file, std::vector<std::string>& places) {
  const std::optional<std::string> read = [&]() -> std::optional<std::string> {
    struct stat s;
    if (::stat(file.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return std::string();
    if (s.st_size > largest_configuration) return std::nullopt;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return std::nullopt;
    std::string text(static_cast<std::size_t>(s.st_size), '\0');
    const std::size_t got = std::fread(&text[0], 1, text.size(), in);
    std::fclose(in);
    text.resize(got);
    return text;
  }();
  if (!read) return false;
  const std::string& text = *read;
  const char* home = std::getenv("HOME");
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  for (std::size_t at = text.find("<include"); at != std::string::npos;
       at = text.find("<include", at + 1)) {
    const std::size_t tag_end = text.find('>', at);
    if (tag_end == std::string::npos) return false;
    if (text[tag_end - 1] == '/') continue;  // <include/>: names nothing
    const std::string tag = text.substr(at, tag_end - at);
    const bool xdg = tag.find("prefix=\"xdg\"") != std::string::npos ||
                     tag.find("prefix='xdg'") != std::string::npos;
    const std::size_t close = text.find("</include", tag_end);
    if (close == std::string::npos) return false;
    std::string name = text.substr(tag_end + 1, close - tag_end - 1);
    const char* blank = " \t\r\n";
    name.erase(0, name.find_first_not_of(blank));
    name.erase(name.find_last_not_of(blank) + 1);
    if (name.empty() || name.find_first_of("&<") != std::string::npos) return false;
    if (xdg) {
      if (absolute(config_home)) places.push_back(std::string(config_home) + "/" + name);
      if (absolute(home)) places.push_back(std::string(home) + "/.config/" + name);
    } else if (name[0] == '~') {
      if (absolute(home)) places.push_back(home + name.substr(1));
    } else if (name[0] == '/') {
      places.push_back(name);
    } else {
      places.push_back(parent_of(file) + "/" + name);
      for (const std::string& directory : search_path()) places.push_back(directory + "/" + name);
      if (FcChar8* found = FcConfigGetFilename(nullptr, reinterpret_cast<const FcChar8*>(name.c_str()))) {
        places.emplace_back(reinterpret_cast<const char*>(found));
        FcStrFree(found);
      }
    }
  }
  return true;
}

// The environment and status lines of a memory made now, after the
// header; none when the answers cannot be kept.
std::optional<std::string> grounds_now(const FontChoice& found, const timespec& asked) {
  std::string grounds = header() + "\n";
  for (const char* name : environment_names) {
    grounds += "env\t" + escaped(name) + "\t" + escaped(variable(name)) + "\n";
  }
  const std::vector<std::string> files = strings_of(FcConfigGetConfigFiles(nullptr));
  if (files.empty()) return std::nullopt;  // fontconfig's built-in fallback
  std::vector<std::string> places;
  std::vector<std::string> caches;
  for (const std::string& file : files) {
    places.push_back(file);
    if (!add_includes(file, places)) return std::nullopt;
  }
  // Each font directory and the cache file fontconfig reads of it (its
  // cache directories change whenever any run caches any directory).
  for (std::string& directory : strings_of(FcConfigGetFontDirs(nullptr))) {
    FcChar8* cache_file = nullptr;
    if (FcCache* cache = FcDirCacheLoad(reinterpret_cast<const FcChar8*>(directory.c_str()),
                                        nullptr, &cache_file)) {
      FcDirCacheUnload(cache);
    }
    if (cache_file != nullptr) {
      caches.emplace_back(reinterpret_cast<const char*>(cache_file));
      FcStrFree(cache_file);
    }
    places.push_back(std::move(directory));
  }
  for (std::string& directory : search_path()) places.push_back(std::move(directory));
  places.push_back(found.file);
  for (const std::optional<FaceFile>& face : found.faces) {
    if (face) places.push_back(face->file);
  }
  // A place that is missing is recorded as missing: it must still be when
  // the memory is used.
  std::set<std::string> seen;
  bool fresh = false;
  for (const std::string& place : places) {
    if (place.empty() || place[0] != '/' || !seen.insert(place).second) continue;
    grounds += "stat\t" + escaped(place) + "\t" + escaped(status_of(place, &asked, &fresh)) + "\n";
  }
  // The cache files by their bytes too, which a run that rewrites one
  // keeps.
  for (const std::string& cache : caches) {
    if (!seen.insert(cache).second) continue;
    const std::optional<std::string> hash = content_hash(cache);
    if (!hash) return std::nullopt;
    grounds += "cache\t" + escaped(cache) + "\t" + escaped(status_of(cache, &asked, &fresh)) +
               "\t" + *hash + "\n";
  }
  if (fresh || !FcConfigUptoDate(nullptr)) return std::nullopt;
  return grounds;
}

// Puts `text` in place as the memory: written to a file of its own and
// renamed over the old, so that runs at once each leave a whole memory.
void write_memory(const std::string& directory, const std::string& text) {
  std::string temporary = directory + "/fonts.XXXXXX";
  const int fd = ::mkstemp(&temporary[0]);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  const bool closed = ::close(fd) == 0;
  if (done != text.size() || !closed ||
      ::rename(temporary.c_str(), (directory + "/fonts").c_str()) != 0) {
    ::unlink(temporary.c_str());
  }
}

}  // namespace

std::optional<FontChoice> remembered_font(std::string_view family) {
  if (std::getenv("FONTCONFIG_SYSROOT") != nullptr) return std::nullopt;
  const std::string directory = memory_directory();
  if (directory.empty()) return std::nullopt;
  const std::optional<std::string> text = read_memory(directory + "/fonts");
  if (!text) return std::nullopt;
  std::optional<Memory> memory = parse(*text);
  if (!memory) return std::nullopt;
  const std::string wanted = "family\t" + escaped(family) + "\t";
  for (const std::string& line : memory->families) {
    if (line.rfind(wanted, 0) != 0) continue;
    std::optional<FontChoice> choice = choice_of(fields_of(line));
    bool renewed = false;
    if (!choice || !holds(memory->grounds, renewed)) return std::nullopt;
    // Cache files rewritten with the same bytes are recorded as they are
    // now, so the next run need not read them.
    if (renewed) {
      std::string now = memory->grounds;
      for (const std::string& kept : memory->families) now += kept + "\n";
      write_memory(directory, now);
    }
    return choice;
  }
  return std::nullopt;
}

void remember_font(std::string_view family, const FontChoice& found, const timespec& asked) {
  if (std::getenv("FONTCONFIG_SYSROOT") != nullptr) return;
  const std::string directory = memory_directory();
  if (directory.empty()) return;
  // The directory is made first, so that the one above it is recorded as
  // it stands with it.
  ::mkdir(parent_of(directory).c_str(), 0700);
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return;
  const std::optional<std::string> grounds = grounds_now(found, asked);
  if (!grounds) return;
  // The other families kept stay when they rest on the same grounds.
  std::string text = *grounds;
  const std::string line = family_line(family, found);
  text += line + "\n";
  if (const std::optional<std::string> old = read_memory(directory + "/fonts")) {
    if (const std::optional<Memory> memory = parse(*old); memory && memory->grounds == *grounds) {
      const std::string same = "family\t" + escaped(family) + "\t";
      std::size_t kept = 1;
      for (const std::string& other : memory->families) {
        if (other.rfind(same, 0) == 0 || kept == most_families) continue;
        text += other + "\n";
        ++kept;
      }
    }
  }
  write_memory(directory, text);
}

}  // namespace vellumix
