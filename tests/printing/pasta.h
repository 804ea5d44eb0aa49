// Printing tests start from the settings of an untouched config.ini.
#pragma once

#include "support/pasta.h"

class PastaImpressao : public PastaPrograma {
protected:
    void SetUp() override {
        prepara(false);
        AMB_PADROES();
    }
};

class PastaImpressaoComTabelas : public PastaPrograma {
protected:
    void SetUp() override {
        prepara(true);
        AMB_PADROES();
    }
};
