// The payment dialogs of a sale: the document screens' payment dialogs with
// the sale's captions, messages and settings.
#include "docscreens/pagamento.h"

#include "data/ambiente.h"
#include "documents/documento.h"
#include "sales/vendas.h"

namespace {

// The literal's bytes are read as UTF-8, so this source has to stay saved as UTF-8 or captions
// such as "Não" come out garbled.
QString S(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Built when used: the settings are read at that moment.
tdoc::Documento pagamentoVenda() {
    const Ambiente& a = AMB();
    tdoc::Documento x;
    // Only the profile's address is kept, so the object behind PERFIL_VENDA() has to outlive every
    // Documento built here.
    x.perfil = &doc::PERFIL_VENDA();
    x.letras = QStringLiteral("VB");
    x.perguntaImprime = QStringLiteral("Deseja Imprimir o Comprovante de Venda ?");
    // A flag is on only for exactly "S": a blank or a lower-case "s" leaves it off.
    x.imprimeDireto = a.AMB_IMPRIMIRDVB == u"S";
    x.copiasAutomaticas = a.AMB_COPIASAVB == u"S";
    x.copias = a.AMB_NROCOPIASVB;
    x.carne = a.AMB_VBCARNE == u"S";
    x.buscaCliente = QStringLiteral("VB");
    x.novoCliente = true;
    x.semDocumento = S("Não Encontrei a Venda para gravar o Cliente");
    x.dialogo = QStringLiteral("fFormaPVB");
    x.titulo = QStringLiteral("Fechamento de Venda");
    // This test runs the other way from the "S" flags: only "N" refuses the late customer, so a
    // blank setting lets the sale go on.
    x.recusaAtrasado = a.AMB_VBVENDERCLIA == u"N";
    x.permissaoParcela = QStringLiteral("3.1.8");
    x.descontoMaximo = a.AMB_DESCMAXSNVB == u"S";
    // The percentage is copied even when descontoMaximo is off, so its value alone does not tell
    // whether a limit applies.
    x.descontoMaxPct = a.AMB_DESCMAXVB;
    x.semLinhasPeloTotal = true;
    x.parcelasDoPlano = true;
    x.numeraPlano = true;
    x.largurasPlano = {11, 14, 0, 40};
    x.chequeDatado = true;
    // With @E, the xBase picture function for European numbers, 2.5 shows as 2,50 %.
    x.pictureJurosConvenio = QStringLiteral("@E 999.99 %");
    // Texts are found by key, so the compiler does not catch a misspelt one. The prefix keeps
    // apart captions that share a name: NPar reads "Nro de Parcelas" under P., "Nro. Cheques"
    // under H. and "Nro. de Parcelas" under X.
    x.textos = {
        {"DataFin", S("Data da Finalização")},
        {"Total", S("Valor Total")},
        {"TipoDesc", S("Desconto em R$ ou %")},
        {"Desconto", S("Desconto")},
        {"V.DataFin", S("Data da Finalização:")},
        {"V.Total", S("Total:")},
        {"V.TipoDesc", S("Desc. R$ ou %:")},
        {"V.Desconto", S("Desconto:")},
        {"V.APagar", S("V.Total A Pagar:")},
        {"V.ValorPago", S("Valor Pago:")},
        {"V.Troco", S("Troco:")},
        {"P.semCliente", S("Vendas a prazo precisam ter um cliente cadastrado na venda, escolha o cliente.")},
        {"P.aindaSemCliente", S("O Cliente ainda não foi preenchido, se não preencher o campo do cliente não "
                                "poderá finalizar a venda a prazo.")},
        {"P.atraso", S("Cliente possui contas em atraso não é possível vender a prazo.")},
        {"P.TotalDesc", S("Valor Total c/Desconto")},
        {"P.NPar", S("Nro de Parcelas")},
        {"P.Espaco", S("Nro.Dias/Todo Dia")},
        {"P.Dias", S("Nro. de Dias")},
        {"P.Carencia", S("Carência de Dias 1ª Parc.")},
        {"P.Juros", S("Juros nas Parcelas (%)")},
        {"P.Entrada", S("Entrada")},
        {"P.VParcela", S("Valor de Cada Parcela")},
        {"P.APagar", S("Valor Total c/Desconto e Juros")},
        {"H.semCliente",
         S("Vendas com Cheque precisam ter um Cliente cadastrado na Venda, escolha o Cliente")},
        {"H.atraso", S("Cliente possui contas em atraso não é possível vender com cheques.")},
        {"H.APagar", S("Valor total c/ Desconto")},
        {"H.Entrada", S("Entrada")},
        {"H.NPar", S("Nro. Cheques")},
        {"H.grupoCheques", S("Inclusão de Cheques")},
        {"H.CHE_NUM", S("Número do Cheque")},
        {"H.maior",
         S("O valor total dos cheques é maior que o valor da venda, deseja finalizar a venda mesmo "
           "assim ?")},
        {"X.TipoDesc", S("Desconto em R$ ou em %")},
        {"X.TotalDesc", S("V.Total com Descontos")},
        {"X.NPar", S("Nro. de Parcelas")},
        {"X.Juros", S("Juros(%)")},
        {"X.Entrada", S("Entrada(R$)")},
        {"X.VParcela", S("Valor de Cada Parcela")},
        {"X.APagar", S("V.Total c/Desconto e Juros")}};
    return x;
}

