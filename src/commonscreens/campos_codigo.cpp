/*
 * Proposes, checks and searches codes for dialog fields. The text checks normalise what was typed
 * and write it back, then codigoLivre seeks it and, when taken, warns, puts in a substitute and
 * holds the focus. The proposals fill the field straight from PROXCOD or GETNEXTID. Checks put the
 * table's order and row back, whereas BUSCA leaves both moved for its grid to show.
 */
#include "commonscreens/campos_codigo.h"

#include <functional>

#include "common/numeracao.h"
#include "common/numeros.h"
#include "common/posicao.h"
#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"

namespace {

engine::Table& area(const QString& alias) { return engine::areas().area(alias); }

const QString kTitulo = QStringLiteral("Informação !");

// The test of a typed code, shared by every code field: `chave` sought in
// `order` of `alias` (its order and row kept). A taken code is said with
// `texto`, the field receives `substituto()` and keeps the focus; false then.
bool codigoLivre(kit::Dialog& d, const QString& ctrl, const QString& alias, int order, const QVariant& chave,
                 const QString& texto, const std::function<QVariant()>& substituto) {
    engine::Table& t = area(alias);
    bool taken;
    {
        // The inner block ends KeepOrder before the message box opens, so a grid on this table is
        // back on its own order and row by then, and the proposal starts from there too.
        KeepOrder lugar(t, true);
        t.setOrder(order);
        taken = t.seek(chave);
    }
    if (!taken) return true;
    kit::MsgAlert(texto, kTitulo);
    // Worked out only for a taken code; a free one costs no number search.
    d.setValue(ctrl, substituto());
    d.setFocusNow(ctrl);
    return false;
}

const QString kTomado = QStringLiteral("Código já Cadastrado, tente outro");

}  // namespace

bool BUSCA_PROXCOD(kit::Dialog& d, const QString& alias, int width, const QString& ctrl, const QString& field,
                   int order) {
    d.setValue(ctrl, PROXCOD(alias, width, field, order));
    d.setFocusNow(ctrl);
    return true;
}

bool EXISTECOD(kit::Dialog& d, const QString& ctrl, const QString& alias, int order, int width,
               const QString& field) {
    const QString code = ZEROCOD(d.value(ctrl).toString(), width);
    d.setValue(ctrl, code);
    // The proposal goes by order 1 whatever order the check sought in.
    return codigoLivre(d, ctrl, alias, order, code, kTomado, [&] { return PROXCOD(alias, width, field, 1); });
}

bool EXISTECODPRO(kit::Dialog& d, const QString& ctrl, const QString& alias, int order) {
    const QString code = PROCOD(d.value(ctrl).toString());
    d.setValue(ctrl, code);
    return codigoLivre(d, ctrl, alias, order, code, kTomado, [] { return QString(); });
}

bool BUSCA_PROXCODVBOS(kit::Dialog& d, const QString& alias, int width, const QString& ctrl,
                       const QString& field, const QString& kind) {
    d.setValue(ctrl, PROXCOD(alias, width, field, 1, kind));
    d.setFocusNow(ctrl);
    return true;
}

bool EXISTECODVBOS(kit::Dialog& d, const QString& ctrl, const QString& alias, int order, int width,
                   const QString& field, const QString& kind) {
    const QString code = ZEROCOD(d.value(ctrl).toString(), width);
    d.setValue(ctrl, code);
    // The key is the kind followed by the code, so `order` must be indexed that way. With kind "1"
    // and 12 typed at width 6, "1000012" is sought while the field shows "000012".
    return codigoLivre(d, ctrl, alias, order, kind + code, kTomado,
                       [&] { return PROXCOD(alias, width, field, 1, kind); });
}

bool BUSCAPROXCODNUMERICO(kit::Dialog& d, const QString& alias, const QString& ctrl, const QString& field,
                          int order) {
    d.setValue(ctrl, GETNEXTID(alias, field, order));
    d.setFocusNow(ctrl);
    return true;
}

bool EXISTECODNUMERICO(kit::Dialog& d, const QString& ctrl, const QString& alias, int order,
                       const QString& field) {
    // Sought as a number, with no zero-filling, so `order` must be keyed on a numeric field.
    return codigoLivre(d, ctrl, alias, order, d.num(ctrl),
                       QStringLiteral("Código já cadastrado, tente outro."),
                       [&] { return GETNEXTID(alias, field, order); });
}

void BUSCA(const QString& alias, int order, const QVariant& value, kit::Browse* grid) {
    engine::Table& t = area(alias);
    t.setOrder(order);
    // With codes 000010 and 000020, a soft seek of 000015 stops on 000020, while 000025 meets the
    // end and falls back to 000020.
    t.seek(value, true);
    if (t.eof()) t.goBottom();
    if (grid) grid->refresh();
}

void AVISO_NOVOCODIGO(const QString& codigo, const QString& titulo) {
    kit::MsgInfo(QStringLiteral("Novo Código:") + codigo, titulo);
}
