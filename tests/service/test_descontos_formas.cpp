// A discount refused on leaving it, in the four payment forms of a sale and
// of a service order: the discount at fault goes back to 0 and keeps the
// focus, the other discount of an order stays as typed and the amounts shown
// follow it.
#include "service/fixture.h"

namespace {

// Three cases share this text: both discounts of the order and the sale's single one.
const QString kNegativo = QStringLiteral("O desconto não pode ser negativo.");

class DescontosDasFormas : public OrdensDeServico {
protected:
    void SetUp() override {
        OrdensDeServico::SetUp();
        script->allowDefaultAnswers();
    }
};

}  // namespace

TEST_F(DescontosDasFormas, ODescontoRecusadoVoltaAZeroEFicaComOFoco) {
    // A row with an empty `outro` is a sale, which has one discount only; an empty `limite` leaves
    // the settings as the fixture made them.
    struct Caso {
        const char* nome;
        bool os;
        QString campo;  // the discount left
        double valor;
        QString outro;  // the order's other discount, typed first
        double valorOutro;
        std::function<void(Ambiente&)> limite;
        QString mensagem;
    };
    // Each ceiling is a switch set to "S" plus the figure 5, and the cases stay clear of it either
    // way it is read: 6 on products of 100,00 is 6 %, and 20 on services of 200,00 is 10 %.
    const auto limiteP = [](Ambiente& a) { a.AMB_DESCMAXSNPOS = "S", a.AMB_DESCMAXPOS = 5; };
    const auto limiteS = [](Ambiente& a) { a.AMB_DESCMAXSNSOS = "S", a.AMB_DESCMAXSOS = 5; };
    // Orders of products 100,00 and services 200,00; sales of 100,00.
    const QList<Caso> casos = {
        {"servicos negativo", true, "DescS", -5, "DescP", 10, {}, kNegativo},
        {"produtos negativo", true, "DescP", -5, "DescS", 20, {}, kNegativo},
        {"servicos acima do maximo", true, "DescS", 20, "DescP", 10, limiteS,
         "Desconto superior ao máximo permitido para o Desconto em Serviços"},
        {"produtos acima do maximo", true, "DescP", 6, "DescS", 10, limiteP,
         "Desconto superior ao máximo permitido para o Desconto em Produtos"},
        {"servicos acima do valor",
         true,
         "DescS",
         250,
         "DescP",
         10,
         {},
         "O Desconto concedido é maior que o valor total dos serviços, o desconto de Serviços deve ser menor "
         "ao "
         "valor dos Serviços"},
        {"produtos acima do valor",
         true,
         "DescP",
         150,
         "DescS",
         20,
         {},
         "O Desconto dado é maior que o valor total dos produtos, o desconto de produtos deve ser menor que "
         "o "
         "valor dos Produtos"},
        {"venda, negativo", false, "Desconto", -5, {}, 0, {}, kNegativo},
        {"venda, acima do maximo",
         false,
         "Desconto",
         6,
         {},
         0,
         [](Ambiente& a) { a.AMB_DESCMAXSNVB = "S", a.AMB_DESCMAXVB = 5; },
         "Desconto superior ao máximo permitido"},
        {"venda, acima do total",
         false,
         "Desconto",
         150,
         {},
         0,
         {},
         "O Desconto concedido é maior que o valor total dos produto, o desconto deve obrigatoriamente ser "
         "menor "
         "que o valor total dos produtos"},
    };
    // One order and one sale serve every case and form, which works because abreForma leaves each
    // dialog with "Fechar" instead of finalising. The call below is qualified because the new
    // local `venda` already hides the inherited method inside its own initialiser.
    const QString ordem = padrao();
    const QString venda = Documentos::venda({{"1", 10, 10}});
    for (const Caso& k : casos) {
        // The whole settings object is copied and put back after the four forms; otherwise the
        // ceiling of 5 would still be on when a later case types 250 to reach the message about
        // the services' value.
        const Ambiente antes = AMB();
        if (k.limite) k.limite(AMB());
        for (const QString forma : {"V", "P", "H", "X"}) {
            SCOPED_TRACE(QString("%1, forma %2").arg(k.nome, forma).toStdString());
            abreForma(k.os, forma, k.os ? ordem : venda, [&](kit::Dialog& f) {
                if (!k.outro.isEmpty()) f.enter(k.outro, k.valorOutro);
                // Counted after the other discount is typed, so that only messages raised by the
                // discount at fault are measured.
                const qsizetype vistas = script->messages().size();
                f.enter(k.campo, k.valor);
                EXPECT_FALSE(f.next());
                // A failed ASSERT returns from this lambda alone: abreForma still presses "Fechar"
                // and the settings are still restored below.
                ASSERT_EQ(script->messages().size(), vistas + 1);
                EXPECT_EQ(script->messages().last().text, k.mensagem);
                EXPECT_EQ(f.focused(), k.campo);
                EXPECT_DOUBLE_EQ(f.num(k.campo), 0);
                if (k.os) {
                    EXPECT_DOUBLE_EQ(f.num(k.outro), k.valorOutro);
                    const bool servicos = k.campo == "DescS";
                    // With DescS refused and DescP at 10, products show 90 and services the full
                    // 200; with DescP refused and DescS at 20, they show 100 and 180.
                    EXPECT_DOUBLE_EQ(f.num("ProdDesc"), 100 - (servicos ? k.valorOutro : 0));
                    EXPECT_DOUBLE_EQ(f.num("ServDesc"), 200 - (servicos ? 0 : k.valorOutro));
                }
            });
        }
        AMB() = antes;
    }
}
