/*
 * Provides what a report routine uses around its pages: table lookups and key-range walks, an
 * in-memory sort table, control breaks and totals. Rows walked with Faixa can be collected in a
 * Rascunho, read back sorted, and announced one by one to Quebra, which drives the page skeleton.
 * Faixa, busca and Nomes change the order, scope and position of the table they are given, so a
 * walk and its lookups need separate handles. The message sink and the scratch table outlive a
 * report; the latter keeps its rows until limpa.
 */
#include "printing/motor.h"

#include <algorithm>

#include "base/pictures.h"
#include "data/arquivos.h"
#include "data/chaves.h"
#include "kit/msg.h"

namespace rel {

// --- messages ---------------------------------------------------------------

void Mensagens::informacao(const QString& texto, const QString& titulo) { kit::MsgInfo(texto, titulo); }
void Mensagens::aviso(const QString& texto, const QString& titulo) { kit::MsgAlert(texto, titulo); }
bool Mensagens::pergunta(const QString& texto, const QString& titulo) { return kit::MsgYesNo(texto, titulo); }

namespace {
Mensagens& padrao() {
    static Mensagens m;
    return m;
}
Mensagens* g_mensagens = nullptr;
}  // namespace

// Resolved on each call, so a newly installed sink gets the next message. The pointer is not
// owned: whoever installs an object must call defineMensagens(nullptr) before destroying it.
Mensagens& mensagens() { return g_mensagens ? *g_mensagens : padrao(); }
void defineMensagens(Mensagens* m) { g_mensagens = m; }

void AvisoUnico::avisa(const QString& texto, const QString& titulo) {
    if (vistos.contains(texto)) return;
    vistos.insert(texto);
    mensagens().aviso(texto, titulo);
}

// --- tables -----------------------------------------------------------------

Tabelas::Tabelas(const QStringList& aliases) {
    for (const QString& a : aliases) {
        std::unique_ptr<engine::Table> tab = ABRE_AVULSA(a);
        // The map is already built when this throws, so it is destroyed and the handles opened so
        // far are released.
        if (!tab) throw engine::Error(engine::Error::Kind::InUse, a, QStringLiteral("tabela em uso"));
        t.insert(a.toUpper(), std::shared_ptr<engine::Table>(std::move(tab)));
    }
}

Tabelas::~Tabelas() = default;

engine::Table& Tabelas::operator[](const QString& alias) {
    auto it = t.find(alias.toUpper());
    if (it == t.end())
        throw engine::Error(engine::Error::Kind::Usage, alias, QStringLiteral("tabela não aberta"));
    return *it.value();
}

// Drops the scope first, because a range left by a walk could hide the code. On success the table
// stays on the row found, so its other fields can be read too.
QString busca(engine::Table& tabela, int ordem, const QVariant& codigo, const QString& campo) {
    tabela.clearScope();
    tabela.setOrder(ordem);
    if (tabela.seek(codigo)) return tabela.str(campo);
    const int pos = tabela.fieldPos(campo);
    return QString(pos >= 0 ? tabela.fieldDef(pos).width : 0, u' ');
}

Nomes::Nomes(engine::Table& t, int ordem, const QString& campo) : t(t), ordem(ordem), nomeCampo(campo) {}

bool Nomes::posiciona(const QString& codigo) {
    t.clearScope();
    t.setOrder(ordem);
    return t.seek(codigo);
}

bool Nomes::existe(const QString& codigo) {
    auto it = achou.find(codigo);
    if (it != achou.end()) return it.value();
    (void)(*this)(codigo);
    return achou.value(codigo);
}

QString Nomes::operator()(const QString& codigo) {
    auto it = cache.find(codigo);
    if (it != cache.end()) return it.value();
    // A blank code never finds a row, even when a row has a blank code.
    const bool ok = !codigo.trimmed().isEmpty() && posiciona(codigo);
    QString v;
    if (ok)
        v = t.str(nomeCampo);
    else {
        const int pos = t.fieldPos(nomeCampo);
        v = QString(pos >= 0 ? t.fieldDef(pos).width : 0, u' ');
    }
    // Misses are stored as well, so a missing code costs one lookup however many rows carry it.
    // Both hashes are filled together because existe reads achou right after calling this.
    cache.insert(codigo, v);
    achou.insert(codigo, ok);
    return v;
}

// The values for a missing key are prepared once, in the order of campos, so valores returns a
// list of the same length whether or not the key is found.
Nomes::Nomes(engine::Table& t, int ordem, const QStringList& campos) : campos(campos), t(t), ordem(ordem) {
    for (const QString& c : campos) {
        const int pos = t.fieldPos(c);
        if (pos >= 0 && t.fieldDef(pos).type == engine::FieldType::Numeric)
            vazios << QVariant(0.0);
        else
            vazios << QVariant(QString(pos >= 0 ? t.fieldDef(pos).width : 0, u' '));
    }
}

// The memo is keyed by the key's text, so number 5 and text "5" share an entry: feed one object a
// single key type. The reference points into the memo, and a later lookup may move its entries, so
// copy the list before asking for another key.
const QVariantList& Nomes::valores(const QVariant& chave, bool* achou) {
    const QString k = chave.toString();
    auto it = memo.find(k);
    if (it == memo.end()) {
        Valores x;
        const bool texto = chave.metaType().id() == QMetaType::QString;
        if (texto ? !k.trimmed().isEmpty() : chave.toDouble() != 0) {
            t.clearScope();
            t.setOrder(ordem);
            x.achou = t.seek(chave);
        }
        if (x.achou)
            for (const QString& c : campos) x.v << t.value(c);
        else
            x.v = vazios;
        it = memo.insert(k, x);
    }
    if (achou) *achou = it->achou;
    return it->v;
}

QString Nomes::campo(const QString& codigo, const QString& outro) {
    if (codigo.trimmed().isEmpty() || !posiciona(codigo)) {
        const int pos = t.fieldPos(outro);
        return QString(pos >= 0 ? t.fieldDef(pos).width : 0, u' ');
    }
    return t.str(outro);
}

namespace {
bool valido(const QVariant& v) {
    if (!v.isValid()) return false;
    // A QVariant holding a blank QDate still counts as valid to Qt, so the date inside is tested
    // too.
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().isValid();
    return true;
}
}  // namespace

Faixa::Faixa(engine::Table& t, int ordem, const QVariant& de, const QVariant& ate) : t(t) {
    t.clearScope();
    t.setOrder(ordem);
    if (!valido(de) || !valido(ate)) {
        // No scope has been set at this point, so the other methods test nada first; otherwise
        // they would walk the whole order.
        nada = true;
        return;
    }
    t.setScope(de, ate);
}

Faixa::Faixa(engine::Table& t, int ordem) : t(t) {
    t.clearScope();
    t.setOrder(ordem);
    t.goTop();
}

Faixa::~Faixa() { t.clearScope(); }

bool Faixa::vazia() {
    if (nada) return true;
    t.goTop();
    return t.eof();
}

// The walk goes on from wherever fn leaves the table, so fn must not seek, reorder or rescope that
// same table.
void Faixa::paraCada(const std::function<void(engine::Table&)>& fn) {
    if (nada) return;
    for (t.goTop(); !t.eof(); t.skip()) fn(t);
}

int Faixa::conta() { return nada ? 0 : t.keyCount(); }

// Prefix "0012" with 5 March 2024 gives "001220240305", which sorts by code and then by date. The
// empty QVariant for a blank date is what makes Faixa select nothing.
QVariant chaveData(const QString& prefixo, const QDate& d, const QString& sufixo) {
    if (!d.isValid()) return {};
    return prefixo + base::DTOS(d) + sufixo;
}

// --- the scratch table ------------------------------------------------------

QString dobra(const QString& texto) { return CONVERTEOEM(texto).toUpper(); }

namespace {

QString pad(const QString& s, int n) { return s.left(n).leftJustified(n, u' '); }

const int LARG_DESC[15] = {0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 60};

QString dtos(const QDate& d) { return base::DTOS(d); }

}  // namespace

void Rascunho::limpa() {
    linhas.clear();
    porChave.clear();
    proximo = 0;
}

LinhaTRE& Rascunho::inclui() {
    // Rows are held by pointer, so they stay in place when the vector grows; the map in acumula
    // relies on that.
    linhas.push_back(std::make_unique<LinhaTRE>());
    linhas.back()->seq = proximo++;
    return *linhas.back();
}

LinhaTRE& Rascunho::acumula(const QString& chave) {
    auto it = porChave.find(chave);
    if (it != porChave.end()) return *it.value();
    LinhaTRE& l = inclui();
    porChave.insert(chave, &l);
    return l;
}

void Rascunho::normaliza() {
    for (auto& p : linhas) {
        LinhaTRE& l = *p;
        l.TRE_Codigo = pad(l.TRE_Codigo, 10);
        l.TRE_Cod2 = pad(l.TRE_Cod2, 4);
        l.TRE_Cod3 = pad(l.TRE_Cod3, 6);
        l.TRE_Oper = pad(l.TRE_Oper, 1);
        for (int i = 1; i <= 14; ++i) l.TRE_Desc[i] = pad(l.TRE_Desc[i], LARG_DESC[i]);
    }
}

// Parts are padded before joining so that each starts at a fixed column; unpadded, "AB" + "C" and
// "A" + "BC" would give the same key. An unlisted n leaves the key empty, so ordem returns the
// rows as they were added.
QString Rascunho::chave(const LinhaTRE& l, int n) {
    const auto D = [&](int i) { return pad(l.TRE_Desc[i], LARG_DESC[i]); };
    const QString cod = pad(l.TRE_Codigo, 10), c2 = pad(l.TRE_Cod2, 4), c3 = pad(l.TRE_Cod3, 6),
                  op = pad(l.TRE_Oper, 1);
    QString k;
    switch (n) {
        case 1:
        case 7:
            k = D(1) + D(2);
            break;
        case 2:
            k = D(1) + dtos(l.TRE_Data[1]);
            break;
        case 3:
            k = D(1);
            break;
        case 4:
            k = c2 + cod;
            break;
        case 5:
        case 17:
            k = dtos(l.TRE_Data[1]);
            break;
        case 6:
            k = cod + op;
            break;
        case 8:
            k = cod;
            break;
        case 9:
            k = D(1) + c2 + D(2);
            break;
        case 10:
            k = c3;
            break;
        case 11:
            k = D(1) + c3 + dtos(l.TRE_Data[1]);
            break;
        case 12:
            k = cod + c3 + op;
            break;
        case 13:
            k = cod + c2 + op;
            break;
        case 14:
            k = D(1) + c2 + dtos(l.TRE_Data[1]);
            break;
        case 15:
            k = base::STR(l.TRE_VAL[1], 14, 2);
            break;
        case 16:
            k = c2;
            break;
        case 18:
            k = D(1) + c3 + D(2);
            break;
        case 19:
            // Zero-padding makes text order agree with number order: 00000009 sorts before
            // 00000010.
            k = D(1) + base::STRZERO(l.TRE_CodN, 8) + D(6) + base::STRZERO(l.TRE_CodN2, 8) +
                dtos(l.TRE_Data[1]);
            break;
        default:
            break;
    }
    return dobra(k);
}

std::vector<const LinhaTRE*> Rascunho::ordem(int n) {
    normaliza();
    struct Item {
        QString k;
        double v;
        const LinhaTRE* l;
    };
    std::vector<Item> itens;
    itens.reserve(linhas.size());
    for (auto& p : linhas) {
        Item it{.k = QString(), .v = 0, .l = p.get()};
        if (n == 15)
            it.v = p->TRE_VAL[1];
        else
            it.k = chave(*p, n);
        itens.push_back(std::move(it));
    }
    // Orders 15 and 17 run from high to low. Reversing the comparison, not the finished list,
    // keeps ties in append order: 10, 30a, 30b, 20 comes out as 30a, 30b, 20, 10.
    const bool desc = n == 15 || n == 17;
    // Stable: equal keys keep the order in which the rows were added.
    std::stable_sort(itens.begin(), itens.end(), [&](const Item& a, const Item& b) {
        int c = n == 15 ? (a.v < b.v ? -1 : a.v > b.v ? 1 : 0) : QString::compare(a.k, b.k);
        return desc ? c > 0 : c < 0;
    });
    std::vector<const LinhaTRE*> out;
    out.reserve(itens.size());
    for (const Item& it : itens) out.push_back(it.l);
    return out;
}

Rascunho& TRE00() {
    static Rascunho r;
    return r;
}

// --- control breaks and totals ------------------------------------------------

Quebra::Quebra(EsqueletoRelatorio& rel, Bloco abre, Bloco continua, Bloco fecha, int linhasCabeca)
    : rel(rel),
      abre(std::move(abre)),
      continua(std::move(continua)),
      fecha(std::move(fecha)),
      linhasCabeca(linhasCabeca) {}

// Call it before adding the row to the totals: the closing block runs in here, and a value added
// earlier would count in the old group. It does not clear the group totals; the caller must. Rows
// must arrive sorted by the key, or a group opens again each time its key returns.
bool Quebra::passa(const QString& chave) {
    if (iniciado && chave == atual) return false;
    if (iniciado && fecha) {
        // Cleared first, so that a page break inside the closing block does not repeat the running
        // group's heading.
        rel.continuacao({});
        fecha(rel);
    }
    rel.continuacao({});
    // The heading and the group's first row stay together.
    rel.reserva(linhasCabeca + 1);
    if (abre) abre(rel);
    // Installed after abre, so a break made by reserva does not print a continuation just above
    // the group's own heading.
    if (continua) rel.continuacao(continua);
    iniciado = true;
    atual = chave;
    return true;
}

void Quebra::termina() {
    rel.continuacao({});
    if (iniciado && fecha) fecha(rel);
}

void Totais::soma(const QString& nome, double v) {
    g[nome] += v;
    gr[nome] += v;
}

QStringList Totais::linhasGerais(const Rotulos& r) const {
    QStringList out;
    for (const Rotulo& x : r) out << x.texto + base::TRANSFORM(g.value(x.nome), x.picture);
    return out;
}

QStringList Totais::linhasGrupo(const Rotulos& r) const {
    QStringList out;
    for (const Rotulo& x : r) out << x.texto + base::TRANSFORM(gr.value(x.nome), x.picture);
    return out;
}

QString valor(double v, const QString& picture) { return base::TRANSFORM(v, picture); }
QString data(const QDate& d) { return base::DTOC(d); }
QString corta(const QString& s, int n) { return pad(s, n); }
QString periodo(const QDate& de, const QDate& ate) { return LINHA_PERIODO(de, ate); }

}  // namespace rel
