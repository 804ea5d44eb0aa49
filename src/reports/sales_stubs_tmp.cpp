/*
 * Defines a registration step with an empty body, so calling it registers nothing.
 */
#include "reports/sales_documentos.h"
void vbrel::registraOrcamentos() {}
