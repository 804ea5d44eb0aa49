#pragma once

// Puts this area's screens and routines into the routine registry, and the
// restore's guard before every opening of a table (maintenance/restauracao.h).
void REGISTRA_MANUTENCAO();
