// config.ini: our own small INI reader and writer. Section and key names are
// found without regard to letter case, values are kept as written (no
// backslash or case changes), comments, unknown keys and the file's line
// endings survive a write, and a failed write leaves the file as it was.
#pragma once

#include <QDir>
#include <QList>
#include <QString>

#include "data/ambiente.h"

class ArquivoIni {
public:
    ArquivoIni() = default;
    // Reads the file; a missing or unreadable file reads as empty.
    explicit ArquivoIni(const QString& caminho);

    const QString& caminho() const { return caminho_; }

    // The key's value with surrounding blanks removed; `achou` tells whether
    // the key exists. The first of repeated keys counts.
    QString ler(const QString& secao, const QString& chave, bool* achou = nullptr) const;
    // Sets the key, adding the section or key when missing. An existing key
    // keeps the spelling it has in the file.
    void escrever(const QString& secao, const QString& chave, const QString& valor);
    // Writes the whole file at once (with the rights of the file it
    // replaces); false when it could not be written, the system's reason
    // in `motivo`.
    bool salvar(QString* motivo = nullptr) const;

    QString texto() const;  // the file's text as it would be saved

private:
    struct Linha {
        QString bruta;  // the line as read (for comments and other lines)
        QString secao;  // section it belongs to ([NAME] lines: the name)
        QString chave;  // empty unless a key line
        QString valor;
        bool cabecalho = false;
    };
    int acha(const QString& secao, const QString& chave) const;

    QString caminho_;
    QList<Linha> linhas_;
    bool crlf_ = true;   // line ending of the file (new files: CR LF)
    bool utf8_ = false;  // text encoding of the file (new files: Windows-1252)
    bool bom_ = false;   // a UTF-8 file that starts with a byte-order mark keeps it
};

// The program folder: the folder the program was started in.
QString PASTA_PROGRAMA();

// The settings file of a folder: an existing file named config.ini in any
// letter case, else <folder>/config.ini.
QString CAMINHO_INI(const QString& pasta = PASTA_PROGRAMA());

// Creates config.ini with every section and key at its default when no file
// of that name exists in the folder in any letter case. A file that could
// not be made is said in the words answered (for the shell to show); empty
// when made or already there.
QString CRIAINI(const QString& pasta = PASTA_PROGRAMA());

// Reads every key into its settings variable: text as written ("" when
// missing), whole numbers as the leading integer, decimals converted.
void LERINI(Ambiente& a = AMB(), const QString& pasta = PASTA_PROGRAMA());

// Writes one key and assigns the trimmed value to the settings variable of
// that name (looked up without regard to case; an unknown name changes no
// variable). Number variables take the text converted by their type. A
// file that could not be written keeps what it held, and the variable still
// changes for this run: the answer is then why, in the words of
// configNaoGravada, for the screen to show; empty when written.
QString GRAVARINI(const QString& secao, const QString& chave, const QString& valor, const QString& variavel);
QString GRAVARINI(const QString& secao, const QString& chave, const QString& valor, const QString& variavel,
                  Ambiente& a, const QString& pasta);

// What the user is told of settings that could not be written to the file
// `arquivo` (`motivo`: the system's reason): they hold only until the
// program closes.
QString configNaoGravada(const QString& arquivo, const QString& motivo);
