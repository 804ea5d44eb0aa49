// The register component's saves under another station's change and on a
// failing disk: the row's own refusals and its identity asked again under
// its lock, an inclusion that goes in whole or not at all, and a deletion
// told as failed that is not stored.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>

#include "data/arquivos.h"
#include "data/catalogo.h"
#include "engine/diskevents.h"
#include "engine/osfile.h"
#include "finance/financeiro.h"
#include "fixture.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"
#include "support/estacoes.h"

namespace {

struct DesligaRecusa {
    ~DesligaRecusa() { engine::os::setWriteRefusal({}); }
};

}  // namespace

class Gravacoes : public Cadastros {
protected:
    void SetUp() override {
        Cadastros::SetUp();
        linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "ANA"}, {"CLI_AI", "A"}});
        linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "CARLOS"}});
        linha("GRP", {{"GRP_Codigo", "0001"}, {"GRP_Desc", "BEBIDAS"}});
        for (const char* c : {"0000000001", "0000000002", "0000000003"})
            linha("AVI", {{"AVI_Codigo", c},
                          {"AVI_Data", QDate::currentDate()},
                          {"AVI_Hora", "08:00"},
                          {"AVI_CodCli", "000001"},
                          {"AVI_Situ", "P"}});
    }

    QString campo(const QString& alias, const QString& codigo, const QString& nome) {
        return acha(alias, 1, codigo) ? T(alias).str(nome).trimmed() : QStringLiteral("(nenhum)");
    }

    // Another station's status button (its list is a work table of its
    // own): the visit's status set under the row's lock.
    bool situacaoNaOutra(const QString& codigo, const QString& situ) {
        auto avi = ABRE_AVULSA("AVI");
        avi->setOrder(1);
        if (!avi->seek(codigo) || !avi->lock()) return false;
        avi->setValue("AVI_Situ", situ);
        avi->commit();
        avi->unlock();
        return true;
    }

    // Live rows of `alias` as another station finds them: walked in the
    // file and counted through the code's index.
    std::pair<int, int> vivas(const QString& alias) {
        auto t = ABRE_AVULSA(alias);
        t->setOrder(0);
        int n = 0;
        for (t->goTop(); !t->eof(); t->skip(1)) ++n;
        t->setOrder(1);
        return {n, int(t->keyCount())};
    }
};

// A row open in "Alterar" or "Excluir" while another station (a process of
// its own) changes it: the save asks again, under the row's lock, what the
// dialog asked on opening, in the same words, and writes nothing when the
// row would not open now. A change the opening allows is no refusal.
TEST_F(Gravacoes, SalvarPerguntaDeNovoOQueADialogoPerguntouAoAbrir) {
    struct Caso {
        const char* nome;
        const char* dialogo;
        std::function<void()> abre;
        std::function<void(kit::Dialog&)> digita;
        std::function<bool()> outra;  // the other station's work, in its process
        QStringList mensagens;        // what this station is told
        bool fica;                    // the dialog stays open
        std::function<void()> confere;
    };
    const QString cancelado = QStringLiteral("Agendamento cancelado, não pode ser alterado !");
    const Caso casos[] = {
        {"visita cancelada na outra estação durante \"Alterar\"",
         "fDados_AVI",
         [] {
             ASSERT_TRUE(FILTRA_CODAVI("1"));
             DADOS_AVI("Alterar");
         },
         [](kit::Dialog& d) { d.enter("AVI_Hora", "09:30"); },
         [this] { return situacaoNaOutra("0000000001", "C"); },
         {cancelado},
         true,
         [this] {
             EXPECT_EQ(campo("AVI", "0000000001", "AVI_Hora"), "08:00");
             EXPECT_EQ(campo("AVI", "0000000001", "AVI_Situ"), "C");
         }},
        {"visita marcada visitada na outra estação durante \"Alterar\" (abriria)",
         "fDados_AVI",
         [] {
             ASSERT_TRUE(FILTRA_CODAVI("2"));
             DADOS_AVI("Alterar");
         },
         [](kit::Dialog& d) { d.enter("AVI_Hora", "09:30"); },
         [this] { return situacaoNaOutra("0000000002", "V"); },
         {"Agendamento de visita Alterado com Sucesso"},
         false,
         [this] {
             EXPECT_EQ(campo("AVI", "0000000002", "AVI_Hora"), "09:30");
             EXPECT_EQ(campo("AVI", "0000000002", "AVI_Situ"), "V");
         }},
        {"visita excluída e o código dado a outra durante \"Excluir\"",
         "fDados_AVI",
         [] {
             ASSERT_TRUE(FILTRA_CODAVI("3"));
             DADOS_AVI("Excluir");
         },
         [](kit::Dialog&) {},
         [] {
             reg::Valores sai{{"AVI_Codigo", "0000000003"}};
             if (!reg::GRAVA(descAVI(), reg::Modo::Excluir, sai).ok) return false;
             reg::Valores entra{{"AVI_Codigo", "0000000003"},
                                {"AVI_CodCli", "000001"},
                                {"AVI_Hora", "10:00"},
                                {"AVI_Situ", "Pendente"}};
             return reg::GRAVA(descAVI(), reg::Modo::Novo, entra).ok &&
                    entra.value("AVI_Codigo").toString() == "0000000003";
         },
         {"Não encontrei o agendamento para excluir: este registro foi excluído ou substituído em outra "
          "estação de trabalho enquanto esta tela estava aberta. Nada foi excluído nesta estação."},
         true,
         [this] { EXPECT_EQ(campo("AVI", "0000000003", "AVI_Hora"), "10:00"); }},
        {"cliente excluído e o código dado a outro durante \"Excluir\"",
         "fDados_CLI",
         [this] {
             linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "BIA"}, {"CLI_AI", "A"}});
             ASSERT_TRUE(acha("CLI", 1, "000002"));
             DADOS_CLI("Excluir");
         },
         [](kit::Dialog&) {},
         [] {
             reg::Valores sai{{"CLI_Codigo", "000002"}};
             if (!GRAVA_CLI("Excluir", sai).ok) return false;
             reg::Valores entra{{"CLI_Codigo", "000002"}, {"CLI_Nome", "JOSE"}};
             return GRAVA_CLI("Incluir", entra).ok && entra.value("CLI_Codigo").toString() == "000002";
         },
         {"Não Consegui Excluir: este registro foi excluído ou substituído em outra estação de trabalho "
          "enquanto esta tela estava aberta. Nada foi excluído nesta estação."},
         true,
         [this] { EXPECT_EQ(campo("CLI", "000002", "CLI_Nome"), "JOSE"); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        bool outraFez = false, aberto = false;
        script->onDialogOnce(c.dialogo, [&](kit::Dialog& d) {
            c.digita(d);
            const std::vector<int> fim = emEstacoes(1, [&](int) {
                CLOSE_ALL();  // handles of its own
                abreTudo();
                return c.outra() ? 0 : 1;
            });
            outraFez = fim == std::vector<int>{0};
            script->clear();
            d.press("Gravar");
            aberto = d.isOpen();
            if (aberto) d.press("Fechar");
        });
        c.abre();
        ASSERT_TRUE(outraFez);
        EXPECT_EQ(aberto, c.fica);
        EXPECT_EQ(mensagens(), c.mensagens);
        c.confere();
        script->clear();
    }
}

namespace {

// A register and the values of one new row of it.
struct Inclusao {
    const char* nome;
    const reg::Descricao& (*desc)();
    reg::Modo modo;
    reg::Valores valores;
};

const Inclusao& inclusao(int i) {
    static const Inclusao l[] = {
        {"clientes", descCLI, reg::Modo::Incluir, {{"CLI_Codigo", "000101"}, {"CLI_Nome", "BETO"}}},
        {"fornecedores", descFOR, reg::Modo::Incluir, {{"FOR_Codigo", "000101"}, {"FOR_Razao", "ACME"}}},
        {"produtos",
         descPRO,
         reg::Modo::Incluir,
         {{"PRO_Codigo", "101"},
          {"PRO_Desc", "SUCO"},
          {"PRO_CodGRU", "0001"},
          {"PRO_PCusto", 3.0},
          {"PRO_Margem", 100.0},
          {"PRO_PVenda", 6.0}}},
        {"serviços", descSER, reg::Modo::Incluir, {{"SER_Codigo", "0000000101"}, {"SER_Desc", "CONSERTO"}}},
        {"vendedores", descVEN, reg::Modo::Incluir, {{"VEN_Codigo", "0101"}, {"VEN_Nome", "DORA"}}},
        {"grupos de clientes", descGRC, reg::Modo::Incluir, {{"GRC_Codigo", "0101"}, {"GRC_Desc", "VAREJO"}}},
        {"grupos de fornecedores",
         descGRF,
         reg::Modo::Incluir,
         {{"GRF_Codigo", "0101"}, {"GRF_Desc", "ATACADO"}}},
        {"grupos de produtos", descGRP, reg::Modo::Incluir, {{"GRP_Codigo", "0101"}, {"GRP_Desc", "DOCES"}}},
        {"visitas",
         descAVI,
         reg::Modo::Novo,
         {{"AVI_Codigo", "0000000101"}, {"AVI_CodCli", "000001"}, {"AVI_Situ", "Pendente"}}},
        {"grupos de contas a pagar", descGPA, reg::Modo::Novo, {{"GPA_Desc", "ALUGUEL"}}},
    };
    return l[i];
}
constexpr int kInclusoes = 10;

}  // namespace

// Every write of an inclusion refused in turn, as a full disk refuses it:
// the error is shown (the save throws), and no row of it is left, with its
// code or without its fields; the same "Incluir" then stores that code.
// Walked until the inclusion meets no refusal and stores the whole row.
TEST_F(Gravacoes, InclusaoRecusadaEmQualquerEscritaNaoDeixaMeiaLinha) {
    DesligaRecusa desliga;
    for (int i = 0; i < kInclusoes; ++i) {
        const Inclusao& inc = inclusao(i);
        const reg::Descricao& d = inc.desc();
        const bool porId = d.tipo == reg::TipoCodigo::Id;
        const auto antes = vivas(d.alias);
        bool gravou = false;
        int recusadas = 0;
        for (int n = 1; !gravou && n < 200; ++n) {
            SCOPED_TRACE(testing::Message() << inc.nome << ", escrita " << n);
            script->clear();
            int escritas = 0;
            engine::os::setWriteRefusal([&](const QString&) { return ++escritas == n ? ENOSPC : 0; });
            reg::Valores v = inc.valores;
            bool erro = false;
            try {
                gravou = reg::GRAVA(d, reg::ModoGrava::de(inc.modo), v).ok;
            } catch (const engine::Error&) {
                erro = true;
            }
            engine::os::setWriteRefusal({});
            if (gravou) {
                EXPECT_LT(escritas, n);  // none refused: the row went in whole
                break;
            }
            ++recusadas;
            EXPECT_TRUE(erro);  // the error is shown, not passed over
            EXPECT_EQ(vivas(d.alias), antes);
            // The same "Incluir" stores the code as typed.
            v = inc.valores;
            ASSERT_TRUE(reg::GRAVA(d, reg::ModoGrava::de(inc.modo), v).ok);
            if (!porId)
                EXPECT_EQ(v.value(d.campoCodigo).toString(),
                          reg::normalizaCodigo(d, inc.valores.value(d.campoCodigo).toString()));
            EXPECT_EQ(mensagens(), QStringList{});
            ASSERT_TRUE(reg::GRAVA(d, reg::Modo::Excluir, v).ok);
            ASSERT_EQ(vivas(d.alias), antes);
        }
        SCOPED_TRACE(inc.nome);
        EXPECT_TRUE(gravou);
        EXPECT_GT(recusadas, 5);
        EXPECT_EQ(vivas(d.alias).first, antes.first + 1);
        if (!porId && inc.valores.contains(d.campoNome))
            EXPECT_EQ(campo(d.alias, reg::normalizaCodigo(d, inc.valores.value(d.campoCodigo).toString()),
                            d.campoNome),
                      inc.valores.value(d.campoNome).toString());
    }
}

// Every write of a deletion refused in turn (a failing disk: an
// input/output error, in the table or its index): the error is shown and the row stays, in the file
// and in the index, until a deletion meets no refusal.
TEST_F(Gravacoes, ExclusaoRecusadaNaoFicaGravada) {
    DesligaRecusa desliga;
    for (int i = 0; i < kInclusoes; ++i) {
        const Inclusao& inc = inclusao(i);
        const reg::Descricao& d = inc.desc();
        reg::Valores v = inc.valores;
        ASSERT_TRUE(reg::GRAVA(d, reg::ModoGrava::de(inc.modo), v).ok) << inc.nome;
        const auto antes = vivas(d.alias);
        bool excluiu = false;
        int recusadas = 0;
        for (int n = 1; !excluiu && n < 100; ++n) {
            SCOPED_TRACE(testing::Message() << inc.nome << ", escrita " << n);
            script->clear();
            int escritas = 0;
            engine::os::setWriteRefusal([&](const QString&) { return ++escritas == n ? EIO : 0; });
            reg::Valores x = v;
            bool erro = false;
            try {
                excluiu = reg::GRAVA(d, reg::Modo::Excluir, x).ok;
            } catch (const engine::Error&) {
                erro = true;
            }
            engine::os::setWriteRefusal({});
            if (excluiu) {
                EXPECT_LT(escritas, n);
                break;
            }
            ++recusadas;
            EXPECT_TRUE(erro);
            EXPECT_EQ(vivas(d.alias), antes);  // told failed: not stored
        }
        SCOPED_TRACE(inc.nome);
        EXPECT_TRUE(excluiu);
        EXPECT_GE(recusadas, 2);  // the table's write and the index's
        EXPECT_EQ(vivas(d.alias).first, antes.first - 1);
    }
}

namespace {

// An inclusion run by another workstation (a process of its own) that dies
// at its `n`-th write to the register's table or index. True when it died
// there; false when the inclusion ended first.
bool inclusaoMorta(const Inclusao& inc, int n, const std::function<void()>& abre) {
    const QString arquivo = tabelaPorAlias(inc.desc().alias)->file + QStringLiteral(".");
    const pid_t p = ::fork();
    if (p < 0) return false;
    if (p == 0) {
        abre();
        int escritas = 0;
        engine::setDiskObserver([&](const QString& f, engine::DiskEvent what) {
            if (what == engine::DiskEvent::Write &&
                QFileInfo(f).fileName().startsWith(arquivo, Qt::CaseInsensitive) && ++escritas == n)
                ::kill(::getpid(), SIGKILL);
        });
        try {
            reg::Valores v = inc.valores;
            reg::GRAVA(inc.desc(), reg::ModoGrava::de(inc.modo), v);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(p, &status, 0);
    return WIFSIGNALED(status);
}

}  // namespace

// A workstation killed at any write of an inclusion leaves no row holding
// only its code: the next station to open the table finds the inclusion
// undone whole, and the same "Incluir" stores that code. One register of
// each kind of code (typed and numbered, typed product code, hidden id).
TEST_F(Gravacoes, InclusaoMortaEmQualquerEscritaNaoDeixaMeiaLinha) {
    for (int i : {0, 2, 9}) {
        const Inclusao& inc = inclusao(i);
        const reg::Descricao& d = inc.desc();
        const auto antes = vivas(d.alias);
        int mortes = 0;
        for (int n = 1; n < 100; ++n) {
            SCOPED_TRACE(testing::Message() << inc.nome << ", escrita " << n);
            CLOSE_ALL();  // the other station opens its own
            if (!inclusaoMorta(inc, n, [this] { abreTudo(); })) break;
            ++mortes;
            abreTudo();
            EXPECT_EQ(vivas(d.alias), antes);
            reg::Valores v = inc.valores;
            ASSERT_TRUE(reg::GRAVA(d, reg::ModoGrava::de(inc.modo), v).ok);
            if (d.tipo != reg::TipoCodigo::Id)
                EXPECT_EQ(v.value(d.campoCodigo).toString(),
                          reg::normalizaCodigo(d, inc.valores.value(d.campoCodigo).toString()));
            ASSERT_TRUE(reg::GRAVA(d, reg::Modo::Excluir, v).ok);
        }
        abreTudo();
        EXPECT_GT(mortes, 1) << inc.nome;
    }
}
