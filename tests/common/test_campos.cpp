// Field checks driven through a headless dialog: code lookups, code
// numbering checks and the input validators.
#include <functional>

#include "common/pictures.h"
#include "commonscreens/campos_codigo.h"
#include "commonscreens/consultas.h"
#include "commonscreens/credito.h"
#include "commonscreens/validacoes.h"
#include "engine/error.h"
#include "kit/dialog.h"
#include "support/pasta.h"

namespace {

// Drives the shared field checks through one headless dialog and reads back the return value, the
// field contents, the focus and the messages. The base fixture supplies empty tables; a test adds
// rows with linha, and several then close everything so that the check has to open its own tables.
// Fields carry over from one call to the next, so a test sets again whatever an earlier check may
// have changed. Messages pile up in the script until mensagens drains it, so one left unread turns
// up in the next comparison.
class Campos : public PastaComTabelas {
protected:
    void SetUp() override {
        PastaComTabelas::SetUp();
        d = std::make_unique<kit::Dialog>("fTeste", "Teste");
        // The ids are generic slots. A test hands them to a check by name, so a field can stand
        // for whatever figure that check needs.
        for (const char* id : {"COD", "NOME", "FANTA", "HORA"}) d->field(id, id);
        for (const char* id : {"NUM", "COMI", "VALOR", "DESC", "TOTALD", "DIA"})
            d->field(id, id, kit::FieldKind::Number);
        d->field("DATA", "DATA", kit::FieldKind::Date);
        d->field("ROTULO", "Dia", kit::FieldKind::Number);
    }
    void TearDown() override {
        // The dialog is released before the base tear-down drops the script and closes the tables,
        // the reverse of the set-up order.
        d.reset();
        PastaComTabelas::TearDown();
    }
    // Trimming hides padding and alignment, so the tests that care about the stored width read
    // d->value directly.
    QString texto(const char* id) { return d->value(id).toString().trimmed(); }
    // Reading empties the script, so a second call returns just what was shown since the first. An
    // empty list therefore proves that the steps in between were silent.
    QStringList mensagens() {
        QStringList out;
        for (const auto& m : script->messages()) out << m.title + " | " + m.text;
        script->clear();
        return out;
    }
    std::unique_ptr<kit::Dialog> d;
};

TEST_F(Campos, CustomerLookup) {
    linha("CLI",
          {{"CLI_Codigo", "000012"}, {"CLI_Nome", "ANA"}, {"CLI_Fanta", "LOJA DA ANA"}, {"CLI_AI", "A"}});
    linha("CLI", {{"CLI_Codigo", "000013"}, {"CLI_Nome", "BETO"}, {"CLI_AI", "I"}, {"CLI_MI", "Mudou-se"}});
    CLOSE_ALL();
    const QString naoCadastrado = QStringLiteral("Informação ! | Cliente não Cadastrado, tente outro");
    struct {
        const char* name;
        QString typed;
        // Goes in as the last argument of the lookup. With true, customer 13 (CLI_AI is I) is
        // refused and the reason in CLI_MI is shown; with false the same customer is accepted.
        bool inativo;
        bool ok;
        QString code, nome;
        QStringList shown;
    } cases[] = {
        {"zero-filled and named", "12", false, true, "000012", "ANA", {}},
        {"blank passes and clears the name", "  ", false, true, "", "", {}},
        {"not on file", "14", false, false, "", "", {naoCadastrado}},
        {"inactive refused with its reason",
         "13",
         true,
         false,
         "",
         "",
         {QStringLiteral("Informação | O Cliente está inativo, motivo:Mudou-se")}},
        {"inactive accepted without the test", "13", false, true, "000013", "BETO", {}},
    };
    for (const auto& c : cases) {
        // NOME starts as X so that a lookup which leaves it alone can't pass for one that clears
        // it. Focus starts away from COD for the same reason: finding it on COD after a refusal
        // proves the check moved it.
        d->setValue("NOME", "X");
        d->setValue("COD", c.typed);
        d->setFocusNow("NOME");
        EXPECT_EQ(PEGA_NOMECLI(*d, "COD", "NOME", c.inativo), c.ok) << c.name;
        EXPECT_EQ(texto("COD"), c.code) << c.name;
        EXPECT_EQ(texto("NOME"), c.nome) << c.name;
        EXPECT_EQ(mensagens(), c.shown) << c.name;
        if (!c.ok) {
            EXPECT_EQ(d->focused(), "COD") << c.name;
        }
    }
    EXPECT_TRUE(engine::areas().aliases().isEmpty());

    d->setValue("COD", "12");
    EXPECT_TRUE(PEGA_NOMEFANTACLI(*d, "COD", "NOME", "FANTA"));
    EXPECT_EQ(texto("FANTA"), "LOJA DA ANA");
    d->setValue("COD", "13");
    // This lookup has its own wording for an inactive customer. FANTA still holds LOJA DA ANA from
    // the call above, so finding it empty shows that a refusal clears the trade name as well.
    EXPECT_FALSE(PEGA_NOMEFANTACLI(*d, "COD", "NOME", "FANTA", true));
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Informação | Cliente Inativo, motivo:Mudou-se")});
    EXPECT_EQ(texto("FANTA"), "");
}

TEST_F(Campos, OtherLookups) {
    // Product codes are right-aligned with blanks to ten characters, unlike the zero-filled codes
    // of the other two registers here.
    linha("PRO", {{"PRO_Codigo", "        15"}, {"PRO_Desc", "PARAFUSO"}});
    linha("VEN", {{"VEN_Codigo", "0003"}, {"VEN_Nome", "CARLA"}, {"VEN_ComiCR", 2.5}});
    linha("CON", {{"CON_CODIGO", "0001"}, {"CON_Nome", "CARTAO"}, {"CON_AI", "I"}});
    CLOSE_ALL();

    d->setValue("COD", "15");
    EXPECT_TRUE(PEGA_DESCPRO(*d, "COD", "NOME"));
    // Compared untrimmed, because the leading blanks are part of the code the field has to hold.
    EXPECT_EQ(d->value("COD").toString(), "        15");
    EXPECT_EQ(texto("NOME"), "PARAFUSO");

    d->setValue("COD", "3");
    EXPECT_TRUE(PEGA_NOMEVENCOMI(*d, "COD", "NOME", "COMI"));
    EXPECT_EQ(texto("NOME"), "CARLA");
    EXPECT_DOUBLE_EQ(d->num("COMI"), 2.5);
    d->setValue("COD", "4");
    EXPECT_FALSE(PEGA_NOMEVENCOMI(*d, "COD", "NOME", "COMI"));
    // COMI held 2.5 from salesperson 3, so the zero comes from the failed lookup.
    EXPECT_DOUBLE_EQ(d->num("COMI"), 0);
    EXPECT_EQ(mensagens(),
              QStringList{QStringLiteral("Informação ! | Vendedor não Cadastrado, tente outro")});

    // COD is typed again before each call, since a refused lookup empties it. No row was added to
    // GRC, so code 1 is missing there, while CON has 0001 but inactive.
    d->setValue("COD", "1");
    EXPECT_FALSE(PEGA_DESCGRC(*d, "COD", "NOME"));
    d->setValue("COD", "1");
    EXPECT_FALSE(PEGA_NOMECON(*d, "COD", "NOME", true));
    d->setValue("COD", "1");
    EXPECT_TRUE(PEGA_NOMECON(*d, "COD", "NOME"));
    // Three calls and two messages: the last call, made without the inactive test, accepts the
    // same agreement and shows nothing.
    EXPECT_EQ(mensagens(),
              (QStringList{QStringLiteral("Informação | Grupo de clientes não cadastrado, tente outro."),
                           QStringLiteral("Informação | O convênio está inativo.")}));
}

// Each field lookup reads its own table and field and names what it missed.
TEST_F(Campos, EachLookupItsTableAndMessage) {
    using Pega = bool (*)(kit::Dialog&, const QString&, const QString&);
    const struct {
        const char* name;
        Pega pega;
        const char* alias;
        const char* codeField;
        const char* stored;
        const char* nameField;
        const char* typed;
        // A code with no row in the table. For products it is the zero-filled 0000000007, which
        // fills the ten places and still differs from the stored code, a 7 behind nine blanks.
        const char* missing;
        QString shown;  // title | text when not found
    } cases[] = {
        {"supplier", PEGA_NOMEFOR, "FOR", "FOR_Codigo", "000007", "FOR_Razao", "7", "8",
         QStringLiteral("Informação ! | Fornecedor não Cadastrado, tente outro")},
        {"salesperson", PEGA_NOMEVEN, "VEN", "VEN_Codigo", "0007", "VEN_Nome", "7", "8",
         QStringLiteral("Informação ! | Vendedor não Cadastrado, tente outro")},
        {"service", PEGA_DESCSER, "SER", "SER_Codigo", "0000000007", "SER_Desc", "7", "8",
         QStringLiteral("Informação ! | Serviço não cadastrado, tente outro.")},
        {"product group", PEGA_DESCGRP, "GRP", "GRP_Codigo", "0007", "GRP_Desc", "7", "8",
         QStringLiteral("Informação ! | Grupo de Produtos não Cadastrado, tente outro")},
        {"supplier group", PEGA_DESCGRF, "GRF", "GRF_Codigo", "0007", "GRF_Desc", "7", "8",
         QStringLiteral("Informação ! | Grupo de Fornecedores não Cadastrado, tente outro")},
        {"customer group", PEGA_DESCGRC, "GRC", "GRC_Codigo", "0007", "GRC_Desc", "7", "8",
         QStringLiteral("Informação | Grupo de clientes não cadastrado, tente outro.")},
        {"user", PEGA_NOMEUSU, "USU", "USU_Codigo", "0007", "USU_Nome", "7", "8",
         QStringLiteral("Informação ! | Usuário não Cadastrado, tente outro")},
        {"product", PEGA_DESCPRO, "PRO", "PRO_Codigo", "         7", "PRO_Desc", "7", "0000000007",
         QStringLiteral("Informação ! | Produto não Cadastrado, tente outro")},
    };
    // The case name doubles as the stored description. The rows go in before the first lookup, and
    // five of the tables share code 0007, so a lookup that read the wrong one would come back with
    // another case's name.
    for (const auto& c : cases) linha(c.alias, {{c.codeField, c.stored}, {c.nameField, c.name}});
    CLOSE_ALL();
    for (const auto& c : cases) {
        d->setValue("COD", c.typed);
        EXPECT_TRUE(c.pega(*d, "COD", "NOME")) << c.name;
        EXPECT_EQ(d->value("COD").toString(), c.stored) << c.name;
        EXPECT_EQ(texto("NOME"), c.name) << c.name;
        // NOME still holds the name found just above, so the empty value checked below shows that
        // the miss cleared it.
        d->setValue("COD", c.missing);
        d->setFocusNow("NOME");
        EXPECT_FALSE(c.pega(*d, "COD", "NOME")) << c.name;
        EXPECT_EQ(texto("COD"), "") << c.name;
        EXPECT_EQ(texto("NOME"), "") << c.name;
        EXPECT_EQ(d->focused(), "COD") << c.name;
        // The script was last drained before the successful call, so a single message here also
        // proves that the hit was silent.
        EXPECT_EQ(mensagens(), QStringList{c.shown}) << c.name;
    }
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

TEST_F(Campos, TypedCodes) {
    linha("CLI", {{"CLI_Codigo", "000005"}});
    // The single order is of kind S. Its code 3 is therefore taken for service orders and free for
    // sales.
    linha("VB", {{"VB_VS", "S"}, {"VB_Codigo", "0000000003"}});
    linha("BAN", {{"BAN_ID", 1}, {"BAN_Codigo", 237}});
    // Ids and codes run in opposite directions: the last row by id holds code 4, the last by code
    // holds 9. The two ways of proposing a number thus give different results further down.
    linha("CEM", {{"CEM_Id", 1}, {"CEM_Codigo", "0000000009"}});
    linha("CEM", {{"CEM_Id", 2}, {"CEM_Codigo", "0000000004"}});
    const QString taken = QStringLiteral("Informação ! | Código já Cadastrado, tente outro");
    const QString takenId = QStringLiteral("Informação ! | Código já cadastrado, tente outro.");

    d->setValue("COD", "5");
    // False means the code was taken. The field then already holds a replacement, here 5 + 1
    // filled with zeros to the width of 6, so the user sees a new code together with the message.
    EXPECT_FALSE(EXISTECOD(*d, "COD", "CLI", 1, 6, "CLI_Codigo"));
    EXPECT_EQ(texto("COD"), "000006");
    EXPECT_EQ(mensagens(), QStringList{taken});
    d->setValue("COD", "12");
    EXPECT_TRUE(EXISTECOD(*d, "COD", "CLI", 1, 6, "CLI_Codigo"));
    // A free code passes, but it is still rewritten to its full width, 12 becoming 000012.
    EXPECT_EQ(texto("COD"), "000012");

    // Sales and service orders: the kind decides.
    d->setValue("COD", "3");
    EXPECT_TRUE(EXISTECODVBOS(*d, "COD", "VB", 1, 10, "VB_Codigo", "V"));
    EXPECT_FALSE(EXISTECODVBOS(*d, "COD", "VB", 1, 10, "VB_Codigo", "S"));
    EXPECT_EQ(texto("COD"), "0000000004");
    EXPECT_EQ(mensagens(), QStringList{taken});
    // No order of kind V exists, so numbering starts at 1 even though kind S has reached 3.
    EXPECT_TRUE(BUSCA_PROXCODVBOS(*d, "VB", 10, "COD", "VB_Codigo", "V"));
    EXPECT_EQ(texto("COD"), "0000000001");

    // Bank numbers.
    d->setValue("NUM", 237);
    EXPECT_FALSE(EXISTECODNUMERICO(*d, "NUM", "BAN", 2, "BAN_Codigo"));
    EXPECT_DOUBLE_EQ(d->num("NUM"), 238);
    EXPECT_EQ(mensagens(), QStringList{takenId});
    // NUM holds the 238 proposed by the refusal, and that number passes the same check when it is
    // sent again.
    EXPECT_TRUE(EXISTECODNUMERICO(*d, "NUM", "BAN", 2, "BAN_Codigo"));

    // The proposal of a cheque code follows code order; a taken code is replaced
    // from the row with the highest id.
    EXPECT_TRUE(BUSCA_PROXCOD(*d, "CEM", 10, "COD", "CEM_Codigo", 2));
    EXPECT_EQ(texto("COD"), "0000000010");
    d->setValue("COD", "9");
    EXPECT_FALSE(EXISTECOD(*d, "COD", "CEM", 2, 10, "CEM_Codigo"));
    // The row with id 2 holds code 4, so the replacement is 4 + 1 = 5, although the code refused
    // was 9. Ordering by code would have given 10, as in the proposal above.
    EXPECT_EQ(texto("COD"), "0000000005");
    EXPECT_EQ(mensagens(), QStringList{taken});

    // Product codes are right-aligned and never renumbered: a taken one empties the field.
    linha("PRO", {{"PRO_Codigo", "        15"}});
    d->setValue("COD", "15");
    EXPECT_FALSE(EXISTECODPRO(*d, "COD", "PRO", 1));
    EXPECT_EQ(texto("COD"), "");
    EXPECT_EQ(mensagens(), QStringList{taken});
    d->setValue("COD", "16 ");
    EXPECT_TRUE(EXISTECODPRO(*d, "COD", "PRO", 1));
    // The trailing blank typed after 16 doesn't count in the alignment: the digits still end in
    // the tenth place. startsWith pins those ten characters and leaves open what may follow them.
    EXPECT_TRUE(d->value("COD").toString().startsWith("        16"));
}

// A code check and the credit figures read tables a screen may be browsing:
// each leaves them in the order they had, on the row they were on or at
// their end, whether it found something there or not.
TEST_F(Campos, ReadersKeepTheTablesOrderAndRowOrEnd) {
    // Code 5 is stored before code 2, so record order and code order differ. A check that left the
    // table sorted by code could not pass for one that restored order 0.
    linha("CLI", {{"CLI_Codigo", "000005"}, {"CLI_Nome", "BIA"}});
    linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "ANA"}});
    for (const char* cli : {"000001", "000002"}) {
        linha("REC", {{"REC_Codigo", QString("0000") + cli}, {"REC_CodCli", cli}, {"REC_Valor", 10.0}});
        linha("CHE", {{"CHE_Codigo", QString("0000") + cli}, {"CHE_CodCli", cli}, {"CHE_Valor", 5.0}});
    }
    // Builds a reader for one typed code. The return value is ignored and the messages are
    // drained, because only the state of the table matters here and a taken code shows a message.
    const auto codigo = [this](const char* typed) {
        return [this, typed] {
            d->setValue("COD", typed);
            EXISTECOD(*d, "COD", "CLI", 1, 6, "CLI_Codigo");
            mensagens();
        };
    };
    struct {
        const char* name;
        const char* alias;
        // Run with the table already open and positioned. The taken code 5 and the rows of
        // customer 000001 sit on row 1, while the test starts on row 2 or past it, so a reader
        // that stays on what it found is caught.
        std::function<void()> le;
    } readers[] = {
        {"code check, code taken", "CLI", codigo("5")},
        {"code check, code free", "CLI", codigo("9")},
        {"credit figures, REC", "REC", [] { CALCULA_SIFI("000001"); }},
        {"credit figures, CHE", "CHE", [] { CALCULA_SIFI("000001"); }},
    };
    for (const auto& r : readers)
        for (const bool noFim : {false, true}) {
            const std::string caso = std::string(r.name) + (noFim ? ", at the end" : ", on row 2");
            engine::Table& t = abre(r.alias);
            // Order 0 is record order. Each table read here has two rows, so row 2 is the last and
            // one skip from it reaches the end.
            t.setOrder(0);
            t.goTo(2);
            if (noFim) t.skip();
            // Confirms the starting position first; without it a wrong start could look like a
            // reader that failed to restore the table.
            ASSERT_EQ(t.eof(), noFim) << caso;
            r.le();
            EXPECT_EQ(t.order(), 0) << caso;
            EXPECT_EQ(t.eof(), noFim) << caso;
            // The record number is compared just for the row case; at the end, eof is the state
            // that has to survive.
            if (!noFim) EXPECT_EQ(t.recNo(), 2) << caso;
        }
}

TEST_F(Campos, TimeField) {
    const QString invalido =
        QStringLiteral("Informação | Horário inválido, digite um horário válido entre 0:00 e 23:59");
    // A single minute digit counts as units, so 07:5 becomes 07:05 and not 07:50, and a lone 9
    // becomes 09:00. Blank is accepted as 00:00, the same value that a refused time falls back to,
    // so the return value and the message are what tell the two apart.
    struct {
        const char* name;
        QString typed;
        bool ok;
        QString shown;
    } cases[] = {
        {"one-digit minutes", "07:5", true, "07:05"},
        {"midnight refused", "24:00", false, "00:00"},
        {"blank", "     ", true, "00:00"},
        {"blank minutes", "9", true, "09:00"},
        {"last minute", "23:59", true, "23:59"},
        {"sixty minutes", "12:60", false, "00:00"},
    };
    for (const auto& c : cases) {
        d->setValue("HORA", c.typed);
        EXPECT_EQ(FORMATA_HORA(*d, "HORA"), c.ok) << c.name;
        EXPECT_EQ(d->value("HORA").toString(), c.shown) << c.name;
        EXPECT_EQ(mensagens(), c.ok ? QStringList{} : QStringList{invalido}) << c.name;
    }
}

TEST_F(Campos, PeriodDayAndCaptions) {
    d->setValue("DATA", QDate(2024, 3, 9));
    // An end date one day before the start is refused, and the field is emptied and focused. The
    // next call relies on that: it finds the field blank, which passes.
    EXPECT_FALSE(CHECADATAFINAL(*d, QDate(2024, 3, 10), "DATA"));
    EXPECT_TRUE(d->date("DATA").isNull());
    EXPECT_EQ(d->focused(), "DATA");
    EXPECT_EQ(
        mensagens(),
        QStringList{QStringLiteral("Informação | A Data Final deve ser igual ou maior que a Data Inicial")});
    EXPECT_TRUE(CHECADATAFINAL(*d, QDate(2024, 3, 10), "DATA"));  // blank end date
    d->setValue("DATA", QDate(2024, 3, 10));
    EXPECT_TRUE(CHECADATAFINAL(*d, QDate(2024, 3, 9), "DATA"));
    // The limit is inclusive: a period may start and end on the same day.
    EXPECT_TRUE(CHECADATAFINAL(*d, QDate(2024, 3, 10), "DATA"));

    struct {
        const char* name;
        double dia;
        const char* espacamento;
        bool ok;
        double after;
    } dias[] = {
        {"zero under Todo Dia", 0, "Todo Dia", false, 1},
        {"32 under Todo Dia", 32, "Todo Dia do Mês", false, 1},
        {"31 under Todo Dia", 31, "Todo Dia", true, 31},
        {"45 days spacing", 45, "Nro. de Dias", true, 45},
    };
    for (const auto& c : dias) {
        d->setValue("DIA", c.dia);
        EXPECT_EQ(CHECADIA31(*d, "DIA", c.espacamento), c.ok) << c.name;
        EXPECT_DOUBLE_EQ(d->num("DIA"), c.after) << c.name;
        EXPECT_EQ(mensagens().size(), c.ok ? 0 : 1) << c.name;
    }

    // The caption is both returned and set on the field, in its short form for a day count.
    EXPECT_EQ(TITDN(*d, QStringLiteral("Número de Dias"), "ROTULO"), "Nro.Dias");
    EXPECT_EQ(d->caption("ROTULO"), "Nro.Dias");
    EXPECT_EQ(TITDN(*d, "Todo Dia", "ROTULO"), "Todo Dia");
    EXPECT_EQ(TITDNVB(*d, "Nro. de Dias", "ROTULO"), "Nro.Dias");
    EXPECT_EQ(TITDNVB(*d, QStringLiteral("Número de Dias"), "ROTULO"), "Todo Dia");
}

TEST_F(Campos, DownPaymentAndCommission) {
    // One cent above the total is enough for a refusal, which sets the down payment to 0. An
    // amount equal to the total passes.
    d->setValue("VALOR", 100.01);
    EXPECT_FALSE(CHECAEV(*d, "VALOR", 100));
    EXPECT_DOUBLE_EQ(d->num("VALOR"), 0);
    d->setValue("VALOR", 100);
    EXPECT_TRUE(CHECAEV(*d, "VALOR", 100));
    d->setValue("VALOR", 50);
    EXPECT_FALSE(CHECAVALORENTRADA(*d, "VALOR", 49.99));
    EXPECT_DOUBLE_EQ(d->num("VALOR"), 0);
    // A computed total a hair below the typed amount is the same money.
    const double total = 0.7 - 0.4;
    // Guards the premise: in binary floating point 0.7 - 0.4 falls just short of 0.3. A plain
    // comparison would then refuse a down payment of 0.3 against a total of 0.3.
    ASSERT_LT(total, 0.3);
    d->setValue("VALOR", 0.3);
    EXPECT_TRUE(CHECAEV(*d, "VALOR", total));
    EXPECT_TRUE(CHECAVALORENTRADA(*d, "VALOR", total));
    EXPECT_DOUBLE_EQ(d->num("VALOR"), 0.3);
    // Read from the script directly, because the kind of message matters here and mensagens drops
    // it. Two entries for five calls show that the accepted amounts were silent. The script has to
    // be cleared by hand afterwards.
    const auto shown = script->messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].kind, "alert");
    EXPECT_EQ(shown[0].text, "A Entrada precisa ser menor ou igual ao valor total.");
    EXPECT_EQ(shown[1].kind, "info");
    EXPECT_EQ(shown[1].text,
              QStringLiteral("O valor da entrada deve ser menor que o valor total a ser pago."));
    script->clear();

    d->setValue("COMI", 5);
    EXPECT_TRUE(CHECAEXISTEVEN(*d, "0001", "COMI"));
    EXPECT_DOUBLE_EQ(d->num("COMI"), 5);
    // A blank salesperson can't earn a commission: the value goes to 0 with one message and the
    // focus on COMI, yet the check returns true. With COMI disabled, as tested below, a blank code
    // returns false.
    EXPECT_TRUE(CHECAEXISTEVEN(*d, "    ", "COMI"));
    EXPECT_DOUBLE_EQ(d->num("COMI"), 0);
    EXPECT_EQ(d->focused(), "COMI");
    EXPECT_EQ(mensagens().size(), 1);
    d->setEnabled("COMI", false);
    EXPECT_FALSE(CHECAEXISTEVEN(*d, "", "COMI"));

    // The commission is 2.5% of 494, which is 12.35. Modes AltLancRec and NovoUma write it to the
    // field; Novo and Consultar leave the 7 that was there. The call returns true in the four
    // modes, so the field alone shows the difference.
    struct {
        reg::Modo modo;
        double want;
    } modos[] = {{reg::Modo::AltLancRec, 12.35},
                 {reg::Modo::NovoUma, 12.35},
                 {reg::Modo::Novo, 7},
                 {reg::Modo::Consultar, 7}};
    for (const auto& m : modos) {
        d->setValue("COMI", 7);
        EXPECT_TRUE(CALCCOMI(*d, 2.5, 494, "COMI", m.modo));
        EXPECT_DOUBLE_EQ(d->num("COMI"), m.want) << reg::textoModo(m.modo);
    }
}

TEST_F(Campos, SettleSeveralAmounts) {
    const QString descMaior =
        QStringLiteral("Informação | O valor do desconto deve ser menor ou igual ao valor total.");
    const QString pagoMaior = QStringLiteral(
        "Informação | O valor que será pago deve ser menor ou igual ao valor total com desconto.");

    // A discount of 150 on a total of 100 is dropped to 0. The amount to pay is then reset to the
    // full 100, replacing the 80 typed, and TOTALD receives the total after discount. The check
    // still returns true, so the message is the sign of the correction.
    d->setValue("DESC", 150);
    d->setValue("VALOR", 80);
    EXPECT_TRUE(CHECAVAPAGAR(*d, 100, "VALOR", "DESC", "TOTALD"));
    EXPECT_DOUBLE_EQ(d->num("DESC"), 0);
    EXPECT_DOUBLE_EQ(d->num("VALOR"), 100);
    EXPECT_DOUBLE_EQ(d->num("TOTALD"), 100);
    EXPECT_EQ(mensagens(), QStringList{descMaior});

    // A discount of 10 leaves 90 to pay, so the 95 typed is cut to 90. Here the discount is valid
    // and stays; the amount is what gets corrected and focused.
    d->setValue("DESC", 10);
    d->setValue("VALOR", 95);
    EXPECT_TRUE(CHECAVAPAGARPAG(*d, 100, "VALOR", "DESC"));
    EXPECT_DOUBLE_EQ(d->num("VALOR"), 90);
    EXPECT_EQ(d->focused(), "VALOR");
    EXPECT_EQ(mensagens(), QStringList{pagoMaior});

    // Receivables compare to the cent, payables as they are.
    d->setValue("DESC", 0.1);
    d->setValue("VALOR", 99.9);
    EXPECT_TRUE(CHECAVAPAGAR(*d, 100.004, "VALOR", "DESC"));
    EXPECT_TRUE(mensagens().isEmpty());
    // Payables allow 100.004 - 0.1 = 99.904, so 99.905 is over by a thousandth and is reported.
    // DESC still holds the 0.1 set above.
    d->setValue("VALOR", 99.905);
    EXPECT_TRUE(CHECAVAPAGARPAG(*d, 100.004, "VALOR", "DESC"));
    EXPECT_EQ(mensagens(), QStringList{pagoMaior});
}

TEST_F(Campos, FinancialSituationWindow) {
    linha(
        "REC",
        {{"REC_CodCli", "000001"}, {"REC_Venc", QDate::currentDate()}, {"REC_Valor", 80}, {"REC_Can", "N"}});
    linha("CHE", {{"CHE_CodCli", "000001"}, {"CHE_Valor", 20}, {"CHE_Situ", "V"}});
    CLOSE_ALL();
    // Maps each figure to the dialog field that receives it. The ids don't match their roles: DESC
    // shows what is not yet overdue, TOTALD the total and FANTA whether a cheque came back.
    CamposSifi c;
    c.codigo = "COD";
    c.nome = "NOME";
    c.atraso = "VALOR";
    c.emDia = "DESC";
    c.cheques = "COMI";
    c.total = "TOTALD";
    c.voltou = "FANTA";
    d->setValue("COD", "  ");
    EXPECT_FALSE(CHECAR_SIFI(*d, c));
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Informação | O Cliente precisa ser preenchido")});
    d->setValue("COD", "1");
    EXPECT_TRUE(CHECAR_SIFI(*d, c));
    EXPECT_EQ(texto("COD"), "000001");
    // The receivable falls due today and counts as on time, not as overdue.
    EXPECT_DOUBLE_EQ(d->num("DESC"), 80);
    // The cheque of 20 has CHE_Situ V. It stays out of the total, which is 80 and not 100, but it
    // turns FANTA to Sim.
    EXPECT_DOUBLE_EQ(d->num("TOTALD"), 80);
    EXPECT_EQ(texto("FANTA"), "Sim");
    // Clears the customer code along with the figures and puts the focus back on it, ready for
    // another customer.
    LIMPAR_SIFI(*d, c);
    EXPECT_EQ(texto("COD"), "");
    EXPECT_DOUBLE_EQ(d->num("DESC"), 0);
    EXPECT_DOUBLE_EQ(d->num("TOTALD"), 0);
    EXPECT_EQ(texto("FANTA"), "");
    EXPECT_EQ(d->focused(), "COD");
}

// The record a save writes is the one the code field keeps (its check's, or
// mostraCadastro's for a stored code). A field the dialog lacks (its name
// misspelt in the save) or a code shown without its record kept is the
// screen's fault: thrown, never taken for "no screen", which would write
// whatever record holds the code at the save.
TEST_F(Campos, TheRecordASaveWritesIsTheOneItsFieldKeeps) {
    linha("CLI", {{"CLI_Codigo", "000012"}, {"CLI_Nome", "ANA"}, {"CLI_AI", "A"}});
    linha("CLI", {{"CLI_Codigo", "000013"}, {"CLI_Nome", "BETO"}, {"CLI_AI", "A"}});
    CLOSE_ALL();
    // Types a code and runs the lookup, which leaves the record it found attached to COD.
    const auto checado = [&](const char* codigo) {
        d->setValue("COD", codigo);
        EXPECT_TRUE(PEGA_NOMECLI(*d, "COD", "NOME"));
    };
    struct {
        const char* name;
        std::function<void()> tela;
        const char* campo;
        const char* alias;
        QString codigo;  // the record's; "-": thrown
        // Record number within the table: ANA was added first and is 1, BETO is 2. A blank field
        // gives 0 with an empty code, and that is a valid answer, not an error.
        int registro;
    } cases[] = {
        {"found by the check", [&] { checado("12"); }, "COD", "CLI", "000012", 1},
        {"shown from a stored row", [&] { mostraCadastro(*d, "COD", "NOME", "CLI", "000013"); }, "COD", "CLI",
         "000013", 2},
        {"left blank", [&] { d->setValue("COD", ""); }, "COD", "CLI", "", 0},
        {"the field's name misspelt", [&] { checado("12"); }, "CODIGO", "CLI", "-", 0},
        {"another code put in the field, unchecked",
         [&] {
             checado("12");
             d->setValue("COD", "000013");
         },
         "COD", "CLI", "-", 0},
        {"a code and no record kept", [&] { d->setValue("COD", "000012"); }, "FANTA", "CLI", "-", 0},
        {"kept of another register", [&] { checado("12"); }, "COD", "FOR", "-", 0},
    };
    for (const auto& c : cases) {
        // Drops the record kept by the previous case. Without this, a case that keeps none could
        // pass or fail on a leftover.
        d->setData("COD", {});
        // FANTA gets a code that exists in CLI but no record with it. The case that asks for FANTA
        // has to throw instead of searching for that code.
        d->setValue("FANTA", "000012");
        c.tela();
        if (QString(c.codigo) == "-") {
            // Four different faults end here: a field the dialog lacks, a code that no longer
            // matches the record kept, a code with no record, and a record kept of CLI when FOR is
            // asked for.
            EXPECT_THROW(cadastroDoCampo(*d, c.campo, c.alias), engine::Error) << c.name;
            continue;
        }
        const CadastroLido lido = cadastroDoCampo(*d, c.campo, c.alias);
        EXPECT_EQ(lido.codigo(), c.codigo) << c.name;
        EXPECT_EQ(lido.registro(), c.registro) << c.name;
    }
    mensagens();
}

}  // namespace
