/*
 * Turns the outcome of a save into a yes or no for the calling screen and shows the message of a
 * refusal.
 */
#include "commonscreens/gravacao.h"

#include "data/linha_lida.h"
#include "data/trava.h"
#include "kit/msg.h"

bool gravacaoRecusada(const Gravacao& g, TravaLinha& trava, const std::function<QString()>& aviso,
                      const QString& tituloSumiu) {
    if (g.gravou()) return false;
    if (g.outraLinha) {
        trava.solta();
        kit::MsgAlert(QStringLiteral("Não Consegui Gravar, tente novamente"), tituloSumiu);
        return true;
    }
    // Must come before solta(), because the text is read from the row.
    const QString texto = aviso();
    trava.solta();
    kit::MsgAlert(texto, kTituloDivergencia);
    return true;
}
