// The sale receipt (80 columns on the page routines, 48 and 40 columns as
// text for receipt printers) and the instalment booklet. Report routines of
// the router: "Comprovante de Venda" and "Carne VB".
#include "base/pictures.h"
#include "common/abertura.h"
#include "common/numeros.h"
#include "common/parcelas.h"
#include "commonscreens/consultas.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "docscreens/carne.h"
#include "docscreens/impressao.h"
#include "documents/documento.h"
#include "kit/msg.h"
#include "printing/pagina.h"
#include "printing/texto4048.h"
#include "sales/vendas.h"

namespace {

// Title of the alerts that show why a receipt or booklet is refused.
const QString INFO = QStringLiteral("Informação");
QString S(const char* s) { return QString::fromUtf8(s); }
// Formats a value by a picture such as "@E 999,999,999.99". The result can carry leading blanks,
// which is why amounts inside running text are trimmed.
QString T(const QVariant& v, const QString& pic) { return base::TRANSFORM(v, pic); }
using tdoc::corta;
using tdoc::dt;

// The sales profile. Its tipo is the first part of the keys used to seek the sale, its items and
// its notes, so leaving it out would miss the records.
const doc::Perfil& P() { return doc::PERFIL_VENDA(); }

// The tables a receipt reads: opened here for origin "Rel" (and whenever the
// caller has not), closed again only then.
const QStringList kTabelas = {"VB", "IVB", "OVB", "REC", "CHE", "CON", "CLI", "VEN", "PRO", "VBF"};

using Linha = tdoc::LinhaProduto;
using tdoc::pedacos;
using tdoc::rotulo;

// Everything le reads about one sale. The printing functions work from this copy, so several
// receipt copies need one read of the sale tables.
struct Dados {
    QString codigo;
    QDate dfin;
    QString horaF, codVen, nomeVen, codCli, formaP, codCon, nomeCon, tipoJ;
    double valorT = 0, descP = 0, descPV = 0, valorP = 0, troco = 0, juros = 0, entrada = 0;
    int nPar = 0;
    QString obs;
    // Set from a non-blank customer code, not from a successful lookup: with a code missing from
    // CLI it is true while cli keeps its default values.
    bool temCliente = false;
    tdoc::Cliente cli;
    QList<Linha> linhas;
    QList<doc::ParcelaGravada> parcelas;
    QList<doc::ChequeGravado> cheques;
};

// Reads the sale; empty text = ok, else the refusal.
QString le(const QString& codigo, Dados& d, bool carne) {
    // AREA gives a table that other code may have left with a scope or another index. Clearing the
    // scope and choosing order 1 before each seek keeps that state from hiding the record.
    engine::Table& vb = AREA(QStringLiteral("VB"));
    vb.clearScope();
    vb.setOrder(1);
    d.codigo = ZEROCOD(codigo, 10);
    if (!vb.seek(P().tipo + d.codigo))
        return carne ? S("Venda não encontrada, tente outra") : S("Venda não Cadastrada");
    const QString situ = vb.str(QStringLiteral("VB_Situ"));
    // The receipt demands status "F" exactly. The booklet refuses "A" and "C", each with a message
    // of its own, and judges the payment form further down.
    if (carne) {
        if (situ == u"A")
            return S("Venda não finalizada, um carnê só pode ser impresso se a venda estiver finalizada.");
        if (situ == u"C")
            return S("Venda Cancelada, um carnê só pode ser impresso se a venda estiver finalizada.");
    } else if (situ != u"F") {
        return S("Venda não foi finalizada, não pode ser impressa");
    }
    // The fields are copied while VB still stands on the sale that seek found.
    d.dfin = vb.date(QStringLiteral("VB_DFIN"));
    d.horaF = vb.str(QStringLiteral("VB_HoraF"));
    d.codVen = vb.str(QStringLiteral("VB_CodVen"));
    d.codCli = vb.str(QStringLiteral("VB_CodCli"));
    d.formaP = vb.str(QStringLiteral("VB_FormaP"));
    d.codCon = vb.str(QStringLiteral("VB_CodCon"));
    d.tipoJ = vb.str(QStringLiteral("VB_TipoJ"));
    d.valorT = vb.num(QStringLiteral("VB_ValorT"));
    d.descP = vb.num(QStringLiteral("VB_DescP"));
    d.descPV = vb.num(QStringLiteral("VB_DescPV"));
    d.valorP = vb.num(QStringLiteral("VB_ValorP"));
    d.troco = vb.num(QStringLiteral("VB_Troco"));
    d.juros = vb.num(QStringLiteral("VB_JUROS"));
    d.entrada = vb.num(QStringLiteral("VB_Entrada"));
    d.nPar = int(vb.num(QStringLiteral("VB_NPar")));
    d.nomeVen = RETORNA_NOMEVEN(d.codVen).trimmed();
    d.temCliente = !d.codCli.trimmed().isEmpty();
    engine::Table& cli = AREA(QStringLiteral("CLI"));
    cli.clearScope();
    cli.setOrder(1);
    // A customer that is not found does not stop the print; the name and address just stay empty.
    if (d.temCliente && cli.seek(d.codCli)) d.cli = tdoc::leCliente(cli);
    engine::Table& con = AREA(QStringLiteral("CON"));
    con.clearScope();
    con.setOrder(1);
    if (!d.codCon.trimmed().isEmpty() && con.seek(d.codCon))
        d.nomeCon = con.str(QStringLiteral("CON_Nome")).trimmed();
    engine::Table& ovb = AREA(QStringLiteral("OVB"));
    ovb.clearScope();
    ovb.setOrder(1);
    // The notes live in a table of their own, and a sale without a record there keeps obs empty.
    if (ovb.seek(P().tipo + d.codigo)) d.obs = ovb.str(QStringLiteral("OVB_Obs"));
    engine::Table& ivb = AREA(QStringLiteral("IVB"));
    engine::Table& pro = AREA(QStringLiteral("PRO"));
    ivb.clearScope();
    ivb.setOrder(1);
    // Equal lower and upper keys limit the loop to the items of this sale.
    ivb.setScope(P().tipo + d.codigo, P().tipo + d.codigo);
    pro.clearScope();
    pro.setOrder(1);
    for (ivb.goTop(); !ivb.eof(); ivb.skip()) {
        Linha l;
        l.codigo = ivb.str(QStringLiteral("IVB_CodPro"));
        l.quant = ivb.num(QStringLiteral("IVB_Quant"));
        l.valor = ivb.num(QStringLiteral("IVB_Valor"));
        // An item whose product is not found is still listed with code, quantity and value; only
        // description, unit and location stay empty.
        if (pro.seek(l.codigo)) {
            l.desc = pro.str(QStringLiteral("PRO_Desc"));
            l.unid = pro.str(QStringLiteral("PRO_Unid"));
            l.local = pro.str(QStringLiteral("PRO_Local"));
        }
        d.linhas << l;
    }
    // The scope is removed again so that later users of IVB are not confined to this sale.
    ivb.clearScope();
    d.parcelas = doc::parcelasGravadas(AREA(QStringLiteral("REC")), P(), d.codigo);
    d.cheques = doc::chequesGravados(AREA(QStringLiteral("CHE")), P(), d.codigo);
    // Of the payment forms only "P" may give a booklet; "V" and "H" are refused with an
    // explanation. The receipt accepts any form but needs at least one item, a check the booklet
    // does not make.
    if (carne) {
        if (d.formaP == u"V")
            return S(
                "Vendas a vista não geram carnê de pagamento. Somente vendas a prazo que podem gerar carnê "
                "de "
                "pagamento");
        if (d.formaP == u"H")
            return S(
                "Vendas com cheque não geram carnê de pagamento. Somente vendas a prazo que podem gerar "
                "carnê "
                "de pagamento");
        // The dash is a marker, not a text for the user: CARNEVB looks for it before it shows an
        // alert.
        if (d.formaP != u"P") return QStringLiteral("-");  // an agreement sale prints nothing, silently
    } else if (d.linhas.isEmpty()) {
        return S("Não existe nenhum item nessa venda que possa ser impresso");
    }
    return {};
}

// A field absent from the table counts as an empty footer, so callers can build field names
// without checking them first.
QString footer(engine::Table& vbf, const QString& campo) {
    return vbf.fieldExists(campo) ? vbf.str(campo).trimmed() : QString();
}

// One receipt on R (the job already open with its header).
// The sale and its customer.
void cabecalhoVenda(Relatorio& R, const Dados& d, int w) {
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto sobre = [&](const QString& legenda, const QString& valores) { tdoc::sobre(R, legenda, valores); };
    // With this setting the customer block ends after the name, at all three widths.
    const bool soNome = a.AMB_VBSONOME == u"S";
    // Sale and customer.
    if (l80) {
        // Captions and values are two strings laid over each other, each blank where the other
        // prints. "Venda:" fills columns 1 to 6 and leaves 10 for the code, then " Data:" takes 17
        // to 22, where the values string has its six blanks. Any change of width has to be made in
        // both.
        sobre(QStringLiteral("Venda:") + QString(10, u' ') + QStringLiteral(" Data:") + QString(16, u' ') +
                  QStringLiteral(" Vendedor:"),
              QString(6, u' ') + d.codigo + QString(6, u' ') + dt(d.dfin) + u' ' + d.horaF +
                  QString(10, u' ') + d.codVen + u'/' + d.nomeVen.left(26));
        if (d.temCliente) {
            sobre(QStringLiteral("Cliente:"), QString(8, u' ') + d.codCli + u'/' + d.cli.nome);
            if (!soNome) tdoc::cliente80(R, d.cli);
        }
    } else {
        // Names are cut to fit: "Cliente:", a six-character code and the slash take 15 columns,
        // and 25 more make exactly 40.
        const int nome = w == 48 ? 30 : 25;
        linha(QStringLiteral("Venda:") + d.codigo + QStringLiteral(" Data:") + dt(d.dfin) + u' ' + d.horaF);
        linha(QStringLiteral("Vendedor:") + d.codVen + u'/' + d.nomeVen.left(nome));
        if (d.temCliente) {
            linha(QStringLiteral("Cliente:") + d.codCli + u'/' + d.cli.nome.left(nome));
            if (!soNome) {
                // The setting governs the address lines alone; the customer's documents below
                // print either way.
                if (a.AMB_ENDERCVB == u"S") {
                    // "Ender.:" takes 7 columns, so 41 or 33 characters of address fill the 48 or
                    // 40 exactly.
                    linha(QStringLiteral("Ender.:") + d.cli.ender.left(w == 48 ? 41 : 33));
                    linha(S("Número:") + d.cli.num);
                    linha(QStringLiteral("Comple.:") + d.cli.comple);
                    linha(QStringLiteral("Bairro:") + d.cli.bairro);
                    linha(QStringLiteral("Cidade:") + d.cli.cid);
                    linha(QStringLiteral("UF:") + d.cli.uf + QStringLiteral(" Cep:") + d.cli.cep);
                }
                tdoc::clienteDocumentos(R, d.cli, w);
            }
        }
    }
}

// The totals, the notes and footers, the signature and the notice.
void rodapeVenda(Relatorio& R, const Dados& d, int w, double totQuant) {
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto negrito = [&](const QString& s) { IDESTAQUE(R, s); };
    auto regra = [&] { tdoc::regra(R, w); };
    const QString money = QStringLiteral("@E 999,999,999.99");
    // Totals.
    const bool quant = a.AMB_TOTQUANTVB == u"S";
    // Builds one total line: the caption fitted to the width by rotulo, then the value in the
    // given picture, all in bold.
    auto total = [&](const char* nome, double v, const QString& pic) {
        negrito(rotulo(S(nome), w) + T(v, pic));
    };
    const QString qpic = a.AMB_PICTUREQ14;
    // At 80 columns each closing block is kept whole on a sheet, and the
    // notice with the last one before it that prints (the totals when the
    // notes, footers and signature are all off).
    FechoDocumento fecho(R);
    fecho.bloco([&] {
        if (quant) total("Total em Quantidade", totQuant, qpic);
        // Discount and interest decide the captions. A total of 100.00 with a discount of 10.00
        // and no interest prints 100.00, 10.00 and 90.00; with neither, the final value stands
        // alone. The branch is chosen by descP, but the amount printed is descPV.
        if (d.descP > 0) {
            if (d.juros > 0) {
                total("Valor Total dos Produtos", d.valorT, money);
                total("Descontos", d.descPV, money);
                total("Valor Total da Venda", d.valorP, money);
            } else {
                total("Valor Total", d.valorT, money);
                total("Descontos", d.descPV, money);
                total("Valor Total c/Descontos", d.valorP, money);
            }
        } else if (d.juros > 0) {
            total("Valor Total dos Produtos", d.valorT, money);
            total("Valor Total da Venda", d.valorP, money);
        } else {
            total("Valor Total", d.valorP, money);
        }
        // The amount handed over is not stored but derived: a sale of 90.00 with change of 10.00
        // shows 100.00 paid. It applies to cash sales that had change.
        if (d.formaP == u"V" && d.troco > 0) {
            total("Valor Pago", d.valorP + d.troco, money);
            total("Troco", d.troco, money);
        }
        regra();
    });

    // Notes and footers.
    fecho.bloco([&] {
        // Notes are broken into pieces of the paper width. At 80 columns the pieces from the third
        // on are bold; on narrow paper all are plain.
        if (a.AMB_OBSVB == u"S") {
            const QStringList ps = pedacos(d.obs, w);
            for (int i = 0; i < ps.size(); ++i) (l80 && i >= 2) ? negrito(ps[i]) : linha(ps[i]);
        }
        // The two-line gap belongs to the block at 80 columns even when the notes are switched
        // off.
        if (l80) R.NLIN += 2 * R.NFATOR;
    });
    engine::Table& vbf = AREA(QStringLiteral("VBF"));
    vbf.clearScope();
    // The footer fields are read from a single record, the first one in natural order.
    vbf.setOrder(0);
    vbf.goTop();
    const QString W = QString::number(w);
    auto rodape = [&](const QStringList& fs) {
        // fs is captured by copy because it may be a temporary that ends when rodape returns,
        // while a block can be held back until the next one is known. The other blocks refer to
        // locals that last until fecho.fim.
        fecho.bloco([&linha, fs, w] {
            linha(QString(w, u'*'));
            for (const QString& f : fs) linha(f);
            linha(QString(w, u'*'));
        });
    };
    auto rodapeDe = [&](const QString& forma) {
        QStringList fs;
        for (int i = 1; i <= 6; ++i) {
            // The field name is made of form, width and line number: form "P" at 48 columns reads
            // OBSFP481 to OBSFP486, and the general footer reads OBSF481 to OBSF486. Empty fields
            // are left out, so no gaps appear between the lines.
            const QString f = footer(vbf, QStringLiteral("OBSF") + forma + W + QString::number(i));
            if (!f.isEmpty()) fs << f;
        }
        return fs;
    };
    // The general footer prints its two rows of asterisks even without text; the one for the
    // payment form is dropped when it has none.
    if (a.AMB_OBSFVB == u"S") rodape(rodapeDe(QString()));
    if (a.AMB_OBSFVBFORMAP == u"S") {
        const QStringList fs = rodapeDe(d.formaP);
        if (!fs.isEmpty()) rodape(fs);
    }
    if (!l80)
        fecho.bloco([&] {
            linha(QString());
            linha(QString());
        });
    if (a.AMB_VBASSINATURA == u"S") {
        fecho.bloco([&] {
            // The signature rule is shortened to 33 columns to fit the 40-column paper, and the
            // customer's name goes beneath it.
            linha(QString(w == 40 ? 33 : 41, u'_'));
            linha(l80 ? d.cli.nome : d.cli.nome.left(w));
            linha(QString());
        });
    }
    // The two narrow texts are written without accents and shortened to fit their width.
    const QString aviso = l80       ? S("**** ATENÇÃO - NÃO É VÁLIDO COMO DOCUMENTO FISCAL ****")
                          : w == 48 ? QStringLiteral("*ATENCAO NAO E VALIDO COMO DOCUMENTO FISCAL*")
                                    : QStringLiteral("* NAO E VALIDO COMO DOCUMENTO FISCAL *");
    // Centres the notice: the 40-column text has 38 characters and gets a margin of 1, the
    // 48-column one has 44 and gets 2. The max further down keeps a text wider than the paper from
    // asking for a negative number of blanks.
    const int margem = (w - int(aviso.size())) / 2;
    fecho.fim([&] { negrito(QString(std::max(0, margem), u' ') + aviso); });
    if (!l80) {
        // Blank lines, as many as configured, follow the notice on narrow paper. At 40 columns a
        // dot comes last, so that text does not end in blank lines.
        for (int i = 0; i < a.AMB_LINVB; ++i) linha(QString());
        if (w == 40) linha(QStringLiteral("."));
    }
}

// Prints one receipt in order: sale and customer, products, payment, closing part. The quantity
// total comes out of the product step and is needed by the last one.
void corpo(Relatorio& R, const Dados& d, int w) {
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto negrito = [&](const QString& s) { IDESTAQUE(R, s); };
    auto sobre = [&](const QString& legenda, const QString& valores) { tdoc::sobre(R, legenda, valores); };
    auto regra = [&] { tdoc::regra(R, w); };
    const bool local = a.AMB_VBLOCAL == u"S";
    const QString money = QStringLiteral("@E 999,999,999.99");

    cabecalhoVenda(R, d, w);

    // Products.
    regra();
    const bool duas = a.AMB_CVB12 == u"2";
    // Kept as a lambda because it is called here and also handed to tdoc::produtos.
    auto cabecalho = [&] {
        if (l80) {
            negrito(
                local
                    ? S(" Cód.Prod. Descrição do Prod.   Un. Localiz.    Quantidade    V.Unit.    V.Total")
                    : S(" Cód.Prod. Descrição do Produto           Unid. Quantidade    V.Unit.    V.Total"));
        } else {
            tdoc::cabecalhoProdutos4048(R, w, local, duas);
        }
    };
    cabecalho();
    regra();
    const double totQuant = tdoc::produtos(R, d.linhas, w, local, duas, cabecalho);

    // How it was paid. At 80 columns the captions are bold with the values
    // over them, as in the cheque block.
    const QString n3 = QString::number(d.nPar).rightJustified(3, u'0');
    auto pares = [&](const QList<QPair<QString, QString>>& p) { tdoc::sobrePares(R, p); };
    // Prints nothing without interest, so the branches can call it unconditionally.
    auto juros = [&] {
        if (d.juros <= 0) return;
        const QString j = T(d.juros, QStringLiteral("@E 99.99")).trimmed();
        if (l80)
            pares({{QStringLiteral("Juros:"), j}, {QStringLiteral(" %"), QString()}});
        else
            linha(QStringLiteral("Juros:") + j + QStringLiteral(" %"));
    };
    // One block for the payment details. Form "V" matches no branch and adds nothing here; its
    // change is shown among the totals.
    blocoDocumento(R, [&] {
        if (d.formaP == u"P") {
            regra();
            // The 40-column form needs the shorter picture and caption: 8 for "Entrada:", 12 for
            // the amount, 17 for the caption and 3 for the count make exactly 40.
            if (l80)
                pares({{QStringLiteral("Entrada:R$ "), T(d.entrada, money).trimmed()},
                       {S(" Número de Parcelas:"), n3}});
            else
                linha(QStringLiteral("Entrada:") +
                      T(d.entrada, w == 48 ? money : QStringLiteral("@E 9,999,999.99")) +
                      (w == 48 ? S(" Número de Parcelas:") : QStringLiteral(" Nro.de Parcelas:")) + n3);
            juros();
            // The number after the slash counts the saved instalments, so a list of three runs
            // from "001/003" to "003/003".
            const QString np = QString::number(d.parcelas.size()).rightJustified(3, u'0');
            tdoc::listaParcelas(R, w, d.parcelas, [&](qsizetype i) {
                return QString::number(d.parcelas[i].par).rightJustified(3, u'0') + u'/' + np;
            });
        } else if (d.formaP == u"H") {
            regra();
            // At 80 columns the amount is right-justified to 14, the gap that the caption string
            // leaves for it. At 40 columns 8 + 13 + 16 + 3 again gives 40, the caption being one
            // shorter than for instalments.
            if (l80)
                sobre(QStringLiteral("Entrada:") + QString(14, u' ') + S(" Número de Cheques:"),
                      QString(8, u' ') + T(d.entrada, money).trimmed().rightJustified(14) +
                          QString(19, u' ') + n3);
            else
                linha(QStringLiteral("Entrada:") +
                      T(d.entrada, w == 48 ? money : QStringLiteral("@E 99,999,999.99")) +
                      (w == 48 ? S(" Número de Cheques:") : QStringLiteral(" Nro.de Cheques:")) + n3);
            tdoc::listaCheques(R, w, d.cheques);
        } else if (d.formaP == u"X") {
            regra();
            // The agreement's instalment value is calculated here rather than read: total less
            // discount, with the interest, down payment and interest type of the sale, then
            // rounded. An instalment count below 1 is passed as 1.
            const double vp =
                ARRED(CALCULA_VBVPARC(d.valorT - d.descPV, d.juros, d.entrada, std::max(1, d.nPar), d.tipoJ));
            if (l80) {
                pares({{QStringLiteral("Forma de Pagamento:"), d.codCon + u'/' + d.nomeCon}});
                if (d.entrada > 0) pares({{QStringLiteral("Entrada:R$ "), T(d.entrada, money).trimmed()}});
                juros();
                // The empty caption lets the count come first, followed by the words and the
                // amount.
                pares({{QString(), n3}, {QStringLiteral(" parcela(s) de R$ "), T(vp, money).trimmed()}});
            } else {
                linha(QStringLiteral("F.Pag.:") + d.codCon + u'/' + d.nomeCon.left(w == 48 ? 36 : 28));
                if (d.entrada > 0) linha(QStringLiteral("Entrada:R$ ") + T(d.entrada, money).trimmed());
                juros();
                linha(n3 + QStringLiteral(" parcela(s) de R$ ") + T(vp, money).trimmed());
            }
            regra();
        }
    });

    rodapeVenda(R, d, w, totQuant);
}

}  // namespace

void COMPROVANTE_VENDA(int w, const QString& modo, const QString& codigo, int copias) {
    // Has to live for the whole function, since both le and the footers in corpo read from these
    // tables.
    AbreSeFechada tabelas(kTabelas);
    Dados d;
    const QString recusa = le(codigo, d, false);
    // An empty refusal means the sale was read in full; otherwise nothing has been started that
    // would need closing.
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO);
        return;
    }
    const QString titulo = S("Comprovante de Venda - NÃO FISCAL");
    // On the printer each copy is a print of its own; the preview shows one.
    const int n = modo == u"I" ? std::max(1, copias) : 1;
    // The sale is read once, but each copy gets a new Relatorio with its own header and finish. A
    // copy count of zero or less still prints one.
    for (int c = 0; c < n; ++c) {
        Relatorio R;
        tdoc::cabecalho(R, w, titulo, modo);
        corpo(R, d, w);
        // The finishing call must match the width, as 80 columns is a page job and the others are
        // text for receipt printers.
        if (w == 80)
            FINALIZA_RELATORIORAZAO(R, modo, titulo);
        else
            FINALIZA_RELATORIO4048(R, modo, titulo);
    }
}

// Prints one stub block for each saved instalment, using the same reader as the receipt but with
// the booklet's own checks.
void CARNEVB(int w, const QString& modo, const QString& codigo) {
    AbreSeFechada tabelas(kTabelas);
    Dados d;
    const QString recusa = le(codigo, d, true);
    // Tested before the general refusal, or the dash would appear to the user as a message.
    if (recusa == u"-") return;
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO);
        return;
    }
    const Ambiente& a = AMB();
    const bool rodape = a.AMB_OBSFVBCARNE == u"S";
    engine::Table& vbf = AREA(QStringLiteral("VBF"));
    vbf.clearScope();
    vbf.setOrder(0);
    vbf.goTop();
    // The two booklet notes are the same for all stubs, so they are read once before the loop.
    const QString obs1 = footer(vbf, QStringLiteral("OBSFCARNE1"));
    const QString obs2 = footer(vbf, QStringLiteral("OBSFCARNE2"));
    const QString titulo = S("Carnê");
    const QString money = QStringLiteral("@E 999,999,999.99");
    const int np = int(d.parcelas.size());
    Relatorio R;
    tdoc::cabecalho(R, w, titulo, modo, true);
    // Cut to the paper: 15 columns of caption, code and slash plus 33 or 25 of name give 48 or 40.
    IDESTAQUE(R, QStringLiteral("Cliente:") + d.codCli + u'/' +
                     (w == 80 ? d.cli.nome : d.cli.nome.left(w == 48 ? 33 : 25)));
    if (w == 80) R.NLIN += (rodape ? 4 : 2) * R.NFATOR;
    IDADOS(R, QString(w, u'_'));
    // Kept outside the loop because tdoc::quebraCarne80 is given it again for each instalment.
    int blocos = 0;
    const tdoc::EstiloCanhoto estilo{.legendaCodigo = S("Cód.Venda....:"),
                                     .legendaObs40 = S("Observações.:"),
                                     .regrasNegrito = true,
                                     .largura80 = 25,
                                     .legendaLancamento80 = QString()};
    for (const auto& p : d.parcelas) {
        // Position within the booklet, such as "002/005": the number saved with the instalment
        // over the count of those read.
        const QString pos = QString::number(p.par).rightJustified(3, u'0') + u'/' +
                            QString::number(np).rightJustified(3, u'0');
        // The shop's line makes room for the phone number at 80 and 48 columns; at 40 the name
        // takes the whole width and the phone is left out.
        const QString empresa = w == 80   ? a.AMB_NOMEE.left(64) + u' ' + a.AMB_FONEE
                                : w == 48 ? a.AMB_NOMEE.left(32) + u' ' + a.AMB_FONEE
                                          : a.AMB_NOMEE.left(40);
        tdoc::Canhoto canhoto{.posicao = pos,
                              .lancamento = p.codigo,
                              .codCli = d.codCli,
                              .nomeCli = d.cli.nome,
                              .codigo = d.codigo,
                              .venc = p.venc,
                              .valor = T(p.valor, money),
                              .empresa = empresa,
                              .rodape = rodape,
                              .obs1 = obs1,
                              .obs2 = obs2};
        // Narrow stubs take the amount without the picture's leading blanks, while the 80-column
        // stub keeps the full width.
        if (w != 80) canhoto.valor = canhoto.valor.trimmed();
        if (w == 80) {
            // Two stubs side by side: the customer's and the shop's.
            tdoc::quebraCarne80(R, blocos, rodape);
            tdoc::canhotos80(R, canhoto, estilo);
            if (rodape) {
                tdoc::parCarne80(R, S("Observações..:"), obs1.left(25), obs1.left(25), 25, 55);
                // The bar dividing the two stubs goes in column 40. NLIN is then set back one
                // line, so the note prints on the same line; its 39 columns and two blanks leave
                // the bar's column free.
                IDESTAQUE(R, QString(39, u' ') + u'|');
                R.NLIN -= R.NFATOR;
                IDADOS(R, corta(obs2, 39) + QStringLiteral("  ") + obs2.left(38));
            }
            IDADOS(R, QString(80, u'_'));
        } else {
            tdoc::canhotos(R, w, canhoto, estilo);
        }
    }
    // The 80-column booklet ends through another routine than the 80-column receipt. Narrow paper
    // first gets its own configured number of blank lines.
    if (w == 80) {
        FINALIZA_RELATORIO(R, modo, titulo);
    } else {
        for (int i = 0; i < a.AMB_VBLINCARNE; ++i) IDADOS(R, QString());
        FINALIZA_RELATORIO4048(R, modo, titulo);
    }
}
