#pragma once
// The estimate's typed settings: the rates and factors that the file keeps as
// numbers and the pricing, the sheet and the print read. The settings panel
// shows the texts of its fields; these are the values behind them, set where
// the file is read and where the user applies the settings or the copper
// base.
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
};

} // namespace est
