#!/usr/bin/env python3
"""The committed code-page table is what the generator writes, and its CP1006 map (a page
that iconv lacks) agrees with Python's codec byte by byte."""
import os
import re
import subprocess
import sys
import tempfile

source_dir = sys.argv[1]
committed_path = os.path.join(source_dir, "common", "charmaps_table.cpp")
with open(committed_path, encoding="ascii") as f:
    committed = f.read()

failures = []

with tempfile.TemporaryDirectory() as folder:
    fresh_path = os.path.join(folder, "table.cpp")
    subprocess.run([sys.executable, os.path.join(source_dir, "tools", "gen_charmaps.py"), fresh_path],
                   check=True)
    with open(fresh_path, encoding="ascii") as f:
        if f.read() != committed:
            failures.append("common/charmaps_table.cpp differs from the generator's output")

match = re.search(r"map_cp1006\[256\] = \{([^}]*)\}", committed)
if match is None:
    failures.append("no 256-entry CP1006 map")
else:
    values = [int(v, 16) for v in re.findall(r"0x[0-9A-F]+", match.group(1))]
    for byte in range(256):
        text = bytes([byte]).decode("cp1006", errors="replace")
        expected = 0 if text == "\ufffd" else ord(text)
        if values[byte] != expected:
            failures.append("CP1006 byte 0x%02X: table 0x%04X, codec 0x%04X" % (byte, values[byte], expected))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
