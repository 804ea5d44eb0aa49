// A program folder with every table, a customer, a salesperson and three
// products; helpers to build quotes and consigned sales and read rows back.
#pragma once

#include <functional>

#include "common/numeros.h"
#include "documents/documento.h"
#include "sales/orcamentos.h"
#include "support/pasta.h"
#include "support/sem_tela.h"

// Tests state their data in a line or two and read the tables back by alias. The read helpers
// clear the scope and set the order on the table they use, and leave it positioned where they
// stopped, so code that relies on a position must seek again afterwards.
class Orcamentos : public PastaComTabelas {
protected:
    void SetUp() override {
        prepara(true);
        AMB_PADROES();
        // Set after AMB_PADROES(), so that the defaults cannot overwrite these two choices.
        AMB().AMB_LOGINSN = QStringLiteral("N");
        AMB().AMB_BAIXARPROVB = QStringLiteral("N");
        linha("CLI", {{"CLI_Codigo", "000001"},
                      {"CLI_Nome", "CLIENTE UM"},
                      {"CLI_AI", "A"},
                      {"CLI_Fone1", "1111-1111"}});
        linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "VENDEDOR UM"}, {"VEN_ComiP", 5.0}});
        produto("1", 100, 10.0);
        produto("2", 100, 50.0);
        // The one product that starts without stock.
        produto("3", 0, 7.5);
    }

    const orc::Tipo& ORC() { return orc::ORCAMENTO(); }
    const orc::Tipo& VCO() { return orc::CONSIGNADA(); }
    engine::Table& T(const QString& alias) { return abre(alias); }

    // The cost is always half the price, so a product sold at 50.00 costs 25.00.
    void produto(const QString& codigo, double quant, double preco) {
        linha("PRO", {{"PRO_Codigo", PROCOD(codigo)},
                      {"PRO_Desc", "PRODUTO " + codigo},
                      {"PRO_Quant", quant},
                      {"PRO_PVenda", preco},
                      {"PRO_PCusto", preco / 2},
                      {"PRO_AI", "A"},
                      {"PRO_Unid", "UN"}});
    }

    // A document with lines (product, quantity, price).
    QString documento(const orc::Tipo& t, const QList<std::tuple<QString, double, double>>& linhas,
                      const QString& codCli = "000001", const QDate& data = QDate(2016, 1, 10)) {
        // The code starts empty and is filled in by novoCabecalho. The second date falls ten days
        // after the first: 10/01/2016 gives 20/01/2016.
        orc::Cabecalho c{QString(), data, data.addDays(10), semTelaCli(codCli), semTelaVen("0001")};
        bool trocou = false;
        Relato rel;
        const Resultado h = orc::novoCabecalho(t, c, trocou, rel);
        // EXPECT is used because an ASSERT can only return from a void function; a failure is
        // recorded and the building goes on.
        EXPECT_TRUE(h.ok) << h.mensagem.toStdString();
        // Kept outside the loop and handed to each incluiLinha call, so all the lines share one
        // sequence variable.
        QString seq = orc::sequenciaAtual(t, c.codigo);
        for (const auto& [pro, q, v] : linhas) {
            const Resultado r =
                orc::incluiLinha(t, c.codigo, orc::Linha{semTelaPro(pro), q, v}, seq, semTela);
            EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
        }
        return c.codigo;
    }

    // Goes through the table with neither scope nor index, so no earlier filter hides a row;
    // without `f` each row visited counts.
    int linhas(const QString& alias, const std::function<bool(engine::Table&)>& f = {}) {
        engine::Table& t = T(alias);
        t.clearScope();
        t.setOrder(0);
        int n = 0;
        for (t.goTop(); !t.eof(); t.skip())
            if (!f || f(t)) ++n;
        return n;
    }
    QString campo(const QString& alias, const QString& chave, const QString& nome) {
        engine::Table& t = T(alias);
        t.clearScope();
        t.setOrder(1);
        EXPECT_TRUE(t.seek(chave)) << chave.toStdString();
        return t.value(nome).toString().trimmed();
    }
    double numero(const QString& alias, const QString& chave, const QString& nome) {
        engine::Table& t = T(alias);
        t.clearScope();
        t.setOrder(1);
        EXPECT_TRUE(t.seek(chave)) << chave.toStdString();
        return t.num(nome);
    }
    // A missing key gives a null date without failing the test, unlike campo() and numero().
    QDate data(const QString& alias, const QString& chave, const QString& nome) {
        engine::Table& t = T(alias);
        t.clearScope();
        t.setOrder(1);
        return t.seek(chave) ? t.date(nome) : QDate();
    }
    bool existe(const QString& alias, const QString& chave) {
        engine::Table& t = T(alias);
        t.clearScope();
        t.setOrder(1);
        return t.seek(chave);
    }
    double estoque(const QString& codigo) { return numero("PRO", PROCOD(codigo), "PRO_Quant"); }
    // Record number of the line of a document holding `produto`.
    int registroLinha(const orc::Tipo& t, const QString& codigo, const QString& produto) {
        engine::Table& it = T(t.linha);
        it.clearScope();
        it.setOrder(0);
        for (it.goTop(); !it.eof(); it.skip())
            if (it.str(t.campoDocLinha()) == codigo && it.str(t.campoLinha("CodPRO")) == PROCOD(produto))
                return it.recNo();
        return 0;
    }
};
