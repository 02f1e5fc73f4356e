#!/usr/bin/env python3
"""The layer check on a small tree: clean, then with one wrong-way include
planted at a time, each of which must fail naming the file, line and include."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check_layers.py')

CLEAN_TREE = {
    'platform/CMakeLists.txt': 'set(KV_PLATFORM_BASE_FILES Clock.cpp Clock.h WinTypes.h)\n',
    'platform/WinTypes.h': '#include <cstdint>\n',
    'platform/Clock.h': '#include "platform/WinTypes.h"\n',
    'platform/Window.h': '#include "platform/Clock.h"\n',
    'platform/WindowBackendSdl.cpp': '#include "platform/Window.h"\n#include <SDL.h>\n',
    'net/CMakeLists.txt': 'set(KV_NET_BASE_FILES BrxLog.cpp BrxLog.h)\n',
    'net/BrxLog.h': '#include "platform/WinTypes.h"\n',
    'net/CSocket.h': '#include "net/BrxLog.h"\n#include "platform/Window.h"\n',
    'rules/CGameTable.h': '#include "net/BrxLog.h"\n#include "platform/Clock.h"\n#include "CardRecord.h"\n',
    'rules/CardRecord.h': '#pragma once\n',
    'engine/core/Core.h': '#include "platform/Window.h"\n',
    'engine/render/Paint.h': '#include "engine/core/Core.h"\n',
    'framework/app/App.h': '#include "engine/render/Paint.h"\n#include "net/CSocket.h"\n#include "rules/CGameTable.h"\n',
    'game/Main.cpp': '#include "framework/app/App.h"\n',
    'tests/rules/Test.cpp': '#include "rules/CGameTable.h"\n#include "tools/Tool.h"\n#include <SDL.h>\n',
}

# (file, line planted at its top, what the message must name)
WRONG_WAY = [
    ('platform/Clock.h', '#include "platform/Window.h"', 'platform/base may not include platform'),
    ('rules/CGameTable.h', '#include "net/CSocket.h"', 'rules may not include net'),
    ('rules/CGameTable.h', '#include "platform/Window.h"', 'rules may not include platform'),
    ('net/BrxLog.h', '#include "net/CSocket.h"', 'net/base may not include net'),
    ('engine/core/Core.h', '#include "net/CSocket.h"', 'engine/core may not include net'),
    ('engine/core/Core.h', '#include "engine/render/Paint.h"', 'engine/core may not include engine/render'),
    ('engine/render/Paint.h', '#include "framework/app/App.h"', 'engine/render may not include framework'),
    ('framework/app/App.h', '#include "game/Main.h"', 'framework may not include game'),
    ('game/Main.cpp', '#include "tests/rules/Test.h"', 'game may not include tests'),
    ('platform/Window.h', '#include <SDL.h>', "only the window layer's backend sources"),
    ('rules/CGameTable.h', '#include <X11/Xlib.h>', "only the window layer's backend sources"),
]


def make_tree(folder, files):
    for path, text in files.items():
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)


def run_check(folder):
    result = subprocess.run([sys.executable, CHECK, folder], capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout


class CheckLayersTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            make_tree(folder, CLEAN_TREE)
            code, out = run_check(folder)
            self.assertEqual(code, 0, out)

    def test_each_wrong_way_include_fails_with_file_line_and_include(self):
        for path, line, reason in WRONG_WAY:
            with self.subTest(path=path, line=line), tempfile.TemporaryDirectory() as folder:
                files = dict(CLEAN_TREE)
                files[path] = line + '\n' + files[path]
                make_tree(folder, files)
                code, out = run_check(folder)
                self.assertEqual(code, 1, out)
                self.assertIn(f'{path}:1: {line}: {reason}', out)

    def test_repository_passes(self):
        code, out = run_check(os.path.join(os.path.dirname(CHECK), '..'))
        self.assertEqual(code, 0, out)


if __name__ == '__main__':
    unittest.main()
