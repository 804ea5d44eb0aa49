// Status and origin letters turned into the fixed-width words of grids and
// reports. Each keeps the width of its texts, blanks included.
#pragma once

#include <QString>

QString RETORNASITUVB(const QString& situ);        // 10 characters
QString RETORNAFORMAPVB(const QString& formaP);    // 8
QString RETORNAFORMAPPDC(const QString& formaP);   // 8
QString RETORNASITUPDC(const QString& situ);       // 9
QString RETORNACHESITU(const QString& situ);       // 9 (received and issued cheques)
QString RETORNA_MMCOPER(const QString& oper);      // 6
QString RETORNA_SITUCOMIVEN(const QString& situ);  // 6
QString RETORNA_MODULOCOMIVEN(const QString& op);  // 17
QString RETORNA_SITUAVI(const QString& situ);      // 9, exact comparison
QString RETORNA_SITULCO(const QString& situ);      // 7
QString RETORNAAI(const QString& ai);              // "Ativo" / "Inativo"
