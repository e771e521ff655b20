#!/usr/bin/python3
"""Changes the main window's page over and over while another reader walks the window's tree.

A child of the end-to-end test, speaking the same line protocol as velmorant_driver.py. Each round
finishes setup (buying and selling in turn, so the sidebar's rows are refilled for the other mode),
then resets all data from the settings window back to the setup page. Meanwhile a second process
(this script with --walk) reads every element of the application's tree, list rows too, and listens
to the events a screen reader listens to, as an assistive technology would while the page goes; it
also asks for a child just past the end of each element, as a reader does whose count went stale
(a scroll bar that hid between its count and its request).
Ends by quitting through the tray menu. Status 0 when every round passed, else 1 with the reason.
"""
import argparse
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi

import velmorant_driver as driver
from velmorant_driver import Failure, act, find, log, press, set_checked, wait_text, window


def walk(seconds):
    """Reads the whole tree until the application is gone or the time is up."""
    Atspi.set_timeout(2000, 60000)
    pyatspi.Registry.registerEventListener(lambda event: None, "object:children-changed", "object:state-changed",
                                           "object:property-change", "object:selection-changed", "focus:",
                                           "window:")
    deadline = time.monotonic() + seconds
    seen_once = False
    elements = 0
    while time.monotonic() < deadline:
        driver.pump()
        try:
            app = driver.application()
        except Exception:
            app = None
        if app is None:
            if seen_once:
                break
            time.sleep(0.1)
            continue
        seen_once = True
        pending = [app]
        while pending:
            element = pending.pop()
            try:
                element.name, element.getState(), element.getIndexInParent()
                count = element.childCount
                for index in range(count):
                    pending.append(element.getChildAtIndex(index))
                # As a reader whose count went stale asks: a child or two past the end (children may
                # also have come since, so what it gets is not judged). Not of lists, where Qt warns
                # of such a row.
                if element.getRoleName() not in ("list", "table", "tree table"):
                    for index in (count, count + 1):
                        element.getChildAtIndex(index)
                elements += 1
            except Exception:  # an element that went away while it was read
                pass
    sys.stderr.write("walker: %d elements read\n" % elements)
    return 0


def finish_setup(main, selling):
    wait_text(main, "Set Up Velmorant", 60)
    set_checked(main, "Sell" if selling else "Buy", True)
    set_checked(main, "I agree to the Privacy Policy.", True)
    act(driver.setup_finish(main, "Sell" if selling else "Buy", enabled=True), "Press")
    # The questionnaire when selling, else the dashboard.
    if selling:
        driver.page(main, 1, "Body Condition")
    else:
        find(main, "list item", "Overview", timeout=60)


def reset_all_data(settings):
    press(settings, "Reset All Data")
    press(driver.alert("Reset"), "Reset")


def run(rounds):
    main = window("Velmorant")
    finish_setup(main, False)
    press(main, "Settings")
    settings = window("Velmorant Settings")
    driver.tab(settings, "Data")
    for number in range(rounds):
        reset_all_data(settings)
        finish_setup(window("Velmorant"), number % 2 == 0)
        log("round %d of %d" % (number + 1, rounds))
    reset_all_data(settings)
    wait_text(window("Velmorant"), "Set Up Velmorant", 60)
    driver.ask("TRAY-MENU Quit Velmorant")
    press(driver.alert("Exit Setup"), "Exit Setup")
    driver.poll("Velmorant gone", lambda: driver.application() is None, 60)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--walk", type=float, help="only read the tree, for this many seconds at most")
    options = parser.parse_args()
    if options.walk:
        return walk(options.walk)
    Atspi.set_timeout(driver.CALL_TIMEOUT_MS, driver.STARTUP_TIMEOUT_MS)
    walker = None
    try:
        driver.poll("Velmorant on the accessibility bus", driver.application, 60)
        pyatspi.Registry.registerEventListener(driver.hear, "object:state-changed:showing", "focus:")
        walker = subprocess.Popen([sys.executable, __file__, "--walk", "600"], stdout=subprocess.DEVNULL)
        run(options.rounds)
        # The walker ends once the application has gone.
        if walker.wait(60) != 0:
            raise Failure("the walker failed (its reason is above)")
    except (Failure, subprocess.TimeoutExpired) as failure:
        log("FAILED: %s" % failure)
        return 1
    finally:
        if walker is not None and walker.poll() is None:
            walker.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
