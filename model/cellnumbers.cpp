/*
 * Answers reads of number cells from the figures kept beside the rows, and reads the cell's text
 * again when no kept figure fits. Lines and work items share the same templates and differ only in
 * their column sets. numbersAgree compares the kept figures with fresh readings of the texts.
 */
#include "model/cellnumbers.h"

#include "model/document.h"
#include "platform/numbers.h"

#include <cstring>

namespace est {

// Compares the bits of the value: 0.0 and -0.0 differ, while a NaN equals one with the same bits.
bool CellNumber::operator==(const CellNumber &o) const {
    return state == o.state && std::memcmp(&value, &o.value, sizeof value) == 0;
}

CellNumber readCellNumber(const QString &text) {
    // The state is cast by number below, so both enumerations must keep equal values.
    static_assert(int(txt::Figure::Blank) == CellNumber::Blank && int(txt::Figure::Number) == CellNumber::Number &&
                  int(txt::Figure::NoNumber) == CellNumber::Unreadable);
    double v;
    const txt::Figure f = txt::readFigure(text, v);
    return {v, CellNumber::State(f)};
}

void throwUnreadable(const QString &text) { throw txt::realError(text); }

namespace {

template <class Figures>
const Figures *keptFor(const std::vector<Figures> &figures, const model::Rows &rows) {
    // Equal sizes are the only test; stale figures in a store of the right size are not noticed
    // here.
    return figures.size() == rows.size() && !rows.empty() ? figures.data() : nullptr;
}

template <class Figures>
CellNumber figureIn(const std::vector<Figures> &figures, const model::Rows &rows, int row, int col) {
    const int slot = Figures::slotOf(col);
    if (slot >= 0 && row >= 0 && size_t(row) < rows.size() && figures.size() == rows.size())
        return figures[size_t(row)].at(slot);
    return readCellNumber(model::cellAt(rows, col, row));
}

template <class Figures>
std::optional<NumberDisagreement> agreeIn(const std::vector<Figures> &figures, const model::Rows &rows, bool items) {
    // Five figures for six rows give row 5 and column -1.
    if (figures.size() != rows.size()) return NumberDisagreement{items, int(figures.size()), -1};
    for (size_t r = 0; r < rows.size(); ++r)
        for (int s = 0; s < Figures::Count; ++s) {
            const int c = Figures::columnOf(s);
            if (!(figures[r].at(s) == readCellNumber(model::cellAt(rows, c, int(r)))))
                return NumberDisagreement{items, int(r), c};
        }
    return std::nullopt;
}

} // namespace

const LineNumbers *lineNumbers(const Document &doc) { return keptFor(doc.lineNumbers(), doc.lines()); }
const ItemNumbers *itemNumbers(const Document &doc) { return keptFor(doc.itemNumbers(), doc.items()); }

CellNumber lineCellNumber(const Document &doc, int row, int col) { return figureIn(doc.lineNumbers(), doc.lines(), row, col); }
CellNumber itemCellNumber(const Document &doc, int row, int col) { return figureIn(doc.itemNumbers(), doc.items(), row, col); }

double lineNumber(const Document &doc, int row, int col, double blankAs) {
    // The text is used only for the message of an unreadable cell.
    return cellNumberOr(lineCellNumber(doc, row, col), model::cellAt(doc.lines(), col, row), blankAs);
}
double itemNumber(const Document &doc, int row, int col, double blankAs) {
    return cellNumberOr(itemCellNumber(doc, row, col), model::cellAt(doc.items(), col, row), blankAs);
}

std::optional<NumberDisagreement> numbersAgree(const Document &doc) {
    // The items are compared only once the lines agree.
    if (auto d = agreeIn(doc.lineNumbers(), doc.lines(), false)) return d;
    return agreeIn(doc.itemNumbers(), doc.items(), true);
}

} // namespace est
