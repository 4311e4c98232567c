#pragma once
// The printer behind the canvas: a printer chosen in the print dialog (a CUPS
// printer or a PDF file), forced to A4 portrait, with its resolution per axis
// for the print scale; and a painter canvas that draws commands on it or into
// a picture. On a printer no text comes nearer the paper's edge than 4 mm (nor
// leaves the printable area): one that would is moved back inside, and one
// wider than the page is narrowed to fit.
//
// A PDF file is written through the program's writer (platform/safefile.h):
// the pages go into a temporary file beside it, which the end of the
// document puts in place. A document that failed half-way leaves a file that
// was there as it was (where there was none, the pages printed before the
// failure are kept, as a printer gives them out).

#include "platform/canvas.h"

#include <QSize>
#include <QString>
#include <memory>

class QImage;
class QPrinter;

namespace safefile {
class Replacement;
}

namespace prn {

class Printer {
public:
    explicit Printer(std::unique_ptr<QPrinter> printer);
    ~Printer();
    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;

    // A printer that writes a PDF file at the given resolution (dots per inch).
    static std::unique_ptr<Printer> pdfFile(const QString &path, int dpi = 1200);

    // Portrait and A4, whatever the dialog chose.
    void setA4Portrait();
    int dpiX() const;
    int dpiY() const;
    QString name() const;
    QString outputFile() const;

    // A canvas for one print document on this printer, at the print scale
    // (device resolution / 600 per axis); its beginDocument() takes the title.
    // The canvas must go before the printer.
    std::unique_ptr<draw::Canvas> canvas();

    // The document being printed is not whole (the print failed): its end
    // leaves a PDF file that was there as it was.
    void documentFailed() { failed_ = true; }
    // Whether the document did not start because the user would not have the
    // PDF file replaced (a file with other names).
    bool declined() const { return declined_; }

    QPrinter &qt() { return *printer_; }

private:
    bool startFile();
    void endFile();
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<safefile::Replacement> file_;
    QString target_;
    bool failed_ = false, declined_ = false;
};

// Draws the commands over the picture, one layout unit a pixel; the picture
// counts 96 dots per inch for font sizes.
void paint(QImage &picture, const draw::Drawing &d);

// The character box of a text in a face at a point size on the screen
// (96 dots per inch): its advance width and the font's cell height.
QSize textBox(const QString &face, int points, const QString &text);

} // namespace prn
