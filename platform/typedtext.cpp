/*
 * Looks for a control character first and returns the text as it is when there is none, so a copy
 * is built only if something must go.
 */
#include "platform/typedtext.h"

#include <algorithm>

namespace txt {

QString typedText(const QString &s, bool keepLineBreaks) {
    auto control = [&](QChar c) {
        const char16_t u = c.unicode();
        if (keepLineBreaks && (u == u'\n' || u == u'\r')) return false;
        return u < 0x20 || (u >= 0x7F && u <= 0x9F);
    };
    if (std::none_of(s.begin(), s.end(), control)) return s;
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!control(c)) out += c;
    return out;
}

} // namespace txt
