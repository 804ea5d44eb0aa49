// Every report key of an area run once through the router, and the names
// of two sets of routines told apart.
#pragma once

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <functional>

#include "kit/headless.h"
#include "printing/relatorios.h"

// What `rodaCadaChave` ran: the routines reached and the number of keys.
struct ChavesRodadas {
    QSet<QString> rotinas;
    int chaves = 0;
};

// Runs once, in preview, every report key that the router sends to one of
// `rotinas`, with the request `pedido(chave)` (what the menu's dialog for
// that key would hand it) and the script cleared before it; none may throw.
// `confere(chave, rotina)` then checks what it printed or said, under a
// trace naming the key.
inline ChavesRodadas rodaCadaChave(kit::Script& script, const QSet<QString>& rotinas,
                                   const std::function<PedidoRelatorio(const QString&)>& pedido,
                                   const std::function<void(const QString&, const QString&)>& confere) {
    ChavesRodadas r;
    const QString modo = QStringLiteral("T");
    for (const QString& chave : CHAVES_RELATORIO()) {
        const PedidoRelatorio p = pedido(chave);
        const auto chamada = RESOLVE_RELATORIO(modo, chave, p);
        if (!chamada || !rotinas.contains(chamada->rotina.texto())) continue;
        SCOPED_TRACE(chave.toStdString());
        ++r.chaves;
        r.rotinas << chamada->rotina.texto();
        script.clear();
        EXPECT_NO_THROW(RELATORIOS(modo, chave, p));
        confere(chave, chamada->rotina.texto());
    }
    return r;
}

// The names `esperados` holds and `achados` lacks, and those `achados`
// holds beyond them; empty when both hold the same names.
inline QString diferencaDeNomes(const QSet<QString>& esperados, const QSet<QString>& achados) {
    auto ordenados = [](const QSet<QString>& s) {
        QStringList l(s.begin(), s.end());
        l.sort();
        return l.join(QStringLiteral(", "));
    };
    QString r;
    if (const QSet<QString> faltam = esperados - achados; !faltam.isEmpty())
        r += QStringLiteral("faltam: ") + ordenados(faltam);
    if (const QSet<QString> sobram = achados - esperados; !sobram.isEmpty())
        r +=
            (r.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("sobram: ") + ordenados(sobram);
    return r;
}
