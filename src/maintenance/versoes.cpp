/*
 * Looks up the newest stable version on a release server, offers its installer for download and
 * posts error logs the user agrees to send. Each request goes through PEDE_HTTP, which returns
 * only when the transfer has ended. NOVAS_VERSOES shows what PEGA_VERSOES found, and its button
 * leads through DOWNLOADVERSOES to DOWNLOAD, which asks for the size first and then saves the
 * file. Versions are compared by the date in the last eight characters of their text, and the time
 * limits are shared by all requests.
 */
#include "maintenance/versoes.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

#include "common/fabricante.h"
#include "commonscreens/validacoes.h"
#include "data/ambiente.h"
#include "data/configini.h"
#include "kit/dialog.h"
#include "kit/filedialog.h"
#include "kit/msg.h"

using namespace Qt::Literals::StringLiterals;

namespace manut {

// Returned by reference to one shared object, so a change made by a caller holds for every later
// request.
TemposHttp& TEMPOS_HTTP() {
    static TemposHttp t;
    return t;
}

QString SERVIDOR_VERSOES() {
    QString s = ArquivoIni(CAMINHO_INI()).ler(u"ATUALIZACAO"_s, u"SERVIDOR"_s).trimmed();
    if (s.isEmpty()) s = u"https://"_s + FABRICANTE_SITE();
    if (!s.contains(u"://"_s)) s = u"https://"_s + s;
    while (s.endsWith(u'/')) s.chop(1);
    return s;
}

// Reads the last eight characters as ddmmyyyy: "2.1 05032024" gives 5 March 2024. Text that is too
// short, has a non-digit there or names an impossible day such as 31022024 gives an invalid date,
// which callers must test.
QDate DATA_DA_VERSAO(const QString& texto) {
    const QString d = texto.right(8);
    if (d.size() != 8) return {};
    // toInt alone would accept a sign, reading "+5" as day 5.
    for (QChar c : d)
        if (!c.isDigit()) return {};
    return QDate(d.mid(4, 4).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
}

// Sends one request and waits for its end. The body goes to `corpo`, or to `arquivo` when that is
// given. `ok` needs a 2xx status, no network error and, for a file, a successful save; otherwise
// `erro` says why. A `status` of 0 means that no HTTP answer came.
RespostaHttp PEDE_HTTP(const QByteArray& metodo, const QString& url, int tempoMs, const QByteArray& corpo,
                       const QString& arquivo, const ProgressoBytes& progresso) {
    RespostaHttp r;
    const QUrl u(url);
    if (!u.isValid() || (u.scheme() != u"http"_s && u.scheme() != u"https"_s)) {
        r.erro = u"endereço inválido: "_s + url;
        return r;
    }
    QNetworkAccessManager rede;
    QNetworkRequest pedido(u);
    // Limits the time without any bytes moving, not the whole transfer, so a long download
    // survives as long as data keeps arriving.
    pedido.setTransferTimeout(tempoMs);
    // Redirects are followed, except from https down to http.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The agents the release server knows these requests by.
    pedido.setHeader(QNetworkRequest::UserAgentHeader,
                     metodo == "POST"   ? u"Mozilla/4.0 (compatible; MSIE 5.01; WindowsNT 5.0)"_s
                     : metodo == "HEAD" ? u"HTTP-Get-File-Size"_s
                                        : u"Corvane/"_s + AMB().CVERSAO);
    if (metodo == "POST")
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // download leaves an existing file of that name as it was.
    std::unique_ptr<QSaveFile> saida;
    if (!arquivo.isEmpty()) {
        saida = std::make_unique<QSaveFile>(arquivo);
        // Opened before the request is sent: a place that cannot be written to fails without any
        // network traffic.
        if (!saida->open(QIODevice::WriteOnly)) {
            r.erro = arquivo + u": "_s + saida->errorString();
            return r;
        }
    }
    QNetworkReply* resposta = metodo == "HEAD"   ? rede.head(pedido)
                              : metodo == "POST" ? rede.post(pedido, corpo)
                                                 : rede.get(pedido);
    qint64 recebidos = 0;
    // A failed write does not stop the transfer; it is remembered here and blocks the commit at
    // the end.
    bool falhaEscrita = false;
    QEventLoop laco;
    QObject::connect(resposta, &QNetworkReply::readyRead, [&] {
        const int st = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray parte = resposta->readAll();
        recebidos += parte.size();
        if (saida) {
            // An error page is never written as the file asked for.
            if (st >= 200 && st < 300 && saida->write(parte) != parte.size()) falhaEscrita = true;
        } else {
            r.corpo += parte;
        }
        if (progresso) progresso(recebidos);
    });
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // Without the test, a reply already finished would have sent its quit before the loop began,
    // and the loop would wait forever. User input is held back meanwhile, so no second action can
    // start from a click during the wait.
    if (!resposta->isFinished()) laco.exec(QEventLoop::ExcludeUserInputEvents);
    // Takes what was still buffered after the last readyRead, under the same rules for status and
    // destination.
    const QByteArray resto = resposta->readAll();
    r.status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!resto.isEmpty()) {
        if (saida) {
            if (r.status >= 200 && r.status < 300 && saida->write(resto) != resto.size()) falhaEscrita = true;
        } else {
            r.corpo += resto;
        }
    }
    const QVariant tam = resposta->header(QNetworkRequest::ContentLengthHeader);
    if (tam.isValid()) r.tamanho = tam.toLongLong();
    // The network's own text is kept only when no HTTP answer came; a 404 is reported by its
    // number instead.
    if (resposta->error() != QNetworkReply::NoError && r.status == 0) r.erro = resposta->errorString();
    // The status alone is not enough: a connection lost in the middle of the body still carries
    // the 200 of its headers.
    r.ok = resposta->error() == QNetworkReply::NoError && r.status >= 200 && r.status < 300;
    if (!r.ok && r.erro.isEmpty()) r.erro = u"resposta HTTP "_s + QString::number(r.status);
    resposta->deleteLater();
    if (saida) {
        // Only a complete answer with every write done replaces the target. If the transfer went
        // well but the saving did not, the result turns into a failure that names the file.
        if (r.ok && !falhaEscrita && saida->commit()) return r;
        saida->cancelWriting();
        if (r.ok) {
            r.ok = false;
            r.erro = arquivo + u": não foi possível gravar"_s;
        }
    }
    return r;
}

namespace {
// A line end left at the end of the server's text would fall within the last eight characters and
// make the date unreadable.
QString semQuebras(QString s) {
    s.remove(u"\r\n"_s);
    return s;
}

QDate dataPropria() { return DATA_DA_VERSAO(AMB().CVERSAO.trimmed()); }

// A date as its eight digits, ddmmyyyy.
QString ddmmaaaa(const QString& texto) { return texto.right(8); }
}  // namespace

// Called with "Utilitarios", it asks whatever the setting says and reports failures. Any other
// origin asks only when the setting is "S", and fails silently.
ResultadoVersao PEGA_VERSOES(const QString& origem) {
    ResultadoVersao r;
    const bool menu = origem == u"Utilitarios"_s;
    if (!(AMB().AMB_MOSTRARNVERSAOE == u"S"_s || menu)) return r;
    const RespostaHttp h = PEDE_HTTP("GET", SERVIDOR_VERSOES() + u"/vokr/versoes/estavel.txt"_s,
                                     menu ? TEMPOS_HTTP().menu : TEMPOS_HTTP().inicio);
    if (!h.ok) {
        if (menu)
            kit::MsgAlert(
                u"Não consegui pegar as informações sobre a última versão do sistema, verifique sua "
                u"conexão com a internet, caso o problema persista entre em contato com nosso suporte "
                u"técnico."_s,
                u"Informação"_s);
        return r;
    }
    if (h.corpo.isEmpty()) {
        if (menu) kit::MsgAlert(u"Não consegui pegar os dados da versão."_s, u"Informação"_s);
        return r;
    }
    r.texto = semQuebras(QString::fromUtf8(h.corpo));
    const QDate servidor = DATA_DA_VERSAO(r.texto);
    // Compared as dates, not as digits: 05032024 is newer than 10022024. The same date is not new.
    // If the program's own date is unreadable it is null, which sorts before any valid date, so a
    // valid server date then counts as new.
    r.nova = servidor.isValid() && servidor > dataPropria();
    return r;
}

void NOVAS_VERSOES(const QString& origem) {
    const bool menu = origem == u"Utilitarios"_s;
    // Only "N" stops here; another value that is not "S" passes, but PEGA_VERSOES then returns
    // without a request and the window stays closed.
    if (!menu && AMB().AMB_MOSTRARNVERSAOE == u"N"_s) return;
    ResultadoVersao v;
    try {
        kit::MsgRun(u"Aguarde...."_s, u"Aguarde verificando se existem novas versões disponíveis"_s,
                    [&](kit::WaitBox&) { v = PEGA_VERSOES(origem); });
    } catch (const std::exception&) {
        return;
    }
    // From the menu the window opens even with nothing new, with the download button disabled.
    if (!menu && !v.nova) return;
    kit::Dialog d(u"fTela_Versoes"_s, u"Versão Atual"_s);
    d.heading(u"Versão Atual"_s);
    d.field(u"Versao"_s, u"Última Versão Estável:"_s, kit::FieldKind::ReadOnly).value(v.texto).width(40);
    d.button(u"Download"_s, u"Fazer Download"_s)
        .picture(u"bmpDownload"_s)
        .enabled(v.nova)
        .action([texto = v.texto](kit::Dialog&) { DOWNLOADVERSOES(texto); });
    d.button(u"Site"_s, u"Ir Para Página de Atualizações na Internet"_s)
        .picture(u"bmpSite"_s)
        .action([](kit::Dialog&) { ABREURL(SERVIDOR_VERSOES() + u"/vokr"_s); });
    d.button(u"Fechar"_s, u"&Fechar"_s).cancel().action([](kit::Dialog& dd) { dd.close(); });
    d.exec();
}

void DOWNLOADVERSOES(const QString& ultima) {
    if (!kit::MsgYesNo(u"Já fez o backup dos dados e gravou em um local seguro ?"_s, u"Confirmação"_s)) {
        kit::MsgInfo(
            u"Faça o backup dos dados antes de atualizar o programa, e não se esqueça de fazer o backup "
            u"todos os dias."_s,
            u"Informação"_s);
        return;
    }
    if (!kit::MsgYesNo(u"Tem certeza que deseja fazer o download e  instalar essa nova versão ?"_s,
                       u"Informações"_s))
        return;
    const RespostaHttp h =
        PEDE_HTTP("GET", SERVIDOR_VERSOES() + u"/vokr/versoes/requerb.txt"_s, TEMPOS_HTTP().menu);
    if (!h.ok) {
        kit::MsgAlert(
            u"Não consegui pegar as informações sobre o requerimento da versão a ser instalada, tente "
            u"novamente mais tarde, caso o problema persista entre em contato com nosso suporte "
            u"técnico."_s,
            u"Informação"_s);
        return;
    }
    const QString requerida = semQuebras(QString::fromUtf8(h.corpo));
    const QDate dr = DATA_DA_VERSAO(requerida);
    // With the program at 05032024, a requirement of 01062024 stops the download; a requirement of
    // the same date lets it go on.
    if (dr.isValid() && dr > dataPropria()) {
        kit::MsgAlert(u"Para instalar a versão "_s + ultima +
                          u" é necessário ter instalado pelo menos a versão "_s + requerida +
                          u" primeiro você deverá atualizar o sistema para a versão "_s + requerida +
                          u" essa atualização deve ser feita pela nossa página de atualizações."_s,
                      u"Informação"_s);
        return;
    }
    // The version's date names the installer both on the server and as the suggested local name: a
    // text ending in 05032024 gives 05032024.exe.
    const QString nome = ddmmaaaa(ultima) + u".exe"_s;
    const QString arquivo = kit::getSaveFile(u"Escolha um local para gravar o instalador."_s, u"*.exe"_s,
                                             QDir::current().filePath(nome));
    if (arquivo.trimmed().isEmpty()) return;
    DOWNLOAD(SERVIDOR_VERSOES() + u"/vokr/"_s + nome, arquivo);
}

// 0 stands for an unknown size: empty address, failed request or no length in the answer.
qint64 GET_FILE_SIZE(const QString& url) {
    if (url.trimmed().isEmpty()) return 0;
    const RespostaHttp h = PEDE_HTTP("HEAD", url, TEMPOS_HTTP().download);
    return h.ok && h.tamanho > 0 ? h.tamanho : 0;
}

// `barra` receives the percentage plus one, capped at 99: 500 of 2000 bytes give 26, and all 2000
// give 101, shown as 99.
bool WFSAVEURL(const QString& url, const QString& arquivo, const std::function<void(int)>& barra,
               qint64 tamanho) {
    const RespostaHttp h = PEDE_HTTP("GET", url, TEMPOS_HTTP().download, {}, arquivo, [&](qint64 recebidos) {
        // A size of 0 leaves the bar at 1.
        if (barra) barra(std::min<int>(99, tamanho > 0 ? int(recebidos * 100 / tamanho) + 1 : 1));
    });
    return h.ok;
}

void DOWNLOAD(const QString& url, const QString& arquivo) {
    // Needed only for the progress bar; when it is 0 the download still runs.
    const qint64 tamanho = GET_FILE_SIZE(url);
    bool ok = false;
    kit::MsgRun(u"Aguarde a finalização do download"_s, u"Aguarde.... fazendo download do arquivo"_s,
                [&](kit::WaitBox& box) {
                    box.setProgress(0, 99);
                    ok = WFSAVEURL(
                        url, arquivo, [&box](int v) { box.setProgress(v, 99); }, tamanho);
                });
    if (ok)
        // The installer is not started from here: the user runs it, knowing where it is.
        kit::MsgInfo(
            u"Download efetuado com sucesso. O instalador da atualização foi gravado em "_s + arquivo +
                u". Feche o programa e execute o instalador para fazer a instalação da atualização."_s,
            u"Informação"_s);
    else
        kit::MsgAlert(
            u"Não foi possível fazer o download, tente novamente, caso o problema venha a persistir, "
            u"entre em contato com o suporte técnico."_s,
            u"Informação"_s);
}

// Values are percent-encoded so that the log's own separators cannot split the form: "a&b=c"
// travels as "a%26b%3Dc".
QByteArray FORMULARIO_LOG(const QString& log, const QString& versao) {
    auto par = [](const char* nome, const QString& valor) {
        return QByteArray(nome) + '=' + QUrl::toPercentEncoding(valor);
    };
    return par("log", log) + '&' + par("sistema", u"vokr"_s) + '&' + par("versao", versao);
}

void ENVIARLOGDEERRO(const QString& log) {
    // What will be sent is shown, and No is the default.
    const QString pergunta = u"Deseja enviar o arquivo de erro para o suporte técnico ?"_s + u"\r\n"_s +
                             u"Para enviar essas informações é necessário estar conectado a internet,"_s +
                             u"ao receber o arquivo vamos analisar os dados e se for necessário vamos fazer "
                             u"as devidas correções e "
                             u"lançar uma nova versão do sistema. "_s +
                             u"Qualquer dúvida entre em contato com o suporte técnico."_s +
                             u"\r\n\r\nSerá enviado:\r\n"_s + log;
    if (!kit::MsgYesNo(pergunta, u"Ocorreu um Erro no Sistema"_s)) return;
    const RespostaHttp h = PEDE_HTTP("POST", SERVIDOR_VERSOES() + u"/logs/log.php"_s, TEMPOS_HTTP().menu,
                                     FORMULARIO_LOG(log, AMB().CVERSAO));
    // A 2xx answer is not enough; the server confirms receipt with a body of exactly "true".
    if (h.ok && h.corpo == "true")
        kit::MsgInfo(u"Dados enviados."_s, u"Informação"_s);
    else
        kit::MsgInfo(u"Não foi possível enviar os dados."_s, u"Informação"_s);
}

}  // namespace manut
