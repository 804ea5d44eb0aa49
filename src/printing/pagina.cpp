/*
 * Draws reports and documents line by line on a print job, in portrait or landscape. Relatorio
 * carries the shared state, above all NLIN, the position last written: the text functions advance
 * it and then draw. Two ways of breaking pages sit on top: EsqueletoRelatorio opens the job at the
 * first output and repeats the headings, while blocoDocumento and FechoDocumento first run a block
 * without drawing, to measure it. The first header call has to precede other drawing on the job,
 * because it creates the job and sets the units per line and per centimetre.
 */
#include "printing/pagina.h"

#include "base/pictures.h"
#include "data/ambiente.h"
#include "kit/msg.h"
#include "printing/motor.h"
#include "printing/oem.h"
#include "printing/txtpreview.h"

namespace {

QString g_pdf;

// NLIN is a sum of fractional steps, such as 0.7 of a line, so a position meant to equal a limit
// may miss it by a rounding error. The page-fit comparisons allow for that.
constexpr double EPS = 1e-6;

void criaFontes(Relatorio& R) {
    R.OFONTP = {QStringLiteral("COURIER NEW"), 10, false};
    R.OFONTPBOLD = {QStringLiteral("COURIER NEW"), 10, true};
    R.OFONTPPEQUENA = {QStringLiteral("COURIER NEW"), 8, false};
    R.OFONTPPEQUENABOLD = {QStringLiteral("COURIER NEW"), 8, true};
    R.OFONTCABEC = {QStringLiteral("ARIAL"), 10, true};
    R.semFontes = false;
}

void abreJob(Relatorio& R, const QString& titulo, kit::PageTarget alvo, bool paisagem) {
    if (!g_pdf.isEmpty())
        R.OPRNREL = std::make_unique<kit::PageJob>(titulo, kit::PageTarget::Pdf, paisagem, g_pdf);
    else
        R.OPRNREL = std::make_unique<kit::PageJob>(titulo, alvo, paisagem);
    criaFontes(R);
    // Six lines to the inch: at 600 dpi a line is 100 units. Across the page the measure is the
    // centimetre, about 236 dots at 600 dpi, so the margin setting is in centimetres.
    R.NFATOR = R.OPRNREL->dpiY() / 6.0;
    R.NFATORX = R.OPRNREL->dpiX() / 2.54;
    R.NCOL = AMB().AMB_MARGEME * R.NFATORX;
    R.OPRNREL->startPage();
}

void diz(Relatorio& R, const QString& texto, const kit::PrintFont& fonte) {
    // Visible text is recorded before the medindo test, because mede judges a block by these two
    // fields while nothing is drawn.
    if (!texto.trimmed().isEmpty()) {
        ++R.textosDitos;
        R.linhaTexto = R.NLIN;
    }
    if (R.medindo) return;
    if (R.OTEXTO) {
        R.OTEXTO->say(int(R.NLIN + 0.5), int(R.NCOL), ANSI_PARA_OEM(texto));
        return;
    }
    if (R.OPRNREL) R.OPRNREL->say(R.NLIN, R.NCOL, texto, fonte);
}

// Leaves NLIN where it was, so with abaixo at one line the next full line of text lands at the
// rule's height. fimCm counts from the left origin of the page, not from the margin.
void regua(Relatorio& R, double abaixo, double fimCm) {
    if (!R.OPRNREL || R.medindo) return;
    const double y = R.NLIN + abaixo;
    R.OPRNREL->line(y, R.NCOL, y, fimCm * R.NFATORX);
}

// Top margin and the header lines or the logo; false when the setting asks
// for neither (then neither date nor title are drawn).
bool topoDoCabecalho(Relatorio& R, const QStringList& linhas) {
    const Ambiente& a = AMB();
    R.NLIN += a.AMB_MARGEMS * R.NFATOR;
    diz(R, QStringLiteral(" "), R.OFONTP);
    if (a.AMB_IMPRIMIRI == u"N") {
        for (const QString& l : linhas) {
            if (l.trimmed().isEmpty()) continue;
            R.NLIN += R.NFATOR;
            diz(R, l, R.OFONTCABEC);
        }
        return true;
    }
    if (a.AMB_IMPRIMIRI == u"S") {
        R.NLIN += R.NFATOR;
        const double porCmY = R.OPRNREL->dpiY() / 2.54;
        // The picture's space is kept even when the file cannot be drawn.
        // The file may be written the Windows way, with "\" between folders.
        QString arquivo = a.AMB_PATHIMAGEM.trimmed();
        arquivo.replace(u'\\', u'/');
        R.OPRNREL->picture(R.NLIN, R.NCOL, R.NLIN + a.AMB_AIMAGEM * porCmY,
                           R.NCOL + a.AMB_LIMAGEM * R.NFATORX, arquivo);
        // Moves a little further than the picture reaches: at 3 cm it covers 7.09 lines and the
        // position advances 7.62, so the next line clears it.
        R.NLIN += a.AMB_AIMAGEM * 2.54 * R.NFATOR;
        return true;
    }
    return false;
}

void dataETitulo(Relatorio& R, const QString& titulo, const QDate& data, int pagina, int brancos,
                 int largura) {
    R.NLIN += R.NFATOR;
    // In portrait, ten characters of date, 59 blanks, seven of label and four digits fill the 80
    // columns.
    diz(R, base::DTOC(data) + QString(brancos, u' ') + QStringLiteral("Página:") + base::STRZERO(pagina, 4),
        R.OFONTP);
    R.NLIN += R.NFATOR;
    // Title and body use different fonts, so the title is centred by measured widths, taking a run
    // of dashes in the body font as the width of the text area.
    const double larg = R.OPRNREL->textWidth(QString(largura, u'-'), R.OFONTP);
    const double esq = R.NCOL + (larg - R.OPRNREL->textWidth(titulo, R.OFONTCABEC)) / 2.0;
    R.OPRNREL->say(R.NLIN, esq, titulo, R.OFONTCABEC);
}

}  // namespace

// Overrides the target of each job opened afterwards, printer or preview, until an empty path is
// passed.
void DIRECIONA_PDF(const QString& caminho) { g_pdf = caminho; }

bool CABECALHO(Relatorio& R, const QString& titulo, const QDate& data, int pagina, const QString& modo,
               bool primeira) {
    if (primeira) {
        R.MODO = modo;
        R.CTITULO = titulo;
        abreJob(R, titulo, modo == u"I" ? kit::PageTarget::Printer : kit::PageTarget::Preview, false);
    }
    if (!R.OPRNREL) return true;  // no job open: nothing to draw on
    const Ambiente& a = AMB();
    const double topo = R.NLIN;
    const bool comData =
        topoDoCabecalho(R, {a.AMB_CABEC800, a.AMB_CABEC801, a.AMB_CABEC802, a.AMB_CABEC803, a.AMB_CABEC804});
    ILINHA(R);
    if (comData) dataETitulo(R, titulo, data, pagina, 59, 80);
    ILINHA(R);
    // cabeEmPaginaNova uses this to know how much of a fresh page the header takes.
    R.alturaCabecalho = R.NLIN - topo;
    return true;
}

void IDADOS(Relatorio& R, const QString& texto) {
    R.NLIN += R.NFATOR;
    diz(R, texto, R.OFONTP);
}

void IDESTAQUE(Relatorio& R, const QString& texto) {
    R.NLIN += R.NFATOR;
    diz(R, texto, R.OFONTPBOLD);
}

void ILINHA(Relatorio& R) { regua(R, R.NFATOR, 18.1); }

void FINALIZA_RELATORIO(Relatorio& R, const QString&, const QString&) {
    if (R.OPRNREL) {
        R.OPRNREL->finish();
        R.OPRNREL.reset();
    }
    R.NLIN = 0;
}

// Asks for the preview whatever mode the report was given, and overwrites MODO.
bool CABECALHOPAISAGEM(Relatorio& R, const QString& titulo, const QDate& data, int pagina, bool primeira) {
    if (primeira) {
        R.MODO = QStringLiteral("T");
        R.CTITULO = titulo;
        abreJob(R, titulo, kit::PageTarget::Preview, true);
    }
    if (!R.OPRNREL) return true;
    const Ambiente& a = AMB();
    const double topo = R.NLIN;
    const bool comData = topoDoCabecalho(
        R, {a.AMB_NOMEE.left(80), a.AMB_CABEC801, a.AMB_CABEC802, a.AMB_CABEC803, a.AMB_CABEC804});
    ILINHAPAISAGEM(R);
    if (comData) dataETitulo(R, titulo, data, pagina, 102, 120);
    ILINHAPAISAGEM(R);
    R.alturaCabecalho = R.NLIN - topo;
    return true;
}

void ILINHAPAISAGEM(Relatorio& R) { regua(R, R.NFATOR, 27.1); }

void IDADOSPEQUENA(Relatorio& R, const QString& texto) {
    // The 0.7 step must agree with EsqueletoRelatorio::passo, on which the landscape fit tests
    // depend.
    R.NLIN += 0.7 * R.NFATOR;
    diz(R, texto, R.OFONTPPEQUENA);
}

void IDESTAQUEPEQUENA(Relatorio& R, const QString& texto) {
    R.NLIN += 0.7 * R.NFATOR;
    diz(R, texto, R.OFONTPPEQUENABOLD);
}

void viraPagina(Relatorio& R) {
    if (!R.OPRNREL) return;
    R.OPRNREL->endPage();
    R.OPRNREL->startPage();
    R.NLIN = 0;
    R.NPAG += 1;
}

void novaPagina(Relatorio& R, bool paisagem) {
    if (!R.OPRNREL) return;
    viraPagina(R);
    if (paisagem)
        CABECALHOPAISAGEM(R, R.CTITULO, QDate::currentDate(), R.NPAG, false);
    else
        CABECALHO(R, R.CTITULO, QDate::currentDate(), R.NPAG, R.MODO, false);
}

bool quebraDocumento(Relatorio& R, int limite, const std::function<void()>& topo) {
    // No break while measuring: it would turn a real page and reset NLIN in the middle of the
    // measure.
    if (!R.OPRNREL || R.medindo || R.NLIN < limite * R.NFATOR - EPS) return false;
    novaPagina(R);
    if (topo) topo();
    return true;
}

// Keeps one line free at the foot. On a sheet of 66 lines with 60 used, five more fit (65 <= 65)
// and six do not.
bool cabeNaFolha(const Relatorio& R, double linhas) {
    if (!R.OPRNREL) return true;
    return R.NLIN + linhas * R.NFATOR <= R.OPRNREL->pageHeight() - R.NFATOR + EPS;
}

namespace {

// Whether `linhas` lines fit on a fresh page under its header, down to line `ate`.
bool cabeEmPaginaNova(const Relatorio& R, double linhas, int ate) {
    return R.alturaCabecalho + linhas * R.NFATOR <= ate * R.NFATOR + EPS;
}

struct Medida {
    bool texto = false;   // whether it says anything, or only leaves space
    double ateTexto = 0;  // lines from the block's start down to its last text
    double ateLista = 0;  // down to the first line of a list that goes on by itself; 0 without one
};

// Runs a block with the drawing off and puts the line back: its own lines
// (captions with values over them, blank space) count as printed.
Medida mede(Relatorio& R, const std::function<void()>& corpo) {
    const double inicio = R.NLIN;
    const int antes = R.textosDitos;
    const bool medindo = R.medindo;
    const double lista = R.linhaLista;
    R.medindo = true;
    // A value of -1 means no list met yet; continuaLista replaces it with the position of the
    // first list line.
    R.linhaLista = -1;
    const auto volta = [&] {
        R.medindo = medindo;
        R.linhaLista = lista;
        R.NLIN = inicio;
    };
    try {
        corpo();
    } catch (...) {
        volta();
        throw;
    }
    const bool texto = R.textosDitos > antes;
    const Medida m{texto, texto ? (R.linhaTexto - inicio) / R.NFATOR : 0,
                   R.linhaLista >= 0 ? (R.linhaLista - inicio) / R.NFATOR : 0};
    volta();
    return m;
}

}  // namespace

void blocoDocumento(Relatorio& R, const std::function<void()>& corpo, int limite, int quebra) {
    if (!R.OPRNREL || R.medindo) {
        corpo();
        return;
    }
    // Only the lines down to the last text must fit: blank space below it
    // (the room after a sale's notes, there or not) may run off the foot,
    // and a block of blank space only, or nothing, breaks nothing. A list
    // no fresh sheet holds starts here once its first line fits.
    const Medida m = mede(R, corpo);
    const double linhas =
        m.ateLista > 0 && !cabeEmPaginaNova(R, m.ateTexto, quebra) ? m.ateLista : m.ateTexto;
    // quebraDocumento turns the page itself when NLIN has reached limite; the short circuit then
    // skips the foot test, so no second break follows.
    if (linhas > EPS && !(limite > 0 && quebraDocumento(R, limite)) && !cabeNaFolha(R, linhas)) novaPagina(R);
    corpo();
}

// Meant to be called before each list line. While measuring it records where the first one would
// land and breaks nothing; a true result means a new page was started and topo has run.
bool continuaLista(Relatorio& R, const std::function<void()>& topo) {
    if (R.medindo && R.linhaLista < 0) R.linhaLista = R.NLIN + R.NFATOR;
    if (!R.OPRNREL || R.medindo || cabeNaFolha(R, 1)) return false;
    novaPagina(R);
    if (topo) topo();
    return true;
}

bool FechoDocumento::temTexto(const std::function<void()>& corpo) { return mede(R, corpo).texto; }

void FechoDocumento::solta() {
    if (pendentes.empty()) return;
    // Taken out of the member before running, so the pending list is already empty while the
    // blocks draw.
    const std::vector<std::function<void()>> blocos = std::move(pendentes);
    pendentes.clear();
    blocoDocumento(
        R,
        [&blocos] {
            for (const auto& b : blocos) b();
        },
        limitePendente);
}

// Holds back the last block with text, and blank ones after it, until more text comes. With A
// text, B blank, C text and then fim(D), A and B go out when C arrives, and C and D are placed as
// one block, so the closing part is not parted from the text before it.
void FechoDocumento::bloco(std::function<void()> corpo, int limite) {
    if (!pendentes.empty() && temTexto(corpo)) solta();
    if (pendentes.empty()) limitePendente = limite;
    pendentes.push_back(std::move(corpo));
}

void FechoDocumento::fim(const std::function<void()>& ultimo) {
    pendentes.push_back(ultimo);
    solta();
}

QString LINHA_TOTAL(const QString& rotulo, double valor) {
    // Label 65, colon 1 and value 14 make 80 columns; a longer label is cut so the values stay
    // aligned.
    QString l = rotulo.left(65);
    l = l.leftJustified(65, u'.');
    return l + u':' + base::TRANSFORM(valor, QStringLiteral("@E 999,999,999.99"));
}

QString LINHA_PERIODO(const QDate& inicio, const QDate& fim) {
    return QStringLiteral("Período:") + base::DTOC(inicio) + QStringLiteral(" a ") + base::DTOC(fim);
}

// ---------------------------------------------------------------------------

EsqueletoRelatorio::EsqueletoRelatorio(const QString& modo, const QString& titulo, const QString& cabecalho,
                                       const QString& periodo, int limite)
    : limite(limite) {
    SETMTXTPREVIEW(false, 5, 2, false, true);
    R.MODO = modo;
    R.CTITULO = titulo;
    R.CCABEC = cabecalho;
    R.CPERIODO = periodo;
    R.NLIN = 0;
    R.NCOL = 0;
    R.NPAG = 1;
}

void EsqueletoRelatorio::linhasTopo(std::function<void(Relatorio&)> fn) { topoExtra = std::move(fn); }
void EsqueletoRelatorio::linhasPeriodo(const QStringList& linhas) { extrasPeriodo = linhas; }
void EsqueletoRelatorio::continuacao(std::function<void(EsqueletoRelatorio&)> fn) {
    continua = std::move(fn);
}
void EsqueletoRelatorio::paisagem() { landscape = true; }

// Call it before any output: no job is open yet, so a caller that stops on false leaves no empty
// report behind.
bool EsqueletoRelatorio::confere(bool haLinhas, const QString& mensagem) {
    if (haLinhas) return true;
    rel::mensagens().aviso(mensagem, QStringLiteral("Informação"));
    return false;
}

double EsqueletoRelatorio::passo() const { return landscape ? 0.7 : 1.0; }

void EsqueletoRelatorio::escreve(const QString& texto, bool negrito) {
    if (landscape)
        negrito ? IDESTAQUEPEQUENA(R, texto) : IDADOSPEQUENA(R, texto);
    else
        negrito ? IDESTAQUE(R, texto) : IDADOS(R, texto);
}

void EsqueletoRelatorio::regra() {
    abre();
    landscape ? ILINHAPAISAGEM(R) : ILINHA(R);
}

void EsqueletoRelatorio::sobre(const QString& texto, bool negrito) {
    abre();
    // Steps back by the same amount escreve then advances, so the text overprints the last line
    // and NLIN ends where it was.
    R.NLIN -= passo() * R.NFATOR;
    escreve(texto, negrito);
}

// The heading lines go through escreve, which makes no limit test, so they cannot start a break
// within a break. The continuation comes last, next to the rows it belongs to.
void EsqueletoRelatorio::topo() {
    if (!R.CCABEC.isEmpty()) {
        for (const QString& l : R.CCABEC.split(u'\n')) escreve(l, true);
        regra();
    }
    if (!R.CPERIODO.isEmpty() || !extrasPeriodo.isEmpty()) {
        if (!R.CPERIODO.isEmpty()) escreve(R.CPERIODO, true);
        for (const QString& l : extrasPeriodo) escreve(l, true);
        regra();
    }
    if (topoExtra) topoExtra(R);
    if (continua) continua(*this);
}

// Opens the job at the first output, so paisagem, linhasTopo and linhasPeriodo must be called
// earlier to affect the first page.
void EsqueletoRelatorio::abre() {
    if (aberto) return;
    // Set before anything is drawn: topo calls regra, which calls abre again and would recurse
    // without end.
    aberto = true;
    if (landscape)
        CABECALHOPAISAGEM(R, R.CTITULO, QDate::currentDate(), 1, true);
    else
        CABECALHO(R, R.CTITULO, QDate::currentDate(), 1, R.MODO, true);
    topo();
}

// Asks whether a line may still start: with limite 58 in portrait, a line begun at 57 lands on 58
// and the next one breaks.
bool EsqueletoRelatorio::cabeNaPagina() const { return R.NLIN < limite * R.NFATOR - EPS; }

// The :: is needed because this method hides the free function of the same name. passo converts to
// full lines: ten landscape lines take the room of seven.
bool EsqueletoRelatorio::cabeNaFolha(double linhas) const { return ::cabeNaFolha(R, linhas * passo()); }

void EsqueletoRelatorio::quebraPagina() {
    abre();
    novaPagina(R, landscape);
    topo();
}

void EsqueletoRelatorio::linha(const QString& texto) {
    abre();
    if (!naFileira && !cabeNaPagina()) quebraPagina();
    escreve(texto, false);
}

void EsqueletoRelatorio::linhas(const QStringList& texto, const QString& fecho) {
    fileira([&] {
        for (const QString& l : texto) escreve(l, false);
        if (!fecho.isEmpty()) escreve(fecho, true);
    });
}

// The limit is tested once, at the start, so the lines of a row stay together even past limite.
// The guard restores the previous flag on an exception too, and a nested row does not re-enable
// breaks for the outer one.
void EsqueletoRelatorio::fileira(const std::function<void()>& corpo) {
    abre();
    if (!naFileira && !cabeNaPagina()) quebraPagina();
    struct Volta {
        bool& b;
        bool antes;
        ~Volta() { b = antes; }
    } volta{naFileira, naFileira};
    naFileira = true;
    corpo();
}

void EsqueletoRelatorio::destaque(const QString& texto) {
    abre();
    if (!naFileira && !cabeNaPagina()) quebraPagina();
    escreve(texto, true);
}

void EsqueletoRelatorio::reserva(int n) {
    abre();
    // With limite 58 and n 4 in portrait, position 54 has room (57 < 58) and position 55 breaks
    // (58).
    if (R.NLIN + (n - 1) * passo() * R.NFATOR >= limite * R.NFATOR - EPS) quebraPagina();
}

void EsqueletoRelatorio::bloco(const QStringList& linhas, bool negrito, bool regraAntes) {
    abre();
    // Tested against the foot of the sheet, not limite, so a block may use the space below the
    // last ordinary row. It is tested once: a block taller than a page is not split.
    if (!cabeNaFolha(linhas.size())) quebraPagina();
    if (regraAntes) regra();
    for (const QString& l : linhas) escreve(l, negrito);
}

void EsqueletoRelatorio::finaliza(const QStringList& totais, bool regraSemTotais) {
    // Makes a report without rows still come out with its header.
    abre();
    if (!totais.isEmpty()) {
        // The extra line leaves room for the rule above the totals.
        if (!cabeNaFolha(totais.size() + 1)) quebraPagina();
        regra();
        for (const QString& t : totais) escreve(t, true);
    } else if (regraSemTotais) {
        regra();
    }
    // The job is gone but aberto stays true, so one object serves one report; another run needs a
    // new object.
    FINALIZA_RELATORIO(R, R.MODO, R.CTITULO);
}

void EsqueletoRelatorio::finalizaSemRegra(const QStringList& totais) {
    abre();
    bloco(totais, true);
    FINALIZA_RELATORIO(R, R.MODO, R.CTITULO);
}
