// Saves of a row a dialog showed: the registers' deletion and price
// re-adjustment, the one-row settings (company, footers, security switches,
// report headers), the label margins, the permission toggle and the stock
// movement's reversal (the harness: outra_estacao.h).
#include <functional>

#include "common/numeros.h"
#include "common/routines.h"
#include "commonscreens/config_seg.h"
#include "commonscreens/empresa.h"
#include "commonscreens/permissoes.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/linha_lida.h"
#include "data/seguranca.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"
#include "registers/manut_usu.h"
#include "registry/outra_estacao.h"
#include "shell/configuracoes.h"
#include "shell/obs_fixas.h"
#include "stockscreens/etiquetas.h"
#include "stockscreens/movestq.h"
#include "support/estacoes.h"
#include "support/sem_tela.h"

using namespace estacao;

namespace {

// ---------------------------------------------------------------------------
// Registers

// The register component's words for a record the dialog showed that is
// gone, or changed before its deletion (the customer's, whose own words
// are the component's).
const QString kClienteSumiuExcluir = QStringLiteral(
    "Não Consegui Excluir: este registro foi excluído ou substituído em outra estação de trabalho enquanto "
    "esta tela estava aberta. Nada foi excluído nesta estação.");
// Unlike the text for a vanished record, this one invites a second press: the dialog stays open
// with the stored data. The last test in the file expects this text exactly once, followed by a
// deletion that adds no further message.
const QString kClienteAlteradoExcluir = QStringLiteral(
    "Não Consegui Excluir: este registro foi alterado em outra estação de trabalho enquanto esta tela estava "
    "aberta, e nada foi excluído nesta estação. Confira os dados, agora como estão gravados, e clique em "
    "Excluir novamente para excluí-lo.");

// Returns the code it was given, so an entry can use it directly as its preparation. A failed
// insertion is recorded but does not stop the run. CLI_Fone1 is left out on purpose of the
// scenarios: it starts blank, so a telephone found later can only have come from the other
// station.
QString novoCliente(const QString& codigo) {
    EXPECT_TRUE(
        acrescentaLinha("CLI", {{"CLI_Codigo", codigo}, {"CLI_Nome", "CLIENTE " + codigo}, {"CLI_AI", "A"}}));
    return codigo;
}

// Positions the customers' work area on `codigo`, as the grid's choice does.
void escolheCliente(const QString& codigo) {
    // A scope left on the area could hide the customer from the search, and the seek needs order 1
    // because its key is the bare code. A miss is recorded as a non-fatal failure, so the caller
    // still goes on to open the dialog.
    engine::Table& t = AREA("CLI");
    t.clearScope();
    t.setOrder(1);
    if (!t.seek(codigo)) ADD_FAILURE() << "customer not found";
}

// "Excluir" of a customer from its register (nothing to type: every field
// is read-only).
Salvamento exclusaoCliente(const Codigos& codigo) {
    // The initialisation is positional: label, preparation, table, order, key made from the code,
    // tables involved, the run, then the typed field and its value. Two lists of interferences
    // close it. Both typed strings are empty here and the run ignores its last argument, because a
    // deletion has no typed variant.
    return {"Clientes: Excluir",
            [codigo] { return novoCliente(codigo(6)); },
            "CLI",
            1,
            [](const QString& c) { return c; },
            {"CLI"},
            [](const QString& cod, const Enquanto& enquanto, bool) {
                // The work area has to be on the customer before DADOS_CLI is called, since the
                // call passes only the operation and no code.
                escolheCliente(cod);
                // The script is registered before the call that brings the dialog up. It captures
                // by reference, so it must run while this lambda is still active. The interference
                // comes first inside it, when the dialog has already loaded the old record.
                roteiro().onDialogOnce("fDados_CLI", [&](kit::Dialog& d) {
                    enquanto();
                    d.press("Gravar");
                    // A refused deletion leaves the dialog open, while an accepted one closes it.
                    // Closing conditionally lets the same script serve both outcomes.
                    if (d.isOpen()) d.press("Fechar");
                });
                DADOS_CLI("Excluir");
            },
            QString(),
            QString(),
            {Outra{"telefone gravado lá",
                   [](const QString& c) {
                       // The two expected results of an interference are for a run without typing
                       // and for a run with typing. They are equal here because this dialog takes
                       // no input. The true beside the message marks a save that must not reach
                       // the row.
                       return gravaNaLinha("CLI", 1, c, {{"CLI_Fone1", "2222-2222"}});
                   },
                   {{{kClienteAlteradoExcluir}}, true},
                   {{{kClienteAlteradoExcluir}}, true}}},
            {recusada("excluído lá", clienteExcluidoLa, kClienteSumiuExcluir),
             recusada("excluído e o código dado a outro lá", clienteDadoAOutroLa, kClienteSumiuExcluir)}};
}

// A product of a group of its own (the group's code is the product's),
// 10,00 at a cost of 5,00.
QString novoProdutoDoGrupo(const QString& grupo) {
    // The group gets its own product so that the re-adjustment touches no other scenario's prices.
    // The description written here is the one the success message quotes, so both texts must
    // change together. The figures agree with each other: a cost of 5,00 plus a margin of 100 %
    // gives 10,00.
    EXPECT_TRUE(acrescentaLinha("GRP", {{"GRP_Codigo", grupo}, {"GRP_Desc", "GRUPO DO REAJUSTE"}}));
    EXPECT_TRUE(acrescentaLinha("PRO", {{"PRO_Codigo", PROCOD(grupo)},
                                        {"PRO_Desc", "PRODUTO " + grupo},
                                        {"PRO_Quant", 100.0},
                                        {"PRO_PVenda", 10.0},
                                        {"PRO_PCusto", 5.0},
                                        {"PRO_Margem", 100.0},
                                        {"PRO_CodGRU", grupo},
                                        {"PRO_AI", "A"},
                                        {"PRO_Unid", "UN"}}));
    // Returns the product code in its stored form, which is what the lookups in PRO use. The group
    // code is recovered from it by trimming.
    return PROCOD(grupo);
}

// "Reajustar" of the products' register: the product's group by 10 %.
void reajusta(const QString& produto, const Enquanto& enquanto) {
    // Works because novoProdutoDoGrupo builds the product code from the group code, so dropping
    // the padding gives the group back. A product coded independently of its group could not be
    // used here.
    const QString grupo = produto.trimmed();
    // Two dialogs are scripted because pressing "Reajustar" in the first opens the second. Both
    // scripts must be in place before MANUT_PRO starts, and "Fechar" of the outer one is pressed
    // once the inner one has ended.
    roteiro().onDialogOnce("fManut_PRO", [](kit::Dialog& m) {
        m.press("Reajustar");
        m.press("Fechar");
    });
    roteiro().onDialogOnce("fReajuste", [&](kit::Dialog& d) {
        // The other station acts while the dialog is open but before the group is typed, so
        // whatever it changes is already stored when "Confirmar" is pressed.
        enquanto();
        d.enter("GRUPO", grupo);
        d.next();
        d.enter("PERC", 10.0);
        // The reply has to be queued before "Confirmar", which asks for it during the press. It is
        // queued after the interference, because the deletion scenario queues a reply of its own.
        roteiro().answer(true);
        d.press("Confirmar");
        d.press("Fechar");
    });
    MANUT_PRO();
}

// The dialog shows no product: each is read when "Confirmar" is pressed and
// again under its lock, so a product moved out of the group or deleted
// meanwhile is not re-priced (the group is, as the dialog says).
Salvamento reajuste(const Codigos& codigo) {
    // The success message names the group, so it appears even when the product was skipped. The
    // second result therefore reuses the same boxes and differs only in its flag: the message
    // cannot tell the cases apart, the stored row has to.
    const Dito reajustados{{{"Preços de Venda do Grupo:GRUPO DO REAJUSTE foram reajustados com sucesso"}}};
    const Dito nenhum{reajustados.caixas, true};
    return {"Produtos: Reajustar (de um grupo)",
            [codigo] { return novoProdutoDoGrupo(codigo(4)); },
            "PRO",
            1,
            [](const QString& c) { return c; },
            {"PRO"},
            [](const QString& cod, const Enquanto& enquanto, bool) { reajusta(cod, enquanto); },
            QString(),
            QString(),
            {Outra{"custo 8,00 gravado lá",
                   [](const QString& c) {
                       // The cost is not what the re-adjustment is asked to change, so both
                       // operations are expected to succeed. Writing back a whole product read
                       // earlier would return the cost from 8,00 to 5,00 with no warning.
                       return gravaNaLinha("PRO", 1, c, {{"PRO_PCusto", 8.0}});
                   },
                   reajustados, reajustados}},
            {Outra{"passado a outro grupo lá",
                   [](const QString& c) {
                       // Only the group code changes, so the product still exists but no longer
                       // belongs to the group being re-priced.
                       return gravaNaLinha("PRO", 1, c, {{"PRO_CodGRU", "9999"}});
                   },
                   nenhum, nenhum},
             Outra{"excluído lá",
                   [](const QString& c) {
                       // The deletion goes through the register's own routine, which asks for
                       // confirmation, so the reply is queued immediately before it. The routine's
                       // ok becomes the result of the interference.
                       roteiro().answer(true);
                       reg::Valores sai{{"PRO_Codigo", c}};
                       return GRAVA_PRO("Excluir", sai).ok;
                   },
                   nenhum, nenhum}}};
}

// ---------------------------------------------------------------------------
// One-row settings

QString semCodigo(const QString&) { return QString(); }

// "Dados da Empresa", with a telephone typed.
Salvamento empresa(const Codigos& codigo) {
    const Dito gravado{{{"Dados Atualizados com Sucesso"}}};
    return {"Dados da Empresa: Gravar",
            [codigo] {
                // The generated code only makes the company name distinct. The row itself is
                // reached with order 0 and no key. Telephone and address are blanked so that
                // values left by an earlier run cannot pass for a change made in this one.
                const QString c = codigo(3);
                EXPECT_TRUE(gravaNaLinha(
                    "EMP", 0, QString(),
                    {{"EMP_Nome", "EMPRESA " + c}, {"EMP_Fone", QString()}, {"EMP_Ender", QString()}}));
                return c;
            },
            "EMP",
            0,
            semCodigo,
            {"EMP"},
            [](const QString&, const Enquanto& enquanto, bool digita) {
                roteiro().onDialogOnce("fDados_EMP", [&](kit::Dialog& d) {
                    enquanto();
                    // Without typing, "Gravar" is pressed on untouched fields, and anything stored
                    // meanwhile must survive. With typing, only the telephone is this station's
                    // change.
                    if (digita) d.enter("EMP_Fone", "3333-3333");
                    d.press("Gravar");
                    if (d.isOpen()) d.press("Fechar");
                });
                DADOS_EMP();
            },
            "EMP_Fone",
            "3333-3333",
            {Outra{"endereço gravado lá",
                   [](const QString&) {
                       // A field this station never types: the save succeeds with or without
                       // typing, and the address stored there must remain.
                       return gravaNaLinha("EMP", 0, QString(), {{"EMP_Ender", "RUA DE LA"}});
                   },
                   gravado, gravado},
             Outra{"telefone gravado lá",
                   [](const QString&) {
                       // The same field is changed on both sides. Without typing there is no
                       // conflict and the save is accepted with 2222-2222 kept. With typing, the
                       // notice shows the value stored there followed by the one typed here, and
                       // the save is held back.
                       return gravaNaLinha("EMP", 0, QString(), {{"EMP_Fone", "2222-2222"}});
                   },
                   gravado,
                   {{aviso("Telefone", "2222-2222", "3333-3333")}, true}}},
            {}};
}

// The sale's fixed footer, line 2 of 80 columns typed.
Salvamento rodape(const Codigos& codigo) {
    const Dito gravado{{{"Observações gravadas com sucesso."}}};
    return {"Observações Fixas da Venda: Gravar",
            [codigo] {
                const QString c = codigo(3);
                const QVariantMap campos{
                    {"OBSF801", "RODAPE " + c}, {"OBSF802", QString()}, {"OBSF803", QString()}};
                // The footer table may have no row yet, so it is created in that case and reset
                // otherwise. Appending unconditionally would leave several rows in a table meant
                // to hold one.
                EXPECT_TRUE(linhaDe("VBF", 0, QString()).isEmpty()
                                ? acrescentaLinha("VBF", campos)
                                : gravaNaLinha("VBF", 0, QString(), campos));
                return c;
            },
            "VBF",
            0,
            semCodigo,
            {"VBF"},
            [](const QString&, const Enquanto& enquanto, bool digita) {
                roteiro().onDialogOnce("fOBSF", [&](kit::Dialog& d) {
                    enquanto();
                    if (digita) d.enter("OBSF802", "LINHA DAQUI");
                    d.press("Gravar");
                    if (d.isOpen()) d.press("Fechar");
                });
                // The argument selects which footer the shared dialog edits. It must match the VBF
                // table named above, or the scenario would compare a row the dialog did not save.
                ALT_OBSF(Rotina::ALT_OBSFVB);
            },
            "OBSF802",
            "LINHA DAQUI",
            {Outra{"linha 3 gravada lá",
                   [](const QString&) {
                       return gravaNaLinha("VBF", 0, QString(), {{"OBSF803", "OUTRA DE LA"}});
                   },
                   gravado, gravado},
             Outra{"linha 2 gravada lá",
                   [](const QString&) {
                       // This collides with the typed line: untouched, LINHA DE LA stays and the
                       // save is accepted; typed, the notice quotes both texts. The field label in
                       // the notice is part of what is expected.
                       return gravaNaLinha("VBF", 0, QString(), {{"OBSF802", "LINHA DE LA"}});
                   },
                   gravado,
                   {{aviso("Observação Fixa de 80 colunas, linha 2", "LINHA DE LA", "LINHA DAQUI")}, true}}},
            {}};
}

// "Configurações dos Relatórios": the shared header lines, line 2 of the
// 80-column header typed.
Salvamento cabecalho(const Codigos& codigo) {
    const Dito gravado{{{"Dados Alterados com Sucesso"}}};
    return {"Configurações dos Relatórios: Gravar",
            [codigo] {
                const QString c = codigo(3);
                EXPECT_TRUE(
                    gravaNaLinha("CAB", 0, QString(),
                                 {{"CAB_800", "LOJA " + c}, {"CAB_801", QString()}, {"CAB_802", QString()}}));
                return c;
            },
            "CAB",
            0,
            semCodigo,
            {"CAB"},
            [](const QString&, const Enquanto& enquanto, bool digita) {
                roteiro().onDialogOnce("fConfigIMP", [&](kit::Dialog& d) {
                    enquanto();
                    if (digita) d.enter("CAB_801", "RUA DAQUI");
                    d.press("Gravar");
                    if (d.isOpen()) d.press("Fechar");
                });
                TIPOI();
            },
            "CAB_801",
            "RUA DAQUI",
            {Outra{"linha 3 gravada lá",
                   [](const QString&) {
                       return gravaNaLinha("CAB", 0, QString(), {{"CAB_802", "FONE DE LA"}});
                   },
                   gravado, gravado},
             Outra{"linha 2 gravada lá",
                   [](const QString&) {
                       return gravaNaLinha("CAB", 0, QString(), {{"CAB_801", "RUA DE LA"}});
                   },
                   gravado,
                   {{aviso("Cabeçalho dos Relatórios para Impressão sem Imagem, linha 2", "RUA DE LA",
                           "RUA DAQUI")},
                    true}}},
            {}};
}

// ---------------------------------------------------------------------------
// Security switches

QString cifra(const QString& palavra) { return CIFRA_CHAVE(palavra, FRASE_CHAVE(CAMINHO_DADOS())); }

// The switches as stored (login on or off, the other two off), as the
// running settings, and user 0001 active.
void chaves(bool login) {
    // The stored words are enciphered under a phrase that depends on the data directory, so they
    // are computed at run time. The off word is not uniform: C_2 takes "Nao" while C_1 and C_3
    // take "No". The on words passed to chave differ in the same way.
    EXPECT_TRUE(
        gravaNaLinha("C00", 0, QString(),
                     {{"C_1", cifra(login ? "Yes" : "No")}, {"C_2", cifra("Nao")}, {"C_3", cifra("No")}}));
    // The running settings must agree with the row just written. Otherwise the dialogs would start
    // from switches different from those stored.
    AMB().AMB_LOGINSN = login ? "S" : "N";
    AMB().AMB_PERSN = "N";
    AMB().AMB_LOGSN = "N";
    // An existing user 0001 is reactivated instead of skipped, because one scenario deactivates
    // all users and would otherwise leave none active for the next preparation.
    EXPECT_TRUE(linhaDe("USU", 1, "0001").isEmpty() ? acrescentaLinha("USU", {{"USU_Codigo", "0001"},
                                                                              {"USU_Nome", "USUARIO UM"},
                                                                              {"USU_Login", "UM"},
                                                                              {"USU_AI", "A"}})
                                                    : gravaNaLinha("USU", 1, "0001", {{"USU_AI", "A"}}));
}

const QString kGravadas = QStringLiteral("Configurações Gravadas com Sucesso !");

// Another station deactivates every user.
bool desativaUsuarios() {
    // Returns false if the table cannot be opened or at the first row that cannot be locked. Rows
    // already passed stay deactivated, since each one is committed before the next is visited.
    const auto usu = ABRE_AVULSA("USU");
    if (!usu) return false;
    for (usu->goTop(); !usu->eof(); usu->skip()) {
        if (!usu->lock()) return false;
        usu->setValue("USU_AI", "I");
        usu->commit();
        usu->unlock();
    }
    return true;
}

// One switch dialog: "Sim" typed over the "Não" it shows.
Salvamento chave(const char* nome, const char* dialogo, void (*abre)(), bool login, const char* campo,
                 const char* ligado, QList<Outra> valores, QList<Outra> estados, const Codigos& codigo) {
    // The texts and the opening function are kept as plain pointers in the lambdas, so the
    // arguments must outlive the entry; string literals and ordinary functions do. The login
    // argument sets the starting state that each dialog needs.
    return {nome,
            [codigo, login] {
                chaves(login);
                // The code drawn is only a return value here, as nothing of it is stored in the
                // switches' row.
                return codigo(3);
            },
            "C00",
            0,
            semCodigo,
            {"C00"},
            [dialogo, abre](const QString&, const Enquanto& enquanto, bool digita) {
                roteiro().onDialogOnce(dialogo, [&](kit::Dialog& d) {
                    enquanto();
                    // The run without typing leaves the "Não" that was loaded. If the switch was
                    // turned on elsewhere in the meantime, pressing "Gravar" must not turn it off
                    // again.
                    if (digita) d.enter("OPCAO", "Sim");
                    d.press("Gravar");
                    if (d.isOpen()) d.press("Fechar");
                });
                abre();
            },
            campo,
            cifra(ligado).trimmed(),
            std::move(valores),
            std::move(estados)};
}

// Login starts off, since switching it on is what is tested, while the log and permission entries
// start with it on because both depend on it. In the first list of each entry the other station
// turns on the same switch: typed or not, the ordinary success text is expected, as both sides
// want the same value.
QList<Salvamento> chavesDeSeguranca(const Codigos& codigo) {
    const Dito gravado{{{kGravadas}}};
    const QString logSemLogin =
        QStringLiteral("O Login de Usuários Precisa estar habilitado para poder utilizar o LOG de Usuários.");
    const QString perSemLogin = QStringLiteral(
        "O Login de Usuários Precisa estar habilitado para poder utilizar a Permissão de Usuários");
    // Shared by the log and permission entries: login goes off after their dialog has opened with
    // it on. Each save must then be refused with its own text, so the dependency has to be checked
    // at saving time and not just on opening.
    const auto loginDesligado = [](const QString&) { return GRAVA_CLOGIN("Não", semTela); };
    return {
        chave("Configuração de Login: Gravar", "fConfig_Login", CONFIG_LOGIN, false, "C_1", "Yes",
              {Outra{"login ligado lá", [](const QString&) { return GRAVA_CLOGIN("Sim", semTela); }, gravado,
                     gravado}},
              // The dialog opens only with an active user: switching login on
              // with none left would let nobody sign in.
              {Outra{"usuários desativados lá",
                     [](const QString&) { return desativaUsuarios(); },
                     gravado,
                     {{{QStringLiteral(
                          "Pelo menos 1 usuário deve estar cadastrado para poder habilitar o Login de "
                          "Usuários, cadastre os usuários em Utilitários->Usuários->Manutenção de "
                          "Usuários")}},
                      true}}},
              codigo),
        chave("Configuração de Log: Gravar", "fConfig_Log", CONFIG_LOG, true, "C_3", "Si",
              {Outra{"log ligado lá", [](const QString&) { return GRAVA_CLOG("Sim", semTela); }, gravado,
                     gravado}},
              {recusada("login desligado lá", loginDesligado, logSemLogin)}, codigo),
        chave("Configuração de Permissão: Gravar", "fConfig_PER", CONFIG_PER, true, "C_2", "Sim",
              {Outra{"permissão ligada lá", [](const QString&) { return GRAVA_CPER("Sim", semTela); },
                     gravado, gravado}},
              {recusada("login desligado lá", loginDesligado, perSemLogin)}, codigo),
    };
}

// ---------------------------------------------------------------------------
// Label margins

const QString kModelo = QStringLiteral("Pimaco A4355-3 Colunas-27 etiquetas p/página");
// Its key in the descriptions' order: whole, as the same sheet's layout
// without price begins with it.
const QString kChaveModelo = kModelo.leftJustified(70);

// The code and description are fixed and only the first two margins vary. That lets a scenario
// delete the layout and add another with the same code and key, distinguishable only by its
// margins.
QVariantMap modelo(double me, double ms) {
    return {{"CBA_Codigo", 1}, {"CBA_Desc", kModelo}, {"CBA_ME", me}, {"CBA_MS", ms},
            {"CBA_DME", 0.72}, {"CBA_DMS", 0.9},      {"CBA_Lin", 9}, {"CBA_Col", 3}};
}

// "Preview" of the label screen on its first layout (its margins 1 and
// 0,5), one label in the queue, a left margin of 2,5 typed.
Salvamento margens(const Codigos& codigo) {
    return {"Impressão de Códigos de Barras: Preview",
            [codigo] {
                // Margins are put back to 1,0 and 0,5 when the layout exists, because earlier
                // scenarios change them, and the whole layout is added again when a scenario has
                // deleted it.
                EXPECT_TRUE(linhaDe("CBA", 2, kChaveModelo).isEmpty()
                                ? acrescentaLinha("CBA", modelo(1.0, 0.5))
                                : gravaNaLinha("CBA", 2, kChaveModelo, {{"CBA_ME", 1.0}, {"CBA_MS", 0.5}}));
                // One label is enough for the preview, so the queue is filled only when empty.
                // Repeated preparations therefore do not pile up labels.
                if (conteudo("ETI").isEmpty()) {
                    EXPECT_TRUE(acrescentaLinha("ETI", {{"ETI_CODINT", 1},
                                                        {"ETI_CODPRO", PROCOD("1")},
                                                        {"ETI_DESC", "PRODUTO 1"},
                                                        {"ETI_CODBAR", "5901234123457"},
                                                        {"ETI_QUANT", 1},
                                                        {"ETI_PRECO", 10.0}}));
                }
                return codigo(3);
            },
            "CBA",
            2,
            [](const QString&) { return kChaveModelo; },
            {"CBA"},
            [](const QString&, const Enquanto& enquanto, bool digita) {
                roteiro().onDialogOnce("fImpCodBar", [&](kit::Dialog& d) {
                    enquanto();
                    // Typed as the number 2.5, listed below as the stored text "2.5", and quoted
                    // in the notice as "2,500", with a comma and three decimals. The three forms
                    // must be kept in step when the figure changes.
                    if (digita) d.enter("ME", 2.5);
                    // "Preview" is the press that saves the margins. The dialog is expected to
                    // remain open after it, so "Fechar" follows unconditionally.
                    d.press("Preview");
                    d.press("Fechar");
                });
                TELA_IMPCODBAR();
            },
            "CBA_ME",
            "2.5",
            {Outra{"margem superior gravada lá",
                   [](const QString&) {
                       // The top margin is not typed here, so it must stay at 3,0 beside a left
                       // margin of 2,5. The empty results mean that no message is expected.
                       return gravaNaLinha("CBA", 2, kChaveModelo, {{"CBA_MS", 3.0}});
                   },
                   {},
                   {}},
             Outra{"margem esquerda gravada lá",
                   [](const QString&) {
                       return gravaNaLinha("CBA", 2, kChaveModelo, {{"CBA_ME", 3.0}});
                   },
                   {},
                   {{aviso("Margem Esquerda(cm)", "3,000", "2,500")}, true}}},
            // The layout's row is found by its code.
            {recusada(
                 "excluído lá", [](const QString&) { return apagaLinha("CBA", 2, kChaveModelo); },
                 "Não consegui encontrar o modelo da etiqueta no banco de dados, tente novamente, se o "
                 "problema persistir entre em contato com o suporte técnico."),
             recusada(
                 "excluído e o código dado a outro lá",
                 [](const QString&) {
                     // The replacement keeps code and description but has a left margin of 1,5
                     // where the dialog loaded 1,0. A search by code thus finds a row, yet not the
                     // one shown, which is why this refusal has a different text from that of the
                     // missing layout. The new row is added only if the deletion succeeded.
                     return apagaLinha("CBA", 2, kChaveModelo) && acrescentaLinha("CBA", modelo(1.5, 0.5));
                 },
                 "Não Consegui Gravar, tente novamente")}};
}

// ---------------------------------------------------------------------------
// Permissions

const QString kModulo = QStringLiteral("1.1.1");  // "Cadastros->Grupo de Produtos->Novo"

// The user's row comes first, then the permission rows written for its code; without them the
// screen would have no module to alter. The areas are closed at the end so that the scenario opens
// them afresh.
QString novoUsuario(const QString& c) {
    EXPECT_TRUE(acrescentaLinha(
        "USU", {{"USU_Codigo", c}, {"USU_Nome", "USUARIO " + c}, {"USU_Login", "U" + c}, {"USU_AI", "A"}}));
    EXPECT_TRUE(GRAVA_PERMISSOES_USU(c));
    CLOSE_ALL();
    return c;
}

// "Alterar" of the permission screen on module 1.1.1 of a new user
// (granted: the user asks to refuse it).
Salvamento permissao(const Codigos& codigo) {
    // One text serves both refusals: a deleted user and a different user under the same code both
    // count as no user selected.
    const QString semUsuario = QStringLiteral("Primeiro deve selecionar um usuário");
    return {"Dá/Retira Permissão de Usuários: Alterar",
            [codigo] { return novoUsuario(codigo(4)); },
            "PER",
            3,
            [](const QString& c) { return c + kModulo.leftJustified(20); },
            {"PER"},
            [](const QString& cod, const Enquanto& enquanto, bool) {
                roteiro().onDialogOnce("fManut_PER", [&](kit::Dialog& d) {
                    // The user has to be entered and the field left before the grid is read, since
                    // the modules listed are those of that user.
                    d.enter("CODUSU", cod);
                    d.next();
                    kit::Browse& g = d.browse("GRID");
                    // The module is found by its text, not by position, so a change in the list's
                    // order does not matter. The flag takes the result of select, so a row that
                    // matches but cannot be selected is also reported as a failure.
                    bool achou = false;
                    for (int i = 0; i < g.rowCount() && !achou; ++i)
                        if (g.cell(i, 0).trimmed() == "Cadastros->Grupo de Produtos->Novo")
                            achou = g.select(i);
                    if (!achou) ADD_FAILURE() << "module not listed";
                    // The interference comes after the row is chosen, so "Alterar" works from a
                    // permission that the grid still shows as granted.
                    enquanto();
                    d.press("Alterar");
                    d.press("Fechar");
                });
                MANUT_PER();
            },
            QString(),
            QString(),
            // Refused there already: flipping it here would undo that.
            {Outra{"retirada lá",
                   [](const QString& c) {
                       // The key is the user code followed by the module padded to 20 characters:
                       // a four-character code gives 24 in all, with "1.1.1" followed by 15
                       // spaces.
                       return gravaNaLinha("PER", 3, c + kModulo.leftJustified(20), {{"PER_Ativo", "N"}});
                   },
                   {},
                   {}}},
            {recusada(
                 "usuário excluído lá",
                 [](const QString& c) {
                     DadosUsuario u;
                     u.USU_Codigo = c;
                     return GRAVA_USU("Excluir", u);
                 },
                 semUsuario),
             recusada(
                 "usuário excluído e o código dado a outro lá",
                 [](const QString& c) {
                     DadosUsuario sai;
                     sai.USU_Codigo = c;
                     DadosUsuario entra{c, "OUTRO USUARIO", "O" + c, "x", "x"};
                     // The chain stops at the first step that fails. The final comparison confirms
                     // that the inclusion kept the requested code: under any other code, the
                     // scenario of a reused code would not have been set up.
                     return GRAVA_USU("Excluir", sai) && GRAVA_USU("Incluir", entra) && entra.USU_Codigo == c;
                 },
                 semUsuario)}};
}

// ---------------------------------------------------------------------------
// Stock journal

// A product with a manual entry of 2 units at 5,00 (with its cash row) made
// today.
QString produtoComEntrada(const QString& c) {
    // The product must be stored before semTelaPro looks it up for the movement, and the tables
    // must be open before GRAVA_ENT runs. The entry is worth 2 × 5,00 = 10,00. Closing everything
    // afterwards leaves the screen to open its own areas.
    EXPECT_TRUE(acrescentaLinha("PRO", {{"PRO_Codigo", c},
                                        {"PRO_Desc", "PRODUTO " + c.trimmed()},
                                        {"PRO_Quant", 100.0},
                                        {"PRO_PVenda", 10.0},
                                        {"PRO_PCusto", 5.0},
                                        {"PRO_Margem", 100.0},
                                        {"PRO_AI", "A"},
                                        {"PRO_Unid", "UN"}}));
    OPEN_FILES(ALIASES_ABERTURA());
    DadosMovimento m{.produto = semTelaPro(c), .fornecedor = CadastroLido::nenhum("FOR")};
    m.quantidade = 2;
    m.valorUnitario = 5;
    m.data = kHoje;
    m.documento = "DOC";
    m.precoVenda = 10;
    EXPECT_TRUE(GRAVA_ENT(m, semTela));
    CLOSE_ALL();
    return c;
}

// The journal row of that entry, read in this process.
int entradaDe(const QString& produto) {
    // Order 3 is searched by product code followed by the date as eight digits. The product is new
    // and has one entry today, so the first match is the right one. Zero stands for both a table
    // that did not open and an entry not found.
    const auto mmc = ABRE_AVULSA("MMC");
    if (!mmc) return 0;
    mmc->setOrder(3);
    return mmc->seek(PROCOD(produto) + kHoje.toString("yyyyMMdd")) ? mmc->recNo() : 0;
}

// "Excluir e Reverter" of the entry, listed by its product.
Salvamento reversao(const Codigos& codigo) {
    // Three tables are listed because the reversal concerns the product, its journal row and the
    // cash row made with the entry.
    return {"Manutenção de Movimentação de Estoque: Excluir e Reverter",
            [codigo] { return produtoComEntrada(PROCOD(codigo(4))); },
            "PRO",
            1,
            [](const QString& c) { return c; },
            {"PRO", "MMC", "FLU"},
            [](const QString& cod, const Enquanto& enquanto, bool) {
                roteiro().onDialogOnce("fManut_MovEstq", [&](kit::Dialog& d) {
                    d.enter("cCodPro", cod.trimmed());
                    d.next();
                    d.press("Filtrar");
                    // Exactly one row is required, as another would mean that the filter let in
                    // movements of other products. The count is tested first, so select is not
                    // tried on an empty list.
                    if (d.browse("GRID").rowCount() != 1 || !d.browse("GRID").select(0))
                        ADD_FAILURE() << "movement not listed";
                    // The other station acts once the movement is selected, so the grid may hold a
                    // row that no longer exists. The reply for "Reverter" is queued afterwards,
                    // because the competing reversal queues its own.
                    enquanto();
                    roteiro().answer(true);
                    d.press("Reverter");
                    d.press("Fechar");
                });
                MANUT_MOVESTQ();
            },
            QString(),
            QString(),
            {Outra{"preço 12,00 gravado lá",
                   [](const QString& c) {
                       // Only the price changes, which the reversal has no reason to touch.
                       // Writing back the product as first read would return it from 12,00 to
                       // 10,00.
                       return gravaNaLinha("PRO", 1, c, {{"PRO_PVenda", 12.0}});
                   },
                   {},
                   {}}},
            {recusada(
                "revertida lá",
                [](const QString& c) {
                    // The record number is looked up when the interference runs, not when the
                    // table is built. The check for a positive number keeps a failed lookup from
                    // being passed to the deletion as record 0.
                    const int registro = entradaDe(c);
                    roteiro().answer(true);
                    return registro > 0 && EXCLUIR_MOVESTQ(registro, semTela);
                },
                "Essa movimentação de estoque não existe mais, utilize o Filtro novamente.")}};
}

}  // namespace

// These areas' rows of the list of saves of a row a dialog showed.
TEST_F(OutraEstacaoNoMeio, CadastrosEConfiguracoesNadaDesfeitoSemAvisoENadaGravadoEmLinhaRecusada) {
    // The preparations hold copies of this generator and draw their codes when they are called,
    // not while the list is built.
    const Codigos codigo = codigos();
    QList<Salvamento> tabela{exclusaoCliente(codigo), reajuste(codigo), empresa(codigo),   rodape(codigo),
                             cabecalho(codigo),       margens(codigo),  permissao(codigo), reversao(codigo)};
    // The switches' entries change the running settings and deactivate users, and nothing here
    // restores them. An entry added after these must set up any login state or active user it
    // relies on.
    tabela += chavesDeSeguranca(codigo);
    percorre(tabela);
}

// A record changed at another station after its deletion dialog opened: the
// first "Excluir" deletes nothing and shows the record as stored now, the
// second deletes it knowingly.
TEST_F(OutraEstacaoNoMeio, ExclusaoDeRegistroAlteradoLaMostraOGravadoEExcluiNaSegunda) {
    const QString c = novoCliente(proximo(6));
    abreTudo();
    escolheCliente(c);
    bool outra = false, aberto = false;
    QString fone;
    roteiro().onDialogOnce("fDados_CLI", [&](kit::Dialog& d) {
        // Confirms the blank starting point, so that the telephone read after the refusal proves
        // that the dialog reloaded the record.
        EXPECT_EQ(d.text("CLI_Fone1").trimmed(), "");
        // The other station closes and reopens the tables to work through its own handles. Its
        // function returns 0 for success, so the expected result is a list with a single zero.
        outra = emEstacoes(1, [&](int) {
                    CLOSE_ALL();
                    abreTudo();
                    return gravaNaLinha("CLI", 1, c, {{"CLI_Fone1", "2222-2222"}}) ? 0 : 1;
                }) == std::vector<int>{0};
        d.press("Gravar");
        // State and telephone are sampled between the two presses, since after the second the
        // dialog should be gone. The second press depends on the dialog being open, so a wrongly
        // accepted first deletion shows up in the checks below.
        aberto = d.isOpen();
        fone = d.text("CLI_Fone1").trimmed();
        if (aberto) d.press("Gravar");
        EXPECT_FALSE(d.isOpen());
        if (d.isOpen()) d.press("Fechar");
    });
    DADOS_CLI("Excluir");
    CLOSE_ALL();
    // Fatal, unlike the checks after it: if the other station's change was not stored, the
    // remaining results would say nothing about this case.
    ASSERT_TRUE(outra);
    EXPECT_TRUE(aberto);
    EXPECT_EQ(fone, "2222-2222");
    EXPECT_EQ(script->messageTexts(), QStringList{kClienteAlteradoExcluir});
    EXPECT_TRUE(linhaDe("CLI", 1, c).isEmpty());
}
