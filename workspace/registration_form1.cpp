// The registration screen GroupBox1: project data, era date, pick lists, and
// its opening and closing, which make the chosen work item the current one.

#include "app/forms.h"
#include "model/cells.h"
#include "platform/rounding.h"
#include "model/sheetrow.h"
#include "workspace/registration.h"
#include "model/workitems.h"

#include <cmath>

using namespace workitems;
using H = est::HeaderField;

namespace {

const QString kClosed = QStringLiteral("閉じる");
const QString kRefer = QStringLiteral("参照");
const QString kOpen = QStringLiteral("項目設定");

} // namespace

void TForm1::setRegistrationOpen(bool open) {
    registrationOpen = open;
    Button14->setCaption(open ? kClosed : kOpen);
}

void TForm1::setPickListOpen(bool phrases, bool open) {
    (phrases ? phraseListOpen : clientListOpen) = open;
    (phrases ? Button103 : Button96)->setCaption(open ? kClosed : kRefer);
}

void TForm1::offerItemRename(bool on) {
    itemRenameMode = on;
    Button5->setCaption(on ? QStringLiteral("↓編集登録") : QStringLiteral("↓ 登録"));
}

void TForm1::updateDateLabel() {
    Label72->setCaption(
        registration::dateLabel(doc.header().era, doc.header().year, doc.header().month, doc.header().day, doc.header().number));
}

// ---- open and close ------------------------------------------------------------------

void TForm1::Button14Click() {
    Panel18->hide();
    Panel24->hide();
    Panel83->hide();
    if (Panel9->visible()) return;
    updateDateLabel();
    const bool open = registrationOpen;
    ui::Control *viewButtons[] = {Button1, Button11, Button12, Button16, Button46};
    if (!open) {
        showItemLabel(koumokumei);
        GroupBox1->show();
        for (auto *b : viewButtons) b->setEnabled(false);
        setRegistrationOpen(true);
        if (nodrow != 0 && holdsItem(nodrow, tree_count)) selectCurrentItemNode();
        return;
    }
    if (nodrow == 0) {
        nodrow = 1;
        labelItemRow = 1;
    }
    const est::Header &h = doc.header();
    const bool filled = !(h.project + h.projectLine2).isEmpty() || !h.client.isEmpty();
    if (filled && !holdsItem(nodrow, tree_count)) {
        ui::svc().showMessage(QStringLiteral("※項目を選択してから閉じて下さい。"));
        return;
    }
    GroupBox1->hide();
    for (auto *b : viewButtons) b->setEnabled(true);
    setRegistrationOpen(false);
    koumokumei = itemLabelText();
    // The editing may have moved items: the lines' item rows follow before
    // the view reads them.
    Button111Click();
    showItemView();
}

void TForm1::Label18Click() { Button14Click(); }

void TForm1::Button3Click() {
    Panel105->show();
    Label165->hide();
    closePickLists();
    if (tree_count > 0) {
        if (doc.header().client.isEmpty()) {
            ui::svc().beep();
            ui::svc().messageDlg(QStringLiteral("提出先を入力してください。"), ui::DlgType::Warning, {ui::mbYes});
            return;
        }
        if ((doc.header().project + doc.header().projectLine2).isEmpty()) {
            ui::svc().beep();
            ui::svc().messageDlg(QStringLiteral("工事名称を入力してください。"), ui::DlgType::Warning, {ui::mbYes});
            return;
        }
        // With no item chosen yet the close makes the first item current:
        // that is the item to test.
        const int row = nodrow == 0 ? 1 : nodrow;
        if (holdsItem(row, tree_count)) {
            const auto &items = doc.items();
            const int L = levelOf(items, row, 1);
            // A level-4 item has no level below it.
            if (L >= 1 && L < 4 && !cellAt(items, L, row).isEmpty() && !cellAt(items, L + 1, row + 1).isEmpty()) {
                ui::svc().showMessage(QStringLiteral("※下位階層があるので、この階層には入力できません。"));
                return;
            }
        }
    }
    offerItemRename(false);
    const bool toLines = !StringGrid6->visible() || doc.header().itemOpensView;
    Button111Click();
    Button14Click();
    const bool closed = !GroupBox1->visible();
    Button111Click();
    if (!toLines && closed) {
        rebuildSheet();
        const QString T = itemLabelText();
        const int rh = std::max(1, StringGrid6->defaultRowHeight());
        const int V = int(txt::roundHalfEven(double(StringGrid6->height()) / rh));
        const int F = StringGrid6->rowCount() - V + 3;
        int E = V;
        for (int r = tree_count + 2; r < int(doc.sheet().rows.size()); ++r) {
            if (sheet::textAt(doc.sheet().rows, sheet::Name, r) == T) {
                koumokumei = sheet::textAt(doc.sheet().rows, sheet::Name, r);
                showItemLabel(koumokumei);
                E = r;
            }
        }
        StringGrid6->setTopRow(E >= F ? F : E);
        const QString count = model::cellAt(doc.items(), WorkItem::LineCount, nodrow);
        if (model::cellAt(doc.items(), WorkItem::Name, nodrow) == T &&
            (isEmptyOrOneBlank(count) || count == QLatin1String("0")))
            showItemView();
    }
    setCaption(doc.header().project + doc.header().projectLine2 + QStringLiteral(" / ") + FormName + sverj);
}

void TForm1::Button119Click() { Button3Click(); }

// ---- date ----------------------------------------------------------------------------------

void TForm1::Button124Click() {
    const QDate d = ui::svc().today();
    writeHeader({{H::era, gengou},
                 {H::year, registration::eraYear(d.year())},
                 {H::month, QString::number(d.month())},
                 {H::day, QString::number(d.day())}});
}

void TForm1::Label56Click() { Panel97->show(); }

void TForm1::Button140Click() {
    writeHeader({{H::era, doc.header().eraTyped}});
    writeSettings({{est::SettingField::gengou, doc.header().eraTyped}});
    Panel97->hide();
}

// ---- pick lists ------------------------------------------------------------------------------

void TForm1::Button96Click() {
    if (phraseListOpen) {
        ListBox2->hide();
        setPickListOpen(true, false);
    }
    if (!clientListOpen) {
        const est::Header &h = doc.header();
        const QStringList clients{h.client1, h.client2, h.client3, h.client4, h.client5};
        ListBox2->setTop(30);
        ListBox2->setHeight(91);
        pickListPhrases = false;
        ListBox2->setItems(clients);
        ListBox2->show();
        setPickListOpen(false, true);
    } else {
        ListBox2->hide();
        setPickListOpen(false, false);
    }
}

void TForm1::Button103Click() {
    if (clientListOpen) {
        ListBox2->hide();
        setPickListOpen(false, false);
    }
    if (!phraseListOpen) {
        ListBox2->setTop(83);
        ListBox2->setHeight(180);
        pickListPhrases = true;
        ListBox2->setItems(registration::projectPhrases());
        ListBox2->show();
        setPickListOpen(true, true);
    } else {
        ListBox2->hide();
        setPickListOpen(true, false);
    }
}

void TForm1::ListBox2Click() {
    const int i = ListBox2->itemIndex();
    if (i < 0 || i >= ListBox2->count()) return;
    const QString entry = ListBox2->item(i);
    if (!pickListPhrases) {
        writeHeader({{H::client, entry}});
        ListBox2->hide();
        setPickListOpen(false, false);
    } else {
        writeHeader({{H::project, doc.header().project + entry}});
        ListBox2->hide();
        setPickListOpen(true, false);
    }
}

void TForm1::ListBox2Exit() { ListBox2->hide(); }

// ---- standard work items -----------------------------------------------------------------------

void TForm1::ListBox1Click() {
    offerItemRename(false);
    const int i = ListBox1->itemIndex();
    if (i >= 0 && i < ListBox1->count()) Edit1->setText(ListBox1->item(i));
    closePickLists();
}

void TForm1::ListBox1DblClick() { Button4Click(); }

// ---- other fields --------------------------------------------------------------------------------

void TForm1::Label57DblClick() {
    writeHeader({{H::client, doc.header().client1}, {H::project, QStringLiteral("電源工事")}});
}

void TForm1::Button117Click() {
    ui::svc().clipboardClear();
    ui::svc().clipboardSetText(doc.header().project + doc.header().projectLine2);
}

void TForm1::Button153Click() {
    Panel105->hide();
    Label165->show();
}

void TForm1::ComboBox48Click() {
    Panel105->show();
    Label165->hide();
}

void TForm1::Edit29KeyPress(QChar &key) {
    if (key != QChar('\r')) return;
    Edit22->setFocus();
    key = QChar();
}

void TForm1::Edit22DblClick() { writeHeader({{H::project, QString()}}); }
void TForm1::Edit25DblClick() { writeHeader({{H::year, QString()}}); }
void TForm1::Edit26DblClick() { writeHeader({{H::month, QString()}}); }
void TForm1::Edit27DblClick() { writeHeader({{H::day, QString()}}); }
void TForm1::Edit28DblClick() { writeHeader({{H::number, QString()}}); }
void TForm1::Edit29DblClick() { writeHeader({{H::client, QString()}}); }
void TForm1::Edit60DblClick() { writeHeader({{H::projectLine2, QString()}}); }
