#!/usr/bin/env python3
"""Makes the release zip a Windows author downloads, quiz-VERSION-win32.zip:

    LISEZMOI.txt      the notes for authors and players, in French
    quiz-editor.exe   the editor, stripped
    quiz-builder.exe  the builder, stripped
    dessins.exe       the sample quiz, made by that builder from dessins\\
    dessins\\         the sample quiz's folder: quiz.txt and its pictures

The files are laid out in a staging folder first (the builder runs under Wine
on the staged folder), then written into the zip in that order, the folder's
files sorted by name. The bytes depend only on the inputs: each entry carries
the commit's date and the same permissions, and the zip nothing else of the
machine (no owner, no extra fields). LISEZMOI.txt is written as UTF-8 with a
byte order mark and CR LF line ends, which every Notepad since Windows XP
shows right whatever the system's code page."""
import argparse
import os
import shutil
import subprocess
import sys
import time
import zipfile
from pathlib import Path

SAMPLE = "dessins"
README = "LISEZMOI.txt"
ZIP_EPOCH_FLOOR = 315532800  # 1980-01-01 00:00 UTC, the earliest date a zip entry holds
FILE_MODE = 0o100644
FOLDER_MODE = 0o040755
MSDOS_DIRECTORY = 0x10


def commit_date(source):
    """SOURCE_DATE_EPOCH when set, else the last commit's date, else the zip's earliest date."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        run = subprocess.run(["git", "-C", str(source), "log", "-1", "--format=%ct"], capture_output=True, text=True)
    except OSError:
        return ZIP_EPOCH_FLOOR
    return int(run.stdout.strip()) if run.returncode == 0 and run.stdout.strip() else ZIP_EPOCH_FLOOR


def notes_for_windows(path, version):
    """The notes' UTF-8 text with the version filled in, a byte order mark and CR LF line ends."""
    text = path.read_text(encoding="utf-8").replace("@VERSION@", version)
    return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def build_sample(stage, prefix, source):
    """Runs the staged builder under Wine on the staged folder, in the tree's Wine prefix (or the one in
    QUIZ_WINEPREFIX); stops with the builder's output when it fails."""
    env = dict(os.environ, WINEDEBUG="-all", WINEPREFIX=os.environ.get("QUIZ_WINEPREFIX") or str(prefix))
    subprocess.run([str(source / "scripts" / "wine-prefix.sh"), env["WINEPREFIX"]], env=env, check=True)
    run = subprocess.run(["wine", "quiz-builder.exe", "build", SAMPLE, SAMPLE + ".exe"], cwd=stage, env=env,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode != 0 or not (stage / (SAMPLE + ".exe")).is_file():
        sys.stdout.write(run.stdout.decode("cp1252", "replace"))
        sys.exit(f"the builder could not make {SAMPLE}.exe (exit code {run.returncode})")


def stage_files(args):
    """Fills the staging folder; returns the zip's entries in order, as (name, path or None for a folder)."""
    stage = Path(args.stage)
    shutil.rmtree(stage, ignore_errors=True)
    (stage / SAMPLE).mkdir(parents=True)
    source = Path(args.source)
    (stage / README).write_bytes(notes_for_windows(source / "package" / README, args.version))
    # strip stamps its copy with SOURCE_DATE_EPOCH, else the time of day: 0, as the linker leaves the programs.
    for program in (args.editor, args.builder):
        subprocess.run([args.strip, "--strip-all", "-o", str(stage / Path(program).name), program], check=True,
                       env=dict(os.environ, SOURCE_DATE_EPOCH="0"))
    # The folder as an author keeps it: the manifest and the pictures, not the script that drew them.
    pictures = sorted(p for p in (source / "samples" / SAMPLE).iterdir() if p.is_file() and p.suffix != ".sh")
    for picture in pictures:
        shutil.copyfile(picture, stage / SAMPLE / picture.name)
    build_sample(stage, Path(args.prefix), source)
    entries = [(README, stage / README)]
    entries += [(Path(p).name, stage / Path(p).name) for p in (args.editor, args.builder)]
    entries += [(SAMPLE + ".exe", stage / (SAMPLE + ".exe")), (SAMPLE + "/", None)]
    entries += [(f"{SAMPLE}/{p.name}", stage / SAMPLE / p.name) for p in pictures]
    return entries


def write_zip(entries, output, date):
    stamp = time.gmtime(max(date, ZIP_EPOCH_FLOOR))[:6]
    partial = Path(str(output) + ".part")
    with zipfile.ZipFile(partial, "w") as archive:
        for name, path in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 3  # Unix, so that the permissions below are read
            if path is None:
                info.external_attr = (FOLDER_MODE << 16) | MSDOS_DIRECTORY
                archive.writestr(info, b"")
            else:
                info.external_attr = FILE_MODE << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                archive.writestr(info, path.read_bytes(), compresslevel=9)
    partial.replace(output)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("version", "source", "strip", "editor", "builder", "prefix", "stage", "output"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    entries = stage_files(args)
    write_zip(entries, Path(args.output), commit_date(Path(args.source)))
    print(f"made {args.output}")


if __name__ == "__main__":
    main()
