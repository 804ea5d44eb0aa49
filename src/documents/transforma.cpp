#include "documents/transforma.h"

#include <algorithm>
#include <optional>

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

// One transformation inside its unit: the source as found under its lock,
// the new document's code and the warnings for after the commit.
// `transforma` runs the steps in their fixed order; each writes its own rows.
class Transformacao {
public:
    Transformacao(fin::Livro& l, const Fonte& f, const Perfil& destino, const QString& codigo,
                  const PedidoTransformacao& p)
        : l(l),
          f(f),
          destino(destino),
          codigo(codigo),
          p(p),
          src(l.tab(f.mestre)),
          dataTransf(p.data.isValid() ? p.data : p.hoje) {}

    void travaFonte(DaTela<const LinhaLida> lida);
    QList<LinhaFonte> leLinhas();
    void travaProdutos(const QList<LinhaFonte>& linhas);
    void cabecalho();
    void copiaLinhas(const QList<LinhaFonte>& linhas);
    void marcaFonte();
    void copiaObs();

    QString novo;  // the new document's code, once `cabecalho` drew it
    Relato relato;

private:
    std::optional<double> custo(engine::Table& pro, const QString& codPro);
    void gravaLinha(engine::Table& ivb, const LinhaFonte& ln, const QString& codPro,
                    const std::optional<double>& custo);
    void estoque(estq::Estoque& est, const LinhaFonte& ln, const QString& codPro);

    fin::Livro& l;
    const Fonte& f;
    const Perfil& destino;
    const QString codigo;
    const PedidoTransformacao& p;
    engine::Table& src;
    const QDate dataTransf;
    int srcRec = 0;
};

// 1. The source, locked: the record the screen read (`lida`), and still
// open. The status is read again under the lock, since another station may
// have transformed or cancelled it after the screen showed it.
void Transformacao::travaFonte(DaTela<const LinhaLida> lida) {
    src.clearScope();
    src.setOrder(1);
    if (!src.seek(codigo)) throw fin::Recusa(f.texto(QStringLiteral("naoEncontrada")));
    l.trava(src);
    if (lida && lida->outroRegistro(src)) throw fin::Recusa(f.texto(QStringLiteral("naoEncontrada")));
    srcRec = src.recNo();
    const QString situ = src.str(f.campoSituacao).trimmed();
    if (situ != u"A")
        throw fin::Recusa(f.textos.contains(situ) ? f.texto(situ) : f.texto(QStringLiteral("outra")));
}

// 2. The source's lines, highest sequence first; a source without lines is refused.
QList<LinhaFonte> Transformacao::leLinhas() {
    QList<LinhaFonte> linhas;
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
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const LinhaFonte& a, const LinhaFonte& b) { return a.sequencia > b.sequencia; });
    if (linhas.isEmpty()) throw fin::Recusa(f.texto(QStringLiteral("semLinhas")));
    return linhas;
}

// The products whose stock moves, locked before anything else is taken, in
// the one order every unit takes products in.
void Transformacao::travaProdutos(const QList<LinhaFonte>& linhas) {
    if (!p.baixar && !f.consignada) return;
    QStringList produtos;
    for (const LinhaFonte& ln : linhas)
        if (ln.tipo == u"P") produtos << ln.produto;
    estq::Estoque(l).travaEmOrdem(produtos);
}

// 3. The new document's header, dated as the source (a consigned sale: on
// the transformation date), with its customer and salesperson, and the
// further fields the source gives (service-order quotes).
void Transformacao::cabecalho() {
    // The source's customer and salesperson, whatever records hold their
    // codes now (a code change rewrote the source too).
    Cabecalho c{.data = f.campoDataTransf.isEmpty() ? src.date(f.campoData) : dataTransf,
                .cliente = CadastroLido::semTela(QStringLiteral("CLI"), src.str(f.campoCliente).trimmed()),
                .vendedor = CadastroLido::semTela(QStringLiteral("VEN"), src.str(f.campoVendedor).trimmed())};
    bool trocou = false;
    novo = acrescentaCabecalho(l, destino, c, trocou);
    if (f.cabecalhoExtra) {
        engine::Table& vb = l.tab(QStringLiteral("VB"));
        src.goTo(srcRec);
        f.cabecalhoExtra(src, vb);
        vb.commit();
    }
}

// 4. The lines, newest first, keeping their sequences: each with its cost,
// then the stock of a product line.
void Transformacao::copiaLinhas(const QList<LinhaFonte>& linhas) {
    engine::Table& pro = l.tab(QStringLiteral("PRO"));
    engine::Table& ivb = l.tab(QStringLiteral("IVB"));
    estq::Estoque est(l);
    for (const LinhaFonte& ln : linhas) {
        const bool produto = ln.tipo == u"P";
        // The product's code as it stands: the unit's guard keeps a code
        // change out until it ends.
        const QString codPro =
            produto ? fin::travaCadastro(l, CadastroLido::semTela(QStringLiteral("PRO"), ln.produto),
                                         &est.produtos())
                    : ln.produto;
        // A service line costs its price.
        gravaLinha(ivb, ln, codPro, produto ? custo(pro, codPro) : std::optional<double>(ln.valor));
        if (produto) estoque(est, ln, codPro);
    }
}

// The product's cost; none for a product that is missing (warned).
std::optional<double> Transformacao::custo(engine::Table& pro, const QString& codPro) {
    pro.clearScope();
    pro.setOrder(1);
    if (pro.seek(codPro)) return pro.num(QStringLiteral("PRO_PCusto"));
    avisa(relato, f.texto(QStringLiteral("semCusto")));
    return std::nullopt;
}

void Transformacao::gravaLinha(engine::Table& ivb, const LinhaFonte& ln, const QString& codPro,
                               const std::optional<double>& custo) {
    l.acrescenta(ivb);
    ivb.setValue(QStringLiteral("IVB_CodVB"), novo);
    ivb.setValue(QStringLiteral("IVB_CodPro"), codPro);
    ivb.setValue(QStringLiteral("IVB_Quant"), ln.quant);
    ivb.setValue(QStringLiteral("IVB_Valor"), ln.valor);
    ivb.setValue(QStringLiteral("IVB_Tipo"), ln.tipo);
    if (custo) ivb.setValue(QStringLiteral("IVB_PCusto"), *custo);
    ivb.setValue(QStringLiteral("IVB_Sequen"), ln.sequencia);
    ivb.setValue(QStringLiteral("IVB_VS"), destino.tipo);
    ivb.setValue(QStringLiteral("IVB_Baixou"), p.baixar ? QStringLiteral("S") : QStringLiteral("N"));
    ivb.commit();
}

// The stock of a product line, by the setting. Consigned goods are out with
// the customer already: leaving now, only the journal learns of the exit;
// not yet, they come back into stock until the sale's finalisation takes
// them out.
void Transformacao::estoque(estq::Estoque& est, const LinhaFonte& ln, const QString& codPro) {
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
            avisa(relato, f.texto(QStringLiteral("semProduto")));
        else if (f.consignada)
            est.ajustaSemDiario(codPro, ln.quant);
    } else if (f.consignada) {
        if (!est.ajustaSemDiario(codPro, ln.quant)) avisa(relato, f.texto(QStringLiteral("semDevolver")));
    }
}

// 5. The source points to the new document and is transformed ("T"); a
// consigned sale keeps the transformation date.
void Transformacao::marcaFonte() {
    src.clearScope();
    src.goTo(srcRec);
    src.setValue(f.campoDestino, novo);
    src.setValue(f.campoSituacao, QStringLiteral("T"));
    if (!f.campoDataTransf.isEmpty()) src.setValue(f.campoDataTransf, dataTransf);
    src.commit();
}

// 6. The source's notes become the new document's, when asked.
void Transformacao::copiaObs() {
    if (!p.copiaObs || f.campoObs.isEmpty()) return;
    const QString obs = src.str(f.campoObs).trimmed();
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

}  // namespace

Resultado transforma(const Fonte& f, const Perfil& destino, const QString& codigoDigitado,
                     const PedidoTransformacao& p, Transformado& out, DaTela<const LinhaLida> lida) {
    const QString codigo = ZEROCOD(codigoDigitado, 10);
    Transformado res;
    Resultado r = fin::executa([&](fin::Livro& l) {
        Transformacao t(l, f, destino, codigo, p);
        t.travaFonte(lida);
        const QList<LinhaFonte> linhas = t.leLinhas();
        t.travaProdutos(linhas);
        t.cabecalho();
        t.copiaLinhas(linhas);
        t.marcaFonte();
        t.copiaObs();
        res.codigo = t.novo;
        res.relato = std::move(t.relato);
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
