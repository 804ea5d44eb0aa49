// The printout of one service-order quote for the customer: 80 columns on
// the page routines (captions in bold, values over them) and 48/40 columns
// as text. Report routines of the router: "Comprovante de Orçamento de O.S.".
#include <functional>

#include "base/pictures.h"
#include "common/abertura.h"
#include "common/consultas.h"
#include "common/numeros.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "docscreens/impressao.h"
#include "kit/msg.h"
#include "printing/pagina.h"
#include "printing/texto4048.h"
#include "service/comprovantes.h"
#include "service/itens_impressos.h"

namespace {

using namespace tdoc::pecas;

const QStringList kTabelas = {"ORS", "IOO", "PRO", "CLI", "VEN", "SER", "OOF"};

using impos::Item;

QString rodape(const QString& campo) {
    engine::Table& f = AREA(QStringLiteral("OOF"));
    f.clearScope();
    f.setOrder(0);
    f.goTop();
    return (!f.eof() && f.fieldExists(campo)) ? f.str(campo).trimmed() : QString();
}

// The quote `codigo` at the current row of ORS and its items; false, with
// the message shown, when it is missing, cancelled, transformed or empty.
bool le(int w, const QString& codigo, QList<Item>& itens) {
    const bool l80 = w == 80;
    engine::Table& ors = AREA(QStringLiteral("ORS"));
    ors.clearScope();
    ors.setOrder(1);
    const QString orc = S("Orçamento de Ordem de Serviço ");
    if (!ors.seek(codigo)) {
        kit::MsgAlert(orc + S("não Cadastrado"), INFO);
        return false;
    }
    const QString situ = ors.str(QStringLiteral("ORS_Situ"));
    if (situ == u"C") {
        kit::MsgAlert(
            orc + (l80 ? S("Cancelada, não pode ser impressa") : S("Cancelado, não pode ser impresso")),
            INFO);
        return false;
    }
    if (situ == u"T") {
        kit::MsgAlert(orc + (l80       ? S("Transformada em Ordem de Serviço, não pode ser impressa")
                             : w == 48 ? S("Transformada em Ordem de Serviço, não pode ser impresso")
                                       : S("Transformado em O.S., não pode ser impresso")),
                      INFO);
        return false;
    }
    {
        engine::Table& ioo = AREA(QStringLiteral("IOO"));
        engine::Table& pro = AREA(QStringLiteral("PRO"));
        ioo.clearScope();
        ioo.setOrder(1);
        ioo.setScope(codigo, codigo);
        pro.clearScope();
        pro.setOrder(1);
        for (ioo.goTop(); !ioo.eof(); ioo.skip()) {
            Item it;
            it.servico = ioo.str(QStringLiteral("IOO_Tipo")) == u"S";
            it.codigo = ioo.str(QStringLiteral("IOO_CodPro"));
            it.quant = ioo.num(QStringLiteral("IOO_Quant"));
            it.valor = ioo.num(QStringLiteral("IOO_Valor"));
            it.desc = RETORNA_DESCPS(it.codigo, it.servico ? QStringLiteral("S") : QStringLiteral("P"));
            if (!it.servico && pro.seek(it.codigo)) {
                it.unid = pro.str(QStringLiteral("PRO_Unid"));
                it.local = pro.str(QStringLiteral("PRO_Local"));
            }
            itens << it;
        }
        ioo.clearScope();
    }
    if (itens.isEmpty()) {
        kit::MsgAlert(
            w == 40 ? S("Não existe nenhum item nesse Orçamento de  Ordem de Serviço que possa ser impresso")
                    : S("Não existe nenhum item nesse Orçamento de Ordem de Serviço que possa ser impresso"),
            INFO);
        return false;
    }
    return true;
}

// Who and what the quote is for: number, date, salesperson, customer, the
// custom fields, due date and validity.
void cabecalhoOrc(Relatorio& R, int w, engine::Table& ors, const QString& codigo,
                  const std::function<QString(const char*)>& C) {
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto sobre = [&](const QString& legenda, const QString& valores) { tdoc::sobre(R, legenda, valores); };
    const QString codCli = ors.str(QStringLiteral("ORS_CodCli"));
    const QString codVen = ors.str(QStringLiteral("ORS_CodVen"));
    const QString nomeVen = RETORNA_NOMEVEN(codVen).trimmed();
    const bool temCli = !codCli.trimmed().isEmpty();
    const QStringList caps = {a.AMB_CAMPOS1.trimmed(), a.AMB_CAMPOS2.trimmed(), a.AMB_CAMPOS3.trimmed(),
                              a.AMB_CAMPOS4.trimmed(), a.AMB_CAMPOS5.trimmed()};
    QStringList campos;
    for (int i = 1; i <= 5; ++i) campos << ors.str(QStringLiteral("ORS_Campo%1").arg(i)).trimmed();
    const QString nomeCli = C("CLI_Nome");
    if (l80) {
        sobre(S("Orc.O.S.:") + QString(10, u' ') + S(" Data:") + QString(10, u' ') + S(" Vend./Func.:") +
                  QString(4, u' ') + u'/',
              QString(9, u' ') + codigo + QString(6, u' ') + dt(ors.date(QStringLiteral("ORS_Data"))) +
                  QString(13, u' ') + codVen + u' ' + nomeVen.left(27));
        if (temCli) {
            sobre(S("Cliente:") + QString(6, u' ') + u'/', QString(8, u' ') + codCli + u' ' + nomeCli);
            tdoc::cliente80(R, {C("CLI_Nome"), C("CLI_Insc"), C("CLI_CNPJ"), C("CLI_Ender"), C("CLI_Numero"),
                                C("CLI_Bairro"), C("CLI_Comple"), C("CLI_Cid"), C("CLI_UF"), C("CLI_CEP"),
                                C("CLI_Fone1"), C("CLI_Celula"), C("CLI_OBS")});
        }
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
        const int nome = w == 48 ? 30 : 25;
        linha((w == 48 ? S("Orc.O.S:") : S("Orc.O.S.:")) + codigo + S(" Data:") +
              dt(ors.date(QStringLiteral("ORS_Data"))));
        linha(S("Vendedor:") + codVen + u'/' + nomeVen.left(nome));
        if (temCli) {
            linha(S("Cliente:") + codCli + u'/' + nomeCli.left(nome));
            linha(S("RG/I.Estadual:") + C("CLI_Insc"));
            linha(S("CPF/CNPJ:") + C("CLI_CNPJ"));
            linha(w == 48 ? S("Telefone:") + C("CLI_Fone1") + S(" Celular:") + C("CLI_Celula")
                          : S("Fone:") + C("CLI_Fone1") + S(" Cel:") + C("CLI_Celula"));
        }
        for (int i = 0; i < 5; ++i) linha(caps[i] + u':' + campos[i]);
        linha(S("Prazo:") + dt(ors.date(QStringLiteral("ORS_Prazo"))));
        linha(S("D.Validade:") + dt(ors.date(QStringLiteral("ORS_Valid"))));
    }
}

// The totals: quantities and values of products and services, the total.
void totais(Relatorio& R, int w, double qP, double qS, double vP, double vS, double total) {
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    auto negrito = [&](const QString& s) { IDESTAQUE(R, s); };
    auto regra = [&] { tdoc::regra(R, w); };
    auto rot = [&](const QString& l80t, const QString& l48, const QString& l40) {
        return l80 ? l80t : w == 48 ? l48 : l40;
    };
    const QString qpic = a.AMB_PICTUREQ14;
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

void imprime(int w, const QString& modo, const QString& codigoDigitado) {
    AbreSeFechada tabelas(kTabelas);
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    const QString codigo = ZEROCOD(codigoDigitado, 10);
    QList<Item> itens;
    if (!le(w, codigo, itens)) return;
    engine::Table& ors = AREA(QStringLiteral("ORS"));
    const QString codCli = ors.str(QStringLiteral("ORS_CodCli"));
    engine::Table& cli = AREA(QStringLiteral("CLI"));
    cli.clearScope();
    cli.setOrder(1);
    const bool temCli = !codCli.trimmed().isEmpty();
    const bool achouCli = temCli && cli.seek(codCli);
    auto C = [&](const char* f) { return achouCli && cli.fieldExists(f) ? cli.str(f).trimmed() : QString(); };
    const QString obs = ors.str(QStringLiteral("ORS_OBS"));
    const QString titulo = S("Orçamento de Ordem de Serviço");
    const bool local = a.AMB_ORSLOCAL == u"S";
    const bool duas = a.AMB_CORS12 == u"2";

    Relatorio R;
    tdoc::cabecalho(R, w, titulo, modo);
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto negrito = [&](const QString& s) { IDESTAQUE(R, s); };
    auto regra = [&] { tdoc::regra(R, w); };
    const QString nomeCli = C("CLI_Nome");
    cabecalhoOrc(R, w, ors, codigo, C);
    const QString cab80 =
        local ? S("Código     Descrição          Un. Localiz.  P/S     Quant.    V.Unit.    V.Total")
              : S("Código     Descrição                    Und. P/S    Quant.    V.Unit.    V.Total");
    impos::cabecalhoItens(R, w, duas, local, cab80, S("    Quantidade    V. Unit    Valor Total"));
    double qP = 0, qS = 0, vP = 0, vS = 0;
    const QString pic = QStringLiteral("@E 999,999.99");
    for (const Item& it : itens) {
        const double tl = ARRED(it.quant * it.valor);
        (it.servico ? qS : qP) += it.quant;
        (it.servico ? vS : vP) += tl;
        const QString ps = it.servico ? QStringLiteral("S") : QStringLiteral("P");
        if (l80) {
            quebraDocumento(R, 58, [&] {
                negrito(cab80);
                regra();
            });
            QString d;
            if (it.servico)
                d = corta(it.desc, 33);
            else if (local)
                d = corta(it.desc, 18) + u' ' + corta(it.unid, 3) + u' ' + corta(it.local, 10);
            else
                d = corta(it.desc, 29) + u' ' + corta(it.unid, 3);
            linha(it.codigo + u' ' + d + u' ' + ps + u' ' + tdoc::quantidade(it.quant, a.AMB_PICTUREQ11, 11) +
                  u' ' + T(it.valor, pic) + u' ' + T(tl, pic));
        } else {
            for (const QString& s : impos::linhaItem(it, w, duas, local, false)) linha(s);
        }
    }
    regra();
    totais(R, w, qP, qS, vP, vS, ors.num(QStringLiteral("ORS_ValorT")));
    if (a.AMB_OBSORS == u"S")
        for (int i = 0; i < 4; ++i) {
            const QString p = obs.mid(i * w, w);
            if (!p.trimmed().isEmpty()) linha(p);
        }
    if (a.AMB_ORSOBSF == u"S") {
        negrito(QString(w, u'*'));
        const QString W = QString::number(w);
        for (int i = 1; i <= 6; ++i) {
            const QString f = rodape(QStringLiteral("OBSF") + W + QString::number(i));
            if (!f.isEmpty()) negrito(f);
        }
        negrito(QString(w, u'*'));
    }
    R.NLIN += 2 * R.NFATOR;
    negrito(QString(w == 40 ? 33 : 41, u'_'));
    negrito(l80 ? nomeCli : nomeCli.left(w));
    if (l80) {
        FINALIZA_RELATORIO(R, modo, titulo);
    } else {
        for (int i = 0; i < a.AMB_LINORS; ++i) IDADOS(R, QString(w, u' '));
        FINALIZA_RELATORIO4048(R, modo, titulo);
    }
}

}  // namespace

// The quote is composed once whatever the copies (its callers preview it).
void COMPROVANTE_ORS80(const QString& modo, const QString& codigo, const QString&, int) {
    imprime(80, modo, codigo);
}
void COMPROVANTE_ORS48(const QString& modo, const QString& codigo, const QString&, int) {
    imprime(48, modo, codigo);
}
void COMPROVANTE_ORS40(const QString& modo, const QString& codigo, const QString&, int) {
    imprime(40, modo, codigo);
}
