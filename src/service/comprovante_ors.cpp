// The printout of one service-order quote for the customer: 80 columns on
// the page routines (captions in bold, values over them) and 48/40 columns
// as text. Report routines of the router: "Comprovante de Orçamento de O.S.".
// The shared quote printout does the rest; here are this kind's header,
// item and total blocks, texts and options.
#include "base/pictures.h"
#include "common/numeros.h"
#include "data/ambiente.h"
#include "docscreens/orcamento_impresso.h"
#include "documents/documento.h"
#include "engine/table.h"
#include "printing/pagina.h"
#include "service/comprovantes.h"
#include "service/itens_impressos.h"
#include "service/orcamentos.h"

namespace {

using namespace tdoc::pecas;
using impos::Item;
using tdoc::DadosOrcamento;
using tdoc::ImpressoOrcamento;

// Who and what the quote is for: number, date, salesperson, customer, the
// custom fields, due date and validity.
void cabecalho(Relatorio& R, const ImpressoOrcamento&, int w, const DadosOrcamento& d) {
    engine::Table& ors = *d.cabecalho;
    const QString& codigo = d.codigo;
    const bool l80 = w == 80;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto sobre = [&](const QString& legenda, const QString& valores) { tdoc::sobre(R, legenda, valores); };
    const QString& codCli = d.codCli;
    const QString& codVen = d.codVen;
    const QString& nomeVen = d.nomeVen;
    const bool temCli = d.temCliente;
    // Must hold five entries, as both layouts index it from 0 to 4.
    const QStringList caps = doc::legendasLivres();
    QStringList campos;
    for (int i = 1; i <= 5; ++i) campos << ors.str(QStringLiteral("ORS_Campo%1").arg(i)).trimmed();
    const QString& nomeCli = d.cli.nome;
    if (l80) {
        // Captions and values are two strings laid over one line, so the blanks in each must match
        // the text of the other. Counting from 0: codigo takes columns 9 to 18, the date 25 to 34,
        // codVen 48 to 51 and the name 53 to 79, which is why it is cut at 27. This holds for a
        // codigo of ten characters and a codVen of four; a caption changed here needs the same
        // change in the blanks of the values.
        sobre(S("Orc.O.S.:") + QString(10, u' ') + S(" Data:") + QString(10, u' ') + S(" Vend./Func.:") +
                  QString(4, u' ') + u'/',
              QString(9, u' ') + codigo + QString(6, u' ') + dt(ors.date(QStringLiteral("ORS_Data"))) +
                  QString(13, u' ') + codVen + u' ' + nomeVen.left(27));
        if (temCli) {
            sobre(S("Cliente:") + QString(6, u' ') + u'/', QString(8, u' ') + codCli + u' ' + nomeCli);
            tdoc::cliente80(R, d.cli);
        }
        // Two custom fields on one line. The captions vary in length, so the blanks before each
        // value are counted from its caption. The first value is held to the 30 columns its
        // caption line leaves free, so as not to run into the second caption; the second is
        // printed whole.
        auto par = [&](int i, int j) {
            sobre(caps[i] + u':' + QString(30, u' ') + u' ' + caps[j] + u':',
                  QString(caps[i].size(), u' ') + u':' + corta(campos[i], 30) + u' ' +
                      QString(caps[j].size(), u' ') + u':' + campos[j]);
        };
        par(0, 1);
        par(2, 3);
        sobre(caps[4] + u':' + QString(30, u' '), QString(caps[4].size(), u' ') + u':' + campos[4]);
        sobre(S("Prazo:") + QString(10, u' ') + S(" Validade:") + QString(10, u' '),
              QString(6, u' ') + dt(ors.date(QStringLiteral("ORS_Prazo"))) + QString(10, u' ') +
                  dt(ors.date(QStringLiteral("ORS_Valid"))));
    } else {
        // Room left for a name after its caption and code. With a six-character code, "Cliente:",
        // the code and the slash take 15 columns, and 25 more fill a width of 40; at 48, 30 still
        // fit.
        const int nome = w == 48 ? 30 : 25;
        linha((w == 48 ? S("Orc.O.S:") : S("Orc.O.S.:")) + codigo + S(" Data:") +
              dt(ors.date(QStringLiteral("ORS_Data"))));
        linha(S("Vendedor:") + codVen + u'/' + nomeVen.left(nome));
        if (temCli) {
            linha(S("Cliente:") + codCli + u'/' + nomeCli.left(nome));
            tdoc::clienteDocumentos(R, d.cli, w);
        }
        for (int i = 0; i < 5; ++i) linha(caps[i] + u':' + campos[i]);
        linha(S("Prazo:") + dt(ors.date(QStringLiteral("ORS_Prazo"))));
        linha(S("D.Validade:") + dt(ors.date(QStringLiteral("ORS_Valid"))));
    }
}

// Products and services, "P" or "S" by each.
void itens(Relatorio& R, const ImpressoOrcamento& p, int w, const DadosOrcamento& d) {
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    const bool local = p.liga(p.local), duas = p.liga(p.duasLinhas, "2");
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto regra = [&] { tdoc::regra(R, w); };
    // Kept in a variable because the page break below prints it again. Its columns must follow the
    // widths used for the rows.
    const QString cab80 =
        local ? S("Código     Descrição          Un. Localiz.  P/S     Quant.    V.Unit.    V.Total")
              : S("Código     Descrição                    Und. P/S    Quant.    V.Unit.    V.Total");
    impos::cabecalhoItens(R, w, duas, local, cab80, S("    Quantidade    V. Unit    Valor Total"));
    const QString pic = QStringLiteral("@E 999,999.99");
    for (const Item& it : d.linhas) {
        // Passed through ARRED per item, as totais does, so the sums there are made of the same
        // amounts printed here.
        const double tl = ARRED(it.quant * it.valor);
        const QString ps = it.servico ? QStringLiteral("S") : QStringLiteral("P");
        if (l80) {
            // Called before the row is printed, with the captions and rule that head the items on
            // a new page.
            quebraDocumento(R, 58, [&] {
                IDESTAQUE(R, cab80);
                regra();
            });
            // The three forms are all 33 columns wide, so what follows lines up: 33 for a service,
            // 18+1+3+1+10 with the location, 29+1+3 without. With a ten-character code the row
            // adds up to 80: 10+1+33+1+1+1+11+1+10+1+10. Widening one part means taking the same
            // from another.
            QString desc;
            if (it.servico)
                desc = corta(it.desc, 33);
            else if (local)
                desc = corta(it.desc, 18) + u' ' + corta(it.unid, 3) + u' ' + corta(it.local, 10);
            else
                desc = corta(it.desc, 29) + u' ' + corta(it.unid, 3);
            linha(it.codigo + u' ' + desc + u' ' + ps + u' ' +
                  tdoc::quantidade(it.quant, a.AMB_PICTUREQ11, 11) + u' ' + T(it.valor, pic) + u' ' +
                  T(tl, pic));
        } else {
            for (const QString& s : impos::linhaItem(it, w, duas, local, false)) linha(s);
        }
    }
}

// The totals: quantities and values of products and services, the total.
void totais(Relatorio& R, const ImpressoOrcamento&, int w, const DadosOrcamento& d) {
    double qP = 0, qS = 0, vP = 0, vS = 0;
    for (const Item& it : d.linhas) {
        (it.servico ? qS : qP) += it.quant;
        (it.servico ? vS : vP) += ARRED(it.quant * it.valor);
    }
    // Taken from the quote's data and not from vP + vS, which serve only the split by kind.
    const double total = d.total;
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    auto negrito = [&](const QString& s) { IDESTAQUE(R, s); };
    auto regra = [&] { tdoc::regra(R, w); };
    // Picks the caption for the paper width. The dots bring the captions of one width to the same
    // length, so the figures line up: 34 characters at 48 columns and 26 at 40, leaving 14 for the
    // figure in both.
    auto rot = [&](const QString& l80t, const QString& l48, const QString& l40) {
        return l80 ? l80t : w == 48 ? l48 : l40;
    };
    regra();
    const QString qpic = a.AMB_PICTUREQ14;
    // Needs the setting at "S", and then a kind with no quantity still gets no line.
    if (a.AMB_TOTQUANTORS == u"S") {
        if (qP > 0)
            negrito(rot(S("Total em Quantidade de Produtos..................................:"),
                        S("Total em Quantidade(Produtos)....:"), S("Total em Quantidade(Pro.):")) +
                    T(qP, qpic));
        if (qS > 0)
            negrito(rot(S("Total em Quantidade de Serviços..................................:"),
                        S("Total em Quantidade(Serviços)....:"), S("Total em Quantidade(Ser.):")) +
                    T(qS, qpic));
    }
    // The split appears only when both kinds have a value; with a single kind the overall total
    // stands alone.
    if (vP > 0 && vS > 0) {
        negrito(rot(S("Valor Total de Produtos..........................................:"),
                    S("Valor Total de Produtos..........:"), S("Valor Total de Produtos..:")) +
                T(ARRED(vP), kMoney));
        negrito(rot(S("Valor Total de Serviços..........................................:"),
                    S("Valor Total de Serviços..........:"), S("Valor Total de Serviços..:")) +
                T(ARRED(vS), kMoney));
        regra();
    }
    negrito(rot(S("Valor Total......................................................:"),
                S("Valor Total......................:"), S("Valor Total..............:")) +
            T(total, kMoney));
    regra();
}

const ImpressoOrcamento& ORS() {
    // Built at the first call and shared by later ones, so nothing that differs from one quote to
    // the next may be stored in it.
    static const ImpressoOrcamento p = [] {
        const QString orc = S("Orçamento de Ordem de Serviço ");
        const QString naoAchou = orc + S("não Cadastrado");
        const QString cancelado = orc + S("Cancelado, não pode ser impresso");
        const QString semLinhas =
            S("Não existe nenhum item nesse Orçamento de Ordem de Serviço que possa ser impresso");
        ImpressoOrcamento p;
        // The address is kept for as long as the program runs, so the function must return a
        // lasting object.
        p.tipo = &ors::ORCAMENTO_OS();
        p.titulo = S("Orçamento de Ordem de Serviço");
        p.tabelas = {"ORS", "IOO", "PRO", "CLI", "VEN", "SER", "OOF"};
        // The place in the list carries the meaning, so the three lists must keep one order: not
        // registered, already turned into a service order, cancelled, nothing to print. They are
        // separate because the wording differs by width.
        p.recusas80 = {naoAchou, orc + S("Transformada em Ordem de Serviço, não pode ser impressa"),
                       orc + S("Cancelada, não pode ser impressa"), semLinhas};
        p.recusas48 = {naoAchou, orc + S("Transformada em Ordem de Serviço, não pode ser impresso"),
                       cancelado, semLinhas};
        p.recusas40 = {
            naoAchou, orc + S("Transformado em O.S., não pode ser impresso"), cancelado,
            S("Não existe nenhum item nesse Orçamento de  Ordem de Serviço que possa ser impresso")};
        // The three blocks above, handed over as functions; the shared printout calls them with
        // the width, and each chooses its own layout.
        p.cabecalho = cabecalho;
        p.itens = itens;
        p.totais = totais;
        // These are pointers to members of Ambiente, not values. The setting is read through them
        // when needed, so a change in the settings is not frozen out by the static object.
        p.local = &Ambiente::AMB_ORSLOCAL;
        p.duasLinhas = &Ambiente::AMB_CORS12;
        p.totQuant = &Ambiente::AMB_TOTQUANTORS;
        p.obs = &Ambiente::AMB_OBSORS;
        p.obsFixa = &Ambiente::AMB_ORSOBSF;
        p.tabelaObsFixa = QStringLiteral("OOF");
        p.linhasFinais = &Ambiente::AMB_LINORS;
        p.obsEmFatias = true;
        p.finalComoPagina = true;
        p.umaVez = true;
        return p;
    }();
    return p;
}

}  // namespace

// The quote is composed once whatever the copies (its callers preview it).
void COMPROVANTE_ORS(int w, const QString& modo, const QString& codigo, int copias) {
    // The blocks above take 80 as the wide layout and anything else as narrow, where a width other
    // than 48 gets the 40-column texts.
    tdoc::imprimeOrcamento(ORS(), w, modo, codigo, copias);
}
