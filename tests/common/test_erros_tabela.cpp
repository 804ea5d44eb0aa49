// The sentence of values too big for their field names what the user sees,
// never a field's own name: for every number field of every table, as the
// engine refuses it and as a check made before writing says it.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "common/erros_tabela.h"
#include "data/catalogo.h"
#include "engine/error.h"

namespace {

// A field as the tables name it: letters, an underscore, more ("VB_ValorT",
// "OBSF801" has none but is no number).
const QRegularExpression kNomeInterno(QStringLiteral("[A-Za-z]+[0-9]*_[A-Za-z0-9]+"));

TEST(ValorGrandeDemais, NenhumaRecusaNomeiaUmCampoInterno) {
    int campos = 0;
    for (const DefTabela& t : CATALOGO())
        for (const engine::FieldDef& f : t.fields) {
            if (f.type != engine::FieldType::Numeric) continue;
            ++campos;
            SCOPED_TRACE((t.file + u'.' + f.name).toStdString());
            const engine::Error e(engine::Error::Kind::Width, t.dbfName(),
                                  QStringLiteral("field %1 (N %2,%3) cannot hold 1e20")
                                      .arg(f.name.toUpper())
                                      .arg(f.width)
                                      .arg(f.decimals));
            for (const QString& m : {valorGrandeDemais(e), valorGrandeDemais(f.name)}) {
                EXPECT_TRUE(m.startsWith(QStringLiteral("O valor é grande demais")) &&
                            m.endsWith(QStringLiteral(" e não foi gravado.")))
                    << m.toStdString();
                EXPECT_FALSE(kNomeInterno.match(m).hasMatch()) << m.toStdString();
                EXPECT_FALSE(m.contains(t.file, Qt::CaseInsensitive)) << m.toStdString();
            }
        }
    EXPECT_GT(campos, 100);
}

// The totals and worked-out values the screens refuse, in their words.
TEST(ValorGrandeDemais, OsTotaisEValoresCalculadosPelasPalavrasDaTela) {
    const struct {
        const char* campo;
        const char* palavras;
    } casos[] = {
        {"VB_ValorT", "o total da venda"},
        {"ORC_Total", "o total do orçamento"},
        {"VCO_Total", "o total da venda consignada"},
        {"ORS_ValorT", "o total do orçamento de ordem de serviço"},
        {"PDC_Total", "o total do pedido de compra"},
        {"PRO_PVenda", "o campo \"Preço de Venda\""},
        {"PRO_Margem", "o campo \"Margem de Lucro\""},
        {"FLU_Valor", "o valor do lançamento no caixa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        EXPECT_EQ(valorGrandeDemais(QString::fromUtf8(c.campo)),
                  QStringLiteral("O valor é grande demais para %1 e não foi gravado.")
                      .arg(QString::fromUtf8(c.palavras)));
    }
    // A field without words of its own is not named at all.
    EXPECT_EQ(valorGrandeDemais(QStringLiteral("XYZ_NADA")),
              QStringLiteral("O valor é grande demais e não foi gravado."));
}

}  // namespace
