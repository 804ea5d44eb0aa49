// The global settings of the program: every variable keeps its name.
// One object per process (AMB()); tests give each case a fresh one.
#pragma once

#include <QString>

struct Ambiente {
    QString CVERSAO = QStringLiteral("4.0.3-28122016");
    QString AMB_CPATH;   // data folder with trailing separator; blank = program folder
    // The remaining variables (config.ini keys, header lines, switches,
    // company data, pictures) are added here by the start-up code.
};

Ambiente& AMB();
void resetAMB();   // fresh settings (tests)
