#include "rotinas_nomeadas.h"

#include <QFile>

#include "common/itens_menu.h"
#include "printing/tabela_relatorios.h"
#include "shell/menu.h"

namespace {

void doMenu(const QList<ItemMenu>& itens, const QString& caminho, QMap<QString, QString>& nomes) {
    for (const ItemMenu& i : itens) {
        const QString aqui = caminho + QStringLiteral(" > ") + i.titulo;
        if (!i.rotina.isEmpty() && !nomes.contains(i.rotina)) nomes.insert(i.rotina, aqui);
        doMenu(i.itens, aqui, nomes);
    }
}

}  // namespace

QMap<QString, QString> rotinasNomeadas() {
    QMap<QString, QString> nomes;
    for (const MenuTopo& t : MENUS_PRINCIPAIS()) doMenu(t.itens, QStringLiteral("menu ") + t.titulo, nomes);
    if (MENU_RELATORIOS()) doMenu(MENU_RELATORIOS()(), QStringLiteral("menu Relatórios"), nomes);
    for (const BotaoBarra& b : BOTOES_BARRA())
        if (!b.rotina.isEmpty() && !nomes.contains(b.rotina))
            nomes.insert(b.rotina, QStringLiteral("toolbar ") + b.titulo);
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

QStringList rotinasPendentes() {
    QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/tests/registry/pendentes.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) qFatal("cannot read %s", qPrintable(f.fileName()));
    QStringList l;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QString s = QString::fromUtf8(linha).trimmed();
        if (!s.isEmpty() && !s.startsWith(QLatin1Char('#'))) l << s;
    }
    return l;
}
