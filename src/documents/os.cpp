// The service order's profile of the document component: kind "S", the
// service-order letters of the ledgers, the products/services split of the
// amounts and of the commission, and its texts.
#include "data/ambiente.h"
#include "documents/documento.h"

namespace doc {

// The profile is built by a lambda that initialises a function-local static, so the work happens
// on the first call and later calls return the same object. The language makes that first call
// thread-safe, and if the lambda throws, the static stays unbuilt and the next call tries again.
const Perfil& PERFIL_OS() {
    static const Perfil p = [] {
        // Fields not assigned below keep the defaults that Perfil gives them.
        Perfil v;
        // The transformer writes this letter into IVB_VS and OVB_VS and puts it before the code to
        // find a document's notes: code 0000000012 is sought in OVB as "S0000000012". Rows already
        // stored under one letter would not be found under another.
        v.tipo = QStringLiteral("S");
        v.nome = QStringLiteral("Ordem de Serviço");
        // The transformer passes this as the origin of the stock movement when the goods leave at
        // once.
        v.mmcMod = QStringLiteral("O");
        v.recMod = QStringLiteral("Z");
        v.cheMod = QStringLiteral("Q");
        v.lcoMod = QStringLiteral("Y");
        // These four repeat, in order, the letters of mmcMod, recMod, cheMod and lcoMod (O, Z, Q,
        // Y), but as separate literals: changing one set leaves the other as it was.
        v.ccvVista = QStringLiteral("O");
        v.ccvParcela = QStringLiteral("Z");
        v.ccvCheque = QStringLiteral("Q");
        v.ccvConvenio = QStringLiteral("Y");
        using F = fin::Fluxo;
        // The four closing flows pair with the cancelling flows below, OSVista with CancOSVista
        // and so on; cancReceber alone has no closing counterpart here. A changed pair must stay
        // matched.
        v.vista = F::OSVista;
        v.entradaPrazo = F::EntradaOSPrazo;
        v.entradaCheque = F::EntradaOSCheque;
        v.entradaConvenio = F::EntradaOSConvenio;
        v.cancVista = F::CancOSVista;
        v.cancEntradaPrazo = F::CancEntradaOSPrazo;
        v.cancEntradaCheque = F::CancEntradaOSCheque;
        v.cancEntradaConvenio = F::CancEntradaOSConvenio;
        v.cancReceber = F::CancOSReceber;
        v.referPrazo = QStringLiteral("O.S. a Prazo:");
        v.secao = QStringLiteral("CONFIGOS");
        v.relComprovante = QStringLiteral("Comprovante de Ordem de Serviço");
        v.relCarne = QStringLiteral("Carne OS");
        // Kept as a function so that the setting is read at each call. A plain bool would hold the
        // value of the first PERFIL_OS call for the whole run. Only "S" gives true; an empty
        // setting or other letter gives false.
        v.baixaAoIncluir = [] { return AMB().AMB_BAIXARPROOS == u"S"; };
        v.dividido = true;
        v.comissaoChequeNaFinalizacao = true;
        v.baseComissaoPlano = true;
        v.cancReceberClienteDaParcela = true;
        // Texts used under several keys are named once, so their wording cannot drift apart. This
        // one serves V, P and H, while X.semData has its own wording below.
        const QString semData = QStringLiteral("A Data de Finalização não foi preeenchida");
        const QString naoEncontrada = QStringLiteral("Ordem de Serviço não Encontrada, tente novamente");
        // Shared by P and H only; the X group has X.semConvenio instead.
        const QString semCliente = QStringLiteral(
            "Ordem de Serviço não pode ser finalizada a prazo, pois o Cliente não foi escolhido");
        // Shared by the P, H and X keys; the V group has no such entry.
        const QString reindexar =
            QStringLiteral("Não Consegui encontrar o Vendedor, entre em Utilitários->Reeindexar");
        const QString semProduto = QStringLiteral("Produto não Encontrado, faça a Reeindexação");
        // Keys starting with V, P, H and X belong to closing in cash, on credit, by cheque and by
        // convênio. Keys ending in C and F hold the refusals for a cancelled and a finalised
        // order. Some values are fragments to be joined: canc.pagoChequeB begins with a space
        // because it follows other text, while the log texts end at the colon without one.
        v.textos = {
            {"log.novo", QStringLiteral("Nova O.S.:")},
            {"log.cabec", QStringLiteral("Alterou Cabeçalho da O.S.:")},
            {"log.cancela", QStringLiteral("Cancelamento de O.S.:")},
            {"V.log", QStringLiteral("Fechamento de O.S. a Vista:")},
            {"P.log", QStringLiteral("Fechamento de O.S. a Prazo:")},
            {"H.log", QStringLiteral("Fechamento de O.S. com Cheque:")},
            {"X.log", QStringLiteral("Fechamento de O.S. com Convênio:")},
            {"cabec.naoEncontrada",
             QStringLiteral("Ordem de Serviço não encontrada, tente novamente, ou entre em "
                            "contato com o suporte.")},
            {"cabec.C", QStringLiteral("Ordem de Serviço Cancelada, o cabeçalho não pode ser alterado !")},
            {"cabec.F", QStringLiteral("Ordem de Serviço Finalizada, o cabeçalho não pode ser alterado !")},
            {"continuar.C", QStringLiteral("Ordem de Serviço Cancelada, não pode ser continuada !")},
            {"continuar.F", QStringLiteral("Ordem de Serviço Finalizada, não pode ser continuada !")},
            {"continuar.naoEncontrada", QStringLiteral("Ordem de Serviço não Econtrada")},
            {"linha.semCusto", QStringLiteral("Não consegui pegar o Preço de Custo do Produto")},
            {"P.semCliente", semCliente},
            {"H.semCliente", semCliente},
            {"V.semData", semData},
            {"P.semData", semData},
            {"H.semData", semData},
            {"X.semData", QStringLiteral("A Data de finalização precisa ser preenchida.")},
            {"X.semConvenio",
             QStringLiteral("O convênio não foi escolhido, preencha o campo do código do convênio e "
                            "tente novamente")},
            {"V.naoEncontrada", naoEncontrada},
            {"P.naoEncontrada", naoEncontrada},
            {"H.naoEncontrada", naoEncontrada},
            {"X.naoEncontrada", naoEncontrada},
            {"naoAberta",
             QStringLiteral("Essa ordem de serviço não está em aberto, não pode ser finalizada.")},
            {"semLinhas",
             QStringLiteral("Nenhum Produto e/ou Serviço Cadastrado nessa Ordem de Serviço, a Ordem de "
                            "Serviço só pode ser finalizada se tiver pelo menos 1 produto e/ou Serviço "
                            "cadastrado")},
            {"vendedorNaoEncontrado",
             QStringLiteral("Vendedor não Encontrado, abortando comissão de Vendedor")},
            {"P.vendedorReindexar", reindexar},
            {"H.vendedorReindexar", reindexar},
            {"X.vendedorReindexar", reindexar},
            {"semProduto", semProduto},
            {"X.semProduto", semProduto},
            {"plano.doc", QStringLiteral("da ordem de serviço")},
            {"desta", QStringLiteral("desta ordem de serviço")},
            {"H.chequesMenor",
             QStringLiteral("O Total dos cheques é menor que o valor total da Ordem de Serviço")},
            {"H.novoCodigo", QStringLiteral("Novo Código:")},
            {"canc.naoEncontrada",
             QStringLiteral("Não consegui encontrar a ordem de serviço para cancelar.")},
            {"canc.jaCancelada",
             QStringLiteral("Ordem de Serviço já Cancelada, não pode ser cancelada novamente !")},
            {"canc.finalizadaLa", QStringLiteral("Esta ordem de serviço foi finalizada")},
            {"canc.comissaoPaga",
             QStringLiteral(
                 "A Comissão já foi paga, para cancelar a comissão é necessário entrar no módulo de "
                 "Comissão de Vendedores/Funcionários")},
            {"canc.comissaoPagaX",
             QStringLiteral(
                 "A Comissão já foi paga, para cancelar uma comissão paga é necessário entrar no módulo "
                 "de Comissão de Vendedores/Funcionários.")},
            {"canc.pagoChequeA", QStringLiteral("O lançamento:")},
            {"canc.pagoChequeB",
             QStringLiteral(" do contas a receber foi pago com cheque, nesse caso o cheque deve "
                            "ser cancelado manualmente.")},
            {"cod.vazio", QStringLiteral("O novo código deve ser preenchido.")},
            {"cod.existe",
             QStringLiteral("Já existe uma O.S. com esse Código, por favor tente outro código")},
            {"cod.naoEncontrada", QStringLiteral("Não Encontrei a Ordem de Serviço para Alterar o Código")},
        };
        // From here on the profile is const, so a setting that may change during the run has to be
        // a function, as baixaAoIncluir is.
        return v;
    }();
    // The reference stays valid until static objects are destroyed at program exit, so callers may
    // hold it without copying.
    return p;
}

}  // namespace doc
