#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks an SPDX 2.3 JSON document for the fields that SPDX 2.3 requires
and the forms it gives their values, for the parts of SPDX that
tools/sbom.py writes: the document's creation information, packages
(without files or snippets) and relationships. It is no copy of SPDX's own
JSON schema, which no package of this machine's registries ships: it
refuses a missing field, a field it does not know at those levels, a value
outside SPDX's lists, and a relationship to an element the document does
not have.

  spdx_required_fields.py FILE...   says what is wrong with each, and fails
"""

import json
import re
import sys

DOCUMENT = {"spdxVersion", "dataLicense", "SPDXID", "name", "documentNamespace",
            "creationInfo", "packages", "relationships", "comment",
            "externalDocumentRefs", "documentDescribes", "hasExtractedLicensingInfos"}
DOCUMENT_REQUIRED = {"spdxVersion", "dataLicense", "SPDXID", "name", "documentNamespace",
                     "creationInfo"}
CREATION = {"created", "creators", "comment", "licenseListVersion"}
PACKAGE = {"SPDXID", "name", "versionInfo", "packageFileName", "supplier", "originator",
           "downloadLocation", "filesAnalyzed", "packageVerificationCode", "checksums",
           "homepage", "sourceInfo", "licenseConcluded", "licenseInfoFromFiles",
           "licenseDeclared", "licenseComments", "copyrightText", "summary", "description",
           "comment", "externalRefs", "attributionTexts", "primaryPackagePurpose",
           "releaseDate", "builtDate", "validUntilDate", "annotations", "hasFiles"}
PACKAGE_REQUIRED = {"SPDXID", "name", "downloadLocation"}
CHECKSUM_LENGTHS = {"SHA1": 40, "SHA224": 56, "SHA256": 64, "SHA384": 96, "SHA512": 128,
                    "MD2": 32, "MD4": 32, "MD5": 32, "MD6": None, "SHA3-256": 64,
                    "SHA3-384": 96, "SHA3-512": 128, "BLAKE2b-256": 64, "BLAKE2b-384": 96,
                    "BLAKE2b-512": 128, "BLAKE3": None, "ADLER32": 8}
PURPOSES = {"APPLICATION", "FRAMEWORK", "LIBRARY", "CONTAINER", "OPERATING-SYSTEM", "DEVICE",
            "FIRMWARE", "SOURCE", "ARCHIVE", "FILE", "INSTALL", "OTHER"}
REFERENCE_CATEGORIES = {"SECURITY", "PACKAGE-MANAGER", "PERSISTENT-ID", "OTHER"}
RELATIONSHIP = {"spdxElementId", "relationshipType", "relatedSpdxElement", "comment"}
RELATIONSHIP_TYPES = set("""
    DESCRIBES DESCRIBED_BY CONTAINS CONTAINED_BY DEPENDS_ON DEPENDENCY_OF
    DEPENDENCY_MANIFEST_OF BUILD_DEPENDENCY_OF DEV_DEPENDENCY_OF OPTIONAL_DEPENDENCY_OF
    PROVIDED_DEPENDENCY_OF TEST_DEPENDENCY_OF RUNTIME_DEPENDENCY_OF EXAMPLE_OF GENERATES
    GENERATED_FROM ANCESTOR_OF DESCENDANT_OF VARIANT_OF DISTRIBUTION_ARTIFACT PATCH_FOR
    PATCH_APPLIED COPY_OF FILE_ADDED FILE_DELETED FILE_MODIFIED EXPANDED_FROM_ARCHIVE
    DYNAMIC_LINK STATIC_LINK DATA_FILE_OF TEST_CASE_OF BUILD_TOOL_OF DEV_TOOL_OF TEST_OF
    TEST_TOOL_OF DOCUMENTATION_OF OPTIONAL_COMPONENT_OF METAFILE_OF PACKAGE_OF AMENDS
    PREREQUISITE_FOR HAS_PREREQUISITE REQUIREMENT_DESCRIPTION_FOR SPECIFICATION_FOR OTHER
""".split())
ID = re.compile(r"^SPDXRef-[A-Za-z0-9.-]+$")
ACTOR = re.compile(r"^(Person|Organization|Tool): \S")
SUPPLIER = re.compile(r"^((Person|Organization): \S.*|NOASSERTION)$")
TIME = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
LOCATION = re.compile(r"^(NONE|NOASSERTION|[a-z][a-z0-9+.-]*[:+]\S+)$")


def spdx_errors(document):
    """What is wrong with the document, a line each; none if nothing is."""
    errors = []

    def fields(where, value, known, required):
        if not isinstance(value, dict):
            errors.append(f"{where} is not an object")
            return False
        errors.extend(f"{where} has no {name}" for name in sorted(required - value.keys()))
        errors.extend(f"{where} has {name}, which SPDX 2.3 has not there"
                      for name in sorted(value.keys() - known))
        return True

    def string(where, value, pattern=None):
        if not isinstance(value, str) or not value or (pattern and not pattern.match(value)):
            errors.append(f"{where} is {json.dumps(value)}, which is not as SPDX 2.3 says")

    if not fields("the document", document, DOCUMENT, DOCUMENT_REQUIRED):
        return errors
    if document.get("spdxVersion") != "SPDX-2.3":
        errors.append(f"spdxVersion is {json.dumps(document.get('spdxVersion'))}, not SPDX-2.3")
    if document.get("dataLicense") != "CC0-1.0":
        errors.append("dataLicense is not CC0-1.0")
    if document.get("SPDXID") != "SPDXRef-DOCUMENT":
        errors.append("the document's SPDXID is not SPDXRef-DOCUMENT")
    string("name", document.get("name"))
    namespace = document.get("documentNamespace")
    string("documentNamespace", namespace, re.compile(r"^[a-z][a-z0-9+.-]*:[^#\s]+$"))
    creation = document.get("creationInfo")
    if fields("creationInfo", creation, CREATION, {"created", "creators"}):
        string("creationInfo.created", creation.get("created"), TIME)
        creators = creation.get("creators")
        if not isinstance(creators, list) or not creators:
            errors.append("creationInfo.creators is not a list of one creator or more")
        else:
            for i, creator in enumerate(creators):
                string(f"creationInfo.creators[{i}]", creator, ACTOR)

    ids = {"SPDXRef-DOCUMENT"}
    packages = document.get("packages", [])
    if not isinstance(packages, list):
        errors.append("packages is not a list")
        packages = []
    for i, package in enumerate(packages):
        where = f"packages[{i}]"
        if not fields(where, package, PACKAGE, PACKAGE_REQUIRED):
            continue
        string(f"{where}.SPDXID", package.get("SPDXID"), ID)
        if package.get("SPDXID") in ids:
            errors.append(f"{where}.SPDXID {package.get('SPDXID')} is not the only one")
        ids.add(package.get("SPDXID"))
        string(f"{where}.name", package.get("name"))
        string(f"{where}.downloadLocation", package.get("downloadLocation"), LOCATION)
        analysed = package.get("filesAnalyzed", True)
        if not isinstance(analysed, bool):
            errors.append(f"{where}.filesAnalyzed is not true or false")
        elif analysed and "packageVerificationCode" not in package:
            errors.append(f"{where} has its files analysed, but no packageVerificationCode")
        for name in ("versionInfo", "packageFileName", "sourceInfo", "licenseConcluded",
                     "licenseDeclared", "copyrightText", "comment"):
            if name in package:
                string(f"{where}.{name}", package[name])
        if "supplier" in package:
            string(f"{where}.supplier", package["supplier"], SUPPLIER)
        if "primaryPackagePurpose" in package and package["primaryPackagePurpose"] not in PURPOSES:
            errors.append(f"{where}.primaryPackagePurpose is not one of SPDX 2.3's")
        for j, checksum in enumerate(package.get("checksums", [])):
            at = f"{where}.checksums[{j}]"
            if fields(at, checksum, {"algorithm", "checksumValue"}, {"algorithm", "checksumValue"}):
                algorithm, value = checksum["algorithm"], checksum["checksumValue"]
                if algorithm not in CHECKSUM_LENGTHS:
                    errors.append(f"{at}.algorithm {algorithm} is not one of SPDX 2.3's")
                elif not (isinstance(value, str) and re.fullmatch(r"[0-9a-f]+", value)
                          and CHECKSUM_LENGTHS[algorithm] in (None, len(value))):
                    errors.append(f"{at}.checksumValue is not a {algorithm} in lower-case hex")
        for j, ref in enumerate(package.get("externalRefs", [])):
            at = f"{where}.externalRefs[{j}]"
            known = {"referenceCategory", "referenceType", "referenceLocator", "comment"}
            if fields(at, ref, known, known - {"comment"}):
                if ref["referenceCategory"] not in REFERENCE_CATEGORIES:
                    errors.append(f"{at}.referenceCategory is not one of SPDX 2.3's")
                string(f"{at}.referenceLocator", ref["referenceLocator"], re.compile(r"^\S+$"))

    relationships = document.get("relationships", [])
    described = [r for r in relationships if isinstance(r, dict)
                 and r.get("spdxElementId") == "SPDXRef-DOCUMENT"
                 and r.get("relationshipType") == "DESCRIBES"]
    if not described and not document.get("documentDescribes"):
        errors.append("the document describes nothing: no DESCRIBES relationship")
    for i, relationship in enumerate(relationships):
        where = f"relationships[{i}]"
        if not fields(where, relationship, RELATIONSHIP, RELATIONSHIP - {"comment"}):
            continue
        if relationship["relationshipType"] not in RELATIONSHIP_TYPES:
            errors.append(f"{where}.relationshipType is not one of SPDX 2.3's")
        for end in ("spdxElementId", "relatedSpdxElement"):
            element = relationship[end]
            if element not in ids and element not in ("NONE", "NOASSERTION") \
                    and not str(element).startswith("DocumentRef-"):
                errors.append(f"{where}.{end} {element} is no element of the document")
    return errors


def main(paths):
    failed = False
    for path in paths:
        for error in spdx_errors(json.load(open(path))):
            print(f"{path}: {error}", file=sys.stderr)
            failed = True
    sys.exit(1 if failed or not paths else 0)


if __name__ == "__main__":
    main(sys.argv[1:])
