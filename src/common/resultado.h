// What an operation that may be refused hands its screen: whether it went
// through and, when not, the message to show under its title (empty when the
// operation has shown it) and the field to put the cursor in.
#pragma once

#include <QString>

struct Resultado {
    bool ok = true;
    QString mensagem;
    QString titulo;
    QString foco;
    explicit operator bool() const { return ok; }
};
