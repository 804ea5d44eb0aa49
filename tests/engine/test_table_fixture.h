// Shared helpers of the engine tests: a fresh folder per test and raw file access.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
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

// The live rows of a DBF as stored, by record number, read straight from the file.
inline QMap<int, QByteArray> liveRows(const QString& path) {
    const QByteArray f = readAll(path);
    QMap<int, QByteArray> rows;
    if (f.size() < 32) return rows;
    const auto u = [&](int i) { return uint8_t(f[i]); };
    const int count = int(u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24);
    const int hl = u(8) | u(9) << 8, rl = u(10) | u(11) << 8;
    for (int r = 1; r <= count && hl + r * rl <= f.size(); ++r) {
        const QByteArray row = f.mid(hl + (r - 1) * rl, rl);
        if (row[0] != '*') rows.insert(r, row);
    }
    return rows;
}

inline QStringList journals(const QString& folder) {
    return QDir(folder).entryList({"UOW-*.JNL"}, QDir::Files);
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
