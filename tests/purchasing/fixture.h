// A program folder with every table, a supplier, products and a bank
// account; helpers to enter purchase orders and read rows back.
#pragma once

#include <functional>

#include "common/numeros.h"
#include "purchasing/pedidos.h"
#include "support/pasta.h"
#include "support/sem_tela.h"

// Base for the purchasing tests. A test builds its data with produto, pedido and fat, runs the
// code under test, then checks the stored rows with the readers. These clear the scope and choose
// an order before they search or walk, so settings left by an earlier step cannot hide a row.
class Compras : public PastaComTabelas {
protected:
    void SetUp() override {
        prepara(true);
        AMB_PADROES();
        // Set after AMB_PADROES so that this value stands whatever that call put there.
        AMB().AMB_LOGINSN = QStringLiteral("N");
        // Supplier 000001 is the default of pedido, and the cheque tests find the account by the
        // name CONTA UM.
        linha("FOR", {{"FOR_Codigo", "000001"}, {"FOR_Razao", "FORNECEDOR UM"}});
        linha("COB", {{"COB_ID", 1.0}, {"COB_Apelid", "CONTA UM"}, {"COB_Saldo", 0.0}});
    }

    engine::Table& T(const QString& alias) { return abre(alias); }

    void produto(const QString& codigo, double quant, double custo, double margem, double venda) {
        // The code is stored through PROCOD, as pro() seeks it, so tests can pass a short "1" to
        // both.
        linha("PRO", {{"PRO_Codigo", PROCOD(codigo)},
                      {"PRO_Desc", "PRODUTO " + codigo},
                      {"PRO_Quant", quant},
                      {"PRO_PCusto", custo},
                      {"PRO_Margem", margem},
                      {"PRO_PVenda", venda},
                      {"PRO_AI", "A"},
                      {"PRO_Unid", "UN"}});
    }
    double pro(const QString& codigo, const QString& campo) {
        engine::Table& t = T("PRO");
        t.clearScope();
        t.setOrder(1);
        // A failed seek marks the test as failed but does not stop it, so the value returned then
        // means nothing.
        EXPECT_TRUE(t.seek(PROCOD(codigo)));
        return t.num(campo);
    }

    // An open order with items (product, quantity, unit cost).
    QString pedido(const QList<std::tuple<QString, double, double>>& itens, const QString& codFor = "000001",
                   const QString& doc = "NF123", const QDate& data = QDate(2024, 3, 1)) {
        // One date fills all three date fields. The code goes in empty, and novoCabecalho writes
        // the new one into c.
        pdc::Cabecalho c{QString(), data, data, data, doc, semTelaFor(codFor)};
        bool trocou = false;
        Relato rel;
        EXPECT_TRUE(pdc::novoCabecalho(c, trocou, rel).ok);
        // incluiItem advances seq itself: from "000" the first item becomes 001 and the second
        // 002.
        QString seq = "000";
        for (const auto& [p, q, v] : itens) {
            const Resultado r = pdc::incluiItem(c.codigo, semTelaPro(p), q, v, seq, semTela);
            EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
        }
        return c.codigo;
    }

    pdc::Faturamento fat(const QString& forma, double desc = 0, bool descP = false, double acre = 0) {
        // The total, down payment, instalments and cheques keep their defaults; tests that need
        // them fill them in.
        pdc::Faturamento f;
        f.forma = forma;
        f.dFat = QDate(2024, 3, 1);
        f.dEnt = QDate(2024, 3, 5);
        f.doc = "NF123";
        f.da.desc = desc;
        f.da.descP = descP;
        f.da.acre = acre;
        return f;
    }

    QString pdcs(const QString& codigo, const QString& campo) {
        engine::Table& t = T("PDC");
        t.clearScope();
        t.setOrder(1);
        EXPECT_TRUE(t.seek(codigo));
        // Trimmed, so a blank field compares equal to "".
        return t.value(campo).toString().trimmed();
    }
    double pdcn(const QString& codigo, const QString& campo) {
        engine::Table& t = T("PDC");
        t.clearScope();
        t.setOrder(1);
        EXPECT_TRUE(t.seek(codigo));
        return t.num(campo);
    }

    int linhas(const QString& alias, const std::function<bool(engine::Table&)>& f = {}) {
        engine::Table& t = T(alias);
        t.clearScope();
        t.setOrder(0);
        int n = 0;
        for (t.goTop(); !t.eof(); t.skip())
            if (!f || f(t)) ++n;
        return n;
    }
    double soma(const QString& alias, const QString& campo,
                const std::function<bool(engine::Table&)>& f = {}) {
        engine::Table& t = T(alias);
        t.clearScope();
        t.setOrder(0);
        double s = 0;
        for (t.goTop(); !t.eof(); t.skip())
            if (!f || f(t)) s += t.num(campo);
        // ARRED is applied once to the finished sum, not row by row.
        return ARRED(s);
    }
    static std::function<bool(engine::Table&)> campo(const QString& nome, const QString& valor) {
        // The lambda copies both strings, since it outlives the arguments. Only the stored value
        // is trimmed, so valor must come without padding.
        return [nome, valor](engine::Table& t) { return t.str(nome).trimmed() == valor; };
    }
};
