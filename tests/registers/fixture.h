// A fresh program folder per test with every table created and the tables
// of the register screens open; a headless script answers the dialogs.
#pragma once

#include "support/pasta.h"

class Cadastros : public PastaComTabelas {
protected:
    void SetUp() override {
        prepara(true);
        AMB().AMB_CLICNPJV = QStringLiteral("N");
        AMB().AMB_FORCNPJV = QStringLiteral("N");
        AMB().AMB_LOGINSN = QStringLiteral("N");
        abreTudo();
    }

    // The tables the register menu items open.
    void abreTudo() {
        OPEN_FILES({"CLI", "VB",  "FLU", "ORC", "REC", "CHE", "CCV", "ORS", "VCO", "AVI", "GRC",
                    "FOR", "GRF", "PDC", "PRO", "MMC", "PAG", "CEE", "IVB", "IOR", "IPC", "IVC",
                    "IOO", "GRP", "SER", "VEN", "PVE", "GPA", "SGP", "GRE", "SGR", "TVI"});
    }

    engine::Table& T(const QString& alias) { return abre(alias); }

    // The row found by `key` in `order`, or false.
    bool acha(const QString& alias, int order, const QVariant& key) {
        engine::Table& t = T(alias);
        t.setOrder(order);
        return t.seek(key);
    }

    int linhas(const QString& alias) {
        engine::Table& t = T(alias);
        t.setOrder(1);
        t.clearScope();
        return t.keyCount();
    }

    QStringList mensagens() const { return script->messageTexts(); }
    QString ultimaMensagem() const { return script->messageTexts().value(script->messageTexts().size() - 1); }

};
