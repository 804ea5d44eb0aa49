// The filtered work-table screen: a period by a date kind, an optional
// party, situation boxes, sort options that pick the grid's order and the
// date kind, quick searches (optionally kept in force by later filters), a
// grid over the workstation's work table and totals per situation. Screens
// (cheques, agreement entries, commissions, payables, receivables, sales,
// quotes, purchases...) are descriptions on it, as registers are on the
// register component.
//
//   filtro::Descricao d;
//   d.dlg = "fManut_CHE"; d.titulo = "Manutenção de Cheques";
//   d.mestre = "CHE"; d.trabalho = "CH1"; d.campoSituacao = "CHE_Situ";
//   d.situacoes = {{"ABE", "Abertos", "A"}, ...};
//   d.periodos = {{3, 6}, {4, 7}, {2, 5}};          // master orders: alone, with the party
//   d.ordens = {{"Bom Para", 3, 0}, ...};            // caption, work-table order, period
//   d.colunas = {...}; d.botoes = {{"Novo", "3.7.1", acao}, ...};
//   filtro::MANUT(d);
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "data/linha_lida.h"
#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"

namespace filtro {

class Tela;

// The orders of the master table one date kind runs on: alone (key = the
// date, or the date as YYYYMMDD when `texto`) and after the party (key =
// party code + the date as YYYYMMDD).
struct Periodo {
    int ordem = 1;
    int ordemParte = 0;
    bool texto = false;
};

struct Situacao {
    QString id;
    QString caption;
    QString letra;  // value of the situation field
};

struct OpcaoOrdem {
    QString caption;
    int ordemTrabalho = 1;  // the grid's order
    int periodo = 0;        // index into `periodos`
};

struct Parte {
    QString id = QStringLiteral("CODPARTE");
    QString rotulo;
    QString idNome = QStringLiteral("NOMEPARTE");
    QString rotuloNome;
    QString nome;  // what a screen reader calls the name when it has no caption ("Nome do Cliente")
    int largura = 6;
    std::function<bool(kit::Dialog&)> valida;  // check on leaving (shows the name)
    std::function<void(kit::Dialog&)> busca;   // lookup (button and F5)
};

struct BuscaRapida {
    QString id{};
    QString rotulo{};
    int largura = 10;
    int zeros = 0;  // zero-filled to this width on leaving (0 = as typed)
    int ordem = 1;  // master order sought
    enum class Modo { Exata, Comeca } modo = Modo::Exata;
    bool usaSituacoes = false;  // the situation boxes apply
    QString naoAchou{};
    QString tituloNaoAchou = QStringLiteral("Informação");
    // A choice list before the text (`idEscolha`, `escolhas`) picks the
    // master order from `ordensEscolha` (the first equal caption wins); the
    // refusal is then the chosen caption followed by `naoAchou`.
    QString idEscolha{};
    QStringList escolhas{};
    QList<int> ordensEscolha{};
    bool semPrefixo = false;  // the order's key has no kind letter
    QString vazia{};          // said for a blank search (empty: searched as typed)
};

struct Coluna {
    QString header;
    kit::CellFn valor;
    QString picture;
    int largura = 0;
};

struct Total {
    QString id;
    QString rotulo;
    QStringList letras;                           // situations summed
    std::function<double(engine::Table&)> valor;  // from the master row
    QString picture = QStringLiteral("@E 999,999,999.99");
};

struct Botao {
    QString caption;
    QString permissao;
    std::function<void(Tela&)> acao;
};

struct Descricao {
    QString dlg, titulo;
    QString mestre, trabalho;  // aliases
    // Leads every key sought in the master (the kind letter of a table that
    // holds several kinds of document, as VB00 sales and service orders).
    QString prefixo;
    QString campoSituacao;
    QString grupoSituacoes = QStringLiteral("Mostrar");
    QList<Situacao> situacoes;
    QList<Periodo> periodos;
    QString grupoOrdens = QStringLiteral("Ordenado por");
    QList<OpcaoOrdem> ordens;  // one option: no radio group
    int ordemInicial = 0;
    int diasFinal = 0;  // the end date opens as today + this
    std::optional<Parte> parte;
    QList<BuscaRapida> buscas;
    bool buscasPersistem = false;  // later filters repeat an active quick search
    QList<Coluna> colunas;
    kit::RowRule vermelho;
    QList<Total> totais;
    QList<Botao> botoes;
    // Extra row condition of the period filter (none: every row in range).
    std::function<bool(engine::Table& mestre)> aceita;
    // Fields of the work table that the master does not have (names...).
    std::function<void(engine::Table& mestre, engine::Table& trabalho)> copiaExtra;
    // The situation letter of a master row when no single field holds it
    // (instalments: open, settled or cancelled by their amounts).
    std::function<QString(engine::Table& mestre)> situacao;
    // Opening state: the start date (null: today), the boxes ticked (empty:
    // all), and a view without its action buttons (start-up agenda).
    QDate inicioInicial;
    QSet<QString> letrasIniciais;
    bool somenteConsulta = false;
    // A situation box ends an active quick search (back to the period).
    bool caixasVoltamAoPeriodo = false;
};

// What a filter runs on (read from the dialog, or given by a test).
struct Estado {
    QDate inicio{}, fim{};
    QString parte{};
    QSet<QString> letras{};  // situations shown
    int opcao = 0;           // index into `ordens`
    int busca = -1;          // active quick search (index into `buscas`), -1 none
    QString textoBusca{};
    int escolha = 0;  // the quick search's choice (BuscaRapida::escolhas)
};

// Empties the work table (zap when exclusive; otherwise each row flagged).
void esvazia(engine::Table& t);
// Refills the work table from the master by period (or the active quick
// search); returns the rows copied. Totals per description id in `totais`;
// in `mestres`, the master record each work-table row was copied from (by
// the work row's record number).
int FILTRA(const Descricao& d, const Estado& e, QMap<QString, double>* totais = nullptr,
           QHash<int, int>* mestres = nullptr);

class Tela {
public:
    Tela(const Descricao& d, kit::Dialog& dlg, kit::Browse& grid);
    const Descricao& desc;
    kit::Dialog& dlg;
    kit::Browse& grid;
    Estado estado;

    engine::Table& trabalho() const;
    // A field of the grid's current row; empty when the grid has none.
    QString atual(const QString& campo) const;
    bool temLinha() const;
    // The current row of the work table as the grid showed it, naming the
    // master record it was copied from: a button acts on that record, not on
    // whatever bears its code now (empty when there is no row).
    LinhaLida mostrada() const;
    // Repeats the active quick search when searches persist, else filters by period.
    void filtra();
    void filtraPeriodo();
    bool buscaRapida(int i);
    void lerDialogo();
    void preenche();  // the work table from `estado` as it stands
    void mostra();    // grid, totals
    QMap<QString, double> totais;

private:
    QHash<int, int> mestres_;  // work-table record -> master record
};

// The screen.
void MANUT(const Descricao& d);

}  // namespace filtro
