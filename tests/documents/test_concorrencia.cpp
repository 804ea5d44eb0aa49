// Two processes selling the same product at once.
#include <sys/wait.h>
#include <unistd.h>

#include <QSet>

#include "documents/fixture.h"
#include "support/estacoes.h"

TEST_F(Documentos, DoisProcessosVendemOMesmoProduto) {
    CLOSE_ALL();
    auto vende = [this](int n) {
        engine::Table::setLockWait(5000);
        for (int i = 0; i < n; ++i) {
            doc::Cabecalho c{QString(), QDate(2016, 1, 10), "000001", "0001"};
            bool trocou = false;
            Relato logs;
            if (!doc::novoCabecalho(P(), c, trocou, logs).ok) return 2;
            QString seq = "000";
            bool achou = true;
            if (!doc::incluiLinha(P(), c.codigo, doc::Linha{"1", 1, 10}, seq, achou).ok) return 3;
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

// Two workstations adding lines to one open sale, and to one open service
// order: each station's counter was read when its dialog opened, so only
// the highest stored sequence, read under the header's lock, keeps every
// line's number its own.
TEST_F(Documentos, DuasEstacoesIncluemLinhasNoMesmoDocumento) {
    for (const doc::Perfil* perfil : {&doc::PERFIL_VENDA(), &doc::PERFIL_OS()}) {
        SCOPED_TRACE(perfil->nome.toStdString());
        doc::Cabecalho c{QString(), QDate(2016, 1, 10), "000001", "0001"};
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
                if (!doc::incluiLinha(*perfil, c.codigo, doc::Linha{"1", 1, 10}, seq, achou).ok) return 1;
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
        doc::Cabecalho cab{QString(), QDate(2016, 1, 10), "000001", "0001"};
        bool trocou = false;
        Relato rel;
        ASSERT_TRUE(doc::novoCabecalho(*c.perfil, cab, trocou, rel).ok);
        CLOSE_ALL();
        const std::vector<int> fim = emEstacoes(1, [&](int) {
            Relato r;
            return doc::cancela(*c.perfil, cab.codigo, r).ok ? 0 : 1;
        });
        ASSERT_EQ(fim, std::vector<int>{0});
        doc::Cabecalho meu = cab;
        meu.codVen = "0002";
        const Resultado r = doc::alteraCabecalho(*c.perfil, meu, rel);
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
