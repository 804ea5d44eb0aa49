// Single running copy: a lock on a file in the program folder named after
// the program file. The lock belongs to the process, so it ends with it, even
// after a crash; the file itself never blocks a later start.
#pragma once

#include <QString>

// Takes the lock of `<pasta>/<nomePrograma>.lck`; false when another running
// copy holds it. A folder where the lock cannot be made at all (read-only)
// does not stop the program. The lock is held until LIBERA_UNICA_COPIA or
// the end of the process.
bool UNICA_COPIA(const QString& pasta, const QString& nomePrograma);
void LIBERA_UNICA_COPIA();
