"""The player must run on a clean Windows: it may import Windows' own DLLs only."""
import re
import subprocess
import sys

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "ole32.dll", "oleaut32.dll", "shell32.dll",
               "msvcrt.dll", "advapi32.dll", "comctl32.dll", "uuid.dll"}

dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", sys.argv[1]], check=True, capture_output=True, text=True)
imports = {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump.stdout)}
print("imports:", " ".join(sorted(imports)))
unexpected = imports - SYSTEM_DLLS
if unexpected:
    print("not a system DLL:", " ".join(sorted(unexpected)))
    sys.exit(1)
