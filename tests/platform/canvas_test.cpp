// The canvas: what persists from one command to the next, the print scale,
// the fixed-width number texts of the printed pages, the paper's edge that no
// printed text reaches, and the font and colour each drawn text keeps.

#include "kit/kit.h"
#include "kit/pdf.h"
#include "platform/canvas.h"
#include "platform/printer.h"
#include "platform/formats.h"

#include <QPageLayout>
#include <QPrinter>
#include <gtest/gtest.h>

using namespace draw;

TEST(PrintFormats, FixedWidthNumberTexts) {
    struct Case {
        double v;
        QString amount, count, quantity;
    };
    const Case cases[] = {
        {1234567, "    1,234,567", "      1234567", "    1,234,567"},
        {1234.5, "      1234.50", "         1235", "       1234.5"},
        {0, "            0", "            0", "            0"},
        {1200, "        1,200", "        1,200", "        1,200"},
        {1234, "        1,234", "         1234", "        1,234"},
        {12, "           12", "           12", "           12"},
        {12.5, "        12.50", "           13", "         12.5"},
        {-123456, "     -123,456", "      -123456", "     -123,456"},
        {123456789012345.0, "123,456,789,012,345", "123456789012345", "123,456,789,012,345"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(txt::FormatAmount(c.v), c.amount) << c.v;
        EXPECT_EQ(txt::FormatCount(c.v), c.count) << c.v;
        EXPECT_EQ(txt::FormatQuantity(c.v), c.quantity) << c.v;
    }
    EXPECT_EQ(txt::invoiceAmountText(123456), "      123,456");
    EXPECT_EQ(txt::invoiceTaxText(12345), "    12,345");
    EXPECT_EQ(txt::invoiceTaxText(12.25), "     12.25");
    EXPECT_EQ(txt::invoiceTaxText(0), "         0");
}

TEST(Canvas, StatePersistsAndAStyleReplacesThePrevious) {
    Drawing d;
    d.size(21);
    d.style(Bold);
    d.style(Underline);
    d.text(10, 20, "a");
    d.fontColor(Red);
    d.penWidth(8);
    d.newPage();
    d.text(30, 40, "b");
    d.line(1, 2, 3, 4);
    d.brushSolid(White);
    d.rect(5, 6, 7, 8);
    d.text(0, 0, ""); // shows nothing

    RecordingCanvas rc(600, 600);
    ASSERT_TRUE(rc.beginDocument("doc"));
    rc.run(d);
    rc.endDocument();
    EXPECT_EQ(rc.title, "doc");
    EXPECT_TRUE(rc.ended);
    EXPECT_EQ(rc.pagesStarted, 1);
    ASSERT_EQ(rc.drawn.size(), 4u);
    const auto &a = rc.drawn[0], &b = rc.drawn[1], &l = rc.drawn[2], &r = rc.drawn[3];
    EXPECT_EQ(a.state.face, "ＭＳ 明朝");
    EXPECT_EQ(a.state.size, 21);
    EXPECT_EQ(a.state.style, Underline);
    EXPECT_EQ(a.state.fontColor, Black);
    EXPECT_FALSE(a.state.brushSolid);
    EXPECT_EQ(a.page, 1);
    // Across the page break: size, style and colour carry on.
    EXPECT_EQ(b.page, 2);
    EXPECT_EQ(b.state.size, 21);
    EXPECT_EQ(b.state.style, Underline);
    EXPECT_EQ(b.state.fontColor, Red);
    EXPECT_EQ(l.kind, RecordingCanvas::Drawn::Line);
    EXPECT_EQ(l.a, QPoint(1, 2));
    EXPECT_EQ(l.b, QPoint(3, 4));
    EXPECT_EQ(l.state.penWidth, 8);
    EXPECT_TRUE(r.state.brushSolid);

    // A new document starts from the defaults again.
    ASSERT_TRUE(rc.beginDocument("again"));
    EXPECT_EQ(rc.state().size, State().size);
    EXPECT_EQ(rc.state().style, Plain);
    EXPECT_EQ(rc.state().fontColor, Black);
    EXPECT_EQ(rc.state().penColor, Black);
}

TEST(Canvas, PrintScaleRoundsEachAxisAndKeepsPixelShifts) {
    struct Case {
        int dpiX, dpiY;
        Point p;
        QPoint device;
    };
    const Case cases[] = {
        {600, 600, {1860, 470}, {1860, 470}},
        {1200, 1200, {1860, 470}, {3720, 940}},
        {300, 300, {1861, 471}, {930, 236}}, // halves to even
        {300, 300, {1863, 473}, {932, 236}},
        {600, 1200, {100, 100}, {100, 200}},
        {1200, 1200, {4321, 3308, 2, -16}, {8644, 6600}}, // the shift stays device pixels
    };
    for (const Case &c : cases) {
        RecordingCanvas rc(c.dpiX, c.dpiY);
        EXPECT_EQ(rc.device(c.p), c.device) << c.dpiX << " " << c.p.x;
    }
    // Pen widths are device pixels at every resolution.
    RecordingCanvas rc(1200, 1200);
    rc.beginDocument("");
    Drawing d;
    d.penWidth(5);
    d.rect(220, 450, 4620, 6606);
    rc.run(d);
    ASSERT_EQ(rc.drawn.size(), 1u);
    EXPECT_EQ(rc.drawn[0].a, QPoint(440, 900));
    EXPECT_EQ(rc.drawn[0].b, QPoint(9240, 13212));
    EXPECT_EQ(rc.drawn[0].state.penWidth, 5);
}

TEST(Canvas, PrintedTextsKeepClearOfThePapersEdge) {
    kit::App app;
    const QString number = "(012)-345-6789";
    const QString wide = QString(70, QChar(0x6771));
    struct Case {
        QMarginsF unprintable; // millimetres
        int dpi;
    };
    const Case cases[] = {{{0, 0, 0, 0}, 600}, {{6.35, 3, 6.35, 3}, 1200}, {{2, 2, 2, 2}, 600}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unprintable.left());
        const QString pdf = kit::tempDir() + "/edge.pdf";
        auto printer = prn::Printer::pdfFile(pdf, c.dpi);
        printer->setA4Portrait();
        printer->qt().setPageMargins(c.unprintable, QPageLayout::Millimeter);
        auto canvas = printer->canvas();
        ASSERT_TRUE(canvas->beginDocument("edge"));
        Drawing d;
        d.size(15);
        d.text(4400, 2350, number); // past the right edge
        d.text(-200, 6950, "左下"); // past the left and the bottom
        d.text(2000, -100, "上");   // above the top
        d.text(220, 3000, wide);    // wider than the page
        d.text(1000, 4000, "中央"); // inside: stays where it is
        canvas->run(d);
        canvas->endDocument();
        const QRectF paper(QPointF(0, 0), QSizeF(595, 842));
        QRectF area = paper.marginsRemoved({kit::kPaperEdge, kit::kPaperEdge, kit::kPaperEdge, kit::kPaperEdge});
        const double mm = 72 / 25.4;
        area &= paper.marginsRemoved({c.unprintable.left() * mm, c.unprintable.top() * mm, c.unprintable.right() * mm,
                                      c.unprintable.bottom() * mm});
        const std::vector<kit::PdfWord> words = kit::pdfWords(pdf);
        QStringList read;
        for (const kit::PdfWord &w : words) {
            read << w.text;
            EXPECT_TRUE(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(w.box))
                << w.text.toStdString() << " at " << w.box.left() << "," << w.box.top() << " - " << w.box.right() << ","
                << w.box.bottom();
            if (w.text == "中央") EXPECT_NEAR(w.box.left(), (1000 / 600.0 + c.unprintable.left() / 25.4) * 72, 0.5);
        }
        read.sort();
        QStringList drawn{number, "左下", "上", wide, "中央"};
        drawn.sort();
        EXPECT_EQ(read, drawn) << "every text whole";
    }
}

// Each text is drawn in its own font and colour whatever was drawn before it:
// lines in other colours, texts in other sizes and colours.
TEST(Canvas, TextsKeepTheirFontAndColourBetweenLines) {
    kit::App app;
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString square = QString(QChar(0x25A0));
    Drawing d;
    d.size(30);
    d.penColor(Red);
    d.line(0, 130, 400, 130);
    d.text(10, 10, square); // black after a red line
    d.fontColor(Red);
    d.text(110, 10, square); // red after a black text
    d.penColor(Black);
    d.line(0, 135, 400, 135);
    d.text(210, 10, square); // red after a black line
    d.fontColor(Black);
    d.size(60);
    d.text(300, 10, square); // larger, black
    d.size(20);
    d.text(10, 150, QStringLiteral("東京") + QChar(QChar::LineSeparator) + QStringLiteral("大阪")); // one line
    prn::paint(picture, d);

    struct Ink {
        int red = 0, black = 0;
    };
    auto inkIn = [&](QRect r) {
        Ink n;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 60) ++n.red;
                if (c.red() < 60 && c.green() < 60) ++n.black;
            }
        return n;
    };
    const Ink first = inkIn({10, 0, 90, 120}), second = inkIn({110, 0, 90, 120}), third = inkIn({210, 0, 80, 120});
    EXPECT_GT(first.black, 200);
    EXPECT_EQ(first.red, 0);
    EXPECT_GT(second.red, 200);
    EXPECT_EQ(second.black, 0);
    EXPECT_GT(third.red, 200);
    EXPECT_EQ(third.black, 0);
    // The larger square covers about four times the ink of the first.
    const Ink large = inkIn({300, 0, 100, 125});
    EXPECT_EQ(large.red, 0);
    EXPECT_GT(large.black, 3 * first.black);
    // Past the line separator the text goes on, on the same line.
    EXPECT_GT(inkIn({72, 150, 50, 35}).black, 30);
}
