#!/usr/bin/python3
"""Walks the rows of a session list over the accessibility bus, as a screen reader does, while the
program reloads it; fails if the program dies or the walk never reached a row.

usage: session_list_reading_test.py [WRAPPER...] DEMO_PROGRAM
"""
import os
import sys

import pyatspi

from screen_reader import read_while_it_runs


def find_list(node, depth=0):
    if node is None or depth > 30:
        return None
    if node.getRoleName() == "list":
        return node
    for i in range(node.childCount):
        found = find_list(node.getChildAtIndex(i), depth + 1)
        if found is not None:
            return found
    return None


def read_selection_and_table(found, count):
    try:
        selection = found.querySelection()
        for index in range(selection.nSelectedChildren):
            selection.getSelectedChild(index).name
        table = found.queryTable()
        for row in (0, table.nRows - 1, table.nRows, count + 5):
            cell = table.getAccessibleAt(row, 0)
            if cell is not None:
                cell.name
            table.getRowAtIndex(row)
    except Exception:  # as for rows: what went away is skipped
        pass


def main():
    name = os.path.basename(sys.argv[-1])
    rows_read = 0

    def walk(app):
        nonlocal rows_read
        try:
            found = find_list(app)
            if found is None:
                return
            count = found.childCount
            read_selection_and_table(found, count)
            # The first rows, the last ones and a stride through the middle, as reading and paging do.
            for index in list(range(min(count, 40))) + list(range(max(count - 40, 0), count)) + list(range(0, count, 97)):
                row = found.getChildAtIndex(index)
                if row is not None:
                    row.name
                    row.getState()
                    rows_read += 1
        except Exception:  # rows go while they are read; a screen reader carries on
            pass

    def on_event(event):
        # A screen reader reads what each event is about, often after the program has moved on.
        try:
            event.source.name
            event.source.getState()
            if isinstance(event.any_data, pyatspi.Accessible):
                event.any_data.name
        except Exception:
            pass

    events = ("object:children-changed", "object:state-changed", "object:active-descendant-changed",
              "object:property-change", "object:selection-changed", "object:visible-data-changed", "focus:")
    status = read_while_it_runs(sys.argv[1:], name, walk, on_event, interval_ms=20, timeout_s=600, events=events)
    print("rows read:", rows_read, "exit status:", status)
    if status != 0:
        sys.exit("the program ended with status %d while its list was read" % status)
    if rows_read == 0:
        sys.exit("no row of the list was read")


main()
