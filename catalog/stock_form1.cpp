// "Stock" on the main window: opens the stock form over the current work item;
// when it closes, the duplicate-price check and the recalculation run.

#include "app/forms.h"
#include "model/change.h"

#include <optional>

void TForm1::Button89Click() {
    if (dentakukun.made() && dentakukun->visible()) dentakukun->close();
    if (!itemCurrent()) {
        Button14Click();
        return;
    }
    if (Panel9->visible() || Panel14->visible()) return;
    stock::Opening o;
    o.doc = &doc;
    o.item = koumokumei;
    o.itemRow = nodrow;
    o.itemCaption = itemLabelText();
    o.itemViewShown = !Button11->enabled();
    o.sheetShown = !Button16->enabled();
    o.codeOrder = [this] { Button47Click(); };
    o.refuses = [this](const est::Change &c) { return refusesFigures(c); };
    Form4->open(std::move(o));
    Form4->showModal();
    if (std::optional<stock::Registration> r = Form4->takeRegistered()) applyChange(r->change, r->after, true);
    Button112Click();
    recalculate();
}

void TForm1::N17Click() { Button89Click(); }
