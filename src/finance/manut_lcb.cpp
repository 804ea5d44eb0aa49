// Bank entries: the statement screen, manual entries and removals, and the
// three transfers; postings go through the ledger.
#include <QTemporaryDir>

#include "base/pictures.h"
#include "common/numeros.h"
#include "commonscreens/validacoes.h"
#include "data/arquivos.h"
#include "data/chaves.h"
#include "data/linha_lida.h"
#include "finance/financeiro.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "screens/reg_util.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString MONEY = QStringLiteral("@E 999,999,999.99");
const QString SEM_CONTA = QStringLiteral(
    "Nenhuma conta bancária cadastrada, faça o cadastramento das contas bancárias em Cadastros->Contas "
    "Bancárias->Nova");

QString valorTexto(double v) { return base::TRANSFORM(v, MONEY).trimmed(); }

// A handle of our own on an account table, so the screen's areas stay put.
std::unique_ptr<engine::Table> avulsa(const QString& alias) {
    // Returns null when the table cannot be opened. The network error flag is cleared then, so a
    // later check does not take this failure for its own.
    std::unique_ptr<engine::Table> t = ABRE_AVULSA(alias);
    if (!t) engine::setNetErr(false);
    return t;
}

// Stops at the first problem and puts the focus on that field. Amounts are typed as positive
// numbers; whether money comes in or goes out is decided by the operation or by the Crédito/Débito
// choice, never by a minus sign.
bool checaDataValor(kit::Dialog& d, const QString& idData, const QString& idValor) {
    if (d.date(idData).isNull()) {
        kit::MsgAlert(QStringLiteral("O campo data precisa ser preenchido."), INFO);
        d.setFocusNow(idData);
        return false;
    }
    if (d.num(idValor) == 0) {
        kit::MsgAlert(QStringLiteral("O valor precisa ser preenchido."), INFO);
        d.setFocusNow(idValor);
        return false;
    }
    if (d.num(idValor) < 0) {
        kit::MsgAlert(QStringLiteral("O valor deve ser maior que 0."), INFO);
        d.setFocusNow(idValor);
        return false;
    }
    return true;
}

// A transfer saved as `op` (GRAVA_LCB): the dialog starts over for the next
// one and `mostra` shows the balances again.
void transfere(kit::Dialog& dd, Nomeado<OperacaoLCB> op, const ValoresLCB& v,
               const std::function<void(kit::Dialog&)>& mostra) {
    // After a refusal the date and amount stay as typed, so the user can correct them and try
    // again.
    if (!GRAVA_LCB(op, v, semTela)) return;
    dd.setValue("DATA", QDate::currentDate());
    dd.setValue("VALOR", 0.0);
    // Runs after the save and before the message, so the new balances are already on screen when
    // the success text appears.
    mostra(dd);
    kit::MsgInfo(QStringLiteral("Transferência efetuada com sucesso."), INFO);
}

}  // namespace

// Aliases sorted by order 2. The list is empty both when there are no accounts and when the table
// cannot be opened; callers treat the two alike.
QStringList APELIDOS_CONTAS() {
    QStringList r;
    auto t = avulsa(QStringLiteral("COB"));
    if (!t) return r;
    t->setOrder(2);
    for (t->goTop(); !t->eof(); t->skip()) r << t->str(QStringLiteral("COB_Apelid")).trimmed();
    return r;
}

// Turns the alias shown in the combos into the account id. Returns -1 for a blank or unknown alias
// and when the table cannot be opened.
int IDCONTA(const QString& apelido) {
    auto t = avulsa(QStringLiteral("COB"));
    if (!t || apelido.trimmed().isEmpty()) return -1;
    t->setOrder(2);
    // The key of order 2 is the alias converted to OEM, in upper case and padded to 20. "Matriz"
    // is searched as "MATRIZ" plus 14 blanks; DETALHESCONTA builds the same key, so the two must
    // change together.
    if (!t->seek(CONVERTEOEM(apelido.trimmed()).toUpper().leftJustified(20, u' '))) return -1;
    return int(t->num(QStringLiteral("COB_ID")));
}

// Reads the account again on every call, so calling it after a posting is how the dialogs show the
// new balance. The text is empty when the alias is not found.
QString DETALHESCONTA(const QString& apelido) {
    auto t = avulsa(QStringLiteral("COB"));
    if (!t || apelido.trimmed().isEmpty()) return QString();
    t->setOrder(2);
    if (!t->seek(CONVERTEOEM(apelido.trimmed()).toUpper().leftJustified(20, u' '))) return QString();
    QString s = QStringLiteral("Banco:");
    // A bank that cannot be read only leaves its name out; branch, account number and balance are
    // still shown.
    if (auto b = avulsa(QStringLiteral("BAN"))) {
        b->setOrder(1);
        if (b->seek(t->num(QStringLiteral("COB_IDBanc")))) s += b->str(QStringLiteral("BAN_Nome")).trimmed();
    }
    return s + QStringLiteral(" Agência.:") + t->str(QStringLiteral("COB_Agenci")).trimmed() +
           QStringLiteral(" Conta:") + t->str(QStringLiteral("COB_Conta")).trimmed() +
           QStringLiteral(" Saldo:") + valorTexto(t->num(QStringLiteral("COB_Saldo")));
}

// Layout of the temporary statement table. The names must match those written by linha in
// ATUALIZAARRAYMLCB and those read by the grid in MANUT_LCB.
QList<engine::FieldDef> CAMPOS_EXTRATO() {
    using engine::FieldType;
    return {{"ID", FieldType::Numeric, 8, 0},        {"DATA", FieldType::Date, 8, 0},
            {"HISTOR", FieldType::Character, 80, 0}, {"VALOR", FieldType::Numeric, 16, 2},
            {"DOC", FieldType::Character, 10, 0},    {"SALDO", FieldType::Numeric, 16, 2}};
}

// Computes the statement of one account and, when destino is given, writes it there row by row;
// with a null destino only the totals come back. The opening balance is not stored anywhere: it is
// worked backwards from the account's current balance, then the entries of the period are added
// forwards from it.
Extrato ATUALIZAARRAYMLCB(int idCob, const QDate& inicio, const QDate& fim, engine::Table* destino) {
    Extrato e;
    auto lcb = avulsa(QStringLiteral("LCB"));
    auto cob = avulsa(QStringLiteral("COB"));
    // Emptied before the open check, so a failure leaves a blank statement rather than the rows of
    // the previous account or period.
    if (destino) destino->zap();
    if (!lcb || !cob) return e;
    // The key of order 2 starts with the account id in four digits, then the date as yyyymmdd:
    // account 7 on 5 March 2024 is "000720240305".
    const QString conta = QString::number(idCob).rightJustified(4, u'0');
    // The stored balance less what was posted from the start date on.
    double depois = 0;
    lcb->setOrder(2);
    // The upper limit sorts after any date, so entries later than fim are included. The stored
    // balance already contains them and they must be taken out as well. With a balance of 1000.00
    // and postings of +200.00 and -50.00 since the start, depois is 150.00 and the opening balance
    // 850.00.
    lcb->setScope(conta + base::DTOS(inicio), conta + QStringLiteral("99999999"));
    for (lcb->goTop(); !lcb->eof(); lcb->skip()) depois += lcb->num(QStringLiteral("LCB_Valor"));
    cob->setOrder(1);
    // An account that is not found counts as a zero balance.
    const double saldoConta = cob->seek(double(idCob)) ? cob->num(QStringLiteral("COB_Saldo")) : 0;
    // Rounded because sums of doubles carry small binary remainders that would show up in the
    // running balance.
    e.saldoAnterior = ARRED(saldoConta - depois);
    // Appends one statement row; does nothing when only the totals were asked for.
    auto linha = [&](double id, const QDate& data, const QString& hist, double valor, const QString& doc,
                     double saldo) {
        if (!destino) return;
        destino->append();
        destino->setValue(QStringLiteral("ID"), id);
        destino->setValue(QStringLiteral("DATA"), data);
        destino->setValue(QStringLiteral("HISTOR"), hist);
        destino->setValue(QStringLiteral("VALOR"), valor);
        destino->setValue(QStringLiteral("DOC"), doc);
        destino->setValue(QStringLiteral("SALDO"), saldo);
        destino->commit();
    };
    // The opening balance is a row of its own, dated the day before the period. Its ID is 0, which
    // excluiLancamento reads as "nothing to delete", and it counts in neither the totals nor
    // linhas.
    linha(0, inicio.addDays(-1), QStringLiteral("Saldo Anterior"), e.saldoAnterior, QString(),
          e.saldoAnterior);
    double saldo = e.saldoAnterior;
    // Replaces the first scope with one that ends at fim; only these entries are listed and
    // totalled.
    lcb->setScope(conta + base::DTOS(inicio), conta + base::DTOS(fim));
    for (lcb->goTop(); !lcb->eof(); lcb->skip()) {
        const double v = lcb->num(QStringLiteral("LCB_Valor"));
        saldo = ARRED(saldo + v);
        // Values are stored signed, debits below zero, so the sign is turned to give a positive
        // debit total. An entry of -50.00 adds 50.00 to debitos and takes 50.00 from saldoPeriodo.
        if (lcb->str(QStringLiteral("LCB_DC")) == u"C")
            e.creditos += v;
        else
            e.debitos += -v;
        e.saldoPeriodo += v;
        ++e.linhas;
        linha(lcb->num(QStringLiteral("LCB_ID")), lcb->date(QStringLiteral("LCB_Data")),
              lcb->str(QStringLiteral("LCB_Histor")), v, lcb->str(QStringLiteral("LCB_Doc")), saldo);
    }
    e.creditos = ARRED(e.creditos);
    e.debitos = ARRED(e.debitos);
    e.saldoPeriodo = ARRED(e.saldoPeriodo);
    if (destino) {
        // Releases the last appended row and goes back to the top, where the grid starts reading.
        destino->unlock();
        destino->goTop();
    }
    return e;
}

// ---------------------------------------------------------------------------
// Saving

bool GRAVA_LCB(Nomeado<OperacaoLCB> op, const ValoresLCB& v, DaTela<const LinhaLida> lida) {
    // The log text is put together inside the unit but written only after it succeeds, so a
    // refused operation leaves no log entry.
    QString log;
    // Each operation runs as one ledger unit. A transfer therefore has both of its sides handled
    // by a single ledger call inside the same unit, and r tells whether it went through.
    const Resultado r = fin::executa([&](fin::Livro& l) {
        switch (op) {
            case OperacaoLCB::Novo:
                // This call reports failure by returning false, so it is turned into a Recusa to
                // end the unit with a message like other refusals.
                if (!fin::NOVOLANCAMENTOSLCB(l, v.idCob, v.data, v.dc, v.historico, v.valor, v.doc))
                    throw fin::Recusa(
                        QStringLiteral("Não foi possível gerar o novo lançamento de contas bancárias."));
                log = QStringLiteral("Novo.lanç.banc.conta:") + v.apelido;
                break;
            case OperacaoLCB::Excluir:
                // The entry is named by idLcb alone; the account id in v is not used. lida carries
                // the row as the user saw it in the dialog.
                fin::EXCLUIRLCB(l, v.idLcb, lida);
                log = QStringLiteral("Exc.lanç.banc.conta:") + v.apelido;
                break;
            case OperacaoLCB::Transferencia:
                fin::transfereEntreContas(l, v.idCob, v.idDestino, v.data, v.valor);
                log = QStringLiteral("Transf.entre contas:") + v.apelido + QStringLiteral(" para:") +
                      v.apelidoDestino;
                break;
            // The two cash operations differ by direction: TransferenciaCaixa takes money from the
            // account to the cash, TransferenciaCaixaConta brings it from the cash to the account.
            // In both, idCob is the bank account.
            case OperacaoLCB::TransferenciaCaixa:
                fin::transfereContaCaixa(l, v.idCob, v.data, v.valor);
                log = QStringLiteral("Transf.de conta para caixa:") + v.apelido;
                break;
            case OperacaoLCB::TransferenciaCaixaConta:
                fin::transfereCaixaConta(l, v.idCob, v.data, v.valor);
                log = QStringLiteral("Transf.do caixa para conta:") + v.apelido;
                break;
        }
    });
    if (!CONFERE(r)) return false;
    reg::LOG(log + QStringLiteral(" valor:") + valorTexto(v.valor));
    return true;
}

// ---------------------------------------------------------------------------
// Transfers

void TRANSFERENCIACONTAS(int idOrigem) {
    // The caller passes an id but the dialog and the log need the alias, so the aliases are tried
    // one by one until their id matches.
    QString origem;
    for (const QString& a : APELIDOS_CONTAS())
        if (IDCONTA(a) == idOrigem) origem = a;
    const QStringList contas = APELIDOS_CONTAS();
    kit::Dialog d(QStringLiteral("fTransferir_COB"), QStringLiteral("Transferência Entre Contas Bancárias"));
    d.field("ORIGEM", "Conta de Origem", kit::FieldKind::ReadOnly).width(90);
    // The combo lists all accounts, the origin included; choosing the origin is refused only when
    // the button is pressed.
    d.field("DESTINO", "Conta de Destino", kit::FieldKind::Combo).items(contas).onChange([](kit::Dialog& dd) {
        dd.setValue("_DESCD", DETALHESCONTA(dd.text("DESTINO")));
    });
    d.field("_DESCD", QString(), kit::FieldKind::ReadOnly)
        .name(QString::fromUtf8("Descrição da Conta de Destino"))
        .width(90);
    d.field("DATA", "Data", kit::FieldKind::Date).value(QDate::currentDate());
    d.field("VALOR", "Valor", kit::FieldKind::Number).picture(MONEY).value(0.0);
    // Used when the dialog opens and again after each transfer, so both accounts show their
    // balance as it is now.
    auto descricoes = [origem](kit::Dialog& dd) {
        dd.setValue("ORIGEM",
                    QStringLiteral("Apelido:") + origem + QStringLiteral(" ") + DETALHESCONTA(origem));
        dd.setValue("_DESCD", DETALHESCONTA(dd.text("DESTINO")));
    };
    // Captures by value: the action keeps its own copies of the origin's id, its alias and the
    // refresh function.
    d.button("Transferir", "Transferir").action([=](kit::Dialog& dd) {
        const QString destino = dd.text("DESTINO").trimmed();
        // Compared in the converted upper-case form that the account key uses, so a difference in
        // case alone does not make two accounts.
        if (CONVERTEOEM(destino).toUpper() == CONVERTEOEM(origem).toUpper()) {
            kit::MsgAlert(QStringLiteral("A conta de destino deve ser diferente da conta de origem."), INFO);
            return;
        }
        if (!checaDataValor(dd, "DATA", "VALOR")) return;
        ValoresLCB v{.idCob = idOrigem,
                     .apelido = origem,
                     .data = dd.date("DATA"),
                     .valor = dd.num("VALOR"),
                     .idLcb = 0,
                     .idDestino = IDCONTA(destino),
                     .apelidoDestino = destino};
        transfere(dd, OperacaoLCB::Transferencia, v, descricoes);
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.onInit(descricoes);
    d.exec();
}

// The cash has no account to choose, so the bank account given by the caller is the only one
// involved. As in TRANSFERENCIACONTAS, the alias is found by trying each one against the id.
void TRANSFERENCIACONTACAIXA(int idCob) {
    QString apelido;
    for (const QString& a : APELIDOS_CONTAS())
        if (IDCONTA(a) == idCob) apelido = a;
    kit::Dialog d(QStringLiteral("fTransferir_COB_CAI"),
                  QStringLiteral("Transferência de Conta Bancária para o Caixa"));
    d.group("Dados da Conta Bancária");
    d.field("CONTA", QString(), kit::FieldKind::ReadOnly).name(QString::fromUtf8("Conta Bancária")).width(90);
    d.group(QString());
    d.field("DATA", "Data", kit::FieldKind::Date).value(QDate::currentDate());
    d.field("VALOR", "Valor", kit::FieldKind::Number).picture(MONEY).value(0.0);
    auto desc = [apelido](kit::Dialog& dd) {
        dd.setValue("CONTA",
                    QStringLiteral("Apelido:") + apelido + QStringLiteral(" ") + DETALHESCONTA(apelido));
    };
    d.button("Transferir", "Transferir").action([=](kit::Dialog& dd) {
        if (!checaDataValor(dd, "DATA", "VALOR")) return;
        // The fields for a destination are left out because this operation reads only the account,
        // the date and the amount.
        ValoresLCB v{.idCob = idCob, .apelido = apelido, .data = dd.date("DATA"), .valor = dd.num("VALOR")};
        transfere(dd, OperacaoLCB::TransferenciaCaixa, v, desc);
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.onInit(desc);
    d.exec();
}

void TRANSFERENCIACAIXACONTA() {
    const QStringList contas = APELIDOS_CONTAS();
    // Unlike the other two transfers, this one is not given an account, so it checks that there is
    // at least one before showing an empty combo.
    if (contas.isEmpty()) {
        kit::MsgAlert(SEM_CONTA, INFO);
        return;
    }
    kit::Dialog d(QStringLiteral("fTransferir_CAI_COB"),
                  QStringLiteral("Transferência do Caixa para uma Conta Bancária"));
    d.field("DESTINO", "Conta de Destino", kit::FieldKind::Combo).items(contas).onChange([](kit::Dialog& dd) {
        dd.setValue("_DESC", DETALHESCONTA(dd.text("DESTINO")));
    });
    d.field("_DESC", QString(), kit::FieldKind::ReadOnly)
        .name(QString::fromUtf8("Descrição da Conta de Destino"))
        .width(90);
    d.field("DATA", "Data", kit::FieldKind::Date).value(QDate::currentDate());
    d.field("VALOR", "Valor", kit::FieldKind::Number).picture(MONEY).value(0.0);
    d.button("Transferir", "Transferir").action([](kit::Dialog& dd) {
        if (!checaDataValor(dd, "DATA", "VALOR")) return;
        // The alias is read once, so the account credited, the name in the log and the balance
        // refreshed afterwards are the same one.
        const QString apelido = dd.text("DESTINO").trimmed();
        ValoresLCB v{
            .idCob = IDCONTA(apelido), .apelido = apelido, .data = dd.date("DATA"), .valor = dd.num("VALOR")};
        transfere(dd, OperacaoLCB::TransferenciaCaixaConta, v,
                  [apelido](kit::Dialog& d2) { d2.setValue("_DESC", DETALHESCONTA(apelido)); });
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    // Fills the description for the account the combo starts on; later choices go through
    // onChange.
    d.onInit([](kit::Dialog& dd) { dd.setValue("_DESC", DETALHESCONTA(dd.text("DESTINO"))); });
    d.exec();
}

// ---------------------------------------------------------------------------
// The statement screen

namespace {

// Manual entries for one account. The dialog stays open for several in a row, and the statement
// behind it is rebuilt only when it closes and MANUT_LCB calls refaz.
void novoLancamento(int idCob, const QString& apelido) {
    kit::Dialog d(QStringLiteral("fDados_LCB"),
                  QStringLiteral("Lançamento em Conta Bancária - Conta:") + apelido);
    d.field("DATA", "Data", kit::FieldKind::Date).value(QDate::currentDate());
    d.field("DC", "Crédito/Débito", kit::FieldKind::Combo)
        .items({QStringLiteral("Crédito"), QStringLiteral("Débito")})
        .value(QStringLiteral("Crédito"));
    // Ten characters here and eighty for the history are the widths of DOC and HISTOR in the
    // statement table, so the text fits there in full.
    d.field("DOC", "Documento").width(10);
    d.field("VALOR", "Valor", kit::FieldKind::Number).picture(MONEY).value(0.0);
    d.field("HIST", "Histórico").width(80);
    d.button("Gravar", "Gravar").action([=](kit::Dialog& dd) {
        if (!checaDataValor(dd, "DATA", "VALOR")) return;
        // The amount goes on as a positive number, with the full word "Crédito" or "Débito" in dc
        // giving its direction.
        ValoresLCB v{.idCob = idCob,
                     .apelido = apelido,
                     .data = dd.date("DATA"),
                     .dc = dd.text("DC"),
                     .doc = dd.text("DOC").trimmed(),
                     .valor = dd.num("VALOR"),
                     .historico = dd.text("HIST").trimmed()};
        // On refusal the typed values stay; after a save every field returns to its starting
        // value.
        if (!GRAVA_LCB(OperacaoLCB::Novo, v, semTela)) return;
        dd.setValue("DATA", QDate::currentDate());
        dd.setValue("DC", QStringLiteral("Crédito"));
        dd.setValue("DOC", QString());
        dd.setValue("VALOR", 0.0);
        dd.setValue("HIST", QString());
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.exec();
}

void excluiLancamento(engine::Table& extrato, kit::Browse& g, const QString& apelido) {
    // Gives 0 for an empty grid, for a position past the end and for the "Saldo Anterior" row,
    // whose ID is 0. All three end in the same request to choose an entry.
    const int id = g.rowCount() > 0 && !extrato.eof() ? int(extrato.num("ID")) : 0;
    if (id == 0) {
        kit::MsgAlert(QStringLiteral("Para excluir um lançamento de conta bancária é necessário escolher o "
                                     "lançamento que deseja excluir."),
                      INFO);
        return;
    }
    auto lcb = avulsa(QStringLiteral("LCB"));
    lcb->setOrder(1);
    // The statement is a copy made at the last refresh, so the entry may have been removed since
    // then, for instance from another station. It is looked up again in the real table before
    // anything is shown.
    if (!lcb->seek(double(id))) {
        kit::MsgAlert(
            QStringLiteral("Lançamento não encontrado. Verifique se o lançamento não foi excluído."), INFO);
        return;
    }
    // Stored with its sign; the dialog and the log show the absolute value, and the direction is
    // read from LCB_DC.
    const double valor = lcb->num("LCB_Valor");
    const LinhaLida lida(*lcb);  // the entry the dialog shows
    kit::Dialog d(QStringLiteral("fDados_LCB"), QStringLiteral("Exclusão de Lançamento de Conta Bancária"));
    d.field("DATA", "Data", kit::FieldKind::Date).value(lcb->date("LCB_Data")).enabled(false);
    d.field("DC", "Crédito/Débito", kit::FieldKind::Combo)
        .items({QStringLiteral("Crédito"), QStringLiteral("Débito")})
        .value(lcb->str("LCB_DC") == u"D" ? QStringLiteral("Débito") : QStringLiteral("Crédito"))
        .enabled(false);
    d.field("DOC", "Documento").width(10).value(lcb->str("LCB_Doc")).enabled(false);
    d.field("VALOR", "Valor", kit::FieldKind::Number).picture(MONEY).value(std::abs(valor)).enabled(false);
    d.field("HIST", "Histórico").width(80).value(lcb->str("LCB_Histor")).enabled(false);
    // Captures by value, so the action holds its own copy of the row read, the amount and the id.
    d.button("Excluir", "Excluir").action([=](kit::Dialog& dd) {
        // Entries of any origin go at once; the document that posted one is left as it is.
        dd.close(1);
        // idCob is 0 because the deletion goes by idLcb. The dialog has already closed by now, so
        // after a refusal the user starts again from the statement.
        ValoresLCB v{.idCob = 0, .apelido = apelido, .valor = std::abs(valor), .idLcb = id};
        if (GRAVA_LCB(OperacaoLCB::Excluir, v, lida))
            kit::MsgInfo(QStringLiteral("Lançamento excluído com sucesso."), INFO);
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.exec();
}

}  // namespace

// Shows a statement kept in a temporary table of its own. Each action on the entries works on the
// real tables and then has that copy rebuilt.
void MANUT_LCB() {
    const QStringList contas = APELIDOS_CONTAS();
    if (contas.isEmpty()) {
        kit::MsgAlert(SEM_CONTA, INFO);
        // Leaves the areas closed, just as the normal way out does.
        engine::areas().closeAll();
        return;
    }
    // The directory and the table file in it are deleted when this object goes out of scope. It is
    // declared before extrato so that the table is closed first.
    QTemporaryDir pasta;
    const QString arq = pasta.filePath(QStringLiteral("EXTRATO.DBF"));
    engine::Table::create(arq, CAMPOS_EXTRATO());
    // Opened exclusively because ATUALIZAARRAYMLCB empties it with zap on every refresh, which
    // needs sole use of the file.
    std::unique_ptr<engine::Table> extrato = engine::Table::open(arq, engine::OpenMode::Exclusive);

    const QDate hoje = QDate::currentDate();
    kit::Dialog d(QStringLiteral("fManut_LCB"), QStringLiteral("Lançamentos de Contas Bancárias"));
    d.size(1000, 640);
    // Stays null until the grid is created further down. refaz is defined before that, hence its
    // test.
    kit::Browse* grid = nullptr;
    auto conta = [](kit::Dialog& dd) { return IDCONTA(dd.text("CONTA")); };
    // The one way to refresh the screen: rebuilds the statement from the chosen account and dates,
    // then the three totals, the account's description and the grid. It runs on opening, on a
    // change of account, on Filtrar and around each action. It captures locals by reference, which
    // holds because exec returns before they go out of scope.
    auto refaz = [&](kit::Dialog& dd) {
        const QDate ini = dd.date("DATAI"), fim = dd.date("DATAF");
        const Extrato e = ATUALIZAARRAYMLCB(conta(dd), ini, fim, extrato.get());
        const QString periodo =
            ini.toString("dd/MM/yyyy") + QStringLiteral(" a ") + fim.toString("dd/MM/yyyy");
        dd.setValue("LBLCRED", QStringLiteral("Valor total de créditos de ") + periodo +
                                   QStringLiteral(": R$ ") + valorTexto(e.creditos));
        dd.setValue("LBLDEB", QStringLiteral("Valor total de débitos de ") + periodo +
                                  QStringLiteral(": R$ ") + valorTexto(e.debitos));
        dd.setValue("LBLSALDO", QStringLiteral("Saldo de ") + periodo + QStringLiteral(": R$ ") +
                                    valorTexto(e.saldoPeriodo));
        dd.setValue("_DESC", DETALHESCONTA(dd.text("CONTA")));
        if (grid) {
            grid->refresh();
            // A period without entries still has its opening balance row, so the grid stays
            // enabled then.
            grid->setEnabled(grid->rowCount() > 0);
        }
    };
    d.group("Informações Sobre a Conta e Filtro");
    d.field("CONTA", "Conta", kit::FieldKind::Combo).items(contas).onChange(refaz);
    d.field("_DESC", QString(), kit::FieldKind::ReadOnly)
        .name(QString::fromUtf8("Descrição da Conta"))
        .width(80)
        .sameRow();
    d.field("DATAI", "Data Inicial", kit::FieldKind::Date).value(hoje);
    // Changing a date does not refresh the statement by itself; the new period takes effect with
    // Filtrar or with the next action that calls refaz.
    d.field("DATAF", "Data Final", kit::FieldKind::Date)
        .value(hoje)
        .sameRow()
        .valid([](kit::Dialog& dd) { return CHECADATAFINAL(dd, dd.date("DATAI"), "DATAF"); })
        .sideButton("Filtrar", "Filtrar", refaz);
    d.group(QString());
    kit::Browse& g = d.grid("GRID", *extrato);
    grid = &g;
    g.column("Data", "DATA", QString(), 10);
    g.column("Histórico", "HISTOR", QString(), 50);
    g.column("Valor", "VALOR", MONEY, 14);
    g.column("Documento", "DOC", QString(), 10);
    g.column("Saldo", "SALDO", MONEY, 14);
    // Red marks debits and also rows where the account was overdrawn, even if the entry itself is
    // a credit.
    g.redWhen([](engine::Table& t) { return t.num("VALOR") < 0 || t.num("SALDO") < 0; });
    d.field("LBLCRED", QString(), kit::FieldKind::Label);
    d.field("LBLDEB", QString(), kit::FieldKind::Label);
    d.field("LBLSALDO", QString(), kit::FieldKind::Label);
    // Each action asks for its own permission, "3.15.1" to "3.15.5", before doing anything. refaz
    // then runs even if the dialog was simply closed, since several entries may have been saved in
    // it.
    d.button("Novo", "Novo Lançamento").action([&](kit::Dialog& dd) {
        if (!reg::PER(QStringLiteral("3.15.1"))) return;
        novoLancamento(conta(dd), dd.text("CONTA").trimmed());
        refaz(dd);
    });
    d.button("Excluir", "Excluir Lançamento").action([&](kit::Dialog& dd) {
        if (!reg::PER(QStringLiteral("3.15.2"))) return;
        excluiLancamento(*extrato, g, dd.text("CONTA").trimmed());
        refaz(dd);
    });
    d.button("Transferir", "Transferência Entre Contas").action([&](kit::Dialog& dd) {
        if (!reg::PER(QStringLiteral("3.15.3"))) return;
        TRANSFERENCIACONTAS(conta(dd));
        refaz(dd);
    });
    d.button("Caixa", "Transferência para o Caixa").action([&](kit::Dialog& dd) {
        if (!reg::PER(QStringLiteral("3.15.4"))) return;
        TRANSFERENCIACONTACAIXA(conta(dd));
        refaz(dd);
    });
    d.button("Imprimir", "Imprimir").action([&](kit::Dialog& dd) {
        if (!reg::PER(QStringLiteral("3.15.5"))) return;
        // Refreshed before printing, so the screen shows the same account and period that are sent
        // to the report.
        refaz(dd);
        TI(QStringLiteral("Lancamentos Bancarios"),
           PedidoRelatorio(dd.date("DATAI"), dd.date("DATAF"), conta(dd), QStringLiteral("Manut"), true));
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.onInit(refaz);
    d.exec();
    // Closes the file before the temporary directory is removed; an open file could keep the
    // directory from being deleted on Windows.
    extrato.reset();
    engine::areas().closeAll();
}
