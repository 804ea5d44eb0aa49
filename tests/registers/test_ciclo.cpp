// The life cycle every simple register shares, driven through its screens:
// include with the proposed code, a code taken meanwhile replaced, alter,
// consult and delete.
#include <QFileInfo>
#include <cerrno>

#include "data/arquivos.h"
#include "engine/osfile.h"
#include "fixture.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"

namespace {

// One row of the table that drives the life-cycle test. manut runs the register's screen and desc
// yields its description, which is fetched inside the test rather than when this table is
// initialised.
struct Registro {
    const char* nome;
    void (*manut)();
    const reg::Descricao& (*desc)();
    const char* campoNome;
    // Decides both whether "Consultar" is pressed and whether a dialog is queued for it; the two
    // must agree, or a later handler would receive the wrong dialog.
    bool consultar;
    const char* tituloAviso;
};

const Registro registros[] = {
    {"fornecedores", MANUT_FOR, descFOR, "FOR_Razao", true, "Aviso !"},
    {"serviços", MANUT_SER, descSER, "SER_Desc", true, "Aviso"},
    {"vendedores", MANUT_VEN, descVEN, "VEN_Nome", true, "Aviso !"},
    {"grupos de clientes", MANUT_GRC, descGRC, "GRC_Desc", false, "Aviso !"},
    {"grupos de fornecedores", MANUT_GRF, descGRF, "GRF_Desc", false, "Aviso !"},
    {"grupos de produtos", MANUT_GRP, descGRP, "GRP_Desc", false, "Aviso !"},
};

}  // namespace

using Ciclo = Cadastros;

// Handlers queued with onDialogOnce are used up in the order they are registered, so include,
// alter, consult and delete must be queued in the same order in which the maintenance dialog
// presses its buttons.
TEST_F(Ciclo, IncluiAlteraConsultaEExclui) {
    for (const Registro& r : registros) {
        SCOPED_TRACE(r.nome);
        const reg::Descricao& d = r.desc();
        const QString nome = r.campoNome;
        // Zero-fills to the register's own code width: with a width of 4, 2 becomes "0002".
        auto codigo = [&d](int n) { return QString::number(n).rightJustified(d.largura, '0'); };
        // Destroys the old script before the next one is built; a plain assignment would have both
        // alive for a moment. The new one starts without the previous register's messages, which
        // the message count below relies on.
        script.reset();
        script = std::make_unique<kit::Script>();
        abreTudo();

        script->onDialog(d.dlgManut, [&](kit::Dialog& m) {
            m.press("Novo");
            m.press("Alterar");
            if (r.consultar) m.press("Consultar");
            m.press("Excluir");
            m.press("Fechar");
        });
        // Code 1 is saved and code 2 proposed in the same open dialog. Code 2 is then taken by a
        // directly written row, so the second save has to end up with code 3.
        script->onDialogOnce(d.dlgDados, [&](kit::Dialog& x) {
            EXPECT_EQ(x.text(d.campoCodigo).trimmed(), codigo(1));
            x.enter(nome, "PRIMEIRO");
            x.press("Gravar");
            EXPECT_EQ(x.text(d.campoCodigo).trimmed(), codigo(2));
            x.enter(nome, "SEGUNDO");
            linha(d.alias, {{d.campoCodigo, codigo(2)}, {nome, "OUTRA"}});  // another workstation
            x.press("Gravar");
            x.press("Fechar");
        });
        // Expects the row written by the other workstation, code 2. Alteration, consultation and
        // deletion all act on it, which leaves codes 1 and 3 for the checks at the end.
        script->onDialogOnce(d.dlgDados, [&](kit::Dialog& x) {
            EXPECT_EQ(x.text(nome).trimmed(), "OUTRA");
            EXPECT_FALSE(x.isEnabled(d.campoCodigo));
            x.enter(nome, "OUTRA ALTERADA");
            x.press("Gravar");
            EXPECT_FALSE(x.isOpen());
        });
        if (r.consultar)
            script->onDialogOnce(d.dlgDados, [&](kit::Dialog& x) {
                EXPECT_EQ(x.text(nome).trimmed(), "OUTRA ALTERADA");
                EXPECT_FALSE(x.isVisible("Gravar"));
                EXPECT_FALSE(x.isEnabled(nome));
            });
        // Deletion reuses the data dialog, with its save button captioned "Excluir" but still
        // pressed by the name "Gravar".
        script->onDialogOnce(d.dlgDados, [&](kit::Dialog& x) {
            EXPECT_EQ(x.caption("Gravar"), "Excluir");
            x.press("Gravar");
        });
        r.manut();
        // One maintenance dialog plus one data dialog for each button pressed: 1 + 4, or 1 + 3
        // without "Consultar".
        EXPECT_EQ(script->dialogNames().size(), r.consultar ? 5 : 4);
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();

        // The replaced code is the one event that speaks; ordinary saves and the deletion are
        // silent.
        ASSERT_EQ(script->messages().size(), 1);
        EXPECT_EQ(script->messages()[0].text, "Novo Código:" + codigo(3));
        EXPECT_EQ(script->messages()[0].title, r.tituloAviso);
        // Three rows were written and one deleted.
        EXPECT_EQ(linhas(d.alias), 2);
        ASSERT_TRUE(acha(d.alias, 1, codigo(1)));
        EXPECT_EQ(T(d.alias).str(nome).trimmed(), "PRIMEIRO");
        ASSERT_TRUE(acha(d.alias, 1, codigo(3)));
        EXPECT_EQ(T(d.alias).str(nome).trimmed(), "SEGUNDO");
        EXPECT_FALSE(acha(d.alias, 1, codigo(2)));
    }
}

TEST_F(Ciclo, FornecedorUsadoEmProdutoNaoPodeSerExcluido) {
    linha("FOR", {{"FOR_Codigo", "000001"}, {"FOR_Razao", "DISTRIBUIDORA"}});
    linha("FOR", {{"FOR_Codigo", "000002"}, {"FOR_Razao", "ATACADO"}});
    linha("PRO", {{"PRO_Codigo", "         1"}, {"PRO_CodFor", "000001"}});
    // A cash flow row holding the same number in its customer field must not tie up supplier
    // 000002.
    linha("FLU", {{"FLU_CodCli", "000002"}});
    // The codes are passed without zeros and must still find the stored "000001" and "000002".
    reg::Valores um{{"FOR_Codigo", "1"}}, dois{{"FOR_Codigo", "2"}};
    EXPECT_FALSE(GRAVA_FOR("Excluir", um).ok);
    EXPECT_EQ(
        mensagens(),
        QStringList{"Este Fornecedor não pode ser excluido porque está vinculado a um ou mais Produtos"});
    EXPECT_TRUE(GRAVA_FOR("Excluir", dois).ok);
}

TEST_F(Ciclo, CnpjDeFornecedorTemAjusteProprio) {
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "ANA"}, {"CLI_CNPJ", "11.222.333/0001-81"}});
    AMB().AMB_FORCNPJV = "S";
    AMB().AMB_CLICNPJV = "N";
    // Only the last digit is wrong. The second check digit of this CNPJ comes from a sum of 120:
    // 120 mod 11 is 10, and 11 - 10 gives 1, so it must end in 81.
    reg::Valores ruim{{"FOR_Razao", "X"}, {"FOR_CNPJ", "11.222.333/0001-80"}};
    EXPECT_FALSE(GRAVA_FOR("Incluir", ruim).ok);
    reg::Valores bom{{"FOR_Razao", "X"}, {"FOR_CNPJ", "11.222.333/0001-81"}};  // the same as a customer's
    EXPECT_TRUE(GRAVA_FOR("Incluir", bom).ok);
    // With the customer setting at "N" even "123" is accepted, although the supplier setting is
    // on.
    reg::Valores cliente{{"CLI_Nome", "Y"}, {"CLI_CNPJ", "123"}};
    EXPECT_TRUE(GRAVA_CLI("Incluir", cliente).ok);
    EXPECT_EQ(mensagens().value(0), "O CNPJ digitado não é válido");
}

// A save that fails midway (a write error) does not leave the row locked:
// another workstation can take it at once.
TEST_F(Ciclo, UmaFalhaAoGravarNaoDeixaALinhaPresa) {
    linha("GRP", {{"GRP_Codigo", "0001"}, {"GRP_Desc", "A"}});
    // A copy, so the throwing hook does not stay in the description the register itself uses.
    reg::Descricao d = descGRP();
    d.gravarExtra = [](engine::Table&, const reg::Valores&, bool) {
        throw std::runtime_error("disco cheio");
    };
    reg::Valores v{{"GRP_Codigo", "0001"}, {"GRP_Desc", "B"}};
    EXPECT_THROW(reg::GRAVA(d, reg::Modo::Alterar, v), std::runtime_error);
    // A blank code asks for the next free one, so the inclusion path fails in the hook as well.
    v = {{"GRP_Codigo", ""}, {"GRP_Desc", "C"}};
    EXPECT_THROW(reg::GRAVA(d, reg::Modo::Incluir, v), std::runtime_error);
    engine::Table::setLockWait(0);
    auto outra = engine::Table::open(CAMINHO_TABELA(*tabelaPorAlias("GRP")), engine::OpenMode::Shared);
    // Goes by record number rather than by index, so a row left behind by the failed inclusion is
    // tried too.
    for (int rec = 1; rec <= outra->recCount(); ++rec) {
        outra->goTo(rec);
        EXPECT_TRUE(outra->lock()) << rec;
        outra->unlock();
    }
}

// A write the disk refuses while an alteration is saved (outside a unit of
// work): the error is reported and the row stays as it was, in the table and
// in its index; nothing the failed save meant to write goes in afterwards
// when its lock is let go.
TEST_F(Ciclo, EscritaRecusadaNaAlteracaoDeixaALinhaComoEstava) {
    struct Caso {
        const char* nome;
        const char* arquivo;  // the file whose first write fails
    };
    const Caso casos[] = {{"tabela", ".DBF"}, {"índice", ".CDX"}};
    // Removes the refusal however the test is left, by an exception or a failed ASSERT too;
    // otherwise it would go on refusing writes with a callback whose captured variables are gone.
    struct Desliga {
        ~Desliga() { engine::os::setWriteRefusal({}); }
    } desliga;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "ANA"}, {"CLI_AI", "A"}, {"CLI_TLimi", "N"}});
        int escritas = 0;
        // The callback returns an errno value, and 0 lets the write pass. Only the first write to
        // the chosen file fails, so anything written late would reach the disk and be caught
        // below.
        engine::os::setWriteRefusal([&](const QString& path) {
            if (!QFileInfo(path).fileName().startsWith("CLI", Qt::CaseInsensitive) ||
                !path.endsWith(c.arquivo, Qt::CaseInsensitive))
                return 0;
            return ++escritas == 1 ? ENOSPC : 0;
        });
        reg::Valores v{{"CLI_Codigo", "000001"}, {"CLI_Nome", "ANA PAULA"}, {"CLI_Ender", "RUA A"}};
        EXPECT_THROW(GRAVA_CLI("Alterar", v), engine::Error);
        engine::os::setWriteRefusal({});
        EXPECT_GE(escritas, 1);  // the refusal was met
        // Reads through a separate handle, so the checks do not rest on what the failed save left
        // in the register's own one.
        auto outra = ABRE_AVULSA("CLI");
        outra->setOrder(2);  // by name: the index as well as the row
        EXPECT_FALSE(outra->seek("ANA PAULA"));
        outra->setOrder(1);
        ASSERT_TRUE(outra->seek("000001"));
        EXPECT_EQ(outra->str("CLI_Nome").trimmed(), "ANA");
        EXPECT_EQ(outra->str("CLI_Ender").trimmed(), "");
        ASSERT_TRUE(outra->lock());
        // Frees code 000001 for the next case, which inserts the same customer again.
        outra->deleteRow();
        outra->unlock();
    }
}

// The supplier lookup's "Código" search zero-fills a blank text as well
// ("000000"), as its screen's code searches do.
TEST_F(Ciclo, BuscaDeFornecedorPreencheCodigoEmBrancoComZeros) {
    linha("FOR", {{"FOR_Codigo", "000003"}, {"FOR_Razao", "ACME"}});
    kit::Dialog caller("fTeste", "Chamador");
    caller.field("COD", "Fornecedor").width(6);
    script->onDialog("fBusca_FOR", [](kit::Dialog& d) {
        d.enter("TIPO", 1);
        d.enter("BUSCA", "");
        d.next();
        EXPECT_EQ(d.text("BUSCA"), "000000");
        d.enter("BUSCA", "3");
        d.next();
        EXPECT_EQ(d.text("BUSCA"), "000003");
        d.press("Fechar");
    });
    // Closing the lookup without choosing returns an empty code, even though the last search
    // matched a supplier.
    EXPECT_EQ(BUSCA_FOR("fTeste", &caller, "COD"), "");
}
