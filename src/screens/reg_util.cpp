/*
 * Helpers the register screens share: padding of codes, permission and log wrappers, opening
 * tables on demand, and the change of a register's code in all the tables that follow it. Tables
 * are reached by alias through the engine's work areas, so a helper can move a table that a screen
 * is also using; for that reason exists and trocaCodigo hold a KeepOrder while they work.
 * trocaCodigo opens the referring tables with abreTodas, rewrites them and the master row in one
 * unit of work, and has fechaTodas close just those it opened. The user is told the result after
 * the unit has ended.
 */
#include "screens/reg_util.h"

#include <QFileInfo>

#include "common/erros_tabela.h"
#include "common/gera_log.h"
#include "commonscreens/per_usu.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "data/linha_lida.h"
#include "engine/unitofwork.h"
#include "kit/dialog.h"
#include "kit/msg.h"

namespace reg {

engine::Table& T(const QString& alias) { return engine::areas().area(alias); }

QString rtrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

// An overlong code keeps its right end: in width 6, "1234567" gives "234567". Blank input gives
// all zeros, so a caller for whom blank means no code has to test for it first.
QString zeroFill(const QString& code, int width) {
    const QString c = code.trimmed();
    if (c.size() >= width) return c.right(width);
    return QString(width - c.size(), QLatin1Char('0')) + c;
}

// Cuts at the opposite end from zeroFill: in width 10, "12345678901" gives "1234567890".
QString padLeft(const QString& code, int width) {
    const QString c = code.trimmed();
    if (c.size() >= width) return c.left(width);
    return QString(width - c.size(), QLatin1Char(' ')) + c;
}

// Unlike the two above, does not trim, so leading blanks count towards the width.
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
        // Set only when this object did the opening. With nested holders of one alias, the inner
        // ones find it open and leave the closing to the one that opened it.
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
        // Not listed in abertas, so fechaTodas leaves it open for whoever had it. An alias given
        // twice is likewise listed once.
        if (engine::areas().isOpen(a)) continue;
        OPEN_FILES({a});
        if (engine::areas().isOpen(a)) {
            abertas << a;
            continue;
        }
        const DefTabela* tdef = tabelaPorAlias(a);
        // A table that stays closed fails the call only if its file exists. An alias with no
        // definition or no file is passed over and the result is still true, so callers must test
        // isOpen before using it.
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

bool trocaCodigo(const QString& aliasMestre, const QString& campoMestre, const QString& velho,
                 const QString& novo, DaTela<const LinhaLida> lida, const TextosTroca& textos) {
    QList<Referencia> refs;
    QStringList aliases, abertas;
    for (const Referencia& r : referenciasA(aliasMestre))
        if (r.trocaCodigo) {
            refs << r;
            aliases << r.alias;
        }
    // Opened before the unit: opening a table may first undo a unit that
    // died on another workstation.
    if (!abreTodas(aliases, abertas)) {
        kit::MsgAlert(QStringLiteral("Não consegui abrir as tabelas que usam o código do ") +
                          textos.registro + QStringLiteral(", tente novamente."),
                      INFO());
        return false;
    }
    engine::Table& mestre = T(aliasMestre);
    KeepOrder keepMestre(mestre);
    // Said once the unit has let every row go.
    QString recusa, titulo = INFO();
    try {
        // The register's guard, exclusively: the units under way, which may
        // have read the old code, end first, and those that start wait for
        // the new one, so none reads the change half written.
        engine::UnitOfWork unidade(CAMINHO_DADOS(), mestre.path());
        const engine::Table::CodeLock codigo = mestre.lockNextCode();
        mestre.setOrder(1);
        // Tested before velho: when both codes are the same, the record finds itself here and the
        // change is refused as taken.
        if (mestre.seek(novo)) {
            recusa = textos.tomado;
            titulo = textos.tituloTomado;
        } else if (!mestre.seek(velho)) {
            recusa = textos.naoEncontrado;
        } else {
            LinhaLida lido = lida ? *lida : LinhaLida(mestre);
            lido.identidade({campoMestre});
            unidade.lock(mestre);
            if (!lido.mesmoRegistro(mestre)) {
                recusa = textos.naoEncontrado;
            } else {
                for (const Referencia& r : refs) {
                    // A table missing from this data folder holds no row of the code.
                    if (!engine::areas().isOpen(r.alias)) continue;
                    engine::Table& t = T(r.alias);
                    KeepOrder keep(t);
                    t.setOrder(r.ordem);
                    // The row numbers are gathered before anything is written. Storing novo
                    // changes the key this order runs on, and a row leaving the scope in mid-walk
                    // would upset the skip.
                    QList<int> linhas;
                    const QVariant chave = chaveReferencia(r, velho);
                    t.setScope(chave, chave);
                    for (t.goTop(); !t.eof(); t.skip()) linhas << t.recNo();
                    t.clearScope();
                    for (int rec : linhas) {
                        t.goTo(rec);
                        unidade.lock(t);
                        // The lock read it as stored now: a row given another
                        // code since it was listed keeps that one.
                        if (t.value(r.campo).toString().trimmed() != chave.toString().trimmed()) continue;
                        t.setValue(r.campo, novo);
                        t.commit();
                    }
                }
                mestre.setValue(campoMestre, novo);
                mestre.commit();
                // A refusal or an exception never gets here, so the unit ends uncommitted and the
                // rows keep velho.
                unidade.commit();
            }
        }
    } catch (const engine::LockRefused&) {
        recusa = QStringLiteral("Não consegui alterar o código: há registros do ") + textos.registro +
                 QStringLiteral(" em uso em outra máquina, tente novamente.");
    } catch (const engine::Error& e) {
        recusa = erroDeTabela(e);
    }
    // Reached on success and on failure alike. The KeepOrder of each referring table is gone by
    // now, so none tries to restore an order in a closed table.
    fechaTodas(abertas);
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, titulo);
        return false;
    }
    kit::MsgInfo(textos.feita, INFO());
    return true;
}

}  // namespace reg
