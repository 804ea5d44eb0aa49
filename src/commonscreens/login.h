// Sign-in: the login dialog, the check of a login and password against
// USU00, the end of the program, and the stored form of passwords.
//
// Passwords are kept as salted PBKDF2-HMAC-SHA256 hashes in USU_Hash
// ("pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>"), with USU_Senha
// left blank. A row written by an older release still holds the password as
// typed in USU_Senha (USU_Hash blank); it is accepted by equality once and
// rewritten hashed.
#pragma once

#include <QString>

// The login dialog "fLogin". Returns once a user signed in (AMB_CODUSU set);
// closing it any other way ends the program (FQUIT).
void TELA_LOGIN();

// True, with AMB_CODUSU set, when the login (letter case counts) names an
// active user whose password matches. Only the first row with that login is
// tried. A password stored as typed is rewritten hashed on success.
bool CHECA_LOGIN(const QString& login, const QString& senha);

// Closes all tables and ends the program (kit::ProgramEnd).
[[noreturn]] void FQUIT();

// A password as it is compared and hashed: at most 10 characters, without
// the blanks a fixed-width field pads it with.
QString SENHA_NORMAL(const QString& senha);

// The stored form of a password: a fresh random salt each call.
QString HASH_SENHA(const QString& senha);
// True when `senha` matches a stored form made by HASH_SENHA. A malformed
// stored form never matches.
bool CONFERE_SENHA(const QString& senha, const QString& armazenado);
// Iterations of new hashes (stored in each hash, so old ones stay readable).
// Tests lower it to run quickly; the default suits an interactive sign-in.
void DEFINE_ITERACOES_SENHA(int n);

// Field of USU00 that holds the hash (appended after the fields of older
// releases).
QString CAMPO_HASH();
// What `USU_Senha` holds once the password is hashed: characters no keyboard
// types, so an older release reading the same table never lets a blank or
// guessed password in.
QString SENHA_BLOQUEADA();

// Adds USU_Hash to a USU00 of `pasta` (empty = current folder) written by an
// older release, keeping its rows, and rebuilds its index file. Nothing when
// the table is missing or already has the field. False when the table is in
// use elsewhere (the next start tries again) or the copy failed; the old
// table is then left as it was.
bool ATUALIZA_USU00(const QString& pasta);

// Registers the access screens by name for the menu: MANUT_PER,
// CONFIG_LOGIN, CONFIG_LOG, CONFIG_PER, CONSULTA_LOG.
void REGISTRA_ACESSO();
