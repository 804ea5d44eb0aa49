// The catalogue as data. Each entry lists the fields in their stored order
// and the orders in their numbered order; the key texts are xBase expressions
// evaluated by the engine (CONVERTEOEM and RETORNA_NUMCNPJ are registered by
// REGISTRA_FUNCOES_INDICE).
#include "data/catalogo.h"

#include <QHash>

namespace {

using engine::FieldDef;
using engine::FieldType;
using engine::OrderDef;

// Character field. The width is the fixed number of characters the field takes in each row, and
// joined keys lean on it: FLU_CodCli is 6 wide and DTOS gives 8, so "FLU_CodCli+DTOS(FLU_Data)" is
// 14 characters long and sorts by code first and by date within it. Changing a width here changes
// the row layout and each key built from the field.
FieldDef C(const char* name, int width) {
    // A DBF header has room for 10 characters of field name, and names such as "CLI_Codigo" or
    // "OBSFCARNE1" already use them all, so a new field has to be named within that limit.
    return {QString::fromLatin1(name), FieldType::Character, width, 0};
}
// Numeric field. The width counts the whole stored text, decimal point and minus sign included:
// N("CLI_Limite", 14, 2) leaves 14 - 1 - 2 = 11 places before the point, up to 99999999999.99, and
// N("CBA_ME", 6, 3) leaves 2, up to 99.999. Without the last argument the field holds whole
// numbers, so N("PAG_IDGPA", 8) reaches 99999999.
FieldDef N(const char* name, int width, int decimals = 0) {
    // Width and decimals are both plain ints, so a call with the two swapped still compiles; the
    // total width comes first.
    return {QString::fromLatin1(name), FieldType::Numeric, width, decimals};
}
// Date field. A DBF date is always eight characters, year, month and day, so the caller gives no
// width. DTOS yields the same form as text: 5 March 2024 is "20240305", and sorting that text
// sorts by date, which is what the keys that join a code and a date rely on.
FieldDef D(const char* name) { return {QString::fromLatin1(name), FieldType::Date, 8, 0}; }
// Logical field, one character by the DBF format. CLI_CobM is the one field of the catalogue made
// with it; other yes/no marks, such as PRO_AI, are one-character text fields and are compared with
// a letter in the order conditions.
FieldDef L(const char* name) { return {QString::fromLatin1(name), FieldType::Logical, 1, 0}; }

// One order as monta() writes it down: the definition the engine gets, plus the field it may
// depend on. It lives only while the catalogue is being built. The helper t copies `def` into
// DefTabela::orders and turns `exige` into the table's optionalOrder and optionalField, which
// ordersFor reads later.
struct Ordem {
    // Its name is left unset by o() and se(), since neither knows the table or the position; t
    // fills it in through nomeOrdem.
    OrderDef def;
    // Empty for an order that can be made on any file of the table.
    QString exige;  // field that must exist for the order to be made
};

// One order from its key text. The condition limits which rows the order holds: with PRO_AI="A", a
// product marked otherwise is reached through order 1 of PRO00 but is absent from order 8,
// although both have the key PRO_Codigo. Numbers inside a joined key go through STRZERO so that
// they sort as numbers: order 2 of LCB00 is 4 + 8 + 8 = 20 characters, as in "0003" + "20240305" +
// "00000012".
Ordem o(const char* key, const char* condition = "", bool descending = false) {
    // `exige` starts empty, so an order is unconditional unless se() wraps it.
    Ordem r;
    // The key is only stored as text. Nothing here checks that it names fields of the same table
    // or that its brackets close, so a slip in a key compiles and shows up only when the engine
    // evaluates it. When a field is renamed, look for its name in the key texts and conditions
    // too.
    r.def.key = QString::fromLatin1(key);
    // The default empty text means no condition. A letter inside a condition is an xBase string
    // and needs its own quotes, hence the \" in the calls: the stored text reads PRO_AI="A".
    r.def.condition = QString::fromLatin1(condition);
    // Descending is the third argument, so a call has to pass "" for the condition to reach it. In
    // the item tables (IVB00, IOR00, IPC00, IOO00, IVC00) order 2 uses it on document plus
    // sequence: items 001, 002 and 003 of one document come out as 003, 002, 001, with the highest
    // sequence first. TRE00 (orders 15 and 17) and ETI00 (order 2) use it too.
    r.def.descending = descending;
    return r;
}

// Marks an order as dependent on a field that a table file may lack, because its key cannot be
// evaluated without that field. It works on its own copy of the order and returns it, so it wraps
// an o() call in place. DefTabela has room for one such order, so use it at most once per table;
// today CLI00 has it on order 14, FLU00 on order 5 and REC00 on order 15.
Ordem se(const char* field, Ordem ordem) {
    // The name has to match the field used in the key, as in se("FLU_CodFor",
    // o("FLU_CodFor+DTOS(FLU_Data)")). ordersFor asks about this name alone and does not look into
    // the key.
    ordem.exige = QString::fromLatin1(field);
    return ordem;
}

// Work tables created without a word on the progress box.
bool silenciosa(const QString& file) {
    // These are file names without extension, not aliases. The 13 listed are all tables marked
    // Inicio::Apagada, but not the whole set of 22: TOO00, TRE00, TPV00, TVI00, PRT00, LC100,
    // CLT00, FOT00 and CEM01 are left out, so their `quiet` is false. The list is static because
    // monta() asks once for each table.
    static const QStringList quiet = {"CHE01", "CEE01", "PPG00", "PAG01", "PAG02", "PRE00", "REC01",
                                      "REC02", "TCV00", "TVB00", "TOR00", "TPD00", "TVC00"};
    // The comparison is exact, upper case included, which fits because the name comes straight
    // from the t(...) calls. A name that is not listed gives false.
    return quiet.contains(file);
}

// Builds the whole catalogue, one t(...) call per table, 76 in all. The 52 tables in Pasta::Dados
// are all Shared and Mantida. The 24 in Pasta::Programa are Apagada except VERSAO and ETI00, and
// Exclusive except CHE01 and CEE01. Work tables often repeat a kept table's field names but not
// its layout: TVB00 has VB_Situ 6 wide where VB00 has 1, and places VB_NPar before VB_Car, so rows
// have to be carried over by field name, not by position.
QList<DefTabela> monta() {
    using M = engine::OpenMode;
    // Tables are appended in the order of the calls below, and that is the order CATALOGO() shows
    // to whoever walks it, starting with GRP00.
    QList<DefTabela> lista;
    // Adds one table to `lista`. Fields and orders are taken by value, so the braces in each call
    // build them on the spot. Positions carry meaning in both lists: a field's place is its place
    // in the stored row, and an order's place is its number. Tables without orders (VERSAO, EMP00,
    // C000, OBSFVB, OBSFOS, CAB00, OBSFORC, OBSFORS, UBA00) pass {} last.
    auto t = [&lista](const char* file, const char* alias, Pasta pasta, engine::OpenMode mode, Inicio inicio,
                      QList<FieldDef> fields, QList<Ordem> orders) {
        // A fresh definition for each call, so an optional order set for one table cannot carry
        // over to the next. For most tables nothing below touches optionalOrder, and ordersFor
        // reads 0 there as "no optional order".
        DefTabela s;
        // Stored without ".DBF": tabelaPorArquivo takes the extension off before comparing, and
        // nomeOrdem builds order names from this bare form.
        s.file = QString::fromLatin1(file);
        // The alias cannot be worked out from the file name or the field prefix: CEM01 is "CET",
        // OBSFVB is "VBF", C000 is "C00", and FOT00 has the alias "FOT" while its fields start
        // with FOR_. It has to be unique, since tabelaPorAlias returns the first match.
        s.alias = QString::fromLatin1(alias);
        // Selects the folder: Dados for the tables kept in the data folder, Programa for those
        // that stay with the program.
        s.folder = pasta;
        // Exclusive means no other station can have the table open at the same time, so a table
        // kept in the data folder has to stay Shared for several stations to work on it.
        s.mode = mode;
        // Apagada marks a table whose rows do not outlive a start. The same 22 tables are named
        // again in TABELAS_TRABALHO, and the two are kept in step by hand: a table changed here
        // has to be added to or taken from that list as well.
        s.atStart = inicio;
        // Looked up by name instead of being an argument of t, so it has to come after s.file is
        // set; before that the name would be empty and the answer false.
        s.quiet = silenciosa(s.file);
        // The parameter is this call's own copy, so its contents can be moved out; it must not be
        // read after this line.
        s.fields = std::move(fields);
        // Numbers the orders from their position: index 0 is order 1. The // 1, // 2 notes in the
        // table entries are for the reader and have no effect. Inserting an entry in the middle
        // shifts everything after it: a new one before order 8 of PRO00 would turn PRO008 into
        // PRO009 and so on to the end. Add new orders last. Repeated keys, such as REC_CodCli at
        // 10 and 12 of REC00, hold a number too, and dropping one would move the later ones.
        for (int i = 0; i < orders.size(); ++i) {
            // A copy, so that the name can be set before the definition goes into the table.
            OrderDef def = orders[i].def;
            // Gives the name from file and number: i = 0 of GRP00 becomes "GRP001", i = 9 of CLI00
            // becomes "CLI010". nomeOrdem and silenciosa run while CATALOGO() is still building
            // its list, so neither may call CATALOGO(): entering the initialisation of a static
            // again from inside itself is undefined behaviour.
            def.name = nomeOrdem(s.file, i + 1);
            // Optional orders are appended too, so s.orders is the full list and index i is always
            // order i + 1. Leaving one out is done later, by ordersFor.
            s.orders.append(def);
            // Only an order wrapped in se() gets past this test. A second one in the same table
            // would overwrite the first, which would then be treated as always possible.
            if (!orders[i].exige.isEmpty()) {
                // Counted from 1, so that 0 stays free to mean "none". For REC00 the wrapped order
                // is at i = 14, which stores 15.
                s.optionalOrder = i + 1;
                // Kept as text, because whether the field exists depends on the actual file and
                // can only be asked when one is at hand.
                s.optionalField = orders[i].exige;
            }
        }
        // Stores a copy. Nothing alters an entry after this, so everything about a table has to be
        // set above.
        lista.append(s);
    };

    // GRP00
    t("GRP00", "GRP", Pasta::Dados, M::Shared, Inicio::Mantida, {C("GRP_Codigo", 4), C("GRP_Desc", 50)},
      {
          o("GRP_Codigo"),  // 1
          o("GRP_Desc"),    // 2
      });
    // GRF00
    t("GRF00", "GRF", Pasta::Dados, M::Shared, Inicio::Mantida, {C("GRF_Codigo", 4), C("GRF_Desc", 50)},
      {
          o("GRF_Codigo"),  // 1
          o("GRF_Desc"),    // 2
      });
    // FOR00
    t("FOR00", "FOR", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("FOR_Codigo", 6),  C("FOR_Razao", 50),  C("FOR_Fanta", 50),  C("FOR_Ender", 40), C("FOR_CEP", 10),
       C("FOR_CID", 25),    C("FOR_UF", 2),      C("FOR_CNPJ", 18),   C("FOR_INSC", 20),  C("FOR_FONE1", 15),
       C("FOR_FONE2", 15),  C("FOR_FONE3", 15),  C("FOR_Contat", 20), C("FOR_FAX", 15),   C("FOR_Conta", 10),
       C("FOR_Banco", 15),  C("FOR_Agenci", 10), C("FOR_Email", 50),  C("FOR_HomeP", 50), C("FOR_Celula", 15),
       C("FOR_Bairro", 25), C("FOR_Comple", 30), C("FOR_OBS", 180),   C("FOR_CODGRU", 4), C("FOR_NUMERO", 10),
       D("FOR_DCAD")},
      {
          o("FOR_Codigo"),                     // 1
          o("FOR_Razao"),                      // 2
          o("FOR_Fanta"),                      // 3
          o("FOR_CNPJ"),                       // 4
          o("FOR_CODGRU"),                     // 5
          o("RETORNA_NUMCNPJ(FOR_CNPJ)"),      // 6
          o("UPPER(CONVERTEOEM(FOR_Razao))"),  // 7
          o("UPPER(CONVERTEOEM(FOR_Fanta))"),  // 8
      });
    // FOT00
    t("FOT00", "FOT", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("FOR_Codigo", 6), C("FOR_Razao", 50), C("FOR_Fanta", 50), C("FOR_CNPJ", 18), C("FOR_FONE1", 15),
       C("FOR_Contat", 20)},
      {
          o("FOR_Codigo"),  // 1
          o("FOR_Razao"),   // 2
      });
    // VERSAO
    t("VERSAO", "VER", Pasta::Programa, M::Exclusive, Inicio::Mantida, {C("VERSAO", 30)}, {});
    // CLI00
    t("CLI00", "CLI", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("CLI_Codigo", 6),    C("CLI_Nome", 50),      C("CLI_Fanta", 50),  C("CLI_Ender", 40),
       C("CLI_Numero", 10),   D("CLI_DCad"),          C("CLI_UF", 2),      C("CLI_CEP", 10),
       C("CLI_Fone1", 15),    C("CLI_Fone2", 15),     C("CLI_Fone3", 15),  C("CLI_CNPJ", 18),
       C("CLI_Insc", 20),     C("CLI_Contat", 20),    C("CLI_FAX", 15),    C("CLI_CobEnd", 35),
       C("CLI_CobCEP", 10),   C("CLI_CobCid", 25),    C("CLI_CobUF", 2),   C("CLI_Comple", 25),
       C("CLI_Bairro", 25),   C("CLI_Email", 50),     C("CLI_Celula", 15), C("CLI_CobBai", 25),
       C("CLI_CobCom", 25),   C("CLI_OBS", 180),      C("CLI_Pai", 50),    C("CLI_Mae", 50),
       C("CLI_PFone", 15),    C("CLI_MFone", 15),     C("CLI_PEnd", 40),   C("CLI_MEnd", 40),
       C("CLI_PBai", 25),     C("CLI_MBai", 25),      C("CLI_PCid", 25),   C("CLI_MCid", 25),
       C("CLI_PUF", 2),       C("CLI_MUF", 2),        C("CLI_EMP", 30),    C("CLI_Cargo", 30),
       C("CLI_ETel", 15),     C("CLI_EEnd", 40),      C("CLI_EBai", 25),   C("CLI_ECid", 25),
       C("CLI_EUF", 2),       C("CLI_ERes", 50),      C("CLI_Ref1", 50),   C("CLI_Ref2", 50),
       C("CLI_Ref3", 50),     C("CLI_RTel1", 15),     C("CLI_RTel2", 15),  C("CLI_RTel3", 15),
       C("CLI_SPC", 15),      D("CLI_SPCD"),          C("CLI_Sera", 15),   D("CLI_SeraD"),
       C("CLI_Conju", 50),    D("CLI_ERG"),           D("CLI_DNasc"),      N("CLI_Limite", 14, 2),
       C("CLI_TLimi", 1),     C("CLI_Cid", 25),       C("CLI_CobNro", 10), L("CLI_CobM"),
       N("CLI_Renda", 14, 2), C("CLI_CidN", 25),      C("CLI_AI", 1),      C("CLI_MI", 50),
       C("CLI_CodGRU", 4),    C("CLI_CEmp", 30),      C("CLI_CCargo", 30), C("CLI_CETel", 15),
       C("CLI_CEResp", 50),   N("CLI_CRenda", 14, 2), D("CLI_DAEmp"),      D("CLI_CDAEmp")},
      {
          o("CLI_Codigo"),                               // 1
          o("CLI_Nome"),                                 // 2
          o("CLI_Fanta"),                                // 3
          o("CLI_CNPJ"),                                 // 4
          o("CLI_Fone1"),                                // 5
          o("CLI_Fone2"),                                // 6
          o("CLI_Fone3"),                                // 7
          o("CLI_Celula"),                               // 8
          o("CLI_FAX"),                                  // 9
          o("CLI_Insc"),                                 // 10
          o("DAY(CLI_DNasc)"),                           // 11
          o("CLI_Cid"),                                  // 12
          o("RETORNA_NUMCNPJ(CLI_CNPJ)"),                // 13
          se("CLI_CodGRU", o("CLI_CodGRU")),             // 14
          o("CLI_Cid+CLI_Bairro+CLI_Ender+CLI_Numero"),  // 15
          o("UPPER(CONVERTEOEM(CLI_Nome))"),             // 16
          o("UPPER(CONVERTEOEM(CLI_Fanta))"),            // 17
      });
    // CLT00
    t("CLT00", "CLT", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("CLI_Codigo", 6), C("CLI_Nome", 50), C("CLI_Fanta", 50), C("CLI_Fone1", 15), C("CLI_Fone2", 15),
       C("CLI_Fone3", 15), C("CLI_CNPJ", 18), C("CLI_Insc", 20), C("CLI_FAX", 15), C("CLI_Contat", 20),
       C("CLI_Celula", 15), C("CLI_AI", 1)},
      {
          o("CLI_Codigo"),  // 1
          o("CLI_Nome"),    // 2
          o("CLI_Fanta"),   // 3
      });
    // MMC00
    t("MMC00", "MMC", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("MMC_CodPro", 10), C("MMC_Doc", 10), C("MMC_Oper", 1), N("MMC_Quant", 14, 3), D("MMC_Data"),
       C("MMC_CodFor", 6), N("MMC_Valor", 14, 2), C("MMC_Mod", 1)},
      {
          o("MMC_Data"),                            // 1
          o("MMC_CodPro"),                          // 2
          o("MMC_CodPro+DTOS(MMC_Data)"),           // 3
          o("MMC_CodFor"),                          // 4
          o("MMC_Mod+MMC_Doc"),                     // 5
          o("MMC_Oper+DTOS(MMC_Data)"),             // 6
          o("MMC_CodPro+MMC_Oper+DTOS(MMC_Data)"),  // 7
      });
    // FLU00
    t("FLU00", "FLU", Pasta::Dados, M::Shared, Inicio::Mantida,
      {D("FLU_Data"), N("FLU_Valor", 14, 2), C("FLU_DC", 1), C("FLU_Refer", 50), C("FLU_Tipo", 1),
       C("FLU_CodCli", 6), C("FLU_Doc", 10), C("FLU_CodFor", 6)},
      {
          o("FLU_Data"),                                     // 1
          o("FLU_CodCli"),                                   // 2
          o("FLU_DC+FLU_Tipo+FLU_Doc"),                      // 3
          o("FLU_CodCli+DTOS(FLU_Data)"),                    // 4
          se("FLU_CodFor", o("FLU_CodFor+DTOS(FLU_Data)")),  // 5
          o("FLU_DC+DTOS(FLU_Data)"),                        // 6
      });
    // PRO00
    t("PRO00", "PRO", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("PRO_Codigo", 10), C("PRO_Desc", 50), C("PRO_Unid", 3), C("PRO_CodGRU", 4), C("PRO_Local", 10),
       N("PRO_Quant", 14, 3), N("PRO_EMin", 6), N("PRO_Margem", 14, 2), N("PRO_PCusto", 12, 2),
       N("PRO_PVenda", 12, 2), D("PRO_UComp"), C("PRO_CodFor", 6), C("PRO_OBS", 180), C("PRO_Refer", 20),
       C("PRO_CodBar", 14), C("PRO_AI", 1), N("PRO_EMAX", 10)},
      {
          o("PRO_Codigo"),                                    // 1
          o("PRO_Desc"),                                      // 2
          o("PRO_CodGRU"),                                    // 3
          o("PRO_Refer"),                                     // 4
          o("PRO_Local"),                                     // 5
          o("PRO_CodBar"),                                    // 6
          o("PRO_OBS"),                                       // 7
          o("PRO_Codigo", "PRO_AI=\"A\""),                    // 8
          o("PRO_Desc", "PRO_AI=\"A\""),                      // 9
          o("PRO_CodGRU", "PRO_AI=\"A\""),                    // 10
          o("PRO_Refer", "PRO_AI=\"A\""),                     // 11
          o("PRO_Local", "PRO_AI=\"A\""),                     // 12
          o("PRO_CodBar", "PRO_AI=\"A\""),                    // 13
          o("PRO_OBS", "PRO_AI=\"A\""),                       // 14
          o("PRO_CodFor"),                                    // 15
          o("UPPER(CONVERTEOEM(PRO_Desc))", "PRO_AI=\"A\""),  // 16
      });
    // PRT00
    t("PRT00", "PRT", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("PRO_Codigo", 10), C("PRO_Desc", 50), C("PRO_Unid", 3), C("PRO_CodGRU", 4), C("PRO_Local", 10),
       N("PRO_Quant", 14, 3), N("PRO_EMin", 6), N("PRO_Margem", 14, 2), N("PRO_PCusto", 12, 2),
       N("PRO_PVenda", 12, 2), D("PRO_UComp"), C("PRO_CodFor", 6), C("PRO_OBS", 180), C("PRO_Refer", 20),
       C("PRO_CodBar", 14), C("PRO_AI", 1), N("PRO_EMAX", 10)},
      {
          o("PRO_Codigo"),                       // 1
          o("PRO_Desc"),                         // 2
          o("PRO_CodGRU"),                       // 3
          o("PRO_Refer"),                        // 4
          o("PRO_Local"),                        // 5
          o("PRO_CodBar"),                       // 6
          o("PRO_OBS"),                          // 7
          o("PRO_Codigo", "PRO_AI=\"A\""),       // 8
          o("PRO_Desc", "PRO_AI=\"A\""),         // 9
          o("PRO_CodGRU", "PRO_AI=\"A\""),       // 10
          o("PRO_Refer", "PRO_AI=\"A\""),        // 11
          o("PRO_Local", "PRO_AI=\"A\""),        // 12
          o("PRO_CodBar", "PRO_AI=\"A\""),       // 13
          o("PRO_OBS", "PRO_AI=\"A\""),          // 14
          o("PRO_CodFor"),                       // 15
          o("UPPER(PRO_Desc)", "PRO_AI=\"A\""),  // 16
      });
    // VEN00
    t("VEN00", "VEN", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("VEN_Codigo", 4),   C("VEN_Nome", 50),     C("VEN_Ender", 40),   C("VEN_Numero", 10),
       C("VEN_Bairro", 25),  C("VEN_Comple", 25),   C("VEN_Cid", 25),     N("VEN_ComiP", 7, 2),
       N("VEN_ComiS", 7, 2), C("VEN_Conta", 10),    C("VEN_Agenci", 10),  C("VEN_Banco", 15),
       C("VEN_UF", 2),       C("VEN_CEP", 10),      C("VEN_Fone", 15),    C("VEN_Celula", 15),
       C("VEN_CPF", 18),     C("VEN_RG", 20),       C("VEN_Email", 50),   D("VEN_DCad"),
       C("VEN_Tipo", 1),     N("VEN_ComiCR", 7, 2), N("VEN_Sala", 14, 2), C("VEN_Obs", 300)},
      {
          o("VEN_Codigo"),  // 1
          o("VEN_Nome"),    // 2
      });
    // CHE00
    t("CHE00", "CHE", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("CHE_Codigo", 10), D("CHE_Data"), D("CHE_BOMP"), C("CHE_CodCli", 6), C("CHE_Banco", 20),
       C("CHE_Agen", 20), C("CHE_CC", 20), N("CHE_Valor", 14, 2), C("CHE_Situ", 1), C("CHE_DOC", 10),
       C("CHE_NUM", 15), C("CHE_OBS", 60), C("CHE_MOD", 1), C("CHE_TIT", 50), D("CHE_DBaixa")},
      {
          o("CHE_Codigo"),                   // 1
          o("CHE_Data"),                     // 2
          o("CHE_BOMP"),                     // 3
          o("CHE_DBaixa"),                   // 4
          o("CHE_CodCli+DTOS(CHE_Data)"),    // 5
          o("CHE_CodCli+DTOS(CHE_BOMP)"),    // 6
          o("CHE_CodCli+DTOS(CHE_DBaixa)"),  // 7
          o("CHE_DOC+CHE_MOD"),              // 8
          o("CHE_DOC+CHE_MOD+CHE_Situ"),     // 9
          o("CHE_CodCli"),                   // 10
          o("CHE_NUM"),                      // 11
          o("CHE_TIT"),                      // 12
      });
    // CHE01
    t("CHE01", "CH1", Pasta::Programa, M::Shared, Inicio::Apagada,
      {C("CHE_Codigo", 10), D("CHE_Data"), D("CHE_BOMP"), C("CHE_CodCli", 6), C("CHE_Banco", 20),
       C("CHE_Agen", 20), C("CHE_CC", 20), N("CHE_Valor", 14, 2), C("CHE_Situ", 1), C("CHE_DOC", 10),
       C("CHE_NUM", 15), C("CHE_OBS", 60), C("CHE_MOD", 1), C("CHE_TIT", 50), D("CHE_DBaixa"),
       C("CHE_NomeC", 50)},
      {
          o("CHE_Codigo"),  // 1
          o("CHE_Data"),    // 2
          o("CHE_BOMP"),    // 3
          o("CHE_DBaixa"),  // 4
          o("CHE_NomeC"),   // 5
      });
    // CEE00
    t("CEE00", "CEE", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("CEE_Codigo", 10), D("CEE_Data"), D("CEE_BOMP"), C("CEE_CodFor", 6), C("CEE_Banco", 20),
       C("CEE_Agen", 20), C("CEE_CC", 20), N("CEE_Valor", 14, 2), C("CEE_Situ", 1), C("CEE_DOC", 10),
       C("CEE_NUM", 15), C("CEE_OBS", 60), C("CEE_MOD", 1), D("CEE_DBaixa"), C("CEE_CodPDC", 6)},
      {
          o("CEE_Codigo"),                   // 1
          o("CEE_Data"),                     // 2
          o("CEE_BOMP"),                     // 3
          o("CEE_DBaixa"),                   // 4
          o("CEE_CodFor+DTOS(CEE_Data)"),    // 5
          o("CEE_CodFor+DTOS(CEE_BOMP)"),    // 6
          o("CEE_CodFor+DTOS(CEE_DBaixa)"),  // 7
          o("CEE_CodPDC"),                   // 8
          o("CEE_CodFor"),                   // 9
          o("CEE_NUM"),                      // 10
      });
    // CEE01
    t("CEE01", "CE1", Pasta::Programa, M::Shared, Inicio::Apagada,
      {C("CEE_Codigo", 10), D("CEE_Data"), D("CEE_BOMP"), C("CEE_CodFor", 6), C("CEE_Banco", 20),
       C("CEE_Agen", 20), C("CEE_CC", 20), N("CEE_Valor", 14, 2), C("CEE_Situ", 1), C("CEE_DOC", 10),
       C("CEE_NUM", 15), C("CEE_OBS", 60), C("CEE_MOD", 1), D("CEE_DBaixa"), C("CEE_RazaoF", 50),
       C("CEE_CodPDC", 6)},
      {
          o("CEE_Codigo"),  // 1
          o("CEE_Data"),    // 2
          o("CEE_BOMP"),    // 3
          o("CEE_DBaixa"),  // 4
          o("CEE_RazaoF"),  // 5
      });
    // PAG00
    t("PAG00", "PAG", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("PAG_Codigo", 10),   D("PAG_Emis"),      N("PAG_Valor", 14, 2),  D("PAG_Venc"),
       C("PAG_PORT", 30),     D("PAG_DPAGTO"),    N("PAG_VPago", 14, 2),  C("PAG_CODFOR", 6),
       N("PAG_TOTAL", 14, 2), C("PAG_REFER", 50), C("PAG_DOC", 10),       N("PAG_DESC", 14, 2),
       N("PAG_ACRE", 14, 2),  N("PAG_NPAR", 3),   N("PAG_PAR", 3),        N("PAG_CodINT", 10),
       C("PAG_Can", 1),       C("PAG_CodPDC", 6), N("PAG_VPagoD", 14, 2), N("PAG_VPagoH", 14, 2),
       N("PAG_IDGPA", 8),     N("PAG_IDSGP", 8)},
      {
          o("PAG_Codigo"),                                 // 1
          o("PAG_Emis"),                                   // 2
          o("PAG_Venc"),                                   // 3
          o("PAG_DPAGTO"),                                 // 4
          o("PAG_CodINT"),                                 // 5
          o("PAG_DOC"),                                    // 6
          o("PAG_CODFOR+DTOS(PAG_Emis)"),                  // 7
          o("PAG_CODFOR+DTOS(PAG_Venc)"),                  // 8
          o("PAG_CODFOR+DTOS(PAG_DPAGTO)"),                // 9
          o("PAG_CodPDC"),                                 // 10
          o("PAG_CODFOR"),                                 // 11
          o("PAG_CodPDC+DTOS(PAG_Venc)"),                  // 12
          o("PAG_IDGPA"),                                  // 13
          o("PAG_IDSGP"),                                  // 14
          o("STRZERO(PAG_IDGPA,8)+STRZERO(PAG_IDSGP,8)"),  // 15
      });
    // PPG00
    t("PPG00", "PPG", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("PPG_Codigo", 10), N("PPG_Valor", 14, 2), D("PPG_Venc"), N("PPG_DESC", 14, 2), N("PPG_ACRE", 14, 2),
       N("PPG_PAR", 3), N("PPG_CodINT", 10), N("PPG_VPago", 14, 2), D("PPG_DPagto")},
      {
          o("PPG_CodINT"),  // 1
          o("PPG_Codigo"),  // 2
      });
    // PAG01
    t("PAG01", "PA1", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("PAG_Codigo", 10), D("PAG_Emis"), N("PAG_Valor", 14, 2), D("PAG_Venc"), C("PAG_PORT", 30),
       D("PAG_DPAGTO"), N("PAG_VPago", 14, 2), C("PAG_CODFOR", 6), N("PAG_TOTAL", 14, 2), C("PAG_REFER", 50),
       C("PAG_DOC", 10), N("PAG_DESC", 14, 2), N("PAG_ACRE", 14, 2), N("PAG_NPAR", 3), N("PAG_PAR", 3),
       N("PAG_CodINT", 10), C("PAG_RazaoF", 50), C("PAG_Can", 1)},
      {
          o("PAG_Codigo"),  // 1
          o("PAG_Emis"),    // 2
          o("PAG_Venc"),    // 3
          o("PAG_DPAGTO"),  // 4
          o("PAG_CodINT"),  // 5
          o("PAG_RazaoF"),  // 6
          o("PAG_DOC"),     // 7
      });
    // PAG02
    t("PAG02", "PA2", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("PAG_Codigo", 10), D("PAG_Emis"), N("PAG_Valor", 14, 2), D("PAG_Venc"), C("PAG_PORT", 30),
       D("PAG_DPAGTO"), N("PAG_VPago", 14, 2), C("PAG_CODFOR", 6), N("PAG_TOTAL", 14, 2), C("PAG_REFER", 50),
       C("PAG_DOC", 10), N("PAG_DESC", 14, 2), N("PAG_ACRE", 14, 2), N("PAG_NPAR", 3), N("PAG_PAR", 3),
       N("PAG_CodINT", 10), C("PAG_RazaoF", 50), C("PAG_Can", 1)},
      {
          o("PAG_Venc"),  // 1
      });
    // REC00
    t("REC00", "REC", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("REC_Codigo", 10),   D("REC_Emis"),          N("REC_Valor", 14, 2),  D("REC_Venc"),
       C("REC_PORT", 30),     D("REC_DPAGTO"),        N("REC_VPago", 14, 2),  C("REC_CodCli", 6),
       N("REC_TOTAL", 14, 2), C("REC_REFER", 50),     C("REC_DOC", 10),       N("REC_DESC", 14, 2),
       N("REC_ACRE", 14, 2),  N("REC_NPAR", 3),       N("REC_PAR", 3),        N("REC_CodINT", 10),
       C("REC_Can", 1),       C("REC_CodVen", 4),     N("REC_ComiP", 7, 2),   N("REC_ComiR", 14, 2),
       C("REC_Mod", 1),       N("REC_VPagoD", 14, 2), N("REC_VPagoH", 14, 2), C("REC_CVBOS", 10),
       N("REC_IDGRE", 8),     N("REC_IDSGR", 8)},
      {
          o("REC_Codigo"),                                 // 1
          o("REC_Emis"),                                   // 2
          o("REC_Venc"),                                   // 3
          o("REC_DPAGTO"),                                 // 4
          o("REC_CodINT"),                                 // 5
          o("REC_DOC"),                                    // 6
          o("REC_CodCli+DTOS(REC_Emis)"),                  // 7
          o("REC_CodCli+DTOS(REC_Venc)"),                  // 8
          o("REC_CodCli+DTOS(REC_DPAGTO)"),                // 9
          o("REC_CodCli"),                                 // 10
          o("REC_DOC+REC_Mod+REC_Can"),                    // 11
          o("REC_CodCli"),                                 // 12
          o("REC_CodVen"),                                 // 13
          o("REC_Mod+REC_DOC"),                            // 14
          se("REC_CVBOS", o("REC_Mod+REC_CVBOS")),         // 15
          o("REC_IDGRE"),                                  // 16
          o("REC_IDSGR"),                                  // 17
          o("STRZERO(REC_IDGRE,8)+STRZERO(REC_IDSGR,8)"),  // 18
      });
    // PRE00
    t("PRE00", "PRE", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("PRE_Codigo", 10), N("PRE_Valor", 14, 2), D("PRE_Venc"), N("PRE_DESC", 14, 2), N("PRE_ACRE", 14, 2),
       N("PRE_PAR", 3), N("PRE_CodINT", 10), N("PRE_VPago", 14, 2), D("PRE_DPagto"), N("PRE_ComiP", 7, 2),
       N("PRE_ComiR", 14, 2)},
      {
          o("PRE_CodINT"),  // 1
          o("PRE_Codigo"),  // 2
      });
    // REC01
    t("REC01", "RE1", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("REC_Codigo", 10),   D("REC_Emis"),         N("REC_Valor", 14, 2), D("REC_Venc"),
       C("REC_PORT", 30),     D("REC_DPAGTO"),       N("REC_VPago", 14, 2), C("REC_CODCli", 6),
       N("REC_TOTAL", 14, 2), C("REC_REFER", 50),    C("REC_DOC", 10),      N("REC_DESC", 14, 2),
       N("REC_ACRE", 14, 2),  N("REC_NPAR", 3),      N("REC_PAR", 3),       N("REC_CodINT", 10),
       C("REC_Can", 1),       C("REC_CodVen", 4),    N("REC_ComiP", 7, 2),  C("REC_NomeC", 50),
       C("REC_NomeV", 50),    N("REC_ComiR", 14, 2), C("REC_Mod", 1)},
      {
          o("REC_Codigo"),  // 1
          o("REC_Emis"),    // 2
          o("REC_Venc"),    // 3
          o("REC_DPAGTO"),  // 4
          o("REC_CodINT"),  // 5
          o("REC_NomeC"),   // 6
          o("REC_DOC"),     // 7
      });
    // REC02
    t("REC02", "RE2", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("REC_Codigo", 10), D("REC_Emis"),        N("REC_Valor", 14, 2), D("REC_Venc"),
       C("REC_PORT", 30),   D("REC_DPAGTO"),      N("REC_VPago", 14, 2), N("REC_TOTAL", 14, 2),
       C("REC_REFER", 50),  C("REC_DOC", 10),     N("REC_DESC", 14, 2),  N("REC_ACRE", 14, 2),
       N("REC_NPAR", 3),    N("REC_PAR", 3),      N("REC_CodINT", 10),   C("REC_Can", 1),
       C("REC_CodVen", 4),  N("REC_ComiP", 7, 2), C("REC_NomeV", 50),    N("REC_ComiR", 14, 2),
       C("REC_Mod", 1)},
      {
          o("REC_Venc"),  // 1
      });
    // CCV00
    t("CCV00", "CCV", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("CCV_CodVen", 4), D("CCV_Data"), D("CCV_DataP"), N("CCV_Valor", 14, 2), C("CCV_OP", 1),
       C("CCV_Situ", 1), C("CCV_Doc", 10), N("CCV_CodInt", 10), N("CCV_ValorT", 14, 2), N("CCV_ComiP", 7, 2),
       C("CCV_CodCli", 6)},
      {
          o("CCV_Data"),                    // 1
          o("CCV_CodVen"),                  // 2
          o("CCV_CodVen+DTOS(CCV_Data)"),   // 3
          o("CCV_CodVen+DTOS(CCV_DataP)"),  // 4
          o("CCV_DataP"),                   // 5
          o("CCV_CodInt"),                  // 6
          o("CCV_Doc+CCV_OP"),              // 7
          o("CCV_Doc+CCV_OP+CCV_Situ"),     // 8
          o("CCV_CodCli"),                  // 9
      });
    // TCV00
    t("TCV00", "TCV", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("CCV_CodVen", 4), D("CCV_Data"), D("CCV_DataP"), N("CCV_Valor", 14, 2), C("CCV_OP", 1),
       C("CCV_Situ", 1), C("CCV_Doc", 10), C("CCV_NomeV", 30), N("CCV_CodInt", 10), N("CCV_ValorT", 14, 2),
       N("CCV_ComiP", 7, 2), C("CCV_CodCli", 6), C("CCV_NomeC", 50)},
      {
          o("CCV_Data"),    // 1
          o("CCV_CodVen"),  // 2
          o("CCV_DataP"),   // 3
          o("CCV_CodInt"),  // 4
      });
    // SER00
    t("SER00", "SER", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("SER_Codigo", 10), C("SER_Desc", 50), C("SER_DescL", 300), N("SER_Valor", 14, 2)},
      {
          o("SER_Codigo"),  // 1
          o("SER_Desc"),    // 2
      });
    // USU00 (USU_Hash, the salted password hash, is appended after the fields
    // of older releases; commonscreens/login.h adds it to their tables)
    t("USU00", "USU", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("USU_Codigo", 4), C("USU_Nome", 50), C("USU_Login", 10), C("USU_Senha", 10), C("USU_AI", 1),
       C("USU_Hash", 120)},
      {
          o("USU_Codigo"),  // 1
          o("USU_Nome"),    // 2
          o("USU_Login"),   // 3
      });
    // VB00
    t("VB00", "VB", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("VB_Codigo", 10),    C("VB_CodCli", 6),    D("VB_Data"),           N("VB_ValorT", 14, 2),
       C("VB_CodVen", 4),     D("VB_Prazo"),        C("VB_Situ", 1),        D("VB_Valid"),
       C("VB_Campo1", 30),    C("VB_Campo2", 30),   C("VB_Campo3", 30),     C("VB_Campo4", 30),
       C("VB_Campo5", 30),    D("VB_DEnt"),         N("VB_DescP", 14, 2),   C("VB_DescPPR", 1),
       N("VB_DescPV", 14, 2), N("VB_DescS", 14, 2), C("VB_DescSPR", 1),     N("VB_DescSV", 14, 2),
       N("VB_ValorP", 14, 2), C("VB_FormaP", 1),    N("VB_Car", 3),         C("VB_ND", 1),
       N("VB_NroND", 3),      N("VB_NPar", 3),      N("VB_Entrada", 14, 2), C("VB_VS", 1),
       N("VB_JUROS", 5, 2),   D("VB_DFIN"),         N("VB_Troco", 14, 2),   C("VB_CodCon", 4),
       C("VB_TipoJ", 1),      C("VB_HoraF", 5)},
      {
          o("VB_VS+VB_Codigo"),                 // 1
          o("VB_VS+DTOS(VB_Data)"),             // 2
          o("VB_CodCli"),                       // 3
          o("VB_VS+VB_CodCli+DTOS(VB_Data)"),   // 4
          o("VB_CodVen"),                       // 5
          o("VB_VS+VB_CodVen+DTOS(VB_Data)"),   // 6
          o("DTOS(VB_Data)"),                   // 7
          o("VB_CodCli+DTOS(VB_Data)"),         // 8
          o("VB_VS+DTOS(VB_DFIN)"),             // 9
          o("VB_VS+VB_CodCli+DTOS(VB_DFIN)"),   // 10
          o("VB_VS+VB_CodVen+DTOS(VB_DFIN)"),   // 11
          o("DTOS(VB_DFIN)"),                   // 12
          o("VB_CodCli+DTOS(VB_DFIN)"),         // 13
          o("VB_VS+DTOS(VB_Prazo)"),            // 14
          o("VB_VS+VB_CodCli+DTOS(VB_Prazo)"),  // 15
          o("VB_Campo1"),                       // 16
          o("VB_Campo2"),                       // 17
          o("VB_Campo3"),                       // 18
          o("VB_Campo4"),                       // 19
          o("VB_Campo5"),                       // 20
      });
    // TVB00
    t("TVB00", "TVB", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("VB_Codigo", 10),    C("VB_CodCli", 6),    D("VB_Data"),           N("VB_ValorT", 14, 2),
       C("VB_CodVen", 4),     D("VB_Prazo"),        C("VB_Situ", 6),        D("VB_Valid"),
       C("VB_Campo1", 30),    C("VB_Campo2", 30),   C("VB_Campo3", 30),     C("VB_Campo4", 30),
       C("VB_Campo5", 30),    D("VB_DEnt"),         N("VB_DescP", 14, 2),   C("VB_DescPPR", 1),
       N("VB_DescPV", 14, 2), N("VB_DescS", 14, 2), C("VB_DescSPR", 1),     N("VB_DescSV", 14, 2),
       N("VB_ValorP", 14, 2), C("VB_FormaP", 1),    N("VB_NPar", 3),        N("VB_Car", 3),
       C("VB_ND", 1),         N("VB_NroND", 3),     N("VB_Entrada", 14, 2), C("VB_NomeC", 50),
       C("VB_NomeV", 50),     C("VB_VS", 1),        N("VB_JUROS", 5, 2),    D("VB_DFIN"),
       N("VB_Troco", 14, 2),  C("VB_CodCon", 4),    C("VB_TipoJ", 1)},
      {
          o("VB_Codigo"),  // 1
          o("VB_Data"),    // 2
          o("VB_CodCli"),  // 3
          o("VB_NomeC"),   // 4
          o("VB_DFIN"),    // 5
          o("VB_Prazo"),   // 6
      });
    // IVB00
    t("IVB00", "IVB", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("IVB_CodVB", 10), C("IVB_CodPro", 10), N("IVB_Quant", 14, 3), N("IVB_Valor", 14, 2),
       C("IVB_Tipo", 1), N("IVB_PCusto", 14, 2), C("IVB_Sequen", 3), C("IVB_Baixou", 1), C("IVB_VS", 1)},
      {
          o("IVB_VS+IVB_CodVB"),                       // 1
          o("IVB_VS+IVB_CodVB+IVB_Sequen", "", true),  // 2
          o("IVB_Tipo+IVB_CodPro"),                    // 3
          o("IVB_VS+IVB_Tipo+IVB_CodVB"),              // 4
          o("IVB_CodPro"),                             // 5
      });
    // OVB00
    t("OVB00", "OVB", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("OVB_CodVB", 10), C("OVB_Obs", 300), C("OVB_VS", 1)},
      {
          o("OVB_VS+OVB_CodVB"),  // 1
      });
    // EMP00
    t("EMP00", "EMP", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("EMP_Codigo", 3), C("EMP_Nome", 80), C("EMP_CNPJ", 18), C("EMP_Ender", 50), C("EMP_Bairro", 30),
       C("EMP_Cid", 30), C("EMP_UF", 2), C("EMP_Fone", 15), C("EMP_Email", 80), C("EMP_HomeP", 80),
       C("EMP_OBS", 300)},
      {});
    // ORC00
    t("ORC00", "ORC", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("ORC_Codigo", 10), C("ORC_CodCli", 6), C("ORC_CodVen", 4), D("ORC_Data"), D("ORC_Prazo"),
       C("ORC_Situ", 1), C("ORC_OBS", 300), C("ORC_CodVB", 10), N("ORC_Total", 14, 2)},
      {
          o("ORC_Codigo"),                  // 1
          o("ORC_Data"),                    // 2
          o("ORC_Prazo"),                   // 3
          o("ORC_CodCli+DTOS(ORC_Data)"),   // 4
          o("ORC_CodCli+DTOS(ORC_Prazo)"),  // 5
          o("ORC_CodCli"),                  // 6
          o("ORC_CodVen"),                  // 7
      });
    // TOR00
    t("TOR00", "TOR", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("ORC_Codigo", 10), C("ORC_CodCli", 6), C("ORC_CodVen", 4), D("ORC_Data"), D("ORC_Prazo"),
       C("ORC_Situ", 1), C("ORC_OBS", 300), C("ORC_CodVB", 10), C("ORC_NomeC", 50), C("ORC_NomeV", 50),
       N("ORC_Total", 14, 2)},
      {
          o("ORC_Codigo"),  // 1
          o("ORC_Data"),    // 2
          o("ORC_Prazo"),   // 3
          o("ORC_NomeC"),   // 4
          o("ORC_Codigo"),  // 5
      });
    // IOR00
    t("IOR00", "IOR", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("IOR_CodORC", 10), C("IOR_CodPRO", 10), C("IOR_Sequen", 3), N("IOR_Quant", 14, 3),
       N("IOR_Valor", 14, 2)},
      {
          o("IOR_CodORC"),                       // 1
          o("IOR_CodORC+IOR_Sequen", "", true),  // 2
          o("IOR_CodPRO"),                       // 3
      });
    // PDC00
    t("PDC00", "PDC", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("PDC_Codigo", 6),   D("PDC_Data"),         C("PDC_CodFor", 6),     D("PDC_PzoEnt"),
       D("PDC_PzoCom"),      C("PDC_Situ", 1),      C("PDC_Obs", 300),      C("PDC_Doc", 20),
       C("PDC_FormaP", 1),   N("PDC_NPar", 3),      N("PDC_Total", 14, 2),  C("PDC_DescRP", 1),
       N("PDC_Desc", 14, 2), N("PDC_VDesc", 14, 2), D("PDC_DEnt"),          C("PDC_ND", 1),
       N("PDC_NroND", 3),    N("PDC_Car", 3),       N("PDC_Entrad", 14, 2), D("PDC_DFat"),
       C("PDC_AcreRP", 1),   N("PDC_Acre", 14, 2),  N("PDC_VAcre", 14, 2),  C("PDC_PreV4", 1)},
      {
          o("PDC_Codigo"),                   // 1
          o("PDC_Data"),                     // 2
          o("PDC_PzoCom"),                   // 3
          o("PDC_PzoEnt"),                   // 4
          o("PDC_DEnt"),                     // 5
          o("PDC_CodFor+DTOS(PDC_Data)"),    // 6
          o("PDC_CodFor+DTOS(PDC_PzoCom)"),  // 7
          o("PDC_CodFor+DTOS(PDC_PzoEnt)"),  // 8
          o("PDC_CodFor+DTOS(PDC_DEnt)"),    // 9
          o("PDC_CodFor"),                   // 10
          o("PDC_Doc"),                      // 11
      });
    // TPD00
    t("TPD00", "TPD", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("PDC_Codigo", 6),    D("PDC_Data"),         C("PDC_CodFor", 6),    D("PDC_PzoCom"),
       D("PDC_PzoEnt"),       C("PDC_Situ", 1),      C("PDC_Obs", 300),     C("PDC_Doc", 20),
       C("PDC_FormaP", 1),    N("PDC_NPar", 3),      N("PDC_Total", 14, 2), C("PDC_DescRP", 1),
       N("PDC_Desc", 14, 2),  N("PDC_VDesc", 14, 2), C("PDC_AcreRP", 1),    N("PDC_Acre", 14, 2),
       N("PDC_VAcre", 14, 2), D("PDC_DEnt"),         D("PDC_DFat"),         C("PDC_Razao", 50)},
      {
          o("PDC_Codigo"),  // 1
          o("PDC_Data"),    // 2
          o("PDC_PzoCom"),  // 3
          o("PDC_PzoEnt"),  // 4
          o("PDC_DEnt"),    // 5
          o("PDC_Razao"),   // 6
      });
    // IPC00
    t("IPC00", "IPC", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("IPC_CodPDC", 6), C("IPC_Sequen", 3), C("IPC_CodPro", 10), N("IPC_Quant", 14, 3),
       N("IPC_Valor", 14, 2)},
      {
          o("IPC_CodPDC"),                       // 1
          o("IPC_CodPDC+IPC_Sequen", "", true),  // 2
          o("IPC_CodPro"),                       // 3
      });
    // C000
    t("C000", "C00", Pasta::Dados, M::Shared, Inicio::Mantida, {C("C_1", 10), C("C_2", 10), C("C_3", 10)},
      {});
    // PER00
    t("PER00", "PER", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("PER_CodUSU", 4), C("PER_CodMOD", 20), C("PER_Desc", 60), C("PER_Ativo", 1)},
      {
          o("PER_CodUSU"),             // 1
          o("PER_CodMOD"),             // 2
          o("PER_CodUSU+PER_CodMOD"),  // 3
      });
    // LOG00
    t("LOG00", "LOG", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("LOG_CodUSU", 4), D("LOG_DATA"), C("LOG_Desc", 60), C("LOG_Hora", 12)},
      {
          o("DTOS(LOG_DATA)"),             // 1
          o("LOG_CodUSU+DTOS(LOG_DATA)"),  // 2
          o("LOG_CodUSU"),                 // 3
      });
    // OBSFVB
    t("OBSFVB", "VBF", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("OBSF801", 80),  C("OBSF802", 80),  C("OBSF803", 80),  C("OBSF804", 80),    C("OBSF805", 80),
       C("OBSF806", 80),  C("OBSF401", 40),  C("OBSF402", 40),  C("OBSF403", 40),    C("OBSF404", 40),
       C("OBSF405", 40),  C("OBSF406", 40),  C("OBSF481", 48),  C("OBSF482", 48),    C("OBSF483", 48),
       C("OBSF484", 48),  C("OBSF485", 48),  C("OBSF486", 48),  C("OBSFCARNE1", 24), C("OBSFCARNE2", 38),
       C("OBSFV801", 80), C("OBSFV802", 80), C("OBSFV803", 80), C("OBSFV804", 80),   C("OBSFV805", 80),
       C("OBSFV806", 80), C("OBSFV401", 40), C("OBSFV402", 40), C("OBSFV403", 40),   C("OBSFV404", 40),
       C("OBSFV405", 40), C("OBSFV406", 40), C("OBSFV481", 48), C("OBSFV482", 48),   C("OBSFV483", 48),
       C("OBSFV484", 48), C("OBSFV485", 48), C("OBSFV486", 48), C("OBSFP801", 80),   C("OBSFP802", 80),
       C("OBSFP803", 80), C("OBSFP804", 80), C("OBSFP805", 80), C("OBSFP806", 80),   C("OBSFP401", 40),
       C("OBSFP402", 40), C("OBSFP403", 40), C("OBSFP404", 40), C("OBSFP405", 40),   C("OBSFP406", 40),
       C("OBSFP481", 48), C("OBSFP482", 48), C("OBSFP483", 48), C("OBSFP484", 48),   C("OBSFP485", 48),
       C("OBSFP486", 48), C("OBSFH801", 80), C("OBSFH802", 80), C("OBSFH803", 80),   C("OBSFH804", 80),
       C("OBSFH805", 80), C("OBSFH806", 80), C("OBSFH401", 40), C("OBSFH402", 40),   C("OBSFH403", 40),
       C("OBSFH404", 40), C("OBSFH405", 40), C("OBSFH406", 40), C("OBSFH481", 48),   C("OBSFH482", 48),
       C("OBSFH483", 48), C("OBSFH484", 48), C("OBSFH485", 48), C("OBSFH486", 48),   C("OBSFX801", 80),
       C("OBSFX802", 80), C("OBSFX803", 80), C("OBSFX804", 80), C("OBSFX805", 80),   C("OBSFX806", 80),
       C("OBSFX401", 40), C("OBSFX402", 40), C("OBSFX403", 40), C("OBSFX404", 40),   C("OBSFX405", 40),
       C("OBSFX406", 40), C("OBSFX481", 48), C("OBSFX482", 48), C("OBSFX483", 48),   C("OBSFX484", 48),
       C("OBSFX485", 48), C("OBSFX486", 48)},
      {});
    // OBSFOS
    t("OBSFOS", "OSF", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("OBSF801", 80),  C("OBSF802", 80),  C("OBSF803", 80),  C("OBSF804", 80),    C("OBSF805", 80),
       C("OBSF806", 80),  C("OBSF401", 40),  C("OBSF402", 40),  C("OBSF403", 40),    C("OBSF404", 40),
       C("OBSF405", 40),  C("OBSF406", 40),  C("OBSF481", 48),  C("OBSF482", 48),    C("OBSF483", 48),
       C("OBSF484", 48),  C("OBSF485", 48),  C("OBSF486", 48),  C("OBSFCARNE1", 24), C("OBSFCARNE2", 38),
       C("OBSFV801", 80), C("OBSFV802", 80), C("OBSFV803", 80), C("OBSFV804", 80),   C("OBSFV805", 80),
       C("OBSFV806", 80), C("OBSFV401", 40), C("OBSFV402", 40), C("OBSFV403", 40),   C("OBSFV404", 40),
       C("OBSFV405", 40), C("OBSFV406", 40), C("OBSFV481", 48), C("OBSFV482", 48),   C("OBSFV483", 48),
       C("OBSFV484", 48), C("OBSFV485", 48), C("OBSFV486", 48), C("OBSFP801", 80),   C("OBSFP802", 80),
       C("OBSFP803", 80), C("OBSFP804", 80), C("OBSFP805", 80), C("OBSFP806", 80),   C("OBSFP401", 40),
       C("OBSFP402", 40), C("OBSFP403", 40), C("OBSFP404", 40), C("OBSFP405", 40),   C("OBSFP406", 40),
       C("OBSFP481", 48), C("OBSFP482", 48), C("OBSFP483", 48), C("OBSFP484", 48),   C("OBSFP485", 48),
       C("OBSFP486", 48), C("OBSFH801", 80), C("OBSFH802", 80), C("OBSFH803", 80),   C("OBSFH804", 80),
       C("OBSFH805", 80), C("OBSFH806", 80), C("OBSFH401", 40), C("OBSFH402", 40),   C("OBSFH403", 40),
       C("OBSFH404", 40), C("OBSFH405", 40), C("OBSFH406", 40), C("OBSFH481", 48),   C("OBSFH482", 48),
       C("OBSFH483", 48), C("OBSFH484", 48), C("OBSFH485", 48), C("OBSFH486", 48),   C("OBSFX801", 80),
       C("OBSFX802", 80), C("OBSFX803", 80), C("OBSFX804", 80), C("OBSFX805", 80),   C("OBSFX806", 80),
       C("OBSFX401", 40), C("OBSFX402", 40), C("OBSFX403", 40), C("OBSFX404", 40),   C("OBSFX405", 40),
       C("OBSFX406", 40), C("OBSFX481", 48), C("OBSFX482", 48), C("OBSFX483", 48),   C("OBSFX484", 48),
       C("OBSFX485", 48), C("OBSFX486", 48)},
      {});
    // ORS00
    t("ORS00", "ORS", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("ORS_Codigo", 10), C("ORS_CodCli", 6), D("ORS_Data"), N("ORS_ValorT", 14, 2), C("ORS_CodVen", 4),
       D("ORS_Prazo"), D("ORS_Valid"), C("ORS_Situ", 1), C("ORS_Campo1", 30), C("ORS_Campo2", 30),
       C("ORS_Campo3", 30), C("ORS_Campo4", 30), C("ORS_Campo5", 30), C("ORS_CodOS", 10), C("ORS_OBS", 300)},
      {
          o("ORS_Codigo"),                  // 1
          o("DTOS(ORS_Data)"),              // 2
          o("DTOS(ORS_Prazo)"),             // 3
          o("DTOS(ORS_Valid)"),             // 4
          o("ORS_Situ+DTOS(ORS_Data)"),     // 5
          o("ORS_CodCli+DTOS(ORS_Data)"),   // 6
          o("ORS_CodCli+DTOS(ORS_Prazo)"),  // 7
          o("ORS_CodCli+DTOS(ORS_Valid)"),  // 8
          o("ORS_CodCli"),                  // 9
          o("ORS_Campo1"),                  // 10
          o("ORS_Campo2"),                  // 11
          o("ORS_Campo3"),                  // 12
          o("ORS_Campo4"),                  // 13
          o("ORS_Campo5"),                  // 14
      });
    // TOO00
    t("TOO00", "TOO", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("ORS_Codigo", 10), C("ORS_CodCli", 6), D("ORS_Data"), N("ORS_ValorT", 14, 2), C("ORS_CodVen", 4),
       D("ORS_Prazo"), D("ORS_Valid"), C("ORS_Situ", 1), C("ORS_Campo1", 30), C("ORS_Campo2", 30),
       C("ORS_Campo3", 30), C("ORS_Campo4", 30), C("ORS_Campo5", 30), C("ORS_CodOS", 10), C("ORS_NomeC", 50),
       C("ORS_NomeV", 50)},
      {
          o("ORS_Codigo"),       // 1
          o("DTOS(ORS_Data)"),   // 2
          o("DTOS(ORS_Prazo)"),  // 3
          o("DTOS(ORS_Valid)"),  // 4
          o("ORS_NomeC"),        // 5
          o("ORS_Codigo"),       // 6
      });
    // IOO00
    t("IOO00", "IOO", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("IOO_CodORS", 10), C("IOO_CodPro", 10), N("IOO_Quant", 14, 3), N("IOO_Valor", 14, 2),
       C("IOO_Tipo", 1), C("IOO_Sequen", 3)},
      {
          o("IOO_CodORS"),                       // 1
          o("IOO_CodORS+IOO_Sequen", "", true),  // 2
          o("IOO_Tipo+IOO_CodPro"),              // 3
          o("IOO_Tipo+IOO_CodORS"),              // 4
          o("IOO_CodPro"),                       // 5
      });
    // TRE00
    t("TRE00", "TRE", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("TRE_Codigo", 10),    C("TRE_Cod2", 4),       N("TRE_CodN", 8),       N("TRE_CodN2", 8),
       C("TRE_Cod3", 6),       C("TRE_Desc1", 50),     C("TRE_Desc2", 50),     C("TRE_Desc3", 50),
       C("TRE_Desc4", 50),     C("TRE_Desc5", 50),     C("TRE_Desc6", 50),     C("TRE_Desc7", 50),
       C("TRE_Desc8", 50),     C("TRE_Desc9", 50),     C("TRE_Desc10", 50),    C("TRE_Desc11", 50),
       C("TRE_Desc12", 50),    C("TRE_Desc13", 50),    C("TRE_Desc14", 60),    N("TRE_VAL1", 14, 2),
       N("TRE_VAL2", 14, 2),   N("TRE_VAL3", 14, 2),   N("TRE_VAL4", 14, 2),   N("TRE_QUANT1", 14, 3),
       N("TRE_QUANT2", 14, 3), N("TRE_QUANT3", 14, 3), N("TRE_QUANT4", 14, 3), D("TRE_Data1"),
       D("TRE_Data2"),         D("TRE_Data3"),         C("TRE_Oper", 1)},
      {
          o("TRE_Desc1+TRE_Desc2"),                                                           // 1
          o("TRE_Desc1+DTOS(TRE_Data1)"),                                                     // 2
          o("TRE_Desc1"),                                                                     // 3
          o("TRE_Cod2+TRE_Codigo"),                                                           // 4
          o("TRE_Data1"),                                                                     // 5
          o("TRE_Codigo+TRE_Oper"),                                                           // 6
          o("TRE_Desc1+TRE_Desc2"),                                                           // 7
          o("TRE_Codigo"),                                                                    // 8
          o("TRE_Desc1+TRE_Cod2+TRE_Desc2"),                                                  // 9
          o("TRE_Cod3"),                                                                      // 10
          o("TRE_Desc1+TRE_Cod3+DTOS(TRE_Data1)"),                                            // 11
          o("TRE_Codigo+TRE_Cod3+TRE_Oper"),                                                  // 12
          o("TRE_Codigo+TRE_Cod2+TRE_Oper"),                                                  // 13
          o("TRE_Desc1+TRE_Cod2+DTOS(TRE_Data1)"),                                            // 14
          o("TRE_VAL1", "", true),                                                            // 15
          o("TRE_Cod2"),                                                                      // 16
          o("TRE_Data1", "", true),                                                           // 17
          o("TRE_Desc1+TRE_Cod3+TRE_Desc2"),                                                  // 18
          o("TRE_Desc1+STRZERO(TRE_CodN,8)+TRE_Desc6+STRZERO(TRE_CodN2,8)+DTOS(TRE_Data1)"),  // 19
      });
    // VCO00
    t("VCO00", "VCO", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("VCO_Codigo", 10), C("VCO_CodCli", 6), C("VCO_CodVen", 4), D("VCO_Data"), D("VCO_Prazo"),
       C("VCO_Situ", 1), C("VCO_OBS", 300), C("VCO_CodVB", 10), D("VCO_DTVB"), N("VCO_Total", 14, 2)},
      {
          o("VCO_Codigo"),                  // 1
          o("VCO_Data"),                    // 2
          o("VCO_Prazo"),                   // 3
          o("VCO_CodCli+DTOS(VCO_Data)"),   // 4
          o("VCO_CodCli+DTOS(VCO_Prazo)"),  // 5
          o("VCO_CodCli"),                  // 6
          o("VCO_CodVen"),                  // 7
          o("VCO_DTVB"),                    // 8
          o("VCO_CodCli+DTOS(VCO_DTVB)"),   // 9
      });
    // IVC00
    t("IVC00", "IVC", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("IVC_CodVCO", 10), C("IVC_CodPRO", 10), C("IVC_Sequen", 3), N("IVC_Quant", 14, 3),
       N("IVC_Valor", 14, 2)},
      {
          o("IVC_CodVCO"),                       // 1
          o("IVC_CodVCO+IVC_Sequen", "", true),  // 2
          o("IVC_CodPRO"),                       // 3
      });
    // TVC00
    t("TVC00", "TVC", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("VCO_Codigo", 10), C("VCO_CodCli", 6), C("VCO_CodVen", 4), D("VCO_Data"), D("VCO_Prazo"),
       C("VCO_Situ", 1), C("VCO_OBS", 300), C("VCO_CodVB", 10), C("VCO_NomeC", 50), C("VCO_NomeV", 50),
       N("VCO_Total", 14, 2), D("VCO_DTVB")},
      {
          o("VCO_Codigo"),  // 1
          o("VCO_Data"),    // 2
          o("VCO_Prazo"),   // 3
          o("VCO_NomeC"),   // 4
          o("VCO_Codigo"),  // 5
          o("VCO_DTVB"),    // 6
      });
    // PVE00
    t("PVE00", "PVE", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("PVE_Codigo", 10), D("PVE_Data"), C("PVE_CodVen", 4), C("PVE_Refer", 50), N("PVE_Valor", 14, 2),
       C("PVE_Can", 1), C("PVE_MCan", 20), N("PVE_CodInt", 10)},
      {
          o("PVE_Codigo"),                 // 1
          o("DTOS(PVE_Data)"),             // 2
          o("PVE_CodVen+DTOS(PVE_Data)"),  // 3
          o("PVE_CodInt"),                 // 4
          o("PVE_CodVen"),                 // 5
      });
    // TPV00
    t("TPV00", "TPV", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("PVE_Codigo", 10), D("PVE_Data"), C("PVE_CodVen", 4), C("PVE_Refer", 50), N("PVE_Valor", 14, 2),
       C("PVE_Can", 1), C("PVE_MCan", 20), C("PVE_NomeV", 50)},
      {
          o("DTOS(PVE_Data)"),  // 1
      });
    // CAB00
    t("CAB00", "CAB", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("CAB_800", 80), C("CAB_801", 80), C("CAB_802", 80), C("CAB_803", 80), C("CAB_804", 80),
       C("CAB_400", 40), C("CAB_401", 40), C("CAB_402", 40), C("CAB_403", 40), C("CAB_404", 40),
       C("CAB_480", 48), C("CAB_481", 48), C("CAB_482", 48), C("CAB_483", 48), C("CAB_484", 48)},
      {});
    // AVI00
    t("AVI00", "AVI", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("AVI_Codigo", 10), D("AVI_Data"), C("AVI_Hora", 5), C("AVI_CodVen", 4), C("AVI_CodCli", 6),
       C("AVI_OBS", 200), C("AVI_Situ", 1)},
      {
          o("AVI_Codigo"),                                   // 1
          o("DTOS(AVI_Data)+AVI_Hora"),                      // 2
          o("DTOS(AVI_Data)"),                               // 3
          o("AVI_CodVen+DTOS(AVI_Data)"),                    // 4
          o("AVI_CodCli+DTOS(AVI_Data)"),                    // 5
          o("AVI_Situ+DTOS(AVI_Data)+AVI_Hora"),             // 6
          o("AVI_CodCli+DTOS(AVI_Data)+AVI_Hora"),           // 7
          o("AVI_Situ+AVI_CodCli+DTOS(AVI_Data)+AVI_Hora"),  // 8
          o("AVI_CodVen+DTOS(AVI_Data)+AVI_Hora"),           // 9
          o("AVI_Situ+AVI_CodVen+DTOS(AVI_Data)+AVI_Hora"),  // 10
          o("AVI_CodCli"),                                   // 11
      });
    // TVI00
    t("TVI00", "TVI", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("AVI_Codigo", 10), D("AVI_Data"), C("AVI_Hora", 5), C("AVI_CodVen", 4), C("AVI_CodCli", 6),
       C("AVI_OBS", 200), C("AVI_Situ", 1), C("AVI_NomeV", 50), C("AVI_NomeC", 50)},
      {
          o("AVI_Codigo"),               // 1
          o("DTOS(AVI_Data)+AVI_Hora"),  // 2
          o("DTOS(AVI_Data)"),           // 3
      });
    // GRC00
    t("GRC00", "GRC", Pasta::Dados, M::Shared, Inicio::Mantida, {C("GRC_Codigo", 4), C("GRC_Desc", 50)},
      {
          o("GRC_Codigo"),  // 1
          o("GRC_Desc"),    // 2
      });
    // OBSFORC
    t("OBSFORC", "ORF", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("OBSF801", 80), C("OBSF802", 80), C("OBSF803", 80), C("OBSF804", 80), C("OBSF805", 80),
       C("OBSF806", 80), C("OBSF401", 40), C("OBSF402", 40), C("OBSF403", 40), C("OBSF404", 40),
       C("OBSF405", 40), C("OBSF406", 40), C("OBSF481", 48), C("OBSF482", 48), C("OBSF483", 48),
       C("OBSF484", 48), C("OBSF485", 48), C("OBSF486", 48)},
      {});
    // OBSFORS
    t("OBSFORS", "OOF", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("OBSF801", 80), C("OBSF802", 80), C("OBSF803", 80), C("OBSF804", 80), C("OBSF805", 80),
       C("OBSF806", 80), C("OBSF401", 40), C("OBSF402", 40), C("OBSF403", 40), C("OBSF404", 40),
       C("OBSF405", 40), C("OBSF406", 40), C("OBSF481", 48), C("OBSF482", 48), C("OBSF483", 48),
       C("OBSF484", 48), C("OBSF485", 48), C("OBSF486", 48)},
      {});
    // CON00
    t("CON00", "CON", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("CON_CODIGO", 4), C("CON_Nome", 40), C("CON_Obs", 300), N("CON_NMaxP", 3), C("CON_Quitar", 1),
       N("CON_TarR", 14, 2), N("CON_TarP", 14, 4), C("CON_AI", 1), C("CON_DivTar", 1)},
      {
          o("CON_CODIGO"),                  // 1
          o("CON_Nome"),                    // 2
          o("CON_CODIGO", "CON_AI=\"A\""),  // 3
          o("CON_Nome", "CON_AI=\"A\""),    // 4
      });
    // LCO00
    t("LCO00", "LCO", Pasta::Dados, M::Shared, Inicio::Mantida,
      {C("LCO_CODIGO", 10), C("LCO_Mod", 3), C("LCO_CodCon", 4), C("LCO_Situ", 1), D("LCO_Data"),
       D("LCO_DataP"), C("LCO_Doc", 10), N("LCO_Valor", 14, 2), N("LCO_VPago", 14, 2), N("LCO_TarR", 14, 2),
       N("LCO_TarP", 14, 4), N("LCO_VTarP", 14, 2), C("LCO_Par", 3), C("LCO_NPar", 3)},
      {
          o("LCO_CODIGO"),                          // 1
          o("LCO_CodCon"),                          // 2
          o("DTOS(LCO_Data)"),                      // 3
          o("LCO_CodCon+DTOS(LCO_Data)"),           // 4
          o("LCO_Doc"),                             // 5
          o("LCO_Doc+LCO_Mod", "LCO_Situ<>\"C\""),  // 6
          o("DTOS(LCO_DataP)"),                     // 7
          o("LCO_CodCon+DTOS(LCO_DataP)"),          // 8
      });
    // LC100
    t("LC100", "LC1", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {C("LCO_CODIGO", 10), C("LCO_Mod", 3), C("LCO_CodCon", 4), C("LCO_Situ", 1), D("LCO_Data"),
       D("LCO_DataP"), C("LCO_Doc", 10), N("LCO_Valor", 14, 2), N("LCO_VPago", 14, 2), N("LCO_TarR", 14, 2),
       N("LCO_TarP", 14, 4), N("LCO_VTarP", 14, 2), C("LCO_Par", 3), C("LCO_NPar", 3), C("LCO_NCon", 40)},
      {
          o("DTOS(LCO_Data)"),  // 1
      });
    // CBA00
    t("CBA00", "CBA", Pasta::Dados, M::Shared, Inicio::Mantida,
      {N("CBA_Codigo", 3), C("CBA_Desc", 70), N("CBA_ME", 6, 3), N("CBA_MS", 6, 3), N("CBA_DME", 6, 3),
       N("CBA_DMS", 6, 3), N("CBA_Lin", 2), N("CBA_Col", 2)},
      {
          o("CBA_Codigo"),  // 1
          o("CBA_Desc"),    // 2
      });
    // UBA00
    t("UBA00", "UBA", Pasta::Dados, M::Shared, Inicio::Mantida, {D("UBA_Data")}, {});
    // ETI00
    t("ETI00", "ETI", Pasta::Programa, M::Exclusive, Inicio::Mantida,
      {N("ETI_CODINT", 4), C("ETI_CODPRO", 10), C("ETI_DESC", 50), C("ETI_CODBAR", 14), N("ETI_QUANT", 10),
       N("ETI_PRECO", 14, 2)},
      {
          o("ETI_CODINT"),            // 1
          o("ETI_CODINT", "", true),  // 2
      });
    // BAN00
    t("BAN00", "BAN", Pasta::Dados, M::Shared, Inicio::Mantida,
      {N("BAN_ID", 4), N("BAN_Codigo", 4), C("BAN_Nome", 50)},
      {
          o("BAN_ID"),                        // 1
          o("BAN_Codigo"),                    // 2
          o("UPPER(CONVERTEOEM(BAN_Nome))"),  // 3
      });
    // COB00
    t("COB00", "COB", Pasta::Dados, M::Shared, Inicio::Mantida,
      {N("COB_ID", 4), C("COB_Apelid", 20), N("COB_IDBanc", 4), C("COB_Agenci", 15), C("COB_Conta", 15),
       N("COB_Saldo", 16, 2), C("COB_Cont1", 50), C("COB_Cont2", 50), C("COB_Cont3", 50), C("COB_Fone1", 16),
       C("COB_Fone2", 16), C("COB_Fone3", 16), C("COB_Email", 80), C("COB_Obs", 1000)},
      {
          o("COB_ID"),                          // 1
          o("UPPER(CONVERTEOEM(COB_Apelid))"),  // 2
          o("COB_IDBanc"),                      // 3
      });
    // LCB00
    t("LCB00", "LCB", Pasta::Dados, M::Shared, Inicio::Mantida,
      {N("LCB_ID", 8), N("LCB_IDCOB", 4), D("LCB_Data"), C("LCB_DC", 1), C("LCB_Histor", 80),
       N("LCB_Valor", 16, 2), C("LCB_Doc", 10), C("LCB_Mod", 3), C("LCB_IdMod", 10)},
      {
          o("LCB_ID"),                                                 // 1
          o("STRZERO(LCB_IDCOB,4)+DTOS(LCB_Data)+STRZERO(LCB_ID,8)"),  // 2
          o("LCB_Mod+LCB_IdMod"),                                      // 3
          o("LCB_IDCOB"),                                              // 4
      });
    // CEM00
    t("CEM00", "CEM", Pasta::Dados, M::Shared, Inicio::Mantida,
      {N("CEM_Id", 8), C("CEM_Codigo", 10), D("CEM_Data"), D("CEM_BOMP"), C("CEM_CodFor", 6),
       N("CEM_IdCOB", 6), N("CEM_Valor", 14, 2), C("CEM_Situ", 1), C("CEM_DOC", 10), C("CEM_NUM", 15),
       C("CEM_OBS", 1000), C("CEM_MODULO", 3), C("CEM_IDMOD", 10), D("CEM_DBaixa")},
      {
          o("CEM_Id"),                                 // 1
          o("CEM_Codigo"),                             // 2
          o("CEM_Data"),                               // 3
          o("CEM_BOMP"),                               // 4
          o("CEM_DBaixa"),                             // 5
          o("CEM_CodFor+DTOS(CEM_Data)"),              // 6
          o("CEM_CodFor+DTOS(CEM_BOMP)"),              // 7
          o("CEM_CodFor+DTOS(CEM_DBaixa)"),            // 8
          o("CEM_MODULO+STRZERO(VAL(CEM_IDMOD),10)"),  // 9
          o("CEM_CodFor"),                             // 10
          o("CEM_NUM"),                                // 11
          o("CEM_Codigo+STRZERO(CEM_Id,8)"),           // 12
      });
    // CEM01
    t("CEM01", "CET", Pasta::Programa, M::Exclusive, Inicio::Apagada,
      {N("CEM_Id", 8), C("CEM_Codigo", 10), D("CEM_Data"), D("CEM_BOMP"), C("CEM_CodFor", 6),
       N("CEM_IdCOB", 6), N("CEM_Valor", 14, 2), C("CEM_Situ", 1), C("CEM_DOC", 10), C("CEM_NUM", 15),
       C("CEM_OBS", 1000), C("CEM_MODULO", 3), C("CEM_IDMOD", 10), D("CEM_DBaixa"), C("CEM_RAZAOF", 50),
       C("CEM_COBAP", 20)},
      {
          o("CEM_Data"),    // 1
          o("CEM_BOMP"),    // 2
          o("CEM_DBaixa"),  // 3
      });
    // GPA00
    t("GPA00", "GPA", Pasta::Dados, M::Shared, Inicio::Mantida, {N("GPA_ID", 8), C("GPA_Desc", 50)},
      {
          o("GPA_ID"),                        // 1
          o("UPPER(CONVERTEOEM(GPA_Desc))"),  // 2
      });
    // SGP00
    t("SGP00", "SGP", Pasta::Dados, M::Shared, Inicio::Mantida,
      {N("SGP_ID", 8), N("SGP_IDGPA", 8), C("SGP_Desc", 50)},
      {
          o("SGP_ID"),                                             // 1
          o("UPPER(CONVERTEOEM(SGP_Desc))"),                       // 2
          o("STRZERO(SGP_IDGPA,8)+UPPER(CONVERTEOEM(SGP_Desc))"),  // 3
          o("SGP_IDGPA"),                                          // 4
      });
    // GRE00
    t("GRE00", "GRE", Pasta::Dados, M::Shared, Inicio::Mantida, {N("GRE_ID", 8), C("GRE_Desc", 50)},
      {
          o("GRE_ID"),                        // 1
          o("UPPER(CONVERTEOEM(GRE_Desc))"),  // 2
      });
    // SGR00
    t("SGR00", "SGR", Pasta::Dados, M::Shared, Inicio::Mantida,
      {N("SGR_ID", 8), N("SGR_IDGRE", 8), C("SGR_Desc", 50)},
      {
          o("SGR_ID"),                                             // 1
          o("UPPER(CONVERTEOEM(SGR_Desc))"),                       // 2
          o("STRZERO(SGR_IDGRE,8)+UPPER(CONVERTEOEM(SGR_Desc))"),  // 3
          o("SGR_IDGRE"),                                          // 4
      });
    // PPA00
    t("PPA00", "PPA", Pasta::Dados, M::Shared, Inicio::Mantida,
      {N("PPA_ID", 8), C("PPA_PAGCod", 10), D("PPA_Data"), C("PPA_FormaP", 3), N("PPA_Valor", 16, 2)},
      {
          o("PPA_ID"),                     // 1
          o("PPA_PAGCod"),                 // 2
          o("PPA_Data"),                   // 3
          o("PPA_PAGCod+DTOS(PPA_Data)"),  // 4
      });
    // RRE00
    t("RRE00", "RRE", Pasta::Dados, M::Shared, Inicio::Mantida,
      {N("RRE_ID", 8), C("RRE_RECCod", 10), D("RRE_Data"), C("RRE_FormaP", 3), N("RRE_Valor", 16, 2)},
      {
          o("RRE_ID"),                     // 1
          o("RRE_RECCod"),                 // 2
          o("RRE_Data"),                   // 3
          o("RRE_RECCod+DTOS(RRE_Data)"),  // 4
      });

    // By now each order has its name and each table its optional-order data. CATALOGO() keeps this
    // result, so later readers do no further preparation.
    return lista;
}

}  // namespace

// The orders that can be made on one particular table file, with `fieldExists` answering for that
// file's fields. When the optional field is missing, its order is left out and the later ones move
// up by one, name included. FLU00 without FLU_CodFor keeps FLU001 to FLU004, loses the order on
// FLU_CodFor, and its sixth order becomes number 5 under the name FLU005. In CLI00 orders 15 to 17
// become 14 to 16, and in REC00 orders 16 to 18 become 15 to 17. Code that picks an order by
// number has to allow for this shift.
QList<OrderDef> DefTabela::ordersFor(const std::function<bool(const QString&)>& fieldExists) const {
    // The order of the two tests matters: `fieldExists` is called only when the table has an
    // optional order, so for the other tables it may even be an empty function, which would throw
    // if called. When the field is there, the catalogue's own list is returned with its numbers
    // and names unchanged.
    if (optionalOrder == 0 || fieldExists(optionalField)) return orders;
    // Built anew, because the method is const and the catalogue entry has to keep its full list
    // for other files of the same table.
    QList<OrderDef> r;
    for (int i = 0; i < orders.size(); ++i) {
        // `optionalOrder` counts from 1 and `i` from 0, hence the + 1. For FLU00 the value 5 skips
        // i = 4.
        if (i + 1 == optionalOrder) continue;
        // The copy keeps key, condition and direction; only the name, which depends on the
        // position, is replaced below.
        OrderDef def = orders[i];
        // r.size() is the count before this order is added, so + 1 is its new number. Up to the
        // gap that equals the old number and the name does not change; after it the number is one
        // lower. In CLI00, i = 14 (order 15) finds 13 orders in r and is named CLI014. The
        // irregular names in nomeOrdem belong to tables without an optional order, so the shift
        // never lands on one of them.
        def.name = nomeOrdem(file, r.size() + 1);
        // Has to follow the naming, since appending changes the size the name is worked out from.
        r.append(def);
    }
    // One order shorter than `orders`, with numbers running from 1 without a gap.
    return r;
}

// The single shared catalogue. It is built on the first call and then stays unchanged until the
// program ends, so the entries that tabelaPorAlias and tabelaPorArquivo point to remain valid and
// callers may keep those pointers. Since the list is const, a table's definition cannot be
// adjusted at run time; what varies from file to file goes through ordersFor.
const QList<DefTabela>& CATALOGO() {
    // A local static is initialised once, even if two threads arrive together: the second waits
    // for the first. It also avoids depending on the order in which globals of different source
    // files are set up, so the catalogue can be asked for during start-up.
    static const QList<DefTabela> lista = monta();
    // Returned by reference. A caller that wants pointers to entries has to take them from this
    // list and not from a local copy of it, which may go away first.
    return lista;
}

// The catalogue entry for an alias such as "CLI", or null when there is none, so callers have to
// test the result as cadastrosGuardados does. The match is exact, case included: "cli" finds
// nothing here, unlike in tipoCadastro, which ignores case. The entry belongs to the catalogue and
// must not be deleted.
const DefTabela* tabelaPorAlias(const QString& alias) {
    // A plain scan of 76 short strings. The loop variable is a reference; with a copy, the address
    // returned below would point to an object that is gone when the loop ends.
    for (const DefTabela& s : CATALOGO())
        if (s.alias == alias) return &s;
    // Also reached for an empty alias, since each entry has one, and for a file name passed by
    // mistake: "CLI00" is not an alias.
    return nullptr;
}

// The catalogue entry for a table's file name, with or without its extension and in any case:
// "CLI00", "cli00" and "Cli00.dbf" all give CLI00. Only a bare name works. The folder is not taken
// off, so "dados/CLI00.DBF" is compared as "dados/CLI00" and gives null.
const DefTabela* tabelaPorArquivo(const QString& file) {
    // A copy, because the parameter is const and the extension may have to be cut off.
    QString base = file;
    // Four characters are the point and the three letters. Another extension, such as that of an
    // index file, stays in place and makes the search fail, so an index file is not mistaken for
    // its table.
    if (base.endsWith(QStringLiteral(".DBF"), Qt::CaseInsensitive)) base.chop(4);
    // File names are compared without regard to case, since a listing may give them in lower or
    // mixed case, while the catalogue writes them in upper case.
    for (const DefTabela& s : CATALOGO())
        if (s.file.compare(base, Qt::CaseInsensitive) == 0) return &s;
    // Null means the file is no table of the catalogue; callers have to expect it for other files
    // that happen to lie in the folder.
    return nullptr;
}

// The name of order `n` (from 1) of a table file given without extension. The rule drops the
// fourth character of the file name and adds the number in two digits: CLI00 with 1 gives "CLI0" +
// "01" = "CLI001", and CHE01 with 2 gives "CHE1" + "02" = "CHE102". A few orders have fixed names
// instead. It is used when the catalogue is built and again when ordersFor renumbers, so both
// follow the same rule. It does not check that the table has an order of that number.
QString nomeOrdem(const QString& file, int n) {
    // Orders whose names differ from the rule, keyed by file, slash and plain number. The rule
    // would give LCO006, ORS013, TRE019, CHE105, CEE105, REC201 and CEM101 to CEM103. LC0006 and
    // OR0013 have a zero where the rule has the file name's third letter, TRE0019 is one character
    // longer, and CEM01 uses the letters of its alias CET. The names are data and not to be tidied
    // up: an order is called by exactly this text. An order that moves to another number in its
    // table needs its key changed here.
    static const QHash<QString, QString> excecoes = {
        {"LCO00/6", "LC0006"}, {"ORS00/13", "OR0013"}, {"TRE00/19", "TRE0019"},
        {"CHE01/5", "CHE115"}, {"CEE01/5", "CEE115"},  {"REC02/1", "REC203"},
        {"CEM01/1", "CET001"}, {"CEM01/2", "CET002"},  {"CEM01/3", "CET003"},
    };
    // The number goes in without a leading zero, as in "CHE01/5"; a key written "CHE01/05" would
    // never be found. The lookup respects case, so the file name has to come in upper case as the
    // catalogue has it. For a missing key value() returns an empty string and adds nothing to the
    // table.
    const QString excecao = excecoes.value(file + QLatin1Char('/') + QString::number(n));
    // An empty result therefore means that the rule applies, and no exception may itself be an
    // empty name.
    if (!excecao.isEmpty()) return excecao;
    // A copy to shorten; the full file name was needed for the lookup above.
    QString base = file;
    // Index 3 is the fourth character. In most names that is the first of two digits, so the last
    // digit survives and keeps sibling tables apart: REC00, REC01 and REC02 give REC0, REC1 and
    // REC2. In VB00 it is the final zero, which gives "VB0" and so "VB001", and LC100 becomes
    // "LC10" and so "LC1001". Names shorter than four characters have nothing at that place and
    // stay whole.
    if (base.size() >= 4) base.remove(3, 1);
    // Width 2, base 10, filled with '0': 1 becomes "01" and 18 becomes "18". Two is a minimum, so
    // 100 would come out with three digits rather than be cut. The longest list in the catalogue
    // has 20 orders, in VB00.
    return base + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The files, not the aliases, of the tables whose rows are thrown away at the start: "PPG00", not
// "PPG". To get from a name here to its definition use tabelaPorArquivo; tabelaPorAlias would
// return null. VERSAO and ETI00 also belong to Pasta::Programa but are Mantida, so they must stay
// out, or their rows would be treated as disposable.
const QStringList& TABELAS_TRABALHO() {
    // The same 22 tables that monta() marks Inicio::Apagada, in another sequence. No code here
    // ties the two together, so a new work table has to be entered in both places. Naming a kept
    // table here by mistake puts real data at risk, so compare each addition with its t(...)
    // entry.
    static const QStringList lista = {"CHE01", "PPG00", "PAG01", "CEE01", "PRE00", "REC01", "TCV00", "REC02",
                                      "TVB00", "TOO00", "TOR00", "TPD00", "TRE00", "TVC00", "TPV00", "TVI00",
                                      "PRT00", "LC100", "CLT00", "FOT00", "PAG02", "CEM01"};
    // Built on the first call and shared after that. The reference stays valid for the rest of the
    // run, and callers cannot change the list through it.
    return lista;
}

// The aliases to open together, in the form OPEN_FILES takes. They are aliases and not file names:
// "CET" stands for CEM01 and "C00" for C000. The list covers the catalogue except for "VER"
// (VERSAO), which therefore has to be opened by a request of its own, for example through AREA.
const QStringList& ALIASES_ABERTURA() {
    // 75 aliases, written out by hand next to the catalogue's 76 tables. Adding a table to monta()
    // does not add it here. OPEN_FILES ignores an alias it does not know, so a misspelled entry
    // raises no error: the table simply stays closed until something asks for it by its right
    // alias. Check a new entry against the second argument of its t(...) call, in upper case,
    // since tabelaPorAlias compares exactly.
    static const QStringList lista = {
        "GRP", "GRF", "FOR", "CLI", "MMC", "FLU", "PRO", "VEN", "CHE", "CH1", "CEE", "CE1", "PAG",
        "PPG", "PA1", "PA2", "REC", "PRE", "RE1", "RE2", "CCV", "TCV", "SER", "USU", "VB",  "TVB",
        "IVB", "OVB", "EMP", "ORC", "TOR", "IOR", "PDC", "IPC", "TPD", "C00", "PER", "LOG", "VBF",
        "OSF", "ORS", "IOO", "TOO", "TRE", "VCO", "IVC", "TVC", "PVE", "TPV", "CAB", "AVI", "TVI",
        "GRC", "PRT", "ORF", "OOF", "CON", "LCO", "LC1", "CLT", "FOT", "CBA", "UBA", "ETI", "BAN",
        "COB", "LCB", "CEM", "CET", "GPA", "SGP", "GRE", "SGR", "PPA", "RRE"};
    // The caller gets the shared list, not a copy; to open fewer tables, build a separate
    // QStringList and pass that instead.
    return lista;
}
