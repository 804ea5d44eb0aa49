// Code-page work of the narrow receipt printers: Windows text to the OEM
// (DOS 850) code page and back, and the accent folding (CONVERTEOEM) on bytes.
#pragma once

#include <QByteArray>
#include <QString>

// Text -> OEM bytes, as the Windows character-to-OEM conversion does.
QByteArray ANSI_PARA_OEM(const QString& texto);
// OEM bytes -> text.
QString OEM_PARA_TEXTO(const QByteArray& bytes);
// OEM bytes -> Windows-1252 bytes, and back.
QByteArray OEM_PARA_ANSI(const QByteArray& bytes);
QByteArray ANSI_BYTES_PARA_OEM(const QByteArray& ansi);
// Replaces the 22 accented letters by plain ones, on Windows-1252 byte
// values: applied to OEM bytes it changes whatever OEM signs share them.
void DOBRA_ACENTOS(QByteArray& bytes);
