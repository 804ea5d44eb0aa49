#include "sales/tela_documento.h"

#include "data/arquivos.h"
#include "documents/documento.h"
#include "engine/table.h"
#include "finance/telafiltro.h"
#include "kit/msg.h"

namespace telas {

bool documentoEscolhido(const doc::Perfil& p, const QString& modo, filtro::Tela* tela,
                        const TextosAbertura& t, QString& codigo) {
    const QString INFO = QStringLiteral("Informação");
    codigo = tela ? tela->atual(QStringLiteral("VB_Codigo")).trimmed() : QString();
    if (codigo.isEmpty()) {
        const QString o = modo == u"Cancelar"        ? t.semCancelar
                          : modo == u"Consultar"     ? t.semConsultar
                          : modo == u"Alterar_Cabec" ? t.semAlterarCabec
                                                     : t.semContinuar;
        kit::MsgAlert(QStringLiteral("Para ") + o + QStringLiteral(" no GRID."), INFO);
        return false;
    }
    if (!ISOPEN(QStringLiteral("VB"))) OPEN_FILES({QStringLiteral("VB")});
    engine::Table& vb = engine::areas().area(QStringLiteral("VB"));
    vb.clearScope();
    vb.setOrder(1);
    if (!vb.seek(p.tipo + codigo)) {
        kit::MsgAlert(t.naoEncontrado, INFO);
        return false;
    }
    const QString situ = vb.str(QStringLiteral("VB_Situ"));
    QString recusa;
    if (modo == u"Continuar" && situ == u"C") recusa = t.continuarCancelado;
    if (modo == u"Continuar" && situ == u"F") recusa = t.continuarFinalizado;
    if (modo == u"Cancelar" && situ == u"C") recusa = t.cancelarCancelado;
    if (modo == u"Alterar_Cabec" && situ == u"C") recusa = t.cabecCancelado;
    if (modo == u"Alterar_Cabec" && situ == u"F") recusa = t.cabecFinalizado;
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO);
        return false;
    }
    return true;
}

}  // namespace telas
