#include "documents/documento.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "common/numeracao.h"
#include "common/numeros.h"
#include "common/parcelas.h"
#include "common/trava_cadastro.h"
#include "data/ambiente.h"
#include "data/linha_lida.h"
#include "data/registros.h"
#include "documents/linhas.h"
#include "engine/table.h"
#include "ledger/lados.h"
#include "ledger/pagar_receber.h"
#include "ledger/planos.h"
#include "stock/estoque.h"

namespace doc {

namespace {

using fin::Recusa;

QString S(const char* s) { return QString::fromUtf8(s); }
QString cod10(const QString& c) { return ZEROCOD(c, 10); }
// The document's total as the screens call it: "o total da venda".
QString oTotal(const Perfil& p) {
    return S("o total ") + p.texto(QStringLiteral("plano.doc"), S("da venda"));
}

// The document's header row, current in the handle of `l`: whether there is one.
bool achaDocumento(fin::Tabelas& l, const Perfil& p, const QString& codigo) {
    engine::Table& t = l.tab(QStringLiteral("VB"));
    t.clearScope();
    t.setOrder(1);
    return t.seek(p.tipo + cod10(codigo));
}

// The locked header `vb`: a document the screens refuse to open in the mode
// whose texts `modo` names ("continuar", "cabec") is refused in the same
// words (cancelled or finalised meanwhile at another station), so its lines
// and notes stay as they were.
void confereAberto(const engine::Table& vb, const Perfil& p,
                   const QString& modo = QStringLiteral("continuar")) {
    const QString situ = vb.str(QStringLiteral("VB_Situ"));
    if (situ == u"C" || situ == u"F") throw Recusa(p.texto(modo + u'.' + situ));
}

// The header of document `codigo`, locked: the record a screen read
// (`lida`; none, or an empty reading: whatever holds the code). Gone,
// renumbered meanwhile, or another record under its code, it is refused in
// `naoAchou`: nothing is written into a document the user never saw.
engine::Table& travaDocumento(fin::Livro& l, const Perfil& p, const QString& codigo,
                              DaTela<const LinhaLida> lida, const QString& naoAchou) {
    engine::Table& vb = l.tab(QStringLiteral("VB"));
    fin::travaRegistro(l, vb, achaDocumento(l, p, codigo), lida, naoAchou, QStringLiteral("Informação"),
                       {QStringLiteral("VB_Codigo")});
    return vb;
}

// The same, still open, refused in the words of "Continuar".
void travaAberto(fin::Livro& l, const Perfil& p, const QString& codigo, DaTela<const LinhaLida> lida) {
    confereAberto(travaDocumento(l, p, codigo, lida, p.texto(QStringLiteral("continuar.naoEncontrada"))), p);
}

// The document's lines in entry order (order 1), read before anything moves.
QList<ItemLido> linhasDe(fin::Tabelas& l, const Perfil& p, const QString& codigo) {
    engine::Table& t = l.tab(QStringLiteral("IVB"));
    t.clearScope();
    t.setOrder(1);
    const QString chave = p.tipo + cod10(codigo);
    t.setScope(chave, chave);
    QList<ItemLido> r;
    for (t.goTop(); !t.eof(); t.skip())
        r << ItemLido{.registro = t.recNo(),
                      .produto = t.str(QStringLiteral("IVB_CodPro")),
                      .quant = t.num(QStringLiteral("IVB_Quant")),
                      .valor = t.num(QStringLiteral("IVB_Valor")),
                      .baixou = t.str(QStringLiteral("IVB_Baixou")) == u"S",
                      .servico = t.str(QStringLiteral("IVB_Tipo")) == u"S"};
    t.clearScope();
    return r;
}

double somaLinhas(fin::Tabelas& l, const Perfil& p, const QString& codigo, const QString& tipo = QString()) {
    return Leitura{.linhas = linhasDe(l, p, codigo)}.total(tipo);
}

// Moves the stock of one line; a missing product is reported once.
void movimenta(estq::Estoque& est, const Perfil& p, const QString& codigo, const ItemLido& ln,
               const QString& oper, const QDate& data, bool& faltou) {
    estq::Movimento m{.produto = ln.produto,
                      .oper = oper,
                      .quantidade = ln.quant,
                      .data = data,
                      .documento = cod10(codigo),
                      .origem = p.mmcMod,
                      .fornecedor = {},
                      .valor = ARRED(ln.quant * ln.valor)};
    const estq::Efeito r = est.movimenta(m, estq::SeFaltar::Registra);
    if (!r.produtoAchado) faltou = true;
}

// The salesperson's percentage, or nullopt when not on file.
std::optional<double> percentualVendedor(fin::Livro& l, const QString& codVen) {
    engine::Table& v = l.tab(QStringLiteral("VEN"));
    v.clearScope();
    v.setOrder(1);
    if (!v.seek(ZEROCOD(codVen, 4))) return std::nullopt;
    return v.num(QStringLiteral("VEN_ComiP"));
}

bool vazio(const QString& s) { return s.trimmed().isEmpty(); }

// Custom fields and dates of a service order's header (blank for a sale).
void gravaCamposOS(engine::Table& t, const Cabecalho& c) {
    for (int i = 0; i < 5; ++i)
        t.setValue(QStringLiteral("VB_Campo%1").arg(i + 1), c.campos.value(i).left(30));
    t.setValue(QStringLiteral("VB_Prazo"), c.prazo);
    if (c.validade.isValid()) t.setValue(QStringLiteral("VB_Valid"), c.validade);
}

}  // namespace

// ---------------------------------------------------------------------------
// Header and lines

// The readings below write nothing: handles of their own, no unit and so no
// guard (fin::Tabelas).
QString proximoCodigo(const Perfil& p) {
    fin::Tabelas l;
    return PROXCOD(l.tab(QStringLiteral("VB")), 10, QStringLiteral("VB_Codigo"), 1, p.tipo);
}

QString acrescentaCabecalho(fin::Livro& l, const Perfil& p, Cabecalho& c, bool& trocou) {
    trocou = false;
    const QString cliente = fin::travaCadastro(l, c.cliente);
    const QString vendedor = fin::travaCadastro(l, c.vendedor);
    engine::Table& t = l.tab(QStringLiteral("VB"));
    // Held until the row is written, so no other station draws the same code.
    engine::Table::CodeLock trava = t.lockNextCode();
    t.clearScope();
    t.setOrder(1);
    QString codigo = vazio(c.codigo) ? QString() : cod10(c.codigo);
    if (codigo.isEmpty() || t.seek(p.tipo + codigo)) {
        trocou = !codigo.isEmpty();
        codigo = PROXCOD(t, 10, QStringLiteral("VB_Codigo"), 1, p.tipo);
    }
    l.acrescenta(t);
    t.setValue(QStringLiteral("VB_Codigo"), codigo);
    t.setValue(QStringLiteral("VB_Data"), c.data);
    t.setValue(QStringLiteral("VB_CodCli"), cliente);
    t.setValue(QStringLiteral("VB_Situ"), QStringLiteral("A"));
    t.setValue(QStringLiteral("VB_VS"), p.tipo);
    if (!vendedor.isEmpty()) t.setValue(QStringLiteral("VB_CodVen"), vendedor);
    gravaCamposOS(t, c);
    t.commit();
    c.codigo = codigo;
    return codigo;
}

Resultado novoCabecalho(const Perfil& p, Cabecalho& c, bool& trocou, Relato& rel) {
    trocou = false;
    Resultado r = fin::executa([&](fin::Livro& l) { acrescentaCabecalho(l, p, c, trocou); });
    if (r) rel.logs << p.texto(QStringLiteral("log.novo")) + c.codigo;
    return r;
}

Resultado alteraCabecalho(const Perfil& p, const Cabecalho& c, Relato& rel, DaTela<LinhaLida> lida) {
    Resultado r = fin::executa([&](fin::Livro& l) {
        const QString cliente = fin::travaCadastro(l, c.cliente);
        const QString vendedor = fin::travaCadastro(l, c.vendedor);
        // As stored now: another station may have renumbered, finalised or
        // cancelled it since the dialog opened.
        engine::Table& t =
            travaDocumento(l, p, c.codigo, lida, p.texto(QStringLiteral("cabec.naoEncontrada")));
        confereAberto(t, p, QStringLiteral("cabec"));
        fin::gravaLida(
            t, lida,
            [&](engine::Table& tt) {
                tt.setValue(QStringLiteral("VB_Data"), c.data);
                tt.setValue(QStringLiteral("VB_CodCli"), cliente);
                tt.setValue(QStringLiteral("VB_CodVen"), vendedor.isEmpty() ? QString(4, u' ') : vendedor);
                if (p.dividido) gravaCamposOS(tt, c);
            },
            legenda);
        t.commit();
    });
    if (r) rel.logs << p.texto(QStringLiteral("log.cabec")) + cod10(c.codigo);
    return r;
}

QString sequenciaAtual(const Perfil& p, const QString& codigo) {
    fin::Tabelas l;
    return maiorSequencia(l.tab(QStringLiteral("IVB")), 2, p.tipo + cod10(codigo),
                          QStringLiteral("IVB_Sequen"));
}

double totalDocumento(const Perfil& p, const QString& codigo) {
    fin::Tabelas l;
    return somaLinhas(l, p, codigo);
}

double totalDocumento(const Perfil& p, const QString& codigo, const QString& tipo) {
    fin::Tabelas l;
    return somaLinhas(l, p, codigo, tipo);
}

double Leitura::total(const QString& tipo) const {
    double s = 0;
    for (const ItemLido& ln : linhas)
        if (tipo.isEmpty() || ln.servico == (tipo == u"S")) s += ARRED(ln.quant * ln.valor);
    return ARRED(s);
}

Leitura leitura(const Perfil& p, const QString& codigo) {
    fin::Tabelas l;
    return {.linhas = linhasDe(l, p, codigo)};
}

QList<ParcelaGravada> parcelasGravadas(engine::Table& rec, const Perfil& p, const QString& codigo) {
    rec.clearScope();
    rec.setOrder(15);
    const QString chave = p.recMod + cod10(codigo);
    rec.setScope(chave, chave);
    QList<ParcelaGravada> r;
    for (rec.goTop(); !rec.eof(); rec.skip())
        r << ParcelaGravada{.codigo = rec.str(QStringLiteral("REC_Codigo")),
                            .par = int(rec.num(QStringLiteral("REC_PAR"))),
                            .venc = rec.date(QStringLiteral("REC_Venc")),
                            .valor = rec.num(QStringLiteral("REC_Valor"))};
    rec.clearScope();
    return r;
}

QList<ChequeGravado> chequesGravados(engine::Table& che, const Perfil& p, const QString& codigo) {
    che.clearScope();
    che.setOrder(8);
    const QString chave = cod10(codigo) + p.cheMod;
    che.setScope(chave, chave);
    QList<ChequeGravado> r;
    for (che.goTop(); !che.eof(); che.skip())
        r << ChequeGravado{.codigo = che.str(QStringLiteral("CHE_Codigo")),
                           .bomPara = che.date(QStringLiteral("CHE_BOMP")),
                           .valor = che.num(QStringLiteral("CHE_Valor"))};
    che.clearScope();
    return r;
}

Resultado incluiLinha(const Perfil& p, const QString& codigo, const Linha& ln, QString& sequencia,
                      bool& produtoAchado, DaTela<const LinhaLida> lida) {
    produtoAchado = true;
    QString seq;
    Resultado r = fin::executa([&](fin::Livro& l) {
        if (ln.quant <= 0) throw Recusa(S("A Quantidade deve ser maior que 0"));
        const bool servico = ln.tipo == u"S";
        if (servico && ln.produto.vazio()) throw Recusa(S("É necessário preencher o Código do Serviço"));
        // The header held to the end of the unit: a second station adding to
        // the same document waits here and then numbers past this line.
        travaAberto(l, p, codigo, lida);
        // Then the product or service, through the handle the stock moves
        // it with: its code changed meanwhile is the code written (the
        // unit's guard keeps a code change out until it ends). A line that
        // moves no stock holds no lock on it.
        std::optional<estq::Estoque> est;
        if (!servico) est.emplace(l);
        engine::Table& cadastro = servico ? l.tab(QStringLiteral("SER")) : est->produtos();
        const QString codPro = fin::travaCadastro(l, ln.produto, &cadastro);
        double custo = ln.valor;  // a service line's cost is its price
        if (!servico) {
            if (cadastro.eof() || cadastro.str(QStringLiteral("PRO_Codigo")) != codPro) {
                cadastro.setOrder(1);
                if (codPro.trimmed().isEmpty() || !cadastro.seek(codPro))
                    throw Recusa(p.texto(QStringLiteral("linha.semCusto"),
                                         S("Não consegui encontrar o produto, tente novamente.")));
            }
            custo = cadastro.num(QStringLiteral("PRO_PCusto"));
        }
        engine::Table& t = l.tab(QStringLiteral("IVB"));
        seq = proximaSequencia(t, 2, p.tipo + cod10(codigo), QStringLiteral("IVB_Sequen"), sequencia);
        const bool baixa = !servico && p.baixaAoIncluir && p.baixaAoIncluir();
        l.acrescenta(t);
        t.setValue(QStringLiteral("IVB_CodVB"), cod10(codigo));
        t.setValue(QStringLiteral("IVB_CodPro"), codPro);
        t.setValue(QStringLiteral("IVB_Quant"), ln.quant);
        t.setValue(QStringLiteral("IVB_Valor"), ln.valor);
        t.setValue(QStringLiteral("IVB_Tipo"), ln.tipo);
        t.setValue(QStringLiteral("IVB_PCusto"), custo);
        t.setValue(QStringLiteral("IVB_Sequen"), seq);
        t.setValue(QStringLiteral("IVB_VS"), p.tipo);
        if (!servico)
            t.setValue(QStringLiteral("IVB_Baixou"), baixa ? QStringLiteral("S") : QStringLiteral("N"));
        t.commit();
        if (const QString m = totalNaoCabe(somaLinhas(l, p, codigo), QStringLiteral("VB_ValorT"), oTotal(p));
            !m.isEmpty())
            throw Recusa(m);
        if (baixa) {
            bool faltou = false;
            movimenta(
                *est, p, codigo,
                ItemLido{
                    .registro = 0, .produto = codPro, .quant = ln.quant, .valor = ln.valor, .baixou = true},
                QStringLiteral("S"), QDate::currentDate(), faltou);
            produtoAchado = !faltou;
        }
    });
    if (r) sequencia = seq;
    return r;
}

Resultado excluiLinha(const Perfil& p, const QString& codigo, int registro, bool& produtoAchado,
                      DaTela<const LinhaLida> lida) {
    produtoAchado = true;
    return fin::executa([&](fin::Livro& l) {
        engine::Table& t = l.tab(QStringLiteral("IVB"));
        t.clearScope();
        if (registro <= 0 || registro > t.recCount()) throw Recusa(S("Não existe nada para Excluir"));
        t.goTo(registro);
        if (t.deleted() || t.str(QStringLiteral("IVB_VS")) != p.tipo ||
            t.str(QStringLiteral("IVB_CodVB")) != cod10(codigo))
            throw Recusa(S("Não existe nada para Excluir"));
        // The header first, as an inclusion takes it.
        travaAberto(l, p, codigo, lida);
        l.trava(t);
        const ItemLido ln{
            registro, t.str(QStringLiteral("IVB_CodPro")), t.num(QStringLiteral("IVB_Quant")),
            t.num(QStringLiteral("IVB_Valor")),
            t.str(QStringLiteral("IVB_Baixou")) == u"S" && t.str(QStringLiteral("IVB_Tipo")) != u"S"};
        t.deleteRow();
        if (ln.baixou) {
            estq::Estoque est(l);
            bool faltou = false;
            movimenta(est, p, codigo, ln, QStringLiteral("R"), QDate::currentDate(), faltou);
            produtoAchado = !faltou;
        }
    });
}

Resultado gravaCliente(const Perfil& p, const QString& codigo, const CadastroLido& cliente,
                       const QString& naoAchou, DaTela<const LinhaLida> lida) {
    return fin::executa([&](fin::Livro& l) {
        const QString codCli = fin::travaCadastro(l, cliente);
        engine::Table& vb = travaDocumento(l, p, codigo, lida, naoAchou);
        confereAberto(vb, p);
        vb.setValue(QStringLiteral("VB_CodCli"), codCli);
        vb.commit();
    });
}

Resultado gravaObs(const Perfil& p, const QString& codigo, const QString& obs, DaTela<ObsLida> lida) {
    return fin::executa([&](fin::Livro& l) {
        // The notes go with their document: renumbered or gone meanwhile,
        // nothing is written under a code no document has.
        const QString naoGravou = S("Não Consegui Gravar, tente novamente");
        const DaTela<LinhaLida> notas = lida ? DaTela<LinhaLida>(lida->obs) : DaTela<LinhaLida>(semTela);
        if (!lida) {
            if (!achaDocumento(l, p, codigo)) throw Recusa(naoGravou);
        } else {
            // A dialog's save: the document its dialog showed, still open
            // as when that dialog opened.
            const engine::Table& vb = travaDocumento(l, p, codigo, lida->documento, naoGravou);
            confereAberto(vb, p,
                          lida->alterandoCabecalho ? QStringLiteral("cabec") : QStringLiteral("continuar"));
        }
        engine::Table& t = l.tab(QStringLiteral("OVB"));
        t.clearScope();
        t.setOrder(1);
        const QString texto = obs.left(300);
        if (!t.seek(p.tipo + cod10(codigo))) {
            l.acrescenta(t);
            t.setValue(QStringLiteral("OVB_CodVB"), cod10(codigo));
            t.setValue(QStringLiteral("OVB_Obs"), texto);
            t.setValue(QStringLiteral("OVB_VS"), p.tipo);
            t.commit();
            return;
        }
        l.trava(t);
        if (notas && notas->vazia()) {
            // None when the dialog read them: left empty, nothing changed
            // here and another station's notes stay; typed, they do not
            // replace those unseen, which become the ones read.
            if (texto.trimmed().isEmpty()) return;
            const QString gravado =
                valorDeCampo(t, QStringLiteral("OVB_Obs"), t.value(QStringLiteral("OVB_Obs")));
            *notas = LinhaLida(t);
            if (gravado != texto.trimmed())
                throw Recusa(textoDivergencia({Divergencia{.campo = legenda(QStringLiteral("OVB_Obs")),
                                                           .gravado = gravado,
                                                           .digitado = texto.trimmed()}}),
                             kTituloDivergencia);
        }
        fin::gravaLida(
            t, notas,
            [&](engine::Table& tt) {
                tt.setValue(QStringLiteral("OVB_CodVB"), cod10(codigo));
                tt.setValue(QStringLiteral("OVB_Obs"), texto);
                tt.setValue(QStringLiteral("OVB_VS"), p.tipo);
            },
            legenda);
        t.commit();
    });
}

QString legenda(const QString& campo) {
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("DATA"), QStringLiteral("Data")},
        {QStringLiteral("PRAZO"), QStringLiteral("Prazo")},
        {QStringLiteral("CODCLI"), QStringLiteral("Cliente")},
        {QStringLiteral("CODVEN"), QStringLiteral("Vendedor")},
        {QStringLiteral("CODFOR"), QStringLiteral("Fornecedor")},
        {QStringLiteral("DOC"), QStringLiteral("Documento")},
        {QStringLiteral("PZOCOM"), QStringLiteral("Prazo para Compra")},
        {QStringLiteral("PZOENT"), QStringLiteral("Prazo para Entrega")},
        {QStringLiteral("VALID"), QStringLiteral("Validade")},
        {QStringLiteral("OBS"), QStringLiteral("Observações")}};
    const QString nome = campo.mid(campo.indexOf(u'_') + 1).toUpper();
    if (nome.startsWith(u"CAMPO")) {
        bool numero = false;
        const int n = nome.mid(5).toInt(&numero);
        if (const QString livre = legendasLivres().value(n - 1); numero && !livre.isEmpty()) return livre;
    }
    return nomes.value(nome, campo);
}

QStringList legendasLivres() {
    const Ambiente& a = AMB();
    return {a.AMB_CAMPOS1.trimmed(), a.AMB_CAMPOS2.trimmed(), a.AMB_CAMPOS3.trimmed(),
            a.AMB_CAMPOS4.trimmed(), a.AMB_CAMPOS5.trimmed()};
}

// ---------------------------------------------------------------------------
// Finalisation: values and checks

Valores calcula(const Pedido& p) {
    Valores v;
    if (p.dividido) {
        v.descontoValor = p.percentual ? ARRED(p.produtos * p.desconto / 100.0) : ARRED(p.desconto);
        v.descontoValorS = p.percentualS ? ARRED(p.servicos * p.descontoS / 100.0) : ARRED(p.descontoS);
        v.produtosDesc = ARRED(p.produtos - v.descontoValor);
        v.servicosDesc = ARRED(p.servicos - v.descontoValorS);
        v.totalDesc = ARRED(p.produtos + p.servicos - v.descontoValor - v.descontoValorS);
    } else {
        v.descontoValor = p.percentual ? ARRED(p.total * p.desconto / 100.0) : ARRED(p.desconto);
        v.totalDesc = ARRED(p.total - v.descontoValor);
    }
    if (p.forma == u"P" || p.forma == u"X") {
        v.valorParcela =
            CALCULA_VBVPARC(v.totalDesc, p.juros, p.entrada, std::max(1, p.parcelas), QStringLiteral("C"));
        v.aPagar = ARRED(v.valorParcela * std::max(1, p.parcelas) + p.entrada);
    } else {
        v.aPagar = v.totalDesc;
    }
    if (p.forma == u"V") v.troco = ARRED(p.valorPago - v.aPagar);
    return v;
}

DescontoRecusado confereDesconto(const Pedido& p) {
    constexpr ParteDesconto produtos = ParteDesconto::Produtos, servicos = ParteDesconto::Servicos;
    const QString negativo = S("O desconto não pode ser negativo.");
    if (p.desconto < 0) return {negativo, produtos};
    if (p.dividido && p.descontoS < 0) return {negativo, servicos};
    if (p.dividido) {
        const Valores v = calcula(p);
        auto pctDe = [](bool percentual, double desconto, double base) {
            return percentual ? desconto : (base != 0 ? ARRED(100.0 * desconto / base) : 0);
        };
        if (p.descontoMaximo && pctDe(p.percentual, p.desconto, p.produtos) > p.descontoMaxPct)
            return {S("Desconto superior ao máximo permitido para o Desconto em Produtos"), produtos};
        if (p.descontoMaximoS && pctDe(p.percentualS, p.descontoS, p.servicos) > p.descontoMaxPctS)
            return {S("Desconto superior ao máximo permitido para o Desconto em Serviços"), servicos};
        if (v.descontoValor > p.produtos)
            return {
                S("O Desconto dado é maior que o valor total dos produtos, o desconto de produtos deve ser "
                  "menor "
                  "que o valor dos Produtos"),
                produtos};
        if (v.descontoValorS > p.servicos)
            return {S("O Desconto concedido é maior que o valor total dos serviços, o desconto de Serviços "
                      "deve ser "
                      "menor ao valor dos Serviços"),
                    servicos};
        return {};
    }
    if (p.descontoMaximo) {
        const double pct =
            p.percentual ? p.desconto : (p.total != 0 ? ARRED(100.0 * p.desconto / p.total) : 0);
        if (pct > p.descontoMaxPct) return {S("Desconto superior ao máximo permitido"), produtos};
    }
    if (calcula(p).aPagar < 0)
        return {S("O Desconto concedido é maior que o valor total dos produto, o desconto deve "
                  "obrigatoriamente ser "
                  "menor que o valor total dos produtos"),
                produtos};
    return {};
}

QString confereJuros(const Perfil& perfil, const Pedido& p) {
    // A total that does not show is its own cause, whatever the interest
    // (confereAPagar); only interest adds to one that does.
    if (p.juros <= 0 || (p.forma != u"P" && p.forma != u"X") || !totalCabe(p.total) ||
        totalCabe(calcula(p).aPagar))
        return {};
    return S("O valor total ") + perfil.texto(QStringLiteral("plano.doc"), S("da venda")) +
           S(" com juros passa de R$ 999.999.999,99, o maior valor que o sistema aceita. Diminua os juros "
             "ou o número de parcelas.");
}

QString confereAPagar(const Perfil& perfil, const Pedido& p) {
    if (const QString m = confereJuros(perfil, p); !m.isEmpty()) return m;
    // Without interest to blame, the total itself: lines stored before line
    // entry held them to the limit. Told as line entry tells it.
    return totalNaoCabe(std::max(p.total, calcula(p).aPagar), QStringLiteral("VB_ValorT"), oTotal(perfil));
}

QString conferePlano(const Perfil& perfil, const Pedido& p) {
    QList<double> valores;
    for (const ParcelaPlanejada& x : p.plano) valores << x.valor;
    const double aPagar = calcula(p).aPagar;
    const fin::Soma s = fin::confereSoma(valores, p.entrada, aPagar);
    return fin::mensagemSoma(s, perfil.texto(QStringLiteral("plano.doc"), S("da venda")),
                             S("já calculada com os juros, descontos e acréscimos"), aPagar,
                             fin::somaPlano(valores, p.entrada));
}

QString confereCheques(const Pedido& p, bool& maior) { return confereCheques(PERFIL_VENDA(), p, maior); }

QString confereCheques(const Perfil& perfil, const Pedido& p, bool& maior) {
    maior = false;
    double soma = 0;
    for (const Cheque& c : p.cheques) soma += c.valor;
    const double cobrir = ARRED(calcula(p).aPagar - p.entrada);
    soma = ARRED(soma);
    if (soma < cobrir)
        return perfil.texto(QStringLiteral("H.chequesMenor"),
                            S("O Total dos cheques é menor que o valor total da Venda"));
    const int n = int(p.cheques.size());
    if (n > p.parcelas) {
        const int a = n - p.parcelas;
        return a == 1 ? S("Existe 1 cheque cadastrado a mais que o número de cheques especificado no campo "
                          "Nro.Cheques")
                      : S("Existem ") + QString::number(a) +
                            S(" cheques cadastrados a mais que o número de cheques especificado no campo "
                              "Nro.Cheques");
    }
    if (n < p.parcelas) {
        const int f = p.parcelas - n;
        return f == 1 ? S("Falta cadastrar 1 cheque, de acordo com o que foi digitado no campo Nro.Cheques.")
                      : S("Ainda faltam ") + QString::number(f) +
                            S("  para cadastrar de acordo com o que foi digitado no campo Nro.Cheques.");
    }
    maior = soma > cobrir;
    return {};
}

namespace {
QString confereConvenioEm(fin::Tabelas& l, const Pedido& p) {
    if (vazio(p.convenio))
        return S(
            "O convênio deve ser escolhido antes do número de parcelas, preencha o campo do código do "
            "convênio e tente novamente.");
    if (p.parcelas <= 0) return S("O número de parcelas deve obrigatoriamente ser maior que 0.");
    engine::Table& c = l.tab(QStringLiteral("CON"));
    c.clearScope();
    c.setOrder(1);
    if (!c.seek(ZEROCOD(p.convenio, 4)))
        return S("O convênio não foi encontrado, preencha o campo do código do convênio e tente novamente.");
    const int max = int(c.num(QStringLiteral("CON_NMaxP")));
    if (p.parcelas > max)
        return S("O convênio:") + c.str(QStringLiteral("CON_Nome")).trimmed() + S(" aceita no máximo ") +
               QString::number(max) + S(" parcelas");
    return {};
}
}  // namespace

QString confereConvenio(const Pedido& p) {
    fin::Tabelas l;
    return confereConvenioEm(l, p);
}

QList<ParcelaPlanejada> geraParcelas(const Pedido& p, QString& erro) {
    erro.clear();
    if (!p.data.isValid()) {
        erro = S("A data da finalização precisa ser preenchida.");
        return {};
    }
    if (p.parcelas < 1) {
        erro = S("O número de parcelas deve ser maior que 0.");
        return {};
    }
    const Valores v = calcula(p);
    fin::Tabelas l;
    return fin::propoeParcelas({.emissao = p.data,
                                .carencia = p.carencia,
                                .espacamento = p.todoDia ? fin::Espacamento::TodoDia : fin::Espacamento::Dias,
                                .dias = p.nroDias,
                                .parcelas = p.parcelas,
                                .total = v.aPagar,
                                .entrada = p.entrada,
                                .convencao = fin::Entrada::AParte,
                                .valorParcela = v.valorParcela},
                               PROXCOD(l.tab(QStringLiteral("REC")), 10, QStringLiteral("REC_Codigo")));
}

// ---------------------------------------------------------------------------
// Finalisation: the writes

double comissaoDividida(const Valores& v, double a, double b, double comiP, double comiS, double& pct) {
    double c = 0;
    if (a == 0 && b == 0) {
        c = ARRED(v.produtosDesc * comiP / 100.0 + v.servicosDesc * comiS / 100.0);
        const double base = v.produtosDesc + v.servicosDesc;
        pct = base != 0 ? ARRED(100.0 * c / base) : 0;
        return c;
    }
    const double shareP = b != 0 ? v.produtosDesc * 100.0 / b : 0;
    const double shareS = b != 0 ? v.servicosDesc * 100.0 / b : 0;
    c = ARRED((a * shareP / 100.0) * comiP / 100.0 + (a * shareS / 100.0) * comiS / 100.0);
    pct = a != 0 ? ARRED(100.0 * c / a) : 0;
    return c;
}

namespace {

// A code as the header keeps it, for comparing (blank stays blank).
QString codigoComparavel(const QString& c, int largura) { return vazio(c) ? QString() : ZEROCOD(c, largura); }

// Whether the header's customer code `agora` is the one the screen showed
// (`p.codCli`), or the code that customer's record (`p.lida->cliente`) has
// been given since at another station ("Alterar Código"): the same customer.
bool mesmoCliente(fin::Tabelas& l, const Pedido& p, const QString& agora) {
    if (codigoComparavel(p.codCli, 6) == codigoComparavel(agora, 6)) return true;
    if (!p.lida->cliente || vazio(agora)) return false;
    engine::Table& cli = l.tab(QStringLiteral("CLI"));
    return achaCadastro(cli, *p.lida->cliente) &&
           codigoComparavel(cli.str(QStringLiteral("CLI_Codigo")), 6) == codigoComparavel(agora, 6);
}

// The lines are the ones the screen read: the same records with the same
// quantities and prices. A line's product code is rewritten only by that
// product's code change, which leaves the line, its product and the total
// as they were: no change of the document.
bool mesmasLinhas(const QList<ItemLido>& lidas, const QList<ItemLido>& agora) {
    return std::equal(lidas.cbegin(), lidas.cend(), agora.cbegin(), agora.cend(),
                      [](const ItemLido& a, const ItemLido& b) {
                          return a.registro == b.registro && a.quant == b.quant && a.valor == b.valor &&
                                 a.baixou == b.baixou && a.servico == b.servico;
                      });
}

// What another station changed, since the screen read it (`p.lida`), of what
// a finalisation applies: the customer, salesperson and date of the header
// row current in the "VB" handle of `l`, and the lines, as they stand
// (`linhas`). Empty when nothing (or no reading); else the refusal, naming
// what changed and, when the lines did, the total as it stands now.
QString mudouLa(fin::Tabelas& l, const Perfil& perfil, const Pedido& p, const QList<ItemLido>& linhas) {
    if (!p.lida) return {};
    engine::Table& vb = l.tab(QStringLiteral("VB"));
    struct Parte {
        const char* nome;
        bool feminino, plural;
    };
    QList<Parte> partes;
    if (!mesmoCliente(l, p, vb.str(QStringLiteral("VB_CodCli")))) partes << Parte{"o cliente", false, false};
    if (codigoComparavel(p.codVen, 4) != codigoComparavel(vb.str(QStringLiteral("VB_CodVen")), 4))
        partes << Parte{"o vendedor", false, false};
    if (p.dataDocumento != vb.date(QStringLiteral("VB_Data"))) partes << Parte{"a data", true, false};
    const Leitura agora{.linhas = linhas};
    const bool mesmoTotal = perfil.dividido ? ARRED(p.produtos) == agora.total(QStringLiteral("P")) &&
                                                  ARRED(p.servicos) == agora.total(QStringLiteral("S"))
                                            : ARRED(p.total) == agora.total();
    const bool itens = !mesmasLinhas(p.lida->linhas, linhas) || !mesmoTotal;
    if (itens) partes << Parte{"os itens", false, true};
    if (partes.isEmpty()) return {};
    QStringList nomes;
    bool feminino = true, plural = partes.size() > 1;
    for (const Parte& x : partes) {
        nomes << S(x.nome);
        feminino = feminino && x.feminino;
        plural = plural || x.plural;
    }
    const QString ultimo = nomes.takeLast();
    QString feito =
        nomes.isEmpty() ? ultimo : nomes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
    feito[0] = feito[0].toUpper();
    feito += u' ' + perfil.texto(QStringLiteral("desta")) +
             (plural ? QStringLiteral(" foram alterad") : QStringLiteral(" foi alterad")) +
             (feminino ? u'a' : u'o') + (plural ? QStringLiteral("s") : QString());
    return fin::emOutraEstacao(feito, itens ? S("o total é ") + fin::reais(agora.total()) : QString());
}

// The salesperson's percentages of a split document (products, services).
struct Percentuais {
    double p = 0, s = 0;
};

// One finalisation inside its unit: the order as given, its amounts and the
// warnings for after the commit. `finaliza` runs the steps in their fixed
// order; each writes its own rows.
class Finalizacao {
public:
    Finalizacao(fin::Livro& l, const Perfil& perfil, const QString& codigo, const Pedido& p, const Valores& v)
        : l(l), perfil(perfil), codigo(codigo), p(p), v(v), f(p.forma), codCli(p.codCli) {}

    QList<ItemLido> confere();
    void cabecalho();
    void caixa();
    void estoque(const QList<ItemLido>& linhas);
    void formaDePagamento();

    QStringList avisos;

private:
    QString T(const QString& id) const { return perfil.texto(f + QLatin1Char('.') + id); }
    bool temVendedor() const { return !vazio(p.codVen); }
    QString vendedor() const { return ZEROCOD(p.codVen, 4); }
    std::optional<Percentuais> percentuais();
    void comissaoCaixa(double caixa);
    void lePercentuais();
    double comissaoDe(double a, double& pctGravado) const;
    void gravaComissao(double a, double base, const QString& op, const QString& situ, const QString& doc,
                       const QDate& data);
    void parcelas();
    void cheques();
    void convenio();

    fin::Livro& l;
    const Perfil& perfil;
    const QString codigo;
    const Pedido& p;
    const Valores& v;
    const QString f;
    // The customer's code the rows carry: the order's, or with a screen's
    // reading the header's as `confere` found it locked.
    QString codCli;
    // The percentage of the form's commissions (whole documents) or the
    // pair (split ones), read once by `lePercentuais`.
    double pct = 0;
    std::optional<Percentuais> pcts;
};

// Checks, in the order the screens state them; nothing is written yet. The
// header is left locked and the document's lines come back.
QList<ItemLido> Finalizacao::confere() {
    if ((f == u"P" || f == u"H") && vazio(p.codCli)) throw Recusa(T(QStringLiteral("semCliente")));
    if (!p.data.isValid()) throw Recusa(T(QStringLiteral("semData")));
    if (f == u"X" && vazio(p.convenio)) throw Recusa(T(QStringLiteral("semConvenio")));
    if (const DescontoRecusado desc = confereDesconto(p)) throw Recusa(desc.mensagem);
    if (const QString m = confereAPagar(perfil, p); !m.isEmpty()) throw Recusa(m);
    if (f != u"V" && p.entrada > v.aPagar)
        throw Recusa(S("O valor da entrada deve ser menor que o valor total a ser pago."));
    if (f == u"X") {
        const QString m = confereConvenioEm(l, p);
        if (!m.isEmpty()) throw Recusa(m);
    }
    if (f == u"P") {
        if (p.plano.isEmpty()) throw Recusa(S("O número de parcelas deve ser maior que 0."));
        const QString m = conferePlano(perfil, p);
        if (!m.isEmpty()) throw Recusa(m);
    }
    if (f == u"H") {
        bool maior = false;
        const QString m = confereCheques(perfil, p, maior);
        if (!m.isEmpty()) throw Recusa(m);
    }
    // Another workstation finalising the same sale waits here, then sees "F".
    engine::Table& vb = travaDocumento(l, perfil, codigo, p.documento, T(QStringLiteral("naoEncontrada")));
    confereAberto(vb, perfil);
    if (vb.str(QStringLiteral("VB_Situ")) != u"A") throw Recusa(perfil.texto(QStringLiteral("naoAberta")));
    QList<ItemLido> linhas = linhasDe(l, perfil, codigo);
    if (linhas.isEmpty()) throw Recusa(perfil.texto(QStringLiteral("semLinhas")));
    // The payment typed here was for the customer and total the screen showed.
    if (const QString m = mudouLa(l, perfil, p, linhas); !m.isEmpty()) throw Recusa(m);
    // The customer's code as it stands (the one shown, or the code its
    // record was given since): the one the money rows carry.
    if (p.lida) codCli = vb.str(QStringLiteral("VB_CodCli")).trimmed();
    // The products whose stock leaves now, locked before anything else is
    // taken, in the one order every unit takes products in.
    QStringList produtos;
    for (const ItemLido& ln : linhas)
        if (!ln.baixou && !ln.servico) produtos << ln.produto;
    estq::Estoque(l).travaEmOrdem(produtos);
    return linhas;
}

// 1. The header, on the row `confere` locked.
void Finalizacao::cabecalho() {
    engine::Table& vb = l.tab(QStringLiteral("VB"));
    vb.setValue(QStringLiteral("VB_ValorT"), p.total);
    vb.setValue(QStringLiteral("VB_Situ"), QStringLiteral("F"));
    vb.setValue(QStringLiteral("VB_DescP"), p.desconto);
    vb.setValue(QStringLiteral("VB_DescPPR"), p.percentual ? QStringLiteral("P") : QStringLiteral("R"));
    vb.setValue(QStringLiteral("VB_DescPV"), v.descontoValor);
    vb.setValue(QStringLiteral("VB_ValorP"), v.aPagar);
    vb.setValue(QStringLiteral("VB_FormaP"), f);
    vb.setValue(QStringLiteral("VB_VS"), perfil.tipo);
    vb.setValue(QStringLiteral("VB_DFIN"), p.data);
    vb.setValue(QStringLiteral("VB_HoraF"), p.hora.toString(QStringLiteral("hh:mm")));
    if (f == u"V" && v.troco > 0) vb.setValue(QStringLiteral("VB_Troco"), v.troco);
    if (f == u"P") {
        vb.setValue(QStringLiteral("VB_ND"), p.todoDia ? QStringLiteral("D") : QStringLiteral("N"));
        vb.setValue(QStringLiteral("VB_NPar"), double(p.plano.size()));
        vb.setValue(QStringLiteral("VB_Car"), double(p.carencia));
        vb.setValue(QStringLiteral("VB_NroND"), double(p.nroDias));
    }
    if (f == u"H") vb.setValue(QStringLiteral("VB_NPar"), double(p.cheques.size()));
    if (f == u"X") {
        vb.setValue(QStringLiteral("VB_NPar"), double(p.parcelas));
        vb.setValue(QStringLiteral("VB_CodCon"), ZEROCOD(p.convenio, 4));
    }
    if (f == u"P" || f == u"X") {
        vb.setValue(QStringLiteral("VB_JUROS"), p.juros);
        vb.setValue(QStringLiteral("VB_TipoJ"), QStringLiteral("C"));
    }
    if (f != u"V") vb.setValue(QStringLiteral("VB_Entrada"), p.entrada);
    if (p.dividido) {
        vb.setValue(QStringLiteral("VB_DescS"), p.descontoS);
        vb.setValue(QStringLiteral("VB_DescSPR"), p.percentualS ? QStringLiteral("P") : QStringLiteral("R"));
        vb.setValue(QStringLiteral("VB_DescSV"), v.descontoValorS);
    }
    vb.commit();
}

// The salesperson's percentages (products, services), read when needed.
std::optional<Percentuais> Finalizacao::percentuais() {
    engine::Table& ven = l.tab(QStringLiteral("VEN"));
    ven.clearScope();
    ven.setOrder(1);
    if (!ven.seek(vendedor())) return std::nullopt;
    return Percentuais{.p = ven.num(QStringLiteral("VEN_ComiP")), .s = ven.num(QStringLiteral("VEN_ComiS"))};
}

// 2. The cash part (all of a cash sale, the entry of the others) and its commission.
void Finalizacao::caixa() {
    const double caixa = f == u"V" ? v.aPagar : p.entrada;
    const bool registraZero = f == u"V" && perfil.vistaZero && ARRED(caixa) == 0;
    if (!(caixa > 0 || registraZero)) return;
    const fin::Fluxo k = f == u"V"   ? perfil.vista
                         : f == u"P" ? perfil.entradaPrazo
                         : f == u"H" ? perfil.entradaCheque
                                     : perfil.entradaConvenio;
    fin::lancaCaixa(l, fin::FLUXO(k, codigo, caixa, p.data, codigo, codCli), registraZero);
    comissaoCaixa(caixa);
}

// The cash part's commission: a split document's by its shares (a cash
// sale: of the parts themselves), a whole one's at the product percentage.
void Finalizacao::comissaoCaixa(double caixa) {
    if (!temVendedor()) return;
    double pctGravado = 0, valor = 0;
    if (p.dividido) {
        const auto x = percentuais();
        if (!x) {
            avisos << perfil.texto(QStringLiteral("vendedorNaoEncontrado"));
            return;
        }
        valor = f == u"V"
                    ? comissaoDividida(v, 0, 0, x->p, x->s, pctGravado)
                    : comissaoDividida(v, caixa, f == u"P" ? v.totalDesc : v.aPagar, x->p, x->s, pctGravado);
    } else {
        const auto x = percentualVendedor(l, p.codVen);
        if (!x) {
            avisos << perfil.texto(QStringLiteral("vendedorNaoEncontrado"));
            return;
        }
        pctGravado = *x;
    }
    fin::Comissao k{.codVen = vendedor(),
                    .data = p.data,
                    .base = caixa,
                    .percentual = pctGravado,
                    .op = perfil.ccvVista,
                    .situ = QStringLiteral("A"),
                    .doc = codigo,
                    .codCli = codCli};
    if (p.dividido) k.valor = valor;
    fin::criaComissao(l, k);
}

// 3. Stock of the lines that have not left yet.
void Finalizacao::estoque(const QList<ItemLido>& linhas) {
    estq::Estoque est(l);
    bool faltou = false;
    for (const ItemLido& ln : linhas)
        if (!ln.baixou && !ln.servico)
            movimenta(est, perfil, codigo, ln, QStringLiteral("S"), p.data, faltou);
    if (faltou)
        avisos << perfil.texto(f == u"X" ? QStringLiteral("X.semProduto") : QStringLiteral("semProduto"));
}

// The percentages of the form's commissions, read once before its rows.
void Finalizacao::lePercentuais() {
    if (f == u"V" || !temVendedor()) return;
    if (p.dividido) {
        pcts = percentuais();
        if (!pcts) avisos << T(QStringLiteral("vendedorReindexar"));
        return;
    }
    const auto x = percentualVendedor(l, p.codVen);
    if (!x) avisos << T(QStringLiteral("vendedorReindexar"));
    pct = x.value_or(0);
}

// The commission of one instalment, cheque or agreement entry of amount a.
double Finalizacao::comissaoDe(double a, double& pctGravado) const {
    if (!temVendedor()) return pctGravado = 0;
    if (!p.dividido) {
        pctGravado = pct;
        return ARRED(a * pct / 100.0);
    }
    if (!pcts) return pctGravado = 0;
    return comissaoDividida(v, a, f == u"P" ? v.totalDesc : v.aPagar, pcts->p, pcts->s, pctGravado);
}

void Finalizacao::gravaComissao(double a, double base, const QString& op, const QString& situ,
                                const QString& doc, const QDate& data) {
    double pg = 0;
    const double c = comissaoDe(a, pg);
    fin::Comissao k{.codVen = vendedor(),
                    .data = data,
                    .base = base,
                    .percentual = pg,
                    .op = op,
                    .situ = situ,
                    .doc = doc,
                    .codCli = codCli};
    if (p.dividido) k.valor = c;
    fin::criaComissao(l, k);
}

// 4. The money rows of the form.
void Finalizacao::formaDePagamento() {
    lePercentuais();
    if (f == u"P")
        parcelas();
    else if (f == u"H")
        cheques();
    else if (f == u"X")
        convenio();
}

// "P": one receivable per planned instalment, through the ledger, each with its commission.
void Finalizacao::parcelas() {
    const double codInt = fin::proximoCodInt(l.tab(QStringLiteral("REC")), fin::RECEBER());
    int k = 0;
    for (const ParcelaPlanejada& x : p.plano) {
        fin::Parcela r;
        r.codigo = x.codigo;
        r.emissao = p.data;
        r.valor = x.valor;
        r.venc = x.venc;
        r.parte = codCli;
        r.total = v.aPagar;
        r.refer = perfil.referPrazo + codigo;
        r.doc = codigo;
        r.npar = int(p.plano.size());
        r.par = ++k;
        r.codInt = codInt;
        r.mod = perfil.recMod;
        r.cvbos = codigo;
        if (temVendedor()) {
            r.codVen = vendedor();
            r.comiR = comissaoDe(x.valor, r.comiP);
        }
        bool trocou = false;
        fin::novaLinhaParcela(l, fin::RECEBER(), r, &trocou);
        if (trocou) avisos << TEXTO_LANCAMENTO_TROCADO(x.codigo, r.codigo);
        gravaComissao(x.valor, perfil.baseComissaoPlano ? v.valorParcela : x.valor, perfil.ccvParcela,
                      QStringLiteral("P"), r.codigo, p.data);
    }
}

// "H": the received cheques, codes from the highest on file, each with its commission.
void Finalizacao::cheques() {
    engine::Table& che = l.tab(QStringLiteral("CHE"));
    che.clearScope();
    QString proxCod = PROXCOD(che, 10, QStringLiteral("CHE_Codigo"));
    for (const Cheque& x : p.cheques) {
        fin::ChequeRecebido c;
        c.codigo = proxCod;
        c.data = x.data;
        c.bomPara = x.bomPara;
        c.codCli = codCli;
        c.banco = x.banco;
        c.agencia = x.agencia;
        c.cc = x.cc;
        c.valor = x.valor;
        c.doc = codigo;
        c.numero = x.numero;
        c.titular = x.titular;
        c.mod = perfil.cheMod;
        bool trocou = false;
        fin::criaChequeRecebido(l, c, &trocou);
        if (trocou) avisos << perfil.texto(QStringLiteral("H.novoCodigo"), S("Novo código:")) + c.codigo;
        gravaComissao(x.valor, x.valor, perfil.ccvCheque, QStringLiteral("P"), c.codigo,
                      perfil.comissaoChequeNaFinalizacao ? p.data : p.dataDocumento);
        proxCod = codigoSeguinte(c.codigo, 10);
    }
}

// "X": the agreement's entries, each with its commission (released when settled at once).
void Finalizacao::convenio() {
    const QList<fin::ParcelaConvenio> ents = fin::criaLancamentosConvenio(
        l, p.convenio, v.aPagar, p.entrada, p.parcelas, p.data, codigo, perfil.lcoMod, codCli);
    for (const fin::ParcelaConvenio& e : ents)
        gravaComissao(e.valor, e.valor, perfil.ccvConvenio,
                      e.quitada ? QStringLiteral("A") : QStringLiteral("P"), e.codigo, p.data);
}

}  // namespace

Resultado finaliza(const Perfil& perfil, const QString& codigoDigitado, const Pedido& pedido, Relato& rel) {
    Pedido p = pedido;
    p.dividido = perfil.dividido;
    if (p.dividido) p.total = ARRED(p.produtos + p.servicos);
    const QString codigo = cod10(codigoDigitado);
    const Valores v = calcula(p);
    Relato local;
    Resultado r = fin::executa([&](fin::Livro& l) {
        Finalizacao fz(l, perfil, codigo, p, v);
        const QList<ItemLido> linhas = fz.confere();
        fz.cabecalho();
        fz.caixa();
        fz.estoque(linhas);
        fz.formaDePagamento();
        local.avisos = std::move(fz.avisos);
    });
    if (r) {
        local.logs << perfil.texto(p.forma + QStringLiteral(".log")) + codigo;
        rel.junta(local);
    }
    return r;
}

QString mudouEmOutraEstacao(const Perfil& perfil, const QString& codigo, const Pedido& p) {
    if (!p.lida) return {};
    fin::Tabelas l;
    // Another document under the code: nothing of the one read to show.
    if (!achaDocumento(l, perfil, codigo) ||
        (p.documento && p.documento->outroRegistro(l.tab(QStringLiteral("VB")))))
        return {};
    return mudouLa(l, perfil, p, linhasDe(l, perfil, cod10(codigo)));
}

// ---------------------------------------------------------------------------
// Cancellation

namespace {

// One cancellation inside its unit: the header as read under its lock and
// the warnings for after the commit. `cancela` runs the steps in order.
class Cancelamento {
public:
    Cancelamento(fin::Livro& l, const Perfil& perfil, const QString& codigo, const QDate& hoje,
                 DaTela<const LinhaLida> lida)
        : l(l), perfil(perfil), codigo(codigo), hoje(hoje), lida(lida) {}

    void le();
    void estoque();
    void dinheiro();
    void marca();

    QStringList avisos;

private:
    void caixa();
    void parcelas();
    void parcela(engine::Table& rec);
    void cheques();
    void convenio();
    // "A paid commission stays" is said once, whatever paid it.
    void avisaPaga(const QString& texto) {
        if (!avisouComissao) avisos << texto;
        avisouComissao = true;
    }

    fin::Livro& l;
    const Perfil& perfil;
    const QString codigo;
    const QDate hoje;
    DaTela<const LinhaLida> lida;  // the header as the screen read it (none: a direct call)
    QString situ, forma, codCli;
    bool temVendedor = false;
    double entrada = 0, aPagar = 0;
    int vbRec = 0;
    bool avisouComissao = false;
};

// The header locked and read; a cancelled one is refused, and so is one
// the screen showed open that another station finalised since.
void Cancelamento::le() {
    engine::Table& vb =
        travaDocumento(l, perfil, codigo, lida, perfil.texto(QStringLiteral("canc.naoEncontrada")));
    situ = vb.str(QStringLiteral("VB_Situ"));
    if (situ == u"C") throw Recusa(perfil.texto(QStringLiteral("canc.jaCancelada")));
    if (fin::mudouDesdeALeitura(vb, lida, QStringLiteral("VB_Situ")))
        throw Recusa(fin::emOutraEstacao(perfil.texto(QStringLiteral("canc.finalizadaLa"))));
    forma = vb.str(QStringLiteral("VB_FormaP"));
    codCli = vb.str(QStringLiteral("VB_CodCli"));
    temVendedor = !vazio(vb.str(QStringLiteral("VB_CodVen")));
    entrada = vb.num(QStringLiteral("VB_Entrada"));
    aPagar = vb.num(QStringLiteral("VB_ValorP"));
    vbRec = vb.recNo();
}

// Stock: an open document returns what left as lines were added; a
// finalised one returns every line.
void Cancelamento::estoque() {
    estq::Estoque est(l);
    bool faltou = false;
    QList<ItemLido> linhas;
    QStringList produtos;
    for (const ItemLido& ln : linhasDe(l, perfil, codigo))
        if (!ln.servico && (situ == u"F" || ln.baixou)) {
            linhas << ln;
            produtos << ln.produto;
        }
    est.travaEmOrdem(produtos);
    for (const ItemLido& ln : linhas) movimenta(est, perfil, codigo, ln, QStringLiteral("R"), hoje, faltou);
    if (faltou) avisos << perfil.texto(QStringLiteral("semProduto"));
}

// The money of a finalised document: the cash part, then the rows of its form.
void Cancelamento::dinheiro() {
    if (situ != u"F") return;
    caixa();
    if (forma == u"P")
        parcelas();
    else if (forma == u"H")
        cheques();
    else if (forma == u"X")
        convenio();
}

// The cash part's reversal and its commission.
void Cancelamento::caixa() {
    const double caixa = forma == u"V" ? aPagar : entrada;
    const bool registraZero = forma == u"V" && ARRED(caixa) == 0;
    if (!(caixa > 0 || registraZero)) return;
    const fin::Fluxo k = forma == u"V"   ? perfil.cancVista
                         : forma == u"P" ? perfil.cancEntradaPrazo
                         : forma == u"H" ? perfil.cancEntradaCheque
                                         : perfil.cancEntradaConvenio;
    fin::lancaCaixa(l, fin::FLUXO(k, codigo, caixa, hoje, codigo, codCli), registraZero);
    if (temVendedor && fin::cancelaComissaoDaOrigem(l, codigo, perfil.ccvVista) == u"Q")
        avisaPaga(perfil.texto(QStringLiteral("canc.comissaoPaga")));
}

// "P": every instalment of the document still in force.
void Cancelamento::parcelas() {
    engine::Table& rec = l.tab(QStringLiteral("REC"));
    for (int reg : registrosDaChave(rec, 11, codigo + perfil.recMod + QStringLiteral("N"))) {
        rec.goTo(reg);
        l.trava(rec);
        parcela(rec);
        rec.goTo(reg);
        fin::marcaParcelaCancelada(fin::RECEBER(), rec);
    }
}

// One instalment's commission and what was paid of it.
void Cancelamento::parcela(engine::Table& rec) {
    const QString cr = rec.str(QStringLiteral("REC_Codigo"));
    // Under the ledger's one rule: an unpaid commission goes while its base
    // is the instalment's value; one whose value changed since stays.
    if (rec.num(QStringLiteral("REC_ComiR")) > 0 || temVendedor)
        if (fin::cancelaComissaoDaOrigem(
                l, cr, perfil.ccvParcela,
                fin::baseDeConferencia(perfil.ccvParcela, rec.num(QStringLiteral("REC_Valor")))) == u"Q")
            avisaPaga(perfil.texto(QStringLiteral("canc.comissaoPaga")));
    const double pagoD = rec.num(QStringLiteral("REC_VPagoD"));
    const double pagoH = rec.num(QStringLiteral("REC_VPagoH"));
    const double pago = rec.num(QStringLiteral("REC_VPago"));
    if (pagoD > 0)
        fin::lancaCaixa(
            l,
            fin::FLUXO(perfil.cancReceber, cr, pagoD, hoje, codigo,
                       perfil.cancReceberClienteDaParcela ? rec.str(QStringLiteral("REC_CodCli")) : codCli));
    if (pagoH > 0)
        avisos << perfil.texto(QStringLiteral("canc.pagoChequeA"), S("O lançamento ")) + cr +
                      perfil.texto(QStringLiteral("canc.pagoChequeB"),
                                   S(" do contas a receber foi pago com cheque, o cancalemento do "
                                     "cheque deve ser feito manualmente"));
    if (pago > 0) {
        // A pay-several bank credit names no instalment: it cannot be taken
        // apart here, so the user is told which one to undo.
        if (!fin::pagoEmConjunto(l, fin::RECEBER(), cr).isEmpty())
            avisos << perfil
                          .texto(QStringLiteral("canc.pagoEmConjunto"),
                                 S("O lançamento %1 do contas a receber foi quitado junto com outros "
                                   "lançamentos num mesmo lançamento bancário, o estorno desse "
                                   "lançamento bancário deve ser feito manualmente"))
                          .arg(cr);
        fin::excluiLancamentosDaOrigem(l, QStringLiteral("REC"), cr);
    }
}

// "H": the cheques still in hand are cancelled; cleared ones are left to the user.
void Cancelamento::cheques() {
    engine::Table& che = l.tab(QStringLiteral("CHE"));
    auto codigosCom = [&](const QString& s) {
        che.clearScope();
        che.setOrder(9);
        const QString chave = codigo + perfil.cheMod + s;
        che.setScope(chave, chave);
        QStringList cs;
        for (che.goTop(); !che.eof(); che.skip()) cs << che.str(QStringLiteral("CHE_Codigo"));
        che.clearScope();
        return cs;
    };
    for (const QString& c : codigosCom(QStringLiteral("A")))
        if (fin::cancelaChequeRecebido(l, c, semTela, hoje) == u"Q")
            avisaPaga(perfil.texto(QStringLiteral("canc.comissaoPaga")));
    const int baixados = int(codigosCom(QStringLiteral("B")).size());
    if (baixados == 1)
        avisos << S(
            "Existe 1 cheque que já foi baixado, o cancelamento dos cheques já baixados deve ser "
            "feito manualmente.");
    else if (baixados > 1)
        avisos << S("Existem ") + QString::number(baixados) +
                      S(" cheques que já foram baixados, o cancelamento dos cheques já baixados "
                        "deve ser "
                        "feito manualmente.");
}

// "X": every agreement entry of the document.
void Cancelamento::convenio() {
    engine::Table& lco = l.tab(QStringLiteral("LCO"));
    lco.clearScope();
    lco.setOrder(6);
    const QString chave = codigo + perfil.lcoMod.leftJustified(3, u' ');
    lco.setScope(chave, chave);
    QStringList cs;
    for (lco.goTop(); !lco.eof(); lco.skip()) cs << lco.str(QStringLiteral("LCO_CODIGO"));
    lco.clearScope();
    for (const QString& c : cs)
        if (fin::cancelaLancamentoConvenio(l, c, semTela, hoje, codigo))
            avisaPaga(perfil.texto(QStringLiteral("canc.comissaoPagaX")));
}

// The status, last.
void Cancelamento::marca() {
    engine::Table& vb = l.tab(QStringLiteral("VB"));
    vb.clearScope();
    vb.goTo(vbRec);
    vb.setValue(QStringLiteral("VB_Situ"), QStringLiteral("C"));
    vb.commit();
}

}  // namespace

Resultado cancela(const Perfil& perfil, const QString& codigoDigitado, Relato& rel,
                  DaTela<const LinhaLida> lida, const QDate& hoje) {
    const QString codigo = cod10(codigoDigitado);
    Relato local;
    Resultado r = fin::executa([&](fin::Livro& l) {
        Cancelamento c(l, perfil, codigo, hoje, lida);
        c.le();
        c.estoque();
        c.dinheiro();
        c.marca();
        local.avisos = std::move(c.avisos);
    });
    if (r) {
        local.logs << perfil.texto(QStringLiteral("log.cancela")) + codigo;
        rel.junta(local);
    }
    return r;
}

// ---------------------------------------------------------------------------
// Code change

QString confereNovoCodigo(const Perfil& perfil, QString& novo) {
    if (vazio(novo)) return perfil.texto(QStringLiteral("cod.vazio"));
    novo = cod10(novo);
    fin::Tabelas l;
    if (achaDocumento(l, perfil, novo)) return perfil.texto(QStringLiteral("cod.existe"));
    return {};
}

Resultado trocaCodigo(const Perfil& perfil, const QString& antigoDigitado, const QString& novoDigitado,
                      DaTela<const LinhaLida> lida) {
    QString novo = novoDigitado;
    const QString antigo = cod10(antigoDigitado);
    const QString erro = confereNovoCodigo(perfil, novo);
    if (!erro.isEmpty()) return Resultado{.ok = false, .mensagem = erro, .titulo = S("Informação")};
    return fin::executa([&](fin::Livro& l) {
        engine::Table& vb = l.tab(QStringLiteral("VB"));
        {
            // Under the next-code lock, so no new document takes the code meanwhile.
            engine::Table::CodeLock trava = vb.lockNextCode();
            if (achaDocumento(l, perfil, novo)) throw Recusa(perfil.texto(QStringLiteral("cod.existe")));
            travaDocumento(l, perfil, antigo, lida, perfil.texto(QStringLiteral("cod.naoEncontrada")));
            vb.setValue(QStringLiteral("VB_Codigo"), novo);
            vb.commit();
        }
        auto campo = [&](const QString& alias, const QString& nome) {
            fin::reescreveLinhas(l, alias, 1, perfil.tipo + antigo,
                                 [&](engine::Table& t) { t.setValue(nome, novo); });
        };
        campo(QStringLiteral("OVB"), QStringLiteral("OVB_CodVB"));
        campo(QStringLiteral("IVB"), QStringLiteral("IVB_CodVB"));
        estq::Estoque(l).trocaDocumento(perfil.mmcMod, antigo, novo);
        // Every cash row of the document (its own and the agreement's), in
        // both directions, under each letter the document writes.
        QStringList letras;
        for (fin::Fluxo k : {perfil.vista, perfil.entradaPrazo, perfil.entradaCheque, perfil.entradaConvenio,
                             perfil.cancVista, perfil.cancEntradaPrazo, perfil.cancEntradaCheque,
                             perfil.cancEntradaConvenio, perfil.cancReceber})
            if (!letras.contains(fin::tipoFluxo(k).letra)) letras << fin::tipoFluxo(k).letra;
        fin::renomeiaCaixaDoDocumento(l, antigo, novo, letras, perfil.cancReceber, perfil.lcoMod);
        fin::renomeiaComissoes(l, antigo, perfil.ccvVista, novo);
        fin::renomeiaParcelas(l, perfil.recMod + antigo, perfil.referPrazo + novo, novo);
        fin::renomeiaCheques(l, antigo, perfil.cheMod, novo);
    });
}

}  // namespace doc
