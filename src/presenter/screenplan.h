#pragma once

// Which screen shows the room's windows (the board and the question window)
// and which the presenter's own view, when the machine has several. Screens
// are indexes into the system's list; `primary` is the primary one's, and
// -1 stands for none.

// The presenter's view goes to the primary screen unless the room has it,
// else to the first other one; with a single screen there is none.
int presenterScreen(int count, int primary, int room);

// At Select: the room's windows follow the chooser to where the presenter
// dragged it, as on a single screen. A chooser left on the screen it was
// opened on (`openedOn`, the presenter's) keeps the room where it was
// (`lastRoom`), so that a New Game never brings the board back to the
// presenter's screen.
int roomScreenAtSelect(int count, int primary, int chooser, int openedOn, int lastRoom);

// With no chooser to follow (a file given at start, or the room's screen
// plugged back in): the screen the room had, if it is there, else the first
// that is not the primary one, which is the presenter's.
int roomScreenWithoutChooser(int count, int primary, int lastRoom);
