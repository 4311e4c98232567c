#include "app/TForm1.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1() : ui::Form(QStringLiteral("TForm1"), QStringLiteral("MARO-LINの箱")) {
#define C CREATE_CONTROL
#include "app/form1/controls.def"
#undef C
    StringGrid1->showStore(doc.lines);
    // The grid's own writes into the lines give them new revisions, as the
    // document's writes do.
    StringGrid1->onStoreWritten = [this](int first, int last) { est::touchLines(doc, first, last); };
    StringGrid7->showStore(doc.items);
    StringGrid8->showStore(doc.conditions);
    StringGrid6->showStore(doc.sheet.rows);
    bindHeader();
    bindEvents();
    session.listen([this](const est::Notice &n) { showNotice(n); });
}

void TForm1::bindHeader() {
    for (const est::HeaderControl &c : est::headerControls()) {
        ui::Control *control = find(c.control);
        switch (c.kind) {
        case est::HeaderKind::Text: control->bindText(&(doc.header.*c.text)); break;
        case est::HeaderKind::Check: findAs<ui::CheckBox>(c.control)->bindFlag(&(doc.header.*c.flag)); break;
        case est::HeaderKind::Choice:
            findAs<ui::RadioButton>(c.control)->bindChoice(&(doc.header.*c.choice), c.value);
            break;
        }
    }
}

void TForm1::writeHeader(const std::vector<est::HeaderWrite> &fields) {
    if (fields.empty()) return;
    est::Change c;
    c.header = fields;
    showHeader(est::apply(doc, c).header);
}

void TForm1::writeSettings(const std::vector<est::SettingWrite> &settings) {
    est::Change c;
    c.settings = settings;
    est::apply(doc, c);
}

void TForm1::showHeader(const std::vector<est::HeaderField> &fields) {
    const est::Header &h = doc.header;
    for (est::HeaderField field : fields) {
        const est::HeaderControl &c = est::headerControl(field);
        switch (c.kind) {
        case est::HeaderKind::Text: find(c.control)->setText(h.*c.text); break;
        case est::HeaderKind::Check: findAs<ui::CheckBox>(c.control)->setChecked(h.*c.flag); break;
        case est::HeaderKind::Choice:
            for (const est::HeaderControl &button : est::headerControls())
                if (button.field == field && button.value == h.*c.choice)
                    findAs<ui::RadioButton>(button.control)->setChecked(true);
            break;
        }
    }
}

void TForm1::bindEvents() {
#include "app/bind_begin.h"
#include "app/form1/events_ws_startup.def"
#include "app/form1/events_ws_settings.def"
#include "app/form1/events_ws_pricing.def"
#include "app/form1/events_ws_workitems.def"
#include "app/form1/events_ws_registration.def"
#include "app/form1/events_ws_views.def"
#include "app/form1/events_catalog.def"
#include "app/form1/events_stock.def"
#include "app/form1/events_entry.def"
#include "app/form1/events_files.def"
#include "app/form1/events_sheet.def"
#include "app/form1/events_sheetpasses.def"
#include "app/form1/events_sheetui.def"
#include "app/form1/events_sheetedit.def"
#include "app/form1/events_output.def"
#include "app/form1/events_costsummary.def"
#include "app/bind_end.h"
}
