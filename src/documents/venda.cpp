// The counter sale's profile of the document component.
#include "data/ambiente.h"
#include "documents/documento.h"

namespace doc {

// Hands out one shared, read-only profile, the kind of value doc::transforma takes as its
// destination. It is reached through a function rather than a global, so code running before main
// can ask for it too without depending on the order in which files are initialised. The reference
// stays valid until the program exits.
const Perfil& PERFIL_VENDA() {
    // The builder runs once, on the first call; C++ makes other threads wait for it to finish.
    // Should it throw, p stays unbuilt and the next call tries again.
    static const Perfil p = [] {
        Perfil v;
        v.tipo = QStringLiteral("V");
        v.nome = QStringLiteral("Venda");
        // These letters come in pairs: the ccv fields below repeat V, B, T and X for cash,
        // instalments, cheque and convênio, so change both sides together. They are not the
        // prefixes of the text ids, where instalments are P and cheque is H.
        v.mmcMod = QStringLiteral("V");
        v.recMod = QStringLiteral("B");
        v.cheMod = QStringLiteral("T");
        v.lcoMod = QStringLiteral("X");
        v.ccvVista = QStringLiteral("V");
        v.ccvParcela = QStringLiteral("B");
        v.ccvCheque = QStringLiteral("T");
        v.ccvConvenio = QStringLiteral("X");
        using F = fin::Fluxo;
        // Each of these four flows has its reversal among the canc fields below, so that
        // cancelling can undo what finalising entered. Set both when one changes: the compiler
        // does not tell of a field left out.
        v.vista = F::VendaVista;
        v.entradaPrazo = F::EntradaVendaPrazo;
        v.entradaCheque = F::EntradaVendaCheque;
        v.entradaConvenio = F::EntradaVendaConvenio;
        v.cancVista = F::CancVendaVista;
        v.cancEntradaPrazo = F::CancEntradaVendaPrazo;
        v.cancEntradaCheque = F::CancEntradaVendaCheque;
        v.cancEntradaConvenio = F::CancEntradaVendaConvenio;
        // Stands apart from the pairs above: this reversal is for the receivables and has no
        // opening flow in this profile.
        v.cancReceber = F::CancVendaReceber;
        v.referPrazo = QStringLiteral("Venda a Prazo:");
        v.vistaZero = true;
        v.secao = QStringLiteral("CONFIGVB");
        v.relComprovante = QStringLiteral("Comprovante de Venda");
        v.relCarne = QStringLiteral("Carne VB");
        // Kept as a function so that the setting is read at each call; a plain bool would freeze
        // the value found when the profile was first built. Only exactly "S" gives true: "s", "N"
        // or an empty value gives false. It captures nothing, so it does not depend on v, which is
        // gone once the builder returns.
        v.baixaAoIncluir = [] { return AMB().AMB_BAIXARPROVB == u"S"; };
        // Ids are plain strings, so a misspelt one is found only at run time. A prefix names the
        // operation (cabec, continuar, canc, cod) or the way of finalising: V cash, P instalments,
        // H cheque, X convênio. After cabec and continuar, C and F are the status that refuses:
        // cancelled or finalised. Similar texts under different prefixes are separate entries, so
        // rewording V.semData leaves P.semData as it was.
        v.textos = {
            {"log.novo", QStringLiteral("Nova Venda:")},
            {"log.cabec", QStringLiteral("Alterou Cabeçalho da Venda:")},
            {"log.cancela", QStringLiteral("Cancelamento de Venda:")},
            {"V.log", QStringLiteral("Fechamento de Venda a Vista:")},
            {"P.log", QStringLiteral("Fechamento de Venda a Prazo:")},
            {"H.log", QStringLiteral("Fechamento de Venda com Cheque:")},
            {"X.log", QStringLiteral("Fechamento de venda com convênio:")},
            {"cabec.naoEncontrada",
             QStringLiteral("Venda não encontrada, tente novamente, ou entre em contato com o suporte.")},
            {"cabec.C", QStringLiteral("Venda Cancelada, não pode Alterar o Cabeçalho !")},
            {"cabec.F", QStringLiteral("Venda Finalizada, não pode Alterar o Cabeçalho !")},
            {"continuar.C", QStringLiteral("Venda Cancelada, não pode ser continuada !")},
            {"continuar.F", QStringLiteral("Venda Finalizada, não pode ser continuada !")},
            {"continuar.naoEncontrada", QStringLiteral("Venda não Econtrada")},
            {"P.semCliente",
             QStringLiteral("Essa venda não pode ser finalizada a prazo, pois o Cliente não foi escolhido")},
            {"H.semCliente",
             QStringLiteral(
                 "Essa venda não pode ser finalizada com cheque, pois o cliente não foi escolhido.")},
            {"V.semData", QStringLiteral("A Data de Finalização precisa ser preenchida")},
            {"P.semData", QStringLiteral("A Data de Finalização precisa ser preenchida")},
            {"H.semData", QStringLiteral("A Data de finalização precisa ser preeenchida.")},
            {"X.semData", QStringLiteral("A Data de finalização precisa ser preenchida.")},
            {"X.semConvenio",
             QStringLiteral("O convênio não foi escolhido, preencha o campo do código do convênio e "
                            "tente novamente")},
            {"V.naoEncontrada", QStringLiteral("Venda não Encontrada, tente novamente")},
            {"P.naoEncontrada", QStringLiteral("Venda não Encontrada, tente novamente")},
            {"H.naoEncontrada", QStringLiteral("Venda não Encontrada, tente novamente")},
            {"X.naoEncontrada", QStringLiteral("Venda não encontrada, tente novamente.")},
            {"naoAberta", QStringLiteral("Essa venda não está em aberto, não pode ser finalizada.")},
            {"desta", QStringLiteral("desta venda")},
            {"semLinhas",
             QStringLiteral("Nenhum Produto Cadastrado nessa venda, a venda só pode ser finalizada se "
                            "tiver pelo menos 1 produto cadastrado")},
            {"vendedorNaoEncontrado",
             QStringLiteral("Vendedor não Encontrado, abortando comissão de Vendedor")},
            {"P.vendedorReindexar",
             QStringLiteral("Não consegui encontrar o vendedor, entre em Utilitários->Reeindexar")},
            {"H.vendedorReindexar",
             QStringLiteral("Não Consegui encontrar o Vendedor, entre em Utilitários->Reeindexar")},
            {"X.vendedorReindexar",
             QStringLiteral("Não Consegui encontrar o Vendedor, entre em Utilitários->Reeindexar")},
            {"semProduto", QStringLiteral("Produto não Encontrado, faça a Reeindexação")},
            {"X.semProduto", QStringLiteral("Produto não Encontrado, faça a reeindexação.")},
            {"canc.naoEncontrada", QStringLiteral("Não consegui encontrar a venda para cancelar.")},
            {"canc.jaCancelada", QStringLiteral("Venda já Cancelada, não pode ser cancelada novamente !")},
            {"canc.finalizadaLa", QStringLiteral("Esta venda foi finalizada")},
            {"canc.comissaoPaga",
             QStringLiteral(
                 "A Comissão já foi paga, para cancelar a comissão é necessário entrar no módulo de "
                 "Comissão de Vendedores/Funcionários")},
            {"canc.comissaoPagaX",
             QStringLiteral(
                 "A Comissão já foi paga, para cancelar uma comissão paga é necessário entrar no módulo "
                 "de Comissão de Vendedores/Funcionários.")},
            {"cod.vazio", QStringLiteral("O novo código deve ser preenchido.")},
            {"cod.existe",
             QStringLiteral("Já existe uma venda com esse Código, por favor tente outro código")},
            {"cod.naoEncontrada", QStringLiteral("Não Encontrei a Venda para Alterar o Código")},
        };
        return v;
    }();
    return p;
}

}  // namespace doc
