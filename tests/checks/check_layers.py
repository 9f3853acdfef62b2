#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder its layer may not
reach, or a folder's CMake target links a target of such a folder.

The layers, from the bottom: the shared headers (common/) and the platform
seam; the quiz content; the subsystems that build on it; the player's windows
and the quiz builder on top. Tests, fuzz targets and benchmarks may use
anything. The allowed arrows are written once, here."""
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
    "tools": {"checking", "progress", "pictures", "quiz", "common", "platform", "resources"},
}
SOURCES = (".cpp", ".h", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
TARGET = re.compile(r'\badd_(?:library|executable)\(\s*([\w.-]+)')
LINKS = re.compile(r'\btarget_link_libraries\(\s*([\w.-]+)([^)]*)\)', re.DOTALL)


def folder_of(path, root):
    parts = path.relative_to(root).parts
    return parts[0] if len(parts) > 1 else None


def include_faults(root):
    faults = []
    for layer in ALLOWED:
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in SOURCES:
                continue
            for included in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                target = included.split("/")[0] if "/" in included else layer
                if target != layer and target in ALLOWED and target not in ALLOWED[layer]:
                    faults.append(f"{path.relative_to(root)}: includes {included} ({layer} may not use {target})")
    return faults


def link_faults(root):
    owner = {}
    for cmake in root.rglob("CMakeLists.txt"):
        if "build" in cmake.relative_to(root).parts[:1]:
            continue
        layer = folder_of(cmake, root)
        for name in TARGET.findall(cmake.read_text(encoding="utf-8")):
            owner[name] = layer
    faults = []
    for layer in ALLOWED:
        cmake = root / layer / "CMakeLists.txt"
        if not cmake.exists():
            continue
        for target, linked in LINKS.findall(cmake.read_text(encoding="utf-8")):
            for name in linked.split():
                other = owner.get(name)
                if other and other != layer and other in ALLOWED and other not in ALLOWED[layer]:
                    faults.append(f"{cmake.relative_to(root)}: {target} links {name} ({layer} may not use {other})")
    return faults


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
    missing = [layer for layer in ALLOWED if not (root / layer).is_dir()]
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
