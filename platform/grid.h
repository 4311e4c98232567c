#pragma once
// The string grid: a cell store first, a view second; or a read-only view of
// rows owned elsewhere (showRows), whose writes go to their owner as edits.
// Cells are texts; "" and
// " " differ; reading outside the grid gives "", writing outside is ignored.
// Row 0 is an ordinary row that is painted fixed when fixedRows is 1.
// Column widths: > 0 normal, 0 zero width (the column stays addressable), -1
// hidden without its grid line; widths read back as set.

#include "platform/controls.h"

#include <QColor>
#include <QRect>
#include <memory>
#include <vector>

namespace ui {

class GridModel;
class GridView;

struct GridRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// What the owner's painting decides for one cell.
struct CellLook {
    QString text;      // the text shown (the stored text by default)
    QColor background; // invalid: default
    QColor foreground; // invalid: default
    int align = 0;     // 0 left, 1 right, 2 centre
    bool bold = false;
    int pointSize = 0; // font size in points; 0: the grid's own
};

enum class CellState { Normal, Selected, Fixed, Focused };
using DrawCellHandler = std::function<void(int col, int row, CellState state, CellLook &look)>;

// Rows owned elsewhere that a grid shows through the texts of their cells,
// made when the grid reads them (painted, measured, cell()).
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // The text of cell (col, row) for 0 <= row < rowCount(); "" past the row's cells.
    virtual QString text(int col, int row) const = 0;
};

class StringGrid : public Control {
public:
    explicit StringGrid(const QString &name);
    ~StringGrid() override;

    // --- the cell store
    int rowCount() const { return rows_; }
    int colCount() const { return cols_; }
    void setRowCount(int n);
    void setColCount(int n);
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &s);
    // Whole rows and columns.
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList &cells); // missing cells ""
    // Writes cells 0..n-1 of a row; the cells after them keep their text.
    void writeLeading(int row, const QStringList &cells);
    QStringList colCells(int col) const;
    void clearRow(int row);
    void moveRow(int from, int to); // as the class library's grid does
    void swapRows(int a, int b);
    // Quick access for rules: the rows by row (row-major), read-only: the
    // grid's own store, or the rows it shows (showRows) themselves; of rows
    // shown from a source (showSource), their texts made anew at each call.
    const std::vector<QStringList> &rows() const;
    // The grid's own store, to write directly (then call cellsChanged()).
    // A grid that shows rows owns none: asking one is refused with
    // std::logic_error, and its rows are written by their owner.
    std::vector<QStringList> &ownRows();
    // Call after changing ownRows() directly; the row count follows the
    // store's. A grid that shows rows: as rowsChanged().
    void cellsChanged();

    // --- a read-only view of rows owned elsewhere
    // The grid shows `rows` from now on and never writes them: its cells are
    // theirs, its row count their count (cells a row lacks read as ""). The
    // rows outlive the grid. A cell the user types, and every write through
    // the cell functions (setCell, writeLeading, setRowCells, clearRow,
    // moveRow, swapRows, setRowCount), goes to the owner as an edit below,
    // within the grid's counts; the owner writes its rows and then calls
    // rowsChanged(). Without the handler of an edit, the edit is dropped.
    void showRows(const std::vector<QStringList> &rows);
    // The same for rows shown through their texts (the grid keeps the source).
    void showSource(std::shared_ptr<const RowSource> source);
    bool showsRows() const { return shown_ != nullptr || source_ != nullptr; }
    // The view follows the rows shown after their owner changed them.
    void rowsChanged();
    // Cell (col, row) typed by the user or written by setCell as the user's edit.
    std::function<void(int col, int row, const QString &text)> onCellEdited;
    // Every cell of row `row` replaced by `cells` (colCount cells): a whole
    // row set or cleared, or moved by moveRow or swapRows.
    std::function<void(int row, const QStringList &cells)> onRowEdited;
    // The row count set to `rows`.
    std::function<void(int rows)> onRowCountEdited;

    // The colour of the fixed row (invalid: the default button face).
    QColor fixedColor;
    // What a cell shows, as painted: the owner's look, then the platform's
    // fitting: a number that does not fit shows "###" across the cell, other
    // text that does not fit is cut with "…". The tool tip holds the whole
    // text of a cell that does not fit ("" when it fits).
    CellLook shownLook(int col, int row) const;
    QString shownText(int col, int row) const { return shownLook(col, row).text; }
    QString toolTip(int col, int row) const;
    // Completes the colours of a fixed cell (see fixedColor).
    void fixedColors(CellLook &look) const;

    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int fixedCols() const { return 0; }
    // The leading columns that stay in view, painted as ordinary cells, while
    // the columns after them scroll sideways under them (0: all scroll).
    int keptCols() const { return keptCols_; }
    void setKeptCols(int n);
    // The width a column needs to show a cell's text whole as it is painted
    // (the owner's look in its font, with the room either side of the text),
    // and to show `text` whole in an ordinary row: measured in the font the
    // view shows in, also before the view is made (measuring makes none).
    int fitWidth(int col, int row) const;
    int fitWidth(const QString &text) const;
    // The widest of cells (col, r) for the rows given, each as fitWidth(col, r)
    // finds it: a text met again in the same look is measured once.
    int fitWidth(int col, const std::vector<int> &rows) const;

    // --- geometry
    int colWidth(int col) const;
    void setColWidth(int col, int w);
    int defaultRowHeight() const { return rowHeight_; }
    void setDefaultRowHeight(int h);
    int rowHeight(int row) const;
    void setRowHeight(int row, int h);
    int clientWidth() const;
    int clientHeight() const;
    int gridLineWidth() const { return 1; }
    // Rows that fit in the client height below the fixed rows.
    int visibleRowCount() const;
    // The first non-fixed row shown; clamped to [fixedRows, rowCount - 1].
    int topRow() const { return topRow_; }
    void setTopRow(int r);
    int leftCol() const { return leftCol_; }
    void setLeftCol(int c);

    // --- current cell and selection
    int row() const { return row_; }
    int col() const { return col_; }
    void setRow(int r);
    void setCol(int c);
    void setCurrent(int col, int row);
    GridRect selection() const { return sel_; }
    void setSelection(const GridRect &r);
    bool editing() const { return editing_; }
    void setEditing(bool b); // in-place editing on or off
    bool rangeSelect = true;

    // --- mouse: the cell under a point of the client area (-1 outside cells)
    void mouseToCell(int x, int y, int &col, int &row) const;
    QRect cellRect(int col, int row) const;
    // Simulation of the user's mouse, in the order the class library delivers:
    // a click is press, release; a double-click is press, release, press,
    // double-click, release.
    void userPress(MouseButton b, int col, int row, int shift = 0);
    void userRelease(MouseButton b, int col, int row, int shift = 0);
    void userMove(int col, int row, int shift = ssLeft);
    void userClick(int col, int row, MouseButton b = MouseButton::Left);
    void userDoubleClick(int col, int row);
    // A point inside a cell (its centre), in client coordinates.
    QPoint cellCenter(int col, int row) const;

    // --- painting by the owner
    DrawCellHandler onDrawCell;
    Handler onSelectCell, onTopLeftChanged;
    std::function<void(int col, int row, const QString &value)> onSetEditText;

    GridModel *model() const { return model_; }
    // The view, made with the grid's screen if it was not (see Form::build()):
    // a grid not yet shown keeps its cells and geometry without one.
    GridView *view() const {
        widget();
        return view_;
    }

    // Changes of the counts, the fixed rows and the editing between
    // beginDesign() and endDesign() lay the view out once, at the end (each
    // lay-out resets the view).
    void beginDesign() { designing_ = true; }
    void endDesign();

    // Called by the view.
    void viewCurrentChanged(int col, int row);
    void viewScrolled(int top);
    void viewEdited(int col, int row, const QString &s);
    void setBounds(int l, int t, int w, int h) override;

protected:
    QWidget *makeWidget() override;

private:
    void applyWidths();
    void applyRowHeights();
    void layoutChanged();
    void squeezeRows();
    int rowTopOffset(int row) const; // y of a row in client coordinates, -1 when not shown
    // The owner's look of a cell and the font it is drawn in.
    CellLook ownerLook(int col, int row, CellState st, QFont &font) const;

    // Rows whose size differs from rows_ (a store changed by its owner).
    void followStore();
    // Row `row` of a grid that shows rows: the owner told to replace it.
    void editRow(int row, const QStringList &cells);

    std::vector<QStringList> own_;
    std::vector<QStringList> *store_ = &own_; // the cells shown: own_ or an owner's
    const std::vector<QStringList> *shown_ = nullptr; // rows shown read-only (showRows)
    std::shared_ptr<const RowSource> source_;          // rows shown read-only through their texts (showSource)
    mutable std::vector<QStringList> made_;            // rows(): the source's texts, made at the call
    int rows_ = 0, cols_ = 0;
    int fixedRows_ = 1;
    int keptCols_ = 0;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_; // 0: default
    int rowHeight_ = 24;
    int topRow_ = 1, leftCol_ = 0;
    int row_ = 1, col_ = 0;
    GridRect sel_;
    bool editing_ = false;
    GridModel *model_ = nullptr;
    GridView *view_ = nullptr;
    bool syncing_ = false;
    // The view has a current cell: set by code since the rows were last laid out.
    bool viewCurrent_ = false;
    bool designing_ = false, layoutOwed_ = false;
    friend class GridModel;
    friend class GridView;
};

} // namespace ui
