// The index-key functions and the switch scrambling.
#include <gtest/gtest.h>

#include <QFile>

#include "base/encrypt.h"
#include "data/chaves.h"
#include "data/seguranca.h"
#include "engine/cp1252.h"
#include "support/pasta.h"

// Checks the functions that shape index keys and those that scramble the stored switch words,
// mostly with tables of input and expected output. The byte-level cases fix the scrambling step by
// step; the text-level ones build on it, first for whole texts and then for words stored in ten
// characters and read back under a phrase. Just the last test touches the disk, for the file that
// holds the phrase, and so needs the fresh folder of its fixture.
TEST(ConverteOem, FoldsTheTwentyTwoLettersOnly) {
    const struct {
        const char* name;
        const char* in;
        const char* out;
    } casos[] = {
        {"two words", "Ação Ótica", "Acao Otica"},
        {"every folded lower", "çáéíóúãõàêô", "caeiouaoaeo"},
        {"every folded upper", "ÇÁÉÍÓÚÃÕÀÊÔ", "CAEIOUAOAEO"},
        {"circumflex a stays", "câmbio", "câmbio"},
        {"umlaut stays", "Müller", "Müller"},
        {"others stay", "âÂèìòùüñÈ", "âÂèìòùüñÈ"},
        {"padding kept", "José  ", "Jose  "},
        {"empty", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CONVERTEOEM(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.name;
}

// Dots, slash and hyphen go, everything else stays, then blanks fill up to 18, the width of
// CLI_CNPJ. A 14-digit number gets 4 blanks and an 11-digit one gets 7, so a number finds the same
// key whether typed with punctuation or not.
TEST(RetornaNumCnpj, DropsPunctuationAndPadsTo18) {
    const struct {
        const char* name;
        const char* in;
        const char* out;
    } casos[] = {
        {"punctuated CNPJ", "12.345.678/0001-95", "12345678000195    "},
        {"CNPJ without punctuation", "12345678000195", "12345678000195    "},
        {"CPF in an 18-wide field", "123.456.789-09    ", "12345678909       "},
        {"empty", "", "                  "},
        {"blanks and letters stay", "AB 12-3", "AB 123            "},
        {"longer text is not cut", "1234567890123456789012", "1234567890123456789012"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RETORNA_NUMCNPJ(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.name;
}

// Byte i is xored with the length modulo 256, rotated left by i modulo 8, then xored with key byte
// i modulo 12. For "No" under a zero key: 4E xor 2 = 4C, not rotated; 6F xor 2 = 6D, rotated by
// one = DA.
TEST(Scrambling, ByteCases) {
    QByteArray zeros(12, '\0');
    QByteArray seq;
    // Key bytes 1 to 12 make a wrong key position visible: the 13th byte must use 01 again, D0 xor
    // 01 = D1.
    for (char b = 1; b <= 12; ++b) seq.append(b);
    const struct {
        const char* name;
        QByteArray text;
        QByteArray key;
        QByteArray scrambled;
    } casos[] = {
        {"empty stays empty", QByteArray(), "ABCDEFGHIJKL", QByteArray()},
        {"one byte: xor length, no rotation, xor key", "A", "ABCDEFGHIJKL", QByteArray("\x01", 1)},
        {"second byte rotates by one", "No", zeros, QByteArray("\x4C\xDA", 2)},
        {"rotation runs 0..7 then starts again", QByteArray(9, '\0'), zeros,
         QByteArray("\x09\x12\x24\x48\x90\x21\x42\x84\x09", 9)},
        {"key wraps after 12 bytes", QByteArray(13, '\0'), seq,
         QByteArray("\x0C\x18\x37\x6C\xD5\xA7\x44\x8E\x04\x10\x3F\x64\xD1", 13)},
        {"length counts modulo 256", QByteArray(256, 'A'), zeros, QByteArray(256, 'A').left(1)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.name);
        const QByteArray got = base::encryptBytes(c.text, c.key);
        EXPECT_EQ(got.size(), c.text.size());
        if (c.text.size() == 256)
            EXPECT_EQ(got.left(1), c.scrambled);  // byte 0 unrotated, length 0, key 0
        else
            EXPECT_EQ(got.toHex(), c.scrambled.toHex());
        EXPECT_EQ(base::decryptBytes(got, c.key), c.text);
    }
}

TEST(Scrambling, EveryByteRoundTripsThroughText) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString frase = QString::fromUtf8("Chave€çÃ 123");
    // 255 and 256 sit on both sides of the point where the length byte wraps to 0.
    for (int len : {1, 2, 3, 10, 255, 256}) {
        const QString text = engine::fromCp1252(all.left(len));
        EXPECT_EQ(base::DECRYPT(base::ENCRYPT(text, frase), frase), text) << len;
    }
    // A short key phrase acts as if blank-padded to 12.
    EXPECT_EQ(base::encryptBytes("Sim", "AB"), base::encryptBytes("Sim", "AB          "));
}

// The stored form has a fixed size of 10 whatever the word, and reading gives the word back
// without padding.
TEST(Switches, WordsReadBackUnderTheirPhrase) {
    for (const char* w : {"No", "Nao", "Yes", "Sim", "Si"}) {
        const QString stored = CIFRA_CHAVE(QString::fromLatin1(w), FRASE_PADRAO());
        EXPECT_EQ(stored.size(), 10);
        EXPECT_EQ(DECIFRA_CHAVE(stored, FRASE_PADRAO()), QLatin1String(w));
        EXPECT_NE(DECIFRA_CHAVE(stored, QStringLiteral("OutraFrase12")), QLatin1String(w));
    }
}

// "No" scrambles to 4C DA before the key. Key byte FA turns DA into 20, a blank at the end; key
// byte 6C, the letter l, turns 4C into 20, a blank at the start.
TEST(Switches, AWordWhoseScrambledFormHasBlanksAtItsEndsReadsBackWhole) {
    // Key bytes chosen so that "No" scrambles to a blank at one end.
    const struct {
        const char* name;
        QByteArray frase;
    } casos[] = {
        // (first byte 0x0E: not a blank either, so trimming keeps it)
        {"blank last", QByteArray("B\xFA"
                                  "BCDEFGHIJK")},
        {"blank first", QByteArray("lBCDEFGHIJKL")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.name);
        const QString frase = engine::fromCp1252(c.frase);
        const QString cifrado = base::ENCRYPT(QStringLiteral("No"), frase);
        // Makes sure the phrases still produce the blank this test is about.
        ASSERT_TRUE(cifrado.startsWith(QLatin1Char(' ')) || cifrado.endsWith(QLatin1Char(' ')));
        const QString stored = CIFRA_CHAVE(QStringLiteral("No"), frase);
        // A lost blank changes the length from 2 to 1, and the length enters every byte, so the
        // rest is misread too.
        EXPECT_NE(base::DECRYPT(stored.trimmed(), frase), QLatin1String("No"));  // plain trimming loses it
        EXPECT_EQ(DECIFRA_CHAVE(stored, frase), QLatin1String("No"));
        EXPECT_EQ(DECIFRA_CHAVE(stored.trimmed(), frase), QLatin1String("No"));
    }
}

class FraseChave : public PastaPrograma {};

// The first call finds no C000.KEY and writes it. Later the line end is dropped on reading but the
// blank before it stays, as the twelfth character.
TEST_F(FraseChave, MissingFileIsWrittenWithTheDefaultAndAStoredPhraseIsRead) {
    EXPECT_EQ(FRASE_CHAVE(), FRASE_PADRAO());
    ASSERT_TRUE(QFile::exists(arquivo("C000.KEY")));
    EXPECT_EQ(FRASE_PADRAO().size(), 12);

    QFile f(arquivo("C000.KEY"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QString::fromUtf8("Outra Frase \r\n").toUtf8());
    f.close();
    EXPECT_EQ(FRASE_CHAVE(dir.path()),
              QString::fromUtf8("Outra Frase "));  // the trailing blank is part of it
}
