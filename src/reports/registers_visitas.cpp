// Visit schedule, salespeople's commissions and the action log, by period.
#include "common/decodifica.h"
#include "reports/comum.h"

using namespace rel;
using namespace relrep;

namespace {

const QString INFO = QStringLiteral("Informação");

// Singular word for the messages shown when no visit is found. A status other than "P" or "C",
// even a blank one, reads as visited; pluralSitu has the same fallback for the titles.
QString palavraSitu(const QString& s) {
    if (s == u"P") return QStringLiteral("Pendente");
    if (s == u"C") return QStringLiteral("Cancelado");
    return QStringLiteral("Visitado");
}
QString pluralSitu(const QString& s) {
    if (s == u"P") return QStringLiteral("Pendentes");
    if (s == u"C") return QStringLiteral("Cancelados");
    return QStringLiteral("Visitados");
}

// --- visits ----------------------------------------------------------------------

enum class Por { Datas, Cliente, Vendedor };

// The pair selects one of six reports. It decides the index, the prefix of the range keys, the
// title, the headings, the empty message and the width left for names.
struct DefVisita {
    Por por;
    bool comSitu;  // limited to one status
};

// A caption line in bold with its values drawn over it in regular type.
void sobreposta(EsqueletoRelatorio& r, const QString& rotulos, const QString& valores) {
    // The captions must be printed first, because sobre draws on the line just printed. Callers
    // pad the values with blanks so that they land in the gaps of the captions.
    r.destaque(rotulos);
    r.sobre(valores);
}

// The customer block of the "III" layouts.
void blocoCliente(EsqueletoRelatorio& r, engine::Table& cli, const QString& codigo) {
    // The table is the one visitas also gives to its name lookup, so scope and order may stand
    // elsewhere. The seek by code needs order 1 and no scope.
    cli.clearScope();
    cli.setOrder(1);
    // A blank code skips the seek. Blank and unknown codes print the same seven captions without
    // values, so the block has as many lines as for a customer that is found.
    if (codigo.trimmed().isEmpty() || !cli.seek(codigo)) {
        for (const char* l :
             {"Cliente:", "Endereço:                          Número:",
              "Complemento:                       Bairro:",
              "Cidade:                       Estado:       Cep:", "Fone 1:         Fone 2:           Fone 3:",
              "Fax:                  Celular:       Contato:", "Email:"})
            r.destaque(QString::fromUtf8(l));
        return;
    }
    // Reads from the row the seek landed on, so nothing may move the customer table until the
    // block is done.
    const auto s = [&](const char* n) { return cli.str(n); };
    const auto b = [](int n) { return QString(n, u' '); };
    // The blanks in the values match caption lengths. "Cliente:" takes columns 0 to 7, so a
    // six-character code fills 8 to 13 and the blank after it falls on the slash at 14. The lines
    // below work the same way and count on fields coming at full width: after "Endereço:" (9) and
    // a 40-character address, 8 blanks skip " Número:".
    sobreposta(r, QStringLiteral("Cliente:") + b(6) + u'/', b(8) + s("CLI_Codigo") + u' ' + s("CLI_Nome"));
    sobreposta(r, QStringLiteral("Endereço:") + b(40) + QStringLiteral(" Número:"),
               b(9) + s("CLI_Ender") + b(8) + s("CLI_Numero"));
    sobreposta(r, QStringLiteral("Complemento:") + b(25) + QStringLiteral(" Bairro:"),
               b(12) + s("CLI_Comple") + b(8) + s("CLI_Bairro"));
    sobreposta(
        r, QStringLiteral("Cidade:") + b(25) + QStringLiteral(" Estado:") + b(2) + QStringLiteral(" Cep:"),
        b(7) + s("CLI_Cid") + b(8) + s("CLI_UF") + b(5) + s("CLI_CEP"));
    sobreposta(
        r,
        QStringLiteral("Fone 1:") + b(15) + QStringLiteral(" Fone 2:") + b(15) + QStringLiteral(" Fone 3:"),
        b(7) + s("CLI_Fone1") + b(8) + s("CLI_Fone2") + b(8) + s("CLI_Fone3"));
    sobreposta(
        r, QStringLiteral("Fax:") + b(15) + QStringLiteral(" Celular:") + b(15) + QStringLiteral(" Contato:"),
        b(4) + s("CLI_FAX") + b(9) + s("CLI_Celula") + b(9) + s("CLI_Contat"));
    sobreposta(r, QStringLiteral("Email:"), b(6) + s("CLI_Email"));
}

// Picks index and range from the report definition, builds the texts, and leaves before opening a
// page if there is nothing to print. Then it walks the visits and prints one block per visit. An
// unused codigo or situ comes in empty; v is the layout, where "II" and "III" add the notes.
void visitas(const DefVisita& d, const QString& modo, const QDate& de, const QDate& ate,
             const QString& codigo, const QString& situ, const QString& v) {
    Tabelas tab({QStringLiteral("AVI"), QStringLiteral("CLI"), QStringLiteral("VEN")});
    engine::Table& cli = tab[QStringLiteral("CLI")];
    Nomes nomeCli(cli, 1, QStringLiteral("CLI_Nome"));
    Nomes nomeVen(tab[QStringLiteral("VEN")], 1, QStringLiteral("VEN_Nome"));
    int ordem = 2;
    QString pre;
    // The order chosen here and the prefix built below belong together: the key parts must stand
    // in the sequence of the index, or the range would select the wrong visits.
    switch (d.por) {
        case Por::Datas:
            ordem = d.comSitu ? 6 : 2;
            break;
        case Por::Cliente:
            ordem = d.comSitu ? 8 : 7;
            break;
        case Por::Vendedor:
            ordem = d.comSitu ? 10 : 9;
            break;
    }
    // Status goes before the code: with status "P" and code "000123" the prefix is "P000123",
    // followed by date and time.
    if (d.comSitu) pre += situ;
    if (d.por != Por::Datas) pre += codigo;
    // The times "00:00" and "99:99" take in the whole of the first and last day, since an hour
    // such as "23:59" still sorts below "99:99".
    Faixa faixa(tab[QStringLiteral("AVI")], ordem, chaveData(pre, de, QStringLiteral("00:00")),
                chaveData(pre, ate, QStringLiteral("99:99")));

    QString titulo = QStringLiteral("Relatório de Agendamentos de Visitas por ");
    titulo += d.por == Por::Datas     ? QStringLiteral("Datas")
              : d.por == Por::Cliente ? QStringLiteral("Cliente")
                                      : QStringLiteral("Vendedor");
    if (d.comSitu) {
        // The blanks around the status differ by report. With status "P" and layout "II" the
        // titles end in "Datas(Somente Pendentes) II", "Cliente (Somente Pendentes)II" and
        // "Vendedor (Somente Pendentes) II".
        const QString somente = QStringLiteral("(Somente ") + pluralSitu(situ) + u')';
        if (d.por == Por::Datas)
            titulo += somente + u' ' + v;
        else if (d.por == Por::Cliente)
            titulo += u' ' + somente + v;
        else
            titulo += u' ' + somente + u' ' + v;
    } else {
        titulo += u' ' + v;
    }

    const bool tres = v == u"III";
    QString cab;
    switch (d.por) {
        case Por::Datas:
            cab = d.comSitu
                      ? QStringLiteral(
                            "Código     Data       Hora  Cliente                               Vend./Func.")
                      : QStringLiteral(
                            "Código     Data       Hora  Situação  Cliente                     Vend./Func.");
            break;
        case Por::Cliente:
            cab = d.comSitu ? QStringLiteral("Código     Data       Hora  Vendedor/Funcionário")
                            : QStringLiteral("Código     Data       Hora  Situação  Vendedor/Funcionário");
            break;
        case Por::Vendedor:
            // Layout "III" by salesperson leaves the heading empty, because each visit there
            // prints its own captions.
            if (!tres)
                cab = d.comSitu ? QStringLiteral("Código     Data       Hora  Cliente")
                                : QStringLiteral("Código     Data       Hora  Situação  Cliente");
            break;
    }

    QString vazio;
    if (d.por == Por::Datas)
        vazio = d.comSitu ? QStringLiteral("Nenhum Agendamento de Visitas ") + palavraSitu(situ) +
                                QStringLiteral(" nesse período")
                          : QStringLiteral("Nenhum Agendamento de Visitas nesse período");
    else if (d.por == Por::Cliente)
        vazio = d.comSitu ? QStringLiteral("Nenhum Agendamento de Visita ") + palavraSitu(situ) +
                                QStringLiteral(" para esse Cliente nesse período")
                          : QStringLiteral("Nenhum Agendamento de Visitas para esse Cliente nesse período");
    else
        vazio = d.comSitu ? QStringLiteral("Nenhum Agendamento de Visitas ") + palavraSitu(situ) +
                                QStringLiteral(" para esse Vendedor nesse período")
                          : QStringLiteral("Nenhum Agendamento de Visitas para esse Vendedor nesse período");

    EsqueletoRelatorio r(modo, titulo, cab, periodo(de, ate), d.por == Por::Vendedor && tres ? 50 : 58);
    // Layout "III" leaves this line out, as the full customer block at the top of the list already
    // names the customer. The salesperson's line below appears in every layout.
    if (d.por == Por::Cliente && !tres)
        r.linhasPeriodo({QStringLiteral("Cliente:") + codigo + u'/' + nomeCli(codigo)});
    if (d.por == Por::Vendedor)
        r.linhasPeriodo({QStringLiteral("Vendedor:") + codigo + u'/' + nomeVen(codigo)});
    if (!r.confere(!faixa.vazia(), vazio)) return;
    // The customer block heads this layout, so an unknown customer stops the report here, while no
    // page is open yet. The other layouts go on without this test.
    if (d.por == Por::Cliente && tres && !nomeCli.existe(codigo)) {
        mensagens().aviso(QStringLiteral("Cliente não encontrado, tente novamente"), INFO);
        return;
    }
    r.abre();
    // In the list of one customer the block is printed once, ahead of the visits; by salesperson
    // it is printed again for each visit.
    if (d.por == Por::Cliente && tres) {
        blocoCliente(r, cli, codigo);
        r.regra();
    }
    const auto b = [](int n) { return QString(n, u' '); };
    faixa.paraCada([&](engine::Table& t) {
        const QString cod = t.str(QStringLiteral("AVI_Codigo"));
        const QString dt = data(t.date(QStringLiteral("AVI_Data")));
        const QString hora = t.str(QStringLiteral("AVI_Hora"));
        const QString sit = RETORNA_SITUAVI(t.str(QStringLiteral("AVI_Situ")));
        const QString cc = t.str(QStringLiteral("AVI_CodCli"));
        const QString cv = t.str(QStringLiteral("AVI_CodVen"));
        const QString obs = t.str(QStringLiteral("AVI_OBS"));
        const bool notas = v == u"II" || tres;
        // One visit is one row: the page-break test comes once, before it.
        r.fileira([&] {
            // Here the visit is a captioned block. With a ten-character code and date, the code
            // fills columns 7 to 16, the date 24 to 33, and the hour starts at 41, each just after
            // its caption.
            if (d.por == Por::Vendedor && tres) {
                if (d.comSitu)
                    sobreposta(r,
                               QStringLiteral("Código:") + b(10) + QStringLiteral("  Data:") + b(10) +
                                   QStringLiteral("  Hora:"),
                               b(7) + cod + b(7) + dt + b(7) + hora);
                else
                    sobreposta(r,
                               QStringLiteral("Código:") + b(10) + QStringLiteral("  Data:") + b(10) +
                                   QStringLiteral("  Hora:") + b(5) + QStringLiteral("  Situação:"),
                               b(7) + cod + b(7) + dt + b(7) + hora + b(11) + sit);
                // This moves the customer table, not the visits table being walked, so the loop
                // keeps its place.
                blocoCliente(r, cli, cc);
            } else {
                QString l = cod + u' ' + dt + u' ' + hora + u' ';
                // The status column appears when the report is not limited to one status. It costs
                // ten columns, the length of "Situação  " in the heading, which is why the name
                // widths below drop by ten: 30 to 20, 47 to 37 and 45 to 35.
                if (!d.comSitu) l += sit + u' ';
                switch (d.por) {
                    case Por::Datas:
                        l += cc + u'/' + corta(nomeCli(cc), d.comSitu ? 30 : 20) + u' ' + cv + u'/' +
                             corta(nomeVen(cv), 9);
                        break;
                    case Por::Cliente:
                        l += cv + u'/' + corta(nomeVen(cv), d.comSitu ? 47 : 37);
                        break;
                    case Por::Vendedor:
                        l += cc + u'/' + corta(nomeCli(cc), d.comSitu ? 45 : 35);
                        break;
                }
                r.linha(l);
            }
            if (notas) {
                // The caption has 12 characters, so 68 characters of notes fill an 80-column line.
                // This first line is printed even when the notes are empty.
                if (tres)
                    sobreposta(r, QStringLiteral("Observações:"), b(12) + obs.mid(0, 68));
                else
                    r.linha(QStringLiteral("Observações:") + obs.mid(0, 68));
                // The notes go on with 80 and then 52 characters, 200 in all. Since mid past the
                // end gives an empty string, a note of 100 characters prints 68 and 32 and skips
                // the third line; parts holding just blanks are skipped too.
                if (!obs.mid(68, 80).trimmed().isEmpty()) r.linha(obs.mid(68, 80));
                if (!obs.mid(148, 52).trimmed().isEmpty()) r.linha(obs.mid(148, 52));
                // Closes the notes with a rule, which separates this visit from the next.
                r.regra();
            }
        });
    });
    r.finaliza();
}

// --- commissions -----------------------------------------------------------------

QString rotulo(const QString& s) { return s.leftJustified(65, u'.') + u':'; }

// "Q" has no test of its own and takes the last label, as does any status not listed. The label is
// 66 characters long with its colon, so a 14-character amount ends at column 80.
QString totalSitu(const QString& s) {
    if (s == u"A") return rotulo(QStringLiteral("Valor Total de Comissões em Aberto"));
    if (s == u"P") return rotulo(QStringLiteral("Valor Total de Comissões Pendentes"));
    if (s == u"C") return rotulo(QStringLiteral("Valor Total de Comissões Canceladas"));
    return rotulo(QStringLiteral("Valor Total de Comissões Pagas"));
}

// The two lines of the four status totals.
QStringList quatroTotais(const Totais& t) {
    // The dots bring the four labels to 26 characters each, counting the leading blank of the
    // second on a line. With 14-character amounts a line is 26 + 14 + 26 + 14 = 80. A status
    // without rows still has its place here.
    return {QStringLiteral("Total de Com. em Aberto..:") + valor(t.geral(QStringLiteral("A"))) +
                QStringLiteral(" Total de Com. Pendentes.:") + valor(t.geral(QStringLiteral("P"))),
            QStringLiteral("Total de Com. Canceladas.:") + valor(t.geral(QStringLiteral("C"))) +
                QStringLiteral(" Total de Com. Pagas.....:") + valor(t.geral(QStringLiteral("Q")))};
}

// PorSitu, Ven and Ven2 are limited to the status the caller gives; AP and VenAP keep statuses "A"
// and "P"; Todas and VenTodas take every status. Ven and Ven2 differ in their columns: Ven2 adds
// the customer.
enum class Com { PorSitu, Todas, Ven, Ven2, AP, VenAP, VenTodas };

// The answer decides the index, the form of the range keys, the empty message and the
// salesperson's line under the period. A new report for one salesperson has to be listed here, or
// it would run over everyone.
bool deUmVendedor(Com tipo) {
    return tipo == Com::Ven || tipo == Com::Ven2 || tipo == Com::VenAP || tipo == Com::VenTodas;
}

// Title and column headings travel together. The headings are more than text for Com::AP, whose
// detail line takes its column positions from them.
struct TextosComissao {
    QString titulo, cab;
};

// The status matters for PorSitu, Ven and Ven2, where cancelled is the fallback title; the other
// types ignore it. paga swaps the date caption for the payment date, in step with the date
// linhaComissao prints.
TextosComissao textosComissao(Com tipo, const QString& situ, bool paga) {
    switch (tipo) {
        case Com::PorSitu:
            return {
                situ == u"A" ? QStringLiteral("Relatório de Comissões em Aberto de Vendedores/Funcionários")
                : situ == u"P" ? QStringLiteral("Relatório de Comissões Pendentes de Vedendores/Funcionários")
                : situ == u"Q"
                    ? QStringLiteral("Relatório de Comissões Pagas de Vendedores/Funcionários")
                    : QStringLiteral("Relatório de Comissões Canceladas por Vendedores/Funcionários"),
                paga ? QStringLiteral(
                           "Vendedor/Funcionário                        Documento  D.Pagto.            Valor")
                     : QStringLiteral("Vendedor/Funcionário                        Documento  Data           "
                                      "     Valor")};
        case Com::Todas:
            return {QStringLiteral("Relatório de Comissões de Vendedores/Funcionários"),
                    QStringLiteral(
                        "Vendedor/Funcionário          Situ   Documento  Data       D.Pagto         Valor")};
        case Com::Ven:
        case Com::Ven2: {
            TextosComissao t{
                situ == u"A"   ? QStringLiteral("Relatório de Comissões em Aberto de Vendedor/Funcionário")
                : situ == u"P" ? QStringLiteral("Relatório de Comissões Pendentes de Vedendor/Funcionário")
                : situ == u"Q" ? QStringLiteral("Relatório de Comissões Pagas de Vendedor/Funcionário")
                               : QStringLiteral("Relatório de Comissões Canceladas por Vendedor/Funcionário"),
                tipo == Com::Ven
                    ? QStringLiteral(
                          "Data               Documento          Módulo                               Valor")
                    : QStringLiteral("Data       Documento  Cliente                   Módulo                 "
                                     "    Valor")};
            // Both texts have seven characters, so the captions to the right keep their columns.
            // Searching for "Data" without its three blanks would push them three places to the
            // right.
            if (paga) t.cab.replace(QStringLiteral("Data   "), QStringLiteral("D.Pagto"));
            return t;
        }
        case Com::AP:
            return {
                QStringLiteral("Relatório de Comissões de Vendedores/Funcionários(Em Aberto e Pendentes)"),
                QStringLiteral(
                    "Vendedor/Funcionário               Situação Documento  Data                Valor")};
        case Com::VenAP:
            return {QStringLiteral("Relatório de Comissões em Aberto e Pendentes de Vendedor/Funcionário"),
                    QStringLiteral(
                        "Data       Documento  Situ.  Cliente            Módulo                     Valor")};
        case Com::VenTodas:
            return {QStringLiteral("Relatório de Comissões de um Vendedor/Funcionário"),
                    QStringLiteral(
                        "Data       Documento  Situ.  Cliente            Módulo                     Valor")};
    }
    return {};
}

// The detail line of one commission row.
QString linhaComissao(Com tipo, engine::Table& t, bool paga, const QString& cab, Nomes& nomeVen,
                      Nomes& nomeCli) {
    const auto b = [](int n) { return QString(n, u' '); };
    // Both dates are read for every type, and paga picks one of them where a line has room for a
    // single date.
    const QString s = t.str(QStringLiteral("CCV_Situ"));
    const double v = t.num(QStringLiteral("CCV_Valor"));
    const QString cv = t.str(QStringLiteral("CCV_CodVen"));
    const QString doc = t.str(QStringLiteral("CCV_Doc"));
    const QString dt = data(t.date(QStringLiteral("CCV_Data")));
    const QString dp = data(t.date(QStringLiteral("CCV_DataP")));
    const QString cc = t.str(QStringLiteral("CCV_CodCli"));
    const QString mod = RETORNA_MODULOCOMIVEN(t.str(QStringLiteral("CCV_OP")));
    const QString sit = RETORNA_SITUCOMIVEN(s);
    switch (tipo) {
        case Com::PorSitu:
            return cv + u'/' + corta(nomeVen(cv), 38) + u' ' + doc + u' ' + (paga ? dp : dt) + u' ' +
                   valor(v);
        // This line shows both dates, so the name is cut to 24 and the amount uses a shorter
        // picture.
        case Com::Todas:
            return cv + u'/' + corta(nomeVen(cv), 24) + u' ' + sit + u' ' + doc + u' ' + dt + u' ' + dp +
                   u' ' + valor(v, QStringLiteral("@E 999,999.99"));
        case Com::Ven:
            // With ten-character dates and documents, the document starts at 10 + 9 = 19 and the
            // module at 19 + 10 + 9 = 38, under their captions.
            return (paga ? dp : dt) + b(9) + doc + b(9) + corta(mod, 17) + b(11) + valor(v);
        case Com::Ven2:
            return (paga ? dp : dt) + u' ' + doc + u' ' + cc + u'/' + corta(nomeCli(cc), 18) + u' ' +
                   corta(mod, 17) + u' ' + valor(v);
        // Columns are found by searching the heading for its captions, so moving a caption moves
        // the data with it. Renaming one without changing the search text breaks the placement,
        // because indexOf then returns -1.
        case Com::AP: {
            QString l =
                naColuna(cv + u'/' + corta(nomeVen(cv), 31), cab.indexOf(QStringLiteral("Situação")), sit);
            l = naColuna(l, cab.indexOf(QStringLiteral("Documento")), doc);
            l = naColuna(l, cab.indexOf(QStringLiteral("Data")), dt);
            // The amount takes the last 14 of 80 columns, so it starts at column 66.
            return naColuna(l, 80 - 14, valor(v));
        }
        // These two share one line because their headings are identical.
        case Com::VenAP:
        case Com::VenTodas:
            return dt + u' ' + doc + u' ' + sit + u' ' + cc + u'/' + corta(nomeCli(cc), 11) + u' ' +
                   corta(mod, 17) + u' ' + valor(v);
    }
    return {};
}

// The closing totals: by status ("A", "P", "C", "Q") and "T" for all.
QStringList totaisComissao(Com tipo, const QString& situ, const Totais& tot) {
    // Keys must match those comissoes adds up: the row's own status and "T" for the overall sum. A
    // report limited to one status needs just that status's total.
    switch (tipo) {
        case Com::PorSitu:
        case Com::Ven:
        case Com::Ven2:
            return {totalSitu(situ) + valor(tot.geral(situ))};
        case Com::Todas:
        case Com::VenTodas:
            return quatroTotais(tot);
        // "T" equals open plus pending here because comissoes drops rows of other statuses before
        // summing. The same holds for VenAP.
        case Com::AP:
            return tot.linhasGerais(
                {{rotulo(QStringLiteral("Total de Comissões em Aberto")), QStringLiteral("A")},
                 {rotulo(QStringLiteral("Total de Comissões Pendentes")), QStringLiteral("P")},
                 {rotulo(QStringLiteral("Total de Comissões em Aberto + Pendentes")), QStringLiteral("T")}});
        case Com::VenAP:
            return tot.linhasGerais(
                {{rotulo(QStringLiteral("Valor Total de Comissões em Aberto")), QStringLiteral("A")},
                 {rotulo(QStringLiteral("Valor Total de Comissões Pendentes")), QStringLiteral("P")},
                 {rotulo(QStringLiteral("Valor Total de Comissões em Aberto + Pendentes")),
                  QStringLiteral("T")}});
    }
    return {};
}

// Chooses index and range, takes the texts from textosComissao, and checks that there is something
// to print before opening a page. One walk then prints each line and adds its amount, and the
// totals go out with finaliza. situ and vendedor arrive empty for the types that do not use them.
void comissoes(Com tipo, const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
               const QString& vendedor) {
    Tabelas tab({QStringLiteral("CCV"), QStringLiteral("VEN"), QStringLiteral("CLI")});
    Nomes nomeVen(tab[QStringLiteral("VEN")], 1, QStringLiteral("VEN_Nome"));
    Nomes nomeCli(tab[QStringLiteral("CLI")], 1, QStringLiteral("CLI_Nome"));
    const bool umVen = deUmVendedor(tipo);
    const bool porSitu = tipo == Com::PorSitu || tipo == Com::Ven || tipo == Com::Ven2;
    // Needs a report limited to one status as well as "Q", so the mixed lists keep the ordinary
    // date and index.
    const bool paga = situ == u"Q" && porSitu;
    // Paid commissions use orders 4 (one salesperson) and 5 (everyone), the others 3 and 1. Orders
    // 3 and 4 are searched by salesperson plus date, 1 and 5 by date alone, so the choice must
    // agree with the keys built below.
    const int ordem = umVen ? (paga ? 4 : 3) : (paga ? 5 : 1);
    std::unique_ptr<Faixa> faixa =
        umVen ? std::make_unique<Faixa>(tab[QStringLiteral("CCV")], ordem, chaveData(vendedor, de),
                                        chaveData(vendedor, ate))
              : std::make_unique<Faixa>(tab[QStringLiteral("CCV")], ordem, de, ate);

    const TextosComissao tx = textosComissao(tipo, situ, paga);
    const QString vazio =
        umVen ? QStringLiteral(
                    "Nenhuma Comissão de Vendedor/Funcionário para este Vendedor/Funcionário neste Período")
              : QStringLiteral("Nenhuma Comissão de Vendedor/Funcionário neste Período");
    EsqueletoRelatorio r(modo, tx.titulo, tx.cab, periodo(de, ate));
    if (umVen) r.linhasPeriodo({QStringLiteral("Vendedor:") + vendedor + u'/' + nomeVen(vendedor)});
    if (!r.confere(!faixa->vazia(), vazio)) return;
    const bool apenasAP = tipo == Com::AP || tipo == Com::VenAP;
    // A range with rows may still hold no open or pending one. The first walk finds that out
    // before abre, so the message comes instead of a report without lines; the range is walked
    // again to print.
    if (apenasAP) {
        bool algum = false;
        faixa->paraCada([&](engine::Table& t) {
            const QString s = t.str(QStringLiteral("CCV_Situ"));
            // Once true, algum stays true for the rest of the walk.
            algum = algum || s == u"A" || s == u"P";
        });
        if (!r.confere(
                algum,
                tipo == Com::AP
                    ? QStringLiteral(
                          "Nenhuma Comissão em aberto ou pendente de Vendedor/Funcionário neste Período")
                    : QStringLiteral("Nenhuma Comissão em aberto ou pendente para esse Vendedor/Funcionário "
                                     "neste Período")))
            return;
    }
    r.abre();
    Totais tot;
    faixa->paraCada([&](engine::Table& t) {
        const QString s = t.str(QStringLiteral("CCV_Situ"));
        // The two filters come before the sums, so the totals cover exactly the printed rows. The
        // second must accept the same statuses as the check made before opening.
        if (porSitu && s != situ) return;
        if (apenasAP && s != u"A" && s != u"P") return;
        const double v = t.num(QStringLiteral("CCV_Valor"));
        // Each amount is counted twice, under its own status and under "T", which the
        // open-and-pending reports print as their combined total.
        tot.soma(s, v);
        tot.soma(QStringLiteral("T"), v);
        r.linha(linhaComissao(tipo, t, paga, tx.cab, nomeVen, nomeCli));
    });
    r.finaliza(totaisComissao(tipo, situ, tot));
}

// --- action log ----------------------------------------------------------------------

void log(const QString& modo, const QDate& de, const QDate& ate, const QString& usuario, bool umUsuario) {
    Tabelas tab({QStringLiteral("LOG"), QStringLiteral("USU")});
    Nomes nomeUsu(tab[QStringLiteral("USU")], 1, QStringLiteral("USU_Nome"));
    // The prefix stays empty for everyone, giving order 1 keys made of the date; for one user it
    // goes ahead of the date in order 2.
    const QString pre = umUsuario ? usuario : QString();
    Faixa faixa(tab[QStringLiteral("LOG")], umUsuario ? 2 : 1, chaveData(pre, de), chaveData(pre, ate));
    EsqueletoRelatorio r(modo,
                         umUsuario ? QStringLiteral("Relatório de Log de Usuários de um Usuário")
                                   : QStringLiteral("Relatório de Log de Usuários"),
                         QStringLiteral("Data       Hora     Módulo"), periodo(de, ate));
    if (!r.confere(!faixa.vazia(),
                   umUsuario
                       ? QStringLiteral("Nenhuma entrada no log de usuários deste usuário nesse período.")
                       : QStringLiteral("Nenhuma entrada no log de usuários nesse período.")))
        return;
    Rascunho& tre = TRE00();
    // Clears rows of an earlier report from the shared scratch table. The entries are gathered
    // there because the list is grouped by user, while the range for everyone runs by date.
    tre.limpa();
    faixa.paraCada([&](engine::Table& t) {
        LinhaTRE& l = tre.inclui();
        l.TRE_Cod3 = t.str(QStringLiteral("LOG_CodUSU"));
        l.TRE_Desc[1] = nomeUsu(t.str(QStringLiteral("LOG_CodUSU")));
        l.TRE_Desc[14] = t.str(QStringLiteral("LOG_Desc"));
        l.TRE_Desc[3] = t.str(QStringLiteral("LOG_Hora"));
        l.TRE_Data[1] = t.date(QStringLiteral("LOG_DATA"));
    });
    r.abre();
    QString linhaUsu;
    // The break works with linhaUsu, declared just above it, so that string has to outlive the
    // loop and the call to termina.
    Quebra q = quebraDestacada(r, linhaUsu, 5);
    // Order 11 has to bring a user's entries together, or the user's line would be repeated at
    // each change.
    for (const LinhaTRE* l : tre.ordem(11)) {
        // The text must be set before passa, which may print it when the user changes.
        linhaUsu = QStringLiteral("Usuário:") + l->TRE_Cod3.left(4) + u'/' + l->TRE_Desc[1];
        // The key is code plus name, so consecutive entries of the same user cause no break.
        q.passa(l->TRE_Cod3 + l->TRE_Desc[1]);
        r.linha(data(l->TRE_Data[1]) + u' ' + l->TRE_Desc[3].left(8) + u' ' + l->TRE_Desc[14]);
    }
    // Closes the last user's group, which no later change of key would do, and must come before
    // finaliza.
    q.termina();
    r.finaliza();
}

}  // namespace

// The handlers read their arguments by position when a report is run: 0 is the mode, 1 and 2 the
// period. What follows varies, so a position changed by the caller has to change here too.
void relrep::registraVisitas() {
    // Visits: (mode, from, to, [status,] [code,] variant) as the router hands them.
    registra(Rotina::RAVI_DATAS, [](const QVariantList& a) {
        visitas({Por::Datas, false}, S(a, 0), D(a, 1), D(a, 2), {}, {}, S(a, 3));
    });
    // Argument 3 is the status here, while in the reports by customer or salesperson it is the
    // code.
    registra(Rotina::RAVI_DATASPCV, [](const QVariantList& a) {
        visitas({Por::Datas, true}, S(a, 0), D(a, 1), D(a, 2), {}, S(a, 3), S(a, 4));
    });
    registra(Rotina::RAVI_DATASCLI, [](const QVariantList& a) {
        visitas({Por::Cliente, false}, S(a, 0), D(a, 1), D(a, 2), S(a, 3), {}, S(a, 4));
    });
    // With both present, the code comes in 3, the status in 4 and the layout in 5; the same goes
    // for the salesperson's version.
    registra(Rotina::RAVI_DATASCLIPCV, [](const QVariantList& a) {
        visitas({Por::Cliente, true}, S(a, 0), D(a, 1), D(a, 2), S(a, 3), S(a, 4), S(a, 5));
    });
    registra(Rotina::RAVI_DATASVEN, [](const QVariantList& a) {
        visitas({Por::Vendedor, false}, S(a, 0), D(a, 1), D(a, 2), S(a, 3), {}, S(a, 4));
    });
    registra(Rotina::RAVI_DATASVENPCV, [](const QVariantList& a) {
        visitas({Por::Vendedor, true}, S(a, 0), D(a, 1), D(a, 2), S(a, 3), S(a, 4), S(a, 5));
    });
    registra(Rotina::REL_COMIVEN,
             [](const QVariantList& a) { comissoes(Com::PorSitu, S(a, 0), D(a, 1), D(a, 2), S(a, 3), {}); });
    registra(Rotina::REL_COMIVEN2,
             [](const QVariantList& a) { comissoes(Com::Todas, S(a, 0), D(a, 1), D(a, 2), {}, {}); });
    // Status comes in 3 and salesperson in 4, for both layouts of this report.
    registra(Rotina::REL_COMIVEN_VEN,
             [](const QVariantList& a) { comissoes(Com::Ven, S(a, 0), D(a, 1), D(a, 2), S(a, 3), S(a, 4)); });
    registra(Rotina::REL_COMIVEN_VEN2, [](const QVariantList& a) {
        comissoes(Com::Ven2, S(a, 0), D(a, 1), D(a, 2), S(a, 3), S(a, 4));
    });
    registra(Rotina::REL_COMIVENAP,
             [](const QVariantList& a) { comissoes(Com::AP, S(a, 0), D(a, 1), D(a, 2), {}, {}); });
    // No status is passed, so the salesperson moves up to argument 3, here and in the list of all
    // statuses.
    registra(Rotina::REL_COMIVEN_VENAP,
             [](const QVariantList& a) { comissoes(Com::VenAP, S(a, 0), D(a, 1), D(a, 2), {}, S(a, 3)); });
    registra(Rotina::REL_COMIVEN_VENTODAS,
             [](const QVariantList& a) { comissoes(Com::VenTodas, S(a, 0), D(a, 1), D(a, 2), {}, S(a, 3)); });
    // The flag, not an empty user, selects the list of everyone; with the flag set, argument 3 is
    // the user code.
    registra(Rotina::RLOGDATAS, [](const QVariantList& a) { log(S(a, 0), D(a, 1), D(a, 2), {}, false); });
    registra(Rotina::RLOGDATASUMUSU,
             [](const QVariantList& a) { log(S(a, 0), D(a, 1), D(a, 2), S(a, 3), true); });
}
