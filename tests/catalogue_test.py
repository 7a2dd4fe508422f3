#!/usr/bin/env python3
"""Holds the host's catalogues to its sources: the template the build made
from the marked texts is the committed po/mk3.pot (but for its date), and
every language of po/LINGUAS has each of its texts translated, none fuzzy,
none left over from a text that is gone.

  catalogue_test.py SOURCE_DIR FRESH_POT
"""
import os
import re
import sys


def entries(path):
    """The catalogue's entries: (msgid, msgstr, flags), the header left out."""
    text = open(path, encoding="utf-8").read()
    found = []
    for block in re.split(r"\n\s*\n", text):
        if re.search(r"^#~", block, re.M):
            found.append(("#~ " + block, "", {"obsolete"}))
            continue
        flags = set(f.strip() for line in re.findall(r"^#,(.*)$", block, re.M) for f in line.split(","))
        m = re.search(r"^msgid ((?:\".*\"\n?)+)^msgstr ((?:\".*\"\n?)+)", block, re.M)
        if not m:
            continue
        join = lambda s: "".join(re.findall(r'"(.*)"', s))
        if join(m.group(1)):
            found.append((join(m.group(1)), join(m.group(2)), flags))
    return found


def without_date(path):
    return [line for line in open(path, encoding="utf-8").read().splitlines()
            if not line.startswith('"POT-Creation-Date:')]


def main():
    source, fresh = sys.argv[1], sys.argv[2]
    po = os.path.join(source, "po")
    failures = []
    if without_date(fresh) != without_date(os.path.join(po, "mk3.pot")):
        failures.append("po/mk3.pot is stale: the sources' marked texts have changed "
                        "(cmake --build build --target update-po, then translate)")
    wanted = {msgid for msgid, _, _ in entries(fresh)}
    for lang in [l.strip() for l in open(os.path.join(po, "LINGUAS")) if l.strip() and not l.startswith("#")]:
        have = entries(os.path.join(po, f"{lang}.po"))
        ids = {msgid for msgid, _, _ in have}
        for msgid in sorted(wanted - ids):
            failures.append(f"{lang}.po has no text for {msgid!r}")
        for msgid, msgstr, flags in have:
            if "obsolete" in flags or msgid not in wanted:
                failures.append(f"{lang}.po keeps a text no source has: {msgid[:60]!r}")
            elif "fuzzy" in flags:
                failures.append(f"{lang}.po's text for {msgid!r} is fuzzy")
            elif not msgstr:
                failures.append(f"{lang}.po has no text for {msgid!r}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(wanted)} texts, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
