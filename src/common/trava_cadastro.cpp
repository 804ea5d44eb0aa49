#include "common/trava_cadastro.h"

#include "common/numeros.h"
#include "engine/table.h"
#include "engine/unitofwork.h"

CadastroTravado travaCadastro(engine::UnitOfWork& u, engine::Table& t, const CadastroLido& lido) {
    if (lido.vazio()) return {};
    const TipoCadastro* tc = tipoCadastro(lido.alias());
    if (!tc) throw engine::Error(engine::Error::Kind::Usage, lido.alias(), QStringLiteral("not a register"));
    t.clearScope();
    t.setOrder(1);
    const QString codigo = codigoDeCadastro(*tc, lido.codigo());
    if (!lido.daTela()) {
        if (!t.seek(codigo)) return {codigo, {}};
        u.lock(t);
        // Waited for a code change: the record the code found, as it is now.
        return {t.deleted() ? codigo : t.str(tc->campoCodigo), {}};
    }
    if (lido.registro() <= t.recCount()) {
        t.goTo(lido.registro());
        u.lock(t);  // read as stored now
        if (!t.deleted()) return {t.str(tc->campoCodigo), {}};
    }
    const QString outro = t.seek(codigo) && !t.deleted() ? t.str(tc->campoNome).trimmed() : QString();
    return {{}, textoCadastroExcluido(lido, outro)};
}
