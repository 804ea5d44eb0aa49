// The one engine of the instalment reports, payables and receivables alike.
// A report is a `parc::Membro`: which rows (paid, open or issued, by which
// date), how they are grouped, and its texts (title, headings and line
// layouts per variant, totals labels, messages). The side it reads is a
// `parc::Lado`: the tables and fields of payables or of receivables, so a
// receivables report is its payables twin read through the other side, with
// its own texts and the few differences the members hold as data.
#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "printing/motor.h"
#include "reports/pagar_linhas.h"

namespace parc {

// The tables and fields of one ledger side.
struct Lado {
    QString tabela, historico, parte, grupoParte, grupo, subgrupo;  // aliases
    // instalment fields
    QString codigo, emis, venc, valor, acre, desc, vpago, dpagto, can, codParte, refer, doc, port, idGrupo,
        idSub;
    // history fields
    QString histCodigo, histData, histValor;
    // party fields
    QString parteNome, parteGrupo;
    // descriptions
    QString grupoParteDesc, grupoDesc, subDesc, subIdGrupo;
    QString rotuloParte;  // "Fornecedor:" / "Cliente:"
    // source orders of the instalment table
    int ordemEmis = 2, ordemVenc = 3, ordemParteEmis = 7, ordemParteVenc = 8;
};

const Lado& PAGAR();
const Lado& RECEBER();

// Which rows a report reads.
enum class Conjunto {
    Pagas,     // the payment (receipt) history of the period
    Abertas,   // open instalments
    Emitidas,  // instalments not cancelled, by issue or due date
};

// The date the source order is limited on (Abertas and Emitidas).
enum class PorData { Emissao, Vencimento };

// How the rows are laid out.
enum class Forma {
    Lista,          // plain listing while walking
    Parte,          // one party (source order by party and date)
    GrupoParte,     // plain listing of the parties of one party group
    Resumo,         // one line per party
    TotDia,         // totals per due day
    PorParte,       // grouped by party (scratch order 11)
    PorGrupoParte,  // grouped by party group (scratch order 9 or 14)
    PorGrupo,       // grouped by account group (scratch order 2)
    PorGrupoSub,    // grouped by account group and subgroup (scratch order 19)
    UmGrupoParte,   // one party group (scratch order 2)
    UmGrupo,        // one account group (scratch order 2)
    UmGrupoSub,     // one account group with subgroup breaks (scratch order 19)
    UmSub,          // one account subgroup (scratch order 2)
    Cheques,        // open payables merged with open issued cheques
};

// What the report's date and amount are (layouts L1 to L8, L13, L16, L19).
enum class DataValor {
    Pagamento,   // payment date / payment amount
    VencAberto,  // due date / open balance
    UltPagPago,  // last payment date / paid amount
};

// The spacing of layout L13.
enum class L13 { GrupoParte, Grupo, Misto };

struct Variante {
    QString cabecalho;  // one or two heading lines, joined by "\n"
    int layout = 1;     // L1 .. L25
};

struct Membro {
    const Lado* lado = nullptr;
    Conjunto conjunto = Conjunto::Abertas;
    PorData porData = PorData::Vencimento;
    Forma forma = Forma::Lista;
    DataValor dataValor = DataValor::VencAberto;
    QString titulo;  // "%V" stands for the variant's numeral
    QMap<QString, Variante> variantes;
    rel::Rotulos totais;           // at the end, in the order printed
    rel::Rotulos grupo;            // per group (or party)
    rel::Rotulos subgrupo;         // per subgroup
    QString msgVazio;              // the limited source order is empty
    QString msgFiltro;             // nothing passed the row test (empty: msgVazio)
    bool arredonda = true;         // open test on the balance rounded to the cent
    bool antesDasPaginas = false;  // a plain listing that tests its rows before any page
    int ordemTRE = 0;              // print order of the scratch table when it has a choice
    bool pagoPositivo = false;     // paid rows only of instalments whose paid amount is above 0
    L13 espacamento = L13::Grupo;
    bool regraSubSempre = false;  // a rule before the subgroup total in every variant
    // At a page break the period line (and the entity headings) come back
    // only together with the group headings, while the group goes on.
    bool periodoComGrupo = false;
    QString prefixoGrupo = QStringLiteral("Grupo:");  // heading of a party group
    QString cabecalhoPrimeiro;  // the first one's prefix when it differs ("Grupo de Fornecedores:")
};

// Runs a member: mode, period, variant and the entity (party code, party
// group code, or account group/subgroup id) where the member has one.
void executa(const Membro& m, const QString& modo, const QDate& de, const QDate& ate, const QString& variante,
             const QVariant& entidade = QVariant());

// The open instalments of a side due in the period (the merged list of
// receivables and payables reads both sides).
// With a party code: that party's, by its due-date order.
std::vector<Parcela> abertas(const Lado& lado, const QDate& de, const QDate& ate, bool arredonda,
                             const QString& parte = QString());

// The headings H1 to H79, by number.
QString H(int n);

}  // namespace parc
