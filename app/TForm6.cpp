#include "app/TForm6.h"

WindowRef<TForm6> Form6;

TForm6::TForm6() : ui::Form(QStringLiteral("TForm6"), QStringLiteral("単位")) {
#define C CREATE_CONTROL
#include "app/form6/controls.def"
#undef C
    bindEvents();
}

void TForm6::bindEvents() {
#include "app/bind_begin.h"
#include "app/form6/events.def"
#include "app/bind_end.h"
}
