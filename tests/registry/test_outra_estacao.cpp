// Saves of a row a dialog showed: the instalments, purchase-order billing,
// sales and service orders, quotes and consigned sales, the registers'
// alterations and the stock movements (the harness: outra_estacao.h).
#include <functional>
#include <memory>

#include "common/numeros.h"
#include "common/pictures.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/linha_lida.h"
#include "documents/documento.h"
#include "documents/orcamentos.h"
#include "finance/financeiro.h"
#include "finance/pagar_receber_telas.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "ledger/pagar_receber.h"
#include "main.h"
#include "purchasing/compras.h"
#include "purchasing/pedidos.h"
#include "registers/cadastros.h"
#include "registry/documentos_estacao.h"
#include "registry/outra_estacao.h"
#include "registry/parcelas.h"
#include "sales/orcamentos.h"
#include "sales/orcamentos_telas.h"
#include "sales/vendas.h"
#include "service/servicos.h"
#include "stockscreens/movestq.h"
#include "support/estacoes.h"
#include "support/pasta.h"
#include "support/sem_tela.h"

using namespace estacao;

namespace {

// ---------------------------------------------------------------------------
// Instalments (receivables and payables)

// The other station's "Alterar" stores 120.00.
Outra parcelaAlterada(const fin::Lado* s, const Dito& intocado, const Dito& digitado) {
    // The two Dito values are what this station is expected to say when nothing was typed in its
    // dialog and when a surcharge was. The change made there is the same in both cases: 100.00
    // becomes 120.00.
    return {"valor 120,00 gravado lá", [s](const QString& c) { return alteraValorLa(s, c, 120); }, intocado,
            digitado};
}

// Three ways the instalment stops being open while the dialog is up, each expected to be refused.
// The words for settled and cancelled depend on the button pressed, so the caller gives them. The
// third text is the same for both buttons. The row stored under the reused code is itself
// cancelled, so answering with the cancelled text would show that its state was read before its
// identity.
QList<Outra> parcelaFechada(const fin::Lado* s, const QString& quitada, const QString& cancelada) {
    return {recusada(
                "quitada lá", [s](const QString& c) { return quitaLa(s, c); }, quitada),
            recusada(
                "cancelada lá", [s](const QString& c) { return cancelaLa(s, c); }, cancelada),
            recusada(
                "excluída e o código dado a outra lá", [s](const QString& c) { return dadaAOutraLa(s, c); },
                "Não consegui encontrar o lançamento, tente novamente !")};
}

// "Quitar" or "Alterar" of one instalment from its ledger screen, with a
// surcharge typed. "Quitar" refuses a balance changed there (the cashier
// took what the screen showed); "Alterar" keeps the value stored there.
Salvamento parcela(const fin::Lado* s, const char* nome, const char* botao, const QStringList& tabelas,
                   const std::function<QString(int)>& codigo) {
    const bool quita = QString(botao) == u"Quitar";
    const QString lado = s->receber ? "Receber" : "Pagar";
    // Builds the refusal "Quitar" gives for a changed balance, with the amount already formatted
    // as the screen writes it and the verb chosen by the side of the ledger.
    const auto resta = [s](const char* valor) {
        return Dito{
            {{QString("Esta conta foi alterada em outra estação de trabalho enquanto esta tela estava "
                      "aberta e agora resta R$ %1 a %2. Nada foi gravado nesta estação: confira o "
                      "valor e tente novamente.")
                  .arg(valor, s->receber ? "receber" : "pagar")}},
            true};
    };
    // For "Quitar" the amount in the refusal is the value stored there plus what is typed here:
    // 120,00 with nothing typed, and 120 + 5 = 125,00 with the surcharge. "Alterar" expects no
    // words in either case.
    const Outra valor =
        quita ? parcelaAlterada(s, resta("120,00"), resta("125,00")) : parcelaAlterada(s, {}, {});
    // A settled instalment is worded by side for "Quitar", received or paid, while a cancelled one
    // has a single text. For "Alterar" both texts name the side through lado.
    const QList<Outra> fechada =
        quita ? parcelaFechada(s,
                               QString("Esta conta foi %1 em outra estação de trabalho enquanto esta tela "
                                       "estava aberta. Nada foi gravado nesta estação.")
                                   .arg(s->receber ? "recebida" : "paga"),
                               "Conta não pode ser quitada, foi Cancelada")
              : parcelaFechada(s, "Conta a " + lado + " não pode ser Alterada, pois já foi Quitada",
                               "Conta a " + lado + " não pode ser Alterada, pois está Cancelada");
    // The members are positional: name, creation of the row, its table, order and key, the tables
    // involved, the save, the field and value typed, the value changes and the refused states. The
    // lambdas run after this function has returned, so they capture by value; botao is copied only
    // as a pointer and must outlive the result, as a string literal does.
    return {nome,
            [s, codigo] { return novaParcela(*s, codigo(10)); },
            s->prefixo,
            1,
            [](const QString& c) { return c; },
            tabelas,
            [s, botao](const QString& cod, const Enquanto& enquanto, bool digita) {
                // Both dialogs are scripted before the ledger screen is opened at the end. The
                // first handler picks the instalment and presses the button, which brings up the
                // second dialog while the first is still running. The handlers hold references to
                // this lambda's arguments, so they have to run before it returns.
                roteiro().onDialogOnce(s->receber ? "fManut_REC" : "fManut_PAG", [&](kit::Dialog& d) {
                    if (!escolhe(d.browse("GRID"), cod)) ADD_FAILURE() << "instalment not listed";
                    d.press(botao);
                    d.press("Fechar");
                });
                roteiro().onDialogOnce(s->receber ? "fDados_REC" : "fDados_PAG", [&](kit::Dialog& d) {
                    // The other station acts here, once the dialog has been filled from the row
                    // and before anything is typed or saved. Earlier, the dialog would simply show
                    // the changed row and nothing would be tested.
                    enquanto();
                    if (digita) {
                        d.enter("ACRE", 5.0);
                        d.next();
                    }
                    d.press("Acao");
                    // Depending on the outcome the dialog may still be open after the save. It has
                    // to be closed then, so that the ledger screen's handler can go on to its own
                    // "Fechar".
                    if (d.isOpen()) d.press("Fechar");
                });
                s->receber ? MANUT_REC() : MANUT_PAG();
            },
            s->prefixo + "_ACRE",
            "5",
            {valor},
            fechada};
}

// ---------------------------------------------------------------------------
// Purchase orders

// "Faturar Pedido" of a continued order, cash, with a surcharge typed.
Salvamento faturamento() {
    // The order is billed in cash while its document number changes there. That change does not
    // touch what is being billed, so the success text is expected whether or not the surcharge was
    // typed. Billing, receipt, cancellation and reuse of the code are the states that must refuse.
    return {"Pedido de Compra: Faturar Pedido (a vista)",
            novoPedido,
            "PDC",
            1,
            [](const QString& c) { return c; },
            {"PDC", "IPC", "PAG", "FLU", "PRO", "MMC"},
            [](const QString& codigo, const Enquanto& enquanto, bool digita) {
                // The payment choice comes before the closing dialog. Both are scripted ahead of
                // noPedido, whose handler presses the button that starts the chain.
                roteiro().onDialogOnce("fForma_PagamentoPDC", [](kit::Dialog& d) { d.press("A Vista"); });
                roteiro().onDialogOnce("fFinaliza_PDCVista", [&](kit::Dialog& d) {
                    enquanto();
                    if (digita) d.enter("PDC_Acre", 1.0);
                    d.press("Confirmar");
                    if (d.isOpen()) d.press("Fechar");
                });
                noPedido(codigo, "Continuar", [](kit::Dialog& d) { d.press("Faturar Pedido"); });
            },
            "PDC_Acre",
            "1",
            {Outra{"documento DOC-B gravado lá",
                   [](const QString& c) {
                       Relato rel;
                       return pdc::alteraCabecalho(cabecalhoPedido(c, "DOC-B"), rel, semTela).ok;
                   },
                   {{{"Pedido faturado com sucesso."}}},
                   {{{"Pedido faturado com sucesso."}}}}},
            {recusada(
                 "faturado lá",
                 [](const QString& c) {
                     // The false here and the true in the next case separate an order only billed
                     // from one billed and received. The two are refused with different words, so
                     // they need separate cases.
                     Relato rel;
                     return pdc::fatura(c, aVista(), false, rel, semTela).ok;
                 },
                 "Esse pedido de compra já foi faturado, recebido ou cancelado, não pode ser faturado "
                 "novamente."),
             recusada(
                 "faturado e recebido lá",
                 [](const QString& c) {
                     Relato rel;
                     return pdc::fatura(c, aVista(), true, rel, semTela).ok;
                 },
                 "Pedido de Compra Recebido, não pode ser continuado !"),
             recusada(
                 "cancelado lá",
                 [](const QString& c) {
                     Relato rel;
                     return pdc::cancela(c, rel, semTela).ok;
                 },
                 "Pedido de Compra Cancelado, não pode ser continuado !"),
             pedidoDadoAOutroLa("Pedido de Compra não Encontrado, tente novamente")}};
}

// ---------------------------------------------------------------------------
// Sales and service orders

QString novaVenda() { return novoDocumento(doc::PERFIL_VENDA()); }

// Each button of the sales screen refuses in its own words, so the callers supply the texts and
// only the profile is fixed here.
QList<Outra> vendaFechada(const QString& finalizada, const QString& cancelada) {
    return documentoFechado(&doc::PERFIL_VENDA(), finalizada, cancelada);
}

// The words of "Continuar" of a sale that is no longer open.
QList<Outra> vendaNaoContinua() {
    return vendaFechada("Venda Finalizada, não pode ser continuada !",
                        "Venda Cancelada, não pode ser continuada !");
}

void naVenda(const QString& codigo, const char* botao, const std::function<void(kit::Dialog&)>& f) {
    noDocumento(doc::PERFIL_VENDA(), codigo, botao, f);
}

// VB is searched by document type followed by code, so sale 000123 has the key V000123. The
// finalizacao rows build the same kind of key from perfil->tipo, because they also cover service
// orders.
QString chaveVenda(const QString& c) { return "V" + c; }

// "Alterar Cabec." of a sale; with `naTrava`, the sale gone from under its
// code as the save is about to lock it.
Salvamento cabecalhoVenda(bool naTrava = false) {
    // Shared by both variants: the sale cannot be found under its code, whether it was renumbered
    // before the save or vanished as the lock was about to be taken.
    const QString naoAchou = "Venda não encontrada, tente novamente, ou entre em contato com o suporte.";
    Salvamento s{"Vendas: Alterar Cabec.",
                 novaVenda,
                 "VB",
                 1,
                 chaveVenda,
                 {"VB", "IVB"},
                 [](const QString& codigo, const Enquanto& enquanto, bool digita) {
                     naVenda(codigo, "Alterar Cabec.", [&](kit::Dialog& d) {
                         enquanto();
                         // Typed as 2 but expected in the row as 0002, so the check also covers
                         // the padding of the seller's code.
                         if (digita) d.enter("VB_CodVen", "2");
                         d.press("Gravar");
                     });
                 },
                 "VB_CodVen",
                 "0002",
                 {Outra{"cliente 000002 gravado lá",
                        [](const QString& c) {
                            // The customer changes there while the seller is typed here. The two
                            // edits aim at different fields, so no message is expected in either
                            // case.
                            Relato rel;
                            return doc::alteraCabecalho(doc::PERFIL_VENDA(),
                                                        {c, kHoje, semTelaCli("000002"), semTelaVen("0001")},
                                                        rel, semTela)
                                .ok;
                        },
                        {},
                        {}}},
                 vendaFechada("Venda Finalizada, não pode Alterar o Cabeçalho !",
                              "Venda Cancelada, não pode Alterar o Cabeçalho !") +
                     renumeradoLa(&doc::PERFIL_VENDA(), naoAchou)};
    // The lock variant keeps the same creation, typing and pressing. It empties the value changes
    // and replaces the refused states instead of adding to them, so the only thing tested is the
    // sale disappearing at that moment.
    if (naTrava) {
        s.nome = "Vendas: Alterar Cabec. (na trava)";
        s.valores = {};
        s.estados = documentoSumidoLa(&doc::PERFIL_VENDA(), naoAchou);
        s.naTrava = "VB00";
    }
    return s;
}

// "Continuar": an item typed and included, or the listed one deleted (the
// lines listed again, as after any line saved there: under the code, the
// lines of whatever sale holds it now).
Salvamento itemVenda(bool inclui) {
    const doc::Perfil* venda = &doc::PERFIL_VENDA();
    return {inclui ? "Vendas: Continuar, Incluir Item" : "Vendas: Continuar, Excluir Item",
            novaVenda,
            "VB",
            1,
            chaveVenda,
            {"VB", "IVB", "PRO", "MMC"},
            [inclui](const QString& codigo, const Enquanto& enquanto, bool) {
                // The flag for typing is ignored because the item is the save itself and not an
                // optional edit. That is also why the typed field, its value and the list of value
                // changes are empty below, leaving only states that must refuse.
                naVenda(codigo, "Continuar", [&](kit::Dialog& d) {
                    enquanto();
                    if (inclui) {
                        d.enter("cCodPro", "2");
                        d.enter("nQuant", 1.0);
                        d.press("Incluir Item(F2)");
                    } else {
                        // Listing again after the other station's turn makes the selection act on
                        // the lines stored under the code now. Without it, row 0 would still be
                        // the line listed before the change, and a different situation would be
                        // tested.
                        d.refresh();
                        d.browse("GRID").select(0);
                        d.press("Excluir");
                    }
                });
            },
            QString(),
            QString(),
            {},
            vendaNaoContinua() + (inclui ? renumeradoLa(venda, "Venda não Econtrada")
                                         : QList<Outra>{renumeradoLa(venda, true, "Venda não Econtrada")})};
}

// The customer chosen in the payment dialogs ("Escolha um Cliente") of a
// sale without one, as "Cheque" asks for it.
Salvamento clienteDoPagamento() {
    return {"Vendas: Finalizar, Escolha um Cliente",
            [] {
                // The sale is created in the usual way and its customer is then blanked directly
                // in the row. With a customer present, "Cheque" would have no reason to ask for
                // one and the dialog under test would not appear.
                const QString c = novaVenda();
                EXPECT_TRUE(gravaNaLinha("VB", 1, chaveVenda(c), {{"VB_CodCli", QString()}}));
                return c;
            },
            "VB",
            1,
            chaveVenda,
            {"VB"},
            [](const QString& codigo, const Enquanto& enquanto, bool) {
                naVenda(codigo, "Continuar", [&](kit::Dialog& d) {
                    // Three dialogs are scripted before "Finalizar" starts them: the payment
                    // choice, the customer and the cheque payment. The last is only closed, so the
                    // sale is not finalized and storing the customer is the one save being tested.
                    roteiro().onDialogOnce("fFormaP", [](kit::Dialog& f) { f.press("Cheque"); });
                    roteiro().onDialogOnce("fTela_PegaCLI", [&](kit::Dialog& c) {
                        c.enter("Codigo", "2");
                        // Unlike in the other rows, the other station acts after the typing, so
                        // its change falls between the choice of the customer and the
                        // confirmation.
                        enquanto();
                        c.press("Confirmar");
                        if (c.isOpen()) c.press("Fechar");
                    });
                    roteiro().onDialogOnce("fFormaPVBH", [](kit::Dialog& f) { f.press("Fechar"); });
                    d.press("Finalizar");
                });
            },
            QString(),
            QString(),
            {},
            vendaNaoContinua() +
                renumeradoLa(&doc::PERFIL_VENDA(), "Não Encontrei a Venda para gravar o Cliente")};
}

// "Finalizar" of a continued sale or service order, "A Vista", with a
// discount typed. What the payment dialog shows was built from the customer
// and the lines as they were when it opened: another station's "Alterar
// Cabec." or item meanwhile leaves the payment typed here for another
// customer or another total, refused in words.
Salvamento finalizacao(const doc::Perfil* perfil) {
    // dividido tells service orders from sales throughout this row: it selects the words, the
    // payment dialog, the name of its discount field and the expected total.
    const bool os = perfil->dividido;
    const QString desta = os ? "desta ordem de serviço" : "desta venda";
    const Dito cliente{{{"O cliente " + desta +
                         " foi alterado em outra estação de trabalho enquanto esta tela estava aberta. "
                         "Nada foi gravado nesta estação."}},
                       true};
    // The total depends on what novoDocumento stores plus the line added there further down, with
    // 1 and 10. Changing either means changing 20,00 and 40,00 here as well.
    const Dito item{
        {{"Os itens " + desta +
          " foram alterados em outra estação de trabalho enquanto esta tela estava aberta e "
          "agora o total é R$ " +
          (os ? "40,00" : "20,00") + ". Nada foi gravado nesta estação: confira o valor e tente novamente."}},
        true};
    const QString nome = os ? "Ordem de Serviço" : "Venda";
    return {os ? "Ordens de Serviço: Finalizar (a vista)" : "Vendas: Finalizar (a vista)",
            [perfil] { return novoDocumento(*perfil); },
            "VB",
            1,
            [perfil](const QString& c) { return perfil->tipo + c; },
            {"VB", "IVB", "FLU", "CCV", "PRO", "MMC", "REC"},
            [perfil, os](const QString& codigo, const Enquanto& enquanto, bool digita) {
                noDocumento(*perfil, codigo, "Continuar", [&](kit::Dialog& d) {
                    // The payment dialogs are scripted from inside the "Continuar" handler, before
                    // "Finalizar" is pressed at its end. The other station therefore acts when the
                    // payment dialog is already open and showing the customer and total it was
                    // built from.
                    roteiro().onDialogOnce("fFormaP", [](kit::Dialog& f) { f.press("Vista"); });
                    roteiro().onDialogOnce(os ? "fFormaPOSV" : "fFormaPVBV", [&](kit::Dialog& f) {
                        enquanto();
                        if (digita) {
                            // The discount field has a different name in each dialog, yet both are
                            // checked in the same stored column, VB_DescP.
                            f.enter(os ? "DescP" : "Desconto", 1.0);
                            f.next();
                        }
                        f.press("Confirmar");
                        if (f.isOpen()) f.press("Fechar");
                    });
                    d.press("Finalizar");
                });
            },
            "VB_DescP",
            "1",
            {Outra{"cliente 000002 gravado lá (Alterar Cabec.)",
                   [perfil](const QString& c) {
                       // The same refusal is expected with and without the discount, since a
                       // payment prepared for one customer must not be stored for another.
                       Relato rel;
                       return doc::alteraCabecalho(
                                  *perfil, {c, kHoje, semTelaCli("000002"), semTelaVen("0001")}, rel, semTela)
                           .ok;
                   },
                   cliente, cliente},
             Outra{"item incluído lá",
                   [perfil](const QString& c) {
                       // The sequence is read just before the insertion, so the line is added
                       // against the document as it stands at that moment. The refusal quotes the
                       // same total whether or not a discount was typed here.
                       QString seq = doc::sequenciaAtual(*perfil, c);
                       bool achou = true;
                       return doc::incluiLinha(*perfil, c, doc::Linha{semTelaPro("2"), 1, 10}, seq, achou,
                                               semTela)
                           .ok;
                   },
                   item, item}},
            documentoFechado(perfil, nome + " Finalizada, não pode ser continuada !",
                             nome + " Cancelada, não pode ser continuada !") +
                renumeradoLa(perfil, nome + " não Encontrada, tente novamente")};
}

// ---------------------------------------------------------------------------
// Quotes and consigned sales

// The record number of the first line of a quote, read in this process.
int linhaDoOrcamento(const orc::Tipo& t, const QString& codigo) {
    // A scope left on the area by a screen could hide the line, so it is cleared before the
    // search. Searching by the code alone lands on the first line in this order; 0 means that none
    // was found. The area stays in this order and position afterwards.
    engine::Table& it = AREA(t.linha);
    it.clearScope();
    it.setOrder(1);
    return it.seek(codigo) ? it.recNo() : 0;
}

// "Alterar Quantidade" of a consigned sale's line (3 units): the dialog
// proposes 1, and 2 is typed.
Salvamento quantidadeConsignada() {
    const orc::Tipo* t = &orc::CONSIGNADA();
    return {"Vendas Consignadas: Continuar, Alterar Quantidade",
            [] { return novoOrcamento(orc::CONSIGNADA(), 10); },
            t->linha,
            1,
            [](const QString& c) { return c; },
            {t->pre, t->linha, "PRO"},
            [t](const QString& codigo, const Enquanto& enquanto, bool digita) {
                // The line is selected first because "AlterarQ" works on the selected one. The
                // quantity dialog is scripted before the button is pressed, since it opens during
                // that press.
                noOrcamento(*t, codigo, [&](kit::Dialog& d) {
                    d.browse("GRID").select(0);
                    roteiro().onDialogOnce("fAlteraQuantPro", [&](kit::Dialog& q) {
                        enquanto();
                        if (digita) q.enter("Nova", 2.0);
                        q.press("Gravar");
                        if (q.isOpen()) q.press("Fechar");
                    });
                    d.press("AlterarQ");
                });
            },
            t->campoLinha("Quant"),
            "2",
            {Outra{"quantidade 5 gravada lá",
                   [t](const QString& c) {
                       // The line holds 5 there while this dialog holds either the proposed 1 or
                       // the typed 2. A notice is expected in both cases, because even an
                       // untouched dialog would put 1 over the 5; it names the quantity stored
                       // there and then the one from here.
                       return orc::alteraQuantidade(*t, c, linhaDoOrcamento(*t, c), 5, semTela, semTela).ok;
                   },
                   {{aviso("Quantidade", "5,000", "1,000")}, true},
                   {{aviso("Quantidade", "5,000", "2,000")}, true}}},
            orcamentoFechado(t, "Venda Consignada Cancelada, não pode ser continuada !",
                             "Venda Consignada Transformada em Venda, não pode ser continuada !")
                << orcamentoDadoAOutroLa(t,
                                         "Não consegui encontrar a venda consignada para atualizar o valor "
                                         "total.")};
}

// "Atualizar Preços" of a quote whose line (8.00) is below the product's
// price (10.00).
Salvamento precosOrcamento() {
    const orc::Tipo* t = &orc::ORCAMENTO();
    return {"Orçamentos: Continuar, Atualizar Preços",
            [] { return novoOrcamento(orc::ORCAMENTO(), 8); },
            t->linha,
            1,
            [](const QString& c) { return c; },
            {t->pre, t->linha},
            [t](const QString& codigo, const Enquanto& enquanto, bool) {
                noOrcamento(*t, codigo, [&](kit::Dialog& d) {
                    // The other station acts while the quote is open and before the button is
                    // pressed. The answer is set up ahead of the press, because the confirmation
                    // is asked during it.
                    enquanto();
                    roteiro().answer(true);
                    d.press("Precos");
                });
            },
            QString(),
            QString(),
            {},
            orcamentoFechado(t, "Orçamento Cancelado, não pode ser continuado !",
                             "Orçamento Transformado em Venda, não pode ser continuado !")
                << orcamentoDadoAOutroLa(t, "Orçamento não Econtrado")};
}

// ---------------------------------------------------------------------------
// Registers

// The registers' "could not save" for a record deleted or replaced
// meanwhile: trying again could never succeed.
const QString kVisitaSumiu = QStringLiteral(
    "Não encontrei o agendamento para alterar: este registro foi excluído ou substituído em outra estação de "
    "trabalho enquanto esta tela estava aberta. Nada foi gravado nesta estação.");
// Serves both for a customer deleted there and for one whose code now belongs to another, since in
// either case the record shown here is gone.
const QString kClienteSumiu = QStringLiteral(
    "Não Consegui Gravar: este registro foi excluído ou substituído em outra estação de trabalho enquanto "
    "esta tela estava aberta. Nada foi gravado nesta estação.");

// Writes the visit directly through the engine table. The situation P leaves it open to
// alteration, whereas C is what the cancelled cases store. The row is committed and unlocked and
// the files are closed before returning, so the steps that follow find it stored and free.
QString novaVisita(const QString& codigo) {
    OPEN_FILES({"AVI"});
    engine::Table& t = engine::areas().area("AVI");
    EXPECT_TRUE(t.append());
    t.setValue("AVI_Codigo", codigo);
    t.setValue("AVI_Data", kHoje);
    t.setValue("AVI_Hora", "08:00");
    t.setValue("AVI_CodCli", "000001");
    t.setValue("AVI_CodVen", "0001");
    t.setValue("AVI_Situ", "P");
    t.setValue("AVI_OBS", "LEVAR CATALOGO");
    t.commit();
    t.unlock();
    CLOSE_ALL();
    return codigo;
}

// "Alterar" of a visit from the visit schedule, with another hour typed.
Salvamento visita(const std::function<QString(int)>& codigo) {
    return {"Agendamento de Visitas: Alterar",
            [codigo] { return novaVisita(codigo(10)); },
            "AVI",
            1,
            [](const QString& c) { return c; },
            {"AVI"},
            [](const QString& cod, const Enquanto& enquanto, bool digita) {
                // DADOS_AVI is given no code, so the visit has to be made current beforehand, and
                // a failure here is reported before the dialog is opened.
                if (!FILTRA_CODAVI(cod)) ADD_FAILURE() << "visit not listed";
                roteiro().onDialogOnce("fDados_AVI", [&](kit::Dialog& d) {
                    enquanto();
                    if (digita) d.enter("AVI_Hora", "09:00");
                    d.press("Gravar");
                    if (d.isOpen()) d.press("Fechar");
                });
                DADOS_AVI("Alterar");
            },
            "AVI_Hora",
            "09:00",
            {Outra{"observação gravada lá",
                   [](const QString& c) {
                       // The note changes there while the hour is typed here. These are different
                       // fields, so the success text is expected either way, and the new note must
                       // not be undone without a word.
                       return gravaNaLinha("AVI", 1, c, {{"AVI_OBS", "LEVAR AMOSTRAS"}});
                   },
                   {{{"Agendamento de visita Alterado com Sucesso"}}},
                   {{{"Agendamento de visita Alterado com Sucesso"}}}}},
            {recusada(
                 "cancelada lá",
                 [](const QString& c) {
                     return gravaNaLinha("AVI", 1, c, {{"AVI_Situ", "C"}});
                 },
                 "Agendamento cancelado, não pode ser alterado !"),
             recusada(
                 "excluída lá", [](const QString& c) { return apagaLinha("AVI", 1, c); }, kVisitaSumiu),
             // The other visit cancelled: its state must not answer before its identity.
             recusada(
                 "excluída e o código dado a outra (cancelada) lá",
                 [](const QString& c) {
                     // The new visit is added only if the deletion succeeded, so the code is not
                     // held by two visits at once and the search can find only the replacement.
                     return apagaLinha("AVI", 1, c) && acrescentaLinha("AVI", {{"AVI_Codigo", c},
                                                                               {"AVI_Data", kHoje},
                                                                               {"AVI_Hora", "10:00"},
                                                                               {"AVI_CodCli", "000002"},
                                                                               {"AVI_Situ", "C"}});
                 },
                 kVisitaSumiu)}};
}

QString novoCliente(const QString& codigo) {
    // The customer is created through the register's own save and not by writing the row. The code
    // returned is the one left in v after that save, so later steps look up whatever was really
    // stored, even if it differs from the argument.
    reg::Valores v{{"CLI_Codigo", codigo}, {"CLI_Nome", "CLIENTE " + codigo}};
    OPEN_FILES(ALIASES_ABERTURA());
    const Resultado r = GRAVA_CLI("Incluir", v);
    EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
    CLOSE_ALL();
    return v.value("CLI_Codigo").toString();
}

// "Alterar" of a customer from its register, with an address typed.
Salvamento cliente(const std::function<QString(int)>& codigo) {
    return {"Clientes: Alterar",
            [codigo] { return novoCliente(codigo(6)); },
            "CLI",
            1,
            [](const QString& c) { return c; },
            {"CLI"},
            [](const QString& cod, const Enquanto& enquanto, bool digita) {
                // DADOS_CLI is given no code either, so the customer is made the current record
                // first. The scope is cleared and order 1 chosen before the search, because a
                // leftover scope or another order could make it miss.
                engine::Table& t = AREA("CLI");
                t.clearScope();
                t.setOrder(1);
                if (!t.seek(cod)) ADD_FAILURE() << "customer not found";
                roteiro().onDialogOnce("fDados_CLI", [&](kit::Dialog& d) {
                    enquanto();
                    if (digita) d.enter("CLI_Ender", "RUA DAQUI");
                    d.press("Gravar");
                    if (d.isOpen()) d.press("Fechar");
                });
                DADOS_CLI("Alterar");
            },
            "CLI_Ender",
            "RUA DAQUI",
            {Outra{"telefone gravado lá",
                   [](const QString& c) {
                       // The telephone changes there and the address is typed here, so no words
                       // are expected. The save must not bring back the old telephone shown when
                       // the dialog opened.
                       return gravaNaLinha("CLI", 1, c, {{"CLI_Fone1", "2222-2222"}});
                   },
                   {},
                   {}}},
            {recusada("excluído lá", clienteExcluidoLa, kClienteSumiu),
             recusada("excluído e o código dado a outro lá", clienteDadoAOutroLa, kClienteSumiu)}};
}

// ---------------------------------------------------------------------------
// Stock movements

// "Entrada no Estoque" (sale price editable) or "Saída no Estoque" of 2
// units of a product; an entry may type a new sale price.
Salvamento movimento(bool entrada, const std::function<QString(int)>& codigo) {
    // Entries and exits share the steps and the refused states. The last refusal keeps %1 in place
    // of the product's code, because the product is created only when the creation lambda runs,
    // after this list has been built.
    return {entrada ? "Movimentação Estoque: Entrada" : "Movimentação Estoque: Saída",
            [codigo] {
                // The code is put through PROCOD before it is stored, and that form is returned,
                // so the dialog and the searches use the code exactly as the row holds it.
                const QString c = PROCOD(codigo(4));
                EXPECT_TRUE(acrescentaLinha("PRO", produto(c, "PRODUTO " + c)));
                return c;
            },
            "PRO",
            1,
            [](const QString& c) { return c; },
            {"PRO", "MMC", "FLU"},
            [entrada](const QString& cod, const Enquanto& enquanto, bool digita) {
                roteiro().onDialogOnce(entrada ? "fEntrada_Estq" : "fSaida_Estq", [&](kit::Dialog& d) {
                    d.enter("cCodPro", cod);
                    d.next();
                    d.enter("nQuant", 2.0);
                    d.next();
                    // Product and quantity are already entered when the other station acts, so the
                    // dialog is working from the product as it was before the change.
                    enquanto();
                    // Only an entry has a price to check afterwards: for an exit the typed field,
                    // its value and the list of value changes are all empty.
                    if (digita) d.enter("nPVenda", 15.0);
                    d.press("Gravar");
                    // There is no isOpen() test here, unlike in the other rows: this dialog is
                    // expected to stay open after "Gravar", whether the movement was stored or
                    // refused.
                    d.press("Fechar");
                });
                entrada ? ENTRADA_ESTQ() : SAIDA_ESTQ();
            },
            entrada ? "PRO_PVenda" : "",
            entrada ? "15" : "",
            entrada ? QList<Outra>{Outra{"preço 12,00 gravado lá",
                                         [](const QString& c) {
                                             // With no price typed the entry is expected to say
                                             // nothing about the 12.00 stored there. With 15.00
                                             // typed, the two prices conflict and the notice names
                                             // both, 12,00 and then 15,00.
                                             return gravaNaLinha("PRO", 1, c, {{"PRO_PVenda", 12.0}});
                                         },
                                         {},
                                         {{aviso("Preço de Venda", "12,00", "15,00")}, true}}}
                    : QList<Outra>{},
            {recusada(
                 "inativado lá",
                 [](const QString& c) {
                     // Marks the product inactive in its row after it was chosen here, so the
                     // refusal has to come from looking at the product again when saving.
                     return gravaNaLinha("PRO", 1, c, {{"PRO_AI", "I"}});
                 },
                 "Produto Inativo !"),
             recusada(
                 "excluído e o código dado a outro lá", produtoDadoAOutroLa,
                 "O produto %1 (PRODUTO       %1) foi excluído em outra estação de trabalho enquanto esta "
                 "tela estava aberta, e o código %1 agora é de OUTRO PRODUTO. Nada foi gravado nesta "
                 "estação: escolha o produto novamente.")}};
}

}  // namespace

// These areas' rows of the list of saves of a row a dialog showed.
TEST_F(OutraEstacaoNoMeio, NadaDesfeitoSemAvisoENadaGravadoEmLinhaRecusada) {
    // One source of codes is handed to the rows that create instalments, visits, customers and
    // products. Sales, service orders, quotes and purchase orders get theirs from their own
    // creation helpers.
    const Codigos codigo = codigos();
    // Each call only builds a description; the records are created and the dialogs driven by the
    // lambdas it carries. A new screen is covered by adding its Salvamento here, with the other
    // station's changes and the words expected for each.
    percorre({
        parcela(&fin::RECEBER(), "Contas a Receber: Quitar", "Quitar", {"REC", "RRE", "FLU", "CCV"}, codigo),
        parcela(&fin::PAGAR(), "Contas a Pagar: Quitar", "Quitar", {"PAG", "PPA", "FLU"}, codigo),
        parcela(&fin::RECEBER(), "Contas a Receber: Alterar", "Alterar", {"REC"}, codigo),
        parcela(&fin::PAGAR(), "Contas a Pagar: Alterar", "Alterar", {"PAG"}, codigo),
        faturamento(),
        cabecalhoVenda(),
        cabecalhoVenda(true),
        itemVenda(true),
        itemVenda(false),
        clienteDoPagamento(),
        finalizacao(&doc::PERFIL_VENDA()),
        finalizacao(&doc::PERFIL_OS()),
        quantidadeConsignada(),
        precosOrcamento(),
        visita(codigo),
        cliente(codigo),
        movimento(true, codigo),
        movimento(false, codigo),
    });
}
