#include "shell/vokr.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include "common/pictures.h"
#include "common/routines.h"
#include "commonscreens/login.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/configini.h"
#include "data/seguranca.h"
#include "data/trava.h"
#include "engine/osfile.h"
#include "engine/table.h"
#include "kit/kit.h"
#include "kit/mainwindow.h"
#include "kit/msg.h"
#include "shell/errsys.h"
#include "shell/menu.h"
#include "shell/unicacopia.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QFont fonte(const QStringList& familias, int altura, bool negrito) {
    QFont f;
    f.setFamilies(familias);
    f.setPixelSize(altura);
    f.setBold(negrito);
    return f;
}

// Arial and Courier New, or their metric-compatible Liberation fonts.
const QStringList ARIAL = {u"Arial"_s, u"Liberation Sans"_s};
const QStringList COURIER = {u"Courier New"_s, u"Liberation Mono"_s};

void idioma() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (!QCoreApplication::instance()) return;
    static QTranslator* tradutor = nullptr;
    if (tradutor) return;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), u"qtbase"_s, u"_"_s,
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(t);
    tradutor = t;
}

// F11 and F12 wait for the login step: from the login box nobody reaches
// the products' costs or a customer's accounts.
bool& teclasLiberadas() {
    static bool liberadas = false;
    return liberadas;
}

void teclaGlobal(int tecla, NomeRotina rotina, const QVariantList& argumentos) {
    kit::setAppHotKey(tecla, [=] {
        if (!teclasLiberadas()) return;
        PROTEGIDO([&] {
            NivelRotina nivel(rotina.texto(), __FILE__, __LINE__);
            CHAMA_ROTINA(rotina, argumentos);
        });
    });
}

void teclasGlobais() {
    teclaGlobal(Qt::Key_F12, Rotina::BUSCA_PRO, {u"Consulta F12"_s});
    teclaGlobal(Qt::Key_F11, Rotina::SITUACAOFINANCEIRACLI, {});
}

void fontes() {
    Ambiente& a = AMB();
    a.OFONTEPADRAO = fonte(ARIAL, 12, true);
    a.OFONTETITULO = fonte(ARIAL, 16, true);
    a.OFONTEGETS = fonte(COURIER, 13, false);
    a.OFONTEGETGRANDE = fonte(ARIAL, 22, true);
    kit::Fonts& k = kit::fonts();
    k.standard = a.OFONTEPADRAO;
    k.title = a.OFONTETITULO;
    k.gets = a.OFONTEGETS;
    k.big = a.OFONTEGETGRANDE;
}

// Until the upgrade steps exist, a folder without VERSAO.DBF gets one holding
// the program's version, as a new installation does.
void versaoSeFaltar() {
    const QString caminho = engine::Table::resolvePath(QDir(PASTA_PROGRAMA()).filePath(u"VERSAO.DBF"_s));
    if (QFileInfo::exists(caminho)) return;
    engine::Table::create(caminho, {{u"VERSAO"_s, engine::FieldType::Character, 30, 0}});
    auto t = engine::Table::open(caminho, engine::OpenMode::Exclusive);
    if (t->append()) {
        TravaLinha trava = TravaLinha::adota(*t);
        t->setValue(u"VERSAO"_s, AMB().CVERSAO);
        t->commit();
    }
}

void checaVersao() {
    NivelRotina nivel(u"CHECA_VERSAO"_s, __FILE__, __LINE__);
    if (EXISTE_ROTINA(Rotina::CHECA_VERSAO))
        CHAMA_ROTINA(Rotina::CHECA_VERSAO);
    else
        versaoSeFaltar();
}

void linhasCabecalho() {
    OPEN_FILES({u"CAB"_s});
    if (!ISOPEN(u"CAB"_s)) return;
    engine::Table& t = engine::areas().area(u"CAB"_s);
    t.goTop();
    if (!t.eof()) {
        Ambiente& a = AMB();
        QString* linhas[] = {&a.AMB_CABEC800, &a.AMB_CABEC801, &a.AMB_CABEC802, &a.AMB_CABEC803,
                             &a.AMB_CABEC804, &a.AMB_CABEC400, &a.AMB_CABEC401, &a.AMB_CABEC402,
                             &a.AMB_CABEC403, &a.AMB_CABEC404, &a.AMB_CABEC480, &a.AMB_CABEC481,
                             &a.AMB_CABEC482, &a.AMB_CABEC483, &a.AMB_CABEC484};
        const char* campos[] = {"CAB_800", "CAB_801", "CAB_802", "CAB_803", "CAB_804",
                                "CAB_400", "CAB_401", "CAB_402", "CAB_403", "CAB_404",
                                "CAB_480", "CAB_481", "CAB_482", "CAB_483", "CAB_484"};
        for (int i = 0; i < 15; ++i) *linhas[i] = t.str(QString::fromLatin1(campos[i]));
    }
    engine::areas().close(u"CAB"_s);
}

void chavesSeguranca() {
    Ambiente& a = AMB();
    // Every switch is on until the row says otherwise: a read that fails, and
    // the start going on past the error box, still asks for the login.
    a.AMB_LOGINSN = a.AMB_PERSN = a.AMB_LOGSN = u"S"_s;
    // An unreadable row reads as blank fields, which count as switched on.
    QString c1, c2, c3;
    OPEN_FILES({u"C00"_s});
    if (ISOPEN(u"C00"_s)) {
        engine::Table& t = engine::areas().area(u"C00"_s);
        t.goTop();
        if (!t.eof()) {
            const QString frase = FRASE_CHAVE(CAMINHO_DADOS());
            c1 = DECIFRA_CHAVE(t.str(u"C_1"_s), frase);
            c2 = DECIFRA_CHAVE(t.str(u"C_2"_s), frase);
            c3 = DECIFRA_CHAVE(t.str(u"C_3"_s), frase);
        }
        engine::areas().close(u"C00"_s);
    }
    a.AMB_LOGINSN = c1.startsWith(u"No"_s) ? u"N"_s : u"S"_s;
    a.AMB_PERSN = c2.startsWith(u"Nao"_s) ? u"N"_s : u"S"_s;
    a.AMB_LOGSN = c3.startsWith(u"No"_s) ? u"N"_s : u"S"_s;
}

void login() {
    // Skipped only when the switch was read as off.
    if (AMB().AMB_LOGINSN == u"N"_s) return;
    NivelRotina nivel(u"TELA_LOGIN"_s, __FILE__, __LINE__);
    TELA_LOGIN();  // returns only for a signed-in user
}

void dadosEmpresa() {
    OPEN_FILES({u"EMP"_s});
    if (ISOPEN(u"EMP"_s)) {
        engine::Table& t = engine::areas().area(u"EMP"_s);
        t.goTop();
        if (!t.eof()) {
            Ambiente& a = AMB();
            // Trailing blanks of the fields are dropped: the values are shown and printed as text.
            auto campo = [&](const char* nome) {
                QString s = t.str(QString::fromLatin1(nome));
                while (s.endsWith(u' ')) s.chop(1);
                return s;
            };
            a.AMB_NOMEE = campo("EMP_NOME");
            a.AMB_CNPJE = campo("EMP_CNPJ");
            a.AMB_ENDERE = campo("EMP_ENDER");
            a.AMB_BAIRROE = campo("EMP_BAIRRO");
            a.AMB_CIDE = campo("EMP_CID");
            a.AMB_UFE = campo("EMP_UF");
            a.AMB_FONEE = campo("EMP_FONE");
            a.AMB_EMAILE = campo("EMP_EMAIL");
            a.AMB_HOMEPE = campo("EMP_HOMEP");
            a.AMB_OBSE = campo("EMP_OBS");
        }
    }
    CLOSE_ALL();
}

// A damaged table is named before any screen meets it as a table error.
void avisaTabelasDanificadas() {
    const QStringList danificadas = TABELAS_DANIFICADAS();
    DANIFICADAS_AVISADAS(danificadas);
    if (danificadas.isEmpty()) return;
    kit::MsgAlert(TEXTO_DANIFICADAS(danificadas), u"Atenção"_s);
}

// A start-up step under the error handler: "&Quit" ends the program,
// "&Default" lets the start go on without the step.
void passo(const std::function<void()>& f) { PROTEGIDO(f); }

}  // namespace

// ---------------------------------------------------------------------------

Aplicacao::Aplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacao::notify(QObject* receptor, QEvent* evento) {
    // Every event runs under the error handler; the end of the program
    // (asked for, or "&Quit" in the error box) leaves the event loop.
    bool tratado = false;
    try {
        PROTEGIDO([&] { tratado = QApplication::notify(receptor, evento); });
    } catch (const kit::ProgramEnd& fim) {
        try {
            CLOSE_ALL();
        } catch (...) {
        }
        QCoreApplication::exit(fim.code);
        return false;
    }
    return tratado;
}

QString NOME_PROGRAMA() {
    if (QCoreApplication::instance()) return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return u"vokr"_s;
}

bool PREPARA_INICIO() {
    NivelRotina nivel(u"MAIN"_s, __FILE__, __LINE__);
    // 2: the settings object exists (AMB()); 3: language.
    idioma();
    // 4: deleted rows hidden, dd/mm/yyyy with the century and the 1960 pivot
    // are how the engine and the kit always work.
    // 5: F12 product query, F11 customer's financial situation (working
    // once the login step is passed).
    teclasLiberadas() = false;
    teclasGlobais();
    // 6, 7: fonts, icon and look.
    fontes();
    if (QCoreApplication::instance() && !kit::headless()) {
        QApplication::setWindowIcon(QIcon(kit::resourcePicture(u"ICO"_s)));
        kit::applyLook();
    }
    // 8: one running copy per program folder.
    if (!UNICA_COPIA(PASTA_PROGRAMA(), NOME_PROGRAMA())) {
        kit::MsgInfo(u"O programa já está aberto, verifique na barra do Windows.  "_s, u" Atenção "_s);
        return false;
    }
    // 9: config.ini with its defaults when missing.
    passo([] {
        if (const QString naoCriado = CRIAINI(); !naoCriado.isEmpty()) kit::MsgAlert(naoCriado, u"Atenção"_s);
    });
    // Files the upgrade and the table creation make whose rights the file
    // system refuses are named once the tables are made.
    engine::os::NarrowRights estreitos;
    // 10: data version of the program folder.
    passo(checaVersao);
    // 11, 12: every settings variable from its initial value, then the file.
    passo([] {
        Ambiente& a = AMB();
        for (const ChaveIni& c : CHAVES_INI())
            if (c.tipo != TipoIni::NaoLido) AMB_ATRIBUI(c.variavel, QString(), a);
        LERINI(a);
    });
    // 13: quantity pictures.
    passo(DEFINEPICTURES);
    // Tables whose header disagrees with their file are named first.
    passo(avisaTabelasDanificadas);
    // 14: tables and index files.
    passo([] {
        NivelRotina n(u"CRIA_ARQUIVOS"_s, __FILE__, __LINE__);
        kit::MsgRun(u"Criando Arquivos"_s, u"Criando Arquivos... Aguarde !"_s,
                    [](kit::WaitBox& box) { CRIA_ARQUIVOS([&box](const QString& t) { box.setText(t); }); });
    });
    if (const QString aviso = AVISO_DIREITOS(estreitos.files()); !aviso.isEmpty())
        kit::MsgAlert(aviso, u"Informação"_s);
    // Users of an older release get the field of hashed passwords before anyone signs in.
    passo([] { ATUALIZA_USU00(CAMINHO_DADOS()); });
    // 15: report header lines; 16: security switches.
    passo(linhasCabecalho);
    passo(chavesSeguranca);
    // 17: login (ends the program unless a user signs in). An error in it
    // never lets the start go on without a signed-in user.
    if (!PROTEGIDO(login)) {
        CLOSE_ALL();
        kit::endProgram(1);
    }
    teclasLiberadas() = true;
    return true;
}

std::unique_ptr<kit::MainWindow> CRIA_JANELA_PRINCIPAL() {
    NivelRotina nivel(u"MAIN"_s, __FILE__, __LINE__);
    // 18, 19: the window with its menu, status bar and toolbar.
    auto janela = std::make_unique<kit::MainWindow>(u"Corvane Gestão Comercial - versão:"_s + AMB().CVERSAO);
    janela->setIcon(u"ICO"_s);
    MENU_PRINCIPAL(*janela);
    janela->setStatusMessage(TEXTO_BARRA_STATUS());
    BARRA_FERRAMENTAS(*janela);
    AMB().OWND = janela->window();
    // 20: company data and the body.
    passo(dadosEmpresa);
    CORPO_JANELA(*janela);
    return janela;
}

void AO_MOSTRAR_JANELA() {
    for (NomeRotina r : {Rotina::NOVAS_VERSOES, Rotina::MOSTRARCPAGAR, Rotina::MOSTRARCRECEBER,
                         Rotina::MOSTRARESTQMIN, Rotina::MOSTRARAGENDA})
        PROTEGIDO([&] {
            NivelRotina n(r.texto(), __FILE__, __LINE__);
            CHAMA_ROTINA(r);
        });
}

int MAIN(bool laco) {
    if (!PREPARA_INICIO()) return 0;
    std::unique_ptr<kit::MainWindow> janela = CRIA_JANELA_PRINCIPAL();
    // 21, 22: maximised; the first-show routines; the event loop.
    if (!laco) {
        janela->showMaximized();
        AO_MOSTRAR_JANELA();
        AMB().OWND = nullptr;
        return 0;
    }
    // Without a window manager a maximise request is ignored: start with the
    // whole screen so the window fills it either way.
    if (QMainWindow* mw = janela->window())
        if (QScreen* tela = QGuiApplication::primaryScreen()) mw->setGeometry(tela->availableGeometry());
    QTimer::singleShot(0, [] { AO_MOSTRAR_JANELA(); });
    ERRO_LOOP_RODANDO(true);
    const int codigo = janela->run();
    ERRO_LOOP_RODANDO(false);
    AMB().OWND = nullptr;
    try {
        CLOSE_ALL();
    } catch (...) {
    }
    return codigo;
}
