#!/usr/bin/env python3
"""Source rules the compiler cannot enforce, because the outside libraries' headers sit on the system
include path where any file can reach them:

- only the platform libraries that declare an outside library (JSON, Bullet, GL, EGL, SDL, ImGui) as a
  private dependency include its headers, and so do the executables' platform seams; game code never does;
- a platform header that includes an outside library, or a private header, is itself listed as private;
- a private header is included only by files of its own library, or by a platform library that depends on
  it and declares every outside library the header includes (a shared JSON reader, say);
- a library includes headers only of the libraries it depends on (directly or through others), so that
  an include cannot bring back an edge the build does not have;
- frame slots (phase and order) are named in one table, src/platform/core/FrameOrder.h, and each is in its
  kFrameTable (the order the frame test walks); nothing else names a phase or makes a slot.

The rules file comes from CMake (daub_library's PRIVATE_DEPS and PRIVATE_HEADERS, daub_platform_seams):
  uses <folder> <family>   the folder's library has that outside library as a private dependency
  private <header>         a private header of the folder it is in
  seam <file>              a file of an executable that stands in for the platform
  library <folder> <name> <deps>...   a library, its folder and the targets it depends on

Usage: check_sources.py --root <source tree> --rules <file>. Prints one line per fault; exit status 1 when
there is any.
"""
import argparse
import re
import sys
from pathlib import Path

# Each outside library by the include paths that reach it.
FAMILIES = {
    "json": [r"nlohmann/"],
    "bullet": [r"bt[A-Z]\w*\.h$", r"(bullet|BulletCollision|BulletDynamics|BulletSoftBody|LinearMath)/"],
    "gl": [r"(GL|GLES|GLES2|GLES3|KHR)/"],
    "egl": [r"EGL/"],
    "sdl": [r"SDL\.h$", r"SDL_\w+\.h$", r"SDL2/"],
    "imgui": [r"imgui(_\w+)?\.h$", r"backends/imgui_"],
}
SCANNED = ("src", "app")
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
FRAME_TABLE = "src/platform/core/FrameOrder.h"
# The engine runs the phases; the table names the slots; nothing else names a phase or makes a slot.
FRAME_OWNERS = {FRAME_TABLE, "src/platform/core/Engine.h", "src/platform/core/Engine.cpp"}
MADE_SLOT = re.compile(r"\bEnginePhase\b|\bFrameSlot\s*[{(]")


def family_of(include):
    for family, patterns in FAMILIES.items():
        if any(re.match(p, include) for p in patterns):
            return family
    return None


def read_rules(path):
    uses, private, seams, libraries, faults = set(), set(), set(), {}, []
    for number, line in enumerate(Path(path).read_text().splitlines(), 1):
        words = line.split()
        if not words:
            continue
        if words[0] == "uses" and len(words) == 3 and words[2] in FAMILIES:
            uses.add((words[1], words[2]))
        elif words[0] == "private" and len(words) == 2:
            private.add(words[1])
        elif words[0] == "seam" and len(words) == 2:
            seams.add(words[1])
        elif words[0] == "library" and len(words) >= 3:
            libraries[words[1]] = (words[2], words[3:])
        else:
            faults.append(f"{path}:{number}: not a rule: {line.strip()}")
    return uses, private, seams, libraries, faults


def resolve(root, including, include):
    """The tree-relative path of a quoted include, if it names a file of the tree."""
    for base in (root / "src", root, (root / including).parent):
        candidate = (base / include).resolve()
        if candidate.is_file():
            try:
                return candidate.relative_to(root).as_posix()
            except ValueError:
                return None
    return None


def platform_folder(relative):
    """src/platform/<lib> for a file of a platform library, else None."""
    parts = relative.split("/")
    if len(parts) >= 4 and parts[0] == "src" and parts[1] == "platform":
        return "/".join(parts[:3])
    return None


def check_frame_table(root):
    """Every slot FrameOrder.h declares is in its kFrameTable, which the frame order test walks."""
    path = root / FRAME_TABLE
    if not path.is_file():
        return []
    text = path.read_text()
    declared = re.findall(r"inline\s+constexpr\s+FrameSlot\s+(k\w+)", text)
    listed = set(re.findall(r'NamedSlot\s*\{\s*"[^"]*"\s*,\s*(k\w+)\s*\}', text))
    return [f"{FRAME_TABLE}: the slot {slot} is missing from kFrameTable" for slot in declared if slot not in listed]


def reachable_folders(libraries):
    """Each library folder with the folders of every library it depends on, itself included."""
    folder_of = {name: folder for folder, (name, _) in libraries.items()}
    reach = {}
    for folder in libraries:
        seen, todo = {folder}, [folder]
        while todo:
            for dep in libraries[todo.pop()][1]:
                dep_folder = folder_of.get(dep)
                if dep_folder and dep_folder not in seen:
                    seen.add(dep_folder)
                    todo.append(dep_folder)
        reach[folder] = seen
    return reach


def shares_families(root, target, library, uses, folder, reach):
    """A private header that only wraps outside libraries may serve the platform libraries that use them."""
    if library is None or folder not in reach or target.rsplit("/", 1)[0] not in reach[folder]:
        return False
    families = set()
    for line in (root / target).read_text(errors="replace").splitlines():
        match = INCLUDE.match(line)
        if not match:
            continue
        if match.group(1) == '"':
            return False  # it also brings its own library's private parts
        family = family_of(match.group(2))
        if family:
            families.add(family)
    return bool(families) and all((library, family) in uses for family in families)


def check(root, uses, private, seams, libraries):
    faults = check_frame_table(root)
    reach = reachable_folders(libraries)
    for listed in sorted(private | seams):
        if not (root / listed).is_file():
            faults.append(f"{listed}: listed in the build but there is no such file")
    files = sorted(p for top in SCANNED if (root / top).is_dir() for p in (root / top).rglob("*")
                   if p.suffix in SUFFIXES and p.is_file())
    for path in files:
        relative = path.relative_to(root).as_posix()
        folder = relative.rsplit("/", 1)[0]
        library = platform_folder(relative)
        is_header = path.suffix in {".h", ".hpp", ".inl"}
        text = path.read_text(errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            where = f"{relative}:{number}"
            if relative not in FRAME_OWNERS and MADE_SLOT.search(line.split("//")[0]):
                faults.append(f"{where}: makes a frame slot of its own; name it in {FRAME_TABLE}")
            match = INCLUDE.match(line)
            if not match:
                continue
            include = match.group(2)
            family = family_of(include)
            if family:
                if relative in seams:
                    continue
                if library is None:
                    faults.append(f"{where}: includes <{include}> ({family}), which only the platform "
                                  f"libraries that depend on it may include")
                    continue
                if (library, family) not in uses:
                    faults.append(f"{where}: includes <{include}> but {library} does not list {family} "
                                  f"among its private dependencies")
                if is_header and relative not in private:
                    faults.append(f"{where}: a public header includes <{include}>; list the header among "
                                  f"{library}'s private headers or keep the include in a .cpp")
                continue
            if match.group(1) != '"':
                continue
            target = resolve(root, relative, include)
            if target is None:
                continue
            owner = target.rsplit("/", 1)[0]
            if folder in reach and owner in libraries and owner not in reach[folder]:
                faults.append(f"{where}: includes {target}, but {libraries[folder][0]} does not depend on "
                              f"{libraries[owner][0]}")
            if target not in private:
                continue
            if folder != owner:
                if not shares_families(root, target, library, uses, folder, reach):
                    faults.append(f"{where}: includes {target}, a private header of {owner}")
            elif is_header and relative not in private:
                faults.append(f"{where}: a public header includes the private {target}; list it as private too")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", required=True, type=Path)
    parser.add_argument("--rules", required=True, type=Path)
    args = parser.parse_args()
    root = args.root.resolve()
    uses, private, seams, libraries, faults = read_rules(args.rules)
    faults += check(root, uses, private, seams, libraries)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_sources: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
