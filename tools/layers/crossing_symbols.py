#!/usr/bin/env python3
"""For every include that goes up or sideways in docs/layers.md, the names
declared in the included header that the including file uses, grouped by
(from-folder, header), with the file that defines each name.

Needs Universal Ctags. Names are matched as words of the including file with
its comments and strings left out, so a name that only a macro builds is
missed and a local that shadows a header name is counted: a guide for
planning moves, not a proof.

  tools/layers/crossing_symbols.py [--root DIR] [--order docs/layers.md] [--files]
                                   [--declared-below]

--declared-below lists instead the functions that a header declares in one
folder and a file of a higher (or same-level) folder defines: calls that go up
without an include, through a prototype of the caller's own.
"""
import argparse
import json
import os
import re
import subprocess
import sys
from collections import defaultdict

sys.path.insert(0, os.path.dirname(__file__))
import include_graph  # noqa: E402

KINDS = {'function', 'prototype', 'class', 'struct', 'enum', 'enumerator', 'typedef', 'union',
         'variable', 'externvar', 'macro'}
WORD = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.S)


def tags(root, paths):
    out = subprocess.run(['ctags', '--output-format=json', '--fields=+sK', '--c++-kinds=+px-l',
                          '--extras=-q', '--language-force=C++', '-f', '-'] + paths,
                         cwd=root, capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get('_type') != 'tag' or tag.get('kind') not in KINDS:
            continue
        scope_kind = tag.get('scopeKind')
        # Members belong to their class; enumerators of an unscoped enum are names of their own.
        if scope_kind and scope_kind not in ('enum', 'namespace'):
            continue
        yield tag


def words(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        text = COMMENT.sub(' ', f.read())
    # The include lines themselves name no symbol.
    text = '\n'.join(l for l in text.splitlines() if not l.lstrip().startswith('#include'))
    return set(WORD.findall(text))


def declared_below(root, order):
    files = [os.path.relpath(p, root) for p in include_graph.sources(os.path.join(root, 'runtime'))]
    protos = defaultdict(set)   # name -> headers declaring it
    bodies = defaultdict(set)   # name -> files defining it
    for tag in tags(root, files):
        if tag.get('scopeKind') == 'namespace':
            continue
        if tag['kind'] == 'prototype' and tag['path'].endswith('.h'):
            protos[tag['name']].add(tag['path'])
        elif tag['kind'] == 'function':
            bodies[tag['name']].add(tag['path'])
    groups = defaultdict(list)
    for name, headers in protos.items():
        homes = {b.split(os.sep)[1] for b in bodies.get(name, ())}
        for header in headers:
            folder = header.split(os.sep)[1]
            for home in homes:
                if home != folder and folder in order and home in order and order[home] >= order[folder]:
                    groups[(header, home)].append(name)
    for header, home in sorted(groups, key=lambda k: (order[k[0].split(os.sep)[1]], k)):
        names = sorted(groups[(header, home)])
        print('%s declares %d of %s: %s' % (header, len(names), home, ' '.join(names)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..'))
    ap.add_argument('--order', default=None)
    ap.add_argument('--files', action='store_true', help='the names per including file too')
    ap.add_argument('--declared-below', action='store_true',
                    help='functions declared in a lower folder and defined in a higher one')
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    order = include_graph.read_order(args.order or os.path.join(root, 'docs', 'layers.md'))

    if args.declared_below:
        return declared_below(root, order)

    crossings = []
    for path in include_graph.sources(os.path.join(root, 'runtime')):
        rel = os.path.relpath(path, root)
        src = rel.split(os.sep)[1]
        for _, dst, target in include_graph.includes(path):
            if dst != src and src in order and dst in order and order[dst] >= order[src]:
                crossings.append((rel, src, target))

    headers = sorted({t for _, _, t in crossings if os.path.exists(os.path.join(root, t))})
    declared = defaultdict(set)
    for tag in tags(root, headers):
        declared[tag['path']].add(tag['name'])
    # Where each name is defined: a function, variable or inline definition.
    sources = [os.path.relpath(p, root) for p in include_graph.sources(os.path.join(root, 'runtime'))]
    defined = defaultdict(set)
    for tag in tags(root, sources):
        if tag['kind'] in ('function', 'variable') or tag['path'].endswith('.h'):
            defined[tag['name']].add(tag['path'])

    groups = defaultdict(lambda: defaultdict(set))  # (src, header) -> name -> files
    unused = defaultdict(list)
    per_file = []
    cache = {}
    for rel, src, target in crossings:
        if rel not in cache:
            cache[rel] = words(os.path.join(root, rel))
        used = sorted(declared[target] & cache[rel])
        per_file.append((rel, target, used))
        if not used:
            unused[(src, target)].append(rel)
        for name in used:
            groups[(src, target)][name].add(rel)

    keys = sorted({(src, t) for _, src, t in crossings}, key=lambda k: (order[k[0]], k))
    for src, target in keys:
        files = {r for r, s, t in crossings if s == src and t == target}
        print('%s -> %s  (%d files)' % (src, target, len(files)))
        for name, users in sorted(groups[(src, target)].items(), key=lambda kv: (-len(kv[1]), kv[0])):
            home = sorted(p for p in defined.get(name, ()) if p != target)
            print('    %-40s %3d  %s' % (name, len(users), ' '.join(home[:2])))
        if unused[(src, target)]:
            print('    (no name of it used directly: %s)' % ' '.join(sorted(unused[(src, target)])))
    if args.files:
        print('\nper file:')
        for rel, target, used in per_file:
            print('  %s -> %s: %s' % (rel, target, ' '.join(used) or '-'))


if __name__ == '__main__':
    sys.exit(main())
