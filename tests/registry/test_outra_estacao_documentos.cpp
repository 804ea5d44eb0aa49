// Saves of a row a dialog showed, the documents' lines: a sale's or service
// order's notes, cancellation and code change; a quote's header, notes and
// transformation; a consigned sale's lines and cancellation; a purchase
// order's header, notes, items, receipt and cancellation (the harness:
// outra_estacao.h). A cancellation asks before it writes: the other station
// acts while the question is up.
#include <functional>

#include "common/numeros.h"
#include "documents/documento.h"
#include "documents/orcamentos.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "purchasing/pedidos.h"
#include "registry/documentos_estacao.h"
#include "registry/outra_estacao.h"
#include "sales/orcamentos.h"
#include "support/sem_tela.h"

using namespace estacao;

namespace {

// "Obs" of a document's dialog `d`: the notes dialog open while the other
// station acts, "AQUI" typed when `digita`, then "Gravar".
void salvaObs(kit::Dialog& d, const Enquanto& enquanto, bool digita) {
    roteiro().onDialogOnce("fOVB", [&](kit::Dialog& n) {
        enquanto();
        if (digita) n.enter("OBS", QString("AQUI"));
        n.press("Gravar");
        if (n.isOpen()) n.press("Fechar");
    });
    d.press("Obs");
}

const doc::Perfil& VENDA() { return doc::PERFIL_VENDA(); }
const doc::Perfil& OS() { return doc::PERFIL_OS(); }

// Another station's words, nothing written here.
QString emOutra(const QString& feito) {
    return feito +
           " em outra estação de trabalho enquanto esta tela estava aberta. Nada foi gravado nesta "
           "estação.";
}

// ---------------------------------------------------------------------------
// Sales and service orders

Outra clienteDaVendaLa(const Dito& dito) {
    return {"cliente 000002 gravado lá",
            [](const QString& c) {
                Relato rel;
                return doc::alteraCabecalho(VENDA(), {c, kHoje, semTelaCli("000002"), semTelaVen("0001")},
                                            rel, semTela)
                    .ok;
            },
            dito, dito};
}

QList<Outra> renumeradaLa(const QString& palavras) { return renumeradoLa(&VENDA(), palavras); }

// "Cancelar" of an open sale (its question answered "Sim"). One finalised
// meanwhile would have its money reversed unseen: refused saying so.
Salvamento cancelaVenda(const Codigos& codigo) {
    return {"Vendas: Cancelar",
            [codigo] { return novoDocumento(VENDA(), codigo(10)); },
            "VB",
            1,
            [](const QString& c) { return "V" + c; },
            {"VB", "IVB", "PRO", "MMC", "FLU", "CCV", "REC"},
            [](const QString& c, const Enquanto& enquanto, bool) {
                respondendoSim(enquanto, [&] { naTelaDeDocumentos(VENDA(), c, "Cancelar"); });
            },
            QString(),
            QString(),
            {clienteDaVendaLa({{{"Venda cancelada com sucesso."}}})},
            documentoFechado(&VENDA(), emOutra("Esta venda foi finalizada"),
                             "Venda já Cancelada, não pode ser cancelada novamente !") +
                renumeradaLa("Não consegui encontrar a venda para cancelar.")};
}

// "Alterar Código": the new code typed, then "Alterar". The rename writes
// only the code: a sale cancelled meanwhile is renamed still cancelled.
Salvamento trocaCodigoVenda(const Codigos& codigo) {
    const auto novo = [](const QString& c) { return alem(c, 7000); };
    Salvamento s{"Vendas: Alterar Código",
                 [codigo] { return novoDocumento(VENDA(), codigo(10)); },
                 "VB",
                 1,
                 [](const QString& c) { return "V" + c; },
                 {"VB", "IVB", "OVB", "MMC", "FLU", "CCV", "REC", "CHE"},
                 [novo](const QString& c, const Enquanto& enquanto, bool) {
                     roteiro().onDialogOnce("fAltera_Codigo", [&](kit::Dialog& d) {
                         d.enter("Novo", novo(c));
                         enquanto();
                         d.press("Alterar");
                         if (d.isOpen()) d.press("Fechar");
                     });
                     naTelaDeDocumentos(VENDA(), c, "Alterar Código");
                 },
                 QString(),
                 QString(),
                 {Outra{"cancelada lá",
                        [](const QString& c) {
                            Relato rel;
                            return doc::cancela(VENDA(), c, rel, semTela).ok;
                        },
                        {},
                        {}}},
                 renumeradaLa("Não Encontrei a Venda para Alterar o Código")};
    s.estados << recusada(
        "o código digitado dado a outra venda lá",
        [novo](const QString& c) { return novoDocumento(VENDA(), novo(c)) == novo(c); },
        "Já existe uma venda com esse Código, por favor tente outro código");
    s.chaveDepois = [novo](const QString& c) { return "V" + novo(c); };
    return s;
}

// "Observações(F6)" of a sale being continued, with notes typed; the sale
// without notes, or with "NOTA" stored. Notes stored there meanwhile stay
// when nothing was typed here and are named when something was.
Salvamento obsVenda(bool comNota, const Codigos& codigo) {
    return {comNota ? "Vendas: Continuar, Observações (com observação)"
                    : "Vendas: Continuar, Observações (sem observação)",
            [codigo, comNota] {
                const QString c = novoDocumento(VENDA(), codigo(10));
                if (comNota) {
                    EXPECT_TRUE(doc::gravaObs(VENDA(), c, "NOTA", semTela).ok);
                }
                CLOSE_ALL();
                return c;
            },
            "OVB",
            1,
            [](const QString& c) { return "V" + c; },
            {"VB", "OVB"},
            [](const QString& c, const Enquanto& enquanto, bool digita) {
                noDocumento(VENDA(), c, "Continuar", [&](kit::Dialog& d) { salvaObs(d, enquanto, digita); });
            },
            "OVB_Obs",
            "AQUI",
            {Outra{"observação LA gravada lá",
                   [](const QString& c) { return doc::gravaObs(VENDA(), c, "LA", semTela).ok; },
                   {},
                   {{aviso("Observações", "LA", "AQUI")}, true}}},
            documentoFechado(&VENDA(), "Venda Finalizada, não pode ser continuada !",
                             "Venda Cancelada, não pode ser continuada !") +
                renumeradaLa("Não Consegui Gravar, tente novamente")};
}

// The notes of a service order from "Alterar Cabec.", where they stay
// editable: a closed order is refused in the header change's words.
Salvamento obsCabecalhoOS(const Codigos& codigo) {
    return {"Ordens de Serviço: Alterar Cabec., Observações",
            [codigo] { return novoDocumento(OS(), codigo(10)); },
            "VB",
            1,
            [](const QString& c) { return "S" + c; },
            {"VB", "OVB"},
            [](const QString& c, const Enquanto& enquanto, bool digita) {
                noDocumento(OS(), c, "Alterar Cabec.",
                            [&](kit::Dialog& d) { salvaObs(d, enquanto, digita); });
            },
            QString(),
            QString(),
            {},
            documentoFechado(&OS(), "Ordem de Serviço Finalizada, o cabeçalho não pode ser alterado !",
                             "Ordem de Serviço Cancelada, o cabeçalho não pode ser alterado !") +
                renumeradoLa(&OS(), "Não Consegui Gravar, tente novamente")};
}

// ---------------------------------------------------------------------------
// Quotes and consigned sales

const orc::Tipo* ORC() { return &orc::ORCAMENTO(); }
const orc::Tipo* VCO() { return &orc::CONSIGNADA(); }

// "Alterar Cabec." of a quote, with the salesperson typed.
Salvamento cabecalhoOrcamento() {
    return {"Orçamentos: Alterar Cabec.",
            [] { return novoOrcamento(*ORC(), 10); },
            "ORC",
            1,
            [](const QString& c) { return c; },
            {"ORC", "IOR"},
            [](const QString& c, const Enquanto& enquanto, bool digita) {
                noOrcamento(
                    *ORC(), c,
                    [&](kit::Dialog& d) {
                        enquanto();
                        if (digita) d.enter("CodVen", "2");
                        d.press("Gravar");
                    },
                    "Alterar Cabec.");
            },
            "ORC_CodVen",
            "0002",
            {Outra{"cliente 000002 gravado lá",
                   [](const QString& c) {
                       Relato rel;
                       return orc::alteraCabecalho(
                                  *ORC(),
                                  {c, kHoje, kHoje.addDays(10), semTelaCli("000002"), semTelaVen("0001")},
                                  rel, semTela)
                           .ok;
                   },
                   {},
                   {}}},
            orcamentoFechado(ORC(), "Orçamento Cancelado, não pode Alterar o Cabeçalho !",
                             "Orçamento Transformado em Venda, não pode alterar o Cabeçalho !")
                << orcamentoDadoAOutroLa(ORC(), "Orçamento não Encontrado, tente novamente")};
}

// "Observações(F6)" of a quote being continued, with notes typed.
Salvamento obsOrcamento() {
    return {"Orçamentos: Continuar, Observações",
            [] { return novoOrcamento(*ORC(), 10); },
            "ORC",
            1,
            [](const QString& c) { return c; },
            {"ORC"},
            [](const QString& c, const Enquanto& enquanto, bool digita) {
                noOrcamento(*ORC(), c, [&](kit::Dialog& d) { salvaObs(d, enquanto, digita); });
            },
            "ORC_OBS",
            "AQUI",
            {Outra{"observação LA gravada lá",
                   [](const QString& c) { return orc::gravaObs(*ORC(), c, "LA", semTela).ok; },
                   {},
                   {{aviso("Observações", "LA", "AQUI")}, true}}},
            orcamentoFechado(ORC(), "Orçamento Cancelado, não pode ser continuado !",
                             "Orçamento Transformado em Venda, não pode ser continuado !")
                << orcamentoDadoAOutroLa(ORC(), "Orçamento não Econtrado")};
}

// "Transf.em Venda", "Transf.Venda(F3)" answered "Sim".
Salvamento transformaOrcamento() {
    return {"Orçamentos: Transf.em Venda",
            [] { return novoOrcamento(*ORC(), 10); },
            "ORC",
            1,
            [](const QString& c) { return c; },
            {"ORC", "IOR", "VB", "IVB", "OVB", "PRO", "MMC"},
            [](const QString& c, const Enquanto& enquanto, bool) {
                noOrcamento(
                    *ORC(), c, [&](kit::Dialog& d) { respondendoSim(enquanto, [&] { d.press("Excluir"); }); },
                    "Transf.em Venda");
            },
            QString(),
            QString(),
            {},
            orcamentoFechado(ORC(), "Orçamento não pode ser transformado pois está cancelado",
                             "Este Orçamento já foi transformado em Venda")
                << orcamentoDadoAOutroLa(ORC(), "Orçamento não Econtrado")};
}

// "Continuar" of a consigned sale: product 2 included, or the listed line
// deleted (the goods leave or come back at once).
Salvamento itemConsignado(bool inclui) {
    return {inclui ? "Vendas Consignadas: Continuar, Incluir Item"
                   : "Vendas Consignadas: Continuar, Excluir Item",
            [] { return novoOrcamento(*VCO(), 10); },
            "VCO",
            1,
            [](const QString& c) { return c; },
            {"VCO", "IVC", "PRO"},
            [inclui](const QString& c, const Enquanto& enquanto, bool) {
                noOrcamento(*VCO(), c, [&](kit::Dialog& d) {
                    enquanto();
                    if (inclui) {
                        d.enter("cCodPro", "2");
                        d.enter("nQuant", 1.0);
                        d.press("Incluir");
                    } else {
                        d.browse("GRID").select(0);
                        d.press("Excluir");
                    }
                });
            },
            QString(),
            QString(),
            {},
            orcamentoFechado(VCO(), "Venda Consignada Cancelada, não pode ser continuada !",
                             "Venda Consignada Transformada em Venda, não pode ser continuada !")
                << orcamentoDadoAOutroLa(
                       VCO(), "Não Consegui Encontrar a Venda Consignada para Atualizar o valor Total")};
}

// "Cancelar" of an open consigned sale: its goods come back. One transformed
// meanwhile would keep them out: refused saying so.
Salvamento cancelaConsignada() {
    return {"Vendas Consignadas: Cancelar",
            [] { return novoOrcamento(*VCO(), 10); },
            "VCO",
            1,
            [](const QString& c) { return c; },
            {"VCO", "IVC", "PRO", "VB", "IVB", "MMC"},
            [](const QString& c, const Enquanto& enquanto, bool) {
                respondendoSim(enquanto, [&] { naTelaDeOrcamentos(*VCO(), c, "Cancelar"); });
            },
            QString(),
            QString(),
            {Outra{"cliente 000002 gravado lá",
                   [](const QString& c) {
                       Relato rel;
                       return orc::alteraCabecalho(
                                  *VCO(),
                                  {c, kHoje, kHoje.addDays(10), semTelaCli("000002"), semTelaVen("0001")},
                                  rel, semTela)
                           .ok;
                   },
                   {{{"Venda Consignada Cancelada com Sucesso"}}},
                   {}}},
            orcamentoFechado(VCO(), "Venda Consignada já Cancelada, não pode ser cancelada novamente !",
                             emOutra("Esta venda consignada foi transformada em venda"))
                << orcamentoDadoAOutroLa(VCO(), "Não Consegui Encontrar a Venda Consignada para Cancelar")};
}

// ---------------------------------------------------------------------------
// Purchase orders

bool faturaLa(const QString& c, bool recebe) {
    Relato rel;
    return pdc::fatura(c, aVista(), recebe, rel, semTela).ok;
}

bool cancelaLa(const QString& c) {
    Relato rel;
    return pdc::cancela(c, rel, semTela).ok;
}

Outra documentoLa(const Dito& dito) {
    return {"documento DOC-B gravado lá",
            [](const QString& c) {
                Relato rel;
                return pdc::alteraCabecalho(cabecalhoPedido(c, "DOC-B"), rel, semTela).ok;
            },
            dito, dito};
}

Outra obsDoPedidoLa(const Dito& intocado, const Dito& digitado) {
    return {"observação LA gravada lá", [](const QString& c) { return pdc::gravaObs(c, "LA", semTela).ok; },
            intocado, digitado};
}

// Received (billed with it) or cancelled there: refused in "Continuar"'s words.
QList<Outra> pedidoNaoContinua() {
    return {recusada(
                "faturado e recebido lá", [](const QString& c) { return faturaLa(c, true); },
                "Pedido de Compra Recebido, não pode ser continuado !"),
            recusada("cancelado lá", cancelaLa, "Pedido de Compra Cancelado, não pode ser continuado !")};
}

Outra faturadoLa(const QString& palavras) {
    return recusada(
        "faturado lá", [](const QString& c) { return faturaLa(c, false); }, palavras);
}

const QString kFaturado = "Pedido já foi faturado, um pedido já faturado não pode ser alterado.";

// "Alterar Cabec." of an open order, with the delivery deadline typed; with
// `naTrava`, the order gone from under its code as the save is about to
// lock it.
Salvamento cabecalhoPedidoDeCompra(bool naTrava = false) {
    const QString naoAchou = "Pedido não encontrado, tente novamente";
    Salvamento s{
        "Pedido de Compra: Alterar Cabec.",
        novoPedido,
        "PDC",
        1,
        [](const QString& c) { return c; },
        {"PDC", "IPC"},
        [](const QString& c, const Enquanto& enquanto, bool digita) {
            noPedido(c, "Alterar Cabec.", [&](kit::Dialog& d) {
                enquanto();
                if (digita) d.enter("PDC_PzoEnt", kHoje.addDays(5));
                d.press("Gravar");
            });
        },
        "PDC_PzoEnt",
        kHoje.addDays(5).toString(Qt::ISODate),
        {documentoLa({})},
        {faturadoLa(kFaturado),
         recusada(
             "faturado e recebido lá", [](const QString& c) { return faturaLa(c, true); },
             "Pedido de compra recebido, não pode alterar o cabeçalho."),
         recusada("cancelado lá", cancelaLa, "Pedido de compra cancelado, não pode alterar o cabeçalho."),
         pedidoDadoAOutroLa(naoAchou)}};
    if (naTrava) {
        s.nome = "Pedido de Compra: Alterar Cabec. (na trava)";
        s.valores = {};
        // The other order written as a row: a save here holds the supplier's.
        const auto apaga = [](const QString& c) { return apagaLinha("PDC", 1, c); };
        s.estados = {recusada("excluído lá", apaga, naoAchou),
                     recusada(
                         "excluído e o código dado a outro lá",
                         [apaga](const QString& c) {
                             return apaga(c) && acrescentaLinha("PDC", {{"PDC_Codigo", c},
                                                                        {"PDC_Data", kHoje},
                                                                        {"PDC_CodFor", "000001"},
                                                                        {"PDC_Situ", "A"},
                                                                        {"PDC_Doc", "DOC-B"}});
                         },
                         naoAchou)};
        s.naTrava = "PDC00";
    }
    return s;
}

// "Observações" of an order being continued, with notes typed. A billed
// order still takes notes.
Salvamento obsPedido() {
    return {"Pedido de Compra: Continuar, Observações",
            novoPedido,
            "PDC",
            1,
            [](const QString& c) { return c; },
            {"PDC"},
            [](const QString& c, const Enquanto& enquanto, bool digita) {
                noPedido(c, "Continuar", [&](kit::Dialog& d) {
                    roteiro().onDialogOnce("fObs_PDC", [&](kit::Dialog& n) {
                        enquanto();
                        if (digita) n.enter("PDC_Obs", QString("AQUI"));
                        n.press("Gravar");
                        if (n.isOpen()) n.press("Fechar");
                    });
                    d.press("Observações");
                });
            },
            "PDC_Obs",
            "AQUI",
            {obsDoPedidoLa({}, {{aviso("Observações", "LA", "AQUI")}, true}),
             Outra{"faturado lá", [](const QString& c) { return faturaLa(c, false); }, {}, {}}},
            pedidoNaoContinua() << pedidoDadoAOutroLa("Pedido não encontrado, tente novamente")};
}

// "Continuar" of an open order: product 2 included, or the listed item
// deleted.
Salvamento itemPedido(bool inclui) {
    return {
        inclui ? "Pedido de Compra: Continuar, Incluir Item" : "Pedido de Compra: Continuar, Excluir Item",
        novoPedido,
        "PDC",
        1,
        [](const QString& c) { return c; },
        {"PDC", "IPC"},
        [inclui](const QString& c, const Enquanto& enquanto, bool) {
            noPedido(c, "Continuar", [&](kit::Dialog& d) {
                enquanto();
                if (inclui) {
                    d.enter("cCodPro", "2");
                    d.enter("IPC_Quant", 1.0);
                    d.press("Incluir Item");
                } else {
                    d.browse("ITENS").select(0);
                    d.press("Excluir Item");
                }
            });
        },
        QString(),
        QString(),
        {},
        QList<Outra>{faturadoLa(kFaturado)} + pedidoNaoContinua()
            << pedidoDadoAOutroLa("Não Consegui Encontrar o Pedido de Compra para Atualizar o Valor Total")};
}

// "Receber Pedido" of a billed order being continued.
Salvamento recebePedido() {
    return {"Pedido de Compra: Continuar, Receber Pedido (faturado)",
            [] {
                // The cost the receipts of the cases before raised: back to
                // below the price, so no receipt warns of its margin.
                EXPECT_TRUE(gravaNaLinha("PRO", 1, PROCOD("1"), {{"PRO_PCusto", 5.0}}));
                const QString c = novoPedido();
                EXPECT_TRUE(faturaLa(c, false));
                CLOSE_ALL();
                return c;
            },
            "PDC",
            1,
            [](const QString& c) { return c; },
            {"PDC", "IPC", "PRO", "MMC", "FLU", "PAG"},
            [](const QString& c, const Enquanto& enquanto, bool) {
                noPedido(c, "Continuar", [&](kit::Dialog& d) {
                    enquanto();
                    d.press("Receber Pedido");
                });
            },
            QString(),
            QString(),
            {obsDoPedidoLa({{{"Pedido recebido com sucesso."}}}, {})},
            {recusada(
                 "recebido lá",
                 [](const QString& c) {
                     Relato rel;
                     return pdc::recebe(c, kHoje, rel, semTela).ok;
                 },
                 "Pedido de Compra Recebido, não pode ser continuado !"),
             recusada("cancelado lá", cancelaLa, "Pedido de Compra Cancelado, não pode ser continuado !"),
             pedidoDadoAOutroLa("Pedido de Compra não Encontrado, tente novamente")}};
}

// "Cancelar" of an open order, not billed. One billed or received
// meanwhile would have its money or goods reversed unseen: refused saying so.
Salvamento cancelaPedido() {
    return {"Pedido de Compra: Cancelar",
            novoPedido,
            "PDC",
            1,
            [](const QString& c) { return c; },
            {"PDC", "IPC", "PRO", "MMC", "FLU", "PAG", "CEM"},
            [](const QString& c, const Enquanto& enquanto, bool) {
                respondendoSim(enquanto, [&] { naTelaDePedidos(c, "Cancelar"); });
            },
            QString(),
            QString(),
            {documentoLa({{{"Pedido de Compra Cancelado com Sucesso"}}})},
            {faturadoLa(emOutra("Este pedido de compra foi faturado")),
             recusada(
                 "faturado e recebido lá", [](const QString& c) { return faturaLa(c, true); },
                 emOutra("Este pedido de compra foi recebido")),
             recusada("cancelado lá", cancelaLa,
                      "Pedido de compra já cancelado, não pode ser cancelado novamente."),
             pedidoDadoAOutroLa("Não Consegui Encontrar o Pedido de Compra para Cancelar")}};
}

}  // namespace

// The sales' and service orders' rows of the list of saves of a row a dialog showed.
TEST_F(OutraEstacaoNoMeio, VendasEOrdensDeServico) {
    const Codigos codigo = codigos();
    percorre({cancelaVenda(codigo), trocaCodigoVenda(codigo), obsVenda(false, codigo), obsVenda(true, codigo),
              obsCabecalhoOS(codigo)});
}

// The quotes' and consigned sales' rows.
TEST_F(OutraEstacaoNoMeio, OrcamentosEConsignadas) {
    percorre({cabecalhoOrcamento(), obsOrcamento(), transformaOrcamento(), itemConsignado(true),
              itemConsignado(false), cancelaConsignada()});
}

// The purchase orders' rows.
TEST_F(OutraEstacaoNoMeio, PedidosDeCompra) {
    percorre({cabecalhoPedidoDeCompra(), cabecalhoPedidoDeCompra(true), obsPedido(), itemPedido(true),
              itemPedido(false), recebePedido(), cancelaPedido()});
}
