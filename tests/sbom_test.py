#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tools/sbom.py on a release directory of tiny fake artefacts, named with
their targets and kinds in tests/sbom/manifest.tsv, with what their
programs link given in tests/sbom/links.json and the build machine's
distribution in tests/sbom/os-release: the documents it writes, that they
are the same on a second run and on a build machine of another CPU, that
they name another distribution's packages as its, and that its check
refuses a release that they do not describe.

  sbom_test.py   exits 77, the skip of ctest, without Python's jsonschema
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SBOM = os.path.join(HERE, "..", "tools", "sbom.py")
FIXTURE = os.path.join(HERE, "sbom")
ARTEFACTS = [
    "quadratic_9.8.7_amd64.deb",
    "quadratic-9.8.7-Linux-x86_64.tar.gz",
    "quadratic-9.8.7-Linux-x86_64-musl.tar.gz",
    "quadratic-static-9.8.7-1.x86_64.rpm",
    "quadratic-9.8.7-win64.zip",
    "quadratic-9.8.7-wasm32-wasi.zip",
    "quadratic-9.8.7-web.zip",
    "quadratic-9.8.7-Source.tar.gz",
]
# Not artefacts: what a release says of them, which is not listed.
BESIDE = ["SHA256SUMS", "SHA256SUMS.asc", "quadratic-release-key.asc"]
COMMIT = "0123456789abcdef0123456789abcdef01234567"


# sbom.py run as on a build machine whose uname says it is a 64-bit ARM.
ON_ARM = ("import os, runpy, sys; "
          "os.uname = lambda: os.uname_result(('Linux', 'arm', '6.1.0', '#1', 'aarch64')); "
          "sys.argv[0] = sys.argv[1]; del sys.argv[1]; "
          "runpy.run_path(sys.argv[0], run_name='__main__')")


def sbom(*args, epoch="1766620800", arm=False):
    env = dict(os.environ, SOURCE_DATE_EPOCH=epoch)
    python = [sys.executable, "-c", ON_ARM] if arm else [sys.executable]
    return subprocess.run([*python, SBOM, *args], capture_output=True, text=True, env=env)


def write(outdir, links=os.path.join(FIXTURE, "links.json"), epoch="1766620800",
          manifest=os.path.join(FIXTURE, "manifest.tsv"),
          os_release=os.path.join(FIXTURE, "os-release"), arm=False):
    return sbom("write", "--manifest", manifest, "--links", links, "--os-release", os_release,
                "--version", "9.8.7", "--commit", COMMIT, outdir, epoch=epoch, arm=arm)


class Sbom(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.out = os.path.join(self.dir, "release")
        os.mkdir(self.out)
        for name in ARTEFACTS + BESIDE:
            with open(os.path.join(self.out, name), "w") as f:
                f.write(name + "\n")
        os.mkdir(os.path.join(self.out, "apt"))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def written(self):
        done = write(self.out)
        self.assertEqual(done.returncode, 0, done.stderr)
        spdx = json.load(open(os.path.join(self.out, "quadratic-9.8.7.spdx.json")))
        cdx = json.load(open(os.path.join(self.out, "quadratic-9.8.7.cdx.json")))
        return spdx, cdx

    def check(self):
        return sbom("check", self.out)

    def test_lists_each_artefact_with_its_checksum_and_what_it_carries(self):
        spdx, cdx = self.written()
        self.assertEqual(spdx["spdxVersion"], "SPDX-2.3")
        self.assertEqual(spdx["creationInfo"]["created"], "2025-12-25T00:00:00Z")
        files = {p["packageFileName"]: p for p in spdx["packages"] if "packageFileName" in p}
        self.assertEqual(sorted(files), sorted(ARTEFACTS))
        self.assertEqual(files["quadratic_9.8.7_amd64.deb"]["checksums"],
                         [{"algorithm": "SHA256", "checksumValue":
                           "020ddf7858f56f4304620bfd039640916b0502253524190e85ab45a41095ce73"}])
        self.assertEqual(files["quadratic-9.8.7-Source.tar.gz"]["checksums"][0]["checksumValue"],
                         "c0526c0afdd45a0a66db83afaaaaae69df7697b913c841c6fe15a4fa5713cc43")
        ids = {p["SPDXID"]: p for p in spdx["packages"]}
        def named(spdx_id):  # an artefact by its file, another package by its name
            return ids[spdx_id].get("packageFileName", ids[spdx_id]["name"])

        relations = {(named(r["spdxElementId"]), r["relationshipType"], named(r["relatedSpdxElement"]))
                     for r in spdx["relationships"] if r["spdxElementId"] != "SPDXRef-DOCUMENT"}
        source = "quadratic-9.8.7-Source.tar.gz"
        self.assertEqual(relations, {
            ("quadratic_9.8.7_amd64.deb", "GENERATED_FROM", source),
            ("quadratic_9.8.7_amd64.deb", "STATIC_LINK", "libc6-dev"),
            ("quadratic_9.8.7_amd64.deb", "STATIC_LINK", "libgcc-12-dev"),
            ("quadratic_9.8.7_amd64.deb", "DEPENDS_ON", "libc6"),
            ("quadratic-9.8.7-Linux-x86_64.tar.gz", "GENERATED_FROM", source),
            ("quadratic-9.8.7-Linux-x86_64.tar.gz", "STATIC_LINK", "libc6-dev"),
            ("quadratic-9.8.7-Linux-x86_64.tar.gz", "STATIC_LINK", "libgcc-12-dev"),
            ("quadratic-9.8.7-Linux-x86_64.tar.gz", "DEPENDS_ON", "libc6"),
            ("quadratic-9.8.7-Linux-x86_64-musl.tar.gz", "GENERATED_FROM", source),
            ("quadratic-9.8.7-Linux-x86_64-musl.tar.gz", "STATIC_LINK", "musl-dev"),
            ("quadratic-static-9.8.7-1.x86_64.rpm", "GENERATED_FROM", source),
            ("quadratic-static-9.8.7-1.x86_64.rpm", "STATIC_LINK", "musl-dev"),
            ("quadratic-9.8.7-win64.zip", "GENERATED_FROM", source),
            ("quadratic-9.8.7-win64.zip", "STATIC_LINK", "mingw-w64-x86-64-dev"),
            ("quadratic-9.8.7-win64.zip", "DEPENDS_ON", "windows"),
            ("quadratic-9.8.7-wasm32-wasi.zip", "GENERATED_FROM", source),
            ("quadratic-9.8.7-wasm32-wasi.zip", "STATIC_LINK", "wasi-libc"),
            ("quadratic-9.8.7-web.zip", "GENERATED_FROM", source),
            ("quadratic-9.8.7-web.zip", "STATIC_LINK", "wasi-libc"),
        })
        described = {named(r["relatedSpdxElement"]) for r in spdx["relationships"]
                     if r["relationshipType"] == "DESCRIBES"}
        self.assertEqual(sorted(described), sorted(ARTEFACTS))
        musl = [r for r in spdx["relationships"] if r["relatedSpdxElement"] == "SPDXRef-Debian-musl-dev-amd64"]
        self.assertEqual({r["comment"] for r in musl}, {"its program carries Scrt1.o, libc.a(printf.lo)"})
        musl_dev = ids["SPDXRef-Debian-musl-dev-amd64"]
        self.assertEqual((musl_dev["versionInfo"], musl_dev["externalRefs"][0]["referenceLocator"]),
                         ("1.2.3-1", "pkg:deb/debian/musl-dev@1.2.3-1?arch=amd64&distro=debian-12"))
        glibc = [r["comment"] for r in spdx["relationships"] if r["relationshipType"] == "DEPENDS_ON"
                 and r["relatedSpdxElement"] == "SPDXRef-System-libc6"]
        self.assertEqual(glibc, ["its program loads libc.so.6 (GLIBC_2.34 or newer), which the system provides"] * 2)
        self.assertEqual(sorted(c["name"] for c in cdx["components"] if c["type"] == "file"),
                         sorted(ARTEFACTS))
        self.assertEqual(self.check().returncode, 0, self.check().stderr)

    def test_a_second_run_gives_the_same_bytes_and_another_epoch_another_time(self):
        self.written()
        names = ["quadratic-9.8.7.spdx.json", "quadratic-9.8.7.cdx.json"]
        first = [open(os.path.join(self.out, n), "rb").read() for n in names]
        self.written()
        self.assertEqual([open(os.path.join(self.out, n), "rb").read() for n in names], first)
        self.assertEqual(write(self.out, epoch="1766620801").returncode, 0)
        spdx = json.load(open(os.path.join(self.out, names[0])))
        self.assertEqual(spdx["creationInfo"]["created"], "2025-12-25T00:00:01Z")

    def test_the_check_refuses_a_release_the_documents_do_not_describe(self):
        cases = [
            ("an artefact changed", lambda: open(os.path.join(self.out, ARTEFACTS[0]), "a").write("x"),
             "quadratic_9.8.7_amd64.deb's SHA-256 is not"),
            ("an artefact gone", lambda: os.remove(os.path.join(self.out, ARTEFACTS[4])),
             "lists quadratic-9.8.7-win64.zip, which"),
            ("an artefact added", lambda: open(os.path.join(self.out, "quadratic_9.8.7_i386.deb"), "w").close(),
             "does not list quadratic_9.8.7_i386.deb"),
        ]
        for what, change, message in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                self.written()
                change()
                done = self.check()
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(message, done.stderr)

    def test_the_check_validates_both_documents(self):
        cases = [
            ("spdx", lambda d: d.pop("documentNamespace"), "the document has no documentNamespace"),
            ("spdx", lambda d: d["relationships"].append(
                {"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                 "relatedSpdxElement": "SPDXRef-nothing"}),
             "relatedSpdxElement SPDXRef-nothing is no element of the document"),
            ("spdx", lambda d: d["packages"][0].update(primaryPackagePurpose="PROGRAM"),
             "primaryPackagePurpose is not one of SPDX 2.3's"),
            ("cdx", lambda d: next(c for c in d["components"] if c["type"] == "file")["hashes"][0]
             .update(alg="SHA-255"), "'SHA-255' is not one of"),
            ("cdx", lambda d: d.update(bomFormat="SPDX"), "'SPDX' is not one of ['CycloneDX']"),
        ]
        for suffix, change, message in cases:
            with self.subTest(message):
                self.written()
                path = os.path.join(self.out, f"quadratic-9.8.7.{suffix}.json")
                document = json.load(open(path))
                change(document)
                json.dump(document, open(path, "w"))
                done = self.check()
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(message, done.stderr)

    def test_a_build_machine_of_another_cpu_writes_the_same_bytes(self):
        self.written()
        names = ["quadratic-9.8.7.spdx.json", "quadratic-9.8.7.cdx.json"]
        first = [open(os.path.join(self.out, n), "rb").read() for n in names]
        done = write(self.out, arm=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual([open(os.path.join(self.out, n), "rb").read() for n in names], first)

    def test_the_parts_are_those_of_the_build_machines_distribution(self):
        path = os.path.join(self.dir, "os-release")
        with open(path, "w") as f:
            f.write('NAME="Ubuntu"\nVERSION_ID="24.04"\nID=ubuntu\nID_LIKE=debian\n')
        done = write(self.out, os_release=path)
        self.assertEqual(done.returncode, 0, done.stderr)
        spdx = json.load(open(os.path.join(self.out, "quadratic-9.8.7.spdx.json")))
        musl = next(p for p in spdx["packages"] if p["name"] == "musl-dev")
        self.assertEqual((musl["supplier"], musl["externalRefs"][0]["referenceLocator"],
                          musl["sourceInfo"]),
                         ("Organization: Ubuntu",
                          "pkg:deb/ubuntu/musl-dev@1.2.3-1?arch=amd64&distro=ubuntu-24.04",
                          "Ubuntu's source package musl 1.2.3-1"))
        self.assertTrue(musl["comment"].startswith("Ubuntu 24.04's package for amd64"))
        cdx = json.load(open(os.path.join(self.out, "quadratic-9.8.7.cdx.json")))
        self.assertIn("pkg:deb/ubuntu/musl-dev@1.2.3-1?arch=amd64&distro=ubuntu-24.04",
                      {c.get("purl") for c in cdx["components"]})

    def test_write_refuses_what_the_manifest_does_not_describe(self):
        lines = open(os.path.join(FIXTURE, "manifest.tsv")).read().splitlines()
        cases = [
            ("an artefact it does not name", lines[1:], None,
             "quadratic_9.8.7_amd64.deb is in"),
            ("a file it does not name", lines, "notes.txt",
             "notes.txt is in"),
            ("an artefact that is not there", lines + ["quadratic_9.8.7_i386.deb\tdeb\ti686-linux-gnu"],
             None, "the manifest names quadratic_9.8.7_i386.deb, which"),
            ("an artefact of no kind", [lines[0].replace("\tdeb\t", "\tdebian\t")] + lines[1:],
             None, "not NAME, KIND and TARGET"),
            ("a program of no target", [lines[0].replace("\tx86_64-linux-gnu", "\t")] + lines[1:],
             None, "not NAME, KIND and TARGET"),
            ("an artefact named twice", lines + lines[:1], None,
             "quadratic_9.8.7_amd64.deb is named twice"),
        ]
        for what, manifest, extra, message in cases:
            with self.subTest(what):
                path = os.path.join(self.dir, "manifest.tsv")
                with open(path, "w") as f:
                    f.write("".join(line + "\n" for line in manifest))
                if extra:
                    open(os.path.join(self.out, extra), "w").close()
                done = write(self.out, manifest=path)
                if extra:
                    os.remove(os.path.join(self.out, extra))
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(message, done.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.out, "quadratic-9.8.7.spdx.json")))

    def test_write_refuses_a_program_that_loads_an_unknown_library(self):
        links = json.load(open(os.path.join(FIXTURE, "links.json")))
        links["x86_64-linux-gnu"]["loads"]["libquadmath.so.0"] = ""
        path = os.path.join(self.dir, "links.json")
        json.dump(links, open(path, "w"))
        done = write(self.out, links=path)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("x86_64-linux-gnu's program loads libquadmath.so.0, which is not known here",
                      done.stderr)


if __name__ == "__main__":
    try:
        import jsonschema  # noqa: F401, the check's
    except ImportError:
        print("Python's jsonschema is missing (Debian's python3-jsonschema): skipped")
        sys.exit(77)
    unittest.main()
