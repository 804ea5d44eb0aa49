/*
 * Turns the row a code field landed on into a small value (alias, code, name, record number) that
 * a later save can check against the table. tipos() says which fields of each register hold the
 * code and the name, and the lookups, the guard list and the refusal message all read it. The
 * record number tells the factories apart: achado keeps t.recNo(), while nenhum and semTela store
 * 0, so daTela() is false for them.
 */
#include "data/cadastro_lido.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include "data/arquivos.h"
#include "data/catalogo.h"
#include "engine/table.h"

namespace {

const QList<TipoCadastro>& tipos() {
    static const QList<TipoCadastro> l = {
        {QStringLiteral("CLI"), QStringLiteral("CLI_Codigo"), QStringLiteral("CLI_Nome"), 6,
         QStringLiteral("cliente")},
        {QStringLiteral("FOR"), QStringLiteral("FOR_Codigo"), QStringLiteral("FOR_Razao"), 6,
         QStringLiteral("fornecedor")},
        {QStringLiteral("PRO"), QStringLiteral("PRO_Codigo"), QStringLiteral("PRO_Desc"), 0,
         QStringLiteral("produto")},
        {QStringLiteral("VEN"), QStringLiteral("VEN_Codigo"), QStringLiteral("VEN_Nome"), 4,
         QStringLiteral("vendedor")},
        {QStringLiteral("SER"), QStringLiteral("SER_Codigo"), QStringLiteral("SER_Desc"), 10,
         QString::fromUtf8("serviço")},
    };
    return l;
}

}  // namespace

QStringList cadastrosGuardados(const QString& pasta) {
    const auto limpa = [](const QString& p) {
        return QDir::cleanPath(QFileInfo(p.isEmpty() ? QStringLiteral(".") : p).absoluteFilePath());
    };
    // Both folders are made absolute and cleaned first, so "dados/" and "./dados" compare equal,
    // and an empty path counts as ".". Another folder gets an empty list.
    if (limpa(CAMINHO_DADOS()) != limpa(pasta)) return {};
    QStringList l;
    for (const TipoCadastro& t : tipos())
        if (const DefTabela* def = tabelaPorAlias(t.alias)) l << CAMINHO_TABELA(*def);
    return l;
}

const TipoCadastro* tipoCadastro(const QString& alias) {
    for (const TipoCadastro& t : tipos())
        if (t.alias.compare(alias, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

CadastroLido CadastroLido::achado(const QString& alias, const engine::Table& t) {
    const TipoCadastro* tc = tipoCadastro(alias);
    // An unknown alias, or a lookup that left `t` at its end, becomes nenhum, so no field is read
    // past the last row.
    if (!tc || t.eof()) return nenhum(alias);
    // Only the name is trimmed. The code stays as t.str gives it, which is why vazio() and
    // textoCadastroExcluido trim it themselves.
    return {tc->alias, t.str(tc->campoCodigo), t.str(tc->campoNome).trimmed(), t.recNo()};
}

CadastroLido CadastroLido::nenhum(const QString& alias) { return {alias, QString(), QString(), 0}; }

CadastroLido CadastroLido::semTela(const QString& alias, const QString& codigo) {
    return {alias, codigo, QString(), 0};
}

QString textoCadastroExcluido(const CadastroLido& lido, const QString& outro) {
    const TipoCadastro* tc = tipoCadastro(lido.alias());
    const QString nome = tc ? tc->nome : lido.alias();
    const QString codigo = lido.codigo().trimmed();
    QString texto = QStringLiteral("O ") + nome + u' ' + codigo;
    if (!lido.nome().isEmpty()) texto += QStringLiteral(" (") + lido.nome() + u')';
    texto += QString::fromUtf8(" foi excluído em outra estação de trabalho enquanto esta tela estava aberta");
    if (!outro.isEmpty())
        texto += QString::fromUtf8(", e o código ") + codigo + QString::fromUtf8(" agora é de ") + outro;
    return texto + QString::fromUtf8(". Nada foi gravado nesta estação: escolha o ") + nome +
           QStringLiteral(" novamente.");
}
