/*
 * Holds what the cheque screens have in common: builders that fill in a filter screen's
 * description, and checks that run before a cheque is changed. The builders store lambdas that are
 * called later, so these capture their strings by value. voltou tests the situation and hands over
 * to confirmaPasso, which asks, runs the ledger step, logs it and refilters the screen. The checks
 * show their own message before returning false, so the caller has only to stop.
 */
#include "finance/cheques_telas.h"

#include "common/decodifica.h"
#include "common/numeros.h"
#include "commonscreens/consultas.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/reg_util.h"

namespace chq {

namespace {
const QString INFO = QStringLiteral("Informação");
}

// The prefix names the field: "CHE" gives "CHE_Situ", used by the boxes and by the red rule alike.
void situacoes(filtro::Descricao& x, const QString& pre) {
    const QString campo = pre + QStringLiteral("_Situ");
    x.campoSituacao = campo;
    x.situacoes = {{"ABE", "Abertos", "A"},
                   {"CAN", "Cancelados", "C"},
                   {"VOL", "Voltaram", "V"},
                   {"BAI", "Baixados", "B"}};
    x.vermelho = [campo](engine::Table& t) { return t.str(campo) == u"C"; };
}

filtro::Coluna coluna(const QString& titulo, const QString& campo, const QString& picture, int largura) {
    return {titulo, [campo](engine::Table& t) { return t.value(campo); }, picture, largura};
}

filtro::Coluna colunaSituacao(const QString& pre) {
    const QString campo = pre + QStringLiteral("_Situ");
    return {QStringLiteral("Situação"),
            [campo](engine::Table& t) { return QVariant(RETORNACHESITU(t.str(campo))); }, QString(), 9};
}

namespace {
// The party's check on leaving (shows the name) and its lookup, which also
// shows the name of the code chosen.
filtro::Parte parte(const QString& rotulo, const QString& rotuloNome, const QString& nome,
                    const std::function<bool(kit::Dialog&)>& pegaNome,
                    const std::function<void(kit::Dialog&)>& busca) {
    filtro::Parte p;
    p.rotulo = rotulo;
    p.rotuloNome = rotuloNome;
    p.nome = nome;
    p.valida = pegaNome;
    // The lookup must run first: pegaNome reads the code it leaves in the dialog, and in the other
    // order the name would belong to the former code.
    p.busca = [pegaNome, busca](kit::Dialog& dd) {
        busca(dd);
        pegaNome(dd);
    };
    return p;
}
}  // namespace

filtro::Parte parteFornecedor(const QString& chamador, const QString& rotulo, const QString& rotuloNome) {
    return parte(
        rotulo, rotuloNome, "Nome do Fornecedor",
        [](kit::Dialog& dd) { return PEGA_NOMEFOR(dd, "CODPARTE", "NOMEPARTE"); },
        [chamador](kit::Dialog& dd) { BUSCA_FOR(chamador, &dd, QStringLiteral("CODPARTE")); });
}

filtro::Parte parteCliente(const QString& chamador, const QString& rotulo, const QString& rotuloNome) {
    return parte(
        rotulo, rotuloNome, "Nome do Cliente",
        [](kit::Dialog& dd) { return PEGA_NOMECLI(dd, "CODPARTE", "NOMEPARTE"); },
        [chamador](kit::Dialog& dd) { BUSCA_CLI(chamador, &dd, QStringLiteral("CODPARTE")); });
}

QString semLinha(reg::Modo modo, bool chque) {
    if (modo == reg::Modo::Voltou)
        return (chque ? QStringLiteral("Para colocar um chque") : QStringLiteral("Para colocar um cheque")) +
               QStringLiteral(
                   " no estado 'Voltou' é necessário selecionar o cheque que deseja colocar no estado "
                   "'Voltou' "
                   "no GRID.");
    const QString verbo = reg::texto(modo).toLower();
    // One arg call fills both %1 marks, so the verb appears twice. `chque` has no effect on this
    // text.
    return QStringLiteral("Para %1 um cheque é necessário selecionar o cheque que deseja %1 no GRID.")
        .arg(verbo);
}

bool situacaoPermite(reg::Modo modo, const QString& situ, const TextosCheque& tx) {
    // Only "Alterar" and "Baixar" depend on the situation. "Consultar" passes for a cheque in "B",
    // while "Baixar" of one in "V" is refused with naoBaixa.
    if (situ == u"A" || (modo != reg::Modo::Alterar && modo != reg::Modo::Baixar)) return true;
    kit::MsgAlert(modo == reg::Modo::Alterar ? tx.naoAltera : tx.naoBaixa, INFO);
    return false;
}

bool confirmaPasso(const QString& pergunta, const std::function<void(fin::Livro&)>& passo, const QString& log,
                   const QString& codigo, filtro::Tela* tela) {
    // A "no" ends here, with nothing run, logged or refiltered.
    if (!kit::MsgYesNo(pergunta, QStringLiteral("Confirme"))) return false;
    // CONFERE shows the failure itself, so the code below only has to skip the log line.
    const bool ok = CONFERE(fin::executa(passo));
    if (ok) reg::LOG(log + codigo);
    if (tela) tela->filtra();
    return ok;
}

bool voltou(const QString& situ, const TextosCheque& tx, const std::function<void(fin::Livro&)>& passo,
            const QString& codigo, filtro::Tela* tela) {
    // Cleared and cancelled cheques stop before the question is asked; any other situation goes on
    // to it.
    if (situ == u"B" || situ == u"C") {
        kit::MsgAlert(tx.naoVolta, INFO);
        return false;
    }
    return confirmaPasso(tx.perguntaVolta, passo, tx.logVolta, codigo, tela);
}

bool checaValor(kit::Dialog& d, const QString& campo) {
    // The test is on the value after ARRED, so an amount that rounds to 0 is refused like 0
    // itself.
    if (ARRED(d.num(campo)) > 0) return true;
    kit::MsgAlert(QStringLiteral("O valor do cheque deve ser maior que R$ 0,00."), INFO);
    d.setFocusNow(campo);
    return false;
}

}  // namespace chq
