// Table creation at start: a fresh folder, rebuilt index files, tables from
// older releases, work tables erased and the label queue kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "data/arquivos.h"
#include "data/chaves.h"
#include "data/seguranca.h"
#include "kit/headless.h"
#include "kit/msg.h"
#include "support/pasta.h"

namespace {

// Runs CRIA_ARQUIVOS against folders in different states and then reopens the tables from disk to
// see what it left: nothing there yet, an index missing or unreadable, a table with an older
// layout, or rows from an earlier run. Each test starts in its own temporary folder, prepares that
// state, calls CRIA_ARQUIVOS and reads back fields, orders and rows. The table helpers return or
// hold owning pointers, so the inner blocks in the tests matter: they let go of a table before its
// files are removed, overwritten or created again.
std::unique_ptr<engine::Table> abreArquivo(const QString& file,
                                           engine::OpenMode mode = engine::OpenMode::Shared) {
    return engine::Table::open(engine::Table::resolvePath(file + QStringLiteral(".DBF")), mode);
}

// Counts by walking from the top with no order chosen, so the result is the rows a reader meets,
// not the figure in the table header.
int linhas(const QString& file) {
    auto t = abreArquivo(file);
    int n = 0;
    for (t->goTop(); !t->eof(); t->skip()) ++n;
    return n;
}

// Returns nothing because a gtest ASSERT can only be used in such a function; when it fails it
// leaves this helper, not the calling test. The row is committed and unlocked before returning, so
// a later run finds it complete and free.
void cliente(engine::Table& t, const QString& codigo, const QString& nome, const QString& cnpj = QString()) {
    ASSERT_TRUE(t.append());
    t.setValue(QStringLiteral("CLI_Codigo"), codigo);
    t.setValue(QStringLiteral("CLI_Nome"), nome);
    t.setValue(QStringLiteral("CLI_CNPJ"), cnpj);
    t.commit();
    t.unlock();
}

QStringList arquivos(const QString& pasta, const char* padrao) {
    return QDir(pasta).entryList({QString::fromLatin1(padrao)}, QDir::Files);
}

}  // namespace

class Criacao : public PastaPrograma {};

// The full pass over an empty folder: file counts, then each stored table against its catalogue
// entry, then the first rows, then the progress texts.
TEST_F(Criacao, FreshProgramFolderGetsEveryTableIndexAndSeed) {
    QFile ini(arquivo("config.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();

    kit::Script script;
    {
        // The box receives the progress texts through the callback, and the script keeps them for
        // the checks at the end. The other tests pass nullptr and run without progress.
        kit::WaitBox box(QStringLiteral("Criando Arquivos"), QStringLiteral("Criando Arquivos... Aguarde !"));
        CRIA_ARQUIVOS([&box](const QString& t) { box.setText(t); });
    }
    EXPECT_EQ(arquivos(dir.path(), "*.DBF").size(), 76);
    // Nine of the 76 tables have no orders and so get no index file. Data and program tables are
    // counted together, because here both folders are the same one.
    EXPECT_EQ(arquivos(dir.path(), "*.CDX").size(), 67);

    // Every table as stored matches its catalogue entry, fields and orders.
    for (const DefTabela& s : CATALOGO()) {
        SCOPED_TRACE(s.file.toStdString());
        auto t = abreArquivo(s.file);
        // Stops before the loop if the sizes differ, since the loop reads the stored table with
        // the catalogue's indexes.
        ASSERT_EQ(t->fieldCount(), s.fields.size());
        for (int i = 0; i < s.fields.size(); ++i) {
            // Names are compared in capitals, because the case of a stored name is not part of the
            // match; type, width and decimals must be equal.
            EXPECT_EQ(t->fieldDef(i).name.toUpper(), s.fields[i].name.toUpper());
            EXPECT_EQ(t->fieldDef(i).type, s.fields[i].type);
            EXPECT_EQ(t->fieldDef(i).width, s.fields[i].width);
            EXPECT_EQ(t->fieldDef(i).decimals, s.fields[i].decimals);
        }
        EXPECT_EQ(t->hasIndex(), s.hasIndex());
        ASSERT_EQ(t->orderCount(), s.orders.size());
        // Orders count from 1 in the table and from 0 in the catalogue list, hence n against n -
        // 1. Swapping the two bases would compare each order with its neighbour.
        for (int n = 1; n <= s.orders.size(); ++n) {
            EXPECT_EQ(t->orderDef(n).name, s.orders[n - 1].name);
            EXPECT_EQ(t->orderDef(n).key.toUpper(), s.orders[n - 1].key.toUpper());
            EXPECT_EQ(t->orderDef(n).descending, s.orders[n - 1].descending);
            EXPECT_EQ(t->orderDef(n).condition.toUpper(), s.orders[n - 1].condition.toUpper());
        }
    }

    // Seeds.
    {
        auto v = abreArquivo("VERSAO");
        v->goTop();
        EXPECT_EQ(v->str("VERSAO").trimmed(), QLatin1String("4.0.3-28122016"));
        auto e = abreArquivo("EMP00");
        e->goTop();
        EXPECT_EQ(e->str("EMP_Codigo"), QLatin1String("001"));
        EXPECT_EQ(e->str("EMP_Nome").trimmed(), QLatin1String("AQUI O NOME DE SUA EMPRESA"));
        auto c = abreArquivo("C000");
        c->goTop();
        // The switches were scrambled under the phrase in C000.KEY, so they must be read with that
        // same phrase.
        const QString frase = FRASE_CHAVE();
        EXPECT_EQ(DECIFRA_CHAVE(c->str("C_1"), frase), QLatin1String("No"));
        EXPECT_EQ(DECIFRA_CHAVE(c->str("C_2"), frase), QLatin1String("Nao"));
        EXPECT_EQ(DECIFRA_CHAVE(c->str("C_3"), frase), QLatin1String("No"));
        EXPECT_TRUE(QFile::exists(arquivo("C000.KEY")));
        auto u = abreArquivo("UBA00");
        u->goTop();
        // The row is there but its date is empty, which is different from a table without rows:
        // UBA00 is counted below as having one.
        EXPECT_TRUE(u->date("UBA_Data").isNull());
        auto b = abreArquivo("CBA00");
        b->setOrder(1);
        // The key of this order is numeric, so the value sought is a number and not a text.
        ASSERT_TRUE(b->seek(2.0));
        EXPECT_EQ(b->str("CBA_Desc").trimmed(),
                  QString::fromUtf8("Pimaco A4351-P 5 Colunas-65 etiquetas p/página"));
        EXPECT_DOUBLE_EQ(b->num("CBA_ME"), 0.45);
        EXPECT_DOUBLE_EQ(b->num("CBA_DMS"), 1.07);
        EXPECT_EQ(b->num("CBA_Lin"), 13);
        EXPECT_EQ(b->num("CBA_Col"), 5);
        ASSERT_TRUE(b->seek(8.0));
        EXPECT_EQ(b->str("CBA_Desc").trimmed(),
                  QString::fromUtf8("Pimaco 6089 4 Colunas-60 etiquetas p/página(Sem Preço)"));
    }
    EXPECT_EQ(linhas("VERSAO"), 1);
    EXPECT_EQ(linhas("EMP00"), 1);
    EXPECT_EQ(linhas("C000"), 1);
    EXPECT_EQ(linhas("CAB00"), 1);
    EXPECT_EQ(linhas("UBA00"), 1);
    EXPECT_EQ(linhas("CBA00"), 8);
    EXPECT_EQ(linhas("CLI00"), 0);

    // Progress: file names in creation order, none for the quiet work tables.
    const QStringList textos = script.waitTexts();
    EXPECT_TRUE(textos.contains(QStringLiteral("Criando Arquivo GRP00.DBF")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Criando Arquivo GRP00.CDX")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Criando Arquivo TRE00.CDX")));
    EXPECT_FALSE(textos.contains(QStringLiteral("Criando Arquivo TVB00.DBF")));
    EXPECT_FALSE(textos.contains(QStringLiteral("Criando Arquivo CHE01.CDX")));
    // indexOf gives -1 for a missing text, which would pass as "earlier". The contains checks
    // above rule that out for the two GRP00 texts. The sequence tested is table, its index, next
    // table.
    EXPECT_LT(textos.indexOf(QStringLiteral("Criando Arquivo GRP00.DBF")),
              textos.indexOf(QStringLiteral("Criando Arquivo GRP00.CDX")));
    EXPECT_LT(textos.indexOf(QStringLiteral("Criando Arquivo GRP00.CDX")),
              textos.indexOf(QStringLiteral("Criando Arquivo GRF00.DBF")));
}

// The rows exist before the index does, so the orders must be filled from them. Searches by folded
// name and by bare number then prove that the key functions ran over each stored row and not just
// over new ones.
TEST_F(Criacao, MissingCustomerIndexIsRebuiltFromTheRows) {
    CRIA_ARQUIVOS(nullptr);
    {
        auto t = abreArquivo("CLI00");
        cliente(*t, "000001", "Padaria Central", "12.345.678/0001-95");
        cliente(*t, "000002", QString::fromUtf8("Óculos Avenida"), "123.456.789-09");
        cliente(*t, "000003", QString::fromUtf8("Ação Ótica"));
    }
    // Possible once the block above has let go of the table.
    ASSERT_TRUE(QFile::remove(arquivo("CLI00.CDX")));
    CRIA_ARQUIVOS(nullptr);
    ASSERT_TRUE(QFile::exists(arquivo("CLI00.CDX")));

    auto t = abreArquivo("CLI00");
    EXPECT_EQ(t->orderCount(), 17);
    EXPECT_EQ(t->recCount(), 3);
    t->setOrder(16);
    // Order 16 is UPPER(CONVERTEOEM(CLI_Nome)), so the stored name is keyed as OCULOS AVENIDA and
    // the first word alone is enough to find it.
    ASSERT_TRUE(t->seek(QStringLiteral("OCULOS")));
    EXPECT_EQ(t->str("CLI_Nome").trimmed(), QString::fromUtf8("Óculos Avenida"));
    // A typed keyword is folded the same way as the key.
    ASSERT_TRUE(t->seek(CONVERTEOEM(QString::fromUtf8("óculos")).toUpper()));
    EXPECT_EQ(t->str("CLI_Codigo"), QLatin1String("000002"));
    ASSERT_TRUE(t->seek(QStringLiteral("ACAO OTICA")));
    EXPECT_EQ(t->str("CLI_Codigo"), QLatin1String("000003"));
    t->setOrder(13);
    // Order 13 is keyed on the number without punctuation, padded to 18. The full padded key finds
    // the first customer; below, eleven digits find the second as the start of its key.
    ASSERT_TRUE(t->seek(RETORNA_NUMCNPJ(QStringLiteral("12345678000195"))));
    EXPECT_EQ(t->str("CLI_Codigo"), QLatin1String("000001"));
    ASSERT_TRUE(t->seek(QStringLiteral("12345678909")));
    EXPECT_EQ(t->str("CLI_Codigo"), QLatin1String("000002"));
}

// Order 14 is keyed on CLI_CodGRU, which this table lacks, so 17 orders become 16 and the last
// three move up one place. The table itself keeps its 75 fields.
TEST_F(Criacao, OlderCustomerTableWithoutGroupFieldGetsSixteenOrders) {
    const DefTabela* cli = tabelaPorArquivo("CLI00");
    QList<engine::FieldDef> antigos;
    for (const auto& f : cli->fields)
        if (f.name != QLatin1String("CLI_CodGRU")) antigos << f;
    engine::Table::create(arquivo("CLI00.DBF"), antigos);

    CRIA_ARQUIVOS(nullptr);
    auto t = abreArquivo("CLI00");
    EXPECT_EQ(t->fieldCount(), 75);  // the stored table is not changed
    ASSERT_EQ(t->orderCount(), 16);
    EXPECT_EQ(t->orderDef(13).key, cli->orders[12].key);
    // The same n on both sides is the shift: orderDef counts from 1 and the list from 0, so stored
    // order 14 is compared with the catalogue's 15th. Order 13, before the gap, is compared with
    // element 12 as usual.
    for (int n = 14; n <= 16; ++n) EXPECT_EQ(t->orderDef(n).key, cli->orders[n].key) << n;
}

// Puts one row into two tables that are kept and two that are erased, then runs the creation
// again. ETI00 is the case to watch: it is in the program folder and opened exclusively like the
// work tables, but marked as kept.
TEST_F(Criacao, WorkTablesStartEmptyWhileTheLabelQueueAndMastersKeepTheirRows) {
    CRIA_ARQUIVOS(nullptr);
    for (const char* file : {"ETI00", "TRE00", "TVB00", "GRP00"}) {
        auto t = abreArquivo(file, engine::OpenMode::Exclusive);
        ASSERT_TRUE(t->append());
        t->commit();
        t->unlock();
    }
    CRIA_ARQUIVOS(nullptr);
    EXPECT_EQ(linhas("ETI00"), 1);
    EXPECT_EQ(linhas("GRP00"), 1);
    EXPECT_EQ(linhas("TRE00"), 0);
    EXPECT_EQ(linhas("TVB00"), 0);
    // Erasing the rows must not cost the table its index: all 19 orders are there again.
    EXPECT_EQ(abreArquivo("TRE00")->orderCount(), 19);
    EXPECT_EQ(linhas("CBA00"), 8);  // seeds are written only into a new table
}

// With no table beside it, the old index has no rows to describe, so its content must not stop the
// creation or leak into the new two-order index.
TEST_F(Criacao, IndexLeftWithoutItsTableIsReplaced) {
    QFile lixo(arquivo("GRP00.CDX"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(1024, 'x'));
    lixo.close();
    CRIA_ARQUIVOS(nullptr);
    auto t = abreArquivo("GRP00");
    EXPECT_EQ(t->orderCount(), 2);
    EXPECT_EQ(t->recCount(), 0);
}

// Here the table is good and only its index is not, so the rows must survive. Finding the customer
// through order 16 shows the index was filled again and not just created empty.
TEST_F(Criacao, UnreadableIndexBesideItsTableIsMadeAgainFromTheRows) {
    CRIA_ARQUIVOS(nullptr);
    {
        auto t = abreArquivo("CLI00");
        cliente(*t, "000007", QString::fromUtf8("Óculos Avenida"));
    }
    // Another program's index file over the same rows.
    QFile lixo(arquivo("CLI00.CDX"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lixo.write(QByteArray(4096, '\x01'));
    lixo.close();
    CRIA_ARQUIVOS(nullptr);
    auto t = abreArquivo("CLI00");
    EXPECT_EQ(t->orderCount(), 17);
    t->setOrder(16);
    ASSERT_TRUE(t->seek(QStringLiteral("OCULOS")));
    EXPECT_EQ(t->str("CLI_Codigo"), QLatin1String("000007"));
}

// The extra FLU_DC goes in at position 5, counted from 0, which makes 8 + 1 = 9 fields, two of
// them with the same name. The creation must accept this table as it is and still build its six
// orders.
TEST_F(Criacao, CashBookWithTheDirectionFieldTwiceIsIndexedOnTheFirst) {
    QList<engine::FieldDef> campos = tabelaPorArquivo("FLU00")->fields;
    campos.insert(5, {QStringLiteral("FLU_DC"), engine::FieldType::Character, 1, 0});
    engine::Table::create(arquivo("FLU00.DBF"), campos);
    {
        auto t = abreArquivo("FLU00");
        ASSERT_TRUE(t->append());
        // By name the value reaches the first FLU_DC, by number 5 the inserted one. Different
        // values, C and D, show which of them the index reads.
        t->setValue(QStringLiteral("FLU_DC"), QStringLiteral("C"));
        t->setValue(5, QStringLiteral("D"));
        t->setValue(QStringLiteral("FLU_Tipo"), QStringLiteral("V"));
        t->setValue(QStringLiteral("FLU_Doc"), QStringLiteral("0000000007"));
        t->commit();
        t->unlock();
    }
    CRIA_ARQUIVOS(nullptr);
    auto t = abreArquivo("FLU00");
    EXPECT_EQ(t->fieldCount(), 9);
    ASSERT_EQ(t->orderCount(), 6);
    t->setOrder(3);
    // The key starts with C from the first field, then V and the document number. A key starting
    // with D would mean the second field was used.
    EXPECT_TRUE(t->seek(QStringLiteral("CV0000000007")));
    EXPECT_FALSE(t->seek(QStringLiteral("DV")));
}

// Rows are added after the index exists, so this tests that an order applies its condition and
// direction to new rows, not just when it is built.
TEST_F(Criacao, ConditionalAndDescendingOrdersSelectAndSortTheirRows) {
    CRIA_ARQUIVOS(nullptr);
    auto linha = [](engine::Table& t, const QList<QPair<QString, QVariant>>& valores) {
        ASSERT_TRUE(t.append());
        for (const auto& v : valores) t.setValue(v.first, v.second);
        t.commit();
        t.unlock();
    };
    auto pro = abreArquivo("PRO00");
    linha(*pro,
          {{"PRO_Codigo", "         1"}, {"PRO_Desc", QString::fromUtf8("Ímã ativo")}, {"PRO_AI", "A"}});
    linha(*pro, {{"PRO_Codigo", "         2"}, {"PRO_Desc", "Inativo"}, {"PRO_AI", "I"}});
    auto lco = abreArquivo("LCO00");
    linha(*lco,
          {{"LCO_CODIGO", "0000000001"}, {"LCO_Doc", "0000000009"}, {"LCO_Mod", "X"}, {"LCO_Situ", "A"}});
    linha(*lco,
          {{"LCO_CODIGO", "0000000002"}, {"LCO_Doc", "0000000009"}, {"LCO_Mod", "X"}, {"LCO_Situ", "C"}});
    auto ivb = abreArquivo("IVB00");
    // Entered out of sequence, so that entry order cannot pass for either sorting direction.
    for (const char* seq : {"001", "003", "002"})
        linha(*ivb, {{"IVB_VS", "V"}, {"IVB_CodVB", "0000000005"}, {"IVB_Sequen", QString::fromLatin1(seq)}});

    const struct {
        const char* name;
        // Borrowed from the owning pointers above, which must outlive this list.
        engine::Table* t;
        int order;
        const char* campo;
        QStringList esperado;  // the field on each row, walking the order
    } casos[] = {
        {"products: every row", pro.get(), 1, "PRO_Codigo", {"         1", "         2"}},
        {"products: active only", pro.get(), 8, "PRO_Codigo", {"         1"}},
        {"products: folded, active only", pro.get(), 16, "PRO_Codigo", {"         1"}},
        {"agreement entries: not cancelled", lco.get(), 6, "LCO_CODIGO", {"0000000001"}},
        {"sale items: highest sequence first", ivb.get(), 2, "IVB_Sequen", {"003", "002", "001"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.name);
        // The order is chosen before goTop, because the first row depends on it. An order with a
        // condition shows just the rows that meet it: order 6 of LCO00 leaves out the second
        // entry, whose LCO_Situ is C.
        c.t->setOrder(c.order);
        QStringList visto;
        for (c.t->goTop(); !c.t->eof(); c.t->skip()) visto << c.t->str(QString::fromLatin1(c.campo));
        EXPECT_EQ(visto, c.esperado);
    }
    pro->setOrder(16);
    // The name was stored with accents and small letters; the key has them folded first and then
    // put in capitals, which gives IMA ATIVO.
    EXPECT_TRUE(pro->seek(QStringLiteral("IMA ATIVO")));
}
