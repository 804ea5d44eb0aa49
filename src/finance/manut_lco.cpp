// Agreement entries, commissions and payments to salespeople: screens on the
// filtered work-table component; settlements, payments and cancellations go
// through the ledger.
#include "common/decodifica.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "commonscreens/campos_codigo.h"
#include "commonscreens/consultas.h"
#include "data/ambiente.h"
#include "data/linha_lida.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/reg_util.h"

namespace {

const QString INFO = QStringLiteral("Informação");
// The returned reader holds the bare pointer, not a copy of the name, so the name has to outlive
// the description it is stored in. The column lists below pass string literals, which last for the
// whole run.
auto campo(const char* c) {
    return [c](engine::Table& t) { return t.value(c); };
}

// Called from copiaExtra while a row is being copied, so the guard is taken before the order is
// changed to 1 for the lookup by code. A code that is not found gives an empty name rather than an
// error, and the row is still shown.
QString nomeConvenio(const QString& cod) {
    engine::Table& t = reg::T("CON");
    reg::KeepOrder k(t, true);
    t.setOrder(1);
    return t.seek(cod) ? t.str("CON_Nome") : QString();
}

// ---------------------------------------------------------------------------
// Agreement entries

void quitar(filtro::Tela& tela) {
    // A blank code means that no entry is selected. The code and the row image are copied into
    // locals before the ledger unit starts, so the unit works from what was picked on the screen.
    const QString codigo = tela.atual("LCO_CODIGO");
    if (codigo.trimmed().isEmpty()) {
        kit::MsgAlert(QStringLiteral("É necessário selecionar o lançamento que deseja quitar no grid."),
                      INFO);
        return;
    }
    // The entry the grid showed, not whatever bears its code now.
    const LinhaLida mostrada = tela.mostrada();
    // The result is not tested here because the filter runs again either way. The last argument is
    // what sets this call apart from the one in quitarTodos, which passes true and reads the
    // returned flag to count settlements.
    CONFERE(fin::executa([&](fin::Livro& l) {
        fin::quitaLancamentoConvenio(l, codigo, mostrada, QDate::currentDate(), false);
    }));
    // Run after a failure too, so that the grid is rebuilt from the entries as they now stand.
    tela.filtra();
}

// Works in two passes: it first gathers the open entries from the work table, then settles them
// one by one. An empty grid is turned away before the question is asked.
void quitarTodos(filtro::Tela& tela) {
    if (!tela.temLinha()) {
        kit::MsgAlert(
            QStringLiteral(
                "Nenhum lançamento de convênios para quitar, faça um novo filtro e tente novamente."),
            INFO);
        return;
    }
    if (!kit::MsgYesNo(
            QStringLiteral("Deseja quitar todos os lançamentos que estão sendo mostrados no grid ?"),
            QStringLiteral("Confirme")))
        return;
    QList<std::pair<QString, LinhaLida>> abertos;  // as the grid showed them
    engine::Table& t = tela.trabalho();
    // mostrada() describes the row the table stands on, so it has to be taken inside the walk,
    // next to the code it belongs to. The list is complete before the first settlement, so the
    // second pass does not depend on the table's position. With rows in situations A, Q, A the
    // list gets two items.
    for (t.goTop(); !t.eof(); t.skip())
        if (t.str("LCO_Situ") == u"A") abertos << std::pair{t.str("LCO_CODIGO"), tela.mostrada()};
    // The two variables separate three endings: stopped by a failure, finished with nothing
    // settled, and finished with at least one settled.
    bool parou = false;
    int quitados = 0;
    // Each settlement is a unit of its own: those done before a failure stay
    // done. An entry another station settled or cancelled since the filter
    // is passed over.
    for (const auto& [c, mostrada] : abertos) {
        // Declared inside the loop so that an entry which is passed over cannot inherit true from
        // the one before it.
        bool quitou = false;
        if (!CONFERE(fin::executa([&](fin::Livro& l) {
                quitou = fin::quitaLancamentoConvenio(l, c, mostrada, QDate::currentDate(), true);
            }))) {
            // The first failure ends the batch: with five open entries and a failure on the third,
            // the fourth and fifth are not tried. GRAVAR_CCV does the opposite in its batch and
            // goes on to the next row.
            parou = true;
            break;
        }
        // An entry that is passed over returns false without being a failure, so it adds nothing
        // here and the loop goes on.
        quitados += quitou ? 1 : 0;
    }
    // After a stop neither text is shown, even if some entries were settled before it. Otherwise
    // the count decides: one settled out of three gives the success text, while zero gives the
    // advice to filter again, also when no row on the grid was in situation A.
    if (!parou)
        kit::MsgInfo(quitados == 0
                         ? QStringLiteral("Não foi encontrado nenhum lançamento para quitar, refaça o "
                                          "filtro e tente novamente")
                         : QStringLiteral("Lançamentos quitados com sucesso"),
                     INFO);
    tela.filtra();
}

void cancelar(filtro::Tela& tela) {
    const QString codigo = tela.atual("LCO_CODIGO");
    if (codigo.trimmed().isEmpty()) {
        kit::MsgAlert(QStringLiteral("É necessário selecionar o lançamento que deseja cancelar no grid."),
                      INFO);
        return;
    }
    // Filled inside the ledger unit and read after it. It starts as false so that a unit which
    // fails before the assignment leaves no warning to show.
    bool paga = false;
    const LinhaLida mostrada = tela.mostrada();
    // The order of the two operands matters: CONFERE runs the unit, which assigns paga, and &&
    // reads paga afterwards and only on success. The warning therefore appears when the entry was
    // cancelled but its commission, already paid, was left as it is.
    if (CONFERE(fin::executa([&](fin::Livro& l) {
            paga = fin::cancelaLancamentoConvenio(l, codigo, mostrada, QDate::currentDate(), QString());
        })) &&
        paga)
        kit::MsgAlert(
            QStringLiteral("A comissão para esse lançamento já foi paga, a comissão do vendedor não foi "
                           "cancelada, as comissões já pagas devem ser canceladas diretamente pelo módulo "
                           "de comissão de vendedores."),
            INFO);
    tela.filtra();
}

}  // namespace

// The description is built once, on the first call, and the same object is returned from then on.
// Its callbacks must not keep anything about a particular screen; they work on the tables and
// dialogs passed to them.
const filtro::Descricao& descLCO() {
    static const filtro::Descricao d = [] {
        filtro::Descricao x;
        x.dlg = "fManut_LCO";
        x.titulo = "Manutenção de Lançamentos de Convênios";
        x.mestre = "LCO";
        x.trabalho = "LC1";
        x.campoSituacao = "LCO_Situ";
        // The third value is the letter held in LCO_Situ. The same letters are used by the totals,
        // by the red rule and by the test for A in quitarTodos, so a change to one has to be made
        // in the others.
        x.situacoes = {{"ABE", "Abertos", "A"}, {"QUI", "Quitados", "Q"}, {"CAN", "Cancelados", "C"}};
        x.periodos = {{3, 4, true}};
        x.ordens = {{QString(), 1, 0}};
        x.parte = filtro::Parte{};
        x.parte->rotulo = "Convênio";
        x.parte->nome = "Nome do Convênio";
        x.parte->largura = 4;
        x.parte->valida = [](kit::Dialog& dd) { return PEGA_NOMECON(dd, "CODPARTE", "NOMEPARTE"); };
        x.parte->busca = [](kit::Dialog& dd) {
            // The search works on the code field, and the name is fetched again afterwards with
            // the same call that validates typed codes. Without that second step the name could
            // stay that of the previous agreement.
            BUSCA_CON(&dd, QStringLiteral("CODPARTE"), true);
            PEGA_NOMECON(dd, "CODPARTE", "NOMEPARTE");
        };
        // Two quick searches share the situations setting but differ in order, padding and
        // message: order 1 for the entry's code, order 5 for its document.
        filtro::BuscaRapida cod{.id = "BCOD", .rotulo = "Código:", .largura = 10, .zeros = 10, .ordem = 1};
        cod.usaSituacoes = true;
        cod.naoAchou = "Lançamento não Cadastrado.";
        filtro::BuscaRapida doc{.id = "BDOC", .rotulo = "Documento:", .largura = 10, .zeros = 0, .ordem = 5};
        doc.usaSituacoes = true;
        doc.naoAchou = "Nenhum lançamento com esse documento.";
        x.buscas = {cod, doc};
        x.buscasPersistem = true;
        // The settled total adds LCO_VPago while the other two add LCO_Valor. An entry of 100.00
        // that was settled for 97.00 adds 97.00 to the settled total; while it was open it added
        // 100.00 to the open one.
        x.totais = {{"TABE", "Abertos", {"A"}, [](engine::Table& t) { return t.num("LCO_Valor"); }},
                    {"TQUI", "Quitados", {"Q"}, [](engine::Table& t) { return t.num("LCO_VPago"); }},
                    {"TCAN", "Cancelados", {"C"}, [](engine::Table& t) { return t.num("LCO_Valor"); }}};
        // Most columns read a field through campo; the others compute their text or number when
        // the row is drawn. The fees column adds LCO_TarR and LCO_VTarP and rounds the sum with
        // ARRED, so 1.10 and 2.35 show as 3.45.
        x.colunas = {
            {"Lançamento", campo("LCO_CODIGO"), {}, 10},
            {"Situação", [](engine::Table& t) { return RETORNA_SITULCO(t.str("LCO_Situ")); }, {}, 8},
            {"Data", campo("LCO_Data"), {}, 10},
            {"D.Pagamento", campo("LCO_DataP"), {}, 10},
            {"Documento", campo("LCO_Doc"), {}, 10},
            {"Valor", campo("LCO_Valor"), "@E 999,999,999.99", 14},
            {"Valor Pago", campo("LCO_VPago"), "@E 999,999,999.99", 14},
            {"Convênio",
             [](engine::Table& t) {
                 // LCO_NCon is put in the work table by copiaExtra below, so this column depends
                 // on that step. Code 0012 with the name ABC gives 0012/ABC.
                 return QVariant(t.str("LCO_CodCon") + "/" + t.str("LCO_NCon").trimmed());
             },
             {},
             30},
            {"Tarifas(R$)",
             [](engine::Table& t) { return QVariant(ARRED(t.num("LCO_TarR") + t.num("LCO_VTarP"))); },
             "@E 999,999,999.99", 14},
            {"Módulo",
             [](engine::Table& t) {
                 // Y alone selects the service order text. Any other value, a blank one included,
                 // is shown as a sale.
                 return QVariant(t.str("LCO_Mod").trimmed() == u"Y" ? QStringLiteral("Ordem de Serviço")
                                                                    : QStringLiteral("Venda"));
             },
             {},
             16}};
        x.vermelho = [](engine::Table& t) { return t.str("LCO_Situ") == u"C"; };
        // m is the master row being read and t the work row being written. The agreement's name is
        // looked up from the code here so that the grid can show it from the work table.
        x.copiaExtra = [](engine::Table& m, engine::Table& t) {
            t.setValue("LCO_NCon", nomeConvenio(m.str("LCO_CodCon")));
        };
        // The handlers receive the screen itself, from which they take the current row and on
        // which they run the filter again when done.
        x.botoes = {{"Quitar", "3.14.1", quitar},
                    {"Quitar Todos", "3.14.2", quitarTodos},
                    {"Cancelar", "3.14.3", cancelar}};
        return x;
    }();
    return d;
}

void MANUT_LCO() { filtro::MANUT(descLCO()); }

// ---------------------------------------------------------------------------
// Commissions

void GRAVAR_CCV(Nomeado<OperacaoCCV> op, filtro::Tela& tela) {
    // The setting and the date are read once at the top and used by both ways of paying. In a
    // batch this gives each commission the same date, even if the run passes midnight.
    const bool pendentes = AMB().AMB_COMIP.trimmed() == u"S";
    const QDate hoje = QDate::currentDate();
    // This branch returns on its own, so the code below it deals with one selected commission, to
    // be paid or cancelled.
    if (op == OperacaoCCV::PagarTodas) {
        if (!kit::MsgYesNo(QStringLiteral("Deseja Pagar Todas as Comissões ?"), QStringLiteral("Confirme")))
            return;
        if (!tela.temLinha()) {
            kit::MsgAlert(
                QStringLiteral("Nesse período não existe nada para pagar, refaça o filtro em outro período e "
                               "tente novamente."),
                INFO);
            return;
        }
        // codInt is the key given to the ledger, doc serves the log line, and mostrada is the
        // image of the row as the grid had it.
        struct Linha {
            double codInt;
            QString doc;
            LinhaLida mostrada;
        };
        QList<Linha> linhas;
        engine::Table& t = tela.trabalho();
        // Rows are gathered whatever their situation, unlike in quitarTodos, which picks the open
        // ones first. Here the ledger call decides for each row and answers through its return
        // value.
        for (t.goTop(); !t.eof(); t.skip())
            linhas << Linha{t.num("CCV_CodInt"), t.str("CCV_Doc"), tela.mostrada()};
        for (const Linha& x : linhas) {
            // Decided on the row as read under its lock: one another station
            // paid, cancelled or released since the filter is seen as it is now.
            bool pagou = false;
            // The unit can end in three ways. With three rows, one paid, one failing and one
            // passed over, the user sees one message for the failure, the log gets one line for
            // the payment, and the third row leaves no trace.
            const Resultado r = fin::executa([&](fin::Livro& l) {
                pagou = fin::pagaComissao(l, x.codInt, true, pendentes, x.mostrada, hoje);
            });
            if (!r.ok) {
                kit::MsgAlert(r.mensagem, r.titulo);
                continue;  // a missing row is reported; the others are still paid
            }
            // Logged after the unit has succeeded, and only if it paid something, so that the log
            // does not mention payments that did not happen.
            if (pagou) reg::LOG(QStringLiteral("Pagamento de Comissão de Vendedor:") + x.doc);
        }
        tela.filtra();
        return;
    }
    const bool pagar = op == OperacaoCCV::Pagar;
    // Needed before the reads below, which take the key straight from the work table's current
    // row.
    if (!tela.temLinha()) {
        kit::MsgAlert(
            pagar ? QStringLiteral("Para pagar uma comissão é necessário selecionar a comissão que deseja "
                                   "pagar no GRID.")
                  : QStringLiteral("Para cancelar uma comissão é necessário selecionar a comissão que "
                                   "deseja cancelar no GRID."),
            INFO);
        return;
    }
    // Key, document and row image are copied before any question is shown or the filter runs
    // again, since either may take time or rebuild the work table.
    const double codInt = tela.trabalho().num("CCV_CodInt");
    const QString doc = tela.atual("CCV_Doc");
    // The commission the grid showed, not whatever bears its id now.
    const LinhaLida mostrada = tela.mostrada();
    if (pagar) {
        // Here the value returned by pagaComissao is not used: a unit that ends without an error
        // is logged as a payment. The false argument marks the single payment, where the batch
        // passes true.
        if (CONFERE(fin::executa(
                [&](fin::Livro& l) { fin::pagaComissao(l, codInt, false, pendentes, mostrada, hoje); })))
            reg::LOG(QStringLiteral("Pagamento de Comissão de Vendedor:") + doc);
        tela.filtra();
        return;
    }
    // Cancelling: the checks before the question.
    engine::Table& ccv = reg::T("CCV");
    // Order 6 is the one in which CCV is searched by CCV_CodInt, so it has to be set before the
    // seek.
    ccv.setOrder(6);
    // outroRegistro compares the row that CCV stands on, so it makes sense only after a successful
    // seek, and || keeps that order. A different commission found under the same id is treated as
    // not found.
    if (!ccv.seek(codInt) || mostrada.outroRegistro(ccv)) {
        kit::MsgAlert(QStringLiteral("Não Encontrei a Comissão para Cancelar"));
        return;
    }
    // Read from the master table and not from the grid, so a cancellation made since the filter
    // ran is noticed before the user is asked.
    if (ccv.str("CCV_Situ") == u"C") {
        kit::MsgAlert(QStringLiteral("Comissão Já Cancelada"));
        return;
    }
    if (!kit::MsgYesNo(QStringLiteral("Deseja Cancelar essa Comissão ?"), QStringLiteral("Confirme ?")))
        return;
    // The row image is handed over again because the question may stay open for a while. The
    // checks above spare the user a pointless question; the decision that counts is made inside
    // the unit.
    if (CONFERE(fin::executa([&](fin::Livro& l) { fin::cancelaComissao(l, codInt, mostrada, hoje); })))
        reg::LOG(QStringLiteral("Cancelamento de Comissão de Vendedor:") + doc);
    tela.filtra();
}

const filtro::Descricao& descCCV() {
    static const filtro::Descricao d = [] {
        filtro::Descricao x;
        x.dlg = "fManut_CCV";
        x.titulo = "Manutenção de Controle de Comissão";
        x.mestre = "CCV";
        x.trabalho = "TCV";
        x.campoSituacao = "CCV_Situ";
        // Paid commissions are stored as Q, although the filter's own id for them is PAG. The
        // totals and the red rule rely on these same letters.
        x.situacoes = {{"ABE", "Abertas", "A"},
                       {"PAG", "Pagas", "Q"},
                       {"PEN", "Pendentes", "P"},
                       {"CAN", "Canceladas", "C"}};
        x.periodos = {{5, 4}, {1, 3}};
        x.ordens = {{"Data do Pagmento", 3, 0}, {"Data do Lançamento", 1, 1}};
        x.ordemInicial = 1;
        x.parte = filtro::Parte{};
        x.parte->rotulo = "Vendedor / Funcionário";
        x.parte->nome = "Nome do Vendedor";
        x.parte->largura = 4;
        x.parte->valida = [](kit::Dialog& dd) { return PEGA_NOMEVEN(dd, "CODPARTE", "NOMEPARTE"); };
        x.parte->busca = [](kit::Dialog& dd) {
            BUSCA_VEN(QStringLiteral("MANUT_CCV"), &dd, QStringLiteral("CODPARTE"));
            PEGA_NOMEVEN(dd, "CODPARTE", "NOMEPARTE");
        };
        const QString pic = "@E 99,999,999.99";
        // One reader serves the four totals, because here the amount does not depend on the
        // situation. Contrast descLCO, where the settled total uses a different field.
        auto valor = [](engine::Table& t) { return t.num("CCV_Valor"); };
        x.totais = {{"TABE", "T.Abertas:", {"A"}, valor, pic},
                    {"TPAG", "T.Pagas:", {"Q"}, valor, pic},
                    {"TCAN", "T.Canceladas:", {"C"}, valor, pic},
                    {"TPEN", "T.Pendentes:", {"P"}, valor, pic}};
        x.colunas = {{"Cód.Ven.", campo("CCV_CodVen"), {}, 4},
                     {"Nome Vendedor/Funcionário", campo("CCV_NomeV"), {}, 30},
                     {"Data", campo("CCV_Data"), {}, 10},
                     {"Data Pag.", campo("CCV_DataP"), {}, 10},
                     {"Valor da Comissão", campo("CCV_Valor"), "@E 999,999,999.99", 14},
                     {"Situação",
                      [](engine::Table& t) { return QVariant(fin::BUSCASITUCCV(t.str("CCV_Situ"))); },
                      {},
                      7},
                     {"Lançamento", campo("CCV_Doc"), {}, 10},
                     {"Valor Total", campo("CCV_ValorT"), "@E 999,999,999.99", 14},
                     {"Comissão(%)", campo("CCV_ComiP"), "@E 999.99 %", 9},
                     {"Cód.Cli.", campo("CCV_CodCli"), {}, 6},
                     {"Nome do Cliente", campo("CCV_NomeC"), {}, 30}};
        x.vermelho = [](engine::Table& t) { return t.str("CCV_Situ") == u"C"; };
        x.copiaExtra = [](engine::Table& m, engine::Table& t) {
            // The seller's name is cut to 30 characters, the width of its column: a name of 40
            // loses its last 10. Both names are stored in the work row, where the columns above
            // read them.
            t.setValue("CCV_NomeV", RETORNA_NOMEVEN(m.str("CCV_CodVen")).left(30));
            t.setValue("CCV_NomeC", RETORNA_NOMECLI(m.str("CCV_CodCli")));
        };
        // The small lambdas adapt GRAVAR_CCV, which needs the operation as well, to the handler
        // form that takes just the screen.
        x.botoes = {
            {"Pagar", "3.9.1", [](filtro::Tela& t) { GRAVAR_CCV(OperacaoCCV::Pagar, t); }},
            {"Cancelar", "3.9.2", [](filtro::Tela& t) { GRAVAR_CCV(OperacaoCCV::Cancelar, t); }},
            {"Pagar Todas", "3.9.3", [](filtro::Tela& t) { GRAVAR_CCV(OperacaoCCV::PagarTodas, t); }}};
        return x;
    }();
    return d;
}

void MANUT_CCV() { filtro::MANUT(descCCV()); }

// ---------------------------------------------------------------------------
// Payments to salespeople

bool GRAVA_PVE(ModoGravaPVE modo, fin::PagamentoVendedor& p, DaTela<const LinhaLida> lida,
               const QString& motivo) {
    // Set by the ledger when the new payment could not keep the code it was given. It stays false
    // for a cancellation, which does not receive it.
    bool trocou = false;
    const bool novo = modo == reg::Modo::Novo;
    // p is taken by reference, so after the unit p.codigo is the code really saved. lida and
    // motivo matter only to the cancellation, and of p that path uses just the code.
    const Resultado r = fin::executa([&](fin::Livro& l) {
        if (novo)
            fin::novoPagamentoVendedor(l, p, &trocou);
        else
            fin::cancelaPagamentoVendedor(l, p.codigo, motivo, lida);
    });
    if (!CONFERE(r)) return false;
    if (novo) {
        // Log and notice come after the check and use the saved code. If the dialog proposed
        // 0000000015 and the payment was saved as 0000000016, both mention 0000000016.
        reg::LOG(QStringLiteral("Novo Pagamento a Vendedor:") + p.codigo);
        if (trocou) AVISO_NOVOCODIGO(p.codigo);
    }
    return true;
}

void DADOS_PVE(ModoPVE modo, filtro::Tela* tela) {
    // The first item of each row has to match a mode accepted by ModoPVE; the text is used both as
    // window title and as heading.
    static constexpr reg::TituloModo<ModoPVE> titulos[] = {
        {"Novo", u"Inclusão de Pagamento a Vendedor/Funcionários"},
        {"Cancelar", u"Cancelamento de Pagamento a Vendedor/Funcionários"},
        {"Consultar", u"Consulta de Pagamento a Vendedor/Funcionários"}};
    const bool novo = modo == reg::Modo::Novo;
    engine::Table& pve = reg::T("PVE");
    QString codigo;
    LinhaLida lida;  // the payment as the dialog reads it
    if (!novo) {
        // Without a screen the code stays empty, so cancelling and consulting stop at the message
        // below, while a new payment still works.
        codigo = tela ? tela->atual("PVE_Codigo") : QString();
        pve.setOrder(1);
        // The blank test comes first so that no search is made for an empty code. A successful
        // seek leaves PVE on the payment, and onInit reads its fields from there later, so nothing
        // in between may move the table.
        if (codigo.trimmed().isEmpty() || !pve.seek(codigo)) {
            kit::MsgAlert(
                QStringLiteral("Nenhum Pagamento a Vendedor Selecionado, para Cancelar ou Consultar é "
                               "necessário selecionar um pagamento a vendedor no grid"),
                INFO);
            return;
        }
        // Taken while PVE stands on the payment just found. It travels to GRAVA_PVE and lets the
        // cancellation compare the row with what the user saw.
        lida = LinhaLida(pve);
        // Tested for cancelling alone: a cancelled payment can still be consulted.
        if (modo == reg::Modo::Cancelar && pve.str("PVE_Can") == u"S") {
            kit::MsgAlert(
                QStringLiteral("Pagamento a Vendedor já Cancelado, não pode ser cancelado novamente !"),
                INFO);
            return;
        }
    }
    kit::Dialog d(QStringLiteral("fDados_PVE"), reg::tituloDe(titulos, modo));
    d.heading(reg::tituloDe(titulos, modo));
    d.field("PVE_Codigo", "Código", kit::FieldKind::ReadOnly).width(10);
    // Shared by F5 and the side button. The name is fetched after the search so that it matches
    // the code now in the field.
    auto buscaVen = [](kit::Dialog& dd) {
        BUSCA_VEN(QStringLiteral("DADOS_PVE"), &dd, QStringLiteral("PVE_CodVen"));
        PEGA_NOMEVEN(dd, "PVE_CodVen", "_NOMEVEN");
    };
    d.field("PVE_CodVen", "Vendedor/Funcionário")
        .width(4)
        .valid([](kit::Dialog& dd) { return PEGA_NOMEVEN(dd, "PVE_CodVen", "_NOMEVEN"); })
        .hotKey(Qt::Key_F5, buscaVen)
        .sideButton("BuscaVEN", "...", buscaVen);
    d.field("_NOMEVEN", QString(), kit::FieldKind::ReadOnly).name("Nome do Vendedor").width(50).sameRow();
    d.field("PVE_Data", "Data", kit::FieldKind::Date).required().value(QDate::currentDate());
    d.field("PVE_Refer", "Referente").width(50);
    d.field("PVE_Valor", "Valor", kit::FieldKind::Number).picture("@E 999,999,999.99").value(0.0);
    d.field("PVE_Can", "Cancelado", kit::FieldKind::ReadOnly).width(1).visible(!novo);
    d.field("PVE_MCan", "Motivo ").width(20).visible(!novo);
    // Consulting gets no save button, so closing is the way out. The action captures locals by
    // reference, which holds because exec() runs before this function returns.
    if (modo != reg::Modo::Consultar)
        d.button("Gravar", novo ? "Gravar" : "Cancelar").action([&](kit::Dialog& dd) {
            fin::PagamentoVendedor p{.codigo = novo ? dd.text("PVE_Codigo") : codigo,
                                     .data = dd.date("PVE_Data"),
                                     .vendedor = cadastroDoCampo(dd, "PVE_CodVen", "VEN"),
                                     .valor = dd.num("PVE_Valor"),
                                     .refer = dd.text("PVE_Refer")};
            // Both checks are limited to a new payment; when cancelling, these fields are disabled
            // and their values are not used. The focus goes to the field at fault and the dialog
            // stays open.
            if (novo && p.vendedor.vazio()) {
                kit::MsgAlert(
                    QStringLiteral("O Campo do Código do Vendedor/Funcionário precisa ser preenchido"), INFO);
                dd.setFocusNow("PVE_CodVen");
                return;
            }
            // Zero is refused along with negative values: 0.00 stops here and 0.01 goes on.
            if (novo && p.valor <= 0) {
                kit::MsgAlert(QStringLiteral("O Valor deve ser maior que 0, preencha o campo valor"), INFO);
                dd.setFocusNow("PVE_Valor");
                return;
            }
            // A new payment has no row read from the screen, so semTela takes the place of lida.
            // The dialog closes only when the save succeeds, and after a failure what was typed is
            // still there.
            if (GRAVA_PVE(ModoGravaPVE::de(modo), p, novo ? DaTela<const LinhaLida>(semTela) : lida,
                          dd.text("PVE_MCan")))
                dd.close(1);
        });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.onInit([&](kit::Dialog& dd) {
        if (novo) {
            // The code is a proposal made on opening. Another payment may take it before this one
            // is saved, which is why GRAVA_PVE reports a changed code.
            dd.setValue("PVE_Codigo", PROXCOD("PVE", 10, "PVE_Codigo"));
            return;
        }
        dd.setValue("PVE_Codigo", pve.str("PVE_Codigo"));
        mostraCadastro(dd, "PVE_CodVen", "_NOMEVEN", "VEN", pve.str("PVE_CodVen"));
        dd.setValue("PVE_Data", pve.date("PVE_Data"));
        dd.setValue("PVE_Refer", pve.str("PVE_Refer"));
        dd.setValue("PVE_Valor", pve.num("PVE_Valor"));
        // In a cancellation S shows the state the payment is about to have. This is display only,
        // since the save action does not read the field back.
        dd.setValue("PVE_Can", modo == reg::Modo::Cancelar ? QStringLiteral("S") : pve.str("PVE_Can"));
        dd.setValue("PVE_MCan", pve.str("PVE_MCan"));
        // The search button is listed along with the fields, as it would otherwise still let the
        // seller be replaced.
        for (const char* f : {"PVE_CodVen", "BuscaVEN", "PVE_Data", "PVE_Refer", "PVE_Valor"})
            dd.setEnabled(f, false);
        // The reason can be typed while cancelling; when consulting it is just shown.
        dd.setEnabled("PVE_MCan", modo == reg::Modo::Cancelar);
    });
    d.exec();
    // The filter runs however the dialog was closed, and is skipped when there was no screen to
    // begin with.
    if (tela) tela->filtra();
}

// Same scheme as the other two descriptions, but without totals or quick searches. PVE_Can doubles
// as the situation field: N is an active payment and S a cancelled one.
const filtro::Descricao& descPVE() {
    static const filtro::Descricao d = [] {
        filtro::Descricao x;
        x.dlg = "fManut_PVE";
        x.titulo = "Manutenção de Pagamentos a Vendedores";
        x.mestre = "PVE";
        x.trabalho = "TPV";
        x.campoSituacao = "PVE_Can";
        x.situacoes = {{"ATI", "Ativos", "N"}, {"CAN", "Cancelados", "S"}};
        x.periodos = {{2, 3, true}};
        x.ordens = {{QString(), 1, 0}};
        x.parte = filtro::Parte{};
        x.parte->rotulo = "Vendedor/Funcionário";
        x.parte->nome = "Nome do Vendedor";
        x.parte->largura = 4;
        x.parte->valida = [](kit::Dialog& dd) { return PEGA_NOMEVEN(dd, "CODPARTE", "NOMEPARTE"); };
        x.parte->busca = [](kit::Dialog& dd) {
            BUSCA_VEN(QStringLiteral("MANUT_PVE"), &dd, QStringLiteral("CODPARTE"));
            PEGA_NOMEVEN(dd, "CODPARTE", "NOMEPARTE");
        };
        x.colunas = {{"Código", campo("PVE_Codigo"), {}, 10},
                     {"Data", campo("PVE_Data"), {}, 10},
                     {"Referente", campo("PVE_Refer"), {}, 40},
                     {"Valor", campo("PVE_Valor"), "@E 999,999,999.99", 14},
                     {"Cancelado ?", campo("PVE_Can"), {}, 3},
                     {"Cód.Ven.", campo("PVE_CodVen"), {}, 4},
                     {"Nome do Vendedor", campo("PVE_NomeV"), {}, 30}};
        x.vermelho = [](engine::Table& t) { return t.str("PVE_Can") == u"S"; };
        x.copiaExtra = [](engine::Table& m, engine::Table& t) {
            t.setValue("PVE_NomeV", RETORNA_NOMEVEN(m.str("PVE_CodVen")));
        };
        // The mode is given as text that has to agree with the titles in DADOS_PVE. The screen's
        // address is passed, so cancelling and consulting can take the selected code from it.
        x.botoes = {{"Novo", "3.13.1", [](filtro::Tela& t) { DADOS_PVE("Novo", &t); }},
                    {"Cancelar", "3.13.2", [](filtro::Tela& t) { DADOS_PVE("Cancelar", &t); }},
                    {"Consultar", "3.13.3", [](filtro::Tela& t) { DADOS_PVE("Consultar", &t); }}};
        return x;
    }();
    return d;
}

void MANUT_PVE() { filtro::MANUT(descPVE()); }
