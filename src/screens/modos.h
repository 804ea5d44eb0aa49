// The modes a register's data dialog opens in. Each register names the modes
// it has in the type of its public entries (DADOS_CLI(ModoCadastro), with
// ModoCadastro = ModosDe<...>), so a call with a mode the register does not
// have, or a misspelt one, does not compile; its description gives each of
// them a title and, where it has one, a permission.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace reg {

enum class Modo : std::uint8_t {
    Incluir,
    Novo,
    Nova,
    NovoFora,  // a new record from another screen
    Alterar,
    Consultar,
    Excluir,
    Cancelar,
    Visitado,
};

// The mode as the system writes it ("Novo_Fora"...): in messages ("mode in
// lower case") and wherever it is shown.
constexpr std::string_view textoModo(Modo m) {
    switch (m) {
        case Modo::Incluir:
            return "Incluir";
        case Modo::Novo:
            return "Novo";
        case Modo::Nova:
            return "Nova";
        case Modo::NovoFora:
            return "Novo_Fora";
        case Modo::Alterar:
            return "Alterar";
        case Modo::Consultar:
            return "Consultar";
        case Modo::Excluir:
            return "Excluir";
        case Modo::Cancelar:
            return "Cancelar";
        case Modo::Visitado:
            return "Visitado";
    }
    return {};
}

inline QString texto(Modo m) {
    const std::string_view t = textoModo(m);
    return QString::fromLatin1(t.data(), qsizetype(t.size()));
}

inline constexpr Modo kTodosModos[] = {Modo::Incluir,  Modo::Novo,     Modo::Nova,
                                       Modo::NovoFora, Modo::Alterar,  Modo::Consultar,
                                       Modo::Excluir,  Modo::Cancelar, Modo::Visitado};

// The mode written so; only where the compiler reads the text, a text no
// mode has is a build error.
consteval Modo modoDoTexto(std::string_view t) {
    for (Modo m : kTodosModos)
        if (textoModo(m) == t) return m;
    throw "no mode is written so";
}

// The modes that make a new record.
constexpr bool isNovo(Modo m) {
    return m == Modo::Incluir || m == Modo::Novo || m == Modo::Nova || m == Modo::NovoFora;
}

// One of the modes Ms: made only where the compiler can see which, and only
// from one of them; any other mode is a build error at the call.
template <Modo... Ms>
class ModosDe {
public:
    static constexpr std::array<Modo, sizeof...(Ms)> todos{Ms...};

    consteval ModosDe(Modo m) : m_(m) {
        if (!((m == Ms) || ...)) throw "this register has no such mode";
    }
    // The system's word as a literal ("Novo_Fora"), checked alike.
    template <std::size_t N>
    consteval ModosDe(const char (&t)[N]) : ModosDe(modoDoTexto(std::string_view(t, N - 1))) {}
    constexpr Modo modo() const { return m_; }
    constexpr operator Modo() const { return m_; }

private:
    Modo m_;
};

}  // namespace reg
