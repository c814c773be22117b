#include "listing/modeline.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vellumix {
namespace {

std::string lines(int count, const std::string& text = "int x;") {
  std::string all;
  for (int i = 0; i < count; ++i) all += text + "\n";
  return all;
}

// A whole small file: head and tail are the same text.
std::optional<int> in_file(const std::string& text) {
  return modeline_tab_width(text, text, true);
}

TEST(ModelineTabWidth, VimAndEmacsLinesAsEditorsReadThem) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<int> width;
  } cases[] = {
      {"vim, first form", "/* vim: ts=8 sw=4 */\nint x;\n", 8},
      {"vim, colons", "// vim:ts=2:sw=2:et\n", 2},
      {"vi, set form", "/* vi: set tabstop=8: */\n", 8},
      {"vim, se form, the text after the colon not read", "# vim: se ts=3: ts=9\n", 3},
      {"Vim and a version", "# Vim700: ts=6\n", 6},
      {"vim with a version compared", "# vim>600: ts=5\n", 5},
      {"ex", "; ex: ts=4\n", 4},
      {"the last setting in the line wins", "# vim: ts=4 ts=8\n", 8},
      {"no blank before the marker", "# novi: ts=8\n", std::nullopt},
      {"the marker alone at the line's start", "vim: ts=7\n", 7},
      {"no tab setting", "# vim: sw=4 et\n", std::nullopt},
      {"set form without its colon", "# vim: set ts=8\n", std::nullopt},
      {"a width out of range", "# vim: ts=0\n# vim: ts=33\n", std::nullopt},
      {"not a number", "# vim: ts=eight\n", std::nullopt},
      {"emacs", "/* -*- mode: c; tab-width: 8 -*- */\n", 8},
      {"emacs, spaces and case", "# -*- Tab-Width : 4 ; mode: sh -*-\n", 4},
      {"emacs after a #! line", "#!/usr/bin/perl\n# -*- tab-width: 2 -*-\n", 2},
      {"emacs on the #! line", "#!/bin/sh -*- tab-width: 3 -*-\n", 3},
      {"emacs past the first line", "int x;\n/* -*- tab-width: 8 -*- */\n", std::nullopt},
      {"emacs without its closing mark", "/* -*- tab-width: 8 */\n", std::nullopt},
      {"vim over emacs", "/* -*- tab-width: 4 -*- */\n/* vim: ts=8 */\n", 8},
      {"CR LF lines", "int x;\r\n/* vim: ts=8 */\r\n", 8},
      {"nothing", lines(20), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(in_file(c.text), c.width) << c.what;
}

// Vim reads the first and the last five lines, the last ones after the
// first; the middle of a file says nothing.
TEST(ModelineTabWidth, TheFirstOrLastFiveLines) {
  const std::string modeline = "/* vim: set ts=8: */";
  struct Case {
    const char* what;
    std::string text;
    std::optional<int> width;
  } cases[] = {
      {"line 5", lines(4) + modeline + "\n" + lines(20), 8},
      {"line 6", lines(5) + modeline + "\n" + lines(20), std::nullopt},
      {"fifth from the end", lines(20) + modeline + "\n" + lines(4), 8},
      {"sixth from the end", lines(20) + modeline + "\n" + lines(5), std::nullopt},
      {"the last line, with no line end", lines(20) + modeline, 8},
      {"the last lines over the first", "/* vim: ts=4 */\n" + lines(20) + modeline + "\n", 8},
      // The last lines counted from the end: CR, CR LF, a CR before a CR
      // LF and blank lines each end one line.
      {"fifth from the end, mixed line ends", lines(20) + modeline + "\r\r\n\r\r\n\n", 8},
      {"sixth from the end, mixed line ends", lines(20) + modeline + "\r\r\n\r\r\n\n\r", std::nullopt},
      {"fifth from the end, the last line ends in CR", lines(20) + modeline + "\n" + lines(3) + "x\r", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(in_file(c.text), c.width) << c.what;
}

// A large file gives its first block and its last bytes: the tail's first,
// cut line is not read, and a line too long to be a modeline is not either.
TEST(ModelineTabWidth, AHeadAndATailOfALargeFile) {
  const std::string head = lines(50);
  EXPECT_EQ(modeline_tab_width(head, "vim: ts=8 */\nint x;\n", false), std::nullopt);
  EXPECT_EQ(modeline_tab_width(head, "x;\n/* vim: ts=8 */\nint x;\n", false), 8);
  EXPECT_EQ(modeline_tab_width(head, "", false), std::nullopt);
  const std::string long_line = std::string(modeline_line_limit, 'x') + " vim: ts=8";
  EXPECT_EQ(in_file(long_line + "\n"), std::nullopt);
  EXPECT_EQ(modeline_tab_width("// vim: ts=2\n" + lines(100), "x;\n", false), 2);
}

}  // namespace
}  // namespace vellumix
