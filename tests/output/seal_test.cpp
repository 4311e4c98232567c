// The seal: the size list and the fit of circle and spacing when the name or
// the size changes, the adjusting buttons, the preview's drawing and the seal
// as the cover prints it.

#include "kit/kit.h"
#include "output/seal.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

namespace {

// Holds the seal controls as displayed text, not parsed numbers, so a comparison also catches a
// change of formatting; listed is the number of entries in the size box.
struct SealState {
    QString size, height, width, spacing;
    int listed;
};

SealState state(TForm1 &f) {
    return {f.ComboBox47->text(), f.Label173->caption(), f.Label174->caption(), f.Label167->caption(),
            int(f.ComboBox47->items().size())};
}

} // namespace

// Two or three characters cut the size list to 7 and one character gives 13. The expected rows
// show the limits: "24" with three characters falls to "18", and a blank size becomes "12". For
// two characters the spacing comes out as the size plus 4, so 10 gives 14 and 13 gives 17, even
// where the circle finds no entry and stays at 15.
TEST(Seal, NameAndSizeFitCircleAndSpacing) {
    struct Case {
        QString name, size;
        SealState after;
    };
    // Start: size "10", circle 15 x 15, spacing 22, the 13 sizes of one character.
    const Case cases[] = {
        {"積算", "10", {"10", "17", "17", "14", 7}},
        {"積算設", "24", {"18", "38", "38", "49", 7}},
        {"電", "16", {"16", "16", "16", "22", 13}},
        {"積算設備", "10", {"10", "15", "15", "22", 13}}, // four characters: nothing changes
        {"積算", "13", {"13", "15", "15", "17", 7}},      // a size the table lacks
        {"積算", "", {"12", "19", "19", "16", 7}},        // an emptied size box
        {"積算", "　", {"12", "19", "19", "16", 7}},
        {"積算設", "9", {"9", "21", "21", "26", 7}},
    };
    kit::App app;
    TForm1 &f = *Form1;
    // Taken before the first fit, because a fit can replace the list with the shorter one.
    const QStringList designed = f.ComboBox47->items();
    for (const Case &c : cases) {
        // Each case starts from the full list and from 15, 15 and 22. The rows that expect
        // something unchanged rest on this: four characters leave the list alone, so their count
        // of 13 is the one put in here.
        f.ComboBox47->setItems(designed);
        f.Label173->setCaption("15");
        f.Label174->setCaption("15");
        f.Label167->setCaption("22");
        f.Edit61->setText(c.name);
        f.ComboBox47->setText(c.size);
        int key = 0;
        // Name and size must both be in place before this call, since the one handler fits list,
        // circle and spacing from the two together.
        f.Edit61KeyUp(key, 0);
        SealState s = state(f);
        EXPECT_EQ(s.size, c.after.size) << c.name.toStdString() << " " << c.size.toStdString();
        EXPECT_EQ(s.height, c.after.height) << c.name.toStdString() << " " << c.size.toStdString();
        EXPECT_EQ(s.width, c.after.width) << c.name.toStdString();
        EXPECT_EQ(s.spacing, c.after.spacing) << c.name.toStdString() << " " << c.size.toStdString();
        EXPECT_EQ(s.listed, c.after.listed) << c.name.toStdString();
    }

    // Picking a size runs the fit and the redraw, not the size list.
    f.ComboBox47->setItems(designed);
    f.Edit61->setText("積算");
    // The two-character name would cut the list to 7 if the list were rebuilt, so the 13 entries
    // below prove that picking leaves it alone. The spacing of 34 is again 30 + 4.
    f.ComboBox47->pick(f.ComboBox47->items().indexOf("30"));
    EXPECT_EQ(f.Label173->caption(), "38");
    EXPECT_EQ(f.Label167->caption(), "34");
    EXPECT_EQ(f.ComboBox47->items().size(), 13);
    // A size that is no number stops the fit with the conversion error.
    f.ComboBox47->setText("abc");
    app.script.expectError("abc");
    ui::dispatch([&] { f.Button167->click(); });
    // The height is still the 38 of the earlier pick: the conversion fails before this label is
    // written.
    EXPECT_EQ(f.Label173->caption(), "38");
}

TEST(Seal, AdjustingButtons) {
    kit::App app;
    TForm1 &f = *Form1;
    struct Case {
        ui::Label *label;
        ui::Button *button;
        QString from, to;
    };
    // The lower limits differ: the height (Label173) stops at 0, the width (Label174) at 1, and
    // the spacing (Label167) has no stop at 0 and goes on to -1.
    const Case cases[] = {
        {f.Label173, f.Button149, "15", "16"}, {f.Label173, f.Button150, "1", "0"},
        {f.Label173, f.Button150, "0", "0"},   {f.Label174, f.Button159, "15", "16"},
        {f.Label174, f.Button160, "2", "1"},   {f.Label174, f.Button160, "1", "1"},
        {f.Label167, f.Button156, "22", "23"}, {f.Label167, f.Button157, "0", "-1"},
    };
    for (const Case &c : cases) {
        c.label->setCaption(c.from);
        c.button->click();
        EXPECT_EQ(c.label->caption(), c.to) << c.button->name().toStdString() << " from " << c.from.toStdString();
    }
    // The redraw paints the circle in red into the preview.
    f.Label173->setCaption("15");
    f.Label174->setCaption("15");
    // The cases above left the height at 0 and the width at 1, hence the fresh 15 x 15. The circle
    // is centred on (40, 38), so its topmost point lies at y = 38 - 15 = 23. Green is only
    // bounded, which leaves room for a blended edge pixel, and (2, 2) lies outside the circle and
    // must show the white ground.
    f.Button163->click();
    const QImage &img = f.Image1->picture();
    ASSERT_EQ(img.size(), QSize(80, 77));
    EXPECT_EQ(QColor(img.pixel(40, 38 - 15)).red(), 255);
    EXPECT_LT(QColor(img.pixel(40, 38 - 15)).green(), 128);
    EXPECT_EQ(img.pixel(2, 2), QColor(Qt::white).rgb());
}

// The glyph size is given rather than measured, so the expected positions do not depend on the
// fonts of the machine.
TEST(Seal, PreviewCommandsForOneToFourCharacters) {
    struct Case {
        QString name, size, spacing;
        QSize glyph;
        std::vector<std::pair<QString, QPoint>> texts;
    };
    // A single piece is centred on (40, 38) by half the glyph, rounded down: 13 / 2 = 6 gives (34,
    // 32). "AB" gets the same x of 34, which follows from the glyph's height of 13, not its width
    // of 7. With two characters the second stands at y = 38 and the first one spacing higher: 38 -
    // 14 = 24.
    const Case cases[] = {
        {"積", "10", "22", {13, 13}, {{"積", {34, 32}}}},
        {"積", "16", "22", {21, 21}, {{"積", {30, 28}}}},
        {"積算", "10", "14", {13, 13}, {{"積", {34, 24}}, {"算", {34, 38}}}},
        {"積算", "12", "16", {16, 16}, {{"積", {32, 22}}, {"算", {32, 38}}}},
        {"積算設", "18", "49", {24, 24}, {{"積", {28, 2}}, {"算", {28, 25}}, {"設", {28, 48}}}},
        {"積算設備", "10", "22", {13, 13}, {}},
        {"AB", "10", "22", {7, 13}, {{"AB", {34, 32}}}}, // two half-width characters in one piece
    };
    for (const Case &c : cases) {
        seal::Preview p;
        p.name = c.name;
        p.size = c.size;
        p.spacing = c.spacing;
        p.height = "15";
        p.width = "20";
        p.glyph = c.glyph;
        draw::RecordingCanvas rc;
        rc.beginDocument("");
        rc.run(seal::previewName(p));
        rc.run(seal::previewCircle(p));
        // The circle is run last, so it is the one entry beyond the texts, and the only one for
        // four characters. The count has to stop the test on a mismatch, because the loop below
        // indexes by it.
        ASSERT_EQ(rc.drawn.size(), c.texts.size() + 1) << c.name.toStdString();
        for (size_t i = 0; i < c.texts.size(); ++i) {
            const auto &t = rc.drawn[i];
            EXPECT_EQ(t.text, c.texts[i].first);
            EXPECT_EQ(t.a, c.texts[i].second) << c.name.toStdString() << " " << i;
            EXPECT_EQ(t.state.size, c.size.toInt());
            EXPECT_EQ(t.state.style, draw::Bold);
            EXPECT_EQ(t.state.fontColor, draw::Red);
        }
        const auto &circle = rc.drawn.back();
        EXPECT_EQ(circle.kind, draw::RecordingCanvas::Drawn::Ellipse);
        // Height 15 and width 20 differ so that a swap would show: the box runs from (40 - 20, 38
        // - 15) to (40 + 20, 38 + 15).
        EXPECT_EQ(circle.a, QPoint(20, 23));
        EXPECT_EQ(circle.b, QPoint(60, 53));
        EXPECT_EQ(circle.state.penWidth, 2);
        EXPECT_EQ(circle.state.penColor, draw::Red);
        // The ellipse comes after the name, so a solid brush would paint over the characters.
        EXPECT_FALSE(circle.state.brushSolid);
    }
    // A circle setting that is no whole number draws no circle; a spacing
    // that is none stops the name.
    seal::Preview p;
    p.name = "積算";
    p.size = "10";
    p.spacing = "x";
    p.height = "1.5";
    p.width = "15";
    // The two bad settings end differently: the circle returns an empty command list without
    // throwing, even though its width is valid, while the name throws.
    EXPECT_TRUE(seal::previewCircle(p).commands.empty());
    EXPECT_THROW(seal::previewName(p), txt::ConvertError);
}

TEST(Seal, OnPaperAtTwoResolutions) {
    struct Case {
        QString name, size, spacing;
        std::vector<std::pair<QString, QPoint>> at600;
        QPoint box1, box2;
    };
    // Both text rows fit an anchor at (4340, 3346). One character: 4340 - 26 = 4314 and 3346 - 27
    // = 3319. Two characters: g = 24 and dx = 19, so x = 4340 - 19 + 2 = 4323 and y = 3346 - (14 +
    // 24) - 16 = 3292, then 3346 + (14 + 24) - 16 = 3368. The circles share the centre (4365,
    // 3370), with a radius of 90 or 75.
    const Case cases[] = {
        // One character at 12: 26 left and 27 above the anchor; circle 15 x 6.
        {"積", "12", "22", {{"積", {4314, 3319}}}, {4275, 3280}, {4455, 3460}},
        // Two characters at 10: g = 14 x 3.5 - 20 - 5, dx = 14 + 5, shifted (2, -16) pixels; circle 90 - 15.
        {"積算", "10", "14", {{"積", {4323, 3292}}, {"算", {4323, 3368}}}, {4290, 3295}, {4440, 3445}},
        // Four characters: the circle only.
        {"積算設備", "10", "14", {}, {4275, 3280}, {4455, 3460}},
    };
    for (int dpi : {600, 1200}) {
        const int k = dpi / 600;
        for (const Case &c : cases) {
            draw::Drawing d;
            // The drawing is built without knowing the resolution; the scaling happens when the
            // canvas runs it.
            seal::paperSeal(d, {c.name, c.size, "15", "15", c.spacing});
            draw::RecordingCanvas rc(dpi, dpi);
            rc.beginDocument("");
            rc.run(d);
            ASSERT_EQ(rc.drawn.size(), c.at600.size() + 1) << c.name.toStdString();
            for (size_t i = 0; i < c.at600.size(); ++i) {
                const auto &t = rc.drawn[i];
                EXPECT_EQ(t.text, c.at600[i].first);
                // Pixel shifts stay unscaled.
                QPoint want = c.at600[i].second * k;
                // Doubling the 600 dpi position doubles the pixel shift too, so one shift is taken
                // off again: at 1200 dpi the first character stands at (8646 - 2, 6584 + 16) =
                // (8644, 6600). At 600 dpi k - 1 is 0 and nothing changes.
                if (c.name == "積算") want -= QPoint(2, -16) * (k - 1);
                EXPECT_EQ(t.a, want) << c.name.toStdString() << " at " << dpi;
                EXPECT_EQ(t.state.size, c.size.toInt());
                EXPECT_EQ(t.state.style, draw::Bold);
                EXPECT_EQ(t.state.fontColor, draw::Red);
            }
            const auto &circle = rc.drawn.back();
            // The circle's box scales as a whole, the 15 taken off for two characters included,
            // but its pen stays 8 wide at both resolutions.
            EXPECT_EQ(circle.a, c.box1 * k) << c.name.toStdString();
            EXPECT_EQ(circle.b, c.box2 * k);
            EXPECT_EQ(circle.state.penWidth, 8);
            EXPECT_EQ(circle.state.penColor, draw::Red);
            // The seal has to put style and colours back, or whatever is drawn after it on the
            // same canvas would come out bold and red.
            EXPECT_EQ(rc.state().style, draw::Plain);
            EXPECT_EQ(rc.state().fontColor, draw::Black);
            EXPECT_EQ(rc.state().penColor, draw::Black);
        }
    }
}
