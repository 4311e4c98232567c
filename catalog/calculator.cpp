#include "catalog/calculator.h"

#include "platform/formats.h"
#include "platform/numbers.h"

#include <stdexcept>

namespace calc {

QString divisionByZeroText() { return QStringLiteral("0 による浮動小数点除算が行われました。"); }

QString Calculator::format(const QString &number) {
    auto v = txt::parseReal(number);
    return txt::formatHash0(v ? *v : 0.0);
}

static QString compute(const QString &a, int op, const QString &b) {
    const double x = txt::toReal(a), y = txt::toReal(b);
    double r = 0;
    switch (op) {
    case 1: r = x + y; break;
    case 2: r = x - y; break;
    case 3: r = x * y; break;
    case 4:
        if (y == 0) throw std::runtime_error(divisionByZeroText().toStdString());
        r = x / y;
        break;
    default: throw std::runtime_error("operator");
    }
    return txt::realToStr(r);
}

void Calculator::syori(QChar key) {
    // Work on a copy, so that a failed computation leaves everything as it was.
    Calculator n = *this;
    const bool isDigit = key >= u'0' && key <= u'9';
    const QString d(key);
    if (key == u'A') {
        n.st = 0;
        n.display = QStringLiteral("0");
        *this = n;
        return;
    }
    // Typing on in a number being entered: a digit adds to it, the first
    // point makes it a decimal (state `pointState`). False for other keys.
    auto typeOn = [&](QString &value, int pointState) {
        if (isDigit) {
            value += d;
            n.display = format(value);
            return true;
        }
        if (key == u'.' && st != pointState) {
            value += d;
            n.display = value;
            n.st = pointState;
            return true;
        }
        return false;
    };
    switch (st) {
    case 0:
        if (isDigit) {
            n.value1 = d;
            n.display = d;
            n.st = 1;
        } else if (key == u'.') {
            n.value1 = QStringLiteral("0.");
            n.display = format(n.value1);
            n.st = 2;
        }
        break;
    case 1:
    case 2:
        if (typeOn(n.value1, 2)) break;
        if (key == u'p') n.st = 3;
        else if (key == u'C') {
            n.display = QStringLiteral("0");
            n.st = 0;
        }
        break;
    case 3:
        if (isDigit) {
            n.value2 = d;
            n.display = format(n.value2);
            n.st = 4;
        } else if (key == u'.') {
            n.value2 = QStringLiteral("0.");
            n.display = n.value2;
            n.st = 5;
        } else if (key == u'C') {
            n.display = QStringLiteral("0");
            n.st = 0;
        }
        break;
    case 4:
    case 5:
        if (typeOn(n.value2, 5)) break;
        if (key == u'p') {
            n.value1 = compute(value1, ch1, value2);
            n.display = format(n.value1);
            n.st = 3;
        } else if (key == u'=') {
            n.value1 = compute(value1, ch2, value2);
            n.display = format(n.value1);
            n.st = 6;
        } else if (key == u'C') {
            n.display = QStringLiteral("0");
            n.value2.clear();
            n.st = 3;
        }
        break;
    case 6:
        if (isDigit) {
            n.value1 = d;
            n.display = format(n.value1);
            n.st = 1;
        } else if (key == u'.') {
            n.value1 = QStringLiteral("0.");
            n.display = n.value1;
            n.st = 2;
        } else if (key == u'p') n.st = 3;
        else if (key == u'C') {
            n.display = QStringLiteral("0");
            n.st = 0;
        }
        break;
    default: break;
    }
    *this = n;
}

void Calculator::press(QChar key) {
    op.clear();
    const Calculator was = *this;
    syori(key);
    if (key == u'A') nothingEntered = true;
    else if (st != was.st || display != was.display || value1 != was.value1 || value2 != was.value2)
        nothingEntered = false;
}

void Calculator::backspace() {
    QString *value = st == 1 || st == 2 ? &value1 : st == 4 || st == 5 ? &value2 : nullptr;
    if (!value) return;
    op.clear();
    value->chop(1);
    const bool first = value == &value1;
    if (value->isEmpty() || *value == QStringLiteral("-")) {
        // Nothing of the number is left.
        value->clear();
        display = QStringLiteral("0");
        st = first ? 0 : 3;
        if (first) nothingEntered = true;
        return;
    }
    if (!value->contains(u'.')) st = first ? 1 : 4;
    display = value->endsWith(u'.') ? *value : format(*value);
}

void Calculator::operatorKey(int o) {
    if (st == 4 || st == 5) ch1 = ch2;
    ch2 = o;
    press(u'p');
    static const char16_t *labels[] = {u"", u"＋", u"－", u"×", u"÷"};
    op = QString::fromUtf16(labels[o >= 1 && o <= 4 ? o : 0]);
}

void Calculator::clearEntry() {
    press(u'C');
    display.clear();
    op = QStringLiteral("Ｃ");
}

void Calculator::plusMinus() {
    if (st == 1) {
        value1 = txt::realToStr(-txt::toReal(value1));
        display = value1;
        nothingEntered = false;
    } else if (st == 4) {
        value2 = txt::realToStr(-txt::toReal(value2));
        display = value2;
        nothingEntered = false;
    }
}

// The keys below show a figure they computed: it is entered.
void Calculator::percent() {
    value2 = txt::realToStr(txt::toReal(value1) * txt::toReal(value2) * 0.01);
    display = format(value2);
    nothingEntered = false;
}

void Calculator::labour(double unitPrice) {
    value2 = txt::realToStr(txt::toReal(value1) * unitPrice);
    display = format(value2);
    nothingEntered = false;
}

void Calculator::taxIncluded(const money::TaxRate &rate) {
    const double v = txt::toReal(value1), r = rate.percent();
    value1 = txt::realToStr(v + v * r * 0.01);
    display = value1;
    nothingEntered = false;
}

void Calculator::taxExcluded(const money::TaxRate &rate) {
    const double v = txt::toReal(value1), r = rate.percent();
    if (r / 100 + 1 == 0) throw std::runtime_error(divisionByZeroText().toStdString());
    value1 = txt::realToStr(v / (r / 100 + 1));
    display = value1;
    nothingEntered = false;
}

void Calculator::paste(const QString &text) {
    digit(u'0');
    display = text;
    value1 = QString(text).remove(u',');
}

QString Calculator::inputValue() const { return nothingEntered ? QString() : QString(display).remove(u','); }

} // namespace calc
