// The modes a data dialog opens in. Each dialog names the modes it has in
// the type of its public entries (DADOS_CLI(ModoCadastro), with
// ModoCadastro = ModosDe<...>), so a call with a mode the dialog does not
// have, or a misspelt one, does not compile; a register's description gives
// each of them a title and, where it has one, a permission; other dialogs
// title theirs with a table of TituloModo. A save (GRAVA_*) takes a narrower
// type, of the modes that write.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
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
    Baixar,
    Voltou,  // a cheque that came back unpaid
    Quitar,
    NovoUma,       // one new instalment
    AltLancPag,    // a row of a payables plan, before it is stored
    AltLancRec,    // a row of a receivables plan, before it is stored
    AlterarCabec,  // a document's header
    Continuar,     // a document's lines
    Transformar,   // a quote into a document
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
        case Modo::Baixar:
            return "Baixar";
        case Modo::Voltou:
            return "Voltou";
        case Modo::Quitar:
            return "Quitar";
        case Modo::NovoUma:
            return "NovoUma";
        case Modo::AltLancPag:
            return "AltLancPag";
        case Modo::AltLancRec:
            return "AltLancRec";
        case Modo::AlterarCabec:
            return "Alterar_Cabec";
        case Modo::Continuar:
            return "Continuar";
        case Modo::Transformar:
            return "Transformar";
    }
    return {};
}

inline QString texto(Modo m) {
    const std::string_view t = textoModo(m);
    return QString::fromLatin1(t.data(), qsizetype(t.size()));
}

inline constexpr Modo kTodosModos[] = {
    Modo::Incluir,      Modo::Novo,      Modo::Nova,       Modo::NovoFora,   Modo::Alterar,
    Modo::Consultar,    Modo::Excluir,   Modo::Cancelar,   Modo::Visitado,   Modo::Baixar,
    Modo::Voltou,       Modo::Quitar,    Modo::NovoUma,    Modo::AltLancPag, Modo::AltLancRec,
    Modo::AlterarCabec, Modo::Continuar, Modo::Transformar};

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
    static constexpr bool tem(Modo m) { return ((m == Ms) || ...); }

    consteval ModosDe(Modo m) : m_(m) {
        if (!tem(m)) throw "this dialog has no such mode";
    }
    // The system's word as a literal ("Novo_Fora"), checked alike.
    template <std::size_t N>
    consteval ModosDe(const char (&t)[N]) : ModosDe(modoDoTexto(std::string_view(t, N - 1))) {}
    // A narrower set's mode (a save's, from its dialog's) is one of these.
    template <Modo... Ns>
    requires(tem(Ns) && ...) constexpr ModosDe(ModosDe<Ns...> o) : m_(o.modo()) {}

    // A mode known only when the program runs (the dialog's, handed to its
    // save): one not among Ms is the caller's fault.
    static ModosDe de(Modo m) {
        if (!tem(m)) throw std::logic_error("mode not handled here: " + std::string(textoModo(m)));
        return ModosDe(m, 0);
    }

    constexpr Modo modo() const { return m_; }
    constexpr operator Modo() const { return m_; }
    QString texto() const { return reg::texto(m_); }

private:
    constexpr ModosDe(Modo m, int) : m_(m) {}
    Modo m_;
};

// A dialog's title in one of its modes.
template <class M>
struct TituloModo {
    M modo;
    std::u16string_view titulo;
};

// The title of `m` in `tabela`; a mode that opens the dialog with no title
// there is the dialog's fault, refused before anything shows.
template <class M>
QString tituloDe(std::span<const TituloModo<M>> tabela, M m) {
    for (const TituloModo<M>& t : tabela)
        if (t.modo.modo() == m.modo()) return QString::fromUtf16(t.titulo.data(), qsizetype(t.titulo.size()));
    throw std::logic_error("no title for mode " + std::string(textoModo(m)));
}
template <class M, std::size_t N>
QString tituloDe(const TituloModo<M> (&tabela)[N], M m) {
    return tituloDe(std::span<const TituloModo<M>>(tabela), m);
}

}  // namespace reg
