#include "reports/pagar_linhas.h"

#include "printing/motor.h"
#include "reports/linguagem_linhas.h"
#include "reports/pagar_motor.h"

using namespace Qt::StringLiterals;
using rel::corta;
using rel::data;
using rel::valor;
using relrep::montaItens;
using relrep::picture;

namespace parc {

namespace {

// The layouts as data. Items: cod (code), pN (party code, "/" and name cut
// to N), doc, rN (reference cut to N), port (bearer), dt (the report's
// date), em (issue), ve (due), vy (due, two-digit year), dp (last payment),
// q (the report's amount), ab (open balance shown), pg (paid), vl (value),
// k (kind letter), bN (N blanks); an amount may carry its picture
// ("q@E_99,999.99"). A last line "-" is a rule, "=" a bold line of "=".
struct Layout {
    const char* id;
    const char* linhas;
};
const Layout LAYOUTS[] = {
    {"1", "cod r43 dt q"},
    {"2", "p36 doc dt q"},
    {"3", "cod p36 dt q"},
    {"4", "cod p20 doc port|r43 ve em q|="},
    {"5", "cod doc r32 dt q"},
    {"6", "cod r32 em dt q"},
    {"7", "p25 em doc dt q"},
    {"8", "cod p25 em dt q"},
    {"9", "cod p7 em ve dp ab@E_999,999.99 pg@E_999,999.99"},
    {"10", "cod p36 r25|em ve dp vl ab@E_9,999,999,999.99+b2+pg|-"},
    {"11", "cod doc em ve dp ab@E_9,999,999.99 pg@E_9,999,999.99"},
    {"12", "cod doc r50|em ve dp vl ab@E_9,999,999,999.99+b2+pg|-"},
    {"13g", "cod p50+b2+doc|r50 dt+b5+q|-"},                 // party-group spacing
    {"13c", "cod p50 doc|r50 dt q@E_999,999,999,999.99|-"},  // account-group spacing
    {"13b", "cod p50 doc|r50 dt+b5+q|-"},                    // L13b
    {"14", "p50+b9+q"},
    {"15", "p43 pg ab"},
    {"16", "cod r32 doc dt q"},
    {"17", "cod doc r50|em ve dp vl+b4+ab pg"},
    {"18", "cod doc p20 r30|em ve dp vl+b4+ab pg"},
    {"19", "cod k p23 doc dt q"},
    {"20", "em cod r32 ve q"},
    {"21", "em p25 doc ve q"},
    {"22", "em cod p25 ve q"},
    {"23", "em cod doc r21 ve q"},
    {"24", "k+b3+p32 doc ve q"},
    {"25", "cod doc vy q@E_99,999.99"},
};

QString quantia(const QString& t, int prefixo, double v) {
    return t.size() > prefixo ? valor(v, picture(t.mid(prefixo))) : valor(v);
}

QString item(const QString& t, const Parcela& p) {
    if (t == u"cod") return corta(p.codigo, 10);
    if (t == u"doc") return corta(p.doc, 10);
    if (t == u"port") return corta(p.port, 30);
    if (t == u"dt") return data(p.data);
    if (t == u"em") return data(p.emis);
    if (t == u"ve") return data(p.venc);
    if (t == u"dp") return data(p.dpagto);
    if (t == u"vy") return p.venc.isValid() ? p.venc.toString(u"dd/MM/yy"_s) : u"  /  /  "_s;
    if (t == u"k") return QString(p.tipo);
    if (t.startsWith(u"ab")) return quantia(t, 2, p.abertoMostrado());
    if (t.startsWith(u"pg")) return quantia(t, 2, p.vpago);
    if (t.startsWith(u"vl")) return quantia(t, 2, p.valor);
    if (t.startsWith(u'q')) return quantia(t, 1, p.quantia);
    if (t.startsWith(u'p')) return corta(p.parte, 6) + u'/' + corta(p.nome, t.mid(1).toInt());
    if (t.startsWith(u'r')) return corta(p.refer, t.mid(1).toInt());
    if (t.startsWith(u'b')) return QString(t.mid(1).toInt(), u' ');
    return {};
}

}  // namespace

Linhas monta(int layout, const Parcela& p, L13 esp) {
    QString id = QString::number(layout);
    if (layout == 131)
        id = u"13b"_s;
    else if (layout == 13)
        id = esp == L13::GrupoParte ? u"13g"_s : u"13c"_s;
    Linhas l;
    for (const Layout& x : LAYOUTS) {
        if (id != QLatin1String(x.id)) continue;
        QString texto = QString::fromLatin1(x.linhas);
        if (texto.endsWith(u"|-"_s)) {
            l.fim = Linhas::Regra;
            texto.chop(2);
        } else if (texto.endsWith(u"|="_s)) {
            l.fim = Linhas::Iguais;
            texto.chop(2);
        }
        l.texto = montaItens(texto, [&](const QString& t) { return item(t, p); });
        break;
    }
    return l;
}

}  // namespace parc
