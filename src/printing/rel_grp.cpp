/*
 * Prints the listings of customer, supplier and product groups. The three public routines only
 * choose the table alias, the word for the title and the message for an empty table; one shared
 * function opens the table, walks it in the requested order and feeds a line per record to the
 * report skeleton.
 */
#include "printing/rel_grp.h"

#include "printing/motor.h"

namespace {

void grupos(const QString& modo, const QString& variante, const QString& alias, const QString& quem,
            const QString& vazio) {
    // The comparison is exact and case-sensitive: any variant other than "Codigo" gives the order
    // by description.
    const bool porCodigo = variante == u"Codigo";
    rel::Tabelas tab({alias});
    rel::Faixa faixa(tab[alias], porCodigo ? 1 : 2);
    EsqueletoRelatorio r(modo,
                         porCodigo
                             ? QStringLiteral(" Lista de Grupos de %1 (Ordenada por Código)").arg(quem)
                             : QStringLiteral("Lista de Grupos de %1 (Ordenada por Descrição)").arg(quem),
                         QStringLiteral("Código Descrição"));
    // Must come before the first line, so that an empty table ends with the message and no job is
    // opened.
    if (!r.confere(!faixa.vazia(), vazio)) return;
    faixa.paraCada([&](engine::Table& t) {
        // Field names are built from the alias: "GRC" reads GRC_Codigo and GRC_Desc.
        r.linha(t.str(alias + QStringLiteral("_Codigo")) + QStringLiteral("   ") +
                t.str(alias + QStringLiteral("_Desc")));
    });
    r.finaliza();
}

}  // namespace

void REL_GRC(const QString& modo, const QString& variante) {
    grupos(modo, variante, QStringLiteral("GRC"), QStringLiteral("Clientes"),
           QStringLiteral("Nenhum grupo de clientes cadastrado."));
}
void REL_GRF(const QString& modo, const QString& variante) {
    grupos(modo, variante, QStringLiteral("GRF"), QStringLiteral("Fornecedores"),
           QStringLiteral("Nenhum grupo de fornecedores cadastrado."));
}
void REL_GRP(const QString& modo, const QString& variante) {
    grupos(modo, variante, QStringLiteral("GRP"), QStringLiteral("Produtos"),
           QStringLiteral("Nenhum grupo de produtos cadastrado."));
}
