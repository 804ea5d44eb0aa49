// Routines reached by name from below: the menu, the hot keys and screens
// call routines that areas built later supply. An unknown name does nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

using Routine = std::function<QVariant(const QVariantList& args)>;

void REGISTRA_ROTINA(const QString& name, Routine fn);
bool EXISTE_ROTINA(const QString& name);
// Calls the routine registered under `name`; returns an invalid QVariant
// when there is none.
QVariant CHAMA_ROTINA(const QString& name, const QVariantList& args = {});
// Every registered name, sorted.
QStringList ROTINAS_REGISTRADAS();
