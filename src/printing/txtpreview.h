// The text preview: shows a plain-text printout (the 40/48-column receipts)
// one page at a time, with paging, zoom and printing of chosen pages.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kit {
class TextJob;
}

// Settings of every text preview.
struct AjustesTxtPreview {
    bool modal = true;    // previews are modal by default
    int maxJanelas = 10;  // most preview windows open at one time
    int zoom = 2;         // 1 opens zoomed
    bool menu = false;    // also build the menu bar
    bool spool = false;   // kept, not used
};
// Sets modal and menu, the window limit and zoom mode when above 0, and spool.
AjustesTxtPreview SETMTXTPREVIEW(bool modal, int maxJanelas, int zoom, bool menu, bool spool);
AjustesTxtPreview& AJUSTES_TXTPREVIEW();

// The pages a print choice covers. Choices: 1 "Tudo", 2 "Pagina Atual",
// 3 "Paginas Pares", 4 "Paginas Impares", 5 "Da Pagina" (first to last),
// 6 "Paginas" (a list such as "2,4-5"; "a-b" only when both are above 0 and
// b is not below a). Pages outside 1..total are left out.
QList<int> PAGINAS_A_IMPRIMIR(int escolha, int atual, int total, int primeira, int ultima,
                              const QString& lista);
// Splits at `separador`; an item holding `interno` becomes its parts.
QList<QStringList> STR2ARR2(const QString& texto, const QString& separador, const QString& interno);

// The four fonts of the viewer, all "Courier New": 1 normal (17 pixels
// high, 9 wide), 2 compressed (15/5), 3 zoomed normal (15/10), 4 zoomed
// compressed (15/6). The compress byte switches to the compressed font of
// the pair, the normal byte back; zoom swaps pairs.
struct FonteTxtPreview {
    int altura;
    int largura;
};
const FonteTxtPreview& MEDIDAS_FONTE_TXTPREVIEW(int n);
QFont FONTE_TXTPREVIEW(int n);

class TTxtPreview {
public:
    // `arquivo` holds the text (OEM code page). Opening fails with a message
    // when the window limit is reached or the file cannot be read.
    TTxtPreview(const QString& arquivo, const QString& titulo = QStringLiteral("Previsão"), bool modal = true,
                kit::TextJob* device = nullptr, bool mostraImprimir = true);
    ~TTxtPreview();
    TTxtPreview(const TTxtPreview&) = delete;
    TTxtPreview& operator=(const TTxtPreview&) = delete;

    bool criado() const;  // the window exists
    void Activate();      // shows it; a modal preview returns when it closes
    void End();           // closes the window

    void NextPage();
    void PrevPage();
    void TopPage();
    void BottomPage();
    void Zoom();
    // Escape, Ctrl+I / Ctrl+P, Ctrl+Z; Home, End, Page Up and Page Down when not zoomed.
    bool KeyDown(int qtKey, bool ctrl = false);
    void Print();  // the print dialog "Impressão"
    void PrintPrv(int escolha, int primeira, int ultima, const QString& lista, int copias = 1);
    void PrintPage(const QByteArray& texto);

    int nPage() const;
    int paginas() const;
    bool lZoom() const;
    bool podeVoltar() const;   // first / previous enabled
    bool podeAvancar() const;  // next / last enabled
    QString rotuloPagina() const;
    // What the viewer shows: each run of text as <fN>text</fN>, N its font.
    QString textoFormatado() const;
    QStringList menuContexto() const;  // the right-click menu's items
    QString titulo() const;
    int beeps() const;  // paging at a limit only beeps

    // Headless mode: what a test does with the window while it is open.
    static void aoAbrir(std::function<void(TTxtPreview&)> fn);
    static int janelasAbertas();

    struct Impl;
    friend void TXTPREVIEW(const QString&, const QString&, bool, bool, const QString&, kit::TextJob*, bool);

private:
    std::unique_ptr<Impl> d;
};

// Creates the preview and runs it.
void TXTPREVIEW(const QString& arquivo, const QString& titulo, bool modal, bool spool, const QString& porta,
                kit::TextJob* device, bool mostraImprimir = true);
