// The global settings of the program: every variable keeps its name.
// One object per process (AMB()); tests give each case a fresh one.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QVariant>

class QMainWindow;

struct Ambiente {
    QString CVERSAO = QStringLiteral("4.0.3-28122016");
    QString AMB_CPATH;  // data folder with trailing separator; blank = program folder

    // Settings read from config.ini at start (CHAVES_INI() gives each key).
    // Text variables start empty and integers and decimals at 0, as before the
    // file is read; AMB_PADROES() gives the values of an untouched file.
    // [DADOS] PATH is AMB_CPATH above.

    // [TI]
    QString AMB_PORTA;
    QString AMB_IMPRIMIRI;
    QString AMB_PATHIMAGEM;
    double AMB_LIMAGEM = 0;
    double AMB_AIMAGEM = 0;
    double AMB_MARGEMS = 0;
    double AMB_MARGEME = 0;
    QString AMB_COMANDOREL4048;

    // [CONFIGOS]
    QString AMB_CAMPOS1;
    QString AMB_CAMPOS2;
    QString AMB_CAMPOS3;
    QString AMB_CAMPOS4;
    QString AMB_CAMPOS5;
    QString AMB_COLOS;
    int AMB_LINOS = 0;
    QString AMB_COS12;
    QString AMB_OBSOS;
    QString AMB_OBSFOS;
    QString AMB_DESCMAXSNPOS;
    QString AMB_DESCMAXSNSOS;
    int AMB_DESCMAXPOS = 0;
    int AMB_DESCMAXSOS = 0;
    QString AMB_FOCOCODBAROS;
    QString AMB_CODBARGDIRETOOS;
    QString AMB_COPIASAOS;
    int AMB_NROCOPIASOS = 0;
    QString AMB_IMPRIMIRDOS;
    QString AMB_TOTQUANTOS;
    QString AMB_TOTROS;
    QString AMB_OSLOCAL;
    QString AMB_OSMOSTRARCLIA;
    QString AMB_OSVENDERCLIA;
    QString AMB_OSVENDERCLIL;
    QString AMB_OSASSINATURA;
    QString AMB_OSSONOME;
    QString AMB_OSALTPRECOP;
    QString AMB_OSALTPRECOS;
    QString AMB_OSCOLCARNE;
    int AMB_OSLINCARNE = 0;
    QString AMB_OSCARNE;
    QString AMB_CODIGOGDIRETOOS;
    QString AMB_ESTMINOS;
    QString AMB_BAIXARPROOS;
    QString AMB_OBSFOSCARNE;
    QString AMB_OBSFOSFORMAP;

    // [CONFIGVB]
    QString AMB_COLVB;
    int AMB_LINVB = 0;
    QString AMB_CVB12;
    QString AMB_OBSVB;
    QString AMB_ESTQMENORVB;
    QString AMB_OBSFVB;
    QString AMB_DESCMAXSNVB;
    int AMB_DESCMAXVB = 0;
    QString AMB_FOCOCODBARVB;
    QString AMB_CODBARGDIRETOVB;
    QString AMB_COPIASAVB;
    int AMB_NROCOPIASVB = 0;
    QString AMB_IMPRIMIRDVB;
    QString AMB_TOTQUANTVB;
    QString AMB_VBLOCAL;
    QString AMB_VBMOSTRARCLIA;
    QString AMB_VBVENDERCLIA;
    QString AMB_VBVENDERCLIL;
    QString AMB_VBASSINATURA;
    QString AMB_VBSONOME;
    QString AMB_VBALTPRECO;
    QString AMB_VBCOLCARNE;
    int AMB_VBLINCARNE = 0;
    QString AMB_VBCARNE;
    QString AMB_CODIGOGDIRETOVB;
    QString AMB_ENDERCVB;
    QString AMB_ESTMINVB;
    QString AMB_BAIXARPROVB;
    QString AMB_OBSFVBCARNE;
    QString AMB_OBSFVBFORMAP;

    // [CONFIGORC]
    QString AMB_COLORC;
    int AMB_LINORC = 0;
    QString AMB_CORC12;
    QString AMB_OBSORC;
    QString AMB_FOCOCODBARORC;
    QString AMB_CODBARGDIRETOORC;
    QString AMB_TOTQUANTORC;
    QString AMB_ORCLOCAL;
    QString AMB_ORCALTPRECO;
    QString AMB_CODIGOGDIRETOORC;
    QString AMB_ORCOBSVB;
    QString AMB_ORCOBSF;

    // [CONFIGPDC]
    QString AMB_OBSPDC;
    QString AMB_TOTQUANTPDC;
    QString AMB_PDCMUDARPVENDA;

    // [CONFIGCCV]
    QString AMB_COMIP;

    // [CONFIGORS]
    QString AMB_COLORS;
    int AMB_LINORS = 0;
    QString AMB_CORS12;
    QString AMB_OBSORS;
    QString AMB_FOCOCODBARORS;
    QString AMB_CODBARGDIRETOORS;
    QString AMB_TOTQUANTORS;
    QString AMB_ORSLOCAL;
    QString AMB_ORSALTPRECOP;
    QString AMB_ORSALTPRECOS;
    QString AMB_CODIGOGDIRETOORS;
    QString AMB_ORSOBSOS;
    QString AMB_ORSOBSF;

    // [CONFRECCR]
    QString AMB_COLRCR;
    QString AMB_COPAUTORCR;
    int AMB_NROCOPIASRCR = 0;
    QString AMB_IMPAUTORCR;
    QString AMB_DADOSPARCRCR;

    // [CONFIGVCO]
    QString AMB_COLVCO;
    int AMB_LINVCO = 0;
    QString AMB_CVCO12;
    QString AMB_OBSVCO;
    QString AMB_FOCOCODBARVCO;
    QString AMB_CODBARGDIRETOVCO;
    QString AMB_TOTQUANTVCO;
    QString AMB_VCOLOCAL;
    QString AMB_VCOALTPRECO;
    QString AMB_CODIGOGDIRETOVCO;

    // [CONFIGF12]
    QString AMB_F12MARGEM;
    QString AMB_F12PCUSTO;
    QString AMB_F12REFER;
    QString AMB_F12QUANT;
    QString AMB_F12CAMPOPADRAO;

    // [CONFIGMMC]
    QString AMB_MMCGPVM;
    QString AMB_RELMOVQ;

    // [CONFIGCLI]
    QString AMB_CLICNPJV;

    // [PRINCIPAL]
    QString AMB_LD;
    QString AMB_PRIPATHIMAGEM;
    double AMB_PRILIMAGEM = 0;
    double AMB_PRIAIMAGEM = 0;
    double AMB_PRIMS = 0;
    double AMB_PRIME = 0;

    // [CONFIGFOR]
    QString AMB_FORCNPJV;

    // [SUPORTE]

    // [INICIALIZACAO]
    QString AMB_MOSTRARNVERSAOE;
    QString AMB_MOSTRARPAG;
    QString AMB_MOSTRARREC;
    QString AMB_MOSTRARESTQMIN;
    QString AMB_MOSTRARAGENDA;

    // [CASAS]
    int AMB_CASASQ = 0;

    // Set while a 40/48-column text report is being previewed.
    bool AMB_L4048 = false;

    // Quantity display pictures, 6 to 15 wide, with AMB_CASASQ decimals
    // (DEFINEPICTURES).
    QString AMB_PICTUREQ06;
    QString AMB_PICTUREQ07;
    QString AMB_PICTUREQ08;
    QString AMB_PICTUREQ09;
    QString AMB_PICTUREQ10;
    QString AMB_PICTUREQ11;
    QString AMB_PICTUREQ12;
    QString AMB_PICTUREQ13;
    QString AMB_PICTUREQ14;
    QString AMB_PICTUREQ15;

    // Report header lines from the first row of CAB00 (CAB_800 ... CAB_484):
    // 80-column reports, 40-column and 48-column text output.
    QString AMB_CABEC800;
    QString AMB_CABEC801;
    QString AMB_CABEC802;
    QString AMB_CABEC803;
    QString AMB_CABEC804;
    QString AMB_CABEC400;
    QString AMB_CABEC401;
    QString AMB_CABEC402;
    QString AMB_CABEC403;
    QString AMB_CABEC404;
    QString AMB_CABEC480;
    QString AMB_CABEC481;
    QString AMB_CABEC482;
    QString AMB_CABEC483;
    QString AMB_CABEC484;

    // Security switches from C000, "S" on or "N" off: login, permission
    // control, action log.
    QString AMB_LOGINSN;
    QString AMB_PERSN;
    QString AMB_LOGSN;
    // Code of the signed-in user; four blanks while nobody signed in.
    QString AMB_CODUSU = QStringLiteral("    ");

    // Own-company data from EMP00 (EMP_NOME ... EMP_OBS), read once at start.
    QString AMB_NOMEE;
    QString AMB_CNPJE;
    QString AMB_ENDERE;
    QString AMB_BAIRROE;
    QString AMB_CIDE;
    QString AMB_UFE;
    QString AMB_FONEE;
    QString AMB_EMAILE;
    QString AMB_HOMEPE;
    QString AMB_OBSE;

    // Screen fonts, made at start: dialogs, titles and the company data on the
    // main window, edit fields and grid cells, document totals.
    QFont OFONTEPADRAO;
    QFont OFONTETITULO;
    QFont OFONTEGETS;
    QFont OFONTEGETGRANDE;
    // Printer fonts, made by the page routines.
    QFont OFONTP;
    QFont OFONTPBOLD;
    QFont OFONTCABEC;
    QFont OFONTPPEQUENA;
    QFont OFONTPPEQUENABOLD;

    // The main window, once it exists.
    QMainWindow* OWND = nullptr;
};

Ambiente& AMB();
void resetAMB();  // fresh settings (tests)

// ---------------------------------------------------------------------------
// config.ini keys: section, key as written by CRIAINI, default, the variable
// it feeds (empty for keys only written at creation) and how it is read.
enum class TipoIni {
    Texto,    // the value as written, "" when missing
    Inteiro,  // the leading whole number, 0 when missing
    Decimal,  // the value read as text and converted ("1.2" -> 1.2), 0 when missing
    NaoLido   // written at creation, never read
};

struct ChaveIni {
    QString secao;
    QString chave;
    QString padrao;
    QString variavel;
    TipoIni tipo;
};

// Every key in the order CRIAINI writes them.
const QList<ChaveIni>& CHAVES_INI();

// The leading whole number of a text (leading blanks and one sign allowed,
// reading stops at the first other character); 0 when there is none.
int INI_INTEIRO(const QString& texto);
// The leading decimal number of a text, "." as decimal point; 0 when none.
double INI_DECIMAL(const QString& texto);

// Settings variables by name, without regard to letter case (never evaluated
// as an expression). AMB_ATRIBUI converts the text by the variable's type and
// returns false, changing nothing, when no variable has that name.
bool AMB_ATRIBUI(const QString& nome, const QString& texto, Ambiente& a = AMB());
QVariant AMB_VALOR(const QString& nome, const Ambiente& a = AMB());

// Every config.ini variable at the default CRIAINI writes: what a first start
// in an empty folder reads back.
void AMB_PADROES(Ambiente& a = AMB());

// The printer control bytes that [TI] COMANDOREL4048 denotes: terms joined by
// "+", each CHR(n) with n from 0 to 255 or a text in double or single quotes.
// An empty value gives no bytes; a term that is neither is skipped.
QByteArray COMANDOREL4048_BYTES(const QString& texto);
