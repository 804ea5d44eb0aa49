// The key phrase of the security switches (row of C000) and the switch
// values as stored. The phrase is a setting of the installation: a small
// file C000.KEY beside C000.DBF in the data folder, read by every
// workstation of that folder and created with the default phrase when
// missing, so that an installation keeps reading the C000 it wrote.
#pragma once

#include <QString>

// File name of the key phrase, in the data folder.
QString ARQUIVO_FRASE();

// The phrase every installation starts with (12 characters).
QString FRASE_PADRAO();

// The phrase of the tables in `pasta` (empty = current folder); the file is
// written with the default phrase when it is missing. A phrase of another
// length than 12 is blank-padded or cut by the scrambling itself.
QString FRASE_CHAVE(const QString& pasta = QString());

// The stored form of a switch word: scrambled, blank-padded to 10.
QString CIFRA_CHAVE(const QString& palavra, const QString& frase);

// The word a stored switch holds. Only the blanks the padding added are
// dropped: a word whose scrambled bytes end in a blank reads back whole.
QString DECIFRA_CHAVE(const QString& campo, const QString& frase);
