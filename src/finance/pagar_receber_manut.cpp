// The ledger screens of payables and receivables ("Manutenção de Contas a
// Pagar/Receber") on the filtered work-table component, and the start-up
// agenda ("Ini": open instalments due up to today, no action buttons).
#include <QHash>
#include <memory>
#include <stdexcept>

#include "commonscreens/consultas.h"
#include "data/arquivos.h"
#include "finance/pagar_receber_comum.h"
#include "finance/pagar_receber_telas.h"
#include "finance/recibos.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"

namespace {

using fin::Lado;
using namespace fin::telas;

// The grid's columns, shown in this order. Each reads a field of the work table through a function
// that keeps its own copy of the field name, because the functions are called long after this one
// has returned.
QList<filtro::Coluna> colunas(const Lado& s) {
    const Textos& tx = textos(s);
    const QString pre = s.prefixo + u'_';
    const QString kM = kMoney;
    auto c = [](const QString& h, const QString& f, const QString& pic = QString()) {
        return filtro::Coluna{h, [f](engine::Table& t) { return t.value(f); }, pic, 0};
    };
    // The amount to pay is cut off at zero: an instalment of 100,00 with 120,00 paid shows 0,00,
    // not -20,00.
    QList<filtro::Coluna> l = {
        c(QStringLiteral("Lançamento"), pre + QStringLiteral("Codigo")),
        c(QStringLiteral("Cancelada ?"), pre + QStringLiteral("Can")),
        c(QStringLiteral("D.Vencimento"), pre + QStringLiteral("Venc")),
        c(QStringLiteral("Valor"), pre + QStringLiteral("Valor"), kM),
        filtro::Coluna{tx.colAPagar, [pre](engine::Table& t) { return QVariant(qMax(0.0, aPagar(t, pre))); },
                       kM, 0},
        c(QStringLiteral("Valor Pago"), pre + QStringLiteral("VPago"), kM),
        c(QStringLiteral("D.Pagto"), pre + QStringLiteral("DPAGTO")),
        c(QStringLiteral("Documento"), pre + QStringLiteral("DOC")),
        c(tx.colParteCod, s.campoParte),
        c(tx.colParteNome, s.campoNomeCopia),
        c(QStringLiteral("D.Emissão"), pre + QStringLiteral("Emis")),
        c(QStringLiteral("Referente"), pre + QStringLiteral("REFER")),
    };
    // Salesperson and commission exist for receivables alone. REC_NomeV is filled by copiaNomes
    // while the work table is being built.
    if (s.receber) {
        l << c(QStringLiteral("Cód.Ven./Func."), QStringLiteral("REC_CodVen"))
          << c(QStringLiteral("Nome do Vendedor/Funcionário"), QStringLiteral("REC_NomeV"))
          << c(QStringLiteral("Comissão(%)"), QStringLiteral("REC_ComiP"), QStringLiteral("@E 999,99%"))
          << c(QStringLiteral("Valor Comissão"), QStringLiteral("REC_ComiR"), kM);
    }
    return l;
}

// Each total names the situation letters it adds up, and a function gives one row's share. Open
// and settled rows feed four of the totals, cancelled rows only their own. The functions keep a
// reference to `s`, which must outlive the screen.
QList<filtro::Total> totais(const Lado& s) {
    const Textos& tx = textos(s);
    auto saldo = [&s](engine::Table& m) { return qMax(0.0, fin::leParcela(s, m).saldo()); };
    // Taken once, so that overdue and not yet due are split by the same day for all rows.
    const QDate hoje = QDate::currentDate();
    return {
        {QStringLiteral("TOTPAGAS"),
         tx.totPagas,
         {QStringLiteral("A"), QStringLiteral("Q")},
         [&s](engine::Table& m) { return m.num(s.campo(QStringLiteral("VPago"))); }},
        {QStringLiteral("TOTAPAGAR"), tx.totAPagar, {QStringLiteral("A"), QStringLiteral("Q")}, saldo},
        {QStringLiteral("TOTCANC"),
         QStringLiteral("Contas Canceladas"),
         {QStringLiteral("C")},
         [&s](engine::Table& m) {
             const fin::Parcela p = fin::leParcela(s, m);
             // A cancelled instalment counts with its full amount, whatever was paid: 100,00 plus
             // 5,00 additions less 10,00 discount gives 95,00.
             return p.valor + p.acre - p.desc;
         }},
        {QStringLiteral("TOTVENC"),
         QStringLiteral("Contas Vencidas"),
         {QStringLiteral("A"), QStringLiteral("Q")},
         [&s, hoje](engine::Table& m) {
             const fin::Parcela p = fin::leParcela(s, m);
             // Due today is not overdue yet: only an earlier date counts.
             return p.venc.isValid() && p.venc < hoje ? qMax(0.0, p.saldo()) : 0.0;
         }},
        {QStringLiteral("TOTAVENC"),
         QStringLiteral("Contas a Vencer"),
         {QStringLiteral("A"), QStringLiteral("Q")},
         [&s, hoje](engine::Table& m) {
             const fin::Parcela p = fin::leParcela(s, m);
             // The exact complement of the overdue test, so a row without a due date falls here
             // and the two totals together equal TOTAPAGAR.
             return p.venc.isValid() && p.venc < hoje ? 0.0 : qMax(0.0, p.saldo());
         }},
    };
}

// The action buttons, each with the key formed from the side's permission and a number. The
// numbers do not follow the position: the first button has .8 and the rest run from .1 to .7, so a
// new or moved button must not renumber the others.
QList<filtro::Botao> botoes(const Lado& s) {
    const Textos& tx = textos(s);
    const QString per = tx.permissao;
    const Lado* lado = &s;
    // Makes the action of a button that opens the instalment dialog in a given mode. The side is
    // captured as a pointer and the mode by value, since both locals are gone when a button is
    // pressed.
    auto dados = [lado](fin::ModoParcela modo) {
        return [lado, modo](filtro::Tela& t) { fin::dadosParcela(*lado, modo, &t); };
    };
    return {
        {QStringLiteral("Novo(Uma Parcela)"), per + QStringLiteral(".8"), dados("NovoUma")},
        {QStringLiteral("Novo(Várias Parcelas)"), per + QStringLiteral(".1"),
         [lado](filtro::Tela& t) { fin::lancaParcelas(*lado, &t); }},
        {QStringLiteral("Alterar"), per + QStringLiteral(".2"), dados("Alterar")},
        {QStringLiteral("Consultar"), per + QStringLiteral(".3"), dados("Consultar")},
        {QStringLiteral("Quitar"), per + QStringLiteral(".4"), dados("Quitar")},
        {tx.botaoTodas, per + QStringLiteral(".5"),
         [lado](filtro::Tela& t) { lado->receber ? QUITATREC(&t) : QUITATPAG(&t); }},
        {QStringLiteral("Cancelar"), per + QStringLiteral(".6"), dados("Cancelar")},
        {tx.botaoRecibo, per + QStringLiteral(".7"),
         [lado](filtro::Tela&) { ::preparaRecibo(*lado, OrigemRecibo::Manut); }},
    };
}

// The party's (and salesperson's) name, looked up once per code.
std::function<void(engine::Table&, engine::Table&)> copiaNomes(const Lado& s) {
    // Held by a shared pointer because a std::function may be copied, and all copies should fill
    // the same cache.
    auto nomes = std::make_shared<QHash<QString, QString>>();
    return [&s, nomes](engine::Table& m, engine::Table& t) {
        auto nome = [&](const QString& tipo, const QString& cod, auto busca) {
            // The letter in front keeps the two registers apart: party 0001 is stored as P0001 and
            // salesperson 0001 as V0001. An empty name is stored too, so a code that yields none
            // is not looked up again.
            const QString chave = tipo + cod;
            auto it = nomes->find(chave);
            if (it == nomes->end()) it = nomes->insert(chave, busca(cod));
            return *it;
        };
        const QString parte = m.str(s.campoParte);
        t.setValue(s.campoNomeCopia,
                   nome(QStringLiteral("P"), parte, [&s](const QString& x) { return nomeParte(s, x); }));
        if (s.receber)
            t.setValue(QStringLiteral("REC_NomeV"),
                       nome(QStringLiteral("V"), m.str(QStringLiteral("REC_CodVen")), [](const QString& x) {
                           // A receivable without a salesperson gets an empty name with no lookup.
                           return x.trimmed().isEmpty() ? QString() : RETORNA_NOMEVEN(x);
                       }));
    };
}

}  // namespace

// Assembles what filtro::MANUT needs to run the screen: tables, situations, orders, searches,
// columns, totals and buttons. The callbacks keep `s` by reference, so it must outlive the
// description.
filtro::Descricao descricaoLivro(const fin::Lado& s, bool agenda) {
    const Textos& tx = textos(s);
    filtro::Descricao d;
    d.dlg = tx.manutDlg;
    d.titulo = tx.manutTitulo;
    d.mestre = s.prefixo;
    d.trabalho = s.copia;
    d.situacao = [&s](engine::Table& m) {
        const fin::Parcela p = fin::leParcela(s, m);
        // Cancellation is tested first, so an instalment both paid and cancelled is "C". The
        // letters must match those in `situacoes`, in the totals and in the agenda's initial
        // choice.
        return p.cancelada ? QStringLiteral("C") : p.quitada() ? QStringLiteral("Q") : QStringLiteral("A");
    };
    d.situacoes = {{QStringLiteral("ABE"), QStringLiteral("Abertas"), QStringLiteral("A")},
                   {QStringLiteral("QUI"), QStringLiteral("Quitadas"), QStringLiteral("Q")},
                   {QStringLiteral("CAN"), QStringLiteral("Canceladas"), QStringLiteral("C")}};
    d.periodos = {{3, 8, false}, {4, 9, false}, {2, 7, false}};
    // The two arrays and `tx.ordens` are read in parallel, so each side needs at least six
    // captions. The first three options pair a work order with the period entry that begins with
    // the same number: option 1 has order 4 and period 1, which is {4, 9, false}. The other three
    // use period 0.
    const int trabalhos[] = {3, 4, 2, 6, 7, 1};
    const int periodos[] = {0, 1, 2, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        d.ordens << filtro::OpcaoOrdem{
            .caption = tx.ordens[i], .ordemTrabalho = trabalhos[i], .periodo = periodos[i]};
    d.grupoOrdens = QStringLiteral("Ordenado Por");
    filtro::Parte p;
    p.rotulo = tx.parteRotulo;
    p.rotuloNome = tx.parteNomeRotulo;
    p.valida = [&s](kit::Dialog& dd) {
        return pegaParte(s, dd, QStringLiteral("CODPARTE"), QStringLiteral("NOMEPARTE"), false);
    };
    // The lookup is followed by the same call as in `valida`, so the name field follows the code
    // just chosen.
    p.busca = [&s](kit::Dialog& dd) {
        buscaParte(s, dd, QStringLiteral("CODPARTE"));
        pegaParte(s, dd, QStringLiteral("CODPARTE"), QStringLiteral("NOMEPARTE"), false);
    };
    d.parte = p;
    // The entry code is searched with `zeros` at 10, the length PROXCOD is given when new codes
    // are made; the document has 0 there. Each search names its order, 1 or 6, which must fit the
    // field searched.
    d.buscas = {
        {.id = QStringLiteral("BUSCALANC"),
         .rotulo = QStringLiteral("Lançamento:"),
         .largura = 10,
         .zeros = 10,
         .ordem = 1,
         .modo = filtro::BuscaRapida::Modo::Exata,
         .usaSituacoes = false,
         .naoAchou = QStringLiteral("Lançamento não Cadastrado")},
        {.id = QStringLiteral("BUSCADOC"),
         .rotulo = QStringLiteral("Documento:"),
         .largura = 10,
         .zeros = 0,
         .ordem = 6,
         .modo = filtro::BuscaRapida::Modo::Exata,
         .usaSituacoes = false,
         .naoAchou = QStringLiteral("Nenhum lançamento possui esse Documento")},
    };
    d.buscasPersistem = true;
    d.caixasVoltamAoPeriodo = true;
    d.colunas = colunas(s);
    const QString pre = s.prefixo + u'_';
    d.vermelho = [pre](engine::Table& t) { return t.str(pre + QStringLiteral("Can")).startsWith(u'S'); };
    d.totais = totais(s);
    d.botoes = botoes(s);
    d.copiaExtra = copiaNomes(s);
    if (agenda) {
        // The early start date lets long overdue instalments into the agenda, and the single
        // letter limits it to open ones.
        d.inicioInicial = QDate(1900, 1, 1);
        d.letrasIniciais = {QStringLiteral("A")};
        d.somenteConsulta = true;
    }
    return d;
}

namespace {

// The tables are opened before the screen runs. The agenda has no action buttons, so it opens just
// the ledger, its work copy and the two registers the names come from.
void manut(const fin::Lado& s, bool agenda) {
    if (agenda)
        OPEN_FILES({s.prefixo, s.copia, s.parte, QStringLiteral("VEN")});
    else
        OPEN_FILES(textos(s).tabelasTela);
    filtro::MANUT(descricaoLivro(s, agenda));
}

}  // namespace

// An empty text opens the ordinary screen and "Ini" the agenda. Anything else throws, so a
// mistyped call shows up at once instead of opening the wrong screen.
AberturaLivro AberturaLivro::doTexto(const QString& t) {
    if (t.isEmpty()) return {};
    if (t == u"Ini") return "Ini";
    throw std::logic_error("the ledger screens do not open as \"" + t.toStdString() + '"');
}

void MANUT_PAG(AberturaLivro abertura) { manut(fin::PAGAR(), abertura.agenda); }
void MANUT_REC(AberturaLivro abertura) { manut(fin::RECEBER(), abertura.agenda); }
