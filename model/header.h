#pragma once
// The estimate's header: the project, the client, the date and the number,
// the printed company block and documents, the typed expenses and the
// options of the sheet, the print and the windows, one named field per
// control of the main window that shows it (the list in
// model/header_fields.def). The estimate file and the settings files keep
// these fields; the controls show them and write them
// back as they change (TForm1 binds them), so that what reads the header
// reads it here, never a control.
//
// The table of the list is the only place that names a field's control:
// the file tables name fields, the window finds the control of a field here.
//
// Qt Core only.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace est {

struct Header {
#define TEXT(field, control) QString field;
#define CHECK(field, control) bool field = false;
// 0: the first radio button checked, 1: the second, -1: neither.
#define CHOICE(field, first, second) int8_t field = 0;
#include "model/header_fields.def"
#undef TEXT
#undef CHECK
#undef CHOICE
    bool operator==(const Header &) const = default;
};

// Every field of the header, by name.
enum class HeaderField : uint8_t {
#define TEXT(field, control) field,
#define CHECK(field, control) field,
#define CHOICE(field, first, second) field,
#include "model/header_fields.def"
#undef TEXT
#undef CHECK
#undef CHOICE
};

// The percent and the yen amount of extra expense row i (0..3).
HeaderField extraPercent(int i);
HeaderField extraAmount(int i);

enum class HeaderKind : uint8_t { Text, Check, Choice };

// One control that shows a field; a choice has one control per value.
struct HeaderControl {
    HeaderField field;
    HeaderKind kind;
    QString control; // the control's name on the main window
    int8_t value = 0; // Choice: the value the control stands for
    QString Header::*text = nullptr;
    bool Header::*flag = nullptr;
    int8_t Header::*choice = nullptr;
};

// Every control of the header, in the order of the list (a choice's
// controls one after the other).
const std::vector<HeaderControl> &headerControls();
// The control of that name; nullptr for a control that shows no field.
const HeaderControl *headerControl(QStringView name);
// The (first) control of a field.
const HeaderControl &headerControl(HeaderField field);

// One field of the header and its new value (the member of its kind).
struct HeaderWrite {
    HeaderField field;
    QString text;
    bool flag = false;
    int8_t choice = 0;
    bool operator==(const HeaderWrite &) const = default;
};

// The write of field `field` as `from` holds it.
HeaderWrite headerWrite(const Header &from, HeaderField field);
// Writes the value into its field of `h`.
void write(Header &h, const HeaderWrite &w);

} // namespace est
