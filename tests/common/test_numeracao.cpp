// Next codes and ids, and the code taken at save time.
#include <sys/wait.h>
#include <unistd.h>

#include <QSet>
#include <cstdio>

#include "common/numeracao.h"
#include "commonscreens/campos_codigo.h"
#include "kit/browse.h"
#include "support/pasta.h"

namespace {

// Checks how codes and ids are proposed and how they are claimed when a row is saved. PROXCOD and
// GETNEXTID look at the rows present and answer one past the highest, reserving nothing.
// APPENDCODIGO and APPENDID add the row, settle its number at that moment and leave the row
// locked, so the caller must unlock it. Two stations can therefore be offered the same code, and
// the forked processes below show that the stored ones still differ. The last test covers BUSCA,
// which positions a table and its grid on a searched value.
class Numeracao : public PastaComTabelas {};

TEST_F(Numeracao, EmptyTablesStartAtOne) {
    OPEN_FILES({"GRP", "CLI", "SER", "VB", "BAN", "COB"});
    EXPECT_EQ(PROXCOD("GRP", 4, "GRP_Codigo"), "0001");
    EXPECT_EQ(PROXCOD("CLI", 6, "CLI_Codigo"), "000001");
    EXPECT_EQ(PROXCOD("SER", 10, "SER_Codigo"), "0000000001");
    EXPECT_EQ(PROXCOD("VB", 10, "VB_Codigo", 1, "V"), "0000000001");
    EXPECT_EQ(GETNEXTID("BAN", "BAN_ID", 1), 1.0);
    EXPECT_EQ(GETNEXTID("BAN", "BAN_Codigo", 2), 1.0);
    EXPECT_EQ(GETNEXTID("COB", "COB_ID", 1), 1.0);
}

TEST_F(Numeracao, NextCodeFollowsTheHighestInCodeOrder) {
    // Appended out of order: the code order decides, not the physical order.
    linha("CLI", {{"CLI_Codigo", "000007"}});
    linha("CLI", {{"CLI_Codigo", "000003"}});
    // 000007 is the highest although 000003 was appended last, so the answer is 000008 and not
    // 000004.
    EXPECT_EQ(PROXCOD("CLI", 6, "CLI_Codigo"), "000008");
    linha("BAN", {{"BAN_ID", 9}, {"BAN_Codigo", 341}});
    linha("BAN", {{"BAN_ID", 2}, {"BAN_Codigo", 1}});
    EXPECT_EQ(GETNEXTID("BAN", "BAN_ID", 1), 10.0);
    // Each field is numbered by its own highest value: 341 gives 342 here, while the ids of the
    // same rows gave 10.
    EXPECT_EQ(GETNEXTID("BAN", "BAN_Codigo", 2), 342.0);

    // The table keeps the order it had.
    engine::Table& cli = abre("CLI");
    // PROXCOD has to look in code order, so it must put the caller's order back; a screen showing
    // the table would otherwise change its sorting.
    cli.setOrder(2);
    PROXCOD("CLI", 6, "CLI_Codigo");
    EXPECT_EQ(cli.order(), 2);
}

TEST_F(Numeracao, DeletedHighestCodeIsGivenAgain) {
    linha("GRP", {{"GRP_Codigo", "0001"}});
    linha("GRP", {{"GRP_Codigo", "0002"}});
    engine::Table& grp = abre("GRP");
    grp.setOrder(1);
    ASSERT_TRUE(grp.seek("0002"));
    ASSERT_TRUE(grp.lock());
    grp.deleteRow();
    grp.unlock();
    // With 0002 deleted the highest remaining code is 0001, so 0002 comes up again: a code is
    // unique among present rows, not over time.
    EXPECT_EQ(PROXCOD("GRP", 4, "GRP_Codigo"), "0002");
}

TEST_F(Numeracao, SalesAndServiceOrdersAreNumberedApart) {
    linha("VB", {{"VB_VS", "V"}, {"VB_Codigo", "0000000004"}});
    linha("VB", {{"VB_VS", "S"}, {"VB_Codigo", "0000000010"}});
    // The last argument picks the series: "V" continues from 4 and does not see the 10 stored
    // under "S".
    EXPECT_EQ(PROXCOD("VB", 10, "VB_Codigo", 1, "V"), "0000000005");
    EXPECT_EQ(PROXCOD("VB", 10, "VB_Codigo", 1, "S"), "0000000011");
    linha("VB", {{"VB_VS", "S"}, {"VB_Codigo", "0000000011"}});
    EXPECT_EQ(PROXCOD("VB", 10, "VB_Codigo", 1, "V"), "0000000005");
}

TEST_F(Numeracao, TakenCodeIsReplacedAtSave) {
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "ANA"}});
    OPEN_FILES({"CLI"});

    struct {
        const char* name;
        QString typed;
        QString stored;
        bool changed;
    } cases[] = {
        {"taken code gets the next one", "1", "000002", true},
        {"free code kept, zero-filled", "15", "000015", false},
        {"taken again after the previous save", "2", "000016", true},
        {"blank code draws the next one", "      ", "000017", true},
    };
    // The cases build on each other and cannot be reordered. "2" is taken because the first case
    // stored it, and its replacement is 000016, following the 000015 of the second case, not the
    // free 000003.
    for (const auto& c : cases) {
        // Passed by reference: it goes in as typed and comes back as stored.
        QString code = c.typed;
        bool trocou = false;
        ASSERT_TRUE(APPENDCODIGO("CLI", 6, "CLI_Codigo", code, trocou)) << c.name;
        engine::Table& cli = abre("CLI");
        EXPECT_EQ(cli.str("CLI_Codigo"), c.stored) << c.name;
        EXPECT_TRUE(cli.isLocked()) << c.name;
        cli.unlock();
        EXPECT_EQ(code, c.stored) << c.name;
        EXPECT_EQ(trocou, c.changed) << c.name;
    }
    // Still the first message after four saves: APPENDCODIGO reports a replaced code through
    // trocou alone, and telling the user is up to the caller.
    AVISO_NOVOCODIGO("000017");
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].kind, "info");
    EXPECT_EQ(script->messages()[0].title, "Aviso !");
    EXPECT_EQ(script->messages()[0].text, QStringLiteral("Novo Código:000017"));
}

TEST_F(Numeracao, IdsAreDrawnAtSave) {
    OPEN_FILES({"GPA"});
    EXPECT_EQ(APPENDID("GPA", "GPA_ID"), 1.0);
    // APPENDID leaves its new row locked too.
    abre("GPA").unlock();
    EXPECT_EQ(APPENDID("GPA", "GPA_ID"), 2.0);
    abre("GPA").unlock();
    EXPECT_EQ(abre("GPA").recCount(), 2);
}

// Several workstations saving at once with the same proposed code: every
// stored code differs.
TEST_F(Numeracao, WorkstationsSavingAtOnceNeverShareACode) {
    // Handles open at the fork would be shared with the children, file position included. Each
    // child has to open its own, as a separate workstation does.
    CLOSE_ALL();
    const int kProcessos = 4;
    const int kLinhas = 15;
    // Every workstation has its tables open before any starts saving.
    int pronto[2], vai[2];
    ASSERT_EQ(pipe(pronto), 0);
    ASSERT_EQ(pipe(vai), 0);
    QList<pid_t> filhos;
    for (int p = 0; p < kProcessos; ++p) {
        const pid_t pid = fork();
        // Leaves the loop without asserting, so the children already running still get released;
        // the count is checked further down.
        if (pid < 0) break;
        if (pid == 0) {
            int rc = 0;
            try {
                OPEN_FILES({"CLI"});
            } catch (const std::exception& e) {
                fprintf(stderr, "workstation %d: %s\n", p, e.what());
                rc = 3;
            }
            char b = 1;
            // Reached even when opening failed, because the parent waits for a byte from each
            // child. The exit codes tell failures apart: 2 a refused append, 3 an exception, 4 a
            // broken pipe.
            if (write(pronto[1], &b, 1) != 1 || read(vai[0], &b, 1) != 1) _exit(4);
            try {
                for (int i = 0; rc == 0 && i < kLinhas; ++i) {
                    // Proposes the same code on every save, so from the second save on it is
                    // already taken and a new one must be drawn in competition.
                    QString code = "1";
                    bool trocou = false;
                    if (!APPENDCODIGO("CLI", 6, "CLI_Codigo", code, trocou)) rc = 2;
                    engine::areas().area("CLI").unlock();
                }
                CLOSE_ALL();
            } catch (const std::exception& e) {
                fprintf(stderr, "workstation %d: %s\n", p, e.what());
                rc = 3;
            }
            // Ends the child at once, without running the rest of the test or the exit handlers
            // and buffered output copied from the parent.
            _exit(rc);
        }
        filhos << pid;
    }
    // No assertion may return before every child is released and reaped.
    close(pronto[1]);
    for (int p = 0; p < filhos.size(); ++p) {
        char b = 0;
        if (read(pronto[0], &b, 1) != 1) break;
    }
    // Four bytes, one for each child to read; their value does not matter.
    const char go[kProcessos] = {};
    const bool released = write(vai[1], go, kProcessos) == kProcessos;
    for (int fd : {pronto[0], vai[0], vai[1]}) close(fd);
    EXPECT_TRUE(released);
    ASSERT_EQ(filhos.size(), kProcessos);
    for (pid_t pid : filhos) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    engine::Table& cli = abre("CLI");
    // A set drops repeats, so 60 entries for 4 x 15 = 60 rows prove that no code was stored twice.
    QSet<QString> codes;
    for (cli.goTop(); !cli.eof(); cli.skip()) codes.insert(cli.str("CLI_Codigo"));
    EXPECT_EQ(cli.recCount(), kProcessos * kLinhas);
    EXPECT_EQ(codes.size(), kProcessos * kLinhas);
    // The next code is 000061, so the 60 saves also left no gaps.
    EXPECT_EQ(PROXCOD("CLI", 6, "CLI_Codigo"),
              QString("%1").arg(kProcessos * kLinhas + 1, 6, 10, QChar('0')));
}

TEST_F(Numeracao, GridSearchStopsAtOrAfterTheValue) {
    for (const char* nome : {"ANA", "CARLOS", "MARIA"}) linha("CLI", {{"CLI_Nome", nome}});
    engine::Table& cli = abre("CLI");
    struct {
        const char* name;
        QString value;
        QString nome;
    } cases[] = {
        {"exact", "CARLOS", "CARLOS"},
        {"between", "BE", "CARLOS"},
        {"past the end goes to the last row", "ZZ", "MARIA"},
    };
    for (const auto& c : cases) {
        // Without an exact match the search stops at the next higher name, "BE" giving CARLOS;
        // past the last name it falls back to the last row. A null grid moves the table alone.
        BUSCA("CLI", 2, c.value, nullptr);
        EXPECT_EQ(cli.str("CLI_Nome").trimmed(), c.nome) << c.name;
        EXPECT_EQ(cli.order(), 2) << c.name;
    }
    // The grid follows the table: its current row is the row found, in the
    // order it shows.
    kit::Browse grid(cli);
    grid.column("Nome", "CLI_Nome");
    // Starts the grid in another order, so that BUSCA has to change the order and bring the grid
    // along.
    cli.setOrder(1);
    grid.refresh();
    BUSCA("CLI", 2, "ZZ", &grid);
    // Rows count from 0: MARIA is the third name in the order searched.
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.cell(grid.currentRow(), 0).trimmed(), "MARIA");
}

}  // namespace
