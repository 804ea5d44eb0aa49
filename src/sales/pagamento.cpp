// The payment-form chooser and the four finalisation dialogs of a sale. The
// dialogs collect the values into a doc::Pedido; the document component
// checks and writes everything in one unit. A refused save leaves the dialog
// open with what was typed (the plan and the cheques are kept).
#include "base/pictures.h"
#include "common/consultas.h"
#include "common/credito.h"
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
#include "sales/vendas.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
const QString kPct = QStringLiteral("@E 999.99 %");

const doc::Perfil& P() { return doc::PERFIL_VENDA(); }

QString S(const char* s) { return QString::fromUtf8(s); }

// The stored sale (for the read-only views and the chooser).
bool achaVenda(const QString& codigo) {
    engine::Table& vb = AREA(QStringLiteral("VB"));
    vb.clearScope();
    vb.setOrder(1);
    return vb.seek(P().tipo + ZEROCOD(codigo, 10));
}

bool checaDesconto(kit::Dialog& d, const DadosVenda& v, const QString& forma,
                   const std::function<void(kit::Dialog&)>& recalcula);

// Common fields: date, total, discount mode and discount.
void camposDesconto(kit::Dialog& d, const DadosVenda& v, const QString& forma, double total,
                    const QDate& data, const std::function<void(kit::Dialog&)>& recalcula,
                    kit::ValidFn dataValida = {}) {
    kit::Field& df =
        d.field(QStringLiteral("DataFin"), S("Data da Finalização"), kit::FieldKind::Date).value(data);
    if (dataValida) df.valid(dataValida);
    d.field(QStringLiteral("Total"), QStringLiteral("Valor Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(total);
    d.field(QStringLiteral("TipoDesc"), QStringLiteral("Desconto em R$ ou %"), kit::FieldKind::Combo)
        .items({QStringLiteral("Reais"), QStringLiteral("Porcentagem")})
        .value(QStringLiteral("Reais"))
        .onChange([forma, recalcula](kit::Dialog& dd) {
            const bool pct = dd.text(QStringLiteral("TipoDesc")).startsWith(u'P');
            dd.setPicture(QStringLiteral("Desconto"),
                          pct ? kPct : (forma == u"X" ? QStringLiteral("@E 99,999,999.99") : kMoney));
            recalcula(dd);
        });
    d.field(QStringLiteral("Desconto"), QStringLiteral("Desconto"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid([&v, forma, recalcula](kit::Dialog& dd) { return checaDesconto(dd, v, forma, recalcula); });
}

doc::Pedido pedidoDe(kit::Dialog& d, const DadosVenda& v, const QString& forma) {
    doc::Pedido p;
    p.forma = forma;
    p.data = d.date(QStringLiteral("DataFin"));
    p.codCli = v.codCli;
    p.codVen = v.codVen;
    p.dataDocumento = v.data;
    p.total = d.num(QStringLiteral("Total"));
    p.desconto = d.num(QStringLiteral("Desconto"));
    p.percentual = d.text(QStringLiteral("TipoDesc")).startsWith(u'P');
    p.descontoMaximo = AMB().AMB_DESCMAXSNVB == u"S";
    p.descontoMaxPct = AMB().AMB_DESCMAXVB;
    pagamento::leCampos(d, p);
    return p;
}

// The discount check on leaving the discount: refused, back to 0.
bool checaDesconto(kit::Dialog& d, const DadosVenda& v, const QString& forma,
                   const std::function<void(kit::Dialog&)>& recalcula) {
    const QString m = doc::confereDesconto(pedidoDe(d, v, forma));
    if (!m.isEmpty()) {
        kit::MsgAlert(m, INFO);
        d.setValue(QStringLiteral("Desconto"), 0.0);
        recalcula(d);
        return false;
    }
    recalcula(d);
    return true;
}

// What the shared payment pieces need to know of a sale.
pagamento::Documento venda() {
    const Ambiente& a = AMB();
    pagamento::Documento x;
    x.perfil = &P();
    x.letras = QStringLiteral("VB");
    x.perguntaImprime = QStringLiteral("Deseja Imprimir o Comprovante de Venda ?");
    x.imprimeDireto = a.AMB_IMPRIMIRDVB == u"S";
    x.copiasAutomaticas = a.AMB_COPIASAVB == u"S";
    x.copias = a.AMB_NROCOPIASVB;
    x.carne = a.AMB_VBCARNE == u"S";
    x.buscaCliente = QStringLiteral("VB");
    x.novoCliente = true;
    x.semDocumento = S("Não Encontrei a Venda para gravar o Cliente");
    return x;
}

bool grava(DadosVenda& v, const doc::Pedido& p) { return pagamento::grava(venda(), v, p); }

// Read-only view: every field disabled, "Confirmar" hidden, focus on "Fechar".
void somenteLeitura(kit::Dialog& d, const QStringList& ids) {
    for (const QString& id : ids)
        if (d.has(id)) d.setEnabled(id, false);
    d.setVisible(QStringLiteral("Confirmar"), false);
    d.setFocusNow(QStringLiteral("Fechar"));
}

void carregaDesconto(kit::Dialog& d, engine::Table& vb) {
    d.setValue(QStringLiteral("DataFin"), vb.date(QStringLiteral("VB_DFIN")));
    d.setValue(QStringLiteral("Total"), vb.num(QStringLiteral("VB_ValorT")));
    d.setValue(QStringLiteral("TipoDesc"), vb.str(QStringLiteral("VB_DescPPR")) == u"P"
                                               ? QStringLiteral("Porcentagem")
                                               : QStringLiteral("Reais"));
    d.setValue(QStringLiteral("Desconto"), vb.num(QStringLiteral("VB_DescP")));
}

// Financed sales (instalments, agreement): the totals after discount, per
// instalment and to pay, worked out again from the dialog.
std::function<void(kit::Dialog&)> recalculaFinanciada(const DadosVenda& v, const QString& forma) {
    return [&v, forma](kit::Dialog& dd) {
        const doc::Valores x = doc::calcula(pedidoDe(dd, v, forma));
        dd.setValue(QStringLiteral("TotalDesc"), x.totalDesc);
        dd.setValue(QStringLiteral("VParcela"), ARRED(x.valorParcela));
        dd.setValue(QStringLiteral("APagar"), x.aPagar);
    };
}

// The down payment may not pass the amount to pay.
kit::ValidFn entradaValida(const std::function<void(kit::Dialog&)>& recalcula) {
    return [recalcula](kit::Dialog& dd) {
        recalcula(dd);
        CHECAVALORENTRADA(dd, QStringLiteral("Entrada"), dd.num(QStringLiteral("APagar")));
        recalcula(dd);
        return true;
    };
}

// A stored financed sale's interest, down payment and totals.
void carregaFinanciada(kit::Dialog& dd, engine::Table& vb) {
    dd.setValue(QStringLiteral("Juros"), vb.num(QStringLiteral("VB_JUROS")));
    dd.setValue(QStringLiteral("Entrada"), vb.num(QStringLiteral("VB_Entrada")));
    const double td = ARRED(vb.num(QStringLiteral("VB_ValorT")) - vb.num(QStringLiteral("VB_DescPV")));
    dd.setValue(QStringLiteral("TotalDesc"), td);
    dd.setValue(
        QStringLiteral("VParcela"),
        ARRED(CALCULA_VBVPARC(td, vb.num(QStringLiteral("VB_JUROS")), vb.num(QStringLiteral("VB_Entrada")),
                              std::max(1, int(vb.num(QStringLiteral("VB_NPar")))),
                              vb.str(QStringLiteral("VB_TipoJ")))));
    dd.setValue(QStringLiteral("APagar"), vb.num(QStringLiteral("VB_ValorP")));
}

const QStringList kComuns = {"DataFin",       "TipoDesc", "Desconto", "Entrada",   "Juros",
                             "NPar",          "Espaco",   "Dias",     "Carencia",  "ValorPago",
                             "Convenio",      "BuscaCon", "Gerar",    "Alterar",   "IncluirCheque",
                             "ExcluirCheque", "CHE_Data", "CHE_BOMP", "CHE_Valor", "CHE_Banco",
                             "CHE_Agen",      "CHE_CC",   "CHE_NUM",  "CHE_TIT"};

}  // namespace

// ---------------------------------------------------------------------------

bool TELA_CLIVB(DadosVenda& v) { return pagamento::telaCliente(venda(), v); }

void FORMA_PAGAMENTO(DadosVenda& v, const QString& modo) {
    if (modo == u"Consultar") {
        if (!achaVenda(v.codigo)) {
            kit::MsgAlert(S("Não encontrei a Forma de Pagamento"), INFO);
            return;
        }
        const QString f = AREA(QStringLiteral("VB")).str(QStringLiteral("VB_FormaP"));
        if (f == u"V") FINALIZA_VBVISTA(v, modo);
        if (f == u"P") FINALIZA_VBPRAZO(v, modo);
        if (f == u"H") FINALIZA_VBCHEQUE(v, modo);
        if (f == u"X") FINALIZA_VBCONVENIO(v, modo);
        return;
    }
    if (doc::totalDocumento(P(), v.codigo) == 0 && doc::sequenciaAtual(P(), v.codigo) == u"000") {
        kit::MsgAlert(P().texto(QStringLiteral("semLinhas")), INFO);
        return;
    }
    // The lines may all have been deleted: count them.
    {
        engine::Table& ivb = AREA(QStringLiteral("IVB"));
        if (ivb.keyCount() == 0) {
            kit::MsgAlert(P().texto(QStringLiteral("semLinhas")), INFO);
            return;
        }
    }
    const bool atrasado = AMB().AMB_VBVENDERCLIA == u"N" && !v.codCli.isEmpty() &&
                          ATRASOSCLIENTE2(v.codCli, QStringLiteral("VB"));
    pagamento::escolheForma(v, modo, atrasado,
                            {FINALIZA_VBVISTA, FINALIZA_VBPRAZO, FINALIZA_VBCHEQUE, FINALIZA_VBCONVENIO});
}

// --- Cash ------------------------------------------------------------------

void FINALIZA_VBVISTA(DadosVenda& v, const QString& modo) {
    const bool consulta = modo == u"Consultar";
    const double total = consulta ? 0 : doc::totalDocumento(P(), v.codigo);
    kit::Dialog d(QStringLiteral("fFormaPVBV"), QStringLiteral("Fechamento de Venda a Vista"));
    auto recalcula = [&v](kit::Dialog& dd) {
        const doc::Valores x = doc::calcula(pedidoDe(dd, v, QStringLiteral("V")));
        dd.setValue(QStringLiteral("APagar"), x.aPagar);
        if (dd.num(QStringLiteral("ValorPago")) != 0) dd.setValue(QStringLiteral("Troco"), x.troco);
    };
    camposDesconto(d, v, QStringLiteral("V"), total, QDate::currentDate(), recalcula);
    d.field(QStringLiteral("APagar"), QStringLiteral("V.Total A Pagar:"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(total);
    d.field(QStringLiteral("ValorPago"), QStringLiteral("Valor Pago:"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid([&v](kit::Dialog& dd) {
            dd.setValue(QStringLiteral("Troco"), doc::calcula(pedidoDe(dd, v, QStringLiteral("V"))).troco);
            return true;
        });
    d.field(QStringLiteral("Troco"), QStringLiteral("Troco:"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(0.0);
    d.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar")).action([&v](kit::Dialog& dd) {
        if (grava(v, pedidoDe(dd, v, QStringLiteral("V")))) dd.close(1);
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    if (consulta) {
        d.onInit([&v](kit::Dialog& dd) {
            achaVenda(v.codigo);
            engine::Table& vb = AREA(QStringLiteral("VB"));
            carregaDesconto(dd, vb);
            dd.setValue(QStringLiteral("APagar"), vb.num(QStringLiteral("VB_ValorP")));
            const double troco = vb.num(QStringLiteral("VB_Troco"));
            dd.setValue(QStringLiteral("Troco"), troco);
            if (troco > 0)
                dd.setValue(QStringLiteral("ValorPago"), vb.num(QStringLiteral("VB_ValorP")) + troco);
            somenteLeitura(dd, kComuns);
        });
    }
    d.exec();
}

// --- Instalments -----------------------------------------------------------

void FINALIZA_VBPRAZO(DadosVenda& v, const QString& modo) {
    const bool consulta = modo == u"Consultar";
    engine::Table& pre = AREA(QStringLiteral("PRE"));
    filtro::esvazia(pre);
    pre.setOrder(2);
    if (!consulta) {
        if (v.codCli.isEmpty()) {
            kit::MsgAlert(S("Vendas a prazo precisam ter um cliente cadastrado na venda, escolha o cliente."),
                          INFO);
            if (!TELA_CLIVB(v)) {
                kit::MsgAlert(
                    S("O Cliente ainda não foi preenchido, se não preencher o campo do cliente não poderá "
                      "finalizar a venda a prazo."),
                    INFO);
                TELA_CLIVB(v);
                return;
            }
        }
        if (AMB().AMB_VBVENDERCLIA == u"N" && ATRASOSCLIENTE2(v.codCli, QStringLiteral("VB"))) {
            kit::MsgInfo(S("Cliente possui contas em atraso não é possível vender a prazo."), INFO);
            return;
        }
    }
    const double total = consulta ? 0 : doc::totalDocumento(P(), v.codigo);
    const QString nomeCli = RETORNA_NOMECLI(v.codCli).trimmed();
    kit::Dialog d(QStringLiteral("fFormaPVBP"), QStringLiteral("Fechamento de Venda a Prazo"));
    const auto recalcula = recalculaFinanciada(v, QStringLiteral("P"));
    camposDesconto(d, v, QStringLiteral("P"), total, QDate::currentDate(), recalcula);
    d.field(QStringLiteral("TotalDesc"), QStringLiteral("Valor Total c/Desconto"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(total);
    auto recalc = [recalcula](kit::Dialog& dd) {
        recalcula(dd);
        return true;
    };
    d.field(QStringLiteral("NPar"), QStringLiteral("Nro de Parcelas"), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(1.0)
        .valid(recalc);
    d.field(QStringLiteral("Espaco"), QStringLiteral("Nro.Dias/Todo Dia"), kit::FieldKind::Combo)
        .items({QStringLiteral("Nro. de Dias"), QStringLiteral("Todo Dia")})
        .value(QStringLiteral("Nro. de Dias"))
        .onChange(
            [](kit::Dialog& dd) { TITDNVB(dd, dd.text(QStringLiteral("Espaco")), QStringLiteral("Dias")); });
    d.field(QStringLiteral("Dias"), QStringLiteral("Nro. de Dias"), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(28.0)
        .valid([](kit::Dialog& dd) {
            CHECADIA31(dd, QStringLiteral("Dias"), dd.text(QStringLiteral("Espaco")));
            return true;
        });
    d.field(QStringLiteral("Carencia"), S("Carência de Dias 1ª Parc."), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(0.0);
    d.field(QStringLiteral("Juros"), QStringLiteral("Juros nas Parcelas (%)"), kit::FieldKind::Number)
        .picture(QStringLiteral("@E 99.99 %"))
        .value(0.0)
        .valid(recalc);
    d.field(QStringLiteral("Entrada"), QStringLiteral("Entrada"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(entradaValida(recalcula));
    d.field(QStringLiteral("VParcela"), QStringLiteral("Valor de Cada Parcela"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(total);
    d.field(QStringLiteral("APagar"), QStringLiteral("Valor Total c/Desconto e Juros"),
            kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(total);

    kit::Browse& g = d.grid(QStringLiteral("GRID"), pre);
    g.column(
        QStringLiteral("Lançamento"), [](engine::Table& t) { return t.value(QStringLiteral("PRE_Codigo")); },
        QString(), 11);
    g.column(
        QStringLiteral("Valor"), [](engine::Table& t) { return t.value(QStringLiteral("PRE_Valor")); },
        kMoney, 14);
    g.column(QStringLiteral("D.Venc."), [](engine::Table& t) { return t.value(QStringLiteral("PRE_Venc")); });
    const QString cliente = v.codCli + QStringLiteral("/") + nomeCli;
    g.column(
        QStringLiteral("Cliente"), [cliente](engine::Table&) { return QVariant(cliente); }, QString(), 40);

    pagamento::botoesPlano(
        d, pre, [&v](kit::Dialog& dd) { return pedidoDe(dd, v, QStringLiteral("P")); },
        QStringLiteral("3.1.8"));
    d.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar"))
        .enabled(false)
        .action([&v, &pre](kit::Dialog& dd) {
            doc::Pedido p = pedidoDe(dd, v, QStringLiteral("P"));
            p.plano = pagamento::planoDe(pre);
            p.parcelas = int(p.plano.size());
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
    if (consulta) {
        d.onInit([&v, &pre](kit::Dialog& dd) {
            achaVenda(v.codigo);
            engine::Table& vb = AREA(QStringLiteral("VB"));
            carregaDesconto(dd, vb);
            dd.setValue(QStringLiteral("NPar"), vb.num(QStringLiteral("VB_NPar")));
            dd.setValue(QStringLiteral("Espaco"), vb.str(QStringLiteral("VB_ND")) == u"D"
                                                      ? QStringLiteral("Todo Dia")
                                                      : QStringLiteral("Nro. de Dias"));
            dd.setValue(QStringLiteral("Dias"), vb.num(QStringLiteral("VB_NroND")));
            dd.setValue(QStringLiteral("Carencia"), vb.num(QStringLiteral("VB_Car")));
            carregaFinanciada(dd, vb);
            pagamento::carregaPlano(pre, P(), v.codigo, true);
            dd.refresh();
            somenteLeitura(dd, kComuns);
        });
    }
    d.exec();
}

// --- Cheques ---------------------------------------------------------------

void FINALIZA_VBCHEQUE(DadosVenda& v, const QString& modo) {
    const bool consulta = modo == u"Consultar";
    if (!consulta) {
        if (v.codCli.isEmpty()) {
            kit::MsgAlert(
                S("Vendas com Cheque precisam ter um Cliente cadastrado na Venda, escolha o Cliente"), INFO);
            TELA_CLIVB(v);
        }
        if (AMB().AMB_VBVENDERCLIA == u"N" && !v.codCli.isEmpty() &&
            ATRASOSCLIENTE2(v.codCli, QStringLiteral("VB"))) {
            kit::MsgInfo(S("Cliente possui contas em atraso não é possível vender com cheques."), INFO);
            return;
        }
    }
    engine::Table& ch1 = AREA(QStringLiteral("CH1"));
    QString provisorio = pagamento::preparaCheques(ch1);
    const double total = consulta ? 0 : doc::totalDocumento(P(), v.codigo);
    const QString titular = RETORNA_NOMECLI(v.codCli).trimmed();
    kit::Dialog d(QStringLiteral("fFormaPVBH"), QStringLiteral("Fechamento de Venda com Cheque"));
    // CALCULA_VBCHERESTANTE and HABILITADESABILITANOVOCHEQUE.
    auto sugestao = [&v, &ch1](kit::Dialog& dd) {
        const doc::Valores x = doc::calcula(pedidoDe(dd, v, QStringLiteral("H")));
        dd.setValue(QStringLiteral("APagar"), x.aPagar);
        pagamento::sugereCheque(dd, ch1, x.aPagar, true);
    };
    camposDesconto(d, v, QStringLiteral("H"), total, v.data, sugestao, [](kit::Dialog& dd) {
        dd.setValue(QStringLiteral("CHE_Data"), dd.date(QStringLiteral("DataFin")));
        return true;
    });
    d.field(QStringLiteral("APagar"), QStringLiteral("Valor total c/ Desconto"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(total);
    auto recalc = [sugestao](kit::Dialog& dd) {
        sugestao(dd);
        return true;
    };
    d.field(QStringLiteral("Entrada"), QStringLiteral("Entrada"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid([sugestao](kit::Dialog& dd) {
            CHECAVALORENTRADA(dd, QStringLiteral("Entrada"), dd.num(QStringLiteral("APagar")));
            sugestao(dd);
            return true;
        });
    d.field(QStringLiteral("NPar"), QStringLiteral("Nro. Cheques"), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(1.0)
        .valid(recalc);
    d.group(QStringLiteral("Inclusão de Cheques"));
    d.field(QStringLiteral("CHE_Data"), S("Data da Emissão"), kit::FieldKind::Date).value(v.data);
    d.field(QStringLiteral("CHE_BOMP"), QStringLiteral("Bom Para"), kit::FieldKind::Date)
        .value(v.data)
        .sameRow();
    d.field(QStringLiteral("CHE_Valor"), QStringLiteral("Valor"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(total)
        .sameRow();
    d.field(QStringLiteral("CHE_Banco"), QStringLiteral("Banco")).width(20);
    d.field(QStringLiteral("CHE_Agen"), S("Agência")).width(20).sameRow();
    d.field(QStringLiteral("CHE_CC"), QStringLiteral("C/C")).width(20).sameRow();
    d.field(QStringLiteral("CHE_NUM"), S("Número do Cheque")).width(15);
    d.field(QStringLiteral("CHE_TIT"), QStringLiteral("Titular")).width(50).value(titular).sameRow();
    d.button(QStringLiteral("IncluirCheque"), QStringLiteral("Incluir Cheque")).action([&](kit::Dialog& dd) {
        pagamento::incluiCheque(dd, ch1, provisorio,
                                {v.codCli, v.codigo, QStringLiteral("V"), QStringLiteral("CHE_Data"), true},
                                sugestao);
    });
    kit::Browse& g = d.grid(QStringLiteral("GRID"), ch1);
    g.column(QStringLiteral("D.Emissão"),
             [](engine::Table& t) { return t.value(QStringLiteral("CHE_Data")); });
    g.column(QStringLiteral("Bom Para"),
             [](engine::Table& t) { return t.value(QStringLiteral("CHE_BOMP")); });
    g.column(
        QStringLiteral("Valor"), [](engine::Table& t) { return t.value(QStringLiteral("CHE_Valor")); },
        kMoney);
    g.column(QStringLiteral("Banco"), [](engine::Table& t) { return t.value(QStringLiteral("CHE_Banco")); });
    g.column(QStringLiteral("Agência"), [](engine::Table& t) { return t.value(QStringLiteral("CHE_Agen")); });
    g.column(QStringLiteral("Conta Corrente"),
             [](engine::Table& t) { return t.value(QStringLiteral("CHE_CC")); });
    g.column(QStringLiteral("Número"), [](engine::Table& t) { return t.value(QStringLiteral("CHE_NUM")); });
    g.column(QStringLiteral("Titular"), [](engine::Table& t) { return t.value(QStringLiteral("CHE_TIT")); });
    d.button(QStringLiteral("ExcluirCheque"), QStringLiteral("Excluir Cheque")).action([&](kit::Dialog& dd) {
        if (g.rowCount() > 0 && !ch1.eof() && ch1.lock()) {
            ch1.deleteRow();
            ch1.unlock();
        }
        ch1.goTop();
        sugestao(dd);
        dd.setValue(QStringLiteral("CHE_NUM"), QString());
        dd.refresh();
        if (dd.isEnabled(QStringLiteral("CHE_Data"))) dd.setFocusNow(QStringLiteral("CHE_Data"));
    });
    d.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar")).action([&](kit::Dialog& dd) {
        doc::Pedido p = pedidoDe(dd, v, QStringLiteral("H"));
        p.cheques = pagamento::chequesDe(ch1);
        ch1.goTop();
        bool maior = false;
        const QString m = doc::confereCheques(p, maior);
        if (!m.isEmpty()) {
            kit::MsgAlert(m, INFO);
            return;
        }
        if (maior && !kit::MsgYesNo(
                         S("O valor total dos cheques é maior que o valor da venda, deseja finalizar a venda "
                           "mesmo assim ?"),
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
    if (consulta) {
        d.onInit([&](kit::Dialog& dd) {
            achaVenda(v.codigo);
            engine::Table& vb = AREA(QStringLiteral("VB"));
            carregaDesconto(dd, vb);
            dd.setValue(QStringLiteral("APagar"), vb.num(QStringLiteral("VB_ValorP")));
            dd.setValue(QStringLiteral("Entrada"), vb.num(QStringLiteral("VB_Entrada")));
            dd.setValue(QStringLiteral("NPar"), vb.num(QStringLiteral("VB_NPar")));
            pagamento::mostraCheques(dd, ch1, P(), v.codigo);
            somenteLeitura(dd, kComuns);
        });
    } else {
        d.onInit([sugestao](kit::Dialog& dd) { sugestao(dd); });
    }
    d.exec();
}

// --- Agreement -------------------------------------------------------------

void FINALIZA_VBCONVENIO(DadosVenda& v, const QString& modo) {
    const bool consulta = modo == u"Consultar";
    const double total = consulta ? 0 : doc::totalDocumento(P(), v.codigo);
    kit::Dialog d(QStringLiteral("fFormaPVBX"), S("Fechamento de Venda com Convênio"));
    const auto recalcula = recalculaFinanciada(v, QStringLiteral("X"));
    camposDesconto(d, v, QStringLiteral("X"), total, QDate::currentDate(), recalcula);
    d.field(QStringLiteral("TotalDesc"), QStringLiteral("V.Total com Descontos"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(total);
    pagamento::campoConvenio(d);
    d.field(QStringLiteral("NPar"), QStringLiteral("Nro. de Parcelas"), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(1.0)
        .valid([&v, recalcula](kit::Dialog& dd) {
            const QString m = doc::confereConvenio(pedidoDe(dd, v, QStringLiteral("X")));
            if (!m.isEmpty()) {
                kit::MsgAlert(m, INFO);
                dd.setValue(QStringLiteral("NPar"), 1.0);
            }
            recalcula(dd);
            return true;
        });
    auto recalc = [recalcula](kit::Dialog& dd) {
        recalcula(dd);
        return true;
    };
    d.field(QStringLiteral("Juros"), QStringLiteral("Juros(%)"), kit::FieldKind::Number)
        .picture(kPct)
        .value(0.0)
        .valid(recalc);
    d.field(QStringLiteral("Entrada"), QStringLiteral("Entrada(R$)"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(entradaValida(recalcula));
    d.field(QStringLiteral("VParcela"), QStringLiteral("Valor de Cada Parcela"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(total);
    d.field(QStringLiteral("APagar"), QStringLiteral("V.Total c/Desconto e Juros"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .value(total);
    d.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar")).action([&v](kit::Dialog& dd) {
        const doc::Pedido p = pedidoDe(dd, v, QStringLiteral("X"));
        if (!p.convenio.isEmpty()) {
            const QString m = doc::confereConvenio(p);
            if (!m.isEmpty()) {
                kit::MsgAlert(m, INFO);
                dd.setValue(QStringLiteral("NPar"), 1.0);
                return;
            }
        }
        if (grava(v, p)) dd.close(1);
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    if (consulta) {
        d.onInit([&v](kit::Dialog& dd) {
            achaVenda(v.codigo);
            engine::Table& vb = AREA(QStringLiteral("VB"));
            carregaDesconto(dd, vb);
            dd.setValue(QStringLiteral("Convenio"), vb.str(QStringLiteral("VB_CodCon")));
            PEGA_NOMECON(dd, QStringLiteral("Convenio"), QStringLiteral("NomeCon"));
            dd.setValue(QStringLiteral("NPar"), vb.num(QStringLiteral("VB_NPar")));
            carregaFinanciada(dd, vb);
            somenteLeitura(dd, kComuns);
        });
    }
    d.exec();
}
