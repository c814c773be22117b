#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pages/page_look.h"
#include "ports/surface.h"
#include "syntax/symbols.h"

namespace vellumix {

// The definitions in a file's drawn rows, for the document's outline:
// each given to the surface as an entry under the file's, pointing at the
// top of the row its line starts on. The file's language is the one
// --highlight gives, else what its name and first line say (also when
// the rows are drawn plain). The lines of pages left out are followed,
// so a comment goes on, but what starts on them has no place and gives
// no entry. Only the place of a definition whose body is still to come
// is kept (syntax::SymbolFinder::pending_line).
class RowSymbols {
 public:
  // on: with --outline=symbols; off, it finds nothing and costs nothing.
  RowSymbols(bool on, const Highlight& highlight) : on_(on), highlight_(highlight) {}

  void begin_file(std::string_view name);
  // The text of a drawn row that starts file line `line`, whose first
  // grid row is drawn on sheet `sheet` (counted from 0) with its top at y.
  // classes: the text's bytes as the drawn pages' lexer classed them, when
  // it reads the file (every row and line of it), so it is not lexed twice.
  void row(std::string_view text, std::uint64_t line, std::size_t sheet, double top,
           Surface& surface, const syntax::TokenClass* classes = nullptr);
  // A line, or a piece of one, of a page left out.
  void follow(std::string_view line, const syntax::TokenClass* classes = nullptr);
  void end_file(Surface& surface);

 private:
  struct Place {
    std::uint64_t line = 0;
    std::size_t sheet = 0;
    double top = 0;
  };
  // Gives the symbols found to the surface at their places.
  class ToSurface : public syntax::SymbolSink {
   public:
    ToSurface(Surface& surface, const Place& here, const Place& pending)
        : surface_(surface), here_(here), pending_(pending) {}
    void symbol(const syntax::Symbol& symbol) override;

   private:
    Surface& surface_;
    const Place& here_;
    const Place& pending_;
  };
  // Drops what is found on lines not drawn.
  class Nowhere : public syntax::SymbolSink {
   public:
    void symbol(const syntax::Symbol&) override {}
  };

  void settle_language(std::string_view first_line);

  const bool on_;
  const Highlight highlight_;
  syntax::SymbolFinder finder_{nullptr};
  bool active_ = false;
  bool language_pending_ = false;
  std::string name_;  // the file's name, while its first line is to come
  Place here_;
  Place pending_;
};

}  // namespace vellumix
