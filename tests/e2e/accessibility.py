"""The game's accessibility tree as a screen reader reads it through AT-SPI:
a table of what each step leaves, and the announcements seen as events.
Usage: accessibility.py PART PID, PART one of game (the board and the question
window), chooser (the game started without a file), editor or presenter (the
presenter view, on two monitors)."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PART = sys.argv[1]
PID = int(sys.argv[2])
PATIENCE = 60
failures = []
heard = []


def listen(event):
    if event.source and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
        heard.append(event.source.name)


pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-name")


def pump(seconds=0.05):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait(what, check):
    end = time.monotonic() + PATIENCE
    while time.monotonic() < end:
        pump()
        try:
            found = check()
        except Exception:  # the tree changes under the reader
            found = None
        if found:
            return found
    failures.append("never: " + what)
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == PID:
            return app
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def window(title):
    app = application()
    return next((w for w in app if w is not None and w.name == title), None) if app else None


def find(root, name, role=None):
    return next((n for n in walk(root) if n.name == name and (role is None or n.getRole() == role)), None)


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def check(tag, actual, expected):
    status = "ok  " if actual == expected else "FAIL"
    print(f"{status} {tag}: {actual!r}" + ("" if actual == expected else f", expected {expected!r}"))
    if actual != expected:
        failures.append(tag)


def tile(column, row):
    board = window("Game Grid")
    name = f"Topic {column}, column {column}, heading" if row == 0 else \
        f"Topic {column}, {row}00, column {column}, row {row}"
    return find(board, name, pyatspi.ROLE_PUSH_BUTTON)


def game():
    board = wait("the board in the tree", lambda: window("Game Grid"))
    if not board:
        return
    app = application()
    check("windows in the tree (one screen: no presenter view)", sorted(w.name for w in app if w is not None),
          ["Game Grid"])

    # Tiles before anything happens: named by category, label and place.
    for column, row, description in [(1, 0, "starts the picker"), (7, 0, "stops the picker"), (2, 2, ""), (7, 4, "")]:
        node = tile(column, row)
        check(f"tile {column},{row} found", node is not None, True)
        if node:
            check(f"tile {column},{row} description", node.description, description)

    # A tile opened through its Press action: the question is announced.
    press(tile(2, 2))
    question = wait("the question window", lambda: window("QA Grid"))
    wait("the opening announced", lambda: any("Question 2.2?" in h for h in heard))
    check("opening announced", [h for h in heard if "Question 2.2?" in h][:1], ["Topic 2 -- 200, Question 2.2?"])
    if question:
        toggle = find(question, "Show Answer")
        check("Show Answer is a push button", toggle.getRole() if toggle else None, pyatspi.ROLE_PUSH_BUTTON)
        check("the heading is a heading", find(question, "Topic 2 -- 200").getRole(), pyatspi.ROLE_HEADING)
        text1 = find(question, "Question", pyatspi.ROLE_TEXT)
        check("the question read whole", text1.description if text1 else None, "Question 2.2?")
        check("no answer readable before it shows", any("Answer 2.2" in (n.name + n.description) for n in walk(question)),
              False)
        press(toggle)
        wait("the answer announced", lambda: "Answer 2.2" in heard)
        check("answer announced", "Answer 2.2" in heard, True)
        check("the toggle reads Hide Answer", find(question, "Hide Answer", pyatspi.ROLE_PUSH_BUTTON) is not None, True)
        press(find(question, "Next Question", pyatspi.ROLE_PUSH_BUTTON))
        wait("the question window gone from the tree", lambda: window("QA Grid") is None)
    check("tile 2,2 after the opening", tile(2, 2).description if tile(2, 2) else None, "used")

    # A right-click on the board gives the tile back, as a presenter undoes a
    # slip: no longer read as used.
    used = tile(2, 2)
    if used:
        extents = used.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", str(extents.x + extents.width // 2), str(extents.y + extents.height // 2), "click", "3")
        wait("tile 2,2 given back", lambda: tile(2, 2).description != "used")
        check("tile 2,2 after the give-back", tile(2, 2).description, "")

    # The picker through the heading tiles: the lit tile announced and described.
    heard.clear()
    press(tile(1, 0))
    pump(0.5)
    press(tile(7, 0))
    said = wait("the lit tile announced", lambda: next((h for h in heard if h.startswith("lit: ")), None))
    if said:
        _, place = said.split(": ", 1)
        category, label = place.split(", ")
        column, row = int(category.split()[1]), int(label[0])
        check("lit tile described", tile(column, row).description, "lit")



def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, stdout=subprocess.DEVNULL)


def focused(root):
    # The first in the tree: a control before the part of it that is focused
    # too (the board before its chosen tile, a spin box before its line).
    return next((n for n in walk(root) if n.getState().contains(pyatspi.STATE_FOCUSED)), None)


def board_name(column, row):
    return f"Topic {column}, column {column}, heading" if row == 0 else \
        f"Topic {column}, {row}00, column {column}, row {row}"


def presenter():
    view = wait("the presenter view in the tree", lambda: window("Quiz Grid Presenter"))
    board = wait("the board in the tree", lambda: window("Game Grid"))
    if not view or not board:
        return
    # The miniature's tiles, column by column from the heading down, named
    # as the room's board names its own.
    mini = wait("the miniature's tiles", lambda: next((n for n in walk(view) if n.name == "Board"
                                                       and n.childCount == 35), None))
    if not mini:
        return
    names = [n.name for n in mini]
    check("the miniature's tiles", names, [board_name(c, r) for c in range(1, 8) for r in range(5)])
    check("named as the board's tiles", set(names),
          {n.name for n in walk(board) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name.startswith("Topic ")})
    check("the miniature's heading described", mini[0].description, "starts the picker")

    # Tab through the view from the miniature, round to it again.
    window_id = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quiz Grid Presenter$"],
                               capture_output=True, text=True).stdout.split()
    if not window_id:
        failures.append("no presenter window on the display")
        return
    xdotool("windowactivate", "--sync", window_id[0])
    mini.queryComponent().grabFocus()
    if not wait("the miniature focused", lambda: mini.getState().contains(pyatspi.STATE_FOCUSED)):
        return
    order = ["Board"]
    while len(order) < 60:
        xdotool("key", "Tab")
        at = wait(f"Tab after {order[-1]!r}", lambda: (lambda n: n if n and n.name != order[-1] else None)(focused(view)))
        if not at or at.name == "Board":
            break
        order.append(at.name)
    # Nothing open: Show Answer, Next Question, the awards, Undo and the timer's
    # start are disabled and skipped.
    team = lambda t: [f"Name of team {t}", f"Correction for team {t}", f"Correct team {t} by the amount",
                      f"Remove team {t}"]
    check("the presenter view's Tab order", order,
          ["Board", "Start Picker", "Calm picker: the frame moves, no tile flashes", "Fit Board to Screen (Z)",
           "Full Screen (F11)", "Blank the Room (B)", "Swap Screens (X)", "New Game",
           "Countdown length in seconds", "Start with each question", *team("Red"), *team("Blue"),
           "New team's name", "Add Team", "Standings (F)", "Print standings\u2026"])

    # Keyboard only on the miniature: arrows choose, Enter opens.
    if focused(view) is not mini:
        return
    for key in ["Right", "Down"]:
        xdotool("key", key)
    chosen = wait("tile 2,2 chosen", lambda: next((n for n in mini if n.name == board_name(2, 2)
                                                   and n.getState().contains(pyatspi.STATE_FOCUSED)), None))
    if not chosen:
        return
    xdotool("key", "Return")
    nxt = wait("the question open", lambda: next((n for n in walk(view) if n.name == "Next Question"
                                                  and n.getState().contains(pyatspi.STATE_ENABLED)), None))
    if nxt:
        press(nxt)
    wait("tile 2,2 used", lambda: chosen.description == "used")
    check("miniature tile 2,2 after the opening", chosen.description, "used")


def window_named(part):
    app = application()
    return next((w for w in app if w is not None and part in w.name), None) if app else None


def chooser():
    dialog = wait("the chooser in the tree", lambda: window("Select Data File"))
    if not dialog:
        return
    # Every file a row, named by the file: Qt's own list read the folder as
    # one row of a name, a size, a type and a date.
    files = wait("the files listed", lambda: next((n for n in walk(dialog) if n.name == "Files"
                                                   and n.getRole() == pyatspi.ROLE_LIST and n.childCount == 3), None))
    if files:
        check("the file list's rows", [(row.name, row.getRole()) for row in files],
              [(name, pyatspi.ROLE_LIST_ITEM) for name in ["check.txt", "data.txt", "other.txt"]])
        press(files[2])
        path = find(dialog, "File to select", pyatspi.ROLE_TEXT)
        check("the path box named", path is not None, True)
        if path:
            wait("a pressed row chosen", lambda: path.queryText().getText(0, -1).endswith("/other.txt"))
            check("the pressed row is chosen", path.queryText().getText(0, -1).endswith("/other.txt"), True)
            check("the chosen row is selected", files[2].getState().contains(pyatspi.STATE_SELECTED), True)
    check("Select is a push button", find(dialog, "Select", pyatspi.ROLE_PUSH_BUTTON) is not None, True)
    check("the folders named", find(dialog, "Folders") is not None, True)


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return None


def editor():
    main = wait("the editor in the tree", lambda: window_named("Quiz Grid Editor"))
    if not main:
        return
    # The fields by their captions, as a screen reader says them on entering.
    fields = {n.name for n in walk(main) if n.getRole() == pyatspi.ROLE_TEXT
              and n.getState().contains(pyatspi.STATE_SHOWING)}
    for name in ["Category", "Label", "Question", "Answer", "Spare"]:
        check(f"the field {name}", name in fields, True)
    colour = next((n for n in walk(main) if n.getRole() == pyatspi.ROLE_COMBO_BOX and labelled_by(n) == "Colour"),
                  None)
    check("the colour box labelled", colour is not None, True)
    # The board's tiles as the game's board names them; one pressed is chosen.
    board = find(main, "Board")
    check("the board's tiles", board.childCount if board else None, 35)
    if board:
        tile = find(board, "Topic 2, 300, column 2, row 3", pyatspi.ROLE_PUSH_BUTTON)
        check("tile 2,3 found", tile is not None, True)
        check("tile 1,0 described", find(board, "Topic 1, column 1, heading").description, "starts the picker")
        if tile:
            press(tile)
            wait("the pressed tile chosen", lambda: tile.getState().contains(pyatspi.STATE_SELECTED))
            check("the pressed tile is chosen", tile.getState().contains(pyatspi.STATE_SELECTED), True)
    # The checks one by one, each read whole, not "list with 1 item".
    checks = find(main, "Checks", pyatspi.ROLE_LIST)
    check("the checks list named", checks is not None, True)
    if checks:
        said = [row.name for row in checks]
        check("a check read with its place and words",
              [name.split(": ")[0] for name in said if name.startswith("column 3, row 3") and "Purpel" in name],
              ["column 3, row 3, colour"])
        check("every check a list item", {row.getRole() for row in checks}, {pyatspi.ROLE_LIST_ITEM})
    for name in ["Insert Picture\u2026", "Preview this question as the audience sees it"]:
        button = find(main, name, pyatspi.ROLE_PUSH_BUTTON)
        check(f"{name} focusable", button.getState().contains(pyatspi.STATE_FOCUSABLE) if button else None, True)


{"game": game, "chooser": chooser, "editor": editor, "presenter": presenter}[PART]()

if failures:
    sys.exit("FAIL: " + "; ".join(failures))
print("all well")
