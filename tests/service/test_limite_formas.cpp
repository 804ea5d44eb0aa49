// The instalment and agreement forms of a sale and of a service order hold
// the amount to pay to what the screens and the receipt show
// (999.999.999,99) wherever it is worked out again, and "Gerar Parcelas"
// builds no plan past it: one check for both kinds.
#include "kit/browse.h"
#include "service/fixture.h"

namespace {

class LimiteDasFormas : public OrdensDeServico {
protected:
    void SetUp() override {
        OrdensDeServico::SetUp();
        script->allowDefaultAnswers();
    }

    // An open document of 800.000.000,00: at 24 % over two instalments it
    // would come to 1.230.080.307,52; with 200.000.000,00 off, or
    // 500.000.000,00 down, it stays under the limit.
    QString documento(bool os) {
        return os ? ordem({{"P", "2", 1, 800000000}}) : venda({{"1", 1, 800000000}});
    }

    static QString juros(bool os) {
        return QString("O valor total ") + (os ? "da ordem de serviço" : "da venda") +
               " com juros passa de R$ 999.999.999,99, o maior valor que o sistema aceita. Diminua os juros "
               "ou o número de parcelas.";
    }
};

}  // namespace

// Leaving the discount or the entry at a value that lets 24 % take the amount
// past the limit is told in the words of the interest, and the interest goes
// back to 0: the amounts shown stay readable.
TEST_F(LimiteDasFormas, DescontoEEntradaDeixadosConferemOsJuros) {
    for (const bool os : {false, true})
        for (const QString forma : {"P", "X"})
            for (const bool entrada : {false, true}) {
                SCOPED_TRACE(QString("%1 %2 %3")
                                 .arg(os ? "OS" : "venda", forma, entrada ? "entrada" : "desconto")
                                 .toStdString());
                const QString campo = entrada ? "Entrada" : os ? "DescP" : "Desconto";
                abreForma(os, forma, documento(os), [&](kit::Dialog& f) {
                    f.enter(campo, entrada ? 500000000.0 : 200000000.0);
                    if (forma == "X") f.enter("Convenio", "1");
                    f.enter("NPar", 2.0);
                    f.enter("Juros", 24.0);
                    f.next();
                    const qsizetype vistas = script->messages().size();
                    EXPECT_DOUBLE_EQ(f.num("Juros"), 24);
                    f.enter(campo, 0.0);
                    f.next();
                    ASSERT_EQ(script->messages().size(), vistas + 1);
                    EXPECT_EQ(script->messages().last().text, juros(os));
                    EXPECT_DOUBLE_EQ(f.num("Juros"), 0);
                    EXPECT_EQ(f.text("APagar").trimmed(), "800.000.000,00");
                });
            }
}

// "Gerar Parcelas" of either kind: pressed as the entry is left at 0 under
// 24 %, it is told and builds the plan without the interest; on a total
// stored past the limit it builds none and says that the total is the cause.
TEST_F(LimiteDasFormas, GerarParcelasNaoPassaDoLimite) {
    for (const bool os : {false, true}) {
        SCOPED_TRACE(os ? "OS" : "venda");
        abreForma(os, "P", documento(os), [&](kit::Dialog& f) {
            f.enter("NPar", 2.0);
            f.enter("Entrada", 500000000.0);
            f.enter("Juros", 24.0);
            f.next();
            f.enter("Entrada", 0.0);
            f.press("Gerar Parcelas");
            ASSERT_FALSE(script->messages().isEmpty());
            EXPECT_EQ(script->messages().last().text, juros(os));
            ASSERT_EQ(f.browse("GRID").rowCount(), 2);
            for (int r = 0; r < 2; ++r) EXPECT_EQ(f.browse("GRID").cell(r, 1).trimmed(), "400.000.000,00");
        });
        abreForma(os, "P", vendaGravada({{"2", 600000, 99999.99}}, os ? OS() : P()), [&](kit::Dialog& f) {
            f.enter("NPar", 2.0);
            f.press("Gerar Parcelas");
            ASSERT_FALSE(script->messages().isEmpty());
            EXPECT_EQ(script->messages().last().text, QString("O valor é grande demais para o total ") +
                                                          (os ? "da ordem de serviço" : "da venda") +
                                                          " e não foi gravado.");
            EXPECT_EQ(f.browse("GRID").rowCount(), 0);
        });
    }
}
