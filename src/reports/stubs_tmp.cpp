/*
 * Supplies an empty relrep::registraVisitas, so calling it registers nothing.
 */
#include "reports/comum.h"
void relrep::registraVisitas() {}
