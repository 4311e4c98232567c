/*
 * Reads and writes zip packages whole in memory with libzip, and checks the XML parts of a
 * package. zipEntries loads the archive into a map by entry name, and both zipEntry and
 * malformedParts start from that map. malformedParts takes each part through UTF-8 decoding, a
 * test of the raw characters, the parse and a walk of the parsed tree, stopping at the first that
 * fails, so a part is listed with one reason at most.
 */
#include "kit/parts.h"

#include <QFile>
#include <QStringDecoder>
#include <pugixml.hpp>
#include <zip.h>

namespace kit {

std::map<std::string, QByteArray> zipEntries(const QString &path) {
    std::map<std::string, QByteArray> out;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry that cannot be described or opened is left out of the map; the others are still
        // read.
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0) continue;
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!zf) continue;
        QByteArray data(qsizetype(st.size), '\0');
        zip_fread(zf, data.data(), st.size);
        zip_fclose(zf);
        out[st.name] = data;
    }
    // Nothing was changed, so the archive is closed without writing.
    zip_discard(za);
    return out;
}

QByteArray zipEntry(const QString &path, const QString &entry) {
    const auto entries = zipEntries(path);
    const auto it = entries.find(entry.toStdString());
    return it == entries.end() ? QByteArray() : it->second;
}

bool writeZip(const QString &path, const std::map<std::string, QByteArray> &entries) {
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (const auto &[name, data] : entries) {
        // The last argument 0 leaves the bytes with the caller: libzip neither copies nor frees
        // them, and reads them only in zip_close. The entries must stay alive and unchanged until
        // then.
        zip_source_t *src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src || zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes over the source only when it succeeds, so after a failure it is
            // still ours to free.
            if (src) zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    // The data is compressed and written to disk here, so a write error shows in this result.
    return zip_close(za) == 0;
}

namespace {

// XML 1.0's Char: tab, line feed, carriage return, U+0020..U+D7FF,
// U+E000..U+FFFD and U+10000..U+10FFFF.
bool xmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool allXmlChars(const QString &s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(s[i], s[++i]);
        else if (s[i].isSurrogate()) return false;
        if (!xmlChar(c)) return false;
    }
    return true;
}

// The first node below n whose name, text or attribute value breaks the rule.
QString badNode(const pugi::xml_node &n) {
    for (pugi::xml_node c : n.children()) {
        // A text node has no name of its own, so the element around it is named: &#1; inside a t
        // element gives "t". A bad attribute is given as element@attribute, such as c@r.
        if (!allXmlChars(QString::fromUtf8(c.value())) || !allXmlChars(QString::fromUtf8(c.name())))
            return QString::fromUtf8(n.name());
        for (pugi::xml_attribute a : c.attributes())
            if (!allXmlChars(QString::fromUtf8(a.value()))) return QString::fromUtf8(c.name()) + u'@' + a.name();
        const QString below = badNode(c);
        if (!below.isEmpty()) return below;
    }
    return QString();
}

} // namespace

QStringList malformedParts(const QString &path) {
    QStringList bad;
    const auto parts = zipEntries(path);
    // An unreadable file must not look like one without bad parts, so it gives an entry of its
    // own. A zip without entries ends here too.
    if (parts.empty()) return {QStringLiteral("(no zip)")};
    for (const auto &[name, data] : parts) {
        const QString n = QString::fromStdString(name);
        if (!n.endsWith(u".xml") && !n.endsWith(u".rels")) continue;
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoder knows of an error only after it has decoded, so the text is made before
        // hasError is asked.
        const QString text = utf8(data);
        if (utf8.hasError()) {
            bad << n + QStringLiteral(": not UTF-8");
            continue;
        }
        // Finds characters written raw. A reference such as &#1; consists of four permitted
        // characters and passes here; it shows only in the parsed tree.
        if (!allXmlChars(text)) {
            bad << n + QStringLiteral(": a character XML forbids");
            continue;
        }
        pugi::xml_document doc;
        const pugi::xml_parse_result r = doc.load_buffer(
            data.constData(), size_t(data.size()), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
        if (!r) {
            bad << n + QStringLiteral(": ") + QString::fromLatin1(r.description());
            continue;
        }
        // Character references (&#1;) are decoded by the parse: the texts show them.
        const QString node = badNode(doc);
        if (!node.isEmpty()) bad << n + QStringLiteral(": a forbidden character in ") + node;
    }
    return bad;
}

} // namespace kit
