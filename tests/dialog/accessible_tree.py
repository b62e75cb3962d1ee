#!/usr/bin/python3
# Reads the dialog's accessible tree from the AT-SPI bus and checks that every
# shown interactive control has a name, that the name is not the value it
# shows, and that the names expected for this view are there.
#   accessible_tree.py APP-PID EXPECTED-NAME...
# Prints each control as "role<TAB>name<TAB>value"; exit 1 on a fault, 2
# when the application is not on the bus.
import sys
import time

import pyatspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_SLIDER,
}
# Roles whose children are what a person works with (a combo box's list, a
# table's cells): not descended into.
LEAVES = {pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
          pyatspi.ROLE_LIST, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON}


def value_of(node):
    """What the control shows as its value: its text, its number, or, for a
    combo box, its items (one of them is what it shows)."""
    if node.getRole() == pyatspi.ROLE_COMBO_BOX:
        items = []
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            for j in range(child.childCount if child is not None else 0):
                item = child.getChildAtIndex(j)
                if item is not None and item.name:
                    items.append(item.name)
        return items
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        pass
    try:
        return str(node.queryValue().currentValue)
    except NotImplementedError:
        pass
    try:
        sel = node.querySelection()
        if sel.nSelectedChildren > 0:
            return sel.getSelectedChild(0).name
    except NotImplementedError:
        pass
    return ""


def walk(node, found, depth=0):
    if node is None or depth > 40:
        return
    try:
        states = node.getState()
        role = node.getRole()
    except Exception:
        return
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    if role in INTERACTIVE:
        found.append((node.getRoleName(), node.name or "", value_of(node), role))
    if role in LEAVES:
        return
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), found, depth + 1)


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        try:
            if a is not None and a.get_process_id() == pid:
                return a
        except Exception:
            pass
    return None


def read_tree(app, expected):
    found = []
    for i in range(app.childCount):
        walk(app.getChildAtIndex(i), found)
    faults = []
    for rolename, name, value, role in found:
        if not name.strip():
            faults.append(f"{rolename} without a name (value {value!r})")
        elif isinstance(value, list) and name in value:
            faults.append(f"{rolename} named by one of its items {name!r}")
        elif role in LEAVES and isinstance(value, str) and value and name == value:
            faults.append(f"{rolename} named by its value {value!r}")
    names = {name for _, name, _, _ in found}
    for name in expected:
        if name not in names:
            faults.append(f"no control named {name!r}")
    return found, faults


def main():
    pid = int(sys.argv[1])
    expected = sys.argv[2:]
    # A slow start (a sanitizer build on a busy machine) may show the window
    # before its pane is filled in: the tree is read again until it is
    # whole or 30 seconds have gone; a fault that stays is reported.
    deadline = time.monotonic() + 30
    app, found, faults = None, [], []
    while True:
        if app is None:
            app = find_app(pid)
        if app is not None and app.childCount > 0:
            found, faults = read_tree(app, expected)
            if found and not faults:
                break
        if time.monotonic() > deadline:
            break
        time.sleep(0.5)
    if app is None:
        print("the application is not on the accessibility bus")
        return 2
    for rolename, name, value, role in found:
        shown = "|".join(value[:4]) if isinstance(value, list) else value
        print(f"{rolename}\t{name}\t{shown}")
    for f in faults:
        print("FAULT: " + f)
    print(f"{len(found)} controls, {len(faults)} faults")
    return 1 if faults or not found else 0


sys.exit(main())
