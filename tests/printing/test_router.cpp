/*
 * Checks how a report key and a request become one routine call with its arguments.
 * RESOLVE_RELATORIO does the lookup without running anything, so the table tests compare its
 * routine and argument list; TI and RELATORIOS do run the routine, which is watched through
 * REGISTRA_ROTINA. Printouts, booklets and receipts also depend on width settings in the shared
 * AMB() object, so the fixture resets it around each test. The expected lists are compared whole,
 * which makes the order and the number of arguments part of the contract.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "common/routines.h"
#include "data/ambiente.h"
#include "printing/relatorios.h"

namespace {

// One row of the key table: the key asked for, the routine expected and its full argument list,
// mode included where the routine takes it.
struct Caso {
    const char* nome;
    const char* chave;
    const char* rotina;
    QVariantList args;
};

const QDate D1(2026, 1, 1), D2(2026, 1, 31);

// a1 = D1, a2 = D2, a3 = "000123", a4 = "Quitando", a5 = 2; dialog codes
// CCODGRP "0007", CCODGRF "0008", CCODFOR "000009".
PedidoRelatorio pedidoPadrao() {
    // The values all differ from one another, so an argument taken from the wrong field shows up
    // in the comparison.
    PedidoRelatorio p(D1, D2, QStringLiteral("000123"), QStringLiteral("Quitando"), 2);
    p.CCODGRP = QStringLiteral("0007");
    p.CCODGRF = QStringLiteral("0008");
    p.CCODFOR = QStringLiteral("000009");
    return p;
}

// The reset on the way in guards against settings left by other suites, the one on the way out
// keeps these changes from reaching them.
class Router : public ::testing::Test {
protected:
    void SetUp() override { resetAMB(); }
    void TearDown() override { resetAMB(); }
};

}  // namespace

// With the width settings at their defaults ("80") every key reaches a
// routine of the table.
TEST_F(Router, EveryKeyReachesARoutineOfTheTable) {
    const QStringList chaves = CHAVES_RELATORIO();
    AMB_PADROES();
    const QStringList rotinas = ROTINAS_RELATORIO();
    for (const QString& k : chaves) {
        // No request is passed, so this checks the routing alone. The keys come from the table
        // itself, and a newly added one is covered without touching the test.
        const auto r = RESOLVE_RELATORIO("T", k);
        ASSERT_TRUE(r.has_value()) << k.toStdString();
        EXPECT_TRUE(rotinas.contains(r->rotina.texto())) << k.toStdString();
    }
}

TEST_F(Router, KeysReachTheirRoutineWithTheirArguments) {
    const QString T = QStringLiteral("T");
    // The numeral at the end of a key cannot be used to work out the arguments. "Vendas
    // Finalizadas I" passes no variant, "Mov.Estq.Resumido Entradas Um Grupo Fornecedor I" passes
    // "I", and "Mov.Estq.Est.Saídas Grupos I" passes "III". The order varies too: a group code
    // comes before the variant for "Itens Estoque um GRP Custo IV" and after it for "Itens Abaixo
    // do Estoque Um GRP II".
    const QVariant a3 = QStringLiteral("000123");
    const Caso casos[] = {
        {"period_with_status", "Vendas Finalizadas I", "RVENDAS_DATAS", {T, D1, D2, "F"}},
        {"period_customer", "Vendas Finalizadas CLI I", "RVENDAS_CLI", {T, D1, D2, "F", a3}},
        {"code_before_variant", "LCO A Data Um Con I", "RLCO_DATASUMCON", {T, D1, D2, a3, "A"}},
        {"two_variants", "Mov.Estq.Produto SR I", "RMOVESTQ_PRO3", {T, D1, D2, a3, "S", "R"}},
        {"group_from_dialog", "Itens Estoque um GRP Custo IV", "RIESTQGRP4", {T, "0007", "IV"}},
        {"group_after_variant", "Itens Abaixo do Estoque Um GRP II", "RESTMINUMGRP", {T, "II", "0007"}},
        {"period_group_dialog",
         "Mov.Estq.Saídas Um Grupo II",
         "RMOVESTQ_UMGRPSAIDAS",
         {T, D1, D2, "0007", "II"}},
        {"supplier_group_dialog",
         "Mov.Estq.Resumido Entradas Um Grupo Fornecedor I",
         "RMOVESTQRES_UMGRFENTRADAS",
         {T, D1, D2, "0008", "I"}},
        {"supplier_dialog",
         "Mov.Estq.Entradas Um Fornecedor II",
         "RMOVESTQ_UMFORENTRADAS",
         {T, D1, D2, "000009", "II"}},
        {"estornos_variant_three",
         "Mov.Estq.Est.Saídas Grupos I",
         "RMOVESTQ_GRPESTORNOS",
         {T, D1, D2, "III"}},
        {"empty_variant", "VCO CLI Data da Transformação em Venda I", "RVCO_DATASTCLI", {T, D1, D2, "", a3}},
        {"month_is_a3", "Clientes Aniversariantes", "RCLI_ANIVERSARIANTES", {T, a3}},
        {"city_is_a1", "Clientes uma Cidade II", "R_CLICIDADE", {T, D1, "II"}},
        {"single_group_code_is_a1", "Clientes Lista Um GRC", "R_CLICONTATOUMGRC", {T, "Lista", D1}},
        {"mode_only", "Clientes Inativos I", "REL_CLII", {T}},
        {"proof_listing", "GRP Cod", "REL_GRP", {T, "Codigo"}},
        {"sort_words", "Produtos Local II", "REL_PRO", {T, "II", "Local"}},
        {"scope_word", "Fluxo Anterior DC III", "REL_FLU", {T, D1, D2, "CLI Com Saldo"}},
        {"stat_variant", "Stat Produto VBOS GRP Quant", "RSTAT_PROVBOSGRP", {T, D1, D2, "Quantidade"}},
        {"service_code", "OS Um Ser I", "ROS_IVENDIDOSUMPROSER", {T, D1, D2, a3, "S"}},
        {"payables_subgroup", "C.Pagar A Pagar Um SGP III", "RAPAGAR_UMSGP", {T, D1, D2, "III", a3}},
        {"receivables_accent",
         "C.Receber A Receber CLI Emissão II",
         "REL_AREC_CLIDEMIS",
         {T, D1, D2, "II", a3}},
        {"purchase_order_doc", "Pedido de Compra de Fornecedor", "COMPROVANTE_PDC80", {T, D1, D2, a3}},
        {"payables_receipt", "Recibo Contas a Pagar", "IMPRIME_RECIBOPAG", {T, D1, D2, a3, "Quitando", 2}},
        {"bank_entries_no_mode", "Lancamentos Bancarios", "REL_LCB", {D1, D2, a3, 2, "Quitando"}},
        {"log_one_user", "Log Usuários Um USU Data", "RLOGDATASUMUSU", {T, D1, D2, a3}},
        {"visits_two_variants", "AVI Datas VEN C III", "RAVI_DATASVENPCV", {T, D1, D2, a3, "C", "III"}},
        {"price_list_group", "Lista Precos um GRP III Codigo", "RLISTAPRECOSGRP2CODIGO", {T, "0007", "III"}},
        {"consignment",
         "Produtos Consignação Prazo CLI II",
         "RVCOPRODCONSIGCLI",
         {T, D1, D2, a3, "Prazo", "II"}},
    };
    // One request serves all the rows. Which of its values are used depends on the key: group rows
    // take the dialog code "0007" and leave out a3, a city arrives in a1, and "Lancamentos
    // Bancarios" gets no mode at all.
    const PedidoRelatorio p = pedidoPadrao();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Keys hold accented letters and are read as UTF-8; the routine names are plain ASCII.
        auto r = RESOLVE_RELATORIO(T, QString::fromUtf8(c.chave), p);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->rotina.texto(), QString::fromLatin1(c.rotina));
        // A missing, extra or swapped argument fails here, since the lists must match position by
        // position.
        EXPECT_EQ(r->argumentos, c.args);
    }
}

TEST_F(Router, TwoKeysOfOneEntryRunTheSameCall) {
    const PedidoRelatorio p = pedidoPadrao();
    // CEE and CEM differ in the key alone. Both end in RAPAGAR_CEM with the mode and the two
    // dates, and a3 to a5 of the request are left out.
    auto cee = RESOLVE_RELATORIO("I", "C.Pagar PAG CEE I", p);
    auto cem = RESOLVE_RELATORIO("I", "C.Pagar PAG CEM I", p);
    ASSERT_TRUE(cee && cem);
    EXPECT_EQ(cee->rotina.texto(), "RAPAGAR_CEM");
    EXPECT_TRUE(cee->rotina == cem->rotina);
    EXPECT_EQ(cee->argumentos, cem->argumentos);
    EXPECT_EQ(cee->argumentos, (QVariantList{"I", D1, D2}));
}

TEST_F(Router, KeysAreComparedExactly) {
    // Near misses of real keys: a blank at either end, lower case, the final numeral left off and
    // an i without its accent. None may be trimmed or folded into a match.
    const char* quase[] = {"Vendas Finalizadas CLI I ", "vendas finalizadas cli i",
                           " Vendas Finalizadas CLI I", "Vendas Finalizadas CLI",
                           "Mov.Estq.Saidas Grupos I",  "",
                           "Chave Inexistente"};
    for (const char* k : quase) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(RESOLVE_RELATORIO("T", QString::fromUtf8(k)).has_value());
    }
}

TEST_F(Router, UnknownKeyCallsNothingAndAKnownOneCallsItsRoutine) {
    int chamadas = 0;
    QVariantList recebidos;
    // The lambda stands in for the real routine and writes to locals of this test by reference.
    REGISTRA_ROTINA(Rotina::RVENDAS_CLI, [&](const QVariantList& a) {
        ++chamadas;
        recebidos = a;
        return QVariant();
    });
    // The trailing blank makes this an unknown key, so the counter must stay at 0.
    TI("Vendas Finalizadas CLI I ", pedidoPadrao());
    EXPECT_EQ(chamadas, 0);
    TI("Vendas Finalizadas CLI I", pedidoPadrao());
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(recebidos, (QVariantList{"T", D1, D2, "F", "000123"}));
    // TI supplied the mode "T" itself, while RELATORIOS takes it from the caller. This key shares
    // the routine with the one above and differs in the status it passes, "A" instead of "F".
    RELATORIOS("I", "Vendas em Aberto CLI I", pedidoPadrao());
    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(recebidos.value(0), "I");
    EXPECT_EQ(recebidos.value(3), "A");
    // Takes the lambda out again; a later call would write to chamadas and recebidos after they
    // are gone.
    REGISTRA_ROTINA(Rotina::RVENDAS_CLI, {});
}

TEST_F(Router, WidthSettingsChooseTheRoutine) {
    // The pointer to member lets a row name the setting it changes, so one loop can cover them
    // all.
    struct Largura {
        const char* nome;
        QString Ambiente::*ajuste;
        const char* valor;
        const char* chave;
        const char* rotina;  // nullptr: nothing runs
    };
    // Widths are not matched alike everywhere. "40 " with its blank still picks the 40-column sale
    // printout, but a booklet needs exactly "40". A width of 60 runs nothing for a sale, while the
    // O.S. quote falls back to 80.
    const Largura casos[] = {
        {"sale_80", &Ambiente::AMB_COLVB, "80", "Comprovante de Venda", "COMPROVANTE_VENDA80"},
        {"sale_48", &Ambiente::AMB_COLVB, "48", "Comprovante de Venda", "COMPROVANTE_VENDA48"},
        {"sale_40_prefix", &Ambiente::AMB_COLVB, "40 ", "Comprovante de Venda", "COMPROVANTE_VENDA40"},
        {"sale_60_nothing", &Ambiente::AMB_COLVB, "60", "Comprovante de Venda", nullptr},
        {"os_48", &Ambiente::AMB_COLOS, "48", "Comprovante de Ordem de Serviço", "COMPROVANTE_OS48"},
        {"quote_40", &Ambiente::AMB_COLORC, "40", "Comprovante de Orçamento", "COMPROVANTE_ORCAMENTO40"},
        {"consigned_80", &Ambiente::AMB_COLVCO, "80", "Comprovante de Venda Consignada", "COMPROVANTEVCO80"},
        {"os_quote_60_falls_to_80", &Ambiente::AMB_COLORS, "60", "Comprovante de Orçamento de O.S.",
         "COMPROVANTE_ORS80"},
        {"os_quote_48", &Ambiente::AMB_COLORS, "48", "Comprovante de Orçamento de O.S.", "COMPROVANTE_ORS48"},
        {"booklet_must_equal", &Ambiente::AMB_VBCOLCARNE, "40 ", "Carne VB", nullptr},
        {"booklet_40", &Ambiente::AMB_VBCOLCARNE, "40", "Carne VB", "CARNEVB40"},
        {"os_booklet_48", &Ambiente::AMB_OSCOLCARNE, "48", "Carne OS", "CARNEOS48"},
        {"receipt_80", &Ambiente::AMB_COLRCR, "80", "Recibo Contas a Receber", "IMPRIME_RECIBO"},
        {"receipt_48", &Ambiente::AMB_COLRCR, "48", "Recibo Contas a Receber", "IMPRIME_RECIBO48"},
        {"receipt_40", &Ambiente::AMB_COLRCR, "40", "Recibo Contas a Receber", "IMPRIME_RECIBO40"},
        {"receipt_other", &Ambiente::AMB_COLRCR, "", "Recibo Contas a Receber", nullptr},
    };
    const PedidoRelatorio p = pedidoPadrao();
    for (const Largura& c : casos) {
        SCOPED_TRACE(c.nome);
        // Back to a fresh state for each row, so the width set by the row before cannot decide
        // this one.
        resetAMB();
        AMB().*(c.ajuste) = QString::fromLatin1(c.valor);
        auto r = RESOLVE_RELATORIO("I", QString::fromUtf8(c.chave), p);
        if (!c.rotina) {
            EXPECT_FALSE(r.has_value());
            // There is no routine to compare, and going on would read an empty result.
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->rotina.texto(), QString::fromLatin1(c.rotina));
    }
    // Argument shapes: printouts (mode, code, origin, copies), booklets
    // (mode, code, origin), receipts (mode, a1..a5).
    resetAMB();
    // Each of the three keys below needs a width that leads to a routine, because their results
    // are used without a has_value test.
    AMB().AMB_COLVB = "80";
    AMB().AMB_VBCOLCARNE = "80";
    AMB().AMB_COLRCR = "40";
    // Arguments go by position: a1 to a3 fill the places of code, origin and copies whatever they
    // hold, so the standard request puts two dates and "000123" there.
    EXPECT_EQ(RESOLVE_RELATORIO("I", "Comprovante de Venda", p)->argumentos,
              (QVariantList{"I", D1, D2, "000123"}));
    EXPECT_EQ(RESOLVE_RELATORIO("T", "Carne VB", p)->argumentos, (QVariantList{"T", D1, D2}));
    EXPECT_EQ(RESOLVE_RELATORIO("T", "Recibo Contas a Receber", p)->argumentos,
              (QVariantList{"T", D1, D2, "000123", "Quitando", 2}));
}
