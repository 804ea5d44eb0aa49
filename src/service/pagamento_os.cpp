// The payment dialogs of a service order: the document screens' payment
// dialogs with the order's captions, messages and settings; the amounts
// split into products and services by the profile.
#include "data/ambiente.h"
#include "docscreens/pagamento.h"
#include "documents/documento.h"
#include "service/servicos.h"

namespace {

// The captions carry accented letters, so this file must stay saved as UTF-8 for them to decode
// correctly.
QString S(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Built when used: the settings are read at that moment.
tdoc::Documento pagamentoOS() {
    // The S/N settings become plain booleans below. A Documento built before a settings change
    // therefore keeps the old answers, and a caller that wants the new ones has to call this
    // function again.
    const Ambiente& a = AMB();
    tdoc::Documento x;
    // Only the address is kept: the profile belongs to doc, and x neither owns nor copies it.
    x.perfil = &doc::PERFIL_OS();
    x.letras = QStringLiteral("OS");
    x.perguntaImprime = S("Deseja Imprimir o Comprovante de Ordem de Serviço ?");
    // Compared with N, not S: a blank or unknown setting still prints directly. The tests against
    // S below work the other way round and leave a blank setting off.
    x.imprimeDireto = a.AMB_IMPRIMIRDOS != u"N";
    // This switch and the number of copies on the next line are separate settings, passed on as
    // they are; the number is filled in even when the switch is off.
    x.copiasAutomaticas = a.AMB_COPIASAOS == u"S";
    x.copias = a.AMB_NROCOPIASOS;
    x.carne = a.AMB_OSCARNE == u"S";
    x.buscaCliente = QStringLiteral("Tela_CLIOS");
    x.novoCliente = false;
    x.semDocumento = S("Não Encontrei a O.S. para gravar o Cliente");
    x.dialogo = QStringLiteral("fFormaPOS");
    x.titulo = S("Fechamento de Ordem de Serviço");
    x.juntos = true;
    // The sense is inverted here: the setting says whether selling is allowed, the field whether
    // it is refused. N refuses, and a blank setting does not.
    x.recusaAtrasado = a.AMB_OSVENDERCLIA == u"N";
    x.permissaoParcela = QStringLiteral("3.2.8");
    // Products and services have separate discount limits, each a switch with its percentage. The
    // fields ending in S belong to services, the two without it to products.
    x.descontoMaximo = a.AMB_DESCMAXSNPOS == u"S";
    x.descontoMaxPct = a.AMB_DESCMAXPOS;
    x.descontoMaximoS = a.AMB_DESCMAXSNSOS == u"S";
    x.descontoMaxPctS = a.AMB_DESCMAXSOS;
    x.chequeSituacao = true;
    x.convenioNoCampo = true;
    x.pictureJurosConvenio = QStringLiteral("@E 999,999.99 %");
    // One wording shared by the V, P and H entries; the X entry has its own text.
    const QString naoEncontrada = S("Não Encontrei a Ordem de Serviço para Consultar");
    // The prefix of a key names the payment form, as the Cab entries show: V is cash, P
    // instalments, H cheques and X agreement. The same suffix stands for the same item in each, so
    // V.DescP, P.DescP, H.DescP and X.DescP all caption the product discount. The first four keys
    // have no prefix. A caption changed for one form has to be changed in the others too if they
    // should agree.
    x.textos = {
        {"DataFin", S("Data da Finalização")},
        {"Total", S("Valor Total")},
        {"Produtos", S("Valor Total dos Produtos")},
        {"Servicos", S("Valor Total dos Serviços")},
        {"V.naoEncontrado", naoEncontrada},
        {"V.Cab", S("Forma de Pagamento: A Vista")},
        {"V.DataFin", S("Data da Finalização:")},
        {"V.Total", S("Valor Total:")},
        {"V.Produtos", S("Valor Total dos Produtos:")},
        {"V.TipoDescP", S("Desconto de Prod. em R$  ou %:")},
        {"V.DescP", S("Desconto dos Produtos:")},
        {"V.ProdDesc", S("Valor dos Produtos com Desconto:")},
        {"V.Servicos", S("Valor dos Serviços:")},
        {"V.TipoDescS", S("Desconto de Serviço em R$ ou %:")},
        {"V.DescS", S("Desconto dos Serviços:")},
        {"V.ServDesc", S("Valor dos Serviços com Desconto:")},
        {"V.TotDesc", S("Valor Total dos Descontos:")},
        {"V.APagar", S("Valor Total a Pagar:")},
        {"V.ValorPago", S("Valor Pago:")},
        {"V.Troco", S("Troco:")},
        {"P.naoEncontrado", naoEncontrada},
        {"P.Cab", S("Forma de Pagamento: A Prazo")},
        {"P.semCliente",
         S("Ordens de serviço a prazo precisam ter um cliente cadastrado na ordem de serviço, "
           "escolha o cliente.")},
        {"P.aindaSemCliente", S("O cliente ainda não foi preenchido, se não preencher o campo do cliente não "
                                "poderá finalizar a ordem de serviço a prazo.")},
        {"P.atraso", S("Cliente possui contas em atraso não é possível faturar a ordem de serviço a prazo.")},
        {"P.TipoDescP", S("Desc.em R$ ou % nos Produtos")},
        {"P.DescP", S("Desconto nos Produtos")},
        {"P.ProdDesc", S("Valor dos Produtos c/Desc.")},
        {"P.TipoDescS", S("Desc.em R$ ou % nos Serviços")},
        {"P.DescS", S("Desconto nos Serviços")},
        {"P.ServDesc", S("Valor dos Serviços c/Desc.")},
        {"P.TotDesc", S("V.Total dos Desc.")},
        {"P.TotalDesc", S("Valor Total c/Descontos")},
        {"P.NPar", S("Nro. de Parcelas")},
        {"P.Espaco", S("Nro.Dias/Todo Dia")},
        {"P.Dias", S("Nro. de Dias")},
        {"P.Carencia", S("Carência de Dias 1ª Parcela")},
        {"P.Juros", S("Juros nas Parcelas(%)")},
        {"P.Entrada", S("Entrada")},
        {"P.VParcela", S("Valor de Cada Parcela")},
        {"P.APagar", S("V.Total c/Desc. e Juros")},
        {"H.naoEncontrado", naoEncontrada},
        {"H.Cab", S("Forma de Pagamento: Cheque")},
        {"H.semCliente", S("O.S. com Cheques precisam ter um Cliente cadastrado na O.S., escolha o Cliente")},
        {"H.atraso",
         S("Cliente possui contas em atraso não é possível faturar a ordem de serviço com cheques.")},
        {"H.grupoVenda", S("Dados da Venda")},
        {"H.TipoDescP", S("Desc. em R$ ou % nos Produtos ")},
        {"H.DescP", S("Desconto nos Produtos")},
        {"H.ProdDesc", S("Valor Total dos Prod. c/ Desc.")},
        {"H.TipoDescS", S("Desconto em R$ ou % nos Serviços")},
        {"H.DescS", S("Desconto nos Serviços")},
        {"H.ServDesc", S("V.Total dos Serv. c/ Desc.")},
        {"H.TotDesc", S("Valor Total dos Desc.")},
        {"H.APagar", S("Valor Total com Descontos")},
        {"H.Entrada", S("Entrada")},
        {"H.NPar", S("Número de Cheques")},
        {"H.grupoCheques", S("Dados dos Cheques")},
        {"H.CHE_NUM", S("Nro. do Cheque")},
        {"H.maior", S("O Valor dos Cheques é maior que o Valor da Ordem de Serviço, deseja finalizar a venda "
                      "mesmo assim ?")},
        {"X.naoEncontrado", S("Não encontrei a ordem de serviço para consultar.")},
        {"X.Cab", S("Forma de Pagamento: Convênio")},
        {"X.TipoDescP", S("Desc.Prod. em R$ ou em %")},
        {"X.DescP", S("Desconto dos Produtos")},
        {"X.ProdDesc", S("Valor dos Produtos com Desc.")},
        {"X.TipoDescS", S("Desc.Serv. em R$ ou em %")},
        {"X.DescS", S("Desconto dos Serviços")},
        {"X.ServDesc", S("Valor dos Serviços com Desc.")},
        {"X.TotDesc", S("Valor Total dos Descontos")},
        {"X.TotalDesc", S("Valor Total c/Descontos")},
        {"X.NPar", S("Nro. de Parcelas")},
        {"X.Juros", S("Juros(%)")},
        {"X.Entrada", S("Entrada(R$)")},
        {"X.VParcela", S("Valor de Cada Parcela")},
        {"X.APagar", S("V.Total c/Descontos e Juros")}};
    // Returned by value, so each caller gets its own captions and switches, while the profile
    // behind the pointer stays shared.
    return x;
}

