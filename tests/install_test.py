#!/usr/bin/python3
# mk3 installed as a user gets it, checked the way a user would meet it.
#
# install: `cmake --install` into a temporary prefix, with some of what it
#   copies not built yet (as after ./run.sh), builds that first, then puts
#   the program, a bin/mk3 link to it, its data files, the desktop file, the
#   icons, the AppStream data, the man page and the licence where a game's
#   belong, and nothing else in games/. Installed into ~/.local of a fresh
#   HOME, `mk3` is found with a login's PATH and the menu entry's command
#   starts it with no PATH of its own. The
#   installed program, started from an unrelated folder with a fresh HOME,
#   plays the demo headless to status 0, writes FACE.DAT into
#   ~/.local/share/mk3 (or $XDG_DATA_HOME/mk3) and nothing into the prefix
#   or the start folder; moved to another prefix it still finds its data;
#   without them it says where it looked, in one line, with status 1. The
#   desktop file and the AppStream data pass their validators, and the man
#   page renders with every option of --help and no other, its keys and its
#   exit statuses. The package made after the last install (into ~/.local)
#   leaves the uninstall's list alone: the uninstall target then removes
#   every file of that install and nothing of the one before it.
# package: CPack makes the Debian package; it holds the same files under
#   /usr (but the bin/mk3 link: a Debian game is in /usr/games), its menu
#   entry starts /usr/games/mk3, its changelog has the release's date; it
#   says what it depends on, passes lintian without an error, and the
#   program unpacked from it plays the demo. Made twice, a second apart,
#   with SOURCE_DATE_EPOCH unset, it is the same bytes, every time in it
#   that of the last commit. Its maintainer, when none was configured, is
#   worked out when it is made: DEBFULLNAME and DEBEMAIL, else git's user,
#   else the local user at this host.
#
# A tool that the test set-up (tools/setup/install-deps.sh --tests) installs
# must be there; one it does not install skips the test (status 77).
#
# usage: install_test.py install|package --build DIR --source DIR
import argparse
import filecmp
import shlex
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from mk3test import check, finish  # noqa: E402

SKIP = 77
ICON_SIZES = (16, 32, 48, 64, 128, 256)
def need(tool, package, source):
    """The tool's path; a missing tool fails when the set-up installs it."""
    path = shutil.which(tool)
    if path:
        return path
    setup = open(os.path.join(source, "tools", "setup", "install-deps.sh")).read()
    if re.search(r"(^|[\s(])" + re.escape(package) + r"([\s)]|$)", setup):
        print(f"FAIL {tool} is missing, though tools/setup/install-deps.sh --tests installs {package}")
        sys.exit(1)
    print(f"skip: {tool} (Debian package {package}) is not installed")
    sys.exit(SKIP)


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def tree(root):
    """Every file and folder under root, relative, with size and time."""
    out = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            out[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns)
    return out


def data_names(build):
    names = sorted(n for n in os.listdir(os.path.join(build, "data")) if n.endswith((".SPR", ".FNT")))
    check(len(names) == 36, f"the build made 36 data files (found {len(names)})")
    return names


def expected_files(build):
    """What an install puts under its prefix, relative to it."""
    files = {"games/mk3", "bin/mk3", "share/applications/mk3.desktop", "share/metainfo/mk3.metainfo.xml",
             "share/man/man6/mk3.6", "share/man/ko/man6/mk3.6", "share/locale/ko/LC_MESSAGES/mk3.mo",
             "share/doc/mk3/COPYING", "share/doc/mk3/copyright"}
    files |= {f"share/games/mk3/{n}" for n in data_names(build)}
    files |= {f"share/icons/hicolor/{s}x{s}/apps/mk3.png" for s in ICON_SIZES}
    return files


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def login_env(home):
    """What a program started from a menu or a fresh login has: HOME and
    the PATH of a login shell whose ~/.profile adds ~/.local/bin."""
    return {"HOME": home, "PATH": f"{home}/.local/bin:/usr/local/bin:/usr/bin:/bin"}


def desktop_exec(entry):
    """The program and arguments of a desktop entry's Exec line: the entry's
    string escapes undone, then its quoting (an argument in double quotes,
    with ", `, $ and \\ escaped there), then %% as %."""
    line = re.search(r"^Exec=(.*)$", entry, re.M)
    if not line:
        return []
    value = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(m.group(1), m.group(1)),
                   line.group(1))
    args, word, quoted, i = [], None, False, 0
    while i < len(value):
        c = value[i]
        if quoted and c == "\\" and i + 1 < len(value) and value[i + 1] in '"`$\\':
            word, i = word + value[i + 1], i + 2
            continue
        if c == '"':
            quoted, word = not quoted, word or ""
        elif c == " " and not quoted:
            if word is not None:
                args.append(word)
            word = None
        else:
            word = (word or "") + c
        i += 1
    if word is not None:
        args.append(word)
    return [a.replace("%%", "%") for a in args]


def user_env(home, xdg=None):
    env = {k: v for k, v in os.environ.items() if k not in ("XDG_DATA_HOME", "HOME")}
    env["HOME"] = home
    if xdg:
        env["XDG_DATA_HOME"] = xdg
    return env


def play_demo(program, work, label, xdg=False):
    """Plays the demo headless from a fresh folder with a fresh HOME; checks
    where FACE.DAT went and that nothing landed beside the program."""
    start = tempfile.mkdtemp(prefix="start-", dir=work)
    home = tempfile.mkdtemp(prefix="home-", dir=work)
    xdg_home = os.path.join(home, "xdg") if xdg else None
    prefix = os.path.dirname(os.path.dirname(program))
    before = tree(prefix)
    r = run([program, "--headless", "--demo"], cwd=start, env=user_env(home, xdg_home), timeout=600)
    check(r.returncode == 0, f"{label}: the demo plays to status 0 (got {r.returncode}; {r.stderr.strip()[:300]})")
    folder = os.path.join(xdg_home, "mk3") if xdg else os.path.join(home, ".local", "share", "mk3")
    # The demo is nobody's own session: its FACE.DAT goes into replays/.
    folder = os.path.join(folder, "replays")
    check(os.path.isfile(os.path.join(folder, "FACE.DAT")), f"{label}: FACE.DAT is in {os.path.relpath(folder, home)}")
    check(sorted(os.listdir(home)) == (["xdg"] if xdg else [".local"]), f"{label}: only that folder is made in HOME")
    check(os.listdir(start) == [], f"{label}: nothing is written into the start folder")
    check(tree(prefix) == before, f"{label}: nothing is written into the installed tree")


def check_help_and_page(program, page, work):
    r = run([program, "--help"], cwd=work)
    help_options = re.findall(r"^  (?:-[a-z], )?(--[a-z-]+)", r.stdout, re.M)
    check(r.returncode == 0 and len(help_options) >= 10, f"--help lists the options ({len(help_options)})")
    env = dict(os.environ, MANWIDTH="200", MAN_DISABLE_SECCOMP="1", LC_ALL="C.UTF-8")
    man = run(["man", "-l", page], env=env, cwd=work)
    text = man.stdout.replace("\u2212", "-").replace("\u2010", "-")
    check(man.returncode == 0 and "NAME" in text and "EXIT STATUS" in text,
          f"man -l renders the page ({man.stderr.strip()[:200]})")
    section = text.split("OPTIONS", 1)[-1].split("\nFILES", 1)[0]
    page_options = re.findall(r"^\s{7}(?:-[a-z], )?(--[a-z-]+)", section, re.M)
    check(page_options == help_options, f"the page's options are those of --help: {page_options} / {help_options}")
    keys_help = r.stdout.split("Keys in the window:\n", 1)[-1].split("\n\n", 1)[0]
    keys = [re.split(r"\s{2,}", line.strip())[0] for line in keys_help.splitlines() if not line.startswith("   ")]
    keys_page = text.split("\nKEYS", 1)[-1].split("\nFILES", 1)[0]
    check(keys and all(k in keys_page for k in keys), f"the page's KEYS are those of --help: {keys}")
    statuses_help = re.findall(r"^  (\d+) ", r.stdout.split("Exit status:\n", 1)[-1].split("\n\n", 1)[0], re.M)
    statuses_page = re.findall(r"^\s{7}(\d+)\s", text.split("\nEXIT STATUS", 1)[-1].split("\nCOPYRIGHT", 1)[0], re.M)
    check(statuses_help and statuses_page == statuses_help,
          f"the page's EXIT STATUS is that of --help: {statuses_page} / {statuses_help}")
    for part in ("FILES", "~/.local/share", "share/games/mk3", "XDG_DATA_HOME", "MOUSE SCRIPTS", "DELAY_MS X Y BUTTONS"):
        check(part in text, f"the page names {part}")


def check_korean_page(program, page, work):
    """The Korean page, made from the Korean --help the installed program
    gives (its catalogue found under the prefix), on a machine that may
    have no Korean locale."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
    r = run([program, "--help"], cwd=work, env=dict(env, LANG="ko_KR.UTF-8"))
    check(r.returncode == 0 and r.stdout.startswith("사용법:"), "the installed program's --help is Korean under ko_KR")
    help_options = re.findall(r"^  (?:-[a-z], )?(--[a-z-]+)", r.stdout, re.M)
    man = run(["man", "-l", page], cwd=work,
              env=dict(env, MANWIDTH="200", MAN_DISABLE_SECCOMP="1", LC_ALL="C.UTF-8"))
    text = man.stdout.replace("\u2212", "-").replace("\u2010", "-")
    check(man.returncode == 0 and all(h in text for h in ("이름", "옵션", "키", "파일", "종료 상태")),
          f"man -l renders the Korean page ({man.stderr.strip()[:200]})")
    section = text.split("\n옵션", 1)[-1].split("\n마우스 스크립트", 1)[0]
    page_options = re.findall(r"^\s{7}(?:-[a-z], )?(--[a-z-]+)", section, re.M)
    check(page_options == help_options, f"the Korean page's options are those of --help: {page_options}")
    statuses = re.findall(r"^\s{7}(\d+)\s", text.split("\n종료 상태", 1)[-1], re.M)
    check(statuses == ["0", "1", "2", "3", "4", "129", "130", "143"], f"the Korean page lists the statuses: {statuses}")
    check("화살표 키" in text and "Ctrl+F12" in text, "the Korean page lists the keys in Korean")


def check_layout(prefix, build, source, label):
    files = {os.path.relpath(os.path.join(d, f), prefix) for d, _, fs in os.walk(prefix) for f in fs}
    want = expected_files(build)
    check(files == want, f"{label}: the files are those of a game's install (missing {sorted(want - files)}, "
                         f"extra {sorted(files - want)})")
    check(os.listdir(os.path.join(prefix, "games")) == ["mk3"], f"{label}: games/ holds the program alone")
    link = os.path.join(prefix, "bin", "mk3")
    check(os.path.islink(link) and os.readlink(link) == "../games/mk3",
          f"{label}: bin/mk3 is a relative link to ../games/mk3")
    check(os.access(os.path.join(prefix, "games", "mk3"), os.X_OK), f"{label}: the program can be run")
    for n in data_names(build):
        if not filecmp.cmp(os.path.join(build, "data", n), os.path.join(prefix, "share/games/mk3", n), shallow=False):
            check(False, f"{label}: {n} is the built data file")
    for s in ICON_SIZES:
        path = os.path.join(prefix, f"share/icons/hicolor/{s}x{s}/apps/mk3.png")
        check(png_size(path) == (s, s), f"{label}: the {s} px icon is a {s} x {s} PNG")
    check(filecmp.cmp(os.path.join(source, "COPYING"), os.path.join(prefix, "share/doc/mk3/COPYING"), shallow=False),
          f"{label}: the licence text is installed")


def check_metainfo(asc, metainfo, source):
    xml = open(metainfo, encoding="utf-8").read()
    r = run([asc, "validate", "--no-net", metainfo])
    # The plain id (no reverse domain name the project could claim is set:
    # MK3_APPSTREAM_ID) is the one thing the validator may warn of.
    issues = [l for l in r.stdout.splitlines() if re.match(r"[EWI]: ", l)]
    plain_id = "<id>mk3</id>" in xml
    check(r.returncode == 0 or (plain_id and issues and all("cid-desktopapp-is-not-rdns" in l for l in issues)),
          f"appstreamcli validate --no-net passes, but for a plain id's warning: {issues} {r.stderr.strip()}")
    for part in ("<project_license>GPL-2.0-or-later</project_license>", '<p xml:lang="ko">',
                 "<category>KidsGame</category>", "<content_rating", "mk3.desktop"):
        check(part in xml, f"the AppStream data holds {part}")
    check("example.org" not in xml and ".example." not in xml, "the AppStream data names no made-up address")
    # The release's date is the one written beside the version in the source.
    template = open(os.path.join(source, "assets", "linux", "mk3.metainfo.xml.in"), encoding="utf-8").read()
    version = re.search(r"^project\(mk3 VERSION ([0-9.]+)", open(os.path.join(source, "CMakeLists.txt")).read(), re.M)
    entry = re.search(r'<release version="' + re.escape(version.group(1)) + r'" date="([0-9-]+)"', template)
    check(entry is not None and f'<release version="{version.group(1)}" date="{entry.group(1)}"' in xml,
          "the AppStream release is the version's own entry, with its date")


def check_user_install(build, work):
    """The README's install into ~/.local: found and started as a user of
    a desktop would, with a login's PATH."""
    home = os.path.join(work, "user")
    os.makedirs(home)
    local = os.path.join(home, ".local")
    # A folder that was there before the install, which the uninstall keeps.
    os.makedirs(os.path.join(local, "share", "applications"))
    r = run(["cmake", "--install", build, "--prefix", local])
    if not check(r.returncode == 0, f"cmake --install --prefix ~/.local succeeds ({r.stderr.strip()[:300]})"):
        return
    r = run(["sh", "-c", "command -v mk3 && mk3 --version"], cwd=home, env=login_env(home))
    check(r.returncode == 0 and r.stdout.splitlines()[:1] == [os.path.join(local, "bin", "mk3")]
          and r.stdout.splitlines()[1].startswith("mk3 "),
          f"~/.local: mk3 is found with a login's PATH and runs ({r.stdout.strip()}{r.stderr.strip()})")
    entry = open(os.path.join(local, "share", "applications", "mk3.desktop"), encoding="utf-8").read()
    command = desktop_exec(entry)
    # As a menu starts it: no PATH at all, then the demo, headless.
    r = run(command + ["--headless", "--demo"], cwd=home, env={"HOME": home}, timeout=600) if command else None
    # The demo's FACE.DAT goes into replays/, beside the user's own.
    check(r is not None and r.returncode == 0 and os.path.isfile(os.path.join(local, "share", "mk3", "replays",
                                                                                 "FACE.DAT")),
          f"~/.local: the menu entry's command {command} starts the program without PATH "
          f"({r.returncode if r else None}; {r.stderr.strip()[:300] if r else ''})")


def files_under(root):
    return sorted(os.path.join(d, f) for d, _, names in os.walk(root) for f in names)


def check_uninstall(build, work, earlier):
    """After the install into ~/.local, the package is made (which installs
    into a staging folder of its own) and then the uninstall removes every
    file of ~/.local's install and none of the earlier prefix's."""
    local = os.path.join(work, "user", ".local")
    kept = files_under(earlier)
    r = run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", os.path.join(work, "pkg")],
            cwd=build)
    check(r.returncode == 0, f"the package is made after an install ({r.stderr.strip()[-300:]})")
    r = run(["cmake", "--build", build, "--target", "uninstall"])
    left = [f for f in files_under(local) if not f.startswith(os.path.join(local, "share", "mk3") + os.sep)]
    check(r.returncode == 0 and not left, f"the uninstall target removes every file the last install put "
                                          f"(left {left}; {r.stderr.strip()[-300:]})")
    check(files_under(earlier) == kept, "and nothing of an install before it")
    # The folders the install made go too; the one that was there before
    # and the program's own (share/mk3, which its runs wrote) stay.
    kept_folders = [os.path.join(local, "share"), os.path.join(local, "share", "applications")]
    own = os.path.join(local, "share", "mk3")
    folders = sorted(os.path.join(d, n) for d, names, _ in os.walk(local) for n in names)
    made = [f for f in folders if f not in kept_folders and f != own and not f.startswith(own + os.sep)]
    check(not made and all(os.path.isdir(f) for f in kept_folders),
          f"the uninstall removes the folders the install made and keeps the one there before (left {made})")
    r = run(["cmake", "--build", build, "--target", "uninstall"])
    check(r.returncode != 0 and "nothing to uninstall" in r.stdout + r.stderr,
          "a second uninstall says there is nothing to uninstall")


def test_install(build, source):
    dfv = need("desktop-file-validate", "desktop-file-utils", source)
    asc = need("appstreamcli", "appstream", source)
    need("man", "man-db", source)
    work = tempfile.mkdtemp(prefix="mk3-install-")
    try:
        # What ./run.sh does not build: the install builds it before it
        # copies anything.
        unbuilt = [os.path.join(build, "icons", "mk3-16.png"), os.path.join(build, "mk3.6")]
        for path in unbuilt:
            if os.path.exists(path):
                os.remove(path)
        # A blank in the prefix: the menu entry quotes the program's path.
        prefix = os.path.join(work, "the prefix")
        r = run(["cmake", "--install", build, "--prefix", prefix])
        if not check(r.returncode == 0, f"cmake --install succeeds with part of the build not made yet "
                                        f"({r.stderr.strip()[:300]})"):
            return
        check(all(os.path.isfile(p) for p in unbuilt), "the install built what was missing")
        check_layout(prefix, build, source, "install")
        program = os.path.join(prefix, "games", "mk3")

        help_text = run([program, "--help"], cwd=work, env=user_env(os.path.join(work, "h"))).stdout
        check("here " + os.path.join(prefix, "share", "games", "mk3") + "\n" in help_text,
              "--help names the installed data folder")
        check("here " + os.path.join(work, "h", ".local", "share", "mk3") + "\n" in help_text,
              "--help names the user's folder")
        play_demo(program, work, "installed")
        play_demo(program, work, "with XDG_DATA_HOME", xdg=True)

        moved = os.path.join(work, "elsewhere", "usr")
        os.makedirs(os.path.dirname(moved))
        shutil.copytree(prefix, moved, symlinks=True)
        play_demo(os.path.join(moved, "games", "mk3"), work, "moved prefix")
        shutil.rmtree(os.path.join(moved, "share", "games", "mk3"))
        r = run([os.path.join(moved, "games", "mk3"), "--headless", "--demo"], cwd=work,
                env=user_env(os.path.join(work, "h")))
        folder = os.path.join(moved, "share", "games", "mk3")
        check(r.returncode == 1 and r.stderr.count("\n") == 1 and folder in r.stderr,
              f"without its data folder the program names it in one line, status 1 ({r.returncode}: {r.stderr!r})")

        desktop = os.path.join(prefix, "share/applications/mk3.desktop")
        r = run([dfv, desktop])
        check(r.returncode == 0 and not r.stdout.strip(), f"desktop-file-validate passes {r.stdout}{r.stderr}")
        entry = open(desktop, encoding="utf-8").read()
        for line in ("Icon=mk3", "Categories=Game;KidsGame;", "Terminal=false"):
            check(re.search("^" + re.escape(line) + "$", entry, re.M) is not None, f"the desktop file has {line}")
        check(desktop_exec(entry) == [os.path.join(prefix, "games", "mk3")],
              f"the menu entry starts the installed program by its path: {desktop_exec(entry)}")
        check_metainfo(asc, os.path.join(prefix, "share/metainfo/mk3.metainfo.xml"), source)

        check_user_install(build, work)
        check_uninstall(build, work, prefix)

        check_help_and_page(program, os.path.join(prefix, "share/man/man6/mk3.6"), work)
        check_korean_page(program, os.path.join(prefix, "share/man/ko/man6/mk3.6"), work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check_maintainer_worked_out(source, work):
    """The maintainer's fallbacks, as the packaging reads them."""
    probe = os.path.join(work, "maintainer.cmake")
    with open(probe, "w") as f:
        f.write(f'include("{os.path.join(source, "cmake", "package_settings.cmake")}")\n'
                'message("${CPACK_PACKAGE_CONTACT}")\n')
    home = os.path.join(work, "nobody-home")
    os.makedirs(home, exist_ok=True)
    bare = {k: v for k, v in os.environ.items() if k not in ("DEBFULLNAME", "DEBEMAIL", "NAME", "EMAIL")}
    # No git identity: a fresh HOME, no system config, a folder outside git.
    bare.update(HOME=home, XDG_CONFIG_HOME=home, GIT_CONFIG_NOSYSTEM="1", SOURCE_DATE_EPOCH="1")
    user = run(["id", "-un"]).stdout.strip()
    for configured, extra, want in (
            ("Set Here <set@here.example>", {"DEBEMAIL": "x@y.example"}, r"Set Here <set@here\.example>"),
            ("", {"DEBFULLNAME": "Deb Full", "DEBEMAIL": "deb@mail.example"}, r"Deb Full <deb@mail\.example>"),
            ("", {"DEBEMAIL": "In One <one@mail.example>"}, r"In One <one@mail\.example>"),
            ("", {}, r"[^<>]+ <" + re.escape(user) + r"@[^<>@ ]+>")):
        r = run(["cmake", f"-DCPACK_MK3_MAINTAINER={configured}", f"-DCPACK_MK3_SOURCE_DIR={home}", "-P", probe],
                env={**bare, **extra})
        said = r.stderr.strip()
        check(r.returncode == 0 and re.fullmatch(want, said) is not None,
              f"the maintainer, configured '{configured}' with {extra or 'no identity'}: {said!r}")


def configured_maintainer(build):
    """The maintainer the build was configured with, or '' (worked out when
    the package is made)."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("MK3_MAINTAINER:"):
                return line.split("=", 1)[1].strip()
    return ""


def test_package(build, source):
    dpkg_deb = need("dpkg-deb", "dpkg", source)
    need("dpkg-shlibdeps", "dpkg-dev", source)
    lintian = need("lintian", "lintian", source)
    work = tempfile.mkdtemp(prefix="mk3-package-")
    try:
        check_maintainer_worked_out(source, work)
        # What the package target does after the build, into a folder of its
        # own; twice, a second apart, with no SOURCE_DATE_EPOCH given.
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        # The maintainer, when none was configured, is whoever makes the
        # package; a machine with no identity of its own would name
        # root at its host name, which lintian rightly calls bogus. The
        # test names one, as a packager would (the fallbacks have a check
        # of their own).
        if not configured_maintainer(build):
            env.update(DEBFULLNAME="mk3 package test", DEBEMAIL="package-test@users.noreply.example")
        made = []
        for n in (1, 2):
            if n == 2:
                time.sleep(1.1)
            out = os.path.join(work, f"out{n}")
            r = run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out], cwd=build, env=env)
            debs = [f for f in os.listdir(out) if f.endswith(".deb")] if os.path.isdir(out) else []
            if not check(r.returncode == 0 and len(debs) == 1 and re.fullmatch(r"mk3_[0-9.]+_[a-z0-9]+\.deb", debs[0]),
                         f"CPack makes mk3_VERSION_ARCH.deb ({debs}; {r.stderr.strip()[-300:]})"):
                return
            made.append(os.path.join(out, debs[0]))
        deb = made[0]
        check(filecmp.cmp(made[0], made[1], shallow=False), "the package made twice is the same, byte for byte")

        listing = run([dpkg_deb, "-c", deb]).stdout
        entries = [line.split(" -> ")[0].split() for line in listing.splitlines()]
        files = {e[-1][len("./usr/"):] for e in entries if not e[0].startswith("d")}
        if os.path.exists(os.path.join(source, ".git")):
            commit = int(run(["git", "-C", source, "log", "-1", "--format=%ct"]).stdout.strip())
            stamp = time.strftime("%Y-%m-%d %H:%M", time.gmtime(commit))
            times = {f"{e[3]} {e[4]}" for e in entries}
            check(times == {stamp}, f"every file of the package has the last commit's time, {stamp} UTC: {times}")
        # A Debian game is in /usr/games only (on every login's PATH there).
        check("./usr/bin/" not in listing, "the package has no /usr/bin")
        want = {f + ".gz" if f.startswith("share/man/") else f for f in expected_files(build) - {"bin/mk3"}}
        want.add("share/doc/mk3/changelog.gz")
        check(files == want, f"the package holds the installed files under /usr (missing {sorted(want - files)}, "
                             f"extra {sorted(files - want)})")
        check(all(re.search(r"\sroot/root\s", l) for l in listing.splitlines()), "every file belongs to root")

        fields = {k: run([dpkg_deb, "-f", deb, k]).stdout.strip() for k in ("Package", "Section", "Depends",
                                                                          "Description", "Maintainer")}
        control = run([dpkg_deb, "-I", deb]).stdout
        check("example.org" not in control, f"the package names no made-up address: {control}")
        check(re.fullmatch(r"[^<>]+ <[^<>@\s]+@[^<>@\s]+>", fields["Maintainer"]) is not None,
              f"it names a maintainer: {fields['Maintainer']}")
        check(fields["Package"] == "mk3" and fields["Section"] == "games", f"package mk3 in section games {fields}")
        for lib in ("libsdl2-2.0-0", "libpng16-16", "libc6"):
            check(lib in fields["Depends"], f"it depends on {lib}: {fields['Depends']}")
        check(len(fields["Description"].splitlines()) > 2, "it has a description")

        # lintian leaves a cache file of its own in the temporary folder: it
        # goes with the work folder.
        r = run([lintian, deb], env={**os.environ, "TMPDIR": work})
        errors = [l for l in r.stdout.splitlines() if l.startswith("E:")]
        check(not errors, "lintian reports no error: " + "; ".join(errors))

        root = os.path.join(work, "root")
        r = run([dpkg_deb, "-x", deb, root])
        check(r.returncode == 0, "dpkg-deb -x unpacks it")
        program = os.path.join(root, "usr", "games", "mk3")
        entry = open(os.path.join(root, "usr", "share", "applications", "mk3.desktop"), encoding="utf-8").read()
        check(desktop_exec(entry) == ["/usr/games/mk3"], f"the menu entry starts /usr/games/mk3: {desktop_exec(entry)}")
        changelog = run(["sh", "-c", f"gzip -dc {shlex.quote(os.path.join(root, 'usr/share/doc/mk3/changelog.gz'))}"])
        template = open(os.path.join(source, "assets", "linux", "mk3.metainfo.xml.in"), encoding="utf-8").read()
        release = re.search(r'<release version="[0-9.]+" date="([0-9]+)-([0-9]+)-([0-9]+)"', template)
        day = time.strftime("%a, %d %b %Y", time.strptime("-".join(release.groups()), "%Y-%m-%d")) if release else "?"
        check(f"  {day} 00:00:00 +0000" in changelog.stdout, f"the changelog is dated by the release, {day}: "
                                                             f"{changelog.stdout.strip()}")
        info = run(["file", "-b", program]).stdout if shutil.which("file") else ""
        check("not stripped" not in info, f"the packaged program is stripped ({info.strip()})")
        play_demo(program, work, "unpacked from the package")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["install", "package"])
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    (test_install if args.what == "install" else test_package)(os.path.abspath(args.build),
                                                             os.path.abspath(args.source))
    return finish()


if __name__ == "__main__":
    sys.exit(main())
