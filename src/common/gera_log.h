// The action log (LOG00).
#pragma once

#include <QString>

// Appends one line for the signed-in user (date, time "hh:mm:ss", the text
// cut to 60 characters) when the log and login switches are both on ("S").
void GERA_LOG(const QString& texto);

// True when GERA_LOG writes: callers test it before building their text.
bool LOG_LIGADO();
