#pragma once

#include "ports/surface.h"
#include "syntax/token_class.h"

namespace vellumix {

// The face and colour each class of a listing's text is drawn in. On
// paper, in grays and faces that any printer shows: keywords bold,
// comments oblique and gray, strings dark gray, preprocessor lines bold
// and gray, numbers oblique, a diff's added lines bold and its removed
// ones oblique and gray. With colour, the same faces in dark colours that
// still read when printed in gray.
Style syntax_style(syntax::TokenClass token, bool colour);

}  // namespace vellumix
