#!/usr/bin/env python3
"""Fails on an include that goes the wrong way between the layers.

Layers call only downwards: the platform base at the bottom, the socket
library's log and utilities beside it, the rules on those; the window layer
on the platform base; the engine and the socket library on the platform;
the framework on the engine, the socket library and the rules; the card-game
layer on the framework; the game on the card-game layer. Standins, tools,
tests, benchmarks and fuzz targets may use what they test. SDL2, X11, GTK and
WebKit headers belong to the window layer's backend sources alone.

The base files of platform/ and net/ are the lists KV_PLATFORM_BASE_FILES
and KV_NET_BASE_FILES of their CMakeLists.txt.

usage: check_layers.py [ROOT]   (default: the repository of this script)
Prints each offending include as file:line and exits 1 when there is one.
"""

import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c', '.inl')
SKIPPED_DIRS = {'build', 'fuzz-artifacts'}

PLATFORM = ['platform/base', 'platform']
NET = ['net/base', 'net']
ENGINE = ['engine/core', 'engine/render', 'engine/controls']

# Each layer and the layers it may include besides its own.
MAY_USE = {
    'platform/base': [],
    'platform': ['platform/base'],
    'net/base': ['platform/base'],
    'net': ['net/base'] + PLATFORM,
    'rules': ['net/base', 'platform/base'],
    'engine/core': PLATFORM,
    'engine/render': ['engine/core'] + PLATFORM,
    'engine/controls': ['engine/core', 'engine/render'] + PLATFORM,
    'framework': ENGINE + NET + ['rules'] + PLATFORM,
    'cardgame': ['framework'] + ENGINE + NET + ['rules'] + PLATFORM,
    'game': ['cardgame', 'framework'] + ENGINE + NET + ['rules'] + PLATFORM,
}
# Folders that may use whatever they test or stand in for.
FREE = {'standins', 'tools', 'tests', 'bench', 'fuzz'}

# Outside libraries that only the window layer's backend sources may include.
WINDOW_SYSTEM = re.compile(r'(SDL2?/|SDL[_.]|X11/|gtk/|gdk/|webkit2/)')

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_list(root, cmake_file, name):
    """The file names of set(NAME ...) in the CMakeLists.txt."""
    with open(os.path.join(root, cmake_file), encoding='utf-8') as f:
        text = f.read()
    match = re.search(r'set\(\s*' + name + r'\s([^)]*)\)', text)
    if not match:
        raise SystemExit(f'check_layers: no {name} list in {cmake_file}')
    return set(match.group(1).split())


class Layers:
    def __init__(self, root):
        self.platform_base = read_list(root, 'platform/CMakeLists.txt', 'KV_PLATFORM_BASE_FILES')
        self.net_base = read_list(root, 'net/CMakeLists.txt', 'KV_NET_BASE_FILES')

    def of(self, path):
        """The layer of a repository path ('rules/CGameTable.h'), or None."""
        parts = path.split('/')
        top = parts[0]
        if top in FREE:
            return top
        if top == 'platform' and len(parts) > 1:
            return 'platform/base' if '/'.join(parts[1:]) in self.platform_base else 'platform'
        if top == 'net' and len(parts) > 1:
            return 'net/base' if '/'.join(parts[1:]) in self.net_base else 'net'
        if top in ('engine', 'framework') and len(parts) > 2:
            return top if top == 'framework' else f'engine/{parts[1]}'
        if top in ('rules', 'cardgame', 'game') and len(parts) > 1:
            return top
        return None


def sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and d not in SKIPPED_DIRS
                         and not (folder == root and d.startswith('build')))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/')


TOP_FOLDERS = FREE | {'platform', 'net', 'rules', 'engine', 'framework', 'cardgame', 'game'}


def resolve(root, including, included):
    """The repository path of a quoted include, or None when it is outside."""
    if included.split('/')[0] in TOP_FOLDERS:
        return included
    local = os.path.normpath(os.path.join(os.path.dirname(including), included)).replace(os.sep, '/')
    if os.path.exists(os.path.join(root, local)):
        return local
    return None


def check(root):
    """The offending includes as lines."""
    layers = Layers(root)
    errors = []
    for path in sources(root):
        layer = layers.of(path)
        if layer is None or layer in FREE:
            continue
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, included = match.groups()
            closing = '>' if kind == '<' else '"'
            where = f'{path}:{number}: #include {kind}{included}{closing}'
            if kind == '<':
                if WINDOW_SYSTEM.match(included) and not (layer == 'platform' and not path.endswith('.h')):
                    errors.append(f'{where}: only the window layer\'s backend sources may include it')
                continue
            target = resolve(root, path, included)
            target_layer = layers.of(target) if target else None
            if target_layer is None or target_layer == layer or target_layer in MAY_USE[layer]:
                continue
            errors.append(f'{where}: {layer} may not include {target_layer}')
    return errors


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    errors = check(root)
    for message in errors:
        print(message)
    if errors:
        print(f'check_layers: {len(errors)} includes go the wrong way')
        return 1
    print('check_layers: every include goes downwards')
    return 0


if __name__ == '__main__':
    sys.exit(main())
