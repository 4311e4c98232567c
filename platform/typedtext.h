#pragma once
// Text as a field takes it when typed or pasted.

#include <QString>

namespace txt {

// Text typed or pasted into a field: control characters (U+0000..U+001F,
// U+007F..U+009F) left out, except the line breaks of a field that holds
// lines (keepLineBreaks).
QString typedText(const QString &s, bool keepLineBreaks = false);

} // namespace txt
