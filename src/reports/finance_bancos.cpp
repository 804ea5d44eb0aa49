// Bank statement, received and issued cheques, agreement entries, and the
// two parameter dialogs of this family (bank account and agreement).
#include <QDate>
#include <cmath>

#include "base/pictures.h"
#include "common/routines.h"
#include "commonscreens/consultas.h"
#include "commonscreens/validacoes.h"
#include "data/arquivos.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "reports/comum.h"

using namespace rel;
using namespace relrep;

namespace {

// Prints cheque listings, agreement entries and the statement of a bank account, and shows the two
// dialogs that ask for an account or agreement and a period. The cheque and agreement reports are
// each one engine driven by a few flags, which choose the index order, title, caption and line.
// The index ranges cover dates and party only, so the situation is filtered row by row. Many
// columns are placed by searching the caption for its words, which makes the caption part of the
// layout: a changed word moves or loses its column. registraBancos binds the reports and dialogs
// to their routine names.
const QString INFO = QStringLiteral("Informação");

// The text `t` placed so that it ends at column `fim` (exclusive).
QString fimEm(const QString& linha, int fim, const QString& t) { return naColuna(linha, fim - t.size(), t); }
// End column of `palavra` in the caption `cap`.
int fimDe(const QString& cap, const QString& palavra) { return cap.indexOf(palavra) + palavra.size(); }

// --- cheques ---------------------------------------------------------------

enum class Livro { Recebidos, Emitidos, Antigos };

// Three books times the two flags give the twelve cheque reports registered at the end.
struct DefCheque {
    Livro livro;
    bool umaParte;  // one customer or supplier
    bool dois;      // the "II" layout
};

// The text begins with a blank because it is appended to the title. Any letter other than A, B or
// C is worded as returned cheques, and totalCheques falls back the same way.
QString situacao(const QString& v) {
    if (v == u"A") return QStringLiteral(" em Aberto");
    if (v == u"B") return QStringLiteral(" Baixados");
    if (v == u"C") return QStringLiteral(" Cancelados");
    return QStringLiteral(" que Voltaram");
}

// Pads to 65 characters plus a colon, so the amounts of a totals block line up: "Valor Total das
// Tarifas" has 23 characters and gets 42 dots.
QString rotulo(const QString& s) { return s.leftJustified(65, u'.') + u':'; }

// Gives the label of the closing total. Livro::Emitidos has its own lower-case wording; the other
// two books share one set.
QString totalCheques(const DefCheque& d, const QString& v) {
    const bool minusculo = d.livro == Livro::Emitidos;
    if (!minusculo) {
        if (v == u"A") return rotulo(QStringLiteral("Valor Total de Cheques em Aberto"));
        if (v == u"B") return rotulo(QStringLiteral("Valor Total de Cheques Baixados"));
        if (v == u"C") return rotulo(QStringLiteral("Valor Total de Cheques em Cancelados"));
        return rotulo(QStringLiteral("Valor Total de Cheques que Voltaram"));
    }
    if (v == u"A") return rotulo(QStringLiteral("Valor total de cheques em aberto"));
    if (v == u"B") return rotulo(QStringLiteral("Valor total de cheques baixados"));
    if (v == u"C")
        return rotulo(d.umaParte && !d.dois ? QStringLiteral("Valor total de cheques em cancelados")
                                            : QStringLiteral("Valor total de cheques cancelados"));
    return rotulo(QStringLiteral("Valor total de cheques que voltaram"));
}

// The message shown when the period holds no cheque at all, worded by book and by whether one
// party was asked for.
QString vazio(const DefCheque& d) {
    switch (d.livro) {
        case Livro::Recebidos:
            return d.umaParte ? QStringLiteral("Nenhum Cheque Recebido deste Cliente neste Período")
                              : QStringLiteral("Nenhum Cheque Recebido neste Período");
        case Livro::Emitidos:
            if (!d.umaParte) return QStringLiteral("Nenhum cheque emitido neste período.");
            return d.dois ? QStringLiteral("Nenhum cheque emitido para este fornecedor neste período.")
                          : QStringLiteral("Nenhum cheque emitido para este forencedor neste período.");
        case Livro::Antigos:
            if (!d.umaParte) return QStringLiteral("Nenhum Cheque Emitido neste Período");
            return d.dois ? QStringLiteral("Nenhum Cheque Emitido para este Fornecedor neste Período")
                          : QStringLiteral("Nenhum Cheque Emitido para este Forencedor neste Período");
    }
    // The three books all return above; this satisfies the compiler's need for a value after the
    // switch.
    return {};
}

// Runs in a fixed sequence: choose table, date field and order, build title and caption, check the
// range, then print and sum the rows whose situation is `v`. `parte` is the customer or supplier
// code and matters only with umaParte.
void cheques(const DefCheque& d, const QString& modo, const QDate& de, const QDate& ate, const QString& v,
             const QString& parte) {
    const bool recebido = d.livro == Livro::Recebidos;
    // The three books use the same field endings behind different prefixes, so one body can read
    // them all by joining prefix and ending.
    const QString p = recebido                     ? QStringLiteral("CHE_")
                      : d.livro == Livro::Emitidos ? QStringLiteral("CEM_")
                                                   : QStringLiteral("CEE_");
    const QString alias = p.left(3);
    const QString aliasParte = recebido ? QStringLiteral("CLI") : QStringLiteral("FOR");
    QStringList aliases{alias, aliasParte};
    // Only this book's lines show the account nickname, so COB is opened for it alone.
    if (d.livro == Livro::Emitidos) aliases << QStringLiteral("COB");
    Tabelas tab(aliases);
    const QString campoNome = recebido ? QStringLiteral("CLI_Nome") : QStringLiteral("FOR_Razao");
    Nomes nomeParte(tab[aliasParte], 1, campoNome);
    const bool baixa = v == u"B";
    // For settled cheques the period means the settlement date, otherwise the good-for date. The
    // same field is printed, and the order chosen below must be the one built on it.
    const QString campoData = p + (baixa ? QStringLiteral("DBaixa") : QStringLiteral("BOMP"));
    const QString campoParte = p + (recebido ? QStringLiteral("CodCli") : QStringLiteral("CodFor"));

    // Orders: the date alone, or party + date.
    int ordem = 0;
    // Within each book the settled order is one above the good-for order, and the orders by party
    // are three above those by date alone. Settled cheques of one supplier in Livro::Emitidos take
    // 4 + 3 + 1 = 8.
    switch (d.livro) {
        case Livro::Recebidos:
            ordem = d.umaParte ? (baixa ? 7 : 6) : (baixa ? 4 : 3);
            break;
        case Livro::Emitidos:
            ordem = d.umaParte ? (baixa ? 8 : 7) : (baixa ? 5 : 4);
            break;
        case Livro::Antigos:
            ordem = d.umaParte ? (baixa ? 7 : 6) : (baixa ? 4 : 3);
            break;
    }
    // The two kinds of key need different constructors, so the range is made on the heap and kept,
    // as it serves both the emptiness check and the walk. With a party, its code leads both keys
    // and the dates bound the rest.
    std::unique_ptr<Faixa> faixa =
        d.umaParte ? std::make_unique<Faixa>(tab[alias], ordem, chaveData(parte, de), chaveData(parte, ate))
                   : std::make_unique<Faixa>(tab[alias], ordem, de, ate);

    QString titulo = recebido ? QStringLiteral("Relatório de Cheques Recebidos")
                              : QStringLiteral("Relatório de Cheques Emitidos");
    if (d.umaParte) titulo += recebido ? QStringLiteral(" por Cliente") : QStringLiteral(" por Fornecedor");
    titulo += situacao(v);

    // Both words are eight characters long, the shorter one with a blank added, so swapping them
    // leaves the later caption columns where they were.
    const QString bomPara = baixa ? QStringLiteral("D.Baixa ") : QStringLiteral("Bom Para");
    QString cap;
    const bool formaFor = !recebido && d.umaParte;  // issued cheques of one supplier
    if (formaFor && d.livro == Livro::Emitidos && d.dois)
        cap = QStringLiteral(
            "Conta     Código     Data       Nro.Cheque      Bom Para   Documento       Valor\nObservações");
    else if (formaFor)
        cap = QStringLiteral(
            "Código     Data        Nro.Cheque       Bom Para       Documento           Valor");
    else {
        cap = QStringLiteral(
            "Código     Cliente                              Bom Para   Documento       Valor");
        // Ten characters replace ten, three of them blanks, so the columns after the name do not
        // move. "Titular" below is likewise as long as "Cliente".
        if (!recebido) cap.replace(QStringLiteral("Cliente   "), QStringLiteral("Fornecedor"));
        if (recebido && d.umaParte) cap.replace(QStringLiteral("Cliente"), QStringLiteral("Titular"));
    }
    if (baixa) cap.replace(QStringLiteral("Bom Para"), bomPara);
    if (d.dois && d.livro == Livro::Emitidos && !d.umaParte)
        cap += QStringLiteral("\nConta           Nro.Cheque      Observações");
    // In this layout each cheque takes three lines: the main one, the bank data with the cheque
    // number, and the remarks. The caption grows by the same two lines.
    const bool tresLinhas = d.dois && d.livro != Livro::Emitidos;
    if (tresLinhas)
        cap += QStringLiteral(
            "\nBanco                Agência              C/C                  Nro. do Cheque \nObservações");

    EsqueletoRelatorio r(modo, titulo, cap, periodo(de, ate));
    if (d.umaParte)
        r.linhasPeriodo({(recebido ? QStringLiteral("Cliente:") : QStringLiteral("Fornecedor:")) + parte +
                         u'/' + nomeParte(parte)});
    // This looks at the range alone. A period with cheques of other situations only passes the
    // check and prints a report whose total is zero.
    if (!r.confere(!faixa->vazia(), vazio(d))) return;
    r.abre();
    // The account nickname is asked for only in Livro::Emitidos. The other books do not open COB,
    // so there the object is built on the cheque table just to be valid.
    Nomes apelido(d.livro == Livro::Emitidos ? tab[QStringLiteral("COB")] : tab[alias], 1,
                  d.livro == Livro::Emitidos ? QStringLiteral("COB_Apelid") : p + QStringLiteral("Codigo"));
    // Columns are measured on the first caption line, as a position found in a later line would
    // count from the start of the whole text.
    const QString primeira = cap.section(u'\n', 0, 0);
    double total = 0;
    faixa->paraCada([&](engine::Table& t) {
        // The order does not include the situation, so it is tested here, before the sum, which
        // keeps the total equal to the cheques printed.
        if (t.str(p + QStringLiteral("Situ")) != v) return;
        const double valorCh = t.num(p + QStringLiteral("Valor"));
        total += valorCh;
        const QString cod = t.str(p + QStringLiteral("Codigo"));
        const QString dt = data(t.date(campoData));
        const QString doc = t.str(p + QStringLiteral("DOC"));
        const QString num = t.str(p + QStringLiteral("NUM"));
        const QString obs = t.str(p + QStringLiteral("OBS"));
        QString l1;
        QStringList mais;
        // Picks one of four main lines. The first two place fields under the caption words; the
        // last two simply join the fields with blanks.
        if (formaFor && d.livro == Livro::Emitidos && d.dois) {
            // The account id is a number while the lookup takes text, so it is written with width
            // 6 first. The nickname is cut to 9 because the next column starts at 10.
            const QString ap = corta(apelido(base::STR(t.num(QStringLiteral("CEM_IdCOB")), 6)), 9);
            l1 = naColuna(ap, primeira.indexOf(QStringLiteral("Código")), cod);
            l1 = naColuna(l1, primeira.indexOf(QStringLiteral("Data")),
                          data(t.date(p + QStringLiteral("Data"))));
            l1 = naColuna(l1, primeira.indexOf(QStringLiteral("Nro.Cheque")), num);
            // Looks for whichever of the two date words the caption carries after the replacement
            // above.
            l1 = naColuna(l1, primeira.indexOf(bomPara.trimmed()), dt);
            l1 = naColuna(l1, primeira.indexOf(QStringLiteral("Documento")), doc);
            // The amount ends at column 80 whatever its length: a text of 10 characters starts at
            // 70.
            l1 = fimEm(l1, 80, valor(valorCh, QStringLiteral("@E 999,999.99")));
            mais << corta(obs, 80);
        } else if (formaFor) {
            l1 = naColuna(cod, primeira.indexOf(QStringLiteral("Data")),
                          data(t.date(p + QStringLiteral("Data"))));
            l1 = naColuna(l1, primeira.indexOf(QStringLiteral("Nro.Cheque")), num);
            l1 = naColuna(l1, primeira.indexOf(bomPara.trimmed()), dt);
            l1 = naColuna(l1, primeira.indexOf(QStringLiteral("Documento")), doc);
            l1 = fimEm(l1, 80, valor(valorCh));
        } else if (recebido && d.umaParte) {
            // The customer already stands in the period block, so the column shows the cheque's
            // holder instead.
            l1 = cod + u' ' + corta(t.str(QStringLiteral("CHE_TIT")), 36) + u' ' + dt + u' ' + doc + u' ' +
                 valor(valorCh, QStringLiteral("@E 999,999.99"));
        } else {
            // Lists of all parties show each cheque's own party code, with the name looked up and
            // cut to 29.
            const QString cp = t.str(campoParte);
            l1 = cod + u' ' + cp + u'/' + corta(nomeParte(cp), 29) + u' ' + dt + u' ' + doc + u' ' +
                 valor(valorCh, QStringLiteral("@E 999,999.99"));
        }
        // The second line of this layout follows the caption line added above: account, cheque
        // number, remarks cut to 48.
        if (d.dois && d.livro == Livro::Emitidos && !d.umaParte) {
            const QString ap = corta(apelido(base::STR(t.num(QStringLiteral("CEM_IdCOB")), 6)), 15);
            mais << ap + u' ' + num + u' ' + corta(obs, 48);
        }
        if (tresLinhas) {
            mais << t.str(p + QStringLiteral("Banco")) + u' ' + t.str(p + QStringLiteral("Agen")) + u' ' +
                        t.str(p + QStringLiteral("CC")) + u' ' + num;
            mais << obs;
        }
        // The lines of one cheque are handed over in a single call, and in the "II" layouts a rule
        // then sets them apart from the next.
        r.linhas(QStringList{l1} + mais);
        if (d.dois) r.regra();
    });
    const QStringList totais{totalCheques(d, v) + valor(total)};
    // In the "II" layouts the last cheque has already drawn a rule, so the totals follow without a
    // second one.
    if (d.dois)
        r.finalizaSemRegra(totais);
    else
        r.finaliza(totais);
}

// --- agreement entries ---------------------------------------------------------

struct DefLCO {
    // Restricts the report to one agreement, which then moves from a column to the heading.
    bool umConvenio;
    // Selects and orders by payment date, which also fixes the situation to settled.
    bool porPagamento;
};

// Walks the range twice: first to learn whether an entry has the wanted situation, then to print.
// That way a period with entries but none of this situation gets its own message instead of an
// empty report.
void lancamentos(const DefLCO& d, const QString& modo, const QDate& de, const QDate& ate, const QString& v,
                 const QString& convenio) {
    Tabelas tab({QStringLiteral("LCO"), QStringLiteral("CON")});
    Nomes nomeCon(tab[QStringLiteral("CON")], 1, QStringLiteral("CON_Nome"));
    // By entry date the order is 3, by payment date 7; asking for one agreement takes the next
    // number, 4 or 8, whose key starts with the agreement code.
    const int ordem = d.porPagamento ? (d.umConvenio ? 8 : 7) : (d.umConvenio ? 4 : 3);
    const QString pre = d.umConvenio ? convenio : QString();
    Faixa faixa(tab[QStringLiteral("LCO")], ordem, chaveData(pre, de), chaveData(pre, ate));
    // By payment date the given situation is ignored, as only settled entries are wanted.
    const QString sit = d.porPagamento ? QStringLiteral("Q") : v;
    const bool q = sit == u"Q";

    QString titulo;
    if (d.porPagamento)
        titulo =
            d.umConvenio
                ? QStringLiteral("Relatório de Lançamentos de um Convênio por Data do Pagamento(Quitados) I")
                : QStringLiteral("Relatório de Lançamentos de Convênios por Data do Pagamento (Quitados) I");
    else {
        titulo = d.umConvenio ? QStringLiteral("Relatório de Lançamentos de um Convênio por Data ")
                              : QStringLiteral("Relatório de Lançamentos de Convênios por Data ");
        titulo += sit == u"A"   ? QStringLiteral("(Em Aberto) I")
                  : sit == u"Q" ? QStringLiteral("(Quitados) I")
                                : QStringLiteral("(Cancelados) I");
    }
    QString cap;
    // The chosen caption also steers the line below: the amounts are placed by its words, and the
    // presence of "Valor Total" selects the wide form.
    if (d.porPagamento)
        cap = d.umConvenio
                  ? QStringLiteral(
                        "Código     Data Pag.  Data       Documento        V.Total  V.Tarifa    V.Líquido")
                  : QStringLiteral(
                        "Código     Convênio        Data Pag.  Data       Documento   V.Tarifa  V.Líquido");
    else if (d.umConvenio)
        cap = q ? QStringLiteral(
                      "Código     Data       Data Pag.  Documento        V.Total  V.Tarifa    V.Líquido")
                : QStringLiteral(
                      "Código     Data       Documento      Valor Total Valor da Tarifa   Valor Líquido");
    else
        cap = q ? QStringLiteral(
                      "Código     Convênio        Data       Data Pag.  Documento   V.Tarifa  V.Líquido")
                : QStringLiteral(
                      "Código     Convênio        Data       Documento     V.Total  V.Tarifa  V.Líquido");

    // With one agreement the skeleton's own period text stays empty, because the two lines set
    // next already give the period and the agreement.
    EsqueletoRelatorio r(modo, titulo, cap, d.umConvenio ? QString() : periodo(de, ate));
    if (d.umConvenio)
        r.linhasPeriodo({QStringLiteral("Período.:") + data(de) + QStringLiteral(" a ") + data(ate),
                         QStringLiteral("Convênio:") + convenio + u'/' + nomeCon(convenio)});
    const QString vazioPeriodo =
        d.umConvenio ? QStringLiteral("Nenhum lançamento de convênio nesse período para esse convênio.")
                     : QStringLiteral("Nenhum lançamento de convênio nesse período.");
    if (!r.confere(!faixa.vazia(), vazioPeriodo)) return;
    bool algum = false;
    // Only finds out whether a matching entry exists; nothing is printed or summed yet.
    faixa.paraCada([&](engine::Table& t) { algum = algum || t.str(QStringLiteral("LCO_Situ")) == sit; });
    QString semSit = sit == u"A"   ? QStringLiteral("Nenhum lançamento em aberto nesse período")
                     : sit == u"Q" ? QStringLiteral("Nenhum lançamento quitado nesse período")
                                   : QStringLiteral("Nenhum lançamento cancelado nesse período");
    semSit += d.umConvenio ? QStringLiteral(" deste convênio.") : QStringLiteral(".");
    if (!r.confere(algum, semSit)) return;

    Totais tot;
    faixa.paraCada([&](engine::Table& t) {
        if (t.str(QStringLiteral("LCO_Situ")) != sit) return;
        const double val = t.num(QStringLiteral("LCO_Valor"));
        // The fee is the sum of two fields. An entry of 100.00 with fees of 2.00 and 1.50 adds
        // 100.00 to V, 3.50 to T and 96.50 to L.
        const double tar = t.num(QStringLiteral("LCO_TarR")) + t.num(QStringLiteral("LCO_VTarP"));
        tot.soma(QStringLiteral("V"), val);
        tot.soma(QStringLiteral("T"), tar);
        tot.soma(QStringLiteral("L"), val - tar);
        const QString cod = t.str(QStringLiteral("LCO_CODIGO"));
        const QString cc = t.str(QStringLiteral("LCO_CodCon"));
        const QString dt = data(t.date(QStringLiteral("LCO_Data")));
        const QString dp = data(t.date(QStringLiteral("LCO_DataP")));
        const QString doc = t.str(QStringLiteral("LCO_Doc"));
        QString l = cod + u' ';
        if (!d.umConvenio) l += cc + u'/' + corta(nomeCon(cc), 10) + u' ';
        // The dates follow the caption: payment date first when the report is ordered by it,
        // second for other settled lists, and left out for open or cancelled entries.
        if (d.porPagamento)
            l += dp + u' ' + dt + u' ';
        else if (q)
            l += dt + u' ' + dp + u' ';
        else
            l += dt + u' ';
        l += doc;
        // Settled lists of all agreements have no "V.Total" in their caption. Placing the value
        // there anyway would search in vain, and -1 plus the word's 7 characters would end the
        // amount at column 6, over the code. The value still counts in the total.
        const bool comValor = d.umConvenio || !q;
        // Amount columns end where their captions end.
        if (cap.contains(QStringLiteral("Valor Total"))) {
            // In this caption "Valor Total" starts at column 37 and ends at 48, so an amount of 10
            // characters begins at 38 and both end together.
            l = fimEm(l, fimDe(cap, QStringLiteral("Valor Total")),
                      valor(val, QStringLiteral("@E 999,999.99")));
            l = fimEm(l, fimDe(cap, QStringLiteral("Valor da Tarifa")),
                      valor(tar, QStringLiteral("@E 99,999.99")));
            l = fimEm(l, fimDe(cap, QStringLiteral("Valor Líquido")),
                      valor(val - tar, QStringLiteral("@E 999,999.99")));
        } else {
            if (comValor)
                l = fimEm(l, fimDe(cap, QStringLiteral("V.Total")),
                          valor(val, QStringLiteral("@E 999,999.99")));
            l = fimEm(l, fimDe(cap, QStringLiteral("V.Tarifa")), valor(tar, QStringLiteral("@E 99,999.99")));
            l = fimEm(l, fimDe(cap, QStringLiteral("V.Líquido")),
                      valor(val - tar, QStringLiteral("@E 999,999.99")));
        }
        r.linha(l);
    });
    // Each label is paired with the key under which the walk added its sum.
    Rotulos rot;
    rot << Rotulo{sit == u"A"   ? rotulo(QStringLiteral("Valor Total dos Lançamentos em Aberto"))
                  : sit == u"Q" ? rotulo(QStringLiteral("Valor Total dos Lançamentos Quitados"))
                                : rotulo(QStringLiteral("Valor Total dos Lançamentos Cancelados")),
                  QStringLiteral("V")};
    // Cancelled entries close with their total value alone; fees and net are summed but not shown.
    if (sit != u"C") {
        rot << Rotulo{rotulo(QStringLiteral("Valor Total das Tarifas")), QStringLiteral("T")};
        rot << Rotulo{rotulo(QStringLiteral("Valor Total Líquido")), QStringLiteral("L")};
    }
    r.finaliza(tot.linhasGerais(rot));
}

// --- bank statement ----------------------------------------------------------

QString descricaoConta(engine::Table& cob, engine::Table& ban) {
    // Describes the account `cob` stands on and moves `ban` to its bank, so `ban` must already be
    // in its id order. When the bank is not found its name is left out and the rest is still
    // given.
    QString s;
    if (ban.seek(cob.num(QStringLiteral("COB_IDBanc"))))
        s += QStringLiteral("Banco:") + ban.str(QStringLiteral("BAN_Nome")).trimmed();
    s += QStringLiteral(" Agência.:") + cob.str(QStringLiteral("COB_Agenci")).trimmed() +
         QStringLiteral(" Conta:") + cob.str(QStringLiteral("COB_Conta")).trimmed() +
         QStringLiteral(" Saldo:") + valor(cob.num(QStringLiteral("COB_Saldo"))).trimmed();
    return s;
}

// The period fields and the two buttons of the dialogs that start these
// reports; the dialog stays open after "Confirmar" until "Fechar".
void periodoEBotoes(kit::Dialog& d, std::function<void(kit::Dialog&)> confirma) {
    // Both dates start as today. The check of the start date is given the name of the end field so
    // that it can relate the two.
    d.field("DATAINI", QStringLiteral("Data Inicial"), kit::FieldKind::Date)
        .value(QDate::currentDate())
        .valid([](kit::Dialog& dd) {
            return CHECADATAFINAL(dd, dd.date("DATAINI"), QStringLiteral("DATAFIM"));
        });
    d.field("DATAFIM", QStringLiteral("Data Final"), kit::FieldKind::Date).value(QDate::currentDate());
    // The action is moved in, so the caller's function now belongs to the button; what it captures
    // must live as long as the dialog runs.
    d.button("Confirmar", QStringLiteral("   Confirmar")).picture("bmpGravar").action(std::move(confirma));
    d.button("Fechar", QStringLiteral("   Fechar")).picture("bmpFechar").cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
}

}  // namespace

// Finds account and bank, works out the balance before the period, then prints the entries with a
// running balance. The last two parameters are unnamed because the body does not use them.
void REL_LCB(const QDate& de, const QDate& ate, double idConta, bool, const QString&) {
    Tabelas tab({QStringLiteral("LCB"), QStringLiteral("COB"), QStringLiteral("BAN")});
    engine::Table& cob = tab[QStringLiteral("COB")];
    engine::Table& ban = tab[QStringLiteral("BAN")];
    cob.setOrder(1);
    // Both searches leave their tables on the found row, from which the heading and the stored
    // balance are read later. A miss ends the routine with a notice before any report exists.
    if (!cob.seek(idConta)) {
        mensagens().aviso(QStringLiteral("Conta bancária não encontrada."), INFO);
        return;
    }
    ban.setOrder(1);
    if (!ban.seek(cob.num(QStringLiteral("COB_IDBanc")))) {
        mensagens().aviso(QStringLiteral("Banco de origem não encontrado."), INFO);
        return;
    }
    // Order 2 of LCB is keyed by the account in four digits and then the date, so account 7 is
    // looked up as "0007".
    const QString id = base::STRZERO(idConta, 4);
    engine::Table& lcb = tab[QStringLiteral("LCB")];
    // Previous balance: the entries before the start date. When fewer entries
    // lie from the start date on, the stored balance less those is the same
    // sum (the balance is kept as the sum of the entries) and costs less.
    double anterior = 0;
    // Without a valid start date nothing lies before the period, and the previous balance stays
    // zero.
    if (de.isValid()) {
        // The bare account code sorts before the same code with a date, so this range starts at
        // the account's first entry and ends the day before the period.
        Faixa antes(lcb, 2, id, chaveData(id, de.addDays(-1)));
        const int nAntes = antes.conta();
        // Eight nines stand above any date in the key, which makes this bound the end of the
        // account's entries.
        Faixa depois(lcb, 2, chaveData(id, de), id + QString(8, u'9'));
        if (depois.conta() < nAntes) {
            double soma = 0;
            depois.paraCada([&](engine::Table& t) { soma += t.num(QStringLiteral("LCB_Valor")); });
            // Rounding to cents removes the binary remainders that the sum and subtraction of
            // doubles can leave. A stored balance of 500.00 with 120.30 entered since the start
            // date gives 379.70.
            anterior = std::round((cob.num(QStringLiteral("COB_Saldo")) - soma) * 100) / 100;
        } else {
            // Reached when the earlier entries are no more numerous than the later ones, so adding
            // them directly is the shorter walk.
            Faixa de2(lcb, 2, id, chaveData(id, de.addDays(-1)));
            de2.paraCada([&](engine::Table& t) { anterior += t.num(QStringLiteral("LCB_Valor")); });
        }
    }
    Faixa faixa(lcb, 2, chaveData(id, de), chaveData(id, ate));
    // The blanks widen the history column for the landscape page; the value ends at column 138 and
    // the balance at 153, both found again from this text.
    const QString cap = QStringLiteral("Data       Documento  D/C  Histórico") + QString(97, u' ') +
                        QStringLiteral("Valor          Saldo");
    EsqueletoRelatorio r(QStringLiteral("T"), QStringLiteral("Lançamentos de Conta Bancária"), cap,
                         periodo(de, ate), 44);
    r.paisagem();
    r.linhasPeriodo({QStringLiteral("Conta:") + cob.str(QStringLiteral("COB_Apelid")).trimmed() +
                     QStringLiteral(" Banco:") + ban.str(QStringLiteral("BAN_Nome")).trimmed() +
                     QStringLiteral(" Ag.:") + cob.str(QStringLiteral("COB_Agenci")).trimmed() +
                     QStringLiteral(" Conta:") + cob.str(QStringLiteral("COB_Conta")).trimmed() +
                     QStringLiteral(" Saldo Atual:") +
                     valor(cob.num(QStringLiteral("COB_Saldo"))).trimmed()});
    // An account without entries in the period gets the message only, even if it has a previous
    // balance.
    if (!r.confere(!faixa.vazia(),
                   QStringLiteral("Nenhum lançamento bancário nessa conta dentro desse período.")))
        return;
    // The report's money picture: value and balance both end under their
    // captions, ten blanks apart.
    const int fimValor = fimDe(cap, QStringLiteral("Valor")), fimSaldo = cap.size();
    // The value is placed first, then the balance on the line so extended. Opening line and
    // entries both go through here, which keeps their columns equal.
    auto linhaLCB = [&](const QString& inicio, double v, double saldo) {
        return fimEm(fimEm(inicio, fimValor, valor(v)), fimSaldo, valor(saldo));
    };
    // The opening line shows the previous balance in both amount columns. A balance of exactly
    // zero is marked D, since only a positive one gets C. The added 1 sets the letter under the
    // middle of "D/C".
    r.linha(linhaLCB(naColuna(naColuna(data(de), cap.indexOf(QStringLiteral("D/C")) + 1,
                                       anterior > 0 ? QStringLiteral("C") : QStringLiteral("D")),
                              cap.indexOf(QStringLiteral("Histórico")), QStringLiteral("Saldo Anterior")),
                     anterior, anterior));
    // The running balance starts from the previous one, while the two sums cover the period only.
    // From 100.00, entries of 50.00 and -30.00 lead to 150.00 and 120.00, with credits 50.00 and
    // debits 30.00.
    double saldo = anterior, creditos = 0, debitos = 0;
    faixa.paraCada([&](engine::Table& t) {
        // The sign decides the side: zero counts as a credit, and a debit is added without its
        // sign.
        const double v = t.num(QStringLiteral("LCB_Valor"));
        saldo += v;
        (v >= 0 ? creditos : debitos) += qAbs(v);
        // The letter comes from the entry itself and is not derived from the sign of its value.
        const QString ini = naColuna(
            naColuna(data(t.date(QStringLiteral("LCB_Data"))) + u' ' + t.str(QStringLiteral("LCB_Doc")),
                     cap.indexOf(QStringLiteral("D/C")) + 1, t.str(QStringLiteral("LCB_DC"))),
            cap.indexOf(QStringLiteral("Histórico")), t.str(QStringLiteral("LCB_Histor")));
        r.linha(linhaLCB(ini, v, saldo));
    });
    const QString per = data(de) + QStringLiteral(" a ") + data(ate) + QStringLiteral(": R$ ");
    // Pads on the left to the end of the balance column, so the closing lines end flush with the
    // balances.
    auto direita = [&](const QString& s) { return s.rightJustified(fimSaldo, u' '); };
    // The last line is credits less debits of the period, without the previous balance: in the
    // example above it shows 20.00, not the 120.00 of the last entry.
    r.finaliza({direita(QStringLiteral("Valor total de créditos de ") + per + valor(creditos).trimmed()),
                direita(QStringLiteral("Valor total de débitos de ") + per + valor(debitos).trimmed()),
                direita(QStringLiteral("Saldo de ") + per + valor(creditos - debitos).trimmed())});
}

// Lets the user choose an account by nickname and a period, then starts REL_LCB on each
// confirmation. The handlers capture local tables and functions by reference, which holds because
// exec runs the dialog before this routine returns.
void TELA_DATASCOB(const QString& origem) {
    Tabelas tab({QStringLiteral("COB"), QStringLiteral("BAN")});
    engine::Table& cob = tab[QStringLiteral("COB")];
    engine::Table& ban = tab[QStringLiteral("BAN")];
    // descricaoConta searches banks by id and counts on this order being set.
    ban.setOrder(1);
    QStringList contas;
    {
        // The inner block ends this range before the table is put to use for single searches.
        // Order 2 lists the accounts by nickname.
        Faixa todas(cob, 2);
        todas.paraCada([&](engine::Table& t) { contas << t.str(QStringLiteral("COB_Apelid")); });
    }
    // The dialog takes the first account as its start value, so an empty list must stop here.
    if (contas.isEmpty()) {
        mensagens().aviso(QStringLiteral("Nenhuma conta bancária cadastrada, faça o cadastramento das contas "
                                         "bancárias em Cadastros->Contas Bancárias->Nova"),
                          INFO);
        return;
    }
    // Builds the key as order 2 holds it: folded by dobra and filled to 20 characters. On success
    // `cob` stands on the account, and both users of this function read the row right afterwards.
    auto acha = [&](const QString& apelido) {
        cob.setOrder(2);
        return cob.seek(dobra(apelido).leftJustified(20, u' '));
    };
    auto descricao = [&](const QString& apelido) {
        return acha(apelido) ? descricaoConta(cob, ban) : QString();
    };
    kit::Dialog d(QStringLiteral("fDatas_COB"), QStringLiteral("Conta Bancária / Datas"));
    d.field("CONTA", QStringLiteral("Conta"), kit::FieldKind::Combo)
        .items(contas)
        .value(contas.first())
        .onChange([&](kit::Dialog& dd) { dd.setValue("DESCRICAO", descricao(dd.text("CONTA"))); });
    d.field("DESCRICAO", QString(), kit::FieldKind::ReadOnly)
        .name(QString::fromUtf8("Descrição da Conta"))
        .width(80)
        .value(descricao(contas.first()));
    periodoEBotoes(d, [&](kit::Dialog& dd) {
        // Searches again by the nickname now shown, so that the id passed on is the one of the
        // current choice.
        if (!acha(dd.text("CONTA"))) return;
        REL_LCB(dd.date("DATAINI"), dd.date("DATAFIM"), cob.num(QStringLiteral("COB_ID")), true,
                QStringLiteral("Rel"));
    });
    (void)origem;
    d.exec();
}

// Asks for an agreement and a period and passes them to the report named by `chave`. The file
// opened at the start is needed by the name lookup and is closed only after the dialog ends.
void TELA_DATASCON(const QString& chave) {
    OPEN_FILES({QStringLiteral("CON")});
    kit::Dialog d(QStringLiteral("fDatas_CON"), QStringLiteral("Lançamentos de Convênios / Datas"));
    // Completes a typed code to four digits, "7" becoming "0007", and then has the name field
    // filled. A blank code is left blank; text that is no number converts to 0 and so becomes
    // "0000".
    auto pega = [](kit::Dialog& dd) {
        const QString cod = dd.text("CODIGO");
        if (!cod.trimmed().isEmpty()) dd.setValue("CODIGO", base::STRZERO(cod.trimmed().toDouble(), 4));
        return PEGA_NOMECON(dd, QStringLiteral("CODIGO"), QStringLiteral("NOME"));
    };
    // Runs the agreement search. A blank answer leaves the fields as they were; otherwise the code
    // is set and the validation is called by hand to bring the name along. The focus returns to
    // the code either way.
    auto buscaCon = [pega](kit::Dialog& dd) {
        const QString cod = CHAMA_ROTINA(Rotina::BUSCA_CON, {QStringLiteral("Rel")}).toString();
        if (!cod.trimmed().isEmpty()) {
            dd.setValue("CODIGO", cod);
            pega(dd);
        }
        dd.setFocusNow("CODIGO");
    };
    // F5 and the side button share the same search, so both fill the fields alike.
    d.field("CODIGO", QStringLiteral("Convênio"))
        .width(4)
        .value(QString(4, u' '))
        .valid(pega)
        .hotKey(Qt::Key_F5, buscaCon)
        .sideButton("BUSCAR", QString(), buscaCon);
    d.field("NOME", QString(), kit::FieldKind::ReadOnly)
        .name(QStringLiteral("Nome do Convênio"))
        .width(40)
        .value(QString(40, u' '))
        .sameRow();
    periodoEBotoes(d, [&](kit::Dialog& dd) {
        const QString cod = dd.text("CODIGO");
        // A blank code is refused here; the dialog stays open for another try.
        if (cod.trimmed().isEmpty()) {
            kit::MsgInfo(QStringLiteral("O Código do convênio precisa ser preenchido."), INFO);
            return;
        }
        TI(chave, PedidoRelatorio(dd.date("DATAINI"), dd.date("DATAFIM"), cod));
    });
    d.exec();
    // Pairs with OPEN_FILES above and must wait until exec returns, as the handlers use the files
    // while the dialog runs.
    CLOSE_ALL();
}

// Fills in the flags of each report and maps the argument list, which goes by position, onto the
// parameters of the engines.
void relrep::registraBancos() {
    struct C {
        NomeRotina nome;
        DefCheque d;
    };
    // The flags stand in the order of DefCheque: one party first, then the "II" layout, which the
    // names ending in 2 select.
    const C ch[] = {
        {Rotina::REL_CHE, {Livro::Recebidos, false, false}},
        {Rotina::REL_CHE2, {Livro::Recebidos, false, true}},
        {Rotina::REL_CHE_CLI, {Livro::Recebidos, true, false}},
        {Rotina::REL_CHE_CLI2, {Livro::Recebidos, true, true}},
        {Rotina::REL_CEM, {Livro::Emitidos, false, false}},
        {Rotina::REL_CEM2, {Livro::Emitidos, false, true}},
        {Rotina::REL_CEM_FOR, {Livro::Emitidos, true, false}},
        {Rotina::REL_CEM_FOR2, {Livro::Emitidos, true, true}},
        {Rotina::REL_CEE, {Livro::Antigos, false, false}},
        {Rotina::REL_CEE2, {Livro::Antigos, false, true}},
        {Rotina::REL_CEE_FOR, {Livro::Antigos, true, false}},
        {Rotina::REL_CEE_FOR2, {Livro::Antigos, true, true}},
    };
    // The definition is copied into each handler, since this local array is gone when the handlers
    // run.
    for (const C& c : ch)
        registra(c.nome, [d = c.d](const QVariantList& a) {
            // Cheque arguments come as mode, start, end, situation and party. The reports of all
            // parties take the fifth too but do not use it.
            cheques(d, S(a, 0), D(a, 1), D(a, 2), S(a, 3), S(a, 4));
        });
    registra(Rotina::RLCO_DATAS, [](const QVariantList& a) {
        lancamentos({false, false}, S(a, 0), D(a, 1), D(a, 2), S(a, 3), {});
    });
    // Here the agreement comes fourth and the situation fifth, so the two are swapped to fit the
    // parameters.
    registra(Rotina::RLCO_DATASUMCON, [](const QVariantList& a) {
        lancamentos({true, false}, S(a, 0), D(a, 1), D(a, 2), S(a, 4), S(a, 3));
    });
    // By payment date no situation is expected from the caller; the settled letter is fixed.
    registra(Rotina::RLCO_DATAPAG, [](const QVariantList& a) {
        lancamentos({false, true}, S(a, 0), D(a, 1), D(a, 2), QStringLiteral("Q"), {});
    });
    registra(Rotina::RLCO_DATAPAGUMCON, [](const QVariantList& a) {
        lancamentos({true, true}, S(a, 0), D(a, 1), D(a, 2), QStringLiteral("Q"), S(a, 3));
    });
    // The statement takes no mode argument: its list starts with the dates, followed by the
    // account id.
    registra(Rotina::REL_LCB, [](const QVariantList& a) {
        REL_LCB(D(a, 0), D(a, 1), a.value(2).toDouble(), a.value(3).toBool(), S(a, 4));
    });
    REGISTRA_ROTINA(Rotina::TELA_DATASCOB, [](const QVariantList& a) {
        TELA_DATASCOB(S(a, 0));
        return QVariant();
    });
    REGISTRA_ROTINA(Rotina::TELA_DATASCON, [](const QVariantList& a) {
        TELA_DATASCON(S(a, 0));
        return QVariant();
    });
}
