#include "reports/comum.h"
void relrep::registraListagens() {}
void relrep::registraPrecos() {}
void relrep::registraVisitas() {}
