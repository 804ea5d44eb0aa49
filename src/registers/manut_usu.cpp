// The users register: a description for the register component plus the
// rules only users have (hashed passwords, unique logins, the signed-in and
// the last active user kept, permissions made and removed with the user).
#include "registers/manut_usu.h"

#include <QList>

#include "common/abertura.h"
#include "common/decodifica.h"
#include "commonscreens/login.h"
#include "commonscreens/permissoes.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/trava.h"
#include "engine/table.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "screens/cadastro.h"
#include "screens/reg_util.h"

using namespace Qt::Literals::StringLiterals;
using namespace reg;

namespace {

const QString kInfo = u"Informação"_s;
// These captions are also the values that travel in Valores under USU_AI, while the table holds
// the letters A and I. Code reading the form compares with the captions, and code reading the
// table compares with the letters.
const QString kAtivo = u"Ativo"_s;
const QString kInativo = u"Inativo"_s;
const QString kLoginRepetido =
    u"Já Existe um Usuário com esse Login, não é possível ter 2 usuários com o mesmo login."_s;

engine::Table& USU() { return engine::areas().area(u"USU"_s); }

// Brings a typed code to the stored form: "7" becomes "0007" and " 12 " becomes "0012". Blank
// input stays empty instead of turning into "0000", and a code longer than four characters is not
// cut.
QString zeros4(const QString& s) {
    const QString t = s.trimmed();
    return t.isEmpty() ? t : t.rightJustified(4, u'0');
}

// The row positions of a limited order, taken before any of them is deleted.
QList<int> linhas(engine::Table& t, const QString& chave) {
    QList<int> r;
    // Both ends of the scope are the same key, which limits the walk to that user's rows. The
    // scope is still set on return; apagaDependentes clears it once the deletes are done.
    t.setScope(chave, chave);
    for (t.goTop(); !t.eof(); t.skip()) r << t.recNo();
    return r;
}

// Works from record numbers, so deleting a row can't disturb the walk that found it. Each row is
// checked again on arrival, since it may be gone or changed since the list was made. A row that
// can't be locked stays in the table and the loop carries on. One commit covers the whole batch.
void apagaLinhas(engine::Table& t, const QList<int>& recnos,
                 const std::function<bool(engine::Table&)>& condicao) {
    for (int rec : recnos) {
        t.goTo(rec);
        if (t.eof() || t.deleted() || !condicao(t)) continue;
        // The lock object lives for a single pass of the loop, so each row gets its own and none
        // is carried over to the next goTo.
        TravaLinha trava(t);
        if (!trava) continue;
        t.deleteRow();
    }
    t.commit();
}

// Deletes the user's permission rows and log lines.
void apagaDependentes(const QString& cod) {
    // Has to stay a named local: it covers both tables until the function ends. Each table is then
    // tested separately, so one that did not open doesn't stop the cleaning of the other.
    AbreSeFechada abertas({u"PER"_s, u"LOG"_s});
    if (ISOPEN(u"PER"_s)) {
        engine::Table& per = engine::areas().area(u"PER"_s);
        // The table may already be in use by a screen, so its order is noted here and put back
        // after the scope is cleared.
        const int ordem = per.order();
        per.setOrder(1);
        apagaLinhas(per, linhas(per, cod), [](engine::Table&) { return true; });
        per.clearScope();
        per.setOrder(ordem);
    }
    if (ISOPEN(u"LOG"_s)) {
        engine::Table& log = engine::areas().area(u"LOG"_s);
        const int ordem = log.order();
        log.setOrder(3);
        // Being inside the scope is not enough for a log line: its own user code must equal cod as
        // well. The permission rows above need no such test and go by the scope alone.
        apagaLinhas(log, linhas(log, cod),
                    [&cod](engine::Table& t) { return t.str(u"LOG_CodUSU"_s) == cod; });
        log.clearScope();
        log.setOrder(ordem);
    }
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
    if (AMB().AMB_LOGINSN != u"S"_s) return false;
    engine::Table& t = USU();
    KeepOrder keep(t, true);
    bool esteAtivo = false;
    bool outroAtivo = false;
    t.setOrder(1);
    // One other active user settles the question, so the walk stops there, and esteAtivo no longer
    // matters. With 0001 active and 0002 inactive, removing 0001 is refused; if 0003 is active
    // too, it is allowed. Removing 0002 is allowed in both cases, as it takes no active user away.
    for (t.goTop(); !t.eof() && !outroAtivo; t.skip()) {
        if (t.str(u"USU_AI"_s) != u"A"_s) continue;
        if (t.str(u"USU_Codigo"_s) == cod)
            esteAtivo = true;
        else
            outroAtivo = true;
    }
    if (!esteAtivo || outroAtivo) return false;
    kit::MsgAlert(
        u"Não é possível deixar o programa sem nenhum usuário ativo enquanto o Login de Usuários estiver "
        "habilitado."_s,
        kInfo);
    return true;
}

// A password counts as new only if something is left after SENHA_NORMAL. This is how an edit with
// the field left blank keeps the current password.
bool senhaNova(const Valores& v) { return !SENHA_NORMAL(v.value(u"SENHA"_s).toString()).isEmpty(); }

// The callbacks capture nothing and ask AMB() and USU() when they run. That lets one description
// be kept for the whole program run even though the signed-in user may change.
Descricao monta() {
    Descricao d;
    d.alias = u"USU"_s;
    d.campoCodigo = u"USU_Codigo"_s;
    d.largura = 4;
    d.campoNome = u"USU_Nome"_s;
    d.dlgManut = u"fManut_USU"_s;
    d.tituloManut = u"Manutenção de Usuários"_s;
    d.ordens = {{u"Código"_s, 1, u"Código:"_s, 4, Forma::Zeros},
                {u"Nome"_s, 2, u"Nome:"_s, 50, Forma::Livre},
                {u"Login"_s, 3, u"Login:"_s, 10, Forma::Livre}};
    d.ordemInicial = 1;
    d.colunas = {Coluna{u"Código"_s, [](engine::Table& t) { return t.str(u"USU_Codigo"_s); }, QString(), 6,
                        u"USU_Codigo"_s},
                 Coluna{u"Nome"_s, [](engine::Table& t) { return t.str(u"USU_Nome"_s); }, QString(), 30,
                        u"USU_Nome"_s},
                 Coluna{u"Login"_s, [](engine::Table& t) { return t.str(u"USU_Login"_s); }, QString(), 10,
                        u"USU_Login"_s},
                 Coluna{u"Ativo/Inativo"_s, [](engine::Table& t) { return RETORNAAI(t.str(u"USU_AI"_s)); },
                        QString(), 12, QString()}};
    d.vermelho = [](engine::Table& t) { return t.str(u"USU_AI"_s) == u"I"_s; };
    // The screen's buttons test no permission: the menu entry does.
    d.botoes = {{u"Novo"_s, QString(), Modo::Incluir, {}},
                {u"Alterar"_s, QString(), Modo::Alterar, {}},
                {u"Excluir"_s, QString(), Modo::Excluir, {}}};

    d.dlgDados = u"fDados_USU"_s;
    d.modos = {{Modo::Incluir, u"Inclusão de Usuários"_s},
               {Modo::Alterar, u"Alteração de Usuários"_s},
               {Modo::Excluir, u"Exclusão de Usuários"_s}};
    d.msgSemLinha = [](const QString& m) {
        return u"Para "_s + m + u" um usuário é necessário escolher o usuário que deseja "_s + m +
               u" no GRID."_s;
    };
    Campo codigo{.id = u"USU_Codigo"_s, .rotulo = u"Código"_s};
    codigo.codigo = true;
    codigo.largura = 4;
    Campo nome{.id = u"USU_Nome"_s, .rotulo = u"Nome"_s};
    nome.valid = CHECANOMEUSU;
    Campo login{.id = u"USU_Login"_s, .rotulo = u"Login"_s};
    login.valid = CHECALOGINUSU;
    Campo senha{.id = u"SENHA"_s, .rotulo = u"Senha"_s, .tipo = kit::FieldKind::Password};
    senha.largura = 10;
    // The typed password must not be stored as it is. gravarExtra puts its hash in the table
    // instead, and CONFIRMA is there only for comparison.
    senha.naoGrava = true;
    Campo confirma{.id = u"CONFIRMA"_s, .rotulo = u"Repita a Senha"_s, .tipo = kit::FieldKind::Password};
    confirma.largura = 10;
    confirma.naoGrava = true;
    confirma.valid = CHECAUSUSENHAS;
    Campo ativo{.id = u"USU_AI"_s, .rotulo = u"Ativo/Inativo"_s, .tipo = kit::FieldKind::Combo};
    ativo.itens = {kAtivo, kInativo};
    // Pairs with itens by position, Ativo with A and Inativo with I, so the two lists must keep
    // the same order.
    ativo.letras = {u"A"_s, u"I"_s};
    ativo.itemOutro = 1;
    ativo.padrao = [] { return QVariant(kAtivo); };
    d.campos = {codigo, nome, login, senha, confirma, ativo};

    d.limparCodigo = true;
    d.tituloNovoCodigo = u"Aviso"_s;
    d.obrigatorios = {{u"USU_Nome"_s, u"O campo Nome precisa ser preenchido"_s, kInfo},
                      {u"USU_Login"_s, u"O campo login precisa ser preenchido."_s, kInfo}};
    d.logIncl = u"Novo Usuário:"_s;
    d.logAlt = u"Alteração de Usuário:"_s;
    d.logExcl = u"Exclusão de Usuário:"_s;
    // Works on the values alone, without a dialog, so it also covers saves made through GRAVA_USU.
    // On a mismatch it empties the confirmation in v and names the field that should get the
    // focus.
    d.validarAntes = [](Modo, Valores& v, QString& foco) {
        if (CHECAGRAVAUSUSENHAS(v.value(u"SENHA"_s).toString(), v.value(u"CONFIRMA"_s).toString()))
            return true;
        v.insert(u"CONFIRMA"_s, QString());
        foco = u"CONFIRMA"_s;
        return false;
    };
    d.validar = [](Modo modo, Valores& v, QString& foco) {
        const bool incluir = isNovo(modo);
        const QString cod = zeros4(v.value(u"USU_Codigo"_s).toString());
        // A second user with the same login could never sign in: refused in
        // both modes.
        const QString dono = USUARIO_DO_LOGIN(v.value(u"USU_Login"_s).toString());
        // When editing 0003, finding 0003 as the login's owner is fine, but finding 0001 is a
        // refusal. For a new user any owner is a refusal. The code is padded first because it is
        // compared with the stored one; "3" would otherwise look like somebody else.
        if (!dono.isEmpty() && (incluir || dono != cod)) {
            kit::MsgAlert(kLoginRepetido, kInfo);
            foco = u"USU_Login"_s;
            return false;
        }
        // A new user saved as inactive takes no one away, so only edits are checked. The signed-in
        // user is tested first and gets a message of its own.
        if (!incluir && v.value(u"USU_AI"_s).toString() == kInativo) {
            if (cod == AMB().AMB_CODUSU) {
                kit::MsgAlert(
                    u"Não é possível deixar o usuário logado como inativo, caso queira deixar esse usuário "
                    "como inativo entre novamente no sistema com outro login/senha."_s,
                    kInfo);
                foco = u"USU_AI"_s;
                return false;
            }
            if (ultimoAtivo(cod)) {
                foco = u"USU_AI"_s;
                return false;
            }
        }
        // The hash field is demanded only when a password is going to be written: for a new user,
        // or for an edit with a new password. Other edits still go through on a table that lacks
        // the field.
        return (!incluir && !senhaNova(v)) || podeGravarSenha(USU());
    };
    d.origemExtra = {{CAMPO_HASH(), u"SENHA"_s}, {u"USU_Senha"_s, u"SENHA"_s}};
    d.gravarExtra = [](engine::Table& t, const Valores& v, bool novo) {
        // Hash and USU_Senha are written together or not at all. An edit without a new password
        // leaves both as they were, and USU_Senha receives the value of SENHA_BLOQUEADA(), not the
        // typed text.
        if ((novo || senhaNova(v)) && t.fieldExists(CAMPO_HASH())) {
            t.setValue(CAMPO_HASH(), HASH_SENHA(v.value(u"SENHA"_s).toString()));
            t.setValue(u"USU_Senha"_s, SENHA_BLOQUEADA());
        }
    };
    // Returning false refuses the deletion, and the user has then already seen the reason, here or
    // from ultimoAtivo.
    d.antesExcluir = [](const QString& codigo) {
        const QString cod = zeros4(codigo);
        if (cod == AMB().AMB_CODUSU) {
            kit::MsgAlert(
                u"Não é possível excluir o usuário que está logado, caso queira excluir esse usuário entre "
                "novamente no sistema com outro login/senha."_s,
                kInfo);
            return false;
        }
        return !ultimoAtivo(cod);
    };
    // New users get their permissions and deleted ones lose their dependent rows. An edit takes
    // neither branch, so permissions and log stay untouched.
    d.aposGravar = [](Modo modo, const QString& codigo, const Valores&) {
        if (isNovo(modo))
            GRAVA_PERMISSOES_USU(codigo);
        else if (modo == Modo::Excluir)
            apagaDependentes(codigo);
    };
    return d;
}

ConfigBusca configBusca() {
    ConfigBusca c;
    c.alias = u"USU"_s;
    c.dlg = u"fBusca_USU"_s;
    c.titulo = u"Busca de Usuários"_s;
    c.campoCodigo = u"USU_Codigo"_s;
    c.grupoBusca = u"Ordenado por"_s;
    c.buscas = {
        {.caption = u"Código"_s, .ordem = 1, .rotulo = u"Código:"_s, .largura = 4, .forma = Forma::Zeros},
        {.caption = u"Nome"_s, .ordem = 2, .rotulo = u"Nome:"_s, .largura = 50, .forma = Forma::Livre},
        {.caption = u"Login"_s, .ordem = 3, .rotulo = u"Login:"_s, .largura = 10, .forma = Forma::Livre}};
    c.buscaInicial = 1;
    // Columns and the red-row rule are copied from the register's description, so both grids
    // follow a change made in monta. The search options above are separate and need their own
    // update.
    c.colunas = descUSU().colunas;
    c.vermelho = descUSU().vermelho;
    return c;
}

}  // namespace

const Descricao& descUSU() {
    static const Descricao d = monta();
    return d;
}

QString USUARIO_DO_LOGIN(const QString& login) {
    // The key is brought to exactly ten characters: "ana" gains seven spaces and "administrador"
    // is cut to "administra". Logins that agree in their first ten characters therefore count as
    // the same one. An empty result can mean a blank login, no match or a table that is not open.
    const QString l = login.left(10).leftJustified(10);
    if (l.trimmed().isEmpty()) return QString();
    AbreSeFechada abertas({u"USU"_s});
    if (!ISOPEN(u"USU"_s)) return QString();
    engine::Table& t = USU();
    KeepOrder keep(t, true);
    t.setOrder(3);
    // The code is read before the locals are destroyed, while the table still stands on the found
    // row. keep goes before abertas, so the order is restored before the table can be closed.
    return t.seek(l) ? t.str(u"USU_Codigo"_s) : QString();
}

bool CHECAGRAVAUSUSENHAS(const QString& senha, const QString& confirma) {
    // Both texts pass through SENHA_NORMAL, so differences it removes don't count as a mismatch.
    if (SENHA_NORMAL(confirma).isEmpty() || SENHA_NORMAL(confirma) == SENHA_NORMAL(senha)) return true;
    kit::MsgAlert(u"As Senhas não conferem digite novamente a senha de confirmação"_s, kInfo);
    return false;
}

// Saves a user without the data screen, under the same rules, because GRAVA gets the same
// description. u.ativo has to hold the caption Ativo or Inativo, not the letter. foco may be null;
// it is set only when GRAVA refuses, not when the table fails to open.
bool GRAVA_USU(ModoUSU modo, DadosUsuario& u, QString* foco) {
    Aberta aberta(u"USU"_s);
    if (!aberta.ok()) return false;
    Valores v{{u"USU_Codigo"_s, u.USU_Codigo}, {u"USU_Nome"_s, u.USU_Nome}, {u"USU_Login"_s, u.USU_Login},
              {u"SENHA"_s, u.senha},           {u"CONFIRMA"_s, u.confirma}, {u"USU_AI"_s, u.ativo}};
    const Resultado r = GRAVA(descUSU(), modo, v);
    if (!r.ok) {
        if (foco) *foco = r.foco;
        return false;
    }
    // Picks up the code as it stands after GRAVA, which matters for a new user. After a failure u
    // is left as it came.
    u.USU_Codigo = v.value(u"USU_Codigo"_s).toString();
    return true;
}

// A repeated name is put to the user as a question, unlike a repeated login, which is refused. The
// 2 is the name order.
bool CHECANOMEUSU(kit::Dialog& d, Modo modo) {
    if (modo != Modo::Incluir) return true;
    return checaDuplicado(d, u"USU"_s, 2, u"USU_Nome"_s,
                          u"Já Existe um Usuário com esse Nome, deseja cadastrar outro com a mesmo Nome ?"_s);
}

// Gives the refusal while the user is still on the screen; validar repeats the test when saving.
// An edit may keep its own login, and on a clash the field is emptied.
bool CHECALOGINUSU(kit::Dialog& d, Modo modo) {
    if (modo == Modo::Excluir) return true;
    const QString dono = USUARIO_DO_LOGIN(d.text(u"USU_Login"_s));
    if (dono.isEmpty() || (modo == Modo::Alterar && dono == zeros4(d.text(u"USU_Codigo"_s)))) return true;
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

void DADOS_USU(ModoUSU modo, kit::Browse* grade) { DADOS(descUSU(), modo, grade); }

void MANUT_USU() {
    Aberta aberta(u"USU"_s);
    if (!aberta.ok()) {
        CLOSE_ALL();
        return;
    }
    MANUT(descUSU());
}

QString BUSCA_USU() {
    Aberta aberta(u"USU"_s);
    if (!aberta.ok()) return QString();
    engine::Table& usu = USU();
    // Declared after aberta and so destroyed before it: the order is put back while the table is
    // still open.
    KeepOrder keep(usu);
    // Can be kept between calls because its column functions receive the table as an argument and
    // aren't tied to this opening.
    static const ConfigBusca c = configBusca();
    return BUSCA(c);
}
