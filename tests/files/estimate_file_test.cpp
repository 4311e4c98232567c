// The estimate file record: cells written and read back by their rules.
#include "files/estimate_file.h"
#include "files/records.h"
#include "platform/commatext.h"
#include "platform/textfile.h"

#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

#include "kit/kit.h"

using namespace files;

namespace {

// A window stand-in for the writer: control texts and ticks by name, as the
// header fields of those controls.
struct FakeWindow {
    // A control that is not listed here reads as an empty text or as unticked, because
    // QHash::value gives a default for a missing key. A test therefore names just the controls it
    // cares about.
    QHash<QString, QString> texts;
    QHash<QString, bool> ticks;
    est::Header header;
    // The sizes follow the grids: 46 condition rows of 3 cells, 30 item rows of 21 and 3 line rows
    // of 46. Row 0 is a heading row, so data starts at index 1, and the 30 item rows stand for 29
    // work items.
    std::vector<QStringList> conditions = std::vector<QStringList>(46, QStringList{"", "", ""});
    std::vector<QStringList> items = std::vector<QStringList>(30, QStringList(QList<QString>(21)));
    std::vector<QStringList> lines = std::vector<QStringList>(3, QStringList(QList<QString>(46)));
    // The snapshot keeps pointers to this object's members, not copies. The window must outlive
    // it, and a second call rebuilds the same header, so an earlier snapshot would then show the
    // new values.
    kas::Snapshot snapshot(int lineCount) {
        kas::Snapshot s;
        header = est::Header{};
        for (const est::HeaderControl &c : est::headerControls()) {
            if (c.text) header.*c.text = texts.value(c.control);
            if (c.flag) header.*c.flag = ticks.value(c.control);
        }
        // Radio buttons share one header field, so the reset and the choice need two passes. In a
        // single pass, a button later in the list would reset the choice that an earlier, ticked
        // button had just made.
        for (const est::HeaderControl &c : est::headerControls())
            if (c.choice) header.*c.choice = -1;
        for (const est::HeaderControl &c : est::headerControls())
            if (c.choice && ticks.value(c.control)) header.*c.choice = c.value;
        s.header = &header;
        s.conditions = &conditions;
        s.items = &items;
        // Row 0 is left out of the count, so 30 rows give 29.
        s.itemRows = int(items.size()) - 1;
        s.lines = &lines;
        s.lineCount = lineCount;
        return s;
    }
};

// ADD_FAILURE marks the test as failed without leaving it, which allows this function to return a
// value. After a parse error the caller goes on with an empty estimate.
kas::Estimate ok(const Parsed<kas::Estimate> &p) {
    if (auto *e = std::get_if<ParseError>(&p)) ADD_FAILURE() << e->message.toStdString();
    return std::holds_alternative<kas::Estimate>(p) ? std::get<kas::Estimate>(p) : kas::Estimate{};
}

// What the file sets through one control: its field's text or tick, or the
// choice of the radio button.
struct ControlSet {
    enum Kind { Text, Check, Radio } kind;
    QString text;
    bool flag = false;
};
// Actions are matched by header field, since they do not name a control. The value comes from
// e.header, so it is the final one even when several actions touch the field. An empty list means
// that the file leaves the control alone; an unknown control name gives an empty list too.
std::vector<ControlSet> actionsFor(const kas::Estimate &e, const QString &control) {
    std::vector<ControlSet> out;
    const est::HeaderControl *c = est::headerControl(control);
    for (const Action &a : e.actions) {
        if (!c || a.kind != Action::Header || a.header != c->field) continue;
        switch (c->kind) {
        case est::HeaderKind::Text: out.push_back({ControlSet::Text, e.header.*c->text}); break;
        case est::HeaderKind::Check: out.push_back({ControlSet::Check, {}, e.header.*c->flag}); break;
        case est::HeaderKind::Choice:
            // Buttons of one group share the field, so an action on it counts for the button whose
            // value was chosen and gives nothing for the others.
            if (e.header.*c->choice == c->value) out.push_back({ControlSet::Radio, {}});
            break;
        }
    }
    return out;
}
// The last matching action wins, as it would when the actions are applied in order. An empty
// result means the file does not set the field, which is different from setting it to 0.
std::optional<double> fieldOf(const kas::Estimate &e, Field f, int index = 0) {
    std::optional<double> v;
    for (const Action &a : e.actions)
        if (a.kind == Action::SetField && a.field == f && a.index == index) v = a.number;
    return v;
}
QString textOf(const kas::Estimate &e, const QString &control) {
    auto acts = actionsFor(e, control);
    return acts.empty()                       ? QStringLiteral("<none>")
           : acts.back().kind == ControlSet::Text ? acts.back().text
                                              : QStringLiteral("<tick>");
}

QString line(std::initializer_list<QString> cells) { return txt::commaText(QStringList(cells)); }

// Header lines whose number cells hold numbers.
QStringList minimalHeaders(const QString &a16 = "3", const QString &a21 = "0", const QString &c8 = "29") {
    // The order is header A, header B, two lines of conditions, header C and an empty sixth line,
    // so header C is at index 4. The parameters are the consumables rate, the number of work items
    // and the number of work-item lines that follow.
    QStringList a(46), b(46), c(46);
    a[16] = a16;
    a[17] = "6";
    a[18] = "9";
    a[19] = "20000";
    a[21] = a21;
    // Cells 42 to 45 of header B are the four extra expense factors. They are filled because a
    // missing factor is refused, as a case further down shows.
    for (int k = 42; k < 46; ++k) b[k] = "100";
    c[8] = c8;
    c[11] = "0";
    return {txt::commaText(a),
            txt::commaText(b),
            txt::commaText(QStringList(46)),
            txt::commaText(QStringList(46)),
            txt::commaText(c),
            txt::commaText(QStringList(46))};
}

} // namespace

TEST(EstimateFileWrite, LayoutOfHeadersItemsAndLines) {
    // One item, one line and a few controls are set, and the rest stays empty, so the same run
    // also shows what is written for an empty cell. The file rows are: 0 header A, 1 header B, 2
    // and 3 conditions, 4 header C, 5 empty, 6 to 34 work items, 35 the first line.
    FakeWindow w;
    w.texts = {{"Edit2", "霧丘, 工業"}, {"Edit21", "20000"}, {"Edit30", ""},      {"Edit31", ""},
               {"Edit57", ""},          {"Edit56", ""},      {"Label56", "令和"}, {"Edit52", "労 務 費"}};
    w.ticks = {{"CheckBox11", true}, {"RadioButton3", false}};
    w.lines[0][44] = "項目No.";
    w.lines[0][45] = "入力No.";
    w.lines[1][7] = "VVF \"2C\"";
    // The snapshot below is taken with a line count of 1, so this row must not be written although
    // the grid holds it.
    w.lines[2][7] = "not a line";
    w.items[1] = QStringList{"1", "1.電灯", "", "", "", "1.電灯", "1", "電灯"};
    while (w.items[1].size() < 21) w.items[1] << "";
    // A condition row becomes a column of the file: grid row 3 goes to cell 2, with grid column 1
    // in file row 2 and grid column 2 in file row 3.
    w.conditions[3][1] = " ■";
    w.conditions[3][2] = "条件 \"A\"";
    kas::Snapshot s = w.snapshot(1);
    s.treeCount = 1;
    s.verj = 5;
    // The four values go to cells 42 to 45 of header B, so 50.5 at index 1 is expected in cell 43.
    s.sonota = {100, 50.5, 100, 100};
    const auto rows = kas::composeCells(s);
    ASSERT_EQ(rows.size(), size_t(29 + 1 + 6)); // S + N + 6
    for (const auto &r : rows) ASSERT_EQ(r.size(), 46);
    EXPECT_EQ(rows[0][0], "霧丘, 工業");
    EXPECT_EQ(rows[0][21], "1");
    // Cells 41 and 42 are ticks written as "0" or "1". The 1 comes from CheckBox11, which is
    // ticked above; CheckBox10 is not set and so counts as unticked.
    EXPECT_EQ(rows[0][41], "0");
    EXPECT_EQ(rows[0][42], "1");
    EXPECT_EQ(rows[0][44], "項目No.");
    EXPECT_EQ(rows[0][45], "入力No.");
    EXPECT_EQ(rows[1][43], "50.5");
    EXPECT_EQ(rows[2][2], " ■");
    EXPECT_EQ(rows[3][2], "条件 \"A\"");
    EXPECT_EQ(rows[4][5], "無し"); // empty greeting
    EXPECT_EQ(rows[4][6], "無し"); // empty amount caption
    EXPECT_EQ(rows[4][8], "29");
    EXPECT_EQ(rows[4][11], "5");
    EXPECT_EQ(rows[4][14], "無し");
    // An empty rate is written as 100 in this cell, while the empty one in cell 14 is written as
    // 無し. The rule for an empty text depends on the cell.
    EXPECT_EQ(rows[4][15], "100");
    EXPECT_EQ(rows[4][18], "0");
    EXPECT_EQ(rows[4][19], "令和");
    EXPECT_EQ(rows[4][31], "1");
    EXPECT_EQ(rows[5], QStringList(46));
    EXPECT_EQ(rows[6][5], "1.電灯");
    EXPECT_EQ(rows[6][2], "無し");
    // Items have 21 columns but a file row has 46 cells. The cells past the item's columns stay
    // empty and do not get 無し.
    EXPECT_EQ(rows[6][21], "");
    for (int c = 0; c < 21; ++c) EXPECT_EQ(rows[7][c], "無し"); // a row after the last item
    EXPECT_EQ(rows[35][7], "VVF \"2C\"");
    const QStringList text = kas::joinCells(rows);
    // A cell with a comma or a blank is put in quotes, or it would be split when the line is read
    // back. Empty cells are written as nothing, so an empty row of 46 cells is 45 commas.
    EXPECT_TRUE(text[0].startsWith("\"霧丘, 工業\",,"));
    EXPECT_EQ(text[5], QString(45, u','));
    // A quote inside a quoted cell is doubled: VVF "2C" gives two quotes before 2C and three after
    // it, the last one closing the cell.
    EXPECT_TRUE(text[35].contains("\"VVF \"\"2C\"\"\""));
}

// The bytes show that an ASCII blank (20) brings in the quotes (22), while the full-width blank
// (81 40) does not. 無し therefore stands bare, and the line ends with CR LF.
TEST(EstimateFileWrite, Cp932BytesOfKnownTexts) {
    const QString path = kit::tempDir() + "bytes.kas";
    txt::writeLines(path, {line({"労 務 費", "無し", " ■", "　金"})});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray expected = QByteArray::fromHex("22984a2096b12094ef22") + "," + QByteArray::fromHex("96b382b5") +
                                "," + QByteArray::fromHex("222081a122") + "," + QByteArray::fromHex("81408be0") +
                                "\r\n";
    EXPECT_EQ(f.readAll().toHex(' '), expected.toHex(' '));
}

TEST(EstimateFileRead, ShortHandWrittenFileFollowsTheRules) {
    // The cells mix three states that the reader treats differently: a usable value, a single
    // blank and an empty cell. commaText writes the blank in quotes and the empty cell as nothing,
    // so the difference survives in the text.
    QStringList a(46), b(46), c(46);
    a[16] = "2.5";
    a[17] = "7";
    a[18] = " ";
    a[19] = " ";
    a[21] = "2";
    a[22] = "x";
    a[41] = "1";
    b[19] = "　";
    b[23] = " ";
    b[41] = " ";
    b[42] = " ";
    b[43] = "80";
    b[44] = "100";
    b[45] = "100";
    // header C stops after cell 11: later cells are missing
    QStringList cc = {"", " ", " ", "1", "0", "無し", " ", " ", " ", "1", "7", " "};
    QStringList text = {txt::commaText(a), txt::commaText(b),  line({" ■", "", " ■"}),
                        line({"条件1"}),   txt::commaText(cc), ""};
    // 29 work-item lines: two items, the rest empty
    text << line({"1", "1.電灯", "無し", "無し", "無し", "1.電灯", "無し", "電灯"});
    text << line({"2", "無し", "1-1.照明", "無し", "無し", "1-1.照明", "3", "照明", "100", "100"});
    // The cell for the number of work-item lines is blank, which reads as 29. The two items above
    // are therefore filled up to 29 lines; with fewer, the estimate line below would be taken as a
    // work item.
    for (int r = 3; r <= 29; ++r) text << QString();
    text << line({"1", "1-1.照明", "140", "01", "", "", "0000", "VVF", " "});
    text << QString();               // an empty text line is no line
    text << line({" ", "1-1.照明"}); // a first cell written empty is a line

    // The checks follow the header lines A, B and C. They show that a blank is not one rule: it
    // gives 0 for the overhead rate, keeps the current labour price and clears a tick.
    const kas::Estimate e = ok(kas::parse(text));
    EXPECT_EQ(*fieldOf(e, Field::Zatuzaihi), 2.5);
    EXPECT_EQ(*fieldOf(e, Field::Genbazatupiritu), 7);
    EXPECT_EQ(textOf(e, "Edit20"), "0"); // a blank overhead rate reads 0
    EXPECT_EQ(*fieldOf(e, Field::Syokeihiritu), 0);
    EXPECT_TRUE(actionsFor(e, "Edit21").empty()); // a blank labour price keeps the current one
    EXPECT_FALSE(fieldOf(e, Field::Roumutanka));
    EXPECT_TRUE(actionsFor(e, "CheckBox1").empty());   // strict: "x" leaves it
    ASSERT_EQ(actionsFor(e, "CheckBox11").size(), 0u); // missing? no: "" is not 0/1
    EXPECT_TRUE(actionsFor(e, "CheckBox10").size() == 1 && actionsFor(e, "CheckBox10")[0].flag);
    EXPECT_EQ(textOf(e, "Edit28"), ""); // a full-width blank gives empty
    EXPECT_EQ(textOf(e, "Edit23"), "");
    EXPECT_EQ(textOf(e, "Edit24"), ""); // missing stays missing
    EXPECT_EQ(textOf(e, "Edit52"), "労 務 費");
    EXPECT_EQ(textOf(e, "ComboBox38"), "0");
    EXPECT_EQ(*fieldOf(e, Field::Sonota, 0), 100);
    EXPECT_EQ(*fieldOf(e, Field::Sonota, 1), 80);
    EXPECT_EQ(textOf(e, "Edit51"), "8"); // missing tax rate
    EXPECT_EQ(textOf(e, "Edit55"), " "); // as read
    ASSERT_EQ(actionsFor(e, "CheckBox13").size(), 1u);
    EXPECT_FALSE(actionsFor(e, "CheckBox13")[0].flag); // blank clears
    EXPECT_TRUE(actionsFor(e, "CheckBox14")[0].flag);
    EXPECT_EQ(textOf(e, "Edit30"), "");       // "無し"
    EXPECT_EQ(textOf(e, "Edit31"), " 金");    // blank
    EXPECT_EQ(e.itemRows, 29);                // blank N
    EXPECT_FALSE(fieldOf(e, Field::Seikyu5)); // "7" leaves it
    EXPECT_EQ(*fieldOf(e, Field::Verj), 0);
    EXPECT_TRUE(actionsFor(e, "CheckBox19").empty()); // missing leaves it
    EXPECT_EQ(textOf(e, "Edit57"), "");               // missing: as read
    EXPECT_EQ(textOf(e, "Edit56"), "100");
    ASSERT_EQ(actionsFor(e, "RadioButton4").size(), 1u); // missing chooses RadioButton4
    EXPECT_EQ(textOf(e, "Edit59"), "");
    EXPECT_EQ(textOf(e, "Label56"), "平成");
    EXPECT_EQ(textOf(e, "Edit61"), "積算");
    EXPECT_EQ(textOf(e, "Label167"), "13");
    EXPECT_EQ(textOf(e, "ComboBox47"), "9");
    EXPECT_EQ(textOf(e, "ComboBox48"), "14");
    EXPECT_EQ(*fieldOf(e, Field::Curitu), 1);
    EXPECT_EQ(*fieldOf(e, Field::CopperManual), 0); // missing copper flag
    EXPECT_EQ(e.conditions[0][0], " ■");
    // This cell is present but empty, between two filled ones, and reads as one blank. A cell past
    // the end of its line, as in the next check, reads as empty.
    EXPECT_EQ(e.conditions[1][0], " ");
    EXPECT_EQ(e.conditions[3][0], "");
    EXPECT_EQ(e.conditions[0][1], "条件1");
    ASSERT_EQ(e.items.size(), 29u);
    EXPECT_EQ(e.items[0][2], ""); // "無し"
    EXPECT_EQ(e.items[1][6], "3");
    EXPECT_EQ(e.items[5], QStringList(21));
    ASSERT_EQ(e.lines.size(), 2u);
    EXPECT_EQ(e.lines[0][8], ""); // a blank cell becomes empty
    EXPECT_EQ(e.lines[0][6], "0000");
    EXPECT_EQ(e.lines[1][0], "");
    // The result counts rows from 1, so 2 means e.items[1], the item 1-1.照明 with three lines.
    EXPECT_EQ(kas::currentItemRow(e.items, 2), 2); // first item has children: the first with lines
}

TEST(EstimateFileRead, CopperAndCountCells) {
    QStringList t = minimalHeaders();
    // Header C is taken apart, changed and joined again, so the cells that are not named keep the
    // values from minimalHeaders.
    QStringList c = kas::cellsOf(t[4]);
    c[31] = "1.25";
    c[33] = "1";
    c[10] = "1";
    c[18] = "1";
    c[19] = "令和";
    c[8] = "40";
    t[4] = txt::commaText(c);
    // The header now says 40 work-item lines, so 40 must follow before the estimate line. The
    // number of work items itself stays 0, so these lines need no level.
    for (int r = 0; r < 40; ++r) t << line({"無し"});
    t << line({"1", "1.a", "101", "01", "01", "01", "0000", "照明"});
    const kas::Estimate e = ok(kas::parse(t));
    EXPECT_EQ(*fieldOf(e, Field::Curitu), 1.25);
    EXPECT_EQ(*fieldOf(e, Field::CopperManual), 1);
    EXPECT_EQ(*fieldOf(e, Field::Seikyu5), 1);
    EXPECT_EQ(actionsFor(e, "RadioButton3").size(), 1u);
    EXPECT_EQ(textOf(e, "Label56"), "令和");
    EXPECT_EQ(e.itemRows, 40);
    EXPECT_EQ(e.items.size(), 40u);
    EXPECT_EQ(e.lines.size(), 1u);
}

TEST(EstimateFileRead, DamagedFilesAreRefusedWithThePlace) {
    // line and cell count from 0, as the parser reports them. Each case spoils one cell of
    // otherwise good headers, so the reported place can be compared exactly.
    struct Case {
        const char *what;
        int line;
        int cell;
        QString value;
        QString fragment;
    };
    const Case cases[] = {
        {"consumables rate no number", 0, 16, "abc", "'abc' は有効な数値ではありません。"},
        {"site-expense rate decimal", 0, 17, "6.5", "'6.5' は有効な整数値ではありません。"},
        {"work-item count blank", 0, 21, " ", "有効な整数値ではありません"},
        {"more than 300 work items", 0, 21, "301", "301"},
        {"factor missing", 1, 45, "", "'' は有効な数値ではありません。"},
        {"N outside the grid", 4, 8, "400", "400"},
        {"format number no number", 4, 11, "v5", "'v5'"},
        {"copper factor no number", 4, 31, "x", "'x'"},
    };
    for (const Case &k : cases) {
        QStringList t = minimalHeaders();
        QStringList cells = kas::cellsOf(t[k.line]);
        cells[k.cell] = k.value;
        // a missing cell: the line ends before it
        t[k.line] = txt::commaText(k.value.isEmpty() ? cells.mid(0, k.cell) : cells);
        auto p = kas::parse(t);
        ASSERT_TRUE(std::holds_alternative<ParseError>(p)) << k.what;
        const ParseError &e = std::get<ParseError>(p);
        EXPECT_TRUE(e.message.contains(k.fragment)) << k.what << ": " << e.message.toStdString();
        EXPECT_EQ(e.line, k.line) << k.what;
        EXPECT_EQ(e.cell, k.cell) << k.what;
    }
    { // more work items than work-item lines
        // The header claims 31 work items but says that 29 lines follow; the count itself is
        // within the limit of 300 and is refused only against the number of lines.
        QStringList t = minimalHeaders("3", "31", "29");
        auto p = kas::parse(t);
        ASSERT_TRUE(std::holds_alternative<ParseError>(p));
        EXPECT_TRUE(std::get<ParseError>(p).message.contains("31"));
    }
    { // a level that is no whole number, or no level at all
        // A level must be a whole number in range: "5" is a whole number but too deep, and "1.0"
        // is refused although its value is 1. Index 6 is the first line after the six header
        // lines.
        for (const QString level : {"x", "5", "1.0"}) {
            QStringList t = minimalHeaders("3", "1", "29");
            t << line({level, "1.a", "", "", "", "1.a", "", "a"});
            auto p = kas::parse(t);
            ASSERT_TRUE(std::holds_alternative<ParseError>(p)) << level.toStdString();
            EXPECT_EQ(std::get<ParseError>(p).line, 6);
        }
    }
    { // any text file: the first number cell stops it (the empty rates keep or read 0)
        auto p = kas::parse({"hello world", "this is not an estimate"});
        ASSERT_TRUE(std::holds_alternative<ParseError>(p));
        EXPECT_EQ(std::get<ParseError>(p).cell, 21);
    }
}

TEST(FileNames, ExtensionAndProposedName) {
    // The ending is compared with upper and lower case kept apart and without the dot. So a.KAS
    // gets a second extension, while mykas counts as having one already.
    EXPECT_EQ(withExtension("a", "kas"), "a.kas");
    EXPECT_EQ(withExtension("a.kas", "kas"), "a.kas");
    EXPECT_EQ(withExtension("a.KAS", "kas"), "a.KAS.kas");
    EXPECT_EQ(withExtension("mykas", "kas"), "mykas");
    EXPECT_EQ(withExtension("plan.KXT", "kxt"), "plan.KXT.kxt");
    EXPECT_EQ(proposedName("新築/工事"), "新築_工事");
    // The leading dots go, and the backslash, the colon, the tab and the line end become one
    // underscore each: "_", a, "_", b, "_", c, "_".
    EXPECT_EQ(proposedName("..\\a:b\tc\n"), "_a_b_c_");
    EXPECT_EQ(proposedName("新築工事"), "新築工事");
    // Characters that change the reading direction are removed without an underscore, since they
    // have no visible place in the name.
    EXPECT_EQ(proposedName(QString::fromUtf8("a\u202Eb\u2066c\u200F")), "abc");
    // The limit counts UTF-8 bytes. a and b take 2 and the emoji 4, so it fits into 6 bytes but
    // not into 5, where it is dropped whole.
    EXPECT_EQ(proposedName(QString::fromUtf8("ab😀"), 5), "ab"); // never half a surrogate pair
    EXPECT_EQ(proposedName(QString::fromUtf8("ab😀c"), 6), "ab😀");
}

TEST(FileNames, UnencodableCharacterIsFound) {
    // Row and column are counted from 0. The emoji takes two UTF-16 units but is found as one
    // character and replaced by a single question mark.
    std::vector<QStringList> rows = {{"abc", "労務"}, {"x", "a😀b"}};
    auto bad = firstUnencodable(rows);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->row, 1);
    EXPECT_EQ(bad->col, 1);
    EXPECT_TRUE(bad->character.contains("1F600"));
    EXPECT_EQ(encodableText("a😀b労"), "a?b労");
    EXPECT_EQ(kas::placeOf(0, 0, 29), "見積書設定 (会社情報－1)");
    EXPECT_EQ(kas::placeOf(7, 3, 29), "工事項目 2行目");
    EXPECT_EQ(kas::placeOf(36, 7, 29), "明細 2行目 品名");
}
