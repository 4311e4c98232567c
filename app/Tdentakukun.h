#pragma once
// Window Tdentakukun ("MARO-LIN_電卓"). Controls: app/dentakukun/controls.def; handlers are
// declared in app/dentakukun/handlers.inc and defined in catalog/.

#include "app/design.h"
#include "app/window_ref.h"

class Tdentakukun : public ui::Form {
public:
    Tdentakukun();

#define C DECLARE_CONTROL
#include "app/dentakukun/controls.def"
#undef C

#include "app/dentakukun/handlers.inc"

private:
    void bindEvents();
};

extern WindowRef<Tdentakukun> dentakukun;
