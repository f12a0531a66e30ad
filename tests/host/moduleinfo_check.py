#!/usr/bin/env python3
"""The bundle's moduleinfo.json is valid JSON and says what the module's factory says, as
`korvante info` reports it: classes, ids, categories, sub-categories, versions and the vendor.

    moduleinfo_check.py MODULEINFO_JSON MODULE KORVANTE_HOST_COMMAND...

The host command may start with an emulator (Wine for the Windows build).
"""
import json
import pathlib
import re
import subprocess
import sys


def fail(message):
    sys.exit(f"moduleinfo: {message}")


path, module, host = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
try:
    info = json.loads(path.read_text(encoding="utf-8"))
except (OSError, ValueError) as e:
    fail(f"{path}: {e}")

report = subprocess.run(host + ["info", "--module", module], capture_output=True, text=True, check=True).stdout
vendor = re.search(r'^factory: vendor "([^"]*)"', report, re.M).group(1)
classes = re.findall(r'^class "([^"]*)" \(([^)]*)\)\n  id ([0-9A-F]{32}), cardinality 0x([0-9A-F]+), flags (\d+)\n'
                     r'  sub-categories "([^"]*)", vendor "[^"]*", version "([^"]*)", sdk "([^"]*)"', report, re.M)
if not classes:
    fail("korvante info lists no classes:\n" + report)

if info.get("Factory Info", {}).get("Vendor") != vendor:
    fail(f"factory vendor {info.get('Factory Info')} is not {vendor!r}")
if info.get("Version") != classes[0][6]:
    fail(f"version {info.get('Version')!r} is not the processor's {classes[0][6]!r}")
listed = info.get("Classes", [])
if len(listed) != len(classes):
    fail(f"{len(listed)} classes listed, the factory has {len(classes)}")
for entry, (name, category, cid, cardinality, flags, subs, version, sdk) in zip(listed, classes):
    expected = {"Name": name, "Category": category, "CID": cid, "Cardinality": int(cardinality, 16),
                "Class Flags": int(flags), "Sub Categories": subs.split("|") if subs else [],
                "Version": version, "SDKVersion": sdk}
    for key, value in expected.items():
        if entry.get(key) != value:
            fail(f"class {name}: {key} is {entry.get(key)!r}, the factory says {value!r}")
print(f"moduleinfo: {path} agrees with the factory ({len(listed)} classes, version {info['Version']})")
