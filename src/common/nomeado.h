// A parameter that takes one of an enum's enumerators as the caller writes
// it (GRAVA_LCB(OperacaoLCB::Novo, v)) and never `{}`, which would quietly
// be the enum's first enumerator: the operation, the origin, whatever the
// routine does, chosen by nobody.
#pragma once

#include <type_traits>

template <class E>
requires std::is_enum_v<E>
class Nomeado {
public:
    Nomeado() = delete;
    constexpr Nomeado(E e) : e_(e) {}
    constexpr operator E() const { return e_; }

private:
    E e_;
};
