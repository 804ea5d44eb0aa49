#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/headless.h"
#include "quotes/fixture.h"
#include "sales/orcamentos_telas.h"
#include "screens/telafiltro.h"
#include "support/estacoes.h"
#include "support/sem_tela.h"

// The consigned-sale screen end to end: a new consignment with one line,
// then its transformation from the grid.
TEST_F(Orcamentos, TelaDeConsignacaoDoInicioAoFim) {
    CLOSE_ALL();
    // What the menu opens first.
    OPEN_FILES({"CLI", "VEN", "VCO", "IVC", "PRO", "TVC", "VB", "IVB", "GRC", "MMC"});
    script->onDialog("fManut_VCO", [&](kit::Dialog& m) {
        script->onDialogOnce("fDados_VCO", [](kit::Dialog& d) {
            EXPECT_EQ(d.title(), "Inclusão de Venda Consignada");
            EXPECT_EQ(d.text("Codigo"), "0000000001");
            EXPECT_FALSE(d.isEnabled("Incluir"));
            // No customer: refused, nothing written.
            EXPECT_TRUE(d.press("Gravar"));
            EXPECT_TRUE(d.enter("CodCli", "1"));
            EXPECT_TRUE(d.press("Gravar"));
            EXPECT_TRUE(d.isEnabled("Incluir"));
            EXPECT_TRUE(d.enter("cCodPro", "1"));
            EXPECT_TRUE(d.enter("nQuant", 5.0));
            EXPECT_TRUE(d.press("Incluir"));
            EXPECT_DOUBLE_EQ(d.num("nTotalDoc"), 50);
            d.press("Fechar");
        });
        EXPECT_TRUE(m.press("Novo"));
        EXPECT_EQ(m.browse("GRID").rowCount(), 1);
        script->answer(true);
        script->onDialogOnce("fDados_VCO", [](kit::Dialog& d) {
            EXPECT_EQ(d.title(), "Transformar Venda Consignada em Venda");
            EXPECT_EQ(d.caption("Excluir"), "Transf.Venda");
            EXPECT_TRUE(d.isVisible("DTVB"));
            d.setValue("DTVB", QDate(2016, 4, 1));
            EXPECT_TRUE(d.press("Excluir"));
        });
        EXPECT_TRUE(m.press("Transf.em Venda"));
        // A transformed consignment cannot be continued.
        EXPECT_TRUE(m.press("Continuar"));
        m.press("Fechar");
    });
    MANUT_VCO();
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("|").toStdString();
    const QStringList msgs = script->messageTexts();
    ASSERT_GE(msgs.size(), 3);
    EXPECT_EQ(msgs.at(0), "O Campo do Código do Cliente precisa ser preenchido");
    EXPECT_TRUE(msgs.at(msgs.size() - 2)
                    .startsWith("Venda consignada transformada com sucesso, o código da venda é:0000000001"));
    EXPECT_EQ(msgs.last(), "Venda Consignada Transformada em Venda, não pode ser continuada !");
    EXPECT_EQ(campo("VCO", "0000000001", "VCO_Situ"), "T");
    EXPECT_EQ(data("VCO", "0000000001", "VCO_DTVB"), QDate(2016, 4, 1));
    EXPECT_DOUBLE_EQ(estoque("1"), 100);  // BaixarProVB "N": back until the sale is finalised
}

// The order option picks what the period means: the date with "Data", the
// deadline with "Prazo", "Cliente" and "Código", the transformation date.
TEST_F(Orcamentos, PeriodoPelaOpcaoDeOrdem) {
    const QString o = documento(ORC(), {{"1", 1, 10}}, "000001", QDate(2016, 1, 10));  // deadline 20/01
    const QString c = documento(VCO(), {{"1", 1, 10}}, "000001", QDate(2016, 1, 10));
    doc::Transformado t;
    ASSERT_TRUE(orc::transforma(VCO(), c, QDate(2016, 2, 5), t, semTela).ok);
    auto acha = [&](const filtro::Descricao& d, const QString& opcao, const QDate& dia,
                    const QString& cli = {}) {
        filtro::Estado e;
        e.inicio = e.fim = dia;
        e.parte = cli;
        e.letras = {"A", "C", "T"};
        for (int i = 0; i < d.ordens.size(); ++i)
            if (d.ordens[i].caption == opcao) e.opcao = i;
        return filtro::FILTRA(d, e);
    };
    OPEN_FILES({"ORC", "TOR", "VCO", "TVC", "CLI", "VEN"});
    for (const QString cli : {"", "000001"}) {
        EXPECT_EQ(acha(descORC(), "Data", QDate(2016, 1, 10), cli), 1);
        EXPECT_EQ(acha(descORC(), "Data", QDate(2016, 1, 20), cli), 0);
        EXPECT_EQ(acha(descORC(), "Cliente", QDate(2016, 1, 20), cli), 1);
        EXPECT_EQ(acha(descORC(), "Código", QDate(2016, 1, 10), cli), 0);
        EXPECT_EQ(acha(descVCO(), "Data da Transformação em Venda", QDate(2016, 2, 5), cli), 1);
        EXPECT_EQ(acha(descVCO(), "Prazo", QDate(2016, 1, 20), cli), 1);
    }
    Q_UNUSED(o);
}

// The quote screen: a quote entered through the dialog, a blank quick
// search, the printout from the grid, repricing and cancellation.
TEST_F(Orcamentos, TelaDeOrcamento) {
    AMB().AMB_COLORC = "80";
    REGISTRA_ORCAMENTOS();  // the router reaches the printout by name
    CLOSE_ALL();
    OPEN_FILES({"ORC", "IOR", "TOR", "REC", "FLU", "CLI", "CCV", "VEN", "VB", "TVB", "IVB", "PRO", "MMC",
                "OVB", "CH1", "CHE", "GRC"});
    script->onDialog("fManut_ORC", [&](kit::Dialog& m) {
        script->onDialogOnce("fDados_ORC", [](kit::Dialog& d) {
            EXPECT_EQ(d.title(), "Inclusão de Orçamento");
            EXPECT_TRUE(d.press("Gravar"));        // a quote needs no customer
            EXPECT_TRUE(d.enter("cCodPro", "3"));  // no stock: accepted
            EXPECT_TRUE(d.enter("nQuant", 2.0));
            EXPECT_TRUE(d.key(Qt::Key_F2));
            EXPECT_DOUBLE_EQ(d.num("nTotalDoc"), 15);
            d.press("Fechar");
        });
        EXPECT_TRUE(m.press("Novo"));
        EXPECT_TRUE(m.press("BuscarBCOD"));  // blank code
        EXPECT_TRUE(m.press("Imprimir"));
        script->answer(true);
        script->onDialogOnce("fDados_ORC", [](kit::Dialog& d) { EXPECT_TRUE(d.press("Atualizar Preços")); });
        EXPECT_TRUE(m.press("Continuar"));
        script->answer(true);
        EXPECT_TRUE(m.press("Cancelar"));
        m.press("Fechar");
    });
    MANUT_ORC();
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("|").toStdString();
    EXPECT_EQ(script->messageTexts(),
              (QStringList{
                  "Digite o código do orçamento que deseja procurar antes de clicar nesse botão.",
                  "Deseja realmente atualizar os preços de todos os itens desse orçamento com base no preço "
                  "de venda cadastrado no cadastro de produtos ?",
                  "Não foi necessário alterar o preço de nenhum item desse orçamento. Os preços de todos os "
                  "itens desse orçamento já estavam atualizados.",
                  "Deseja Cancelar esse Orçamento ?", "Orçamento Cancelado com Sucesso"}));
    ASSERT_EQ(script->pageJobs().size(), 1);
    EXPECT_TRUE(script->pageJobs().first().pageTexts(1).contains("Orçamento"));
    EXPECT_EQ(campo("ORC", "0000000001", "ORC_Situ"), "C");
    EXPECT_DOUBLE_EQ(numero("ORC", "0000000001", "ORC_Total"), 15);
    EXPECT_DOUBLE_EQ(estoque("3"), 0);
}

// With nothing in the grid, each button that works on the chosen quote or
// consigned sale says what it would have done, in its own words; no data
// dialog opens.
TEST_F(Orcamentos, SemDocumentoEscolhidoCadaModoDizOQueFaria) {
    struct Caso {
        const char* manut;
        const char* dados;
        void (*abre)();
        QStringList esperadas;
    };
    const auto frases = [](const QString& artigo, const QString& o, const QString& oSel) {
        QStringList r;
        for (const char* v :
             {"cancelar", "consultar", "alterar o cabeçalho", "continuar", "transformar em venda"})
            r << "Para " + QString::fromUtf8(v) + " " + artigo + " " + o + " é necessário selecionar " +
                     oSel + " que deseja " + QString::fromUtf8(v) + " no GRID.";
        return r;
    };
    const Caso casos[] = {
        {"fManut_ORC", "fDados_ORC", MANUT_ORC, frases("um", "orçamento de venda", "o orçamento de venda")},
        {"fManut_VCO", "fDados_VCO", MANUT_VCO, frases("uma", "venda consignada", "a venda consignada")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.manut);
        CLOSE_ALL();
        OPEN_FILES({"ORC", "IOR", "TOR", "VCO", "IVC", "TVC", "REC", "FLU", "CLI", "CCV",
                    "VEN", "VB",  "TVB", "IVB", "PRO", "MMC", "OVB", "CH1", "CHE", "GRC"});
        script->clear();
        script->onDialog(c.manut, [](kit::Dialog& m) {
            EXPECT_EQ(m.browse("GRID").rowCount(), 0);
            for (const char* b : {"Cancelar", "Consultar", "Alterar Cabec.", "Continuar", "Transf.em Venda"})
                EXPECT_TRUE(m.press(b)) << b;
            m.press("Fechar");
        });
        c.abre();
        EXPECT_EQ(script->messageTexts(), c.esperadas);
        EXPECT_FALSE(script->dialogNames().contains(c.dados));
    }
}

// A quote's "Alterar Cabec." and its notes ("Continuar", "Observações(F6)")
// while another workstation (a process of its own) changes the same quote
// between the dialog opening and "Gravar": what it stored stays unless the
// user changed the same field, which is then named and written only by a
// second "Gravar"; notes of a quote cancelled meanwhile are refused in the
// words of the dialog's opening.
TEST_F(Orcamentos, CabecalhoEObservacoesComOutraEstacaoNoMeio) {
    linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "CLIENTE DOIS"}, {"CLI_AI", "A"}});
    linha("CLI", {{"CLI_Codigo", "000003"}, {"CLI_Nome", "CLIENTE TRES"}, {"CLI_AI", "A"}});
    linha("VEN", {{"VEN_Codigo", "0002"}, {"VEN_Nome", "VENDEDOR DOIS"}, {"VEN_ComiP", 5.0}});
    auto aviso = [](const QString& campo, const QString& la, const QString& aqui) {
        return "Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:\n" +
               campo + ": gravado agora \"" + la + "\", digitado aqui \"" + aqui +
               "\"\nConfira os valores; para gravar os digitados aqui, grave novamente.";
    };
    enum La { MudaCliente, MudaClienteEObs, Cancela };
    struct Caso {
        const char* nome;
        const char* modo;  // the screen's button
        La la;
        const char *cliente, *vendedor, *obs;  // typed here (blank: left alone)
        QString aviso;                         // what the first "Gravar" says (none: it saves)
        const char *cliFim, *venFim, *obsFim, *situ;
    };
    const Caso casos[] = {
        {"cabeçalho: cliente de lá, vendedor daqui", "Alterar Cabec.", MudaCliente, "", "2", "", QString(),
         "000002", "0002", "", "A"},
        {"cabeçalho: cliente nos dois", "Alterar Cabec.", MudaCliente, "3", "", "",
         aviso("Cliente", "000002", "000003"), "000003", "0001", "", "A"},
        {"notas: cliente de lá", "Continuar", MudaCliente, "", "", "AQUI", QString(), "000002", "0001",
         "AQUI", "A"},
        {"notas nos dois", "Continuar", MudaClienteEObs, "", "", "AQUI", aviso("Observações", "LA", "AQUI"),
         "000002", "0001", "AQUI", "A"},
        {"notas: cancelado lá", "Continuar", Cancela, "", "", "AQUI",
         "Orçamento Cancelado, não pode ser continuado !", "000001", "0001", "", "C"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script->clear();
        const QString o = documento(ORC(), {{"1", 1, 10}}, "000001", QDate::currentDate());
        CLOSE_ALL();
        OPEN_FILES({"ORC", "IOR", "TOR", "REC", "FLU", "CLI", "CCV", "VEN", "VB", "TVB", "IVB", "PRO", "MMC",
                    "OVB", "CH1", "CHE", "GRC"});
        auto outraEstacao = [&] {
            const std::vector<int> fim = emEstacoes(1, [&](int) {
                Relato rel;
                if (c.la == Cancela) return orc::cancela(ORC(), o, rel, semTela).ok ? 0 : 1;
                orc::Cabecalho outro{o, QDate::currentDate(), QDate::currentDate().addDays(10),
                                     semTelaCli("000002"), semTelaVen("")};
                if (!orc::alteraCabecalho(ORC(), outro, rel, semTela).ok) return 1;
                return c.la == MudaCliente || orc::gravaObs(ORC(), o, "LA", semTela).ok ? 0 : 1;
            });
            ASSERT_EQ(fim, std::vector<int>{0});
        };
        // "Gravar" once, and again when the first one was told a conflict.
        auto grava = [&](kit::Dialog& d) {
            d.press("Gravar");
            if (c.aviso.isEmpty()) return;
            ASSERT_FALSE(script->messages().isEmpty());
            EXPECT_EQ(script->messages().last().text, c.aviso);
            EXPECT_EQ(campo("ORC", o, "ORC_CodCli"), c.la == Cancela ? "000001" : "000002");
            EXPECT_EQ(campo("ORC", o, "ORC_OBS"), c.la == MudaClienteEObs ? "LA" : "");
            ASSERT_TRUE(d.isOpen());
            d.press("Gravar");
        };
        script->onDialogOnce("fManut_ORC", [&](kit::Dialog& m) {
            kit::Browse& g = m.browse("GRID");
            for (int i = 0; i < g.rowCount(); ++i)
                if (g.cell(i, 0).trimmed() == o) g.select(i);
            script->onDialogOnce("fDados_ORC", [&](kit::Dialog& d) {
                if (QString(c.modo) == "Continuar") {
                    script->onDialogOnce("fOVB", [&](kit::Dialog& n) {
                        outraEstacao();
                        n.enter("OBS", QString(c.obs));
                        grava(n);
                        if (n.isOpen()) n.press("Fechar");
                    });
                    d.press("Obs");
                } else {
                    outraEstacao();
                    if (*c.cliente) d.enter("CodCli", c.cliente);
                    if (*c.vendedor) d.enter("CodVen", c.vendedor);
                    grava(d);
                }
                if (d.isOpen()) d.press("Fechar");
            });
            m.press(c.modo);
            m.press("Fechar");
        });
        MANUT_ORC();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("|").toStdString();
        EXPECT_EQ(campo("ORC", o, "ORC_CodCli"), c.cliFim);
        EXPECT_EQ(campo("ORC", o, "ORC_CodVen"), c.venFim);
        EXPECT_EQ(campo("ORC", o, "ORC_OBS"), c.obsFim);
        EXPECT_EQ(campo("ORC", o, "ORC_Situ"), c.situ);
    }
}

// "Alterar Quantidade" of a consigned line of 10 (the consignment continued
// here) while another station (a process of its own) changes the line or
// the consignment between the dialog opening and "Gravar", with the new
// quantity left as proposed (1) or typed (8). A quantity stored there is
// named with the one typed and nothing is written; the dialog then shows
// the stored quantity and a second "Gravar" writes the typed one, the stock
// moving by the difference from the stored one. A consignment cancelled or
// transformed there, or the line deleted there, is refused in the opening's
// words with nothing written.
TEST_F(Orcamentos, QuantidadeDaConsignacaoComOutraEstacaoNoMeio) {
    enum La { Quantidade7, Cancela, Transforma, ExcluiLinha };
    auto aviso = [](const QString& aqui) {
        return "Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:\n"
               "Quantidade: gravado agora \"7,000\", digitado aqui \"" +
               aqui + "\"\nConfira os valores; para gravar os digitados aqui, grave novamente.";
    };
    const QString sucesso = "Quantidade alterada com sucesso.";
    struct Caso {
        const char* nome;
        La la;
        double aqui;  // the new quantity (1: as proposed)
        QStringList mensagens;
        double quantFim;    // the line's quantity at the end (0: gone)
        double estoqueFim;  // product 1's stock at the end (100 before the consignment)
        const char* situ;
    };
    const Caso casos[] = {
        {"7 lá, nada aqui", Quantidade7, 1, {aviso("1,000"), sucesso}, 1, 99, "A"},
        {"7 lá, 8 aqui", Quantidade7, 8, {aviso("8,000"), sucesso}, 8, 92, "A"},
        {"cancelada lá, 8 aqui",
         Cancela,
         8,
         {"Venda Consignada Cancelada, não pode ser continuada !"},
         10,
         100,
         "C"},
        {"transformada lá, nada aqui",
         Transforma,
         1,
         {"Venda Consignada Transformada em Venda, não pode ser continuada !"},
         10,
         100,
         "T"},
        {"linha excluída lá, 8 aqui",
         ExcluiLinha,
         8,
         {"Nenhum produto foi selecionado no grid, para alterar a quantidade de um produto é necessário "
          "escolher o produto que deseja alterar a quantidade no grid."},
         0,
         100,
         "A"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        engine::Table& pro = T("PRO");  // a fresh stock per case
        pro.setOrder(1);
        ASSERT_TRUE(pro.seek(PROCOD("1")));
        pro.lock();
        pro.setValue("PRO_Quant", 100.0);
        pro.commit();
        pro.unlock();
        const QString o = documento(VCO(), {{"1", 10, 10.0}}, "000001", QDate::currentDate());
        const int reg = registroLinha(VCO(), o, "1");
        ASSERT_GT(reg, 0);
        ASSERT_DOUBLE_EQ(estoque("1"), 90);
        CLOSE_ALL();
        OPEN_FILES({"CLI", "VEN", "VCO", "IVC", "PRO", "TVC", "VB", "IVB", "GRC", "MMC"});
        script->clear();
        QList<QStringList> antes, depois;
        bool outra = false, fechou = false;
        QString atualDepois;
        script->onDialogOnce("fManut_VCO", [&](kit::Dialog& m) {
            kit::Browse& g = m.browse("GRID");
            for (int i = 0; i < g.rowCount(); ++i)
                if (g.cell(i, 0).trimmed() == o) g.select(i);
            m.press("Continuar");
            m.press("Fechar");
        });
        script->onDialogOnce("fDados_VCO", [&](kit::Dialog& d) {
            ASSERT_EQ(d.browse("GRID").rowCount(), 1);
            d.browse("GRID").select(0);
            d.press("AlterarQ");
            d.press("Fechar");
        });
        script->onDialogOnce("fAlteraQuantPro", [&](kit::Dialog& q) {
            EXPECT_EQ(q.text("Atual").trimmed(), "10");
            if (c.aqui != 1) q.enter("Nova", c.aqui);
            outra = emEstacoes(1, [&](int) {
                        Relato rel;
                        doc::Transformado t;
                        switch (c.la) {
                            case Quantidade7:
                                return orc::alteraQuantidade(VCO(), o, reg, 7, semTela, semTela).ok ? 0 : 1;
                            case Cancela:
                                return orc::cancela(VCO(), o, rel, semTela).ok ? 0 : 1;
                            case Transforma:
                                return orc::transforma(VCO(), o, QDate::currentDate(), t, semTela).ok ? 0 : 1;
                            case ExcluiLinha:
                                return orc::excluiLinha(VCO(), o, reg, semTela).ok ? 0 : 1;
                        }
                        return 1;
                    }) == std::vector<int>{0};
            antes = {conteudo("IVC"), conteudo("VCO"), conteudo("PRO")};
            q.press("Gravar");
            depois = {conteudo("IVC"), conteudo("VCO"), conteudo("PRO")};
            if (q.isOpen() && c.la == Quantidade7) {
                atualDepois = q.text("Atual").trimmed();
                q.press("Gravar");
            }
            if (q.isOpen()) q.press("Fechar");
            fechou = !q.isOpen();
        });
        MANUT_VCO();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("|").toStdString();
        ASSERT_TRUE(outra);
        EXPECT_EQ(script->messageTexts(), c.mensagens);
        EXPECT_EQ(depois, antes) << "the first press wrote nothing";
        EXPECT_TRUE(fechou);
        if (c.la == Quantidade7) {
            EXPECT_EQ(script->messages()[0].title, "Aviso");
            EXPECT_EQ(atualDepois, "7");
        }
        engine::Table& it = T("IVC");
        it.clearScope();
        it.goTo(reg);
        EXPECT_DOUBLE_EQ(it.deleted() ? 0 : it.num("IVC_Quant"), c.quantFim);
        EXPECT_DOUBLE_EQ(estoque("1"), c.estoqueFim);
        EXPECT_EQ(campo("VCO", o, "VCO_Situ"), c.situ);
    }
}
