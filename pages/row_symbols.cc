#include "pages/row_symbols.h"

#include "syntax/languages.h"
#include "text/byte_order_mark.h"

namespace vellumix {

void RowSymbols::begin_file(std::string_view name) {
  language_pending_ = false;
  const syntax::Language* language = nullptr;
  if (on_) {
    if (highlight_.mode == Highlight::Mode::language) {
      language = highlight_.language;
    } else {
      language = syntax::language_for_name(name);
      language_pending_ = syntax::language_needs_first_line(name);
      if (language_pending_) name_.assign(name.data(), name.size());
    }
  }
  finder_ = syntax::SymbolFinder(language);
  active_ = syntax::SymbolFinder::finds_in(language);
  here_ = pending_ = Place{};
}

void RowSymbols::settle_language(std::string_view first_line) {
  language_pending_ = false;
  if (first_line.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark) {
    first_line.remove_prefix(utf8_byte_order_mark.size());
  }
  const syntax::Language* language = syntax::language_for_file(name_, first_line);
  finder_ = syntax::SymbolFinder(language);
  active_ = syntax::SymbolFinder::finds_in(language);
}

void RowSymbols::ToSurface::symbol(const syntax::Symbol& symbol) {
  const Place* place = symbol.line == here_.line      ? &here_
                       : symbol.line == pending_.line ? &pending_
                                                      : nullptr;
  if (place && place->line != 0) {
    surface_.outline_symbol(symbol.name, symbol.level, place->sheet, place->top);
  }
}

void RowSymbols::row(std::string_view text, std::uint64_t line, std::size_t sheet, double top,
                     Surface& surface, const syntax::TokenClass* classes) {
  if (language_pending_ && line == 1) settle_language(text);
  if (!active_) return;
  // Lines left out may have come in pieces: this one is `line` all the same.
  finder_.set_lines(line - 1);
  here_ = Place{line, sheet, top};
  ToSurface sink(surface, here_, pending_);
  finder_.feed(text, classes, sink);
  const std::uint64_t pending = finder_.pending_line();
  if (pending == line) pending_ = here_;
  else if (pending == 0) pending_ = Place{};
}

void RowSymbols::follow(std::string_view line, const syntax::TokenClass* classes) {
  if (language_pending_) settle_language(line);
  if (!active_) return;
  Nowhere nowhere;
  finder_.feed(line, classes, nowhere);
  if (finder_.pending_line() != pending_.line) pending_ = Place{};
}

void RowSymbols::end_file(Surface& surface) {
  if (!active_) return;
  ToSurface sink(surface, here_, pending_);
  finder_.finish(sink);
  active_ = false;
}

}  // namespace vellumix
