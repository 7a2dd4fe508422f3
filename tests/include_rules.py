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

# The host's layers, bottom up: PNG files; how a run ends and what the
# displays share; the backends and what a run leaves behind; the front end
# that builds the stack; the builds' main()s. Each may include the layers
# below its own and the platform, never the program (only a build's main()
# names the program's start-up sequence).
HOST_LAYERS = [
    ["host/png", "host/locale"],
    ["host/ending", "host/display"],
    ["host/backends", "host/capture"],
    ["host/front"],
    ["host/window", "host/web"],
]
HOST = [folder for layer in HOST_LAYERS for folder in layer]
HOST_BELOW_MAINS = [folder for layer in HOST_LAYERS[:-1] for folder in layer]

# folder: the folders whose headers it may include
MAY_INCLUDE = {
    # The program: each folder over the layers below its own.
    **{folder: [below for lower in PROGRAM_LAYERS[:n] for below in lower]
       for n, layer in enumerate(PROGRAM_LAYERS) for folder in layer},
    # The host: each folder over the layers below its own, and the platform
    # (PNG files need neither).
    **{folder: [below for lower in HOST_LAYERS[:n] for below in lower] + (["platform"] if n else [])
       for n, layer in enumerate(HOST_LAYERS) for folder in layer},
    # A build's main() runs the program's start-up sequence.
    "host/window": HOST_BELOW_MAINS + ["platform", "app"],
    "host/web": HOST_BELOW_MAINS + ["platform", "app"],
    # Build-time tools read and write PNGs and may use the program's tables.
    "tools/buildtime": ["host/png"] + PROGRAM,
    # Benchmarks and tests drive everything but the build-time tools.
    "bench": HOST_BELOW_MAINS + ["host/window"] + PROGRAM,
    "tests": ["tests/support", "host/web"] + HOST_BELOW_MAINS + PROGRAM,
    "tests/support": HOST_BELOW_MAINS + PROGRAM,
    "tests/fuzz": HOST_BELOW_MAINS + PROGRAM,
    "tests/fence": PROGRAM,
}

# A folder that others see through one header only (their tests may look
# inside).
FRONT_HEADERS = {
    "host/capture": "host/capture/capture.h",
}

# Third-party headers and the only folders (or files) that may include
# them. SDL is the window's display thread alone.
SYSTEM_HEADERS = [
    (re.compile(r"SDL"), ["host/window/sdl_display.cpp"]),
    (re.compile(r"X11/"), ["host/window/sdl_display.cpp"]),
    (re.compile(r"png\.h$"), ["host/png", "tests/fence"]),
    (re.compile(r"emscripten"), ["host/web"]),
    (re.compile(r"^libav"), ["host/capture"]),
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
            front = FRONT_HEADERS.get(target)
            if front and header != front and folder != target and not folder.startswith("tests"):
                return f"{path}:{number}: \"{header}\": outside {target} include its front header, {front}"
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
        ("face/board1.cpp", '#include "host/front/front_end.h"\n', "face may not include"),
        ("platform/files.cpp", '#include "text/fonts.h"\n', "platform may not include"),
        ("face/board1.cpp", '#include "app/startup_sequence.h"\n', "face may not include"),
        ("text/johab.cpp", '#include "palette/palette.h"\n', "text may not include"),
        ("scenes/logo.cpp", '#include "face/face_state.h"\n', "scenes may not include"),
        ("host/display/frame.cpp", '#include "palette/palette.h"\n', "host/display may not include"),
        ("host/capture/snapshot.cpp", '#include "tools/buildtime/art_manifest.h"\n', "host/capture may not"),
        ("host/display/frame.cpp", "#include <SDL.h>\n", "may not include <SDL.h>"),
        ("host/ending/exit_status.cpp", '#include "host/front/options.h"\n', "host/ending may not"),
        ("host/backends/headless_backend.cpp", '#include "host/capture/snapshot.h"\n', "host/backends may not"),
        ("host/capture/snapshot.cpp", '#include "host/display/frame.h"\n', ""),
        ("host/front/options.cpp", '#include "host/window/sdl_display.h"\n', "host/front may not"),
        ("host/front/front_end.cpp", '#include "host/capture/snapshot.h"\n', "its front header"),
        ("host/front/front_end.cpp", '#include "host/capture/capture.h"\n', ""),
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
