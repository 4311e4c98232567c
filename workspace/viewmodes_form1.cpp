// The modes of the main window's views and the captions that show them:
// the order the next whole view offers (Button12), what Label18 names, the
// keys beside the lines (Button13, Button15) and the export of Button81.

#include "app/forms.h"

void TForm1::offerWholeView(WholeNext next) {
    wholeNext = next;
    switch (next) {
    case WholeNext::Whole: Button12->setCaption(QStringLiteral("全体表示")); break;
    case WholeNext::Code: Button12->setCaption(QStringLiteral("コード順")); break;
    case WholeNext::Input: Button12->setCaption(QStringLiteral("入力順")); break;
    }
}

QString TForm1::itemLabelText() const {
    if (!wholeLabel) return labelItemName;
    return *wholeLabel == LineOrder::Input ? QStringLiteral("全体表示中(入力順)") : QStringLiteral("全体表示中(コード順)");
}

void TForm1::showWholeLabel(LineOrder order) {
    wholeLabel = order;
    Label18->setCaption(itemLabelText());
}

void TForm1::showWholeInCodeOrder() {
    offerWholeView(WholeNext::Input);
    showWholeLabel(LineOrder::Code);
    Panel21->setColor(QColor(255, 255, 255));
}

void TForm1::showItemLabel(const QString &name) {
    wholeLabel.reset();
    labelItemName = name;
    Label18->setCaption(itemLabelText());
}

void TForm1::showScrollKeys(bool on) {
    scrollKeys = on;
    Button13->setCaption(on ? QStringLiteral("UP") : QStringLiteral("材料選択"));
    Button15->setCaption(on ? QStringLiteral("DN") : QStringLiteral("前回材料"));
}

void TForm1::offerBasisList(bool on) {
    basisListOutput = on;
    Button81->setCaption(on ? QStringLiteral("積算根拠出力") : QStringLiteral("見積書出力"));
}
