/*
 * Turns codes and ids of the registers into names, descriptions and other fields, and back. The
 * field checks describe their register in a Pega and share pega, which normalises the code, seeks
 * it, fills the dialog and attaches the record found to the code field. At save time
 * cadastroDoCampo reads that attached record back and insists that it matches the code shown. The
 * silent lookups go through retorna or lista instead and touch no dialog. Tables are reached
 * through AbreSeFechada, so rows must be read before that object goes out of scope.
 */
#include "commonscreens/consultas.h"

#include <QVariant>
#include <functional>

#include "base/pictures.h"
#include "common/abertura.h"
#include "common/numeros.h"
#include "common/posicao.h"
#include "common/texto.h"
#include "data/chaves.h"
#include "engine/table.h"
#include "kit/dialog.h"
#include "kit/msg.h"

namespace {

const QString kTitulo = QStringLiteral("Informação !");

// What pega needs to know about one register: where to seek, how to format the code, which field
// to show and what to say on refusal. The members from activeField on stay empty for registers
// without an inactive flag.
struct Pega {
    QString alias;
    QString codeField;
    int width;  // zero-fill width; 0 = product code (right-aligned in 10)
    QString nameField;
    QString notFound;
    QString notFoundTitle = kTitulo;
    QString activeField;  // empty = no inactive test
    QString inactive;     // message; the reason field follows when set
    QString reasonField;
};

// `extra` fills further fields from the row found (null: not found or refused).
bool pega(kit::Dialog& d, const QString& cod, const QString& nome, const Pega& p, bool testaInativo,
          const std::function<void(engine::Table*)>& extra = {}) {
    // The record kept from an earlier check is dropped before anything else, so a blank or refused
    // code cannot leave the previous record attached to the field.
    const QString typed = d.value(cod).toString();
    d.setData(cod, QVariant());
    // A blank code is valid and only empties the name. `extra` is not called on this path.
    if (typed.trimmed().isEmpty()) {
        d.setValue(nome, QString());
        return true;
    }
    // With width 6 a typed "45" becomes "000045"; with width 0 it goes through PROCOD and ends up
    // as eight blanks and "45". The normalised form is both shown and sought.
    const QString code = p.width > 0 ? ZEROCOD(typed, p.width) : PROCOD(typed);
    d.setValue(cod, code);
    AbreSeFechada tabelas({p.alias});
    engine::Table& t = tabelas[p.alias];
    t.setOrder(1);
    const bool found = t.seek(code);
    // Common end of both refusals: dependent fields are reset through `extra` with null, the user
    // is warned, code and name are emptied and the focus returns to the code.
    auto refuse = [&](const QString& text, const QString& title) {
        if (extra) extra(nullptr);
        kit::MsgAlert(text, title);
        d.setValue(cod, QString());
        d.setValue(nome, QString());
        d.setFocusNow(cod);
        return false;
    };
    if (!found) return refuse(p.notFound, p.notFoundTitle);
    // The test runs only when the caller asks for it and the register names a flag field; just "I"
    // counts as inactive.
    if (testaInativo && !p.activeField.isEmpty() && IGUAL(t.str(p.activeField), QStringLiteral("I"))) {
        QString text = p.inactive;
        if (!p.reasonField.isEmpty()) {
            QString reason = t.str(p.reasonField);
            while (reason.endsWith(u' ')) reason.chop(1);
            text += reason;
        }
        return refuse(text, QStringLiteral("Informação"));
    }
    d.setValue(nome, t.str(p.nameField));
    // Must come while `t` still stands on the row found, because the record is built from it.
    // cadastroDoCampo throws for a filled field that lacks it.
    guardaCadastro(d, cod, CadastroLido::achado(p.alias, t));
    if (extra) extra(&t);
    return true;
}

// Builds a Pega with no inactive test: activeField stays empty, so pega skips that test even when
// `testaInativo` is true.
Pega simples(const QString& alias, const QString& codeField, int width, const QString& nameField,
             const QString& notFound, const QString& title = kTitulo) {
    Pega p;
    p.alias = alias;
    p.codeField = codeField;
    p.width = width;
    p.nameField = nameField;
    p.notFound = notFound;
    p.notFoundTitle = title;
    return p;
}

// Works on its own copy of `p`, so a description can be extended without altering the one passed
// in.
Pega comInativo(Pega p, const QString& activeField, const QString& inactive, const QString& reasonField) {
    p.activeField = activeField;
    p.inactive = inactive;
    p.reasonField = reasonField;
    return p;
}

// Shared by both customer checks. It must stay below kTitulo: constants of one source file are
// initialised in order of appearance, and simples reads kTitulo here as its default title.
const Pega kCli = comInativo(
    simples(QStringLiteral("CLI"), QStringLiteral("CLI_Codigo"), 6, QStringLiteral("CLI_Nome"),
            QStringLiteral("Cliente não Cadastrado, tente outro")),
    QStringLiteral("CLI_AI"), QStringLiteral("O Cliente está inativo, motivo:"), QStringLiteral("CLI_MI"));

// Silent lookup: order `order`, first row, seek; `field` of the row found, or
// the fall-back. An empty search value finds nothing.
QVariant retorna(const QString& alias, int order, const QVariant& key, const QString& field,
                 const QVariant& fallback) {
    // Only a text of length zero stops here, before any table is opened. A key of blanks, or a
    // numeric one such as 0, is still sought.
    if (key.typeId() == QMetaType::QString && key.toString().isEmpty()) return fallback;
    AbreSeFechada tabelas({alias});
    engine::Table& t = tabelas[alias];
    t.setOrder(order);
    t.goTop();
    if (!t.seek(key)) return fallback;
    return t.value(field);
}

QString blanks(int n) { return QString(n, u' '); }

// `width` sizes the fall-back only: a miss gives that many blanks, while a hit gives the field as
// the table returns it.
QString retornaTexto(const QString& alias, int order, const QVariant& key, const QString& field, int width) {
    return retorna(alias, order, key, field, blanks(width)).toString();
}

QString dobra(const QString& s) { return DOBRA(s); }

// Without a scope the whole table is read in order 2. With one, order 3 is used, whose keys begin
// with the group, and both limits are the same group so that only its rows are read.
QStringList lista(const QString& alias, const QString& field, bool branco, const QString* scope) {
    QStringList out;
    if (branco) out << blanks(50);
    AbreSeFechada tabelas({alias});
    engine::Table& t = tabelas[alias];
    t.setOrder(scope ? 3 : 2);
    if (scope) t.setScope(*scope, *scope);
    for (t.goTop(); !t.eof(); t.skip()) out << t.str(field);
    // A table that was already open must not stay limited to one group, so the limit is lifted and
    // the table goes back to its first row.
    if (scope) t.clearScope();
    t.goTop();
    return out;
}

}  // namespace

bool PEGA_NOMECLI(kit::Dialog& d, const QString& cod, const QString& nome, bool testaInativo) {
    return pega(d, cod, nome, kCli, testaInativo);
}

// pega returns on a blank code without calling `extra`, so the `fanta` field has to be emptied
// here first. For other codes the lambda fills it from the row, or empties it on refusal.
bool PEGA_NOMEFANTACLI(kit::Dialog& d, const QString& cod, const QString& nome, const QString& fanta,
                       bool testaInativo) {
    // A copy of kCli, so that the different wording does not reach PEGA_NOMECLI.
    Pega p = kCli;
    p.inactive = QStringLiteral("Cliente Inativo, motivo:");
    if (d.value(cod).toString().trimmed().isEmpty()) d.setValue(fanta, QString());
    return pega(d, cod, nome, p, testaInativo, [&](engine::Table* t) {
        d.setValue(fanta, t ? t->str(QStringLiteral("CLI_Fanta")) : QString());
    });
}

bool PEGA_NOMEFOR(kit::Dialog& d, const QString& cod, const QString& nome) {
    return pega(d, cod, nome,
                simples(QStringLiteral("FOR"), QStringLiteral("FOR_Codigo"), 6, QStringLiteral("FOR_Razao"),
                        QStringLiteral("Fornecedor não Cadastrado, tente outro")),
                false);
}

bool PEGA_NOMEVEN(kit::Dialog& d, const QString& cod, const QString& nome) {
    return pega(d, cod, nome,
                simples(QStringLiteral("VEN"), QStringLiteral("VEN_Codigo"), 4, QStringLiteral("VEN_Nome"),
                        QStringLiteral("Vendedor não Cadastrado, tente outro")),
                false);
}

// The commission is read inside `extra`, while VEN still stands on the row found. A refusal calls
// it with null, which writes 0.
bool PEGA_NOMEVENCOMI(kit::Dialog& d, const QString& cod, const QString& nome, const QString& comi) {
    return pega(d, cod, nome,
                simples(QStringLiteral("VEN"), QStringLiteral("VEN_Codigo"), 4, QStringLiteral("VEN_Nome"),
                        QStringLiteral("Vendedor não Cadastrado, tente outro")),
                false,
                [&](engine::Table* t) { d.setValue(comi, t ? t->num(QStringLiteral("VEN_ComiCR")) : 0.0); });
}

// Width 0 selects PROCOD, since product codes are right-aligned with blanks instead of
// zero-filled.
bool PEGA_DESCPRO(kit::Dialog& d, const QString& cod, const QString& nome) {
    return pega(d, cod, nome,
                simples(QStringLiteral("PRO"), QStringLiteral("PRO_Codigo"), 0, QStringLiteral("PRO_Desc"),
                        QStringLiteral("Produto não Cadastrado, tente outro")),
                false);
}

bool PEGA_DESCSER(kit::Dialog& d, const QString& cod, const QString& nome) {
    return pega(d, cod, nome,
                simples(QStringLiteral("SER"), QStringLiteral("SER_Codigo"), 10, QStringLiteral("SER_Desc"),
                        QStringLiteral("Serviço não cadastrado, tente outro.")),
                false);
}

bool PEGA_DESCGRP(kit::Dialog& d, const QString& cod, const QString& nome) {
    return pega(d, cod, nome,
                simples(QStringLiteral("GRP"), QStringLiteral("GRP_Codigo"), 4, QStringLiteral("GRP_Desc"),
                        QStringLiteral("Grupo de Produtos não Cadastrado, tente outro")),
                false);
}

bool PEGA_DESCGRF(kit::Dialog& d, const QString& cod, const QString& nome) {
    return pega(d, cod, nome,
                simples(QStringLiteral("GRF"), QStringLiteral("GRF_Codigo"), 4, QStringLiteral("GRF_Desc"),
                        QStringLiteral("Grupo de Fornecedores não Cadastrado, tente outro")),
                false);
}

bool PEGA_DESCGRC(kit::Dialog& d, const QString& cod, const QString& nome) {
    return pega(d, cod, nome,
                simples(QStringLiteral("GRC"), QStringLiteral("GRC_Codigo"), 4, QStringLiteral("GRC_Desc"),
                        QStringLiteral("Grupo de clientes não cadastrado, tente outro."),
                        QStringLiteral("Informação")),
                false);
}

bool PEGA_NOMEUSU(kit::Dialog& d, const QString& cod, const QString& nome) {
    return pega(d, cod, nome,
                simples(QStringLiteral("USU"), QStringLiteral("USU_Codigo"), 4, QStringLiteral("USU_Nome"),
                        QStringLiteral("Usuário não Cadastrado, tente outro")),
                false);
}

// The reason field is empty here, so the inactive message is shown without a reason after it.
bool PEGA_NOMECON(kit::Dialog& d, const QString& cod, const QString& nome, bool testaInativo) {
    return pega(
        d, cod, nome,
        comInativo(simples(QStringLiteral("CON"), QStringLiteral("CON_CODIGO"), 4, QStringLiteral("CON_Nome"),
                           QStringLiteral("Convênio não cadastrado, tente outro.")),
                   QStringLiteral("CON_AI"), QStringLiteral("O convênio está inativo."), QString()),
        testaInativo);
}

// Three outcomes: a blank field gives `nenhum`, a field whose kept record matches gives that
// record, and anything else throws. Changing the text of a code field without renewing its record
// therefore makes the next call throw.
CadastroLido cadastroDoCampo(const kit::Dialog& d, const QString& cod, const QString& alias) {
    // A screen's fault is never taken for "no screen", which would write
    // whatever record holds the code at the save: it is thrown, and the
    // screen's save fails loudly, in its tests first.
    const auto falta = [&](const char* o) {
        return engine::Error(engine::Error::Kind::Usage, d.name() + u'.' + cod, QString::fromUtf8(o));
    };
    if (!d.has(cod)) throw falta("no such code field");
    const QString texto = d.value(cod).toString();
    if (texto.trimmed().isEmpty()) return CadastroLido::nenhum(alias);
    // The type test must come before the cast below: a field whose data was cleared by pega holds
    // an empty QVariant, whose pointer could not be read as a CadastroLido.
    const QVariant v = d.data(cod);
    if (v.metaType() != QMetaType::fromType<CadastroLido>())
        throw falta(
            "the code field shows a code but keeps no record: its check, guardaCadastro or "
            "mostraCadastro keeps one");
    const auto* lido = static_cast<const CadastroLido*>(v.constData());
    // Shown under the code it was found with (a product's as stored,
    // right-aligned; the others zero-filled).
    if (lido->alias() != alias || lido->codigo().trimmed() != texto.trimmed())
        throw falta("the code field shows a code other than the record it keeps");
    return *lido;
}

// Stored under the exact type that cadastroDoCampo checks for. Set the field's text to the same
// code as well, or reading it back throws.
void guardaCadastro(kit::Dialog& d, const QString& cod, const CadastroLido& lido) {
    d.setData(cod, QVariant::fromValue(lido));
}

// Looks the code up without disturbing a screen that already uses the table: KeepOrder is created
// before the order is changed and puts the place back on return.
CadastroLido cadastroGravado(const QString& alias, const QString& codigo) {
    if (codigo.trimmed().isEmpty()) return CadastroLido::nenhum(alias);
    AbreSeFechada tabelas({alias});
    engine::Table& t = tabelas[alias];
    KeepOrder lugar(t, true);
    t.setOrder(1);
    // tipoCadastro is tested first, so a register it does not accept is never sought and yields
    // the code alone. `achado` is built before the table is released.
    return tipoCadastro(alias) && t.seek(codigo) ? CadastroLido::achado(alias, t)
                                                 : CadastroLido::semTela(alias, codigo);
}

// The field shows the trimmed code, but the search uses `codigo` as stored, because blanks at the
// left are part of a product key. cadastroDoCampo trims both sides, so the two still agree.
void mostraCadastro(kit::Dialog& d, const QString& campo, const QString& campoNome, const QString& alias,
                    const QString& codigo) {
    d.setValue(campo, codigo.trimmed());
    const CadastroLido lido = cadastroGravado(alias, codigo);
    d.setValue(campoNome, lido.nome());
    guardaCadastro(d, campo, lido);
}

// Unlike the field checks, these lookups do not pad the code: "45" is sought as it is and does not
// become "000045".
QString RETORNA_NOMECLI(const QString& cod) {
    return retornaTexto(QStringLiteral("CLI"), 1, cod, QStringLiteral("CLI_Nome"), 50);
}

QString RETORNA_RAZAOFOR(const QString& cod) {
    return retornaTexto(QStringLiteral("FOR"), 1, cod, QStringLiteral("FOR_Razao"), 50);
}

QString RETORNA_NOMEVEN(const QString& cod) {
    return retornaTexto(QStringLiteral("VEN"), 1, cod, QStringLiteral("VEN_Nome"), 50);
}

QString RETORNA_DESCPRO(const QString& cod) {
    return retornaTexto(QStringLiteral("PRO"), 1, cod, QStringLiteral("PRO_Desc"), 50);
}

QString RETORNA_UNIDPRO(const QString& cod) {
    return retornaTexto(QStringLiteral("PRO"), 1, cod, QStringLiteral("PRO_Unid"), 3);
}

QString RETORNA_LOCALPRO(const QString& cod) {
    return retornaTexto(QStringLiteral("PRO"), 1, cod, QStringLiteral("PRO_Local"), 10);
}

// For a service the blanks are returned without opening PRO.
QString RETORNA_LOCALPROOS(const QString& cod, const QString& tipo) {
    if (IGUAL(tipo, QStringLiteral("S"))) return blanks(10);
    return RETORNA_LOCALPRO(cod);
}

// Any type other than "P", a blank one included, is looked up among the services.
QString RETORNA_DESCPS(const QString& cod, const QString& tipo) {
    if (IGUAL(tipo, QStringLiteral("P"))) return RETORNA_DESCPRO(cod);
    return retornaTexto(QStringLiteral("SER"), 1, cod, QStringLiteral("SER_Desc"), 50);
}

// The fall-back of 54 blanks is as wide as a full result: 3 for the code, 1 for the slash and 50
// for the name. Code 33 gives " 33/" followed by the name.
QString RETORNACODIGONOMEBANCOBYID(double id) {
    AbreSeFechada tabelas({QStringLiteral("BAN")});
    engine::Table& t = tabelas[QStringLiteral("BAN")];
    t.setOrder(1);
    t.goTop();
    if (!t.seek(id)) return blanks(54);
    return base::STR(t.num(QStringLiteral("BAN_Codigo")), 3) + u'/' + t.str(QStringLiteral("BAN_Nome"));
}

// The text is folded with DOBRA before the search in order 2. The fall-back is -1 here, whereas
// the group lookups further down use 0.
double RETORNAIDCOB(const QString& apelido) {
    return retorna(QStringLiteral("COB"), 2, dobra(apelido), QStringLiteral("COB_ID"), -1.0).toDouble();
}

// The id is passed as a number, so the empty-text shortcut in retorna does not apply and an id of
// 0 is sought like any other.
QString RETORNA_DESCGPA(double id) {
    return retornaTexto(QStringLiteral("GPA"), 1, id, QStringLiteral("GPA_Desc"), 50);
}

QString RETORNA_DESCGRE(double id) {
    return retornaTexto(QStringLiteral("GRE"), 1, id, QStringLiteral("GRE_Desc"), 50);
}

QString RETORNA_DESCSGP(double id) {
    return retornaTexto(QStringLiteral("SGP"), 1, id, QStringLiteral("SGP_Desc"), 50);
}

QString RETORNA_DESCSGR(double id) {
    return retornaTexto(QStringLiteral("SGR"), 1, id, QStringLiteral("SGR_Desc"), 50);
}

// The reverse of RETORNA_DESCGPA: order 2 is sought by the folded description, and 0 means not
// found.
double RETORNA_IDGPA(const QString& desc) {
    return retorna(QStringLiteral("GPA"), 2, dobra(desc), QStringLiteral("GPA_ID"), 0.0).toDouble();
}

double RETORNA_IDGRE(const QString& desc) {
    return retorna(QStringLiteral("GRE"), 2, dobra(desc), QStringLiteral("GRE_ID"), 0.0).toDouble();
}

// A subgroup is sought within its group: group 12 gives "00000012" followed by the folded
// description. The 'f' format with no decimals matters, as the default one would turn 1234567 into
// "1.23457e+06" and spoil the key.
double RETORNA_IDSGP(double idGrupo, const QString& desc) {
    return retorna(QStringLiteral("SGP"), 3, ZEROCOD(QString::number(idGrupo, 'f', 0), 8) + dobra(desc),
                   QStringLiteral("SGP_ID"), 0.0)
        .toDouble();
}

double RETORNA_IDSGR(double idGrupo, const QString& desc) {
    return retorna(QStringLiteral("SGR"), 3, ZEROCOD(QString::number(idGrupo, 'f', 0), 8) + dobra(desc),
                   QStringLiteral("SGR_ID"), 0.0)
        .toDouble();
}

QStringList RETORNAARRAYGPA(bool branco) {
    return lista(QStringLiteral("GPA"), QStringLiteral("GPA_Desc"), branco, nullptr);
}

QStringList RETORNAARRAYGRE(bool branco) {
    return lista(QStringLiteral("GRE"), QStringLiteral("GRE_Desc"), branco, nullptr);
}

// The scope must have the same eight digits that begin the order 3 keys, as in RETORNA_IDSGP;
// group 12 limits the list to keys starting with "00000012".
QStringList RETORNAARRAYSGP(double idGrupo, bool branco) {
    const QString scope = ZEROCOD(QString::number(idGrupo, 'f', 0), 8);
    return lista(QStringLiteral("SGP"), QStringLiteral("SGP_Desc"), branco, &scope);
}

QStringList RETORNAARRAYSGR(double idGrupo, bool branco) {
    const QString scope = ZEROCOD(QString::number(idGrupo, 'f', 0), 8);
    return lista(QStringLiteral("SGR"), QStringLiteral("SGR_Desc"), branco, &scope);
}
