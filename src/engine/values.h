// Field values as stored in a DBF row and as seen above the engine.
#pragma once

#include <QDate>
#include <QVariant>

#include "engine/dbf.h"

namespace engine {

QVariant decodeField(const DbfField& f, const char* row);
// Whether a value of this QMetaType id is a number: every integer width,
// signed or not, and both floating types. A numeric field takes such a value
// and a registered key function returning one makes a numeric key; text and
// characters are not numbers here.
bool isNumberType(int typeId);
// The date held in 8 stored bytes (YYYYMMDD); anything else is the empty date.
QDate storedDate(const char* p);
// Writes v into the field's bytes of `row`. Text longer than the field is cut;
// a number that does not fit throws Error(Width) naming `file` and the field.
void encodeField(const DbfField& f, const QVariant& v, char* row, const QString& file);
// The number as the field stores it (right-aligned, fixed decimals,
// rounded by decimalText); false when it does not fit.
bool formatNumber(double v, int width, int decimals, char* out);

// `v` rounded half away from zero to `decimals` places (0 to 15), as fixed
// text ("-12.35", "0.50"; never "-0"). The half is decided on the value's
// decimal reading to 15 significant digits: every decimal of up to 15
// digits reads back as itself, so 2.675 (held as 2.67499999999999982) is
// 2.68 as typed, and binary noise of a few units in the last place never
// tips a half, while the reading moves a value by at most half a unit of
// its 15th digit (0.00005 at 59,999,994,000.00), far below half a cent for
// every value a field of 14 digits holds. A value whose reading already
// ends at or before the place asked is not moved, so rounding a rounded
// value gives it back. Empty for a value that is not finite.
QString decimalText(double v, int decimals);
// The same as a number: the double nearest to decimalText(v, decimals);
// 0 for a value that is not finite.
double roundDecimal(double v, int decimals);

}  // namespace engine
