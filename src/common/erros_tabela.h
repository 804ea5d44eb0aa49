// Table errors told in the user's words where the engine's own text would
// mean nothing to them.
#pragma once

#include <QString>

namespace engine {
class Error;
}

// A value too big for its field: "O valor é grande demais para o campo X e
// não foi gravado."; empty for any other error.
QString valorGrandeDemais(const engine::Error& e);
