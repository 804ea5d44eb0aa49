// A fresh program folder per test: the current folder moves into a new
// temporary folder, the settings start fresh, a headless script records what
// is shown, and every work area closes at the end.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "data/ambiente.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "kit/headless.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class PastaPrograma : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        anterior = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        resetAMB();
        engine::setNetErr(false);
        script = std::make_unique<kit::Script>();
    }
    void TearDown() override {
        script.reset();
        CLOSE_ALL();
        QDir::setCurrent(anterior);
    }

    QString arquivo(const QString& nome) const { return dir.filePath(nome); }

    QByteArray le(const QString& nome) const {
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void grava(const QString& nome, const QByteArray& bytes) const {
        QFile f(arquivo(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QString anterior;
    std::unique_ptr<kit::Script> script;
};
