// The register screens as a user sees them: each one opened for real, its
// option groups side by side above the grid, the grid given what is left,
// the whole inside a 1366x768 display. With CORVANE_TELAS naming a folder
// each screen is also saved there as a picture (and, on a real X display,
// the whole display as seen), for a look by eye.
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>

#include "finance/financeiro.h"
#include "fixture.h"
#include "kit/kit.h"
#include "registers/cadastros.h"
#include "registers/manut_usu.h"
#include "support/repouso.h"

namespace {

struct Tela {
    const char* nome;  // dialog name
    std::function<void()> abre;
};

class Telas : public Cadastros {
protected:
    void TearDown() override {
        kit::setHeadless(true);
        Cadastros::TearDown();
    }

    // Opens the screen for real and looks at it once shown.
    void olha(const Tela& tela) {
        SCOPED_TRACE(tela.nome);
        abreTudo();
        kit::setHeadless(false);
        bool visto = false;
        AoRepousar espera(
            [&](QWidget* w) {
                if (w->objectName() != QLatin1String(tela.nome) || visto) return;
                visto = true;
                QApplication::processEvents();
                confere(w, tela.nome);
                w->close();
            },
            50);
        Prazo prazo;
        tela.abre();
        kit::setHeadless(true);
        EXPECT_TRUE(visto);
    }

    void confere(QWidget* w, const QString& nome) {
        // Inside the display, title bar and task bar included.
        EXPECT_LE(w->frameGeometry().width(), 1366);
        EXPECT_LE(w->frameGeometry().height(), 768 - 40);
        EXPECT_LE(w->minimumSizeHint().height(), 768 - 40);
        // Option groups ("Ordenado por", "Busca Rápida", "Busca") share one row.
        QList<QGroupBox*> grupos;
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            if (g->isVisible() && g->parentWidget() && !qobject_cast<QGroupBox*>(g->parentWidget()))
                grupos << g;
        auto opcoes = [](QGroupBox* g) {  // only options inside: radio buttons or check boxes
            return g->findChildren<QLineEdit*>().isEmpty() && g->findChildren<QPushButton*>().isEmpty();
        };
        for (int i = 1; i < grupos.size(); ++i) {
            if (!opcoes(grupos[i - 1])) continue;
            const QRect a = grupos[i - 1]->geometry(), b = grupos[i]->geometry();
            EXPECT_TRUE(a.top() < b.bottom() && b.top() < a.bottom())
                << grupos[i - 1]->title().toStdString() << " / " << grupos[i]->title().toStdString()
                << " stand one under the other";
        }
        // The grid takes what is left: more than half of the window.
        if (QWidget* grade = w->findChild<QWidget*>(QStringLiteral("GRID"))) {
            EXPECT_GT(grade->height(), w->height() / 2) << grade->height() << " of " << w->height();
        }
        const QString pasta = qEnvironmentVariable("CORVANE_TELAS");
        if (!pasta.isEmpty()) {
            QDir().mkpath(pasta);
            w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
            if (QGuiApplication::platformName() == QLatin1String("xcb"))
                QProcess::execute(QStringLiteral("import"),
                                  {QStringLiteral("-window"), QStringLiteral("root"),
                                   QDir(pasta).filePath(nome + QStringLiteral("-tela.png"))});
        }
    }
};

}  // namespace

TEST_F(Telas, CadaTelaDeCadastroCabeNaTelaComAGradeAmpla) {
    // A few rows so the grids show something.
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "ANA MARIA"}, {"CLI_AI", "A"}});
    linha("PRO", {{"PRO_Codigo", "         1"}, {"PRO_Desc", "PARAFUSO"}, {"PRO_AI", "A"}});
    linha("FOR", {{"FOR_Codigo", "000001"}, {"FOR_Razao", "ACME LTDA"}});
    const Tela telas[] = {
        {"fManut_CLI", MANUT_CLI},
        {"fManut_FOR", MANUT_FOR},
        {"fManut_PRO", MANUT_PRO},
        {"fManut_SER", MANUT_SER},
        {"fManut_VEN", MANUT_VEN},
        {"fManut_GRC", MANUT_GRC},
        {"fManut_GRF", MANUT_GRF},
        {"fManut_GRP", MANUT_GRP},
        {"fManut_GPA", MANUT_GPA},
        {"fManut_SGP", MANUT_SGP},
        {"fManut_GRE", MANUT_GRE},
        {"fManut_SGR", MANUT_SGR},
        {"fManut_AVI", MANUT_AVI},
        {"fManut_USU", MANUT_USU},
        {"fDados_CLI", [] { DADOS_CLI("Incluir"); }},
        {"fDados_FOR", [] { DADOS_FOR("Incluir"); }},
        {"fDados_PRO", [] { DADOS_PRO("Incluir"); }},
        {"fDados_USU", [] { DADOS_USU("Incluir"); }},
        {"fBusca_CLI", [] { BUSCA_CLI(QString(), nullptr, QString()); }},
        {"fBusca_PRO", [] { BUSCA_PRO(QString(), nullptr, QString()); }},
        {"fBusca_FOR", [] { BUSCA_FOR(QString(), nullptr, QString()); }},
    };
    for (const Tela& t : telas) olha(t);
}
