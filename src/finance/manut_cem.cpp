// Issued cheques (CEM00) and the legacy issued cheques (CEE00): screens on
// the filtered work-table component; every change goes through the ledger.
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
const QString SEM_CONTA = QStringLiteral(
    "Nenhuma conta bancária cadastrada, faça o cadastramento das contas bancárias em Cadastros->Contas "
    "Bancárias->Nova");

// Goes from account id back to nickname by asking IDCONTA for each one in turn, so the cost grows
// with the number of accounts. The ids come from the table as doubles, hence the cast. An account
// that no longer exists gives an empty string.
QString apelidoDe(double idCob) {
    for (const QString& a : APELIDOS_CONTAS())
        if (IDCONTA(a) == int(idCob)) return a;
    return QString();
}

// The letters are the ones held in CEM_Situ. An unknown or blank one gives an empty label rather
// than a wrong one.
QString situacaoCEM(const QString& s) {
    const QString l = s.trimmed();
    if (l == u"A") return QStringLiteral("Situação: Em Aberto");
    if (l == u"B") return QStringLiteral("Situação: Baixado");
    if (l == u"V") return QStringLiteral("Situação: Voltou");
    if (l == u"C") return QStringLiteral("Situação: Cancelado");
    return QString();
}

// The document an issued cheque paid, for the questions of "Cancelar" and "Excluir".
QString pagou(engine::Table& cem) {
    // CEM_MODULO says which kind of document was paid and CEM_IDMOD which one. For PAG the id may
    // be blank, and the general wording is then used. Any other module gives an empty string, so
    // the question stands alone.
    const QString m = cem.str("CEM_MODULO").trimmed();
    const QString id = cem.str("CEM_IDMOD").trimmed();
    if (m == u"PAG")
        return id.isEmpty()
                   ? QStringLiteral("Este cheque pagou contas a pagar, que continuarão pagas. ")
                   : QStringLiteral("Este cheque pagou a conta a pagar %1, que continuará paga. ").arg(id);
    if (m == u"PDC")
        return QStringLiteral("Este cheque pagou o pedido de compra %1, que continuará pago. ").arg(id);
    return QString();
}

const chq::TextosCheque& textosCEM() {
    // Filled by position: refusal to alter, refusal to clear, refusal to mark as returned, the
    // question, and the log text. Swapping two lines compiles but shows the wrong message.
    static const chq::TextosCheque t{
        QStringLiteral("Cheque não pode ser alterado, já foi Baixado ou foi cancelado ou voltou."),
        QStringLiteral("Cheque não pode ser baixado, já foi baixado ou foi cancelado ou voltou."),
        QStringLiteral("Cheque já cancelado ou baixado, não pode ser colocado na situação: voltou"),
        QStringLiteral("Deseja alterar a situação do cheque para: voltou ?"),
        QStringLiteral("Cheque emitido voltou:")};
    return t;
}

const chq::TextosCheque& textosCEE() {
    // Same positions as textosCEM; the wording, log text included, belongs to the legacy screen.
    static const chq::TextosCheque t{
        QStringLiteral("Cheque não Pode ser Alterado, já Foi Baixado ou foi Cancelado ou Voltou"),
        QStringLiteral("Cheque não Pode ser Baixado, já Foi Baixado ou foi Cancelado ou Voltou"),
        QStringLiteral("Cheque já Cancelado ou Baixado, não pode ser colocado na Situação: Voltou"),
        QStringLiteral("Deseja Alterar a Situação do Cheque para: Voltou ?"),
        QStringLiteral("Cheque Emitido Voltou:")};
    return t;
}

// Stops at the first failure, in the order value, supplier, account. The supplier and account
// checks put the focus on their field. IDCONTA answers a negative number for an unknown nickname,
// and doDialogo stores its answer without testing it, so this must run first.
bool checaCEM(kit::Dialog& d) {
    if (!chq::checaValor(d, QStringLiteral("CEM_Valor"))) return false;
    if (d.text("CEM_CodFor").trimmed().isEmpty()) {
        kit::MsgAlert(QStringLiteral("O Campo do código do fornecedor precisa ser preenchido."), INFO);
        d.setFocusNow("CEM_CodFor");
        return false;
    }
    if (IDCONTA(d.text("CONTA")) < 0) {
        kit::MsgAlert(
            QStringLiteral("Conta bancária não encontrada, verifique se escolheu uma conta bancária."), INFO);
        d.setFocusNow("CONTA");
        return false;
    }
    return true;
}

// Collects the fields into the form the ledger takes; `id` is 0 for a new cheque. The clearing
// date is not among them: it goes to GRAVA_CEM as a separate argument, because it matters to
// clearing alone.
fin::ChequeEmitido doDialogo(kit::Dialog& d, double id) {
    fin::ChequeEmitido c;
    c.id = id;
    c.codigo = d.text("CEM_Codigo");
    c.data = d.date("CEM_Data");
    c.bomPara = d.date("CEM_BOMP");
    c.codFor = d.text("CEM_CodFor");
    c.idCob = IDCONTA(d.text("CONTA"));
    c.valor = d.num("CEM_Valor");
    c.doc = d.text("CEM_DOC");
    c.numero = d.text("CEM_NUM");
    c.obs = d.text("CEM_OBS");
    return c;
}

// Leaves the code and the account as they are. The callers draw the next code themselves, and
// keeping the account spares choosing it again for each cheque of a batch.
void limpaCEM(kit::Dialog& d) {
    const QDate hoje = QDate::currentDate();
    for (const char* id : {"CEM_CodFor", "_NOMEFOR", "CEM_NUM", "CEM_DOC", "CEM_OBS"})
        d.setValue(id, QString());
    d.setValue("CEM_Valor", 0.0);
    d.setValue("CEM_Data", hoje);
    d.setValue("CEM_BOMP", hoje);
}

// The cheque dialog may be opened without a grid, in which case there is nothing to refresh.
void refiltra(filtro::Tela* tela) {
    if (tela) tela->filtra();
}

}  // namespace

// Finds the caption the user sees for a column, so that a message can name the field as the screen
// does. Case is ignored and trailing colons are dropped: "CEM_VALOR" finds CEM_Valor and gives
// "Valor". If the column is not shown, or its caption is blank, the column name itself is
// returned.
QString rotuloDoCampo(const kit::Dialog& d, const QString& campo) {
    for (const QString& id : d.shownIds())
        if (id.compare(campo, Qt::CaseInsensitive) == 0) {
            QString r = d.caption(id).trimmed();
            while (r.endsWith(u':')) r.chop(1);
            if (!r.trimmed().isEmpty()) return r.trimmed();
        }
    return campo;
}

// Saves a new, altered or cleared cheque as one ledger unit and returns whether it was done. `c`
// is taken by reference because it is updated: the supplier code is replaced by the one
// travaCadastro returns, and creation may give the cheque another code. `dlg` may be null; the
// supplier then comes from c.codFor and messages use column names.
bool GRAVA_CEM(ModoGravaCEM modo, fin::ChequeEmitido& c, DaTela<LinhaLida> lida, const QDate& dataBaixa,
               const kit::Dialog* dlg) {
    bool trocou = false;
    QString log;
    // The supplier as the dialog's code field found it.
    const CadastroLido fornecedor =
        dlg ? cadastroDoCampo(*dlg, QStringLiteral("CEM_CodFor"), QStringLiteral("FOR"))
            : CadastroLido::semTela(QStringLiteral("FOR"), c.codFor);
    const Resultado r = fin::executa([&](fin::Livro& l) {
        // Comes before either branch, so that the cheque is written with the supplier code this
        // call returns.
        c.codFor = fin::travaCadastro(l, fornecedor);
        if (modo == reg::Modo::Incluir) {
            fin::criaChequeEmitido(l, c, &trocou);
            log = QStringLiteral("Novo cheque emitido:");
            return;
        }
        // Clearing also saves what was changed on the dialog, in the same unit.
        fin::alteraChequeEmitido(
            l, c, lida, [dlg](const QString& campo) { return dlg ? rotuloDoCampo(*dlg, campo) : campo; },
            modo == reg::Modo::Baixar);
        // Follows the alteration, so the cheque is cleared with the values just saved. Both steps
        // get the same `lida`, the row as the dialog read it.
        if (modo == reg::Modo::Baixar) fin::baixaChequeEmitido(l, c.id, dataBaixa, lida);
        log = modo == reg::Modo::Baixar ? QStringLiteral("Baixa de cheque emitido:")
                                        : QStringLiteral("Alteração de cheque emitido:");
    });
    // On failure nothing is logged or announced, and `c` may already have been changed.
    if (!CONFERE(r)) return false;
    reg::LOG(log + ZEROCOD(c.codigo, 10));
    // By now c.codigo holds the code actually saved, which differs from the one the user saw.
    if (trocou) AVISO_NOVOCODIGO(c.codigo);
    return true;
}

// Entry point for the buttons of the issued cheque screen. Returned, cancel and exclude act at
// once and leave; include, alter, consult and clear go on to the dialog. `tela` may be null, but
// without it no row can be picked, so modes other than include end in the "no row" message.
void DADOS_CEM(ModoCEM modo, filtro::Tela* tela) {
    const QStringList contas = APELIDOS_CONTAS();
    // checaCEM requires an account, so without one no cheque could be saved.
    if (contas.isEmpty()) {
        kit::MsgAlert(SEM_CONTA, INFO);
        return;
    }
    engine::Table& cem = reg::T("CEM");
    double id = 0;
    QString codigo;
    LinhaLida lida;  // the row as the dialog reads it
    if (modo != reg::Modo::Incluir) {
        // The grid shows a work table, so the id is taken from there and the cheque is then sought
        // in CEM itself. It can be missing if another workstation excluded it after the grid was
        // filled.
        if (tela && tela->temLinha()) id = tela->trabalho().num("CEM_Id");
        if (id == 0) {
            kit::MsgAlert(chq::semLinha(modo, false), INFO);
            return;
        }
        cem.setOrder(1);
        if (!cem.seek(id)) {
            kit::MsgAlert(QStringLiteral("Cheque não encontrado, tente novamente."), INFO);
            return;
        }
        codigo = cem.str("CEM_Codigo");
        // Taken while CEM stands on the cheque, the same row onInit puts on the dialog. The ledger
        // gets it on saving as the state the user started from, so it must not be read again
        // later.
        lida = LinhaLida(cem);
        const QString s = cem.str("CEM_Situ");
        // Tests the cheque's situation before anything is asked or opened.
        if (!chq::situacaoPermite(modo, s, textosCEM())) return;
        // The buttons without a dialog act on the row the grid showed.
        const LinhaLida mostrada = tela ? tela->mostrada() : LinhaLida();
        if (modo == reg::Modo::Voltou) {
            chq::voltou(
                s, textosCEM(), [&](fin::Livro& l) { fin::voltouChequeEmitido(l, id, mostrada); }, codigo,
                tela);
            return;
        }
        if (modo == reg::Modo::Cancelar || modo == reg::Modo::Excluir) {
            const bool cancela = modo == reg::Modo::Cancelar;
            // Applies to cancelling alone; a cheque that is already cancelled passes this test
            // when it is being excluded.
            if (cancela && s == u"C") {
                kit::MsgAlert(QStringLiteral("O cheque já está cancelado."), INFO);
                return;
            }
            // Kept now because the log line is written after the exclusion, when the row can no
            // longer be relied on.
            const QString numero = cem.str("CEM_NUM").trimmed();
            if (!kit::MsgYesNo(pagou(cem) + (cancela ? QStringLiteral("Deseja cancelar esse cheque ?")
                                                     : QStringLiteral("Deseja excluir esse cheque ?")),
                               QStringLiteral("Confirme")))
                return;
            const fin::ModoExcluiCEM fim = fin::ModoExcluiCEM::de(modo);
            const Resultado r =
                fin::executa([&](fin::Livro& l) { fin::EXCLUIRCANCELARCEM(l, fim, id, mostrada); });
            // Leaves before the log and the refresh, so a refused step leaves no trace of having
            // been done.
            if (!r.ok) {
                kit::MsgAlert(r.mensagem, r.titulo);
                return;
            }
            if (cancela) {
                reg::LOG(QStringLiteral("Cancelamento de cheque emitido:") + codigo);
                // The grid is filtered again before the message, so the user reads it over the new
                // situation.
                refiltra(tela);
                kit::MsgInfo(QStringLiteral("Cheque cancelado com sucesso."), INFO);
            } else {
                reg::LOG(QStringLiteral("Exclusão de cheque emitido:") + codigo + QStringLiteral(",nro.:") +
                         numero);
                refiltra(tela);
                kit::MsgInfo(QStringLiteral("Cheque excluído com sucesso."), INFO);
            }
            return;
        }
    }

    // Just the four modes that open the dialog need a title; the other three have returned above.
    static constexpr reg::TituloModo<ModoCEM> titulos[] = {{"Incluir", u"Inclusão de Cheques Emitidos"},
                                                           {"Alterar", u"Alteração de Cheques Emitidos"},
                                                           {"Consultar", u"Consulta de Cheques Emitidos"},
                                                           {"Baixar", u"Baixa de Cheques Emitidos"}};
    kit::Dialog d(QStringLiteral("fDados_CEM"), reg::tituloDe(titulos, modo));
    const bool novo = modo == reg::Modo::Incluir;
    // An existing cheque keeps its code, which would be found as a duplicate of itself, so the
    // test is skipped for it.
    d.field("CEM_Codigo", "Código").picture("9999999999").width(10).valid([novo](kit::Dialog& dd) {
        return !novo || EXISTECOD(dd, "CEM_Codigo", "CEM", 2, 10, "CEM_Codigo");
    });
    d.field("CEM_Data", "Data", kit::FieldKind::Date).sameRow();
    // The name is fetched right after the search, so that it follows whatever code the search left
    // in the field. F5 and the "..." button share this.
    auto buscaFor = [](kit::Dialog& dd) {
        BUSCA_FOR(QStringLiteral("DADOS_CEM"), &dd, QStringLiteral("CEM_CodFor"));
        PEGA_NOMEFOR(dd, "CEM_CodFor", "_NOMEFOR");
    };
    // A new supplier is only made: the field keeps what it held.
    auto novoFor = [](kit::Dialog&) { DADOS_FOR(reg::Modo::NovoFora); };
    d.field("CEM_CodFor", "Cód.Fornec.")
        .width(6)
        .valid([](kit::Dialog& dd) { return PEGA_NOMEFOR(dd, "CEM_CodFor", "_NOMEFOR"); })
        .hotKey(Qt::Key_F5, buscaFor)
        .hotKey(Qt::Key_F7, novoFor)
        .sideButton("BuscaFOR", "...", buscaFor)
        .sideButton("NovoFOR", "Novo", novoFor);
    d.field("_NOMEFOR", "Nome/Razão Social do Fornecedor", kit::FieldKind::ReadOnly).width(50).sameRow();
    // Keeps the description in step with the account chosen by the user; onInit sets it explicitly
    // for the first display.
    d.field("CONTA", "Conta", kit::FieldKind::Combo).items(contas).onChange([](kit::Dialog& dd) {
        dd.setValue("_DESC", DETALHESCONTA(dd.text("CONTA")));
    });
    d.field("_DESC", QString(), kit::FieldKind::ReadOnly)
        .name(QString::fromUtf8("Descrição da Conta"))
        .width(80)
        .sameRow();
    d.field("CEM_NUM", "Número do Cheque").width(15);
    d.field("CEM_BOMP", "Bom Para", kit::FieldKind::Date).sameRow();
    d.field("CEM_Valor", "Valor", kit::FieldKind::Number).picture("@E 999,999,999.99").sameRow();
    d.field("CEM_DOC", "Documento").width(10);
    d.field("CEM_OBS", "Observações", kit::FieldKind::Memo).lines(4).width(1000);
    d.field("CEM_DBaixa", "Data da Baixa", kit::FieldKind::Date);
    d.field("_SITU", QString(), kit::FieldKind::Label).sameRow();
    d.field("MANTER", "Manter os dados nos campos para faciliar o preenchimento dos próximos cheques",
            kit::FieldKind::Check)
        .visible(novo);
    if (modo != reg::Modo::Consultar) {
        // The id is captured by value, the rest by reference; that holds because exec() runs the
        // dialog inside this function, while those variables still exist.
        d.button("Gravar", "Gravar").action([&, id](kit::Dialog& dd) {
            if (!checaCEM(dd)) return;
            fin::ChequeEmitido c = doDialogo(dd, id);
            // A new cheque was not read from a table, so semTela goes in place of a row. If the
            // save fails the dialog stays open with what was typed.
            if (!GRAVA_CEM(ModoGravaCEM::de(modo), c, novo ? DaTela<LinhaLida>(semTela) : lida,
                           dd.date("CEM_DBaixa"), &dd))
                return;
            // After an inclusion the dialog stays open for the next cheque. With MANTER ticked the
            // fields stay filled, so a message confirms the save; without it, the emptied fields
            // show it.
            if (novo) {
                if (dd.checked("MANTER"))
                    kit::MsgInfo(QStringLiteral("Cheque gravado com sucesso."), INFO);
                else
                    limpaCEM(dd);
                // Drawn after the save, so that the code just used is no longer free.
                dd.setValue("CEM_Codigo", PROXCOD("CEM", 10, "CEM_Codigo", 2));
                return;
            }
            refiltra(tela);
            kit::MsgInfo(modo == reg::Modo::Baixar ? QStringLiteral("Cheque baixado com sucesso.")
                                                   : QStringLiteral("Cheque alterado com sucesso."),
                         INFO);
            dd.close(1);
        });
    }
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    // Fills the fields from `cem`, which still stands on the cheque sought above. A new cheque
    // takes the first branch and reads nothing from the table.
    d.onInit([&](kit::Dialog& dd) {
        if (novo) {
            limpaCEM(dd);
            dd.setValue("CEM_Codigo", PROXCOD("CEM", 10, "CEM_Codigo", 2));
            // A new cheque has not been cleared, so it has no clearing date to show.
            dd.setVisible("CEM_DBaixa", false);
            dd.setValue("_DESC", DETALHESCONTA(dd.text("CONTA")));
            dd.setFocusNow("CEM_Codigo");
            return;
        }
        for (const char* f : {"CEM_Codigo", "CEM_NUM", "CEM_DOC", "CEM_OBS"}) dd.setValue(f, cem.str(f));
        // Shows code and name together; on saving, GRAVA_CEM asks cadastroDoCampo what this same
        // field found.
        mostraCadastro(dd, "CEM_CodFor", "_NOMEFOR", "FOR", cem.str("CEM_CodFor"));
        dd.setValue("CEM_Data", cem.date("CEM_Data"));
        dd.setValue("CEM_BOMP", cem.date("CEM_BOMP"));
        dd.setValue("CEM_Valor", cem.num("CEM_Valor"));
        dd.setValue("CEM_DBaixa", cem.date("CEM_DBaixa"));
        dd.setValue("CONTA", apelidoDe(cem.num("CEM_IdCOB")));
        dd.setValue("_DESC", DETALHESCONTA(dd.text("CONTA")));
        dd.setValue("_SITU", situacaoCEM(cem.str("CEM_Situ")));
        // The two supplier buttons are locked along with the fields, since the search could
        // otherwise change the code on a consultation.
        if (modo == reg::Modo::Consultar)
            for (const char* f : {"CEM_Codigo", "CEM_Data", "CEM_CodFor", "BuscaFOR", "NovoFOR", "CONTA",
                                  "CEM_NUM", "CEM_BOMP", "CEM_Valor", "CEM_DOC", "CEM_OBS", "CEM_DBaixa"})
                dd.setEnabled(f, false);
        // Placed after the loop above because it decides the field for each existing cheque: open
        // when clearing, locked when altering or consulting.
        dd.setEnabled("CEM_DBaixa", modo == reg::Modo::Baixar);
        // Today is proposed in place of the stored date, and the user may change it.
        if (modo == reg::Modo::Baixar) dd.setValue("CEM_DBaixa", QDate::currentDate());
    });
    d.exec();
    // Needed for inclusions, whose save does not refresh the grid; it also runs when the dialog is
    // closed without saving.
    refiltra(tela);
}

// Describes the screen once, on the first call. The grid works on CET, a filtered copy of CEM,
// which is why the buttons go back to CEM before acting.
const filtro::Descricao& descCEM() {
    static const filtro::Descricao d = [] {
        filtro::Descricao x;
        x.dlg = "fManut_CEM";
        x.titulo = "Manutenção de Cheques Emitidos";
        x.mestre = "CEM";
        x.trabalho = "CET";
        chq::situacoes(x, "CEM");
        x.periodos = {{3, 6}, {5, 8}, {4, 7}};
        x.grupoOrdens = "Filtrado/Ordenado por";
        x.ordens = {{"Data de Emissão", 1, 0}, {"Data da Baixa", 3, 1}, {"Bom Para", 2, 2}};
        x.ordemInicial = 2;
        x.diasFinal = 30;
        x.parte = chq::parteFornecedor("MANUT_CEM", "Fornecedor", QString());
        // The code search asks for ten zeros, the full width of the code; the number search asks
        // for none, as cheque numbers are saved just as typed.
        filtro::BuscaRapida cod{
            .id = "BCOD", .rotulo = "Código do Cheque:", .largura = 10, .zeros = 10, .ordem = 2};
        cod.naoAchou =
            "Nenhum cheque cadastrado com esse código, verifique se o código digitado está correto.";
        filtro::BuscaRapida num{
            .id = "BNUM", .rotulo = "Número do Cheque:", .largura = 10, .zeros = 0, .ordem = 11};
        num.naoAchou =
            "Nenhum cheque cadastrado com esse número, verifique se o número digitado está correto.";
        x.buscas = {cod, num};
        using chq::coluna;
        x.colunas = {
            coluna("Código", "CEM_Codigo"),         coluna("Conta", "CEM_COBAP", {}, 15),
            coluna("Número", "CEM_NUM", {}, 12),    chq::colunaSituacao("CEM"),
            coluna("Bom Para", "CEM_BOMP"),         coluna("D.Emis.", "CEM_Data"),
            coluna("D.Baixa", "CEM_DBaixa"),        coluna("Valor", "CEM_Valor", "@E 999,999,999.99", 14),
            coluna("Cód.For", "CEM_CodFor", {}, 6), coluna("R.Social do Fornec./Nome", "CEM_RAZAOF", {}, 30),
            coluna("Documento", "CEM_DOC")};
        // CEM holds the account's id and the supplier's code; the nickname and name shown in the
        // grid are looked up for each row copied. An account that no longer exists leaves its
        // column empty.
        x.copiaExtra = [](engine::Table& m, engine::Table& t) {
            t.setValue("CEM_COBAP", apelidoDe(m.num("CEM_IdCOB")));
            t.setValue("CEM_RAZAOF", RETORNA_RAZAOFOR(m.str("CEM_CodFor")));
        };
        // The third text of each button is the mode handed to DADOS_CEM. It can differ from the
        // caption, as with "Novo" and "Incluir", so renaming a button does not touch the mode.
        chq::botoes<ModoCEM>(x,
                             {{"Novo", "3.8.1", "Incluir"},
                              {"Alterar", "3.8.2", "Alterar"},
                              {"Consultar", "3.8.3", "Consultar"},
                              {"Baixar", "3.8.4", "Baixar"},
                              {"Cancelar", "3.8.5", "Cancelar"},
                              {"Cheque Voltou", "3.8.6", "Voltou"},
                              {"Excluir", "3.8.7", "Excluir"}},
                             [](ModoCEM m, filtro::Tela& t) { DADOS_CEM(m, &t); });
        return x;
    }();
    return d;
}

void MANUT_CEM() { filtro::MANUT(descCEM()); }

// ---------------------------------------------------------------------------
// Legacy issued cheques

namespace {

// "Incluir" only says where new issued cheques go now.
using ModoCEE = reg::ModosDe<reg::Modo::Incluir, reg::Modo::Alterar, reg::Modo::Consultar, reg::Modo::Baixar,
                             reg::Modo::Cancelar, reg::Modo::Voltou>;

// The legacy counterpart of DADOS_CEM. Rows are found by their text code instead of a numeric id,
// and there is no exclusion. Returned and cancel act at once; alter, consult and clear use the
// dialog.
void dadosCEE(ModoCEE modo, filtro::Tela& tela) {
    if (modo == reg::Modo::Incluir) {
        kit::MsgAlert(QStringLiteral("Novos cheques emitidos devem ser cadastrados no novo módulo de cheques "
                                     "emitidos em Faturamento->Cheques Emitidos"),
                      INFO);
        return;
    }
    // Blank means that the grid has no current row.
    const QString codigo = tela.atual("CEE_Codigo");
    if (codigo.trimmed().isEmpty()) {
        kit::MsgAlert(chq::semLinha(modo, true), INFO);
        return;
    }
    engine::Table& cee = reg::T("CEE");
    cee.setOrder(1);
    if (!cee.seek(codigo)) {
        kit::MsgAlert(QStringLiteral("Cheque não encontrado, tente novamente"), INFO);
        return;
    }
    const QString s = cee.str("CEE_Situ");
    // Read while CEE stands on the cheque, and handed to the ledger on saving as the state the
    // dialog showed.
    LinhaLida lida(cee);  // the row as the dialog reads it
    // The buttons without a dialog act on the row the grid showed.
    const LinhaLida mostrada = tela.mostrada();
    if (modo == reg::Modo::Voltou) {
        chq::voltou(
            s, textosCEE(), [&](fin::Livro& l) { fin::voltouChequeAntigo(l, codigo, mostrada); }, codigo,
            &tela);
        return;
    }
    // Like the returned step above, this comes before situacaoPermite, which on this screen is
    // reached by the dialog modes alone. The cancellation date is today's and is not asked for.
    if (modo == reg::Modo::Cancelar) {
        chq::confirmaPasso(
            QStringLiteral("Deseja Cancelar Esse Cheque ?"),
            [&](fin::Livro& l) { fin::cancelaChequeAntigo(l, codigo, mostrada, QDate::currentDate()); },
            QStringLiteral("Cancelamento de Cheque Emitido:"), codigo, &tela);
        return;
    }
    if (!chq::situacaoPermite(modo, s, textosCEE())) return;
    static constexpr reg::TituloModo<ModoCEE> titulos[] = {{"Alterar", u"Alteração de Cheques"},
                                                           {"Consultar", u"Consulta de Cheques"},
                                                           {"Baixar", u"Baixa de Cheques"}};
    kit::Dialog d(QStringLiteral("fDados_CEE"), reg::tituloDe(titulos, modo));
    // Text fields that onInit opens or locks together; a text field added to the dialog must be
    // listed here too, or it stays open on a consultation.
    const QStringList campos = {"CEE_Banco", "CEE_Agen", "CEE_CC", "CEE_NUM", "CEE_OBS", "CEE_DOC"};
    d.field("CEE_Codigo", "Código").width(10).value(codigo).enabled(false);
    d.field("CEE_Data", "Data Lançamento", kit::FieldKind::Date).value(cee.date("CEE_Data"));
    // Gets no value here: mostraCadastro sets the code and its name together in onInit.
    d.field("CEE_CodFor", "Cód.Fornecedor").width(6).valid([](kit::Dialog& dd) {
        return PEGA_NOMEFOR(dd, "CEE_CodFor", "_NOMEFOR");
    });
    d.field("_NOMEFOR", QString(), kit::FieldKind::ReadOnly).name("Nome do Fornecedor").width(50).sameRow();
    d.field("CEE_BOMP", "Bom Para", kit::FieldKind::Date).value(cee.date("CEE_BOMP"));
    d.field("CEE_Valor", "Valor", kit::FieldKind::Number)
        .picture("@E 999,999,999.99")
        .value(cee.num("CEE_Valor"));
    d.field("CEE_Banco", "Banco").width(20).value(cee.str("CEE_Banco"));
    d.field("CEE_Agen", "Agência").width(20).value(cee.str("CEE_Agen"));
    d.field("CEE_CC", "C/C").width(20).value(cee.str("CEE_CC"));
    d.field("CEE_NUM", "Número Cheque").width(15).value(cee.str("CEE_NUM"));
    d.field("CEE_OBS", "Observações").width(60).value(cee.str("CEE_OBS"));
    d.field("CEE_DOC", "Documento").width(10).value(cee.str("CEE_DOC"));
    d.field("CEE_DBaixa", "Data da Baixa", kit::FieldKind::Date)
        .value(modo == reg::Modo::Baixar ? QDate::currentDate() : cee.date("CEE_DBaixa"));
    if (modo != reg::Modo::Consultar)
        d.button("Gravar", "Gravar").action([&](kit::Dialog& dd) {
            // Clearing sends the date and nothing else, unlike the newer screen, which also saves
            // the other fields. They are locked in this mode, so the supplier and value checks
            // below are not needed.
            if (modo == reg::Modo::Baixar) {
                if (CONFERE(fin::executa([&](fin::Livro& l) {
                        fin::baixaChequeAntigo(l, codigo, dd.date("CEE_DBaixa"), lida);
                    }))) {
                    reg::LOG(QStringLiteral("Baixa de Cheque Emitido:") + codigo);
                    dd.close(1);
                }
                return;
            }
            if (dd.text("CEE_CodFor").trimmed().isEmpty()) {
                kit::MsgAlert(QStringLiteral("O Campo do Código do Fornecedor precisa ser Preenchido"), INFO);
                dd.setFocusNow("CEE_CodFor");
                return;
            }
            if (!chq::checaValor(dd, QStringLiteral("CEE_Valor"))) return;
            // Filled by member name. The supplier code is provisional, as travaCadastro replaces
            // it inside the ledger unit below.
            fin::ChequeAntigo c{.codigo = codigo,
                                .data = dd.date("CEE_Data"),
                                .bomPara = dd.date("CEE_BOMP"),
                                .codFor = dd.text("CEE_CodFor"),
                                .banco = dd.text("CEE_Banco"),
                                .agencia = dd.text("CEE_Agen"),
                                .cc = dd.text("CEE_CC"),
                                .numero = dd.text("CEE_NUM"),
                                .obs = dd.text("CEE_OBS"),
                                .doc = dd.text("CEE_DOC"),
                                .valor = dd.num("CEE_Valor")};
            const bool ok = CONFERE(fin::executa([&](fin::Livro& l) {
                c.codFor = fin::travaCadastro(l, cadastroDoCampo(dd, "CEE_CodFor", "FOR"));
                fin::alteraChequeAntigo(l, c, lida,
                                        [&dd](const QString& campo) { return rotuloDoCampo(dd, campo); });
            }));
            // CONFERE has failed: the dialog stays open with the typed values and nothing is
            // logged.
            if (!ok) return;
            reg::LOG(QStringLiteral("Alteração de Cheque Emitido:") + codigo);
            dd.close(1);
        });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.onInit([&](kit::Dialog& dd) {
        mostraCadastro(dd, "CEE_CodFor", "_NOMEFOR", "FOR", cee.str("CEE_CodFor"));
        const bool edita = modo == reg::Modo::Alterar;
        // Altering opens these fields and leaves the clearing date locked; clearing does the
        // reverse, and consulting locks both.
        for (const QString& c : campos + QStringList{"CEE_Data", "CEE_CodFor", "CEE_BOMP", "CEE_Valor"})
            dd.setEnabled(c, edita);
        dd.setEnabled("CEE_DBaixa", modo == reg::Modo::Baixar);
    });
    d.exec();
    // Runs after each closing, with or without a save, so the grid is read again in either case.
    tela.filtra();
}

}  // namespace

// Built on the first call, as descCEM is, over CEE and its work table CE1. The column list shows
// bank, branch and account directly, because the legacy row carries them as text.
const filtro::Descricao& descCEE() {
    static const filtro::Descricao d = [] {
        filtro::Descricao x;
        x.dlg = "fManut_CEE";
        x.titulo = "Manutenção de Cheques Emitidos";
        x.mestre = "CEE";
        x.trabalho = "CE1";
        chq::situacoes(x, "CEE");
        x.periodos = {{3, 6}, {4, 7}, {2, 5}};
        x.ordens = {{"Bom Para", 3, 0},
                    {"Data da Baixa", 4, 1},
                    {"Fornecedor", 5, 0},
                    {"Data do Lançamento", 2, 2},
                    {"Código", 1, 0}};
        x.parte = chq::parteFornecedor("MANUT_CEE", "Cód.Fornecedor", "Nome/Razão Social");
        filtro::BuscaRapida cod{
            .id = "BCOD", .rotulo = "Cód.Cheque:", .largura = 10, .zeros = 10, .ordem = 1};
        cod.naoAchou =
            "Nenhum cheque cadastrado com esse código, verifique se o código digitado está correto.";
        filtro::BuscaRapida num{
            .id = "BNUM", .rotulo = "Nro.Cheque:", .largura = 10, .zeros = 0, .ordem = 10};
        num.naoAchou =
            "Nenhum cheque cadastrado com esse número, verifique se o número digitado está correto.";
        x.buscas = {cod, num};
        using chq::coluna;
        x.colunas = {coluna("Código", "CEE_Codigo"),
                     chq::colunaSituacao("CEE"),
                     coluna("Bom Para", "CEE_BOMP"),
                     coluna("D.Emis.", "CEE_Data"),
                     coluna("D.Baixa", "CEE_DBaixa"),
                     coluna("Valor", "CEE_Valor", "@E 999,999,999.99", 14),
                     coluna("Cód.For", "CEE_CodFor", {}, 6),
                     coluna("R.Social do Fornec./Nome", "CEE_RazaoF", {}, 30),
                     coluna("Banco", "CEE_Banco", {}, 15),
                     coluna("Agência", "CEE_Agen"),
                     coluna("Conta Corrente", "CEE_CC", {}, 12),
                     coluna("Número", "CEE_NUM", {}, 12),
                     coluna("Documento", "CEE_DOC")};
        // Just the supplier's name has to be looked up; there is no account id to turn into a
        // nickname here.
        x.copiaExtra = [](engine::Table& m, engine::Table& t) {
            t.setValue("CEE_RazaoF", RETORNA_RAZAOFOR(m.str("CEE_CodFor")));
        };
        chq::botoes<ModoCEE>(x,
                             {{"Novo", "", "Incluir"},
                              {"Alterar", "3.8.2", "Alterar"},
                              {"Consultar", "3.8.3", "Consultar"},
                              {"Baixar", "3.8.4", "Baixar"},
                              {"Cancelar", "3.8.5", "Cancelar"},
                              {"Cheque Voltou", "3.8.6", "Voltou"}},
                             [](ModoCEE m, filtro::Tela& t) { dadosCEE(m, t); });
        return x;
    }();
    return d;
}

void MANUT_CEE() { filtro::MANUT(descCEE()); }
