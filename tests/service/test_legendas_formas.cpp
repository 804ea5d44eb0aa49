// The payment-form dialogs of a sale and of a service order show the
// captions and groups of their own kind, in order: one shared set of
// dialogs, whose captions each kind's profile carries.
#include "data/arquivos.h"
#include "docscreens/formas.h"
#include "docscreens/pagamento.h"
#include "kit/dialog.h"
#include "sales/vendas.h"
#include "service/fixture.h"
#include "service/servicos.h"

namespace {

// The same tables that abreForma opens before it calls a payment form; this test opens them itself
// because it reads the dialog without that helper.
const QStringList kTabelas = {"REC", "FLU", "CLI", "CCV", "VEN", "VB",  "TVB", "IVB", "PRO", "MMC", "OVB",
                              "CH1", "CHE", "SER", "GRC", "CON", "LCO", "PRE", "COB", "BAN", "LCB"};

// What the form shows, top to bottom: "[group]" where a group begins (and
// "[]" where one ends), then each caption, of the fields and of the buttons
// standing among them; fields shown without a caption (the agreement's name)
// are left out.
QStringList legendas(kit::Dialog& d) {
    // `grupo` starts empty, so fields outside a group at the top of a form add no marker. When one
    // group follows another directly, only the new name is added: "[]" appears just where
    // ungrouped fields come after a group.
    QStringList out;
    QString grupo;
    for (const QString& id : d.shownIds()) {
        // The group is checked before the caption, so a field without a caption can still begin or
        // end a group in the list.
        if (d.groupOf(id) != grupo) {
            grupo = d.groupOf(id);
            out << u'[' + grupo + u']';
        }
        if (!d.caption(id).isEmpty()) out << d.caption(id);
    }
    return out;
}

// `nome` becomes part of the test's name and `dialogo` is the exact dialog expected to open, so a
// form that opens the other kind's dialog fails even if its captions match.
struct Caso {
    const char* nome;
    bool os;
    const char* forma;
    const char* dialogo;
    QStringList esperado;
};

// The button that takes the cheque typed stands in the group, after the holder.
const QStringList kChequeVenda = {
    "[Inclusão de Cheques]", "Data da Emissão", "Bom Para",      "Valor", "Banco", "Agência", "C/C",
    "Número do Cheque",      "Titular",         "Incluir Cheque"};
// Differs from the sale's list in two entries only: the group's title and the caption of the
// cheque number.
const QStringList kChequeOS = {
    "[Dados dos Cheques]", "Data da Emissão", "Bom Para",      "Valor", "Banco", "Agência", "C/C",
    "Nro. do Cheque",      "Titular",         "Incluir Cheque"};

// Must stay below the two cheque lists: objects at namespace scope in one file are initialised in
// order of definition, and the rows for form "H" copy those lists with `+`. Captions are compared
// character by character, so the double space in "R$  ou %:" and the space ending "nos Produtos "
// are part of what is expected; tidying them here would make the test fail.
const Caso kCasos[] = {
    {"VendaAVista",
     false,
     "V",
     "fFormaPVBV",
     {"Data da Finalização:", "Total:", "Desc. R$ ou %:", "Desconto:", "V.Total A Pagar:", "Valor Pago:",
      "Troco:"}},
    {"VendaAPrazo",
     false,
     "P",
     "fFormaPVBP",
     {"Data da Finalização", "Valor Total", "Desconto em R$ ou %", "Desconto", "Valor Total c/Desconto",
      "Nro de Parcelas", "Nro.Dias/Todo Dia", "Nro. de Dias", "Carência de Dias 1ª Parc.",
      "Juros nas Parcelas (%)", "Entrada", "Valor de Cada Parcela", "Valor Total c/Desconto e Juros"}},
    {"VendaComCheque", false, "H", "fFormaPVBH",
     QStringList{"Data da Finalização", "Valor Total", "Desconto em R$ ou %", "Desconto",
                 "Valor total c/ Desconto", "Entrada", "Nro. Cheques"} +
         kChequeVenda},
    {"VendaComConvenio",
     false,
     "X",
     "fFormaPVBX",
     {"Data da Finalização", "Valor Total", "Desconto em R$ ou em %", "Desconto", "V.Total com Descontos",
      "Convênio", "Nro. de Parcelas", "Juros(%)", "Entrada(R$)", "Valor de Cada Parcela",
      "V.Total c/Desconto e Juros"}},
    {"OrdemAVista",
     true,
     "V",
     "fFormaPOSV",
     {"Forma de Pagamento: A Vista",
      "Data da Finalização:", "Valor Total:", "Valor Total dos Produtos:", "Desconto de Prod. em R$  ou %:",
      "Desconto dos Produtos:", "Valor dos Produtos com Desconto:", "Valor dos Serviços:",
      "Desconto de Serviço em R$ ou %:", "Desconto dos Serviços:", "Valor dos Serviços com Desconto:",
      "Valor Total dos Descontos:", "Valor Total a Pagar:", "Valor Pago:", "Troco:"}},
    {"OrdemAPrazo",
     true,
     "P",
     "fFormaPOSP",
     {"Forma de Pagamento: A Prazo",
      "Data da Finalização",
      "Valor Total",
      "Valor Total dos Produtos",
      "Desc.em R$ ou % nos Produtos",
      "Desconto nos Produtos",
      "Valor dos Produtos c/Desc.",
      "Valor Total dos Serviços",
      "Desc.em R$ ou % nos Serviços",
      "Desconto nos Serviços",
      "Valor dos Serviços c/Desc.",
      "V.Total dos Desc.",
      "Valor Total c/Descontos",
      "Nro. de Parcelas",
      "Nro.Dias/Todo Dia",
      "Nro. de Dias",
      "Carência de Dias 1ª Parcela",
      "Juros nas Parcelas(%)",
      "Entrada",
      "Valor de Cada Parcela",
      "V.Total c/Desc. e Juros"}},
    {"OrdemComCheque", true, "H", "fFormaPOSH",
     QStringList{"Forma de Pagamento: Cheque", "[Dados da Venda]", "Data da Finalização", "Valor Total",
                 "Valor Total dos Produtos", "Desc. em R$ ou % nos Produtos ", "Desconto nos Produtos",
                 "Valor Total dos Prod. c/ Desc.", "Valor Total dos Serviços",
                 "Desconto em R$ ou % nos Serviços", "Desconto nos Serviços", "V.Total dos Serv. c/ Desc.",
                 "Valor Total dos Desc.", "Valor Total com Descontos", "Entrada", "Número de Cheques"} +
         kChequeOS},
    {"OrdemComConvenio",
     true,
     "X",
     "fFormaPOSX",
     {"Forma de Pagamento: Convênio", "Data da Finalização", "Valor Total", "Valor Total dos Produtos",
      "Desc.Prod. em R$ ou em %", "Desconto dos Produtos", "Valor dos Produtos com Desc.",
      "Valor Total dos Serviços", "Desc.Serv. em R$ ou em %", "Desconto dos Serviços",
      "Valor dos Serviços com Desc.", "Valor Total dos Descontos", "Valor Total c/Descontos", "Convênio",
      "Nro. de Parcelas", "Juros(%)", "Entrada(R$)", "Valor de Cada Parcela", "V.Total c/Descontos e Juros"}},
};

// The fixture already has GoogleTest's Test as a base, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base and make the class ambiguous.
class LegendasDasFormas : public OrdensDeServico, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override {
        OrdensDeServico::SetUp();
        script->allowDefaultAnswers();
        // Closing first means that the form works on exactly the tables in the list, not on others
        // that the base set-up left open.
        CLOSE_ALL();
        OPEN_FILES(kTabelas);
    }
};

}  // namespace

// Runs once for each row of kCasos, with a fresh fixture and a new document each time.
TEST_P(LegendasDasFormas, SaoAsDaSuaFormaNaOrdemEComSeusGrupos) {
    const Caso& c = GetParam();
    // The amounts do not matter here, since only captions and groups are compared; the document
    // just has to be open and of the right kind.
    const QString codigo = c.os ? padrao() : venda({{"1", 2, 10}});
    // Customer and salesperson repeat those of the document just made: padrao() gives the order
    // customer 000001 and salesperson 0002.
    tdoc::Dados v{codigo, QDate(2016, 1, 10), QStringLiteral("000001"), c.os ? "0002" : "0001"};
    const tdoc::Documento x = c.os ? pagamentoOS() : pagamentoVenda();
    QStringList vistas;
    // Registered before finalizaForma, which is what opens the dialog. The captions are copied out
    // while the dialog is still showing, before "Fechar" ends it; if no dialog of this name opens,
    // `vistas` stays empty and the comparison below fails.
    script->onDialogOnce(QString::fromLatin1(c.dialogo), [&](kit::Dialog& d) {
        vistas = legendas(d);
        d.press(QStringLiteral("Fechar"));
    });
    tdoc::finalizaForma(x, v, QString::fromLatin1(c.forma), reg::Modo::Incluir);
    EXPECT_EQ(vistas, c.esperado);
}

// The last argument names each test after its row, as in "OrdemAPrazo", instead of by index.
// GoogleTest requires these names to be unique and made of letters, digits and underscores, so a
// new row's `nome` can hold no spaces or accents.
INSTANTIATE_TEST_SUITE_P(Formas, LegendasDasFormas, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });
