// xBase pictures: TRANSFORM for display and reports, the input side used by
// edit fields, and the date helpers (dd/mm/yyyy, two-digit years pivot 1960).
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace base {

// Formats a value with an xBase picture:
//  - functions after "@": E (comma decimals, dot thousands), ! (upper case),
//    K (clear on first key: input only), Z (blank when zero), B (left-align),
//    S<n> (input scroll width: ignored for display), R (template literals kept).
//  - template: 9 # digits (and sign), , thousands separator, . decimal point,
//    ! upper-case char, A X N L any char, other chars literal.
//  - blanks after "@E " widen the field: they are kept as leading blanks.
// Numbers too wide for the template show as asterisks across the template.
// Dates show dd/mm/yyyy; logicals "T"/"F" (template "Y": "Y"/"N").
// Text without a template is returned unchanged (upper-cased with "@!").
QString TRANSFORM(const QVariant& value, const QString& picture);

// Reads back what TRANSFORM (or a user) wrote in a numeric field:
// "1.234,56" with @E is 1234.56; blanks are 0; a leading "-" or "(" negates.
double VAL_PICTURE(const QString& text, const QString& picture);

// Number of characters a picture shows (template length, leading blanks
// included); 0 when the picture has no template.
int pictureWidth(const QString& picture);

// The widest value a numeric picture shows (every digit slot a 9, as
// TRANSFORM writes it, without leading blanks); empty for a picture without
// a numeric template.
QString pictureWidest(const QString& picture);

// Applies the input side of a picture to typed text: upper case for "@!"
// and "!", digits only at 9/# positions of a text template, literals
// inserted. Used by edit fields on every change.
QString applyInputPicture(const QString& text, const QString& picture);

// Whether a slot of a text template ("9", "A", "!"...) takes `c` (a blank
// fills digit slots of a shown value); false for a literal.
bool slotTakes(QChar slot, QChar c);

// "dd/mm/yy" or "dd/mm/yyyy" -> date; two-digit years 60-99 are 19xx and
// 00-59 are 20xx. A blank or invalid text gives the null (empty) date.
QDate CTOD(const QString& text);
// dd/mm/yyyy; the empty date is "  /  /    ".
QString DTOC(const QDate& date);
// yyyymmdd; the empty date is 8 blanks.
QString DTOS(const QDate& date);

// xBase STR(n, width, decimals): right-aligned, asterisks when too wide.
QString STR(double value, int width = 10, int decimals = 0);
// Zero-filled STR: STRZERO(5, 6) is "000005".
QString STRZERO(double value, int width, int decimals = 0);

}  // namespace base
