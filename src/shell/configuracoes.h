// The settings dialogs of the menu "Utilitários": each shows copies of its
// settings variables and on "Gravar" writes every key it shows through
// GRAVARINI (and so the running variables), nothing else. The report
// settings also write the shared header lines of CAB00; the data-folder
// dialog tests the folder first.
#pragma once

#include <QString>
#include <QStringList>

#include "common/routines.h"

namespace kit {
class Dialog;
}

// Registers every settings and footer-text dialog by name for the menu.
void REGISTRA_CONFIGURACOES();

// The dialogs of the common pattern, by routine name ("CONFIG_OS",
// "CONFIG_VB", ... "CONFIG_CASASDECIMAIS"); false for an unknown name.
bool CONFIG_DIALOGO(NomeRotina rotina);
// The routine names of the common pattern, and the config.ini keys (as
// "SECTION/Key") each one shows, in dialog order.
QList<NomeRotina> ROTINAS_CONFIG();
QStringList CHAVES_DO_DIALOGO(NomeRotina rotina);

void CONFIG_F12();
void CONFIG_PRINCIPAL();
void TIPOI();
// The data-folder dialog, registered as "CAMINHO_DADOS" (the C++ name
// CAMINHO_DADOS() is the data layer's data folder).
void CAMINHO_DADOS_DIALOGO();

// Tests a data folder: a path not ending in "\" gets one (written back into
// `caminho`); the folder must hold GRP00.DBF, take a new file TESTE.TXT and
// hold the same data version as this program when it has VERSAO.DBF. Each
// refusal is shown; "Caminho Encontrado !" only when `modo` is not "Gravar".
bool TESTA_PATH(QString& caminho, const QString& modo = QString());
