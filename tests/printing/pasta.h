// A fresh program folder per test: the current folder moves into a new
// temporary folder (the work files of text output land there), the settings
// start fresh, and a headless script records what is shown and printed.
#pragma once

#include <gtest/gtest.h>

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

class PastaImpressao : public ::testing::Test {
protected:
    // Creates every table when `tabelas` (slower); the page and text tests
    // need none.
    void prepara(bool tabelas) {
        ASSERT_TRUE(dir.isValid());
        anterior = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        resetAMB();
        AMB_PADROES();
        engine::setNetErr(false);
        if (tabelas) CRIA_ARQUIVOS(nullptr);
        script = std::make_unique<kit::Script>();
    }
    void SetUp() override { prepara(false); }
    void TearDown() override {
        script.reset();
        CLOSE_ALL();
        QDir::setCurrent(anterior);
        resetAMB();
    }

    engine::Table& abre(const QString& alias) {
        if (!ISOPEN(alias)) OPEN_FILES({alias});
        return engine::areas().area(alias);
    }

    void linha(const QString& alias, const QVariantMap& campos) {
        engine::Table& t = abre(alias);
        ASSERT_TRUE(t.append());
        for (auto it = campos.begin(); it != campos.end(); ++it) t.setValue(it.key(), it.value());
        t.commit();
        t.unlock();
    }

    QString arquivo(const QString& nome) const { return QDir(dir.path()).filePath(nome); }

    QTemporaryDir dir;
    QString anterior;
    std::unique_ptr<kit::Script> script;
};

class PastaComTabelas : public PastaImpressao {
protected:
    void SetUp() override { prepara(true); }
};
