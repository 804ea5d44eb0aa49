// A fresh program folder per test: the current folder moves into a new
// temporary folder, the settings start fresh, a headless script records what
// is shown and printed, and every work area closes at the end.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>
#include <ostream>

#include "data/ambiente.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "kit/headless.h"

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class PastaPrograma : public ::testing::Test {
protected:
    // `tabelas`: create every table first (slower; many tests need none).
    void prepara(bool tabelas) {
        ASSERT_TRUE(dir.isValid());
        anterior = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        resetAMB();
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

    // Appends one row with the given fields, committed and unlocked.
    void linha(const QString& alias, const QVariantMap& campos) {
        engine::Table& t = abre(alias);
        ASSERT_TRUE(t.append());
        for (auto it = campos.begin(); it != campos.end(); ++it) t.setValue(it.key(), it.value());
        t.commit();
        t.unlock();
    }

    // Every row a walk sees, field by field: taken before and after a step
    // to show the step wrote nothing.
    QStringList conteudo(const QString& alias) {
        engine::Table& t = abre(alias);
        t.clearScope();
        t.setOrder(0);
        QStringList rows;
        for (t.goTop(); !t.eof(); t.skip()) {
            QStringList values;
            for (int i = 0; i < t.fieldCount(); ++i) values << t.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The last thing shown was `pergunta`, answered "Não", and the tables hold
    // what they held before (`antes`, taken with conteudo in the same order).
    void respondidoNaoSemGravar(const QString& pergunta, const QStringList& tabelas,
                                const QList<QStringList>& antes) {
        ASSERT_FALSE(script->messages().isEmpty());
        const kit::Shown& q = script->messages().last();
        EXPECT_EQ(q.kind, "yesno");
        EXPECT_EQ(q.text, pergunta);
        EXPECT_FALSE(q.answer);
        for (int i = 0; i < tabelas.size(); ++i)
            EXPECT_EQ(conteudo(tabelas[i]), antes[i]) << tabelas[i].toStdString();
    }

    QString arquivo(const QString& nome) const { return QDir(dir.path()).filePath(nome); }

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

// The same with every table of the catalogue created.
class PastaComTabelas : public PastaPrograma {
protected:
    void SetUp() override { prepara(true); }
};
