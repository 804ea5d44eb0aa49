// A fresh program folder with every table created, the report routines and
// the router registered; rows are written straight into the tables.
#pragma once

#include <QDate>

#include "printing/relatorios.h"
#include "reports/registra.h"
#include "support/pasta.h"
#include "support/relatorio.h"

class Relatorios : public LeituraRelatorio<PastaComTabelas> {
protected:
    void SetUp() override {
        prepara(true);
        AMB_PADROES();
        AMB().AMB_LOGINSN = QStringLiteral("N");
        REGISTRA_ROTINAS_IMPRESSAO();
        REGISTRA_RELATORIOS();
    }

    // Runs a key through the router in preview mode.
    void roda(const QString& chave, const PedidoRelatorio& p = {}) {
        RELATORIOS(QStringLiteral("T"), chave, p);
    }

    void caixa(const QDate& d, const QString& dc, double v, const QString& refer,
               const QString& cli = QString(), const QString& forn = QString(),
               const QString& doc = QString()) {
        linha("FLU", {{"FLU_Data", d},
                      {"FLU_DC", dc},
                      {"FLU_Valor", v},
                      {"FLU_Refer", refer},
                      {"FLU_CodCli", cli},
                      {"FLU_CodFor", forn},
                      {"FLU_Doc", doc}});
    }
};
