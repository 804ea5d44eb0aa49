// A fresh program folder per test with every table created: the current
// folder moves into a new temporary folder, the settings start fresh, a
// headless script records what is shown, and every work area closes at the end.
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

class PastaComTabelas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        anterior = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        resetAMB();
        engine::setNetErr(false);
        CRIA_ARQUIVOS(nullptr);
        script = std::make_unique<kit::Script>();
    }
    void TearDown() override {
        script.reset();
        CLOSE_ALL();
        QDir::setCurrent(anterior);
    }

    engine::Table& abre(const QString& alias) {
        if (!ISOPEN(alias)) OPEN_FILES({alias});
        return engine::areas().area(alias);
    }

    // Appends one row with the given fields, committed and unlocked.
    void linha(const QString& alias, const QVariantMap& campos) {
        engine::Table& t = abre(alias);
        ASSERT_TRUE(t.append());
        for (auto it = campos.begin(); it != campos.end(); ++it) t.setValue(it.key(), it.value());
        t.commit();
        t.unlock();
    }

    QTemporaryDir dir;
    QString anterior;
    std::unique_ptr<kit::Script> script;
};
