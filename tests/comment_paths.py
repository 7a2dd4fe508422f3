#!/usr/bin/env python3
"""Keeps the comments' paths true: walks the tracked sources (C++, CMake,
Python, JS, shell, HTML) and fails on every comment that names a path of
the repository that is not there, as file:line and the path.

    comment_paths.py --source DIR     check the tree at DIR
    comment_paths.py --self-test      check that a moved path is caught

The rule, whole:
- A comment is what follows `//` (not after a `:`, so no URL) or `#` (at a
  line's start or after a blank), what lies between `/*` and `*/` or
  `<!--` and `-->`, and a Python docstring (a string that opens a line
  with three quotes).
- A path in it starts with one of the repository's top folders (`host/`,
  `tests/`, `tools/`, ...) and stands alone: not after a word, `/`, `.`,
  `~` or `-`, so `build/tests/x`, `/tmp/x` and `~/.config/mk3/` are not
  the tree's. Only `text/html` and its kind are left alone: under `text/`,
  a name of one `/` and no extension is a media type.
- It is there when it names a tracked file or folder, or a tracked file
  without its extension (a built tool named after its source). `*` and a
  `<name>` stand for any part of a name. A path that git ignores (a build
  product, `tests/web/node_modules/`) is not checked.
"""
import argparse
import fnmatch
import os
import re
import subprocess
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".cmake", ".py", ".js", ".mjs", ".sh", ".html")
SOURCE_NAMES = ("CMakeLists.txt",)
SCRIPT_SHEBANG = re.compile(r"^#!.*\b(sh|bash|python3?)\b")

HASH_COMMENTED = (".cmake", ".py", ".sh", "CMakeLists.txt")
SLASH_COMMENTED = (".cpp", ".h", ".js", ".mjs", ".html")

# A name made of path characters; <name> and * are placeholders.
TOKEN = r"[\w.*<>+-]*(?:/[\w.*<>+-]*)*"


def comments(path, text):
    """Yields (line number, comment text) for every comment of the file."""
    hashes = path.endswith(HASH_COMMENTED) or text.startswith("#!")
    slashes = path.endswith(SLASH_COMMENTED)
    html = path.endswith(".html")
    python = path.endswith(".py") or (text.startswith("#!") and "python" in text.split("\n", 1)[0])
    block_end = None  # the closing mark of the block comment we are in
    for number, line in enumerate(text.splitlines(), 1):
        rest = line
        while rest:
            if block_end:
                end = rest.find(block_end)
                yield number, rest if end < 0 else rest[:end]
                if end < 0:
                    break
                rest, block_end = rest[end + len(block_end):], None
                continue
            starts = []
            if slashes:
                m = re.search(r"(?<!:)//", rest)
                if m:
                    starts.append((m.start(), "line"))
                i = rest.find("/*")
                if i >= 0:
                    starts.append((i, "*/"))
            if html:
                i = rest.find("<!--")
                if i >= 0:
                    starts.append((i, "-->"))
            if hashes:
                m = re.search(r"(?:^|(?<=\s))#", rest)
                if m:
                    starts.append((m.start(), "line"))
            if python:
                m = re.match(r'\s*[rRbBuU]?("""|\'\'\')', rest)
                if m:
                    starts.append((m.end() - 3, m.group(1)))
            if not starts:
                break
            at, kind = min(starts)
            if kind == "line":
                yield number, rest[at:]
                break
            rest, block_end = rest[at + len(kind) if kind in ('"""', "'''") else at + 2:], kind


def path_pattern(tops):
    names = "|".join(re.escape(t) for t in sorted(tops, key=len, reverse=True))
    return re.compile(r"(?<![\w/.~-])(?:" + names + r")/" + TOKEN)


def looks_like_path(name):
    """Whether name is a path and not a media type (text/html)."""
    return not re.fullmatch(r"text/[\w+-]+", name)


def is_there(name, files, folders):
    """Whether name (a path, maybe with * and <name>) names a tracked file
    or folder, or a tracked file without its extension."""
    pattern = re.sub(r"<[^>]*>", "*", name)
    if pattern.endswith("/"):
        return any(fnmatch.fnmatchcase(d + "/", pattern) for d in folders)
    for f in files:
        if fnmatch.fnmatchcase(f, pattern) or fnmatch.fnmatchcase(os.path.splitext(f)[0], pattern):
            return True
    return any(fnmatch.fnmatchcase(d, pattern) for d in folders)


def check_against(sources, tracked, ignored=lambda names: set()):
    """sources: [(path, text)] to read; tracked: every tracked file;
    ignored(names): those of the names that git ignores. Returns one
    message for each comment's path that is not there."""
    folders = {os.path.dirname(f) for f in tracked}
    for f in list(folders):
        while f:
            f = os.path.dirname(f)
            folders.add(f)
    folders.discard("")
    tops = {f for f in folders if "/" not in f}
    find = path_pattern(tops)
    missing = []
    for path, text in sources:
        for number, comment in comments(path, text):
            for m in find.finditer(comment):
                name = m.group(0).rstrip(".,:;)'`\"")
                if looks_like_path(name) and not is_there(name, tracked, folders):
                    missing.append((path, number, name))
    # A folder's name is ignored as a folder: ask for a file in it.
    inside = {name: name.rstrip("/") + "/x" for _, _, name in missing}
    skip = ignored(set(inside) | set(inside.values()))
    return [f"{path}:{number}: {name} is not in the repository"
            for path, number, name in missing if name not in skip and inside[name] not in skip]


def git_ignored(root):
    """ignored(names) for check_against: the names that the tree's
    .gitignore files ignore (none without git)."""
    def ignored(names):
        try:
            r = subprocess.run(["git", "check-ignore", "--no-index", "--stdin"], cwd=root, input="\n".join(names),
                               capture_output=True, text=True)
        except OSError:
            return set()
        return set(r.stdout.split("\n"))
    return ignored


def is_source(path, root):
    if path.endswith(SOURCE_SUFFIXES) or os.path.basename(path) in SOURCE_NAMES:
        return True
    if "." in os.path.basename(path):
        return False
    try:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            return bool(SCRIPT_SHEBANG.match(f.readline()))
    except OSError:
        return False


def tracked_files(root):
    try:
        return subprocess.run(["git", "ls-files"], cwd=root, check=True, capture_output=True,
                              text=True).stdout.split("\n")[:-1]
    except (OSError, subprocess.CalledProcessError):
        out = []
        for base, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(("build", "node_modules")) and d != ".git"]
            out += [os.path.relpath(os.path.join(base, n), root) for n in names]
        return sorted(out)


def self_test():
    tracked = ["host/front/options.cpp", "host/front/options.h", "host/web/page_main.cpp",
               "host/web/shell.html", "tests/include_rules.py", "tools/buildtime/spr_convert.cpp",
               "assets/art/mk3a/1.png", "text/fonts.h"]
    # (file, text, the paths it must name as missing); \x23 is a comment's
    # hash that this file's own check must not take for one.
    cases = [
        ("face/board1.cpp", "// the pacing (host/period_pacing.h) owes the cost\n", ["host/period_pacing.h"]),
        ("face/board1.cpp", "// host/front/options.h holds the table.\n", []),
        ("face/board1.cpp", '#include "x.h"\n/* as host/output_failures.h says,\n   and tests/gone/ */\n',
         ["host/output_failures.h", "tests/gone/"]),
        ("face/board1.cpp", 'const char* p = "host/moved.h";  // a string, not a comment\n', []),
        ("face/board1.cpp", "// build/tests/mk3_tests, /tmp/host/x.h, ~/.local/tests/y/ are not the tree's\n", []),
        ("face/board1.cpp", "// https://example.invalid/host/x.h is an address\n", []),
        ("face/board1.cpp", "// host/front/options.*, host/<name>/, host/web/*_main.cpp, assets/art/<name>/<f>.png\n", []),
        ("face/board1.cpp", "// tools/buildtime/spr_convert turns the PNGs, in host/front\n", []),
        ("face/board1.cpp", "// the fonts that tools/make_fonts builds\n", ["tools/make_fonts"]),
        ("face/board1.cpp", "// served as text/html, never text/plain\n", []),
        ("tests/x.py", '"""Reads host/settings_file.h.\n\nand tests/include_rules.py\n"""\nx = 1  \x23 tests/old.py\n',
         ["host/settings_file.h", "tests/old.py"]),
        ("tests/x.py", 'x = "# host/not_a_comment.h"\n', []),
        ("cmake/x.cmake", "set(A host/gone.cpp)  \x23 host/gone.cpp was here\n", ["host/gone.cpp"]),
        ("host/web/shell.html", "<!-- host/web/page.js -->\n<script>\n  // host/web/shell.html\n</script>\n",
         ["host/web/page.js"]),
        ("tests/run", "#!/bin/sh\n# see tests/moved.sh\necho ${#x} tests/moved.sh\n", ["tests/moved.sh"]),
        ("tools/x.sh", "# npm installs into tests/web/node_modules, and builds host/FACE.SPR\n", []),
    ]
    # As the tree's .gitignore says: node_modules/ and *.SPR.
    def ignored(names):
        return {n for n in names if "node_modules/" in n or n.endswith(".SPR")}
    failed = 0
    for path, text, expected in cases:
        got = [m.split(": ", 1)[1].split(" ", 1)[0] for m in check_against([(path, text)], tracked + [path], ignored)]
        if got != expected:
            print(f"FAIL self-test {path} {text!r}: found missing {got}, expected {expected}")
            failed += 1
    if failed:
        return 1
    print(f"ok: {len(cases)} cases of comments' paths")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    tracked = tracked_files(args.source)
    sources = []
    for path in tracked:
        if is_source(path, args.source):
            with open(os.path.join(args.source, path), encoding="utf-8", errors="replace") as f:
                sources.append((path, f.read()))
    missing = check_against(sources, tracked, git_ignored(args.source))
    for line in missing:
        print("FAIL " + line)
    if missing:
        return 1
    print(f"ok: the comments of {len(sources)} files name only paths that are there")
    return 0


if __name__ == "__main__":
    sys.exit(main())
