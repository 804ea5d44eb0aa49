// The service-order voucher (80 columns on the page routines with captions
// in bold overprinted by the values, 48 and 40 columns as text) and the
// instalment booklet. Report routines of the router: "Comprovante de Ordem
// de Serviço" and "Carne OS".
#include <QHash>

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
#include "service/comprovantes.h"
#include "service/itens_impressos.h"

namespace {

using namespace tdoc::pecas;
// Pads with zeros to three digits, so 7 prints as 007; the padding does not cut, so 1000 keeps its
// four digits and pushes the text after it one column to the right.
QString n3(int n) { return QString::number(n).rightJustified(3, u'0'); }

// The order profile supplies the type prefix of the keys in VB, OVB and IVB, and tells the shared
// instalment and cheque readers which document to look for.
const doc::Perfil& P() { return doc::PERFIL_OS(); }

// Both report routines open their tables from this list, so an area that le or rodapeOSF addresses
// must be named here.
const QStringList kTabelas = {"VB", "IVB", "OVB", "REC", "CHE", "CON", "CLI", "VEN", "PRO", "SER", "OSF"};

using impos::Item;

// A snapshot of one order, filled by le and then only read. The printing routines work from it and
// go back to the tables just for the OSF footers. Pass le a fresh object, because it appends to
// the field and item lists.
struct OS {
    // situ is tested for F (finalised), C (cancelled) and A (not finalised). formaP is tested for
    // V (cash), P (instalments), H (cheques) and X (agreement). The codes are kept as read,
    // without trimming, while the names are trimmed.
    QString codigo, situ, formaP, horaF, codVen, nomeVen, codCli, codCon, nomeCon, tipoJ;
    QDate data, dfin, prazo;
    // Holds exactly five entries after a successful read, blank ones included; cabecalhoOS indexes
    // 0 to 4 without checking.
    QStringList campos;
    // valorT is the total before discounts, descPV and descSV are the discounts on products and on
    // services, and valorP is the final amount, to which troco is added to get the sum handed
    // over.
    double valorT = 0, descPV = 0, descSV = 0, valorP = 0, troco = 0, juros = 0, entrada = 0;
    int nPar = 0;
    QString obs;
    // Says that the order carries a customer code, not that the customer was found.
    bool temCliente = false;
    QString cliNome, cliInsc, cliCNPJ, cliEnder, cliNum, cliBairro, cliComple, cliCid, cliUF, cliCEP, cliFone,
        cliCel, cliObs;
    QList<Item> itens;
    QList<doc::ParcelaGravada> parcelas;
    QList<doc::ChequeGravado> cheques;
};

// Reads a field that some tables may not have: an absent field gives an empty string instead of a
// read by an unknown name.
QString campoStr(engine::Table& t, const QString& f) {
    return t.fieldExists(f) ? t.str(f).trimmed() : QString();
}

// Reads the order. A missing customer reads as a blank name (not a failure).
bool le(const QString& codigo, OS& o) {
    // Each area is shared, so its scope is cleared and its order set before the seek; a scope or
    // order left by another routine could otherwise hide the record.
    engine::Table& vb = AREA(QStringLiteral("VB"));
    vb.clearScope();
    vb.setOrder(1);
    // The normalised code is stored instead of the caller's text, because the later key lookups
    // and the printed order number use it.
    o.codigo = ZEROCOD(codigo, 10);
    // The only failure of this routine. Past this point a lookup that finds nothing just leaves
    // its fields blank.
    if (!vb.seek(P().tipo + o.codigo)) return false;
    o.situ = vb.str(QStringLiteral("VB_Situ"));
    o.formaP = vb.str(QStringLiteral("VB_FormaP"));
    o.data = vb.date(QStringLiteral("VB_Data"));
    o.dfin = vb.date(QStringLiteral("VB_DFIN"));
    o.prazo = vb.date(QStringLiteral("VB_Prazo"));
    o.horaF = vb.str(QStringLiteral("VB_HoraF")).trimmed();
    o.codVen = vb.str(QStringLiteral("VB_CodVen"));
    o.codCli = vb.str(QStringLiteral("VB_CodCli"));
    o.codCon = vb.str(QStringLiteral("VB_CodCon"));
    o.tipoJ = vb.str(QStringLiteral("VB_TipoJ"));
    // VB_Campo1 to VB_Campo5 land in entries 0 to 4, the same positions as the captions from
    // legendasLivres.
    for (int i = 1; i <= 5; ++i) o.campos << vb.str(QStringLiteral("VB_Campo%1").arg(i)).trimmed();
    o.valorT = vb.num(QStringLiteral("VB_ValorT"));
    o.descPV = vb.num(QStringLiteral("VB_DescPV"));
    o.descSV = vb.num(QStringLiteral("VB_DescSV"));
    o.valorP = vb.num(QStringLiteral("VB_ValorP"));
    o.troco = vb.num(QStringLiteral("VB_Troco"));
    o.juros = vb.num(QStringLiteral("VB_JUROS"));
    o.entrada = vb.num(QStringLiteral("VB_Entrada"));
    o.nPar = int(vb.num(QStringLiteral("VB_NPar")));
    o.nomeVen = RETORNA_NOMEVEN(o.codVen).trimmed();
    // Taken from the code alone, so an order whose customer record is gone still prints the
    // customer line with its code.
    o.temCliente = !o.codCli.trimmed().isEmpty();
    engine::Table& cli = AREA(QStringLiteral("CLI"));
    cli.clearScope();
    cli.setOrder(1);
    // A blank code is never looked up, so it cannot match some record by accident.
    if (o.temCliente && cli.seek(o.codCli)) {
        o.cliNome = campoStr(cli, "CLI_Nome");
        o.cliInsc = campoStr(cli, "CLI_Insc");
        o.cliCNPJ = campoStr(cli, "CLI_CNPJ");
        o.cliEnder = campoStr(cli, "CLI_Ender");
        o.cliNum = campoStr(cli, "CLI_Numero");
        o.cliBairro = campoStr(cli, "CLI_Bairro");
        o.cliComple = campoStr(cli, "CLI_Comple");
        o.cliCid = campoStr(cli, "CLI_Cid");
        o.cliUF = campoStr(cli, "CLI_UF");
        o.cliCEP = campoStr(cli, "CLI_CEP");
        o.cliFone = campoStr(cli, "CLI_Fone1");
        o.cliCel = campoStr(cli, "CLI_Celula");
        o.cliObs = campoStr(cli, "CLI_OBS");
    }
    engine::Table& con = AREA(QStringLiteral("CON"));
    con.clearScope();
    con.setOrder(1);
    if (!o.codCon.trimmed().isEmpty() && con.seek(o.codCon))
        o.nomeCon = con.str(QStringLiteral("CON_Nome")).trimmed();
    engine::Table& ovb = AREA(QStringLiteral("OVB"));
    ovb.clearScope();
    ovb.setOrder(1);
    if (ovb.seek(P().tipo + o.codigo)) o.obs = ovb.str(QStringLiteral("OVB_Obs"));
    engine::Table& ivb = AREA(QStringLiteral("IVB"));
    ivb.clearScope();
    ivb.setOrder(1);
    // The same key as lower and upper bound limits the walk below to the lines of this order.
    ivb.setScope(P().tipo + o.codigo, P().tipo + o.codigo);
    engine::Table& pro = AREA(QStringLiteral("PRO"));
    pro.clearScope();
    pro.setOrder(1);
    for (ivb.goTop(); !ivb.eof(); ivb.skip()) {
        Item it;
        // Only S marks a service; a line with another type is handled as a product.
        it.servico = ivb.str(QStringLiteral("IVB_Tipo")) == u"S";
        it.codigo = ivb.str(QStringLiteral("IVB_CodPro"));
        it.quant = ivb.num(QStringLiteral("IVB_Quant"));
        it.valor = ivb.num(QStringLiteral("IVB_Valor"));
        it.desc = RETORNA_DESCPS(it.codigo, it.servico ? QStringLiteral("S") : QStringLiteral("P"));
        // Unit and shelf location exist for products only, so on services, and on products not
        // found, both stay blank.
        if (!it.servico && pro.seek(it.codigo)) {
            it.unid = pro.str(QStringLiteral("PRO_Unid"));
            it.local = pro.str(QStringLiteral("PRO_Local"));
        }
        o.itens << it;
    }
    // Releases the scope so that the next user of the area does not see only this order's lines.
    ivb.clearScope();
    // Instalments and cheques are read whatever the payment form is; pagamentoOS later picks the
    // list that applies.
    o.parcelas = doc::parcelasGravadas(AREA(QStringLiteral("REC")), P(), o.codigo);
    o.cheques = doc::chequesGravados(AREA(QStringLiteral("CHE")), P(), o.codigo);
    return true;
}

// Takes the footer texts from the first record of OSF. An empty table or a field it does not have
// gives an empty string, which callers treat as no text.
QString rodapeOSF(const QString& campo) {
    engine::Table& f = AREA(QStringLiteral("OSF"));
    f.clearScope();
    f.setOrder(0);
    f.goTop();
    return (!f.eof() && f.fieldExists(campo)) ? f.str(campo).trimmed() : QString();
}

// Cuts the notes into at most four pieces of w characters, without regard to word ends: at 48
// columns that is characters 0 to 47, 48 to 95 and so on, up to 192 in all. Blank pieces are
// dropped, so wholly blank notes give an empty list.
QStringList pedacos(const QString& obs, int w) {
    QStringList r;
    for (int i = 0; i < 4; ++i) {
        const QString p = obs.mid(i * w, w);
        if (!p.trimmed().isEmpty()) r << p;
    }
    return r;
}

// One voucher on R (the job open with its header).
// The order and its customer, the custom fields and the due date.
void cabecalhoOS(Relatorio& R, const OS& o, int w) {
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    // 80 columns: the captions in bold, then the values over them.
    auto sobre = [&](const QString& legenda, const QString& valores) { tdoc::sobre(R, legenda, valores); };
    // With this setting the customer is printed as code and name only, without documents, address
    // or phones.
    const bool soNome = a.AMB_OSSONOME == u"S";
    const bool finalizada = o.situ == u"F";
    // The captions are configurable text of varying length, so the 80-column code measures them
    // with size() instead of counting on fixed columns.
    const QStringList caps = doc::legendasLivres();
    const int nome = w == 48 ? 30 : 25;

    // The order and its customer.
    if (l80) {
        // Captions and values are two strings of matching columns. After the 5 characters of the
        // first caption come 10 blanks for the code, the 6 of the second caption match the 6
        // blanks in the values, and the 21 of the third match the 21 blanks. Changing a caption
        // means changing its blanks too.
        sobre(QStringLiteral("O.S.:") + QString(10, u' ') + QStringLiteral(" Data:") + QString(10, u' ') +
                  S(" Data da Finalização:"),
              QString(5, u' ') + o.codigo + QString(6, u' ') + dt(o.data) + QString(21, u' ') +
                  (finalizada ? dt(o.dfin) + u' ' + o.horaF : QString()));
        // The 12 blanks are the length of the caption; the next line does the same with 8.
        sobre(QStringLiteral("Vend./Func.:"), QString(12, u' ') + o.codVen + u'/' + o.nomeVen.left(31));
        if (o.temCliente) {
            sobre(QStringLiteral("Cliente:"), QString(8, u' ') + o.codCli + u'/' + o.cliNome);
            if (!soNome) {
                tdoc::cliente80(R, {o.cliNome, o.cliInsc, o.cliCNPJ, o.cliEnder, o.cliNum, o.cliBairro,
                                    o.cliComple, o.cliCid, o.cliUF, o.cliCEP, o.cliFone, o.cliCel, o.cliObs});
            }
        }
        // Prints two custom fields on one line. The first value is fitted to 30 columns so that
        // the second caption stays in place; the blank after each run of caption-sized blanks
        // stands for the colon. The second value is last on the line and is not cut.
        auto par = [&](int i, int j) {
            sobre(caps[i] + u':' + QString(30, u' ') + u' ' + caps[j] + u':',
                  QString(caps[i].size(), u' ') + u' ' + corta(o.campos[i], 30) + u' ' +
                      QString(caps[j].size(), u' ') + u' ' + o.campos[j]);
        };
        par(0, 1);
        par(2, 3);
        // The fifth field has no partner, so the due date shares its line; the 7 blanks in the
        // values cover the caption with its leading space and colon.
        sobre(caps[4] + u':' + QString(30, u' ') + QStringLiteral(" Prazo:"),
              QString(caps[4].size(), u' ') + u' ' + corta(o.campos[4], 30) + QString(7, u' ') + dt(o.prazo));
    } else {
        linha(QStringLiteral("O.S....:") + o.codigo + QStringLiteral(" Data:") + dt(o.data));
        // On the narrow layouts an order not yet finalised has no such line at all, while at 80
        // columns the caption prints with nothing over it.
        if (finalizada) linha(S("Data da Finalização:") + dt(o.dfin) + u' ' + o.horaF);
        linha(QStringLiteral("Vendedor:") + o.codVen + u'/' + o.nomeVen.left(nome));
        if (o.temCliente) {
            linha(QStringLiteral("Cliente:") + o.codCli + u'/' + o.cliNome.left(nome));
            if (!soNome) {
                linha(QStringLiteral("RG/I.Estadual:") + o.cliInsc);
                linha(QStringLiteral("CPF/CNPJ:") + o.cliCNPJ);
                // The captions are shortened at 40 columns to leave room for both phone numbers on
                // one line.
                linha(w == 48
                          ? QStringLiteral("Telefone:") + o.cliFone + QStringLiteral(" Celular:") + o.cliCel
                          : QStringLiteral("Fone:") + o.cliFone + QStringLiteral(" Cel:") + o.cliCel);
            }
        }
        for (int i = 0; i < 5; ++i) linha(caps[i] + u':' + o.campos[i]);
        linha(QStringLiteral("Prazo:") + dt(o.prazo));
    }
}

// The notes, footers, signature and the notice, after the blocks `fecho`
// holds already (the totals).
void rodapeOS(Relatorio& R, FechoDocumento& fecho, const OS& o, int w) {
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto negrito = [&](const QString& s) { IDESTAQUE(R, s); };
    const bool finalizada = o.situ == u"F";
    // Notes, footers, signature and the notice, each block whole on a sheet
    // at 80 columns, the notice with the last block before it that prints;
    // the notes also start a new page once it is past line 57, each footer
    // past line 58.
    auto linhas = [&](const QStringList& ls, int limite) {
        // The list is copied into the block because the caller's list may be a temporary that is
        // gone when the block runs. linha is held by reference, so the blocks have to run before
        // this function returns, which is why fim is its last step.
        fecho.bloco(
            [&linha, ls] {
                for (const QString& l : ls) linha(l);
            },
            limite);
    };
    // A list of one line instead of a string, so that it can be joined with the footer lists by +.
    const QStringList asteriscos(QString(w, u'*'));
    if (a.AMB_OBSOS == u"S") {
        const QStringList ps = pedacos(o.obs, w);
        if (!ps.isEmpty()) linhas(ps, 57 + 1);  // no notes, no block
    }
    const QString W = QString::number(w);
    auto rodape = [&](const QString& forma) {
        QStringList fs;
        for (int i = 1; i <= 6; ++i) {
            const QString f = rodapeOSF(QStringLiteral("OBSF") + forma + W + QString::number(i));
            if (!f.isEmpty()) fs << f;
        }
        return fs;
    };
    // The general footer keeps its two rows of asterisks even when no text is set; the one by
    // payment form below is dropped whole when it is empty.
    if (a.AMB_OBSFOS == u"S") linhas(asteriscos + rodape(QString()) + asteriscos, 58 + 1);
    // The payment form counts only once the order is finalised, so its footer is not looked up
    // before that.
    if (finalizada && a.AMB_OBSFOSFORMAP == u"S") {
        const QStringList fs = rodape(o.formaP);
        if (!fs.isEmpty()) linhas(asteriscos + fs + asteriscos, 58 + 1);
    }
    if (a.AMB_OSASSINATURA == u"S") {
        fecho.bloco([&] {
            // Leaves two lines of room to sign above the rule. NLIN advances by NFATOR for each
            // line, so spacing has to be multiplied by it.
            R.NLIN += 2 * R.NFATOR;
            negrito(QString(w == 40 ? 33 : 41, u'_'));
            negrito(l80 ? o.cliNome : o.cliNome.left(w));
        });
    }
    // The narrow layouts use wording without accents, short enough for one line: 44 characters for
    // 48 columns and 38 for 40.
    const QString aviso = l80       ? S("**** ATENÇÃO - NÃO É VÁLIDO COMO DOCUMENTO FISCAL ****")
                          : w == 48 ? QStringLiteral("*ATENCAO-NAO E VALIDO COMO DOCUMENTO FISCAL*")
                                    : QStringLiteral("* NAO E VALIDO COMO DOCUMENTO FISCAL *");
    // Call this after the last bloco, as it closes the sequence that corpo began with the totals.
    fecho.fim([&] {
        R.NLIN += R.NFATOR;
        // Centres the notice: 54 characters on 80 columns give (80 - 54) / 2 = 13 blanks. The
        // lower bound of 0 avoids a negative count should the text ever be wider than the paper.
        negrito(QString(std::max(0, int(w - aviso.size()) / 2), u' ') + aviso);
    });
}

// The item lines; the quantities and values of products and services
// summed into `qP`, `qS`, `vP`, `vS`.
void itensOS(Relatorio& R, const OS& o, int w, double& qP, double& qS, double& vP, double& vS) {
    // The four sums are added to and not reset here, so the caller has to pass them in as zero.
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto negrito = [&](const QString& s) { IDESTAQUE(R, s); };
    auto regra = [&] { tdoc::regra(R, w); };
    const bool local = a.AMB_OSLOCAL == u"S";
    const bool duas = a.AMB_COS12 == u"2";
    // The headings have to follow the column widths of the item line built below, which depend on
    // whether the shelf location is shown.
    const QString cab80 =
        local ? S(" Código    Descrição          Un. Localiz.   P/S    Quant.    V.Unit.    V.Total")
              : S(" Código    Descrição                    Und. P/S    Quant.    V.Unit.    V.Total");
    impos::cabecalhoItens(R, w, duas, local, cab80, S("    Quantidade    V.Unit.    Valor Total"));
    for (const Item& it : o.itens) {
        // Each line is rounded before it is summed, so the totals agree with the line values on
        // the paper. The conditionals below choose which variable receives the amount.
        const double tl = ARRED(it.quant * it.valor);
        (it.servico ? qS : qP) += it.quant;
        (it.servico ? vS : vP) += tl;
        if (l80) {
            // Checked before each item, so that an item is not printed under a page end; the
            // callback repeats the headings and rule for the new page.
            quebraDocumento(R, 58, [&] {
                negrito(cab80);
                regra();
            });
            const QString pic = QStringLiteral("@E 999,999.99");
            // All three forms are 35 characters wide, which keeps the type letter and the numbers
            // aligned: 33+1+1 for a service, 18+1+3+1+10+1+1 with location and 29+1+3+1+1 without.
            QString desc;
            if (it.servico)
                desc = corta(it.desc, 33) + u' ' + u'S';
            else if (local)
                desc =
                    corta(it.desc, 18) + u' ' + corta(it.unid, 3) + u' ' + corta(it.local, 10) + u' ' + u'P';
            else
                desc = corta(it.desc, 29) + u' ' + corta(it.unid, 3) + u' ' + u'P';
            // After the code come 1+35+1+11+1+10+1+10 = 70 columns, which leaves 10 of the 80 for
            // the code itself.
            linha(it.codigo + u' ' + desc + u' ' + tdoc::quantidade(it.quant, a.AMB_PICTUREQ11, 11) + u' ' +
                  T(it.valor, pic) + u' ' + T(tl, pic));
        } else {
            // A narrow item may take several lines, depending on the one-line or two-line layout
            // chosen in the settings.
            for (const QString& s : impos::linhaItem(it, w, duas, local, true)) linha(s);
        }
    }
    // Rounds once more because adding many rounded doubles can leave a tiny binary remainder.
    vP = ARRED(vP);
    vS = ARRED(vS);
}

// How a finalised order was paid: the instalments, the cheques or the
// agreement.
void pagamentoOS(Relatorio& R, const OS& o, int w) {
    // Cash and unknown payment forms match no branch and print nothing here; the change of a cash
    // sale is printed with the totals in corpo.
    const bool l80 = w == 80;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto sobre = [&](const QString& legenda, const QString& valores) { tdoc::sobre(R, legenda, valores); };
    auto regra = [&] { tdoc::regra(R, w); };
    // The count comes from the order, not from the length of the stored lists.
    const int np = o.nPar;
    if (o.formaP == u"P") {
        if (l80) {
            // The amount is trimmed first because its length sets the gap in the caption line.
            // With an amount of 6 characters the number of instalments starts after 11 + 6 + 20 =
            // 37 columns in both strings.
            const QString e = T(o.entrada, kMoney).trimmed();
            sobre(QStringLiteral("Entrada:R$ ") + QString(e.size(), u' ') + S(" Número de Parcelas:"),
                  QString(11, u' ') + e + QString(20, u' ') + n3(np));
            // Interest of zero prints no line, here and in the branches below.
            if (o.juros > 0) {
                const QString j = T(o.juros, QStringLiteral("@E 999,999.99")).trimmed();
                sobre(QStringLiteral("Juros:") + QString(j.size(), u' ') + QStringLiteral(" %"),
                      QString(6, u' ') + j + QStringLiteral(" %"));
            }
        } else {
            linha(QStringLiteral("Entrada:R$ ") +
                  T(o.entrada, w == 48 ? kMoney : QStringLiteral("@E 9,999,999.99")).trimmed() +
                  (w == 48 ? S(" Número de Parcelas:") : S(" Nro.de Parcelas:")) + n3(np));
            if (o.juros > 0)
                linha(QStringLiteral("Juros:") +
                      T(o.juros, w == 48 ? QStringLiteral("@E 999,999.99") : QStringLiteral("@E 9,999.99"))
                          .trimmed() +
                      QStringLiteral(" %"));
        }
        // The running count, over the number of instalments the order was given.
        tdoc::listaParcelas(R, w, o.parcelas, [&](qsizetype i) { return n3(int(i) + 1) + u'/' + n3(np); });
    } else if (o.formaP == u"H") {
        // The amount is forced to exactly 14 characters, matching the fixed gap of 14 in the
        // caption, so no measuring is needed as it is for instalments.
        if (l80)
            sobre(QStringLiteral("Entrada:") + QString(14, u' ') + S(" Número de Cheques:"),
                  QString(8, u' ') + T(o.entrada, kMoney).rightJustified(14).right(14) + QString(19, u' ') +
                      n3(np));
        else
            linha(QStringLiteral("Entrada:") +
                  T(o.entrada, w == 48 ? kMoney : QStringLiteral("@E 99,999,999.99")) +
                  (w == 48 ? S(" Número de Cheques:") : S(" Nro.de Cheques:")) + n3(np));
        tdoc::listaCheques(R, w, o.cheques, 58 + 1);  // once past line 58
    } else if (o.formaP == u"X") {
        // The value of an instalment is calculated here for agreements instead of being read from
        // stored instalments. It starts from the total less both discounts: 1000 with 50 and 30
        // off gives 920. The count is raised to at least 1 so that an order without one is still
        // calculated as a single payment.
        const double vp = ARRED(
            CALCULA_VBVPARC(o.valorT - o.descPV - o.descSV, o.juros, o.entrada, std::max(1, np), o.tipoJ));
        if (l80) {
            sobre(QStringLiteral("Forma de Pagamento:"), QString(19, u' ') + o.codCon + u' ' + o.nomeCon);
            if (o.entrada > 0)
                sobre(QStringLiteral("Entrada:R$ "), QString(11, u' ') + T(o.entrada, kMoney).trimmed());
            if (o.juros > 0) {
                const QString j = T(o.juros, QStringLiteral("@E 999,999.99")).trimmed();
                sobre(QStringLiteral("Juros: ") + QString(j.size(), u' ') + QStringLiteral(" %"),
                      QString(7, u' ') + j + QStringLiteral("  "));
            }
            // The count fills the 3 blanks that open the caption, and the 18 blanks after it equal
            // the length of the caption text.
            sobre(QString(3, u' ') + S(" parcela(s) de R$ "),
                  n3(np) + QString(18, u' ') + T(vp, kMoney).trimmed());
        } else {
            linha(QStringLiteral("F.Pag.:") + o.codCon + u'/' + o.nomeCon.left(w == 48 ? 36 : 28));
            if (o.entrada > 0) linha(QStringLiteral("Entrada:R$ ") + T(o.entrada, kMoney).trimmed());
            if (o.juros > 0)
                linha(QStringLiteral("Juros: ") + T(o.juros, QStringLiteral("@E 999,999.99")).trimmed() +
                      QStringLiteral(" %"));
            linha(n3(np) + S(" parcela(s) de R$ ") + T(vp, kMoney).trimmed());
        }
        // Only the agreement draws its closing rule here; the other two forms end with their list
        // routine.
        regra();
    }
}

// Prints one voucher in a fixed sequence: header, items, payment, totals and closing blocks. Items
// must come before the totals because itensOS produces the sums they show.
void corpo(Relatorio& R, const OS& o, int w) {
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    auto negrito = [&](const QString& s) { IDESTAQUE(R, s); };
    auto regra = [&] { tdoc::regra(R, w); };
    const bool finalizada = o.situ == u"F";

    cabecalhoOS(R, o, w);

    double qP = 0, qS = 0, vP = 0, vS = 0;
    itensOS(R, o, w, qP, qS, vP, vS);

    // Totals: the labels by width, each followed by its value.
    const bool quant = a.AMB_TOTQUANTOS == u"S";
    // These two settings switch only the split by products and services; the grand total is
    // printed in either case.
    const bool valores = a.AMB_TOTROS == u"S";
    const QString qpic = a.AMB_PICTUREQ14;
    // For the 48 and 40 column layouts only. The labels are 34 and 26 characters long, which
    // leaves 14 columns for the value in both: 34 + 14 = 48 and 26 + 14 = 40.
    auto total = [&](const QString& l48, const QString& l40, double v, const QString& pic) {
        negrito((w == 40 ? l40 : l48) + T(v, pic));
    };
    auto total80 = [&](const QString& l, double v) { negrito(l + T(v, kMoney)); };
    const QString vt80 = S("Valor Total......................................................:");
    auto quantLinhas = [&] {
        if (!quant) return;
        if (l80) {
            // Two labels of 26 characters and two values of 14 fill the 80 columns, so a label
            // cannot grow without pushing the line over.
            negrito(S("Total Quant.(Produtos)...:") + T(qP, qpic) + S(" Total Quant.(Serviços)..:") +
                    T(qS, qpic));
        } else {
            total(S("Total em Quantidade(Produtos)....:"), S("Total Quantidade(Prod.)..:"), qP, qpic);
            total(S("Total em Quantidade(Serviços)....:"), S("Total Quantidade(Serv.)..:"), qS, qpic);
        }
    };
    auto valorLinhas = [&] {
        if (!valores) return;
        if (l80) {
            negrito(S("Total em R$(Produtos)....:") + T(vP, kMoney) + S(" Total em R$(Serviços)...:") +
                    T(vS, kMoney));
        } else {
            total(S("Total em R$(Produtos)............:"), S("Total em R$(Produtos)....:"), vP, kMoney);
            total(S("Total em R$(Serviços)............:"), S("Total em R$(Serviços)....:"), vS, kMoney);
        }
    };

    // One discount is enough to switch to the detailed layout, which then lists both, even if the
    // other is zero.
    const bool desconto = o.descPV > 0 || o.descSV > 0;
    // The amount printed beside it is valorP in both cases; only the caption depends on whether
    // there is interest.
    const QString ultima48 =
        o.juros > 0 ? S("Valor Total da Ordem de Serviço..:") : S("Valor Total c/Descontos..........:");
    const QString ultima40 = o.juros > 0 ? S("Valor Total..............:") : S("Valor Total c/Descontos..:");
    // The totals are the first closing block (held, run later: what they
    // use lives here): the notice goes with them when nothing else is
    // printed after them.
    FechoDocumento fecho(R);
    // Before the order is finalised the total comes from the items just printed; afterwards the
    // amounts stored in the order are used.
    if (!finalizada) {
        regra();
        fecho.bloco([&] {
            quantLinhas();
            valorLinhas();
            if (l80)
                total80(vt80, ARRED(vP + vS));
            else
                total(S("Valor Total......................:"), S("Valor Total..............:"),
                      ARRED(vP + vS), kMoney);
            regra();
        });
    } else {
        regra();
        // The cheque list goes on on the next page line by line instead.
        if (o.formaP == u"H")
            pagamentoOS(R, o, w);
        else
            blocoDocumento(R, [&] { pagamentoOS(R, o, w); });
        // With a discount the totals also start a new page once it is past line 55.
        fecho.bloco(
            [&] {
                if (l80) {
                    if (desconto) {
                        quantLinhas();
                        valorLinhas();
                        total80(vt80, o.valorT);
                        negrito(S("Descontos nos Produtos...:") + T(o.descPV, kMoney) +
                                S(" Descontos nos Serviços..:") + T(o.descSV, kMoney));
                        if (valores)
                            negrito(S("V.Produtos com Desconto..:") + T(ARRED(vP - o.descPV), kMoney) +
                                    S(" V.Serviços com Desconto.:") + T(ARRED(vS - o.descSV), kMoney));
                        total80(o.juros > 0
                                    ? S("Valor Total da Ordem de Serviço..................................:")
                                    : S("Valor Total c/Descontos..........................................:"),
                                o.valorP);
                    } else {
                        // Without a discount at 80 columns the values come before the quantities;
                        // the other layouts print the quantities first.
                        valorLinhas();
                        quantLinhas();
                        total80(vt80, o.valorP);
                    }
                    // Only cash sales have change. The amount handed over is not stored but
                    // rebuilt: 80 to pay and 20 of change print as 100 paid.
                    if (o.formaP == u"V" && o.troco > 0) {
                        total80(S("Valor Pago.......................................................:"),
                                o.valorP + o.troco);
                        total80(S("Troco............................................................:"),
                                o.troco);
                    }
                } else {
                    if (desconto) {
                        quantLinhas();
                        valorLinhas();
                        total(S("Valor Total......................:"), S("Valor Total..............:"),
                              o.valorT, kMoney);
                        total(S("Descontos Produtos...............:"), S("Descontos Produtos.......:"),
                              o.descPV, kMoney);
                        total(S("Descontos Serviços...............:"), S("Descontos Serviços.......:"),
                              o.descSV, kMoney);
                        // The net values start from the item sums, so 300 in products with a
                        // discount of 20 shows 280. They follow the same setting as the value
                        // totals above them.
                        if (valores) {
                            total(S("Valor Produtos c/Desconto........:"), S("Valor Produtos c/Desconto:"),
                                  ARRED(vP - o.descPV), kMoney);
                            total(S("Valor Serviços c/Desconto........:"), S("Valor Serviços c/Desconto:"),
                                  ARRED(vS - o.descSV), kMoney);
                        }
                        total(ultima48, ultima40, o.valorP, kMoney);
                    } else {
                        quantLinhas();
                        valorLinhas();
                        total(S("Valor Total......................:"), S("Valor Total..............:"),
                              o.valorP, kMoney);
                    }
                    if (o.formaP == u"V" && o.troco > 0) {
                        total(S("Valor Pago.......................:"), S("Valor Pago...............:"),
                              o.valorP + o.troco, kMoney);
                        total(S("Troco............................:"), S("Troco....................:"),
                              o.troco, kMoney);
                    }
                }
                regra();
            },
            desconto ? 55 + 1 : 0);
    }

    // Adds its blocks to the same fecho and then closes it, so it must run last and while the
    // variables captured by the totals block are still alive.
    rodapeOS(R, fecho, o, w);
}

}  // namespace

// Prints the voucher at width w. A missing or cancelled order ends with a message and no print; an
// order that is not finalised is allowed and gets another title.
void COMPROVANTE_OS(int w, const QString& modo, const QString& codigo, int copias) {
    // Declared before the first read and kept until the return, because the footers are still read
    // from OSF while printing.
    AbreSeFechada tabelas(kTabelas);
    OS o;
    if (!le(codigo, o)) {
        kit::MsgAlert(S("Ordem de Serviço não Cadastrada"), INFO);
        return;
    }
    if (o.situ == u"C") {
        kit::MsgAlert(S("Ordem de Serviço Cancelada, não pode ser impressa"), INFO);
        return;
    }
    const QString titulo = o.situ == u"F" ? (w == 40 ? S("Comprovante de Entrega O.S - NÃO FISCAL")
                                                     : S("Comprovante de Entrega de O.S. - NÃO FISCAL"))
                                          : S("Ordem de Serviço - NÃO FISCAL");
    // Copies count only in mode I, and zero or a negative number still gives one; the other modes
    // produce a single document.
    const int n = modo == u"I" ? std::max(1, copias) : 1;
    for (int c = 0; c < n; ++c) {
        // A new job for each copy, so line position and pages start over; the order itself is read
        // just once, and all copies show the same data.
        Relatorio R;
        tdoc::cabecalho(R, w, titulo, modo);
        corpo(R, o, w);
        if (w == 80) {
            FINALIZA_RELATORIO(R, modo, titulo);
        } else {
            // Feeds a configurable number of blank lines after the text, then ends it with a
            // printed dot instead of a blank line.
            for (int i = 0; i < AMB().AMB_LINOS; ++i) IDADOS(R, QString(w, u' '));
            IDADOS(R, QStringLiteral("."));
            FINALIZA_RELATORIO4048(R, modo, titulo);
        }
    }
}

// Prints one slip for each stored instalment of a finalised order. A refusal is collected as text
// and shown in one place below.
void CARNEOS(int w, const QString& modo, const QString& codigo) {
    AbreSeFechada tabelas(kTabelas);
    OS o;
    const bool l80 = w == 80;
    QString recusa;
    // The first match wins: existence, then status, then payment form, so a cancelled cash order
    // is refused as cancelled. Forms other than V, H and P, such as an agreement, leave without a
    // message.
    if (!le(codigo, o))
        recusa = l80 ? S("Ordem de Serviço não encontrada, tente outra")
                     : S("Ordem de serviço não encontrada, tente outra");
    else if (o.situ == u"A")
        recusa =
            l80 ? S("Ordem de Serviço não finalizada, um carnê só pode ser impresso se a ordem de serviço "
                    "estiver "
                    "finalizada e não cancelada.")
            : w == 48
                ? S("Ordem de serviço não finalizada, um carnê só pode ser impresso se a ordem de serviço "
                    "estiver finalizada e não cancelada.")
                : S("Ordem de serviço não finalizada, um carnê só pode ser impresso se a ordem de serviço "
                    "estiver finalizada.");
    else if (o.situ == u"C")
        recusa =
            l80 ? S("Ordem de Serviço Cancelada, um carnê só pode ser impresso se a ordem de serviço estiver "
                    "finalizada e não cancelada.")
            : w == 48
                ? S("Ordem de serviço cancelada, um carnê só pode ser impresso se a ordem de serviço estiver "
                    "finalizada e não cancelada.")
                : S("Ordem de serviço Cancelada, um carnê só pode ser impresso se a ordem de servilo estiver "
                    "finalizada e não cancelada.");
    else if (o.formaP == u"V")
        recusa =
            w == 40
                ? S("Ordens de serviço finalizadas a vista não geram carnê de pagamento. Somente ordens de "
                    "serviço a prazo que podem gerar carnê de pagamento.")
                : S("Ordens de serviço finalizadas a vista não geram carnê de pagamento. Somente ordens de "
                    "serviço finalizadas a prazo que podem gerar carnê de pagamento");
    else if (o.formaP == u"H")
        recusa = l80 ? S("Ordens de serviço finalizadas com cheque não geram carnê de pagamento. Somente "
                         "ordens de "
                         "serviço a prazo que podem gerar carnê de pagamento")
                     : S("Ordens de serviço finalizadas com cheque não geram carnê de pagamento. Somente "
                         "ordens de "
                         "serviço finalizadas a prazo que podem gerar carnê de pagamento") +
                           (w == 40 ? QStringLiteral(".") : QString());
    else if (o.formaP != u"P")
        return;
    // An empty text here means that the order passed every test and is paid by instalments.
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO);
        return;
    }
    const Ambiente& a = AMB();
    const QString obs1 = rodapeOSF(QStringLiteral("OBSFCARNE1"));
    const QString obs2 = rodapeOSF(QStringLiteral("OBSFCARNE2"));
    // Needs both the setting and at least one text; with just one filled in, the other prints
    // blank.
    const bool nota = a.AMB_OBSFOSCARNE == u"S" && !(obs1.isEmpty() && obs2.isEmpty());
    const QString titulo = S("Carnê");
    Relatorio R;
    tdoc::cabecalho(R, w, titulo, modo, true);
    if (l80) {
        IDESTAQUE(R, QStringLiteral("Cliente:") + o.codCli + u'/' + o.cliNome);
        // Leaves more room under the customer line when the slips carry notes.
        R.NLIN += (nota ? 4 : 2) * R.NFATOR;
        IDESTAQUE(R, QString(80, u'_'));
    } else {
        // The cut depends on the width: 8 for the caption, 1 for the slash and 33 or 25 for the
        // name leave 6 columns for the code at 48 and at 40.
        IDADOS(R, QStringLiteral("Cliente:") + o.codCli + u'/' + o.cliNome.left(w == 48 ? 33 : 25));
        IDADOS(R, QString(w, u'_'));
    }
    const QString np = n3(o.nPar);
    int blocos = 0;
    int k = 0;
    // The look of the slips does not change between instalments, so it is built once outside the
    // loop.
    const tdoc::EstiloCanhoto estilo{.legendaCodigo = S("Cód.O.S......:"),
                                     .legendaObs40 = S("Observações..:"),
                                     .regrasNegrito = false,
                                     .largura80 = 26,
                                     .legendaLancamento80 = S("Lançamento..:")};
    for (const auto& p : o.parcelas) {
        // The position is counted here from 1 while the total comes from the order, so the first
        // of twelve reads 001/012.
        const QString pos = n3(++k) + u'/' + np;
        // At 48 columns a full name of 32 and a blank leave 15 columns for the phone, and the
        // final cut keeps a longer one from wrapping. At 40 there is room only for the name.
        const QString empresa = l80       ? a.AMB_NOMEE.left(64) + u' ' + a.AMB_FONEE
                                : w == 48 ? (a.AMB_NOMEE.left(32) + u' ' + a.AMB_FONEE).left(w)
                                          : a.AMB_NOMEE.left(40);
        // Designated initialisers must follow the order in which the members are declared, so keep
        // this sequence when adding one.
        tdoc::Canhoto canhoto{.posicao = pos,
                              .lancamento = p.codigo,
                              .codCli = o.codCli,
                              .nomeCli = o.cliNome,
                              .codigo = o.codigo,
                              .venc = p.venc,
                              .valor = T(p.valor, kMoney),
                              .empresa = empresa,
                              .rodape = nota,
                              .obs1 = obs1,
                              .obs2 = obs2};
        if (l80) {
            // Must come before the slip is drawn so that a page change falls between slips. It
            // needs to know about the notes because they make each slip two lines taller.
            tdoc::quebraCarne80(R, blocos, nota);
            tdoc::canhotos80(R, canhoto, estilo);
            if (nota) {
                // The slip has two halves side by side, so each note is printed twice. The second
                // note is laid out by hand: fitted to 40 columns, then the divider, then the text
                // again.
                tdoc::parCarne80(R, S("Observações..:"), obs1, obs1, 26, 56);
                IDADOS(R, corta(obs2, 40) + QStringLiteral("| ") + obs2);
            }
            IDESTAQUE(R, QString(80, u'_'));
        } else {
            tdoc::canhotos(R, w, canhoto, estilo);
        }
    }
    if (l80) {
        FINALIZA_RELATORIO(R, modo, titulo);
    } else {
        // The booklet has its own setting for the blank lines at the end, separate from the
        // voucher's.
        for (int i = 0; i < a.AMB_OSLINCARNE; ++i) IDADOS(R, QString(w, u' '));
        FINALIZA_RELATORIO4048(R, modo, titulo);
    }
}
