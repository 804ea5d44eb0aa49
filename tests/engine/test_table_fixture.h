// Shared helpers of the engine tests: a fresh folder per test and raw file access.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include "engine/table.h"

namespace enginetest {

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Customer-like fields used by most cases.
inline QList<engine::FieldDef> customerFields() {
    using engine::FieldType;
    return {{"CLI_Codigo", FieldType::Character, 6, 0},
            {"CLI_Nome", FieldType::Character, 30, 0},
            {"CLI_Data", FieldType::Date, 8, 0},
            {"CLI_Valor", FieldType::Numeric, 14, 2},
            {"CLI_CobM", FieldType::Logical, 1, 0}};
}

class TempFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        engine::setNetErr(false);
        engine::Table::setLockWait(50);
    }
};

}  // namespace enginetest
