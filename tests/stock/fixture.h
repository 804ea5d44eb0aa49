// A fresh program folder with every table created; helpers for products.
#pragma once

#include <QDate>

#include "support/pasta.h"

// Each test starts with tables created and AMB set to its defaults, and the stock tests then add
// rows and check fields through the helpers. T() keeps a table's order and position between calls,
// so a row found by pro() can still be read through T() afterwards.
class PastaEstoque : public PastaComTabelas {
protected:
    void SetUp() override {
        prepara(true);
        AMB_PADROES();
        AMB().AMB_LOGINSN = QStringLiteral("N");
    }

    engine::Table& T(const QString& alias) { return abre(alias); }

    // A product with code `codigo` (as typed), stock, cost, margin and price.
    void produto(const QString& codigo, double quant, double custo = 0, double margem = 0, double venda = 0,
                 const QString& barras = QString(), const QString& ativo = QStringLiteral("A"),
                 const QString& desc = QStringLiteral("PRODUTO")) {
        linha(QStringLiteral("PRO"),
              {{QStringLiteral("PRO_Codigo"), codigo.trimmed().rightJustified(10, u' ')},
               {QStringLiteral("PRO_Desc"), desc},
               {QStringLiteral("PRO_Quant"), quant},
               {QStringLiteral("PRO_PCusto"), custo},
               {QStringLiteral("PRO_Margem"), margem},
               {QStringLiteral("PRO_PVenda"), venda},
               {QStringLiteral("PRO_CodBar"), barras},
               {QStringLiteral("PRO_AI"), ativo}});
    }

    // The product's field, read fresh from the table.
    double pro(const QString& codigo, const QString& campo) {
        engine::Table& t = T(QStringLiteral("PRO"));
        t.setOrder(1);
        // The code is padded to 10 characters as produto() stores it. EXPECT is used because
        // ASSERT cannot return from a function with a result.
        EXPECT_TRUE(t.seek(codigo.trimmed().rightJustified(10, u' '))) << codigo.toStdString();
        return t.num(campo);
    }

    int linhas(const QString& alias) {
        engine::Table& t = T(alias);
        // Order and scope left by an earlier helper would change the count, so both are reset.
        t.setOrder(0);
        t.clearScope();
        int n = 0;
        for (t.goTop(); !t.eof(); t.skip()) ++n;
        return n;
    }
};
