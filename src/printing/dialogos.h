// Report parameter dialogs and document-print dialogs. Each stays open after
// running its report, so it can be run again with other values, until
// "Fechar". The values reach TI in a PedidoRelatorio, with the code the
// dialog holds (CCODCLI, CCODGRP...).
#pragma once

#include <QString>

// Period, and period with an entity.
void TELA_DATAS(const QString& chave);
void TELA_DATASCLI(const QString& chave);
void TELA_DATASFOR(const QString& chave);
void TELA_DATASVEN(const QString& chave);
void TELA_DATASPRO(const QString& chave);
void TELA_DATASSER(const QString& chave);
void TELA_DATASUSU(const QString& chave);
void TELA_DATASGRP(const QString& chave);
void TELA_DATASGRF(const QString& chave);
void TELA_DATASGRC(const QString& chave);
void TELA_DATASGPA(const QString& chave);
void TELA_DATASSGP(const QString& chave);
void TELA_DATASGRE(const QString& chave);
void TELA_DATASSGR(const QString& chave);

// Month, city and single entity.
void TELA_MES(const QString& chave);
void TELA_CID(const QString& chave);
void TELA_PEGACLI(const QString& chave);
void TELA_PEGAGRP(const QString& chave);
void TELA_PEGAGRF(const QString& chave);
void TELA_PEGAGRC(const QString& chave);

// Document printouts: origin "Rel" (from the menu) opens and closes the
// tables; any other origin uses the tables its caller opened.
void TELA_CVB(const QString& chave, const QString& origem);
void TELA_COS(const QString& chave, const QString& origem);
void TELA_CORC(const QString& chave, const QString& origem);
void TELA_CPDC(const QString& chave, const QString& origem);
void TELA_CORS(const QString& chave, const QString& origem);
void TELA_CVCO(const QString& chave, const QString& origem);
void TELA_CARNE(const QString& chave, const QString& origem);
void TELA_CARNEOS(const QString& chave, const QString& origem);

// The checks of the document code fields: each may blank the field and
// always lets the focus leave. `d` holds the field "CODIGO".
namespace kit {
class Dialog;
}
bool CHECA_CVB(kit::Dialog& d);
bool CHECA_COS(kit::Dialog& d);
bool CHECA_CORC(kit::Dialog& d);
bool CHECA_CPDC(kit::Dialog& d);
bool CHECA_CORS(kit::Dialog& d);
bool CHECA_CVCO(kit::Dialog& d);
bool CHECA_CVBCARNE(kit::Dialog& d);
bool CHECA_COSCARNE(kit::Dialog& d);
