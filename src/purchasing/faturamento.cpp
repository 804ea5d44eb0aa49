// The billing dialogs of a purchase order: the chooser, cash, instalments
// (plan in PPG00) and cheques (list in CEM01), and their read-only views.
// The writes are pdc::fatura, one unit of work.
#include "base/pictures.h"
#include "common/decodifica.h"
#include "common/gera_log.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "commonscreens/consultas.h"
#include "commonscreens/validacoes.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "finance/financeiro.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "ledger/planos.h"
#include "purchasing/compras.h"
#include "purchasing/pedidos.h"
#include "screens/reg_util.h"
#include "screens/telafiltro.h"

namespace {

// Runs the dialogs that close a purchase order with one of three payment forms, or show a closed
// one read-only. FORMA_PAGAMENTOPDC picks the form and hands over to the cash, instalment or
// cheque dialog, which share the same header fields and the same amount to pay. Instalments and
// cheques are gathered in work tables that are emptied before and after use, so nothing is billed
// until "Confirmar" collects the values into a pdc::Faturamento and grava passes it to
// pdc::fatura. The dialogs read the order through the shared PDC handle, so it must already stand
// on the order's row.
const QString INFO = QStringLiteral("Informação");
const QString PIC_R = QStringLiteral("@E 999,999,999.99");
const QString PIC_P = QStringLiteral("@E 999.99 %");
// The order of these two captions in the radio items gives the option numbers: Reais is 1 and
// Porcentagem is 2, which is what the tests against 2 rely on.
const QString REAIS = QStringLiteral("Reais");
const QString PORC = QStringLiteral("Porcentagem");
// The table name replaces %1. Shown when a separately opened table could not be had for a
// read-only view, which then does not open.
const QString EM_USO =
    QStringLiteral("A tabela %1 está em uso exclusivo por outra estação, tente novamente.");

// The messages hold accented letters in UTF-8 source text, so they are decoded as UTF-8 to keep
// the accents intact.
QString S(const char* s) { return QString::fromUtf8(s); }

// Gathers total, discount and surcharge in the member order of pdc::DescAcre. Each flag is true
// when the matching radio is on option 2, so a typed 10 is taken as 10 percent, and as 10 reais on
// option 1. The preview of the amount, the checks and the billing itself all go through here, so
// they work from the same inputs.
pdc::DescAcre descAcre(kit::Dialog& d) {
    return {d.num("_TOTAL"), d.num("PDC_Desc"), d.option("DescRP") == 2, d.num("PDC_Acre"),
            d.option("AcreRP") == 2};
}

// CALCULA_DESCACREPDC on the dialog: the amount to pay shown.
void calculaAPagar(kit::Dialog& d) { d.setValue("_APAGAR", pdc::CALCULA_DESCACREPDC(descAcre(d)).aPagar); }

// The order's header on the screen's handle; false when missing.
bool achaPDC(const QString& codigo) {
    // Any scope left on the shared handle is removed first, because an order outside it would not
    // be found. On success the handle stays on the row, and leitura, consultaComuns and the
    // callers read from there without seeking again.
    engine::Table& t = reg::T("PDC");
    t.clearScope();
    t.setOrder(1);
    return t.seek(ZEROCOD(codigo, 6));
}

// The fields every billing dialog has.
void camposComuns(kit::Dialog& d, bool receber, bool cheque) {
    // Builds the header part of each billing dialog. Leaving the discount or surcharge field, or
    // switching its unit, recalculates "_APAGAR", and the valid handlers return true, so they
    // never hold the focus. With `receber` false the delivery date is hidden, and lido then
    // reports no delivery date at all.
    d.field("PDC_Doc", "Documento").width(20);
    d.field("PDC_DFat", "Data do Faturamento", kit::FieldKind::Date).sameRow();
    d.field("_TOTAL", "Total", kit::FieldKind::Number).picture(PIC_R).readOnly();
    d.field("PDC_Desc", "Desconto", kit::FieldKind::Number)
        .picture(cheque ? QStringLiteral("@E 9,999,999.99") : PIC_R)
        .valid([](kit::Dialog& dd) {
            calculaAPagar(dd);
            return true;
        });
    d.field("DescRP", QString(), kit::FieldKind::Radio)
        .items({REAIS, PORC})
        .sameRow()
        .onChange([cheque](kit::Dialog& dd) {
            // The picture follows the unit: percent uses PIC_P, and going back to reais restores
            // the picture this dialog started with, which is narrower for cheques. The amount is
            // recalculated because the same typed number now means something else.
            dd.setPicture("PDC_Desc", dd.option("DescRP") == 2 ? PIC_P
                                      : cheque                 ? QStringLiteral("@E 9,999,999.99")
                                                               : PIC_R);
            calculaAPagar(dd);
        });
    d.field("PDC_Acre", "Acréscimo", kit::FieldKind::Number).picture(PIC_R).valid([](kit::Dialog& dd) {
        calculaAPagar(dd);
        return true;
    });
    d.field("AcreRP", QString(), kit::FieldKind::Radio)
        .items({REAIS, PORC})
        .sameRow()
        .onChange([](kit::Dialog& dd) {
            dd.setPicture("PDC_Acre", dd.option("AcreRP") == 2 ? PIC_P : PIC_R);
            calculaAPagar(dd);
        });
    d.field("_APAGAR", "Valor a Pagar", kit::FieldKind::Number).picture(PIC_R).readOnly();
    d.field("PDC_DEnt", "Data da Entrega", kit::FieldKind::Date).visible(receber);
}

// Starting values for a new billing. The total is worked out by TOTAL_PDC rather than read from
// the header, as consultaComuns does. calculaAPagar comes last because it reads the total, both
// amounts and both radios set above it.
void preencheComuns(kit::Dialog& d, const QString& codigo) {
    const QDate hoje = QDate::currentDate();
    d.setValue("PDC_Doc", reg::T("PDC").str("PDC_Doc"));
    d.setValue("PDC_DFat", hoje);
    d.setValue("_TOTAL", pdc::TOTAL_PDC(codigo));
    d.setValue("DescRP", 1);
    d.setValue("AcreRP", 1);
    d.setValue("PDC_Desc", 0.0);
    d.setValue("PDC_Acre", 0.0);
    d.setValue("PDC_DEnt", hoje);
    calculaAPagar(d);
}

// "Consultar": the stored values, every field disabled, "Confirmar" hidden.
void consultaComuns(kit::Dialog& d, const QStringList& outros) {
    engine::Table& t = reg::T("PDC");
    d.setValue("PDC_Doc", t.str("PDC_Doc"));
    d.setValue("PDC_DFat", t.date("PDC_DFat"));
    d.setValue("_TOTAL", t.num("PDC_Total"));
    // Only a stored "R" selects Reais; any other content, a blank one included, shows as
    // percentage.
    d.setValue("DescRP", t.str("PDC_DescRP") == u"R" ? 1 : 2);
    d.setValue("AcreRP", t.str("PDC_AcreRP") == u"R" ? 1 : 2);
    d.setValue("PDC_Desc", t.num("PDC_Desc"));
    d.setValue("PDC_Acre", t.num("PDC_Acre"));
    // Uses the discount and surcharge amounts stored at billing instead of recalculating them from
    // the typed figures. A total of 1000.00 with 50.00 off and 20.00 added shows 970.00, whichever
    // unit was chosen.
    d.setValue("_APAGAR", ARRED(t.num("PDC_Total") - t.num("PDC_VDesc") + t.num("PDC_VAcre")));
    d.setValue("PDC_DEnt", t.date("PDC_DEnt"));
    // The read-only views build this field as visible; an order billed without a delivery date has
    // it hidden again here.
    d.setVisible("PDC_DEnt", t.date("PDC_DEnt").isValid());
    for (const QString& f :
         QStringList{"PDC_Doc", "PDC_DFat", "PDC_Desc", "DescRP", "PDC_Acre", "AcreRP", "PDC_DEnt"} + outros)
        d.setEnabled(f, false);
    // With "Confirmar" hidden, the `ok` of the calling dialog keeps its initial false, so a
    // read-only view reports that nothing was billed.
    d.setVisible("Confirmar", false);
    d.setFocusNow("Fechar");
}

// Collects the part shared by the three payment forms; `forma` is "V" for cash, "P" for
// instalments and "H" for cheques. The instalment and cheque dialogs add their own fields to the
// result before they use it.
pdc::Faturamento lido(kit::Dialog& d, const QString& forma) {
    pdc::Faturamento f;
    f.forma = forma;
    f.dFat = d.date("PDC_DFat");
    // Visibility stands for "goods are received too": a hidden field still holds the date
    // preencheComuns gave it, so it must be replaced by a null date here.
    f.dEnt = d.isVisible("PDC_DEnt") ? d.date("PDC_DEnt") : QDate();
    f.doc = d.text("PDC_Doc");
    f.da = descAcre(d);
    return f;
}

// The order's header as the billing dialog read it when it opened.
LinhaLida leitura() { return LinhaLida(reg::T("PDC")); }

// Bills with the dialog's values and closes it; a field typed here that
// another station changed too keeps it open, its stored value now the one
// read, so a second "Confirmar" writes what was typed.
bool grava(kit::Dialog& d, const QString& codigo, const pdc::Faturamento& f, bool receber, LinhaLida& lida) {
    Relato rel;
    const Resultado r = pdc::fatura(codigo, f, receber, rel, lida);
    if (!r.ok) {
        kit::MsgAlert(r.mensagem, r.titulo.isEmpty() ? INFO : r.titulo);
        // A refusal under the divergence title leaves the dialog open for another "Confirmar"; any
        // other refusal closes it with result 0. Both return false, so the caller's `ok` stays
        // false.
        if (r.titulo != kTituloDivergencia) d.close(0);
        return false;
    }
    // The dialog is closed before the boxes appear: first the warnings of the operation with its
    // log lines, then the success message.
    d.close(1);
    mostraRelato(rel);
    kit::MsgInfo(receber ? S("Pedido recebido e faturado com sucesso.") : S("Pedido faturado com sucesso."),
                 INFO);
    return true;
}

// --- cash -------------------------------------------------------------------

bool vista(const QString& codigo, ModoPDC modo, bool receber) {
    // The action handlers capture locals such as `ok` and `lida` by reference, so these must
    // outlive exec. The function returns true only when "Confirmar" led grava to succeed; closing
    // the dialog returns false.
    const bool consulta = modo == reg::Modo::Consultar;
    if (!achaPDC(codigo)) {
        kit::MsgAlert(consulta ? S("Não Encontrei o Pedido de Compra de Fornecedor para Consultar")
                               : S("Pedido de Compra não Econtrado, precisa fazer reeindexação"),
                      INFO);
        return false;
    }
    // Taken before the dialog opens, while the handle stands on the order, so that the save can
    // compare against what the user was shown.
    LinhaLida lida = leitura();
    bool ok = false;
    kit::Dialog d("fFinaliza_PDCVista", S("Fechamento de Pedido de Compra a Vista"));
    camposComuns(d, receber || consulta, false);
    d.button("Confirmar", "Confirmar").action([&](kit::Dialog& dd) {
        // Recalculated once more so that the amount on screen matches the values about to be sent,
        // whatever was edited last.
        calculaAPagar(dd);
        ok = grava(dd, codigo, lido(dd, "V"), receber, lida);
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.onInit([&](kit::Dialog& dd) {
        if (consulta)
            consultaComuns(dd, {});
        else
            preencheComuns(dd, codigo);
    });
    d.exec();
    return ok;
}

// --- instalments --------------------------------------------------------------

void gerarParcelas(kit::Dialog& d, const QString& codigo) {
    // Every check comes before the work table is emptied, so a refused request leaves the earlier
    // plan in the grid. The seek is repeated because the supplier test reads the header through
    // the shared handle.
    engine::Table& ppg = reg::T("PPG");
    if (!achaPDC(codigo)) return;
    if (reg::T("PDC").str("PDC_CodFor").trimmed().isEmpty()) {
        kit::MsgAlert(
            S("Não foi possível gerar as parcelas, o fornecedor não foi escolhido, para faturar um pedido a "
              "prazo é necessário escolher o fornecedor, altere o pedido e tente novamente."),
            INFO);
        return;
    }
    if (!d.date("PDC_DFat").isValid()) {
        kit::MsgAlert(S("A data do faturamento deve ser preenchida."), INFO);
        return;
    }
    if (d.num("NPAR") < 1) {
        kit::MsgAlert(S("O número de parcelas deve ser maior que 0."), INFO);
        return;
    }
    // Returns an error text, empty when discount and surcharge are acceptable. It runs before
    // calculaAPagar, so the down payment is only compared with an amount that comes from accepted
    // values.
    const QString erro = pdc::confereDescAcre(descAcre(d));
    if (!erro.isEmpty()) {
        kit::MsgAlert(erro, INFO);
        return;
    }
    calculaAPagar(d);
    // The down payment is rounded before the comparison and may equal the amount to pay: with
    // 500.00 to pay, 500.00 passes while 500.01 and -1.00 are refused.
    if (d.num("ENTRADA") < 0 || ARRED(d.num("ENTRADA")) > d.num("_APAGAR")) {
        kit::MsgAlert(S("O valor da entrada deve ser menor que o valor total a ser pago."), INFO);
        return;
    }
    pdc::Faturamento f = lido(d, "P");
    f.parcelas = int(d.num("NPAR"));
    f.todoDia = d.option("ND") == 2;
    f.nroND = int(d.num("NRO"));
    f.carencia = int(d.num("CAR"));
    f.entrada = d.num("ENTRADA");
    filtro::esvazia(ppg);
    int k = 0;
    for (const pdc::ParcelaPlanejada& p : pdc::GERARPARCELASPDCP(f)) {
        ppg.append();
        ppg.setValue("PPG_Codigo", p.codigo);
        ppg.setValue("PPG_Valor", p.valor);
        ppg.setValue("PPG_Venc", p.venc);
        // Numbers the rows from 1 in the order the plan came back, so three instalments get 1, 2
        // and 3.
        ppg.setValue("PPG_PAR", double(++k));
        ppg.commit();
    }
    ppg.setOrder(2);
    ppg.goTop();
    d.browse("PLANO").refresh();
    d.setEnabled("Alterar Parcela", true);
    // "Confirmar" starts disabled and is opened only here, so an instalment order cannot be
    // confirmed before a plan was generated at least once.
    d.setEnabled("Confirmar", true);
}

// Edits the due date and value of the row selected in the plan grid. Only the work table changes;
// the order itself is not touched until "Confirmar" in prazo.
void alterarParcela(kit::Dialog& pai) {
    if (!reg::PER("3.10.7")) return;
    engine::Table& ppg = reg::T("PPG");
    if (ppg.eof() || ppg.str("PPG_Codigo").trimmed().isEmpty()) {
        kit::MsgAlert(S("Nenhum lançamento foi selecionado no grid, para alterar os dados de um lançamento é "
                        "necessário selecionar o lançamento que deseja alterar."),
                      INFO);
        return;
    }
    // Kept aside because saving seeks the row again by this code instead of trusting the cursor to
    // have stayed in place while the dialog was open.
    const QString codigo = ppg.str("PPG_Codigo");
    kit::Dialog d("fAlteraParcelaPDCP", S("Alteração de Dados da Parcela"));
    d.field("LANC", "Lançamento", kit::FieldKind::ReadOnly).value(codigo);
    d.field("VENC", "Data do Vencimento", kit::FieldKind::Date).value(ppg.date("PPG_Venc"));
    d.field("VALOR", "Valor", kit::FieldKind::Number).picture(PIC_R).value(ppg.num("PPG_Valor"));
    d.button("Gravar", "Gravar").action([&](kit::Dialog& dd) {
        if (ARRED(dd.num("VALOR")) <= 0) {
            kit::MsgAlert(S("O valor deve ser maior que 0."), INFO);
            return;
        }
        if (!dd.date("VENC").isValid()) {
            kit::MsgAlert(S("A data do vencimento deve ser preenchida."), INFO);
            return;
        }
        ppg.setOrder(2);
        if (!ppg.seek(codigo)) {
            kit::MsgAlert(
                S("O lançamento não foi encontrado, tente novamente, se o problema persistir entre em "
                  "contato com o suporte técnicio."),
                INFO);
            return;
        }
        // Only this row changes; the others are not adjusted to make up the difference. If two
        // instalments of 500.00 become 600.00 and 500.00, the sum check in prazo stops the billing
        // until the rest is corrected.
        ppg.setValue("PPG_Venc", dd.date("VENC"));
        ppg.setValue("PPG_Valor", ARRED(dd.num("VALOR")));
        ppg.commit();
        kit::MsgInfo(S("Dados alterados com sucesso."), INFO);
        dd.close(1);
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.exec();
    pai.browse("PLANO").refresh();
}

// Uses PPG as the rows behind the grid: filled from the payables in "Consultar", otherwise left
// empty until gerarParcelas writes a plan. It is emptied again on the way out, so no plan carries
// over to the next order.
bool prazo(const QString& codigo, ModoPDC modo, bool receber) {
    const bool consulta = modo == reg::Modo::Consultar;
    if (!achaPDC(codigo)) {
        kit::MsgAlert(consulta ? S("Não Encontrei o Pedido de Compra de Fornecedores para Consultar")
                               : S("Pedido de compra não encontrado, precisa fazer reeindexação"),
                      INFO);
        return false;
    }
    engine::Table& ppg = reg::T("PPG");
    filtro::esvazia(ppg);
    if (consulta) {
        // The order's payables as the plan.
        auto pag = ABRE_AVULSA("PAG");
        if (!pag) {
            kit::MsgAlert(EM_USO.arg("PAG00"), INFO);
            return false;
        }
        pag->setOrder(12);
        const QString c = ZEROCOD(codigo, 6);
        // Both ends of the scope are the same key, so the loop meets only the payables filed under
        // this order.
        pag->setScope(c, c);
        for (pag->goTop(); !pag->eof(); pag->skip()) {
            ppg.append();
            ppg.setValue("PPG_Codigo", pag->str("PAG_Codigo"));
            ppg.setValue("PPG_Valor", pag->num("PAG_Valor"));
            ppg.setValue("PPG_Venc", pag->date("PAG_Venc"));
            ppg.setValue("PPG_PAR", pag->num("PAG_PAR"));
            ppg.commit();
        }
    }
    ppg.setOrder(2);
    ppg.goTop();
    const QString codFor = reg::T("PDC").str("PDC_CodFor");
    // Built once and captured by value in the column, so drawing the grid needs no supplier lookup
    // for each row.
    const QString fornecedor = codFor + u'/' + RETORNA_RAZAOFOR(codFor).trimmed();
    LinhaLida lida = leitura();
    bool ok = false;
    kit::Dialog d("fFinaliza_PDCPrazo", S("Recebimento de Pedido de Compra a Prazo"));
    camposComuns(d, receber || consulta, false);
    d.field("NPAR", "Nro.Parcelas", kit::FieldKind::Number).picture("999");
    d.field("ND", "Espaçamento", kit::FieldKind::Radio)
        .items({S("Nro. de Dias"), S("Todo Dia")})
        .sameRow()
        .onChange([](kit::Dialog& dd) {
            TITDNVB(dd, dd.option("ND") == 2 ? S("Todo Dia") : S("Nro. de Dias"), "NRO");
            CHECADIA31(dd, "NRO", dd.option("ND") == 2 ? S("Todo Dia") : S("Nro. de Dias"));
        });
    d.field("NRO", "Nro.Dias", kit::FieldKind::Number).picture("999").sameRow().valid([](kit::Dialog& dd) {
        return CHECADIA31(dd, "NRO", dd.option("ND") == 2 ? S("Todo Dia") : S("Nro. de Dias"));
    });
    d.field("CAR", "Carência", kit::FieldKind::Number).picture("999").sameRow();
    d.field("ENTRADA", "Entrada", kit::FieldKind::Number).picture(PIC_R).sameRow();
    d.grid("PLANO", ppg)
        .column("Lançamento", "PPG_Codigo")
        .column("Valor", "PPG_Valor", PIC_R)
        .column("D.Venc.", "PPG_Venc")
        .column("Fornecedor", [fornecedor](engine::Table&) { return fornecedor; });
    d.button("Gerar Parcelas", "Gerar Parcelas").action([&](kit::Dialog& dd) { gerarParcelas(dd, codigo); });
    d.button("Alterar Parcela", "Alterar Parcela").enabled(false).action([](kit::Dialog& dd) {
        alterarParcela(dd);
    });
    d.button("Confirmar", "Confirmar").enabled(false).action([&](kit::Dialog& dd) {
        calculaAPagar(dd);
        // The plan is read back from the grid's table and not generated again, which keeps the
        // changes made in alterarParcela. Spacing, grace and down payment come from the fields as
        // they stand now.
        pdc::Faturamento f = lido(dd, "P");
        f.todoDia = dd.option("ND") == 2;
        f.nroND = int(dd.num("NRO"));
        f.carencia = int(dd.num("CAR"));
        f.entrada = dd.num("ENTRADA");
        ppg.setOrder(2);
        for (ppg.goTop(); !ppg.eof(); ppg.skip())
            f.plano << pdc::ParcelaPlanejada{
                .codigo = ppg.str("PPG_Codigo"), .valor = ppg.num("PPG_Valor"), .venc = ppg.date("PPG_Venc")};
        // The rows decide the number of instalments, not the field. If three were generated and
        // NPAR was then changed to 5, the order is billed with 3 and the field goes back to 3.
        f.parcelas = int(f.plano.size());
        dd.setValue("NPAR", double(f.parcelas));
        // The plan check keeps the dialog open; the save's own refusals close it.
        QList<double> valores;
        for (const auto& p : f.plano) valores << p.valor;
        // The amount to pay was recalculated just above, so a discount changed after the plan was
        // generated is caught here: a plan made for 1000.00 is then compared with, say, 950.00.
        const fin::Soma s = fin::confereSoma(valores, f.entrada, dd.num("_APAGAR"));
        if (s != fin::Soma::Confere) {
            kit::MsgAlert(
                fin::mensagemSoma(s, S("do pedido"), S("já calculado com os descontos e acréscimos"),
                                  dd.num("_APAGAR"), fin::somaPlano(valores, f.entrada)),
                INFO);
            return;
        }
        ok = grava(dd, codigo, f, receber, lida);
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.onInit([&](kit::Dialog& dd) {
        if (consulta) {
            engine::Table& t = reg::T("PDC");
            consultaComuns(dd, {"NPAR", "ND", "NRO", "CAR", "ENTRADA", "Gerar Parcelas", "Alterar Parcela"});
            dd.setValue("NPAR", t.num("PDC_NPar"));
            dd.setValue("ND", t.str("PDC_ND") == u"D" ? 2 : 1);
            dd.setValue("NRO", t.num("PDC_NroND"));
            dd.setValue("CAR", t.num("PDC_Car"));
            dd.setValue("ENTRADA", t.num("PDC_Entrad"));
            TITDNVB(dd, dd.option("ND") == 2 ? S("Todo Dia") : S("Nro. de Dias"), "NRO");
            return;
        }
        preencheComuns(dd, codigo);
        dd.setValue("NPAR", 1.0);
        dd.setValue("ND", 1);
        dd.setValue("NRO", 28.0);
        dd.setValue("CAR", 0.0);
        dd.setValue("ENTRADA", 0.0);
    });
    d.exec();
    filtro::esvazia(ppg);
    return ok;
}

// --- cheques ----------------------------------------------------------------

double somaCheques(engine::Table& cet, int* n) {
    // Adds up the cheques in the work table and, when `n` is given, also hands back their count.
    // The walk moves the shared CET cursor. Rounding once at the end removes the small binary
    // errors a running sum of doubles picks up, which matters for the comparisons in checaCheques.
    double s = 0;
    int k = 0;
    cet.setOrder(0);
    for (cet.goTop(); !cet.eof(); cet.skip()) {
        s += cet.num("CEM_Valor");
        ++k;
    }
    if (n) *n = k;
    return ARRED(s);
}

// CALCULA_PDCCHERESTANTE and HABILITADESABILITANOVOCHEQUEPDCNOVO.
void chequeRestante(kit::Dialog& d, bool habilita) {
    // Proposes the value of the next cheque. With `habilita` the entry fields are open only while
    // fewer cheques are listed than NCHE asks for, and what is left is split over those still to
    // come: 1000.00 to pay, 100.00 down, one cheque of 300.00 and NCHE 3 leave 600.00, so 300.00
    // is proposed. Because l is below n there, the divisor is at least 1.
    engine::Table& cet = reg::T("CET");
    int l = 0;
    const double s = somaCheques(cet, &l);
    const int n = int(d.num("NCHE"));
    const double falta = d.num("_APAGAR") - d.num("ENTRADA") - s;
    if (habilita) {
        const bool abre = l < n;
        for (const char* f : {"CONTA", "BOMP", "VALORCH", "NUMCH", "Incluir Cheque"}) d.setEnabled(f, abre);
        if (abre) d.setValue("VALORCH", ARRED(falta / (n - l)));
    } else {
        // Splits over the full number of cheques instead, and proposes the whole remainder when
        // NCHE is 0, which avoids a division by zero.
        d.setValue("VALORCH", n > 0 ? ARRED(falta / n) : ARRED(falta));
    }
    d.browse("CHEQUES").refresh();
}

// CHECA_VALORCHEQUESPDC: true to go on.
bool checaCheques(kit::Dialog& d) {
    // Checks run in a fixed order: total too low, too many cheques, too few, and last a total that
    // is too high. The first three refuse; the last only asks. With 900.00 to cover and NCHE 3,
    // two cheques of 300.00 are refused for the total before the count is looked at, while three
    // of 310.00 bring up the question.
    int l = 0;
    const double s = somaCheques(reg::T("CET"), &l);
    const double alvo = ARRED(d.num("_APAGAR") - d.num("ENTRADA"));
    const int n = int(d.num("NCHE"));
    if (s < alvo) {
        kit::MsgAlert(
            S("O valor total dos cheques é menor que o valor total do pedido de compra de fornecedores."),
            INFO);
        return false;
    }
    if (l > n) {
        kit::MsgAlert(
            l - n == 1 ? S("Existe 1 cheque cadastrado a mais que o número de cheques especificado no campo "
                           "Nro.Cheques.")
                       : S("Existem ") + QString::number(l - n) +
                             S(" cheques cadastrados a mais que o número de cheques especificado no campo "
                               "Nro.Cheques."),
            INFO);
        return false;
    }
    if (l < n) {
        kit::MsgAlert(
            n - l == 1 ? S("Falta cadastrar 1 cheque, de acordo com o que foi digitado no campo Nro.Cheques.")
                       : S("Ainda faltam ") + QString::number(n - l) +
                             S("  para cadastrar de acordo com o que foi digitado no campo Nro.Cheques."),
            INFO);
        return false;
    }
    if (s > alvo)
        return kit::MsgYesNo(
            S("O valor total dos cheques é maior que o valor do pedido de compra de fornecedores, "
              "deseja faturar o pedido mesmo assim ?"),
            S("Confirme"));
    return true;
}

// Needs at least one bank account, since each new cheque is drawn on one. CET holds the cheques
// while the dialog is open, loaded from CEM in "Consultar" and typed in otherwise, and is emptied
// on leaving.
bool cheque(const QString& codigo, ModoPDC modo, bool receber) {
    const bool consulta = modo == reg::Modo::Consultar;
    const QStringList contas = APELIDOS_CONTAS();
    if (contas.isEmpty()) {
        kit::MsgAlert(S("Nenhuma conta bancária cadastrada, faça o cadastramento das contas bancárias em "
                        "Cadastros->Contas Bancárias->Nova"),
                      INFO);
        return false;
    }
    if (!achaPDC(codigo)) {
        kit::MsgAlert(consulta ? S("Não encontrei o pedido de compra de fornecedor para consultar.")
                               : S("Pedido de compra não encontrado, precisa fazer reeindexação"),
                      INFO);
        return false;
    }
    const QString codFor = reg::T("PDC").str("PDC_CodFor");
    LinhaLida lida = leitura();
    engine::Table& cet = reg::T("CET");
    filtro::esvazia(cet);
    // The cheque file keeps the account's id while the grid shows its short name, so the list is
    // searched for the name with that id. An id that matches none gives an empty text.
    auto apelidoDe = [&contas](double id) {
        for (const QString& a : contas)
            if (IDCONTA(a) == int(id)) return a;
        return QString();
    };
    if (consulta) {
        auto cem = ABRE_AVULSA("CEM");
        if (!cem) {
            kit::MsgAlert(EM_USO.arg("CEM00"), INFO);
            return false;
        }
        cem->setOrder(9);
        // The key joins the module tag "PDC" and the order code at width 10, the same width used
        // for CEM_IDMOD when a cheque is added; the order file itself uses width 6.
        const QString chave = QStringLiteral("PDC") + ZEROCOD(codigo, 10);
        cem->setScope(chave, chave);
        for (cem->goTop(); !cem->eof(); cem->skip()) {
            cet.append();
            for (const char* f : {"CEM_Codigo", "CEM_Data", "CEM_BOMP", "CEM_CodFor", "CEM_IdCOB",
                                  "CEM_Valor", "CEM_Situ", "CEM_DOC", "CEM_NUM", "CEM_IDMOD"})
                cet.setValue(f, cem->value(f));
            cet.setValue("CEM_COBAP", apelidoDe(cem->num("CEM_IdCOB")));
            cet.commit();
        }
    }
    cet.setOrder(0);
    cet.goTop();
    // Codes proposed from the highest on file when the dialog opens.
    QString proximo = PROXCOD("CEM", 10, "CEM_Codigo", 2);
    bool ok = false;
    kit::Dialog d("fFinaliza_PDCChequeNovo", S("Recebimento de Pedido de Compra de Fornecedores com Cheque"));
    camposComuns(d, receber || consulta, true);
    // The last call with true decides while cheques are still missing. Once the list is full it
    // only disables the fields, and the value from the middle call stays on display.
    d.field("NCHE", "Nro.Cheques", kit::FieldKind::Number).picture("999").valid([](kit::Dialog& dd) {
        chequeRestante(dd, true);
        chequeRestante(dd, false);
        chequeRestante(dd, true);
        return true;
    });
    d.field("ENTRADA", "Entrada", kit::FieldKind::Number).picture(PIC_R).sameRow().valid([](kit::Dialog& dd) {
        chequeRestante(dd, false);
        return true;
    });
    d.group("Cheque");
    d.field("CONTA", "Conta", kit::FieldKind::Combo).items(contas).onChange([](kit::Dialog& dd) {
        dd.setValue("_DESCCONTA", DETALHESCONTA(dd.text("CONTA")));
    });
    d.field("_DESCCONTA", QString(), kit::FieldKind::ReadOnly)
        .name(QString::fromUtf8("Descrição da Conta"))
        .width(80);
    d.field("BOMP", "Bom Para", kit::FieldKind::Date);
    d.field("VALORCH", "Valor", kit::FieldKind::Number).picture(PIC_R).sameRow();
    d.field("NUMCH", "Número", kit::FieldKind::Text).width(15).sameRow();
    d.group(QString());
    d.grid("CHEQUES", cet)
        .column("Conta", "CEM_COBAP")
        .column("Situação", [](engine::Table& t) { return RETORNACHESITU(t.str("CEM_Situ")); })
        .column("Bom Para", "CEM_BOMP")
        .column("D.Emis.", "CEM_Data")
        .column("Valor", "CEM_Valor", PIC_R)
        .column("Número", "CEM_NUM")
        .column("Documento", "CEM_DOC");
    // Adds one cheque to the work table after checking its date and value. The count is not tested
    // here: chequeRestante disables this button when the list reaches NCHE, so with the starting
    // value of 1 it closes after the first cheque.
    d.button("Incluir Cheque", "Incluir Cheque").action([&](kit::Dialog& dd) {
        if (!dd.date("BOMP").isValid()) {
            kit::MsgAlert(S("O campo 'Bom Para' deve ser preenchido."), INFO);
            return;
        }
        if (ARRED(dd.num("VALORCH")) <= 0) {
            kit::MsgAlert(S("O Valor tem que ser maior que 0"), INFO);
            return;
        }
        cet.append();
        cet.setValue("CEM_Codigo", proximo);
        // The issue date is the billing date shown at this moment; changing that date later does
        // not alter cheques already listed.
        cet.setValue("CEM_Data", dd.date("PDC_DFat"));
        cet.setValue("CEM_BOMP", dd.date("BOMP"));
        cet.setValue("CEM_CodFor", codFor);
        cet.setValue("CEM_COBAP", dd.text("CONTA"));
        cet.setValue("CEM_Valor", ARRED(dd.num("VALORCH")));
        cet.setValue("CEM_Situ", QStringLiteral("A"));
        cet.setValue("CEM_DOC", dd.text("PDC_Doc").left(10));
        cet.setValue("CEM_NUM", dd.text("NUMCH"));
        cet.setValue("CEM_IDMOD", ZEROCOD(codigo, 10));
        cet.commit();
        // The next code is derived from the last one used here, because the listed cheques are not
        // in CEM yet and asking the file again would not count them. Excluding a cheque does not
        // give its code back.
        proximo = codigoSeguinte(proximo, 10);
        dd.setValue("NUMCH", QString());
        chequeRestante(dd, true);
        dd.setFocusNow("BOMP");
    });
    d.button("Excluir Cheque", "Excluir Cheque").action([&](kit::Dialog& dd) {
        if (!cet.eof() && !cet.deleted()) {
            cet.deleteRow();
            cet.commit();
            // The row is removed physically before the recount, so the total, the count and the
            // proposed value no longer include it and the entry fields can open again.
            cet.pack();
        }
        chequeRestante(dd, true);
    });
    d.button("Confirmar", "Confirmar").action([&](kit::Dialog& dd) {
        calculaAPagar(dd);
        if (!checaCheques(dd)) return;
        pdc::Faturamento f = lido(dd, "H");
        // checaCheques lets through only a list whose length equals NCHE, so this count agrees
        // with the cheques gathered below.
        f.nCheques = int(dd.num("NCHE"));
        f.entrada = dd.num("ENTRADA");
        cet.setOrder(0);
        for (cet.goTop(); !cet.eof(); cet.skip())
            f.cheques << pdc::ChequePlanejado{.codigo = cet.str("CEM_Codigo"),
                                              .apelido = cet.str("CEM_COBAP"),
                                              .bomPara = cet.date("CEM_BOMP"),
                                              .valor = cet.num("CEM_Valor"),
                                              .numero = cet.str("CEM_NUM")};
        ok = grava(dd, codigo, f, receber, lida);
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.onInit([&](kit::Dialog& dd) {
        if (consulta) {
            engine::Table& t = reg::T("PDC");
            consultaComuns(dd, {"NCHE", "ENTRADA", "CONTA", "BOMP", "VALORCH", "NUMCH"});
            // The header's instalment count doubles as the number of cheques for this payment
            // form.
            dd.setValue("NCHE", t.num("PDC_NPar"));
            dd.setValue("ENTRADA", t.num("PDC_Entrad"));
            dd.setEnabled("Incluir Cheque", false);
            dd.setEnabled("Excluir Cheque", false);
            dd.browse("CHEQUES").refresh();
            return;
        }
        preencheComuns(dd, codigo);
        dd.setValue("NCHE", 1.0);
        dd.setValue("ENTRADA", 0.0);
        dd.setValue("BOMP", QDate::currentDate());
        // Depends on preencheComuns having worked out "_APAGAR" first; with one cheque and no down
        // payment, the whole amount is proposed.
        dd.setValue("VALORCH", dd.num("_APAGAR"));
        dd.setValue("_DESCCONTA", DETALHESCONTA(dd.text("CONTA")));
    });
    d.exec();
    filtro::esvazia(cet);
    return ok;
}

// FINALIZA_PDCCHEQUE: the older cheques of an order billed before version 4.
void chequeAntigo(const QString& codigo) {
    // View only. It does not seek the order: consultaComuns reads the header row that
    // FORMA_PAGAMENTOPDC has already found. The cheques are copied from CEE into CE1, which is
    // emptied before and after.
    engine::Table& ce1 = reg::T("CE1");
    filtro::esvazia(ce1);
    auto cee = ABRE_AVULSA("CEE");
    if (!cee) {
        kit::MsgAlert(EM_USO.arg("CEE00"), INFO);
        return;
    }
    cee->setOrder(8);
    const QString c = ZEROCOD(codigo, 6);
    cee->setScope(c, c);
    for (cee->goTop(); !cee->eof(); cee->skip()) {
        ce1.append();
        for (const char* f : {"CEE_Codigo", "CEE_Data", "CEE_BOMP", "CEE_Valor", "CEE_Situ", "CEE_Banco",
                              "CEE_Agen", "CEE_CC", "CEE_NUM", "CEE_DOC"})
            ce1.setValue(f, cee->value(f));
        ce1.commit();
    }
    ce1.setOrder(0);
    ce1.goTop();
    kit::Dialog d("fFinaliza_PDCCheque", S("Recebimento de Pedido de Compra de Fornecedores com Cheque"));
    camposComuns(d, true, true);
    d.grid("CHEQUES", ce1)
        .column("Situação", [](engine::Table& t) { return RETORNACHESITU(t.str("CEE_Situ")); })
        .column("Bom Para", "CEE_BOMP")
        .column("D.Emis.", "CEE_Data")
        .column("Valor", "CEE_Valor", PIC_R)
        .column("Banco", "CEE_Banco")
        .column("Agência", "CEE_Agen")
        .column("Conta Corrente", "CEE_CC")
        .column("Número", "CEE_NUM")
        .column("Documento", "CEE_DOC");
    d.button("Confirmar", "Confirmar").visible(false);
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.onInit([](kit::Dialog& dd) { consultaComuns(dd, {}); });
    d.exec();
    filtro::esvazia(ce1);
}

}  // namespace

bool FORMA_PAGAMENTOPDC(const QString& codigo, ModoPDC modo, bool receber) {
    if (modo == reg::Modo::Consultar) {
        if (!achaPDC(codigo)) {
            kit::MsgAlert(S("Não encontrei a Forma de Pagamento"), INFO);
            return false;
        }
        // Copied out before a dialog runs, as vista, prazo and cheque seek the order again on the
        // same handle. An order with a blank or different form opens nothing and returns false.
        const QString f = reg::T("PDC").str("PDC_FormaP");
        if (f == u"V") return vista(codigo, modo, false);
        if (f == u"P") return prazo(codigo, modo, false);
        if (f == u"H") {
            if (reg::T("PDC").str("PDC_PreV4") == u"S")
                chequeAntigo(codigo);
            else
                cheque(codigo, modo, false);
        }
        return false;
    }
    // Stays empty when the chooser is closed without a choice, and the function then returns
    // false. The billing dialog opens only after the chooser's exec has returned, so the two are
    // not stacked.
    QString escolha;
    kit::Dialog d("fForma_PagamentoPDC", S("Escolha a Forma de Pagamento"));
    for (const auto& [cap, f] :
         QList<QPair<QString, QString>>{{"A Vista", "V"}, {"A Prazo", "P"}, {"Cheque", "H"}}) {
        // The handler runs later, from exec, when the loop's list no longer exists; its own copy
        // of the letter keeps it valid.
        const QString forma = f;
        d.button(cap, cap).action([&escolha, forma](kit::Dialog& dd) {
            escolha = forma;
            dd.close(1);
        });
    }
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    d.exec();
    if (escolha == u"V") return vista(codigo, modo, receber);
    if (escolha == u"P") return prazo(codigo, modo, receber);
    if (escolha == u"H") return cheque(codigo, modo, receber);
    return false;
}

// Called by grava only after a successful billing. An empty list of warnings shows no box, and the
// log lines are written once the user has dismissed the warnings.
void mostraRelato(const Relato& r) {
    for (const QString& a : r.avisos) kit::MsgInfo(a, INFO);
    gravaLogs(r.logs);
}
