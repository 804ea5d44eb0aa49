/*
 * Turns a report key into one call of a registered routine. The key is looked up in an index over
 * three static tables: plain rows, rows that pick a routine by a paper width setting, and rows
 * that apply only when a setting has a given value. The row found supplies the routine name and a
 * recipe for its arguments, filled from the mode and the request. Resolving is kept apart from
 * calling, so a key can be examined without printing anything. The two listing functions at the
 * end walk the same tables directly.
 */
#include "printing/relatorios.h"

#include <QHash>

#include "common/routines.h"
#include "data/ambiente.h"
#include "printing/tabela_relatorios.h"

using namespace relatorios_tabela;

namespace {

// The width settings that choose a document's routine, by name.
QString ajusteLargura(const char* nome) {
    // The setting is read on each lookup and not stored in the index, which is built only once.
    const Ambiente& a = AMB();
    const QString n = QString::fromLatin1(nome);
    if (n == u"AMB_COLVB") return a.AMB_COLVB;
    if (n == u"AMB_VBCOLCARNE") return a.AMB_VBCOLCARNE;
    if (n == u"AMB_COLOS") return a.AMB_COLOS;
    if (n == u"AMB_OSCOLCARNE") return a.AMB_OSCOLCARNE;
    if (n == u"AMB_COLORC") return a.AMB_COLORC;
    if (n == u"AMB_COLORS") return a.AMB_COLORS;
    if (n == u"AMB_COLVCO") return a.AMB_COLVCO;
    if (n == u"AMB_COLRCR") return a.AMB_COLRCR;
    // A name not listed above gives an empty string, which matches none of the widths. A table row
    // that uses a new setting needs its line here too.
    return {};
}

// Builds the argument list in the order of the row's recipe, which must be the order the routine
// expects. The recipe ends at Fim or after MAX_ARGS entries, so a full one needs no terminator.
// For example, Modo, Lit "Codigo", A1, Fim with mode "T" gives "T", "Codigo" and the caller's a1.
QVariantList montaArgumentos(const Arg* args, const QString& modo, const PedidoRelatorio& p) {
    QVariantList out;
    for (int i = 0; i < MAX_ARGS; ++i) {
        const Arg& a = args[i];
        if (a.tipo == A::Fim) break;
        switch (a.tipo) {
            case A::Fim:
                break;
            case A::Modo:
                out << modo;
                break;
            case A::A1:
                out << p.a1;
                break;
            case A::A2:
                out << p.a2;
                break;
            case A::A3:
                out << p.a3;
                break;
            case A::A4:
                out << p.a4;
                break;
            case A::A5:
                out << p.a5;
                break;
            case A::Lit:
                out << QString::fromUtf8(a.literal);
                break;
            case A::CCODGRP:
                out << p.CCODGRP;
                break;
            case A::CCODGRF:
                out << p.CCODGRF;
                break;
            case A::CCODFOR:
                out << p.CCODFOR;
                break;
        }
    }
    return out;
}

// Points to a table row: `tipo` says which of the three tables, `pos` is the index in it.
struct Indice {
    enum Tipo { Simples, Largura, Condicional };
    Tipo tipo;
    int pos;
};

// Built on first use and then shared. A key may have several rows, hence the multi-hash. Qt
// returns the values of one key with the most recently inserted first, so the order of the loops
// sets the precedence: conditional rows are tried before width rows, and those before plain ones.
// Within one table, a later row comes before an earlier one with the same key.
const QMultiHash<QString, Indice>& indice() {
    static const QMultiHash<QString, Indice> h = [] {
        QMultiHash<QString, Indice> m;
        for (int i = 0; i < NUM_ENTRADAS; ++i) {
            m.insert(QString::fromUtf8(ENTRADAS[i].chave), {Indice::Simples, i});
            // A row may answer to a second key; a null pointer means it has none.
            if (ENTRADAS[i].chave2) m.insert(QString::fromUtf8(ENTRADAS[i].chave2), {Indice::Simples, i});
        }
        for (int i = 0; i < NUM_ENTRADAS_LARGURA; ++i)
            m.insert(QString::fromUtf8(ENTRADAS_LARGURA[i].chave), {Indice::Largura, i});
        for (int i = 0; i < NUM_ENTRADAS_CONDICIONAIS; ++i)
            m.insert(QString::fromUtf8(ENTRADAS_CONDICIONAIS[i].chave), {Indice::Condicional, i});
        return m;
    }();
    return h;
}

// With Comparacao::Prefixo a setting such as "48 colunas" selects rotina48; otherwise the text
// must be exactly "48". A value that fits none of the three widths falls to outroValor. An empty
// result means that no routine is chosen.
std::optional<NomeRotina> escolheLargura(const EntradaLargura& e) {
    const QString v = ajusteLargura(e.ajuste);
    const auto casa = [&](const char* w) {
        return e.comparacao == Comparacao::Prefixo ? v.startsWith(QLatin1String(w)) : v == QLatin1String(w);
    };
    if (casa("80")) return e.rotina80;
    if (casa("48")) return e.rotina48;
    if (casa("40")) return e.rotina40;
    return e.outroValor;
}

}  // namespace

// Tries the key's rows in the index order and returns the first that applies; nothing is called
// here.
std::optional<ChamadaRelatorio> RESOLVE_RELATORIO(const QString& modo, const QString& chave,
                                                  const PedidoRelatorio& pedido) {
    const auto range = indice().equal_range(chave);
    for (auto it = range.first; it != range.second; ++it) {
        const Indice& ix = it.value();
        switch (ix.tipo) {
            case Indice::Simples: {
                const Entrada& e = ENTRADAS[ix.pos];
                return ChamadaRelatorio{e.rotina, montaArgumentos(e.args, modo, pedido)};
            }
            case Indice::Largura: {
                const EntradaLargura& e = ENTRADAS_LARGURA[ix.pos];
                const std::optional<NomeRotina> r = escolheLargura(e);
                // A width row without a routine for the current setting ends the search; further
                // rows of the key are not tried.
                if (!r) return std::nullopt;
                return ChamadaRelatorio{*r, montaArgumentos(e.args, modo, pedido)};
            }
            case Indice::Condicional: {
                const EntradaCondicional& e = ENTRADAS_CONDICIONAIS[ix.pos];
                // A conditional row whose setting differs is passed over, so the key can still
                // reach another conditional row, or a width or plain row serving as its default.
                if (ajusteLargura(e.ajuste) != QLatin1String(e.valor)) continue;
                return ChamadaRelatorio{e.rotina, montaArgumentos(e.args, modo, pedido)};
            }
        }
    }
    return std::nullopt;
}

void PROCESSA_RELATORIOS(const QString& modo, const QString& chave, const PedidoRelatorio& pedido) {
    // A key with no row (or none for this printer's width) does nothing; a
    // routine no area registers throws RotinaDesconhecida, which the handler
    // logs and shows ("Undefined function").
    if (auto c = RESOLVE_RELATORIO(modo, chave, pedido)) CHAMA_ROTINA(c->rotina, c->argumentos);
}

void RELATORIOS(const QString& modo, const QString& chave, const PedidoRelatorio& pedido) {
    // The report runs modally on the GUI thread; the rest of the program
    // waits until it (and its preview) has ended.
    PROCESSA_RELATORIOS(modo, chave, pedido);
}

void TI(const QString& chave, const PedidoRelatorio& pedido) {
    RELATORIOS(QStringLiteral("T"), chave, pedido);
}

// A key present in several rows is listed once for each of them; a second key follows directly
// after the first key of its row.
QStringList CHAVES_RELATORIO() {
    QStringList out;
    for (int i = 0; i < NUM_ENTRADAS; ++i) {
        out << QString::fromUtf8(ENTRADAS[i].chave);
        if (ENTRADAS[i].chave2) out << QString::fromUtf8(ENTRADAS[i].chave2);
    }
    for (int i = 0; i < NUM_ENTRADAS_LARGURA; ++i) out << QString::fromUtf8(ENTRADAS_LARGURA[i].chave);
    for (int i = 0; i < NUM_ENTRADAS_CONDICIONAIS; ++i)
        out << QString::fromUtf8(ENTRADAS_CONDICIONAIS[i].chave);
    return out;
}

QStringList ROTINAS_RELATORIO() {
    QStringList out;
    // Skips empty choices and names already listed, so each name appears once, at the place where
    // it was first met.
    auto add = [&](std::optional<NomeRotina> r) {
        if (r && !out.contains(r->texto())) out << r->texto();
    };
    for (int i = 0; i < NUM_ENTRADAS; ++i) add(ENTRADAS[i].rotina);
    for (int i = 0; i < NUM_ENTRADAS_LARGURA; ++i) {
        add(ENTRADAS_LARGURA[i].rotina80);
        add(ENTRADAS_LARGURA[i].rotina48);
        add(ENTRADAS_LARGURA[i].rotina40);
    }
    for (int i = 0; i < NUM_ENTRADAS_CONDICIONAIS; ++i) add(ENTRADAS_CONDICIONAIS[i].rotina);
    return out;
}
