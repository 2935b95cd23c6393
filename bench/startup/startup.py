#!/usr/bin/python3
"""Start-up benchmark: the program against a bare Qt Widgets window, in one run.

Starts each under Xvfb with a window manager a set number of times, with a fresh home folder
each time (a student's first start on a new account) and then with one warm home, and times
exec to the first window mapped, as the X server reports the map. It reads the process's
resident memory then and, for the program, again at the sign-in window (the splash is clicked
away). Prints both programs, their medians and the ratio.

Usage: startup.py BUILD_DIR [--runs N] [--source DIR]   (run.sh installs what it needs)
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display
from Xlib.ext import xtest

SIGN_IN_TITLE = "The Syntavo - Sign In"
WAIT_S = 30


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class Screen:
    """An Xvfb server with openbox on a display of its own."""

    def __init__(self, width=1280, height=1024):
        number = next(n for n in range(90, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        self.name = f":{number}"
        self.processes = [subprocess.Popen(
            ["Xvfb", self.name, "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
        deadline = time.monotonic() + 10
        while True:
            try:
                self.display = display.Display(self.name)
                break
            except Exception:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        self.root = self.display.screen().root
        self.size = (width, height)
        if shutil.which("openbox"):
            self.processes.append(subprocess.Popen(
                ["openbox"], env=dict(os.environ, DISPLAY=self.name),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            self._wait_for_window_manager()
        else:
            print("openbox is missing: timing without a window manager", file=sys.stderr)
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()

    def _wait_for_window_manager(self):
        supporting = self.display.intern_atom("_NET_SUPPORTING_WM_CHECK")
        deadline = time.monotonic() + 10
        while self.root.get_full_property(supporting, X.AnyPropertyType) is None:
            if time.monotonic() > deadline:
                raise RuntimeError("the window manager did not start")
            time.sleep(0.05)

    def drain(self):
        while self.display.pending_events():
            self.display.next_event()

    def owned_by(self, window, pid):
        """True when window, or a window inside it (the client in a frame), belongs to pid."""
        pid_atom = self.display.intern_atom("_NET_WM_PID")
        stack = [window]
        while stack:
            current = stack.pop()
            try:
                value = current.get_full_property(pid_atom, X.AnyPropertyType)
                if value is not None and value.value[0] == pid:
                    return True
                stack.extend(current.query_tree().children)
            except Exception:
                continue
        return False

    def title_inside(self, window):
        stack = [window]
        while stack:
            current = stack.pop()
            try:
                name = current.get_wm_name()
                if name:
                    return name
                stack.extend(current.query_tree().children)
            except Exception:
                continue
        return None

    def next_map(self, pid, deadline):
        """Waits for a window of pid to be mapped; returns it with the time of the event."""
        while time.monotonic() < deadline:
            if not self.display.pending_events():
                time.sleep(0.0005)
                continue
            event = self.display.next_event()
            mapped_at = time.monotonic()
            if event.type == X.MapNotify and self.owned_by(event.window, pid):
                return event.window, mapped_at
        raise TimeoutError("no window was mapped")

    def click_centre(self):
        x, y = self.size[0] // 2, self.size[1] // 2
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait()


def environment(screen, home, machine_settings):
    env = {key: value for key, value in os.environ.items()
           if not key.startswith("XDG_") and key not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
    env.update(DISPLAY=screen.name, HOME=home, XDG_CONFIG_DIRS=machine_settings,
               XDG_RUNTIME_DIR=home)
    return env


def start_once(screen, command, env, to_sign_in):
    """One start: (ms to the first window, MiB then, MiB at the sign-in window or None)."""
    screen.drain()
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        deadline = started + WAIT_S
        _, mapped = screen.next_map(process.pid, deadline)
        first_ms = (mapped - started) * 1000
        first_mib = resident_mib(process.pid)
        at_sign_in = None
        if to_sign_in:
            while True:
                window, _ = screen.next_map(process.pid, deadline)
                title = screen.title_inside(window)
                if title == SIGN_IN_TITLE:
                    # Let the window finish its first paint before reading the memory.
                    time.sleep(0.3)
                    at_sign_in = resident_mib(process.pid)
                    break
                if title is None or title == "":
                    screen.click_centre()  # the splash: a click closes it
        return first_ms, first_mib, at_sign_in
    finally:
        process.kill()
        process.wait()


def install_program(build, source, folder):
    """The program with the demo workbooks in a folder of its own, as a school installs it."""
    program = os.path.join(folder, "program")
    machine = os.path.join(folder, "machine")
    os.makedirs(program)
    shutil.copy2(os.path.join(build, "bin", "syntavo"), program)
    for sound in os.listdir(os.path.join(build, "bin")):
        if sound.upper().endswith((".MP3", ".WAV")):
            shutil.copy2(os.path.join(build, "bin", sound), program)
    tool = os.path.join(build, "bin", "syntavo-install")
    quiet = dict(check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run([tool, "create-standalone", program], **quiet)
    settings = os.path.join(machine, "Orvendel", "VI2003.ini")
    content = os.path.join(source, "content")
    for name in sorted(os.listdir(content)):
        workbook = os.path.join(content, name, name + ".yaml")
        if os.path.isfile(workbook):
            subprocess.run([tool, "import", workbook, "--standalone", program,
                            "--settings", settings], **quiet)
    return os.path.join(program, "syntavo"), machine


def summary(values):
    return statistics.median(values), min(values), max(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--source", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    bare = os.path.join(build, "bin", "bench_bare_window")

    with tempfile.TemporaryDirectory(prefix="syntavo-startup-") as folder:
        program, machine = install_program(build, os.path.abspath(options.source), folder)
        sounds = any(name.upper().endswith((".MP3", ".WAV")) for name in os.listdir(
            os.path.dirname(program)))
        screen = Screen()
        try:
            # The first start registers the workbooks; it is not counted.
            warm_home = tempfile.mkdtemp(dir=folder)
            start_once(screen, [program], environment(screen, warm_home, machine), True)
            start_once(screen, [bare], environment(screen, warm_home, machine), False)
            rows = []
            for home_kind in ("fresh", "warm"):
                results = {"program": [], "bare": []}
                for _ in range(options.runs):
                    for name, command in (("program", [program]), ("bare", [bare])):
                        home = tempfile.mkdtemp(dir=folder) if home_kind == "fresh" else warm_home
                        results[name].append(start_once(
                            screen, command, environment(screen, home, machine),
                            name == "program"))
                rows.append((home_kind, results))
        finally:
            screen.close()

    print(f"Start-up, {options.runs} runs each after a warm-up, Xvfb 1280x1024 with "
          f"{'openbox' if shutil.which('openbox') else 'no window manager'}; "
          f"program sounds {'present' if sounds else 'absent'}")
    print(f"{'home':6} {'window':8} {'first window ms (min-max)':28} {'MiB then':>9} "
          f"{'MiB at sign-in':>15}")
    for home_kind, results in rows:
        medians = {}
        for name in ("program", "bare"):
            first = summary([r[0] for r in results[name]])
            memory = statistics.median(r[1] for r in results[name])
            sign_in = [r[2] for r in results[name] if r[2] is not None]
            medians[name] = first[0]
            sign_in_text = f"{statistics.median(sign_in):15.1f}" if sign_in else f"{'-':>15}"
            print(f"{home_kind:6} {name:8} {first[0]:7.0f} ({first[1]:.0f}-{first[2]:.0f})"
                  f"{'':14} {memory:9.1f} {sign_in_text}")
        print(f"{home_kind:6} ratio    {medians['program'] / medians['bare']:.2f}x")


if __name__ == "__main__":
    main()
