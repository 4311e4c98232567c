// The catalogue a fresh installation ships: every file parses, the menu keeps
// the placement the cost summary reads, every category has its button set and
// lists, and every material row is complete.

#include "catalog/maintenance.h"
#include "catalog/menu.h"
#include "costsummary/aggregation.h"
#include "costsummary/categories.h"
#include "menu_kit.h"
#include "platform/system.h"
#include "platform/numbers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Callers append file names straight to this path, so it has to end in a separator.
QString shipped() { return sys::shippedData(); }

bool isNumber(const QString &s) { return txt::parseReal(s).has_value(); }

// A file that cannot be opened reads as "(missing)" and not as empty bytes, so an absent copy
// never compares equal to an empty shipped file.
QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

// A program folder gets every shipped file it lacks, in the folder of the
// same name; a file it has stays as it is.
TEST(ShippedCatalogue, AProgramFolderGetsTheShippedFilesItLacks) {
    QTemporaryDir dir;
    const QString to = dir.path() + "/";
    sys::fillFromShipped(to);
    QStringList files;
    const QDir from(shipped());
    // The iterator yields paths below the shipped folder. Made relative, the same name can be
    // appended to either root when the copies are compared.
    for (QDirIterator it(shipped(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << from.relativeFilePath(it.next());
    // Without these two checks an empty shipped folder would leave the comparison loop with
    // nothing to do, and the test would pass.
    ASSERT_TRUE(files.contains("setutei.kxt"));
    ASSERT_TRUE(files.contains("data/101.DATA"));
    for (const QString &f : files) EXPECT_EQ(bytesOf(to + f), bytesOf(shipped() + f)) << f.toStdString();
    {
        // The inner block matters: leaving it destroys the QFile, which flushes and closes it, so
        // "changed" is on disk before the second fill runs.
        QFile changed(to + "setutei.kxt");
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write("changed");
    }
    // One file now differs and another is gone, so a single second fill shows both halves of the
    // rule: the first keeps "changed", the second comes back with the shipped bytes.
    ASSERT_TRUE(QFile::remove(to + "data/101.DATA"));
    sys::fillFromShipped(to);
    EXPECT_EQ(bytesOf(to + "setutei.kxt"), "changed");
    EXPECT_EQ(bytesOf(to + "data/101.DATA"), bytesOf(shipped() + "data/101.DATA"));
}

TEST(ShippedCatalogue, MenuKeepsTheFixedPlacement) {
    catalog::Rows menu = catalog::readRows(shipped() + "ｺｰﾄﾞ.DATA", 9);
    // An assertion that stops the test, because the loops below index rows up to 19.
    ASSERT_GE(menu.size(), 20u);
    // Names and codes sit in pairs of columns, the code on the right. The first pair runs 101 to
    // 119 in rows 0 to 18, the second 120 to 139 and the third 140 to 159, each code being the row
    // number plus the base of its pair.
    for (int r = 0; r <= 18; ++r) EXPECT_EQ(menu[r][1], QString::number(101 + r)) << r;
    for (int r = 0; r <= 19; ++r) EXPECT_EQ(menu[r][3], QString::number(120 + r)) << r;
    for (int r = 0; r <= 19; ++r) EXPECT_EQ(menu[r][5], QString::number(140 + r)) << r;
    EXPECT_EQ(menu[0][7], "301");
    EXPECT_EQ(menu[1][7], "302");
    // A name without a code, or a code without a name, fails here: both cells of a pair are filled
    // or both are blank.
    for (const QStringList &row : menu)
        for (int c : {0, 2, 4, 6}) EXPECT_EQ(txt::isBlank(row[c]), txt::isBlank(row[c + 1])) << row[c].toStdString();
}

TEST(ShippedCatalogue, EveryCategoryHasButtonsListsAndAnUnregisteredRow) {
    const QString data = shipped() + "data/";
    catalog::Rows menu = catalog::readRows(shipped() + "ｺｰﾄﾞ.DATA", 9);
    // Registered materials per category code, with the unregistered rows left out. Reading a code
    // that was never counted yields 0, so an absent category fails its minimum below.
    std::map<QString, int> materials;
    int lists = 0;
    for (const QStringList &row : menu)
        for (int c : {1, 3, 5, 7}) {
            const QString code = row[c];
            if (txt::isBlank(code)) continue;
            catalog::Rows set = catalog::readRows(data + catalog::buttonSetName(code), 3);
            // Row 0 is passed over and rows 1 to 20 are the buttons, so anything but 21 rows would
            // make the indexing below run wrong. That is why this one stops the test.
            ASSERT_EQ(set.size(), 21u) << code.toStdString();
            ASSERT_FALSE(txt::isBlank(set[1][0])) << code.toStdString();
            // The first button's list is named by the bare category code, "102.txt" for 102.
            EXPECT_EQ(set[1][1], code + ".txt");
            EXPECT_TRUE(QFileInfo::exists(data + catalog::fallbackStem(code) + ".DATA")) << code.toStdString();
            for (int b = 1; b <= 20; ++b) {
                // Exactly one space marks a button that is not in use. An empty caption is not
                // taken as unused, and its list is checked like the others.
                if (set[b][0] == " ") continue;
                ++lists;
                EXPECT_TRUE(txt::parseInt(set[b][2]).has_value());
                catalog::Rows list = catalog::readMaterialList(data + set[b][1]);
                int unregistered = 0;
                for (size_t r = 1; r < list.size(); ++r) {
                    const QStringList &m = list[r];
                    const std::string where = (set[b][1] + " " + QString::number(r)).toStdString();
                    // A material repeats where it is filed: the category code comes first, then
                    // the button number in two digits, so the third button of 148 holds rows
                    // starting "148", "03".
                    EXPECT_EQ(m[0], code) << where;
                    EXPECT_EQ(m[1], catalog::twoDigits(b)) << where;
                    for (int p = 1; p <= 3; ++p) EXPECT_EQ(m[p].size(), 2) << where;
                    EXPECT_FALSE(txt::isBlank(m[4])) << where;
                    EXPECT_FALSE(txt::isBlank(m[7])) << where;
                    // These columns may be blank, but text that does not parse as a number fails.
                    // The name and the unit above may not be blank at all.
                    for (int n : {8, 10, 11, 12})
                        EXPECT_TRUE(txt::isBlank(m[n]) || isNumber(m[n])) << where << " col " << n;
                    EXPECT_EQ(m[16], "100") << where;
                    EXPECT_EQ(m[17], "100") << where;
                    EXPECT_TRUE(txt::isBlank(m[18])) << where;
                    // U+FFFD is what a text decoder puts in place of bytes it cannot convert, so
                    // finding one means the list was not decoded cleanly.
                    for (const QString &cell : m) EXPECT_FALSE(cell.contains(QChar(0xFFFD))) << where;
                    if (m[4] == catalog::unregisteredName()) ++unregistered;
                    else ++materials[code];
                    // Labour factors within the range of the published standards.
                    if (!txt::isBlank(m[10])) {
                        // A material without a labour factor leaves the cell blank. A written zero
                        // is refused, and 20 itself is still accepted.
                        double f = txt::toReal(m[10]);
                        EXPECT_GT(f, 0) << where;
                        EXPECT_LE(f, 20) << where;
                    }
                }
                // Each list carries one unregistered row, neither missing nor doubled.
                EXPECT_EQ(unregistered, 1) << set[b][1].toStdString();
            }
        }
    EXPECT_GE(lists, 61);
    // The main categories a contractor needs on the first day.
    for (const char *code : {"102", "107", "120", "140", "144", "146", "148"}) EXPECT_GE(materials[code], 20) << code;
    // These seven categories share one minimum, so a single one may be small as long as together
    // they reach 20.
    int lowVoltage = 0;
    for (const char *code : {"122", "123", "124", "125", "128", "129", "133"}) lowVoltage += materials[code];
    EXPECT_GE(lowVoltage, 20);
    EXPECT_GE(materials["142"], 10);
    EXPECT_GE(materials["301"], 5);
    EXPECT_GE(materials["302"], 5);
}

namespace {

// Every material of the shipped catalogue as its buttons offer it.
std::vector<QStringList> shippedMaterials() {
    const QString data = shipped() + "data/";
    std::vector<QStringList> out;
    for (const QStringList &row : catalog::readRows(shipped() + "ｺｰﾄﾞ.DATA", 9))
        for (int c : {1, 3, 5, 7}) {
            if (txt::isBlank(row[c])) continue;
            // Lists are reached through the menu and the button sets, not by scanning the folder,
            // so a list that no button names adds nothing here.
            const catalog::Rows set = catalog::readRows(data + catalog::buttonSetName(row[c]), 3);
            for (size_t b = 1; b < set.size(); ++b) {
                if (set[b][0] == " ") continue;
                const catalog::Rows list = catalog::readMaterialList(data + set[b][1]);
                for (size_t r = 1; r < list.size(); ++r)
                    if (list[r][4] != catalog::unregisteredName()) out.push_back(list[r]);
            }
        }
    return out;
}

// The label of the cost summary row a line of these code parts adds into.
QString costRowLabel(const QStringList &m) {
    const cost::Route r = cost::route(m[0], m[1], m[2], m[3]);
    // The marker equals none of the expected labels, so an unmatched material fails and shows up
    // by this text in the failure message.
    if (!r.matched) return QStringLiteral("(消耗雑材料: no rule)");
    if (r.block == cost::Block::Expense) {
        // Keyed by the row number within the expense block, for instance 6 for daytime
        // electricians. A row that is not listed makes at() below throw, so a new expense row that
        // shipped materials reach needs its label here too.
        static const std::map<int, const char *> labels = {
            {0, "その他"},       {6, "電工費(昼間)"}, {10, "撤去処分費"},   {11, "塗装費"},   {12, "土工費"},
            {13, "斫り工費"},    {14, "天井開口費"},  {16, "高所作業車費"}, {17, "リース費"}, {18, "搬入据付費"},
            {19, "建柱費"},      {20, "運搬費"},      {21, "耐圧試験費"},   {33, "申請手続費"}};
        return QString::fromUtf8(labels.at(r.row));
    }
    // The same row number occurs on both sides of the summary, so the block chooses which label is
    // taken. Padding is trimmed to let it compare with the plain labels; a row not in the table
    // gives an empty label, which no kind expects.
    for (const cost::CategoryRow &c : cost::categoryRows())
        if (c.row == r.row) return QString::fromUtf8(r.block == cost::Block::Left ? c.a : c.l).trimmed();
    return QString();
}

} // namespace

// The cost summary files a line by its code parts: every shipped material
// reaches a row of the summary by a rule of its own (none falls to the
// catch-all row), and the row is the one of its kind.
TEST(ShippedCatalogue, EveryMaterialLandsOnTheCostSummaryRowOfItsKind) {
    const std::vector<QStringList> materials = shippedMaterials();
    // Keeps the loop below from passing on an empty or badly shortened catalogue.
    ASSERT_GT(materials.size(), 400u);
    for (const QStringList &m : materials)
        EXPECT_TRUE(cost::route(m[0], m[1], m[2], m[3]).matched) << (m.mid(0, 6).join(' ')).toStdString();

    // Each pair is a material name as it stands in column 4 and the summary label it must reach.
    // Where several rows share a name, all of them have to land on that label.
    const std::pair<const char *, const char *> kinds[] = {
        {"キュービクル式高圧受電設備", "高低圧盤"},
        {"避雷器", "高圧機器"},
        {"地絡継電装置付高圧交流負荷開閉器", "高圧機器"},
        {"低圧進相コンデンサ", "ＳＣ・ＳＲ"},
        {"差動式スポット型感知器", "自火報"},
        {"P型1級受信機", "自火報"},
        {"ナースコール親機", "インターホン"},
        {"UHFアンテナ", "テレビ共聴"},
        {"ネットワークカメラ", "ＩＴＶ"},
        {"避雷突針", "避雷針"},
        {"情報コンセント", "弱電設備"},
        {"薄鋼電線管", "電線管類"},
        {"硬質ビニル電線管", "電線管類"},
        {"金属製可とう電線管", "電線管類"},
        {"合成樹脂製可とう電線管", "ＰＦ管ＣＤ管"},
        {"波付硬質合成樹脂管", "エフレックス"},
        {"600Vビニル絶縁電線", "電線"},
        {"VVFケーブル", "VVFケーブル"},
        {"CVケーブル 600V", "ケーブル"},
        {"耐火ケーブル", "耐火ケーブル"},
        {"耐熱電線", "耐火ケーブル"},
        {"同軸ケーブル", "弱電ケーブル"},
        {"UTPケーブル", "弱電ケーブル"},
        {"光ファイバケーブル", "弱電ケーブル"},
        {"高圧ケーブル端末処理", "端末処理材"},
        {"埋込スイッチ", "配線器具"},
        {"埋込コンセント", "配線器具"},
        {"防雨形コンセント", "配線器具"},
        {"フロアコンセント", "配線器具"},
        {"プレート", "配線器具"},
        {"電極", "電極"},
        {"電極結線", "電極"},
        {"ポリエチレン被覆鋼管（PLP）", "屋外電路材"},
        {"コンクリートトラフ", "屋外電路材"},
        {"ハンドホール", "ハンドホール"},
        {"接地極", "接地材料"},
        {"仮設電気", "その他一般材2"},
        {"電工", "電工費(昼間)"},
        {"はつり工", "斫り工費"},
        {"撤去", "撤去処分費"},
        {"機器搬入", "搬入据付費"},
        {"運搬費", "運搬費"},
        {"普通作業員", "その他"},
        {"根切り", "土工費"},
    };
    for (const auto &[name, label] : kinds) {
        int found = 0;
        for (const QStringList &m : materials)
            if (m[4] == QString::fromUtf8(name)) {
                ++found;
                EXPECT_EQ(costRowLabel(m), QString::fromUtf8(label)) << m.mid(0, 6).join(' ').toStdString();
            }
        // A renamed or removed material would otherwise skip its check silently.
        EXPECT_GT(found, 0) << name;
    }
}

TEST(ShippedCatalogue, SupplyRatesFollowTheKindOfMaterial) {
    const QString data = shipped() + "data/";
    // This goes by the files in the folder, not by the menu, so the unregistered rows are checked
    // as well.
    for (const QString &file : QDir(data).entryList({"*.txt"})) {
        catalog::Rows list = catalog::readMaterialList(data + file);
        for (size_t r = 1; r < list.size(); ++r) {
            const double supply = txt::toReal(list[r][11]);
            const int code = list[r][0].toInt();
            // Codes below 140, apart from 128, must supply at exactly 100; the rest may go up to
            // 110. So 107 at 105 fails while 148 at 105 passes.
            if (code < 140 && code != 128) EXPECT_EQ(supply, 100) << file.toStdString();
            else EXPECT_TRUE(supply >= 100 && supply <= 110) << file.toStdString();
        }
    }
}

TEST(ShippedCatalogue, FirstStartPicksAMaterialFromTheMenu) {
    kit::App app;
    // The label, the name and the row together make item 1 the current one, and are set before the
    // menu is opened.
    Form1->showItemLabel("1.電灯設備");
    Form1->koumokumei = "1.電灯設備";
    Form1->nodrow = 1;
    Form1->Button17->click();
    Form1->Button13->click();
    ASSERT_TRUE(Form1->Panel9->visible());
    // 148 配線器具, the material pair of row 8.
    Form1->StringGrid2->userMove(4, 8, 0);
    // Row 8 of the third pair is 140 + 8 = 148, the placement checked in
    // MenuKeepsTheFixedPlacement. The pointer is moved onto the cell before the press, as a user
    // would do.
    Form1->StringGrid2->userPress(ui::MouseButton::Left, 4, 8);
    ASSERT_TRUE(Form1->Panel14->visible());
    EXPECT_EQ(Form1->Button21->caption(), "スイッチ");
    EXPECT_EQ(Form1->Button22->caption(), "電極");
    EXPECT_EQ(Form1->Button23->caption(), "コンセント");
    EXPECT_FALSE(Form1->Button25->enabled());
    // Button21 stands for the first button of the set, so Button23 is the third. That is the "03"
    // expected in Edit2 below.
    Form1->Button23->click();
    ASSERT_GT(Form1->StringGrid3->rowCount(), 5);
    EXPECT_EQ(Form1->StringGrid3->cell(4, 1), "埋込コンセント");
    // The answer has to be queued before the double click, because that click opens the modal
    // form.
    app.script.onModal("TForm2", [](ui::Form &f) {
        EXPECT_EQ(f.find("Edit1")->text(), "148");
        EXPECT_EQ(f.find("Edit2")->text(), "03");
        EXPECT_EQ(f.find("ComboBox5")->text(), "埋込コンセント");
        EXPECT_EQ(f.find("Edit11")->text(), "300");
        EXPECT_EQ(f.find("Edit12")->text(), "0.06");
        return ui::mrCancel;
    });
    Form1->StringGrid3->userDoubleClick(4, 1);
}
