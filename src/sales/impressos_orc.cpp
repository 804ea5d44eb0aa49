// The printouts of an open quote and of an open consigned sale, at 80
// columns (page output) and at 48 and 40 columns (text for receipt
// printers). Report routines of the router: "Comprovante de Orçamento" and
// "Comprovante de Venda Consignada". The shared quote printout does the
// rest; here are the two kinds' header, item and total blocks and texts.
#include "base/pictures.h"
#include "data/ambiente.h"
#include "docscreens/orcamento_impresso.h"
#include "printing/pagina.h"
#include "sales/orcamentos.h"
#include "sales/orcamentos_telas.h"

namespace {

using namespace tdoc::pecas;
using tdoc::DadosOrcamento;
using tdoc::ImpressoOrcamento;

// Document, salesperson and customer.
void cabecalho(Relatorio& R, const ImpressoOrcamento& p, int w, const DadosOrcamento& d) {
    const bool vco = p.tipo->consignada;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    // Takes a line of captions and a line of values of the same layout: each has blanks where the
    // other prints, so a change of width in one must be made in the other.
    auto sobre = [&](const QString& legenda, const QString& valores) { tdoc::sobre(R, legenda, valores); };
    const QString dt = base::DTOC(d.data), pz = base::DTOC(d.prazo);
    if (w == 80) {
        if (vco) {
            // The columns meet when code and date take ten characters each: the caption is 18
            // wide, so the code fills 18 to 27, " Data:" 28 to 33, the date 34 to 43, " Prazo:" 44
            // to 50, and the second date starts at 51.
            sobre(
                S("Venda Consignada.:") + QString(10, u' ') + S(" Data:") + QString(10, u' ') + S(" Prazo:"),
                QString(18, u' ') + d.codigo + QString(6, u' ') + dt + QString(7, u' ') + pz);
            sobre(S("Vendedor:") + QString(4, u' ') + u'/',
                  QString(9, u' ') + corta(d.codVen, 4) + u' ' + d.nomeVen.left(37));
        } else {
            // The salesperson's code is cut to 4 because the slash of the caption stands at column
            // 35, right behind it (11 + 10 + 10 + 4). The name starts at 36 and, cut to 40, ends
            // before column 76 of the 80.
            sobre(S("Orçamento.:") + QString(10, u' ') + S(" Vendedor:") + QString(4, u' ') + u'/',
                  QString(11, u' ') + d.codigo + QString(10, u' ') + corta(d.codVen, 4) + u' ' +
                      d.nomeVen.left(40));
        }
        // Without a customer the whole block is left out, captions included.
        if (d.temCliente) {
            sobre(S("Cliente:") + QString(6, u' ') + u'/', QString(8, u' ') + d.codCli + u' ' + d.cli.nome);
            tdoc::cliente80(R, d.cli);
        }
    } else {
        // Keeps a name on one line: with a six-character customer code, "Cliente:" + code + slash
        // + 25 characters fill exactly 40 columns, and with 30 characters they take 45 of the 48.
        const int nome = w == 48 ? 30 : 25;
        if (vco) {
            linha(S("Venda Consignada:") + d.codigo);
            linha(S("Data:") + dt + S(" Prazo:") + pz);
        } else {
            linha((w == 48 ? S("Orçamento.:") : S("Orçamento:")) + d.codigo);
        }
        linha(S("Vendedor:") + d.codVen + u'/' + d.nomeVen.left(nome));
        if (d.temCliente) {
            linha(S("Cliente:") + d.codCli + u'/' + d.cli.nome.left(nome));
            tdoc::clienteDocumentos(R, d.cli, w);
        }
    }
}

void itens(Relatorio& R, const ImpressoOrcamento& p, int w, const DadosOrcamento& d) {
    const bool vco = p.tipo->consignada;
    // Both settings are read through the pointers held in `p`, so one function serves both kinds
    // of document.
    const bool local = p.liga(p.local), duas = p.liga(p.duasLinhas, "2");
    tdoc::regra(R, w);
    // A closure, since it is run here and also handed to `produtos`, which can then print the same
    // column heads again. It captures by reference and must not be kept after this call.
    auto titulos = [&] {
        if (w == 80) {
            // The location layout is tested first, so with it on both kinds share one heading; the
            // kind only matters when it is off.
            if (local)
                IDESTAQUE(
                    R, S(" Cód.Prod. Descrição do Produto Un. Localiz.    Quantidade    V.Unit.    V.Total"));
            else if (vco)
                IDESTAQUE(
                    R, S(" Cód.Prod. Descrição do Produto           Unid. Quantidade    V.Unit.    V.Total"));
            else
                IDESTAQUE(
                    R, S(" Cód.Prod. Descrição do Produto           Unid.  Quantidade   V.Unit.    V.Total"));
        } else {
            tdoc::cabecalhoProdutos4048(R, w, local, duas, vco);
        }
    };
    titulos();
    tdoc::regra(R, w);
    tdoc::produtos(R, d.linhas, w, local, duas, titulos);
}

void totais(Relatorio& R, const ImpressoOrcamento& p, int w, const DadosOrcamento& d) {
    const Ambiente& a = AMB();
    tdoc::regra(R, w);
    if (p.liga(p.totQuant)) {
        // Sums the plain quantities of all lines, whatever their units; no lines give 0.
        double totQuant = 0;
        for (const tdoc::LinhaProduto& l : d.linhas) totQuant += l.quant;
        IDESTAQUE(R, tdoc::rotulo(S("Total em Quantidade"), w) + T(totQuant, a.AMB_PICTUREQ14));
    }
    IDESTAQUE(R, tdoc::rotulo(S("Valor Total"), w) + T(d.total, kMoney));
    tdoc::regra(R, w);
}

ImpressoOrcamento impresso(const orc::Tipo& t, ImpressoOrcamento::Recusas r80, ImpressoOrcamento::Recusas r48,
                           ImpressoOrcamento::Recusas r40) {
    ImpressoOrcamento p;
    // Only the address is kept, so `t` must live as long as the printout description.
    p.tipo = &t;
    const bool vco = t.consignada;
    p.titulo = vco ? S("Venda Consignada") : S("Orçamento");
    p.tabelas = {t.pre,
                 t.linha,
                 QStringLiteral("CLI"),
                 QStringLiteral("VEN"),
                 QStringLiteral("PRO"),
                 QStringLiteral("ORF")};
    p.recusas80 = r80;
    p.recusas48 = r48;
    p.recusas40 = r40;
    // The three blocks receive the description back as `p` and read `p.tipo` there, which is how
    // they tell the two kinds apart.
    p.cabecalho = cabecalho;
    p.itens = itens;
    p.totais = totais;
    // These store which setting to look up, not its present value. The descriptions are built once
    // and kept, so a copied value would stay frozen at the first printing.
    p.local = vco ? &Ambiente::AMB_VCOLOCAL : &Ambiente::AMB_ORCLOCAL;
    p.duasLinhas = vco ? &Ambiente::AMB_CVCO12 : &Ambiente::AMB_CORC12;
    p.totQuant = vco ? &Ambiente::AMB_TOTQUANTVCO : &Ambiente::AMB_TOTQUANTORC;
    p.obs = vco ? &Ambiente::AMB_OBSVCO : &Ambiente::AMB_OBSORC;
    // The fixed footer is the quote's only.
    p.obsFixa = vco ? nullptr : &Ambiente::AMB_ORCOBSF;
    p.tabelaObsFixa = QStringLiteral("ORF");
    p.linhasFinais = vco ? &Ambiente::AMB_LINVCO : &Ambiente::AMB_LINORC;
    return p;
}

// Built on the first call and reused afterwards. The three lists of refusals are for 80, 48 and 40
// columns, and each has the same order: not registered, turned into a sale, cancelled, no
// printable item. The texts are matched by position, so the order must be kept.
const ImpressoOrcamento& ORC() {
    static const ImpressoOrcamento p = impresso(
        orc::ORCAMENTO(),
        {S("Orçamento não Cadastrado"), S("Orçamento transformado em Venda, não pode ser mais impresso"),
         S("Orçamento foi Cancelado não pode ser impresso"),
         S("Não existe nenhum item nesse orçamento que possa ser impresso")},
        {S("Orçamento não Cadastrado"), S("Orçamento foi Transformado em Venda, não pode ser impresso"),
         S("Orçamento foi Cancelado não pode ser impresso"),
         S("Não existe nenhum item nesse Orçamento para que possa ser impresso")},
        {S("Orçamento não Cadastrado"), S("Orçamento foi transformado em Venda não pode ser impresso"),
         S("Orçamento foi Cancelado não pode ser impresso"),
         S("Não existe nenhum item nesse Orçamento para que possa ser impresso")});
    return p;
}
// Follows the order of refusals used for the quote; only the texts and the type differ.
const ImpressoOrcamento& VCO() {
    static const ImpressoOrcamento p =
        impresso(orc::CONSIGNADA(),
                 {S("Venda Consignada não Cadastrada"),
                  S("Venda Consignada transformada em Venda, não pode ser mais impressa"),
                  S("Venda Consignada foi Cancelada não pode ser impressa"),
                  S("Não existe nenhum item nessa venda Consignada que possa ser impresso")},
                 {S("Venda Consignada não Cadastrada"),
                  S("Venda Consignada foi Transformada em Venda, não pode ser impressa"),
                  S("Venda Consignada foi Cancelada não pode ser impressa"),
                  S("Não existe nenhum item nessa Venda Consignada que possa ser impresso")},
                 {S("Venda Consignada não Cadastrada"),
                  S("Venda Consignada foi transformada em venda não pode ser impressa"),
                  S("Venda Consignada foi cancelada não pode ser impressa"),
                  S("Não existe nenhum item nessa Venda Consignada que possa ser impressa")});
    return p;
}

}  // namespace

// The header block treats 80 and 48 as named widths and lays out any other value as 40 columns.
void COMPROVANTE_ORCAMENTO(int w, const QString& modo, const QString& codigo, int copias) {
    tdoc::imprimeOrcamento(ORC(), w, modo, codigo, copias);
}
void COMPROVANTEVCO(int w, const QString& modo, const QString& codigo, int copias) {
    tdoc::imprimeOrcamento(VCO(), w, modo, codigo, copias);
}
