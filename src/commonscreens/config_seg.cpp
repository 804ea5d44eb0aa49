#include "commonscreens/config_seg.h"

#include <QList>
#include <QPair>

#include "common/abertura.h"
#include "common/gera_log.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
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

// Writes the given switch fields (field, plain word) into the one C000 row.
bool gravaChaves(const QList<QPair<QString, QString>>& campos) {
    AbreSeFechada abertas({u"C00"_s});
    bool ok = false;
    if (ISOPEN(u"C00"_s)) {
        engine::Table& t = engine::areas().area(u"C00"_s);
        const QString frase = FRASE_CHAVE(CAMINHO_DADOS());
        t.goTop();
        TravaLinha trava = TravaLinha::atualOuNova(t);
        ok = bool(trava);
        if (ok) {
            for (const auto& [campo, palavra] : campos) t.setValue(campo, CIFRA_CHAVE(palavra, frase));
            t.commit();
        }
    }
    if (!ok) kit::MsgAlert(u"Não Consegui Gravar, tente novamente"_s, u"Informação !"_s);
    return ok;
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

// One switch dialog: a caption, the Sim/Não combo and Gravar/Fechar.
void dialogoChave(const QString& nome, const QString& titulo, const QString& pergunta, const QString& atual,
                  bool (*grava)(const QString&)) {
    kit::Dialog d(nome, titulo);
    d.field(u"OPCAO"_s, pergunta, kit::FieldKind::Combo).items({kSim, kNao}).value(simNao(atual));
    d.button(u"Gravar"_s, u"&Gravar"_s).action([grava](kit::Dialog& d) {
        if (grava(d.text(u"OPCAO"_s))) d.close(1);
    });
    d.button(u"Fechar"_s, u"&Fechar"_s).cancel().action([](kit::Dialog& d) { d.close(0); });
    d.exec();
}

}  // namespace

QString LE_CHAVE(const QString& campo) {
    AbreSeFechada abertas({u"C00"_s});
    if (!ISOPEN(u"C00"_s)) return QString();
    engine::Table& t = engine::areas().area(u"C00"_s);
    t.goTop();
    if (t.eof()) return QString();
    return DECIFRA_CHAVE(t.str(campo), FRASE_CHAVE(CAMINHO_DADOS()));
}

bool GRAVA_CLOGIN(const QString& opcao) {
    Ambiente& a = AMB();
    if (opcao == kNao) {
        if (!gravaChaves({{u"C_1"_s, u"No"_s}, {u"C_2"_s, u"Nao"_s}, {u"C_3"_s, u"No"_s}})) return false;
        a.AMB_LOGINSN = u"N"_s;
        a.AMB_PERSN = u"N"_s;
        a.AMB_LOGSN = u"N"_s;
    } else {
        if (!gravaChaves({{u"C_1"_s, u"Yes"_s}})) return false;
        a.AMB_LOGINSN = u"S"_s;
    }
    gravado(u"Alterada Configuração de Login de Usuários"_s);
    return true;
}

bool GRAVA_CLOG(const QString& opcao) {
    const bool nao = opcao == kNao;
    if (!gravaChaves({{u"C_3"_s, nao ? u"No"_s : u"Si"_s}})) return false;
    AMB().AMB_LOGSN = nao ? u"N"_s : u"S"_s;
    gravado(u"Alterada Configuração de Log de Usuários"_s);
    return true;
}

bool GRAVA_CPER(const QString& opcao) {
    const bool nao = opcao == kNao;
    if (!gravaChaves({{u"C_2"_s, nao ? u"Nao"_s : u"Sim"_s}})) return false;
    AMB().AMB_PERSN = nao ? u"N"_s : u"S"_s;
    gravado(u"Alterada Configuração de Permissão de Usuários"_s);
    return true;
}

void CONFIG_LOGIN() {
    // Login with no active user would leave nobody able to sign in; once on,
    // it can always be switched off.
    if (AMB().AMB_LOGINSN != u"S"_s && !temUsuarioAtivo()) {
        kit::MsgAlert(
            u"Pelo menos 1 usuário deve estar cadastrado para poder habilitar o Login de Usuários, "
            "cadastre os usuários em Utilitários->Usuários->Manutenção de Usuários"_s,
            kInfo);
        CLOSE_ALL();
        return;
    }
    dialogoChave(u"fConfig_Login"_s, u"Configuração de Login de Usuários"_s,
                 u"Deseja ter Login de Usuários no Programa:"_s, AMB().AMB_LOGINSN, GRAVA_CLOGIN);
    CLOSE_ALL();
}

void CONFIG_LOG() {
    if (AMB().AMB_LOGINSN != u"S"_s) {
        kit::MsgAlert(
            u"O Login de Usuários Precisa estar habilitado para poder utilizar o LOG de Usuários."_s, kInfo);
        CLOSE_ALL();
        return;
    }
    dialogoChave(u"fConfig_Log"_s, u"Configuração de Log de Usuários"_s,
                 u"Deseja Gravar as Ações dos Usuários em um arquivo de LOG:"_s, AMB().AMB_LOGSN, GRAVA_CLOG);
    CLOSE_ALL();
}

void CONFIG_PER() {
    if (AMB().AMB_LOGINSN != u"S"_s) {
        kit::MsgAlert(
            u"O Login de Usuários Precisa estar habilitado para poder utilizar a Permissão de Usuários"_s,
            kInfo);
        CLOSE_ALL();
        return;
    }
    dialogoChave(u"fConfig_PER"_s, u"Configuração de Permissão de Usuários"_s,
                 u"Deseja ter o Controle de Permissão de Usuários:"_s, AMB().AMB_PERSN, GRAVA_CPER);
    CLOSE_ALL();
}
