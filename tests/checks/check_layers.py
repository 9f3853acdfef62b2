#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder its layer may not
reach, or a folder's CMake target links a target of such a folder.

The layers, from the bottom: the shared headers (common/) and the platform
seam; the quiz content; the subsystems that build on it; the player's windows
and the quiz builder on top, whose portable library (tools/builder) never
reaches its Windows program (tools/commands), which never reaches the quiz
editor (tools/editor) built on both. Tests, fuzz targets and
benchmarks may use anything. The allowed arrows are written once, here; a
file belongs to the longest layer its path starts with."""
import re
import sys
from pathlib import Path

ALLOWED = {
    "common": set(),
    "platform": {"common"},
    "quiz": {"common", "platform"},
    "checking": {"quiz", "common", "platform"},
    "progress": {"quiz", "common", "platform"},
    "pictures": {"quiz", "common", "platform"},
    "resources": set(),
    "app": {"checking", "progress", "pictures", "quiz", "common", "platform", "resources"},
    "tools/builder": {"checking", "progress", "pictures", "quiz", "common", "platform"},
    "tools/commands": {"tools/builder", "checking", "progress", "pictures", "quiz", "common", "platform", "resources"},
    "tools/editor": {"tools/commands", "tools/builder", "checking", "progress", "pictures", "quiz", "common", "platform",
                     "resources"},
    "web": {"checking", "progress", "quiz", "common", "platform"},
    "tools": {"tools/builder", "checking", "progress", "pictures", "quiz", "common", "platform", "resources"},
}
SOURCES = (".cpp", ".h", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
TARGET = re.compile(r'\badd_(?:library|executable)\(\s*([\w.-]+)')
LINKS = re.compile(r'\btarget_link_libraries\(\s*([\w.-]+)([^)]*)\)', re.DOTALL)


def layer_of(relative):
    """The longest layer a path (with "/" separators) starts with, or None."""
    best = None
    for layer in ALLOWED:
        if (relative == layer or relative.startswith(layer + "/")) and (best is None or len(layer) > len(best)):
            best = layer
    return best


def may_use(layer, other):
    return other is None or other == layer or other in ALLOWED[layer]


def include_faults(root):
    faults = []
    for top in {layer.split("/")[0] for layer in ALLOWED}:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCES:
                continue
            relative = path.relative_to(root).as_posix()
            layer = layer_of(relative)
            for included in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                other = layer_of(included) if "/" in included else layer
                if not may_use(layer, other):
                    faults.append(f"{relative}: includes {included} ({layer} may not use {other})")
    return faults


def link_faults(root):
    owner = {}
    for cmake in root.rglob("CMakeLists.txt"):
        if "build" in cmake.relative_to(root).parts[:1]:
            continue
        folder = cmake.parent.relative_to(root).as_posix()
        for name in TARGET.findall(cmake.read_text(encoding="utf-8")):
            owner[name] = layer_of(folder)
    faults = []
    for top in {layer.split("/")[0] for layer in ALLOWED}:
        cmake = root / top / "CMakeLists.txt"
        if not cmake.exists():
            continue
        layer = layer_of(top)
        for target, linked in LINKS.findall(cmake.read_text(encoding="utf-8")):
            for name in linked.split():
                other = owner.get(name)
                if other is not None and not may_use(layer, other):
                    faults.append(f"{cmake.relative_to(root)}: {target} links {name} ({layer} may not use {other})")
    return faults


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
    missing = [layer for layer in ALLOWED if "/" not in layer and not (root / layer).is_dir()]
    # Every top folder of sources has its layer: a new one must be placed.
    for path in sorted(root.iterdir()):
        if path.is_dir() and path.name not in {"build", "tests", "fuzz", "bench", "docs", "samples", "scripts",
                                               "cmake", "package"} \
                and not path.name.startswith(".") and path.name not in ALLOWED:
            missing.append(path.name + " (a folder with no layer)")
    if missing:
        print("no such folder: " + ", ".join(missing))
        return 1
    faults = include_faults(root) + link_faults(root)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} dependencies against the layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
