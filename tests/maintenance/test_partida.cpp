// The real start-up over an older data set: the upgrade runs by name at
// step 10 and the start goes on with the converted tables.
#include "data/configini.h"
#include "data/seguranca.h"
#include "kit/msg.h"
#include "maintenance/antigos.h"
#include "maintenance/registra.h"
#include "shell/unicacopia.h"
#include "shell/vokr.h"
#include "support/pasta.h"

using namespace Qt::Literals::StringLiterals;

namespace {
class Partida : public PastaPrograma {
protected:
    void TearDown() override {
        LIBERA_UNICA_COPIA();
        PastaPrograma::TearDown();
    }
};
}  // namespace

TEST_F(Partida, InicioAtualizaUmConjuntoAntigo) {
    REGISTRA_MANUTENCAO();
    antigos::criaConjunto(dir.path(), u"3.0.15-09042015"_s);
    antigos::povoa(dir.path());
    // Security switches off, as the older release left them.
    const QString frase = FRASE_CHAVE(dir.path());
    antigos::linha(dir.path(), u"C000"_s,
                   {{u"C_1"_s, CIFRA_CHAVE(u"No"_s, frase)},
                    {u"C_2"_s, CIFRA_CHAVE(u"Nao"_s, frase)},
                    {u"C_3"_s, CIFRA_CHAVE(u"No"_s, frase)}});
    ASSERT_EQ(MAIN(false), 0);
    EXPECT_EQ(script->messageTexts(), QStringList{u"Versão Atualizada com Sucesso"_s});
    auto v = engine::Table::open(arquivo(u"VERSAO.DBF"_s), engine::OpenMode::Shared);
    v->goTop();
    EXPECT_EQ(v->str(u"VERSAO"_s).trimmed(), AMB().CVERSAO);
    v.reset();
    EXPECT_EQ(QDir(dir.path()).entryList({u"*.CDX"_s}, QDir::Files).size(), 67);
    // The company's name reached the report headers through the converted CAB00.
    EXPECT_EQ(AMB().AMB_CABEC800.trimmed(), u"LOJA DO ZE LTDA"_s);

    // A second start finds current data and says nothing.
    LIBERA_UNICA_COPIA();
    script->clear();
    ASSERT_EQ(MAIN(false), 0);
    EXPECT_TRUE(script->messageTexts().isEmpty());
}

TEST_F(Partida, DadosMaisNovosParamOInicio) {
    REGISTRA_MANUTENCAO();
    antigos::criaConjunto(dir.path(), u"3.0.15-09042015"_s);
    {
        auto v = engine::Table::open(arquivo(u"VERSAO.DBF"_s), engine::OpenMode::Exclusive);
        v->goTop();
        v->lock();
        v->setValue(u"VERSAO"_s, u"5.0.0-01012020"_s);
        v->commit();
    }
    EXPECT_THROW(MAIN(false), kit::ProgramEnd);
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_TRUE(script->messages()[0].text.contains(u"5.0.0-01012020"_s));
}
