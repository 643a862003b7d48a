#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The notices of the libraries the Windows programs carry inside the Qt DLLs
# and beside them, taken from the copyright files Debian installs: Qt's own
# (libqt6core6, which lists each library of Qt's 3rdparty folder with its
# licence), those of the libraries Debian's Qt takes from the system, and
# the MinGW compiler's. Each notice names the library, its copyright and its
# licence in full.
#   python3 scripts/lib/notices.py FOLDER QT-INCLUDE
# QT-INCLUDE is the kit's include folder: each library its configuration
# builds in (a QT_FEATURE_system_* of -1, or the feature that needs it) must
# have a notice here, or be named as not carried; otherwise this fails,
# naming it, so that a new kit cannot bring a library without its notice.
import glob
import os
import re
import sys

DOC = "/usr/share/doc"


def paragraphs(package):
    with open(os.path.join(DOC, package, "copyright"), encoding="utf-8", errors="replace") as f:
        return [p for p in f.read().split("\n\n") if p.strip()]


def unfold(lines):
    text = []
    for line in lines:
        if line.strip() == ".":
            text.append("")
        else:
            text.append(line[1:] if line.startswith(" ") else line)
    return "\n".join(text).strip()


def field(paragraph, name):
    lines = paragraph.split("\n")
    for i, line in enumerate(lines):
        if line.startswith(name + ":"):
            rest = []
            for more in lines[i + 1:]:
                if not more.startswith((" ", "\t")):
                    break
                rest.append(more)
            return line[len(name) + 1:].strip(), rest
    return None, []


def licence_text(found, name):
    for p in found:
        head = p.split("\n")[0]
        if head.startswith("License: ") and head[9:].strip().lower() == name.lower():
            return unfold(p.split("\n")[1:])
    return ""


def notice(package, title, files="*"):
    """The paragraph of `package`'s copyright file for `files`."""
    found = paragraphs(package)
    main = next(p for p in found
                if files in [f.strip() for f in
                             [field(p, "Files")[0] or ""] + field(p, "Files")[1]])
    first, more = field(main, "Copyright")
    name, body = field(main, "License")
    text = unfold(body)
    if not text:
        text = licence_text(found, name)
    if not text:
        # "LGPL-3 or GPL-2": carried under the first, as Qt itself is.
        text = "Carried here under the LGPL-3, whose full text is LGPL-3.0.txt."
    copyright = "\n           ".join([first] + [c.strip() for c in more])
    return f"{title}\n\nCopyright: {copyright}\nLicense: {name}\n\n{text}\n"


def qt(title, files):
    return lambda: notice("libqt6core6", title, files)


def package(name, title):
    return lambda: notice(name, title)


# The libraries built into the Qt DLLs that are carried: the notice file,
# where its text comes from, and the kit's features that build it in (any
# of them enabled, or a system_* feature disabled).
BUILT_IN = [
    ("FreeType.txt", package("libfreetype6", "FreeType, built into Qt6Gui.dll"),
     ["system_freetype"]),
    ("HarfBuzz.txt", package("libharfbuzz0b", "HarfBuzz, built into Qt6Gui.dll"),
     ["system_harfbuzz"]),
    ("libpng.txt", package("libpng16-16", "libpng, built into Qt6Gui.dll"), ["system_png"]),
    ("PCRE2.txt", package("libpcre2-16-0", "PCRE2, built into Qt6Core.dll"), ["system_pcre2"]),
    ("zlib.txt", package("zlib1g", "zlib, built into Qt6Core.dll and ledcfg-cli.exe"),
     ["system_zlib", "always"]),
    ("BLAKE2.txt", package("libb2-1", "BLAKE2 (libb2), built into Qt6Core.dll"),
     ["system_libb2"]),
    ("double-conversion.txt",
     qt("double-conversion, built into Qt6Core.dll", "src/3rdparty/double-conversion/*"),
     ["system_doubleconversion"]),
    ("md4c.txt", qt("md4c, built into Qt6Gui.dll", "src/3rdparty/md4c/*"),
     ["system_textmarkdownreader"]),
    ("tinycbor.txt", qt("TinyCBOR, built into Qt6Core.dll", "src/3rdparty/tinycbor/*"),
     ["cborstreamreader", "cborstreamwriter"]),
    ("easing.txt",
     qt("Robert Penner's easing equations, built into Qt6Core.dll", "src/3rdparty/easing/*"),
     ["easingcurve"]),
    ("SHA-2.txt", qt("The SHA-2 code of RFC 6234, built into Qt6Core.dll",
                     "src/3rdparty/rfc6234/*"), ["always"]),
    ("SHA-3.txt", qt("The Keccak (SHA-3) code, built into Qt6Core.dll", "src/3rdparty/sha3/*"),
     ["always"]),
    ("SHA-3-brg_endian.txt",
     qt("brg_endian.h of the Keccak (SHA-3) code, built into Qt6Core.dll",
        "src/3rdparty/sha3/brg_endian.h"), ["always"]),
    ("SHA-1.txt", qt("The SHA-1 code, built into Qt6Core.dll", "src/3rdparty/sha1/sha1.cpp"),
     ["always"]),
    ("MD4-MD5.txt", qt("The MD4 and MD5 code, built into Qt6Core.dll", "src/3rdparty/md4/*"),
     ["always"]),
]
# Libraries the kit builds in only where nothing carried loads them.
NOT_CARRIED = {
    "system_jpeg": "only in the JPEG image plugin, which is not carried",
    "system_xcb_xinput": "only in the X11 platform plugin, not built for Windows",
}


def features(include):
    found = {}
    for header in glob.glob(os.path.join(include, "**", "qt*-config*.h"), recursive=True):
        with open(header, encoding="utf-8", errors="replace") as f:
            for name, value in re.findall(r"#define QT_FEATURE_(\w+) (-?1)", f.read()):
                found[name] = int(value)
    return found


def built_in(kit, wanted):
    return any(w == "always" or (w.startswith("system_") and kit.get(w) == -1) or
               (not w.startswith("system_") and kit.get(w) == 1) for w in wanted)


def gcc_runtime():
    with open(os.path.join(DOC, "libstdc++6", "copyright"), encoding="utf-8") as f:
        text = f.read()
    start = text.index("GCC RUNTIME LIBRARY EXCEPTION")
    end = text.index("\n\n\n", start)
    return ("The GCC runtime, libgcc_s_seh-1.dll and libstdc++-6.dll, from MinGW-w64's GCC\n\n"
            "Copyright: Free Software Foundation, Inc.\n"
            "License: GPL-3.0 (GPL-3.0.txt) with the GCC Runtime Library Exception,\n"
            "version 3.1, which follows: it lets these libraries be carried with\n"
            "programs under any licence, as here.\n\n" + text[start:end].strip() + "\n")


def winpthreads():
    found = paragraphs("mingw-w64-common")
    expat = next(p for p in found if p.startswith("License: expat"))
    return ("winpthreads, libwinpthread-1.dll, from the MinGW-w64 project\n\n"
            "Copyright: 2011-2016 mingw-w64 project\nLicense: MIT (expat)\n\n"
            + unfold(expat.split("\n")[1:]) + "\n")


def main():
    folder, include = sys.argv[1], sys.argv[2]
    kit = features(include)
    if not kit:
        sys.exit(f"notices: no qt*-config*.h under {include}")
    named = {w for _, _, wanted in BUILT_IN for w in wanted} | set(NOT_CARRIED)
    unnamed = sorted(n for n, v in kit.items() if n.startswith("system_") and v == -1
                     and n not in named)
    if unnamed:
        sys.exit("notices: the kit builds in a library that has no notice: " +
                 ", ".join(unnamed))
    os.makedirs(folder, exist_ok=True)
    notices = {name: make() for name, make, wanted in BUILT_IN if built_in(kit, wanted)}
    notices["GCC-runtime.txt"] = gcc_runtime()
    notices["winpthreads.txt"] = winpthreads()
    for name, text in notices.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\r\n") as f:
            f.write(text)


main()
