#!/usr/bin/python3
"""A student's first start of the installed program, driven through AT-SPI as a screen-reader
user drives it: the first-run page's "Set Up This Computer", the sign-in window (a new
account, then signing in), and the workbook list with the demo workbooks.

Run with the program already started under an X server, a window manager and an
accessibility bus (see run_package_test.sh): package_run.py HELPERS CONTENT_FOLDER, where
HELPERS holds tests/accessibility's atspi.py and screen_reader_run.py."""

import sys

import pyatspi
import yaml

sys.path.insert(0, sys.argv[1])
from atspi import TreeError, find_all, role, wait_for  # noqa: E402
from screen_reader_run import Student  # noqa: E402


def press(button):
    action = button.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ("Press", "press", "click"):
            action.doAction(index)
            return
    raise TreeError(f"{button.name!r} cannot be pressed")


def main():
    content = sys.argv[2]
    student = Student(content)
    # The installed program has no database yet and no server: the first-run page, with the
    # way to set this computer up alone.
    student.window("The Syntavo", timeout=60)
    set_up = wait_for("the button Set Up This Computer", lambda: next(iter(find_all(
        student.app, lambda a: role(a) == "push button" and a.name == "Set Up This Computer")),
        None), 30, student.app)
    press(set_up)
    print("set-up started")
    # The installation tool creates the database and imports three workbooks meanwhile.
    student.window("The Syntavo - Sign In", timeout=300)

    student.sign_up_and_in()
    print("signed up and in")
    shown = student.workbook_names()
    wanted = []
    for prefix in ("SV", "ASV", "DORA1"):
        with open(f"{content}/{prefix}/{prefix}.yaml", encoding="utf-8") as source:
            wanted.append(yaml.safe_load(source)["name"])
    print("workbooks listed:", shown)
    missing = [name for name in wanted if not any(cell.startswith(name) for cell in shown)]
    if missing:
        raise TreeError(f"the workbook list lacks {missing}: {shown}")


if __name__ == "__main__":
    main()
