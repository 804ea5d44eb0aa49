#include "reports/pagar_linhas.h"

#include "printing/motor.h"
#include "reports/pagar_motor.h"

using namespace Qt::StringLiterals;
using rel::corta;
using rel::data;
using rel::valor;

namespace parc {

namespace {

QString parte(const Parcela& p, int n) { return corta(p.parte, 6) + u'/' + corta(p.nome, n); }
QString junta(const QStringList& l) { return l.join(u' '); }
QString dataCurta(const QDate& d) { return d.isValid() ? d.toString(u"dd/MM/yy"_s) : u"  /  /  "_s; }

// Line 2 of L10 and L12: dates, value, open balance, paid.
QString segundaL10(const Parcela& p) {
    return junta({data(p.emis), data(p.venc), data(p.dpagto), valor(p.valor),
                  valor(p.abertoMostrado(), u"@E 9,999,999,999.99"_s)}) +
           u"  "_s + valor(p.vpago);
}

// Line 2 of L17 and L18.
QString segundaL17(const Parcela& p) {
    return junta({data(p.emis), data(p.venc), data(p.dpagto), valor(p.valor)}) + u"    "_s +
           valor(p.abertoMostrado()) + u' ' + valor(p.vpago);
}

}  // namespace

Linhas monta(int layout, const Parcela& p, L13 esp) {
    Linhas l;
    const QString cod = corta(p.codigo, 10), doc = corta(p.doc, 10);
    const QString dt = data(p.data), q = valor(p.quantia);
    switch (layout) {
        case 1:
            l.texto = {junta({cod, corta(p.refer, 43), dt, q})};
            break;
        case 2:
            l.texto = {junta({parte(p, 36), doc, dt, q})};
            break;
        case 3:
            l.texto = {junta({cod, parte(p, 36), dt, q})};
            break;
        case 4:
            l.texto = {junta({cod, parte(p, 20), doc, corta(p.port, 30)}),
                       junta({corta(p.refer, 43), data(p.venc), data(p.emis), q})};
            l.fim = Linhas::Iguais;
            break;
        case 5:
            l.texto = {junta({cod, doc, corta(p.refer, 32), dt, q})};
            break;
        case 6:
            l.texto = {junta({cod, corta(p.refer, 32), data(p.emis), dt, q})};
            break;
        case 7:
            l.texto = {junta({parte(p, 25), data(p.emis), doc, dt, q})};
            break;
        case 8:
            l.texto = {junta({cod, parte(p, 25), data(p.emis), dt, q})};
            break;
        case 9:
            l.texto = {
                junta({cod, parte(p, 7), data(p.emis), data(p.venc), data(p.dpagto),
                       valor(p.abertoMostrado(), u"@E 999,999.99"_s), valor(p.vpago, u"@E 999,999.99"_s)})};
            break;
        case 10:
            l.texto = {junta({cod, parte(p, 36), corta(p.refer, 25)}), segundaL10(p)};
            l.fim = Linhas::Regra;
            break;
        case 11:
            l.texto = {junta({cod, doc, data(p.emis), data(p.venc), data(p.dpagto),
                              valor(p.abertoMostrado(), u"@E 9,999,999.99"_s),
                              valor(p.vpago, u"@E 9,999,999.99"_s)})};
            break;
        case 12:
            l.texto = {junta({cod, doc, corta(p.refer, 50)}), segundaL10(p)};
            l.fim = Linhas::Regra;
            break;
        case 13:
        case 131: {
            // L13b (131): line 1 with the account-group spacing, line 2 with the party-group spacing.
            const bool um = layout == 131 ? false : esp == L13::GrupoParte;
            const bool dois = layout == 131 ? true : esp == L13::GrupoParte;
            l.texto = {cod + u' ' + parte(p, 50) + (um ? u"  "_s : u" "_s) + doc,
                       corta(p.refer, 50) + u' ' + dt +
                           (dois ? u"     "_s + q : u" "_s + valor(p.quantia, u"@E 999,999,999,999.99"_s))};
            l.fim = Linhas::Regra;
            break;
        }
        case 14:
            l.texto = {parte(p, 50) + QString(9, u' ') + q};
            break;
        case 15:
            l.texto = {junta({parte(p, 43), valor(p.vpago), valor(p.abertoMostrado())})};
            break;
        case 16:
            l.texto = {junta({cod, corta(p.refer, 32), doc, dt, q})};
            break;
        case 17:
            l.texto = {junta({cod, doc, corta(p.refer, 50)}), segundaL17(p)};
            break;
        case 18:
            l.texto = {junta({cod, doc, parte(p, 20), corta(p.refer, 30)}), segundaL17(p)};
            break;
        case 19:
            l.texto = {junta({cod, QString(p.tipo), parte(p, 23), doc, dt, q})};
            break;
        case 20:
            l.texto = {junta({data(p.emis), cod, corta(p.refer, 32), data(p.venc), q})};
            break;
        case 21:
            l.texto = {junta({data(p.emis), parte(p, 25), doc, data(p.venc), q})};
            break;
        case 22:
            l.texto = {junta({data(p.emis), cod, parte(p, 25), data(p.venc), q})};
            break;
        case 23:
            l.texto = {junta({data(p.emis), cod, doc, corta(p.refer, 21), data(p.venc), q})};
            break;
        case 24:
            l.texto = {QString(p.tipo) + u"   "_s + corta(p.parte, 6) + u'/' + corta(p.nome, 32) + u' ' +
                       junta({doc, data(p.venc), q})};
            break;
        case 25:
            l.texto = {junta({cod, doc, dataCurta(p.venc), valor(p.quantia, u"@E 99,999.99"_s)})};
            break;
        default:
            break;
    }
    return l;
}

}  // namespace parc
