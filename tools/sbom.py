#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The bill of materials of a release: what each artefact is, its SHA-256,
what it is built from, what it carries and what it needs of the system.

  sbom.py write --manifest FILE [--builds DIR | --links FILE] [--commit SHA]
                [--version V] [--os-release FILE] OUTDIR
      writes OUTDIR/quadratic-V.spdx.json (SPDX 2.3) and
      OUTDIR/quadratic-V.cdx.json (CycloneDX 1.6) about the artefacts in
      OUTDIR, which the manifest names, with SOURCE_DATE_EPOCH as their time
  sbom.py links --builds DIR TARGET...
      prints, as JSON, what each target's program links, which --links reads
  sbom.py check OUTDIR
      validates the two documents and checks that they list every artefact
      of OUTDIR with its SHA-256, and nothing else

The manifest, which tools/release writes as it packs, has a line for each
artefact: its file name, its kind (deb, rpm, tgz, zip, web or source) and
the target whose program it holds (none for the source tarball), separated
by tabs. DIR holds a build of each target in DIR/TARGET, as tools/release
makes them, with the linker's map of the program (-DQUADRATIC_LINK_MAP=ON).
What a program carries is read off that map: the start files and the
members of static libraries that the linker took, each with the Debian
package that has it and that package's version, Debian's or that of the
distribution that /etc/os-release names. What it loads is its ELF's list
of needed libraries. The program's own objects are built from the sources,
the source tarball. Nothing else is listed: neither the tests nor the tools
that only build.

The same release directory and the same links give the same bytes: no time
but SOURCE_DATE_EPOCH, everything sorted, and a namespace made from the
version, the commit and the artefacts' checksums.
"""

import argparse
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import time
import uuid

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCHEMAS = os.path.join(TOP, "tools", "schemas")

# What an artefact can be.
KINDS = ("deb", "rpm", "tgz", "zip", "web", "source")
# Files of a release directory that are about the artefacts, not artefacts.
NOT_ARTEFACTS = re.compile(r"^(SHA256SUMS|.*\.asc|quadratic-.*\.(spdx|cdx)\.json)$")

# The libraries a glibc program may load, by their sonames, and the Debian
# package that provides each on the system it runs on.
SYSTEM_LIBRARIES = {
    "libc.so.6": "libc6",
    "libm.so.6": "libc6",
    "libstdc++.so.6": "libstdc++6",
    "libgcc_s.so.1": "libgcc-s1",
}
LOADER = re.compile(r"^ld(64)?(-linux)?([-.].*)?\.so(\.\d+)?$")
WHAT_THE_SYSTEM_CALLS = {"libc6": "glibc", "libstdc++6": "GCC's libstdc++",
                         "libgcc-s1": "GCC's libgcc_s", "windows": "Windows"}


def die(message):
    sys.exit(f"sbom.py: {message}")


def run(command, cwd=None):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        die(f"{shlex.join(command)} failed:\n{done.stdout}{done.stderr}")
    return done.stdout


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


# What a target's program links.

def map_inputs(path):
    """The object files and archive members that the linker's map names, as
    (path, member or None), of what is not the build's own: GNU ld lists the
    members it took, unindented, in its map's first part and each object
    file it loaded on a LOAD line; lld names the file of each input section,
    ARCHIVE(MEMBER) or OBJECT, before a colon."""
    try:
        lines = open(path, errors="replace").read().splitlines()
    except OSError as e:
        die(f"{os.path.dirname(path)} has no map of the program's link (a build with "
            f"-DQUADRATIC_LINK_MAP=ON has): {e}")
    lld = bool(lines) and re.search(r"\bOut\s+In\s+Symbol\b", lines[0])
    inputs = set()
    first_part = True
    for line in lines:
        if lld:
            m = re.search(r"\s(/\S+\.a)\(([^)]+)\):", line)
            if m:
                inputs.add((os.path.normpath(m[1]), m[2]))
            elif m := re.search(r"\s(/\S+\.o(bj)?):", line):
                inputs.add((os.path.normpath(m[1]), None))
            continue
        if line.startswith(("Discarded input sections", "Memory Configuration",
                            "Linker script and memory map")):
            first_part = False
        m = re.match(r"^(/\S+\.a)\(([^)]+)\)", line)
        if m and first_part:
            inputs.add((os.path.normpath(m[1]), m[2]))
        elif m := re.match(r"^LOAD (/\S+\.o(bj)?)$", line):
            inputs.add((os.path.normpath(m[1]), None))
    if not inputs:
        die(f"{path} names no file that the link took")
    return sorted(inputs, key=lambda i: (i[0], i[1] or ""))


def built_program(build):
    """The path of the build's program, which the build writes beside the map."""
    try:
        program = open(os.path.join(build, "quadratic.program")).read().strip()
    except OSError as e:
        die(f"{build} is no build of the program with its link map: {e}")
    if not os.path.isfile(program):
        die(f"{build}: its program {program} is not there")
    return program


def debian_packages(paths):
    """The Debian package of each path, with its version and its source's."""
    owner = {}
    done = subprocess.run(["dpkg-query", "-S", *paths], capture_output=True, text=True)
    for line in done.stdout.splitlines():
        package, _, path = line.partition(": ")
        if path in paths:
            owner[path] = package
    missing = [p for p in paths if p not in owner]
    if missing:
        die(f"no Debian package has {', '.join(missing)}")
    fields = "${binary:Package}\t${Version}\t${source:Package}\t${source:Version}\t${Architecture}\n"
    info = {}
    names = sorted(set(owner.values()))
    for line in run(["dpkg-query", "-W", "-f", fields, *names]).splitlines():
        package, version, source, source_version, arch = line.split("\t")
        info[package] = {"package": package.split(":")[0], "architecture": arch,
                         "version": version, "source": source, "source_version": source_version}
    # dpkg-query -W names a package of the build machine's architecture
    # without it.
    for path, package in owner.items():
        if package not in info:
            info[package] = next(v for k, v in info.items() if k.split(":")[0] == package.split(":")[0])
    return {path: info[owner[path]] for path in paths}


def program_needs(program):
    """What an ELF program loads: each needed library, with the newest of
    the symbol versions it needs of it; or, of a Windows program, its DLLs;
    of a WebAssembly module, nothing."""
    with open(program, "rb") as f:
        magic = f.read(4)
    if magic == b"\x7fELF":
        text = run(["readelf", "-d", "-V", "-W", program])
        needs = {name: "" for name in re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", text)}
        current = None
        for line in text.splitlines():
            m = re.search(r"File: (\S+)", line)
            if m:
                current = m[1]
            m = re.search(r"Name: ([A-Z]+_[0-9.]+)", line)
            if m and current in needs:
                needs[current] = max(needs[current], m[1], key=version_key)
        return {"loads": needs}
    if magic[:2] == b"MZ":
        objdump = shutil.which("x86_64-w64-mingw32-objdump") or shutil.which("objdump")
        if not objdump:
            die("objdump is missing: install Debian's binutils-mingw-w64-x86-64")
        text = run([objdump, "-p", program])
        return {"dlls": sorted(set(re.findall(r"DLL Name: (\S+)", text)))}
    return {}


def version_key(tag):
    name, _, numbers = tag.rpartition("_")
    return (name, [int(n) for n in numbers.split(".") if n.isdigit()])


def links(builds, targets):
    """What each target's program links: the Debian packages of what it
    carries, each with the files of it, and what it needs of the system."""
    result = {}
    for target in targets:
        build = os.path.join(builds, target)
        inputs = map_inputs(os.path.join(build, "quadratic.map"))
        needs = program_needs(built_program(build))
        packages = debian_packages(sorted({path for path, _ in inputs}))
        carried = {}
        for path, member in inputs:
            info = packages[path]
            key = f"{info['package']}:{info['architecture']}"
            entry = carried.setdefault(key, dict(info, files=[]))
            name = os.path.basename(path)
            entry["files"].append(f"{name}({member})" if member else name)
        result[target] = {"carries": [carried[k] for k in sorted(carried)], **needs}
    return result


# Which target each artefact comes from.

def read_manifest(path, outdir):
    """{name: (target, kind)} of the manifest's artefacts, the target None for
    the source tarball, which must be the artefacts of OUTDIR."""
    manifest = {}
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except OSError as e:
        die(f"the manifest cannot be read: {e}")
    for number, line in enumerate(lines, 1):
        fields = line.split("\t")
        if len(fields) != 3 or not fields[0] or fields[1] not in KINDS \
                or (fields[1] == "source") != (fields[2] == ""):
            die(f"{path}:{number}: not NAME, KIND and TARGET (none for the source), "
                f"separated by tabs, with KIND one of {', '.join(KINDS)}: {line!r}")
        if fields[0] in manifest:
            die(f"{path}: {fields[0]} is named twice")
        manifest[fields[0]] = (fields[2] or None, fields[1])
    names = {n for n in os.listdir(outdir)
             if os.path.isfile(os.path.join(outdir, n)) and not NOT_ARTEFACTS.match(n)}
    for name in sorted(names - set(manifest)):
        die(f"{name} is in {outdir}, but the manifest does not name it")
    for name in sorted(set(manifest) - names):
        die(f"the manifest names {name}, which {outdir} does not hold")
    if [k for _, k in manifest.values()].count("source") != 1:
        die("the manifest does not name one source tarball")
    return manifest


def distribution(path=None):
    """The build machine's distribution, whose packages the programs carry
    parts of: (ID, its version, its name), from os-release."""
    paths = [path] if path else ["/etc/os-release", "/usr/lib/os-release"]
    for candidate in paths:
        try:
            text = open(candidate, encoding="utf-8").read()
            break
        except OSError as e:
            error = e
    else:
        die(f"the build machine's distribution is not known: {error}")
    fields = {}
    for line in text.splitlines():
        key, equals, value = line.partition("=")
        if equals and not key.startswith("#"):
            fields[key.strip()] = shlex.split(value)[0] if value.strip() else ""
    ident = fields.get("ID", "")
    version = fields.get("VERSION_ID") or fields.get("VERSION_CODENAME", "")
    if not ident or not version:
        die(f"{candidate} gives no ID and VERSION_ID of the distribution")
    name = re.sub(r" GNU/Linux$", "", fields.get("NAME") or ident)
    return {"id": ident, "version": version, "name": name}


# The documents.

def spdx_id(kind, name):
    return f"SPDXRef-{kind}-" + re.sub(r"[^A-Za-z0-9.-]", "-", name)


def purl(part, system):
    return (f"pkg:deb/{system['id']}/{part['package']}@{part['version']}"
            f"?arch={part['architecture']}&distro={system['id']}-{system['version']}")


KIND_ABOUT = {
    "deb": ("INSTALL", "the Debian package"),
    "rpm": ("INSTALL", "the RPM package"),
    "tgz": ("ARCHIVE", "the tarball"),
    "zip": ("ARCHIVE", "the zip"),
    "web": ("ARCHIVE", "the web page's zip"),
}


def model(outdir, version, commit, manifest, linked, distro):
    """The release as lists of artefacts, parts and relations, which both
    documents are written from."""
    artefacts = []
    for name in sorted(manifest):
        target, kind = manifest[name]
        artefacts.append({"name": name, "target": target, "kind": kind,
                          "sha256": sha256(os.path.join(outdir, name))})
    source = [a for a in artefacts if a["kind"] == "source"]
    parts, system, relations = {}, {}, []
    for a in artefacts:
        if a["target"] is None:
            continue
        if a["target"] not in linked:
            die(f"{a['name']}: nothing says what the program of {a['target']} links")
        relations.append((a["name"], "GENERATED_FROM", source[0]["name"],
                          f"built from the sources of commit {commit} for {a['target']}"))
        link = linked[a["target"]]
        for part in link["carries"]:
            key = f"{part['package']}:{part['architecture']}"
            parts[key] = {k: v for k, v in part.items() if k != "files"}
            relations.append((a["name"], "STATIC_LINK", key,
                              f"its program carries {', '.join(part['files'])}"))
        loaded = {}
        for library, newest in sorted(link.get("loads", {}).items()):
            package = SYSTEM_LIBRARIES.get(library)
            if package is None and LOADER.match(library):
                package = "libc6"
            if package is None:
                die(f"{a['target']}'s program loads {library}, which is not known here")
            loaded.setdefault(package, []).append(library + (f" ({newest} or newer)" if newest else ""))
        if link.get("dlls"):
            loaded["windows"] = link["dlls"]
        for package, libraries in loaded.items():
            system[package] = WHAT_THE_SYSTEM_CALLS[package]
            relations.append((a["name"], "DEPENDS_ON", package,
                              f"its program loads {', '.join(libraries)}, which the system provides"))
    # A name-based UUID, of what the documents describe.
    name = f"quadratic {version} {commit}\n" + "".join(
        f"{a['sha256']}  {a['name']}\n" for a in artefacts)
    return {"version": version, "commit": commit, "artefacts": artefacts, "distro": distro,
            "parts": dict(sorted(parts.items())), "system": dict(sorted(system.items())),
            "relations": sorted(relations),
            "uuid": str(uuid.uuid5(uuid.NAMESPACE_URL, name)),
            "created": time.strftime("%Y-%m-%dT%H:%M:%SZ",
                                     time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"])))}


def copyright_text():
    for line in open(os.path.join(TOP, "LICENSE")):
        if line.startswith("Copyright"):
            return line.strip()
    die("LICENSE has no Copyright line")


def spdx(m):
    distro = m["distro"]
    ids = {}
    packages = []
    for a in m["artefacts"]:
        ids[a["name"]] = spdx_id("Artefact", a["name"])
        package = {
            "SPDXID": ids[a["name"]], "name": "quadratic", "versionInfo": m["version"],
            "packageFileName": a["name"], "downloadLocation": "NOASSERTION",
            "filesAnalyzed": False,
            "checksums": [{"algorithm": "SHA256", "checksumValue": a["sha256"]}],
            "supplier": "Organization: The quadratic authors",
            "licenseDeclared": "MIT", "copyrightText": copyright_text(),
        }
        if a["kind"] == "source":
            package.update(primaryPackagePurpose="SOURCE", licenseConcluded="MIT",
                           sourceInfo=f"the files that git tracks at commit {m['commit']}")
        else:
            purpose, about = KIND_ABOUT[a["kind"]]
            package.update(primaryPackagePurpose=purpose, licenseConcluded="NOASSERTION",
                           comment=f"{about} of the program built for {a['target']}")
        packages.append(package)
    for key, part in m["parts"].items():
        ids[key] = spdx_id(distro["name"], key)
        packages.append({
            "SPDXID": ids[key], "name": part["package"], "versionInfo": part["version"],
            "downloadLocation": "NOASSERTION", "filesAnalyzed": False,
            "supplier": f"Organization: {distro['name']}", "primaryPackagePurpose": "LIBRARY",
            "licenseConcluded": "NOASSERTION", "licenseDeclared": "NOASSERTION",
            "copyrightText": "NOASSERTION",
            "sourceInfo": f"{distro['name']}'s source package {part['source']} {part['source_version']}",
            "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                              "referenceLocator": purl(part, distro)}],
            "comment": f"{distro['name']} {distro['version']}'s package for {part['architecture']}, "
                       "whose files the "
                       "programs named by its relationships carry, linked statically",
        })
    for key, what in m["system"].items():
        ids[key] = spdx_id("System", key)
        packages.append({
            "SPDXID": ids[key], "name": key, "downloadLocation": "NOASSERTION",
            "filesAnalyzed": False, "primaryPackagePurpose": "LIBRARY",
            "licenseConcluded": "NOASSERTION", "licenseDeclared": "NOASSERTION",
            "copyrightText": "NOASSERTION",
            "comment": f"{what}, of the system the program runs on; not in the release"
                       + (" (Debian's package, which the RPM distributions call glibc)"
                          if key == "libc6" else ""),
        })
    relationships = [{"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                      "relatedSpdxElement": ids[a["name"]]} for a in m["artefacts"]]
    relationships += [{"spdxElementId": ids[a], "relationshipType": kind,
                       "relatedSpdxElement": ids[b], "comment": comment}
                      for a, kind, b, comment in m["relations"]]
    return {
        "spdxVersion": "SPDX-2.3", "dataLicense": "CC0-1.0", "SPDXID": "SPDXRef-DOCUMENT",
        "name": f"quadratic-{m['version']}",
        "documentNamespace": f"urn:uuid:{m['uuid']}",
        "creationInfo": {"created": m["created"],
                         "creators": [f"Tool: quadratic-sbom-{m['version']}",
                                      "Organization: The quadratic authors"]},
        "packages": sorted(packages, key=lambda p: p["SPDXID"]),
        "relationships": relationships,
    }


def cyclonedx(m):
    distro = m["distro"]
    source = next(a["name"] for a in m["artefacts"] if a["kind"] == "source")
    components = []
    for a in m["artefacts"]:
        about = ("the sources at commit " + m["commit"] if a["kind"] == "source"
                 else f"{KIND_ABOUT[a['kind']][1]} of the program built for {a['target']} "
                      f"from {source}")
        components.append({
            "type": "file", "bom-ref": a["name"], "name": a["name"], "version": m["version"],
            "description": about, "licenses": [{"license": {"id": "MIT"}}],
            "hashes": [{"alg": "SHA-256", "content": a["sha256"]}]})
    for key, part in m["parts"].items():
        components.append({
            "type": "library", "bom-ref": purl(part, distro), "name": part["package"],
            "version": part["version"], "purl": purl(part, distro),
            "supplier": {"name": distro["name"]},
            "description": f"{distro['name']}'s source package {part['source']} "
                           f"{part['source_version']}; "
                           "parts of it are linked statically into the programs that depend on it"})
    for key, what in m["system"].items():
        components.append({"type": "library", "bom-ref": f"system:{key}", "name": key,
                           "description": f"{what}, of the system the program runs on, which "
                                          "loads it; not in the release"})
    ref = {a["name"]: a["name"] for a in m["artefacts"]}
    ref.update({k: purl(p, distro) for k, p in m["parts"].items()})
    ref.update({k: f"system:{k}" for k in m["system"]})
    depends = {}
    # What a program needs, carried or loaded; what it is built from is no
    # dependency of it.
    for a, kind, b, _ in m["relations"]:
        if kind != "GENERATED_FROM":
            depends.setdefault(ref[a], set()).add(ref[b])
    return {
        "$schema": "http://cyclonedx.org/schema/bom-1.6.schema.json",
        "bomFormat": "CycloneDX", "specVersion": "1.6",
        "serialNumber": f"urn:uuid:{m['uuid']}", "version": 1,
        "metadata": {"timestamp": m["created"],
                     "tools": {"components": [{"type": "application",
                                               "name": "quadratic-sbom", "version": m["version"]}]},
                     "component": {"type": "application", "bom-ref": "quadratic",
                                   "name": "quadratic", "version": m["version"],
                                   "licenses": [{"license": {"id": "MIT"}}]}},
        "components": sorted(components, key=lambda c: c["bom-ref"]),
        "dependencies": [{"ref": r, "dependsOn": sorted(d)} for r, d in sorted(depends.items())],
    }


def dump(document):
    return json.dumps(document, indent=2, sort_keys=True, ensure_ascii=False) + "\n"


def write(args):
    if "SOURCE_DATE_EPOCH" not in os.environ:
        die("SOURCE_DATE_EPOCH must be set: the documents' time")
    manifest = read_manifest(args.manifest, args.outdir)
    distro = distribution(args.os_release)
    version = args.version or changelog_version()
    commit = args.commit or run(["git", "-C", TOP, "rev-parse", "HEAD"]).strip()
    made = sorted({t for t, _ in manifest.values() if t})
    if args.links:
        linked = json.load(open(args.links))
    elif args.builds:
        linked = links(args.builds, made)
    else:
        die("give --builds or --links: what the programs link")
    m = model(args.outdir, version, commit, manifest, linked, distro)
    for suffix, document in (("spdx", spdx(m)), ("cdx", cyclonedx(m))):
        path = os.path.join(args.outdir, f"quadratic-{version}.{suffix}.json")
        with open(path + ".new", "w") as f:
            f.write(dump(document))
        os.replace(path + ".new", path)
        print(f"sbom.py: {os.path.basename(path)}, {len(m['artefacts'])} artefacts, "
              f"{len(m['parts'])} {distro['name']} packages linked in")


def changelog_version():
    first = open(os.path.join(TOP, "CHANGELOG")).readline()
    m = re.match(r"^quadratic \(([^)]*)\)", first)
    if not m:
        die("CHANGELOG does not begin with an entry")
    return m[1]


# The check.

def cyclonedx_errors(document):
    """The CycloneDX document against CycloneDX's own JSON schema for 1.6,
    which refers to two others beside it."""
    try:
        import jsonschema
    except ImportError:
        die("Python's jsonschema is missing: install Debian's python3-jsonschema")
    schemas = {}
    for name in os.listdir(SCHEMAS):
        if name.endswith(".schema.json"):
            schemas[name] = json.load(open(os.path.join(SCHEMAS, name)))
    root = schemas["bom-1.6.SNAPSHOT.schema.json"]
    base = root["$id"].rsplit("/", 1)[0] + "/"
    try:
        from referencing import Registry, Resource
        registry = Registry().with_resources(
            (base + name, Resource.from_contents(s)) for name, s in schemas.items())
        validator = jsonschema.Draft7Validator(root, registry=registry)
    except ImportError:  # jsonschema before 4.18
        resolver = jsonschema.RefResolver(root["$id"], root,
                                          store={base + n: s for n, s in schemas.items()})
        validator = jsonschema.Draft7Validator(root, resolver=resolver)
    return [f"{'/'.join(map(str, e.absolute_path))}: {e.message}"
            for e in validator.iter_errors(document)]


def check(args):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from spdx_required_fields import spdx_errors
    outdir = args.outdir
    found = {suffix: [n for n in os.listdir(outdir) if n.endswith(f".{suffix}.json")]
             for suffix in ("spdx", "cdx")}
    for suffix, names in found.items():
        if len(names) != 1:
            die(f"{outdir} holds {len(names)} .{suffix}.json files, not one")
    spdx_doc = json.load(open(os.path.join(outdir, found["spdx"][0])))
    cdx_doc = json.load(open(os.path.join(outdir, found["cdx"][0])))
    errors = [f"{found['spdx'][0]}: {e}" for e in spdx_errors(spdx_doc)]
    errors += [f"{found['cdx'][0]}: {e}" for e in cyclonedx_errors(cdx_doc)]
    artefacts = {n: sha256(os.path.join(outdir, n)) for n in os.listdir(outdir)
                 if os.path.isfile(os.path.join(outdir, n)) and not NOT_ARTEFACTS.match(n)}
    listed = {
        found["spdx"][0]: {p["packageFileName"]: c["checksumValue"]
                           for p in spdx_doc.get("packages", []) if "packageFileName" in p
                           for c in p.get("checksums", []) if c.get("algorithm") == "SHA256"},
        found["cdx"][0]: {c["name"]: h["content"] for c in cdx_doc.get("components", [])
                          if c.get("type") == "file"
                          for h in c.get("hashes", []) if h.get("alg") == "SHA-256"},
    }
    for document, files in listed.items():
        for name in sorted(set(files) | set(artefacts)):
            if name not in artefacts:
                errors.append(f"{document}: lists {name}, which {outdir} does not hold")
            elif name not in files:
                errors.append(f"{document}: does not list {name}")
            elif files[name] != artefacts[name]:
                errors.append(f"{document}: {name}'s SHA-256 is not {files[name]}")
    if errors:
        print("\n".join(errors), file=sys.stderr)
        die(f"the bill of materials in {outdir} is wrong")
    print(f"sbom.py: {found['spdx'][0]} and {found['cdx'][0]} are valid and list the "
          f"{len(artefacts)} artefacts of {outdir} with their SHA-256")


def main():
    parser = argparse.ArgumentParser(prog="sbom.py", description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    w = commands.add_parser("write")
    w.add_argument("--manifest", required=True)
    w.add_argument("--builds")
    w.add_argument("--links")
    w.add_argument("--commit")
    w.add_argument("--version")
    w.add_argument("--os-release")
    w.add_argument("outdir")
    ln = commands.add_parser("links")
    ln.add_argument("--builds", required=True)
    ln.add_argument("target", nargs="+")
    c = commands.add_parser("check")
    c.add_argument("outdir")
    args = parser.parse_args()
    if args.command == "write":
        write(args)
    elif args.command == "links":
        print(dump(links(args.builds, args.target)), end="")
    else:
        check(args)


if __name__ == "__main__":
    main()
