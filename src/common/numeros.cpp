/*
 * Turns typed text into numbers and codes of fixed width, with VALTEXTO reading the number and
 * zeroFill writing it back.
 */
#include "common/numeros.h"

#include <cmath>

#include "data/cadastro_lido.h"
#include "engine/values.h"

double ARRED(double value, int decimals) { return engine::roundDecimal(value, decimals); }

// A zero divisor gives 0 instead of infinity.
double DIVIDE(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

// Reads the leading number and stops at the first character that does not fit: " 12a5" gives 12,
// "1.5.2" gives 1.5 and "abc" gives 0.
double VALTEXTO(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace()) ++i;
    QString num;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) num += text.at(i++);
    bool point = false;
    bool digits = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            num += c;
            digits = true;
        } else if (c == u'.' && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    return num.toDouble();
}

namespace {
// xBase STRZERO of a whole number; asterisks when too wide.
QString zeroFill(double n, int width) {
    const double v = ARRED(n, 0);
    QString s = QString::number(std::abs(v), 'f', 0);
    if (v < 0) s.prepend(u'-');
    // The sign counts towards the width: for width 4, -7 becomes "-007" and 12345 becomes "****".
    if (s.size() > width) return QString(width, u'*');
    if (v < 0) return QStringLiteral("-") + s.mid(1).rightJustified(width - 1, u'0');
    return s.rightJustified(width, u'0');
}

}  // namespace

QString ZEROCOD(const QString& typed, int width) { return zeroFill(VALTEXTO(typed), width); }

QString PROCOD(const QString& typed) { return typed.trimmed().left(10).rightJustified(10, u' '); }

// A register with a width has zero-filled codes; otherwise the code is right-aligned in ten
// characters.
QString codigoDeCadastro(const TipoCadastro& tc, const QString& typed) {
    return tc.largura > 0 ? ZEROCOD(typed, tc.largura) : PROCOD(typed);
}
