/*
 * Plays the user in the report dialogs and checks what each one hands to its report. Most tests
 * seed tables with linha, replace the report routines through espia, register a script for the
 * dialog by name, and then call the TELA_ function, which opens the dialog and runs that script.
 * The recorded arguments and messages are checked once the call returns. The product-group listing
 * is the exception: it uses no spy and reads the recorded pages of the real report.
 */
#include "common/routines.h"
#include "kit/dialog.h"
#include "pasta.h"
#include "printing/dialogos.h"
#include "printing/rel_grp.h"
#include "printing/texto4048.h"

namespace {

// Records every call of the report routines a test is interested in.
class Dialogos : public PastaImpressaoComTabelas {
protected:
    // Puts a recorder in the registry under the routine's name, so the dialog calls it and no
    // report is printed. The recorder keeps a pointer to this fixture, so it must not stay
    // registered after the test; TearDown relies on espiadas for that.
    void espia(NomeRotina rotina) {
        REGISTRA_ROTINA(rotina, [this, rotina](const QVariantList& a) {
            chamadas << qMakePair(rotina.texto(), a);
            return QVariant();
        });
        espiadas << rotina;
    }
    void TearDown() override {
        // An empty function takes the place of each recorder before the fixture it points to is
        // destroyed.
        for (NomeRotina r : espiadas) REGISTRA_ROTINA(r, {});
        PastaImpressaoComTabelas::TearDown();
    }
    // Routine name and arguments in the order of the calls; all spied routines share this one
    // list.
    QList<QPair<QString, QVariantList>> chamadas;
    QList<NomeRotina> espiadas;
};

const QDate D1(2026, 2, 1), D2(2026, 2, 28);

}  // namespace

TEST_F(Dialogos, PeriodWithCustomerStaysOpenAndPassesItsValues) {
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "MARIA"}, {"CLI_AI", "A"}});
    // Closes what the seeding left open, so the check for open tables at the end speaks of the
    // dialog alone.
    CLOSE_ALL();
    espia(Rotina::RVENDAS_CLI);
    script->onDialog("fDatas_CLI", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Clientes / Datas");
        d.press("Confirmar");  // blank code: refused
        // The typed "1" is zero-filled to the six digits of the stored code, and that is what
        // finds MARIA.
        d.enter("CODIGO", "1");
        d.enter("DATAINI", D1);
        d.enter("DATAFIM", D2);
        d.next();
        EXPECT_EQ(d.text("CODIGO"), "000001");
        EXPECT_EQ(d.text("NOME").trimmed(), "MARIA");
        d.press("Confirmar");
        d.press("Confirmar");  // run again with the same values
        d.press("Fechar");
    });
    TELA_DATASCLI("Vendas Finalizadas CLI I");
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages().first().text, "O Código do Cliente precisa ser Preenchido");
    EXPECT_EQ(script->messages().first().title, "Informação");
    // Confirmar is pressed three times, but the first press is refused for the blank code and
    // reaches no routine.
    ASSERT_EQ(chamadas.size(), 2);
    EXPECT_EQ(chamadas.first().second, (QVariantList{"T", D1, D2, "F", "000001"}));
    EXPECT_TRUE(engine::areas().aliases().isEmpty());  // "Fechar" closes the tables
}

// The code goes through the same zero filling, here to four digits: "7" arrives as "0007", after
// the two dates.
TEST_F(Dialogos, GroupCodeOfTheDialogReachesTheRoutineThatReadsIt) {
    linha("GRP", {{"GRP_Codigo", "0007"}, {"GRP_Desc", "FERRAGENS"}});
    CLOSE_ALL();
    espia(Rotina::RMOVESTQ_UMGRP);
    script->onDialog("fDatas_GRP", [](kit::Dialog& d) {
        d.enter("CODIGO", "7");
        d.enter("DATAINI", D1);
        d.enter("DATAFIM", D2);
        d.press("Confirmar");
        d.press("Fechar");
    });
    TELA_DATASGRP("Mov.Estq.Geral Um Grupo I");
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas.first().second, (QVariantList{"T", D1, D2, "0007", "I"}));
}

// The subgroup dialog: group and subgroup must be chosen, and the report gets
// the id of the subgroup found under the chosen group by its description.
TEST_F(Dialogos, SubgroupComboPassesTheIdOfTheChosenSubgroup) {
    linha("GPA", {{"GPA_ID", 3}, {"GPA_Desc", "IMPOSTOS"}});
    linha("GPA", {{"GPA_ID", 4}, {"GPA_Desc", "ALUGUEL"}});
    linha("SGP", {{"SGP_ID", 11}, {"SGP_IDGPA", 3}, {"SGP_Desc", "ICMS"}});
    linha("SGP", {{"SGP_ID", 12}, {"SGP_IDGPA", 3}, {"SGP_Desc", "ISS"}});
    // Belongs to the other group, so it must not be reachable once IMPOSTOS is chosen.
    linha("SGP", {{"SGP_ID", 13}, {"SGP_IDGPA", 4}, {"SGP_Desc", "LOJA"}});
    CLOSE_ALL();
    espia(Rotina::RAPAGAR_UMSGP);
    script->onDialog("fDatas_SGP", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Subgrupo de Contas a Pagar / Datas");
        d.press("Confirmar");  // no group chosen
        // The lists hold the descriptions as stored, 50 wide.
        d.setValue("GRUPO", QString("IMPOSTOS").leftJustified(50));
        d.press("Confirmar");  // no subgroup chosen
        // The group has to be set before this, since the subgroup is looked up under it.
        d.setValue("SUBGRUPO", QString("ISS").leftJustified(50));
        d.enter("DATAINI", D1);
        d.enter("DATAFIM", D2);
        d.press("Confirmar");
        d.press("Fechar");
    });
    TELA_DATASSGP("C.Pagar A Pagar Um SGP I");
    EXPECT_EQ(script->messageTexts(),
              (QStringList{"Escolha um grupo de contas a pagar.", "Escolha um subgrupo de contas a pagar."}));
    ASSERT_EQ(chamadas.size(), 1);
    // ISS under group 3 has SGP_ID 12; the routine receives that number and not the description.
    EXPECT_EQ(chamadas.first().second, (QVariantList{"T", D1, D2, "I", 12.0}));
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

// The month arrives as text two wide, so 7 becomes " 7". A blank city is not refused, unlike the
// blank customer code: it goes through as 25 spaces, which is why three calls are expected.
TEST_F(Dialogos, MonthAndCityPassTheirTextAsTyped) {
    espia(Rotina::RCLI_ANIVERSARIANTES);
    espia(Rotina::R_CLICIDADE);
    script->onDialog("fTela_Mes", [](kit::Dialog& d) {
        d.enter("MES", 7);
        d.press("Confirmar");
        d.press("Fechar");
    });
    script->onDialog("fTela_PegaCID", [](kit::Dialog& d) {
        d.press("Confirmar");
        d.enter("CIDADE", "Belo Horizonte");
        d.press("Confirmar");
        d.press("Fechar");
    });
    TELA_MES("Clientes Aniversariantes");
    TELA_CID("Clientes uma Cidade I");
    ASSERT_EQ(chamadas.size(), 3);
    EXPECT_EQ(chamadas[0].second, (QVariantList{"T", " 7"}));
    EXPECT_EQ(chamadas[1].second, (QVariantList{"T", QString(25, ' '), "I"}));
    EXPECT_EQ(chamadas[2].second, (QVariantList{"T", QString("Belo Horizonte").leftJustified(25), "I"}));
}

TEST_F(Dialogos, SaleReceiptDialogRefusesWhatCannotBePrinted) {
    linha("VB", {{"VB_VS", "V"}, {"VB_Codigo", "0000000001"}, {"VB_Situ", "A"}});
    linha("VB", {{"VB_VS", "V"}, {"VB_Codigo", "0000000002"}, {"VB_Situ", "F"}});
    CLOSE_ALL();
    espia(Rotina::COMPROVANTE_VENDA80);
    // The settings supply the starting number of copies; the 3 shows up in the dialog field and
    // again as the last argument.
    AMB().AMB_COPIASAVB = "S";
    AMB().AMB_NROCOPIASVB = 3;
    QStringList codigos;
    script->onDialog("fTela_CVB", [&](kit::Dialog& d) {
        EXPECT_EQ(d.num("COPIAS"), 3);
        // "1" is sale 0000000001, which is not finalized; "9" matches no sale. Both leave ten
        // blanks in the field and one message each. "2" becomes 0000000002, which is finalized and
        // stays.
        for (const char* c : {"1", "9", "2"}) {
            d.enter("CODIGO", c);
            d.next();
            codigos << d.text("CODIGO");
        }
        d.press("Confirmar");
        d.press("Fechar");
    });
    TELA_CVB("Comprovante de Venda", "Rel");
    EXPECT_EQ(codigos, (QStringList{QString(10, ' '), QString(10, ' '), "0000000002"}));
    EXPECT_EQ(script->messageTexts(), (QStringList{"Venda não Finalizada, não pode ser impressa",
                                                   "Venda não Encontrada, tente outra Venda"}));
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas.first().second, (QVariantList{"T", "0000000002", "Rel", 3}));
}

// An empty service-order code is still looked up and reported as not found. The booklet dialog
// blanks the code of a finalized sale with payment form "X" but says nothing, so the list holds
// only the service-order message. Confirmar is not pressed, so no spy is needed.
TEST_F(Dialogos, DocumentDialogsLookUpTenZerosAndBookletRefusesSilently) {
    linha("VB", {{"VB_VS", "V"}, {"VB_Codigo", "0000000005"}, {"VB_Situ", "F"}, {"VB_FormaP", "X"}});
    CLOSE_ALL();
    script->onDialog("fTela_COS", [](kit::Dialog& d) {
        d.enter("CODIGO", "");
        d.next();
        d.press("Fechar");
    });
    script->onDialog("fTela_Carne", [](kit::Dialog& d) {
        d.enter("CODIGO", "5");
        d.next();
        EXPECT_TRUE(d.text("CODIGO").trimmed().isEmpty());
        d.press("Fechar");
    });
    TELA_COS("Comprovante de Ordem de Serviço", "Rel");
    TELA_CARNE("Carne VB", "Rel");
    EXPECT_EQ(script->messageTexts(), (QStringList{"O.S. não Encontrada, tente outra Ordem de Serviço"}));
}

// Purchase orders: only a code typed with all 6 digits is looked up; a
// shorter one is zero-filled and passes; a refusal blanks the whole field.
TEST_F(Dialogos, PurchaseOrderDialogLooksUpOnlySixDigitCodes) {
    linha("PDC", {{"PDC_Codigo", "000005"}});
    CLOSE_ALL();
    espia(Rotina::COMPROVANTE_PDC80);
    QStringList codigos;
    script->onDialog("fTela_CPDC", [&](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Impressão do Pedido de Compra");
        // "12" becomes 000012 and passes without a message although no such order exists. 000099
        // is looked up, reported and blanked; 000005 is found. The field is ten wide, hence the
        // trimming in the checks.
        for (const char* c : {"12", "000099", "000005"}) {
            d.enter("CODIGO", c);
            d.next();
            codigos << d.text("CODIGO");
        }
        d.press("Confirmar");
        d.press("Fechar");
    });
    TELA_CPDC("Pedido de Compra de Fornecedor", "Rel");
    ASSERT_EQ(codigos.size(), 3);
    EXPECT_EQ(codigos[0].trimmed(), "000012");
    EXPECT_EQ(codigos[1], QString(10, ' '));
    EXPECT_EQ(codigos[2].trimmed(), "000005");
    EXPECT_EQ(script->messageTexts(),
              (QStringList{"Pedido de Compra de Fornecedor não Encontrado, tente outro Código"}));
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas.first().second.value(1).toString().trimmed(), "000005");
    // The number of copies, left as the dialog offered it.
    EXPECT_EQ(chamadas.first().second.value(3), 1);
}

// The product-group listing, end to end on real tables.
TEST_F(Dialogos, ProductGroupListing) {
    // With an empty table the listing stops at a message and produces no page job.
    REL_GRP("T", "Desc");
    EXPECT_EQ(script->messageTexts(), (QStringList{"Nenhum grupo de produtos cadastrado."}));
    EXPECT_TRUE(script->pageJobs().isEmpty());
    script->clear();

    // Entered against the order of the codes, so the first listing has to sort: 0001 comes out
    // ahead of 0002.
    linha("GRP", {{"GRP_Codigo", "0002"}, {"GRP_Desc", "ALIMENTOS"}});
    linha("GRP", {{"GRP_Codigo", "0001"}, {"GRP_Desc", "BEBIDAS"}});
    CLOSE_ALL();
    // "I" sends the pages to the printer and "T" to the preview.
    REL_GRP("I", "Codigo");
    REL_GRP("T", "Desc");
    ASSERT_EQ(script->pageJobs().size(), 2);
    const kit::RecordedPageJob& cod = script->pageJobs().at(0);
    EXPECT_EQ(cod.target, kit::PageTarget::Printer);
    const QStringList t = cod.pageTexts(1);
    // contains compares whole strings, so the leading space is part of the expected title; the
    // title by description has none.
    EXPECT_TRUE(t.contains(" Lista de Grupos de Produtos (Ordenada por Código)"));
    const qsizetype cab = t.indexOf("Código Descrição");
    // Stops the test if the heading is missing; with -1 the mid below would start at the top of
    // the page and compare the wrong texts.
    ASSERT_GE(cab, 0);
    EXPECT_EQ(t.mid(cab + 1), (QStringList{"0001   " + QString("BEBIDAS").leftJustified(50),
                                           "0002   " + QString("ALIMENTOS").leftJustified(50)}));
    const QStringList d = script->pageJobs().at(1).pageTexts(1);
    EXPECT_EQ(script->pageJobs().at(1).target, kit::PageTarget::Preview);
    EXPECT_TRUE(d.contains("Lista de Grupos de Produtos (Ordenada por Descrição)"));
    EXPECT_EQ(d.last(), "0001   " + QString("BEBIDAS").leftJustified(50));
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

TEST_F(Dialogos, CopiesDialogsChoosePrinterOrPreview) {
    espia(Rotina::COMPROVANTE_VENDA80);
    espia(Rotina::IMPRIME_RECIBO40);
    espia(Rotina::IMPRIME_RECIBOPAG);
    // The column settings choose the routine: "80" leads to COMPROVANTE_VENDA80 and "40" to
    // IMPRIME_RECIBO40.
    AMB().AMB_COLVB = "80";
    AMB().AMB_COLRCR = "40";
    AMB().AMB_IMPRIMIRDVB = "S";
    AMB().AMB_COPIASAVB = "S";
    AMB().AMB_NROCOPIASVB = 2;
    script->onDialog("fTela_Copias", [](kit::Dialog& d) {
        // The payables receipt opens a dialog of the same name under another title, and the two
        // copies set for sales do not apply to it.
        if (d.title() == "Impressão do Comp. de Venda") {
            EXPECT_EQ(d.num("NCOPIAS"), 2);
        }
        d.press("Confirmar");
    });
    TELA_COPIAS("Comprovante de Venda", "0000000002", "VB", D1);        // straight to the printer
    TELA_COPIAS("Comprovante de Venda", "0000000002", "Manut_VB", D1);  // other origin: preview

    // Automatic receivables receipt: no dialog at all.
    AMB().AMB_COPAUTORCR = "S";
    AMB().AMB_IMPAUTORCR = "S";
    AMB().AMB_NROCOPIASRCR = 3;
    TELA_COPIASRECIBO("Recibo Contas a Receber", "0000000009", 50.5, D2, "Quitando");
    // Payables receipts are always previewed, with the copies typed.
    TELA_COPIASRECIBO("Recibo Contas a Pagar", "0000000010", 20, D2, "Quitando");

    // Four calls but three dialogs: two for the sales and one for the payables receipt.
    EXPECT_EQ(script->dialogs().size(), 3);
    ASSERT_EQ(chamadas.size(), 4);
    EXPECT_EQ(chamadas[0].second, (QVariantList{"I", "0000000002", "VB", 2}));
    EXPECT_EQ(chamadas[1].second, (QVariantList{"T", "0000000002", "Manut_VB", 2}));
    EXPECT_EQ(chamadas[2].first, "IMPRIME_RECIBO40");
    EXPECT_EQ(chamadas[2].second, (QVariantList{"I", "0000000009", 50.5, D2, "Quitando", 3}));
    // The automatic printing set for receivables does not reach this one: it goes to the preview
    // with a single copy.
    EXPECT_EQ(chamadas[3].second, (QVariantList{"T", "0000000010", 20.0, D2, "Quitando", 1}));
}
