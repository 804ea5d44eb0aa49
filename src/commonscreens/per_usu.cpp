#include "commonscreens/per_usu.h"

#include <memory>

#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "engine/table.h"
#include "kit/msg.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// PER00 read through a handle of its own, so a screen that holds PER in a
// work area (with its order and limits) is left exactly as it was.
bool concedido(const QString& usuario, const QString& codigo) {
    // Nobody signed in holds no right, whatever rows a blank code may have.
    if (usuario.trimmed().isEmpty()) return false;
    std::unique_ptr<engine::Table> t = ABRE_AVULSA(u"PER"_s);
    if (!t) return false;
    t->setOrder(3);
    const QString cod = codigo.trimmed();
    if (cod.isEmpty() || cod.size() > 20) return false;
    // The whole key, padded: "3.1" never finds the row of "3.1.1".
    if (!t->seek(usuario.left(4).leftJustified(4) + cod.leftJustified(20))) return false;
    return t->str(u"PER_CodMOD"_s).trimmed() == cod && t->str(u"PER_Ativo"_s) == u"S"_s;
}

}  // namespace

bool PER_USU(const QString& codigo, bool mostraMensagem) {
    const Ambiente& a = AMB();
    // Only "S" in both switches turns the test on (the start sets them;
    // an unset switch counts as off, as it does for the login).
    if (a.AMB_LOGINSN != u"S"_s || a.AMB_PERSN != u"S"_s) return true;
    if (concedido(a.AMB_CODUSU, codigo)) return true;
    if (mostraMensagem) kit::MsgAlert(u"Sem permissão para entrar neste módulo"_s, u"Sem Permissão"_s);
    return false;
}
