// The one register component: a description per register (table, code kind,
// orders, grid, permissions, titles, fields, required fields, duplicate
// handling, deletion checks, log texts, boxes) drives the browse screen
// (MANUT), the data dialog (DADOS) with its modes, the save (GRAVA) and the
// lookup (BUSCA). Registers differ only in their descriptions and hooks.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <type_traits>

#include "common/modos.h"
#include "common/resultado.h"
#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"

namespace reg {

// Values of a data dialog, by field id (the table's field name for stored
// fields). Combos hold their caption, checks bool, dates QDate, numbers double.
using Valores = QMap<QString, QVariant>;

enum class TipoCodigo {
    Zeros,    // zero-filled code of the field's width, numbered last + 1
    Produto,  // typed by the user, right-aligned in 10 characters
    Id        // hidden numeric id, numbered last + 1 at save time
};

// How the text of a search field is normalised before seeking.
enum class Forma {
    Livre,
    Zeros,  // zero-filled; a blank text stays blank
    Direita,
    Dobrada,
    ZerosSempre  // zero-filled, a blank text included ("000000")
};

// One choice of a radio group "Ordenado por" / "Busca".
struct Opcao {
    QString caption;  // radio caption
    int ordem = 1;    // order of the master table
    QString rotulo;   // label of the search field
    int largura = 50;
    Forma forma = Forma::Livre;
};

struct Coluna {
    QString header;
    kit::CellFn valor;
    QString picture;
    int largura = 0;  // characters; 0 = the width of `campo` in the grid's table
    QString campo;
};

// A button of the browse screen: caption, permission code and either a mode
// for the data dialog (one of the description's modes) or an action of its own.
struct BotaoManut {
    QString caption;
    QString permissao;
    std::optional<Modo> modo;
    std::function<void(kit::Dialog&, kit::Browse&)> acao;
};

// A mode of the data dialog as the register has it: its title and the
// permission checked before the dialog opens (empty: none).
struct ModoDados {
    Modo modo;
    QString titulo;
    QString permissao{};
};

template <class F>
concept ValidComModo = std::is_invocable_r_v<bool, F&, kit::Dialog&, Modo>;
template <class F>
concept ValidSemModo = std::is_invocable_r_v<bool, F&, kit::Dialog&> && !ValidComModo<F>;

// A check on leaving a field of the data dialog. One that depends on the
// mode takes it as its second argument: the mode of the dialog it runs in.
class ValidCampo {
public:
    ValidCampo() = default;
    template <ValidComModo F>
    ValidCampo(F f) : fn_(std::move(f)) {}
    template <ValidSemModo F>
    ValidCampo(F f) {
        if constexpr (std::is_pointer_v<F> || std::is_same_v<F, kit::ValidFn>)
            if (!f) return;  // none given: no check
        fn_ = [g = std::move(f)](kit::Dialog& d, Modo) mutable { return g(d); };
    }
    explicit operator bool() const { return bool(fn_); }
    bool operator()(kit::Dialog& d, Modo m) const { return fn_(d, m); }

private:
    std::function<bool(kit::Dialog&, Modo)> fn_;
};

struct Campo {
    QString id{};  // table field, or a display id starting with "_"
    QString rotulo{};
    kit::FieldKind tipo = kit::FieldKind::Text;
    QString pagina{};  // folder tab; empty = the dialog's single page
    QString picture{};
    int largura = 0;                     // 0 = the table field's width
    QStringList itens{};                 // combo captions
    QStringList letras{};                // stored letter of each caption
    int itemOutro = -1;                  // caption shown for a stored letter outside `letras`
    std::function<QVariant()> padrao{};  // default; none = blank / 0 / empty date
    bool codigo = false;                 // the code field (editable only in new-record modes)
    bool soExibe = false;                // display only: never stored, always disabled
    bool naoGrava = false;               // loaded and shown, never written here
    bool soAlteracao = false;            // hidden in the new-record modes
    int zeros = 0;                       // zero-filled to this width when not blank
    ValidCampo valid{};                  // check on leaving the field
    kit::DialogFn change{};              // combo pick / check toggle
    kit::DialogFn f5{};                  // lookup from the field (F5)
    QString ladoId{}, ladoCaption{};     // button beside the field
    kit::DialogFn lado{};
    int linhas = 0;  // memo height
    bool mesmaLinha = false;
    QString nome{};  // what a screen reader calls a field shown without a caption
};

struct Vinculo {
    QString alias;
    int ordem = 1;
    QString mensagem;
    std::function<QVariant(const QString& codigo)> chave;  // default: the code itself
};

struct Aviso {
    QString texto;
    QString titulo;
    bool info = false;  // information box instead of a warning
};

struct Obrigatorio {
    QString campo;
    QString mensagem;
    QString titulo = QStringLiteral("Informação");
};

struct Descricao {
    // Table and code ------------------------------------------------------
    QString alias;
    QString campoCodigo;
    int largura = 6;
    TipoCodigo tipo = TipoCodigo::Zeros;
    QString campoNome;  // name / description field
    QString campoLog;   // field that follows the log texts (default: the code)

    // Browse screen -----------------------------------------------------
    QString dlgManut;
    QString tituloManut;
    QString grupoOrdens = QStringLiteral("Ordenado por");
    QList<Opcao> ordens;   // "Ordenado por": display order and search
    int ordemInicial = 1;  // index into `ordens` (0-based)
    // "Busca Rápida" options when they differ from the display orders (the
    // search then keeps the display order); empty: `ordens` serve both.
    QList<Opcao> buscasManut;
    int buscaInicial = 0;
    QList<Coluna> colunas;
    kit::RowRule vermelho;
    QList<BotaoManut> botoes;
    bool fechaTabelas = true;  // "Fechar" closes all tables

    // Data dialog -------------------------------------------------------
    QString dlgDados;
    // The modes the dialog opens in, each with its title and permission;
    // the register's public entry takes only these (its ModosDe type).
    QList<ModoDados> modos;
    std::function<QString(const QString& modoMinusculo)> msgSemLinha;
    QString tituloSemLinha = QStringLiteral("Informação");
    QList<Campo> campos;
    bool temLimpar = true;
    bool gravarComAtalho = false;  // "&Gravar" in the new-record modes
    // The browse grid returns to its first row whenever the dialog closes
    // (account groups); otherwise only after a new record or a deletion.
    bool primeiraLinhaAoFechar = false;
    QString focoAlterar;        // field focused in "Alterar"
    QString focoLimpar;         // field focused by "Limpar"
    bool limparCodigo = false;  // "Limpar" in a new-record mode also empties and focuses the code

    // Save ----------------------------------------------------------------
    QList<Obrigatorio> obrigatorios;
    QString tituloNovoCodigo = QStringLiteral("Aviso !");
    QString msgCodigoTomado;  // product kind: a taken code is refused with this
    QString logIncl, logAlt, logExcl;
    QList<Vinculo> vinculos;
    Aviso naoGravou{.texto = QStringLiteral("Não Consegui Gravar, tente novamente"),
                    .titulo = QStringLiteral("Informação !"),
                    .info = false};
    Aviso naoExcluiu{.texto = QStringLiteral("Não Consegui Excluir, tente novamente"),
                     .titulo = QStringLiteral("Informação !"),
                     .info = false};
    Aviso alterado;  // shown after an alteration (visits)
    Aviso excluido;  // shown after a deletion (visits)
    // Extra checks at save time, after the required fields; false stops
    // (the hook gave its message and names the field to focus).
    std::function<bool(Modo modo, Valores& v, QString& foco)> validar;
    // The same before the required fields (checks the register puts first).
    std::function<bool(Modo modo, Valores& v, QString& foco)> validarAntes;
    // The register's own refusal of a stored row in a mode (the current row
    // of its table: "Alterar" of a cancelled visit), empty to go on. The
    // data dialog does not open on such a row, and "Alterar" and "Excluir"
    // ask again at the save, under the row's lock, as it is stored then:
    // refused in the same words, nothing written.
    std::function<Aviso(Modo modo, engine::Table& t)> recusa;
    // Before a deletion, after the reference checks; false keeps the row
    // (the hook gave its message).
    std::function<bool(const QString& codigo)> antesExcluir;
    // After any save: the mode, the code written or deleted and the values
    // as saved (the checks may have changed them). Rows that belong to the
    // register row go here (a user's permissions), and so does the dialog's
    // own follow-up (tell a number drawn again).
    std::function<void(Modo modo, const QString& codigo, const Valores& v)> aposGravar;
    // Extra writes on the row being stored (under its lock).
    std::function<void(engine::Table& t, const Valores& v, bool novo)> gravarExtra;
    // Fields that hold another register's code, looked up on the dialog, by
    // that register's alias ({"AVI_CodCli", "CLI"}): the save locks, in its
    // unit, the record each field found, writes its code as it stands, and
    // is refused in words when one was deleted meanwhile
    // (common/trava_cadastro.h).
    QList<QPair<QString, QString>> cadastros;
    // Stored fields that `gravarExtra` writes, by the dialog field they come
    // from: a message about another station's change names that field.
    QMap<QString, QString> origemExtra;
    // Fields an alteration writes together (a price and the margin worked
    // out from it): a user who changed one changed them all, so another
    // station's change to any of them is told, never half kept.
    QList<QStringList> juntos;
    // What moves with an altered row (a subgroup's instalments). The save is
    // then one unit of work: the row is locked and checked against another
    // station's changes first, the hook runs with the row as stored (still
    // locked), then the row is written. Words back stop the save and nothing
    // of it is kept; the component says them once the unit has ended (a hook
    // inside the unit shows nothing itself).
    std::function<Aviso(engine::Table& t, const Valores& v)> antesAlterar;

    // Hooks of the data dialog
    std::function<void(kit::Dialog&, const QString& foco)> aoRecusar;  // after a refused save
    std::function<void(kit::Dialog&, Modo modo)> aoAbrir;              // after the standard opening
    std::function<void(kit::Dialog&, Modo modo)> aoLimpar;             // after the fields were reset
    std::function<void(Valores& v)> aoCarregar;                        // after a row was loaded
};

// ---------------------------------------------------------------------------
// Values and rows

// Default values of every field of the description.
Valores padroes(const Descricao& d);
// The current row of the description's table as dialog values.
Valores carregar(const Descricao& d, engine::Table& t);
// Dialog <-> values.
Valores valoresDoDialogo(const Descricao& d, const kit::Dialog& dlg);
void valoresParaDialogo(const Descricao& d, const Valores& v, kit::Dialog& dlg);
// A value in its stored form (combo caption -> letter, zero-filled codes).
QVariant valorGravado(const Descricao& d, const Campo& c, const QVariant& v);

// The stored form of a typed code.
QString normalizaCodigo(const Descricao& d, const QString& typed);
// Code (or id) of the current row of the description's table.
QVariant codigoAtual(const Descricao& d, engine::Table& t);
bool codigoVazio(const Descricao& d, const QVariant& code);

// ---------------------------------------------------------------------------
// Save

// The save routine of every register, by mode: a new row ("Incluir",
// "Novo", "Nova"), an alteration ("Alterar") or a deletion ("Excluir");
// only these modes write. For a new row `v` receives the code written.
using ModoGrava = ModosDe<Modo::Incluir, Modo::Novo, Modo::Nova, Modo::Alterar, Modo::Excluir>;
Resultado GRAVA(const Descricao& d, ModoGrava modo, Valores& v);

// The register's own refusal of the current row of `t` in `modo`
// (`Descricao::recusa`), shown; false when there is none.
bool recusado(const Descricao& d, Modo modo, engine::Table& t);

// Deletion checks only: the message of the first table that refers to the
// code, or an empty text. `verificado` turns false when a referring table
// exists but could not be opened (held elsewhere): nothing may be deleted.
QString vinculoDe(const Descricao& d, const QString& codigo, bool* verificado = nullptr);

// ---------------------------------------------------------------------------
// Screens

// Code of a new-record dialog: proposed next code (or the last code for
// products, shown as a hint).
QString proximoCodigo(const Descricao& d);

// The description's entry for a mode; null when the register has no such
// mode.
const ModoDados* modoDados(const Descricao& d, Modo m);

// The data dialog in a mode; `grid` is the browse screen's grid (null when
// opened from another screen, which keeps its own fields as they were). A
// mode the description does not list is a fault of the caller (ModosDe
// stops it at compile time; a browse button's mode is checked here):
// std::logic_error. False when the dialog did not open (permission refused,
// no row chosen, the register's own refusal: the message was given).
bool DADOS(const Descricao& d, Modo modo, kit::Browse* grid = nullptr);

// The browse screen. Every button's mode must be one of the description's.
void MANUT(const Descricao& d);

// Check on leaving the code field of a new-record dialog (EXISTECOD).
bool checaCodigoNovo(const Descricao& d, kit::Dialog& dlg);

// Checks on leaving a group-code field (PEGA_GRCDESC and kin): zero-fills,
// looks the code up in `alias`, shows its description in `idDesc`.
bool pegaGrupo(kit::Dialog& dlg, const QString& idCodigo, const QString& idDesc, const QString& alias,
               const QString& campoDesc, const QString& mensagem);

// Soft seek of a grid (as BUSCA): in `ordem`, keeping the
// grid's display order when `manterOrdem`.
void buscaSoft(kit::Browse& grid, int ordem, const QVariant& valor, bool manterOrdem);
QString normalizaBusca(Forma f, const QString& texto, int largura);

// Duplicate-name question on leaving the name field in "Incluir".
bool checaDuplicado(kit::Dialog& dlg, const QString& alias, int ordem, const QString& idCampo,
                    const QString& pergunta, const QString& focoSim = QString());

// Lookup dialog ----------------------------------------------------------------

enum class TipoBusca { Soft, Exata, Telefones, Chave };

struct OpcaoBusca {
    QString caption{};
    int ordem = 1;
    QString rotulo{};
    int largura = 50;
    Forma forma = Forma::Livre;
    TipoBusca tipo = TipoBusca::Soft;
    QList<int> ordensExtras{};  // telephones: the orders tried after `ordem`
    QString naoAchou{};         // exact searches: message when not found
};

struct ConfigBusca {
    QString alias;  // master table
    QString dlg, titulo;
    QString campoCodigo;
    QList<Opcao> exibicao;  // "Ordenado por" (display order); empty: the search options order the grid
    int exibicaoInicial = 0;
    QList<OpcaoBusca> buscas;  // "Busca" options
    int buscaInicial = 0;
    QString grupoBusca = QStringLiteral("Busca");
    QList<Coluna> colunas;
    kit::RowRule vermelho;
    bool manterOrdem = false;  // soft seek keeps the display order
    // Keyword search: work table, and the routine that fills it from the text.
    QString aliasChave;
    std::function<bool(const QString& texto)> filtrarChave;  // false: refused (message given)
    QMap<int, int> ordemChave;  // display order of the master -> order of the work table
    QString dicaChave;          // tooltip of the keyword option
    bool selecionar = true;     // "Selecionar" shown
};

// Runs a lookup; writes the chosen code into the caller's field (when given)
// and returns it (empty when closed without choosing).
QString BUSCA(const ConfigBusca& c, kit::Dialog* caller = nullptr, const QString& campoCaller = QString());

// Keyword search: walks the folded `ordens` of `origem` with the pattern
// "*TEXT*", appending to `destino` the fields both tables share; a code
// already in `destino` (its order 1) is not appended twice.
int buscaPalavraChave(engine::Table& origem, const QList<int>& ordens, engine::Table& destino,
                      const QString& campoCodigo, const QString& texto);

// Caller glue for the routine registry: args {caller name, kit::Dialog* as
// quintptr, field id}.
kit::Dialog* dialogoDe(const QVariant& v);

}  // namespace reg
