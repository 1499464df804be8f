#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What tools/release does to its archives, in bytes that depend on nothing
but their contents and SOURCE_DATE_EPOCH, and what the checks ask of them.

  artefacts.py archive FILE...        rewrites each .tar.gz or .zip in place
  artefacts.py web SITE TOP TEXT LICENCE ZIP
                                      zips the web page's site, its text and licence
  artefacts.py holds [--among-others] ARCHIVE TOP ENTRY...
                                      checks what a .zip, .tar.gz or .deb holds
  artefacts.py root-owned DIR         checks that root owns every file of
                                      each .tar.gz and .zip in DIR

A rewritten archive holds the same files, in the order of their names, each
owned by root (uid and gid 0), with the mode 0755 if it is executable or a
directory and 0644 otherwise, and the time SOURCE_DATE_EPOCH: whoever makes
it, on whatever file system, gets the same bytes. CPack records the
builder's owner and group, and takes the files in the order the file system
lists them.
"""

import gzip
import io
import os
import subprocess
import sys
import tarfile
import time
import zipfile


def epoch():
    return int(os.environ["SOURCE_DATE_EPOCH"])


def mode_of(mode, directory):
    return 0o755 if directory or mode & 0o111 else 0o644


def tar_gz(path):
    with tarfile.open(path, "r:gz") as old:
        members = [(m, old.extractfile(m).read() if m.isfile() else None)
                   for m in old.getmembers()]
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.PAX_FORMAT) as new:
        for member, data in sorted(members, key=lambda m: m[0].name):
            if not (member.isfile() or member.isdir() or member.issym()):
                sys.exit(f"{path}: {member.name} is neither a file, a directory nor a link")
            info = tarfile.TarInfo(member.name)
            info.type = member.type
            info.linkname = member.linkname
            info.mode = mode_of(member.mode, member.isdir()) if not member.issym() else 0o777
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            info.mtime = epoch()
            info.size = len(data) if data is not None else 0
            new.addfile(info, io.BytesIO(data) if data is not None else None)
    with open(path + ".new", "wb") as f:
        # No name and no time in the gzip header.
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, mtime=0, fileobj=f) as z:
            z.write(buffer.getvalue())
    os.replace(path + ".new", path)


def write_zip(path, entries):
    """Writes the zip of (name, data, executable) entries, in the order of
    their names; a directory's data is None."""
    # A zip's time is local and has no zone: the epoch's, in UTC.
    zip_time = time.gmtime(epoch())[:6]
    with zipfile.ZipFile(path + ".new", "w") as z:
        for name, data, executable in sorted(entries):
            directory = data is None
            info = zipfile.ZipInfo(name + ("/" if directory and not name.endswith("/") else ""),
                                   date_time=zip_time)
            info.create_system = 3  # Unix, so that the mode below is read
            info.external_attr = ((0o040000 if directory else 0o100000)
                                  | mode_of(0o111 if executable else 0, directory)) << 16
            if directory:
                info.external_attr |= 0x10  # MS-DOS's directory flag
                z.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, data, compresslevel=9)
    os.replace(path + ".new", path)


def zip_file(path):
    with zipfile.ZipFile(path) as old:
        entries = []
        for info in old.infolist():
            mode = info.external_attr >> 16 if info.create_system == 3 else 0
            if info.is_dir():
                entries.append((info.filename.rstrip("/"), None, True))
            else:
                entries.append((info.filename, old.read(info), bool(mode & 0o111)))
    write_zip(path, entries)


def web(site, top, text, licence, path):
    entries = [(f"{top}/README.txt", open(text, "rb").read(), False),
               (f"{top}/LICENSE", open(licence, "rb").read(), False)]
    for name in os.listdir(site):
        if not os.path.isfile(os.path.join(site, name)):
            sys.exit(f"{site}: {name} is not a file")
        entries.append((f"{top}/{name}", open(os.path.join(site, name), "rb").read(), False))
    write_zip(path, entries)


def members(path):
    """{name: (mode, read)} of the archive's files, the mode None in a zip,
    read() giving a file's bytes; a .deb's are those of its data, which
    dpkg-deb gives as one tar."""
    if path.endswith(".zip"):
        archive = zipfile.ZipFile(path)
        return {i.filename: (None, lambda i=i: archive.read(i))
                for i in archive.infolist() if not i.is_dir()}
    if path.endswith(".deb"):
        done = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], capture_output=True)
        if done.returncode != 0:
            sys.exit(f"dpkg-deb cannot read it: {done.stderr.decode(errors='replace').strip()}")
        archive = tarfile.open(fileobj=io.BytesIO(done.stdout))
    else:
        archive = tarfile.open(path)
    return {m.name: (m.mode & 0o777, lambda m=m: archive.extractfile(m).read())
            for m in archive.getmembers() if m.isfile()}


def holds(path, top, *entries, among_others=False):
    """The archive holds TOP/NAME for each ENTRY, and, unless among_others,
    no other file. An ENTRY is NAME, NAME* for an executable (in a tarball
    or a .deb, whose other files must not be), or NAME=FILE for a file that
    must be the same as FILE, once uncompressed where NAME ends in .gz and
    FILE does not."""
    want = {}
    for entry in entries:
        name, _, file = entry.partition("=")
        want[f"{top}/{name.rstrip('*')}"] = (name.endswith("*"), file)
    have = members(path)
    if among_others:
        missing = sorted(set(want) - set(have))
        if missing:
            sys.exit(f"it does not hold {missing}")
    elif sorted(have) != sorted(want):
        sys.exit(f"it holds {sorted(have)}, not {sorted(want)}")
    for name, (executable, file) in want.items():
        mode, read = have[name]
        if mode is not None and mode != (0o755 if executable else 0o644):
            sys.exit(f"its {name} has the mode {mode:o}")
        if file:
            content = read()
            if name.endswith(".gz") and not file.endswith(".gz"):
                content = gzip.decompress(content)
            with open(file, "rb") as f:
                if content != f.read():
                    sys.exit(f"its {name} differs from {file}")


def root_owned(directory):
    """Every file of each tarball in DIR is root's, by number and name; a
    zip's files carry no owner, nor any other extra field."""
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        if name.endswith(".tar.gz"):
            for m in tarfile.open(path).getmembers():
                if (m.uid, m.gid, m.uname, m.gname) != (0, 0, "root", "root"):
                    sys.exit(f"{name}: {m.name} is {m.uname}:{m.gname} ({m.uid}:{m.gid})")
        elif name.endswith(".zip"):
            for i in zipfile.ZipFile(path).infolist():
                if i.extra:
                    sys.exit(f"{name}: {i.filename} has extra fields, such as an owner")


def main(command, *args):
    if command == "archive":
        for path in args:
            if path.endswith(".tar.gz"):
                tar_gz(path)
            elif path.endswith(".zip"):
                zip_file(path)
            else:
                sys.exit(f"{path}: not a .tar.gz or a .zip")
    elif command == "web" and len(args) == 5:
        web(*args)
    elif command == "holds" and len(args) >= 2:
        among_others = args[0] == "--among-others"
        path, *rest = args[among_others:]
        try:
            holds(path, *rest, among_others=among_others)
        except SystemExit as e:
            if e.code:
                sys.exit(f"{os.path.basename(path)}: {e.code}")
    elif command == "root-owned" and len(args) == 1:
        root_owned(args[0])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(*sys.argv[1:])
