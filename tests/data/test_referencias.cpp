// The reference list against the catalogue: every entry names a table, an
// order whose key ends with the referring field (after its prefix part) and
// a field of that table, so a line added by a later area cannot point at
// nothing; keys of id references are numbers.
#include <gtest/gtest.h>

#include "data/catalogo.h"
#include "data/referencias.h"

TEST(Referencias, EveryEntryPointsAtAnOrderKeyedByItsField) {
    ASSERT_FALSE(REFERENCIAS().isEmpty());
    for (const Referencia& r : REFERENCIAS()) {
        SCOPED_TRACE((r.mestre + " <- " + r.alias + " " + QString::number(r.ordem)).toStdString());
        ASSERT_NE(tabelaPorAlias(r.mestre), nullptr);
        const DefTabela* t = tabelaPorAlias(r.alias);
        ASSERT_NE(t, nullptr);
        ASSERT_GE(r.ordem, 1);
        ASSERT_LE(r.ordem, t->orders.size());
        const QString chave = t->orders[r.ordem - 1].key;
        EXPECT_TRUE(chave.endsWith(r.campo, Qt::CaseInsensitive)) << chave.toStdString();
        EXPECT_EQ(chave.compare(r.campo, Qt::CaseInsensitive) != 0, !r.prefixo.isEmpty())
            << chave.toStdString();
        bool campo = false;
        for (const engine::FieldDef& f : t->fields)
            campo |= f.name.compare(r.campo, Qt::CaseInsensitive) == 0;
        EXPECT_TRUE(campo);
    }
}

TEST(Referencias, KeysByFieldKind) {
    const auto acha = [](const char* mestre, const char* alias) {
        for (const Referencia& r : referenciasA(mestre))
            if (r.alias == QLatin1String(alias)) return r;
        return Referencia{};
    };
    EXPECT_EQ(chaveReferencia(acha("CLI", "VB"), "000012"), QVariant(QStringLiteral("000012")));
    EXPECT_EQ(chaveReferencia(acha("SER", "IVB"), "0007"), QVariant(QStringLiteral("S0007")));
    EXPECT_EQ(chaveReferencia(acha("GPA", "PAG"), "        12"), QVariant(12.0));
    // Commissions follow a customer's code change but never keep it from deletion.
    const Referencia ccv = acha("CLI", "CCV");
    EXPECT_TRUE(ccv.trocaCodigo);
    EXPECT_TRUE(ccv.exclusao.isEmpty());
    // Deletion checks of a register run in the listed order.
    QStringList cli;
    for (const Referencia& r : referenciasA("CLI")) cli << r.alias;
    EXPECT_EQ(cli, (QStringList{"VB", "FLU", "ORC", "REC", "CHE", "ORS", "VCO", "AVI", "CCV"}));
}
