/*
 * Drives the settings dialogs through a headless script and compares three places a setting can
 * live: config.ini, the running AMB variables and, for report headers and footer texts, the tables
 * CAB and VBF. A typical test registers handlers for the dialogs, calls the routine by name with
 * CHAMA_ROTINA and then reads the stored values back. The first group needs just the settings file
 * and also covers its permissions and ownership; the second works with tables, including edits
 * made by a second station while a dialog is open here. Routines must be registered, and the file
 * created and read, before a dialog is called, which the two fixtures do in SetUp.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "common/routines.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/configini.h"
#include "engine/osfile.h"
#include "engine/table.h"
#include "kit/dialog.h"
#include "shell/configuracoes.h"
#include "shell/errsys.h"
#include "shell/menu.h"
#include "shell/obs_fixas.h"
#include "support/estacoes.h"
#include "support/listagens.h"
#include "support/pasta.h"
#include "support/usuarios.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A snapshot of the settings as they stand in the file, not in the running variables, keyed
// "SECTION/KEY". CHAVES_DO_DIALOGO uses the same form, so the differences between two snapshots
// can be compared with a dialog's list directly.
QMap<QString, QString> leArquivo() {
    const ArquivoIni ini(CAMINHO_INI());
    QMap<QString, QString> out;
    for (const ChaveIni& c : CHAVES_INI()) out.insert(c.secao + u"/"_s + c.chave, ini.ler(c.secao, c.chave));
    return out;
}

// Another valid value for a field, whatever it holds now.
void trocaValor(kit::Dialog& d, const QString& id) {
    // The kind of value the field holds decides how it is changed. The result must differ from the
    // present value, because the test counts a dialog's key as saved when its text in the file has
    // changed.
    const QVariant v = d.value(id);
    if (v.typeId() == QMetaType::Bool) {
        d.setValue(id, !v.toBool());
        return;
    }
    if (v.typeId() == QMetaType::Double) {
        const double n = v.toDouble();
        // Goes down by one from 2 upwards and up by one below that: 2 becomes 1, 1 becomes 2 and 0
        // becomes 1. A count that starts at zero or more thus never ends below 1, which a field
        // for a number of copies would refuse.
        d.enter(id, n >= 2 ? n - 1 : n + 1);
        return;
    }
    // Fields with a fixed set of answers need another member of that set, since their checks
    // refuse other text: S and N swap, widths move between 80 or 48 and 40, and list entries go to
    // a neighbour. Other text becomes "Z" and its first six characters, short enough for narrow
    // fields.
    const QString t = v.toString().trimmed();
    QString novo;
    if (t == u"S"_s)
        novo = u"N"_s;
    else if (t == u"N"_s)
        novo = u"S"_s;
    else if (t == u"80"_s || t == u"48"_s)
        novo = u"40"_s;
    else if (t == u"40"_s)
        novo = u"80"_s;
    else if (t == u"1"_s)
        novo = u"2"_s;
    else if (t == u"2"_s)
        novo = u"1"_s;
    else if (t == u"Dados da Empresa"_s)
        novo = u"Imagem"_s;
    else if (t == u"Descrição"_s)
        novo = u"Palavra Chave"_s;
    else
        novo = u"Z"_s + t.left(6);
    // A read-only field (a picture's file) takes what its chooser would put there.
    if (d.isEnabled(id) && !d.enter(id, novo)) d.setValue(id, novo);
    // Typing may leave the field with something else, or be skipped for a disabled field; the
    // value is then put in directly.
    if (d.text(id).trimmed() != novo) d.setValue(id, novo);
}

// A settings routine together with the name of the dialog it opens, the name under which the
// script's handler has to be registered.
struct Caso {
    NomeRotina rotina;
    QString recurso;
};

// The list is built on the first call and kept, so the reference handed out stays valid for the
// whole run. A new settings dialog added here is covered by the test that saves each of them.
const QList<Caso>& casos() {
    static const QList<Caso> c = {
        {Rotina::CONFIG_OS, u"fConfig_OS"_s},
        {Rotina::CONFIG_VB, u"fConfig_VB"_s},
        {Rotina::CONFIG_ORC, u"fConfig_ORC"_s},
        {Rotina::CONFIG_PDC, u"fConfig_PDC"_s},
        {Rotina::CONFIG_CCV, u"fConfig_CCV"_s},
        {Rotina::CONFIG_ORS, u"fConfig_ORS"_s},
        {Rotina::CONFIG_RCR, u"fConfig_Recibo"_s},
        {Rotina::CONFIG_VCO, u"fConfig_VCO"_s},
        {Rotina::CONFIG_MMC, u"fConfig_MMC"_s},
        {Rotina::CONFIG_CLI, u"fConfig_CLI"_s},
        {Rotina::CONFIG_FOR, u"fConfig_FOR"_s},
        {Rotina::CONFIG_INI, u"fConfig_INI"_s},
        {Rotina::CONFIG_CASASDECIMAIS, u"fConfig_CASAS"_s},
        {Rotina::CONFIG_F12, u"fConfig_F12"_s},
        {Rotina::CONFIG_PRINCIPAL, u"fConfig_Principal"_s},
    };
    return c;
}

}  // namespace

// Fixture for the dialogs that need nothing but config.ini.
class Configuracoes : public PastaPrograma {
protected:
    void SetUp() override {
        // The order matters: the routines have to be registered before CHAMA_ROTINA can find them
        // by name, and the file has to exist before LERINI, so that the variables start with the
        // defaults and not with empty values.
        prepara(false);
        REGISTRA_CONFIGURACOES();
        CRIAINI();
        LERINI();
    }
};

// Gathers the CONFIG_ routines from the "Utilitários" menu and checks that each is registered.
// Submenus, names starting with CONFIG_L and CONFIG_PER are left out; TIPOI and CAMINHO_DADOS are
// added by hand because the prefix does not catch them. No dialog is opened here.
TEST_F(Configuracoes, TodoItemDoMenuAbreSeuDialogo) {
    QList<NomeRotina> rotinas;
    for (const MenuTopo& m : MENUS_PRINCIPAIS())
        if (m.titulo == u"Utilitários"_s)
            for (const ItemMenu& it : m.itens)
                if (!it.rotina.submenu() && it.rotina.texto().startsWith(u"CONFIG_"_s) &&
                    !it.rotina.texto().startsWith(u"CONFIG_L"_s) && it.rotina != Rotina::CONFIG_PER)
                    rotinas << it.rotina;
    rotinas << Rotina::TIPOI << Rotina::CAMINHO_DADOS;
    for (NomeRotina r : rotinas) EXPECT_TRUE(EXISTE_ROTINA(r)) << r.texto().toStdString();
}

TEST_F(Configuracoes, CadaDialogoGravaAsChavesQueMostraENadaMais) {
    // The cases run one after another on the same file, so each takes its own snapshot and is
    // measured against what the previous dialogs left.
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.rotina.texto().toStdString());
        const QMap<QString, QString> antes = leArquivo();
        const QStringList chaves = CHAVES_DO_DIALOGO(c.rotina);
        ASSERT_FALSE(chaves.isEmpty());
        // "Fechar" writes nothing.
        script->onDialogOnce(c.recurso, [&](kit::Dialog& d) {
            // The part after the slash is the key's name and also the id of its field in the
            // dialog. The fields are changed here as well, so that "Fechar" has something to
            // discard.
            for (const QString& k : chaves) trocaValor(d, k.section(u'/', 1));
            d.press(u"Fechar"_s);
        });
        CHAMA_ROTINA(c.rotina);
        EXPECT_EQ(leArquivo(), antes);
        script->onDialogOnce(c.recurso, [&](kit::Dialog& d) {
            for (const QString& k : chaves) {
                const QString id = k.section(u'/', 1);
                EXPECT_TRUE(d.has(id)) << id.toStdString();
                trocaValor(d, id);
            }
            EXPECT_TRUE(d.press(u"Gravar"_s));
        });
        // Drops what the first pass left so that the message count below covers the save alone.
        // The handler registered just above survives the call.
        script->clear();
        CHAMA_ROTINA(c.rotina);
        EXPECT_EQ(script->messages().size(), 1);
        const QMap<QString, QString> depois = leArquivo();
        QStringList mudadas;
        // Collects the keys whose text in the file differs from the snapshot taken before either
        // pass.
        for (auto it = depois.begin(); it != depois.end(); ++it)
            if (antes.value(it.key()) != it.value()) mudadas << it.key();
        QStringList esperadas = chaves;
        // Both lists are sorted because one follows the dialog's order and the other the map's.
        // Equality works in both directions: a key shown but not saved fails, and so does a key
        // saved that the dialog does not show.
        std::sort(esperadas.begin(), esperadas.end());
        std::sort(mudadas.begin(), mudadas.end());
        EXPECT_EQ(mudadas, esperadas);
        // The running variables follow the file.
        Ambiente lido;
        // The file is read into a fresh object and compared with the variables in use, for this
        // dialog's keys.
        LERINI(lido);
        for (const ChaveIni& k : CHAVES_INI())
            if (chaves.contains(k.secao + u"/"_s + k.chave)) {
                EXPECT_EQ(AMB_VALOR(k.variavel), AMB_VALOR(k.variavel, lido)) << k.chave.toStdString();
            }
    }
    EXPECT_TRUE(script->unexpected().isEmpty());
}

// Saving settings writes config.ini anew in place of the file there, with
// its rights whatever the umask ("0600 as the shop set it" stays 0600, never
// wider); a file that cannot be named is said in words instead of the
// success, the file as it was, the setting in force for this run only.
TEST_F(Configuracoes, ConfigIniGravadoGuardaSeusDireitosOuDizQueNaoFoiGravado) {
    const QString ini = CAMINHO_INI();
    // A folder that would lend a new file wider rights.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0775), 0);
    // A row gives the file's rights, the umask while saving and the error to be met when the new
    // file is to take the name config.ini; 0 lets it through.
    const struct {
        const char* nome;
        mode_t direitos;
        mode_t mascara;
        int recusa;  // errno the naming of the new file gets, or 0
    } casos[] = {
        {"0600, umask 022", 0600, 022, 0},
        {"0640, umask 077", 0640, 077, 0},
        {"o novo arquivo não recebe seu nome", 0600, 022, EIO},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), c.direitos), 0);
        const QString antes = ArquivoIni(ini).ler(u"CONFIGCCV"_s, u"COMIP"_s);
        // The opposite of the stored flag, so a successful save changes the file and a refused one
        // can be told from it.
        const QString novo = antes == u"S"_s ? u"N"_s : u"S"_s;
        const mode_t mascara = ::umask(c.mascara);
        // Refuses the one path and lets others pass. The function refers to local variables of
        // this loop, so it is removed again right after the call.
        engine::os::setNamingRefusal([&](const QString& p) { return p == ini ? c.recusa : 0; });
        script->clear();
        script->onDialogOnce(u"fConfig_CCV"_s, [&](kit::Dialog& d) {
            d.enter(u"COMIP"_s, novo);
            d.press(u"Gravar"_s);
        });
        CHAMA_ROTINA(Rotina::CONFIG_CCV);
        engine::os::setNamingRefusal({});
        ::umask(mascara);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
        // The umask must not show in the result: under 077 a newly created file would lose the
        // group's read right, yet 0640 has to stay 0640.
        EXPECT_EQ(st.st_mode & 07777, c.direitos);
        // The variable takes the new value even when the file could not be replaced; the next line
        // expects the old value in the file in that case. The message tells the user that the
        // setting lasts until the program is closed.
        EXPECT_EQ(AMB().AMB_COMIP, novo);
        EXPECT_EQ(ArquivoIni(ini).ler(u"CONFIGCCV"_s, u"COMIP"_s), c.recusa ? antes : novo);
        EXPECT_EQ(script->messageTexts(),
                  QStringList{c.recusa ? u"As configurações não puderam ser gravadas no arquivo "_s + ini +
                                             u" (Input/output error): valem nesta estação só até o "
                                             u"programa ser fechado."_s
                                       : u"Configurações Gravadas com Sucesso !"_s});
        // Whether the save succeeded or not, nothing named UOW-* may remain in the program folder,
        // hidden entries included.
        EXPECT_EQ(QDir().entryList({u"UOW-*"_s}, QDir::AllEntries | QDir::Hidden), QStringList());
    }
}

// config.ini and error.log among the shop's users: a file is written anew
// only by a user who may write it, and keeps its owner's rights and group;
// one this user may only read stays as it was, and the user is told.
TEST_F(Configuracoes, SoQuemPodeGravarOArquivoOSubstituiEEleGuardaDonoGrupoEPermissoes) {
    // Changing owners and acting as other users is reserved to root, so the test is skipped for
    // anyone else.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    // The program folder: the shop's, without the setgid bit, that each
    // member may write (so the folder alone would let a file be replaced).
    const QByteArray pasta = QFile::encodeName(dir.path());
    ASSERT_EQ(::chown(pasta.constData(), 0, kLoja), 0);
    ASSERT_EQ(::chmod(pasta.constData(), 0775), 0);
    // One of the two files under test, with the action that makes the program write it and the
    // words the user should see in either outcome. The checks below can then treat the settings
    // file and the error log alike.
    struct Arquivo {
        QString nome;
        // What the user does that writes it; what the user was shown.
        std::function<QString()> grava;
        QString gravado;  // the words when written
        QString recusa;   // the words when it may not be written
    };
    const QString ini = CAMINHO_INI(), log = QDir(SETERRORPATH()).filePath(SETERRORFILENAME());
    const Arquivo arquivos[] = {
        {ini,
         [&] {
             script->onDialogOnce(u"fConfig_CCV"_s, [](kit::Dialog& d) {
                 d.enter(u"COMIP"_s, u"S"_s);
                 d.press(u"Gravar"_s);
             });
             CHAMA_ROTINA(Rotina::CONFIG_CCV);
             return script->messageTexts().join(u'|');
         },
         u"Configurações Gravadas com Sucesso !"_s, configNaoGravada(ini, u"Permission denied"_s)},
        {log,
         [&] {
             // The log is written by raising an error that offers a default and letting the
             // protected call handle it. The script answers with that default, so the run goes on.
             // When the log can be written nothing is said, hence the empty text expected for
             // success.
             script->errorChoice(kit::ErrorChoice::Default);
             ErroSistema e;
             e.subsistema = u"BASE"_s;
             e.descricao = u"Argument error"_s;
             e.podePadrao = true;
             PROTEGIDO([&] { throw e; });
             return script->messageTexts().join(u'|');
         },
         QString(), u"Este erro não pôde ser gravado no arquivo "_s + log + u" (Permission denied)."_s},
    };
    // donoDepois is the owner expected after a write, and 0 means that no write is expected. A
    // file may be written by its owner, by a group member with the group's write right, or by
    // root.
    const struct {
        const char* nome;
        uid_t dono;
        gid_t grupo;
        mode_t modo;
        uid_t quem;        // who writes, umask 077
        uid_t donoDepois;  // where written
    } casos[] = {
        {"0640 da outra do grupo da loja", kAna, kLoja, 0640, kBia, 0},
        {"0640 root:loja", 0, kLoja, 0640, kBia, 0},
        {"0644 root:root", 0, 0, 0644, kBia, 0},
        {"0660 da outra do grupo da loja", kAna, kLoja, 0660, kBia, kBia},
        {"0640 dela mesma no grupo da loja", kBia, kLoja, 0640, kBia, kBia},
        {"0640 de uma do grupo, gravado pelo root", kAna, kLoja, 0640, 0, kAna},
    };
    for (const Arquivo& a : arquivos) {
        for (const auto& c : casos) {
            SCOPED_TRACE(QFileInfo(a.nome).fileName().toStdString() + ", " + c.nome);
            // Works because none of the cases that are written ends up owned by root; such a case
            // would need a separate flag.
            const bool grava = c.donoDepois != 0;
            {
                QFile f(a.nome);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(ArquivoIni(ini).texto().toLatin1());
            }
            const QByteArray arq = QFile::encodeName(a.nome);
            ASSERT_EQ(::chown(arq.constData(), c.dono, c.grupo), 0);
            ASSERT_EQ(::chmod(arq.constData(), c.modo), 0);
            QFile antes(a.nome);
            ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
            const QByteArray conteudo = antes.readAll();
            script->clear();
            // The action runs as the case's user, in the shop's group and with umask 077, and
            // returns the words that user was shown. The special answer "77" means that the switch
            // of user was not possible, and the test is skipped.
            const QString dito = comoUsuario(c.quem, kLoja, a.grava, 077);
            if (dito == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
            struct stat st {};
            ASSERT_EQ(::stat(arq.constData(), &st), 0);
            QFile depois(a.nome);
            ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
            EXPECT_EQ(dito, grava ? a.gravado : a.recusa);
            // The content changes exactly when a write is allowed. A refused write has to leave
            // the bytes as they were, although the folder itself would let a member replace the
            // file.
            EXPECT_EQ(depois.readAll() == conteudo, !grava);
            // A member who writes another member's file under the group's right becomes its owner,
            // as in the 0660 case, where it passes from kAna to kBia. Root leaves the file with
            // kAna. Group and mode are the same before and after in each case.
            EXPECT_EQ(st.st_uid, grava ? c.donoDepois : c.dono);
            EXPECT_EQ(st.st_gid, c.grupo);
            EXPECT_EQ(st.st_mode & 07777, c.modo);
            EXPECT_EQ(QDir().entryList({u"UOW-*"_s}, QDir::AllEntries | QDir::Hidden), QStringList());
        }
    }
    ::chmod(pasta.constData(), 0700);
}

TEST_F(Configuracoes, ChecagensDosCampos) {
    // Walks through the checks of the service-order settings: a wrong value makes next() return
    // false, and a good one has to follow before the test goes on to the next field.
    script->onDialog(u"fConfig_OS"_s, [](kit::Dialog& d) {
        // Widths must begin with 40, 48 or 80; flags S or N; copies above 0.
        d.enter(u"ColOS"_s, u"4 "_s);
        EXPECT_FALSE(d.next());
        d.enter(u"ColOS"_s, u"40"_s);
        EXPECT_TRUE(d.next());
        d.enter(u"OBSOS"_s, u"x"_s);
        EXPECT_FALSE(d.next());
        // The small letter passes and is kept as a capital: the variable reads "S" at the end.
        d.enter(u"OBSOS"_s, u"s"_s);
        EXPECT_TRUE(d.next());
        d.enter(u"COS12"_s, u"3"_s);
        EXPECT_FALSE(d.next());
        d.enter(u"COS12"_s, u"1"_s);
        d.enter(u"NroCopiasOS"_s, 0.0);
        EXPECT_FALSE(d.next());
        d.enter(u"NroCopiasOS"_s, 2.0);
        // Five and a half: stored as shown, read as its whole part.
        d.enter(u"DESCMAXPOS"_s, 5.5);
        // Leaving the last field of a page opens the next one.
        d.enter(u"CopiasAOS"_s, u"N"_s);
        // Pages are counted from 0, so page 1 is the second one, and the focus lands on its field
        // for the number of copies.
        EXPECT_TRUE(d.next());
        EXPECT_EQ(d.currentPage(), 1);
        EXPECT_EQ(d.focused(), u"NroCopiasOS"_s);
        d.press(u"Gravar"_s);
    });
    CHAMA_ROTINA(Rotina::CONFIG_OS);
    // The file gets the number as the dialog shows it, with a decimal comma and two places, while
    // the variable is an integer and holds 5. Reading the file again gives 5 as well, because
    // reading stops at the comma, so the setting does not change at the next start.
    EXPECT_EQ(ArquivoIni(CAMINHO_INI()).ler(u"CONFIGOS"_s, u"DESCMAXPOS"_s), u"5,50"_s);
    EXPECT_EQ(AMB().AMB_DESCMAXPOS, 5);
    EXPECT_EQ(AMB().AMB_OBSOS, u"S"_s);
    EXPECT_EQ(AMB().AMB_NROCOPIASOS, 2);
    Ambiente lido;
    LERINI(lido);
    EXPECT_EQ(lido.AMB_DESCMAXPOS, 5);
    EXPECT_EQ(script->messageTexts(), QStringList{u"Configurações Gravadas com Sucesso !"_s});
    EXPECT_EQ(script->messages().first().title, u"Informação"_s);
}

TEST_F(Configuracoes, CasasDecimaisRefazAsPicturesEF12GuardaChave) {
    const QString antes = AMB().AMB_PICTUREQ11;
    script->onDialog(u"fConfig_CASAS"_s, [](kit::Dialog& d) {
        d.enter(u"CASASQ"_s, 4.0);
        // Four decimal places are refused; the dialog stays open and the 1 typed next is what gets
        // saved.
        EXPECT_FALSE(d.next());
        d.enter(u"CASASQ"_s, 1.0);
        d.press(u"Gravar"_s);
    });
    CHAMA_ROTINA(Rotina::CONFIG_CASASDECIMAIS);
    EXPECT_EQ(AMB().AMB_CASASQ, 1);
    // The display pictures are derived from the number of decimals and have to be built again on
    // saving. With one place the picture ends in ".9"; without that step the variable would change
    // and the numbers would still be shown in the old form.
    EXPECT_NE(AMB().AMB_PICTUREQ11, antes);
    EXPECT_TRUE(AMB().AMB_PICTUREQ11.endsWith(u".9"_s));
    script->onDialog(u"fConfig_F12"_s, [](kit::Dialog& d) {
        // The list shows "Palavra Chave", but both the file and the variable receive the short
        // form "Chave".
        d.setValue(u"F12CampoPadrao"_s, u"Palavra Chave"_s);
        d.press(u"Gravar"_s);
    });
    CHAMA_ROTINA(Rotina::CONFIG_F12);
    EXPECT_EQ(AMB().AMB_F12CAMPOPADRAO, u"Chave"_s);
    EXPECT_EQ(ArquivoIni(CAMINHO_INI()).ler(u"CONFIGF12"_s, u"F12CampoPadrao"_s), u"Chave"_s);
}

TEST_F(Configuracoes, PrincipalHabilitaOsCamposDaImagem) {
    script->onDialog(u"fConfig_Principal"_s, [](kit::Dialog& d) {
        // The image fields are closed until LD is set to "Imagem", so the order of the steps in
        // this handler matters: the choice first, then the picture and its width.
        EXPECT_FALSE(d.isEnabled(u"LIMAGEM"_s));
        EXPECT_FALSE(d.isEnabled(u"BuscaImagem"_s));
        d.setValue(u"LD"_s, u"Imagem"_s);
        EXPECT_TRUE(d.isEnabled(u"LIMAGEM"_s));
        d.press(u"BuscaImagem"_s);
        d.enter(u"LIMAGEM"_s, 320.0);
        d.press(u"Gravar"_s);
    });
    // The answer for the file chooser is queued before the routine runs; "BuscaImagem" in the
    // handler above takes it.
    script->chooseFile(u"/tmp/logo.jpg"_s);
    CHAMA_ROTINA(Rotina::CONFIG_PRINCIPAL);
    ASSERT_EQ(script->fileChoosers().size(), 1);
    EXPECT_EQ(script->fileChoosers().first().title, u"Escolha a Imagem para a Tela Principal"_s);
    const ArquivoIni ini(CAMINHO_INI());
    // What the file holds is a letter, "L" for the entry shown as "Imagem". The width is stored
    // without decimals.
    EXPECT_EQ(ini.ler(u"PRINCIPAL"_s, u"LD"_s), u"L"_s);
    EXPECT_EQ(ini.ler(u"PRINCIPAL"_s, u"LIMAGEM"_s), u"320"_s);
    EXPECT_EQ(AMB().AMB_PRILIMAGEM, 320);
    EXPECT_EQ(AMB().AMB_PRIPATHIMAGEM, u"/tmp/logo.jpg"_s);
    EXPECT_EQ(script->messageTexts(),
              QStringList{u"Dados alterados com sucesso, para que as novas configurações façam efeito é "
                          u"necessário reiniciar o programa."_s});
}

// Fixture for the dialogs that also keep texts in tables.
class ConfigComTabelas : public PastaComTabelas {
protected:
    void SetUp() override {
        prepara(true);
        REGISTRA_CONFIGURACOES();
        CRIAINI();
        LERINI();
        // The tables are closed so that the routines under test and the tests themselves open what
        // they need, without handles left over from the preparation.
        CLOSE_ALL();
    }
};

// The report dialog saves to two places: the header lines go to the CAB table, shared by the
// stations, and the margin to config.ini of this station.
TEST_F(ConfigComTabelas, RelatoriosGravamOCabecalhoCompartilhado) {
    script->onDialog(u"fConfigIMP"_s, [](kit::Dialog& d) {
        d.enter(u"CAB_800"_s, u"LOJA EXEMPLO"_s);
        d.enter(u"CAB_484"_s, u"RODAPE 48"_s);
        d.enter(u"MARGEME"_s, 1.5);
        d.press(u"Gravar"_s);
    });
    CHAMA_ROTINA(Rotina::TIPOI);
    EXPECT_EQ(AMB().AMB_CABEC800.trimmed(), u"LOJA EXEMPLO"_s);
    EXPECT_EQ(AMB().AMB_MARGEME, 1.5);
    // This number is written with a decimal point, unlike the discount limit in fConfig_OS. It is
    // read as a decimal, and a comma would cut 1,50 down to 1.
    EXPECT_EQ(ArquivoIni(CAMINHO_INI()).ler(u"TI"_s, u"MARGEME"_s), u"1.50"_s);
    engine::Table& cab = abre(u"CAB"_s);
    cab.goTop();
    EXPECT_EQ(cab.str(u"CAB_800"_s).trimmed(), u"LOJA EXEMPLO"_s);
    EXPECT_EQ(cab.str(u"CAB_484"_s).trimmed(), u"RODAPE 48"_s);
    EXPECT_EQ(script->messages().last().title, u"Information"_s);
}

// Two stations with the report settings open: the other one (a process of
// its own) saves its header line first. A line only it changed keeps its
// value, the running lines are the stored ones; a line both changed is named
// with both values and nothing is written, until "Gravar" is pressed again.
TEST_F(ConfigComTabelas, CabecalhoGravadoEntaoEmOutraEstacao) {
    const QString aviso =
        u"Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:\n"
        u"Cabeçalho dos Relatórios para Impressão sem Imagem, linha 1: gravado agora \"DA OUTRA\", "
        u"digitado aqui \"DAQUI\"\n"
        u"Confira os valores; para gravar os digitados aqui, grave novamente."_s;
    const QString ok = u"Dados Alterados com Sucesso"_s;
    struct Caso {
        const char* nome;
        QString linhaOutra;  // the other station's line (always "DA OUTRA")
        QStringList mensagens;
        QString l800, l801;  // stored at the end
    };
    // In the first case the stations change different lines and both texts survive a single
    // "Gravar". In the second both change CAB_800, so the warning comes first and the second
    // "Gravar" puts the text typed here in place of the other one.
    const Caso casos[] = {
        {"outra linha", u"CAB_801"_s, {ok}, u"DAQUI"_s, u"DA OUTRA"_s},
        {"mesma linha", u"CAB_800"_s, {aviso, ok}, u"DAQUI"_s, u"INICIO 1"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        {
            engine::Table& cab = abre(u"CAB"_s);
            // Sets the same starting lines for each case. The table may have no record yet, in
            // which case one is added; an existing one has to be locked before it can be changed.
            cab.goTop();
            if (cab.eof())
                ASSERT_TRUE(cab.append());
            else
                ASSERT_TRUE(cab.lock());
            cab.setValue(u"CAB_800"_s, u"INICIO 0"_s);
            cab.setValue(u"CAB_801"_s, u"INICIO 1"_s);
            cab.commit();
            cab.unlock();
            CLOSE_ALL();
        }
        script->clear();
        kit::Script& s = *script;
        bool outra = false;
        QString entre;
        script->onDialogOnce(u"fConfigIMP"_s, [&](kit::Dialog& d) {
            EXPECT_EQ(d.text(u"CAB_800"_s).trimmed(), u"INICIO 0"_s);
            d.enter(u"CAB_800"_s, u"DAQUI"_s);
            // Runs after the text was typed here and before it is saved, so the dialog still holds
            // the lines it read at the start. The other station reports through its exit code: 0
            // when its last message was the success text.
            outra = emEstacoes(1, [&](int) {
                        CLOSE_ALL();  // the parent's handles stay with it
                        // The handler for this dialog name in the parent is already in use, so the
                        // child registers one of its own for the dialog it opens.
                        s.onDialogOnce(u"fConfigIMP"_s, [&](kit::Dialog& o) {
                            o.enter(c.linhaOutra, u"DA OUTRA"_s);
                            o.press(u"Gravar"_s);
                        });
                        CHAMA_ROTINA(Rotina::TIPOI);
                        return s.messageTexts().endsWith(ok) ? 0 : 1;
                    }) == std::vector<int>{0};
            d.press(u"Gravar"_s);
            // Looks at the stored line between the two presses, to tell a refused save from one
            // that wrote and warned as well. The tables are closed again before the second press.
            engine::Table& cab = abre(u"CAB"_s);
            cab.goTop();
            entre = cab.str(u"CAB_800"_s).trimmed();
            CLOSE_ALL();
            // Without a conflict the first press has saved and closed the dialog; with one it is
            // still open and needs the second press.
            if (d.isOpen()) d.press(u"Gravar"_s);
            EXPECT_FALSE(d.isOpen());
        });
        CHAMA_ROTINA(Rotina::TIPOI);
        ASSERT_TRUE(outra);
        EXPECT_EQ(script->messageTexts(), c.mensagens);
        if (c.mensagens.size() > 1) {
            EXPECT_EQ(script->messages()[0].title, u"Aviso"_s);
            EXPECT_EQ(entre, u"DA OUTRA"_s);  // nothing written by the first "Gravar"
        }
        engine::Table& cab = abre(u"CAB"_s);
        cab.goTop();
        EXPECT_EQ(cab.str(u"CAB_800"_s).trimmed(), c.l800);
        EXPECT_EQ(cab.str(u"CAB_801"_s).trimmed(), c.l801);
        CLOSE_ALL();
        // The running header lines must equal the stored ones, including a line that came from the
        // other station and was never typed here.
        EXPECT_EQ(AMB().AMB_CABEC800.trimmed(), c.l800);
        EXPECT_EQ(AMB().AMB_CABEC801.trimmed(), c.l801);
    }
}

// Starts from an empty VBF and saves two footer dialogs in turn. The first has to create the
// record and the second has to write into that same record.
TEST_F(ConfigComTabelas, RodapeCriaALinhaEGrava) {
    engine::Table& vbf = abre(u"VBF"_s);
    vbf.goTop();
    ASSERT_TRUE(vbf.eof());
    CLOSE_ALL();
    EXPECT_EQ(CAMPOS_OBSF(Rotina::ALT_OBSFVBFORMAP).size(), 72);
    // Eighteen is three widths with six lines each: OBSF801 to OBSF806, and the same for 48 and
    // 40. The dialog by form of payment has 72, four times as many.
    EXPECT_EQ(CAMPOS_OBSF(Rotina::ALT_OBSFVB).size(), 18);
    script->onDialog(u"fOBSF"_s, [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), u"Observações Fixas da Venda"_s);
        // Each width under its own heading: 80 on top, 48 on the left, 40 on the right.
        EXPECT_EQ(d.groupOf(u"OBSF806"_s), u"Observação Fixa para 80 Colunas"_s);
        EXPECT_EQ(d.groupOf(u"OBSF481"_s), u"Observação Fixa para 48 Colunas"_s);
        EXPECT_EQ(d.groupOf(u"OBSF486"_s), u"Observação Fixa para 48 Colunas"_s);
        EXPECT_EQ(d.groupOf(u"OBSF401"_s), u"Observação Fixa para 40 colunas"_s);
        EXPECT_EQ(d.groupOf(u"OBSF406"_s), u"Observação Fixa para 40 colunas"_s);
        d.enter(u"OBSF801"_s, u"OBRIGADO PELA PREFERENCIA"_s);
        d.enter(u"OBSF406"_s, u"VOLTE SEMPRE"_s);
        d.press(u"Gravar"_s);
    });
    script->onDialog(u"fOBSFFP"_s, [](kit::Dialog& d) {
        EXPECT_EQ(d.groupOf(u"OBSFV481"_s), u"Observação FIXA de 48 colunas (A Vista)"_s);
        EXPECT_EQ(d.groupOf(u"OBSFX406"_s), u"Observação FIXA de 40 colunas (Convênio)"_s);
        d.enter(u"OBSFX486"_s, u"CONVENIO"_s);
        d.press(u"Gravar"_s);
    });
    // Reached from the sales settings' "Alt.Obs.Fixa" buttons.
    script->onDialog(u"fConfig_VB"_s, [](kit::Dialog& d) {
        d.press(u"ALT_OBSFVB"_s);
        d.press(u"ALT_OBSFVBFORMAP"_s);
        d.press(u"Fechar"_s);
    });
    CHAMA_ROTINA(Rotina::CONFIG_VB);
    EXPECT_EQ(script->messageTexts(), (QStringList{u"Observações gravadas com sucesso."_s,
                                                   u"Observações fixas gravadas com sucesso."_s}));
    engine::Table& t = abre(u"VBF"_s);
    t.goTop();
    EXPECT_EQ(t.str(u"OBSF801"_s).trimmed(), u"OBRIGADO PELA PREFERENCIA"_s);
    EXPECT_EQ(t.str(u"OBSF406"_s).trimmed(), u"VOLTE SEMPRE"_s);
    EXPECT_EQ(t.str(u"OBSFX486"_s).trimmed(), u"CONVENIO"_s);
    // Moving past the first record must reach the end, which shows that the second save did not
    // add another.
    t.skip();
    EXPECT_TRUE(t.eof());  // one row only
}

// Each "Alt.Obs.Fixa" button, named as the footer routine it calls by name,
// opens that footer's own dialog.
TEST_F(ConfigComTabelas, CadaAltObsFixaAbreSeuRodape) {
    // config and dialogo are the settings routine and its dialog, rodape is the footer routine
    // that names the button, and recurso is the dialog that button opens. Several footers share a
    // dialog, so the title is what tells them apart.
    struct Caso {
        NomeRotina config;
        QString dialogo;
        NomeRotina rodape;
        QString recurso;
        QString titulo;
    };
    const QList<Caso> casos = {
        {Rotina::CONFIG_VB, u"fConfig_VB"_s, Rotina::ALT_OBSFVB, u"fOBSF"_s, u"Observações Fixas da Venda"_s},
        {Rotina::CONFIG_OS, u"fConfig_OS"_s, Rotina::ALT_OBSFOS, u"fOBSF"_s, u"Observações Fixas da O.S."_s},
        {Rotina::CONFIG_ORC, u"fConfig_ORC"_s, Rotina::ALT_OBSFORC, u"fOBSF"_s,
         u"Observações Fixas do Orçamento de Venda"_s},
        {Rotina::CONFIG_ORS, u"fConfig_ORS"_s, Rotina::ALT_OBSFORS, u"fOBSF"_s,
         u"Observações Fixas do Orçamento de Ordem de Serviço"_s},
        {Rotina::CONFIG_VB, u"fConfig_VB"_s, Rotina::ALT_OBSFVBCARNE, u"fOBSFCarne"_s,
         u"Observações Fixas do Carnê de Venda"_s},
        {Rotina::CONFIG_OS, u"fConfig_OS"_s, Rotina::ALT_OBSFOSCARNE, u"fOBSFCarne"_s,
         u"Observações Fixas do Carnê de Ordem de Serviço"_s},
        {Rotina::CONFIG_VB, u"fConfig_VB"_s, Rotina::ALT_OBSFVBFORMAP, u"fOBSFFP"_s,
         u"Observações Fixas da Venda de Acordo com a Forma de Pagamento"_s},
        {Rotina::CONFIG_OS, u"fConfig_OS"_s, Rotina::ALT_OBSFOSFORMAP, u"fOBSFFP"_s,
         u"Observações Fixas da Ordem de Serviço de Acordo com a Forma de Pagamento"_s},
    };
    // Ties the table to the program's own list of footer routines: one added there without a case
    // here fails at once.
    ASSERT_EQ(casos.size(), ROTINAS_OBSF().size());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rodape.texto().toStdString());
        QString aberto;
        script->onDialogOnce(c.recurso, [&](kit::Dialog& d) {
            aberto = d.title();
            d.press(u"Fechar"_s);
        });
        script->onDialogOnce(c.dialogo, [&](kit::Dialog& d) {
            // The button's id is the text of the routine it calls, so a button bound to another
            // routine would open a dialog with the wrong title.
            d.press(c.rodape.texto());
            d.press(u"Fechar"_s);
        });
        CHAMA_ROTINA(c.config);
        EXPECT_EQ(aberto, c.titulo);
    }
}

// Two stations edit the sales footer texts at once. A line only the other
// station changed keeps its text; a line both changed is named with both
// texts and nothing is written, until "Gravar" is pressed again here.
TEST_F(ConfigComTabelas, RodapeAlteradoEmDuasEstacoesNaoPerdeAOutra) {
    CLOSE_ALL();
    // The other station: a process of its own, with its own dialog.
    const auto outraEstacaoGrava = [this](const QMap<QString, QString>& linhas) {
        kit::Script& s = *script;
        return emEstacoes(1, [&](int) {
                   CLOSE_ALL();  // the parent's handles stay with it
                   s.onDialogOnce(u"fOBSF"_s, [&](kit::Dialog& d) {
                       // Types the given texts into the other station's dialog, keyed by field
                       // name, and saves them. The result is true if that station reported
                       // success.
                       for (auto it = linhas.cbegin(); it != linhas.cend(); ++it)
                           d.enter(it.key(), it.value());
                       d.press(u"Gravar"_s);
                   });
                   ALT_OBSF(Rotina::ALT_OBSFVB);
                   return s.messageTexts().contains(u"Observações gravadas com sucesso."_s) ? 0 : 1;
               }) == std::vector<int>{0};
    };
    const auto gravado = [](const QString& campo) {
        // Opens the table separately for each look, so what is read is the stored text and not
        // what the dialog or an earlier handle holds.
        auto t = ABRE_AVULSA(u"VBF"_s);
        t->goTop();
        return t->str(campo).trimmed();
    };
    bool outra = false, aberto = false;
    QStringList entre;
    script->onDialogOnce(u"fOBSF"_s, [&](kit::Dialog& d) {
        d.enter(u"OBSF801"_s, u"OBRIGADO PELA PREFERENCIA"_s);
        d.enter(u"OBSF481"_s, u"VOLTE SEMPRE"_s);
        // Both stations started from empty lines. The other one fills OBSF406, which is left alone
        // here, and OBSF481, which was also typed here, so just the second is a conflict.
        outra = outraEstacaoGrava({{u"OBSF406"_s, u"TROCAS EM 7 DIAS"_s}, {u"OBSF481"_s, u"ATE LOGO"_s}});
        d.press(u"Gravar"_s);
        aberto = d.isOpen();
        // Read after the first "Gravar". OBSF801 has to be empty still: it was not in conflict,
        // but the save is refused as a whole and not line by line.
        entre = {gravado(u"OBSF801"_s), gravado(u"OBSF481"_s), gravado(u"OBSF406"_s)};
        d.press(u"Gravar"_s);
    });
    ALT_OBSF(Rotina::ALT_OBSFVB);
    ASSERT_TRUE(outra);
    EXPECT_TRUE(aberto);
    EXPECT_EQ(entre, (QStringList{QString(), u"ATE LOGO"_s, u"TROCAS EM 7 DIAS"_s}));
    EXPECT_EQ(script->messageTexts(),
              (QStringList{u"Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi "
                           "gravado:\nObservação Fixa de 48 colunas, linha 1: gravado agora \"ATE LOGO\", "
                           "digitado aqui \"VOLTE SEMPRE\"\nConfira os valores; para gravar os digitados "
                           "aqui, grave novamente."_s,
                           u"Observações gravadas com sucesso."_s}));
    EXPECT_EQ(script->messages().first().title, u"Aviso"_s);
    EXPECT_EQ(gravado(u"OBSF801"_s), u"OBRIGADO PELA PREFERENCIA"_s);
    EXPECT_EQ(gravado(u"OBSF481"_s), u"VOLTE SEMPRE"_s);
    // The other station's line is still there after the second "Gravar", so saving does not put
    // back the empty text this dialog had read at the start.
    EXPECT_EQ(gravado(u"OBSF406"_s), u"TROCAS EM 7 DIAS"_s);
}

TEST_F(ConfigComTabelas, TestaPath) {
    const QString pasta = QDir(dir.path()).absolutePath();
    // The data folder itself holds GRP00.DBF and VERSAO.DBF of this version.
    QString p = pasta;
    // The path is passed by reference and comes back with a trailing backslash. The check also
    // leaves a file TESTE.TXT in the folder.
    EXPECT_TRUE(TESTA_PATH(p));
    EXPECT_TRUE(p.endsWith(u'\\'));
    EXPECT_TRUE(QFile::exists(pasta + u"/TESTE.TXT"_s));
    // A folder that exists but holds none of the tables is refused with the same words as a wrong
    // path.
    QString vazio = pasta + u"/nada"_s;
    QDir().mkdir(vazio);
    EXPECT_FALSE(TESTA_PATH(vazio, u"Gravar"_s));
    EXPECT_EQ(script->messageTexts(),
              (QStringList{
                  u"Caminho Encontrado !"_s,
                  u"Caminho Não Encontrado, Verifique se o Caminho para a Base de Dados está correto !"_s}));
    // Another data version refuses.
    {
        // Stores another version text in the data folder's own VERSAO table. The handle ends with
        // this block, before the folder is tested again.
        auto t = engine::Table::open(engine::Table::resolvePath(pasta + u"/VERSAO.DBF"_s),
                                     engine::OpenMode::Shared);
        t->goTop();
        ASSERT_FALSE(t->eof());
        ASSERT_TRUE(t->lock());
        t->setValue(u"VERSAO"_s, u"3.9.0-01012010"_s);
        t->commit();
        t->unlock();
    }
    script->clear();
    // p still carries the backslash added by the first call, so this also shows that a path ending
    // in one is accepted as input.
    EXPECT_FALSE(TESTA_PATH(p, u"Gravar"_s));
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_TRUE(script->messages().first().text.contains(u"a versão do servidor é:3.9.0-01012010"_s));
}

// A server folder that cannot be listed here hides its version: the test
// says so, never that the versions differ.
TEST_F(ConfigComTabelas, TestaPathComPastaIlegivel) {
    const QString pasta = QDir(dir.path()).absolutePath();
    QString p = pasta;
    {
        // The listing of this folder fails while the object lives, so the call has to be made
        // inside the block.
        ListagensFalham falhas(1, 0, pasta);
        EXPECT_FALSE(TESTA_PATH(p, u"Gravar"_s));
    }
    EXPECT_EQ(
        script->messageTexts(),
        QStringList{u"A pasta de dados "_s + pasta +
                    u" não pôde ser lida nesta estação de trabalho. Nada foi gravado, tente novamente."_s});
}

TEST_F(ConfigComTabelas, RelatoriosECaminhoGravamSoSuasChaves) {
    // The names of the keys whose text in the file has changed since the given snapshot, sorted
    // for comparison.
    auto mudadas = [](const QMap<QString, QString>& antes) {
        QStringList m;
        const QMap<QString, QString> depois = leArquivo();
        for (auto it = depois.begin(); it != depois.end(); ++it)
            if (antes.value(it.key()) != it.value()) m << it.key();
        std::sort(m.begin(), m.end());
        return m;
    };
    QMap<QString, QString> antes = leArquivo();
    // Each key of this dialog has to receive a value other than the one in the file, because the
    // check below expects all of them among the changes. A key added to the dialog needs a step
    // here.
    script->onDialog(u"fConfigIMP"_s, [](kit::Dialog& d) {
        d.enter(u"MARGEME"_s, 2.0);
        d.enter(u"MARGEMS"_s, 3.0);
        d.enter(u"IMPRIMIRI"_s, u"S"_s);
        d.press(u"BuscaImagem"_s);
        d.enter(u"LIMAGEM"_s, 10.0);
        d.enter(u"AIMAGEM"_s, 2.0);
        d.press(u"Gravar"_s);
    });
    script->chooseFile(u"/tmp/logo.bmp"_s);
    CHAMA_ROTINA(Rotina::TIPOI);
    QStringList esperadas = CHAVES_DO_DIALOGO(Rotina::TIPOI);
    std::sort(esperadas.begin(), esperadas.end());
    EXPECT_EQ(mudadas(antes), esperadas);
    EXPECT_EQ(script->fileChoosers().first().title,
              u"Escolha a imagem que será usada no cabeçalho dos relatórios"_s);

    // A new snapshot, so that the second half measures the data path alone and not the report
    // settings saved just before.
    antes = leArquivo();
    const QString pasta = QDir(dir.path()).absolutePath();
    script->onDialog(u"fCaminho_Dados"_s, [&](kit::Dialog& d) {
        d.enter(u"PATH"_s, pasta);
        d.press(u"Gravar"_s);
    });
    CHAMA_ROTINA(Rotina::CAMINHO_DADOS);
    EXPECT_EQ(mudadas(antes), QStringList{u"DADOS/PATH"_s});
    // Saved with the trailing backslash it was typed without.
    EXPECT_EQ(AMB().AMB_CPATH, pasta + u"\\"_s);
    EXPECT_EQ(ArquivoIni(CAMINHO_INI()).ler(u"DADOS"_s, u"PATH"_s), pasta + u"\\"_s);
    EXPECT_EQ(script->messageTexts().last(), u"Dados Alterados com Sucesso"_s);
}
