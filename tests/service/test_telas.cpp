// The service-order screen driven as a user does: a new order with a
// product and a service, the cash form with both discounts, the custom-field
// search, cancellation and code change.
#include "data/arquivos.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "service/fixture.h"
#include "service/servicos.h"
#include "support/estacoes.h"
#include "support/sem_tela.h"

namespace {

// The tables handed to OPEN_FILES whenever a test starts from closed tables and then opens the
// order or sale screen. The quote screen gets a list of its own in the tests below, with ORS, IOO
// and TOO in place of most of these.
const QStringList kTabelas = {"REC", "FLU", "CLI", "CCV", "VEN", "VB",  "TVB", "IVB", "PRO", "MMC", "OVB",
                              "CH1", "CHE", "SER", "GRC", "CON", "LCO", "PRE", "COB", "BAN", "LCB"};

// Fixture for tests that run whole screens. A test registers a handler per dialog name, then calls
// MANUT_OS, MANUT_ORS or MANUT_VB; the handlers act as the user while that call runs, so results
// in the tables are checked after it returns. Settings changed here hold for each test unless it
// overrides them.
class TelasOS : public OrdensDeServico {
protected:
    void SetUp() override {
        // The base set-up goes first so that the answers, settings and open tables arranged below
        // are not undone by it.
        OrdensDeServico::SetUp();
        script->allowDefaultAnswers();
        AMB().AMB_COPIASAOS = "N";
        AMB().AMB_IMPRIMIRDOS = "N";
        // The caption "Marca" stands for the second custom field. The search test picks it by this
        // name, and the conflict test expects it in the warning, so changing it here breaks both.
        AMB().AMB_CAMPOS2 = "Marca";
        CLOSE_ALL();
        OPEN_FILES(kTabelas);
    }
};

}  // namespace

TEST_F(TelasOS, NovaOrdemComProdutoEServicoAVista) {
    // Handlers are registered from the inside out but run from the outside in: MANUT_OS opens
    // fManut_OS, its "Nova" opens fDados_OS, and the keys pressed there open the item and payment
    // dialogs. A handler must be registered before the press that opens its dialog.
    script->onDialogOnce("fDados_OS", [&](kit::Dialog& d) {
        EXPECT_EQ(d.text("VB_Codigo").trimmed(), "0000000001");
        // Items cannot be added yet because the order has no stored header; the same button is
        // checked again after "Gravar", when it must be enabled.
        EXPECT_FALSE(d.isEnabled("IncluirP"));
        d.enter("VB_CodCli", "1");
        d.enter("VB_CodVen", "2");
        d.enter("VB_Campo2", "SAMSUNG");
        // A due date before the order's date is refused and replaced.
        d.setValue("VB_Data", QDate(2016, 1, 10));
        d.enter("VB_Prazo", QDate(2016, 1, 5));
        // Moving on from the field is what runs its check. 5 January lies before the order's 10
        // January, so the message appears and the field takes the order's own date, which is the
        // earliest one accepted.
        d.next();
        EXPECT_EQ(script->messages().last().text,
                  "O prazo deve ser maior ou igual a data do lançamento da ordem de serviço");
        EXPECT_EQ(d.date("VB_Prazo"), QDate(2016, 1, 10));
        d.press("Gravar");
        EXPECT_TRUE(d.isEnabled("IncluirP"));
        script->onDialogOnce("fDados_PROOS", [](kit::Dialog& p) {
            p.enter("cCodPro", "2");
            p.next();
            EXPECT_EQ(p.text("nValor").trimmed(), "50,00");
            // The price came from the product's record as 50,00, so two units make 100,00. With
            // the service at 200,00 the order's total below is 300,00.
            p.enter("nQuant", 2.0);
            p.press("Gravar");
            p.press("Fechar");
        });
        d.key(Qt::Key_F2);
        script->onDialogOnce("fDados_SEROS", [](kit::Dialog& s) {
            s.enter("cCodSer", "1");
            s.next();
            EXPECT_EQ(s.text("cCodSer"), "0000000001");
            EXPECT_EQ(s.text("nValor").trimmed(), "200,00");
            s.press("Gravar");
            s.press("Fechar");
        });
        d.key(Qt::Key_F8);
        EXPECT_EQ(d.browse("GRID").rowCount(), 2);
        EXPECT_EQ(d.text("nTotalOS").trimmed(), "300,00");
        script->onDialogOnce("fFormaP", [](kit::Dialog& f) { f.press("Vista"); });
        script->onDialogOnce("fFormaPOSV", [](kit::Dialog& f) {
            // The two discounts are read differently. The product discount is a percentage, 10% of
            // 100,00 = 10,00; the service discount is an amount, 20,00 (as a percentage of 200,00
            // it would be 40,00). Together they make 30,00 and leave 300,00 - 30,00 = 270,00 to
            // pay.
            f.setValue("TipoDescP", "Porcentagem");
            f.enter("DescP", 10.0);
            f.enter("DescS", 20.0);
            f.next();
            EXPECT_EQ(f.text("APagar").trimmed(), "270,00");
            EXPECT_EQ(f.text("TotDesc").trimmed(), "30,00");
            f.press("Confirmar");
        });
        d.key(Qt::Key_F9);
        // Paying does not close the dialog: it comes back prepared for another order, with the
        // next code already filled in, and has to be closed explicitly before fManut_OS can go on.
        EXPECT_TRUE(d.isEnabled("Gravar"));  // ready for the next order
        EXPECT_EQ(d.text("VB_Codigo").trimmed(), "0000000002");
        d.press("Fechar");
    });
    // The outermost dialog, registered last because its "Nova" needs the handler above to be in
    // place.
    script->onDialogOnce("fManut_OS", [](kit::Dialog& m) {
        m.press("Nova");
        m.press("Fechar");
    });
    MANUT_OS();
    // The order is read back from the table, not from the dialog. "F" marks it as finalised, and
    // VB_ValorP holds the whole amount paid, products and services together after both discounts,
    // while VB_DescSV keeps the service discount of 20 apart.
    engine::Table& h = os("0000000001");
    EXPECT_EQ(h.str("VB_Situ"), "F");
    EXPECT_DOUBLE_EQ(h.num("VB_ValorP"), 270);
    EXPECT_DOUBLE_EQ(h.num("VB_DescSV"), 20);
    EXPECT_EQ(h.str("VB_Campo2").trimmed(), "SAMSUNG");
    EXPECT_DOUBLE_EQ(soma("CCV", "CCV_Valor"), 45);
}

// Takes one finalised order through the list screen: found by a custom field, refused for
// continuation, cancelled, then given another code. The steps build on each other, since the row
// found by the search is the one the later buttons act on.
TEST_F(TelasOS, BuscaPorCampoLivreCancelamentoETrocaDeCodigo) {
    const QString o = padrao();  // dated 2016: outside today's period
    ASSERT_TRUE(finalizaOS(o, pedidoOS("V")).ok);
    CLOSE_ALL();
    OPEN_FILES(kTabelas);
    script->onDialog("fManut_OS", [&](kit::Dialog& m) {
        // The list starts with today's documents, so an order from 2016 is absent. The search has
        // to bring it in, which shows that it looks beyond the period on display.
        EXPECT_EQ(m.browse("GRID").rowCount(), 0);
        m.setValue("BCAMPOS", "Marca");
        // Letter case counts in this search: "sam" finds nothing and gives the message, while
        // "SAM" brings up the one row.
        m.setValue("BCAMPO", "sam");
        m.press("BuscarBCAMPO");
        EXPECT_EQ(script->messages().last().text,
                  "Marca não encontrado(a), verifique se digitou corretamente");
        m.setValue("BCAMPO", "SAM");
        m.press("BuscarBCAMPO");
        ASSERT_EQ(m.browse("GRID").rowCount(), 1);
        m.press("Continuar");
        EXPECT_EQ(script->messages().last().text, "Ordem de Serviço Finalizada, não pode ser continuada !");
        // Queued before the press because "Cancelar" asks its question while the press is still
        // running; the yes has to be waiting by then.
        script->answer(true);
        m.press("Cancelar");
        EXPECT_EQ(script->messages().last().text, "Ordem de serviço cancelada com sucesso.");
        script->onDialogOnce("fAltera_Codigo", [](kit::Dialog& a) {
            // The short code is padded to ten digits: "9" is stored as 0000000009, the form the
            // checks after the screen use.
            a.enter("Novo", "9");
            a.press("Alterar");
        });
        m.press("Alterar Código");
        m.press("Fechar");
    });
    MANUT_OS();
    // The order keeps its cancelled state "C" under the new code, and both FLU rows are found by
    // that code too, so the change reached the related table as well as the order. Product 2 is at
    // 100 in stock after the cancellation.
    EXPECT_EQ(os("0000000009").str("VB_Situ"), "C");
    EXPECT_EQ(linhas("FLU", campo("FLU_Doc", "0000000009")), 2);
    EXPECT_DOUBLE_EQ(estoque("2"), 100);
}

// A taken code typed in a new quote is refused and the next free one put in.
TEST_F(TelasOS, CodigoDeOrcamentoTomadoDaLugarAoProximo) {
    // A quote stored beforehand under code 3, so that typing "3" collides with it and 0000000004
    // is the next free code.
    linha("ORS", {{"ORS_Codigo", "0000000003"}});
    CLOSE_ALL();
    OPEN_FILES({"ORS", "IOO", "TOO", "CLI", "VEN", "PRO", "SER", "VB", "IVB", "OVB", "MMC"});
    script->onDialog("fManut_ORS", [&](kit::Dialog& m) {
        script->onDialogOnce("fDados_ORS", [&](kit::Dialog& d) {
            d.enter("ORS_Codigo", "3");
            // A refused check keeps the focus where it was and makes next() return false. The
            // field has already been given the replacement code at that point, so the user can
            // simply go on.
            EXPECT_FALSE(d.next());
            EXPECT_EQ(d.focused(), "ORS_Codigo");
            EXPECT_EQ(d.text("ORS_Codigo").trimmed(), "0000000004");
            ASSERT_FALSE(script->messages().isEmpty());
            EXPECT_EQ(script->messages().last().title, "Informação !");
            EXPECT_EQ(script->messages().last().text, "Código já Cadastrado, tente outro");
            // A free code further ahead is accepted as typed, padded to ten digits: the proposed
            // 0000000004 is a suggestion and gaps in the numbering are allowed.
            d.enter("ORS_Codigo", "7");
            EXPECT_TRUE(d.next());
            EXPECT_EQ(d.text("ORS_Codigo").trimmed(), "0000000007");
            d.press("Fechar");
        });
        m.press("Novo");
        m.press("Fechar");
    });
    MANUT_ORS();
}

// A quote typed on the quotes screen becomes an order from the same screen.
TEST_F(TelasOS, OrcamentoPelaTelaViraOrdem) {
    CLOSE_ALL();
    OPEN_FILES({"ORS", "IOO", "TOO", "CLI", "VEN", "PRO", "SER", "VB", "IVB", "OVB", "MMC"});
    script->onDialog("fManut_ORS", [&](kit::Dialog& m) {
        script->onDialogOnce("fDados_ORS", [&](kit::Dialog& d) {
            EXPECT_EQ(d.text("ORS_Codigo").trimmed(), "0000000001");
            d.enter("ORS_CodCli", "1");
            d.enter("ORS_Campo2", "LG");
            d.press("Gravar");
            script->onDialogOnce("fDados_SEROS", [](kit::Dialog& s) {
                s.enter("cCodSer", "1");
                s.next();
                s.press("Gravar");
                s.press("Fechar");
            });
            d.key(Qt::Key_F8);
            EXPECT_EQ(d.text("nTotal").trimmed(), "200,00");
            d.press("Fechar");
        });
        m.press("Novo");
        ASSERT_EQ(m.browse("GRID").rowCount(), 1);
        // The same dialog name is registered a second time because the first handler was used up
        // by "Novo". This one serves the opening made by "Transf.em O.S.", where F9 asks for
        // confirmation and takes the queued yes.
        script->onDialogOnce("fDados_ORS", [&](kit::Dialog& d) {
            script->answer(true);
            d.key(Qt::Key_F9);
        });
        m.press("Transf.em O.S.");
        EXPECT_EQ(script->messages().last().text,
                  "Orçamento Transformado com Sucesso, o Código da Ordem de Serviços é:0000000001");
        m.press("Fechar");
    });
    MANUT_ORS();
    // The new order has its own numbering, starting at 0000000001 in VB, and takes the custom
    // field from the quote. It is left open ("A"), unlike a paid order, which reads "F".
    EXPECT_EQ(os("0000000001").str("VB_Campo2").trimmed(), "LG");
    EXPECT_EQ(os("0000000001").str("VB_Situ"), "A");
}

// "Alterar Cabec." of a service order and of a service-order quote while
// another workstation (a process of its own) stores its own values in the
// same custom fields: the box names each field by the caption the shop gave
// it, as the dialog shows it, never by the table's field; nothing is written
// until a second "Gravar".
TEST_F(TelasOS, ConflitoNoCabecalhoNomeiaOsCamposLivresPelasLegendas) {
    AMB().AMB_CAMPOS1 = "Acabamento";
    AMB().AMB_CAMPOS3 = "Voltagem";
    // One custom field in conflict. n counts from 1, as in the field names VB_Campo2 or
    // ORS_Campo3, so the value lists below are indexed with n - 1.
    struct Campo {
        int n;
        const char *la, *aqui;  // stored by the other station, typed here
        const char* legenda;
    };
    struct Caso {
        const char* nome;
        bool orcamento;
        QList<Campo> campos;
    };
    // The order conflicts in one field and the quote in two, which also checks that the warning
    // gets a line per field, in field order.
    const Caso casos[] = {
        {"ordem de serviço", false, {{2, "PHILIPS", "SONY", "Marca"}}},
        {"orçamento de O.S.", true, {{1, "PRETO", "BRANCO", "Acabamento"}, {3, "110V", "220V", "Voltagem"}}},
    };
    const QDate hoje = QDate::currentDate();
    const QStringList campos = {"AZUL", "SAMSUNG", "X1", "123", "TV"};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Messages of the previous case would otherwise still be in the script when this one looks
        // at the last message.
        script->clear();
        QString aviso =
            "Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:";
        // Both lists start as the stored values and differ from them just in the conflicting
        // fields. daqui is therefore also the expected final state: typed values where there was a
        // conflict, the original ones elsewhere.
        QStringList deLa = campos, daqui = campos;
        for (const Campo& f : c.campos) {
            // For the order this adds: Marca: gravado agora "PHILIPS", digitado aqui "SONY". The
            // text is compared whole, so a table field name in place of the caption fails the
            // test.
            aviso += QString("\n%1: gravado agora \"%2\", digitado aqui \"%3\"").arg(f.legenda, f.la, f.aqui);
            deLa[f.n - 1] = f.la;
            daqui[f.n - 1] = f.aqui;
        }
        aviso += "\nConfira os valores; para gravar os digitados aqui, grave novamente.";
        const QString prefixo = c.orcamento ? "ORS" : "VB";
        // The header as stored, and as the other station stores it.
        doc::Cabecalho os{QString(),          hoje,   semTelaCli("000001"),
                          semTelaVen("0002"), campos, hoje.addDays(10)};
        orc::Cabecalho ors{
            QString(),        hoje,  hoje.addDays(10), semTelaCli("000001"), semTelaVen("0002"),
            hoje.addDays(20), campos};
        bool trocou = false;
        Relato rel;
        ASSERT_TRUE(c.orcamento ? orc::novoCabecalho(ors::ORCAMENTO_OS(), ors, trocou, rel).ok
                                : doc::novoCabecalho(OS(), os, trocou, rel).ok);
        // The header was built with an empty code; the one it was stored under is read from it
        // after novoCabecalho, so this line cannot move up.
        const QString codigo = c.orcamento ? ors.codigo : os.codigo;
        // Reads custom field n as stored now. Scope and order are reset first because the screen
        // shares this table and may have left its own. Orders are sought with "S" before the code,
        // as VB also holds sales under "V"; quotes use the bare code.
        auto armazenado = [&](int n) {
            engine::Table& t = c.orcamento ? T("ORS") : T("VB");
            t.clearScope();
            t.setOrder(1);
            EXPECT_TRUE(t.seek((c.orcamento ? "" : "S") + codigo));
            return t.str(QString("%1_Campo%2").arg(prefixo).arg(n)).trimmed();
        };
        CLOSE_ALL();
        OPEN_FILES(c.orcamento ? QStringList{"ORS", "IOO", "TOO", "CLI", "VEN", "PRO", "SER", "VB", "IVB",
                                             "OVB", "MMC"}
                               : kTabelas);
        script->onDialogOnce(c.orcamento ? "fManut_ORS" : "fManut_OS", [&](kit::Dialog& m) {
            kit::Browse& g = m.browse("GRID");
            // "Alterar Cabec." works on the highlighted row, so the document created for this case
            // is selected by its code in the first column.
            for (int i = 0; i < g.rowCount(); ++i)
                if (g.cell(i, 0).trimmed() == codigo) g.select(i);
            script->onDialogOnce(c.orcamento ? "fDados_ORS" : "fDados_OS", [&](kit::Dialog& d) {
                // The other station saves while the dialog here is open with the older values,
                // which is what creates the conflict. It is a separate process, so a failed
                // expectation there would not reach this test; success comes back as exit code 0
                // instead.
                const std::vector<int> fim = emEstacoes(1, [&](int) {
                    Relato r;
                    if (c.orcamento) {
                        orc::Cabecalho outro = ors;
                        outro.campos = deLa;
                        return orc::alteraCabecalho(ors::ORCAMENTO_OS(), outro, r, semTela).ok ? 0 : 1;
                    }
                    doc::Cabecalho outro = os;
                    outro.campos = deLa;
                    return doc::alteraCabecalho(OS(), outro, r, semTela).ok ? 0 : 1;
                });
                ASSERT_EQ(fim, std::vector<int>{0});
                for (const Campo& f : c.campos) d.enter(QString("%1_Campo%2").arg(prefixo).arg(f.n), f.aqui);
                d.press("Gravar");
                ASSERT_FALSE(script->messages().isEmpty());
                EXPECT_EQ(script->messages().last().text, aviso);
                // After the first "Gravar" the table must still hold the other station's values,
                // which shows that the warning came before anything was written.
                for (const Campo& f : c.campos) EXPECT_EQ(armazenado(f.n), f.la);
                ASSERT_TRUE(d.isOpen());
                d.press("Gravar");  // the conflict seen: written now
                if (d.isOpen()) d.press("Fechar");
            });
            m.press("Alterar Cabec.");
            m.press("Fechar");
        });
        c.orcamento ? MANUT_ORS() : MANUT_OS();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("|").toStdString();
        // Checks the five custom fields, not just those in conflict, so a second "Gravar" that
        // disturbed an untouched field would be caught too.
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(armazenado(n), daqui[n - 1]) << n;
    }
}

// Each mode of the sale's and the service order's screen titles the data
// dialog as the shop knows it; "Cancelar" shows none (only its question).
TEST_F(TelasOS, CadaModoTitulaODialogoDeDados) {
    // A table of screens and buttons, so that both screens go through the same steps. manut is the
    // routine that opens the screen; tela and dados are the names of its list and data dialogs.
    const struct {
        const char* nome;
        void (*manut)();
        QString tela, dados;
        QList<std::pair<QString, QString>> titulos;  // the screen's button, the title ("": no dialog)
    } telas[] = {
        {"venda",
         MANUT_VB,
         "fManut_VB",
         "fDados_VB",
         {{"Nova", "Inclusão de Venda"},
          {"Continuar", "Inclusão de Venda"},
          {"Consultar", "Consulta de Venda"},
          {"Alterar Cabec.", "Alteração de Cabeçalho"},
          {"Cancelar", ""}}},
        {"ordem de serviço",
         MANUT_OS,
         "fManut_OS",
         "fDados_OS",
         {{"Nova", "Inclusão de Ordem de Serviço"},
          {"Continuar", "Inclusão de Ordem de Serviço"},
          {"Consultar", "Consulta de Ordem de Serviço"},
          {"Alterar Cabec.", "Alteração de Cabeçalho de Ordem de Serviço"},
          {"Cancelar", ""}}},
    };
    // One open document of each kind, dated today: the screens list today's.
    for (const QString& chave : {"V" + venda({{"2", 1, 50}}), "S" + padrao()}) {
        // VB holds both kinds of document, told apart by the first letter of the key. The record
        // must be found and locked before its date can be changed; without today's date the list
        // would be empty and the row count below would fail.
        engine::Table& vb = T("VB");
        vb.clearScope();
        vb.setOrder(1);
        ASSERT_TRUE(vb.seek(chave) && vb.lock());
        vb.setValue("VB_Data", QDate::currentDate());
        vb.unlock();
    }
    for (const auto& t : telas) {
        SCOPED_TRACE(t.nome);
        for (const auto& [botao, titulo] : t.titulos) {
            SCOPED_TRACE(botao.toStdString());
            // Stays empty unless the data dialog opens and reports its title. For "Cancelar" the
            // expected title is empty as well, so the same comparison proves that no data dialog
            // appeared.
            QString visto;
            script->onDialogOnce(t.tela, [&](kit::Dialog& m) {
                // One row for each button means that the earlier ones left the document in place:
                // the data dialog is closed without saving, and "Cancelar" comes last in the list.
                ASSERT_EQ(m.browse("GRID").rowCount(), 1);
                if (!titulo.isEmpty())
                    script->onDialogOnce(t.dados, [&](kit::Dialog& d) {
                        visto = d.title();
                        d.press("Fechar");
                    });
                m.press(botao);
                m.press("Fechar");
            });
            CLOSE_ALL();
            // VBF is added here because kTabelas does not contain it.
            OPEN_FILES(kTabelas + QStringList{"VBF"});
            t.manut();
            EXPECT_EQ(visto, titulo);
            if (titulo.isEmpty()) {
                ASSERT_FALSE(script->messages().isEmpty());
                // The question being the last message also shows that no success message followed
                // it, unlike in the cancellation test above, where a yes was queued.
                EXPECT_TRUE(script->messages().last().text.startsWith("Deseja Cancelar"));
            }
        }
    }
}
