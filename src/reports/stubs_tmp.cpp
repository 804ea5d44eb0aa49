#include "reports/comum.h"
void relrep::registraBancos() {}
void relrep::registraListagens() {}
void relrep::registraPrecos() {}
void relrep::registraVisitas() {}
