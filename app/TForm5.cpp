#include "app/TForm5.h"

WindowRef<TForm5> Form5;

TForm5::TForm5() : ui::Form(QStringLiteral("TForm5"), QStringLiteral("印刷フォーム")) {
#define C CREATE_CONTROL
#include "app/form5/controls.def"
#undef C
    bindEvents();
}

void TForm5::bindEvents() {
#include "app/bind_begin.h"
#include "app/form5/events.def"
#include "app/bind_end.h"
}
