// What a screen says when a save through its reading of the row (LinhaLida)
// wrote nothing.
#pragma once

#include <QString>
#include <functional>

struct Gravacao;
class TravaLinha;

// True when `g` wrote nothing. The row is let go before the box shows (a box
// never waits with a row locked): the record read is gone ("Não Consegui
// Gravar, tente novamente", titled `tituloSumiu`), or the warning `aviso`
// builds, from the row as stored now, names the fields both stations changed.
bool gravacaoRecusada(const Gravacao& g, TravaLinha& trava, const std::function<QString()>& aviso,
                      const QString& tituloSumiu);
