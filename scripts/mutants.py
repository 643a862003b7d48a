#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A mutation round: small faults put into the code one at a time, to see
which of them the suite catches.

Each fault flips one operator or constant, or drops one call, on a line
chosen at random (with a fixed seed, so that a round can be repeated) from
the layer's sources. The tree is a worktree of HEAD of its own, built in a
folder of its own; every mutant is built and the whole quick suite is run
on it, inside without-serial-ports.sh. A mutant that does not build is not
counted. The round ends with the share caught in each layer and the list
of the faults that no test saw.

  python3 scripts/mutants.py [--per-layer N] [--seed S] [--work DIR] [LAYER...]
"""
import argparse
import os
import random
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAYERS = ["protocol", "serial", "panel", "hall", "cli", "app"]

# (name, pattern, replacement): each match on a line is one possible fault.
OPERATORS = [
    ("and-or", r"&&", "||"),
    ("or-and", r"\|\|", "&&"),
    ("eq-ne", r"(?<![=!<>])==(?!=)", "!="),
    ("ne-eq", r"!=", "=="),
    ("lt-le", r" < (?!<)", " <= "),
    ("le-lt", r" <= ", " < "),
    ("gt-ge", r" > (?!>)", " >= "),
    ("ge-gt", r" >= ", " > "),
    ("true-false", r"\btrue\b", "false"),
    ("false-true", r"\bfalse\b", "true"),
    ("plus-minus-1", r" \+ 1\b", " - 1"),
    ("minus-plus-1", r" - 1\b", " + 1"),
    ("not-dropped", r"(?<=\()!(?=[A-Za-z_])", ""),
]
# A statement that is only a call (or an emit): dropped whole.
CALL = re.compile(r"^(\s+)(emit\s+)?[A-Za-z_][\w:.>\-\[\]]*(\(.*\)|\.\w+\(.*\));\s*$")
SKIP = re.compile(r"^\s*(//|#|\*|/\*)|static_assert|Q_ASSERT|Q_OBJECT|\.reserve\(|QStringLiteral\(\"[^\"]*\"\)\s*;$")


def sources(tree, layer):
    folder = os.path.join(tree, "src", layer)
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".cpp") or name.endswith("_win.cpp"):
            continue
        yield os.path.join("src", layer, name)


def sites(tree, path):
    # Read from the tree the faults go into: the checkout may have moved on.
    with open(os.path.join(tree, path), encoding="utf-8") as f:
        lines = f.read().split("\n")
    found = []
    for number, line in enumerate(lines):
        if SKIP.search(line):
            continue
        code = line.split("//")[0]
        # No faults inside string literals: texts are the tables' business.
        masked = re.sub(r'"(\\.|[^"\\])*"', lambda m: "_" * len(m.group(0)), code)
        for name, pattern, replacement in OPERATORS:
            for match in re.finditer(pattern, masked):
                found.append((path, number, name, match.start(), match.end(), replacement))
        if CALL.match(code) and not code.strip().startswith(("return", "delete")):
            found.append((path, number, "call-dropped", 0, len(line), None))
    return found


def apply(tree, site):
    path, number, name, start, end, replacement = site
    full = os.path.join(tree, path)
    with open(full, encoding="utf-8") as f:
        lines = f.read().split("\n")
    line = lines[number]
    if replacement is None:
        lines[number] = re.match(r"^\s*", line).group(0) + ";"
    else:
        lines[number] = line[:start] + replacement + line[end:]
    with open(full, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return line.strip(), lines[number].strip()


def run(command, cwd, timeout):
    try:
        return subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("layers", nargs="*", default=LAYERS)
    parser.add_argument("--per-layer", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--work", default=os.path.join(ROOT, "build-mutants"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    args = parser.parse_args()

    tree = os.path.join(args.work, "tree")
    build = os.path.join(args.work, "build")
    if not os.path.isdir(tree):
        subprocess.run(["git", "worktree", "add", "--detach", tree, "HEAD"], cwd=ROOT, check=True)
    else:
        subprocess.run(["git", "checkout", "--detach", "--force",
                        subprocess.check_output(["git", "rev-parse", "HEAD"], cwd=ROOT,
                                                text=True).strip()], cwd=tree, check=True)
    subprocess.run(["cmake", "-S", tree, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                   check=True, stdout=subprocess.DEVNULL)
    if run(["cmake", "--build", build, "-j", str(args.jobs)], tree, 1800) != 0:
        sys.exit("mutants: the unchanged tree does not build")
    isolate = os.path.join(tree, "scripts", "without-serial-ports.sh")
    suite = ["bash", isolate, "ctest", "-j", str(args.jobs), "-LE", "soak", "--timeout", "60",
             "--stop-on-failure"]
    if run(suite, build, 900) != 0:
        sys.exit("mutants: the suite fails on the unchanged tree")

    rng = random.Random(args.seed)
    results = {}
    survivors = []
    for layer in args.layers:
        candidates = [s for path in sources(tree, layer) for s in sites(tree, path)]
        rng.shuffle(candidates)
        caught = counted = 0
        for site in candidates:
            if counted == args.per_layer:
                break
            before, after = apply(tree, site)
            started = time.time()
            built = run(["cmake", "--build", build, "-j", str(args.jobs)], tree, 900) == 0
            if built:
                counted += 1
                outcome = run(suite, build, 900)
                killed = outcome != 0
                caught += killed
                where = f"{site[0]}:{site[1] + 1}"
                verdict = "caught" if killed else "SURVIVED"
                shown = before if site[2] == "call-dropped" else after
                print(f"{layer} {counted:3} {verdict:8} {site[2]:13} {where}  {shown}"
                      f"  ({time.time() - started:.0f} s)", flush=True)
                if not killed:
                    survivors.append((layer, where, site[2], before, after))
            subprocess.run(["git", "checkout", "--", site[0]], cwd=tree, check=True)
        results[layer] = (caught, counted)
    # The tree as it was, built, for the next round.
    run(["cmake", "--build", build, "-j", str(args.jobs)], tree, 1800)
    print()
    for layer, (caught, counted) in results.items():
        share = 100 * caught / counted if counted else 0
        print(f"{layer:9} {caught:3} of {counted:3} caught  {share:5.1f} %")
    if survivors:
        print("\nno test saw:")
        for layer, where, name, before, after in survivors:
            print(f"  {where} ({name}): {before}  ->  {after}")


if __name__ == "__main__":
    main()
