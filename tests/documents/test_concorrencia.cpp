// Two processes selling the same product at once.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QSet>

#include "documents/fixture.h"
#include "engine/unitofwork.h"
#include "support/estacoes.h"
#include "support/sem_tela.h"

TEST_F(Documentos, DoisProcessosVendemOMesmoProduto) {
    CLOSE_ALL();
    auto vende = [this](int n) {
        engine::Table::setLockWait(5000);
        for (int i = 0; i < n; ++i) {
            doc::Cabecalho c{QString(), QDate(2016, 1, 10), semTelaCli("000001"), semTelaVen("0001")};
            bool trocou = false;
            Relato logs;
            if (!doc::novoCabecalho(P(), c, trocou, logs).ok) return 2;
            QString seq = "000";
            bool achou = true;
            if (!doc::incluiLinha(P(), c.codigo, doc::Linha{semTelaPro("1"), 1, 10}, seq, achou, semTela).ok)
                return 3;
            Relato rel;
            if (!doc::finaliza(P(), c.codigo, pedido("V", 10), rel).ok) return 4;
        }
        return 0;
    };
    constexpr int N = 10;
    pid_t pids[2];
    for (pid_t& p : pids) {
        p = fork();
        ASSERT_GE(p, 0);
        if (p == 0) _exit(vende(N));
    }
    for (pid_t p : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(p, &status, 0), p);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_DOUBLE_EQ(estoque("1"), 100 - 2 * N);
    EXPECT_EQ(linhas("MMC"), 2 * N);
    EXPECT_EQ(linhas("FLU"), 2 * N);
    QSet<QString> codigos;
    engine::Table& t = T("VB");
    t.setOrder(0);
    for (t.goTop(); !t.eof(); t.skip()) codigos.insert(t.str("VB_Codigo"));
    EXPECT_EQ(codigos.size(), 2 * N);
    EXPECT_EQ(linhas("VB", campo("VB_Situ", "F")), 2 * N);
}

// Two cashiers finalising sales of the same two products, their lines in
// opposite orders, the stock leaving at the finalisation: the first holds
// its first product while the second starts; each takes the products in
// record order, so the second waits behind the first (not holding the other
// product the first needs) and both go on, neither refused. A cash sale
// writes its cash row first; on instalments with no down payment the
// products are the first rows the two units share.
TEST_F(Documentos, FinalizacoesComLinhasEmOrdensOpostasNaoSeCruzam) {
    int parcelas = 0;
    for (const QString forma : {"V", "P"}) {
        SCOPED_TRACE(forma.toStdString());
        const QString a = venda({{"1", 1, 10}, {"2", 1, 50}});
        const QString b = venda({{"2", 1, 50}, {"1", 1, 10}});
        CLOSE_ALL();
        const auto finaliza = [&](const QString& venda, const QString& parcela) {
            doc::Pedido p = pedido(forma, 60);
            p.plano = {{parcela, 60, QDate(2016, 2, 10)}};
            Relato rel;
            return doc::finaliza(P(), venda, p, rel).ok ? 0 : 1;
        };
        const double antes1 = estoque("1"), antes2 = estoque("2");
        CLOSE_ALL();
        const QString pa = QString::number(++parcelas).rightJustified(10, u'0');
        const QString pb = QString::number(++parcelas).rightJustified(10, u'0');
        EXPECT_EQ(cruzando(
                      "PRO00", 2, [&] { return finaliza(a, pa); }, [&] { return finaliza(b, pb); }),
                  (std::vector<int>{0, 0}))
            << "a finalisation refused";
        EXPECT_DOUBLE_EQ(estoque("1"), antes1 - 2);
        EXPECT_DOUBLE_EQ(estoque("2"), antes2 - 2);
        EXPECT_EQ(vb(a, "VB_Situ"), "F");
        EXPECT_EQ(vb(b, "VB_Situ"), "F");
    }
}

// Two workstations adding lines to one open sale, and to one open service
// order: each station's counter was read when its dialog opened, so only
// the highest stored sequence, read under the header's lock, keeps every
// line's number its own.
TEST_F(Documentos, DuasEstacoesIncluemLinhasNoMesmoDocumento) {
    for (const doc::Perfil* perfil : {&doc::PERFIL_VENDA(), &doc::PERFIL_OS()}) {
        SCOPED_TRACE(perfil->nome.toStdString());
        doc::Cabecalho c{QString(), QDate(2016, 1, 10), semTelaCli("000001"), semTelaVen("0001")};
        bool trocou = false;
        Relato logs;
        ASSERT_TRUE(doc::novoCabecalho(*perfil, c, trocou, logs).ok);
        const QString aberto = doc::sequenciaAtual(*perfil, c.codigo);
        CLOSE_ALL();
        constexpr int N = 12;
        const std::vector<int> fim = emEstacoes(2, [&](int) {
            QString seq = aberto;  // the dialog's counter
            for (int i = 0; i < N; ++i) {
                bool achou = true;
                if (!doc::incluiLinha(*perfil, c.codigo, doc::Linha{semTelaPro("1"), 1, 10}, seq, achou,
                                      semTela)
                         .ok)
                    return 1;
            }
            return 0;
        });
        EXPECT_EQ(fim, (std::vector<int>{0, 0}));
        QStringList sequencias;
        engine::Table& ivb = T("IVB");
        ivb.clearScope();
        ivb.setOrder(0);
        for (ivb.goTop(); !ivb.eof(); ivb.skip())
            if (ivb.str("IVB_VS") == perfil->tipo && ivb.str("IVB_CodVB") == c.codigo)
                sequencias << ivb.str("IVB_Sequen");
        sequencias.sort();
        QStringList esperadas;
        for (int i = 1; i <= 2 * N; ++i) esperadas << QString::number(i).rightJustified(3, u'0');
        EXPECT_EQ(sequencias, esperadas);
        EXPECT_EQ(doc::sequenciaAtual(*perfil, c.codigo), esperadas.last());
    }
}

// A header change saved after another workstation cancelled the document:
// refused in the words its dialog refuses on opening, nothing written.
TEST_F(Documentos, CabecalhoDeDocumentoCanceladoEmOutraEstacao) {
    struct Caso {
        const doc::Perfil* perfil;
        const char* mensagem;
    };
    const Caso casos[] = {
        {&doc::PERFIL_VENDA(), "Venda Cancelada, não pode Alterar o Cabeçalho !"},
        {&doc::PERFIL_OS(), "Ordem de Serviço Cancelada, o cabeçalho não pode ser alterado !"},
    };
    linha("VEN", {{"VEN_Codigo", "0002"}, {"VEN_Nome", "VENDEDOR DOIS"}, {"VEN_ComiP", 5.0}});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.perfil->nome.toStdString());
        doc::Cabecalho cab{QString(), QDate(2016, 1, 10), semTelaCli("000001"), semTelaVen("0001")};
        bool trocou = false;
        Relato rel;
        ASSERT_TRUE(doc::novoCabecalho(*c.perfil, cab, trocou, rel).ok);
        CLOSE_ALL();
        const std::vector<int> fim = emEstacoes(1, [&](int) {
            Relato r;
            return doc::cancela(*c.perfil, cab.codigo, r, semTela).ok ? 0 : 1;
        });
        ASSERT_EQ(fim, std::vector<int>{0});
        doc::Cabecalho meu = cab;
        meu.vendedor = semTelaVen("0002");
        const Resultado r = doc::alteraCabecalho(*c.perfil, meu, rel, semTela);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, c.mensagem);
        engine::Table& vb = T("VB");
        vb.clearScope();
        vb.setOrder(1);
        ASSERT_TRUE(vb.seek(c.perfil->tipo + cab.codigo));
        EXPECT_EQ(vb.str("VB_CodVen"), "0001");
        EXPECT_EQ(vb.str("VB_Situ"), "C");
    }
}

// A finalisation carrying its screen's reading, after another station
// changed the sale: refused naming what changed, nothing written. The lines
// are compared, not only their total: one swapped for another of the same
// price is a change. Without the reading the same order writes as given.
TEST_F(Documentos, FinalizacaoComLeituraRecusaOQueOutraEstacaoMudou) {
    const QString mudou = " em outra estação de trabalho enquanto esta tela estava aberta";
    const QString nada = ". Nada foi gravado nesta estação.";
    const QString confira = ". Nada foi gravado nesta estação: confira o valor e tente novamente.";
    struct Caso {
        const char* nome;
        std::function<void(const QString& codigo)> outra;
        QString mensagem;
    };
    auto cabecalho = [this](const QString& cli, const QString& ven, const QDate& data) {
        return [this, cli, ven, data](const QString& c) {
            Relato rel;
            ASSERT_TRUE(
                doc::alteraCabecalho(P(), {c, data, semTelaCli(cli), semTelaVen(ven)}, rel, semTela).ok);
        };
    };
    const QDate dia(2016, 1, 10);
    const QList<Caso> casos = {
        {"cliente", cabecalho("000002", "0001", dia), "O cliente desta venda foi alterado" + mudou + nada},
        {"vendedor", cabecalho("000001", "0002", dia), "O vendedor desta venda foi alterado" + mudou + nada},
        {"data", cabecalho("000001", "0001", dia.addDays(1)),
         "A data desta venda foi alterada" + mudou + nada},
        {"cliente e vendedor", cabecalho("000002", "0002", dia),
         "O cliente e o vendedor desta venda foram alterados" + mudou + nada},
        {"item trocado por outro do mesmo valor",
         [this](const QString& c) {
             bool achou = true;
             QString seq = doc::sequenciaAtual(P(), c);
             ASSERT_TRUE(doc::incluiLinha(P(), c, {semTelaPro("1"), 10, 10}, seq, achou, semTela).ok);
             engine::Table& ivb = T("IVB");
             ivb.clearScope();
             ivb.setOrder(1);
             ASSERT_TRUE(ivb.seek("V" + c));
             ASSERT_TRUE(doc::excluiLinha(P(), c, ivb.recNo(), achou, semTela).ok);
         },
         "Os itens desta venda foram alterados" + mudou + " e agora o total é R$ 100,00" + confira},
        {"item incluído e vendedor",
         [&, this](const QString& c) {
             cabecalho("000001", "0002", dia)(c);
             bool achou = true;
             QString seq = doc::sequenciaAtual(P(), c);
             ASSERT_TRUE(doc::incluiLinha(P(), c, {semTelaPro("1"), 1, 10}, seq, achou, semTela).ok);
         },
         "O vendedor e os itens desta venda foram alterados" + mudou + " e agora o total é R$ 110,00" +
             confira},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const QString v = venda({{"2", 2, 50}});
        doc::Pedido p = pedido("V", 100);
        const doc::Leitura lida = doc::leitura(P(), v);
        p.lida = lida;
        EXPECT_EQ(doc::mudouEmOutraEstacao(P(), v, p), "");
        k.outra(v);
        const QStringList antes = cabecalhoGravado(P(), v);
        EXPECT_EQ(doc::mudouEmOutraEstacao(P(), v, p), k.mensagem);
        const Resultado r = finaliza(v, p);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, k.mensagem);
        EXPECT_EQ(cabecalhoGravado(P(), v), antes);
        const auto daVenda = [&] {
            return linhas("FLU", campo("FLU_Doc", v)) + linhas("CCV", campo("CCV_Doc", v)) +
                   linhas("MMC", campo("MMC_Doc", v));
        };
        EXPECT_EQ(daVenda(), 0);
        // No screen, no reading: written as given, as before.
        p.lida = semTela;
        EXPECT_TRUE(finaliza(v, p).ok);
        EXPECT_EQ(vb(v, "VB_Situ"), "F");
        EXPECT_GT(daVenda(), 0);
    }
}

// The guarded finalisation failing at each of its writes keeps nothing,
// then goes through whole.
TEST_F(Documentos, FinalizacaoComLeituraQueFalhaNaoGuardaNada) {
    const QString v = venda({{"2", 2, 50}});
    doc::Pedido p = pedido("P", 100);
    p.parcelas = 2;
    p.entrada = 10;
    QString erro;
    p.plano = doc::geraParcelas(p, erro);
    const doc::Leitura lida = doc::leitura(P(), v);
    p.lida = lida;
    const QStringList antes = cabecalhoGravado(P(), v);
    bool foi = false;
    int falha = 1;
    for (; !foi && falha < 60; ++falha) {
        engine::injectWriteFailure(falha);
        foi = finaliza(v, p).ok;
        engine::injectWriteFailure(0);
        if (!foi) {
            EXPECT_EQ(cabecalhoGravado(P(), v), antes) << "write " << falha;
            EXPECT_EQ(linhas("REC") + linhas("CCV") + linhas("FLU") + linhas("MMC"), 0) << "write " << falha;
            EXPECT_DOUBLE_EQ(estoque("2"), 100) << "write " << falha;
        }
    }
    ASSERT_TRUE(foi);
    EXPECT_GT(falha, 6) << "the header, cash row, commissions, stock and instalments each failed once";
    EXPECT_EQ(vb(v, "VB_Situ"), "F");
    EXPECT_EQ(linhas("REC"), 2);
    EXPECT_DOUBLE_EQ(estoque("2"), 98);
}

// What the screens only read (the next code, the line counter, the total,
// the lines a payment dialog shows, an agreement's limit, the instalments
// proposed, whether the document changed, a new code's check) takes no guard: while another station changes a
// customer's code or deletes one, holding the customers' guard, each answers at once, as things stand, where
// a unit of work would wait and then be refused.
TEST_F(Documentos, LeiturasNaoEsperamPelasGuardas) {
    const QString v = venda({{"1", 1, 10}, {"2", 2, 50}});
    CLOSE_ALL();
    GuardaPresa troca("CLI");
    ASSERT_TRUE(troca.segura());
    engine::Table::setLockWait(200);
    doc::Pedido p = pedido("X", 110);
    p.convenio = "0001";
    p.parcelas = 2;
    const doc::Leitura lida = doc::leitura(P(), v);
    p.lida = lida;
    QString erro, novo = "77";
    try {
        EXPECT_EQ(doc::proximoCodigo(P()), "0000000002");
        EXPECT_EQ(doc::sequenciaAtual(P(), v), "002");
        EXPECT_DOUBLE_EQ(doc::totalDocumento(P(), v), 110);
        EXPECT_DOUBLE_EQ(doc::totalDocumento(P(), v, "P"), 110);
        EXPECT_EQ(lida.linhas.size(), 2);
        EXPECT_EQ(doc::confereConvenio(p), "");
        EXPECT_EQ(doc::geraParcelas(p, erro).size(), 2);
        EXPECT_EQ(doc::mudouEmOutraEstacao(P(), v, p), "");
        EXPECT_EQ(doc::confereNovoCodigo(P(), novo), "");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "a reading stopped at the guard: " << e.what();
    }
    troca.solta();
}
