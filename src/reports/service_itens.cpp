// Services provided and items of service orders: detail lists of every
// service or every line of the orders finalised in a period (also of counter
// sales), summaries per service or per product/service, and the orders that
// hold one product or service.
#include "reports/sales_documentos.h"

using namespace rel;
using namespace vbrel;

namespace {

// Discount for reports that print service lines alone: the document's service part is taken and
// its product part left out, so the totals match the lines shown.
double descSV(const Doc& d) { return d.descSV; }
// Discount for reports that mix both kinds of line. A document with 10 off products and 5 off
// services contributes 15.
double descAmbos(const Doc& d) { return d.descPV + d.descSV; }

// Services total, discounts, difference.
std::function<QStringList(const Somas&)> totaisServicos(const QString& descontos) {
    // The label is captured by value because the returned function outlives this call and the
    // caller's string. The last amount is worked out here: a valor of 500 with a desc of 50 prints
    // 450.
    return [descontos](const Somas& s) {
        return QStringList{T(QStringLiteral("Valor Total dos Serviços Prestados"), s.valor),
                           T(descontos, s.desc),
                           T(QStringLiteral("Valor Total com Descontos"), s.valor - s.desc)};
    };
}
// Products, services, all, discounts, difference.
std::function<QStringList(const Somas&)> totaisPS(const QString& descontos, const QString& com) {
    // Both labels are copied into the closure, as they are references to strings that may be
    // temporaries. Products, services and the overall value are printed from separate sums; only
    // the amount after discounts is calculated here.
    return [=](const Somas& s) {
        return QStringList{T(QStringLiteral("Valor de Produtos Vendidos"), s.produtos),
                           T(QStringLiteral("Valor de Serviços Prestados"), s.servicos),
                           T(QStringLiteral("Valor Total"), s.valor), T(descontos, s.desc),
                           T(com, s.valor - s.desc)};
    };
}
const QString COM = QStringLiteral("Valor Total com Descontos");
const QString DOS = QStringLiteral("Valor Total dos Descontos");

// `cliente`: one customer; nullptr for every customer.
Itens base(Fontes& f, const QString& tipo, const QString* cliente) {
    // Common start of every report in this file: it fixes the document type and selects by
    // finalisation date. Callers add columns, texts and totals before handing the result to itens
    // or resumo. A null customer leaves both the customer filter and the heading unset.
    Itens x;
    x.sel.tipo = tipo;
    x.sel.por = Por::Finalizacao;
    if (cliente) {
        // The string is copied into the selection, so the pointer need not stay valid after this
        // function returns.
        x.sel.cliente = *cliente;
        x.entidade = {entidade(QStringLiteral("Cliente:"), *cliente, f.nomeCli(*cliente))};
    }
    return x;
}

// --- services, one line each ---------------------------------------------------------

const QString CAB_SER =
    QStringLiteral("Cód.O.S.   Data       Cód.Serv.  Descrição Serviço     Quantidade    Valor Total");

// Shared layout of the three one-line-per-service reports. The caller must still set the title and
// the text for an empty period, and may add a document filter.
Itens servicos(Fontes& f, const QString* cliente) {
    Itens x = base(f, QStringLiteral("S"), cliente);
    x.cabecalho = CAB_SER;
    x.tipoLinha = QStringLiteral("S");
    x.desconto = descSV;
    // Captures nothing and takes the Fontes as a parameter, so the returned Itens keeps no
    // reference to the caller's object. The cut at 18 characters and the quantity width of 13
    // belong to CAB_SER; change them together with that header.
    x.linha = [](Fontes& f, const Doc& d, const Item& i) {
        return i.codVB + u' ' + data(d.dfin) + u' ' + i.codPro + u'/' + corta(f.descSer(i.codPro), 18) +
               u' ' + Q(i.quant, 13) + u' ' + V(i.total());
    };
    x.totais = totaisServicos(DOS);
    return x;
}

void ROS_SERVICOS(const QString& modo, const QDate& de, const QDate& ate) {
    Fontes f;
    // The same Fontes serves the set-up and the run, so it is declared first and stays alive until
    // itens returns.
    Itens x = servicos(f, nullptr);
    x.titulo = QStringLiteral("Relatório de Serviços Prestados");
    x.vazio = QStringLiteral("Nenhuma Ordem de Serviço nesse período");
    itens(f, modo, de, ate, x);
}

void ROS_SERVICOS_CLI(const QString& modo, const QDate& de, const QDate& ate, const QString& cli) {
    Fontes f;
    Itens x = servicos(f, &cli);
    x.titulo = QStringLiteral("Relatório de Serviços Prestados para um Cliente I");
    x.vazio = QStringLiteral("Nenhuma O.S. nesse período");
    itens(f, modo, de, ate, x);
}

void ROS_SERVICOS2(const QString& modo, const QDate& de, const QDate& ate, const QString& forma) {
    Fontes f;
    Itens x = servicos(f, nullptr);
    x.titulo = QStringLiteral("Relatório de Serviços Prestados (") + formaTitulo(forma, true) + u')';
    x.vazio = QStringLiteral("Nenhuma Ordem de Serviço nesse período");
    x.nenhum = QStringLiteral("Nenhuma ordem de serviço finalizada ") + formaMensagem(forma) +
               QStringLiteral(" nesse período.");
    // Orders are kept on an exact match of formaP with the requested value. The value is captured
    // by copy, so the filter does not depend on the caller's reference.
    x.filtroDoc = [forma](const Doc& d) { return d.formaP == forma; };
    itens(f, modo, de, ate, x);
}

// --- products and services, one line each ------------------------------------------

QString linhaPSOS(Fontes& f, const Doc& d, const Item& i) {
    // The description is looked up by code and type together, because this listing mixes products
    // and services and the code alone does not say which one is meant.
    return i.codVB + u' ' + data(d.dfin) + u' ' + i.tipo + u' ' + i.codPro + u'/' +
           corta(f.descPS(i.codPro, i.tipo), 16) + u' ' + Q(i.quant, 13) + u' ' + V(i.total());
}
QString linhaPSVBOS(Fontes& f, const Doc& d, const Item& i) {
    // Compared with linhaPSOS this adds the V/S mark after the code and allows 4 more characters
    // of description. Quantity drops from 13 to 11 and the value gets an explicit width of 10,
    // matching CAB_PSVBOS.
    return i.codVB + u' ' + d.vs + u' ' + data(d.dfin) + u' ' + i.tipo + u' ' + i.codPro + u'/' +
           corta(f.descPS(i.codPro, i.tipo), 20) + u' ' + Q(i.quant, 11) + u' ' + V(i.total(), 10);
}
const QString CAB_PSOS =
    QStringLiteral("Cód.O.S.   Data      P/S    Código/Descrição           Quantidade    Valor Total");
const QString CAB_PSVBOS =
    QStringLiteral("Código    V/S Data     P/S    Código/Descrição             Quantidade      Valor");

// One body for four reports: vbos widens the selection from service orders to sales as well, and a
// non-null cli restricts it to that customer. Header and line function must be switched by the
// same flag or the columns no longer line up.
void produtosServicos(const QString& modo, const QDate& de, const QDate& ate, bool vbos, const QString* cli) {
    Fontes f;
    Itens x = base(f, vbos ? QString() : QStringLiteral("S"), cli);
    // No line type is set, so products and services are both listed; this is why the discount is
    // the sum of both parts.
    x.tipoLinha = QString();
    x.desconto = descAmbos;
    x.cabecalho = vbos ? CAB_PSVBOS : CAB_PSOS;
    x.linha = vbos ? linhaPSVBOS : linhaPSOS;
    const bool umCliente = cli != nullptr;
    // Set just when base has filled in a customer heading.
    x.entidadeAcima = umCliente;
    if (!umCliente) {
        x.titulo = vbos ? QStringLiteral("Relatório de Prod.Vendidos e Serv.Prestados de Venda/O.S. I")
                        : QStringLiteral("Relatório de Prod.Vendidos e Serv.Prestados de O.S. I");
        x.vazio = vbos ? QStringLiteral("Nenhuma Venda ou O.S. nesse período")
                       : QStringLiteral("Nenhuma O.S. nesse período");
        x.totais = totaisPS(vbos ? DOS : QStringLiteral("Valor dos Descontos"), COM);
    } else {
        x.titulo =
            vbos ? QStringLiteral("Relatório de Prod.Vendidos e Serv.Prestados de Venda/O.S. por Cliente I")
                 : QStringLiteral("Relatório de Prod.Vendidos e Serv.Prestados de O.S. por Cliente I");
        x.vazio = vbos ? QStringLiteral("Nenhuma Venda ou O.S. finalizada para esse cliente nesse período")
                       : QStringLiteral("Nenhuma O.S. finalizada desse cliente nesse período");
        x.totais = totaisPS(DOS, vbos ? COM : QStringLiteral("Valor Totla com Descontos"));
    }
    itens(f, modo, de, ate, x);
}

// --- the orders that hold one item -------------------------------------------------

void ROS_IVENDIDOSUMPROSER(const QString& modo, const QDate& de, const QDate& ate, const QString& codigo,
                           const QString& tipo) {
    Fontes f;
    // Anything other than exactly "P" is handled as a service, for the title, the heading, the
    // description lookup and the line type alike.
    const bool produto = tipo == u"P";
    Itens x = base(f, QStringLiteral("S"), nullptr);
    x.titulo = produto ? QStringLiteral("Relatório de Ordens de Serviço de um Produto I")
                       : QStringLiteral("Relatório de Ordens de Serviço de um Serviço I");
    x.cabecalho =
        QStringLiteral("Cód.O.S.   Data       Código/Nome do Cliente           Quantidade    Valor Total");
    x.vazio = QStringLiteral("Nenhuma ordem de serviço nesse período.");
    x.entidade = {entidade(produto ? QStringLiteral("Produto:") : QStringLiteral("Serviço:"), codigo,
                           produto ? f.descPro(codigo) : f.descSer(codigo))};
    // Type and code narrow the lines together: with tipo "P" and codigo "X", a service that also
    // has code "X" does not belong in the report.
    x.tipoLinha = produto ? QStringLiteral("P") : QStringLiteral("S");
    x.umItem = true;
    x.soCodigo = codigo;
    x.linha = [](Fontes& f, const Doc& d, const Item& i) {
        return i.codVB + u' ' + data(d.dfin) + u' ' + d.codCli + u'/' + corta(f.nomeCli(d.codCli), 22) +
               u' ' + Q(i.quant, 13) + u' ' + V(i.total());
    };
    // Gives the plain sum of the lines with no discount row; this report sets no discount function
    // either.
    x.totais = [](const Somas& s) { return QStringList{T(QStringLiteral("Valor Total"), s.valor)}; };
    itens(f, modo, de, ate, x);
}

void ROSVB_IVENDIDOSUMPRO(const QString& modo, const QDate& de, const QDate& ate, const QString& codigo) {
    Fontes f;
    // No document type is passed, so sales and service orders both count; the V/S column tells
    // them apart.
    Itens x = base(f, QString(), nullptr);
    x.titulo = QStringLiteral("Relatório de Vendas e Ordens de Serviço de um Produto I");
    x.cabecalho =
        QStringLiteral("V/S Código   Data       Código/Nome do Cliente         Quantidade    Valor Total");
    x.vazio = QStringLiteral("Nenhuma ordem de serviço ou venda nesse período.");
    x.entidade = {entidade(QStringLiteral("Produto:"), codigo, f.descPro(codigo))};
    x.tipoLinha = QStringLiteral("P");
    x.umItem = true;
    x.soCodigo = codigo;
    x.linha = [](Fontes& f, const Doc& d, const Item& i) {
        return i.vs + u' ' + d.codigo + u' ' + data(d.dfin) + u' ' + d.codCli + u'/' +
               corta(f.nomeCli(d.codCli), 20) + u' ' + Q(i.quant, 13) + u' ' + V(i.total());
    };
    // A quantity total makes sense here because every line concerns the same product. Its label is
    // 16 characters, so 49 dots pad it to 65 before the colon and the 14-wide quantity.
    x.totais = [](const Somas& s) {
        return QStringList{
            T(QStringLiteral("Valor Total"), s.valor),
            QStringLiteral("Quantidade Total").leftJustified(65, u'.') + u':' + Q(s.quant, 14)};
    };
    itens(f, modo, de, ate, x);
}

// --- summaries ----------------------------------------------------------------------

QString linhaResumoServico(const LinhaTRE& l) {
    // Reads slot 1 of the description, quantity and value arrays, as the summary lines in resumoPS
    // do. Code that fills a LinhaTRE for these reports has to put its figures in that slot.
    return l.TRE_Codigo + u'/' + corta(l.TRE_Desc[1], 40) + u' ' + Q(l.TRE_QUANT[1], 13) + u' ' +
           V(l.TRE_VAL[1]);
}

// Summary counterpart of servicos: it sets linhaResumo instead of linha, since one row stands for
// a whole service. Totals are left to the callers, whose discount labels differ, along with the
// title and the two messages.
Itens resumoServicos(Fontes& f, const QString* cliente) {
    Itens x = base(f, QStringLiteral("S"), cliente);
    x.cabecalho =
        QStringLiteral("    Código/Descrição Serviço                           Quantidade    Valor Total");
    x.tipoLinha = QStringLiteral("S");
    x.desconto = descSV;
    x.linhaResumo = linhaResumoServico;
    return x;
}

void ROSRES_SERVICOS(const QString& modo, const QDate& de, const QDate& ate) {
    Fontes f;
    Itens x = resumoServicos(f, nullptr);
    x.titulo = QStringLiteral("Resumo de Serviços Prestados");
    x.vazio = QStringLiteral("Nenhuma Ordem de Serviço nesse período");
    // Separate from vazio: that text speaks of no order in the period, this one of no service
    // provided.
    x.nada = QStringLiteral("Nenhum Serviço Prestado nesse período");
    x.totais = totaisServicos(QStringLiteral("Valor Total de Descontos"));
    resumo(f, modo, de, ate, x);
}

void ROSRES_SERVICOS_CLI(const QString& modo, const QDate& de, const QDate& ate, const QString& cli) {
    Fontes f;
    Itens x = resumoServicos(f, &cli);
    x.titulo = QStringLiteral("Resumo de Serviços Prestados de um Cliente I");
    x.vazio = QStringLiteral("Nenhuma O.S. nesse período");
    x.nada = QStringLiteral("Nenhum Serviço Prestado nesse período");
    x.totais = totaisServicos(DOS);
    resumo(f, modo, de, ate, x);
}

void ROSRES_SERVICOS2(const QString& modo, const QDate& de, const QDate& ate, const QString& forma) {
    Fontes f;
    Itens x = resumoServicos(f, nullptr);
    x.titulo = QStringLiteral("Resumo de Serviços Prestados (") + formaTitulo(forma, true) + u')';
    x.vazio = QStringLiteral("Nenhuma ordem de serviço nesse período.");
    // The payment form text is repeated here so that an empty result names the restriction that
    // caused it.
    x.nada = QStringLiteral("Nenhum serviço prestado em ordens de serviço finalizadas ") +
             formaMensagem(forma) + QStringLiteral(" nesse período.");
    // Works on whole documents, with the same test as ROS_SERVICOS2, so the detail and the summary
    // cover the same orders for equal arguments.
    x.filtroDoc = [forma](const Doc& d) { return d.formaP == forma; };
    x.totais = totaisServicos(DOS);
    resumo(f, modo, de, ate, x);
}

// Summary counterpart of produtosServicos, taking the same vbos and cli switches and covering four
// reports.
void resumoPS(const QString& modo, const QDate& de, const QDate& ate, bool vbos, const QString* cli) {
    Fontes f;
    Itens x = base(f, vbos ? QString() : QStringLiteral("S"), cli);
    x.tipoLinha = QString();
    // Rows here carry their type, printed from TRE_Oper under P/S, so a product and a service with
    // one code must stay apart. The service-only summaries do not set this.
    x.porTipo = true;
    x.desconto = descAmbos;
    const bool umCliente = cli != nullptr;
    x.entidadeAcima = umCliente;
    if (vbos) {
        x.cabecalho = QStringLiteral(
            "P/S   Código/Descrição Produto ou Serviço               Quantidade   Valor Total");
        // Quantity is 14 wide and the value is given 13 explicitly; the service order variant
        // below uses 13 and the default value width. Each goes with its own header.
        x.linhaResumo = [](const LinhaTRE& l) {
            return l.TRE_Oper + u' ' + l.TRE_Codigo + u'/' + corta(l.TRE_Desc[1], 38) + u' ' +
                   Q(l.TRE_QUANT[1], 14) + u' ' + V(l.TRE_VAL[1], 13);
        };
    } else {
        // Only the wording of the heading depends on the customer; the row function below serves
        // both.
        x.cabecalho =
            umCliente
                ? QStringLiteral(
                      "P/S   Código/Descrição Produto ou Serviço              Quantidade    Valor Total")
                : QStringLiteral(
                      "P/S   Código/Descricão Prod. ou Serv.                  Quantidade    Valor Total");
        x.linhaResumo = [](const LinhaTRE& l) {
            return l.TRE_Oper + u' ' + l.TRE_Codigo + u'/' + corta(l.TRE_Desc[1], 38) + u' ' +
                   Q(l.TRE_QUANT[1], 13) + u' ' + V(l.TRE_VAL[1]);
        };
    }
    if (!umCliente) {
        x.titulo = vbos ? QStringLiteral("Resumo de Prod.Vendidos e Serv.Prestados de Venda/O.S. I")
                        : QStringLiteral("Resumo de Prod.Vendidos e Serv.Prestados de O.S. I");
        x.vazio = vbos ? QStringLiteral("Nenhuma Venda ou O.S. nesse período")
                       : QStringLiteral("Nenhuma O.S. nesse período");
        x.nada = vbos ? QStringLiteral("Nenhum Produto vendido ou serviço prestado nesse período")
                      : QStringLiteral("Nenhum Produto Vendido ou Serviço Prestado nesse período");
    } else {
        x.titulo =
            vbos ? QStringLiteral("Resumo de Prod.Vendidos e Serv.Prestados de Venda/O.S. de um Cliente I")
                 : QStringLiteral("Resumo de Prod.Vendidos e Serv.Prestados de O.S. de um Cliente I");
        x.vazio = vbos ? QStringLiteral("Nenhuma Venda ou O.S. finalizada para esse cliente nesse período")
                       : QStringLiteral("Nenhuma O.S. finalizada desse cliente nesse período");
        x.nada =
            QStringLiteral("Nenhum Produto vendido ou serviço prestado nesse período para este cliente.");
    }
    // All four variants share these totals, unlike the detail reports, whose labels vary.
    x.totais = totaisPS(QStringLiteral("Valor Total de Descontos"), COM);
    resumo(f, modo, de, ate, x);
}

}  // namespace

// Binds each routine name to a function that unpacks a list of arguments. Positions are fixed: 0
// mode, 1 start date, 2 end date, 3 a customer, payment form or item code depending on the
// routine, 4 the item type.
void vbrel::registraItensOS() {
    using F3 = void (*)(const QString&, const QDate&, const QDate&);
    using F4 = void (*)(const QString&, const QDate&, const QDate&, const QString&);
    // QVariantList::value returns an invalid variant for a missing position, so a short list
    // yields an empty string or a null date instead of an out-of-range access.
    const auto S = [](const QVariantList& a, int i) { return a.value(i).toString(); };
    const auto D = [](const QVariantList& a, int i) { return a.value(i).toDate(); };
    // The function pointer is copied with fn = fn because a structured binding cannot be captured
    // directly in C++17, and the pairs are gone once the loop ends.
    for (const auto& [n, fn] : {std::pair<NomeRotina, F3>{Rotina::ROS_SERVICOS, ROS_SERVICOS},
                                std::pair<NomeRotina, F3>{Rotina::ROSRES_SERVICOS, ROSRES_SERVICOS}})
        registra(n, [fn = fn, S, D](const QVariantList& a) { fn(S(a, 0), D(a, 1), D(a, 2)); });
    // Grouped by signature, not by meaning: the fourth argument is a customer for the _CLI
    // routines, a payment form for the SERVICOS2 ones and a product code for ROSVB_IVENDIDOSUMPRO.
    for (const auto& [n, fn] :
         {std::pair<NomeRotina, F4>{Rotina::ROS_SERVICOS_CLI, ROS_SERVICOS_CLI},
          std::pair<NomeRotina, F4>{Rotina::ROS_SERVICOS2, ROS_SERVICOS2},
          std::pair<NomeRotina, F4>{Rotina::ROSRES_SERVICOS_CLI, ROSRES_SERVICOS_CLI},
          std::pair<NomeRotina, F4>{Rotina::ROSRES_SERVICOS2, ROSRES_SERVICOS2},
          std::pair<NomeRotina, F4>{Rotina::ROSVB_IVENDIDOSUMPRO, ROSVB_IVENDIDOSUMPRO}})
        registra(n, [fn = fn, S, D](const QVariantList& a) { fn(S(a, 0), D(a, 1), D(a, 2), S(a, 3)); });
    // Registered on its own as the one routine here that takes a fifth argument, the item type.
    registra(Rotina::ROS_IVENDIDOSUMPROSER, [S, D](const QVariantList& a) {
        ROS_IVENDIDOSUMPROSER(S(a, 0), D(a, 1), D(a, 2), S(a, 3), S(a, 4));
    });
    // Products and services: of service orders or of both kinds, every
    // customer or one.
    struct PS {
        NomeRotina nome;
        // resumo picks resumoPS over produtosServicos, vbos is passed on unchanged, and cliente
        // decides whether argument 3 is used.
        bool resumo, vbos, cliente;
    };
    // Must stay static: the lambdas registered below hold references to these rows and can be
    // called after this function has returned. A row of true, false, true runs resumoPS over
    // service orders for one customer.
    static const PS ps[] = {
        {Rotina::ROS_IVENDIDOSSPRESTADOSOS, false, false, false},
        {Rotina::ROS_IVENDIDOSSPRESTADOSVBOS, false, true, false},
        {Rotina::ROS_IVENDIDOSSPRESTADOSCLIOS, false, false, true},
        {Rotina::ROS_IVENDIDOSSPRESTADOSCLIVBOS, false, true, true},
        {Rotina::ROSRES_IVENDIDOSSPRESTADOSOS, true, false, false},
        {Rotina::ROSRES_IVENDIDOSSPRESTADOSVBOS, true, true, false},
        {Rotina::ROSRES_IVENDIDOSSPRESTADOSCLIOS, true, false, true},
        {Rotina::ROSRES_IVENDIDOSSPRESTADOSCLIVBOS, true, true, true},
    };
    for (const PS& p : ps)
        registra(p.nome, [&p, S, D](const QVariantList& a) {
            // Kept in a named local so that its address is valid for the whole call. With cliente
            // false the value is read but a null pointer is passed, which means every customer.
            const QString cli = S(a, 3);
            (p.resumo ? resumoPS : produtosServicos)(S(a, 0), D(a, 1), D(a, 2), p.vbos,
                                                     p.cliente ? &cli : nullptr);
        });
}
