// The report engine: what every 80-column report routine is written on, so
// that a routine shows only its titles, headings, line layouts, selection
// and totals. The pages themselves are EsqueletoRelatorio (pagina.h); this
// header adds the pieces around it:
//
//   - Mensagens: the message sink (information, warning, the yes/no question
//     that defaults to No). Tests may install their own to count messages.
//   - Tabelas: the tables a report reads, each on a handle of its own, so the
//     dialog that started the report keeps its work areas as they were (and
//     the report runs again from the same dialog).
//   - Faixa: a walk over one order of a table limited to a key range (date
//     ranges with a blank end select nothing).
//   - Rascunho / TRE00(): the scratch table TRE00 in memory, with its 19
//     orders; equal keys keep the order in which the rows were added.
//   - Quebra: one level of control break (heading of a group, its
//     continuation at the top of a page, its closing block).
//   - Totais / Rotulo: named totals of the group and of the report, and the
//     label sets that print them.
//
// A how-to is in docs/design-notes.md.
#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/table.h"
#include "printing/pagina.h"

namespace rel {

// --- messages ---------------------------------------------------------------

class Mensagens {
public:
    virtual ~Mensagens() = default;
    virtual void informacao(const QString& texto, const QString& titulo);
    virtual void aviso(const QString& texto, const QString& titulo);
    // Yes/no question; No is the default answer.
    virtual bool pergunta(const QString& texto, const QString& titulo);
};

// The sink in use (the kit's boxes unless a test installed another).
Mensagens& mensagens();
// Installs `m` (not owned) as the sink; nullptr restores the kit's boxes.
void defineMensagens(Mensagens* m);

// A warning shown once per text while one report runs: a walk that meets the
// same missing item on many rows says so once.
class AvisoUnico {
public:
    void avisa(const QString& texto, const QString& titulo = QStringLiteral("Informação"));

private:
    QSet<QString> vistos;
};

// --- tables -----------------------------------------------------------------

// Opens the aliases on handles of their own for the life of the object.
// A table busy elsewhere throws engine::Error(InUse) to the run-time handler.
class Tabelas {
public:
    explicit Tabelas(const QStringList& aliases);
    ~Tabelas();
    engine::Table& operator[](const QString& alias);

private:
    QHash<QString, std::shared_ptr<engine::Table>> t;
};

// Looks a name up by code: seeks `codigo` in order `ordem` of `tabela` and
// returns the field (stored width), or blanks of the field's width when absent.
QString busca(engine::Table& tabela, int ordem, const QVariant& codigo, const QString& campo);

// Names by code with a cache: one seek per distinct code in a report.
class Nomes {
public:
    Nomes(engine::Table& t, int ordem, const QString& campo);
    QString operator()(const QString& codigo);  // blanks of the field's width when absent
    bool existe(const QString& codigo);
    // Another field of the row found by `codigo` (blank when absent).
    QString campo(const QString& codigo, const QString& outro);

    // Several fields at once, by a text code or a number id (the key type
    // of the order), read once per key. A blank code, id 0 or a key not
    // found gives blanks of the fields' widths (0 for numbers).
    Nomes(engine::Table& t, int ordem, const QStringList& campos);
    const QVariantList& valores(const QVariant& chave, bool* achou = nullptr);
    QString texto(const QVariant& chave, int i) { return valores(chave).value(i).toString(); }

private:
    bool posiciona(const QString& codigo);
    struct Valores {
        QVariantList v;
        bool achou = false;
    };
    QStringList campos;
    QVariantList vazios;
    QHash<QString, Valores> memo;
    engine::Table& t;
    int ordem;
    QString nomeCampo;
    QHash<QString, QString> cache;
    QHash<QString, bool> achou;
};

// A walk over order `ordem` of `t` limited to keys from `de` to `ate` (scope
// semantics of the engine). Text keys built with DTOS: pass the texts; an
// invalid date anywhere in the bounds (a blank end date) selects nothing.
class Faixa {
public:
    Faixa(engine::Table& t, int ordem, const QVariant& de, const QVariant& ate);
    // The whole order, no limits.
    Faixa(engine::Table& t, int ordem);
    ~Faixa();
    bool vazia();
    // Calls fn on every row in key order; fn returns nothing.
    void paraCada(const std::function<void(engine::Table&)>& fn);
    int conta();

private:
    engine::Table& t;
    bool nada = false;
};

// Prefix + start date as YYYYMMDD ... prefix + end date: the bounds of a
// composite key "code + DTOS(date)". A blank date gives an invalid bound.
QVariant chaveData(const QString& prefixo, const QDate& d, const QString& sufixo = QString());

// --- the scratch table TRE00 ---------------------------------------------------

struct LinhaTRE {
    QString TRE_Codigo, TRE_Cod2, TRE_Cod3, TRE_Oper;
    double TRE_CodN = 0, TRE_CodN2 = 0;
    std::array<QString, 15> TRE_Desc;   // 1..14 (0 unused)
    std::array<double, 5> TRE_VAL{};    // 1..4
    std::array<double, 5> TRE_QUANT{};  // 1..4
    std::array<QDate, 4> TRE_Data;      // 1..3
    qint64 seq = 0;                     // append sequence, the last tie-breaker
};

class Rascunho {
public:
    void limpa();
    // Appends a blank row and returns it (valid until the next append).
    LinhaTRE& inclui();
    // The row added under `chave` by an earlier call, or a new one: the
    // summaries that create a row per party or add to it.
    LinhaTRE& acumula(const QString& chave);
    int tamanho() const { return int(linhas.size()); }
    bool vazio() const { return linhas.empty(); }
    // The rows in order n (1..19), fields cut and padded to their widths.
    std::vector<const LinhaTRE*> ordem(int n);
    // The key of a row in order n, as the index holds it (texts folded).
    static QString chave(const LinhaTRE& l, int n);

private:
    void normaliza();
    std::vector<std::unique_ptr<LinhaTRE>> linhas;
    QHash<QString, LinhaTRE*> porChave;
    qint64 proximo = 0;
};

// The workstation's scratch table (one report runs at a time).
Rascunho& TRE00();

// Text order of scratch keys: upper case with the accents the indexes fold
// (CONVERTEOEM), so "Água" sorts with "AGUA".
QString dobra(const QString& texto);

// --- control breaks and totals ---------------------------------------------

class Quebra {
public:
    using Bloco = std::function<void(EsqueletoRelatorio&)>;
    // `abre` prints the heading of a new group; `continua` the heading at the
    // top of a page where the group goes on (none: nothing repeated);
    // `fecha` the closing block (subtotals) of a group. `linhasCabeca` is the
    // number of lines `abre` prints, so a heading is never left alone at the
    // bottom of a page.
    Quebra(EsqueletoRelatorio& rel, Bloco abre, Bloco continua = {}, Bloco fecha = {}, int linhasCabeca = 1);
    // Before each row: closes the running group and opens the new one when
    // `chave` differs from the running group's (or on the first row).
    // Returns true when a group started.
    bool passa(const QString& chave);
    // After the last row: closes the running group.
    void termina();
    bool comecou() const { return iniciado; }

private:
    EsqueletoRelatorio& rel;
    Bloco abre, continua, fecha;
    int linhasCabeca;
    bool iniciado = false;
    QString atual;
};

struct Rotulo {
    QString texto;  // printed as given, dots and colon included
    QString nome;   // the total it prints
    QString picture = QStringLiteral("@E 999,999,999.99");
};
using Rotulos = QList<Rotulo>;

class Totais {
public:
    void soma(const QString& nome, double valor);  // the group's and the report's
    double geral(const QString& nome) const { return g.value(nome); }
    double grupo(const QString& nome) const { return gr.value(nome); }
    void zeraGrupo() { gr.clear(); }
    QStringList linhasGerais(const Rotulos& r) const;
    QStringList linhasGrupo(const Rotulos& r) const;

private:
    QHash<QString, double> g, gr;
};

// --- small formatting helpers ------------------------------------------------

// Picture "@E 999,999,999.99" and friends.
QString valor(double v, const QString& picture = QStringLiteral("@E 999,999,999.99"));
QString data(const QDate& d);                        // dd/mm/yyyy
QString corta(const QString& s, int n);              // first n characters, padded to n
QString periodo(const QDate& de, const QDate& ate);  // "Período:" line

}  // namespace rel
