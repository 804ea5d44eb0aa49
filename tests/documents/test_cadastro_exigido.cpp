// A save that writes a looked-up code takes the record the code field found
// as a `CadastroLido`: found by a screen, a field left blank, or a caller no
// screen stands behind, each said by name; a null pointer, 0, `{}` or a bare
// code do not make one, and the requests that carry one do not compile
// without it.
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "data/cadastro_lido.h"
#include "documents/documento.h"
#include "documents/orcamentos.h"
#include "ledger/livro.h"

namespace {

template <class T>
concept DeChavesVazias = requires(void (*f)(T)) {
    f({});
};
template <class T>
concept FeitoDoNada = requires {
    T{};
};

static_assert(!std::is_default_constructible_v<CadastroLido> && !DeChavesVazias<CadastroLido>);
static_assert(!std::is_constructible_v<CadastroLido, std::nullptr_t> &&
              !std::is_convertible_v<std::nullptr_t, CadastroLido>);
static_assert(!std::is_constructible_v<CadastroLido, int> && !std::is_convertible_v<int, CadastroLido>);
static_assert(!std::is_convertible_v<QString, CadastroLido> &&
              !std::is_convertible_v<const char*, CadastroLido>);

static_assert(!FeitoDoNada<doc::Cabecalho> && !FeitoDoNada<doc::Linha>);
static_assert(!FeitoDoNada<orc::Cabecalho> && !FeitoDoNada<orc::Linha>);
static_assert(!FeitoDoNada<fin::PagamentoVendedor>);

}  // namespace
