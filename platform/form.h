#pragma once
// Windows: a top-level window with a client area that holds the controls.
// Controls are created from tables (see design()), found by name, and keep
// their properties whether shown or not.

#include "platform/controls.h"
#include "platform/grid.h"
#include "platform/services.h"

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QWidget;
class QScrollArea;

namespace ui {

class GroupBox : public Panel {
public:
    explicit GroupBox(const QString &name) : Panel(name, true) {}
};
class OpenDialog : public FileDialog {
public:
    explicit OpenDialog(const QString &name) : FileDialog(name, false) {}
};
class SaveDialog : public FileDialog {
public:
    explicit SaveDialog(const QString &name) : FileDialog(name, true) {}
};

enum class Position { Designed, ScreenCenter, MainFormCenter };

// Outer bounds of a window placed on a screen: no larger than the screen, and
// moved as little as possible to lie wholly on it.
QRect placeOnScreen(const QRect &outer, const QSize &screen);

// The frame the window manager adds around the client area (outer size =
// client size + frame), fixed so that layouts computed from outer sizes are
// the same on every desktop.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 39;

class FormWindow;

class Form {
public:
    Form(const QString &className, const QString &caption);
    virtual ~Form();
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    const QString &className() const { return className_; }
    QString caption() const { return caption_; }
    void setCaption(const QString &s);

    // Outer size and position.
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setLeft(int v) { setBounds(v, top_, width_, height_); }
    void setTop(int v) { setBounds(left_, v, width_, height_); }
    void setWidth(int v) { setBounds(left_, top_, v, height_); }
    void setHeight(int v) { setBounds(left_, top_, width_, v); }
    // A change of size runs onResize at once.
    void setBounds(int l, int t, int w, int h);
    int clientWidth() const { return width_ - kFrameWidth; }
    int clientHeight() const { return height_ - kFrameHeight; }
    void setClientSize(int w, int h) { setBounds(left_, top_, w + kFrameWidth, h + kFrameHeight); }
    // Where the window stands on the screen: its outer bounds kept within
    // the screen, no larger than the screen. A form larger than the screen
    // scrolls its client area (scrollExtent()).
    QRect shownRect() const;
    // The size the client area scrolls over: the client size, or more where
    // a shown control reaches beyond it. A client wider than the shown window
    // scrolls sideways: its height is then at least what the window shows
    // above the horizontal scroll bar.
    QSize scrollExtent() const;
    // The height of that horizontal scroll bar, 0 when the client fits
    // sideways: a layout keeps its bars above it.
    int horizontalBarHeight() const;
    Position position = Position::Designed;
    void centerOnScreen();
    void centerOn(const Form &other);
    // Centres the window as its position asks (the main window's centre only
    // while it is shown modally); a designed position stays.
    void recenter();

    bool visible() const { return visible_; }
    void show(); // modeless
    void hide();
    int showModal(); // through the services
    // Asks the form to close: onCloseQuery may refuse. Returns true when closed.
    bool close();
    int modalResult() const { return modalResult_; }
    // A non-zero result closes a modal form.
    void setModalResult(int r);
    bool inModal() const { return inModal_; }
    void setInModal(bool b) { inModal_ = b; }
    // Raised on every activation (also after a modal form closed over it).
    void activate();

    int tag = 0;
    Handler onResize, onActivate, onShow, onHide;
    // A control of the client area (a screen) had its widgets made after the
    // window was first shown: it was shown for the first time, or its widget
    // was asked for. A layout that measures a screen only once it has widgets
    // lays it out then.
    std::function<void(Control *screen)> onScreenBuilt;
    std::function<void(bool &canClose)> onCloseQuery;
    Handler onClosed;

    // Controls.
    Control *find(const QString &name) const { return controls_.value(name); }
    template <class T>
    T *findAs(const QString &name) const {
        return dynamic_cast<T *>(find(name));
    }
    const QList<Control *> &controls() const { return order_; }
    // Creates a control from one row of a design table. parent "" or "Form":
    // the client area. flags: comma-separated designed values, e.g.
    // "hidden,disabled,checked,tag=3,color=#ffffc0,font=12,bold,items=a|b,
    //  cols=46,rows=35,fixed=0,rowh=23,group=1,tabs=a|b,text=...";
    // "screen": a screen laid over the whole window (Control::coversWindow);
    // "direct": the field takes direct input only (see Control::setDirectInput).
    template <class T>
    T *make(const char *name, const char *parent, int l, int t, int w, int h, const char *caption,
            const char *flags = "") {
        T *c = new T(QString::fromUtf8(name));
        adopt(c, QString::fromUtf8(parent), l, t, w, h, QString::fromUtf8(caption), QString::fromUtf8(flags));
        return c;
    }
    void adopt(Control *c, const QString &parent, int l, int t, int w, int h, const QString &caption,
               const QString &flags);
    static void applyFlags(Control *c, const QString &flags);

    QWidget *window() const;
    QWidget *client() const;
    Control *activeControl() const { return active_; }
    void setActiveControlFromWindow(Control *c) { active_ = c; }

    // Makes the widgets of a control and of every control placed on it, from
    // the values the control tables and code gave them. A window's controls
    // have none until it is first shown, and a screen hidden then (a control
    // of the client area that is not shown) none until it is shown itself:
    // most of them sit on screens and windows the user may never open. Code
    // that asks for a widget (Control::widget()) makes its screen first.
    void build(Control *c);
    // True once the window was first shown and its shown controls made.
    bool built() const { return built_; }

    // Called by the controls: a control was placed on another (nullptr: the
    // client area), was shown, or moved to the front or the back of those
    // beside it.
    void reparent(Control *c, Control *parent);
    void placed(Control *c);
    void restack(Control *c, bool toBack);

    // Called by the window.
    void windowResized(int cw, int ch);
    // Sizes the real window to shownRect() and the client to scrollExtent().
    void placeWindow();
    // Sizes the client to scrollExtent(), or when the window is next shown.
    void sizeClient();
    void clientShown();
    // A control of the client area moved, resized, showed or hid: the
    // scrolled extent follows (from the event loop).
    void contentsChanged();
    // A screen over the whole window opened or closed (Control::coversWindow):
    // closing it scrolls the client back to where it stood when it opened.
    void screenOpened(const Control *screen);
    void screenClosed(const Control *screen);
    bool windowCloseRequested();
    // The window system's activation: raises onActivate only when another of
    // the program's windows was the active one (show() and the end of a modal
    // form have raised it already).
    void windowActivated();
    void windowDeactivated();
    bool isActive() const { return activeMark_; }
    // The form that was activated last (nullptr before any).
    static Form *lastActive();

    // The keyboard focus. The stops of Tab are the controls that are shown,
    // enabled, take the focus and are not wholly covered by another control,
    // in the order they stand on screen: within each panel row by row from
    // the top, left to right in a row, a panel taking its place as one block.
    QList<Control *> tabStops() const;
    // Tab (forward) or Shift+Tab: the focus to the next or previous stop.
    // `bringIntoView`: the window scrolls to show the stop (the user's keys);
    // a stop the focus falls to as the focused control goes away is not
    // scrolled to, so the window stays where the user has it.
    bool focusNext(bool forward, bool bringIntoView = true);
    // True when the control is not shown, or a screen or panel laid over it
    // hides it wholly. (A field under a view of its value laid on it, as a
    // formatted amount over the typed one, is not a stop of Tab but keeps
    // the keys while it holds the focus.)
    bool coveredOrHidden(const Control *c) const;
    // A control that was shown or raised may cover the focused one: the
    // focus then goes to the first stop on the control, else the first stop.
    void keepFocusUncovered(const Control *raised);
    // The control whose widget holds the focus of this window (nullptr: none).
    Control *focusedControl() const;
    // Whether a click on the window's background, a label or a panel leaves
    // the focus where it is (a pad whose keys hold the keyboard); by default
    // the window's area takes it.
    void setClicksKeepFocus(bool b);

private:
    void focusStop(Control *c, bool bringIntoView = true);
    void buildTree(Control *c, QWidget *parent);
    void orderFocus(const Control *made);
    std::vector<Control *> &besides(const Control *c);
    QString className_, caption_;
    int left_ = 0, top_ = 0, width_ = 300, height_ = 200;
    bool visible_ = false, inModal_ = false;
    int modalResult_ = 0;
    bool resizing_ = false;
    bool shownOnce_ = false;
    bool activeMark_ = false;
    bool contentsPending_ = false, clientOwed_ = false;
    FormWindow *window_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *client_ = nullptr;
    QHash<QString, Control *> controls_;
    QList<Control *> order_;
    std::vector<Control *> tops_; // the controls of the client area, in their stacking order
    bool built_ = false;
    Control *active_ = nullptr;
    // The scroll position of the client as each open screen found it.
    std::vector<std::pair<const Control *, QPoint>> screenOrigins_;
};

// The forms of the program, for the services (modal scripts find forms by class name).
// Windows that the program makes on their first use are made before the list
// is read (see setMakeDueForms()).
QList<Form *> &allForms();
// Makes every window that is due to be made on its first use; run once, by
// the first allForms(), then forgotten. nullptr: none is due.
void setMakeDueForms(std::function<void()> makeDue);
Form *mainForm();
void setMainForm(Form *f);

} // namespace ui
