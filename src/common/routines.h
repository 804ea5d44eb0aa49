// Routines reached by name from below: the menu, the hot keys and screens
// call routines that areas built later supply. Calling a name no area
// registered is an error the run-time handler reports, never silence.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <stdexcept>

using Routine = std::function<QVariant(const QVariantList& args)>;

void REGISTRA_ROTINA(const QString& name, Routine fn);
bool EXISTE_ROTINA(const QString& name);
// What CHAMA_ROTINA throws for a name no routine is registered under (a
// name misspelt, a registration left out): the handler writes it to
// error.log and shows it, so a button that reaches nothing says so.
class RotinaDesconhecida : public std::runtime_error {
public:
    explicit RotinaDesconhecida(const QString& nome);
    QString nome;
};

// Calls the routine registered under `name`; throws RotinaDesconhecida when
// there is none (ask EXISTE_ROTINA first where a routine may be missing).
QVariant CHAMA_ROTINA(const QString& name, const QVariantList& args = {});
// Every registered name, sorted.
QStringList ROTINAS_REGISTRADAS();
