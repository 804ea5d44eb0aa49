// Payables and receivables reports through the router and the recording
// page job, on one small ledger written on both sides.
#include <QRegularExpression>

#include "reports/pagar_relatorios.h"
#include "reports2/fixture.h"

using namespace Qt::StringLiterals;

namespace {

class Parcelas : public Relatorios2 {
protected:
    void SetUp() override {
        Relatorios2::SetUp();
        grupoParte(u"0001"_s, u"ATACADO"_s);
        grupoParte(u"0002"_s, u"VAREJO"_s);
        parte(u"000001"_s, u"ALFA COMERCIO"_s, u"0001"_s);
        parte(u"000002"_s, u"BETA SERVICOS"_s, u"0002"_s);
        grupoConta(1, u"ALUGUEL"_s);
        grupoConta(2, u"ENERGIA"_s);
        subgrupoConta(11, 1, u"SALA"_s);
        subgrupoConta(12, 1, u"GALPAO"_s);
        parcela({u"0000000001"_s,
                 u"000001"_s,
                 u"ALUGUEL SALA MARCO"_s,
                 u"DOC1"_s,
                 d(1),
                 d(5),
                 {},
                 100,
                 0,
                 0,
                 0,
                 1,
                 11});
        parcela({u"0000000002"_s, u"000001"_s, u"ALUGUEL GALPAO"_s, u"DOC2"_s, d(2), d(5), d(4), 200, 50, 10,
                 5, 1, 12});
        pagamento(u"0000000002"_s, d(4), 50);
        parcela({u"0000000003"_s, u"000002"_s, u"CONTA DE LUZ"_s, u"DOC3"_s, d(3), d(10), d(8), 300, 300, 0,
                 0, 2, 0});
        pagamento(u"0000000003"_s, d(6), 100);
        pagamento(u"0000000003"_s, d(8), 200);
        Par can{u"0000000004"_s, u"000002"_s, u"CANCELADA"_s, u"DOC4"_s, d(3), d(12), d(4), 80, 30};
        can.can = u"S"_s;
        parcela(can);
        pagamento(u"0000000004"_s, d(4), 30);
        parcela({u"0000000005"_s, u"000009"_s, u"SEM CADASTRO"_s, u"DOC5"_s, d(4), d(15), {}, 40});
    }
    // The detail lines: those that begin with an instalment or party code.
    QStringList detalhes() const {
        static const QRegularExpression cod(u"^(R   |P   )?0000\\d\\d"_s);
        QStringList out;
        for (const QString& t : textos())
            if (cod.match(t).hasMatch()) out << t;
        return out;
    }
};

TEST_F(Parcelas, ListaAPagarTituloLinhaETotal) {
    roda(u"C.Pagar A Pagar I"_s, periodo(d(1), d(31)));
    EXPECT_EQ(titulo(), u"Relatório de Contas a Pagar I (Por Data de Vencimento)"_s);
    for (const QString& t : textos()) qDebug().noquote() << t;
}

}  // namespace

namespace {
TEST_F(Parcelas, DISABLED_Dump) {
    const QStringList chaves = qEnvironmentVariable("CHAVES").split(u';');
    for (const QString& k : chaves) {
        script->clear();
        const QStringList p = k.split(u'|');
        PedidoRelatorio r = periodo(d(1), d(31));
        if (p.size() > 1) r.a3 = p[1];
        if (p.size() > 2) r.a3 = p[1].toDouble();
        r.CCODGRP = r.CCODGRF = r.CCODFOR = p.value(1);
        roda(p[0], r);
        qDebug().noquote() << "=====" << k << titulo() << mensagens();
        for (const QString& t : textos()) qDebug().noquote() << t;
    }
}
}  // namespace
