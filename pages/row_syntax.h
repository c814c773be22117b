#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/page_sink.h"
#include "pages/page_look.h"
#include "syntax/lexer.h"
#include "syntax/token_class.h"

namespace vellumix {

// The syntax of a file's text rows as the drawn pages show it: the file's
// language (the one given, else what its name and first line say) and the
// class of each cell of the row being drawn. The lexer's state goes on
// from row to row, and over the lines of pages left out (follow), so a
// comment goes on where it did in the whole listing. Line numbers and a
// byte-order mark stay plain. Nothing is allocated per row once its
// buffers have grown.
class RowSyntax {
 public:
  explicit RowSyntax(const Highlight& highlight) : highlight_(highlight) {}

  // A file begins, named as given.
  void begin_file(std::string_view name);

  // Classes a text row's bytes, its text starting at text_start (after
  // the line number); first_line: the row holds the start of the file's
  // line 1, where a byte-order mark may stand. False when the row is drawn
  // plain: the file has no language, or the row goes on with a line too
  // long for the lexer (a line comes whole up to whole_line_piece bytes,
  // more than the lexer classes, so a row that continues one is of a line
  // the lexer would class plain, keeping its state). The row's cells are
  // its bytes, one each, until cell_starts says otherwise.
  bool classify(std::string_view row, const RowFacts& facts);

  // Follows a piece of a line that is not drawn (continues as in RowFacts);
  // false when nothing is classed (no language, or a later piece).
  bool follow(std::string_view piece, bool continues);

  // Room for where each of the row's cells starts in its bytes (of size
  // bytes), for a row whose cells are not one a byte (decode_row fills
  // it); the cells' classes are looked up through it.
  std::uint32_t* cell_starts(std::size_t size);

  // The class of each byte of the row last classed or line followed; for
  // another reader of the same text (the outline's definitions), so the
  // file is lexed once.
  const syntax::TokenClass* byte_classes() const { return classes_.data(); }

  // The class of the row's cell k.
  syntax::TokenClass cell_class(std::size_t k) const {
    return classes_[starts_in_use_ ? starts_[k] : k];
  }
  // The class of each cell, by cell, where the row's cells are its bytes,
  // one each; none (null) where they are not.
  const syntax::TokenClass* cell_classes() const {
    return starts_in_use_ ? nullptr : classes_.data();
  }

 private:
  // The file's language once its first line is known, when its name did
  // not tell or told only weakly (a .conf that is XML).
  void settle_language(std::string_view first_line);

  const Highlight highlight_;
  syntax::Lexer lexer_{nullptr};
  bool highlighted_ = false;       // the file has a language
  bool language_pending_ = false;
  std::string name_;  // the file's name, while its first line is to come  // to be told by its first line
  std::vector<syntax::TokenClass> classes_;  // of each byte of the row
  std::vector<std::uint32_t> starts_;
  bool starts_in_use_ = false;
};

}  // namespace vellumix
