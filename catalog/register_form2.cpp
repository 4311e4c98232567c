// "登録": the register of the line entry form. In rates mode it writes the
// per-item rates of one automatic cost row; in the line modes it checks the
// entry, merges it into a like line of the same work item or writes it into
// the estimate's lines, passes unit, price and rates on to like lines of
// other work items, and ends by refreshing the view shown and recalculating.
// What it writes comes from the rules in register.cpp, as a change that the
// form hands back (takeEntered) to the window that opened it, which applies
// it.

#include "app/forms.h"
#include "catalog/entry.h"
#include "catalog/entry_form2.h"
#include "model/line.h"
#include "catalog/register.h"
#include "platform/numbers.h"

#include <optional>

using namespace entry;

namespace {

bool blank(const QString &s) { return txt::isBlank(s); }
QString orDefault(const QString &s, const char *dflt) { return blank(s) ? QString::fromLatin1(dflt) : s; }

// A number as typed, without the blanks around it; a blank stays a blank.
QString numberText(const ui::Control *field) {
    const QString s = field->text();
    return blank(s) ? s : s.trimmed();
}

// A field that must hold a number; `emptyPasses` lets an empty (or blank) text pass.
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
    // Shown without an opener, there is no estimate to register into.
    if (!context_.doc) return;
    const est::Document &doc = *context_.doc;
    const reg::Rows &lines = doc.lines();
    auto refuses = [&](const est::Change &c) { return context_.refuses && context_.refuses(c); };

    // ---- rates mode -----------------------------------------------------------
    if (Panel32->visible()) {
        const std::optional<reg::RateRow> row = reg::rateRow(Edit25->text(), doc.header().labourName);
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
                for (int r = 1; r <= doc.itemCount(); ++r) rows.push_back(r);
            } else {
                rows.push_back(int(txt::toInt(Edit34->text())));
            }
        }
        const reg::RatesWritten written =
            reg::rates(row, comp, subm, rows, context_.itemViewShown, context_.sheetShown);
        const est::Change &change = written.change;
        if (refuses(change)) return;
        resetFields(false);
        insertsLine = false;
        editsLine = false;
        entered_ = entry::Entered{change, 0, false, written.after};
        highlight(Panel6);
        t_no = 9;
        closeEntry(ui::mrOk);
        return;
    }

    // ---- line modes: checks ------------------------------------------------------
    reg::Entry entry;
    QStringList &form = entry.form;
    form[line::C] = numberText(Edit1);
    form[line::O] = Edit2->text();
    form[line::D] = Edit3->text();
    form[line::E] = Edit4->text();
    form[line::Serial] = Edit5->text();
    form[line::Name] = ComboBox5->text();
    form[line::Spec1] = Edit7->text();
    form[line::Spec2] = Edit8->text();
    form[line::Qty] = numberText(Edit9);
    form[line::Unit] = ComboBox6->text();
    form[line::Price] = numberText(Edit11);
    form[line::ConstClass] = Edit17->text();
    form[line::Kind] = Edit23->text();
    form[line::LabourFactor] = numberText(Edit12);
    form[line::SupplyRate] = numberText(Edit18);
    form[line::AccessoryRate] = numberText(Edit13);
    form[line::MountingRate] = numberText(Edit14);
    form[line::PaintingUnit] = numberText(Edit15);
    form[line::CeilingFactor] = numberText(Edit16);
    form[line::CompRate] = numberText(Edit19);
    form[line::SubmRate] = numberText(Edit20);
    entry.item = Edit22->text();
    entry.inputNo = Edit30->text();
    entry.itemRow = Edit34->text();
    entry.edit = editsLine;

    reg::Estimate est;
    est.lines = &lines;
    est.count = doc.lineCount();
    est.gridRows = context_.gridRows;
    est.items = &doc.items();
    est.treeCount = doc.itemCount();
    est.nodrow = context_.itemRow;
    est.decimals = doc.header().fractionalQuantity;
    est.sheetShown = context_.sheetShown;
    est.itemViewShown = context_.itemViewShown;

    const bool annotation = Edit23->text() == line::kAnnotation;
    if (!annotation) {
        if (form[line::Qty].isEmpty() || form[line::Qty] == QStringLiteral("0")) {
            t_no = 9;
            highlight(Panel6);
            return;
        }
        // An empty price is as unpriced as "0".
        const QString &price = form[line::Price];
        if ((blank(price) || price == QStringLiteral("0")) && Edit11->fontColor() != kRed) {
            highlight(Panel8);
            Edit11->setText(QString());
            Edit6->setText(QString());
            Edit11->setFontColor(kRed);
            t_no = 11;
            ten = 0;
            Label28->setCaption(QStringLiteral("※単価を確認してください。"));
            return;
        }
        const QString &factor = form[line::LabourFactor];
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

        // Every number is read before anything is written. A field that is
        // no number keeps the form open with all that was entered: the
        // field becomes the active one, takes the focus and the message
        // names it.
        struct NumberField {
            ui::Edit *field;
            int8_t no;        // the active field
            ui::Panel *light; // its highlight, if it has one
            const char *label;
            bool emptyPasses;
        };
        const NumberField quantity{Edit9, 9, Panel6, "数量", false};
        const NumberField supply{Edit18, 18, nullptr, "補給率", true};
        const NumberField numbers[] = {
            quantity,
            {Edit11, 11, Panel8, "単価", true},
            {Edit12, 12, Panel9, "歩掛", true},
            supply,
            {Edit13, 13, nullptr, "付属率", true},
            {Edit14, 14, nullptr, "取付材率", true},
            {Edit15, 15, nullptr, "塗装費", true},
            {Edit16, 16, nullptr, "天井歩掛", true},
            {Edit19, 19, nullptr, "圧縮率", true},
            {Edit20, 20, nullptr, "提出率", true},
        };
        auto refuse = [&](const NumberField &n, const QString &message) {
            t_no = n.no;
            highlight(n.light); // a field without a header: none stays red
            infoBox(message);
            n.field->setFocus();
        };
        for (const NumberField &n : numbers)
            if (!numberOk(numberText(n.field), n.emptyPasses)) {
                refuse(n, QString::fromUtf8(n.label) + QStringLiteral("は数値で入力してください。"));
                return;
            }
        if (!txt::parseInt(form[line::C]).has_value()) {
            refuse({Edit1, 1, nullptr, "", false}, QStringLiteral("コード（Ｃ）は整数で入力してください。"));
            return;
        }
        if (const std::optional<int> likeRow = reg::likeLineOfItem(entry, est)) {
            // The quantity is added to a like line of the same work item: both are whole numbers.
            if (!txt::parseInt(form[line::Qty]).has_value()) {
                refuse(quantity, QStringLiteral("数量を整数に変換できません。同じ材料の行に数量を足すため、"
                                                "数量は整数で入力してください。"));
                return;
            }
            const QString like = lines[size_t(*likeRow)].value(line::Qty);
            if (!txt::parseInt(like).has_value()) {
                refuse(quantity, QStringLiteral("数量を整数に変換できません。数量を足す同じ材料の行（No.") +
                                     lines[size_t(*likeRow)].value(line::No) + QStringLiteral("）の数量「") + like +
                                     QStringLiteral("」が整数ではありません。"));
                return;
            }
        }
        if (est.sheetShown && txt::toReal(orDefault(form[line::SupplyRate], "100")) == 0) {
            refuse(supply, QStringLiteral("補給率が 0 です。0 では割れません。補給率を入力してください。"));
            return;
        }
        Panel36->hide();
    }

    // Everything that can fail is read before anything is written.
    entry.insert = insertsLine;
    entry.editRow = entry.insert ? 0 : int(txt::toInt(Edit21->text()));
    const reg::Registered done = reg::lines(entry, est);
    if (refuses(done.change)) return;

    // ---- writing and ending --------------------------------------------------------
    Panel3->setColor(kNavy);
    Label28->setCaption(QString());
    resetFields(false);
    insertsLine = false;
    editsLine = false;
    entered_ = entry::Entered{done.change, done.target, entry.insert, done.after};
    highlight(Panel6);
    t_no = 9;
    closeEntry(ui::mrOk);
}
