// The sales screen driven as a user does: a new sale, lines by scanner,
// each payment form, consultation, cancellation and code change.
#include "common/pictures.h"
#include "data/arquivos.h"
#include "docscreens/tela.h"
#include "documents/fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "sales/vendas.h"
#include "support/estacoes.h"
#include "support/sem_tela.h"

namespace {

const QStringList kTabelas = {"REC", "FLU", "CLI", "CCV", "VEN", "VB",  "TVB", "IVB", "PRO", "MMC", "OVB",
                              "CH1", "CHE", "GRC", "CON", "LCO", "PRE", "COB", "BAN", "LCB", "VBF"};

class Telas : public Documentos {
protected:
    void SetUp() override {
        Documentos::SetUp();
        script->allowDefaultAnswers();
        AMB().AMB_CODBARGDIRETOVB = "S";
        AMB().AMB_FOCOCODBARVB = "S";
        AMB().AMB_COPIASAVB = "N";
        AMB().AMB_IMPRIMIRDVB = "N";
        DEFINEPICTURES();
        CLOSE_ALL();
        OPEN_FILES(kTabelas);
    }
    // A new sale for the customer and salesperson, two scans of product 1,
    // then the payment form `forma` driven by `paga`.
    void novaVenda(const QString& forma, const std::function<void(kit::Dialog&)>& paga) {
        script->onDialogOnce("fDados_VB", [&](kit::Dialog& d) {
            EXPECT_EQ(d.text("VB_Codigo").trimmed(), doc::proximoCodigo(P()));
            d.enter("VB_CodCli", "1");
            d.enter("VB_CodVen", "1");
            d.press("Gravar");
            EXPECT_EQ(d.text("NomeVen").trimmed(), "VENDEDOR UM");
            EXPECT_FALSE(d.isEnabled("Gravar"));
            EXPECT_EQ(d.focused(), "cCodBar");
            // The scanner: the code and Enter, twice, without the mouse.
            for (int i = 0; i < 2; ++i) {
                d.enter("cCodBar", "7890000000017");
                d.key(Qt::Key_Return);
                EXPECT_EQ(d.focused(), "cCodBar");
            }
            EXPECT_EQ(d.browse("GRID").rowCount(), 2);
            EXPECT_EQ(d.text("nTotalVB").trimmed(), "20,00");
            script->onDialogOnce("fFormaP", [&](kit::Dialog& f) { f.press(forma); });
            script->onDialogOnce(forma == "Vista"    ? "fFormaPVBV"
                                 : forma == "Prazo"  ? "fFormaPVBP"
                                 : forma == "Cheque" ? "fFormaPVBH"
                                                     : "fFormaPVBX",
                                 paga);
            d.key(Qt::Key_F9);
            // Reset for the next sale.
            EXPECT_TRUE(d.isEnabled("Gravar"));
            EXPECT_EQ(d.browse("GRID").rowCount(), 0);
            d.press("Fechar");
        });
        novaPelaTela();
    }
    // A payment finalised today, for a sale of today.
    static doc::Pedido hoje(doc::Pedido p) {
        p.data = p.dataDocumento = QDate::currentDate();
        return p;
    }
    // The sales screen's "Nova", then "Fechar": the sale dialog's handler runs in between.
    void novaPelaTela() {
        script->onDialogOnce("fManut_VB", [](kit::Dialog& m) {
            m.press("Nova");
            m.press("Fechar");
        });
        CLOSE_ALL();
        OPEN_FILES(kTabelas);
        MANUT_VB();
    }
};

}  // namespace

TEST_F(Telas, VendaAVistaPeloTecladoEScanner) {
    novaVenda("Vista", [](kit::Dialog& f) {
        f.setValue("TipoDesc", "Porcentagem");
        f.enter("Desconto", 10.0);
        f.enter("ValorPago", 20.0);
        f.next();
        EXPECT_EQ(f.text("Troco").trimmed(), "2,00");
        f.press("Confirmar");
    });
    EXPECT_EQ(vb("0000000001", "VB_Situ"), "F");
    EXPECT_DOUBLE_EQ(vbn("0000000001", "VB_ValorP"), 18);
    EXPECT_DOUBLE_EQ(vbn("0000000001", "VB_Troco"), 2);
    EXPECT_DOUBLE_EQ(estoque("1"), 98);
    // The receipt question was asked (and answered No by default).
    bool perguntou = false;
    for (const auto& m : script->messages())
        perguntou |= m.text == "Deseja Imprimir o Comprovante de Venda ?";
    EXPECT_TRUE(perguntou);
}

TEST_F(Telas, VendaAPrazoComPlanoEAlteracaoRecusadaMantemOPlano) {
    novaVenda("Prazo", [&](kit::Dialog& f) {
        f.enter("NPar", 2.0);
        f.press("Gerar Parcelas");
        EXPECT_EQ(f.browse("GRID").rowCount(), 2);
        // A plan that no longer adds up is refused and kept.
        script->onDialogOnce("fAlteraParcela", [](kit::Dialog& a) {
            a.enter("Valor", 5.0);
            a.press("Gravar");
        });
        f.press("Alterar Parcela");
        f.press("Confirmar");
        EXPECT_TRUE(script->messages().last().text.startsWith(
            "A soma do valor das parcelas mais a entrada está menor"));
        EXPECT_EQ(f.browse("GRID").rowCount(), 2);
        f.press("Gerar Parcelas");
        f.press("Confirmar");
    });
    EXPECT_EQ(vb("0000000001", "VB_FormaP"), "P");
    EXPECT_EQ(linhas("REC"), 2);
    EXPECT_DOUBLE_EQ(soma("REC", "REC_Valor"), 20);
}

TEST_F(Telas, VendaComChequesEConvenio) {
    novaVenda("Cheque", [&](kit::Dialog& f) {
        f.enter("NPar", 2.0);
        f.next();
        EXPECT_EQ(f.text("CHE_Valor").trimmed(), "10,00");
        f.enter("CHE_NUM", "1");
        f.press("Incluir Cheque");
        f.enter("CHE_NUM", "2");
        f.press("Incluir Cheque");
        EXPECT_FALSE(f.isEnabled("IncluirCheque"));
        f.press("Confirmar");
    });
    EXPECT_EQ(linhas("CHE", campo("CHE_Situ", "A")), 2);
    novaVenda("Convenio", [&](kit::Dialog& f) {
        f.enter("Convenio", "1");
        f.enter("NPar", 4.0);
        f.next();
        EXPECT_EQ(script->messages().last().text, "O convênio:CARTAO aceita no máximo 3 parcelas");
        EXPECT_DOUBLE_EQ(f.num("NPar"), 1);
        f.enter("NPar", 2.0);
        f.press("Confirmar");
    });
    EXPECT_EQ(linhas("LCO", campo("LCO_Situ", "Q")), 2);
}

// Interest that would take the amount to pay past what the screens show is
// refused as the rate is left, in words, and goes back to 0: the amounts
// shown stay readable and nothing is stored.
TEST_F(Telas, JurosQueLevamOTotalAlemDaTelaSaoRecusadosNoCampo) {
    const QString v = venda({{"1", 2, 10}}, "0001", "000001", QDate::currentDate());
    CLOSE_ALL();
    OPEN_FILES(kTabelas);
    script->onDialogOnce("fFormaP", [](kit::Dialog& f) { f.press("Prazo"); });
    script->onDialogOnce("fFormaPVBP", [this](kit::Dialog& f) {
        f.enter("NPar", 999.0);
        f.enter("Juros", 2.0);
        f.next();
        ASSERT_FALSE(script->messages().isEmpty());
        EXPECT_EQ(script->messages().last().text,
                  "O valor total da venda com juros passa de R$ 999.999.999,99, o maior valor que o sistema "
                  "aceita. Diminua os juros ou o número de parcelas.");
        EXPECT_DOUBLE_EQ(f.num("Juros"), 0);
        EXPECT_EQ(f.text("APagar").trimmed(), "20,00");
        f.press("Fechar");
    });
    script->onDialogOnce("fDados_VB", [](kit::Dialog& d) {
        d.key(Qt::Key_F9);
        d.press("Fechar");
    });
    script->onDialogOnce("fManut_VB", [](kit::Dialog& m) {
        m.press("Continuar");
        m.press("Fechar");
    });
    MANUT_VB();
    EXPECT_EQ(vb(v, "VB_Situ"), "A");
    EXPECT_EQ(linhas("REC"), 0);
}

TEST_F(Telas, CancelamentoETrocaDeCodigoPelaTela) {
    const QString v = venda({{"2", 1, 50}}, "0001", "000001", QDate::currentDate());
    ASSERT_TRUE(finaliza(v, pedido("V", 50)).ok);
    CLOSE_ALL();
    OPEN_FILES(kTabelas);
    script->onDialog("fManut_VB", [&](kit::Dialog& m) {
        EXPECT_EQ(m.browse("GRID").rowCount(), 1);
        // Continuing a finalised sale is refused.
        m.press("Continuar");
        EXPECT_EQ(script->messages().last().text, "Venda Finalizada, não pode ser continuada !");
        script->answer(true);
        m.press("Cancelar");
        EXPECT_EQ(script->messages().last().text, "Venda cancelada com sucesso.");
        EXPECT_EQ(m.browse("GRID").cell(0, 6).trimmed(), "Cancelada");
        script->onDialogOnce("fAltera_Codigo", [](kit::Dialog& a) {
            a.enter("Novo", "9");
            a.press("Alterar");
        });
        m.press("Alterar Código");
        EXPECT_EQ(m.browse("GRID").cell(0, 0).trimmed(), "0000000009");
        m.press("Fechar");
    });
    MANUT_VB();
    EXPECT_EQ(linhas("FLU", campo("FLU_Doc", "0000000009")), 2);
}

TEST_F(Telas, EstoqueInsuficienteContaAsLinhasAindaNaoBaixadas) {
    AMB().AMB_ESTQMENORVB = "N";
    produto("9", 5, 10, "7890000000099");
    CLOSE_ALL();
    OPEN_FILES(kTabelas);
    script->onDialogOnce("fDados_VB", [&](kit::Dialog& d) {
        d.press("Gravar");
        for (int i = 0; i < 2; ++i) {
            d.enter("cCodPro", "9");
            d.enter("nQuant", 3.0);
            d.press("Incluir Item(F2)");
        }
        // Leaving the quantity compares and zeroes it; the line is then refused for its quantity.
        const auto& m = script->messages();
        ASSERT_GE(m.size(), 2);
        EXPECT_EQ(m[m.size() - 2].text,
                  "Quantidade insuficiente em Estoque, este produto possui apenas:2,000 em estoque, sendo "
                  "que já está "
                  "cadastrada:3,000");
        EXPECT_EQ(m.last().text, "A Quantidade deve ser maior que 0");
        EXPECT_EQ(d.browse("GRID").rowCount(), 1);
        d.press("Fechar");
    });
    script->onDialogOnce("fManut_VB", [](kit::Dialog& m) {
        m.press("Nova");
        m.press("Fechar");
    });
    MANUT_VB();
}

// A line that would take the sale past what "Total" and the closing dialog
// show is refused where it is typed, naming the total; the sale keeps its
// lines and its total in sight.
TEST_F(Telas, LinhaAlemDoTotalDaTelaERecusadaAoIncluir) {
    produto("8", 1000000, 99999.99);
    CLOSE_ALL();
    OPEN_FILES(kTabelas);
    script->onDialogOnce("fDados_VB", [&](kit::Dialog& d) {
        d.press("Gravar");
        for (double q : {10000.0, 1.0}) {
            d.enter("cCodPro", "8");
            d.enter("nQuant", q);
            d.press("Incluir Item(F2)");
        }
        ASSERT_FALSE(script->messages().isEmpty());
        EXPECT_EQ(script->messages().last().text,
                  "O valor é grande demais para o total da venda e não foi gravado.");
        EXPECT_EQ(d.browse("GRID").rowCount(), 1);
        EXPECT_EQ(d.text("nTotalVB").trimmed(), "999.999.900,00");
        d.press("Fechar");
    });
    novaPelaTela();
}

// The sale stores only what was meant: no impossible date, no customer made
// of letters, a code trimmed before it is zero-filled, and "1,5" sold as
// one and a half even when the decimals setting was out of range at start.
TEST_F(Telas, VendaGravaSoOQueFoiDigitado) {
    Ambiente& a = AMB();
    for (QString* p :
         {&a.AMB_PICTUREQ06, &a.AMB_PICTUREQ07, &a.AMB_PICTUREQ08, &a.AMB_PICTUREQ09, &a.AMB_PICTUREQ10,
          &a.AMB_PICTUREQ11, &a.AMB_PICTUREQ12, &a.AMB_PICTUREQ13, &a.AMB_PICTUREQ14, &a.AMB_PICTUREQ15})
        p->clear();
    a.AMB_CASASQ = 7;
    DEFINEPICTURES();
    a.AMB_CODBARGDIRETOVB = "N";
    QString codigo;
    script->onDialogOnce("fDados_VB", [&](kit::Dialog& d) {
        codigo = d.text("VB_Codigo").trimmed();
        EXPECT_TRUE(d.enter("VB_Data", "31/02/2025"));
        EXPECT_FALSE(d.enter("VB_CodCli", "1"));
        EXPECT_FALSE(d.press("Gravar"));
        EXPECT_TRUE(d.enter("VB_Data", "  /  /    "));
        EXPECT_FALSE(d.press("Gravar"));
        EXPECT_TRUE(d.enter("VB_Data", "10/03/2025"));
        EXPECT_FALSE(d.enter("VB_CodCli", "abc"));
        EXPECT_TRUE(d.enter("VB_CodCli", " 000001 "));
        EXPECT_TRUE(d.press("Gravar"));
        EXPECT_EQ(d.text("NomeCli").trimmed(), "CLIENTE UM");
        EXPECT_TRUE(d.enter("cCodPro", "1"));
        EXPECT_TRUE(d.enter("nQuant", "1,5"));
        EXPECT_TRUE(d.press("Incluir Item(F2)"));
        EXPECT_EQ(d.browse("GRID").rowCount(), 1);
        d.press("Fechar");
    });
    novaPelaTela();
    CLOSE_ALL();
    OPEN_FILES(kTabelas);
    engine::Table& vb = engine::areas().area("VB");
    vb.setOrder(0);
    vb.goTop();
    ASSERT_FALSE(vb.eof());
    EXPECT_EQ(vb.str("VB_Codigo").trimmed(), codigo);
    EXPECT_EQ(vb.date("VB_Data"), QDate(2025, 3, 10));
    EXPECT_EQ(vb.str("VB_CodCli"), "000001");
    vb.skip();
    EXPECT_TRUE(vb.eof()) << "one sale only";
    engine::Table& ivb = engine::areas().area("IVB");
    ivb.setOrder(0);
    ivb.goTop();
    ASSERT_FALSE(ivb.eof());
    EXPECT_DOUBLE_EQ(ivb.num("IVB_Quant"), 1.5);
}

// The header's names are read from CLI and VEN, which a screen may be
// browsing: the table keeps its order and its row, or its end.
TEST_F(Telas, NomeDoCabecalhoDeixaATabelaOndeEstava) {
    linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "CLIENTE DOIS"}});
    engine::Table& cli = engine::areas().area("CLI");
    for (const bool noFim : {false, true}) {
        cli.setOrder(0);
        cli.goTo(2);
        if (noFim) cli.skip();
        ASSERT_EQ(cli.eof(), noFim);
        EXPECT_EQ(tdoc::nomeDe("CLI", 1, "000001", "CLI_Nome").trimmed(), "CLIENTE UM") << noFim;
        EXPECT_EQ(cli.order(), 0) << noFim;
        EXPECT_EQ(cli.eof(), noFim);
        if (!noFim) EXPECT_EQ(cli.recNo(), 2);
    }
}

// "Alterar Cabec." while another workstation (a process of its own) works on
// the same sale between the dialog opening and "Gravar": a sale finalised or
// cancelled meanwhile is refused in the words of its opening and keeps its
// header; another station's customer stays when the user changed only the
// salesperson; a customer changed on both is named, nothing is written, and
// a second "Gravar" writes the user's one knowingly.
TEST_F(Telas, AlterarCabecalhoComOutraEstacaoNoMeio) {
    linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "CLIENTE DOIS"}, {"CLI_AI", "A"}});
    linha("CLI", {{"CLI_Codigo", "000003"}, {"CLI_Nome", "CLIENTE TRES"}, {"CLI_AI", "A"}});
    linha("VEN", {{"VEN_Codigo", "0002"}, {"VEN_Nome", "VENDEDOR DOIS"}, {"VEN_ComiP", 5.0}});
    const QString cliente2 =
        "Outra estação alterou este registro enquanto ele estava aberto aqui, e nada "
        "foi gravado:\nCliente: gravado agora \"000002\", digitado aqui \"000003\"\n"
        "Confira os valores; para gravar os digitados aqui, grave novamente.";
    enum La { Finaliza, Cancela, MudaCliente };
    struct Caso {
        const char* nome;
        La la;                           // what the other station does
        const char *cliente, *vendedor;  // typed here (blank: left as loaded)
        QString aviso;                   // what the first "Gravar" says (none: it saves)
        const char *cliFim, *venFim, *situ;
    };
    const Caso casos[] = {
        {"finalizada", Finaliza, "", "2", "Venda Finalizada, não pode Alterar o Cabeçalho !", "000001",
         "0001", "F"},
        {"cancelada", Cancela, "3", "", "Venda Cancelada, não pode Alterar o Cabeçalho !", "000001", "0001",
         "C"},
        {"cliente de lá, vendedor daqui", MudaCliente, "", "2", QString(), "000002", "0002", "A"},
        {"cliente nos dois", MudaCliente, "3", "", cliente2, "000003", "0001", "A"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script->clear();
        const QString v = venda({{"1", 1, 10}}, "0001", "000001", QDate::currentDate());
        CLOSE_ALL();
        OPEN_FILES(kTabelas);
        script->onDialogOnce("fManut_VB", [&](kit::Dialog& m) {
            kit::Browse& g = m.browse("GRID");
            for (int i = 0; i < g.rowCount(); ++i)
                if (g.cell(i, 0).trimmed() == v) g.select(i);
            script->onDialogOnce("fDados_VB", [&](kit::Dialog& d) {
                const std::vector<int> fim = emEstacoes(1, [&](int) {
                    Relato rel;
                    if (c.la == Finaliza) return finaliza(v, hoje(pedido("V", 10))).ok ? 0 : 1;
                    if (c.la == Cancela) return doc::cancela(P(), v, rel, semTela).ok ? 0 : 1;
                    doc::Cabecalho outro{v, QDate::currentDate(), semTelaCli("000002"), semTelaVen("0001")};
                    return doc::alteraCabecalho(P(), outro, rel, semTela).ok ? 0 : 1;
                });
                ASSERT_EQ(fim, std::vector<int>{0});
                if (*c.cliente) d.enter("VB_CodCli", c.cliente);
                if (*c.vendedor) d.enter("VB_CodVen", c.vendedor);
                d.press("Gravar");
                if (!c.aviso.isEmpty()) {
                    ASSERT_FALSE(script->messages().isEmpty());
                    EXPECT_EQ(script->messages().last().text, c.aviso);
                    EXPECT_EQ(vb(v, "VB_CodCli"), c.la == MudaCliente ? "000002" : "000001");
                    EXPECT_EQ(vb(v, "VB_CodVen"), "0001");
                    ASSERT_TRUE(d.isOpen());
                    d.press("Gravar");  // a conflict seen: written now; a refusal: refused again
                }
                if (d.isOpen()) d.press("Fechar");
            });
            m.press("Alterar Cabec.");
            m.press("Fechar");
        });
        MANUT_VB();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("|").toStdString();
        EXPECT_EQ(vb(v, "VB_CodCli"), c.cliFim);
        EXPECT_EQ(vb(v, "VB_CodVen"), c.venFim);
        EXPECT_EQ(vb(v, "VB_Situ"), c.situ);
        if (c.la == Finaliza)  // the commission stays with the salesperson who sold
            EXPECT_EQ(linhas("CCV", campo("CCV_CodVen", "0002")), 0);
    }
}

// The notes of a sale being continued ("Observações(F6)") while another
// workstation finalises it, renumbers it or stores its own notes: refused in
// the words of the dialog's opening, refused without writing under a code no
// sale has, or named as a conflict and written only by a second "Gravar".
TEST_F(Telas, ObservacoesComOutraEstacaoNoMeio) {
    enum La { Finaliza, TrocaCodigo, GravaNotas };
    struct Caso {
        const char* nome;
        La la;
        QString aviso;  // what the first "Gravar" says
        bool segunda;   // a second "Gravar" writes the notes typed here
    };
    const Caso casos[] = {
        {"finalizada", Finaliza, "Venda Finalizada, não pode ser continuada !", false},
        {"código trocado", TrocaCodigo, "Não Consegui Gravar, tente novamente", false},
        {"notas nos dois", GravaNotas,
         "Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:\n"
         "Observações: gravado agora \"LA\", digitado aqui \"AQUI\"\n"
         "Confira os valores; para gravar os digitados aqui, grave novamente.",
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script->clear();
        const QString v = venda({{"1", 1, 10}}, "0001", "000001", QDate::currentDate());
        const QString novo = ZEROCOD(QString::number(v.toInt() + 500), 10);
        CLOSE_ALL();
        OPEN_FILES(kTabelas);
        script->onDialogOnce("fManut_VB", [&](kit::Dialog& m) {
            kit::Browse& g = m.browse("GRID");
            for (int i = 0; i < g.rowCount(); ++i)
                if (g.cell(i, 0).trimmed() == v) g.select(i);
            script->onDialogOnce("fDados_VB", [&](kit::Dialog& d) {
                script->onDialogOnce("fOVB", [&](kit::Dialog& n) {
                    const std::vector<int> fim = emEstacoes(1, [&](int) {
                        if (c.la == Finaliza) return finaliza(v, hoje(pedido("V", 10))).ok ? 0 : 1;
                        if (c.la == TrocaCodigo) return doc::trocaCodigo(P(), v, novo, semTela).ok ? 0 : 1;
                        return doc::gravaObs(P(), v, "LA", semTela).ok ? 0 : 1;
                    });
                    ASSERT_EQ(fim, std::vector<int>{0});
                    n.enter("OBS", QString("AQUI"));
                    n.press("Gravar");
                    ASSERT_FALSE(script->messages().isEmpty());
                    EXPECT_EQ(script->messages().last().text, c.aviso);
                    ASSERT_TRUE(n.isOpen());
                    if (c.segunda) n.press("Gravar");
                    if (n.isOpen()) n.press("Fechar");
                });
                d.press("Obs");
                d.press("Fechar");
            });
            m.press("Continuar");
            m.press("Fechar");
        });
        MANUT_VB();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("|").toStdString();
        const QStringList notas = [&] {
            QStringList r;
            engine::Table& t = T("OVB");
            t.clearScope();
            t.setOrder(0);
            for (t.goTop(); !t.eof(); t.skip()) r << t.str("OVB_CodVB") + ":" + t.str("OVB_Obs").trimmed();
            return r;
        }();
        const QStringList esperadas = c.la == GravaNotas ? QStringList{v + ":AQUI"} : QStringList{};
        EXPECT_EQ(notas.filter(v + ":") + notas.filter(novo + ":"), esperadas);
        if (c.la == Finaliza) EXPECT_EQ(vb(v, "VB_Situ"), "F");
    }
}

// "Finalizar" of a sale being continued while another workstation changes
// its customer and adds an item between the payment dialog's opening and
// "Confirmar": refused saying what changed, nothing written; the payment
// dialog closes and the sale dialog shows the sale as stored, so the next
// "Finalizar" shows the new total and is paid for the new customer.
TEST_F(Telas, FinalizarComOutraEstacaoNoMeio) {
    linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "CLIENTE DOIS"}, {"CLI_AI", "A"}});
    const QString v = venda({{"1", 1, 10}}, "0001", "000001", QDate::currentDate());
    CLOSE_ALL();
    OPEN_FILES(kTabelas);
    const QString recusa =
        "O cliente e os itens desta venda foram alterados em outra estação de trabalho enquanto esta tela "
        "estava aberta e agora o total é R$ 20,00. Nada foi gravado nesta estação: confira o valor e tente "
        "novamente.";
    script->onDialogOnce("fManut_VB", [&](kit::Dialog& m) {
        kit::Browse& g = m.browse("GRID");
        for (int i = 0; i < g.rowCount(); ++i)
            if (g.cell(i, 0).trimmed() == v) g.select(i);
        script->onDialogOnce("fDados_VB", [&](kit::Dialog& d) {
            script->onDialogOnce("fFormaP", [](kit::Dialog& f) { f.press("Vista"); });
            script->onDialogOnce("fFormaPVBV", [&](kit::Dialog& f) {
                EXPECT_EQ(f.text("Total").trimmed(), "10,00");
                const std::vector<int> fim = emEstacoes(1, [&](int) {
                    Relato rel;
                    QString seq = doc::sequenciaAtual(P(), v);
                    bool achou = true;
                    return doc::alteraCabecalho(
                               P(), {v, QDate::currentDate(), semTelaCli("000002"), semTelaVen("0001")}, rel,
                               semTela)
                                       .ok &&
                                   doc::incluiLinha(P(), v, {semTelaPro("1"), 1, 10}, seq, achou, semTela).ok
                               ? 0
                               : 1;
                });
                ASSERT_EQ(fim, std::vector<int>{0});
                f.enter("ValorPago", 10.0);
                f.press("Confirmar");
                EXPECT_EQ(script->messages().last().text, recusa);
                EXPECT_FALSE(f.isOpen());
            });
            d.key(Qt::Key_F9);
            EXPECT_EQ(vb(v, "VB_Situ"), "A");
            EXPECT_EQ(linhas("FLU") + linhas("CCV"), 0);
            // The sale as stored, before the payment is typed again.
            EXPECT_EQ(d.text("VB_CodCli").trimmed(), "000002");
            EXPECT_EQ(d.text("NomeCli").trimmed(), "CLIENTE DOIS");
            EXPECT_EQ(d.text("nTotalVB").trimmed(), "20,00");
            EXPECT_EQ(d.browse("GRID").rowCount(), 2);
            script->onDialogOnce("fFormaP", [](kit::Dialog& f) { f.press("Vista"); });
            script->onDialogOnce("fFormaPVBV", [](kit::Dialog& f) {
                EXPECT_EQ(f.text("Total").trimmed(), "20,00");
                f.press("Confirmar");
            });
            d.key(Qt::Key_F9);
            d.press("Fechar");
        });
        m.press("Continuar");
        m.press("Fechar");
    });
    MANUT_VB();
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("|").toStdString();
    EXPECT_EQ(vb(v, "VB_Situ"), "F");
    EXPECT_DOUBLE_EQ(vbn(v, "VB_ValorP"), 20);
    EXPECT_EQ(linhas("FLU",
                     [&](engine::Table& t) {
                         return t.str("FLU_Doc") == v && t.str("FLU_CodCli") == "000002" &&
                                t.num("FLU_Valor") == 20;
                     }),
              1);
}
