// The key table of the report router, as data. Internal to the router.
#pragma once

#include <cstdint>
#include <optional>

#include "common/routines.h"

namespace relatorios_tabela {

// Where an argument of a report routine comes from.
enum class A : std::uint8_t {
    Fim = 0,  // end of the list (the unused slots of an entry)
    Modo,     // the output mode
    A1,
    A2,
    A3,
    A4,
    A5,       // the caller's positional values, handed on unchanged
    Lit,      // a fixed literal of the entry (the report variant)
    CCODGRP,  // the codes held by the open parameter dialog
    CCODGRF,
    CCODFOR,
};

struct Arg {
    A tipo;
    const char* literal;
};

constexpr int MAX_ARGS = 6;

struct Entrada {
    const char* chave;
    const char* chave2;  // the one entry that carries two keys; else nullptr
    NomeRotina rotina;
    Arg args[MAX_ARGS];
};

// A key that picks one of three routines by a width setting.
enum class Comparacao : std::uint8_t {
    Prefixo,  // the setting only has to begin with "80", "48" or "40"
    Igual,    // the setting must equal it
};

struct EntradaLargura {
    const char* chave;
    const char* ajuste;  // name of the width setting (AMB_COLVB...)
    Comparacao comparacao;
    NomeRotina rotina80;
    NomeRotina rotina48;
    NomeRotina rotina40;
    std::optional<NomeRotina> outroValor;  // routine for any other value; none: nothing printed
    Arg args[MAX_ARGS];
};

// The receivables receipt reaches its three routines through three entries,
// each guarded by a width condition.
struct EntradaCondicional {
    const char* chave;
    const char* ajuste;
    const char* valor;  // the setting must equal this
    NomeRotina rotina;
    Arg args[MAX_ARGS];
};

extern const Entrada ENTRADAS[];
extern const int NUM_ENTRADAS;
extern const EntradaLargura ENTRADAS_LARGURA[];
extern const int NUM_ENTRADAS_LARGURA;
extern const EntradaCondicional ENTRADAS_CONDICIONAIS[];
extern const int NUM_ENTRADAS_CONDICIONAIS;

}  // namespace relatorios_tabela
