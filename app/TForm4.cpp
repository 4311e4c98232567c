#include "app/TForm4.h"

WindowRef<TForm4> Form4;

TForm4::TForm4() : ui::Form(QStringLiteral("TForm4"), QStringLiteral("Stockデーター呼出フォーム")) {
#define C CREATE_CONTROL
#include "app/form4/controls.def"
#undef C
    bindEvents();
}

void TForm4::bindEvents() {
#include "app/bind_begin.h"
#include "app/form4/events.def"
#include "app/bind_end.h"
}
