// 40/48-column text output for narrow receipt printers: the text job, its
// headers, the code-page conversion, raw printing and the text preview.
// Work files live in the program folder (the current folder):
// "REL.TXT" (text of a preview), "reltemp.txt" (text of a direct print) and
// "reltemp2.txt" (the converted text that is printed or previewed).
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include "printing/pagina.h"

// Open the text job when `primeira` and write the header: the header lines
// of the width, hyphens, the date line (unless `semData`), the centred
// title, hyphens. Return true.
bool CABECALHO48(Relatorio& R, const QString& titulo, const QDate& data, int pagina, const QString& modo,
                 bool primeira = true, bool semData = false);
bool CABECALHO40(Relatorio& R, const QString& titulo, const QDate& data, int pagina, const QString& modo,
                 bool primeira = true, bool semData = false);
void ILINHA48(Relatorio& R);
void ILINHA40(Relatorio& R);
// Ends the job; mode "I" sends the text raw to the default printer, any
// other mode shows it in the text preview.
void FINALIZA_RELATORIO4048(Relatorio& R, const QString& modo, const QString& titulo);
// Ends the page and the page job of the 80-column sale receipt and quote.
void FINALIZA_RELATORIORAZAO(Relatorio& R, const QString& modo = QString(),
                             const QString& titulo = QString());

// The bytes of a finished text job as they reach the printer: OEM to
// Windows, folding, Windows to OEM, folding again, then the control bytes
// (when given).
QByteArray CONVERTE_TEXTO4048(const QByteArray& oem, const QByteArray& controle = QByteArray());

// The copies dialogs after a sale, a service order or a settlement.
void TELA_COPIAS(const QString& chave, const QString& codigo, const QString& origem, const QDate& data);
void TELA_COPIASRECIBO(const QString& chave, const QString& codigo, double valor, const QDate& dataPagamento,
                       const QString& situacao);
