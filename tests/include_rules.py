#!/usr/bin/env python3
"""Keeps the tree's layers: walks the tracked C++ sources and fails on the
first #include that a folder may not make.

    include_rules.py --source DIR     check the tree at DIR
    include_rules.py --self-test      check that a breach is caught

The table below is the whole rule. A folder may always include its own
files; a folder not in the table is a breach too, so that a new folder gets
its line here before it gets code. The program's folders are layers: each
may include the folders of the layers below its own, never one beside it
or above it, so they form no circle.
"""
import argparse
import os
import re
import subprocess
import sys

# The program's layers, bottom up: the routines it calls and the state they
# share; pictures; palettes and text; the scenes and the boards; the
# start-up sequence on top.
PROGRAM_LAYERS = [
    ["platform"],
    ["picture"],
    ["palette", "text"],
    ["scenes", "face"],
    ["app"],
]
PROGRAM = [folder for layer in PROGRAM_LAYERS for folder in layer]

# folder: the folders whose headers it may include
MAY_INCLUDE = {
    # The program: each folder over the layers below its own.
    **{folder: [below for lower in PROGRAM_LAYERS[:n] for below in lower]
       for n, layer in enumerate(PROGRAM_LAYERS) for folder in layer},
    # The host runs the program through the platform's interface; only a
    # build's main() names the program (its start-up sequence).
    "host/png": [],
    "host/record": [],
    "host": ["host/png", "host/record", "platform"],
    "host/window": ["host", "host/png", "host/record", "platform", "app"],
    "host/web": ["host", "host/png", "host/record", "platform", "app"],
    # Build-time tools read and write PNGs and may use the program's tables.
    "tools/buildtime": ["host/png"] + PROGRAM,
    # Benchmarks and tests drive everything but the build-time tools.
    "bench": ["host", "host/window", "host/png"] + PROGRAM,
    "tests": ["tests/support", "host", "host/web", "host/png"] + PROGRAM,
    "tests/support": ["host", "host/png"] + PROGRAM,
    "tests/fuzz": ["host", "host/png"] + PROGRAM,
    "tests/fence": PROGRAM,
}

# Third-party headers and the only folders (or files) that may include
# them. SDL is the window's display thread alone.
SYSTEM_HEADERS = [
    (re.compile(r"SDL"), ["host/window/sdl_display.cpp"]),
    (re.compile(r"X11/"), ["host/window/sdl_display.cpp"]),
    (re.compile(r"png\.h$"), ["host/png", "tests/fence"]),
    (re.compile(r"emscripten"), ["host/web"]),
    (re.compile(r"^libav"), ["host/record"]),
    (re.compile(r"gtest/"), ["tests", "tests/support"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    return os.path.dirname(path)


def owner_folder(header):
    """The folder of a quoted include, as written from the tree's root."""
    return os.path.dirname(header)


def check(files):
    """files: [(path, text)]. Returns the first breach as a message, or ''."""
    for path, text in files:
        folder = folder_of(path)
        if folder not in MAY_INCLUDE:
            return f"{path}: the folder {folder or '.'} has no line in the include table of {__file__}"
        allowed = set(MAY_INCLUDE[folder]) | {folder}
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, header = m.groups()
            if kind == "<":
                for pattern, folders in SYSTEM_HEADERS:
                    if pattern.search(header) and folder not in folders and path not in folders:
                        return f"{path}:{number}: {folder} may not include <{header}>"
                continue
            target = owner_folder(header)
            if target == "" or target.startswith(".."):
                # A generated header found on the include path, or one
                # beside the file (support/, the fuzz support).
                if target.startswith(".."):
                    return f"{path}:{number}: \"{header}\": include from the tree's root, not with .."
                continue
            if folder.startswith("tests") and target == "support":
                target = "tests/support"
            if target not in allowed:
                return f"{path}:{number}: {folder} may not include \"{header}\" (from {target})"
    return ""


def tracked_sources(root):
    try:
        out = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=root, check=True,
                             capture_output=True, text=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        out = []
        for base, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(("build", ".", "node_modules"))]
            out += [os.path.relpath(os.path.join(base, n), root) for n in names if n.endswith((".cpp", ".h"))]
    return sorted(out)


def self_test():
    cases = [
        ("face/board1.cpp", '#include "host/front_end.h"\n', "face may not include"),
        ("platform/files.cpp", '#include "text/fonts.h"\n', "platform may not include"),
        ("face/board1.cpp", '#include "app/startup_sequence.h"\n', "face may not include"),
        ("text/johab.cpp", '#include "palette/palette.h"\n', "text may not include"),
        ("scenes/logo.cpp", '#include "face/face_state.h"\n', "scenes may not include"),
        ("host/frame.cpp", '#include "palette/palette.h"\n', "host may not include"),
        ("host/snapshot.cpp", '#include "tools/buildtime/art_manifest.h"\n', "host may not include"),
        ("host/frame.cpp", "#include <SDL.h>\n", "may not include <SDL.h>"),
        ("host/window/window_backend.cpp", "#include <SDL.h>\n", "may not include <SDL.h>"),
        ("host/window/sdl_display.cpp", "#include <SDL.h>\n", ""),
        ("newfolder/x.cpp", "\n", "has no line"),
        ("face/board1.cpp", '#include "palette/palette.h"\n#include "face/boards.h"\n', ""),
    ]
    for path, text, expected in cases:
        got = check([(path, text)])
        if (expected == "" and got) or (expected and expected not in got):
            print(f"FAIL self-test {path} {text.strip()!r}: got {got!r}, expected {expected!r}")
            return 1
    print(f"ok: {len(cases)} cases of the include table")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    files = []
    for path in tracked_sources(args.source):
        with open(os.path.join(args.source, path), encoding="utf-8", errors="replace") as f:
            files.append((path, f.read()))
    breach = check(files)
    if breach:
        print("FAIL " + breach)
        return 1
    print(f"ok: {len(files)} files keep to their layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
