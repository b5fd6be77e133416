#!/usr/bin/env python3
"""Checks JSON Lines on standard input against a JSON Schema (draft 2020-12).
Usage: validateJsonLines.py SCHEMA < lines
Exit 0 when every line is valid, 1 with a report otherwise, 77 without the
jsonschema module."""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed")
    sys.exit(77)

with open(sys.argv[1], encoding="utf-8") as schema_file:
    schema = json.load(schema_file)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
checked = failed = 0
for number, line in enumerate(sys.stdin.buffer.read().decode("utf-8").splitlines(), 1):
    if not line:
        continue
    checked += 1
    try:
        instance = json.loads(line)
    except ValueError as error:
        print(f"line {number}: not JSON ({error}): {line}")
        failed += 1
        continue
    for error in validator.iter_errors(instance):
        print(f"line {number}: {error.message} at {list(error.absolute_path)}: {line}")
        failed += 1
if failed:
    sys.exit(1)
print(f"{checked} lines valid")
