#pragma once
// Window TForm5 ("印刷フォーム"). Controls: app/form5/controls.def; handlers are
// declared in app/form5/handlers.inc and defined in output/printoptions_form5.cpp.

#include "app/design.h"
#include "app/window_ref.h"

class TForm5 : public ui::Form {
public:
    TForm5();

#define C DECLARE_CONTROL
#include "app/form5/controls.def"
#undef C

#include "app/form5/handlers.inc"

private:
    void bindEvents();
};

extern WindowRef<TForm5> Form5;
