// A register's code change is all or nothing: a write the disk refuses, or
// a workstation killed, at any write of the change leaves the record and
// every row that refers to it under one code, once the tables are opened
// again.
#include <QMap>
#include <functional>

#include "engine/unitofwork.h"
#include "fixture.h"
#include "registers/cadastros.h"
#include "support/morte.h"

namespace {

struct Registro {
    const char* nome;
    QString mestre, campo;
    // Tables holding the code: alias and field; two rows of each.
    QList<QPair<QString, QString>> refs;
    // Stored form of a typed code.
    QString (*codigo)(const QString& typed);
    bool (*troca)(const QString& antigo, const QString& novo, DaTela<const LinhaLida> lida);
    QString feita;
};

QString cli(const QString& c) { return c.rightJustified(6, u'0'); }
QString pro(const QString& c) { return c.rightJustified(10, u' '); }

const QList<Registro>& registros() {
    static const QList<Registro> r{
        {"clientes",
         "CLI",
         "CLI_Codigo",
         {{"FLU", "FLU_CodCli"}, {"REC", "REC_CodCli"}, {"AVI", "AVI_CodCli"}, {"CCV", "CCV_CodCli"}},
         cli,
         GRAVANOVOCODCLI,
         "Código do Cliente Alterado com Sucesso"},
        {"produtos",
         "PRO",
         "PRO_Codigo",
         {{"MMC", "MMC_CodPro"}, {"IVB", "IVB_CodPro"}, {"IPC", "IPC_CodPro"}, {"IOO", "IOO_CodPro"}},
         pro,
         GRAVANOVOCODPRO,
         "Código do Produto Alterado com Sucesso"},
    };
    return r;
}

}  // namespace

class TrocaDeCodigo : public Cadastros {
protected:
    // The record `velho` and two rows of each referring table; how many
    // rows hold the code.
    int monta(const Registro& r, const QString& velho) {
        linha(r.mestre, {{r.campo, r.codigo(velho)}});
        for (const auto& [alias, campo] : r.refs) {
            linha(alias, {{campo, r.codigo(velho)}});
            linha(alias, {{campo, r.codigo(velho)}});
        }
        return 1 + 2 * int(r.refs.size());
    }

    // How many rows hold each of the two codes (none: not listed).
    QMap<QString, int> codigos(const Registro& r, const QString& velho, const QString& novo) {
        QMap<QString, int> n;
        QList<QPair<QString, QString>> tabelas = r.refs;
        tabelas.prepend({r.mestre, r.campo});
        for (const auto& [alias, campo] : tabelas) {
            engine::Table& t = T(alias);
            t.clearScope();
            t.setOrder(0);
            for (t.goTop(); !t.eof(); t.skip()) {
                const QString c = t.str(campo);
                if (c == r.codigo(velho) || c == r.codigo(novo)) ++n[c];
            }
        }
        return n;
    }
};

// Every write of the change fails once in turn (a full disk), until the
// change has no write left to fail: each failure is told and leaves the old
// code everywhere.
TEST_F(TrocaDeCodigo, FalhaDeEscritaDeixaUmSoCodigo) {
    for (const Registro& r : registros()) {
        SCOPED_TRACE(r.nome);
        const int total = monta(r, "7");
        int n = 1;
        for (; n < 100; ++n) {
            script->clear();
            engine::injectWriteFailure(n);
            const bool trocou = r.troca("7", "12", semTela);
            engine::injectWriteFailure(0);
            if (trocou) break;
            EXPECT_EQ(codigos(r, "7", "12"), (QMap<QString, int>{{r.codigo("7"), total}})) << n;
            ASSERT_EQ(mensagens().size(), 1) << n;
            EXPECT_TRUE(mensagens()[0].startsWith("Não foi possível gravar em "))
                << mensagens()[0].toStdString();
        }
        EXPECT_GT(n, total);
        EXPECT_EQ(codigos(r, "7", "12"), (QMap<QString, int>{{r.codigo("12"), total}}));
        EXPECT_EQ(mensagens(), QStringList{r.feita});
    }
}

// A workstation killed at each write of the change's commit in turn: the
// next opening undoes its unit, and the old code stands everywhere.
TEST_F(TrocaDeCodigo, MorteNoMeioDeixaUmSoCodigoAposAbrir) {
    for (const Registro& r : registros()) {
        SCOPED_TRACE(r.nome);
        const int total = monta(r, "8");
        int n = 1;
        for (; n < 100; ++n) {
            CLOSE_ALL();
            const bool morto = mortoNoCommit(
                [&] {
                    abreTudo();
                    r.troca("8", "13", semTela);
                },
                n);
            abreTudo();
            if (!morto) break;
            EXPECT_EQ(codigos(r, "8", "13"), (QMap<QString, int>{{r.codigo("8"), total}})) << n;
        }
        EXPECT_GT(n, total);
        EXPECT_EQ(codigos(r, "8", "13"), (QMap<QString, int>{{r.codigo("13"), total}}));
    }
}
