#pragma once

// Puts this area's screens and routines into the routine registry.
void REGISTRA_ESTOQUE();
