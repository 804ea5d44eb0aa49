// The sales area's two kinds of quote: the sales quote and the consigned
// sale, both turning into a counter sale.
#include "sales/orcamentos.h"

#include "data/ambiente.h"

// Maps the stored status letter to its grid label. The match is exact, so "A " with a trailing
// blank finds nothing; callers trim first, as the browse screen's status column does. The labels
// are padded to twelve characters, the length of "Transformado", so the text keeps one width
// whatever the status. An empty or unknown letter gives a null string, which shows as a blank
// cell.
QString RETORNASITUORC(const QString& s) {
    if (s == u"A") return QStringLiteral("Em Aberto   ");
    if (s == u"C") return QStringLiteral("Cancelado   ");
    if (s == u"T") return QStringLiteral("Transformado");
    return {};
}

// Same letters and same twelve-character padding as RETORNASITUORC, with the feminine endings that
// "venda consignada" needs. A new status letter has to be added to both functions, or one kind
// would show it blank.
QString RETORNASITUVCO(const QString& s) {
    if (s == u"A") return QStringLiteral("Em Aberto   ");
    if (s == u"C") return QStringLiteral("Cancelada   ");
    if (s == u"T") return QStringLiteral("Transformada");
    return {};
}

namespace orc {

namespace {

// Both kinds turn into a counter sale under the sale's own settings; a
// consignment's notes stay behind.
auto pedidoDeVenda(bool consignada) {
    // The kind is copied into the closure when the Tipo is built, while the AMB() settings are
    // read each time the closure runs. The static Tipo therefore doesn't freeze the settings as
    // they stood at first use.
    return [consignada](const QDate& data) {
        doc::PedidoTransformacao p;
        p.data = data;
        // Just the exact value "S" turns this on; an empty field or a lowercase "s" counts as off.
        p.baixar = AMB().AMB_BAIXARPROVB == u"S";
        // For a consigned sale the first operand is already false, so AMB_ORCOBSVB isn't
        // consulted. For a sales quote the setting alone decides.
        p.copiaObs = !consignada && AMB().AMB_ORCOBSVB == u"S";
        return p;
    };
}

}  // namespace

// Built on the first call and kept for the rest of the program, so callers may hold its address,
// as TX_ORC does in its tipo pointer. The language guarantees that the initialisation runs once
// even if two threads arrive together.
const Tipo& ORCAMENTO() {
    static const Tipo t = [] {
        Tipo x;
        // These three names reach the tables: descricao takes pre as the browse screen's master
        // and trabalho as its work table, and ALTERAQ opens linha through AREA.
        x.pre = QStringLiteral("ORC");
        x.linha = QStringLiteral("IOR");
        x.trabalho = QStringLiteral("TOR");
        // Messages are found by key at run time, so the compiler can't catch a misspelt or missing
        // one. The part before the dot groups them by operation, and endings such as ".C" and ".T"
        // follow the status letters. There is no "quant." group here because the quantity button,
        // whose handler asks for "quant.semLinha", is added for the consigned sale alone.
        x.textos = {
            {"log.novo", QStringLiteral("Novo Orçamento:")},
            {"log.cabec", QStringLiteral("Alterou Cabec.Orçamento:")},
            {"log.cancela", QStringLiteral("Orçamento Cancelado:")},
            {"cabec.naoEncontrado", QStringLiteral("Orçamento não Encontrado, tente novamente")},
            {"cabec.naoEncontrado.titulo", QStringLiteral("Informação !")},
            {"cabec.C", QStringLiteral("Orçamento Cancelado, não pode Alterar o Cabeçalho !")},
            {"cabec.T", QStringLiteral("Orçamento Transformado em Venda, não pode alterar o Cabeçalho !")},
            {"continuar.C", QStringLiteral("Orçamento Cancelado, não pode ser continuado !")},
            {"continuar.T", QStringLiteral("Orçamento Transformado em Venda, não pode ser continuado !")},
            {"linha.semProduto",
             QStringLiteral("Para incluir um item no orçamento é necessário escolher um produto.")},
            {"linha.quant", QStringLiteral("A quantidade deve ser maior que 0.")},
            {"linha.naoCadastrado", QStringLiteral("Produto não cadastrado, tente outro código.")},
            {"total.naoEncontrado",
             QStringLiteral("Não Consegui Encontrar o Orçamento para Atualizar o valor Total")},
            {"obs.naoEncontrado", QStringLiteral("Orçamento não Econtrado")},
            {"canc.naoEncontrado", QStringLiteral("Não Consegui Encontrar o Orçamento para Cancelar")},
            {"canc.C", QStringLiteral("Orçamento já Cancelado, não pode ser cancelado novamente !")},
            {"canc.transformadoLa", QStringLiteral("Este orçamento foi transformado em venda")},
            {"precos.naoEncontrado", QStringLiteral("Orçamento não Econtrado")},
            {"precos.totalNaoEncontrado",
             QStringLiteral("Não consegui encontrar o orçamento para atualizar o valor total.")},
            {"precos.semProduto",
             QStringLiteral(
                 "Produto não econtrado no cadastro, a atualização não foi completada com sucesso, tente "
                 "novamente, caso o problema persista entre em contato com o suporte técnico.")},
            {"transf.naoEncontrada", QStringLiteral("Orçamento não Econtrado")},
            {"transf.semLinhas",
             QStringLiteral(
                 "Nenhum Produto Cadastrado no Orçamento, somente é possível transformar um orçamento se "
                 "tiver pelo menos 1(um) produto cadastrado no Orçamento")},
            {"transf.C", QStringLiteral("Orçamento não pode ser transformado pois está cancelado")},
            {"transf.T", QStringLiteral("Este Orçamento já foi transformado em Venda")},
            {"transf.outra", QStringLiteral("Este Orçamento não pode ser Transformado")},
            {"transf.log", QStringLiteral("Orçamento Transformado em Venda:")},
            {"transf.sucesso", QStringLiteral("Orçamento Transformado com Sucesso, o Código da Venda é:")},
            {"transf.semProduto", QStringLiteral("Produto não Encontrado, faça a Reeindexação")},
        };
        x.destino = doc::PERFIL_VENDA;
        // Takes the value of x.consignada at this moment. This kind never assigns it and so passes
        // the default of Tipo.
        x.pedido = pedidoDeVenda(x.consignada);
        // Comes last because fonteDe receives x as filled so far; a field assigned after this call
        // would not be there for it to see.
        x.fonte = fonteDe(x);
        return x;
    }();
    return t;
}

// Built once and kept like ORCAMENTO, from a separate Tipo, so the two kinds share no tables or
// texts. What they do share is the target profile and the function that makes the order.
const Tipo& CONSIGNADA() {
    static const Tipo t = [] {
        Tipo x;
        x.pre = QStringLiteral("VCO");
        x.linha = QStringLiteral("IVC");
        x.trabalho = QStringLiteral("TVC");
        // This flag must be set before pedidoDeVenda is called below, since its value is copied
        // there. The screens also branch on it: it brings the transformation date field, the
        // "AlterarQ" button, and a third period, an extra sort order and an extra column in the
        // browse.
        x.consignada = true;
        // Goes with the "semCliente" text below, which the sales quote doesn't have because it
        // leaves this flag at its default.
        x.clienteObrigatorio = true;
        // Holds keys the sales quote lacks, among them "quant.semLinha", "canc.semProduto" and
        // "transf.semDevolver", whose wording deals with changing a line's quantity and returning
        // goods to stock. "transf.sucessoFim" begins with a line break, so it reads as a
        // continuation of another message.
        x.textos = {
            {"log.novo", QStringLiteral("Nova venda consignada:")},
            {"log.cabec", QStringLiteral("Alterou Cabec.Venda Consignada:")},
            {"log.cancela", QStringLiteral("Venda Consignada Cancelada:")},
            {"semCliente", QStringLiteral("O Campo do Código do Cliente precisa ser preenchido")},
            {"cabec.naoEncontrado", QStringLiteral("Venda Consignada não Encontrada, tente novamente")},
            {"cabec.naoEncontrado.titulo", QStringLiteral("Informação !")},
            {"cabec.C", QStringLiteral("Venda Consignada Cancelada, não pode Alterar o Cabeçalho !")},
            {"cabec.T",
             QStringLiteral("Venda Consignada Transformada em Venda, não pode alterar o Cabeçalho !")},
            {"continuar.C", QStringLiteral("Venda Consignada Cancelada, não pode ser continuada !")},
            {"continuar.T",
             QStringLiteral("Venda Consignada Transformada em Venda, não pode ser continuada !")},
            {"linha.semProduto", QStringLiteral("Para incluir um Item é necessário escolher um produto")},
            {"linha.quant", QStringLiteral("A Quantidade deve ser maior que 0")},
            {"linha.naoCadastrado", QStringLiteral("Não consegui pegar o Preço de Custo do Produto")},
            {"total.naoEncontrado",
             QStringLiteral("Não Consegui Encontrar a Venda Consignada para Atualizar o valor Total")},
            {"excluir.semProduto", QStringLiteral("Produto não Encontrado, tente novamente")},
            {"quant.semLinha",
             QStringLiteral(
                 "Nenhum produto foi selecionado no grid, para alterar a quantidade de um produto é "
                 "necessário escolher o produto que deseja alterar a quantidade no grid.")},
            {"quant.semProduto",
             QStringLiteral(
                 "O produto não foi encontrado, tente novamente, se o problema persistir entre em contato "
                 "com o suporte técnicio.")},
            {"quant.totalNaoEncontrado",
             QStringLiteral("Não consegui encontrar a venda consignada para atualizar o valor total.")},
            {"obs.naoEncontrado",
             QStringLiteral("Não encontrei a Venda Consignada para Gravar a Observação")},
            {"canc.naoEncontrado", QStringLiteral("Não Consegui Encontrar a Venda Consignada para Cancelar")},
            {"canc.C", QStringLiteral("Venda Consignada já Cancelada, não pode ser cancelada novamente !")},
            {"canc.transformadoLa", QStringLiteral("Esta venda consignada foi transformada em venda")},
            {"canc.semProduto", QStringLiteral("Não encontrei o Produto para devolver o Produto em Estoque")},
            {"transf.naoEncontrada",
             QStringLiteral("Não encontrei a Venda Consignada para Gravar a Data da Transformação em Venda")},
            {"transf.semLinhas",
             QStringLiteral(
                 "Nenhum Produto Cadastrado na Venda Consignada, somente é possível transformar um "
                 "orçamento se tiver pelo menos 1(um) produto cadastrado na Venda Consignada")},
            {"transf.C", QStringLiteral("Venda Consignada não pode ser transformada pois está cancelada")},
            {"transf.T", QStringLiteral("Esta Venda Consignada já foi transformada em Venda")},
            {"transf.outra", QStringLiteral("Esta Venda Consignada não pode ser Transformada")},
            {"transf.log", QStringLiteral("Venda Consignada Transformada em Venda:")},
            {"transf.sucesso",
             QStringLiteral("Venda consignada transformada com sucesso, o código da venda é:")},
            {"transf.sucessoFim",
             QStringLiteral(
                 "\r\nLembre de Finalizar a Venda para que os Produtos saiam do Estoque Efetivamente, "
                 "enquanto a venda não for finalizada os produtos continuarão constando em Estoque")},
            {"transf.semCusto", QStringLiteral("Não encontrei o produto para pegar o preço de custo.")},
            {"transf.semDevolver",
             QStringLiteral("Não encontrei o Produto para devolver o Produto ao Estoque")},
        };
        x.destino = doc::PERFIL_VENDA;
        // x.consignada is already true here, so the closure gives copiaObs = false even with
        // AMB_ORCOBSVB at "S", while baixar still follows AMB_BAIXARPROVB as it does for a sales
        // quote.
        x.pedido = pedidoDeVenda(x.consignada);
        x.fonte = fonteDe(x);
        return x;
    }();
    return t;
}

}  // namespace orc
