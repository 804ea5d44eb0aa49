#include "printing/rel_grp.h"

#include "data/arquivos.h"
#include "engine/table.h"
#include "printing/pagina.h"

void REL_GRP(const QString& modo, const QString& variante) {
    const bool porCodigo = variante == u"Codigo";
    EsqueletoRelatorio rel(modo,
                           porCodigo ? QStringLiteral(" Lista de Grupos de Produtos (Ordenada por Código)")
                                     : QStringLiteral("Lista de Grupos de Produtos (Ordenada por Descrição)"),
                           QStringLiteral("Código Descrição"));
    OPEN_FILES({QStringLiteral("GRP")});
    engine::Table& grp = engine::areas().area(QStringLiteral("GRP"));
    grp.setOrder(porCodigo ? 1 : 2);
    grp.goTop();
    if (!rel.confere(!grp.eof(), QStringLiteral("Nenhum grupo de produtos cadastrado."))) {
        CLOSE_ALL();
        return;
    }
    for (; !grp.eof(); grp.skip())
        rel.linha(grp.str(QStringLiteral("GRP_Codigo")) + QStringLiteral("   ") +
                  grp.str(QStringLiteral("GRP_Desc")));
    rel.finaliza();
    CLOSE_ALL();
}
