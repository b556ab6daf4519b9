#!/usr/bin/python3
"""first_start.py COMMAND...

Starts the workstation as a new user would, with a home folder of its own, no XDG folders and
no TOVANE_PROGRAM_DIR, and reads its windows as a person (or a screen reader) does, through
the accessibility bus: the first start asks whether to make the workspace, いいえ ends the
program with nothing written, はい makes the workspace and shows the window, and the next
start asks nothing. Run it under with-desktop.sh.
"""
import atexit
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

QUESTION = "作業フォルダーがありません。"
TIMEOUT = 60
SCRATCH = tempfile.mkdtemp(prefix="first-start-")
atexit.register(shutil.rmtree, SCRATCH, True)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def start(command, home):
    env = {
        "HOME": home,
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "DISPLAY": os.environ["DISPLAY"],
        "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
        "LANG": "C.UTF-8",
        "QT_ACCESSIBILITY": "1",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        # Font and shader caches are the toolkit's, not the program's: keep them out of home.
        "XDG_CACHE_HOME": tempfile.mkdtemp(dir=SCRATCH),
    }
    return subprocess.Popen(command, env=env)


def nodes(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        try:
            yield from nodes(node.getChildAtIndex(i), depth + 1)
        except Exception:
            pass


def application(process):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == process.pid:
                return app
        except Exception:
            pass
    return None


def wait_for(process, what):
    """Polls the program's accessible tree until what(node) holds for a node; returns it."""
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        if process.poll() is not None:
            fail("the program ended with %d before it showed what was expected" % process.returncode)
        app = application(process)
        for node in nodes(app):
            try:
                if what(node):
                    return node
            except Exception:
                pass
        time.sleep(0.5)
    fail("nothing of that kind appeared within %d s" % TIMEOUT)


def question_box(node):
    return node.getRoleName() == "alert" and any(
        QUESTION in (n.name or "") for n in nodes(node))


def main_window(node):
    # The main window's 取込 button: what a person sees once the window is up.
    return node.getRoleName() == "push button" and node.name == "取込"


def press(box, word):
    for node in nodes(box):
        if node.getRoleName() == "push button" and (node.name or "").startswith(word):
            node.queryAction().doAction(0)
            return
    fail("the box has no button " + word)


def program_entries(home):
    """What the program wrote into the home folder."""
    found = []
    for root, dirs, files in os.walk(home):
        for name in dirs + files:
            found.append(os.path.relpath(os.path.join(root, name), home))
    return sorted(found)


def ended(process):
    try:
        return process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the program did not end")


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()


def answer_no(command):
    home = tempfile.mkdtemp(dir=SCRATCH)
    process = start(command, home)
    box = wait_for(process, question_box)
    text = " ".join(n.name for n in nodes(box) if n.name and QUESTION in n.name)
    workspace = os.path.join(home, ".local/share/TovaneFile")
    if workspace not in text:
        fail("the question does not name %s: %r" % (workspace, text))
    print("asked: " + text.replace("\n", " "))
    press(box, "いいえ")
    code = ended(process)
    if code != 0:
        fail("いいえ ended the program with %d" % code)
    if program_entries(home):
        fail("いいえ wrote %s" % program_entries(home))
    print("いいえ: ended, nothing written")


def answer_yes_then_start_again(command):
    home = tempfile.mkdtemp(dir=SCRATCH)
    workspace = os.path.join(home, ".local/share/TovaneFile")
    process = start(command, home)
    press(wait_for(process, question_box), "はい")
    wait_for(process, main_window)
    for entry in ["Scanner", "Database/WembaTovaneDb.sqb", "Import", "Log", "Export", "Paper",
                  "Charts", "Comment.txt", "Shiori.txt"]:
        if not os.path.exists(os.path.join(workspace, entry)):
            fail("はい made no " + entry)
    print("はい: workspace made, window shown")
    stop(process)

    process = start(command, home)
    wait_for(process, lambda node: question_box(node) or main_window(node))
    if any(question_box(n) for n in nodes(application(process))):
        fail("the second start asked again")
    print("second start: window shown, nothing asked")
    stop(process)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    answer_no(sys.argv[1:])
    answer_yes_then_start_again(sys.argv[1:])
