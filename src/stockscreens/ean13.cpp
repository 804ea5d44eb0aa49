#include "stockscreens/ean13.h"

#include <QtMath>

#include "common/digitos.h"
#include "kit/pagejob.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Set A (odd parity), set C (the right half); set B is set C reversed.
const char* const kA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                            "1001110", "1010000", "1000100", "1001000", "1110100"};
// Sets of the left six digits by the first digit ("A" or "B" per position).
const char* const kParidade[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                   "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

int digito(const QString& s, int i) {
    const QChar c = s.at(i);
    return c.isDigit() ? c.digitValue() : 0;
}

QString setB(int d) {
    QString s = QString::fromLatin1(kC[d]);
    std::reverse(s.begin(), s.end());
    return s;
}

}  // namespace

QString EAN13_CODIGO(const QString& codigo) {
    const QString doze = codigo.left(12).leftJustified(12, u'0');
    return doze + DIGITOCODBAR(doze);
}

QString _EAN13(const QString& codigo) {
    const QString c = EAN13_CODIGO(codigo);
    const int primeiro = digito(c, 0);
    QString m = u"101"_s;
    for (int i = 1; i <= 6; ++i) {
        const int d = digito(c, i);
        m += kParidade[primeiro][i - 1] == 'A' ? QString::fromLatin1(kA[d]) : setB(d);
    }
    m += u"01010"_s;
    for (int i = 7; i <= 12; ++i) m += QString::fromLatin1(kC[digito(c, i)]);
    m += u"101"_s;
    return m;
}

QString _EAN13BL() { return u"101"_s + QString(42, u'0') + u"01010"_s + QString(42, u'0') + u"101"_s; }

int CM_PARA_PIXELS(double cm, double dpi) { return qRound(cm * 10.0 * dpi / 25.4); }

void GO_CODE(kit::PageJob& job, const QString& modulos, double top, double left, int larguraModulo,
             int altura) {
    for (int i = 0; i < modulos.size(); ++i) {
        if (modulos.at(i) != u'1') continue;
        const double x = left + i * larguraModulo;
        job.fill(top, x, top + altura, x + larguraModulo, Qt::black);
    }
}

void BARLEN13(kit::PageJob& job, const QString& codigo13, double top, double left, int larguraModulo,
              int altura) {
    // A digit sits in a 7-module cell; Arial digits are about 0.556 em wide,
    // so a character 5.6 modules wide is an em of about 10 modules.
    const double emPixels = 5.6 * larguraModulo / 0.556;
    const kit::PrintFont fonte{.family = u"Arial"_s, .points = emPixels * 72.0 / job.dpiY(), .bold = false};
    const double linha = top + 0.9 * altura;
    const double folga = 0.7 * larguraModulo;  // centres 5.6 modules in 7
    job.say(linha, left - 8 * larguraModulo + folga, codigo13.mid(0, 1), fonte);
    for (int i = 1; i < 7; ++i)
        job.say(linha, left + (3 + 7 * (i - 1)) * larguraModulo + folga, codigo13.mid(i, 1), fonte);
    for (int i = 7; i < 13; ++i)
        job.say(linha, left + (50 + 7 * (i - 7)) * larguraModulo + folga, codigo13.mid(i, 1), fonte);
}

void EAN13(kit::PageJob& job, double top, double left, const QString& codigo, double larguraModuloCm,
           double alturaCm, bool comDigitos) {
    const int modulo = std::max(1, CM_PARA_PIXELS(larguraModuloCm, job.dpiX()));
    const int altura = std::max(1, CM_PARA_PIXELS(alturaCm, job.dpiY()));
    const QString codigo13 = EAN13_CODIGO(codigo);
    // Data bars 90 % of the height, then the guards the whole height.
    GO_CODE(job, _EAN13(codigo13), top, left, modulo, qRound(altura * 0.9));
    GO_CODE(job, _EAN13BL(), top, left, modulo, altura);
    if (comDigitos) BARLEN13(job, codigo13, top, left, modulo, altura);
}
