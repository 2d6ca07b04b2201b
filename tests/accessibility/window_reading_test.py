#!/usr/bin/python3
"""Walks the whole accessible tree of a program every 50 ms over the accessibility bus, as a screen
reader does, and reads what each event is about, while the program goes through its pages; fails if
the program dies or the walk never read a node.

usage: window_reading_test.py [WRAPPER...] DEMO_PROGRAM [ARGUMENTS...]
The program is found on the bus by the name of the last argument that names an executable file;
it starts its work when a line arrives on its standard input.
"""
import os
import sys

import pyatspi

from screen_reader import read_while_it_runs

WALK_INTERVAL_MS = 50


def program_name(command):
    # Wrappers come first; the demo is the last executable named, its rounds may follow.
    executables = [part for part in command if os.path.isfile(part) and os.access(part, os.X_OK)]
    return os.path.basename(executables[-1])


def read_node(node):
    """Reads what a screen reader reads of one node; answers its children."""
    node.name
    node.description
    node.getRole()
    node.getState().getStates()
    node.getIndexInParent()
    node.getAttributes()
    for relation in node.getRelationSet():
        for target in range(relation.getNTargets()):
            relation.getTarget(target).name
    if "Text" in pyatspi.listInterfaces(node):
        text = node.queryText()
        text.getText(0, -1)
        text.caretOffset
    if "Action" in pyatspi.listInterfaces(node):
        action = node.queryAction()
        for index in range(action.nActions):
            action.getName(index)
            action.getKeyBinding(index)
    count = node.childCount
    # One past the last, as a reader does with a count from before the node lost a child.
    node.getChildAtIndex(count)
    return [node.getChildAtIndex(index) for index in range(count)]


def main():
    command = sys.argv[1:]
    nodes_read = 0
    walks = 0

    def walk(app):
        nonlocal nodes_read, walks
        pending = [app]
        while pending:
            node = pending.pop()
            if node is None:
                continue
            try:
                pending.extend(read_node(node))
                nodes_read += 1
            except Exception:  # nodes go while they are read; a screen reader carries on
                pass
        walks += 1

    def on_event(event):
        # A screen reader reads what each event is about, often after the program has moved on.
        try:
            read_node(event.source)
            if isinstance(event.any_data, pyatspi.Accessible):
                read_node(event.any_data)
        except Exception:
            pass

    status = read_while_it_runs(command, program_name(command), walk, on_event,
                                interval_ms=WALK_INTERVAL_MS, timeout_s=1200)
    print("walks:", walks, "nodes read:", nodes_read, "exit status:", status)
    if status != 0:
        sys.exit("the program ended with status %d while its window was read" % status)
    if nodes_read == 0:
        sys.exit("no node of the window was read")


main()
