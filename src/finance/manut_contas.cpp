// Groups and subgroups of payables and receivables: hidden numeric ids,
// unique folded descriptions, and subgroups that carry their instalments
// along when moved to another group.
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "ledger/lados.h"
#include "ledger/pagar_receber.h"
#include "registers/cadastros.h"
#include "screens/montagem.h"

using namespace reg;

namespace {

// Everything that differs between the payables and the receivables pair.
struct Livro {
    // Table aliases of the group and the subgroup. They also prefix field names and dialog ids, so
    // s + "_ID" + g gives the parent link: "SGP" and "GPA" make SGP_IDGPA.
    QString g, s;                             // "GPA", "SGP" / "GRE", "SGR"
    // Compared with "REC" when a subgroup changes group, to choose which ledger side moves its
    // instalments.
    QString parcelas;                         // "PAG" / "REC"
    QString campoGrupoParc;                   // "PAG_IDGPA" / "REC_IDGRE"
    int ordemGrupo, ordemSub, ordemGrupoSub;  // instalment orders
    QString lado;                             // "pagar" / "receber"
    QString ladoMaiusc;                       // "Pagar" / "Receber"
    QString ladoAbrev;                        // "C.Pagar" / "C.Receber"
    // Permission prefixes for the group and subgroup screens. The buttons append ".1" for Novo,
    // ".2" for Alterar and ".3" for Excluir, so "1.13" becomes "1.13.2" for altering a payables
    // group.
    QString permG, permS;
    // The middle of a sentence, not a whole one: montaS puts the verb before and after it, so the
    // leading and trailing blanks must stay.
    QString msgSemLinhaSub;  // the receivables text has no " no GRID"
    QString msgComboVazio;
    // Doubles as the "this is receivables" flag in montaS, where it also picks the end of the
    // no-row message and the wording of the inclusion log. Changing it for one ledger changes
    // those texts too.
    bool manterGrupo;  // combo after an inclusion keeps the chosen group
};

// The hooks built by montaG and montaS keep a reference to this object long after the builder
// returns, so it has to be static. The values are positional: two strings swapped here still
// compile and end up in the wrong fields.
const Livro& livroPagar() {
    static const Livro l{
        QStringLiteral("GPA"),
        QStringLiteral("SGP"),
        QStringLiteral("PAG"),
        QStringLiteral("PAG_IDGPA"),
        13,
        14,
        15,
        QStringLiteral("pagar"),
        QStringLiteral("Pagar"),
        QStringLiteral("C.Pagar"),
        QStringLiteral("1.13"),
        QStringLiteral("1.14"),
        QStringLiteral(
            " um subgrupo de contas a pagar é necessário escolher o subgrupo de contas a pagar que deseja "),
        QStringLiteral(
            "O grupo de contas a pagar precisa ser escolhido, escolha um grupo de contas a pagar e "
            "tente novamente."),
        false};
    return l;
}

// Same layout and same lifetime rule as livroPagar. The closing true makes the subgroup dialog
// return to the group just used.
const Livro& livroReceber() {
    static const Livro l{
        QStringLiteral("GRE"),
        QStringLiteral("SGR"),
        QStringLiteral("REC"),
        QStringLiteral("REC_IDGRE"),
        16,
        17,
        18,
        QStringLiteral("receber"),
        QStringLiteral("Receber"),
        QStringLiteral("C.Receber"),
        QStringLiteral("1.15"),
        QStringLiteral("1.16"),
        QStringLiteral(
            " um subgrupo de contas a receber é necessário selecionar o subgrupo de contas a receber "
            "que deseja "),
        QStringLiteral("O grupo de contas a receber precisa ser selecionado, selecione um grupo de contas a "
                       "receber e tente novamente."),
        true};
    return l;
}

// Builds the search key for order 2 of both tables: trailing blanks dropped, folded, then padded
// to 50. "Luz" and "LUZ  " therefore give the same key, "LUZ" plus 47 blanks. Every duplicate
// check and description lookup here depends on this form matching the index.
QString chaveDesc(const QString& desc) { return padRight(foldUpper(rtrim(desc)), 50); }

// Id of the group whose folded description is `desc`; 0 when none.
double idGrupo(const Livro& l, const QString& desc) {
    // A blank description never reaches the seek. The 0 returned means "no group", which the
    // subgroup's validar refuses.
    if (desc.trimmed().isEmpty()) return 0;
    engine::Table& t = T(l.g);
    // The guard is created before setOrder because T(l.g) is the table the screens themselves work
    // on; the lookup must not leave it in another order.
    KeepOrder keep(t, true);
    t.setOrder(2);
    return t.seek(chaveDesc(desc)) ? t.num(l.g + QStringLiteral("_ID")) : 0;
}

// The reverse of idGrupo: from id to description, empty when the id has no row. The subgroup grid
// calls it for its group column and aoCarregar uses it to fill the combo.
QString descGrupo(const Livro& l, double id) {
    engine::Table& t = T(l.g);
    KeepOrder keep(t, true);
    t.setOrder(1);
    return t.seek(id) ? rtrim(t.str(l.g + QStringLiteral("_Desc"))) : QString();
}

// Walks the whole table by order 2, so the combo shows the groups sorted by description. Without
// groups the list is empty and carregaCombo copes with that.
QStringList listaGrupos(const Livro& l) {
    QStringList r;
    engine::Table& t = T(l.g);
    KeepOrder keep(t, true);
    t.setOrder(2);
    for (t.goTop(); !t.eof(); t.skip(1)) r << rtrim(t.str(l.g + QStringLiteral("_Desc")));
    return r;
}

// A group of another id with the same folded description.
bool grupoRepetido(const Livro& l, const QString& desc, double id) {
    engine::Table& t = T(l.g);
    KeepOrder keep(t, true);
    t.setOrder(2);
    const QString chave = chaveDesc(desc);
    // Equal keys are neighbours in order 2, so the walk stops at the first different key. The row
    // being edited is passed over: altering group 7 from "Luz" to "LUZ" finds row 7 itself, moves
    // on and reports no repeat. A new group comes with id 0, so a match on a stored id counts.
    for (bool f = t.seek(chave); f && !t.eof() && t.keyValue().toString() == chave; t.skip(1))
        if (t.num(l.g + QStringLiteral("_ID")) != id) return true;
    return false;
}

// A subgroup of the same group, another id, the same folded description.
bool subRepetido(const Livro& l, const QString& desc, double idGrupoPai, double id) {
    engine::Table& t = T(l.s);
    KeepOrder keep(t, true);
    t.setOrder(2);
    const QString chave = chaveDesc(desc);
    // The scope holds every subgroup with this description, whatever its group, so the parent is
    // compared row by row. If "Luz" exists under groups 3 and 5, a new "Luz" is refused in either
    // of them but accepted in group 4.
    t.setScope(chave, chave);
    bool rep = false;
    for (t.goTop(); !t.eof(); t.skip(1)) {
        if (t.num(l.s + QStringLiteral("_ID")) != id &&
            t.num(l.s + QStringLiteral("_ID") + l.g) == idGrupoPai) {
            rep = true;
            break;
        }
    }
    // The loop breaks instead of returning so that this line runs in both outcomes. A scope left
    // on the shared table would hide the other subgroups from the screen.
    t.clearScope();
    return rep;
}

// Shared by the field check and the check at saving, so the user reads the same text from both.
const QString kMsgGrupoRep = QStringLiteral(
    "Já existe um grupo com esta descrição, não é possível ter dois grupos com a mesma descrição.");
const QString kMsgSubRep = QStringLiteral(
    "Já existe um subgrupo que pertence a esse grupo com essa descrição, não é possível "
    "ter dois subgrupos com a mesma descrição no mesmo grupo.");

// The id of the row a dialog in `modo` edits ("Alterar"), 0 for a new one.
double idEditado(Modo modo, const QString& alias) {
    if (isNovo(modo)) return 0;
    engine::Table& t = T(alias);
    // Relies on the table still standing on the row under edit. The lookups that run while the
    // dialog is open must put the position back, or the row would be compared with the wrong id
    // and flagged as its own duplicate.
    return t.eof() ? 0 : t.num(alias + QStringLiteral("_ID"));
}

// Fills the descriptor that MANUT, DADOS and GRAVA work from. No table is read here; the hooks do
// that when they run. They capture l by reference, so only an object that outlives the descriptor
// may be passed.
Descricao montaG(const Livro& l) {
    Descricao d;
    d.alias = l.g;
    d.campoCodigo = l.g + QStringLiteral("_ID");
    d.tipo = TipoCodigo::Id;
    d.campoNome = l.g + QStringLiteral("_Desc");
    d.campoLog = d.campoNome;
    d.dlgManut = QStringLiteral("fManut_") + l.g;
    d.primeiraLinhaAoFechar = true;
    d.tituloManut = QStringLiteral("Manutenção de Grupos de Contas a ") + l.ladoMaiusc;
    // Searching goes by order 2 with 50 folded characters, the same form chaveDesc produces.
    d.ordens = {{QStringLiteral("Descrição"), 2, QStringLiteral("Descrição:"), 50, Forma::Dobrada}};
    d.ordemInicial = 0;
    d.colunas = {col(QStringLiteral("Descrição do Grupo de Contas a ") + l.ladoMaiusc, d.campoNome)};
    d.botoes = {{QStringLiteral("Novo"), l.permG + QStringLiteral(".1"), Modo::Novo, {}},
                {QStringLiteral("Alterar"), l.permG + QStringLiteral(".2"), Modo::Alterar, {}},
                {QStringLiteral("Excluir"), l.permG + QStringLiteral(".3"), Modo::Excluir, {}}};
    d.dlgDados = QStringLiteral("fDados_") + l.g;
    const QString ent = QStringLiteral("Grupo de Contas a ") + l.ladoMaiusc;
    d.modos = {{Modo::Novo, QStringLiteral("Inclusão de Grupos de Contas a ") + l.ladoMaiusc},
               {Modo::NovoFora, QStringLiteral("Inclusão de Grupos de Contas a ") + l.ladoMaiusc},
               {Modo::Alterar, QStringLiteral("Alteração de ") + ent},
               {Modo::Excluir, QStringLiteral("Exclusão de ") + ent}};
    const QString lado = l.lado;
    // The verb m goes in twice: "alterar" gives "Para alterar um grupo de contas a pagar selecione
    // o grupo de contas a pagar que deseja alterar."
    d.msgSemLinha = [lado](const QString& m) {
        return QStringLiteral("Para ") + m + QStringLiteral(" um grupo de contas a ") + lado +
               QStringLiteral(" selecione o grupo de contas a ") + lado + QStringLiteral(" que deseja ") + m +
               QStringLiteral(".");
    };
    d.temLimpar = false;
    Campo desc = txt(d.campoNome, QStringLiteral("Descrição"));
    // Early check in the dialog. A blank text passes because obrigatorios has its own message for
    // it, and a deletion passes because the description is not being changed. On a repeat the
    // field is emptied and takes the focus again.
    desc.valid = [&l, id = d.campoNome](kit::Dialog& dd, Modo modo) {
        const QString s = dd.text(id);
        if (s.trimmed().isEmpty() || modo == Modo::Excluir) return true;
        if (grupoRepetido(l, s, idEditado(modo, l.g))) {
            kit::MsgAlert(kMsgGrupoRep, QStringLiteral("Aviso"));
            dd.setValue(id, QString());
            dd.setFocusNow(id);
            return false;
        }
        return true;
    };
    d.campos << desc;
    d.obrigatorios = {{d.campoNome, QStringLiteral("O campo descrição precisa ser preenchido.")}};
    // Repeats the duplicate check on the values about to be saved. It takes the id from v rather
    // than from the current row and needs no dialog, so it also covers a direct call to GRAVA_GPA
    // or GRAVA_GRE. On refusal the emptied description and the field to focus travel back through
    // v and foco.
    d.validar = [&l, id = d.campoNome, cod = d.campoCodigo](Modo modo, Valores& v, QString& foco) {
        const double proprio = isNovo(modo) ? 0 : v.value(cod).toDouble();
        if (grupoRepetido(l, v.value(id).toString(), proprio)) {
            kit::MsgAlert(kMsgGrupoRep, QStringLiteral("Aviso"));
            v.insert(id, QString());
            foco = id;
            return false;
        }
        return true;
    };
    d.logIncl = QStringLiteral("Inclusão de grupo de contas a ") + l.lado + QStringLiteral(":");
    d.logAlt = QStringLiteral("Alteração de grupo de contas a ") + l.lado + QStringLiteral(":");
    d.logExcl = QStringLiteral("Exclusão de grupo de contas a ") + l.lado + QStringLiteral(":");
    d.naoGravou = {QStringLiteral("Não consegui gravar a alteração, tente novamente."),
                   QStringLiteral("Informação !"), false};
    d.naoExcluiu = {QStringLiteral("Não consegui excluir o grupo de contas a ") + l.lado +
                        QStringLiteral(", tente novamente."),
                    QStringLiteral("Informação !"), false};
    d.aoAbrir = [](kit::Dialog& dd, Modo modo) {
        if (modo == Modo::Excluir) dd.setFocusNow(QStringLiteral("Gravar"));
    };
    return d;
}

// Description of the group used by the last subgroup that passed validar. It outlives the dialog
// and is one string for both ledgers, though only the one with manterGrupo reads it, in aoLimpar.
QString& grupoEscolhido() {
    static QString s;
    return s;
}

// Refills the group combo and keeps valor selected if it is still in the list. Otherwise the first
// group is taken, which is what callers passing an empty string want; with no groups at all the
// value becomes empty.
void carregaCombo(const Livro& l, kit::Dialog& dd, const QString& valor) {
    const QStringList itens = listaGrupos(l);
    dd.setItems(QStringLiteral("_GRUPO"), itens);
    dd.setValue(QStringLiteral("_GRUPO"), itens.contains(valor) ? valor : itens.value(0));
}

Descricao montaS(const Livro& l) {
    Descricao d;
    d.alias = l.s;
    d.campoCodigo = l.s + QStringLiteral("_ID");
    d.tipo = TipoCodigo::Id;
    d.campoNome = l.s + QStringLiteral("_Desc");
    d.campoLog = d.campoNome;
    d.dlgManut = QStringLiteral("fManut_") + l.s;
    d.tituloManut = QStringLiteral("Manutenção de Subgrupos de Contas a ") + l.ladoMaiusc;
    d.ordens = {
        {QStringLiteral("Descrição"), 2, QStringLiteral("Descrição do Subgrupo:"), 50, Forma::Dobrada}};
    d.ordemInicial = 0;
    // The subgroup's link to its group, for example SGR_IDGRE in receivables.
    const QString campoPai = l.s + QStringLiteral("_ID") + l.g;
    // The table stores only the parent's id, so the first column looks up the group's description
    // for each row shown.
    d.colunas = {
        colFn(
            QStringLiteral("Descrição do Grupo de Contas a ") + l.ladoMaiusc,
            [&l, campoPai](engine::Table& t) { return descGrupo(l, t.num(campoPai)); }, QString(), 40),
        col(QStringLiteral("Descrição do Subgrupo de Contas a ") + l.ladoMaiusc, d.campoNome)};
    d.botoes = {{QStringLiteral("Novo"), l.permS + QStringLiteral(".1"), Modo::Novo, {}},
                {QStringLiteral("Alterar"), l.permS + QStringLiteral(".2"), Modo::Alterar, {}},
                {QStringLiteral("Excluir"), l.permS + QStringLiteral(".3"), Modo::Excluir, {}}};
    d.dlgDados = QStringLiteral("fDados_") + l.s;
    const QString ent = QStringLiteral("Subgrupo de Contas a ") + l.ladoMaiusc;
    d.modos = {{Modo::Novo, QStringLiteral("Inclusão de ") + ent},
               {Modo::NovoFora, QStringLiteral("Inclusão de ") + ent},
               {Modo::Alterar, QStringLiteral("Alteração de ") + ent},
               {Modo::Excluir, QStringLiteral("Exclusão de ") + ent}};
    const bool receber = l.manterGrupo;
    const QString meio = l.msgSemLinhaSub;
    d.msgSemLinha = [meio, receber](const QString& m) {
        return QStringLiteral("Para ") + m + meio + m +
               (receber ? QStringLiteral(".") : QStringLiteral(" no GRID."));
    };
    d.temLimpar = false;

    // "_GRUPO" is a dialog value, not a table field. It carries the group's description, which
    // idGrupo turns into an id in the checks and at saving.
    Campo grupo =
        combo(QStringLiteral("_GRUPO"), QStringLiteral("Grupo de Contas a ") + l.ladoMaiusc, {}, {}, -1);
    grupo.ladoId = QStringLiteral("Novo") + l.g;
    grupo.ladoCaption = QStringLiteral("+");
    // Opens the inclusion of a group on top of this dialog, then reloads the list so a group just
    // created can be picked. The earlier choice stays selected; the new group is not chosen
    // automatically.
    grupo.lado = [&l](kit::Dialog& dd) {
        const QString atual = dd.text(QStringLiteral("_GRUPO"));
        if (l.g == QLatin1String("GPA"))
            DADOS_GPA(Modo::NovoFora);
        else
            DADOS_GRE(Modo::NovoFora);
        carregaCombo(l, dd, atual);
    };
    Campo desc = txt(d.campoNome, QStringLiteral("Descrição do Subgrupo de Contas a ") + l.ladoMaiusc);
    desc.valid = [&l, id = d.campoNome](kit::Dialog& dd, Modo modo) {
        const QString s = dd.text(id);
        if (s.trimmed().isEmpty() || modo == Modo::Excluir) return true;
        // The same description is allowed under another group, so the check uses the group now
        // selected in the combo.
        if (subRepetido(l, s, idGrupo(l, dd.text(QStringLiteral("_GRUPO"))), idEditado(modo, l.s))) {
            kit::MsgAlert(kMsgSubRep, QStringLiteral("Aviso"));
            dd.setValue(id, QString());
            dd.setFocusNow(id);
            return false;
        }
        return true;
    };
    d.campos << grupo << desc;
    d.obrigatorios = {{d.campoNome, QStringLiteral("O campo descrição precisa ser preenchido.")},
                      {QStringLiteral("_GRUPO"), l.msgComboVazio}};
    d.validar = [&l, id = d.campoNome, cod = d.campoCodigo](Modo modo, Valores& v, QString& foco) {
        const QString g = v.value(QStringLiteral("_GRUPO")).toString();
        const double pai = idGrupo(l, g);
        const double proprio = isNovo(modo) ? 0 : v.value(cod).toDouble();
        if (subRepetido(l, v.value(id).toString(), pai, proprio)) {
            kit::MsgAlert(kMsgSubRep, QStringLiteral("Aviso"));
            v.insert(id, QString());
            foco = id;
            return false;
        }
        // The description chosen in the combo no longer leads to a group, for instance because it
        // was deleted or renamed while the dialog was open. Saving would leave the subgroup
        // without a parent; focusing "_GRUPO" also makes aoRecusar reload the list.
        if (pai == 0) {
            kit::MsgAlert(QStringLiteral("Grupo de contas a ") + l.lado +
                              QStringLiteral(" não encontrado, escolha outro grupo e tente novamente."),
                          INFO());
            foco = QStringLiteral("_GRUPO");
            return false;
        }
        // Reached only after both checks pass, so a refused save does not change the remembered
        // group.
        grupoEscolhido() = g;
        return true;
    };
    d.origemExtra = {{campoPai, QStringLiteral("_GRUPO")}};
    // Translates the chosen description into the parent id written to the row.
    d.gravarExtra = [&l, campoPai](engine::Table& t, const Valores& v, bool) {
        t.setValue(campoPai, idGrupo(l, v.value(QStringLiteral("_GRUPO")).toString()));
    };
    // Must run while the row still holds its old parent: velho is read from the table and novo
    // from the dialog. Moving a subgroup from group 3 to 5 gives 3 and 5, and the instalments
    // follow. Once the new parent is written the two would be equal and nothing would move.
    d.antesAlterar = [&l, campoPai](engine::Table& t, const Valores& v) -> Aviso {
        const double velho = t.num(campoPai);
        const double novo = idGrupo(l, v.value(QStringLiteral("_GRUPO")).toString());
        if (velho == novo) return {};
        // In the save's unit, the subgroup row locked and checked: its
        // instalments move with it, or a refusal undoes the whole save.
        const double id = t.num(l.s + QStringLiteral("_ID"));
        const Resultado r = fin::executa([&](fin::Livro& livro) {
            fin::mudaGrupoDoSubgrupo(
                livro, l.parcelas == QLatin1String("REC") ? fin::RECEBER() : fin::PAGAR(), id, velho, novo);
        });
        // An empty Aviso lets the save go on; a refusal from the ledger is passed on with its own
        // message and title.
        return r ? Aviso{} : Aviso{r.mensagem, r.titulo};
    };
    d.aoCarregar = [&l, campoPai](Valores& v) {
        v.insert(QStringLiteral("_GRUPO"), descGrupo(l, T(l.s).num(campoPai)));
    };
    // For a new subgroup the first group is preselected. For an existing one the combo already
    // holds the description put there by aoCarregar, and reloading the items keeps it.
    d.aoAbrir = [&l](kit::Dialog& dd, Modo modo) {
        carregaCombo(l, dd, isNovo(modo) ? QString() : dd.text(QStringLiteral("_GRUPO")));
        dd.setToolTip(QStringLiteral("Novo") + l.g,
                      QStringLiteral("Cadastra um novo grupo de contas a ") + l.lado + QStringLiteral("."),
                      QStringLiteral("Informação"));
        dd.setEnabled(QStringLiteral("Novo") + l.g, modo != Modo::Excluir);
        if (modo == Modo::Excluir)
            dd.setFocusNow(QStringLiteral("Gravar"));
        else
            dd.setFocusNow(isNovo(modo) ? QStringLiteral("_GRUPO") : l.s + QStringLiteral("_Desc"));
    };
    // Prepares the dialog for another subgroup. Receivables go back to the group just saved, so
    // several subgroups of one group can be entered in a row; payables return to the first group.
    // The focus skips the combo and goes to the description.
    d.aoLimpar = [&l](kit::Dialog& dd, Modo) {
        carregaCombo(l, dd, l.manterGrupo ? grupoEscolhido() : QString());
        dd.setFocusNow(l.s + QStringLiteral("_Desc"));
    };
    // A refusal on the group means the list on screen is out of date, so it is read again.
    d.aoRecusar = [&l](kit::Dialog& dd, const QString& foco) {
        if (foco == QLatin1String("_GRUPO")) carregaCombo(l, dd, QString());
    };
    d.logIncl = QStringLiteral("Inclusão de Subgrupo de ") +
                (l.manterGrupo ? QStringLiteral("C.a Receber:") : QStringLiteral("C.a Pagar:"));
    d.logAlt = QStringLiteral("Alteração de Subgrupo de ") + l.ladoAbrev + QStringLiteral(":");
    d.logExcl = QStringLiteral("Exclusão de subgrupo de ") + l.ladoAbrev + QStringLiteral(":");
    d.naoGravou = {QStringLiteral("Não consegui gravar, tente novamente."), QStringLiteral("Informação !"),
                   false};
    d.naoExcluiu = {QStringLiteral("Não consegui excluir, tente novamente."), QStringLiteral("Informação !"),
                    false};
    return d;
}

}  // namespace

// Built on the first call and kept for the rest of the run, as are the three below. MANUT, DADOS
// and GRAVA for one table thus share a single descriptor and its hooks.
const Descricao& descGPA() {
    static const Descricao d = montaG(livroPagar());
    return d;
}
const Descricao& descSGP() {
    static const Descricao d = montaS(livroPagar());
    return d;
}
const Descricao& descGRE() {
    static const Descricao d = montaG(livroReceber());
    return d;
}
const Descricao& descSGR() {
    static const Descricao d = montaS(livroReceber());
    return d;
}

void MANUT_GPA() { MANUT(descGPA()); }
void MANUT_SGP() { MANUT(descSGP()); }
void MANUT_GRE() { MANUT(descGRE()); }
void MANUT_SGR() { MANUT(descSGR()); }
void DADOS_GPA(ModoContas modo) { DADOS(descGPA(), modo, nullptr); }
void DADOS_SGP(ModoContas modo) { DADOS(descSGP(), modo, nullptr); }
void DADOS_GRE(ModoContas modo) { DADOS(descGRE(), modo, nullptr); }
void DADOS_SGR(ModoContas modo) { DADOS(descSGR(), modo, nullptr); }
// Saves from a set of values without opening the dialog. v is not const because validar may empty
// the description when it refuses.
Resultado GRAVA_GPA(ModoGravaContas modo, Valores& v) { return GRAVA(descGPA(), modo, v); }
Resultado GRAVA_SGP(ModoGravaContas modo, Valores& v) { return GRAVA(descSGP(), modo, v); }
Resultado GRAVA_GRE(ModoGravaContas modo, Valores& v) { return GRAVA(descGRE(), modo, v); }
Resultado GRAVA_SGR(ModoGravaContas modo, Valores& v) { return GRAVA(descSGR(), modo, v); }
