/*
 * Runs the user register: a list screen, a data dialog to add, change or delete a user, and a
 * lookup that hands back a chosen code. MANUT_USU opens DADOS_USU with a mode text; its save
 * button gathers the fields into a DadosUsuario for GRAVA_USU, which validates them and passes
 * them to gravaInclusao, gravaAlteracao or gravaExclusao. They all work on the one USU work area
 * and its current order and row, so a check that seeks in between must put both back. Order 1 is
 * by code, 2 by name and 3 by login.
 */
#include "common/manut_usu.h"

#include <QList>

#include "common/abertura.h"
#include "common/decodifica.h"
#include "common/gera_log.h"
#include "common/login.h"
#include "common/numeracao.h"
#include "common/permissoes.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInfo = u"Informação"_s;
const QString kAtivo = u"Ativo"_s;
const QString kInativo = u"Inativo"_s;
const QString kLoginRepetido =
    u"Já Existe um Usuário com esse Login, não é possível ter 2 usuários com o mesmo login."_s;

engine::Table& USU() { return engine::areas().area(u"USU"_s); }

// Brings a typed code to its stored form: "7" becomes "0007". A blank stays empty instead of
// turning into "0000", so callers can still tell that no code was given.
QString zeros4(const QString& s) {
    const QString t = s.trimmed();
    return t.isEmpty() ? t : t.rightJustified(4, u'0');
}

// Only the right end is trimmed, leading spaces stay part of the search key. AOPCAOUSU fills the
// search box with spaces, so an untouched box comes out empty here.
QString semBrancosFinais(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

// Names the field the dialog should return to after a refused save; a caller with no screen may
// pass null.
void foca(QString* foco, const QString& campo) {
    if (foco) *foco = campo;
}

// The row positions of a limited order, taken before any of them is deleted.
QList<int> linhas(engine::Table& t, const QString& chave) {
    QList<int> r;
    // Both ends are the same key, so only that user's rows are walked. The scope is still set on
    // return: apagaDependentes clears it before putting the order back.
    t.setScope(chave, chave);
    for (t.goTop(); !t.eof(); t.skip()) r << t.recNo();
    return r;
}

// Works on record numbers already collected, so deleting cannot disturb the walk. A row that is
// gone, fails the condition or cannot be locked is passed over and the rest go on.
void apagaLinhas(engine::Table& t, const QList<int>& recnos,
                 const std::function<bool(engine::Table&)>& condicao) {
    for (int rec : recnos) {
        t.goTo(rec);
        if (t.eof() || t.deleted() || !condicao(t)) continue;
        if (!t.lock()) continue;
        t.deleteRow();
        t.unlock();
    }
    t.commit();
}

// Deletes the user's permission rows and log lines.
void apagaDependentes(const QString& cod) {
    // Either table may fail to open, so each is tested on its own and one that is closed does not
    // stop the other. The code must not be empty, as it is the scope key in both; gravaExclusao
    // sees to that.
    AbreSeFechada abertas({u"PER"_s, u"LOG"_s});
    if (ISOPEN(u"PER"_s)) {
        engine::Table& per = engine::areas().area(u"PER"_s);
        const int ordem = per.order();
        per.setOrder(1);
        // The scope alone picks the permission rows, so the condition accepts each of them.
        apagaLinhas(per, linhas(per, cod), [](engine::Table&) { return true; });
        per.clearScope();
        per.setOrder(ordem);
    }
    if (ISOPEN(u"LOG"_s)) {
        engine::Table& log = engine::areas().area(u"LOG"_s);
        const int ordem = log.order();
        log.setOrder(3);
        // Here the row's own LOG_CodUSU must also equal the code; a line the scope lets in with
        // another code is kept.
        apagaLinhas(log, linhas(log, cod),
                    [&cod](engine::Table& t) { return t.str(u"LOG_CodUSU"_s) == cod; });
        log.clearScope();
        log.setOrder(ordem);
    }
}

// The row must already be locked. The hash goes into its own field and USU_Senha gets the blocked
// marker, so the typed text is stored in neither. Callers ask podeGravarSenha beforehand, hence
// they ignore the result.
bool gravaSenha(engine::Table& t, const QString& senha) {
    if (!t.fieldExists(CAMPO_HASH())) return false;
    t.setValue(CAMPO_HASH(), HASH_SENHA(senha));
    t.setValue(u"USU_Senha"_s, SENHA_BLOQUEADA());
    return true;
}

// Older tables hold no hash field until the start-up upgrade ran with every
// other workstation closed; no password is ever written in clear.
bool podeGravarSenha(engine::Table& t) {
    if (t.fieldExists(CAMPO_HASH())) return true;
    kit::MsgAlert(
        u"A tabela de usuários precisa ser atualizada antes de gravar senhas: feche o programa em "
        "todas as máquinas e abra-o novamente."_s,
        kInfo);
    return false;
}

// With login on, taking the last active user away (set inactive or deleted)
// would leave nobody able to sign in at the next start. Only reachable when
// login was switched on in this run, as the signed-in user is guarded apart.
bool ultimoAtivo(const QString& cod) {
    // With login off nobody needs to sign in, so the last active user may go.
    if (AMB().AMB_LOGINSN != u"S"_s) return false;
    engine::Table& t = USU();
    const int ordem = t.order();
    const int rec = t.recNo();
    bool esteAtivo = false;
    bool outroAtivo = false;
    t.setOrder(1);
    // Stops at the first other active user, as that settles the answer. With 0001 and 0003 active
    // and cod "0001", row 0003 ends the loop and the change is allowed; with 0001 alone the walk
    // reaches the end and it is refused.
    for (t.goTop(); !t.eof() && !outroAtivo; t.skip()) {
        if (t.str(u"USU_AI"_s) != u"A"_s) continue;
        if (t.str(u"USU_Codigo"_s) == cod)
            esteAtivo = true;
        else
            outroAtivo = true;
    }
    // The order goes back first, then the row, so that the grid browsing this table stays on the
    // chosen user.
    t.setOrder(ordem);
    t.goTo(rec);
    // A user who is already inactive takes no active user away, so deleting or saving that one is
    // not stopped here.
    if (!esteAtivo || outroAtivo) return false;
    kit::MsgAlert(
        u"Não é possível deixar o programa sem nenhum usuário ativo enquanto o Login de Usuários estiver "
        "habilitado."_s,
        kInfo);
    return true;
}

bool gravaInclusao(DadosUsuario& u, QString* foco) {
    engine::Table& t = USU();
    // Asked before the append, so a refusal leaves no half-filled user row behind.
    if (!podeGravarSenha(t)) return false;
    // Filling a blank code here matters for the message below: APPENDCODIGO sets trocou for a
    // blank code too, and this way it is set only when the code was found taken. If 0012 is
    // proposed and another workstation stores it first, 0013 is drawn and announced.
    QString cod = u.USU_Codigo.trimmed().isEmpty() ? PROXCOD(u"USU"_s, 4, u"USU_Codigo"_s) : u.USU_Codigo;
    bool trocou = false;
    if (!APPENDCODIGO(u"USU"_s, 4, u"USU_Codigo"_s, cod, trocou)) {
        kit::MsgAlert(u"Não Consegui Gravar, tente novamente"_s, u"Informação !"_s);
        foca(foco, u"USU_Codigo"_s);
        return false;
    }
    // The caller's data gets the code really stored, which may differ from the typed one.
    u.USU_Codigo = cod;
    // The new row is still locked from the append; it is filled, committed and only then released.
    t.setValue(u"USU_Nome"_s, u.USU_Nome);
    t.setValue(u"USU_Login"_s, u.USU_Login);
    gravaSenha(t, u.senha);
    t.setValue(u"USU_AI"_s, u.ativo == kAtivo ? u"A"_s : u"I"_s);
    t.commit();
    t.unlock();
    if (LOG_LIGADO()) GERA_LOG(u"Novo Usuário:"_s + cod);
    // Shown after the unlock, so the row is not held while the message waits for an answer.
    if (trocou) AVISO_NOVOCODIGO(cod, u"Aviso"_s);
    GRAVA_PERMISSOES_USU(cod);
    return true;
}

// Changes an existing user found by code, and never the code itself. Both checks on going inactive
// come before the row is sought and locked. The order is left at 1 for GRAVA_USU to put back.
bool gravaAlteracao(DadosUsuario& u, QString* foco) {
    const QString cod = zeros4(u.USU_Codigo);
    if (cod == AMB().AMB_CODUSU && u.ativo == kInativo) {
        kit::MsgAlert(
            u"Não é possível deixar o usuário logado como inativo, caso queira deixar esse usuário como "
            "inativo entre novamente no sistema com outro login/senha."_s,
            kInfo);
        foca(foco, u"USU_AI"_s);
        return false;
    }
    if (u.ativo == kInativo && ultimoAtivo(cod)) {
        foca(foco, u"USU_AI"_s);
        return false;
    }
    engine::Table& t = USU();
    // A blank password means "keep the stored one", as the dialog never shows it. The hash field
    // is therefore required only when a new password was typed, and name, login or status can
    // still be changed in an older table.
    const bool novaSenha = !SENHA_NORMAL(u.senha).isEmpty();
    if (novaSenha && !podeGravarSenha(t)) return false;
    t.setOrder(1);
    // The lock is for the current row, so the seek must succeed first; both failures give the same
    // message and nothing is written.
    if (!t.seek(cod) || !t.lock()) {
        kit::MsgAlert(u"Não Consegui Gravar, tente novamente"_s, u"Informação !"_s);
        return false;
    }
    t.setValue(u"USU_Nome"_s, u.USU_Nome);
    t.setValue(u"USU_Login"_s, u.USU_Login);
    if (novaSenha) gravaSenha(t, u.senha);
    // Only the exact label "Ativo" stores "A"; any other text stores "I".
    t.setValue(u"USU_AI"_s, u.ativo == kAtivo ? u"A"_s : u"I"_s);
    t.commit();
    t.unlock();
    if (LOG_LIGADO()) GERA_LOG(u"Alteração de Usuário:"_s + cod);
    return true;
}

// Removes the user row first and the dependent rows after it. The signed-in user and the last
// active one are refused before the table is touched.
bool gravaExclusao(DadosUsuario& u) {
    const QString cod = zeros4(u.USU_Codigo);
    if (cod == AMB().AMB_CODUSU) {
        kit::MsgAlert(
            u"Não é possível excluir o usuário que está logado, caso queira excluir esse usuário entre "
            "novamente no sistema com outro login/senha."_s,
            kInfo);
        return false;
    }
    if (ultimoAtivo(cod)) return false;
    engine::Table& t = USU();
    t.setOrder(1);
    // An empty code is stopped here, as it would otherwise go on to be the scope key for deleting
    // permissions and log lines.
    if (cod.isEmpty() || !t.seek(cod) || !t.lock()) {
        kit::MsgAlert(u"Não Consegui Excluir, tente novamente"_s, u"Informação !"_s);
        return false;
    }
    t.deleteRow();
    t.commit();
    t.unlock();
    if (LOG_LIGADO()) GERA_LOG(u"Exclusão de Usuário:"_s + cod);
    // Reached only once the user row is deleted and committed, so a refused lock leaves the user
    // with the permissions intact.
    apagaDependentes(cod);
    return true;
}

// Takes the fields as shown: ativo holds the label "Ativo" or "Inativo", not the stored letter,
// and the code may still be blank or without its zeros.
DadosUsuario valores(kit::Dialog& d) {
    DadosUsuario u;
    u.USU_Codigo = d.text(u"USU_Codigo"_s);
    u.USU_Nome = d.text(u"USU_Nome"_s);
    u.USU_Login = d.text(u"USU_Login"_s);
    u.senha = d.text(u"SENHA"_s);
    u.confirma = d.text(u"CONFIRMA"_s);
    u.ativo = d.text(u"USU_AI"_s);
    return u;
}

// The grid, order options and quick search shared by the screen and the lookup.
void montaLista(kit::Dialog& d, engine::Table& usu, int opcaoInicial) {
    // The options are numbered like the table's orders, 1 code, 2 name, 3 login, so the choice
    // goes to setOrder and BUSCA as it is. The caller must have set the same order as
    // opcaoInicial.
    d.field(u"ORDEM"_s, u"Ordenado por"_s, kit::FieldKind::Radio)
        .items({u"Código"_s, u"Nome"_s, u"Login"_s})
        .value(opcaoInicial)
        .onChange([](kit::Dialog& d) { AOPCAOUSU(d, d.option(u"ORDEM"_s)); });
    d.group(u"Busca Rápida"_s);
    d.field(u"BUSCA"_s, u"Nome:"_s)
        .width(50)
        .valid([](kit::Dialog& d) {
            if (d.option(u"ORDEM"_s) == 1) d.setValue(u"BUSCA"_s, zeros4(d.text(u"BUSCA"_s)));
            return true;
        })
        .sideButton(u"BUSCAR"_s, u"Buscar"_s, [](kit::Dialog& d) {
            const int opcao = d.option(u"ORDEM"_s);
            QString v = d.text(u"BUSCA"_s);
            // Pads the code again instead of counting on the field's check to have run, then drops
            // the filling spaces: "Ana" followed by blanks is searched as "Ana".
            if (opcao == 1) v = zeros4(v);
            v = semBrancosFinais(v);
            BUSCA(u"USU"_s, opcao, v, &d.browse(u"GRID"_s));
        });
    d.group(QString());
    kit::Browse& g = d.grid(u"GRID"_s, usu);
    g.column(u"Código"_s, u"USU_Codigo"_s, QString(), 6);
    g.column(u"Nome"_s, u"USU_Nome"_s, QString(), 30);
    g.column(u"Login"_s, u"USU_Login"_s, QString(), 10);
    g.column(
        u"Ativo/Inativo"_s, [](engine::Table& t) { return RETORNAAI(t.str(u"USU_AI"_s)); }, QString(), 12);
    g.redWhen([](engine::Table& t) { return t.str(u"USU_AI"_s) == u"I"_s; });
}

}  // namespace

// Switches the list to another order and makes the search box match it: option 3 gives the label
// "Login:" and ten spaces. The list returns to its first row.
void AOPCAOUSU(kit::Dialog& d, int opcao) {
    static const QStringList rotulos = {u"Código:"_s, u"Nome:"_s, u"Login:"_s};
    static const int larguras[] = {4, 50, 10};
    // Anything outside 1 to 3 falls back to the name order, which also keeps the two array lookups
    // below in range.
    if (opcao < 1 || opcao > 3) opcao = 2;
    USU().setOrder(opcao);
    USU().goTop();
    d.setCaption(u"BUSCA"_s, rotulos[opcao - 1]);
    d.setValue(u"BUSCA"_s, QString(larguras[opcao - 1], u' '));
    d.browse(u"GRID"_s).refresh();
}

// Gives the code of the user holding a login, or empty when the login is blank, is not found or
// the table did not open. The table's order and row are put back, as it runs in the middle of
// edits and saves.
QString USUARIO_DO_LOGIN(const QString& login) {
    // The key is cut or filled to the full ten characters, so "ana" finds only "ana" and not
    // "anabela".
    const QString l = login.left(10).leftJustified(10);
    if (l.trimmed().isEmpty()) return QString();
    AbreSeFechada abertas({u"USU"_s});
    if (!ISOPEN(u"USU"_s)) return QString();
    engine::Table& t = USU();
    const int ordem = t.order();
    const int rec = t.recNo();
    t.setOrder(3);
    const QString cod = t.seek(l) ? t.str(u"USU_Codigo"_s) : QString();
    t.setOrder(ordem);
    t.goTo(rec);
    return cod;
}

// Both texts pass through SENHA_NORMAL before they are compared. The dialog field and GRAVA_USU
// share this test, so the same rule holds while typing and on saving.
bool CHECAGRAVAUSUSENHAS(const QString& senha, const QString& confirma) {
    if (SENHA_NORMAL(confirma).isEmpty() || SENHA_NORMAL(confirma) == SENHA_NORMAL(senha)) return true;
    kit::MsgAlert(u"As Senhas não conferem digite novamente a senha de confirmação"_s, kInfo);
    return false;
}

// Checks what all modes share, then branches on the mode text; anything other than "Excluir" or
// "Incluir" is saved as a change. On false, foco may name the field to correct.
bool GRAVA_USU(const QString& modo, DadosUsuario& u, QString* foco) {
    AbreSeFechada abertas({u"USU"_s});
    if (!ISOPEN(u"USU"_s)) return false;
    if (!CHECAGRAVAUSUSENHAS(u.senha, u.confirma)) {
        foca(foco, u"CONFIRMA"_s);
        return false;
    }
    // The save routines leave the table in order 1, so the screen's order is kept here and put
    // back at the end. The refusals in between return before that order is changed.
    const int ordem = USU().order();
    bool ok = false;
    if (modo == u"Excluir"_s) {
        ok = gravaExclusao(u);
    } else {
        if (u.USU_Nome.trimmed().isEmpty()) {
            kit::MsgAlert(u"O campo Nome precisa ser preenchido"_s, kInfo);
            foca(foco, u"USU_Nome"_s);
            return false;
        }
        if (u.USU_Login.trimmed().isEmpty()) {
            kit::MsgAlert(u"O campo login precisa ser preenchido."_s, kInfo);
            foca(foco, u"USU_Login"_s);
            return false;
        }
        // A second user with the same login could never sign in: refused in
        // both modes.
        const QString dono = USUARIO_DO_LOGIN(u.USU_Login);
        // When changing, the login found may be the user's own: editing 0005 passes if the owner
        // is 0005 and is refused if it is 0002. A new user has no row yet, so any owner refuses.
        if (!dono.isEmpty() && (modo == u"Incluir"_s || dono != zeros4(u.USU_Codigo))) {
            kit::MsgAlert(kLoginRepetido, kInfo);
            foca(foco, u"USU_Login"_s);
            return false;
        }
        ok = modo == u"Incluir"_s ? gravaInclusao(u, foco) : gravaAlteracao(u, foco);
    }
    USU().setOrder(ordem);
    return ok;
}

// A repeated name is only questioned, unlike a repeated login, and only for a new user. A blank
// name passes here and is refused by GRAVA_USU.
bool CHECANOMEUSU(kit::Dialog& d, const QString& modo) {
    if (modo != u"Incluir"_s) return true;
    const QString nome = d.text(u"USU_Nome"_s);
    if (nome.trimmed().isEmpty()) return true;
    engine::Table& t = USU();
    const int ordem = t.order();
    const int rec = t.recNo();
    t.setOrder(2);
    // Filled to the field's fifty characters so that only the whole name matches, not a longer one
    // that begins alike.
    const bool existe = t.seek(nome.left(50).leftJustified(50));
    t.setOrder(ordem);
    t.goTo(rec);
    if (!existe) return true;
    if (kit::MsgYesNo(u"Já Existe um Usuário com esse Nome, deseja cadastrar outro com a mesmo Nome ?"_s,
                      u"Confirmação"_s))
        return true;
    d.setValue(u"USU_Nome"_s, QString());
    d.setFocusNow(u"USU_Nome"_s);
    return false;
}

// The early form of the check in GRAVA_USU, which repeats it because another workstation may store
// the login meanwhile. A blank login passes here and is refused on saving.
bool CHECALOGINUSU(kit::Dialog& d, const QString& modo) {
    if (modo == u"Excluir"_s) return true;
    const QString dono = USUARIO_DO_LOGIN(d.text(u"USU_Login"_s));
    if (dono.isEmpty() || (modo == u"Alterar"_s && dono == zeros4(d.text(u"USU_Codigo"_s)))) return true;
    kit::MsgAlert(kLoginRepetido, kInfo);
    d.setValue(u"USU_Login"_s, QString());
    return false;
}

bool CHECAUSUSENHAS(kit::Dialog& d) {
    if (CHECAGRAVAUSUSENHAS(d.text(u"SENHA"_s), d.text(u"CONFIRMA"_s))) return true;
    d.setValue(u"CONFIRMA"_s, QString());
    d.setFocusNow(u"CONFIRMA"_s);
    return false;
}

// In a change the code stays, since it is the key of the row being edited. In an inclusion it is
// blanked too, and one still blank on saving is drawn by gravaInclusao.
void LIMPA_USU(kit::Dialog& d, const QString& modo) {
    for (const QString& c : {u"USU_Login"_s, u"SENHA"_s, u"CONFIRMA"_s, u"USU_Nome"_s})
        d.setValue(c, QString());
    d.setValue(u"USU_AI"_s, kAtivo);
    if (modo == u"Incluir"_s) {
        d.setValue(u"USU_Codigo"_s, QString());
        d.setFocusNow(u"USU_Codigo"_s);
    } else {
        d.setFocusNow(u"USU_Nome"_s);
    }
}

// Works on the current row of USU, the one chosen in the grid, so the caller must not move the
// table first. grade may be null when there is no grid to refresh.
void DADOS_USU(const QString& modo, kit::Browse* grade) {
    engine::Table& t = USU();
    const bool incluir = modo == u"Incluir"_s;
    const bool excluir = modo == u"Excluir"_s;
    // Changing and deleting need a real row: an empty list or a row deleted meanwhile is refused
    // before the dialog is built.
    if (!incluir && (t.eof() || t.bof() || t.deleted())) {
        const QString m = modo.toLower();
        kit::MsgAlert(u"Para "_s + m + u" um usuário é necessário escolher o usuário que deseja "_s + m +
                          u" no GRID."_s,
                      kInfo);
        return;
    }
    const QString titulo = incluir ? u"Inclusão de Usuários"_s
                                   : (excluir ? u"Exclusão de Usuários"_s : u"Alteração de Usuários"_s);
    kit::Dialog d(u"fDados_USU"_s, titulo);
    auto& codigo = d.field(u"USU_Codigo"_s, u"Código"_s).width(4);
    if (incluir)
        codigo.valid(
            [](kit::Dialog& d) { return EXISTECOD(d, u"USU_Codigo"_s, u"USU"_s, 1, 4, u"USU_Codigo"_s); });
    else
        codigo.readOnly().value(t.str(u"USU_Codigo"_s));
    d.field(u"USU_Nome"_s, u"Nome"_s)
        .width(50)
        .value(incluir ? QString() : t.str(u"USU_Nome"_s))
        .valid([modo](kit::Dialog& d) { return CHECANOMEUSU(d, modo); });
    d.field(u"USU_Login"_s, u"Login"_s)
        .width(10)
        .value(incluir ? QString() : t.str(u"USU_Login"_s))
        .valid([modo](kit::Dialog& d) { return CHECALOGINUSU(d, modo); });
    // Both password fields start empty in all modes; left so in a change, the stored password is
    // kept.
    d.field(u"SENHA"_s, u"Senha"_s, kit::FieldKind::Password).width(10);
    d.field(u"CONFIRMA"_s, u"Repita a Senha"_s, kit::FieldKind::Password).width(10).valid(CHECAUSUSENHAS);
    // Any stored value but "A" shows as inactive, the same reading the save uses.
    d.field(u"USU_AI"_s, u"Ativo/Inativo"_s, kit::FieldKind::Combo)
        .items({kAtivo, kInativo})
        .value(incluir || t.str(u"USU_AI"_s) == u"A"_s ? kAtivo : kInativo);
    if (excluir)
        for (const QString& c :
             {u"USU_Codigo"_s, u"USU_Nome"_s, u"USU_Login"_s, u"SENHA"_s, u"CONFIRMA"_s, u"USU_AI"_s})
            d.setReadOnly(c, true);

    d.button(u"Gravar"_s, excluir ? u"&Excluir"_s : u"&Gravar"_s)
        .action([modo, incluir, grade](kit::Dialog& d) {
            DadosUsuario u = valores(d);
            QString foco;
            // A refused save leaves the dialog open with what was typed, except a confirmation
            // that did not match, and goes to the field at fault.
            if (!GRAVA_USU(modo, u, &foco)) {
                if (foco == u"CONFIRMA"_s) d.setValue(u"CONFIRMA"_s, QString());
                if (!foco.isEmpty()) d.setFocusNow(foco);
                return;
            }
            if (grade) grade->refresh();
            if (!incluir) {
                d.close(1);
                return;
            }
            // The dialog stays for the next user.
            LIMPA_USU(d, modo);
            // Must follow LIMPA_USU, which blanks the code. This is only a proposal: APPENDCODIGO
            // settles the code on saving.
            BUSCA_PROXCOD(d, u"USU"_s, 4, u"USU_Codigo"_s, u"USU_Codigo"_s);
            d.setFocusNow(u"USU_Codigo"_s);
        });
    if (!excluir)
        d.button(u"Limpar"_s, u"&Limpar"_s).cancel().action([modo](kit::Dialog& d) { LIMPA_USU(d, modo); });
    d.button(u"Fechar"_s, u"&Fechar"_s).cancel().action([](kit::Dialog& d) { d.close(0); });
    d.onInit([incluir, excluir](kit::Dialog& d) {
        if (incluir)
            BUSCA_PROXCOD(d, u"USU"_s, 4, u"USU_Codigo"_s, u"USU_Codigo"_s);
        else if (excluir) {
            // With the fields read-only there is nothing to type, so the focus goes straight to
            // the delete button.
            d.setEnabled(u"USU_AI"_s, false);
            d.setFocusNow(u"Gravar"_s);
        } else
            d.setFocusNow(u"USU_Nome"_s);
    });
    d.exec();
}

void MANUT_USU() {
    AbreSeFechada abertas({u"USU"_s, u"PER"_s});
    if (!ISOPEN(u"USU"_s)) {
        CLOSE_ALL();
        return;
    }
    engine::Table& usu = USU();
    // Has to agree with the initial option 2 given to montaLista, or the radio would show one
    // order and the grid another.
    usu.setOrder(2);
    usu.goTop();
    kit::Dialog d(u"fManut_USU"_s, u"Manutenção de Usuários"_s);
    montaLista(d, usu, 2);
    // Builds the click handler for a mode. The inner lambda copies modo, because the argument no
    // longer exists when the button is pressed.
    auto abre = [](const QString& modo) {
        return [modo](kit::Dialog& d) {
            DADOS_USU(modo, &d.browse(u"GRID"_s));
            d.browse(u"GRID"_s).refresh();
        };
    };
    d.button(u"Novo"_s, u"&Novo"_s).action(abre(u"Incluir"_s));
    d.button(u"Alterar"_s, u"&Alterar"_s).action(abre(u"Alterar"_s));
    d.button(u"Excluir"_s, u"&Excluir"_s).action(abre(u"Excluir"_s));
    d.button(u"Fechar"_s, u"&Fechar"_s).cancel().action([](kit::Dialog& d) { d.close(0); });
    d.exec();
    CLOSE_ALL();
}

// Lets the user pick from the list and returns the code, or empty when the dialog is closed
// without a choice. The mode does not affect it.
QString BUSCA_USU(const QString& modo) {
    Q_UNUSED(modo);
    AbreSeFechada abertas({u"USU"_s});
    if (!ISOPEN(u"USU"_s)) return QString();
    engine::Table& usu = USU();
    // The caller may be using USU in another order, so it is put back at the end; the row is left
    // where the lookup ended.
    const int ordem = usu.order();
    usu.setOrder(2);
    usu.goTop();
    QString escolhido;
    {
        kit::Dialog d(u"fBusca_USU"_s, u"Busca de Usuários"_s);
        montaLista(d, usu, 2);
        d.button(u"Selecionar"_s, u"&Selecionar"_s).isDefault().action([&escolhido](kit::Dialog& d) {
            engine::Table& t = d.browse(u"GRID"_s).table();
            // With no row under the cursor nothing is chosen and the dialog stays open.
            if (t.eof()) return;
            escolhido = t.str(u"USU_Codigo"_s);
            d.close(1);
        });
        d.button(u"Fechar"_s, u"&Fechar"_s).cancel().action([](kit::Dialog& d) { d.close(0); });
        d.exec();
    }
    // The reference is used again only if the table is still open after the dialog.
    if (ISOPEN(u"USU"_s)) usu.setOrder(ordem);
    return escolhido;
}

// Writes the chosen code into the field alvo; a lookup closed without a choice leaves the field as
// it was.
bool BUSCA_USU(kit::Dialog& d, const QString& alvo) {
    const QString cod = BUSCA_USU();
    if (cod.isEmpty()) return false;
    d.setValue(alvo, cod);
    return true;
}
