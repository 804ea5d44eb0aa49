/*
 * Defines a single function whose body is empty: calling it changes nothing.
 */
#include "documents/registra.h"

#include "common/routines.h"

void REGISTRA_DOCUMENTOS() {}
