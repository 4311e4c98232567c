// The canvas: what persists from one command to the next, the print scale,
// the fixed-width number texts of the printed pages, and the paper's edge
// that no printed text reaches.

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
