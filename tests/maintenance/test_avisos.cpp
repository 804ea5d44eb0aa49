// Start-up notices, backup reminder and help links.
#include "common/routines.h"
#include "commonscreens/validacoes.h"
#include "kit/browse.h"
#include "kit/msg.h"
#include "maintenance/avisos.h"
#include "support/pasta.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the start-up notices, the backup reminder and the help links as the program would, with
// AMB() fields as switches and a script standing in for the user. Each test sets the switches or
// table rows, calls one manut routine, then checks the recorded messages and dialogs, the routine
// calls, or which tables are open. AMB() is shared state, so each case sets the fields it depends
// on before the call.
class Avisos : public PastaComTabelas {
protected:
    void SetUp() override {
        PastaComTabelas::SetUp();
        AMB_PADROES();
        // EstoqueMinimo expects quantities with this picture's three decimals, such as 2,000.
        AMB().AMB_PICTUREQ15 = u"@E 999,999,999.999"_s;
    }
};

}  // namespace

TEST_F(Avisos, AgendaDePagarPorChaveEPermissao) {
    QList<QVariantList> chamadas;
    // Stands in for the payables screen: it records its arguments and checks that the caller
    // opened the three tables first.
    REGISTRA_ROTINA(Rotina::MANUT_PAG, [&](const QVariantList& a) {
        chamadas << a;
        EXPECT_TRUE(ISOPEN(u"PAG"_s) && ISOPEN(u"PA1"_s) && ISOPEN(u"FOR"_s));
        return QVariant();
    });
    // Only "N" turns the notice off; an empty or unknown key counts as on. The last row has the
    // key on but no permission.
    const struct {
        const char* chave;
        bool permitido;
        bool abre;
    } casos[] = {
        {"N", true, false}, {"", true, true}, {"S", true, true}, {"X", true, true}, {"S", false, false}};
    for (const auto& c : casos) {
        chamadas.clear();
        // Tables left open by the previous case would satisfy the ISOPEN checks above.
        CLOSE_ALL();
        AMB().AMB_MOSTRARPAG = QString::fromLatin1(c.chave);
        AMB().AMB_LOGINSN = AMB().AMB_PERSN = c.permitido ? u"N"_s : u"S"_s;
        AMB().AMB_CODUSU = u"    "_s;
        manut::MOSTRARCPAGAR();
        EXPECT_EQ(chamadas.size(), c.abre ? 1 : 0) << c.chave;
        if (c.abre) {
            EXPECT_EQ(chamadas[0], QVariantList{u"Ini"_s});
        }
    }
    // The first handler holds a reference to chamadas, which ends with this test, so one that
    // captures nothing replaces it.
    REGISTRA_ROTINA(Rotina::MANUT_PAG, [](const QVariantList&) { return QVariant(); });
    // A screen not in the program yet: nothing happens, no table is opened.
    CLOSE_ALL();
    AMB().AMB_LOGINSN = AMB().AMB_PERSN = u"N"_s;
    AMB().AMB_MOSTRARREC = u"S"_s;
    manut::MOSTRARCRECEBER();
    EXPECT_FALSE(ISOPEN(u"REC"_s));
}

TEST_F(Avisos, EstoqueMinimo) {
    // P1 (0 against 0) and P4 (2 against 2) are listed, since equal to the minimum counts. P2 has
    // 5 against 3, and P3 is below its minimum but marked "I".
    const struct {
        const char* codigo;
        const char* desc;
        double quant, emin, emax;
        const char* ai;
    } produtos[] = {{"P1", "ZECA", 0, 0, 10, "A"},
                    {"P2", "BOLA", 5, 3, 10, "A"},
                    {"P3", "CAPA", 0, 4, 0, "I"},
                    {"P4", "ANEL", 2, 2, 8, "A"}};
    for (const auto& p : produtos)
        linha(u"PRO"_s, {{u"PRO_Codigo"_s, QString::fromLatin1(p.codigo)},
                         {u"PRO_Desc"_s, QString::fromLatin1(p.desc)},
                         {u"PRO_Unid"_s, u"UNI"_s},
                         {u"PRO_Quant"_s, p.quant},
                         {u"PRO_EMin"_s, p.emin},
                         {u"PRO_EMAX"_s, p.emax},
                         {u"PRO_AI"_s, QString::fromLatin1(p.ai)}});
    CLOSE_ALL();
    AMB().AMB_MOSTRARESTQMIN = u"S"_s;
    QStringList linhas;
    // Runs while MOSTRARESTQMIN shows its list: it copies the grid as text, then closes the dialog
    // so that the call can return.
    script->onDialog(u"fEstqMin"_s, [&](kit::Dialog& d) {
        EXPECT_EQ(d.title(), u"Produtos com quantidade igual ou abaixo do estoque mínimo"_s);
        kit::Browse& g = d.browse(u"GRID"_s);
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList c;
            for (int k = 0; k < g.columnCount(); ++k) c << g.cell(r, k).trimmed();
            linhas << c.join(u'|');
        }
        d.press(u"Fechar"_s);
    });
    manut::MOSTRARESTQMIN();
    // Sorted by description, so ANEL precedes ZECA although P1 was added first. The last cell is
    // the maximum less the stock: 8 - 2 = 6 and 10 - 0 = 10.
    EXPECT_EQ(linhas, (QStringList{u"P4|ANEL|UN|2|8|2,000|6,000"_s, u"P1|ZECA|UN|0|10|0,000|10,000"_s}));
    EXPECT_FALSE(ISOPEN(u"TRE"_s));

    // Nothing at or below its minimum: no list.
    script->clear();
    engine::Table& pro = abre(u"PRO"_s);
    for (pro.goTop(); !pro.eof(); pro.skip()) {
        pro.lock();
        // 100 is above every minimum in the list, the highest being 4.
        pro.setValue(u"PRO_Quant"_s, 100.0);
        pro.commit();
        pro.unlock();
    }
    CLOSE_ALL();
    manut::MOSTRARESTQMIN();
    EXPECT_TRUE(script->dialogs().isEmpty());
    // PRO must be closed beforehand, or the last check could not tell that the switched-off notice
    // never opened it.
    CLOSE_ALL();
    AMB().AMB_MOSTRARESTQMIN = u"N"_s;
    manut::MOSTRARESTQMIN();
    EXPECT_FALSE(ISOPEN(u"PRO"_s));
}

TEST_F(Avisos, LembreteDeBackup) {
    // The date is passed to VERIFICAUBA, so the expected day counts don't depend on the clock.
    const QDate hoje(2016, 12, 28);
    // Overwrites the date in the first row of UBA; a null date means no backup was ever made.
    auto ultimo = [&](const QDate& d) {
        engine::Table& u = abre(u"UBA"_s);
        u.goTop();
        u.lock();
        u.setValue(u"UBA_Data"_s, d);
        u.commit();
        u.unlock();
        CLOSE_ALL();
    };
    // The question starts at two days: a backup from yesterday, today or even a future date asks
    // nothing.
    const struct {
        QDate data;
        const char* pergunta;
    } casos[] = {
        {QDate(), "O backup nunca foi feito, deseja fazer o backup dos dados ?"},
        {hoje.addDays(-2), "O último backup foi feito a 2 dias atrás, deseja fazer o backup dos dados ?"},
        {hoje.addDays(-1), nullptr},
        {hoje, nullptr},
        {hoje.addDays(3), nullptr},
    };
    for (const auto& c : casos) {
        script->clear();
        ultimo(c.data);
        if (c.pergunta) script->answer(false);
        manut::VERIFICAUBA(hoje);
        if (!c.pergunta) {
            EXPECT_TRUE(script->messages().isEmpty());
            continue;
        }
        // The question, then the advice that follows a "No".
        ASSERT_EQ(script->messages().size(), 2);
        EXPECT_EQ(script->messages()[0].text, QString::fromUtf8(c.pergunta));
        EXPECT_EQ(script->messages()[0].title, u"Confirme"_s);
        EXPECT_TRUE(script->messages()[1].text.startsWith(u"É muito importante fazer o backup"_s));
    }
    // Yes starts the backup, which asks its own question first.
    script->clear();
    ultimo(QDate());
    script->answer(true);
    // Declines the backup's own first question, so the test stops before any file is chosen.
    script->answer(false);
    manut::VERIFICAUBA(hoje);
    EXPECT_TRUE(script->messages().value(1).text.startsWith(u"Essa máquina que está fazendo o Backup"_s));
}

TEST_F(Avisos, LinksDeAjuda) {
    // The list of opened addresses outlives a single test, so it is emptied before counting.
    ABREURL_ABERTAS().clear();
    manut::SUGESTAO();
    manut::SUPORTE();
    manut::VIDEOS();
    ASSERT_EQ(ABREURL_ABERTAS().size(), 3);
    // The version is written out here, so this text has to follow the program's version; only the
    // end of the address is compared.
    EXPECT_TRUE(ABREURL_ABERTAS()[0].endsWith(u"/sugestao.php?versao=4.0.3-28122016&prog=VOKR"_s));
    EXPECT_TRUE(ABREURL_ABERTAS()[1].endsWith(u"/contatoprog.php?versao=4.0.3-28122016&prog=VOKR"_s));
    EXPECT_TRUE(ABREURL_ABERTAS()[2].endsWith(u"/vokrvideos.php"_s));
}
