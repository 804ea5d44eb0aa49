// Received cheques: the screen on the filtered work-table component and the
// cheque dialog by mode; every change goes through the ledger.
#include "common/decodifica.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "commonscreens/campos_codigo.h"
#include "commonscreens/consultas.h"
#include "data/linha_lida.h"
#include "finance/cheques_telas.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/reg_util.h"

namespace {

const QString INFO = QStringLiteral("Informação");

// Converts the stored one-letter status to the word shown in the dialog. The value is trimmed
// first, so "B " still gives "Baixado"; a blank or unlisted letter gives an empty text instead of
// an error.
QString situacaoTexto(const QString& s) {
    const QString l = s.trimmed();
    if (l == u"A") return QStringLiteral("Aberto");
    if (l == u"B") return QStringLiteral("Baixado");
    if (l == u"V") return QStringLiteral("Voltou");
    if (l == u"C") return QStringLiteral("Cancelado");
    return QString();
}

// Built on the first call and shared from then on. The texts fill the struct by position, so their
// order must follow the fields of chq::TextosCheque; swapping two would still compile and show the
// wrong message.
const chq::TextosCheque& textos() {
    static const chq::TextosCheque t{
        QStringLiteral("Cheque não Pode ser Alterado, já Foi Baixado ou foi Cancelado ou Voltou"),
        QStringLiteral("Cheque não Pode ser Baixado, já Foi Baixado ou foi Cancelado ou Voltou"),
        QStringLiteral("Cheque já Cancelado ou Baixado, não pode ser colocado na Situação: Voltou"),
        QStringLiteral("Deseja Alterar a Situação do Cheque para: Voltou ?"),
        QStringLiteral("Cheque Recebido Voltou:")};
    return t;
}

// Collects what the user typed. Status and clearing date are left out: the date reaches GRAVA_CHE
// as a separate argument. For an existing cheque the caller replaces the code taken here with the
// one it looked up.
fin::ChequeRecebido doDialogo(kit::Dialog& d) {
    fin::ChequeRecebido c;
    c.codigo = d.text("CHE_Codigo");
    c.data = d.date("CHE_Data");
    c.bomPara = d.date("CHE_BOMP");
    c.codCli = d.text("CHE_CodCli");
    c.banco = d.text("CHE_Banco");
    c.agencia = d.text("CHE_Agen");
    c.cc = d.text("CHE_CC");
    c.valor = d.num("CHE_Valor");
    c.doc = d.text("CHE_DOC");
    c.numero = d.text("CHE_NUM");
    c.obs = d.text("CHE_OBS");
    c.titular = d.text("CHE_TIT");
    return c;
}

// Resets the form for another cheque; both dates go back to today rather than to blank. The code
// and the MANTER box are untouched, so a caller that has just saved must set the next code itself.
void limpa(kit::Dialog& d) {
    const QDate hoje = QDate::currentDate();
    for (const char* id : {"CHE_CodCli", "_NOMECLI", "CHE_Banco", "CHE_Agen", "CHE_CC", "CHE_DOC", "CHE_NUM",
                           "CHE_OBS", "CHE_TIT"})
        d.setValue(id, QString());
    d.setValue("CHE_Valor", 0.0);
    d.setValue("CHE_Data", hoje);
    d.setValue("CHE_BOMP", hoje);
}

// Tests only that a customer code was typed, not that the customer exists. On failure it puts the
// cursor back in the field, and the caller must stop the save.
bool checaCliente(kit::Dialog& d) {
    if (d.text("CHE_CodCli").trimmed().isEmpty()) {
        kit::MsgAlert(QStringLiteral("O Campo do Cliente precisa ser Preenchido"), INFO);
        d.setFocusNow("CHE_CodCli");
        return false;
    }
    return true;
}

// DADOS_CHE may run without a grid, in which case there is nothing to refresh.
void refiltra(filtro::Tela* tela) {
    if (tela) tela->filtra();
}

}  // namespace

// Shows the message of a failed result and hands the outcome back, so callers can test and report
// in one step. Success is silent.
bool CONFERE(const Resultado& r) {
    if (!r.ok) kit::MsgAlert(r.mensagem, r.titulo);
    return r.ok;
}

// Runs the ledger operation for the mode, then logs it. The cheque is taken by reference because
// the customer code, and for a new cheque possibly its own code, can change on the way; the caller
// sees the final values. Without a dialog the customer comes from c.codCli. Returns false once the
// failure has been shown.
bool GRAVA_CHE(ModoGravaCHE modo, fin::ChequeRecebido& c, DaTela<LinhaLida> lida, const QDate& dataBaixa,
               const kit::Dialog* dlg) {
    // Declared outside the lambda because the ledger step sets them and they are read only after
    // it has succeeded.
    bool trocou = false;
    QString log;
    // The customer as the dialog's code field found it.
    const CadastroLido cliente =
        dlg ? cadastroDoCampo(*dlg, QStringLiteral("CHE_CodCli"), QStringLiteral("CLI"))
            : CadastroLido::semTela(QStringLiteral("CLI"), c.codCli);
    const Resultado r = fin::executa([&](fin::Livro& l) {
        // Must come before the create or change below, which store the code it returns. Clearing
        // skips it because that call passes no customer at all.
        if (modo != reg::Modo::Baixar) c.codCli = fin::travaCadastro(l, cliente);
        if (modo == reg::Modo::Incluir) {
            fin::criaChequeRecebido(l, c, &trocou);
            log = QStringLiteral("Inclusão de Cheque Recebido:");
        } else if (modo == reg::Modo::Baixar) {
            // Only the code, the date and the row as read are passed, so nothing else in the
            // cheque structure can reach the ledger through a clearing.
            fin::baixaChequeRecebido(l, c.codigo, dataBaixa, lida);
            log = QStringLiteral("Baixa de Cheque Recebido:");
        } else {
            // The callback turns a field name into the label the user sees in the dialog; without
            // a dialog the raw field name is used.
            fin::alteraChequeRecebido(
                l, c, lida, [dlg](const QString& campo) { return dlg ? rotuloDoCampo(*dlg, campo) : campo; });
            log = QStringLiteral("Alteração de Cheque Recebido:");
        }
    });
    // Leaving here on failure keeps the log entry and the new-code notice for operations that went
    // through.
    if (!CONFERE(r)) return false;
    reg::LOG(log + c.codigo);
    if (trocou) AVISO_NOVOCODIGO(c.codigo);
    return true;
}

// Handles all cheque buttons. Incluir goes straight to the dialog; the other modes first need a
// current grid row, a matching record and a status that allows the action. Voltou and Cancelar
// then finish with a confirmation, while Alterar, Consultar and Baixar open the dialog filled from
// the record. A null grid is fine only for Incluir; otherwise the code stays empty and the no-row
// message ends the call.
void DADOS_CHE(ModoCHE modo, filtro::Tela* tela) {
    engine::Table& che = reg::T("CHE");
    QString codigo;
    LinhaLida lida;  // the row as the dialog reads it
    if (modo != reg::Modo::Incluir) {
        codigo = tela ? tela->atual("CHE_Codigo") : QString();
        if (codigo.trimmed().isEmpty()) {
            kit::MsgAlert(chq::semLinha(modo, true), INFO);
            return;
        }
        // Order 1 is the one by code, so it has to be active before seeking a code. The seek also
        // leaves the table on this cheque, and the status test, the cancel question and the
        // dialog's initial values all read from that position.
        che.setOrder(1);
        if (!che.seek(codigo)) {
            kit::MsgAlert(QStringLiteral("Cheque não encontrado, tente novamente"), INFO);
            return;
        }
        // Taken before the dialog opens and passed along at saving time, so the ledger receives
        // the row the user started from, not a later reading.
        lida = LinhaLida(che);
        const QString s = che.str("CHE_Situ");
        if (!chq::situacaoPermite(modo, s, textos())) return;
        // The buttons without a dialog act on the row the grid showed.
        const LinhaLida mostrada = tela ? tela->mostrada() : LinhaLida();
        if (modo == reg::Modo::Voltou) {
            chq::voltou(
                s, textos(), [&](fin::Livro& l) { fin::voltouChequeRecebido(l, codigo, mostrada); }, codigo,
                tela);
            return;
        }
        if (modo == reg::Modo::Cancelar) {
            // A cheque taken at a sale or service order: that document stays paid.
            const QString mod = che.str("CHE_MOD").trimmed();
            // For origin T or Q the question gains a sentence in front. With T and document 000123
            // it reads "Este cheque pagou a venda 000123, que continuará paga. Deseja Cancelar
            // Esse Cheque ?". Any other origin gets the plain question.
            QString pergunta = QStringLiteral("Deseja Cancelar Esse Cheque ?");
            if (mod == u"T" || mod == u"Q")
                pergunta =
                    QStringLiteral("Este cheque pagou %1 %2, que continuará paga. ")
                        .arg(mod == u"T" ? QStringLiteral("a venda") : QStringLiteral("a ordem de serviço"),
                             che.str("CHE_DOC").trimmed()) +
                    pergunta;
            chq::confirmaPasso(
                pergunta,
                [&](fin::Livro& l) { fin::cancelaChequeRecebido(l, codigo, mostrada, QDate::currentDate()); },
                QStringLiteral("Cancelamento de Cheque Recebido:"), codigo, tela);
            return;
        }
    }

    // Voltou and Cancelar need no title here, since both have returned before this point.
    static constexpr reg::TituloModo<ModoCHE> titulos[] = {{"Incluir", u"Inclusão de Cheques"},
                                                           {"Alterar", u"Alteração de Cheques"},
                                                           {"Consultar", u"Consulta de Cheques"},
                                                           {"Baixar", u"Baixa de Cheques"}};
    kit::Dialog d(QStringLiteral("fDados_CHE"), reg::tituloDe(titulos, modo));
    const bool novo = modo == reg::Modo::Incluir;
    const bool edita = novo || modo == reg::Modo::Alterar;
    // The duplicate check applies only to a new cheque; an existing one would always find its own
    // code.
    d.field("CHE_Codigo", "Código").picture("9999999999").width(10).valid([novo](kit::Dialog& dd) {
        return !novo || EXISTECOD(dd, "CHE_Codigo", "CHE", 1, 10, "CHE_Codigo");
    });
    d.field("CHE_Data", "Data Lançamento", kit::FieldKind::Date).sameRow();
    // Shared by F5 and the side button. The name is looked up again after the search so that it
    // matches the code now in the field.
    auto buscaCli = [](kit::Dialog& dd) {
        BUSCA_CLI(QStringLiteral("DADOS_CHE"), &dd, QStringLiteral("CHE_CodCli"));
        PEGA_NOMECLI(dd, "CHE_CodCli", "_NOMECLI");
    };
    d.field("CHE_CodCli", "Cliente")
        .width(6)
        .valid([](kit::Dialog& dd) { return PEGA_NOMECLI(dd, "CHE_CodCli", "_NOMECLI"); })
        .hotKey(Qt::Key_F5, buscaCli)
        .sideButton("BuscaCLI", "...", buscaCli);
    d.field("_NOMECLI", QString(), kit::FieldKind::ReadOnly).name("Nome do Cliente").width(50).sameRow();
    d.field("CHE_BOMP", "Bom Para", kit::FieldKind::Date);
    d.field("CHE_Valor", "Valor", kit::FieldKind::Number).picture("@E 999,999,999.99").sameRow();
    d.field("CHE_Banco", "Banco").width(20);
    d.field("CHE_Agen", "Agência").width(20).sameRow();
    d.field("CHE_CC", "C/C").width(20).sameRow();
    d.field("CHE_NUM", "Número Cheque").width(15);
    d.field("CHE_TIT", "Titular").width(50).sameRow();
    d.field("CHE_OBS", "Observações").width(60);
    d.field("CHE_DOC", "Documento").width(10);
    // Like _NOMECLI, this is display only: doDialogo never reads it back.
    d.field("_SITU", "Situação", kit::FieldKind::ReadOnly).width(10).sameRow();
    d.field("CHE_DBaixa", "Data da Baixa", kit::FieldKind::Date).sameRow();
    d.field("MANTER", "Manter os dados nos campos para facilitar o preenchimento do próximo cheque.",
            kit::FieldKind::Check)
        .visible(novo);

    if (modo != reg::Modo::Consultar) {
        // Captures the locals by reference, which works because the dialog runs and ends inside
        // this function.
        d.button("Gravar", "Gravar").action([&](kit::Dialog& dd) {
            // Clearing skips these checks because the customer and value fields are locked in that
            // mode.
            if (modo != reg::Modo::Baixar &&
                (!checaCliente(dd) || !chq::checaValor(dd, QStringLiteral("CHE_Valor"))))
                return;
            fin::ChequeRecebido c = doDialogo(dd);
            // The code found in the grid wins over the field's content, so the save always targets
            // the cheque that was opened.
            if (!novo) c.codigo = codigo;
            // A new cheque has no earlier row, hence semTela in place of one.
            if (!GRAVA_CHE(ModoGravaCHE::de(modo), c, novo ? DaTela<LinhaLida>(semTela) : lida,
                           dd.date("CHE_DBaixa"), &dd))
                return;
            // An existing cheque closes the dialog after saving; a new one keeps it open for the
            // next entry.
            if (!novo) {
                dd.close(1);
                return;
            }
            // With MANTER ticked the fields stay as they were, so the message is what tells the
            // user the save happened. Otherwise the emptied form shows it.
            if (dd.checked("MANTER"))
                kit::MsgInfo(QStringLiteral("Cheque gravado com sucesso."), INFO);
            else
                limpa(dd);
            // Needed in both cases, as neither branch above replaces the code just used.
            dd.setValue("CHE_Codigo", PROXCOD("CHE", 10, "CHE_Codigo"));
        });
        if (novo) d.button("Limpar", "Limpar").action([](kit::Dialog& dd) { limpa(dd); });
    }
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });

    d.onInit([&](kit::Dialog& dd) {
        if (novo) {
            limpa(dd);
            dd.setValue("CHE_Codigo", PROXCOD("CHE", 10, "CHE_Codigo"));
            // The hidden date is still read by Gravar, but GRAVA_CHE ignores it when including.
            dd.setVisible("CHE_DBaixa", false);
            dd.setFocusNow("CHE_Codigo");
            return;
        }
        for (const char* id :
             {"CHE_Codigo", "CHE_Banco", "CHE_Agen", "CHE_CC", "CHE_DOC", "CHE_NUM", "CHE_OBS", "CHE_TIT"})
            dd.setValue(id, che.str(id));
        mostraCadastro(dd, "CHE_CodCli", "_NOMECLI", "CLI", che.str("CHE_CodCli"));
        dd.setValue("CHE_Data", che.date("CHE_Data"));
        dd.setValue("CHE_BOMP", che.date("CHE_BOMP"));
        dd.setValue("CHE_Valor", che.num("CHE_Valor"));
        dd.setValue("CHE_DBaixa", che.date("CHE_DBaixa"));
        dd.setValue("_SITU", situacaoTexto(che.str("CHE_Situ")));
        dd.setEnabled("CHE_Codigo", false);
        // View and clearing lock the cheque's data. The search button is in the list too, since it
        // could otherwise still change the customer.
        if (!edita) {
            for (const char* id : {"CHE_Data", "CHE_CodCli", "BuscaCLI", "CHE_BOMP", "CHE_Valor", "CHE_Banco",
                                   "CHE_Agen", "CHE_CC", "CHE_NUM", "CHE_TIT", "CHE_OBS", "CHE_DOC"})
                dd.setEnabled(id, false);
        }
        dd.setEnabled("CHE_DBaixa", modo == reg::Modo::Baixar);
        // Must follow the loading of the stored date above, which would otherwise overwrite
        // today's suggestion.
        if (modo == reg::Modo::Baixar) {
            dd.setValue("CHE_DBaixa", QDate::currentDate());
            dd.setFocusNow("CHE_DBaixa");
        }
    });
    d.exec();
    // Runs once after the dialog ends, even if nothing was saved, so several cheques entered in a
    // row cost one refresh. Voltou and Cancelar never get here; they hand the grid to their
    // helpers instead.
    refiltra(tela);
}

// Describes the cheque screen as data for the generic filter. The lambda runs once, on first use,
// and the same object is returned afterwards, so the reference stays valid.
const filtro::Descricao& descCHE() {
    static const filtro::Descricao d = [] {
        filtro::Descricao x;
        x.dlg = "fManut_CHE";
        x.titulo = "Manutenção de Cheques";
        x.mestre = "CHE";
        x.trabalho = "CH1";
        chq::situacoes(x, "CHE");
        x.periodos = {{3, 6}, {4, 7}, {2, 5}};  // good-for, clearing, entry date
        // The last number lines up with a position in periodos: "Bom Para" 0, "Data da Baixa" 1,
        // "Data do Lançamento" 2, with customer and code on 0. Reordering periodos means revising
        // these as well.
        x.ordens = {{"Bom Para", 3, 0},
                    {"Data da Baixa", 4, 1},
                    {"Cliente", 5, 0},
                    {"Data do Lançamento", 2, 2},
                    {"Código", 1, 0}};
        x.parte = chq::parteCliente("MANUT_CHE", "Cód.Cliente", "Nome/Razão Social");
        filtro::BuscaRapida cod{
            .id = "BCOD", .rotulo = "Cód.Cheque:", .largura = 10, .zeros = 10, .ordem = 1};
        cod.naoAchou =
            "Nenhum Cheque com esse código foi encontrado, verifique se o código digitado está correto";
        filtro::BuscaRapida num{
            .id = "BNUM", .rotulo = "Nro.Cheque:", .largura = 10, .zeros = 0, .ordem = 11};
        num.naoAchou =
            "Nenhum Cheque com esse número foi encontrado, verifique se o número digitado está correto";
        // Unlike the code and number searches, this one uses the Comeca mode and takes the status
        // choice into account.
        filtro::BuscaRapida tit{.id = "BTIT",
                                .rotulo = "Titular:",
                                .largura = 50,
                                .zeros = 0,
                                .ordem = 12,
                                .modo = filtro::BuscaRapida::Modo::Comeca,
                                .usaSituacoes = true};
        tit.naoAchou =
            "Nenhum cheque desse titular foi encontrado, verifique se o nome digitado está correto";
        x.buscas = {cod, num, tit};
        using chq::coluna;
        x.colunas = {coluna("Código", "CHE_Codigo"),
                     chq::colunaSituacao("CHE"),
                     coluna("Bom Para", "CHE_BOMP"),
                     coluna("D.Emis.", "CHE_Data"),
                     coluna("D.Baixa", "CHE_DBaixa"),
                     coluna("Valor", "CHE_Valor", "@E 999,999,999.99", 14),
                     coluna("Cod.Cli", "CHE_CodCli", {}, 6),
                     coluna("Nome/R.Social do Cliente", "CHE_NomeC", {}, 30),
                     coluna("Banco", "CHE_Banco", {}, 15),
                     coluna("Agência", "CHE_Agen"),
                     coluna("Conta Corrente", "CHE_CC", {}, 12),
                     coluna("Número", "CHE_NUM", {}, 12),
                     coluna("Documento", "CHE_DOC"),
                     coluna("Titular", "CHE_TIT", {}, 30)};
        // The customer name is looked up from the master row's code and stored in the work row,
        // where the "Nome/R.Social do Cliente" column reads it.
        x.copiaExtra = [](engine::Table& m, engine::Table& t) {
            t.setValue("CHE_NomeC", RETORNA_NOMECLI(m.str("CHE_CodCli")));
        };
        // The last text of each entry names the mode, spelled as in the dialog's title table. The
        // handler passes the grid on so that DADOS_CHE can find the current row and refresh
        // afterwards.
        chq::botoes<ModoCHE>(x,
                             {{"Novo", "3.7.1", "Incluir"},
                              {"Alterar", "3.7.2", "Alterar"},
                              {"Consultar", "3.7.3", "Consultar"},
                              {"Baixar", "3.7.4", "Baixar"},
                              {"Cancelar", "3.7.5", "Cancelar"},
                              {"Cheque Voltou", "3.7.6", "Voltou"}},
                             [](ModoCHE m, filtro::Tela& t) { DADOS_CHE(m, &t); });
        return x;
    }();
    return d;
}

void MANUT_CHE() { filtro::MANUT(descCHE()); }
