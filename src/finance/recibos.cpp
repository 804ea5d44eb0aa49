/*
 * Prints payment receipts on three paper widths and runs the dialog that picks the instalment,
 * amount and date. The public print routines fix a ledger side and a width, then share one loop
 * that reads the record once and writes the body copy by copy. The dialog checks code and amount
 * against what the ledger shows as paid and passes them to the copies dialog, not straight to the
 * printing loop. A code may instead carry a customer behind a marker, which is recognised before
 * the ledger is searched.
 */
#include "finance/recibos.h"

#include <stdexcept>

#include "base/pictures.h"
#include "common/abertura.h"
#include "common/numeros.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "ledger/lados.h"
#include "printing/pagina.h"
#include "printing/relatorios.h"
#include "printing/texto4048.h"
#include "printing/txtpreview.h"
#include "screens/reg_util.h"

namespace {

using fin::Lado;

const QString kInfo = QStringLiteral("Informação");
// In an xBase picture @E swaps point and comma, so 1234.5 shows as 1.234,50.
const QString kMoney = QStringLiteral("@E 999,999,999.99");

// The first `n` characters, padded to `n` (xBase SUBSTR of a padded field).
QString corta(const QString& s, int n) { return s.left(n).leftJustified(n, u' '); }
// Characters `de` to `ate` (1-based), padded.
QString trecho(const QString& s, int de, int ate) {
    // mid counts from 0, hence de - 1: positions 37 to 50 become mid(36, 14), padded to 14.
    return s.mid(de - 1, ate - de + 1).leftJustified(ate - de + 1);
}

// For a receipt over several receivables venc and parcela stay unset, so the printing code must
// test varias before it uses them.
struct DadosRecibo {
    QString refer;  // the instalment's description, 50 characters
    QString parte;  // supplier's or customer's name, 50 characters
    QString codigo;
    QDate venc;
    QString parcela;      // nnn/NNN
    bool varias = false;  // several receivables at once
};

// L80 has a body and a closing routine of its own; L48 and L40 share both.
enum class Largura { L80, L48, L40 };

const QString kMarcaVarias = QStringLiteral("XXXXXXXXXX");

// Reads what the receipt prints; false when it cannot be printed (the box
// has been shown).
bool leDados(const Lado& l, const QString& codigo, Largura larg, DadosRecibo& r) {
    r.codigo = codigo;
    engine::Table& parte = engine::areas().area(l.parte);
    reg::KeepOrder guardaParte(parte, true);
    parte.setOrder(1);
    QString cliente;
    // The marker is tested first because such a code is no ledger key and the seek further down
    // would refuse it. Payables skip the test and always look the code up.
    if (l.receber && clienteDoReciboVarias(codigo, &cliente)) {
        r.varias = true;
        r.refer = corta(QStringLiteral("Pagamento de Contas"), 50);
        // A customer not on file does not stop the receipt: 50 blanks take the place of the name.
        r.parte = parte.seek(cliente) ? parte.str(l.campoNomeParte) : QString(50, u' ');
        return true;
    }
    engine::Table& t = engine::areas().area(l.prefixo);
    reg::KeepOrder guarda(t, true);
    t.setOrder(1);
    if (!t.seek(codigo)) {
        kit::MsgInfo(larg == Largura::L48 ? QStringLiteral("Lançamento não encontrado.")
                                          : QStringLiteral("Lançamento não Encontrado"),
                     kInfo);
        return false;
    }
    r.refer = t.str(l.campo(QStringLiteral("REFER")));
    r.venc = t.date(l.campo(QStringLiteral("Venc")));
    // Instalment 3 of 12 becomes 003/012.
    r.parcela = base::STRZERO(t.num(l.campo(QStringLiteral("PAR"))), 3) + u'/' +
                base::STRZERO(t.num(l.campo(QStringLiteral("NPAR"))), 3);
    r.parte = parte.seek(t.str(l.campoParte)) ? parte.str(l.campoNomeParte) : QString(50, u' ');
    return true;
}

void branco(Relatorio& R, int largura, int n = 1) {
    for (int i = 0; i < n; ++i) IDADOS(R, QString(largura, u' '));
}

// Payer and signer swap with the ledger: on a receivable the customer pays and the company signs,
// on a payable the company pays and the supplier signs.
void copia80(Relatorio& R, const Lado& l, const DadosRecibo& r, double valor, const QDate& data) {
    const QString empresa = AMB().AMB_NOMEE;
    const QString quem = l.receber ? r.parte : empresa;  // who paid
    const QString assina = l.receber ? empresa : r.parte;
    branco(R, 80, 2);
    // The name is cut at 39 so that the row fills the paper: 13 for the opening words, 39 for the
    // name, 16 for the text before the amount and 12 for the amount make 80.
    IDADOS(R, QStringLiteral("Recebemos de ") + corta(quem, 39) + QStringLiteral(" a quantia de R$") +
                  base::TRANSFORM(valor, QStringLiteral("@E 9,999,999.99")));
    IDADOS(R, QStringLiteral("em: ") + base::DTOC(data) + QStringLiteral(", referente à:") + r.refer);
    branco(R, 80);
    // Printed for single receivables only, and only when the setting is S. It adds two rows, so a
    // copy's body takes 16 rows with it and 14 without.
    if (l.receber && !r.varias && AMB().AMB_DADOSPARCRCR == u"S") {
        IDADOS(R, QStringLiteral("Dados da Conta - Lançamento:") + r.codigo + QStringLiteral(" Vencimento:") +
                      base::DTOC(r.venc) + QStringLiteral(" Parcela:") + r.parcela);
        branco(R, 80);
    }
    branco(R, 80);
    IDADOS(R, QString(24, u' ') + QString(30, u'_'));
    IDADOS(R, QString(24, u' ') + corta(assina, 30));
    branco(R, 80, 3);
    IDESTAQUE(R, QString(80, u'='));
    branco(R, 80, 2);
}

// One body serves both narrow widths. It always names r.parte as payer and the company as signer,
// which holds because only the receivable routines pass L48 or L40; a payable sent here would have
// the roles reversed.
void copiaTexto(Relatorio& R, const DadosRecibo& r, double valor, const QDate& data, Largura larg) {
    const bool l48 = larg == Largura::L48;
    const int w = l48 ? 48 : 40;
    const QString empresa = AMB().AMB_NOMEE;
    branco(R, w, 2);
    // The 13 opening characters plus 35 or 27 of the name give exactly 48 or 40 columns.
    IDADOS(R, QStringLiteral("Recebemos de ") + corta(r.parte, l48 ? 35 : 27));
    // The 40-column row has no slack: 15 of text, 10 of amount, 4 for the date label, a
    // ten-character date and the comma make 40. Hence its shorter picture and missing leading
    // blank.
    if (l48)
        IDADOS(R, QStringLiteral(" a quantia de R$") +
                      base::TRANSFORM(valor, QStringLiteral("@E 9,999,999.99")) + QStringLiteral("  em: ") +
                      base::DTOC(data) + u',');
    else
        IDADOS(R, QStringLiteral("a quantia de R$") +
                      base::TRANSFORM(valor, QStringLiteral("@E 999,999.99")) + QStringLiteral(" em:") +
                      base::DTOC(data) + u',');
    // The label takes 12 columns, leaving 36 of 48 or 28 of 40 for the description. The rest,
    // characters 37 to 50 or 29 to 50, goes on the next row, which is written even when blank.
    const int corte = l48 ? 36 : 28;
    IDADOS(R, QStringLiteral("referente à:") + corta(r.refer, corte));
    IDADOS(R, trecho(r.refer, corte + 1, 50));
    branco(R, w);
    if (!r.varias && AMB().AMB_DADOSPARCRCR == u"S") {
        IDADOS(R, QStringLiteral("Lançamento:") + r.codigo);
        IDADOS(R, QStringLiteral("Vencimento:") + base::DTOC(r.venc));
        IDADOS(R, QStringLiteral("Parcela...:") + r.parcela);
        branco(R, w);
    }
    branco(R, w);
    IDADOS(R, QString(l48 ? 16 : 8, u' ') + QString(30, u'_'));
    // On 40 columns the name starts one column before the signature line and ends one after it,
    // giving it 32 characters instead of 30.
    IDADOS(R, l48 ? QString(16, u' ') + corta(empresa, 30) : QString(7, u' ') + corta(empresa, 32));
    branco(R, w, 3);
    IDADOS(R, QString(w, u'='));
    branco(R, w, 2);
}

void imprime(const Lado& l, Largura larg, const QString& modo, const QString& codigo, double valor,
             const QDate& data, int copias) {
    // The dialog lets a blank code through, so it is refused here, before any table is opened or a
    // report begun.
    if (codigo.trimmed().isEmpty()) {
        kit::MsgInfo(
            QStringLiteral("Não foi possível imprimir o Recibo, pois não foi escolhido nenhum lançamento"),
            kInfo);
        return;
    }
    SETMTXTPREVIEW(false, 5, 2, false, true);
    AbreSeFechada tabelas({l.prefixo, l.parte});
    const QString titulo = QStringLiteral("Recibo");
    DadosRecibo r;
    if (!leDados(l, codigo, larg, r)) return;
    // Zero or a negative number still prints one copy.
    const int n = copias < 1 ? 1 : copias;
    const QDate hoje = QDate::currentDate();
    Relatorio R;
    for (int c = 1; c <= n; ++c) {
        switch (larg) {
            case Largura::L80:
                CABECALHO(R, titulo, hoje, c, modo, c == 1);
                copia80(R, l, r, valor, data);
                // Three copies share a page.
                if (c % 3 == 0 && c < n && R.OPRNREL) {
                    // The c < n test avoids a blank last page: 7 copies break after 3 and 6, while
                    // 6 copies break only after 3. The row counter restarts with the new page.
                    R.OPRNREL->endPage();
                    R.OPRNREL->startPage();
                    R.NLIN = 0;
                }
                break;
            case Largura::L48:
                CABECALHO48(R, titulo, hoje, c, modo, c == 1);
                copiaTexto(R, r, valor, data, larg);
                break;
            case Largura::L40:
                CABECALHO40(R, titulo, hoje, c, modo, c == 1);
                copiaTexto(R, r, valor, data, larg);
                break;
        }
    }
    if (larg == Largura::L80)
        FINALIZA_RELATORIO(R, modo, titulo);
    else
        FINALIZA_RELATORIO4048(R, modo, titulo);
}

}  // namespace

QString codigoReciboVarias(const QString& cliente) { return kMarcaVarias + cliente; }

// Passing null for cliente just asks whether the code has the marker. With it, XXXXXXXXXX000123
// yields 000123; without it, the output is left untouched.
bool clienteDoReciboVarias(const QString& codigo, QString* cliente) {
    if (!codigo.startsWith(kMarcaVarias)) return false;
    if (cliente) *cliente = codigo.mid(kMarcaVarias.size());
    return true;
}

void IMPRIME_RECIBOPAG(const QString& modo, const QString& codigo, double valor, const QDate& data,
                       int copias) {
    imprime(fin::PAGAR(), Largura::L80, modo, codigo, valor, data, copias);
}

void IMPRIME_RECIBO(const QString& modo, const QString& codigo, double valor, const QDate& data, int copias) {
    imprime(fin::RECEBER(), Largura::L80, modo, codigo, valor, data, copias);
}

void IMPRIME_RECIBO48(const QString& modo, const QString& codigo, double valor, const QDate& data,
                      int copias) {
    imprime(fin::RECEBER(), Largura::L48, modo, codigo, valor, data, copias);
}

void IMPRIME_RECIBO40(const QString& modo, const QString& codigo, double valor, const QDate& data,
                      int copias) {
    imprime(fin::RECEBER(), Largura::L40, modo, codigo, valor, data, copias);
}

// ---------------------------------------------------------------------------
// The receipt dialog.

namespace {

struct Lancamento {
    bool achou = false;
    bool cancelada = false;
    double pago = 0;
    QDate dpagto;
};

// Returns a copy of the fields, so callers need not care where the table stands afterwards. A code
// not on file gives achou false, nothing paid and an invalid date. The ledger table must already
// be open.
Lancamento procura(const Lado& l, const QString& codigo) {
    Lancamento x;
    engine::Table& t = engine::areas().area(l.prefixo);
    reg::KeepOrder guarda(t, true);
    t.setOrder(1);
    if (!t.seek(codigo)) return x;
    x.achou = true;
    x.cancelada = t.str(l.campo(QStringLiteral("Can"))).startsWith(u'S');
    x.pago = t.num(l.campo(QStringLiteral("VPago")));
    x.dpagto = t.date(l.campo(QStringLiteral("DPAGTO")));
    return x;
}

// Leaving the code: a blank one is accepted; otherwise it must be on file,
// valid and have something paid, and then brings its date and total paid.
bool checaLancamento(kit::Dialog& d, const Lado& l) {
    const QString typed = d.value(QStringLiteral("Codigo")).toString().trimmed();
    if (typed.isEmpty()) return true;
    // Typing 123 looks up 0000000123.
    const QString codigo = ZEROCOD(typed, 10);
    const Lancamento x = procura(l, codigo);
    if (!x.achou) {
        kit::MsgInfo(QStringLiteral("Lançamento não Cadastrado"), kInfo);
        return false;
    }
    // Tested before the cancellation, so a cancelled entry with nothing paid gets this message;
    // preparaRecibo tests the two the other way round.
    if (x.pago <= 0) {
        kit::MsgInfo(
            QStringLiteral("Não é possível emitir o recibo, porque esse lançamento não tem nada pago"),
            kInfo);
        return false;
    }
    if (x.cancelada) {
        kit::MsgInfo(
            QStringLiteral(
                "Não é possível emitir um recibo deste lançamento, pois o Lançamento está Cancelado"),
            kInfo);
        return false;
    }
    // Overwrites any date or amount typed earlier, and puts the padded code back in its field.
    d.setValue(QStringLiteral("Codigo"), codigo);
    d.setValue(QStringLiteral("Data"), x.dpagto);
    d.setValue(QStringLiteral("Valor"), x.pago);
    return true;
}

// Never holds the user in the field: it corrects the amount and returns true in every case.
bool checaValor(kit::Dialog& d, const Lado& l) {
    const QString typed = d.value(QStringLiteral("Codigo")).toString().trimmed();
    if (typed.isEmpty()) {
        kit::MsgInfo(QStringLiteral("O Campo do Lançamento precisa ser preenchido antes"), kInfo);
        d.setValue(QStringLiteral("Valor"), 0.0);
        return true;
    }
    const Lancamento x = procura(l, ZEROCOD(typed, 10));
    // Both sides are rounded to cents so that a stored fraction cannot refuse an equal amount.
    // With 150.00 paid, 200.00 is set back to 150.00 and 80.00 stands as a partial receipt.
    if (ARRED(d.num(QStringLiteral("Valor")), 2) > ARRED(x.pago, 2)) {
        kit::MsgInfo(
            QStringLiteral("O Valor deve ser menor ou igual ao valor que já foi pago nessa parcela, o "
                           "valor que já foi pago nessa parcela é:") +
                base::TRANSFORM(x.pago, kMoney),
            kInfo);
        d.setValue(QStringLiteral("Valor"), x.pago);
    }
    return true;
}

// The word the router hands on with the request ("Rel", "Manut").
struct PalavraOrigem {
    OrigemRecibo origem;
    const char16_t* texto;
};
// Read in both directions, by origemRecibo and textoOrigem. A new origin needs a row here, or both
// throw for it.
constexpr PalavraOrigem kOrigens[] = {{OrigemRecibo::Rel, u"Rel"}, {OrigemRecibo::Manut, u"Manut"}};

QString textoOrigem(OrigemRecibo o) {
    for (const PalavraOrigem& p : kOrigens)
        if (p.origem == o) return QString::fromUtf16(p.texto);
    throw std::logic_error("receipt origin without its word");
}

}  // namespace

// The match is exact, including case: "rel" or an empty word throws.
OrigemRecibo origemRecibo(const QString& texto) {
    for (const PalavraOrigem& p : kOrigens)
        if (texto == QStringView(p.texto)) return p.origem;
    throw std::logic_error("the receipt dialog does not open as \"" + texto.toStdString() + '"');
}

// Opened from the ledger screen, it refuses an unusable row before showing any window; opened from
// the menu, it starts blank and leaves the checks to the field validators. The lambdas hold l by
// reference, so it must outlive the dialog, which is local and ends with this call.
void preparaRecibo(const Lado& l, Nomeado<OrigemRecibo> origem) {
    const bool manut = origem == OrigemRecibo::Manut;
    const QString modo = textoOrigem(origem);
    AbreSeFechada tabelas({l.prefixo});
    QString codigo;
    Lancamento x;
    if (manut) {
        const bool temCopia = ISOPEN(l.copia);
        engine::Table* copia = temCopia ? &engine::areas().area(l.copia) : nullptr;
        if (!copia || copia->eof() || copia->bof() || copia->keyCount() == 0) {
            kit::MsgInfo(l.reciboSemSelecao, kInfo);
            return;
        }
        // The grid copy supplies only the code; the amount paid, the date and the cancellation are
        // read from the ledger itself.
        codigo = copia->str(l.campo(QStringLiteral("Codigo")));
        x = procura(l, codigo);
        if (!x.achou) {
            kit::MsgInfo(QStringLiteral("Lançamento não Cadastrado"), kInfo);
            return;
        }
        if (x.cancelada) {
            kit::MsgInfo(l.reciboCancelada, kInfo);
            return;
        }
        if (x.pago <= 0) {
            kit::MsgInfo(l.reciboNadaPago, kInfo);
            return;
        }
    }
    kit::Dialog d(QStringLiteral("fIMP_Recibo"), QStringLiteral("Impressão de Recibo"));
    d.field(QStringLiteral("Codigo"), QStringLiteral("Lançamento"))
        .picture(QStringLiteral("9999999999"))
        .width(10)
        .value(codigo)
        .readOnly(manut)
        .valid([&l](kit::Dialog& dd) { return checaLancamento(dd, l); });
    d.field(QStringLiteral("Data"), QStringLiteral("Data"), kit::FieldKind::Date).value(x.dpagto);
    d.field(QStringLiteral("Valor"), QStringLiteral("Valor "), kit::FieldKind::Number)
        .picture(kMoney)
        .value(x.pago)
        .valid([&l](kit::Dialog& dd) { return checaValor(dd, l); });
    d.button(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"))
        .picture(QStringLiteral("bmpimprimir"))
        .action([&l, modo](kit::Dialog& dd) {
            const QString typed = dd.value(QStringLiteral("Codigo")).toString().trimmed();
            // A blank code stays blank instead of being padded, because imprime recognises a
            // missing choice by an empty code.
            const QString cod = typed.isEmpty() ? QString() : ZEROCOD(typed, 10);
            const double valor = dd.num(QStringLiteral("Valor"));
            const QDate data = dd.date(QStringLiteral("Data"));
            // The values are read before the dialog closes, and the copies dialog opens only after
            // that.
            dd.close(1);
            TELA_COPIASRECIBO(l.chaveRecibo, cod, valor, data, modo);
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("&Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([](kit::Dialog& dd) { dd.close(); });
    d.exec();
}

void PREPARAIMPRECIBOPAG(Nomeado<OrigemRecibo> origem) { preparaRecibo(fin::PAGAR(), origem); }
void PREPARAIMPRECIBO(Nomeado<OrigemRecibo> origem) { preparaRecibo(fin::RECEBER(), origem); }
