// Field values as stored in a DBF row and as seen above the engine.
#pragma once

#include <QDate>
#include <QVariant>

#include "engine/dbf.h"

namespace engine {

QVariant decodeField(const DbfField& f, const char* row);
// The date held in 8 stored bytes (YYYYMMDD); anything else is the empty date.
QDate storedDate(const char* p);
// Writes v into the field's bytes of `row`. Text longer than the field is cut;
// a number that does not fit throws Error(Width) naming `file` and the field.
void encodeField(const DbfField& f, const QVariant& v, char* row, const QString& file);
// The number as the field stores it (right-aligned, fixed decimals); false when it does not fit.
bool formatNumber(double v, int width, int decimals, char* out);

}  // namespace engine
