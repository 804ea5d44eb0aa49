// A fresh program folder per test with every table created (the current
// folder moves into it), fresh settings, a headless script recording what is
// shown, and helpers to put users and permission rows in place.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>
#include <ostream>

#include "common/login.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "kit/headless.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class PastaAcesso : public ::testing::Test {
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

    void linha(const QString& alias, const QVariantMap& campos) {
        engine::Table& t = abre(alias);
        ASSERT_TRUE(t.append());
        for (auto it = campos.begin(); it != campos.end(); ++it) t.setValue(it.key(), it.value());
        t.commit();
        t.unlock();
    }

    // A user whose password is stored hashed, or as typed (older releases).
    void usuario(const QString& cod, const QString& login, const QString& senha, const QString& ai = "A",
                 bool hash = true) {
        QVariantMap m{
            {"USU_Codigo", cod}, {"USU_Nome", "USUARIO " + cod}, {"USU_Login", login}, {"USU_AI", ai}};
        if (hash)
            m.insert("USU_Hash", HASH_SENHA(senha));
        else
            m.insert("USU_Senha", senha);
        linha("USU", m);
    }

    void permissao(const QString& usu, const QString& cod, const QString& ativo) {
        linha("PER", {{"PER_CodUSU", usu}, {"PER_CodMOD", cod}, {"PER_Desc", cod}, {"PER_Ativo", ativo}});
    }

    void switches(const QString& login, const QString& per, const QString& log) {
        Ambiente& a = AMB();
        a.AMB_LOGINSN = login;
        a.AMB_PERSN = per;
        a.AMB_LOGSN = log;
    }

    QStringList textos() const { return script->messageTexts(); }

    QTemporaryDir dir;
    QString anterior;
    std::unique_ptr<kit::Script> script;
};
