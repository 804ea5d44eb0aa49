// The two text functions that sort orders call by name in their key
// expressions. Their output is part of the stored keys: changing either
// changes which rows a search finds.
#pragma once

#include <QString>

// The text with 22 accented letters replaced by plain ones; same length.
QString CONVERTEOEM(const QString& text);

// UPPER(CONVERTEOEM(text)) exactly as the folded orders store it: the one
// fold for index keys and for every search typed against them (Qt's upper
// case would turn "ß" into "SS" and "µ" into a Greek letter, and miss).
QString DOBRA(const QString& text);

// The text without "-", "." and "/", blank-padded to at least 18 characters.
QString RETORNA_NUMCNPJ(const QString& text);

// Makes both callable from key expressions, and names the registers whose
// guard every unit of work takes (cadastrosGuardados, data/cadastro_lido.h):
// every way to a table comes through here before it opens one. Safe to call
// more than once.
void REGISTRA_FUNCOES_INDICE();
