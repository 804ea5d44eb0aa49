#include "documents/transforma.h"

#include <algorithm>

#include "common/numeros.h"
#include "engine/table.h"
#include "stock/estoque.h"

namespace doc {

namespace {

struct LinhaFonte {
    QString produto, tipo, sequencia;
    double quant = 0, valor = 0;
};

void avisa(Relato& r, const QString& texto) {
    if (!texto.isEmpty() && !r.avisos.contains(texto)) r.avisos << texto;
}

}  // namespace

Resultado transforma(const Fonte& f, const Perfil& destino, const QString& codigoDigitado,
                     const PedidoTransformacao& p, Transformado& out) {
    const QString codigo = ZEROCOD(codigoDigitado, 10);
    Transformado res;
    Resultado r = fin::executa([&](fin::Livro& l) {
        engine::Table& src = l.tab(f.mestre);
        src.clearScope();
        src.setOrder(1);
        if (!src.seek(codigo)) throw fin::Recusa(f.texto(QStringLiteral("naoEncontrada")));
        // The status is read again under the lock: another station may have
        // transformed or cancelled it since the screen showed it.
        l.trava(src);
        const int srcRec = src.recNo();
        const QString situ = src.str(f.campoSituacao).trimmed();
        if (situ != u"A")
            throw fin::Recusa(f.textos.contains(situ) ? f.texto(situ) : f.texto(QStringLiteral("outra")));

        // The lines, highest sequence first.
        QList<LinhaFonte> linhas;
        {
            engine::Table& it = l.tab(f.linhas);
            it.clearScope();
            it.setOrder(1);
            it.setScope(codigo, codigo);
            for (it.goTop(); !it.eof(); it.skip())
                linhas << LinhaFonte{
                    .produto = it.str(f.linhaProduto),
                    .tipo = f.linhaTipo.isEmpty() ? QStringLiteral("P") : it.str(f.linhaTipo).trimmed(),
                    .sequencia = it.str(f.linhaSequen),
                    .quant = it.num(f.linhaQuant),
                    .valor = it.num(f.linhaValor)};
            it.clearScope();
            std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaFonte& a, const LinhaFonte& b) {
                return a.sequencia > b.sequencia;
            });
        }
        if (linhas.isEmpty()) throw fin::Recusa(f.texto(QStringLiteral("semLinhas")));

        const QDate dataTransf = p.data.isValid() ? p.data : p.hoje;
        if (!f.campoDataTransf.isEmpty()) {
            src.setValue(f.campoDataTransf, dataTransf);
            src.commit();
        }

        // The new document's header.
        Cabecalho c;
        c.data = f.campoDataTransf.isEmpty() ? src.date(f.campoData) : dataTransf;
        c.codCli = src.str(f.campoCliente).trimmed();
        c.codVen = src.str(f.campoVendedor).trimmed();
        const QString obs = f.campoObs.isEmpty() ? QString() : src.str(f.campoObs).trimmed();
        bool trocou = false;
        const QString novo = acrescentaCabecalho(l, destino, c, trocou);
        if (f.cabecalhoExtra) {
            engine::Table& vb = l.tab(QStringLiteral("VB"));
            src.goTo(srcRec);
            f.cabecalhoExtra(src, vb);
            vb.commit();
        }

        // Lines, cost from the product, stock by the setting.
        engine::Table& pro = l.tab(QStringLiteral("PRO"));
        engine::Table& ivb = l.tab(QStringLiteral("IVB"));
        estq::Estoque est(l);
        for (const LinhaFonte& ln : linhas) {
            const bool produto = ln.tipo == u"P";
            const QString codPro = produto ? PROCOD(ln.produto) : ln.produto;
            double custo = ln.valor;  // a service line costs its price
            bool achou = true;
            if (produto) {
                pro.clearScope();
                pro.setOrder(1);
                achou = pro.seek(codPro);
                custo = achou ? pro.num(QStringLiteral("PRO_PCusto")) : 0;
                if (!achou) avisa(res.relato, f.texto(QStringLiteral("semCusto")));
            }
            l.acrescenta(ivb);
            ivb.setValue(QStringLiteral("IVB_CodVB"), novo);
            ivb.setValue(QStringLiteral("IVB_CodPro"), codPro);
            ivb.setValue(QStringLiteral("IVB_Quant"), ln.quant);
            ivb.setValue(QStringLiteral("IVB_Valor"), ln.valor);
            ivb.setValue(QStringLiteral("IVB_Tipo"), ln.tipo);
            if (achou) ivb.setValue(QStringLiteral("IVB_PCusto"), custo);
            ivb.setValue(QStringLiteral("IVB_Sequen"), ln.sequencia);
            ivb.setValue(QStringLiteral("IVB_VS"), destino.tipo);
            ivb.setValue(QStringLiteral("IVB_Baixou"), p.baixar ? QStringLiteral("S") : QStringLiteral("N"));
            ivb.commit();
            if (!produto) continue;
            if (p.baixar) {
                const estq::Movimento m{.produto = codPro,
                                        .oper = QStringLiteral("S"),
                                        .quantidade = ln.quant,
                                        .data = p.hoje,
                                        .documento = novo,
                                        .origem = destino.mmcMod,
                                        .fornecedor = {},
                                        .valor = ARRED(ln.quant * ln.valor)};
                const estq::Efeito mr = est.movimenta(m, estq::SeFaltar::Registra);
                if (!mr.produtoAchado)
                    avisa(res.relato, f.texto(QStringLiteral("semProduto")));
                else if (f.consignada)
                    // Already out with the customer: only the journal learns of the exit.
                    est.ajustaSemDiario(codPro, ln.quant);
            } else if (f.consignada) {
                // Back into stock until the sale's finalisation takes it out.
                if (!est.ajustaSemDiario(codPro, ln.quant))
                    avisa(res.relato, f.texto(QStringLiteral("semDevolver")));
            }
        }

        src.clearScope();
        src.goTo(srcRec);
        src.setValue(f.campoDestino, novo);
        src.setValue(f.campoSituacao, QStringLiteral("T"));
        if (!f.campoDataTransf.isEmpty()) src.setValue(f.campoDataTransf, dataTransf);
        src.commit();

        if (p.copiaObs && !f.campoObs.isEmpty()) {
            engine::Table& ovb = l.tab(QStringLiteral("OVB"));
            ovb.clearScope();
            ovb.setOrder(1);
            if (ovb.seek(destino.tipo + novo))
                l.trava(ovb);
            else
                l.acrescenta(ovb);
            ovb.setValue(QStringLiteral("OVB_CodVB"), novo);
            ovb.setValue(QStringLiteral("OVB_Obs"), obs);
            ovb.setValue(QStringLiteral("OVB_VS"), destino.tipo);
            ovb.commit();
        }
        res.codigo = novo;
    });
    if (r) {
        res.relato.logs << f.texto(QStringLiteral("log")) + codigo;
        res.mensagem =
            f.texto(QStringLiteral("sucesso")) + res.codigo + f.texto(QStringLiteral("sucessoFim"));
        out = res;
    }
    return r;
}

}  // namespace doc
