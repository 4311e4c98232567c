#pragma once
// The global instance of a window that is made on its first use.
//
// The windows other than the main window start hidden, and making their
// controls costs a good part of the start-up. createWindows() only marks
// them due; the first code that reaches one (a handler, a setting, a test,
// the list of all windows) makes it. A window is made by its constructor
// alone, from its tables, so that it is the same window whenever it is made.
//
// It reads like the pointer it stands for: Form2->Edit1, *dentakukun,
// `if (Form6)` (true once due, without making it), and it converts to
// TForm2 * or ui::Form * where one is wanted.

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
    // True while the window exists or is due, without making it.
    explicit operator bool() const { return made_ || due_; }
    // Whether the window has been made (tests of the start-up).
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
