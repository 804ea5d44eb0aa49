// Customer register: browse screen, data dialog, save, code change and lookup.

#include "common/digitos.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/montagem.h"

using namespace reg;

namespace {

// Fills one Descricao for the CLI table and hands it to MANUT, DADOS and GRAVA, so the screens
// here are mostly data plus small callbacks. monta builds it in steps and descCLI keeps the
// result. The callbacks share state through dialog fields: CLI_CobM governs the billing address,
// CLI_AI the reason for inactivity. A CPF/CNPJ goes through checaDocumento and then
// checaDocumentoUnico, both on leaving the field and on saving. A code change passes through
// ALTERARCODCLI, dialogoTrocaCodigo and GRAVANOVOCODCLI, carrying the row read from the grid.
// BUSCA_CLI is a lookup with its own static settings.
const QString kCli = QStringLiteral("CLI");

// Main address field -> its billing twin.
const QList<QPair<QString, QString>>& enderecoCobranca() {
    // Built once, on the first call, and returned by reference. COLOCA_ENDC walks the whole list,
    // while camposCadastro searches it by the first name of a pair, so the order of the pairs
    // carries no meaning.
    static const QList<QPair<QString, QString>> m{
        {QStringLiteral("CLI_Ender"), QStringLiteral("CLI_CobEnd")},
        {QStringLiteral("CLI_CEP"), QStringLiteral("CLI_CobCEP")},
        {QStringLiteral("CLI_Cid"), QStringLiteral("CLI_CobCid")},
        {QStringLiteral("CLI_UF"), QStringLiteral("CLI_CobUF")},
        {QStringLiteral("CLI_Bairro"), QStringLiteral("CLI_CobBai")},
        {QStringLiteral("CLI_Comple"), QStringLiteral("CLI_CobCom")},
        {QStringLiteral("CLI_Numero"), QStringLiteral("CLI_CobNro")},
    };
    return m;
}

// COLOCA_ENDC: copies the main address into the billing one and locks it.
void COLOCA_ENDC(kit::Dialog& d, bool mesmo) {
    // With mesmo true each twin is overwritten and locked. With false the twins are merely
    // unlocked: the copied address stays in them, ready to be edited, and is not blanked.
    for (const auto& [de, para] : enderecoCobranca()) {
        if (mesmo) d.setValue(para, d.value(de));
        d.setReadOnly(para, mesmo);
    }
}

// Keeps one billing field in step when its main field is left. Without the box ticked nothing is
// copied, so a separate billing address survives edits to the main one. The result is true in both
// cases, so this check never holds the user in the field.
bool copiaCobranca(kit::Dialog& d, const QString& de, const QString& para) {
    if (d.checked(QStringLiteral("CLI_CobM"))) d.setValue(para, d.value(de));
    return true;
}

// Shows the reason field CLI_MI just for an inactive customer. It compares the word displayed in
// the combo, not the stored letter "I", so it must change together with the combo's labels in
// camposAdicionais.
void mostraMotivo(kit::Dialog& d) {
    const bool inativo = d.text(QStringLiteral("CLI_AI")).trimmed() == QLatin1String("Inativo");
    d.setVisible(QStringLiteral("CLI_MI"), inativo);
}

// Pages of the data dialog.
const QString p1 = QStringLiteral("Dados Cadastrais"), p2 = QStringLiteral("Endereço de Cobrança"),
              p3 = QStringLiteral("Emprego"), p4 = QStringLiteral("Familiares"),
              p5 = QStringLiteral("Referências"), p6 = QStringLiteral("Dados Adicionais");
// Both pictures are used in more than one place: cep by the main and the billing postcode, money
// by the two incomes and the credit limit.
const QString cep = QStringLiteral("99.999-999"), money = QStringLiteral("@E 999,999,999.99");

// The maintenance screen: orders, grid columns and buttons.
void manutencao(Descricao& d) {
    // campoCodigo and the width of 6 agree with the zero-filled code order below and with the
    // zeroFill(…, 6) calls of the code change. A different code width has to be changed in all of
    // them.
    d.alias = kCli;
    d.campoCodigo = QStringLiteral("CLI_Codigo");
    d.largura = 6;
    d.campoNome = QStringLiteral("CLI_Nome");
    d.dlgManut = QStringLiteral("fManut_CLI");
    d.tituloManut = QStringLiteral("Manutenção de Clientes");
    // The second value of an entry is the number of a table order: 1 code, 2 name, 3 nickname, 4
    // CPF/CNPJ. BUSCA_CLI uses the same four numbers for the same fields, so renumbering the
    // table's orders affects both places.
    d.ordens = {
        {QStringLiteral("Código"), 1, QStringLiteral("Código:"), 6, Forma::Zeros},
        {QStringLiteral("Nome/Razão Social"), 2, QStringLiteral("Nome/R.Social:"), 50, Forma::Livre},
        {QStringLiteral("Apelido/N.Fantasia"), 3, QStringLiteral("Apelido/N.Fantasia:"), 50, Forma::Livre},
        {QStringLiteral("CPF/CNPJ"), 4, QStringLiteral("CPF/CNPJ:"), 18, Forma::Livre},
    };
    d.ordemInicial = 1;
    d.colunas = {
        col(QStringLiteral("Código"), QStringLiteral("CLI_Codigo")),
        col(QStringLiteral("Nome/Razão Social"), QStringLiteral("CLI_Nome")),
        col(QStringLiteral("Apelido/Nome Fantasia"), QStringLiteral("CLI_Fanta")),
        col(QStringLiteral("Telefone 1"), QStringLiteral("CLI_Fone1")),
        col(QStringLiteral("Telefone 2"), QStringLiteral("CLI_Fone2")),
        col(QStringLiteral("Contato"), QStringLiteral("CLI_Contat")),
        col(QStringLiteral("Email"), QStringLiteral("CLI_Email")),
        col(QStringLiteral("CNPJ/CPF"), QStringLiteral("CLI_CNPJ")),
    };
    // Picks the rows to mark by the first letter of CLI_AI. "A" is left unmarked; "I" is marked,
    // and so is a row where the field is blank, because an empty string differs from "A" too.
    d.vermelho = [](engine::Table& t) {
        return t.str(QStringLiteral("CLI_AI")).left(1) != QLatin1String("A");
    };
    // The first four buttons name a Modo and have no action of their own. Alterar Código has no
    // Modo, hence the nullopt, and brings its own action instead.
    d.botoes = {
        {QStringLiteral("Novo"), QStringLiteral("1.4.1"), Modo::Incluir, {}},
        {QStringLiteral("Alterar"), QStringLiteral("1.4.2"), Modo::Alterar, {}},
        {QStringLiteral("Excluir"), QStringLiteral("1.4.3"), Modo::Excluir, {}},
        {QStringLiteral("Consultar"), QStringLiteral("1.4.4"), Modo::Consultar, {}},
        {QStringLiteral("Alterar Código"), QStringLiteral("1.4.5"), std::nullopt,
         [](kit::Dialog&, kit::Browse& g) {
             // At end of file no customer is under the cursor, so an empty code is passed on and
             // ALTERARCODCLI answers with a message instead of opening the dialog.
             engine::Table& t = g.table();
             const LinhaLida lida(t);  // the customer shown: the change acts on it or refuses
             ALTERARCODCLI(t.eof() ? QString() : t.str(QStringLiteral("CLI_Codigo")), lida);
         }},
    };

    d.dlgDados = QStringLiteral("fDados_CLI");
    // NovoFora shares the title of Incluir and carries the same 1.4.1 as the Novo button, so the
    // two entries should change together.
    d.modos = {{Modo::Incluir, QStringLiteral("Inclusão de Clientes")},
               {Modo::NovoFora, QStringLiteral("Inclusão de Clientes"), QStringLiteral("1.4.1")},
               {Modo::Alterar, QStringLiteral("Alteração de Clientes")},
               {Modo::Consultar, QStringLiteral("Consulta de Clientes")},
               {Modo::Excluir, QStringLiteral("Exclusão de Clientes")}};
    // Puts the verb in twice. With "alterar" the text becomes "Para alterar um cliente é
    // necessário escolher o cliente que deseja alterar no GRID."
    d.msgSemLinha = [](const QString& m) {
        return QStringLiteral("Para ") + m +
               QStringLiteral(" um cliente é necessário escolher o cliente que deseja ") + m +
               QStringLiteral(" no GRID.");
    };
    d.gravarComAtalho = true;
}

// "Dados Cadastrais" and "Endereço de Cobrança".
void camposCadastro(Descricao& d) {
    // The picture takes six digits, matching largura in manutencao.
    Campo codigo = txt(QStringLiteral("CLI_Codigo"), QStringLiteral("Código"), p1);
    codigo.codigo = true;
    codigo.picture = QStringLiteral("999999");
    Campo nome = txt(QStringLiteral("CLI_Nome"), QStringLiteral("Nome/Razão Social"), p1);
    Campo cnpj = txt(QStringLiteral("CLI_CNPJ"), QStringLiteral("CPF/CNPJ"), p1);
    d.campos << codigo << nome
             << data(QStringLiteral("CLI_DCad"), QStringLiteral("D.Cadastramento"), p1, true)
             << txt(QStringLiteral("CLI_Fanta"), QStringLiteral("Apelido/Nome Fantasia"), p1) << cnpj
             << txt(QStringLiteral("CLI_Insc"), QStringLiteral("RG/I.Estadual"), p1)
             << data(QStringLiteral("CLI_ERG"), QStringLiteral("D.Expedição RG"), p1)
             << data(QStringLiteral("CLI_DNasc"), QStringLiteral("D.Nascimento"), p1)
             << txt(QStringLiteral("CLI_CidN"), QStringLiteral("Cidade de Nascimento"), p1);
    // This order is the order of the fields on the page and differs from that of enderecoCobranca.
    // That does no harm, since the twin is found by name.
    const QList<QPair<QString, QString>> principal{
        {QStringLiteral("CLI_Ender"), QStringLiteral("Endereço")},
        {QStringLiteral("CLI_Numero"), QStringLiteral("Número")},
        {QStringLiteral("CLI_Comple"), QStringLiteral("Complemento")},
        {QStringLiteral("CLI_Bairro"), QStringLiteral("Bairro")},
        {QStringLiteral("CLI_Cid"), QStringLiteral("Cidade")},
        {QStringLiteral("CLI_UF"), QStringLiteral("UF")},
        {QStringLiteral("CLI_CEP"), QStringLiteral("CEP")}};
    // A field added to this list needs a pair in enderecoCobranca as well. Otherwise twin stays
    // empty and, with the box ticked, copiaCobranca would write to a field with no name.
    for (const auto& [id, rot] : principal) {
        Campo c = txt(id, rot, p1);
        if (id == QLatin1String("CLI_CEP")) c.picture = cep;
        QString twin;
        for (const auto& [de, para] : enderecoCobranca())
            if (de == id) twin = para;
        // id and twin are captured by value because the check runs long after this loop and its
        // variables are gone.
        c.valid = [id, twin](kit::Dialog& dd) { return copiaCobranca(dd, id, twin); };
        d.campos << c;
    }
    d.campos << txt(QStringLiteral("CLI_Fone1"), QStringLiteral("Telefone1"), p1)
             << txt(QStringLiteral("CLI_Fone2"), QStringLiteral("Telefone2"), p1)
             << txt(QStringLiteral("CLI_Fone3"), QStringLiteral("Telefone 3"), p1)
             << txt(QStringLiteral("CLI_Contat"), QStringLiteral("Contato"), p1)
             << txt(QStringLiteral("CLI_FAX"), QStringLiteral("FAX"), p1)
             << txt(QStringLiteral("CLI_Celula"), QStringLiteral("Celular"), p1)
             << txt(QStringLiteral("CLI_Email"), QStringLiteral("Email"), p1);

    Campo mesmo = txt(QStringLiteral("CLI_CobM"), QStringLiteral("Mesmo Endereço dos Dados Cadastrais"), p2);
    mesmo.tipo = kit::FieldKind::Check;
    // Ticking the box copies and locks the billing address, so there is nothing left to type on
    // this page and the focus jumps on to CLI_EMP. That field is on p3, so the page is turned
    // before the focus is set. Unticking unlocks the twins and puts the cursor on the billing
    // street, with the copied values still there.
    mesmo.change = [](kit::Dialog& dd) {
        const bool on = dd.checked(QStringLiteral("CLI_CobM"));
        COLOCA_ENDC(dd, on);
        if (on) {
            dd.setPage(2);
            dd.setFocusNow(QStringLiteral("CLI_EMP"));
        } else {
            dd.setFocusNow(QStringLiteral("CLI_CobEnd"));
        }
    };
    // Seven billing fields follow the box, one for each pair in enderecoCobranca. They have no
    // check of their own: while the box is ticked their content comes from the main fields.
    d.campos << mesmo << txt(QStringLiteral("CLI_CobEnd"), QStringLiteral("Endereço de Cobrança"), p2)
             << txt(QStringLiteral("CLI_CobNro"), QStringLiteral("Número"), p2)
             << txt(QStringLiteral("CLI_CobCom"), QStringLiteral("Complemento"), p2)
             << txt(QStringLiteral("CLI_CobBai"), QStringLiteral("Bairro"), p2)
             << txt(QStringLiteral("CLI_CobCid"), QStringLiteral("Cidade"), p2)
             << txt(QStringLiteral("CLI_CobUF"), QStringLiteral("UF"), p2);
    Campo cobCep = txt(QStringLiteral("CLI_CobCEP"), QStringLiteral("CEP"), p2);
    cobCep.picture = cep;
    d.campos << cobCep;
}

// "Emprego", "Familiares" and "Referências".
void camposPessoais(Descricao& d) {
    // CLI_EMP comes first on this page and is where the billing check box sends the focus when
    // ticked.
    d.campos << txt(QStringLiteral("CLI_EMP"), QStringLiteral("Local onde Trabalha"), p3)
             << txt(QStringLiteral("CLI_Cargo"), QStringLiteral("Cargo"), p3)
             << txt(QStringLiteral("CLI_EEnd"), QStringLiteral("Endereço"), p3)
             << txt(QStringLiteral("CLI_EBai"), QStringLiteral("Bairro"), p3)
             << txt(QStringLiteral("CLI_ECid"), QStringLiteral("Cidade"), p3)
             << txt(QStringLiteral("CLI_EUF"), QStringLiteral("UF"), p3)
             << txt(QStringLiteral("CLI_ERes"), QStringLiteral("Responsável"), p3)
             << txt(QStringLiteral("CLI_ETel"), QStringLiteral("Telefone"), p3)
             << num(QStringLiteral("CLI_Renda"), QStringLiteral("Renda (R$)"), money, p3)
             << data(QStringLiteral("CLI_DAEmp"), QStringLiteral("Data da Admissão"), p3);

    // Labels such as Nome, Endereço and Telefone occur more than once on this page. The ids tell
    // the groups apart: CLI_P for the father, CLI_M for the mother and CLI_C for the spouse. Code
    // that looks for a field here has to go by id, as arranjo does.
    d.campos << txt(QStringLiteral("CLI_Pai"), QStringLiteral("Nome"), p4)
             << txt(QStringLiteral("CLI_PEnd"), QStringLiteral("Endereço"), p4)
             << txt(QStringLiteral("CLI_PBai"), QStringLiteral("Bairro"), p4)
             << txt(QStringLiteral("CLI_PCid"), QStringLiteral("Cidade"), p4)
             << txt(QStringLiteral("CLI_PUF"), QStringLiteral("UF"), p4)
             << txt(QStringLiteral("CLI_PFone"), QStringLiteral("Telefone"), p4)
             << txt(QStringLiteral("CLI_Mae"), QStringLiteral("Nome"), p4)
             << txt(QStringLiteral("CLI_MEnd"), QStringLiteral("Endereço"), p4)
             << txt(QStringLiteral("CLI_MBai"), QStringLiteral("Bairro"), p4)
             << txt(QStringLiteral("CLI_MCid"), QStringLiteral("Cidade"), p4)
             << txt(QStringLiteral("CLI_MUF"), QStringLiteral("UF"), p4)
             << txt(QStringLiteral("CLI_MFone"), QStringLiteral("Telefone"), p4)
             << txt(QStringLiteral("CLI_Conju"), QStringLiteral("Nome do Cônjuge"), p4)
             << txt(QStringLiteral("CLI_CEmp"), QStringLiteral("Local Onde Trabalha"), p4)
             << txt(QStringLiteral("CLI_CCargo"), QStringLiteral("Cargo"), p4)
             << txt(QStringLiteral("CLI_CETel"), QStringLiteral("Telefone Emprego"), p4)
             << txt(QStringLiteral("CLI_CEResp"), QStringLiteral("Responsável"), p4)
             << num(QStringLiteral("CLI_CRenda"), QStringLiteral("Renda"), money, p4)
             << data(QStringLiteral("CLI_CDAEmp"), QStringLiteral("Data da Admissão"), p4);

    // Each telephone or date directly follows the entry it belongs to. arranjo later marks these
    // followers to share a line, so separating a pair here would put the follower beside the wrong
    // field.
    d.campos << txt(QStringLiteral("CLI_Ref1"), QStringLiteral("Referência 1"), p5)
             << txt(QStringLiteral("CLI_RTel1"), QStringLiteral("Telefone"), p5)
             << txt(QStringLiteral("CLI_Ref2"), QStringLiteral("Referência 2"), p5)
             << txt(QStringLiteral("CLI_RTel2"), QStringLiteral("Telefone"), p5)
             << txt(QStringLiteral("CLI_Ref3"), QStringLiteral("Referência 3"), p5)
             << txt(QStringLiteral("CLI_RTel3"), QStringLiteral("Telefone"), p5)
             << txt(QStringLiteral("CLI_SPC"), QStringLiteral("Situação no SPC"), p5)
             << data(QStringLiteral("CLI_SPCD"), QStringLiteral("Data da Última Consulta"), p5)
             << txt(QStringLiteral("CLI_Sera"), QStringLiteral("Situação no SERASA"), p5)
             << data(QStringLiteral("CLI_SeraD"), QStringLiteral("Data da Última Consulta"), p5);
}

// "Dados Adicionais": notes, credit limit, activity and group.
void camposAdicionais(Descricao& d) {
    Campo obs = memo(QStringLiteral("CLI_OBS"), QStringLiteral("Observações"), p6);
    obs.change = [](kit::Dialog& dd) { testaTam(180, dd.text(QStringLiteral("CLI_OBS"))); };
    // The combo pairs the words Ativo and Inativo with the letters A and I. Dialog and loading
    // code compare the words, while the grid colouring tests the first letter of the table field,
    // so a change of either list touches both kinds of test.
    Campo ai = combo(QStringLiteral("CLI_AI"), QStringLiteral("Ativo/Inativo"),
                     {QStringLiteral("Ativo"), QStringLiteral("Inativo")},
                     {QStringLiteral("A"), QStringLiteral("I")}, 1, p6);
    // mostraMotivo has to run first, because the visibility test below reads what it has just set.
    // Inactive leads to the reason field; otherwise the focus goes to Gravar, provided the button
    // is both shown and enabled in the current mode.
    ai.change = [](kit::Dialog& dd) {
        mostraMotivo(dd);
        if (dd.isVisible(QStringLiteral("CLI_MI")))
            dd.setFocusNow(QStringLiteral("CLI_MI"));
        else if (dd.isVisible(QStringLiteral("Gravar")) && dd.isEnabled(QStringLiteral("Gravar")))
            dd.setFocusNow(QStringLiteral("Gravar"));
    };
    // pegaGrupo checks the typed group against GRC and is given _DESCGRU for the description;
    // BUSCA_GRC is the lookup that returns a code into the same CLI_CodGRU. Both name the field by
    // its id, so a rename has to reach them too.
    Campo grupo = codigoComBusca(
        QStringLiteral("CLI_CodGRU"), QStringLiteral("Grupo"), 4, QStringLiteral("BuscaGRC"),
        [](kit::Dialog& dd) {
            return pegaGrupo(dd, QStringLiteral("CLI_CodGRU"), QStringLiteral("_DESCGRU"),
                             QStringLiteral("GRC"), QStringLiteral("GRC_Desc"),
                             QStringLiteral("Grupo de Cliente não Cadastrado, tente outro"));
        },
        [](kit::Dialog& dd) { BUSCA_GRC(QStringLiteral("DADOS_CLI"), &dd, QStringLiteral("CLI_CodGRU")); },
        p6);
    grupo.picture = QStringLiteral("9999");
    // The description belongs to GRC, not to the customer. aoCarregar looks it up again whenever a
    // record is loaded.
    Campo descGrupo = exibe(QStringLiteral("_DESCGRU"), QString(), p6);
    descGrupo.mesmaLinha = true;
    descGrupo.nome = QString::fromUtf8("Descrição do Grupo");
    // Leaving the limit by Tab or Enter goes on to the save button. The move
    // waits for the kit's own step to the next field, so a click on a button
    // from the limit still presses that button.
    Campo limite = num(QStringLiteral("CLI_Limite"), QStringLiteral("Limite (R$)"), money, p6);
    limite.valid = [](kit::Dialog& dd) {
        // CLI_AI is the field that follows the limit in the list below, so finding the focus there
        // means the user moved on normally. Any other focus is left alone. The open check comes
        // first because the dialog may have been closed by the time this runs.
        dd.afterEvent([&dd] {
            if (dd.isOpen() && dd.focused() == QLatin1String("CLI_AI") &&
                dd.isVisible(QStringLiteral("Gravar")))
                dd.setFocusNow(QStringLiteral("Gravar"));
        });
        return true;
    };
    // ai must stay directly after limite: the limit's check recognises a normal move forward by
    // finding the focus on CLI_AI.
    d.campos << obs
             << combo(QStringLiteral("CLI_TLimi"), QStringLiteral("Tem Limite de Crédito"),
                      {QStringLiteral("Não"), QStringLiteral("Sim")},
                      {QStringLiteral("N"), QStringLiteral("S")}, 1, p6)
             << limite << ai << txt(QStringLiteral("CLI_MI"), QStringLiteral("Motivo da Inatividade"), p6)
             << grupo << descGrupo;
}

// What is checked, kept and shown around a save.
void regras(Descricao& d) {
    d.obrigatorios = {
        {QStringLiteral("CLI_Nome"), QStringLiteral("O campo Nome/Razão Social precisa ser preenchido")}};
    // Runs the same two document checks as the field itself, but with "Grava", which makes a blank
    // document a refusal. On failure foco names the field to return to.
    d.validar = [](Modo modo, Valores& v, QString& foco) {
        // The checks take the text by reference and may clear it, so they work on a copy. It is
        // put back into v just on failure, which is how a refused number disappears from the
        // values.
        QString doc = v.value(QStringLiteral("CLI_CNPJ")).toString();
        // checaDocumentoUnico compares the mode with Alterar alone, and the various ways of adding
        // a customer are reduced to Incluir before the call.
        const Modo gm = isNovo(modo) ? Modo::Incluir : modo;
        // The order matters. The short circuit spares the table search for a malformed number, and
        // a blank one gets its message from the first check, since the second refuses it silently.
        if (!CHECA_CPFCNPJ(doc, QStringLiteral("Grava")) ||
            !CHECA_CNPJCPFU(doc, v.value(QStringLiteral("CLI_Codigo")).toString(), gm,
                            QStringLiteral("Grava"))) {
            v.insert(QStringLiteral("CLI_CNPJ"), doc);
            foco = QStringLiteral("CLI_CNPJ");
            return false;
        }
        return true;
    };
    d.gravarExtra = [](engine::Table& t, const Valores& v, bool) {
        // The reason is kept only for an inactive customer, as typed.
        t.setValue(QStringLiteral("CLI_MI"), v.value(QStringLiteral("CLI_MI")).toString());
    };
    d.aoCarregar = [](Valores& v) {
        // An active customer shows no reason, even if the record still holds one from an earlier
        // inactive period.
        if (v.value(QStringLiteral("CLI_AI")).toString() == QLatin1String("Ativo"))
            v.insert(QStringLiteral("CLI_MI"), QString());
        const QString g = v.value(QStringLiteral("CLI_CodGRU")).toString().trimmed();
        // Without a group code, or with GRC closed, _DESCGRU is left as it was and no search is
        // made.
        if (!g.isEmpty() && engine::areas().isOpen(QStringLiteral("GRC"))) {
            engine::Table& grc = T(QStringLiteral("GRC"));
            // Created before setOrder, while the table is still on the order its other users
            // expect.
            KeepOrder keep(grc, true);
            grc.setOrder(1);
            // The code is padded to the key width before the search, so 7 is sought as 0007. A
            // group that is not found gives an empty description, not that of the row where the
            // search stopped.
            v.insert(QStringLiteral("_DESCGRU"),
                     grc.seek(zeroFill(g, 4)) ? rtrim(grc.str(QStringLiteral("GRC_Desc"))) : QString());
        }
    };
    // With the box ticked the billing address is copied afresh and locked again, since the lock
    // lives in the dialog and not in the record. Consultar and Excluir skip this, so there the
    // billing address appears as stored.
    d.aoAbrir = [](kit::Dialog& dd, Modo modo) {
        mostraMotivo(dd);
        if (dd.checked(QStringLiteral("CLI_CobM")) && modo != Modo::Consultar && modo != Modo::Excluir)
            COLOCA_ENDC(dd, true);
    };
    // After clearing, the billing fields must be released, or the lock of the previous customer
    // would carry over to the next one. Passing false copies nothing.
    d.aoLimpar = [](kit::Dialog& dd, Modo) {
        mostraMotivo(dd);
        COLOCA_ENDC(dd, false);
    };
    d.logIncl = QStringLiteral("Inclusão de Cliente:");
    d.logAlt = QStringLiteral("Alteração de Cliente:");
    d.logExcl = QStringLiteral("Exclusão de Cliente:");
    d.naoExcluiu.info = true;
}

// Related fields on one line; the name and document checks on leaving them.
void arranjo(Descricao& d) {
    // Related fields share a line.
    static const QStringList aoLado{
        "CLI_DCad",   "CLI_ERG",   "CLI_CidN",   "CLI_Numero", "CLI_Bairro", "CLI_UF",
        "CLI_CEP",    "CLI_Fone2", "CLI_Fone3",  "CLI_FAX",    "CLI_Celula", "CLI_CobNro",
        "CLI_CobBai", "CLI_CobUF", "CLI_CobCEP", "CLI_Cargo",  "CLI_EBai",   "CLI_EUF",
        "CLI_ETel",   "CLI_DAEmp", "CLI_PFone",  "CLI_MFone",  "CLI_PBai",   "CLI_PUF",
        "CLI_MBai",   "CLI_MUF",   "CLI_CCargo", "CLI_CEResp", "CLI_CDAEmp", "CLI_RTel1",
        "CLI_RTel2",  "CLI_RTel3", "CLI_SPCD",   "CLI_SeraD",  "CLI_Limite", "CLI_MI"};
    // Matches by id and changes the fields in place. An id in the list that matches no field is
    // passed over without notice, so a renamed field simply loses its place on the shared line.
    for (Campo& c : d.campos)
        if (aoLado.contains(c.id)) c.mesmaLinha = true;
    // Name check on leaving, new customers only.
    for (Campo& c : d.campos) {
        // Assigning valid here replaces any check set earlier for the same field, so a further
        // rule for the name belongs inside this lambda.
        if (c.id == QLatin1String("CLI_Nome"))
            c.valid = [](kit::Dialog& dd, Modo modo) {
                if (!isNovo(modo)) return true;  // only while including
                // Order 2 is the name order. The message is a question because a repeated name is
                // allowed once confirmed, unlike a repeated CPF/CNPJ, which is refused. CLI_DCad
                // is the field that follows the name.
                return checaDuplicado(
                    dd, kCli, 2, QStringLiteral("CLI_Nome"),
                    QStringLiteral("Já Existe um Cliente com este Nome/Razão Social, deseja cadastrar outro "
                                   "com o mesmo Nome/Razão Social ?"),
                    QStringLiteral("CLI_DCad"));
            };
        if (c.id == QLatin1String("CLI_CNPJ"))
            c.valid = [](kit::Dialog& dd, Modo modo) {
                // The empty last argument is what separates this from saving: a blank document
                // passes here, so the user can leave the field and fill it in later, while validar
                // refuses it.
                QString doc = dd.text(QStringLiteral("CLI_CNPJ"));
                const Modo m = isNovo(modo) ? Modo::Incluir : modo;
                if (!CHECA_CPFCNPJ(doc, QString()) ||
                    !CHECA_CNPJCPFU(doc, dd.text(QStringLiteral("CLI_Codigo")), m, QString())) {
                    // doc has been cleared by the check that failed, so this blanks the field
                    // before the focus is brought back to it.
                    dd.setValue(QStringLiteral("CLI_CNPJ"), doc);
                    dd.setFocusNow(QStringLiteral("CLI_CNPJ"));
                    return false;
                }
                return true;
            };
    }
}

// The order counts for two reasons: the three campos functions append to the same list and so set
// the order of the fields, and arranjo walks that finished list. A field appended after arranjo
// would get neither its shared line nor its check.
Descricao monta() {
    Descricao d;
    manutencao(d);
    camposCadastro(d);
    camposPessoais(d);
    camposAdicionais(d);
    regras(d);
    arranjo(d);
    return d;
}

}  // namespace

// ---------------------------------------------------------------------------
// CPF/CNPJ, shared with suppliers

bool reg::checaDocumento(QString& texto, const QString& quando, const QString& ajuste) {
    // "N" switches the whole check off, including the demand that the field be filled.
    // checaDocumentoUnico begins with the same test, so one setting governs both.
    if (ajuste.trimmed() == QLatin1String("N")) return true;
    const bool grava = quando == QLatin1String("Grava");
    // A blank document is refused just when saving. On leaving the field it counts as not yet
    // filled in.
    if (texto.trimmed().isEmpty()) {
        if (!grava) return true;
        kit::MsgAlert(QStringLiteral("O Preenchimento do campo CPF/CNPJ é obrigatório"), INFO());
        return false;
    }
    // Works on a copy without punctuation, so the caller's text keeps its mask when the number is
    // accepted. For example 111.222.333-44 becomes 11122233344, which has 11 characters and goes
    // on to VCPF.
    QString n = texto;
    n.remove(QLatin1Char('-'));
    n.remove(QLatin1Char('.'));
    n.remove(QLatin1Char('/'));
    n = n.trimmed();
    QString msg;
    // The length test comes first, so further down "more than 11" can mean nothing but 14. All
    // zeros get tests of their own because they satisfy the check-digit arithmetic: the weighted
    // sums are 0 and so are both digits.
    if (n.size() != 11 && n.size() != 14)
        msg = QStringLiteral("CPF/CNPJ inválidos, o CPF deve conter 11 números e o CNPJ 14 números");
    else if (n == QString(11, QLatin1Char('0')))
        msg = QStringLiteral("O CPF digitado não é válido");
    else if (n == QString(14, QLatin1Char('0')))
        msg = QStringLiteral("O CNPJ digitado não é válido");
    else if (n.size() > 11 && !VCNPJ(n))
        msg = QStringLiteral("O CNPJ digitado não é válido");
    else if (n.size() == 11 && !VCPF(n))
        msg = QStringLiteral("O CPF digitado não é válido");
    if (msg.isEmpty()) return true;
    kit::MsgAlert(msg, INFO());
    // Clearing the caller's text is part of the result. Callers write it back to the field or the
    // values, so the refused number does not stay there.
    texto.clear();
    return false;
}

// Looks for another record with the same document and names it in the message. Returns true when
// the number is free, and clears texto when it is taken. The table, the order and the field names
// are parameters, so one routine serves more than one register.
bool reg::checaDocumentoUnico(QString& texto, const QString& codigo, Modo modo, const QString& quando,
                              const QString& ajuste, const QString& alias, int ordem,
                              const QString& campoCodigo, const QString& campoNome, const QString& mensagem) {
    if (ajuste.trimmed() == QLatin1String("N")) return true;
    // A blank is refused without a message when saving. The callers run checaDocumento first, and
    // that one has already told the user.
    if (texto.trimmed().isEmpty()) return quando != QLatin1String("Grava");
    engine::Table& t = T(alias);
    KeepOrder keep(t, true);
    t.setOrder(ordem);
    // The key must have the same form as the keys in the order given by ordem, because the loop
    // below compares it whole with keyValue().
    const QString chave = digitsKey(texto);
    // The own code is padded to the width of its column, so that it equals the stored form. With a
    // width of 6, 42 becomes 000042; unpadded, a customer being changed would be reported as its
    // own duplicate.
    const QString proprio =
        codigo.trimmed().isEmpty() ? QString() : zeroFill(codigo, t.fieldDef(t.fieldPos(campoCodigo)).width);
    bool achou = t.seek(chave);
    // Walks all rows with this key, not just the first, since the first may be the record being
    // changed. Changing 000042 when 000042 and 000077 share the number, the first row is skipped
    // and the second is reported as 000077/name. The key test ends the walk at the next number.
    while (achou && !t.eof() && t.keyValue().toString() == chave) {
        const QString outro = t.str(campoCodigo);
        // The own record is passed over just in Alterar. For a new customer any match is a
        // duplicate, even one under the same code.
        if (!(modo == Modo::Alterar && outro == proprio)) {
            kit::MsgAlert(mensagem + outro + QStringLiteral("/") + rtrim(t.str(campoNome)), INFO());
            texto.clear();
            return false;
        }
        t.skip(1);
    }
    return true;
}

// Ties the shared check to the customer setting AMB_CLICNPJV. May clear texto, as described in
// checaDocumento.
bool CHECA_CPFCNPJ(QString& texto, const QString& quando) {
    return checaDocumento(texto, quando, AMB().AMB_CLICNPJV);
}

// Uses order 13 of CLI for the comparison, whereas browsing and lookup by CPF/CNPJ go through
// order 4. Order 13 has to be keyed in the form that digitsKey produces.
bool CHECA_CNPJCPFU(QString& texto, const QString& codigo, Modo modo, const QString& quando) {
    return checaDocumentoUnico(
        texto, codigo, modo, quando, AMB().AMB_CLICNPJV, QStringLiteral("CLI"), 13,
        QStringLiteral("CLI_Codigo"), QStringLiteral("CLI_Nome"),
        QStringLiteral("CPF/CNPJ já Cadastrado, o mesmo CPF/CNPJ está cadastrado para o Cliente:"));
}

// ---------------------------------------------------------------------------

const Descricao& descCLI() {
    // Built on the first call and constant from then on, so the returned reference stays valid and
    // all screens share one description. State that belongs to a single dialog must not be kept in
    // it; the callbacks receive the dialog or the values as arguments instead.
    static const Descricao d = monta();
    return d;
}

void MANUT_CLI() { MANUT(descCLI()); }

void DADOS_CLI(ModoCadastro modo) { DADOS(descCLI(), modo, nullptr); }

// v is not const because saving may change it: a refused CPF/CNPJ comes back blank in it.
Resultado GRAVA_CLI(ModoGravaCadastro modo, Valores& v) { return GRAVA(descCLI(), modo, v); }

// ---------------------------------------------------------------------------
// Code change

void reg::dialogoTrocaCodigo(const TrocaCodigo& tc, const QString& antigo) {
    // Holds nothing specific to customers: title, picture, padding, check and write all come from
    // tc. The handlers keep a reference to tc, which holds because exec runs the dialog before
    // this function returns.
    kit::Dialog dlg(QStringLiteral("fAltera_Codigo"), tc.titulo);
    dlg.field(QStringLiteral("ANTIGO"), QStringLiteral("Código Antigo"), kit::FieldKind::ReadOnly)
        .value(antigo);
    kit::Field& f = dlg.field(QStringLiteral("NOVO"), QStringLiteral("Novo Código")).width(10);
    if (!tc.picture.isEmpty()) f.picture(tc.picture);
    // A blank code may be left, so the user can reach Fechar. Otherwise the code is first brought
    // to its final form, say 42 to 000042, and shown that way, because checaSair has to test the
    // code that will be written. A refused code is cleared and the focus stays on the field.
    f.valid([&tc](kit::Dialog& dd) {
        QString s = dd.text(QStringLiteral("NOVO"));
        if (s.trimmed().isEmpty()) return true;
        s = tc.normaliza(s);
        dd.setValue(QStringLiteral("NOVO"), s);
        if (!tc.checaSair(s)) {
            dd.setValue(QStringLiteral("NOVO"), QString());
            dd.setFocusNow(QStringLiteral("NOVO"));
            return false;
        }
        return true;
    });
    dlg.button(QStringLiteral("Alterar"), QStringLiteral("Alterar")).action([&tc, antigo](kit::Dialog& dd) {
        const QString s = dd.text(QStringLiteral("NOVO"));
        if (s.trimmed().isEmpty()) {
            kit::MsgAlert(QStringLiteral("O novo código deve ser preenchido."), INFO());
        } else {
            // Normalised again, so grava receives the full form whatever the field holds at this
            // moment. A code that is already padded comes through unchanged.
            tc.grava(antigo, tc.normaliza(s));
        }
        // Both branches end here: the dialog closes with 1 after the message about a blank code as
        // well as after grava, whatever it returned.
        dd.close(1);
    });
    dlg.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    dlg.onInit([](kit::Dialog& dd) { dd.setFocusNow(QStringLiteral("NOVO")); });
    dlg.exec();
}

namespace {

// Expects a code already padded to six digits, since it is sought as it stands in order 1. This is
// an early answer while the user is still in the field; GRAVANOVOCODCLI carries the same wording
// for a code found taken at the write.
bool cliCodigoLivre(const QString& novo) {
    if (!exists(T(kCli), 1, novo)) return true;
    kit::MsgAlert(QStringLiteral("Já existe um cliente com esse Código, por favor tente outro código"),
                  INFO());
    return false;
}

}  // namespace

// An empty code means that no row was selected, and then nothing is opened. lida travels unchanged
// to the write, so the change can be held against the row as it was when the button was pressed
// and not as it is when the dialog is confirmed.
void ALTERARCODCLI(const QString& codigo, DaTela<const LinhaLida> lida) {
    if (codigo.trimmed().isEmpty()) {
        kit::MsgAlert(QStringLiteral("É necessário selecionar um Cliente no GRID para alterar o código."),
                      INFO());
        return;
    }
    TrocaCodigo tc;
    tc.titulo = QStringLiteral("Altera o Código de um Cliente");
    tc.picture = QStringLiteral("999999");
    // Six digits, as in campoCodigo's width and in GRAVANOVOCODCLI. The three must agree, or the
    // check would look for a different key than the one written.
    tc.normaliza = [](const QString& s) { return zeroFill(s, 6); };
    tc.checaSair = [](QString& s) { return cliCodigoLivre(s); };
    tc.grava = [lida](const QString& a, const QString& n) { return GRAVANOVOCODCLI(a, n, lida); };
    dialogoTrocaCodigo(tc, codigo);
}

// Supplies the customer's texts and field to trocaCodigo and returns its result. Both codes are
// padded here too, so a call that does not come through the dialog may pass 42 for 000042.
bool GRAVANOVOCODCLI(const QString& antigo, const QString& novo, DaTela<const LinhaLida> lida) {
    static const TextosTroca textos{
        .registro = QStringLiteral("cliente"),
        .tomado = QStringLiteral("Já existe um cliente com esse Código, por favor tente outro código"),
        .tituloTomado = INFO(),
        .naoEncontrado = QStringLiteral("Não Encontrei o Cliente para Alterar o Código"),
        .feita = QStringLiteral("Código do Cliente Alterado com Sucesso")};
    return trocaCodigo(kCli, QStringLiteral("CLI_Codigo"), zeroFill(antigo, 6), zeroFill(novo, 6), lida,
                       textos);
}

// ---------------------------------------------------------------------------
// Lookup

bool BUSCA_CLI_CHAVE(const QString& texto) {
    // Returns false just for a blank word, after telling the user. true means the search was run,
    // not that it found anything.
    if (texto.trimmed().isEmpty()) {
        kit::MsgAlert(QStringLiteral("A palavra chave deve ter pelo menos 1 caracter."), INFO());
        return false;
    }
    // Searches through orders 16 and 17 of CLI. CLT is the same table that BUSCA_CLI names as
    // aliasChave, so the two names have to stay equal.
    buscaPalavraChave(T(kCli), {16, 17}, T(QStringLiteral("CLT")), QStringLiteral("CLI_Codigo"), texto);
    return true;
}

QString BUSCA_CLI(const QString& caller, kit::Dialog* dlg, const QString& campo) {
    Q_UNUSED(caller);
    // The settings are built on the first call and reused by later ones. Nothing in them may
    // depend on caller, dlg or campo; the last two go to BUSCA separately.
    static const ConfigBusca c = [] {
        ConfigBusca c;
        c.alias = kCli;
        c.dlg = QStringLiteral("fBusca_CLI");
        c.titulo = QStringLiteral("Busca de Clientes");
        c.campoCodigo = QStringLiteral("CLI_Codigo");
        c.exibicao = {{QStringLiteral("Código"), 1, QString(), 6, Forma::Zeros},
                      {QStringLiteral("Nome/R.Social"), 2, QString(), 50, Forma::Livre},
                      {QStringLiteral("Apelido/N.Fantasia"), 3, QString(), 50, Forma::Livre}};
        c.exibicaoInicial = 1;
        // Each entry gives label, order, prompt, width, form, kind of search, further orders and
        // the message for no match. The Soft entries leave that message empty. Telefones starts at
        // order 5 and adds 6 to 9, so one number is sought in five orders. Palavra Chave has order
        // 0 because it goes through filtrarChave and not through an order of CLI.
        c.buscas = {
            {QStringLiteral("Código"),
             1,
             QStringLiteral("Código:"),
             6,
             Forma::Zeros,
             TipoBusca::Soft,
             {},
             {}},
            {QStringLiteral("Nome/R.Social"),
             2,
             QStringLiteral("Nome/R.Social:"),
             50,
             Forma::Livre,
             TipoBusca::Soft,
             {},
             {}},
            {QStringLiteral("Apelido/N.Fantasia"),
             3,
             QStringLiteral("Apelido/N.Fantasia:"),
             50,
             Forma::Livre,
             TipoBusca::Soft,
             {},
             {}},
            {QStringLiteral("Telefones"),
             5,
             QStringLiteral("Telefones:"),
             15,
             Forma::Livre,
             TipoBusca::Telefones,
             {6, 7, 8, 9},
             QStringLiteral("Não existe nenhum Cliente que possua esse Telefone/Celular/FAX")},
            {QStringLiteral("CPF/CNPJ"),
             4,
             QStringLiteral("CPF/CNPJ:"),
             18,
             Forma::Livre,
             TipoBusca::Exata,
             {},
             QStringLiteral("Nehum Cliente com Este CPF/CNPJ está cadastrado")},
            {QStringLiteral("RG/I.Estadual"),
             10,
             QStringLiteral("RG/I.Estadual:"),
             20,
             Forma::Livre,
             TipoBusca::Exata,
             {},
             QStringLiteral("Nehum Cliente com Este RG/I.Estadual está cadastrado")},
            {QStringLiteral("Palavra Chave"),
             0,
             QStringLiteral("Palavra Chave:"),
             50,
             Forma::Livre,
             TipoBusca::Chave,
             {},
             {}},
        };
        c.buscaInicial = 1;
        c.colunas = {
            col(QStringLiteral("Código"), QStringLiteral("CLI_Codigo")),
            col(QStringLiteral("Nome/R.Social"), QStringLiteral("CLI_Nome")),
            col(QStringLiteral("Apelido/N.Fantasia"), QStringLiteral("CLI_Fanta")),
            col(QStringLiteral("Telefone 1"), QStringLiteral("CLI_Fone1")),
            col(QStringLiteral("Telefone 2"), QStringLiteral("CLI_Fone2")),
            col(QStringLiteral("Telefone 3"), QStringLiteral("CLI_Fone3")),
            col(QStringLiteral("Celular"), QStringLiteral("CLI_Celula")),
            col(QStringLiteral("Fax"), QStringLiteral("CLI_FAX")),
            col(QStringLiteral("Contato"), QStringLiteral("CLI_Contat")),
            col(QStringLiteral("CPF/CNPJ"), QStringLiteral("CLI_CNPJ")),
            col(QStringLiteral("RG/I.Estadual"), QStringLiteral("CLI_Insc")),
        };
        // Same rule as vermelho in manutencao: whatever does not begin with "A" is marked, blanks
        // included. Change both together, or a customer would look active in one grid and inactive
        // in the other.
        c.vermelho = [](engine::Table& t) {
            return t.str(QStringLiteral("CLI_AI")).left(1) != QLatin1String("A");
        };
        c.aliasChave = QStringLiteral("CLT");
        c.filtrarChave = [](const QString& s) { return BUSCA_CLI_CHAVE(s); };
        // Has one pair for each order offered in exibicao: 1, 2 and 3. A further display order
        // needs a pair here as well.
        c.ordemChave = {{1, 1}, {2, 2}, {3, 3}};
        c.dicaChave = QStringLiteral(
            "A busca por palavra chave faz a busca em qualquer parte dos campos NOME/RAZÃO SOCIAL e "
            "APELIDO/NOME FANTASIA.");
        return c;
    }();
    return BUSCA(c, dlg, campo);
}
