// The settings panel: opening, pages, the apply on closing, the field handlers.

#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/steps.h"
#include "workspace/settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Counts the runs of an operation button and records what the test asks at that moment.
struct Count {
    int n = 0;
    // May stay empty. When set, it runs inside the step, after n has gone up, so it sees the form
    // as it stands at that moment and not as it is after the click.
    std::function<void()> also;
    // The handler keeps the address of this object: a Count must stay where it is, and alive, for
    // as long as the step can still run.
    void bind(TForm1::Step step) {
        kit::onStep(*Form1, step, [this](const kit::Run &) {
            ++n;
            if (also) also();
        });
    }
};

} // namespace

TEST(Settings, OpeningAndPages) {
    kit::App app;
    Count preview, sizes, fit;
    preview.bind(TForm1::Step::SealPreview);
    sizes.bind(TForm1::Step::SealFontSizes);
    fit.bind(TForm1::Step::SealNameFit);
    Form1->Button46->click();
    EXPECT_TRUE(Form1->Panel23->visible());
    EXPECT_TRUE(Form1->Panel80->visible());
    // Opening the panel draws the seal preview once by itself, before a page is chosen; the counts
    // in the table below start from this 1.
    EXPECT_EQ(preview.n, 1);
    EXPECT_TRUE(Form1->Panel26->visible());
    EXPECT_FALSE(Form1->Panel30->visible());
    EXPECT_FALSE(Form1->Label123->visible());

    // The rows run in order on one open panel, and previews is the running total. Page 1 leaves it
    // at 1, page 2 draws again and makes it 2, and going back to page 0 leaves it at 2.
    struct {
        int page;
        bool p26, p30, p59, note;
        int previews;
    } rows[] = {
        {1, false, true, false, true, 1},
        {2, false, false, true, false, 2},
        {0, true, false, false, false, 2},
    };
    for (auto &r : rows) {
        Form1->TabControl1->userSelect(r.page);
        EXPECT_EQ(Form1->Panel26->visible(), r.p26) << r.page;
        EXPECT_EQ(Form1->Panel30->visible(), r.p30) << r.page;
        EXPECT_EQ(Form1->Panel59->visible(), r.p59) << r.page;
        EXPECT_EQ(Form1->Label123->visible(), r.note) << r.page;
        EXPECT_EQ(preview.n, r.previews) << r.page;
    }
    // One opening and three page changes together ran each of these two operations once.
    EXPECT_EQ(sizes.n, 1);
    EXPECT_EQ(fit.n, 1);
    // The page last chosen stays when the panel opens again.
    Form1->TabControl1->userSelect(1);
    // Hidden directly, not by Button73, so the closing apply has no part in what the next opening
    // shows.
    Form1->Panel23->hide();
    Form1->Button46->click();
    EXPECT_TRUE(Form1->Panel30->visible());
}

TEST(Settings, SealPreviewIsDrawn) {
    kit::App app;
    Form1->Button46->click();
    Form1->TabControl1->userSelect(2);
    const QImage &img = Form1->Image1->picture();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(80, 77));
    int red = 0;
    // A pixel counts as red when red is above 200 and green below 100. A white pixel fails on its
    // green of 255, a black one on its red of 0.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 100) ++red;
    // The bound is kept loose, 20 of 80 x 77 = 6160 pixels, because the number of red pixels
    // varies with the font and its smoothing.
    EXPECT_GT(red, 20);
    EXPECT_EQ(Form1->ComboBox47->text(), QStringLiteral("10"));
}

// Nothing is clicked or opened here, so the values are those the form has right after start-up. A
// changed default has to be changed in this table as well.
TEST(Settings, DesignedDefaults) {
    kit::App app;
    struct {
        const char *name;
        const char *text;
    } rows[] = {
        {"Edit18", "3"},
        {"Edit19", "6"},
        {"Edit20", "9"},
        {"Edit21", "20000"},
        {"Edit62", "800"},
        {"Edit52", "労 務 費"},
        {"Edit51", "10"},
        {"Edit56", "100"},
        {"Edit57", "15.52"},
        {"ComboBox36", "24"},
        {"ComboBox37", "24"},
        {"ComboBox41", "24"},
        {"ComboBox42", "10"},
        {"ComboBox35", "丸め自動"},
        {"Edit2", "霧丘工業株式会社"},
        {"Edit31", "　金"},
        {"ComboBox2", "14"},
        {"ComboBox6", "7"},
        {"ComboBox17", "6"},
        {"ComboBox18", "0"},
        {"ComboBox38", "0"},
        {"Edit61", "積算"},
        {"Label173", "15"},
        {"Label174", "15"},
        {"Label167", "22"},
    };
    // The controls are looked up by name, so a renamed or missing one ends the test with its name
    // instead of being read through a null pointer.
    for (auto &r : rows) {
        ui::Control *c = Form1->find(QString::fromLatin1(r.name));
        ASSERT_TRUE(c) << r.name;
        EXPECT_EQ(c->text(), QString::fromUtf8(r.text)) << r.name;
    }
    EXPECT_TRUE(Form1->RadioButton3->checked());
    EXPECT_FALSE(Form1->RadioButton4->checked());
    // These three exist on the form but are hidden, so they are tested for visibility and not for
    // their text.
    EXPECT_FALSE(Form1->CheckBox5->visible());
    EXPECT_FALSE(Form1->ComboBox39->visible());
    EXPECT_FALSE(Form1->Edit55->visible());
    // Row heights 60, 58, 54, 52 and the even numbers 50 down to 10.
    QStringList heights = Form1->ComboBox36->items();
    EXPECT_EQ(heights.mid(0, 5), (QStringList{"60", "58", "54", "52", "50"}));
    EXPECT_EQ(heights.last(), "10");
    EXPECT_FALSE(heights.contains("56"));
    // Four heights from 60 to 52 and the 21 even numbers from 50 to 10 make 25, so an added or
    // dropped entry is noticed even in the middle of the list.
    EXPECT_EQ(heights.size(), 25);
    // Size and position lists.
    EXPECT_EQ(Form1->ComboBox2->items(), (QStringList{"18", "16", "14", "12", "10", "9", "8", ""}));
    EXPECT_EQ(Form1->ComboBox6->items().last(), "5");
    EXPECT_EQ(Form1->ComboBox14->items().last(), "6");
    QStringList pos = Form1->ComboBox19->items();
    EXPECT_EQ(pos.mid(0, 3), (QStringList{"-20", "-10", "-9"}));
    EXPECT_EQ(pos.last(), "50");
    // The position list has 20 and 25 but not 21, so it does not hold every whole number up to its
    // last entry, 50.
    EXPECT_TRUE(pos.contains("20") && pos.contains("25") && !pos.contains("21"));
    EXPECT_EQ(Form1->ComboBox47->items().mid(0, 5), (QStringList{"9", "10", "11", "12", "14"}));
}

// The fields are applied one after another, without a rollback: an error leaves the earlier ones
// applied and the later ones as they were.
TEST(Settings, CloseAppliesInOrder) {
    kit::App app;
    Count recalc, build;
    recalc.bind(TForm1::Step::Recalc);
    build.bind(TForm1::Step::Sheet);
    Form1->Button46->click();
    // Four new rates, of which the third cannot be read. The fourth is valid, so whether it is
    // applied shows if the closing went on after the error.
    Form1->Edit18->setText("2.5");
    Form1->Edit19->setText("7");
    Form1->Edit20->setText("1x");
    Form1->Edit21->setText("25000");
    // The overhead rate is no whole number: the apply stops there.
    app.script.expectError("1x");
    ui::dispatch([] { Form1->Button73->click(); });
    // The two rates before the bad one have arrived, 2.5 and 7. The overhead rate is still 9, and
    // the labour rate is still 20000 although 25000 was typed.
    EXPECT_EQ(Form1->zatuzaihi, 2.5);
    EXPECT_EQ(Form1->genbazatupiritu, 7);
    EXPECT_EQ(Form1->syokeihiritu, 9);
    EXPECT_EQ(Form1->roumutanka, 20000);
    // After an error the panel stays open for the correction, and no line has been repriced with
    // the half-applied rates.
    EXPECT_TRUE(Form1->Panel23->visible());
    EXPECT_EQ(recalc.n, 0);

    // Corrected: every rate applied, the lines repriced, the panel closed.
    Form1->Edit20->setText("10");
    // A path that cannot be used does not stop the closing as a bad rate does: it is named in a
    // message, the data folder under the program's folder is used, and the panel closes.
    Form1->Edit50->setText("C:\\積算\\data\\");
    app.script.answer("データフォルダ「C:\\積算\\data\\」は使えません");
    double labourAtRecalc = 0;
    // Reads the labour rate while the recalculation runs. Checking it after the click would not
    // show whether the rate was set before the lines were repriced or after.
    recalc.also = [&] { labourAtRecalc = Form1->roumutanka; };
    Form1->Button73->click();
    EXPECT_EQ(Form1->syokeihiritu, 10);
    EXPECT_EQ(Form1->roumutanka, 25000);
    EXPECT_EQ(labourAtRecalc, 25000);
    EXPECT_EQ(recalc.n, 1);
    EXPECT_EQ(build.n, 0); // the sheet is not shown
    EXPECT_EQ(Form1->strFilePath2, app.folder() + "data/");
    EXPECT_FALSE(Form1->Panel23->visible());
    // The menu item names the labour row by the text of Edit52, here still the designed one. The
    // check is passed over when the form has no such item.
    if (auto *n45 = Form1->findAs<ui::MenuItem>("N45"))
        EXPECT_EQ(n45->caption(), QStringLiteral("「労 務 費」の集計を表示する"));
    if (auto *cb = Form6->findAs<ui::ComboBox>("ComboBox1")) EXPECT_EQ(cb->text(), QStringLiteral("800"));
}

TEST(Settings, ClosingClearsTheYenOfARowWithAPercentAfterTheSheet) {
    kit::App app;
    Count recalc, build;
    recalc.bind(TForm1::Step::Recalc);
    // Filled from inside the sheet step, since the yen field is already empty again when the click
    // returns.
    QString yenAtBuild;
    build.also = [&] { yenAtBuild = Form1->Edit41->text(); };
    build.bind(TForm1::Step::Sheet);
    // With the sheet's grid showing, the closing builds the sheet; in the test before, where it
    // was hidden, the count stayed at 0.
    Form1->StringGrid6->show();
    Form1->Button46->click();
    // The second extra row gets both a percent and a yen amount. setText puts them in without the
    // keys or clicks that would clear one for the other. The third row has a yen amount alone.
    Form1->Edit37->setText("5");
    Form1->Edit41->setText("30000");
    Form1->Edit42->setText("1000");
    Form1->Button73->click();
    EXPECT_EQ(build.n, 1);
    // The order matters: the sheet was built while the amount was still 30000, and the field was
    // emptied after that.
    EXPECT_EQ(yenAtBuild, "30000");
    EXPECT_EQ(Form1->Edit41->text(), "");
    EXPECT_EQ(Form1->Edit37->text(), "5");
    // A row without a percent keeps its yen amount.
    EXPECT_EQ(Form1->Edit42->text(), "1000");
}

TEST(Settings, DataFolder) {
    kit::App app;
    // Each closing below would run the recalculation; it is held, as this test looks at the folder
    // alone.
    kit::holdStep(*Form1, TForm1::Step::Recalc);
    // Only an existing absolute folder is used; a path that cannot be is named.
    const QString file = kit::tempDir() + "file.txt";
    // Creates an empty file. The temporary QFile closes it at the end of the statement, so the
    // path exists but is no folder.
    QFile(file).open(QIODevice::WriteOnly);
    for (const char *s :
         {"Edit50", "", "data", "C:\\data\\", "\\\\server\\data\\", "/no/such/folder/", "data/", "./data"}) {
        Form1->Edit50->setText(QString::fromUtf8(s));
        // A message is expected just for texts with a slash, a backslash or a colon, that is,
        // those that look like a path. "Edit50", "data" and the empty text fall back to the
        // default folder silently, while "data/" and "./data" are named.
        if (QString::fromUtf8(s).contains(QRegularExpression("[/\\\\:]")))
            app.script.answer(QString::fromUtf8(s) + "」は使えません");
        Form1->Button46->click();
        Form1->Button73->click();
        // Each refused text leads to the same default folder, whether it was named in a message or
        // not.
        EXPECT_EQ(Form1->strFilePath2, app.folder() + "data/") << s;
    }
    // a file, and a folder named relative to the working folder
    for (const QString &s : {file, QDir::current().relativeFilePath(kit::tempDir())}) {
        // Both paths exist, so existing is not enough: the first is a file, and the second reaches
        // a real folder but is not absolute.
        Form1->Edit50->setText(s);
        app.script.answer("」は使えません");
        Form1->Button46->click();
        Form1->Button73->click();
        EXPECT_EQ(Form1->strFilePath2, app.folder() + "data/") << s.toStdString();
    }
    QString mine = kit::tempDir();
    // The folder dialog answers without the closing separator; the field then shows the path with
    // it, equal to mine.
    app.script.onFolder(mine.chopped(1));
    Form1->Button99->click();
    EXPECT_EQ(Form1->Edit50->text(), mine);
    Form1->Button73->click();
    EXPECT_EQ(Form1->strFilePath2, mine);
    // Cancelled: unchanged.
    app.script.onFolder("");
    // An empty answer stands for a cancelled dialog and must not overwrite the folder chosen
    // before.
    Form1->Button99->click();
    EXPECT_EQ(Form1->Edit50->text(), mine);
}

TEST(Settings, PlusMinusButtons) {
    struct {
        const char *in, *out;
    } rows[] = {
        {"", ""}, {"0", "0"}, {"1500", "-1500"}, {"-1500", "1500"}, {"1500.5", "-1500.5"}, {"0.1", "-0.1"},
    };
    // The sign is changed in the text itself: "1500.5" becomes "-1500.5" with its decimals kept.
    // The empty text stays empty and "0" gets no minus.
    for (auto &r : rows) EXPECT_EQ(settings::negatedAmount(r.in), QString::fromUtf8(r.out)) << r.in;
    // The same from the number the header's field read as it was written.
    for (auto &r : rows) {
        // A new header for each row, so no amount from an earlier row can be read. The result must
        // equal that of the text form for the same input.
        est::Header h;
        est::write(h, {est::HeaderField::extra2Amount, QString::fromUtf8(r.in)});
        EXPECT_EQ(settings::negatedAmount(h, est::HeaderField::extra2Amount), QString::fromUtf8(r.out)) << r.in;
    }

    kit::App app;
    // The two lists go together by index: Button77 changes Edit40, and Button90 to Button92 change
    // Edit41 to Edit43.
    ui::Button *pm[4] = {Form1->Button77, Form1->Button90, Form1->Button91, Form1->Button92};
    ui::Edit *yen[4] = {Form1->Edit40, Form1->Edit41, Form1->Edit42, Form1->Edit43};
    for (int i = 0; i < 4; ++i) {
        yen[i]->setText("1500");
        pm[i]->click();
        EXPECT_EQ(yen[i]->text(), "-1500") << i;
        // A second click gives back the first text, "1500", without a plus sign.
        pm[i]->click();
        EXPECT_EQ(yen[i]->text(), "1500") << i;
    }
    Form1->Edit40->setText("12a");
    app.script.expectError("12a");
    // "12a" is no number: the click reports an error and the field keeps what was typed, so it can
    // be corrected.
    ui::dispatch([] { Form1->Button77->click(); });
    EXPECT_EQ(Form1->Edit40->text(), "12a");
}

TEST(Settings, LeavingTheRatesEmpty) {
    kit::App app;
    struct {
        ui::Edit *e;
        ui::CheckBox *hide;
    } rows[] = {{Form1->Edit19, Form1->CheckBox3}, {Form1->Edit20, Form1->CheckBox4}};
    for (auto &r : rows) {
        // A double click empties the field. Leaving it empty then puts "0" there and ticks the box
        // that hides the rate.
        r.e->dblClick();
        EXPECT_EQ(r.e->text(), "");
        // The handler is called directly, without moving the focus; the next test goes the same
        // way with real keys.
        r.e->onExit();
        EXPECT_EQ(r.e->text(), "0");
        EXPECT_TRUE(r.hide->checked());
        // Replacing the "0" by "7" unticks; leaving at "7" does not tick again.
        r.e->setText("");
        r.e->typeText("7");
        EXPECT_FALSE(r.hide->checked());
        r.e->onExit();
        EXPECT_EQ(r.e->text(), "7");
        EXPECT_FALSE(r.hide->checked());
        // Typed digits only; Enter is swallowed unless the field holds "0".
        r.e->typeText("a\r");
        EXPECT_EQ(r.e->text(), "7");
    }
}

// Typed by keys: a rate left at "0" ticks its "do not show" box, a rate
// typed over it unticks the box.
TEST(Settings, TypedRatesTickTheirBoxes) {
    kit::App app;
    TForm1 &f = *Form1;
    f.Button46->click();
    // Focus and key events need an active window, unlike the handlers called directly in the test
    // above.
    kit::activate(f);
    struct {
        ui::Edit *e;
        ui::CheckBox *hide;
        // Points into the open document's header, so the checks below read the stored value after
        // each key without fetching it again.
        const QString *rate;
        const bool *hidden;
    } rows[] = {{f.Edit19, f.CheckBox3, &f.doc.header().siteRate, &f.doc.header().siteHidden},
                {f.Edit20, f.CheckBox4, &f.doc.header().overheadRate, &f.doc.header().overheadHidden}};
    for (auto &r : rows) {
        SCOPED_TRACE(r.e->name().toStdString());
        r.e->setFocus();
        // Empties the field first, so that the key typed next stands alone and is not added to the
        // old rate.
        r.e->dblClick();
        kit::typeKeys("0");
        kit::pressKey(Qt::Key_Tab);
        EXPECT_TRUE(r.hide->checked());
        EXPECT_TRUE(*r.hidden);
        r.e->setFocus();
        r.e->dblClick();
        kit::typeKeys("7");
        // The box is already unticked by the key itself, before Tab leaves the field.
        EXPECT_FALSE(r.hide->checked());
        kit::pressKey(Qt::Key_Tab);
        EXPECT_EQ(*r.rate, "7");
        // The document follows as well: after Tab its header holds the rate "7" and no longer
        // hides it, as the box shows.
        EXPECT_FALSE(*r.hidden);
    }
}

// A figure typed that passes 15 digits is refused as it is typed, with the
// guard's message: the field keeps the text it had, and so does the
// document. (The tax rate of 308 digits showed "INF" on the sheet.)
TEST(Settings, TypedFiguresBeyondFifteenDigitsAreRefused) {
    kit::App app;
    TForm1 &f = *Form1;
    f.Button46->click();
    kit::activate(f);
    // Each row pairs a field with its text in the document's header and with the name the message
    // must give it.
    const struct {
        ui::Edit *e;
        const QString *field;
        const char *label;
    } rows[] = {{f.Edit51, &f.doc.header().taxRate, "消費税率"},
                {f.Edit21, &f.doc.header().labourPrice, "労務単価"},
                {f.Edit40, &f.doc.header().extra1Amount, "その他経費(円)"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.label);
        // Emptied first, so that the typed digits alone count towards the limit of 15.
        r.e->setText(QString());
        r.e->setFocus();
        // One answer for each row, for the one digit too many; the 15 digits before it bring no
        // message.
        app.script.answer(QStringLiteral("見積書設定の%1が15桁を超えます。").arg(QString::fromUtf8(r.label)));
        kit::typeKeys("9999999999999999"); // the 16th digit is refused
        EXPECT_EQ(r.e->text(), "999999999999999");
        // The refused digit reaches neither the box nor the header, so the two still hold the same
        // 15 nines.
        EXPECT_EQ(*r.field, "999999999999999");
        EXPECT_EQ(app.script.beeps, 1);
        // The three rows share one App and its beep counter, so it goes back to 0 for the next row
        // to expect 1 again.
        app.script.beeps = 0;
    }
}

// The rounding step's box takes typed text too: a step typed beyond 15
// digits is refused as the figure fields refuse theirs.
TEST(Settings, ATypedRoundingStepBeyondFifteenDigitsIsRefused) {
    kit::App app;
    TForm1 &f = *Form1;
    f.Button46->click();
    kit::activate(f);
    f.ComboBox42->setText(QString());
    f.ComboBox42->setFocus();
    app.script.answer(QStringLiteral("見積書設定のＡ材の丸めが15桁を超えます。"));
    kit::typeKeys("1000000000000000"); // the 16th digit is refused
    // Of the 1 and its 15 zeros, the last zero is refused, which leaves a 1 with 14 zeros, 15
    // digits in all. The header below has the same text.
    EXPECT_EQ(f.ComboBox42->text(), "100000000000000");
    EXPECT_EQ(f.doc.header().stepA, "100000000000000");
    EXPECT_EQ(app.script.beeps, 1);
}

TEST(Settings, ExtraRowsPercentAgainstYen) {
    kit::App app;
    // Four different factors, none of them 100, so that a reset shows and can be told from a reset
    // of the wrong row.
    Form1->writeSettings(
        {{est::extraFactor(0), 80}, {est::extraFactor(1), 90}, {est::extraFactor(2), 70}, {est::extraFactor(3), 60}});
    Form1->Edit36->setText("");
    Form1->Edit40->setText("5000");
    // The first key in the percent clears the yen and resets the factor.
    Form1->Edit36->pressKey('5');
    // pressKey ran the key handler without entering text, so after this the field holds one "5"
    // and not two.
    Form1->Edit36->typeText("5");
    EXPECT_EQ(Form1->Edit40->text(), "");
    EXPECT_EQ(Form1->Edit36->text(), "5");
    // The factor went from 80 back to 100 when the row changed to a percent.
    EXPECT_EQ(Form1->sonota[0], 100);
    // Clicking the yen clears the percent and keeps the factor.
    Form1->writeSettings({{est::extraFactor(0), 85}});
    // Going the other way, from percent to yen, the factor of 85 must survive.
    Form1->Edit40->click();
    EXPECT_EQ(Form1->Edit36->text(), "");
    EXPECT_EQ(Form1->sonota[0], 85);
    // The other rows, by click.
    Form1->Edit43->setText("100");
    // A click alone, without a key, makes the fourth row a percent row: its yen is cleared and its
    // factor goes from 60 to 100. The second and third rows keep their 90 and 70.
    Form1->Edit39->click();
    EXPECT_EQ(Form1->Edit43->text(), "");
    EXPECT_EQ(Form1->sonota, (std::array<double, 4>{85, 90, 70, 100}));
    Form1->Edit32->setText("運搬費");
    // A click on the name field empties it for a new name; the text is not kept for editing.
    Form1->Edit32->click();
    EXPECT_EQ(Form1->Edit32->text(), "");
}

TEST(Settings, RoundingModeAndExcelButtons) {
    kit::App app;
    Count build;
    build.bind(TForm1::Step::Sheet);
    Form1->Edit23->setText("120000");
    Form1->Edit24->setText("150000");
    // Chooses an entry by its text as a user would, so the test does not depend on its place in
    // the list.
    auto pick = [](const char *s) {
        Form1->ComboBox35->pick(Form1->ComboBox35->items().indexOf(QString::fromUtf8(s)));
    };
    pick("手動計算");
    EXPECT_EQ(Form1->Edit23->text(), "120000");
    EXPECT_EQ(Form1->Edit24->text(), "150000");
    // The number of builds for one choice is left open; the second choice is therefore compared
    // with the count taken before it.
    EXPECT_GE(build.n, 1);
    int before = build.n;
    pick("1000");
    // With a rounding step chosen, the two figures typed by hand no longer hold and are cleared,
    // whereas the choice before kept them.
    EXPECT_EQ(Form1->Edit23->text(), "");
    EXPECT_EQ(Form1->Edit24->text(), "");
    EXPECT_GT(build.n, before);

    EXPECT_TRUE(Form1->Panel80->visible());
    Form1->Button97->click();
    EXPECT_FALSE(Form1->Panel80->visible());
    // The count must hold before the first sound is read by index, or the next line would read
    // past the list.
    ASSERT_EQ(app.script.sounds.size(), 1);
    EXPECT_EQ(app.script.sounds[0], app.folder() + "SW06.wav");

    Form1->Button104->click();
    // The first button writes one ready-made name into the field and the second writes the
    // designed name back.
    EXPECT_EQ(Form1->Edit52->text(), "電 工 費");
    Form1->Button44->click();
    EXPECT_EQ(Form1->Edit52->text(), "労 務 費");
}

TEST(Settings, StepStaysUsable) {
    // An empty or blank text and "0" count as usable, as do whole numbers such as 250 that are no
    // power of ten.
    for (const char *ok : {"1", "10", "100", "10000", "", " ", "0", "250"})
        EXPECT_TRUE(settings::usableStep(QString::fromUtf8(ok))) << ok;
    // Refused are a minus sign, letters, decimals and full-width digits.
    for (const char *bad : {"-10", "abc", "2.5", "1e3x", "－１"})
        EXPECT_FALSE(settings::usableStep(QString::fromUtf8(bad))) << bad;
    // The same from the number the header's step read as it was written.
    for (const char *text : {"1", "10", "", " ", "0", "250", "-10", "abc", "2.5", "1e3x", "－１"}) {
        est::Header h;
        est::write(h, {est::HeaderField::stepA, QString::fromUtf8(text)});
        // Compares the two forms with each other, not with a fixed result, so a rule changed in
        // one of them alone fails here.
        EXPECT_EQ(settings::usableStep(h), settings::usableStep(QString::fromUtf8(text))) << text;
    }

    kit::App app;
    QString stepAtRecalc;
    // The step is read while the recalculation runs, because that is the value the lines are
    // priced with.
    kit::onStep(*Form1, TForm1::Step::Recalc, [&](const kit::Run &) { stepAtRecalc = Form1->ComboBox42->text(); });
    Form1->ComboBox42->setText("100");
    // Leaving the box with a usable step makes it the one to go back to: after "-5" below the box
    // shows "100" again.
    Form1->ComboBox42->onExit();
    Form1->ComboBox42->setText("-5");
    Form1->ComboBox42->onExit();
    EXPECT_EQ(Form1->ComboBox42->text(), "100");
    // No leaving of the box this time: the closing has to put "100" back by itself, and before the
    // recalculation.
    Form1->ComboBox42->setText("abc");
    Form1->Button46->click();
    Form1->Button73->click();
    EXPECT_EQ(stepAtRecalc, "100");
}

TEST(Settings, KeypadFieldsAndCopperBase) {
    kit::App app;
    // The NET rate and the copper base run their operations.
    Count net, copper;
    net.bind(TForm1::Step::NetRate);
    copper.bind(TForm1::Step::CopperBase);
    Form1->Edit56->click();
    Form1->Edit56->typeText("5");
    // The click and the key each ran the operation, which makes 2. The key entered no digit, as
    // the field still shows "100".
    EXPECT_EQ(net.n, 2);
    EXPECT_EQ(Form1->Edit56->text(), "100");
    Form1->Edit62->click();
    EXPECT_EQ(copper.n, 1);

    ui::Edit *value = Form3->findAs<ui::Edit>("Edit1");
    // Without the keypad's field the rest cannot be tried. The checks above have already run and
    // still count.
    if (!value) GTEST_SKIP() << "keypad not built";
    // The social-insurance rate through the keypad.
    app.script.onModal("TForm3", [value](ui::Form &) {
        value->setText("12.5");
        return ui::mrOk;
    });
    // The "9" is not entered: the key opens the keypad, and the field takes the 12.5 set there.
    Form1->Edit57->typeText("9");
    EXPECT_EQ(Form1->Edit57->text(), "12.5");
    // The keypad's own field is emptied after use, so the next value does not start from the last
    // one.
    EXPECT_EQ(value->text(), "");
    // No value: the text as it was.
    app.script.onModal("TForm3", [](ui::Form &) { return ui::mrCancel; });
    Form1->Edit57->click();
    EXPECT_EQ(Form1->Edit57->text(), "12.5");
}
