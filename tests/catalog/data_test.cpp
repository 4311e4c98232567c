// The catalogue a fresh installation ships: every file parses, the menu keeps
// the placement the cost summary reads, every category has its button set and
// lists, and every material row is complete.

#include "catalog/maintenance.h"
#include "catalog/menu.h"
#include "menu_kit.h"
#include "platform/system.h"
#include "platform/numbers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

QString shipped() { return sys::shippedData(); }

bool isNumber(const QString &s) { return txt::parseReal(s).has_value(); }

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
    for (QDirIterator it(shipped(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << from.relativeFilePath(it.next());
    ASSERT_TRUE(files.contains("setutei.kxt"));
    ASSERT_TRUE(files.contains("data/101.DATA"));
    for (const QString &f : files) EXPECT_EQ(bytesOf(to + f), bytesOf(shipped() + f)) << f.toStdString();
    {
        QFile changed(to + "setutei.kxt");
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write("changed");
    }
    ASSERT_TRUE(QFile::remove(to + "data/101.DATA"));
    sys::fillFromShipped(to);
    EXPECT_EQ(bytesOf(to + "setutei.kxt"), "changed");
    EXPECT_EQ(bytesOf(to + "data/101.DATA"), bytesOf(shipped() + "data/101.DATA"));
}

TEST(ShippedCatalogue, MenuKeepsTheFixedPlacement) {
    catalog::Rows menu = catalog::readRows(shipped() + "ｺｰﾄﾞ.DATA", 9);
    ASSERT_GE(menu.size(), 20u);
    for (int r = 0; r <= 18; ++r) EXPECT_EQ(menu[r][1], QString::number(101 + r)) << r;
    for (int r = 0; r <= 19; ++r) EXPECT_EQ(menu[r][3], QString::number(120 + r)) << r;
    for (int r = 0; r <= 19; ++r) EXPECT_EQ(menu[r][5], QString::number(140 + r)) << r;
    EXPECT_EQ(menu[0][7], "301");
    EXPECT_EQ(menu[1][7], "302");
    for (const QStringList &row : menu)
        for (int c : {0, 2, 4, 6}) EXPECT_EQ(txt::isBlank(row[c]), txt::isBlank(row[c + 1])) << row[c].toStdString();
}

TEST(ShippedCatalogue, EveryCategoryHasButtonsListsAndAnUnregisteredRow) {
    const QString data = shipped() + "data/";
    catalog::Rows menu = catalog::readRows(shipped() + "ｺｰﾄﾞ.DATA", 9);
    std::map<QString, int> materials;
    int lists = 0;
    for (const QStringList &row : menu)
        for (int c : {1, 3, 5, 7}) {
            const QString code = row[c];
            if (txt::isBlank(code)) continue;
            catalog::Rows set = catalog::readRows(data + catalog::buttonSetName(code), 3);
            ASSERT_EQ(set.size(), 21u) << code.toStdString();
            ASSERT_FALSE(txt::isBlank(set[1][0])) << code.toStdString();
            EXPECT_EQ(set[1][1], code + ".txt");
            EXPECT_TRUE(QFileInfo::exists(data + catalog::fallbackStem(code) + ".DATA")) << code.toStdString();
            for (int b = 1; b <= 20; ++b) {
                if (set[b][0] == " ") continue;
                ++lists;
                EXPECT_TRUE(txt::parseInt(set[b][2]).has_value());
                catalog::Rows list = catalog::readMaterialList(data + set[b][1]);
                int unregistered = 0;
                for (size_t r = 1; r < list.size(); ++r) {
                    const QStringList &m = list[r];
                    const std::string where = (set[b][1] + " " + QString::number(r)).toStdString();
                    EXPECT_EQ(m[0], code) << where;
                    EXPECT_EQ(m[1], catalog::twoDigits(b)) << where;
                    for (int p = 1; p <= 3; ++p) EXPECT_EQ(m[p].size(), 2) << where;
                    EXPECT_FALSE(txt::isBlank(m[4])) << where;
                    EXPECT_FALSE(txt::isBlank(m[7])) << where;
                    for (int n : {8, 10, 11, 12})
                        EXPECT_TRUE(txt::isBlank(m[n]) || isNumber(m[n])) << where << " col " << n;
                    EXPECT_EQ(m[16], "100") << where;
                    EXPECT_EQ(m[17], "100") << where;
                    EXPECT_TRUE(txt::isBlank(m[18])) << where;
                    for (const QString &cell : m) EXPECT_FALSE(cell.contains(QChar(0xFFFD))) << where;
                    if (m[4] == catalog::unregisteredName()) ++unregistered;
                    else ++materials[code];
                    // Labour factors within the range of the published standards.
                    if (!txt::isBlank(m[10])) {
                        double f = txt::toReal(m[10]);
                        EXPECT_GT(f, 0) << where;
                        EXPECT_LE(f, 20) << where;
                    }
                }
                EXPECT_EQ(unregistered, 1) << set[b][1].toStdString();
            }
        }
    EXPECT_GE(lists, 61);
    // The main categories a contractor needs on the first day.
    for (const char *code : {"102", "107", "120", "140", "144", "146", "148"}) EXPECT_GE(materials[code], 20) << code;
    int lowVoltage = 0;
    for (const char *code : {"122", "123", "124", "125", "128", "129", "133"}) lowVoltage += materials[code];
    EXPECT_GE(lowVoltage, 20);
    EXPECT_GE(materials["142"], 10);
    EXPECT_GE(materials["301"], 5);
    EXPECT_GE(materials["302"], 5);
}

TEST(ShippedCatalogue, SupplyRatesFollowTheKindOfMaterial) {
    const QString data = shipped() + "data/";
    for (const QString &file : QDir(data).entryList({"*.txt"})) {
        catalog::Rows list = catalog::readMaterialList(data + file);
        for (size_t r = 1; r < list.size(); ++r) {
            const double supply = txt::toReal(list[r][11]);
            const int code = list[r][0].toInt();
            if (code < 140 && code != 128) EXPECT_EQ(supply, 100) << file.toStdString();
            else EXPECT_TRUE(supply >= 100 && supply <= 110) << file.toStdString();
        }
    }
}

TEST(ShippedCatalogue, FirstStartPicksAMaterialFromTheMenu) {
    kit::App app;
    Form1->Label18->setCaption("1.電灯設備");
    Form1->koumokumei = "1.電灯設備";
    Form1->nodrow = 1;
    Form1->Button17->click();
    Form1->Button13->click();
    ASSERT_TRUE(Form1->Panel9->visible());
    // 148 配線器具, the material pair of row 8.
    Form1->StringGrid2->userMove(4, 8, 0);
    Form1->StringGrid2->userPress(ui::MouseButton::Left, 4, 8);
    ASSERT_TRUE(Form1->Panel14->visible());
    EXPECT_EQ(Form1->Button21->caption(), "スイッチ");
    EXPECT_EQ(Form1->Button22->caption(), "コンセント");
    EXPECT_FALSE(Form1->Button24->enabled());
    Form1->Button22->click();
    ASSERT_GT(Form1->StringGrid3->rowCount(), 5);
    EXPECT_EQ(Form1->StringGrid3->cell(4, 1), "埋込コンセント");
    app.script.onModal("TForm2", [](ui::Form &f) {
        EXPECT_EQ(f.find("Edit1")->text(), "148");
        EXPECT_EQ(f.find("Edit2")->text(), "02");
        EXPECT_EQ(f.find("ComboBox5")->text(), "埋込コンセント");
        EXPECT_EQ(f.find("Edit11")->text(), "300");
        EXPECT_EQ(f.find("Edit12")->text(), "0.06");
        return ui::mrCancel;
    });
    Form1->StringGrid3->userDoubleClick(4, 1);
}
