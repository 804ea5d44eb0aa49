// What the payables and receivables screens share: the side's screen texts
// (the screens are one code over them), the party field, the payment-means
// dialogs (account chooser, cheque dialog) and the group combos. Only the
// screens' own files include it.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/resultado.h"
#include "finance/pagar_receber_telas.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "ledger/pagar_receber.h"
namespace filtro {
class Tela;
}

namespace fin::telas {

inline const QString kInfo = QStringLiteral("Informação");
inline const QString kMoney = QStringLiteral("@E 999,999,999.99");
inline const QString kMoney6 = QStringLiteral("@E 999,999.99");

// The screen texts and names of each side.
struct Textos {
    QString manutDlg, manutTitulo, permissao;
    QStringList tabelasTela;  // what the ledger screen opens
    QString parteRotulo, parteNomeRotulo;
    QStringList ordens;
    QString colAPagar, colParteCod, colParteNome;
    QString totPagas, totAPagar;
    QString botaoTodas, botaoRecibo;
    // Instalment dialog.
    QString dadosDlg;
    QString tituloNova, tituloAltera, tituloConsulta, tituloQuita, tituloCancela;
    QString capDPagto, capParte, capAcre, capDesc, capAPagar, capMeio, dicaHistorico;
    QString contasDe;  // "contas a pagar" / "contas a receber"
    QString naoEncontrou, parteNaoEncontrada;
    QString parteVazia, dataPagtoVazia, sucesso, contaZero, chequeNovoNova;
    QString perguntaCancela;
    QString grupoNaoAchou, subgrupoNaoAchou, capGrupo, capSubgrupo, dicaGrupo, dicaSubgrupo;
    // The registers' inclusions as opened from another screen.
    void (*novaParte)();
    void (*novoGrupo)();
    void (*novoSubgrupo)();
    fin::ModoParcela modoAltLanc{"AltLancPag"};  // the dialog's mode over a row of the plan
    // Several-instalment entry.
    QString lancDlg, lancParte, lancParteNome, lancNParcelas, lancParteVazia, colAPagarPlano;
    // Cheque dialog, account chooser, history.
    QString chequeDlg, chequeTitulo, chequeAlias, chequeData, cobTitulo, cobFechar, histDlg, histTitulo,
        histVazio;
    int chequeOrdem = 1;  // the cheque table's order on its code
    // Pay-several screen.
    QString todasDlg, todasTitulo, todasCabecalho, todasPainel, todasRotulo, todasNaoCad, todasPainelValores,
        todasTotal, todasValor, todasBotao, todasMeio, todasCodigoVazio, todasNenhuma, todasNenhumaTitulo,
        todasPergunta, todasPerguntaChequeConta;
    // The amount check of the pay-several screen (rounded or not).
    bool (*checaTodas)(kit::Dialog&, double, const QString&, const QString&, const QString&);
    // Groups.
    QStringList (*grupos)(bool);
    QStringList (*subgrupos)(double, bool);
    double (*idGrupo)(const QString&);
    double (*idSubgrupo)(double, const QString&);
    QString (*descGrupo)(double);
    QString (*descSubgrupo)(double);
};
const Textos& textos(const Lado& s);

QString campo(const Lado& s, const char* sufixo);
void mostra(const Resultado& r);
// Refills the ledger screen's grid when there is one.
void refaz(filtro::Tela* tela);
QString parcelaTexto(int par, int npar);

// The fields the instalment dialog and the several-instalment entry share
// (issue date, party, bearer, description, document), read into an
// instalment or a plan's header.
template <class T>
void leCabecalho(kit::Dialog& d, T& x) {
    x.emissao = d.date(QStringLiteral("Emis"));
    x.parte = d.text(QStringLiteral("Parte")).trimmed();
    x.portador = d.value(QStringLiteral("PORT")).toString();
    x.refer = d.value(QStringLiteral("REFER")).toString();
    x.doc = d.value(QStringLiteral("DOC")).toString();
}

// The party ("Parte") and, for receivables, the salesperson ("CodVen") of a
// new instalment's dialog, as their code fields found them (payables: no
// salesperson).
CadastroLido parteLida(const Lado& s, const kit::Dialog& d);
CadastroLido vendedorLido(const Lado& s, const kit::Dialog& d);

// The party's lookups of one side.
bool pegaParte(const Lado& s, kit::Dialog& d, const QString& cod, const QString& nome, bool testaInativo);
void buscaParte(const Lado& s, kit::Dialog& d, const QString& cod);
QString nomeParte(const Lado& s, const QString& cod);
// The party's code field "Parte" (its name in "NomeParte"), with F5 and
// "..." for the lookup and, given `novaParte`, F7 for a new party.
kit::Field& campoParte(const Lado& s, kit::Dialog& d, const QString& rotulo, bool testaInativo,
                       void (*novaParte)() = nullptr);

// The amount still to pay of a row of prefix `pre` ("PAG_"...), and its grid cell.
double aPagar(engine::Table& t, const QString& pre);
kit::CellFn aPagarDaLinha(const QString& pre);

// The account combo "Conta" (first account chosen) with its bank details beside it.
void campoConta(kit::Dialog& d, const QString& rotulo);
// The bank-account chooser (COBPAG / COBREC): the chosen nickname, or empty.
QString escolheConta(const Lado& s);
// The cheque dialog (GERA_CHEPAG / GERA_CHEREC): issued cheque for payables,
// received cheque for receivables. `confirma` saves; the dialog then closes.
void dialogoCheque(const Lado& s, const QString& parte, double valor, const QDate& data,
                   const std::function<void(const ChequePagamento&, const QString& apelido)>& confirma);
// Completes a payment by its means: a cheque through the cheque dialog
// (dated `dataCheque`), a bank payment through the account chooser (none
// chosen: nothing happens), cash as it is. `aceita`, when given, runs next
// and may stop the save; then `grava` gets the payment.
void completaMeio(const Lado& s, const QString& parte, const Pagamento& pag, const QDate& dataCheque,
                  const std::function<bool(const Pagamento&)>& aceita,
                  const std::function<void(const Pagamento&)>& grava);

// The receipt after a receipt of receivables: at once with AMB_IMPAUTORCR,
// otherwise when asked for.
void reciboDoRecebimento(const QString& codigo, double valor, const QDate& data);
// The codes a save replaced.
void anuncia(const Avisos& av);

// The group and subgroup combos with their "new" buttons, and their ids;
// false (message, combos reloaded) when one was deleted meanwhile.
void combosGrupo(const Lado& s, kit::Dialog& d, double idGrupo, double idSub);
bool resolveGrupo(const Lado& s, kit::Dialog& d, double& idGrupo, double& idSub);

}  // namespace fin::telas
