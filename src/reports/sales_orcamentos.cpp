// Quotes and consigned sales: lists by status chosen by date or deadline,
// for every customer or one, consignments by the date they became a sale,
// and the products held in open consignments, listed or summed.
#include "common/numeros.h"
#include "reports/sales_documentos.h"

using namespace rel;
using namespace vbrel;

namespace {

// One of the two tables: sales quotes or consigned sales.
struct Tipo {
    // The alias opens the table and the prefix builds its field names, which lets one routine read
    // both tables as long as their fields share the same endings.
    QString alias, pre;  // "ORC"/"ORC_", "VCO"/"VCO_"
    bool vco() const { return alias == u"VCO"; }
    // For ORC, campo("Situ") gives "ORC_Situ"; for VCO, "VCO_Situ".
    QString campo(const char* c) const { return pre + QString::fromLatin1(c); }
};
// These two must live as long as the program, because the table in registraOrcamentos keeps
// pointers to them.
const Tipo ORC = {QStringLiteral("ORC"), QStringLiteral("ORC_")};
const Tipo VCO = {QStringLiteral("VCO"), QStringLiteral("VCO_")};

// Says which date the period applies to; faixa turns it into an index order.
enum class Base { Data, Prazo, Transformacao };

// The range of a list: a date order for every customer, customer + date as
// YYYYMMDD for one.
std::unique_ptr<Faixa> faixa(engine::Table& t, Base b, const QString* cli, const QDate& de,
                             const QDate& ate) {
    // A null pointer means every customer, here and in all the report functions below. An empty
    // string is not the same: it still takes the one-customer orders.
    if (cli) {
        const int ordem = b == Base::Data ? 4 : b == Base::Prazo ? 5 : 9;
        // Six characters keep the customer part of the key at its fixed length, so the date starts
        // in the same place: "000012" with 5 March 2024 corresponds to "00001220240305".
        const QString c = corta(*cli, 6);
        return std::make_unique<Faixa>(t, ordem, chaveData(c, de), chaveData(c, ate));
    }
    const int ordem = b == Base::Data ? 2 : b == Base::Prazo ? 3 : 8;
    // An invalid date is passed as an empty QVariant rather than as a variant holding a null date.
    // The customer branch makes no such change and hands both dates to chaveData as they are.
    return std::make_unique<Faixa>(t, ordem, de.isValid() ? QVariant(de) : QVariant(),
                                   ate.isValid() ? QVariant(ate) : QVariant());
}

// Quotes take the masculine and consignments the feminine: "T" gives "Transformados em Venda" or
// "Transformadas em Venda".
QString situacaoTitulo(const Tipo& tp, const QString& situ) { return nomeSituacao(situ, tp.vco()); }

// The quote and consignment lists by status, by date or deadline.
void listaSituacao(const Tipo& tp, const QString& modo, const QDate& de, const QDate& ate,
                   const QString& situ, Base base, const QString* cli) {
    Fontes f;
    engine::Table& t = f.tab(tp.alias);
    QString titulo;
    const QString s = situacaoTitulo(tp, situ);
    const bool prazo = base == Base::Prazo;
    if (!tp.vco()) {
        // The title is built in pieces: quotes of every customer by deadline with status "T" end
        // up as "Relatório de Orçamentos por Prazo (Transformados em Venda) I".
        if (!cli)
            titulo = QStringLiteral("Relatório de Orçamentos por ") +
                     (prazo ? QStringLiteral("Prazo (") : QStringLiteral("Data ("));
        else
            titulo = QStringLiteral("Relatório de Orçamentos de um Cliente e por ") +
                     (prazo ? QStringLiteral("Prazo(") : QStringLiteral("Data ("));
    } else {
        if (!cli)
            titulo = QStringLiteral("Relatório de Vendas Consignadas por ") +
                     (prazo ? QStringLiteral("Prazo (") : QStringLiteral("Data ("));
        else
            titulo = QStringLiteral("Relatório de Vendas Consignadas por Cliente e por ") +
                     (prazo ? QStringLiteral("Prazo(") : QStringLiteral("Data ("));
    }
    titulo += s + QStringLiteral(") I");
    // Documents already turned into a sale print the sale code instead of the deadline. Heading
    // and lines both depend on this flag.
    const bool t_ = situ == u"T";
    QString cab;
    if (!cli)
        cab = t_ ? QStringLiteral(
                       "Código     Data       Cliente                               Cód.Venda      Valor")
                 : QStringLiteral(
                       "Código     Data       Prazo      Cliente                                   Valor");
    else
        cab = t_ ? QStringLiteral(
                       "Código     Data                                             Cód.Venda      Valor")
                 : QStringLiteral(
                       "Código     Data       Prazo                                                Valor");
    // These messages mention no status because the test below looks at the whole range, before the
    // status filter.
    QString vazio;
    if (!tp.vco())
        vazio = cli ? QStringLiteral("Nenhum Orçamento nesse período para este Cliente")
                    : QStringLiteral("Nenhum Orçamento nesse período");
    else if (!cli)
        vazio = QStringLiteral("Nenhuma Venda Consignada nesse período");
    else
        vazio = prazo ? QStringLiteral("Nenhuma Venda Consignadas nesse período para este Cliente")
                      : QStringLiteral("Nenhuma Venda Consignada nesse período para este Cliente");

    auto fx = faixa(t, base, cli, de, ate);
    EsqueletoRelatorio r(modo, titulo, cab, periodo(de, ate));
    if (cli) r.linhasPeriodo({entidade(QStringLiteral("Cliente:"), *cli, f.nomeCli(*cli))});
    // Leaves before abre when the range is empty. A range with documents, but none in the
    // requested status, goes on and prints a report without lines and with a zero total.
    if (!r.confere(!fx->vazia(), vazio)) return;
    r.abre();
    double total = 0;
    // The members are filled by position further down. Several share a type, so reordering them
    // here without changing the push_back would compile and mix the columns.
    struct Linha {
        QString codigo, codCli, codVB;
        QDate data, prazo;
        double total;
    };
    // The walk just copies the matching rows; customer names are looked up and lines printed once
    // it has ended. The vector keeps the order of the range.
    std::vector<Linha> linhas;
    fx->paraCada([&](engine::Table& x) {
        if (x.str(tp.campo("Situ")) != situ) return;
        linhas.push_back({x.str(tp.campo("Codigo")), x.str(tp.campo("CodCli")), x.str(tp.campo("CodVB")),
                          x.date(tp.campo("Data")), x.date(tp.campo("Prazo")), x.num(tp.campo("Total"))});
    });
    for (const Linha& l : linhas) {
        QString ini = l.codigo + u' ' + data(l.data) + u' ';
        if (!t_) ini += data(l.prazo) + u' ';
        // The 37 blanks take the place of the customer column: 6 for the code, 1 for the slash and
        // 30 for the name. The amount thus stays in the same column in both lists.
        if (cli)
            ini += QString(37, u' ') + u' ';
        else
            ini += l.codCli + u'/' + corta(f.nomeCli(l.codCli), 30) + u' ';
        if (t_) ini += l.codVB + u' ';
        r.linha(ini + V(l.total, 9));
        total += l.total;
    }
    r.finaliza({T(tp.vco() ? QStringLiteral("Valor Total das Vendas Consignadas")
                           : QStringLiteral("Valor Total dos Orçamentos"),
                  total)});
}

// Consignments by the date they became a sale.
void transformadas(const QString& modo, const QDate& de, const QDate& ate, const QString* cli) {
    Fontes f;
    // Just consignments have this report, so the field names are written out instead of going
    // through Tipo.
    engine::Table& t = f.tab(QStringLiteral("VCO"));
    // Uses the orders by transformation date, 8 for everyone and 9 for one customer, so de and ate
    // limit the day of the sale and not the day of the consignment.
    auto fx = faixa(t, Base::Transformacao, cli, de, ate);
    EsqueletoRelatorio r(
        modo,
        cli ? QStringLiteral(
                  "Relatório de Vendas Consignadas por Cliente e por Data da Transformação em Venda I")
            : QStringLiteral("Relatório de Vendas Consignadas por Data da Transformação em Venda"),
        cli ? QStringLiteral(
                  "Código     Data       Prazo      Data da Transf.       Cód.Venda           Valor")
            : QStringLiteral(
                  "Código     Data       Cliente                    D.Transf.  Cód.Venda      Valor"),
        periodo(de, ate));
    if (cli) r.linhasPeriodo({entidade(QStringLiteral("Cliente:"), *cli, f.nomeCli(*cli))});
    if (!r.confere(!fx->vazia(),
                   cli ? QStringLiteral(
                             "Nenhuma Venda Consignada Transformada em Venda nesse período para este Cliente")
                       : QStringLiteral("Nenhuma Venda Consignada Transformada em Venda nesse período")))
        return;
    r.abre();
    double total = 0;
    fx->paraCada([&](engine::Table& x) {
        // The order alone is not taken as proof of the status: rows that are not "T" are skipped
        // and stay out of the total.
        if (x.str(QStringLiteral("VCO_Situ")) != u"T") return;
        const double v = x.num(QStringLiteral("VCO_Total"));
        total += v;
        const QString ini =
            x.str(QStringLiteral("VCO_Codigo")) + u' ' + data(x.date(QStringLiteral("VCO_Data")));
        // With one customer the name is already above the list, so the line has room for the
        // deadline. The list of every customer gives that room to the code and a name cut to 19.
        if (cli)
            r.linha(ini + u' ' + data(x.date(QStringLiteral("VCO_Prazo"))) + QStringLiteral("   ") +
                    data(x.date(QStringLiteral("VCO_DTVB"))) + QString(10, u' ') +
                    x.str(QStringLiteral("VCO_CodVB")) + u' ' + V(v));
        else {
            const QString c = x.str(QStringLiteral("VCO_CodCli"));
            r.linha(ini + u' ' + c + u'/' + corta(f.nomeCli(c), 19) + u' ' +
                    data(x.date(QStringLiteral("VCO_DTVB"))) + u' ' + x.str(QStringLiteral("VCO_CodVB")) +
                    u' ' + V(v, 9));
        }
    });
    r.finaliza({T(QStringLiteral("Valor Total das Vendas Consignadas"), total)});
}

// --- products in consignment -----------------------------------------------------------

struct Consignado {
    // One product line of a consignment, with the data of its document repeated on it, so that the
    // reports need not go back to the tables.
    QString vco, cli, pro;
    QDate data, prazo;
    // valor is the unit price; the reports multiply it by quant.
    double quant, valor;
};

// The lines of the open consignments of the range, in the range's order.
std::vector<Consignado> consignados(Fontes& f, Faixa& fx) {
    std::vector<Consignado> out;
    engine::Table& ivc = f.tab(QStringLiteral("IVC"));
    // The order is set once, before the walk, because the scopes below use the document code as
    // the key of this order.
    ivc.setOrder(1);
    fx.paraCada([&](engine::Table& x) {
        // Only open consignments count; those already sold or cancelled no longer hold products.
        if (x.str(QStringLiteral("VCO_Situ")) != u"A") return;
        const QString cod = x.str(QStringLiteral("VCO_Codigo"));
        const QString cli = x.str(QStringLiteral("VCO_CodCli"));
        const QDate d = x.date(QStringLiteral("VCO_Data")), p = x.date(QStringLiteral("VCO_Prazo"));
        // Both ends are the same code, which limits the item table to this document. A document
        // without items adds nothing to the result.
        ivc.setScope(cod, cod);
        for (ivc.goTop(); !ivc.eof(); ivc.skip())
            out.push_back({cod, cli, ivc.str(QStringLiteral("IVC_CodPRO")), d, p,
                           ivc.num(QStringLiteral("IVC_Quant")), ivc.num(QStringLiteral("IVC_Valor"))});
        // Lifts the limit after each document, so the item table is not left restricted to the
        // last one.
        ivc.clearScope();
    });
    return out;
}

void produtosConsignados(const QString& modo, const QDate& de, const QDate& ate, const QString& base,
                         const QString& layout, const QString* cli) {
    Fontes f;
    // The text must be exactly "Prazo"; any other value selects by document date.
    const bool prazo = base == u"Prazo";
    QString titulo = cli ? QStringLiteral("Relatório de Produtos em Consignação por Cliente e ")
                         : QStringLiteral("Relatório de Produtos em Consignação por ");
    // The layout text is printed as it came, so the title ends, for example, in "por Prazo II".
    titulo += (prazo ? QStringLiteral("Prazo ") : QStringLiteral("Data ")) + layout;
    QString cab;
    if (layout == u"I")
        cab = QStringLiteral(
            "Código     Descrição           Und Cód.V.Cons.     Quant.   V.Unit.  Valor Total");
    else if (layout == u"II")
        cab = prazo ? QStringLiteral(
                          "Código     Descrição         Und Cód.V.Cons Prazo             Quant. Valor Total")
                    : QStringLiteral(
                          "Código     Descrição         Und Cód.V.Cons Data              Quant. Valor Total");
    else {
        // Any layout other than "I" or "II" comes here. The heading has two lines, matching the
        // two lines printed for each product further down.
        cab = QStringLiteral(
            "Código     Descrição                                          Unid.   Cód.V.Con.\n");
        if (cli)
            cab += QStringLiteral(
                "Data       Prazo                Quantidade        V.Unitário         Valor Total");
        else
            cab +=
                prazo
                    ? QStringLiteral(
                          "Cliente                       Prazo         Quantidade      V.Unit.  Valor Total")
                    : QStringLiteral(
                          "Cliente                       Data          Quantidade      V.Unit.  Valor Total");
    }
    engine::Table& vco = f.tab(QStringLiteral("VCO"));
    // The range covers consignments of every status; consignados picks the open ones later.
    auto fx = faixa(vco, prazo ? Base::Prazo : Base::Data, cli, de, ate);
    EsqueletoRelatorio r(modo, titulo, cab, periodo(de, ate), 57);
    if (cli) r.linhasPeriodo({entidade(QStringLiteral("Cliente:"), *cli, f.nomeCli(*cli))});
    if (!r.confere(!fx->vazia(),
                   cli ? QStringLiteral("Nenhum Venda Consignada para esse Cliente nesse período")
                       : QStringLiteral("Nenhum Venda Consignada nesse período")))
        return;
    // The field order matters: valores returns them in this sequence, so value(0) is the
    // description and value(1) the unit.
    Nomes produto(f.tab(QStringLiteral("PRO")), 1,
                  QStringList{QStringLiteral("PRO_Desc"), QStringLiteral("PRO_Unid")});
    // The scratch table is shared with resumoConsignados and outlives the call, so it has to be
    // emptied before it is filled.
    Rascunho& tre = TRE00();
    tre.limpa();
    // All rows are gathered before the report opens. A product that cannot be found therefore ends
    // the routine with a message and no half-printed report.
    for (const Consignado& c : consignados(f, *fx)) {
        bool achou = false;
        const QVariantList& pv = produto.valores(c.pro, &achou);
        if (!achou) {
            // The kit's own title: the box carries none of its own.
            mensagens().aviso(QStringLiteral("Descrição do Produto não encontrada, tente novamente"),
                              QString());
            return;
        }
        // One row for each item, with no merging: the same product in two consignments prints
        // twice. The summary uses acumula instead.
        LinhaTRE& l = tre.inclui();
        l.TRE_Codigo = c.pro;
        l.TRE_Desc[1] = pv.value(0).toString();
        l.TRE_Desc[2] = pv.value(1).toString();
        l.TRE_Desc[3] = c.cli;
        l.TRE_Desc[4] = c.vco;
        // The first date is the one the report was asked by and the second is the other. The
        // layouts that show a single date print the first, under a heading chosen by the same
        // flag.
        l.TRE_Data[1] = prazo ? c.prazo : c.data;
        l.TRE_Data[2] = prazo ? c.data : c.prazo;
        l.TRE_QUANT[1] = c.quant;
        l.TRE_VAL[1] = c.valor;
    }
    r.abre();
    // The customer of the one-customer lists shows on the first page only.
    if (cli) r.linhasPeriodo({});
    double total = 0;
    // The rows come as pointers into the scratch table, so it must not be cleared or refilled
    // during this loop.
    for (const LinhaTRE* l : tre.ordem(5)) {
        const double q = l->TRE_QUANT[1], u = l->TRE_VAL[1];
        // Inside the loop this name hides the table reference declared above.
        const QString vco = corta(l->TRE_Desc[4], 10);
        if (layout == u"I")
            r.linha(l->TRE_Codigo + u' ' + corta(l->TRE_Desc[1], 19) + u' ' + corta(l->TRE_Desc[2], 3) +
                    u' ' + vco + u' ' + Q(q, 11) + V(u, 10) + u' ' + V(q * u, 12));
        else if (layout == u"II")
            r.linha(l->TRE_Codigo + u' ' + corta(l->TRE_Desc[1], 17) + u' ' + corta(l->TRE_Desc[2], 3) +
                    u' ' + vco + u' ' + data(l->TRE_Data[1]) + u' ' + Q(q, 13) + V(q * u, 12));
        else {
            r.linha(l->TRE_Codigo + u' ' + corta(l->TRE_Desc[1], 50) + u' ' + corta(l->TRE_Desc[2], 3) +
                    QString(5, u' ') + vco);
            QString segunda;
            if (cli) {
                // Undoes the swap made while filling: with "Prazo" the first date is the deadline,
                // so the document date is taken from the second. The columns keep the order Data,
                // Prazo either way.
                const QDate dt = prazo ? l->TRE_Data[2] : l->TRE_Data[1];
                const QDate pz = prazo ? l->TRE_Data[1] : l->TRE_Data[2];
                segunda = data(dt) + u' ' + data(pz) + QString(6, u' ') + Q(q, 15) + QString(4, u' ') + V(u) +
                          QString(6, u' ') + V(q * u);
            } else {
                const QString c = corta(l->TRE_Desc[3], 6);
                segunda = c + u'/' + corta(f.nomeCli(c), 22) + u' ' + data(l->TRE_Data[1]) + u' ' + Q(q, 13) +
                          u' ' + V(u, 12) + u' ' + V(q * u, 12);
            }
            // The row's second line stays with its first, even past the limit line.
            r.bloco({segunda}, false);
        }
        // Adds the product itself and not the printed figure, once per row and in every layout.
        total += q * u;
    }
    r.finaliza({T(QStringLiteral("Valor Total"), total)});
}

void resumoConsignados(const QString& modo, const QDate& de, const QDate& ate, const QString& base,
                       const QString* cli) {
    Fontes f;
    const bool prazo = base == u"Prazo";
    const QString titulo =
        cli ? QStringLiteral("Relatório de Resumo de Produtos em Consignação de um Cliente(por ") +
                  (prazo ? QStringLiteral("Prazo)I") : QStringLiteral("Data)I"))
            : QStringLiteral("Relatório de Resumo de Produtos em Consignação por ") +
                  (prazo ? QStringLiteral("Prazo I") : QStringLiteral("Data I"));
    engine::Table& vco = f.tab(QStringLiteral("VCO"));
    // The same ranges as in produtosConsignados, so for equal arguments both reports start from
    // the same consignments.
    auto fx = faixa(vco, prazo ? Base::Prazo : Base::Data, cli, de, ate);
    EsqueletoRelatorio r(
        modo, titulo,
        QStringLiteral("Código     Descrição                     Und.     Quant.    V.Unit.  Valor Total"),
        periodo(de, ate), 57);
    if (cli) r.linhasPeriodo({entidade(QStringLiteral("Cliente:"), *cli, f.nomeCli(*cli))});
    if (!r.confere(!fx->vazia(),
                   cli ? QStringLiteral("Nenhum venda consignada feita para cliente nesse período.")
                       : QStringLiteral("Nenhum venda consignada nesse período.")))
        return;
    Nomes produto(f.tab(QStringLiteral("PRO")), 1,
                  QStringList{QStringLiteral("PRO_Desc"), QStringLiteral("PRO_Unid")});
    Rascunho& tre = TRE00();
    tre.limpa();
    for (const Consignado& c : consignados(f, *fx)) {
        // Comparing the size before and after acumula tells a new product from a repeated one. The
        // first item of a product grows the table from 0 to 1 and needs its description; the
        // second leaves it at 1 and just adds.
        const int antes = tre.tamanho();
        LinhaTRE& l = tre.acumula(c.pro);
        if (tre.tamanho() != antes) {
            bool achou = false;
            const QVariantList& pv = produto.valores(c.pro, &achou);
            // By now the row without a description is already in the scratch table. The routine
            // stops here, and the next report's limpa removes it.
            if (!achou) {
                mensagens().aviso(
                    QStringLiteral("Descrição do Produto não encontrada, relatório não pode ser "
                                   "gerado, tente novamente."),
                    QStringLiteral("Informação"));
                return;
            }
            l.TRE_Codigo = c.pro;
            l.TRE_Desc[1] = pv.value(0).toString();
            l.TRE_Desc[2] = pv.value(1).toString();
        }
        l.TRE_QUANT[1] += c.quant;
        // Holds the amount and not the unit price, unlike the same column in produtosConsignados.
        // Items of 2 at 10.00 and 3 at 20.00 leave a quantity of 5 and an amount of 80.00.
        l.TRE_VAL[1] += c.quant * c.valor;
    }
    // A second test, needed because the first passes with consignments of any status: a range
    // where none is open, or none has items, stops here.
    if (!r.confere(!tre.vazio(),
                   cli ? QStringLiteral("Nenhum produto em consignação para esse cliente nesse período.")
                       : QStringLiteral("Nenhum produto em consignação nesse período")))
        return;
    r.abre();
    double total = 0;
    for (const LinhaTRE* l : tre.ordem(3)) {
        const double q = l->TRE_QUANT[1], v = l->TRE_VAL[1];
        // The unit price is the average weighted by quantity: 80.00 over 5 prints 16.00, a price
        // that no single item may have had.
        r.linha(l->TRE_Codigo + u' ' + corta(l->TRE_Desc[1], 29) + u' ' + corta(l->TRE_Desc[2], 3) + u' ' +
                Q(q, 11) + u' ' + V(DIVIDE(v, q), 10) + u' ' + V(v, 12));
        total += v;
    }
    r.finaliza({T(QStringLiteral("Valor Total"), total)});
}

}  // namespace

void vbrel::registraOrcamentos() {
    // Short readers for the arguments by position. A position past the end gives an empty string
    // or a null date, not an error.
    const auto S = [](const QVariantList& a, int i) { return a.value(i).toString(); };
    const auto D = [](const QVariantList& a, int i) { return a.value(i).toDate(); };
    struct L {
        NomeRotina nome;
        const Tipo* tipo;
        Base base;
        bool cliente;
    };
    // Must stay static: the registered lambdas keep references to its elements and run after this
    // function has returned.
    static const L listas[] = {
        {Rotina::RORC_DATAS, &ORC, Base::Data, false},   {Rotina::RORC_PRAZO, &ORC, Base::Prazo, false},
        {Rotina::RORC_DATASCLI, &ORC, Base::Data, true}, {Rotina::RORC_PRAZOCLI, &ORC, Base::Prazo, true},
        {Rotina::RVCO_DATAS, &VCO, Base::Data, false},   {Rotina::RVCO_PRAZO, &VCO, Base::Prazo, false},
        {Rotina::RVCO_DATASCLI, &VCO, Base::Data, true}, {Rotina::RVCO_PRAZOCLI, &VCO, Base::Prazo, true},
    };
    for (const L& l : listas)
        registra(l.nome, [&l, S, D](const QVariantList& a) {
            // Read for every list, but passed on just when the entry is for one customer. The
            // pointer is to a local, which is enough because listaSituacao uses it during the
            // call.
            const QString cli = S(a, 4);
            listaSituacao(*l.tipo, S(a, 0), D(a, 1), D(a, 2), S(a, 3), l.base, l.cliente ? &cli : nullptr);
        });
    // Argument 3 is not read: these lists are fixed to status "T".
    registra(Rotina::RVCO_DATAST,
             [S, D](const QVariantList& a) { transformadas(S(a, 0), D(a, 1), D(a, 2), nullptr); });
    registra(Rotina::RVCO_DATASTCLI, [S, D](const QVariantList& a) {
        // The customer stays at position 4, as in the status lists, although position 3 goes
        // unused.
        const QString cli = S(a, 4);
        transformadas(S(a, 0), D(a, 1), D(a, 2), &cli);
    });
    registra(Rotina::RVCOPRODCONSIG, [S, D](const QVariantList& a) {
        // Position 3 is the date base and 4 the layout.
        produtosConsignados(S(a, 0), D(a, 1), D(a, 2), S(a, 3), S(a, 4), nullptr);
    });
    registra(Rotina::RVCOPRODCONSIGCLI, [S, D](const QVariantList& a) {
        // Here the customer comes at position 3 and pushes the base to 4 and the layout to 5,
        // unlike the status lists, where it follows the status. Mixing the two conventions would
        // compile, since all are strings.
        const QString cli = S(a, 3);
        produtosConsignados(S(a, 0), D(a, 1), D(a, 2), S(a, 4), S(a, 5), &cli);
    });
    registra(Rotina::RVCORESPRODCONSIG, [S, D](const QVariantList& a) {
        resumoConsignados(S(a, 0), D(a, 1), D(a, 2), S(a, 3), nullptr);
    });
    registra(Rotina::RVCORESPRODCONSIGCLI, [S, D](const QVariantList& a) {
        // Same positions as the product list of one customer, without the layout.
        const QString cli = S(a, 3);
        resumoConsignados(S(a, 0), D(a, 1), D(a, 2), S(a, 4), &cli);
    });
}
