/*
 * Reads one quote from its tables, refuses it when its status or a lack of lines forbids printing,
 * and composes it on a report at the width asked. The data is read once by le; imprimeOrcamento
 * then runs, for each copy, the page header, the kind's own header, item and total blocks and
 * fecho, and ends with the 80-column finish or the 48/40 one. The opened tables must outlive the
 * data read, because DadosOrcamento keeps a pointer to the header table, which stays on the
 * document's row.
 */
#include "docscreens/orcamento_impresso.h"

#include <algorithm>

#include "common/abertura.h"
#include "common/numeros.h"
#include "commonscreens/consultas.h"
#include "engine/table.h"
#include "kit/msg.h"
#include "printing/pagina.h"
#include "printing/texto4048.h"

namespace tdoc {

using namespace pecas;

// A null member pointer means the kind lacks the option, and counts as off; otherwise the setting
// must equal `valor` exactly.
bool ImpressoOrcamento::liga(QString Ambiente::*opcao, const char* valor) const {
    return opcao && AMB().*opcao == QLatin1String(valor);
}

namespace {

// Reads the document; empty = it may be printed, else the refusal.
QString le(const ImpressoOrcamento& p, int w, AbreSeFechada& tab, const QString& codigo, DadosOrcamento& d) {
    const orc::Tipo& t = *p.tipo;
    // Any width other than 80 or 48 takes the 40-column texts.
    const ImpressoOrcamento::Recusas& rec = w == 80 ? p.recusas80 : w == 48 ? p.recusas48 : p.recusas40;
    engine::Table& h = tab[t.pre];
    h.clearScope();
    h.setOrder(1);
    d.codigo = ZEROCOD(codigo, 10);
    if (!h.seek(d.codigo)) return rec.naoAchou;
    const QString situ = h.str(t.campo("Situ"));
    if (situ == u"T") return rec.transformado;
    if (situ == u"C") return rec.cancelado;
    d.cabecalho = &h;
    d.codCli = h.str(t.campo("CodCli"));
    d.codVen = h.str(t.campo("CodVen"));
    d.data = h.date(t.campo("Data"));
    d.prazo = h.date(t.campo("Prazo"));
    d.obs = h.str(t.campo("OBS"));
    d.total = h.num(t.campoTotal());
    d.nomeVen = RETORNA_NOMEVEN(d.codVen).trimmed();
    d.temCliente = !d.codCli.trimmed().isEmpty();
    engine::Table& cli = tab[QStringLiteral("CLI")];
    cli.clearScope();
    cli.setOrder(1);
    // A code that is not found leaves d.cli blank while temCliente stays true, so the blocks can
    // tell the two cases apart.
    if (d.temCliente && cli.seek(d.codCli)) d.cli = leCliente(cli);
    engine::Table& it = tab[t.linha];
    engine::Table& pro = tab[QStringLiteral("PRO")];
    it.clearScope();
    it.setOrder(1);
    // Equal bounds confine the walk to this document's lines.
    it.setScope(d.codigo, d.codigo);
    pro.clearScope();
    pro.setOrder(1);
    for (it.goTop(); !it.eof(); it.skip()) {
        LinhaProduto l;
        l.servico = t.servicos && it.str(t.campoLinha("Tipo")) == u"S";
        l.codigo = it.str(t.campoLinha("CodPRO"));
        l.quant = it.num(t.campoLinha("Quant"));
        l.valor = it.num(t.campoLinha("Valor"));
        if (t.servicos) {
            // Services are described from their own register.
            l.desc = RETORNA_DESCPS(l.codigo, l.servico ? QStringLiteral("S") : QStringLiteral("P"));
            // The description is already set here; a product adds its unit and location, and a
            // service leaves both empty.
            if (!l.servico && pro.seek(l.codigo)) {
                l.unid = pro.str(QStringLiteral("PRO_Unid"));
                l.local = pro.str(QStringLiteral("PRO_Local"));
            }
        } else if (pro.seek(l.codigo)) {
            l.desc = pro.str(QStringLiteral("PRO_Desc"));
            l.unid = pro.str(QStringLiteral("PRO_Unid"));
            l.local = pro.str(QStringLiteral("PRO_Local"));
        }
        d.linhas << l;
    }
    // Cleared before the test for no lines, so both exits leave the line table without a scope.
    it.clearScope();
    if (d.linhas.isEmpty()) return rec.semLinhas;
    return {};
}

// Notes, fixed footer, signature.
void fecho(Relatorio& R, const ImpressoOrcamento& p, int w, AbreSeFechada& tab, const DadosOrcamento& d) {
    const Ambiente& a = AMB();
    const bool l80 = w == 80;
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    auto rodape = [&](const QString& s) {
        if (p.finalComoPagina)
            IDESTAQUE(R, s);
        else
            IDADOS(R, s);
    };
    // At 80 columns each block is kept whole on a sheet.
    if (p.liga(p.obs)) {
        QStringList fatias;
        if (p.obsEmFatias) {
            // Four slices cover 4 * w characters: 320 at 80 columns, 160 at 40. Blank slices are
            // dropped.
            for (int i = 0; i < 4; ++i) {
                const QString f = d.obs.mid(i * w, w);
                if (!f.trimmed().isEmpty()) fatias << f;
            }
        } else {
            fatias = pedacos(d.obs, w);
        }
        blocoDocumento(R, [&] {
            for (const QString& f : fatias) linha(f);
        });
    }
    if (p.liga(p.obsFixa)) {
        engine::Table& f = tab[p.tabelaObsFixa];
        f.clearScope();
        f.setOrder(0);
        f.goTop();
        QStringList linhas;
        for (int i = 1; i <= 6 && !f.eof(); ++i) {
            // The width is part of the field name: OBSF801 to OBSF806 at 80 columns, OBSF481 to
            // OBSF486 at 48. A field the table lacks counts as empty.
            const QString campo = QStringLiteral("OBSF") + QString::number(w) + QString::number(i);
            const QString v = f.fieldExists(campo) ? f.str(campo).trimmed() : QString();
            if (!v.isEmpty()) linhas << v;
        }
        blocoDocumento(R, [&] {
            rodape(QString(w, u'*'));
            for (const QString& v : linhas) rodape(v);
            rodape(QString(w, u'*'));
        });
    }
    // The signature line, always; without a customer the name is blank.
    const QString assinatura(w == 40 ? 33 : 41, u'_');
    blocoDocumento(R, [&] {
        if (l80 || p.finalComoPagina) {
            // Moves the print position down two lines without printing them, where the text branch
            // below prints two empty ones.
            R.NLIN += 2 * R.NFATOR;
            IDESTAQUE(R, assinatura);
            IDESTAQUE(R, l80 ? d.cli.nome : d.cli.nome.left(w));
        } else {
            linha(QString());
            linha(QString());
            linha(assinatura);
            linha(d.cli.nome.left(w));
        }
    });
    if (!l80) {
        const QString branca = p.finalComoPagina ? QString(w, u' ') : QString();
        // Unlike the options read through liga, linhasFinais is not tested for null: a kind
        // printed at 48 or 40 columns must set it.
        for (int i = 0; i < a.*p.linhasFinais; ++i) linha(branca);
    }
}

}  // namespace

void imprimeOrcamento(const ImpressoOrcamento& p, int w, const QString& modo, const QString& codigo,
                      int copias) {
    // Tables the caller has open stay open; the others are closed again.
    AbreSeFechada tab(p.tabelas);
    DadosOrcamento d;
    const QString recusa = le(p, w, tab, codigo, d);
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO);
        return;
    }
    // On the printer each copy is a print of its own; the preview shows one.
    const int n = modo == u"I" && !p.umaVez ? std::max(1, copias) : 1;
    // Three copies on the printer give three reports; zero copies, the preview and umaVez give
    // one. All are composed from the same reading of the document.
    for (int c = 0; c < n; ++c) {
        Relatorio R;
        cabecalho(R, w, p.titulo, modo);
        // The three blocks are called without a null test, so each kind must supply them.
        p.cabecalho(R, p, w, d);
        p.itens(R, p, w, d);
        blocoDocumento(R, [&] { p.totais(R, p, w, d); });
        fecho(R, p, w, tab, d);
        if (w == 80)
            FINALIZA_RELATORIO(R, modo, p.titulo);
        else
            FINALIZA_RELATORIO4048(R, modo, p.titulo);
    }
}

}  // namespace tdoc
