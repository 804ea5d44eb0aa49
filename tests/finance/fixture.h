// A fresh program folder with every table; helpers to seed banks, accounts
// and read back ledger rows.
#pragma once

#include "finance/livro.h"
#include "support/pasta.h"

class Financeiro : public PastaComTabelas {
protected:
    void SetUp() override {
        prepara(true);
        AMB().AMB_LOGINSN = QStringLiteral("N");
    }

    engine::Table& T(const QString& alias) { return abre(alias); }

    void banco(int id, const QString& nome) {
        linha("BAN", {{"BAN_ID", id}, {"BAN_Codigo", id}, {"BAN_Nome", nome}});
    }
    void conta(int id, const QString& apelido, double saldo = 0, int banco = 1) {
        linha("COB", {{"COB_ID", id},
                      {"COB_Apelid", apelido},
                      {"COB_IDBanc", banco},
                      {"COB_Agenci", "0001"},
                      {"COB_Conta", QString("1234-%1").arg(id)},
                      {"COB_Saldo", saldo}});
    }
    double saldo(int id) {
        engine::Table& t = T("COB");
        t.setOrder(1);
        return t.seek(double(id)) ? t.num("COB_Saldo") : -99999;
    }
    // Visible rows of a table (deleted ones left out).
    int linhas(const QString& alias) {
        engine::Table& t = T(alias);
        t.clearScope();
        t.setOrder(0);
        int n = 0;
        for (t.goTop(); !t.eof(); t.skip()) ++n;
        return n;
    }
    struct Caixa {
        QString dc;
        double valor;
        QString refer, tipo, doc, cli;
        QDate data;
    };
    QList<Caixa> caixa() {
        engine::Table& t = T("FLU");
        t.clearScope();
        t.setOrder(0);
        QList<Caixa> r;
        for (t.goTop(); !t.eof(); t.skip())
            r << Caixa{t.str("FLU_DC"),
                       t.num("FLU_Valor"),
                       t.str("FLU_Refer").trimmed(),
                       t.str("FLU_Tipo").trimmed(),
                       t.str("FLU_Doc").trimmed(),
                       t.str("FLU_CodCli").trimmed(),
                       t.date("FLU_Data")};
        return r;
    }
    QString situ(const QString& alias, int ordem, const QVariant& chave, const QString& campo) {
        engine::Table& t = T(alias);
        t.clearScope();
        t.setOrder(ordem);
        return t.seek(chave) ? t.str(campo).trimmed() : QStringLiteral("?");
    }
    void ok(const fin::Resultado& r) { EXPECT_TRUE(r.ok) << r.mensagem.toStdString(); }
    void falha(const fin::Resultado& r, const QString& msg) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, msg);
    }
};
