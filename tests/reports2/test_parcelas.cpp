// Payables and receivables reports through the router and the recording
// page job, on one small ledger written on both sides.
#include <QRegularExpression>
#include <QSet>

#include "common/routines.h"
#include "printing/txtpreview.h"
#include "reports/pagar_relatorios.h"
#include "reports2/fixture.h"
#include "support/chaves.h"
#include "support/quebras.h"

using namespace Qt::StringLiterals;

namespace {

// Runs reports by their menu keys against a small March 2024 ledger and compares the recorded
// titles, lines, messages and page breaks with literal expected text. The fixture's SetUp fills
// the ledger before each test, so every expected total derives from those five instalments plus
// whatever rows the test adds itself. A test calls roda with a key and a period, then reads the
// outcome through textos, corpo, detalhes or mensagens. The script object records output
// cumulatively, so tests that run several reports clear it between runs.
class Parcelas : public Relatorios2 {
protected:
    // The five instalments cover the states the reports must tell apart: open (1), partly paid
    // (2), settled in two payments (3), cancelled after a payment (4) and open with an
    // unregistered party (5). Open balances are 100 + 155 + 40 = 295 and payments are 50 + 100 +
    // 200 = 350; changing any row here shifts totals in many tests.
    void SetUp() override {
        // The base set-up runs first, since the helpers below write rows into what it prepares.
        Relatorios2::SetUp();
        grupoParte(u"0001"_s, u"ATACADO"_s);
        grupoParte(u"0002"_s, u"VAREJO"_s);
        parte(u"000001"_s, u"ALFA COMERCIO"_s, u"0001"_s);
        parte(u"000002"_s, u"BETA SERVICOS"_s, u"0002"_s);
        grupoConta(1, u"ALUGUEL"_s);
        grupoConta(2, u"ENERGIA"_s);
        subgrupoConta(11, 1, u"SALA"_s);
        subgrupoConta(12, 1, u"GALPAO"_s);
        // The positional fields are code, party, history, document, issue date, due date, last
        // payment date, value, paid, surcharge, discount, group and subgroup. An empty date means
        // no payment yet.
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
        // The paid amount stands both on the instalment (50) and as a payment row. Open balances
        // and paid listings are checked separately, so the two have to agree.
        pagamento(u"0000000002"_s, d(4), 50);
        parcela({u"0000000003"_s, u"000002"_s, u"CONTA DE LUZ"_s, u"DOC3"_s, d(3), d(10), d(8), 300, 300, 0,
                 0, 2, 0});
        // Two payments for one instalment separate the reports that print a line per payment from
        // those that print a line per instalment. Their sum, 100 + 200, equals the 300 on the
        // instalment, so nothing stays open.
        pagamento(u"0000000003"_s, d(6), 100);
        pagamento(u"0000000003"_s, d(8), 200);
        // The payment falls inside the month on purpose: if cancelled rows leaked in, the open
        // total would be 345 instead of 295 and the paid total 380 instead of 350.
        Par can{u"0000000004"_s, u"000002"_s, u"CANCELADA"_s, u"DOC4"_s, d(3), d(12), d(4), 80, 30};
        can.can = u"S"_s;
        parcela(can);
        pagamento(u"0000000004"_s, d(4), 30);
        // Party 000009 is not registered by this set-up and no group is given, so grouped reports
        // must still print the row, with a blank name and under blank headings.
        parcela({u"0000000005"_s, u"000009"_s, u"SEM CADASTRO"_s, u"DOC5"_s, d(4), d(15), {}, 40});
    }
    // The detail lines: those that begin with an instalment or party code.
    QStringList detalhes() const {
        // Matches both ten-digit instalment codes and six-digit party codes, with the optional R
        // or P mark of the combined report in front. Headings such as "Grupo:0001/ATACADO" fail
        // because the match is anchored at the start of the line.
        static const QRegularExpression cod(u"^(R   |P   )?0000\\d\\d"_s);
        QStringList out;
        for (const QString& t : textos())
            if (cod.match(t).hasMatch()) out << t;
        return out;
    }
};

// Every routine of the four families is registered and reached by a key,
// and every key that reaches one of them prints a page (or text) or says
// why not.
TEST_F(Parcelas, CadaRotinaDasQuatroFamiliasRodaPorSuasChaves) {
    // Gathers the routines to be checked from the two lists the code supplies plus the stock ones
    // named here, so a routine added to parc::rotinasPagar or parc::rotinasReceber is covered
    // without touching this test.
    QStringList nossas = parc::rotinasPagar() + parc::rotinasReceber();
    nossas << u"RIESTQ"_s << u"RIESTQ2"_s << u"RIESTQ3"_s << u"RIESTQ4"_s << u"RIESTQ5"_s << u"RIESTQ6"_s
           << u"RIESTQ7"_s << u"RESTMIN"_s << u"RESTMIN2"_s << u"RESTMINGRP"_s << u"RESTMINUMGRP"_s
           << u"RIESTQGRP1"_s << u"RIESTQGRP2"_s << u"RIESTQGRP3"_s << u"RIESTQGRP4"_s;
    // This family is taken by prefix from the full routine list, so new members join the check by
    // themselves.
    for (const QString& r : ROTINAS_RELATORIO())
        if (r.startsWith(u"RMOVESTQ"_s)) nossas << r;
    nossas.removeDuplicates();
    const QStringList registradas = ROTINAS_REGISTRADAS();
    for (const QString& r : nossas) EXPECT_TRUE(registradas.contains(r)) << r.toStdString();

    // The empty handler stands in for whoever would look at a text preview while all the keys run;
    // it is removed again after the loop.
    TTxtPreview::aoAbrir([](TTxtPreview&) {});
    // One request serves every key, so it carries a party code, group codes and a supplier code
    // together; each report can find the selection it needs.
    PedidoRelatorio p = periodo(d(1), d(31), u"000001"_s);
    p.CCODGRP = p.CCODGRF = u"0001"_s;
    p.CCODFOR = u"000001"_s;
    const ChavesRodadas rodadas = rodaCadaChave(
        *script, QSet<QString>(nossas.begin(), nossas.end()), [&p](const QString&) { return p; },
        [this](const QString&, const QString& rotina) {
            // A run must leave a page job or a message. The one routine named here is excused from
            // that, but not from the check below for unexpected calls.
            EXPECT_TRUE(!script->pageJobs().isEmpty() || !mensagens().isEmpty() ||
                        rotina == u"REL_AREC_UMCLI40");
            EXPECT_TRUE(script->unexpected().isEmpty());
        });
    TTxtPreview::aoAbrir({});
    // The reverse check: a routine can be registered and still have no key leading to it, which
    // the per-key callback would not notice.
    for (const QString& r : nossas)
        EXPECT_TRUE(rodadas.rotinas.contains(r)) << r.toStdString() << " reached by no key";
}

TEST_F(Parcelas, ListaAPagarTituloLinhaETotal) {
    roda(u"C.Pagar A Pagar I"_s, periodo(d(1), d(31)));
    EXPECT_EQ(titulo(), u"Relatório de Contas a Pagar I (Por Data de Vencimento)"_s);
    const QStringList t = textos();
    EXPECT_TRUE(
        t.contains(u"Lançamento Histórico                                   D.Venc.         V.a Pagar"_s));
    // value + surcharge - discount - paid: 200 + 10 - 5 - 50
    EXPECT_TRUE(
        t.contains(u"0000000002 ALUGUEL GALPAO                              05/03/2024         155,00"_s));
    EXPECT_FALSE(t.join(u'\n').contains(u"CANCELADA"_s));  // cancelled after a payment: in no report
    // 100 + 155 + 40 = 295: the settled instalment adds nothing and the cancelled one is left out.
    EXPECT_EQ(t.last(),
              u"Valor Total......................................................:        295,00"_s);
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(Parcelas, PagamentosUmaLinhaPorAtoEPagasAPagarUmaPorParcela) {
    // Instalment 3 appears twice, once for each payment and with that payment's own date. The
    // total is 50 + 100 + 200 = 350, without the 30 paid on the cancelled instalment.
    roda(u"C.Pagar Pagas I"_s, periodo(d(1), d(31)));
    EXPECT_EQ(
        detalhes(),
        (QStringList{u"0000000002 ALUGUEL GALPAO                              04/03/2024          50,00"_s,
                     u"0000000003 CONTA DE LUZ                                06/03/2024         100,00"_s,
                     u"0000000003 CONTA DE LUZ                                08/03/2024         200,00"_s}));
    EXPECT_EQ(textos().last(),
              u"Valor Total......................................................:        350,00"_s);

    // Without this, the texts of the first report would still be among the recorded output when
    // the second is checked.
    script->clear();
    roda(u"C.Pagar Pagas/A Pagar I"_s, periodo(d(1), d(31)));
    // Here the two payments of instalment 3 collapse into one line: issued on the 3rd, due on the
    // 10th, last paid on the 8th, 0,00 open and 300,00 paid. The party name is cut to seven
    // characters to fit.
    EXPECT_TRUE(
        contem(u"0000000003 000002/BETA SE 03/03/2024 10/03/2024 08/03/2024       0,00     300,00"_s));
    const QStringList t = textos();
    EXPECT_EQ(
        t.mid(t.size() - 2),
        (QStringList{u"Valor Total a Pagar..............................................:        295,00"_s,
                     u"Valor Total Pago.................................................:        350,00"_s}));
}

TEST_F(Parcelas, GruposESubgruposComSubtotaisNaOrdemDosGrupos) {
    // The blank group comes first and GALPAO (12) precedes SALA (11), so sections do not follow
    // ascending codes. ENERGIA has no section because its only instalment is settled. Each
    // subgroup closes with its total, and the group adds them: 155 + 100 = 255.
    roda(u"C.Pagar A Pagar GPA SGP I"_s, periodo(d(1), d(31)));
    EXPECT_EQ(
        corpo(),
        (QStringList{u"Grupo:"_s + QString(50, u' '), u"Subgrupo:"_s + QString(50, u' '),
                     u"000009/                                     DOC5       15/03/2024          40,00"_s,
                     u"Valor Total de Contas a Pagar deste Subgrupo de Contas a Pagar...:         40,00"_s,
                     u"Valor Total de Contas a Pagar deste Grupo de Contas a Pagar......:         40,00"_s,
                     u"Grupo:ALUGUEL"_s.leftJustified(56), u"Subgrupo:GALPAO"_s.leftJustified(59),
                     u"000001/ALFA COMERCIO                        DOC2       05/03/2024         155,00"_s,
                     u"Valor Total de Contas a Pagar deste Subgrupo de Contas a Pagar...:        155,00"_s,
                     u"Subgrupo:SALA"_s.leftJustified(59),
                     u"000001/ALFA COMERCIO                        DOC1       05/03/2024         100,00"_s,
                     u"Valor Total de Contas a Pagar deste Subgrupo de Contas a Pagar...:        100,00"_s,
                     u"Valor Total de Contas a Pagar deste Grupo de Contas a Pagar......:        255,00"_s,
                     u"Valor Total a Pagar..............................................:        295,00"_s}));
}

TEST_F(Parcelas, TotaisPorDiaDeVencimento) {
    roda(u"C.Pagar A Pagar TotDia"_s, periodo(d(1), d(31)));
    const QStringList c = corpo();
    // Two rows and a total for the 5th, one row and a total for the 15th, then the grand total
    // make six lines. The assertion stops the test before the fixed indexes below could run past
    // the list.
    ASSERT_EQ(c.size(), 6);
    EXPECT_EQ(c[2], u"Valor Total a Pagar do dia:05/03/2024............................:        255,00"_s);
    EXPECT_EQ(c[4], u"Valor Total a Pagar do dia:15/03/2024............................:         40,00"_s);
    EXPECT_EQ(c[5], u"Valor Total a Pagar..............................................:        295,00"_s);
    script->clear();
    // A period of a single day includes that day at both ends: instalments 1 and 2, both due on
    // the 5th, give 100 + 155 = 255.
    roda(u"C.Receber A Receber TotDia"_s, periodo(d(5), d(5)));
    EXPECT_TRUE(
        contem(u"Valor Total a Receber do dia:05/03/2024..........................:        255,00"_s));
}

// Empty selections: the report's message titled "Informação" and no page,
// or (plain listings that do not test their rows) a page with a zero total.
TEST_F(Parcelas, MensagensDeNadaAImprimir) {
    // One report run with its expected outcome. The entity is a QVariant because some reports
    // select by a text code (a party) and others by a number (a group or subgroup).
    struct Caso {
        const char* chave;
        QDate de, ate;
        QVariant entidade;
        const char* mensagem;  // nullptr: a page with a zero total
    };
    // Each selection is empty for its own reason: nothing is due from the 20th to the 25th, party
    // 000009 has made no payment, group 2 holds only the settled instalment 3, and subgroup 99
    // does not exist. The period from the 8th to the 10th is used twice, since the plain list
    // prints a zero total where the grouped one gives a message.
    const Caso casos[] = {
        {"C.Pagar A Pagar I", d(20), d(25), {}, "Nenhuma Conta a Pagar nesse período"},
        {"C.Pagar A Pagar I", d(8), d(10), {}, nullptr},  // only a settled instalment falls there
        {"C.Pagar A Pagar GPA SGP I", d(8), d(10), {}, "Nenhuma conta a pagar nesse período."},
        {"C.Pagar Pagas FOR I", d(1), d(31), u"000009"_s,
         "Nenhuma conta paga nesse período para esse fornecedor."},
        {"C.Receber Recebidas CLI I", d(1), d(31), u"000009"_s,
         "Nenhuma conta recebida nesse período desse cliente."},
        {"C.Pagar A Pagar Um GPA I", d(1), d(31), 2.0,
         "Nenhuma conta a pagar para esse grupo de contas a pagar nesse período."},
        {"C.Receber A Receber Um SGR I", d(1), d(31), 99.0,
         "Nenhuma conta a receber desse subgrupo de contas a receber nesse período."},
        {"C.Pagar PAG CEM I",
         d(20),
         d(25),
         {},
         "Nenhuma Conta a Pagar ou cheque emitido em aberto nesse período"},
        {"A Rec/A Pag I", d(20), d(25), {}, "Nenhuma conta a receber ou a pagar nesse período."},
        {"C.Receber A Receber CLI 40", d(20), d(25), u"000001"_s,
         "Nenhuma conta a receber nesse período deste cliente."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        // Messages accumulate too, so a leftover from the previous case would break the exact
        // comparison below.
        script->clear();
        roda(QString::fromUtf8(c.chave), periodo(c.de, c.ate, c.entidade));
        if (c.mensagem) {
            EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
            // Fatal on purpose: first() on an empty list must not be reached.
            ASSERT_EQ(script->messages().size(), 1);
            EXPECT_EQ(script->messages().first().title, u"Informação"_s);
            EXPECT_TRUE(script->pageJobs().isEmpty());
        } else {
            // The plain list found a row, but its balance is 300 - 300 = 0, so the page is still
            // printed and ends in a zero total.
            EXPECT_TRUE(mensagens().isEmpty());
            EXPECT_EQ(textos().last(),
                      u"Valor Total......................................................:          0,00"_s);
        }
    }
}

// A receivables report is its payables twin read through the receivables
// side: on the same ledger rows it shows the same detail lines.
TEST_F(Parcelas, ReceberMostraAsMesmasLinhasQueOGemeo) {
    // Each pair holds the payables key and its receivables counterpart. The comparison works only
    // because SetUp writes every instalment on both sides; a row added to one side alone would
    // make the twins differ.
    const std::pair<const char*, const char*> pares[] = {
        {"C.Pagar Pagas I", "C.Receber Recebidas I"},
        {"C.Pagar A Pagar II", "C.Receber A Receber II"},
        {"C.Pagar Pagas/A Pagar II", "C.Receber Recebidas a Receber II"},
        {"C.Pagar A Pagar GPA SGP III", "C.Receber A Receber GRE SGR III"},
        {"C.Pagar Pagas GPA II", "C.Receber Recebidas GRE II"},
        {"C.Pagar Pagas/A Pagar FORs I", "C.Receber Recebidas a Receber CLIs I"},
        {"Resumo C.Pagar Pagas/A Pagar", "Resumo C.Recebidas/A Receber"},
    };
    for (const auto& [pagar, receber] : pares) {
        SCOPED_TRACE(receber);
        script->clear();
        roda(QString::fromUtf8(pagar), periodo(d(1), d(31)));
        // Only detail lines are compared, as titles, column headings and total labels legitimately
        // differ between the two sides.
        const QStringList p = detalhes();
        script->clear();
        roda(QString::fromUtf8(receber), periodo(d(1), d(31)));
        const QStringList r = detalhes();
        // Two empty lists would compare equal, so this makes sure the pair really printed
        // something.
        EXPECT_FALSE(p.isEmpty());
        EXPECT_EQ(r, p);
    }
    // Its own texts: the receivables heading and labels.
    script->clear();
    roda(u"C.Receber A Receber GRE SGR I"_s, periodo(d(1), d(31)));
    EXPECT_EQ(titulo(), u"Relatório de Contas a Receber por Grupos e Subgrupos de Contas a Receber I"_s);
    EXPECT_TRUE(
        contem(u"Cliente                                     Documento  D.Vencimento  V.a Receber"_s));
    EXPECT_TRUE(
        contem(u"V.Total de Contas a Receber deste Subgrupo de Contas a Receber...:        155,00"_s));
    // The received total before the open one.
    script->clear();
    // The payables twin ends with the open total and then the paid one; this report reverses them.
    // The label says "Pago" even on the receivables side, and the expected text keeps it so.
    roda(u"C.Receber Recebidas a Receber I"_s, periodo(d(1), d(31)));
    EXPECT_EQ(
        textos().mid(textos().size() - 2),
        (QStringList{u"Valor Total Pago.................................................:        350,00"_s,
                     u"Valor Total A Pagar..............................................:        295,00"_s}));
}

// value 0,04 - discount 0,03 - paid 0,01 leaves a balance just above zero
// in binary arithmetic: it is open only where the test does not round.
TEST_F(Parcelas, SaldoAbaixoDoCentavoSoContaOndeNaoSeArredonda) {
    // The arguments after the dates are value 0.04, paid 0.01, surcharge 0 and discount 0.03. In
    // doubles 0.04 - 0.03 comes out slightly above 0.01, so a plain "greater than zero" test sees
    // a balance, while rounding to cents gives 0,00.
    parcela({u"0000000006"_s, u"000001"_s, u"RESIDUO"_s, u"DOC6"_s, d(6), d(20), d(7), 0.04, 0.01, 0, 0.03});
    struct Caso {
        const char* chave;
        bool aparece;
    };
    // The two sides do not agree: the payables lists by supplier group show the residue, while the
    // receivables lists by client group hide it. Unifying the balance test across reports would
    // therefore change which rows are printed.
    const Caso casos[] = {
        {"C.Pagar A Pagar III", false},
        {"C.Pagar A Pagar GRF III", true},
        {"C.Pagar A Pagar Um GRF III", true},
        {"C.Pagar PAG CEM I", true},
        {"C.Receber A Receber III", false},
        {"C.Receber A Receber GRC III", false},
        {"C.Receber A Receber Um GRC III", false},
        {"A Rec/A Pag I", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        script->clear();
        // The code 0001 is there for the reports limited to one party group; party 000001 belongs
        // to it, so the residue is not lost to the selection.
        roda(QString::fromUtf8(c.chave), periodo(d(1), d(31), u"0001"_s));
        // Some layouts print the instalment code and others the document number, so either one
        // counts as the row being present.
        EXPECT_EQ(textos().join(u'\n').contains(u"0000000006"_s) || textos().join(u'\n').contains(u"DOC6"_s),
                  c.aparece);
    }
}

TEST_F(Parcelas, ContasAReceberMenosContasAPagar) {
    // The two trailing flags choose the sides: this row goes to payables only. That makes the two
    // totals differ, 255 to receive against 255 + 500 = 755 to pay, and the last line shows a
    // negative result, -500,00.
    parcela({u"0000000007"_s, u"000002"_s, u"SO A PAGAR"_s, u"DOC7"_s, d(5), d(5), {}, 500}, true, false);
    roda(u"A Rec/A Pag I"_s, periodo(d(5), d(5)));
    EXPECT_EQ(
        corpo(),
        (QStringList{u"R   000001/ALFA COMERCIO                    DOC1       05/03/2024         100,00"_s,
                     u"R   000001/ALFA COMERCIO                    DOC2       05/03/2024         155,00"_s,
                     u"P   000001/ALFA COMERCIO                    DOC1       05/03/2024         100,00"_s,
                     u"P   000001/ALFA COMERCIO                    DOC2       05/03/2024         155,00"_s,
                     u"P   000002/BETA SERVICOS                    DOC7       05/03/2024         500,00"_s,
                     u"Legenda: R = Conta a Receber / P = Conta a Pagar"_s,
                     u"Valor Total de Contas a Receber..................................:        255,00"_s,
                     u"Valor Total de Contas a Pagar....................................:        755,00"_s,
                     u"Contas a Receber - Contas a Pagar................................:       -500,00"_s}));
}

TEST_F(Parcelas, ListaDeUmClienteEmQuarentaColunas) {
    QString texto;
    // This report is shown in a text preview, so the handler copies the formatted text out as the
    // preview opens instead of reading a page job.
    TTxtPreview::aoAbrir([&](TTxtPreview& p) { texto = p.textoFormatado(); });
    roda(u"C.Receber A Receber CLI 40"_s, periodo(d(1), d(31), u"000001"_s));
    // The handler holds a reference to the local string, so it must be removed before that string
    // goes out of scope.
    TTxtPreview::aoAbrir({});
    // The row fills exactly forty columns, which is why the year has only two digits here.
    EXPECT_TRUE(texto.contains(u"0000000001 DOC1       05/03/24    100,00"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Periodo:01/03/2024 a 31/03/2024"_s) ||
                texto.contains(u"Período:01/03/2024 a 31/03/2024"_s));
    EXPECT_TRUE(texto.contains(u"Valor Total..............:        255,00"_s));
    // The next report shows four-digit years again.
    script->clear();
    // Guards against the short date format outliving the forty-column report and reaching the
    // reports run after it.
    roda(u"C.Pagar A Pagar I"_s, periodo(d(1), d(31)));
    EXPECT_TRUE(
        contem(u"0000000001 ALUGUEL SALA MARCO                          05/03/2024         100,00"_s));
}

TEST_F(Parcelas, GrupoQueContinuaNaPaginaSeguinteRepeteOCabecalho) {
    // Seventy open rows of 10,00 in group 2 are enough to push the group past one page. Codes 10
    // to 79 pad to ten digits and do not clash with those from SetUp.
    for (int i = 10; i < 80; ++i)
        parcela({u"00000000%1"_s.arg(i),
                 u"000002"_s,
                 u"ENERGIA %1"_s.arg(i),
                 u"E%1"_s.arg(i),
                 d(1),
                 d(20),
                 {},
                 10,
                 0,
                 0,
                 0,
                 2,
                 0},
                true, false);
    roda(u"C.Pagar A Pagar GPA I"_s, periodo(d(1), d(31)));
    // Page 2 is read next, so the test stops here if the rows ever fit on one page.
    ASSERT_GE(paginas(), 2);
    const QStringList p2 = script->pageJobs().last().pageTexts(2);
    const int i = p2.indexOf(u"Período:01/03/2024 a 31/03/2024"_s);
    ASSERT_GE(i, 0);
    // The group heading must follow the period line directly on the new page, or the reader could
    // not tell which group the continued rows belong to.
    EXPECT_EQ(p2.value(i + 1), u"Grupo:ENERGIA"_s.leftJustified(56));
    // The group's total comes once, after all its rows.
    EXPECT_EQ(textos().filter(u"deste Grupo de Contas a Pagar"_s).size(), 3);
    EXPECT_TRUE(
        contem(u"Valor Total de Contas a Pagar deste Grupo de Contas a Pagar......:        700,00"_s));
}

TEST_F(Parcelas, ReceberPorSubgrupoRepeteOPeriodoSoComOsGrupos) {
    // The extra rows go to receivables only, in group 1 and subgroup 11, so the section that
    // crosses the page has both a group and a subgroup heading to repeat.
    for (int i = 10; i < 80; ++i)
        parcela({u"00000000%1"_s.arg(i),
                 u"000002"_s,
                 u"SALA %1"_s.arg(i),
                 u"S%1"_s.arg(i),
                 d(1),
                 d(20),
                 {},
                 10,
                 0,
                 0,
                 0,
                 1,
                 11},
                false, true);
    roda(u"C.Receber A Receber GRE SGR I"_s, periodo(d(1), d(31)));
    ASSERT_GE(paginas(), 2);
    // Both pages must open the same way: column headings, period, group, subgroup. The lines are
    // located relative to the period line, so text higher up on the page does not matter.
    for (int pg : {1, 2}) {
        SCOPED_TRACE(pg);
        const QStringList t = script->pageJobs().last().pageTexts(pg);
        const int i = t.indexOf(u"Período:01/03/2024 a 31/03/2024"_s);
        ASSERT_GE(i, 0);
        EXPECT_EQ(t.value(i - 1),
                  u"Cliente                                     Documento  D.Vencimento  V.a Receber"_s);
        EXPECT_TRUE(t.value(i + 1).startsWith(u"Grupo:"_s));
        EXPECT_TRUE(t.value(i + 2).startsWith(u"Subgrupo:"_s));
    }
}

TEST_F(Parcelas, GrupoDeFornecedoresPorNomeEGrupoDeClientesPorVencimento) {
    // The new party has the highest code, the first name in the alphabet and the latest due date,
    // so each possible sort order would put its row in a recognisable place.
    parte(u"000003"_s, u"AAA PRIMEIRO"_s, u"0001"_s);
    parcela({u"0000000008"_s, u"000003"_s, u"ULTIMA"_s, u"DOC8"_s, d(1), d(28), {}, 70});
    roda(u"C.Pagar A Pagar GRF I"_s, periodo(d(1), d(31)));
    QStringList c = corpo();
    // By name, AAA PRIMEIRO leads although it is due on the 28th, after both instalments of ALFA
    // COMERCIO.
    EXPECT_EQ(
        c.mid(0, 4),
        (QStringList{u"Grupo:0001/ATACADO"_s.leftJustified(61),
                     u"000003/AAA PRIMEIRO                         DOC8       28/03/2024          70,00"_s,
                     u"000001/ALFA COMERCIO                        DOC1       05/03/2024         100,00"_s,
                     u"000001/ALFA COMERCIO                        DOC2       05/03/2024         155,00"_s}));
    script->clear();
    roda(u"C.Receber A Receber GRC I"_s, periodo(d(1), d(31)));
    c = corpo();
    // By due date the same row drops to index 3, after the group heading and the two instalments
    // due on the 5th.
    EXPECT_EQ(c.value(3),
              u"000003/AAA PRIMEIRO                         DOC8       28/03/2024          70,00"_s);
}

TEST_F(Parcelas, ModoImpressoraVaiDiretoParaAImpressora) {
    // Calls the router directly to pass the mode "I", which sends the report to the printer
    // target.
    RELATORIOS(u"I"_s, u"C.Pagar A Pagar GPA SGP II"_s, periodo(d(1), d(31)));
    ASSERT_EQ(script->pageJobs().size(), 1);
    EXPECT_EQ(script->pageJobs().first().target, kit::PageTarget::Printer);
    RELATORIOS(u"I"_s, u"C.Receber A Receber CLI 40"_s, periodo(d(1), d(31), u"000001"_s));
    // The forty-column list goes out as raw bytes rather than as a page job. A count of one also
    // shows that the first report sent nothing by that route.
    ASSERT_EQ(script->rawPrints().size(), 1);
    EXPECT_TRUE(script->rawPrints().first().bytes.contains("05/03/24"));
}

TEST_F(Parcelas, ChequesEmAbertoComAsContas) {
    // The two cheques share supplier and date and differ in situation: "A" is listed, "B" is not.
    // The second has its own value, 99, so that counting it would visibly spoil the totals.
    linha("CEM", {{"CEM_Id", 1},
                  {"CEM_Codigo", "0000000077"},
                  {"CEM_CodFor", "000002"},
                  {"CEM_BOMP", d(7)},
                  {"CEM_Valor", 30.0},
                  {"CEM_Situ", "A"},
                  {"CEM_DOC", "CH77"}});
    linha("CEM", {{"CEM_Id", 2},
                  {"CEM_Codigo", "0000000078"},
                  {"CEM_CodFor", "000002"},
                  {"CEM_BOMP", d(7)},
                  {"CEM_Valor", 99.0},
                  {"CEM_Situ", "B"}});
    roda(u"C.Pagar PAG CEE I"_s, periodo(d(1), d(31)));
    EXPECT_TRUE(contem(u"Período:01/03/2024 a 31/03/2024 - P = Contas a Pagar / C = Cheques Emitidos"_s));
    EXPECT_TRUE(
        contem(u"0000000077 C 000002/BETA SERVICOS           CH77       07/03/2024          30,00"_s));
    EXPECT_FALSE(textos().join(u'\n').contains(u"0000000078"_s));
    const QStringList t = textos();
    // Instalments and cheques are totalled apart and then together: 295 + 30 = 325.
    EXPECT_EQ(
        t.mid(t.size() - 3),
        (QStringList{u"Valor Total de Contas a Pagar....................................:        295,00"_s,
                     u"Valor Total de Cheques Emitidos em Aberto........................:         30,00"_s,
                     u"Valor Total......................................................:        325,00"_s}));
}

}  // namespace

// Layout L4: the page test comes once before each row, so a row starting on
// the limit line prints whole there, its bold "=" line with it.
TEST_F(Parcelas, LayoutQuatroGuardaALinhaDeIguaisComALinha) {
    // Sixty rows of one supplier, on the payables side only, make the list long enough to meet the
    // page limit. Codes 100 to 159 need one zero fewer in the prefix to stay at ten digits.
    for (int i = 100; i < 160; ++i)
        parcela(
            {u"0000000%1"_s.arg(i), u"000002"_s, u"LUZ %1"_s.arg(i), u"L%1"_s.arg(i), d(1), d(20), {}, 10},
            true, false);
    // Both orderings of the layout are run, since each key has to keep the same page-break rule.
    for (const QString& chave : {u"C.Pagar A Pagar IV"_s, u"C.Pagar A Pagar Emis IV"_s}) {
        SCOPED_TRACE(chave.toStdString());
        script->clear();
        roda(chave, periodo(d(1), d(31)));
        ASSERT_FALSE(script->pageJobs().isEmpty());
        // The expression recognises a row by its ten-digit code followed by a six-digit party code
        // and a slash; the last argument is the line of eighty "=" signs that belongs with it.
        confereQuebras(script->pageJobs().last(), QRegularExpression(u"^\\d{10} \\d{6}/"_s), 3, 58,
                       QString(80, u'='));
    }
}
