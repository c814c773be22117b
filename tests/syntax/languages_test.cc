// Which language a name, a file name or a first line gives.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "syntax/languages.h"

namespace vellumix::syntax {
namespace {

// Checks three lookups that each give a Language pointer or null: by listed name, by path, and by
// a file's first line. The name test ties the full list to the single lookup, so that each listed
// name leads back to an entry carrying that same name. The path and first-line tests walk tables
// whose rows pair an input with the expected language name, or with nullptr where the lookup must
// decline. The tests share no state and can run in any order.
TEST(LanguageNamed, EveryListedNameInTheHelpOrder) {
  const std::vector<std::string_view> expected = {
      "c",    "cpp",  "csharp", "java",  "javascript", "typescript", "go",     "rust",
      "python", "sh", "make",   "cmake", "perl",       "ruby",       "lua",    "sql",
      "pascal", "asm", "xbase", "fortran", "html",     "xml",        "css",    "json",
      "yaml", "toml", "ini",    "diff"};
  // Vectors compare element by element, so a language added, dropped or moved in the list fails
  // here until the table above matches it in the same position.
  EXPECT_EQ(language_names(), expected);
  for (std::string_view name : language_names()) {
    const Language* language = language_named(name);
    ASSERT_NE(language, nullptr) << name;
    EXPECT_EQ(language->name, name);
  }
}

TEST(LanguageNamed, UnknownNamesAreNone) {
  // The match is exact: "C" and "Python" fail by case alone, "c " by its trailing blank and
  // "diff\n" by its line end.
  for (std::string_view name : {"", "C", "c++", "Python", "cobol", "c ", "diff\n"}) {
    EXPECT_EQ(language_named(name), nullptr) << "'" << name << "'";
  }
}

// The last extension decides, so "x.c.orig" gives nothing although ".c" is in it. Whole names
// count only as the final path component: "src/GNUmakefile" is make, "Makefile/x" is not. A bare
// ".c" has no language, while ".bashrc" is known as a name.
TEST(LanguageForName, NamesAndExtensions) {
  struct Case {
    const char* path;
    const char* language;  // nullptr: the name does not tell
  };
  const Case cases[] = {
      {"Makefile", "make"},           {"src/GNUmakefile", "make"},   {"makefile", "make"},
      {"rules.mk", "make"},           {"CMakeLists.txt", "cmake"},   {"cmake/install.cmake", "cmake"},
      {"a/b/main.c", "c"},            {"MAIN.C", "c"},               {"DOS.H", "c"},
      {"x.h", "c"},                   {"x.cc", "cpp"},               {"x.hpp", "cpp"},
      {"x.hxx", "cpp"},               {"x.cs", "csharp"},            {"X.java", "java"},
      {"a.mjs", "javascript"},        {"a.jsx", "javascript"},       {"a.tsx", "typescript"},
      {"m.go", "go"},                 {"lib.rs", "rust"},            {"s.pyw", "python"},
      {"run.bash", "sh"},             {"/home/u/.bashrc", "sh"},     {"x.ksh", "sh"},
      {"x.pm", "perl"},               {"x.rb", "ruby"},              {"x.lua", "lua"},
      {"q.SQL", "sql"},               {"p.dpr", "pascal"},           {"p.pp", "pascal"},
      {"boot.S", "asm"},              {"boot.s", "asm"},             {"x.inc", "asm"},
      {"MAIN.PRG", "xbase"},          {"std.ch", "xbase"},           {"old.F77", "fortran"},
      {"new.f90", "fortran"},         {"i.htm", "html"},             {"d.svg", "xml"},
      {"d.xsd", "xml"},               {"s.css", "css"},              {"p.json", "json"},
      {"c.yml", "yaml"},              {"Cargo.toml", "toml"},        {"setup.cfg", "ini"},
      {"a.conf", "ini"},              {"fix.patch", "diff"},         {"C:\\src\\A.PAS", "pascal"},
      {"README", nullptr},            {"notes.txt", nullptr},        {"", nullptr},
      {"dir/", nullptr},              {"archive.", nullptr},         {".c", nullptr},
      {"x.c.orig", nullptr},          {"makefile.bak", nullptr},     {"Makefile/x", nullptr},
  };
  for (const Case& c : cases) {
    const Language* language = language_for_name(c.path);
    if (c.language == nullptr) {
      // The message reads language->name, which is sound because the streamed part is evaluated
      // only when the check fails, that is, when language is not null.
      EXPECT_EQ(language, nullptr) << c.path << " gave " << language->name;
    } else {
      // ASSERT leaves the whole test on null, before the next line dereferences it; the remaining
      // rows then go unchecked.
      ASSERT_NE(language, nullptr) << c.path;
      EXPECT_EQ(language->name, c.language) << c.path;
    }
  }
}

// The interpreter's name is found past its directory, a version suffix and what env takes before
// it: "#!/usr/bin/env LANG=C lua" skips the assignment and gives lua, and "-S" is skipped
// likewise. With env alone no program is left, so the result is null.
TEST(LanguageForFirstLine, ProgramsAndMarkers) {
  struct Case {
    const char* line;
    const char* language;
  };
  const Case cases[] = {
      {"#!/bin/sh", "sh"},
      {"#!/bin/bash -e", "sh"},
      {"#!/usr/bin/zsh", "sh"},
      {"#!/bin/ksh", "sh"},
      {"#!/bin/dash", "sh"},
      {"#!/usr/bin/env python3", "python"},
      {"#!/usr/bin/python3.12", "python"},
      {"#! /usr/bin/perl -w", "perl"},
      {"#!/usr/bin/env -S ruby --disable-gems", "ruby"},
      {"#!/usr/bin/env LANG=C lua", "lua"},
      {"#!/usr/bin/env node", "javascript"},
      {"#!/usr/bin/make -f", "make"},
      {"\xEF\xBB\xBF#!/bin/sh", "sh"},
      {"<?xml version=\"1.0\"?>", "xml"},
      {"<!DOCTYPE html>", "html"},
      {"<!doctype HTML>", "html"},
      {"<html>", "html"},
      {"diff --git a/x b/x", "diff"},
      {"--- a/x", "diff"},
      {"Index: x.c", "diff"},
      {"%YAML 1.2", "yaml"},
      {"#!/usr/bin/env", nullptr},
      {"#!/usr/bin/awk -f", nullptr},
      {"#!", nullptr},
      {"#include <stdio.h>", nullptr},
      {"", nullptr},
      {"hello", nullptr},
      {"-- SQL comment", nullptr},
  };
  for (const Case& c : cases) {
    const Language* language = language_for_first_line(c.line);
    // A null row demands that no language be guessed: "-- SQL comment" must stay unknown, though
    // "--- a/x", one dash longer, is a diff.
    if (c.language == nullptr) {
      EXPECT_EQ(language, nullptr) << c.line << " gave " << language->name;
    } else {
      ASSERT_NE(language, nullptr) << c.line;
      EXPECT_EQ(language->name, c.language) << c.line;
    }
  }
}

}  // namespace
}  // namespace vellumix::syntax
