#!/usr/bin/env python3
"""Generates braxgl's entry-point pointers, extension flags and section tables.

Inputs: the Khronos registry (gl.xml, wgl.xml), manifest.txt (the sections in
loading order with their entry-point counts) and exceptions.txt (where the
registry of 2022 differs from the sections). Every count of the manifest must
come out of the registry and the exceptions exactly, or the build stops.

Outputs, in the output folder:
  include/braxgl/EntryPoints.h     pointer types, public and driver pointers
  include/braxgl/ExtensionFlags.h  one support flag per extension
  include/braxgl/Enums.h           the constants of every section's feature or extension
  EntryPointStorage.cpp            the pointers' and flags' definitions
  SectionTable.cpp                 the entry-point and section tables the loader walks
  wrappers/<Table>Wrappers.cpp     the debug call wrappers of one table, the one template
                                   of braxgl/wrappers/DebugWrapper.h instantiated per entry point
  wrappers/DebugWrappers.h         their declarations and the per-table arrays
  wrappers/DebugWrapperList.h      BRAXGL_DEBUG_WRAPPER(table, name) for every wrapper, in order
"""

import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

# Answered by the library itself; both pointers receive the interceptor.
INTERCEPTED = ["glDisable", "glEnable", "glGetBooleanv", "glGetDoublev", "glGetFloatv",
               "glGetIntegerv", "glIsEnabled", "glGetPointerv"]
# Loaded for debug contexts only, whatever the driver offers.
DEBUG_OUTPUT_EXTENSION = "GL_ARB_debug_output"
TOTAL_GL_ENTRY_POINTS = 2257
TOTAL_WGL_ENTRY_POINTS = 118
TOTAL_GL_EXTENSIONS = 391
TOTAL_WGL_EXTENSIONS = 46

# Windows scalar types of the WGL prototypes, as our platform layer spells them.
# Handle types keep their names: braxgl/Types.h declares them.
WGL_SCALAR_TYPES = {
    "BOOL": "int", "INT": "int", "UINT": "unsigned int", "FLOAT": "float",
    "DWORD": "uint32_t", "USHORT": "unsigned short", "VOID": "void", "LPVOID": "void*",
    "HANDLE": "void*", "INT32": "int32_t", "INT64": "int64_t", "LPCSTR": "const char*",
    "PROC": "BraxGLproc", "COLORREF": "uint32_t", "CHAR": "char",
}
CPP_KEYWORDS = {"near", "far", "class", "new", "delete", "template", "default", "this",
                "operator", "union", "register", "private", "public", "protected"}


class GeneratorError(Exception):
    pass


class Command:
    def __init__(self, element, scalar_types):
        proto = element.find("proto")
        self.name = proto.find("name").text
        self.result = self._type_of(proto, self.name, scalar_types)
        self.parameters = []
        for param in element.findall("param"):
            name = param.find("name").text
            if name in CPP_KEYWORDS:
                name += "_"
            self.parameters.append((self._type_of(param, param.find("name").text, scalar_types), name))

    @staticmethod
    def _type_of(element, name, scalar_types):
        text = "".join(element.itertext()).strip()
        text = text[:text.rfind(name)].strip()
        for windows, ours in scalar_types.items():
            text = re.sub(r"\b%s\b" % windows, ours, text)
        return re.sub(r"\s+", " ", text)

    def type_name(self):
        return "PFN%sPROC" % self.name.upper()

    def typedef(self):
        params = ", ".join("%s %s" % (t, n) for t, n in self.parameters) or "void"
        return "typedef %s (BRAXGL_APIENTRY* %s)(%s);" % (self.result, self.type_name(), params)


class Registry:
    def __init__(self, path, scalar_types):
        root = ET.parse(path).getroot()
        self.commands = {}
        for element in root.find("commands").findall("command"):
            command = Command(element, scalar_types)
            self.commands[command.name] = command
        self.features = {f.get("name"): f for f in root.findall("feature") if f.get("api") in ("gl", None)}
        self.extensions = {e.get("name"): e for e in root.find("extensions").findall("extension")}
        self.enum_values = {}
        for enums in root.findall("enums"):
            for enum in enums.findall("enum"):
                if enum.get("api") in (None, "gl", "wgl") and enum.get("name") not in self.enum_values:
                    suffix = {"u": "u", "ull": "ull"}.get(enum.get("type"), "")
                    self.enum_values[enum.get("name")] = enum.get("value") + suffix
        self.removed = set()
        for feature in self.features.values():
            for remove in feature.findall("remove"):
                if remove.get("profile") == "core":
                    self.removed.update(c.get("name") for c in remove.findall("command"))

    @staticmethod
    def required_enums(element, api):
        names = []
        for require in element.findall("require"):
            if require.get("api") in (None, api):
                names += [enum.get("name") for enum in require.findall("enum")]
        return names

    def enums_of(self, name, api):
        """The constants a feature or an extension requires; none for an unknown name."""
        element = self.features.get(name) if name.startswith("GL_VERSION_") else self.extensions.get(name)
        return self.required_enums(element, api) if element is not None else []

    @staticmethod
    def required(element, api):
        names = []
        for require in element.findall("require"):
            if require.get("api") not in (None, api):
                continue
            for command in require.findall("command"):
                if command.get("name") not in names:
                    names.append(command.get("name"))
        return names

    def feature(self, name):
        if name not in self.features:
            raise GeneratorError("the registry has no feature %s" % name)
        return self.required(self.features[name], "gl")

    def extension(self, name, api):
        if name not in self.extensions:
            raise GeneratorError("the registry has no extension %s" % name)
        return self.required(self.extensions[name], api)


class WrapperTable:
    def __init__(self, name, count, first):
        self.name = name
        self.expected = count
        self.first = first
        self.entry_points = []


class Section:
    def __init__(self, kind, name, count, shared):
        self.kind = kind
        self.name = name
        self.expected = count
        self.shared = shared
        self.entry_points = []
        self.derived = False


def read_manifest(path):
    sections = []
    tables = []
    with open(path) as manifest:
        for number, line in enumerate(manifest, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) < 3 or not words[2].isdigit():
                raise GeneratorError("%s:%d: expected '<kind> <name> <count>'" % (path, number))
            kind, name, count = words[0], words[1], int(words[2])
            if kind == "wrappers":
                if len(words) != 4 or not re.fullmatch(r"[A-Za-z0-9]+", name):
                    raise GeneratorError("%s:%d: expected 'wrappers <table> <count> <first entry point>'"
                                         % (path, number))
                tables.append(WrapperTable(name, count, words[3]))
                continue
            if kind not in ("core", "version", "shared", "extension", "compatibility", "wgl"):
                raise GeneratorError("%s:%d: unknown kind %s" % (path, number, kind))
            sections.append(Section(kind, name, count, words[3:]))
    return sections, tables


def read_exceptions(path):
    exceptions = {}
    no_wrapper = []
    results = {}
    with open(path) as table:
        for number, line in enumerate(table, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "nowrapper":
                no_wrapper += words[1:]
                continue
            if words[0] == "returns":
                if len(words) < 3:
                    raise GeneratorError("%s:%d: expected 'returns <type> <names>'" % (path, number))
                results.update((name, words[1]) for name in words[2:])
                continue
            if len(words) < 2 or words[1] not in ("keep", "first", "add", "drop", "leave", "registry", "absent"):
                raise GeneratorError("%s:%d: expected '<section> <directive> ...'" % (path, number))
            exceptions.setdefault(words[0], {}).setdefault(words[1], []).extend(words[2:])
    return exceptions, no_wrapper, results


def declare_results(registry, results):
    """Gives the named commands the result types of the exceptions."""
    for name, result in results.items():
        if name not in registry.commands:
            raise GeneratorError("returns: the registry has no command %s" % name)
        registry.commands[name].result = result


def version_of(feature):
    match = re.fullmatch(r"GL_VERSION_(\d+)_(\d+)", feature)
    if not match:
        raise GeneratorError("%s is not a version feature" % feature)
    return int(match.group(1)), int(match.group(2))


def derive(sections, gl, wgl, exceptions):
    """Fills every section's entry points by the rules of exceptions.txt's header."""
    owned = set()
    by_name = {}
    for section in sections:
        if section.kind in ("shared", "extension", "wgl"):
            by_name.setdefault(section.name, section)
    shared = {s.name: s for s in sections if s.kind == "shared"}
    used = set()

    def rules(name):
        used.add(name)
        return exceptions.get(name, {})

    def registry_list(section, registry, api):
        rule = rules(section.name)
        if "absent" in rule:
            return []
        spelled = rule.get("registry", [section.name])[-1]
        return registry.extension(spelled, api)

    def finish(section, names, rule, registry):
        first, added = rule.get("first", []), rule.get("add", [])
        for name in first + added:
            if name not in registry.commands:
                raise GeneratorError("%s: the registry has no command %s" % (section.name, name))
        names = first + names + added
        dropped = set(rule.get("drop", []))
        for other in rule.get("leave", []):
            if other not in by_name:
                raise GeneratorError("%s: no section %s to leave names to" % (section.name, other))
            dropped.update(registry_list(by_name[other], registry, "gl"))
        result = []
        for name in names:
            if name in dropped or name in owned or name in result:
                continue
            if name not in registry.commands:
                raise GeneratorError("%s: the registry has no command %s" % (section.name, name))
            result.append(name)
        owned.update(result)
        section.entry_points = result
        section.derived = True

    def load_shared(name):
        section = shared.get(name)
        if section is None:
            raise GeneratorError("no shared loader %s" % name)
        if not section.derived:
            finish(section, registry_list(section, gl, "gl"), rules(name), gl)
        return section

    for section in sections:
        if section.kind == "core":
            rule = rules(section.name)
            keep = set(rule.get("keep", []))
            names = [n for n in gl.feature(section.name) if n not in gl.removed or n in keep]
            finish(section, names, rule, gl)
        elif section.kind == "version":
            version_of(section.name)
            loaders = [load_shared(name) for name in section.shared]
            held = set(n for loader in loaders for n in loader.entry_points)
            names = [n for n in gl.feature(section.name) if n not in gl.removed and n not in held]
            finish(section, names, rules(section.name), gl)

    for section in sections:
        if section.kind == "extension":
            if section.name in shared:
                section.shared = [section.name]
                load_shared(section.name)
            else:
                finish(section, registry_list(section, gl, "gl"), rules(section.name), gl)
        elif section.kind == "wgl":
            finish(section, registry_list(section, wgl, "wgl"), rules(section.name), wgl)

    for section in sections:
        if section.kind == "compatibility":
            names = []
            for source in section.name.split("+"):
                if source.startswith("GL_VERSION_"):
                    names += [n for n in gl.feature(source) if n in gl.removed]
                else:
                    names += gl.extension(source, "gl")
            finish(section, names, rules(section.name), gl)

    unknown = set(exceptions) - used
    if unknown:
        raise GeneratorError("exceptions for unknown sections: %s" % ", ".join(sorted(unknown)))


def check(sections, no_wrapper):
    errors = []
    for section in sections:
        count = len(section.entry_points)
        if section.kind == "extension" and section.shared:
            count = len(next(s for s in sections if s.kind == "shared" and s.name == section.name).entry_points)
        if count != section.expected:
            errors.append("%s %s: %d entry points, expected %d (%s)" % (
                section.kind, section.name, count, section.expected, " ".join(section.entry_points)))
    gl_total = sum(len(s.entry_points) for s in sections if s.kind != "wgl")
    wgl_total = sum(len(s.entry_points) for s in sections if s.kind == "wgl")
    gl_extensions = sum(1 for s in sections if s.kind == "extension")
    wgl_extensions = sum(1 for s in sections if s.kind == "wgl")
    for what, found, expected in (("OpenGL entry points", gl_total, TOTAL_GL_ENTRY_POINTS),
                                  ("WGL entry points", wgl_total, TOTAL_WGL_ENTRY_POINTS),
                                  ("OpenGL extensions", gl_extensions, TOTAL_GL_EXTENSIONS),
                                  ("WGL extensions", wgl_extensions, TOTAL_WGL_EXTENSIONS)):
        if found != expected:
            errors.append("%d %s, expected %d" % (found, what, expected))
    all_names = set(n for s in sections for n in s.entry_points)
    for name in no_wrapper + INTERCEPTED:
        if name not in all_names:
            errors.append("%s is in no section" % name)
    if errors:
        raise GeneratorError("\n".join(errors))


def split_wrappers(sections, tables):
    """Deals the entry points, in loading order, to the wrapper tables, each from
    its first entry point on; every table's count must come out exactly."""
    names = [n for s in sections for n in s.entry_points]
    errors = []
    if not tables:
        errors.append("no wrapper tables")
    start = 0
    for number, table in enumerate(tables):
        if table.first not in names:
            errors.append("wrappers %s: no entry point %s" % (table.name, table.first))
            continue
        begin = names.index(table.first)
        if begin != start:
            errors.append("wrappers %s starts at %s, entry point %d, where the tables before it end at %d (%s)"
                          % (table.name, table.first, begin, start, names[start] if start < len(names) else "the end"))
        following = [t for t in tables[number + 1:] if t.first in names]
        end = names.index(following[0].first) if following else len(names)
        table.entry_points = names[begin:end]
        if len(table.entry_points) != table.expected:
            errors.append("wrappers %s: %d entry points, expected %d" % (table.name, len(table.entry_points),
                                                                        table.expected))
        start = end
    if sum(len(t.entry_points) for t in tables) != len(names):
        errors.append("%d wrappers, expected one for each of the %d entry points"
                      % (sum(len(t.entry_points) for t in tables), len(names)))
    if len(set(t.name for t in tables)) != len(tables):
        errors.append("two wrapper tables of one name")
    if errors:
        raise GeneratorError("\n".join(errors))


def flag_name(extension):
    if extension.startswith("GL_"):
        return "BraxGL" + extension[2:]
    return "BraxGL_" + extension


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as new:
        new.write(text)


BANNER = "// Generated by braxgl/generator/generate.py from the Khronos registry. Do not edit.\n"


def entry_point_header(sections, commands):
    lines = [BANNER, "#pragma once", "", "#include <braxgl/Types.h>", "",
             "#pragma GCC visibility push(hidden)", ""]
    for section in sections:
        if not section.entry_points:
            continue
        lines.append("// %s" % section.name)
        for name in section.entry_points:
            lines.append(commands[name].typedef())
        for name in section.entry_points:
            type_name = commands[name].type_name()
            lines.append("extern %s %s;" % (type_name, name))
            lines.append("extern %s braxglDriver_%s;" % (type_name, name))
        lines.append("")
    lines += ["#pragma GCC visibility pop", ""]
    return "\n".join(lines)


def flag_header(sections):
    lines = [BANNER, "#pragma once", "", "#pragma GCC visibility push(hidden)", ""]
    for section in sections:
        if section.kind in ("extension", "wgl"):
            lines.append("extern unsigned char %s;" % flag_name(section.name))
    lines += ["", "#pragma GCC visibility pop", ""]
    return "\n".join(lines)


def enum_header(sections, gl, wgl, exceptions):
    lines = [BANNER, "#pragma once", ""]
    seen = set()
    for section in sections:
        registry, api = (wgl, "wgl") if section.kind == "wgl" else (gl, "gl")
        names = []
        for source in section.name.split("+"):
            spelled = exceptions.get(source, {}).get("registry", [source])[-1]
            names += registry.enums_of(spelled, api)
        names = [n for n in names if n not in seen and n in registry.enum_values]
        if not names:
            continue
        lines.append("// %s" % section.name)
        for name in names:
            seen.add(name)
            lines.append("#define %s %s" % (name, registry.enum_values[name]))
        lines.append("")
    return "\n".join(lines)


def storage_source(sections, commands):
    lines = [BANNER, "#include <braxgl/EntryPoints.h>", "#include <braxgl/ExtensionFlags.h>", ""]
    for section in sections:
        for name in section.entry_points:
            type_name = commands[name].type_name()
            lines.append("%s %s = nullptr;" % (type_name, name))
            lines.append("%s braxglDriver_%s = nullptr;" % (type_name, name))
    lines.append("")
    for section in sections:
        if section.kind in ("extension", "wgl"):
            lines.append("unsigned char %s = 0;" % flag_name(section.name))
    lines.append("")
    return "\n".join(lines)


def wrapper_header(tables, commands):
    lines = [BANNER, "#pragma once", "", "#include <braxgl/EntryPoints.h>", "",
             "#pragma GCC visibility push(hidden)", ""]
    for table in tables:
        lines.append("// %s" % table.name)
        for name in table.entry_points:
            lines.append("extern const %s braxglDebug_%s;" % (commands[name].type_name(), name))
        lines.append("// The table's wrappers in loading order, as BraxGLproc.")
        lines.append("extern const BraxGLproc braxglDebugWrappers_%s[%d];" % (table.name, len(table.entry_points)))
        lines.append("")
    lines += ["#pragma GCC visibility pop", ""]
    return "\n".join(lines)


def wrapper_list(tables):
    lines = [BANNER, "// Every debug call wrapper in loading order: BRAXGL_DEBUG_WRAPPER(table, entry point)."]
    for table in tables:
        for name in table.entry_points:
            lines.append("BRAXGL_DEBUG_WRAPPER(%s, %s)" % (table.name, name))
    lines.append("")
    return "\n".join(lines)


def wrapper_source(table, commands):
    lines = [BANNER, '#include "DebugWrapper.h"', '#include "DebugWrappers.h"', "",
             "namespace", "{"]
    for name in table.entry_points:
        lines.append('    constexpr char name_%s[] = "%s";' % (name, name))
    lines += ["}", ""]
    for name in table.entry_points:
        lines.append("constexpr %s braxglDebug_%s = braxglDebugWrapper<&braxglDriver_%s, name_%s>;" % (
            commands[name].type_name(), name, name, name))
    lines += ["", "const BraxGLproc braxglDebugWrappers_%s[%d] = {" % (table.name, len(table.entry_points))]
    for name in table.entry_points:
        lines.append("    reinterpret_cast<BraxGLproc>(braxglDebug_%s)," % name)
    lines += ["};", ""]
    return "\n".join(lines)


def table_source(sections, no_wrapper, tables):
    kinds = {"core": "BraxGLsection_Core", "version": "BraxGLsection_Version",
             "shared": "BraxGLsection_Shared", "extension": "BraxGLsection_Extension",
             "compatibility": "BraxGLsection_Compatibility", "wgl": "BraxGLsection_WGL"}
    lines = [BANNER, '#include "Sections.h"', '#include "Interceptors.h"', '#include "DebugWrappers.h"', "",
             "#include <braxgl/EntryPoints.h>", "#include <braxgl/ExtensionFlags.h>", "",
             "const BraxGLentryPoint braxglEntryPoints[] = {"]
    wrapper_of = {}
    for table in tables:
        for position, name in enumerate(table.entry_points):
            wrapper_of[name] = "&braxglDebugWrappers_%s[%d]" % (table.name, position)
    first = {}
    index = 0
    for number, section in enumerate(sections):
        first[number] = index
        for name in section.entry_points:
            interceptor = "nullptr"
            if name in INTERCEPTED:
                interceptor = "reinterpret_cast<BraxGLproc>(&braxgl%s)" % name[2:]
            wrapper = 0 if name in no_wrapper else 1
            lines.append('    {"%s", &%s, &braxglDriver_%s, %s, %d, %s},' % (
                name, name, name, interceptor, wrapper, wrapper_of[name]))
            index += 1
    lines += ["};", "const unsigned braxglEntryPointCount = %d;" % index, ""]

    section_index = {}
    for number, section in enumerate(sections):
        if section.kind == "shared":
            section_index[section.name] = number
    references = []
    lines.append("const BraxGLsection braxglSections[] = {")
    for number, section in enumerate(sections):
        kind = kinds[section.kind]
        if section.name == DEBUG_OUTPUT_EXTENSION:
            kind = "BraxGLsection_DebugOutput"
        major, minor = version_of(section.name) if section.kind in ("core", "version") else (0, 0)
        flag = "&" + flag_name(section.name) if section.kind in ("extension", "wgl") else "nullptr"
        loaders = [section_index[name] for name in section.shared]
        lines.append('    {%s, "%s", %d, %d, %s, %d, %d, %d, %d},' % (
            kind, section.name, major, minor, flag, first[number], len(section.entry_points),
            len(references), len(loaders)))
        references += loaders
    lines += ["};", "const unsigned braxglSectionCount = %d;" % len(sections), ""]
    lines.append("const unsigned short braxglSharedLoaderReferences[] = {")
    lines.append("    " + ", ".join(str(r) for r in references) + ",")
    lines += ["};", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--gl", required=True)
    parser.add_argument("--wgl", required=True)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--exceptions", required=True)
    parser.add_argument("--output", required=True)
    arguments = parser.parse_args()
    try:
        gl = Registry(arguments.gl, {})
        wgl = Registry(arguments.wgl, WGL_SCALAR_TYPES)
        sections, tables = read_manifest(arguments.manifest)
        exceptions, no_wrapper, results = read_exceptions(arguments.exceptions)
        declare_results(gl, results)
        derive(sections, gl, wgl, exceptions)
        check(sections, no_wrapper)
        split_wrappers(sections, tables)
    except (GeneratorError, OSError, ET.ParseError) as error:
        sys.stderr.write("generate.py: %s\n" % error)
        return 1
    commands = dict(gl.commands)
    commands.update(wgl.commands)
    out = arguments.output
    write(os.path.join(out, "include/braxgl/EntryPoints.h"), entry_point_header(sections, commands))
    write(os.path.join(out, "include/braxgl/ExtensionFlags.h"), flag_header(sections))
    write(os.path.join(out, "include/braxgl/Enums.h"), enum_header(sections, gl, wgl, exceptions))
    write(os.path.join(out, "EntryPointStorage.cpp"), storage_source(sections, commands))
    write(os.path.join(out, "SectionTable.cpp"), table_source(sections, no_wrapper, tables))
    write(os.path.join(out, "wrappers/DebugWrappers.h"), wrapper_header(tables, commands))
    write(os.path.join(out, "wrappers/DebugWrapperList.h"), wrapper_list(tables))
    for table in tables:
        write(os.path.join(out, "wrappers/%sWrappers.cpp" % table.name), wrapper_source(table, commands))
    return 0


if __name__ == "__main__":
    sys.exit(main())
