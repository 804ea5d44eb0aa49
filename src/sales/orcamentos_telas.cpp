// The quote and consigned-sale screens (MANUT_ORC, MANUT_VCO on the filtered
// work-table component) and their dialogs: one screen
// description and one dialog for both kinds, told apart by their texts and
// settings. Every write is an operation of the quote component
// (documents/orcamentos.h); picking, cancelling, transforming, repricing and
// the notes are the quote screens' shared flows (docscreens/orcamentos_telas.h).
#include "sales/orcamentos_telas.h"

#include <QFont>

#include "base/pictures.h"
#include "common/gera_log.h"
#include "common/numeros.h"
#include "commonscreens/campos_codigo.h"
#include "commonscreens/consultas.h"
#include "commonscreens/per_usu.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "docscreens/linhas.h"
#include "docscreens/orcamentos_telas.h"
#include "docscreens/tela.h"
#include "documents/documento.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "sales/orcamentos.h"
#include "screens/telafiltro.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");

// What the two kinds' screens differ in, beyond the quote screens' shared flows.
struct Textos : tdoc::TelaOrcamento {
    QString dlgManut, tituloManut, dlgDados;
    QStringList caixas;  // open, cancelled, transformed
    QString titNovo, titConsulta, titCabec, titTransf;
    QString stC, stA, stT;  // status line
    QString prazo;
    QString captionExcluir, captionTransf;
    bool teclas = false;  // dialog-wide hot keys
    std::function<bool()> altPreco, focoCodBar, codigoDireto, codBarDireto, local;
};

const Textos& TX_ORC() {
    static const Textos t = [] {
        Textos x;
        x.tipo = &orc::ORCAMENTO();
        x.dlgManut = QStringLiteral("fManut_ORC");
        x.tituloManut = QStringLiteral("Manutenção de Orçamentos");
        x.dlgDados = QStringLiteral("fDados_ORC");
        x.modoNovo = QStringLiteral("Novo");
        x.caixas = {QStringLiteral("Abertos"), QStringLiteral("Cancelados"),
                    QStringLiteral("Transf. em Venda")};
        x.titNovo = QStringLiteral("Inclusão de Orçamento");
        x.titConsulta = QStringLiteral("Consulta de Orçamento");
        x.titCabec = QStringLiteral("Alteração de Cabeçalho");
        x.titTransf = QStringLiteral("Transformar Orçamento em Venda");
        x.stC = QStringLiteral("Orçamento Cancelado");
        x.stA = QStringLiteral("Orçamento Ativo");
        x.stT = QStringLiteral("Transformado em Venda, Venda:");
        const QString o = QStringLiteral("orçamento de venda");
        for (const char* v :
             {"cancelar", "consultar", "alterar o cabeçalho", "continuar", "transformar em venda"}) {
            const QString verbo = QString::fromUtf8(v);
            const QString deseja = verbo == u"transformar em venda"  ? QStringLiteral("transformar em venda")
                                   : verbo == u"alterar o cabeçalho" ? QStringLiteral("alterar o cabeçalho")
                                                                     : verbo;
            x.selecao << QStringLiteral("Para ") + verbo + QStringLiteral(" um ") + o +
                             QStringLiteral(" é necessário selecionar o ") + o +
                             QStringLiteral(" que deseja ") + deseja + QStringLiteral(" no GRID.");
        }
        x.naoEncontrado = QStringLiteral("Orçamento não Econtrado");
        x.perguntaCanc = QStringLiteral("Deseja Cancelar esse Orçamento ?");
        x.sucessoCanc = QStringLiteral("Orçamento Cancelado com Sucesso");
        x.perguntaTransf = QStringLiteral("Deseja Transformar esse Orçamento em Venda ?");
        x.tituloObs = QStringLiteral("Observações de Orçamento");
        x.prazo =
            QStringLiteral("O prazo deve ser maior ou igual a data do lançamento do orçamento de venda.");
        x.perguntaPrecos = QStringLiteral(
            "Deseja realmente atualizar os preços de todos os itens desse orçamento com base no "
            "preço de venda cadastrado no cadastro de produtos ?");
        x.botaoTransf = QStringLiteral("Transf.em Venda");
        x.perm = QStringLiteral("3.3");
        x.chaveRel = QStringLiteral("Comprovante de Orçamento");
        x.origemRel = QStringLiteral("Manut_ORC");
        x.captionExcluir = QStringLiteral("Excluir Item(F3)");
        x.captionTransf = QStringLiteral("Transf.Venda(F3)");
        x.teclas = true;
        x.altPreco = [] { return AMB().AMB_ORCALTPRECO == u"S" && PER_USU(QStringLiteral("6.4"), false); };
        x.focoCodBar = [] { return AMB().AMB_FOCOCODBARORC == u"S"; };
        x.codigoDireto = [] { return AMB().AMB_CODIGOGDIRETOORC == u"S"; };
        x.codBarDireto = [] { return AMB().AMB_CODBARGDIRETOORC == u"S"; };
        x.local = [] { return AMB().AMB_ORCLOCAL == u"S"; };
        return x;
    }();
    return t;
}

const Textos& TX_VCO() {
    static const Textos t = [] {
        Textos x;
        x.tipo = &orc::CONSIGNADA();
        x.dlgManut = QStringLiteral("fManut_VCO");
        x.tituloManut = QStringLiteral("Manutenção de Vendas Consignadas");
        x.dlgDados = QStringLiteral("fDados_VCO");
        x.modoNovo = QStringLiteral("Nova");
        x.caixas = {QStringLiteral("Abertas"), QStringLiteral("Canceladas"),
                    QStringLiteral("Transf.em Venda")};
        x.titNovo = QStringLiteral("Inclusão de Venda Consignada");
        x.titConsulta = QStringLiteral("Consulta de Venda Consignada");
        x.titCabec = QStringLiteral("Alteração de Cabeçalho de Venda Consignada");
        x.titTransf = QStringLiteral("Transformar Venda Consignada em Venda");
        x.stC = QStringLiteral("Venda Consginada Cancelada");
        x.stA = QStringLiteral("Venda Consignada Ativa");
        x.stT = QStringLiteral("Transformada em Venda, Venda:");
        const QString o = QStringLiteral("venda consignada");
        for (const char* v :
             {"cancelar", "consultar", "alterar o cabeçalho", "continuar", "transformar em venda"}) {
            const QString verbo = QString::fromUtf8(v);
            x.selecao << QStringLiteral("Para ") + verbo + QStringLiteral(" uma ") + o +
                             QStringLiteral(" é necessário selecionar a ") + o +
                             QStringLiteral(" que deseja ") + verbo + QStringLiteral(" no GRID.");
        }
        x.naoEncontrado = QStringLiteral("Venda Consignada não Econtrada");
        x.perguntaCanc = QStringLiteral("Deseja Cancelar essa Venda Consignada ?");
        x.sucessoCanc = QStringLiteral("Venda Consignada Cancelada com Sucesso");
        x.perguntaTransf = QStringLiteral("Deseja Transformar essa Venda Consignada em Venda ?");
        x.tituloObs = QStringLiteral("Observações de Venda Consignada");
        x.prazo = QStringLiteral("O prazo deve ser maior ou igual a data do lançamento da venda consignada.");
        x.perguntaPrecos = QStringLiteral(
            "Deseja realmente atualizar os preços de todos os itens desse orçamento com base no "
            "preço de venda cadastrado no cadastro de produtos ?");
        x.botaoTransf = QStringLiteral("Transf.em Venda");
        x.perm = QStringLiteral("3.12");
        x.chaveRel = QStringLiteral("Comprovante de Venda Consignada");
        x.origemRel = QStringLiteral("Manut_VCO");
        x.captionExcluir = QStringLiteral("Excluir Item");
        x.captionTransf = QStringLiteral("Transf.Venda");
        x.altPreco = [] { return AMB().AMB_VCOALTPRECO == u"S" && PER_USU(QStringLiteral("6.7"), false); };
        x.focoCodBar = [] { return AMB().AMB_FOCOCODBARVCO == u"S"; };
        x.codigoDireto = [] { return AMB().AMB_CODIGOGDIRETOVCO == u"S"; };
        x.codBarDireto = [] { return AMB().AMB_CODBARGDIRETOVCO == u"S"; };
        x.local = [] { return AMB().AMB_VCOLOCAL == u"S"; };
        return x;
    }();
    return t;
}

// ---------------------------------------------------------------------------
// The dialog

struct Estado {
    const Textos* tx;
    QString modo;
    QString seq = QStringLiteral("000");
    double total = 0;
    bool gravado = false;  // header saved (lines enabled)
    filtro::Tela* tela = nullptr;
    kit::Browse* grid = nullptr;
    const orc::Tipo& T() const { return *tx->tipo; }
};

QString codigoDe(kit::Dialog& d) { return ZEROCOD(d.text(QStringLiteral("Codigo")), 10); }
QString campoFoco(const Estado& s) {
    return s.tx->focoCodBar() ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro");
}

void apontaLinhas(kit::Dialog& d, const Estado& s, const QString& codigo) {
    engine::Table& it = AREA(s.T().linha);
    it.setOrder(2);
    it.setScope(codigo + QStringLiteral("999"), codigo + QStringLiteral("000"));
    it.goTop();
    d.refresh();
}

const QStringList kCabec = {"Codigo", "Data", "Prazo", "CodCli", "CodVen", "BuscaCli", "NovoCli", "Gravar"};
const QStringList kLinhas = {"cCodPro",  "cCodBar", "BuscaPro", "nQuant", "Incluir",
                             "AlterarQ", "Excluir", "Obs",      "Precos"};

void habilita(kit::Dialog& d, const QStringList& ids, bool on) {
    for (const QString& id : ids)
        if (d.has(id)) d.setEnabled(id, on);
}
void habilitaLinhas(kit::Dialog& d, const Estado& s, bool on) {
    habilita(d, kLinhas, on);
    d.setEnabled(QStringLiteral("nValor"), on && s.tx->altPreco());
    d.setEnabled(QStringLiteral("GRID"), on);
}

using tdoc::limpaLinha;

void mostraTotal(kit::Dialog& d, const Estado& s) { d.setValue(QStringLiteral("nTotalDoc"), ARRED(s.total)); }

void INC_LINHA(kit::Dialog& d, Estado& s);

// PEGA_PROORC / PEGA_PROVCO: no stock refusal.
bool PEGA_PRO(kit::Dialog& d, Estado& s, const QString& campoId) {
    const bool barras = campoId == u"cCodBar";
    const tdoc::Pega p = tdoc::pegaProduto(d, campoId, false);
    if (p != tdoc::Pega::Achado) return p == tdoc::Pega::Vazio;
    if (barras ? s.tx->codBarDireto() : s.tx->codigoDireto()) {
        INC_LINHA(d, s);
        if (barras) d.setFocusNow(QStringLiteral("cCodBar"));
    }
    return true;
}

// INC_IOR / INC_IVC.
void INC_LINHA(kit::Dialog& d, Estado& s) {
    if (d.text(QStringLiteral("cCodPro")).trimmed().isEmpty() &&
        !d.text(QStringLiteral("cCodBar")).trimmed().isEmpty())
        if (!PEGA_PRO(d, s, QStringLiteral("cCodBar"))) return;
    const orc::Linha l{d.text(QStringLiteral("cCodPro")), d.num(QStringLiteral("nQuant")),
                       d.num(QStringLiteral("nValor"))};
    const Resultado r = orc::incluiLinha(s.T(), codigoDe(d), l, s.seq);
    if (!r) {
        kit::MsgAlert(r.mensagem, r.titulo);
        d.setFocusNow(l.produto.trimmed().isEmpty() ? campoFoco(s) : QStringLiteral("nQuant"));
        return;
    }
    s.total += l.quant * l.valor;
    mostraTotal(d, s);
    limpaLinha(d);
    apontaLinhas(d, s, codigoDe(d));
    d.setFocusNow(campoFoco(s));
}

void excluiItem(kit::Dialog& d, Estado& s) {
    engine::Table& it = AREA(s.T().linha);
    const bool temLinha = s.grid && s.grid->rowCount() > 0 && !it.eof();
    if (!temLinha) {
        kit::MsgAlert(QStringLiteral("Não existe nada para Excluir"), INFO);
        return;
    }
    const double v = it.num(s.T().campoLinha("Valor")) * it.num(s.T().campoLinha("Quant"));
    if (!CONFERE(orc::excluiLinha(s.T(), codigoDe(d), it.recNo()))) return;
    s.total -= v;
    mostraTotal(d, s);
    apontaLinhas(d, s, codigoDe(d));
    d.setFocusNow(campoFoco(s));
}

// ALTERAQIVC: the partial return of the selected line.
void ALTERAQ(kit::Dialog& d, Estado& s) {
    engine::Table& it = AREA(s.T().linha);
    if (!s.grid || s.grid->rowCount() == 0 || it.eof()) {
        kit::MsgAlert(s.T().texto(QStringLiteral("quant.semLinha")), INFO);
        return;
    }
    const int reg = it.recNo();
    const QString codPro = it.str(s.T().campoLinha("CodPRO"));
    const double atual = it.num(s.T().campoLinha("Quant"));
    engine::Table& pro = AREA(QStringLiteral("PRO"));
    pro.clearScope();
    pro.setOrder(1);
    if (!pro.seek(codPro)) {
        kit::MsgAlert(
            QStringLiteral("Produto não encontrado no cadastro, tente novamente, se o problema persistir "
                           "entre em contato com o suporte técnico"),
            INFO);
        return;
    }
    kit::Dialog q(QStringLiteral("fAlteraQuantPro"), QStringLiteral("Altera a quantidade de um produto"));
    q.field(QStringLiteral("CodPro"), QStringLiteral("Cód.Produto"), kit::FieldKind::ReadOnly)
        .value(codPro.trimmed());
    q.field(QStringLiteral("Desc"), QStringLiteral("Descrição do Produto"), kit::FieldKind::ReadOnly)
        .value(pro.str(QStringLiteral("PRO_Desc")).trimmed());
    q.field(QStringLiteral("Unid"), QStringLiteral("Unid."), kit::FieldKind::ReadOnly)
        .value(pro.str(QStringLiteral("PRO_Unid")));
    q.field(QStringLiteral("Atual"), QStringLiteral("Quantidade Atual"), kit::FieldKind::ReadOnly)
        .value(base::TRANSFORM(atual, AMB().AMB_PICTUREQ15));
    q.field(QStringLiteral("Nova"), QStringLiteral("Nova Quantidade"), kit::FieldKind::Number)
        .picture(AMB().AMB_PICTUREQ11)
        .value(1.0);
    bool mudou = false;
    q.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([&](kit::Dialog& qq) {
        const double nova = qq.num(QStringLiteral("Nova"));
        if (!CONFERE(orc::alteraQuantidade(s.T(), codigoDe(d), reg, nova))) return;
        s.total += (nova - atual) * it.num(s.T().campoLinha("Valor"));
        mudou = true;
        kit::MsgInfo(QStringLiteral("Quantidade alterada com sucesso."), INFO);
        qq.close(1);
    });
    q.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& qq) {
        qq.close(0);
    });
    q.exec();
    if (mudou) {
        s.total = orc::total(s.T(), codigoDe(d));
        mostraTotal(d, s);
        apontaLinhas(d, s, codigoDe(d));
    }
}

// OBS_ORC / OBS_VCO.
void OBS(const Estado& s, const QString& codigo, const QString& modo) {
    tdoc::obsOrcamento(*s.tx, codigo, modo);
}

// ATUALIZARPRECOSORC.
void ATUALIZARPRECOS(kit::Dialog& d, Estado& s) {
    tdoc::atualizaPrecosOrcamento(*s.tx, codigoDe(d), [&] {
        s.total = orc::total(s.T(), codigoDe(d));
        mostraTotal(d, s);
        apontaLinhas(d, s, codigoDe(d));
    });
}

// GRAVA_ORC("Transformar") / GRAVA_VCO("Transformar").
void TRANSFORMA(kit::Dialog& d, Estado& s) {
    const QDate data = s.T().consignada ? d.date(QStringLiteral("DTVB")) : QDate();
    tdoc::transformaOrcamento(d, *s.tx, codigoDe(d), data, s.tela);
}

void gravaCabecalho(kit::Dialog& d, Estado& s) {
    Relato rel;
    orc::Cabecalho c{.codigo = d.text(QStringLiteral("Codigo")),
                     .data = d.date(QStringLiteral("Data")),
                     .prazo = d.date(QStringLiteral("Prazo")),
                     .codCli = d.text(QStringLiteral("CodCli")).trimmed(),
                     .codVen = d.text(QStringLiteral("CodVen")).trimmed()};
    if (s.modo == u"Alterar_Cabec") {
        c.codigo = codigoDe(d);
        const Resultado r = orc::alteraCabecalho(s.T(), c, rel);
        if (!r) {
            kit::MsgAlert(r.mensagem, r.titulo);
            if (r.mensagem == s.T().texto(QStringLiteral("semCliente")))
                d.setFocusNow(QStringLiteral("CodCli"));
            return;
        }
        gravaLogs(rel.logs);
        if (s.tela) s.tela->filtra();
        d.close(1);
        return;
    }
    bool trocou = false;
    const Resultado r = orc::novoCabecalho(s.T(), c, trocou, rel);
    if (!r) {
        kit::MsgAlert(r.mensagem, r.titulo);
        if (r.mensagem == s.T().texto(QStringLiteral("semCliente"))) d.setFocusNow(QStringLiteral("CodCli"));
        return;
    }
    gravaLogs(rel.logs);
    d.setValue(QStringLiteral("Codigo"), c.codigo);
    if (trocou)
        kit::MsgInfo(
            (s.T().consignada ? QStringLiteral("Novo código:") : QStringLiteral("Novo Código:")) + c.codigo,
            QStringLiteral("Aviso !"));
    s.gravado = true;
    s.seq = QStringLiteral("000");
    s.total = 0;
    apontaLinhas(d, s, c.codigo);
    habilita(d, kCabec, false);
    habilitaLinhas(d, s, true);
    if (d.has(QStringLiteral("Precos")))
        d.setEnabled(QStringLiteral("Precos"), false);  // "Continuar", "Transformar"
    d.setFocusNow(campoFoco(s));
}

bool confereprazo(kit::Dialog& d, const Estado& s) {
    if (s.modo != s.tx->modoNovo && s.modo != u"Alterar_Cabec") return true;
    const QDate prazo = d.date(QStringLiteral("Prazo"));
    if (prazo.isNull() || prazo >= d.date(QStringLiteral("Data"))) return true;
    kit::MsgAlert(s.tx->prazo, INFO);
    d.setValue(QStringLiteral("Prazo"), d.date(QStringLiteral("Data")));
    d.setFocusNow(QStringLiteral("Prazo"));
    return false;
}

// The lines block: the product typed with its quantity and price, and the
// grid of the lines.
void camposLinhas(kit::Dialog& d, Estado& s) {
    const Textos& tx = *s.tx;
    const orc::Tipo& T = *tx.tipo;
    d.group(QStringLiteral("Itens"));
    tdoc::camposCodigo(d, QStringLiteral("ORC"), QString(),
                       [&s](kit::Dialog& dd, const QString& id) { return PEGA_PRO(dd, s, id); });
    d.field(QStringLiteral("cDesc"), QStringLiteral("Descrição"), kit::FieldKind::ReadOnly).width(50);
    d.field(QStringLiteral("cUnid"), QStringLiteral("Unidade"), kit::FieldKind::ReadOnly).width(3).sameRow();
    d.field(QStringLiteral("nEstq"), QStringLiteral("Quant.em Estoque"), kit::FieldKind::Number)
        .readOnly()
        .picture(AMB().AMB_PICTUREQ15)
        .sameRow();
    d.field(QStringLiteral("nQuant"), QStringLiteral("Quantidade"), kit::FieldKind::Number)
        .picture(AMB().AMB_PICTUREQ11)
        .value(1.0)
        .hotKey(Qt::Key_F4, [&s](kit::Dialog& dd) { dd.setFocusNow(campoFoco(s)); })
        .valid(tdoc::recalculaTotal);
    d.field(QStringLiteral("nValor"), QStringLiteral("Valor Unitário"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .sameRow()
        .valid(tdoc::recalculaTotal);
    d.field(QStringLiteral("nTotal"), QStringLiteral("Valor Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .sameRow();
    kit::Button& inc = d.button(QStringLiteral("Incluir"), tx.teclas ? QStringLiteral("Incluir Item(F2)")
                                                                     : QStringLiteral("Incluir Item"));
    inc.action([&s](kit::Dialog& dd) { INC_LINHA(dd, s); });
    if (tx.teclas) inc.hotKey(Qt::Key_F2);
    if (T.consignada)
        d.button(QStringLiteral("AlterarQ"), QStringLiteral("Alterar Quantidade"))
            .action([&s](kit::Dialog& dd) { ALTERAQ(dd, s); });

    kit::Browse& g = d.grid(QStringLiteral("GRID"), AREA(T.linha));
    s.grid = &g;
    const QString cPro = T.campoLinha("CodPRO"), cQ = T.campoLinha("Quant"), cV = T.campoLinha("Valor");
    g.column(QStringLiteral("Cód.Produto"), [cPro](engine::Table& t) { return t.value(cPro); });
    g.column(QStringLiteral("Descrição do Produto"), [cPro](engine::Table& t) {
        return QVariant(
            tdoc::nomeDe(QStringLiteral("PRO"), 1, t.str(cPro), QStringLiteral("PRO_Desc")).left(32));
    });
    g.column(
        QStringLiteral("Quantidade"), [cQ](engine::Table& t) { return t.value(cQ); }, AMB().AMB_PICTUREQ15);
    g.column(
        QStringLiteral("V.Unitário"), [cV](engine::Table& t) { return t.value(cV); }, kMoney);
    g.column(
        QStringLiteral("V.Total"),
        [cQ, cV](engine::Table& t) { return QVariant(ARRED(t.num(cQ) * t.num(cV))); }, kMoney);
    if (tx.local())
        g.column(QStringLiteral("Localização"), [cPro](engine::Table& t) {
            return QVariant(tdoc::nomeDe(QStringLiteral("PRO"), 1, t.str(cPro), QStringLiteral("PRO_Local")));
        });
}

// The dialog opened in `modo`: a new document's code, or the document
// `codigo` shown with the fields the mode leaves open.
void abre(kit::Dialog& dd, Estado& s, const QString& codigo, const QString& modo, bool novo) {
    const orc::Tipo& T = *s.tx->tipo;
    limpaLinha(dd);
    if (novo) {
        dd.setValue(QStringLiteral("Codigo"), orc::proximoCodigo(T));
        habilita(dd, kCabec, true);
        habilitaLinhas(dd, s, false);
        mostraTotal(dd, s);
        apontaLinhas(dd, s, QString(10, u' '));
        dd.setFocusNow(QStringLiteral("Codigo"));
        return;
    }
    engine::Table& m = AREA(T.pre);
    m.clearScope();
    m.setOrder(1);
    m.seek(codigo);
    dd.setValue(QStringLiteral("Codigo"), codigo);
    dd.setValue(QStringLiteral("Data"), m.date(T.campo("Data")));
    dd.setValue(QStringLiteral("Prazo"), m.date(T.campo("Prazo")));
    dd.setValue(QStringLiteral("CodCli"), m.str(T.campo("CodCli")).trimmed());
    dd.setValue(QStringLiteral("NomeCli"),
                tdoc::nomeDe(QStringLiteral("CLI"), 1, m.str(T.campo("CodCli")), QStringLiteral("CLI_Nome")));
    dd.setValue(QStringLiteral("CodVen"), m.str(T.campo("CodVen")).trimmed());
    dd.setValue(QStringLiteral("NomeVen"),
                tdoc::nomeDe(QStringLiteral("VEN"), 1, m.str(T.campo("CodVen")), QStringLiteral("VEN_Nome")));
    const QString situ = m.str(T.campo("Situ"));
    if (modo != u"Continuar") {
        dd.setValue(QStringLiteral("Situacao"), situ == u"C"   ? s.tx->stC
                                                : situ == u"T" ? s.tx->stT + m.str(T.campo("CodVB")).trimmed()
                                                               : s.tx->stA);
        dd.setVisible(QStringLiteral("Situacao"), true);
    }
    if (T.consignada) {
        if (modo == u"Transformar") {
            dd.setVisible(QStringLiteral("DTVB"), true);
        } else if (situ == u"T") {
            dd.setValue(QStringLiteral("DTVB"), m.date(T.campo("DTVB")));
            dd.setVisible(QStringLiteral("DTVB"), true);
            dd.setEnabled(QStringLiteral("DTVB"), false);
        }
    }
    s.gravado = true;
    s.seq = orc::sequenciaAtual(T, codigo);
    s.total = orc::total(T, codigo);
    mostraTotal(dd, s);
    apontaLinhas(dd, s, codigo);
    habilita(dd, kCabec, false);
    habilitaLinhas(dd, s, false);
    dd.setEnabled(QStringLiteral("GRID"), true);
    if (modo == u"Continuar") {
        habilitaLinhas(dd, s, true);
        dd.setFocusNow(campoFoco(s));
    } else if (modo == u"Consultar") {
        dd.setEnabled(QStringLiteral("Obs"), true);
        dd.setFocusNow(QStringLiteral("Fechar"));
    } else if (modo == u"Alterar_Cabec") {
        habilita(dd, kCabec, true);
        dd.setEnabled(QStringLiteral("Codigo"), false);
        dd.setFocusNow(QStringLiteral("Data"));
    } else {  // Transformar
        for (const char* id : {"Excluir", "Obs", "Precos"})
            if (dd.has(id)) dd.setEnabled(id, true);
        dd.setFocusNow(T.consignada ? QStringLiteral("DTVB") : QStringLiteral("Excluir"));
    }
}

void DADOS(const Textos& tx, const QString& modo, filtro::Tela* tela) {
    const orc::Tipo& T = *tx.tipo;
    const bool novo = modo == tx.modoNovo;
    QString codigo;
    if (!novo && !tdoc::escolheOrcamento(tx, modo, tela, codigo)) return;

    Estado s{&tx, modo};
    s.tela = tela;
    const QString titulo = modo == u"Consultar"       ? tx.titConsulta
                           : modo == u"Alterar_Cabec" ? tx.titCabec
                           : modo == u"Transformar"   ? tx.titTransf
                                                      : tx.titNovo;
    kit::Dialog d(tx.dlgDados, titulo);
    d.field(QStringLiteral("Situacao"), QString(), kit::FieldKind::Label).visible(false);
    d.field(QStringLiteral("Codigo"), QStringLiteral("Código"))
        .width(10)
        .picture(QStringLiteral("9999999999"))
        .valid([&s, &T](kit::Dialog& dd) {
            if (s.modo != s.tx->modoNovo || s.gravado) return true;
            return EXISTECOD(dd, QStringLiteral("Codigo"), T.pre, 1, 10, T.campo("Codigo"));
        });
    d.field(QStringLiteral("Data"), QStringLiteral("Data"), kit::FieldKind::Date)
        .required()
        .value(QDate::currentDate())
        .sameRow()
        .valid([&s](kit::Dialog& dd) { return confereprazo(dd, s); });
    d.field(QStringLiteral("Prazo"), QStringLiteral("Prazo"), kit::FieldKind::Date)
        .value(QDate::currentDate())
        .sameRow()
        .valid([&s](kit::Dialog& dd) { return confereprazo(dd, s); });
    if (T.consignada)
        d.field(QStringLiteral("DTVB"), QStringLiteral("Data da Transformação em Venda"),
                kit::FieldKind::Date)
            .value(QDate::currentDate())
            .sameRow()
            .visible(false);
    tdoc::campoCliente(d, QStringLiteral("CodCli"), QStringLiteral("ORC"), QString());
    d.setToolTip(
        QStringLiteral("BuscaCli"),
        QStringLiteral("Faz a busca de clientes por nome/razão social, apelido/nome fantasia, palavra-chave, "
                       "telefones, CPF/CNPJ ou RG/Insc.Estadual"));
    d.setToolTip(QStringLiteral("NovoCli"), QStringLiteral("Faz o cadastro de um novo cliente."));
    tdoc::campoVendedor(d, QStringLiteral("CodVen"), QStringLiteral("ORC"), QString());
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([&s](kit::Dialog& dd) {
        gravaCabecalho(dd, s);
    });

    camposLinhas(d, s);

    QFont grande;
    grande.setPointSize(16);
    grande.setBold(true);
    d.field(QStringLiteral("nTotalDoc"), QStringLiteral("Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .font(grande);
    const bool transformar = modo == u"Transformar";
    kit::Button& exc =
        d.button(QStringLiteral("Excluir"), transformar ? tx.captionTransf : tx.captionExcluir);
    exc.action([&s, transformar](kit::Dialog& dd) {
        if (transformar)
            TRANSFORMA(dd, s);
        else
            excluiItem(dd, s);
    });
    if (tx.teclas) exc.hotKey(Qt::Key_F3);
    kit::Button& obs = d.button(
        QStringLiteral("Obs"), tx.teclas ? QStringLiteral("Observações(F6)") : QStringLiteral("Observações"));
    obs.action([&s](kit::Dialog& dd) { OBS(s, codigoDe(dd), s.modo); });
    if (tx.teclas) obs.hotKey(Qt::Key_F6);
    if (!T.consignada)
        d.button(QStringLiteral("Precos"), QStringLiteral("Atualizar Preços"))
            .tooltip(
                QStringLiteral("Atualiza os preços de todos os itens do orçamento com base no preço de venda "
                               "cadastrado no cadastro dos produtos."))
            .action([&s](kit::Dialog& dd) { ATUALIZARPRECOS(dd, s); });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });

    d.onInit([&s, codigo, modo, novo](kit::Dialog& dd) { abre(dd, s, codigo, modo, novo); });
    d.exec();
    AREA(T.linha).clearScope();
    if (tela) tela->filtra();
}

auto campo(const QString& c) {
    return [c](engine::Table& t) { return t.value(c); };
}

filtro::Descricao descricao(const Textos& tx) {
    const orc::Tipo& T = *tx.tipo;
    const bool vco = T.consignada;
    filtro::Descricao x;
    x.dlg = tx.dlgManut;
    x.titulo = tx.tituloManut;
    x.mestre = T.pre;
    x.trabalho = T.trabalho;
    x.campoSituacao = T.campo("Situ");
    x.situacoes = {{QStringLiteral("ABE"), tx.caixas[0], QStringLiteral("A")},
                   {QStringLiteral("CAN"), tx.caixas[1], QStringLiteral("C")},
                   {QStringLiteral("TRA"), tx.caixas[2], QStringLiteral("T")}};
    // Master orders: date (2, or 4 after the customer), deadline (3, 5),
    // transformation date (8, 9).
    x.periodos = {{2, 4}, {3, 5}};
    if (vco) x.periodos << filtro::Periodo{8, 9};
    x.ordens = {{QStringLiteral("Data"), 2, 0}, {QStringLiteral("Prazo"), 3, 1}};
    if (vco) x.ordens << filtro::OpcaoOrdem{QStringLiteral("Data da Transformação em Venda"), 6, 2};
    x.ordens << filtro::OpcaoOrdem{QStringLiteral("Cliente"), 4, 1}
             << filtro::OpcaoOrdem{QStringLiteral("Código"), 1, 1};
    x.parte = filtro::Parte{};
    x.parte->rotulo = QStringLiteral("Cliente");
    x.parte->largura = 6;
    x.parte->valida = [](kit::Dialog& dd) {
        if (dd.text(QStringLiteral("CODPARTE")).trimmed().isEmpty()) {
            dd.setValue(QStringLiteral("NOMEPARTE"), QString());
            return true;
        }
        return PEGA_NOMECLI(dd, QStringLiteral("CODPARTE"), QStringLiteral("NOMEPARTE"));
    };
    x.parte->busca = [](kit::Dialog& dd) {
        BUSCA_CLI(QStringLiteral("ORC"), &dd, QStringLiteral("CODPARTE"));
        PEGA_NOMECLI(dd, QStringLiteral("CODPARTE"), QStringLiteral("NOMEPARTE"));
    };
    filtro::BuscaRapida cod{.id = QStringLiteral("BCOD"),
                            .rotulo = QStringLiteral("Código:"),
                            .largura = 10,
                            .zeros = 10,
                            .ordem = 1};
    if (vco) {
        cod.naoAchou = QStringLiteral("Venda Consignada não Encontrada");
    } else {
        cod.naoAchou = QStringLiteral("Orçamento não encontrado, tente outro código.");
        cod.vazia =
            QStringLiteral("Digite o código do orçamento que deseja procurar antes de clicar nesse botão.");
    }
    x.buscas = {cod};
    x.buscasPersistem = true;
    x.caixasVoltamAoPeriodo = true;
    const QString situ = T.campo("Situ");
    x.colunas = {{QStringLiteral("Código"), campo(T.campo("Codigo")), {}, 10},
                 {QStringLiteral("Data"), campo(T.campo("Data")), {}, 10},
                 {QStringLiteral("Prazo"), campo(T.campo("Prazo")), {}, 10},
                 {QStringLiteral("V.Total"), campo(T.campo("Total")), kMoney, 14},
                 {QStringLiteral("Situação"),
                  [situ, vco](engine::Table& t) {
                      const QString s = t.str(situ).trimmed();
                      return QVariant(vco ? RETORNASITUVCO(s) : RETORNASITUORC(s));
                  },
                  {},
                  12},
                 {QStringLiteral("Cód.Cli."), campo(T.campo("CodCli")), {}, 6},
                 {QStringLiteral("Nome do Cliente"), campo(T.campo("NomeC")), {}, 30}};
    if (vco)
        x.colunas << filtro::Coluna{
            QStringLiteral("D.Transformação da Venda"), campo(T.campo("DTVB")), {}, 10};
    x.colunas << filtro::Coluna{QStringLiteral("Cód.Ven."), campo(T.campo("CodVen")), {}, 4}
              << filtro::Coluna{QStringLiteral("Nome do Vendedor"), campo(T.campo("NomeV")), {}, 30};
    x.vermelho = [situ](engine::Table& t) { return t.str(situ).trimmed() == u"C"; };
    const QString cCli = T.campo("CodCli"), cVen = T.campo("CodVen"), nC = T.campo("NomeC"),
                  nV = T.campo("NomeV");
    x.copiaExtra = [cCli, cVen, nC, nV](engine::Table& m, engine::Table& t) {
        t.setValue(nC, tdoc::nomeDe(QStringLiteral("CLI"), 1, m.str(cCli), QStringLiteral("CLI_Nome")));
        t.setValue(nV, tdoc::nomeDe(QStringLiteral("VEN"), 1, m.str(cVen), QStringLiteral("VEN_Nome")));
    };
    const Textos* p = &tx;
    x.botoes = tdoc::botoesOrcamento(tx, [p](const QString& modo, filtro::Tela& t) { DADOS(*p, modo, &t); });
    return x;
}

}  // namespace

const filtro::Descricao& descORC() {
    static const filtro::Descricao d = descricao(TX_ORC());
    return d;
}
const filtro::Descricao& descVCO() {
    static const filtro::Descricao d = descricao(TX_VCO());
    return d;
}

void MANUT_ORC() { filtro::MANUT(descORC()); }
void MANUT_VCO() { filtro::MANUT(descVCO()); }
