"""What the accessibility tests' readers share: a program started with its accessibility bridge on,
found on the bus by name, told to start with a line on its standard input, and read at each interval,
as a screen reader reads it, until it ends."""
import os
import subprocess

import pyatspi
from gi.repository import GLib

# Every event a screen reader follows while it reads a window.
READ_EVENTS = ("object:children-changed", "object:state-changed", "object:active-descendant-changed",
               "object:property-change", "object:selection-changed", "object:text-changed",
               "object:visible-data-changed", "window:", "focus:")


def application(name):
    """The program named name on the accessibility bus, once it shows a window."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name and app.childCount > 0:
            return app
    return None


def read_while_it_runs(command, name, read, on_event, interval_ms, timeout_s, events=READ_EVENTS):
    """Runs command; once the program named name is on the bus, starts it and calls read(app) at each
    interval. Each of the events goes to on_event. Answers the program's exit status; a program still
    running after timeout_s is killed."""
    program = subprocess.Popen(command, env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                               stdin=subprocess.PIPE)
    for kind in events:
        pyatspi.Registry.registerEventListener(on_event, kind)
    started = False

    def tick():
        nonlocal started
        if program.poll() is not None:
            pyatspi.Registry.stop()
            return False
        if not started and application(name) is not None:
            started = True
            program.stdin.write(b"go\n")
            program.stdin.flush()
        if started:
            read(application(name))
        return True

    GLib.timeout_add(interval_ms, tick)
    GLib.timeout_add_seconds(timeout_s, lambda: (program.kill(), pyatspi.Registry.stop()))
    pyatspi.Registry.start()
    return program.wait()
