#!/usr/bin/env python3
"""The host speaks the user's language: Korean where the locale says ko,
also on a machine that has generated no Korean locale (as a fresh Debian
has only C.UTF-8), English for en_US and C, the English byte for byte what
it is with no locale at all.

  language_test.py MK3
"""
import os
import re
import subprocess
import sys
import unicodedata

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def run(mk3, args, **env):
    clean = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
    clean.update(env)
    return subprocess.run([mk3] + args, env=clean, capture_output=True, text=True, timeout=30)


def hangul(text):
    return any("\uac00" <= c <= "\ud7a3" for c in text)


def columns(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


def main():
    mk3 = sys.argv[1]
    english = run(mk3, ["--help"])
    check(english.returncode == 0 and english.stdout.startswith("Usage: mk3 [OPTION]..."),
          "with no locale --help is English")
    english_bad = run(mk3, ["--fulscreen"])

    # Each way of naming Korean, and each way of naming English.
    korean = [{"LANG": "ko_KR.UTF-8"}, {"LC_ALL": "ko_KR.UTF-8", "LANG": "en_US.UTF-8"},
              {"LC_MESSAGES": "ko_KR.UTF-8"}, {"LANGUAGE": "ko", "LANG": "en_US.UTF-8"}]
    plain = [{"LANG": "en_US.UTF-8"}, {"LANG": "C"}, {"LC_ALL": "C", "LANGUAGE": "ko"},
             {"LC_ALL": "en_US.UTF-8", "LANG": "ko_KR.UTF-8"}, {"LANG": "C.UTF-8"}]
    for env in korean:
        r = run(mk3, ["--help"], **env)
        check(r.returncode == 0 and r.stdout.startswith("사용법: mk3 [옵션]...") and "종료 상태:" in r.stdout,
              f"{env}: --help is Korean")
        bad = run(mk3, ["--fulscreen"], **env)
        check(bad.returncode == 2 and "알 수 없는 옵션 '--fulscreen'" in bad.stderr and "--fullscreen" in bad.stderr
              and hangul(bad.stderr.splitlines()[-1]), f"{env}: a bad option is refused in Korean ({bad.stderr!r})")
    for env in plain:
        r = run(mk3, ["--help"], **env)
        check(r.stdout == english.stdout, f"{env}: --help is the English one")
        bad = run(mk3, ["--fulscreen"], **env)
        check(bad.stderr == english_bad.stderr and bad.returncode == 2, f"{env}: a bad option is refused in English")

    # The Korean help keeps the English one's layout: every option, key and
    # status in its place, within 80 columns.
    r = run(mk3, ["--help"], LANG="ko_KR.UTF-8")
    names = lambda text: re.findall(r"^  ((?:-[a-z], )?--[a-z-]+|\d+ )", text, re.M)
    check(names(r.stdout) == names(english.stdout), "the Korean --help lists the same options and statuses")
    wide = [line for line in r.stdout.splitlines() if columns(line) > 80 and "/" not in line]
    check(not wide, f"the Korean --help fits 80 columns ({wide[:2]})")
    for word in ("F1", "Ctrl+F12", "FACE.DAT", "mk3-YYYYMMDD-HHMMSS.png", "--headless", "DELAY_MS X Y BUTTONS"):
        check(word in r.stdout, f"the Korean --help keeps {word} as it is")
    value = run(mk3, ["--speed", "fast"], LANG="ko_KR.UTF-8")
    check(value.returncode == 2 and "original 또는 unpaced" in value.stderr,
          f"a bad value is refused in Korean with the words to choose from ({value.stderr!r})")
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
