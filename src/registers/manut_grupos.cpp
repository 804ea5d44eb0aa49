// Customer, supplier and product groups: three registers of one shape.
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/montagem.h"

using namespace reg;

namespace {

struct Grupo {
    QString alias, prefixo, entidade;  // "GRC", "GRC", "Clientes"
    QString tituloManut, perm, meio;
    QString logEntidade;
    QString duplicado;
    bool novoFora;
    Aviso naoGravou, naoExcluiu;
    QString tituloBusca;
};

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
        Coluna{QStringLiteral("Código"),
               [cod](engine::Table& t) { return QStringLiteral(" ") + t.str(cod) + QStringLiteral(" "); },
               QString(), 0, cod},
        Coluna{QStringLiteral("Descrição"),
               [desc](engine::Table& t) { return t.str(desc) + QStringLiteral("   "); }, QString(), 0, desc}};
    d.botoes = {{QStringLiteral("Novo"), g.perm + QStringLiteral(".1"), QStringLiteral("Incluir"), {}},
                {QStringLiteral("Alterar"), g.perm + QStringLiteral(".2"), QStringLiteral("Alterar"), {}},
                {QStringLiteral("Excluir"), g.perm + QStringLiteral(".3"), QStringLiteral("Excluir"), {}}};
    d.dlgDados = QStringLiteral("fDados_") + g.alias;
    d.titulos = {{QStringLiteral("Incluir"), QStringLiteral("Inclusão de Grupo de ") + g.entidade},
                 {QStringLiteral("Alterar"), QStringLiteral("Alteração de Grupo de ") + g.entidade},
                 {QStringLiteral("Excluir"), QStringLiteral("Exclusão de Grupo de ") + g.entidade}};
    if (g.novoFora) {
        d.titulos.insert(QStringLiteral("Novo_Fora"), d.titulos.value(QStringLiteral("Incluir")));
        d.permNovoFora = g.perm + QStringLiteral(".1");
    }
    const QString meio = g.meio;
    d.msgSemLinha = [meio](const QString& m) {
        return QStringLiteral("Para ") + m + meio + m + QStringLiteral(" no GRID.");
    };
    d.temLimpar = false;
    d.focoAlterar = desc;
    Campo codigo = txt(cod, QStringLiteral("Código:"));
    codigo.codigo = true;
    codigo.picture = QStringLiteral("9999");
    Campo descricao = txt(desc, QStringLiteral("Descrição:"));
    if (!g.duplicado.isEmpty()) {
        const QString alias = g.alias, pergunta = g.duplicado;
        descricao.valid = [alias, desc, pergunta](kit::Dialog& dd) {
            if (!isNovo(modoDialogo())) return true;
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
    d.aoAbrir = [](kit::Dialog& dd, const QString& modo) {
        if (modo == QLatin1String("Excluir")) dd.setFocusNow(QStringLiteral("Gravar"));
    };
    return d;
}

const Aviso kGravouInfo{QStringLiteral("Não consegui gravar, tente novamente."),
                        QStringLiteral("Informação !"), true};
const Aviso kExcluiuAlerta{QStringLiteral("Não Consegui Excluir, tente novamente"),
                           QStringLiteral("Informação !"), false};

const Grupo& grupoGRC() {
    static const Grupo g{
        QStringLiteral("GRC"),
        QStringLiteral("GRC"),
        QStringLiteral("Clientes"),
        QStringLiteral("Manutenção de Grupos de Clientes"),
        QStringLiteral("1.9"),
        QStringLiteral(" um grupo de clientes é necessário escolher o grupo de clientes que deseja "),
        QStringLiteral("Clientes"),
        QString(),
        false,
        kGravouInfo,
        kExcluiuAlerta,
        QStringLiteral("Busca de Grupo de Clientes")};
    return g;
}

const Grupo& grupoGRF() {
    static const Grupo g{
        QStringLiteral("GRF"),
        QStringLiteral("GRF"),
        QStringLiteral("Fornecedores"),
        QStringLiteral("Manutenção de Grupo de Fornecedores"),
        QStringLiteral("1.2"),
        QStringLiteral(" um grupo de fornecedores é necessário escolher o grupo de fornecedores que deseja "),
        QStringLiteral("Fornecedor"),
        QStringLiteral(
            "Já Existe um Grupo com esta Descrição, deseja cadastrar outro com a mesma Descrição ?"),
        false,
        Aviso{QStringLiteral("Não Consegui Gravar, tente novamente"), QStringLiteral("Informação !"), false},
        kExcluiuAlerta,
        QStringLiteral("Busca de Grupo de Fornecedores")};
    return g;
}

const Grupo& grupoGRP() {
    static const Grupo g{
        QStringLiteral("GRP"),
        QStringLiteral("GRP"),
        QStringLiteral("Produtos"),
        QStringLiteral("Manutenção de Grupo de Produtos"),
        QStringLiteral("1.1"),
        QStringLiteral(" um grupo de produtos é necessário escolher o grupo de produtos que deseja "),
        QStringLiteral("Produtos"),
        QString(),
        true,
        kGravouInfo,
        Aviso{QStringLiteral("Não consegui excluir, tente novamente."), QStringLiteral("Informação !"), true},
        QStringLiteral("Busca de Grupo de Produtos")};
    return g;
}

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
QString DADOS_GRC(const QString& modo) { return DADOS(descGRC(), modo, nullptr); }
QString DADOS_GRF(const QString& modo) { return DADOS(descGRF(), modo, nullptr); }
QString DADOS_GRP(const QString& modo) { return DADOS(descGRP(), modo, nullptr); }
QString BUSCA_GRC(const QString&, kit::Dialog* dlg, const QString& campo) {
    return buscaGrupo(grupoGRC(), dlg, campo);
}
QString BUSCA_GRF(const QString&, kit::Dialog* dlg, const QString& campo) {
    return buscaGrupo(grupoGRF(), dlg, campo);
}
QString BUSCA_GRP(const QString&, kit::Dialog* dlg, const QString& campo) {
    return buscaGrupo(grupoGRP(), dlg, campo);
}
