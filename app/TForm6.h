#pragma once
// Window TForm6 ("単位"). Controls: app/form6/controls.def; handlers are
// declared in app/form6/handlers.inc and defined in catalog/.

#include "app/design.h"
#include "app/window_ref.h"

class TForm6 : public ui::Form {
public:
    TForm6();

#define C DECLARE_CONTROL
#include "app/form6/controls.def"
#undef C

#include "app/form6/handlers.inc"

private:
    void bindEvents();
};

extern WindowRef<TForm6> Form6;
