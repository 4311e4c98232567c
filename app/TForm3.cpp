#include "app/TForm3.h"

WindowRef<TForm3> Form3;

TForm3::TForm3() : ui::Form(QStringLiteral("TForm3"), QStringLiteral("数値フォーム")) {
#define C CREATE_CONTROL
#include "app/form3/controls.def"
#undef C
    bindEvents();
}

void TForm3::bindEvents() {
#include "app/bind_begin.h"
#include "app/form3/events.def"
#include "app/bind_end.h"
}
