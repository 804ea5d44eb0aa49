// A program folder with every table, and the helpers the money tests share:
// bank accounts seeded by hand, and ledger rows read back.
#pragma once

#include <QDate>

#include "support/pasta.h"

class PastaLivro : public PastaComTabelas {
protected:
    void banco(int id, const QString& nome) {
        linha("BAN", {{"BAN_ID", id}, {"BAN_Codigo", id}, {"BAN_Nome", nome}});
    }
    // A bank account; its number is "1234-<id>" unless given.
    void conta(int id, const QString& apelido, double saldo = 0, int banco = 1,
               const QString& numero = QString()) {
        linha("COB", {{"COB_ID", id},
                      {"COB_Apelid", apelido},
                      {"COB_IDBanc", banco},
                      {"COB_Agenci", "0001"},
                      {"COB_Conta", numero.isEmpty() ? QString("1234-%1").arg(id) : numero},
                      {"COB_Saldo", saldo}});
    }
    // The row found by `chave` in `ordem`, from the whole table; null when none.
    engine::Table* acha(const QString& alias, int ordem, const QVariant& chave) {
        engine::Table& t = abre(alias);
        t.clearScope();
        t.setOrder(ordem);
        return t.seek(chave) ? &t : nullptr;
    }
    double saldo(int id) {
        engine::Table* t = acha("COB", 1, double(id));
        return t ? t->num("COB_Saldo") : -99999;
    }
    // Visible rows of a table (deleted ones left out).
    int linhas(const QString& alias) {
        engine::Table& t = abre(alias);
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
    // The cash-book rows in the order they were written.
    QList<Caixa> caixa() {
        engine::Table& t = abre("FLU");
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
};
