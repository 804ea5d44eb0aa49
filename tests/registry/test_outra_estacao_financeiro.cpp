// Saves of a row a dialog showed: the ledger screens. An instalment's
// cancellation and the payment of several; received, issued and legacy
// cheques; agreement entries, commissions and payments to salespeople; the
// deletions of bank and cash entries (the harness: outra_estacao.h).
#include <QHash>
#include <functional>
#include <list>
#include <memory>

#include "base/pictures.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "finance/financeiro.h"
#include "finance/pagar_receber_telas.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "ledger/livro.h"
#include "ledger/pagar_receber.h"
#include "registry/outra_estacao.h"
#include "registry/parcelas.h"
#include "support/sem_tela.h"

using namespace estacao;

namespace {

// A row's name made of parts, kept for the whole run (the rows hold a
// pointer to it).
const char* nome(const QString& texto) {
    // The list is static and nothing is removed from it, so the bytes behind a returned pointer
    // live as long as the run. Adding to a std::list leaves its present elements where they are,
    // so pointers handed out earlier stay valid. A text asked for twice is stored twice.
    static std::list<QByteArray> nomes;
    return nomes.emplace_back(texto.toUtf8()).constData();
}

// Selects the grid row whose column `coluna` shows `texto`; false when none.
bool escolheNa(kit::Browse& g, int coluna, const QString& texto) {
    // The rows are scanned from the top and the first match wins. Only the cell is trimmed, so
    // `texto` must come without padding: a cell "000012  " matches "000012", but not "000012  ".
    for (int i = 0; i < g.rowCount(); ++i)
        if (g.cell(i, coluna).trimmed() == texto) {
            // The selection stays after the return, so the button pressed next acts on this row.
            g.select(i);
            return true;
        }
    return false;
}

// Presses with a "Sim" queued for the question the button asks. A button
// refused before its question takes the "Sim" back, so that no later
// question (a receipt's) gets it.
void comSim(const std::function<void()>& aperta) {
    // Counts the yes/no questions in the script's log so far. The comparison yields a bool, which
    // adds 1 for a question and 0 for another kind of message. Taken before and after the press,
    // the two counts tell whether the button asked.
    const auto perguntas = [] {
        int n = 0;
        for (const kit::Shown& m : roteiro().messages()) n += m.kind == u"yesno";
        return n;
    };
    const int antes = perguntas();
    // Queued before the press, because the question comes up inside `aperta` and its answer has to
    // be waiting by then.
    roteiro().answer(true);
    aperta();
    if (perguntas() == antes) kit::MsgYesNo(QStringLiteral("(não perguntado)"), QString());
}

// Runs `f` on the ledger and keeps only whether it succeeded. The helpers that look up a row by
// themselves throw fin::Recusa from inside `f` when it is missing, and their callers chain these
// results with && so that a later step is skipped after a failed one.
bool noLivro(const std::function<void(fin::Livro&)>& f) { return fin::executa(f).ok; }

// The words of a cancellation refused because another station changed the
// row's situation since its screen showed it.
QString situacaoLa(const QString& deste, const QString& agora) {
    // `deste` carries its own preposition and noun. With "deste cheque" and "Baixado" the text
    // begins "A situação deste cheque foi alterada para Baixado em outra estação de trabalho". The
    // whole sentence is compared, so a change of wording on the screens has to be made here too.
    return "A situação " + deste + " foi alterada para " + agora +
           " em outra estação de trabalho enquanto esta tela estava aberta. Nada foi gravado nesta estação.";
}

// A button of a screen on the filtered work-table component, on the row
// whose column `coluna` shows `codigo`: `enquanto` runs with the grid showing
// it (the buttons without a dialog), or inside the dialog `dados` opens, or
// (`naPergunta`) while the button's question is up, once the screen's own
// checks before it are past.
struct NaTela {
    // Name of the screen's dialog, under which naTela registers its handler.
    QString tela;
    // Index counted from 0. It depends on the screen: the code is in column 0 of the cheque grids,
    // while the document is in column 3 of fManut_LCB, 4 of fFluxo_Caixa and 6 of fManut_CCV.
    int coluna = 0;
    QString botao;
    QString dados{};  // the dialog the button opens (none: it acts at once)
    // The button asks before it acts, so a "Sim" is queued through comSim. Read only when `dados`
    // is empty and `naPergunta` is false; a question asked inside a dialog is answered by the
    // caller's `noDialogo`.
    bool pergunta = false;
    // Takes precedence over `pergunta`, and is itself ignored when `dados` names a dialog.
    bool naPergunta = false;
};

// The steps are registered first and `abre` is called last, since opening the screen is what sets
// them going. `noDialogo` is called only when `n.dados` names a dialog, so callers whose button
// acts at once pass an empty function.
void naTela(const NaTela& n, const QString& codigo, const Enquanto& enquanto,
            const std::function<void(kit::Dialog&)>& noDialogo, const std::function<void()>& abre) {
    // The handlers capture the arguments by reference, so they have to run before naTela returns.
    // That holds because `abre` opens the screen within this same call.
    roteiro().onDialogOnce(n.tela, [&](kit::Dialog& m) {
        // A missing row is recorded as a failure without leaving the handler, so the button and
        // "Fechar" are still pressed and the screen does not stay open.
        if (!escolheNa(m.browse("GRID"), n.coluna, codigo)) ADD_FAILURE() << "row not listed";
        if (!n.dados.isEmpty()) {
            // Registered before the press that opens the dialog. Inside it the order matters: the
            // dialog already shows the row, then `enquanto` changes it as the other station, and
            // only then does `noDialogo` type and save. With `enquanto` any earlier, the dialog
            // would show the changed row and there would be no conflict to test.
            roteiro().onDialogOnce(n.dados, [&](kit::Dialog& d) {
                enquanto();
                noDialogo(d);
                // The action may have closed the dialog already. One that is still open, for
                // instance after a refusal, is closed here so that control goes back to the screen
                // below.
                if (d.isOpen()) d.press("Fechar");
            });
            m.press(n.botao);
        } else if (n.naPergunta) {
            // `enquanto` is handed over instead of called here, so the change happens after the
            // press, while the question waits for its answer. Checks the screen makes before
            // asking still see the old row.
            respondendoSim(enquanto, [&] { m.press(n.botao); });
        } else {
            // The grid was filled before this change, so the button is pressed on a row that still
            // looks as it did when the screen opened.
            enquanto();
            if (n.pergunta)
                comSim([&] { m.press(n.botao); });
            else
                m.press(n.botao);
        }
        m.press("Fechar");
    });
    abre();
}

// ---------------------------------------------------------------------------
// Instalments: "Cancelar" and "Quitar Todas"

// Deleted and its code given to another instalment (of 80.00).
Outra parcelaSubstituida(const fin::Lado* s) {
    // The code still finds a row afterwards, but a different one: 80.00 in place of the 100.00
    // that novaParcela stored. A screen that looked up the code alone would act on the wrong
    // instalment, which is why the expected words are those of an entry not found.
    return recusada(
        "excluída e o código dado a outra lá",
        [s](const QString& c) {
            // Field names are made from the table's prefix: with "REC" the code's field is
            // REC_Codigo. The party's field does not follow this pattern and comes from
            // `campoParte`.
            const QString p = s->prefixo + u'_';
            // The && adds the new row only once the old one is gone. Otherwise two rows would hold
            // the same code, and the lookup could still find the original.
            return apagaLinha(s->prefixo, 1, c) &&
                   acrescentaLinha(s->prefixo, {{p + "Codigo", c},
                                                {p + "Venc", kHoje},
                                                {p + "Emis", kHoje},
                                                {p + "Valor", 80.0},
                                                {p + "Can", "N"},
                                                {s->campoParte, s->receber ? "000002" : "000001"}});
        },
        "Não consegui encontrar o lançamento, tente novamente !");
}

// "Cancelar" of one instalment from its ledger screen. A payment another
// station made meanwhile is not reversed unseen.
Salvamento cancelamento(const fin::Lado* s, const Codigos& codigo) {
    // "Conta" is feminine, hence "recebida" and "paga" for the one settled in full. The partial
    // case uses `recebidos`, which agrees with the amount: 40 paid of the instalment gives "Foram
    // recebidos R$ 40,00 desta conta".
    const QString recebida = s->receber ? "recebida" : "paga";
    const QString recebidos = s->receber ? "Foram recebidos" : "Foram pagos";
    return {
        s->receber ? "Contas a Receber: Cancelar" : "Contas a Pagar: Cancelar",
        [s, codigo] { return novaParcela(*s, codigo(10)); },
        s->prefixo,
        1,
        [](const QString& c) { return c; },
        s->receber ? QStringList{"REC", "RRE", "FLU", "CCV", "LCB", "CHE"}
                   : QStringList{"PAG", "PPA", "FLU", "LCB", "CEM"},
        [s](const QString& cod, const Enquanto& enquanto, bool) {
            // "Cancelar" on the screen only opens the data dialog. The cancellation itself is that
            // dialog's "Acao", which asks first, so comSim wraps this inner press and not the
            // outer one. Nothing is typed, so the typed field and its value are left empty below.
            naTela(
                {s->receber ? "fManut_REC" : "fManut_PAG", 0, "Cancelar",
                 s->receber ? "fDados_REC" : "fDados_PAG"},
                cod, enquanto, [](kit::Dialog& d) { comSim([&] { d.press("Acao"); }); },
                [s] { s->receber ? MANUT_REC() : MANUT_PAG(); });
        },
        QString(),
        QString(),
        {Outra{
            "valor 120,00 gravado lá", [s](const QString& c) { return alteraValorLa(s, c, 120); }, {}, {}}},
        {recusada(
             "cancelada lá", [s](const QString& c) { return cancelaLa(s, c); }, "Conta já foi Cancelada"),
         recusada(
             "quitada lá", [s](const QString& c) { return quitaLa(s, c); },
             "Esta conta foi " + recebida +
                 " em outra estação de trabalho enquanto esta tela estava aberta. Nada foi gravado nesta "
                 "estação."),
         recusada(
             "paga em parte lá", [s](const QString& c) { return quitaLa(s, c, 40); },
             recebidos +
                 " R$ 40,00 desta conta em outra estação de trabalho enquanto esta tela estava aberta. Nada "
                 "foi gravado nesta estação."),
         parcelaSubstituida(s)}};
}

// "Quitar Todas" of a party with one open instalment of 100.00, 50,00
// typed: its own party each time, so earlier rows' instalments stay out.
Salvamento quitaTodas(const fin::Lado* s, const Codigos& codigo) {
    // The expected sentences are put together from these pieces. `recebid` is a stem that takes
    // its ending where it is used: "recebid" + "as" for all the accounts, "recebid" + "a" for a
    // part of them, and likewise "pagas" and "paga".
    const QString deste = s->receber ? "deste cliente" : "deste fornecedor";
    const QString recebid = s->receber ? "recebid" : "pag";
    // Shared ownership is needed because the two lambdas that use the map are called after this
    // function has returned. The creating one stores the party of each instalment, and the one
    // that works the screen looks it up by the instalment's code.
    const auto partes = std::make_shared<QHash<QString, QString>>();  // instalment -> party
    return {
        s->receber ? "Contas a Receber: Quitar Todas p/Cli." : "Contas a Pagar: Quitar Todas p/Fornec.",
        [s, codigo, partes] {
            // The party has to exist before its instalment is written, so it is added first, to
            // CLI for the receivable side or to FOR for the payable one.
            const QString parte = codigo(6);
            EXPECT_TRUE(
                s->receber
                    ? acrescentaLinha(
                          "CLI", {{"CLI_Codigo", parte}, {"CLI_Nome", "CLIENTE " + parte}, {"CLI_AI", "A"}})
                    : acrescentaLinha("FOR", {{"FOR_Codigo", parte}, {"FOR_Razao", "FORNECEDOR " + parte}}));
            const QString c = novaParcela(*s, codigo(10), parte);
            // The rest of the row knows only the instalment's code, while the screen is filtered
            // by party, so the link between the two is kept here.
            partes->insert(c, parte);
            return c;
        },
        s->prefixo,
        1,
        [](const QString& c) { return c; },
        s->receber ? QStringList{"REC", "RRE", "FLU", "CCV"} : QStringList{"PAG", "PPA", "FLU"},
        [s, partes](const QString& cod, const Enquanto& enquanto, bool) {
            // This button opens its own dialog with no grid to choose from, so naTela is not used.
            // The handler is registered first, and QUITATREC or QUITATPAG below then opens the
            // dialog it waits for.
            roteiro().onDialogOnce(s->receber ? "fQuitaTRec" : "fQuitaTPAG", [&](kit::Dialog& d) {
                d.enter("Parte", partes->value(cod));
                d.next();
                d.press("Filtrar");
                // Half of the 100.00 that is open. In the partial case the other station pays 60,
                // which leaves 40: less than the 50 typed here, and the figure quoted by the
                // expected refusal.
                d.enter("Valor", 50.0);
                d.next();
                // Runs after "Filtrar" and after the amount is typed, so what the dialog holds
                // about the accounts dates from before the change. Filtering afterwards would load
                // the new state and hide the conflict.
                enquanto();
                comSim([&] { d.press("Pagar"); });
                if (d.isOpen()) d.press("Fechar");
            });
            s->receber ? QUITATREC() : QUITATPAG();
        },
        QString(),
        QString(),
        {Outra{
            "valor 120,00 gravado lá", [s](const QString& c) { return alteraValorLa(s, c, 120); }, {}, {}}},
        {recusada(
             "quitada lá", [s](const QString& c) { return quitaLa(s, c); },
             "As contas " + deste + " foram " + recebid +
                 "as em outra estação de trabalho enquanto esta tela estava aberta. Nada foi gravado nesta "
                 "estação."),
         recusada(
             "paga em parte lá", [s](const QString& c) { return quitaLa(s, c, 60); },
             "Parte das contas " + deste + " foi " + recebid +
                 "a em outra estação de trabalho enquanto esta tela estava aberta e agora resta R$ 40,00 " +
                 (s->receber ? "a receber" : "a pagar") +
                 ". Nada foi gravado nesta estação: confira o valor e tente novamente."),
         recusada(
             "cancelada lá", [s](const QString& c) { return cancelaLa(s, c); },
             "As contas " + deste +
                 " foram canceladas em outra estação de trabalho enquanto esta tela estava aberta. Nada foi "
                 "gravado nesta estação."),
         parcelaSubstituida(s)}};
}

// ---------------------------------------------------------------------------
// Cheques

// The three cheque tables as one description.
struct Carteira {
    // Name of the table and also the prefix of its fields. The helpers below branch on it as well,
    // since the three kinds are not written or changed through the same functions.
    QString pre;      // "CHE", "CEM", "CEE"
    QString tela;     // the screen's dialog
    QString dados;    // the cheque dialog
    // It is 2 for the issued cheques and 1 for the other two. The helpers that read or change a
    // row by its code must use this order, or the seek would compare the code with another key.
    int ordemCodigo;  // the master order of the code
    std::function<void()> abre;
};

// Built on the first call and kept for the rest of the run. The rows' lambdas hold the Carteira by
// reference and run after the function that made them has returned, so what they are given must be
// one of these static objects and not a local copy.
const Carteira& recebidos() {
    static const Carteira k{"CHE", "fManut_CHE", "fDados_CHE", 1, [] { MANUT_CHE(); }};
    return k;
}
// The code is order 2 in this table. idEmitido sets the same number directly, so the two have to
// change together.
const Carteira& emitidos() {
    static const Carteira k{"CEM", "fManut_CEM", "fDados_CEM", 2, [] { MANUT_CEM(); }};
    return k;
}
const Carteira& antigos() {
    static const Carteira k{"CEE", "fManut_CEE", "fDados_CEE", 1, [] { MANUT_CEE(); }};
    return k;
}

// An open cheque of 100,00 good for today, with the code `codigo`.
QString novoCheque(const Carteira& k, const QString& codigo) {
    // Received and issued cheques are created by the ledger's own functions, a legacy one as a
    // bare table row. The returned code lets chequeSubstituido confirm that the second cheque
    // really took the code of the first.
    if (k.pre == u"CHE") {
        fin::ChequeRecebido c;
        c.codigo = codigo;
        c.data = c.bomPara = kHoje;
        c.codCli = "000001";
        c.banco = "BANCO";
        c.numero = "123";
        c.titular = "TITULAR";
        c.valor = 100;
        EXPECT_TRUE(noLivro([&](fin::Livro& l) { fin::criaChequeRecebido(l, c); }));
        return c.codigo;
    }
    if (k.pre == u"CEM") {
        fin::ChequeEmitido c;
        c.codigo = codigo;
        c.data = c.bomPara = kHoje;
        c.codFor = "000001";
        c.idCob = 1;
        c.valor = 100;
        c.doc = "DOC-A";
        c.numero = "321";
        EXPECT_TRUE(noLivro([&](fin::Livro& l) { fin::criaChequeEmitido(l, c); }));
        return c.codigo;
    }
    // No ledger function is used for this table here, so the open situation, "A", has to be
    // written by hand along with the other fields.
    EXPECT_TRUE(acrescentaLinha("CEE", {{"CEE_Codigo", codigo},
                                        {"CEE_Data", kHoje},
                                        {"CEE_BOMP", kHoje},
                                        {"CEE_CodFor", "000001"},
                                        {"CEE_Valor", 100.0},
                                        {"CEE_Banco", "BANCO"},
                                        {"CEE_NUM", "456"},
                                        {"CEE_Situ", "A"}}));
    return codigo;
}

// The id of the issued cheque of `codigo`, read on the ledger's handle.
double idEmitido(fin::Livro& l, const QString& codigo) {
    // The ledger's functions for issued cheques take the numeric id, while the tests know only the
    // code. Scope and order are set on each call because the handle may have been left with
    // others, and it stays in order 2 afterwards. An unknown code gives 0.
    engine::Table& t = l.tab("CEM");
    t.clearScope();
    t.setOrder(2);
    return t.seek(codigo) ? t.num("CEM_Id") : 0;
}

// What another station does to a cheque: clears it, bounces it, cancels it.
enum class Evento { Baixa, Voltou, Cancela };

// Does the event through the ledger's functions, as another station would, and tells whether it
// went through. `e` has a single value, so at most one of the ifs in a branch acts.
bool chequeLa(const Carteira& k, Evento e, const QString& c) {
    return noLivro([&](fin::Livro& l) {
        if (k.pre == u"CEM") {
            // Read inside the same ledger run that uses it, so the id belongs to the cheque that
            // holds the code at that moment and not to one deleted earlier.
            const double id = idEmitido(l, c);
            if (e == Evento::Baixa) fin::baixaChequeEmitido(l, id, kHoje, semTela);
            if (e == Evento::Voltou) fin::voltouChequeEmitido(l, id, semTela);
            if (e == Evento::Cancela) fin::EXCLUIRCANCELARCEM(l, reg::Modo::Cancelar, id, semTela);
            return;
        }
        const bool che = k.pre == u"CHE";
        if (e == Evento::Baixa)
            che ? fin::baixaChequeRecebido(l, c, kHoje, semTela)
                : fin::baixaChequeAntigo(l, c, kHoje, semTela);
        if (e == Evento::Voltou)
            che ? fin::voltouChequeRecebido(l, c, semTela) : fin::voltouChequeAntigo(l, c, semTela);
        // The cast to void makes both branches of the conditional the same type: the function for
        // received cheques returns a value, which is dropped here, and the one for legacy cheques
        // returns none.
        if (e == Evento::Cancela)
            che ? void(fin::cancelaChequeRecebido(l, c, semTela)) : fin::cancelaChequeAntigo(l, c, semTela);
    });
}

// Deleted and its code given to another cheque (an issued one also takes
// the id again: the highest + 1).
Outra chequeSubstituido(const Carteira& k, const QString& palavras) {
    // `k` is captured by reference, so it has to be one of the static descriptions. The code is
    // handed out again at once, which leaves a row that the code finds although it is not the
    // cheque the screen showed.
    return recusada(
        "excluído e o código dado a outro lá",
        [&k](const QString& c) {
            // An issued cheque is deleted through the ledger, by id, and the new one is created
            // only if that succeeded.
            if (k.pre == u"CEM")
                return noLivro([&](fin::Livro& l) {
                           fin::EXCLUIRCANCELARCEM(l, reg::Modo::Excluir, idEmitido(l, c), semTela);
                       }) &&
                       !novoCheque(k, c).isEmpty();
            // Order 1 can be written out here because it is the code's order for both CHE and CEE;
            // CEM, whose code is order 2, has already returned above.
            return apagaLinha(k.pre, 1, c) && novoCheque(k, c) == c;
        },
        palavras);
}

// The states a cheque's dialog or question refuses, in `palavras` (none:
// that state is not refused there).
QList<Outra> chequeFechado(const Carteira& k, const QString& baixado, const QString& voltou,
                           const QString& cancelado) {
    // Makes a row for each state that has words. With words for Baixa and Cancela and an empty
    // text for Voltou, the result is "baixado lá" and "cancelado lá", in that order.
    QList<Outra> r;
    const std::pair<Evento, QString> casos[] = {
        {Evento::Baixa, baixado}, {Evento::Voltou, voltou}, {Evento::Cancela, cancelado}};
    // Runs parallel to `casos`: position i names the event at position i, so the two arrays must
    // keep the same order. They are literals, so the pointers stay valid in the rows.
    const char* nomes[] = {"baixado lá", "voltou lá", "cancelado lá"};
    for (int i = 0; i < 3; ++i) {
        const auto& [e, palavras] = casos[i];
        if (palavras.isEmpty()) continue;
        // The event is copied into the lambda, because the lambda is called long after this loop
        // and its local array are gone.
        r << recusada(
            nomes[i], [&k, e](const QString& c) { return chequeLa(k, e, c); }, palavras);
    }
    return r;
}

// For example, "OBS" gives CHE_OBS for a received cheque and CEM_OBS for an issued one.
QString campo(const Carteira& k, const char* nome) { return k.pre + u'_' + QLatin1String(nome); }

// A field of the cheque another station's "Alterar" stores.
Outra chequeAnotado(const Carteira& k, const Dito& intocado, const Dito& digitado) {
    // The other station touches only the observation, a field none of the tested actions types
    // into, and leaves the situation open. It is therefore a change the action can live with, not
    // a reason to refuse. `intocado` and `digitado` are the expected words without and with
    // something typed.
    return {"observação gravada lá",
            [&k](const QString& c) {
                return gravaNaLinha(k.pre, k.ordemCodigo, c, {{campo(k, "OBS"), "ANOTADO LA"}});
            },
            intocado, digitado};
}

// "Alterar" with the number typed, or "Baixar" with the date typed (an
// issued cheque's clearing saves its fields too: the number is typed).
Salvamento chequeNoDialogo(const Carteira& k, bool baixa, const Codigos& codigo, const QString& sucesso,
                           const QString& naoAberto, const QString& naoAchou) {
    const bool cem = k.pre == u"CEM";
    // The four cases: altering gives the table's NUM field for each kind; clearing gives DBaixa
    // for received and legacy cheques, and CEM_NUM for an issued one.
    const QString typedField = baixa && !cem ? campo(k, "DBaixa") : campo(k, "NUM");
    // Differs from kHoje, the date the cheque is created with and the one chequeLa clears it with,
    // so a stored clearing date can be told apart as the one typed here.
    const QDate ontem = kHoje.addDays(-1);
    // No words given means that no message is expected on success; otherwise the one sentence is.
    const Dito ok = sucesso.isEmpty() ? Dito{} : Dito{{{sucesso}}};
    // The title is put together at run time, so it goes through `nome` to outlive this call. The
    // same `naoAberto` serves for cleared, returned and cancelled cheques, since the dialog
    // refuses the three with one sentence.
    return {nome(k.pre + (baixa ? ": Baixar" : ": Alterar")),
            [&k, codigo] { return novoCheque(k, codigo(10)); },
            k.pre,
            k.ordemCodigo,
            [](const QString& c) { return c; },
            cem ? QStringList{"CEM", "LCB", "COB"} : QStringList{k.pre, "FLU", "CCV"},
            [&k, baixa, typedField, ontem](const QString& cod, const Enquanto& enquanto, bool digita) {
                naTela(
                    {k.tela, 0, baixa ? "Baixar" : "Alterar", k.dados}, cod, enquanto,
                    [&](kit::Dialog& d) {
                        // The row can be run both ways. Without typing, "Gravar" is pressed on the
                        // fields just as the dialog loaded them, which shows whether an untouched
                        // save puts old values back over the other station's.
                        if (digita) {
                            // The clearing field takes a QDate and the number a text, so the
                            // field's name decides which kind of value is entered.
                            if (typedField.endsWith("DBaixa"))
                                d.enter(typedField, ontem);
                            else
                                d.enter(typedField, "999");
                            d.next();
                        }
                        d.press("Gravar");
                    },
                    k.abre);
            },
            typedField,
            typedField.endsWith("DBaixa") ? ontem.toString(Qt::ISODate) : QStringLiteral("999"),
            {chequeAnotado(k, ok, ok)},
            chequeFechado(k, naoAberto, naoAberto, naoAberto) << chequeSubstituido(k, naoAchou)};
}

// A button that asks and acts at once: "Cheque Voltou", "Cancelar", "Excluir".
Salvamento chequeNaPergunta(const Carteira& k, const QString& botao, const Codigos& codigo,
                            const QList<Outra>& valores, const QList<Outra>& estados) {
    // The title is made at run time here too and needs `nome`. Accepted changes and refusals come
    // from the caller, because the words differ from button to button, and a deletion has no
    // accepted change to check.
    return {nome(k.pre + ": " + botao),
            [&k, codigo] { return novoCheque(k, codigo(10)); },
            k.pre,
            k.ordemCodigo,
            [](const QString& c) { return c; },
            k.pre == u"CEM" ? QStringList{"CEM", "LCB", "COB"} : QStringList{k.pre, "FLU", "CCV"},
            [&k, botao](const QString& cod, const Enquanto& enquanto, bool) {
                // No dialog name and `pergunta` set: the other station acts while the grid is up,
                // then the button is pressed with a "Sim" waiting. The empty function is allowed
                // because naTela does not call it without a dialog.
                naTela({k.tela, 0, botao, QString(), true}, cod, enquanto, {}, k.abre);
            },
            QString(),
            QString(),
            valores,
            estados};
}

QList<Salvamento> cheques(const Codigos& codigo) {
    const Carteira& che = recebidos();
    const Carteira& cem = emitidos();
    const Carteira& cee = antigos();
    // The legacy cheques' dialogs refuse with these same two sentences, so the constants are used
    // for CEE as well in spite of their names.
    const QString naoAlteraCHE = "Cheque não Pode ser Alterado, já Foi Baixado ou foi Cancelado ou Voltou";
    const QString naoBaixaCHE = "Cheque não Pode ser Baixado, já Foi Baixado ou foi Cancelado ou Voltou";
    const QString naoVoltaCHE = "Cheque já Cancelado ou Baixado, não pode ser colocado na Situação: Voltou";
    const QString deste = "deste cheque";
    // Cancelling keeps a field another station stored.
    const auto anotado = [](const Carteira& k, const QString& sucesso) {
        // These buttons type nothing, so the same expected words stand for both the untouched and
        // the typed case.
        const Dito d = sucesso.isEmpty() ? Dito{} : Dito{{{sucesso}}};
        return QList<Outra>{chequeAnotado(k, d, d)};
    };
    // Inside this function the name hides the cancelaLa used for the instalments. It builds the
    // refusals of "Cancelar": cleared or returned there is told as a change of situation, while
    // the words for one already cancelled vary by table and are passed in.
    const auto cancelaLa = [&](const Carteira& k, const QString& cancelado, const QString& naoAchou) {
        return chequeFechado(k, situacaoLa(deste, "Baixado"), situacaoLa(deste, "Voltou"), cancelado)
               << chequeSubstituido(k, naoAchou);
    };
    // In the "Cheque Voltou" rows the empty second text means that a cheque already returned is
    // not among the refusals tested; only cleared and cancelled ones are. There is no such row for
    // the legacy cheques, though chequeLa can still mark one as returned to test their other
    // buttons.
    return {
        chequeNoDialogo(che, false, codigo, {}, naoAlteraCHE, "Não Consegui Gravar, tente novamente"),
        chequeNoDialogo(che, true, codigo, {}, naoBaixaCHE,
                        "Não Consegui Dar Baixa do Cheque, tente novamente"),
        chequeNaPergunta(che, "Cheque Voltou", codigo, anotado(che, {}),
                         chequeFechado(che, naoVoltaCHE, {}, naoVoltaCHE) << chequeSubstituido(
                             che, "Não Consegui Alterar a Situação - ERRO: SEEK(CHE/VOLTOU)")),
        chequeNaPergunta(che, "Cancelar", codigo, anotado(che, {}),
                         cancelaLa(che, situacaoLa(deste, "Cancelado"),
                                   "Não Consegui Alterar a Situação - ERRO: SEEK(CHE/CANCELADO)")),
        chequeNoDialogo(cem, false, codigo, "Cheque alterado com sucesso.",
                        "Cheque não pode ser alterado, já foi Baixado ou foi cancelado ou voltou.",
                        "Não consegui gravar, tente novamente ALTERAÇÃO/CEM"),
        chequeNoDialogo(cem, true, codigo, "Cheque baixado com sucesso.",
                        "Cheque não pode ser baixado, já foi baixado ou foi cancelado ou voltou.",
                        "Não consegui dar baixa do cheque emitido, tente novamente."),
        chequeNaPergunta(
            cem, "Cheque Voltou", codigo, anotado(cem, {}),
            chequeFechado(cem, "Cheque já cancelado ou baixado, não pode ser colocado na situação: voltou",
                          {}, "Cheque já cancelado ou baixado, não pode ser colocado na situação: voltou")
                << chequeSubstituido(cem, "Não consegui alterar a situação - ERRO: SEEK(CEM/VOLTOU)")),
        chequeNaPergunta(cem, "Cancelar", codigo, anotado(cem, "Cheque cancelado com sucesso."),
                         cancelaLa(cem, "O cheque já está cancelado.", "Cheque emitido não encontrado.")),
        // A deletion leaves no row to compare: its refusals only.
        chequeNaPergunta(cem, "Excluir", codigo, {},
                         chequeFechado(cem, situacaoLa(deste, "Baixado"), situacaoLa(deste, "Voltou"),
                                       situacaoLa(deste, "Cancelado"))
                             << chequeSubstituido(cem, "Cheque emitido não encontrado.")),
        chequeNoDialogo(cee, false, codigo, {}, naoAlteraCHE,
                        "Não Consegui Gravar, tente novamente ALTERAÇÃO/CEE"),
        chequeNoDialogo(cee, true, codigo, {}, naoBaixaCHE,
                        "Não Consegui Dar Baixa do Cheque Emitido, tente novamente"),
        chequeNaPergunta(cee, "Cancelar", codigo, anotado(cee, {}),
                         cancelaLa(cee, situacaoLa(deste, "Cancelado"),
                                   "Não Consegui Alterar a Situação - ERRO: SEEK(CEE/CANCELADO)")),
    };
}

// ---------------------------------------------------------------------------
// Agreement entries, commissions, payments to salespeople

// An open agreement entry of 50,00 dated today.
QVariantMap lancamentoConvenio(const QString& codigo, double valor) {
    // The code doubles as the document. The amount is what tells two entries with one code apart:
    // the original is written with 50 and its replacement with 70.
    return {{"LCO_CODIGO", codigo}, {"LCO_Mod", "X"},    {"LCO_CodCon", "0001"},
            {"LCO_Data", kHoje},    {"LCO_Doc", codigo}, {"LCO_Valor", valor},
            {"LCO_Par", "001"},     {"LCO_NPar", "001"}, {"LCO_Situ", "A"}};
}

Salvamento convenio(bool quita, const Codigos& codigo) {
    // Returns the other station's action, chosen apart from `quita`, the button under test. Both
    // buttons are thus tried against an entry settled there and one cancelled there.
    const auto la = [](bool quitar) {
        return [quitar](const QString& c) {
            return noLivro([&](fin::Livro& l) {
                quitar ? void(fin::quitaLancamentoConvenio(l, c, semTela))
                       : void(fin::cancelaLancamentoConvenio(l, c, semTela));
            });
        };
    };
    // The words depend on the button as well as on the state. Each button has its own sentence for
    // a cancelled entry, but a settled one is told as a change of situation only when cancelling.
    const QString cancelado = quita
                                  ? "O lançamento está cancelado, não é possível quitar um lançamento "
                                    "cancelado, apenas lançamentos em aberto pode ser quitados."
                                  : "O lançamento está cancelado, não é possível cancelar duas vezes o mesmo "
                                    "lançamento.";
    const QString quitado = quita
                                ? "O lançamento já está quitado, não é possível quitar um lançamento mais de "
                                  "uma vez."
                                : situacaoLa("deste lançamento", "Quitado");
    return {
        quita ? "Lançamentos de Convênios: Quitar" : "Lançamentos de Convênios: Cancelar",
        [codigo] {
            const QString c = codigo(10);
            EXPECT_TRUE(acrescentaLinha("LCO", lancamentoConvenio(c, 50)));
            return c;
        },
        "LCO",
        1,
        [](const QString& c) { return c; },
        {"LCO", "FLU", "CCV"},
        [quita](const QString& cod, const Enquanto& enquanto, bool) {
            // With neither a dialog nor a question set, the press acts at once and no "Sim" is
            // queued.
            naTela({"fManut_LCO", 0, quita ? "Quitar" : "Cancelar"}, cod, enquanto, {}, [] { MANUT_LCO(); });
        },
        QString(),
        QString(),
        {Outra{"documento trocado lá",
               [](const QString& c) {
                   // Only the document changes; the situation stays open, so settling or
                   // cancelling can still go ahead, and this edit has to survive it.
                   return gravaNaLinha("LCO", 1, c, {{"LCO_Doc", "OUTRO"}});
               },
               {},
               {}}},
        {recusada("quitado lá", la(true), quitado), recusada("cancelado lá", la(false), cancelado),
         recusada(
             "excluído e o código dado a outro lá",
             [](const QString& c) {
                 return apagaLinha("LCO", 1, c) && acrescentaLinha("LCO", lancamentoConvenio(c, 70));
             },
             "O lançamento não foi encontrado, tente novamente.")}};
}

// A payable commission of 5,00 of salesperson 0001, its document `doc`.
bool novaComissao(const QString& doc) {
    // 5 percent on a base of 100 gives the 5.00. The "C" in `op` matters to the tests: order 7 is
    // searched by the document followed by that letter, so another value here would make the
    // commission impossible to find.
    return noLivro([&](fin::Livro& l) {
        fin::criaComissao(l, {.codVen = "0001",
                              .data = kHoje,
                              .base = 100,
                              .percentual = 5,
                              .op = "C",
                              .situ = "A",
                              .doc = doc,
                              .codCli = "000002"});
    });
}

// The key is the document with "C" put right after it, no padding added; document "0000000012" is
// sought as "0000000012C". Gives 0 when there is no such commission.
double idComissao(fin::Livro& l, const QString& doc) {
    engine::Table& t = l.tab("CCV");
    t.clearScope();
    t.setOrder(7);
    return t.seek(doc + "C") ? t.num("CCV_CodInt") : 0;
}

// `naPergunta`: a cancellation with the other station acting while its
// question is up, so that only the checks under the row's lock answer.
Salvamento comissao(bool paga, const Codigos& codigo, bool naPergunta = false) {
    // The id is looked up by document each time the lambda runs, because the ledger's functions
    // take the id and the rows carry only the document.
    const auto la = [](bool pagar) {
        return [pagar](const QString& c) {
            return noLivro([&](fin::Livro& l) {
                const double id = idComissao(l, c);
                pagar ? void(fin::pagaComissao(l, id, false, false, semTela))
                      : fin::cancelaComissao(l, id, semTela);
            });
        };
    };
    return {
        paga         ? "Controle de Comissão: Pagar"
        : naPergunta ? "Controle de Comissão: Cancelar (na pergunta)"
                     : "Controle de Comissão: Cancelar",
        [codigo] {
            const QString c = codigo(10);
            EXPECT_TRUE(novaComissao(c));
            return c;
        },
        "CCV",
        7,
        [](const QString& c) { return c + "C"; },
        {"CCV", "FLU", "PVE"},
        [paga, naPergunta](const QString& cod, const Enquanto& enquanto, bool) {
            // Only the cancellation asks, hence `!paga`. When `naPergunta` is set, naTela takes
            // that branch first and does not read `pergunta`. Column 6 is matched against the
            // document, not against an id.
            naTela({"fManut_CCV", 6, paga ? "Pagar" : "Cancelar", QString(), !paga, naPergunta}, cod,
                   enquanto, {}, [] { MANUT_CCV(); });
        },
        QString(),
        QString(),
        {Outra{"cliente trocado lá",
               [](const QString& c) {
                   // The commission was created for client 000002, so the new client shows whether
                   // the button kept the other station's edit or wrote the old value back.
                   return gravaNaLinha("CCV", 7, c + "C", {{"CCV_CodCli", "000001"}});
               },
               {},
               {}}},
        {recusada("paga lá", la(true), paga ? "Comissão já foi Paga" : situacaoLa("desta comissão", "Paga")),
         recusada("cancelada lá", la(false),
                  paga ? "Comissão Cancelada não pode ser Paga" : "Comissão Já Cancelada"),
         // The id is the highest + 1: a commission written after the
         // deletion takes it again.
         recusada(
             "excluída e o id dado a outra lá",
             [](const QString& c) { return apagaLinha("CCV", 7, c + "C") && novaComissao(c); },
             paga ? "Não Encontrei a Comissão para Pagar" : "Não Encontrei a Comissão para Cancelar")}};
}

bool novoPagamento(const QString& codigo) {
    fin::PagamentoVendedor p{.codigo = codigo,
                             .data = kHoje,
                             .vendedor = semTelaVen("0001"),
                             .valor = 30,
                             .refer = "ADIANTAMENTO"};
    // Success alone is not enough: `p` must still hold the code asked for after the call. The
    // replacement case depends on this, since a payment stored under another code would not stand
    // in for the deleted one.
    return noLivro([&](fin::Livro& l) { fin::novoPagamentoVendedor(l, p); }) && p.codigo == codigo;
}

// "Cancelar" of a payment to a salesperson, the reason typed.
Salvamento pagamentoVendedor(const Codigos& codigo) {
    return {"Pagamentos a Vendedores: Cancelar",
            [codigo] {
                const QString c = codigo(10);
                EXPECT_TRUE(novoPagamento(c));
                return c;
            },
            "PVE",
            1,
            [](const QString& c) { return c; },
            {"PVE", "FLU"},
            [](const QString& cod, const Enquanto& enquanto, bool digita) {
                // The reason is typed in the dialog that "Cancelar" opens, and "Gravar" there
                // makes the cancellation. It is pressed with or without a reason, and no question
                // is expected.
                naTela(
                    {"fManut_PVE", 0, "Cancelar", "fDados_PVE"}, cod, enquanto,
                    [digita](kit::Dialog& d) {
                        if (digita) d.enter("PVE_MCan", "DESISTIU");
                        d.press("Gravar");
                    },
                    [] { MANUT_PVE(); });
            },
            "PVE_MCan",
            "DESISTIU",
            {Outra{"referente gravado lá",
                   [](const QString& c) {
                       // The payment was created with "ADIANTAMENTO" here, so "VALE" can only come
                       // from the other station.
                       return gravaNaLinha("PVE", 1, c, {{"PVE_Refer", "VALE"}});
                   },
                   {},
                   {}}},
            {recusada(
                 "cancelado lá",
                 [](const QString& c) {
                     // The reason "LA" differs from the "DESISTIU" typed on the screen, so the row
                     // shows which station's cancellation was stored.
                     return noLivro(
                         [&](fin::Livro& l) { fin::cancelaPagamentoVendedor(l, c, "LA", semTela); });
                 },
                 "Pagamento a Vendedor já Cancelado, não pode ser cancelado novamente !"),
             recusada(
                 "excluído e o código dado a outro lá",
                 [](const QString& c) { return apagaLinha("PVE", 1, c) && novoPagamento(c); },
                 "Não Consegui Encontrar o Pagamento a Vendedor para Cancelar, tente novamente")}};
}

// ---------------------------------------------------------------------------
// Bank and cash entries: the deletions (a deletion leaves no row to compare:
// their refusals only)

// A credit of 10,00 today on account 1 (CONTA UM), its document `doc`;
// the entry's id.
int novoLancamento(const QString& doc) {
    // Set from inside the ledger run. If the run fails, the expectation records it without
    // stopping the test and the 0 is returned, which the replacement case reads as failure through
    // its `> 0`.
    int id = 0;
    EXPECT_TRUE(noLivro(
        [&](fin::Livro& l) { id = fin::NOVOLANCAMENTOSLCB(l, 1, kHoje, "C", "ENTRADA " + doc, 10, doc); }));
    return id;
}

bool excluiLancamentoLa(const QString& doc) {
    return noLivro([&](fin::Livro& l) {
        engine::Table& t = l.tab("LCB");
        t.clearScope();
        t.setOrder(1);
        // The entry is searched for by its document, row by row, since this order is not used for
        // a seek here. The walk ends with the deletion, so it does not go on over a table that has
        // just changed.
        for (t.goTop(); !t.eof(); t.skip())
            if (t.str("LCB_Doc").trimmed() == doc) return fin::EXCLUIRLCB(l, int(t.num("LCB_ID")), semTela);
        // Reached when no row has the document. The refusal ends the run, so that a missing entry
        // is not taken for a deleted one.
        throw fin::Recusa("no entry");
    });
}

Salvamento exclusaoBancaria(const Codigos& codigo) {
    // The screen is worked with the document, but the table's key needs the id, known only once
    // the entry exists. Both lambdas hold this map, which must outlive the present call.
    const auto ids = std::make_shared<QHash<QString, int>>();  // document -> entry id
    const QString naoAchou =
        "Não foi possível encontrar o lançamento, verifique se o lançamento já não foi excluído.";
    return {"Lançamentos de Contas Bancárias: Excluir Lançamento",
            [codigo, ids] {
                const QString doc = codigo(10);
                ids->insert(doc, novoLancamento(doc));
                return doc;
            },
            "LCB",
            2,
            [ids](const QString& doc) {
                // The key of order 2 is the account in four digits, the date, and the id filled
                // with zeros to eight: id 37 ends the key as "00000037". An entry that takes the
                // deleted one's id on the same account and day therefore has the same key, so
                // finding the key does not prove it is the same entry.
                return "0001" + base::DTOS(kHoje) + QString::number(ids->value(doc)).rightJustified(8, u'0');
            },
            {"LCB", "COB"},
            [](const QString& doc, const Enquanto& enquanto, bool) {
                // There are two buttons named "Excluir": the screen's opens fDados_LCB, and the
                // one inside that dialog deletes. The other station acts between the two presses.
                naTela(
                    {"fManut_LCB", 3, "Excluir", "fDados_LCB"}, doc, enquanto,
                    [](kit::Dialog& d) { d.press("Excluir"); }, [] { MANUT_LCB(); });
            },
            QString(),
            QString(),
            {},
            {recusada("excluído lá", excluiLancamentoLa, naoAchou),
             // The id is the highest + 1: an entry posted after the deletion
             // takes it again, on the same account and day.
             recusada(
                 "excluído e o id dado a outro lá",
                 [](const QString& doc) { return excluiLancamentoLa(doc) && novoLancamento(doc) > 0; },
                 naoAchou)}};
}

bool novoCaixa(const QString& doc) {
    // The final "C" is half of the key: order 3 is searched for "C", a space and the document, so
    // excluiCaixaLa finds only entries written with this letter.
    return noLivro([&](fin::Livro& l) {
        fin::lancaCaixa(l,
                        fin::FLUXO(fin::Fluxo::Manual, "LANCAMENTO " + doc, 10, kHoje, doc, QString(), "C"));
    });
}

bool excluiCaixaLa(const QString& doc) {
    return noLivro([&](fin::Livro& l) {
        engine::Table& t = l.tab("FLU");
        t.clearScope();
        t.setOrder(3);
        // Without this check the deletion below would go by the number of whatever record the
        // handle was left on after a failed seek.
        if (!t.seek("C " + doc)) throw fin::Recusa("no row");
        fin::excluiCaixa(l, t.recNo(), semTela);
    });
}

Salvamento exclusaoCaixa(const Codigos& codigo) {
    const QString naoAchou = "Lançamento de caixa não encontrado, verifique se já não foi excluído.";
    return {"Caixa: Excluir",
            [codigo] {
                const QString doc = codigo(10);
                EXPECT_TRUE(novoCaixa(doc));
                return doc;
            },
            "FLU",
            3,
            [](const QString& doc) { return "C " + doc; },
            {"FLU"},
            [](const QString& doc, const Enquanto& enquanto, bool) {
                // As with the bank entries, the screen's "Excluir" opens a dialog whose own
                // "Excluir" deletes. If a new entry with the same document is written in between,
                // a seek by document would find it, so the expected "não encontrado" shows that
                // the dialog holds on to the record it opened.
                naTela(
                    {"fFluxo_Caixa", 4, "Excluir", "fDados_FluxoCaixa"}, doc, enquanto,
                    [](kit::Dialog& d) { d.press("Excluir"); }, [] { FLUXOCAIXA(); });
            },
            QString(),
            QString(),
            {},
            {recusada("excluído lá", excluiCaixaLa, naoAchou),
             // By record number: a row written since is another record.
             recusada(
                 "excluído lá e outro lançado com o mesmo documento",
                 [](const QString& doc) { return excluiCaixaLa(doc) && novoCaixa(doc); }, naoAchou)}};
}

}  // namespace

// The ledger screens' rows of the list of saves of a row a dialog showed.
TEST_F(OutraEstacaoNoMeio, ContasCanceladasEQuitadasEmGrupo) {
    // One generator serves the four rows; their lambdas keep copies of it and ask for a code when
    // a row is created, not while this list is built.
    const Codigos codigo = codigos();
    percorre({
        cancelamento(&fin::RECEBER(), codigo),
        cancelamento(&fin::PAGAR(), codigo),
        quitaTodas(&fin::RECEBER(), codigo),
        quitaTodas(&fin::PAGAR(), codigo),
    });
}

// The rows refer to the static cheque descriptions, so they can be built by a function that has
// returned before percorre runs them.
TEST_F(OutraEstacaoNoMeio, ChequesRecebidosEmitidosEAntigos) { percorre(cheques(codigos())); }

TEST_F(OutraEstacaoNoMeio, ConveniosComissoesEExclusoesDeLancamentos) {
    // Cancelling a commission is listed twice on purpose: once with the other station acting
    // before the press, once while the question is up. The expected words are the same, so the two
    // moments must lead to the same answer.
    const Codigos codigo = codigos();
    percorre({
        convenio(true, codigo),
        convenio(false, codigo),
        comissao(true, codigo),
        comissao(false, codigo),
        comissao(false, codigo, true),
        pagamentoVendedor(codigo),
        exclusaoBancaria(codigo),
        exclusaoCaixa(codigo),
    });
}
