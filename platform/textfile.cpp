#include "platform/textfile.h"
#include "platform/cp932.h"
#include "platform/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace txt {

namespace {

// True when the bytes hold a sequence that no UTF-8 decoder takes: a
// continuation byte without its lead, a byte 0xF8 .. 0xFF, or a lead byte
// followed too soon by a byte that is no continuation. CP932 text mostly
// shows one at its first Japanese character, so the whole text need not be
// decoded as UTF-8 first to find that it is none.
bool surelyNotUtf8(const QByteArray &bytes) {
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()), *const end = p + bytes.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        if (c < 0xC0 || c >= 0xF8) return true;
        const int more = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        for (int k = 1; k <= more; ++k) {
            if (p + k >= end) return false; // cut at the end: the decoder judges
            if ((p[k] & 0xC0) != 0x80) return true;
        }
        p += 1 + more;
    }
    return false;
}

} // namespace

QString decodeText(const QByteArray &b) {
    auto starts = [&](std::initializer_list<unsigned char> bom) {
        if (b.size() < qsizetype(bom.size())) return false;
        qsizetype i = 0;
        for (unsigned char c : bom)
            if (static_cast<unsigned char>(b[i++]) != c) return false;
        return true;
    };
    // The decoder skips the one initial byte-order mark itself.
    if (starts({0xEF, 0xBB, 0xBF})) return QStringDecoder(QStringDecoder::Utf8).decode(b);
    if (starts({0xFF, 0xFE})) return QStringDecoder(QStringDecoder::Utf16LE).decode(b);
    if (starts({0xFE, 0xFF})) return QStringDecoder(QStringDecoder::Utf16BE).decode(b);
    // Without a mark: text that is valid UTF-8 and not plain ASCII is UTF-8
    // (Japanese text in CP932 is practically never valid UTF-8).
    bool ascii = true;
    for (const char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii && !surelyNotUtf8(b)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(b);
        if (!utf8.hasError()) return text;
    }
    return fromCp932(b);
}

QStringList splitLines(const QString &text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(text.mid(from, i - from));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            from = i + 1;
        }
    }
    if (from < n) lines.push_back(text.mid(from));
    return lines;
}

namespace {

// The first CR or LF at or after p, or end.
const char16_t *lineBreakAt(const char16_t *p, const char16_t *const end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n');
    for (; end - p >= 16; p += 16) { // sixteen characters a step
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                      y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
        const __m128i bx = _mm_or_si128(_mm_cmpeq_epi16(x, cr), _mm_cmpeq_epi16(x, lf)),
                      by = _mm_or_si128(_mm_cmpeq_epi16(y, cr), _mm_cmpeq_epi16(y, lf));
        if (const int bits = _mm_movemask_epi8(_mm_packs_epi16(bx, by))) return p + std::countr_zero(unsigned(bits));
    }
    for (; end - p >= 8; p += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (const int bits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(x, cr), _mm_cmpeq_epi16(x, lf))))
            return p + std::countr_zero(unsigned(bits)) / 2;
    }
#endif
    while (p < end && *p != u'\r' && *p != u'\n') ++p;
    return p;
}

} // namespace

std::vector<QStringView> splitLineViews(QStringView text, qsizetype expectedLines) {
    std::vector<QStringView> lines;
    lines.reserve(size_t(std::max<qsizetype>(0, expectedLines)));
    const char16_t *const begin = text.utf16(), *const end = begin + text.size();
    const char16_t *from = begin;
    for (const char16_t *p = begin; (p = lineBreakAt(p, end)) < end; ++p) {
        lines.emplace_back(from, p - from);
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n') ++p;
        from = p + 1;
    }
    if (from < end) lines.emplace_back(from, end - from);
    return lines;
}

FileError tooLargeError(const QString &path, qint64 maxBytes) {
    // The limits are whole mebibytes or more; smaller ones are told in bytes.
    const QString limit = maxBytes >= 1024 * 1024 && maxBytes % (1024 * 1024) == 0
                              ? QStringLiteral("%1 MB").arg(maxBytes / (1024 * 1024))
                              : QStringLiteral("%1 バイト").arg(maxBytes);
    return FileError(QStringLiteral("ファイル %1 は大きすぎるため開けません。開けるのは %2 までです。")
                         .arg(path, limit)
                         .toStdString());
}

QString readText(const QString &path, bool *lastLineEnded, qint64 maxBytes) {
    QFile f(path);
    const QFileInfo info(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("ファイル %1 を開けません。").arg(path).toStdString());
    // A file no real one of its kind reaches is refused at once, before its
    // reading takes the memory and the time of the machine.
    if (maxBytes >= 0 && f.size() > maxBytes) throw tooLargeError(path, maxBytes);
    QString text = decodeText(f.readAll()); // the bytes go as soon as they are decoded
    if (lastLineEnded) *lastLineEnded = text.isEmpty() || text.back() == u'\n' || text.back() == u'\r';
    return text;
}

QStringList readLines(const QString &path, bool *lastLineEnded, qint64 maxBytes) {
    return splitLines(readText(path, lastLineEnded, maxBytes));
}

bool fileExists(const QString &path) { return QFileInfo(path).isFile(); }

void writeLines(const QString &path, const QStringList &lines, const QString &what) {
    // Encode everything first: nothing is written when a line cannot be held.
    // A NUL or a line break inside a line would cut or split it when the file
    // is read again; they are left out.
    QByteArray data;
    qsizetype size = 0;
    for (const QString &l : lines) size += l.size() * 2 + 2;
    data.reserve(size);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString &line = lines[k];
        QString clean;
        const bool breaks = line.contains(QChar(u'\0')) || line.contains(u'\r') || line.contains(u'\n');
        if (breaks) {
            clean = line;
            clean.remove(QChar(u'\0')).remove(u'\r').remove(u'\n');
        }
        int bad = -1;
        const QByteArray b = encodeCp932(breaks ? clean : line, bad);
        if (bad >= 0) {
            const QString name = what.isEmpty() ? QFileInfo(path).fileName() : what;
            throw cp932Error(breaks ? clean : line, bad, name + u' ' + QString::number(k + 1));
        }
        data += b;
        data += "\r\n";
    }

    safefile::replace(path, data);
}

} // namespace txt
