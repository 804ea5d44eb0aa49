#include "screens/reg_util.h"

#include <QFileInfo>
#include <optional>

#include "common/gera_log.h"
#include "commonscreens/per_usu.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "data/trava.h"
#include "kit/dialog.h"
#include "kit/msg.h"

namespace reg {

engine::Table& T(const QString& alias) { return engine::areas().area(alias); }

QString rtrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

QString zeroFill(const QString& code, int width) {
    const QString c = code.trimmed();
    if (c.size() >= width) return c.right(width);
    return QString(width - c.size(), QLatin1Char('0')) + c;
}

QString padLeft(const QString& code, int width) {
    const QString c = code.trimmed();
    if (c.size() >= width) return c.left(width);
    return QString(width - c.size(), QLatin1Char(' ')) + c;
}

QString padRight(const QString& s, int width) {
    if (s.size() >= width) return s.left(width);
    return s + QString(width - s.size(), QLatin1Char(' '));
}

QString foldUpper(const QString& s) { return DOBRA(s); }

QString digitsKey(const QString& s) { return RETORNA_NUMCNPJ(s); }

bool PER(const QString& code, bool showMessage) { return PER_USU(code, showMessage); }

void LOG(const QString& text) {
    if (LOG_LIGADO()) GERA_LOG(text);
}

Aberta::Aberta(const QString& alias) : alias_(alias) {
    if (!engine::areas().isOpen(alias)) {
        OPEN_FILES({alias});
        abriu_ = engine::areas().isOpen(alias);
    }
}

Aberta::~Aberta() {
    if (abriu_ && engine::areas().isOpen(alias_)) engine::areas().close(alias_);
}

bool Aberta::ok() const { return engine::areas().isOpen(alias_); }

bool exists(engine::Table& t, int order, const QVariant& key) {
    KeepOrder keep(t, true);
    t.setOrder(order);
    return t.seek(key);
}

}  // namespace reg

#include "commonscreens/validacoes.h"
#include "screens/montagem.h"

namespace reg {

void testaTam(int maximo, const QString& texto) { TESTATAM(maximo, texto); }

bool abreTodas(const QStringList& aliases, QStringList& abertas) {
    abertas.clear();
    for (const QString& a : aliases) {
        if (engine::areas().isOpen(a)) continue;
        OPEN_FILES({a});
        if (engine::areas().isOpen(a)) {
            abertas << a;
            continue;
        }
        const DefTabela* tdef = tabelaPorAlias(a);
        if (tdef && QFileInfo::exists(CAMINHO_TABELA(*tdef))) {
            fechaTodas(abertas);
            abertas.clear();
            return false;
        }
    }
    return true;
}

void fechaTodas(const QStringList& abertas) {
    for (const QString& a : abertas)
        if (engine::areas().isOpen(a)) engine::areas().close(a);
}

Troca trocaCodigo(engine::Table& mestre, const QString& campoMestre, const QString& velho,
                  const QString& novo, const QList<Referencia>& refs) {
    QStringList aliases, abertas;
    for (const Referencia& r : refs) aliases << r.alias;
    if (!abreTodas(aliases, abertas)) return Troca::TabelasFechadas;
    KeepOrder keepMestre(mestre);
    mestre.setOrder(1);
    std::optional<TravaLinha> travaMestre;
    if (mestre.seek(velho)) travaMestre.emplace(mestre);
    if (!travaMestre || !*travaMestre) {
        fechaTodas(abertas);
        return Troca::SemMestre;
    }
    struct Feita {
        engine::Table* t;
        int rec;
        QString campo;
    };
    QList<Feita> feitas;
    bool ok = true;
    for (const Referencia& r : refs) {
        // A table missing from this data folder holds no row of the code.
        if (!engine::areas().isOpen(r.alias)) continue;
        engine::Table& t = T(r.alias);
        KeepOrder keep(t);
        t.setOrder(r.ordem);
        QList<int> linhas;
        const QVariant chave = chaveReferencia(r, velho);
        t.setScope(chave, chave);
        for (t.goTop(); !t.eof(); t.skip()) linhas << t.recNo();
        t.clearScope();
        for (int rec : linhas) {
            t.goTo(rec);
            TravaLinha trava(t);
            if (!trava) {
                ok = false;
                break;
            }
            t.setValue(r.campo, novo);
            t.commit();
            trava.solta();
            feitas << Feita{.t = &t, .rec = rec, .campo = r.campo};
        }
        if (!ok) break;
    }
    if (ok) {
        mestre.setValue(campoMestre, novo);
        mestre.commit();
    } else {
        // Put back what was already moved; these rows were ours a moment ago.
        for (auto it = feitas.rbegin(); it != feitas.rend(); ++it) {
            it->t->goTo(it->rec);
            TravaLinha trava(*it->t);
            if (!trava) continue;
            it->t->setValue(it->campo, velho);
            it->t->commit();
        }
    }
    travaMestre.reset();
    fechaTodas(abertas);
    return ok ? Troca::Feita : Troca::EmUso;
}

Troca trocaCodigo(const QString& aliasMestre, const QString& campoMestre, const QString& velho,
                  const QString& novo) {
    QList<Referencia> refs;
    for (const Referencia& r : referenciasA(aliasMestre))
        if (r.trocaCodigo) refs << r;
    return trocaCodigo(T(aliasMestre), campoMestre, velho, novo, refs);
}

}  // namespace reg
