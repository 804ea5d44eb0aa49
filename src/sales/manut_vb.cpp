// The sales screen (MANUT_VB on the filtered work-table component), the sale
// dialog DADOS_VB with its lines and notes, cancellation and code change.
// Every write is an operation of the document component.
#include <QFont>

#include "base/pictures.h"
#include "common/consultas.h"
#include "common/credito.h"
#include "common/decodifica.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "common/per_usu.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "documents/documento.h"
#include "finance/financeiro.h"
#include "finance/telafiltro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "registers/cadastros.h"
#include "sales/linhas_tela.h"
#include "sales/tela_documento.h"
#include "sales/vendas.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");

const doc::Perfil& P() { return doc::PERFIL_VENDA(); }

auto campo(const char* c) {
    return [c](engine::Table& t) { return t.value(c); };
}

// ---------------------------------------------------------------------------
// The sale dialog

using TelaVenda = telas::Estado;
using telas::codigoDe;

void apontaLinhas(kit::Dialog& d, const QString& codigo) { telas::apontaLinhas(d, P(), codigo); }

bool focoCodBar() { return AMB().AMB_FOCOCODBARVB == u"S"; }
QString campoFoco() { return focoCodBar() ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro"); }
bool podeAlterarPreco() { return AMB().AMB_VBALTPRECO == u"S" && PER_USU(QStringLiteral("6.1"), false); }

const QStringList kCabec = {"VB_Codigo", "VB_Data", "VB_CodCli", "VB_CodVen",
                            "BuscaCli",  "NovoCli", "Gravar"};
const QStringList kLinhas = {"cCodPro", "cCodBar", "BuscaPro",  "nQuant",
                             "Incluir", "Excluir", "Finalizar", "Obs"};

void habilitaCabecalho(kit::Dialog& d, bool on) {
    for (const QString& id : kCabec)
        if (d.has(id)) d.setEnabled(id, on);
}
void habilitaLinhas(kit::Dialog& d, bool on) {
    for (const QString& id : kLinhas)
        if (d.has(id)) d.setEnabled(id, on);
    d.setEnabled(QStringLiteral("nValor"), on && podeAlterarPreco());
    d.setEnabled(QStringLiteral("GRID"), on);
}

using telalinhas::limpaLinha;
using telalinhas::preencheProduto;

void mostraTotal(kit::Dialog& d, TelaVenda& s) { d.setValue(QStringLiteral("nTotalVB"), ARRED(s.total)); }

// LIMPAVB: ready for the next new sale.
void LIMPAVB(kit::Dialog& d, TelaVenda& s) {
    limpaLinha(d);
    habilitaLinhas(d, false);
    habilitaCabecalho(d, true);
    d.setValue(QStringLiteral("VB_Codigo"), doc::proximoCodigo(P()));
    d.setValue(QStringLiteral("VB_Data"), QDate::currentDate());
    for (const char* id : {"VB_CodCli", "NomeCli", "VB_CodVen", "NomeVen"}) d.setValue(id, QString());
    s.total = 0;
    s.seq = QStringLiteral("000");
    s.modo = QStringLiteral("Nova");
    mostraTotal(d, s);
    apontaLinhas(d, QString(10, u' '));
    d.setVisible(QStringLiteral("Situacao"), false);
    d.setFocusNow(QStringLiteral("VB_Codigo"));
}

void INC_IVB(kit::Dialog& d, TelaVenda& s);

// PEGA_PROVB: the product on leaving the code or barcode field.
bool PEGA_PROVB(kit::Dialog& d, TelaVenda& s, const QString& campoId) {
    const bool barras = campoId == u"cCodBar";
    const telalinhas::Pega p = telalinhas::pegaProduto(d, campoId, AMB().AMB_ESTQMENORVB == u"N");
    if (p != telalinhas::Pega::Achado) return p == telalinhas::Pega::Vazio;
    const bool direto = barras ? AMB().AMB_CODBARGDIRETOVB == u"S" : AMB().AMB_CODIGOGDIRETOVB == u"S";
    if (direto) {
        INC_IVB(d, s);
        if (barras) d.setFocusNow(QStringLiteral("cCodBar"));
    }
    return true;
}

// Quantity against the stock when sales may not exceed it: the message, or empty.
QString confereQuantidade(kit::Dialog& d, const QString& codigo, double quant, double estq,
                          bool primeiraMaiuscula) {
    if (AMB().AMB_ESTQMENORVB != u"N") return {};
    const QString pic = AMB().AMB_PICTUREQ15;
    if (quant > estq)
        return (primeiraMaiuscula
                    ? QStringLiteral("Quantidade insuficiente em Estoque, este produto possui apenas:")
                    : QStringLiteral("Quantidade insuficiente em estoque, este produto possui apenas:")) +
               kit::TRANSFORM(estq, pic).trimmed() + QStringLiteral(" em estoque");
    // Lines of this sale whose stock has not left yet.
    engine::Table& ivb = AREA(QStringLiteral("IVB"));
    double soma = 0;
    const QString pro = PROCOD(d.text(QStringLiteral("cCodPro")));
    for (ivb.goTop(); !ivb.eof(); ivb.skip())
        if (ivb.str(QStringLiteral("IVB_CodPro")) == pro && ivb.str(QStringLiteral("IVB_Baixou")) == u"N")
            soma += ivb.num(QStringLiteral("IVB_Quant"));
    ivb.goTop();
    Q_UNUSED(codigo);
    if (soma + quant > estq)
        return QStringLiteral("Quantidade insuficiente em Estoque, este produto possui apenas:") +
               kit::TRANSFORM(estq - soma, pic).trimmed() +
               QStringLiteral(" em estoque, sendo que já está cadastrada:") +
               kit::TRANSFORM(soma, pic).trimmed();
    return {};
}

void INC_IVB(kit::Dialog& d, TelaVenda& s) {
    if (d.text(QStringLiteral("cCodPro")).trimmed().isEmpty() &&
        !d.text(QStringLiteral("cCodBar")).trimmed().isEmpty())
        if (!PEGA_PROVB(d, s, QStringLiteral("cCodBar"))) return;
    engine::Table& pro = AREA(QStringLiteral("PRO"));
    pro.clearScope();
    pro.setOrder(1);
    if (!pro.seek(PROCOD(d.text(QStringLiteral("cCodPro"))))) {
        kit::MsgAlert(QStringLiteral("Produto não encontrado, tente novamente"), INFO);
        d.setFocusNow(QStringLiteral("cCodPro"));
        return;
    }
    preencheProduto(d, pro);
    if (d.num(QStringLiteral("nValor")) == 0 || !podeAlterarPreco())
        d.setValue(QStringLiteral("nValor"), pro.num(QStringLiteral("PRO_PVenda")));
    const double quant = d.num(QStringLiteral("nQuant"));
    const double valor = d.num(QStringLiteral("nValor"));
    d.setValue(QStringLiteral("nTotal"), ARRED(quant * valor));
    if (AMB().AMB_ESTMINVB == u"S" &&
        pro.num(QStringLiteral("PRO_EMin")) >= pro.num(QStringLiteral("PRO_Quant")) - quant)
        kit::MsgInfo(QStringLiteral("Atenção ! Produto com estoque abaixo do estoque mínimo."),
                     QStringLiteral("Atenção"));
    if (quant <= 0) {
        kit::MsgAlert(QStringLiteral("A Quantidade deve ser maior que 0"), INFO);
        d.setFocusNow(QStringLiteral("nQuant"));
        return;
    }
    const QString falta =
        confereQuantidade(d, codigoDe(d), quant, pro.num(QStringLiteral("PRO_Quant")), true);
    if (!falta.isEmpty()) {
        kit::MsgAlert(falta, INFO);
        d.setValue(QStringLiteral("nQuant"), 0.0);
        d.setFocusNow(QStringLiteral("nQuant"));
        return;
    }
    bool achou = true;
    if (!CONFERE(doc::incluiLinha(P(), codigoDe(d),
                                  doc::Linha{d.text(QStringLiteral("cCodPro")), quant, valor}, s.seq, achou)))
        return;
    if (!achou) kit::MsgAlert(QStringLiteral("Produto não Encontrado, faça a Reeindexação"), INFO);
    s.total += quant * valor;
    mostraTotal(d, s);
    limpaLinha(d);
    apontaLinhas(d, codigoDe(d));
    d.setFocusNow(campoFoco());
}

void excluiItem(kit::Dialog& d, TelaVenda& s) {
    engine::Table& ivb = AREA(QStringLiteral("IVB"));
    const bool temLinha = s.grid && s.grid->rowCount() > 0 && !ivb.eof();
    if (!temLinha) {
        kit::MsgAlert(QStringLiteral("Não existe nada para Excluir"), INFO);
        return;
    }
    const double v = ivb.num(QStringLiteral("IVB_Valor")) * ivb.num(QStringLiteral("IVB_Quant"));
    bool achou = true;
    if (!CONFERE(doc::excluiLinha(P(), codigoDe(d), ivb.recNo(), achou))) return;
    if (!achou) kit::MsgAlert(QStringLiteral("Produto não Encontrado, faça a Reeindexação"), INFO);
    s.total -= v;
    mostraTotal(d, s);
    apontaLinhas(d, codigoDe(d));
    d.setFocusNow(campoFoco());
}

void OBS_VB(const QString& codigo, const QString& modo) {
    telas::observacoes(P(), codigo, modo, QStringLiteral("Observações de Venda"));
}

void gravaCabecalho(kit::Dialog& d, TelaVenda& s) {
    if (!telas::gravaCabecalho(
            d, P(), s,
            {d.text(QStringLiteral("VB_Codigo")), d.date(QStringLiteral("VB_Data")),
             d.text(QStringLiteral("VB_CodCli")).trimmed(), d.text(QStringLiteral("VB_CodVen")).trimmed()}))
        return;
    habilitaCabecalho(d, false);
    habilitaLinhas(d, true);
    d.setFocusNow(campoFoco());
}

QString situacaoTexto(engine::Table& vb) {
    return telas::situacao(vb, {QStringLiteral("Venda Cancelada"), QStringLiteral("Venda Não Finalizada"),
                                QStringLiteral("Venda a Vista"), QStringLiteral("Venda a Prazo"),
                                QStringLiteral("Venda com Cheques"), QStringLiteral("Venda com Convênio")});
}

void cancelaVenda(const QString& codigo, filtro::Tela* tela) {
    telas::cancela(P(), codigo, tela, QStringLiteral("Deseja Cancelar essa Venda ?"),
                   QStringLiteral("Venda cancelada com sucesso."));
}

}  // namespace

// ---------------------------------------------------------------------------

void DADOS_VB(const QString& modo, filtro::Tela* tela) {
    QString codigo;
    if (modo != u"Nova") {
        // Opening a sale: what is said when it cannot be.
        static const telas::TextosAbertura textos{
            QStringLiteral("cancelar uma venda é necessário selecionar a venda que deseja cancelar"),
            QStringLiteral("consultar uma venda é necessário selecionar a venda que deseja consultar"),
            QStringLiteral("alterar o cabeçalho de uma venda é necessário selecionar a venda que deseja "
                           "alterar o cabeçalho"),
            QStringLiteral("continuar uma venda é necessário selecionar a venda que deseja continuar"),
            QStringLiteral("Venda não Econtrada"),
            QStringLiteral("Venda Cancelada, não pode ser continuada !"),
            QStringLiteral("Venda Finalizada, não pode ser continuada !"),
            QStringLiteral("Venda já Cancelada, não pode ser cancelada novamente !"),
            QStringLiteral("Venda Cancelada, não pode Alterar o Cabeçalho !"),
            QStringLiteral("Venda Finalizada, não pode Alterar o Cabeçalho !")};
        if (!telas::documentoEscolhido(P(), modo, tela, textos, codigo)) return;
        if (modo == u"Cancelar") {
            cancelaVenda(codigo, tela);
            return;
        }
    }

    TelaVenda s;
    s.modo = modo;
    s.tela = tela;
    const QString titulo = modo == u"Consultar"       ? QStringLiteral("Consulta de Venda")
                           : modo == u"Alterar_Cabec" ? QStringLiteral("Alteração de Cabeçalho")
                                                      : QStringLiteral("Inclusão de Venda");
    kit::Dialog d(QStringLiteral("fDados_VB"), titulo);
    d.field(QStringLiteral("Situacao"), QString(), kit::FieldKind::Label).visible(false);
    telas::campoCodigo(d, P(), s);
    d.field(QStringLiteral("VB_Data"), QStringLiteral("Data"), kit::FieldKind::Date)
        .value(QDate::currentDate())
        .sameRow();
    telalinhas::campoCliente(
        d, QStringLiteral("VB_CodCli"), QStringLiteral("VB"),
        QStringLiteral("F5 - Busca de um cliente já cadastrado.\r\nF7 - Cadastro de um novo cliente."),
        [](kit::Dialog& dd) {
            return ATRASOSCLIENTE(dd.text(QStringLiteral("VB_CodCli")), QStringLiteral("VB"));
        });
    telalinhas::campoVendedor(d, QStringLiteral("VB_CodVen"), QStringLiteral("VB"),
                              QStringLiteral("F5 - Busca de um vendedor já cadastrado."));
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([&s](kit::Dialog& dd) {
        gravaCabecalho(dd, s);
    });

    // Lines. A scanner types the barcode and Enter: the check adds the line.
    d.group(QStringLiteral("Itens"));
    telalinhas::camposCodigo(d, QStringLiteral("VB"),
                             QStringLiteral("F5 - Busca de produtos\r\nF4 - Pula para o campo da quantidade"),
                             [&s](kit::Dialog& dd, const QString& id) { return PEGA_PROVB(dd, s, id); });
    d.field(QStringLiteral("cDesc"), QStringLiteral("Descrição"), kit::FieldKind::ReadOnly).width(50);
    d.field(QStringLiteral("cUnid"), QStringLiteral("Unid."), kit::FieldKind::ReadOnly).width(3).sameRow();
    d.field(QStringLiteral("nEstq"), QStringLiteral("Quant. Em Estq."), kit::FieldKind::Number)
        .readOnly()
        .picture(AMB().AMB_PICTUREQ15)
        .sameRow();
    d.field(QStringLiteral("nQuant"), QStringLiteral("Quantidade"), kit::FieldKind::Number)
        .picture(AMB().AMB_PICTUREQ11)
        .value(1.0)
        .hotKey(Qt::Key_F4, [](kit::Dialog& dd) { dd.setFocusNow(campoFoco()); })
        .valid([](kit::Dialog& dd) {
            const double q = dd.num(QStringLiteral("nQuant"));
            dd.setValue(QStringLiteral("nTotal"), ARRED(q * dd.num(QStringLiteral("nValor"))));
            if (q != 0 && !dd.text(QStringLiteral("cCodPro")).trimmed().isEmpty()) {
                const QString m =
                    confereQuantidade(dd, codigoDe(dd), q, dd.num(QStringLiteral("nEstq")), false);
                if (!m.isEmpty()) {
                    kit::MsgAlert(m, INFO);
                    dd.setValue(QStringLiteral("nQuant"), 0.0);
                }
            }
            return true;
        });
    d.field(QStringLiteral("nValor"), QStringLiteral("Valor Unitário"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .sameRow()
        .valid(telalinhas::recalculaTotal);
    d.field(QStringLiteral("nTotal"), QStringLiteral("Valor Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .sameRow();
    d.button(QStringLiteral("Incluir"), QStringLiteral("Incluir Item(F2)"))
        .hotKey(Qt::Key_F2)
        .action([&s](kit::Dialog& dd) { INC_IVB(dd, s); });

    engine::Table& ivb = AREA(QStringLiteral("IVB"));
    kit::Browse& g = d.grid(QStringLiteral("GRID"), ivb);
    s.grid = &g;
    g.column(QStringLiteral("Cód.Produto"), campo("IVB_CodPro"), QString(), 11);
    g.column(
        QStringLiteral("Descrição do Produto"),
        [](engine::Table& t) {
            return QVariant(telas::nomeDe(QStringLiteral("PRO"), 1, t.str(QStringLiteral("IVB_CodPro")),
                                          QStringLiteral("PRO_Desc"))
                                .left(32));
        },
        QString(), 32);
    g.column(QStringLiteral("Quantidade"), campo("IVB_Quant"), AMB().AMB_PICTUREQ15, 14);
    g.column(QStringLiteral("V.Unitário"), campo("IVB_Valor"), kMoney, 14);
    g.column(
        QStringLiteral("V.Total"),
        [](engine::Table& t) {
            return QVariant(ARRED(t.num(QStringLiteral("IVB_Valor")) * t.num(QStringLiteral("IVB_Quant"))));
        },
        kMoney, 14);
    if (AMB().AMB_VBLOCAL == u"S")
        g.column(QStringLiteral("Localização"), [](engine::Table& t) {
            return QVariant(telas::nomeDe(QStringLiteral("PRO"), 1, t.str(QStringLiteral("IVB_CodPro")),
                                          QStringLiteral("PRO_Local")));
        });

    QFont grande;
    grande.setPointSize(16);
    grande.setBold(true);
    d.field(QStringLiteral("nTotalVB"), QStringLiteral("Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .font(grande);
    d.button(QStringLiteral("Excluir"), QStringLiteral("Excluir Item(F3)"))
        .hotKey(Qt::Key_F3)
        .action([&s](kit::Dialog& dd) { excluiItem(dd, s); });
    d.button(QStringLiteral("Finalizar"),
             modo == u"Consultar" ? QStringLiteral("Forma Pagto.") : QStringLiteral("Finalizar Venda(F9)"))
        .hotKey(Qt::Key_F9)
        .action([&s](kit::Dialog& dd) {
            if (telas::finaliza(dd, s.modo, FORMA_PAGAMENTO)) {
                LIMPAVB(dd, s);
                if (s.tela) s.tela->filtra();
            }
        });
    d.button(QStringLiteral("Obs"), QStringLiteral("Observações(F6)"))
        .hotKey(Qt::Key_F6)
        .action([&s](kit::Dialog& dd) { OBS_VB(codigoDe(dd), s.modo); });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });

    d.onInit([&s, codigo, modo](kit::Dialog& dd) {
        if (modo == u"Nova") {
            LIMPAVB(dd, s);
            return;
        }
        engine::Table& vb = telas::mostraCabecalho(dd, P(), codigo);
        const bool finalizada = vb.str(QStringLiteral("VB_Situ")) == u"F";
        telas::mostraDocumento(dd, P(), s, codigo, modo, situacaoTexto(vb), QStringLiteral("nTotalVB"));
        limpaLinha(dd);
        if (modo == u"Continuar") {
            habilitaCabecalho(dd, false);
            habilitaLinhas(dd, true);
            dd.setFocusNow(campoFoco());
        } else if (modo == u"Consultar") {
            habilitaCabecalho(dd, false);
            habilitaLinhas(dd, false);
            dd.setEnabled(QStringLiteral("GRID"), true);
            dd.setEnabled(QStringLiteral("Obs"), true);
            dd.setEnabled(QStringLiteral("Finalizar"), finalizada);
            dd.setFocusNow(QStringLiteral("Fechar"));
        } else {  // Alterar_Cabec
            habilitaLinhas(dd, false);
            habilitaCabecalho(dd, true);
            dd.setEnabled(QStringLiteral("VB_Codigo"), false);
            dd.setFocusNow(QStringLiteral("VB_Data"));
        }
    });
    d.exec();
    ivb.clearScope();
    if (tela) tela->filtra();
}

// ---------------------------------------------------------------------------
// Code change

void ALTERAR_CODVB(filtro::Tela* tela) {
    telas::alteraCodigo(
        P(), tela,
        QStringLiteral("É necessário selecionar uma Venda no GRID para alterar o código de uma Venda."),
        QStringLiteral("Altera o Código de uma Venda"));
}

// ---------------------------------------------------------------------------
// The browse screen

const filtro::Descricao& descVB() {
    static const filtro::Descricao d = [] {
        filtro::Descricao x;
        x.dlg = QStringLiteral("fManut_VB");
        x.titulo = QStringLiteral("Manutenção de Vendas");
        x.mestre = QStringLiteral("VB");
        x.trabalho = QStringLiteral("TVB");
        x.prefixo = QStringLiteral("V");
        x.campoSituacao = QStringLiteral("VB_Situ");
        x.situacoes = {{QStringLiteral("FIN"), QStringLiteral("Finalizadas"), QStringLiteral("F")},
                       {QStringLiteral("ABE"), QStringLiteral("Em Aberto"), QStringLiteral("A")},
                       {QStringLiteral("CAN"), QStringLiteral("Canceladas"), QStringLiteral("C")}};
        x.periodos = {{2, 4, true}, {9, 10, true}};  // sale date, finalisation date
        x.grupoOrdens = QStringLiteral("Ordenado Por");
        x.ordens = {{QStringLiteral("Data"), 2, 0},
                    {QStringLiteral("Data da Finalização"), 5, 1},
                    {QStringLiteral("Cliente"), 4, 0},
                    {QStringLiteral("Código"), 1, 0}};
        x.parte = telas::parteCliente(QStringLiteral("VB"));
        filtro::BuscaRapida cod{QStringLiteral("BCOD"), QStringLiteral("Código:"), 10, 10, 1};
        cod.naoAchou = QStringLiteral("Venda não encontrada, tente outro código.");
        x.buscas = {cod};
        x.buscasPersistem = true;
        x.caixasVoltamAoPeriodo = true;
        x.colunas = {
            {QStringLiteral("Código"), campo("VB_Codigo"), {}, 10},
            {QStringLiteral("Data"), campo("VB_Data"), {}, 10},
            {QStringLiteral("D.Finalização"), campo("VB_DFIN"), {}, 10},
            {QStringLiteral("V.Total"), campo("VB_ValorT"), kMoney, 14},
            {QStringLiteral("Desc.(R$)"), campo("VB_DescPV"), kMoney, 14},
            {QStringLiteral("Valor c/ Desc.(R$)"), campo("VB_ValorP"), kMoney, 14},
            {QStringLiteral("Situação"),
             [](engine::Table& t) {
                 return QVariant(RETORNASITUVB(t.str(QStringLiteral("VB_Situ")).trimmed()));
             },
             {},
             10},
            {QStringLiteral("Forma Pag."),
             [](engine::Table& t) { return QVariant(RETORNAFORMAPVB(t.str(QStringLiteral("VB_FormaP")))); },
             {},
             8},
            {QStringLiteral("Cód.Cli."), campo("VB_CodCli"), {}, 6},
            {QStringLiteral("Nome do Cliente"), campo("VB_NomeC"), {}, 30},
            {QStringLiteral("Cód.Ven."), campo("VB_CodVen"), {}, 4},
            {QStringLiteral("Nome do Vendedor"), campo("VB_NomeV"), {}, 30}};
        x.vermelho = [](engine::Table& t) { return t.str(QStringLiteral("VB_Situ")).trimmed() == u"C"; };
        x.copiaExtra = [](engine::Table& m, engine::Table& t) {
            t.setValue(QStringLiteral("VB_NomeC"),
                       telas::nomeDe(QStringLiteral("CLI"), 1, m.str(QStringLiteral("VB_CodCli")),
                                     QStringLiteral("CLI_Nome")));
            t.setValue(QStringLiteral("VB_NomeV"),
                       telas::nomeDe(QStringLiteral("VEN"), 1, m.str(QStringLiteral("VB_CodVen")),
                                     QStringLiteral("VEN_Nome")));
        };
        x.botoes = {
            {QStringLiteral("Nova"), QStringLiteral("3.1.1"),
             [](filtro::Tela& t) { DADOS_VB(QStringLiteral("Nova"), &t); }},
            {QStringLiteral("Alterar Cabec."), QStringLiteral("3.1.2"),
             [](filtro::Tela& t) { DADOS_VB(QStringLiteral("Alterar_Cabec"), &t); }},
            {QStringLiteral("Alterar Código"), QStringLiteral("3.1.3"),
             [](filtro::Tela& t) { ALTERAR_CODVB(&t); }},
            {QStringLiteral("Continuar"), QStringLiteral("3.1.4"),
             [](filtro::Tela& t) { DADOS_VB(QStringLiteral("Continuar"), &t); }},
            {QStringLiteral("Consultar"), QStringLiteral("3.1.5"),
             [](filtro::Tela& t) { DADOS_VB(QStringLiteral("Consultar"), &t); }},
            {QStringLiteral("Cancelar"), QStringLiteral("3.1.6"),
             [](filtro::Tela& t) { DADOS_VB(QStringLiteral("Cancelar"), &t); }},
            {QStringLiteral("Imprimir"), QStringLiteral("3.1.7"), [](filtro::Tela& t) {
                 TI(QStringLiteral("Comprovante de Venda"),
                    PedidoRelatorio(t.atual(QStringLiteral("VB_Codigo")), QStringLiteral("Manut_VB"), 1));
             }}};
        return x;
    }();
    return d;
}

void MANUT_VB() { filtro::MANUT(descVB()); }
