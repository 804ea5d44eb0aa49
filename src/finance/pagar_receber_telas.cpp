/*
 * Builds the windows of accounts payable and receivable from one body of code, with a Lado for the
 * side's table and field names and a Textos for its wording. descricaoLivro describes the ledger
 * screen, and its buttons open the instalment dialog, the several-instalment entry and the
 * pay-several screen. Each dialog gathers its fields into plain structures and hands them to
 * executaLivro, which returns a Resultado and leaves notices in an Avisos. A refused save shows
 * its message and leaves the calling dialog open, while a successful one reports the notices and
 * then refreshes, clears or closes. Dialog callbacks hold references to locals of the function
 * that runs the dialog, so they depend on exec() blocking until it ends.
 */
#include "finance/pagar_receber_telas.h"

#include <QHash>
#include <memory>

#include "base/pictures.h"
#include "common/abertura.h"
#include "common/consultas.h"
#include "common/credito.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "common/parcelas.h"
#include "common/routines.h"
#include "common/validacoes.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "finance/financeiro.h"
#include "finance/pagar_receber.h"
#include "finance/planos.h"
#include "finance/recibos.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "printing/texto4048.h"
#include "registers/cadastros.h"
#include "registers/reg_util.h"

namespace {

using fin::Lado;

const QString kInfo = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
// Used by the instalment dialog's amounts, with room for six integer digits; kMoney has room for
// nine and serves totals, cheques and grids.
const QString kMoney6 = QStringLiteral("@E 999,999.99");

// The screen texts of each side: the screens are one code over these.
struct Textos {
    // permissao is a prefix, not a whole key: descricaoLivro appends a button suffix to it, so
    // "3.5" becomes "3.5.4" for Quitar on the payables side.
    QString manutDlg, manutTitulo, permissao;
    QString parteRotulo, parteNomeRotulo;
    // Six labels, paired by index with the trabalhos and periodos arrays in descricaoLivro. A
    // shorter list would be read out of range there, and a changed order would put a label on
    // another sort order.
    QStringList ordens;
    QString colAPagar, colParteCod, colParteNome;
    QString totPagas, totAPagar;
    QString botaoTodas, botaoRecibo;
    // Instalment dialog.
    QString dadosDlg;
    QString tituloNova, tituloAltera, tituloConsulta, tituloQuita, tituloCancela;
    QString capDPagto, capParte, capAcre, capDesc, capAPagar, capMeio, dicaHistorico;
    QString contasDe;  // "contas a pagar" / "contas a receber"
    QString naoEncontrou, parteNaoEncontrada, alterarCancelada, alterarQuitada;
    QString parteVazia, dataPagtoVazia, sucesso, contaZero, chequeNovoNova;
    QString perguntaCancela;
    QString grupoNaoAchou, subgrupoNaoAchou, capGrupo, capSubgrupo, dicaGrupo, dicaSubgrupo;
    // Several-instalment entry.
    QString lancDlg, lancParte, lancParteNome, lancNParcelas, lancParteVazia, colAPagarPlano;
    // Cheque dialog, account chooser, history.
    QString chequeDlg, chequeTitulo, cobTitulo, cobFechar, histDlg, histTitulo, histVazio;
    // Pay-several screen.
    QString todasDlg, todasTitulo, todasCabecalho, todasPainel, todasRotulo, todasNaoCad, todasPainelValores,
        todasTotal, todasValor, todasBotao, todasCodigoVazio, todasNenhuma, todasNenhumaTitulo, todasPergunta,
        todasPerguntaChequeConta;
    // Groups.
    QStringList (*grupos)(bool);
    // The group routines are held as function pointers so that the combos need no test of the
    // side. Those for subgroups take the group's id first. An id of 0 coming back from idGrupo or
    // idSubgrupo is read as not found by resolveGrupo.
    QStringList (*subgrupos)(double, bool);
    double (*idGrupo)(const QString&);
    double (*idSubgrupo)(double, const QString&);
    QString (*descGrupo)(double);
    QString (*descSubgrupo)(double);
};

// Both sets are built once, on first use, and live until the program ends, so dialogs and
// callbacks may keep references to them instead of copies.
const Textos& textos(const Lado& s) {
    // The plain literals below become QStrings through Qt's const char* conversion, which reads
    // UTF-8. The source must therefore stay saved in UTF-8, or the accented captions come out
    // garbled.
    static const Textos pag = [] {
        Textos t;
        t.manutDlg = "fManut_PAG";
        t.manutTitulo = "Manutenção de Contas a Pagar";
        t.permissao = "3.5";
        t.parteRotulo = "Cód.Fornec.";
        t.parteNomeRotulo = "Razão Social/Nome";
        t.ordens = {"Data Vencimento", "Data Pagamento", "Data Emissão",
                    "Fornecedor",      "Documento",      "Lançamento"};
        t.colAPagar = "Valor A Pagar";
        t.colParteCod = "Cod.For.";
        t.colParteNome = "Razão Social/Nome";
        t.totPagas = "Contas Pagas";
        t.totAPagar = "Contas a Pagar";
        t.botaoTodas = "Quitar Todas p/Fornec.";
        t.botaoRecibo = "Recibo";
        t.dadosDlg = "fDados_PAG";
        t.tituloNova = "Lançamento de Contas a Pagar";
        t.tituloAltera = "Alteração de Contas a Pagar";
        t.tituloConsulta = "Consulta de Contas a Pagar";
        t.tituloQuita = "Quita Contas a Pagar";
        t.tituloCancela = "Cancelamento de Contas a Pagar";
        t.capDPagto = "D.Último Pagamento";
        t.capParte = "Fornecedor";
        t.capAcre = "Acréscimos (R$)";
        t.capDesc = "Descontos (R$)";
        t.capAPagar = "Valor a Pagar";
        t.capMeio = "Forma de Pagamento";
        t.dicaHistorico = "Consulta todos os pagamentos do lançamento.";
        t.contasDe = "contas a pagar";
        t.naoEncontrou = "Não Consegui Encontrar a Conta a Pagar, tente novamente";
        t.parteNaoEncontrada =
            "Não Consegui Encontrar o Fornecedor, verifique se o Fornecedor está cadastrado";
        t.alterarCancelada = "Conta a Pagar não pode ser Alterada, pois está Cancelada";
        t.alterarQuitada = "Conta a Pagar não pode ser Alterada, pois já foi Quitada";
        t.parteVazia = "O campo do código do fornecedor deve ser preenchido.";
        t.dataPagtoVazia = "A data do pagamento precisa ser preenchida.";
        t.sucesso = "Lançamento de contas a pagar gravado com sucesso.";
        t.contaZero = "A conta do débito não foi escolhida.";
        t.chequeNovoNova = "Novo Código de Cheque:";
        t.perguntaCancela = "Deseja cancelar o lançamento ?";
        t.grupoNaoAchou =
            "Grupo de contas a pagar não encontrado, o grupo provavelmente foi excluído, escolha outro "
            "grupo.";
        t.subgrupoNaoAchou =
            "Subgrupo de contas a pagar não encontrado, o subgrupo provavelmente foi excluído, escolha outro "
            "subgrupo.";
        t.capGrupo = "Grupo de Contas a Pagar";
        t.capSubgrupo = "Subgrupo de Contas a Pagar";
        t.dicaGrupo = "Cadastra um novo grupo de contas a pagar.";
        t.dicaSubgrupo = "Cadastra um novo subgrupo de contas a pagar.";
        t.lancDlg = "fLanc_PAG";
        t.lancParte = "Cód.Fornec.";
        t.lancParteNome = "Razão Social/Nome";
        t.lancNParcelas = "Número de Parcelas";
        t.lancParteVazia = "O Campo do Código do Fornecedor precisa ser Preenchido";
        t.colAPagarPlano = "V.A Pagar";
        t.chequeDlg = "fDados_CEM";
        t.chequeTitulo = "Pagamento de Contas a Pagar com Cheque";
        t.cobTitulo = "Selecione a Conta para Débito";
        t.cobFechar = "Conta para débito não selecionada.";
        t.histDlg = "fConsulta_PPA";
        t.histTitulo = "Pagamentos";
        t.histVazio = "Ainda não foi feito nenhum pagamento a esse lançamento.";
        t.todasDlg = "fQuitaTPAG";
        t.todasTitulo = "Quita Parcial/Todas Contas a Pagar";
        t.todasCabecalho = "Quita Todos/Parcial por Fornecedor";
        t.todasPainel = "Fornecedor";
        t.todasRotulo = "Fornecedor:";
        t.todasNaoCad = "Fornecedor não Cadastrado, tente outro";
        t.todasPainelValores = "Valores para Pagamento";
        t.todasTotal = "Valor Total a Pagar";
        t.todasValor = "Valor Que Será Pago";
        t.todasBotao = "Pagar";
        t.todasCodigoVazio = "O campo do código do fornecedor precisa ser preenchido.";
        t.todasNenhuma = "Nenhuma conta para pagar deste fornecedor.";
        t.todasNenhumaTitulo = "Informação";
        t.todasPergunta = "Confirma o pagamento das contas.";
        t.todasPerguntaChequeConta = "Confirma o pagamento dos lançamentos de contas a pagar";
        t.grupos = RETORNAARRAYGPA;
        t.subgrupos = RETORNAARRAYSGP;
        t.idGrupo = RETORNA_IDGPA;
        t.idSubgrupo = RETORNA_IDSGP;
        t.descGrupo = RETORNA_DESCGPA;
        t.descSubgrupo = RETORNA_DESCSGP;
        return t;
    }();
    static const Textos rec = [] {
        // Receivables start as a copy of the payables texts, which is why pag has to be built
        // first. A member added to Textos and filled only above will show its payables wording on
        // the receivables screens until it is set here too.
        Textos t = pag;
        t.manutDlg = "fManut_REC";
        t.manutTitulo = "Manutenção de Contas a Receber";
        t.permissao = "3.4";
        t.parteRotulo = "Cód.Cli";
        t.parteNomeRotulo = "Nome/Razão Social";
        t.ordens = {"Data de Vencimento", "Data de Pagamento", "Data de Emissão", "Cliente",
                    "Documento",          "Lançamento"};
        t.colAPagar = "Valor A Rec.";
        t.colParteCod = "Cod.Cli.";
        t.colParteNome = "Nome/Razão Social";
        t.totPagas = "Contas Recebidas";
        t.totAPagar = "Contas a Receber";
        t.botaoTodas = "Quitar Todas p/Cli.";
        t.botaoRecibo = "Imprimir Recibo";
        t.dadosDlg = "fDados_REC";
        t.tituloNova = "Lançamento de Contas a Receber";
        t.tituloAltera = "Alteração de Contas a Receber";
        t.tituloConsulta = "Consulta de Contas a Receber";
        t.tituloQuita = "Quita Contas a Receber";
        t.tituloCancela = "Cancelamento de Contas a Receber";
        t.capDPagto = "D.Último Recebimento";
        t.capParte = "Cliente";
        t.capAcre = "Acréscimos(R$)";
        t.capDesc = "Descontos(R$)";
        t.capAPagar = "Valor a Receber";
        t.capMeio = "Forma de Recebimento";
        t.dicaHistorico = "Consulta todos os recebimentos do lançamento.";
        t.contasDe = "contas a receber";
        t.naoEncontrou = "Não Consegui Encontrar a Conta a Receber, tente novamente";
        t.parteNaoEncontrada = "Não Consegui Encontrar o Cliente, verifique se o Cliente está cadastrado";
        t.alterarCancelada = "Conta a Receber não pode ser Alterada, pois está Cancelada";
        t.alterarQuitada = "Conta a Receber não pode ser Alterada, pois já foi Quitada";
        t.parteVazia = "O campo do código do cliente deve ser preenchido.";
        t.dataPagtoVazia = "A data do recebimento precisa ser preenchida.";
        t.sucesso = "Lançamento de contas a receber gravado com sucesso.";
        t.contaZero = "A conta de crédito não foi escolhida.";
        t.chequeNovoNova = "Novo código do cheque:";
        t.perguntaCancela = "Deseja Cancelar o Lançamento ?";
        t.grupoNaoAchou =
            "Grupo de contas a receber não encontrado, o grupo provavelmente foi excluído, escolha outro "
            "grupo.";
        t.subgrupoNaoAchou =
            "Subgrupo de contas a receber não encontrado, o subgrupo provavelmente foi excluído, "
            "escolha outro subgrupo.";
        t.capGrupo = "Grupo de Contas a Receber";
        t.capSubgrupo = "Subgrupo de Contas a Receber";
        t.dicaGrupo = "Cadastra um novo grupo de contas a receber.";
        t.dicaSubgrupo = "Cadastra um novo subgrupo de contas a receber.";
        t.lancDlg = "fLanc_REC";
        t.lancParte = "Cód.Cliente";
        t.lancParteNome = "Nome / Razão Social do Cliente";
        t.lancNParcelas = "Nro. de Parcelas";
        t.lancParteVazia = "O Campo do Código do Cliente precisa ser Preenchido";
        t.colAPagarPlano = "V.A Receber";
        t.chequeDlg = "fDados_CHE";
        t.chequeTitulo = "Recebimento de Contas a Receber com Cheque";
        t.cobTitulo = "Selecione a Conta para Crédito";
        t.cobFechar = "Conta para crédito não selecionada.";
        t.histDlg = "fConsulta_RRE";
        t.histTitulo = "Recebimentos";
        t.histVazio = "Ainda não teve nenhum recebimento desse lançamento.";
        t.todasDlg = "fQuitaTRec";
        t.todasTitulo = "Quita Parcial/Todas Contas a Receber";
        t.todasCabecalho = "Quita Todos/Parcial por Cliente";
        t.todasPainel = "Cliente";
        t.todasRotulo = "Cliente:";
        t.todasNaoCad = "Cliente não Cadastrado, tente outro";
        t.todasPainelValores = "Valores para Recebimento";
        t.todasTotal = "Valor Total a Receber:";
        t.todasValor = "Valor Que Será Pago:";
        t.todasBotao = "Receber";
        t.todasCodigoVazio = "O Campo do Código do Cliente Precisa Ser Preenchido";
        t.todasNenhuma = "Nenhuma Conta para Receber Deste Cliente";
        t.todasNenhumaTitulo = "Atenção !";
        t.todasPergunta = "Confirma o Recebimento das Contas";
        t.todasPerguntaChequeConta = "Confirma o Recebimento das Contas";
        t.grupos = RETORNAARRAYGRE;
        t.subgrupos = RETORNAARRAYSGR;
        t.idGrupo = RETORNA_IDGRE;
        t.idSubgrupo = RETORNA_IDSGR;
        t.descGrupo = RETORNA_DESCGRE;
        t.descSubgrupo = RETORNA_DESCSGR;
        return t;
    }();
    return s.receber ? rec : pag;
}

// Gives the side's full field name for a suffix, so shared code can write "Codigo" and reach the
// right table. The suffix is read as Latin-1, which is enough for the plain ASCII names used here.
QString campo(const Lado& s, const char* sufixo) { return s.campo(QString::fromLatin1(sufixo)); }

void mostra(const Resultado& r) {
    // Silent on success, so a caller may pass its result unconditionally. The general title stands
    // in when the result brings none of its own.
    if (!r) kit::MsgInfo(r.mensagem, r.titulo.isEmpty() ? kInfo : r.titulo);
}

// The party's lookups of one side.
bool pegaParte(const Lado& s, kit::Dialog& d, const QString& cod, const QString& nome, bool testaInativo) {
    // testaInativo reaches only the client lookup; for suppliers the argument has no effect.
    return s.receber ? PEGA_NOMECLI(d, cod, nome, testaInativo) : PEGA_NOMEFOR(d, cod, nome);
}
// The search is given the dialog and the name of the code field and returns nothing here. Callers
// therefore run pegaParte right afterwards, over whatever the field then holds, so that the name
// is looked up again.
void buscaParte(const Lado& s, kit::Dialog& d, const QString& cod) {
    if (s.receber)
        BUSCA_CLI(QStringLiteral("FIN"), &d, cod);
    else
        BUSCA_FOR(QStringLiteral("FIN"), &d, cod);
}
// An empty answer has a meaning for dadosParcela, which takes it as a party that could not be
// found and warns the user.
QString nomeParte(const Lado& s, const QString& cod) {
    return s.receber ? RETORNA_NOMECLI(cod) : RETORNA_RAZAOFOR(cod);
}

// Bank name, branch, account and balance of a nickname.
QString detalhesConta(const QString& apelido) {
    // Walks the accounts until the first one with this nickname and joins its data into one line,
    // in the form "Bank  Ag.:0001  C/C:12345  Saldo:" followed by the balance. No match gives an
    // empty string, which simply blanks the label.
    AbreSeFechada t({QStringLiteral("COB")});
    engine::Table& cob = t[QStringLiteral("COB")];
    reg::KeepOrder guarda(cob, true);
    cob.setOrder(2);
    for (cob.goTop(); !cob.eof(); cob.skip()) {
        // Both sides are trimmed, so padding in the table field or in the combo's text does not
        // prevent the match.
        if (cob.str(QStringLiteral("COB_Apelid")).trimmed() != apelido.trimmed()) continue;
        return RETORNACODIGONOMEBANCOBYID(cob.num(QStringLiteral("COB_IDBanc"))).trimmed() +
               QStringLiteral("  Ag.:") + cob.str(QStringLiteral("COB_Agenci")).trimmed() +
               QStringLiteral("  C/C:") + cob.str(QStringLiteral("COB_Conta")).trimmed() +
               QStringLiteral("  Saldo:") +
               kit::TRANSFORM(cob.num(QStringLiteral("COB_Saldo")), kMoney).trimmed();
    }
    return QString();
}

// The account combo (first account chosen) with its bank details beside it.
void campoConta(kit::Dialog& d, const QString& rotulo) {
    // value(0) is used below instead of an index because it yields an empty string when no account
    // is registered, where contas[0] would read past the end of the list.
    const QStringList contas = APELIDOS_CONTAS();
    d.field(QStringLiteral("Conta"), rotulo, kit::FieldKind::Combo)
        .items(contas)
        .value(contas.value(0))
        .onChange([](kit::Dialog& dd) {
            dd.setValue(QStringLiteral("Detalhes"), detalhesConta(dd.text(QStringLiteral("Conta"))));
        });
    // The label is filled here for the account preselected in the combo; the onChange above keeps
    // it in step with later choices.
    d.field(QStringLiteral("Detalhes"), QString(), kit::FieldKind::Label)
        .value(detalhesConta(contas.value(0)));
}

// The amount still to pay of a row of prefix `pre` ("PAG_"...), and its grid cell.
double aPagar(engine::Table& t, const QString& pre) {
    // Mind the argument order: value, paid, discount, surcharge. excedeSaldo takes surcharge
    // before discount, and since all of them are doubles the compiler will not notice a swap.
    return CALCULA_VAPAGAR(t.num(pre + QStringLiteral("Valor")), t.num(pre + QStringLiteral("VPago")),
                           t.num(pre + QStringLiteral("DESC")), t.num(pre + QStringLiteral("ACRE")));
}
// The prefix is captured by value because the grid calls the function long after this one has
// returned, when a reference to the caller's string could be gone.
kit::CellFn aPagarDaLinha(const QString& pre) {
    return [pre](engine::Table& t) { return QVariant(aPagar(t, pre)); };
}

// ---------------------------------------------------------------------------
// The bank-account chooser (COBPAG / COBREC): the chosen nickname, or empty.

QString escolheConta(const Lado& s) {
    // Runs a modal dialog and returns what its buttons left in escolhida. Callers take an empty
    // string as no choice and give up the payment, which is also what happens when Confirmar is
    // pressed with no account in the combo.
    const Textos& tx = textos(s);
    QString escolhida;
    kit::Dialog d(QStringLiteral("fTela_COB"), tx.cobTitulo);
    campoConta(d, QStringLiteral("Conta Bancária"));
    d.button(QStringLiteral("Confirmar"), QStringLiteral("&Confirmar"))
        .picture(QStringLiteral("bmpgravar"))
        .action([&escolhida](kit::Dialog& dd) {
            escolhida = dd.text(QStringLiteral("Conta")).trimmed();
            dd.close(1);
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("&Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([&tx, &escolhida](kit::Dialog& dd) {
            kit::MsgInfo(tx.cobFechar, kInfo);
            // Cleared so that leaving through this button can only mean no choice to the caller.
            escolhida.clear();
            dd.close(0);
        });
    d.exec();
    return escolhida;
}

// ---------------------------------------------------------------------------
// The cheque dialog (GERA_CHEPAG / GERA_CHEREC): issued cheque for payables,
// received cheque for receivables. `confirma` saves; the dialog then closes.

void dialogoCheque(const Lado& s, const QString& parte, double valor, const QDate& data,
                   const std::function<void(const fin::ChequePagamento&, const QString& apelido)>& confirma) {
    // Collects a cheque and passes it to confirma; nothing is written to a table here. The two
    // sides differ in table, code field and questions: a received cheque asks for its bank,
    // branch, account and holder, while an issued one asks which of the registered accounts it is
    // drawn on.
    const Textos& tx = textos(s);
    kit::Dialog d(tx.chequeDlg, tx.chequeTitulo);
    if (s.receber) d.heading(tx.chequeTitulo);
    const QString alias = s.receber ? QStringLiteral("CHE") : QStringLiteral("CEM");
    const QString campoCod = s.receber ? QStringLiteral("CHE_Codigo") : QStringLiteral("CEM_Codigo");
    // Number of the index order used for the code, 1 in CHE and 2 in CEM. The suggested code and
    // the duplicate check both receive it, so it must change together with the field name if the
    // indexes change.
    const int ordemCod = s.receber ? 1 : 2;
    d.field(QStringLiteral("Codigo"), QStringLiteral("Código"))
        .width(10)
        .picture(QStringLiteral("9999999999"))
        .value(PROXCOD(alias, 10, campoCod, ordemCod))
        .valid([alias, campoCod, ordemCod](kit::Dialog& dd) {
            return EXISTECOD(dd, QStringLiteral("Codigo"), alias, ordemCod, 10, campoCod);
        });
    // The date comes from the caller: the instalment dialog passes today, while the pay-several
    // screen passes the payment date typed there. It also fills the "Bom Para" field, and both can
    // be edited.
    d.field(QStringLiteral("Data"), s.receber ? QStringLiteral("Data Lançamento") : QStringLiteral("Data"),
            kit::FieldKind::Date)
        .value(data);
    d.field(QStringLiteral("BomPara"), QStringLiteral("Bom Para"), kit::FieldKind::Date).value(data);
    d.field(QStringLiteral("Parte"), textos(s).capParte, kit::FieldKind::ReadOnly)
        .value(parte + QStringLiteral(" ") + nomeParte(s, parte).trimmed());
    d.field(QStringLiteral("Valor"), QStringLiteral("Valor"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(valor)
        .readOnly();
    if (s.receber) {
        d.field(QStringLiteral("Banco"), QStringLiteral("Banco")).width(20);
        d.field(QStringLiteral("Agencia"), QStringLiteral("Agência")).width(20);
        d.field(QStringLiteral("CC"), QStringLiteral("C/C")).width(20);
        d.field(QStringLiteral("Situacao"), QStringLiteral("Situação"), kit::FieldKind::ReadOnly)
            .value(QStringLiteral("Aberto"));
        d.field(QStringLiteral("Documento"), QStringLiteral("Documento"), kit::FieldKind::ReadOnly);
        d.field(QStringLiteral("Numero"), QStringLiteral("Número Cheque")).width(15);
        d.field(QStringLiteral("Obs"), QStringLiteral("Observações")).width(60);
        d.field(QStringLiteral("Titular"), QStringLiteral("Titular")).width(50);
    } else {
        campoConta(d, QStringLiteral("Conta"));
        d.field(QStringLiteral("Numero"), QStringLiteral("Número do Cheque")).width(15);
        d.field(QStringLiteral("Obs"), QStringLiteral("Observações"), kit::FieldKind::Memo).width(1000);
        d.field(QStringLiteral("Documento"), QStringLiteral("Documento"), kit::FieldKind::ReadOnly);
    }
    d.button(QStringLiteral("Confirmar"), QStringLiteral("&Confirmar"))
        .picture(QStringLiteral("bmpgravar"))
        .action([&s, &confirma](kit::Dialog& dd) {
            // Both dates are tested before anything is collected, and each refusal returns with
            // the dialog still open, so what was typed is kept.
            if (!dd.date(QStringLiteral("Data")).isValid()) {
                kit::MsgInfo(QStringLiteral("O campo data deve ser preenchido."), kInfo);
                return;
            }
            if (!dd.date(QStringLiteral("BomPara")).isValid()) {
                kit::MsgInfo(QStringLiteral("O campo bom para deve ser preenchido."), kInfo);
                return;
            }
            fin::ChequePagamento c;
            c.codigo = dd.text(QStringLiteral("Codigo")).trimmed();
            c.data = dd.date(QStringLiteral("Data"));
            c.bomPara = dd.date(QStringLiteral("BomPara"));
            c.numero = dd.value(QStringLiteral("Numero")).toString();
            c.obs = dd.value(QStringLiteral("Obs")).toString();
            // These four fields are created only on the receivables side, so they may be read only
            // there; the payables cheque leaves them at their defaults.
            if (s.receber) {
                c.banco = dd.value(QStringLiteral("Banco")).toString();
                c.agencia = dd.value(QStringLiteral("Agencia")).toString();
                c.cc = dd.value(QStringLiteral("CC")).toString();
                c.titular = dd.value(QStringLiteral("Titular")).toString();
            }
            // The receivables form has no account combo, so the nickname goes out empty on that
            // side.
            const QString apelido = s.receber ? QString() : dd.text(QStringLiteral("Conta")).trimmed();
            // The values are already copied into c and apelido, so the dialog can be closed first.
            // The cost is that a payment refused inside confirma does not come back to this form,
            // and the cheque has to be typed again.
            dd.close(1);
            confirma(c, apelido);
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("&Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([](kit::Dialog& dd) {
            // confirma is not called on this path, so leaving the cheque dialog also drops the
            // payment that opened it.
            kit::MsgInfo(QStringLiteral("Cheque não gravado, tente novamente"), kInfo);
            dd.close(0);
        });
    d.exec();
}

// The receipt after a receipt of receivables: at once with AMB_IMPAUTORCR,
// otherwise when asked for.
void reciboDoRecebimento(const QString& codigo, double valor, const QDate& data) {
    if (AMB().AMB_IMPAUTORCR == u"S" ||
        kit::MsgYesNo(QStringLiteral("Deseja Imprimir o Recibo ?"), QStringLiteral("Confirme")))
        TELA_COPIASRECIBO(QStringLiteral("Recibo Contas a Receber"), codigo, valor, data,
                          QStringLiteral("Quitando"));
}

void anuncia(const fin::Avisos& av, const QString& rotulo, const QString& rotuloCheque) {
    // Called after a successful save to tell which codes ended up different from those proposed:
    // one box for each changed instalment code and one more for a changed cheque code. With
    // nothing changed it shows nothing.
    for (const QString& c : av.codigosTrocados) AVISO_NOVOCODIGO(c, QStringLiteral("Aviso !"));
    Q_UNUSED(rotulo);
    if (!av.chequeTrocado.isEmpty()) kit::MsgInfo(rotuloCheque + av.chequeTrocado, QStringLiteral("Aviso !"));
}

// Resolving the group and subgroup combos to their ids; false (message,
// combos reloaded) when one was deleted meanwhile.
bool resolveGrupo(const Lado& s, kit::Dialog& d, double& idGrupo, double& idSub) {
    // An empty combo is a valid answer and leaves the id at 0, meaning no group. The same 0
    // returned for a non-empty text means the description no longer exists. Testing the text first
    // is what tells the two cases apart.
    const Textos& tx = textos(s);
    // Set before any return so that the caller's variables never keep an older id when a combo is
    // empty or the function fails early.
    idGrupo = 0;
    idSub = 0;
    const QString g = d.text(QStringLiteral("Grupo")).trimmed();
    if (!g.isEmpty()) {
        idGrupo = tx.idGrupo(g);
        if (idGrupo == 0) {
            kit::MsgInfo(tx.grupoNaoAchou, kInfo);
            // The combo was filled when the dialog was built, so it still offers the missing
            // group; reloading it leaves only groups that can be resolved at the next attempt.
            d.setItems(QStringLiteral("Grupo"), tx.grupos(true));
            return false;
        }
    }
    const QString sg = d.text(QStringLiteral("Subgrupo")).trimmed();
    if (!sg.isEmpty()) {
        // The subgroup is searched within the group just resolved, which is why the group comes
        // first. With no group chosen the search runs under id 0.
        idSub = tx.idSubgrupo(idGrupo, sg);
        if (idSub == 0) {
            kit::MsgInfo(tx.subgrupoNaoAchou, kInfo);
            d.setItems(QStringLiteral("Subgrupo"), tx.subgrupos(idGrupo, true));
            return false;
        }
    }
    return true;
}

// A "new" button of the group combos: runs the register's inclusion, reloads
// the groups and keeps the group chosen (returned).
QString novoGrupo(const Textos& tx, kit::Dialog& dd, const QString& rotina) {
    // Read before the inclusion routine and the reload, since replacing the combo's items may
    // disturb the current choice. It is put back afterwards and also returned, so the subgroup
    // button can reload the list belonging to the same group.
    const QString escolhido = dd.text(QStringLiteral("Grupo"));
    CHAMA_ROTINA(rotina, {QStringLiteral("Incluir")});
    dd.setItems(QStringLiteral("Grupo"), tx.grupos(true));
    dd.setValue(QStringLiteral("Grupo"), escolhido);
    return escolhido;
}

// The group and subgroup combos with their "new" buttons.
void combosGrupo(const Lado& s, kit::Dialog& d, double idGrupo, double idSub) {
    // The callbacks keep references to the side and its texts, so both must outlive the dialog.
    // Ids of 0 are not looked up: they leave the combo blank, matching the way resolveGrupo reads
    // a blank combo as 0.
    const Textos& tx = textos(s);
    const QString desc = idGrupo > 0 ? tx.descGrupo(idGrupo) : QString();
    d.field(QStringLiteral("Grupo"), tx.capGrupo, kit::FieldKind::Combo)
        .items(tx.grupos(true))
        .value(desc)
        .onChange([&tx](kit::Dialog& dd) {
            // Subgroups belong to a group, so a new choice replaces the whole list. The combo
            // holds descriptions only, and the id has to be found again from the text.
            const double id = tx.idGrupo(dd.text(QStringLiteral("Grupo")).trimmed());
            dd.setItems(QStringLiteral("Subgrupo"), tx.subgrupos(id, true));
        })
        .sideButton(QStringLiteral("NovoGrupo"), QStringLiteral("+"), [&s, &tx](kit::Dialog& dd) {
            novoGrupo(tx, dd, s.receber ? QStringLiteral("DADOS_GRE") : QStringLiteral("DADOS_GPA"));
        });
    d.setToolTip(QStringLiteral("NovoGrupo"), tx.dicaGrupo);
    d.field(QStringLiteral("Subgrupo"), tx.capSubgrupo, kit::FieldKind::Combo)
        .items(tx.subgrupos(idGrupo, true))
        .value(idSub > 0 ? tx.descSubgrupo(idSub) : QString())
        .sideButton(QStringLiteral("NovoSubgrupo"), QStringLiteral("+"), [&s, &tx](kit::Dialog& dd) {
            // The inclusion routine differs, but the reload of the groups is the same as for the
            // other button. The subgroup list is then rebuilt for the group that stayed chosen, so
            // that a subgroup just registered appears in it.
            const QString escolhido =
                novoGrupo(tx, dd, s.receber ? QStringLiteral("DADOS_SGR") : QStringLiteral("DADOS_SGP"));
            dd.setItems(QStringLiteral("Subgrupo"), tx.subgrupos(tx.idGrupo(escolhido.trimmed()), true));
        });
    d.setToolTip(QStringLiteral("NovoSubgrupo"), tx.dicaSubgrupo);
}

// Instalment 2 of 12 reads "002/012".
QString parcelaTexto(int par, int npar) { return kit::STRZERO(par, 3) + u'/' + kit::STRZERO(npar, 3); }

}  // namespace

// ===========================================================================
// The days early or late of a receipt.

QString CALCULADIASVENCPAG(const QDate& venc, const QDate& pagto, const QString& modo) {
    // Only a settlement with two valid dates gets a text; otherwise the label stays blank. daysTo
    // is negative when payment comes before the due date: due on the 10th and paid on the 7th
    // gives -3, shown as 3 days early, while paid on the 12th gives 2 days late.
    if (modo != u"Quitar" || !venc.isValid() || !pagto.isValid()) return QString();
    const qint64 dias = venc.daysTo(pagto);
    if (dias == 0) return QStringLiteral("Nenhum dia de atraso");
    if (dias < 0)
        return QStringLiteral("A Parcela está sendo paga ") + QString::number(-dias) +
               QStringLiteral(" dia(s) antes do vencimento.");
    return QStringLiteral("A Parcela está sendo paga com ") + QString::number(dias) +
           QStringLiteral(" dia(s) de atraso.");
}

namespace fin {

// ===========================================================================
// The payment history window.

void consultaHistorico(const Lado& s, const QString& codigo) {
    // Shows the payments of one instalment by narrowing the history table to its code. With no
    // payments it shows a message and opens no window.
    const Textos& tx = textos(s);
    AbreSeFechada tabelas({s.historico});
    engine::Table& h = tabelas[s.historico];
    reg::KeepOrder guarda(h, true);
    // Any range left by an earlier use is dropped before the new one is set.
    h.clearScope();
    h.setOrder(4);
    // Scope values are keys of the order in force, so order 4 has to be selected first. Equal
    // lower and upper limits keep only the rows of this code.
    h.setScope(codigo, codigo);
    h.goTop();
    if (h.eof()) {
        // The scope is lifted on this early exit as well as at the end, so the history table is
        // not left narrowed to one instalment.
        h.clearScope();
        kit::MsgInfo(tx.histVazio, kInfo);
        return;
    }
    kit::Dialog d(tx.histDlg, tx.histTitulo);
    kit::Browse& g = d.grid(QStringLiteral("GRID"), h);
    g.column(QStringLiteral("Data"), s.campoHist(QStringLiteral("Data")));
    // The table stores a code for the means of payment, so the column goes through textoMeio to
    // show its wording for this side.
    g.column(QStringLiteral("Forma Pagamento"), [&s](engine::Table& t) {
        return QVariant(textoMeio(s, t.str(s.campoHist(QStringLiteral("FormaP")))));
    });
    g.column(QStringLiteral("Valor Pago"), s.campoHist(QStringLiteral("Valor")), kMoney);
    d.button(QStringLiteral("Fechar"), QStringLiteral("&Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([](kit::Dialog& dd) { dd.close(); });
    d.exec();
    h.clearScope();
}

// ===========================================================================
// The instalment dialog.

namespace {

// What the callbacks of one instalment dialog share. It lives on the stack of dadosParcela, and
// the callbacks hold it by reference for as long as exec() runs.
struct Contexto {
    const Lado& s;
    const Textos& tx;
    // One of NovoUma, Alterar, Consultar, Quitar, Cancelar, or AltLancPag and AltLancRec for a row
    // of the several-instalment plan. It decides which fields can be edited and what the action
    // button does.
    QString modo;
    // Null when the dialog edits a plan row, since there is no ledger screen to refresh then;
    // refaz accepts that.
    filtro::Tela* tela;
    Parcela original;  // the row as read when the dialog opened
};

bool modoE(const Contexto& c, const char* m) { return c.modo == QLatin1String(m); }

void recalcula(const Contexto& c, kit::Dialog& d) {
    const double v = d.num(QStringLiteral("Valor")), pago = d.num(QStringLiteral("VPago")),
                 acre = d.num(QStringLiteral("ACRE")), desc = d.num(QStringLiteral("DESC"));
    // While settling, VAPagar is the amount the user is about to pay, so recalculating it here
    // would overwrite what was typed. In the other modes it is a derived figure.
    if (!modoE(c, "Quitar")) d.setValue(QStringLiteral("VAPagar"), CALCULA_VAPAGAR(v, pago, desc, acre));
    // The commission base is value plus surcharge minus discount, without taking off what was
    // already paid: 100 + 10 - 5 gives a base of 105. Only entries still being composed are
    // recalculated; a stored instalment keeps its commission.
    if (c.s.receber && (modoE(c, "NovoUma") || modoE(c, "AltLancRec")))
        CALCCOMI(d, d.num(QStringLiteral("ComiP")), v + acre - desc, QStringLiteral("ComiR"), c.modo);
}

Parcela doDialogo(const Contexto& c, kit::Dialog& d) {
    // Starting from the row as read keeps members that have no editable field here, such as the
    // instalment number or the cancelled mark. The group ids are not taken from the combos in this
    // function, so callers that save them must run resolveGrupo and set them afterwards.
    Parcela p = c.original;
    p.codigo = d.text(QStringLiteral("Codigo")).trimmed();
    p.emissao = d.date(QStringLiteral("Emis"));
    p.venc = d.date(QStringLiteral("Venc"));
    p.dpagto = d.date(QStringLiteral("DPAGTO"));
    p.doc = d.value(QStringLiteral("DOC")).toString();
    p.portador = d.value(QStringLiteral("PORT")).toString();
    p.parte = d.text(QStringLiteral("Parte")).trimmed();
    p.refer = d.value(QStringLiteral("REFER")).toString();
    p.valor = d.num(QStringLiteral("Valor"));
    p.pago = d.num(QStringLiteral("VPago"));
    p.acre = d.num(QStringLiteral("ACRE"));
    p.desc = d.num(QStringLiteral("DESC"));
    // The salesperson and commission fields exist only in the receivables dialog, so payables keep
    // the values of the original.
    if (c.s.receber) {
        p.codVen = d.text(QStringLiteral("CodVen")).trimmed();
        p.comiP = d.num(QStringLiteral("ComiP"));
        p.comiR = d.num(QStringLiteral("ComiR"));
    }
    return p;
}

// Prepares the dialog for another entry after a save, with a fresh code and today's dates. The
// window stays open, so several single instalments can be entered in a row.
void limpaNova(const Contexto& c, kit::Dialog& d) {
    const QDate hoje = QDate::currentDate();
    d.setValue(QStringLiteral("Codigo"), PROXCOD(c.s.prefixo, 10, campo(c.s, "Codigo")));
    d.setValue(QStringLiteral("Emis"), hoje);
    d.setValue(QStringLiteral("Venc"), hoje);
    d.setValue(QStringLiteral("DPAGTO"), QDate());
    for (const char* id : {"DOC", "PORT", "Parte", "NomeParte", "REFER"})
        d.setValue(QString::fromLatin1(id), QString());
    for (const char* id : {"Valor", "VPago", "ACRE", "DESC", "VAPagar"})
        d.setValue(QString::fromLatin1(id), 0.0);
    d.setValue(QStringLiteral("Parcela"), parcelaTexto(1, 1));
    d.setValue(QStringLiteral("Grupo"), QString());
    // No group is chosen after the reset, so the subgroups are those listed for id 0.
    d.setItems(QStringLiteral("Subgrupo"), c.tx.subgrupos(0, true));
    d.setValue(QStringLiteral("Meio"), QStringLiteral("Dinheiro"));
    // The payment date has just been emptied, and the means is shown for a new entry only when
    // that date is valid.
    d.setVisible(QStringLiteral("Meio"), false);
    if (c.s.receber) {
        for (const char* id : {"CodVen", "NomeVen"}) d.setValue(QString::fromLatin1(id), QString());
        d.setValue(QStringLiteral("ComiP"), 0.0);
        d.setValue(QStringLiteral("ComiR"), 0.0);
    }
    d.setFocusNow(QStringLiteral("Codigo"));
}

void refaz(filtro::Tela* tela) {
    // Null is allowed: the plan-row dialog and the entry points without a ledger screen have
    // nothing to refresh.
    if (tela) tela->filtra();
}

// "NovoUma": checks with the focus on the field, then the means.
void gravaNova(Contexto& c, kit::Dialog& d) {
    // Returns nothing, so a check can show its message, move the focus and leave the function in a
    // single return statement.
    auto recusa = [&d](const QString& msg, const char* foco) {
        kit::MsgInfo(msg, kInfo);
        d.setFocusNow(QString::fromLatin1(foco));
    };
    // The fields are read once, checked in turn, and only then is the means of payment dealt with.
    // An account or cheque is asked for after the checks have passed, so the user does not fill in
    // a cheque for an entry that would be refused here.
    const Parcela p0 = doDialogo(c, d);
    if (!p0.venc.isValid())
        return recusa(QStringLiteral("A data de vencimento precisa ser preenchida"), "Venc");
    if (!p0.emissao.isValid())
        return recusa(QStringLiteral("A data de emissão precisa ser preenchida"), "Emis");
    if (ARRED(p0.valor) <= 0) return recusa(QStringLiteral("O valor deve ser maior que zero."), "Valor");
    if (p0.saldo() < 0)
        return recusa(
            QStringLiteral("O valor da parcela + acréscimo - desconto - valor pago para deve ser ") +
                (c.s.receber ? QStringLiteral("maior que zero") : QStringLiteral("maior ou igual a zero")) +
                QStringLiteral(", corrija os valores e tente novamente."),
            "Valor");
    if (p0.parte.isEmpty()) return recusa(c.tx.parteVazia, "Parte");
    // A payment date is demanded only together with a paid amount; an unpaid entry may leave it
    // blank.
    if (p0.pago > 0 && !p0.dpagto.isValid()) return recusa(c.tx.dataPagtoVazia, "DPAGTO");
    double idG = 0, idS = 0;
    if (!resolveGrupo(c.s, d, idG, idS)) return;
    // With nothing paid the means combo is ignored and cash is assumed, so no account or cheque
    // dialog opens for an entry that carries no payment.
    const bool pagou = ARRED(p0.pago) > 0;
    Pagamento pag;
    pag.meio = pagou ? meioDoItem(c.s, d.text(QStringLiteral("Meio"))) : Meio::Dinheiro;
    pag.valor = p0.pago;
    pag.data = p0.dpagto;
    // The shared last step of the three means. The checked instalment and the group ids are
    // captured by value, so the account or cheque dialog in between cannot change them; only the
    // payment arrives as an argument.
    auto grava = [&c, &d, p0, idG, idS](Pagamento pg) {
        Parcela p = p0;
        p.idGrupo = idG;
        p.idSubgrupo = idS;
        Avisos av;
        // The ledger work is passed as a function over a Livro, and the outcome comes back in two
        // parts: the Resultado says whether it was accepted and why not, and the Avisos collects
        // notices to show after success.
        const Resultado r = executaLivro([&](Livro& l) { novaParcela(l, c.s, p, pg, av); }, av);
        if (!r) return mostra(r);
        // From here on the code is taken from p, the instance handed to the ledger, so the field,
        // the messages and the receipt agree on it.
        d.setValue(QStringLiteral("Codigo"), p.codigo);
        for (const QString& x : av.codigosTrocados)
            kit::MsgInfo(QStringLiteral("Novo código:") + x, QStringLiteral("Aviso !"));
        if (!av.chequeTrocado.isEmpty())
            kit::MsgInfo(c.tx.chequeNovoNova + av.chequeTrocado, QStringLiteral("Aviso !"));
        kit::MsgInfo(c.tx.sucesso, kInfo);
        // A new entry asks about the receipt whenever something was paid; it does not go through
        // reciboDoRecebimento, where AMB_IMPAUTORCR can skip the question.
        if (c.s.receber && ARRED(p.pago) > 0 &&
            kit::MsgYesNo(QStringLiteral("Deseja Imprimir o Recibo ?"), QStringLiteral("Confirme")))
            TI(QStringLiteral("Recibo Contas a Receber"),
               PedidoRelatorio(p.codigo, p.pago, p.dpagto, QStringLiteral("Quitando")));
        limpaNova(c, d);
    };
    if (pagou && pag.meio == Meio::Conta) {
        pag.apelido = escolheConta(c.s);
        if (pag.apelido.isEmpty()) return;
        // A nickname that no longer resolves to an account id stops the entry before any ledger
        // work begins.
        if (RETORNAIDCOB(pag.apelido) <= 0) {
            kit::MsgInfo(QStringLiteral("Conta não encontrada."), kInfo);
            return;
        }
        return grava(pag);
    }
    if (pagou && pag.meio == Meio::Cheque) {
        dialogoCheque(c.s, p0.parte, p0.pago, QDate::currentDate(),
                      [&grava, pag](const ChequePagamento& ch, const QString& apelido) {
                          // The captured payment is constant inside the callback, so the cheque
                          // and the account nickname are added to a copy.
                          Pagamento pg = pag;
                          pg.cheque = ch;
                          pg.apelido = apelido;
                          grava(pg);
                      });
        return;
    }
    grava(pag);
}

void gravaQuita(Contexto& c, kit::Dialog& d) {
    // Settles the open instalment, wholly or in part. The amount comes from VAPagar, which this
    // mode leaves editable, and what was paid before is taken from the row as read when the dialog
    // opened.
    const Parcela p0 = doDialogo(c, d);
    const double quantia = d.num(QStringLiteral("VAPagar"));
    // An empty text means the amount fits the balance; otherwise the text is the message to show.
    // The surcharge goes before the discount here, the reverse of CALCULA_VAPAGAR below.
    const QString excede = excedeSaldo(c.s, p0.valor, p0.acre, p0.desc, c.original.pago, quantia);
    if (!excede.isEmpty()) {
        kit::MsgInfo(excede, kInfo);
        // After a refusal the field is put back to the balance worked out with the value, discount
        // and surcharge now on the screen, so an edited discount is taken into account.
        d.setValue(QStringLiteral("VAPagar"), CALCULA_VAPAGAR(p0.valor, c.original.pago, p0.desc, p0.acre));
        return;
    }
    double idG = 0, idS = 0;
    Quitacao q;
    // Value, surcharge and discount can be edited while settling, so they travel with the payment
    // instead of being assumed equal to the stored row.
    q.valor = p0.valor;
    q.acre = p0.acre;
    q.desc = p0.desc;
    q.pag.meio = meioDoItem(c.s, d.text(QStringLiteral("Meio")));
    q.pag.valor = quantia;
    q.pag.data = p0.dpagto;
    auto grava = [&c, &d, &q, &idG, &idS, p0](Quitacao qq) {
        // The group is resolved at this point, after the account or cheque has been chosen. If the
        // group was deleted meanwhile, the function stops with nothing saved and the settlement
        // has to be confirmed again.
        if (!resolveGrupo(c.s, d, idG, idS)) return;
        qq.idGrupo = idG;
        qq.idSubgrupo = idS;
        Avisos av;
        // The ledger is told the instalment by its code and receives only what the settlement
        // carries; the other fields on the screen are not sent.
        const Resultado r = executaLivro([&](Livro& l) { quitaParcela(l, c.s, p0.codigo, qq, av); }, av);
        if (!r) return mostra(r);
        if (!av.chequeTrocado.isEmpty())
            kit::MsgInfo(QStringLiteral("Novo Código:") + av.chequeTrocado, QStringLiteral("Aviso !"));
        if (c.s.receber) reciboDoRecebimento(p0.codigo, qq.pag.valor, qq.pag.data);
        refaz(c.tela);
        d.close(1);
        Q_UNUSED(q);
    };
    if (q.pag.meio == Meio::Cheque) {
        dialogoCheque(c.s, p0.parte, quantia, QDate::currentDate(),
                      [&grava, q](const ChequePagamento& ch, const QString& ap) {
                          // Works on a copy, so the payment prepared above stays without a cheque
                          // if the user comes back and tries again.
                          Quitacao qq = q;
                          qq.pag.cheque = ch;
                          qq.pag.apelido = ap;
                          grava(qq);
                      });
        return;
    }
    if (q.pag.meio == Meio::Conta) {
        q.pag.apelido = escolheConta(c.s);
        if (q.pag.apelido.isEmpty()) return;
    }
    grava(q);
}

// Sets which fields can be edited in each mode. Consultar and Cancelar match none of the
// conditions, so the fields listed here end up read-only. It addresses fields by name and so has
// to run after all of them are created, which is why it is called from onInit.
void aplicaModo(const Contexto& c, kit::Dialog& d) {
    const bool nova = modoE(c, "NovoUma"), altLanc = c.modo.startsWith(QStringLiteral("AltLanc")),
               alterar = modoE(c, "Alterar"), quitar = modoE(c, "Quitar");
    // Some stored instalments keep their value locked while altering or settling: a receivable
    // with something in cvbos or a commission percentage above zero, and a payable with something
    // in codPDC. Surcharge and discount stay editable for them.
    const bool valorFixo = c.s.receber ? (!c.original.cvbos.trimmed().isEmpty() || c.original.comiP > 0)
                                       : !c.original.codPDC.trimmed().isEmpty();
    // Beware of the sense of the second argument: true means editable, the opposite of what the
    // helper's short name suggests.
    auto ro = [&d](const char* id, bool editavel) { d.setReadOnly(QString::fromLatin1(id), !editavel); };
    ro("Codigo", nova || altLanc);
    ro("Emis", nova || alterar);
    ro("Venc", nova || altLanc || alterar);
    ro("DPAGTO", nova || quitar);
    for (const char* id : {"DOC", "PORT", "REFER"}) ro(id, nova || alterar);
    ro("Parte", nova);
    ro("Valor", nova || altLanc || ((alterar || quitar) && !valorFixo));
    ro("VPago", nova);
    ro("ACRE", nova || altLanc || alterar || quitar);
    ro("DESC", nova || altLanc || alterar || quitar);
    // Typed only while settling; in the other modes recalcula derives it from the other amounts.
    ro("VAPagar", quitar);
    d.setEnabled(QStringLiteral("Grupo"), nova || alterar || quitar);
    d.setEnabled(QStringLiteral("Subgrupo"), nova || alterar || quitar);
    d.setEnabled(QStringLiteral("NovoGrupo"), nova || alterar || quitar);
    d.setEnabled(QStringLiteral("NovoSubgrupo"), nova || alterar || quitar);
    // The means of payment matters only when money moves: in a settlement, or in a new entry that
    // already has a payment date.
    d.setVisible(QStringLiteral("Meio"), quitar || (nova && d.date(QStringLiteral("DPAGTO")).isValid()));
    d.setEnabled(QStringLiteral("Historico"), !nova);
    d.setEnabled(QStringLiteral("NovaParte"), nova);
    if (c.s.receber) {
        ro("CodVen", nova);
        ro("ComiP", nova || altLanc);
        ro("ComiR", false);
    }
}

}  // namespace

// Opens the one dialog behind the seven modes. Modes acting on a stored instalment first read it
// from the ledger and may be refused, a new entry starts with today's dates, and a plan row is
// loaded over the fields at the end. The action button then branches on the mode.
void dadosParcela(const Lado& s, const QString& modoPedido, filtro::Tela* tela) {
    const Textos& tx = textos(s);
    const QString modo = modoPedido;
    const bool nova = modo == u"NovoUma";
    const bool altLanc = modo.startsWith(QStringLiteral("AltLanc"));
    Contexto c{s, tx, modo, tela, Parcela()};
    static const QHash<QString, QString> verbos = {
        {"Alterar", "alterar"}, {"Consultar", "consultar"}, {"Quitar", "quitar"}, {"Cancelar", "cancelar"}};

    // A new entry has no row yet and a plan row lives in the work table, so only the remaining
    // modes need a selected line in the ledger grid.
    if (!nova && !altLanc) {
        if (!tela || !tela->temLinha()) {
            const QString v = verbos.value(modo);
            // Both %1 places take the verb and %2 takes the side's wording, so Quitar on payables
            // reads "Para quitar um lançamento de contas a pagar é necessário selecionar o
            // lançamento que deseja quitar no GRID."
            kit::MsgInfo(
                QStringLiteral("Para %1 um lançamento de %2 é necessário selecionar o lançamento que deseja "
                               "%1 no GRID.")
                    .arg(v, tx.contasDe),
                kInfo);
            return;
        }
        // The grid shows a work copy, so only the code is taken from it. The row is then sought in
        // the ledger itself, and the checks below judge what is stored there now.
        const QString codigo = tela->atual(campo(s, "Codigo"));
        AbreSeFechada tabelas({s.prefixo});
        engine::Table& t = tabelas[s.prefixo];
        reg::KeepOrder guarda(t, true);
        t.clearScope();
        t.setOrder(1);
        if (!t.seek(codigo)) {
            kit::MsgInfo(tx.naoEncontrou, kInfo);
            return;
        }
        // From here on the dialog works with this copy. The table objects end with the block,
        // before the window opens.
        c.original = leParcela(s, t);
        // The refusals depend on the mode: a cancelled instalment can only be consulted, and a
        // settled one can be consulted or cancelled. The dialog is not built when one of them
        // applies.
        if (modo == u"Alterar" && c.original.cancelada) return kit::MsgInfo(tx.alterarCancelada, kInfo);
        if (modo == u"Alterar" && c.original.quitada()) return kit::MsgInfo(tx.alterarQuitada, kInfo);
        if (modo == u"Quitar" && c.original.cancelada)
            return kit::MsgInfo(QStringLiteral("Conta não pode ser quitada, foi Cancelada"), kInfo);
        if (modo == u"Quitar" && c.original.quitada())
            return kit::MsgInfo(QStringLiteral("Conta já está quitada"), kInfo);
        if (modo == u"Cancelar" && c.original.cancelada)
            return kit::MsgInfo(QStringLiteral("Conta já foi Cancelada"), kInfo);
        // A missing party or salesperson is only reported; the dialog still opens, so the
        // instalment can be seen and worked on.
        if (nomeParte(s, c.original.parte).isEmpty()) kit::MsgInfo(tx.parteNaoEncontrada, kInfo);
        if (s.receber && !c.original.codVen.trimmed().isEmpty() &&
            RETORNA_NOMEVEN(c.original.codVen).isEmpty())
            kit::MsgInfo(QStringLiteral(
                             "Não Consegui encontrar esse Vendedor, Verifique se o Vendedor está cadastrado"),
                         kInfo);
    }
    QString titulo = nova                   ? tx.tituloNova
                     : altLanc              ? QStringLiteral("Alteração dos Dados da Parcela")
                     : modo == u"Alterar"   ? tx.tituloAltera
                     : modo == u"Consultar" ? tx.tituloConsulta
                     : modo == u"Quitar"    ? tx.tituloQuita
                                            : tx.tituloCancela;
    const QDate hoje = QDate::currentDate();
    // A reference, not a copy: the dates given to a new entry below also land in the context that
    // doDialogo starts from.
    Parcela& o = c.original;
    if (nova) {
        o.emissao = hoje;
        o.venc = hoje;
    }
    kit::Dialog d(tx.dadosDlg, titulo);
    d.field(QStringLiteral("Codigo"), QStringLiteral("Lançamento"))
        .picture(QStringLiteral("9999999999"))
        .width(10)
        .value(nova ? PROXCOD(s.prefixo, 10, campo(s, "Codigo")) : o.codigo)
        .valid([&s, nova](kit::Dialog& dd) {
            // Only a new entry is checked for a code already in use; a stored instalment's own
            // code is in the ledger already, so the test would make no sense for it.
            if (!nova) return true;
            return EXISTECOD(dd, QStringLiteral("Codigo"), s.prefixo, 1, 10,
                             s.campo(QStringLiteral("Codigo")));
        });
    d.field(QStringLiteral("Emis"), QStringLiteral("Data da Emissão"), kit::FieldKind::Date).value(o.emissao);
    d.field(QStringLiteral("Venc"), QStringLiteral("Vencimento"), kit::FieldKind::Date).value(o.venc);
    // A settlement proposes today as the payment date. The field's check keeps two others in step
    // with it: the means of payment of a new entry and, for receivables, the text with the days
    // early or late.
    d.field(QStringLiteral("DPAGTO"), tx.capDPagto, kit::FieldKind::Date)
        .value(modo == u"Quitar" ? hoje : o.dpagto)
        .valid([&c](kit::Dialog& dd) {
            if (modoE(c, "NovoUma"))
                dd.setVisible(QStringLiteral("Meio"), dd.date(QStringLiteral("DPAGTO")).isValid());
            if (c.s.receber)
                dd.setValue(QStringLiteral("Dias"),
                            CALCULADIASVENCPAG(dd.date(QStringLiteral("Venc")),
                                               dd.date(QStringLiteral("DPAGTO")), c.modo));
            return true;
        })
        .sideButton(QStringLiteral("Historico"), QStringLiteral("..."), [&s](kit::Dialog& dd) {
            consultaHistorico(s, dd.text(QStringLiteral("Codigo")).trimmed());
        });
    d.setToolTip(QStringLiteral("Historico"), tx.dicaHistorico);
    d.field(QStringLiteral("DOC"), QStringLiteral("Documento")).width(10).value(o.doc);
    d.field(QStringLiteral("PORT"), QStringLiteral("Portador")).width(30).value(o.portador);
    // Shared by the field's check, the F5 key and the search button. Inactive clients are not
    // tested here, unlike in the several-instalment entry, which passes true.
    auto pega = [&s](kit::Dialog& dd) {
        return pegaParte(s, dd, QStringLiteral("Parte"), QStringLiteral("NomeParte"), false);
    };
    auto busca = [&s, pega](kit::Dialog& dd) {
        buscaParte(s, dd, QStringLiteral("Parte"));
        pega(dd);
    };
    d.field(QStringLiteral("Parte"), tx.capParte)
        .width(6)
        .value(o.parte)
        .valid(pega)
        .hotKey(Qt::Key_F5, busca)
        .sideButton(QStringLiteral("BuscaParte"), QStringLiteral("..."), busca);
    d.field(QStringLiteral("NomeParte"), QString(), kit::FieldKind::ReadOnly)
        .width(50)
        .value(nomeParte(s, o.parte))
        .sameRow()
        .sideButton(QStringLiteral("NovaParte"), QStringLiteral("Novo"), [&s](kit::Dialog& dd) {
            const QString novo =
                CHAMA_ROTINA(s.receber ? QStringLiteral("DADOS_CLI") : QStringLiteral("DADOS_FOR"),
                             {QStringLiteral("Incluir")})
                    .toString();
            // An empty answer from the inclusion routine means there is no new code to use, and
            // the party already on the screen is kept.
            if (!novo.trimmed().isEmpty()) {
                dd.setValue(QStringLiteral("Parte"), novo);
                pegaParte(s, dd, QStringLiteral("Parte"), QStringLiteral("NomeParte"), false);
            }
        });
    d.field(QStringLiteral("Parcela"), QStringLiteral("Parcela"), kit::FieldKind::ReadOnly)
        .value(parcelaTexto(nova ? 1 : o.par, nova ? 1 : o.npar));
    d.field(QStringLiteral("REFER"), QStringLiteral("Referente")).width(50).value(o.refer);
    // Recalculates and accepts, so these amounts never hold the user in the field; limits are
    // checked when the action button is pressed.
    auto rec = [&c](kit::Dialog& dd) {
        recalcula(c, dd);
        return true;
    };
    d.field(QStringLiteral("Valor"), QStringLiteral("Valor da Parcela"), kit::FieldKind::Number)
        .picture(kMoney6)
        .value(o.valor)
        .valid(rec);
    d.field(QStringLiteral("VPago"), QStringLiteral("Valor Pago"), kit::FieldKind::Number)
        .picture(kMoney6)
        .value(o.pago)
        .valid(rec);
    d.field(QStringLiteral("ACRE"), tx.capAcre, kit::FieldKind::Number)
        .picture(kMoney6)
        .value(o.acre)
        .valid(rec);
    d.field(QStringLiteral("DESC"), tx.capDesc, kit::FieldKind::Number)
        .picture(kMoney6)
        .value(o.desc)
        .valid(rec);
    // A settlement starts from the whole outstanding balance, held at zero if it were negative,
    // and the user may lower it for a partial payment. Other modes show the figure from
    // CALCULA_VAPAGAR.
    d.field(QStringLiteral("VAPagar"), tx.capAPagar, kit::FieldKind::Number)
        .picture(kMoney6)
        .value(modo == u"Quitar" ? qMax(0.0, o.saldo()) : CALCULA_VAPAGAR(o.valor, o.pago, o.desc, o.acre));
    // These fields are created for receivables only, so code that reads or sets them by name has
    // to test the side first, as doDialogo, limpaNova and aplicaModo do.
    if (s.receber) {
        d.field(QStringLiteral("CodVen"), QStringLiteral("Vendedor/Funcionário"))
            .width(4)
            .value(o.codVen)
            .valid([](kit::Dialog& dd) {
                return PEGA_NOMEVEN(dd, QStringLiteral("CodVen"), QStringLiteral("NomeVen"));
            });
        d.field(QStringLiteral("NomeVen"), QString(), kit::FieldKind::ReadOnly)
            .width(50)
            .value(RETORNA_NOMEVEN(o.codVen))
            .sameRow();
        d.field(QStringLiteral("ComiP"), QStringLiteral("Comissão(%)"), kit::FieldKind::Number)
            .picture(QStringLiteral("@E 99.99 %"))
            .value(o.comiP)
            .valid(rec);
        d.field(QStringLiteral("ComiR"), QStringLiteral("Valor da Comissão"), kit::FieldKind::Number)
            .picture(kMoney6)
            .value(o.comiR);
    }
    combosGrupo(s, d, o.idGrupo, o.idSubgrupo);
    d.field(QStringLiteral("Meio"), tx.capMeio, kit::FieldKind::Combo)
        .items(itensMeio(s))
        .value(QStringLiteral("Dinheiro"));
    d.field(QStringLiteral("Cancelado"), QString(), kit::FieldKind::Label)
        .value(o.cancelada ? QStringLiteral("Cancelado") : QString());
    if (s.receber)
        d.field(QStringLiteral("Dias"), QString(), kit::FieldKind::Label)
            .value(CALCULADIASVENCPAG(o.venc, modo == u"Quitar" ? hoje : o.dpagto, modo));

    // Consultar falls into the default caption as well, but its button is hidden just below.
    const QString acao = modo == u"Quitar"     ? QStringLiteral("Quitar")
                         : modo == u"Cancelar" ? QStringLiteral("Cancelar")
                                               : QStringLiteral("Gravar");
    d.button(QStringLiteral("Acao"), acao)
        .picture(QStringLiteral("bmpgravar"))
        .visible(modo != u"Consultar")
        .action([&c](kit::Dialog& dd) {
            // The modes exclude one another, and each branch decides for itself whether to close.
            // gravaNova leaves the window open for the next entry, while the others close it after
            // success.
            if (modoE(c, "NovoUma")) return gravaNova(c, dd);
            if (modoE(c, "Quitar")) return gravaQuita(c, dd);
            if (c.modo.startsWith(QStringLiteral("AltLanc"))) {
                // Only the plan row: the entry's "Gravar" checks the sum.
                const QString alias = c.s.plano;
                // No seek is made: the row changed is the current one of the plan's work area, as
                // positioned by the grid of lancaParcelas. That function has to keep the table
                // open and on the chosen row while this dialog runs.
                engine::Table& pl = engine::areas().area(alias);
                const QString pre = alias + u'_';
                pl.lock();
                // The code is brought to ten positions, the same width that the plan's generation
                // gives it.
                pl.setValue(pre + QStringLiteral("Codigo"), ZEROCOD(dd.text(QStringLiteral("Codigo")), 10));
                pl.setValue(pre + QStringLiteral("Valor"), dd.num(QStringLiteral("Valor")));
                pl.setValue(pre + QStringLiteral("Venc"), dd.date(QStringLiteral("Venc")));
                pl.setValue(pre + QStringLiteral("DESC"), dd.num(QStringLiteral("DESC")));
                pl.setValue(pre + QStringLiteral("ACRE"), dd.num(QStringLiteral("ACRE")));
                if (c.s.receber) {
                    pl.setValue(pre + QStringLiteral("ComiP"), dd.num(QStringLiteral("ComiP")));
                    pl.setValue(pre + QStringLiteral("ComiR"), dd.num(QStringLiteral("ComiR")));
                }
                pl.commit();
                pl.unlock();
                dd.close(1);
                return;
            }
            if (modoE(c, "Alterar")) {
                double idG = 0, idS = 0;
                // The group is resolved before the instalment is put together because doDialogo
                // does not read the combos; the two ids are added to its result below.
                if (!resolveGrupo(c.s, dd, idG, idS)) return;
                Parcela p = doDialogo(c, dd);
                p.idGrupo = idG;
                p.idSubgrupo = idS;
                Avisos av;
                const Resultado r = executaLivro([&](Livro& l) { alteraParcela(l, c.s, p, av); }, av);
                if (!r) return mostra(r);
                refaz(c.tela);
                dd.close(1);
                return;
            }
            if (modoE(c, "Cancelar")) {
                if (!kit::MsgYesNo(c.tx.perguntaCancela, QStringLiteral("Confirmação"))) return;
                Avisos av;
                const Resultado r =
                    executaLivro([&](Livro& l) { cancelaParcela(l, c.s, c.original.codigo, av); }, av);
                if (!r) return mostra(r);
                // These notices follow a cancellation that has already gone through, so they
                // inform and do not stop it. More than one can apply to the same instalment and
                // each gets its own box; pagoEmConjunto holds ready text.
                if (av.comissaoNaoEncontrada) kit::MsgInfo(QStringLiteral("Comissão não Encontrada"), kInfo);
                if (av.chequeManual)
                    kit::MsgInfo(
                        QStringLiteral("Essa conta foi quitada com cheque, o cancelamento do cheque deve ser "
                                       "feito manualmente, através do módulo de cheques recebidos"),
                        kInfo);
                if (!av.pagoEmConjunto.isEmpty()) kit::MsgInfo(av.pagoEmConjunto, kInfo);
                refaz(c.tela);
                dd.close(1);
            }
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("&Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([&c](kit::Dialog& dd) {
            // New entries are saved without refreshing the ledger screen, since their dialog stays
            // open, so leaving here is what brings them into the grid. Plan rows are refreshed by
            // their own caller.
            if (!c.modo.startsWith(QStringLiteral("AltLanc"))) refaz(c.tela);
            dd.close(0);
        });
    // The original is empty for a plan row, so the fields were built with default values and are
    // now overwritten from the current work row. recalcula comes last because the amount to pay
    // and the commission depend on the values just set.
    if (altLanc) {
        // The plan row's values and the entry dialog's header.
        engine::Table& pl = engine::areas().area(s.plano);
        const QString pre = s.plano + u'_';
        d.setValue(QStringLiteral("Codigo"), pl.str(pre + QStringLiteral("Codigo")));
        d.setValue(QStringLiteral("Valor"), pl.num(pre + QStringLiteral("Valor")));
        d.setValue(QStringLiteral("Venc"), pl.date(pre + QStringLiteral("Venc")));
        d.setValue(QStringLiteral("DESC"), pl.num(pre + QStringLiteral("DESC")));
        d.setValue(QStringLiteral("ACRE"), pl.num(pre + QStringLiteral("ACRE")));
        d.setValue(QStringLiteral("VPago"), pl.num(pre + QStringLiteral("VPago")));
        d.setValue(QStringLiteral("DPAGTO"), pl.date(pre + QStringLiteral("DPagto")));
        if (s.receber) {
            d.setValue(QStringLiteral("ComiP"), pl.num(pre + QStringLiteral("ComiP")));
            d.setValue(QStringLiteral("ComiR"), pl.num(pre + QStringLiteral("ComiR")));
        }
        recalcula(c, d);
    }
    d.onInit([&c](kit::Dialog& dd) { aplicaModo(c, dd); });
    d.exec();
}

// ===========================================================================
// The several-instalment entry.

void lancaParcelas(const Lado& s, filtro::Tela* tela) {
    // Works in three steps over a work table: Gerar writes one row per instalment, Alterar lets a
    // row be corrected, and Gravar reads the rows back and sends them to the ledger in one
    // operation. Until Gravar succeeds, nothing has been launched.
    const Textos& tx = textos(s);
    AbreSeFechada tabelas({s.plano});
    engine::Table& pl = tabelas[s.plano];
    const QString pre = s.plano + u'_';
    // Taken once when the screen opens and written into each generated row. The scope on order 1
    // shows only rows bearing this number, so a row appended without CodINT would not appear in
    // the grid or be saved.
    const double codInt = proximoCodInt(s);
    pl.clearScope();
    // Empties the work table so that rows left from an earlier entry, for example one closed
    // without saving, are not mixed with this one.
    pl.zap();
    pl.setOrder(1);
    pl.setScope(codInt, codInt);
    const QDate hoje = QDate::currentDate();

    kit::Dialog d(tx.lancDlg, tx.tituloNova);
    d.field(QStringLiteral("Emis"), QStringLiteral("Data da Emissão"), kit::FieldKind::Date)
        .required()
        .value(hoje);
    auto pega = [&s](kit::Dialog& dd) {
        // The last argument asks for the inactive test, which pegaParte passes on for clients
        // only. The instalment dialog and the pay-several screen pass false.
        return pegaParte(s, dd, QStringLiteral("Parte"), QStringLiteral("NomeParte"), true);
    };
    auto busca = [&s, pega](kit::Dialog& dd) {
        buscaParte(s, dd, QStringLiteral("Parte"));
        pega(dd);
    };
    d.field(QStringLiteral("Parte"), tx.lancParte)
        .width(6)
        .valid(pega)
        .hotKey(Qt::Key_F5, busca)
        .sideButton(QStringLiteral("BuscaParte"), QStringLiteral("..."), busca);
    d.field(QStringLiteral("NomeParte"), tx.lancParteNome, kit::FieldKind::ReadOnly).width(50).sameRow();
    d.field(QStringLiteral("PORT"), QStringLiteral("Portador")).width(30);
    d.field(QStringLiteral("REFER"), QStringLiteral("Referente")).width(50);
    d.field(QStringLiteral("DOC"), QStringLiteral("Documento")).width(10);
    if (s.receber) {
        d.field(QStringLiteral("CodVen"), QStringLiteral("Vendedor / Funcionário"))
            .width(4)
            .valid([](kit::Dialog& dd) {
                // Unlike the lookup in the instalment dialog, this one is also given the
                // commission field.
                return PEGA_NOMEVENCOMI(dd, QStringLiteral("CodVen"), QStringLiteral("NomeVen"),
                                        QStringLiteral("ComiP"));
            });
        d.field(QStringLiteral("NomeVen"), QString(), kit::FieldKind::ReadOnly).width(50).sameRow();
        d.field(QStringLiteral("ComiP"), QStringLiteral("Comissão(%)"), kit::FieldKind::Number)
            .picture(QStringLiteral("@E 99.99 %"))
            .value(0.0)
            .valid([](kit::Dialog& dd) {
                return CHECAEXISTEVEN(dd, dd.text(QStringLiteral("CodVen")).trimmed(),
                                      QStringLiteral("ComiP"));
            });
    }
    d.field(QStringLiteral("Espaco"), QStringLiteral("Dias/Todo Dia"), kit::FieldKind::Combo)
        .items({QStringLiteral("Número de Dias"), QStringLiteral("Todo Dia")})
        .value(QStringLiteral("Número de Dias"))
        .onChange([](kit::Dialog& dd) {
            TITDN(dd, dd.text(QStringLiteral("Espaco")), QStringLiteral("Dias"));
            CHECADIA31(dd, QStringLiteral("Dias"), dd.text(QStringLiteral("Espaco")));
        });
    d.field(QStringLiteral("Dias"), QStringLiteral("Nro. de Dias"), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(28.0)
        .valid([](kit::Dialog& dd) {
            // The check depends on the day number and on the kind of spacing, so it runs here and
            // also when the combo changes.
            CHECADIA31(dd, QStringLiteral("Dias"), dd.text(QStringLiteral("Espaco")));
            return true;
        });
    d.field(QStringLiteral("Carencia"), QStringLiteral("Carência de Dias 1ªParc."), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(0.0);
    // Total and down payment: a down payment above the total is warned and zeroed.
    const auto checaEntrada = [](kit::Dialog& dd) {
        CHECAEV(dd, QStringLiteral("Entrada"), dd.num(QStringLiteral("Total")));
        return true;
    };
    // The total runs the same check as the down payment because lowering the total can break the
    // limit just as raising the down payment can.
    d.field(QStringLiteral("Total"), QStringLiteral("Valor Total"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(checaEntrada);
    d.field(QStringLiteral("NParcelas"), tx.lancNParcelas, kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(1.0)
        .valid([](kit::Dialog& dd) { return dd.num(QStringLiteral("NParcelas")) > 0; });
    d.field(QStringLiteral("Entrada"), QStringLiteral("Entrada"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(checaEntrada);
    combosGrupo(s, d, 0, 0);

    kit::Browse& g = d.grid(QStringLiteral("GRID"), pl);
    g.column(QStringLiteral("Lançamento"), pre + QStringLiteral("Codigo"));
    g.column(QStringLiteral("Valor"), pre + QStringLiteral("Valor"), kMoney);
    g.column(QStringLiteral("D.Venc."), pre + QStringLiteral("Venc"));
    g.column(QStringLiteral("Descontos (R$)"), pre + QStringLiteral("DESC"), kMoney);
    g.column(QStringLiteral("Acréscimos (R$)"), pre + QStringLiteral("ACRE"), kMoney);
    const int nPar = 0;
    Q_UNUSED(nPar);
    // The number comes from the row and the count from the rows now in scope, so the second of
    // three reads "002/003". The table is captured by reference and must stay open while the grid
    // exists.
    g.column(QStringLiteral("Parcela"), [pre, &pl](engine::Table& t) {
        return QVariant(parcelaTexto(int(t.num(pre + QStringLiteral("PAR"))), pl.keyCount()));
    });
    g.column(tx.colAPagarPlano, aPagarDaLinha(pre), kMoney);
    g.column(QStringLiteral("V.Pago"), pre + QStringLiteral("VPago"), kMoney);
    g.column(QStringLiteral("D.Pagto"), pre + QStringLiteral("DPagto"));
    if (s.receber) {
        g.column(QStringLiteral("Comissão(%)"), pre + QStringLiteral("ComiP"), QStringLiteral("@E 999.99 %"));
        g.column(QStringLiteral("Comissão(R$)"), pre + QStringLiteral("ComiR"), kMoney);
    }

    d.button(QStringLiteral("Gerar"), QStringLiteral("Gerar Parcelas")).action([&](kit::Dialog& dd) {
        // Both refusals come before the work table is touched, so a missing total or party leaves
        // the screen as it was.
        if (dd.num(QStringLiteral("Total")) <= 0) {
            kit::MsgInfo(QStringLiteral("Valor Total tem que ser maior que 0"), kInfo);
            dd.setFocusNow(QStringLiteral("Total"));
            return;
        }
        if (dd.text(QStringLiteral("Parte")).trimmed().isEmpty()) {
            kit::MsgInfo(tx.lancParteVazia, kInfo);
            dd.setFocusNow(QStringLiteral("Parte"));
            return;
        }
        PedidoPlano pp;
        pp.emissao = dd.date(QStringLiteral("Emis"));
        pp.carencia = int(dd.num(QStringLiteral("Carencia")));
        pp.espacamento = dd.text(QStringLiteral("Espaco")).startsWith(QStringLiteral("Todo"))
                             ? Espacamento::TodoDia
                             : Espacamento::Dias;
        pp.dias = int(dd.num(QStringLiteral("Dias")));
        pp.parcelas = int(dd.num(QStringLiteral("NParcelas")));
        pp.total = dd.num(QStringLiteral("Total"));
        pp.entrada = dd.num(QStringLiteral("Entrada"));
        pp.convencao = Entrada::ComoParcela;
        const double comiP = s.receber ? dd.num(QStringLiteral("ComiP")) : 0;
        // The next free code is turned into a number and raised by one for each row: 0000000120,
        // 0000000121 and so on, padded back to ten digits. It needs 64 bits because a ten-digit
        // code can exceed the range of a 32-bit int. The save may still change codes, which
        // anuncia then reports.
        qint64 codigo = qint64(VALTEXTO(PROXCOD(s.prefixo, 10, campo(s, "Codigo"))));
        // The scope is dropped before the table is emptied and is set again after the loop, once
        // the new rows are in.
        pl.clearScope();
        pl.zap();
        for (const ParcelaPlano& x : geraPlano(pp)) {
            pl.append();
            pl.setValue(pre + QStringLiteral("Codigo"), QString::number(codigo++).rightJustified(10, u'0'));
            pl.setValue(pre + QStringLiteral("Valor"), x.valor);
            pl.setValue(pre + QStringLiteral("Venc"), x.vencimento);
            pl.setValue(pre + QStringLiteral("PAR"), double(x.numero));
            pl.setValue(pre + QStringLiteral("CodINT"), codInt);
            // A row that stands for the down payment is born paid in full, on its own due date;
            // the others start with nothing paid.
            if (x.entrada) {
                pl.setValue(pre + QStringLiteral("VPago"), x.valor);
                pl.setValue(pre + QStringLiteral("DPagto"), x.vencimento);
            }
            if (s.receber) {
                pl.setValue(pre + QStringLiteral("ComiP"), comiP);
                // Each row carries the commission on its own value: 5% of 250.00 gives 12.50.
                // Without a percentage it is zero.
                pl.setValue(pre + QStringLiteral("ComiR"), comiP > 0 ? ARRED(comiP / 100.0 * x.valor) : 0.0);
            }
            pl.commit();
            pl.unlock();
        }
        // Going back to the top after restoring order and scope gives the grid a current row,
        // which the Alterar button needs in order to know what to edit.
        pl.setOrder(1);
        pl.setScope(codInt, codInt);
        pl.goTop();
        g.refresh();
        // The fields that shaped the plan are frozen so that they keep matching the generated
        // rows. Party, carrier, document, reference and group stay open, since Gravar reads them
        // only when saving.
        for (const char* id : {"Emis", "Espaco", "Dias", "Carencia", "Total", "NParcelas", "Entrada"})
            dd.setReadOnly(QString::fromLatin1(id), true);
        if (s.receber) {
            dd.setReadOnly(QStringLiteral("CodVen"), true);
            dd.setReadOnly(QStringLiteral("ComiP"), true);
        }
        // The plan can be generated once per opening; from now on the rows are corrected one by
        // one or saved.
        dd.setEnabled(QStringLiteral("Gerar"), false);
        dd.setEnabled(QStringLiteral("Gravar"), true);
        dd.setEnabled(QStringLiteral("AlterarParc"), true);
    });
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).enabled(false).action([&](kit::Dialog& dd) {
        QList<Parcela> plano;
        // The rows are read from the work table rather than generated again, so corrections made
        // through Alterar are what gets saved. Data common to the whole plan is not in the rows
        // and goes in the header below.
        for (pl.goTop(); !pl.eof(); pl.skip()) {
            Parcela p;
            p.codigo = pl.str(pre + QStringLiteral("Codigo"));
            p.valor = pl.num(pre + QStringLiteral("Valor"));
            p.venc = pl.date(pre + QStringLiteral("Venc"));
            p.desc = pl.num(pre + QStringLiteral("DESC"));
            p.acre = pl.num(pre + QStringLiteral("ACRE"));
            p.par = int(pl.num(pre + QStringLiteral("PAR")));
            p.pago = pl.num(pre + QStringLiteral("VPago"));
            p.dpagto = pl.date(pre + QStringLiteral("DPagto"));
            if (s.receber) {
                p.comiP = pl.num(pre + QStringLiteral("ComiP"));
                p.comiR = pl.num(pre + QStringLiteral("ComiR"));
            }
            plano << p;
        }
        // The loop ended past the last row. Returning to the top keeps the screen usable if the
        // save is refused, because Alterar does nothing at the end of the table.
        pl.goTop();
        CabecalhoPlano c;
        c.emissao = dd.date(QStringLiteral("Emis"));
        c.parte = dd.text(QStringLiteral("Parte")).trimmed();
        c.portador = dd.value(QStringLiteral("PORT")).toString();
        c.refer = dd.value(QStringLiteral("REFER")).toString();
        c.doc = dd.value(QStringLiteral("DOC")).toString();
        c.total = dd.num(QStringLiteral("Total"));
        c.codInt = codInt;
        if (s.receber) c.codVen = dd.text(QStringLiteral("CodVen")).trimmed();
        // Receivables compare the sum before resolving the group.
        QList<double> valores;
        // Rows can be edited one by one, so their sum may drift from the total. With a total of
        // 100.00, rows of 33.34, 33.33 and 33.33 agree; changing the first to 40.00 makes 106.66,
        // and a receivable is refused here.
        for (const Parcela& p : plano) valores << p.valor;
        if (s.receber && confereSoma(valores, 0, c.total) != Soma::Confere) {
            kit::MsgInfo(s.somaDiferente, kInfo);
            return;
        }
        if (!resolveGrupo(s, dd, c.idGrupo, c.idSubgrupo)) return;
        Avisos av;
        const Resultado r = executaLivro([&](Livro& l) { lancaPlano(l, s, c, plano, av); }, av);
        // The plan rows are still in the work table after a refusal, so the user can correct them
        // and try again; they are erased below only after success.
        if (!r) return mostra(r);
        anuncia(av, QString(), QString());
        pl.clearScope();
        pl.zap();
        refaz(tela);
        dd.close(1);
    });
    d.button(QStringLiteral("AlterarParc"), QStringLiteral("Alterar"))
        .enabled(false)
        .action([&](kit::Dialog&) {
            // Nothing is opened without a current row, because the dialog would read and write
            // whatever position the table is at.
            if (g.rowCount() == 0 || pl.eof()) return;
            // No ledger screen is passed, since the row edited belongs to the plan. The dialog
            // writes straight into the current work row, and the grid is then refreshed to show
            // it.
            dadosParcela(s, s.receber ? QStringLiteral("AltLancRec") : QStringLiteral("AltLancPag"), nullptr);
            g.refresh();
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([&](kit::Dialog& dd) {
        refaz(tela);
        dd.close(0);
    });
    d.exec();
    // Lifts the range that showed only this entry's rows, whichever button closed the window.
    pl.clearScope();
}

// ===========================================================================
// Settling several instalments of one party.

void quitaTodas(const Lado& s, filtro::Tela* tela) {
    // Pays one amount over the open instalments of a party. Filtrar brings them into the list
    // table and works out the total, the discount and amount are checked against that total, and
    // the action button settles the listed codes in one ledger operation.
    const Textos& tx = textos(s);
    AbreSeFechada tabelas({s.lista});
    engine::Table& lista = tabelas[s.lista];
    lista.clearScope();
    lista.zap();
    // Kept apart from the code field on purpose: payment, cheque and receipt use the party whose
    // instalments are listed, even if another code is typed afterwards without filtering again.
    QString parteFiltrada;
    double total = 0;
    const QString pre = s.prefixo + u'_';

    kit::Dialog d(tx.todasDlg, tx.todasTitulo);
    d.heading(tx.todasCabecalho);
    d.group(tx.todasPainel);
    auto pega = [&s](kit::Dialog& dd) {
        return pegaParte(s, dd, QStringLiteral("Parte"), QStringLiteral("NomeParte"), false);
    };
    auto busca = [&s, pega](kit::Dialog& dd) {
        buscaParte(s, dd, QStringLiteral("Parte"));
        pega(dd);
    };
    // The filter callback is written before the grid exists, so it reaches it through this
    // pointer, which is filled once the grid has been created; until then the refresh is skipped.
    kit::Browse* grid = nullptr;
    auto filtrar = [&](kit::Dialog& dd) {
        const QString cod = dd.text(QStringLiteral("Parte")).trimmed();
        if (cod.isEmpty()) {
            kit::MsgInfo(tx.todasCodigoVazio, kInfo);
            return;
        }
        parteFiltrada = ZEROCOD(cod, 6);
        total = filtraParte(s, parteFiltrada);
        if (grid) grid->refresh();
        dd.setValue(QStringLiteral("Total"), total);
        // An empty result also disables payment and zeroes the discounted total, so figures from a
        // party filtered earlier cannot be paid by mistake.
        if (lista.keyCount() == 0) {
            kit::MsgInfo(tx.todasNenhuma, tx.todasNenhumaTitulo);
            dd.setEnabled(QStringLiteral("Pagar"), false);
            dd.setValue(QStringLiteral("TotalDesc"), 0.0);
            return;
        }
        dd.setEnabled(QStringLiteral("Pagar"), true);
        dd.setValue(QStringLiteral("TotalDesc"), ARRED(total - dd.num(QStringLiteral("Desconto"))));
    };
    d.field(QStringLiteral("Parte"), tx.todasRotulo)
        .width(6)
        .valid(pega)
        .hotKey(Qt::Key_F5, busca)
        .sideButton(QStringLiteral("BuscaParte"), QStringLiteral("..."), busca);
    d.field(QStringLiteral("NomeParte"), QString(), kit::FieldKind::ReadOnly)
        .width(50)
        .sameRow()
        .sideButton(QStringLiteral("Filtrar"), QStringLiteral("Filtrar"), filtrar);
    d.group(tx.todasPainelValores);
    // Each side has its own routine for testing the amount against the total and the discount;
    // both take the same fields, so the two inputs below can share this one call.
    auto checa = [&s, &total](kit::Dialog& dd) {
        return s.receber ? CHECAVAPAGAR(dd, total, QStringLiteral("Valor"), QStringLiteral("Desconto"),
                                        QStringLiteral("TotalDesc"))
                         : CHECAVAPAGARPAG(dd, total, QStringLiteral("Valor"), QStringLiteral("Desconto"),
                                           QStringLiteral("TotalDesc"));
    };
    d.field(QStringLiteral("Total"), tx.todasTotal, kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .readOnly();
    d.field(QStringLiteral("Desconto"), QStringLiteral("Descontos(R$)"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid([&](kit::Dialog& dd) {
            // The answer of the check is not used here, so the discount never holds the user in
            // the field. The discounted total is worked out after it, from the discount that
            // stands by then.
            checa(dd);
            dd.setValue(QStringLiteral("TotalDesc"), ARRED(total - dd.num(QStringLiteral("Desconto"))));
            return true;
        });
    d.field(QStringLiteral("TotalDesc"), QStringLiteral("Valor Total com Descontos"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .readOnly();
    d.field(QStringLiteral("Valor"), tx.todasValor, kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(checa);
    d.field(QStringLiteral("Data"), QStringLiteral("Data do Pagamento"), kit::FieldKind::Date)
        .required()
        .value(QDate::currentDate());
    d.field(QStringLiteral("Meio"),
            s.receber ? QStringLiteral("Dinheiro ou Cheque") : QStringLiteral("Forma de Pagamento"),
            kit::FieldKind::Combo)
        .items(itensMeio(s))
        .value(QStringLiteral("Dinheiro"));
    d.group(QString());
    kit::Browse& g = d.grid(QStringLiteral("GRID"), lista);
    // From this point the filter callback can refresh the grid.
    grid = &g;
    g.column(QStringLiteral("Lançamento"), pre + QStringLiteral("Codigo"));
    g.column(QStringLiteral("D.Vencimento"), pre + QStringLiteral("Venc"));
    g.column(QStringLiteral("Valor"), pre + QStringLiteral("Valor"), kMoney);
    g.column(s.receber ? QStringLiteral("Valor A Rec.") : QStringLiteral("Valor A Pagar"), aPagarDaLinha(pre),
             kMoney);
    g.column(QStringLiteral("Valor Pago"), pre + QStringLiteral("VPago"), kMoney);
    g.column(QStringLiteral("D.Pagto"), pre + QStringLiteral("DPAGTO"));
    g.column(QStringLiteral("Documento"), pre + QStringLiteral("DOC"));
    g.column(QStringLiteral("D.Emissão"), pre + QStringLiteral("Emis"));
    g.column(QStringLiteral("Referente"), pre + QStringLiteral("REFER"));
    if (s.receber) {
        g.column(QStringLiteral("Cód.Ven./Func."), QStringLiteral("REC_CodVen"));
        g.column(QStringLiteral("Nome do Vendedor/Funcionário"), QStringLiteral("REC_NomeV"));
        g.column(QStringLiteral("Comissão(%)"), QStringLiteral("REC_ComiP"), QStringLiteral("@E 999,99%"));
        g.column(QStringLiteral("Valor Comissão"), QStringLiteral("REC_ComiR"), kMoney);
    }

    auto executaTodas = [&](kit::Dialog& dd, const Pagamento& pag) {
        // The codes come from the list itself, in order 1, so what is settled is what the grid
        // shows. The position returns to the top afterwards, leaving the grid on a valid row if
        // the payment is refused.
        QStringList codigos;
        lista.setOrder(1);
        for (lista.goTop(); !lista.eof(); lista.skip()) codigos << lista.str(pre + QStringLiteral("Codigo"));
        lista.goTop();
        const double desconto = dd.num(QStringLiteral("Desconto"));
        Avisos av;
        const Resultado r =
            executaLivro([&](Livro& l) { quitaVarias(l, s, parteFiltrada, codigos, desconto, pag, av); }, av);
        if (!r) return mostra(r);
        if (av.comissaoNaoEncontrada) kit::MsgInfo(QStringLiteral("Comissão não Encontrada"), kInfo);
        if (!av.chequeTrocado.isEmpty()) AVISO_NOVOCODIGO(av.chequeTrocado, QStringLiteral("Aviso !"));
        if (s.receber) {
            // Set before the receipt code is asked for, because codigoReciboVarias receives no
            // argument saying which party this is.
            CQCODCLI() = parteFiltrada;
            // The receipt carries the payment date that was typed.
            reciboDoRecebimento(codigoReciboVarias(), pag.valor, pag.data);
        }
        refaz(tela);
        dd.close(1);
    };
    d.button(QStringLiteral("Pagar"), tx.todasBotao).enabled(false).action([&](kit::Dialog& dd) {
        Pagamento pag;
        pag.valor = dd.num(QStringLiteral("Valor"));
        pag.data = dd.date(QStringLiteral("Data"));
        pag.meio = meioDoItem(s, dd.text(QStringLiteral("Meio")));
        // The amount and the date are tested before the limit, and each refusal leaves the screen
        // open for correction.
        if (ARRED(pag.valor) <= 0) return kit::MsgInfo(s.valorZero, kInfo);
        if (!pag.data.isValid()) return kit::MsgInfo(s.dataVazia, kInfo);
        // The ceiling is the filtered total less the discount: 300.00 with a discount of 50.00
        // allows 250.00, so 260.00 is refused and the field is set to 250.00. Anything lower is
        // accepted as a partial payment.
        const double limite = ARRED(total - dd.num(QStringLiteral("Desconto")));
        if (ARRED(pag.valor) > limite) {
            kit::MsgInfo(
                QStringLiteral("O valor que será pago deve ser menor ou igual ao valor total com desconto."),
                kInfo);
            dd.setValue(QStringLiteral("Valor"), limite);
            return;
        }
        if (pag.meio == Meio::Cheque) {
            dialogoCheque(s, parteFiltrada, pag.valor, pag.data,
                          [&](const ChequePagamento& ch, const QString& ap) {
                              // The confirmation comes after the cheque has been filled in, and
                              // answering no drops both the cheque and the payment. The cheque
                              // data then goes into a copy of the payment.
                              if (!kit::MsgYesNo(tx.todasPerguntaChequeConta, QStringLiteral("Confirme")))
                                  return;
                              Pagamento pg = pag;
                              pg.cheque = ch;
                              pg.apelido = ap;
                              executaTodas(dd, pg);
                          });
            return;
        }
        if (pag.meio == Meio::Conta) {
            pag.apelido = escolheConta(s);
            // An empty nickname means the chooser was left without an account, so the payment
            // stops before the confirmation.
            if (pag.apelido.isEmpty()) return;
            if (!kit::MsgYesNo(tx.todasPerguntaChequeConta, QStringLiteral("Confirme"))) return;
            return executaTodas(dd, pag);
        }
        if (!kit::MsgYesNo(tx.todasPergunta, QStringLiteral("Confirme"))) return;
        executaTodas(dd, pag);
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.exec();
}

}  // namespace fin

// ===========================================================================
// The ledger screen on the filtered work-table component.

filtro::Descricao descricaoLivro(const fin::Lado& s, bool agenda) {
    // Describes the ledger screen as data and callbacks for the filtro component. The callbacks
    // outlive this function and refer to the side, so the Lado passed in must last as long as the
    // screen does.
    const Textos& tx = textos(s);
    filtro::Descricao d;
    d.dlg = tx.manutDlg;
    d.titulo = tx.manutTitulo;
    // mestre is the ledger table itself and trabalho the table that receives the copied rows shown
    // in the grid; copiaExtra below adds the names to that copy.
    d.mestre = s.prefixo;
    d.trabalho = s.copia;
    d.situacao = [&s](engine::Table& m) {
        const fin::Parcela p = fin::leParcela(s, m);
        // Cancelled is tested first, so an instalment both settled and cancelled counts as
        // cancelled. A partly paid one is not settled and stays "A".
        return p.cancelada ? QStringLiteral("C") : p.quitada() ? QStringLiteral("Q") : QStringLiteral("A");
    };
    // The letters must match those returned by situacao above; the totals and the agenda's
    // starting filter use the same ones.
    d.situacoes = {{QStringLiteral("ABE"), QStringLiteral("Abertas"), QStringLiteral("A")},
                   {QStringLiteral("QUI"), QStringLiteral("Quitadas"), QStringLiteral("Q")},
                   {QStringLiteral("CAN"), QStringLiteral("Canceladas"), QStringLiteral("C")}};
    d.periodos = {{3, 8, false}, {4, 9, false}, {2, 7, false}};
    // These run in parallel with tx.ordens: the first array gives the sort order of each label,
    // the second an index into d.periodos. "Data Pagamento" at index 1 sorts by order 4 and uses
    // the second period; party, document and code have no date of their own and fall back to the
    // first period, that of the due date.
    const int trabalhos[] = {3, 4, 2, 6, 7, 1};
    const int periodos[] = {0, 1, 2, 0, 0, 0};
    for (int i = 0; i < 6; ++i) d.ordens << filtro::OpcaoOrdem{tx.ordens[i], trabalhos[i], periodos[i]};
    d.grupoOrdens = QStringLiteral("Ordenado Por");
    filtro::Parte p;
    p.rotulo = tx.parteRotulo;
    p.rotuloNome = tx.parteNomeRotulo;
    p.valida = [&s](kit::Dialog& dd) {
        return pegaParte(s, dd, QStringLiteral("CODPARTE"), QStringLiteral("NOMEPARTE"), false);
    };
    p.busca = [&s](kit::Dialog& dd) {
        // The search acts on the code field, so the lookup follows it to bring the name into line.
        buscaParte(s, dd, QStringLiteral("CODPARTE"));
        pegaParte(s, dd, QStringLiteral("CODPARTE"), QStringLiteral("NOMEPARTE"), false);
    };
    d.parte = p;
    d.buscas = {
        {QStringLiteral("BUSCALANC"), QStringLiteral("Lançamento:"), 10, 10, 1,
         filtro::BuscaRapida::Modo::Exata, false, QStringLiteral("Lançamento não Cadastrado")},
        {QStringLiteral("BUSCADOC"), QStringLiteral("Documento:"), 10, 0, 6, filtro::BuscaRapida::Modo::Exata,
         false, QStringLiteral("Nenhum lançamento possui esse Documento")},
    };
    d.buscasPersistem = true;
    d.caixasVoltamAoPeriodo = true;
    const QString pre = s.prefixo + u'_';
    const QString kM = kMoney;
    // Makes a column that shows a stored field as it is. The field name is captured by value
    // because the column is used after this function ends.
    auto c = [](const QString& h, const QString& f, const QString& pic = QString()) {
        return filtro::Coluna{h, [f](engine::Table& t) { return t.value(f); }, pic, 0};
    };
    d.colunas = {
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
    if (s.receber) {
        d.colunas << c(QStringLiteral("Cód.Ven./Func."), QStringLiteral("REC_CodVen"))
                  << c(QStringLiteral("Nome do Vendedor/Funcionário"), QStringLiteral("REC_NomeV"))
                  << c(QStringLiteral("Comissão(%)"), QStringLiteral("REC_ComiP"),
                       QStringLiteral("@E 999,99%"))
                  << c(QStringLiteral("Valor Comissão"), QStringLiteral("REC_ComiR"), kM);
    }
    // Marks the cancelled rows, recognised by a mark that begins with "S".
    d.vermelho = [pre](engine::Table& t) { return t.str(pre + QStringLiteral("Can")).startsWith(u'S'); };
    // Negative balances count as zero, so an instalment paid beyond its value does not reduce what
    // the others still owe.
    auto saldo = [&s](engine::Table& m) { return qMax(0.0, fin::leParcela(s, m).saldo()); };
    // Taken once, so the overdue and the not yet due totals are split at the same day.
    const QDate hoje = QDate::currentDate();
    d.totais = {
        {QStringLiteral("TOTPAGAS"),
         tx.totPagas,
         {QStringLiteral("A"), QStringLiteral("Q")},
         [&s](engine::Table& m) { return m.num(s.campo(QStringLiteral("VPago"))); }},
        {QStringLiteral("TOTAPAGAR"), tx.totAPagar, {QStringLiteral("A"), QStringLiteral("Q")}, saldo},
        {QStringLiteral("TOTCANC"),
         QStringLiteral("Contas Canceladas"),
         {QStringLiteral("C")},
         [&s](engine::Table& m) {
             // Sums what was cancelled at its full figure, without taking off payments: 100 with a
             // surcharge of 10 and a discount of 5 adds 105.
             const fin::Parcela p = fin::leParcela(s, m);
             return p.valor + p.acre - p.desc;
         }},
        {QStringLiteral("TOTVENC"),
         QStringLiteral("Contas Vencidas"),
         {QStringLiteral("A"), QStringLiteral("Q")},
         [&s, hoje](engine::Table& m) {
             const fin::Parcela p = fin::leParcela(s, m);
             // Only a valid due date before today makes an instalment overdue; one due today is
             // not.
             return p.venc.isValid() && p.venc < hoje ? qMax(0.0, p.saldo()) : 0.0;
         }},
        {QStringLiteral("TOTAVENC"),
         QStringLiteral("Contas a Vencer"),
         {QStringLiteral("A"), QStringLiteral("Q")},
         [&s, hoje](engine::Table& m) {
             const fin::Parcela p = fin::leParcela(s, m);
             // The exact complement of the overdue test, so each open balance falls into one of
             // the two totals and together they equal TOTAPAGAR. An instalment without a due date
             // counts as not yet due.
             return p.venc.isValid() && p.venc < hoje ? 0.0 : qMax(0.0, p.saldo());
         }},
    };
    const QString per = tx.permissao;
    // The button callbacks copy this pointer, so it is the side object, and not the local
    // reference, that must still exist when a button is pressed.
    const fin::Lado* lado = &s;
    // The permission suffixes do not follow the order on the screen: the first button has .8 and
    // the second .1. They belong to the action, so a button that is moved must keep its own
    // suffix.
    d.botoes = {
        {QStringLiteral("Novo(Uma Parcela)"), per + QStringLiteral(".8"),
         [lado](filtro::Tela& t) { fin::dadosParcela(*lado, QStringLiteral("NovoUma"), &t); }},
        {QStringLiteral("Novo(Várias Parcelas)"), per + QStringLiteral(".1"),
         [lado](filtro::Tela& t) { fin::lancaParcelas(*lado, &t); }},
        {QStringLiteral("Alterar"), per + QStringLiteral(".2"),
         [lado](filtro::Tela& t) { fin::dadosParcela(*lado, QStringLiteral("Alterar"), &t); }},
        {QStringLiteral("Consultar"), per + QStringLiteral(".3"),
         [lado](filtro::Tela& t) { fin::dadosParcela(*lado, QStringLiteral("Consultar"), &t); }},
        {QStringLiteral("Quitar"), per + QStringLiteral(".4"),
         [lado](filtro::Tela& t) { fin::dadosParcela(*lado, QStringLiteral("Quitar"), &t); }},
        {tx.botaoTodas, per + QStringLiteral(".5"), [lado](filtro::Tela& t) { fin::quitaTodas(*lado, &t); }},
        {QStringLiteral("Cancelar"), per + QStringLiteral(".6"),
         [lado](filtro::Tela& t) { fin::dadosParcela(*lado, QStringLiteral("Cancelar"), &t); }},
        {tx.botaoRecibo, per + QStringLiteral(".7"),
         [lado](filtro::Tela&) { ::preparaRecibo(*lado, QStringLiteral("Manut")); }},
    };
    // The party's (and salesperson's) name, looked up once per code.
    auto nomes = std::make_shared<QHash<QString, QString>>();
    // Runs for each row copied from the ledger and fills in the names the ledger does not hold.
    // The cache sits behind a shared pointer, so copies of this callback use the same one and a
    // party with many instalments is looked up only once.
    d.copiaExtra = [&s, nomes](engine::Table& m, engine::Table& t) {
        auto nome = [&](const QString& tipo, const QString& cod, auto busca) {
            // The letter in front separates the two kinds of code: a party and a salesperson with
            // equal codes would otherwise share one entry and one name.
            const QString chave = tipo + cod;
            auto it = nomes->find(chave);
            // Empty names are stored as well, so a code that is not registered does not cause a
            // new lookup on each of its rows.
            if (it == nomes->end()) it = nomes->insert(chave, busca(cod));
            return *it;
        };
        const QString parte = m.str(s.campoParte);
        t.setValue(s.campoNomeCopia,
                   nome(QStringLiteral("P"), parte, [&s](const QString& x) { return nomeParte(s, x); }));
        if (s.receber)
            t.setValue(QStringLiteral("REC_NomeV"),
                       nome(QStringLiteral("V"), m.str(QStringLiteral("REC_CodVen")), [](const QString& x) {
                           return x.trimmed().isEmpty() ? QString() : RETORNA_NOMEVEN(x);
                       }));
    };
    // The agenda reuses the same screen, started on the open instalments with a period reaching
    // back to 1900, so that old debts are included, and limited to consultation.
    if (agenda) {
        d.inicioInicial = QDate(1900, 1, 1);
        d.letrasIniciais = {QStringLiteral("A")};
        d.somenteConsulta = true;
    }
    return d;
}

namespace {

void manut(const fin::Lado& s, const QString& modo) {
    // "Ini" opens the agenda view, which only needs the ledger, its work copy, the party register
    // and VEN. Any other mode opens the longer list of tables of its side. The tables are opened
    // before the screen is started.
    const bool agenda = modo == u"Ini";
    if (agenda)
        OPEN_FILES({s.prefixo, s.copia, s.parte, QStringLiteral("VEN")});
    else if (s.receber)
        OPEN_FILES({"REC", "RE1", "PRE", "FLU", "CLI", "CCV", "VEN", "RE2", "CHE", "GRC", "RRE", "GRE", "SGR",
                    "COB", "BAN", "LCB"});
    else
        OPEN_FILES({"PAG", "PA1", "PPG", "FLU", "FOR", "GRF", "PA2", "CEM", "COB", "LCB", "BAN", "PPA", "GPA",
                    "SGP"});
    filtro::MANUT(descricaoLivro(s, agenda));
}

}  // namespace

void MANUT_PAG(const QString& modo) { manut(fin::PAGAR(), modo); }
void MANUT_REC(const QString& modo) { manut(fin::RECEBER(), modo); }
// Called without a ledger screen behind it, so there is none to refresh after the payment.
void QUITATPAG() { fin::quitaTodas(fin::PAGAR(), nullptr); }
void QUITATREC() { fin::quitaTodas(fin::RECEBER(), nullptr); }
void CONSULTAPPA(const QString& codigo) { fin::consultaHistorico(fin::PAGAR(), codigo); }
void CONSULTARRE(const QString& codigo) { fin::consultaHistorico(fin::RECEBER(), codigo); }
