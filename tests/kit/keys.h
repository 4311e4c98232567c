#pragma once
// Real keys for tests, sent where the window system sends them: to the
// widget that holds the keyboard focus.

#include "platform/form.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace kit {

// Makes the form's window the active one, as a click on it does.
inline void activate(ui::Form &f) {
    QApplication::setActiveWindow(f.window());
    QApplication::processEvents();
}

// One key pressed and released by the user.
inline void pressKey(int key, const QString &text = QString(), Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget *w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no widget holds the focus";
    QKeyEvent down(QEvent::KeyPress, key, m, text);
    QCoreApplication::sendEvent(w, &down);
    if (QWidget *now = QApplication::focusWidget()) {
        QKeyEvent up(QEvent::KeyRelease, key, m, text);
        QCoreApplication::sendEvent(now, &up);
    }
    QApplication::processEvents();
}

// Each character typed as one key (the key code does not matter to a field).
inline void typeKeys(const QString &s) {
    for (QChar c : s) pressKey(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
}

// The name of the form's control that holds the focus ("" for none).
inline QString focusedName(const ui::Form &f) {
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        for (ui::Control *c : f.controls())
            if (c->widgetAsIs() == w) return c->name();
    return QString();
}

// The controls Tab (or Shift+Tab) reaches, `n` presses.
inline QStringList tabs(const ui::Form &f, int n, bool back = false) {
    QStringList seen;
    for (int i = 0; i < n; ++i) {
        pressKey(back ? Qt::Key_Backtab : Qt::Key_Tab, QString(), back ? Qt::ShiftModifier : Qt::NoModifier);
        seen << focusedName(f);
    }
    return seen;
}

// How a field takes typed text: 1 direct input only (the input method kept
// out, hints for Latin text and numbers), 0 through the desktop's input
// method as text fields do, -1 neither (a mix of the two).
inline int directInput(ui::Control *c) {
    QList<QWidget *> ws{c->widget()};
    if (auto *cb = qobject_cast<QComboBox *>(c->widget()); cb && cb->lineEdit()) ws << cb->lineEdit();
    bool all = true, none = true;
    for (QWidget *w : ws) {
        const bool im = w->testAttribute(Qt::WA_InputMethodEnabled);
        all = all && !im && (w->inputMethodHints() & Qt::ImhLatinOnly);
        none = none && im && !(w->inputMethodHints() & Qt::ImhLatinOnly);
    }
    return all ? 1 : none ? 0 : -1;
}

} // namespace kit
