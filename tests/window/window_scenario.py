#!/usr/bin/env python3
"""A person at the window, under a virtual X display, pressing with X pointer events (xdotool):
the title, its privacy answer, the profile chooser, Play, node 1-1 on the map, the popup's Play,
the shop's Play, the level's stories and its shift with presses on customers and sources, the
results and the map again. A second run destroys the window in the middle of the shift: the game
still saves the profile and exits with 0.

The game tells what is on its screen through `--state FILE`: on SIGUSR1 it writes FILE (the
shown dialogs, the top one and whether it still moves, the node under the
pointer, and every node that takes a press with its box in pixels), on SIGUSR2 FILE.png (the
frame) too. Each wait polls that, with a
bound; nothing waits for a fixed time. Every stop keeps its screenshot in the output folder.

usage: window_scenario.py LORISA OUTDIR   (exits 77, CTest's skip, without xvfb-run or xdotool)
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
WIDTH, HEIGHT = 1024, 768
SPEED = "8"  # eight loop steps a drawn frame; the input still goes through the window


class Failure(Exception):
    pass


class State:
    def __init__(self, text):
        self.text = text
        self.nodes = []  # (name, class, dialog, (cx, cy), (x0, y0, x1, y1))
        self.fields = {}
        for line in text.splitlines():
            if line.startswith("node\t"):
                _, name, cls, dialog, centre, box = line.split("\t")
                cx, cy = map(int, centre.split())
                self.nodes.append((name, cls, dialog, (cx, cy), tuple(map(int, box.split()))))
            else:
                key, _, rest = line.partition(" ")
                self.fields[key] = rest

    def top(self):
        return self.fields.get("top", "none settled").split()[0]

    def settled(self):
        return self.fields.get("top", "").endswith("settled")

    def scene(self):
        return self.fields.get("scene", "")

    def find(self, name, dialog=None):
        for n in self.nodes:
            if n[0] == name and (dialog is None or n[2] == dialog):
                return n
        return None

    def of_class(self, *classes):
        return [n for n in self.nodes if n[1] in classes]


class Game:
    def __init__(self, lorisa, out, data, tag):
        self.out, self.tag, self.shots = out, tag, 0
        self.state_file = os.path.join(out, tag + "-state.txt")
        self.log = open(os.path.join(out, tag + "-game.log"), "w")
        env = dict(os.environ, LORISA_DATA_DIR=data)
        self.proc = subprocess.Popen(
            [lorisa, "--quiet", "--speed", SPEED, "--state", self.state_file],
            stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.sequence = 0
        self.window = self.until(self.find_window, "the game's window", 30)

    def find_window(self):
        r = subprocess.run(["xdotool", "search", "--name", "^lorisa$"], capture_output=True,
                           text=True)
        ids = r.stdout.split()
        return ids[0] if ids else None

    def alive(self):
        if self.proc.poll() is not None:
            raise Failure(f"{self.tag}: the game ended with {self.proc.returncode}")

    def until(self, probe, what, bound):
        end = time.monotonic() + bound
        while time.monotonic() < end:
            self.alive()
            got = probe()
            if got:
                return got
            time.sleep(0.05)
        raise Failure(f"{self.tag}: no {what} within {bound} s")

    def state(self, picture=False):
        """Asks the game for its screen (and its frame) and waits for the answer."""
        self.proc.send_signal(signal.SIGUSR2 if picture else signal.SIGUSR1)
        want = self.sequence + 1

        def answered():
            try:
                with open(self.state_file) as f:
                    s = State(f.read())
            except OSError:
                return None
            return s if int(s.fields.get("sequence", "0")) >= want else None

        s = self.until(answered, "answer to a state request", 10)
        self.sequence = int(s.fields["sequence"])
        return s

    def wait(self, test, what, bound=60):
        last = [None]

        def probe():
            last[0] = self.state()
            return last[0] if test(last[0]) else None

        try:
            return self.until(probe, what, bound)
        except Failure as e:
            raise Failure(f"{e}; last state:\n{last[0].text if last[0] else ''}")

    def shot(self, name):
        self.state(picture=True)
        self.shots += 1
        shutil.copy(self.state_file + ".png",
                    os.path.join(self.out, f"{self.tag}-{self.shots:02d}-{name}.png"))

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], check=True)

    def press(self, name, dialog=None, shot=None, moving=False):
        """Moves the pointer onto the node, checks what a person would see there, and clicks.
        A moving node (a customer walking) may have gone from under the pointer: then nothing is
        pressed and the answer is None."""
        s = self.wait(lambda s: s.settled() and s.find(name, dialog), f"'{name}' to press",
                      1 if moving else 60)
        node = s.find(name, dialog)
        x, y = node[3]
        if not (0 <= x < WIDTH and 0 <= y < HEIGHT):
            raise Failure(f"{self.tag}: '{name}' is off the screen at {x},{y}:\n{s.text}")
        if node[2] not in ("-", s.top()) and dialog is not None:
            raise Failure(f"{self.tag}: '{name}' of {node[2]} is under {s.top()}")
        self.xdo("mousemove", "--window", self.window, str(x), str(y))
        if moving:
            s = self.state()
            if s.fields.get("pointer", "").split(" ", 2)[-1] != name:
                return None
        else:
            s = self.wait(lambda s: s.fields.get("pointer", "").split(" ", 2)[-1] == name,
                          f"'{name}' under the pointer at {x},{y}", 10)
        if shot:
            self.shot(shot)
        self.xdo("click", "1")
        return s

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def to_map(g):
    """The title, its privacy answer, a profile, Play: the map."""
    s = g.wait(lambda s: s.top() == "start_dialog" and s.settled(), "title")
    g.shot("title")
    g.press("accept_button", "start_dialog", "privacy")
    g.press("profileButton", "start_dialog")
    g.wait(lambda s: s.top() == "change_player" and s.settled(), "profile chooser")
    g.shot("profiles")
    g.press("profileButton2", "change_player")
    g.press("okButton", "change_player", "profile-chosen")
    g.wait(lambda s: s.top() == "start_dialog" and s.settled(), "title again")
    g.press("play_button", "start_dialog", "play")


def to_level(g):
    """Node 1-1, the popup's Play, the shop's Play: the level's first scene."""
    g.wait(lambda s: s.scene() == "map" and s.top() == "MapLevelStatsDialog" or
           (s.scene() == "map" and s.top() == "map_world" and s.settled()), "the map")
    g.press("level 1-1", None, "map")
    g.wait(lambda s: s.top() == "MapLevelStatsDialog" and s.settled(), "the level popup")
    g.press("button_play", "MapLevelStatsDialog", "popup")
    g.wait(lambda s: s.top() == "shopDialog" and s.settled(), "the shop")
    g.press("play_button", "shopDialog", "shop")
    g.wait(lambda s: s.scene() == "game", "the level", 30)


def play_level(g, until_shift_presses=None):
    """Reads the stories on, answers questions no, presses customers and sources in the shift
    and Continue on the results, until the map (or until that many shift presses)."""
    presses = {"customer": 0, "source": 0}
    shots = set()

    def shot_once(name):
        if name not in shots:
            shots.add(name)
            g.shot(name)

    end = time.monotonic() + 240
    while time.monotonic() < end:
        s = g.state()
        if s.scene() == "map" and "changing" not in s.fields.get("scene", ""):
            break
        if s.top() == "levelDone":
            if s.settled() and s.find("button_continue", "levelDone"):
                shot_once("results")
                # The button answers once the score has counted up; a person presses again.
                g.press("button_continue", "levelDone")
            time.sleep(0.3)
            continue
        if s.find("no") and s.find("yes") and s.fields.get("level") != "none":
            g.press("no", None, "question")
            continue
        if s.fields.get("story") == "waits":
            shot_once("story" if "results" not in shots else "story-after")
            g.xdo("mousemove", "--window", g.window, "4", "4", "click", "1")
            time.sleep(0.1)
            continue
        if s.fields.get("level") == "shift":
            customers = [n for n in s.of_class("Customer") if 0 <= n[3][0] < WIDTH]
            sources = [n for n in s.of_class("IngredientButton") if 0 <= n[3][0] < WIDTH]
            kind, pick = ("customer", customers) if presses["source"] > presses["customer"] \
                else ("source", sources)
            if pick:
                node = pick[(presses[kind]) % len(pick)]
                try:
                    if not g.press(node[0], None, None if presses[kind] else kind, moving=True):
                        continue
                except Failure:  # gone before the pointer got there
                    continue
                presses[kind] += 1
                if until_shift_presses and sum(presses.values()) >= until_shift_presses:
                    return presses
                time.sleep(0.3)
                continue
        time.sleep(0.1)
    else:
        raise Failure(f"{g.tag}: the level did not come back to the map")
    if presses["customer"] == 0 or presses["source"] == 0:
        raise Failure(f"{g.tag}: the shift had no customer or no source to press: {presses}")
    if "results" not in shots:
        raise Failure(f"{g.tag}: the map came back without the results")
    return presses


def visit(lorisa, out, tag, rest):
    """A run from the title into level 1-1, then `rest(game, data folder)`."""
    data = tempfile.mkdtemp(prefix="window-data-")
    g = Game(lorisa, out, data, tag)
    try:
        to_map(g)
        to_level(g)
        rest(g, data)
    finally:
        g.stop()
        shutil.rmtree(data, ignore_errors=True)


def round_trip(g, data):
    presses = play_level(g)
    g.wait(lambda s: s.scene() == "map" and s.settled(), "the map after the level", 60)
    g.shot("map-again")
    print(f"visit: {presses['customer']} customer and {presses['source']} source presses")


def destroyed_mid_shift(g, data):
    play_level(g, until_shift_presses=3)
    g.shot("before-the-kill")
    killed_at = time.time()
    g.xdo("windowkill", g.window)
    try:
        code = g.proc.wait(30)
    except subprocess.TimeoutExpired:
        raise Failure("destroyed: the game did not end within 30 s of losing its window")
    if code != 0:
        raise Failure(f"destroyed: the game ended with {code}, not 0")
    profiles = [f for f in os.listdir(data) if f.startswith("profile_")
                and os.path.getmtime(os.path.join(data, f)) >= killed_at - 1]
    if not profiles:
        raise Failure(f"destroyed: no profile saved at the kill in {data}: {os.listdir(data)}")
    print(f"destroyed: exit 0, saved {', '.join(sorted(profiles))}")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    lorisa, out = sys.argv[1], sys.argv[2]
    missing = [t for t in ("xvfb-run", "xdotool") if not shutil.which(t)]
    if missing:
        print(f"skipped: {' and '.join(missing)} missing (tools/setup installs them)")
        return SKIP
    if not os.environ.get("LORISA_WINDOW_DRIVER"):
        env = dict(os.environ, LORISA_WINDOW_DRIVER="1")
        env.pop("WAYLAND_DISPLAY", None)
        return subprocess.run(["xvfb-run", "-a", "-s", f"-screen 0 {WIDTH}x{HEIGHT}x24",
                               sys.executable, *sys.argv], env=env).returncode
    shutil.rmtree(out, ignore_errors=True)  # an earlier run's state would answer for this one
    os.makedirs(out)
    try:
        visit(lorisa, out, "visit", round_trip)
        visit(lorisa, out, "destroyed", destroyed_mid_shift)
    except Failure as e:
        print(f"FAILED: {e}")
        return 1
    print(f"passed; screenshots in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
