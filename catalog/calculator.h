#pragma once
// The pocket calculator's key state machine, apart from its window.
//
// States: 0 start, 1 first operand without point, 2 first operand with point,
// 3 operator given, 4 second operand without point, 5 second operand with
// point, 6 result shown. Operators: 1 add, 2 subtract, 3 multiply, 4 divide.
// Operands are texts; numbers are computed in double precision and stored
// back in the shortest general form.

#include "model/money.h"

#include <QString>

namespace calc {

class Calculator {
public:
    QString value1, value2;
    int st = 0;
    int ch1 = 0, ch2 = 0;
    QString display = QStringLiteral("0"); // the number shown
    QString op;                            // the operator label: "＋" ... or "Ｃ"
    // The display shows the "0" of an all clear: nothing was entered since
    // (no key has changed the number or the state), or what was typed has
    // been taken back.
    bool nothingEntered = true;

    // The state machine: a digit, '.', 'p' (operator, in ch2), '=', 'C' (clear
    // entry) or 'A' (all clear). A computation on a text that is no number,
    // or a division by zero, throws and leaves the machine as it was.
    void syori(QChar key);

    // The keys as the window has them.
    void digit(QChar d) { press(d); }
    void point() { press(u'.'); }
    void operatorKey(int op); // 1..4
    void equals() { press(u'='); }
    void clearEntry(); // then the display is blank and the label "Ｃ"
    void allClear() { press(u'A'); }
    // Takes back the last character of the number being typed (states 1, 2,
    // 4 and 5): a point taken back leaves its state for the one without a
    // point; a first operand taken back wholly is nothing entered (state 0,
    // "0" shown), a second one leaves the operator waiting for it (state 3,
    // "0" shown). Other states: nothing.
    void backspace();
    void plusMinus();                             // states 1 and 4 only
    void percent();                               // value2 := value1 x value2 x 0.01
    void labour(double unitPrice);                // value2 := value1 x labour unit price
    void taxIncluded(const money::TaxRate &rate); // value1 := v + v x rate x 0.01
    void taxExcluded(const money::TaxRate &rate); // value1 := v / (rate / 100 + 1)
    // Paste: the digit "0", then display and value1 take the text (value1
    // without group separators).
    void paste(const QString &text);
    // What "入力" hands back: the display without group separators; nothing
    // when nothing was entered.
    QString inputValue() const;

    // "#,##0.###########" of a text; a text that is no number shows 0.
    static QString format(const QString &number);

private:
    void press(QChar key); // blanks the label, then the machine
};

// The error of a division by zero.
QString divisionByZeroText();

} // namespace calc
