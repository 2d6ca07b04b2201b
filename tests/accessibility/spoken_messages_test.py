#!/usr/bin/python3
"""Listens on the accessibility bus while a program shows messages, and checks that a screen reader
is told of each one: a notification that shows, named by the message's own text.

usage: spoken_messages_test.py DEMO_PROGRAM
"""
import os
import subprocess
import sys

import pyatspi
from gi.repository import GLib

EXPECTED = [
    "First Name cannot be empty",
    "First Name is too long",
    "Could not save the name settings",
    "<b>Password</b> changed",
    "You will be signed out in 2 seconds because this computer has been idle.",
    "You were signed out because this computer was idle.",
]


def main():
    heard = []
    program = os.path.basename(sys.argv[1])

    def on_showing(event):
        if not event.detail1:
            return
        try:
            role = event.source.getRoleName()
            name = event.source.name
            # Other programs on the bus (the other accessibility tests) speak too; asked after the
            # name, which is read as soon as the event arrives, as a screen reader reads it.
            if event.host_application is None or event.host_application.name != program:
                return
        except Exception as error:  # the object may be gone already
            heard.append(("gone", str(error)))
            return
        heard.append((role, name))

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    # A screen reader follows name changes, which keeps the names it has read current.
    pyatspi.Registry.registerEventListener(lambda event: None, "object:property-change:accessible-name")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    demo = subprocess.Popen([sys.argv[1]], env=env, stdin=subprocess.PIPE)
    started = False

    def on_the_bus():
        desktop = pyatspi.Registry.getDesktop(0)
        return any(app is not None and app.name == program and app.childCount > 0 for app in desktop)

    def tick():
        nonlocal started
        if demo.poll() is not None:
            pyatspi.Registry.stop()
            return False
        if not started and on_the_bus():
            started = True
            demo.stdin.write(b"go\n")
            demo.stdin.flush()
        return True

    GLib.timeout_add(100, tick)
    GLib.timeout_add_seconds(60, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    if demo.poll() is None:
        demo.kill()
    print("heard:", heard)
    spoken = [name for role, name in heard if role == "notification"]
    if spoken != EXPECTED:
        print("expected notifications:", EXPECTED)
        print("but heard:", spoken)
        return 1
    return demo.returncode


if __name__ == "__main__":
    sys.exit(main())
