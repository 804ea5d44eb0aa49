// Every register's grid as a user works it: three rows, each chosen by a
// click and by the arrow keys on the real grid, then "Alterar" (and
// "Consultar" where the screen has it): the dialog shows the row chosen.
// "Excluir" deletes the row chosen, and afterwards the rows left still open
// as chosen. Real dialogs on the offscreen platform, driven as a user
// would: clicks and keys on the widgets, nothing set behind them.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <deque>

#include "finance/financeiro.h"
#include "fixture.h"
#include "kit/kit.h"
#include "registers/cadastros.h"
#include "registers/manut_usu.h"
#include "screens/cadastro.h"
#include "support/repouso.h"

namespace {

struct Registro {
    const char* nome;
    void (*manut)();
    const reg::Descricao& (*desc)();
    // Fields each row needs besides its code and name (row 0, 1, 2).
    std::function<QVariantMap(int)> extras = [](int) { return QVariantMap(); };
    // Rows the register's rows refer to (a subgroup's group, an account's bank).
    QList<QPair<QString, QVariantMap>> antes = {};
};

// The three rows, in the order they are included; the name orders show them
// in another order (Dois, Tres, Um), the code orders in this one.
const QStringList kNomes = {QStringLiteral("Registro Um"), QStringLiteral("Registro Dois"),
                            QStringLiteral("Registro Tres")};

// A row of the register: its code by the register's kind, its name.
void PrintTo(const Registro& r, std::ostream* os) { *os << r.nome; }

QVariantMap linhaDe(const reg::Descricao& d, int i) {
    QVariantMap m;
    switch (d.tipo) {
        case reg::TipoCodigo::Zeros:
            m.insert(d.campoCodigo, QString::number(i + 1).rightJustified(d.largura, u'0'));
            break;
        case reg::TipoCodigo::Produto:
            m.insert(d.campoCodigo, QString::number(i + 1).rightJustified(d.largura, u' '));
            break;
        case reg::TipoCodigo::Id:
            m.insert(d.campoCodigo, double(i + 1));
            break;
    }
    m.insert(d.campoNome, kNomes[i]);
    return m;
}

// What a user does, one step per dialog shown: the step runs when the
// dialog it names is the active modal one, at rest. Message boxes are noted
// and closed. Buttons that open a dialog are pressed after the step returns.
class Roteiro {
public:
    using Passo = std::function<void(QWidget*)>;
    void quando(const QString& dialogo, Passo p) { passos_.push_back({dialogo, std::move(p)}); }
    // The step of the dialog the step running now opens.
    void aSeguir(const QString& dialogo, Passo p) { passos_.push_front({dialogo, std::move(p)}); }
    bool acabou() const { return passos_.empty(); }
    QStringList caixas;
    QStringList fora;  // dialogs no step was waiting for

    void roda(const std::function<void()>& tela) {
        AoRepousar olho([this](QWidget* w) {
            if (qobject_cast<QMessageBox*>(w) || w->objectName().startsWith(QStringLiteral("msg_"))) {
                if (auto* m = qobject_cast<QMessageBox*>(w)) caixas << m->text();
                w->close();
                return;
            }
            if (passos_.empty() || w->objectName() != passos_.front().first) {
                fora << w->objectName();
                w->close();
                return;
            }
            const Passo p = passos_.front().second;
            passos_.pop_front();
            p(w);
        });
        tela();
        olho.para();
    }

private:
    std::deque<std::pair<QString, Passo>> passos_;
};

void aperta(QWidget* w, const QString& botao) {
    auto* b = w->findChild<QPushButton*>(botao);
    ASSERT_TRUE(b) << botao.toStdString();
    QTimer::singleShot(0, b, [b] { b->click(); });
}

class Grades : public Cadastros, public ::testing::WithParamInterface<Registro> {
protected:
    void TearDown() override {
        kit::setHeadless(true);
        Cadastros::TearDown();
    }
    void abreTelas() {
        abreTudo();
        OPEN_FILES({"BAN", "COB", "LCB", "CON", "LCO", "USU", "PER", "CEM"});
    }
    // The grid's rows as it shows them, by the column that holds the names.
    static QStringList nomesNaGrade(QTableView* v) {
        QAbstractItemModel* m = v->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            QStringList l;
            for (int r = 0; r < m->rowCount(); ++r) l << m->index(r, c).data().toString().trimmed();
            QStringList a = l, b = kNomes;
            for (QString& x : a) x = x.toUpper();
            for (QString& x : b) x = x.toUpper();
            if (std::all_of(a.begin(), a.end(), [&b](const QString& x) { return b.contains(x); }) &&
                !a.isEmpty())
                return l;
        }
        return {};
    }
    // The names the table holds now.
    QStringList nomesGravados(const reg::Descricao& d) {
        engine::Table& t = abre(d.alias);
        t.clearScope();
        t.setOrder(0);
        QStringList l;
        for (t.goTop(); !t.eof(); t.skip()) l << t.str(d.campoNome).trimmed();
        return l;
    }
};

TEST_P(Grades, TheButtonsActOnTheRowChosenByClickOrKeys) {
    const Registro& r = GetParam();
    const reg::Descricao& d = r.desc();
    for (const auto& [alias, campos] : r.antes) linha(alias, campos);
    for (int i = 0; i < kNomes.size(); ++i) {
        QVariantMap m = linhaDe(d, i);
        const QVariantMap x = r.extras(i);
        for (auto it = x.begin(); it != x.end(); ++it) m.insert(it.key(), it.value());
        linha(d.alias, m);
    }
    QStringList modos;
    for (const reg::BotaoManut& b : d.botoes)
        if (b.modo == reg::Modo::Alterar || b.modo == reg::Modo::Consultar) modos << b.caption;
    ASSERT_TRUE(modos.contains(QStringLiteral("Alterar")));

    kit::setHeadless(false);
    Roteiro ro;
    QStringList visto, esperado;  // "how|button|name" of each dialog opened
    QTableView* grade = nullptr;
    // Chooses `linha` as the user would and presses `botao`; the dialog
    // opened must show the name the grid shows on that row.
    auto escolhe = [&](int linha, bool teclas, const QString& botao) {
        ro.quando(d.dlgManut, [&, linha, teclas, botao](QWidget* w) {
            grade = w->findChild<QTableView*>(QStringLiteral("GRID"));
            ASSERT_TRUE(grade);
            const QStringList nomes = nomesNaGrade(grade);
            ASSERT_GT(nomes.size(), linha);
            if (teclas) {
                // Into the grid as Tab would bring the user, to its top, then down.
                grade->setFocus(Qt::TabFocusReason);
                for (int k = 0; k < nomes.size(); ++k) QTest::keyClick(grade, Qt::Key_Up);
                for (int k = 0; k < linha; ++k) QTest::keyClick(grade, Qt::Key_Down);
            } else {
                const QRect celula = grade->visualRect(grade->model()->index(linha, 0));
                QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
            }
            const QString como = teclas ? QStringLiteral("teclas") : QStringLiteral("clique");
            esperado << como + u'|' + botao + u'|' + nomes[linha].toUpper();
            aperta(w, botao);
            ro.aSeguir(d.dlgDados, [&, como, botao](QWidget* dados) {
                auto* nome = dados->findChild<QLineEdit*>(d.campoNome);
                visto << como + u'|' + botao + u'|' +
                             (nome ? nome->text().trimmed().toUpper() : QStringLiteral("?"));
                aperta(dados, botao == u"Excluir" ? QStringLiteral("Gravar") : QStringLiteral("Fechar"));
            });
        });
    };
    // Each row by click and by keys, with every button that opens the row.
    for (const QString& botao : modos)
        for (bool teclas : {false, true})
            for (int linha = 0; linha < kNomes.size(); ++linha) escolhe(linha, teclas, botao);
    // The first row deleted (not the last by code: a wrong row shows); the
    // two rows left, each chosen again.
    escolhe(0, true, QStringLiteral("Excluir"));
    for (int linha = 0; linha < kNomes.size() - 1; ++linha) escolhe(linha, false, QStringLiteral("Alterar"));
    ro.quando(d.dlgManut, [](QWidget* w) { aperta(w, QStringLiteral("Fechar")); });

    abreTelas();
    ro.roda(r.manut);
    kit::setHeadless(true);

    EXPECT_TRUE(ro.acabou()) << "the screen closed before every step ran";
    EXPECT_TRUE(ro.fora.isEmpty()) << ro.fora.join(u',').toStdString();
    EXPECT_TRUE(ro.caixas.isEmpty()) << ro.caixas.join(u'\n').toStdString();
    EXPECT_EQ(visto, esperado);
    // The row deleted is the one chosen, and only that one.
    QStringList gravados = nomesGravados(d);
    QStringList esperados = kNomes;
    for (const QString& e : esperado)
        if (e.startsWith(u"teclas|Excluir|"))
            esperados.removeIf([&e](const QString& n) { return e.endsWith(u'|' + n.toUpper()); });
    gravados.sort();
    esperados.sort();
    EXPECT_EQ(gravados, esperados);
}

QVariantMap ativo(const char* campo) { return {{QString::fromLatin1(campo), QStringLiteral("A")}}; }

const Registro kRegistros[] = {
    {"Clientes", MANUT_CLI, descCLI, [](int) { return ativo("CLI_AI"); }},
    {"Fornecedores", MANUT_FOR, descFOR},
    {"Produtos", MANUT_PRO, descPRO, [](int) { return ativo("PRO_AI"); }},
    {"Servicos", MANUT_SER, descSER},
    {"Vendedores", MANUT_VEN, descVEN},
    {"GruposDeClientes", MANUT_GRC, descGRC},
    {"GruposDeFornecedores", MANUT_GRF, descGRF},
    {"GruposDeProdutos", MANUT_GRP, descGRP},
    {"Convenios", MANUT_CON, descCON, [](int) { return ativo("CON_AI"); }},
    {"Bancos", MANUT_BAN, descBAN,
     [](int i) {
         return QVariantMap{{"BAN_Codigo", double(i + 1)}};
     }},
    {"ContasBancarias",
     MANUT_COB,
     descCOB,
     [](int) {
         return QVariantMap{{"COB_IDBanc", 1.0}};
     },
     {{"BAN", {{"BAN_ID", 1.0}, {"BAN_Codigo", 1.0}, {"BAN_Nome", "Banco"}}}}},
    {"GruposAPagar", MANUT_GPA, descGPA},
    {"SubgruposAPagar",
     MANUT_SGP,
     descSGP,
     [](int) {
         return QVariantMap{{"SGP_IDGPA", 9.0}};
     },
     {{"GPA", {{"GPA_ID", 9.0}, {"GPA_Desc", "Grupo"}}}}},
    {"GruposAReceber", MANUT_GRE, descGRE},
    {"SubgruposAReceber",
     MANUT_SGR,
     descSGR,
     [](int) {
         return QVariantMap{{"SGR_IDGRE", 9.0}};
     },
     {{"GRE", {{"GRE_ID", 9.0}, {"GRE_Desc", "Grupo"}}}}},
    {"Usuarios", MANUT_USU, descUSU, [](int) { return ativo("USU_AI"); }},
};

INSTANTIATE_TEST_SUITE_P(TodosOsCadastros, Grades, ::testing::ValuesIn(kRegistros),
                         [](const ::testing::TestParamInfo<Registro>& i) {
                             return std::string(i.param.nome);
                         });

}  // namespace
