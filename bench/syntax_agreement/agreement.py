#!/usr/bin/python3
"""How far the syntax lexer agrees with an independent highlighter.

Runs the lexer (through syntax_classes) and Pygments (Debian's
python3-pygments, run as a black box through its public API) on the same
files, maps both to the classes the drawn pages show, and compares them
character by character, blanks left out (and lines longer than the
lexer lexes, which it draws plain on purpose). Prints, per language, the share of
characters that agree and the longest run-on: the most lines in a row the
lexer draws whole as a string or comment where Pygments draws them mostly
as code (a string or comment that did not end where it should).

  agreement.py SYNTAX_CLASSES                 the machine's files (below)
  agreement.py SYNTAX_CLASSES LANG FILE...    files of one language
  agreement.py -v ...                         also the worst lines per file

Pygments is the reference, not the truth: where a reader could take a
token either way the map accepts both (Keyword.Type and Name.Builtin as a
keyword or plain, String.Doc as a string or a comment, a variable as plain
or preprocessor, ...).
"""

import glob
import os
import re
import subprocess
import sys

# Debian's Pygments, whatever python3 comes first on the PATH.
sys.path.insert(0, "/usr/lib/python3/dist-packages")
import pygments  # noqa: E402
from pygments import lexers  # noqa: E402
from pygments.token import Token  # noqa: E402

# Our language, Pygments' lexer for it, and real files of a Debian machine
# (globs; the first few that exist, at most MAX_FILES).
SETS = [
    ("c", "c", ["/usr/include/stdio.h", "/usr/include/string.h", "/usr/include/zlib.h",
                "/usr/include/x86_64-linux-gnu/sys/socket.h", "/usr/include/pthread.h"]),
    ("cpp", "cpp", ["/usr/include/c++/*/bits/stl_vector.h", "/usr/include/c++/*/bits/basic_string.tcc",
                    "/usr/include/c++/*/optional", "/usr/include/c++/*/bits/shared_ptr_base.h"]),
    ("python", "python3", ["/usr/lib/python3.*/json/decoder.py", "/usr/lib/python3.*/argparse.py",
                           "/usr/lib/python3.*/shlex.py", "/usr/lib/python3.*/textwrap.py",
                           "/usr/lib/python3.*/email/utils.py"]),
    ("perl", "perl", ["/usr/share/perl/5.*/File/Basename.pm", "/usr/share/perl/5.*/Text/Wrap.pm",
                      "/usr/share/perl/5.*/Getopt/Long.pm", "/usr/share/perl/5.*/File/Temp.pm",
                      "/usr/share/perl/5.*/Text/ParseWords.pm", "/usr/bin/c_rehash"]),
    ("sh", "bash", ["/usr/bin/zgrep", "/usr/bin/gunzip", "/usr/bin/zdiff", "/usr/bin/zless",
                    "/usr/bin/ldd", "/usr/bin/which.debianutils"]),
    ("javascript", "javascript", ["/usr/share/javascript/jquery/jquery.js",
                                  "/usr/share/javascript/underscore/underscore.js",
                                  "/usr/share/gitweb/static/gitweb.js",
                                  "/usr/share/doc/python3/_static/searchtools.js",
                                  "/usr/share/doc/python3/_static/sphinx_highlight.js",
                                  "/usr/share/doc/python3/_static/doctools.js"]),
    ("cmake", "cmake", ["/usr/share/cmake-*/Modules/FindThreads.cmake",
                        "/usr/share/cmake-*/Modules/FindZLIB.cmake",
                        "/usr/share/cmake-*/Modules/GNUInstallDirs.cmake",
                        "/usr/share/cmake-*/Modules/CheckCSourceCompiles.cmake"]),
    ("make", "make", ["/usr/lib/python3.*/config-3.*/Makefile", "/usr/share/doc/*/examples/Makefile",
                      "/usr/src/*/Makefile"]),
    ("sql", "postgresql", ["/usr/share/postgresql/*/information_schema.sql",
                           "/usr/share/postgresql/*/system_views.sql",
                           "/usr/share/postgresql/*/system_functions.sql",
                           "/usr/share/postgresql/*/extension/*--1.0.sql"]),
    # Pygments' fixed-form lexer reads a tab-indented line's first columns
    # as its label field; these .f files are tab-indented free-form text.
    ("fortran", "fortran", ["/usr/share/cmake-*/Modules/FortranCInterface/*.f90",
                            "/usr/share/cmake-*/Modules/FortranCInterface/*.f",
                            "/usr/share/cmake-*/Modules/CheckIPOSupported/*.f"]),
    ("go", "go", ["/usr/share/doc/git/contrib/persistent-https/*.go"]),
    ("yaml", "yaml", ["/usr/share/perl/5.*/CPAN/Kwalify/distroprefs.yml",
                      "/usr/share/doc/libbenchmark-dev/benchmark/_config.yml",
                      "/usr/share/lintian/data/archive/auto-rejection.yaml",
                      "/usr/share/doc/python3-yaml/examples/pygments-lexer/example.yaml"]),
    ("css", "css", ["/usr/share/gitweb/static/gitweb.css", "/usr/share/doc/python3/_static/basic.css",
                    "/usr/share/doc/python3/_static/nature.css", "/usr/share/doc/nodejs/api/assets/style.css",
                    "/usr/share/javascript/*/*.css",
                    "/usr/share/doc/*/html/*.css", "/usr/share/doc/*/*.css"]),
    ("html", "html", ["/usr/share/doc/python3*/html/*.html", "/usr/share/doc/*/html/index.html",
                      "/usr/share/doc/*/*.html"]),
    ("xml", "xml", ["/usr/share/mime/packages/freedesktop.org.xml", "/usr/share/dbus-1/*.conf",
                    "/etc/fonts/fonts.conf", "/usr/share/xml/fontconfig/fonts.dtd",
                    "/usr/share/metainfo/*.xml"]),
    ("json", "json", ["/usr/share/doc/*/*.json", "/usr/share/*/*.json", "/usr/lib/python3.*/*/*.json"]),
    ("ini", "ini", ["/etc/systemd/*.conf", "/usr/lib/systemd/system/*.service",
                    "/etc/xdg/user-dirs.conf", "/usr/share/applications/*.desktop"]),
    ("pascal", "delphi", ["/usr/share/doc/fp-units-*/*/examples/*/*.pas"]),
]
MAX_FILES = 6
# The lexer draws a longer line plain (syntax/lexer.h): such lines are left
# out of the count.
MAX_LINE = 2048

NUMBER_RE = re.compile(r"[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?|0x[0-9a-fA-F]+|0o[0-7]+")

PLAIN, KEYWORD, COMMENT, STRING, PREPROCESSOR, NUMBER, ADDED, REMOVED, HEADING = ".kcspn+-h"


def reference_classes(ttype):
    """The classes a reader would accept for a Pygments token type."""
    def under(*parents):
        return any(ttype in parent for parent in parents)
    if under(Token.Comment.Preproc, Token.Comment.PreprocFile):
        return PREPROCESSOR + COMMENT
    if under(Token.String.Doc):
        return STRING + COMMENT
    if under(Token.Comment):
        return COMMENT
    if under(Token.String.Interpol, Token.String.Affix):
        return STRING + PREPROCESSOR + PLAIN + KEYWORD
    if under(Token.String):
        return STRING
    if under(Token.Literal.Number):
        return NUMBER
    if under(Token.Keyword.Type, Token.Keyword.Pseudo, Token.Keyword.Namespace):
        return KEYWORD + PLAIN
    if under(Token.Keyword):
        return KEYWORD
    if under(Token.Operator.Word):
        return KEYWORD + PLAIN
    if under(Token.Name.Tag):
        return KEYWORD
    if under(Token.Name.Builtin, Token.Name.Attribute, Token.Name.Constant, Token.Name.Exception,
             Token.Name.Namespace, Token.Name.Class, Token.Name.Function.Magic):
        return KEYWORD + PLAIN
    if under(Token.Name.Variable):
        return PREPROCESSOR + PLAIN
    if under(Token.Name.Decorator, Token.Name.Label):
        return PREPROCESSOR + PLAIN
    if under(Token.Name.Entity):
        return NUMBER + PLAIN
    if under(Token.Generic.Inserted):
        return ADDED
    if under(Token.Generic.Deleted):
        return REMOVED
    if under(Token.Generic.Heading, Token.Generic.Subheading):
        return HEADING
    if under(Token.Error):
        return PLAIN + KEYWORD + COMMENT + STRING + PREPROCESSOR + NUMBER
    return PLAIN


class Context:
    """Where a language's reference tokens mean what our classes draw
    another way on purpose: the readings a reader would take as the same.

    cmake  an unquoted argument (String) may be plain: every argument is a
           string to CMake, and we draw only quoted ones as strings
    make   $(...) and ${...} whole (Pygments draws the brackets as a
           keyword, the name as text) may be preprocessor; a rule's target
           (Name.Function) a keyword; a recipe's line, which Pygments draws
           whole as preprocessor without lexing its shell text, anything
    html   the brackets of a tag may be keywords (we draw the tag whole);
           a script's and a style's text may be plain (we draw it plain)
    xml    the brackets of a tag may be keywords
    yaml   a block scalar's text (Name.Constant) may be a string; a plain
           scalar that is one whole number a number; a directive line
           preprocessor; a document marker a heading
    css    a selector (Name.Tag, Name.Class) and a value word
           (Keyword.Constant) may be plain; an at-rule's word preprocessor;
           a unit after its number (1px) a number; !important a keyword
    """

    def __init__(self, language):
        self.language = language
        self.depth = 0        # make: within $( )
        self.raw_text = 0     # html: 1 after <script or <style, 2 within its text
        self.previous = ""
        self.previous_type = Token.Text
        self.line_start = True
        self.directive = False    # yaml: on a %YAML or %TAG line

    def accepted(self, ttype, value):
        accepted = reference_classes(ttype)
        language = self.language
        if language == "cmake":
            if ttype is Token.Literal.String:
                accepted += PLAIN
            if value in ("${", "$ENV{", "}", "$<", ">"):
                accepted += PREPROCESSOR
        elif language == "make":
            if ttype in Token.Keyword and value in ("$(", "${"):
                self.depth += 1
            if self.depth > 0:
                accepted += PREPROCESSOR
            if ttype in Token.Keyword and value in (")", "}") and self.depth > 0:
                self.depth -= 1
            if ttype in Token.Name.Function:
                accepted += KEYWORD
            if ttype in Token.Comment.Preproc and value.startswith("\t"):
                # A recipe's line, which Pygments leaves unlexed: its shell
                # text may be drawn as we draw it.
                accepted += PLAIN + KEYWORD + STRING + PREPROCESSOR + NUMBER + COMMENT
        elif language in ("html", "xml"):
            if ttype in Token.Punctuation and value.strip() in ("<", "/", ">", "/>", "</", "?>"):
                accepted += KEYWORD
            if language == "html":
                if self.raw_text == 2:
                    if ttype in Token.Punctuation and value.strip() == "<":
                        self.raw_text = 0
                    else:
                        accepted += PLAIN
                elif ttype in Token.Name.Tag and value.lower() in ("script", "style") \
                        and self.previous.strip() == "<":
                    self.raw_text = 1
                elif self.raw_text == 1 and ttype in Token.Punctuation and ">" in value:
                    self.raw_text = 2
        elif language == "yaml":
            # A block scalar's text (Name.Constant) is a string; a plain
            # scalar that is one whole number a number, true/false/null a
            # keyword; a directive line preprocessor; --- a heading.
            if ttype in Token.Name.Constant:
                accepted += STRING
            if NUMBER_RE.fullmatch(value.strip()):
                accepted += NUMBER
            if ttype in Token.Literal.Scalar.Plain and value.strip().lower() in ("true", "false", "null"):
                accepted += KEYWORD
            if value.startswith("%") and self.line_start:
                self.directive = True
            if self.directive:
                accepted += PREPROCESSOR
            if value.strip() in ("---", "..."):
                accepted += HEADING
        elif language == "css":
            if ttype in Token.Name.Tag or ttype in Token.Name.Class or ttype in Token.Keyword.Constant:
                accepted += PLAIN
            if ttype in Token.Keyword.Type and self.previous_type in Token.Literal.Number:
                accepted += NUMBER  # a unit: 1px is one number
            if ttype in Token.Comment.Preproc and value.startswith("!"):
                accepted += KEYWORD + PLAIN  # !important
            if ttype in Token.Punctuation and value == "@":
                accepted += PREPROCESSOR
            if ttype in Token.Keyword and self.previous == "@":
                accepted += PREPROCESSOR
        if value.strip():
            self.previous = value
            self.previous_type = ttype
            self.line_start = False
        if "\n" in value:
            self.line_start = True
            self.directive = False
        return accepted


def our_classes(tool, language, path):
    out = subprocess.run([tool, path, language], capture_output=True, check=True).stdout
    rows = out.decode("ascii").split("\n")[1:]
    return rows


def compare(tool, language, pygments_name, path, verbose):
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("utf-8", errors="replace").replace("\r\n", "\n")
    if not text.endswith("\n"):
        text += "\n"
    lines = text.split("\n")[:-1]
    ours_bytes = our_classes(tool, language, path)
    # Our classes are a byte's; a character takes its first byte's.
    ours = []
    for line, row in zip(lines, ours_bytes):
        classes = []
        b = 0
        for ch in line:
            classes.append(row[b] if b < len(row) else PLAIN)
            b += len(ch.encode("utf-8", errors="replace"))
        ours.append(classes)
    lexer = lexers.get_lexer_by_name(pygments_name, stripnl=False, stripall=False, ensurenl=True)
    ref = [[] for _ in lines]
    row = 0
    context = Context(language)
    for ttype, value in lexer.get_tokens(text):
        accepted = context.accepted(ttype, value)
        for ch in value:
            if ch == "\n":
                row += 1
                continue
            if row < len(ref):
                ref[row].append(accepted)
    agree = total = 0
    worst = []
    run = longest = 0
    for n, line in enumerate(lines):
        if len(line.encode("utf-8", errors="replace")) > MAX_LINE:
            continue  # drawn plain on purpose
        mine, theirs = ours[n] if n < len(ours) else [], ref[n]
        line_agree = line_total = 0
        mine_long = theirs_code = counted = 0
        for i, ch in enumerate(line):
            if ch in " \t\f\v":
                continue
            m = mine[i] if i < len(mine) else PLAIN
            t = theirs[i] if i < len(theirs) else PLAIN
            line_total += 1
            if m in t:
                line_agree += 1
            counted += 1
            if m in STRING + COMMENT:
                mine_long += 1
            if not any(c in t for c in STRING + COMMENT):
                theirs_code += 1
        agree += line_agree
        total += line_total
        # A line drawn whole as string or comment that the reference draws
        # mostly as code: part of a run-on.
        if counted and mine_long == counted and theirs_code * 2 > counted:
            run += 1
            longest = max(longest, run)
        else:
            run = 0
        if verbose and line_total and line_agree < line_total:
            worst.append((line_total - line_agree, n + 1, line, "".join(mine), "".join(
                t[0] if t else PLAIN for t in theirs)))
    if verbose:
        worst.sort(reverse=True)
        for missed, number, line, mine, theirs in worst[:12]:
            print(f"    {os.path.basename(path)}:{number}: {missed} missed\n      {line}\n"
                  f"      {mine}\n      {theirs}")
    return agree, total, longest


def files_of(patterns):
    found = []
    for pattern in patterns:
        for path in sorted(glob.glob(pattern)):
            real = os.path.realpath(path)
            if os.path.isfile(real) and real not in found and os.path.getsize(real) < 2_000_000:
                found.append(real)
    return found[:MAX_FILES]


def main(argv):
    verbose = "-v" in argv
    argv = [a for a in argv if a != "-v"]
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    tool = argv[1]
    if len(argv) > 3:
        names = {ours: theirs for ours, theirs, _ in SETS}
        sets = [(argv[2], names.get(argv[2], argv[2]), argv[3:])]
        explicit = True
    else:
        sets = SETS
        explicit = False
    print(f"Pygments {pygments.__version__}")
    print("| language | files | characters | agreement | longest run-on (lines) |")
    print("|---|---|---|---|---|")
    worst = 1.0
    for language, pygments_name, patterns in sets:
        paths = patterns if explicit else files_of(patterns)
        if not paths:
            continue
        agree = total = longest = 0
        for path in paths:
            if verbose:
                print(f"  {path}")
            a, t, run = compare(tool, language, pygments_name, path, verbose)
            agree += a
            total += t
            longest = max(longest, run)
        share = agree / total if total else 1.0
        worst = min(worst, share)
        label = language if pygments_name in (language, "python3", "bash", "postgresql") else \
            f"{language} ({pygments_name})"
        print(f"| {label} | {len(paths)} | {total} | {share:.3f} | {longest} |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
