// The 80-column document printouts of every kind (sale receipt, quote,
// consigned sale, service-order quote, service-order voucher) at lengths
// around a page, with every closing block on: nothing runs off the sheet,
// every block prints once, and a page that only carries closing blocks
// starts with the page header and the title, without the column heading.
#include <QRegularExpression>

#include "kit/headless.h"
#include "sales/orcamentos.h"
#include "sales/orcamentos_telas.h"
#include "sales/vendas.h"
#include "service/comprovantes.h"
#include "service/fixture.h"
#include "service/orcamentos.h"
#include "support/quebras.h"

namespace {

// The notes: four slices of the 80 columns (the last one 60), each with its mark.
QString nota() {
    QString s;
    for (int i = 1; i <= 4; ++i) s += QStringLiteral("NOTA%1 ").arg(i).leftJustified(i == 4 ? 60 : 80, u'.');
    return s;
}

// Six footer lines "<texto> 1".."<texto> 6" in `campo`1..6 of a footer table.
QVariantMap rodape(const QString& campo, const QString& texto, QVariantMap r = {}) {
    for (int i = 1; i <= 6; ++i) r.insert(campo + QString::number(i), texto + u' ' + QString::number(i));
    return r;
}

class Paginas : public OrdensDeServico {
protected:
    void SetUp() override {
        OrdensDeServico::SetUp();
        Ambiente& a = AMB();
        // Sale receipt.
        a.AMB_OBSVB = "S";
        a.AMB_OBSFVB = "S";
        a.AMB_OBSFVBFORMAP = "S";
        a.AMB_VBASSINATURA = "S";
        a.AMB_TOTQUANTVB = "S";
        a.AMB_VBSONOME = "S";
        linha("VBF", rodape("OBSFP80", "RODAPE PRAZO", rodape("OBSF80", "RODAPE GERAL")));
        // Quote and consigned sale.
        a.AMB_OBSORC = "S";
        a.AMB_ORCOBSF = "S";
        a.AMB_TOTQUANTORC = "S";
        a.AMB_OBSVCO = "S";
        a.AMB_TOTQUANTVCO = "S";
        linha("ORF", rodape("OBSF80", "RODAPE ORCAMENTO"));
        // Service-order quote.
        a.AMB_OBSORS = "S";
        a.AMB_ORSOBSF = "S";
        a.AMB_TOTQUANTORS = "S";
        linha("OOF", rodape("OBSF80", "RODAPE ORS"));
        // Service-order voucher.
        a.AMB_OBSOS = "S";
        a.AMB_OBSFOS = "S";
        a.AMB_OBSFOSFORMAP = "S";
        a.AMB_OSASSINATURA = "S";
        a.AMB_TOTQUANTOS = "S";
        a.AMB_TOTROS = "S";
        a.AMB_OSSONOME = "S";
        linha("OSF", rodape("OBSFP80", "RODAPE OS PRAZO", rodape("OBSF80", "RODAPE OS")));
    }

    // A sale of `n` lines of product 1 finalised on 3 instalments with 10 % off.
    QString venda(int n) {
        QList<std::tuple<QString, double, double>> itens;
        for (int i = 0; i < n; ++i) itens << std::tuple<QString, double, double>{"1", 1, 10};
        const QString v = Documentos::venda(itens);
        EXPECT_TRUE(doc::gravaObs(P(), v, nota()).ok);
        doc::Pedido p = pedido("P", 10.0 * n);
        p.desconto = 10;
        p.percentual = true;
        p.parcelas = 3;
        QString erro;
        p.plano = doc::geraParcelas(p, erro);
        EXPECT_TRUE(finaliza(v, p).ok);
        CLOSE_ALL();
        return v;
    }
    // An open quote or consigned sale of `n` lines of product 1.
    QString orcamento(const orc::Tipo& t, int n) {
        orc::Cabecalho c{QString(), QDate(2016, 1, 10), QDate(2016, 1, 20), "000001", "0001"};
        bool trocou = false;
        Relato rel;
        EXPECT_TRUE(orc::novoCabecalho(t, c, trocou, rel).ok);
        QString seq = orc::sequenciaAtual(t, c.codigo);
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(orc::incluiLinha(t, c.codigo, orc::Linha{"1", 1, 10}, seq).ok);
        EXPECT_TRUE(orc::gravaObs(t, c.codigo, nota()).ok);
        CLOSE_ALL();
        return c.codigo;
    }
    // A service-order quote of `n` lines: product 2, the last one a service.
    QString orcamentoOS(int n) {
        QList<orc::Linha> linhas;
        for (int i = 0; i < n; ++i)
            linhas << (i + 1 < n ? orc::Linha{"2", 1, 10, "P"} : orc::Linha{"1", 1, 200, "S"});
        const QString q = OrdensDeServico::orcamentoOS(linhas);
        EXPECT_TRUE(orc::gravaObs(ors::ORCAMENTO_OS(), q, nota()).ok);
        CLOSE_ALL();
        return q;
    }
    // A service order of `n` lines (product 2, the last one a service)
    // finalised on 3 instalments with 10.00 off the products.
    QString ordemServico(int n) {
        QList<std::tuple<QString, QString, double, double>> itens;
        for (int i = 0; i + 1 < n; ++i)
            itens << std::tuple<QString, QString, double, double>{"P", "2", 1, 10};
        itens << std::tuple<QString, QString, double, double>{"S", "1", 1, 200};
        const QString o = ordem(itens);
        EXPECT_TRUE(doc::gravaObs(OS(), o, nota()).ok);
        doc::Pedido p = pedidoOS("P", 10.0 * (n - 1), 200);
        p.dividido = true;
        p.desconto = 10;
        p.parcelas = 3;
        QString erro;
        p.plano = doc::geraParcelas(p, erro);
        EXPECT_TRUE(finalizaOS(o, p).ok);
        CLOSE_ALL();
        return o;
    }
};

int conta(const kit::RecordedPageJob& j, const QString& marca) {
    int n = 0;
    for (const kit::PageItem& it : j.items)
        if (it.kind == kit::PageItem::Text && it.text.contains(marca)) ++n;
    return n;
}

int contaExata(const kit::RecordedPageJob& j, const QString& texto) {
    int n = 0;
    for (const kit::PageItem& it : j.items)
        if (it.kind == kit::PageItem::Text && it.text == texto) ++n;
    return n;
}

}  // namespace

TEST_F(Paginas, DocumentosLongosNaoPassamDaFolha) {
    const QString aviso = QString(13, ' ') + "**** ATENÇÃO - NÃO É VÁLIDO COMO DOCUMENTO FISCAL ****";
    const QString assinatura(41, '_');
    const QString asteriscos(80, '*');
    const QStringList notas = {"NOTA1", "NOTA2", "NOTA3", "NOTA4"};
    const QString valorTotal = "Valor Total......................................................:";
    struct Caso {
        const char* nome;
        std::function<QString(int)> cria;
        std::function<void(const QString&)> imprime;
        QString titulo, cabecalho;
        QRegularExpression item;
        QStringList marcas;                     // each printed once
        QList<std::pair<QString, int>> exatas;  // lines and how often they print
    };
    const QList<Caso> casos = {
        {"venda",
         [&](int n) { return venda(n); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         " Cód.Prod. Descrição do Produto           Unid. Quantidade    V.Unit.    V.Total",
         QRegularExpression("^ +1 PRODUTO 1 "),
         notas + QStringList{"Número de Parcelas:", "Lançamento       Parcela", "003/003",
                             "Total em Quantidade", "Valor Total c/Descontos", "RODAPE GERAL 1",
                             "RODAPE GERAL 6", "RODAPE PRAZO 1", "RODAPE PRAZO 6"},
         {{asteriscos, 4}, {assinatura, 1}, {aviso, 1}}},
        {"orcamento",
         [&](int n) { return orcamento(orc::ORCAMENTO(), n); },
         [](const QString& c) { COMPROVANTE_ORCAMENTO(80, "T", c, 1); },
         "Orçamento",
         " Cód.Prod. Descrição do Produto           Unid.  Quantidade   V.Unit.    V.Total",
         QRegularExpression("^ +1 PRODUTO 1 "),
         notas + QStringList{"Total em Quantidade", valorTotal, "RODAPE ORCAMENTO 1", "RODAPE ORCAMENTO 6"},
         {{asteriscos, 2}, {assinatura, 1}, {"CLIENTE UM", 1}}},
        {"consignada",
         [&](int n) { return orcamento(orc::CONSIGNADA(), n); },
         [](const QString& c) { COMPROVANTEVCO(80, "T", c, 1); },
         "Venda Consignada",
         " Cód.Prod. Descrição do Produto           Unid. Quantidade    V.Unit.    V.Total",
         QRegularExpression("^ +1 PRODUTO 1 "),
         notas + QStringList{"Total em Quantidade", valorTotal},
         {{assinatura, 1}, {"CLIENTE UM", 1}}},
        {"orcamento de OS",
         [&](int n) { return orcamentoOS(n); },
         [](const QString& c) { COMPROVANTE_ORS(80, "T", c, 1); },
         "Orçamento de Ordem de Serviço",
         "Código     Descrição                    Und. P/S    Quant.    V.Unit.    V.Total",
         QRegularExpression("^ +2 PRODUTO 2 |^0000000001 MAO DE OBRA "),
         notas + QStringList{"Total em Quantidade de Produtos", "Total em Quantidade de Serviços",
                             "Valor Total de Produtos", "Valor Total de Serviços", valorTotal, "RODAPE ORS 1",
                             "RODAPE ORS 6"},
         {{asteriscos, 2}, {assinatura, 1}, {"CLIENTE UM", 1}}},
        {"ordem de servico",
         [&](int n) { return ordemServico(n); },
         [](const QString& c) { COMPROVANTE_OS(80, "T", c, 1); },
         "Comprovante de Entrega de O.S. - NÃO FISCAL",
         " Código    Descrição                    Und. P/S    Quant.    V.Unit.    V.Total",
         QRegularExpression("^ +2 PRODUTO 2 |^0000000001 MAO DE OBRA "),
         notas + QStringList{"Número de Parcelas:", "003/003", "Total Quant.(Produtos)",
                             "Total em R$(Produtos)", "Descontos nos Produtos", "Valor Total c/Descontos",
                             "RODAPE OS 1", "RODAPE OS 6", "RODAPE OS PRAZO 1", "RODAPE OS PRAZO 6"},
         {{asteriscos, 4}, {assinatura, 1}, {aviso, 1}}},
    };
    for (const Caso& k : casos) {
        for (int n : {30, 40, 45, 46, 47, 70}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 linhas").arg(k.nome).arg(n).toStdString());
            const QString codigo = k.cria(n);
            script->clear();
            k.imprime(codigo);
            ASSERT_EQ(script->pageJobs().size(), 1);
            const kit::RecordedPageJob& j = script->pageJobs().first();
            int itens = 0;
            for (int p = 1; p <= j.pages; ++p) {
                SCOPED_TRACE(p);
                EXPECT_LE(ultimaLinha(j, p), 66) << j.pageTexts(p).join("\n").toStdString();
                EXPECT_EQ(j.pageTexts(p).filter(QStringLiteral("Página:")).size(), 1);  // one header a page
                const QList<double> linhas = linhasDe(j, p, k.item);
                itens += linhas.size();
                if (!linhas.isEmpty()) {
                    EXPECT_LE(linhas.last(), 58);
                }
                if (p == 1) continue;
                // Every further page: its header, then the column heading
                // only while items go on.
                const QStringList topo = daDataEmDiante(j, p);
                ASSERT_GE(topo.size(), 3) << j.pageTexts(p).join("\n").toStdString();
                EXPECT_EQ(topo[1], k.titulo);
                EXPECT_EQ(topo[2] == k.cabecalho, !linhas.isEmpty()) << topo[2].toStdString();
                if (!linhas.isEmpty()) {
                    EXPECT_TRUE(k.item.match(topo[3]).hasMatch()) << topo[3].toStdString();
                }
            }
            EXPECT_EQ(itens, n);
            for (const QString& m : k.marcas) EXPECT_EQ(conta(j, m), 1) << m.toStdString();
            for (const auto& [texto, vezes] : k.exatas)
                EXPECT_EQ(contaExata(j, texto), vezes) << texto.toStdString();
            if (n == 70) {
                // A page of items runs down to line 58.
                ASSERT_GE(j.pages, 2);
                EXPECT_DOUBLE_EQ(linhasDe(j, 1, k.item).last(), 58);
            }
        }
    }
}
