// A fresh program folder with every table, the report routines and the
// router registered; ledger rows are written straight into the tables.
#pragma once

#include <QDate>

#include "common/pictures.h"
#include "printing/relatorios.h"
#include "reports/registra.h"
#include "support/pasta.h"
#include "support/relatorio.h"

// Base for the report tests of this folder. Most row helpers write the payables and the
// receivables table with the same data, so one setup serves both sides.
class Relatorios2 : public LeituraRelatorio<PastaComTabelas> {
protected:
    void SetUp() override {
        prepara(true);
        AMB_PADROES();
        DEFINEPICTURES();
        // Set after AMB_PADROES, so that the defaults cannot overwrite it. With login off the
        // reports run without a user.
        AMB().AMB_LOGINSN = QStringLiteral("N");
        REGISTRA_ROTINAS_IMPRESSAO();
        REGISTRA_RELATORIOS();
    }

    // Goes through the router by key, as the program does, instead of calling a report routine
    // directly.
    void roda(const QString& chave, const PedidoRelatorio& p = {}) {
        RELATORIOS(QStringLiteral("T"), chave, p);
    }
    static PedidoRelatorio periodo(const QDate& de, const QDate& ate, const QVariant& a3 = {}) {
        return PedidoRelatorio(de, ate, a3);
    }

    // Compares whole printed texts, not parts of them, so s must include the padding blanks.
    bool contem(const QString& s) const { return textos().contains(s); }

    // d(2) is 2 March 2024 and d(1, 4) is 1 April 2024.
    static QDate d(int dia, int mes = 3) { return QDate(2024, mes, dia); }

    // --- ledger rows ------------------------------------------------------------
    struct Par {
        // parte is a supplier code in PAG and a client code in REC, so both registers need that
        // code; parte() below writes them together.
        QString codigo, parte, refer, doc;
        // A date left unset stays a null QDate.
        QDate emis, venc, dpagto;
        double valor = 0, vpago = 0, acre = 0, desc = 0, idGrupo = 0, idSub = 0;
        QString can = QStringLiteral("N");
    };
    // One instalment on both sides (payables and receivables), so a
    // receivables report can be compared with its payables twin.
    void parcela(const Par& p, bool pagar = true, bool receber = true) {
        // The flags choose the side, for a test that needs rows in one table only. Both rows get
        // the same code.
        if (pagar)
            linha("PAG", {{"PAG_Codigo", p.codigo},
                          {"PAG_CODFOR", p.parte},
                          {"PAG_REFER", p.refer},
                          {"PAG_DOC", p.doc},
                          {"PAG_Emis", p.emis},
                          {"PAG_Venc", p.venc},
                          {"PAG_DPAGTO", p.dpagto},
                          {"PAG_Valor", p.valor},
                          {"PAG_VPago", p.vpago},
                          {"PAG_ACRE", p.acre},
                          {"PAG_DESC", p.desc},
                          {"PAG_IDGPA", p.idGrupo},
                          {"PAG_IDSGP", p.idSub},
                          {"PAG_Can", p.can}});
        if (receber)
            linha("REC", {{"REC_Codigo", p.codigo},
                          {"REC_CodCli", p.parte},
                          {"REC_REFER", p.refer},
                          {"REC_DOC", p.doc},
                          {"REC_Emis", p.emis},
                          {"REC_Venc", p.venc},
                          {"REC_DPAGTO", p.dpagto},
                          {"REC_Valor", p.valor},
                          {"REC_VPago", p.vpago},
                          {"REC_ACRE", p.acre},
                          {"REC_DESC", p.desc},
                          {"REC_IDGRE", p.idGrupo},
                          {"REC_IDSGR", p.idSub},
                          {"REC_Can", p.can}});
    }
    // Adds the payment rows only. The instalment is not updated, so the caller gives dpagto and
    // vpago to parcela() when it must also read as paid.
    void pagamento(const QString& codigo, const QDate& data, double valor) {
        linha("PPA",
              {{"PPA_PAGCod", codigo}, {"PPA_Data", data}, {"PPA_Valor", valor}, {"PPA_FormaP", "DIN"}});
        linha("RRE",
              {{"RRE_RECCod", codigo}, {"RRE_Data", data}, {"RRE_Valor", valor}, {"RRE_FormaP", "DIN"}});
    }
    // A party on both sides, with its party group.
    void parte(const QString& codigo, const QString& nome, const QString& grupo = QString()) {
        linha("FOR", {{"FOR_Codigo", codigo}, {"FOR_Razao", nome}, {"FOR_CODGRU", grupo}});
        linha("CLI", {{"CLI_Codigo", codigo}, {"CLI_Nome", nome}, {"CLI_CodGRU", grupo}});
    }
    void grupoParte(const QString& codigo, const QString& desc) {
        linha("GRF", {{"GRF_Codigo", codigo}, {"GRF_Desc", desc}});
        linha("GRC", {{"GRC_Codigo", codigo}, {"GRC_Desc", desc}});
    }
    // Account groups are keyed by number, unlike the party groups above, which have text codes.
    void grupoConta(double id, const QString& desc) {
        linha("GPA", {{"GPA_ID", id}, {"GPA_Desc", desc}});
        linha("GRE", {{"GRE_ID", id}, {"GRE_Desc", desc}});
    }
    // The subgroup's own id comes first, then its group: (3, 1, ...) is subgroup 3 of group 1.
    // Both are double, so swapped arguments still compile.
    void subgrupoConta(double id, double grupo, const QString& desc) {
        linha("SGP", {{"SGP_ID", id}, {"SGP_IDGPA", grupo}, {"SGP_Desc", desc}});
        linha("SGR", {{"SGR_ID", id}, {"SGR_IDGRE", grupo}, {"SGR_Desc", desc}});
    }
};
