// Group registers, account groups and subgroups, services and salespeople.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "common/routines.h"
#include "engine/unitofwork.h"
#include "finance/financeiro.h"
#include "fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"

using Grupos = Cadastros;

// The dialog proposes one more than the highest code and pads what is typed to four digits. With
// 0001 stored it offers 0002; typing 7 gives 0007, and after the save it offers 0008, so the gap
// from 0002 to 0006 is not filled.
TEST_F(Grupos, GrupoDeClientesCodigoDigitadoETomado) {
    linha("GRC", {{"GRC_Codigo", "0001"}, {"GRC_Desc", "VAREJO"}});
    // Handlers are registered before MANUT_GRC runs, because the screen opens its dialogs inside
    // that call. "Novo" leads to the data dialog, whose handler runs to its end before "Fechar" is
    // pressed here.
    script->onDialog("fManut_GRC", [](kit::Dialog& d) {
        d.press("Novo");
        d.press("Fechar");
    });
    script->onDialog("fDados_GRC", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Inclusão de Grupo de Clientes");
        EXPECT_FALSE(d.has("Limpar"));
        EXPECT_EQ(d.text("GRC_Codigo"), "0002");
        d.enter("GRC_Codigo", "7");
        d.enter("GRC_Desc", "ATACADO");
        EXPECT_EQ(d.text("GRC_Codigo"), "0007");
        d.press("Gravar");
        EXPECT_EQ(d.text("GRC_Codigo"), "0008");
        d.enter("GRC_Codigo", "1");  // taken: refused, next code proposed
        d.enter("GRC_Desc", "");
        // No "Gravar" was pressed since the 1 was typed, so the refusal comes from entering the
        // code, not from saving it.
        EXPECT_EQ(d.text("GRC_Codigo"), "0008");
        d.press("Fechar");
    });
    MANUT_GRC();
    // A single message also proves that the free code 7 was accepted silently.
    EXPECT_EQ(mensagens(), QStringList{"Código já Cadastrado, tente outro"});
    ASSERT_TRUE(acha("GRC", 1, "0007"));
    EXPECT_EQ(T("GRC").str("GRC_Desc").trimmed(), "ATACADO");
}

TEST_F(Grupos, GrupoUsadoNaoPodeSerExcluido) {
    // One row for each register: the group table, the table whose rows use it, the column holding
    // the group code, and the exact refusal expected.
    struct Caso {
        const char* alias;
        const char* membro;
        const char* campo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"GRC", "CLI", "CLI_CodGRU",
         "Este Grupo de Cliente não pode ser excluido porque está vinculado a um ou mais Clientes"},
        {"GRF", "FOR", "FOR_CODGRU",
         "Este Grupo de Fornecedor não pode ser excluido porque está vinculado a um Fornecedor"},
        {"GRP", "PRO", "PRO_CodGRU",
         "Este Grupo de Produto não pode ser excluido porque está vinculado a um ou mais Produtos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.alias);
        // Messages pile up in the script, so each case starts empty; otherwise the comparison
        // below would also see the refusals of earlier cases.
        script->clear();
        // The alias doubles as the column prefix, so "GRC" gives GRC_Codigo and GRC_Desc.
        const QString a = c.alias;
        linha(a, {{a + "_Codigo", "0001"}, {a + "_Desc", "USADO"}});
        linha(a, {{a + "_Codigo", "0002"}, {a + "_Desc", "LIVRE"}});
        // An inactive member still holds its group.
        QVariantMap membro{{c.campo, "0001"}};
        // Only the CLI and PRO members get the inactive mark; the FOR row is stored without that
        // column.
        if (QString(c.membro) != "FOR") membro.insert(QString(c.membro) + "_AI", "I");
        linha(c.membro, membro);
        const reg::Descricao& d = a == "GRC" ? descGRC() : a == "GRF" ? descGRF() : descGRP();
        // Deletion goes straight through GRAVA with nothing but the key, so the guard itself has
        // to look for members, without help from a screen.
        reg::Valores usado{{a + "_Codigo", "0001"}};
        EXPECT_FALSE(reg::GRAVA(d, reg::Modo::Excluir, usado).ok);
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
        reg::Valores livre{{a + "_Codigo", "0002"}};
        // Code 0002 has no member. Its deletion shows that the guard checks the code in use and
        // not merely whether the member table has rows; of the two groups stored, one remains.
        EXPECT_TRUE(reg::GRAVA(d, reg::Modo::Excluir, livre).ok);
        EXPECT_EQ(linhas(a), 1);
    }
}

TEST_F(Grupos, DescricaoDeGrupoDeContasEhUnicaSemAcentoNemCaixa) {
    reg::Valores agua{{"GPA_Desc", "Água"}};
    ASSERT_TRUE(GRAVA_GPA("Novo", agua).ok);
    // GRAVA_GPA writes the ID it assigned back into the values passed in. The first group gets 1,
    // which the alteration below relies on.
    EXPECT_DOUBLE_EQ(agua.value("GPA_ID").toDouble(), 1.0);
    for (const char* outra : {"AGUA", "agua"}) {
        SCOPED_TRACE(outra);
        script->clear();
        reg::Valores v{{"GPA_Desc", QString::fromUtf8(outra)}};
        EXPECT_FALSE(GRAVA_GPA("Novo", v).ok);
        EXPECT_EQ(
            mensagens(),
            QStringList{"Já existe um grupo com esta descrição, não é possível ter dois grupos com a mesma "
                        "descrição."});
        // value(0) yields an empty entry when no message came, so a missing message fails the
        // comparison instead of indexing past the end.
        EXPECT_EQ(script->messages().value(0).title, "Aviso");
    }
    // Altering a group under its own description is no repetition.
    script->clear();
    // The ID tells the save which row is its own. The new text differs from the stored "Água" only
    // in case, so it would count as a repetition if that row were not left out of the search.
    reg::Valores a{{"GPA_ID", 1.0}, {"GPA_Desc", "ÁGUA"}};
    EXPECT_TRUE(GRAVA_GPA("Alterar", a).ok);
    // Three inclusions were tried and one was accepted; the alteration rewrites that row and adds
    // none.
    EXPECT_EQ(linhas("GPA"), 1);
}

TEST_F(Grupos, SubgrupoUnicoDentroDoGrupo) {
    reg::Valores g1{{"GPA_Desc", "Despesas"}}, g2{{"GPA_Desc", "Impostos"}};
    ASSERT_TRUE(GRAVA_GPA("Novo", g1).ok);
    ASSERT_TRUE(GRAVA_GPA("Novo", g2).ok);
    // _GRUPO carries the description of the parent group, not its ID; the save finds the group
    // from it. The rows a and b share a description under different groups, while c repeats a with
    // only the case changed.
    reg::Valores a{{"_GRUPO", "Despesas"}, {"SGP_Desc", "Diversos"}};
    reg::Valores b{{"_GRUPO", "Impostos"}, {"SGP_Desc", "Diversos"}};
    reg::Valores c{{"_GRUPO", "Despesas"}, {"SGP_Desc", "DIVERSOS"}};
    EXPECT_TRUE(GRAVA_SGP("Novo", a).ok);
    EXPECT_TRUE(GRAVA_SGP("Novo", b).ok);
    EXPECT_FALSE(GRAVA_SGP("Novo", c).ok);
    EXPECT_EQ(
        mensagens(),
        QStringList{"Já existe um subgrupo que pertence a esse grupo com essa descrição, não é possível ter "
                    "dois subgrupos com a mesma descrição no mesmo grupo."});
    EXPECT_EQ(linhas("SGP"), 2);
}

// IDs follow the order of saving: Despesas 1 and Impostos 2, then Luz 1 and Agua 2. The literal
// IDs in the instalments and in the checks depend on that order.
TEST_F(Grupos, MoverSubgrupoLevaSuasParcelas) {
    reg::Valores g1{{"GPA_Desc", "Despesas"}}, g2{{"GPA_Desc", "Impostos"}};
    ASSERT_TRUE(GRAVA_GPA("Novo", g1).ok);
    ASSERT_TRUE(GRAVA_GPA("Novo", g2).ok);
    reg::Valores s1{{"_GRUPO", "Despesas"}, {"SGP_Desc", "Luz"}},
        s2{{"_GRUPO", "Despesas"}, {"SGP_Desc", "Agua"}};
    ASSERT_TRUE(GRAVA_SGP("Novo", s1).ok);
    ASSERT_TRUE(GRAVA_SGP("Novo", s2).ok);
    linha("PAG", {{"PAG_Codigo", "0000000001"}, {"PAG_IDGPA", 1.0}, {"PAG_IDSGP", 1.0}});
    linha("PAG", {{"PAG_Codigo", "0000000002"}, {"PAG_IDGPA", 1.0}, {"PAG_IDSGP", 1.0}});
    // This instalment belongs to the other subgroup of the same group. It is the control: a move
    // that picked instalments by group alone would carry it along too.
    linha("PAG", {{"PAG_Codigo", "0000000003"}, {"PAG_IDGPA", 1.0}, {"PAG_IDSGP", 2.0}});

    // Through the screen: the subgroup "Luz" is moved to "Impostos".
    script->onDialog("fManut_SGP", [](kit::Dialog& d) {
        // Luz was saved first yet stands on row 1, after Agua, because the grid is ordered by
        // description and counts rows from 0.
        EXPECT_EQ(d.browse("GRID").cell(1, 1).trimmed(), "Luz");
        d.browse("GRID").select(1);
        d.press("Alterar");
        d.press("Fechar");
    });
    script->onDialog("fDados_SGP", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Alteração de Subgrupo de Contas a Pagar");
        EXPECT_EQ(d.text("_GRUPO"), "Despesas");
        EXPECT_EQ(d.toolTip("NovoGPA"), QString("Cadastra um novo grupo de contas a pagar."));
        d.enter("_GRUPO", "Impostos");
        d.press("Gravar");
    });
    MANUT_SGP();
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
    // The first two instalments follow Luz to group 2; the third stays in group 1 with Agua.
    for (const auto& [codigo, grupo] :
         {std::pair{"0000000001", 2.0}, {"0000000002", 2.0}, {"0000000003", 1.0}}) {
        ASSERT_TRUE(acha("PAG", 1, codigo));
        EXPECT_DOUBLE_EQ(T("PAG").num("PAG_IDGPA"), grupo) << codigo;
    }
    ASSERT_TRUE(acha("SGP", 1, 1.0));
    EXPECT_DOUBLE_EQ(T("SGP").num("SGP_IDGPA"), 2.0);

    // Groups that instalments name cannot be deleted.
    abreTudo();
    script->clear();
    // After the move each group still has instalments: group 2 has the first two, group 1 the
    // third. Both deletions are therefore refused, and the same text is expected twice.
    reg::Valores del{{"GPA_ID", 2.0}};
    EXPECT_FALSE(GRAVA_GPA("Excluir", del).ok);
    reg::Valores del1{{"GPA_ID", 1.0}};
    EXPECT_FALSE(GRAVA_GPA("Excluir", del1).ok);
    EXPECT_EQ(
        mensagens(),
        (QStringList{"Esse grupo de contas a pagar não pode ser excluído pois está vinculado a um ou mais "
                     "lançamentos de contas a pagar.",
                     "Esse grupo de contas a pagar não pode ser excluído pois está vinculado a um ou mais "
                     "lançamentos de contas a pagar."}));

    // A subgroup that instalments name stays; one without instalments goes.
    script->clear();
    // Gas is the third subgroup saved, so it gets ID 3, used for the deletion that must succeed.
    reg::Valores s3{{"_GRUPO", "Despesas"}, {"SGP_Desc", "Gas"}};
    ASSERT_TRUE(GRAVA_SGP("Novo", s3).ok);
    reg::Valores delSub{{"SGP_ID", 1.0}}, delLivre{{"SGP_ID", 3.0}};
    EXPECT_FALSE(GRAVA_SGP("Excluir", delSub).ok);
    EXPECT_TRUE(GRAVA_SGP("Excluir", delLivre).ok);
    EXPECT_EQ(mensagens(), QStringList{"Este subgrupo de contas a pagar não pode ser excluído porque está "
                                       "vinculado a um ou mais lançamentos de contas a pagar."});
    EXPECT_TRUE(acha("SGP", 1, 1.0));
    EXPECT_FALSE(acha("SGP", 1, 3.0));
}

// No instalment is stored here, so the refusal can only come from the subgroup, and the message
// must name subgroups rather than instalments.
TEST_F(Grupos, GrupoSoComSubgruposNaoPodeSerExcluido) {
    reg::Valores g{{"GRE_Desc", "Vendas"}};
    ASSERT_TRUE(GRAVA_GRE("Novo", g).ok);
    reg::Valores s{{"_GRUPO", "Vendas"}, {"SGR_Desc", "Balcao"}};
    ASSERT_TRUE(GRAVA_SGR("Novo", s).ok);
    reg::Valores del{{"GRE_ID", 1.0}};
    EXPECT_FALSE(GRAVA_GRE("Excluir", del).ok);
    EXPECT_EQ(
        mensagens(),
        QStringList{"Esse grupo de contas a receber não pode ser excluído pois está vinculado a um ou mais "
                    "subgrupos de contas a receber."});
}

// A service named by an IVB row is held, while one named only by an IOO row can be deleted.
TEST_F(Grupos, ServicoUsadoEmOrdemNaoPodeSerExcluidoMasEmOrcamentoPode) {
    linha("SER", {{"SER_Codigo", "0000000001"}, {"SER_Desc", "INSTALACAO"}});
    linha("SER", {{"SER_Codigo", "0000000002"}, {"SER_Desc", "REVISAO"}});
    linha("IVB", {{"IVB_Tipo", "S"}, {"IVB_CodPro", "0000000001"}});
    linha("IOO", {{"IOO_CodPro", "0000000002"}});
    // The codes are given short and must still match the ten-digit codes stored: "1" has to find
    // 0000000001, or the refusal below would not happen.
    reg::Valores um{{"SER_Codigo", "1"}}, dois{{"SER_Codigo", "2"}};
    EXPECT_FALSE(GRAVA_SER("Excluir", um).ok);
    EXPECT_EQ(
        mensagens(),
        QStringList{"Este Serviço não pode ser excluido porque está vinculado a uma ou mais Vendas/O.S. com "
                    "esse Serviço."});
    EXPECT_TRUE(GRAVA_SER("Excluir", dois).ok);

    // A code taken meanwhile is replaced; the services box is titled "Aviso".
    script->clear();
    // Code 0000000001 is still taken. The save goes on under the next code instead of failing:
    // with 0000000002 just deleted, the highest is 1, so 2 is given again and written back into
    // the values.
    reg::Valores novo{{"SER_Codigo", "0000000001"}, {"SER_Desc", "LIMPEZA"}};
    ASSERT_TRUE(GRAVA_SER("Incluir", novo).ok);
    EXPECT_EQ(novo.value("SER_Codigo").toString(), "0000000002");
    // The size is asserted first because the next line indexes the list, which must not be done
    // when it is empty.
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].title, "Aviso");
}

TEST_F(Grupos, VendedorTipoENaoExcluidoComVenda) {
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "CARLOS"}, {"VEN_Tipo", "V"}});
    // "Alterar" works on the row the table stands on, so the table is placed on the only
    // salesperson before the dialog is opened.
    T("VEN").setOrder(1);
    T("VEN").goTop();
    script->onDialog("fDados_VEN", [](kit::Dialog& d) {
        // The dialog shows the word while the table keeps the letter. Saving a change to another
        // field must turn "Vendedor" back into "V", which is checked after the dialog ends.
        EXPECT_EQ(d.text("VEN_Tipo"), "Vendedor");
        d.enter("VEN_Fone", "1234");
        d.press("Gravar");
    });
    DADOS_VEN("Alterar");
    ASSERT_TRUE(acha("VEN", 1, "0001"));
    EXPECT_EQ(T("VEN").str("VEN_Tipo"), "V");

    // The second call needs its own script. "Limpar" empties the typed name, so it is entered
    // again before saving; no code is typed, and the new row must get 0002, the one after 0001.
    script->onDialog("fDados_VEN", [](kit::Dialog& d) {
        d.enter("VEN_Nome", "DORA");
        d.press("Limpar");
        EXPECT_EQ(d.text("VEN_Nome").trimmed(), "");
        d.enter("VEN_Nome", "DORA");
        d.press("Gravar");
        d.press("Fechar");
    });
    DADOS_VEN("Incluir");
    ASSERT_TRUE(acha("VEN", 1, "0002"));
    EXPECT_EQ(T("VEN").str("VEN_Tipo"), "2");
    EXPECT_EQ(T("VEN").str("VEN_Obs").trimmed(), "");

    // From here a VB row names the first salesperson, which is what blocks the deletion.
    linha("VB", {{"VB_CodVen", "0001"}});
    reg::Valores v{{"VEN_Codigo", "0001"}};
    EXPECT_FALSE(GRAVA_VEN("Excluir", v).ok);
    EXPECT_EQ(
        mensagens(),
        QStringList{"Este Vendedor não pode ser excluido porque está vinculado a uma ou mais Vendas/O.S."});
}

TEST_F(Grupos, RotinasPeloRegistroAbremOQueFaltaEDevolvemOCodigo) {
    // The routines must be registered before CHAMA_ROTINA can reach one by its identifier.
    REGISTRA_CADASTROS();
    linha("GRC", {{"GRC_Codigo", "0005"}, {"GRC_Desc", "ATACADO"}});
    // With all tables closed, the lookup has to open GRC on its own; this is also what makes the
    // ISOPEN check below meaningful.
    CLOSE_ALL();
    kit::Dialog caller("fTeste", "Chamador");
    caller.field("COD", "Grupo").width(4);
    script->onDialog("fBusca_GRC", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Busca de Grupo de Clientes");
        d.press("Selecionar");
    });
    // The arguments are the name of the calling dialog, its address packed as an integer, and the
    // field to fill. The address is used during the call, so the dialog must stay alive until it
    // returns. The chosen code comes back twice: as the result and in the field COD.
    const QVariant r = CHAMA_ROTINA(
        Rotina::BUSCA_GRC, {QString("fTeste"), QVariant::fromValue(quintptr(&caller)), QString("COD")});
    EXPECT_EQ(r.toString(), "0005");
    EXPECT_EQ(caller.text("COD"), "0005");
    EXPECT_FALSE(ISOPEN("GRC"));  // the lookup closes what it opened

    // A group created from another screen (F7 / new-group button).
    script->onDialog("fDados_GRP", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Inclusão de Grupo de Produtos");
        d.enter("GRP_Desc", "FERRAGENS");
        d.press("Gravar");
        d.press("Fechar");
    });
    // The product group register is empty and no code is typed, so the first code, 0001, is
    // expected.
    DADOS_GRP("Novo_Fora");
    EXPECT_TRUE(acha("GRP", 1, "0001"));
}

TEST_F(Grupos, SubgrupoAposInclusaoComboEDescricaoRepetida) {
    struct Caso {
        const char* nome;
        // Both screens take no arguments and return nothing, so one loop can run either through a
        // plain function pointer.
        void (*manut)();
        const char* manutDlg;
        const char* dadosDlg;
        const char* campoDesc;
        const char* comboDepois;  // payables go back to the first group, receivables keep it
    };
    const Caso casos[] = {
        {"pagar", MANUT_SGP, "fManut_SGP", "fDados_SGP", "SGP_Desc", "Despesas"},
        {"receber", MANUT_SGR, "fManut_SGR", "fDados_SGR", "SGR_Desc", "Impostos"},
    };
    // Payables and receivables get the same two groups, so the cases differ only in what the combo
    // shows after an inclusion.
    reg::Valores a{{"GPA_Desc", "Despesas"}}, b{{"GPA_Desc", "Impostos"}};
    reg::Valores c{{"GRE_Desc", "Despesas"}}, e{{"GRE_Desc", "Impostos"}};
    ASSERT_TRUE(GRAVA_GPA("Novo", a).ok && GRAVA_GPA("Novo", b).ok);
    ASSERT_TRUE(GRAVA_GRE("Novo", c).ok && GRAVA_GRE("Novo", e).ok);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        script->clear();
        abreTudo();
        script->onDialogOnce(k.manutDlg, [](kit::Dialog& d) {
            d.press("Novo");
            d.press("Fechar");
        });
        const QString campo = k.campoDesc, depois = k.comboDepois;
        // An inclusion leaves the dialog open with the description emptied, ready for the next
        // one. The second save repeats the first in capitals and must be refused, again leaving
        // the description empty.
        script->onDialogOnce(k.dadosDlg, [campo, depois](kit::Dialog& d) {
            d.enter("_GRUPO", "Impostos");
            d.enter(campo, "Luz");
            d.press("Gravar");
            EXPECT_TRUE(d.isOpen());
            EXPECT_EQ(d.text(campo).trimmed(), "");
            EXPECT_EQ(d.text("_GRUPO"), depois);
            // The group must be chosen again: in the payables case the combo went back to
            // "Despesas", where "LUZ" would be no repetition and would be accepted.
            d.enter("_GRUPO", "Impostos");
            d.enter(campo, "LUZ");
            d.press("Gravar");
            EXPECT_EQ(d.text(campo).trimmed(), "");
            d.press("Fechar");
        });
        k.manut();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        // Only the repeated save may speak, so one message also proves that the first inclusion
        // raised none.
        EXPECT_EQ(
            mensagens(),
            QStringList{"Já existe um subgrupo que pertence a esse grupo com essa descrição, não é possível "
                        "ter dois subgrupos com a mesma descrição no mesmo grupo."});
    }
    EXPECT_EQ(linhas("SGP"), 1);
    EXPECT_EQ(linhas("SGR"), 1);
}

// Account groups: every close of the data dialog (an alteration saved or
// not) puts the grid back on its first row; a subgroup alteration keeps the
// grid on the altered row, a subgroup deletion goes back to the first row.
TEST_F(Grupos, GradeDeGruposDeContasVoltaAPrimeiraLinhaAoFecharODialogo) {
    // The descriptions are saved in alphabetical order, so grid rows 0, 1 and 2 match IDs 1, 2 and
    // 3.
    for (const char* desc : {"ALUGUEL", "DESPESAS", "IMPOSTOS"}) {
        reg::Valores v{{"GPA_Desc", desc}};
        ASSERT_TRUE(GRAVA_GPA("Novo", v).ok);
    }
    reg::Valores s1{{"_GRUPO", "ALUGUEL"}, {"SGP_Desc", "A"}}, s2{{"_GRUPO", "ALUGUEL"}, {"SGP_Desc", "B"}},
        s3{{"_GRUPO", "ALUGUEL"}, {"SGP_Desc", "C"}};
    ASSERT_TRUE(GRAVA_SGP("Novo", s1).ok && GRAVA_SGP("Novo", s2).ok && GRAVA_SGP("Novo", s3).ok);

    script->onDialog("fManut_GPA", [](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        // Row 2 is IMPOSTOS. Its new name TRIBUTOS still sorts last, so a grid on row 0 afterwards
        // was put there by the closing dialog and not by the new order.
        ASSERT_TRUE(g.select(2));
        d.press("Alterar");  // saved
        EXPECT_EQ(g.currentRow(), 0);
        ASSERT_TRUE(g.select(1));
        d.press("Alterar");  // closed without saving
        EXPECT_EQ(g.currentRow(), 0);
        d.press("Fechar");
    });
    // Counts the openings of the data dialog: the first saves, the second just closes. The handler
    // holds it by reference, so it must outlive MANUT_GPA.
    int vez = 0;
    script->onDialog("fDados_GPA", [&](kit::Dialog& d) {
        if (vez++ == 0) {
            d.enter("GPA_Desc", "TRIBUTOS");
            d.press("Gravar");
        } else {
            d.press("Fechar");
        }
    });
    MANUT_GPA();
    abreTudo();

    script->onDialog("fManut_SGP", [](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        // Row 1 is B. Renamed to BB it still falls between A and C, so its place does not change
        // with the new name.
        ASSERT_TRUE(g.select(1));
        d.press("Alterar");
        EXPECT_EQ(g.currentRow(), 1);
        ASSERT_TRUE(g.select(2));
        d.press("Excluir");
        EXPECT_EQ(g.currentRow(), 0);
        d.press("Fechar");
    });
    // The first opening is the alteration and changes the text; the second comes from "Excluir"
    // and only confirms with "Gravar".
    int vezS = 0;
    script->onDialog("fDados_SGP", [&](kit::Dialog& d) {
        if (vezS++ == 0) d.enter("SGP_Desc", "BB");
        d.press("Gravar");
    });
    MANUT_SGP();
    // No instalment names C, so its deletion passes without a refusal, and neither screen may show
    // a message.
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('\n').toStdString();
}

// A subgroup moved while another workstation holds one of its instalments:
// nothing moves, neither the subgroup nor any instalment, and the user is
// told which row is held; once it is free the whole move goes through.
TEST_F(Grupos, MoverSubgrupoComParcelaPresaEmOutraEstacaoNaoMudaNada) {
    reg::Valores g1{{"GPA_Desc", "Despesas"}}, g2{{"GPA_Desc", "Impostos"}};
    ASSERT_TRUE(GRAVA_GPA("Novo", g1).ok && GRAVA_GPA("Novo", g2).ok);
    reg::Valores s1{{"_GRUPO", "Despesas"}, {"SGP_Desc", "Luz"}};
    ASSERT_TRUE(GRAVA_SGP("Novo", s1).ok);
    for (const char* c : {"0000000001", "0000000002", "0000000003"})
        linha("PAG", {{"PAG_Codigo", c}, {"PAG_IDGPA", 1.0}, {"PAG_IDSGP", 1.0}});
    // Tables are closed before the fork, so the child starts without inherited open files and
    // takes its lock through a handle of its own.
    CLOSE_ALL();

    // The other workstation: holds the second instalment until told to end.
    int pronto[2], fim[2];
    // Two pipes keep the processes in step: over pronto the child reports whether it has the lock,
    // over fim the parent tells it to end.
    ASSERT_EQ(::pipe(pronto), 0);
    ASSERT_EQ(::pipe(fim), 0);
    const QString pag = arquivo("PAG00.DBF");
    const pid_t outra = ::fork();
    ASSERT_GE(outra, 0);
    if (outra == 0) {
        auto t = engine::Table::open(pag, engine::OpenMode::Shared);
        // With order 0, record 2 is the second physical row, the number the message below must
        // quote.
        t->setOrder(0);
        t->goTo(2);
        // The result is sent rather than asserted, since a failed expectation in the child would
        // not reach the parent's test result. The parent stops on anything but '1'.
        const char ok = t->lock() ? '1' : '0';
        (void)!::write(pronto[1], &ok, 1);
        // Blocks here with the lock held; when the byte comes the process exits and the lock goes
        // with it.
        char c;
        (void)!::read(fim[0], &c, 1);
        ::_exit(0);
    }
    char ok = 0;
    // The parent waits for the report, so the move cannot start before the instalment is really
    // held.
    ASSERT_EQ(::read(pronto[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    // A shorter lock wait makes the contested move give up sooner; it is raised to 2000 once that
    // move is over.
    engine::Table::setLockWait(50);
    // Run twice, against the held row and again after its release. The handlers serve one opening
    // each, so every call registers its own.
    auto move = [&] {
        abreTudo();
        script->onDialogOnce("fManut_SGP", [](kit::Dialog& d) {
            d.browse("GRID").select(1);
            d.press("Alterar");
            d.press("Fechar");
        });
        script->onDialogOnce("fDados_SGP", [](kit::Dialog& d) {
            d.enter("_GRUPO", "Impostos");
            d.press("Gravar");
            d.press("Fechar");
        });
        MANUT_SGP();
    };
    move();
    engine::Table::setLockWait(2000);
    EXPECT_EQ(mensagens(), QStringList{"O registro 2 de PAG00.DBF está em uso por outra estação. Nada foi "
                                       "gravado, tente novamente."});
    // Returns four group IDs: those of the three instalments in code order, then that of the
    // subgroup.
    auto grupos = [&] {
        QList<double> g;
        for (const char* c : {"0000000001", "0000000002", "0000000003"}) {
            EXPECT_TRUE(acha("PAG", 1, c));
            g << T("PAG").num("PAG_IDGPA");
        }
        EXPECT_TRUE(acha("SGP", 1, 1.0));
        g << T("SGP").num("SGP_IDGPA");
        return g;
    };
    // The first instalment comes before the held one, so finding it still in group 1 shows that a
    // move stopped midway leaves nothing behind.
    EXPECT_EQ(grupos(), (QList<double>{1, 1, 1, 1}));

    (void)!::write(fim[1], "x", 1);
    int st = 0;
    // Waiting for the child to end guarantees that its lock is gone before the second try, and
    // leaves no finished process behind.
    ASSERT_EQ(::waitpid(outra, &st, 0), outra);
    script->clear();
    CLOSE_ALL();
    move();
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
    EXPECT_EQ(grupos(), (QList<double>{2, 2, 2, 2}));
}

// "Alterar" of a subgroup with a group change while another station keeps
// retrying to store its description: the move of the subgroup and its
// instalments and the save are one, so whatever the order the two stations
// meet in, the subgroup and its instalments end in one group, the one this
// station chose exactly when it was not told "nada foi gravado". The first
// round stores the other description before "Gravar": refused, nothing moved.
TEST_F(Grupos, MoverSubgrupoEnquantoOutraEstacaoGravaADescricaoEhUmaCoisaSo) {
    // Describes one side, payables or receivables: group, subgroup and instalment tables, the two
    // dialogs and the screen. The flag receber picks the matching save functions.
    struct Lado {
        const char *g, *s, *parcelas, *manut, *dados;
        bool receber;
        void (*tela)();
    };
    const Lado lados[] = {
        {"GPA", "SGP", "PAG", "fManut_SGP", "fDados_SGP", false, MANUT_SGP},
        {"GRE", "SGR", "REC", "fManut_SGR", "fDados_SGR", true, MANUT_SGR},
    };
    for (const Lado& l : lados) {
        SCOPED_TRACE(l.s);
        // Column names are built from the aliases: for payables, pre + "ID" + g gives PAG_IDGPA
        // and s + "_ID" + g gives SGP_IDGPA.
        const QString g = l.g, s = l.s, pre = QString(l.parcelas) + "_";
        reg::Valores g1{{g + "_Desc", "Despesas"}}, g2{{g + "_Desc", "Impostos"}};
        for (reg::Valores* v : {&g1, &g2})
            ASSERT_TRUE((l.receber ? GRAVA_GRE("Novo", *v) : GRAVA_GPA("Novo", *v)).ok);
        reg::Valores s1{{"_GRUPO", "Despesas"}, {s + "_Desc", "Luz"}};
        ASSERT_TRUE((l.receber ? GRAVA_SGR("Novo", s1) : GRAVA_SGP("Novo", s1)).ok);
        for (const char* c : {"0000000001", "0000000002", "0000000003"})
            linha(l.parcelas, {{pre + "Codigo", c}, {pre + "ID" + g, 1.0}, {pre + "ID" + s, 1.0}});
        auto grupos = [&] {
            QList<double> r;
            for (const char* c : {"0000000001", "0000000002", "0000000003"}) {
                EXPECT_TRUE(acha(l.parcelas, 1, c));
                r << T(l.parcelas).num(pre + "ID" + g);
            }
            EXPECT_TRUE(acha(s, 1, 1.0));
            r << T(s).num(s + "_ID" + g);
            return r;
        };
        // The group where the subgroup now stands, carried from round to round so that each one
        // moves it to the other.
        double grupo = 1;
        for (int rodada = 0; rodada < 20; ++rodada) {
            SCOPED_TRACE(rodada);
            const bool antes = rodada == 0;
            // Round 0 aims at group 2 but is refused, so round 1 aims at 2 again and succeeds;
            // round 2 then goes back to 1, and so on.
            const double destino = grupo == 1 ? 2 : 1;
            CLOSE_ALL();
            script->clear();
            // The other station: on "go" (or once this one is done) it
            // retries the subgroup's lock until it gets it, then stores its
            // description.
            int vai[2];
            ASSERT_EQ(::pipe(vai), 0);
            const QString arq = arquivo(s + "00.DBF");
            // Both stations write descriptions beginning with "Luz", which lets the grid search
            // below find the row whichever of them stored last.
            const QString desc = QString("Luz B%1").arg(rodada);
            const pid_t outra = ::fork();
            ASSERT_GE(outra, 0);
            if (outra == 0) {
                ::close(vai[1]);
                char x;
                (void)!::read(vai[0], &x, 1);
                // With no wait inside lock(), the loop does the retrying itself. After 20 seconds
                // it exits with 2, so a lock that never frees becomes a failed check instead of a
                // hang.
                engine::Table::setLockWait(0);
                auto t = engine::Table::open(arq, engine::OpenMode::Shared);
                t->setOrder(0);
                t->goTo(1);
                const auto ate = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!t->lock())
                    if (std::chrono::steady_clock::now() > ate) ::_exit(2);
                // The new description is committed while the lock is still held; unlocking first
                // would let the other station in before the change was stored.
                t->setValue(s + "_Desc", desc);
                t->commit();
                t->unlock();
                ::_exit(0);
            }
            ::close(vai[0]);
            // Sends the start signal once. The observer may fire repeatedly and the round calls it
            // again at the end, so after the first call the descriptor is set to -1 and later
            // calls do nothing.
            auto solta = [&vai] {
                if (vai[1] < 0) return;
                (void)!::write(vai[1], "x", 1);
                ::close(vai[1]);
                vai[1] = -1;
            };
            int st = -1;
            // Gives the child's exit code, or -1 if it did not end normally. A child can be waited
            // for only once, which is why round 0 keeps its result in outraAntes.
            auto espera = [&] {
                return ::waitpid(outra, &st, 0) == outra && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            };
            abreTudo();
            script->onDialogOnce(l.manut, [&](kit::Dialog& d) {
                kit::Browse& grade = d.browse("GRID");
                for (int i = 0; i < grade.rowCount(); ++i)
                    if (grade.cell(i, 1).trimmed().startsWith("Luz")) grade.select(i);
                d.press("Alterar");
                d.press("Fechar");
            });
            int outraAntes = -1;
            script->onDialogOnce(l.dados, [&](kit::Dialog& d) {
                d.enter("_GRUPO", destino == 2 ? "Impostos" : "Despesas");
                d.enter(s + "_Desc", QString("Luz A%1").arg(rodada));
                // In round 0 the other description is stored while this dialog is already open, so
                // "Gravar" meets a row changed since it was read. In later rounds the signal goes
                // out from inside the save, when the observer is called, so the other station
                // competes with a save in progress.
                if (antes) {
                    solta();
                    outraAntes = espera();
                } else {
                    engine::UnitOfWork::setSyncObserver([&](const QString&, int) { solta(); });
                }
                d.press("Gravar");
                // The observer refers to locals of this round and must not outlive them. It is
                // cleared again after the screen returns, in case this handler never ran.
                engine::UnitOfWork::setSyncObserver({});
                if (d.isOpen()) d.press("Fechar");
            });
            l.tela();
            engine::UnitOfWork::setSyncObserver({});
            // If the save never reached the observer, the child is still blocked on its pipe;
            // without this signal the wait below would not end.
            solta();
            const int fimOutra = antes ? outraAntes : espera();
            EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
            // Zero means the other station got the lock and stored its description, so the move
            // must not keep the row held for good.
            EXPECT_EQ(fimOutra, 0);
            const bool recusou = !mensagens().isEmpty();
            if (recusou) {
                EXPECT_TRUE(mensagens().join("\n").contains("nada foi gravado"))
                    << mensagens().join("\n").toStdString();
            }
            EXPECT_EQ(recusou, antes) << mensagens().join("\n").toStdString();
            // A refusal leaves everything in the old group, a success puts everything in the
            // chosen one: round 0 expects 1, 1, 1, 1 and round 1 expects 2, 2, 2, 2.
            const double fica = recusou ? grupo : destino;
            EXPECT_EQ(grupos(), (QList<double>{fica, fica, fica, fica}));
            // Entry 3 is the subgroup's own group. Reading it from the table starts the next round
            // from what is really stored, even after a failed expectation.
            grupo = grupos().value(3);
        }
        CLOSE_ALL();
        abreTudo();
    }
}
