// Every routine the menu or a report key names is registered by some area,
// or is listed in pendentes.txt (routines not built yet). The list only
// shrinks: a name on it that is now registered, or that nothing names any
// more, fails too, so it is taken off when its routine lands.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "common/routines.h"
#include "commonscreens/login.h"
#include "commonscreens/registro.h"
#include "documents/registra.h"
#include "finance/registra.h"
#include "maintenance/registra.h"
#include "printing/relatorios.h"
#include "printing/tabela_relatorios.h"
#include "purchasing/registra.h"
#include "registers/cadastros.h"
#include "reports/registra.h"
#include "sales/registra.h"
#include "service/registra.h"
#include "shell/configuracoes.h"
#include "shell/menu.h"
#include "stockscreens/registra.h"

namespace {

// The same registrations as src/main.cpp, in the same order.
void registraTudo() {
    REGISTRA_ROTINAS_COMUNS();
    REGISTRA_ACESSO();
    REGISTRA_CADASTROS();
    REGISTRA_ROTINAS_IMPRESSAO();
    REGISTRA_CONFIGURACOES();
    REGISTRA_FINANCEIRO();
    REGISTRA_ESTOQUE();
    REGISTRA_DOCUMENTOS();
    REGISTRA_VENDAS();
    REGISTRA_SERVICOS();
    REGISTRA_COMPRAS();
    REGISTRA_RELATORIOS();
    REGISTRA_MANUTENCAO();
}

void doMenu(const QList<ItemMenu>& itens, const QString& caminho, QMap<QString, QString>& nomes) {
    for (const ItemMenu& i : itens) {
        const QString aqui = caminho + QStringLiteral(" > ") + i.titulo;
        if (!i.rotina.isEmpty() && !nomes.contains(i.rotina)) nomes.insert(i.rotina, aqui);
        doMenu(i.itens, aqui, nomes);
    }
}

// Routine name -> where it is named (first place).
QMap<QString, QString> rotinasNomeadas() {
    QMap<QString, QString> nomes;
    for (const MenuTopo& t : MENUS_PRINCIPAIS()) doMenu(t.itens, QStringLiteral("menu ") + t.titulo, nomes);
    using namespace relatorios_tabela;
    auto anota = [&nomes](const char* rotina, const char* chave) {
        if (!rotina) return;
        const QString r = QString::fromLatin1(rotina);
        if (!nomes.contains(r)) nomes.insert(r, QStringLiteral("report key ") + QString::fromUtf8(chave));
    };
    for (int i = 0; i < NUM_ENTRADAS; ++i) anota(ENTRADAS[i].rotina, ENTRADAS[i].chave);
    for (int i = 0; i < NUM_ENTRADAS_LARGURA; ++i) {
        const EntradaLargura& e = ENTRADAS_LARGURA[i];
        anota(e.rotina80, e.chave);
        anota(e.rotina48, e.chave);
        anota(e.rotina40, e.chave);
        anota(e.outroValor, e.chave);
    }
    for (int i = 0; i < NUM_ENTRADAS_CONDICIONAIS; ++i)
        anota(ENTRADAS_CONDICIONAIS[i].rotina, ENTRADAS_CONDICIONAIS[i].chave);
    return nomes;
}

QStringList pendentes() {
    QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/tests/registry/pendentes.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList l;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QString s = QString::fromUtf8(linha).trimmed();
        if (!s.isEmpty() && !s.startsWith(QLatin1Char('#'))) l << s;
    }
    return l;
}

}  // namespace

TEST(Registro, EveryNamedRoutineIsRegisteredOrPending) {
    registraTudo();
    const QMap<QString, QString> nomes = rotinasNomeadas();
    ASSERT_FALSE(nomes.isEmpty());
    const QStringList lista = pendentes();
    const QSet<QString> pend(lista.begin(), lista.end());
    EXPECT_EQ(pend.size(), lista.size()) << "a name is listed twice in pendentes.txt";

    QStringList faltam;
    for (auto it = nomes.begin(); it != nomes.end(); ++it)
        if (!EXISTE_ROTINA(it.key()) && !pend.contains(it.key()))
            faltam << it.key() + " (" + it.value() + ")";
    EXPECT_TRUE(faltam.isEmpty()) << "named but neither registered nor pending:\n"
                                  << faltam.join('\n').toStdString();

    QStringList prontas, soltas;
    for (const QString& p : lista) {
        if (EXISTE_ROTINA(p)) prontas << p;
        if (!nomes.contains(p)) soltas << p;
    }
    EXPECT_TRUE(prontas.isEmpty()) << "registered now, take them off pendentes.txt:\n"
                                   << prontas.join('\n').toStdString();
    EXPECT_TRUE(soltas.isEmpty()) << "named by nothing, take them off pendentes.txt:\n"
                                  << soltas.join('\n').toStdString();
}
