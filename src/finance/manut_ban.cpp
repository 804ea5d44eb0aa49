// Banks, bank accounts and payment agreements: registers on the register
// component. The account's balance is shown only; the ledger moves it.
#include "common/numeracao.h"
#include "commonscreens/campos_codigo.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "screens/cadastro.h"
#include "screens/montagem.h"

using namespace reg;

namespace {

const QString INFO = QStringLiteral("Informação");
// Links from other tables hold the numeric id, so the code text becomes a number before the seek:
// "12" gives 12. Text that is no number gives 0.
QVariant chaveId(const QString& c) { return QVariant(c.toDouble()); }
// The bank number the save check had to draw again, among the saved values.
const QString NUMERO_TROCADO = QStringLiteral("_NUMTROCADO");

// The row a dialog in `modo` edits (0 for a new one).
double idEditado(Modo modo, const QString& alias, const QString& campo) {
    // A new record has no row of its own, and 0 says so to apelidoRepetido. Otherwise the id comes
    // from the row the table stands on, so nothing may move the table while the dialog is open.
    if (isNovo(modo)) return 0;
    engine::Table& t = T(alias);
    return t.eof() ? 0 : t.num(campo);
}

// ---------------------------------------------------------------------------
// Banks

Descricao montaBAN() {
    // A bank has two keys: BAN_ID, which the accounts store, and BAN_Codigo, the number the user
    // types and sees. Order 2 of BAN seeks by that number and order 3 by the folded name, padded
    // to 50; the checks below and acheBanco depend on both.
    Descricao d;
    d.alias = "BAN";
    d.campoCodigo = "BAN_ID";
    d.tipo = TipoCodigo::Id;
    d.campoNome = "BAN_Nome";
    d.campoLog = "BAN_Codigo";
    d.dlgManut = "fManut_BAN";
    d.tituloManut = "Manutenção de Bancos";
    d.grupoOrdens = "Ordenado Por:";
    d.ordens = {{"Código", 2, "Código:", 4, Forma::Livre}, {"Nome", 3, "Nome:", 50, Forma::Dobrada}};
    d.ordemInicial = 1;
    d.colunas = {col("Código", "BAN_Codigo", "9999", 6), col("Nome do Banco", "BAN_Nome")};
    d.botoes = {{"Novo", "1.11.1", Modo::Novo, {}},
                {"Alterar", "1.11.2", Modo::Alterar, {}},
                {"Excluir", "1.11.3", Modo::Excluir, {}}};
    d.dlgDados = "fDados_BAN";
    d.modos = {{Modo::Novo, "Inclusão de Bancos"},
               {Modo::NovoFora, "Inclusão de Bancos"},
               {Modo::Alterar, "Alteração de Bancos"},
               {Modo::Excluir, "Exclusão de Bancos"}};
    d.msgSemLinha = [](const QString& m) {
        return "Para " + m + " um banco é necessário escolher o banco que deseja " + m + " no GRID.";
    };
    d.temLimpar = false;
    Campo numero = num("BAN_Codigo", "Código:", "9999");
    numero.padrao = [] { return QVariant(GETNEXTID("BAN", "BAN_Codigo", 2)); };
    // The number is locked once the bank exists (see aoAbrir), so just a new bank is checked for a
    // number already taken.
    numero.valid = [](kit::Dialog& dd, Modo modo) {
        if (!isNovo(modo)) return true;
        return EXISTECODNUMERICO(dd, "BAN_Codigo", "BAN", 2, "BAN_Codigo");
    };
    Campo nome = txt("BAN_Nome", "Nome:");
    // A repeated name is allowed after a question, unlike an account nickname, which is refused.
    // Answering no clears the name and keeps the focus on it.
    nome.valid = [](kit::Dialog& dd, Modo modo) {
        if (modo != Modo::Novo && modo != Modo::NovoFora) return true;
        const QString n = dd.text("BAN_Nome");
        // A blank name passes here because d.obrigatorios refuses it on saving. The key is folded
        // and padded to 50 to match order 3; an unpadded name would not be the same key.
        if (n.trimmed().isEmpty() || !exists(T("BAN"), 3, padRight(foldUpper(rtrim(n)), 50))) return true;
        if (!kit::MsgYesNo(
                "Já existe um banco com esse nome, deseja cadastrar outro banco com o mesmo nome ?",
                "Confirmação")) {
            dd.setValue("BAN_Nome", QString());
            dd.setFocusNow("BAN_Nome");
            return false;
        }
        return true;
    };
    d.campos << numero << nome;
    d.obrigatorios = {{"BAN_Nome", "O campo nome precisa ser preenchido."}};
    // A typed number taken meanwhile by another workstation: the check draws
    // the next free one, the save tells it.
    d.validar = [](Modo modo, Valores& v, QString& foco) {
        // An absent, blank or non-numeric value also converts to 0, so this one test refuses them
        // together.
        if (v.value("BAN_Codigo").toDouble() == 0) {
            kit::MsgAlert("O código do banco precisa ser preenchido.", INFO);
            foco = "BAN_Codigo";
            return false;
        }
        // The field check ran when the number was typed, and another workstation may have saved it
        // since. If 33 is now taken, the next number replaces it in the values to be saved, and
        // the user's typing is not lost.
        if (isNovo(modo) && exists(T("BAN"), 2, v.value("BAN_Codigo").toDouble())) {
            const double novo = GETNEXTID("BAN", "BAN_Codigo", 2);
            v.insert("BAN_Codigo", novo);
            // The second copy tells aposGravar that a swap took place; without it the user would
            // not learn the number the bank really got.
            v.insert(NUMERO_TROCADO, novo);
        }
        return true;
    };
    d.aoAbrir = [](kit::Dialog& dd, Modo modo) {
        // Accounts point at BAN_ID, but the number is what users know the bank by, so it stays
        // fixed after inclusion.
        dd.setEnabled("BAN_Codigo", isNovo(modo));  // the number is not changed afterwards
        if (modo == Modo::Excluir) dd.setEnabled("BAN_Nome", false);
    };
    d.aoLimpar = [](kit::Dialog& dd, Modo) {
        BUSCAPROXCODNUMERICO(dd, "BAN", "BAN_Codigo", "BAN_Codigo", 2);
    };
    d.aposGravar = [](Modo modo, const QString&, const Valores& v) {
        // The notice waits until the save is done, as a number announced earlier might still fail
        // to be written. Going through qint64 prints it as a whole number.
        if (isNovo(modo) && v.contains(NUMERO_TROCADO))
            AVISO_NOVOCODIGO(QString::number(qint64(v.value(NUMERO_TROCADO).toDouble())));
    };
    d.logIncl = "Inclusão de banco:";
    d.logAlt = "Alteração de banco:";
    d.logExcl = "Exclusão de banco:";
    d.naoGravou = {"Não consegui gravar, tente novamente.", "Informação !", false};
    d.naoExcluiu = {"Não consegui excluir o banco, tente novamente.", "Informação !", false};
    // Seeks the bank's id in order 3 of COB; one account that uses the bank is enough to block the
    // exclusion.
    d.vinculos = {{"COB", 3,
                   "Esse banco não pode ser excluído pois esta vinculado a um ou mais contas bancárias.",
                   chaveId}};
    return d;
}

// ---------------------------------------------------------------------------
// Accounts

QStringList nomesBancos() {
    // Walks BAN in name order, so the combo comes out sorted. KeepOrder is held because the walk
    // changes the order of a table that other code may be using.
    QStringList r;
    engine::Table& t = T("BAN");
    KeepOrder k(t, true);
    t.setOrder(3);
    for (t.goTop(); !t.eof(); t.skip()) r << rtrim(t.str("BAN_Nome"));
    return r;
}

// Bank by number (order 2) or by name (order 3): id, number and name.
bool acheBanco(int ordem, const QVariant& chave, double* id, double* numero, QString* nome) {
    // On a miss the output arguments are left untouched, which is why callers set them to 0 or
    // empty first. Pass nullptr for those not wanted.
    engine::Table& t = T("BAN");
    KeepOrder k(t, true);
    t.setOrder(ordem);
    if (!t.seek(chave)) return false;
    if (id) *id = t.num("BAN_ID");
    if (numero) *numero = t.num("BAN_Codigo");
    if (nome) *nome = rtrim(t.str("BAN_Nome"));
    return true;
}

// Refills the bank combo and sets the number beside it to match. The chosen name is kept if it is
// still listed; otherwise the first one is taken.
void carregaBancos(kit::Dialog& dd, const QString& escolhido) {
    const QStringList nomes = nomesBancos();
    dd.setItems("_BANCO", nomes);
    // With no banks at all, value(0) gives an empty string, the number stays 0, and validar
    // refuses the account.
    const QString n = nomes.contains(escolhido) ? escolhido : nomes.value(0);
    dd.setValue("_BANCO", n);
    double numero = 0;
    if (!n.isEmpty()) acheBanco(3, padRight(foldUpper(n), 50), nullptr, &numero, nullptr);
    dd.setValue("_NUMBANCO", numero);
}

// Tells whether an account other than `id` has this nickname, ignoring case as the folded key
// does. With accounts 7 and 9 sharing it, asking for 7 gives true; with 7 alone it gives false. A
// new account passes 0, so whatever row is found counts.
bool apelidoRepetido(const QString& apelido, double id) {
    engine::Table& t = T("COB");
    KeepOrder k(t, true);
    t.setOrder(2);
    const QString chave = padRight(foldUpper(rtrim(apelido)), 20);
    // Using the same key at both ends limits the walk to rows with this nickname. The scope has to
    // be cleared before returning, or later users of COB would see just these rows.
    t.setScope(chave, chave);
    bool rep = false;
    for (t.goTop(); !t.eof(); t.skip())
        if (t.num("COB_ID") != id) rep = true;
    t.clearScope();
    return rep;
}

// The bank appears on the dialog as two linked fields, _NUMBANCO and _BANCO, neither of which is a
// column. What the account stores is COB_IDBanc: aoCarregar turns the id into number and name, and
// gravarExtra turns the number back into the id.
Descricao montaCOB() {
    Descricao d;
    d.alias = "COB";
    d.campoCodigo = "COB_ID";
    d.tipo = TipoCodigo::Id;
    d.campoNome = "COB_Apelid";
    d.campoLog = "COB_Apelid";
    d.dlgManut = "fManut_COB";
    d.tituloManut = "Manutenção de Contas Bancárias";
    d.grupoOrdens = "Busca Rápida";
    d.ordens = {{"Apelido", 2, "Apelido:", 20, Forma::Dobrada}};
    d.ordemInicial = 0;  // the only option: the grid by nickname, the search captioned
    d.colunas = {
        col("Apelido da Conta", "COB_Apelid"),
        colFn(
            "Banco",
            [](engine::Table& t) {
                // Bank 33 is shown as " 33/" and its name, the number being right-aligned to three
                // places. An id with no bank leaves the starting values and shows "  0/".
                double numero = 0;
                QString nome;
                acheBanco(1, t.num("COB_IDBanc"), nullptr, &numero, &nome);
                return QVariant(QString::number(qint64(numero)).rightJustified(3, u' ') + "/" + nome);
            },
            QString(), 30),
        col("Agência", "COB_Agenci"), col("Nro.Conta", "COB_Conta"),
        col("Saldo", "COB_Saldo", "@E 999,999,999.99", 14)};
    d.botoes = {{"Nova", "1.12.1", Modo::Nova, {}},
                {"Alterar", "1.12.2", Modo::Alterar, {}},
                {"Consultar", "1.12.3", Modo::Consultar, {}},
                {"Excluir", "1.12.4", Modo::Excluir, {}}};
    d.dlgDados = "fDados_COB";
    d.modos = {{Modo::Nova, "Inclusão de Nova Conta Bancária"},
               {Modo::Alterar, "Alteração de Conta Bancária"},
               {Modo::Consultar, "Consulta de Conta Bancária"},
               {Modo::Excluir, "Exclusão de Conta Bancária"}};
    d.msgSemLinha = [](const QString& m) {
        return "Para " + m + " uma conta bancária é necessário escolher a conta bancária que deseja " + m +
               " no GRID.";
    };
    d.temLimpar = false;
    Campo apelido = txt("COB_Apelid", "Apelido");
    apelido.valid = [](kit::Dialog& dd, Modo m) {
        if (m != Modo::Nova && m != Modo::Alterar) return true;
        // "Gravar" checks the nickname again and says it in its own words.
        if (dd.pressing() == u"Gravar") return true;
        // Blank is let through so the user can leave the field; d.obrigatorios stops it on saving.
        if (dd.text("COB_Apelid").trimmed().isEmpty()) return true;
        // The id of the row being edited is passed so that an account does not clash with its own
        // nickname.
        if (apelidoRepetido(dd.text("COB_Apelid"), idEditado(m, "COB", "COB_ID"))) {
            kit::MsgAlert(
                "Já existe uma conta com esse apelido, não é possível ter duas ou mais contas bancárias "
                "com o mesmo apelido.",
                INFO);
            dd.setFocusNow("COB_Apelid");
            return false;
        }
        return true;
    };
    Campo numero = num("_NUMBANCO", "Banco", "9999");
    numero.naoGrava = true;
    // Typing a number fills in the name. If no bank has it, carregaBancos puts back the number of
    // the bank still chosen in the combo, so the two fields do not disagree.
    numero.valid = [](kit::Dialog& dd) {
        QString nome;
        if (!acheBanco(2, dd.num("_NUMBANCO"), nullptr, nullptr, &nome)) {
            kit::MsgAlert("Banco não encontrado, verifique se o banco está cadastrado.", INFO);
            carregaBancos(dd, dd.text("_BANCO"));
            return false;
        }
        dd.setValue("_BANCO", nome);
        return true;
    };
    Campo banco = combo("_BANCO", QString(), {}, {}, -1);
    banco.naoGrava = true;
    banco.mesmaLinha = true;
    // The opposite path to the check of _NUMBANCO: choosing a name looks up its number, and 0
    // remains if the name is not found.
    banco.change = [](kit::Dialog& dd) {
        double n = 0;
        acheBanco(3, padRight(foldUpper(dd.text("_BANCO")), 50), nullptr, &n, nullptr);
        dd.setValue("_NUMBANCO", n);
    };
    banco.ladoId = "NovoBAN";
    banco.ladoCaption = "+";
    // DADOS_BAN writes to BAN behind this dialog, so the list has to be read again before the new
    // bank can be chosen.
    banco.lado = [](kit::Dialog& dd) {
        DADOS_BAN(Modo::NovoFora);
        carregaBancos(dd, QString());
    };
    Campo saldo = num("COB_Saldo", "Saldo", "@E 999,999,999.99");
    // The value was read when the dialog opened. Writing it back would undo whatever the ledger
    // posted to the account in the meantime.
    saldo.naoGrava = true;
    saldo.soExibe = false;
    saldo.soAlteracao = true;
    saldo.tipo = kit::FieldKind::Number;
    Campo obs = memo("COB_Obs", "Observações");
    d.campos << apelido << numero << banco << txt("COB_Agenci", "Agência") << txt("COB_Conta", "Conta")
             << txt("COB_Cont1", "Contato 1") << txt("COB_Fone1", "Telefone 1")
             << txt("COB_Cont2", "Contato 2") << txt("COB_Fone2", "Telefone 2")
             << txt("COB_Cont3", "Contato 3") << txt("COB_Fone3", "Telefone 3") << txt("COB_Email", "Email")
             << obs << saldo;
    d.obrigatorios = {{"COB_Apelid", "O campo apelido precisa ser preenchido."}};
    // Runs on saving, over the collected values. The bank is tested twice: first that one was
    // chosen, last that it still exists, since it may have been excluded while the dialog was
    // open.
    d.validar = [](Modo modo, Valores& v, QString& foco) {
        if (v.value("_BANCO").toString().trimmed().isEmpty() || v.value("_NUMBANCO").toDouble() == 0) {
            kit::MsgAlert("O banco precisa ser preenchido.", INFO);
            foco = "_BANCO";
            return false;
        }
        const double proprio = isNovo(modo) ? 0 : v.value("COB_ID").toDouble();
        if (apelidoRepetido(v.value("COB_Apelid").toString(), proprio)) {
            kit::MsgAlert("Esse apelido já está sendo usado por outra conta, tente outro apelido.", INFO);
            foco = "COB_Apelid";
            return false;
        }
        // gravarExtra does not test its own lookup and would store the id 0 on a miss, so a
        // vanished bank must be stopped here.
        if (!acheBanco(2, v.value("_NUMBANCO").toDouble(), nullptr, nullptr, nullptr)) {
            kit::MsgAlert("Banco não encontrado, verifique se o banco não foi excluído, e tente novamente",
                          INFO);
            foco = "_BANCO";
            return false;
        }
        return true;
    };
    d.origemExtra = {{"COB_IDBanc", "_BANCO"}};
    // Stores the bank by id, so later changes to the bank's name reach the account. A new account
    // starts with balance 0; on an alteration the balance is left as it stands in the table.
    d.gravarExtra = [](engine::Table& t, const Valores& v, bool novo) {
        double id = 0;
        acheBanco(2, v.value("_NUMBANCO").toDouble(), &id, nullptr, nullptr);
        t.setValue("COB_IDBanc", id);
        if (novo) t.setValue("COB_Saldo", 0.0);
    };
    // Reads from the row COB stands on, so the table must already be on the account being opened.
    d.aoCarregar = [](Valores& v) {
        double numero = 0;
        QString nome;
        acheBanco(1, T("COB").num("COB_IDBanc"), nullptr, &numero, &nome);
        v.insert("_NUMBANCO", numero);
        v.insert("_BANCO", nome);
    };
    d.aoAbrir = [](kit::Dialog& dd, Modo modo) {
        // The loaded name is taken before carregaBancos replaces the items and the value of the
        // combo.
        const QString atual = isNovo(modo) ? QString() : dd.text("_BANCO");
        carregaBancos(dd, atual);
        // carregaBancos falls back to the first bank when the account's own is gone. Looking the
        // original name up again then leaves the number at 0, and validar refuses to save until a
        // bank is given.
        if (!isNovo(modo)) {
            double numero = 0;
            acheBanco(3, padRight(foldUpper(atual), 50), nullptr, &numero, nullptr);
            dd.setValue("_NUMBANCO", numero);
        }
        dd.setEnabled("COB_Saldo", false);
        dd.setEnabled("NovoBAN", modo == Modo::Nova || modo == Modo::Alterar);
    };
    d.aoLimpar = [](kit::Dialog& dd, Modo) { carregaBancos(dd, QString()); };
    d.logIncl = "Inclusão de conta bancária:";
    d.logAlt = "Alteração de conta bancária:";
    d.logExcl = "Exclusão de conta bancária:";
    d.naoGravou = {"Não consegui gravar, tente novamente.", "Informação !", false};
    d.naoExcluiu = {"Não consegui excluir a conta bancária, tente novamente.", "Informação !", false};
    // One entry in LCB, sought by account id in order 4, blocks the exclusion.
    d.vinculos = {
        {"LCB", 4,
         "Essa conta bancária não pode ser excluída pois está vinculada a um ou mais lançamentos bancário.",
         chaveId}};
    return d;
}

// ---------------------------------------------------------------------------
// Agreements

Descricao montaCON() {
    // Agreements are keyed by CON_CODIGO, a text code four wide, rather than by a numeric id as
    // banks and accounts are.
    Descricao d;
    d.alias = "CON";
    d.campoCodigo = "CON_CODIGO";
    d.largura = 4;
    d.campoNome = "CON_Nome";
    d.dlgManut = "fManut_CON";
    d.tituloManut = "Manutenção de Convênios";
    d.grupoOrdens = "Ordenado por:";
    d.ordens = {{"Código", 1, "Código:", 4, Forma::Zeros}, {"Nome", 2, "Nome:", 40, Forma::Livre}};
    d.ordemInicial = 1;
    d.colunas = {col("Código", "CON_CODIGO"), col("Nome do Convênio", "CON_Nome")};
    d.botoes = {{"Novo", "1.10.1", Modo::Novo, {}},
                {"Alterar", "1.10.2", Modo::Alterar, {}},
                {"Consultar", "1.10.3", Modo::Consultar, {}},
                {"Excluir", "1.10.4", Modo::Excluir, {}}};
    d.dlgDados = "fDados_CON";
    d.modos = {{Modo::Novo, "Inclusão de Convênio"},
               {Modo::Alterar, "Alteração de Convênio"},
               {Modo::Consultar, "Consulta de Convênio"},
               {Modo::Excluir, "Exclusão de Convênio"}};
    d.msgSemLinha = [](const QString& m) {
        return "É necessário selecionar no GRID o convêncio que deseja " + m;
    };
    d.temLimpar = false;
    Campo codigo = txt("CON_CODIGO", "Código");
    codigo.codigo = true;
    codigo.picture = "9999";
    Campo maxP = num("CON_NMaxP", "Número máximo de parcelas", "999");
    maxP.padrao = [] { return QVariant(1.0); };
    // Zero and negative counts are refused; the default of 1 lets a new agreement pass untouched.
    maxP.valid = [](kit::Dialog& dd) { return dd.num("CON_NMaxP") > 0; };
    Campo div = combo("CON_DivTar", "Dividir a tarifa entre as parcelas", {"Não", "Sim"}, {"N", "S"}, 0);
    // The default is the text shown in the combo, not the letter paired with it; the same goes for
    // the two combos below.
    div.padrao = [] { return QVariant(QStringLiteral("Não")); };
    Campo quitar = combo("CON_Quitar", "Quitar assim que lançado", {"Não", "Sim"}, {"N", "S"}, 0);
    quitar.padrao = [] { return QVariant(QStringLiteral("Não")); };
    Campo ai = combo("CON_AI", "Ativo/Inativo", {"Ativo", "Inativo"}, {"A", "I"}, 0);
    ai.padrao = [] { return QVariant(QStringLiteral("Ativo")); };
    d.campos << codigo << txt("CON_Nome", "Nome") << num("CON_TarR", "Tarifa em R$", "@E 999,999.99")
             << num("CON_TarP", "Tarifa em %", "@E 99.9999 %") << maxP << div << quitar << ai
             << memo("CON_Obs", "Observações");
    d.obrigatorios = {{"CON_Nome", "O campo nome precisa ser preenchido."}};
    d.logIncl = "Inclusão de Convênio:";
    d.logAlt = "Alteração de Convênio:";
    d.logExcl = "Exclusão de Convênio:";
    // The key function is left empty, as the code is already text; chaveId would turn "0012" into
    // 12.
    d.vinculos = {
        {"LCO",
         2,
         "Este convênio não pode ser excluído porque está vinculado a um ou mais vendas e/ou a uma ou mais "
         "ordens de serviço.",
         {}}};
    return d;
}

}  // namespace

// Built on the first call and kept, so MANUT_BAN and DADOS_BAN work from the same description.
const Descricao& descBAN() {
    static const Descricao d = montaBAN();
    return d;
}
const Descricao& descCOB() {
    static const Descricao d = montaCOB();
    return d;
}
const Descricao& descCON() {
    static const Descricao d = montaCON();
    return d;
}

void MANUT_BAN() { MANUT(descBAN()); }
void MANUT_COB() { MANUT(descCOB()); }
void MANUT_CON() { MANUT(descCON()); }
// Opens the bank dialog with no grid behind it, which is how the "+" button of the account dialog
// reaches it.
void DADOS_BAN(ModoBAN modo) { DADOS(descBAN(), modo, nullptr); }

QString BUSCA_CON(kit::Dialog* dlg, const QString& campo, bool todos) {
    ConfigBusca c;
    c.alias = "CON";
    c.dlg = "fBusca_CON";
    c.titulo = "Busca de Convênios";
    c.campoCodigo = "CON_CODIGO";
    c.grupoBusca = "Ordenado por:";
    c.buscas = {
        {.caption = "Código",
         .ordem = todos ? 1 : 3,
         .rotulo = "Código:",
         .largura = 4,
         .forma = Forma::Zeros},
        {.caption = "Nome", .ordem = todos ? 2 : 4, .rotulo = "Nome:", .largura = 40, .forma = Forma::Livre}};
    c.buscaInicial = 1;
    c.colunas = {col("Código", "CON_CODIGO"), col("Nome do Convênio", "CON_Nome"),
                 col("Nro.Máximo de Parcelas", "CON_NMaxP", "999", 3)};
    // Declared as a named variable so that it lives until BUSCA has returned.
    Aberta aberta("CON");
    return BUSCA(c, dlg, campo);
}
