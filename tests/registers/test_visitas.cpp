// Visit schedule: the list for a period, the status buttons and the dialog.
#include "fixture.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"

// Visits made through visita() all start out for customer 000001, so the tests tell them apart by
// date, status (P, C or V) and salesperson. Customer 000002 is inactive with the reason MUDOU,
// which the dialog test expects to read back in a refusal.
class Visitas : public Cadastros {
protected:
    void SetUp() override {
        Cadastros::SetUp();
        linha("CLI",
              {{"CLI_Codigo", "000001"}, {"CLI_Nome", "ANA"}, {"CLI_AI", "A"}, {"CLI_Ender", "RUA A"}});
        linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "BIA"}, {"CLI_AI", "I"}, {"CLI_MI", "MUDOU"}});
        linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "CARLOS"}});
        const QDate hoje = QDate::currentDate();
        // One visit of each status falls today and a fourth, still pending, forty days back, so a
        // filter on period, status or salesperson each gives a different count. Visit 3 has no
        // salesperson.
        visita("0000000001", hoje, "P", "0001");
        visita("0000000002", hoje, "C", "0001");
        visita("0000000003", hoje, "V", "");
        visita("0000000004", hoje.addDays(-40), "P", "0001");
    }
    void visita(const QString& codigo, const QDate& data, const QString& situ, const QString& ven) {
        linha("AVI", {{"AVI_Codigo", codigo},
                      {"AVI_Data", data},
                      {"AVI_Hora", "08:00"},
                      {"AVI_CodCli", "000001"},
                      {"AVI_CodVen", ven},
                      {"AVI_Situ", situ},
                      {"AVI_OBS", "LEVAR CATALOGO"}});
    }
    // Reads the stored AVI row, not the list in TVI. A visit that is not found gives an empty
    // string, which fails any comparison with a status letter.
    QString situacao(const QString& codigo) {
        return acha("AVI", 1, codigo) ? T("AVI").str("AVI_Situ") : QString();
    }
    // Puts TVI00 on the visit `codigo`.
    void escolhe(const QString& codigo) { ASSERT_TRUE(FILTRA_CODAVI(codigo)); }
};

TEST_F(Visitas, TelaListaAsVisitasDeHojeEFiltraPorSituacao) {
    // Registered before MANUT_AVI() below, because the handler runs while that call has the screen
    // open.
    script->onDialog("fManut_AVI", [](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        // Visits 1, 2 and 3 are today's; visit 4 lies outside the period the screen opens with.
        // Rows count from 0, so row 1 is visit 2, the cancelled one.
        EXPECT_EQ(g.rowCount(), 3);
        EXPECT_TRUE(g.isRed(1));
        EXPECT_EQ(g.cell(1, 1).trimmed(), "Cancelado");
        EXPECT_EQ(g.cell(0, 4).trimmed(), "000001/ANA");
        // Unticking the cancelled box drops visit 2 and leaves visits 1 and 3.
        d.enter("CANC", false);
        EXPECT_EQ(g.rowCount(), 2);
        // The quick search shows a cancelled visit whatever the boxes say.
        d.enter("CODIGO", "2");
        d.press("Buscar");
        EXPECT_EQ(g.rowCount(), 1);
        d.press("Fechar");
    });
    MANUT_AVI();
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
}

TEST_F(Visitas, FiltroDeVendedorNoPeriodoEmOrdemDeCodigo) {
    FiltroAVI f;
    // Sixty days back takes in visit 4, so the salesperson is what leaves a visit out: "1" matches
    // the stored 0001, and visit 3, which has none, is dropped from the four.
    f.inicio = QDate::currentDate().addDays(-60);
    f.fim = QDate::currentDate();
    f.codigo = "1";
    EXPECT_EQ(FILTRA_AVI(f), 3);
    engine::Table& t = T("TVI");
    QStringList codigos;
    for (t.goTop(); !t.eof(); t.skip(1)) codigos << t.str("AVI_Codigo");
    // Visit 4 is the oldest yet comes last, which shows the order is by code and not by date.
    EXPECT_EQ(codigos, (QStringList{"0000000001", "0000000002", "0000000004"}));
    // The loop above ended past the last row, so the cursor goes back to visit 1 before its
    // salesperson's name is read.
    t.goTop();
    EXPECT_EQ(t.str("AVI_NomeV").trimmed(), "CARLOS");
}

TEST_F(Visitas, VisitadoECanceladoSemDialogo) {
    // The visit is chosen again before each press, so no press depends on where the one before
    // left TVI.
    escolhe("1");
    DADOS_AVI("Visitado");
    EXPECT_EQ(situacao("0000000001"), "V");
    // A status button changes the status alone; the note written by visita() must survive it.
    EXPECT_EQ(T("AVI").str("AVI_OBS").trimmed(), "LEVAR CATALOGO");
    escolhe("1");
    DADOS_AVI("Visitado");
    escolhe("1");
    DADOS_AVI("Cancelar");
    EXPECT_EQ(situacao("0000000001"), "C");
    escolhe("1");
    DADOS_AVI("Cancelar");
    escolhe("1");
    DADOS_AVI("Visitado");
    escolhe("1");
    DADOS_AVI("Alterar");
    // One message for each of the six presses, in order: P to V is done, V again is refused, V to
    // C is done, and from C a second cancel, a visit and an alteration are all refused.
    EXPECT_EQ(
        mensagens(),
        (QStringList{"Agendamento de Visita colocado no estado:Visitado !",
                     "Agendamento já está como visitado", "Agendamento de Visita cancelado com sucesso !",
                     "Agendamento já está cancelado, não pode ser cancelado novamente !",
                     "Agendamento está cancelado, não pode ser colocado no estado: Visitado",
                     "Agendamento cancelado, não pode ser alterado !"}));
    // No dialog opens for the status buttons, nor for "Alterar" on a cancelled visit.
    EXPECT_TRUE(script->dialogNames().isEmpty());
}

// The status buttons judge the row as it is stored when they lock it, and a
// lock held elsewhere writes nothing and says so: no success is claimed.
TEST_F(Visitas, SituacaoMudadaEmOutraEstacaoOuTravadaNaoEDesfeita) {
    // Another station cancels visit 1 after this list was filled.
    escolhe("1");
    {
        // A second handle on AVI, with its own cursor and lock, plays the other station.
        auto outra = ABRE_AVULSA("AVI");
        outra->setOrder(1);
        ASSERT_TRUE(outra->seek("0000000001"));
        ASSERT_TRUE(outra->lock());
        outra->setValue("AVI_Situ", "C");
        outra->commit();
        outra->unlock();
    }
    // The list still shows visit 1 as pending, as it was when chosen. Only a fresh read of the
    // stored row finds the C and refuses, so the status stays C.
    DADOS_AVI("Visitado");
    EXPECT_EQ(situacao("0000000001"), "C");
    // Another station holds visit 4 while "Cancelar" is pressed here.
    escolhe("4");
    // The lock below is held until after the press, so a short wait lets "Cancelar" give up soon.
    engine::Table::setLockWait(50);
    auto outra = ABRE_AVULSA("AVI");
    outra->setOrder(1);
    ASSERT_TRUE(outra->seek("0000000004"));
    ASSERT_TRUE(outra->lock());
    DADOS_AVI("Cancelar");
    outra->unlock();
    // The wait is set on the class and not on one handle, so it is raised again once the locked
    // case is over.
    engine::Table::setLockWait(2000);
    EXPECT_EQ(situacao("0000000004"), "P");
    EXPECT_EQ(mensagens(),
              (QStringList{"Agendamento está cancelado, não pode ser colocado no estado: Visitado",
                           "O agendamento está em uso em outra estação de trabalho, tente novamente."}));
}

TEST_F(Visitas, NovaVisitaConfereHoraEClienteInativo) {
    script->onDialog("fDados_AVI", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Novo Agendamento de Visita");
        // SetUp stored visits 1 to 4, so the new one is offered code 5.
        EXPECT_EQ(d.text("AVI_Codigo"), "0000000005");
        EXPECT_EQ(d.text("AVI_Hora"), "00:00");
        // In these steps a value is checked only after the next field has been entered. 24:00 is
        // past the last valid time, 23:59, and the field falls back to 00:00.
        d.enter("AVI_Hora", "24:00");
        d.enter("AVI_CodCli", "");
        EXPECT_EQ(d.text("AVI_Hora"), "00:00");
        // A bare hour is completed: "7" becomes 07:00.
        d.enter("AVI_Hora", "7");
        d.enter("AVI_CodCli", "2");  // inactive: refused
        EXPECT_EQ(d.text("AVI_Hora"), "07:00");
        d.enter("AVI_CodVen", "");
        // The refused customer is cleared from the field, so a valid one has to be typed before
        // saving.
        EXPECT_EQ(d.text("AVI_CodCli").trimmed(), "");
        d.enter("AVI_CodCli", "1");
        d.enter("AVI_CodVen", "1");
        d.enter("AVI_OBS", "");
        EXPECT_EQ(d.text("_ENDER").trimmed(), "RUA A");
        EXPECT_EQ(d.text("_NOMEVEN").trimmed(), "CARLOS");
        d.press("Gravar");
        // Saving keeps the dialog open for another visit, with the next code, 6, and the cursor
        // back on the date.
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(d.text("AVI_Codigo"), "0000000006");
        EXPECT_EQ(d.focused(), "AVI_Data");
        d.press("Fechar");
    });
    DADOS_AVI("Novo");
    // Just the two refusals speak; the save itself shows no message.
    EXPECT_EQ(mensagens(), (QStringList{"Horário inválido, digite um horário válido entre 0:00 e 23:59",
                                        "O Cliente está inativo, motivo:MUDOU"}));
    ASSERT_TRUE(acha("AVI", 1, "0000000005"));
    engine::Table& t = T("AVI");
    EXPECT_EQ(t.str("AVI_Hora"), "07:00");
    EXPECT_EQ(t.str("AVI_CodCli"), "000001");
    EXPECT_EQ(t.str("AVI_CodVen"), "0001");
    // No status was typed: a new visit is stored as pending.
    EXPECT_EQ(t.str("AVI_Situ"), "P");
}

TEST_F(Visitas, VisitaDeClienteApagadoNaoAbre) {
    visita("0000000009", QDate::currentDate(), "P", "");
    ASSERT_TRUE(acha("AVI", 1, "0000000009"));
    ASSERT_TRUE(T("AVI").lock());
    // visita() writes customer 000001 each time, so the row is changed directly to 000077, a code
    // with no CLI row.
    T("AVI").setValue("AVI_CodCli", "000077");
    T("AVI").unlock();
    escolhe("9");
    DADOS_AVI("Consultar");
    EXPECT_EQ(mensagens(), QStringList{"Não Consegui encontrar o Cliente, tente novamente"});
    EXPECT_TRUE(script->dialogNames().isEmpty());
}

// A visit refused on opening (cancelled, for "Alterar"; its customer gone)
// leaves the list as it was: the visit the quick search found stays shown
// under the cursor, though the last filter hides it.
TEST_F(Visitas, RecusaNaAberturaMantemALista) {
    visita("0000000009", QDate::currentDate(), "P", "");
    ASSERT_TRUE(acha("AVI", 1, "0000000009"));
    ASSERT_TRUE(T("AVI").lock());
    T("AVI").setValue("AVI_CodCli", "000077");
    T("AVI").unlock();
    struct Caso {
        const char* botao;
        QString codigo;
        QString mensagem;
    };
    const Caso casos[] = {
        {"Alterar", "0000000002", "Agendamento cancelado, não pode ser alterado !"},
        {"Consultar", "0000000009", "Não Consegui encontrar o Cliente, tente novamente"},
        {"Excluir", "0000000009", "Não Consegui encontrar o Cliente, tente novamente"},
    };
    // With both boxes off the filter would list visit 1, so a refusal that refilled the list from
    // it would bring that row in. One row, still holding the searched code, shows the quick
    // search's result was kept.
    script->onDialog("fManut_AVI", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        d.enter("CANC", false);
        d.enter("VISI", false);  // the last filter: today's pending visits
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.botao);
            d.enter("CODIGO", c.codigo);
            d.press("Buscar");
            ASSERT_EQ(g.rowCount(), 1);
            d.press(c.botao);
            EXPECT_EQ(ultimaMensagem(), c.mensagem);
            ASSERT_EQ(g.rowCount(), 1);
            EXPECT_EQ(g.cell(g.currentRow(), 0).trimmed(), c.codigo);
        }
        d.press("Fechar");
    });
    MANUT_AVI();
    // Only the browse screen opened: each refusal came before the visit's own dialog.
    EXPECT_EQ(script->dialogNames(), QStringList{"fManut_AVI"});
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
}
