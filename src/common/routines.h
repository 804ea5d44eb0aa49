// Routines reached by name from below: the menu, the hot keys and screens
// call routines that areas built later supply. The names are declared once,
// in common/nomes_rotinas.h, and both the registration and the call take
// that declared name, so a misspelt name does not compile. Calling a
// declared name no area registered is an error the run-time handler
// reports, never silence.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <compare>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "common/nomes_rotinas.h"

struct Rotina;

// A routine's name as declared in the list; only Rotina's constants are
// made, so a name the list lacks is a build error. There is no empty name:
// what may call no routine holds std::optional<NomeRotina>, and a menu row
// that opens a submenu says SUBMENU (common/itens_menu.h), so `{}` given
// where a routine goes does not compile.
class NomeRotina {
public:
    NomeRotina() = delete;
    // The name as written in the list, for messages, error.log and labels.
    QString texto() const;
    constexpr auto operator<=>(const NomeRotina&) const = default;

private:
    constexpr explicit NomeRotina(std::uint16_t id) : id_(id) {}
    std::uint16_t id_;
    friend struct Rotina;
    friend std::size_t qHash(NomeRotina n, std::size_t seed) noexcept;
};

std::size_t qHash(NomeRotina n, std::size_t seed = 0) noexcept;

// Rotina::MANUT_CLI... one constant per name of the list.
struct Rotina {
    enum Id : std::uint16_t {
#define CORVANE_X(nome) ID_##nome,
        CORVANE_NOMES_ROTINAS(CORVANE_X)
#undef CORVANE_X
            TOTAL_
    };
#define CORVANE_X(nome) static constexpr NomeRotina nome{ID_##nome};
    CORVANE_NOMES_ROTINAS(CORVANE_X)
#undef CORVANE_X
};

using Routine = std::function<QVariant(const QVariantList& args)>;

void REGISTRA_ROTINA(NomeRotina name, Routine fn);
bool EXISTE_ROTINA(NomeRotina name);
// What CHAMA_ROTINA throws for a name no routine is registered under (a
// registration left out): the handler writes it to error.log and shows it,
// so a button that reaches nothing says so.
class RotinaDesconhecida : public std::runtime_error {
public:
    explicit RotinaDesconhecida(const QString& nome);
    QString nome;
};

// Calls the routine registered under `name`; throws RotinaDesconhecida when
// there is none.
QVariant CHAMA_ROTINA(NomeRotina name, const QVariantList& args = {});
// The common shape, registered alike by every area: a screen that takes no
// arguments (answers true once closed). A register's data dialog is not
// reached by name: it takes one of its own modes, a type the registry's
// arguments cannot carry, so its callers call it.
void registraTela(NomeRotina name, void (*fn)());
// Every registered name, sorted.
QStringList ROTINAS_REGISTRADAS();
// Every name of the list, in its order.
QList<NomeRotina> ROTINAS_DECLARADAS();
