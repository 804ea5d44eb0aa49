/*
 * Creates, edits, reprices, cancels and transforms documents made of a header and lines, with a
 * Tipo supplying the table names, field names, texts and switches that tell the kinds apart. A
 * write runs inside fin::executa, where a thrown Recusa ends the operation with its text. The
 * usual path locks the header, checks that it is still open, changes the lines and then works the
 * stored total out again from the lines. Consigned kinds also move stock in the same unit, so
 * goods and lines change together. The readings open handles of their own and lock nothing.
 */
#include "documents/orcamentos.h"

#include <algorithm>

#include "base/pictures.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "data/linha_lida.h"
#include "data/registros.h"
#include "documents/documento.h"
#include "documents/linhas.h"
#include "engine/table.h"
#include "stock/estoque.h"

namespace orc {

namespace {

using fin::Recusa;

// The key form of a document code, used for header seeks, line scopes and the code written on a
// line. These must agree, or a line would fall outside its own document's sum.
QString cod10(const QString& c) { return ZEROCOD(c, 10); }

// The header row in the unit's handle, locked; refused in `naoAchou` when
// missing, deleted as it is locked or, given the screen's reading, another
// record than the one read.
engine::Table& cabecalho(fin::Livro& l, const Tipo& t, const QString& codigo, const QString& naoAchou,
                         DaTela<const LinhaLida> lida) {
    // The unit's handle may carry a scope or another order from an earlier step, so both are reset
    // before the seek. The seek's result goes straight to travaRegistro, which turns a miss into
    // the refusal; naoAchou is the id of a text, not the text itself.
    engine::Table& m = l.tab(t.pre);
    m.clearScope();
    m.setOrder(1);
    fin::travaRegistro(l, m, m.seek(cod10(codigo)), lida, t.texto(naoAchou));
    return m;
}

// Lines may change only while the header is open: another station may have
// transformed or cancelled it since this one opened its dialog.
void confereAberto(const Tipo& t, engine::Table& m) {
    // States other than "C" and "T" pass as open. The answer holds only while the header is
    // locked, which is why callers pass the row that cabecalho has just returned.
    const QString s = m.str(t.campo("Situ"));
    if (s == u"C") throw Recusa(t.texto(QStringLiteral("continuar.C")));
    if (s == u"T") throw Recusa(t.texto(QStringLiteral("continuar.T")));
}

// Takes fin::Tabelas so that the lock-free reading and the units of work share one sum.
// totalPorLinha decides where rounding happens: two lines of 1.2 x 0.33 are 0.396 each, which
// gives 0.40 + 0.40 = 0.80 when rounded by line, but 0.792, so 0.79, when only the sum is rounded.
// The line handle is left at the end of its rows, so a caller that needs a line afterwards must go
// to it again.
double somaLinhas(fin::Tabelas& l, const Tipo& t, const QString& codigo) {
    engine::Table& it = l.tab(t.linha);
    it.clearScope();
    it.setOrder(1);
    const QString c = cod10(codigo);
    it.setScope(c, c);
    double s = 0;
    for (it.goTop(); !it.eof(); it.skip()) {
        const double v = it.num(t.campoLinha("Quant")) * it.num(t.campoLinha("Valor"));
        s += t.totalPorLinha ? ARRED(v) : v;
    }
    it.clearScope();
    return ARRED(s);
}

// A line entered or grown: refused when the total no longer shows on the screens.
void confereTotal(fin::Livro& l, const Tipo& t, const QString& codigo) {
    // Reads the lines back from the table, so it must run after the new or changed line is
    // committed; the throw then abandons the unit with the line in it.
    if (const QString m = doc::totalNaoCabe(somaLinhas(l, t, codigo), t.campoTotal()); !m.isEmpty())
        throw Recusa(m);
}

// The stored total follows the lines as they now are.
void gravaTotal(fin::Livro& l, const Tipo& t, const QString& codigo, const QString& naoAchou) {
    // No screen reading is handed on: the calling operation has already compared its own, and by
    // now the unit itself may have changed the header.
    const double s = somaLinhas(l, t, codigo);
    engine::Table& m = cabecalho(l, t, codigo, naoAchou, semTela);  // locked already by the save
    m.setValue(t.campoTotal(), s);
    m.commit();
}

// The line at `registro`, when it belongs to the document.
bool linhaDoDocumento(engine::Table& it, const Tipo& t, const QString& codigo, int registro) {
    // The record number comes from the screen, so it is held to the table's range before goTo, and
    // the row must still be undeleted and carry this document's code. When the answer is true the
    // handle stays on that row, and callers lock and read it without another seek.
    it.clearScope();
    if (registro <= 0 || registro > it.recCount()) return false;
    it.goTo(registro);
    return !it.deleted() && it.str(t.campoDocLinha()) == cod10(codigo);
}

// A line's new quantity typed over the one its dialog showed (`lida`): the
// line must still be that row, and a quantity stored meanwhile by another
// station is named with the one typed, nothing written. The user always
// types the quantity, so any change there is a conflict, never merged.
void confereQuantidadeLida(engine::Table& it, const Tipo& t, const LinhaLida& lida, double atual,
                           double nova) {
    if (lida.outroRegistro(it)) throw Recusa(t.texto(QStringLiteral("quant.semLinha")));
    const QString campo = t.campoLinha("Quant");
    // If the dialog showed 5, the table now holds 7 and the user typed 6, the refusal names 7 as
    // stored and 6 as typed. An unchanged 5 lets the save go on.
    if (lida.lido(campo).toDouble() == atual) return;
    throw Recusa(textoDivergencia({Divergencia{.campo = QStringLiteral("Quantidade"),
                                               .gravado = valorDeCampo(it, campo, atual),
                                               .digitado = valorDeCampo(it, campo, nova)}}),
                 kTituloDivergencia);
}

// The header fields a save writes, new or changed: the customer and
// salesperson under the codes `cliente` and `vendedor` they have now.
void escreveCabecalho(engine::Table& m, const Tipo& t, const Cabecalho& c, const QString& cliente,
                      const QString& vendedor) {
    m.setValue(t.campo("Data"), c.data);
    m.setValue(t.campo("Prazo"), c.prazo);
    m.setValue(t.campo("CodCli"), cliente);
    // A blank salesperson writes nothing, so altering a header with the field empty keeps the
    // salesperson already stored.
    if (!vendedor.isEmpty()) m.setValue(t.campo("CodVen"), vendedor);
    if (t.servicos) {
        m.setValue(t.campo("Valid"), c.validade);
        // The fields are numbered from 1 while the list starts at 0. A list shorter than five
        // gives empty text for the rest, which blanks those fields, and longer texts are cut to 30
        // characters.
        for (int i = 0; i < 5; ++i)
            m.setValue(t.pre + QStringLiteral("_Campo%1").arg(i + 1), c.campos.value(i).left(30));
    }
}

}  // namespace

// Translates a Tipo into the field and table names that the shared transformation works with.
// linhaTipo is filled only for kinds with services and campoDataTransf only for consigned ones;
// otherwise they keep their defaults.
doc::Fonte fonteDe(const Tipo& t) {
    doc::Fonte f;
    f.mestre = t.pre;
    f.campoCodigo = t.campo("Codigo");
    f.campoSituacao = t.campo("Situ");
    f.campoDestino = t.campo("CodVB");
    f.campoData = t.campo("Data");
    f.campoCliente = t.campo("CodCli");
    f.campoVendedor = t.campo("CodVen");
    f.campoObs = t.campo("OBS");
    f.linhas = t.linha;
    f.linhaDoc = t.campoDocLinha();
    f.linhaProduto = t.campoLinha("CodPRO");
    f.linhaQuant = t.campoLinha("Quant");
    f.linhaValor = t.campoLinha("Valor");
    f.linhaSequen = t.campoLinha("Sequen");
    if (t.servicos) f.linhaTipo = t.campoLinha("Tipo");
    f.consignada = t.consignada;
    if (t.consignada) f.campoDataTransf = t.campo("DTVB");
    // Only the texts this kind defines are copied, with the prefix dropped: "transf.semLinhas"
    // arrives as "semLinhas". An id the kind lacks stays absent instead of arriving as an empty
    // text.
    for (const char* id : {"naoEncontrada", "semLinhas", "C", "T", "outra", "log", "sucesso", "sucessoFim",
                           "semProduto", "semCusto", "semDevolver"}) {
        const QString k = QStringLiteral("transf.") + QLatin1String(id);
        if (t.textos.contains(k)) f.textos.insert(QLatin1String(id), t.textos.value(k));
    }
    return f;
}

// Readings: handles of their own, no unit and so no guard (fin::Tabelas).
QString proximoCodigo(const Tipo& t) {
    // A proposal for the screen: nothing is reserved, and novoCabecalho draws the final code
    // inside its own unit.
    fin::Tabelas l;
    return PROXCOD(l.tab(t.pre), 10, t.campo("Codigo"));
}

// Order 2 of the lines table must be the descending one on document and sequence, since
// maiorSequencia takes the first row in scope as the highest.
QString sequenciaAtual(const Tipo& t, const QString& codigo) {
    fin::Tabelas l;
    return doc::maiorSequencia(l.tab(t.linha), 2, cod10(codigo), t.campoLinha("Sequen"));
}

double total(const Tipo& t, const QString& codigo) {
    fin::Tabelas l;
    return somaLinhas(l, t, codigo);
}

Resultado novoCabecalho(const Tipo& t, Cabecalho& c, bool& trocou, Relato& rel) {
    trocou = false;
    // Checked before the unit starts, so a missing customer is refused without a lock or a code
    // being taken.
    if (t.clienteObrigatorio && c.cliente.vazio())
        return {false, t.texto(QStringLiteral("semCliente")), QStringLiteral("Informação")};
    Resultado r = fin::executa([&](fin::Livro& l) {
        // Customer and salesperson are locked before the header, in the same order as in
        // alteraCabecalho. Keeping one order lets two stations wait for each other instead of each
        // holding what the other needs.
        const QString cliente = fin::travaCadastro(l, c.cliente);
        const QString vendedor = fin::travaCadastro(l, c.vendedor);
        // The setValue calls below append no row of their own: they fill the one novoCodigo leaves
        // current in the unit's handle, so nothing may move that handle in between.
        const QString codigo = fin::novoCodigo(l, t.pre, t.campo("Codigo"), 10, 1, c.codigo, &trocou);
        engine::Table& m = l.tab(t.pre);
        escreveCabecalho(m, t, c, cliente, vendedor);
        m.setValue(t.campo("Situ"), QStringLiteral("A"));
        if (t.totalNoNovo) m.setValue(t.campoTotal(), 0.0);
        m.commit();
        c.codigo = codigo;
    });
    if (r) rel.logs << t.texto(QStringLiteral("log.novo")) + c.codigo;
    return r;
}

Resultado alteraCabecalho(const Tipo& t, const Cabecalho& c, Relato& rel, DaTela<LinhaLida> lida) {
    if (t.clienteObrigatorio && c.cliente.vazio())
        return {false, t.texto(QStringLiteral("semCliente")), QStringLiteral("Informação")};
    Resultado r = fin::executa([&](fin::Livro& l) {
        const QString cliente = fin::travaCadastro(l, c.cliente);
        const QString vendedor = fin::travaCadastro(l, c.vendedor);
        engine::Table& m = l.tab(t.pre);
        m.clearScope();
        m.setOrder(1);
        // Sought here and not through cabecalho because these refusals carry a title of their own,
        // "Informação" unless the kind gives another.
        if (!m.seek(cod10(c.codigo)))
            throw Recusa(
                t.texto(QStringLiteral("cabec.naoEncontrado")),
                t.textos.value(QStringLiteral("cabec.naoEncontrado.titulo"), QStringLiteral("Informação")));
        // Locked before the identity and state are tested, so that neither can change between the
        // test and the write.
        l.trava(m);
        // Another station may have renumbered, cancelled or transformed it meanwhile.
        if (lida && lida->outroRegistro(m))
            throw Recusa(
                t.texto(QStringLiteral("cabec.naoEncontrado")),
                t.textos.value(QStringLiteral("cabec.naoEncontrado.titulo"), QStringLiteral("Informação")));
        const QString s = m.str(t.campo("Situ"));
        if (s == u"C") throw Recusa(t.texto(QStringLiteral("cabec.C")));
        if (s == u"T") throw Recusa(t.texto(QStringLiteral("cabec.T")));
        // The fields are set inside gravaLida, which holds the dialog's reading against the row as
        // it is now; doc::legenda supplies the captions for naming a field in conflict.
        fin::gravaLida(
            m, lida, [&](engine::Table& mm) { escreveCabecalho(mm, t, c, cliente, vendedor); }, doc::legenda);
        m.commit();
        // Runs after the header's own commit because gravaTotal seeks the row afresh and commits
        // it a second time.
        if (t.totalNoCabecalho) gravaTotal(l, t, c.codigo, QStringLiteral("total.naoEncontrado"));
    });
    if (r) rel.logs << t.texto(QStringLiteral("log.cabec")) + cod10(c.codigo);
    return r;
}

Resultado incluiLinha(const Tipo& t, const QString& codigo, const Linha& ln, QString& sequencia,
                      DaTela<const LinhaLida> lida) {
    // Both conditions are needed: in a kind without services a line marked "S" is still handled as
    // a product.
    const bool servico = t.servicos && ln.tipo == u"S";
    if (ln.produto.vazio())
        return {false,
                t.texto(servico ? QStringLiteral("linha.semServico") : QStringLiteral("linha.semProduto")),
                QStringLiteral("Informação")};
    if (ln.quant <= 0) return {false, t.texto(QStringLiteral("linha.quant")), QStringLiteral("Informação")};
    // The new sequence is kept aside until the unit has succeeded, so a refused line leaves the
    // caller's counter as it was.
    QString seq;
    Resultado r = fin::executa([&](fin::Livro& l) {
        // The product or service checked first, through the handle the stock
        // moves consigned goods with: its code as it stands is the line's
        // (the unit's guard keeps a code change out until it ends).
        std::optional<estq::Estoque> est;
        if (t.consignada) est.emplace(l);
        // A consigned kind must use the stock layer's own product handle, so the row locked here
        // is the one the stock movement works on. Other kinds pick the register from the alias the
        // reading came from.
        engine::Table& cadastro = est                            ? est->produtos()
                                  : ln.produto.alias() == u"SER" ? l.tab(QStringLiteral("SER"))
                                                                 : l.tab(QStringLiteral("PRO"));
        const QString cod = fin::travaCadastro(l, ln.produto, &cadastro);
        // For kinds that insist on a registered product, the row under the handle is accepted if
        // it already has the code; otherwise the code is sought before the line is refused.
        if (t.confereCadastro && (cadastro.eof() || cadastro.str(QStringLiteral("PRO_Codigo")) != cod)) {
            cadastro.setOrder(1);
            if (!cadastro.seek(cod)) throw Recusa(t.texto(QStringLiteral("linha.naoCadastrado")));
        }
        confereAberto(t, cabecalho(l, t, codigo, QStringLiteral("total.naoEncontrado"), lida));
        // The sign is the direction seen from the shelf: a line of 3 passes -3, because consigned
        // goods leave when the line is added and not at a later sale.
        if (est) est->ajustaSemDiario(cod, -ln.quant);
        engine::Table& it = l.tab(t.linha);
        seq = doc::proximaSequencia(it, 2, cod10(codigo), t.campoLinha("Sequen"), sequencia);
        l.acrescenta(it);
        it.setValue(t.campoDocLinha(), cod10(codigo));
        it.setValue(t.campoLinha("CodPRO"), cod);
        it.setValue(t.campoLinha("Quant"), ln.quant);
        it.setValue(t.campoLinha("Valor"), ln.valor);
        if (t.servicos)
            it.setValue(t.campoLinha("Tipo"), servico ? QStringLiteral("S") : QStringLiteral("P"));
        it.setValue(t.campoLinha("Sequen"), seq);
        it.commit();
        // The limit is tested on the sum that already includes the new line. A refusal here undoes
        // the line and the stock movement along with it.
        confereTotal(l, t, codigo);
        gravaTotal(l, t, codigo, QStringLiteral("total.naoEncontrado"));
    });
    if (r) sequencia = seq;
    return r;
}

Resultado excluiLinha(const Tipo& t, const QString& codigo, int registro, DaTela<const LinhaLida> lida) {
    return fin::executa([&](fin::Livro& l) {
        engine::Table& it = l.tab(t.linha);
        if (!linhaDoDocumento(it, t, codigo, registro))
            throw Recusa(QStringLiteral("Não existe nada para Excluir"));
        // Product and quantity are read under the line's lock, so the amount given back to stock
        // is the one stored now and not one the screen showed earlier.
        l.trava(it);
        const QString codPro = it.str(t.campoLinha("CodPRO"));
        const double q = it.num(t.campoLinha("Quant"));
        confereAberto(t, cabecalho(l, t, codigo, QStringLiteral("total.naoEncontrado"), lida));
        if (t.consignada) {
            estq::Estoque est(l);
            // A positive quantity returns the goods. If the product is gone the deletion is
            // refused, whereas cancela only warns in the same case.
            if (!est.ajustaSemDiario(codPro, q)) throw Recusa(t.texto(QStringLiteral("excluir.semProduto")));
        }
        // Positioned again by record number, so the deletion does not depend on where the steps
        // above left the handle. The total follows, summed without this line.
        it.goTo(registro);
        it.deleteRow();
        gravaTotal(l, t, codigo, QStringLiteral("total.naoEncontrado"));
    });
}

Resultado alteraQuantidade(const Tipo& t, const QString& codigo, int registro, double nova,
                           DaTela<LinhaLida> lida, DaTela<const LinhaLida> cabecalhoLido) {
    return fin::executa([&](fin::Livro& l) {
        engine::Table& it = l.tab(t.linha);
        if (!linhaDoDocumento(it, t, codigo, registro))
            throw Recusa(t.texto(QStringLiteral("quant.semLinha")));
        l.trava(it);
        // The stored quantity, read under lock, is the base for both the stock difference and the
        // growth test; the screen's own value serves only to detect a conflict.
        const double atual = it.num(t.campoLinha("Quant"));
        const QString codPro = it.str(t.campoLinha("CodPRO"));
        if (nova <= 0) throw Recusa(QStringLiteral("A nova quantidade deve ser maior que 0."));
        if (nova == atual)
            throw Recusa(QStringLiteral(
                "Não existe nada para alterar pois a quantidade atual é igual a nova quantidade."));
        // The header the screen read, holding the line read (`lida`, checked below).
        confereAberto(t, cabecalho(l, t, codigo, QStringLiteral("quant.totalNaoEncontrado"), cabecalhoLido));
        if (lida) confereQuantidadeLida(it, t, *lida, atual, nova);
        if (t.consignada) {
            estq::Estoque est(l);
            // Only the difference moves: going from 5 to 8 passes -3 and takes three more out,
            // while going from 8 to 5 passes 3 and brings three back.
            if (!est.ajustaSemDiario(codPro, atual - nova))
                throw Recusa(t.texto(QStringLiteral("quant.semProduto")));
        }
        it.goTo(registro);
        it.setValue(t.campoLinha("Quant"), nova);
        it.commit();
        // Only growth is held to the limit, so a document whose total is already too wide can
        // still be brought down step by step.
        if (nova > atual) confereTotal(l, t, codigo);
        gravaTotal(l, t, codigo, QStringLiteral("quant.totalNaoEncontrado"));
    });
}

Resultado gravaObs(const Tipo& t, const QString& codigo, const QString& obs, DaTela<LinhaLida> lida) {
    return fin::executa([&](fin::Livro& l) {
        engine::Table& m = cabecalho(l, t, codigo, QStringLiteral("obs.naoEncontrado"), lida);
        // A dialog's save: still open.
        if (lida) confereAberto(t, m);
        fin::gravaLida(
            m, lida, [&](engine::Table& mm) { mm.setValue(t.campo("OBS"), obs.left(300)); }, doc::legenda);
        m.commit();
    });
}

Resultado cancela(const Tipo& t, const QString& codigo, Relato& rel, DaTela<const LinhaLida> lida) {
    QStringList faltas;
    Resultado r = fin::executa([&](fin::Livro& l) {
        engine::Table& m = cabecalho(l, t, codigo, QStringLiteral("canc.naoEncontrado"), lida);
        const QString s = m.str(t.campo("Situ"));
        if (s == u"C") throw Recusa(t.texto(QStringLiteral("canc.C")));
        // "C" was refused just above, so this catches a state that moved since the screen read it,
        // such as open when the user was asked and transformed now. A document already read as
        // transformed passes and is cancelled without a stock return.
        if (fin::mudouDesdeALeitura(m, lida, t.campo("Situ")))
            throw Recusa(fin::emOutraEstacao(t.texto(QStringLiteral("canc.transformadoLa"))));
        // The record number is kept so that the state is written to this very row after the lines
        // and stock have been worked through.
        const int reg = m.recNo();
        // Only goods still with the customer come back; a transformed
        // consignment's goods belong to its sale.
        if (t.consignada && s == u"A") {
            engine::Table& it = l.tab(t.linha);
            it.clearScope();
            it.setOrder(1);
            const QString c = cod10(codigo);
            it.setScope(c, c);
            // The lines are copied out first, so the full list of products is known before the
            // first stock movement and their locks can be taken together.
            QList<std::pair<QString, double>> linhas;
            for (it.goTop(); !it.eof(); it.skip())
                linhas << std::make_pair(it.str(t.campoLinha("CodPRO")), it.num(t.campoLinha("Quant")));
            it.clearScope();
            estq::Estoque est(l);
            QStringList produtos;
            for (const auto& [pro, q] : linhas) produtos << pro;
            // Locks the products in one agreed order before moving them; two stations cancelling
            // documents with the same goods in different line order would otherwise be able to
            // block each other.
            est.travaEmOrdem(produtos);
            for (const auto& [pro, q] : linhas)
                if (!est.ajustaSemDiario(pro, q) && faltas.isEmpty())
                    faltas << t.texto(QStringLiteral("canc.semProduto"));
        }
        m.clearScope();
        m.goTo(reg);
        m.setValue(t.campo("Situ"), QStringLiteral("C"));
        m.commit();
    });
    if (r) {
        // Warnings and log lines are handed over only once the unit has succeeded, so a refused
        // cancellation reports neither.
        rel.avisos << faltas;
        rel.logs << t.texto(QStringLiteral("log.cancela")) + cod10(codigo);
    }
    return r;
}

Resultado atualizaPrecos(const Tipo& t, const QString& codigo, QStringList& mudancas, QString& parou,
                         DaTela<const LinhaLida> lida) {
    // Both results are emptied at once and filled only on success, so a refusal cannot leave the
    // texts of an earlier run on the screen.
    mudancas.clear();
    parou.clear();
    QStringList rel;
    QString stop;
    Resultado r = fin::executa([&](fin::Livro& l) {
        // Repriced only while its screens would continue it: another station
        // may have cancelled or transformed it since the dialog opened.
        confereAberto(t, cabecalho(l, t, codigo,
                                   t.precosDoMaisNovo ? QStringLiteral("precos.totalNaoEncontrado")
                                                      : QStringLiteral("precos.naoEncontrado"),
                                   lida));
        engine::Table& it = l.tab(t.linha);
        const QString c = cod10(codigo);
        // Record numbers are gathered before the first change, so writing prices cannot disturb
        // the walk. precosDoMaisNovo goes through order 2 from 999 down to 000, newest line first;
        // other kinds follow order 1.
        const QList<int> regs =
            t.precosDoMaisNovo ? registrosEntre(it, 2, c + QStringLiteral("999"), c + QStringLiteral("000"))
                               : registrosDaChave(it, 1, c);
        const QString pic = QStringLiteral("@E 999,999,999.99");
        for (int reg : regs) {
            it.goTo(reg);
            const bool servico = t.servicos && it.str(t.campoLinha("Tipo")) == u"S";
            const QString cod = it.str(t.campoLinha("CodPRO"));
            engine::Table& cad = l.tab(servico ? QStringLiteral("SER") : QStringLiteral("PRO"));
            cad.clearScope();
            cad.setOrder(1);
            // A missing product or service ends the walk without refusing: the lines repriced so
            // far are kept, the total is still brought up to date, and the reason reaches the
            // caller in parou.
            if (!cad.seek(cod)) {
                stop = t.texto(servico ? QStringLiteral("precos.semServico")
                                       : QStringLiteral("precos.semProduto"));
                break;
            }
            const double antigo = it.num(t.campoLinha("Valor"));
            const double novo = cad.num(servico ? QStringLiteral("SER_Valor") : QStringLiteral("PRO_PVenda"));
            // Compared after rounding, so 10.001 against 10.004 counts as the same price and the
            // line is neither locked, written nor reported.
            if (ARRED(antigo) == ARRED(novo)) continue;
            l.trava(it);
            it.setValue(t.campoLinha("Valor"), novo);
            it.commit();
            rel << (servico ? QStringLiteral("O serviço:") : QStringLiteral("O produto:")) +
                       (t.precosDoMaisNovo ? cod.trimmed() : cod) + QStringLiteral(" mudou o preço de R$ ") +
                       base::TRANSFORM(antigo, pic).trimmed() + QStringLiteral(" para R$ ") +
                       base::TRANSFORM(novo, pic).trimmed();
        }
        // Without a changed price the total is left alone, except in kinds with precosDoMaisNovo,
        // which store it again on each run.
        if (!rel.isEmpty() || t.precosDoMaisNovo)
            gravaTotal(l, t, codigo, QStringLiteral("precos.totalNaoEncontrado"));
    });
    if (r) {
        mudancas = rel;
        parou = stop;
    }
    return r;
}

// Same operation for callers that want a single text: each change ends in a line break, the last
// one included, and no changes give an empty text.
Resultado atualizaPrecos(const Tipo& t, const QString& codigo, QString& relatorio, QString& parou,
                         DaTela<const LinhaLida> lida) {
    QStringList m;
    const Resultado r = atualizaPrecos(t, codigo, m, parou, lida);
    relatorio.clear();
    for (const QString& s : m) relatorio += s + QStringLiteral("\r\n");
    return r;
}

// The work is done by the shared transformation; this kind contributes its field map, its
// destination and the request built for the given date.
Resultado transforma(const Tipo& t, const QString& codigo, const QDate& data, doc::Transformado& out,
                     DaTela<const LinhaLida> lida) {
    return doc::transforma(t.fonte, t.destino(), codigo, t.pedido(data), out, lida);
}

}  // namespace orc
