/*
 * Remembers a table row as it was read, and uses that reading to save without overwriting what
 * another station changed meanwhile. The save compares, field by field, the values read, the
 * values stored now, those written when nothing is typed and those written with the typing.
 * Changes made on one side only are merged, while a field changed on both sides to different
 * values stops the save. The remaining functions turn such conflicts into the text shown to the
 * user.
 */
#include "data/linha_lida.h"

#include <QList>

#include "base/pictures.h"
#include "engine/table.h"

namespace {

QList<QVariant> valoresDe(const engine::Table& t) {
    QList<QVariant> v;
    v.reserve(t.fieldCount());
    for (int i = 0; i < t.fieldCount(); ++i) v << t.value(i);
    return v;
}

}  // namespace

LinhaLida::LinhaLida(const engine::Table& t) {
    // Off either end of the table there is no row, so the reading stays empty, and grava then
    // writes without comparing.
    if (t.eof() || t.bof()) return;
    for (int i = 0; i < t.fieldCount(); ++i) nomes_ << t.fieldDef(i).name;
    valores_ = valoresDe(t);
    registro_ = t.recNo();
}

LinhaLida::LinhaLida(const engine::Table& copia, int registro) : LinhaLida(copia) {
    if (vazia()) return;
    // The values come from the copy, but the number must be that of the row in the real table,
    // which mesmoRegistro checks.
    registro_ = registro;
    copia_ = true;
}

bool LinhaLida::outroRegistro(const engine::Table& t) const { return !vazia() && t.recNo() != registro_; }

bool LinhaLida::mesmoRegistro(const engine::Table& t) const {
    if (vazia()) return true;
    if (t.eof() || t.recNo() != registro_ || t.deleted()) return false;
    // The number alone does not prove it is the same row, so the identity fields must also hold
    // what was read. A field the table lacks is passed over.
    for (const QString& c : identidade_) {
        const int p = t.fieldPos(c);
        if (p >= 0 && t.value(p) != lido(c)) return false;
    }
    return true;
}

QStringList LinhaLida::mudados(const engine::Table& t) const {
    QStringList out;
    // The list is also empty when the table stands on another record, so an empty answer alone
    // does not prove the row unchanged.
    if (vazia() || t.eof() || t.recNo() != registro_) return out;
    for (int i = 0; i < nomes_.size(); ++i) {
        const int p = t.fieldPos(nomes_.at(i));
        if (p >= 0 && t.value(p) != valores_.at(i)) out << nomes_.at(i);
    }
    return out;
}

int LinhaLida::posicao(const QString& campo) const {
    for (int i = 0; i < nomes_.size(); ++i)
        if (nomes_.at(i).compare(campo, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant LinhaLida::lido(const QString& campo) const {
    const int i = posicao(campo);
    return i < 0 ? QVariant() : valores_.at(i);
}

QVariant LinhaLida::digitado(const QString& campo) const {
    const int i = posicao(campo);
    // Typed values exist only after grava has met a conflict; until then the answer is a null
    // value.
    return i < 0 || i >= digitados_.size() ? QVariant() : digitados_.at(i);
}

Gravacao LinhaLida::grava(engine::Table& t, const Escrita& digitado, const Escrita& intacto) {
    if (vazia()) {
        digitado(t);
        return {};
    }
    if (!mesmoRegistro(t)) {
        t.discard();
        return {.outraLinha = true};
    }
    // The comparison below goes by field position, so it needs the same number of fields as the
    // reading.
    if (copia_ || t.fieldCount() != nomes_.size()) {
        digitado(t);
        return {};
    }
    const QList<QVariant> atual = valoresDe(t);
    // What the save writes when the user changed nothing: a field that
    // differs from it was changed by the user.
    QList<QVariant> semMudar = valores_;
    // A trial write, read back and then discarded, shows what the save itself alters. Those
    // differences are thus not taken for the user's typing.
    if (intacto) {
        intacto(t);
        semMudar = valoresDe(t);
        t.discard();
    }
    digitado(t);
    const QList<QVariant> novo = valoresDe(t);
    const int n = int(atual.size());
    QList<bool> tocado(n), mudouFora(n);
    for (int i = 0; i < n; ++i) {
        tocado[i] = novo.at(i) != semMudar.at(i);
        mudouFora[i] = atual.at(i) != valores_.at(i);
    }
    // Touching one field of a group counts as touching all of it, so a group is not stored half
    // from here and half from another station.
    for (const QStringList& grupo : juntos_) {
        bool algum = false;
        for (const QString& c : grupo)
            if (const int p = t.fieldPos(c); p >= 0 && tocado.at(p)) algum = true;
        if (!algum) continue;
        for (const QString& c : grupo)
            if (const int p = t.fieldPos(c); p >= 0) tocado[p] = true;
    }
    QList<int> conflitos;
    for (int i = 0; i < n; ++i) {
        // Say 10 was read and 12 is stored now. Typing 15 is a conflict, typing 12 is none, and an
        // untouched 10 gives way to 12.
        if (novo.at(i) == atual.at(i) || !mudouFora.at(i)) continue;
        if (tocado.at(i))
            conflitos << i;
        else
            t.setValue(i, atual.at(i));  // another station's change stays
    }
    if (conflitos.isEmpty()) return {};
    t.discard();
    digitados_ = novo;
    Gravacao g;
    for (int i : conflitos) {
        // The reading takes the stored value, so a second save no longer sees this field as
        // changed elsewhere and the typed value goes through, unless it changes again.
        valores_[i] = atual.at(i);
        g.conflitos << nomes_.at(i);
    }
    return g;
}

QList<Divergencia> LinhaLida::divergencias(const engine::Table& t, const QStringList& campos,
                                           const std::function<QString(const QString&)>& nome) const {
    QList<Divergencia> lista;
    for (const QString& c : campos)
        lista << Divergencia{.campo = nome ? nome(c) : c,
                             .gravado = valorDeCampo(t, c, t.value(c)),
                             .digitado = valorDeCampo(t, c, digitado(c))};
    return lista;
}

QString textoDivergencia(const QList<Divergencia>& d) {
    QString s = QStringLiteral(
        "Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:");
    for (const Divergencia& x : d) {
        s += QStringLiteral("\n") + x.campo;
        if (!x.oculto)
            s += QStringLiteral(": gravado agora \"%1\", digitado aqui \"%2\"").arg(x.gravado, x.digitado);
    }
    s += QStringLiteral("\nConfira os valores; para gravar os digitados aqui, grave novamente.");
    return s;
}

QString valorDeCampo(const engine::Table& t, const QString& campo, const QVariant& v) {
    const int p = t.fieldPos(campo);
    if (p < 0) return v.toString();
    const engine::FieldDef& f = t.fieldDef(p);
    switch (f.type) {
        case engine::FieldType::Numeric: {
            QString picture = QStringLiteral("@E 999,999,999,999,999");
            // Two decimals, for instance, add ".99" to the picture.
            if (f.decimals > 0) picture += QStringLiteral(".") + QString(f.decimals, u'9');
            return base::TRANSFORM(v.toDouble(), picture).trimmed();
        }
        case engine::FieldType::Date:
            return v.toDate().isNull() ? QString() : base::DTOC(v.toDate());
        case engine::FieldType::Logical:
            return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
        case engine::FieldType::Character:
            break;
    }
    QString s = v.toString();
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}
