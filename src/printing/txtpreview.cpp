/*
 * Shows a report text file page by page in a window and prints the pages chosen. The constructor
 * reads the whole file and splits it at form feeds; PrnToGTF then turns the current page into runs
 * of text in one of four fonts, and refresh draws them. Activate counts the preview as open and
 * shows it, and End takes it off the count and deletes the text file, so the two must pair up. In
 * headless mode the same path runs without a window, and a hook gets the preview instead.
 * TXTPREVIEW is the entry point that decides who owns the object.
 */
#include "printing/txtpreview.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "data/ambiente.h"
#include "engine/osfile.h"
#include "kit/dialog.h"
#include "kit/kit.h"
#include "kit/msg.h"
#include "kit/textjob.h"
#include "printing/arquivo_texto.h"
#include "printing/oem.h"

namespace {

// Previews between Activate and End. The constructor compares this with the limit, so one that was
// built but not activated does not count.
int g_abertas = 0;
// Called in headless mode in place of showing a window, while the preview still counts as open.
std::function<void(TTxtPreview&)> g_aoAbrir;

// Control bytes inside the report text: the first two switch between compressed and normal type,
// the last ends a page.
constexpr char COMPRIME = 15;
constexpr char NORMAL = 18;
constexpr char SALTO = 12;

}  // namespace

AjustesTxtPreview& AJUSTES_TXTPREVIEW() {
    static AjustesTxtPreview a;
    return a;
}

// Zero or a negative number leaves the window limit or the zoom as it was, whereas the three flags
// are overwritten on each call. The returned value is a copy.
AjustesTxtPreview SETMTXTPREVIEW(bool modal, int maxJanelas, int zoom, bool menu, bool spool) {
    AjustesTxtPreview& a = AJUSTES_TXTPREVIEW();
    a.modal = modal;
    a.menu = menu;
    if (maxJanelas > 0) a.maxJanelas = maxJanelas;
    if (zoom > 0) a.zoom = zoom;
    a.spool = spool;
    return a;
}

// Splits twice: "1-3,5" with "," and "-" gives {"1","3"} and {"5"}. An empty text still gives one
// item, holding an empty string.
QList<QStringList> STR2ARR2(const QString& texto, const QString& separador, const QString& interno) {
    QList<QStringList> out;
    for (const QString& item : texto.split(separador)) {
        if (item.contains(interno))
            out << item.split(interno);
        else
            out << QStringList{item};
    }
    return out;
}

// Pages come back in the order asked for, with repeats kept, and those outside 1 to `total` are
// dropped: with 5 pages the list "4-9,2,2" gives 4, 5, 2, 2.
QList<int> PAGINAS_A_IMPRIMIR(int escolha, int atual, int total, int primeira, int ultima,
                              const QString& lista) {
    QList<int> out;
    auto add = [&](int p) {
        if (p >= 1 && p <= total) out << p;
    };
    switch (escolha) {
        case 1:
            for (int p = 1; p <= total; ++p) add(p);
            break;
        case 2:
            add(atual);
            break;
        case 3:
            for (int p = 2; p <= total; p += 2) add(p);
            break;
        case 4:
            for (int p = 1; p <= total; p += 2) add(p);
            break;
        case 5:
            for (int p = primeira; p <= ultima; ++p) add(p);
            break;
        case 6:
            for (const QStringList& item : STR2ARR2(lista, QStringLiteral(","), QStringLiteral("-"))) {
                if (item.size() >= 2) {
                    // Text that is not a number becomes 0, so such an item adds nothing; a
                    // reversed range like "5-3" adds nothing either.
                    const int a = item.at(0).trimmed().toInt();
                    const int b = item.at(1).trimmed().toInt();
                    if (a > 0 && b > 0 && b >= a)
                        for (int p = a; p <= b; ++p) add(p);
                } else {
                    add(item.value(0).trimmed().toInt());
                }
            }
            break;
        default:
            break;
    }
    return out;
}

const FonteTxtPreview& MEDIDAS_FONTE_TXTPREVIEW(int n) {
    // 1 normal, 2 compressed, 3 zoomed normal, 4 zoomed compressed.
    static const FonteTxtPreview medidas[] = {{17, 9}, {15, 5}, {15, 10}, {15, 6}};
    return medidas[std::clamp(n, 1, 4) - 1];
}

QFont FONTE_TXTPREVIEW(int n) {
    const FonteTxtPreview& m = MEDIDAS_FONTE_TXTPREVIEW(n);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(m.altura);
    // The width comes from stretching the face to the wanted advance.
    const qreal natural = QFontMetricsF(f).horizontalAdvance(QLatin1Char('M'));
    // Stretch is a percentage: a natural advance of 10 and a wanted one of 9 give 90. The limits
    // are those Qt accepts.
    if (natural > 0) f.setStretch(std::clamp(qRound(100.0 * m.largura / natural), 1, 4000));
    return f;
}

// ---------------------------------------------------------------------------

struct TTxtPreview::Impl {
    TTxtPreview* self = nullptr;
    QString cTxtFile;
    QString cTitle;
    bool lPrvModal = true;
    bool lShowPrintButton = true;
    bool lExit = false;
    bool lZoom = false;
    bool ok = false;
    // True from Activate until the first End, which makes the teardown there run only once.
    bool contado = false;
    bool autoDelete = false;  // a preview that is not modal owns itself
    int nPage = 1;
    int beeps = 0;
    // The raw bytes with their control codes; printing sends these and not the formatted runs.
    QList<QByteArray> paginas;
    QByteArray cCompress{1, COMPRIME}, cNormal{1, NORMAL}, cFormFeed{1, SALTO};
    QString cTextFmt;

    // The window (not in headless mode).
    QDialog* oWnd = nullptr;
    QTextEdit* oFGet = nullptr;
    QLabel* oPage = nullptr;
    QAction *aTop = nullptr, *aPrev = nullptr, *aNext = nullptr, *aBottom = nullptr, *aZoom = nullptr;
    QAction *mTop = nullptr, *mPrev = nullptr, *mNext = nullptr, *mBottom = nullptr;  // menu bar

    // Splits the file into pages and rewrites each line end as CR LF. The line that holds a form
    // feed closes its page and stays whole in it, so the printer gets the form feed too. With
    // AMB_L4048 set, nothing is split.
    bool BuildDbfTmp() {
        QByteArray texto;
        if (!engine::os::readWhole(cTxtFile, texto)) return false;
        QBuffer f(&texto);
        f.open(QIODevice::ReadOnly);
        QByteArray buffer, linha;
        const bool umaPagina = AMB().AMB_L4048;
        for (;;) {
            const bool comFim = GFREADLINE(linha, f);
            if (!comFim && linha.isEmpty()) break;
            buffer += linha + "\r\n";
            if (!umaPagina && linha.contains(SALTO)) {
                paginas << buffer;
                buffer.clear();
            }
            if (!comFim) break;
        }
        // An empty file still gets one empty page, so page 1 exists.
        if (umaPagina || !buffer.isEmpty() || paginas.isEmpty()) paginas << buffer;
        return true;
    }

    // The page as runs of text in one of the four fonts.
    struct Trecho {
        int fonte;
        QString texto;
    };
    QList<Trecho> trechos;

    // The tag name carries the font number, f3 for font 3, and the text is escaped so that an
    // angle bracket in the report cannot be mistaken for a tag.
    void formata() {
        cTextFmt.clear();
        for (const Trecho& t : trechos)
            cTextFmt += QStringLiteral("<f%1>").arg(t.fonte) + t.texto.toHtmlEscaped() +
                        QStringLiteral("</f%1>").arg(t.fonte);
    }

    // Cuts the page into runs, starting a new one at each type switch. A page with a compression
    // byte opens zoomed: AB, byte 15, CD, byte 18, EF become runs in fonts 3, 4 and 3, while a
    // page without one uses font 1. Because the zoom is decided here, a page change drops what the
    // user chose on the previous page.
    void PrnToGTF() {
        const QByteArray& texto = paginas.value(nPage - 1);
        lZoom = texto.contains(COMPRIME);
        const int normal = lZoom ? 3 : 1;
        const int comprimida = lZoom ? 4 : 2;
        trechos.clear();
        int fonte = normal;
        QByteArray trecho;
        auto despeja = [&] {
            if (!trecho.isEmpty()) trechos << Trecho{fonte, OEM_PARA_TEXTO(trecho)};
            trecho.clear();
        };
        for (char c : texto) {
            if (c == SALTO || c == '\r') continue;
            if (c == COMPRIME || c == NORMAL) {
                despeja();
                fonte = c == COMPRIME ? comprimida : normal;
            } else {
                trecho.append(c);
            }
        }
        despeja();
        formata();
        refresh();
    }

    // Fonts 1/2 (normal, compressed) and 3/4 (the same zoomed) swap.
    void aplicaZoom() {
        for (Trecho& t : trechos)
            t.fonte = lZoom ? (t.fonte <= 2 ? t.fonte + 2 : t.fonte) : (t.fonte >= 3 ? t.fonte - 2 : t.fonte);
        formata();
        refresh();
    }

    QString rotulo() const { return QStringLiteral("Página: %1 / %2").arg(nPage).arg(paginas.size()); }

    void refresh() {
        if (!oWnd) return;
        oFGet->clear();
        QTextCursor cursor(oFGet->document());
        QTextCharFormat formato;
        formato.setForeground(oFGet->palette().color(QPalette::WindowText));
        for (const Trecho& t : trechos) {
            formato.setFont(FONTE_TXTPREVIEW(t.fonte));
            cursor.insertText(t.texto, formato);
        }
        // Puts the text cursor back at the top, so that a new page or a zoom change shows from the
        // first line.
        oFGet->moveCursor(QTextCursor::Start);
        oPage->setText(rotulo());
        const bool volta = self->podeVoltar(), avanca = self->podeAvancar();
        aTop->setEnabled(volta);
        aPrev->setEnabled(volta);
        aNext->setEnabled(avanca);
        aBottom->setEnabled(avanca);
        for (QAction* a : {mTop, mPrev})
            if (a) a->setEnabled(volta);
        for (QAction* a : {mNext, mBottom})
            if (a) a->setEnabled(avanca);
        aZoom->setText(lZoom ? QStringLiteral("Reduzir") : QStringLiteral("Ampliar"));
        aZoom->setIcon(
            QIcon(kit::resourcePicture(lZoom ? QStringLiteral("prevunzoom") : QStringLiteral("prevzoom"))));
        // The key filter sits on the viewer, so the focus returns there after a toolbar or menu
        // click.
        oFGet->setFocus();
    }

    // The page moves of the user go through here. A page out of range or already shown is refused
    // with a beep, and nothing is redrawn.
    void vai(int pagina) {
        if (pagina < 1 || pagina > paginas.size() || pagina == nPage) {
            ++beeps;
            if (oWnd) QApplication::beep();
            return;
        }
        nPage = pagina;
        PrnToGTF();
    }

    void constroiJanela();
};

namespace {

// Keys and double clicks of the viewer go to the preview.
class FiltroViewer : public QObject {
public:
    explicit FiltroViewer(TTxtPreview* p, QObject* parent) : QObject(parent), p(p) {}
    // Returning true keeps the event from the text widget. Keys that KeyDown declines go on to it,
    // so the arrow keys still scroll.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (p->KeyDown(k->key(), k->modifiers() & Qt::ControlModifier)) return true;
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            p->Zoom();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    TTxtPreview* p;
};

}  // namespace

void TTxtPreview::Impl::constroiJanela() {
    oWnd = new QDialog(AMB().OWND);
    oWnd->setWindowTitle(cTitle);
    // The destructor deletes the window, so closing it must not.
    oWnd->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* lay = new QVBoxLayout(oWnd);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(oWnd);
    bar->setIconSize(QSize(26, 26));
    aTop = bar->addAction(QStringLiteral("Primeira"), [this] { self->TopPage(); });
    aPrev = bar->addAction(QStringLiteral("Anterior"), [this] { self->PrevPage(); });
    aNext = bar->addAction(QStringLiteral("Próxima"), [this] { self->NextPage(); });
    aBottom = bar->addAction(QStringLiteral("Última"), [this] { self->BottomPage(); });
    aZoom = bar->addAction(QStringLiteral("Ampliar"), [this] { self->Zoom(); });
    QAction* aPrint = bar->addAction(QStringLiteral("Imprimir"), [this] { self->Print(); });
    QAction* aExit = bar->addAction(QStringLiteral("Sair"), [this] { self->End(); });
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QList<QPair<QAction*, const char*>> figuras{
        {aTop, "prevfirst"}, {aPrev, "prevprev"},   {aNext, "prevnext"}, {aBottom, "prevlast"},
        {aZoom, "prevzoom"}, {aPrint, "prevprint"}, {aExit, "prevexit"}};
    for (const auto& [acao, nome] : figuras) acao->setIcon(QIcon(kit::resourcePicture(QLatin1String(nome))));
    oPage = new QLabel(oWnd);
    bar->addSeparator();
    bar->addWidget(oPage);
    // A modal preview always has the menu bar; a child one only when the
    // settings ask for it.
    if (lPrvModal || AJUSTES_TXTPREVIEW().menu) {
        auto* menus = new QMenuBar(oWnd);
        QMenu* arquivo = menus->addMenu(QStringLiteral("&Arquivo"));
        arquivo->addAction(QStringLiteral("&Imprimir"), [this] { self->Print(); });
        arquivo->addAction(QStringLiteral("&Sair"), [this] { self->End(); });
        QMenu* paginas = menus->addMenu(QStringLiteral("&Páginas"));
        mTop = paginas->addAction(QStringLiteral("Primeira"), [this] { self->TopPage(); });
        mPrev = paginas->addAction(QStringLiteral("Anterior"), [this] { self->PrevPage(); });
        mNext = paginas->addAction(QStringLiteral("Próxima"), [this] { self->NextPage(); });
        mBottom = paginas->addAction(QStringLiteral("Última"), [this] { self->BottomPage(); });
        paginas->addSeparator();
        // Zoom() is a toggle, so each of these two entries acts only when it would change the
        // state.
        paginas->addAction(QStringLiteral("Ampliar"), [this] {
            if (!lZoom) self->Zoom();
        });
        paginas->addAction(QStringLiteral("Reduzir"), [this] {
            if (lZoom) self->Zoom();
        });
        lay->setMenuBar(menus);
    }
    lay->addWidget(bar);
    oFGet = new QTextEdit(oWnd);
    oFGet->setReadOnly(true);
    oFGet->setLineWrapMode(QTextEdit::NoWrap);
    oFGet->setAccessibleName(QStringLiteral("Previsão"));
    oFGet->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* filtro = new FiltroViewer(self, oWnd);
    oFGet->installEventFilter(filtro);
    // Key presses arrive at the widget but mouse clicks at its viewport, so the filter is needed
    // on both.
    oFGet->viewport()->installEventFilter(filtro);
    oFGet->viewport()->setCursor(Qt::CrossCursor);
    QObject::connect(oFGet, &QWidget::customContextMenuRequested, oWnd, [this](const QPoint& pos) {
        QMenu m(oWnd);
        m.addAction(QStringLiteral("Primeira"), [this] { self->TopPage(); })->setEnabled(self->podeVoltar());
        m.addAction(QStringLiteral("Anterior"), [this] { self->PrevPage(); })->setEnabled(self->podeVoltar());
        m.addAction(QStringLiteral("Próxima"), [this] { self->NextPage(); })->setEnabled(self->podeAvancar());
        m.addAction(QStringLiteral("Última"), [this] {
             self->BottomPage();
         })->setEnabled(self->podeAvancar());
        m.addSeparator();
        m.addAction(QStringLiteral("Zoom"), [this] { self->Zoom(); });
        if (lShowPrintButton) m.addAction(QStringLiteral("Imprimir"), [this] { self->Print(); });
        m.addSeparator();
        m.addAction(QStringLiteral("Sair"), [this] { self->End(); });
        m.exec(oFGet->viewport()->mapToGlobal(pos - QPoint(0, 60)));
        refresh();
    });
    lay->addWidget(oFGet, 1);
    if (AMB().OWND)
        oWnd->resize(AMB().OWND->size() - QSize(10, 5));
    else
        oWnd->resize(900, 700);
    // A modal preview is ended by Activate after exec returns; one that is not modal has no caller
    // waiting and ends itself here.
    QObject::connect(oWnd, &QDialog::finished, oWnd, [this] {
        lExit = true;
        if (lPrvModal) return;
        self->End();
        // Deletion waits for the event loop, because the preview and its window are still in use
        // in the calls that led here.
        if (autoDelete) QTimer::singleShot(0, [s = self] { delete s; });
    });
}

// On either failure `ok` stays false and no window exists; criado() reports this, and Activate
// then does nothing. The text job passed in is not used.
TTxtPreview::TTxtPreview(const QString& arquivo, const QString& titulo, bool modal, kit::TextJob*,
                         bool mostraImprimir)
    : d(std::make_unique<Impl>()) {
    d->self = this;
    d->cTxtFile = arquivo;
    d->cTitle = titulo;
    d->lPrvModal = modal;
    d->lShowPrintButton = mostraImprimir;
    d->lZoom = AJUSTES_TXTPREVIEW().zoom == 1;
    if (g_abertas >= AJUSTES_TXTPREVIEW().maxJanelas) {
        kit::MsgAlert(QStringLiteral("Não se podem abrir mais janelas de previsão."));
        return;
    }
    if (!d->BuildDbfTmp()) {
        kit::MsgAlert(QStringLiteral("O Arquivo ") + arquivo + QStringLiteral(", não pode ser aberto."));
        return;
    }
    d->ok = true;
    d->nPage = 1;
    if (!kit::headless()) d->constroiJanela();
    d->PrnToGTF();
}

TTxtPreview::~TTxtPreview() {
    // The window is a child of the main window, if there is one, and would otherwise live on until
    // that is destroyed.
    if (d->oWnd) delete d->oWnd;
}

bool TTxtPreview::criado() const { return d->ok; }

// The modal form returns after the preview has been closed and ended, with the main window hidden
// meanwhile; the other form returns at once. In headless mode the hook runs, if set, and the
// preview ends immediately.
void TTxtPreview::Activate() {
    if (!d->ok) return;
    kit::checkNoUnitOpen(QStringLiteral("text preview"));
    ++g_abertas;
    d->contado = true;
    d->lExit = false;
    if (kit::headless()) {
        if (g_aoAbrir) g_aoAbrir(*this);
        End();
        return;
    }
    d->refresh();
    if (d->lPrvModal) {
        QWidget* principal = AMB().OWND;
        if (principal) principal->hide();
        d->oWnd->exec();
        if (principal) principal->show();
        End();
    } else {
        d->oWnd->show();
    }
}

void TTxtPreview::End() {
    // Closing fires the finished handler. In a preview that is not modal it calls End again; that
    // inner call does the teardown, and this one then stops at the test below.
    if (d->oWnd && d->oWnd->isVisible()) d->oWnd->close();
    if (!d->contado) return;
    // Destroy: the text file goes with the window.
    d->contado = false;
    d->lExit = true;
    --g_abertas;
    QFile::remove(d->cTxtFile);
}

void TTxtPreview::NextPage() { d->vai(d->nPage + 1); }
void TTxtPreview::PrevPage() { d->vai(d->nPage - 1); }
// Page 0 is refused by vai, so asking for the first page while already on it gives the beep.
void TTxtPreview::TopPage() { d->nPage == 1 ? d->vai(0) : d->vai(1); }
void TTxtPreview::BottomPage() { d->nPage == paginas() ? d->vai(0) : d->vai(paginas()); }

void TTxtPreview::Zoom() {
    d->lZoom = !d->lZoom;
    d->aplicaZoom();
}

bool TTxtPreview::KeyDown(int qtKey, bool ctrl) {
    if (qtKey == Qt::Key_Escape) {
        End();
        return true;
    }
    if (ctrl && (qtKey == Qt::Key_I || qtKey == Qt::Key_P)) {
        Print();
        return true;
    }
    if (ctrl && qtKey == Qt::Key_Z) {
        Zoom();
        return true;
    }
    // When zoomed, Home, End, Page Up and Page Down are left to the text widget for scrolling.
    // This also holds on a page that opened zoomed for its compressed type.
    if (d->lZoom) return false;
    switch (qtKey) {
        case Qt::Key_Home:
            TopPage();
            return true;
        case Qt::Key_End:
            BottomPage();
            return true;
        case Qt::Key_PageUp:
            PrevPage();
            return true;
        case Qt::Key_PageDown:
            NextPage();
            return true;
        default:
            return false;
    }
}

void TTxtPreview::Print() {
    const int total = paginas();
    kit::Dialog dlg(QStringLiteral("Impressao"), QStringLiteral("Impressão"));
    dlg.group(QStringLiteral("Impressora:"));
    dlg.field("IMPRESSORA", QString(), kit::FieldKind::ReadOnly).value(kit::defaultPrinter());
    dlg.group(QStringLiteral("Páginas a Imprimir:"));
    // The option order is the numbering PAGINAS_A_IMPRIMIR works with, so both must change
    // together. With a single page the choice is locked on the first option.
    dlg.field("ESCOLHA", QString(), kit::FieldKind::Radio)
        .items({QStringLiteral("Tudo"), QStringLiteral("Pagina Atual"), QStringLiteral("Paginas Pares"),
                QStringLiteral("Paginas Impares"), QStringLiteral("Da Pagina"), QStringLiteral("Paginas")})
        .value(1)
        .enabled(total > 1)
        .onChange([](kit::Dialog& dd) {
            dd.setEnabled("DE", dd.option("ESCOLHA") == 5);
            dd.setEnabled("ATE", dd.option("ESCOLHA") == 5);
            dd.setEnabled("LISTA", dd.option("ESCOLHA") == 6);
        });
    dlg.field("DE", QStringLiteral("Da Pagina"), kit::FieldKind::Number)
        .picture("@K 99999")
        .value(1)
        .enabled(false)
        .valid([total](kit::Dialog& dd) { return dd.num("DE") >= 1 && dd.num("DE") <= total; });
    dlg.field("ATE", QStringLiteral("a"), kit::FieldKind::Number)
        .picture("@K 99999")
        .value(total)
        .enabled(false)
        .sameRow()
        .valid([total](kit::Dialog& dd) { return dd.num("ATE") >= dd.num("DE") && dd.num("ATE") <= total; });
    dlg.field("LISTA", QStringLiteral("Paginas"), kit::FieldKind::Text)
        .picture("@S!")
        .width(40)
        .enabled(false);
    dlg.group(QStringLiteral("Cópias:"));
    dlg.field("COPIAS", QStringLiteral("Número de Cópias :"), kit::FieldKind::Spin).range(1, 999).value(1);
    dlg.group(QString());
    dlg.button("Ok", QStringLiteral("&Ok")).isDefault().action([this](kit::Dialog& dd) {
        const int copias = qBound(1, int(dd.num("COPIAS")), 999);
        PrintPrv(dd.option("ESCOLHA"), int(dd.num("DE")), int(dd.num("ATE")), dd.text("LISTA"), copias);
        dd.close(1);
    });
    dlg.button("Cancelar", QStringLiteral("&Cancelar")).cancel().action([](kit::Dialog& dd) { dd.close(0); });
    dlg.exec();
}

// Copies come out collated, each page through its own WINPRINT call: pages 1 and 2 in two copies
// go as 1, 2, 1, 2. The index is in range because the list holds only existing pages.
void TTxtPreview::PrintPrv(int escolha, int primeira, int ultima, const QString& lista, int copias) {
    const QList<int> pags = PAGINAS_A_IMPRIMIR(escolha, d->nPage, paginas(), primeira, ultima, lista);
    for (int c = 0; c < copias; ++c)
        for (int p : pags) PrintPage(d->paginas.at(p - 1));
}

// Sends the page as read from the file, with the control bytes appended. The work file may be the
// very file on view, as after a 40- or 48-column report; overwriting it does not disturb the
// preview because the pages are already in memory. If writing fails, the page is not sent.
void TTxtPreview::PrintPage(const QByteArray& texto) {
    if (!kit::writeWorkFile(QStringLiteral("reltemp2.txt"),
                            texto + COMANDOREL4048_BYTES(AMB().AMB_COMANDOREL4048)))
        return;
    WINPRINT(QString(), QStringLiteral("reltemp2.txt"), d->cTitle);
}

int TTxtPreview::nPage() const { return d->nPage; }
int TTxtPreview::paginas() const { return int(d->paginas.size()); }
bool TTxtPreview::lZoom() const { return d->lZoom; }
bool TTxtPreview::podeVoltar() const { return paginas() > 1 && d->nPage > 1; }
bool TTxtPreview::podeAvancar() const { return paginas() > 1 && d->nPage < paginas(); }
QString TTxtPreview::rotuloPagina() const { return d->rotulo(); }
QString TTxtPreview::textoFormatado() const { return d->cTextFmt; }
QString TTxtPreview::titulo() const { return d->cTitle; }
int TTxtPreview::beeps() const { return d->beeps; }

// The entries of the context menu as text, with "-" for a separator. The menu itself is built
// separately in constroiJanela, so a change must be made in both.
QStringList TTxtPreview::menuContexto() const {
    QStringList m{QStringLiteral("Primeira"), QStringLiteral("Anterior"), QStringLiteral("Próxima"),
                  QStringLiteral("Última"),   QStringLiteral("-"),        QStringLiteral("Zoom")};
    if (d->lShowPrintButton) m << QStringLiteral("Imprimir");
    m << QStringLiteral("-") << QStringLiteral("Sair");
    return m;
}

void TTxtPreview::aoAbrir(std::function<void(TTxtPreview&)> fn) { g_aoAbrir = std::move(fn); }
int TTxtPreview::janelasAbertas() { return g_abertas; }

// A modal or headless preview lives on the stack, as Activate has finished with it on return. The
// other kind is allocated and frees itself after its window closes. The unnamed parameters have no
// effect.
void TXTPREVIEW(const QString& arquivo, const QString& titulo, bool modal, bool, const QString&,
                kit::TextJob* device, bool mostraImprimir) {
    const QString t = titulo.isEmpty() ? QStringLiteral("Previsão") : titulo;
    if (modal || kit::headless()) {
        TTxtPreview p(arquivo, t, modal, device, mostraImprimir);
        p.Activate();
        return;
    }
    auto* p = new TTxtPreview(arquivo, t, false, device, mostraImprimir);
    // Without a window no finished handler would ever free it, so a failed preview is deleted
    // here.
    if (!p->criado()) {
        delete p;
        return;
    }
    p->d->autoDelete = true;
    p->Activate();
}
