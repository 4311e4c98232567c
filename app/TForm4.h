#pragma once
// Window TForm4 ("Stockデーター呼出フォーム"). Controls: app/form4/controls.def; handlers are
// declared in app/form4/handlers.inc and defined in catalog/.

#include "app/design.h"
#include "app/form4/stock_value.h"
#include "app/window_ref.h"

class TForm4 : public ui::Form {
public:
    TForm4();

#define C DECLARE_CONTROL
#include "app/form4/controls.def"
#undef C

#include "app/form4/handlers.inc"

private:
    void bindEvents();
};

extern WindowRef<TForm4> Form4;
