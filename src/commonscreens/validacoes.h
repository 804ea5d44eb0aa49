// Checks run when the user leaves a field, and a few input helpers. A check
// returns false to keep the focus in its field; values are read from and
// written back to the dialog by field id.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace kit {
class Dialog;
}

// Period: an end date before the start date is refused and blanked.
bool CHECADATAFINAL(kit::Dialog& d, const QDate& inicio, const QString& fim);
// Instalment day under "Todo Dia...": outside 1..31 it becomes 1 and fails.
bool CHECADIA31(kit::Dialog& d, const QString& dia, const QString& espacamento);
// Caption of the day field beside the spacing combo ("Nro.Dias" / "Todo Dia");
// sets it on the field `rotulo` (when given) and returns it.
QString TITDN(kit::Dialog& d, const QString& espacamento, const QString& rotulo);
QString TITDNVB(kit::Dialog& d, const QString& espacamento, const QString& rotulo);
// Down payment above the total (CHECAEV) or above the amount to pay
// (CHECAVALORENTRADA): warned, set to 0, fails.
bool CHECAEV(kit::Dialog& d, const QString& entrada, double total);
bool CHECAVALORENTRADA(kit::Dialog& d, const QString& entrada, double aPagar);
// A commission needs a salesperson: with a blank salesperson code (a value)
// the percentage in the field `comissao` is warned about and set to 0.
// Fails when that field is disabled.
bool CHECAEXISTEVEN(kit::Dialog& d, const QString& codVen, const QString& comissao);
// Length warning of multi-line notes; the text is not cut. Returns "".
QString TESTATAM(int maximo, const QString& texto);
// "hh:mm" check: fills blank parts with zeros, refuses hours over 23 or
// minutes over 59 (the field then shows "00:00").
bool FORMATA_HORA(kit::Dialog& d, const QString& hora);

// Moves the focus to the field shortly afterwards (a focus change made inside
// a field check would be overridden), caret at its start. Returns "".
QString XSETFOCUS(kit::Dialog& d, const QString& campo);

// Opens a web address or file with the desktop's handler, as one argument
// (never through a shell). In headless mode nothing is started and the
// address is only recorded (ABREURL_ABERTAS).
bool ABREURL(const QString& endereco);
QStringList& ABREURL_ABERTAS();
