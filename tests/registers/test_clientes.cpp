// Customer register driven headless through the shared register component.
#include "data/catalogo.h"
#include "data/linha_lida.h"
#include "fixture.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"
#include "support/estacoes.h"

namespace {

// A customer row with the least these tests need: code, name, "A" in CLI_AI and "N" in CLI_TLimi.
// One more field can be given by name; an empty name adds nothing, and naming a field already
// present replaces its value.
QVariantMap cliente(const QString& codigo, const QString& nome, const QString& extra = QString(),
                    const QString& valor = QString()) {
    QVariantMap m{{"CLI_Codigo", codigo}, {"CLI_Nome", nome}, {"CLI_AI", "A"}, {"CLI_TLimi", "N"}};
    if (!extra.isEmpty()) m.insert(extra, valor);
    return m;
}

}  // namespace

using Clientes = Cadastros;

// The data dialog's handler runs inside the press of "Novo", so both inclusions happen while the
// maintenance dialog is waiting. The stored rows are checked only after MANUT_CLI has returned.
TEST_F(Clientes, InclusaoPropoeCodigoEFicaAbertaECodigoTomadoEhTrocado) {
    script->onDialog("fManut_CLI", [](kit::Dialog& d) { d.press("Novo"); });
    script->onDialog("fDados_CLI", [&](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Inclusão de Clientes");
        EXPECT_EQ(d.text("CLI_Codigo").trimmed(), "000001");
        d.enter("CLI_Nome", "MARIA DA SILVA");
        d.enter("CLI_Ender", "RUA A");
        d.enter("CLI_CobM", true);  // billing address follows the main one
        EXPECT_EQ(d.text("CLI_CobEnd").trimmed(), "RUA A");
        d.press("Gravar");
        // The dialog stays open with the next code and blank fields.
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(d.text("CLI_Codigo").trimmed(), "000002");
        EXPECT_EQ(d.text("CLI_Nome").trimmed(), "");
        // Another workstation takes 000002 before this one saves.
        d.enter("CLI_Nome", "JOAO");
        // Written straight to the table after 000002 was proposed here. The save must notice the
        // collision and move on to 000003 instead of failing or overwriting the other row.
        linha("CLI", cliente("000002", "OUTRA ESTACAO"));
        d.press("Gravar");
        d.press("Fechar");
    });
    MANUT_CLI();
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();

    ASSERT_TRUE(acha("CLI", 1, "000001"));
    engine::Table& t = T("CLI");
    EXPECT_EQ(t.str("CLI_Nome").trimmed(), "MARIA DA SILVA");
    // These two values and the registration date were never typed in the dialog; the register
    // supplies them on inclusion.
    EXPECT_EQ(t.str("CLI_AI"), "A");
    EXPECT_EQ(t.str("CLI_TLimi"), "N");
    EXPECT_EQ(t.date("CLI_DCad"), QDate::currentDate());
    EXPECT_TRUE(t.logical("CLI_CobM"));
    EXPECT_EQ(t.str("CLI_CobEnd").trimmed(), "RUA A");
    // t refers to the same open table that acha moves, so after this search it reads the row of
    // 000003 without being fetched again.
    ASSERT_TRUE(acha("CLI", 1, "000003"));
    EXPECT_EQ(t.str("CLI_Nome").trimmed(), "JOAO");
    ASSERT_FALSE(script->messages().isEmpty());
    EXPECT_EQ(script->messages().last().text, "Novo Código:000003");
    EXPECT_EQ(script->messages().last().title, "Aviso !");
}

// The refused save puts the focus on the field at fault and keeps the dialog open, which is why it
// still has to be closed by hand. DADOS_CLI is called directly, without the maintenance screen
// around it.
TEST_F(Clientes, NomeEmBrancoRecusadoSemGravarNada) {
    script->onDialog("fDados_CLI", [](kit::Dialog& d) {
        d.press("Gravar");
        EXPECT_EQ(d.focused(), "CLI_Nome");
        d.press("Fechar");
    });
    DADOS_CLI("Incluir");
    EXPECT_EQ(mensagens(), QStringList{"O campo Nome/Razão Social precisa ser preenchido"});
    EXPECT_EQ(linhas("CLI"), 0);
}

// With no customer in the table there is no current row to work on. Each mode must say so before
// opening its dialog, hence the check that no dialog name was recorded.
TEST_F(Clientes, GradeVaziaPedeEscolhaNoGrid) {
    for (const ModoCadastro modo : std::initializer_list<ModoCadastro>{"Alterar", "Excluir", "Consultar"}) {
        script->clear();
        DADOS_CLI(modo);
        // The mode's own text in lower case appears twice in the message, for example "Para
        // alterar um cliente ... que deseja alterar no GRID."
        const QString m = reg::texto(modo).toLower();
        EXPECT_EQ(mensagens(),
                  QStringList{"Para " + m + " um cliente é necessário escolher o cliente que deseja " + m +
                              " no GRID."});
        EXPECT_TRUE(script->dialogNames().isEmpty());
    }
}

TEST_F(Clientes, CpfCnpjVerificadoQuandoLigado) {
    struct Caso {
        const char* nome;
        const char* doc;
        const char* mensagem;  // empty: saved
    };
    // The cases run from a missing number through a wrong length to wrong check digits. Eleven
    // zeros need a refusal of their own, because they satisfy the check-digit arithmetic: each sum
    // is 0 and so is each digit. For 111.444.777 the sums are 162 and 204, with remainders 8 and 6
    // by 11, so the digits are 11 - 8 = 3 and 11 - 6 = 5; 35 passes and 36 does not.
    const Caso casos[] = {
        {"em branco", "", "O Preenchimento do campo CPF/CNPJ é obrigatório"},
        {"12 dígitos", "123456789012",
         "CPF/CNPJ inválidos, o CPF deve conter 11 números e o CNPJ 14 números"},
        {"onze zeros", "000.000.000-00", "O CPF digitado não é válido"},
        {"CPF com dígito errado", "111.444.777-36", "O CPF digitado não é válido"},
        {"CNPJ com dígito errado", "11.222.333/0001-80", "O CNPJ digitado não é válido"},
        {"CPF válido", "111.444.777-35", ""},
        {"CNPJ válido", "11.222.333/0001-81", ""},
    };
    AMB().AMB_CLICNPJV = "S";
    int gravados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script->clear();
        // The blank code makes the register choose the next one, so the two valid cases do not
        // collide on the code.
        reg::Valores v{{"CLI_Codigo", ""}, {"CLI_Nome", "CLIENTE"}, {"CLI_CNPJ", QString::fromUtf8(c.doc)}};
        const Resultado r = GRAVA_CLI("Incluir", v);
        // An empty message starts with the terminating zero, which marks a case that must be
        // saved.
        if (*c.mensagem) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.foco, "CLI_CNPJ");
            EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
        } else {
            EXPECT_TRUE(r.ok);
            ++gravados;
        }
        // Counted after every case, so a refusal that still wrote a row shows up at the case that
        // caused it.
        EXPECT_EQ(linhas("CLI"), gravados);
    }
}

// The stored number has punctuation and the typed one has none. The comparison must go by digits
// alone, so that 111.444.777-35 and 11144477735 count as the same number.
TEST_F(Clientes, CpfCnpjUnicoPelosDigitos) {
    linha("CLI", cliente("000001", "ANA", "CLI_CNPJ", "111.444.777-35"));
    AMB().AMB_CLICNPJV = "S";
    reg::Valores v{{"CLI_Codigo", ""}, {"CLI_Nome", "BIA"}, {"CLI_CNPJ", "11144477735"}};
    EXPECT_FALSE(GRAVA_CLI("Incluir", v).ok);
    EXPECT_EQ(
        mensagens(),
        QStringList{"CPF/CNPJ já Cadastrado, o mesmo CPF/CNPJ está cadastrado para o Cliente:000001/ANA"});
    EXPECT_EQ(linhas("CLI"), 1);

    // The customer keeps its own number when altered.
    script->clear();
    // The duplicate search finds this very row, and must not hold it against the customer being
    // altered.
    reg::Valores a{{"CLI_Codigo", "000001"}, {"CLI_Nome", "ANA MARIA"}, {"CLI_CNPJ", "111.444.777-35"}};
    EXPECT_TRUE(GRAVA_CLI("Alterar", a).ok);
    EXPECT_TRUE(mensagens().isEmpty());

    // With the check off, the same number may repeat, and anything is accepted.
    AMB().AMB_CLICNPJV = "N";
    // The number refused above is now saved a second time, and "123" after it, which with ANA
    // makes the three rows counted at the end.
    reg::Valores b{{"CLI_Codigo", ""}, {"CLI_Nome", "BIA"}, {"CLI_CNPJ", "11144477735"}};
    EXPECT_TRUE(GRAVA_CLI("Incluir", b).ok);
    reg::Valores c{{"CLI_Codigo", ""}, {"CLI_Nome", "CAIO"}, {"CLI_CNPJ", "123"}};
    EXPECT_TRUE(GRAVA_CLI("Incluir", c).ok);
    EXPECT_EQ(linhas("CLI"), 3);
}

TEST_F(Clientes, NomeRepetidoPerguntaComPadraoNao) {
    linha("CLI", cliente("000001", "JOSE"));
    // The answers are used in the order they are queued: the first question gets No, the second
    // Yes.
    script->answer(false);
    script->answer(true);
    script->onDialog("fDados_CLI", [](kit::Dialog& d) {
        d.enter("CLI_Nome", "jose");  // another case: no question
        // Entering the next field is what leaves the name field, and leaving it runs the duplicate
        // check. The empty nickname itself does not matter.
        d.enter("CLI_Fanta", "");
        d.enter("CLI_Nome", "JOSE");
        d.enter("CLI_Fanta", "");  // No: the name is emptied
        EXPECT_EQ(d.text("CLI_Nome").trimmed(), "");
        d.enter("CLI_Nome", "JOSE");
        d.enter("CLI_Fanta", "");  // Yes: kept
        EXPECT_EQ(d.text("CLI_Nome").trimmed(), "JOSE");
        d.press("Gravar");
        d.press("Fechar");
    });
    DADOS_CLI("Incluir");
    // Exactly two questions: neither the lower-case name nor the final save asks one.
    ASSERT_EQ(script->messages().size(), 2);
    EXPECT_EQ(script->messages()[0].kind, "yesno");
    EXPECT_EQ(script->messages()[0].title, "Confirmação");
    EXPECT_EQ(script->messages()[0].text,
              "Já Existe um Cliente com este Nome/Razão Social, deseja cadastrar outro com o mesmo "
              "Nome/Razão Social ?");
    EXPECT_EQ(linhas("CLI"), 2);
}

// Two data dialogs are queued, the first for "Alterar" and the second for "Consultar", matching
// the order of the presses. The second one reads back what the first saved, before the table
// itself is checked.
TEST_F(Clientes, AlteraEConsultaPelaTela) {
    linha("CLI", cliente("000001", "ANA", "CLI_CodGRU", "0003"));
    linha("GRC", {{"GRC_Codigo", "0003"}, {"GRC_Desc", "ATACADO"}});
    script->onDialogOnce("fManut_CLI", [](kit::Dialog& d) {
        EXPECT_EQ(d.browse("GRID").cell(0, 1).trimmed(), "ANA");
        d.press("Alterar");
        d.press("Consultar");
        d.press("Fechar");
    });
    script->onDialogOnce("fDados_CLI", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Alteração de Clientes");
        EXPECT_FALSE(d.isEnabled("CLI_Codigo"));
        // The group's description is not part of the customer row; it is looked up in GRC by the
        // code 0003 that the customer holds.
        EXPECT_EQ(d.text("_DESCGRU").trimmed(), "ATACADO");
        EXPECT_EQ(d.focused(), "CLI_Nome");
        d.enter("CLI_Fanta", "ANINHA");
        // "Ativo" hides the reason and leads to Gravar; "Inativo" asks for the reason.
        d.enter("CLI_AI", "Inativo");
        // The customer was already active, so it is made inactive first and this step is a real
        // change back.
        d.enter("CLI_AI", "Ativo");
        EXPECT_FALSE(d.isVisible("CLI_MI"));
        EXPECT_EQ(d.focused(), "Gravar");
        d.enter("CLI_AI", "Inativo");
        EXPECT_EQ(d.focused(), "CLI_MI");
        EXPECT_TRUE(d.isVisible("CLI_MI"));
        d.enter("CLI_MI", "MUDOU-SE");
        d.press("Gravar");
        EXPECT_FALSE(d.isOpen());
    });
    script->onDialogOnce("fDados_CLI", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Consulta de Clientes");
        EXPECT_FALSE(d.isVisible("Gravar"));
        EXPECT_FALSE(d.isEnabled("CLI_Nome"));
        EXPECT_EQ(d.text("CLI_Fanta").trimmed(), "ANINHA");
        EXPECT_EQ(d.text("CLI_MI").trimmed(), "MUDOU-SE");
    });
    MANUT_CLI();
    ASSERT_TRUE(acha("CLI", 1, "000001"));
    EXPECT_EQ(T("CLI").str("CLI_Fanta").trimmed(), "ANINHA");
    // The screen takes the word "Inativo" while the table keeps only the letter "I".
    EXPECT_EQ(T("CLI").str("CLI_AI"), "I");
    // The group was not touched in the dialog and must survive the save unchanged.
    EXPECT_EQ(T("CLI").str("CLI_CodGRU"), "0003");
}

// Each case has its own customer, referred to by a single table, so the message can only come from
// that table. The expected text is the common beginning in pre followed by the case's ending.
TEST_F(Clientes, ExclusaoRecusadaEnquantoHaDocumentos) {
    struct Caso {
        const char* alias;
        const char* campo;
        const char* mensagem;  // empty: deleted
    };
    const QString pre = "Este Cliente não pode ser excluido porque está vinculado a ";
    const Caso casos[] = {
        {"VB", "VB_CodCli", "uma ou mais Vendas/O.S."},
        {"FLU", "FLU_CodCli", "uma ou mais Lançamentos de Fluxo de Caixa."},
        {"ORC", "ORC_CodCli", "um ou mais Orçamentos."},
        {"REC", "REC_CodCli", "uma ou mais Contas a Receber."},
        {"CHE", "CHE_CodCli", "um ou mais Cheques Recebidos."},
        {"ORS", "ORS_CodCli", "um ou mais Orçamentos de Ordem de Serviço."},
        {"VCO", "VCO_CodCli", "uma ou mais Vendas Consignadas."},
        {"AVI", "AVI_CodCli", "uma ou mais Agendamentos de Visitas."},
        {"CCV", "CCV_CodCli", ""},  // commissions do not hold a customer
    };
    int codigo = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.alias);
        script->clear();
        // Codes run from 000001 to 000009, one for each case, so a customer kept by an earlier
        // refusal never gets in the way of a later one.
        const QString cod = QString::number(++codigo).rightJustified(6, '0');
        linha("CLI", cliente(cod, "CLIENTE " + cod));
        linha(c.alias, {{c.campo, cod}});
        reg::Valores v{{"CLI_Codigo", cod}};
        const Resultado r = GRAVA_CLI("Excluir", v);
        if (*c.mensagem) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(mensagens(), QStringList{pre + QString::fromUtf8(c.mensagem)});
            // A refusal must leave the customer in place as well as give the message.
            EXPECT_TRUE(acha("CLI", 1, cod));
        } else {
            EXPECT_TRUE(r.ok);
            EXPECT_TRUE(mensagens().isEmpty());
            EXPECT_FALSE(acha("CLI", 1, cod));
        }
    }
    // A sale is reported first even when a visit refers to the customer too.
    script->clear();
    linha("CLI", cliente("000099", "DOIS"));
    // The visit is written before the sale, so the message about sales shows that the order of the
    // checks decides, not the order in which the rows were made.
    linha("AVI", {{"AVI_Codigo", "0000000099"}, {"AVI_CodCli", "000099"}});
    linha("VB", {{"VB_CodCli", "000099"}});
    reg::Valores v{{"CLI_Codigo", "000099"}};
    EXPECT_FALSE(GRAVA_CLI("Excluir", v).ok);
    EXPECT_EQ(mensagens(), QStringList{pre + "uma ou mais Vendas/O.S."});
}

// The deletion dialog opens and closes inside the press of "Excluir". When the press returns, the
// grid must already be without the row, with no reopening of the maintenance screen.
TEST_F(Clientes, ExclusaoPelaTelaFechaODialogo) {
    linha("CLI", cliente("000001", "ANA"));
    script->onDialog("fManut_CLI", [](kit::Dialog& d) {
        d.press("Excluir");
        EXPECT_EQ(d.browse("GRID").rowCount(), 0);
        d.press("Fechar");
    });
    script->onDialog("fDados_CLI", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Exclusão de Clientes");
        EXPECT_EQ(d.caption("Gravar"), "Excluir");
        // Clearing the fields makes no sense while deleting, so the button is hidden.
        EXPECT_FALSE(d.isVisible("Limpar"));
        d.press("Gravar");
        EXPECT_FALSE(d.isOpen());
    });
    MANUT_CLI();
    EXPECT_EQ(linhas("CLI"), 0);
}

TEST_F(Clientes, RegistroApagadoPorOutraEstacao) {
    linha("CLI", cliente("000001", "ANA"));
    // DADOS_CLI works on the table's current row, so the table must be placed on the customer
    // before the call.
    T("CLI").setOrder(1);
    T("CLI").goTop();
    script->onDialog("fDados_CLI", [&](kit::Dialog& d) {
        // Another workstation deletes the customer while the dialog is open.
        engine::Table& t = T("CLI");
        t.setOrder(1);
        ASSERT_TRUE(t.seek("000001"));
        ASSERT_TRUE(t.lock());
        t.deleteRow();
        t.unlock();
        d.enter("CLI_Nome", "ANA PAULA");
        d.press("Gravar");
        // The refused save keeps the dialog open, and the row count at the end shows that the
        // alteration did not bring the deleted customer back as a new row.
        EXPECT_TRUE(d.isOpen());
        d.press("Fechar");
    });
    DADOS_CLI("Alterar");
    EXPECT_EQ(mensagens(),
              QStringList{"Não Consegui Gravar: este registro foi excluído ou substituído em outra "
                          "estação de trabalho enquanto esta tela estava aberta. Nada foi gravado "
                          "nesta estação."});
    EXPECT_EQ(linhas("CLI"), 0);
}

TEST_F(Clientes, SemPoderLerOsDocumentosNemExcluiNemTrocaOCodigo) {
    linha("CLI", cliente("000001", "ANA"));
    linha("VB", {{"VB_CodCli", "000001"}});
    // Another workstation holds the sales table exclusive: nothing that
    // depends on its rows may change.
    engine::areas().close("VB");
    auto outra = engine::Table::open(CAMINHO_TABELA(*tabelaPorAlias("VB")), engine::OpenMode::Exclusive);
    reg::Valores v{{"CLI_Codigo", "000001"}};
    // Deletion cannot tell whether sales refer to the customer, and the code change cannot rewrite
    // them. Both must give up, each with its own message, instead of treating an unreadable table
    // as an empty one.
    EXPECT_FALSE(GRAVA_CLI("Excluir", v).ok);
    EXPECT_FALSE(GRAVANOVOCODCLI("000001", "000002", semTela));
    EXPECT_EQ(mensagens(),
              (QStringList{"Não Consegui Excluir, tente novamente",
                           "Não consegui abrir as tabelas que usam o código do cliente, tente novamente."}));
    EXPECT_TRUE(acha("CLI", 1, "000001"));
    // The exclusive handle has to go before the table can be opened here again. The network error
    // flag raised by the failed openings is then cleared, so it does not carry over into this one.
    outra.reset();
    engine::setNetErr(false);
    OPEN_FILES({"VB"});
    // The sale must still be found under the old code.
    ASSERT_TRUE(acha("VB", 3, "000001"));
}

TEST_F(Clientes, TrocaDeCodigoReescreveTodasAsTabelas) {
    // The same nine tables as in the deletion test. Commissions (CCV) do not prevent a deletion,
    // but they do hold the code and must follow it when it changes.
    const QList<QPair<QString, QString>> refs{
        {"FLU", "FLU_CodCli"}, {"CHE", "CHE_CodCli"}, {"REC", "REC_CodCli"},
        {"CCV", "CCV_CodCli"}, {"VB", "VB_CodCli"},   {"ORC", "ORC_CodCli"},
        {"ORS", "ORS_CodCli"}, {"VCO", "VCO_CodCli"}, {"AVI", "AVI_CodCli"}};
    linha("CLI", cliente("000007", "ANA"));
    linha("CLI", cliente("000008", "BIA"));
    // Two rows carry the old code in each table, because rewriting an indexed key moves the row
    // within its index, and a loop that simply steps forward could miss the second. The row of
    // 000008 must stay as it is.
    for (const auto& [alias, campo] : refs) {
        linha(alias, {{campo, "000007"}});
        linha(alias, {{campo, "000007"}});
        linha(alias, {{campo, "000008"}});
    }
    script->onDialog("fManut_CLI", [](kit::Dialog& d) {
        EXPECT_EQ(d.browse("GRID").cell(0, 0).trimmed(), "000007");
        d.press("Alterar Código");
        d.press("Fechar");
    });
    script->onDialog("fAltera_Codigo", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Altera o Código de um Cliente");
        EXPECT_EQ(d.text("ANTIGO").trimmed(), "000007");
        // Typed short: the new code must be stored zero-filled as 000012.
        d.enter("NOVO", "12");
        d.press("Alterar");
    });
    MANUT_CLI();
    EXPECT_EQ(mensagens(), QStringList{"Código do Cliente Alterado com Sucesso"});
    EXPECT_TRUE(acha("CLI", 1, "000012"));
    EXPECT_FALSE(acha("CLI", 1, "000007"));
    for (const auto& [alias, campo] : refs) {
        SCOPED_TRACE(alias.toStdString());
        engine::Table& t = T(alias);
        // Order 0 walks the rows as they lie in the table, so a row is seen even if its index
        // entry were wrong.
        t.setOrder(0);
        int doze = 0, oito = 0;
        for (t.goTop(); !t.eof(); t.skip(1)) {
            const QString c = t.str(campo);
            EXPECT_NE(c, "000007");
            // Each comparison adds 1 or 0, so the two sums count the rows of each customer.
            doze += c == "000012";
            oito += c == "000008";
        }
        EXPECT_EQ(doze, 2);
        EXPECT_EQ(oito, 1);
    }

    // A code in use is refused before anything is written.
    script->clear();
    // "8" stands for 000008, BIA's code, so the check for a code in use must compare the filled
    // form.
    EXPECT_FALSE(GRAVANOVOCODCLI("000012", "8", semTela));
    EXPECT_EQ(mensagens(), QStringList{"Já existe um cliente com esse Código, por favor tente outro código"});
    EXPECT_TRUE(acha("CLI", 1, "000012"));
}

// A referring row held by another workstation: the rows already moved go
// back and the customer keeps its code, so no row is left pointing nowhere.
TEST_F(Clientes, TrocaDeCodigoComLinhaEmUsoNaoMudaNada) {
    linha("CLI", cliente("000007", "ANA"));
    linha("FLU", {{"FLU_CodCli", "000007"}});
    // One FLU row and two REC rows are to be moved, and only the last is held. The change
    // therefore fails when others may already have been rewritten, and those must be put back.
    linha("REC", {{"REC_CodCli", "000007"}});
    linha("REC", {{"REC_CodCli", "000007"}});
    engine::Table::setLockWait(0);
    auto outra = engine::Table::open(CAMINHO_TABELA(*tabelaPorAlias("REC")), engine::OpenMode::Shared);
    // Record 2 of this table is the second REC row, so the first one is free to be moved before
    // the lock is met.
    outra->goTo(2);
    ASSERT_TRUE(outra->lock());
    EXPECT_FALSE(GRAVANOVOCODCLI("000007", "12", semTela));
    EXPECT_EQ(mensagens(), QStringList{"Não consegui alterar o código: há registros do cliente em uso em "
                                       "outra máquina, tente novamente."});
    // Lets the lock go before the rows are read again.
    outra.reset();
    EXPECT_TRUE(acha("CLI", 1, "000007"));
    // Both tables are read row by row in natural order: a single row left with 000012 would point
    // to a customer that does not exist.
    for (const QString& alias : {QString("FLU"), QString("REC")}) {
        engine::Table& t = T(alias);
        t.setOrder(0);
        for (t.goTop(); !t.eof(); t.skip(1))
            EXPECT_EQ(t.str(alias + "_CodCli"), "000007") << alias.toStdString();
    }
}

TEST_F(Clientes, BuscaPorPalavraChaveIgnoraAcentosELetras) {
    linha("CLI", cliente("000001", "Óculos Avenida"));
    // Matches only through its trade name, so the search has to look at both fields.
    linha("CLI", cliente("000002", "Loja da Construção", "CLI_Fanta", "Óculos da Praça"));
    linha("CLI", cliente("000003", "Ótica Óculos Bons", "CLI_Fanta", "ÓCULOS BONS"));  // listed once
    linha("CLI", cliente("000004", "Padaria"));
    kit::Dialog caller("fTeste", "Chamador");
    // The lookup writes the chosen code into this field of the dialog that called it.
    caller.field("COD", "Cliente").width(6);
    script->onDialog("fBusca_CLI", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Busca de Clientes");
        EXPECT_EQ(
            d.toolTip("TIPO", 7),
            QString("A busca por palavra chave faz a busca em qualquer parte dos campos NOME/RAZÃO SOCIAL e "
                    "APELIDO/NOME FANTASIA."));
        // The search field takes the width of the option chosen.
        d.enter("TIPO", 1);
        // Eight characters are typed into a search by code, which is six wide, so the last two are
        // dropped.
        d.enter("BUSCA", "12345678");
        EXPECT_EQ(d.text("BUSCA").trimmed(), "123456");
        d.enter("TIPO", 7);
        // An empty keyword is refused with a message instead of listing all customers; that
        // message is the only one expected at the end.
        d.enter("BUSCA", "");
        d.press("Buscar");
        // Typed in lower case and without the accent, it must still match "Óculos" and "ÓCULOS".
        // Customers 1, 2 and 3 match, and the third counts once although both its fields contain
        // the word.
        d.enter("BUSCA", "oculos");
        d.press("Buscar");
        kit::Browse& g = d.browse("GRIDCHAVE");
        ASSERT_EQ(g.rowCount(), 3);
        QStringList nomes;
        for (int i = 0; i < g.rowCount(); ++i) nomes << g.cell(i, 1).trimmed();
        // Sorted because the order of the rows in the grid is not what is being checked.
        nomes.sort();
        EXPECT_EQ(nomes, (QStringList{"Loja da Construção", "Óculos Avenida", "Ótica Óculos Bons"}));
        // Selecting writes the code back into the caller's field.
        for (int i = 0; i < g.rowCount(); ++i)
            if (g.cell(i, 1).trimmed() == "Óculos Avenida") g.select(i);
        d.press("Selecionar");
    });
    // The code comes back twice: as the return value and in the caller's field.
    EXPECT_EQ(BUSCA_CLI("fTeste", &caller, "COD"), "000001");
    EXPECT_EQ(caller.text("COD").trimmed(), "000001");
    EXPECT_EQ(mensagens(), QStringList{"A palavra chave deve ter pelo menos 1 caracter."});
}

// Keyboard: Enter in the search box searches at once and puts the focus on
// the rows found; Enter there chooses the row.
TEST_F(Clientes, EnterNaBuscaProcuraEEnterNaGradeEscolhe) {
    // The lookup is called without a calling dialog, so the chosen code is known only from its
    // return value.
    linha("CLI", cliente("000001", "ANA"));
    linha("CLI", cliente("000002", "BIA"));
    script->onDialog("fBusca_CLI", [](kit::Dialog& d) {
        d.enter("TIPO", 7);
        d.enter("BUSCA", "bia");
        // key reports whether the dialog made use of the key. The first Enter searches and moves
        // the focus to the grid; the second, sent to the grid, selects the row and ends the
        // lookup.
        EXPECT_TRUE(d.key(Qt::Key_Return));
        EXPECT_EQ(d.focused(), "GRIDCHAVE");
        EXPECT_EQ(d.browse("GRIDCHAVE").rowCount(), 1);
        EXPECT_TRUE(d.key(Qt::Key_Return));
    });
    EXPECT_EQ(BUSCA_CLI("teste"), "000002");
}

// The number sits only in BIA's mobile field. The search must go on to the other fields after
// finding nothing in the first, and must not give the not-found message on the way.
TEST_F(Clientes, BuscaPorTelefoneTentaOsCincoCampos) {
    linha("CLI", cliente("000001", "ANA", "CLI_Fone1", "3333-1111"));
    linha("CLI", cliente("000002", "BIA", "CLI_Celula", "9999-2222"));
    script->onDialog("fBusca_CLI", [](kit::Dialog& d) {
        d.enter("TIPO", 4);
        d.enter("BUSCA", "9999-2222");
        d.press("Buscar");
        d.press("Selecionar");
    });
    EXPECT_EQ(BUSCA_CLI("teste"), "000002");
    EXPECT_TRUE(mensagens().isEmpty());

    // Drops what the first lookup recorded, so the not-found message below is known to come from
    // this one.
    script->clear();
    script->onDialog("fBusca_CLI", [](kit::Dialog& d) {
        d.enter("TIPO", 4);
        d.enter("BUSCA", "0000-0000");
        d.press("Buscar");
        d.press("Fechar");
    });
    EXPECT_EQ(BUSCA_CLI("teste"), "");
    EXPECT_EQ(mensagens(), QStringList{"Não existe nenhum Cliente que possua esse Telefone/Celular/FAX"});
}

// A search that finds nothing leaves the grid on the row the last one found.
TEST_F(Clientes, BuscaSemAchadoDeixaAGradeOndeEstava) {
    linha("CLI", cliente("000001", "ANA", "CLI_CNPJ", "111.444.777-35"));
    // BIA is the middle row, so a grid that jumped to the top or to the end after the failed
    // search would return 000001 or 000003 instead.
    linha("CLI", cliente("000002", "BIA", "CLI_CNPJ", "222.333.444-05"));
    linha("CLI", cliente("000003", "CAIO"));
    script->onDialog("fBusca_CLI", [](kit::Dialog& d) {
        d.enter("TIPO", 5);
        d.enter("BUSCA", "222.333.444-05");
        d.press("Buscar");
        d.enter("BUSCA", "999.999.999-99");
        d.press("Buscar");
        // Selects without a new search, so the row returned is wherever the grid was left by the
        // search that found nothing.
        d.press("Selecionar");
    });
    EXPECT_EQ(BUSCA_CLI("teste"), "000002");
    EXPECT_EQ(mensagens(), QStringList{"Nehum Cliente com Este CPF/CNPJ está cadastrado"});
}

// Permissions and logging are both switched on for user 0001, who is granted only module 1.4.2.
// One run then shows a refused button, an allowed one and the log entry of the allowed one.
TEST_F(Clientes, BotaoSemPermissaoNaoAbreEAlteracaoVaiParaOLog) {
    AMB().AMB_LOGINSN = "S";
    AMB().AMB_PERSN = "S";
    AMB().AMB_LOGSN = "S";
    AMB().AMB_CODUSU = "0001";
    linha("PER", {{"PER_CodUSU", "0001"}, {"PER_CodMOD", "1.4.2"}, {"PER_Ativo", "S"}});
    linha("CLI", cliente("000001", "ANA"));
    script->onDialog("fManut_CLI", [](kit::Dialog& d) {
        d.press("Novo");  // "1.4.1" not granted
        d.press("Alterar");
        d.press("Fechar");
    });
    // Only one data dialog may open. Its title shows that it belongs to "Alterar", since "Novo"
    // must stop at the permission message.
    script->onDialog("fDados_CLI", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Alteração de Clientes");
        d.enter("CLI_Fanta", "ANINHA");
        d.press("Gravar");
    });
    MANUT_CLI();
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].text, "Sem permissão para entrar neste módulo");
    EXPECT_EQ(script->messages()[0].title, "Sem Permissão");
    // The data dialog is recorded before the maintenance dialog that contains it.
    EXPECT_EQ(script->dialogNames(), (QStringList{"fDados_CLI", "fManut_CLI"}));
    engine::Table& log = T("LOG");
    log.setOrder(0);
    log.goTop();
    ASSERT_FALSE(log.eof());
    EXPECT_EQ(log.str("LOG_CodUSU"), "0001");
    EXPECT_EQ(log.str("LOG_Desc").trimmed(), "Alteração de Cliente:000001");
    // A second step must reach the end: neither the refused "Novo" nor anything else adds to the
    // log.
    log.skip(1);
    EXPECT_TRUE(log.eof());
}

// The register stores only what was meant: a code typed with blanks around
// is the code itself (taken here), letters never make a code, characters the
// table cannot hold and amounts too big for the picture are refused as
// typed, a dot marks the decimals, and the birth date may be left empty but
// never impossible.
TEST_F(Clientes, GravaSoOQueFoiDigitado) {
    linha("CLI", cliente("000001", "JA EXISTE"));
    script->onDialog("fManut_CLI", [](kit::Dialog& d) { d.press("Novo"); });
    script->onDialog("fDados_CLI", [&](kit::Dialog& d) {
        // enter returns false when the value is not taken. That includes the case where the field
        // being left fails its own check and keeps the focus, so a refusal may concern the
        // previous field and not the one named in the call.
        EXPECT_FALSE(d.enter("CLI_Codigo", "abc"));
        EXPECT_TRUE(d.enter("CLI_Codigo", " 000001 "));
        // Leaving the code field runs the check for a code in use. The blanks around 000001 are
        // ignored, so it matches the existing customer, and the name is not entered yet.
        EXPECT_FALSE(d.enter("CLI_Nome", "X"));  // taken: the next code is proposed
        EXPECT_EQ(script->messages().last().text, "Código já Cadastrado, tente outro");
        EXPECT_EQ(d.text("CLI_Codigo").trimmed(), "000002");
        EXPECT_FALSE(d.enter("CLI_Nome", QString::fromUtf8("Loja 😀 中文")));
        EXPECT_FALSE(d.enter("CLI_Nome", "Maria\tSilva"));
        EXPECT_TRUE(d.enter("CLI_Nome", QString::fromUtf8("Ação Ótica")));
        // The impossible date is accepted while it is being typed. It is refused on leaving the
        // field, which is why the income on the next line cannot be entered.
        EXPECT_TRUE(d.enter("CLI_DNasc", "31/02/2000"));
        EXPECT_FALSE(d.enter("CLI_Renda", 1.0));
        // The date mask with nothing filled in counts as an empty date, and lets the focus go on.
        EXPECT_TRUE(d.enter("CLI_DNasc", "  /  /    "));
        EXPECT_FALSE(d.enter("CLI_Renda", "999.999.999.999,99"));
        // The dot is read as the decimal mark: 1500.50 must be stored as 1500.5, not as 150050.
        EXPECT_TRUE(d.enter("CLI_Renda", "1500.50"));
        d.press("Gravar");
        d.press("Fechar");
    });
    MANUT_CLI();
    // Letters zero-filled into a code could have ended up as 000000, so the table is checked for
    // that row too.
    EXPECT_FALSE(acha("CLI", 1, "000000"));
    ASSERT_TRUE(acha("CLI", 1, "000002"));
    engine::Table& t = T("CLI");
    EXPECT_EQ(t.str("CLI_Nome").trimmed(), QString::fromUtf8("Ação Ótica"));
    EXPECT_DOUBLE_EQ(t.num("CLI_Renda"), 1500.5);
    EXPECT_TRUE(t.date("CLI_DNasc").isNull());
}

// Another station (a process of its own) deletes the customer open here in
// "Alterar" and registers another person under the same code. The save here
// writes nothing into that other customer, whether the fields typed here
// were blank in both (nothing else would have said a word) or the other
// person's differ (no field-by-field warning either): the row read is gone.
TEST_F(Clientes, CodigoReusadoPorOutraEstacaoNaoRecebeAAlteracao) {
    struct Caso {
        const char* nome;
        // Empty in one case, so that the new row's address is blank just as ANA's was when the
        // dialog read it; filled in the other, so that it differs.
        const char* enderOutro;  // the new customer's address
    };
    const Caso casos[] = {{"campos em branco nos dois", ""}, {"endereço próprio do outro", "RUA DO JOSE"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        linha("CLI", cliente("000001", "ANA"));
        // Besides checking the row, this leaves the table on it, and DADOS_CLI opens the current
        // row.
        ASSERT_TRUE(acha("CLI", 1, "000001"));
        // The results are kept in flags and checked after DADOS_CLI returns, because a failed
        // ASSERT inside the handler would leave only the handler and the test would go on.
        bool trocou = false, aberto = false;
        script->onDialogOnce("fDados_CLI", [&](kit::Dialog& d) {
            d.enter("CLI_Ender", "RUA DA ANA");
            d.enter("CLI_Fone1", "1111-1111");
            // The other station returns a number that tells where it stopped: 1 if the deletion
            // failed, 2 if the inclusion failed, 3 if the new customer got another code, and 0 if
            // the exchange was made.
            const std::vector<int> fim = emEstacoes(1, [&](int) {
                CLOSE_ALL();  // handles of its own
                abreTudo();
                reg::Valores sai{{"CLI_Codigo", "000001"}};
                if (!GRAVA_CLI("Excluir", sai).ok) return 1;
                reg::Valores entra{
                    {"CLI_Codigo", "000001"}, {"CLI_Nome", "JOSE"}, {"CLI_Ender", c.enderOutro}};
                if (!GRAVA_CLI("Incluir", entra).ok) return 2;
                // The save writes the code it used back into entra. If 000001 had not been free
                // again, the inclusion would have moved on to another code and the test would not
                // be about a reused one.
                return entra.value("CLI_Codigo").toString() == "000001" ? 0 : 3;
            });
            trocou = fim == std::vector<int>{0};
            d.press("Gravar");
            aberto = d.isOpen();
            // After the expected refusal the dialog is still open and has to be closed by hand; if
            // the save had wrongly gone through, there would be nothing left to close.
            if (aberto) d.press("Fechar");
        });
        script->clear();
        DADOS_CLI("Alterar");
        ASSERT_TRUE(trocou);
        EXPECT_TRUE(aberto);
        // One message only: no warning about individual fields may come before or after the
        // refusal.
        ASSERT_EQ(script->messages().size(), 1);
        EXPECT_EQ(
            script->messages()[0].text,
            "Não Consegui Gravar: este registro foi excluído ou substituído em outra estação de trabalho "
            "enquanto esta tela estava aberta. Nada foi gravado nesta estação.");
        EXPECT_EQ(script->messages()[0].title, "Informação !");
        ASSERT_TRUE(acha("CLI", 1, "000001"));
        engine::Table& t = T("CLI");
        EXPECT_EQ(t.str("CLI_Nome").trimmed(), "JOSE");
        // The other customer keeps its own address, empty or not, and the telephone typed here
        // must not appear in its row.
        EXPECT_EQ(t.str("CLI_Ender").trimmed(), c.enderOutro);
        EXPECT_EQ(t.str("CLI_Fone1").trimmed(), "");
        EXPECT_EQ(linhas("CLI"), 1);
        ASSERT_TRUE(t.lock());
        // Removes JOSE so that the next case can insert ANA under the same code.
        t.deleteRow();
        t.unlock();
    }
}
