#include "platform/printer.h"
#include "platform/safefile.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

namespace prn {

namespace {

QFont fontOf(const draw::State &st) {
    QFont f(st.face);
    f.setPointSize(std::max(1, st.size));
    f.setBold(st.style & draw::Bold);
    f.setItalic(st.style & draw::Italic);
    f.setUnderline(st.style & draw::Underline);
    f.setStrikeOut(st.style & draw::StrikeOut);
    f.setKerning(false);
    return f;
}

QColor colorOf(int rgb) { return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

// No text comes nearer the paper's edge than this, where a printer's margin
// would cut it.
constexpr double kEdgeMillimetres = 4;

// Where texts may stand on a printer's page, in the painter's device pixels
// (origin at the top-left of the printable area): the paper less the edge,
// and within the printable area.
QRectF textArea(const QPrinter &printer) {
    // In points, as the paper is given to the device, then in pixels.
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRectPoints();
    const QRectF paint = layout.paintRectPoints();
    const double edge = kEdgeMillimetres / 25.4 * 72;
    const QRectF paper = full.translated(-paint.topLeft());
    const QRectF area = paper.adjusted(edge, edge, -edge, -edge) & QRectF(QPointF(0, 0), paint.size());
    const double px = printer.resolution() / 72.0;
    return QRectF(area.topLeft() * px, area.size() * px);
}

// The text's box moved into the area, and the horizontal scale that makes a
// text wider than the area fit it (1 for any other).
std::pair<QRectF, double> fitInto(const QRectF &area, QRectF box) {
    double scale = 1;
    if (box.width() > area.width()) {
        scale = area.width() / box.width();
        box.setWidth(area.width());
    }
    box.moveLeft(std::clamp(box.left(), area.left(), area.right() - box.width()));
    if (box.height() <= area.height()) box.moveTop(std::clamp(box.top(), area.top(), area.bottom() - box.height()));
    return {box, scale};
}

// Draws on a paint device through one painter. A printer starts a page with
// newPage(); a picture has one page.
class PainterCanvas : public draw::Canvas {
public:
    PainterCanvas(QPaintDevice *device, QPrinter *printer, double sx, double sy)
        : Canvas(sx, sy), device_(device), printer_(printer) {}
    ~PainterCanvas() override {
        if (painter_.isActive()) painter_.end();
    }
    // What the owner of the device does before a document and after it (the
    // file of a PDF printer).
    std::function<bool()> onStart;
    std::function<void()> onEnd;

protected:
    bool doBegin(const QString &title) override {
        if (onStart && !onStart()) return false;
        if (printer_) {
            printer_->setDocName(title);
            area_ = textArea(*printer_);
        }
        if (!painter_.begin(device_)) return false;
        fontSet_ = false; // a painter begins with the device's font
        painter_.setRenderHint(QPainter::Antialiasing, printer_ == nullptr);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
        return true;
    }
    void doEnd() override {
        if (painter_.isActive()) painter_.end();
        if (onEnd) onEnd();
    }
    void doNewPage() override {
        if (printer_) printer_->newPage();
    }
    // On a printer a text that would run into the paper's edge is moved
    // back inside, and narrowed when it is wider than the page. The text is
    // laid out once: that layout gives its width and draws it.
    void doText(QPoint p, const QString &s) override {
        useFont();
        // A line separator would end the layout's line; the text is one line,
        // the separator drawn as nothing, as a painter's text draws it.
        QString oneLine = s;
        oneLine.replace(QChar::LineSeparator, QChar(0x200B));
        QTextLayout layout(oneLine, painter_.font(), device_);
        layout.setCacheEnabled(true); // the glyphs shaped for the width are the ones drawn
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        QRectF box(p, QSizeF(line.horizontalAdvance(), height_));
        double scale = 1;
        if (printer_) std::tie(box, scale) = fitInto(area_, box);
        if (state().brushSolid) painter_.fillRect(box, colorOf(state().brushColor));
        // A text takes only its colour from the pen: the pen the last line
        // left is kept when it has the font's colour.
        const QColor ink = colorOf(state().fontColor);
        if (painter_.pen().style() == Qt::NoPen || painter_.pen().color() != ink) painter_.setPen(ink);
        // The line is drawn from its top: its baseline falls at the font's ascent.
        const double top = ascent_ - line.ascent();
        if (scale == 1) {
            line.draw(&painter_, QPointF(box.left(), box.top() + top));
            return;
        }
        painter_.save();
        painter_.translate(box.left(), box.top() + ascent_);
        painter_.scale(scale, 1);
        line.draw(&painter_, QPointF(0, -line.ascent()));
        painter_.restore();
    }
    void doLine(QPoint a, QPoint b) override {
        usePen();
        painter_.drawLine(a, b);
    }
    void doRect(QPoint a, QPoint b) override {
        usePen();
        useBrush();
        painter_.drawRect(QRectF(QPointF(a), QPointF(b)));
    }
    void doEllipse(QPoint a, QPoint b) override {
        usePen();
        useBrush();
        painter_.drawEllipse(QRectF(QPointF(a), QPointF(b)));
    }

private:
    // The painter takes the state's font when the face, size or style has
    // changed since the last text.
    void useFont() {
        const draw::State &st = state();
        if (fontSet_ && st.face == face_ && st.size == size_ && st.style == style_) return;
        painter_.setFont(fontOf(st));
        const QFontMetricsF fm(painter_.font(), device_);
        ascent_ = fm.ascent();
        height_ = fm.height();
        face_ = st.face;
        size_ = st.size;
        style_ = st.style;
        fontSet_ = true;
    }
    void usePen() {
        QPen pen(colorOf(state().penColor));
        pen.setWidth(state().penWidth); // 0: the thinnest line of the device
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(pen);
    }
    void useBrush() {
        if (state().brushSolid) painter_.setBrush(colorOf(state().brushColor));
        else painter_.setBrush(Qt::NoBrush);
    }
    QPaintDevice *device_;
    QPrinter *printer_;
    QPainter painter_;
    QRectF area_; // where a printer's texts may stand
    // The font the painter has, as the state named it, and its metrics.
    bool fontSet_ = false;
    QString face_;
    int size_ = 0, style_ = 0;
    double ascent_ = 0, height_ = 0;
};

} // namespace

Printer::Printer(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
Printer::~Printer() = default; // a document not ended leaves no temporary file

std::unique_ptr<Printer> Printer::pdfFile(const QString &path, int dpi) {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(path);
    p->setResolution(dpi);
    return std::make_unique<Printer>(std::move(p));
}

void Printer::setA4Portrait() {
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(QPageLayout::Portrait);
    // A file has no unprintable edge: the printable area is the whole sheet.
    if (printer_->outputFormat() == QPrinter::PdfFormat)
        printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

int Printer::dpiX() const { return printer_->logicalDpiX(); }
int Printer::dpiY() const { return printer_->logicalDpiY(); }
QString Printer::name() const { return printer_->printerName(); }
QString Printer::outputFile() const { return printer_->outputFileName(); }

std::unique_ptr<draw::Canvas> Printer::canvas() {
    auto c = std::make_unique<PainterCanvas>(printer_.get(), printer_.get(), dpiX() / 600.0, dpiY() / 600.0);
    c->onStart = [this] { return startFile(); };
    c->onEnd = [this] { endFile(); };
    return c;
}

// A PDF file: the document goes into a temporary file of the writer beside
// it. False when the file cannot be written (a missing folder, a read-only
// file) or the user would not have it replaced.
bool Printer::startFile() {
    failed_ = declined_ = false;
    file_.reset();
    if (printer_->outputFormat() != QPrinter::PdfFormat || printer_->outputFileName().isEmpty()) return true;
    target_ = printer_->outputFileName();
    try {
        file_ = std::make_unique<safefile::Replacement>(target_);
    } catch (const safefile::Declined &) {
        declined_ = true;
        return false;
    } catch (const txt::FileError &) {
        return false;
    }
    printer_->setOutputFileName(file_->temporary());
    return true;
}

// The document ended: the file put in place, unless the document failed
// where a file was there. A failure to put it in place throws FileError.
void Printer::endFile() {
    if (!file_) return;
    std::unique_ptr<safefile::Replacement> file = std::move(file_);
    printer_->setOutputFileName(target_);
    if (!failed_ || !file->replacesAFile()) file->commit();
}

void paint(QImage &picture, const draw::Drawing &d) {
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    PainterCanvas c(&picture, nullptr, 1.0, 1.0);
    if (!c.beginDocument(QString())) return;
    c.run(d);
    c.endDocument();
}

QSize textBox(const QString &face, int points, const QString &text) {
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    QFont f(face);
    f.setPointSize(std::max(1, points));
    QFontMetrics fm(f, &probe);
    return QSize(fm.horizontalAdvance(text), fm.height());
}

} // namespace prn
