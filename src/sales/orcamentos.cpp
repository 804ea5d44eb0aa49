#include "sales/orcamentos.h"

#include <algorithm>

#include "base/pictures.h"
#include "common/numeros.h"
#include "data/ambiente.h"
#include "data/registros.h"
#include "engine/table.h"
#include "stock/estoque.h"

namespace orc {

namespace {

using fin::Recusa;

QString cod10(const QString& c) { return ZEROCOD(c, 10); }
bool vazio(const QString& s) { return s.trimmed().isEmpty(); }

// The header row in the unit's handle, locked; refused when missing.
engine::Table& cabecalho(fin::Livro& l, const Tipo& t, const QString& codigo, const QString& naoAchou) {
    engine::Table& m = l.tab(t.pre);
    m.clearScope();
    m.setOrder(1);
    if (!m.seek(cod10(codigo))) throw Recusa(t.texto(naoAchou));
    l.trava(m);
    return m;
}

// Lines may change only while the header is open: another station may have
// transformed or cancelled it since this one opened its dialog.
void confereAberto(const Tipo& t, engine::Table& m) {
    const QString s = m.str(t.campo("Situ"));
    if (s == u"C") throw Recusa(t.texto(QStringLiteral("continuar.C")));
    if (s == u"T") throw Recusa(t.texto(QStringLiteral("continuar.T")));
}

double somaLinhas(fin::Livro& l, const Tipo& t, const QString& codigo) {
    engine::Table& it = l.tab(t.linha);
    it.clearScope();
    it.setOrder(1);
    const QString c = cod10(codigo);
    it.setScope(c, c);
    double s = 0;
    for (it.goTop(); !it.eof(); it.skip()) s += it.num(t.campoLinha("Quant")) * it.num(t.campoLinha("Valor"));
    it.clearScope();
    return ARRED(s);
}

// The stored total follows the lines as they now are.
void gravaTotal(fin::Livro& l, const Tipo& t, const QString& codigo, const QString& naoAchou) {
    const double s = somaLinhas(l, t, codigo);
    engine::Table& m = cabecalho(l, t, codigo, naoAchou);
    m.setValue(t.campo("Total"), s);
    m.commit();
}

// The line at `registro`, when it belongs to the document.
bool linhaDoDocumento(engine::Table& it, const Tipo& t, const QString& codigo, int registro) {
    it.clearScope();
    if (registro <= 0 || registro > it.recCount()) return false;
    it.goTo(registro);
    return !it.deleted() && it.str(t.campoDocLinha()) == cod10(codigo);
}

}  // namespace

QString proximoCodigo(const Tipo& t) {
    fin::Livro l;
    engine::Table& m = l.tab(t.pre);
    m.clearScope();
    m.setOrder(1);
    m.goBottom();
    return m.eof() ? QStringLiteral("0000000001")
                   : QString::number(m.str(t.campo("Codigo")).trimmed().toLongLong() + 1)
                         .rightJustified(10, u'0');
}

QString sequenciaAtual(const Tipo& t, const QString& codigo) {
    fin::Livro l;
    engine::Table& it = l.tab(t.linha);
    it.clearScope();
    it.setOrder(2);
    const QString c = cod10(codigo);
    it.setScope(c + QStringLiteral("999"), c + QStringLiteral("000"));
    it.goTop();
    const QString s = it.eof() ? QStringLiteral("000") : it.str(t.campoLinha("Sequen"));
    it.clearScope();
    return s;
}

double total(const Tipo& t, const QString& codigo) {
    fin::Livro l;
    return somaLinhas(l, t, codigo);
}

Resultado novoCabecalho(const Tipo& t, Cabecalho& c, bool& trocou, QStringList& logs) {
    trocou = false;
    if (t.clienteObrigatorio && vazio(c.codCli))
        return {.ok = false,
                .mensagem = t.texto(QStringLiteral("semCliente")),
                .titulo = QStringLiteral("Informação")};
    Resultado r = fin::executa([&](fin::Livro& l) {
        const QString codigo = fin::novoCodigo(l, t.pre, t.campo("Codigo"), 10, 1, c.codigo, &trocou);
        engine::Table& m = l.tab(t.pre);
        m.setValue(t.campo("Data"), c.data);
        m.setValue(t.campo("Prazo"), c.prazo);
        m.setValue(t.campo("CodCli"), c.codCli.trimmed());
        m.setValue(t.campo("Situ"), QStringLiteral("A"));
        if (!vazio(c.codVen)) m.setValue(t.campo("CodVen"), ZEROCOD(c.codVen, 4));
        m.commit();
        c.codigo = codigo;
    });
    if (r) logs << t.texto(QStringLiteral("log.novo")) + c.codigo;
    return r;
}

Resultado alteraCabecalho(const Tipo& t, const Cabecalho& c, QStringList& logs) {
    if (t.clienteObrigatorio && vazio(c.codCli))
        return {.ok = false,
                .mensagem = t.texto(QStringLiteral("semCliente")),
                .titulo = QStringLiteral("Informação")};
    Resultado r = fin::executa([&](fin::Livro& l) {
        engine::Table& m = l.tab(t.pre);
        m.clearScope();
        m.setOrder(1);
        if (!m.seek(cod10(c.codigo)))
            throw Recusa(t.texto(QStringLiteral("cabec.naoEncontrado")), QStringLiteral("Informação !"));
        l.trava(m);
        const QString s = m.str(t.campo("Situ"));
        if (s == u"C") throw Recusa(t.texto(QStringLiteral("cabec.C")));
        if (s == u"T") throw Recusa(t.texto(QStringLiteral("cabec.T")));
        m.setValue(t.campo("Data"), c.data);
        m.setValue(t.campo("Prazo"), c.prazo);
        m.setValue(t.campo("CodCli"), c.codCli.trimmed());
        if (!vazio(c.codVen)) m.setValue(t.campo("CodVen"), ZEROCOD(c.codVen, 4));
        m.commit();
    });
    if (r) logs << t.texto(QStringLiteral("log.cabec")) + cod10(c.codigo);
    return r;
}

Resultado incluiLinha(const Tipo& t, const QString& codigo, const Linha& ln, QString& sequencia) {
    if (vazio(ln.produto))
        return {.ok = false,
                .mensagem = t.texto(QStringLiteral("linha.semProduto")),
                .titulo = QStringLiteral("Informação")};
    if (ln.quant <= 0)
        return {.ok = false,
                .mensagem = t.texto(QStringLiteral("linha.quant")),
                .titulo = QStringLiteral("Informação")};
    QString seq;
    Resultado r = fin::executa([&](fin::Livro& l) {
        const QString codPro = PROCOD(ln.produto);
        engine::Table& pro = l.tab(QStringLiteral("PRO"));
        pro.clearScope();
        pro.setOrder(1);
        if (!pro.seek(codPro)) throw Recusa(t.texto(QStringLiteral("linha.naoCadastrado")));
        confereAberto(t, cabecalho(l, t, codigo, QStringLiteral("total.naoEncontrado")));
        if (t.consignada) {
            estq::Estoque est(l);
            est.ajustaSemDiario(codPro, -ln.quant);
        }
        engine::Table& it = l.tab(t.linha);
        // Past the highest stored sequence too: another station may have
        // added lines to the same document since this dialog read it.
        it.clearScope();
        it.setOrder(2);
        const QString c = cod10(codigo);
        it.setScope(c + QStringLiteral("999"), c + QStringLiteral("000"));
        it.goTop();
        const int guardada = it.eof() ? 0 : it.str(t.campoLinha("Sequen")).toInt();
        it.clearScope();
        seq = QString::number(std::max(sequencia.toInt(), guardada) + 1).rightJustified(3, u'0');
        l.acrescenta(it);
        it.setValue(t.campoDocLinha(), cod10(codigo));
        it.setValue(t.campoLinha("CodPRO"), codPro);
        it.setValue(t.campoLinha("Quant"), ln.quant);
        it.setValue(t.campoLinha("Valor"), ln.valor);
        it.setValue(t.campoLinha("Sequen"), seq);
        it.commit();
        gravaTotal(l, t, codigo, QStringLiteral("total.naoEncontrado"));
    });
    if (r) sequencia = seq;
    return r;
}

Resultado excluiLinha(const Tipo& t, const QString& codigo, int registro) {
    return fin::executa([&](fin::Livro& l) {
        engine::Table& it = l.tab(t.linha);
        if (!linhaDoDocumento(it, t, codigo, registro))
            throw Recusa(QStringLiteral("Não existe nada para Excluir"));
        l.trava(it);
        const QString codPro = it.str(t.campoLinha("CodPRO"));
        const double q = it.num(t.campoLinha("Quant"));
        confereAberto(t, cabecalho(l, t, codigo, QStringLiteral("total.naoEncontrado")));
        if (t.consignada) {
            estq::Estoque est(l);
            if (!est.ajustaSemDiario(codPro, q)) throw Recusa(t.texto(QStringLiteral("excluir.semProduto")));
        }
        it.goTo(registro);
        it.deleteRow();
        gravaTotal(l, t, codigo, QStringLiteral("total.naoEncontrado"));
    });
}

Resultado alteraQuantidade(const Tipo& t, const QString& codigo, int registro, double nova) {
    return fin::executa([&](fin::Livro& l) {
        engine::Table& it = l.tab(t.linha);
        if (!linhaDoDocumento(it, t, codigo, registro))
            throw Recusa(t.texto(QStringLiteral("quant.semLinha")));
        l.trava(it);
        const double atual = it.num(t.campoLinha("Quant"));
        const QString codPro = it.str(t.campoLinha("CodPRO"));
        if (nova <= 0) throw Recusa(QStringLiteral("A nova quantidade deve ser maior que 0."));
        if (nova == atual)
            throw Recusa(QStringLiteral(
                "Não existe nada para alterar pois a quantidade atual é igual a nova quantidade."));
        confereAberto(t, cabecalho(l, t, codigo, QStringLiteral("quant.totalNaoEncontrado")));
        if (t.consignada) {
            estq::Estoque est(l);
            if (!est.ajustaSemDiario(codPro, atual - nova))
                throw Recusa(t.texto(QStringLiteral("quant.semProduto")));
        }
        it.goTo(registro);
        it.setValue(t.campoLinha("Quant"), nova);
        it.commit();
        gravaTotal(l, t, codigo, QStringLiteral("quant.totalNaoEncontrado"));
    });
}

Resultado gravaObs(const Tipo& t, const QString& codigo, const QString& obs) {
    return fin::executa([&](fin::Livro& l) {
        engine::Table& m = cabecalho(l, t, codigo, QStringLiteral("obs.naoEncontrado"));
        m.setValue(t.campo("OBS"), obs.left(300));
        m.commit();
    });
}

Resultado cancela(const Tipo& t, const QString& codigo, QStringList& avisos, QStringList& logs) {
    QStringList faltas;
    Resultado r = fin::executa([&](fin::Livro& l) {
        engine::Table& m = cabecalho(l, t, codigo, QStringLiteral("canc.naoEncontrado"));
        const QString s = m.str(t.campo("Situ"));
        if (s == u"C") throw Recusa(t.texto(QStringLiteral("canc.C")));
        const int reg = m.recNo();
        // Only goods still with the customer come back; a transformed
        // consignment's goods belong to its sale.
        if (t.consignada && s == u"A") {
            engine::Table& it = l.tab(t.linha);
            it.clearScope();
            it.setOrder(1);
            const QString c = cod10(codigo);
            it.setScope(c, c);
            QList<std::pair<QString, double>> linhas;
            for (it.goTop(); !it.eof(); it.skip())
                linhas << std::make_pair(it.str(t.campoLinha("CodPRO")), it.num(t.campoLinha("Quant")));
            it.clearScope();
            estq::Estoque est(l);
            for (const auto& [pro, q] : linhas)
                if (!est.ajustaSemDiario(pro, q) && faltas.isEmpty())
                    faltas << t.texto(QStringLiteral("canc.semProduto"));
        }
        m.clearScope();
        m.goTo(reg);
        m.setValue(t.campo("Situ"), QStringLiteral("C"));
        m.commit();
    });
    if (r) {
        avisos << faltas;
        logs << t.texto(QStringLiteral("log.cancela")) + cod10(codigo);
    }
    return r;
}

Resultado atualizaPrecos(const Tipo& t, const QString& codigo, QString& relatorio, QString& parou) {
    relatorio.clear();
    parou.clear();
    QString rel, stop;
    Resultado r = fin::executa([&](fin::Livro& l) {
        cabecalho(l, t, codigo, QStringLiteral("precos.naoEncontrado"));
        engine::Table& it = l.tab(t.linha);
        const QList<int> regs = registrosDaChave(it, 1, cod10(codigo));
        engine::Table& pro = l.tab(QStringLiteral("PRO"));
        pro.clearScope();
        pro.setOrder(1);
        const QString pic = QStringLiteral("@E 999,999,999.99");
        for (int reg : regs) {
            it.goTo(reg);
            const QString codPro = it.str(t.campoLinha("CodPRO"));
            if (!pro.seek(codPro)) {
                stop = t.texto(QStringLiteral("precos.semProduto"));
                break;
            }
            const double antigo = it.num(t.campoLinha("Valor"));
            const double novo = pro.num(QStringLiteral("PRO_PVenda"));
            if (ARRED(antigo) == ARRED(novo)) continue;
            l.trava(it);
            it.setValue(t.campoLinha("Valor"), novo);
            it.commit();
            rel += QStringLiteral("O produto:") + codPro + QStringLiteral(" mudou o preço de R$ ") +
                   kit::TRANSFORM(antigo, pic).trimmed() + QStringLiteral(" para R$ ") +
                   kit::TRANSFORM(novo, pic).trimmed() + QStringLiteral("\r\n");
        }
        if (!rel.isEmpty()) gravaTotal(l, t, codigo, QStringLiteral("precos.totalNaoEncontrado"));
    });
    if (r) {
        relatorio = rel;
        parou = stop;
    }
    return r;
}

Resultado transforma(const Tipo& t, const QString& codigo, const QDate& data, doc::Transformado& out) {
    doc::PedidoTransformacao p;
    p.data = data;
    p.baixar = AMB().AMB_BAIXARPROVB == u"S";
    p.copiaObs = !t.consignada && AMB().AMB_ORCOBSVB == u"S";
    return doc::transforma(t.fonte, doc::PERFIL_VENDA(), codigo, p, out);
}

}  // namespace orc

QString RETORNASITUORC(const QString& s) {
    if (s == u"A") return QStringLiteral("Em Aberto   ");
    if (s == u"C") return QStringLiteral("Cancelado   ");
    if (s == u"T") return QStringLiteral("Transformado");
    return {};
}

QString RETORNASITUVCO(const QString& s) {
    if (s == u"A") return QStringLiteral("Em Aberto   ");
    if (s == u"C") return QStringLiteral("Cancelada   ");
    if (s == u"T") return QStringLiteral("Transformada");
    return {};
}

namespace orc {

// The transformer's view of a quote or a consigned sale.
static doc::Fonte fonteDe(const Tipo& t) {
    doc::Fonte f;
    f.mestre = t.pre;
    f.campoCodigo = t.campo("Codigo");
    f.campoSituacao = t.campo("Situ");
    f.campoDestino = t.campo("CodVB");
    f.campoData = t.campo("Data");
    f.campoCliente = t.campo("CodCli");
    f.campoVendedor = t.campo("CodVen");
    f.campoObs = t.campo("OBS");
    f.linhas = t.linha;
    f.linhaDoc = t.campoDocLinha();
    f.linhaProduto = t.campoLinha("CodPRO");
    f.linhaQuant = t.campoLinha("Quant");
    f.linhaValor = t.campoLinha("Valor");
    f.linhaSequen = t.campoLinha("Sequen");
    f.consignada = t.consignada;
    if (t.consignada) f.campoDataTransf = t.campo("DTVB");
    for (const char* id : {"naoEncontrada", "semLinhas", "C", "T", "outra", "log", "sucesso", "sucessoFim",
                           "semProduto", "semCusto", "semDevolver"}) {
        const QString k = QStringLiteral("transf.") + QLatin1String(id);
        if (t.textos.contains(k)) f.textos.insert(QLatin1String(id), t.textos.value(k));
    }
    return f;
}

const Tipo& ORCAMENTO() {
    static const Tipo t = [] {
        Tipo x;
        x.pre = QStringLiteral("ORC");
        x.linha = QStringLiteral("IOR");
        x.trabalho = QStringLiteral("TOR");
        x.textos = {
            {"log.novo", QStringLiteral("Novo Orçamento:")},
            {"log.cabec", QStringLiteral("Alterou Cabec.Orçamento:")},
            {"log.cancela", QStringLiteral("Orçamento Cancelado:")},
            {"cabec.naoEncontrado", QStringLiteral("Orçamento não Encontrado, tente novamente")},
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
        x.fonte = fonteDe(x);
        return x;
    }();
    return t;
}

const Tipo& CONSIGNADA() {
    static const Tipo t = [] {
        Tipo x;
        x.pre = QStringLiteral("VCO");
        x.linha = QStringLiteral("IVC");
        x.trabalho = QStringLiteral("TVC");
        x.consignada = true;
        x.clienteObrigatorio = true;
        x.textos = {
            {"log.novo", QStringLiteral("Nova venda consignada:")},
            {"log.cabec", QStringLiteral("Alterou Cabec.Venda Consignada:")},
            {"log.cancela", QStringLiteral("Venda Consignada Cancelada:")},
            {"semCliente", QStringLiteral("O Campo do Código do Cliente precisa ser preenchido")},
            {"cabec.naoEncontrado", QStringLiteral("Venda Consignada não Encontrada, tente novamente")},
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
        x.fonte = fonteDe(x);
        return x;
    }();
    return t;
}

}  // namespace orc
