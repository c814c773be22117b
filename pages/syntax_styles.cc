#include "pages/syntax_styles.h"

namespace vellumix {

namespace {

using syntax::TokenClass;

constexpr int classes = int(syntax::last_token_class) + 1;

// In the order of TokenClass.
constexpr Style paper[classes] = {
    {Face::regular, {0, 0, 0}},            // plain
    {Face::bold, {0, 0, 0}},               // keyword
    {Face::oblique, {100, 100, 100}},      // comment
    {Face::regular, {72, 72, 72}},         // string
    {Face::bold, {88, 88, 88}},            // preprocessor
    {Face::oblique, {0, 0, 0}},            // number
    {Face::bold, {0, 0, 0}},               // added
    {Face::oblique, {100, 100, 100}},      // removed
    {Face::bold_oblique, {0, 0, 0}},       // heading
};

// Dark enough that each prints as a gray darker than the comments'.
constexpr Style colours[classes] = {
    {Face::regular, {0, 0, 0}},            // plain
    {Face::bold, {0, 0, 150}},             // keyword: dark blue
    {Face::oblique, {0, 105, 0}},          // comment: dark green
    {Face::regular, {150, 0, 0}},          // string: dark red
    {Face::bold, {110, 0, 120}},           // preprocessor: purple
    {Face::oblique, {0, 90, 110}},         // number: dark teal
    {Face::bold, {0, 110, 0}},             // added: green
    {Face::oblique, {160, 0, 0}},          // removed: red
    {Face::bold_oblique, {0, 0, 150}},     // heading: dark blue
};

}  // namespace

Style syntax_style(TokenClass token, bool colour) {
  const int k = int(token) < classes ? int(token) : 0;
  return colour ? colours[k] : paper[k];
}

}  // namespace vellumix
