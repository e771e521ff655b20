#!/usr/bin/python3
"""Drives Velmorant as an owner would, through its accessibility tree (AT-SPI).

A child of the end-to-end test. Qt puts no objectName on the AT-SPI tree, so controls are found by
role and accessible name and windows by title. Every wait polls until a deadline. Buttons are
pressed through the Action interface; text is typed as key events after a click on the field
(setting the text through the Text interface fires no edit signal).

Asks the test for what only it can do, one line on standard output each, and reads one line back:
"SHOT <name> <role>" (a picture of the window of that X11 role, or of the whole screen),
"TRAY-ACTIVATE" (a left click on the tray icon), "TRAY-MENU <label>" (a tray menu entry) and
"NOTIFIED <text>" (the notification stand-in showed a notification holding the text) and
"CHAT-SERVED" (the loopback chat page was asked for) and "CLOSE <role>" (a window manager's close
button on the window of that X11 role: the virtual display has no window manager) and
"SAVED <field> <json>" (the settings record the application saved holds this value in that field).
Ends with status 0 when the whole run passed, else 1 with the reason on standard error.

With --actions FILE it writes one line per action there as it goes: the milliseconds until the
application answered doAction, the action and the element's name.
"""
import argparse
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

TIMEOUT = 30.0
POLL = 0.05
# How long a call on the application (an action, a read of the tree) may take before libatspi gives
# up on it: its default, 800 ms, is shorter than a loaded CI machine may take to answer.
CALL_TIMEOUT_MS = 30000
STARTUP_TIMEOUT_MS = 60000


class Failure(Exception):
    pass


def ask(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()
    reply = sys.stdin.readline().strip()
    if reply != "OK":
        raise Failure("%s: %s" % (line, reply or "no answer"))


def log(text):
    sys.stderr.write("driver: %s\n" % text)
    sys.stderr.flush()


# Popup windows (the tray panel) are not among the application's children on Qt's tree: they are
# found from the events they send when shown, as a screen reader finds them.
heard = []


def hear(event):
    heard.append(event.source)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def poll(what, probe, timeout=TIMEOUT):
    """The first true value of probe() before the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        pump()
        try:
            value = probe()
        except Exception:  # an element went away while it was read: read again
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("no %s within %d s" % (what, timeout))
        time.sleep(POLL)


# --- the tree ---------------------------------------------------------------------------------------

def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        child = desktop.getChildAtIndex(index)
        if child is not None and child.name == "Velmorant":
            return child
    return None


def showing(element):
    return element.getState().contains(pyatspi.STATE_SHOWING)


def descendants(root, into_lists=False):
    """Every showing element under root, breadth first. The rows of lists (the sidebar) only when
    asked: rows go and come as sections do, and a row asked for just after it went makes Qt warn."""
    pending = [root]
    while pending:
        element = pending.pop(0)
        if element is None:
            continue
        yield element
        if element.getRoleName() == "list" and not into_lists:
            continue
        for index in range(element.childCount):
            child = element.getChildAtIndex(index)
            if child is not None and showing(child):
                pending.append(child)


def windows():
    app = application()
    if app is None:
        return []
    return [app.getChildAtIndex(i) for i in range(app.childCount) if app.getChildAtIndex(i) is not None]


def window(title):
    """The showing window with this title."""
    def probe():
        for candidate in windows():
            if candidate.name == title and showing(candidate):
                return candidate
        return None
    try:
        return poll("window \"%s\"" % title, probe)
    except Failure:
        for candidate in windows():
            log("window %s \"%s\"%s" % (candidate.getRoleName(), candidate.name,
                                           "" if showing(candidate) else " (hidden)"))
        raise


def find(root, role, name=None, timeout=TIMEOUT, enabled=False):
    """The first showing element of this role (and name) under root."""
    def probe():
        for element in descendants(root, role == "list item"):
            if element.getRoleName() == role and (name is None or element.name == name):
                if enabled and not element.getState().contains(pyatspi.STATE_ENABLED):
                    continue
                return element
        return None
    try:
        return poll("%s \"%s\"" % (role, name), probe, timeout)
    except Failure:
        dump(root)
        raise


def find_now(root, role, name):
    for element in descendants(root, role == "list item"):
        if element.getRoleName() == role and element.name == name:
            return element
    return None


def poll_quietly(probe, timeout):
    """Like poll, but false instead of a failure at the deadline."""
    try:
        return poll("", probe, timeout)
    except Failure:
        return False


def has_text(root, text):
    return any(element.name == text or text_of(element) == text for element in descendants(root))


def wait_text(root, text, timeout=TIMEOUT):
    try:
        return poll("text \"%s\"" % text, lambda: has_text(root, text), timeout)
    except Failure:
        dump(root)
        raise


def text_of(element):
    try:
        text = element.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return None


def dump(root, depth=0):
    """The showing tree under root, for the reason of a failure."""
    try:
        state = element_state(root)
        sys.stderr.write("%s%s \"%s\"%s%s\n" % ("  " * depth, root.getRoleName(), root.name,
                                                 (" text=\"%s\"" % text_of(root)) if text_of(root) else "", state))
        for index in range(root.childCount):
            child = root.getChildAtIndex(index)
            if child is not None and showing(child):
                dump(child, depth + 1)
    except Exception as error:  # a part that went away
        sys.stderr.write("%s(gone: %s)\n" % ("  " * depth, error))


def element_state(element):
    state = element.getState()
    words = []
    if state.contains(pyatspi.STATE_CHECKED):
        words.append("checked")
    if not state.contains(pyatspi.STATE_ENABLED):
        words.append("disabled")
    if state.contains(pyatspi.STATE_SELECTED):
        words.append("selected")
    return (" [" + ",".join(words) + "]") if words else ""


# --- acting ---------------------------------------------------------------------------------------

action_log = None


def act(element, action):
    actions = element.queryAction()
    for index in range(actions.nActions):
        if actions.getName(index) == action:
            name = element.name
            started = time.monotonic()
            actions.doAction(index)
            if action_log is not None:
                action_log.write("%d %s %s\n" % (round((time.monotonic() - started) * 1000), action, name))
                action_log.flush()
            return
    raise Failure("%s \"%s\" has no action %s" % (element.getRoleName(), element.name, action))


def press(root, name, role="push button"):
    button = find(root, role, name, enabled=True)
    act(button, "Press")
    return button


def checked(element):
    return element.getState().contains(pyatspi.STATE_CHECKED)


def set_checked(root, name, wanted, role="check box"):
    box = find(root, role, name, enabled=True)
    if checked(box) != wanted:
        act(box, "Toggle")
        poll("\"%s\" %s" % (name, "on" if wanted else "off"), lambda: checked(box) == wanted)
    return box


def click(element):
    extents = element.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(extents.x + extents.width // 2, extents.y + extents.height // 2,
                                        pyatspi.MOUSE_B1C)


def type_into(root, name, text, role="text"):
    """Clicks the field and types the text as key events, a character at a time, each once the
    field shows the one before; waits until the field shows it all.

    The registry makes a string's key events in one call and answers nothing else meanwhile, while
    Qt's accessibility bridge in the application asks it about each key as the key arrives and gives
    up after 100 ms with a warning (QSpiApplication::keyEventError). On a loaded machine a whole
    address took longer than that to make; one character is made at once."""
    field = find(root, role, name, enabled=True)
    click(field)
    poll("focus in \"%s\"" % name, lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    for end in range(1, len(text) + 1):
        pyatspi.Registry.generateKeyboardEvent(0, text[end - 1], pyatspi.KEY_STRING)
        poll("\"%s\" typed into \"%s\"" % (text[:end], name), lambda: text_of(field) == text[:end])
    return field


def shot(name, role="main"):
    ask("SHOT %s %s" % (name, role))


def section(main, title):
    """Selects a dashboard section in the sidebar and waits until it is the current one."""
    item = find(main, "list item", title)
    act(item, "Toggle")
    poll("section \"%s\" selected" % title, lambda: item.getState().contains(pyatspi.STATE_SELECTED))
    return item


def open_tray_panel():
    """Left-clicks the tray icon and returns its panel: the window titled "Velmorant" with an "Open"
    button, looked for among the windows of every element heard from since the click."""
    def top(element):
        while element is not None:
            parent = element.parent
            if parent is None or parent.getRoleName() == "application":
                return element
            element = parent
        return None

    def is_panel(candidate):
        try:
            return candidate.name == "Velmorant" and showing(candidate) and any(
                element.getRoleName() == "push button" and element.name == "Open"
                for element in descendants(candidate))
        except Exception:  # gone
            return False

    pump()
    heard.clear()
    ask("TRAY-ACTIVATE")
    tops = []
    count = 0

    def candidates():
        found = windows()
        return found + [element for element in tops if element not in found]

    def probe():
        nonlocal count
        while heard:  # one at a time: reading the tree can hear more
            source = heard.pop(0)
            count += 1
            try:
                element = top(source)
            except Exception:  # gone
                continue
            if element is not None and element not in tops:
                tops.append(element)
        for candidate in candidates():
            if is_panel(candidate):
                return candidate
        return None
    try:
        return poll("the tray panel", probe)
    except Failure:
        log("%d events heard since the click" % count)
        for candidate in candidates():
            try:
                log("window %s \"%s\"%s" % (candidate.getRoleName(), candidate.name,
                                               "" if showing(candidate) else " (hidden)"))
            except Exception:  # gone
                pass
        raise


def row_control(root, title, role, name=None):
    """The first control of this role (and name) after the row's title label: rows share control
    names ("Force Send", "On", "Yes"). Looks among the label's later siblings and their content,
    then those of its parent, up to three levels."""
    element = find(root, "label", title)
    for _ in range(3):
        row = element.parent
        after = False
        for index in range(row.childCount):
            child = row.getChildAtIndex(index)
            if child is None:
                continue
            if child == element:
                after = True
                continue
            if not after or not showing(child):
                continue
            for candidate in descendants(child):
                if candidate.getRoleName() == role and (name is None or candidate.name == name):
                    return candidate
        element = row
    raise Failure("no %s \"%s\" in the row \"%s\"" % (role, name, title))


def answer(root, question, choice):
    box = row_control(root, question, "check box", choice)
    if not checked(box):
        act(box, "Toggle")
    poll("\"%s\" answered %s" % (question, choice), lambda: checked(box))


def alert(button):
    """The showing alert window that offers this button."""
    def probe():
        for candidate in windows():
            if candidate.getRoleName() in ("alert", "dialog") and showing(candidate):
                if find_now(candidate, "push button", button):
                    return candidate
        return None
    try:
        return poll("an alert with \"%s\"" % button, probe)
    except Failure:
        for candidate in windows():
            log("window %s \"%s\"%s" % (candidate.getRoleName(), candidate.name,
                                           "" if showing(candidate) else " (hidden)"))
        raise


def page(main, number, title=None):
    """Waits for the questionnaire's page of this number (of five) and title."""
    wait_text(main, "Step %d of 5" % number, 60)
    if title:
        wait_text(main, title)


def setup_finish(main, path, enabled=False):
    """The setup page's finish button, named as it reads on the chosen path: "Next Step" when
    selling, "Finish Setup" when buying, and never the other."""
    title, other = ("Next Step", "Finish Setup") if path == "Sell" else ("Finish Setup", "Next Step")
    button = find(main, "push button", title, enabled=enabled)
    if find_now(main, "push button", other) is not None:
        raise Failure("the finish button reads \"%s\" but is named \"%s\"" % (title, other))
    return button


def tab(root, title):
    """Opens a tab and waits until it is the selected one."""
    tabs = find(root, "page tab list")
    act(find(tabs, "page tab", title), "Press")
    poll("tab \"%s\" open" % title, lambda: tabs.name == title)  # the list is named for the open tab


# --- the run --------------------------------------------------------------------------------------

def registration_road(code):
    main = window("Velmorant")
    wait_text(main, "Set Up Velmorant")
    shot("01-setup")
    set_checked(main, "Sell", True)
    setup_finish(main, "Sell")
    shot("02-setup-selling")
    set_checked(main, "Buy", True)
    setup_finish(main, "Buy")
    set_checked(main, "Allow notifications", True)
    set_checked(main, "I agree to the Privacy Policy.", True)
    shot("03-setup-buying")
    act(setup_finish(main, "Buy", enabled=True), "Press")

    section(main, "Register")
    type_into(main, "Email", " Owner+Mac@Example.com ")
    type_into(main, "Postcode", "sw1a1aa")
    shot("04-register")
    press(main, "Check Coverage")
    type_into(main, "6-digit code", code)
    shot("05-register-code")
    press(main, "Verify Code")
    wait_text(main, "Coverage Status")
    wait_text(main, "PV-100234")
    shot("06-register-covered")

    section(main, "Order")
    wait_text(main, "PV-100234")
    shot("07-order")

    section(main, "Notifications")
    wait_text(main, "Contact preferences")
    wait_text(main, "Carrier refused")  # the service's answer, loaded
    shot("08-notifications")
    # Marketing texts on, then saved.
    sms_marketing = row_control(main, "SMS", "check box")
    act(sms_marketing, "Toggle")
    save = find(main, "push button", "Save changes", enabled=True)
    shot("08-notifications-edited")
    act(save, "Press")
    poll("the preferences saved", lambda: not save.getState().contains(pyatspi.STATE_ENABLED))

    section(main, "Overview")
    wait_text(main, "Registered to order PV-100234")
    shot("09-overview")
    section(main, "My Mac")
    wait_text(main, "MacBookPro18,1")
    shot("10-my-mac")
    section(main, "Battery")
    wait_text(main, "73%")
    shot("11-battery")
    section(main, "Support")
    # The web engine's page content is not on Qt's accessibility tree: the test sees it served.
    find(main, "document web")
    ask("CHAT-SERVED")
    shot("12-support")

    press(main, "Settings")
    settings = window("Velmorant Settings")
    wait_text(settings, "Launch Velmorant at login")
    shot("13-settings-general", "settings")
    tab(settings, "Data")
    find(settings, "push button", "Reset Onboarding")
    shot("14-settings-data", "settings")
    tab(settings, "Legals")
    shot("15-settings-legals", "settings")
    tab(settings, "General")

    # The tray icon's panel, as a left click on it opens it.
    panel = open_tray_panel()
    shot("16-tray-panel", "menu-bar-extra")
    press(panel, "Open")


def admin_road():
    # "Open" shows the overview a moment after the press: a section chosen before then would be
    # replaced by it.
    main = window("Velmorant")
    poll("section \"Overview\" selected", lambda: find_now(main, "list item", "Overview").getState().contains(
        pyatspi.STATE_SELECTED))
    # The window kept the keyboard when Support's page came (without a window manager, "Open" does
    # not activate a window already active): its activation then asked the access question, signed.
    # Else a new window's start task asks it.
    if not poll_quietly(lambda: find_now(main, "list item", "Admin"), 15):
        ask("CLOSE main")
        press(open_tray_panel(), "Open")
        main = window("Velmorant")
    section(main, "Admin")
    wait_text(main, "Warranty expiry - day of expiry")
    shot("17-admin")
    act(row_control(main, "Warranty expiry - day of expiry", "push button", "Force Send"), "Press")
    ask("NOTIFIED warranty")

    press(main, "Reset All Local Data")
    dialog = alert("Cancel")
    shot("18-admin-reset-alert", "screen")
    press(dialog, "Cancel")
    poll("the alert closed", lambda: not showing(dialog) or dialog not in windows())
    # Nothing was reset: the order is still linked.
    section(main, "Order")
    wait_text(main, "PV-100234")


def quote_road():
    # Onboarding again from the settings window; the enrolment stays.
    settings = window("Velmorant Settings")
    tab(settings, "Data")
    press(settings, "Reset Onboarding")
    dialog = alert("Reset")
    shot("19-reset-onboarding-alert", "screen")
    press(dialog, "Reset")
    main = window("Velmorant")
    wait_text(main, "Set Up Velmorant")
    set_checked(main, "Sell", True)
    set_checked(main, "I agree to the Privacy Policy.", True)
    act(setup_finish(main, "Sell", enabled=True), "Press")
    # The road test's answers, page by page.
    page(main, 1, "Body Condition")
    set_checked(main, "Good condition", True)
    shot("20-questionnaire-body")
    press(main, "Next Step")
    page(main, 2, "Screen Condition")
    set_checked(main, "Excellent condition", True)
    shot("21-questionnaire-screen")
    press(main, "Next Step")
    page(main, 3, "Battery Condition")
    shot("22-questionnaire-battery")
    press(main, "Next Step")
    page(main, 4, "Device Functionality")
    answer(main, "Does Your System Function?", "Yes")
    shot("23-questionnaire-functionality")
    press(main, "Next Step")
    page(main, 5, "Device Info")
    answer(main, "Trackpad Is Working?", "No")
    answer(main, "Keyboard Is Working?", "Yes")
    answer(main, "British Keyboard Layout?", "No")
    answer(main, "Apple Original UK Charging Block & Cable", "No")
    shot("24-questionnaire-info")
    press(main, "Get My Quote")

    # The quote the road test gives for this computer and these answers.
    wait_text(main, "\u00a3390.00", 60)
    shot("25-trade-in")
    press(main, "Start Trade-in")  # the checkout, through the recording opener
    # Preparation: the owner's checklist ticked through the toggle action, each tick saved; and
    # the lock check run again.
    for step in ("Back up your Mac", "Sign out of iCloud", "Disable Find My and Activation Lock",
                 "Erase all content and settings"):
        set_checked(main, step, True)
    ask('SAVED completedTradeInPreparationItems ["backUpMac","signOutOfICloud","disableFindMy","eraseMac"]')
    act(row_control(main, "Lock Check", "push button", "Refresh"), "Press")
    wait_text(main, "Lock status checked today")
    shot("26-trade-in-prepared")

    # Admin in selling mode: the SKU lookup resolved against the catalogue.
    section(main, "Admin")
    wait_text(main, "Matched verified source")
    shot("27-admin-selling")


def reset_and_quit():
    main = window("Velmorant")
    press(main, "Reset All Local Data")
    press(alert("Reset"), "Reset")
    wait_text(main, "Set Up Velmorant")
    shot("28-reset-setup")
    # Quit from the tray's menu while setup is incomplete: the setup alert first.
    ask("TRAY-MENU Quit Velmorant")
    dialog = alert("Exit Setup")
    wait_text(dialog, "Are you sure you want to exit setup?")
    shot("29-exit-setup-alert", "screen")
    press(dialog, "Exit Setup")
    poll("Velmorant gone", lambda: application() is None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--code", required=True, help="the code the fake service e-mails")
    parser.add_argument("--actions", help="where to write how long each action took")
    options = parser.parse_args()
    global action_log
    if options.actions:
        action_log = open(options.actions, "w", encoding="utf-8")
    Atspi.set_timeout(CALL_TIMEOUT_MS, STARTUP_TIMEOUT_MS)
    try:
        poll("Velmorant on the accessibility bus", application, 60)
        # Registered once the application answers: Qt's bridge reads the listeners when it starts
        # and hears of later ones from the registry, so one registered while it starts is never told.
        pyatspi.Registry.registerEventListener(hear, "object:state-changed:showing", "focus:")
        registration_road(options.code)
        admin_road()
        quote_road()
        reset_and_quit()
    except Failure as failure:
        log("FAILED: %s" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
