// The main window's life: creation (FormCreate), activation and closing.

#include "workspace/startup.h"

#include "app/forms.h"
#include "model/line.h"
#include "catalog/materials.h"
#include "files/records.h"
#include "files/settings_file.h"
#include "platform/safefile.h"
#include "platform/system.h"
#include "platform/numbers.h"
#include "model/conditions.h"
#include "model/sheetrow.h"
#include "model/change.h"
#include "model/workitems.h"

#include <memory>
#include <functional>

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
double designedReal(const est::Header &h, est::HeaderField field, double fallback) {
    return est::figure(h, field).real.value_or(fallback);
}
double designedInt(const est::Header &h, est::HeaderField field, double fallback) {
    const std::optional<qint64> v = est::figure(h, field).whole;
    return v ? double(*v) : fallback;
}

void setWidths(ui::StringGrid *g, const QList<int> &widths) {
    for (int c = 0; c < widths.size(); ++c) g->setColWidth(c, widths[c]);
}

// What a column of the material list shows whole on any screen: its header,
// and a code, a price, a factor or a rate of the largest size it holds.
QList<int> materialListLeast(const ui::StringGrid *g) {
    static const char *const samples[catalog::mcSpare] = {"999", "99",         "99", "99",     "", "", "",
                                                          "",    "99,999,999", "",   "99.999", "999", "999", "999",
                                                          "99,999,999", "99.999", "100", "100"};
    const QStringList &headers = catalog::materialHeaders();
    QList<int> least;
    for (int c = 0; c < catalog::mcSpare; ++c)
        least << std::max(g->fitWidth(headers.value(c)), g->fitWidth(QString::fromLatin1(samples[c])));
    return least;
}

} // namespace

// The material list's columns are widened to what they show whole once the
// list has its widget (ScreenBuilt): its screen is hidden at start-up.
void TForm1::fitMaterialListColumns() {
    auto *g = StringGrid3;
    if (!g->built()) return;
    const QList<int> least = materialListLeast(g);
    for (int c = 0; c < least.size(); ++c) g->setColWidth(c, std::max(g->colWidth(c), least[c]));
}

void TForm1::FormCreate() {
    // 1. Version texts and the window caption.
    step([&] {
        Label163->setCaption("Ver " + Label144->caption());
        lineCountShown = false;
        Label164->setCaption(QString());
        sverj = "- Ver" + Label144->caption();
        FormName = caption();
        setCaption(QStringLiteral("電気工事積算ソフト/") + FormName + sverj);
    });

    // 2. Era name.
    step([&] {
        writeSettings({{est::SettingField::gengou, doc.header().eraTyped}});
        writeHeader({{est::HeaderField::era, gengou}});
    });

    // 3. Today's date in the era.
    step([&] {
        QDate today = ui::svc().today();
        QString y = startup::eraYear(today), m = QString::number(today.month()), d = QString::number(today.day());
        writeHeader({{est::HeaderField::year, y}, {est::HeaderField::month, m}, {est::HeaderField::day, d}});
        Label72->setCaption(startup::eraDate(doc.header().era, today));
    });

    // 4. Numeric edit boxes: right-aligned, digits only.
    step([&] {
        for (ui::Edit *e : {Edit19, Edit20, Edit21, Edit23, Edit24, Edit36, Edit37, Edit38, Edit39, Edit40, Edit41,
                            Edit42, Edit43, Edit51, Edit55, Edit57, Edit56}) {
            e->setRightAligned(true);
            e->setNumbersOnly(true);
        }
        // A figure typed or pasted that passes 15 digits is refused where it
        // is typed, with the guard's message: it would reach the sheet as
        // "INF" or a 16-digit amount.
        for (const files::kxt::SettingLine &l : files::kxt::lines()) {
            if (!l.header || !files::holdsFigure(*l.header)) continue;
            auto refuses = [label = l.label](const QString &text) {
                return files::figureBeyondBounds(text) ? files::figureBeyondBoundsMessage(label) : QString();
            };
            ui::Control *c = find(est::headerControl(*l.header).control);
            if (auto *e = dynamic_cast<ui::Edit *>(c)) e->refuses = refuses;
            else if (auto *cb = dynamic_cast<ui::ComboBox *>(c)) cb->refuses = refuses; // the rounding step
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
    {
        using S = est::SettingField;
        const est::Header &h = doc.header();
        using H = est::HeaderField;
        writeSettings({{S::zatuzaihi, designedReal(h, H::consumablesRate, 3)},
                       {S::genbazatupiritu, designedInt(h, H::siteRate, 6)},
                       {S::syokeihiritu, designedInt(h, H::overheadRate, 9)},
                       {S::roumutanka, designedInt(h, H::labourPrice, 20000)}});
    }
    step([&] { runStep(Step::ReadReferenceValues); });

    // 8. Save button and data folder.
    step([&] {
        Button2->setEnabled(true);
        strFilePath2 = sys::useMaterialFolder(doc.header().dataFolder);
    });

    // 9. Client cost-sheet mode.
    step([&] {
        if (startup::clientCostSheetMode(strFilePath)) Image6->show();
    });

    // 10. Copper-base factor.
    writeSettings({{est::SettingField::Curitu, 1}});

    // 11. Window size; every change of size runs the layout.
    step([&] {
        QSize s = startup::startSize(ui::svc().screenSize(), doc.header().screenWidthAtStart, ver);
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

    // 13. Shared state: no work item yet.
    {
        est::Change none;
        none.itemCount = 0;
        none.writesFigures = false;
        applyChange(none, est::After::nothing());
    }
    ply6 = 1;
    writeSettings({{est::extraFactor(0), 100}, {est::extraFactor(1), 100}, {est::extraFactor(2), 100},
                   {est::extraFactor(3), 100}});

    // 14. The estimate line grid.
    step([&] {
        auto *g = StringGrid1;
        g->setLeft(94);
        setWidths(g, startup::lineGridWidths(true));
        g->setKeptCols(line::Name + 1);
        est::Change titles;
        titles.lineTitles = line::headers();
        titles.writesFigures = false;
        applyChange(titles, est::After::nothing(), true);
        g->setCurrent(39, 0);
    });

    // 15. The material menu grid.
    step([&] {
        auto *g = StringGrid2;
        setWidths(g, startup::menuGridWidths(g->width()));
        g->setDefaultRowHeight(30);
    });

    // 16. The material menu file; then the material list is hidden.
    step([&] { runStep(Step::ReadMenu); });
    Panel14->hide();

    // 17. The material list grid.
    step([&] {
        auto *g = StringGrid3;
        setWidths(g, startup::materialListWidths(g->width()));
        fitMaterialListColumns();
        // The codes and the name stay in view while the list scrolls sideways.
        g->setKeptCols(catalog::mcName + 1);
        // Until a list is loaded, "前回材料" shows an empty list with its headers.
        g->writeLeading(0, catalog::materialHeaders());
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
        setWidths(g, startup::lineGridWidths(false));
        g->setKeptCols(line::Name + 1);
        g->writeLeading(0, line::itemViewHeaders());
    });

    // 21. The estimate sheet grid.
    step([&] {
        auto *g = StringGrid6;
        g->setLeft(94);
        g->setCurrent(0, 1);
        setWidths(g, startup::sheetGridWidths());
        g->setKeptCols(sheet::Name + 1);
        // The headers into row 0 of the document's sheet, as the grid shows it.
        auto titled = std::make_shared<est::Sheet>(doc.sheet());
        if (!titled->rows.empty()) {
            sheet::Row &titles = titled->rows.front();
            if (titles.size() < g->colCount()) titles.resize(g->colCount());
            const QStringList headers = startup::sheetGridHeaders();
            for (int c = 0; c < headers.size() && c < g->colCount(); ++c) titles[c] = headers[c];
        }
        est::Change titles;
        titles.sheet = std::move(titled);
        titles.writesFigures = false;
        applyChange(titles, est::After::nothing());
        g->rowsChanged();
    });

    // 22. The work-item grid.
    step([&] {
        auto *g = StringGrid7;
        setWidths(g, startup::workItemGridWidths());
        est::Change titles;
        titles.itemTitles = WorkItem::headers();
        titles.writesFigures = false;
        applyChange(titles, est::After::nothing());
    });

    // 23. The conditions grid.
    step([&] {
        auto *g = StringGrid8;
        g->setColWidth(conditions::kNumberCol, 30);
        g->setColWidth(conditions::kMarkCol, 43);
        g->setColWidth(conditions::kTextCol, 800);
        est::Change titles;
        titles.conditionTitles = QStringList{QStringLiteral("No."), QStringLiteral("適用"), QStringLiteral("条件項目")};
        titles.writesFigures = false;
        applyChange(titles, est::After::nothing(), true);
    });

    // 24. Copper-base factor on the toolbar.
    showCopperFactor();

    // 25. First view: the per-item lines, or the estimate named on the command line.
    position = ui::Position::ScreenCenter;
    // The size the showing laid the window out at: the first showing reports
    // the size once as the window appears (ui::Form::show); none where it
    // did not, or the layout changed the size.
    std::optional<QSize> laidOut;
    auto showFirst = [&] {
        const ui::Handler resize = onResize;
        onResize = [&, resize] {
            const QSize at(width(), height());
            resize();
            if (QSize(width(), height()) == at) laidOut = at;
        };
        try {
            show();
        } catch (...) {
            onResize = resize;
            throw;
        }
        onResize = resize;
    };
    if (args.isEmpty()) {
        step([&] { showItemView(); });
        step(showFirst);
        step([&] { Button55->setFocus(); });
    } else {
        buttonsw = 2;
        Filename = args.first();
        step([&] { Button78Click(); });
        step(showFirst);
    }
    // The window laid out at its final size, unless the showing did.
    step([&] {
        if (!laidOut || *laidOut != QSize(width(), height())) FormResize();
    });
    // The workbooks the desktop opened from the temporary folder a week ago
    // and more are gone.
    safefile::removeOldTemporaries();
}

void TForm1::FormActivate() {
    if (doc.header().compressedShown) RadioButton5->setChecked(true);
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
        runStep(Step::Save);
    } catch (const std::exception &e) {
        ui::svc().showError(ui::errorText(e));
        canClose = false;
        return;
    }
    if (kidou == 1 && st1count > 0) canClose = false;
}
