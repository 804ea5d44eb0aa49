// Product register: typed codes, price and margin, barcodes, re-pricing,
// deletion checks, the F12 query and the keyboard reach of the dialog.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/digitos.h"
#include "common/numeros.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/linha_lida.h"
#include "fixture.h"
#include "kit/dialog.h"
#include "kit/kit.h"
#include "registers/cadastros.h"
#include "support/atalhos.h"
#include "support/estacoes.h"
#include "support/repouso.h"

namespace {

QVariantMap produto(const QString& codigo, const QString& desc, double custo, double venda,
                    const QString& grupo = "0001", const QString& ai = "A") {
    return {{"PRO_Codigo", codigo.rightJustified(10, ' ')},
            {"PRO_Desc", desc},
            {"PRO_PCusto", custo},
            {"PRO_PVenda", venda},
            {"PRO_CodGRU", grupo},
            {"PRO_AI", ai}};
}

// The stored text of one field in every row of a table's file, as another
// program reads it.
QStringList textoGravado(const QString& alias, const QString& campo) {
    QFile f(engine::Table::resolvePath(CAMINHO_TABELA(*tabelaPorAlias(alias))));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    auto u16 = [&b](int i) { return int(uchar(b[i])) | int(uchar(b[i + 1])) << 8; };
    const int cabecalho = u16(8), largura = u16(10);
    int pos = 1, tam = 0;
    for (int d = 32; d + 32 <= cabecalho && b[d] != '\r'; d += 32) {
        tam = uchar(b[d + 16]);
        if (QString::fromLatin1(b.mid(d, 11)).section(QChar(0), 0, 0).compare(campo, Qt::CaseInsensitive) ==
            0)
            break;
        pos += tam;
    }
    QStringList r;
    for (int o = cabecalho; o + largura <= b.size(); o += largura)
        r << QString::fromLatin1(b.mid(o + pos, tam));
    return r;
}

// Another workstation: a child process that holds one product row (by record
// number) from the moment it is built, for `ms` milliseconds or, with ms < 0,
// until solta().
class OutraEstacao {
public:
    OutraEstacao(int registro, int ms) {
        const QString caminho = engine::Table::resolvePath(CAMINHO_TABELA(*tabelaPorAlias("PRO")));
        int pronto[2], fim[2];
        if (::pipe(pronto) != 0 || ::pipe(fim) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pronto[0]);
            ::close(fim[1]);
            char c = 'X';
            try {
                auto t = engine::Table::open(caminho, engine::OpenMode::Shared);
                t->goTo(registro);
                if (t->lock()) c = 'L';
                (void)!::write(pronto[1], &c, 1);
                if (ms >= 0)
                    ::usleep(useconds_t(ms) * 1000);
                else
                    (void)!::read(fim[0], &c, 1);  // until the test lets go (or ends)
                t->unlock();
            } catch (...) {
                (void)!::write(pronto[1], &c, 1);
            }
            ::_exit(0);
        }
        ::close(pronto[1]);
        ::close(fim[0]);
        fim_ = fim[1];
        char c = 0;
        segura_ = ::read(pronto[0], &c, 1) == 1 && c == 'L';
        ::close(pronto[0]);
    }
    ~OutraEstacao() { solta(); }
    bool segurando() const { return segura_; }
    void solta() {
        if (fim_ >= 0) ::close(fim_);
        fim_ = -1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int fim_ = -1;
    bool segura_ = false;
};

}  // namespace

class Produtos : public Cadastros {
protected:
    void SetUp() override {
        Cadastros::SetUp();
        linha("GRP", {{"GRP_Codigo", "0001"}, {"GRP_Desc", "BEBIDAS"}});
        linha("GRP", {{"GRP_Codigo", "0002"}, {"GRP_Desc", "LIMPEZA"}});
    }
};

TEST_F(Produtos, PrecoEMargemSeRecalculamEOCodigoDigitadoFicaAlinhado) {
    script->onDialog("fManut_PRO", [](kit::Dialog& d) {
        d.press("Novo");
        d.press("Fechar");
    });
    script->onDialog("fDados_PRO", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Inclusão de Produtos");
        EXPECT_EQ(d.text("_ULTIMO").trimmed(), "");
        d.enter("PRO_Codigo", "12");
        d.enter("PRO_Desc", "AGUA MINERAL");
        d.enter("PRO_CodGRU", "1");
        d.enter("PRO_PCusto", 100.0);
        EXPECT_EQ(d.text("_DESCGRU").trimmed(), "BEBIDAS");
        d.enter("PRO_Margem", 35.0);
        d.setFocus("PRO_Local");
        EXPECT_DOUBLE_EQ(d.num("PRO_PVenda"), 135.0);
        d.enter("PRO_PVenda", 150.0);
        d.setFocus("PRO_Local");
        EXPECT_DOUBLE_EQ(d.num("PRO_Margem"), 50.0);
        d.press("Gravar");
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(d.text("_ULTIMO"), "        12");
        // "  12" is the same product; "012" is another one.
        d.enter("PRO_Codigo", "  12");
        d.enter("PRO_Desc", "");
        EXPECT_EQ(d.text("PRO_Codigo").trimmed(), "");
        d.enter("PRO_Codigo", "012");
        d.enter("PRO_Desc", "AGUA COM GAS");
        d.enter("PRO_CodGRU", "1");
        d.press("Gravar");
        d.press("Fechar");
    });
    MANUT_PRO();
    EXPECT_EQ(mensagens(), QStringList{"Código já Cadastrado, tente outro"});
    ASSERT_TRUE(acha("PRO", 1, "        12"));
    engine::Table& t = T("PRO");
    EXPECT_DOUBLE_EQ(t.num("PRO_PCusto"), 100.0);
    EXPECT_DOUBLE_EQ(t.num("PRO_PVenda"), 150.0);
    EXPECT_DOUBLE_EQ(t.num("PRO_Margem"), 50.0);
    EXPECT_EQ(t.str("PRO_AI"), "A");
    EXPECT_DOUBLE_EQ(t.num("PRO_Quant"), 0.0);
    EXPECT_TRUE(acha("PRO", 1, "       012"));
    CLOSE_ALL();
    // A new product's stock is written as 0, not left blank.
    EXPECT_EQ(textoGravado("PRO", "PRO_Quant"), QStringList(2, "         0.000"));
}

TEST_F(Produtos, MargemDeCustoEPreco) {
    struct Caso {
        const char* nome;
        double custo, venda, margem;
        bool aviso;
    };
    const Caso casos[] = {
        {"margem comum", 100.0, 150.0, 50.0, false},
        {"custo zero", 0.0, 10.0, -100.0, false},
        {"margem acima do limite", 0.000001, 10000000.0, 0.0, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script->clear();
        EXPECT_NEAR(CALCMARGEM(c.custo, c.venda), c.margem, 1e-9);
        EXPECT_EQ(script->messages().size(), c.aviso ? 1 : 0);
    }
    EXPECT_DOUBLE_EQ(CALCPVENDA(100.0, 35.0), 135.0);
}

// A sale price or margin worked out from the other fields that its table
// field cannot hold is refused in the same words as a typed one, naming the
// field, and nothing is stored: neither a new product nor a change, nor a
// re-pricing of the group (the other products stay as they were).
TEST_F(Produtos, ValorCalculadoQueNaoCabeNoCampoEhRecusadoSemGravar) {
    const QString precoGrande = "O valor é grande demais para o campo \"Preço de Venda\" e não foi gravado.";
    const QString margemGrande =
        "O valor é grande demais para o campo \"Margem de Lucro\" e não foi gravado.";
    linha("PRO", produto("1", "SUCO", 0.10, 1.00));
    linha("PRO", produto("2", "CHA", 5.00, 900000000.00));
    // In the dialog: cost 10,00 and margin 99.999.999.999,00 %.
    script->onDialog("fManut_PRO", [](kit::Dialog& d) {
        d.press("Novo");
        d.press("Fechar");
    });
    script->onDialog("fDados_PRO", [](kit::Dialog& d) {
        d.enter("PRO_Codigo", "13");
        d.enter("PRO_Desc", "AGUA");
        d.enter("PRO_CodGRU", "1");
        d.enter("PRO_PCusto", 10.0);
        d.enter("PRO_Margem", 99999999999.0);
        d.setFocus("PRO_Local");
        EXPECT_DOUBLE_EQ(d.num("PRO_PVenda"), 10000000009.9);
        d.press("Gravar");
        EXPECT_EQ(d.focused(), "PRO_PVenda");
        d.press("Fechar");
    });
    MANUT_PRO();
    EXPECT_EQ(mensagens(), QStringList{precoGrande});
    EXPECT_FALSE(acha("PRO", 1, "        13"));
    EXPECT_EQ(linhas("PRO"), 2);
    // Through the save: a change whose margin, worked out from the price, is too wide.
    script->clear();
    reg::Valores v = produto("1", "SUCO", 0.10, 999999999.99);
    v.insert("PRO_Margem", ARRED(CALCMARGEM(0.10, 999999999.99), 2));
    const Resultado r = GRAVA_PRO("Alterar", v);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.foco, "PRO_Margem");
    EXPECT_EQ(mensagens(), QStringList{margemGrande});
    ASSERT_TRUE(acha("PRO", 1, "         1"));
    EXPECT_DOUBLE_EQ(T("PRO").num("PRO_PVenda"), 1.00);
    // A re-pricing of 20 %: 900.000.000,00 would become 1.080.000.000,00.
    script->clear();
    EXPECT_EQ(REAJUSTA_PRECOS("1", 20.0), -1);
    EXPECT_EQ(mensagens(), QStringList{precoGrande + " Produto: 2"});
    ASSERT_TRUE(acha("PRO", 1, "         1"));
    EXPECT_DOUBLE_EQ(T("PRO").num("PRO_PVenda"), 1.00);
    ASSERT_TRUE(acha("PRO", 1, "         2"));
    EXPECT_DOUBLE_EQ(T("PRO").num("PRO_PVenda"), 900000000.00);
}

TEST_F(Produtos, CamposObrigatoriosECodigoTomadoNaGravacao) {
    linha("PRO", produto("12", "AGUA", 1, 2));
    struct Caso {
        const char* nome;
        reg::Valores v;
        const char* mensagem;
        const char* foco;
    };
    const Caso casos[] = {
        {"sem código",
         {{"PRO_Codigo", ""}, {"PRO_Desc", "X"}, {"PRO_CodGRU", "0001"}},
         "O Código Precisa ser Preenchido",
         "PRO_Codigo"},
        {"sem descrição",
         {{"PRO_Codigo", "13"}, {"PRO_Desc", ""}, {"PRO_CodGRU", "0001"}},
         "A Descrição Precisa ser Preenchida",
         "PRO_Desc"},
        {"sem grupo",
         {{"PRO_Codigo", "13"}, {"PRO_Desc", "X"}, {"PRO_CodGRU", ""}},
         "O Código do Grupo Precisa ser Preenchido",
         "PRO_CodGRU"},
        {"código tomado",
         {{"PRO_Codigo", "12"}, {"PRO_Desc", "X"}, {"PRO_CodGRU", "0001"}},
         "Codigo já Cadastrado, tente outro:",
         "PRO_Codigo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script->clear();
        reg::Valores v = c.v;
        const Resultado r = GRAVA_PRO("Incluir", v);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.foco, c.foco);
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(linhas("PRO"), 1);
    }
}

TEST_F(Produtos, ReajustePorGrupoRecalculaAMargem) {
    linha("PRO", produto("1", "SUCO", 5.0, 9.99, "0001"));
    linha("PRO", produto("2", "SABAO", 5.0, 9.99, "0002"));
    script->answer(true);
    script->onDialog("fReajuste", [](kit::Dialog& d) {
        d.enter("GRUPO", "1");
        d.enter("PERC", 10.0);
        d.press("Confirmar");
        d.press("Fechar");
    });
    REAJUSTARPRECOPRO();
    ASSERT_EQ(script->messages().size(), 2);
    EXPECT_EQ(script->messages()[0].text, "Deseja reajustar o preço de todo o grupo:BEBIDAS em:  10,00 %");
    EXPECT_EQ(script->messages()[0].title, "Confirme");
    EXPECT_EQ(script->messages()[1].text, "Preços de Venda do Grupo:BEBIDAS foram reajustados com sucesso");
    ASSERT_TRUE(acha("PRO", 1, "         1"));
    EXPECT_DOUBLE_EQ(T("PRO").num("PRO_PVenda"), 10.99);
    EXPECT_DOUBLE_EQ(T("PRO").num("PRO_Margem"), 119.8);
    ASSERT_TRUE(acha("PRO", 1, "         2"));
    EXPECT_DOUBLE_EQ(T("PRO").num("PRO_PVenda"), 9.99);
}

// A product of the group held by another workstation: the run waits for it
// as any save does; one that stays held leaves every product as it was and
// says which one is in use, never "com sucesso".
TEST_F(Produtos, ReajusteComProdutoPresoEmOutraEstacaoEhTudoOuNada) {
    linha("PRO", produto("1", "SUCO", 5.0, 10.00));
    linha("PRO", produto("2", "AGUA", 1.0, 2.00));
    linha("PRO", produto("3", "CHA", 2.0, 4.00));
    linha("PRO", produto("4", "SABAO", 5.0, 9.99, "0002"));
    const auto reajusta = [this] {
        script->clear();
        script->answer(true);
        script->onDialog("fReajuste", [](kit::Dialog& d) {
            d.enter("GRUPO", "1");
            d.enter("PERC", 10.0);
            d.press("Confirmar");
            d.press("Fechar");
        });
        REAJUSTARPRECOPRO();
    };
    // The prices as stored, read on a handle of their own.
    const auto precos = [] {
        QList<double> r;
        auto t = ABRE_AVULSA("PRO");
        t->setOrder(1);
        for (t->goTop(); !t->eof(); t->skip()) r << t->num("PRO_PVenda");
        return r;
    };
    const QString sucesso = "Preços de Venda do Grupo:BEBIDAS foram reajustados com sucesso";
    CLOSE_ALL();
    {
        // The last product of the group stays held past the lock wait: the
        // two before it were already changed inside the run and go back.
        OutraEstacao outra(3, -1);
        ASSERT_TRUE(outra.segurando());
        abreTudo();
        engine::Table::setLockWait(200);
        reajusta();
        engine::Table::setLockWait(2000);
        EXPECT_EQ(ultimaMensagem(),
                  "Nenhum preço foi reajustado: o produto 3 - CHA está em uso em outra estação de trabalho, "
                  "tente novamente.");
        EXPECT_FALSE(mensagens().contains(sucesso));
        EXPECT_EQ(precos(), (QList<double>{10.00, 2.00, 4.00, 9.99}));
        ASSERT_TRUE(acha("PRO", 1, "         1"));
        EXPECT_DOUBLE_EQ(T("PRO").num("PRO_PVenda"), 10.00);
        EXPECT_DOUBLE_EQ(T("PRO").num("PRO_Margem"), 0.0);
        CLOSE_ALL();
    }
    // Held for a moment only: the run waits for it and changes the whole group
    // (a long lock wait, so a loaded machine does not turn it into a refusal).
    OutraEstacao breve(1, 300);
    ASSERT_TRUE(breve.segurando());
    abreTudo();
    engine::Table::setLockWait(10000);
    reajusta();
    engine::Table::setLockWait(2000);
    EXPECT_EQ(ultimaMensagem(), sucesso);
    EXPECT_EQ(precos(), (QList<double>{11.00, 2.20, 4.40, 9.99}));
    ASSERT_TRUE(acha("PRO", 1, "         3"));
    EXPECT_DOUBLE_EQ(T("PRO").num("PRO_Margem"), 120.0);
}

TEST_F(Produtos, CodigoDeBarrasInterno) {
    for (int i = 0; i < 20; ++i) {
        const QString c = GERARCODBAR();
        ASSERT_EQ(c.size(), 13);
        EXPECT_TRUE(c.startsWith('2'));
        EXPECT_EQ(c.right(1), DIGITOCODBAR(c.left(12)));
        EXPECT_FALSE(acha("PRO", 6, c));
        linha("PRO", produto(QString::number(i + 1), "P", 1, 1, "0001", i % 2 ? "A" : "I"));
        T("PRO").setOrder(1);
        T("PRO").goBottom();
        ASSERT_TRUE(T("PRO").lock());
        T("PRO").setValue("PRO_CodBar", c);
        T("PRO").unlock();
    }
}

TEST_F(Produtos, ExclusaoRecusadaPorMovimentoEPermitidaComEtiqueta) {
    linha("PRO", produto("1", "SUCO", 1, 2));
    linha("PRO", produto("2", "SABAO", 1, 2));
    linha("MMC", {{"MMC_CodPro", "         1"}});
    linha("ETI", {{"ETI_CODPRO", "         2"}});
    reg::Valores um{{"PRO_Codigo", "1"}};
    EXPECT_FALSE(GRAVA_PRO("Excluir", um).ok);
    EXPECT_EQ(mensagens(), QStringList{"Este Produto não pode ser excluido porque está vinculado a uma ou "
                                       "mais Movimentações de Estoque."});
    reg::Valores dois{{"PRO_Codigo", "2"}};
    EXPECT_TRUE(GRAVA_PRO("Excluir", dois).ok);
    EXPECT_FALSE(acha("PRO", 1, "         2"));
}

TEST_F(Produtos, TrocaDeCodigoLevaItensEMovimentos) {
    linha("PRO", produto("1", "SUCO", 1, 2));
    linha("MMC", {{"MMC_CodPro", "         1"}});
    linha("IVB", {{"IVB_CodPro", "         1"}, {"IVB_Tipo", "P"}});
    linha("IPC", {{"IPC_CodPro", "         1"}});
    EXPECT_TRUE(GRAVANOVOCODPRO("1", "A1", semTela));
    EXPECT_TRUE(acha("PRO", 1, "        A1"));
    EXPECT_TRUE(acha("MMC", 2, "        A1"));
    EXPECT_TRUE(acha("IVB", 5, "        A1"));
    EXPECT_TRUE(acha("IPC", 3, "        A1"));
    EXPECT_FALSE(acha("IVB", 5, "         1"));
    EXPECT_EQ(mensagens(), QStringList{"Código do Produto Alterado com Sucesso"});
}

TEST_F(Produtos, ConsultaF12SoMostraAtivosESemSelecionar) {
    linha("PRO", produto("1", "Água Mineral", 1, 2));
    linha("PRO", produto("2", "Água Tônica", 1, 2, "0001", "I"));
    linha("PRO", produto("3", "Suco", 1, 2));
    AMB().AMB_F12PCUSTO = "N";
    AMB().AMB_F12CAMPOPADRAO = "Chave";
    CLOSE_ALL();  // the query opens what it needs
    script->onDialog("fBusca_PRO", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Busca de Produtos");
        EXPECT_FALSE(d.isVisible("Selecionar"));
        EXPECT_EQ(d.option("TIPO"), 6);
        d.enter("BUSCA", "agua");
        d.press("Buscar");
        kit::Browse& g = d.browse("GRIDCHAVE");
        ASSERT_EQ(g.rowCount(), 1);
        EXPECT_EQ(g.cell(0, 1).trimmed(), "Água Mineral");
        for (int c = 0; c < g.columnCount(); ++c) EXPECT_NE(g.header(c), "Preço de Custo");
        d.enter("BUSCA", "");
        d.press("Buscar");
        EXPECT_EQ(g.rowCount(), 2);  // a blank keyword lists every active product
    });
    EXPECT_EQ(BUSCA_PRO("Consulta F12"), "");
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
    EXPECT_FALSE(ISOPEN("PRO"));
    EXPECT_FALSE(ISOPEN("PRT"));
}

TEST_F(Produtos, GrupoCriadoPeloDialogoEhAchadoNaHora) {
    script->onDialog("fManut_PRO", [](kit::Dialog& d) {
        d.press("Novo");
        d.press("Fechar");
    });
    script->onDialog("fDados_PRO", [](kit::Dialog& d) {
        d.enter("PRO_Codigo", "7");
        d.enter("PRO_Desc", "DETERGENTE");
        d.enter("PRO_CodGRU", "");
        d.press("NovoGRP");
        d.enter("PRO_CodGRU", "3");
        d.next();
        EXPECT_EQ(d.text("PRO_CodGRU"), "0003");
        EXPECT_EQ(d.text("_DESCGRU").trimmed(), "PADARIA");
        d.press("Gravar");
        d.press("Fechar");
    });
    script->onDialog("fDados_GRP", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Inclusão de Grupo de Produtos");
        EXPECT_EQ(d.text("GRP_Codigo"), "0003");
        d.enter("GRP_Desc", "PADARIA");
        d.press("Gravar");
        EXPECT_TRUE(d.isOpen());  // stays open for the next group
        d.press("Fechar");
    });
    MANUT_PRO();
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join("\n").toStdString();
    ASSERT_TRUE(acha("PRO", 1, QString("7").rightJustified(10, ' ')));
    EXPECT_EQ(T("PRO").str("PRO_CodGRU"), "0003");
}

// Without the mouse: the group's "..." and "Novo" and the bar code's
// "Gerar" each have an Alt key of their own, unique in the dialog, and Tab
// stops on each of them.
TEST_F(Produtos, BuscaNovoEGerarSemOMouse) {
    kit::setHeadless(false);
    Repouso repouso;      // before the first window shows
    QStringList abertos;  // dialogs the keys opened
    bool visto = false;
    std::function<void(QWidget*)> usa;  // what the user does in the product dialog
    auto olha = [&](QWidget* w) {
        if (w->objectName() != QLatin1String("fDados_PRO")) {
            abertos << w->objectName();
            w->close();
            return;
        }
        if (visto) return;
        visto = true;
        // Out of the poll, so that it can close what the keys open.
        QTimer::singleShot(0, w, [&, w] { usa(w); });
    };
    usa = [&](QWidget* w) {
        w->activateWindow();
        auto* busca = w->findChild<QPushButton*>("BuscaGRP");
        auto* novo = w->findChild<QPushButton*>("NovoGRP");
        auto* gerar = w->findChild<QPushButton*>("GerarCodBar");
        auto* grupo = w->findChild<QLineEdit*>("PRO_CodGRU");
        auto* barras = w->findChild<QLineEdit*>("PRO_CodBar");
        auto* desc = w->findChild<QLineEdit*>("PRO_Desc");
        ASSERT_TRUE(busca && novo && gerar && grupo && barras && desc);
        EXPECT_EQ(busca->text(), "...");
        EXPECT_EQ(busca->toolTip(), busca->shortcut().toString(QKeySequence::NativeText))
            << "its key, told on hover";
        EXPECT_EQ(teclasRepetidas(w), QStringList());
        for (QPushButton* b : {busca, novo, gerar})
            EXPECT_FALSE(b->shortcut().isEmpty()) << b->objectName().toStdString();

        // Tab from the first field on, typing what a new product needs:
        // the group field, its "...", the "Novo" beside the group's name,
        // and later the bar code and its "Gerar".
        auto foco = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        };
        ASSERT_TRUE(ateQue([&] { return foco() == "PRO_Codigo"; })) << foco().toStdString();
        const QMap<QString, QString> digita = {
            {"PRO_Codigo", "77"}, {"PRO_Desc", "SABAO"}, {"PRO_CodGRU", "1"}};
        QStringList caminho;
        for (int i = 0; i < 30 && foco() != "PRO_AI"; ++i) {
            const QString aqui = foco();
            caminho << aqui;
            if (digita.contains(aqui)) QTest::keyClicks(QApplication::focusWidget(), digita[aqui]);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (!ateQue([&] { return foco() != aqui && kit::settled(); })) break;
        }
        const QString visto = caminho.join(' ') + ' ';
        EXPECT_TRUE(visto.contains("PRO_CodGRU BuscaGRP NovoGRP ")) << visto.toStdString();
        EXPECT_TRUE(visto.contains("PRO_CodBar GerarCodBar ")) << visto.toStdString();
        EXPECT_EQ(desc->text().trimmed(), "SABAO");
        EXPECT_EQ(grupo->text(), "0001");
        gerar->setFocus();
        ASSERT_TRUE(ateQue([&] { return gerar->hasFocus(); }));
        QTest::keyClick(gerar, Qt::Key_Space);
        EXPECT_EQ(barras->text().trimmed().size(), 13) << barras->text().toStdString();

        // Alt keys, typed in another field (a button's Alt key clicks it a moment later).
        auto alt = [&](QPushButton* b) {
            // Once the dialog the last key opened is gone and the focus put back.
            EXPECT_TRUE(ateQue([&] { return repouso.janela() == w; }));
            desc->setFocus();
            EXPECT_TRUE(ateQue([&] { return desc->hasFocus() && kit::settled(); }));
            QTest::keyClick(desc, Qt::Key(b->shortcut()[0].key()), Qt::AltModifier);
        };
        barras->clear();
        alt(gerar);
        EXPECT_TRUE(ateQue([&] { return barras->text().trimmed().size() == 13; }))
            << barras->text().toStdString();
        alt(busca);
        EXPECT_TRUE(ateQue([&] { return abertos.size() == 1; }));
        alt(novo);
        EXPECT_TRUE(ateQue([&] { return abertos.size() == 2; }));
        w->close();
    };
    AoRepousar olho(olha, 30);
    Prazo prazo;
    DADOS_PRO("Incluir");
    olho.para();
    kit::setHeadless(true);
    EXPECT_TRUE(visto);
    EXPECT_EQ(abertos, (QStringList{"fBusca_GRP", "fDados_GRP"}));
}

// Two stations on one data folder: this one has product 101 open in
// "Alterar" while the other (a process of its own) re-prices. The save here
// writes what was typed here and keeps the other station's prices; when both
// changed the same fields nothing is written until the user has seen the
// stored values and saves again.
class ProdutoEmDuasEstacoes : public Produtos {
protected:
    void SetUp() override {
        Produtos::SetUp();
        for (const auto& [codigo, desc, custo, preco, grupo] : kProdutos) {
            QVariantMap p = produto(codigo, desc, custo, preco, grupo);
            p.insert("PRO_Margem", 100.0);
            linha("PRO", p);
        }
    }

    // Every product back as it started (each case of a table starts there).
    void comoAntes() {
        engine::Table& t = T("PRO");
        for (const auto& [codigo, desc, custo, preco, grupo] : kProdutos) {
            ASSERT_TRUE(acha("PRO", 1, QString(codigo).rightJustified(10, ' ')));
            ASSERT_TRUE(t.lock());
            t.setValue("PRO_Desc", desc);
            t.setValue("PRO_PCusto", custo);
            t.setValue("PRO_Margem", 100.0);
            t.setValue("PRO_PVenda", preco);
            t.commit();
            t.unlock();
        }
        script->clear();
    }

    struct Inicial {
        const char *codigo, *desc;
        double custo, preco;
        const char* grupo;
    };
    static constexpr Inicial kProdutos[] = {{"101", "AGUA", 50.0, 100.0, "0001"},
                                            {"102", "SABAO", 10.0, 20.0, "0002"},
                                            {"103", "SUCO", 5.0, 10.0, "0001"}};

    // The other station's "Reajuste de Preços": of group 0001, or "Geral"
    // when `grupo` is empty. True when it said "com sucesso".
    bool outraEstacaoReajusta(const QString& grupo, double perc) {
        kit::Script& s = *script;
        const std::vector<int> fim = emEstacoes(1, [&](int) {
            CLOSE_ALL();  // the parent's handles stay with it: tables of its own
            OPEN_FILES({"PRO", "GRP"});
            s.answer(true);
            s.onDialog("fReajuste", [&](kit::Dialog& d) {
                if (grupo.isEmpty())
                    d.enter("OPCAO", 2);
                else
                    d.enter("GRUPO", grupo);
                d.enter("PERC", perc);
                d.press("Confirmar");
                d.press("Fechar");
            });
            REAJUSTARPRECOPRO();
            const QString ok = grupo.isEmpty()
                                   ? "Preços de Venda de todos os produtos foram reajustados com sucesso"
                                   : "Preços de Venda do Grupo:BEBIDAS foram reajustados com sucesso";
            return s.messageTexts().contains(ok) ? 0 : 1;
        });
        return fim == std::vector<int>{0};
    }

    // Product `codigo` as stored: description, cost, margin, price.
    static std::tuple<QString, double, double, double> gravado(const QString& codigo) {
        auto t = ABRE_AVULSA("PRO");
        t->setOrder(1);
        if (!t->seek(codigo.rightJustified(10, ' '))) return {};
        return {t->str("PRO_Desc").trimmed(), t->num("PRO_PCusto"), t->num("PRO_Margem"),
                t->num("PRO_PVenda")};
    }

    // Opens 101 in "Alterar" and runs `noDialogo` on it.
    void altera101(const std::function<void(kit::Dialog&)>& noDialogo) {
        script->onDialogOnce("fDados_PRO", noDialogo);
        ASSERT_TRUE(acha("PRO", 1, "       101"));
        DADOS_PRO("Alterar");
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
    }
};

TEST_F(ProdutoEmDuasEstacoes, AlteracaoDaDescricaoMantemOPrecoReajustadoNaOutra) {
    struct Caso {
        const char* nome;
        const char* grupo;
        double perc;
        double preco101, preco102, preco103;
    };
    const Caso casos[] = {
        {"geral 10 %", "", 10.0, 110.0, 22.0, 11.0},
        {"grupo 5 %", "1", 5.0, 105.0, 20.0, 10.5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        comoAntes();
        bool reajustou = false, fechou = false;
        altera101([&](kit::Dialog& d) {
            EXPECT_DOUBLE_EQ(d.num("PRO_PVenda"), 100.0);
            d.enter("PRO_Desc", "AGUA MINERAL");
            reajustou = outraEstacaoReajusta(c.grupo, c.perc);
            d.press("Gravar");
            fechou = !d.isOpen();
            if (!fechou) d.press("Fechar");
        });
        ASSERT_TRUE(reajustou);
        EXPECT_TRUE(fechou);
        EXPECT_EQ(mensagens(), QStringList{});
        const auto [desc, custo, margem, preco] = gravado("101");
        EXPECT_EQ(desc, "AGUA MINERAL");
        EXPECT_DOUBLE_EQ(custo, 50.0);
        EXPECT_DOUBLE_EQ(preco, c.preco101);
        EXPECT_DOUBLE_EQ(margem, ARRED(CALCMARGEM(50.0, c.preco101), 2));
        EXPECT_DOUBLE_EQ(std::get<3>(gravado("102")), c.preco102);
        EXPECT_DOUBLE_EQ(std::get<3>(gravado("103")), c.preco103);
    }
}

// The price (or the cost, from which the dialog works the price out again)
// changed here while the other station re-priced: nothing is written, the
// message names the fields with the value stored now and the one typed; a
// second "Gravar" writes what was typed here, price and margin together.
TEST_F(ProdutoEmDuasEstacoes, MesmoCampoAlteradoNasDuasNadaGravaEAvisaAteGravarDeNovo) {
    const QString inicio =
        "Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:";
    const QString fim = "Confira os valores; para gravar os digitados aqui, grave novamente.";
    struct Caso {
        const char* nome;
        const char* campo;
        double valor;
        double custo, margem, preco;  // what the second "Gravar" stores
        QStringList linhas;           // of the message, between its first and last line
    };
    const Caso casos[] = {
        {"preço",
         "PRO_PVenda",
         120.0,
         50.0,
         140.0,
         120.0,
         {"Margem de Lucro: gravado agora \"120,00 %\", digitado aqui \"140,00 %\"",
          "Preço de Venda: gravado agora \"110,00\", digitado aqui \"120,00\""}},
        {"custo",
         "PRO_PCusto",
         60.0,
         60.0,
         100.0,
         120.0,
         {"Margem de Lucro: gravado agora \"120,00 %\", digitado aqui \"100,00 %\"",
          "Preço de Venda: gravado agora \"110,00\", digitado aqui \"120,00\""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        comoAntes();
        bool reajustou = false, aberto = false, fechou = false;
        std::tuple<QString, double, double, double> entre;
        altera101([&](kit::Dialog& d) {
            d.enter("PRO_Desc", "AGUA MINERAL");
            d.enter(c.campo, c.valor);
            d.setFocus("PRO_Local");
            reajustou = outraEstacaoReajusta("", 10.0);
            d.press("Gravar");
            aberto = d.isOpen();
            entre = gravado("101");
            EXPECT_EQ(d.text("PRO_Desc").trimmed(), "AGUA MINERAL");
            EXPECT_DOUBLE_EQ(d.num(c.campo), c.valor);
            d.press("Gravar");
            fechou = !d.isOpen();
            if (!fechou) d.press("Fechar");
        });
        ASSERT_TRUE(reajustou);
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(fechou);
        // After the first "Gravar": the other station's row, untouched.
        EXPECT_EQ(entre, std::make_tuple(QString("AGUA"), 50.0, 120.0, 110.0));
        ASSERT_EQ(script->messages().size(), 1);
        EXPECT_EQ(script->messages()[0].title, "Aviso");
        EXPECT_EQ(script->messages()[0].text, (QStringList{inicio} + c.linhas + QStringList{fim}).join("\n"));
        EXPECT_EQ(gravado("101"), std::make_tuple(QString("AGUA MINERAL"), c.custo, c.margem, c.preco));
        EXPECT_DOUBLE_EQ(std::get<3>(gravado("102")), 22.0);
    }
}

// The row held by another station while "Gravar" is pressed: nothing is
// written and the dialog says so, as ever.
TEST_F(ProdutoEmDuasEstacoes, LinhaPresaNaGravacaoNadaGrava) {
    CLOSE_ALL();
    abreTudo();
    bool aberto = false;
    altera101([&](kit::Dialog& d) {
        d.enter("PRO_Desc", "AGUA MINERAL");
        OutraEstacao outra(1, -1);
        ASSERT_TRUE(outra.segurando());
        engine::Table::setLockWait(200);
        d.press("Gravar");
        engine::Table::setLockWait(2000);
        aberto = d.isOpen();
        outra.solta();
        d.press("Fechar");
    });
    EXPECT_TRUE(aberto);
    EXPECT_EQ(mensagens(), QStringList{"Não Consegui Gravar, tente novamente"});
    EXPECT_EQ(gravado("101"), std::make_tuple(QString("AGUA"), 50.0, 100.0, 100.0));
}

// The other station deletes product 101 while it is open here and types the
// same code for another product. The save here writes none of its cost,
// price and location into that other product (nor warns about them as if
// the other product were this one): the row read is gone.
TEST_F(ProdutoEmDuasEstacoes, CodigoReusadoNaOutraEstacaoNaoRecebeAAlteracao) {
    bool trocou = false, aberto = false;
    altera101([&](kit::Dialog& d) {
        d.enter("PRO_PCusto", 60.0);
        d.enter("PRO_PVenda", 130.0);
        d.enter("PRO_Local", "A1");
        kit::Script& s = *script;
        const std::vector<int> fim = emEstacoes(1, [&](int) {
            CLOSE_ALL();  // handles of its own
            abreTudo();
            s.answer(true);
            reg::Valores sai{{"PRO_Codigo", "101"}};
            if (!GRAVA_PRO("Excluir", sai).ok) return 1;
            reg::Valores entra{{"PRO_Codigo", "101"}, {"PRO_Desc", "CERVEJA"}, {"PRO_PCusto", 3.0},
                               {"PRO_PVenda", 6.0},   {"PRO_Margem", 100.0},   {"PRO_CodGRU", "0001"},
                               {"PRO_Local", "B2"},   {"PRO_AI", "A"}};
            return GRAVA_PRO("Incluir", entra).ok ? 0 : 2;
        });
        trocou = fim == std::vector<int>{0};
        d.press("Gravar");
        aberto = d.isOpen();
        if (aberto) d.press("Fechar");
    });
    ASSERT_TRUE(trocou);
    EXPECT_TRUE(aberto);
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].text,
              "Não Consegui Gravar: este registro foi excluído ou substituído em outra estação de trabalho "
              "enquanto esta tela estava aberta. Nada foi gravado nesta estação.");
    EXPECT_EQ(script->messages()[0].title, "Informação");
    EXPECT_EQ(gravado("101"), std::make_tuple(QString("CERVEJA"), 3.0, 100.0, 6.0));
    auto t = ABRE_AVULSA("PRO");
    t->setOrder(1);
    ASSERT_TRUE(t->seek(QString("101").rightJustified(10, ' ')));
    EXPECT_EQ(t->str("PRO_Local").trimmed(), "B2");
}
