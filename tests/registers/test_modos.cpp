// The modes of every register: what its public entry takes, what its browse
// buttons open and what its description titles agree, each mode has its
// title, and the one opened from another screen asks the permission of a
// new record. A mode outside a register's list does not compile at a call
// (ModosDe); what the compiler cannot see, a description's buttons and
// titles, is walked here, and the component refuses it when it runs.
#include <QSet>
#include <stdexcept>

#include "finance/financeiro.h"
#include "fixture.h"
#include "registers/cadastros.h"
#include "registers/manut_usu.h"

namespace {

using reg::Modo;

template <class M>
QList<Modo> modosDe() {
    return QList<Modo>(M::todos.begin(), M::todos.end());
}

struct Registro {
    const char* nome;
    const reg::Descricao& (*desc)();
    QList<Modo> entrada;     // the modes its public entry takes (none: reached by its screen only)
    QList<Modo> semDialogo;  // taken by the entry, opening no dialog
    QString permNovoFora;    // what "Novo_Fora" asks first (empty: nothing)
};

const Registro kRegistros[] = {
    {"CLI", descCLI, modosDe<ModoCadastro>(), {}, "1.4.1"},
    {"FOR", descFOR, modosDe<ModoCadastro>(), {}, "1.3.1"},
    {"PRO", descPRO, modosDe<ModoCadastro>(), {}, "1.5.1"},
    {"SER", descSER, modosDe<ModoCadastro>(), {}, "1.7.1"},
    {"VEN", descVEN, modosDe<ModoVEN>(), {}, ""},
    {"GRC", descGRC, {}, {}, ""},
    {"GRF", descGRF, {}, {}, ""},
    {"GRP", descGRP, modosDe<ModoGRP>(), {}, "1.1.1"},
    {"AVI", descAVI, modosDe<ModoAVI>(), {Modo::Cancelar, Modo::Visitado}, ""},
    {"USU", descUSU, modosDe<ModoUSU>(), {}, ""},
    {"BAN", descBAN, modosDe<ModoBAN>(), {}, ""},
    {"COB", descCOB, {}, {}, ""},
    {"CON", descCON, {}, {}, ""},
    {"GPA", descGPA, modosDe<ModoContas>(), {}, ""},
    {"SGP", descSGP, modosDe<ModoContas>(), {}, ""},
    {"GRE", descGRE, modosDe<ModoContas>(), {}, ""},
    {"SGR", descSGR, modosDe<ModoContas>(), {}, ""},
};

class Modos : public Cadastros {};

}  // namespace

TEST_F(Modos, EveryModeAnEntryOrAButtonOpensHasItsTitleAndNoOtherIsListed) {
    for (const Registro& r : kRegistros) {
        SCOPED_TRACE(r.nome);
        const reg::Descricao& d = r.desc();
        QList<Modo> listados;
        for (const reg::ModoDados& m : d.modos) {
            EXPECT_FALSE(listados.contains(m.modo)) << "twice: " << reg::texto(m.modo).toStdString();
            listados << m.modo;
            EXPECT_FALSE(m.titulo.trimmed().isEmpty()) << reg::texto(m.modo).toStdString();
            EXPECT_EQ(m.permissao, m.modo == Modo::NovoFora ? r.permNovoFora : QString())
                << reg::texto(m.modo).toStdString();
        }
        QList<Modo> abertos;  // what something can open the dialog in
        for (const reg::BotaoManut& b : d.botoes) {
            if (b.acao) continue;
            ASSERT_TRUE(b.modo.has_value()) << b.caption.toStdString();
            EXPECT_TRUE(listados.contains(*b.modo)) << b.caption.toStdString();
            abertos << *b.modo;
        }
        for (Modo m : r.entrada) {
            if (r.semDialogo.contains(m)) {
                EXPECT_FALSE(listados.contains(m)) << reg::texto(m).toStdString();
                continue;
            }
            EXPECT_TRUE(listados.contains(m)) << reg::texto(m).toStdString();
            abertos << m;
        }
        // A mode listed that nothing can open is a title no one sees.
        for (Modo m : listados) EXPECT_TRUE(abertos.contains(m)) << reg::texto(m).toStdString();
    }
}

// What the compiler cannot see is refused when it runs, before anything is
// shown: a button whose mode its description lacks, and a mode handed to
// the component that the description does not list.
TEST_F(Modos, TheComponentRefusesAModeItsDescriptionLacks) {
    reg::Descricao d = descGRC();
    d.botoes << reg::BotaoManut{QStringLiteral("Consultar"), QString(), Modo::Consultar, {}};
    EXPECT_THROW(reg::MANUT(d), std::logic_error);
    EXPECT_THROW(reg::DADOS(d, Modo::Consultar), std::logic_error);
    EXPECT_THROW(reg::DADOS(d, Modo::NovoFora), std::logic_error);
    EXPECT_TRUE(script->dialogNames().isEmpty());
}

// Where a mode is known only when the program runs: a save handed its
// dialog's mode takes only one that writes, a title table refuses a mode it
// has no title for, and every mode has a text of its own.
TEST(ModosDe, SoOsModosDoTipoPassamQuandoOProgramaCorre) {
    EXPECT_EQ(ModoGravaCHE::de(Modo::Baixar).modo(), Modo::Baixar);
    for (Modo m : {Modo::Consultar, Modo::Cancelar, Modo::Voltou, Modo::Excluir}) {
        SCOPED_TRACE(reg::texto(m).toStdString());
        EXPECT_THROW(ModoGravaCHE::de(m), std::logic_error);
        EXPECT_THROW(ModoGravaCEM::de(m), std::logic_error);
    }
    for (Modo m : {Modo::Consultar, Modo::NovoFora, Modo::Cancelar, Modo::Visitado})
        EXPECT_THROW(reg::ModoGrava::de(m), std::logic_error) << reg::texto(m).toStdString();
    EXPECT_THROW(ModoGravaPVE::de(Modo::Consultar), std::logic_error);

    static constexpr reg::TituloModo<ModoCHE> titulos[] = {{"Incluir", u"Inclusão de Cheques"}};
    EXPECT_EQ(reg::tituloDe(titulos, ModoCHE("Incluir")), QStringLiteral("Inclusão de Cheques"));
    EXPECT_THROW(reg::tituloDe(titulos, ModoCHE("Consultar")), std::logic_error);

    EXPECT_EQ(std::size(reg::kTodosModos), std::size_t(Modo::Transformar) + 1);
    QSet<QString> textos;
    for (Modo m : reg::kTodosModos) textos << reg::texto(m);
    EXPECT_EQ(std::size_t(textos.size()), std::size(reg::kTodosModos));
    EXPECT_FALSE(textos.contains(QString()));
}
