// The catalogue against tables checked by hand: placement and counts of
// every table, the full field list of the customer table, the orders of the
// sales and scratch tables, the footer tables, the wide text fields and the
// order names.
#include <gtest/gtest.h>

#include <QSet>

#include "data/catalogo.h"
#include "support/pasta.h"

namespace {

// Checks the table catalogue as plain data, against literals typed in here, without opening a
// table. The small helpers turn the fields and orders of one table into short texts, so a whole
// layout can be compared as a list of strings and a mismatch can be read in the failure output.
// Some tests compare one table by position, others walk the whole catalogue for names, widths and
// flags. The tests share no state of their own and may run in any order, but several totals depend
// on each other: a new table changes the row list and the counts further down.
QString descreve(const engine::FieldDef& f) {
    // The value of the type enum is itself used as the letter, so the expected texts "C", "N", "D"
    // and "L" hold as long as the enum keeps those character values.
    QString r = f.name + QLatin1Char(' ') + QChar(char(f.type)) + QLatin1Char(' ') + QString::number(f.width);
    // Zero decimals leave no trace in the text: width 14 with 2 decimals reads "CLI_Limite N
    // 14,2", while a width of 50 with none reads "CLI_Nome C 50".
    if (f.decimals) r += QLatin1Char(',') + QString::number(f.decimals);
    return r;
}

// Gives the fields in catalogue order. The file must be in the catalogue: the lookup returns null
// for an unknown name and the result is used at once.
QStringList campos(const QString& file) {
    QStringList r;
    for (const auto& f : tabelaPorArquivo(file)->fields) r << descreve(f);
    return r;
}

// Gives one text per order, so the place in the list plus one is the order number. Order names are
// left out and have their own test. As with the fields, the file must be a known one.
QStringList chaves(const QString& file) {
    QStringList r;
    for (const auto& o : tabelaPorArquivo(file)->orders) {
        QString k = o.key;
        // The condition goes before the direction, and the expected texts rely on that. A plain
        // key stays bare, a filtered one reads PRO_Desc FOR PRO_AI="A", and a descending one reads
        // ETI_CODINT DESC.
        if (!o.condition.isEmpty()) k += QStringLiteral(" FOR ") + o.condition;
        if (o.descending) k += QStringLiteral(" DESC");
        r << k;
    }
    return r;
}

}  // namespace

// Compares row by row at the same index, so moving a table within the catalogue fails here even
// when its definition is unchanged. A new table needs its row at the matching place.
TEST(Catalogo, EveryTableInCreationOrderWithPlaceModeFateAndCounts) {
    // file, alias, folder (D data / P program) + mode (S shared / X exclusive)
    // + at start (K kept / E erased), fields, orders
    struct Linha {
        const char* file;
        const char* alias;
        // Read by position, one letter per question: "PXE" means program folder, exclusive, erased
        // at start. The loop tests for D, S and K and takes any other letter as the opposite, so a
        // mistyped letter does not show up as a typing error.
        const char* lugar;
        // A plain number that hides the helper function of the same name inside this struct.
        int campos;
        // Counts the full catalogue list, including an order that may be skipped for a table
        // lacking its field: CLI00 has 17 here even though an older customer table ends up with
        // 16.
        int ordens;
    };
    const Linha esperado[] = {
        {"GRP00", "GRP", "DSK", 2, 2},    {"GRF00", "GRF", "DSK", 2, 2},    {"FOR00", "FOR", "DSK", 26, 8},
        {"FOT00", "FOT", "PXE", 6, 2},    {"VERSAO", "VER", "PXK", 1, 0},   {"CLI00", "CLI", "DSK", 76, 17},
        {"CLT00", "CLT", "PXE", 12, 3},   {"MMC00", "MMC", "DSK", 8, 7},    {"FLU00", "FLU", "DSK", 8, 6},
        {"PRO00", "PRO", "DSK", 17, 16},  {"PRT00", "PRT", "PXE", 17, 16},  {"VEN00", "VEN", "DSK", 24, 2},
        {"CHE00", "CHE", "DSK", 15, 12},  {"CHE01", "CH1", "PSE", 16, 5},   {"CEE00", "CEE", "DSK", 15, 10},
        {"CEE01", "CE1", "PSE", 16, 5},   {"PAG00", "PAG", "DSK", 22, 15},  {"PPG00", "PPG", "PXE", 9, 2},
        {"PAG01", "PA1", "PXE", 18, 7},   {"PAG02", "PA2", "PXE", 18, 1},   {"REC00", "REC", "DSK", 26, 18},
        {"PRE00", "PRE", "PXE", 11, 2},   {"REC01", "RE1", "PXE", 23, 7},   {"REC02", "RE2", "PXE", 21, 1},
        {"CCV00", "CCV", "DSK", 11, 9},   {"TCV00", "TCV", "PXE", 13, 4},   {"SER00", "SER", "DSK", 4, 2},
        {"USU00", "USU", "DSK", 6, 3},    {"VB00", "VB", "DSK", 34, 20},    {"TVB00", "TVB", "PXE", 35, 6},
        {"IVB00", "IVB", "DSK", 9, 5},    {"OVB00", "OVB", "DSK", 3, 1},    {"EMP00", "EMP", "DSK", 11, 0},
        {"ORC00", "ORC", "DSK", 9, 7},    {"TOR00", "TOR", "PXE", 11, 5},   {"IOR00", "IOR", "DSK", 5, 3},
        {"PDC00", "PDC", "DSK", 24, 11},  {"TPD00", "TPD", "PXE", 20, 6},   {"IPC00", "IPC", "DSK", 5, 3},
        {"C000", "C00", "DSK", 3, 0},     {"PER00", "PER", "DSK", 4, 3},    {"LOG00", "LOG", "DSK", 4, 3},
        {"OBSFVB", "VBF", "DSK", 92, 0},  {"OBSFOS", "OSF", "DSK", 92, 0},  {"ORS00", "ORS", "DSK", 15, 14},
        {"TOO00", "TOO", "PXE", 16, 6},   {"IOO00", "IOO", "DSK", 6, 5},    {"TRE00", "TRE", "PXE", 31, 19},
        {"VCO00", "VCO", "DSK", 10, 9},   {"IVC00", "IVC", "DSK", 5, 3},    {"TVC00", "TVC", "PXE", 12, 6},
        {"PVE00", "PVE", "DSK", 8, 5},    {"TPV00", "TPV", "PXE", 8, 1},    {"CAB00", "CAB", "DSK", 15, 0},
        {"AVI00", "AVI", "DSK", 7, 11},   {"TVI00", "TVI", "PXE", 9, 3},    {"GRC00", "GRC", "DSK", 2, 2},
        {"OBSFORC", "ORF", "DSK", 18, 0}, {"OBSFORS", "OOF", "DSK", 18, 0}, {"CON00", "CON", "DSK", 9, 4},
        {"LCO00", "LCO", "DSK", 14, 8},   {"LC100", "LC1", "PXE", 15, 1},   {"CBA00", "CBA", "DSK", 8, 2},
        {"UBA00", "UBA", "DSK", 1, 0},    {"ETI00", "ETI", "PXK", 6, 2},    {"BAN00", "BAN", "DSK", 3, 3},
        {"COB00", "COB", "DSK", 14, 3},   {"LCB00", "LCB", "DSK", 9, 4},    {"CEM00", "CEM", "DSK", 14, 12},
        {"CEM01", "CET", "PXE", 16, 3},   {"GPA00", "GPA", "DSK", 2, 2},    {"SGP00", "SGP", "DSK", 3, 4},
        {"GRE00", "GRE", "DSK", 2, 2},    {"SGR00", "SGR", "DSK", 3, 4},    {"PPA00", "PPA", "DSK", 5, 4},
        {"RRE00", "RRE", "DSK", 5, 4},
    };
    const auto& cat = CATALOGO();
    // Must stop the test on a mismatch: the loop runs to the catalogue's size and indexes the
    // expected rows with the same number, so a longer catalogue would read past the end of the
    // array.
    ASSERT_EQ(cat.size(), int(std::size(esperado)));
    int comIndice = 0;
    for (int i = 0; i < cat.size(); ++i) {
        const DefTabela& s = cat[i];
        const Linha& e = esperado[i];
        SCOPED_TRACE(e.file);
        EXPECT_EQ(s.file, QLatin1String(e.file));
        EXPECT_EQ(s.alias, QLatin1String(e.alias));
        EXPECT_EQ(s.folder, e.lugar[0] == 'D' ? Pasta::Dados : Pasta::Programa);
        EXPECT_EQ(s.mode, e.lugar[1] == 'S' ? engine::OpenMode::Shared : engine::OpenMode::Exclusive);
        EXPECT_EQ(s.atStart, e.lugar[2] == 'K' ? Inicio::Mantida : Inicio::Apagada);
        EXPECT_EQ(s.fields.size(), e.campos);
        EXPECT_EQ(s.orders.size(), e.ordens);
        if (s.hasIndex()) ++comIndice;
    }
    // Follows from the rows above: 76 tables, of which nine have 0 orders (VERSAO, EMP00, C000,
    // OBSFVB, OBSFOS, CAB00, OBSFORC, OBSFORS and UBA00), leaves 67 with an index.
    EXPECT_EQ(comIndice, 67);
}

// File names and aliases are compared exactly as written, while field names are compared in
// capitals, so two fields that differ only in case count as duplicates. Ten characters is the room
// a DBF header has for a field name.
TEST(Catalogo, NamesAreValidAndUnique) {
    QSet<QString> arquivos, aliases;
    for (const DefTabela& s : CATALOGO()) {
        SCOPED_TRACE(s.file.toStdString());
        EXPECT_FALSE(arquivos.contains(s.file));
        EXPECT_FALSE(aliases.contains(s.alias));
        arquivos << s.file;
        aliases << s.alias;
        // Starts empty for every table, because a field name need only be unique within its own
        // table: ORC_OBS, for one, is in both ORC00 and TOR00.
        QSet<QString> nomes;
        for (const auto& f : s.fields) {
            EXPECT_LE(f.name.size(), 10) << f.name.toStdString();
            EXPECT_FALSE(nomes.contains(f.name.toUpper())) << f.name.toStdString();
            nomes << f.name.toUpper();
            // Decimals belong to numbers alone. This is also why the short field texts show a
            // comma part just for type N.
            if (f.type != engine::FieldType::Numeric) {
                EXPECT_EQ(f.decimals, 0);
            }
        }
        for (const auto& o : s.orders) EXPECT_LE(o.name.size(), 10);
    }
}

// List equality checks the length and every position, so a field that is added, dropped or moved
// fails even if the rest is right. Code that reaches fields by number depends on this order.
TEST(Catalogo, CustomerTableFieldsInStoredOrder) {
    // The adjacent literals join into one text before the split, so an entry may break across two
    // source lines, as "CLI_UF C 2" does. What counts is one bar between entries; a bar too many
    // would give an empty entry.
    const QStringList esperado =
        QStringLiteral(
            "CLI_Codigo C 6|CLI_Nome C 50|CLI_Fanta C 50|CLI_Ender C 40|CLI_Numero C 10|CLI_DCad D 8|CLI_UF "
            "C 2|"
            "CLI_CEP C 10|CLI_Fone1 C 15|CLI_Fone2 C 15|CLI_Fone3 C 15|CLI_CNPJ C 18|CLI_Insc C 20|"
            "CLI_Contat C 20|CLI_FAX C 15|CLI_CobEnd C 35|CLI_CobCEP C 10|CLI_CobCid C 25|CLI_CobUF C 2|"
            "CLI_Comple C 25|CLI_Bairro C 25|CLI_Email C 50|CLI_Celula C 15|CLI_CobBai C 25|CLI_CobCom C 25|"
            "CLI_OBS C 180|CLI_Pai C 50|CLI_Mae C 50|CLI_PFone C 15|CLI_MFone C 15|CLI_PEnd C 40|CLI_MEnd C "
            "40|"
            "CLI_PBai C 25|CLI_MBai C 25|CLI_PCid C 25|CLI_MCid C 25|CLI_PUF C 2|CLI_MUF C 2|CLI_EMP C 30|"
            "CLI_Cargo C 30|CLI_ETel C 15|CLI_EEnd C 40|CLI_EBai C 25|CLI_ECid C 25|CLI_EUF C 2|CLI_ERes C "
            "50|"
            "CLI_Ref1 C 50|CLI_Ref2 C 50|CLI_Ref3 C 50|CLI_RTel1 C 15|CLI_RTel2 C 15|CLI_RTel3 C 15|"
            "CLI_SPC C 15|CLI_SPCD D 8|CLI_Sera C 15|CLI_SeraD D 8|CLI_Conju C 50|CLI_ERG D 8|CLI_DNasc D 8|"
            "CLI_Limite N 14,2|CLI_TLimi C 1|CLI_Cid C 25|CLI_CobNro C 10|CLI_CobM L 1|CLI_Renda N 14,2|"
            "CLI_CidN C 25|CLI_AI C 1|CLI_MI C 50|CLI_CodGRU C 4|CLI_CEmp C 30|CLI_CCargo C 30|CLI_CETel C "
            "15|"
            "CLI_CEResp C 50|CLI_CRenda N 14,2|CLI_DAEmp D 8|CLI_CDAEmp D 8")
            .split(QLatin1Char('|'));
    EXPECT_EQ(campos("CLI00"), esperado);
}

// The place of a key in its text is its order number, which callers pass to setOrder, so swapping
// two keys is a real change. Near twins are kept apart on purpose of the comparison: PRO00 and
// PRT00 have the same sixteen orders except the last, where PRO00 folds accents with CONVERTEOEM
// before UPPER and PRT00 uses UPPER alone.
TEST(Catalogo, OrderKeysOfTheTrickyTables) {
    struct Caso {
        const char* file;
        const char* keys;  // one per order, "|" between
    } casos[] = {
        {"CLI00",
         "CLI_Codigo|CLI_Nome|CLI_Fanta|CLI_CNPJ|CLI_Fone1|CLI_Fone2|CLI_Fone3|CLI_Celula|CLI_FAX|CLI_Insc|"
         "DAY(CLI_DNasc)|CLI_Cid|RETORNA_NUMCNPJ(CLI_CNPJ)|CLI_CodGRU|CLI_Cid+CLI_Bairro+CLI_Ender+CLI_"
         "Numero|"
         "UPPER(CONVERTEOEM(CLI_Nome))|UPPER(CONVERTEOEM(CLI_Fanta))"},
        {"VB00",
         "VB_VS+VB_Codigo|VB_VS+DTOS(VB_Data)|VB_CodCli|VB_VS+VB_CodCli+DTOS(VB_Data)|VB_CodVen|"
         "VB_VS+VB_CodVen+DTOS(VB_Data)|DTOS(VB_Data)|VB_CodCli+DTOS(VB_Data)|VB_VS+DTOS(VB_DFIN)|"
         "VB_VS+VB_CodCli+DTOS(VB_DFIN)|VB_VS+VB_CodVen+DTOS(VB_DFIN)|DTOS(VB_DFIN)|VB_CodCli+DTOS(VB_DFIN)|"
         "VB_VS+DTOS(VB_Prazo)|VB_VS+VB_CodCli+DTOS(VB_Prazo)|VB_Campo1|VB_Campo2|VB_Campo3|VB_Campo4|"
         "VB_Campo5"},
        {"TRE00",
         "TRE_Desc1+TRE_Desc2|TRE_Desc1+DTOS(TRE_Data1)|TRE_Desc1|TRE_Cod2+TRE_Codigo|TRE_Data1|"
         "TRE_Codigo+TRE_Oper|TRE_Desc1+TRE_Desc2|TRE_Codigo|TRE_Desc1+TRE_Cod2+TRE_Desc2|TRE_Cod3|"
         "TRE_Desc1+TRE_Cod3+DTOS(TRE_Data1)|TRE_Codigo+TRE_Cod3+TRE_Oper|TRE_Codigo+TRE_Cod2+TRE_Oper|"
         "TRE_Desc1+TRE_Cod2+DTOS(TRE_Data1)|TRE_VAL1 DESC|TRE_Cod2|TRE_Data1 DESC|"
         "TRE_Desc1+TRE_Cod3+TRE_Desc2|"
         "TRE_Desc1+STRZERO(TRE_CodN,8)+TRE_Desc6+STRZERO(TRE_CodN2,8)+DTOS(TRE_Data1)"},
        {"PRO00",
         "PRO_Codigo|PRO_Desc|PRO_CodGRU|PRO_Refer|PRO_Local|PRO_CodBar|PRO_OBS|"
         "PRO_Codigo FOR PRO_AI=\"A\"|PRO_Desc FOR PRO_AI=\"A\"|PRO_CodGRU FOR PRO_AI=\"A\"|"
         "PRO_Refer FOR PRO_AI=\"A\"|PRO_Local FOR PRO_AI=\"A\"|PRO_CodBar FOR PRO_AI=\"A\"|"
         "PRO_OBS FOR PRO_AI=\"A\"|PRO_CodFor|UPPER(CONVERTEOEM(PRO_Desc)) FOR PRO_AI=\"A\""},
        {"LCO00",
         "LCO_CODIGO|LCO_CodCon|DTOS(LCO_Data)|LCO_CodCon+DTOS(LCO_Data)|LCO_Doc|"
         "LCO_Doc+LCO_Mod FOR LCO_Situ<>\"C\"|DTOS(LCO_DataP)|LCO_CodCon+DTOS(LCO_DataP)"},
        {"LCB00", "LCB_ID|STRZERO(LCB_IDCOB,4)+DTOS(LCB_Data)+STRZERO(LCB_ID,8)|LCB_Mod+LCB_IdMod|LCB_IDCOB"},
        {"CEM00",
         "CEM_Id|CEM_Codigo|CEM_Data|CEM_BOMP|CEM_DBaixa|CEM_CodFor+DTOS(CEM_Data)|CEM_CodFor+DTOS(CEM_BOMP)|"
         "CEM_CodFor+DTOS(CEM_DBaixa)|CEM_MODULO+STRZERO(VAL(CEM_IDMOD),10)|CEM_CodFor|CEM_NUM|"
         "CEM_Codigo+STRZERO(CEM_Id,8)"},
        {"IVB00",
         "IVB_VS+IVB_CodVB|IVB_VS+IVB_CodVB+IVB_Sequen DESC|IVB_Tipo+IVB_CodPro|"
         "IVB_VS+IVB_Tipo+IVB_CodVB|IVB_CodPro"},
        {"ETI00", "ETI_CODINT|ETI_CODINT DESC"},
        {"CON00", "CON_CODIGO|CON_Nome|CON_CODIGO FOR CON_AI=\"A\"|CON_Nome FOR CON_AI=\"A\""},
        {"SGR00",
         "SGR_ID|UPPER(CONVERTEOEM(SGR_Desc))|STRZERO(SGR_IDGRE,8)+UPPER(CONVERTEOEM(SGR_Desc))|SGR_IDGRE"},
        {"PRT00",
         "PRO_Codigo|PRO_Desc|PRO_CodGRU|PRO_Refer|PRO_Local|PRO_CodBar|PRO_OBS|"
         "PRO_Codigo FOR PRO_AI=\"A\"|PRO_Desc FOR PRO_AI=\"A\"|PRO_CodGRU FOR PRO_AI=\"A\"|"
         "PRO_Refer FOR PRO_AI=\"A\"|PRO_Local FOR PRO_AI=\"A\"|PRO_CodBar FOR PRO_AI=\"A\"|"
         "PRO_OBS FOR PRO_AI=\"A\"|PRO_CodFor|UPPER(PRO_Desc) FOR PRO_AI=\"A\""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.file);
        // Splitting on the bar works because no key or condition contains one. For ETI00 it gives
        // two entries, the same field ascending as order 1 and descending as order 2.
        EXPECT_EQ(chaves(c.file), QString::fromLatin1(c.keys).split(QLatin1Char('|')));
    }
}

// Pins landmark positions instead of all 92 fields. A block is 18 fields: six of width 80, six of
// 40 and six of 48. The table is one block, two OBSFCARNE fields at 19 and 20, then four more
// blocks starting at 21, 39, 57 and 75, so 18 + 2 + 4 x 18 = 92.
TEST(Catalogo, FooterTablesLayOutTheirLinesInGroups) {
    for (const char* file : {"OBSFVB", "OBSFOS"}) {
        SCOPED_TRACE(file);
        const QStringList c = campos(file);
        // Guards the indexing below, which reaches up to element 91.
        ASSERT_EQ(c.size(), 92);
        const struct {
            // Counted from 1, hence the minus one when the list is read.
            int pos;
            const char* campo;
        } pontos[] = {
            {1, "OBSF801 C 80"},   {6, "OBSF806 C 80"},     {7, "OBSF401 C 40"},     {13, "OBSF481 C 48"},
            {18, "OBSF486 C 48"},  {19, "OBSFCARNE1 C 24"}, {20, "OBSFCARNE2 C 38"}, {21, "OBSFV801 C 80"},
            {27, "OBSFV401 C 40"}, {38, "OBSFV486 C 48"},   {39, "OBSFP801 C 80"},   {57, "OBSFH801 C 80"},
            {75, "OBSFX801 C 80"}, {86, "OBSFX406 C 40"},   {87, "OBSFX481 C 48"},   {92, "OBSFX486 C 48"},
        };
        for (const auto& p : pontos) EXPECT_EQ(c[p.pos - 1], QLatin1String(p.campo)) << p.pos;
    }
    // These two tables have just the first block, with the same names and widths, so 1, 7 and 18
    // are its edges.
    for (const char* file : {"OBSFORC", "OBSFORS"}) {
        const QStringList c = campos(file);
        ASSERT_EQ(c.size(), 18);
        EXPECT_EQ(c[0], QLatin1String("OBSF801 C 80"));
        EXPECT_EQ(c[6], QLatin1String("OBSF401 C 40"));
        EXPECT_EQ(c[17], QLatin1String("OBSF486 C 48"));
    }
}

// The width byte of a classic DBF field descriptor reaches 255, so a 300 or 1000 wide text does
// not fit in it alone. The list pins which fields need that extra room; a width of exactly 255 is
// not among them.
TEST(Catalogo, TextFieldsWiderThan255) {
    QStringList largos;
    for (const DefTabela& s : CATALOGO())
        for (const auto& f : s.fields)
            if (f.type == engine::FieldType::Character && f.width > 255)
                largos << s.file + QLatin1Char('.') + descreve(f);
    // Unsorted on purpose of the comparison: entries come in catalogue order, then field order.
    // Work tables such as TOR00 and TPD00 carry the field names of the table they mirror, so the
    // same name shows up under two files.
    EXPECT_EQ(largos, QStringList({"VEN00.VEN_Obs C 300", "SER00.SER_DescL C 300", "OVB00.OVB_Obs C 300",
                                   "EMP00.EMP_OBS C 300", "ORC00.ORC_OBS C 300", "TOR00.ORC_OBS C 300",
                                   "PDC00.PDC_Obs C 300", "TPD00.PDC_Obs C 300", "ORS00.ORS_OBS C 300",
                                   "VCO00.VCO_OBS C 300", "TVC00.VCO_OBS C 300", "CON00.CON_Obs C 300",
                                   "COB00.COB_Obs C 1000", "CEM00.CEM_OBS C 1000", "CEM01.CEM_OBS C 1000"}));
}

// The regular names drop the second-last digit of the file name and add the order number in two
// digits: CHE01 with 1 gives CHE1 + 01 = CHE101, VB00 with 20 gives VB020. Nine do not fit:
// LC0006, OR0013, TRE0019, CHE115, CEE115, REC203 and CET001 to CET003. Neighbours such as LCO005
// and LCO007 are listed to show that the exception stops at its own number.
TEST(Catalogo, OrderNamesFollowTheRuleAndItsNineExceptions) {
    const struct {
        const char* file;
        int n;
        const char* name;
    } casos[] = {
        {"GRP00", 1, "GRP001"},   {"VB00", 1, "VB001"},    {"VB00", 20, "VB020"},   {"CHE01", 1, "CHE101"},
        {"LC100", 1, "LC1001"},   {"PAG02", 1, "PAG201"},  {"LCO00", 5, "LCO005"},  {"LCO00", 6, "LC0006"},
        {"LCO00", 7, "LCO007"},   {"ORS00", 13, "OR0013"}, {"ORS00", 14, "ORS014"}, {"TRE00", 18, "TRE018"},
        {"TRE00", 19, "TRE0019"}, {"CHE01", 5, "CHE115"},  {"CEE01", 5, "CEE115"},  {"REC02", 1, "REC203"},
        {"CEM01", 1, "CET001"},   {"CEM01", 2, "CET002"},  {"CEM01", 3, "CET003"},  {"CEM00", 3, "CEM003"},
    };
    for (const auto& c : casos) {
        const DefTabela* s = tabelaPorArquivo(c.file);
        ASSERT_NE(s, nullptr) << c.file;
        // Needed before the next line, which reads element n - 1 of the list.
        ASSERT_GE(s->orders.size(), c.n) << c.file;
        EXPECT_EQ(s->orders[c.n - 1].name, QLatin1String(c.name)) << c.file << " " << c.n;
    }
}

// An order can depend on a field that a stored table may lack. ordersFor asks the given function
// whether a field is there and leaves that order out if not; the orders after it then take lower
// numbers, and with them the names of those numbers.
TEST(Catalogo, OptionalOrdersAreSkippedAndLaterOrdersMoveDown) {
    const struct {
        const char* file;
        int n;
        const char* field;
    } casos[] = {{"CLI00", 14, "CLI_CodGRU"}, {"FLU00", 5, "FLU_CodFor"}, {"REC00", 15, "REC_CVBOS"}};
    int comOpcional = 0;
    for (const DefTabela& s : CATALOGO())
        if (s.optionalOrder) ++comOpcional;
    // Exactly three tables have such an order, and the three cases above are those. For the rest
    // optionalOrder is zero, which the count reads as none.
    EXPECT_EQ(comOpcional, 3);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.file);
        const DefTabela* s = tabelaPorArquivo(c.file);
        EXPECT_EQ(s->optionalOrder, c.n);
        EXPECT_EQ(s->optionalField, QLatin1String(c.field));
        EXPECT_EQ(s->ordersFor([](const QString&) { return true; }).size(), s->orders.size());
        // Plays a table that has every field but the optional one.
        const auto semCampo = s->ordersFor([&](const QString& f) { return f != QLatin1String(c.field); });
        ASSERT_EQ(semCampo.size(), s->orders.size() - 1);
        // Starts at the first order that moved. For CLI00 n is 14, so i = 13 compares the new 14th
        // key with the old 15th, and its name must be the one for number 14, not 15.
        for (int i = c.n - 1; i < semCampo.size(); ++i) {
            EXPECT_EQ(semCampo[i].key, s->orders[i + 1].key);
            EXPECT_EQ(semCampo[i].name, nomeOrdem(s->file, i + 1));
        }
    }
}

// The two lookups differ in strictness: an alias must match in case, while a file name may come in
// small letters and with its extension. Both return null when nothing matches.
TEST(Catalogo, LookupsAndLists) {
    EXPECT_EQ(tabelaPorAlias("VB")->file, QLatin1String("VB00"));
    EXPECT_EQ(tabelaPorAlias("VBF")->file, QLatin1String("OBSFVB"));
    EXPECT_EQ(tabelaPorAlias("vb"), nullptr);  // aliases match exactly
    EXPECT_EQ(tabelaPorArquivo("cli00.dbf")->alias, QLatin1String("CLI"));
    EXPECT_EQ(tabelaPorArquivo("XYZ00"), nullptr);

    // The opening list knows every table but VERSAO, once each.
    QStringList semVersao;
    for (const DefTabela& s : CATALOGO())
        if (s.file != QLatin1String("VERSAO")) semVersao << s.alias;
    QStringList abertura = ALIASES_ABERTURA();
    // The 76 catalogue tables less VERSAO. The size check and the sorted comparison together catch
    // a missing, an extra or a repeated alias.
    EXPECT_EQ(abertura.size(), 75);
    // Both sides are sorted because the order of the opening list is not what is tested here.
    abertura.sort();
    semVersao.sort();
    EXPECT_EQ(abertura, semVersao);

    // The erased work tables are exactly the tables marked erased.
    QStringList apagadas;
    for (const DefTabela& s : CATALOGO())
        if (s.atStart == Inicio::Apagada) apagadas << s.file;
    QStringList trabalho = TABELAS_TRABALHO();
    // The same 22 tables whose place code ends in E in the first test; VERSAO and ETI00 are in the
    // program folder too but are kept.
    EXPECT_EQ(trabalho.size(), 22);
    trabalho.sort();
    apagadas.sort();
    EXPECT_EQ(trabalho, apagadas);
}
