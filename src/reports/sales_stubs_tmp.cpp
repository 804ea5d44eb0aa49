#include "reports/sales_documentos.h"
void vbrel::registraGrupos() {}
void vbrel::registraGruposClientes() {}
void vbrel::registraEstatisticas() {}
void vbrel::registraOrcamentos() {}
void vbrel::registraItensOS() {}
