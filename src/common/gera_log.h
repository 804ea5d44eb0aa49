// The action log (LOG00).
#pragma once

#include <QString>
#include <QStringList>

// Appends one line for the signed-in user (date, time "hh:mm:ss", the text
// cut to 60 characters) when the log and login switches are both on ("S").
void GERA_LOG(const QString& texto);

// Each line in order: the log lines of an operation, once its unit is kept.
void gravaLogs(const QStringList& linhas);

// True when GERA_LOG writes: callers test it before building their text.
bool LOG_LIGADO();
