// A fresh program folder with every table, login off; the shared money
// helpers (support/livro.h) plus the result checks of the ledger calls.
#pragma once

#include "ledger/livro.h"
#include "support/livro.h"

class Financeiro : public PastaLivro {
protected:
    void SetUp() override {
        prepara(true);
        AMB().AMB_LOGINSN = QStringLiteral("N");
    }

    engine::Table& T(const QString& alias) { return abre(alias); }

    QString situ(const QString& alias, int ordem, const QVariant& chave, const QString& campo) {
        engine::Table* t = acha(alias, ordem, chave);
        return t ? t->str(campo).trimmed() : QStringLiteral("?");
    }
    void ok(const Resultado& r) { EXPECT_TRUE(r.ok) << r.mensagem.toStdString(); }
    void falha(const Resultado& r, const QString& msg) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, msg);
    }
};
