// Purchase-order reports: the lists by status and date or deadline (all
// orders or one supplier's) and the printout of one order.
#include "reports/purchasing_pedidos.h"

#include "base/pictures.h"
#include "common/decodifica.h"
#include "common/numeros.h"
#include "common/routines.h"
#include "commonscreens/consultas.h"
#include "data/ambiente.h"
#include "purchasing/pedidos.h"
#include "reports/comum.h"
#include "reports/rotinas.h"

using namespace rel;
using namespace relrep;

namespace {

// Prints the purchase-order reports, which take two paths. The four list routines turn their text
// arguments into a kind of list and an optional supplier, and hand both to one shared walk over a
// key range of orders. The printout looks up one order, checks that it has items, and then draws
// its blocks from top to bottom once per copy. Those blocks read whatever record the shared table
// handles stand on, so the order must be found before they run, and the item block must come
// before the totals, which need its quantity. The last function puts the five routines into the
// registry.
QString T(const char* s) { return QString::fromUtf8(s); }

// The number part of this picture is 14 characters wide, and the line layouts below count on that
// width to end in column 80.
const QString PIC_T = QStringLiteral("@E 999,999,999.99");
const QString NADA = T("Nenhum Pedido de Compra nesse Período");

QString total(engine::Table& p) { return valor(p.num("PDC_Total"), PIC_T); }
// Takes off the discount but does not add the surcharge, unlike the closing totals of the
// printout. A total of 1000 with a discount of 50 gives 950.
QString liquido(engine::Table& p) { return valor(p.num("PDC_Total") - p.num("PDC_VDesc"), PIC_T); }

// The kind decides four things at once: the order the range runs on, the status letter, the title
// with its heading, and the line layout. The last three kinds share status A and one layout, and
// differ in their order and title.
enum class Tipo { Recebidos, Cancelados, Abertos, PzoCompra, PzoEntrega };

// Status values and deadline names go through this one function. Any other text, "A" and an empty
// one included, falls through to the open orders by date.
Tipo tipoDe(const QString& situ) {
    if (situ == u"E") return Tipo::Recebidos;
    if (situ == u"C") return Tipo::Cancelados;
    if (situ == u"PzoCompra") return Tipo::PzoCompra;
    if (situ == u"PzoEntrega") return Tipo::PzoEntrega;
    return Tipo::Abertos;
}

// One list: every order of the range of `tipo` (the order's status kept),
// for all suppliers or one.
void lista(const QString& modo, const QDate& de, const QDate& ate, Tipo tipo, const QString& codFor) {
    // The test is for a null string, not an empty one: null means every supplier, while an empty
    // but non-null code would still select the one-supplier orders, keys and layout.
    const bool umFor = !codFor.isNull();
    // Declared before the range and the name lookup, which are built on these tables, so that it
    // is destroyed after them.
    Tabelas tab({QStringLiteral("PDC"), QStringLiteral("FOR")});
    engine::Table& pdc = tab["PDC"];
    Nomes nome(tab["FOR"], 1, QStringLiteral("FOR_Razao"));
    // The deadline lists cover open orders, so they share the letter A with the plain open list.
    const QString letra = tipo == Tipo::Recebidos    ? QStringLiteral("E")
                          : tipo == Tipo::Cancelados ? QStringLiteral("C")
                                                     : QStringLiteral("A");
    // The master order the range runs on: alone / after the supplier.
    const int ordem = tipo == Tipo::Recebidos    ? (umFor ? 9 : 5)
                      : tipo == Tipo::PzoCompra  ? (umFor ? 7 : 3)
                      : tipo == Tipo::PzoEntrega ? (umFor ? 8 : 4)
                                                 : (umFor ? 6 : 2);
    // Held by pointer because the constructor depends on the supplier. The order numbers go in
    // step, the supplier's being the plain one plus 4 (5 and 9, 3 and 7, 4 and 8, 2 and 6), so
    // order and key shape must change together: a date alone for the plain orders, supplier and
    // date for the others.
    std::unique_ptr<Faixa> faixa;
    // Both ends of the range carry the same supplier code, so just the date part moves between
    // them.
    if (umFor)
        faixa = std::make_unique<Faixa>(pdc, ordem, chaveData(codFor, de), chaveData(codFor, ate));
    else
        faixa = std::make_unique<Faixa>(pdc, ordem, de, ate);

    QString titulo, cab;
    // Title and heading start out empty, so a new kind needs a case here. The headings are fixed
    // text set over the columns that the walk below composes by hand; a width changed there has to
    // be changed here too.
    switch (tipo) {
        case Tipo::Recebidos:
            titulo = umFor ? T("Relatório Pedidos de Compra por Data de Entrega (Recebidos) I")
                           : T("Relatório de Pedidos de Compra por Data de Entrega (Recebidos) I");
            cab = umFor
                      ? T("Código   D.Entrega    Documento                V/P/C    Desc.(R$)  Valor C/Desc.")
                      : T("Código D.Entrega  Fornecedor                   V/P/C    Desc.(R$)  Valor C/Desc.");
            break;
        case Tipo::Cancelados:
            titulo = T("Relatório de Pedidos de Compra por Data (Cancelados) I");
            cab = umFor
                      ? T("Código        Data                 Documento                         Valor Total")
                      : T("Código Data       Fornecedor                                         Valor Total");
            break;
        case Tipo::Abertos:
            titulo = T("Relatório de Pedidos de Compra por Data (Em Aberto) I");
            cab = umFor
                      ? T("Código  Data        Pzo.Com.    Pzo.Ent     Documento                Valor Total")
                      : T("Código Data       Pzo.Com.   Pzo.Ent.   Fornecedor                   Valor Total");
            break;
        // The two deadline kinds run into one body, since their headings are the same and the
        // title alone tells them apart.
        case Tipo::PzoCompra:
        case Tipo::PzoEntrega:
            titulo = tipo == Tipo::PzoCompra
                         ? T("Relatório de Pedidos de Compra por Prazo da Compra (Em Aberto) I")
                         : T("Relatório de Pedidos de Compra por Prazo da Entrega (Em Aberto) I");
            cab = umFor
                      ? T("Código  Data        Pzo.Com.    Pzo.Ent.    Documento                Valor Total")
                      : T("Código Data       Pzo.Com.   Pzo.Ent.   Fornecedor                   Valor Total");
            break;
    }
    const QString periodoTxt = umFor ? T("Período...:") + data(de) + T(" a ") + data(ate) : periodo(de, ate);
    EsqueletoRelatorio r(modo, titulo, cab, periodoTxt);
    // Asked before abre(), so when the check refuses, the function leaves with no heading or line
    // written.
    if (!r.confere(!faixa->vazia(), NADA)) return;
    r.abre();
    // One supplier's list names the supplier here once, and its lines use that room for the
    // document instead.
    if (umFor) r.destaque(T("Fornecedor:") + codFor + u'/' + nome(codFor).trimmed());
    // The walk adds to these through a by-reference capture, so they are complete only after
    // paraCada has returned.
    double somaDesc = 0, somaValor = 0;
    faixa->paraCada([&](engine::Table& p) {
        // Comes before anything is added up, so an order with another status is neither printed
        // nor counted.
        if (p.str("PDC_Situ") != letra) return;
        const QString cod = p.str("PDC_Codigo");
        const QString forn = p.str("PDC_CodFor");
        const QString doc = p.str("PDC_Doc");
        QString l;
        if (tipo == Tipo::Recebidos) {
            // Padded and then cut to 8, since leftJustified alone would let a longer text push the
            // amounts to the right.
            const QString forma = RETORNAFORMAPVB(p.str("PDC_FormaP")).leftJustified(8, u' ').left(8);
            const QString desc = valor(p.num("PDC_VDesc"), QStringLiteral("@E 99,999.99"));
            // With a 6-character code and 10-character dates both forms fill 80 columns. For all
            // suppliers: 6+1+10+1+6+1+21+1+8+1+9+1+14 = 80, the 9 being the discount and the 14
            // the net value.
            l = umFor ? cod + QStringLiteral("   ") + data(p.date("PDC_DEnt")) + QStringLiteral("   ") +
                            corta(doc, 20) + QStringLiteral("     ") + forma + u' ' + desc + u' ' + liquido(p)
                      : cod + u' ' + data(p.date("PDC_DEnt")) + u' ' + forn + u'/' + corta(nome(forn), 21) +
                            u' ' + forma + u' ' + desc + u' ' + liquido(p);
            somaDesc += p.num("PDC_VDesc");
            // The same subtraction as in liquido, so the closing total agrees with the column of
            // net values above it.
            somaValor += p.num("PDC_Total") - p.num("PDC_VDesc");
        } else if (tipo == Tipo::Cancelados) {
            // Also 80 columns: 6+8+10+11+20+11+14 for one supplier, and 6+1+10+1+6+1+41+14 for
            // all, where the name runs straight into the amount's own 14 columns.
            l = umFor ? cod + QString(8, u' ') + data(p.date("PDC_Data")) + QString(11, u' ') +
                            corta(doc, 20) + QString(11, u' ') + total(p)
                      : cod + u' ' + data(p.date("PDC_Data")) + u' ' + forn + u'/' + corta(nome(forn), 41) +
                            total(p);
            // Cancelled orders are listed and summed at their full total, with the discount left
            // in.
            somaValor += p.num("PDC_Total");
        } else {
            // The one layout for the three open kinds. It shows the issue date and both deadlines,
            // whichever of them the range was chosen by.
            l = umFor
                    ? cod + QStringLiteral("  ") + data(p.date("PDC_Data")) + QStringLiteral("  ") +
                          data(p.date("PDC_PzoCom")) + QStringLiteral("  ") + data(p.date("PDC_PzoEnt")) +
                          QStringLiteral("  ") + corta(doc, 20) + QStringLiteral("  ") + total(p) +
                          QStringLiteral("  ")
                    : cod + u' ' + data(p.date("PDC_Data")) + u' ' + data(p.date("PDC_PzoCom")) + u' ' +
                          data(p.date("PDC_PzoEnt")) + u' ' + forn + u'/' + corta(nome(forn), 19) + total(p);
            somaValor += p.num("PDC_Total");
        }
        r.linha(l);
    });
    // Received orders close with two totals because their lines have a discount column and a net
    // column; the other kinds have one amount column and one total.
    if (tipo == Tipo::Recebidos)
        r.finaliza({LINHA_TOTAL(T("Valor Total dos Descontos"), somaDesc),
                    LINHA_TOTAL(T("Valor Total dos Pedidos com Desconto"), somaValor)});
    else
        r.finaliza({LINHA_TOTAL(T("Valor Total dos Pedidos"), somaValor)});
}

}  // namespace

// The null QString() is what asks lista for every supplier. An empty literal in its place would be
// non-null and would be taken for a supplier code.
void RPDC_DATAS(const QString& modo, const QDate& de, const QDate& ate, const QString& situ) {
    lista(modo, de, ate, tipoDe(situ), QString());
}

// Differs from RPDC_DATAS in the words expected: "PzoCompra" or "PzoEntrega" choose the deadline
// the period applies to.
void RPDC_PZOS(const QString& modo, const QDate& de, const QDate& ate, const QString& prazo) {
    lista(modo, de, ate, tipoDe(prazo), QString());
}

// The typed supplier code goes through ZEROCOD at width 6 before it becomes part of the range key
// and of the heading.
void RPDC_DATASFOR(const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
                   const QString& codFor) {
    lista(modo, de, ate, tipoDe(situ), ZEROCOD(codFor, 6));
}

// The deadline lists for one supplier, with the code brought to the same width as in RPDC_DATASFOR
// so that the keys match.
void RPDC_PZOSFOR(const QString& modo, const QDate& de, const QDate& ate, const QString& prazo,
                  const QString& codFor) {
    lista(modo, de, ate, tipoDe(prazo), ZEROCOD(codFor, 6));
}

// ---------------------------------------------------------------------------
// The printout of one order

namespace {

// The header block: bold labels, values over them in the blanks after each.
void par(EsqueletoRelatorio& r, const QString& rotulos, const QString& valores) {
    // The values are laid over the line just written, so the two calls can't change places. Both
    // strings count from the same first column and each must be blank where the other has text.
    r.destaque(rotulos);
    r.sobre(valores);
}

// Order, status, document and the dates it has.
void blocoPedido(EsqueletoRelatorio& r, engine::Table& pdc, const QString& codigo) {
    // "Pedido:" takes 7 columns and leaves 6 for the code. The status then starts after column 23
    // and the document after column 43, which holds as long as the status text is 9 characters
    // long.
    par(r, T("Pedido:") + QString(6, u' ') + T(" Situação:") + QString(9, u' ') + T(" Documento:"),
        QString(7, u' ') + codigo + QString(10, u' ') + RETORNASITUPDC(pdc.str("PDC_Situ")) +
            QString(11, u' ') + pdc.str("PDC_Doc").trimmed());
    // An order may lack either date, so the label line grows by what exists and the value line is
    // padded to match it.
    const QDate dFat = pdc.date("PDC_DFat");
    const QDate dEnt = pdc.date("PDC_DEnt");
    QString rot = T("D.Emissão:") + QString(10, u' ');
    QString val = QString(10, u' ') + data(pdc.date("PDC_Data"));
    if (dFat.isValid()) {
        // The label has to be added first, because the value's place is worked out from the new
        // length. Here the labels reach 20+15+10 = 45, so the date goes in after column 35.
        rot += T(" D.Faturamento:") + QString(10, u' ');
        val = val.leftJustified(rot.size() - 10, u' ') + data(dFat);
    }
    if (dEnt.isValid()) {
        // With an invoice date before it the labels reach 66 and this date follows column 56;
        // without one they reach 41 and it follows column 31.
        rot += T(" D.Entrega:") + QString(10, u' ');
        val = val.leftJustified(rot.size() - 10, u' ') + data(dEnt);
    }
    par(r, rot, val);
}

// The supplier's register data (blank when the order names none or it is gone).
void blocoFornecedor(EsqueletoRelatorio& r, engine::Table& forT, const QString& codFor) {
    // The order is set before the seek because the seek looks in the current one. A blank code is
    // not looked up at all, and the fields below are then printed empty.
    forT.setOrder(1);
    const bool achou = !codFor.trimmed().isEmpty() && forT.seek(codFor);
    // Both helpers read the record the seek stopped on, so nothing may move this table until the
    // block is done.
    auto F = [&](const char* campo) { return achou ? forT.str(campo).trimmed() : QString(); };
    // Cuts to the column's width before trimming, for fields followed by another label; the caller
    // pads the result back to full width.
    auto Fc = [&](const char* campo, int n) { return achou ? forT.str(campo).left(n).trimmed() : QString(); };
    // The code is printed even when the supplier isn't found. The blank after it falls on the
    // column of the label line's slash.
    par(r, T("Fornecedor:") + QString(6, u' ') + u'/', QString(11, u' ') + codFor + u' ' + F("FOR_Razao"));
    // As on every document: the registration in its 20 columns, the CPF/CNPJ from column 45.
    par(r, T("RG/I.Estadual:") + QString(20, u' ') + T(" CPF/CNPJ:"),
        QString(14, u' ') + corta(F("FOR_INSC"), 20) + QString(10, u' ') + F("FOR_CNPJ"));
    // Street 7+29, number 6+10 and then 8 for the last label make 60, which leaves 20 for the
    // district.
    par(r, T("Ender.:") + QString(29, u' ') + T(" Nro.:") + QString(10, u' ') + T(" Bairro:"),
        QString(7, u' ') + Fc("FOR_Ender", 29).leftJustified(29, u' ') + QString(6, u' ') +
            F("FOR_NUMERO").leftJustified(10, u' ') + QString(8, u' ') + Fc("FOR_Bairro", 20));
    par(r, T("Complemento:") + QString(30, u' ') + T(" Cidade:") + QString(24, u' ') + T(" UF:"),
        QString(12, u' ') + F("FOR_Comple").leftJustified(30, u' ') + QString(8, u' ') +
            Fc("FOR_CID", 24).leftJustified(24, u' ') + QString(4, u' ') + F("FOR_UF"));
    par(r, T("CEP:") + QString(10, u' ') + T(" Telefone:") + QString(15, u' ') + T(" Celular:"),
        QString(4, u' ') + F("FOR_CEP").leftJustified(10, u' ') + QString(10, u' ') +
            F("FOR_FONE1").leftJustified(15, u' ') + QString(9, u' ') + F("FOR_Celula"));
}

// The item lines under their heading (repeated on each new page); returns
// the total quantity.
double blocoItens(EsqueletoRelatorio& r, Tabelas& tab, const QString& codigo) {
    // Also copied into the page-top callback below, which can run for later pages and so must not
    // refer to this local variable.
    const QString cabItens =
        T(" Cód.Prod. Descrição do Produto           Unid.  Quantidade   V.Unit.    V.Total");
    r.regra();
    r.destaque(cabItens);
    r.regra();
    // Set after the first heading has been written directly, so it serves the pages that follow.
    // The callback writes to the Relatorio it is given and not through r.
    r.linhasTopo([cabItens](Relatorio& R) {
        IDESTAQUE(R, cabItens);
        ILINHA(R);
    });
    double quant = 0;
    Nomes desc(tab["PRO"], 1, QStringLiteral("PRO_Desc"));
    engine::Table& ipc = tab["IPC"];
    ipc.setOrder(1);
    // Equal low and high keys confine the walk to this order's items. goTop() must come after this
    // to land on the first of them.
    ipc.setScope(codigo, codigo);
    for (ipc.goTop(); !ipc.eof(); ipc.skip()) {
        const QString pro = ipc.str("IPC_CodPro");
        const double q = ipc.num("IPC_Quant");
        const double v = ipc.num("IPC_Valor");
        quant += q;
        // The line value is worked out here from quantity and unit value: 2.5 at 4.00 gives 10.00.
        // The unit is looked up from the product code, then cut and padded to 3 columns.
        r.linha(pro + u' ' + corta(desc(pro), 31) + u' ' +
                RETORNA_UNIDPRO(pro).left(3).leftJustified(3, u' ') + u' ' +
                base::TRANSFORM(q, AMB().AMB_PICTUREQ11) + u' ' + valor(v, QStringLiteral("@E 999,999.99")) +
                u' ' + valor(q * v, QStringLiteral("@E 999,999.99")));
    }
    // The handle is shared by every copy, so the limit is taken off as soon as the walk ends.
    ipc.clearScope();
    // Stops the item heading from being repeated; otherwise a page break in the instalments,
    // cheques or totals would bring it back over lines it doesn't describe.
    r.linhasTopo({});
    r.regra();
    return quant;
}

QString numeroParcelas(engine::Table& pdc) {
    // Any fraction is dropped and the count padded to three digits, so 3 becomes "003".
    return QString::number(int(pdc.num("PDC_NPar"))).rightJustified(3, u'0');
}

// An order billed on instalments: its down payment and its payables.
void blocoParcelas(EsqueletoRelatorio& r, Tabelas& tab, engine::Table& pdc, const QString& codigo) {
    // Fetched once, as it appears both beside the down payment and after the slash of every
    // instalment, as in "001/003".
    const QString npar = numeroParcelas(pdc);
    r.destaque(T("Entrada:") + QString(14, u' ') + T(" Número de Parcelas:"));
    r.sobre(QString(8, u' ') + valor(pdc.num("PDC_Entrad"), PIC_T) + QString(20, u' ') + npar);
    r.regra();
    r.destaque(T("Parcela      Lançamento      Data do Vencimento            Valor"));
    r.regra();
    engine::Table& pag = tab["PAG"];
    // Order 12 is the one whose key starts the walk from the purchase order's code. An order with
    // no payables gets the heading and the rules with nothing between them.
    pag.setOrder(12);
    pag.setScope(codigo, codigo);
    for (pag.goTop(); !pag.eof(); pag.skip())
        r.linha(QString::number(int(pag.num("PAG_PAR"))).rightJustified(3, u'0') + u'/' + npar +
                QString(6, u' ') + pag.str("PAG_Codigo") + QString(9, u' ') + data(pag.date("PAG_Venc")) +
                QString(8, u' ') + valor(pag.num("PAG_Valor"), PIC_T));
    pag.clearScope();
    r.regra();
}

// An order billed with cheques: its down payment and its issued cheques
// (legacy ones for an order from before version 4).
void blocoCheques(EsqueletoRelatorio& r, Tabelas& tab, engine::Table& pdc, const QString& codigo) {
    r.destaque(T("Entrada:") + QString(14, u' ') + T(" Número de Cheques:"));
    r.sobre(T("       :") + valor(pdc.num("PDC_Entrad"), PIC_T) + QString(19, u' ') + numeroParcelas(pdc));
    r.regra();
    r.destaque(T("Cód.Cheque       Bom Para                  Valor"));
    r.regra();
    // One line layout for both cheque tables, whose field names differ; the callers pick out the
    // three values.
    auto linhaCheque = [&r](const QString& c, const QDate& bp, double v) {
        r.linha(c + QString(6, u' ') + data(bp) + QString(8, u' ') + valor(v, PIC_T));
    };
    // The flag on the order itself chooses the table. The two have different keys: the code alone
    // here, a prefixed and wider one in the other branch.
    if (pdc.str("PDC_PreV4") == u"S") {
        engine::Table& cee = tab["CEE"];
        cee.setOrder(8);
        cee.setScope(codigo, codigo);
        for (cee.goTop(); !cee.eof(); cee.skip())
            linhaCheque(cee.str("CEE_Codigo"), cee.date("CEE_BOMP"), cee.num("CEE_Valor"));
        cee.clearScope();
    } else {
        engine::Table& cem = tab["CEM"];
        cem.setOrder(9);
        // The key has 13 characters, the three letters and then the code taken from 6 positions to
        // 10, so the 6-character code alone would not match it.
        const QString chave = QStringLiteral("PDC") + ZEROCOD(codigo, 10);
        cem.setScope(chave, chave);
        for (cem.goTop(); !cem.eof(); cem.skip())
            linhaCheque(cem.str("CEM_Codigo"), cem.date("CEM_BOMP"), cem.num("CEM_Valor"));
        cem.clearScope();
    }
    r.regra();
}

// The closing totals (with the quantity when [CONFIGPDC] asks for it).
void blocoTotais(EsqueletoRelatorio& r, engine::Table& pdc, double quant) {
    const double tot = pdc.num("PDC_Total");
    const double vDesc = pdc.num("PDC_VDesc");
    const double vAcre = pdc.num("PDC_VAcre");
    QStringList totais;
    // The label is filled to column 65 with the colon in column 66, as for the other totals, but
    // the amount uses the configured quantity picture.
    if (AMB().AMB_TOTQUANTPDC == u"S")
        totais << T("Total em Quantidade").leftJustified(65, u'.') + u':' +
                      base::TRANSFORM(quant, AMB().AMB_PICTUREQ14);
    // These two fields decide whether the breakdown is shown, while the currency values decide
    // which of its lines appear. Total 1000, surcharge 20 and discount 50 print 1000, 20, 50 and
    // then 970. A cancelled order goes to the single line.
    if ((pdc.num("PDC_Desc") > 0 || pdc.num("PDC_Acre") > 0) && pdc.str("PDC_Situ") != u"C") {
        totais << LINHA_TOTAL(T("Valor Total"), tot);
        if (vAcre > 0) totais << LINHA_TOTAL(T("Acréscimos"), vAcre);
        if (vDesc > 0) totais << LINHA_TOTAL(T("Descontos"), vDesc);
        // Both currency values 0 (a percentage of an empty total): the plain label.
        const QString rotulo = vAcre > 0 && vDesc > 0 ? T("Valor Total com Acréscimos e Descontos")
                               : vDesc > 0            ? T("Valor Total com Descontos")
                               : vAcre > 0            ? T("Valor Total com Acréscimos")
                                                      : T("Valor Total");
        totais << LINHA_TOTAL(rotulo, tot - vDesc + vAcre);
    } else {
        // Still nets the two currency values, so the closing figure follows the same sum as in the
        // breakdown.
        totais << LINHA_TOTAL(T("Valor Total"), tot - vDesc + vAcre);
    }
    for (const QString& l : totais) r.destaque(l);
    r.regra();
}

// Expects PDC to stand on this order already, since the blocks read its current record without
// looking it up. The report object is made anew here, which makes each copy a job of its own.
void umaCopia(const QString& modo, const QString& codigo, Tabelas& tab) {
    engine::Table& pdc = tab["PDC"];
    EsqueletoRelatorio r(modo, T("Pedido de Compra de Fornecedor"));
    r.abre();
    blocoPedido(r, pdc, codigo);
    blocoFornecedor(r, tab["FOR"], pdc.str("PDC_CodFor"));
    const double quant = blocoItens(r, tab, codigo);
    const QString situ = pdc.str("PDC_Situ");
    const QString forma = pdc.str("PDC_FormaP").trimmed();
    // Just P and H have a payment block; other payment forms, and any cancelled order, go from the
    // items straight to the totals.
    if (situ != u"C" && forma == u"P")
        blocoParcelas(r, tab, pdc, codigo);
    else if (situ != u"C" && forma == u"H")
        blocoCheques(r, tab, pdc, codigo);
    blocoTotais(r, pdc, quant);
    if (AMB().AMB_OBSPDC == u"S") {
        // Padded to 300 so the cuts of 80+80+80+60 fall on full pieces. Blank pieces are skipped,
        // and text beyond the 300th character is not printed.
        const QString obs = pdc.str("PDC_Obs").leftJustified(300, u' ');
        for (const QString& parte : {obs.mid(0, 80), obs.mid(80, 80), obs.mid(160, 80), obs.mid(240, 60)})
            if (!parte.trimmed().isEmpty()) r.linha(parte);
    }
    r.linha(QString());
    r.linha(QString());
    // Closes without a rule because blocoTotais has already drawn one under the totals.
    r.finalizaSemRegra();
}

}  // namespace

void COMPROVANTE_PDC80(const QString& modo, const QString& codigoDigitado, int copias) {
    // This form of the code is used for every lookup that follows, in orders, items, payables and
    // cheques alike.
    const QString codigo = ZEROCOD(codigoDigitado, 6);
    Tabelas tab({QStringLiteral("PDC"), QStringLiteral("IPC"), QStringLiteral("PRO"), QStringLiteral("FOR"),
                 QStringLiteral("CEE"), QStringLiteral("PAG"), QStringLiteral("CEM")});
    engine::Table& pdc = tab["PDC"];
    pdc.setOrder(1);
    if (!pdc.seek(codigo)) {
        mensagens().informacao(T("Pedido de Compra não Cadastrado"), T("Informação"));
        return;
    }
    engine::Table& ipc = tab["IPC"];
    ipc.setOrder(1);
    // Done before any report object exists, so an order without items ends in a message and not in
    // an empty page.
    if (!ipc.seek(codigo)) {
        mensagens().informacao(T("Não existe nenhum item nesse Pedido para ser impresso"), T("Informação"));
        return;
    }
    // A preview shows one copy whatever was asked for. In the other modes 0 or a negative count
    // becomes 1, and 3 stays 3.
    const int n = modo == u"T" ? 1 : std::max(1, copias);
    for (int i = 0; i < n; ++i) {
        // Puts the table back on the order for every copy, so a copy doesn't depend on where the
        // one before left it.
        pdc.seek(codigo);
        umaCopia(modo, codigo, tab);
    }
}

// Registered by name directly: the report area's own list (`registradas`)
// is what its every-key test runs on its fixture, which has no orders; these
// are tested with the purchasing tests.
void registraRelatoriosCompras() {
    // Wraps a function that returns nothing into the form the registry takes, answering with an
    // empty QVariant. The function is moved into the stored lambda, which therefore owns it.
    auto reg = [](NomeRotina nome, std::function<void(const QVariantList&)> fn) {
        REGISTRA_ROTINA(nome, [fn = std::move(fn)](const QVariantList& a) {
            fn(a);
            return QVariant();
        });
    };
    // The positions are the routine's calling contract: mode, from, to, then status or deadline
    // name, and the supplier code fifth where there is one.
    reg(Rotina::RPDC_DATAS, [](const QVariantList& a) { RPDC_DATAS(S(a, 0), D(a, 1), D(a, 2), S(a, 3)); });
    reg(Rotina::RPDC_PZOS, [](const QVariantList& a) { RPDC_PZOS(S(a, 0), D(a, 1), D(a, 2), S(a, 3)); });
    reg(Rotina::RPDC_DATASFOR,
        [](const QVariantList& a) { RPDC_DATASFOR(S(a, 0), D(a, 1), D(a, 2), S(a, 3), S(a, 4)); });
    reg(Rotina::RPDC_PZOSFOR,
        [](const QVariantList& a) { RPDC_PZOSFOR(S(a, 0), D(a, 1), D(a, 2), S(a, 3), S(a, 4)); });
    // The caller's origin (third value) changes nothing: the report reads on
    // handles of its own whatever the caller has open.
    reg(Rotina::COMPROVANTE_PDC80,
        [](const QVariantList& a) { COMPROVANTE_PDC80(S(a, 0), S(a, 1), a.value(3).toInt()); });
}
