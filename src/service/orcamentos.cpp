/*
 * Describes service-order quotes to the generic quote component: one profile object holds the
 * table prefixes, switches, messages and the hooks for turning a quote into a service order. The
 * profile is built on first use and then shared, while the settings that steer a transformation
 * are read inside a callback. A separate helper turns the one-letter status into padded text.
 */
#include "service/orcamentos.h"

#include "data/ambiente.h"
#include "engine/table.h"

namespace ors {

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// The lambda runs once, on the first call. Later calls return the same object, so the reference
// stays good until the program ends.
const orc::Tipo& ORCAMENTO_OS() {
    static const orc::Tipo t = [] {
        orc::Tipo x;
        x.pre = QStringLiteral("ORS");
        x.linha = QStringLiteral("IOO");
        x.trabalho = QStringLiteral("TOO");
        x.nomeTotal = QStringLiteral("ValorT");
        x.servicos = true;
        x.confereCadastro = false;
        x.totalPorLinha = x.totalNoNovo = x.totalNoCabecalho = true;
        x.precosDoMaisNovo = true;
        // Ends in a blank because the status texts are appended to it. It shares its name with the
        // namespace, yet orc::fonteDe below still resolves, since a name before :: ignores
        // variables.
        const QString orc = S("Orçamento de Ordem de Serviço ");
        const QString naoEncontrado =
            S(" não econtrado no cadastro, a atualização não foi completada com "
              "sucesso, tente novamente, caso o problema persista entre em contato "
              "com o suporte técnico.");
        // Keys ending in .C and .T follow the status letters of RETORNASITUORS: canc.C answers a
        // quote already cancelled, transf.T one already transformed.
        x.textos = {
            {"log.novo", S("Novo Orçameto de O.S.:")},
            {"log.cabec", S("Alt.Cabec.Orçameto de O.S.:")},
            {"log.cancela", S("Canc.de Orçamento de O.S.:")},
            {"cabec.naoEncontrado", orc + S("não Encontrado, tente novamente")},
            {"cabec.C", orc + S("Cancelado, não pode Alterar o Cabeçalho !")},
            {"cabec.T", orc + S("Transformado em Ordem de Serviço, não pode Alterar o Cabeçalho !")},
            {"continuar.C", orc + S("Cancelado, não pode ser continuado !")},
            {"continuar.T", orc + S("Transformado em Ordem de Serviço, não pode ser continuado !")},
            {"linha.semProduto", S("Para incluir um Item é necessário escolher um produto")},
            {"linha.semServico", S("É necessário preencher o Código do Serviço")},
            {"linha.quant", S("A Quantidade deve ser maior que 0")},
            {"total.naoEncontrado", S("Não Consegui Encontrar o Orçamento para Atualizar o valor Total")},
            {"obs.naoEncontrado",
             S("Não Encontrei o Orçamento de Ordem de Serviço para Gravar a Observação, tente novamente")},
            {"canc.naoEncontrado", S("Não Consegui Encontrar o Orçamento de Ordem de Serviço para Cancelar")},
            {"canc.C",
             S("Orçamento de Ordem de Ordem de Serviço já Cancelado, não pode ser cancelado novamente !")},
            {"canc.transformadoLa",
             S("Este orçamento de ordem de serviço foi transformado em ordem de serviço")},
            {"precos.totalNaoEncontrado",
             S("Não consegui encontrar o orçamento para atualizar o valor total.")},
            {"precos.semProduto", S("Produto") + naoEncontrado},
            {"precos.semServico", S("Serviço") + naoEncontrado},
            {"transf.naoEncontrada", S("Orçamento de Ordem de Serviço não Econtrado.")},
            {"transf.semLinhas",
             S("Nenhum Produto ou Serviço Cadastrado no Orçamento, somente é possível transformar um "
               "orçamento se tiver pelo menos 1(um) produto ou serviço cadastrado no Orçamento")},
            {"transf.C", orc + S("Cancelado, não pode ser Transformado em Ordem de Serviço  !")},
            {"transf.T",
             orc + S("já Transformado em Ordem de Serviço, não pode ser transformado novamente !")},
            {"transf.outra",
             S("Orçamento de Ordem de Serviço não está em aberto, não pode ser transformado.")},
            {"transf.log", S("Orçamento Transformado em O.S.:")},
            {"transf.sucesso", S("Orçamento Transformado com Sucesso, o Código da Ordem de Serviços é:")},
            {"transf.semProduto", S("Produto não encontrado, faça a reeindexação.")},
        };
        // Hands over the function itself, not the profile it returns.
        x.destino = doc::PERFIL_OS;
        // Reads the settings at each call although the profile is static, so a change counts from
        // the next call on. An exact S turns a switch on; the date is not used.
        x.pedido = [](const QDate&) {
            doc::PedidoTransformacao p;
            p.baixar = AMB().AMB_BAIXARPROOS == u"S";
            p.copiaObs = AMB().AMB_ORSOBSOS == u"S";
            return p;
        };
        // Receives x as filled so far, so the fields above must come first. The two assignments
        // below adjust the result and would be overwritten if made before it.
        x.fonte = orc::fonteDe(x);
        x.fonte.campoDestino = QStringLiteral("ORS_CodOS");
        // The custom fields, the deadline and the validity date go along.
        x.fonte.cabecalhoExtra = [](engine::Table& o, engine::Table& vb) {
            // The numbers match on both sides: ORS_Campo3 goes to VB_Campo3.
            for (int i = 1; i <= 5; ++i)
                vb.setValue(QStringLiteral("VB_Campo%1").arg(i), o.str(QStringLiteral("ORS_Campo%1").arg(i)));
            vb.setValue(QStringLiteral("VB_Prazo"), o.date(QStringLiteral("ORS_Prazo")));
            vb.setValue(QStringLiteral("VB_Valid"), o.date(QStringLiteral("ORS_Valid")));
        };
        return x;
    }();
    return t;
}

// Each result is 12 characters wide, so the two shorter words carry three blanks. An empty,
// lower-case or unknown status gives 12 blanks.
QString RETORNASITUORS(const QString& situ) {
    if (situ == u"A") return S("Em Aberto   ");
    if (situ == u"C") return S("Cancelado   ");
    if (situ == u"T") return S("Transformado");
    return QString(12, u' ');
}

}  // namespace ors
