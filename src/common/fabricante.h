// The maker of the program as the status bar and the help links name it.
// One place to change: the web host has no real address yet, so it uses a
// reserved name that never leads a user to somebody else's site.
#pragma once

#include <QString>

inline QString FABRICANTE_NOME() { return QStringLiteral("Corvane Sistemas"); }
inline QString FABRICANTE_SITE() { return QStringLiteral("www.corvane.example"); }
inline QString FABRICANTE_FONE() { return QStringLiteral("(00) 0000-0000"); }
