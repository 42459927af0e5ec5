#!/usr/bin/env python3
# Sends real X input through the XTEST extension, as a keyboard and mouse do:
# the events go through the X server's keymap and reach the focused window as
# any key press does (Shift+Tab arrives as ISO_Left_Tab, and so on).
# Reads one JSON object on standard input:
#   {"display": ":99", "actions": [...]}
# actions:
#   {"move": [x, y]}                       pointer to root coordinates
#   {"click": 1}                           press and release a button
#   {"keys": ["Control_L", "a"]}           a chord: press in order, release in reverse
#   {"text": "héllo\n", "delay": 0}        each character as its own key press
#   {"sleep": 0.05}
# Characters missing from the keymap are put on a spare key code for the
# moment they are typed, and the keymap is restored at the end.
import json
import sys
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

NAMED = {"\n": "Return", "\t": "Tab", " ": "space", "\b": "BackSpace"}
ALIASES = {
    "ctrl": "Control_L", "control": "Control_L", "shift": "Shift_L", "alt": "Alt_L",
    "super": "Super_L", "enter": "Return", "esc": "Escape", "escape": "Escape",
    "tab": "Tab", "backspace": "BackSpace", "delete": "Delete", "home": "Home",
    "end": "End", "left": "Left", "right": "Right", "up": "Up", "down": "Down",
    "pageup": "Prior", "pagedown": "Next", "space": "space",
}


def keysym_of(name):
    if len(name) == 1:
        if name in NAMED:
            return XK.string_to_keysym(NAMED[name])
        cp = ord(name)
        return cp if cp < 0x100 else 0x01000000 + cp
    name = ALIASES.get(name.lower(), name)
    ks = XK.string_to_keysym(name)
    if ks == 0:
        raise SystemExit(f"unknown key name: {name}")
    return ks


class Keyboard:
    def __init__(self, d):
        self.d = d
        self.first = d.display.info.min_keycode
        self.count = d.display.info.max_keycode - self.first + 1
        self.map = d.get_keyboard_mapping(self.first, self.count)
        self.spare = None
        self.saved = None
        self.shift = d.keysym_to_keycode(XK.string_to_keysym("Shift_L"))

    def locate(self, ks):
        """(keycode, needs shift) for a keysym, mapping a spare key if needed."""
        for i, syms in enumerate(self.map):
            if len(syms) > 0 and syms[0] == ks:
                return self.first + i, False
        for i, syms in enumerate(self.map):
            if len(syms) > 1 and syms[1] == ks:
                return self.first + i, True
        return self.borrow(ks), False

    def borrow(self, ks):
        if self.spare is None:
            for i in range(self.count - 1, -1, -1):
                if all(s == 0 for s in self.map[i]):
                    self.spare = self.first + i
                    self.saved = list(self.map[i])
                    break
            if self.spare is None:
                raise SystemExit("no spare key code in the keymap")
        width = len(self.map[0])
        self.d.change_keyboard_mapping(self.spare, [[ks] * width])
        self.d.sync()
        # The server tells clients of the new map; give them a moment to read it.
        time.sleep(0.05)
        return self.spare

    def restore(self):
        if self.spare is not None:
            self.d.change_keyboard_mapping(self.spare, [self.saved])
            self.d.sync()


def press(d, code, down):
    xtest.fake_input(d, X.KeyPress if down else X.KeyRelease, code)


def main():
    req = json.load(sys.stdin)
    d = xdisplay.Display(req["display"])
    if not d.query_extension("XTEST"):
        raise SystemExit("the X server has no XTEST extension")
    kb = Keyboard(d)
    try:
        for act in req["actions"]:
            if "move" in act:
                x, y = act["move"]
                xtest.fake_input(d, X.MotionNotify, x=int(x), y=int(y))
            elif "click" in act:
                xtest.fake_input(d, X.ButtonPress, int(act["click"]))
                xtest.fake_input(d, X.ButtonRelease, int(act["click"]))
            elif "keys" in act:
                codes = []
                for name in act["keys"]:
                    code, shifted = kb.locate(keysym_of(name))
                    if shifted and kb.shift not in codes:
                        codes.append(kb.shift)
                    codes.append(code)
                for c in codes:
                    press(d, c, True)
                for c in reversed(codes):
                    press(d, c, False)
            elif "text" in act:
                delay = float(act.get("delay", 0))
                for ch in act["text"]:
                    code, shifted = kb.locate(keysym_of(ch))
                    if shifted:
                        press(d, kb.shift, True)
                    press(d, code, True)
                    press(d, code, False)
                    if shifted:
                        press(d, kb.shift, False)
                    d.sync()
                    if delay:
                        time.sleep(delay)
                    if code == kb.spare:
                        # The key must be read before its code takes another symbol.
                        time.sleep(0.05)
            elif "sleep" in act:
                d.sync()
                time.sleep(float(act["sleep"]))
            d.sync()
    finally:
        kb.restore()
        d.close()


if __name__ == "__main__":
    main()
