#!/usr/bin/env python3
"""Every test CTest knows in a build folder has a time limit (its TIMEOUT property), so that a
test that hangs fails under its own name. Lists the tests without one and fails when there are.

Usage: time_limits_test.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys


def main() -> int:
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    unlimited = []
    for test in tests:
        limits = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
        if not limits or float(limits[-1]) <= 0:
            unlimited.append(test["name"])
    for name in unlimited:
        print(f"no time limit: {name}")
    print(f"{len(tests) - len(unlimited)} of {len(tests)} tests have a time limit")
    return 1 if unlimited or not tests else 0


if __name__ == "__main__":
    sys.exit(main())
