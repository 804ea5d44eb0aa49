// The ledger's context, its numbering, the cash book and the bank entries.
#include "ledger/livro.h"

#include <QMap>
#include <QSet>

#include "base/pictures.h"
#include "common/erros_tabela.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "common/trava_cadastro.h"
#include "data/arquivos.h"
#include "data/cadastro_lido.h"
#include "data/chaves.h"
#include "data/linha_lida.h"
#include "data/registros.h"

namespace fin {

// ---------------------------------------------------------------------------
// Context

Livro::Livro() : uow_(std::make_unique<engine::UnitOfWork>(CAMINHO_DADOS())) {}

Livro::~Livro() { uow_.reset(); }  // rolls back first, then the handles close

// Opens a table on first use and hands back the same object for that alias afterwards. Cursor,
// order and scope are therefore shared by all code working on one Livro, which is why functions
// here set their order, and often clear the scope, before they search. A table that cannot be
// opened becomes a refusal.
engine::Table& Tabelas::tab(const QString& alias) {
    auto it = tabs_.find(alias);
    if (it != tabs_.end()) return *it->second;
    std::unique_ptr<engine::Table> t = ABRE_AVULSA(alias);
    if (!t) {
        // Resets the engine's error flag before the refusal, so the failed open is not still
        // flagged for later operations.
        engine::setNetErr(false);
        const DefTabela* def = tabelaPorAlias(alias);
        throw Recusa(QStringLiteral("A tabela %1 está em uso exclusivo por outra estação, tente novamente.")
                         .arg(def ? def->dbfName() : alias));
    }
    // The reference is taken before the pointer moves into the map. It stays valid because the
    // move transfers ownership and leaves the table object where it is.
    engine::Table& ref = *t;
    tabs_.emplace(alias, std::move(t));
    return ref;
}

// Without this call the destructor rolls the unit back, so it has to come last, once all the
// writes have succeeded.
void Livro::confirma() { uow_->commit(); }

// The dynamic casts pick the most specific text: a refusal's own message, then the translation of
// a table error, then plain what().
QString mensagemDeErro(const std::exception& e) {
    if (auto* r = dynamic_cast<const Recusa*>(&e)) return r->mensagem;
    if (auto* er = dynamic_cast<const engine::Error*>(&e)) return erroDeTabela(*er);
    return QString::fromStdString(e.what());
}

// With agora empty the sentence just says that nothing was saved. With a value it also states what
// is stored now and asks the user to check it and try again.
QString emOutraEstacao(const QString& feito, const QString& agora) {
    const QString enquanto = QStringLiteral(" em outra estação de trabalho enquanto esta tela estava aberta");
    if (agora.isEmpty()) return feito + enquanto + QStringLiteral(". Nada foi gravado nesta estação.");
    return feito + enquanto + QStringLiteral(" e agora ") + agora +
           QStringLiteral(". Nada foi gravado nesta estação: confira o valor e tente novamente.");
}

// The @E picture swaps the decimal and thousands marks and the trim drops the picture's left
// padding, so 1234.5 becomes "R$ 1.234,50".
QString reais(double v) {
    return QStringLiteral("R$ ") + base::TRANSFORM(ARRED(v), QStringLiteral("@E 999,999,999.99")).trimmed();
}

// Applies muda to the rows under chave and returns how many were visited, including those that
// muda left unchanged.
int reescreveLinhas(Livro& l, const QString& alias, int ordem, const QString& chave,
                    const std::function<void(engine::Table&)>& muda) {
    engine::Table& t = l.tab(alias);
    // The record numbers are gathered before anything is written. muda may change the very field
    // the order is built on, and a walk along that order would then lose its place.
    const QList<int> linhas = registrosDaChave(t, ordem, chave);
    for (int r : linhas) {
        t.goTo(r);
        l.trava(t);
        muda(t);
        t.commit();
    }
    return int(linhas.size());
}

// A null lida means there is no screen reading to compare with, so the row is written directly.
// Otherwise the reading does the writing, and a conflict ends in a refusal that names the
// differing fields through nome.
void gravaLida(engine::Table& t, DaTela<LinhaLida> lida, const std::function<void(engine::Table&)>& escreve,
               const std::function<QString(const QString&)>& nome, const QString& sumiu) {
    if (!lida) {
        escreve(t);
        return;
    }
    const Gravacao g = lida->grava(t, escreve);
    // Tested before the conflicts, since listing differences makes sense only when the row is
    // still the record that was read.
    if (g.outraLinha) throw Recusa(sumiu);
    if (!g.gravou())
        throw Recusa(textoDivergencia(lida->divergencias(t, g.conflitos, nome)), kTituloDivergencia);
}

// The caller searches first and passes the outcome in achou, with t already on the row. On return
// the row is locked, freshly read and, if a reading was given, confirmed as the same record, so
// what the caller reads next is current. Each failure gives the same naoAchou text.
void travaRegistro(Livro& l, engine::Table& t, bool achou, DaTela<const LinhaLida> lida,
                   const QString& naoAchou, const QString& titulo, const QStringList& identidade) {
    if (!achou) throw Recusa(naoAchou, titulo);
    l.trava(t);
    // The lock read the row as stored now: deleted since it was found, or
    // not the record the screen showed (another record, or its code changed).
    if (t.eof() || t.deleted()) throw Recusa(naoAchou, titulo);
    if (!lida) return;
    if (identidade.isEmpty()) {
        if (!lida->mesmoRegistro(t)) throw Recusa(naoAchou, titulo);
        return;
    }
    // A copy takes the caller's identity fields, because the reading belongs to the screen and
    // must keep its own.
    LinhaLida lido = *lida;
    lido.identidade(identidade);
    if (!lido.mesmoRegistro(t)) throw Recusa(naoAchou, titulo);
}

// Compares as trimmed text, so "A" against "A  " is no change and "A" against "Q" is one. Without
// a reading, or when the field was not part of it, the answer is false: no change is known.
bool mudouDesdeALeitura(const engine::Table& t, DaTela<const LinhaLida> lida, const QString& campo) {
    if (!lida || lida->vazia()) return false;
    const QVariant lido = lida->lido(campo);
    return lido.isValid() && lido.toString().trimmed() != t.value(campo).toString().trimmed();
}

// The new status goes into the first half of the sentence, so "deste lançamento" and "Quitado"
// give "A situação deste lançamento foi alterada para Quitado", followed by the shared ending.
QString situacaoEmOutraEstacao(const QString& deste, const QString& agora) {
    return emOutraEstacao(QStringLiteral("A situação ") + deste + QStringLiteral(" foi alterada para ") +
                          agora);
}

// An empty reading means no record was chosen: nothing is locked and the code comes back empty.
// The table is the one passed in t, or else the one for the register type's alias, or else the
// reading's own alias.
QString travaCadastro(Livro& l, const CadastroLido& lido, engine::Table* t) {
    if (lido.vazio()) return QString();
    const TipoCadastro* tc = tipoCadastro(lido.alias());
    // The leading :: selects the global function; without it the name would find this one inside
    // fin. Its refusal text is turned into an exception so that it stops the operation as the
    // other refusals do.
    const CadastroTravado r =
        ::travaCadastro(l.unidade(), t ? *t : l.tab(tc ? tc->alias : lido.alias()), lido);
    if (!r.recusa.isEmpty()) throw Recusa(r.recusa);
    return r.codigo;
}

// Runs f as one unit of work. The Livro lives inside the try block, so on an exception it is
// destroyed, and the unit rolled back, before a handler runs. Refusals and table errors become a
// Resultado; other exceptions pass through to the caller after the same rollback.
Resultado executa(const std::function<void(Livro&)>& f) {
    Resultado r;
    try {
        Livro l;
        f(l);
        l.confirma();
    } catch (const Recusa& e) {
        r.ok = false;
        r.mensagem = e.mensagem;
        r.titulo = e.titulo;
    } catch (const engine::Error& e) {
        r.ok = false;
        r.mensagem = mensagemDeErro(e);
        r.titulo = QStringLiteral("Informação !");
    }
    return r;
}

// ---------------------------------------------------------------------------
// Numbering

namespace {

// Reads the last row of the current order, so the caller must already have cleared the scope and
// chosen an order that sorts by campo. An empty table gives 0, which makes the first id 1.
double ultimoNumero(engine::Table& t, const QString& campo) {
    t.goBottom();
    if (t.eof()) return 0;
    const QVariant v = t.value(campo);
    // Numeric fields arrive as double; a number held in a text field is converted from its
    // characters.
    return v.typeId() == QMetaType::Double ? v.toDouble() : VALTEXTO(v.toString());
}

}  // namespace

// Reserves a code by appending a row that holds it, and leaves the table on that row for the
// caller to fill. trocou becomes true only when a code was proposed and turned out to be taken.
QString novoCodigo(Livro& l, const QString& alias, const QString& campo, int largura, int ordem,
                   const QString& desejado, bool* trocou) {
    engine::Table& t = l.tab(alias);
    // Held until the function returns, so it covers the search, the append and the commit.
    // Released earlier, it would let another workstation pick the same code before this row is
    // stored.
    engine::Table::CodeLock trava = t.lockNextCode();
    t.clearScope();
    t.setOrder(ordem);
    QString codigo = desejado.trimmed().isEmpty() ? QString() : ZEROCOD(desejado, largura);
    // The seek runs only for a proposed code. An empty proposal goes straight to the next number.
    bool troca = codigo.isEmpty() || t.seek(codigo);
    if (troca) {
        codigo = PROXCOD(t, largura, campo, ordem);
        if (desejado.trimmed().isEmpty()) troca = false;  // nothing was proposed: not a change
    }
    l.acrescenta(t);
    t.setValue(campo, codigo);
    t.commit();
    if (trocou) *trocou = troca;
    return codigo;
}

// The numeric counterpart of novoCodigo, under the same lock: a last id of 41 gives 42. The table
// is left on the new row, and NOVOLANCAMENTOSLCB goes on to fill it.
double novoId(Livro& l, const QString& alias, const QString& campo, int ordem) {
    engine::Table& t = l.tab(alias);
    engine::Table::CodeLock trava = t.lockNextCode();
    t.clearScope();
    t.setOrder(ordem);
    const double id = ultimoNumero(t, campo) + 1;
    l.acrescenta(t);
    t.setValue(campo, id);
    t.commit();
    return id;
}

// ---------------------------------------------------------------------------
// Cash book

const QList<TipoFluxo>& tiposFluxo() {
    using F = Fluxo;
    using P = Parte;
    // Each row gives the kind, its letter, its direction, the start of the description, which
    // party field it fills and an optional cut for the complement. An empty direction leaves the
    // choice to the caller. The texts are more than labels: renomeiaCaixaDoDocumento recognises
    // stored rows by how they begin, so a reworded text would no longer match rows already saved.
    // The 39 for PagtoVendedor fits its 11-character text into the 50 that FLUXO keeps.
    static const QList<TipoFluxo> tipos = {
        {F::Manual, "", "", "", P::Nenhuma},
        {F::TransfContaCaixa, "", "C", "Transf.da conta:", P::Nenhuma},
        {F::TransfCaixaConta, "", "D", "Transf.p/ conta:", P::Nenhuma},
        {F::PagtoVendedor, "", "D", "Pagto.Ven.:", P::Nenhuma, 39},
        {F::CancPagtoVendedor, "", "C", "Cancelamento de Pagto a Vendedor:", P::Nenhuma},
        {F::ExclusaoMovEstoque, "", "", "Manutenção de Mov.Estq, Cód.Pro", P::Nenhuma},
        {F::VendaVista, "V", "C", "Venda a Vista:", P::Cliente},
        {F::EntradaVendaPrazo, "V", "C", "Entrada de Venda a Prazo:", P::Cliente},
        {F::EntradaVendaCheque, "V", "C", "Entrada de Venda c/Cheque:", P::Cliente},
        {F::EntradaVendaConvenio, "V", "C", "Entrada de Venda c/ Convênio:", P::Cliente},
        {F::CancVendaVista, "V", "D", "Cancelamento de Venda a Vista:", P::Cliente},
        {F::CancEntradaVendaPrazo, "V", "D", "Cancelamento de Entrada de V.a Prazo:", P::Cliente},
        {F::CancEntradaVendaCheque, "V", "D", "Cancelamento de Entrada de V.c/ Cheques:", P::Cliente},
        {F::CancEntradaVendaConvenio, "V", "D", "Canc.de Entrada de V.c/ Convênio:", P::Cliente},
        {F::CancVendaReceber, "V", "D", "Cancelamento de Conta a Receber:", P::Cliente},
        {F::OSVista, "S", "C", "O.S. a Vista:", P::Cliente},
        {F::EntradaOSPrazo, "O", "C", "Entrada de O.S. a Prazo:", P::Cliente},
        {F::EntradaOSCheque, "O", "C", "Entrada de O.S. c/Cheque:", P::Cliente},
        {F::EntradaOSConvenio, "O", "C", "Entrada de O.S. c/Convênio:", P::Cliente},
        {F::CancOSVista, "S", "D", "Cancelamento de O.S. a Vista:", P::Cliente},
        {F::CancEntradaOSPrazo, "S", "D", "Cancelamento de Entrada de O.S.a Prazo:", P::Cliente},
        {F::CancEntradaOSCheque, "S", "D", "Cancelamento de Entrada de O.S. c/Cheques:", P::Cliente},
        {F::CancEntradaOSConvenio, "S", "D", "Canc.de Entrada de O.S. c/Convênio:", P::Cliente},
        {F::CancOSReceber, "S", "D", "Cancelamento de Conta a Receber:", P::Cliente},
        {F::QuitaConvenio, "X", "C", "Quitando Lanc.Convênio, Código:", P::Cliente},
        {F::TarifaConvenio, "X", "D", "Tarifa convênio, código:", P::Nenhuma},
        {F::CancConvenio, "X", "D", "Cancelamento Lanc.Convênio, Código:", P::Cliente},
        {F::EstornoTarifaConvenio, "X", "C", "Estorno de Tarifa convênio, código:", P::Nenhuma},
        {F::RecebeReceber, "R", "C", "Recebimento de Contas a Receber.:Lanc.:", P::Cliente},
        {F::CancReceber, "R", "D", "Cancelamento de Contas a Receber.:Lanc.:", P::Cliente},
        {F::PagaPagar, "P", "D", "Pagamento de Contas a Pagar.:Lanc.:", P::Fornecedor},
        {F::CancPagar, "P", "C", "Cancelamento de Contas a Pagar.:Lanc.:", P::Fornecedor},
        {F::BaixaChequeRecebido, "H", "C", "Baixa de Cheque:", P::Cliente},
        {F::CancChequeRecebido, "H", "D", "Canc. de Cheque:", P::Cliente},
        {F::BaixaChequeAntigo, "H", "D", "Baixa de Cheque:", P::Nenhuma},
        {F::CancChequeAntigo, "H", "C", "Canc. de Cheque:", P::Nenhuma},
        {F::CompraVista, "F", "D", "Pedido de Compra a Vista:", P::Fornecedor},
        {F::EntradaCompraPrazo, "F", "D", "Entrada de Pedido de Compra:", P::Fornecedor},
        {F::EntradaCompraCheque, "F", "D", "Entrada de Ped.Compra c/Cheque:", P::Fornecedor},
        {F::CancCompraVista, "F", "C", "Cancelamento de Ped.Compra Fornec.:", P::Fornecedor},
        {F::CancEntradaCompraPrazo, "F", "C", "Canc.de Entrada de Ped.Compra a Prazo:", P::Fornecedor},
        {F::CancEntradaCompraCheque, "F", "C", "Cancelamento de Entrada de Ped.Compra:", P::Fornecedor},
        {F::PagaComissao, "C", "D", "Pag.Comissão Vendedor,Cod.Ven:", P::Nenhuma},
        {F::PagaComissaoTodas, "C", "D", "Pag.Comissão Vendedor,Cod.Ven.:", P::Nenhuma},
        {F::CancPagaComissao, "C", "C", "Canc.Pag.Comissão Vendedor,Documento:", P::Nenhuma},
        {F::EntradaEstoque, "M", "D", "Entrada Estq.: Cód.Pro.:", P::Fornecedor},
        {F::SaidaEstoque, "M", "C", "Saída Estq.: Cód.Pro.:", P::Nenhuma},
    };
    return tipos;
}

const TipoFluxo& tipoFluxo(Fluxo f) {
    for (const TipoFluxo& t : tiposFluxo())
        if (t.tipo == f) return t;
    // A kind absent from the table falls back to the first row, Manual, so that row has to stay
    // first.
    return tiposFluxo().first();
}

// Builds a cash row in memory without touching a table; lancaCaixa validates and stores it.
LinhaFluxo FLUXO(Fluxo f, const QString& complemento, double valor, const QDate& data, const QString& doc,
                 const QString& parte, const QString& dc) {
    const TipoFluxo& k = tipoFluxo(f);
    LinhaFluxo r;
    r.data = data;
    r.valor = ARRED(valor);
    // The kind's own direction wins, and dc counts only for kinds that have none.
    r.dc = k.dc.isEmpty() ? dc.left(1).toUpper() : k.dc;
    // The complement goes last because renaming looks for a code in the final ten characters. For
    // QuitaConvenio the text takes 31 characters and a ten-character code brings it to 41, inside
    // the limit of 50.
    r.refer = (k.texto + (k.corte > 0 ? complemento.left(k.corte) : complemento)).left(50);
    r.tipo = k.letra;
    r.doc = doc.left(10);
    // The party goes to the customer or the supplier field according to the kind. For kinds with
    // neither, a party passed in is dropped.
    if (k.parte == Parte::Cliente) r.codCli = parte;
    if (k.parte == Parte::Fornecedor) r.codFor = parte;
    return r;
}

// Returns the record number, the only handle a cash row has and the one excluiCaixa takes. Zero
// passes only with zeroAceito, and a negative value is refused even then.
int lancaCaixa(Livro& l, const LinhaFluxo& x, bool zeroAceito) {
    if (x.valor < 0 || (x.valor == 0 && !zeroAceito))
        throw Recusa(QStringLiteral("O valor deve ser maior que 0."));
    // Catches kinds without a fixed direction, such as Manual, when the caller gave neither C nor
    // D.
    if (x.dc != u"C" && x.dc != u"D") throw Recusa(QStringLiteral("Escolha Crédito ou Débito."));
    engine::Table& t = l.tab(QStringLiteral("FLU"));
    l.acrescenta(t);
    t.setValue(QStringLiteral("FLU_Data"), x.data);
    t.setValue(QStringLiteral("FLU_Valor"), x.valor);
    t.setValue(QStringLiteral("FLU_DC"), x.dc);
    t.setValue(QStringLiteral("FLU_Refer"), x.refer);
    t.setValue(QStringLiteral("FLU_Tipo"), x.tipo);
    t.setValue(QStringLiteral("FLU_Doc"), x.doc);
    t.setValue(QStringLiteral("FLU_CodCli"), x.codCli);
    // The supplier column is not present in every FLU table, so it is written only where it
    // exists.
    if (t.fieldExists(QStringLiteral("FLU_CodFor"))) t.setValue(QStringLiteral("FLU_CodFor"), x.codFor);
    t.commit();
    return t.recNo();
}

// Removes the row itself and posts no reversing entry. A record number beyond the table leaves it
// at the end, which travaRegistro reports as not found.
void excluiCaixa(Livro& l, int recno, DaTela<const LinhaLida> lida) {
    const QString naoAchou =
        QStringLiteral("Lançamento de caixa não encontrado, verifique se já não foi excluído.");
    engine::Table& t = l.tab(QStringLiteral("FLU"));
    t.goTo(recno);
    // A cash row has no code: its record number names it, and deleted since
    // is the one other answer (no row takes a deleted one's place while the
    // screen keeps the table open).
    travaRegistro(l, t, !t.eof(), lida, naoAchou);
    t.deleteRow();
}

// Adds credits and subtracts debits up to the day before de: credits of 500 and debits of 120 give
// 380. With only debitos set the result is -120, and with neither flag it is 0.
double saldoAnteriorCaixa(engine::Table& flu, const QDate& de, bool creditos, bool debitos) {
    // Per kind on order 6 (DC + date): only the kinds asked for are read.
    double saldo = 0;
    flu.clearScope();
    flu.setOrder(6);
    const QString ate = base::DTOS(de.addDays(-1));
    for (const QString& dc : {QStringLiteral("C"), QStringLiteral("D")}) {
        if ((dc == u"C" && !creditos) || (dc == u"D" && !debitos)) continue;
        // The bare letter as lower bound sorts before the dated keys of that kind, so the range
        // runs from the first row to the day before de.
        flu.setScope(dc, dc + ate);
        double soma = 0;
        for (flu.goTop(); !flu.eof(); flu.skip()) soma += flu.num(QStringLiteral("FLU_Valor"));
        saldo += dc == u"C" ? soma : -soma;
    }
    // flu belongs to the caller, and a scope left on it would hide rows from the next reader. The
    // order stays at 6.
    flu.clearScope();
    return saldo;
}

// Moves a document's cash rows and agreement entries from velho to novo. Both are expected at the
// full ten characters, since they are used as keys and the descriptions are cut by exactly ten.
void renomeiaCaixaDoDocumento(Livro& l, const QString& velho, const QString& novo, const QStringList& letras,
                              Fluxo cancReceber, const QString& lcoMod) {
    // Agreement rows are this document's only when they name one of its
    // entries: a sale and a service order may share a number.
    QSet<QString> entradasConvenio;
    {
        // The entry codes are collected before any rewriting. Once the last step has changed
        // LCO_Doc, a search under velho would no longer find them.
        engine::Table& lco = l.tab(QStringLiteral("LCO"));
        lco.clearScope();
        lco.setOrder(5);
        lco.setScope(velho, velho);
        for (lco.goTop(); !lco.eof(); lco.skip())
            if (lco.str(QStringLiteral("LCO_Mod")).trimmed() == lcoMod)
                entradasConvenio << lco.str(QStringLiteral("LCO_CODIGO")).trimmed();
        lco.clearScope();
    }
    const QString tarifa = tipoFluxo(Fluxo::TarifaConvenio).texto;
    const QString canReceber = tipoFluxo(cancReceber).texto;
    auto fluxo = [&](engine::Table& t) {
        // A fee row names its agreement entry, whose code may equal the old one.
        if (t.str(QStringLiteral("FLU_Refer")).startsWith(tarifa)) return;
        const QString ref = t.str(QStringLiteral("FLU_Refer")).trimmed();
        // Swaps the number at the end of the description, so "Venda a Vista:" plus the old number
        // keeps its text and gets the new one. Rows of the cancReceber kind keep their description
        // whole, yet still take the new document below.
        if (!ref.startsWith(canReceber) && ref.endsWith(velho))
            t.setValue(QStringLiteral("FLU_Refer"), ref.left(ref.size() - 10) + novo);
        t.setValue(QStringLiteral("FLU_Doc"), novo);
    };
    // For agreement rows the last ten characters name the entry, whose code does not change, so
    // just the document field is rewritten. Fee rows are left alone because they are filed under
    // the entry's code.
    auto fluxoConvenio = [&](engine::Table& t) {
        const QString ref = t.str(QStringLiteral("FLU_Refer")).trimmed();
        if (ref.startsWith(tarifa) || !entradasConvenio.contains(ref.right(10))) return;
        t.setValue(QStringLiteral("FLU_Doc"), novo);
    };
    // Order 3 starts with the direction, followed by the letter and the document, so credits and
    // debits need separate searches.
    for (const QString& dc : {QStringLiteral("C"), QStringLiteral("D")}) {
        for (const QString& letra : letras)
            reescreveLinhas(l, QStringLiteral("FLU"), 3, dc + letra + velho, fluxo);
        reescreveLinhas(l, QStringLiteral("FLU"), 3, dc + QStringLiteral("X") + velho, fluxoConvenio);
    }
    // Agreement entries of any status (order 5: document).
    reescreveLinhas(l, QStringLiteral("LCO"), 5, velho, [&](engine::Table& t) {
        if (t.str(QStringLiteral("LCO_Mod")).trimmed() == lcoMod) t.setValue(QStringLiteral("LCO_Doc"), novo);
    });
}

// ---------------------------------------------------------------------------
// Banks

namespace {

// Reads the account that cob is already on. When its bank is not found temBanco is not set, and
// the transfer functions refuse such an account.
Conta leConta(Livro& l, engine::Table& cob) {
    Conta c;
    c.id = int(cob.num(QStringLiteral("COB_ID")));
    c.apelido = cob.str(QStringLiteral("COB_Apelid")).trimmed();
    c.agencia = cob.str(QStringLiteral("COB_Agenci")).trimmed();
    c.conta = cob.str(QStringLiteral("COB_Conta")).trimmed();
    c.saldo = cob.num(QStringLiteral("COB_Saldo"));
    engine::Table& ban = l.tab(QStringLiteral("BAN"));
    ban.setOrder(1);
    if (ban.seek(double(cob.num(QStringLiteral("COB_IDBanc"))))) {
        c.temBanco = true;
        c.banco = ban.str(QStringLiteral("BAN_Nome")).trimmed();
    }
    return c;
}

QString textoConta(const QString& prefixo, const QString& apelido, const Conta& c) {
    return prefixo + apelido + QStringLiteral(" Banco:") + c.banco + QStringLiteral(" Ag.:") + c.agencia +
           QStringLiteral(" Conta:") + c.conta;
}

// Zero is tested apart from negative so that an unfilled amount gets its own message.
void checaDataValor(const QDate& data, double valor) {
    if (!data.isValid()) throw Recusa(QStringLiteral("O campo data precisa ser preenchido."));
    if (valor == 0) throw Recusa(QStringLiteral("O valor precisa ser preenchido."));
    if (valor < 0) throw Recusa(QStringLiteral("O valor deve ser maior que 0."));
}

}  // namespace

// A missing account is an empty optional, not a refusal, so each transfer can answer with its own
// text for origin or destination. COB is left on the account found.
std::optional<Conta> contaPorId(Livro& l, int id) {
    engine::Table& cob = l.tab(QStringLiteral("COB"));
    cob.setOrder(1);
    if (!cob.seek(double(id))) return std::nullopt;
    return leConta(l, cob);
}

std::optional<Conta> contaPorApelido(Livro& l, const QString& apelido) {
    engine::Table& cob = l.tab(QStringLiteral("COB"));
    cob.setOrder(2);
    // The key has to be built the way order 2 stores it: converted, upper case and padded to 20,
    // so a nickname of 5 letters gets 15 spaces. An empty nickname is answered before any search.
    const QString chave = CONVERTEOEM(apelido.trimmed()).toUpper();
    if (chave.isEmpty() || !cob.seek(chave.leftJustified(20, u' '))) return std::nullopt;
    return leConta(l, cob);
}

// Posts a bank entry and moves the account's balance with it. Bad input is refused by exception,
// but an unknown account returns 0 with nothing written, so callers must test the result.
int NOVOLANCAMENTOSLCB(Livro& l, int idCob, const QDate& data, const QString& dc, const QString& historico,
                       double valor, const QString& doc, const QString& mod, const QString& idMod) {
    const QString d = dc.trimmed().left(1).toUpper();
    if (d != u"C" && d != u"D") throw Recusa(QStringLiteral("Escolha Crédito ou Débito."));
    // Rounded before the test, so an amount that rounds to zero is refused as well.
    valor = ARRED(valor);
    if (valor <= 0) throw Recusa(QStringLiteral("O valor deve ser maior que 0."));
    if (!data.isValid()) throw Recusa(QStringLiteral("O campo data precisa ser preenchido."));
    engine::Table& cob = l.tab(QStringLiteral("COB"));
    cob.setOrder(1);
    if (!cob.seek(double(idCob))) return 0;
    // Debits are stored negative, so the balance is a plain sum and EXCLUIRLCB can undo an entry
    // without looking at its direction.
    const double assinado = d == u"D" ? -valor : valor;
    // The balance and its entry change in one unit: neither stays without the other.
    l.trava(cob);
    // The balance is read again after the lock. A figure taken earlier could overwrite a movement
    // posted by another workstation.
    cob.setValue(QStringLiteral("COB_Saldo"), ARRED(cob.num(QStringLiteral("COB_Saldo")) + assinado));
    cob.commit();
    // novoId leaves LCB on the row it has just appended, and the fields below go into that row.
    const double id = novoId(l, QStringLiteral("LCB"), QStringLiteral("LCB_ID"));
    engine::Table& t = l.tab(QStringLiteral("LCB"));
    t.setValue(QStringLiteral("LCB_IDCOB"), double(idCob));
    t.setValue(QStringLiteral("LCB_Data"), data);
    t.setValue(QStringLiteral("LCB_DC"), d);
    t.setValue(QStringLiteral("LCB_Histor"), historico.left(80));
    t.setValue(QStringLiteral("LCB_Valor"), assinado);
    t.setValue(QStringLiteral("LCB_Doc"), doc.left(10));
    t.setValue(QStringLiteral("LCB_Mod"), mod.left(3));
    t.setValue(QStringLiteral("LCB_IdMod"), idMod.left(10));
    t.commit();
    return int(id);
}

// The reverse of NOVOLANCAMENTOSLCB: takes the entry's amount out of the balance and then deletes
// the entry.
void EXCLUIRLCB(Livro& l, int idLcb, DaTela<const LinhaLida> lida) {
    const QString naoAchou = QStringLiteral(
        "Não foi possível encontrar o lançamento, verifique se o lançamento já não foi excluído.");
    engine::Table& t = l.tab(QStringLiteral("LCB"));
    t.clearScope();
    t.setOrder(1);
    // Removed meanwhile (its balance moved back there), or another entry
    // given the id since: the balance moves once, for the entry shown.
    travaRegistro(l, t, t.seek(double(idLcb)), lida, naoAchou);
    engine::Table& cob = l.tab(QStringLiteral("COB"));
    cob.setOrder(1);
    // An entry whose account is gone is refused and kept, since there is no balance to correct.
    if (!cob.seek(t.num(QStringLiteral("LCB_IDCOB"))))
        throw Recusa(QStringLiteral("Não foi possível encontrar a conta bancária, tente novamente."));
    l.trava(cob);
    // Subtracting the signed value works for both directions: a balance of 500 after a debit of
    // 120 is 380, and 380 - (-120) gives 500 again.
    cob.setValue(QStringLiteral("COB_Saldo"),
                 ARRED(cob.num(QStringLiteral("COB_Saldo")) - t.num(QStringLiteral("LCB_Valor"))));
    cob.commit();
    t.deleteRow();
}

// Returns the ids of the entries that a module's record generated, or an empty list when there are
// none.
QList<int> lancamentosDaOrigem(Livro& l, const QString& mod, const QString& idMod) {
    engine::Table& t = l.tab(QStringLiteral("LCB"));
    t.setOrder(3);
    // Both parts are padded and cut to fixed widths, 3 and 10, so that the 13 characters line up
    // with the key. A short module would otherwise run into the id.
    const QString chave = mod.leftJustified(3, u' ').left(3) + idMod.leftJustified(10, u' ').left(10);
    QList<int> ids;
    t.setScope(chave, chave);
    for (t.goTop(); !t.eof(); t.skip()) ids << int(t.num(QStringLiteral("LCB_ID")));
    t.clearScope();
    return ids;
}

int excluiLancamentosDaOrigem(Livro& l, const QString& mod, const QString& idMod) {
    // The ids are listed first because EXCLUIRLCB clears the scope and changes the order of this
    // same table, which would break a walk in progress.
    const QList<int> ids = lancamentosDaOrigem(l, mod, idMod);
    for (int id : ids) EXCLUIRLCB(l, id, semTela);
    return int(ids.size());
}

// Writes a debit on the origin and a credit of the same amount on the destination. Both accounts
// must exist and have a bank, and all of that is checked before the first lock.
void transfereEntreContas(Livro& l, int idOrigem, int idDestino, const QDate& data, double valor) {
    if (idOrigem == idDestino)
        throw Recusa(QStringLiteral("A conta de destino deve ser diferente da conta de origem."));
    checaDataValor(data, valor);
    const auto o = contaPorId(l, idOrigem);
    if (!o)
        throw Recusa(QStringLiteral(
            "A conta de origem não foi encontrada, verifique se a conta de origem não foi excluída."));
    if (!o->temBanco) throw Recusa(QStringLiteral("Banco de origem não encontrado."));
    const auto d = contaPorId(l, idDestino);
    if (!d)
        throw Recusa(QStringLiteral(
            "A conta de destino não foi encontrada, verifique se a conta de destino não foi excluída."));
    if (!d->temBanco) throw Recusa(QStringLiteral("Banco de destino não encontrado."));
    // Both accounts are locked before anything is written: a row another
    // workstation holds refuses the transfer while nothing has changed.
    engine::Table& cob = l.tab(QStringLiteral("COB"));
    cob.setOrder(1);
    for (int id : {idDestino, idOrigem}) {
        // The seek is needed before each lock, as both accounts are rows of the one shared COB
        // table and the lock applies to the current row.
        cob.seek(double(id));
        l.trava(cob);
    }
    const QString falha = QStringLiteral("Não foi possível realizar a transferência entre contas.");
    if (!NOVOLANCAMENTOSLCB(l, o->id, data, QStringLiteral("D"),
                            textoConta("Transf.p/conta:", d->apelido, *o), valor))
        throw Recusa(falha);
    // If this second entry fails, the exception also takes back the debit above when the call runs
    // under executa, since both belong to one unit.
    if (!NOVOLANCAMENTOSLCB(l, d->id, data, QStringLiteral("C"),
                            textoConta("Transf.da conta:", o->apelido, *d), valor))
        throw Recusa(falha);
}

namespace {

// Money between an account and the cash book: the bank entry on the account
// (`dc`), then the cash-book row of kind `fluxo`.
struct TextosTransferencia {
    // The two callers fill these by position, so a change in the order of the members must be
    // repeated in both.
    QString semConta, semBanco, dc, historico, falhou;
    Fluxo fluxo;
};

// dc applies to the bank side only; the cash side takes its direction from the kind, which must be
// the opposite one for the money to move rather than double.
void transfereComCaixa(Livro& l, int idCob, const QDate& data, double valor, const TextosTransferencia& tx) {
    checaDataValor(data, valor);
    const auto c = contaPorId(l, idCob);
    if (!c) throw Recusa(tx.semConta);
    if (!c->temBanco) throw Recusa(tx.semBanco);
    // The bank entry comes first because it can still fail on a missing account, and the cash row
    // is posted only after it succeeded.
    if (!NOVOLANCAMENTOSLCB(l, c->id, data, tx.dc, tx.historico, valor)) throw Recusa(tx.falhou);
    // FLUXO cuts the description at 50 characters. "Transf.da conta:" uses 16 of them, so a long
    // nickname or bank name pushes the account number out.
    lancaCaixa(
        l, FLUXO(tx.fluxo, c->apelido + " Banco:" + c->banco + " Ag.:" + c->agencia + " Conta:" + c->conta,
                 valor, data));
}

}  // namespace

// A transfer of 200 lowers the account's balance by 200 and posts a cash credit of 200.
void transfereContaCaixa(Livro& l, int idCob, const QDate& data, double valor) {
    transfereComCaixa(
        l, idCob, data, valor,
        {QStringLiteral(
             "A conta de origem não foi encontrada, verifique se a conta de origem não foi excluída."),
         QStringLiteral("Banco de origem não encontrado."), QStringLiteral("D"),
         QStringLiteral("Transferência para o caixa"),
         QStringLiteral("Não foi possível realizar a transferência para o caixa."), Fluxo::TransfContaCaixa});
}

// The opposite movement: the bank entry is a credit, and the TransfCaixaConta kind makes the cash
// row a debit.
void transfereCaixaConta(Livro& l, int idCob, const QDate& data, double valor) {
    transfereComCaixa(
        l, idCob, data, valor,
        {QStringLiteral(
             "A conta de destino não foi encontrada, verifique se a conta de destino não foi excluída."),
         QStringLiteral("Banco de destino não encontrado."), QStringLiteral("C"),
         QStringLiteral("Transferência do caixa"),
         QStringLiteral("Não foi possível realizar a transferência para a conta bancária."),
         Fluxo::TransfCaixaConta});
}

}  // namespace fin
