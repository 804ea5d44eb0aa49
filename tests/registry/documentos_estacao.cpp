/*
 * Builds the sales, service orders, quotes and purchase orders that the station tests work on, and
 * drives their screens by script. The builders write through the same doc, orc and pdc calls that
 * save documents, close the tables and return the code used. The functions returning Outra pair a
 * change made by another station with the words expected in the refusal; each change takes the
 * document's code and returns whether it went through. The screen helpers register dialog handlers
 * first and only then run the screen, since the handlers act while it is open.
 */
#include "registry/documentos_estacao.h"

#include "kit/browse.h"
#include "kit/dialog.h"
#include "main.h"
#include "purchasing/compras.h"
#include "sales/orcamentos_telas.h"
#include "sales/vendas.h"
#include "service/servicos.h"
#include "support/sem_tela.h"

namespace estacao {

namespace {

// On the browse screen run by `tela` (its dialog `nome`, set up first by
// `antes`): the row of `codigo` chosen and `botao` pressed.
void naTela(const char* nome, const std::function<void()>& tela, const QString& codigo, const char* botao,
            const std::function<void(kit::Dialog&)>& antes = {}) {
    // The handler keeps references to the arguments and is used within tela() below, before they
    // go. A code that is not listed is reported, but the button and "Fechar" are still pressed so
    // that the screen returns.
    roteiro().onDialogOnce(nome, [&](kit::Dialog& m) {
        if (antes) antes(m);
        if (!escolhe(m.browse("GRID"), codigo)) ADD_FAILURE() << codigo.toStdString() << " not listed";
        m.press(botao);
        m.press("Fechar");
    });
    tela();
}

// The dialog `nome` the screen opens: `f`, then closed when still open.
void noDialogo(const char* nome, const std::function<void(kit::Dialog&)>& f) {
    // `f` is copied, unlike in naTela, because this function returns before the dialog opens. Call
    // it before the screen is run. `f` may close the dialog itself, so "Fechar" is pressed only if
    // it is still open.
    roteiro().onDialogOnce(nome, [f](kit::Dialog& d) {
        f(d);
        if (d.isOpen()) d.press("Fechar");
    });
}

}  // namespace

// ---------------------------------------------------------------------------
// Sales and service orders

QString novoDocumento(const doc::Perfil& perfil, const QString& codigo) {
    // The document takes exactly the code asked for: `trocou` coming back true, meaning another
    // code was given, fails the test.
    doc::Cabecalho c{codigo, kHoje, semTelaCli("000001"), semTelaVen("0001")};
    bool trocou = false;
    Relato rel;
    EXPECT_TRUE(doc::novoCabecalho(perfil, c, trocou, rel).ok);
    EXPECT_FALSE(trocou);
    // The sequence starts at "000" and is passed on from one line to the next, so the service line
    // below continues from the product line.
    QString seq = "000";
    bool achou = true;
    EXPECT_TRUE(
        doc::incluiLinha(perfil, c.codigo, doc::Linha{semTelaPro("1"), 1, 10}, seq, achou, semTela).ok);
    // Only a profile split into products and services gets the second line, marked "S": one
    // product at 10 and then one service at 20.
    if (perfil.dividido) {
        EXPECT_TRUE(
            doc::incluiLinha(perfil, c.codigo, doc::Linha{semTelaSer("7"), 1, 20, "S"}, seq, achou, semTela)
                .ok);
    }
    // The tables are left closed, so a caller opens what it needs next.
    CLOSE_ALL();
    return c.codigo;
}

// `perfil` is kept as a pointer inside the changes, so it must outlive the returned list.
QList<Outra> documentoFechado(const doc::Perfil* perfil, const QString& finalizada,
                              const QString& cancelada) {
    return {recusada(
                "finalizada lá",
                [perfil](const QString& c) {
                    doc::Pedido p{.lida = semTela, .documento = semTela};
                    p.forma = "V";
                    p.data = kHoje;
                    p.dataDocumento = kHoje;
                    p.codCli = "000001";
                    p.codVen = "0001";
                    // Totals are read from the document when the change runs, not when the list is
                    // built, so they match the lines it has by then.
                    p.total = doc::totalDocumento(*perfil, c);
                    p.produtos = doc::totalDocumento(*perfil, c, "P");
                    p.servicos = doc::totalDocumento(*perfil, c, "S");
                    Relato rel;
                    return doc::finaliza(*perfil, c, p, rel).ok;
                },
                finalizada),
            recusada(
                "cancelada lá",
                [perfil](const QString& c) {
                    Relato rel;
                    return doc::cancela(*perfil, c, rel, semTela).ok;
                },
                cancelada)};
}

// Adds to the code as a number and pads it back to ten digits: 0000000012 with 5000 gives
// 0000005012.
QString alem(const QString& codigo, int mais) {
    return QString::number(codigo.toLongLong() + mais).rightJustified(10, u'0');
}

Outra renumeradoLa(const doc::Perfil* perfil, bool outro, const QString& palavras) {
    const bool os = perfil->dividido;
    return recusada(
        !outro ? "código trocado lá"
        : os   ? "código trocado lá e dado a outra ordem de serviço"
               : "código trocado lá e dado a outra venda",
        [perfil, outro](const QString& c) {
            // The document moves 5000 codes up, which frees `c`. With `outro`, a new document is
            // then made under `c`, and the change counts as done only if it got that very code:
            // 0000000012 then names a different document from the one now at 0000005012.
            if (!doc::trocaCodigo(*perfil, c, alem(c, 5000), semTela).ok) return false;
            return !outro || novoDocumento(*perfil, c) == c;
        },
        palavras);
}

// Both forms of the change: the code left free, and the code given to another document.
QList<Outra> renumeradoLa(const doc::Perfil* perfil, const QString& palavras) {
    return {renumeradoLa(perfil, false, palavras), renumeradoLa(perfil, true, palavras)};
}

QList<Outra> documentoSumidoLa(const doc::Perfil* perfil, const QString& palavras) {
    // Key of the VB row: the profile's type followed by the code. Only that row is removed here,
    // not the document's lines.
    const auto apaga = [perfil](const QString& c) { return apagaLinha("VB", 1, perfil->tipo + c); };
    // The other document written as a row: a save here may hold its
    // customer's and salesperson's rows.
    const auto outro = [perfil, apaga](const QString& c) {
        // The new row is written only if the old one was deleted, so the code never stands twice.
        return apaga(c) && acrescentaLinha("VB", {{"VB_VS", perfil->tipo},
                                                  {"VB_Codigo", c},
                                                  {"VB_Data", kHoje},
                                                  {"VB_CodCli", "000001"},
                                                  {"VB_CodVen", "0001"},
                                                  {"VB_Situ", "A"}});
    };
    return {renumeradoLa(perfil, false, palavras), recusada("excluído lá", apaga, palavras),
            recusada("excluído e o código dado a outro lá", outro, palavras)};
}

void naTelaDeDocumentos(const doc::Perfil& perfil, const QString& codigo, const char* botao) {
    const bool os = perfil.dividido;
    naTela(os ? "fManut_OS" : "fManut_VB", os ? MANUT_OS : MANUT_VB, codigo, botao);
}

void noDocumento(const doc::Perfil& perfil, const QString& codigo, const char* botao,
                 const std::function<void(kit::Dialog&)>& f) {
    // The dialog's handler must be in place before the screen runs, because the button pressed
    // there is what opens the dialog.
    noDialogo(perfil.dividido ? "fDados_OS" : "fDados_VB", f);
    naTelaDeDocumentos(perfil, codigo, botao);
}

// ---------------------------------------------------------------------------
// Quotes and consigned sales

QString novoOrcamento(const orc::Tipo& t, double preco) {
    // The code is left empty for novoCabecalho to fill in; the lines below and the caller use the
    // one it puts in `c`.
    orc::Cabecalho c{QString(), kHoje, kHoje.addDays(10), semTelaCli("000001"), semTelaVen("0001")};
    bool trocou = false;
    Relato rel;
    EXPECT_TRUE(orc::novoCabecalho(t, c, trocou, rel).ok);
    // The sequence is asked for by the quote's code, so this has to follow the header. The one
    // line is three of product 1 at `preco`.
    QString seq = orc::sequenciaAtual(t, c.codigo);
    EXPECT_TRUE(orc::incluiLinha(t, c.codigo, orc::Linha{semTelaPro("1"), 3, preco}, seq, semTela).ok);
    CLOSE_ALL();
    return c.codigo;
}

// The two ways a quote stops being open: cancelled, or turned into a sale. As above, `t` must
// outlive the list.
QList<Outra> orcamentoFechado(const orc::Tipo* t, const QString& cancelado, const QString& transformado) {
    return {recusada(
                "cancelado lá",
                [t](const QString& c) {
                    Relato rel;
                    return orc::cancela(*t, c, rel, semTela).ok;
                },
                cancelado),
            recusada(
                "transformado lá",
                [t](const QString& c) {
                    doc::Transformado out;
                    return orc::transforma(*t, c, kHoje, out, semTela).ok;
                },
                transformado)};
}

Outra orcamentoDadoAOutroLa(const orc::Tipo* t, const QString& palavras) {
    return recusada(
        "excluído e o código dado a outro lá",
        [t](const QString& c) { return apagaLinha(t->pre, 1, c) && novoOrcamento(*t, 10) == c; }, palavras);
}

void naTelaDeOrcamentos(const orc::Tipo& t, const QString& codigo, const char* botao) {
    const bool vco = t.consignada;
    naTela(vco ? "fManut_VCO" : "fManut_ORC", vco ? MANUT_VCO : MANUT_ORC, codigo, botao);
}

void noOrcamento(const orc::Tipo& t, const QString& codigo, const std::function<void(kit::Dialog&)>& f,
                 const char* botao) {
    noDialogo(t.consignada ? "fDados_VCO" : "fDados_ORC", f);
    naTelaDeOrcamentos(t, codigo, botao);
}

// ---------------------------------------------------------------------------
// Purchase orders

pdc::Cabecalho cabecalhoPedido(const QString& codigo, const QString& doc) {
    // All three dates are today, and the supplier is 000001. An empty `codigo` leaves the
    // numbering to novoCabecalho.
    return {codigo, kHoje, kHoje, kHoje, doc, semTelaFor("000001")};
}

QString novoPedido() {
    pdc::Cabecalho c = cabecalhoPedido(QString(), "DOC-A");
    bool trocou = false;
    Relato rel;
    EXPECT_TRUE(pdc::novoCabecalho(c, trocou, rel).ok);
    QString seq = "000";
    // One line: two of product 1 at 50.
    EXPECT_TRUE(pdc::incluiItem(c.codigo, semTelaPro("1"), 2, 50, seq, semTela).ok);
    CLOSE_ALL();
    return c.codigo;
}

Outra pedidoDadoAOutroLa(const QString& palavras) {
    return recusada(
        "excluído e o código dado a outro lá",
        [](const QString& c) { return apagaLinha("PDC", 1, c) && novoPedido() == c; }, palavras);
}

pdc::Faturamento aVista() {
    pdc::Faturamento f;
    f.forma = "V";
    f.dFat = kHoje;
    f.dEnt = kHoje;
    // The same document number that novoPedido gives its orders.
    f.doc = "DOC-A";
    return f;
}

void naTelaDePedidos(const QString& codigo, const char* botao) {
    // The order is set before the row is looked for, since naTela runs this step ahead of its
    // search.
    naTela("fManut_PDC", MANUT_PDC, codigo, botao,
           [](kit::Dialog& m) { m.setValue("ORDEM", 6); });  // by code
}

void noPedido(const QString& codigo, const char* botao, const std::function<void(kit::Dialog&)>& f) {
    noDialogo("fDados_PDC", f);
    naTelaDePedidos(codigo, botao);
}

}  // namespace estacao
