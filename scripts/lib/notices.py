#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The notices of the libraries the Windows programs carry inside the Qt DLLs
# and beside them, taken from the copyright files Debian installs with the
# same libraries (its Qt depends on them; the MinGW compiler brings its own):
# each notice names the library, its copyright and its licence in full.
#   python3 scripts/lib/notices.py FOLDER
import os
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


def notice(package, title):
    found = paragraphs(package)
    main = next(p for p in found if p.startswith("Files: *"))
    first, more = field(main, "Copyright")
    name, body = field(main, "License")
    text = unfold(body)
    if not text:
        for p in found:
            head = p.split("\n")[0]
            if head.startswith("License: ") and head[9:].strip().lower() == name.lower():
                text = unfold(p.split("\n")[1:])
                break
    copyright = "\n           ".join([first] + [c.strip() for c in more])
    return f"{title}\n\nCopyright: {copyright}\nLicense: {name}\n\n{text}\n"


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
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    notices = {
        "FreeType.txt": notice("libfreetype6", "FreeType, built into Qt6Gui.dll"),
        "HarfBuzz.txt": notice("libharfbuzz0b", "HarfBuzz, built into Qt6Gui.dll"),
        "libpng.txt": notice("libpng16-16", "libpng, built into Qt6Gui.dll"),
        "PCRE2.txt": notice("libpcre2-16-0", "PCRE2, built into Qt6Core.dll"),
        "zlib.txt": notice("zlib1g", "zlib, built into Qt6Core.dll"),
        "GCC-runtime.txt": gcc_runtime(),
        "winpthreads.txt": winpthreads(),
    }
    for name, text in notices.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\r\n") as f:
            f.write(text)


main()
