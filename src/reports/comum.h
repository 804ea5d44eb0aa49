// What the report routines of this area share: reading the router's
// arguments and registering a routine by name.
#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>

#include "common/routines.h"
#include "printing/motor.h"

namespace relrep {

inline QString S(const QVariantList& a, int i) { return a.value(i).toString(); }
inline QDate D(const QVariantList& a, int i) { return a.value(i).toDate(); }

// Registers `fn` under `nome` in the routine registry.
void registra(NomeRotina nome, std::function<void(const QVariantList&)> fn);

// The names registered so far by this area (for the test that runs them all).
QStringList registradas();

// Fills `texto` with blanks up to `coluna` (0-based) and appends `mais`.
inline QString naColuna(const QString& texto, int coluna, const QString& mais) {
    return texto.leftJustified(coluna, u' ') + mais;
}

// The break of a list by group, party or user: a rule before the heading
// once the page holds more than `linhasAntes` lines, the heading (`linha`,
// read when the group starts) in bold, and a rule under it; at the top of a
// page where the group goes on, the heading and its rule again.
inline rel::Quebra quebraDestacada(EsqueletoRelatorio& r, const QString& linha, int linhasAntes) {
    auto continua = [&linha](EsqueletoRelatorio& rr) {
        rr.destaque(linha);
        rr.regra();
    };
    auto abre = [&linha, linhasAntes, continua](EsqueletoRelatorio& rr) {
        if (rr.contexto().NLIN > linhasAntes * rr.contexto().NFATOR + 1e-6) rr.regra();
        continua(rr);
    };
    return rel::Quebra(r, abre, continua);
}

// Scratch rows grouped by TRE_Cod2 under the heading "Grupo:code/name"
// (name in TRE_Desc[1]), each row printed by `imprime`.
inline void listaPorGrupo(EsqueletoRelatorio& r, const std::vector<const rel::LinhaTRE*>& linhas,
                          int linhasAntes, const std::function<void(const rel::LinhaTRE&)>& imprime) {
    QString cabecalho;
    rel::Quebra q = quebraDestacada(r, cabecalho, linhasAntes);
    for (const rel::LinhaTRE* l : linhas) {
        cabecalho = QStringLiteral("Grupo:") + l->TRE_Cod2 + u'/' + l->TRE_Desc[1];
        q.passa(l->TRE_Cod2);
        imprime(*l);
    }
    q.termina();
}

// The families register their routines.
void registraCaixa();
void registraBancos();
void registraListagens();
void registraPrecos();
void registraVisitas();

}  // namespace relrep
