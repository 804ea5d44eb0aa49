/*
 * The checks here read a field through its dialog and, when the entry breaks a rule, warn the user
 * and mostly write an acceptable value back. The result tells the caller whether the entry stands.
 * Two of them also send the focus to a field through XSETFOCUS. A separate helper hands addresses
 * to the desktop.
 */
#include "commonscreens/validacoes.h"

#include <QProcess>

#include "base/pictures.h"
#include "common/numeros.h"
#include "common/texto.h"
#include "data/ambiente.h"
#include "engine/table.h"
#include "kit/dialog.h"
#include "kit/kit.h"
#include "kit/msg.h"

namespace {

const QString kInfo = QStringLiteral("Informação");

// TITDN and TITDNVB differ only in the option text they pass here; a spacing that does not match
// it gets the fixed-day caption.
QString tituloDias(const QString& espacamento, const QString& numeroDias) {
    return IGUAL(espacamento, numeroDias) ? QStringLiteral("Nro.Dias") : QStringLiteral("Todo Dia");
}

}  // namespace

bool CHECADATAFINAL(kit::Dialog& d, const QDate& inicio, const QString& fim) {
    const QDate f = d.date(fim);
    // A missing date on either side passes, so the period can be filled in any order; equal dates
    // pass too.
    if (f.isNull() || inicio.isNull() || inicio <= f) return true;
    kit::MsgAlert(QStringLiteral("A Data Final deve ser igual ou maior que a Data Inicial"), kInfo);
    d.setValue(fim, QDate());
    XSETFOCUS(d, fim);
    return false;
}

bool CHECADIA31(kit::Dialog& d, const QString& dia, const QString& espacamento) {
    const double v = d.num(dia);
    if (!IGUAL(espacamento, QStringLiteral("Todo Dia")) || (v >= 1 && v <= 31)) return true;
    kit::MsgAlert(
        QStringLiteral("Para que os vencimentos fiquem corretos é necessário escolher um dia entre 1 e 31."),
        kInfo);
    d.setValue(dia, 1.0);
    return false;
}

QString TITDN(kit::Dialog& d, const QString& espacamento, const QString& rotulo) {
    const QString t = tituloDias(espacamento, QStringLiteral("Número de Dias"));
    if (!rotulo.isEmpty()) d.setCaption(rotulo, t);
    return t;
}

QString TITDNVB(kit::Dialog& d, const QString& espacamento, const QString& rotulo) {
    const QString t = tituloDias(espacamento, QStringLiteral("Nro. de Dias"));
    if (!rotulo.isEmpty()) d.setCaption(rotulo, t);
    return t;
}

bool CHECAEV(kit::Dialog& d, const QString& entrada, double total) {
    // Money compared to the cent, so a total carrying binary noise still
    // accepts a down payment equal to it.
    if (ARRED(d.num(entrada), 2) <= ARRED(total, 2)) return true;
    kit::MsgAlert(QStringLiteral("A Entrada precisa ser menor ou igual ao valor total."), kInfo);
    d.setValue(entrada, 0.0);
    return false;
}

bool CHECAVALORENTRADA(kit::Dialog& d, const QString& entrada, double aPagar) {
    if (ARRED(d.num(entrada), 2) <= ARRED(aPagar, 2)) return true;
    kit::MsgInfo(QStringLiteral("O valor da entrada deve ser menor que o valor total a ser pago."), kInfo);
    d.setValue(entrada, 0.0);
    return false;
}

bool CHECAEXISTEVEN(kit::Dialog& d, const QString& codVen, const QString& comissao) {
    if (!d.isEnabled(comissao)) return false;
    if (codVen.trimmed().isEmpty() && d.num(comissao) != 0.0) {
        kit::MsgAlert(
            QStringLiteral("Para colocar um valor de comissão é necessário colocar o vendedor/funcionário "
                           "que receberá a comissão."),
            kInfo);
        // The percentage is zeroed and the focus sent back, yet the result stays true; false is
        // returned only for a disabled field.
        d.setValue(comissao, 0.0);
        XSETFOCUS(d, comissao);
    }
    return true;
}

QString TESTATAM(int maximo, const QString& texto) {
    QString t = texto;
    while (t.endsWith(u' ')) t.chop(1);
    // Trailing spaces are gone by now, so padding does not count toward the limit.
    if (t.size() > maximo)
        kit::MsgAlert(QStringLiteral("Nesse campo são aceitos apenas ") +
                          ALINHADIR(QString::number(maximo), 10) + QStringLiteral(" Caracteres"),
                      QStringLiteral("Limite de Caracteres !!"));
    return QString();
}

bool FORMATA_HORA(kit::Dialog& d, const QString& hora) {
    const QString text = d.value(hora).toString();
    auto part = [&](int pos) {
        // Hours start at position 0 and minutes at 3, so the character between them is not looked
        // at. With "09:  " the blank minutes count as 0 and the field becomes "09:00".
        const QString p = text.mid(pos, 2);
        return p.trimmed().isEmpty() ? 0.0 : VALTEXTO(p);
    };
    const double h = part(0);
    const double m = part(3);
    if (h < 0 || m < 0 || h >= 24 || m >= 60) {
        kit::MsgAlert(QStringLiteral("Horário inválido, digite um horário válido entre 0:00 e 23:59"), kInfo);
        d.setValue(hora, QStringLiteral("00:00"));
        return false;
    }
    d.setValue(hora, ZEROCOD(QString::number(h, 'f', 0), 2) + u':' + ZEROCOD(QString::number(m, 'f', 0), 2));
    return true;
}

QString XSETFOCUS(kit::Dialog& d, const QString& campo) {
    // The kit defers the move itself (10 ms, caret at the start) when a
    // field check changes the focus.
    d.setFocusNow(campo);
    return QString();
}

QStringList& ABREURL_ABERTAS() {
    // One list lives for the whole run and is handed out by reference, so a caller can empty it as
    // well as read it.
    static QStringList list;
    return list;
}

bool ABREURL(const QString& endereco) {
    const QString a = endereco.trimmed();
    // The address goes to the handler as one argument; one that could be read
    // as an option is refused.
    if (a.isEmpty() || a.startsWith(u'-')) return false;
    if (kit::headless()) {
        ABREURL_ABERTAS() << a;
        return true;
    }
    // True means that the handler process started, not that it managed to open the address.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {a});
}
