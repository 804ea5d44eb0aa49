// Release check, installer download and error-report upload against a local
// HTTP server started by the test.
#include <QElapsedTimer>
#include <QUrlQuery>

#include "commonscreens/validacoes.h"
#include "kit/msg.h"
#include "maintenance/servidor.h"
#include "maintenance/versoes.h"
#include "support/pasta.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Ties the program's test folder to one local server: config.ini sends the requests to srv, each
// test loads srv.respostas by path, queues the user's replies in script, and then reads back the
// shown messages and srv.pedidos. Replies and dialog handlers must be in place before the call,
// because the dialogs have run to their end when it returns.
class Versoes : public PastaPrograma {
protected:
    // The base set-up comes first because grava writes into the program folder. The short HTTP
    // times let the silent-server case end within its 5000 ms limit, and "S" keeps the start-up
    // check on until VerificacaoNaInicializacao sets it to "N".
    void SetUp() override {
        PastaPrograma::SetUp();
        grava(u"config.ini"_s, ("[ATUALIZACAO]\r\nSERVIDOR=" + srv.endereco() + "\r\n").toUtf8());
        manut::TEMPOS_HTTP() = {400, 600, 600};
        AMB().AMB_MOSTRARNVERSAOE = u"S"_s;
    }
    // The HTTP times live outside the fixture, so they are reset here; otherwise the next test
    // would inherit the short ones.
    void TearDown() override {
        manut::TEMPOS_HTTP() = {};
        PastaPrograma::TearDown();
    }
    // Leaves out the yes/no questions, so that size() and index 0 speak of notices alone, however
    // many confirmations came before them.
    QStringList avisos() const {
        QStringList r;
        for (const kit::Shown& m : script->messages())
            if (m.kind != u"yesno"_s && m.kind != u"noyes"_s) r << m.text;
        return r;
    }
    // Built with the fixture, before SetUp asks for its address; gtest makes a new fixture per
    // test, so requests do not carry over.
    ServidorTeste srv;
};

}  // namespace

TEST_F(Versoes, VerificacaoPeloMenu) {
    struct Caso {
        const char* nome;
        int status;
        QByteArray corpo;
        bool mudo;
        bool nova;
        const char* versaoMostrada;
        const char* aviso;
    };
    // In the second row the line break inside the body must vanish: "4.1.0-\r\n15032017" is shown
    // as 4.1.0-15032017. The 404 body ends in digits that could pass for a release date, yet its
    // row expects an empty version and no download.
    const Caso casos[] = {
        {"mesma data", 200, "4.0.3-28122016\r\n", false, false, "4.0.3-28122016", nullptr},
        {"mais nova", 200, "4.1.0-\r\n15032017", false, true, "4.1.0-15032017", nullptr},
        {"mais velha", 200, "3.0.15-09042015", false, false, "3.0.15-09042015", nullptr},
        {"404", 404, "<html>nada 31122099</html>", false, false, "", "Não consegui pegar as informações"},
        {"tempo esgotado", 200, "", true, false, "", "Não consegui pegar as informações"},
        {"vazio", 200, "", false, false, "", "Não consegui pegar os dados da versão."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script->clear();
        srv.respostas["/vokr/versoes/estavel.txt"] = {c.status, c.corpo, {}, false};
        // Set again on each pass, so the silence of the timeout case does not carry over to the
        // empty-body case after it.
        srv.caminhoMudo = c.mudo ? "/vokr/versoes/estavel.txt" : "/mudo";
        bool abriu = false;
        // From the menu the dialog opens even when the check fails, with a blank version and
        // Download disabled. The expectations in here would be skipped if it never opened, which
        // is why abriu is checked afterwards.
        script->onDialogOnce(u"fTela_Versoes"_s, [&](kit::Dialog& d) {
            abriu = true;
            EXPECT_EQ(d.title(), u"Versão Atual"_s);
            EXPECT_EQ(d.text(u"Versao"_s).trimmed(), QString::fromUtf8(c.versaoMostrada));
            EXPECT_EQ(d.isEnabled(u"Download"_s), c.nova);
            d.press(u"Fechar"_s);
        });
        QElapsedTimer t;
        t.start();
        manut::NOVAS_VERSOES(u"Utilitarios"_s);
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_TRUE(abriu);
        EXPECT_EQ(script->waitTexts().value(0),
                  u"Aguarde verificando se existem novas versões disponíveis"_s);
        if (c.aviso)
            EXPECT_TRUE(avisos().value(0).startsWith(QString::fromUtf8(c.aviso)))
                << avisos().join(u'|').toStdString();
        else
            EXPECT_TRUE(avisos().isEmpty());
    }
}

TEST_F(Versoes, VerificacaoNaInicializacao) {
    // Failures are silent; only a newer release opens the dialog.
    srv.respostas["/vokr/versoes/estavel.txt"] = {500, "erro", {}, false};
    manut::NOVAS_VERSOES();
    EXPECT_TRUE(script->messages().isEmpty());
    EXPECT_TRUE(script->dialogs().isEmpty());

    srv.respostas["/vokr/versoes/estavel.txt"] = {200, "4.1.0-15032017", {}, false};
    script->onDialogOnce(u"fTela_Versoes"_s, [](kit::Dialog& d) { d.press(u"Fechar"_s); });
    manut::NOVAS_VERSOES();
    // Nothing was cleared between the two calls, so a single name also proves that the failed
    // check opened no dialog.
    EXPECT_EQ(script->dialogNames(), QStringList{u"fTela_Versoes"_s});

    // Switched off: not even the wait box, and no request.
    script->clear();
    AMB().AMB_MOSTRARNVERSAOE = u"N"_s;
    // The two checks above already left requests on the server, so the count is compared with this
    // one and not with zero.
    const int antes = int(srv.pedidos.size());
    manut::NOVAS_VERSOES();
    EXPECT_TRUE(script->waitTexts().isEmpty());
    EXPECT_EQ(srv.pedidos.size(), antes);
}

// The digits after the dash name the installer: 4.1.0-15032017 leads to /vokr/15032017.exe and to
// the same name suggested in the file chooser. The required release, 4.0.0-01012016, does not
// stand in the way here, and the two true answers confirm the questions asked before the chooser.
TEST_F(Versoes, DownloadGravaOInstaladorSemExecutar) {
    srv.respostas["/vokr/versoes/estavel.txt"] = {200, "4.1.0-15032017", {}, false};
    srv.respostas["/vokr/versoes/requerb.txt"] = {200, "4.0.0-01012016", {}, false};
    srv.respostas["/vokr/15032017.exe"] = {200, QByteArray(200000, 'x'), {}, false};
    const QString destino = arquivo(u"instalador.exe"_s);
    script->onDialogOnce(u"fTela_Versoes"_s, [](kit::Dialog& d) { d.press(u"Download"_s); });
    script->answer(true);
    script->answer(true);
    script->chooseFile(destino);
    manut::NOVAS_VERSOES(u"Utilitarios"_s);
    EXPECT_EQ(QFileInfo(destino).size(), 200000);
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(avisos()[0].startsWith(u"Download efetuado com sucesso"_s));
    EXPECT_TRUE(avisos()[0].contains(destino));
    EXPECT_EQ(script->fileChoosers().value(0).title, u"Escolha um local para gravar o instalador."_s);
    EXPECT_TRUE(script->fileChoosers().value(0).startDir.endsWith(u"15032017.exe"_s));
    EXPECT_TRUE(srv.pedidos.last().startsWith("GET /vokr/15032017.exe"));

    // An error page is not an installer: nothing saved, failure said.
    script->clear();
    // The copy saved above has to go first, or the check that nothing was written would find it.
    QFile::remove(destino);
    srv.respostas.remove("/vokr/15032017.exe");
    manut::DOWNLOAD(srv.endereco() + u"/vokr/15032017.exe"_s, destino);
    EXPECT_FALSE(QFileInfo::exists(destino));
    EXPECT_TRUE(avisos().value(0).startsWith(u"Não foi possível fazer o download"_s));
}

// Each of the three calls ends before the file chooser or the download. The first fills both
// versions into its message, with the line ending of the requirement file stripped from the text.
TEST_F(Versoes, RequisitoDaVersaoBloqueia) {
    // A required release newer than this program.
    srv.respostas["/vokr/versoes/requerb.txt"] = {200, "4.0.9-01022017\r\n", {}, false};
    script->answer(true);
    script->answer(true);
    manut::DOWNLOADVERSOES(u"4.1.0-15032017"_s);
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(
        avisos()[0].startsWith(u"Para instalar a versão 4.1.0-15032017 é necessário ter instalado pelo "
                               u"menos a versão 4.0.9-01022017"_s));
    EXPECT_TRUE(script->fileChoosers().isEmpty());

    // The server down: the requirement warning, nothing saved.
    script->clear();
    srv.respostas.remove("/vokr/versoes/requerb.txt");
    script->answer(true);
    script->answer(true);
    manut::DOWNLOADVERSOES(u"4.1.0-15032017"_s);
    EXPECT_TRUE(avisos().value(0).startsWith(u"Não consegui pegar as informações sobre o requerimento"_s));
    EXPECT_TRUE(script->fileChoosers().isEmpty());

    // No backup yet: advice, nothing asked of the server.
    script->clear();
    const int antes = int(srv.pedidos.size());
    // One refusal is enough: the backup question is the first one asked, and no second answer is
    // queued.
    script->answer(false);
    manut::DOWNLOADVERSOES(u"4.1.0-15032017"_s);
    EXPECT_TRUE(avisos().value(0).startsWith(u"Faça o backup dos dados"_s));
    EXPECT_EQ(srv.pedidos.size(), antes);
}

// The size comes from the response header and not from the body: /b.exe has three bytes but
// announces no length, so the result is 0. A missing file also gives 0, so callers cannot tell the
// two apart. The first request must be a HEAD, which fetches no content.
TEST_F(Versoes, TamanhoPeloCabecalhoEmQualquerCaixa) {
    srv.respostas["/a.exe"] = {200, "1234567", "content-length: 7\r\n", true};
    srv.respostas["/b.exe"] = {200, "123", {}, true};
    EXPECT_EQ(manut::GET_FILE_SIZE(srv.endereco() + u"/a.exe"_s), 7);
    EXPECT_EQ(manut::GET_FILE_SIZE(srv.endereco() + u"/b.exe"_s), 0);
    EXPECT_EQ(manut::GET_FILE_SIZE(srv.endereco() + u"/nao-existe.exe"_s), 0);
    EXPECT_TRUE(srv.pedidos.first().startsWith("HEAD /a.exe HTTP/1.1"));
}

TEST_F(Versoes, EnvioDoLogDeErro) {
    // Holds "=", "&", a line break and accented letters, which would split or garble the form
    // field if they went out unescaped.
    const QString log = u"Erro: a=1 & b=2\r\nlinha 2 ção"_s;
    // Default No: nothing goes out.
    script->allowDefaultAnswers();
    manut::ENVIARLOGDEERRO(log);
    EXPECT_TRUE(srv.pedidos.isEmpty());
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].kind, u"yesno"_s);
    EXPECT_TRUE(script->messages()[0].text.contains(log));

    // Both replies arrive with status 200, so it is the body that decides between success and
    // failure.
    const struct {
        QByteArray resposta;
        const char* aviso;
    } casos[] = {{"true", "Dados enviados."}, {"false", "Não foi possível enviar os dados."}};
    for (const auto& c : casos) {
        script->clear();
        srv.pedidos.clear();
        srv.respostas["/logs/log.php"] = {200, c.resposta, {}, false};
        script->answer(true);
        manut::ENVIARLOGDEERRO(log);
        EXPECT_EQ(avisos(), QStringList{QString::fromUtf8(c.aviso)});
        ASSERT_EQ(srv.pedidos.size(), 1);
        const QByteArray p = srv.pedidos[0];
        EXPECT_TRUE(p.startsWith("POST /logs/log.php"));
        EXPECT_TRUE(p.toLower().contains("content-type: application/x-www-form-urlencoded"));
        EXPECT_TRUE(p.contains("User-Agent: Mozilla/4.0 (compatible; MSIE 5.01; WindowsNT 5.0)"));
        // The body starts after the blank line that ends the headers; the 4 skips "\r\n\r\n".
        const QByteArray corpo = p.mid(p.indexOf("\r\n\r\n") + 4);
        const QUrlQuery q(QString::fromLatin1(corpo));
        // FullyDecoded also turns escaped control characters and separators back into text.
        // QUrlQuery does not read "+" as a space, so a log encoded that way would not match.
        EXPECT_EQ(q.queryItemValue(u"log"_s, QUrl::FullyDecoded), log);
        EXPECT_EQ(q.queryItemValue(u"sistema"_s), u"vokr"_s);
        EXPECT_EQ(q.queryItemValue(u"versao"_s), AMB().CVERSAO);
        EXPECT_TRUE(corpo.startsWith("log="));
    }
}
