// The rows of the instalment reports and their line layouts L1 to L25.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/parcelas.h"
#include "engine/table.h"

namespace parc {

enum class L13;

// One instalment (or payment act, or cheque) as a report reads it.
struct Parcela {
    QString codigo, parte, nome, grupoParte, refer, doc, port;
    QDate emis, venc, dpagto;
    double valor = 0, acre = 0, desc = 0, vpago = 0;
    double idGrupo = 0, idSub = 0;
    bool cancelada = false, achouParte = false;
    QChar tipo = u'P';   // "P"/"R" instalment, "C" cheque
    QDate data;          // the report's date
    double quantia = 0;  // the report's amount
    // Open balance, to the cent unless `aoCentavo` is false.
    double saldo(bool aoCentavo = true) const { return CALCULA_VAPAGAR(valor, vpago, desc, acre, aoCentavo); }
    // The open balance of the paid-and-open listings: 0 when negative.
    double abertoMostrado() const { return qMax(0.0, saldo()); }
};

// The lines of one row and what follows them.
struct Linhas {
    enum Fim { Nada, Regra, Iguais };
    QStringList texto;
    Fim fim = Nada;
};

// Layout n (1..25; 131 is L13b) of a row.
Linhas monta(int layout, const Parcela& p, L13 espacamento);

}  // namespace parc
