/*
 * Stores an instalment and then changes it through the ledger's own operations, playing the part
 * of a second station. Creation writes the row straight through the engine table, while altering,
 * settling and cancelling go through naParcela, which finds and reads the stored instalment inside
 * one ledger unit and hands it to the operation. The result tells whether that unit went through,
 * so a test can require the change to have happened.
 */
#include "registry/parcelas.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "engine/table.h"
#include "registry/outra_estacao.h"

namespace estacao {

QString novaParcela(const fin::Lado& s, const QString& codigo, const QString& parte) {
    const QString p = s.prefixo + u'_';
    QVariantMap v{{p + "Codigo", codigo}, {p + "Venc", kHoje}, {p + "Emis", kHoje}, {p + "Valor", 100.0},
                  {p + "VPago", 0.0},     {p + "ACRE", 0.0},   {p + "DESC", 0.0},   {p + "Can", "N"},
                  {p + "PAR", 1},         {p + "NPAR", 1}};
    if (s.receber) {
        v.insert("REC_CodCli", parte.isEmpty() ? QStringLiteral("000002") : parte);
        v.insert("REC_Mod", "C");
    } else {
        v.insert("PAG_CODFOR", parte.isEmpty() ? QStringLiteral("000001") : parte);
    }
    OPEN_FILES({s.prefixo});
    engine::Table& t = engine::areas().area(s.prefixo);
    EXPECT_TRUE(t.append());
    for (auto it = v.begin(); it != v.end(); ++it) t.setValue(it.key(), it.value());
    t.commit();
    t.unlock();
    CLOSE_ALL();
    return codigo;
}

bool naParcela(const fin::Lado* s, const QString& codigo,
               const std::function<void(fin::Livro&, const fin::Parcela&, fin::Avisos&)>& f) {
    fin::Avisos av;
    return fin::executaLivro(
               [&](fin::Livro& l) { f(l, fin::leParcela(*s, fin::achaParcela(l, *s, codigo)), av); }, av)
        .ok;
}

bool alteraValorLa(const fin::Lado* s, const QString& codigo, double valor) {
    return naParcela(s, codigo, [s, valor](fin::Livro& l, const fin::Parcela& p, fin::Avisos& av) {
        // A full copy of the instalment as just read, so the save carries the stored fields and
        // differs from them only in the value.
        fin::Parcela n = p;
        n.valor = valor;
        fin::alteraParcela(l, *s, n, av, semTela);
    });
}

bool quitaLa(const fin::Lado* s, const QString& codigo, double quantia) {
    return naParcela(s, codigo, [s, quantia](fin::Livro& l, const fin::Parcela& p, fin::Avisos& av) {
        fin::Quitacao q;
        q.valor = p.valor;
        // Zero or less settles the balance read in this same unit, not the 100.00 the instalment
        // was created with.
        q.pag.valor = quantia > 0 ? quantia : p.saldo();
        q.pag.data = kHoje;
        q.pagoLido = p.pago;
        fin::quitaParcela(l, *s, p.codigo, q, av, semTela);
    });
}

bool cancelaLa(const fin::Lado* s, const QString& codigo) {
    return naParcela(s, codigo, [s](fin::Livro& l, const fin::Parcela& p, fin::Avisos& av) {
        fin::cancelaParcela(l, *s, p.codigo, av, semTela);
    });
}

bool dadaAOutraLa(const fin::Lado* s, const QString& codigo) {
    // The order matters: the old row must be gone before the code is stored again, and the
    // cancelled mark must land on the new row.
    return apagaLinha(s->prefixo, 1, codigo) && novaParcela(*s, codigo) == codigo &&
           gravaNaLinha(s->prefixo, 1, codigo, {{s->prefixo + "_Can", "S"}});
}

}  // namespace estacao
