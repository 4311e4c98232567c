// "Stock" on the main window: opens the stock form over the current work item;
// when it closes, the duplicate-price check and the recalculation run.

#include "app/forms.h"

void TForm1::Button89Click() {
    if (dentakukun.made() && dentakukun->visible()) dentakukun->close();
    if (!itemCurrent()) {
        Button14Click();
        return;
    }
    if (Panel9->visible() || Panel14->visible()) return;
    Form4->Label18->setCaption(itemLabelText());
    Form4->showModal();
    Button112Click();
    recalculate();
}

void TForm1::N17Click() { Button89Click(); }
