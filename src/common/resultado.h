// What an operation that may be refused hands its screen: whether it went
// through and, when not, the message to show under its title (empty when the
// operation has shown it) and the field to put the cursor in.
#pragma once

#include <QString>
#include <QStringList>

struct Resultado {
    bool ok = true;
    QString mensagem{};
    QString titulo{};
    QString foco{};
    explicit operator bool() const { return ok; }
};

// What an operation that went through has to tell besides: the boxes to show
// after the commit, in order, and its action-log lines (`gravaLogs`,
// common/gera_log.h), written only once the unit has been kept.
struct Relato {
    QStringList avisos;
    QStringList logs;
    // Takes in what an operation gathered in its unit, once that unit is kept.
    void junta(const Relato& outro) {
        avisos << outro.avisos;
        logs << outro.logs;
    }
};
