// The seal page "印鑑設定" of the settings panel: the size list, the fit of
// circle and spacing to the name, the adjusting buttons and the preview
// Image1. The cover draws the seal afresh from the same settings.

#include "app/forms.h"
#include "output/seal.h"
#include "platform/printer.h"
#include "platform/numbers.h"

namespace {

seal::Preview previewOf(const TForm1 &f) {
    seal::Preview p;
    p.picture = QSize(std::max(1, f.Image1->width()), std::max(1, f.Image1->height()));
    p.name = f.Edit61->text();
    p.size = f.ComboBox47->text();
    p.spacing = f.Label167->caption();
    p.height = f.Label173->caption();
    p.width = f.Label174->caption();
    return p;
}

} // namespace

void TForm1::Button168Click() {
    const int n = seal::nameLength(Edit61->text());
    const QString size = seal::sizeAfterList(ComboBox47->text(), n);
    if (auto list = seal::sizeList(n)) ComboBox47->setItems(*list);
    ComboBox47->setText(size);
}

void TForm1::Button167Click() {
    const seal::Fit fit = seal::fit(seal::nameLength(Edit61->text()), ComboBox47->text());
    if (fit.spacing) Label167->setCaption(*fit.spacing);
    if (fit.height) Label173->setCaption(*fit.height);
    if (fit.width) Label174->setCaption(*fit.width);
}

void TForm1::Button155Click() {
    seal::Preview p = previewOf(*this);
    Image1->clearPicture(Qt::white);
    // The measuring label takes the first character at the size.
    const int size = int(txt::toInt(p.size));
    Label172->setCaption(seal::bytePart(p.name, 0, 2));
    Label172->setFontSize(size);
    p.glyph = prn::textBox(draw::kMincho, size, Label172->caption());
    prn::paint(Image1->picture(), seal::previewName(p));
    Image1->update();
}

void TForm1::Button158Click() {
    prn::paint(Image1->picture(), seal::previewCircle(previewOf(*this)));
    Image1->update();
}

void TForm1::Button163Click() {
    Button155Click();
    Button158Click();
}

void TForm1::Edit61KeyUp(int &, int) {
    runStep(Step::SealFontSizes);
    runStep(Step::SealNameFit);
    runStep(Step::SealPreview);
}

void TForm1::ComboBox47Click() {
    runStep(Step::SealNameFit);
    runStep(Step::SealPreview);
}

void TForm1::Button149Click() {
    Label173->setCaption(seal::heightStep(Label173->caption(), +1));
    runStep(Step::SealPreview);
}

void TForm1::Button150Click() {
    Label173->setCaption(seal::heightStep(Label173->caption(), -1));
    runStep(Step::SealPreview);
}

void TForm1::Button159Click() {
    Label174->setCaption(seal::widthStep(Label174->caption(), +1));
    runStep(Step::SealPreview);
}

void TForm1::Button160Click() {
    Label174->setCaption(seal::widthStep(Label174->caption(), -1));
    runStep(Step::SealPreview);
}

void TForm1::Button156Click() {
    Label167->setCaption(seal::spacingStep(Label167->caption(), +1));
    Button155Click();
    Button158Click();
}

void TForm1::Button157Click() {
    Label167->setCaption(seal::spacingStep(Label167->caption(), -1));
    Button155Click();
    Button158Click();
}
