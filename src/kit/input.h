// What an edit field takes from the keyboard, a paste or a script: the rules
// of its picture and of the tables' code page, with no widget involved.
#pragma once

#include <QString>
#include <optional>

namespace kit {

// Text a table can hold as typed: Windows-1252 characters (the tables' code
// page) and no control characters.
bool storableText(const QString& text);

// Whether a text field with this picture takes `text`: storable, and with a
// template only characters the template's slots or literals take.
bool takesText(const QString& text, const QString& picture);

// A number typed into a field with this picture. "." and "," both mark the
// decimals (the last one when both appear: the others group thousands); in
// a picture without decimals a mark only groups thousands. Empty when the
// text holds a character the picture does not take, is not a number, or has
// more digits than the picture holds.
std::optional<double> typedNumber(const QString& text, const QString& picture);

// Whether a whole number typed so far could still become one the picture
// takes: only digits, one leading "-", the marks and the picture's own
// literals, and no more digits than it holds.
bool numberCharsFit(const QString& text, const QString& picture);

// Whether `value` fits the picture's digits (the sign takes one).
bool numberFits(double value, const QString& picture);

// What a number field with this picture takes, as told to the user
// ("somente números de até 9 dígitos inteiros e 2 decimais").
QString numberTakes(const QString& picture);

// Why a text field with this picture does not take `text`, as told to the
// user after the field's name ("não aceita o caractere ..."); empty when it
// takes it.
QString textRefusal(const QString& text, const QString& picture);

// Text typed into a field: with a template (codes, postcodes) the blanks
// around it are dropped, as they fill no slot.
QString typedText(const QString& text, const QString& picture);

// A date text with no digit in it is the empty date.
bool blankDateText(const QString& text);

}  // namespace kit
