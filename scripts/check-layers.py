#!/usr/bin/env python3
"""Checks that every #include between the program's folders points down the layers, and that plain logic
never includes a window header. The order is the README's line

    Layers, bottom to top: audio, ui, net, ...

(comma-separated from the bottom layer to the top; '+' joins folders of one layer, which may include each
other). A file may include headers of its own folder and of folders on lower layers. Outside a gui/
folder, a file (plain logic, no Qt) never includes a header under a gui/ folder; app/, the programs' entry
points, may. tests/, bench/ and tools/ sit above everything and are not checked.

Run from anywhere: scripts/check-layers.py [ROOT]. Exit status 0 when every include points down."""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
root = os.path.abspath(root)
OUTSIDE = {"tests", "bench", "tools", "resources", "scripts", "build", "docs"}

readme = os.path.join(root, "README.md")
order_line = None
with open(readme, encoding="utf-8") as f:
    for line in f:
        m = re.match(r"^\s*Layers, bottom to top:\s*(.+?)\s*$", line)
        if m:
            order_line = m.group(1).rstrip(".")
            break
if order_line is None:
    print("README.md has no line 'Layers, bottom to top: ...'")
    sys.exit(1)
layers = [layer.strip() for layer in order_line.split(",") if layer.strip()]
rank = {folder.strip(): i for i, layer in enumerate(layers) for folder in layer.split("+")}

problems = []
include = re.compile(r'^\s*#\s*include\s+"([^"/]+)/([^"]+)"')
for entry in sorted(os.listdir(root)):
    top_dir = os.path.join(root, entry)
    if not os.path.isdir(top_dir) or entry.startswith(".") or entry in OUTSIDE:
        continue
    sources = []
    for dirpath, _, files in os.walk(top_dir):
        sources += [os.path.join(dirpath, n) for n in files if n.endswith((".h", ".hpp", ".cpp", ".cc"))]
    if not sources:
        continue
    if entry not in rank:
        problems.append(f"{entry}/ holds sources but is on no layer of the README's order")
        continue
    for path in sorted(sources):
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        in_gui = rel.split("/")[1:2] == ["gui"]
        with open(path, encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                m = include.match(line)
                if not m:
                    continue
                folder, rest = m.group(1), m.group(2)
                target = f"{folder}/{rest}"
                if folder in rank and rank[folder] > rank[entry]:
                    problems.append(f"{rel}:{n}: {entry} includes {target} from a higher layer")
                elif "/gui/" in "/" + target and not in_gui and entry != "app":
                    problems.append(f"{rel}:{n}: plain logic includes the window header {target}")

for p in problems:
    print(p)
if problems:
    print(f"{len(problems)} include(s) point up the layers ({order_line}) or from logic into windows")
    sys.exit(1)
print(f"every include points down the layers: {order_line}")
