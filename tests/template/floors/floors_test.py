#!/usr/bin/env python3
"""template/'s folders stand on floors, each on the ones below it (template/README.md):

  0  template_status.h, graph_state.h   what every writer and data step shares
  1  text/                              the template-text core
  2  data/                              the passes over the data
  3  plot/                              the plot-writer machinery
  4  components/                        the component writers
  5  procedure_step.h, procedure_run.*, completion_steps.*, run_objects.*   the run that drives them all

A file includes headers of its own floor and those below, never of a floor above, nor a
procedure's header (chart/, matrix/ or the names a procedure's grammar makes). Lists every
include that climbs and fails when there is one; fails too when a file of template/ stands on
no floor, so that a new folder or top-level file is placed deliberately.

Usage: floors_test.py TEMPLATE_DIR
"""
import pathlib
import re
import sys

FLOOR_OF_FOLDER = {"text": 1, "data": 2, "plot": 3, "components": 4}
GROUND = {"template_status.h", "graph_state.h", "graph_state.cpp"}
RUN = {"procedure_step.h", "procedure_run.h", "procedure_run.cpp", "completion_steps.h", "completion_steps.cpp",
       "run_objects.h", "run_objects.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
PROCEDURE_HEADER = re.compile(r"^(chart|matrix)/|^(chart|matrix)_options\.h$")


def floor_of(relative: pathlib.PurePosixPath):
    """The floor of a path under template/, or None when it stands on none."""
    if len(relative.parts) == 1:
        name = relative.parts[0]
        if name in GROUND:
            return 0
        if name in RUN:
            return 5
        return None
    return FLOOR_OF_FOLDER.get(relative.parts[0])


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    files = sorted(p for p in root.rglob("*") if p.suffix in (".h", ".cpp"))
    faults = []
    for path in files:
        relative = pathlib.PurePosixPath(path.relative_to(root).as_posix())
        own = floor_of(relative)
        if own is None:
            faults.append(f"template/{relative} stands on no floor")
            continue
        for included in INCLUDE.findall(path.read_text()):
            if PROCEDURE_HEADER.search(included):
                faults.append(f"template/{relative} includes the procedure's {included}")
                continue
            if not included.startswith("template/"):
                continue
            target = floor_of(pathlib.PurePosixPath(included).relative_to("template"))
            if target is None or target > own:
                faults.append(f"template/{relative} (floor {own}) includes {included} (floor {target})")
    for fault in faults:
        print(fault)
    print(f"{len(files)} files of template/ read")
    return 1 if faults or not files else 0


if __name__ == "__main__":
    sys.exit(main())
