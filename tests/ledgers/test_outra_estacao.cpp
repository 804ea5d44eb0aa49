// Two workstations on one data folder settling the same instalments: the
// one that comes second writes nothing, says what happened and shows the
// ledger as it now is. The other workstation is a process of its own.
#include <sys/wait.h>
#include <unistd.h>

#include "data/linha_lida.h"
#include "engine/unitofwork.h"
#include "finance/pagar_receber_telas.h"
#include "finance/registra.h"
#include "fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "ledger/pagar_receber.h"
#include "support/estacoes.h"
#include "support/sem_tela.h"

namespace {

using fin::Meio;

class OutraEstacao : public LivrosGravacao {
protected:
    void SetUp() override {
        LivrosGravacao::SetUp();
        REGISTRA_FINANCEIRO();
        fornecedor("000002", "DISTRIBUIDORA NORTE");
        cliente("000002", "JOSE DA SILVA");
        conta(1, "CONTA MOVIMENTO", 1000);
        AMB().AMB_IMPAUTORCR = "N";
    }
    // The ledger screen's button pressed on the instalment's row, the screen
    // closed after whatever that button opened.
    void naLinha(const fin::Lado& s, const QString& codigo, const QString& botao) {
        script->onDialogOnce(s.receber ? "fManut_REC" : "fManut_PAG", [=](kit::Dialog& d) {
            kit::Browse& g = d.browse("GRID");
            for (int i = 0; i < g.rowCount(); ++i)
                if (g.cell(i, 0).trimmed() == codigo) g.select(i);
            d.press(botao);
            d.press("Fechar");
        });
    }
    // An open instalment of the party every case here uses.
    static Parcela aberta(const QString& codigo, const QDate& venc, double valor) {
        Parcela p;
        p.codigo = codigo;
        p.parte = "000002";
        p.venc = venc;
        p.valor = valor;
        return p;
    }

    // Two open instalments of party 000002, 290.00 in all.
    QStringList duasParcelas(const fin::Lado& s, const QDate& venc = QDate(2024, 1, 10)) {
        QStringList codigos;
        const double valores[] = {100, 190};
        for (int i = 0; i < 2; ++i) {
            Parcela p = aberta(cod(i + 1), venc.addMonths(i), valores[i]);
            s.receber ? receber(p) : pagar(p);
            codigos << p.codigo;
        }
        CLOSE_ALL();
        return codigos;
    }

    static fin::Pagamento dinheiro(double valor) {
        fin::Pagamento p;
        p.valor = valor;
        p.data = QDate(2024, 3, 1);
        return p;
    }

    // The other workstation pays `valor` in cash over `codigos` (several) or
    // on the one instalment, as its screens would; true when it went through.
    static bool outraEstacaoPaga(const fin::Lado& s, const QStringList& codigos, double valor) {
        const std::vector<int> fim = emEstacoes(1, [&](int) {
            fin::Avisos av;
            const Resultado r = fin::executaLivro(
                [&](fin::Livro& l) {
                    QList<fin::Parcela> lidas;
                    for (const QString& c : codigos) lidas << fin::leParcela(s, fin::achaParcela(l, s, c));
                    if (codigos.size() > 1) {
                        fin::quitaVarias(l, s, "000002", lidas, 0, dinheiro(valor), av);
                        return;
                    }
                    fin::Quitacao q;
                    q.valor = lidas[0].valor;
                    q.pag = dinheiro(valor);
                    q.pagoLido = lidas[0].pago;
                    fin::quitaParcela(l, s, codigos[0], q, av, semTela);
                },
                av);
            return r.ok ? 0 : 1;
        });
        return fim == std::vector<int>{0};
    }

    fin::Parcela parcelaDe(const fin::Lado& s, const QString& codigo) {
        engine::Table* t = acha(s.prefixo, 1, codigo);
        EXPECT_TRUE(t) << codigo.toStdString();
        return t ? fin::leParcela(s, *t) : fin::Parcela{};
    }

    // What a refused payment must leave as it found: the ledger, its history
    // and the cash book, row by row.
    QList<QStringList> livro(const fin::Lado& s) {
        return {conteudo(s.prefixo), conteudo(s.historico), conteudo("FLU")};
    }

    // Both stations' dialog: party 000002 listed (100.00 and 190.00) and
    // 290.00 typed, paid on 01/03/2024.
    static void listaETecla290(kit::Dialog& d) {
        d.enter("Parte", "2");
        d.next();
        d.press("Filtrar");
        EXPECT_EQ(d.text("Total").trimmed(), "290,00");
        d.enter("Valor", 290.0);
        d.enter("Data", QDate(2024, 3, 1));
        d.next();
    }
};

}  // namespace

// "Quitar Todas p/Cli." and "Quitar Todas p/Fornec.": both stations list
// party 000002 (100.00 and 190.00) and type 290.00; the other one pays first.
TEST_F(OutraEstacao, SeveralPaidMeanwhileElsewhereAreRefusedInWordsAndListedAgain) {
    struct Caso {
        const char* nome;
        const fin::Lado* s;
        int pagasLa;  // instalments the other station pays, oldest first
        const char* mensagem;
        const char* total;  // the screen's total after the refusal
        int linhas;         // rows still listed
        double valor;       // the amount to pay, cut to what is left
    };
    const Caso casos[] = {
        {"receber, as duas", &fin::RECEBER(), 2,
         "As contas deste cliente foram recebidas em outra estação de trabalho enquanto esta tela estava "
         "aberta. Nada foi gravado nesta estação.",
         "0,00", 0, 0},
        {"pagar, a primeira", &fin::PAGAR(), 1,
         "Parte das contas deste fornecedor foi paga em outra estação de trabalho enquanto esta tela estava "
         "aberta e agora resta R$ 190,00 a pagar. Nada foi gravado nesta estação: confira o valor e tente "
         "novamente.",
         "190,00", 1, 190},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fin::Lado& s = *c.s;
        const QStringList cods = duasParcelas(s);
        const QString pergunta =
            s.receber ? "Confirma o Recebimento das Contas" : "Confirma o pagamento das contas.";
        const int caixaAntes = caixa().size();
        CLOSE_ALL();
        script->clear();
        QList<QStringList> antes, depois;
        QString total, totalDesc;
        int linhas = -1;
        double valor = -1;
        bool habilitado = true;
        script->onDialogOnce(s.receber ? "fQuitaTRec" : "fQuitaTPAG", [&](kit::Dialog& d) {
            listaETecla290(d);
            ASSERT_TRUE(outraEstacaoPaga(s, cods.mid(0, c.pagasLa), c.pagasLa == 2 ? 290 : 100));
            antes = livro(s);
            d.press("Pagar");  // "Sim": refused
            depois = livro(s);
            total = d.text("Total").trimmed();
            totalDesc = d.text("TotalDesc").trimmed();
            linhas = d.browse("GRID").rowCount();
            valor = d.num("Valor");
            habilitado = d.isEnabled("Pagar");
            if (habilitado)
                d.press("Pagar");  // "Sim": what is left, paid here
            else
                d.press("Fechar");
        });
        script->answer(true);
        if (c.linhas > 0) script->answer(true);
        s.receber ? QUITATREC() : QUITATPAG();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        QStringList esperadas = {pergunta, c.mensagem};
        if (c.linhas > 0) esperadas << pergunta;
        EXPECT_EQ(mensagens(), esperadas);
        EXPECT_EQ(depois, antes);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(totalDesc, c.total);
        EXPECT_EQ(linhas, c.linhas);
        EXPECT_DOUBLE_EQ(valor, c.valor);
        EXPECT_EQ(habilitado, c.linhas > 0);
        // Each instalment paid once, by whichever station got to it.
        const QString hist = s.receber ? "RRE" : "PPA";
        for (const QString& codigo : cods) {
            EXPECT_DOUBLE_EQ(parcelaDe(s, codigo).saldo(), 0) << codigo.toStdString();
            EXPECT_EQ(historico(hist, codigo).size(), 1) << codigo.toStdString();
        }
        EXPECT_EQ(caixa().size(), caixaAntes + 2);
        CLOSE_ALL();
    }
}

// "Quitar Todas": the other station pays the first listed instalment
// (100.00) and adds a new one of 110.00 before this one presses the button,
// or pays the rest (190.00) while this one's box is up. The box tells what
// is left as the dialog's rebuilt list shows it, and that list stays as the
// box told it. One fresh folder per case.
struct CasoRefeita {
    const char* nome;
    bool receber;
    bool acrescenta;  // a new instalment; otherwise the rest paid while the box is up
    const char* mensagem;
    const char* total;
    int linhas;
};

void PrintTo(const CasoRefeita& c, std::ostream* os) { *os << c.nome; }

class RefeitaAntesDeDizer : public OutraEstacao, public ::testing::WithParamInterface<CasoRefeita> {};

TEST_P(RefeitaAntesDeDizer, SeveralRefusedTellWhatTheRebuiltListShows) {
    const CasoRefeita& c = GetParam();
    const fin::Lado& s = c.receber ? fin::RECEBER() : fin::PAGAR();
    const QStringList cods = duasParcelas(s);
    const QString pergunta =
        s.receber ? "Confirma o Recebimento das Contas" : "Confirma o pagamento das contas.";
    QString total, totalDesc;
    int linhas = -1;
    QList<QStringList> antes, depois;
    bool pagouOResto = false;
    script->onMessage([&](const kit::Shown&) {
        if (!c.acrescenta && !pagouOResto) pagouOResto = outraEstacaoPaga(s, cods.mid(1), 190);
    });
    script->onDialogOnce(s.receber ? "fQuitaTRec" : "fQuitaTPAG", [&](kit::Dialog& d) {
        listaETecla290(d);
        ASSERT_TRUE(outraEstacaoPaga(s, cods.mid(0, 1), 100));
        if (c.acrescenta) {
            const std::vector<int> fim = emEstacoes(1, [&](int) {
                fin::Parcela p;
                p.codigo = cod(3);
                p.parte = "000002";
                p.emissao = QDate(2024, 2, 1);
                p.venc = QDate(2024, 4, 10);
                p.valor = 110;
                fin::Avisos av;
                const Resultado r = fin::executaLivro(
                    [&](fin::Livro& l) {
                        fin::novaParcela(l, s, p, fin::Pagamento{}, av,
                                         CadastroLido::semTela(s.parte, p.parte), semTelaVen(p.codVen));
                    },
                    av);
                return r.ok ? 0 : 1;
            });
            ASSERT_EQ(fim, std::vector<int>{0});
        }
        antes = livro(s);
        d.press("Pagar");  // "Sim": refused
        depois = livro(s);
        total = d.text("Total").trimmed();
        totalDesc = d.text("TotalDesc").trimmed();
        linhas = d.browse("GRID").rowCount();
        d.press("Fechar");
    });
    script->answer(true);
    s.receber ? QUITATREC() : QUITATPAG();
    script->onMessage({});
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
    EXPECT_EQ(mensagens(), (QStringList{pergunta, c.mensagem}));
    EXPECT_EQ(total, QString(c.total));
    EXPECT_EQ(totalDesc, QString(c.total));
    EXPECT_EQ(linhas, c.linhas);
    EXPECT_EQ(pagouOResto, !c.acrescenta);
    if (c.acrescenta) EXPECT_EQ(depois, antes) << "nothing written here";
}

INSTANTIATE_TEST_SUITE_P(
    QuitarTodas, RefeitaAntesDeDizer,
    ::testing::Values(
        CasoRefeita{"ReceberUmaNova", true, true,
                    "Parte das contas deste cliente foi recebida em outra estação de trabalho enquanto esta "
                    "tela estava aberta e agora resta R$ 300,00 a receber. Nada foi gravado nesta estação: "
                    "confira o valor e tente novamente.",
                    "300,00", 2},
        CasoRefeita{"PagarUmaNova", false, true,
                    "Parte das contas deste fornecedor foi paga em outra estação de trabalho enquanto esta "
                    "tela estava aberta e agora resta R$ 300,00 a pagar. Nada foi gravado nesta estação: "
                    "confira o valor e tente novamente.",
                    "300,00", 2},
        CasoRefeita{"ReceberORestoLogoDepois", true, false,
                    "Parte das contas deste cliente foi recebida em outra estação de trabalho enquanto esta "
                    "tela estava aberta e agora resta R$ 190,00 a receber. Nada foi gravado nesta estação: "
                    "confira o valor e tente novamente.",
                    "190,00", 1},
        CasoRefeita{"PagarORestoLogoDepois", false, false,
                    "Parte das contas deste fornecedor foi paga em outra estação de trabalho enquanto esta "
                    "tela estava aberta e agora resta R$ 190,00 a pagar. Nada foi gravado nesta estação: "
                    "confira o valor e tente novamente.",
                    "190,00", 1}),
    [](const ::testing::TestParamInfo<CasoRefeita>& i) { return std::string(i.param.nome); });

// "Quitar" of one instalment of 100.00: the dialog is open with 100.00 to
// pay when the other station pays it whole, or 40.00 of it.
TEST_F(OutraEstacao, OnePaidMeanwhileElsewhereIsRefusedInWordsAndShownAsItIs) {
    struct Caso {
        const char* nome;
        const fin::Lado* s;
        double pagoLa;
        const char* mensagem;
        bool aberto;  // the dialog stays, with the figures of now
    };
    const Caso casos[] = {
        {"receber, inteira", &fin::RECEBER(), 100,
         "Esta conta foi recebida em outra estação de trabalho enquanto esta tela estava aberta. Nada foi "
         "gravado nesta estação.",
         false},
        {"pagar, em parte", &fin::PAGAR(), 40,
         "Foram pagos R$ 40,00 desta conta em outra estação de trabalho enquanto esta tela estava aberta e "
         "agora resta R$ 60,00 a pagar. Nada foi gravado nesta estação: confira o valor e tente novamente.",
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fin::Lado& s = *c.s;
        Parcela p = aberta(cod(9), QDate::currentDate(), 100);
        s.receber ? receber(p) : pagar(p);
        const int caixaAntes = caixa().size();
        CLOSE_ALL();
        script->clear();
        QList<QStringList> antes, depois;
        bool aberto = false;
        double vpago = -1, proposto = -1;
        QString saldoNaGrade;
        script->onDialogOnce(s.receber ? "fManut_REC" : "fManut_PAG", [&](kit::Dialog& d) {
            kit::Browse& g = d.browse("GRID");
            ASSERT_EQ(g.rowCount(), 1);
            g.select(0);
            d.press("Quitar");
            saldoNaGrade = g.cell(0, 4).trimmed();  // "Valor A Rec." / "Valor A Pagar"
            d.press("Fechar");
        });
        script->onDialogOnce(s.receber ? "fDados_REC" : "fDados_PAG", [&](kit::Dialog& d) {
            EXPECT_DOUBLE_EQ(d.num("VAPagar"), 100);
            ASSERT_TRUE(outraEstacaoPaga(s, {p.codigo}, c.pagoLa));
            antes = livro(s);
            d.press("Acao");
            depois = livro(s);
            aberto = d.isOpen();
            if (!aberto) return;
            vpago = d.num("VPago");
            proposto = d.num("VAPagar");
            d.press("Acao");  // what is left, paid here
        });
        s.receber ? MANUT_REC() : MANUT_PAG();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        EXPECT_EQ(mensagens(), QStringList{c.mensagem});
        EXPECT_EQ(depois, antes);
        EXPECT_EQ(aberto, c.aberto);
        if (c.aberto) {
            EXPECT_DOUBLE_EQ(vpago, c.pagoLa);
            EXPECT_DOUBLE_EQ(proposto, 100 - c.pagoLa);
        }
        EXPECT_EQ(saldoNaGrade, "0,00");
        const QString hist = s.receber ? "RRE" : "PPA";
        QList<QPair<QString, double>> pagamentos = {{"DIN", c.pagoLa}};
        if (c.aberto) pagamentos << qMakePair(QString("DIN"), 100 - c.pagoLa);
        EXPECT_EQ(historico(hist, p.codigo), pagamentos);
        EXPECT_DOUBLE_EQ(parcelaDe(s, p.codigo).pago, 100);
        EXPECT_EQ(caixa().size(), caixaAntes + pagamentos.size());
        CLOSE_ALL();
    }
}

// "Quitar" of one instalment of 100.00 with an amount typed (the money the
// cashier took) while the other station pays 65.00 of it: refused in words;
// the typed amount stays where the 35.00 left covers it, and a second press
// records that amount. One the balance no longer covers gives way to the
// balance the refusal names.
TEST_F(OutraEstacao, TypedAmountStaysAfterARefusalWhereTheBalanceCoversIt) {
    struct Caso {
        const char* nome;
        const fin::Lado* s;
        double digitado;
        double depois;  // the amount shown after the refusal, paid by the second press
    };
    const Caso casos[] = {
        {"receber, 10,00 cabe", &fin::RECEBER(), 10, 10},
        {"pagar, 35,00 cabe", &fin::PAGAR(), 35, 35},
        {"receber, 50,00 não cabe", &fin::RECEBER(), 50, 35},
    };
    int n = 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fin::Lado& s = *c.s;
        Parcela p = aberta(cod(++n), QDate::currentDate(), 100);
        s.receber ? receber(p) : pagar(p);
        CLOSE_ALL();
        script->clear();
        double mostrado = -1;
        bool fechou = false;
        naLinha(s, p.codigo, "Quitar");
        script->onDialogOnce(s.receber ? "fDados_REC" : "fDados_PAG", [&](kit::Dialog& d) {
            d.enter("VAPagar", c.digitado);
            d.next();
            ASSERT_TRUE(outraEstacaoPaga(s, {p.codigo}, 65));
            d.press("Acao");
            ASSERT_TRUE(d.isOpen());
            mostrado = d.num("VAPagar");
            d.press("Acao");
            fechou = !d.isOpen();
        });
        if (s.receber) script->answer(false);  // "Deseja Imprimir o Recibo ?"
        s.receber ? MANUT_REC() : MANUT_PAG();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        const QString foram = s.receber ? "Foram recebidos" : "Foram pagos";
        QStringList esperadas = {
            foram +
            " R$ 65,00 desta conta em outra estação de trabalho enquanto esta tela estava "
            "aberta e agora resta R$ 35,00 " +
            (s.receber ? "a receber" : "a pagar") +
            ". Nada foi gravado nesta estação: confira o valor e tente novamente."};
        if (s.receber) esperadas << "Deseja Imprimir o Recibo ?";
        EXPECT_EQ(mensagens(), esperadas);
        EXPECT_DOUBLE_EQ(mostrado, c.depois);
        EXPECT_TRUE(fechou);
        EXPECT_DOUBLE_EQ(parcelaDe(s, p.codigo).pago, 65 + c.depois);
        const QList<QPair<QString, double>> pagamentos = {{"DIN", 65}, {"DIN", c.depois}};
        EXPECT_EQ(historico(s.receber ? "RRE" : "PPA", p.codigo), pagamentos);
        CLOSE_ALL();
    }
}

// The other station has locked the instalments in its own unit of work and
// pays them a moment later. This one's bank credit waits for those locks
// and then finds nothing left to receive: no bank entry is written for
// money applied to no instalment.
TEST_F(OutraEstacao, SeveralLockedElsewhereAreReadOnlyOnceTheOtherUnitEnds) {
    const fin::Lado& s = fin::RECEBER();
    const QStringList cods = duasParcelas(s);
    QList<fin::Parcela> listadas;
    for (const QString& c : cods) listadas << parcelaDe(s, c);
    CLOSE_ALL();
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(canal[0]);
        engine::Table::setLockWait(5000);
        fin::Avisos av;
        const Resultado r = fin::executaLivro(
            [&](fin::Livro& l) {
                for (const QString& c : cods) l.trava(fin::achaParcela(l, s, c));
                const char pronto = 1;
                if (::write(canal[1], &pronto, 1) != 1) ::_exit(3);
                ::usleep(300 * 1000);
                fin::quitaVarias(l, s, "000002", listadas, 0, dinheiro(290), av);
            },
            av);
        ::_exit(r.ok ? 0 : 1);
    }
    ::close(canal[1]);
    char pronto = 0;
    ASSERT_EQ(::read(canal[0], &pronto, 1), 1);
    ::close(canal[0]);
    fin::Avisos av;
    fin::Pagamento credito = dinheiro(290);
    credito.meio = Meio::Conta;
    credito.apelido = "CONTA MOVIMENTO";
    const Resultado r = fin::executaLivro(
        [&](fin::Livro& l) { fin::quitaVarias(l, s, "000002", listadas, 0, credito, av); }, av);
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(
        r.mensagem,
        "As contas deste cliente foram recebidas em outra estação de trabalho enquanto esta tela estava "
        "aberta. Nada foi gravado nesta estação.");
    EXPECT_TRUE(av.logs.isEmpty());
    EXPECT_EQ(linhas("LCB"), 0);
    EXPECT_DOUBLE_EQ(saldoConta(1), 1000);
    for (const QString& c : cods) {
        EXPECT_EQ(historico("RRE", c), (QList<QPair<QString, double>>{{"DIN", parcelaDe(s, c).valor}}));
        EXPECT_DOUBLE_EQ(parcelaDe(s, c).saldo(), 0);
    }
}

// The refusal names the most telling thing the other station did to the
// listed instalments: paid before cancelled before changed.
TEST_F(OutraEstacao, TheRefusalNamesWhatTheOtherStationDid) {
    enum Acao { Recebe, Cancela, Baixa };  // receives it, cancels it, lowers its value to 50.00
    struct Caso {
        const char* nome;
        const fin::Lado* s;
        QList<Acao> acoes;  // on the first and second instalment, in turn
        const char* mensagem;
    };
    const Caso casos[] = {
        {"canceladas",
         &fin::RECEBER(),
         {Cancela, Cancela},
         "As contas deste cliente foram canceladas em outra estação de trabalho enquanto esta tela estava "
         "aberta. Nada foi gravado nesta estação."},
        {"uma alterada",
         &fin::PAGAR(),
         {Baixa},
         "Parte das contas deste fornecedor foi alterada em outra estação de trabalho enquanto esta tela "
         "estava aberta e agora resta R$ 240,00 a pagar. Nada foi gravado nesta estação: confira o valor e "
         "tente novamente."},
        {"recebida e cancelada",
         &fin::RECEBER(),
         {Cancela, Recebe},
         "As contas deste cliente foram recebidas em outra estação de trabalho enquanto esta tela estava "
         "aberta. Nada foi gravado nesta estação."},
    };
    int primeiro = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fin::Lado& s = *c.s;
        QStringList cods;
        for (double valor : {100.0, 190.0}) {
            Parcela p = aberta(cod(primeiro++), QDate(2024, 1, 10).addMonths(cods.size()), valor);
            s.receber ? receber(p) : pagar(p);
            cods << p.codigo;
        }
        QList<fin::Parcela> listadas;
        for (const QString& codigo : cods) listadas << parcelaDe(s, codigo);
        CLOSE_ALL();
        const std::vector<int> fim = emEstacoes(1, [&](int) {
            fin::Avisos av;
            const Resultado r = fin::executaLivro(
                [&](fin::Livro& l) {
                    for (int i = 0; i < c.acoes.size(); ++i) {
                        fin::Parcela p = fin::leParcela(s, fin::achaParcela(l, s, cods[i]));
                        if (c.acoes[i] == Cancela) {
                            fin::cancelaParcela(l, s, p.codigo, av, semTela);
                        } else if (c.acoes[i] == Baixa) {
                            p.valor = 50;
                            fin::alteraParcela(l, s, p, av, semTela);
                        } else {
                            fin::Quitacao q;
                            q.valor = p.valor;
                            q.pag = dinheiro(p.saldo());
                            fin::quitaParcela(l, s, p.codigo, q, av, semTela);
                        }
                    }
                },
                av);
            return r.ok ? 0 : 1;
        });
        ASSERT_EQ(fim, std::vector<int>{0});
        const QList<QStringList> antes = livro(s);
        fin::Avisos av;
        const Resultado r = fin::executaLivro(
            [&](fin::Livro& l) { fin::quitaVarias(l, s, "000002", listadas, 0, dinheiro(290), av); }, av);
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(livro(s), antes);
        EXPECT_TRUE(av.logs.isEmpty());
        CLOSE_ALL();
    }
}

// "Alterar" of one instalment while another station alters it too (its own
// process, its own dialog values): a field only the other station changed
// keeps its value; a field both changed is named with both values, nothing
// is written, and a second press writes this station's value.
TEST_F(OutraEstacao, AlterationKeepsWhatTheOtherStationChangedMeanwhile) {
    // Due today (the screen lists it), moved here by 5 days, there by 10.
    const QDate hoje = QDate::currentDate(), aqui = hoje.addDays(5), la = hoje.addDays(10);
    const QString aviso =
        "Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:\n"
        "Vencimento: gravado agora \"" +
        la.toString("dd/MM/yyyy") + "\", digitado aqui \"" + aqui.toString("dd/MM/yyyy") +
        "\"\n"
        "Confira os valores; para gravar os digitados aqui, grave novamente.";
    struct Caso {
        const char* nome;
        const fin::Lado* s;
        const char* campoOutra;  // the field the other station changes
        QStringList mensagens;
        QDate venc;            // stored at the end
        const char* portador;  // stored at the end
    };
    const Caso casos[] = {
        {"receber, outro campo", &fin::RECEBER(), "PORT", {}, aqui, "BANCO DO OUTRO"},
        {"pagar, mesmo campo", &fin::PAGAR(), "Venc", {aviso}, aqui, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fin::Lado& s = *c.s;
        Parcela p = aberta(cod(9), hoje, 100);
        s.receber ? receber(p) : pagar(p);
        CLOSE_ALL();
        script->clear();
        bool outra = false;
        QDate vencEntre;
        script->onDialogOnce(s.receber ? "fManut_REC" : "fManut_PAG", [&](kit::Dialog& d) {
            kit::Browse& g = d.browse("GRID");
            ASSERT_EQ(g.rowCount(), 1);
            g.select(0);
            d.press("Alterar");
            d.press("Fechar");
        });
        script->onDialogOnce(s.receber ? "fDados_REC" : "fDados_PAG", [&](kit::Dialog& d) {
            d.enter("Venc", aqui);
            outra = emEstacoes(1, [&](int) {
                        fin::Avisos av;
                        const Resultado r = fin::executaLivro(
                            [&](fin::Livro& l) {
                                fin::Parcela o = fin::leParcela(s, fin::achaParcela(l, s, p.codigo));
                                if (QString(c.campoOutra) == "Venc")
                                    o.venc = la;
                                else
                                    o.portador = "BANCO DO OUTRO";
                                fin::alteraParcela(l, s, o, av, semTela);
                            },
                            av);
                        return r.ok ? 0 : 1;
                    }) == std::vector<int>{0};
            d.press("Acao");
            vencEntre = parcelaDe(s, p.codigo).venc;
            if (d.isOpen()) d.press("Acao");
        });
        s.receber ? MANUT_REC() : MANUT_PAG();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        ASSERT_TRUE(outra);
        EXPECT_EQ(mensagens(), c.mensagens);
        if (!c.mensagens.isEmpty()) {
            EXPECT_EQ(script->messages()[0].title, "Aviso");
            EXPECT_EQ(vencEntre, la);  // nothing written by the first press
        }
        const fin::Parcela depois = parcelaDe(s, p.codigo);
        EXPECT_EQ(depois.venc, c.venc);
        EXPECT_EQ(depois.portador.trimmed(), QString(c.portador));
        EXPECT_DOUBLE_EQ(depois.valor, 100);
        CLOSE_ALL();
    }
}

// "Alterar" of one instalment (a surcharge typed) while another station
// settles it, alone or with "Quitar Todas", or cancels it: the save writes
// nothing, says why as the opening would, and the dialog closes over the
// ledger as it now is.
TEST_F(OutraEstacao, AlterationOfOneSettledOrCancelledMeanwhileWritesNothing) {
    enum Acao { Quita, QuitaTodas, Cancela };
    struct Caso {
        const char* nome;
        const fin::Lado* s;
        Acao acao;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"receber, quitada", &fin::RECEBER(), Quita,
         "Conta a Receber não pode ser Alterada, pois já foi Quitada"},
        {"receber, quitada com as outras", &fin::RECEBER(), QuitaTodas,
         "Conta a Receber não pode ser Alterada, pois já foi Quitada"},
        {"receber, cancelada", &fin::RECEBER(), Cancela,
         "Conta a Receber não pode ser Alterada, pois está Cancelada"},
        {"pagar, quitada", &fin::PAGAR(), Quita, "Conta a Pagar não pode ser Alterada, pois já foi Quitada"},
        {"pagar, quitada com as outras", &fin::PAGAR(), QuitaTodas,
         "Conta a Pagar não pode ser Alterada, pois já foi Quitada"},
        {"pagar, cancelada", &fin::PAGAR(), Cancela,
         "Conta a Pagar não pode ser Alterada, pois está Cancelada"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fin::Lado& s = *c.s;
        Parcela p = aberta(cod(++n), QDate::currentDate(), 62.53);
        s.receber ? receber(p) : pagar(p);
        CLOSE_ALL();
        script->clear();
        QList<QStringList> antes, depois;
        bool outra = false, aberto = true;
        naLinha(s, p.codigo, "Alterar");
        script->onDialogOnce(s.receber ? "fDados_REC" : "fDados_PAG", [&](kit::Dialog& d) {
            EXPECT_EQ(d.text("Codigo").trimmed(), p.codigo);
            d.enter("ACRE", 5.0);
            d.next();
            outra = emEstacoes(1, [&](int) {
                        fin::Avisos av;
                        const Resultado r = fin::executaLivro(
                            [&](fin::Livro& l) {
                                const fin::Parcela o = fin::leParcela(s, fin::achaParcela(l, s, p.codigo));
                                if (c.acao == Cancela)
                                    return fin::cancelaParcela(l, s, o.codigo, av, semTela);
                                if (c.acao == QuitaTodas)
                                    return fin::quitaVarias(l, s, "000002", {o}, 0, dinheiro(o.saldo()), av);
                                fin::Quitacao q;
                                q.valor = o.valor;
                                q.pag = dinheiro(o.saldo());
                                fin::quitaParcela(l, s, o.codigo, q, av, semTela);
                            },
                            av);
                        return r.ok ? 0 : 1;
                    }) == std::vector<int>{0};
            antes = livro(s);
            d.press("Acao");
            depois = livro(s);
            aberto = d.isOpen();
            if (aberto) d.press("Fechar");
        });
        s.receber ? MANUT_REC() : MANUT_PAG();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        ASSERT_TRUE(outra);
        EXPECT_EQ(mensagens(), QStringList{c.mensagem});
        EXPECT_EQ(depois, antes);
        EXPECT_FALSE(aberto);
        const fin::Parcela agora = parcelaDe(s, p.codigo);
        EXPECT_DOUBLE_EQ(agora.acre, 0);
        EXPECT_EQ(agora.cancelada, c.acao == Cancela);
        EXPECT_DOUBLE_EQ(agora.pago, c.acao == Cancela ? 0 : 62.53);
        CLOSE_ALL();
    }
}

// "Quitar" of one instalment of 100.00 while another station (a process of
// its own) changes a field the dialog shows and the payment writes, or puts
// the instalment in a state the dialog refuses on opening; this station has
// typed nothing, or a surcharge of 5.00. What the other station stored
// stays: a field typed here too is named with both values and nothing is
// written until the second press; an amount that no longer fits is refused
// in words over the figures of now; a cancelled or settled instalment is
// refused in the opening's words and the dialog closes.
TEST_F(OutraEstacao, PaymentOfOneKeepsWhatTheOtherStationStoredMeanwhile) {
    enum Acao { Valor120, Acre10, Desc30, Grupo2, Cancela, CancelaVenda, QuitaTodas };
    const QString recibo = "Deseja Imprimir o Recibo ?";
    struct Caso {
        const char* nome;
        const fin::Lado* s;
        Acao la;
        bool acreAqui;          // 5.00 of surcharge typed here
        QStringList mensagens;  // every box, in order
        bool segunda;           // the dialog stays after the first press, which wrote nothing
        double valor, acre, desc, pago;
        double grupo;
        bool cancelada;
    };
    const auto alteradaEm = [](const QString& resta) {
        return "Esta conta foi alterada em outra estação de trabalho enquanto esta tela estava aberta e "
               "agora "
               "resta " +
               resta + ". Nada foi gravado nesta estação: confira o valor e tente novamente.";
    };
    const QString alterada = alteradaEm("R$ 70,00 a pagar");
    const QString acreNosDois =
        "Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:\n"
        "Acréscimos(R$): gravado agora \"10,00\", digitado aqui \"5,00\"\n"
        "Confira os valores; para gravar os digitados aqui, grave novamente.";
    const Caso casos[] = {
        // A balance raised there is told even where the amount still fits:
        // the cashier took what the dialog showed.
        {"receber: valor 120 lá, nada aqui",
         &fin::RECEBER(),
         Valor120,
         false,
         {alteradaEm("R$ 120,00 a receber"), recibo},
         true,
         120,
         0,
         0,
         120,
         1,
         false},
        {"pagar: valor 120 lá, acréscimo aqui",
         &fin::PAGAR(),
         Valor120,
         true,
         {alteradaEm("R$ 125,00 a pagar")},
         true,
         120,
         5,
         0,
         125,
         1,
         false},
        {"receber: acréscimo lá e aqui",
         &fin::RECEBER(),
         Acre10,
         true,
         {acreNosDois, recibo},
         true,
         100,
         5,
         0,
         105,
         1,
         false},
        {"pagar: desconto lá, nada aqui",
         &fin::PAGAR(),
         Desc30,
         false,
         {alterada},
         true,
         100,
         0,
         30,
         70,
         1,
         false},
        {"receber: grupo lá, nada aqui",
         &fin::RECEBER(),
         Grupo2,
         false,
         {recibo},
         false,
         100,
         0,
         0,
         100,
         2,
         false},
        {"pagar: cancelada lá, acréscimo aqui",
         &fin::PAGAR(),
         Cancela,
         true,
         {"Conta não pode ser quitada, foi Cancelada"},
         false,
         100,
         0,
         0,
         0,
         1,
         true},
        {"receber: venda cancelada lá, nada aqui",
         &fin::RECEBER(),
         CancelaVenda,
         false,
         {"Conta não pode ser quitada, foi Cancelada"},
         false,
         100,
         0,
         0,
         0,
         1,
         true},
        {"pagar: quitada com as outras lá, acréscimo aqui",
         &fin::PAGAR(),
         QuitaTodas,
         true,
         {"Esta conta foi paga em outra estação de trabalho enquanto esta tela estava aberta. Nada foi "
          "gravado "
          "nesta estação."},
         false,
         100,
         0,
         0,
         100,
         1,
         false},
    };
    for (const char* g : {"GRE", "GPA"}) {
        linha(g, {{QString(g) + "_ID", 1}, {QString(g) + "_Desc", "GRUPO UM"}});
        linha(g, {{QString(g) + "_ID", 2}, {QString(g) + "_Desc", "GRUPO DOIS"}});
    }
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fin::Lado& s = *c.s;
        Parcela p = aberta(cod(++n), QDate::currentDate(), 100);
        QVariantMap grupo1 = {{s.receber ? "REC_IDGRE" : "PAG_IDGPA", 1.0}};
        if (s.receber) grupo1.insert("REC_Mod", "C");
        parcela(s.prefixo, s.campoParte, p, grupo1);
        const int caixaAntes = caixa().size();
        CLOSE_ALL();
        script->clear();
        QList<QStringList> antes, depois;
        bool outra = false, fechou = false;
        double propostoDepois = -1;
        naLinha(s, p.codigo, "Quitar");
        script->onDialogOnce(s.receber ? "fDados_REC" : "fDados_PAG", [&](kit::Dialog& d) {
            EXPECT_EQ(d.text("Codigo").trimmed(), p.codigo);
            EXPECT_EQ(d.text("Grupo").trimmed(), "GRUPO UM");
            if (c.acreAqui) {
                d.enter("ACRE", 5.0);
                d.next();
            }
            outra =
                emEstacoes(1, [&](int) {
                    fin::Avisos av;
                    const Resultado r = fin::executaLivro(
                        [&](fin::Livro& l) {
                            engine::Table& t = fin::achaParcela(l, s, p.codigo);
                            fin::Parcela o = fin::leParcela(s, t);
                            switch (c.la) {
                                case Cancela:
                                    return fin::cancelaParcela(l, s, o.codigo, av, semTela);
                                case CancelaVenda:
                                    l.trava(t);
                                    return fin::marcaParcelaCancelada(s, t);
                                case QuitaTodas:
                                    return fin::quitaVarias(l, s, "000002", {o}, 0, dinheiro(o.saldo()), av);
                                case Valor120:
                                    o.valor = 120;
                                    break;
                                case Acre10:
                                    o.acre = 10;
                                    break;
                                case Desc30:
                                    o.desc = 30;
                                    break;
                                case Grupo2:
                                    o.idGrupo = 2;
                                    break;
                            }
                            fin::alteraParcela(l, s, o, av, semTela);
                        },
                        av);
                    return r.ok ? 0 : 1;
                }) == std::vector<int>{0};
            antes = livro(s);
            d.press("Acao");
            depois = livro(s);
            if (!d.isOpen()) {
                fechou = true;
                return;
            }
            propostoDepois = d.num("VAPagar");
            d.press("Acao");
            fechou = !d.isOpen();
        });
        if (c.mensagens.contains(recibo)) script->answer(false);
        s.receber ? MANUT_REC() : MANUT_PAG();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        ASSERT_TRUE(outra);
        EXPECT_EQ(mensagens(), c.mensagens);
        EXPECT_TRUE(fechou);
        if (c.segunda || (!c.mensagens.isEmpty() && c.mensagens[0] != recibo))
            EXPECT_EQ(depois, antes) << "the first press wrote nothing";
        if (c.segunda) {
            EXPECT_DOUBLE_EQ(propostoDepois, c.pago) << "the balance of now proposed";
            if (c.la == Acre10) EXPECT_EQ(script->messages()[0].title, "Aviso");
        }
        const fin::Parcela agora = parcelaDe(s, p.codigo);
        EXPECT_DOUBLE_EQ(agora.valor, c.valor);
        EXPECT_DOUBLE_EQ(agora.acre, c.acre);
        EXPECT_DOUBLE_EQ(agora.desc, c.desc);
        EXPECT_DOUBLE_EQ(agora.pago, c.pago);
        EXPECT_DOUBLE_EQ(agora.idGrupo, c.grupo);
        EXPECT_EQ(agora.cancelada, c.cancelada);
        const bool pagouAqui = c.mensagens.isEmpty() || c.mensagens.last() == recibo || c.segunda;
        EXPECT_EQ(historico(s.receber ? "RRE" : "PPA", p.codigo).size(),
                  pagouAqui || c.la == QuitaTodas ? 1 : 0);
        EXPECT_EQ(caixa().size(), caixaAntes + (pagouAqui || c.la == QuitaTodas ? 1 : 0));
        CLOSE_ALL();
    }
}

// A payment of one instalment whose write fails at any point (a full disk)
// leaves the ledger, its history and the cash book as they were, with the
// dialog's reading merged in and without.
TEST_F(OutraEstacao, PaymentOfOneThatFailsToWriteLeavesNothing) {
    for (const fin::Lado* lado : {&fin::RECEBER(), &fin::PAGAR()}) {
        const fin::Lado& s = *lado;
        SCOPED_TRACE(s.prefixo.toStdString());
        Parcela p = aberta(cod(s.receber ? 1 : 2), QDate::currentDate(), 100);
        s.receber ? receber(p) : pagar(p);
        engine::Table* t = acha(s.prefixo, 1, p.codigo);
        ASSERT_TRUE(t);
        LinhaLida lida(*t);
        fin::Quitacao q;
        q.valor = 100;
        q.acre = 5;
        q.pag = dinheiro(105);
        const QList<QStringList> antes = livro(s);
        bool gravou = false;
        int falha = 1;
        for (; !gravou && falha < 40; ++falha) {
            engine::injectWriteFailure(falha);
            fin::Avisos av;
            const Resultado r =
                fin::executaLivro([&](fin::Livro& l) { fin::quitaParcela(l, s, p.codigo, q, av, lida); }, av);
            engine::injectWriteFailure(0);
            gravou = r.ok;
            if (!gravou) EXPECT_EQ(livro(s), antes) << "write " << falha;
        }
        ASSERT_TRUE(gravou);
        EXPECT_GT(falha, 4) << "the row, its history and the cash book each failed once";
        const fin::Parcela agora = parcelaDe(s, p.codigo);
        EXPECT_DOUBLE_EQ(agora.acre, 5);
        EXPECT_DOUBLE_EQ(agora.pago, 105);
        CLOSE_ALL();
    }
}
