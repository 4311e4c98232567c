#pragma once
// Window TForm5 ("印刷フォーム"). Controls: app/form5/controls.def; handlers are
// declared in app/form5/handlers.inc and defined in output/printoptions_form5.cpp.

#include "app/design.h"
#include "app/window_ref.h"

namespace out {
struct PrintChoices;
struct PrintRequest;
} // namespace out

class TForm5 : public ui::Form {
public:
    TForm5();

    // Shows the form modally with the choices `shown` (none: the ticks and
    // the invoice panel as they stand) and returns what it closed with. The
    // handlers say which document was chosen; nothing else reads the
    // controls (output/printoptions_form5.cpp).
    out::PrintRequest choose(const out::PrintChoices *shown);
    // The choices the controls show now, and showing a set of them (no
    // handler runs: ticking "ＮＥＴ印刷" this way opens no NET form).
    out::PrintChoices choices() const;
    void showChoices(const out::PrintChoices &c);

#define C DECLARE_CONTROL
#include "app/form5/controls.def"
#undef C

#include "app/form5/handlers.inc"

private:
    void bindEvents();
    // The invoice recalculation of an amount as typed (Button5Click).
    void recalculate(double typed);
    int chosenMode = 0; // what the showing of choose() closed with
    // The invoice figures the panel shows (Edit1, Edit6, Edit9), as numbers.
    double invoiceAmount = 0, invoiceTax = 0, invoiceTotal = 0;
};

extern WindowRef<TForm5> Form5;
