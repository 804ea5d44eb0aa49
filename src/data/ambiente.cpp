/*
 * Keeps the program's settings in one shared Ambiente and lets them be set and read by variable
 * name as well as by member. A name is looked up in a hash of member pointers, and the type of the
 * member found decides how a text is converted. A second table lists the INI keys with their
 * default and the variable they fill; AMB_PADROES walks it and sends each default through the same
 * assignment by name. Apart from that, COMANDOREL4048_BYTES turns a printer command written as an
 * expression into raw bytes.
 */
#include "data/ambiente.h"

#include <QHash>
#include <variant>

#include "engine/cp1252.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The object is created on the first call, so code that runs during static initialisation can
// already use it. Creation is thread-safe by the language rules, but later reads and writes of the
// settings are not locked.
Ambiente& instance() {
    static Ambiente a;
    return a;
}

using Membro = std::variant<QString Ambiente::*, int Ambiente::*, double Ambiente::*>;

// Settings variables by upper-case name.
const QHash<QString, Membro>& membros() {
    // The lambda runs once, on the first call, and the hash is not changed afterwards. acha relies
    // on this, because it hands out pointers to the values stored inside.
    static const QHash<QString, Membro> m = [] {
        // Each pair joins the text of a name to a pointer to the member, and the member's own type
        // picks the alternative of the variant. The compiler checks the member but not the text,
        // so a misspelt name builds without complaint and is then simply not found. A new setting
        // needs its pair here before it can be reached by name.
        const QList<std::pair<QString, Membro>> lista = {
            {u"AMB_CPATH"_s, &Ambiente::AMB_CPATH},
            {u"AMB_PORTA"_s, &Ambiente::AMB_PORTA},
            {u"AMB_IMPRIMIRI"_s, &Ambiente::AMB_IMPRIMIRI},
            {u"AMB_PATHIMAGEM"_s, &Ambiente::AMB_PATHIMAGEM},
            {u"AMB_LIMAGEM"_s, &Ambiente::AMB_LIMAGEM},
            {u"AMB_AIMAGEM"_s, &Ambiente::AMB_AIMAGEM},
            {u"AMB_MARGEMS"_s, &Ambiente::AMB_MARGEMS},
            {u"AMB_MARGEME"_s, &Ambiente::AMB_MARGEME},
            {u"AMB_COMANDOREL4048"_s, &Ambiente::AMB_COMANDOREL4048},
            {u"AMB_CAMPOS1"_s, &Ambiente::AMB_CAMPOS1},
            {u"AMB_CAMPOS2"_s, &Ambiente::AMB_CAMPOS2},
            {u"AMB_CAMPOS3"_s, &Ambiente::AMB_CAMPOS3},
            {u"AMB_CAMPOS4"_s, &Ambiente::AMB_CAMPOS4},
            {u"AMB_CAMPOS5"_s, &Ambiente::AMB_CAMPOS5},
            {u"AMB_COLOS"_s, &Ambiente::AMB_COLOS},
            {u"AMB_LINOS"_s, &Ambiente::AMB_LINOS},
            {u"AMB_COS12"_s, &Ambiente::AMB_COS12},
            {u"AMB_OBSOS"_s, &Ambiente::AMB_OBSOS},
            {u"AMB_OBSFOS"_s, &Ambiente::AMB_OBSFOS},
            {u"AMB_DESCMAXSNPOS"_s, &Ambiente::AMB_DESCMAXSNPOS},
            {u"AMB_DESCMAXSNSOS"_s, &Ambiente::AMB_DESCMAXSNSOS},
            {u"AMB_DESCMAXPOS"_s, &Ambiente::AMB_DESCMAXPOS},
            {u"AMB_DESCMAXSOS"_s, &Ambiente::AMB_DESCMAXSOS},
            {u"AMB_FOCOCODBAROS"_s, &Ambiente::AMB_FOCOCODBAROS},
            {u"AMB_CODBARGDIRETOOS"_s, &Ambiente::AMB_CODBARGDIRETOOS},
            {u"AMB_COPIASAOS"_s, &Ambiente::AMB_COPIASAOS},
            {u"AMB_NROCOPIASOS"_s, &Ambiente::AMB_NROCOPIASOS},
            {u"AMB_IMPRIMIRDOS"_s, &Ambiente::AMB_IMPRIMIRDOS},
            {u"AMB_TOTQUANTOS"_s, &Ambiente::AMB_TOTQUANTOS},
            {u"AMB_TOTROS"_s, &Ambiente::AMB_TOTROS},
            {u"AMB_OSLOCAL"_s, &Ambiente::AMB_OSLOCAL},
            {u"AMB_OSMOSTRARCLIA"_s, &Ambiente::AMB_OSMOSTRARCLIA},
            {u"AMB_OSVENDERCLIA"_s, &Ambiente::AMB_OSVENDERCLIA},
            {u"AMB_OSVENDERCLIL"_s, &Ambiente::AMB_OSVENDERCLIL},
            {u"AMB_OSASSINATURA"_s, &Ambiente::AMB_OSASSINATURA},
            {u"AMB_OSSONOME"_s, &Ambiente::AMB_OSSONOME},
            {u"AMB_OSALTPRECOP"_s, &Ambiente::AMB_OSALTPRECOP},
            {u"AMB_OSALTPRECOS"_s, &Ambiente::AMB_OSALTPRECOS},
            {u"AMB_OSCOLCARNE"_s, &Ambiente::AMB_OSCOLCARNE},
            {u"AMB_OSLINCARNE"_s, &Ambiente::AMB_OSLINCARNE},
            {u"AMB_OSCARNE"_s, &Ambiente::AMB_OSCARNE},
            {u"AMB_CODIGOGDIRETOOS"_s, &Ambiente::AMB_CODIGOGDIRETOOS},
            {u"AMB_ESTMINOS"_s, &Ambiente::AMB_ESTMINOS},
            {u"AMB_BAIXARPROOS"_s, &Ambiente::AMB_BAIXARPROOS},
            {u"AMB_OBSFOSCARNE"_s, &Ambiente::AMB_OBSFOSCARNE},
            {u"AMB_OBSFOSFORMAP"_s, &Ambiente::AMB_OBSFOSFORMAP},
            {u"AMB_COLVB"_s, &Ambiente::AMB_COLVB},
            {u"AMB_LINVB"_s, &Ambiente::AMB_LINVB},
            {u"AMB_CVB12"_s, &Ambiente::AMB_CVB12},
            {u"AMB_OBSVB"_s, &Ambiente::AMB_OBSVB},
            {u"AMB_ESTQMENORVB"_s, &Ambiente::AMB_ESTQMENORVB},
            {u"AMB_OBSFVB"_s, &Ambiente::AMB_OBSFVB},
            {u"AMB_DESCMAXSNVB"_s, &Ambiente::AMB_DESCMAXSNVB},
            {u"AMB_DESCMAXVB"_s, &Ambiente::AMB_DESCMAXVB},
            {u"AMB_FOCOCODBARVB"_s, &Ambiente::AMB_FOCOCODBARVB},
            {u"AMB_CODBARGDIRETOVB"_s, &Ambiente::AMB_CODBARGDIRETOVB},
            {u"AMB_COPIASAVB"_s, &Ambiente::AMB_COPIASAVB},
            {u"AMB_NROCOPIASVB"_s, &Ambiente::AMB_NROCOPIASVB},
            {u"AMB_IMPRIMIRDVB"_s, &Ambiente::AMB_IMPRIMIRDVB},
            {u"AMB_TOTQUANTVB"_s, &Ambiente::AMB_TOTQUANTVB},
            {u"AMB_VBLOCAL"_s, &Ambiente::AMB_VBLOCAL},
            {u"AMB_VBMOSTRARCLIA"_s, &Ambiente::AMB_VBMOSTRARCLIA},
            {u"AMB_VBVENDERCLIA"_s, &Ambiente::AMB_VBVENDERCLIA},
            {u"AMB_VBVENDERCLIL"_s, &Ambiente::AMB_VBVENDERCLIL},
            {u"AMB_VBASSINATURA"_s, &Ambiente::AMB_VBASSINATURA},
            {u"AMB_VBSONOME"_s, &Ambiente::AMB_VBSONOME},
            {u"AMB_VBALTPRECO"_s, &Ambiente::AMB_VBALTPRECO},
            {u"AMB_VBCOLCARNE"_s, &Ambiente::AMB_VBCOLCARNE},
            {u"AMB_VBLINCARNE"_s, &Ambiente::AMB_VBLINCARNE},
            {u"AMB_VBCARNE"_s, &Ambiente::AMB_VBCARNE},
            {u"AMB_CODIGOGDIRETOVB"_s, &Ambiente::AMB_CODIGOGDIRETOVB},
            {u"AMB_ENDERCVB"_s, &Ambiente::AMB_ENDERCVB},
            {u"AMB_ESTMINVB"_s, &Ambiente::AMB_ESTMINVB},
            {u"AMB_BAIXARPROVB"_s, &Ambiente::AMB_BAIXARPROVB},
            {u"AMB_OBSFVBCARNE"_s, &Ambiente::AMB_OBSFVBCARNE},
            {u"AMB_OBSFVBFORMAP"_s, &Ambiente::AMB_OBSFVBFORMAP},
            {u"AMB_COLORC"_s, &Ambiente::AMB_COLORC},
            {u"AMB_LINORC"_s, &Ambiente::AMB_LINORC},
            {u"AMB_CORC12"_s, &Ambiente::AMB_CORC12},
            {u"AMB_OBSORC"_s, &Ambiente::AMB_OBSORC},
            {u"AMB_FOCOCODBARORC"_s, &Ambiente::AMB_FOCOCODBARORC},
            {u"AMB_CODBARGDIRETOORC"_s, &Ambiente::AMB_CODBARGDIRETOORC},
            {u"AMB_TOTQUANTORC"_s, &Ambiente::AMB_TOTQUANTORC},
            {u"AMB_ORCLOCAL"_s, &Ambiente::AMB_ORCLOCAL},
            {u"AMB_ORCALTPRECO"_s, &Ambiente::AMB_ORCALTPRECO},
            {u"AMB_CODIGOGDIRETOORC"_s, &Ambiente::AMB_CODIGOGDIRETOORC},
            {u"AMB_ORCOBSVB"_s, &Ambiente::AMB_ORCOBSVB},
            {u"AMB_ORCOBSF"_s, &Ambiente::AMB_ORCOBSF},
            {u"AMB_OBSPDC"_s, &Ambiente::AMB_OBSPDC},
            {u"AMB_TOTQUANTPDC"_s, &Ambiente::AMB_TOTQUANTPDC},
            {u"AMB_PDCMUDARPVENDA"_s, &Ambiente::AMB_PDCMUDARPVENDA},
            {u"AMB_COMIP"_s, &Ambiente::AMB_COMIP},
            {u"AMB_COLORS"_s, &Ambiente::AMB_COLORS},
            {u"AMB_LINORS"_s, &Ambiente::AMB_LINORS},
            {u"AMB_CORS12"_s, &Ambiente::AMB_CORS12},
            {u"AMB_OBSORS"_s, &Ambiente::AMB_OBSORS},
            {u"AMB_FOCOCODBARORS"_s, &Ambiente::AMB_FOCOCODBARORS},
            {u"AMB_CODBARGDIRETOORS"_s, &Ambiente::AMB_CODBARGDIRETOORS},
            {u"AMB_TOTQUANTORS"_s, &Ambiente::AMB_TOTQUANTORS},
            {u"AMB_ORSLOCAL"_s, &Ambiente::AMB_ORSLOCAL},
            {u"AMB_ORSALTPRECOP"_s, &Ambiente::AMB_ORSALTPRECOP},
            {u"AMB_ORSALTPRECOS"_s, &Ambiente::AMB_ORSALTPRECOS},
            {u"AMB_CODIGOGDIRETOORS"_s, &Ambiente::AMB_CODIGOGDIRETOORS},
            {u"AMB_ORSOBSOS"_s, &Ambiente::AMB_ORSOBSOS},
            {u"AMB_ORSOBSF"_s, &Ambiente::AMB_ORSOBSF},
            {u"AMB_COLRCR"_s, &Ambiente::AMB_COLRCR},
            {u"AMB_COPAUTORCR"_s, &Ambiente::AMB_COPAUTORCR},
            {u"AMB_NROCOPIASRCR"_s, &Ambiente::AMB_NROCOPIASRCR},
            {u"AMB_IMPAUTORCR"_s, &Ambiente::AMB_IMPAUTORCR},
            {u"AMB_DADOSPARCRCR"_s, &Ambiente::AMB_DADOSPARCRCR},
            {u"AMB_COLVCO"_s, &Ambiente::AMB_COLVCO},
            {u"AMB_LINVCO"_s, &Ambiente::AMB_LINVCO},
            {u"AMB_CVCO12"_s, &Ambiente::AMB_CVCO12},
            {u"AMB_OBSVCO"_s, &Ambiente::AMB_OBSVCO},
            {u"AMB_FOCOCODBARVCO"_s, &Ambiente::AMB_FOCOCODBARVCO},
            {u"AMB_CODBARGDIRETOVCO"_s, &Ambiente::AMB_CODBARGDIRETOVCO},
            {u"AMB_TOTQUANTVCO"_s, &Ambiente::AMB_TOTQUANTVCO},
            {u"AMB_VCOLOCAL"_s, &Ambiente::AMB_VCOLOCAL},
            {u"AMB_VCOALTPRECO"_s, &Ambiente::AMB_VCOALTPRECO},
            {u"AMB_CODIGOGDIRETOVCO"_s, &Ambiente::AMB_CODIGOGDIRETOVCO},
            {u"AMB_F12MARGEM"_s, &Ambiente::AMB_F12MARGEM},
            {u"AMB_F12PCUSTO"_s, &Ambiente::AMB_F12PCUSTO},
            {u"AMB_F12REFER"_s, &Ambiente::AMB_F12REFER},
            {u"AMB_F12QUANT"_s, &Ambiente::AMB_F12QUANT},
            {u"AMB_F12CAMPOPADRAO"_s, &Ambiente::AMB_F12CAMPOPADRAO},
            {u"AMB_MMCGPVM"_s, &Ambiente::AMB_MMCGPVM},
            {u"AMB_RELMOVQ"_s, &Ambiente::AMB_RELMOVQ},
            {u"AMB_CLICNPJV"_s, &Ambiente::AMB_CLICNPJV},
            {u"AMB_LD"_s, &Ambiente::AMB_LD},
            {u"AMB_PRIPATHIMAGEM"_s, &Ambiente::AMB_PRIPATHIMAGEM},
            {u"AMB_PRILIMAGEM"_s, &Ambiente::AMB_PRILIMAGEM},
            {u"AMB_PRIAIMAGEM"_s, &Ambiente::AMB_PRIAIMAGEM},
            {u"AMB_PRIMS"_s, &Ambiente::AMB_PRIMS},
            {u"AMB_PRIME"_s, &Ambiente::AMB_PRIME},
            {u"AMB_FORCNPJV"_s, &Ambiente::AMB_FORCNPJV},
            {u"AMB_MOSTRARNVERSAOE"_s, &Ambiente::AMB_MOSTRARNVERSAOE},
            {u"AMB_MOSTRARPAG"_s, &Ambiente::AMB_MOSTRARPAG},
            {u"AMB_MOSTRARREC"_s, &Ambiente::AMB_MOSTRARREC},
            {u"AMB_MOSTRARESTQMIN"_s, &Ambiente::AMB_MOSTRARESTQMIN},
            {u"AMB_MOSTRARAGENDA"_s, &Ambiente::AMB_MOSTRARAGENDA},
            {u"AMB_CASASQ"_s, &Ambiente::AMB_CASASQ},
        };
        QHash<QString, Membro> h;
        // Keys are stored in upper case to match the folding in acha. Should a name be listed
        // twice, the later pair replaces the earlier one.
        for (const auto& [nome, membro] : lista) h.insert(nome.toUpper(), membro);
        return h;
    }();
    return m;
}

// Gives the stored member pointer for a name, or nullptr when the name is not in the table. The
// pointer belongs to the static hash and stays valid for the rest of the run, so callers neither
// copy nor free it.
const Membro* acha(const QString& nome) {
    // Outer blanks and letter case do not matter: " amb_porta " finds AMB_PORTA. An empty name
    // finds nothing, since no pair has one.
    auto it = membros().constFind(nome.trimmed().toUpper());
    return it == membros().constEnd() ? nullptr : &*it;
}
}  // namespace

// The reference is writable, so a change made through it is seen at once by everyone who reads the
// settings.
Ambiente& AMB() { return instance(); }
// Assigns a fresh object over the old one instead of replacing it, so references obtained earlier
// from AMB() stay valid and see the reset values. These are the ones Ambiente gives itself when
// constructed; the defaults of the INI table are not applied here, which takes a call to
// AMB_PADROES.
void resetAMB() { instance() = Ambiente(); }

// The INI keys in a fixed order, each row giving section, key, default text, variable and type.
// The variable cannot be worked out from the key: LocalOS fills AMB_OSLOCAL and MSPRI fills
// AMB_PRIMS, so both must be written out.
const QList<ChaveIni>& CHAVES_INI() {
    // A key is unique only together with its section: AltPreco stands under CONFIGVB and
    // CONFIGORC, and PATHIMAGEM under TI and PRINCIPAL, each time with another variable. Rows
    // marked NaoLido have an empty variable and keep just their default text. The variable of the
    // other rows must match a name in membros(), or their default is dropped silently. Decimal
    // defaults use a point, as in "1.2", because INI_DECIMAL stops reading at a comma.
    static const QList<ChaveIni> chaves = {
        {u"DADOS"_s, u"PATH"_s, u""_s, u"AMB_CPATH"_s, TipoIni::Texto},
        {u"TI"_s, u"TG"_s, u"G"_s, u""_s, TipoIni::NaoLido},
        {u"TI"_s, u"PORTA"_s, u"LPT1"_s, u"AMB_PORTA"_s, TipoIni::Texto},
        {u"TI"_s, u"IMPRIMIRI"_s, u"N"_s, u"AMB_IMPRIMIRI"_s, TipoIni::Texto},
        {u"TI"_s, u"PATHIMAGEM"_s, u""_s, u"AMB_PATHIMAGEM"_s, TipoIni::Texto},
        {u"TI"_s, u"LIMAGEM"_s, u"16"_s, u"AMB_LIMAGEM"_s, TipoIni::Decimal},
        {u"TI"_s, u"AIMAGEM"_s, u"3"_s, u"AMB_AIMAGEM"_s, TipoIni::Decimal},
        {u"TI"_s, u"MARGEMS"_s, u"0"_s, u"AMB_MARGEMS"_s, TipoIni::Decimal},
        {u"TI"_s, u"MARGEME"_s, u"1.2"_s, u"AMB_MARGEME"_s, TipoIni::Decimal},
        {u"TI"_s, u"COMANDOREL4048"_s, u""_s, u"AMB_COMANDOREL4048"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"CAMPOS1"_s, u"Cor"_s, u"AMB_CAMPOS1"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"CAMPOS2"_s, u"Marca"_s, u"AMB_CAMPOS2"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"CAMPOS3"_s, u"Modelo"_s, u"AMB_CAMPOS3"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"CAMPOS4"_s, u"NºSérie"_s, u"AMB_CAMPOS4"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"CAMPOS5"_s, u"Tipo"_s, u"AMB_CAMPOS5"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"ColOS"_s, u"80"_s, u"AMB_COLOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"LinOS"_s, u"4"_s, u"AMB_LINOS"_s, TipoIni::Inteiro},
        {u"CONFIGOS"_s, u"COS12"_s, u"2"_s, u"AMB_COS12"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"OBSOS"_s, u"N"_s, u"AMB_OBSOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"OBSFOS"_s, u"N"_s, u"AMB_OBSFOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"DESCMAXSNPOS"_s, u"N"_s, u"AMB_DESCMAXSNPOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"DESCMAXSNSOS"_s, u"N"_s, u"AMB_DESCMAXSNSOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"DESCMAXPOS"_s, u"0"_s, u"AMB_DESCMAXPOS"_s, TipoIni::Inteiro},
        {u"CONFIGOS"_s, u"DESCMAXSOS"_s, u"0"_s, u"AMB_DESCMAXSOS"_s, TipoIni::Inteiro},
        {u"CONFIGOS"_s, u"FocoCodBarOS"_s, u"N"_s, u"AMB_FOCOCODBAROS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"CodBarGDiretoOS"_s, u"N"_s, u"AMB_CODBARGDIRETOOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"CopiasAOS"_s, u"N"_s, u"AMB_COPIASAOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"NroCopiasOS"_s, u"1"_s, u"AMB_NROCOPIASOS"_s, TipoIni::Inteiro},
        {u"CONFIGOS"_s, u"ImprimirDOS"_s, u"N"_s, u"AMB_IMPRIMIRDOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"TotQuantOS"_s, u"N"_s, u"AMB_TOTQUANTOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"TotROS"_s, u"S"_s, u"AMB_TOTROS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"LocalOS"_s, u"N"_s, u"AMB_OSLOCAL"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"MostrarCliA"_s, u"N"_s, u"AMB_OSMOSTRARCLIA"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"VenderCliA"_s, u"S"_s, u"AMB_OSVENDERCLIA"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"VenderCliL"_s, u"S"_s, u"AMB_OSVENDERCLIL"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"Assinatura"_s, u"S"_s, u"AMB_OSASSINATURA"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"SoNome"_s, u"N"_s, u"AMB_OSSONOME"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"AltPrecoP"_s, u"S"_s, u"AMB_OSALTPRECOP"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"AltPrecoS"_s, u"S"_s, u"AMB_OSALTPRECOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"ColCarne"_s, u"80"_s, u"AMB_OSCOLCARNE"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"LinCarne"_s, u"4"_s, u"AMB_OSLINCARNE"_s, TipoIni::Inteiro},
        {u"CONFIGOS"_s, u"Carne"_s, u"S"_s, u"AMB_OSCARNE"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"CodigoGDiretoOS"_s, u"N"_s, u"AMB_CODIGOGDIRETOOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"EstMinOS"_s, u"N"_s, u"AMB_ESTMINOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"BaixarProOS"_s, u"S"_s, u"AMB_BAIXARPROOS"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"OBSFOSCARNE"_s, u"N"_s, u"AMB_OBSFOSCARNE"_s, TipoIni::Texto},
        {u"CONFIGOS"_s, u"OBSFOSFormaP"_s, u"N"_s, u"AMB_OBSFOSFORMAP"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"ColVB"_s, u"80"_s, u"AMB_COLVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"LinVB"_s, u"4"_s, u"AMB_LINVB"_s, TipoIni::Inteiro},
        {u"CONFIGVB"_s, u"CVB12"_s, u"2"_s, u"AMB_CVB12"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"OBSVB"_s, u"N"_s, u"AMB_OBSVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"ESTQMENORVB"_s, u"S"_s, u"AMB_ESTQMENORVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"OBSFVB"_s, u"N"_s, u"AMB_OBSFVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"DESCMAXSNVB"_s, u"N"_s, u"AMB_DESCMAXSNVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"DESCMAXVB"_s, u"0"_s, u"AMB_DESCMAXVB"_s, TipoIni::Inteiro},
        {u"CONFIGVB"_s, u"FocoCodBarVB"_s, u"N"_s, u"AMB_FOCOCODBARVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"CodBarGDiretoVB"_s, u"N"_s, u"AMB_CODBARGDIRETOVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"CopiasAVB"_s, u"N"_s, u"AMB_COPIASAVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"NroCopiasVB"_s, u"1"_s, u"AMB_NROCOPIASVB"_s, TipoIni::Inteiro},
        {u"CONFIGVB"_s, u"ImprimirDVB"_s, u"N"_s, u"AMB_IMPRIMIRDVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"RazaoVB"_s, u"N"_s, u""_s, TipoIni::NaoLido},
        {u"CONFIGVB"_s, u"TotQuantVB"_s, u"N"_s, u"AMB_TOTQUANTVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"Local"_s, u"N"_s, u"AMB_VBLOCAL"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"MostrarCliA"_s, u"N"_s, u"AMB_VBMOSTRARCLIA"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"VenderCliA"_s, u"S"_s, u"AMB_VBVENDERCLIA"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"VenderCliL"_s, u"S"_s, u"AMB_VBVENDERCLIL"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"Assinatura"_s, u"S"_s, u"AMB_VBASSINATURA"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"SoNome"_s, u"N"_s, u"AMB_VBSONOME"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"AltPreco"_s, u"S"_s, u"AMB_VBALTPRECO"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"ColCarne"_s, u"80"_s, u"AMB_VBCOLCARNE"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"LinCarne"_s, u"4"_s, u"AMB_VBLINCARNE"_s, TipoIni::Inteiro},
        {u"CONFIGVB"_s, u"Carne"_s, u"S"_s, u"AMB_VBCARNE"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"CodigoGDiretoVB"_s, u"N"_s, u"AMB_CODIGOGDIRETOVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"EnderCVB"_s, u"S"_s, u"AMB_ENDERCVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"EstMinVB"_s, u"N"_s, u"AMB_ESTMINVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"BaixarProVB"_s, u"S"_s, u"AMB_BAIXARPROVB"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"OBSFVBCARNE"_s, u"N"_s, u"AMB_OBSFVBCARNE"_s, TipoIni::Texto},
        {u"CONFIGVB"_s, u"OBSFVBFormaP"_s, u"N"_s, u"AMB_OBSFVBFORMAP"_s, TipoIni::Texto},
        {u"CONFIGORC"_s, u"ColORC"_s, u"80"_s, u"AMB_COLORC"_s, TipoIni::Texto},
        {u"CONFIGORC"_s, u"LinORC"_s, u"4"_s, u"AMB_LINORC"_s, TipoIni::Inteiro},
        {u"CONFIGORC"_s, u"CORC12"_s, u"2"_s, u"AMB_CORC12"_s, TipoIni::Texto},
        {u"CONFIGORC"_s, u"OBSORC"_s, u"S"_s, u"AMB_OBSORC"_s, TipoIni::Texto},
        {u"CONFIGORC"_s, u"FOCOCODBARORC"_s, u"N"_s, u"AMB_FOCOCODBARORC"_s, TipoIni::Texto},
        {u"CONFIGORC"_s, u"CODBARGDIRETOORC"_s, u"N"_s, u"AMB_CODBARGDIRETOORC"_s, TipoIni::Texto},
        {u"CONFIGORC"_s, u"RAZAOORC"_s, u"N"_s, u""_s, TipoIni::NaoLido},
        {u"CONFIGORC"_s, u"TOTQUANTORC"_s, u"N"_s, u"AMB_TOTQUANTORC"_s, TipoIni::Texto},
        {u"CONFIGORC"_s, u"LOCALORC"_s, u"N"_s, u"AMB_ORCLOCAL"_s, TipoIni::Texto},
        {u"CONFIGORC"_s, u"AltPreco"_s, u"S"_s, u"AMB_ORCALTPRECO"_s, TipoIni::Texto},
        {u"CONFIGORC"_s, u"CodigoGDiretoORC"_s, u"N"_s, u"AMB_CODIGOGDIRETOORC"_s, TipoIni::Texto},
        {u"CONFIGORC"_s, u"OrcObsVB"_s, u"N"_s, u"AMB_ORCOBSVB"_s, TipoIni::Texto},
        {u"CONFIGORC"_s, u"OrcObsF"_s, u"N"_s, u"AMB_ORCOBSF"_s, TipoIni::Texto},
        {u"CONFIGPDC"_s, u"OBSPDC"_s, u"N"_s, u"AMB_OBSPDC"_s, TipoIni::Texto},
        {u"CONFIGPDC"_s, u"TOTQUANTPDC"_s, u"N"_s, u"AMB_TOTQUANTPDC"_s, TipoIni::Texto},
        {u"CONFIGPDC"_s, u"PDCMUDARPVENDA"_s, u"N"_s, u"AMB_PDCMUDARPVENDA"_s, TipoIni::Texto},
        {u"CONFIGCCV"_s, u"COMIP"_s, u"N"_s, u"AMB_COMIP"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"ColORS"_s, u"80"_s, u"AMB_COLORS"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"LinORS"_s, u"4"_s, u"AMB_LINORS"_s, TipoIni::Inteiro},
        {u"CONFIGORS"_s, u"CORS12"_s, u"2"_s, u"AMB_CORS12"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"OBSORS"_s, u"S"_s, u"AMB_OBSORS"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"FOCOCODBARORS"_s, u"N"_s, u"AMB_FOCOCODBARORS"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"CODBARGDIRETOORS"_s, u"N"_s, u"AMB_CODBARGDIRETOORS"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"TOTQUANTORS"_s, u"N"_s, u"AMB_TOTQUANTORS"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"LOCALORS"_s, u"N"_s, u"AMB_ORSLOCAL"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"AltPrecoP"_s, u"S"_s, u"AMB_ORSALTPRECOP"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"AltPrecoS"_s, u"S"_s, u"AMB_ORSALTPRECOS"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"CodigoGDiretoORS"_s, u"N"_s, u"AMB_CODIGOGDIRETOORS"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"OrsObsOS"_s, u"N"_s, u"AMB_ORSOBSOS"_s, TipoIni::Texto},
        {u"CONFIGORS"_s, u"OrsObsF"_s, u"N"_s, u"AMB_ORSOBSF"_s, TipoIni::Texto},
        {u"CONFRECCR"_s, u"ColRCR"_s, u"80"_s, u"AMB_COLRCR"_s, TipoIni::Texto},
        {u"CONFRECCR"_s, u"CopAuto"_s, u"S"_s, u"AMB_COPAUTORCR"_s, TipoIni::Texto},
        {u"CONFRECCR"_s, u"NroCopias"_s, u"1"_s, u"AMB_NROCOPIASRCR"_s, TipoIni::Inteiro},
        {u"CONFRECCR"_s, u"ImpAuto"_s, u"N"_s, u"AMB_IMPAUTORCR"_s, TipoIni::Texto},
        {u"CONFRECCR"_s, u"DadosParc"_s, u"S"_s, u"AMB_DADOSPARCRCR"_s, TipoIni::Texto},
        {u"CONFIGVCO"_s, u"ColVCO"_s, u"80"_s, u"AMB_COLVCO"_s, TipoIni::Texto},
        {u"CONFIGVCO"_s, u"LinVCO"_s, u"4"_s, u"AMB_LINVCO"_s, TipoIni::Inteiro},
        {u"CONFIGVCO"_s, u"CVCO12"_s, u"2"_s, u"AMB_CVCO12"_s, TipoIni::Texto},
        {u"CONFIGVCO"_s, u"OBSVCO"_s, u"S"_s, u"AMB_OBSVCO"_s, TipoIni::Texto},
        {u"CONFIGVCO"_s, u"FOCOCODBARVCO"_s, u"N"_s, u"AMB_FOCOCODBARVCO"_s, TipoIni::Texto},
        {u"CONFIGVCO"_s, u"CODBARGDIRETOVCO"_s, u"N"_s, u"AMB_CODBARGDIRETOVCO"_s, TipoIni::Texto},
        {u"CONFIGVCO"_s, u"TOTQUANTVCO"_s, u"N"_s, u"AMB_TOTQUANTVCO"_s, TipoIni::Texto},
        {u"CONFIGVCO"_s, u"LOCALVCO"_s, u"N"_s, u"AMB_VCOLOCAL"_s, TipoIni::Texto},
        {u"CONFIGVCO"_s, u"ALTPRECO"_s, u"S"_s, u"AMB_VCOALTPRECO"_s, TipoIni::Texto},
        {u"CONFIGVCO"_s, u"CodigoGDiretoVCO"_s, u"N"_s, u"AMB_CODIGOGDIRETOVCO"_s, TipoIni::Texto},
        {u"CONFIGF12"_s, u"F12Margem"_s, u"S"_s, u"AMB_F12MARGEM"_s, TipoIni::Texto},
        {u"CONFIGF12"_s, u"F12PCusto"_s, u"S"_s, u"AMB_F12PCUSTO"_s, TipoIni::Texto},
        {u"CONFIGF12"_s, u"F12Refer"_s, u"S"_s, u"AMB_F12REFER"_s, TipoIni::Texto},
        {u"CONFIGF12"_s, u"F12Quant"_s, u"S"_s, u"AMB_F12QUANT"_s, TipoIni::Texto},
        {u"CONFIGF12"_s, u"F12CampoPadrao"_s, u"Desc"_s, u"AMB_F12CAMPOPADRAO"_s, TipoIni::Texto},
        {u"CONFIGMMC"_s, u"MMCGPVM"_s, u"N"_s, u"AMB_MMCGPVM"_s, TipoIni::Texto},
        {u"CONFIGMMC"_s, u"RELMOVQ"_s, u"N"_s, u"AMB_RELMOVQ"_s, TipoIni::Texto},
        {u"CONFIGCLI"_s, u"CLICNPJV"_s, u"N"_s, u"AMB_CLICNPJV"_s, TipoIni::Texto},
        {u"PRINCIPAL"_s, u"LD"_s, u"D"_s, u"AMB_LD"_s, TipoIni::Texto},
        {u"PRINCIPAL"_s, u"PATHIMAGEM"_s, u""_s, u"AMB_PRIPATHIMAGEM"_s, TipoIni::Texto},
        {u"PRINCIPAL"_s, u"LIMAGEM"_s, u"200"_s, u"AMB_PRILIMAGEM"_s, TipoIni::Decimal},
        {u"PRINCIPAL"_s, u"AIMAGEM"_s, u"200"_s, u"AMB_PRIAIMAGEM"_s, TipoIni::Decimal},
        {u"PRINCIPAL"_s, u"MSPRI"_s, u"100"_s, u"AMB_PRIMS"_s, TipoIni::Decimal},
        {u"PRINCIPAL"_s, u"MEPRI"_s, u"100"_s, u"AMB_PRIME"_s, TipoIni::Decimal},
        {u"CONFIGFOR"_s, u"FORCNPJV"_s, u"N"_s, u"AMB_FORCNPJV"_s, TipoIni::Texto},
        {u"SUPORTE"_s, u"EMAIL"_s, u""_s, u""_s, TipoIni::NaoLido},
        {u"INICIALIZACAO"_s, u"MOSTRARNVERSAOE"_s, u"S"_s, u"AMB_MOSTRARNVERSAOE"_s, TipoIni::Texto},
        {u"INICIALIZACAO"_s, u"MOSTRARPAG"_s, u"N"_s, u"AMB_MOSTRARPAG"_s, TipoIni::Texto},
        {u"INICIALIZACAO"_s, u"MOSTRARREC"_s, u"N"_s, u"AMB_MOSTRARREC"_s, TipoIni::Texto},
        {u"INICIALIZACAO"_s, u"MOSTRARESTQMIN"_s, u"N"_s, u"AMB_MOSTRARESTQMIN"_s, TipoIni::Texto},
        {u"INICIALIZACAO"_s, u"MOSTRARAGENDA"_s, u"N"_s, u"AMB_MOSTRARAGENDA"_s, TipoIni::Texto},
        {u"CASAS"_s, u"CASASQ"_s, u"3"_s, u"AMB_CASASQ"_s, TipoIni::Inteiro},
    };
    return chaves;
}

// Reads the whole number at the start of a text and ignores what follows it, so a damaged entry
// still gives a usable value and no error is reported. "12abc" gives 12 and "1.2" gives 1, while
// an empty text or one that starts with a letter gives 0. Only blanks and tabs are skipped in
// front.
int INI_INTEIRO(const QString& texto) {
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n && (texto[i] == u' ' || texto[i] == u'\t')) ++i;
    bool negativo = false;
    // The index moves past the sign whichever of the two it is, and only a minus sets the flag.
    // One sign is accepted: in "+-5" the minus is met where a digit is expected, the loop below
    // does not start and the result is 0.
    if (i < n && (texto[i] == u'-' || texto[i] == u'+')) negativo = texto[i++] == u'-';
    long long v = 0;
    // The comparison with '0' and '9' admits ASCII digits only, which the subtraction in the loop
    // depends on. For "-15" the value goes 1, then 15, and the sign is applied at the end.
    while (i < n && texto[i] >= u'0' && texto[i] <= u'9') {
        v = v * 10 + (texto[i++].unicode() - u'0');
        // The test runs after every digit, so the value never gets beyond about ten times the
        // limit and the 64-bit variable cannot overflow, however long the text is. 2147483647 is
        // still accepted and 2147483648 gives 0. The sign is not considered yet, so -2147483648
        // gives 0 as well.
        if (v > 2147483647LL) return 0;  // no whole number this program could hold
    }
    return int(negativo ? -v : v);
}

// Reads the decimal number at the start of a text by collecting the characters that can belong to
// it and converting only those. "16" gives 16, "1.2 cm" gives 1.2, and "1,2" gives 1 because the
// comma ends the number. Exponents are not read either: "1e5" gives 1.
double INI_DECIMAL(const QString& texto) {
    QString t = texto.trimmed();
    qsizetype i = 0;
    QString num;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) num += t[i++];
    // Remembers that the decimal point has been taken, so a second one ends the number: "1.2.3" is
    // read as 1.2.
    bool ponto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // QChar::isDigit also accepts the digits of other scripts, so the code limit keeps the
        // collected text to ASCII digits.
        if (c.isDigit() && c.unicode() < 128)
            num += c;
        else if (c == u'.' && !ponto) {
            ponto = true;
            num += c;
        } else
            break;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

// Sets the setting called `nome` in the object passed in, which need not be the shared one. An
// unknown name returns false and leaves the object untouched. True says only that the name exists:
// a text that is no number still stores 0 in a numeric member and is not reported.
bool AMB_ATRIBUI(const QString& nome, const QString& texto, Ambiente& a) {
    const Membro* m = acha(nome);
    if (!m) return false;
    // The lambda is compiled once for each alternative of Membro, and the variant picks the one to
    // run. The member's type decides the conversion, not the type column of the INI table, so the
    // two have to be kept in step when a setting changes type.
    std::visit(
        [&](auto ptr) {
            using T = std::remove_reference_t<decltype(a.*ptr)>;
            // The branches must be chosen at compile time, because a QString assignment would not
            // compile for an int member. The last branch takes whatever is neither text nor int,
            // which today is double; another type added to Membro would land there too and needs
            // its own branch.
            if constexpr (std::is_same_v<T, QString>)
                a.*ptr = texto;
            else if constexpr (std::is_same_v<T, int>)
                a.*ptr = INI_INTEIRO(texto);
            else
                a.*ptr = INI_DECIMAL(texto);
        },
        *m);
    return true;
}

// The counterpart of AMB_ATRIBUI: the QVariant holds a QString, an int or a double, following the
// member. An unknown name gives an invalid QVariant, so isValid() tells it apart from a setting
// that is merely empty or 0.
QVariant AMB_VALOR(const QString& nome, const Ambiente& a) {
    const Membro* m = acha(nome);
    if (!m) return {};
    // fromValue copies the member, so the result does not follow later changes to the settings.
    return std::visit([&](auto ptr) { return QVariant::fromValue(a.*ptr); }, *m);
}

// Writes the default of each row that has a variable, overwriting what the object held. It
// therefore belongs before the values of an INI file are applied, since run afterwards it would
// undo them. Members without a row keep their value.
void AMB_PADROES(Ambiente& a) {
    // Defaults are kept as text and pass through the same conversion as any other text assigned by
    // name: "4" for AMB_LINOS goes through INI_INTEIRO if that member is an int. The result of the
    // assignment is not looked at, so a row with an unknown variable does not stop the rest.
    for (const ChaveIni& c : CHAVES_INI())
        if (c.tipo != TipoIni::NaoLido) AMB_ATRIBUI(c.variavel, c.padrao, a);
}

// Reads the text as terms joined by "+", each a quoted text or CHR(n), and appends their bytes in
// order. For example CHR(65)+"bc" gives the three bytes 65, 98 and 99. Parts that are neither kind
// of term add nothing and raise no error, and an empty text gives an empty array.
QByteArray COMANDOREL4048_BYTES(const QString& texto) {
    QByteArray out;
    const QString t = texto.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    // Shares the position `i` with the loop by reference, so calling it moves the reading point
    // itself.
    auto pulaBrancos = [&] {
        while (i < n && t[i].isSpace()) ++i;
    };
    // Each pass handles at most one term and then moves behind the next "+". That last step also
    // guarantees progress when the pass starts on a stray "+" or an unknown word, so the loop
    // always ends.
    while (i < n) {
        pulaBrancos();
        if (i >= n) break;
        const QChar c = t[i];
        // The quote that opens the text must also close it, so the other kind may stand inside, as
        // in "it's". There is no escape for a quote of the same kind; such a character has to come
        // from a separate term in the other quotes or from CHR.
        if (c == u'"' || c == u'\'') {
            // A quoted text: its characters up to the matching quote.
            const qsizetype fim = t.indexOf(c, i + 1);
            // Without a closing quote the text runs to the end of the expression, and a "+" in it
            // counts as text. With "AB and no second quote, `ate` is 3 and the two characters
            // after the quote are taken.
            const qsizetype ate = fim < 0 ? n : fim;
            // Its characters as the printer's code page (Windows-1252) holds them.
            out.append(engine::toCp1252(t.mid(i + 1, ate - i - 1)));
            // Moving past the closing quote here keeps a "+" inside the quotes from being taken
            // for a separator by the search further down.
            i = fim < 0 ? n : fim + 1;
        } else if (t.mid(i, 3).compare(u"CHR"_s, Qt::CaseInsensitive) == 0) {
            // Letter case is ignored, so chr(65) works as well. Only the three letters are
            // compared here; whether a bracket follows is settled next.
            qsizetype j = i + 3;
            while (j < n && t[j].isSpace()) ++j;
            // Blanks may stand between CHR and its bracket. If the opening or the closing bracket
            // is missing this becomes -1, which is never greater than `j`, so a single test covers
            // both cases.
            const qsizetype fecha = (j < n && t[j] == u'(') ? t.indexOf(u')', j) : -1;
            if (fecha > j) {
                bool ok = false;
                const int v = t.mid(j + 1, fecha - j - 1).trimmed().toInt(&ok);
                // A value that is no whole number or lies outside 0 to 255 is left out, and
                // reading goes on with the next term. Zero is a valid byte, so the result may
                // contain NUL and users must go by its size, not by a terminator. Values from 128
                // up keep their bit pattern in the cast even where char is signed.
                if (ok && v >= 0 && v <= 255) out.append(char(v));
                i = fecha + 1;
            } else {
                // Only the letters CHR and the blanks after them are passed over; the search below
                // then skips the rest of the broken term. CHR 65+"x" therefore gives just the byte
                // of x.
                i = j;
            }
        }
        // Whatever else stands up to the next "+" is not a term.
        pulaBrancos();
        while (i < n && t[i] != u'+') ++i;
        // Steps over the "+" so that the next pass starts on the following term; at the end of the
        // text there is none to skip.
        if (i < n) ++i;
    }
    return out;
}
