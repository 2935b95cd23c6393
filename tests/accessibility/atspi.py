"""What a screen-reader user has of the program: the accessibility tree over AT-SPI, and the
keyboard. Nothing here moves the mouse or calls into the program."""

import subprocess
import time

import pyatspi


class TreeError(AssertionError):
    pass


def application(name, timeout=30):
    """The running application registered under `name`."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    raise TreeError(f"no application named {name!r} on the accessibility bus")


def state(acc, which):
    try:
        return acc.getState().contains(which)
    except Exception:
        return False


def showing(acc):
    return state(acc, pyatspi.STATE_SHOWING)


def descendants(root):
    """Every object shown below `root`, depth first, in reading order."""
    stack = [root]
    while stack:
        acc = stack.pop()
        try:
            children = [acc.getChildAtIndex(i) for i in range(acc.childCount)]
        except Exception:
            continue
        for child in reversed(children):
            if child is not None and showing(child):
                stack.append(child)
        if acc is not root:
            yield acc


def role(acc):
    try:
        return acc.getRoleName()
    except Exception:  # the object went away while it was read
        return ""


def describe(acc):
    return f"[{role(acc)}] {acc.name!r}" + (f" ({acc.description})" if acc.description else "")


def outline(root):
    lines = []

    def walk(acc, depth):
        try:
            children = [acc.getChildAtIndex(i) for i in range(acc.childCount)]
        except Exception:
            children = []
        mark = " *focused*" if state(acc, pyatspi.STATE_FOCUSED) else ""
        lines.append("  " * depth + describe(acc) + mark)
        for child in children:
            if child is not None and showing(child):
                walk(child, depth + 1)

    walk(root, 0)
    return "\n".join(lines)


def find_all(root, predicate):
    found = []
    for acc in descendants(root):
        try:
            if predicate(acc):
                found.append(acc)
        except Exception:  # an object that went away while it was read matches nothing
            pass
    return found


def wait_for(what, probe, timeout=15, app=None):
    """The first truthy result of probe(), tried until timeout; the tree is shown on failure."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            tree = outline(app) if app is not None else ""
            raise TreeError(f"waited {timeout} s for {what}\n{tree}")
        time.sleep(0.1)


def focused(app):
    """The object that has the keyboard focus, as a screen reader follows it: the innermost
    focused one (a list and its current item both say they are focused)."""
    found = None
    for acc in descendants(app):
        if state(acc, pyatspi.STATE_FOCUSED):
            found = acc
    return found


def text_of(acc):
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)
