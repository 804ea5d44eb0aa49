/*
 * Applies stock movements to the product table PRO and the journal MMC, so that a quantity and the
 * row explaining it change together. An Impl holds both tables behind the raw pointers pro and
 * mmc, whichever constructor opened them, and every write goes through the caller's unit of work.
 * movimenta locks the product, appends the journal row, then writes quantity, cost, margin and
 * price; reverte runs the same arithmetic with the opposite sign and deletes the row. Finding a
 * product or tracing a row's origin moves the tables' record pointers, so the code repositions
 * before it writes.
 */
#include "stock/estoque.h"

#include <algorithm>

#include "base/pictures.h"
#include "common/erros_tabela.h"
#include "common/numeros.h"
#include "data/arquivos.h"
#include "data/chaves.h"
#include "data/linha_lida.h"
#include "engine/table.h"
#include "engine/unitofwork.h"
#include "ledger/livro.h"

using namespace Qt::Literals::StringLiterals;

namespace estq {

namespace {

// PRO_Margem is N 14,2: 11 whole digits and a sign.
constexpr double kMargemMaxima = 99999999999.99;

// Turns a table that did not open into an exception, so callers can use the pointer without
// testing it. The error names the table's file when the alias is known and the alias itself
// otherwise.
std::unique_ptr<engine::Table> abre(const QString& alias) {
    auto t = ABRE_AVULSA(alias);
    if (!t) {
        const DefTabela* tdef = tabelaPorAlias(alias);
        throw engine::Error(engine::Error::Kind::InUse, tdef ? tdef->dbfName() : alias,
                            u"tabela em uso por outra estação"_s);
    }
    return t;
}

// PRO00 and MMC00 stay open between operations in work areas of the layer's
// own ("ESTQ_PRO", "ESTQ_MMC"): a handle keeps the index pages it has read,
// so a change costs the same on a long journal as on a short one. CLOSE_ALL
// closes them with every other table (a screen's end, backup, reindexing).
engine::Table& guardada(const QString& alias) {
    const QString privado = u"ESTQ_"_s + alias;
    const DefTabela* tdef = tabelaPorAlias(alias);
    const QString caminho = engine::Table::resolvePath(CAMINHO_TABELA(*tdef));
    engine::Areas& areas = engine::areas();
    // An area already open is reused only if it still points at the path resolved now. The
    // returned reference stays good until that area is closed, so Impl fetches it anew for each
    // Estoque.
    if (areas.isOpen(privado)) {
        engine::Table& t = areas.area(privado);
        if (t.path() == caminho) return t;
        areas.close(privado);  // the data folder changed
    }
    REGISTRA_FUNCOES_INDICE();
    try {
        return areas.open(privado, caminho, engine::OpenMode::Shared);
    } catch (const engine::Error& e) {
        // Only a busy or denied table becomes a refusal the user can read; other errors go on
        // unchanged. The specific explanations are tried first, and the general "in exclusive use"
        // text is the last resort.
        if (e.kind() != engine::Error::Kind::InUse && e.kind() != engine::Error::Kind::AccessDenied) throw;
        // Not busy but cut short elsewhere: said as everywhere else.
        if (const QString interrompida = alteracaoInterrompida(e); !interrompida.isEmpty())
            throw fin::Recusa(interrompida);
        if (const QString retida = aberturaRetida(e); !retida.isEmpty()) throw fin::Recusa(retida);
        throw fin::Recusa(
            QStringLiteral("A tabela %1 está em uso exclusivo por outra estação, tente novamente.")
                .arg(tdef->dbfName()));
    }
}

bool operacaoValida(const QString& oper) { return SINAL_OPERACAO(oper) != 0; }

}  // namespace

// For example, 5 units at 10.00 plus 5 more worth 100.00 give (10 * 5 + 100) / 10 = 15.00. Taking
// them back out passes -5 and -100 with a stock of 10: (15 * 10 - 100) / 5 = 10.00, the cost
// before. Removing the last units makes the divisor 0 and keeps the stored cost.
double CUSTO_MEDIO(double custo, double estoque, double quantidade, double valor) {
    const double q0 = std::max(0.0, estoque);
    const double divisor = q0 + quantidade;
    if (divisor <= 0) return custo;
    const double novo = (custo * q0 + valor) / divisor;
    if (novo < 0 || (quantidade < 0 && novo <= 0)) return custo;
    return novo;
}

// A cost of 10 and a price of 15 give 1500 / 10 - 100 = 50 percent. The clamp matters for tiny
// costs, whose margin could outgrow the field's digits.
double MARGEM_LUCRO(double custo, double venda) {
    return std::clamp(DIVIDE(venda * 100.0, custo) - 100.0, -kMargemMaxima, kMargemMaxima);
}

// The one place that decides which letters are operations: operacaoValida refuses whatever gets 0
// here, and the quantity arithmetic multiplies by the result. Case and surrounding blanks do not
// matter.
int SINAL_OPERACAO(const QString& oper) {
    const QString o = oper.trimmed().toUpper();
    if (o == u"E"_s || o == u"R"_s) return 1;
    if (o == u"S"_s || o == u"T"_s) return -1;
    return 0;
}

struct Estoque::Impl {
    engine::UnitOfWork& uow;
    // Filled only by the unit of work constructor, which owns its handles. With a ledger they stay
    // null, and pro and mmc point into the shared areas, which outlive this object.
    std::unique_ptr<engine::Table> proProprio, mmcProprio;
    engine::Table* pro = nullptr;
    engine::Table* mmc = nullptr;

    explicit Impl(engine::UnitOfWork& u) : uow(u) {
        proProprio = abre(u"PRO"_s);
        mmcProprio = abre(u"MMC"_s);
        pro = proProprio.get();
        mmc = mmcProprio.get();
        pro->setOrder(1);
    }
    explicit Impl(fin::Livro& l) : uow(l.unidade()), pro(&guardada(u"PRO"_s)), mmc(&guardada(u"MMC"_s)) {
        pro->setOrder(1);
    }

    // Positions PRO00 on the product; false when it is not on file.
    bool achaProduto(const QString& codigo) {
        // The code is brought to its stored form before the seek, and the row found must carry
        // exactly that code. A blank code is never looked up. The order is set again each time
        // because produtos() hands the table out and its users may change it.
        const QString cod = PROCOD(codigo);
        if (cod.trimmed().isEmpty()) return false;
        pro->setOrder(1);
        return pro->seek(cod) && pro->str(u"PRO_Codigo"_s) == cod;
    }

    void escreveDiario(const Movimento& m) {
        // Leaves mmc on the new row, which movimenta relies on to read the record number. The
        // value is rounded to cents here, while the quantity goes in as given.
        uow.append(*mmc);
        mmc->setValue(u"MMC_CodPro"_s, PROCOD(m.produto));
        mmc->setValue(u"MMC_Doc"_s, m.documento);
        mmc->setValue(u"MMC_Oper"_s, m.oper.trimmed().toUpper());
        mmc->setValue(u"MMC_Quant"_s, m.quantidade);
        mmc->setValue(u"MMC_Data"_s, m.data);
        mmc->setValue(u"MMC_CodFor"_s, m.fornecedor);
        mmc->setValue(u"MMC_Valor"_s, ARRED(m.valor, 2));
        mmc->setValue(u"MMC_Mod"_s, m.origem);
        mmc->commit();
    }
};

Estoque::Estoque(engine::UnitOfWork& uow) : d(std::make_unique<Impl>(uow)) {}
Estoque::Estoque(fin::Livro& livro) : d(std::make_unique<Impl>(livro)) {}
Estoque::~Estoque() = default;

engine::Table& Estoque::produtos() { return *d->pro; }

void Estoque::travaEmOrdem(const QStringList& produtos) {
    // Codes are first turned into record numbers, since lockInOrder works on records. This loop
    // takes no lock itself; it only moves the product table's pointer.
    QList<int> registros;
    for (const QString& p : produtos)
        if (d->achaProduto(p)) registros << d->pro->recNo();
    d->uow.lockInOrder(*d->pro, registros);
}

Efeito Estoque::movimenta(const Movimento& m, SeFaltar seFaltar, const Entrada* entrada) {
    Efeito r;
    // Written as a negation so that a quantity that is not a number is refused along with zero and
    // negatives. The result then has gravado false, and nothing was locked or written.
    if (!operacaoValida(m.oper) || !(m.quantidade > 0)) return r;
    engine::Table& pro = *d->pro;
    r.produtoAchado = d->achaProduto(m.produto);
    if (!r.produtoAchado && seFaltar == SeFaltar::Recusa) return r;
    Movimento mov = m;
    if (r.produtoAchado) {
        // The product first: a row another station holds stops everything
        // before the journal grows.
        d->uow.lock(pro);
        // As stored now: a code change that held the product meanwhile has
        // given it the code its movement goes under.
        mov.produto = pro.str(u"PRO_Codigo"_s);
        r.estoqueAnterior = pro.num(u"PRO_Quant"_s);
        // A stock of 10 with "S" and 3 gives 7. Nothing stops the result at 0: a sale of 12 from
        // 10 stores -2, which CUSTO_MEDIO later counts as an empty stock.
        r.estoque = ARRED(r.estoqueAnterior + SINAL_OPERACAO(m.oper) * m.quantidade, 3);
        r.custo = pro.num(u"PRO_PCusto"_s);
        r.margem = pro.num(u"PRO_Margem"_s);
    }
    // Also reached for a missing product when the caller chose Registra; the row then carries the
    // code as the caller gave it, in stored form.
    d->escreveDiario(mov);
    r.registro = d->mmc->recNo();
    if (r.produtoAchado) {
        pro.setValue(u"PRO_Quant"_s, r.estoque);
        if (entrada) {
            // Starts from the stored price, so the margin below is right whether or not a new
            // price came with the entry.
            double preco = pro.num(u"PRO_PVenda"_s);
            if (entrada->precoVenda) {
                preco = ARRED(*entrada->precoVenda, 2);
                pro.setValue(u"PRO_PVenda"_s, preco);
            }
            if (entrada->custoMedio) {
                const int sinal = SINAL_OPERACAO(m.oper);
                // Quantity and value take the operation's sign together: an outgoing operation
                // passes both as negatives and so removes its value from the average.
                const double custo =
                    CUSTO_MEDIO(r.custo, r.estoqueAnterior, sinal * m.quantidade, sinal * m.valor);
                r.custoCalculado = custo;
                if (entrada->manterMargem) {
                    // The margin stays and the price follows the cost: a margin of 50 and a new
                    // cost of 12 give 1.5 * 12 = 18.00. This overwrites any price set from
                    // precoVenda above.
                    preco = ARRED((r.margem / 100.0 + 1.0) * custo, 2);
                    pro.setValue(u"PRO_PVenda"_s, preco);
                    r.preco = preco;
                    r.custo = ARRED(custo, 2);
                    pro.setValue(u"PRO_PCusto"_s, r.custo);
                } else {
                    // The margin uses the cost before rounding. A cost of 10 / 3 under a price of
                    // 5 gives 50.00 percent, while the stored 3.33 would give 50.15.
                    r.margem = ARRED(MARGEM_LUCRO(custo, preco), 2);
                    r.custo = ARRED(custo, 2);
                    pro.setValue(u"PRO_PCusto"_s, r.custo);
                    pro.setValue(u"PRO_Margem"_s, r.margem);
                    r.preco = preco;
                }
            } else if (entrada->precoVenda) {
                // Only the price changed, so the margin is worked out again over the stored cost.
                r.margem = ARRED(MARGEM_LUCRO(r.custo, preco), 2);
                pro.setValue(u"PRO_Margem"_s, r.margem);
            }
            // An invalid date means no purchase date was given and keeps the stored one. The
            // supplier has its own flag because a blank supplier is a value that may be written.
            if (entrada->ultimaCompra.isValid()) pro.setValue(u"PRO_UComp"_s, entrada->ultimaCompra);
            if (entrada->gravaFornecedor) pro.setValue(u"PRO_CodFor"_s, entrada->fornecedor);
        }
        pro.commit();
    }
    r.gravado = true;
    return r;
}

bool Estoque::ajustaSemDiario(const QString& produto, double delta) {
    if (!d->achaProduto(produto)) return false;
    engine::Table& pro = *d->pro;
    // The lock comes before the quantity is read, so a change made at another station is added to
    // and not overwritten.
    d->uow.lock(pro);
    pro.setValue(u"PRO_Quant"_s, ARRED(pro.num(u"PRO_Quant"_s) + delta, 3));
    pro.commit();
    return true;
}

namespace {
// A sale or service order that is no longer in force once cancelled.
Origem documentoDeVenda(const QString& tipo, const QString& kind, const QString& doc) {
    // The origin starts as in force and stays so when the VB table cannot be opened or the
    // document is not found. reverte then refuses the row; only a document read as cancelled
    // releases it.
    Origem o{.tipo = tipo, .documento = doc};
    auto vb = ABRE_AVULSA(u"VB"_s);
    if (!vb) return o;
    vb->setOrder(1);
    const QString chave = kind + doc;
    if (vb->seek(chave) && vb->str(u"VB_VS"_s) + vb->str(u"VB_Codigo"_s) == chave)
        o.emVigor = vb->str(u"VB_Situ"_s).trimmed() != u"C"_s;
    return o;
}

// Judges the row by its origin letter first and by the operation only when that is blank. It moves
// the record pointer of the table it is given, so callers go back to the row afterwards.
Origem origemNaTabela(engine::Table& mmc, int registro) {
    Origem o;
    mmc.goTo(registro);
    if (mmc.eof()) return o;
    const QString mod = mmc.str(u"MMC_Mod"_s).trimmed().toUpper();
    const QString doc = mmc.str(u"MMC_Doc"_s);
    const QString oper = mmc.str(u"MMC_Oper"_s).trimmed().toUpper();
    if (mod == u"V"_s) return documentoDeVenda(u"Venda"_s, u"V"_s, doc);
    if (mod == u"O"_s) return documentoDeVenda(u"Ordem de Serviço"_s, u"S"_s, doc);
    // A letter other than "V" or "O" still marks a document's row. It counts as in force, so it is
    // not reverted by hand.
    if (!mod.isEmpty()) return Origem{.tipo = u"Documento"_s, .documento = doc};
    // Only a received purchase order being cancelled writes "T".
    if (oper == u"T"_s) return Origem{.tipo = u"Pedido de Compra"_s, .documento = doc, .emVigor = false};
    if (oper != u"E"_s) return o;
    // A blank-origin entry is a purchase order's when a received order of
    // that supplier and delivery date, with this product, carries the document.
    auto pdc = ABRE_AVULSA(u"PDC"_s);
    auto ipc = ABRE_AVULSA(u"IPC"_s);
    if (!pdc || !ipc) return o;
    const QString forn = mmc.str(u"MMC_CodFor"_s);
    const QString pro = mmc.str(u"MMC_CodPro"_s);
    const QDate data = mmc.date(u"MMC_Data"_s);
    // Order 11 finds purchase orders by document number. Several orders can share one, so the loop
    // passes through all rows with the same first 10 characters until supplier, date and product
    // agree.
    pdc->setOrder(11);
    ipc->setOrder(1);
    if (!pdc->seek(doc)) return o;
    for (; !pdc->eof() && pdc->str(u"PDC_Doc"_s).left(10) == doc; pdc->skip()) {
        // An order without a supplier is compared as "000000", so it matches only a journal row
        // holding that code.
        QString fornPdc = pdc->str(u"PDC_CodFor"_s);
        if (fornPdc.trimmed().isEmpty()) fornPdc = u"000000"_s;
        if (fornPdc != forn || pdc->date(u"PDC_DEnt"_s) != data) continue;
        const QString cod = pdc->str(u"PDC_Codigo"_s);
        // Walks the order's item rows while they still belong to it. One row with the journal's
        // product settles the origin; otherwise the next order is tried.
        for (bool achou = ipc->seek(cod); achou && !ipc->eof() && ipc->str(u"IPC_CodPDC"_s) == cod;
             ipc->skip())
            if (ipc->str(u"IPC_CodPro"_s) == pro)
                return Origem{.tipo = u"Pedido de Compra"_s,
                              .documento = cod,
                              .emVigor = pdc->str(u"PDC_Situ"_s).trimmed() != u"C"_s};
    }
    return o;
}

}  // namespace

Origem Estoque::origemDe(int registro) { return origemNaTabela(*d->mmc, registro); }

// Opens a journal handle of its own, so the caller's position in MMC is left alone. It throws when
// the table cannot be opened.
Origem ORIGEM_MOVIMENTO(int registro) {
    auto mmc = abre(u"MMC"_s);
    return origemNaTabela(*mmc, registro);
}

Reversao Estoque::reverte(int registro, DaTela<const LinhaLida> lida) {
    Reversao rv;
    engine::Table& mmc = *d->mmc;
    engine::Table& pro = *d->pro;
    mmc.goTo(registro);
    // The state is still SemMovimento here, as it is for a row found deleted or changed below.
    if (registro <= 0 || mmc.eof()) return rv;
    // Judged as locked: a reversal at another station meanwhile left the
    // row deleted, and a movement is never reverted twice.
    d->uow.lock(mmc);
    if (mmc.deleted() || (lida && !lida->mesmoRegistro(mmc))) return rv;
    rv.origem = origemDe(registro);
    // The movement is copied out before the row is deleted, so the caller can still show what was
    // undone. The early returns below carry it too.
    mmc.goTo(registro);
    Movimento& m = rv.movimento;
    m.produto = mmc.str(u"MMC_CodPro"_s);
    m.oper = mmc.str(u"MMC_Oper"_s).trimmed().toUpper();
    m.quantidade = mmc.num(u"MMC_Quant"_s);
    m.data = mmc.date(u"MMC_Data"_s);
    m.documento = mmc.str(u"MMC_Doc"_s);
    m.origem = mmc.str(u"MMC_Mod"_s);
    m.fornecedor = mmc.str(u"MMC_CodFor"_s);
    m.valor = mmc.num(u"MMC_Valor"_s);
    rv.resultado.registro = registro;
    if (!rv.origem.manual() && rv.origem.emVigor) {
        rv.estado = Reversao::DeDocumento;
        return rv;
    }
    if (!d->achaProduto(m.produto)) {
        rv.estado = Reversao::SemProduto;
        return rv;
    }
    Efeito& r = rv.resultado;
    r.produtoAchado = true;
    d->uow.lock(pro);
    // Undoing "E" with 5 units on a stock of 20 gives -1 and a stock of 15; undoing "S" gives +1
    // and puts the units back.
    const int sinal = -SINAL_OPERACAO(m.oper);  // undoing the movement
    r.estoqueAnterior = pro.num(u"PRO_Quant"_s);
    r.estoque = ARRED(r.estoqueAnterior + sinal * m.quantidade, 3);
    r.custo = pro.num(u"PRO_PCusto"_s);
    r.margem = pro.num(u"PRO_Margem"_s);
    pro.setValue(u"PRO_Quant"_s, r.estoque);
    // Only these two operations have their value taken out of or put back into the average cost.
    // Undoing "S" or "R" moves the quantity and leaves cost and margin as stored.
    if (m.oper == u"E"_s || m.oper == u"T"_s) {
        const double custo = CUSTO_MEDIO(r.custo, r.estoqueAnterior, sinal * m.quantidade, sinal * m.valor);
        r.custo = ARRED(custo, 2);
        r.margem = ARRED(MARGEM_LUCRO(custo, pro.num(u"PRO_PVenda"_s)), 2);
        pro.setValue(u"PRO_PCusto"_s, r.custo);
        pro.setValue(u"PRO_Margem"_s, r.margem);
    }
    pro.commit();
    mmc.goTo(registro);
    d->uow.lock(mmc);  // held since the start
    mmc.deleteRow();
    mmc.commit();
    r.gravado = true;
    rv.estado = Reversao::Feita;
    return rv;
}

int Estoque::trocaDocumento(const QString& origem, const QString& antigo, const QString& novo) {
    engine::Table& mmc = *d->mmc;
    mmc.setOrder(5);
    // The key is one origin letter plus the document, padded to 11 characters for the comparison,
    // such as "V0000000012". The loop ends because each rewrite takes a row out of this key, which
    // needs novo to differ from antigo.
    const QString chave = origem.left(1) + antigo;
    int n = 0;
    // The rewritten row leaves the key range: seek again after each one.
    while (mmc.seek(chave) &&
           mmc.str(u"MMC_Mod"_s) + mmc.str(u"MMC_Doc"_s) == chave.leftJustified(11, u' ')) {
        d->uow.lock(mmc);
        mmc.setValue(u"MMC_Doc"_s, novo);
        mmc.commit();
        ++n;
    }
    return n;
}

}  // namespace estq
