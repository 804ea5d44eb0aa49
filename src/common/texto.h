// The two text comparisons of the system: `=` holds when the left text
// begins with the right one (so "Alterar" = "Alt"), `==` is exact.
#pragma once

#include <QString>

inline bool IGUAL(const QString& left, const QString& right) { return left.startsWith(right); }
inline bool IGUALEXATO(const QString& left, const QString& right) { return left == right; }

// The text right-aligned in `width` characters (xBase STR of a whole
// number, PADL); longer texts are kept whole.
inline QString ALINHADIR(const QString& s, int width) { return s.rightJustified(width, u' '); }
