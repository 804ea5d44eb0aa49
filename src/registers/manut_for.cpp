// Supplier register.
#include "data/ambiente.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/montagem.h"

using namespace reg;

namespace {

// Builds the supplier register as one Descricao value and hands it to the shared MANUT, DADOS and
// GRAVA routines, so the grid, the data dialog and the save work from the same definition. The
// lambdas stored in it call back into this code: the document checks run on leaving the field and
// again when saving, and the group name is looked up in GRF when a record is loaded. The lookup
// side keeps its own ConfigBusca, whose keyword search fills the FOT area through BUSCA_FOR_CHAVE.
// Settings are read from AMB() inside the checks, not while the description is built.
const QString kFor = QStringLiteral("FOR");

// Binds the shared pegaGrupo to this dialog: code field FOR_CODGRU, name field _DESCGRU, group
// table GRF. The two field ids must match the ones given to grupo and descGrupo in monta.
bool pegaGRF(kit::Dialog& dd) {
    return pegaGrupo(dd, QStringLiteral("FOR_CODGRU"), QStringLiteral("_DESCGRU"), QStringLiteral("GRF"),
                     QStringLiteral("GRF_Desc"),
                     QStringLiteral("Grupo de Fornecedor não Cadastrado, tente outro"));
}

// Runs once, from descFOR. The lambdas set here outlive the call, so they capture nothing and
// reach shared data through kFor, T() and AMB().
Descricao monta() {
    Descricao d;
    d.alias = kFor;
    d.campoCodigo = QStringLiteral("FOR_Codigo");
    d.largura = 6;
    d.campoNome = QStringLiteral("FOR_Razao");
    d.dlgManut = QStringLiteral("fManut_FOR");
    d.tituloManut = QStringLiteral("Manutenção de Fornecedores");
    // The second value is the table order to use: 1 is the code and 2 the name. The duplicate
    // check on FOR_Razao passes the same 2, so renumbering the orders means changing both places.
    d.ordens = {
        {QStringLiteral("Código"), 1, QStringLiteral("Código:"), 6, Forma::Zeros},
        {QStringLiteral("R.Social/Nome"), 2, QStringLiteral("R.Social/Nome:"), 50, Forma::Livre},
        {QStringLiteral("N.Fantasia/Apelido"), 3, QStringLiteral("N.Fantasia/Apelido:"), 50, Forma::Livre},
        {QStringLiteral("CNPJ/CPF"), 4, QStringLiteral("CNPJ/CPF:"), 18, Forma::Livre},
    };
    d.ordemInicial = 1;
    d.colunas = {
        col(QStringLiteral("Código"), QStringLiteral("FOR_Codigo")),
        col(QStringLiteral("Razão Social/Nome"), QStringLiteral("FOR_Razao")),
        col(QStringLiteral("Nome Fantasia/Apelido"), QStringLiteral("FOR_Fanta")),
        col(QStringLiteral("Telefone 1"), QStringLiteral("FOR_FONE1")),
        col(QStringLiteral("Telefone 2"), QStringLiteral("FOR_FONE2")),
        col(QStringLiteral("Contato"), QStringLiteral("FOR_Contat")),
        col(QStringLiteral("Email"), QStringLiteral("FOR_Email")),
        col(QStringLiteral("Home Page"), QStringLiteral("FOR_HomeP")),
        col(QStringLiteral("CNPJ/CPF"), QStringLiteral("FOR_CNPJ")),
    };
    // The access code of Novo, 1.3.1, is repeated in the NovoFora entry of d.modos below. A new
    // supplier started from outside the grid has no button to carry the code, so the two must stay
    // equal.
    d.botoes = {
        {QStringLiteral("Novo"), QStringLiteral("1.3.1"), Modo::Incluir, {}},
        {QStringLiteral("Alterar"), QStringLiteral("1.3.2"), Modo::Alterar, {}},
        {QStringLiteral("Excluir"), QStringLiteral("1.3.3"), Modo::Excluir, {}},
        {QStringLiteral("Consultar"), QStringLiteral("1.3.4"), Modo::Consultar, {}},
    };
    d.dlgDados = QStringLiteral("fDados_FOR");
    d.modos = {{Modo::Incluir, QStringLiteral("Inclusão de Fornecedores")},
               {Modo::NovoFora, QStringLiteral("Inclusão de Fornecedores"), QStringLiteral("1.3.1")},
               {Modo::Alterar, QStringLiteral("Alteração de Fornecedores")},
               {Modo::Consultar, QStringLiteral("Consulta de Fornecedores")},
               {Modo::Excluir, QStringLiteral("Exclusão de Fornecedores")}};
    // The verb m goes in twice. With "alterar" the text reads "Para alterar um fornecedor é
    // necessário escolher o fornecedor que deseja alterar no GRID."
    d.msgSemLinha = [](const QString& m) {
        return QStringLiteral("Para ") + m +
               QStringLiteral(" um fornecedor é necessário escolher o fornecedor que deseja ") + m +
               QStringLiteral(" no GRID.");
    };

    Campo codigo = txt(QStringLiteral("FOR_Codigo"), QStringLiteral("Código"));
    codigo.codigo = true;
    codigo.picture = QStringLiteral("999999");
    Campo razao = txt(QStringLiteral("FOR_Razao"), QStringLiteral("Razão Social / Nome"));
    // Asks about a repeated name just for new records. An edit returns true at once, because the
    // stored record would otherwise be found as its own duplicate.
    razao.valid = [](kit::Dialog& dd, Modo modo) {
        if (!isNovo(modo)) return true;
        return checaDuplicado(
            dd, kFor, 2, QStringLiteral("FOR_Razao"),
            QStringLiteral("Já Existe um Fornecedor com esta Razão Social/Nome, deseja cadastrar outro com "
                           "a mesma Razão Social/Nome ?"));
    };
    Campo cnpj = txt(QStringLiteral("FOR_CNPJ"), QStringLiteral("CNPJ/CPF"));
    // Checks the document when the field is left. The second test compares with other suppliers
    // and runs only if the first one passes, so the user gets one refusal at a time.
    cnpj.valid = [](kit::Dialog& dd, Modo modo) {
        // A local copy, because both checks take the text by non-const reference and may rewrite
        // it. It goes back to the screen just on refusal, together with the focus.
        QString doc = dd.text(QStringLiteral("FOR_CNPJ"));
        // NovoFora is folded into Incluir, so the uniqueness check sees one mode for a new record
        // whichever way the dialog was opened.
        const Modo m = isNovo(modo) ? Modo::Incluir : modo;
        if (!CHECA_CPFCNPJFOR(doc, QString()) ||
            !CHECA_CNPJCPFUFOR(doc, dd.text(QStringLiteral("FOR_Codigo")), m, QString())) {
            dd.setValue(QStringLiteral("FOR_CNPJ"), doc);
            dd.setFocusNow(QStringLiteral("FOR_CNPJ"));
            return false;
        }
        return true;
    };
    Campo cep = txt(QStringLiteral("FOR_CEP"), QStringLiteral("CEP"));
    cep.picture = QStringLiteral("99.999-999");
    // The first callback validates the typed code and the second opens the group lookup.
    // BUSCA_GRF's return value is dropped here, so the dialog and the field id must go along with
    // the call.
    Campo grupo = codigoComBusca(
        QStringLiteral("FOR_CODGRU"), QStringLiteral("Grupo"), 4, QStringLiteral("BuscaGRF"),
        [](kit::Dialog& dd) { return pegaGRF(dd); },
        [](kit::Dialog& dd) { BUSCA_GRF(QStringLiteral("DADOS_FOR"), &dd, QStringLiteral("FOR_CODGRU")); });
    grupo.picture = QStringLiteral("9999");
    // Holds no stored data: the leading underscore marks a screen value, which aoCarregar fills
    // from GRF. It shares the row of the group code, so it has to follow grupo directly in
    // d.campos.
    Campo descGrupo = exibe(QStringLiteral("_DESCGRU"), QString());
    descGrupo.mesmaLinha = true;
    descGrupo.nome = QString::fromUtf8("Descrição do Grupo");
    Campo obs = memo(QStringLiteral("FOR_OBS"), QStringLiteral("Observações"));
    // Runs while the text changes, so the 180 limit is tested during typing and not at the save.
    obs.change = [](kit::Dialog& dd) { testaTam(180, dd.text(QStringLiteral("FOR_OBS"))); };

    d.campos << codigo << razao << txt(QStringLiteral("FOR_Fanta"), QStringLiteral("Nome Fantasia / Apelido"))
             << cnpj << txt(QStringLiteral("FOR_INSC"), QStringLiteral("I.Estadual / R.G."))
             << txt(QStringLiteral("FOR_Ender"), QStringLiteral("Endereço"))
             << txt(QStringLiteral("FOR_NUMERO"), QStringLiteral("Número"))
             << txt(QStringLiteral("FOR_Comple"), QStringLiteral("Complemento"))
             << txt(QStringLiteral("FOR_Bairro"), QStringLiteral("Bairro"))
             << txt(QStringLiteral("FOR_CID"), QStringLiteral("Cidade"))
             << txt(QStringLiteral("FOR_UF"), QStringLiteral("Estado")) << cep
             << txt(QStringLiteral("FOR_FONE1"), QStringLiteral("Telefone 1"))
             << txt(QStringLiteral("FOR_FONE2"), QStringLiteral("Telefone 2"))
             << txt(QStringLiteral("FOR_FONE3"), QStringLiteral("Telefone 3"))
             << txt(QStringLiteral("FOR_Contat"), QStringLiteral("Contato"))
             << txt(QStringLiteral("FOR_FAX"), QStringLiteral("FAX"))
             << txt(QStringLiteral("FOR_Celula"), QStringLiteral("Celular"))
             << txt(QStringLiteral("FOR_Banco"), QStringLiteral("Banco"))
             << txt(QStringLiteral("FOR_Agenci"), QStringLiteral("Agência"))
             << txt(QStringLiteral("FOR_Conta"), QStringLiteral("Conta"))
             << txt(QStringLiteral("FOR_Email"), QStringLiteral("Email"))
             << txt(QStringLiteral("FOR_HomeP"), QStringLiteral("Home Page")) << grupo << descGrupo
             << data(QStringLiteral("FOR_DCAD"), QStringLiteral("Data do Cadastramento"), QString(), true)
             << obs;
    d.temLimpar = true;
    d.obrigatorios = {
        {QStringLiteral("FOR_Razao"), QStringLiteral("O campo Razão Social/Nome precisa ser preenchido")}};
    // Repeats the two document checks at save time on the values about to be written, this time
    // with "Grava". The record may have reached this point without the field check having run on
    // the present text, for instance when GRAVA_FOR is called directly.
    d.validar = [](Modo modo, Valores& v, QString& foco) {
        QString doc = v.value(QStringLiteral("FOR_CNPJ")).toString();
        const Modo gm = isNovo(modo) ? Modo::Incluir : modo;
        if (!CHECA_CPFCNPJFOR(doc, QStringLiteral("Grava")) ||
            !CHECA_CNPJCPFUFOR(doc, v.value(QStringLiteral("FOR_Codigo")).toString(), gm,
                               QStringLiteral("Grava"))) {
            // On refusal the text goes back into v, as the checks may have changed it, and foco
            // names the field to return to. When both checks pass, neither v nor foco is touched.
            v.insert(QStringLiteral("FOR_CNPJ"), doc);
            foco = QStringLiteral("FOR_CNPJ");
            return false;
        }
        return true;
    };
    d.aoCarregar = [](Valores& v) {
        const QString g = v.value(QStringLiteral("FOR_CODGRU")).toString().trimmed();
        // With no group code, or with GRF not open, the name is not set at all. T() is reached
        // only after the isOpen test.
        if (!g.isEmpty() && engine::areas().isOpen(QStringLiteral("GRF"))) {
            engine::Table& grf = T(QStringLiteral("GRF"));
            // Must be created before setOrder, so that it sees the order in use and not the one
            // chosen here. It lives to the end of the block, after the name has been read from the
            // row found.
            KeepOrder keep(grf, true);
            grf.setOrder(1);
            // A code that GRF no longer has gives an empty name, so the name of an earlier record
            // cannot stay beside it.
            v.insert(QStringLiteral("_DESCGRU"),
                     grf.seek(g) ? rtrim(grf.str(QStringLiteral("GRF_Desc"))) : QString());
        }
    };
    // Consulting and deleting do not change the group, so its search button is hidden. The id must
    // equal the one passed to codigoComBusca.
    d.aoAbrir = [](kit::Dialog& dd, Modo modo) {
        if (modo == Modo::Consultar || modo == Modo::Excluir)
            dd.setVisible(QStringLiteral("BuscaGRF"), false);
    };
    d.logIncl = QStringLiteral("Inclusão de Fornecedor:");
    d.logAlt = QStringLiteral("Alteração de Fornecedor:");
    d.logExcl = QStringLiteral("Exclusão de Fornecedor:");
    // Just the info flag changes; the default texts of both notices stay.
    d.naoGravou.info = true;
    d.naoExcluiu.info = true;
    return d;
}

}  // namespace

// AMB_FORCNPJV is read on each call, so a changed setting counts at once although the description
// is built a single time. texto may be altered for the caller.
bool CHECA_CPFCNPJFOR(QString& texto, const QString& quando) {
    return checaDocumento(texto, quando, AMB().AMB_FORCNPJV);
}

// The record's own code goes along with the mode, so that an edit can be told apart from a second
// supplier with the same document. The message ends in a colon, leaving room for the supplier
// found.
bool CHECA_CNPJCPFUFOR(QString& texto, const QString& codigo, Modo modo, const QString& quando) {
    return checaDocumentoUnico(
        texto, codigo, modo, quando, AMB().AMB_FORCNPJV, kFor, 6, QStringLiteral("FOR_Codigo"),
        QStringLiteral("FOR_Razao"),
        QStringLiteral("CPF/CNPJ já Cadastrado, o mesmo CPF/CNPJ está cadastrado para o Fornecedor:"));
}

// The first call builds the description and later ones return the same object. Building it on
// demand also keeps it from being made before kFor exists.
const Descricao& descFOR() {
    static const Descricao d = monta();
    return d;
}

void MANUT_FOR() { MANUT(descFOR()); }
void DADOS_FOR(ModoCadastro modo) { DADOS(descFOR(), modo, nullptr); }
Resultado GRAVA_FOR(ModoGravaCadastro modo, Valores& v) { return GRAVA(descFOR(), modo, v); }

// Returns false, after a message, for blank text, and true once the search has run. True does not
// mean that a supplier was found, since the result of buscaPalavraChave is not looked at.
bool BUSCA_FOR_CHAVE(const QString& texto) {
    if (texto.trimmed().isEmpty()) {
        kit::MsgAlert(QStringLiteral("A palavra chave deve ter pelo menos 1 caracter."), INFO());
        return false;
    }
    buscaPalavraChave(T(kFor), {7, 8}, T(QStringLiteral("FOT")), QStringLiteral("FOR_Codigo"), texto);
    return true;
}

// Shows the lookup and returns what BUSCA gives back. The configuration is a static built on the
// first call: it depends on none of the arguments, so only dlg and campo differ between calls.
QString BUSCA_FOR(const QString& caller, kit::Dialog* dlg, const QString& campo) {
    Q_UNUSED(caller);
    static const ConfigBusca c = [] {
        ConfigBusca c;
        c.alias = kFor;
        c.dlg = QStringLiteral("fBusca_FOR");
        c.titulo = QStringLiteral("Busca de Fornecedores");
        c.campoCodigo = QStringLiteral("FOR_Codigo");
        c.buscas = {
            {QStringLiteral("Código"),
             1,
             QStringLiteral("Código:"),
             6,
             Forma::ZerosSempre,
             TipoBusca::Soft,
             {},
             {}},
            {QStringLiteral("R.Social/Nome"),
             2,
             QStringLiteral("R.Social/Nome:"),
             50,
             Forma::Livre,
             TipoBusca::Soft,
             {},
             {}},
            {QStringLiteral("N.Fantasia/Apelido"),
             3,
             QStringLiteral("N.Fantasia/Apelido:"),
             50,
             Forma::Livre,
             TipoBusca::Soft,
             {},
             {}},
            {QStringLiteral("CNPJ/CPF"),
             4,
             QStringLiteral("CNPJ/CPF:"),
             18,
             Forma::Livre,
             TipoBusca::Soft,
             {},
             {}},
            {QStringLiteral("Palavra Chave"),
             0,
             QStringLiteral("Palavra-Chave:"),
             50,
             Forma::Livre,
             TipoBusca::Chave,
             {},
             {}},
        };
        c.buscaInicial = 1;
        c.colunas = {
            col(QStringLiteral("Código"), QStringLiteral("FOR_Codigo")),
            col(QStringLiteral("Razão Social/Nome"), QStringLiteral("FOR_Razao")),
            col(QStringLiteral("Nome Fantasia/Apelido"), QStringLiteral("FOR_Fanta")),
            col(QStringLiteral("Telefone"), QStringLiteral("FOR_FONE1")),
            col(QStringLiteral("CNPJ/CPF"), QStringLiteral("FOR_CNPJ")),
            col(QStringLiteral("Contato"), QStringLiteral("FOR_Contat")),
        };
        c.aliasChave = QStringLiteral("FOT");
        // Hands on the false that BUSCA_FOR_CHAVE returns for blank text, so BUSCA can tell a
        // refused search from one that ran.
        c.filtrarChave = [](const QString& s) { return BUSCA_FOR_CHAVE(s); };
        // Keyword results show in code order.
        c.ordemChave = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
        c.dicaChave = QStringLiteral(
            "A busca por palavra chave faz a busca em qualquer parte dos campos RAZÃO SOCIAL/NOME e "
            "NOME FANTASIA/APELIDO.");
        return c;
    }();
    return BUSCA(c, dlg, campo);
}
