#include "service/orcamentos.h"

#include <algorithm>

#include "base/pictures.h"
#include "common/numeros.h"
#include "data/ambiente.h"
#include "data/registros.h"
#include "engine/table.h"

namespace ors {

namespace {

using fin::Recusa;
QString S(const char* s) { return QString::fromUtf8(s); }
QString cod10(const QString& c) { return ZEROCOD(c, 10); }
bool vazio(const QString& s) { return s.trimmed().isEmpty(); }

bool achaOrcamento(fin::Livro& l, const QString& codigo) {
    engine::Table& t = l.tab(QStringLiteral("ORS"));
    t.clearScope();
    t.setOrder(1);
    return t.seek(cod10(codigo));
}

double totalEm(fin::Livro& l, const QString& codigo) {
    engine::Table& t = l.tab(QStringLiteral("IOO"));
    t.clearScope();
    t.setOrder(1);
    t.setScope(cod10(codigo), cod10(codigo));
    double s = 0;
    for (t.goTop(); !t.eof(); t.skip())
        s += ARRED(t.num(QStringLiteral("IOO_Quant")) * t.num(QStringLiteral("IOO_Valor")));
    t.clearScope();
    return ARRED(s);
}

// Stores the lines' total in the header (the header must exist).
void gravaTotal(fin::Livro& l, const QString& codigo, const QString& falta) {
    const double tot = totalEm(l, codigo);
    if (!achaOrcamento(l, codigo)) throw Recusa(falta);
    engine::Table& t = l.tab(QStringLiteral("ORS"));
    l.trava(t);
    t.setValue(QStringLiteral("ORS_ValorT"), tot);
    t.commit();
}

const QString kSemTotal = QStringLiteral("Não Consegui Encontrar o Orçamento para Atualizar o valor Total");

}  // namespace

const doc::Fonte& FONTE_ORS() {
    static const doc::Fonte f = [] {
        doc::Fonte x;
        x.mestre = QStringLiteral("ORS");
        x.campoCodigo = QStringLiteral("ORS_Codigo");
        x.campoSituacao = QStringLiteral("ORS_Situ");
        x.campoDestino = QStringLiteral("ORS_CodOS");
        x.campoData = QStringLiteral("ORS_Data");
        x.campoCliente = QStringLiteral("ORS_CodCli");
        x.campoVendedor = QStringLiteral("ORS_CodVen");
        x.campoObs = QStringLiteral("ORS_OBS");
        x.linhas = QStringLiteral("IOO");
        x.linhaDoc = QStringLiteral("IOO_CodORS");
        x.linhaProduto = QStringLiteral("IOO_CodPro");
        x.linhaQuant = QStringLiteral("IOO_Quant");
        x.linhaValor = QStringLiteral("IOO_Valor");
        x.linhaSequen = QStringLiteral("IOO_Sequen");
        x.linhaTipo = QStringLiteral("IOO_Tipo");
        // The custom fields, the deadline and the validity date go along.
        x.cabecalhoExtra = [](engine::Table& o, engine::Table& vb) {
            for (int i = 1; i <= 5; ++i)
                vb.setValue(QStringLiteral("VB_Campo%1").arg(i), o.str(QStringLiteral("ORS_Campo%1").arg(i)));
            vb.setValue(QStringLiteral("VB_Prazo"), o.date(QStringLiteral("ORS_Prazo")));
            vb.setValue(QStringLiteral("VB_Valid"), o.date(QStringLiteral("ORS_Valid")));
        };
        x.textos = {
            {"naoEncontrada", S("Orçamento de Ordem de Serviço não Econtrado.")},
            {"semLinhas",
             S("Nenhum Produto ou Serviço Cadastrado no Orçamento, somente é possível transformar um "
               "orçamento se tiver pelo menos 1(um) produto ou serviço cadastrado no Orçamento")},
            {"C",
             S("Orçamento de Ordem de Serviço Cancelado, não pode ser Transformado em Ordem de Serviço  !")},
            {"T",
             S("Orçamento de Ordem de Serviço já Transformado em Ordem de Serviço, não pode ser transformado "
               "novamente !")},
            {"outra", S("Orçamento de Ordem de Serviço não está em aberto, não pode ser transformado.")},
            {"log", S("Orçamento Transformado em O.S.:")},
            {"sucesso", S("Orçamento Transformado com Sucesso, o Código da Ordem de Serviços é:")},
            {"semProduto", S("Produto não encontrado, faça a reeindexação.")},
        };
        return x;
    }();
    return f;
}

QString RETORNASITUORS(const QString& situ) {
    if (situ == u"A") return S("Em Aberto   ");
    if (situ == u"C") return S("Cancelado   ");
    if (situ == u"T") return S("Transformado");
    return QString(12, u' ');
}

QString proximoCodigo() {
    fin::Livro l;
    engine::Table& t = l.tab(QStringLiteral("ORS"));
    t.clearScope();
    t.setOrder(1);
    t.goBottom();
    return t.eof() ? QStringLiteral("0000000001")
                   : QString::number(t.str(QStringLiteral("ORS_Codigo")).trimmed().toLongLong() + 1)
                         .rightJustified(10, u'0');
}

namespace {
void gravaCabecalho(engine::Table& t, const Cabecalho& c, bool novo) {
    t.setValue(QStringLiteral("ORS_CodCli"), c.codCli);
    t.setValue(QStringLiteral("ORS_Data"), c.data);
    if (!vazio(c.codVen)) t.setValue(QStringLiteral("ORS_CodVen"), ZEROCOD(c.codVen, 4));
    t.setValue(QStringLiteral("ORS_Prazo"), c.prazo);
    t.setValue(QStringLiteral("ORS_Valid"), c.validade);
    if (novo) t.setValue(QStringLiteral("ORS_Situ"), QStringLiteral("A"));
    for (int i = 0; i < 5; ++i)
        t.setValue(QStringLiteral("ORS_Campo%1").arg(i + 1), c.campos.value(i).left(30));
}
}  // namespace

Resultado novo(Cabecalho& c, bool& trocou, QStringList& logs) {
    trocou = false;
    Resultado r = fin::executa([&](fin::Livro& l) {
        c.codigo =
            fin::novoCodigo(l, QStringLiteral("ORS"), QStringLiteral("ORS_Codigo"), 10, 1, c.codigo, &trocou);
        engine::Table& t = l.tab(QStringLiteral("ORS"));
        gravaCabecalho(t, c, true);
        t.setValue(QStringLiteral("ORS_ValorT"), 0.0);
        t.commit();
    });
    if (r) logs << S("Novo Orçameto de O.S.:") + c.codigo;
    return r;
}

Resultado alteraCabecalho(const Cabecalho& c, QStringList& logs) {
    Resultado r = fin::executa([&](fin::Livro& l) {
        if (!achaOrcamento(l, c.codigo))
            throw Recusa(S("Orçamento de Ordem de Serviço não Encontrado, tente novamente"));
        engine::Table& t = l.tab(QStringLiteral("ORS"));
        l.trava(t);
        // Another station may have cancelled or transformed it meanwhile.
        if (t.str(QStringLiteral("ORS_Situ")) == u"C")
            throw Recusa(S("Orçamento de Ordem de Serviço Cancelado, não pode Alterar o Cabeçalho !"));
        if (t.str(QStringLiteral("ORS_Situ")) == u"T")
            throw Recusa(
                S("Orçamento de Ordem de Serviço Transformado em Ordem de Serviço, não pode Alterar o "
                  "Cabeçalho !"));
        gravaCabecalho(t, c, false);
        t.commit();
        gravaTotal(l, c.codigo, kSemTotal);
    });
    if (r) logs << S("Alt.Cabec.Orçameto de O.S.:") + cod10(c.codigo);
    return r;
}

QString sequenciaAtual(const QString& quote) {
    fin::Livro l;
    engine::Table& t = l.tab(QStringLiteral("IOO"));
    t.clearScope();
    t.setOrder(1);
    t.setScope(cod10(quote), cod10(quote));
    int maior = 0;
    for (t.goTop(); !t.eof(); t.skip()) maior = std::max(maior, t.str(QStringLiteral("IOO_Sequen")).toInt());
    t.clearScope();
    return QString::number(maior).rightJustified(3, u'0');
}

double total(const QString& quote) {
    fin::Livro l;
    return totalEm(l, quote);
}

Resultado incluiLinha(const QString& quote, const Linha& ln, QString& sequencia) {
    QString seq;
    Resultado r = fin::executa([&](fin::Livro& l) {
        const bool servico = ln.tipo == u"S";
        if (vazio(ln.codigo))
            throw Recusa(servico ? S("É necessário preencher o Código do Serviço")
                                 : S("Para incluir um Item é necessário escolher um produto"));
        if (ln.quant <= 0) throw Recusa(S("A Quantidade deve ser maior que 0"));
        if (!achaOrcamento(l, quote)) throw Recusa(kSemTotal);
        seq = QString::number(sequencia.toInt() + 1).rightJustified(3, u'0');
        engine::Table& t = l.tab(QStringLiteral("IOO"));
        l.acrescenta(t);
        t.setValue(QStringLiteral("IOO_CodORS"), cod10(quote));
        t.setValue(QStringLiteral("IOO_CodPro"), servico ? cod10(ln.codigo) : PROCOD(ln.codigo));
        t.setValue(QStringLiteral("IOO_Quant"), ln.quant);
        t.setValue(QStringLiteral("IOO_Valor"), ln.valor);
        t.setValue(QStringLiteral("IOO_Tipo"), servico ? QStringLiteral("S") : QStringLiteral("P"));
        t.setValue(QStringLiteral("IOO_Sequen"), seq);
        t.commit();
        gravaTotal(l, quote, kSemTotal);
    });
    if (r) sequencia = seq;
    return r;
}

Resultado excluiLinha(const QString& quote, int registro) {
    return fin::executa([&](fin::Livro& l) {
        engine::Table& t = l.tab(QStringLiteral("IOO"));
        t.clearScope();
        if (registro <= 0 || registro > t.recCount()) throw Recusa(S("Não existe nada para Excluir"));
        t.goTo(registro);
        if (t.deleted() || t.str(QStringLiteral("IOO_CodORS")) != cod10(quote))
            throw Recusa(S("Não existe nada para Excluir"));
        l.trava(t);
        t.deleteRow();
        gravaTotal(l, quote, kSemTotal);
    });
}

Resultado gravaObs(const QString& quote, const QString& obs) {
    return fin::executa([&](fin::Livro& l) {
        if (!achaOrcamento(l, quote))
            throw Recusa(
                S("Não Encontrei o Orçamento de Ordem de Serviço para Gravar a Observação, tente novamente"));
        engine::Table& t = l.tab(QStringLiteral("ORS"));
        l.trava(t);
        t.setValue(QStringLiteral("ORS_OBS"), obs.left(300));
        t.commit();
    });
}

Resultado cancela(const QString& quote, QStringList& logs) {
    Resultado r = fin::executa([&](fin::Livro& l) {
        if (!achaOrcamento(l, quote))
            throw Recusa(S("Não Consegui Encontrar o Orçamento de Ordem de Serviço para Cancelar"));
        engine::Table& t = l.tab(QStringLiteral("ORS"));
        l.trava(t);
        if (t.str(QStringLiteral("ORS_Situ")) == u"C")
            throw Recusa(
                S("Orçamento de Ordem de Ordem de Serviço já Cancelado, não pode ser cancelado novamente !"));
        t.setValue(QStringLiteral("ORS_Situ"), QStringLiteral("C"));
        t.commit();
    });
    if (r) logs << S("Canc.de Orçamento de O.S.:") + cod10(quote);
    return r;
}

Resultado atualizaPrecos(const QString& quote, QStringList& mudancas) {
    mudancas.clear();
    QString parou;
    // Lines repriced before a missing product stay repriced: each line's
    // change is kept, and the total is stored again in any case.
    Resultado r = fin::executa([&](fin::Livro& l) {
        engine::Table& t = l.tab(QStringLiteral("IOO"));
        const QString c = cod10(quote);
        const QList<int> regs = registrosEntre(t, 2, c + QStringLiteral("999"), c + QStringLiteral("000"));
        const QString pic = QStringLiteral("@E 999,999,999.99");
        for (int reg : regs) {
            t.goTo(reg);
            const bool servico = t.str(QStringLiteral("IOO_Tipo")) == u"S";
            const QString cod = t.str(QStringLiteral("IOO_CodPro"));
            engine::Table& cad = l.tab(servico ? QStringLiteral("SER") : QStringLiteral("PRO"));
            cad.clearScope();
            cad.setOrder(1);
            if (!cad.seek(cod)) {
                parou = (servico ? S("Serviço") : S("Produto")) +
                        S(" não econtrado no cadastro, a atualização não foi completada com sucesso, tente "
                          "novamente, caso o problema persista entre em contato com o suporte técnico.");
                break;
            }
            const double novo = cad.num(servico ? QStringLiteral("SER_Valor") : QStringLiteral("PRO_PVenda"));
            const double antigo = t.num(QStringLiteral("IOO_Valor"));
            if (ARRED(novo) == ARRED(antigo)) continue;
            l.trava(t);
            t.setValue(QStringLiteral("IOO_Valor"), novo);
            t.commit();
            mudancas << (servico ? S("O serviço:") : S("O produto:")) + cod.trimmed() +
                            S(" mudou o preço de R$ ") + kit::TRANSFORM(antigo, pic).trimmed() +
                            S(" para R$ ") + kit::TRANSFORM(novo, pic).trimmed();
        }
        gravaTotal(l, quote, S("Não consegui encontrar o orçamento para atualizar o valor total."));
    });
    if (r && !parou.isEmpty()) return Resultado{.ok = false, .mensagem = parou, .titulo = S("Informação")};
    return r;
}

Resultado transforma(const QString& quote, doc::Transformado& t) {
    doc::PedidoTransformacao p;
    p.baixar = AMB().AMB_BAIXARPROOS == u"S";
    p.copiaObs = AMB().AMB_ORSOBSOS == u"S";
    return doc::transforma(FONTE_ORS(), doc::PERFIL_OS(), quote, p, t);
}

}  // namespace ors
