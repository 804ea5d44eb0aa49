// Page output of reports: the report context, the page header and the line
// routines. The same line routines write plain lines when the context holds
// a 40/48-column text job (texto4048.h).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "kit/pagejob.h"
#include "kit/textjob.h"

// The running values of one report, handed by reference to the page routines.
struct Relatorio {
    std::unique_ptr<kit::PageJob> OPRNREL;  // the open page job; empty after the end
    std::unique_ptr<kit::TextJob> OTEXTO;   // the open 40/48-column text job
    double NLIN = 0;                        // top of the last line drawn, device units from the printable top
    double NFATOR = 0;                      // line height: vertical dpi / 6
    double NFATORX = 0;                     // horizontal dots per centimetre
    double NCOL = 0;                        // left margin in device units
    int NPAG = 1;
    QString CTITULO;
    QString CCABEC;    // column heading repeated under every page header
    QString CPERIODO;  // "Período: ..." line, empty when the report has no period
    QString CSTR;
    QString MODO;  // "I" printer, anything else preview
    kit::PrintFont OFONTP, OFONTPBOLD, OFONTPPEQUENA, OFONTPPEQUENABOLD, OFONTCABEC;
    bool semFontes = false;      // text job: OFONTP and OFONTPBOLD are empty
    QString arquivoTexto;        // text job: the file it writes ("REL.TXT" or "reltemp.txt")
    bool medindo = false;        // a block measured by blocoDocumento: lines advance, nothing is drawn
    int textosDitos = 0;         // texts with something on them said so far, measured ones included
    double linhaTexto = 0;       // NLIN of the last of them
    double alturaCabecalho = 0;  // NLIN under the page header: where a fresh page's text starts
    double linhaLista = -1;      // while measured: NLIN of a list's first line (continuaLista), -1 none
};

// Sends every page job opened from now on to this PDF file instead of the
// preview or the printer; an empty path restores the normal targets. Used by
// batch output and the benchmark.
void DIRECIONA_PDF(const QString& caminho);

// Opens the job when `primeira` (mode "I": printer, other: preview) and
// draws the page header: top margin, header lines or the logo, rule, date
// line with the page number, centred title, rule. Returns true.
bool CABECALHO(Relatorio& R, const QString& titulo, const QDate& data, int pagina, const QString& modo,
               bool primeira);
void IDADOS(Relatorio& R, const QString& texto);     // one line down, regular
void IDESTAQUE(Relatorio& R, const QString& texto);  // one line down, bold
void ILINHA(Relatorio& R);                           // rule under the current line; NLIN unchanged
// Ends the last page and the job (a preview stays until closed); NLIN 0.
void FINALIZA_RELATORIO(Relatorio& R, const QString& modo = QString(), const QString& titulo = QString());

// Landscape variant (bank entries): always a preview.
bool CABECALHOPAISAGEM(Relatorio& R, const QString& titulo, const QDate& data, int pagina, bool primeira);
void ILINHAPAISAGEM(Relatorio& R);
void IDADOSPEQUENA(Relatorio& R, const QString& texto);
void IDESTAQUEPEQUENA(Relatorio& R, const QString& texto);

// Ends the page and starts the next at its top: NLIN 0, NPAG one up.
// Nothing when no page job is open (a text job has no pages).
void viraPagina(Relatorio& R);
// The page break of every 80-column report and document printout: a new
// page (viraPagina) with its page header (the landscape one with `paisagem`).
void novaPagina(Relatorio& R, bool paisagem = false);
// The page break of the 80-column document printouts (receipts, quotes,
// vouchers), tested before a line: once the page has reached line `limite`,
// a new page with its header, then `topo` (the column heading and its rule,
// for blocks that repeat them). True when the page broke.
bool quebraDocumento(Relatorio& R, int limite, const std::function<void()>& topo = {});
// True while `linhas` more lines fit on the sheet under the current line
// (the printable area ends one line above the page's height). Always true
// without a page job.
bool cabeNaFolha(const Relatorio& R, double linhas);
// A closing block of an 80-column document printout (payment terms, totals,
// notes, footers, signature, notice), printed whole on one sheet: a new page
// with its header (not the column heading) comes first once the page has
// reached line `limite` (0: no such line) or when the block's text would run
// past the sheet's printable area. Blank space after its last text counts
// for nothing (it may run off the sheet's foot), so a block of blank space
// only never breaks the page. `corpo` prints the block; it runs once before,
// with nothing drawn, to measure it. A text job has no pages: `corpo` only.
// A block holding a list that goes on by itself (continuaLista) moves whole
// only when a fresh sheet holds it under the page header down to line
// `quebra`, where the document's pages break; a longer one would only leave
// the sheet it starts on part empty, so it starts where it is, unless not
// even its lines down to the list's first line fit there.
void blocoDocumento(Relatorio& R, const std::function<void()>& corpo, int limite = 0, int quebra = 58);

// Before one line of a list in a closing block (instalments, cheques) that
// may be longer than a whole sheet: when the line would run past the
// sheet's printable area, a new page with its header, then `topo` (the
// list's heading again). Nothing while a block is measured (but noting
// where the list starts), nor without a page job. True when the page broke.
bool continuaLista(Relatorio& R, const std::function<void()>& topo);

// The closing blocks of an 80-column document printout, in order (totals,
// notes, footers, signature), each printed whole on a sheet by
// blocoDocumento. The document's last block, given to `fim` (the notice),
// goes with the last block before it that prints any text, so that no
// sheet holds it alone whichever blocks the settings leave out: each block
// is held until one with text comes, and a block of blank space only (or
// nothing) rides with the one held before it, without making it any longer
// (the totals of a sale without notes stay on their sheet whenever they fit).
// Blocks run later than given: they must not refer to locals gone by then.
class FechoDocumento {
public:
    explicit FechoDocumento(Relatorio& R) : R(R) {}
    void bloco(std::function<void()> corpo, int limite = 0);
    void fim(const std::function<void()>& ultimo);

private:
    bool temTexto(const std::function<void()>& corpo);
    void solta();
    Relatorio& R;
    std::vector<std::function<void()>> pendentes;
    int limitePendente = 0;
};

// "Label......:" up to column 66, then the amount as "@E 999,999,999.99":
// 80 characters.
QString LINHA_TOTAL(const QString& rotulo, double valor);
// "Período:" + dd/mm/yyyy + " a " + dd/mm/yyyy.
QString LINHA_PERIODO(const QDate& inicio, const QDate& fim);

// The report skeleton every 80-column report follows. The report routine
// selects its rows, builds the detail lines and the totals; the skeleton
// does the rest: the message when there is nothing to print, the job, page
// headers with the column heading and period line, the page-break rule
// (the test comes before each row: the last row of a page sits on the limit
// line), the rule and bold totals after the last row, and the end of the job.
// The report engine (motor.h) adds control breaks, named totals and the
// scratch table on top of it.
class EsqueletoRelatorio {
public:
    // `cabecalho`: the column heading; several lines are separated by "\n".
    EsqueletoRelatorio(const QString& modo, const QString& titulo, const QString& cabecalho = QString(),
                       const QString& periodo = QString(), int limite = 58);

    // Lines repeated at the top of every page after the column heading and
    // period line (group headings and the like). Optional.
    void linhasTopo(std::function<void(Relatorio&)> fn);
    // Bold lines printed under the period line on every page, before its
    // rule ("Cliente:...", "Vendedor:..."). Optional.
    void linhasPeriodo(const QStringList& linhas);
    // The block printed at the top of a continuation page while a group goes
    // on (set and cleared by rel::Quebra). Printed after the page top.
    void continuacao(std::function<void(EsqueletoRelatorio&)> fn);
    // Landscape pages (bank statement): CABECALHOPAISAGEM, small-type lines
    // stepping 0.7 line, rules to 27.1 cm. Call before the first line.
    void paisagem();

    // Shows `mensagem` in a warning box titled "Informação" and returns
    // false when `haLinhas` is false; no job is opened then.
    bool confere(bool haLinhas, const QString& mensagem);

    void abre();                          // opens the job and the first page (once)
    void linha(const QString& texto);     // a detail line, after the page-break test
    void destaque(const QString& texto);  // a bold line, after the page-break test
    void regra();                         // a rule under the current line
    // A row of several detail lines: the page-break test comes once, before
    // the row, so a row that starts on the limit line prints whole there.
    // `fecho`, when given, is the bold line that closes the row (a line of
    // "="), kept on the row's page.
    void linhas(const QStringList& texto, const QString& fecho = QString());
    // A row built by several calls (captions with values over them, notes,
    // a closing rule): the page-break test comes once, before `corpo` runs;
    // the lines it prints have no test of their own.
    void fileira(const std::function<void()>& corpo);
    // Text drawn over the line just printed (values over a bold caption line).
    void sobre(const QString& texto, bool negrito = false);
    // Lines kept together: when they would run past the page's last printable
    // line, they start on a new page (after its header). Bold or regular.
    void bloco(const QStringList& linhas, bool negrito = true, bool regraAntes = false);
    // Starts a new page when fewer than `n` more lines fit under the limit.
    void reserva(int n);
    bool cabeNaPagina() const;              // NLIN still below the limit
    bool cabeNaFolha(double linhas) const;  // that many more lines fit on the sheet
    void quebraPagina();                    // ends the page and starts the next
    // A rule and the totals in bold; then ends the job. Opens the job first
    // when no line was printed. The totals may run past the limit line but
    // never past the sheet: a block that does not fit moves to a new page.
    // Without totals there is no rule, unless `regraSemTotais` (lists whose
    // last row is closed by a rule whatever their totals).
    void finaliza(const QStringList& totais = {}, bool regraSemTotais = false);
    // Ends the job without the rule (reports whose totals come without it).
    void finalizaSemRegra(const QStringList& totais = {});

    Relatorio& contexto() { return R; }

private:
    void topo();
    void escreve(const QString& texto, bool negrito);
    double passo() const;
    Relatorio R;
    int limite;
    bool aberto = false;
    bool landscape = false;
    bool naFileira = false;  // inside fileira(): no page-break tests
    QStringList extrasPeriodo;
    std::function<void(Relatorio&)> topoExtra;
    std::function<void(EsqueletoRelatorio&)> continua;
};
