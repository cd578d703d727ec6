#!/usr/bin/env python3
"""Replaces message numbers in the code by the names the message catalogue gives them.

Usage: tools/name-messages.py [--check] [FOLDER ...]

Rewrites, in the C++ files of the folders (by default host, template, chart, matrix, tests
and bench):
    host::message<854, 12>(...)      ->  host::message<msg::chart::no_plot_statement>(...)
    host::message_ref<854, 7>        ->  host::message_ref<msg::chart::nothing_to_draw_display>
    host::MessageRef<>{854, 181}     ->  host::MessageRef<>{msg::chart::fill_aspect_not_positive}
    .field = {854, 13}               ->  .field = msg::chart::kernel_c_refused
    kName{854, 80}                   ->  kName{msg::chart::unknown_attribute_map_id}
A braced pair (in chart, matrix and template only) is taken for a message only when its set
has names and its catalogue text is an ERROR, WARNING or NOTE; other catalogue texts (labels and words) are left as they are. A message that has no
name yet stops the script before it changes anything: give it one in the catalogue
("SET NUMBER SIGNATURE @name TEXT") and run it again. With --check nothing is written; the
files that still hold message numbers are listed and the exit status is 1 when there are any.
"""
import pathlib
import re
import sys

top = pathlib.Path(__file__).resolve().parent.parent
catalogue = top / "emulator" / "messages.catalog"

spaces = {}  # set -> namespace
names = {}   # (set, number) -> name
texts = {}   # (set, number) -> text
for line in catalogue.read_text().splitlines():
    if not line or line.startswith("#"):
        continue
    fields = line.split()
    if fields[0] == "@names":
        spaces[int(fields[1])] = fields[2]
        continue
    if fields[0].startswith("@"):
        continue
    key = (int(fields[0]), int(fields[1]))
    rest = fields[3:]
    if rest and rest[0].startswith("@"):
        names[key] = rest[0][1:]
        rest = rest[1:]
    texts[key] = " ".join(rest)

pair = r"(\d+)\s*,\s*(\d+)"
forms = [
    # message<S, N> and message_ref<S, N>
    re.compile(r"(?P<head>\bmessage(?:_ref)?<)" + pair + r"(?P<tail>>)"),
    # MessageRef<...>{S, N} or (S, N)
    re.compile(r"(?P<head>\bMessageRef<[^<>]*>[{(])\s*" + pair + r"\s*(?P<tail>[})])"),
]
# Where a braced pair of a procedure's message set is a message; tests compare pairs of numbers.
braced_folders = ("chart", "matrix", "template")
braced = re.compile(r"(?P<before>=\s*)?\{\s*" + pair + r"\s*\}")


def is_message(key):
    return key in texts and re.match(r"(ERROR|WARNING|NOTE):", texts[key]) is not None


def qualified(key):
    return "msg::" + spaces[key[0]] + "::" + names[key]


def rewrite(text, missing, with_braces):
    def named(key):
        if key not in names or key[0] not in spaces:
            missing.add(key)
            return None
        return qualified(key)

    def form(match):
        key = (int(match.group(2)), int(match.group(3)))
        name = named(key)
        return match.group(0) if name is None else match.group("head") + name + match.group("tail")

    for pattern in forms:
        text = pattern.sub(form, text)
    if not with_braces:
        return text

    def brace(match):
        key = (int(match.group(2)), int(match.group(3)))
        if key[0] not in spaces or not is_message(key):
            return match.group(0)
        name = named(key)
        if name is None:
            return match.group(0)
        # After "=" the name initializes the field itself; elsewhere the braces stay.
        return match.group("before") + name if match.group("before") else "{" + name + "}"

    return braced.sub(brace, text)


def main(argv):
    check = "--check" in argv
    folders = [a for a in argv if a != "--check"] or ["host", "template", "chart", "matrix", "tests", "bench"]
    files = [p for f in folders for p in sorted((top / f).rglob("*")) if p.suffix in (".cpp", ".h")]
    missing = set()
    changed = {}
    for path in files:
        old = path.read_text()
        new = rewrite(old, missing, path.relative_to(top).parts[0] in braced_folders)
        if new != old:
            changed[path] = new
    if missing:
        for key in sorted(missing):
            print(f"{catalogue.relative_to(top)}: message {key[0]} {key[1]} needs a name"
                  + ("" if key[0] in spaces else f" (and its set an @names line)")
                  + f": {texts.get(key, 'not in the catalogue')}", file=sys.stderr)
        return 1
    for path, new in changed.items():
        if check:
            print(f"{path.relative_to(top)}: issues messages by number")
        else:
            path.write_text(new)
            print(f"named the messages of {path.relative_to(top)}")
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
