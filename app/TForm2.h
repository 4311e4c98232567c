#pragma once
// Window TForm2 ("データー入力フォーム"). Controls: app/form2/controls.def; handlers are
// declared in app/form2/handlers.inc and defined in catalog/.

#include "app/design.h"
#include "app/form2/entry_value.h"
#include "app/window_ref.h"

class TForm2 : public ui::Form {
public:
    TForm2();

#define C DECLARE_CONTROL
#include "app/form2/controls.def"
#undef C

#include "app/form2/handlers.inc"

private:
    void bindEvents();
};

extern WindowRef<TForm2> Form2;
