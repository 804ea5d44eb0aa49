/*
 * Confirms, inside a unit of work, that the register record behind a looked-up code is still on
 * file, and gives the code to write. travaCadastro insists on the guard, then has achaCadastro
 * position the table; on a miss, cadastroSumido words the refusal for a screen's record.
 */
#include "common/trava_cadastro.h"

#include "common/numeros.h"
#include "engine/table.h"
#include "engine/unitofwork.h"

CadastroTravado travaCadastro(engine::UnitOfWork& u, engine::Table& t, const CadastroLido& lido) {
    if (lido.vazio()) return {};
    const TipoCadastro* tc = tipoCadastro(lido.alias());
    if (!tc) throw engine::Error(engine::Error::Kind::Usage, lido.alias(), QStringLiteral("not a register"));
    // Gone: a screen's record is refused; without a screen the code is
    // written as given, as it always was.
    auto sumiu = [&]() -> CadastroTravado {
        if (lido.daTela()) return {{}, cadastroSumido(t, lido)};
        return {codigoDeCadastro(*tc, lido.codigo()), {}};
    };
    // Without the guard a code change could be half written as this reads.
    if (!u.holdsGuard(t.path()))
        throw engine::Error(engine::Error::Kind::Usage, t.path(),
                            QStringLiteral("the register's guard is not held"));
    if (!achaCadastro(t, lido)) return sumiu();
    // Read from the row, not from `lido`: a record looked up as 000012 and since recoded 000020
    // gives 000020.
    return {t.str(tc->campoCodigo), {}};
}

bool achaCadastro(engine::Table& t, const CadastroLido& lido) {
    const TipoCadastro* tc = tipoCadastro(lido.alias());
    if (!tc || lido.vazio()) return false;
    // A scope or order left by the caller could hide the record from the seek or compare other
    // keys.
    t.clearScope();
    t.setOrder(1);
    if (lido.daTela()) {
        if (lido.registro() > t.recCount()) return false;
        t.goTo(lido.registro());
        return !t.eof() && !t.deleted();
    }
    return t.seek(codigoDeCadastro(*tc, lido.codigo()));
}

QString cadastroSumido(engine::Table& t, const CadastroLido& lido) {
    const TipoCadastro* tc = tipoCadastro(lido.alias());
    if (!tc) return {};
    t.clearScope();
    t.setOrder(1);
    const bool outro = !lido.vazio() && t.seek(codigoDeCadastro(*tc, lido.codigo()));
    return textoCadastroExcluido(lido, outro ? t.str(tc->campoNome).trimmed() : QString());
}
