#pragma once
// The estimate's typed settings: the rates and factors that the file keeps as
// numbers and the pricing, the sheet and the print read. The settings panel
// shows the texts of its fields; these are the values behind them, set where
// the file is read and where the user applies the settings or the copper
// base, each as a change's write (est::apply).
//
// Qt Core only.

#include <QString>
#include <array>
#include <cstdint>

namespace est {

struct Settings {
    double roumutanka = 0;                    // labour unit price (yen)
    double zatuzaihi = 0;                     // consumables rate (%)
    double genbazatupiritu = 0;               // site-expense rate (%)
    double syokeihiritu = 0;                  // overhead rate (%)
    double Curitu = 0;                        // copper-base factor
    std::array<double, 4> sonota{0, 0, 0, 0}; // factors of the four extra expense rows (%)
    int8_t seikyu5 = 0;                       // invoice rounding: 0 truncate, 1 round
    double verj = 0;                          // format number of the loaded estimate file
    QString gengou;                           // era name of the estimate's date
    // The copper base adjusted by hand: saved with the estimate, and the
    // preset of the unit dialog's manual copper switch once loaded.
    bool copperManual = false;
    bool operator==(const Settings &) const = default;
};

// Every field of the settings, by name (sonota by its row).
enum class SettingField : uint8_t {
    roumutanka,
    zatuzaihi,
    genbazatupiritu,
    syokeihiritu,
    Curitu,
    sonota1,
    sonota2,
    sonota3,
    sonota4,
    seikyu5,
    verj,
    gengou,
    copperManual,
};

// The factor of extra expense row i (0..3).
inline SettingField extraFactor(int i) { return SettingField(int(SettingField::sonota1) + i); }

// One field of the settings and its new value: `text` for gengou, `number`
// for every other (seikyu5 and copperManual as 0 or 1).
struct SettingWrite {
    SettingField field;
    double number = 0;
    QString text;
    SettingWrite(SettingField f, double n) : field(f), number(n) {}
    SettingWrite(SettingField f, const QString &t) : field(f), text(t) {}
    bool operator==(const SettingWrite &) const = default;
};

// Writes the value into its field of `s`.
inline void write(Settings &s, const SettingWrite &w) {
    using F = SettingField;
    switch (w.field) {
    case F::roumutanka: s.roumutanka = w.number; break;
    case F::zatuzaihi: s.zatuzaihi = w.number; break;
    case F::genbazatupiritu: s.genbazatupiritu = w.number; break;
    case F::syokeihiritu: s.syokeihiritu = w.number; break;
    case F::Curitu: s.Curitu = w.number; break;
    case F::sonota1:
    case F::sonota2:
    case F::sonota3:
    case F::sonota4: s.sonota[size_t(int(w.field) - int(F::sonota1))] = w.number; break;
    case F::seikyu5: s.seikyu5 = int8_t(w.number); break;
    case F::verj: s.verj = w.number; break;
    case F::gengou: s.gengou = w.text; break;
    case F::copperManual: s.copperManual = w.number != 0; break;
    }
}

} // namespace est
