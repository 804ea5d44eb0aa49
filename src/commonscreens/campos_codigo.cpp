#include "commonscreens/campos_codigo.h"

#include "common/numeracao.h"
#include "common/numeros.h"
#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"

namespace {

engine::Table& area(const QString& alias) { return engine::areas().area(alias); }

const QString kTitulo = QStringLiteral("Informação !");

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
    engine::Table& t = area(alias);
    const int old = t.order();
    t.setOrder(order);
    const bool taken = t.seek(code);
    t.setOrder(old);
    if (!taken) return true;
    kit::MsgAlert(QStringLiteral("Código já Cadastrado, tente outro"), kTitulo);
    BUSCA_PROXCOD(d, alias, width, ctrl, field, 1);
    return false;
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
    engine::Table& t = area(alias);
    const int old = t.order();
    t.setOrder(order);
    const bool taken = t.seek(kind + code);
    t.setOrder(old);
    if (!taken) return true;
    kit::MsgAlert(QStringLiteral("Código já Cadastrado, tente outro"), kTitulo);
    BUSCA_PROXCODVBOS(d, alias, width, ctrl, field, kind);
    return false;
}

bool BUSCAPROXCODNUMERICO(kit::Dialog& d, const QString& alias, const QString& ctrl, const QString& field,
                          int order) {
    d.setValue(ctrl, GETNEXTID(alias, field, order));
    d.setFocusNow(ctrl);
    return true;
}

bool EXISTECODNUMERICO(kit::Dialog& d, const QString& ctrl, const QString& alias, int order,
                       const QString& field) {
    engine::Table& t = area(alias);
    const int old = t.order();
    t.setOrder(order);
    const bool taken = t.seek(d.num(ctrl));
    t.setOrder(old);
    if (!taken) return true;
    kit::MsgAlert(QStringLiteral("Código já cadastrado, tente outro."), kTitulo);
    BUSCAPROXCODNUMERICO(d, alias, ctrl, field, order);
    return false;
}

void BUSCA(const QString& alias, int order, const QVariant& value, kit::Browse* grid) {
    engine::Table& t = area(alias);
    t.setOrder(order);
    t.seek(value, true);
    if (t.eof()) t.goBottom();
    if (grid) grid->refresh();
}

void AVISO_NOVOCODIGO(const QString& codigo, const QString& titulo) {
    kit::MsgInfo(QStringLiteral("Novo Código:") + codigo, titulo);
}
