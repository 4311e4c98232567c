#pragma once
// Rules of the settings panel that do not need the window.

#include "model/header.h"

#include <QString>

namespace settings {

// "+/-" beside an extra expense row: the yen amount with its sign changed, in
// the shortest general form ("1500" -> "-1500", "-1500.5" -> "1500.5"). An
// empty amount or "0" is returned unchanged; a text that is no number throws
// txt::ConvertError.
QString negatedAmount(const QString &amount);
// The same for a yen amount field of the header, from the number its text read.
QString negatedAmount(const est::Header &h, est::HeaderField amount);

// The rounding step of A materials (ComboBox42) is usable when it is a whole
// number above 0, or empty, a blank or "0", which the recalculation takes as
// "1". Anything else (a negative, a fraction, a word) is not.
bool usableStep(const QString &step);
// The same for the header's step (HeaderField::stepA), from the number its text read.
bool usableStep(const est::Header &h);

// The text a data-folder choice writes into Edit50: the folder with one
// trailing separator.
QString folderSetting(const QString &chosen);

// The caption of the sheet popup item N45 for the labour-row name.
QString labourSumCaption(const QString &labourName);

} // namespace settings
