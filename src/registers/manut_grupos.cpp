// Customer, supplier and product groups: three registers of one shape.
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/montagem.h"

using namespace reg;

namespace {

// Turns three small tables of differences into three complete group registers. A Grupo holds what
// varies between customers, suppliers and products; montaGrupo expands it into the Descricao used
// by the maintenance and data screens, and buscaGrupo expands it into a lookup. What is common,
// such as the four-character code, order 1 for the code and order 2 for the description, is
// written once in those two functions. The grupoGRC, grupoGRF and grupoGRP values and the
// descriptions made from them are function statics, built on first use and then shared.
struct Grupo {
    QString alias, prefixo, entidade;  // "GRC", "GRC", "Clientes"
    // perm is the stem of the access codes, to which montaGrupo adds .1, .2 and .3. meio is the
    // middle of the "no row chosen" message and must begin and end with a blank, because the verb
    // is joined on both sides.
    QString tituloManut, perm, meio;
    QString logEntidade;
    // The question asked when the description already exists. Left empty, it switches the
    // duplicate check off for that register.
    QString duplicado;
    // Adds the mode that lets another screen open the dialog for a new group. Without it, d.modos
    // has no NovoFora entry.
    bool novoFora;
    Aviso naoGravou, naoExcluiu;
    QString tituloBusca;
};

// Names are derived from the alias and the prefix: "GRP" gives the fields GRP_Codigo and GRP_Desc
// and the dialogs fManut_GRP and fDados_GRP. The lambdas capture copies of the strings, so the
// result does not depend on g staying alive.
Descricao montaGrupo(const Grupo& g) {
    Descricao d;
    d.alias = g.alias;
    d.campoCodigo = g.prefixo + QStringLiteral("_Codigo");
    d.largura = 4;
    d.campoNome = g.prefixo + QStringLiteral("_Desc");
    d.dlgManut = QStringLiteral("fManut_") + g.alias;
    d.tituloManut = g.tituloManut;
    d.grupoOrdens = QStringLiteral("Ordenado por:");
    d.ordens = {{QStringLiteral("Código"), 1, QStringLiteral("Código:"), 4, Forma::Zeros},
                {QStringLiteral("Descrição"), 2, QStringLiteral("Descrição:"), 50, Forma::Livre}};
    d.ordemInicial = 1;
    const QString cod = d.campoCodigo, desc = d.campoNome;
    d.colunas = {
        // Computed cells, sized by their fields so a longer text is not cut.
        Coluna{.header = QStringLiteral("Código"),
               .valor =
                   [cod](engine::Table& t) { return QStringLiteral(" ") + t.str(cod) + QStringLiteral(" "); },
               .picture = QString(),
               .largura = 0,
               .campo = cod},
        Coluna{.header = QStringLiteral("Descrição"),
               .valor = [desc](engine::Table& t) { return t.str(desc) + QStringLiteral("   "); },
               .picture = QString(),
               .largura = 0,
               .campo = desc}};
    // With perm "1.2" the buttons get 1.2.1, 1.2.2 and 1.2.3. There is no consult button here, and
    // d.modos has no such mode either.
    d.botoes = {{QStringLiteral("Novo"), g.perm + QStringLiteral(".1"), Modo::Incluir, {}},
                {QStringLiteral("Alterar"), g.perm + QStringLiteral(".2"), Modo::Alterar, {}},
                {QStringLiteral("Excluir"), g.perm + QStringLiteral(".3"), Modo::Excluir, {}}};
    d.dlgDados = QStringLiteral("fDados_") + g.alias;
    const QString inclusao = QStringLiteral("Inclusão de Grupo de ") + g.entidade;
    d.modos = {{Modo::Incluir, inclusao}};
    // Carries the same .1 code as the Novo button, so creating a group from another screen asks
    // for the same permission as creating it here.
    if (g.novoFora) d.modos << ModoDados{Modo::NovoFora, inclusao, g.perm + QStringLiteral(".1")};
    d.modos << ModoDados{Modo::Alterar, QStringLiteral("Alteração de Grupo de ") + g.entidade}
            << ModoDados{Modo::Excluir, QStringLiteral("Exclusão de Grupo de ") + g.entidade};
    const QString meio = g.meio;
    d.msgSemLinha = [meio](const QString& m) {
        return QStringLiteral("Para ") + m + meio + m + QStringLiteral(" no GRID.");
    };
    d.temLimpar = false;
    // An edit starts on the description, the one field besides the code.
    d.focoAlterar = desc;
    Campo codigo = txt(cod, QStringLiteral("Código:"));
    codigo.codigo = true;
    codigo.picture = QStringLiteral("9999");
    Campo descricao = txt(desc, QStringLiteral("Descrição:"));
    // Of the three registers only the supplier groups supply a question, so the other two accept a
    // repeated description without asking.
    if (!g.duplicado.isEmpty()) {
        const QString alias = g.alias, pergunta = g.duplicado;
        descricao.valid = [alias, desc, pergunta](kit::Dialog& dd, Modo modo) {
            // An edit skips the check, since its own stored record would match. The 2 passed below
            // is the description order listed in d.ordens.
            if (!isNovo(modo)) return true;
            return checaDuplicado(dd, alias, 2, desc, pergunta);
        };
    }
    d.campos << codigo << descricao;
    d.obrigatorios = {{desc, QStringLiteral("O campo Descrição precisa ser preenchido")}};
    d.logIncl = QStringLiteral("Inclusão de Grupo de ") + g.logEntidade + QStringLiteral(":");
    d.logAlt = QStringLiteral("Alteração de Grupo de ") + g.logEntidade + QStringLiteral(":");
    d.logExcl = QStringLiteral("Exclusão de Grupo de ") + g.logEntidade + QStringLiteral(":");
    d.naoGravou = g.naoGravou;
    d.naoExcluiu = g.naoExcluiu;
    // Deleting leaves nothing to type, so the focus goes straight to the control called Gravar.
    d.aoAbrir = [](kit::Dialog& dd, Modo modo) {
        if (modo == Modo::Excluir) dd.setFocusNow(QStringLiteral("Gravar"));
    };
    return d;
}

// Copied into both the GRC and GRP groups, so a new wording here changes both. GRF spells out its
// own save notice with info set to false.
const Aviso kGravouInfo{.texto = QStringLiteral("Não consegui gravar, tente novamente."),
                        .titulo = QStringLiteral("Informação !"),
                        .info = true};
// Shared by GRC and GRF; GRP has its own delete notice, with info set to true.
const Aviso kExcluiuAlerta{.texto = QStringLiteral("Não Consegui Excluir, tente novamente"),
                           .titulo = QStringLiteral("Informação !"),
                           .info = false};

const Grupo& grupoGRC() {
    static const Grupo g{
        .alias = QStringLiteral("GRC"),
        .prefixo = QStringLiteral("GRC"),
        .entidade = QStringLiteral("Clientes"),
        .tituloManut = QStringLiteral("Manutenção de Grupos de Clientes"),
        .perm = QStringLiteral("1.9"),
        .meio = QStringLiteral(" um grupo de clientes é necessário escolher o grupo de clientes que deseja "),
        .logEntidade = QStringLiteral("Clientes"),
        .duplicado = QString(),
        .novoFora = false,
        .naoGravou = kGravouInfo,
        .naoExcluiu = kExcluiuAlerta,
        .tituloBusca = QStringLiteral("Busca de Grupo de Clientes")};
    return g;
}

// entidade goes into the titles and logEntidade into the log. Here they differ: the title reads
// "Inclusão de Grupo de Fornecedores" and the log entry "Inclusão de Grupo de Fornecedor:".
const Grupo& grupoGRF() {
    static const Grupo g{
        .alias = QStringLiteral("GRF"),
        .prefixo = QStringLiteral("GRF"),
        .entidade = QStringLiteral("Fornecedores"),
        .tituloManut = QStringLiteral("Manutenção de Grupo de Fornecedores"),
        .perm = QStringLiteral("1.2"),
        .meio = QStringLiteral(
            " um grupo de fornecedores é necessário escolher o grupo de fornecedores que deseja "),
        .logEntidade = QStringLiteral("Fornecedor"),
        .duplicado = QStringLiteral(
            "Já Existe um Grupo com esta Descrição, deseja cadastrar outro com a mesma Descrição ?"),
        .novoFora = false,
        .naoGravou = Aviso{.texto = QStringLiteral("Não Consegui Gravar, tente novamente"),
                           .titulo = QStringLiteral("Informação !"),
                           .info = false},
        .naoExcluiu = kExcluiuAlerta,
        .tituloBusca = QStringLiteral("Busca de Grupo de Fornecedores")};
    return g;
}

// The one group with novoFora set. The product dialog depends on it, as its Novo button opens
// DADOS_GRP in the NovoFora mode.
const Grupo& grupoGRP() {
    static const Grupo g{
        .alias = QStringLiteral("GRP"),
        .prefixo = QStringLiteral("GRP"),
        .entidade = QStringLiteral("Produtos"),
        .tituloManut = QStringLiteral("Manutenção de Grupo de Produtos"),
        .perm = QStringLiteral("1.1"),
        .meio = QStringLiteral(" um grupo de produtos é necessário escolher o grupo de produtos que deseja "),
        .logEntidade = QStringLiteral("Produtos"),
        .duplicado = QString(),
        .novoFora = true,
        .naoGravou = kGravouInfo,
        .naoExcluiu = Aviso{.texto = QStringLiteral("Não consegui excluir, tente novamente."),
                            .titulo = QStringLiteral("Informação !"),
                            .info = true},
        .tituloBusca = QStringLiteral("Busca de Grupo de Produtos")};
    return g;
}

// Builds the configuration on each call from the group passed in, so one function serves the three
// lookups.
QString buscaGrupo(const Grupo& g, kit::Dialog* dlg, const QString& campo) {
    ConfigBusca c;
    c.alias = g.alias;
    c.dlg = QStringLiteral("fBusca_") + g.alias;
    c.titulo = g.tituloBusca;
    c.campoCodigo = g.prefixo + QStringLiteral("_Codigo");
    c.buscas = {
        {QStringLiteral("Código"), 1, QStringLiteral("Código:"), 4, Forma::Zeros, TipoBusca::Soft, {}, {}},
        {QStringLiteral("Descrição"),
         2,
         QStringLiteral("Descrição:"),
         50,
         Forma::Livre,
         TipoBusca::Soft,
         {},
         {}}};
    c.buscaInicial = 1;
    // A whole description is built just to take its columns, which keeps the lookup grid identical
    // to the maintenance grid.
    const Descricao d = montaGrupo(g);
    c.colunas = d.colunas;
    return BUSCA(c, dlg, campo);
}

}  // namespace

const Descricao& descGRC() {
    static const Descricao d = montaGrupo(grupoGRC());
    return d;
}
const Descricao& descGRF() {
    static const Descricao d = montaGrupo(grupoGRF());
    return d;
}
const Descricao& descGRP() {
    static const Descricao d = montaGrupo(grupoGRP());
    return d;
}

void MANUT_GRC() { MANUT(descGRC()); }
void MANUT_GRF() { MANUT(descGRF()); }
void MANUT_GRP() { MANUT(descGRP()); }
// Products are the only group register with a data dialog that can be opened from elsewhere, in
// line with novoFora.
void DADOS_GRP(ModoGRP modo) { DADOS(descGRP(), modo, nullptr); }
// The first argument is unnamed and ignored in these three functions, so the caller name that the
// dialogs pass changes nothing.
QString BUSCA_GRC(const QString&, kit::Dialog* dlg, const QString& campo) {
    return buscaGrupo(grupoGRC(), dlg, campo);
}
QString BUSCA_GRF(const QString&, kit::Dialog* dlg, const QString& campo) {
    return buscaGrupo(grupoGRF(), dlg, campo);
}
QString BUSCA_GRP(const QString&, kit::Dialog* dlg, const QString& campo) {
    return buscaGrupo(grupoGRP(), dlg, campo);
}
