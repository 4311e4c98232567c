#include "app/Tdentakukun.h"

WindowRef<Tdentakukun> dentakukun;

Tdentakukun::Tdentakukun() : ui::Form(QStringLiteral("Tdentakukun"), QStringLiteral("MARO-LIN_電卓")) {
#define C CREATE_CONTROL
#include "app/dentakukun/controls.def"
#undef C
    bindEvents();
}

void Tdentakukun::bindEvents() {
#include "app/bind_begin.h"
#include "app/dentakukun/events.def"
#include "app/bind_end.h"
}
