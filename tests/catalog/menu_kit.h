#pragma once
// Helpers for the catalogue tests: small menus, button sets and lists
// written into the test's program folder.

#include "kit/kit.h"
#include "platform/commatext.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace catkit {

inline void writeRows(const QString &path, const std::vector<QStringList> &rows) {
    QDir().mkpath(QFileInfo(path).path());
    QStringList lines;
    for (const QStringList &r : rows) lines << txt::commaText(r);
    txt::writeLines(path, lines);
}

// A material row of 19 cells from the cells given (the rest empty).
inline QStringList material(QStringList cells) {
    while (cells.size() < 19) cells << QString();
    return cells;
}

// A menu of three rows: 101 and 120 and 140 in their pairs, 301 in the last;
// row 1 holds 102 and an entry without a code; row 2 only 103.
inline std::vector<QStringList> smallMenu() {
    return {
        {"キュービクル", "101", "自動火災報知設備", "120", "電線管", "140", "労務費", "301", " "},
        {"分電盤", "102", "空き", " ", "配管付属品", "141", "土工費", "302", " "},
        {"動力盤", "103", " ", " ", " ", " ", " ", " ", " "},
    };
}

// Starts the program with a current work item and the small menu loaded.
struct Catalog {
    kit::App app;
    QString data; // the material data folder
    Catalog() {
        data = app.path("data/");
        Form1->showItemLabel("1.電灯設備");
        Form1->koumokumei = "1.電灯設備";
        Form1->nodrow = 1;
        writeRows(app.path("ｺｰﾄﾞ.DATA"), smallMenu());
        Form1->Button17->click();
    }
    // Presses a menu cell as the user does (the pointer moves there first).
    void pressMenu(int col, int row) {
        Form1->StringGrid2->userMove(col, row, 0);
        Form1->StringGrid2->userPress(ui::MouseButton::Left, col, row);
        Form1->StringGrid2->userRelease(ui::MouseButton::Left, col, row);
    }
    QString cell(int c, int r) const { return Form1->StringGrid3->cell(c, r); }
};

} // namespace catkit

namespace catkit {

// Opens a list of these materials as the first button of category 101.
inline void openList(Catalog &c, const std::vector<QStringList> &rows, const QString &file = "T.txt") {
    std::vector<QStringList> set{{"ボタン名称", "掲載ファイル", "表示行"}, {"試験", file, "1"}};
    while (set.size() < 21) set.push_back({" ", " ", " "});
    writeRows(c.data + "A101.ini", set);
    writeRows(c.data + file, rows);
    c.pressMenu(0, 0);
}

} // namespace catkit
