// config.ini: creation with defaults, reading by type, letter case, writing
// one key, what survives a write, and the printer control notation.
#include <QFileInfo>

#include "data/configini.h"
#include "engine/cp1252.h"
#include "support/pasta.h"

using namespace Qt::Literals::StringLiterals;

// Adds nothing to its base but a name for the test group. Each test works in a temporary folder of
// its own, so config.ini is absent until the test writes it or calls CRIAINI.
class ConfigIni : public PastaPrograma {};

TEST_F(ConfigIni, FirstStartWritesEverySectionInOrderAndReadsTheDefaultsBack) {
    CRIAINI();
    const QByteArray bytes = le(u"config.ini"_s);
    ASSERT_FALSE(bytes.isEmpty());
    const QString texto = engine::fromCp1252(bytes);

    // Sections in the order they are written, each once, lines ending in CR LF.
    const QStringList secoes = {
        u"DADOS"_s,     u"TI"_s,        u"CONFIGOS"_s,  u"CONFIGVB"_s,  u"CONFIGORC"_s,     u"CONFIGPDC"_s,
        u"CONFIGCCV"_s, u"CONFIGORS"_s, u"CONFRECCR"_s, u"CONFIGVCO"_s, u"CONFIGF12"_s,     u"CONFIGMMC"_s,
        u"CONFIGCLI"_s, u"PRINCIPAL"_s, u"CONFIGFOR"_s, u"SUPORTE"_s,   u"INICIALIZACAO"_s, u"CASAS"_s};
    // Starts at -1, the value indexOf gives for text not found. A missing section therefore fails
    // the same comparison as one out of order, because -1 is not greater than any earlier
    // position.
    qsizetype pos = -1;
    for (const QString& s : secoes) {
        const qsizetype p = texto.indexOf(u'[' + s + u"]\r\n"_s);
        EXPECT_GT(p, pos) << s.toStdString();
        EXPECT_EQ(texto.count(u'[' + s + u']'), 1) << s.toStdString();
        pos = p;
    }
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(texto.count(u"\r\n"_s), texto.count(u'\n'));
    // A non-ASCII default is stored in Windows-1252, as a Windows profile file is.
    EXPECT_TRUE(bytes.contains("CAMPOS4=N\xbaS\xe9rie\r\n"));
    EXPECT_TRUE(texto.contains(u"[DADOS]\r\nPATH=\r\n[TI]\r\nTG=G\r\nPORTA=LPT1\r\n"_s));

    // Every key reads back as the default it was written with.
    Ambiente lido;
    // Reads into a separate object and compares it with one filled straight from the defaults, key
    // by key, so the global settings play no part. Keys marked NaoLido are left out.
    LERINI(lido);
    Ambiente padrao;
    AMB_PADROES(padrao);
    for (const ChaveIni& c : CHAVES_INI()) {
        if (c.tipo == TipoIni::NaoLido) continue;
        EXPECT_EQ(AMB_VALOR(c.variavel, lido), AMB_VALOR(c.variavel, padrao)) << c.variavel.toStdString();
    }
    // The loop shows that file and defaults agree with each other; these fixed values also catch a
    // default that is wrong in both.
    EXPECT_EQ(lido.AMB_CAMPOS4, u"NºSérie"_s);
    EXPECT_EQ(lido.AMB_CPATH, QString());  // data tables live in the program folder
    EXPECT_DOUBLE_EQ(lido.AMB_MARGEME, 1.2);
    EXPECT_EQ(lido.AMB_CASASQ, 3);
    EXPECT_EQ(lido.AMB_F12CAMPOPADRAO, u"Desc"_s);
}

TEST_F(ConfigIni, AnExistingFileInAnyLetterCaseIsNeverOverwrittenAndIsTheOneRead) {
    grava(u"Config.INI"_s, "[configvb]\r\ncolvb=40\r\n");
    CRIAINI();
    EXPECT_EQ(le(u"Config.INI"_s), QByteArray("[configvb]\r\ncolvb=40\r\n"));
    // A second file named config.ini next to this one would be possible where file names are
    // case-sensitive, so the folder's whole listing is compared, not just the file's content.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Config.INI"_s});

    // Section and key names match without regard to case; missing keys read as "" and 0.
    LERINI(AMB());
    EXPECT_EQ(AMB().AMB_COLVB, u"40"_s);
    // A key missing from the file does not fall back to its default: it reads as empty text or
    // zero, even though CRIAINI was called before.
    EXPECT_EQ(AMB().AMB_COLOS, QString());
    EXPECT_EQ(AMB().AMB_LINVB, 0);
    EXPECT_DOUBLE_EQ(AMB().AMB_MARGEME, 0.0);
}

TEST_F(ConfigIni, ValuesAreReadByTheTypeOfTheirVariable) {
    struct Caso {
        const char* nome;
        const char* linha;  // under its section
        const char* secao;
        const char* variavel;
        QVariant esperado;
    };
    // Numbers are read up to the first character that does not fit. Integers lose their fraction,
    // so 1.2 gives 1, "12,5" gives 12 and "-3 linhas" gives -3. A decimal comma ends a decimal
    // too, so "2,5" gives 2.0 and not 2.5.
    const Caso casos[] = {
        {"decimal with point", "MARGEME=1.2", "TI", "AMB_MARGEME", 1.2},
        {"integer keeps its whole part", "DESCMAXPOS=1.2", "CONFIGOS", "AMB_DESCMAXPOS", 1},
        {"integer with decimal comma", "DESCMAXVB=12,5", "CONFIGVB", "AMB_DESCMAXVB", 12},
        {"integer with sign and trailing text", "LinVB=-3 linhas", "CONFIGVB", "AMB_LINVB", -3},
        {"integer that is no number", "CASASQ=abc", "CASAS", "AMB_CASASQ", 0},
        {"decimal that is no number", "LIMAGEM=x", "PRINCIPAL", "AMB_PRILIMAGEM", 0.0},
        {"decimal with comma stops there", "AIMAGEM=2,5", "TI", "AMB_AIMAGEM", 2.0},
        {"text kept as written", "PATH=\\\\Servidor\\Dados\\", "DADOS", "AMB_CPATH",
         u"\\\\Servidor\\Dados\\"_s},
        {"blanks around a value dropped", "ColVB =  48  ", "CONFIGVB", "AMB_COLVB", u"48"_s},
        {"flag other than S or N kept", "MOSTRARPAG=x", "INICIALIZACAO", "AMB_MOSTRARPAG", u"x"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The file is replaced for each case and holds a single key, so nothing carries over from
        // the case before.
        grava(u"config.ini"_s, QByteArray("[") + c.secao + "]\r\n" + c.linha + "\r\n");
        Ambiente a;
        LERINI(a);
        const QVariant v = AMB_VALOR(QString::fromLatin1(c.variavel), a);
        // The type of the expected value picks the comparison: doubles with tolerance, integers
        // and texts exactly.
        if (c.esperado.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.esperado.toDouble());
        else
            EXPECT_EQ(v, c.esperado);
    }
}

TEST_F(ConfigIni, GravariniWritesOneKeyAndItsVariableKeepingTheRestOfTheFile) {
    // Starts with things a rewrite could lose: a comment line, a key the program does not know,
    // and a blank line between sections.
    grava(u"config.ini"_s,
          "; settings of this "
          "station\r\n[CONFIGVB]\r\nColVB=80\r\nMinhaChave=1\r\n\r\n[DADOS]\r\nPATH=C:\\Dados\\\r\n");
    // The key matches ColVB in spite of its letter case, so its value is replaced in place and the
    // spelling in the file stays. The blanks around the value go, and the variable's name is
    // matched without regard to case.
    GRAVARINI(u"CONFIGVB"_s, u"COLVB"_s, u"  40 "_s, u"amb_colvb"_s);
    // LinVB is new in a section that exists: it goes right after the section's last key, before
    // the blank line that separates it from [DADOS].
    GRAVARINI(u"configvb"_s, u"LinVB"_s, u"7"_s, u"AMB_LINVB"_s);
    GRAVARINI(u"CASAS"_s, u"CASASQ"_s, u"2"_s, u"AMB_CASASQ"_s);
    // The variable does not exist, yet the key is written to the file all the same.
    GRAVARINI(u"DADOS"_s, u"EXTRA"_s, u"x"_s, u"AMB_NAOEXISTE"_s);

    // One key, not two; new keys join their section; new sections go last.
    EXPECT_EQ(le(u"config.ini"_s),
              QByteArray("; settings of this station\r\n[CONFIGVB]\r\nColVB=40\r\nMinhaChave=1\r\n"
                         "LinVB=7\r\n\r\n[DADOS]\r\nPATH=C:\\Dados\\\r\nEXTRA=x\r\n"
                         "[CASAS]\r\nCASASQ=2\r\n"));
    // No LERINI has run at this point, so these values were set by GRAVARINI itself along with the
    // file.
    EXPECT_EQ(AMB().AMB_COLVB, u"40"_s);
    EXPECT_EQ(AMB().AMB_LINVB, 7);
    EXPECT_EQ(AMB().AMB_CASASQ, 2);

    // A name that is no settings variable is looked up, never evaluated.
    EXPECT_FALSE(AMB_ATRIBUI(u"AMB_COLVB+AMB_LINVB"_s, u"1"_s));
    EXPECT_FALSE(AMB_ATRIBUI(u"AMB_NAOEXISTE"_s, u"1"_s));

    // Reading the file again shows that the trailing backslash of the path is kept as an ordinary
    // character.
    LERINI(AMB());
    EXPECT_EQ(AMB().AMB_CPATH, u"C:\\Dados\\"_s);
    EXPECT_EQ(AMB().AMB_COLVB, u"40"_s);
}

TEST_F(ConfigIni, LineEndingsAndEncodingOfAnEditedFileSurviveAWrite) {
    struct Caso {
        const char* nome;
        QByteArray antes;
        QByteArray depois;
    };
    // In each case the new key's line takes the line ending the file already uses, and the bytes
    // before it, including a byte-order mark, are unchanged.
    const Caso casos[] = {
        {"UTF-8 with LF, saved by a Linux editor", "[CONFIGOS]\nCAMPOS4=N\xc2\xbaS\xc3\xa9rie\n",
         "[CONFIGOS]\nCAMPOS4=N\xc2\xbaS\xc3\xa9rie\nCAMPOS1=Cor\n"},
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbf[CONFIGOS]\r\nCAMPOS4=N\xc2\xbaS\xc3\xa9rie\r\n",
         "\xef\xbb\xbf[CONFIGOS]\r\nCAMPOS4=N\xc2\xbaS\xc3\xa9rie\r\nCAMPOS1=Cor\r\n"},
        {"Windows-1252 with CR LF", "[CONFIGOS]\r\nCAMPOS4=N\xbaS\xe9rie\r\n",
         "[CONFIGOS]\r\nCAMPOS4=N\xbaS\xe9rie\r\nCAMPOS1=Cor\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        grava(u"config.ini"_s, c.antes);
        GRAVARINI(u"CONFIGOS"_s, u"CAMPOS1"_s, u"Cor"_s, u"AMB_CAMPOS1"_s);
        EXPECT_EQ(le(u"config.ini"_s), c.depois);
        LERINI(AMB());
        // The same text comes out of three different byte forms, so the reader has to tell UTF-8,
        // with or without the mark, from Windows-1252.
        EXPECT_EQ(AMB().AMB_CAMPOS4, u"NºSérie"_s);
    }
}

TEST_F(ConfigIni, ADeletedKeyReadsEmptyAndIsNotRestored) {
    CRIAINI();
    QByteArray bytes = le(u"config.ini"_s);
    // Removes whole lines with their CR LF. The keys are then missing altogether, which is
    // different from being present with an empty value.
    bytes.replace("LinOS=4\r\n", "");
    bytes.replace("ColOS=80\r\n", "");
    grava(u"config.ini"_s, bytes);
    // The file exists by now, so this call must leave it as it is; otherwise the two deleted keys
    // would come back with 80 and 4.
    CRIAINI();
    LERINI(AMB());
    EXPECT_EQ(AMB().AMB_COLOS, QString());
    EXPECT_EQ(AMB().AMB_LINOS, 0);
    EXPECT_EQ(AMB().AMB_LINVB, 4);
}

TEST(ComandoRel4048, TermsBecomeTheBytesTheyDenote) {
    struct Caso {
        const char* nome;
        QString texto;
        QByteArray bytes;
    };
    // Terms are joined by "+", but not by one inside quotes. CHR(300) does not fit in a byte and X
    // is no known term, so both drop out and "CHR(300)+X+CHR(65)" gives "A". The case with Chr(0)
    // states its length because a zero byte would otherwise end the literal early.
    const Caso casos[] = {
        {"empty", QString(), QByteArray()},
        {"two CHR terms", u"CHR(27)+CHR(109)"_s, QByteArray("\x1b\x6d")},
        {"lower case and blanks", u" chr( 10 ) + Chr(0) "_s, QByteArray("\n\0", 2)},
        {"quoted texts", u"\"AB\"+'c'+CHR(13)"_s, QByteArray("ABc\r")},
        {"a plus inside quotes", u"\"+\"+CHR(1)"_s, QByteArray("+\x01")},
        {"out of range and unknown terms skipped", u"CHR(300)+X+CHR(65)"_s, QByteArray("A")},
        {"byte 255", u"CHR(255)"_s, QByteArray("\xff")},
        {"quoted text in the printer's code page", u"'€ç'"_s, QByteArray("\x80\xe7")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(COMANDOREL4048_BYTES(c.texto), c.bytes);
    }
}
