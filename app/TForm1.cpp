#include "app/TForm1.h"

#include "model/conditions.h"
#include "model/line.h"
#include "model/workitems.h"

TForm1 *Form1 = nullptr;

namespace {

// The stores of the document that a grid shows read-only.
enum class Shown { Lines, Items, Conditions };

const model::Rows &rowsOf(const est::Document &doc, Shown s) {
    return s == Shown::Lines ? doc.lines() : s == Shown::Items ? doc.items() : doc.conditions();
}

int widthOf(Shown s) {
    return s == Shown::Lines ? line::ColumnCount : s == Shown::Items ? WorkItem::Columns : conditions::kTextCol + 1;
}

std::optional<QStringList> &titlesOf(est::Change &c, Shown s) {
    return s == Shown::Lines ? c.lineTitles : s == Shown::Items ? c.itemTitles : c.conditionTitles;
}

// The change a cell typed into a grid (or written through it as the user's
// edit) makes: the cell of its store; in row 0 the title row with that cell.
est::Change cellEdit(const est::Document &doc, Shown s, int col, int row, const QString &text) {
    est::Change c;
    if (row == 0) {
        const model::Rows &rows = rowsOf(doc, s);
        QStringList titles = rows.empty() ? QStringList() : rows.front();
        if (titles.size() < widthOf(s)) titles.resize(widthOf(s));
        if (col < titles.size()) titles[col] = text;
        titlesOf(c, s) = titles;
    } else if (s == Shown::Lines) {
        c.line(col, row, text);
    } else if (s == Shown::Items) {
        c.item(col, row, text);
    } else {
        c.condition(col, row, text);
    }
    return c;
}

// The change of a whole row replaced through a grid.
est::Change rowEdit(Shown s, int row, const QStringList &cells) {
    est::Change c;
    if (row == 0) titlesOf(c, s) = cells;
    else if (s == Shown::Lines) c.lineRow(row, cells);
    else if (s == Shown::Items) c.itemRow(row, cells);
    else
        for (int col = 0; col < widthOf(s); ++col) c.condition(col, row, cells.value(col));
    return c;
}

// The change of the row count of a store set through its grid.
est::Change rowCountEdit(Shown s, int rows) {
    est::Change c;
    (s == Shown::Lines ? c.lineGridRows : s == Shown::Items ? c.itemGridRows : c.conditionRows) = rows;
    return c;
}

// Grid `g` shows store `s` of the document; what is typed into it or written
// through it reaches the document as a change, and nothing follows it (as a
// cell typed into a grid: no line repriced, no view rebuilt, the estimate's
// unsaved mark and its figures left as they are).
void showRowsOf(TForm1 &f, ui::StringGrid *g, Shown s) {
    g->showRows(rowsOf(f.doc, s));
    auto edit = [&f](est::Change c) {
        c.writesFigures = false;
        f.applyChange(c, est::After::nothing(), true);
    };
    g->onCellEdited = [&f, s, edit](int col, int row, const QString &text) {
        edit(cellEdit(f.doc, s, col, row, text));
    };
    g->onRowEdited = [s, edit](int row, const QStringList &cells) { edit(rowEdit(s, row, cells)); };
    g->onRowCountEdited = [s, edit](int rows) { edit(rowCountEdit(s, rows)); };
}

// StringGrid6 shows the document's sheet read-only; what is typed into it or
// written through it (a cell, a row, its row count) reaches the document as
// the sheet written whole, and nothing follows it.
class SheetCells : public ui::RowSource {
public:
    explicit SheetCells(const est::Document &doc) : doc_(doc) {}
    int rowCount() const override { return int(doc_.sheet().rows.size()); }
    QString text(int col, int row) const override {
        const sheet::Row &cells = doc_.sheet().rows[size_t(row)];
        return col >= 0 && col < cells.size() ? cells[col].text() : QString();
    }

private:
    const est::Document &doc_;
};

void showSheetOf(TForm1 &f, ui::StringGrid *g) {
    g->showSource(std::make_shared<SheetCells>(f.doc));
    const int width = g->colCount();
    auto edit = [&f, g](const std::function<void(sheet::Rows &)> &write) {
        auto s = std::make_shared<est::Sheet>(f.doc.sheet());
        write(s->rows);
        est::Change c;
        c.sheet = std::move(s);
        c.writesFigures = false;
        f.applyChange(c, est::After::nothing(), true);
        g->rowsChanged();
    };
    g->onCellEdited = [edit, width](int col, int row, const QString &text) {
        edit([&](sheet::Rows &rows) {
            // A sheet row holds the grid's 24 cells, no more.
            if (size_t(row) >= rows.size() || col < 0 || col >= sheet::ColumnCount) return;
            sheet::Row &cells = rows[size_t(row)];
            if (cells.size() < width) cells.resize(width);
            if (cells.size() <= col) cells.resize(col + 1);
            cells[col] = text;
        });
    };
    g->onRowEdited = [edit](int row, const QStringList &cells) {
        edit([&](sheet::Rows &rows) {
            if (size_t(row) < rows.size()) rows[size_t(row)] = sheet::rowOf(cells);
        });
    };
    g->onRowCountEdited = [edit, width](int n) {
        edit([&](sheet::Rows &rows) { rows.resize(size_t(n), sheet::Row(width)); });
    };
}

} // namespace

TForm1::LabourPrice &TForm1::LabourPrice::operator=(double v) {
    f_.writeSettings({{est::SettingField::roumutanka, v}});
    return *this;
}

TForm1::TForm1() : ui::Form(QStringLiteral("TForm1"), QStringLiteral("MARO-LINの箱")) {
#define C CREATE_CONTROL
#include "app/form1/controls.def"
#undef C
    // The document starts with the rows the grids that show it are designed with.
    est::Change designed;
    designed.lineGridRows = StringGrid1->rowCount();
    designed.itemGridRows = StringGrid7->rowCount();
    designed.conditionRows = StringGrid8->rowCount();
    designed.sheet = std::make_shared<est::Sheet>(
        est::Sheet{sheet::Rows(size_t(StringGrid6->rowCount()), sheet::Row(StringGrid6->colCount()))});
    session.apply(designed); // told to no one yet: the grids are shown next
    showRowsOf(*this, StringGrid1, Shown::Lines);
    showRowsOf(*this, StringGrid7, Shown::Items);
    showRowsOf(*this, StringGrid8, Shown::Conditions);
    showSheetOf(*this, StringGrid6);
    watchHeader();
    bindEvents();
    session.listen([this](const est::Notice &n) { showNotice(n); });
}

// Every header control tells its new values to headerEdited(); the document
// takes the controls' designed values at once.
void TForm1::watchHeader() {
    for (const est::HeaderControl &c : est::headerControls()) {
        find(c.control)->onValue = [this, &c] { headerEdited(c); };
        headerEdited(c);
    }
}

// The one way a header control's new value reaches the document: a change
// of its field, applied as it stands (nothing follows it). A value the
// document holds already (the control showing the document, see showHeader)
// makes no change.
void TForm1::headerEdited(const est::HeaderControl &c) {
    const est::HeaderWrite held = est::headerWrite(doc.header(), c.field);
    est::HeaderWrite w = held;
    switch (c.kind) {
    case est::HeaderKind::Text: w.text = find(c.control)->text(); break;
    case est::HeaderKind::Check: w.flag = findAs<ui::CheckBox>(c.control)->checked(); break;
    case est::HeaderKind::Choice:
        // The checked button of the two names the choice; neither checked, -1.
        if (findAs<ui::RadioButton>(c.control)->checked()) w.choice = c.value;
        else if (w.choice == c.value) w.choice = -1;
        break;
    }
    if (w == held) return;
    est::Change change;
    change.header = {w};
    writeDocument(change, true);
}

void TForm1::writeHeader(const std::vector<est::HeaderWrite> &fields) {
    if (fields.empty()) return;
    est::Change c;
    c.header = fields;
    writeDocument(c);
}

void TForm1::writeSettings(const std::vector<est::SettingWrite> &settings) {
    est::Change c;
    c.settings = settings;
    writeDocument(c);
}

void TForm1::showHeader(const std::vector<est::HeaderField> &fields) {
    const est::Header &h = doc.header();
    for (est::HeaderField field : fields) {
        const est::HeaderControl &c = est::headerControl(field);
        switch (c.kind) {
        case est::HeaderKind::Text: find(c.control)->setText(h.*c.text); break;
        case est::HeaderKind::Check: findAs<ui::CheckBox>(c.control)->setChecked(h.*c.flag); break;
        case est::HeaderKind::Choice:
            for (const est::HeaderControl &button : est::headerControls())
                if (button.field == field && button.value == h.*c.choice)
                    findAs<ui::RadioButton>(button.control)->setChecked(true);
            break;
        }
    }
}

void TForm1::bindEvents() {
#include "app/bind_begin.h"
#include "app/form1/events_ws_startup.def"
#include "app/form1/events_ws_settings.def"
#include "app/form1/events_ws_pricing.def"
#include "app/form1/events_ws_workitems.def"
#include "app/form1/events_ws_registration.def"
#include "app/form1/events_ws_views.def"
#include "app/form1/events_catalog.def"
#include "app/form1/events_stock.def"
#include "app/form1/events_entry.def"
#include "app/form1/events_files.def"
#include "app/form1/events_sheet.def"
#include "app/form1/events_sheetpasses.def"
#include "app/form1/events_sheetui.def"
#include "app/form1/events_sheetedit.def"
#include "app/form1/events_output.def"
#include "app/form1/events_costsummary.def"
#include "app/bind_end.h"
}
