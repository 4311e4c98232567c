#pragma once
// Window TForm7 ("NET金額確認フォーム"). Controls: app/form7/controls.def; handlers are
// declared in app/form7/handlers.inc and defined in sheet/.

#include "app/design.h"
#include "app/window_ref.h"

class TForm7 : public ui::Form {
public:
    TForm7();

#define C DECLARE_CONTROL
#include "app/form7/controls.def"
#undef C

#include "app/form7/handlers.inc"

private:
    void bindEvents();
};

extern WindowRef<TForm7> Form7;
