// Every screen the menu opens, shown for real, after the program's own
// registrations (every menu row must reach a registered routine that opens
// its own screen: a dialog of the kit, not a message box in its place): the checks a shop's 1366x768 display needs (each dialog fits,
// amounts in grids are never cut, every control is named by its caption).
// With CORVANE_TELAS naming a folder, each dialog checked is also saved
// there for a look by eye, as <n>-<dialog>.png (on an X display, e.g. under
// Xvfb with -platform xcb, the whole display as well, as
// <n>-<dialog>-tela.png).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include "common/itens_menu.h"
#include "common/routines.h"
#include "data/ambiente.h"
#include "data/seguranca.h"
#include "kit/browse.h"
#include "kit/kit.h"
#include "main.h"
#include "rotinas_nomeadas.h"
#include "shell/menu.h"
#include "support/atalhos.h"
#include "support/pasta.h"
#include "support/repouso.h"

namespace {

void itens(const QList<ItemMenu>& l, QList<ItemMenu>& out) {
    for (const ItemMenu& i : l) {
        if (!i.rotina.submenu()) out << i;
        itens(i.itens, out);
    }
}

class TodasAsTelas : public PastaComTabelas {
protected:
    QList<ItemMenu> rotinasDoMenu();
    QStringList semRegistro;  // menu rows whose routine no area registers
};

// Every menu row's routine, after the program's own registrations: a row
// whose routine is not registered is noted, so a registration left out of
// the list fails the walk instead of hiding its screens from it.
QList<ItemMenu> TodasAsTelas::rotinasDoMenu() {
    REGISTRA_AREAS();
    QList<ItemMenu> todos, telas;
    for (const MenuTopo& t : MENUS_PRINCIPAIS()) itens(t.itens, todos);
    // The reports' parameter dialogs: one item per dialog routine.
    QList<ItemMenu> relatorios;
    QSet<NomeRotina> rotinas;
    if (MENU_RELATORIOS()) itens(MENU_RELATORIOS()(), relatorios);
    // The reports area hands its entries over when it registers.
    if (relatorios.isEmpty()) semRegistro << QStringLiteral("Relatórios: no entries");
    for (const ItemMenu& r : relatorios)
        if (!rotinas.contains(r.rotina)) {
            rotinas.insert(r.rotina);
            todos << r;
        }
    script->allowDefaultAnswers();
    script->onUnexpected({});
    // Rows left out of the walk: the backups and the release check go to
    // disk or network; the help rows hand an address to the desktop's
    // handler and show no window (tests/maintenance checks the addresses).
    const QStringList naoPercorridas = {QStringLiteral("NOVAS_VERSOES"), QStringLiteral("VIDEOS"),
                                        QStringLiteral("SUPORTE"), QStringLiteral("SUGESTAO")};
    for (const ItemMenu& item : todos) {
        if (!EXISTE_ROTINA(item.rotina))
            semRegistro << item.titulo + QStringLiteral(": ") + item.rotina.texto();
        else if (!naoPercorridas.contains(item.rotina.texto()) &&
                 !item.rotina.texto().startsWith(QLatin1String("BACKUP")))
            telas << item;
    }
    return telas;
}

// What keeps a dialog from serving on a 1366x768 display or from the
// keyboard, one line each.
QStringList problemas(QWidget* w) {
    QStringList p;
    const QString nome = w->objectName() + QStringLiteral(" \"") + w->windowTitle() + u'"';
    // The title bar takes about 30 pixels of the height.
    const QSize s = w->size().expandedTo(w->minimumSizeHint());
    if (s.width() > 1366 || s.height() + 30 > 768)
        p << QStringLiteral("%1: %2x%3 does not fit 1366x768").arg(nome).arg(s.width()).arg(s.height());
    for (QTableView* v : w->findChildren<QTableView*>()) {
        const QFontMetrics fm(v->font());
        const int margens = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
        QAbstractItemModel* m = v->model();
        for (int c = 0; m && c < m->columnCount(); ++c) {
            const QString cabecalho = m->headerData(c, Qt::Horizontal).toString();
            const QString maior = m->headerData(c, Qt::Horizontal, kit::Browse::WidestRole).toString();
            if (!maior.isEmpty() && v->columnWidth(c) < fm.horizontalAdvance(maior) + margens)
                p << QStringLiteral("%1: column \"%2\" cuts %3").arg(nome, cabecalho, maior);
            if (v->columnWidth(c) < v->horizontalHeader()->sectionSizeHint(c))
                p << QStringLiteral("%1: column caption \"%2\" is cut").arg(nome, cabecalho);
        }
    }
    auto nomeAcessivel = [&](QWidget* x, const QString& legenda) {
        if (!kit::plainCaption(legenda).isEmpty() && x->accessibleName() != kit::plainCaption(legenda))
            p << QStringLiteral("%1: \"%2\" is named \"%3\"").arg(nome, legenda, x->accessibleName());
    };
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w)) nomeAcessivel(b, b->text());
    // A combo box is named by the item it shows; its label gives the caption.
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->buddy() && !qobject_cast<QComboBox*>(l->buddy())) nomeAcessivel(l->buddy(), l->text());
    for (QGroupBox* g : w->findChildren<QGroupBox*>()) nomeAcessivel(g, g->title());
    // A code and the name shown beside it (a read-only line without a
    // caption of its own) are two fields a screen reader must tell apart:
    // no such line shares its name with another field of the dialog.
    QSet<QWidget*> legendados;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->buddy()) legendados.insert(l->buddy());
    QMap<QString, QList<QWidget*>> porNome;
    for (QWidget* x : w->findChildren<QWidget*>())
        if (x->property("kitField").isValid() && x->isVisibleTo(w) && !x->objectName().isEmpty())
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(x))
                porNome[a->text(QAccessible::Name)] << x;
    for (auto it = porNome.cbegin(); it != porNome.cend(); ++it) {
        const QList<QWidget*>& l = it.value();
        const bool nomeMostrado = std::any_of(l.begin(), l.end(), [&legendados](QWidget* x) {
            auto* e = qobject_cast<QLineEdit*>(x);
            return e && e->isReadOnly() && !legendados.contains(x);
        });
        if (l.size() > 1 && nomeMostrado) {
            QStringList ids;
            for (QWidget* x : l) ids << x->objectName();
            p << QStringLiteral("%1: \"%2\" names %3").arg(nome, it.key(), ids.join(u','));
        }
    }
    for (const QString& x : teclasRepetidas(w))
        p << QStringLiteral("%1: %2 reaches more than one").arg(nome, x);
    return p;
}

// A dialog of our own (not a message box, a file chooser or a wait box).
bool dialogoDoKit(QWidget* w) {
    return !qobject_cast<QMessageBox*>(w) && !qobject_cast<QFileDialog*>(w) &&
           !w->objectName().startsWith(QStringLiteral("msg_")) && !w->findChildren<QPushButton*>().isEmpty();
}

}  // namespace

// Each screen of the menu, and each dialog its buttons open, on a folder
// with one open instalment of each side (so settling dialogs open too).
TEST_F(TodasAsTelas, CabemNaTelaComNumerosInteirosENomesAcessiveis) {
    const QList<ItemMenu> telas = rotinasDoMenu();
    const QDate hoje = QDate::currentDate();
    linha(QStringLiteral("CLI"), {{"CLI_Codigo", "000001"}, {"CLI_Nome", "MARIA"}, {"CLI_AI", "A"}});
    linha(QStringLiteral("FOR"), {{"FOR_Codigo", "000001"}, {"FOR_Razao", "ACME"}});
    linha(QStringLiteral("REC"), {{"REC_Codigo", "0000000001"},
                                  {"REC_Emis", hoje},
                                  {"REC_Venc", hoje},
                                  {"REC_Valor", 67.5},
                                  {"REC_CodCli", "000001"},
                                  {"REC_NPAR", 1},
                                  {"REC_PAR", 1},
                                  {"REC_Can", "N"}});
    linha(QStringLiteral("PAG"), {{"PAG_Codigo", "0000000001"},
                                  {"PAG_Emis", hoje},
                                  {"PAG_Venc", hoje},
                                  {"PAG_Valor", 130.0},
                                  {"PAG_CODFOR", "000001"},
                                  {"PAG_NPAR", 1},
                                  {"PAG_PAR", 1},
                                  {"PAG_Can", "N"}});
    linha(QStringLiteral("PDC"),
          {{"PDC_Codigo", "000001"}, {"PDC_Data", hoje}, {"PDC_CodFor", "000001"}, {"PDC_Situ", "A"}});
    // A bank account and login switched on, so the bank screens and the log
    // and permission settings open instead of saying why they cannot.
    linha(QStringLiteral("COB"), {{"COB_ID", 1}, {"COB_Apelid", "CONTA UM"}});
    AMB().AMB_LOGINSN = QStringLiteral("S");
    {
        // Stored too: the login dialog shows the switch as stored.
        engine::Table& c00 = abre(QStringLiteral("C00"));
        c00.goTop();
        ASSERT_TRUE(c00.eof() ? c00.append() : c00.lock());
        c00.setValue(QStringLiteral("C_1"), CIFRA_CHAVE(QStringLiteral("Yes"), FRASE_CHAVE(CAMINHO_DADOS())));
        c00.commit();
        c00.unlock();
    }
    CLOSE_ALL();
    // Rows whose routine has no screen: it asks first (answered "Não" here),
    // and that question is its window.
    const QMap<QString, QString> perguntam = {
        {QStringLiteral("RESTAURA"),
         QStringLiteral("Essa máquina que está fazendo a Restauração do Backup é o "
                        "Servidor, e todas as outras máquinas estão fechadas ?")},
        {QStringLiteral("REEINDEXAR"),
         QStringLiteral("Essa máquina que está fazendo a Reeindexação é o Servidor, e "
                        "todas as outras máquinas estão fechadas ?")}};
    // With CORVANE_TELAS each dialog checked is saved there too, for a look by eye.
    const QString pasta = qEnvironmentVariable("CORVANE_TELAS");
    if (!pasta.isEmpty()) QDir().mkpath(pasta);
    // Whose a screen is comes from its name, not from the order the walk
    // meets the rows in: a routine's screen is named after it, letters
    // alike save the screen's leading "f", the underscores and a leading
    // "TELA_" of the routine ("fManut_CLI" is MANUT_CLI's, "fConfig_VB"
    // CONFIG_VB's, "fDatas_Pro" TELA_DATASPRO's). Named otherwise: the
    // dialogs two rows open by design, each under its own menu (the
    // instalment booklet of sales and of service orders, the printing of a
    // sales and of a service budget, the receipt of receivables and of
    // payables), and these.
    const QMap<NomeRotina, QString> telaNomeada = {
        {Rotina::TELA_CARNEOS, QStringLiteral("fTela_Carne")},
        {Rotina::TELA_CORS, QStringLiteral("fTela_CORC")},
        {Rotina::PREPARAIMPRECIBO, QStringLiteral("fIMP_Recibo")},
        {Rotina::PREPARAIMPRECIBOPAG, QStringLiteral("fIMP_Recibo")},
        {Rotina::TIPOI, QStringLiteral("fConfigIMP")},
        {Rotina::CONFIG_RCR, QStringLiteral("fConfig_Recibo")},
        {Rotina::CONFIG_CASASDECIMAIS, QStringLiteral("fConfig_CASAS")},
        {Rotina::TELA_CID, QStringLiteral("fTela_PegaCID")},
    };
    auto nomeadaPor = [&telaNomeada](const QString& tela, NomeRotina r) {
        if (telaNomeada.contains(r)) return tela == telaNomeada.value(r);
        auto letras = [](QString x) { return x.remove(u'_').toUpper(); };
        const QString t = letras(tela.mid(1)), n = letras(r.texto());
        return tela.startsWith(u'f') && (t == n || (n.startsWith(QLatin1String("TELA")) && t == n.mid(4)));
    };
    auto telaDe = [&telaNomeada](NomeRotina r) {
        return telaNomeada.value(r, QStringLiteral("one named after ") + r.texto());
    };
    // Each row whose first window was a screen the walk takes as one (a kit
    // dialog or a preview, under the title its routine gave it), with it.
    struct Aberta {
        const ItemMenu* item;
        QString nome, titulo;
    };
    QList<Aberta> abertas;
    QStringList achados, semTela;
    QSet<QString> vistos;  // each dialog checked once
    int dialogos = 0;
    for (const ItemMenu& item : telas) {
        kit::setHeadless(false);
        QPointer<QWidget> tela;               // the routine's first window
        QList<QPointer<QPushButton>> botoes;  // its buttons still to press
        // The first window as it was shown: the row's own screen is a dialog
        // of the kit the routine ran, under the name and title it gave it.
        QString primeiroNome, primeiroTitulo, primeiroTexto;
        bool abriu = false;
        auto olha = [&](QWidget* w) {
            if (!abriu) {
                abriu = true;
                primeiroNome = w->objectName();
                primeiroTitulo = w->windowTitle();
                if (auto* m = qobject_cast<QMessageBox*>(w)) primeiroTexto = m->text();
            }
            if (dialogoDoKit(w)) {
                const QString chave = w->objectName() + u'|' + w->windowTitle();
                if (!vistos.contains(chave)) {
                    vistos.insert(chave);
                    ++dialogos;
                    for (const QString& x : problemas(w))
                        achados << item.rotina.texto() + QStringLiteral(": ") + x;
                    if (!pasta.isEmpty()) {
                        const QString figura =
                            QDir(pasta).filePath(QStringLiteral("%1-%2").arg(dialogos).arg(w->objectName()));
                        w->grab().save(figura + QStringLiteral(".png"));
                        if (QGuiApplication::platformName() == QLatin1String("xcb"))
                            QProcess::execute(QStringLiteral("import"),
                                              {QStringLiteral("-window"), QStringLiteral("root"),
                                               figura + QStringLiteral("-tela.png")});
                    }
                }
            }
            if (!tela) {
                tela = w;
                // Bottom-row buttons that open something (closing ones last: never pressed).
                for (QPushButton* b : w->findChildren<QPushButton*>()) {
                    const QString t = kit::plainCaption(b->text());
                    if (b->isVisible() && b->isEnabled() && !t.startsWith(QStringLiteral("Fechar")) &&
                        !t.startsWith(QStringLiteral("Sair")) && !t.startsWith(QStringLiteral("Excluir")) &&
                        !t.startsWith(QStringLiteral("Cancelar")))
                        botoes << b;
                }
            }
            if (w == tela) {
                while (!botoes.isEmpty() && !botoes.first()) botoes.removeFirst();
                if (!botoes.isEmpty()) {
                    QPointer<QPushButton> b = botoes.takeFirst();
                    QTimer::singleShot(0, [b] {
                        if (b && b->isVisible() && b->isEnabled()) b->click();
                    });
                    return;
                }
            }
            w->close();
        };
        script->clear();
        AoRepousar olho(olha, 30);
        EXECUTA_ITEM(item);
        olho.para();
        kit::setHeadless(true);
        CLOSE_ALL();
        const QString linha = item.titulo + QStringLiteral(": ") + item.rotina.texto();
        // A message box, an error box or a file chooser in its place is no
        // screen: the kit logs its own dialogs and page jobs by the title
        // the routine gave them (a report's row may open its preview).
        const QList<kit::DialogRun>& rodados = script->dialogs();
        const QList<kit::RecordedPageJob>& paginas = script->pageJobs();
        const bool propria =
            perguntam.contains(item.rotina.texto())
                ? primeiroNome == QLatin1String("msg_yesno") &&
                      primeiroTexto == perguntam.value(item.rotina.texto())
                : !primeiroTitulo.isEmpty() &&
                      (std::any_of(rodados.begin(), rodados.end(),
                                   [&](const kit::DialogRun& r) {
                                       return r.name == primeiroNome && r.title == primeiroTitulo;
                                   }) ||
                       (primeiroNome == QLatin1String("pagePreview") &&
                        std::any_of(paginas.begin(), paginas.end(), [&](const kit::RecordedPageJob& j) {
                            return j.title == primeiroTitulo;
                        })));
        if (propria && !perguntam.contains(item.rotina.texto()))
            abertas << Aberta{.item = &item, .nome = primeiroNome, .titulo = primeiroTitulo};
        if (!abriu)
            semTela << linha + QStringLiteral(": opened no window");
        else if (!propria)
            semTela << linha + QStringLiteral(": opened %1 \"%2\"%3, not its own screen")
                                   .arg(primeiroNome, primeiroTitulo,
                                        primeiroTexto.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(primeiroTexto));
    }
    auto linhaDe = [](const ItemMenu* r) { return r->titulo + QStringLiteral(": ") + r->rotina.texto(); };
    auto telaDeLinha = [](const Aberta& a) { return a.nome + QStringLiteral(" \"") + a.titulo + u'"'; };
    // A row whose first screen is not named after its routine opened
    // another routine's screen (another row's, or a dialog of no row): it is
    // the one named, whichever comes first. A report's preview bears no
    // routine's name; its title was checked above.
    QMultiMap<NomeRotina, const Aberta*> porRotina;
    for (const Aberta& a : abertas) {
        const NomeRotina r = a.item->rotina;
        if (a.nome == QLatin1String("pagePreview") || nomeadaPor(a.nome, r)) {
            porRotina.insert(r, &a);
            continue;
        }
        const auto dono = std::find_if(telas.begin(), telas.end(),
                                       [&](const ItemMenu& t) { return nomeadaPor(a.nome, t.rotina); });
        semTela << linhaDe(a.item) + QStringLiteral(": opened %1, %2, not its own (%3)")
                                         .arg(telaDeLinha(a),
                                              dono == telas.end()
                                                  ? QStringLiteral("a screen of no row")
                                                  : QStringLiteral("the screen of ") + linhaDe(&*dono),
                                              telaDe(r));
    }
    // Rows that call one routine open one screen: the row whose caption the
    // screen's title holds is its own ("Clientes" in "Manutenção de
    // Clientes"), the others are pointed at its routine. When the title
    // does not tell one row, each is named.
    for (const NomeRotina r : porRotina.uniqueKeys()) {
        const QList<const Aberta*> rows = porRotina.values(r);
        if (rows.size() < 2) continue;
        QList<const Aberta*> donas;
        for (const Aberta* a : rows) {
            // As words: "Grupos de Contas a Pagar" is not in "Subgrupos de Contas a Pagar".
            const QRegularExpression legenda(
                QStringLiteral("(^|\\W)") + QRegularExpression::escape(a->item->titulo) +
                    QStringLiteral("($|\\W)"),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
            if (legenda.match(a->titulo).hasMatch()) donas << a;
        }
        for (const Aberta* a : rows) {
            if (donas.size() == 1 && donas.first() == a) continue;
            semTela << linhaDe(a->item) +
                           (donas.size() == 1
                                ? QStringLiteral(": opened %1, the screen of %2, not one of its own")
                                      .arg(telaDeLinha(*a), linhaDe(donas.first()->item))
                                : QStringLiteral(
                                      ": opened %1, as %2 other rows calling %3 do: one row per routine")
                                      .arg(telaDeLinha(*a))
                                      .arg(rows.size() - 1)
                                      .arg(r.texto()));
        }
    }
    EXPECT_TRUE(semRegistro.isEmpty()) << "menu rows whose routine no area registers:\n"
                                       << semRegistro.join(u'\n').toStdString();
    EXPECT_TRUE(semTela.isEmpty()) << "menu rows that did not open their own screen:\n"
                                   << semTela.join(u'\n').toStdString();
    EXPECT_GT(dialogos, 80);
    auto visto = [&vistos](const char* dialogo) {
        return std::any_of(vistos.begin(), vistos.end(), [dialogo](const QString& v) {
            return v.startsWith(QLatin1String(dialogo) + u'|');
        });
    };
    EXPECT_TRUE(vistos.contains(QStringLiteral("fDados_REC|Quita Contas a Receber")));
    EXPECT_TRUE(vistos.contains(QStringLiteral("fDados_REC|Lançamento de Contas a Receber")));
    // A purchase order's dialog, a settings dialog and the fixed notes one of its buttons opens.
    for (const char* dialogo : {"fDados_PDC", "fConfig_VB", "fOBSF"}) EXPECT_TRUE(visto(dialogo)) << dialogo;
    EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
}
