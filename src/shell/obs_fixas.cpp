/*
 * Edits the fixed document footers through a single table-driven dialog. Each routine name is
 * looked up in a static list that gives its table, layout, title and messages; the layout then
 * decides both the controls drawn and the field names read and written. Those names are built from
 * a prefix, a column width and a line number, so the drawing code and the field list must follow
 * the same pattern. Saving locks the first row, writes through the snapshot taken at load time,
 * and closes the dialog only on success.
 */
#include "shell/obs_fixas.h"

#include <optional>

#include "data/arquivos.h"
#include "data/catalogo.h"
#include "commonscreens/gravacao.h"
#include "data/linha_lida.h"
#include "data/trava.h"
#include "engine/table.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "shell/errsys.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Selects three things that must agree: the field list in CAMPOS_OBSF, the resource name and the
// controls drawn in ALT_OBSF. A new value needs a branch in each.
enum class Forma { Geral, Carne, FormaPagamento };

struct DialogoObs {
    NomeRotina rotina;
    QString alias;
    Forma forma;
    QString titulo;
    QString gravar;  // the save routine, as named in the call list
    QString mensagem;
};

// Built once and kept for the whole run, so the pointers acha hands out stay valid. Several
// routines share one table: VBF serves the general, carnê and payment-form dialogs, each with its
// own fields.
const QList<DialogoObs>& dialogos() {
    static const QString gravadas = u"Observações gravadas com sucesso."_s;
    static const QString carne = u"Observações fixas do carnê gravadas com sucesso."_s;
    static const QString fixas = u"Observações fixas gravadas com sucesso."_s;
    static const QList<DialogoObs> d = {
        {Rotina::ALT_OBSFVB, u"VBF"_s, Forma::Geral, u"Observações Fixas da Venda"_s, u"GRAVA_OBFVB"_s,
         gravadas},
        {Rotina::ALT_OBSFOS, u"OSF"_s, Forma::Geral, u"Observações Fixas da O.S."_s, u"GRAVA_OBFOS"_s,
         gravadas},
        {Rotina::ALT_OBSFORC, u"ORF"_s, Forma::Geral, u"Observações Fixas do Orçamento de Venda"_s,
         u"GRAVA_OBSFORC"_s, gravadas},
        {Rotina::ALT_OBSFORS, u"OOF"_s, Forma::Geral, u"Observações Fixas do Orçamento de Ordem de Serviço"_s,
         u"GRAVA_OBSFORS"_s, gravadas},
        {Rotina::ALT_OBSFVBCARNE, u"VBF"_s, Forma::Carne, u"Observações Fixas do Carnê de Venda"_s,
         u"GRAVA_OBFVBCARNE"_s, carne},
        {Rotina::ALT_OBSFOSCARNE, u"OSF"_s, Forma::Carne, u"Observações Fixas do Carnê de Ordem de Serviço"_s,
         u"GRAVA_OBFOSCARNE"_s, carne},
        {Rotina::ALT_OBSFVBFORMAP, u"VBF"_s, Forma::FormaPagamento,
         u"Observações Fixas da Venda de Acordo com a Forma de Pagamento"_s, u"GRAVA_OBFVBFORMAP"_s, fixas},
        {Rotina::ALT_OBSFOSFORMAP, u"OSF"_s, Forma::FormaPagamento,
         u"Observações Fixas da Ordem de Serviço de Acordo com a Forma de Pagamento"_s,
         u"GRAVA_OBFOSFORMAP"_s, fixas},
    };
    return d;
}

// Null means the name is not a footer dialog; both callers test for it before using the entry.
const DialogoObs* acha(NomeRotina rotina) {
    for (const DialogoObs& d : dialogos())
        if (d.rotina == rotina) return &d;
    return nullptr;
}

// Names the six lines of one width: prefix OBSF and width 80 give OBSF801 to OBSF806, and prefix
// OBSFV gives OBSFV801 to OBSFV806.
QStringList linhas(const QString& prefixo, int largura) {
    QStringList out;
    for (int n = 1; n <= 6; ++n) out << prefixo + QString::number(largura) + QString::number(n);
    return out;
}

// The letter sits between OBSF and the width in the field name, and the page is the caption the
// user sees, also quoted in messages.
struct FormaPag {
    QString letra;
    QString pagina;
};
const QList<FormaPag>& formas() {
    static const QList<FormaPag> f = {
        {u"V"_s, u"A Vista"_s}, {u"P"_s, u"A Prazo"_s}, {u"H"_s, u"Cheque"_s}, {u"X"_s, u"Convênio"_s}};
    return f;
}

// Takes the width from the table definition, ignoring case in the field name. An unknown alias or
// field gives 0.
int larguraCampo(const QString& alias, const QString& campo) {
    if (const DefTabela* t = tabelaPorAlias(alias))
        for (const engine::FieldDef& f : t->fields)
            if (f.name.compare(campo, Qt::CaseInsensitive) == 0) return f.width;
    return 0;
}

// 80 columns on top, then the 48-column lines on the left beside the
// 40-column ones, each width under its own heading.
void grupoLinhas(kit::Dialog& d, const QString& alias, const QString& prefixo, const QString& titulo80,
                 const QString& titulo48, const QString& titulo40) {
    d.group(titulo80);
    for (const QString& c : linhas(prefixo, 80)) d.field(c, c.right(1)).width(larguraCampo(alias, c));
    d.group(titulo48);
    for (const QString& c : linhas(prefixo, 48)) d.field(c, c.right(1)).width(larguraCampo(alias, c));
    d.groupBeside(titulo40);
    for (const QString& c : linhas(prefixo, 40)) d.field(c, c.right(1)).width(larguraCampo(alias, c));
    d.group(QString());
}

// A footer line as a message names it: "Observação Fixa de 80 colunas
// (A Vista), linha 1", "Observação do carnê, linha 2".
QString nomeDaLinha(const QString& campo) {
    // One character is enough because line numbers stop at 6.
    const QString linha = u", linha "_s + campo.right(1);
    // Tested before the general parsing, which would take the first two letters of CARNE for a
    // column width.
    if (campo.startsWith(u"OBSFCARNE"_s, Qt::CaseInsensitive)) return u"Observação do carnê"_s + linha;
    QString resto = campo.mid(4);
    QString pagina;
    // OBSFV801 leaves V801 here; V gives the page "A Vista" and 801 remains, whose first two
    // characters are the width. The loop may run on, since what remains starts with a digit and
    // matches no other letter.
    for (const FormaPag& f : formas())
        if (resto.startsWith(f.letra, Qt::CaseInsensitive)) {
            pagina = u" ("_s + f.pagina + u")"_s;
            resto = resto.mid(1);
        }
    return u"Observação Fixa de "_s + resto.left(2) + u" colunas"_s + pagina + linha;
}

}  // namespace

QList<NomeRotina> ROTINAS_OBSF() {
    QList<NomeRotina> out;
    for (const DialogoObs& d : dialogos()) out << d.rotina;
    return out;
}

// Gives 18 names for the general layout, 2 for the carnê and 72 for the payment forms (4 forms, 3
// widths, 6 lines). An unknown routine gives an empty list.
QStringList CAMPOS_OBSF(NomeRotina rotina) {
    const DialogoObs* o = acha(rotina);
    if (!o) return {};
    switch (o->forma) {
        case Forma::Geral:
            return linhas(u"OBSF"_s, 80) + linhas(u"OBSF"_s, 48) + linhas(u"OBSF"_s, 40);
        case Forma::Carne:
            return {u"OBSFCARNE1"_s, u"OBSFCARNE2"_s};
        case Forma::FormaPagamento: {
            QStringList out;
            for (const FormaPag& f : formas())
                out << linhas(u"OBSF"_s + f.letra, 80) + linhas(u"OBSF"_s + f.letra, 48) +
                           linhas(u"OBSF"_s + f.letra, 40);
            return out;
        }
    }
    return {};
}

// The result only tells whether the name was recognised: it is true as well when the table cannot
// be opened, the row cannot be added or the user cancels.
bool ALT_OBSF(NomeRotina rotina) {
    const DialogoObs* o = acha(rotina);
    if (!o) return false;
    CORVANE_ROTINA(rotina.texto());
    // Remembered so that a table the caller already had open stays open afterwards.
    const bool jaAberta = ISOPEN(o->alias);
    if (!jaAberta) OPEN_FILES({o->alias});
    if (!ISOPEN(o->alias)) return true;  // held elsewhere: nothing to edit now
    engine::Table& t = engine::areas().area(o->alias);
    auto fecha = [&] {
        if (!jaAberta) engine::areas().close(o->alias);
    };
    t.setOrder(0);
    t.goTop();
    if (t.eof()) {
        // A fresh data folder: the single row is made here.
        if (!t.append()) {
            fecha();
            return true;
        }
        // The new row's lock is given up before the dialog opens; saving takes its own.
        TravaLinha::adota(t).solta();
    }
    // The same list loads the controls and saves them, so every name in it needs a control drawn
    // below.
    const QStringList campos = CAMPOS_OBSF(rotina);
    const QString recurso = o->forma == Forma::Geral   ? u"fOBSF"_s
                            : o->forma == Forma::Carne ? u"fOBSFCarne"_s
                                                       : u"fOBSFFP"_s;
    kit::Dialog d(recurso, o->titulo);
    switch (o->forma) {
        case Forma::Geral:
            grupoLinhas(d, o->alias, u"OBSF"_s, u"Observação Fixa para 80 Colunas"_s,
                        u"Observação Fixa para 48 Colunas"_s, u"Observação Fixa para 40 colunas"_s);
            break;
        case Forma::Carne:
            d.field(u"OBSFCARNE1"_s, u"Observações:"_s).width(larguraCampo(o->alias, u"OBSFCARNE1"_s));
            d.field(u"OBSFCARNE2"_s, QString()).width(larguraCampo(o->alias, u"OBSFCARNE2"_s));
            break;
        case Forma::FormaPagamento:
            // All four pages live in one dialog, and the letter in each field name keeps their
            // controls apart.
            for (const FormaPag& f : formas()) {
                d.page(f.pagina);
                const QString sufixo = u" ("_s + f.pagina + u")"_s;
                grupoLinhas(d, o->alias, u"OBSF"_s + f.letra, u"Observação FIXA de 80 colunas"_s + sufixo,
                            u"Observação FIXA de 48 colunas"_s + sufixo,
                            u"Observação FIXA de 40 colunas"_s + sufixo);
            }
            break;
    }
    t.goTop();
    for (const QString& c : campos) d.setValue(c, t.str(c));
    // Remembers the row as loaded, so that saving can detect fields changed elsewhere while the
    // dialog was open.
    LinhaLida lida(t);
    d.button(u"Gravar"_s, u"&Gravar"_s).picture(u"bmpGravar"_s).action([&](kit::Dialog& d) {
        CORVANE_ROTINA(o->gravar);
        t.goTop();
        // Optional because a lock is only tried when a row exists. A missing row and a refused
        // lock end in the same message, and the dialog stays open with the typed text.
        std::optional<TravaLinha> trava;
        if (!t.eof()) trava.emplace(t);
        if (!trava || !*trava) {
            kit::MsgAlert(u"As observações estão sendo alteradas em outra estação, tente novamente."_s,
                          u"Informação"_s);
            return;
        }
        const Gravacao g = lida.grava(t, [&](engine::Table& tt) {
            for (const QString& c : campos) tt.setValue(c, d.text(c));
        });
        // Passed as a function, so the text on conflicting fields is put together only if it is
        // called for.
        const auto aviso = [&] { return textoDivergencia(lida.divergencias(t, g.conflitos, nomeDaLinha)); };
        if (gravacaoRecusada(g, *trava, aviso, u"Informação"_s)) return;
        // Committed before the lock is released, so the next station to lock the row finds the
        // saved values.
        t.commit();
        trava->solta();
        kit::MsgInfo(o->mensagem, u"Informação"_s);
        d.close(1);
    });
    d.button(u"Fechar"_s, u"&Fechar"_s).picture(u"bmpFechar"_s).cancel().action([](kit::Dialog& d) {
        d.close(0);
    });
    // The button actions hold references to locals of this function, so the dialog must finish
    // before they go out of scope and the table is closed.
    d.exec();
    fecha();
    return true;
}
