// Service register and salespeople/employees register.
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/montagem.h"

using namespace reg;

namespace {

// One picture serves the SER_Valor grid column, data field and search column as well as VEN_Sala,
// so a change here alters the way all of them format amounts.
const QString kMoney = QStringLiteral("@E 999,999,999.99");

// Each permission key is the prefix plus a fixed suffix: "1.7" yields 1.7.1 for Novo, 1.7.2 for
// Alterar, 1.7.3 for Excluir and 1.7.4 for Consultar. The suffix belongs to the action, not to the
// button's place in the list, so it must move with its button if the order changes.
QList<BotaoManut> botoesPadrao(const QString& perm) {
    return {
        {QStringLiteral("Novo"), perm + QStringLiteral(".1"), Modo::Incluir, {}},
        {QStringLiteral("Alterar"), perm + QStringLiteral(".2"), Modo::Alterar, {}},
        {QStringLiteral("Excluir"), perm + QStringLiteral(".3"), Modo::Excluir, {}},
        {QStringLiteral("Consultar"), perm + QStringLiteral(".4"), Modo::Consultar, {}},
    };
}

// The register is described as data plus a few callbacks, and MANUT, DADOS and GRAVA are all
// handed the same result through descSER. Field ids tie the parts together as plain strings: a
// renamed id has to change in the columns, the fields, the required list and the callbacks, and
// the compiler won't catch a missed one. The lambdas capture nothing, so they remain valid after
// this function returns.
Descricao montaSER() {
    Descricao d;
    d.alias = QStringLiteral("SER");
    d.campoCodigo = QStringLiteral("SER_Codigo");
    // The code width is repeated in the first order, in the ten-digit picture of the code field
    // and in BUSCA_SER. Change them together.
    d.largura = 10;
    d.campoNome = QStringLiteral("SER_Desc");
    d.dlgManut = QStringLiteral("fManut_SER");
    d.tituloManut = QStringLiteral("Manutenção de Serviços");
    d.ordens = {{QStringLiteral("Código"), 1, QStringLiteral("Código:"), 10, Forma::Zeros},
                {QStringLiteral("Descrição"), 2, QStringLiteral("Descrição:"), 50, Forma::Livre}};
    d.ordemInicial = 1;
    d.colunas = {col(QStringLiteral("Código"), QStringLiteral("SER_Codigo")),
                 col(QStringLiteral("Descrição"), QStringLiteral("SER_Desc")),
                 col(QStringLiteral("Valor"), QStringLiteral("SER_Valor"), kMoney)};
    d.botoes = botoesPadrao(QStringLiteral("1.7"));
    d.dlgDados = QStringLiteral("fDados_SER");
    // NovoFora carries its own permission key, the same 1.7.1 that botoesPadrao builds for the
    // Novo button. It is written out here, so changing the prefix below does not change it.
    d.modos = {{Modo::Incluir, QStringLiteral("Inclusão de Serviços")},
               {Modo::NovoFora, QStringLiteral("Inclusão de Serviços"), QStringLiteral("1.7.1")},
               {Modo::Alterar, QStringLiteral("Alteração de Serviços")},
               {Modo::Consultar, QStringLiteral("Consulta de Serviços")},
               {Modo::Excluir, QStringLiteral("Exclusão de Serviços")}};
    // The action word goes in twice. With m = "alterar" the text reads "Para alterar um serviço é
    // necessário escolher o serviço que deseja alterar no GRID."
    d.msgSemLinha = [](const QString& m) {
        return QStringLiteral("Para ") + m +
               QStringLiteral(" um serviço é necessário escolher o serviço que deseja ") + m +
               QStringLiteral(" no GRID.");
    };
    Campo codigo = txt(QStringLiteral("SER_Codigo"), QStringLiteral("Código"));
    codigo.codigo = true;
    codigo.picture = QStringLiteral("9999999999");
    Campo desc = txt(QStringLiteral("SER_Desc"), QStringLiteral("Descrição Curta"));
    // Modes that isNovo rejects pass at once; otherwise a saved service would meet its own
    // description when edited. The 2 is the description order declared in d.ordens, and it has to
    // match the SER_Desc field being looked up.
    desc.valid = [](kit::Dialog& dd, Modo modo) {
        if (!isNovo(modo)) return true;
        return checaDuplicado(
            dd, QStringLiteral("SER"), 2, QStringLiteral("SER_Desc"),
            QStringLiteral("Já Existe um Serviços com esta Descrição, deseja cadastrar outro com a mesma "
                           "Descrição ?"));
    };
    Campo longa = memo(QStringLiteral("SER_DescL"), QStringLiteral("Descrição Longa"));
    longa.change = [](kit::Dialog& dd) { testaTam(300, dd.text(QStringLiteral("SER_DescL"))); };
    // The list stores copies, so every property of codigo, desc and longa has to be set before
    // this line. A later change to those locals would not reach the description.
    d.campos << codigo << desc << longa << num(QStringLiteral("SER_Valor"), QStringLiteral("Valor"), kMoney);
    d.obrigatorios = {
        {QStringLiteral("SER_Desc"), QStringLiteral("O campo Descrição precisa ser preenchido")}};
    d.tituloNovoCodigo = QStringLiteral("Aviso");
    d.logIncl = QStringLiteral("Inclusão de Serviço:");
    d.logAlt = QStringLiteral("Alteração de Serviço:");
    d.logExcl = QStringLiteral("Exclusão de Serviço:");
    return d;
}

// Built along the same lines as montaSER, with a four-digit code. It also sets its own texts for a
// failed save and a failed delete, which montaSER leaves at the defaults of Descricao.
Descricao montaVEN() {
    Descricao d;
    d.alias = QStringLiteral("VEN");
    d.campoCodigo = QStringLiteral("VEN_Codigo");
    // The same width stands in the first order, the "9999" picture and the code option of
    // BUSCA_VEN, so all four have to agree.
    d.largura = 4;
    d.campoNome = QStringLiteral("VEN_Nome");
    d.dlgManut = QStringLiteral("fManut_VEN");
    d.tituloManut = QStringLiteral("Manutenção de Vendedores");
    d.ordens = {{QStringLiteral("Código"), 1, QStringLiteral("Código:"), 4, Forma::Zeros},
                {QStringLiteral("Nome"), 2, QStringLiteral("Nome:"), 50, Forma::Livre}};
    d.ordemInicial = 1;
    d.colunas = {col(QStringLiteral("Código"), QStringLiteral("VEN_Codigo")),
                 col(QStringLiteral("Nome"), QStringLiteral("VEN_Nome")),
                 col(QStringLiteral("Telefone"), QStringLiteral("VEN_Fone"))};
    d.botoes = botoesPadrao(QStringLiteral("1.6"));
    d.dlgDados = QStringLiteral("fDados_VEN");
    d.modos = {{Modo::Incluir, QStringLiteral("Inclusão de Vendedores/Funcionários")},
               {Modo::Alterar, QStringLiteral("Alteração de Vendedores/Funcionários")},
               {Modo::Consultar, QStringLiteral("Consulta de Vendedores/Funcionários")},
               {Modo::Excluir, QStringLiteral("Exclusão de Vendedores/Funcionários")}};
    d.msgSemLinha = [](const QString& m) {
        return QStringLiteral("Para ") + m +
               QStringLiteral(" um vendedor é necessário escolher o vendedor que deseja ") + m +
               QStringLiteral(" no GRID.");
    };
    Campo codigo = txt(QStringLiteral("VEN_Codigo"), QStringLiteral("Código"));
    codigo.codigo = true;
    codigo.picture = QStringLiteral("9999");
    Campo nome = txt(QStringLiteral("VEN_Nome"), QStringLiteral("Nome"));
    // Repeated names are looked up for new records only, because an existing person would
    // otherwise match their own row. The answer of checaDuplicado decides whether the field is
    // accepted.
    nome.valid = [](kit::Dialog& dd, Modo modo) {
        if (!isNovo(modo)) return true;
        return checaDuplicado(
            dd, QStringLiteral("VEN"), 2, QStringLiteral("VEN_Nome"),
            QStringLiteral("Já Existe um Vendedor com esse Nome, deseja cadastrar outro com o mesmo Nome ?"));
    };
    Campo cep = txt(QStringLiteral("VEN_CEP"), QStringLiteral("CEP"));
    cep.picture = QStringLiteral("99.999-999");
    Campo obs = memo(QStringLiteral("VEN_Obs"), QStringLiteral("Observações"));
    obs.change = [](kit::Dialog& dd) { testaTam(300, dd.text(QStringLiteral("VEN_Obs"))); };
    const QString pct = QStringLiteral("@E 999.99 %");
    // Captions and letters pair up by position: Vendedor with V, Funcionário with F,
    // Vendedor/Funcionário with 2. A new type needs an entry at the same index in both lists, or
    // the later pairs shift.
    Campo tipo = combo(
        QStringLiteral("VEN_Tipo"), QStringLiteral("Tipo"),
        {QStringLiteral("Vendedor"), QStringLiteral("Funcionário"), QStringLiteral("Vendedor/Funcionário")},
        {QStringLiteral("V"), QStringLiteral("F"), QStringLiteral("2")}, 2);
    // The default is given as the caption, not as the letter 2, and so has to be spelled exactly
    // like the third item above.
    tipo.padrao = [] { return QVariant(QStringLiteral("Vendedor/Funcionário")); };
    // cep, obs and the other prepared locals are copied in here, after their pictures and
    // callbacks have been set. Plain fields need no local and are built in place.
    d.campos << codigo << nome << tipo << txt(QStringLiteral("VEN_Fone"), QStringLiteral("Telefone"))
             << txt(QStringLiteral("VEN_Celula"), QStringLiteral("Celular"))
             << txt(QStringLiteral("VEN_CPF"), QStringLiteral("CPF"))
             << txt(QStringLiteral("VEN_RG"), QStringLiteral("RG"))
             << txt(QStringLiteral("VEN_Email"), QStringLiteral("Email"))
             << txt(QStringLiteral("VEN_Ender"), QStringLiteral("Endereço"))
             << txt(QStringLiteral("VEN_Numero"), QStringLiteral("Número"))
             << txt(QStringLiteral("VEN_Comple"), QStringLiteral("Complemento"))
             << txt(QStringLiteral("VEN_Bairro"), QStringLiteral("Bairro"))
             << txt(QStringLiteral("VEN_Cid"), QStringLiteral("Cidade:"))
             << txt(QStringLiteral("VEN_UF"), QStringLiteral("UF")) << cep
             << txt(QStringLiteral("VEN_Banco"), QStringLiteral("Banco"))
             << txt(QStringLiteral("VEN_Agenci"), QStringLiteral("Agência"))
             << txt(QStringLiteral("VEN_Conta"), QStringLiteral("Conta"))
             << data(QStringLiteral("VEN_DCad"), QStringLiteral("Data Cadastramento"), QString(), true)
             << num(QStringLiteral("VEN_Sala"), QStringLiteral("Salário"), kMoney)
             << num(QStringLiteral("VEN_ComiP"), QStringLiteral("Comissão Produtos"), pct)
             << num(QStringLiteral("VEN_ComiS"), QStringLiteral("Comissão Serviços"), pct)
             << num(QStringLiteral("VEN_ComiCR"), QStringLiteral("Comissão do Contas a Receber"), pct) << obs;
    d.obrigatorios = {{QStringLiteral("VEN_Nome"), QStringLiteral("O campo Nome precisa ser preenchido")}};
    d.logIncl = QStringLiteral("Inclusão de Vendedor/Funcionário:");
    d.logAlt = QStringLiteral("Alteração de Vendedor/Funcionário:");
    d.logExcl = QStringLiteral("Exclusão de Vendedor/Funcionário:");
    d.naoGravou = {QStringLiteral("Não consegui gravar, tente novamente."), QStringLiteral("Informação !"),
                   true};
    d.naoExcluiu = {QStringLiteral("Não consegui excluir, tente novamente"), QStringLiteral("Informação !"),
                    true};
    return d;
}

// Holds what the service and salesperson searches have in common. buscaInicial is fixed at 1, and
// members not assigned here keep the defaults of ConfigBusca.
ConfigBusca buscaSimples(const QString& alias, const QString& dlg, const QString& titulo,
                         const QString& campo, const QList<OpcaoBusca>& buscas,
                         const QList<Coluna>& colunas) {
    ConfigBusca c;
    c.alias = alias;
    c.dlg = dlg;
    c.titulo = titulo;
    c.campoCodigo = campo;
    c.buscas = buscas;
    c.buscaInicial = 1;
    c.colunas = colunas;
    return c;
}

}  // namespace

// The description is built on the first call and kept until the program ends, so callers may hold
// the reference. Being const and shared, it must not come to depend on one particular call.
const Descricao& descSER() {
    static const Descricao d = montaSER();
    return d;
}

void MANUT_SER() { MANUT(descSER()); }
// The third argument is where DADOS_USU passes its grid; this register opens the data screen
// without one.
void DADOS_SER(ModoCadastro modo) { DADOS(descSER(), modo, nullptr); }
// v is taken by reference because GRAVA may change it: the validation callbacks of a description
// receive the same kind of map in writable form. Callers should read values such as the code back
// from v afterwards.
Resultado GRAVA_SER(ModoGravaCadastro modo, Valores& v) { return GRAVA(descSER(), modo, v); }

QString BUSCA_SER(const QString& caller, kit::Dialog* dlg, const QString& campo) {
    Q_UNUSED(caller);
    // Built once, on the first call, and reused whatever the arguments are. Only dlg and campo
    // vary, and they go straight to BUSCA; anything taken from the arguments into this object
    // would stay fixed at the first caller's value. Orders and columns are written out again
    // rather than taken from descSER, so a change in montaSER has to be repeated here.
    static const ConfigBusca c = buscaSimples(
        QStringLiteral("SER"), QStringLiteral("fBusca_SER"), QStringLiteral("Busca de Serviços"),
        QStringLiteral("SER_Codigo"),
        {{QStringLiteral("Código"), 1, QStringLiteral("Código:"), 10, Forma::Zeros, TipoBusca::Soft, {}, {}},
         {QStringLiteral("Descrição"),
          2,
          QStringLiteral("Descrição:"),
          50,
          Forma::Livre,
          TipoBusca::Soft,
          {},
          {}}},
        {col(QStringLiteral("Código"), QStringLiteral("SER_Codigo")),
         col(QStringLiteral("Descrição"), QStringLiteral("SER_Desc")),
         col(QStringLiteral("Valor"), QStringLiteral("SER_Valor"), kMoney)});
    return BUSCA(c, dlg, campo);
}

// Same scheme as descSER: one shared instance, built when first asked for.
const Descricao& descVEN() {
    static const Descricao d = montaVEN();
    return d;
}

void MANUT_VEN() { MANUT(descVEN()); }
void DADOS_VEN(ModoVEN modo) { DADOS(descVEN(), modo, nullptr); }
Resultado GRAVA_VEN(ModoGravaCadastro modo, Valores& v) { return GRAVA(descVEN(), modo, v); }

QString BUSCA_VEN(const QString& caller, kit::Dialog* dlg, const QString& campo) {
    Q_UNUSED(caller);
    // The search shows code and name only, leaving out the phone column of the maintenance grid.
    // As in BUSCA_SER, the object outlives the call and must hold nothing that belongs to one
    // caller.
    static const ConfigBusca c = buscaSimples(
        QStringLiteral("VEN"), QStringLiteral("fBusca_VEN"),
        QStringLiteral("Busca de Vendedores/Funcionário"), QStringLiteral("VEN_Codigo"),
        {{QStringLiteral("Código"), 1, QStringLiteral("Código:"), 4, Forma::Zeros, TipoBusca::Soft, {}, {}},
         {QStringLiteral("Nome"), 2, QStringLiteral("Nome:"), 50, Forma::Livre, TipoBusca::Soft, {}, {}}},
        {col(QStringLiteral("Código"), QStringLiteral("VEN_Codigo")),
         col(QStringLiteral("Nome"), QStringLiteral("VEN_Nome"))});
    return BUSCA(c, dlg, campo);
}
