#pragma once
// The printer behind the canvas: a printer chosen in the print dialog (a CUPS
// printer or a PDF file), forced to A4 portrait, with its resolution per axis
// for the print scale; and a painter canvas that draws commands on it or into
// a picture. On a printer no text comes nearer the paper's edge than 4 mm (nor
// leaves the printable area): one that would is moved back inside, and one
// wider than the page is narrowed to fit.

#include "platform/canvas.h"

#include <QSize>
#include <QString>
#include <memory>

class QImage;
class QPrinter;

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
    std::unique_ptr<draw::Canvas> canvas();

    QPrinter &qt() { return *printer_; }

private:
    std::unique_ptr<QPrinter> printer_;
};

// Draws the commands over the picture, one layout unit a pixel; the picture
// counts 96 dots per inch for font sizes.
void paint(QImage &picture, const draw::Drawing &d);

// The character box of a text in a face at a point size on the screen
// (96 dots per inch): its advance width and the font's cell height.
QSize textBox(const QString &face, int points, const QString &text);

} // namespace prn
