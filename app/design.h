#pragma once
// Control tables. A window's controls are declared in .def tables, one row a
// control:
//   C(Kind, Name, Parent, Left, Top, Width, Height, "Caption", "flags")
// Kind is a class of ui:: (Button, Edit, Label, CheckBox, RadioButton,
// ComboBox, Panel, GroupBox, StringGrid, TreeView, ListBox, Memo, Image,
// PopupMenu, MenuItem, TabControl, ProgressBar, OpenDialog, SaveDialog).
// Parent is a control declared above it, or Form (the client area). flags are
// the designed values (see ui::Form::applyFlags).
//
// Event tables bind events to handlers of the window class:
//   ON(Control, Event)               onEvent -> ControlEvent()  (Click, DblClick, Enter, Exit, Change)
//   ON_AS(Control, Event, Handler)   onEvent -> Handler()
//   ON_STEP(Button, Step)            onClick -> runStep(Step::Step)  (the handler of the step)
//   ON_KEY(Control, Handler)         onKeyPress(QChar &)
//   ON_KEYDOWN(Control, Handler)     onKeyDown(int &key, int shift)
//   ON_MOUSEDOWN(Control, Handler)   onMouseDown(ui::MouseButton, int shift, int x, int y)
//   ON_MOUSEUP(Control, Handler)     onMouseUp(ui::MouseButton, int shift, int x, int y)
//   ON_MOUSEMOVE(Control, Handler)   onMouseMove(int shift, int x, int y)
//   ON_DRAW(Grid, Handler)           onDrawCell(int col, int row, ui::CellState, ui::CellLook &)

#include "platform/form.h"

#define DECLARE_CONTROL(Kind, Name, Parent, L, T, W, H, Caption, Flags) ui::Kind *Name = nullptr;
#define CREATE_CONTROL(Kind, Name, Parent, L, T, W, H, Caption, Flags)                                                 \
    Name = make<ui::Kind>(#Name, #Parent, L, T, W, H, Caption, Flags);

#define BIND_ON(Ctl, Event) Ctl->on##Event = [this] { Ctl##Event(); };
#define BIND_ON_AS(Ctl, Event, H) Ctl->on##Event = [this] { H(); };
#define BIND_ON_STEP(Ctl, S) Ctl->onClick = [this] { runStep(Step::S); };
#define BIND_ON_KEY(Ctl, H) Ctl->onKeyPress = [this](QChar &k) { H(k); };
#define BIND_ON_KEYDOWN(Ctl, H) Ctl->onKeyDown = [this](int &k, int s) { H(k, s); };
#define BIND_ON_MOUSEDOWN(Ctl, H) Ctl->onMouseDown = [this](ui::MouseButton b, int s, int x, int y) { H(b, s, x, y); };
#define BIND_ON_MOUSEUP(Ctl, H) Ctl->onMouseUp = [this](ui::MouseButton b, int s, int x, int y) { H(b, s, x, y); };
#define BIND_ON_MOUSEMOVE(Ctl, H) Ctl->onMouseMove = [this](int s, int x, int y) { H(s, x, y); };
#define BIND_ON_DRAW(Ctl, H)                                                                                           \
    Ctl->onDrawCell = [this](int c, int r, ui::CellState st, ui::CellLook &l) { H(c, r, st, l); };

// In a .cpp that binds a window's events:
//   #include "app/bind_begin.h"
//   #include "app/form1/events_workspace.def"
//   #include "app/bind_end.h"
