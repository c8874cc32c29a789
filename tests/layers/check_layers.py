#!/usr/bin/python3
"""Checks that the sources keep to Quavel's layers.

Every include of our own headers names its folder ("model/Song.h"), and a folder includes
only itself and the folders below it; the model holds no Qt. Prints one line per fault,
"file:line: what is wrong", and exits with 1 when there is any.

Usage: check_layers.py ROOT   (the top of the repository)
"""

import os
import re
import sys

# The folders each folder's sources may include; None: any of ours.
ALLOWED = {
    # Plain helpers below everything: atomic files, binary reading, code page 850, the event semaphore.
    "base": {"base"},
    "model": {"base", "model"},
    "midi": {"base", "model", "midi"},
    # MusicXML scores read into songs (pugixml, libzip), reusing the MIDI import's look of a song.
    "musicxml": {"base", "model", "midi", "musicxml"},
    # The drawing surface interface and the recording surface.
    "surface": {"surface"},
    # Qt widgets the dialogs of the editor, the score notebook and the installer share.
    "widgets": {"widgets"},
    # Font files without Qt: the one measure of text for the layout, the PDF pages and the screen.
    "fonts": {"base", "surface", "fonts"},
    # The drawing surface over QPainter, which sets texts by the measure of fonts/.
    "screen": {"base", "surface", "fonts", "screen"},
    # PDF pages without Qt: the drawing surface over a PDF document and its fonts.
    "pdf": {"base", "surface", "fonts", "pdf"},
    # The score's layout and its drawing through the surface interface, both without Qt.
    "layout": {"base", "model", "surface", "fonts", "layout"},
    "drawing": {"base", "model", "surface", "fonts", "layout", "drawing"},
    # The score settings notebook (Qt) over the layout and the drawing.
    "notebook": {"base", "model", "surface", "fonts", "screen", "widgets", "layout", "drawing",
                 "notebook"},
    "editor": {"base", "model", "midi", "surface", "fonts", "screen", "layout", "drawing", "editor"},
    # The song window's dialogs, on top of the editor.
    "dialogs": {"base", "model", "midi", "musicxml", "surface", "screen", "widgets", "layout",
                "editor", "dialogs"},
    # Printer queues, print dialogs and the print job.
    "printing": {"base", "model", "surface", "fonts", "screen", "widgets", "layout", "drawing",
                 "pdf", "printing"},
    "shell": {"base", "model", "midi", "musicxml", "surface", "fonts", "screen", "widgets",
              "layout", "drawing", "notebook", "editor", "dialogs", "printing", "resources",
              "shell"},
    "cli": {"base", "model", "midi", "musicxml", "surface", "fonts", "screen", "layout", "drawing",
            "pdf", "cli"},
    "installer": {"base", "surface", "fonts", "screen", "widgets", "installer"},
    # The menu tables: plain data over the model's command numbers.
    "resources": {"model", "resources"},
    "examples": {"base", "model", "examples"},
    "fuzz": {"base", "model", "midi", "musicxml", "surface", "layout", "drawing", "examples",
             "fuzz"},
    # The shell benchmarks time the main window, the editor's the song window's views.
    "bench": {"base", "model", "midi", "musicxml", "surface", "fonts", "screen", "layout",
              "drawing", "notebook", "editor", "dialogs", "printing", "shell", "bench"},
    "tests": None,
}
# Folders that build without Qt.
WITHOUT_QT = {"base", "model", "midi", "musicxml", "surface", "fonts", "pdf", "layout", "drawing"}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]')
QT_HEADER = re.compile(r"^Qt?[A-Z]")


def source_files(top):
    for folder, subfolders, files in os.walk(top):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def include_faults(root, layer, path):
    """The faults of one source file in `layer`, as (line number, message)."""
    allowed = ALLOWED[layer]
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, start=1):
        match = INCLUDE.match(line)
        if not match:
            continue
        quoted, header = match.group(1) == '"', match.group(2)
        folder = header.split("/", 1)[0] if "/" in header else None
        if layer in WITHOUT_QT and not quoted and QT_HEADER.match(header):
            yield number, f"<{header}>: {layer}/ holds no Qt"
            continue
        # An angle include is ours only when the file is in the tree.
        ours = quoted or (folder in ALLOWED and os.path.isfile(os.path.join(root, header)))
        if not ours:
            continue
        if folder is None:
            yield number, f'"{header}": the include names no folder (write "{layer}/{header}")'
        elif folder not in ALLOWED:
            yield number, f'"{header}": {folder}/ is no folder of the layer table'
        elif allowed is not None and folder not in allowed:
            yield number, (f'"{header}": {layer}/ may not include {folder}/ '
                           f"(only {', '.join(sorted(allowed))})")


def unlisted_folders(root):
    """Folders with C++ sources and a CMakeLists.txt that the layer table does not know."""
    for name in sorted(os.listdir(root)):
        top = os.path.join(root, name)
        if (name in ALLOWED or name.startswith(".") or not os.path.isdir(top)
                or not os.path.isfile(os.path.join(top, "CMakeLists.txt"))):
            continue
        if next(source_files(top), None) is not None:
            yield name


def check(root):
    faults = []
    for name in unlisted_folders(root):
        faults.append(f"{name}/CMakeLists.txt:1: {name}/ holds C++ sources but has no place "
                      "in the layer table of tests/layers/check_layers.py")
    checked = 0
    for layer in ALLOWED:
        for path in source_files(os.path.join(root, layer)):
            checked += 1
            relative = os.path.relpath(path, root)
            for number, message in include_faults(root, layer, path):
                faults.append(f"{relative}:{number}: {message}")
    return checked, faults


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: check_layers.py ROOT", file=sys.stderr)
        return 2
    checked, faults = check(argv[1])
    for fault in faults:
        print(fault)
    print(f"check_layers: {checked} files, {len(faults)} faults", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
