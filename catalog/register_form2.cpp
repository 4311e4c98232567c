// "登録": the register of the line entry form. In rates mode it writes the
// per-item rates of one automatic cost row; in the line modes it checks the
// entry, merges it into a like line of the same work item or writes it into
// StringGrid1, passes unit, price and rates on to like lines of other work
// items, and ends by refreshing the view shown and recalculating. What it
// writes comes from the rules in register.cpp, as a change that the main
// window's apply step writes.

#include "app/forms.h"
#include "catalog/entry.h"
#include "catalog/entry_form2.h"
#include "catalog/estimate_line.h"
#include "catalog/register.h"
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

// The form's two rate fields of a cost row.
struct RateFields {
    ui::Edit *comp;
    ui::Edit *subm;
};

} // namespace

void TForm2::Button14Click() {
    TForm1 &m = *Form1;
    ui::StringGrid &g1 = *m.StringGrid1;

    // ---- rates mode -----------------------------------------------------------
    if (Panel32->visible()) {
        const std::optional<reg::RateRow> row = reg::rateRow(Edit25->text(), Form1->Edit52->text());
        QString comp, subm;
        std::vector<int> rows;
        if (row) {
            const RateFields fields[] = {{Edit31, Edit26}, {Edit32, Edit27}, {Edit33, Edit28}, {Edit29, Edit35}};
            const RateFields &t = fields[int(*row)];
            if (t.comp->text().isEmpty()) t.comp->setText(QStringLiteral("0"));
            if (t.subm->text().isEmpty()) t.subm->setText(QStringLiteral("0"));
            comp = t.comp->text();
            subm = t.subm->text();
            if (CheckBox1->checked()) {
                for (int r = 1; r <= m.tree_count; ++r) rows.push_back(r);
            } else {
                rows.push_back(int(txt::toInt(Edit34->text())));
            }
        }
        const est::Change change =
            reg::rates(row, comp, subm, rows, m.StringGrid5->visible(), m.StringGrid6->visible());
        if (m.refusesFigures(change)) return;
        resetFields(false);
        Form1->StringGrid3->tag = 0;
        Edit21->tag = 0;
        m.applyChange(change, true);
        highlight(Panel6);
        t_no = 9;
        closeEntry(ui::mrOk);
        return;
    }

    // ---- line modes: checks ------------------------------------------------------
    reg::Entry entry;
    QStringList &form = entry.form;
    form[line::C] = Edit1->text();
    form[line::O] = Edit2->text();
    form[line::D] = Edit3->text();
    form[line::E] = Edit4->text();
    form[line::Serial] = Edit5->text();
    form[line::Name] = ComboBox5->text();
    form[line::Spec1] = Edit7->text();
    form[line::Spec2] = Edit8->text();
    form[line::Qty] = Edit9->text();
    form[line::Unit] = ComboBox6->text();
    form[line::Price] = Edit11->text();
    form[line::ConstClass] = Edit17->text();
    form[line::Kind] = Edit23->text();
    form[line::LabourFactor] = Edit12->text();
    form[line::SupplyRate] = Edit18->text();
    form[line::AccessoryRate] = Edit13->text();
    form[line::MountingRate] = Edit14->text();
    form[line::PaintingUnit] = Edit15->text();
    form[line::CeilingFactor] = Edit16->text();
    form[line::CompRate] = Edit19->text();
    form[line::SubmRate] = Edit20->text();
    entry.item = Edit22->text();
    entry.inputNo = Edit30->text();
    entry.itemRow = Edit34->text();
    entry.edit = Edit21->tag != 0;

    reg::Estimate est;
    est.lines = &g1.rows();
    est.count = m.st1count;
    est.gridRows = g1.rowCount();
    est.items = &m.StringGrid7->rows();
    est.treeCount = m.tree_count;
    est.nodrow = m.nodrow;
    est.decimals = Form1->CheckBox7->checked();
    est.sheetShown = m.StringGrid6->visible();
    est.itemViewShown = m.StringGrid5->visible();

    const bool annotation = Edit23->text() == line::kAnnotation;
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
        if (ok) {
            if (const std::optional<int> likeRow = reg::likeLineOfItem(entry, est))
                ok =
                    txt::parseInt(Edit9->text()).has_value() && txt::parseInt(g1.cell(line::Qty, *likeRow)).has_value();
        }
        if (!ok) {
            infoBox(QStringLiteral("整数に変換できません"));
            closeEntry(ui::mrCancel);
            return;
        }
        if (est.sheetShown && txt::toReal(orDefault(Edit18->text(), "100")) == 0) {
            infoBox(QStringLiteral("0 では割れません"));
            closeEntry(ui::mrCancel);
            return;
        }
        Panel36->hide();
    }

    // Everything that can fail is read before anything is written.
    entry.insert = m.StringGrid3->tag == 1;
    entry.editRow = entry.insert ? 0 : int(txt::toInt(Edit21->text()));
    const reg::Registered done = reg::lines(entry, est);
    if (m.refusesFigures(done.change)) return;

    // ---- writing and ending --------------------------------------------------------
    Panel3->setColor(kNavy);
    Label28->setCaption(QString());
    resetFields(false);
    if (entry.insert && done.target > 2) m.StringGrid5->setRowCount(m.StringGrid5->rowCount() + 1);
    m.StringGrid3->tag = 0;
    Edit21->tag = 0;
    m.applyChange(done.change, true);
    highlight(Panel6);
    t_no = 9;
    closeEntry(ui::mrOk);
}
