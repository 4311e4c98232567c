// The main window's life: creation (FormCreate), activation and closing.

#include "workspace/startup.h"

#include "app/forms.h"
#include "catalog/estimate_line.h"
#include "platform/system.h"
#include "platform/text.h"
#include "workspace/workitems.h"

#include <QFile>
#include <QTextStream>
#include <cmath>
#include <functional>

namespace startup {

QString eraYear(const QDate &d) {
    int y = d.year() - 2018;
    return y == 1 ? QStringLiteral("元") : QString::number(y);
}

QString eraDate(const QString &era, const QDate &d) {
    return era + eraYear(d) + QStringLiteral("年") + QString::number(d.month()) + QStringLiteral("月") +
           QString::number(d.day()) + QStringLiteral("日");
}

QSize startSize(const QSize &screen, bool fullWidth, double osVersion) {
    int allowance = osVersion >= 6.2 ? 25 : 0;
    int w = fullWidth ? screen.width() : 1580;
    if (screen.width() <= 1280) w = screen.width();
    int h = int(txt::roundHalfEven(screen.height() / 1.38 + allowance));
    return {w, h};
}

bool clientCostSheetMode(const QString &programFolder) {
    QFile f(programFolder + QStringLiteral("sekisan.ini"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.compare(QStringLiteral("ClientCostSheet=1"), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QString creditLong() { return QStringLiteral("電気工事積算ソフト  MARO-LINの箱"); }
QString creditShort() { return QStringLiteral("MARO-LINの箱"); }

} // namespace startup

namespace {

// Runs one step of the start-up. An error ends only that step: its message is
// shown once and the next step runs, so that the window always comes up.
void step(const std::function<void()> &f) {
    try {
        f();
    } catch (const std::exception &e) {
        ui::svc().showError(ui::errorText(e));
    }
}

// Reads a designed rate for the working fields; a text that is no number keeps `fallback`.
double designedReal(const ui::Edit *e, double fallback) {
    if (!e) return fallback;
    auto v = txt::parseReal(e->text());
    return v ? *v : fallback;
}
double designedInt(const ui::Edit *e, double fallback) {
    if (!e) return fallback;
    auto v = txt::parseInt(e->text());
    return v ? double(*v) : fallback;
}

void widths(ui::StringGrid *g, int from, int to, int w) {
    for (int c = from; c <= to; ++c) g->setColWidth(c, w);
}

} // namespace

// The designed column widths of the two line grids: the whole view shows the
// row number (column 0) and the base rates (41 to 43), the per-item view not.
static void lineGridWidths(ui::StringGrid *g, bool whole) {
    static const int widths[46] = {30, 0,   0,  0,  0,  0,  0,  280, 200, 80, 45, 45, 90, 90, 90, 55,
                                   55, 55,  70, 60, 70, 60, 60, 80,  80,  80, 80, 85, 85, 80, 80, 80,
                                   80, 105, 0,  0,  0,  0,  0,  0,   0,   60, 60, 60, 0,  60};
    for (int c = 0; c < 46; ++c) {
        bool hidden = !whole && (c == 0 || (c >= 41 && c <= 43));
        g->setColWidth(c, hidden ? 0 : widths[c]);
    }
}

void TForm1::FormCreate() {
    // 1. Version texts and the window caption.
    step([&] {
        Label163->setCaption("Ver " + Label144->caption());
        Label164->setCaption(QString());
        sverj = "- Ver" + Label144->caption();
        FormName = caption();
        setCaption(QStringLiteral("電気工事積算ソフト/") + FormName + sverj);
    });

    // 2. Era name.
    step([&] {
        gengou = Edit59->text();
        Label56->setCaption(gengou);
    });

    // 3. Today's date in the era.
    step([&] {
        QDate today = ui::svc().today();
        QString y = startup::eraYear(today), m = QString::number(today.month()), d = QString::number(today.day());
        Edit25->setText(y);
        Edit26->setText(m);
        Edit27->setText(d);
        const QString era = Label56->caption();
        Label72->setCaption(era + y + QStringLiteral("年") + m + QStringLiteral("月") + d + QStringLiteral("日"));
    });

    // 4. Numeric edit boxes: right-aligned, digits only.
    step([&] {
        for (ui::Edit *e : {Edit19, Edit20, Edit21, Edit23, Edit24, Edit36, Edit37, Edit38, Edit39, Edit40, Edit41,
                            Edit42, Edit43, Edit51, Edit55, Edit57, Edit56}) {
            e->setRightAligned(true);
            e->setNumbersOnly(true);
        }
    });

    // 5. Operating system version (0 when it cannot be read).
    step([&] { ver = ui::svc().osVersion(); });

    // 6. Program folder.
    step([&] {
        strFileName = sys::executablePath();
        strFilePath = sys::programFolder();
    });

    // 7. Reference values. The working fields first take the designed
    // settings, so that they hold usable values also when the file cannot be
    // read; the load sets them again from the file.
    zatuzaihi = designedReal(Edit18, 3);
    genbazatupiritu = designedInt(Edit19, 6);
    syokeihiritu = designedInt(Edit20, 9);
    roumutanka = designedInt(Edit21, 20000);
    step([&] { Button80->click(); });

    // 8. Save button and data folder.
    step([&] {
        Button2->setEnabled(true);
        strFilePath2 = sys::useMaterialFolder(Edit50->text());
    });

    // 9. Client cost-sheet mode.
    step([&] {
        if (startup::clientCostSheetMode(strFilePath)) Image6->show();
    });

    // 10. Copper-base factor.
    Curitu = 1;

    // 11. Window size; every change of size runs the layout.
    step([&] {
        QSize s = startup::startSize(ui::svc().screenSize(), CheckBox2->checked(), ver);
        setBounds(left(), top(), s.width(), s.height());
    });

    // 12. Places of the pages and screens, and their stacking over the grids.
    step([&] {
        for (ui::Panel *p : {Panel26, Panel30, Panel59}) p->setBounds(3, 29, p->width(), p->height());
        Panel97->setTop(5);
        Panel97->setLeft(852);
        Panel9->setBounds(0, 32, Panel9->width(), Panel9->height());
        for (ui::Control *p : std::initializer_list<ui::Control *>{Panel14, Panel23, Panel67, GroupBox1})
            p->setBounds(0, 0, p->width(), p->height());
        for (ui::Panel *p : {Panel90, Panel91}) p->setTop(-2);
        ListBox2->setTop(40);
        ListBox2->setLeft(382);
        // "エクセル変換 (OPEN)" covers the two Excel buttons until pressed; the
        // markers lie over the grids, the screens over everything.
        Panel80->bringToFront();
        for (const char *n : {"Panel24", "Panel32", "Panel18", "GroupBox1", "Panel9", "Panel90", "Panel91", "Panel14",
                              "Panel67", "Panel23", "Panel72"})
            if (auto *c = find(n)) c->bringToFront();
    });

    // 13. Shared state.
    tree_count = 0;
    ply6 = 1;
    sonota = {100, 100, 100, 100};

    // 14. The estimate line grid.
    step([&] {
        auto *g = StringGrid1;
        g->setLeft(94);
        lineGridWidths(g, true);
        g->writeLeading(0, line::headers());
        g->setCurrent(39, 0);
    });

    // 15. The material menu grid.
    step([&] {
        auto *g = StringGrid2;
        double spare = (g->width() - 920) / 8.0;
        for (int c : {0, 2, 4, 6}) g->setColWidth(c, int(txt::roundHalfEven(180 + spare)));
        for (int c : {1, 3, 5, 7}) g->setColWidth(c, int(txt::roundHalfEven(46 + spare)));
        g->setColWidth(8, 0);
        g->setDefaultRowHeight(30);
    });

    // 16. The material menu file; then the material list is hidden.
    step([&] { Button17->click(); });
    Panel14->hide();

    // 17. The material list grid.
    step([&] {
        auto *g = StringGrid3;
        double spare = (g->width() - 1410) / 18.0;
        const int base[18] = {30, 24, 24, 24, 280, 280, 50, 43, 70, 60, 55, 55, 55, 65, 60, 65, 60, 60};
        for (int c = 0; c < 18; ++c) g->setColWidth(c, int(txt::roundHalfEven(base[c] + spare)));
        g->setColWidth(18, 0);
        g->setLeft(Panel16->left() + Panel16->width() + 2);
    });

    // 18. The editing entries of the material list's popup menu stay off
    // until the material settings mode.
    step([&] {
        ui::PopupMenu *menu = PopupMenu2;
        const QStringList off = {QStringLiteral("クリップボードへコピー (Excelで編集可)"),
                                 QStringLiteral("クリップボードへ全コピー(表題付)"), QStringLiteral("貼り付け"),
                                 QStringLiteral("行の挿入"), QStringLiteral("行の削除")};
        for (ui::MenuItem *it : menu->items())
            if (off.contains(it->caption())) it->setEnabled(false);
    });

    // 19. The button-settings grid.
    step([&] {
        auto *g = StringGrid4;
        g->setColWidth(0, 180);
        g->setColWidth(1, 120);
        g->setColWidth(2, 80);
        g->setCurrent(0, 1);
        g->setLeft(8);
    });

    // 20. The per-item line grid.
    step([&] {
        auto *g = StringGrid5;
        g->setLeft(94);
        g->setCurrent(1, 1);
        lineGridWidths(g, false);
        g->writeLeading(0, line::itemViewHeaders());
    });

    // 21. The estimate sheet grid.
    step([&] {
        auto *g = StringGrid6;
        g->setLeft(94);
        g->setCurrent(0, 1);
        const int w[24] = {0, 0, 0, 0, 0, 0, 0, 280, 280, -1, -1, 42, -1, 43, 70, 46, 70, 85, 46, 70, 85, 100, 0, 0};
        const char *h[24] = {"Row",
                             "No.",
                             "C",
                             "O",
                             "D",
                             "E",
                             "-",
                             "品  名",
                             "規  格",
                             "",
                             "施工区分",
                             "数量",
                             "数量",
                             "単位",
                             "単価",
                             "圧縮率",
                             "圧縮単価",
                             "圧縮金額",
                             "提出率",
                             "提出単価",
                             "提出金額",
                             "備　考",
                             "作業用スペース",
                             ""};
        for (int c = 0; c < 24; ++c) {
            g->setColWidth(c, w[c]);
            g->setCell(c, 0, QString::fromUtf8(h[c]));
        }
    });

    // 22. The work-item grid.
    step([&] {
        auto *g = StringGrid7;
        g->setColWidth(0, 60);
        widths(g, 1, 5, 250);
        g->setColWidth(6, 0);
        g->setColWidth(7, 250);
        widths(g, 8, 16, 0);
        g->setColWidth(17, 250);
        g->setColWidth(18, 0);
        g->setRowCells(0, WorkItem::headers());
    });

    // 23. The conditions grid.
    step([&] {
        auto *g = StringGrid8;
        g->setColWidth(0, 30);
        g->setColWidth(1, 43);
        g->setColWidth(2, 800);
        g->setCell(0, 0, QStringLiteral("No."));
        g->setCell(1, 0, QStringLiteral("適用"));
        g->setCell(2, 0, QStringLiteral("条件項目"));
    });

    // 24. Copper-base factor on the toolbar.
    Label171->setCaption(QStringLiteral("1"));

    // 25. First view: the per-item lines, or the estimate named on the command line.
    position = ui::Position::ScreenCenter;
    if (args.isEmpty()) {
        step([&] { Button11->click(); });
        step([&] { show(); });
        step([&] { Button55->setFocus(); });
    } else {
        buttonsw = 2;
        Filename = args.first();
        step([&] { Button78->click(); });
        step([&] { show(); });
    }
    // The first showing lays the window out at its final size.
    step([&] { FormResize(); });
}

void TForm1::FormActivate() {
    if (CheckBox25->checked()) RadioButton5->setChecked(true);
    else RadioButton6->setChecked(true);
}

void TForm1::FormClose(bool &canClose) {
    if (kidou != 1) return;
    int answer = ui::svc().messageBox(QStringLiteral("終了前に保存しますか？"), QStringLiteral("情報"),
                                      ui::MsgButtons::YesNoCancel, ui::MsgIcon::Question);
    if (answer == ui::mbNo) return;
    if (answer != ui::mbYes) {
        canClose = false;
        return;
    }
    // Yes: save, then close. When lines were to be saved and nothing was
    // written (the dialog cancelled, the write failed), the window stays open
    // so that the work is not lost.
    try {
        Button2->click();
    } catch (const std::exception &e) {
        ui::svc().showError(ui::errorText(e));
        canClose = false;
        return;
    }
    if (kidou == 1 && st1count > 0) canClose = false;
}
