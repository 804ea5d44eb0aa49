// A fresh program folder with every table created, the report routines and
// the router registered; rows are written straight into the tables.
#pragma once

#include <QDate>

#include "printing/relatorios.h"
#include "reports/registra.h"
#include "support/pasta.h"

class Relatorios : public PastaComTabelas {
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

    // Every text of the last page job, page after page.
    QStringList textos() const {
        QStringList out;
        if (script->pageJobs().isEmpty()) return out;
        const kit::RecordedPageJob& j = script->pageJobs().last();
        for (int p = 1; p <= j.pages; ++p) out << j.pageTexts(p);
        return out;
    }
    const kit::RecordedPageJob* job() const {
        return script->pageJobs().isEmpty() ? nullptr : &script->pageJobs().last();
    }
    QStringList mensagens() const { return script->messageTexts(); }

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
