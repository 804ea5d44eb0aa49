// A look by eye at every screen the menu opens (not a check: it runs only
// when CORVANE_TELAS names a folder). Each menu routine is called as the
// menu calls it, with the kit showing real windows; the first window it
// shows is saved as <folder>/<routine>.png and closed. On an X display
// (-platform xcb, e.g. under Xvfb) the whole display is saved as well.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "common/login.h"
#include "common/registro.h"
#include "common/routines.h"
#include "documents/registra.h"
#include "finance/registra.h"
#include "kit/kit.h"
#include "maintenance/registra.h"
#include "printing/relatorios.h"
#include "purchasing/registra.h"
#include "registers/cadastros.h"
#include "reports/registra.h"
#include "sales/registra.h"
#include "service/registra.h"
#include "shell/menu.h"
#include "stock/registra.h"
#include "support/pasta.h"

namespace {

void itens(const QList<ItemMenu>& l, QList<ItemMenu>& out) {
    for (const ItemMenu& i : l) {
        if (!i.rotina.isEmpty()) out << i;
        itens(i.itens, out);
    }
}

class TodasAsTelas : public PastaComTabelas {};

}  // namespace

TEST_F(TodasAsTelas, CadaTelaDoMenuEmUmaFigura) {
    const QString pasta = qEnvironmentVariable("CORVANE_TELAS");
    if (pasta.isEmpty()) GTEST_SKIP() << "set CORVANE_TELAS to a folder to take the pictures";
    QDir().mkpath(pasta);
    REGISTRA_ROTINAS_COMUNS();
    REGISTRA_ACESSO();
    REGISTRA_CADASTROS();
    REGISTRA_ROTINAS_IMPRESSAO();
    REGISTRA_FINANCEIRO();
    REGISTRA_ESTOQUE();
    REGISTRA_DOCUMENTOS();
    REGISTRA_VENDAS();
    REGISTRA_SERVICOS();
    REGISTRA_COMPRAS();
    REGISTRA_RELATORIOS();
    REGISTRA_MANUTENCAO();
    QList<ItemMenu> todos;
    for (const MenuTopo& t : MENUS_PRINCIPAIS()) itens(t.itens, todos);
    script->allowDefaultAnswers();
    script->onUnexpected({});
    for (const ItemMenu& item : todos) {
        if (!EXISTE_ROTINA(item.rotina) || item.rotina.startsWith(QLatin1String("BACKUP")) ||
            item.rotina == QLatin1String("NOVAS_VERSOES"))
            continue;
        kit::setHeadless(false);
        bool tirada = false;
        QTimer olho;
        QObject::connect(&olho, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            if (!tirada) {
                tirada = true;
                w->grab().save(QDir(pasta).filePath(item.rotina + QStringLiteral(".png")));
                if (QGuiApplication::platformName() == QLatin1String("xcb"))
                    QProcess::execute(QStringLiteral("import"),
                                      {QStringLiteral("-window"), QStringLiteral("root"),
                                       QDir(pasta).filePath(item.rotina + QStringLiteral("-tela.png"))});
            }
            w->close();
        });
        olho.start(100);
        EXECUTA_ITEM(item);
        olho.stop();
        kit::setHeadless(true);
        CLOSE_ALL();
    }
}
