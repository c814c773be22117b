/*
 * Gives each end-to-end test a private directory, the command that runs the built program inside
 * it, and the texts the run should produce. A test writes its inputs, runs the program, then
 * compares the printer file and standard error with listings and messages built here. Date and
 * time stamps can't be known beforehand, so they are read out of the actual output, checked for
 * form and day, and fed back into the expected listing. The comparisons return assertion results
 * whose messages show the bytes in printable form.
 */
#include "sandbox.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

// Printable form of a stretch of bytes for failure messages.
std::string shown(const std::string& bytes, std::size_t from, std::size_t count) {
  std::string text;
  for (std::size_t i = from; i < bytes.size() && i < from + count; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Doubling the backslash keeps a literal "\x0a" in the output distinct from an escaped
    // newline.
    if (c == '\\') {
      text += "\\\\";
    } else if (std::isprint(c)) {
      text += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      text += code;
    }
  }
  return text;
}

// Both bounds are inclusive. The caller must make sure that at + 1 lies inside the text, as
// stamps_at does by cutting exactly 20 characters first.
bool two_digits_in(const std::string& text, std::size_t at, int low, int high) {
  if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
      !std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
    return false;
  }
  int value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return value >= low && value <= high;
}

}  // namespace

void Sandbox::SetUp() {
  // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to a
  // literal.
  char pattern[] = "/tmp/vellumix-e2e-XXXXXX";
  const char* made = mkdtemp(pattern);
  ASSERT_NE(made, nullptr) << "cannot make a temporary directory";
  dir_ = made;
}

void Sandbox::TearDown() {
  // With an error code, a directory that can't be fully removed neither throws nor fails the test.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void Sandbox::write_file(const std::string& relative, std::string_view bytes) const {
  std::filesystem::path file = path(relative);
  // Lets a test name a file in a folder that isn't there yet, such as "ro/old.pdf".
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed ASSERT returns only from this function; the calling test carries on with the failure
  // recorded.
  ASSERT_TRUE(out.good()) << "cannot write " << file;
}

bool Sandbox::exists(const std::string& relative) const {
  return std::filesystem::exists(path(relative));
}

std::string Sandbox::printer() const { return read_file(printer_path()); }

Command Sandbox::command(const std::vector<std::string>& args) const {
  Command command;
  command.program = VELLUMIX_BIN;
  command.args = args;
  command.env = environment_with({{"VELLUMIX_PRINTER", printer_path()}});
  command.cwd = dir_;
  return command;
}

std::string Sandbox::expected(const std::vector<PrintedFile>& files, const Layout& layout,
                              const std::string& printed, const Outcome& outcome) const {
  std::string first_day = date_stamp_of(outcome.started);
  std::string last_day = date_stamp_of(outcome.ended);
  // run_listing calls this with the offset and title of a header, so a stamp is looked up where
  // the expected layout puts it, not searched for.
  auto stamps_for = [&](std::size_t offset, const std::string& title) {
    std::optional<Stamps> stamps = stamps_at(printed, offset, title);
    if (!stamps) {
      ADD_FAILURE() << "no stamps of the form MM/DD/YY at HH:MM:SS in the header of " << title
                    << " that should start at byte " << offset;
      // The placeholders are as wide as real stamps, 8 characters each, so the listing can still
      // be built and compared after the failure.
      return Stamps{"--/--/--", "--:--:--"};
    }
    // Two days are accepted because a run may start before midnight and print after it.
    EXPECT_TRUE(stamps->date == first_day || stamps->date == last_day)
        << "date stamp " << stamps->date << " is not the day of the run (" << first_day << ")";
    return *stamps;
  };
  return run_listing(files, layout, stamps_for);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string fixture(const std::string& name) {
  std::string text = read_file(std::string(E2E_FIXTURES) + "/" + name);
  // A missing fixture and an empty one both read as "", so a fixture must never be empty.
  EXPECT_FALSE(text.empty()) << "missing fixture " << name;
  return text;
}

std::optional<Stamps> stamps_at(const std::string& printed, std::size_t header_offset,
                                const std::string& title) {
  // For the title "A.C" the fixed text and title take 13 + 3 + 14 = 30 bytes, so the date starts
  // 30 bytes after the header.
  std::size_t at = header_offset + ("Printout of \"" + title + "\"\r\nPrinted on ").size();
  if (printed.size() < at + 20) return std::nullopt;
  std::string text = printed.substr(at, 20);  // MM/DD/YY at HH:MM:SS
  // Seconds go up to 60 to admit a leap second. Days are checked against 31 whatever the month.
  bool well_formed =
      two_digits_in(text, 0, 1, 12) && text[2] == '/' && two_digits_in(text, 3, 1, 31) &&
      text[5] == '/' && two_digits_in(text, 6, 0, 99) && text.substr(8, 4) == " at " &&
      two_digits_in(text, 12, 0, 23) && text[14] == ':' && two_digits_in(text, 15, 0, 59) &&
      text[17] == ':' && two_digits_in(text, 18, 0, 60);
  if (!well_formed) return std::nullopt;
  return Stamps{text.substr(0, 8), text.substr(12, 8)};
}

std::string date_stamp_of(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900, so a tm_year of 125 prints as 25.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100);
  return text;
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // Shows up to 60 bytes of context before the difference and 60 from it on: a difference at 200
  // shows bytes 140 to 259. When one string is a prefix of the other, the offset is the shorter
  // one's length.
  std::size_t from = at > 60 ? at - 60 : 0;
  return ::testing::AssertionFailure()
         << "the bytes differ first at offset " << at << " (actual size " << actual.size()
         << ", expected " << expected.size() << ")\n  actual:   ..." << shown(actual, from, 120)
         << "\n  expected: ..." << shown(expected, from, 120);
}

::testing::AssertionResult BannerThen(const std::string& err, const std::string& rest) {
  static const std::string banner = fixture_text("banner.txt");
  // Output shorter than the banner compares unequal, so the substr below never starts past the
  // end.
  if (err.compare(0, banner.size(), banner) != 0) {
    return ::testing::AssertionFailure()
           << "standard error does not open with the banner: \"" << shown(err, 0, 300) << "\"";
  }
  std::string after = err.substr(banner.size());
  if (after != rest) {
    return ::testing::AssertionFailure()
           << "after the banner, standard error holds \"" << shown(after, 0, 400)
           << "\" instead of \"" << shown(rest, 0, 400) << "\"";
  }
  return ::testing::AssertionSuccess();
}

std::string announcement(const std::string& title) { return "Now printing \"" + title + "\"...\n"; }

std::string printer_open_failed(const std::string& printer, const std::string& reason) {
  return "Fatal Error:  Unable to open printer device!\nvellumix: cannot open printer \"" +
         printer + "\": " + reason + "\n\n";
}

std::string printer_write_failed(const std::string& detail) {
  return "Fatal Error:  Unable to write to printer device!\nvellumix: " + detail + "\n\n";
}

std::string cannot_open(const std::string& shown, const std::string& given,
                        const std::string& reason) {
  return "Error: Cannot open \"" + shown + "\"...\nvellumix: cannot open \"" + given +
         "\": " + reason + "\n";
}

std::string lines_text(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

}  // namespace e2e
