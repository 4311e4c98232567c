#include "app/TForm2.h"

WindowRef<TForm2> Form2;

TForm2::TForm2() : ui::Form(QStringLiteral("TForm2"), QStringLiteral("データー入力フォーム")) {
#define C CREATE_CONTROL
#include "app/form2/controls.def"
#undef C
    bindEvents();
}

void TForm2::bindEvents() {
#include "app/bind_begin.h"
#include "app/form2/events.def"
#include "app/bind_end.h"
}
