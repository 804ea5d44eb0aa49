// A fresh program folder per test: the current folder moves into a new
// temporary folder, the settings start fresh and every work area closes at
// the end.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <ostream>

#include "data/ambiente.h"
#include "data/arquivos.h"
#include "engine/table.h"

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class PastaPrograma : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        anterior = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        resetAMB();
        engine::setNetErr(false);
    }
    void TearDown() override {
        CLOSE_ALL();
        QDir::setCurrent(anterior);
    }
    QString arquivo(const QString& nome) const { return dir.filePath(nome); }

    QTemporaryDir dir;
    QString anterior;
};
