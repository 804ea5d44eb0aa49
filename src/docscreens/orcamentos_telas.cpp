#include "docscreens/orcamentos_telas.h"

#include "common/gera_log.h"
#include "data/arquivos.h"
#include "docscreens/linhas.h"
#include "engine/table.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "screens/telafiltro.h"

namespace tdoc {

namespace {

const QString INFO = QStringLiteral("Informação");

bool pergunta(const TelaOrcamento& tx, const QString& texto, const QString& titulo) {
    return tx.simPrimeiro ? kit::MsgYesNo(texto, titulo) : kit::MsgNoYes(texto, titulo);
}

void cancela(const TelaOrcamento& tx, const QString& codigo, filtro::Tela* tela) {
    if (!pergunta(tx, tx.perguntaCanc, QStringLiteral("Confirme"))) return;
    Relato rel;
    if (!CONFERE(orc::cancela(*tx.tipo, codigo, rel))) return;
    gravaLogs(rel.logs);
    for (const QString& a : rel.avisos) kit::MsgAlert(a, INFO);
    if (tela) tela->filtra();
    kit::MsgInfo(tx.sucessoCanc, INFO);
}

}  // namespace

bool escolheOrcamento(const TelaOrcamento& tx, const QString& modo, filtro::Tela* tela, QString& codigo) {
    const orc::Tipo& T = *tx.tipo;
    static const QStringList modos = {"Cancelar", "Consultar", "Alterar_Cabec", "Continuar", "Transformar"};
    codigo = tela ? tela->atual(T.campo("Codigo")).trimmed() : QString();
    if (codigo.isEmpty()) {
        kit::MsgAlert(tx.selecao.value(int(modos.indexOf(modo))), INFO);
        return false;
    }
    engine::Table& m = AREA(T.pre);
    m.clearScope();
    m.setOrder(1);
    if (!m.seek(codigo)) {
        kit::MsgAlert(tx.naoEncontrado, INFO);
        return false;
    }
    const QString situ = m.str(T.campo("Situ"));
    QString recusa;
    if (modo == u"Continuar" && (situ == u"C" || situ == u"T"))
        recusa = T.texto(QStringLiteral("continuar.") + situ);
    if (modo == u"Alterar_Cabec" && (situ == u"C" || situ == u"T"))
        recusa = T.texto(QStringLiteral("cabec.") + situ);
    if (modo == u"Cancelar" && situ == u"C") recusa = T.texto(QStringLiteral("canc.C"));
    if (modo == u"Transformar" && situ != u"A")
        recusa = T.fonte.textos.contains(situ) ? T.fonte.texto(situ) : T.fonte.texto(QStringLiteral("outra"));
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO);
        return false;
    }
    if (modo == u"Cancelar") {
        cancela(tx, codigo, tela);
        return false;
    }
    return true;
}

void transformaOrcamento(kit::Dialog& d, const TelaOrcamento& tx, const QString& codigo, const QDate& data,
                         filtro::Tela* tela) {
    if (pergunta(tx, tx.perguntaTransf, QStringLiteral("Confirme"))) {
        doc::Transformado t;
        const Resultado r = orc::transforma(*tx.tipo, codigo, data, t);
        if (!r) {
            kit::MsgAlert(r.mensagem, r.titulo);
        } else {
            gravaLogs(t.relato.logs);
            for (const QString& a : t.relato.avisos) kit::MsgAlert(a, INFO);
            kit::MsgInfo(t.mensagem, INFO);
        }
    } else if (!tx.fechaSemTransformar) {
        return;
    }
    // Whatever the outcome, the screen shows the rows as they now are.
    if (tela) tela->filtra();
    d.close(1);
}

void atualizaPrecosOrcamento(const TelaOrcamento& tx, const QString& codigo,
                             const std::function<void()>& mostra) {
    if (!pergunta(tx, tx.perguntaPrecos, QStringLiteral("Confirme"))) return;
    QStringList mudancas;
    QString parou;
    const Resultado r = orc::atualizaPrecos(*tx.tipo, codigo, mudancas, parou);
    if (!CONFERE(r)) return;
    if (!parou.isEmpty()) {
        // A missing product stops it: the lines repriced before it keep their prices.
        kit::MsgAlert(parou, INFO);
    } else if (mudancas.isEmpty()) {
        kit::MsgInfo(
            QStringLiteral("Não foi necessário alterar o preço de nenhum item desse orçamento. Os preços de "
                           "todos os itens desse orçamento já estavam atualizados."),
            QStringLiteral("Informações"));
    } else {
        const QString fim = QStringLiteral("\r\n");
        kit::MsgInfo(QStringLiteral("Preço(s) atualizados com sucesso:") + fim + mudancas.join(fim) +
                         (tx.precosComFimDeLinha ? fim : QString()),
                     INFO);
    }
    mostra();
}

void obsOrcamento(const TelaOrcamento& tx, const QString& codigo, const QString& modo) {
    engine::Table& m = AREA(tx.tipo->pre);
    m.clearScope();
    m.setOrder(1);
    const QString atual = m.seek(codigo) ? m.str(tx.tipo->campo("OBS")).trimmed() : QString();
    editaObs(
        tx.tituloObs, atual, modo, [&](const QString& t) { return orc::gravaObs(*tx.tipo, codigo, t); },
        !tx.obsCortaExcesso);
}

QList<filtro::Botao> botoesOrcamento(const TelaOrcamento& tx,
                                     const std::function<void(const QString& modo, filtro::Tela&)>& dados) {
    auto modo = [dados](const QString& m) { return [dados, m](filtro::Tela& t) { dados(m, t); }; };
    const QString cod = tx.tipo->campo("Codigo");
    const QString chave = tx.chaveRel, origem = tx.origemRel;
    return {{QStringLiteral("Novo"), tx.perm + QStringLiteral(".1"), modo(tx.modoNovo)},
            {QStringLiteral("Alterar Cabec."), tx.perm + QStringLiteral(".2"),
             modo(QStringLiteral("Alterar_Cabec"))},
            {QStringLiteral("Continuar"), tx.perm + QStringLiteral(".3"), modo(QStringLiteral("Continuar"))},
            {QStringLiteral("Cancelar"), tx.perm + QStringLiteral(".4"), modo(QStringLiteral("Cancelar"))},
            {tx.botaoTransf, tx.perm + QStringLiteral(".5"), modo(QStringLiteral("Transformar"))},
            {QStringLiteral("Consultar"), tx.perm + QStringLiteral(".6"), modo(QStringLiteral("Consultar"))},
            {QStringLiteral("Imprimir"), tx.perm + QStringLiteral(".7"),
             [chave, origem, cod](filtro::Tela& t) { TI(chave, PedidoRelatorio(t.atual(cod), origem, 1)); }}};
}

}  // namespace tdoc
