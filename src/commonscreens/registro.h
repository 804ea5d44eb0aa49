// Makes the common screens known to the menu by name (routine registry).
#pragma once

// Registers "DADOS_EMP" (Utilitários, "Dados da Empresa").
void REGISTRA_ROTINAS_COMUNS();
