// Service orders on the document-component fixture: a salesperson with 10 %
// on products and 20 % on services, a service of 200.00.
#pragma once

#include "data/arquivos.h"
#include "docscreens/formas.h"
#include "docscreens/pagamento.h"
#include "documents/fixture.h"
#include "documents/orcamentos.h"
#include "kit/dialog.h"
#include "sales/vendas.h"
#include "service/orcamentos.h"
#include "service/servicos.h"
#include "support/sem_tela.h"

// A service-order quote's line as the tests give it: the product's ("P")
// or service's ("S") code, quantity and price.
struct LinhaOrc {
    QString codigo;
    double quant = 0, valor = 0;
    QString tipo = QStringLiteral("P");
};
inline orc::Linha linhaOrc(const LinhaOrc& l) {
    return {l.tipo == u"S" ? semTelaSer(l.codigo) : semTelaPro(l.codigo), l.quant, l.valor, l.tipo};
}

class OrdensDeServico : public Documentos {
protected:
    void SetUp() override {
        Documentos::SetUp();
        AMB().AMB_BAIXARPROOS = QStringLiteral("N");
        linha("VEN",
              {{"VEN_Codigo", "0002"}, {"VEN_Nome", "TECNICO"}, {"VEN_ComiP", 10.0}, {"VEN_ComiS", 20.0}});
        linha("SER", {{"SER_Codigo", "0000000001"}, {"SER_Desc", "MAO DE OBRA"}, {"SER_Valor", 200.0}});
    }
    const doc::Perfil& OS() { return doc::PERFIL_OS(); }

    // An open order with lines (type "P"/"S", code, quantity, price).
    QString ordem(const QList<std::tuple<QString, QString, double, double>>& itens,
                  const QString& codVen = "0002", const QString& codCli = "000001") {
        doc::Cabecalho c{QString(), QDate(2016, 1, 10), semTelaCli(codCli), semTelaVen(codVen)};
        c.campos = {"AZUL", "SAMSUNG", "X1", "123", "TV"};
        c.prazo = QDate(2016, 1, 20);
        bool trocou = false;
        Relato logs;
        EXPECT_TRUE(doc::novoCabecalho(OS(), c, trocou, logs).ok);
        QString seq = "000";
        for (const auto& [tipo, cod, q, v] : itens) {
            bool achou = true;
            const Resultado r = doc::incluiLinha(
                OS(), c.codigo, doc::Linha{tipo == u"S" ? semTelaSer(cod) : semTelaPro(cod), q, v, tipo}, seq,
                achou, semTela);
            EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
        }
        return c.codigo;
    }
    // An open service-order quote of 5 Jan 2016 (deadline the 25th, valid
    // to the 30th, customer 000001, salesperson 2, the custom fields) with `linhas`.
    QString orcamentoOS(const QList<LinhaOrc>& linhas) {
        orc::Cabecalho c{.data = QDate(2016, 1, 5),
                         .prazo = QDate(2016, 1, 25),
                         .cliente = semTelaCli("000001"),
                         .vendedor = semTelaVen("2"),
                         .validade = QDate(2016, 1, 30),
                         .campos = {"AZUL", "SAMSUNG", "X1", "123", "TV"}};
        bool trocou = false;
        Relato rel;
        EXPECT_TRUE(orc::novoCabecalho(ors::ORCAMENTO_OS(), c, trocou, rel).ok);
        QString seq = "000";
        for (const LinhaOrc& l : linhas)
            EXPECT_TRUE(orc::incluiLinha(ors::ORCAMENTO_OS(), c.codigo, linhaOrc(l), seq, semTela).ok);
        return c.codigo;
    }
    // Products 100 (product "2": 2 x 50) + services 200.
    QString padrao(const QString& codVen = "0002") {
        return ordem({{"P", "2", 2, 50}, {"S", "1", 1, 200}}, codVen);
    }

    doc::Pedido pedidoOS(const QString& forma, double produtos = 100, double servicos = 200) {
        doc::Pedido p = pedido(forma, produtos + servicos);
        p.codVen = "0002";
        p.produtos = produtos;
        p.servicos = servicos;
        return p;
    }
    Resultado finalizaOS(const QString& codigo, const doc::Pedido& p, Relato* rel = nullptr) {
        Relato r;
        return doc::finaliza(OS(), codigo, p, rel ? *rel : r);
    }
    // Finalises `codigo` on `parcelas` instalments of the generated plan.
    Resultado finalizaAPrazo(const QString& codigo, int parcelas) {
        doc::Pedido p = pedidoOS("P");
        p.dividido = true;
        p.parcelas = parcelas;
        QString erro;
        p.plano = doc::geraParcelas(p, erro);
        return finalizaOS(codigo, p);
    }
    // Opens payment form `forma` ("V", "P", "H", "X") of the open sale or
    // order `codigo` (customer 000001) as "Finalizar" does, on the tables
    // its screen opens, hands it to `usa` and closes it with "Fechar".
    void abreForma(bool os, const QString& forma, const QString& codigo,
                   const std::function<void(kit::Dialog&)>& usa) {
        static const QStringList tabelas = {"REC", "FLU", "CLI", "CCV", "VEN", "VB",  "TVB",
                                            "IVB", "PRO", "MMC", "OVB", "CH1", "CHE", "SER",
                                            "GRC", "CON", "LCO", "PRE", "COB", "BAN", "LCB"};
        CLOSE_ALL();
        OPEN_FILES(tabelas);
        tdoc::Dados v{codigo, QDate(2016, 1, 10), QStringLiteral("000001"), os ? "0002" : "0001"};
        const tdoc::Documento x = os ? pagamentoOS() : pagamentoVenda();
        bool abriu = false;
        script->onDialogOnce((os ? "fFormaPOS" : "fFormaPVB") + forma, [&](kit::Dialog& d) {
            abriu = true;
            usa(d);
            d.press("Fechar");
        });
        tdoc::finalizaForma(x, v, forma, reg::Modo::Incluir);
        EXPECT_TRUE(abriu);
    }
    engine::Table& os(const QString& codigo) {
        engine::Table& t = T("VB");
        t.clearScope();
        t.setOrder(1);
        EXPECT_TRUE(t.seek("S" + codigo));
        return t;
    }
    void muda(const QString& alias, int ordem, const QString& chave, const QString& campo,
              const QVariant& v) {
        engine::Table& t = T(alias);
        t.clearScope();
        t.setOrder(ordem);
        ASSERT_TRUE(t.seek(chave));
        ASSERT_TRUE(t.lock());
        t.setValue(campo, v);
        t.commit();
        t.unlock();
    }
};
