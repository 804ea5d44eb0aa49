// Which record a reading names: the record number read and, where the save
// says which fields name the record (its code), those fields as read. Each
// case changes the stored row the way another station would, then asks the
// reading on the row as locked and saves through it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/catalogo.h"
#include "data/linha_lida.h"
#include "support/pasta.h"

namespace {

class LinhaLidaRegistro : public PastaPrograma {
protected:
    void SetUp() override {
        PastaPrograma::SetUp();
        CRIA_TABELA(*tabelaPorAlias("CLI"));
    }
};

// What another station does to the record read (on a handle of its own),
// and the record the save then finds and locks: the one read, the next
// one, or one registered there.
enum class Achado { Lido, Seguinte, LaRegistrado };
struct Caso {
    const char* nome;
    std::function<void(engine::Table& la)> faz;
    Achado achado;
    bool mesmo;
};

void gravaLa(engine::Table& la, const QVariantMap& campos) {
    ASSERT_TRUE(la.lock());
    for (auto it = campos.begin(); it != campos.end(); ++it) la.setValue(it.key(), it.value());
    la.commit();
    la.unlock();
}

}  // namespace

TEST_F(LinhaLidaRegistro, OutroRegistroOuOutroCodigoNaoRecebeNada) {
    const auto exclui = [](engine::Table& la) {
        ASSERT_TRUE(la.lock());
        la.deleteRow();
        la.unlock();
    };
    int ultimo = 0;  // the record registered there
    const QList<Caso> casos{
        {"nada feito lá", [](engine::Table&) {}, Achado::Lido, true},
        {"outro campo gravado lá",
         [](engine::Table& la) {
             gravaLa(la, {{"CLI_Fone1", "5555"}});
         },
         Achado::Lido, true},
        {"código trocado lá, no mesmo registro",
         [](engine::Table& la) {
             gravaLa(la, {{"CLI_Codigo", "999999"}});
         },
         Achado::Lido, false},
        {"excluído lá", exclui, Achado::Lido, false},
        {"excluído e o código dado a outro lá",
         [&](engine::Table& la) {
             const QString codigo = la.str("CLI_Codigo");
             exclui(la);
             ASSERT_TRUE(la.append());
             ultimo = la.recNo();
             la.setValue("CLI_Codigo", codigo);
             la.setValue("CLI_Nome", "OUTRO");
             la.commit();
             la.unlock();
         },
         Achado::LaRegistrado, false},
        {"outro registro achado", [](engine::Table&) {}, Achado::Seguinte, false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString codigo = QString::number(++n * 10).rightJustified(6, u'0');
        linha("CLI", {{"CLI_Codigo", codigo}, {"CLI_Nome", "LIDO"}, {"CLI_AI", "A"}});
        linha("CLI", {{"CLI_Codigo", QString::number(n * 10 + 1).rightJustified(6, u'0')},
                      {"CLI_Nome", "SEGUINTE"},
                      {"CLI_AI", "A"}});
        engine::Table& t = abre("CLI");
        const int lido = t.recCount() - 1;
        t.goTo(lido);
        LinhaLida lida(t);
        lida.identidade({"CLI_Codigo"});
        {
            std::unique_ptr<engine::Table> la =
                engine::Table::open(dir.filePath("CLI00.DBF"), engine::OpenMode::Shared);
            la->goTo(lido);
            c.faz(*la);
        }
        const QStringList antes = conteudo("CLI");
        t.goTo(c.achado == Achado::Lido ? lido : c.achado == Achado::Seguinte ? lido + 1 : ultimo);
        ASSERT_TRUE(t.lock());
        EXPECT_EQ(lida.mesmoRegistro(t), c.mesmo);
        const Gravacao g = lida.grava(t, [](engine::Table& tt) { tt.setValue("CLI_Nome", "DIGITADO AQUI"); });
        t.commit();
        t.unlock();
        EXPECT_EQ(g.outraLinha, !c.mesmo);
        if (!c.mesmo) {
            EXPECT_EQ(conteudo("CLI"), antes);
        } else {
            t.goTo(lido);
            EXPECT_EQ(t.str("CLI_Nome").trimmed(), "DIGITADO AQUI");
        }
    }
}
