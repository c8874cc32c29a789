#!/usr/bin/python3
"""Runs check_layers.py on small trees made for each case and checks which file and line it
names, so the layer check of the real sources is known to catch what it should.
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# A small tree that keeps to the layers; each case adds its files to it.
GOOD_TREE = {
    "model/Song.h": '#pragma once\n#include <string>\n#include "model/SongRecords.h"\n',
    "midi/MidiFile.cpp": '#include "midi/MidiFile.h"\n#include "model/Song.h"\n',
    "surface/Surface.h": "#pragma once\n#include <span>\n",
    "layout/Layout.cpp": '#include "model/Song.h"\n#include "surface/Surface.h"\n',
    "editor/View.cpp": '#include <QWidget>\n#include "layout/Layout.h"\n#include "midi/Play.h"\n',
    "tests/AnyTest.cpp": '#include <gtest/gtest.h>\n#include "shell/Main.h"\n',
    "build/CMakeFiles/CompilerIdCXX/CMakeCXXCompilerId.cpp": '#include "nothing.h"\n',
}

# (what, added files, the "file:line" the checker must name)
CASES = [
    ("a tree that keeps to the layers", {}, []),
    ("model including layout",
     {"model/Edit.cpp": '#include <vector>\n\n#include "layout/Layout.h"\n'},
     ["model/Edit.cpp:3"]),
    ("surface including model", {"surface/Text.cpp": '#include "model/Song.h"\n'},
     ["surface/Text.cpp:1"]),
    ("midi including editor through angle brackets",
     {"midi/Play.cpp": '#include "midi/Play.h"\n#include <editor/View.h>\n',
      "editor/View.h": "#pragma once\n"},
     ["midi/Play.cpp:2"]),
    ("an include without its folder",
     {"layout/Page.cpp": '#include "layout/Page.h"\n#include "Page.h"\n'},
     ["layout/Page.cpp:2"]),
    ("an include of an unknown folder", {"cli/Main.cpp": '#include "tools/Args.h"\n'},
     ["cli/Main.cpp:1"]),
    ("Qt in the model",
     {"model/Name.h": "#pragma once\n#include <QString>\n#include <QtCore/QList>\n"},
     ["model/Name.h:2", "model/Name.h:3"]),
    ("Qt in the layout", {"layout/Page.cpp": '#include "layout/Page.h"\n#include <QPainter>\n'},
     ["layout/Page.cpp:2"]),
    ("a folder missing from the table",
     {"player/CMakeLists.txt": "add_library(player)\n", "player/Player.cpp": "int x;\n"},
     ["player/CMakeLists.txt:1"]),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


class CheckLayers(unittest.TestCase):
    def test_names_each_bad_include_by_file_and_line(self):
        for what, files, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**GOOD_TREE, **files})
                run = subprocess.run([sys.executable, CHECKER, root], capture_output=True,
                                     text=True, timeout=60)
                named = [line.split(": ", 1)[0] for line in run.stdout.splitlines()]
                self.assertEqual(named, expected, run.stdout)
                self.assertEqual(run.returncode, 1 if expected else 0, run.stderr)

    def test_refuses_a_missing_root(self):
        run = subprocess.run([sys.executable, CHECKER, "/nonexistent/quavel"],
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 2)


if __name__ == "__main__":
    unittest.main()
