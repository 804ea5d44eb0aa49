/*
 * Shows the small dialogs that ask for a report's limits (a period, a register code, a group, a
 * month, a city or a document number) and passes the answers, packed in a PedidoRelatorio, to TI
 * with the report key. The screens are mostly tables of texts and functions given to four shared
 * builders: telaPeriodo, telaCombo, telaPega and telaDoc. A builder opens the tables it needs,
 * adds the fields and the two buttons, runs the dialog and closes the tables afterwards. Field
 * checks fill in names or blank a refused code, and the confirm handler then turns a blank code
 * away before TI is reached.
 */
#include "printing/dialogos.h"

#include <QDate>
#include <functional>

#include "base/pictures.h"
#include "common/abertura.h"
#include "common/routines.h"
#include "commonscreens/consultas.h"
#include "commonscreens/validacoes.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/chaves.h"
#include "engine/table.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"

namespace {

const QString INFO = QStringLiteral("Informação");

using Pega = std::function<bool(kit::Dialog&)>;

// Period fields and the two buttons shared by the period family.
void camposPeriodo(kit::Dialog& d) {
    // Both dates start as today, so confirming without touching them asks for a period of one day.
    // The names DATAINI and DATAFIM are fixed, because the confirm handlers of the period screens
    // read the dates back by them.
    d.field("DATAINI", QStringLiteral("Data Inicial"), kit::FieldKind::Date)
        .value(QDate::currentDate())
        .valid([](kit::Dialog& dd) {
            // Only leaving the start date checks the period.
            return CHECADATAFINAL(dd, dd.date("DATAINI"), QStringLiteral("DATAFIM"));
        });
    d.field("DATAFIM", QStringLiteral("Data Final"), kit::FieldKind::Date).value(QDate::currentDate());
}

// Adds the button pair that ends each dialog here. The confirm handlers call TI or show a message
// but never close the dialog, so the user can change the fields and confirm again; dd.close is
// called only by Fechar.
void botoes(kit::Dialog& d, std::function<void(kit::Dialog&)> confirma) {
    d.button("Confirmar", QStringLiteral("   Confirmar")).picture("bmpGravar").action(std::move(confirma));
    d.button("Fechar", QStringLiteral("   Fechar")).picture("bmpFechar").cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
}

// The lookup dialog of a register, reached by name: it returns the chosen
// code, empty when none was chosen.
void busca(kit::Dialog& d, NomeRotina rotina, const Pega& pega) {
    // The answer comes back as a variant. When nothing was chosen it is blank text, and the code
    // already in the field is then left as it was.
    const QString cod = CHAMA_ROTINA(rotina, {QStringLiteral("Rel")}).toString();
    if (!cod.trimmed().isEmpty()) {
        d.setValue("CODIGO", cod);
        // Calls the same check the field uses, so that the name beside the code matches the code
        // just set. Its result is not needed, since the focus goes back to CODIGO either way.
        pega(d);
    }
    d.setFocusNow("CODIGO");
}

// Adds the CODIGO field with its lookup on F5 and on a side button. Pega is both the field's check
// and the step after a lookup, so a typed code and a chosen one are treated alike.
void campoCodigo(kit::Dialog& d, const QString& rotulo, int largura, NomeRotina rotinaBusca,
                 const Pega& pega) {
    auto& f = d.field("CODIGO", rotulo).width(largura).value(QString(largura, u' ')).valid(pega);
    // The handlers copy rotinaBusca and pega because they run after this function has returned; a
    // reference to its parameters would dangle by then.
    f.hotKey(Qt::Key_F5, [rotinaBusca, pega](kit::Dialog& dd) { busca(dd, rotinaBusca, pega); });
    f.sideButton("BUSCAR", QString(), [rotinaBusca, pega](kit::Dialog& dd) { busca(dd, rotinaBusca, pega); });
}

// What sets one period screen apart from another. The resource name and the alias are read as
// Latin-1 and so must stay plain ASCII, while the texts shown to the user are read as UTF-8 and
// may carry accents.
struct Periodo {
    const char* recurso;
    const char* titulo;
    const char* rotulo;
    const char* nome;  // what a screen reader calls the name shown beside the code
    // Used both as the field's width and as the number of spaces it starts with, so 6 gives a code
    // field holding six spaces. Blank tests therefore trim first.
    int largura;
    const char* alias;
    NomeRotina busca;
    // Reads CODIGO and fills NOME. Both names are fixed by telaPeriodo, so a function given here
    // has to use them.
    Pega pega;
    const char* mensagem;
    // The member of PedidoRelatorio that receives the code, for example CCODCLI for customers. A
    // pointer to member lets one confirm handler serve all the period screens.
    QString PedidoRelatorio::*variavel;
};

// Runs a period screen for one register. The table is opened before the dialog exists, because the
// code check and the lookup may run at any moment while it is shown, and it is closed only after
// exec returns.
void telaPeriodo(const QString& chave, const Periodo& p) {
    OPEN_FILES({QString::fromLatin1(p.alias)});
    kit::Dialog d(QString::fromLatin1(p.recurso), QString::fromUtf8(p.titulo));
    campoCodigo(d, QString::fromUtf8(p.rotulo), p.largura, p.busca, p.pega);
    d.field("NOME", QString(), kit::FieldKind::ReadOnly)
        .name(QString::fromUtf8(p.nome))
        .width(50)
        .value(QString(50, u' '))
        .sameRow();
    camposPeriodo(d);
    // Captures by reference, which holds because exec runs inside this function. The callers pass
    // p as a temporary that lives until telaPeriodo returns, so the handler must not be kept
    // beyond that.
    botoes(d, [&](kit::Dialog& dd) {
        const QString cod = dd.text("CODIGO");
        if (cod.trimmed().isEmpty()) {
            kit::MsgInfo(QString::fromUtf8(p.mensagem), INFO);
            return;
        }
        // The code travels twice: as the third constructor argument and in the named member set on
        // the next line. Keep the two equal, as a report can read either one.
        PedidoRelatorio r(dd.date("DATAINI"), dd.date("DATAFIM"), cod);
        r.*(p.variavel) = cod;
        TI(chave, r);
    });
    d.exec();
    CLOSE_ALL();
}

bool pegaPro(kit::Dialog& d) { return PEGA_DESCPRO(d, "CODIGO", "NOME"); }

}  // namespace

// The plain period screen: no code to check, so the handler goes straight to TI with the two
// dates.
void TELA_DATAS(const QString& chave) {
    kit::Dialog d(QStringLiteral("fDatas"), QStringLiteral("Datas"));
    camposPeriodo(d);
    botoes(d, [&](kit::Dialog& dd) { TI(chave, PedidoRelatorio(dd.date("DATAINI"), dd.date("DATAFIM"))); });
    d.exec();
    CLOSE_ALL();
}

void TELA_DATASCLI(const QString& chave) {
    telaPeriodo(chave, {"fDatas_CLI", "Clientes / Datas", "Cliente", "Nome do Cliente", 6, "CLI",
                        Rotina::BUSCA_CLI, [](kit::Dialog& d) { return PEGA_NOMECLI(d, "CODIGO", "NOME"); },
                        "O Código do Cliente precisa ser Preenchido", &PedidoRelatorio::CCODCLI});
}

void TELA_DATASFOR(const QString& chave) {
    telaPeriodo(chave, {"fDatas_FOR", "Fornecedor / Datas", "Fornecedor", "Nome do Fornecedor", 6, "FOR",
                        Rotina::BUSCA_FOR, [](kit::Dialog& d) { return PEGA_NOMEFOR(d, "CODIGO", "NOME"); },
                        "O Código do Fornecedor precisa ser Preenchido", &PedidoRelatorio::CCODFOR});
}

void TELA_DATASVEN(const QString& chave) {
    telaPeriodo(chave,
                {"fDatas_VEN", "Vendedores/Funcionários - Datas", "Vendedor", "Nome do Vendedor", 4, "VEN",
                 Rotina::BUSCA_VEN, [](kit::Dialog& d) { return PEGA_NOMEVEN(d, "CODIGO", "NOME"); },
                 "O Código do Vendedor precisa ser Preenchido", &PedidoRelatorio::CCODVEN});
}

// Same flow as the other period screens, but with a ten-character code and the shared pegaPro as
// its check.
void TELA_DATASPRO(const QString& chave) {
    telaPeriodo(chave, {"fDatas_Pro", "Produto / Datas", "Produto", "Descrição do Produto", 10, "PRO",
                        Rotina::BUSCA_PRO, pegaPro, "O Código do Produto precisa ser Preenchido",
                        &PedidoRelatorio::CCODPRO});
}

void TELA_DATASSER(const QString& chave) {
    telaPeriodo(chave, {"fDatas_SER", "Serviços / Datas", "Serviço", "Descrição do Serviço", 10, "SER",
                        Rotina::BUSCA_SER, [](kit::Dialog& d) { return PEGA_DESCSER(d, "CODIGO", "NOME"); },
                        "O Código do serviço precisa ser preenchido.", &PedidoRelatorio::CCODSER});
}

void TELA_DATASUSU(const QString& chave) {
    telaPeriodo(chave, {"fDatas_USU", "Usuários / Datas", "Usuário", "Nome do Usuário", 4, "USU",
                        Rotina::BUSCA_USU, [](kit::Dialog& d) { return PEGA_NOMEUSU(d, "CODIGO", "NOME"); },
                        "O Código do Usuário precisa ser Preenchido", &PedidoRelatorio::CCODUSU});
}

void TELA_DATASGRP(const QString& chave) {
    telaPeriodo(chave, {"fDatas_GRP", "Grupo de Produtos / Datas", "Grupo de Produtos",
                        "Descrição do Grupo de Produtos", 4, "GRP", Rotina::BUSCA_GRP,
                        [](kit::Dialog& d) { return PEGA_DESCGRP(d, "CODIGO", "NOME"); },
                        "O Código do Grupo de Produtos precisa ser Preenchido", &PedidoRelatorio::CCODGRP});
}

void TELA_DATASGRF(const QString& chave) {
    telaPeriodo(chave,
                {"fDatas_GRF", "Grupo de Fornecedores / Datas", "Grupo de Fornecedores",
                 "Descrição do Grupo de Fornecedores", 4, "GRF", Rotina::BUSCA_GRF,
                 [](kit::Dialog& d) { return PEGA_DESCGRF(d, "CODIGO", "NOME"); },
                 "O Código do Grupo de Fornecedores precisa ser Preenchido", &PedidoRelatorio::CCODGRF});
}

void TELA_DATASGRC(const QString& chave) {
    telaPeriodo(chave, {"fDatas_GRC", "Grupo de Clientes / Datas", "Grupo de Clientes",
                        "Descrição do Grupo de Clientes", 6, "GRC", Rotina::BUSCA_GRC,
                        [](kit::Dialog& d) { return PEGA_DESCGRC(d, "CODIGO", "NOME"); },
                        "O Código do Grupo de Clientes precisa ser Preenchido", &PedidoRelatorio::CCODGRC});
}

// ---------------------------------------------------------------------------
// Group and subgroup combos of payables and receivables.

namespace {

// Describes a payables or receivables screen. The functions hide which of the two is meant, and
// aliasSub decides whether there is a second combo, whether its table is opened and whether a
// subgroup must be chosen.
struct Combo {
    const char* recurso;
    const char* titulo;
    const char* aliasGrupo;
    const char* aliasSub;  // nullptr: group only
    const char* msgGrupo;
    const char* msgSub;
    std::function<QStringList(bool)> grupos;
    std::function<QStringList(double, bool)> subgrupos;
    std::function<double(const QString&)> idGrupo;
    std::function<double(double, const QString&)> idSub;
};

// Runs a screen with a group combo and, when aliasSub is set, a subgroup combo that depends on it.
// The combos hold names, so the handler turns the chosen names into ids before it calls TI.
void telaCombo(const QString& chave, const Combo& c) {
    QStringList aliases{QString::fromLatin1(c.aliasGrupo)};
    if (c.aliasSub) aliases << QString::fromLatin1(c.aliasSub);
    OPEN_FILES(aliases);
    kit::Dialog d(QString::fromLatin1(c.recurso), QString::fromUtf8(c.titulo));
    // With an empty list, value(0) gives an empty text instead of failing. The group then stays
    // blank and the confirm handler answers with msgGrupo.
    const QStringList grupos = c.grupos(true);
    auto& g =
        d.field("GRUPO", QStringLiteral("Grupo"), kit::FieldKind::Combo).items(grupos).value(grupos.value(0));
    if (c.aliasSub) {
        // The subgroup combo starts with one entry of 50 spaces; the real entries are loaded by
        // the change handler of GRUPO. While the blank entry is still selected, confirming shows
        // msgSub and no report runs.
        const QStringList subs{QString(50, u' ')};
        g.onChange([&c](kit::Dialog& dd) {
            const double id = c.idGrupo(dd.text("GRUPO"));
            // The subgroups belong to one group, so a change of group replaces the list and also
            // selects its first entry. Without the second step the field could keep a subgroup of
            // the group chosen before.
            const QStringList s = c.subgrupos(id, true);
            dd.setItems("SUBGRUPO", s);
            dd.setValue("SUBGRUPO", s.value(0));
        });
        d.field("SUBGRUPO", QStringLiteral("Subgrupo"), kit::FieldKind::Combo)
            .items(subs)
            .value(subs.value(0));
    }
    camposPeriodo(d);
    botoes(d, [&](kit::Dialog& dd) {
        const QString grupo = dd.text("GRUPO");
        if (grupo.trimmed().isEmpty()) {
            kit::MsgInfo(QString::fromUtf8(c.msgGrupo), INFO);
            return;
        }
        const double idg = c.idGrupo(grupo);
        PedidoRelatorio r(dd.date("DATAINI"), dd.date("DATAFIM"));
        // Compares the characters, not the two pointers, which need not be equal for equal texts.
        // The group alias decides for both levels: COMBO_SGP also has "GPA" here, so its group
        // goes to CGPA and NIDGPA and its subgroup to CSGP and NIDSGP.
        const bool pagar = QLatin1String(c.aliasGrupo) == QLatin1String("GPA");
        (pagar ? r.CGPA : r.CGRE) = grupo;
        (pagar ? r.NIDGPA : r.NIDGRE) = idg;
        if (!c.aliasSub) {
            // The a3 member carries the id of the narrowest choice: the group's id on a group-only
            // screen, the subgroup's id further down. The named members are filled in both cases.
            r.a3 = idg;
            TI(chave, r);
            return;
        }
        const QString sub = dd.text("SUBGRUPO");
        if (sub.trimmed().isEmpty()) {
            kit::MsgInfo(QString::fromUtf8(c.msgSub), INFO);
            return;
        }
        // The subgroup is looked up by the id of its group together with its name, so idg has to
        // be known first.
        const double ids = c.idSub(idg, sub);
        (pagar ? r.CSGP : r.CSGR) = sub;
        (pagar ? r.NIDSGP : r.NIDSGR) = ids;
        r.a3 = ids;
        TI(chave, r);
    });
    d.exec();
    CLOSE_ALL();
}

// With a null aliasSub the handler returns before the subgroup part, so msgSub, subgrupos and
// idSub are not reached for this screen.
const Combo COMBO_GPA{.recurso = "fDatas_GPA",
                      .titulo = "Grupo de Contas a Pagar / Datas",
                      .aliasGrupo = "GPA",
                      .aliasSub = nullptr,
                      .msgGrupo = "Escolha um grupo de contas a pagar.",
                      .msgSub = "",
                      .grupos = RETORNAARRAYGPA,
                      .subgrupos = RETORNAARRAYSGP,
                      .idGrupo = RETORNA_IDGPA,
                      .idSub = RETORNA_IDSGP};
const Combo COMBO_SGP{.recurso = "fDatas_SGP",
                      .titulo = "Subgrupo de Contas a Pagar / Datas",
                      .aliasGrupo = "GPA",
                      .aliasSub = "SGP",
                      .msgGrupo = "Escolha um grupo de contas a pagar.",
                      .msgSub = "Escolha um subgrupo de contas a pagar.",
                      .grupos = RETORNAARRAYGPA,
                      .subgrupos = RETORNAARRAYSGP,
                      .idGrupo = RETORNA_IDGPA,
                      .idSub = RETORNA_IDSGP};
const Combo COMBO_GRE{.recurso = "fDatas_GRE",
                      .titulo = "Grupo de Contas a Receber / Datas",
                      .aliasGrupo = "GRE",
                      .aliasSub = nullptr,
                      .msgGrupo = "Escolha um grupo de contas a receber.",
                      .msgSub = "",
                      .grupos = RETORNAARRAYGRE,
                      .subgrupos = RETORNAARRAYSGR,
                      .idGrupo = RETORNA_IDGRE,
                      .idSub = RETORNA_IDSGR};
const Combo COMBO_SGR{.recurso = "fDatas_SGR",
                      .titulo = "Subgrupo de Contas a Receber / Datas",
                      .aliasGrupo = "GRE",
                      .aliasSub = "SGR",
                      .msgGrupo = "Escolha um grupo de contas a receber.",
                      .msgSub = "Escolha um subgrupo de contas a receber.",
                      .grupos = RETORNAARRAYGRE,
                      .subgrupos = RETORNAARRAYSGR,
                      .idGrupo = RETORNA_IDGRE,
                      .idSub = RETORNA_IDSGR};

}  // namespace

void TELA_DATASGPA(const QString& chave) { telaCombo(chave, COMBO_GPA); }
void TELA_DATASSGP(const QString& chave) { telaCombo(chave, COMBO_SGP); }
void TELA_DATASGRE(const QString& chave) { telaCombo(chave, COMBO_GRE); }
void TELA_DATASSGR(const QString& chave) { telaCombo(chave, COMBO_SGR); }

// ---------------------------------------------------------------------------
// Month, city, single entity.

void TELA_MES(const QString& chave) {
    kit::Dialog d(QStringLiteral("fTela_Mes"), QStringLiteral("Escolha um Mês"));
    // Starts at month 1, and the field check accepts 1 to 12 only.
    d.field("MES", QStringLiteral("Mês:"), kit::FieldKind::Number)
        .picture("99")
        .value(1)
        .valid([](kit::Dialog& dd) { return dd.num("MES") >= 1 && dd.num("MES") <= 12; });
    botoes(d, [&](kit::Dialog& dd) {
        const double mes = dd.num("MES");
        if (mes < 0 || mes > 12) {
            kit::MsgInfo(dd.text("MES") + QStringLiteral(" O Mês precisa ser de 1 a 12"), INFO);
            return;
        }
        // A month report has no period, so two null variants hold the places of the dates. The
        // month follows as text in the third place, where the period screens put their code.
        TI(chave, PedidoRelatorio(QVariant(), QVariant(), dd.text("MES")));
    });
    d.exec();
}

// Asks for a city name and looks nothing up. A blank name is passed on as well, as 25 spaces, so
// the report has to cope with it.
void TELA_CID(const QString& chave) {
    kit::Dialog d(QStringLiteral("fTela_PegaCID"), QStringLiteral("Escolha uma Cidade"));
    d.field("CIDADE", QStringLiteral("Cidade:")).width(25).value(QString(25, u' '));
    // The name is padded to the full 25 characters whatever the field returns: "Santos" goes out
    // with 19 spaces behind it.
    botoes(d,
           [&](kit::Dialog& dd) { TI(chave, PedidoRelatorio(dd.text("CIDADE").leftJustified(25, u' '))); });
    d.exec();
}

namespace {

// The counterpart of Periodo for screens that ask for one code without dates. The same rules hold
// for the encodings, the width and the pointer to member.
struct Pega1 {
    const char* recurso;
    const char* titulo;
    const char* rotulo;
    int largura;
    const char* alias;
    NomeRotina busca;
    Pega pega;
    const char* mensagem;
    QString PedidoRelatorio::*variavel;
};

// Runs a screen for a single code. When extra is given it replaces the standard NOME field, so it
// has to add each field that p.pega writes to.
void telaPega(const QString& chave, const Pega1& p, const std::function<void(kit::Dialog&)>& extra = {}) {
    OPEN_FILES({QString::fromLatin1(p.alias)});
    kit::Dialog d(QString::fromLatin1(p.recurso), QString::fromUtf8(p.titulo));
    campoCodigo(d, QString::fromUtf8(p.rotulo), p.largura, p.busca, p.pega);
    if (extra)
        extra(d);
    else
        d.field("NOME", QStringLiteral("Descrição"), kit::FieldKind::ReadOnly)
            .width(50)
            .value(QString(50, u' '));
    botoes(d, [&](kit::Dialog& dd) {
        const QString cod = dd.text("CODIGO");
        if (cod.trimmed().isEmpty()) {
            kit::MsgInfo(QString::fromUtf8(p.mensagem), INFO);
            return;
        }
        // With no dates, the code is the first constructor argument here, not the third as in
        // telaPeriodo. It is also stored in the named member.
        PedidoRelatorio r(cod);
        r.*(p.variavel) = cod;
        TI(chave, r);
    });
    d.exec();
    CLOSE_ALL();
}

}  // namespace

// The customer check fills two fields, the name and the trade name, so this screen passes its own
// extra to create both NOME and FANTA.
void TELA_PEGACLI(const QString& chave) {
    telaPega(
        chave,
        {"fTela_PegaCLI", "Escolha um Cliente", "Código", 6, "CLI", Rotina::BUSCA_CLI,
         [](kit::Dialog& d) { return PEGA_NOMEFANTACLI(d, "CODIGO", "NOME", "FANTA", true); },
         "O Código do Cliente precisa ser Preenchido", &PedidoRelatorio::CCODCLI},
        [](kit::Dialog& d) {
            d.field("NOME", QStringLiteral("Nome / Razão Social"), kit::FieldKind::ReadOnly).width(50);
            d.field("FANTA", QStringLiteral("Apelido / Nome Fantasia"), kit::FieldKind::ReadOnly).width(50);
        });
}

void TELA_PEGAGRP(const QString& chave) {
    telaPega(chave, {"fTela_PegaGRP", "Escolha um Grupo de Produtos", "Código", 4, "GRP", Rotina::BUSCA_GRP,
                     [](kit::Dialog& d) { return PEGA_DESCGRP(d, "CODIGO", "NOME"); },
                     "O Código do Grupo de Produtos precisa ser Preenchido", &PedidoRelatorio::CCODGRP});
}

void TELA_PEGAGRF(const QString& chave) {
    telaPega(chave, {"fTela_PegaGRF", "Escolha um Grupo de Fornecedores", "Grupo de Fornecedores", 4, "GRF",
                     Rotina::BUSCA_GRF, [](kit::Dialog& d) { return PEGA_DESCGRF(d, "CODIGO", "NOME"); },
                     "O Código do Grupo de Fornecedores precisa ser Preenchido", &PedidoRelatorio::CCODGRF});
}

void TELA_PEGAGRC(const QString& chave) {
    telaPega(chave, {"fTela_PegaGRC", "Escolha um Grupo de Clientes", "Grupo de Clientes", 4, "GRC",
                     Rotina::BUSCA_GRC, [](kit::Dialog& d) { return PEGA_DESCGRC(d, "CODIGO", "NOME"); },
                     "O código do grupo de clientes precisa ser preenchido.", &PedidoRelatorio::CCODGRC});
}

// ---------------------------------------------------------------------------
// Document printouts.

namespace {

// Trims the code, pads it with zeros on the left and keeps the last characters: with a width of
// 10, "123" becomes "0000000123" and "12345678901" becomes "2345678901".
QString zeros(const QString& cod, int largura) {
    return cod.trimmed().rightJustified(largura, u'0').right(largura);
}

// Refuses a document by blanking its code, which the confirm handler then stops as not filled in.
// An empty msg blanks the code without showing a box.
void recusa(kit::Dialog& d, const QString& msg) {
    if (!msg.isEmpty()) kit::MsgInfo(msg, INFO);
    d.setValue("CODIGO", QString(10, u' '));
}

// Looks a document up by prefix and code and asks recusaSitu whether its status allows printing.
// It returns true on every path, so the cursor may leave the field even after a refusal; the
// refusal lies in the blanked code.
bool checaDoc(kit::Dialog& d, const QString& alias, const QString& prefixo, const QString& campo,
              const QString& naoAchou,
              const std::function<QString(const QString& situ, const QString& forma)>& recusaSitu) {
    const QString cod = d.text("CODIGO");
    // The search needs the full ten characters, so a shorter code is passed over unchecked. This
    // is why telaDoc pads with zeros before it calls the check.
    if (cod.size() != 10 || cod.trimmed().isEmpty()) return true;
    QString forma;
    bool achou = false;
    QString situ;
    {
        // The inner block ends the life of t before a message box can appear. The status and the
        // payment form are therefore copied into locals that outlast it.
        AbreSeFechada t({alias});
        engine::Table& tb = t[alias];
        tb.setOrder(1);
        // The prefix separates two kinds of document kept in the same table: in VB, sale 123 is
        // searched as "V0000000123" and service order 123 as "S0000000123". ORC, ORS and VCO are
        // searched without a prefix.
        achou = tb.seek(prefixo + cod) && !tb.eof();
        if (achou) {
            situ = tb.str(campo);
            // Not each of these tables need have a payment form field. Where it is absent, forma
            // stays empty; only the carnê checks look at it.
            if (tb.fieldExists(alias + QStringLiteral("_FormaP")))
                forma = tb.str(alias + QStringLiteral("_FormaP"));
        }
    }
    if (!achou) {
        recusa(d, naoAchou);
        return true;
    }
    const QString motivo = recusaSitu(situ, forma);
    // The answer has three cases: a null string accepts the document, a text refuses it with a
    // box, and an empty but non-null string refuses it silently. Testing isEmpty here would let
    // the silent refusals through.
    if (!motivo.isNull()) recusa(d, motivo);
    return true;
}

}  // namespace

// Only a sale with status "F" can be printed; each other status is refused.
bool CHECA_CVB(kit::Dialog& d) {
    return checaDoc(d, "VB", "V", "VB_Situ", QStringLiteral("Venda não Encontrada, tente outra Venda"),
                    [](const QString& s, const QString&) {
                        return s != u"F" ? QStringLiteral("Venda não Finalizada, não pode ser impressa")
                                         : QString();
                    });
}

// Unlike a sale, a service order need not be finished: only status "C" is refused.
bool CHECA_COS(kit::Dialog& d) {
    return checaDoc(
        d, "VB", "S", "VB_Situ", QStringLiteral("O.S. não Encontrada, tente outra Ordem de Serviço"),
        [](const QString& s, const QString&) {
            return s == u"C" ? QStringLiteral("Venda Cancelada Cancelada, não pode ser impressa") : QString();
        });
}

// Refuses the statuses "C" and "T", each with its own message, and accepts the others. CHECA_CORS
// and CHECA_CVCO follow the same rule for their tables.
bool CHECA_CORC(kit::Dialog& d) {
    return checaDoc(d, "ORC", "", "ORC_Situ",
                    QStringLiteral("Orçamento não Encontrado, tente outro Orçamento"),
                    [](const QString& s, const QString&) {
                        if (s == u"C") return QStringLiteral("Orçamento Cancelado, não pode ser impresso");
                        if (s == u"T")
                            return QStringLiteral("Orçamento Transformado em Venda, não pode ser impresso");
                        return QString();
                    });
}

// Does not go through checaDoc because the key has six characters, not ten, and no status is
// tested: a purchase order that exists can be printed.
bool CHECA_CPDC(kit::Dialog& d) {
    // Only a code typed with all 6 digits is looked up.
    const QString cod = d.text("CODIGO").trimmed();
    if (cod.size() != 6) return true;
    bool achou = false;
    {
        AbreSeFechada t({"PDC"});
        engine::Table& tb = t["PDC"];
        tb.setOrder(1);
        achou = tb.seek(cod) && !tb.eof();
    }
    if (!achou)
        recusa(d, QStringLiteral("Pedido de Compra de Fornecedor não Encontrado, tente outro Código"));
    return true;
}

bool CHECA_CORS(kit::Dialog& d) {
    return checaDoc(
        d, "ORS", "", "ORS_Situ",
        QStringLiteral("Orçamento de Ordem de Serviço não Encontrado, tente outro Orçamento"),
        [](const QString& s, const QString&) {
            if (s == u"C")
                return QStringLiteral("Orçamento de Ordem de Serviço Cancelado, não pode ser impresso");
            if (s == u"T")
                return QStringLiteral(
                    "Orçamento de Ordem de Serviço Transformado em Ordem de "
                    "Serviço, não pode ser impresso");
            return QString();
        });
}

bool CHECA_CVCO(kit::Dialog& d) {
    return checaDoc(
        d, "VCO", "", "VCO_Situ",
        QStringLiteral("Venda Consignada não Encontrada, tente outra Venda Consignada"),
        [](const QString& s, const QString&) {
            if (s == u"C") return QStringLiteral("Venda Consignada Cancelada, não pode ser impresso");
            if (s == u"T")
                return QStringLiteral("Venda Consignada Transformada em Venda, não pode ser impresso");
            return QString();
        });
}

namespace {

// Decides whether a payment booklet may be printed and returns the reason if not. The status is
// tested first, so an unfinished document gets that message whatever its payment form; only "F"
// together with "P" reaches the null string that accepts.
QString recusaCarne(const QString& s, const QString& forma, bool os) {
    const QString doc = os ? QStringLiteral("Ordem de serviço") : QStringLiteral("Venda");
    const QString fim =
        os ? QStringLiteral(
                 ", somente uma ordem de serviço finalizada a prazo pode imprimir carnê "
                 "de pagamento.")
           : QStringLiteral(", somente uma venda finalizada a prazo pode imprimir carnê de pagamento.");
    if (s != u"F")
        return (os ? QStringLiteral("Ordem de Serviço não finalizada ou cancelada")
                   : QStringLiteral("Venda não finalizada ou cancelada")) +
               fim;
    if (forma == u"V") return doc + QStringLiteral(" finalizada a Vista") + fim;
    if (forma == u"H") return doc + QStringLiteral(" finalizada com Cheque(s)") + fim;
    if (forma != u"P") return QStringLiteral("");  // blanked without a box
    return QString();
}

}  // namespace

// Makes the same search as CHECA_CVB, but the payment form counts too, so a sale that prints there
// can still be refused here.
bool CHECA_CVBCARNE(kit::Dialog& d) {
    return checaDoc(d, "VB", "V", "VB_Situ", QStringLiteral("Venda não encontrada, tente outra venda"),
                    [](const QString& s, const QString& f) { return recusaCarne(s, f, false); });
}

bool CHECA_COSCARNE(kit::Dialog& d) {
    return checaDoc(d, "VB", "S", "VB_Situ",
                    QStringLiteral("Ordem de serviço não encontrada, tente outra ordem de serviço."),
                    [](const QString& s, const QString& f) { return recusaCarne(s, f, true); });
}

namespace {

// How a typed code is padded: SeNaoVazio leaves a blank code blank, Sempre turns even a blank one
// into ten zeros, and Pedido pads to six and only after the lookup.
enum class Zeros { SeNaoVazio, Sempre, Pedido };

// Describes one document screen. The checa function is called without a null test, so it must be
// set, and it has to read the field named CODIGO.
struct Doc {
    const char* recurso;
    const char* titulo;
    const char* rotulo;
    const char* alias;
    Zeros zeros;
    bool (*checa)(kit::Dialog&);
    bool copias;  // has a copies field
    const char* mensagem;
};

void telaDoc(const QString& chave, const QString& origem, const Doc& c, double copiasIniciais,
             const QString& pictureCopias) {
    // Only with the origin "Rel" does this screen open its table and close the files at the end.
    // For another origin both steps are skipped, so files the caller has open stay open.
    const bool rel = origem == u"Rel";
    if (rel) OPEN_FILES({QString::fromLatin1(c.alias)});
    kit::Dialog d(QString::fromLatin1(c.recurso), QString::fromUtf8(c.titulo));
    d.field("CODIGO", QString::fromUtf8(c.rotulo))
        .width(10)
        .value(QString(10, u' '))
        .valid([&c](kit::Dialog& dd) {
            const QString cod = dd.text("CODIGO");
            // The code is padded before the check, since checaDoc looks up only ten characters:
            // "123" is stored as "0000000123" and then searched. With Sempre a blank field becomes
            // "0000000000" and is searched as well.
            switch (c.zeros) {
                case Zeros::Sempre:
                    dd.setValue("CODIGO", zeros(cod, 10));
                    break;
                case Zeros::SeNaoVazio:
                    if (!cod.trimmed().isEmpty()) dd.setValue("CODIGO", zeros(cod, 10));
                    break;
                case Zeros::Pedido:
                    if (!cod.trimmed().isEmpty()) {
                        // The lookup runs on the code as typed: only 6 characters are looked up.
                        const bool seis = cod.trimmed().size() == 6;
                        if (seis) c.checa(dd);
                        // The check may have blanked the field, so it is read again; writing the
                        // padded code back without this test would undo the refusal. A typed "123"
                        // skips the lookup and becomes "000123".
                        if (!dd.text("CODIGO").trimmed().isEmpty()) dd.setValue("CODIGO", zeros(cod, 6));
                    }
                    return true;
            }
            return c.checa(dd);
        });
    if (c.copias) {
        auto& f = d.field("COPIAS", QStringLiteral("Cópias"), kit::FieldKind::Number)
                      .value(copiasIniciais)
                      .valid([](kit::Dialog& dd) { return dd.num("COPIAS") > 0; });
        if (!pictureCopias.isEmpty()) f.picture(pictureCopias);
    }
    botoes(d, [&](kit::Dialog& dd) {
        const QString cod = dd.text("CODIGO");
        if (cod.trimmed().isEmpty()) {
            kit::MsgInfo(QString::fromUtf8(c.mensagem), INFO);
            return;
        }
        // A screen without the copies field uses the shorter constructor, as there is no COPIAS to
        // read.
        if (c.copias)
            TI(chave, PedidoRelatorio(cod, origem, int(dd.num("COPIAS"))));
        else
            TI(chave, PedidoRelatorio(cod, origem));
    });
    d.exec();
    if (rel) CLOSE_ALL();
}

}  // namespace

// The copies field starts with the number from the settings when AMB_COPIASAVB is "S" and with 1
// otherwise. It is only a starting value, which the user can change to another number above 0.
void TELA_CVB(const QString& chave, const QString& origem) {
    const Ambiente& a = AMB();
    telaDoc(chave, origem,
            {"fTela_CVB", "Impressão do Comp. de Venda", "Cód.Venda", "VB", Zeros::SeNaoVazio, CHECA_CVB,
             true, "O Código da Venda precisa ser Preenchido"},
            a.AMB_COPIASAVB == u"S" ? a.AMB_NROCOPIASVB : 1, QString());
}

void TELA_COS(const QString& chave, const QString& origem) {
    const Ambiente& a = AMB();
    telaDoc(chave, origem,
            {"fTela_COS", "Impressão da O.S.", "Cód.O.S.", "VB", Zeros::Sempre, CHECA_COS, true,
             "O Código da Ordem de Serviço precisa ser Preenchido"},
            a.AMB_COPIASAOS == u"S" ? a.AMB_NROCOPIASOS : 1, QStringLiteral("99"));
}

void TELA_CORC(const QString& chave, const QString& origem) {
    telaDoc(chave, origem,
            {"fTela_CORC", "Impressão de Orçamento", "Cód.Orçamento", "ORC", Zeros::Sempre, CHECA_CORC, true,
             "O Código do Orçamento precisa ser Preenchido"},
            1, QStringLiteral("99"));
}

// The only screen with the Pedido padding, matching the six-character key that CHECA_CPDC
// searches.
void TELA_CPDC(const QString& chave, const QString& origem) {
    telaDoc(chave, origem,
            {"fTela_CPDC", "Impressão do Pedido de Compra", "Cód.Pedido", "PDC", Zeros::Pedido, CHECA_CPDC,
             true, "O Código do Pedido de Compra precisa ser Preenchido"},
            1, QStringLiteral("99"));
}

void TELA_CORS(const QString& chave, const QString& origem) {
    telaDoc(chave, origem,
            {"fTela_CORC", "Impressão de Orçamento de O.S.", "Cód.Orçamento", "ORS", Zeros::Sempre,
             CHECA_CORS, true, "O Código do Orçamento de O.S. precisa ser Preenchido"},
            1, QStringLiteral("99"));
}

void TELA_CVCO(const QString& chave, const QString& origem) {
    telaDoc(chave, origem,
            {"fTela_CVCO", "Impressão de Venda Consignada", "Cód.Venda Consignada", "VCO", Zeros::Sempre,
             CHECA_CVCO, true, "O Código da Venda Consignada precisa ser Preenchido"},
            1, QStringLiteral("99"));
}

// Has no copies field, so the starting number and the picture passed at the end have no effect.
void TELA_CARNE(const QString& chave, const QString& origem) {
    telaDoc(chave, origem,
            {"fTela_Carne", "Impressão do Carnê de Pagamento", "Código da Venda", "VB", Zeros::SeNaoVazio,
             CHECA_CVBCARNE, false, "O Código da Venda precisa ser Preenchido"},
            1, QString());
}

// Uses the same table as TELA_CARNE; the check with prefix "S" is what limits it to service
// orders.
void TELA_CARNEOS(const QString& chave, const QString& origem) {
    telaDoc(chave, origem,
            {"fTela_Carne", "Impressão do Carnê de Pagamento", "Código da O.S.", "VB", Zeros::SeNaoVazio,
             CHECA_COSCARNE, false, "O Código da Ordem de Serviço precisa ser Preenchido."},
            1, QString());
}
