#include "app/TForm7.h"

WindowRef<TForm7> Form7;

TForm7::TForm7() : ui::Form(QStringLiteral("TForm7"), QStringLiteral("NET金額確認フォーム")) {
#define C CREATE_CONTROL
#include "app/form7/controls.def"
#undef C
    bindEvents();
}

void TForm7::bindEvents() {
#include "app/bind_begin.h"
#include "app/form7/events.def"
#include "app/bind_end.h"
}
