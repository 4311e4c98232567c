/*
 * Turns file text into header fields, settings writes and messages, and makes names and cells fit
 * to be saved. On reading, a value goes into the header at once while an action records its place
 * in the order; settingWrite later turns the setting actions into writes. Numbers are judged from
 * their text, through the same parser for bounds and for conversion errors. On writing,
 * firstUnencodable finds the first character CP932 lacks and encodableText replaces all such
 * characters. The functions keep no state between calls.
 */
#include "files/records.h"

#include "model/pricing.h"
#include "platform/cp932.h"
#include "platform/numbers.h"

namespace files {

bool holdsFigure(est::HeaderField field) {
    using H = est::HeaderField;
    switch (field) {
    case H::consumablesRate:
    case H::siteRate:
    case H::overheadRate:
    case H::labourPrice:
    case H::siteTyped:
    case H::overheadTyped:
    case H::extra1Percent:
    case H::extra1Amount:
    case H::extra2Percent:
    case H::extra2Amount:
    case H::extra3Percent:
    case H::extra3Amount:
    case H::extra4Percent:
    case H::extra4Amount:
    case H::taxRate:
    case H::socialRate:
    case H::netRate:
    case H::stepA:
    case H::copperBase: return true;
    // A header field added later counts as no figure until it is listed above.
    default: return false;
    }
}

bool figureBeyondBounds(double figure) { return !pricing::withinBounds(figure); }

// The length test spares short texts the parse. An empty optional from the parse gives false, so
// "abc" is not reported here.
bool figureBeyondBounds(const QString &text) {
    if (pricing::tooShortToExceedBounds(text)) return false;
    const std::optional<double> v = txt::parseReal(text.trimmed());
    return v && figureBeyondBounds(*v);
}

QString nulMessage(int line) {
    return QStringLiteral("ファイルが壊れています。%1行目に NUL 文字 (0x00) があります。").arg(line + 1);
}

QString figureBeyondBoundsMessage(const QString &label) {
    return pricing::beyondBoundsText(QStringLiteral("見積書設定"), label);
}

std::optional<est::SettingWrite> settingWrite(const Action &a) {
    using F = est::SettingField;
    if (a.kind != Action::SetField) return std::nullopt;
    switch (a.field) {
    case Field::Zatuzaihi: return est::SettingWrite{F::zatuzaihi, a.number};
    case Field::Genbazatupiritu: return est::SettingWrite{F::genbazatupiritu, a.number};
    case Field::Syokeihiritu: return est::SettingWrite{F::syokeihiritu, a.number};
    case Field::Roumutanka: return est::SettingWrite{F::roumutanka, a.number};
    case Field::Sonota:
        // Keeps est::extraFactor to the four extra rows, 0 to 3; another index gives no write.
        if (a.index < 0 || a.index >= 4) return std::nullopt;
        return est::SettingWrite{est::extraFactor(a.index), a.number};
    // The cast drops a fraction, so 1.9 is stored as 1.0.
    case Field::Seikyu5: return est::SettingWrite{F::seikyu5, double(int8_t(a.number))};
    case Field::Verj: return est::SettingWrite{F::verj, a.number};
    case Field::Curitu: return est::SettingWrite{F::Curitu, a.number};
    case Field::CopperManual: return est::SettingWrite{F::copperManual, a.number != 0 ? 1.0 : 0.0};
    case Field::Gengou: return est::SettingWrite{F::gengou, a.text};
    case Field::TreeCount:
    case Field::ItemRows: break;
    }
    return std::nullopt;
}

// The action carries only the field's name, the value being in `header`. If a field is set twice,
// both actions refer to the last value.
void setHeaderField(est::Header &header, std::vector<Action> &actions, est::HeaderField field, const QString &text,
                    bool ticked, int8_t choice) {
    est::write(header, est::HeaderWrite{field, text, ticked, choice});
    actions.push_back(Action::headerField(field));
}

// The conversion is run only for its exception; the number is thrown away.
QString conversionMessage(const QString &v, bool whole) {
    try {
        if (whole) txt::toInt(v);
        else txt::toReal(v);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// `ext` comes without its dot and must have three characters, or the comparison could never match.
// With "kas", "a.KAS" becomes "a.KAS.kas".
QString withExtension(const QString &path, const QString &ext) {
    if (path.right(3) == ext) return path;
    return path + u'.' + ext;
}

static bool isBidiControl(char16_t u) {
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// The order matters: characters are replaced first, then the length is cut, then the ends are
// trimmed, so a blank or dot that the cut leaves last goes too. Trimming only shortens, so the
// byte limit still holds. A name of only dots and blanks comes back empty.
QString proposedName(const QString &projectName, int maxBytes) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(projectName.size());
    for (QChar c : projectName) {
        if (isBidiControl(c.unicode())) continue; // would show the name reversed
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c) || c.category() == QChar::Other_Control)
            out += u'_';
        else out += c;
    }
    // The file system holds names of maxBytes bytes (UTF-8); a longer name
    // is cut at a whole character.
    if (out.toUtf8().size() > maxBytes) {
        int bytes = 0, keep = 0;
        for (int i = 0; i < out.size();) {
            // A surrogate pair is measured and kept as one unit. With 251 bytes, 84 kanji of 3
            // bytes each (252) are cut to 83 (249).
            const int len = out.at(i).isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate() ? 2 : 1;
            const int b = int(out.mid(i, len).toUtf8().size());
            if (bytes + b > maxBytes) break;
            bytes += b;
            i += len;
            keep = i;
        }
        out.truncate(keep);
    }
    // No hidden file, no name of blanks, no trailing dot.
    while (!out.isEmpty() && (out.front() == u' ' || out.front() == u'.' || out.front() == QChar(0x3000)))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == u' ' || out.back() == u'.' || out.back() == QChar(0x3000))) out.chop(1);
    return out;
}

static bool plainAscii(const QString &s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// A surrogate pair is shown as one character with its full code point; a lone surrogate gets empty
// brackets and its code. Codes are padded to four digits, so 0xA5 reads U+00A5.
static QString describe(const QString &s, int idx) {
    const char16_t u = s.at(idx).unicode();
    if (QChar::isHighSurrogate(u) && idx + 1 < s.size() && QChar::isLowSurrogate(s.at(idx + 1).unicode())) {
        const char32_t cp = QChar::surrogateToUcs4(u, s.at(idx + 1).unicode());
        return QStringLiteral("「%1」(U+%2)")
            .arg(s.mid(idx, 2), QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0'));
    }
    const QString shown = QChar::isSurrogate(u) ? QString() : QString(QChar(u));
    return QStringLiteral("「%1」(U+%2)").arg(shown, QString::number(uint(u), 16).toUpper().rightJustified(4, u'0'));
}

// Searches row by row, left to right, and stops at the first hit, so the result holds indices into
// `rows` as passed.
std::optional<BadChar> firstUnencodable(const std::vector<QStringList> &rows) {
    for (int r = 0; r < int(rows.size()); ++r) {
        const QStringList &cells = rows[r];
        for (int c = 0; c < cells.size(); ++c) {
            const QString &s = cells[c];
            if (s.isEmpty() || plainAscii(s)) continue;
            const int bad = txt::firstUnencodable(s);
            if (bad >= 0) return BadChar{r, c, describe(s, bad)};
        }
    }
    return std::nullopt;
}

// Each character is tested by itself, a surrogate pair as one, so a pair becomes a single "?" and
// the text can get shorter.
QString encodableText(const QString &s) {
    if (plainAscii(s) || txt::firstUnencodable(s) < 0) return s;
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        int len = 1;
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) len = 2;
        const QString ch = s.mid(i, len);
        out += txt::firstUnencodable(ch) >= 0 ? QStringLiteral("?") : ch;
        // The loop's own ++i adds the remaining step.
        i += len - 1;
    }
    return out;
}

} // namespace files
