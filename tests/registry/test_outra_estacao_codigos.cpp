// Actions on a row a screen showed that find it again by its code: the
// registers' "Alterar Código" and the visit schedule's status buttons (the
// harness: outra_estacao.h). Another station may delete the record and give
// its code to another meanwhile; the action must act on the record shown or
// refuse.
#include <functional>

#include "common/numeros.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/linha_lida.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"
#include "registry/outra_estacao.h"

using namespace estacao;

namespace {

// ---------------------------------------------------------------------------
// Code changes

// The code typed in "Novo Código": one no record holds, worked out from the
// old so that the other station can take it too.
QString novoCliente(const QString& c) { return u'9' + c.mid(1); }
QString novoProduto(const QString& c) { return u'N' + c.trimmed(); }

// "Alterar Código" on the register's browse screen, on the row of `codigo`,
// with the new code typed and left before the other station acts.
void trocaNaTela(const char* manut, const QString& codigo, const QString& novo, const Enquanto& enquanto,
                 void (*tela)()) {
    roteiro().onDialogOnce(manut, [&](kit::Dialog& m) {
        if (!escolhe(m.browse("GRID"), codigo.trimmed())) ADD_FAILURE() << "record not listed";
        roteiro().onDialogOnce("fAltera_Codigo", [&](kit::Dialog& d) {
            d.enter("NOVO", novo);
            d.next();
            enquanto();
            d.press("Alterar");
            if (d.isOpen()) d.press("Fechar");
        });
        m.press("Alterar Código");
        m.press("Fechar");
    });
    tela();
}

// A customer with a commission (a row that follows its code and does not
// keep it from being deleted), found by its name once its code changed.
Salvamento codigoCliente(const Codigos& codigo) {
    return {"Clientes: Alterar Código",
            [codigo] {
                reg::Valores v{{"CLI_Codigo", codigo(6)}};
                v.insert("CLI_Nome", "CLIENTE " + v.value("CLI_Codigo").toString());
                OPEN_FILES(ALIASES_ABERTURA());
                const Resultado r = GRAVA_CLI("Incluir", v);
                EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
                CLOSE_ALL();
                const QString c = v.value("CLI_Codigo").toString();
                EXPECT_TRUE(acrescentaLinha("CCV", {{"CCV_CodCli", c}, {"CCV_CodVen", "0001"}}));
                return c;
            },
            "CLI",
            2,
            [](const QString& c) { return "CLIENTE " + c; },
            {"CLI", "CCV"},
            [](const QString& cod, const Enquanto& enquanto, bool) {
                trocaNaTela("fManut_CLI", cod, novoCliente(cod), enquanto, MANUT_CLI);
            },
            QString(),
            QString(),
            {Outra{"telefone gravado lá",
                   [](const QString& c) {
                       return gravaNaLinha("CLI", 1, c, {{"CLI_Fone1", "2222-2222"}});
                   },
                   {{{"Código do Cliente Alterado com Sucesso", "Informação"}}},
                   {}}},
            {recusada("excluído lá", clienteExcluidoLa, "Não Encontrei o Cliente para Alterar o Código"),
             recusada("excluído e o código dado a outro lá", clienteDadoAOutroLa,
                      "Não Encontrei o Cliente para Alterar o Código"),
             recusada(
                 "código trocado lá",
                 [](const QString& c) { return GRAVANOVOCODCLI(c, "8" + c.mid(1), semTela); },
                 "Não Encontrei o Cliente para Alterar o Código"),
             recusada(
                 "o novo código dado a outro lá",
                 [](const QString& c) {
                     reg::Valores entra{{"CLI_Codigo", novoCliente(c)}, {"CLI_Nome", "OUTRA PESSOA"}};
                     return GRAVA_CLI("Incluir", entra).ok &&
                            entra.value("CLI_Codigo").toString() == novoCliente(c);
                 },
                 "Já existe um cliente com esse Código, por favor tente outro código")}};
}

// A product with a stock movement, found by its description once its code
// changed. A product with movements cannot be deleted from its screen, so
// the other station's deletion is a bare one.
Salvamento codigoProduto(const Codigos& codigo) {
    return {"Produtos: Alterar Código",
            [codigo] {
                const QString c = PROCOD(codigo(4));
                EXPECT_TRUE(acrescentaLinha("PRO", produto(c, "PRODUTO " + c.trimmed())));
                EXPECT_TRUE(acrescentaLinha("MMC", {{"MMC_CodPro", c}, {"MMC_Quant", 10.0}}));
                return c;
            },
            "PRO",
            2,
            [](const QString& c) { return "PRODUTO " + c.trimmed(); },
            {"PRO", "MMC"},
            [](const QString& cod, const Enquanto& enquanto, bool) {
                trocaNaTela("fManut_PRO", cod, novoProduto(cod), enquanto, MANUT_PRO);
            },
            QString(),
            QString(),
            {Outra{"preço 12,00 gravado lá",
                   [](const QString& c) {
                       return gravaNaLinha("PRO", 1, c, {{"PRO_PVenda", 12.0}});
                   },
                   {{{"Código do Produto Alterado com Sucesso", "Informação"}}},
                   {}}},
            {recusada(
                 "excluído lá", [](const QString& c) { return apagaLinha("PRO", 1, c); },
                 "Não Encontrei o Produto para Alterar o Código"),
             recusada("excluído e o código dado a outro lá", produtoDadoAOutroLa,
                      "Não Encontrei o Produto para Alterar o Código"),
             recusada(
                 "código trocado lá",
                 [](const QString& c) { return GRAVANOVOCODPRO(c, "Y" + c.trimmed(), semTela); },
                 "Não Encontrei o Produto para Alterar o Código"),
             recusada(
                 "o novo código dado a outro lá",
                 [](const QString& c) {
                     return acrescentaLinha("PRO", produto(novoProduto(c), "OUTRO PRODUTO"));
                 },
                 "Codigo já cadastrado, tente outro.")}};
}

// ---------------------------------------------------------------------------
// The visit schedule's status buttons

// A pending visit today of a customer of its own (so that the customer may
// go without touching the other rows' visits).
QString novaVisita(const Codigos& codigo) {
    const QString cli = codigo(6), c = codigo(10);
    EXPECT_TRUE(
        acrescentaLinha("CLI", {{"CLI_Codigo", cli}, {"CLI_Nome", "CLIENTE " + cli}, {"CLI_AI", "A"}}));
    EXPECT_TRUE(acrescentaLinha("AVI", {{"AVI_Codigo", c},
                                        {"AVI_Data", kHoje},
                                        {"AVI_Hora", "08:00"},
                                        {"AVI_CodCli", cli},
                                        {"AVI_CodVen", "0001"},
                                        {"AVI_Situ", "P"},
                                        {"AVI_OBS", "LEVAR CATALOGO"}}));
    return c;
}

const QString kNenhuma = QStringLiteral(
    "Nenhum Agendamento Selecionado, para Alterar, Consultar, Cancelar, Excluir um agendamento é "
    "necessário selecionar um lançamento no grid");

// What both buttons refuse alike: the visit gone, another booked under its
// code (for customer 000002), and its customer gone.
QList<Outra> visitaSumida() {
    return {
        recusada(
            "excluída lá", [](const QString& c) { return apagaLinha("AVI", 1, c); }, kNenhuma),
        recusada(
            "excluída e o código dado a outra lá",
            [](const QString& c) {
                return apagaLinha("AVI", 1, c) && acrescentaLinha("AVI", {{"AVI_Codigo", c},
                                                                          {"AVI_Data", kHoje},
                                                                          {"AVI_Hora", "10:00"},
                                                                          {"AVI_CodCli", "000002"},
                                                                          {"AVI_Situ", "P"}});
            },
            kNenhuma),
        recusada(
            "cliente apagado lá",
            [](const QString& c) { return apagaLinha("CLI", 1, linhaDe("AVI", 1, c).value("AVI_CODCLI")); },
            "Não Consegui encontrar o Cliente, tente novamente")};
}

// A status button on the visit the screen's quick search shows; the other
// station acts before the button is pressed, or (`naTrava`) once the button
// checked the visit listed and is about to lock its row, so that only what
// is asked under the lock can answer.
Salvamento situacao(const char* nome, const char* botao, const QString& feito, QList<Outra> estados,
                    const Codigos& codigo, bool naTrava = false) {
    estados << visitaSumida();
    return {nome,
            [codigo] { return novaVisita(codigo); },
            "AVI",
            1,
            [](const QString& c) { return c; },
            {"AVI"},
            [botao, naTrava](const QString& cod, const Enquanto& enquanto, bool) {
                roteiro().onDialogOnce("fManut_AVI", [&](kit::Dialog& m) {
                    m.enter("CODIGO", cod);
                    m.press("Buscar");
                    if (!escolhe(m.browse("GRID"), cod)) ADD_FAILURE() << "visit not listed";
                    if (naTrava) {
                        const NaTrava trava("AVI00", enquanto);
                        m.press(botao);
                    } else {
                        enquanto();
                        m.press(botao);
                    }
                    m.press("Fechar");
                });
                MANUT_AVI();
            },
            QString(),
            QString(),
            {Outra{"observação gravada lá",
                   [](const QString& c) {
                       return gravaNaLinha("AVI", 1, c, {{"AVI_OBS", "LEVAR AMOSTRAS"}});
                   },
                   {{{feito, "Informação"}}},
                   {}}},
            estados};
}

// "Cancelar" and "Visitado" of the visit schedule.
QList<Salvamento> situacoes(const Codigos& codigo, bool naTrava) {
    return {
        situacao(naTrava ? "Agendamento de Visitas: Cancelar (na trava)" : "Agendamento de Visitas: Cancelar",
                 "Cancelar", "Agendamento de Visita cancelado com sucesso !",
                 {recusada(
                     "cancelada lá",
                     [](const QString& c) {
                         return gravaNaLinha("AVI", 1, c, {{"AVI_Situ", "C"}});
                     },
                     "Agendamento já está cancelado, não pode ser cancelado novamente !")},
                 codigo, naTrava),
        situacao(naTrava ? "Agendamento de Visitas: Visitado (na trava)" : "Agendamento de Visitas: Visitado",
                 "Visitado", "Agendamento de Visita colocado no estado:Visitado !",
                 {recusada(
                      "visitada lá",
                      [](const QString& c) {
                          return gravaNaLinha("AVI", 1, c, {{"AVI_Situ", "V"}});
                      },
                      "Agendamento já está como visitado"),
                  recusada(
                      "cancelada lá",
                      [](const QString& c) {
                          return gravaNaLinha("AVI", 1, c, {{"AVI_Situ", "C"}});
                      },
                      "Agendamento está cancelado, não pode ser colocado no estado: Visitado")},
                 codigo, naTrava)};
}

}  // namespace

// The registers' code changes and the visits' status buttons.
TEST_F(OutraEstacaoNoMeio, AcaoPeloCodigoAgeNoRegistroMostradoOuRecusa) {
    const Codigos codigo = codigos();
    percorre(QList<Salvamento>{codigoCliente(codigo), codigoProduto(codigo)} + situacoes(codigo, false) +
             situacoes(codigo, true));
}
