#!/usr/bin/env python3
"""Counts the include lines between the runtime's folders.

For every ordered pair of folders under runtime/ it prints the include lines
(and the files holding them, and the files they name) from one to the other,
the pairs that include each other both ways, the strongly connected groups of
folders, and how often runtime/run/ is included from outside runtime/.
With --order (docs/layers.md) it also lists every include that goes up or
sideways in that order.

  tools/layers/include_graph.py [--root DIR] [--order docs/layers.md] [--files]
                                [--baseline]  (the crossings in the baseline's form)
"""
import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*"runtime/([^/"]+)/([^"]*)"')
SOURCE_EXT = ('.cpp', '.h', '.cc', '.hpp', '.c', '.inc')
OUTSIDE = ('tests', 'game', 'bench', 'tools', 'platform')


def sources(top):
    for base, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_EXT):
                yield os.path.join(base, name)


def includes(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), 'runtime/%s/%s' % (m.group(1), m.group(2))


def read_order(path):
    """Levels bottom up from the fenced 'layers' block: one level a line."""
    levels, inside = [], False
    with open(path, encoding='utf-8') as f:
        for line in f:
            s = line.strip()
            if s.startswith('```'):
                if inside:
                    break
                inside = s[3:].strip() == 'layers'
                continue
            if inside and s and not s.startswith('#'):
                levels.append(s.split())
    return {folder: i for i, level in enumerate(levels) for folder in level}


def components(nodes, edges):
    index, low, stack, on, out, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            out.append(sorted(comp))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..'))
    ap.add_argument('--order', help='docs/layers.md: also list the includes against its order')
    ap.add_argument('--files', action='store_true', help='list every crossing include line')
    ap.add_argument('--baseline', action='store_true',
                    help='with --order: print only the crossings, "from -> included", sorted')
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    runtime = os.path.join(root, 'runtime')
    folders = sorted(d for d in os.listdir(runtime) if os.path.isdir(os.path.join(runtime, d)))

    lines = defaultdict(int)
    from_files = defaultdict(set)
    to_files = defaultdict(set)
    crossings = []
    for path in sources(runtime):
        rel = os.path.relpath(path, root)
        src = rel.split(os.sep)[1]
        for number, dst, target in includes(path):
            if dst == src:
                continue
            lines[(src, dst)] += 1
            from_files[(src, dst)].add(rel)
            to_files[(src, dst)].add(target)
            crossings.append((rel, number, src, dst, target))

    if args.baseline:
        level = read_order(args.order)
        lines_out = sorted({'%s -> %s' % (rel, target) for rel, _, src, dst, target in crossings
                            if src in level and dst in level and level[dst] >= level[src]})
        print('\n'.join(lines_out))
        return 0

    edges = defaultdict(set)
    for (a, b) in lines:
        edges[a].add(b)

    print('include lines between runtime folders (from -> to: lines, from-files, to-files)')
    for a in folders:
        for b in folders:
            if (a, b) in lines:
                print('  %-10s -> %-10s %5d %4d %4d' % (a, b, lines[(a, b)], len(from_files[(a, b)]),
                                                      len(to_files[(a, b)])))
    print('total: %d lines, %d ordered pairs' % (sum(lines.values()), len(lines)))

    both = [(a, b) for a in folders for b in folders if a < b and (a, b) in lines and (b, a) in lines]
    print('\npairs both ways: %d' % len(both))
    for a, b in both:
        print('  %-10s <-> %-10s %5d / %d' % (a, b, lines[(a, b)], lines[(b, a)]))

    print('\nfolders in one circle (strongly connected):')
    for comp in components(folders, edges):
        if len(comp) > 1:
            print('  %d: %s' % (len(comp), ' '.join(comp)))
    alone = [c[0] for c in components(folders, edges) if len(c) == 1]
    print('  on their own: %s' % (' '.join(alone) or '-'))

    print('\nwhat each folder includes (other runtime folders):')
    for a in folders:
        print('  %-10s %s' % (a, ' '.join(sorted(edges[a])) or '-'))

    into_run = sum(n for (a, b), n in lines.items() if b == 'run')
    print('\nincludes of runtime/run/ from other runtime folders: %d lines' % into_run)
    for a in folders:
        if (a, 'run') in lines:
            print('  %-10s %5d lines in %d files' % (a, lines[(a, 'run')], len(from_files[(a, 'run')])))
    print('includes of runtime/run/ from outside runtime/:')
    for top in OUTSIDE:
        n, files = 0, set()
        for path in sources(os.path.join(root, top)):
            for _, dst, _ in includes(path):
                if dst == 'run':
                    n += 1
                    files.add(path)
        print('  %-10s %5d lines in %d files' % (top, n, len(files)))

    if args.order:
        level = read_order(args.order)
        missing = [f for f in folders if f not in level]
        if missing:
            print('\nfolders missing from the order: %s' % ' '.join(missing))
        bad = defaultdict(int)
        for rel, number, src, dst, target in crossings:
            if src in level and dst in level and level[dst] >= level[src]:
                bad[(src, dst)] += 1
        print('\nagainst the order (up or sideways): %d lines' % sum(bad.values()))
        for (a, b), n in sorted(bad.items(), key=lambda kv: (level[kv[0][0]], kv[0])):
            kind = 'sideways' if level[a] == level[b] else 'up'
            print('  %-10s -> %-10s %5d %s' % (a, b, n, kind))

    if args.files:
        print('\ncrossing include lines:')
        for rel, number, src, dst, target in crossings:
            print('  %s:%d -> %s' % (rel, number, target))


if __name__ == '__main__':
    sys.exit(main())
