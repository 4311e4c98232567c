// The stock form: estimate lines of a saved estimate (a stock file) or of the
// open estimate, filtered by their work item, marked, given quantities and
// registered into the current work item of the main window.

#include "app/forms.h"
#include "catalog/stock.h"
#include "files/estimate_file.h"
#include "files/open_save_form1.h"
#include "model/change.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "model/workitems.h"

#include <algorithm>

namespace {

void writeRows(ui::StringGrid &g, const stock::Rows &rows, int cols) {
    g.setRowCount(int(rows.size()));
    for (size_t r = 1; r < rows.size(); ++r)
        for (int c = 0; c < cols && c < rows[r].size(); ++c) g.setCell(c, int(r), rows[r][c]);
}

// The top bar as designed needs a client 1338 pixels wide. On a narrower
// form "登録" and "閉じる" keep to its right end, and the quantity tick and
// "ALL適用" stand right before them, the filter box giving up width for them
// down to its least; where even then they do not fit, the tick and "ALL適用"
// go down to a second row under the filter box, and the bar grows by it.
// Returns the bar's height.
int fitTopBar(TForm4 &f, int cw) {
    constexpr int kBoxLeft = 420, kBoxWidth = 300, kBoxLeast = 180, kRow = 36;
    ui::Button *close = f.Button3, *reg = f.Button2, *all = f.Button7;
    close->setLeft(std::min(1240, cw - 8 - close->width()));
    reg->setLeft(close->left() - 10 - reg->width());
    const int tickRight = std::min(866 + f.Label70->width(), reg->left() - 14);
    const int allLeft = tickRight - f.Label70->width() - 21 - 15 - all->width();
    const bool oneRow = allLeft - 10 - kBoxLeft >= kBoxLeast;
    f.ComboBox1->setWidth(oneRow ? std::min(kBoxWidth, allLeft - 10 - kBoxLeft)
                                 : std::min(kBoxWidth, reg->left() - 14 - kBoxLeft));
    const int left = oneRow ? allLeft : kBoxLeft, down = oneRow ? 0 : kRow;
    all->setBounds(left, 8 + down, all->width(), all->height());
    f.CheckBox6->setBounds(left + all->width() + 15, 14 + down, f.CheckBox6->width(), f.CheckBox6->height());
    f.Label70->setBounds(f.CheckBox6->left() + 21, 14 + down, f.Label70->width(), f.Label70->height());
    return 45 + down;
}

} // namespace

// ---- creation, activation, size ---------------------------------------------

void TForm4::FormCreate() {
    int w = 1495;
    const int screen = ui::svc().screenSize().width();
    if (screen <= 1280) w = screen;
    // The designed size; the resize rules apply from the first showing on.
    ui::Handler resize = std::move(onResize);
    onResize = nullptr;
    setBounds(left(), top(), w, 620);
    onResize = std::move(resize);
    for (int c = 0; c < stock::ColumnCount; ++c) StringGrid1->setColWidth(c, stock::columnWidth(c));
    StringGrid1->writeLeading(0, stock::captions());
}

void TForm4::FormActivate() {
    // The form opens within the screen.
    const QSize screen = ui::svc().screenSize();
    if (width() > screen.width() || height() > screen.height())
        setBounds(left(), top(), std::min(width(), screen.width()), std::min(height(), screen.height()));
    if (StringGrid1->cell(line::No, 1).isEmpty()) Button4Click();
}

void TForm4::FormResize() {
    // The least width is 1280, or the screen's on a narrower screen.
    const QSize screen = ui::svc().screenSize();
    int w = width();
    if (w <= 1280) w = std::min(1280, screen.width());
    else if (w > 1494) w = 1495;
    const int h = Form1 ? std::min(Form1->height() - 50, screen.height()) : height();
    if (w != width() || h != height()) setBounds(left(), top(), w, h);
    const int bar = fitTopBar(*this, clientWidth());
    Panel59->setBounds(0, 0, clientWidth(), bar);
    Panel25->setBounds(0, bar, clientWidth(), Panel25->height());
    // The hint beside the work item ends inside the form (its text is shorter).
    Label67->setWidth(std::min(640, clientWidth() - 8 - Label67->left()));
    // The guide line keeps its place over the grid's rows.
    Panel1->setTop(Panel1->top() + bar + Panel25->height() - StringGrid1->top());
    for (ui::StringGrid *g : {StringGrid1, StringGrid2}) {
        g->setTop(bar + Panel25->height());
        g->setWidth(clientWidth() - StringGrid1->left());
        g->setHeight(clientHeight() - StringGrid1->top());
    }
    Panel1->setWidth(StringGrid1->width() - 70);
}

// ---- sources -------------------------------------------------------------------

void TForm4::Button1Click() {
    offerMarkAll(true);
    CheckBox6->setChecked(true);
    if (!OpenDialog1->execute()) return;
    // The whole file is read and checked before either grid changes, with
    // the open's own checks: a file the open refuses gives no line.
    const stock::Rows rows = stock::readStockFile(files::readCheckedLines(OpenDialog1->fileName));
    StringGrid2->setRowCount(int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) StringGrid2->setRowCells(int(r), rows[r]);
    StringGrid1->setRowCount(int(rows.size()));
    ComboBox1->clearItems();
    ComboBox1->setText(stock::kAllItems);
    Button5Click();
    Button6Click();
}

void TForm4::Button4Click() {
    if (!opening_.doc) return; // opened over no estimate
    const est::Document &doc = *opening_.doc;
    offerMarkAll(true);
    CheckBox6->setChecked(true);
    StringGrid2->setRowCount(doc.lineCount() + 2);
    StringGrid1->setRowCount(doc.lineCount() + 2);
    if (opening_.codeOrder) opening_.codeOrder(); // the open estimate is put in code order first
    const int count = doc.lineCount();
    for (int r = 1; r <= count; ++r)
        StringGrid2->setRowCells(r, stock::fromEstimateLine(r < int(doc.lines().size()) ? doc.lines()[size_t(r)]
                                                                                        : QStringList()));
    StringGrid2->setRowCells(count + 1, QStringList());
    ComboBox1->clearItems();
    ComboBox1->setText(stock::kAllItems);
    Button5Click();
    Button6Click();
    StringGrid1->writeLeading(0, stock::captions());
}

void TForm4::Button5Click() {
    ComboBox1->addItem(stock::kAllItems);
    const QStringList items = stock::sourceItems(StringGrid2->rows());
    for (int k = 0; k < items.size(); ++k) {
        StringGrid2->setCell(stock::FilterList, k + 1, items[k]);
        ComboBox1->addItem(items[k]);
    }
}

void TForm4::Button6Click() {
    writeRows(*StringGrid1, stock::shownRows(StringGrid2->rows(), ComboBox1->text()), stock::ShownColumns);
}

void TForm4::ComboBox1Change() {
    offerMarkAll(true);
    Button6Click();
}

// ---- marks and quantities ----------------------------------------------------------

void TForm4::offerMarkAll(bool on) {
    marksAll = on;
    Button7->setCaption(on ? stock::kMarkAll : stock::kClearAll);
}

void TForm4::Button7Click() {
    const bool markAll = marksAll;
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        if (!StringGrid1->cell(line::No, r).isEmpty())
            StringGrid1->setCell(stock::Mark, r, markAll ? stock::kMark : QString());
    offerMarkAll(!markAll);
}

void TForm4::CheckBox6Click() {
    ui::StringGrid &g = *StringGrid1;
    for (int r = 1; r < g.rowCount(); ++r) {
        if (CheckBox6->checked()) {
            g.setCell(line::Qty, r, g.cell(stock::QtyBackup, r));
        } else {
            g.setCell(stock::QtyBackup, r, g.cell(line::Qty, r));
            g.setCell(line::Qty, r, QString());
        }
    }
}

void TForm4::Label70Click() { CheckBox6->setChecked(!CheckBox6->checked()); }

void TForm4::StringGrid1MouseDown(ui::MouseButton, int, int x, int y) {
    ui::StringGrid &g = *StringGrid1;
    int col = -1, row = -1;
    g.mouseToCell(x, y, col, row);
    if (row >= g.rowCount()) return;
    nx1 = int16_t(col);
    ny1 = int16_t(row);
    Form3->setLeft(x);
    Form3->setTop(y + 200);
    if (col < 0 || row < 0) return;
    g.setEditing(true);
    // The title row holds no line.
    const bool isLine = row >= 1 && !g.cell(line::No, row).isEmpty();
    auto mark = [&] {
        if (g.cell(stock::Mark, row) == stock::kRegistered) g.setCell(stock::Mark, row, QString());
        if (g.cell(stock::Mark, row).isEmpty() && isLine) g.setCell(stock::Mark, row, stock::kMark);
    };
    if (col == stock::Mark) {
        g.setEditing(false);
        if (row < 1) return;
        if (g.cell(stock::Mark, row) == stock::kMark) {
            g.setCell(stock::Mark, row, QString());
            if (!CheckBox6->checked()) g.setCell(line::Qty, row, QString());
            return;
        }
        mark();
        return;
    }
    if (col == line::Qty) {
        g.setEditing(false);
        if (CheckBox6->checked() || !isLine) return;
        if (g.cell(line::Kind, row) == line::kAnnotation) return;
        // The quantity is the stock form's own until its register.
        g.setCell(line::Qty, row, Form3->enterNumber().number);
        mark();
    }
}

void TForm4::StringGrid1MouseMove(int, int, int y) {
    if (y >= 36 && y <= StringGrid1->height() - 40) Panel1->setTop(y + StringGrid1->top() + 20);
}

// ---- register -------------------------------------------------------------------------

void TForm4::Button2Click() {
    if (!opening_.doc) return; // opened over no estimate
    const est::Document &doc = *opening_.doc;
    ui::StringGrid &g = *StringGrid1;
    const int itemRow = opening_.itemRow;
    auto itemCell = [&](int col) {
        return itemRow >= 0 && itemRow < int(doc.items().size()) ? doc.items()[size_t(itemRow)].value(col) : QString();
    };

    std::vector<int> markedRows;
    stock::Rows marked;
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(stock::Mark, r) == stock::kMark) {
            markedRows.push_back(r);
            marked.push_back(g.rowCells(r));
        }
    // Every marked line is checked before any is written, so that a second
    // press never registers a line twice.
    if (stock::firstWithoutQuantity(marked)) {
        ui::svc().showMessage(QStringLiteral("数量を入力して下さい。"));
        return;
    }
    offerMarkAll(true);

    stock::Target t;
    t.lines = doc.lines();
    t.count = doc.lineCount();
    t.item = opening_.item;
    t.itemRow = itemRow;
    t.itemCode = itemCell(WorkItem::Code);
    t.counter = itemCell(WorkItem::UnregisteredNo);
    const stock::Registered done = stock::registerLines(t, marked); // throws before anything changed

    est::Change change;
    if (!marked.empty()) {
        for (int r = 1; r <= done.count; ++r)
            if (size_t(r) >= t.lines.size() || done.lines[size_t(r)] != t.lines[size_t(r)]) {
                // A cell typed into the form or a quantity summed: the
                // document holds no line that its own open would refuse.
                if (const int bad = files::kas::refusedCell(done.lines[size_t(r)]); bad >= 0)
                    throw txt::ConvertError(
                        (files::kas::refusedCellMessage(done.lines[size_t(r)], bad) + QStringLiteral("\n(") +
                         files::kas::placeOf(files::kas::LineSeparator + r, bad, 0) + u')')
                            .toStdString());
                change.lineRow(r, done.lines[size_t(r)]);
            }
        change.lineCount = done.count;
        change.marksUnsaved = true;
        if (done.counterChanged) change.item(WorkItem::UnregisteredNo, itemRow, done.counter);
    }
    change.lineGridRows = (marked.empty() ? doc.lineCount() : done.count) + 2;
    // The lines are repriced by the views refreshed here and when the form
    // has closed.
    est::After after;
    after.recalc = est::Recalc::Never;
    after.refresh = est::Refresh::Chosen;
    after.rebuildItemView = opening_.itemViewShown;
    after.rebuildSheet = opening_.sheetShown;
    if (opening_.refuses && opening_.refuses(change)) return;
    registered_ = stock::Registration{std::move(change), after};

    for (int r : markedRows) g.setCell(stock::Mark, r, stock::kRegistered);
    if (!CheckBox6->checked())
        for (int r = 1; r < g.rowCount(); ++r) g.setCell(line::Qty, r, QString());
    close();
}

void TForm4::Button3Click() { close(); }

// ---- opened on the estimate ----------------------------------------------------------

void TForm4::open(stock::Opening o) {
    opening_ = std::move(o);
    registered_.reset();
    Label18->setCaption(opening_.itemCaption);
}

std::optional<stock::Registration> TForm4::takeRegistered() {
    std::optional<stock::Registration> c = std::move(registered_);
    registered_.reset();
    return c;
}
