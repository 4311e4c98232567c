// The A/B summary table of the client cost sheet in the hidden grid
// StringGrid9: its build from the estimate sheet (Button137), its merge by
// group (Button142), the toggle that shows it (Button139) and its painting.
// The table is the window's (TForm1::abTable, its figures as numbers); the
// grid shows it read-only through the texts of its cells.

#include "app/forms.h"

#include "costsummary/abtable.h"
#include "platform/formats.h"

namespace {

void countsToForm(TForm1 &f, const ab::Counts &c) {
    f.a1 = c.a1;
    f.a2 = c.a2;
    f.b1 = c.b1;
    f.c1 = c.c1;
    f.d1 = c.d1;
    f.e1 = c.e1;
    f.f1 = c.f1;
    f.g1 = c.g1;
    f.h1 = c.h1;
    f.k = c.k;
    for (size_t i = 0; i < 9; ++i) f.c[i] = c.fit[i];
}

// The A/B table as StringGrid9 shows it: the texts of its cells, made when read.
class TableCells : public ui::RowSource {
public:
    explicit TableCells(const ab::Rows &rows) : rows_(rows) {}
    int rowCount() const override { return int(rows_.size()); }
    QString text(int col, int row) const override {
        const sheet::Row &cells = rows_[size_t(row)];
        return col >= 0 && col < cells.size() ? cells[col].text() : QString();
    }

private:
    const ab::Rows &rows_;
};

void storeTable(TForm1 &f, ab::Rows rows) {
    for (auto &r : rows) {
        while (r.size() < ab::ColumnCount) r.append(sheet::Cell());
        if (r.size() > ab::ColumnCount) r.resize(ab::ColumnCount);
    }
    ui::StringGrid &g = *f.StringGrid9;
    g.setColCount(ab::ColumnCount);
    f.abTable = std::move(rows);
    if (!g.showsRows()) g.showSource(std::make_shared<TableCells>(f.abTable));
    g.rowsChanged();
}

// The empty cell past the table.
const sheet::Cell kNoCell;

} // namespace

ab::Rows TForm1::abTableRows() const {
    // Before its first build the grid shows its own rows, all empty.
    if (!StringGrid9->showsRows())
        return ab::Rows(size_t(StringGrid9->rowCount()), sheet::Row(StringGrid9->colCount()));
    return abTable;
}

void TForm1::Button137Click() {
    StringGrid9->setColCount(ab::ColumnCount);
    // Nothing of an earlier build survives, also when this one stops on a bad cell.
    storeTable(*this, ab::Rows(2, sheet::Row(ab::ColumnCount)));
    const int widths[][2] = {{ab::Kind, 40},           {ab::RunNo, 50},         {ab::ItemName, 150},
                             {ab::GroupName, 150},     {ab::Code1, 50},         {ab::Code2, 50},
                             {ab::Code3, 50},          {ab::Code4, 50},         {ab::Estimated, 60},
                             {ab::EstimatedTotal, 90}, {ab::Compressed, 70},    {ab::CompressedTotal, 90},
                             {ab::Submitted, 70},      {ab::SubmittedTotal, 90}};
    for (const auto &w : widths) StringGrid9->setColWidth(w[0], w[1]);

    ab::BuildIn in;
    in.sheet = doc.sheet().rows;
    ab::readHeader(in, doc.header());
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 20; ++r) in.menu[size_t(col)][size_t(r)] = StringGrid2->cell(col * 2, r);
    ab::Counts counts;
    ab::Rows rows = ab::build(in, counts);
    storeTable(*this, std::move(rows));
    countsToForm(*this, counts);
}

void TForm1::Button142Click() {
    ab::Rows rows = abTableRows();
    for (auto &r : rows)
        while (r.size() < ab::ColumnCount) r.append(sheet::Cell());
    if (rows.empty()) rows.push_back(sheet::Row(ab::ColumnCount));
    ab::Counts counts;
    ab::merge(rows, counts);
    storeTable(*this, std::move(rows));
    countsToForm(*this, counts);
}

void TForm1::Button139Click() {
    StringGrid9->setVisible(!StringGrid9->visible());
    if (StringGrid9->visible()) StringGrid9->bringToFront();
}

void TForm1::StringGrid9DrawCell(int col, int row, ui::CellState, ui::CellLook &look) {
    if (row == 0) {
        look.background = QColor(0x80, 0x00, 0x80);
        look.foreground = QColor(Qt::white);
        look.align = 2;
        return;
    }
    if (col == ab::Estimated || col == ab::Compressed || col == ab::Submitted) {
        // A figure painted from its number.
        const sheet::Cell &c =
            row < int(abTable.size()) && col < abTable[size_t(row)].size() ? abTable[size_t(row)][col] : kNoCell;
        look.text = c.hasNumber() ? txt::formatHash2(c.number()) : txt::formatHash2(c.text());
        look.align = 1;
    } else if (col == ab::Kind || col == ab::RunNo || (col >= ab::Code1 && col <= ab::Key4)) {
        look.align = 2;
    }
}
