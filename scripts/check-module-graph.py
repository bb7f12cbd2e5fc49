#!/usr/bin/env python3
"""Reads the include lines of the four layers, builds the graph of their modules (the first
folder below each layer) and fails on a circle or on an include that runs up a layer. It
also holds each library's dependency lists (pelorin_module in its CMakeLists.txt) to what its
sources include: a library links exactly the libraries whose headers it includes.

usage: check-module-graph.py <source root> [--summary] [--order]
  --summary  the counts of modules, include edges and modules in circles
  --order    each layer's modules by level, lowest first (only without circles)
"""
import os
import re
import sys

LAYERS = ["platform", "engine", "logic", "client"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def module_of(path):
    """The module a source-root-relative path belongs to, or None outside the layers."""
    parts = path.split("/")
    if len(parts) < 3 or parts[0] not in LAYERS:
        return None
    return parts[0] + "/" + parts[1]


def read_includes(root):
    """[(source-root-relative path, [(line number, included path)])] for every source of the
    layers, in a fixed order, each file read once."""
    sources = []
    for layer in LAYERS:
        for folder, folders, files in os.walk(os.path.join(root, layer)):
            folders.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(folder, name)
                with open(full, encoding="utf-8", errors="replace") as text:
                    includes = [(number, match.group(1)) for number, match in
                                ((number, INCLUDE.match(line)) for number, line in enumerate(text, 1)) if match]
                sources.append((os.path.relpath(full, root).replace(os.sep, "/"), includes))
    return sources


def read_edges(sources):
    """Maps each module to {included module: (file, line number, include)} for its first include."""
    modules = {}
    for relative, includes in sources:
        source = module_of(relative)
        if source is None:
            continue
        edges = modules.setdefault(source, {})
        for number, include in includes:
            target = module_of(include)
            if target and target != source and target not in edges:
                edges[target] = (relative, number, include)
    for edges in list(modules.values()):
        for target in edges:
            modules.setdefault(target, {})
    return modules


MODULE_CALL = re.compile(r"pelorin_module\(\s*(\w+)(.*?)\)", re.S)
DEP_KEYWORDS = ("DEPS", "PRIVATE_DEPS")


def read_libraries(root):
    """Maps each library folder (source-root-relative) to (library name, set of its deps)."""
    libraries = {}
    for layer in LAYERS:
        for folder, _, files in os.walk(os.path.join(root, layer)):
            if "CMakeLists.txt" not in files:
                continue
            with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as text:
                body = re.sub(r"#[^\n]*", "", text.read())
            for match in MODULE_CALL.finditer(body):
                deps = set()
                section = None
                for word in match.group(2).split():
                    if word in DEP_KEYWORDS or word == "SOURCES":
                        section = word
                    elif section in DEP_KEYWORDS:
                        deps.add(word)
                relative = os.path.relpath(folder, root).replace(os.sep, "/")
                libraries[relative] = (match.group(1), deps)
    return libraries


def owning_library(path, libraries):
    """The deepest library folder holding PATH, or None."""
    folder = os.path.dirname(path)
    while folder:
        if folder in libraries:
            return folder
        folder = os.path.dirname(folder)
    return None


def link_mismatches(sources, libraries):
    """(library, message) for each dependency that its includes do not match."""
    names = {name for name, _ in libraries.values()}
    included = {folder: {} for folder in libraries}
    for relative, includes in sources:
        owner = owning_library(relative, libraries)
        if owner is None:
            continue
        for number, include in includes:
            target = owning_library(include, libraries)
            if target and target != owner:
                included[owner].setdefault(libraries[target][0], (relative, number))
    found = []
    by_name = {name: included[folder] for folder, (name, _) in libraries.items()}
    for component in strongly_connected(by_name):
        found.append((" ".join(component), "refer to each other (a circle of libraries)"))
    for folder, (name, deps) in sorted(libraries.items()):
        for dep in sorted(deps & names - included[folder].keys()):
            found.append((name, f"links {dep} but includes none of its headers"))
        for dep, (path, number) in sorted(included[folder].items()):
            if dep not in deps:
                found.append((name, f"includes {dep} ({path}:{number}) but does not link it"))
    return found


def strongly_connected(modules):
    """Tarjan's components, iteratively, so a deep graph cannot exhaust the stack."""
    index = {}
    low = {}
    on_stack = set()
    stack = []
    components = []
    counter = 0
    for start in sorted(modules):
        if start in index:
            continue
        work = [(start, iter(sorted(modules[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(modules[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    components.append(sorted(component))
    return components


def upward_includes(modules):
    found = []
    for source, edges in sorted(modules.items()):
        source_layer = LAYERS.index(source.split("/")[0])
        for target, where in sorted(edges.items()):
            if LAYERS.index(target.split("/")[0]) > source_layer:
                found.append((source, target, where))
    return found


def layer_order(modules):
    """Each layer's modules in levels, lowest first: a module's level is one above the highest
    level of the modules of its layer that it includes."""
    depth = {}

    def depth_of(module):
        if module not in depth:
            depth[module] = 0
            depth[module] = 1 + max((depth_of(t) for t in modules[module]
                                     if t.split("/")[0] == module.split("/")[0]), default=-1)
        return depth[module]

    order = {}
    for module in sorted(modules):
        levels = order.setdefault(module.split("/")[0], [])
        level = depth_of(module)
        levels.extend([] for _ in range(level + 1 - len(levels)))
        levels[level].append(module)
    return {layer: order[layer] for layer in LAYERS if layer in order}


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    sources = read_includes(argv[1])
    modules = read_edges(sources)
    failed = False
    for source, target, (path, number, include) in upward_includes(modules):
        print(f"up a layer: {source} includes {target} ({path}:{number}: \"{include}\")")
        failed = True
    circles = strongly_connected(modules)
    for component in circles:
        failed = True
        print(f"circle of {len(component)} modules: {' '.join(component)}")
        members = set(component)
        for source in component:
            for target, (path, number, include) in sorted(modules[source].items()):
                if target in members:
                    print(f"  {source} -> {target} ({path}:{number}: \"{include}\")")
    for library, message in link_mismatches(sources, read_libraries(argv[1])):
        print(f"link list: {library} {message}")
        failed = True
    if "--summary" in argv:
        edges = sum(len(e) for e in modules.values())
        in_circles = sum(len(c) for c in circles)
        print(f"{len(modules)} modules, {edges} include edges, {in_circles} modules in circles")
    if "--order" in argv and not circles:
        for layer, levels in layer_order(modules).items():
            print(f"{layer}: " + " / ".join(" ".join(m.split("/")[1] for m in level) for level in levels))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
