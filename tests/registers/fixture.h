// A fresh program folder per test with every table created and the tables
// of the register screens open; a headless script answers the dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>
#include <ostream>

#include "data/ambiente.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "kit/headless.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class Cadastros : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        anterior = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        resetAMB();
        AMB().AMB_CLICNPJV = QStringLiteral("N");
        AMB().AMB_FORCNPJV = QStringLiteral("N");
        AMB().AMB_LOGINSN = QStringLiteral("N");
        engine::setNetErr(false);
        CRIA_ARQUIVOS(nullptr);
        script = std::make_unique<kit::Script>();
        abreTudo();
    }
    void TearDown() override {
        script.reset();
        CLOSE_ALL();
        QDir::setCurrent(anterior);
    }

    // The tables the register menu items open.
    void abreTudo() {
        OPEN_FILES({"CLI", "VB",  "FLU", "ORC", "REC", "CHE", "CCV", "ORS", "VCO", "AVI", "GRC",
                    "FOR", "GRF", "PDC", "PRO", "MMC", "PAG", "CEE", "IVB", "IOR", "IPC", "IVC",
                    "IOO", "GRP", "SER", "VEN", "PVE", "GPA", "SGP", "GRE", "SGR", "TVI"});
    }

    engine::Table& T(const QString& alias) {
        if (!ISOPEN(alias)) OPEN_FILES({alias});
        return engine::areas().area(alias);
    }

    // Appends one row with the given fields, committed and unlocked.
    void linha(const QString& alias, const QVariantMap& campos) {
        engine::Table& t = T(alias);
        ASSERT_TRUE(t.append());
        for (auto it = campos.begin(); it != campos.end(); ++it) t.setValue(it.key(), it.value());
        t.commit();
        t.unlock();
    }

    // The row found by `key` in `order`, or false.
    bool acha(const QString& alias, int order, const QVariant& key) {
        engine::Table& t = T(alias);
        t.setOrder(order);
        return t.seek(key);
    }

    int linhas(const QString& alias) {
        engine::Table& t = T(alias);
        t.setOrder(1);
        t.clearScope();
        return t.keyCount();
    }

    QStringList mensagens() const { return script->messageTexts(); }
    QString ultimaMensagem() const { return script->messageTexts().value(script->messageTexts().size() - 1); }

    QTemporaryDir dir;
    QString anterior;
    std::unique_ptr<kit::Script> script;
};
