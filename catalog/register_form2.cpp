// "登録": the register of the line entry form. In rates mode it writes the
// per-item rates of one automatic cost row; in the line modes it checks the
// entry, merges it into a like line of the same work item or writes it into
// StringGrid1, passes unit, price and rates on to like lines of other work
// items, and ends by refreshing the view shown and recalculating.

#include "app/forms.h"
#include "catalog/entry.h"
#include "catalog/entry_form2.h"
#include "catalog/estimate_line.h"
#include "platform/text.h"

#include <optional>

using namespace entry;

namespace {

bool blank(const QString &s) { return txt::isBlank(s); }
QString orDefault(const QString &s, const char *dflt) { return blank(s) ? QString::fromLatin1(dflt) : s; }

// A field that must hold a number; `emptyAs` lets an empty (or blank) text pass.
bool numberOk(const QString &s, bool emptyPasses) {
    if (emptyPasses && blank(s)) return true;
    return txt::parseReal(s).has_value();
}

void infoBox(const QString &text) {
    ui::svc().messageBox(text, QStringLiteral("情報"), ui::MsgButtons::OK, ui::MsgIcon::Error);
}

// Work item columns written in rates mode, by the cost row's name.
struct RateTarget {
    ui::Edit *comp;
    int compCol;
    ui::Edit *subm;
    int submCol;
};

} // namespace

void TForm2::Button14Click() {
    TForm1 &m = *Form1;
    ui::StringGrid &g1 = *m.StringGrid1;
    ui::StringGrid &g7 = *m.StringGrid7;

    // ---- rates mode -----------------------------------------------------------
    if (Panel32->visible()) {
        const QString labourName = Form1->Edit52->text();
        const QString row = Edit25->text();
        std::optional<RateTarget> t;
        if (row == QStringLiteral("塗 装 費")) t = RateTarget{Edit31, 8, Edit26, 9};
        else if (row == QStringLiteral("天井開口費")) t = RateTarget{Edit32, 10, Edit27, 11};
        else if (row == labourName) t = RateTarget{Edit33, 12, Edit28, 13};
        else if (row == QStringLiteral("雑材消耗品費")) t = RateTarget{Edit29, 14, Edit35, 15};
        if (t) {
            if (t->comp->text().isEmpty()) t->comp->setText(QStringLiteral("0"));
            if (t->subm->text().isEmpty()) t->subm->setText(QStringLiteral("0"));
            std::vector<int> rows;
            if (CheckBox1->checked()) {
                for (int r = 1; r <= m.tree_count; ++r) rows.push_back(r);
            } else {
                rows.push_back(int(txt::toInt(Edit34->text())));
            }
            for (int r : rows) {
                g7.setCell(t->compCol, r, t->comp->text());
                g7.setCell(t->submCol, r, t->subm->text());
            }
        }
        resetFields(false);
        Form1->StringGrid3->tag = 0;
        Edit21->tag = 0;
        if (m.StringGrid5->visible()) {
            m.Button12->click();
            m.Button11->click();
        }
        if (m.StringGrid6->visible()) m.Button16->click();
        m.Button75->click();
        highlight(Panel6);
        t_no = 9;
        closeEntry(ui::mrOk);
        return;
    }

    // ---- line modes: checks ------------------------------------------------------
    const bool annotation = Edit23->text() == line::kAnnotation;
    const bool sheetShown = m.StringGrid6->visible();
    const bool decimals = Form1->CheckBox7->checked();
    std::optional<int> likeRow; // the like line of the same work item

    QStringList form(line::ColumnCount);
    form[line::C] = Edit1->text();
    form[line::O] = Edit2->text();
    form[line::D] = Edit3->text();
    form[line::E] = Edit4->text();
    form[line::Serial] = Edit5->text();
    form[line::Name] = ComboBox5->text();
    form[line::Spec1] = Edit7->text();
    form[line::Spec2] = Edit8->text();
    form[line::ConstClass] = Edit17->text();
    form[line::Kind] = Edit23->text();
    form[line::LabourFactor] = Edit12->text();
    const bool mayMerge = !annotation && Edit21->tag == 0 && !line::isEarthwork(Edit1->text());

    if (!annotation) {
        if (Edit9->text().isEmpty() || Edit9->text() == QStringLiteral("0")) {
            t_no = 9;
            highlight(Panel6);
            return;
        }
        const QString price = Edit11->text();
        if ((price == QStringLiteral(" ") || price == QStringLiteral("0")) && Edit11->fontColor() != kRed) {
            highlight(Panel8);
            Edit11->setText(QString());
            Edit6->setText(QString());
            Edit11->setFontColor(kRed);
            t_no = 11;
            ten = 0;
            Label28->setCaption(QStringLiteral("※単価を確認してください。"));
            return;
        }
        const QString factor = Edit12->text();
        if ((factor == QStringLiteral(" ") || factor == QStringLiteral("0")) && !Panel36->visible() &&
            Edit12->fontColor() != kRed) {
            highlight(Panel9);
            Edit12->setText(QString());
            Edit12->setFontColor(kRed);
            t_no = 12;
            ten = 0;
            Label28->setCaption(QStringLiteral("※歩掛を確認してください。"));
            return;
        }
        if (ComboBox5->text() == line::kUnregisteredName) {
            ui::svc().beep();
            highlight(Panel3);
            ComboBox5->setFocus();
            Label28->setCaption(QStringLiteral("※品名を確認してください。"));
            return;
        }

        bool ok = numberOk(Edit9->text(), false) && numberOk(Edit11->text(), true) &&
                  (Edit12->text().isEmpty() || numberOk(Edit12->text(), false)) && numberOk(Edit18->text(), true) &&
                  numberOk(Edit13->text(), true) && numberOk(Edit14->text(), true) && numberOk(Edit15->text(), true) &&
                  numberOk(Edit16->text(), true) && numberOk(Edit19->text(), true) && numberOk(Edit20->text(), true) &&
                  txt::parseInt(Edit1->text()).has_value();
        if (ok && mayMerge) {
            for (int r = 1; r <= m.st1count; ++r) {
                if (g1.cell(line::Item, r) != Edit22->text()) continue;
                if (!line::likeLines(form, g1.rowCells(r))) continue;
                likeRow = r;
                break;
            }
            if (likeRow)
                ok =
                    txt::parseInt(Edit9->text()).has_value() && txt::parseInt(g1.cell(line::Qty, *likeRow)).has_value();
        }
        if (!ok) {
            infoBox(QStringLiteral("整数に変換できません"));
            closeEntry(ui::mrCancel);
            return;
        }
        if (sheetShown && txt::toReal(orDefault(Edit18->text(), "100")) == 0) {
            infoBox(QStringLiteral("0 では割れません"));
            closeEntry(ui::mrCancel);
            return;
        }
        Panel36->hide();
    }

    // Everything that can fail is read before anything is written.
    const bool insertFlag = m.StringGrid3->tag == 1;
    const int editRow = insertFlag ? 0 : int(txt::toInt(Edit21->text()));
    const bool serialCounted = Edit5->text() != line::kCatalogSerial;
    qint64 counter = 0;
    if (serialCounted) counter = blank(g7.cell(16, m.nodrow)) ? 0 : txt::toInt(g7.cell(16, m.nodrow));

    // ---- writing --------------------------------------------------------------------
    Panel3->setColor(kNavy);
    Label28->setCaption(QString());

    const int oldCount = m.st1count;
    int target = editRow;
    if (insertFlag) {
        ++m.st1count;
        target = m.st1count;
    }
    QString quantity = Edit9->text();
    bool newLine = insertFlag;
    if (mayMerge) {
        if (likeRow) {
            target = *likeRow;
            quantity = txt::intToStr(txt::toInt(g1.cell(line::Qty, target)) + txt::toInt(quantity));
            if (insertFlag) --m.st1count;
            newLine = false;
        }
        if (ComboBox6->text() != line::kLumpSum) {
            for (int r = 1; r <= oldCount; ++r) {
                if (g1.cell(line::Item, r) == Edit22->text()) continue;
                if (line::isLabour(g1.cell(line::C, r))) continue;
                if (!line::likeLines(form, g1.rowCells(r))) continue;
                g1.setCell(line::Unit, r, ComboBox6->text());
                g1.setCell(line::Price, r, blank(Edit11->text()) ? QStringLiteral("0") : Edit11->text());
                g1.setCell(line::ConstClass, r, Edit17->text());
                g1.setCell(line::Kind, r, Edit23->text());
                g1.setCell(line::LabourFactor, r, Edit12->text());
                g1.setCell(line::SupplyRate, r, Edit18->text());
                g1.setCell(line::AccessoryRate, r, Edit13->text());
                g1.setCell(line::MountingRate, r, Edit14->text());
                g1.setCell(line::PaintingUnit, r, Edit15->text());
                g1.setCell(line::CeilingFactor, r, Edit16->text());
                g1.setCell(line::CompRate, r, Edit19->text());
                g1.setCell(line::SubmRate, r, Edit20->text());
            }
        }
    }

    // A row the grid does not have yet would lose the line.
    if (target >= g1.rowCount()) g1.setRowCount(target + 1);

    if (newLine) g1.setCell(line::No, target, QString::number(target));
    g1.setCell(line::InputNo, target,
               Edit30->text() == QStringLiteral("0") ? g1.cell(line::No, target) : Edit30->text());
    m.kidou = 1;
    g1.setCell(line::Item, target, Edit22->text());
    QString itemCode;
    for (int r = 1; r <= m.tree_count; ++r)
        if (g7.cell(5, r) == Edit22->text()) {
            itemCode = g7.cell(18, r);
            break;
        }
    g1.setCell(line::ItemCode, target, itemCode);
    g1.setCell(line::C, target, Edit1->text());
    g1.setCell(line::O, target, Edit2->text());
    g1.setCell(line::D, target, Edit3->text());
    g1.setCell(line::E, target, Edit4->text());
    g1.setCell(line::Serial, target, Edit5->text());
    if (serialCounted) g7.setCell(16, m.nodrow, txt::intToStr(counter + (newLine ? 1 : 0)));
    g1.setCell(line::Name, target, ComboBox5->text());
    g1.setCell(line::Spec1, target, Edit7->text());
    g1.setCell(line::Spec2, target, Edit8->text());
    if (!annotation && !decimals) quantity = shortest(quantity);
    g1.setCell(line::Qty, target, quantity);
    g1.setCell(line::Unit, target, ComboBox6->text());
    g1.setCell(line::Price, target, blank(Edit11->text()) ? QStringLiteral("0") : Edit11->text());
    g1.setCell(line::ConstClass, target, Edit17->text());
    g1.setCell(line::Kind, target, Edit23->text());
    g1.setCell(line::LabourFactor, target, Edit12->text());
    g1.setCell(line::AccessoryRate, target, Edit13->text());
    g1.setCell(line::MountingRate, target, Edit14->text());
    g1.setCell(line::PaintingUnit, target, Edit15->text());
    g1.setCell(line::CeilingFactor, target, Edit16->text());
    g1.setCell(line::SupplyRate, target, orDefault(Edit18->text(), "100"));
    g1.setCell(line::CompRate, target, orDefault(Edit19->text(), "100"));
    g1.setCell(line::SubmRate, target, orDefault(Edit20->text(), "100"));
    g1.setCell(line::ItemRow, target, Edit34->text());

    // On the estimate sheet the quantity typed is the corrected quantity.
    if (sheetShown && !annotation) {
        double q = txt::toReal(quantity) / (txt::toReal(orDefault(Edit18->text(), "100")) / 100);
        if (!decimals) q = txt::roundHalfAway(q);
        g1.setCell(line::Qty, target, txt::realToStr(q));
    }

    // ---- ending -----------------------------------------------------------------------
    resetFields(false);
    if (insertFlag && target > 2) {
        g1.setRowCount(g1.rowCount() + 1);
        m.StringGrid5->setRowCount(m.StringGrid5->rowCount() + 1);
    }
    m.StringGrid3->tag = 0;
    Edit21->tag = 0;
    if (m.StringGrid5->visible()) {
        m.Button12->click();
        m.Button11->click();
    }
    if (m.StringGrid6->visible()) m.Button16->click();
    if (target == 1) m.Button2->setEnabled(true);
    m.Button75->click();
    highlight(Panel6);
    t_no = 9;
    closeEntry(ui::mrOk);
}
