// A program folder with every table created, login off, and helpers that
// write the ledger rows a test needs by hand.
#pragma once

#include "support/livro.h"

class Livros : public PastaLivro {
protected:
    void SetUp() override {
        prepara(true);
        AMB_PADROES();
        AMB().AMB_LOGINSN = QStringLiteral("N");
    }

    static QString cod(int n, int width = 10) { return QString::number(n).rightJustified(width, u'0'); }

    void cliente(const QString& codigo, const QString& nome, const QString& ativo = QStringLiteral("A"),
                 const QString& motivo = QString()) {
        linha("CLI", {{"CLI_Codigo", codigo}, {"CLI_Nome", nome}, {"CLI_AI", ativo}, {"CLI_MI", motivo}});
    }
    void fornecedor(const QString& codigo, const QString& razao) {
        linha("FOR", {{"FOR_Codigo", codigo}, {"FOR_Razao", razao}});
    }

    struct Parcela {
        QString codigo;
        QString parte = QStringLiteral("000001");
        QDate venc;
        double valor = 0, pago = 0, acre = 0, desc = 0;
        QString can = QStringLiteral("N");
        QString refer;
        int par = 1, npar = 1;
        QDate dpagto;
    };
    // One instalment row of payables ("PAG") or receivables ("REC").
    void parcela(const QString& pre, const QString& campoParte, const Parcela& p, QVariantMap extra = {}) {
        const auto f = [&pre](const char* sufixo) { return pre + "_" + sufixo; };
        extra.insert({{f("Codigo"), p.codigo},
                      {campoParte, p.parte},
                      {f("Venc"), p.venc},
                      {f("Emis"), QDate(2024, 1, 1)},
                      {f("Valor"), p.valor},
                      {f("VPago"), p.pago},
                      {f("ACRE"), p.acre},
                      {f("DESC"), p.desc},
                      {f("Can"), p.can},
                      {f("REFER"), p.refer},
                      {f("PAR"), p.par},
                      {f("NPAR"), p.npar},
                      {f("DPAGTO"), p.dpagto}});
        linha(pre, extra);
    }
    void receber(const Parcela& p) { parcela("REC", "REC_CodCli", p, {{"REC_Mod", "C"}}); }
    void pagar(const Parcela& p) { parcela("PAG", "PAG_CODFOR", p); }
    void cheque(const QString& codigo, const QString& cli, double valor, const QString& situ) {
        linha("CHE", {{"CHE_Codigo", codigo}, {"CHE_CodCli", cli}, {"CHE_Valor", valor}, {"CHE_Situ", situ}});
    }

    QStringList mensagens() const { return script->messageTexts(); }
};

// Ledger rows read back and bank accounts, for the save tests.
class LivrosGravacao : public Livros {
protected:
    // Every account sits on bank 1, number "1234".
    void conta(int id, const QString& apelido, double saldo) {
        banco(1, "BANCO UM");
        PastaLivro::conta(id, apelido, saldo, 1, "1234");
    }
    double saldoConta(int id) { return saldo(id); }
    // One field of the row found by `chave` in `ordem`.
    QVariant campo(const QString& alias, int ordem, const QVariant& chave, const QString& nome) {
        engine::Table* t = acha(alias, ordem, chave);
        return t ? t->value(nome) : QVariant();
    }
    // The history rows of one instalment: (means, amount) in order of writing.
    QList<QPair<QString, double>> historico(const QString& alias, const QString& codigo) {
        engine::Table& t = abre(alias);
        t.clearScope();
        t.setOrder(1);
        QList<QPair<QString, double>> r;
        const QString p = alias == "PPA" ? "PPA_" : "RRE_";
        for (t.goTop(); !t.eof(); t.skip())
            if (t.str(p + (alias == "PPA" ? "PAGCod" : "RECCod")) == codigo)
                r << qMakePair(t.str(p + "FormaP").trimmed(), t.num(p + "Valor"));
        return r;
    }
    QString situComissao(const QString& doc) {
        engine::Table* t = acha("CCV", 7, doc + "C");
        return t ? t->str("CCV_Situ").trimmed() : QStringLiteral("?");
    }
};
