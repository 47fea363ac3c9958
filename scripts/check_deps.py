#!/usr/bin/env python3
"""Checks that every library declares exactly the libraries it includes.

A library is a directory two or three levels down (platform/json,
fendrix/widgets/text-editor) with a CMakeLists.txt. Its one list of the
tree's libraries it depends on is the DEPS list of its velmor_auto_library
or velmor_library call (PRIVATE_DEPS too for the latter). The headers of a
library are the directories below its include/: an #include of
"platform_json/read.hpp" is a use of the library owning include/platform_json.

Fails (exit 1) when a library's src/ or include/ includes a header of a
library missing from its list, when its list names a library of the tree it
never includes, or when a cmake fragment links one of the tree's libraries
into the library outside that list. A fragment's target_include_directories
of another library's include/ declares a use of that library's headers alone
(a header-only message type that a library takes without linking it, to keep
the link graph acyclic). Libraries outside the tree (fmt::fmt, PkgConfig::…)
and what tests and benchmarks link are not its business.

usage: check_deps.py [ROOT]
"""
import pathlib
import re
import sys

FAMILIES = ["platform", "shared", "velmor", "fendrix", "zarko", "mordet", "kirvan", "drun"]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([A-Za-z0-9_]+)/', re.M)
SOURCES = (".hpp", ".h", ".cpp", ".cc", ".inc", ".ipp")


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def call_args(text, name):
    """The argument words of each call name(...) in CMake text."""
    for m in re.finditer(r"\b%s\s*\(([^)]*)\)" % name, text):
        yield m.group(1).split()


def library_dirs(root):
    for family in FAMILIES:
        for cm in sorted((root / family).glob("*/CMakeLists.txt")) + sorted((root / family).glob("*/*/CMakeLists.txt")):
            yield cm.parent


def read_library(d):
    text = strip_comments((d / "CMakeLists.txt").read_text())
    name, deps = None, []
    for args in call_args(text, "velmor_auto_library"):
        name = args[0]
        if "DEPS" in args:
            deps = args[args.index("DEPS") + 1:]
    for args in call_args(text, "velmor_library"):
        if name is not None or "NAME" not in args:
            continue
        name = args[args.index("NAME") + 1]
        key, deps = None, []
        for a in args:
            if a in ("NAME", "SOURCES", "DEPS", "PRIVATE_DEPS"):
                key = a
            elif key in ("DEPS", "PRIVATE_DEPS"):
                deps.append(a)
    extra = []  # (fragment, library) linked outside the list
    header_dirs = []  # include directories of other libraries taken without linking them
    frags = [d / "CMakeLists.txt"] + sorted((d / "cmake").glob("*.cmake"))
    for f in frags:
        text = strip_comments(f.read_text())
        for args in call_args(text, "target_link_libraries"):
            if args and args[0] in (name, "${VELMOR_LIB}"):
                extra += [(f, a) for a in args[1:] if a not in ("PUBLIC", "PRIVATE", "INTERFACE")]
        for args in call_args(text, "target_include_directories"):
            if args and args[0] in (name, "${VELMOR_LIB}"):
                for a in args[1:]:
                    if "${CMAKE_CURRENT_SOURCE_DIR}" in a:
                        header_dirs.append((d / a.replace("${CMAKE_CURRENT_SOURCE_DIR}/", "")).resolve())
    return name, deps, extra, header_dirs


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    libs = {}
    owner = {}  # include directory name -> library
    for d in library_dirs(root):
        name, deps, extra, header_dirs = read_library(d)
        if name is None:
            continue
        libs[name] = (d, deps, extra, header_dirs)
        inc = d / "include"
        if inc.is_dir():
            for sub in inc.iterdir():
                if sub.is_dir():
                    owner[sub.name] = name
    faults = []
    by_include = {(d / "include").resolve(): n for n, (d, _, _, _) in libs.items()}
    for name, (d, deps, extra, header_dirs) in sorted(libs.items()):
        rel = d.relative_to(root)
        for f, dep in extra:
            if dep in libs:
                faults.append(f"{rel}: {dep} is linked in {f.relative_to(root)}, outside the DEPS list")
        used = {}
        for part in ("src", "include"):
            for f in sorted((d / part).rglob("*")) if (d / part).is_dir() else []:
                if f.suffix not in SOURCES:
                    continue
                for inc in INCLUDE.findall(f.read_text(errors="replace")):
                    lib = owner.get(inc)
                    if lib and lib != name:
                        used.setdefault(lib, f.relative_to(root))
        declared = {x for x in deps if x in libs}
        headers_only = {by_include[h] for h in header_dirs if h in by_include}
        for lib in sorted(set(used) - declared - headers_only):
            faults.append(f"{rel}: {used[lib].relative_to(rel)} includes a header of {lib}, which its DEPS list does not name")
        for lib in sorted(declared - set(used)):
            faults.append(f"{rel}: DEPS names {lib}, whose headers it never includes")
    for line in faults:
        print(line)
    if faults:
        print(f"dependency check: {len(faults)} faults in {len(libs)} libraries")
        return 1
    print(f"dependency check: {len(libs)} libraries declare what they include")
    return 0


if __name__ == "__main__":
    sys.exit(main())
