#include "commonscreens/config_seg.h"

#include <QList>
#include <QPair>
#include <functional>
#include <memory>

#include "common/abertura.h"
#include "common/gera_log.h"
#include "commonscreens/gravacao.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "data/seguranca.h"
#include "data/trava.h"
#include "engine/table.h"
#include "kit/dialog.h"
#include "kit/msg.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInfo = u"Informação"_s;
const QString kSim = u"Sim"_s;
const QString kNao = u"Não"_s;

QString simNao(const QString& sn) { return sn == u"S"_s ? kSim : kNao; }

using Chaves = QList<QPair<QString, QString>>;  // (field, plain word)

// A switch word read as the start reads it: "No" ("Nao" in C_2) is off.
bool ligada(const QString& campo, const QString& palavra) {
    return !palavra.startsWith(campo == u"C_2"_s ? u"Nao"_s : u"No"_s);
}

// The running setting a switch field governs.
QString& ambDe(const QString& campo) {
    Ambiente& a = AMB();
    return campo == u"C_1"_s ? a.AMB_LOGINSN : campo == u"C_2"_s ? a.AMB_PERSN : a.AMB_LOGSN;
}

QString nomeDaChave(const QString& campo) {
    return campo == u"C_1"_s   ? u"Login de Usuários"_s
           : campo == u"C_2"_s ? u"Permissão de Usuários"_s
                               : u"Log de Usuários"_s;
}

// What a dialog refused on opening, asked again of the C000 row as locked
// (the words of the refusal; empty: none).
using Recusa = std::function<QString(const engine::Table& c000, const QString& frase)>;

// Writes the switch fields `digitado` into the one C000 row and sets their
// running settings from what is stored. With the dialog's reading of the
// row, `intacto` is what the save writes for the option as loaded: a field
// the user did not change keeps what another station stored meanwhile, and
// one the user changed that another station changed too writes nothing and
// is named in a warning (a second "Gravar" writes it); `recusa` is the
// dialog's opening refusal, asked again under the row's lock. False when
// nothing was written.
bool gravaChaves(const Chaves& digitado, DaTela<LinhaLida> lida, const Chaves& intacto = {},
                 const Recusa& recusa = {}) {
    AbreSeFechada abertas({u"C00"_s});
    if (!ISOPEN(u"C00"_s)) {
        kit::MsgAlert(u"Não Consegui Gravar, tente novamente"_s, u"Informação !"_s);
        return false;
    }
    engine::Table& t = engine::areas().area(u"C00"_s);
    const QString frase = FRASE_CHAVE(CAMINHO_DADOS());
    const auto escreve = [&frase](const Chaves& campos) {
        return [&frase, campos](engine::Table& t) {
            for (const auto& [campo, palavra] : campos) t.setValue(campo, CIFRA_CHAVE(palavra, frase));
        };
    };
    t.goTop();
    TravaLinha trava = TravaLinha::atualOuNova(t);
    if (!trava) {
        kit::MsgAlert(u"Não Consegui Gravar, tente novamente"_s, u"Informação !"_s);
        return false;
    }
    if (const QString palavras = recusa ? recusa(t, frase) : QString(); !palavras.isEmpty()) {
        t.discard();
        trava.solta();
        kit::MsgAlert(palavras, kInfo);
        return false;
    }
    const Gravacao g =
        lida ? lida->grava(t, escreve(digitado), intacto.isEmpty() ? LinhaLida::Escrita() : escreve(intacto))
             : (escreve(digitado)(t), Gravacao{});
    const auto aviso = [&] {
        QList<Divergencia> d;
        const auto palavra = [&](const QString& campo, const QVariant& v) {
            return ligada(campo, DECIFRA_CHAVE(v.toString(), frase)) ? kSim : kNao;
        };
        for (const QString& c : g.conflitos)
            d << Divergencia{nomeDaChave(c), palavra(c, t.value(c)), palavra(c, lida->digitado(c))};
        return textoDivergencia(d);
    };
    if (gravacaoRecusada(g, trava, aviso, u"Informação !"_s)) return false;
    t.commit();
    for (const auto& [campo, palavra] : digitado)
        ambDe(campo) = ligada(campo, DECIFRA_CHAVE(t.str(campo), frase)) ? u"S"_s : u"N"_s;
    return true;
}

void gravado(const QString& linhaLog) {
    if (LOG_LIGADO()) GERA_LOG(linhaLog);
    kit::MsgInfo(u"Configurações Gravadas com Sucesso !"_s, kInfo);
}

bool temUsuarioAtivo() {
    AbreSeFechada abertas({u"USU"_s});
    if (!ISOPEN(u"USU"_s)) return false;
    engine::Table& t = engine::areas().area(u"USU"_s);
    for (t.goTop(); !t.eof(); t.skip())
        if (t.str(u"USU_AI"_s) == u"A"_s) return true;
    return false;
}

// One switch dialog: a caption, the Sim/Não combo and Gravar/Fechar. It
// shows switch `campo` as stored now and keeps that reading of the row for
// its saves.
void dialogoChave(const QString& nome, const QString& titulo, const QString& pergunta, const QString& campo,
                  bool (*grava)(const QString&, DaTela<LinhaLida>)) {
    auto lida = std::make_shared<LinhaLida>();
    QString atual = simNao(ambDe(campo));
    {
        AbreSeFechada abertas({u"C00"_s});
        if (ISOPEN(u"C00"_s)) {
            engine::Table& t = engine::areas().area(u"C00"_s);
            t.goTop();
            if (!t.eof()) {
                *lida = LinhaLida(t);
                atual =
                    ligada(campo, DECIFRA_CHAVE(t.str(campo), FRASE_CHAVE(CAMINHO_DADOS()))) ? kSim : kNao;
            }
        }
    }
    kit::Dialog d(nome, titulo);
    d.field(u"OPCAO"_s, pergunta, kit::FieldKind::Combo).items({kSim, kNao}).value(atual);
    d.button(u"Gravar"_s, u"&Gravar"_s).action([grava, lida](kit::Dialog& d) {
        if (grava(d.text(u"OPCAO"_s), *lida)) d.close(1);
    });
    d.button(u"Fechar"_s, u"&Fechar"_s).cancel().action([](kit::Dialog& d) { d.close(0); });
    d.exec();
}

// The stored login switch of the locked row.
bool loginGravado(const engine::Table& c000, const QString& frase) {
    return !c000.eof() && ligada(u"C_1"_s, DECIFRA_CHAVE(c000.str(u"C_1"_s), frase));
}

const QString kSemUsuario =
    u"Pelo menos 1 usuário deve estar cadastrado para poder habilitar o Login de Usuários, "
    "cadastre os usuários em Utilitários->Usuários->Manutenção de Usuários"_s;
const QString kLogSemLogin =
    u"O Login de Usuários Precisa estar habilitado para poder utilizar o LOG de Usuários."_s;
const QString kPerSemLogin =
    u"O Login de Usuários Precisa estar habilitado para poder utilizar a Permissão de Usuários"_s;

// The log and permission dialogs open only while login is on: their save
// asks it again of the row as locked, refusing when another station
// switched login (and with it both) off since the dialog read the row.
Recusa semLogin(DaTela<const LinhaLida> lida, const QString& palavras) {
    if (!lida || lida->vazia()) return {};
    const QString lido = lida->lido(u"C_1"_s).toString();
    return [palavras, lido](const engine::Table& c000, const QString& frase) {
        const bool antes = ligada(u"C_1"_s, DECIFRA_CHAVE(lido, frase));
        return antes && !loginGravado(c000, frase) ? palavras : QString();
    };
}

// What a save writes for an option: the field it governs, and the reading's
// option for that field (the save's `intacto`).
Chaves intactoDe(DaTela<const LinhaLida> lida, const QString& campo, Chaves (*chaves)(const QString&)) {
    if (!lida || lida->vazia()) return {};
    const bool lig = ligada(campo, DECIFRA_CHAVE(lida->lido(campo).toString(), FRASE_CHAVE(CAMINHO_DADOS())));
    return chaves(lig ? kSim : kNao);
}

// Switching login off switches the other two off as well.
Chaves chavesLogin(const QString& opcao) {
    if (opcao == kNao) return {{u"C_1"_s, u"No"_s}, {u"C_2"_s, u"Nao"_s}, {u"C_3"_s, u"No"_s}};
    return {{u"C_1"_s, u"Yes"_s}};
}
Chaves chavesLog(const QString& opcao) { return {{u"C_3"_s, opcao == kNao ? u"No"_s : u"Si"_s}}; }
Chaves chavesPer(const QString& opcao) { return {{u"C_2"_s, opcao == kNao ? u"Nao"_s : u"Sim"_s}}; }

}  // namespace

QString LE_CHAVE(const QString& campo) {
    AbreSeFechada abertas({u"C00"_s});
    if (!ISOPEN(u"C00"_s)) return QString();
    engine::Table& t = engine::areas().area(u"C00"_s);
    t.goTop();
    if (t.eof()) return QString();
    return DECIFRA_CHAVE(t.str(campo), FRASE_CHAVE(CAMINHO_DADOS()));
}

bool GRAVA_CLOGIN(const QString& opcao, DaTela<LinhaLida> lida) {
    // Login off writes all three: another station's change to any of them is the user's to see.
    if (lida) lida->juntos({{u"C_1"_s, u"C_2"_s, u"C_3"_s}});
    // Login switched on from its dialog needs an active user still (another
    // station may have deactivated or deleted the last one meanwhile).
    Recusa recusa;
    if (lida && !lida->vazia() && opcao != kNao)
        recusa = [](const engine::Table& c000, const QString& frase) {
            return loginGravado(c000, frase) || temUsuarioAtivo() ? QString() : kSemUsuario;
        };
    if (!gravaChaves(chavesLogin(opcao), lida, intactoDe(lida, u"C_1"_s, chavesLogin), recusa)) return false;
    gravado(u"Alterada Configuração de Login de Usuários"_s);
    return true;
}

bool GRAVA_CLOG(const QString& opcao, DaTela<LinhaLida> lida) {
    if (!gravaChaves(chavesLog(opcao), lida, intactoDe(lida, u"C_3"_s, chavesLog),
                     semLogin(lida, kLogSemLogin)))
        return false;
    gravado(u"Alterada Configuração de Log de Usuários"_s);
    return true;
}

bool GRAVA_CPER(const QString& opcao, DaTela<LinhaLida> lida) {
    if (!gravaChaves(chavesPer(opcao), lida, intactoDe(lida, u"C_2"_s, chavesPer),
                     semLogin(lida, kPerSemLogin)))
        return false;
    gravado(u"Alterada Configuração de Permissão de Usuários"_s);
    return true;
}

void CONFIG_LOGIN() {
    // Login with no active user would leave nobody able to sign in; once on,
    // it can always be switched off.
    if (AMB().AMB_LOGINSN != u"S"_s && !temUsuarioAtivo()) {
        kit::MsgAlert(kSemUsuario, kInfo);
        CLOSE_ALL();
        return;
    }
    dialogoChave(u"fConfig_Login"_s, u"Configuração de Login de Usuários"_s,
                 u"Deseja ter Login de Usuários no Programa:"_s, u"C_1"_s, GRAVA_CLOGIN);
    CLOSE_ALL();
}

void CONFIG_LOG() {
    if (AMB().AMB_LOGINSN != u"S"_s) {
        kit::MsgAlert(kLogSemLogin, kInfo);
        CLOSE_ALL();
        return;
    }
    dialogoChave(u"fConfig_Log"_s, u"Configuração de Log de Usuários"_s,
                 u"Deseja Gravar as Ações dos Usuários em um arquivo de LOG:"_s, u"C_3"_s, GRAVA_CLOG);
    CLOSE_ALL();
}

void CONFIG_PER() {
    if (AMB().AMB_LOGINSN != u"S"_s) {
        kit::MsgAlert(kPerSemLogin, kInfo);
        CLOSE_ALL();
        return;
    }
    dialogoChave(u"fConfig_PER"_s, u"Configuração de Permissão de Usuários"_s,
                 u"Deseja ter o Controle de Permissão de Usuários:"_s, u"C_2"_s, GRAVA_CPER);
    CLOSE_ALL();
}
