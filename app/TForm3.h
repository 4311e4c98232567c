#pragma once
// Window TForm3 ("数値フォーム"). Controls: app/form3/controls.def; handlers are
// declared in app/form3/handlers.inc and defined in catalog/.

#include "app/design.h"
#include "app/window_ref.h"

class TForm3 : public ui::Form {
public:
    TForm3();

#define C DECLARE_CONTROL
#include "app/form3/controls.def"
#undef C

#include "app/form3/handlers.inc"

private:
    void bindEvents();
};

extern WindowRef<TForm3> Form3;
