// Tabs on drawn pages as the file's author set them: every tab to the next
// stop, at the width --tabs, the file's modeline, its .editorconfig files
// or its extension gives, in that order; read back from the PDF cell by
// cell. The raw listing keeps its own rule and bytes.

#include <filesystem>
#include <string>
#include <vector>

#include "drawn.h"

namespace drawn {
namespace {

constexpr std::size_t first_line = 6;  // below the header's six rows

// A header as /usr/include has them: written for 8-column tabs, with
// macros' backslashes and comments lined up by tabs.
const std::vector<std::string> header_lines = {
    "/* Copyright (C) 1991-2022 Free Software Foundation, Inc.",
    "   This file is part of the GNU C Library.  */",
    "#ifndef\t_STDIO_H",
    "#define\t_STDIO_H\t1",
    "",
    "#define __need_size_t",
    "#define __need_NULL\t\t/* From <stddef.h>.  */",
    "",
    "#define _IOFBF 0\t\t/* Fully buffered.  */",
    "#define _IOLBF 1\t\t/* Line buffered.  */",
    "#define L_tmpnam 20",
    "#define TMP_MAX 238328",
    "",
    "#define __getc_unlocked_body(_fp)\t\t\t\t\t\\",
    "  (__glibc_unlikely ((_fp)->_IO_read_ptr >= (_fp)->_IO_read_end)\t\\",
    "   ? __uflow (_fp) : *(unsigned char *) (_fp)->_IO_read_ptr++)",
    "",
    "extern int fclose (FILE *__stream);\t/* Close STREAM.  */",
    "extern int fflush (FILE *__stream);\t/* Flush STREAM.  */",
    "struct _IO_FILE",
    "{",
    "  int _flags;\t\t/* High-order word is _IO_MAGIC.  */",
    "  char *_IO_read_ptr;\t/* Current read pointer */",
    "  char *_IO_read_end;\t/* End of get area. */",
    "};",
    "",
    "#endif /* <stdio.h> included.  */",
};

std::string text_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// What expand -t width makes of a line: every tab to the next stop.
std::string to_next_stop(const std::string& line, std::size_t width) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      out.append(width - out.size() % width, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

// The raw listing's rule: a tab one column short of a stop goes on to the
// stop after it.
std::string raw_rule(const std::string& line, std::size_t width) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      const std::size_t r = out.size() % width;
      out.append(r == width - 1 ? width + 1 : width - r, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

std::string trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

std::string number(std::size_t line) {
  std::string digits = std::to_string(line);
  return std::string(4 - digits.size(), '0') + digits + ": ";
}

class DrawnTabs : public DrawnTest {
 protected:
  // The text rows of `pdf`'s first sheet, or of the sheet after `skipped`
  // others.
  std::vector<std::string> rows_of(const std::string& pdf, std::size_t skipped = 0) const {
    std::vector<std::string> rows;
    for (const BoxPage& page : bbox_pages(path(pdf))) {
      const SheetGrid grid = sheet_grid(page, 80);
      if (!grid.ruler) continue;
      if (skipped > 0) {
        --skipped;
        continue;
      }
      const ShownSheet sheet = read_sheet(page, grid);
      for (std::size_t i = first_line; i < sheet.rows.size(); ++i) rows.push_back(sheet.rows[i]);
      break;
    }
    return rows;
  }

  // The lines drawn as `lines` expanded by `expand`, numbered.
  // On the sheet after `skipped` others.
  ::testing::AssertionResult DrawnAs(const std::string& pdf, const std::vector<std::string>& lines,
                                     std::size_t width, bool authored = true,
                                     std::size_t skipped = 0) const {
    const std::vector<std::string> rows = rows_of(pdf, skipped);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string expected = trimmed(
          number(i + 1) + (authored ? to_next_stop(lines[i], width) : raw_rule(lines[i], width)));
      const std::string shown = i < rows.size() ? rows[i] : "<no row>";
      if (shown != expected) {
        return ::testing::AssertionFailure() << "line " << i + 1 << " at tab width " << width
                                             << ":\n  drawn    \"" << shown << "\"\n  expected \""
                                             << expected << "\"";
      }
    }
    return ::testing::AssertionSuccess();
  }
};

// The header ends with a vim modeline: its 8-column tabs are drawn where
// the author put them, though .h gets 4 by its extension.
TEST_F(DrawnTabs, AHeaderWithAModelineIsDrawnAtItsTabs) {
  SKIP_WITHOUT("pdftotext");
  std::vector<std::string> lines = header_lines;
  lines.push_back("/* vim: set ts=8 sw=2: */");
  write_file("stdio.h", text_of(lines));
  print_ok({"--printer=out.pdf", "stdio.h"});
  EXPECT_TRUE(DrawnAs("out.pdf", lines, 8));

  // In a file larger than its first block the modeline at its end is read
  // from the end.
  std::vector<std::string> large;
  while (large.size() * 40 < 200 * 1024) large.insert(large.end(), header_lines.begin(), header_lines.end());
  large.push_back("/* vim: ts=8 */");
  write_file("large.h", text_of(large));
  print_ok({"--printer=large.pdf", "large.h"});
  EXPECT_TRUE(DrawnAs("large.pdf", header_lines, 8));

  // --tabs beats the modeline, still to the next stop.
  print_ok({"--printer=four.pdf", "--tabs=4", "stdio.h"});
  EXPECT_TRUE(DrawnAs("four.pdf", lines, 4));

  // The raw listing keeps its rule and the extension's width.
  print_ok({"--printer=out.raw", "stdio.h"});
  const std::string raw = e2e::read_file(path("out.raw"));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string row = number(i + 1) + raw_rule(lines[i], 4) + "\r\n";
    EXPECT_NE(raw.find(row), std::string::npos) << row;
  }
}

// Where the file says nothing, its .editorconfig files do, found from the
// file's own directory up; with neither, the extension's width, to the
// next stop.
TEST_F(DrawnTabs, EditorConfigThenTheExtension) {
  SKIP_WITHOUT("pdftotext");
  write_file("proj/.editorconfig", "root = true\n\n[*.h]\nindent_style = tab\ntab_width = 8\n\n"
                                   "[lib/**]\ntab_width = 2\n");
  write_file("proj/include/stdio.h", text_of(header_lines));
  write_file("proj/lib/util.h", text_of(header_lines));
  write_file("plain/stdio.h", text_of(header_lines));
  write_file("plain/.editorconfig", "root = true\n");

  print_ok({"--printer=out.pdf", "proj/include/stdio.h"});
  EXPECT_TRUE(DrawnAs("out.pdf", header_lines, 8));
  // The later section wins for a file both match.
  print_ok({"--printer=lib.pdf", "proj/lib/util.h"});
  EXPECT_TRUE(DrawnAs("lib.pdf", header_lines, 2));
  // A modeline in the file beats them.
  std::vector<std::string> with_emacs = header_lines;
  with_emacs[0] = "/* -*- mode: c; tab-width: 3 -*- */";
  write_file("proj/include/emacs.h", text_of(with_emacs));
  print_ok({"--printer=emacs.pdf", "proj/include/emacs.h"});
  EXPECT_TRUE(DrawnAs("emacs.pdf", with_emacs, 3));
  // Nothing set: .h's 4, and a tab one short of a stop takes one blank.
  print_ok({"--printer=plain.pdf", "plain/stdio.h"});
  EXPECT_TRUE(DrawnAs("plain.pdf", header_lines, 4));
  EXPECT_EQ(rows_of("plain.pdf")[3], "0004: #define _STDIO_H    1");
}

// One run over files in several directories, each with the .editorconfig
// files above it, or none: what was found for one directory never speaks
// for the next, in whatever order they come.
TEST_F(DrawnTabs, EditorConfigOfEachFileInOneRun) {
  SKIP_WITHOUT("pdftotext");
  write_file("tree/.editorconfig", "root = true\n[*.h]\ntab_width = 8\n");
  write_file("tree/two/.editorconfig", "[*]\ntab_width = 2\n");
  write_file("tree/alone/.editorconfig", "root = true\n");
  const struct {
    const char* file;
    std::size_t width;
  } files[] = {
      {"tree/alone/stdio.h", 4}, {"tree/none/stdio.h", 8}, {"tree/two/deeper/stdio.h", 2},
      {"tree/none/deeper/stdio.h", 8}, {"tree/alone/below/stdio.h", 4}, {"tree/stdio.h", 8},
  };
  std::vector<std::string> arguments = {"--printer=out.pdf"};
  for (const auto& f : files) {
    write_file(f.file, text_of(header_lines));
    arguments.push_back(f.file);
  }
  print_ok(arguments);
  for (std::size_t i = 0; i < std::size(files); ++i) {
    EXPECT_TRUE(DrawnAs("out.pdf", header_lines, files[i].width, true, i)) << files[i].file;
  }
}

// Standard input drawn: its title STDIN, its footer "(standard input)" and
// "page N" without a total, which cannot be counted before it is read; its
// modeline read from the text's start, since a pipe has no end to read
// first.
TEST_F(DrawnTabs, StandardInputIsDrawnWithItsOwnName) {
  SKIP_WITHOUT("pdftotext");
  std::vector<std::string> lines = header_lines;
  lines.insert(lines.begin(), "/* vim: set ts=8: */");
  e2e::Command command = this->command({"--footer=full", "--printer=in.pdf", "-"});
  command.env = e2e::environment_with({{"PAPERSIZE", std::nullopt}, {"LC_ALL", std::nullopt}});
  command.stdin_bytes = text_of(lines);
  const e2e::Outcome outcome = e2e::run(command);
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "Now printing \"STDIN\"...\n");
  EXPECT_TRUE(DrawnAs("in.pdf", lines, 8));
  const std::string text = output_of("pdftotext", {"-layout", path("in.pdf"), "-"});
  EXPECT_NE(text.find("Printout of \"STDIN\""), std::string::npos) << text;
  EXPECT_NE(text.find("(standard input)"), std::string::npos) << text;
  EXPECT_NE(text.find("page 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("page 1 of"), std::string::npos) << text;
}

// A byte-order mark on line 1 takes no column: the tab after it goes to
// the first stop, as it does on line 2.
TEST_F(DrawnTabs, AByteOrderMarkTakesNoColumn) {
  SKIP_WITHOUT("pdftotext");
  write_file("a.c", "\xef\xbb\xbf\tint a;\tx\n\tint b;\tx\n");
  print_ok({"--printer=out.pdf", "a.c"});
  const std::vector<std::string> rows = rows_of("out.pdf");
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "0001:     int a;  x");
  EXPECT_EQ(rows[1], "0002:     int b;  x");
}

}  // namespace
}  // namespace drawn
