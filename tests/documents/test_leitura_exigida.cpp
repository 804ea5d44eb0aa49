// A save of a row a screen showed takes what the screen read of it, or
// `semTela` said by a caller no screen stands behind; "no reading" cannot
// be given by accident. Each kind of reading a save takes is checked here
// as the compiler sees it. The build compiles this file as it stands; the
// tests of CMakeLists.txt compile it again with one of the misuse forms
// below switched on (MAU_...), and the compiler must refuse it.
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "data/cadastro_lido.h"
#include "data/linha_lida.h"
#include "documents/documento.h"
#include "documents/orcamentos.h"
#include "ledger/livro.h"

namespace {

// A reading given as `{}`.
template <class L>
concept DeChavesVazias = requires(void (*salva)(L)) {
    salva({});
};
// A request made with no reading at all.
template <class P>
concept SemNada = requires {
    P{};
};

// `L`, the reading a save takes of a `Lida`: only what a screen read (an
// lvalue the screen keeps) or `semTela` make one.
template <class L, class Lida>
constexpr bool soDaTelaOuSemTela() {
    return std::is_convertible_v<Lida&, L> && std::is_convertible_v<SemTela, L> &&
           !std::is_default_constructible_v<L> && !DeChavesVazias<L> &&
           !std::is_constructible_v<L, std::nullptr_t> && !std::is_convertible_v<std::nullptr_t, L> &&
           !std::is_constructible_v<L, int> && !std::is_convertible_v<int, L> &&
           !std::is_constructible_v<L, decltype(NULL)> && !std::is_convertible_v<decltype(NULL), L> &&
           !std::is_constructible_v<L, Lida*> && !std::is_constructible_v<L, const Lida*> &&
           // A reading made on the spot (an empty LinhaLida()) read nothing a screen showed.
           !std::is_constructible_v<L, Lida> && !std::is_convertible_v<Lida, L>;
}

static_assert(soDaTelaOuSemTela<DaTela<LinhaLida>, LinhaLida>());
static_assert(soDaTelaOuSemTela<DaTela<const LinhaLida>, LinhaLida>());
static_assert(soDaTelaOuSemTela<DaTela<const LinhaLida>, const LinhaLida>());
static_assert(soDaTelaOuSemTela<DaTela<doc::ObsLida>, doc::ObsLida>());
static_assert(soDaTelaOuSemTela<DaTela<const doc::Leitura>, doc::Leitura>());
// A save that makes the reading the row as stored now takes one it may change.
static_assert(!std::is_constructible_v<DaTela<LinhaLida>, const LinhaLida&>);
// Only `semTela` says "no screen".
static_assert(!std::is_default_constructible_v<SemTela> && !std::is_convertible_v<int, SemTela>);
// The finalisation's request carries both of its readings, or says it has none.
static_assert(!std::is_default_constructible_v<doc::Pedido> && !SemNada<doc::Pedido>);

// A save that writes a looked-up code takes the record the code field found
// as a `CadastroLido`: found by a screen, a field left blank, or a caller no
// screen stands behind, each said by name; a null pointer, 0, `{}` or a
// bare code do not make one, and the requests that carry one do not build
// without it.
static_assert(!std::is_default_constructible_v<CadastroLido> && !DeChavesVazias<CadastroLido>);
static_assert(!std::is_constructible_v<CadastroLido, std::nullptr_t> &&
              !std::is_convertible_v<std::nullptr_t, CadastroLido>);
static_assert(!std::is_constructible_v<CadastroLido, int> && !std::is_convertible_v<int, CadastroLido>);
static_assert(!std::is_convertible_v<QString, CadastroLido> &&
              !std::is_convertible_v<const char*, CadastroLido>);
static_assert(!SemNada<doc::Cabecalho> && !SemNada<doc::Linha>);
static_assert(!SemNada<orc::Cabecalho> && !SemNada<orc::Linha>);
static_assert(!SemNada<fin::PagamentoVendedor>);

}  // namespace

// Never run: what the compiler accepts, and (MAU_...) what it must refuse.
[[maybe_unused]] void salvaComLeitura(const doc::Perfil& p, const orc::Tipo& t, LinhaLida& lida,
                                      doc::ObsLida& obs, const doc::Leitura& linhas) {
    Relato rel;
    [[maybe_unused]] const orc::Linha linha{CadastroLido::nenhum(QStringLiteral("PRO"))};
#if defined(MAU_NULLPTR)
    doc::cancela(p, "1", rel, nullptr);
#elif defined(MAU_ZERO)
    doc::cancela(p, "1", rel, 0);
#elif defined(MAU_NULL)
    doc::cancela(p, "1", rel, NULL);
#elif defined(MAU_CHAVES)
    doc::cancela(p, "1", rel, {});
#elif defined(MAU_VAZIA)
    doc::cancela(p, "1", rel, LinhaLida());
#elif defined(MAU_PONTEIRO)
    doc::cancela(p, "1", rel, &lida);
#elif defined(MAU_SEM_LEITURA)
    QString seq;
    orc::incluiLinha(t, "1", linha, seq);
#elif defined(MAU_NOTAS)
    doc::gravaObs(p, "1", "NOTA", nullptr);
#elif defined(MAU_PEDIDO)
    doc::Pedido pedido;
    doc::finaliza(p, "1", pedido, rel);
#else
    doc::cancela(p, "1", rel, lida);
    doc::cancela(p, "1", rel, semTela);
    QString seq;
    orc::incluiLinha(t, "1", linha, seq, lida);
    doc::gravaObs(p, "1", "NOTA", obs);
    doc::Pedido pedido{.lida = linhas, .documento = lida};
    doc::finaliza(p, "1", pedido, rel);
#endif
}
