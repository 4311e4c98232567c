#pragma once
// Helpers of the text tests: UTF-8 literals as text, a row of cells, and the
// message of the exception a call throws.

#include <QString>
#include <QStringList>

#include <exception>
#include <initializer_list>
#include <string>

namespace texttest {

inline QString q(const char *utf8) { return QString::fromUtf8(utf8); }

inline QStringList cells(std::initializer_list<const char *> list) {
    QStringList r;
    for (const char *c : list) r << q(c);
    return r;
}

// The message of the exception `f` throws, "(no exception)" when it returns.
template <class F>
std::string errorText(F &&f) {
    try {
        f();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "(no exception)";
}

} // namespace texttest
