// The payment-form chooser and the four finalisation dialogs of a service
// order: the amounts split into products and services, each with its
// discount. The dialogs collect the values into a doc::Pedido; the
// document component checks and writes everything in one unit.
#include "base/pictures.h"
#include "common/consultas.h"
#include "common/credito.h"
#include "common/decodifica.h"
#include "common/numeros.h"
#include "common/parcelas.h"
#include "common/per_usu.h"
#include "common/validacoes.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "documents/documento.h"
#include "finance/financeiro.h"
#include "finance/telafiltro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "printing/texto4048.h"
#include "registers/cadastros.h"
#include "sales/formas_pagamento.h"
#include "service/servicos.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
const QString kPct = QStringLiteral("@E 999.99 %");
QString S(const char* s) { return QString::fromUtf8(s); }

const doc::Perfil& P() { return doc::PERFIL_OS(); }

bool achaOS(const QString& codigo) {
    engine::Table& vb = AREA(QStringLiteral("VB"));
    vb.clearScope();
    vb.setOrder(1);
    return vb.seek(P().tipo + ZEROCOD(codigo, 10));
}

doc::Pedido pedidoDe(kit::Dialog& d, const DadosOS& v, const QString& forma) {
    doc::Pedido p;
    p.forma = forma;
    p.dividido = true;
    p.data = d.date(QStringLiteral("DataFin"));
    p.codCli = v.codCli;
    p.codVen = v.codVen;
    p.dataDocumento = v.data;
    p.produtos = d.num(QStringLiteral("Produtos"));
    p.servicos = d.num(QStringLiteral("Servicos"));
    p.total = ARRED(p.produtos + p.servicos);
    p.desconto = d.num(QStringLiteral("DescP"));
    p.percentual = d.text(QStringLiteral("TipoDescP")).startsWith(u'P');
    p.descontoS = d.num(QStringLiteral("DescS"));
    p.percentualS = d.text(QStringLiteral("TipoDescS")).startsWith(u'P');
    const Ambiente& a = AMB();
    p.descontoMaximo = a.AMB_DESCMAXSNPOS == u"S";
    p.descontoMaxPct = a.AMB_DESCMAXPOS;
    p.descontoMaximoS = a.AMB_DESCMAXSNSOS == u"S";
    p.descontoMaxPctS = a.AMB_DESCMAXSOS;
    pagamento::leCampos(d, p);
    return p;
}

// The amounts every form shows, recomputed after each change.
void mostraValores(kit::Dialog& d, const DadosOS& v, const QString& forma) {
    const doc::Valores x = doc::calcula(pedidoDe(d, v, forma));
    d.setValue(QStringLiteral("ProdDesc"), x.produtosDesc);
    d.setValue(QStringLiteral("ServDesc"), x.servicosDesc);
    d.setValue(QStringLiteral("TotDesc"), ARRED(x.descontoValor + x.descontoValorS));
    if (d.has(QStringLiteral("TotalDesc"))) d.setValue(QStringLiteral("TotalDesc"), x.totalDesc);
    if (d.has(QStringLiteral("VParcela"))) d.setValue(QStringLiteral("VParcela"), ARRED(x.valorParcela));
    d.setValue(QStringLiteral("APagar"), x.aPagar);
    if (d.has(QStringLiteral("Troco")) && d.num(QStringLiteral("ValorPago")) != 0)
        d.setValue(QStringLiteral("Troco"), x.troco);
}

// CALCULA_DESCOS: a refused discount goes back to 0.
bool checaDesconto(kit::Dialog& d, const DadosOS& v, const QString& forma, const QString& campo,
                   const std::function<void(kit::Dialog&)>& depois) {
    const QString m = doc::confereDesconto(pedidoDe(d, v, forma));
    bool ok = true;
    if (!m.isEmpty()) {
        kit::MsgAlert(m, INFO);
        // The message names the part at fault.
        const bool servicos = m.contains(S("Serviços")) || m.contains(S("serviços"));
        d.setValue(servicos ? QStringLiteral("DescS") : QStringLiteral("DescP"), 0.0);
        ok = servicos ? campo != u"DescS" : campo != u"DescP";
    }
    mostraValores(d, v, forma);
    if (depois) depois(d);
    return ok;
}

// Date, total and the products/services block with their discounts.
void camposValores(kit::Dialog& d, const DadosOS& v, const QString& forma, const QDate& data,
                   const std::function<void(kit::Dialog&)>& depois = {}, kit::ValidFn dataValida = {}) {
    const double produtos = doc::totalDocumento(P(), v.codigo, QStringLiteral("P"));
    const double servicos = doc::totalDocumento(P(), v.codigo, QStringLiteral("S"));
    kit::Field& df =
        d.field(QStringLiteral("DataFin"), S("Data da Finalização"), kit::FieldKind::Date).value(data);
    if (dataValida) df.valid(dataValida);
    d.field(QStringLiteral("Total"), S("Valor Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(ARRED(produtos + servicos))
        .sameRow();
    for (const bool serv : {false, true}) {
        const QString tipo = serv ? QStringLiteral("TipoDescS") : QStringLiteral("TipoDescP");
        const QString desc = serv ? QStringLiteral("DescS") : QStringLiteral("DescP");
        d.field(serv ? QStringLiteral("Servicos") : QStringLiteral("Produtos"),
                serv ? S("Valor Total dos Serviços") : S("Valor Total dos Produtos"), kit::FieldKind::Number)
            .readOnly()
            .picture(kMoney)
            .value(serv ? servicos : produtos);
        d.field(tipo, serv ? S("Desconto de Serviço em R$ ou %") : S("Desconto de Prod. em R$  ou %"),
                kit::FieldKind::Combo)
            .items({QStringLiteral("Reais"), QStringLiteral("Porcentagem")})
            .value(QStringLiteral("Reais"))
            .sameRow()
            .onChange([&v, forma, tipo, desc, depois](kit::Dialog& dd) {
                dd.setPicture(desc, dd.text(tipo).startsWith(u'P') ? kPct : kMoney);
                checaDesconto(dd, v, forma, desc, depois);
            });
        d.field(desc, serv ? S("Desconto dos Serviços") : S("Desconto dos Produtos"), kit::FieldKind::Number)
            .picture(kMoney)
            .value(0.0)
            .sameRow()
            .valid([&v, forma, desc, depois](kit::Dialog& dd) {
                return checaDesconto(dd, v, forma, desc, depois);
            });
        d.field(serv ? QStringLiteral("ServDesc") : QStringLiteral("ProdDesc"),
                serv ? S("Valor dos Serviços com Desconto") : S("Valor dos Produtos com Desconto"),
                kit::FieldKind::Number)
            .readOnly()
            .picture(kMoney)
            .value(serv ? servicos : produtos)
            .sameRow();
    }
    d.field(QStringLiteral("TotDesc"), S("Valor Total dos Descontos"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(0.0);
}

// What the shared payment pieces need to know of a service order.
pagamento::Documento ordem() {
    const Ambiente& a = AMB();
    pagamento::Documento x;
    x.perfil = &P();
    x.letras = QStringLiteral("OS");
    x.perguntaImprime = S("Deseja Imprimir o Comprovante de Ordem de Serviço ?");
    x.imprimeDireto = a.AMB_IMPRIMIRDOS != u"N";
    x.copiasAutomaticas = a.AMB_COPIASAOS == u"S";
    x.copias = a.AMB_NROCOPIASOS;
    x.carne = a.AMB_OSCARNE == u"S";
    x.buscaCliente = QStringLiteral("Tela_CLIOS");
    x.novoCliente = false;
    x.semDocumento = S("Não Encontrei a O.S. para gravar o Cliente");
    return x;
}

bool grava(DadosOS& v, const doc::Pedido& p) { return pagamento::grava(ordem(), v, p); }

const QStringList kEditaveis = {
    "DataFin",   "TipoDescP", "DescP",         "TipoDescS",     "DescS",     "Entrada",  "Juros",
    "NPar",      "Espaco",    "Dias",          "Carencia",      "ValorPago", "Convenio", "BuscaCon",
    "Gerar",     "Alterar",   "IncluirCheque", "ExcluirCheque", "CHE_Data",  "CHE_BOMP", "CHE_Valor",
    "CHE_Banco", "CHE_Agen",  "CHE_CC",        "CHE_NUM",       "CHE_TIT"};

// Read-only view of a finalised order: the stored values.
void carregaConsulta(kit::Dialog& d, const DadosOS& v) {
    achaOS(v.codigo);
    engine::Table& vb = AREA(QStringLiteral("VB"));
    const double produtos = d.num(QStringLiteral("Produtos"));
    const double servicos = d.num(QStringLiteral("Servicos"));
    d.setValue(QStringLiteral("DataFin"), vb.date(QStringLiteral("VB_DFIN")));
    d.setValue(QStringLiteral("Total"), vb.num(QStringLiteral("VB_ValorT")));
    const bool pctP = vb.str(QStringLiteral("VB_DescPPR")) != u"R";
    const bool pctS = vb.str(QStringLiteral("VB_DescSPR")) != u"R";
    d.setValue(QStringLiteral("TipoDescP"), pctP ? QStringLiteral("Porcentagem") : QStringLiteral("Reais"));
    d.setValue(QStringLiteral("TipoDescS"), pctS ? QStringLiteral("Porcentagem") : QStringLiteral("Reais"));
    d.setPicture(QStringLiteral("DescP"), pctP ? kPct : kMoney);
    d.setPicture(QStringLiteral("DescS"), pctS ? kPct : kMoney);
    d.setValue(QStringLiteral("DescP"), vb.num(QStringLiteral("VB_DescP")));
    d.setValue(QStringLiteral("DescS"), vb.num(QStringLiteral("VB_DescS")));
    d.setValue(QStringLiteral("ProdDesc"), ARRED(produtos - vb.num(QStringLiteral("VB_DescPV"))));
    d.setValue(QStringLiteral("ServDesc"), ARRED(servicos - vb.num(QStringLiteral("VB_DescSV"))));
    d.setValue(QStringLiteral("TotDesc"),
               ARRED(vb.num(QStringLiteral("VB_DescPV")) + vb.num(QStringLiteral("VB_DescSV"))));
    d.setValue(QStringLiteral("APagar"), vb.num(QStringLiteral("VB_ValorP")));
    const double td = ARRED(vb.num(QStringLiteral("VB_ValorT")) - vb.num(QStringLiteral("VB_DescPV")) -
                            vb.num(QStringLiteral("VB_DescSV")));
    if (d.has(QStringLiteral("TotalDesc"))) d.setValue(QStringLiteral("TotalDesc"), td);
    if (d.has(QStringLiteral("Entrada")))
        d.setValue(QStringLiteral("Entrada"), vb.num(QStringLiteral("VB_Entrada")));
    if (d.has(QStringLiteral("NPar"))) d.setValue(QStringLiteral("NPar"), vb.num(QStringLiteral("VB_NPar")));
    if (d.has(QStringLiteral("Juros")))
        d.setValue(QStringLiteral("Juros"), vb.num(QStringLiteral("VB_JUROS")));
    if (d.has(QStringLiteral("VParcela")))
        d.setValue(
            QStringLiteral("VParcela"),
            ARRED(CALCULA_VBVPARC(
                td, vb.num(QStringLiteral("VB_JUROS")), vb.num(QStringLiteral("VB_Entrada")),
                std::max(1, int(vb.num(QStringLiteral("VB_NPar")))), vb.str(QStringLiteral("VB_TipoJ")))));
    for (const QString& id : kEditaveis)
        if (d.has(id)) d.setEnabled(id, false);
    d.setVisible(QStringLiteral("Confirmar"), false);
    d.setFocusNow(QStringLiteral("Fechar"));
}

bool naoEncontrada(const DadosOS& v, const QString& texto) {
    if (achaOS(v.codigo)) return false;
    kit::MsgAlert(texto, INFO);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

bool TELA_CLIOS(DadosOS& v) { return pagamento::telaCliente(ordem(), v); }

void FORMA_PAGAMENTOOS(DadosOS& v, const QString& modo) {
    if (modo == u"Consultar") {
        if (naoEncontrada(v, S("Não encontrei a Forma de Pagamento"))) return;
        const QString f = AREA(QStringLiteral("VB")).str(QStringLiteral("VB_FormaP"));
        if (f == u"V") FINALIZA_OSVISTA(v, modo);
        if (f == u"P") FINALIZA_OSPRAZO(v, modo);
        if (f == u"H") FINALIZA_OSCHEQUE(v, modo);
        if (f == u"X") FINALIZA_OSCONVENIO(v, modo);
        return;
    }
    if (doc::sequenciaAtual(P(), v.codigo) == u"000") {
        kit::MsgAlert(P().texto(QStringLiteral("semLinhas")), INFO);
        return;
    }
    const bool atrasado = AMB().AMB_OSVENDERCLIA == u"N" && !v.codCli.isEmpty() &&
                          ATRASOSCLIENTE2(v.codCli, QStringLiteral("OS"));
    pagamento::escolheForma(v, modo, atrasado,
                            {FINALIZA_OSVISTA, FINALIZA_OSPRAZO, FINALIZA_OSCHEQUE, FINALIZA_OSCONVENIO});
}

// --- Cash ------------------------------------------------------------------

void FINALIZA_OSVISTA(DadosOS& v, const QString& modo) {
    const bool consulta = modo == u"Consultar";
    if (consulta && naoEncontrada(v, S("Não Encontrei a Ordem de Serviço para Consultar"))) return;
    kit::Dialog d(QStringLiteral("fFormaPOSV"), S("Fechamento de Ordem de Serviço a Vista"));
    d.field(QStringLiteral("Cab"), S("Forma de Pagamento: A Vista"), kit::FieldKind::Label);
    camposValores(d, v, QStringLiteral("V"), QDate::currentDate());
    d.field(QStringLiteral("APagar"), S("Valor Total a Pagar:"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney);
    d.field(QStringLiteral("ValorPago"), S("Valor Pago:"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid([&v](kit::Dialog& dd) {
            dd.setValue(QStringLiteral("Troco"), doc::calcula(pedidoDe(dd, v, QStringLiteral("V"))).troco);
            return true;
        });
    d.field(QStringLiteral("Troco"), S("Troco:"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(0.0)
        .sameRow();
    d.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar")).action([&v](kit::Dialog& dd) {
        if (grava(v, pedidoDe(dd, v, QStringLiteral("V")))) dd.close(1);
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.onInit([&v, consulta](kit::Dialog& dd) {
        mostraValores(dd, v, QStringLiteral("V"));
        if (!consulta) {
            dd.setFocusNow(QStringLiteral("DataFin"));
            return;
        }
        carregaConsulta(dd, v);
        engine::Table& vb = AREA(QStringLiteral("VB"));
        const double troco = vb.num(QStringLiteral("VB_Troco"));
        dd.setValue(QStringLiteral("Troco"), troco);
        if (troco > 0)
            dd.setValue(QStringLiteral("ValorPago"), ARRED(vb.num(QStringLiteral("VB_ValorP")) + troco));
    });
    d.exec();
}

// --- Instalments -----------------------------------------------------------

void FINALIZA_OSPRAZO(DadosOS& v, const QString& modo) {
    const bool consulta = modo == u"Consultar";
    if (consulta && naoEncontrada(v, S("Não Encontrei a Ordem de Serviço para Consultar"))) return;
    engine::Table& pre = AREA(QStringLiteral("PRE"));
    filtro::esvazia(pre);
    pre.setOrder(2);
    if (!consulta) {
        if (v.codCli.isEmpty()) {
            kit::MsgAlert(
                S("Ordens de serviço a prazo precisam ter um cliente cadastrado na ordem de serviço, escolha "
                  "o cliente."),
                INFO);
            if (!TELA_CLIOS(v)) {
                kit::MsgAlert(
                    S("O cliente ainda não foi preenchido, se não preencher o campo do cliente não poderá "
                      "finalizar a ordem de serviço a prazo."),
                    INFO);
                TELA_CLIOS(v);
                return;
            }
        }
        if (AMB().AMB_OSVENDERCLIA == u"N" && ATRASOSCLIENTE2(v.codCli, QStringLiteral("OS"))) {
            kit::MsgInfo(
                S("Cliente possui contas em atraso não é possível faturar a ordem de serviço a prazo."),
                INFO);
            return;
        }
    }
    kit::Dialog d(QStringLiteral("fFormaPOSP"), S("Fechamento de Ordem de Serviço a Prazo"));
    d.field(QStringLiteral("Cab"), S("Forma de Pagamento: A Prazo"), kit::FieldKind::Label);
    camposValores(d, v, QStringLiteral("P"), QDate::currentDate());
    auto recalc = [&v](kit::Dialog& dd) {
        mostraValores(dd, v, QStringLiteral("P"));
        return true;
    };
    d.field(QStringLiteral("TotalDesc"), S("Valor Total c/Descontos"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney);
    d.field(QStringLiteral("NPar"), S("Nro. de Parcelas"), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(1.0)
        .valid(recalc);
    d.field(QStringLiteral("Espaco"), S("Nro.Dias/Todo Dia"), kit::FieldKind::Combo)
        .items({S("Nro. de Dias"), S("Todo Dia")})
        .value(S("Nro. de Dias"))
        .sameRow()
        .onChange(
            [](kit::Dialog& dd) { TITDNVB(dd, dd.text(QStringLiteral("Espaco")), QStringLiteral("Dias")); });
    d.field(QStringLiteral("Dias"), S("Nro. de Dias"), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(28.0)
        .sameRow()
        .valid([](kit::Dialog& dd) {
            CHECADIA31(dd, QStringLiteral("Dias"), dd.text(QStringLiteral("Espaco")));
            return true;
        });
    d.field(QStringLiteral("Carencia"), S("Carência de Dias 1ª Parcela"), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(0.0);
    d.field(QStringLiteral("Juros"), S("Juros nas Parcelas(%)"), kit::FieldKind::Number)
        .picture(QStringLiteral("@E 99.99 %"))
        .value(0.0)
        .sameRow()
        .valid(recalc);
    d.field(QStringLiteral("Entrada"), S("Entrada"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .sameRow()
        .valid([&v](kit::Dialog& dd) {
            mostraValores(dd, v, QStringLiteral("P"));
            CHECAVALORENTRADA(dd, QStringLiteral("Entrada"), dd.num(QStringLiteral("APagar")));
            mostraValores(dd, v, QStringLiteral("P"));
            return true;
        });
    d.field(QStringLiteral("VParcela"), S("Valor de Cada Parcela"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney);
    d.field(QStringLiteral("APagar"), S("V.Total c/Desc. e Juros"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .sameRow();
    kit::Browse& g = d.grid(QStringLiteral("GRID"), pre);
    g.column(S("Lançamento"), [](engine::Table& t) { return t.value(QStringLiteral("PRE_Codigo")); });
    g.column(
        QStringLiteral("Valor"), [](engine::Table& t) { return t.value(QStringLiteral("PRE_Valor")); },
        kMoney);
    g.column(QStringLiteral("D.Venc."), [](engine::Table& t) { return t.value(QStringLiteral("PRE_Venc")); });
    const QString cliente = v.codCli + QStringLiteral("/") + RETORNA_NOMECLI(v.codCli).trimmed();
    g.column(QStringLiteral("Cliente"), [cliente](engine::Table&) { return QVariant(cliente); });
    pagamento::botoesPlano(
        d, pre, [&v](kit::Dialog& dd) { return pedidoDe(dd, v, QStringLiteral("P")); },
        QStringLiteral("3.2.8"));
    d.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar"))
        .enabled(false)
        .action([&v, &pre](kit::Dialog& dd) {
            doc::Pedido p = pedidoDe(dd, v, QStringLiteral("P"));
            p.plano = pagamento::planoDe(pre);
            // CHECAVALORPARCELASOSP
            const QString m = doc::conferePlano(P(), p);
            if (!m.isEmpty()) {
                kit::MsgAlert(m, INFO);
                return;
            }
            if (grava(v, p)) {
                filtro::esvazia(pre);
                dd.close(1);
            }
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.onInit([&v, &pre, consulta](kit::Dialog& dd) {
        mostraValores(dd, v, QStringLiteral("P"));
        if (!consulta) return;
        carregaConsulta(dd, v);
        engine::Table& vb = AREA(QStringLiteral("VB"));
        dd.setValue(QStringLiteral("Espaco"),
                    vb.str(QStringLiteral("VB_ND")) == u"N" ? S("Nro. de Dias") : S("Todo Dia"));
        dd.setValue(QStringLiteral("Dias"), vb.num(QStringLiteral("VB_NroND")));
        dd.setValue(QStringLiteral("Carencia"), vb.num(QStringLiteral("VB_Car")));
        pagamento::carregaPlano(pre, P(), v.codigo, false);
        dd.refresh();
    });
    d.exec();
}

// --- Cheques ---------------------------------------------------------------

void FINALIZA_OSCHEQUE(DadosOS& v, const QString& modo) {
    const bool consulta = modo == u"Consultar";
    if (consulta && naoEncontrada(v, S("Não Encontrei a Ordem de Serviço para Consultar"))) return;
    if (!consulta) {
        if (v.codCli.isEmpty()) {
            kit::MsgAlert(S("O.S. com Cheques precisam ter um Cliente cadastrado na O.S., escolha o Cliente"),
                          INFO);
            TELA_CLIOS(v);
        }
        if (AMB().AMB_OSVENDERCLIA == u"N" && !v.codCli.isEmpty() &&
            ATRASOSCLIENTE2(v.codCli, QStringLiteral("OS"))) {
            kit::MsgInfo(
                S("Cliente possui contas em atraso não é possível faturar a ordem de serviço com cheques."),
                INFO);
            return;
        }
    }
    engine::Table& ch1 = AREA(QStringLiteral("CH1"));
    QString provisorio = pagamento::preparaCheques(ch1);
    kit::Dialog d(QStringLiteral("fFormaPOSH"), S("Fechamento de Ordem de Serviço com Cheque"));
    d.field(QStringLiteral("Cab"), S("Forma de Pagamento: Cheque"), kit::FieldKind::Label);
    // CALCULA_OSCHERESTANTE and HABILITADESABILITANOVOCHEQUEOS.
    auto sugestao = [&v, &ch1](kit::Dialog& dd) {
        const doc::Valores x = doc::calcula(pedidoDe(dd, v, QStringLiteral("H")));
        pagamento::sugereCheque(dd, ch1, x.aPagar, false);
    };
    camposValores(d, v, QStringLiteral("H"), v.data, sugestao, [](kit::Dialog& dd) {
        dd.setValue(QStringLiteral("CHE_Data"), dd.date(QStringLiteral("DataFin")));
        return true;
    });
    d.field(QStringLiteral("APagar"), S("Valor Total com Descontos"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney);
    d.field(QStringLiteral("Entrada"), S("Entrada"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .sameRow()
        .valid([&v, sugestao](kit::Dialog& dd) {
            CHECAVALORENTRADA(dd, QStringLiteral("Entrada"), dd.num(QStringLiteral("APagar")));
            mostraValores(dd, v, QStringLiteral("H"));
            sugestao(dd);
            return true;
        });
    d.field(QStringLiteral("NPar"), S("Número de Cheques"), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(1.0)
        .sameRow()
        .valid([sugestao](kit::Dialog& dd) {
            sugestao(dd);
            return true;
        });
    d.group(S("Dados dos Cheques"));
    d.field(QStringLiteral("CHE_Data"), S("Data da Emissão"), kit::FieldKind::Date).value(v.data);
    d.field(QStringLiteral("CHE_BOMP"), QStringLiteral("Bom Para"), kit::FieldKind::Date)
        .value(v.data)
        .sameRow();
    d.field(QStringLiteral("CHE_Valor"), QStringLiteral("Valor"), kit::FieldKind::Number)
        .picture(kMoney)
        .sameRow();
    d.field(QStringLiteral("CHE_Banco"), QStringLiteral("Banco")).width(20);
    d.field(QStringLiteral("CHE_Agen"), S("Agência")).width(20).sameRow();
    d.field(QStringLiteral("CHE_CC"), QStringLiteral("C/C")).width(20).sameRow();
    d.field(QStringLiteral("CHE_NUM"), S("Nro. do Cheque")).width(15);
    d.field(QStringLiteral("CHE_TIT"), QStringLiteral("Titular"))
        .width(50)
        .value(RETORNA_NOMECLI(v.codCli).trimmed())
        .sameRow();
    d.button(QStringLiteral("IncluirCheque"), QStringLiteral("Incluir Cheque")).action([&](kit::Dialog& dd) {
        pagamento::incluiCheque(dd, ch1, provisorio,
                                {v.codCli, v.codigo, QStringLiteral("S"), QStringLiteral("CHE_Valor"), false},
                                sugestao);
    });
    kit::Browse& g = d.grid(QStringLiteral("GRID"), ch1);
    g.column(S("Situação"),
             [](engine::Table& t) { return QVariant(RETORNACHESITU(t.str(QStringLiteral("CHE_Situ")))); });
    for (const auto& [cab, f] : QList<std::pair<QString, QString>>{{S("D.Emissão"), "CHE_Data"},
                                                                   {S("Bom Para"), "CHE_BOMP"},
                                                                   {S("Valor"), "CHE_Valor"},
                                                                   {S("Banco"), "CHE_Banco"},
                                                                   {S("Agência"), "CHE_Agen"},
                                                                   {S("Conta Corrente"), "CHE_CC"},
                                                                   {S("Número"), "CHE_NUM"},
                                                                   {S("Documento"), "CHE_DOC"},
                                                                   {S("Titular"), "CHE_TIT"}})
        g.column(
            cab, [f](engine::Table& t) { return t.value(f); }, f == u"CHE_Valor" ? kMoney : QString());
    d.button(QStringLiteral("ExcluirCheque"), QStringLiteral("Excluir Cheque")).action([&](kit::Dialog& dd) {
        if (g.rowCount() > 0 && !ch1.eof() && ch1.lock()) {
            ch1.deleteRow();
            ch1.unlock();
        }
        ch1.goTop();
        sugestao(dd);
        dd.refresh();
    });
    d.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar")).action([&](kit::Dialog& dd) {
        doc::Pedido p = pedidoDe(dd, v, QStringLiteral("H"));
        p.cheques = pagamento::chequesDe(ch1);
        ch1.goTop();
        // CHECA_VALORCHEQUESOS
        bool maior = false;
        const QString m = doc::confereCheques(P(), p, maior);
        if (!m.isEmpty()) {
            kit::MsgAlert(m, INFO);
            return;
        }
        if (maior && !kit::MsgYesNo(
                         S("O Valor dos Cheques é maior que o Valor da Ordem de Serviço, deseja finalizar a "
                           "venda mesmo assim ?"),
                         QStringLiteral("Confirme")))
            return;
        if (grava(v, p)) {
            filtro::esvazia(ch1);
            dd.close(1);
        }
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.onInit([&v, &ch1, consulta, sugestao](kit::Dialog& dd) {
        mostraValores(dd, v, QStringLiteral("H"));
        if (!consulta) {
            sugestao(dd);
            return;
        }
        carregaConsulta(dd, v);
        pagamento::mostraCheques(dd, ch1, P(), v.codigo);
    });
    d.exec();
}

// --- Agreement -------------------------------------------------------------

void FINALIZA_OSCONVENIO(DadosOS& v, const QString& modo) {
    const bool consulta = modo == u"Consultar";
    if (consulta && naoEncontrada(v, S("Não encontrei a ordem de serviço para consultar."))) return;
    kit::Dialog d(QStringLiteral("fFormaPOSX"), S("Fechamento de Ordem de Serviço com Convênio"));
    d.field(QStringLiteral("Cab"), S("Forma de Pagamento: Convênio"), kit::FieldKind::Label);
    camposValores(d, v, QStringLiteral("X"), QDate::currentDate());
    d.field(QStringLiteral("TotalDesc"), S("Valor Total c/Descontos"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney);
    pagamento::campoConvenio(d);
    d.field(QStringLiteral("NPar"), S("Nro. de Parcelas"), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(1.0)
        .valid([&v](kit::Dialog& dd) {
            // OSNMAXPARCCON
            const QString m = doc::confereConvenio(pedidoDe(dd, v, QStringLiteral("X")));
            bool ok = true;
            if (!m.isEmpty()) {
                kit::MsgAlert(m, INFO);
                dd.setValue(QStringLiteral("NPar"), 1.0);
                ok = !m.contains(S("aceita no máximo")) && !m.contains(S("não foi encontrado"));
            }
            mostraValores(dd, v, QStringLiteral("X"));
            return ok;
        });
    auto recalc = [&v](kit::Dialog& dd) {
        mostraValores(dd, v, QStringLiteral("X"));
        return true;
    };
    d.field(QStringLiteral("Juros"), S("Juros(%)"), kit::FieldKind::Number)
        .picture(QStringLiteral("@E 999,999.99 %"))
        .value(0.0)
        .sameRow()
        .valid(recalc);
    d.field(QStringLiteral("Entrada"), S("Entrada(R$)"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .sameRow()
        .valid([&v](kit::Dialog& dd) {
            mostraValores(dd, v, QStringLiteral("X"));
            CHECAVALORENTRADA(dd, QStringLiteral("Entrada"), dd.num(QStringLiteral("APagar")));
            mostraValores(dd, v, QStringLiteral("X"));
            return true;
        });
    d.field(QStringLiteral("VParcela"), S("Valor de Cada Parcela"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney);
    d.field(QStringLiteral("APagar"), S("V.Total c/Descontos e Juros"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .sameRow();
    d.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar")).action([&v](kit::Dialog& dd) {
        if (grava(v, pedidoDe(dd, v, QStringLiteral("X")))) dd.close(1);
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.onInit([&v, consulta](kit::Dialog& dd) {
        mostraValores(dd, v, QStringLiteral("X"));
        if (!consulta) return;
        carregaConsulta(dd, v);
        engine::Table& vb = AREA(QStringLiteral("VB"));
        dd.setValue(QStringLiteral("Convenio"), vb.str(QStringLiteral("VB_CodCon")));
        PEGA_NOMECON(dd, QStringLiteral("Convenio"), QStringLiteral("NomeCon"));
    });
    d.exec();
}
