// The engine's tables against independent readers and writers (Debian's
// python3-dbfread and python3-dbf, run with the system interpreter).
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScript = QStringLiteral(CORVANE_SOURCE_DIR "/tests/engine/dbf_interop.py");

QByteArray runPython(const QStringList& args) {
    QProcess p;
    p.start(kPython, QStringList{kScript} + args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "python failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

class Interop : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        if (!QFileInfo(kPython).isExecutable()) GTEST_SKIP() << "no /usr/bin/python3";
    }
};

}  // namespace

TEST_F(Interop, DbfreadReadsWhatTheEngineWrites) {
    const QString path = file("ENG.DBF");
    Table::create(path, {{"CODIGO", FieldType::Character, 6, 0},
                         {"OBS", FieldType::Character, 300, 0},
                         {"VALOR", FieldType::Numeric, 14, 2},
                         {"QTD", FieldType::Numeric, 14, 3},
                         {"DATA", FieldType::Date, 8, 0},
                         {"COBM", FieldType::Logical, 1, 0}});
    {
        auto t = Table::open(path, OpenMode::Shared);
        ASSERT_TRUE(t->append());
        t->setValue("CODIGO", "000001");
        t->setValue("OBS",
                    QStringLiteral("Ação – ") + QString(290, QLatin1Char('y')) + QStringLiteral("FIM"));
        t->setValue("VALOR", 1234.56);
        t->setValue("QTD", -0.125);
        t->setValue("DATA", QDate(2016, 12, 28));
        t->setValue("COBM", true);
        t->unlock();
        ASSERT_TRUE(t->append());
        t->setValue("CODIGO", "000002");
        t->unlock();
        ASSERT_TRUE(t->append());
        t->setValue("CODIGO", "000003");
        t->deleteRow();
        t->unlock();
    }
    const QJsonObject o = QJsonDocument::fromJson(runPython({"read", path})).object();
    const QJsonArray fields = o["fields"].toArray();
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[1].toArray(), QJsonArray({"OBS", "C", 300, 0}));
    EXPECT_EQ(fields[3].toArray(), QJsonArray({"QTD", "N", 14, 3}));
    const QJsonArray recs = o["records"].toArray();
    ASSERT_EQ(recs.size(), 2);
    const QJsonObject r1 = recs[0].toObject();
    EXPECT_EQ(r1["CODIGO"].toString(), "000001");
    EXPECT_EQ(r1["OBS"].toString(),
              (QStringLiteral("Ação – ") + QString(290, QLatin1Char('y')) + QStringLiteral("FIM")).left(300));
    EXPECT_DOUBLE_EQ(r1["VALOR"].toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(r1["QTD"].toDouble(), -0.125);
    EXPECT_EQ(r1["DATA"].toString(), "2016-12-28");
    EXPECT_EQ(r1["COBM"].toBool(), true);
    const QJsonObject r2 = recs[1].toObject();
    EXPECT_TRUE(r2["DATA"].isNull());  // blank date
    EXPECT_EQ(r2["COBM"].toBool(), false);
    ASSERT_EQ(o["deleted"].toArray().size(), 1);
    EXPECT_EQ(o["deleted"].toArray()[0].toObject()["CODIGO"].toString(), "000003");
}

TEST_F(Interop, EngineReadsWhatPythonDbfWrites) {
    const QString path = file("py.dbf");
    runPython({"write", path});
    auto t = Table::open(file("PY"), OpenMode::Exclusive);
    ASSERT_EQ(t->fieldCount(), 5);
    EXPECT_EQ(t->fieldDef(1).width, 40);
    EXPECT_EQ(t->fieldDef(2).decimals, 2);
    EXPECT_EQ(t->recCount(), 3);
    t->goTop();
    EXPECT_EQ(t->str("codigo"), QString("000001"));
    EXPECT_EQ(t->str("NOME").trimmed(), QStringLiteral("Conceição"));
    EXPECT_DOUBLE_EQ(t->num("VALOR"), 1234.5);
    EXPECT_EQ(t->date("DATA"), QDate(2016, 12, 28));
    EXPECT_TRUE(t->logical("ATIVO"));
    t->skip();
    EXPECT_EQ(t->str("NOME").trimmed(), QStringLiteral("Ação € “x”"));
    EXPECT_DOUBLE_EQ(t->num("VALOR"), -0.25);
    EXPECT_FALSE(t->date("DATA").isValid());
    EXPECT_FALSE(t->logical("ATIVO"));
    t->skip();
    EXPECT_TRUE(t->eof());  // the third row is flagged deleted
    EXPECT_EQ(t->keyCount(), 2);

    // And the engine's changes stay readable by the other side.
    t->goTop();
    t->setValue("NOME", QStringLiteral("Mudança"));
    t->commit();
    t.reset();
    const QJsonObject o = QJsonDocument::fromJson(runPython({"read", path})).object();
    EXPECT_EQ(o["records"].toArray()[0].toObject()["NOME"].toString(), QStringLiteral("Mudança"));
}
