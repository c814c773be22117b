#include "syntax/languages.h"

#include <array>
#include <cstddef>

#include "text/ascii_case.h"
#include "text/byte_order_mark.h"

namespace vellumix::syntax {

namespace {

// --- How spans are written ------------------------------------------------

constexpr Span line_comment(std::string_view open) {
  Span span{};
  span.open = open;
  span.type = TokenClass::comment;
  return span;
}

constexpr Span block_comment(std::string_view open, std::string_view close) {
  Span span{};
  span.open = open;
  span.close = close;
  span.type = TokenClass::comment;
  span.lines = true;
  return span;
}

// A string closed by its open, escaped by a backslash, going on to the next
// line only after a backslash at the end of the line.
constexpr Span quoted(std::string_view quote, char escape = '\\') {
  Span span{};
  span.open = quote;
  span.close = quote;
  span.escape = escape;
  span.backslash_lines = escape != 0;
  return span;
}

// A string that goes on over line ends until its close.
constexpr Span long_string(std::string_view open, std::string_view close, char escape = '\\') {
  Span span{};
  span.open = open;
  span.close = close;
  span.escape = escape;
  span.lines = true;
  return span;
}

// A string in which the close written twice stands for itself.
constexpr Span doubled(std::string_view quote, bool lines) {
  Span span{};
  span.open = quote;
  span.close = quote;
  span.doubled = true;
  span.lines = lines;
  return span;
}

// C#'s @"...": no escapes, "" for a quote, over line ends.
constexpr Span verbatim(std::string_view open) {
  Span span = doubled("\"", true);
  span.open = open;
  return span;
}

constexpr Span char_literal(std::string_view open) {
  Span span{};
  span.open = open;
  span.close = "'";
  span.escape = '\\';
  span.char_literal = true;
  return span;
}

// open, level bytes, level_open ... level_close, level bytes, level_end.
constexpr Span bracketed(std::string_view open, TokenClass type, char level, char level_open,
                         char level_close, char level_end) {
  Span span{};
  span.open = open;
  span.type = type;
  span.lines = true;
  span.level = level;
  span.level_open = level_open;
  span.level_close = level_close;
  span.level_end = level_end;
  return span;
}

constexpr Span piece(std::string_view open, std::string_view close, TokenClass type,
                     bool nests = false, bool lines = false) {
  Span span{};
  span.open = open;
  span.close = close;
  span.type = type;
  span.nests = nests;
  span.lines = lines;
  return span;
}

constexpr Span at_word_start(Span span) {
  span.word_start = true;
  return span;
}

constexpr Span first_on_line(Span span) {
  span.first_word = true;
  return span;
}

constexpr Span interpolating(Span span) {
  span.interpolates = true;
  return span;
}

constexpr Span key_if_colon(Span span) {
  span.key_if_colon = true;
  return span;
}

constexpr Language& add(Language& language, Span span) {
  language.spans[language.span_count++] = span;
  return language;
}

template <std::size_t N>
constexpr Keywords keywords(const std::array<std::string_view, N>& words, bool ignore_case = false) {
  return keywords_of(words, ignore_case);
}

#define VELLUMIX_WORDS(list, text)                  \
  constexpr std::string_view list##_text = text;    \
  constexpr auto list = sorted_words<count_words(list##_text)>(list##_text)

// --- The words --------------------------------------------------------------

VELLUMIX_WORDS(c_words,
  "auto break case char const continue default do double else enum extern float for goto if "
  "inline int long register restrict return short signed sizeof static struct switch typedef "
  "union unsigned void volatile while _Alignas _Alignof _Atomic _Bool _Complex _Generic "
  "_Noreturn _Static_assert _Thread_local bool true false NULL size_t ssize_t ptrdiff_t "
  "intptr_t uintptr_t int8_t int16_t int32_t int64_t uint8_t uint16_t uint32_t uint64_t "
  "wchar_t FILE");
VELLUMIX_WORDS(cpp_words,
  "alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t "
  "char16_t char32_t class compl concept const consteval constexpr constinit const_cast "
  "continue co_await co_return co_yield decltype default delete do double dynamic_cast else "
  "enum explicit export extern false final float for friend goto if inline int long mutable "
  "namespace new noexcept not not_eq nullptr operator or or_eq override private protected "
  "public register reinterpret_cast requires return short signed sizeof static static_assert "
  "static_cast struct switch template this thread_local throw true try typedef typeid "
  "typename union unsigned using virtual void volatile wchar_t while xor xor_eq size_t "
  "int8_t int16_t int32_t int64_t uint8_t uint16_t uint32_t uint64_t NULL");
VELLUMIX_WORDS(csharp_words,
  "abstract as async await base bool break byte case catch char checked class const continue "
  "decimal default delegate do double dynamic else enum event explicit extern false finally "
  "fixed float for foreach get goto if implicit in init int interface internal is lock long "
  "nameof namespace new null object operator out override params partial private protected "
  "public readonly record ref return sbyte sealed set short sizeof stackalloc static string "
  "struct switch this throw true try typeof uint ulong unchecked unsafe ushort using value var "
  "virtual void volatile when where while yield");
VELLUMIX_WORDS(java_words,
  "abstract assert boolean break byte case catch char class const continue default do double "
  "else enum extends false final finally float for goto if implements import instanceof int "
  "interface long native new null package permits private protected public record return "
  "sealed short static strictfp super switch synchronized this throw throws transient true try "
  "var void volatile while yield");
VELLUMIX_WORDS(javascript_words,
  "async await break case catch class const continue debugger default delete do else export "
  "extends false finally for from function get if import in instanceof let new null of return "
  "set static super switch this throw true try typeof undefined var void while with yield "
  "NaN Infinity");
VELLUMIX_WORDS(typescript_words,
  "abstract any as asserts async await bigint boolean break case catch class const continue "
  "debugger declare default delete do else enum export extends false finally for from function "
  "get if implements import in infer instanceof interface is keyof let module namespace never "
  "new null number object of override private protected public readonly return satisfies set "
  "static string super switch symbol this throw true try type typeof undefined unique unknown "
  "var void while with yield");
VELLUMIX_WORDS(go_words,
  "break case chan const continue default defer else fallthrough for func go goto if import "
  "interface map package range return select struct switch type var any bool byte comparable "
  "complex64 complex128 error float32 float64 int int8 int16 int32 int64 rune string uint "
  "uint8 uint16 uint32 uint64 uintptr true false nil iota append cap clear close copy delete "
  "len make max min new panic print println recover");
VELLUMIX_WORDS(rust_words,
  "as async await break const continue crate dyn else enum extern false fn for if impl in let "
  "loop match mod move mut pub ref return self Self static struct super trait true type union "
  "unsafe use where while bool char str u8 u16 u32 u64 u128 usize i8 i16 i32 i64 i128 isize "
  "f32 f64 String Vec Option Result Box Some None Ok Err");
VELLUMIX_WORDS(python_words,
  "False None True and as assert async await break case class continue def del elif else "
  "except finally for from global if import in is lambda match nonlocal not or pass raise "
  "return try while with yield");
VELLUMIX_WORDS(sh_words,
  "if then else elif fi case esac for select while until do done in function time coproc "
  "return exit break continue local export readonly declare typeset unset shift source alias "
  "eval exec set trap test echo printf read cd true false let wait");
VELLUMIX_WORDS(sh_closing_words, "fi done esac");
VELLUMIX_WORDS(make_words,
  "include -include sinclude ifeq ifneq ifdef ifndef else endif define endef export unexport "
  "override vpath undefine private");
VELLUMIX_WORDS(perl_words,
  "my our local sub if elsif else unless while until for foreach do last next redo return use "
  "no require package BEGIN END print printf open close die warn eval defined undef and or not "
  "eq ne lt gt le ge cmp qw shift push pop keys values each exists delete scalar wantarray ref "
  "bless chomp split join map grep sort reverse sprintf length substr");
VELLUMIX_WORDS(ruby_words,
  "BEGIN END __FILE__ __LINE__ alias and begin break case class def defined? do else elsif end "
  "ensure false for if in module next nil not or redo rescue retry return self super then true "
  "undef unless until when while yield require require_relative attr_accessor attr_reader "
  "attr_writer include extend private protected public lambda proc puts raise loop");
VELLUMIX_WORDS(lua_words,
  "and break do else elseif end false for function goto if in local nil not or repeat return "
  "then true until while self require");
VELLUMIX_WORDS(sql_words,
  "add all alter and as asc avg begin between bigint blob boolean by case cast char check "
  "coalesce column commit constraint count create cross database date decimal declare default "
  "delete desc distinct double drop else end exists false float foreign from full function "
  "grant group having if in index inner insert int integer into is join key language left "
  "like limit max min not null numeric offset on or order outer over partition precision "
  "primary procedure real references replace return returns revoke right rollback select "
  "serial set smallint sum table text then time timestamp to transaction trigger true truncate "
  "union unique update values varchar view when where with "
  "using schema type domain any some out inout restrict cascade strict immutable stable "
  "volatile parallel safe unsafe setof returning security definer invoker called input "
  "variadic window lateral natural except intersect nulls first last fetch only rows row "
  "array interval extension sequence role user comment cost deferrable initially deferred "
  "immediate action no materialized recursive temporary temp unlogged owner owned usage "
  "execute filter within ilike similar escape collate analyze explain do loop raise notice "
  "exception perform elsif next query cursor foreach exit continue before after instead each "
  "statement of new old conflict nothing privileges public zone varying character "
  "current_user session_user current_timestamp current_date local leakproof support "
  "substring position trim extract overlay leading trailing both nullif greatest least");
VELLUMIX_WORDS(pascal_words,
  "absolute abstract and array as asm begin boolean byte cardinal case char class const "
  "constructor destructor div do double downto else end except exit exports extended false "
  "file finalization finally for function goto if implementation in inherited "
  "initialization inline integer interface is label library longint mod nil not object of on "
  "or out override packed private procedure program property protected public published raise "
  "read readln real record repeat result self set shl shr single string then threadvar to true "
  "try type unit until uses var virtual while with word write writeln xor");
VELLUMIX_WORDS(asm_words,
  "aaa adc add addl addq and andl andq bsf bsr bswap bt call callq cbw cdq cdqe clc cld cli "
  "cmc cmova cmovae cmovb cmove cmovne cmp cmpl cmpq cmpsb cmpxchg cpuid cqo cwd dec decl div "
  "enter hlt idiv imul in inc incl int into iret ja jae jb jbe jc je jecxz jg jge jl jle jmp "
  "jmpq jna jnc jne jng jnl jno jns jnz jo jp js jz lahf lea leal leaq leave lock lodsb lodsd "
  "lodsw loop loope loopne mov movb movl movq movsb movsd movsw movsx movw movzx mul neg nop "
  "not or orl out pop popa popf popl popq push pusha pushf pushl pushq rcl rcr rdtsc rep repe "
  "repne ret retq rol ror sahf sal sar sbb scasb seta setb sete setne setz setnz shl shld shr "
  "shrd stc std sti stosb stosd stosw sub subl subq syscall sysenter test testl testq xadd "
  "xchg xor xorl xorq");
VELLUMIX_WORDS(asm_directives,
  "align assume bits cpu db dd default dq dt dw endp ends equ extern global incbin model org "
  "proc resb resd resq resw section segment times");
VELLUMIX_WORDS(xbase_words,
  "announce append begin blank bottom break case class clear close continue create data "
  "declare default delete do else elseif end endcase enddo endif endclass exit external field "
  "for function get go goto if in index init local locate loop memvar method next nil on "
  "otherwise parameters private procedure public quit read recover recall replace request "
  "return say seek select sequence set skip static step store to top use var while with "
  ".t. .f. .and. .or. .not. .y. .n.");
VELLUMIX_WORDS(fortran_words,
  "allocatable allocate associate block call case character close common complex contains "
  "continue cycle data deallocate default dimension do double else elseif elemental end "
  "enddo endif exit external forall format function go goto if implicit in inout integer "
  "intent interface intrinsic kind len logical module none open optional out parameter pointer "
  "precision print private procedure program public pure read real recursive result return "
  "save select stop subroutine target then to type use where while write "
  "only value bind import contiguous abstract asynchronous class deferred enum enumerator "
  "extends final flush generic impure inquire namelist non_overridable nopass pass "
  "protected rewind sequence volatile wait backspace endfile entry equivalence include "
  "concurrent critical error endfunction endsubroutine endmodule endprogram endselect "
  "endtype endinterface endassociate endblock "
  ".and. .or. .not. .eqv. .neqv. .true. .false. .eq. .ne. .lt. .le. .gt. .ge.");
VELLUMIX_WORDS(css_words, "important");
VELLUMIX_WORDS(json_words, "true false null");
VELLUMIX_WORDS(toml_words, "true false inf nan");

#undef VELLUMIX_WORDS

// --- The languages ----------------------------------------------------------
//
// Where a string or comment ends, and where a run-on is bounded because
// going on could not be right (a quote left open must not colour the rest
// of the file):
//   c, cpp, csharp, java, go, javascript, typescript, python, lua, css,
//   toml, json,  "..." and '...' end at their line's end unless it ends in
//   make         a backslash; only the long forms (/* */, triple quotes,
//                template strings, raw strings, C#'s @"...") go on.
//   javascript, typescript, perl, ruby   a regular expression is one only
//                where the token before the slash leaves no value, and only
//                when it closes on its own line; else the slash divides.
//   sh           '...' and "..." go on over lines, but a line whose first
//                word is fi, done or esac ends them (it closes a block the
//                string began in); \ outside quotes escapes one byte.
//   perl, ruby   quotes, q{} and %w[] go on over lines, as the languages
//                allow; heredocs end at their word's line.
//   yaml         a block scalar ends at the first line not indented beyond
//                its key; quotes count only at a scalar's start, so an
//                apostrophe within a plain scalar opens nothing.
//   sql          '...' goes on over lines (SQL's strings may); "..." ends
//                at the line's end. pascal, fortran: every quote ends at
//                its line's end.
//   markup       attribute values and comments go on; a tag never closed
//                ends at the next '<'.

constexpr Language named(std::string_view name, Shape shape = Shape::code) {
  Language language{};
  language.name = name;
  language.shape = shape;
  return language;
}

// // and /* */ comments, "" strings and '' characters.
constexpr Language c_family(std::string_view name, Keywords words) {
  Language language = named(name);
  language.keywords = words;
  add(language, line_comment("//"));
  add(language, block_comment("/*", "*/"));
  return language;
}

constexpr Language make_c() {
  Language language = c_family("c", keywords(c_words));
  language.member_access = true;
  add(language, quoted("\""));
  add(language, char_literal("'"));
  language.string_prefixes = "LuU8";
  language.preprocessor = '#';
  return language;
}

constexpr Language make_cpp() {
  Language language = c_family("cpp", keywords(cpp_words));
  language.member_access = true;
  add(language, quoted("\""));
  add(language, char_literal("'"));
  language.string_prefixes = "LuU8R";
  language.raw_strings = true;
  language.quote_digit_separators = true;
  language.preprocessor = '#';
  return language;
}

constexpr Language make_csharp() {
  Language language = c_family("csharp", keywords(csharp_words));
  language.member_access = true;
  add(language, long_string("\"\"\"", "\"\"\"", 0));
  add(language, verbatim("@\""));
  add(language, verbatim("$@\""));
  add(language, verbatim("@$\""));
  add(language, quoted("$\""));
  add(language, quoted("\""));
  add(language, char_literal("'"));
  language.preprocessor = '#';
  return language;
}

constexpr Language make_java() {
  Language language = c_family("java", keywords(java_words));
  language.member_access = true;
  add(language, long_string("\"\"\"", "\"\"\""));
  add(language, quoted("\""));
  add(language, char_literal("'"));
  language.annotation = '@';
  language.word_extra = "$";
  language.word_start_extra = "$";
  return language;
}

constexpr Language make_javascript(std::string_view name, Keywords words) {
  Language language = c_family(name, words);
  add(language, quoted("\""));
  add(language, quoted("'"));
  Span template_string = long_string("`", "`");
  template_string.holes = true;
  add(language, template_string);
  language.member_access = true;
  language.regex_literals = true;
  language.word_extra = "$";
  language.word_start_extra = "$";
  return language;
}

constexpr Language make_typescript() {
  Language language = make_javascript("typescript", keywords(typescript_words));
  language.annotation = '@';
  return language;
}

constexpr Language make_go() {
  Language language = c_family("go", keywords(go_words));
  language.member_access = true;
  add(language, quoted("\""));
  add(language, long_string("`", "`", 0));
  add(language, char_literal("'"));
  return language;
}

constexpr Language make_rust() {
  Language language = named("rust");
  language.keywords = keywords(rust_words);
  language.member_access = true;
  add(language, line_comment("//"));
  Span comment = block_comment("/*", "*/");
  comment.nests = true;
  add(language, comment);
  add(language, bracketed("r", TokenClass::string, '#', '"', '"', 0));
  add(language, bracketed("br", TokenClass::string, '#', '"', '"', 0));
  add(language, long_string("\"", "\""));
  add(language, long_string("b\"", "\""));
  add(language, char_literal("'"));
  add(language, char_literal("b'"));
  add(language, piece("#![", "]", TokenClass::preprocessor));
  add(language, piece("#[", "]", TokenClass::preprocessor));
  return language;
}

constexpr Language make_python() {
  Language language = named("python");
  language.keywords = keywords(python_words);
  language.member_access = true;
  add(language, line_comment("#"));
  add(language, long_string("\"\"\"", "\"\"\""));
  add(language, long_string("'''", "'''"));
  add(language, quoted("\""));
  add(language, quoted("'"));
  language.string_prefixes = "rRbBuUfF";
  language.annotation = '@';
  return language;
}

constexpr Language make_sh() {
  Language language = named("sh");
  language.keywords = keywords(sh_words);
  add(language, at_word_start(line_comment("#")));
  add(language, long_string("$'", "'"));
  add(language, interpolating(long_string("$\"", "\"")));
  add(language, interpolating(long_string("\"", "\"")));
  add(language, long_string("'", "'", 0));
  add(language, long_string("`", "`"));
  add(language, piece("${", "}", TokenClass::preprocessor, true));
  language.dollar_variables = true;
  language.heredocs = true;
  language.heredoc_blank_word = true;
  language.escape_outside = '\\';
  language.shell_words = true;
  language.closing_words = keywords(sh_closing_words);
  return language;
}

constexpr Language make_make() {
  Language language = named("make", Shape::make);
  language.keywords = keywords(make_words);
  language.keywords_first_word = true;
  add(language, at_word_start(line_comment("#")));
  add(language, piece("$(", ")", TokenClass::preprocessor, true));
  add(language, piece("${", "}", TokenClass::preprocessor, true));
  add(language, interpolating(quoted("\"")));
  add(language, interpolating(quoted("'")));
  language.dollar_variables = true;
  language.word_extra = "-";
  language.word_start_extra = "-";
  return language;
}

constexpr Language make_cmake() {
  Language language = named("cmake");
  language.calls_are_keywords = true;
  add(language, bracketed("#[", TokenClass::comment, '=', '[', ']', ']'));
  add(language, line_comment("#"));
  add(language, bracketed("[", TokenClass::string, '=', '[', ']', ']'));
  add(language, long_string("\"", "\""));
  add(language, piece("${", "}", TokenClass::preprocessor, true));
  add(language, piece("$ENV{", "}", TokenClass::preprocessor));
  add(language, piece("$<", ">", TokenClass::preprocessor, true));
  return language;
}

constexpr Language make_perl() {
  Language language = named("perl");
  language.keywords = keywords(perl_words);
  Span pod = block_comment("=", "=cut");
  pod.line_start = true;
  pod.then_letter = true;
  add(language, pod);
  add(language, at_word_start(line_comment("#")));
  add(language, long_string("\"", "\""));
  add(language, long_string("'", "'"));
  add(language, long_string("`", "`"));
  language.heredocs = true;
  language.quote_operators = true;
  language.regex_literals = true;
  language.dollar_variables = true;
  language.dollar_specials = "@<^*?%+|$#!-&`'\"/\\,;.0_()[]";
  return language;
}

constexpr Language make_ruby() {
  Language language = named("ruby");
  language.keywords = keywords(ruby_words);
  Span block = block_comment("=begin", "=end");
  block.line_start = true;
  add(language, block);
  add(language, at_word_start(line_comment("#")));
  add(language, long_string("\"", "\""));
  add(language, long_string("'", "'"));
  add(language, long_string("`", "`"));
  language.word_extra = "?!";
  language.heredocs = true;
  language.percent_literals = true;
  language.regex_literals = true;
  language.member_access = true;
  return language;
}

constexpr Language make_lua() {
  Language language = named("lua");
  language.keywords = keywords(lua_words);
  add(language, bracketed("--[", TokenClass::comment, '=', '[', ']', ']'));
  add(language, line_comment("--"));
  add(language, bracketed("[", TokenClass::string, '=', '[', ']', ']'));
  add(language, quoted("\""));
  add(language, quoted("'"));
  return language;
}

constexpr Language make_sql() {
  Language language = named("sql");
  language.keywords = keywords(sql_words, true);
  // $1, a function's parameter; $$ is no variable.
  language.dollar_variables = true;
  language.dollar_specials = "";
  add(language, line_comment("--"));
  add(language, block_comment("/*", "*/"));
  add(language, doubled("'", true));
  add(language, doubled("\"", false));
  return language;
}

constexpr Language make_pascal() {
  Language language = named("pascal");
  language.keywords = keywords(pascal_words, true);
  add(language, piece("{$", "}", TokenClass::preprocessor, false, true));
  add(language, piece("(*$", "*)", TokenClass::preprocessor, false, true));
  add(language, block_comment("{", "}"));
  add(language, block_comment("(*", "*)"));
  add(language, line_comment("//"));
  add(language, doubled("'", false));
  language.number_prefixes = "$#%";
  return language;
}

constexpr Language make_asm() {
  Language language = named("asm");
  language.keywords = keywords(asm_words, true);
  language.directives = keywords(asm_directives, true);
  add(language, line_comment(";"));
  add(language, line_comment("#"));
  add(language, block_comment("/*", "*/"));
  add(language, quoted("\""));
  add(language, doubled("'", false));
  language.preprocessor = '%';
  language.dot_directives = true;
  language.word_extra = "@$?";
  return language;
}

constexpr Language make_xbase() {
  Language language = named("xbase");
  language.keywords = keywords(xbase_words, true);
  add(language, first_on_line(line_comment("*")));
  add(language, line_comment("&&"));
  add(language, line_comment("//"));
  add(language, block_comment("/*", "*/"));
  add(language, quoted("\"", 0));
  add(language, quoted("'", 0));
  language.preprocessor = '#';
  language.dot_words = true;
  return language;
}

constexpr Language make_fortran() {
  Language language = named("fortran");
  language.keywords = keywords(fortran_words, true);
  add(language, line_comment("!"));
  add(language, doubled("'", false));
  add(language, doubled("\"", false));
  language.preprocessor = '#';
  language.dot_words = true;
  language.column_one_comments = true;
  return language;
}

constexpr Language make_markup(std::string_view name) {
  Language language = named(name, Shape::markup);
  add(language, block_comment("<!--", "-->"));
  add(language, long_string("<![CDATA[", "]]>", 0));
  add(language, piece("<?", "?>", TokenClass::preprocessor, false, true));
  add(language, piece("<!", ">", TokenClass::preprocessor, false, true));
  return language;
}

constexpr Language make_css() {
  Language language = named("css", Shape::css);
  language.keywords = keywords(css_words);
  add(language, block_comment("/*", "*/"));
  add(language, quoted("\""));
  add(language, quoted("'"));
  language.annotation = '@';
  language.number_prefixes = "#";
  language.word_extra = "-";
  return language;
}

constexpr Language make_json() {
  Language language = named("json");
  language.keywords = keywords(json_words);
  add(language, key_if_colon(quoted("\"")));
  add(language, line_comment("//"));
  add(language, block_comment("/*", "*/"));
  return language;
}

constexpr Language make_yaml() {
  Language language = named("yaml", Shape::yaml);
  language.keywords = keywords(json_words, true);
  add(language, at_word_start(line_comment("#")));
  add(language, at_word_start(key_if_colon(long_string("\"", "\""))));
  add(language, at_word_start(key_if_colon(doubled("'", true))));
  return language;
}

constexpr Language make_toml() {
  Language language = named("toml", Shape::toml);
  language.keywords = keywords(toml_words);
  add(language, line_comment("#"));
  add(language, long_string("\"\"\"", "\"\"\""));
  add(language, long_string("'''", "'''", 0));
  add(language, quoted("\""));
  add(language, quoted("'", 0));
  language.number_extra = "-:+";
  return language;
}

constexpr Language make_ini() {
  Language language = named("ini", Shape::ini);
  add(language, first_on_line(line_comment(";")));
  add(language, first_on_line(line_comment("#")));
  add(language, quoted("\"", 0));
  return language;
}

constexpr Language c_language = finished(make_c());
constexpr Language cpp_language = finished(make_cpp());
constexpr Language csharp_language = finished(make_csharp());
constexpr Language java_language = finished(make_java());
constexpr Language javascript_language =
    finished(make_javascript("javascript", keywords(javascript_words)));
constexpr Language typescript_language = finished(make_typescript());
constexpr Language go_language = finished(make_go());
constexpr Language rust_language = finished(make_rust());
constexpr Language python_language = finished(make_python());
constexpr Language sh_language = finished(make_sh());
constexpr Language make_language = finished(make_make());
constexpr Language cmake_language = finished(make_cmake());
constexpr Language perl_language = finished(make_perl());
constexpr Language ruby_language = finished(make_ruby());
constexpr Language lua_language = finished(make_lua());
constexpr Language sql_language = finished(make_sql());
constexpr Language pascal_language = finished(make_pascal());
constexpr Language asm_language = finished(make_asm());
constexpr Language xbase_language = finished(make_xbase());
constexpr Language fortran_language = finished(make_fortran());
constexpr Language html_language = finished(make_markup("html"));
constexpr Language xml_language = finished(make_markup("xml"));
constexpr Language css_language = finished(make_css());
constexpr Language json_language = finished(make_json());
constexpr Language yaml_language = finished(make_yaml());
constexpr Language toml_language = finished(make_toml());
constexpr Language ini_language = finished(make_ini());
constexpr Language diff_language = finished(named("diff", Shape::diff));

// In the order --help lists them.
constexpr const Language* all_languages[] = {
    &c_language,      &cpp_language,     &csharp_language, &java_language,
    &javascript_language, &typescript_language, &go_language, &rust_language,
    &python_language, &sh_language,      &make_language,   &cmake_language,
    &perl_language,   &ruby_language,    &lua_language,    &sql_language,
    &pascal_language, &asm_language,     &xbase_language,  &fortran_language,
    &html_language,   &xml_language,     &css_language,    &json_language,
    &yaml_language,   &toml_language,    &ini_language,    &diff_language,
};

// --- Names ------------------------------------------------------------------

struct NameRule {
  std::string_view name;
  const Language* language;
};

// Whole file names, before extensions are looked at.
constexpr NameRule whole_names[] = {
    {"makefile", &make_language},     {"gnumakefile", &make_language},
    {"makefile.in", &make_language},  {"makefile.am", &make_language},
    {"cmakelists.txt", &cmake_language}, {".bashrc", &sh_language},
    {".bash_profile", &sh_language},  {".bash_logout", &sh_language},
    {".profile", &sh_language},       {".zshrc", &sh_language},
    {".zprofile", &sh_language},      {".kshrc", &sh_language},
    {"gemfile", &ruby_language},      {"rakefile", &ruby_language},
    {".gitconfig", &ini_language},    {".editorconfig", &ini_language},
};

// Extensions without their dot.
constexpr NameRule extensions[] = {
    {"c", &c_language},         {"h", &c_language},
    {"cc", &cpp_language},      {"cpp", &cpp_language},      {"cxx", &cpp_language},
    {"c++", &cpp_language},     {"hpp", &cpp_language},      {"hh", &cpp_language},
    {"hxx", &cpp_language},     {"h++", &cpp_language},      {"ipp", &cpp_language},
    {"tcc", &cpp_language},     {"inl", &cpp_language},
    {"cs", &csharp_language},   {"java", &java_language},
    {"js", &javascript_language}, {"mjs", &javascript_language}, {"cjs", &javascript_language},
    {"jsx", &javascript_language}, {"ts", &typescript_language}, {"tsx", &typescript_language},
    {"mts", &typescript_language}, {"cts", &typescript_language},
    {"go", &go_language},       {"rs", &rust_language},
    {"py", &python_language},   {"pyw", &python_language},   {"pyi", &python_language},
    {"sh", &sh_language},       {"bash", &sh_language},      {"zsh", &sh_language},
    {"ksh", &sh_language},      {"mk", &make_language},      {"mak", &make_language},
    {"am", &make_language},
    {"cmake", &cmake_language}, {"pl", &perl_language},      {"pm", &perl_language},
    {"t", &perl_language},      {"rb", &ruby_language},      {"rake", &ruby_language},
    {"gemspec", &ruby_language}, {"lua", &lua_language},     {"sql", &sql_language},
    {"pas", &pascal_language},  {"pp", &pascal_language},    {"dpr", &pascal_language},
    {"lpr", &pascal_language},  {"asm", &asm_language},      {"s", &asm_language},
    {"inc", &asm_language},     {"nasm", &asm_language},     {"prg", &xbase_language},
    {"ch", &xbase_language},    {"f", &fortran_language},    {"for", &fortran_language},
    {"f77", &fortran_language}, {"f90", &fortran_language},  {"f95", &fortran_language},
    {"f03", &fortran_language}, {"f08", &fortran_language},  {"html", &html_language},
    {"htm", &html_language},    {"xhtml", &html_language},   {"xml", &xml_language},
    {"xsd", &xml_language},     {"xsl", &xml_language},      {"xslt", &xml_language},
    {"svg", &xml_language},     {"css", &css_language},      {"json", &json_language},
    {"yaml", &yaml_language},   {"yml", &yaml_language},     {"toml", &toml_language},
    {"ini", &ini_language},     {"cfg", &ini_language},      {"conf", &ini_language},
    {"service", &ini_language}, {"socket", &ini_language},   {"timer", &ini_language},
    {"desktop", &ini_language},
    {"diff", &diff_language},   {"patch", &diff_language},
};

// Extensions that say little: several kinds of file wear them, so what the
// first line says ("#!", "<?xml", a root tag) goes first.
constexpr std::string_view weak_extensions[] = {"cfg", "conf", "inc", "cnf", "t"};

// Other names --highlight takes, and the language each stands for.
constexpr NameRule aliases[] = {
    {"js", &javascript_language}, {"ts", &typescript_language}, {"bash", &sh_language},
    {"shell", &sh_language},      {"c++", &cpp_language},       {"cxx", &cpp_language},
    {"py", &python_language},     {"python3", &python_language}, {"yml", &yaml_language},
    {"golang", &go_language},     {"patch", &diff_language},
};

// The programs of "#!" lines, with any version after them taken off.
constexpr NameRule interpreters[] = {
    {"sh", &sh_language},         {"bash", &sh_language},     {"zsh", &sh_language},
    {"ksh", &sh_language},        {"dash", &sh_language},     {"ash", &sh_language},
    {"mksh", &sh_language},       {"python", &python_language}, {"pypy", &python_language},
    {"perl", &perl_language},     {"ruby", &ruby_language},   {"lua", &lua_language},
    {"luajit", &lua_language},    {"node", &javascript_language}, {"nodejs", &javascript_language},
    {"make", &make_language},     {"gmake", &make_language},  {"cmake", &cmake_language},
};

const Language* look_up(const NameRule* rules, std::size_t count, std::string_view name) {
  for (std::size_t i = 0; i < count; ++i) {
    if (same_ignoring_case(rules[i].name, name)) return rules[i].language;
  }
  return nullptr;
}

template <std::size_t N>
const Language* look_up(const NameRule (&rules)[N], std::string_view name) {
  return look_up(rules, N, name);
}

bool starts_with(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// The program a "#!" line runs: its last path component, or after "env"
// (and env's options and settings) the word that follows.
const Language* interpreter_of(std::string_view rest) {
  auto next_word = [&rest]() {
    std::size_t start = 0;
    while (start < rest.size() && blank(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !blank(rest[end])) ++end;
    std::string_view word = rest.substr(start, end - start);
    rest = rest.substr(end);
    return word;
  };
  std::string_view program = next_word();
  std::size_t slash = program.find_last_of('/');
  if (slash != std::string_view::npos) program = program.substr(slash + 1);
  if (program == "env") {
    program = next_word();
    while (!program.empty() && (program[0] == '-' || program.find('=') != std::string_view::npos)) {
      program = next_word();
    }
    slash = program.find_last_of('/');
    if (slash != std::string_view::npos) program = program.substr(slash + 1);
  }
  // python3.12, perl5.36: the name before its version.
  std::size_t end = program.size();
  while (end > 0 && ((program[end - 1] >= '0' && program[end - 1] <= '9') || program[end - 1] == '.')) {
    --end;
  }
  return look_up(interpreters, program.substr(0, end));
}

}  // namespace

const Language* language_named(std::string_view name) {
  for (const Language* language : all_languages) {
    if (language->name == name) return language;
  }
  for (const NameRule& alias : aliases) {
    if (alias.name == name) return alias.language;
  }
  return nullptr;
}

const std::vector<std::string_view>& language_aliases() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const NameRule& alias : aliases) list.push_back(alias.name);
    return list;
  }();
  return names;
}

const std::vector<std::string_view>& language_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const Language* language : all_languages) list.push_back(language->name);
    return list;
  }();
  return names;
}

const Language* language_for_name(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty()) return nullptr;
  if (const Language* language = look_up(whole_names, name)) return language;
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return nullptr;
  return look_up(extensions, name.substr(dot + 1));
}

namespace {

// The extension of a path's last component, without its dot; empty when
// it has none.
std::string_view extension_of(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool weak_name(std::string_view path) {
  std::string_view extension = extension_of(path);
  for (std::string_view weak : weak_extensions) {
    if (same_ignoring_case(weak, extension)) return true;
  }
  return false;
}

// A first line that opens with a tag: "<name" and a blank, '>' or "/>".
bool root_tag(std::string_view line) {
  if (line.size() < 2 || line[0] != '<' || !ascii_letter(static_cast<unsigned char>(line[1]))) {
    return false;
  }
  std::size_t end = 1;
  while (end < line.size() && (ascii_letter(static_cast<unsigned char>(line[end])) ||
                               (line[end] >= '0' && line[end] <= '9') || line[end] == ':' ||
                               line[end] == '-' || line[end] == '_' || line[end] == '.')) {
    ++end;
  }
  return end == line.size() || line[end] == ' ' || line[end] == '\t' || line[end] == '>' ||
         line[end] == '/';
}

}  // namespace

bool language_needs_first_line(std::string_view path) {
  return language_for_name(path) == nullptr || weak_name(path);
}

const Language* language_for_file(std::string_view path, std::string_view first_line) {
  const Language* by_name = language_for_name(path);
  if (by_name != nullptr && !weak_name(path)) return by_name;
  if (starts_with(first_line, utf8_byte_order_mark)) first_line.remove_prefix(utf8_byte_order_mark.size());
  if (by_name != nullptr) {
    // A weak extension gives way to a "#!" line's program and to markup.
    if (starts_with(first_line, "#!")) {
      if (const Language* program = interpreter_of(first_line.substr(2))) return program;
      return by_name;
    }
    if (starts_with(first_line, "<?xml") || starts_with_ignoring_case(first_line, "<!DOCTYPE") ||
        root_tag(first_line)) {
      const Language* markup = language_for_first_line(first_line);
      return markup != nullptr ? markup : &xml_language;
    }
    return by_name;
  }
  return language_for_first_line(first_line);
}

const Language* language_for_first_line(std::string_view line) {
  if (starts_with(line, utf8_byte_order_mark)) line.remove_prefix(utf8_byte_order_mark.size());
  if (starts_with(line, "#!")) return interpreter_of(line.substr(2));
  if (starts_with(line, "<?xml")) return &xml_language;
  if (starts_with_ignoring_case(line, "<!DOCTYPE html") || starts_with_ignoring_case(line, "<html")) {
    return &html_language;
  }
  if (starts_with(line, "diff ") || starts_with(line, "--- ") || starts_with(line, "Index: ") ||
      starts_with(line, "Only in ")) {
    return &diff_language;
  }
  if (line == "---" || starts_with(line, "%YAML")) return &yaml_language;
  return nullptr;
}

}  // namespace vellumix::syntax
