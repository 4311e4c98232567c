// The seal page "印鑑設定" of the settings panel: the size list, the fit of
// circle and spacing to the name, the adjusting buttons and the preview
// Image1. The cover draws the seal afresh from the same settings.

#include "app/forms.h"
#include "output/seal.h"
#include "platform/printer.h"
#include "platform/numbers.h"

namespace {

using H = est::HeaderField;

// Reads the seal settings from the header anew on each call, so a change has to be written before
// the preview is drawn. The glyph stays unset here; Button155Click measures and fills it.
seal::Preview previewOf(const TForm1 &f) {
    seal::Preview p;
    // At least 1 by 1, so an Image1 without extent still gives a usable size.
    p.picture = QSize(std::max(1, f.Image1->width()), std::max(1, f.Image1->height()));
    const est::Header &h = f.doc.header();
    p.name = h.sealName;
    p.size = h.sealFontSize;
    p.spacing = h.sealSpacing;
    p.height = h.sealHeight;
    p.width = h.sealWidth;
    return p;
}

} // namespace

void TForm1::Button168Click() {
    const int n = seal::nameLength(doc.header().sealName);
    const QString size = seal::sizeAfterList(doc.header().sealFontSize, n);
    // Without a list for this name length the combo box keeps its items; the size is written
    // either way.
    if (auto list = seal::sizeList(n)) ComboBox47->setItems(*list);
    writeHeader({{H::sealFontSize, size}});
}

void TForm1::Button167Click() {
    const seal::Fit fit = seal::fit(seal::nameLength(doc.header().sealName), doc.header().sealFontSize);
    // Only the values the fit supplies are collected, so the header keeps its own for the rest,
    // and all go out in one write.
    std::vector<est::HeaderWrite> fitted;
    if (fit.spacing) fitted.push_back({H::sealSpacing, *fit.spacing});
    if (fit.height) fitted.push_back({H::sealHeight, *fit.height});
    if (fit.width) fitted.push_back({H::sealWidth, *fit.width});
    writeHeader(fitted);
}

void TForm1::Button155Click() {
    seal::Preview p = previewOf(*this);
    // This wipes an earlier circle too, so the circle has to be drawn after the name.
    Image1->clearPicture(Qt::white);
    // The measuring label takes the first character at the size.
    const int size = int(txt::toInt(p.size));
    const QString first = seal::bytePart(p.name, 0, 2);
    Label172->setCaption(first);
    Label172->setFontSize(size);
    p.glyph = prn::textBox(draw::kMincho, size, first);
    prn::paint(Image1->picture(), seal::previewName(p));
    Image1->update();
}

// Paints onto the picture as it stands, without clearing it, so a name drawn before remains.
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

// Unlike a key in Edit61, a click here leaves out the SealFontSizes step.
void TForm1::ComboBox47Click() {
    runStep(Step::SealNameFit);
    runStep(Step::SealPreview);
}

void TForm1::Button149Click() {
    // The step starts from the stored height, so repeated clicks add up.
    writeHeader({{H::sealHeight, seal::heightStep(doc.header().sealHeight, +1)}});
    runStep(Step::SealPreview);
}

void TForm1::Button150Click() {
    writeHeader({{H::sealHeight, seal::heightStep(doc.header().sealHeight, -1)}});
    runStep(Step::SealPreview);
}

void TForm1::Button159Click() {
    writeHeader({{H::sealWidth, seal::widthStep(doc.header().sealWidth, +1)}});
    runStep(Step::SealPreview);
}

void TForm1::Button160Click() {
    writeHeader({{H::sealWidth, seal::widthStep(doc.header().sealWidth, -1)}});
    runStep(Step::SealPreview);
}

void TForm1::Button156Click() {
    writeHeader({{H::sealSpacing, seal::spacingStep(doc.header().sealSpacing, +1)}});
    // Redrawn directly instead of through runStep, the name first because drawing it clears the
    // picture.
    Button155Click();
    Button158Click();
}

void TForm1::Button157Click() {
    writeHeader({{H::sealSpacing, seal::spacingStep(doc.header().sealSpacing, -1)}});
    Button155Click();
    Button158Click();
}
