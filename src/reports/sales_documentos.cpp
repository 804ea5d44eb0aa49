/*
 * Walks sales and service-order documents with their lines, and supplies the lookups, text
 * formatting and registration their reports share. A Fontes opens tables on demand and owns them;
 * a Documentos borrows them, sets an order and a key range on VB, and hands each row to a callback
 * as a Doc copy. From such a Doc, itens() finds the document's lines in IVB. The table cursors are
 * shared state, so a Fontes must outlive the Documentos built on it, and walks over the same table
 * must not be nested.
 */
#include "reports/sales_documentos.h"

#include "base/pictures.h"
#include "common/numeros.h"
#include "common/routines.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "reports/comum.h"

namespace vbrel {

// --- tables and names -------------------------------------------------------------

engine::Table& Fontes::tab(const QString& alias) {
    auto it = tabelas.find(alias);
    if (it != tabelas.end()) return *it->second;
    std::unique_ptr<engine::Table> t = ABRE_AVULSA(alias);
    if (!t) throw engine::Error(engine::Error::Kind::InUse, alias, QStringLiteral("tabela em uso"));
    engine::Table& r = *t;
    // The map owns the table through a pointer, so `r`, taken before the move, stays valid as
    // other tables are added.
    tabelas.emplace(alias, std::move(t));
    return r;
}

rel::Nomes& Fontes::nomes(const QString& alias, const QString& campo) {
    // The key joins table and field, as in "CLI.CLI_Nome", so two fields of one table get separate
    // caches while sharing the one open table.
    const QString k = alias + u'.' + campo;
    auto it = caches.find(k);
    if (it != caches.end()) return *it->second;
    auto n = std::make_unique<rel::Nomes>(tab(alias), 1, campo);
    rel::Nomes& r = *n;
    caches.emplace(k, std::move(n));
    return r;
}

// --- the documents ------------------------------------------------------------------

int ordemDe(const Selecao& s) {
    // The order must fit the key prefix that the constructor of Documentos builds from the same
    // selection. For example, type "V" with a salesperson and finalisation date gives 11, and
    // without one gives 9. If both a customer and a salesperson are set, the customer decides.
    const bool cli = !s.cliente.isEmpty(), ven = !s.vendedor.isEmpty();
    if (s.tipo.isEmpty()) {
        if (s.por == Por::Data) return cli ? 8 : 7;
        return cli ? 13 : 12;
    }
    switch (s.por) {
        case Por::Data:
            return cli ? 4 : ven ? 6 : 2;
        case Por::Finalizacao:
            return cli ? 10 : ven ? 11 : 9;
        case Por::Prazo:
            return cli ? 15 : 14;
    }
    // Each Por value returns inside the switch; this serves a value outside the enum.
    return 9;
}

namespace {
// The position of a name here is the index le() reads it by, so a new field goes at the end, with
// the loop bound of 14 raised and a matching line in le(); `p` has room for 16.
const char* const CAMPOS_VB[] = {"VB_VS",     "VB_Codigo", "VB_CodCli", "VB_CodVen", "VB_Situ",
                                 "VB_FormaP", "VB_CodCon", "VB_Data",   "VB_DFIN",   "VB_Prazo",
                                 "VB_ValorT", "VB_ValorP", "VB_DescPV", "VB_DescSV"};
// Read by index in itens(), in this same order.
const char* const CAMPOS_IVB[] = {"IVB_VS",    "IVB_CodVB", "IVB_CodPro", "IVB_Tipo",
                                  "IVB_Quant", "IVB_Valor", "IVB_PCusto"};
}  // namespace

Documentos::Documentos(Fontes& f, const Selecao& s, const QDate& de, const QDate& ate)
    : f(f), vb(f.tab(QStringLiteral("VB"))) {
    for (int i = 0; i < 14; ++i) p[i] = vb.fieldPos(QString::fromLatin1(CAMPOS_VB[i]));
    // The key starts with the type, then the customer code cut to 6 or the salesperson code cut to
    // 4, and ends with the date.
    QString prefixo = s.tipo;
    if (!s.cliente.isEmpty()) prefixo += rel::corta(s.cliente, 6);
    if (!s.vendedor.isEmpty()) prefixo += rel::corta(s.vendedor, 4);
    vb.clearScope();
    vb.setOrder(ordemDe(s));
    const QVariant a = rel::chaveData(prefixo, de), b = rel::chaveData(prefixo, ate);
    if (!a.isValid() || !b.isValid()) {
        // No scope is set in this case, so the walks must test `nada` first; otherwise they would
        // run over the unrestricted table.
        nada = true;
        return;
    }
    vb.setScope(a, b);
}

Documentos::~Documentos() {
    // The tables stay open in Fontes, so the scopes are removed for whoever uses them next.
    vb.clearScope();
    if (ivb) ivb->clearScope();
}

bool Documentos::vazia() {
    if (nada) return true;
    // Moves the cursor of VB, so calling this from inside a paraCada() callback would restart the
    // walk.
    vb.goTop();
    return vb.eof();
}

Doc Documentos::le() const {
    const auto s = [&](int i) { return vb.value(p[i]).toString(); };
    const auto n = [&](int i) { return vb.value(p[i]).toDouble(); };
    const auto d = [&](int i) { return vb.value(p[i]).toDate(); };
    Doc x;
    x.vs = s(0);
    x.codigo = s(1);
    x.codCli = s(2);
    x.codVen = s(3);
    x.situ = s(4);
    x.formaP = s(5);
    x.codCon = s(6);
    x.data = d(7);
    x.dfin = d(8);
    x.prazo = d(9);
    x.valorT = n(10);
    x.valorP = n(11);
    x.descPV = n(12);
    x.descSV = n(13);
    return x;
}

void Documentos::paraCada(const std::function<void(const Doc&)>& fn) {
    if (nada) return;
    // The row is read before the call: the call may read other tables.
    for (vb.goTop(); !vb.eof(); vb.skip()) fn(le());
}

bool Documentos::algum(const std::function<bool(const Doc&)>& fn) {
    if (nada) return false;
    for (vb.goTop(); !vb.eof(); vb.skip())
        if (fn(le())) return true;
    return false;
}

void Documentos::itens(const Doc& d, const QString& tipoLinha, const std::function<void(const Item&)>& fn) {
    // IVB is opened and its field positions looked up at the first call, so reports that never ask
    // for lines do not open it.
    if (!ivb) {
        ivb = &f.tab(QStringLiteral("IVB"));
        for (int i = 0; i < 7; ++i) pi[i] = ivb->fieldPos(QString::fromLatin1(CAMPOS_IVB[i]));
    }
    engine::Table& t = *ivb;
    const QString cod = rel::corta(d.codigo, 10);
    QString k;
    // Order 1 is keyed by kind and document code, order 4 has the line type in between: product
    // lines of a sale use "VP" followed by the code.
    if (tipoLinha.isEmpty()) {
        if (t.order() != 1) t.setOrder(1);
        k = rel::corta(d.vs, 1) + cod;
    } else {
        if (t.order() != 4) t.setOrder(4);
        k = rel::corta(d.vs, 1) + tipoLinha + cod;
    }
    t.setScope(k, k);
    for (t.goTop(); !t.eof(); t.skip()) {
        Item it;
        it.vs = t.value(pi[0]).toString();
        it.codVB = t.value(pi[1]).toString();
        it.codPro = t.value(pi[2]).toString();
        it.tipo = t.value(pi[3]).toString();
        it.quant = t.value(pi[4]).toDouble();
        it.valor = t.value(pi[5]).toDouble();
        it.pcusto = t.value(pi[6]).toDouble();
        // The callback must not call itens() again: that would move this cursor and clear the
        // scope of the running loop.
        fn(it);
    }
    t.clearScope();
}

// --- formatting -----------------------------------------------------------------------

QString Q(double q, int largura) {
    const Ambiente& a = AMB();
    const QString* pic = nullptr;
    switch (largura) {
        case 10:
            pic = &a.AMB_PICTUREQ10;
            break;
        case 11:
            pic = &a.AMB_PICTUREQ11;
            break;
        case 13:
            pic = &a.AMB_PICTUREQ13;
            break;
        case 14:
            pic = &a.AMB_PICTUREQ14;
            break;
        // Any other width, 12 included, gets the 15 picture.
        default:
            pic = &a.AMB_PICTUREQ15;
            break;
    }
    return base::TRANSFORM(q, *pic);
}

QString V(double v, int largura) {
    switch (largura) {
        case 9:
            return base::TRANSFORM(v, QStringLiteral("@E 99,999.99"));
        case 10:
            return base::TRANSFORM(v, QStringLiteral("@E 999,999.99"));
        case 12:
            return base::TRANSFORM(v, QStringLiteral("@E 9,999,999.99"));
        case 13:
            return base::TRANSFORM(v, QStringLiteral("@E 99,999,999.99"));
        // In each case the picture has as many characters as the width asked for; a width not
        // listed, such as 11, falls back to 14 and would push later columns to the right.
        default:
            return base::TRANSFORM(v, QStringLiteral("@E 999,999,999.99"));
    }
}

namespace {
QString rotulo65(QString r) {
    // A trailing colon is dropped so that it does not end up before the dots. "Valor Total dos
    // Descontos" has 25 characters and gets 40 dots; with the colon and the 14 characters of the
    // amount the line is 80 long.
    if (r.endsWith(u':')) r.chop(1);
    return r.left(65).leftJustified(65, u'.') + u':';
}
}  // namespace

QString T(const QString& rotulo, double v) { return rotulo65(rotulo) + V(v); }
QString TP(const QString& rotulo, double v) {
    return rotulo65(rotulo) + base::TRANSFORM(v, QStringLiteral("@E 9,999,999.99 %"));
}

// A value of 150 on a cost of 100 gives 50.
double margem(double valor, double custo) { return DIVIDE(valor * 100, custo) - 100; }

QString entidade(const QString& rotulo, const QString& codigo, const QString& nome) {
    return rotulo + codigo + u'/' + nome;
}

// Trimmed before cutting, so leading blanks do not use up the four characters: "  12345" gives
// "1234".
QString codGrupo(const QString& c) { return c.trimmed().left(4); }

QString produtoNaoEncontrado(const QString& codigo) {
    return QStringLiteral("O produto cujo código é:") + codigo +
           QStringLiteral(" não foi encontrado, verifique se o produto está cadastrado");
}

// --- registration ------------------------------------------------------------------------

namespace {
QStringList& lista() {
    static QStringList n;
    return n;
}
}  // namespace

// Registered through the report area's one helper; the list only says which
// routines are this file family's.
void registra(NomeRotina nome, std::function<void(const QVariantList&)> fn) {
    // Registering a name again does not list it twice, but the function is still passed on.
    if (!lista().contains(nome.texto())) lista() << nome.texto();
    relrep::registra(nome, std::move(fn));
}

QStringList registradas() { return lista(); }

}  // namespace vbrel

void registraRelatoriosVendasOS() {
    using namespace vbrel;
    registraListasVendas();
    registraItensVendas();
    registraGrupos();
    registraGruposClientes();
    registraEstatisticas();
    registraOrcamentos();
    registraListasOS();
    registraItensOS();
}
