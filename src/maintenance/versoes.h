// The release check, the installer download and the error-report upload:
// small HTTP clients of the maker's release server, whose address is the
// [ATUALIZACAO] SERVIDOR key of config.ini (HTTPS unless it says otherwise).
// Every request has a time-out and runs a local event loop, so the window
// keeps painting; the HTTP status is checked; a downloaded installer is
// only saved, never started.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>

namespace manut {

// The release server's address, without a trailing "/".
QString SERVIDOR_VERSOES();

// The date that ends a version text (ddmmyyyy); an empty date when the last
// eight characters are not one (earlier than every date).
QDate DATA_DA_VERSAO(const QString& texto);

struct RespostaHttp {
    bool ok = false;  // connected and a 2xx status
    int status = 0;   // 0 when no answer came
    QByteArray corpo;
    QString erro;
    qint64 tamanho = -1;  // Content-Length, -1 when not given
};

using ProgressoBytes = std::function<void(qint64 recebidos)>;

// GET (or HEAD, or POST with a form body) with a time-out in milliseconds.
// With `arquivo`, the body goes into that file instead (written under a
// temporary name and put in place only when whole and the status is 2xx).
RespostaHttp PEDE_HTTP(const QByteArray& metodo, const QString& url, int tempoMs,
                       const QByteArray& corpo = QByteArray(), const QString& arquivo = QString(),
                       const ProgressoBytes& progresso = {});

struct ResultadoVersao {
    bool nova = false;  // a newer release than this program's
    QString texto;      // the version text read, CR LF removed
};

// `origem` "" at start, "Utilitarios" from the menu.
ResultadoVersao PEGA_VERSOES(const QString& origem);
void NOVAS_VERSOES(const QString& origem = QString());
void DOWNLOADVERSOES(const QString& ultima);
// The installer's size from a HEAD request; 0 when the server does not tell it.
qint64 GET_FILE_SIZE(const QString& url);
bool WFSAVEURL(const QString& url, const QString& arquivo, const std::function<void(int)>& barra,
               qint64 tamanho);
void DOWNLOAD(const QString& url, const QString& arquivo);
void ENVIARLOGDEERRO(const QString& log);

// The error-report form body: each name and value percent-encoded, pairs joined by "&".
QByteArray FORMULARIO_LOG(const QString& log, const QString& versao);

// Time-outs (ms) of the start-up check, of the menu and of the download; tests shorten them.
struct TemposHttp {
    int inicio = 2000;
    int menu = 15000;
    int download = 10000;
};
TemposHttp& TEMPOS_HTTP();

}  // namespace manut
