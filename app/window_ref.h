#pragma once
// The global instance of a window that is made on its first use.
//
// The windows other than the main window start hidden, and making their
// controls costs a good part of the start-up. createWindows() only marks
// them due; the first code that reaches one (a handler, a setting, a test,
// the list of all windows) makes it. A window is made by its constructor
// alone, from its tables, so that it is the same window whenever it is made.
//
// It reads like the pointer it stands for where the window is used
// (Form2->Edit1, *dentakukun, a TForm2 * or ui::Form * argument): such a use
// makes it. Whether it is there is asked by name and makes nothing:
// exists() (made or due) and made(). A test of the reference itself
// (`if (Form6)`, `Form6 == p`) does not compile, so that it cannot make the
// window by reading it as a pointer.

#include "platform/form.h"

template <class T>
class WindowRef {
public:
    T *get() const {
        if (!made_ && due_) make();
        return made_;
    }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    operator T *() const { return get(); }
    explicit operator bool() const = delete;
    template <class P>
    friend bool operator==(const WindowRef &, const P &) = delete;

    // True while the window is made or due, without making it.
    bool exists() const { return made_ || due_; }
    // Whether the window has been made: a window not made yet is not shown
    // and holds nothing a user typed.
    bool made() const { return made_ != nullptr; }

    // createWindows(): the window is made on first use from now on.
    void setDue() { due_ = true; }
    void make() const {
        due_ = false;
        made_ = new T;
    }
    // destroyWindows(): deletes the window if it was made.
    void destroy() {
        due_ = false;
        delete made_;
        made_ = nullptr;
    }

private:
    mutable T *made_ = nullptr;
    mutable bool due_ = false;
};
