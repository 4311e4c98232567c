// The seal preview of the settings panel, in its simple form: the name drawn
// top to bottom inside the circle. The fitting tables and the size lists of
// the seal come with the document output.

#include "app/forms.h"
#include "platform/text.h"

#include <QFont>
#include <QPainter>

void TForm1::Button163Click() {
    QImage img(std::max(1, Image1->width()), std::max(1, Image1->height()), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(255, 0, 0);
    const int cx = img.width() / 2, cy = img.height() / 2;
    auto number = [](const QString &s, double fallback) {
        auto v = txt::parseReal(s.trimmed());
        return v && *v > 0 ? *v : fallback;
    };
    double ry = number(Label173->caption(), 15), rx = number(Label174->caption(), 15);
    double size = number(ComboBox47->text(), 10);
    QString name = Edit61->text().trimmed();
    if (!name.isEmpty()) {
        QFont f(QStringLiteral("ＭＳ 明朝"));
        f.setPixelSize(std::max(4, int(size * 96 / 72 * 0.75)));
        p.setFont(f);
        p.setPen(red);
        int n = std::min<int>(name.size(), 3);
        int step = std::max(1, int(ry * 2 / n));
        for (int i = 0; i < n; ++i) {
            QRect box(cx - int(rx), cy - int(ry) + i * step, int(rx * 2), step);
            p.drawText(box, Qt::AlignCenter, name.mid(i, 1));
        }
    }
    p.setPen(QPen(red, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx, cy), rx, ry);
    p.end();
    Image1->setPicture(img);
    Image1->update();
}

void TForm1::Button167Click() {}

void TForm1::Button168Click() {
    if (ComboBox47->items().isEmpty()) {
        QStringList sizes{"9", "10", "11", "12"};
        for (int s = 14; s <= 30; s += 2) sizes << QString::number(s);
        ComboBox47->setItems(sizes);
    }
    if (txt::isBlank(ComboBox47->text()) || ComboBox47->text() == QStringLiteral("　"))
        ComboBox47->setText(QStringLiteral("12"));
}
