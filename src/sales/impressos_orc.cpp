// The printouts of an open quote and of an open consigned sale, at 80
// columns (page output) and at 48 and 40 columns (text for receipt
// printers). Report routines of the router: "Comprovante de Orçamento" and
// "Comprovante de Venda Consignada". One body serves the six routines; a
// `Modelo` holds what the kind and the width change.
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
#include "sales/orcamentos.h"
#include "sales/orcamentos_telas.h"

namespace {

using namespace tdoc::pecas;

struct Modelo {
    const orc::Tipo* tipo;
    int w;
    QString naoAchou, transformado, cancelado, semLinhas;  // refusals
};

using LinhaImp = tdoc::LinhaProduto;
using tdoc::pedacos;
using tdoc::rotulo;

struct Dados {
    QString codigo, codCli, codVen, nomeVen, obs;
    QDate data, prazo;
    double total = 0;
    bool temCliente = false;
    tdoc::Cliente cli;
    QList<LinhaImp> linhas;
};

// Reads the document; empty = it may be printed, else the refusal.
QString le(const Modelo& m, AbreSeFechada& tab, const QString& codigo, Dados& d) {
    const orc::Tipo& t = *m.tipo;
    engine::Table& h = tab[t.pre];
    h.clearScope();
    h.setOrder(1);
    d.codigo = ZEROCOD(codigo, 10);
    if (!h.seek(d.codigo)) return m.naoAchou;
    const QString situ = h.str(t.campo("Situ"));
    if (situ == u"T") return m.transformado;
    if (situ == u"C") return m.cancelado;
    d.codCli = h.str(t.campo("CodCli"));
    d.codVen = h.str(t.campo("CodVen"));
    d.data = h.date(t.campo("Data"));
    d.prazo = h.date(t.campo("Prazo"));
    d.obs = h.str(t.campo("OBS"));
    d.total = h.num(t.campo("Total"));
    d.nomeVen = RETORNA_NOMEVEN(d.codVen).trimmed();
    d.temCliente = !d.codCli.trimmed().isEmpty();
    engine::Table& cli = tab[QStringLiteral("CLI")];
    cli.clearScope();
    cli.setOrder(1);
    if (d.temCliente && cli.seek(d.codCli)) d.cli = tdoc::leCliente(cli);
    engine::Table& it = tab[t.linha];
    engine::Table& pro = tab[QStringLiteral("PRO")];
    it.clearScope();
    it.setOrder(1);
    it.setScope(d.codigo, d.codigo);
    pro.clearScope();
    pro.setOrder(1);
    for (it.goTop(); !it.eof(); it.skip()) {
        LinhaImp l;
        l.codigo = it.str(t.campoLinha("CodPRO"));
        l.quant = it.num(t.campoLinha("Quant"));
        l.valor = it.num(t.campoLinha("Valor"));
        if (pro.seek(l.codigo)) {
            l.desc = pro.str(QStringLiteral("PRO_Desc"));
            l.unid = pro.str(QStringLiteral("PRO_Unid"));
            l.local = pro.str(QStringLiteral("PRO_Local"));
        }
        d.linhas << l;
    }
    it.clearScope();
    if (d.linhas.isEmpty()) return m.semLinhas;
    return {};
}

void corpo(Relatorio& R, const Modelo& m, AbreSeFechada& tab, const Dados& d) {
    const Ambiente& a = AMB();
    const int w = m.w;
    const bool l80 = w == 80;
    const bool vco = m.tipo->consignada;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto negrito = [&](const QString& s) { IDESTAQUE(R, s); };
    auto sobre = [&](const QString& legenda, const QString& valores) { tdoc::sobre(R, legenda, valores); };
    auto regra = [&] { tdoc::regra(R, w); };
    const bool local = vco ? a.AMB_VCOLOCAL == u"S" : a.AMB_ORCLOCAL == u"S";
    const bool duas = (vco ? a.AMB_CVCO12 : a.AMB_CORC12) == u"2";
    const QString dt = base::DTOC(d.data), pz = base::DTOC(d.prazo);

    // Document, salesperson and customer.
    if (l80) {
        if (vco) {
            sobre(
                S("Venda Consignada.:") + QString(10, u' ') + S(" Data:") + QString(10, u' ') + S(" Prazo:"),
                QString(18, u' ') + d.codigo + QString(6, u' ') + dt + QString(7, u' ') + pz);
            sobre(S("Vendedor:") + QString(4, u' ') + u'/',
                  QString(9, u' ') + corta(d.codVen, 4) + u' ' + d.nomeVen.left(37));
        } else {
            sobre(S("Orçamento.:") + QString(10, u' ') + S(" Vendedor:") + QString(4, u' ') + u'/',
                  QString(11, u' ') + d.codigo + QString(10, u' ') + corta(d.codVen, 4) + u' ' +
                      d.nomeVen.left(40));
        }
        if (d.temCliente) {
            sobre(S("Cliente:") + QString(6, u' ') + u'/', QString(8, u' ') + d.codCli + u' ' + d.cli.nome);
            tdoc::cliente80(R, d.cli);
        }
    } else {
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

    // Products.
    regra();
    auto cabecalho = [&] {
        if (l80) {
            if (local)
                negrito(
                    S(" Cód.Prod. Descrição do Produto Un. Localiz.    Quantidade    V.Unit.    V.Total"));
            else if (vco)
                negrito(
                    S(" Cód.Prod. Descrição do Produto           Unid. Quantidade    V.Unit.    V.Total"));
            else
                negrito(
                    S(" Cód.Prod. Descrição do Produto           Unid.  Quantidade   V.Unit.    V.Total"));
        } else {
            tdoc::cabecalhoProdutos4048(R, w, local, duas, vco);
        }
    };
    cabecalho();
    regra();
    const double totQuant = tdoc::produtos(R, d.linhas, w, local, duas, cabecalho);

    // Totals.
    regra();
    if ((vco ? a.AMB_TOTQUANTVCO : a.AMB_TOTQUANTORC) == u"S")
        negrito(rotulo(S("Total em Quantidade"), w) + T(totQuant, a.AMB_PICTUREQ14));
    negrito(rotulo(S("Valor Total"), w) + T(d.total, kMoney));
    regra();

    // Notes and the fixed footer (quotes only).
    if ((vco ? a.AMB_OBSVCO : a.AMB_OBSORC) == u"S")
        for (const QString& p : pedacos(d.obs, w)) linha(p);
    if (!vco && a.AMB_ORCOBSF == u"S") {
        engine::Table& orf = tab[QStringLiteral("ORF")];
        orf.clearScope();
        orf.setOrder(0);
        orf.goTop();
        linha(QString(w, u'*'));
        for (int i = 1; i <= 6 && !orf.eof(); ++i) {
            const QString f = QStringLiteral("OBSF") + QString::number(w) + QString::number(i);
            const QString v = orf.fieldExists(f) ? orf.str(f).trimmed() : QString();
            if (!v.isEmpty()) linha(v);
        }
        linha(QString(w, u'*'));
    }
    if (l80) {
        R.NLIN += 2 * R.NFATOR;
    } else {
        linha(QString());
        linha(QString());
    }
    // The signature line, always; without a customer the name is blank.
    const QString assinatura(w == 40 ? 33 : 41, u'_');
    if (l80) {
        negrito(assinatura);
        negrito(d.cli.nome);
    } else {
        linha(assinatura);
        linha(d.cli.nome.left(w));
        const int n = vco ? a.AMB_LINVCO : a.AMB_LINORC;
        for (int i = 0; i < n; ++i) linha(QString());
    }
}

void imprime(const Modelo& m, const QString& modo, const QString& codigo, const QString& origem, int copias) {
    Q_UNUSED(origem);  // tables the caller has open stay open; the others are closed again
    const orc::Tipo& t = *m.tipo;
    AbreSeFechada tab({t.pre, t.linha, QStringLiteral("CLI"), QStringLiteral("VEN"), QStringLiteral("PRO"),
                       QStringLiteral("ORF")});
    Dados d;
    const QString recusa = le(m, tab, codigo, d);
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO);
        return;
    }
    const QString titulo = t.consignada ? S("Venda Consignada") : S("Orçamento");
    // On the printer each copy is a print of its own; the preview shows one.
    const int n = modo == u"I" ? std::max(1, copias) : 1;
    for (int c = 0; c < n; ++c) {
        Relatorio R;
        tdoc::cabecalho(R, m.w, titulo, modo);
        corpo(R, m, tab, d);
        if (m.w == 80)
            FINALIZA_RELATORIORAZAO(R, modo, titulo);
        else
            FINALIZA_RELATORIO4048(R, modo, titulo);
    }
}

const Modelo& ORC80() {
    static const Modelo m{&orc::ORCAMENTO(),
                          80,
                          S("Orçamento não Cadastrado"),
                          S("Orçamento transformado em Venda, não pode ser mais impresso"),
                          S("Orçamento foi Cancelado não pode ser impresso"),
                          S("Não existe nenhum item nesse orçamento que possa ser impresso")};
    return m;
}
const Modelo& ORC48() {
    static const Modelo m{&orc::ORCAMENTO(),
                          48,
                          S("Orçamento não Cadastrado"),
                          S("Orçamento foi Transformado em Venda, não pode ser impresso"),
                          S("Orçamento foi Cancelado não pode ser impresso"),
                          S("Não existe nenhum item nesse Orçamento para que possa ser impresso")};
    return m;
}
const Modelo& ORC40() {
    static const Modelo m{&orc::ORCAMENTO(),
                          40,
                          S("Orçamento não Cadastrado"),
                          S("Orçamento foi transformado em Venda não pode ser impresso"),
                          S("Orçamento foi Cancelado não pode ser impresso"),
                          S("Não existe nenhum item nesse Orçamento para que possa ser impresso")};
    return m;
}
const Modelo& VCO80() {
    static const Modelo m{&orc::CONSIGNADA(),
                          80,
                          S("Venda Consignada não Cadastrada"),
                          S("Venda Consignada transformada em Venda, não pode ser mais impressa"),
                          S("Venda Consignada foi Cancelada não pode ser impressa"),
                          S("Não existe nenhum item nessa venda Consignada que possa ser impresso")};
    return m;
}
const Modelo& VCO48() {
    static const Modelo m{&orc::CONSIGNADA(),
                          48,
                          S("Venda Consignada não Cadastrada"),
                          S("Venda Consignada foi Transformada em Venda, não pode ser impressa"),
                          S("Venda Consignada foi Cancelada não pode ser impressa"),
                          S("Não existe nenhum item nessa Venda Consignada que possa ser impresso")};
    return m;
}
const Modelo& VCO40() {
    static const Modelo m{&orc::CONSIGNADA(),
                          40,
                          S("Venda Consignada não Cadastrada"),
                          S("Venda Consignada foi transformada em venda não pode ser impressa"),
                          S("Venda Consignada foi cancelada não pode ser impressa"),
                          S("Não existe nenhum item nessa Venda Consignada que possa ser impressa")};
    return m;
}

}  // namespace

void COMPROVANTE_ORCAMENTO(int w, const QString& modo, const QString& codigo, const QString& origem,
                           int copias) {
    imprime(w == 80 ? ORC80() : w == 48 ? ORC48() : ORC40(), modo, codigo, origem, copias);
}
void COMPROVANTEVCO(int w, const QString& modo, const QString& codigo, const QString& origem, int copias) {
    imprime(w == 80 ? VCO80() : w == 48 ? VCO48() : VCO40(), modo, codigo, origem, copias);
}
