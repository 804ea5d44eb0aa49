#include "reports/comum.h"
void relrep::registraPrecos() {}
void relrep::registraVisitas() {}
