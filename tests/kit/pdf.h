#pragma once
// A printed PDF read back as pdftotext reads it: every word with its page and
// its box.

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <vector>

namespace kit {

// A word, its page (1-based), its box and its page's size, in points.
struct PdfWord {
    int page;
    QString text;
    QRectF box;
    QSizeF paper;
};

inline std::vector<PdfWord> pdfWords(const QString &pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox-layout", pdf, "-"});
    if (!p.waitForFinished(30000)) return {};
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        R"re(<page width="([\d.]+)" height="([\d.]+)"|<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    QSizeF paper;
    for (const QRegularExpressionMatch &m : re.globalMatch(xml)) {
        if (!m.captured(1).isEmpty()) {
            ++page;
            paper = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        const QRectF box(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                         QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()));
        words.push_back({page, m.captured(7), box, paper});
    }
    return words;
}

// 4 mm in points: no printed text comes nearer the paper's edge.
constexpr double kPaperEdge = 4 / 25.4 * 72;

} // namespace kit
