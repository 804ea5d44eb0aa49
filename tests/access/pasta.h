// The program folder of the access tests, with helpers to put users and
// permission rows in place.
#pragma once

#include "commonscreens/login.h"
#include "support/pasta.h"

class PastaAcesso : public PastaComTabelas {
protected:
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
};
