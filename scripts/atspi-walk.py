#!/usr/bin/python3
"""What a screen reader finds in a running program's windows.

Walks the accessibility tree (AT-SPI) of each window of the application
APPLICATION and lists every control that can take the keyboard focus but has
no name (the items of lists and tables are their data, not controls); exits
with 1 when there is one, with 2 when the application or the window is not
there. With --window only the windows of that title are walked.

The program must run with its accessibility on: a session bus
(dbus-run-session), QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and QT_ACCESSIBILITY=1.
Debian's python3-pyatspi and at-spi2-core provide the client and the bus.

Usage: scripts/atspi-walk.py APPLICATION [--window TITLE] [--wait SECONDS] [--all]
"""

import argparse
import sys
import time

import pyatspi


def applications(name):
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            found.append(app)
    return found


def windows(name, title):
    found = []
    for app in applications(name):
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and (title is None or window.name == title):
                found.append(window)
    return found


def describe(node):
    role = node.getRoleName()
    try:
        # Qt reports a control's object name as its accessible id.
        identity = node.accessibleId or ""
    except (AttributeError, Exception):  # older bindings have no id
        identity = ""
    return f"{role} {identity}".strip()


# The items of a list, table or tree are its data, read out as they stand (an
# empty cell is blank); the list, table or tree itself must have a name.
ITEM_ROLES = {
    pyatspi.ROLE_LIST_ITEM,
    pyatspi.ROLE_TABLE_CELL,
    pyatspi.ROLE_TREE_ITEM,
    pyatspi.ROLE_TABLE_COLUMN_HEADER,
    pyatspi.ROLE_TABLE_ROW_HEADER,
}


def walk(node, path, report):
    """Notes the focusable controls without a name below `node`, with their path."""
    states = node.getState()
    here = path + [describe(node)]
    control = node.getRole() not in ITEM_ROLES
    if control and states.contains(pyatspi.STATE_FOCUSABLE) and not (node.name or "").strip():
        showing = "" if states.contains(pyatspi.STATE_SHOWING) else " (not showing)"
        report.append(" > ".join(here) + showing)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, here, report)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("application")
    parser.add_argument("--window", help="walk only the windows of this title")
    parser.add_argument("--wait", type=float, default=10.0,
                        help="seconds to wait for the application and window to appear")
    parser.add_argument("--all", action="store_true", help="list every focusable control, named or not")
    args = parser.parse_args()

    deadline = time.monotonic() + args.wait
    found = windows(args.application, args.window)
    while not found and time.monotonic() < deadline:
        time.sleep(0.2)
        found = windows(args.application, args.window)
    if not found:
        what = f'window "{args.window}" of ' if args.window else ""
        print(f'atspi-walk: no {what}application "{args.application}" on the accessibility bus', file=sys.stderr)
        return 2

    unnamed_total = 0
    for window in found:
        report = []
        walk(window, [], report)
        if args.all:
            listing = []
            list_all(window, [], listing)
            for line in listing:
                print(f"  {line}")
        title = window.name or "(no title)"
        if report:
            print(f'"{title}": {len(report)} focusable control(s) without a name:')
            for line in report:
                print(f"  {line}")
        else:
            print(f'"{title}": every focusable control has a name')
        unnamed_total += len(report)
    return 1 if unnamed_total else 0


def list_all(node, path, listing):
    here = path + [describe(node)]
    if node.getState().contains(pyatspi.STATE_FOCUSABLE):
        listing.append(" > ".join(here) + f' "{node.name}"')
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            list_all(child, here, listing)


if __name__ == "__main__":
    sys.exit(main())
