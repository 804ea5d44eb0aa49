#include "screens/cadastro.h"

#include <QFileInfo>
#include <QPointer>
#include <optional>
#include <stdexcept>

#include "base/pictures.h"
#include "common/erros_tabela.h"
#include "common/numeracao.h"
#include "common/texto.h"
#include "common/trava_cadastro.h"
#include "commonscreens/campos_codigo.h"
#include "commonscreens/consultas.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/linha_lida.h"
#include "data/referencias.h"
#include "data/trava.h"
#include "engine/unitofwork.h"
#include "kit/msg.h"
#include "screens/reg_util.h"

namespace reg {

namespace {

const QString kInfo = QStringLiteral("Informação");

// Grid column width: as given, or the field's width (header included, at most 40).
int larguraColuna(const Coluna& c, engine::Table& t) {
    if (c.largura > 0 || c.campo.isEmpty()) return c.largura;
    const int p = t.fieldPos(c.campo);
    if (p < 0) return 0;
    const engine::FieldDef& f = t.fieldDef(p);
    const int w = f.type == engine::FieldType::Date ? 10 : f.width + (f.decimals > 0 ? 3 : 0);
    return std::clamp(std::max(w, int(c.header.size())), 4, 40);
}

bool vazio(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return v.toDouble() == 0;
        case QMetaType::QDate:
            return v.toDate().isNull();
        default:
            return v.toString().trimmed().isEmpty();
    }
}

void mostra(const Aviso& a) {
    if (a.texto.isEmpty()) return;
    if (a.info)
        kit::MsgInfo(a.texto, a.titulo);
    else
        kit::MsgAlert(a.texto, a.titulo);
}

bool armazenado(const Campo& c) {
    return !c.soExibe && !c.id.startsWith(QLatin1Char('_')) && c.tipo != kit::FieldKind::Label &&
           c.tipo != kit::FieldKind::ReadOnly;
}

int larguraDe(const Descricao& d, const Campo& c) {
    if (c.largura > 0) return c.largura;
    if (engine::areas().isOpen(d.alias)) {
        engine::Table& t = T(d.alias);
        const int p = t.fieldPos(c.id);
        if (p >= 0 && t.fieldDef(p).type == engine::FieldType::Character) return t.fieldDef(p).width;
    }
    return 0;
}

}  // namespace

QString normalizaCodigo(const Descricao& d, const QString& typed) {
    if (typed.trimmed().isEmpty()) return QString();
    switch (d.tipo) {
        case TipoCodigo::Zeros:
            return zeroFill(typed, d.largura);
        case TipoCodigo::Produto:
            return padLeft(typed, d.largura);
        case TipoCodigo::Id:
            return typed.trimmed();
    }
    return typed;
}

QVariant codigoAtual(const Descricao& d, engine::Table& t) {
    if (t.eof() || t.bof()) return d.tipo == TipoCodigo::Id ? QVariant(0.0) : QVariant(QString());
    if (d.tipo == TipoCodigo::Id) return t.num(d.campoCodigo);
    return t.str(d.campoCodigo);
}

bool codigoVazio(const Descricao& d, const QVariant& code) {
    if (d.tipo == TipoCodigo::Id) return code.toDouble() == 0;
    return code.toString().trimmed().isEmpty();
}

Valores padroes(const Descricao& d) {
    Valores v;
    for (const Campo& c : d.campos) {
        if (c.padrao) {
            v.insert(c.id, c.padrao());
            continue;
        }
        switch (c.tipo) {
            case kit::FieldKind::Number:
            case kit::FieldKind::Spin:
                v.insert(c.id, 0.0);
                break;
            case kit::FieldKind::Date:
                v.insert(c.id, QDate());
                break;
            case kit::FieldKind::Combo:
                v.insert(c.id, c.itens.value(0));
                break;
            case kit::FieldKind::Check:
                v.insert(c.id, false);
                break;
            case kit::FieldKind::Radio:
                v.insert(c.id, 1);
                break;
            default:
                v.insert(c.id, QString());
        }
    }
    return v;
}

Valores carregar(const Descricao& d, engine::Table& t) {
    Valores v = padroes(d);
    if (d.tipo == TipoCodigo::Id) v.insert(d.campoCodigo, t.num(d.campoCodigo));
    for (const Campo& c : d.campos) {
        if (c.soExibe || c.id.startsWith(QLatin1Char('_')) || !t.fieldExists(c.id)) continue;
        const QVariant raw = t.value(c.id);
        if (c.tipo == kit::FieldKind::Combo && !c.letras.isEmpty()) {
            const QString letter = raw.toString().trimmed();
            int idx = c.letras.indexOf(letter);
            if (idx < 0 || letter.isEmpty()) idx = c.itemOutro >= 0 ? c.itemOutro : 0;
            v.insert(c.id, c.itens.value(idx));
        } else if (raw.typeId() == QMetaType::QString) {
            v.insert(c.id, rtrim(raw.toString()));
        } else {
            v.insert(c.id, raw);
        }
    }
    if (d.aoCarregar) d.aoCarregar(v);
    return v;
}

// The key under which the values carry the record a code field found.
QString chaveLido(const QString& campo) { return campo + QStringLiteral("#lido"); }

Valores valoresDoDialogo(const Descricao& d, const kit::Dialog& dlg) {
    Valores v;
    for (const Campo& c : d.campos)
        if (dlg.has(c.id)) v.insert(c.id, dlg.value(c.id));
    for (const auto& [campo, alias] : d.cadastros)
        if (dlg.has(campo))
            v.insert(chaveLido(campo), QVariant::fromValue(cadastroDoCampo(dlg, campo, alias)));
    return v;
}

// The records the values' code fields stand for (`Descricao::cadastros`),
// checked in `u`, and those fields set to their codes as they stand. When
// one is gone, its words come back (empty: all there), to be said once the
// unit has ended; the unit is then not to be committed. `handles` keeps the
// tables it reads through open to the unit's end.
Aviso travaCadastros(const Descricao& d, engine::UnitOfWork& u, Valores& v,
                     std::vector<std::unique_ptr<engine::Table>>& handles) {
    for (const auto& [campo, alias] : d.cadastros) {
        const QVariant lido = v.value(chaveLido(campo));
        const CadastroLido c = lido.metaType() == QMetaType::fromType<CadastroLido>()
                                   ? *static_cast<const CadastroLido*>(lido.constData())
                                   : CadastroLido::semTela(alias, v.value(campo).toString());
        if (c.vazio()) continue;
        handles.push_back(ABRE_AVULSA(alias));
        if (!handles.back()) return d.naoGravou;
        const CadastroTravado r = travaCadastro(u, *handles.back(), c);
        if (!r.recusa.isEmpty()) return {r.recusa, kInfo};
        v.insert(campo, r.codigo);
    }
    return {};
}

void valoresParaDialogo(const Descricao& d, const Valores& v, kit::Dialog& dlg) {
    for (const Campo& c : d.campos)
        if (dlg.has(c.id) && v.contains(c.id)) dlg.setValue(c.id, v.value(c.id));
    // A code shown from the row keeps the record it stands for, as the
    // field's check keeps the one it finds.
    for (const auto& [campo, alias] : d.cadastros)
        if (dlg.has(campo) && v.contains(campo))
            guardaCadastro(dlg, campo, cadastroGravado(alias, v.value(campo).toString()));
}

QVariant valorGravado(const Descricao& d, const Campo& c, const QVariant& v) {
    if (c.codigo) return normalizaCodigo(d, v.toString());
    switch (c.tipo) {
        case kit::FieldKind::Combo:
            if (!c.letras.isEmpty()) {
                int idx = c.itens.indexOf(v.toString().trimmed());
                if (idx < 0) idx = c.itemOutro >= 0 ? c.itemOutro : c.letras.size() - 1;
                return c.letras.value(idx);
            }
            return v.toString();
        case kit::FieldKind::Check:
            return v.toBool();
        case kit::FieldKind::Number:
        case kit::FieldKind::Spin:
            return v.toDouble();
        case kit::FieldKind::Date:
            return v.toDate();
        default:
            break;
    }
    const QString s = v.toString();
    if (c.zeros > 0 && !s.trimmed().isEmpty()) return zeroFill(s, c.zeros);
    return s;
}

namespace {

// Whether the dialog's field `c` is written into the row.
bool gravado(const Campo& c, engine::Table& t, const Valores& v) {
    return armazenado(c) && !c.naoGrava && !c.codigo && v.contains(c.id) && t.fieldExists(c.id);
}

// A number its field cannot hold (typed, or worked out from other fields, as
// a sale price from a margin) is refused naming the field by its caption,
// before anything is written. False when one was.
bool cabeTudo(const Descricao& d, engine::Table& t, const Valores& v, QString& foco) {
    for (const Campo& c : d.campos) {
        if (!gravado(c, t, v) || (c.tipo != kit::FieldKind::Number && c.tipo != kit::FieldKind::Spin))
            continue;
        QString rotulo = c.rotulo.trimmed();
        while (rotulo.endsWith(u':')) rotulo.chop(1);
        const QString m = naoCabeNoCampo(
            t, c.id, valorGravado(d, c, v.value(c.id)).toDouble(),
            rotulo.isEmpty() ? QString() : QStringLiteral("o campo \"%1\"").arg(rotulo.trimmed()));
        if (!m.isEmpty()) {
            kit::MsgAlert(m, kInfo);
            foco = c.id;
            return false;
        }
    }
    return true;
}

// Writes the dialog's values into the current (locked) row.
void escreve(const Descricao& d, engine::Table& t, const Valores& v, bool novo) {
    for (const Campo& c : d.campos)
        if (gravado(c, t, v)) t.setValue(c.id, valorGravado(d, c, v.value(c.id)));
    if (d.gravarExtra) d.gravarExtra(t, v, novo);
}

QString textoLog(const Descricao& d, const Valores& v, const QString& codigo) {
    if (!d.campoLog.isEmpty()) return rtrim(v.value(d.campoLog).toString());
    if (d.tipo == TipoCodigo::Produto) return codigo.trimmed();
    return codigo;
}

bool abertaOuAbre(const QString& alias, bool* abriu) {
    *abriu = false;
    if (engine::areas().isOpen(alias)) return true;
    OPEN_FILES({alias});
    *abriu = engine::areas().isOpen(alias);
    return *abriu;
}

}  // namespace

QString vinculoDe(const Descricao& d, const QString& codigo, bool* verificado) {
    if (verificado) *verificado = true;
    // The catalogue's references to this register first, then any extra
    // check of the description.
    QList<Vinculo> vinculos;
    for (const Referencia& ref : referenciasA(d.alias))
        if (!ref.exclusao.isEmpty())
            vinculos << Vinculo{.alias = ref.alias,
                                .ordem = ref.ordem,
                                .mensagem = ref.exclusao,
                                .chave = [ref](const QString& c) { return chaveReferencia(ref, c); }};
    vinculos << d.vinculos;
    for (const Vinculo& vin : vinculos) {
        bool abriu = false;
        if (!abertaOuAbre(vin.alias, &abriu)) {
            // A table that does not exist holds no reference; one that exists
            // but cannot be read now (held elsewhere) may, so nothing is deleted.
            const DefTabela* tdef = tabelaPorAlias(vin.alias);
            if (tdef && QFileInfo::exists(CAMINHO_TABELA(*tdef))) {
                if (verificado) *verificado = false;
                return QString();
            }
            continue;
        }
        engine::Table& rt = T(vin.alias);
        bool achou;
        {
            KeepOrder keep(rt, true);
            rt.setOrder(vin.ordem);
            achou = rt.seek(vin.chave ? vin.chave(codigo) : QVariant(codigo));
        }
        if (abriu) engine::areas().close(vin.alias);
        if (achou) return vin.mensagem;
    }
    return QString();
}

namespace {
// The register's own refusal of the current row of `t` in `modo`, or none.
Aviso recusaDe(const Descricao& d, Modo modo, engine::Table& t) {
    return d.recusa ? d.recusa(modo, t) : Aviso{};
}
}  // namespace

bool recusado(const Descricao& d, Modo modo, engine::Table& t) {
    const Aviso a = recusaDe(d, modo, t);
    if (a.texto.isEmpty()) return false;
    mostra(a);
    return true;
}

namespace {

// The code a row is stored under, from the dialog's values.
QVariant codigoDe(const Descricao& d, const Valores& v) {
    if (d.tipo == TipoCodigo::Id) return v.value(d.campoCodigo);
    return normalizaCodigo(d, v.value(d.campoCodigo).toString());
}

// The checks before a new row or an alteration is written: the register's
// first checks, the required fields, its other checks, then numbers that
// must fit their fields. False names the field to focus in `foco`.
bool confere(const Descricao& d, Modo modo, engine::Table& t, Valores& v, QString& foco) {
    if (d.validarAntes && !d.validarAntes(modo, v, foco)) return false;
    for (const Obrigatorio& o : d.obrigatorios) {
        if (vazio(v.value(o.campo))) {
            kit::MsgAlert(o.mensagem, o.titulo);
            foco = o.campo;
            return false;
        }
    }
    if (d.validar && !d.validar(modo, v, foco)) return false;
    return cabeTudo(d, t, v, foco);
}

// A new row under the next-code lock, left locked for the writes. Ids are
// drawn; typed product codes are never renumbered, a taken one is refused;
// other codes are the one typed, or the next one when blank or taken
// (`trocado` then tells). Null when refused: `recusa` gets the words.
std::optional<TravaLinha> novaLinha(const Descricao& d, engine::Table& t, const Valores& v, QVariant& code,
                                    bool& trocado, QString& foco, Aviso& recusa) {
    if (d.tipo == TipoCodigo::Id) {
        const double id = APPENDID(d.alias, d.campoCodigo, 1);
        if (id == 0) {
            recusa = d.naoGravou;
            return std::nullopt;
        }
        code = id;
        return TravaLinha::adota(t);
    }
    if (d.tipo == TipoCodigo::Produto) {
        engine::Table::CodeLock lock = t.lockNextCode();
        const QString c = normalizaCodigo(d, v.value(d.campoCodigo).toString());
        t.setOrder(1);
        if (t.seek(c)) {
            recusa = {d.msgCodigoTomado, QStringLiteral("Informação !")};
            foco = d.campoCodigo;
            return std::nullopt;
        }
        if (!t.append()) {
            recusa = d.naoGravou;
            return std::nullopt;
        }
        std::optional<TravaLinha> linha(TravaLinha::adota(t));
        t.setValue(d.campoCodigo, c);
        t.commit();
        code = c;
        return linha;
    }
    QString c = normalizaCodigo(d, v.value(d.campoCodigo).toString());
    if (c.isEmpty()) {
        c = PROXCOD(d.alias, d.largura, d.campoCodigo);
        trocado = true;
    }
    bool tomado = false;
    if (!APPENDCODIGO(d.alias, d.largura, d.campoCodigo, c, tomado)) {
        recusa = d.naoGravou;
        return std::nullopt;
    }
    trocado = trocado || tomado;
    code = c;
    return TravaLinha::adota(t);
}

// A new row: checked, appended under its code and written; a code drawn
// again is told. One unit of work: the code and the fields go in together
// or not at all, so a write the disk refuses, or a process killed midway,
// leaves no row holding only its code (the unit leaves its append flagged
// deleted) and the code free for the next "Incluir". A refusal is said once
// the unit has let everything go.
Resultado inclui(const Descricao& d, Modo modo, Valores& v) {
    Resultado r{.ok = false};
    engine::Table& t = T(d.alias);
    KeepOrder keep(t);
    if (!confere(d, modo, t, v, r.foco)) return r;
    QVariant code;
    bool trocado = false;
    const Aviso recusa = [&]() -> Aviso {
        try {
            std::vector<std::unique_ptr<engine::Table>> cadastros;  // outlives the unit
            engine::UnitOfWork unidade(CAMINHO_DADOS());
            if (Aviso a = travaCadastros(d, unidade, v, cadastros); !a.texto.isEmpty()) return a;
            Aviso a;
            std::optional<TravaLinha> linha = novaLinha(d, t, v, code, trocado, r.foco, a);
            if (!linha) return a;
            escreve(d, t, v, true);
            t.commit();
            unidade.commit();
            linha->solta();
        } catch (const engine::LockRefused&) {
            // A guard or the next-code lock stayed busy: nothing was written.
            return d.naoGravou;
        }
        return {};
    }();
    if (!recusa.texto.isEmpty()) {
        mostra(recusa);
        return r;
    }
    v.insert(d.campoCodigo, code);
    LOG(d.logIncl + textoLog(d, v, code.toString()));
    if (trocado) AVISO_NOVOCODIGO(code.toString(), d.tituloNovoCodigo);
    if (d.aposGravar) d.aposGravar(modo, code.toString(), v);
    r.ok = true;
    return r;
}

// A value of the dialog as a message shows it.
QString textoDoCampo(const Campo& c, const QVariant& v) {
    switch (c.tipo) {
        case kit::FieldKind::Number:
        case kit::FieldKind::Spin:
            return c.picture.isEmpty() ? QString::number(v.toDouble())
                                       : base::TRANSFORM(v.toDouble(), c.picture).trimmed();
        case kit::FieldKind::Date:
            return v.toDate().isNull() ? QString() : base::DTOC(v.toDate());
        case kit::FieldKind::Check:
            return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
        default:
            return rtrim(v.toString());
    }
}

// Another station changed stored fields `campos` that the user changed too:
// the words that say which, with the value stored now (the row as it stands)
// and the one typed; names the first field to focus.
Aviso avisaOutraEstacao(const Descricao& d, engine::Table& t, const Valores& v, const QStringList& campos,
                        QString& foco) {
    const Valores agora = carregar(d, t);
    QList<Divergencia> lista;
    QStringList ditos;
    for (const QString& campo : campos) {
        QString id = campo;
        for (auto it = d.origemExtra.cbegin(); it != d.origemExtra.cend(); ++it)
            if (it.key().compare(campo, Qt::CaseInsensitive) == 0) id = it.value();
        const Campo* c = nullptr;
        for (const Campo& x : d.campos)
            if (x.id.compare(id, Qt::CaseInsensitive) == 0) c = &x;
        if (!c) {
            // Written by the register alone: named, with no typed value to show.
            if (!ditos.contains(campo)) lista << Divergencia{.campo = campo, .oculto = true};
            ditos << campo;
            continue;
        }
        if (ditos.contains(c->id)) continue;
        ditos << c->id;
        QString rotulo = c->rotulo.trimmed();
        while (rotulo.endsWith(u':')) rotulo.chop(1);
        if (rotulo.trimmed().isEmpty()) rotulo = c->nome.isEmpty() ? c->id : c->nome;
        lista << Divergencia{.campo = rotulo.trimmed(),
                             .gravado = textoDoCampo(*c, agora.value(c->id)),
                             .digitado = textoDoCampo(*c, v.value(c->id)),
                             .oculto = c->tipo == kit::FieldKind::Password};
        if (foco.isEmpty() && !c->soExibe) foco = c->id;
    }
    return {textoDivergencia(lista), kTituloDivergencia};
}

// A register's "could not" without the "tente novamente" that closes it
// ("Não Consegui Gravar, tente novamente" opens "Não Consegui Gravar").
QString inicioDe(const Aviso& a) {
    QString s = a.texto;
    if (const qsizetype i = s.indexOf(QStringLiteral("tente novamente"), 0, Qt::CaseInsensitive); i >= 0)
        s.truncate(i);
    while (!s.isEmpty() && (s.back() == u',' || s.back() == u'.' || s.back() == u'!' || s.back().isSpace()))
        s.chop(1);
    return s;
}

// The record the dialog showed is gone: deleted at another station, or
// another record now stands under its code. Trying again can never
// succeed, so the register's words say what happened instead.
Aviso sumiu(const Aviso& a, bool excluir) {
    return {
        inicioDe(a) + QStringLiteral(
                          ": este registro foi excluído ou substituído em outra estação de trabalho enquanto "
                          "esta tela estava aberta. Nada foi %1 nesta estação.")
                          .arg(excluir ? QStringLiteral("excluído") : QStringLiteral("gravado")),
        a.titulo, a.info};
}

// The record the dialog showed for deletion was changed at another station
// since: the dialog now shows it as stored, and a second "Excluir" deletes
// it knowingly.
Aviso alteradoAntesDeExcluir(const Aviso& a) {
    return {inicioDe(a) +
                QStringLiteral(": este registro foi alterado em outra estação de trabalho enquanto esta "
                               "tela estava aberta, e nada foi excluído nesta estação. Confira os dados, "
                               "agora como estão gravados, e clique em Excluir novamente para excluí-lo."),
            a.titulo, a.info};
}

// Writes an alteration into the locked row. From the data dialog (`lida`
// is the row as it read it, `lidos` its values as loaded) only what the
// user changed is written, and what another station stored meanwhile stays;
// a field both changed stops the save: nothing written, and the words that
// tell the user come back (empty: written). So does a row that is no longer
// the one read (deleted, its code given to another record meanwhile), in
// the register's "could not save" words saying so.
Aviso escreveAlteracao(const Descricao& d, engine::Table& t, const Valores& v, DaTela<LinhaLida> lida,
                       const Valores* lidos, QString& foco) {
    if (!lida) {
        escreve(d, t, v, false);
        return {};
    }
    lida->juntos(d.juntos);
    LinhaLida::Escrita intacto;
    if (lidos) intacto = [&](engine::Table& tt) { escreve(d, tt, *lidos, false); };
    const Gravacao g = lida->grava(
        t, [&](engine::Table& tt) { escreve(d, tt, v, false); }, intacto);
    if (g.outraLinha) return sumiu(d.naoGravou, false);
    if (g.gravou()) return {};
    return avisaOutraEstacao(d, t, v, g.conflitos, foco);
}

// Whether the row found by its code, locked (the lock read it as stored
// now), is no longer the record the dialog read (`lida`; none: a save
// without a dialog): deleted meanwhile and its code given to another.
bool outroRegistro(const Descricao& d, engine::Table& t, DaTela<LinhaLida> lida) {
    if (!lida) return false;
    lida->identidade({d.campoCodigo});
    return lida->outroRegistro(t);
}

// An alteration: checked, then the row of the code is written under its
// lock, where the register's own refusals are asked again. A row that
// carries others along (`antesAlterar`: a subgroup's instalments) is one
// unit of work with them: the row is locked and checked against what
// another station stored before anything moves, and a refusal anywhere
// leaves every row where it was. A refusal is said once the unit and the
// row's lock have let go: no other station waits while the user reads.
Resultado altera(const Descricao& d, Valores& v, DaTela<LinhaLida> lida, const Valores* lidos = nullptr) {
    const Modo modo = Modo::Alterar;
    Resultado r{.ok = false};
    engine::Table& t = T(d.alias);
    KeepOrder keep(t);
    if (!confere(d, modo, t, v, r.foco)) return r;
    const QVariant code = codigoDe(d, v);
    t.setOrder(1);
    if (codigoVazio(d, code) || !t.seek(code)) {
        // Gone from under the dialog that showed it (a save without one: not found).
        mostra(lida && !codigoVazio(d, code) ? sumiu(d.naoGravou, false) : d.naoGravou);
        return r;
    }
    const Aviso recusa = [&]() -> Aviso {
        std::vector<std::unique_ptr<engine::Table>> cadastros;  // outlives the unit
        std::optional<engine::UnitOfWork> unidade;
        try {
            if (d.antesAlterar || !d.cadastros.isEmpty()) unidade.emplace(CAMINHO_DADOS());
            if (!d.cadastros.isEmpty())
                if (Aviso a = travaCadastros(d, *unidade, v, cadastros); !a.texto.isEmpty()) return a;
        } catch (const engine::LockRefused&) {
            return d.naoGravou;
        }
        TravaLinha trava(t);  // in the unit: held to its end
        if (!trava) return d.naoGravou;
        if (outroRegistro(d, t, lida)) return sumiu(d.naoGravou, false);
        if (Aviso a = recusaDe(d, modo, t); !a.texto.isEmpty()) return a;
        if (d.antesAlterar) {
            const Aviso a = escreveAlteracao(d, t, v, lida, lidos, r.foco);
            t.discard();
            if (!a.texto.isEmpty()) return a;
            if (Aviso b = d.antesAlterar(t, v); !b.texto.isEmpty()) return b;
        }
        if (Aviso a = escreveAlteracao(d, t, v, lida, lidos, r.foco); !a.texto.isEmpty()) return a;
        if (!unidade) {
            t.commit();
        } else {
            // A write error undoes the unit: nothing of the save is kept.
            try {
                t.commit();
                unidade->commit();
            } catch (const engine::Error&) {
                t.discard();
                return d.naoGravou;
            }
        }
        return {};
    }();
    if (!recusa.texto.isEmpty()) {
        mostra(recusa);
        return r;
    }
    LOG(d.logAlt + textoLog(d, v, code.toString()));
    mostra(d.alterado);
    if (d.aposGravar) d.aposGravar(modo, code.toString(), v);
    r.ok = true;
    return r;
}

// A deletion: refused while a table refers to the code or the register's
// own check says no; otherwise the row is deleted under its lock, once it
// is still the record the dialog read (`lida`), unchanged since, and the
// register's own refusals, asked again there, let it. A row changed at
// another station is not deleted: `recarregados` gets it as stored now
// (the dialog shows it, and the reading becomes it). A deletion the disk
// refuses throws and is not stored (the engine puts the row back). The
// checks are made first, with nothing held, and made again under the lock;
// a refusal found there is said once the unit and the lock have let go.
Resultado exclui(const Descricao& d, Valores& v, DaTela<LinhaLida> lida,
                 std::optional<Valores>* recarregados = nullptr) {
    Resultado r{.ok = false};
    engine::Table& t = T(d.alias);
    KeepOrder keep(t);
    const QVariant code = codigoDe(d, v);
    bool verificado = true;
    const QString msg = vinculoDe(d, code.toString(), &verificado);
    if (!verificado) {
        mostra(d.naoExcluiu);
        return r;
    }
    if (!msg.isEmpty()) {
        kit::MsgAlert(msg, kInfo);
        return r;
    }
    if (d.antesExcluir && !d.antesExcluir(code.toString())) return r;
    t.setOrder(1);
    if (codigoVazio(d, code) || !t.seek(code)) {
        mostra(lida && !codigoVazio(d, code) ? sumiu(d.naoExcluiu, true) : d.naoExcluiu);
        return r;
    }
    const Aviso recusa = [&]() -> Aviso {
        // A register whose codes saves write holds its guard exclusively for
        // the whole deletion: the saves under way, which may be writing this
        // record's code, end first (and what they wrote is among the
        // references read below), and those that start wait, so none writes
        // the code of a record gone (travaCadastro).
        std::optional<engine::UnitOfWork> unidade;
        try {
            if (tipoCadastro(d.alias)) unidade.emplace(CAMINHO_DADOS(), t.path());
        } catch (const engine::LockRefused&) {
            return d.naoExcluiu;
        }
        t.setOrder(1);
        if (!t.seek(code)) return lida ? sumiu(d.naoExcluiu, true) : d.naoExcluiu;
        TravaLinha trava(t);
        if (!trava) return d.naoExcluiu;
        if (outroRegistro(d, t, lida)) return sumiu(d.naoExcluiu, true);
        // Read again under the guard and the lock: what a save wrote since
        // the first reading is on file now, and none writes until the
        // deletion is done (a register without a guard: whatever was
        // written by now).
        bool conferido = true;
        if (const QString agora = vinculoDe(d, code.toString(), &conferido); !agora.isEmpty())
            return {agora, kInfo};
        if (!conferido) return d.naoExcluiu;
        if (Aviso a = recusaDe(d, Modo::Excluir, t); !a.texto.isEmpty()) return a;
        if (lida && !lida->mudados(t).isEmpty()) {
            *lida = LinhaLida(t);
            if (recarregados) *recarregados = carregar(d, t);
            return alteradoAntesDeExcluir(d.naoExcluiu);
        }
        t.deleteRow();
        t.commit();
        if (unidade) unidade->commit();
        return {};
    }();
    if (!recusa.texto.isEmpty()) {
        mostra(recusa);
        return r;
    }
    LOG(d.logExcl + textoLog(d, v, code.toString()));
    mostra(d.excluido);
    if (d.aposGravar) d.aposGravar(Modo::Excluir, code.toString(), v);
    r.ok = true;
    return r;
}

}  // namespace

Resultado GRAVA(const Descricao& d, ModoGrava modo, Valores& v) {
    if (modo == Modo::Excluir) return exclui(d, v, semTela);
    if (isNovo(modo)) return inclui(d, modo, v);
    return altera(d, v, semTela);
}

QString proximoCodigo(const Descricao& d) {
    engine::Table& t = T(d.alias);
    if (d.tipo == TipoCodigo::Produto) {
        KeepOrder keep(t, true);
        t.setOrder(1);
        t.goBottom();
        return t.eof() ? QString() : t.str(d.campoCodigo);
    }
    if (d.tipo == TipoCodigo::Id) return QString();
    return PROXCOD(d.alias, d.largura, d.campoCodigo);
}

bool checaCodigoNovo(const Descricao& d, kit::Dialog& dlg) {
    const bool branco = dlg.text(d.campoCodigo).trimmed().isEmpty();
    if (d.tipo == TipoCodigo::Produto) return branco || EXISTECODPRO(dlg, d.campoCodigo, d.alias, 1);
    if (branco) {
        dlg.setValue(d.campoCodigo, PROXCOD(d.alias, d.largura, d.campoCodigo));
        return true;
    }
    return EXISTECOD(dlg, d.campoCodigo, d.alias, 1, d.largura, d.campoCodigo);
}

bool pegaGrupo(kit::Dialog& dlg, const QString& idCodigo, const QString& idDesc, const QString& alias,
               const QString& campoDesc, const QString& mensagem) {
    if (dlg.has(idDesc)) dlg.setValue(idDesc, QString());
    const QString typed = dlg.text(idCodigo);
    if (typed.trimmed().isEmpty()) return true;
    const QString c = zeroFill(typed, 4);
    dlg.setValue(idCodigo, c);
    Aberta aberta(alias);
    if (!aberta.ok()) return true;
    engine::Table& g = T(alias);
    KeepOrder keep(g, true);
    g.setOrder(1);
    if (!g.seek(c)) {
        kit::MsgAlert(mensagem, QStringLiteral("Informação !"));
        dlg.setValue(idCodigo, QString());
        dlg.setFocusNow(idCodigo);
        return false;
    }
    if (dlg.has(idDesc)) dlg.setValue(idDesc, rtrim(g.str(campoDesc)));
    return true;
}

QString normalizaBusca(Forma f, const QString& texto, int largura) {
    switch (f) {
        case Forma::Zeros:
            return texto.trimmed().isEmpty() ? QString() : zeroFill(texto, largura);
        case Forma::ZerosSempre:
            return zeroFill(texto, largura);
        case Forma::Direita:
            return texto.trimmed().isEmpty() ? QString() : padLeft(texto, largura);
        case Forma::Dobrada:
            return rtrim(foldUpper(texto));
        case Forma::Livre:
            break;
    }
    return rtrim(texto);
}

void buscaSoft(kit::Browse& grid, int ordem, const QVariant& valor, bool manterOrdem) {
    engine::Table& t = grid.table();
    const int old = t.order();
    t.setOrder(ordem);
    if (manterOrdem) t.goTop();
    if (!t.seek(valor, true) && t.eof()) t.goBottom();
    if (manterOrdem) t.setOrder(old);
    grid.refresh();
}

bool checaDuplicado(kit::Dialog& dlg, const QString& alias, int ordem, const QString& idCampo,
                    const QString& pergunta, const QString& focoSim) {
    const QString nome = dlg.text(idCampo);
    if (nome.trimmed().isEmpty()) return true;
    engine::Table& t = T(alias);
    if (!exists(t, ordem, padRight(nome, t.fieldDef(t.fieldPos(idCampo)).width))) return true;
    if (kit::MsgYesNo(pergunta, QStringLiteral("Confirmação"))) {
        if (!focoSim.isEmpty()) dlg.setFocusNow(focoSim);
    } else {
        dlg.setValue(idCampo, QString());
        dlg.setFocusNow(idCampo);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The data dialog

namespace {

void aplicaModo(const Descricao& d, kit::Dialog& dlg, Modo modo) {
    const bool novo = isNovo(modo);
    const bool leitura = modo == Modo::Consultar || modo == Modo::Excluir;
    for (const Campo& c : d.campos) {
        if (!dlg.has(c.id)) continue;
        bool on = !c.soExibe && c.tipo != kit::FieldKind::ReadOnly;
        if (c.codigo && !novo) on = false;
        if (leitura) {
            if (c.tipo == kit::FieldKind::Memo) {
                dlg.setReadOnly(c.id, true);
            } else {
                on = false;
            }
        }
        if (c.tipo != kit::FieldKind::Memo || !leitura) dlg.setEnabled(c.id, on);
        if (c.soAlteracao) dlg.setVisible(c.id, !novo);
        if (!c.ladoId.isEmpty() && dlg.has(c.ladoId)) dlg.setEnabled(c.ladoId, !leitura);
    }
    if (modo == Modo::Excluir && dlg.has(QStringLiteral("Limpar")))
        dlg.setVisible(QStringLiteral("Limpar"), false);
    if (modo == Modo::Consultar) {
        dlg.setVisible(QStringLiteral("Gravar"), false);
        if (dlg.has(QStringLiteral("Limpar"))) dlg.setVisible(QStringLiteral("Limpar"), false);
    }
}

QString focoInicial(const Descricao& d, Modo modo) {
    if (isNovo(modo)) return d.tipo == TipoCodigo::Id ? d.campoNome : d.campoCodigo;
    if (modo == Modo::Alterar) return d.focoAlterar.isEmpty() ? d.campoNome : d.focoAlterar;
    return QString();
}

}  // namespace

const ModoDados* modoDados(const Descricao& d, Modo m) {
    for (const ModoDados& md : d.modos)
        if (md.modo == m) return &md;
    return nullptr;
}

namespace {

const ModoDados& modoDoCadastro(const Descricao& d, Modo m) {
    const ModoDados* md = modoDados(d, m);
    if (!md)
        throw std::logic_error(QStringLiteral("%1 has no mode %2").arg(d.dlgDados, texto(m)).toStdString());
    return *md;
}

}  // namespace

bool DADOS(const Descricao& d, Modo modo, kit::Browse* grid) {
    const ModoDados& md = modoDoCadastro(d, modo);
    if (!md.permissao.isEmpty() && !PER(md.permissao)) return false;
    Aberta aberta(d.alias);
    if (!aberta.ok()) return false;
    engine::Table& t = T(d.alias);
    const bool novo = isNovo(modo);
    Valores base = padroes(d);
    LinhaLida lida;  // the row as loaded, for an alteration
    if (!novo) {
        const QVariant code = codigoAtual(d, t);
        if (codigoVazio(d, code)) {
            kit::MsgAlert(d.msgSemLinha ? d.msgSemLinha(texto(modo).toLower()) : QString(), d.tituloSemLinha);
            return false;
        }
        if (recusado(d, modo, t)) return false;
        base = carregar(d, t);
        lida = LinhaLida(t);
    }

    kit::Dialog dlg(d.dlgDados, md.titulo);
    QString pagina;
    bool primeira = true;
    for (const Campo& c : d.campos) {
        if (!c.pagina.isEmpty() && (primeira || c.pagina != pagina)) {
            dlg.page(c.pagina);
            pagina = c.pagina;
        }
        primeira = false;
        kit::Field& f = dlg.field(c.id, c.rotulo, c.tipo);
        if (!c.nome.isEmpty()) f.name(c.nome);
        const int w = larguraDe(d, c);
        if (w > 0 && (c.tipo == kit::FieldKind::Text || c.tipo == kit::FieldKind::ReadOnly ||
                      c.tipo == kit::FieldKind::Password))
            f.width(w);
        // Notes with no length warning of their own refuse what the stored
        // field could not hold, rather than lose its end when saved.
        if (w > 0 && c.tipo == kit::FieldKind::Memo && !c.change) f.width(w);
        if (!c.picture.isEmpty()) f.picture(c.picture);
        if (!c.itens.isEmpty()) f.items(c.itens);
        if (c.linhas > 0) f.lines(c.linhas);
        if (c.mesmaLinha) f.sameRow();
        if (c.codigo) {
            const ValidCampo extra = c.valid;
            f.valid([&d, modo, extra](kit::Dialog& dd) {
                if (isNovo(modo) && !checaCodigoNovo(d, dd)) return false;
                return extra ? extra(dd, modo) : true;
            });
        } else if (c.zeros > 0) {
            const ValidCampo extra = c.valid;
            const int z = c.zeros;
            const QString id = c.id;
            f.valid([extra, z, id, modo](kit::Dialog& dd) {
                const QString s = dd.text(id);
                if (!s.trimmed().isEmpty()) dd.setValue(id, zeroFill(s, z));
                return extra ? extra(dd, modo) : true;
            });
        } else if (c.valid) {
            f.valid([v = c.valid, modo](kit::Dialog& dd) { return v(dd, modo); });
        }
        if (c.change) f.onChange(c.change);
        if (c.f5) f.hotKey(Qt::Key_F5, c.f5);
        if (!c.ladoId.isEmpty()) f.sideButton(c.ladoId, c.ladoCaption, c.lado);
    }

    const bool excluir = modo == Modo::Excluir;
    QString capGravar =
        excluir ? QStringLiteral("Excluir")
                : (novo && d.gravarComAtalho ? QStringLiteral("&Gravar") : QStringLiteral("Gravar"));
    dlg.button(QStringLiteral("Gravar"), capGravar)
        .picture(excluir ? QStringLiteral("bmpexcluir") : QStringLiteral("bmpgravar"))
        .action([&](kit::Dialog& dd) {
            Valores v = base;
            const Valores atual = valoresDoDialogo(d, dd);
            for (auto it = atual.cbegin(); it != atual.cend(); ++it) v.insert(it.key(), it.value());
            std::optional<Valores> recarregados;
            // A new record from another screen is saved as one from the browse screen.
            Resultado r = modo == Modo::Alterar ? altera(d, v, lida, &base)
                          : modo == Modo::Excluir
                              ? exclui(d, v, lida, &recarregados)
                              : GRAVA(d, ModoGrava::de(modo == Modo::NovoFora ? Modo::Incluir : modo), v);
            if (!r.ok) {
                if (recarregados) {
                    base = *recarregados;
                    valoresParaDialogo(d, base, dd);
                }
                if (!r.foco.isEmpty() && dd.has(r.foco)) {
                    if (v.contains(r.foco)) dd.setValue(r.foco, v.value(r.foco));
                    dd.setFocusNow(r.foco);
                }
                if (d.aoRecusar) d.aoRecusar(dd, r.foco);
                return;
            }
            if (grid) grid->refresh();
            if (novo) {
                valoresParaDialogo(d, padroes(d), dd);
                if (d.tipo == TipoCodigo::Zeros && dd.has(d.campoCodigo))
                    dd.setValue(d.campoCodigo, proximoCodigo(d));
                dd.setPage(0);
                const QString foco = focoInicial(d, modo);
                if (!foco.isEmpty() && dd.has(foco)) dd.setFocusNow(foco);
                // The register's own reset may move the focus elsewhere.
                if (d.aoLimpar) d.aoLimpar(dd, modo);
            } else {
                dd.close(1);
            }
        });
    if (d.temLimpar)
        dlg.button(QStringLiteral("Limpar"), QStringLiteral("Limpar"))
            .picture(QStringLiteral("bmplimpar"))
            .action([&](kit::Dialog& dd) {
                const Valores p = padroes(d);
                for (const Campo& c : d.campos)
                    if (!c.codigo && dd.has(c.id) && !c.soAlteracao && p.contains(c.id))
                        dd.setValue(c.id, p.value(c.id));
                if (d.aoLimpar) d.aoLimpar(dd, modo);
                QString foco = d.focoLimpar.isEmpty() ? d.campoNome : d.focoLimpar;
                if (d.limparCodigo && novo && dd.has(d.campoCodigo)) {
                    dd.setValue(d.campoCodigo, QString());
                    foco = d.campoCodigo;
                }
                if (dd.has(foco)) dd.setFocusNow(foco);
            });
    dlg.button(QStringLiteral("Fechar"), QStringLiteral("Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([](kit::Dialog& dd) { dd.close(0); });

    dlg.onInit([&](kit::Dialog& dd) {
        valoresParaDialogo(d, base, dd);
        aplicaModo(d, dd, modo);
        if (novo && d.tipo != TipoCodigo::Id && dd.has(d.campoCodigo) && d.tipo == TipoCodigo::Zeros)
            dd.setValue(d.campoCodigo, proximoCodigo(d));
        if (d.aoAbrir) d.aoAbrir(dd, modo);
        const QString foco = focoInicial(d, modo);
        if (!foco.isEmpty() && dd.has(foco))
            dd.setFocusNow(foco);
        else if (modo == Modo::Consultar)
            dd.setFocusNow(QStringLiteral("Fechar"));
        else if (excluir)
            dd.setFocusNow(QStringLiteral("Gravar"));
    });
    dlg.exec();

    if (grid && engine::areas().isOpen(d.alias)) {
        if (novo || excluir || d.primeiraLinhaAoFechar) grid->table().goTop();
        grid->refresh();
    }
    return true;
}

// ---------------------------------------------------------------------------
// The browse screen

void MANUT(const Descricao& d) {
    // A button that opens the dialog in a mode its register lacks is a
    // fault of the description, told before anything is shown.
    for (const BotaoManut& b : d.botoes)
        if (!b.acao && (!b.modo || !modoDados(d, *b.modo)))
            throw std::logic_error(QStringLiteral("%1: button %2 has no mode of %3")
                                       .arg(d.dlgManut, b.caption, d.dlgDados)
                                       .toStdString());
    engine::Table& t = T(d.alias);
    const Opcao& inicial = d.ordens.value(d.ordemInicial);
    t.setOrder(inicial.ordem);
    t.goTop();

    kit::Dialog dlg(d.dlgManut, d.tituloManut);
    QStringList caps;
    for (const Opcao& o : d.ordens) caps << o.caption;
    int larguraMax = 0;
    for (const Opcao& o : d.ordens) larguraMax = std::max(larguraMax, o.largura);

    kit::Browse* gridPtr = nullptr;
    if (caps.size() > 1)
        dlg.field(QStringLiteral("ORDEM"), d.grupoOrdens, kit::FieldKind::Radio)
            .items(caps)
            .value(d.ordemInicial + 1)
            .onChange([&](kit::Dialog& dd) {
                const Opcao& o = d.ordens.value(dd.option(QStringLiteral("ORDEM")) - 1);
                gridPtr->setOrder(o.ordem);
                if (d.buscasManut.isEmpty()) {
                    dd.setCaption(QStringLiteral("BUSCA"), o.rotulo);
                    dd.setValue(QStringLiteral("BUSCA"), QString());
                    dd.setWidth(QStringLiteral("BUSCA"), o.largura);
                }
            });
    const bool separada = !d.buscasManut.isEmpty();
    const QList<Opcao>& buscas = separada ? d.buscasManut : d.ordens;
    for (const Opcao& o : buscas) larguraMax = std::max(larguraMax, o.largura);
    dlg.group(QStringLiteral("Busca Rápida"));
    if (separada) {
        QStringList capsBusca;
        for (const Opcao& o : buscas) capsBusca << o.caption;
        dlg.field(QStringLiteral("TIPO"), QString(), kit::FieldKind::Radio)
            .items(capsBusca)
            .value(d.buscaInicial + 1)
            .onChange([&](kit::Dialog& dd) {
                const Opcao& o = buscas.value(dd.option(QStringLiteral("TIPO")) - 1);
                dd.setCaption(QStringLiteral("BUSCA"), o.rotulo);
                dd.setValue(QStringLiteral("BUSCA"), QString());
                dd.setWidth(QStringLiteral("BUSCA"), o.largura);
            });
    }
    auto opcaoAtual = [&](kit::Dialog& dd) -> const Opcao& {
        const QString id = separada ? QStringLiteral("TIPO") : QStringLiteral("ORDEM");
        const int idx = dd.has(id) ? dd.option(id) - 1 : 0;
        return buscas.at(std::clamp(idx, 0, int(buscas.size()) - 1));
    };
    dlg.field(QStringLiteral("BUSCA"), (separada ? buscas.value(d.buscaInicial) : inicial).rotulo)
        .width(larguraMax)
        .valid([&](kit::Dialog& dd) {
            const Opcao& o = opcaoAtual(dd);
            if (o.forma == Forma::Zeros || o.forma == Forma::ZerosSempre || o.forma == Forma::Direita)
                dd.setValue(QStringLiteral("BUSCA"),
                            normalizaBusca(o.forma, dd.text(QStringLiteral("BUSCA")), o.largura));
            return true;
        })
        .sideButton(QStringLiteral("Buscar"), QStringLiteral("Buscar"), [&](kit::Dialog& dd) {
            const Opcao& o = opcaoAtual(dd);
            buscaSoft(*gridPtr, o.ordem, normalizaBusca(o.forma, dd.text(QStringLiteral("BUSCA")), o.largura),
                      separada);
        });
    dlg.group(QString());
    kit::Browse& g = dlg.grid(QStringLiteral("GRID"), t);
    gridPtr = &g;
    for (const Coluna& c : d.colunas) g.column(c.header, c.valor, c.picture, larguraColuna(c, t));
    if (d.vermelho) g.redWhen(d.vermelho);

    for (const BotaoManut& b : d.botoes) {
        dlg.button(b.caption, b.caption).action([&d, &b, &g](kit::Dialog& dd) {
            if (!b.permissao.isEmpty() && !PER(b.permissao)) return;
            if (b.acao)
                b.acao(dd, g);
            else
                DADOS(d, *b.modo, &g);
            if (engine::areas().isOpen(d.alias)) g.refresh();
        });
    }
    dlg.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    dlg.onInit([&](kit::Dialog& dd) {
        dd.setWidth(QStringLiteral("BUSCA"), opcaoAtual(dd).largura);
        dd.setFocusNow(QStringLiteral("BUSCA"));
    });
    dlg.size(1000, 640);
    dlg.exec();
    if (d.fechaTabelas) engine::areas().closeAll();
}

// ---------------------------------------------------------------------------
// Lookups

kit::Dialog* dialogoDe(const QVariant& v) {
    if (!v.isValid()) return nullptr;
    return reinterpret_cast<kit::Dialog*>(v.value<quintptr>());
}

int buscaPalavraChave(engine::Table& origem, const QList<int>& ordens, engine::Table& destino,
                      const QString& campoCodigo, const QString& texto) {
    const QString padrao = QStringLiteral("*") + foldUpper(texto.trimmed()) + QStringLiteral("*");
    try {
        destino.zap();
    } catch (const engine::Error&) {
        destino.setOrder(0);
        destino.goTop();
        while (!destino.eof()) {
            if (TravaLinha trava(destino); trava) destino.deleteRow();
            destino.skip(1);
        }
    }
    QList<QPair<QString, int>> comuns;
    for (int i = 0; i < destino.fieldCount(); ++i) {
        const QString n = destino.fieldDef(i).name;
        if (origem.fieldExists(n)) comuns.append({n, i});
    }
    int n = 0;
    KeepOrder keep(origem, true);
    for (int ordem : ordens) {
        origem.setOrder(ordem);
        bool achou = origem.wildSeek(padrao);
        while (achou) {
            const QString code = origem.str(campoCodigo);
            destino.setOrder(1);
            if (!destino.seek(code)) {
                if (destino.append()) {
                    TravaLinha trava = TravaLinha::adota(destino);
                    for (const auto& [name, pos] : comuns) destino.setValue(pos, origem.value(name));
                    destino.commit();
                    ++n;
                }
            }
            achou = origem.wildSeek(padrao, true);
        }
    }
    return n;
}

namespace {

// The display order the grid starts in.
int ordemInicial(const ConfigBusca& c) {
    return c.exibicao.isEmpty() ? c.buscas.value(c.buscaInicial).ordem
                                : c.exibicao.value(c.exibicaoInicial).ordem;
}

// One lookup dialog: the display and search options, the search field, the
// grid of the master and, with a keyword search, the grid of its work table.
class TelaBusca {
public:
    TelaBusca(const ConfigBusca& c, kit::Dialog* caller, const QString& campoCaller)
        : c_(c),
          caller_(caller),
          campoCaller_(campoCaller),
          m_(T(c.alias)),
          temChave_(!c.aliasChave.isEmpty() && engine::areas().isOpen(c.aliasChave)),
          exibeSeparado_(!c.exibicao.isEmpty()),
          ordemInicial_(ordemInicial(c)),
          dlg_(c.dlg, c.titulo) {}

    QString executa() {
        opcoes();
        campoBusca();
        grades();
        botoes();
        dlg_.onInit([this](kit::Dialog& dd) { inicio(dd); });
        dlg_.size(1000, 640);
        dlg_.exec();
        return escolhido_;
    }

private:
    const OpcaoBusca& buscaAtual(kit::Dialog& dd) const {
        const int idx = dd.option(QStringLiteral("TIPO")) - 1;
        return c_.buscas.at(std::clamp(idx, 0, int(c_.buscas.size()) - 1));
    }

    int exibeAtual(kit::Dialog& dd) const {
        if (exibeSeparado_) return c_.exibicao.value(dd.option(QStringLiteral("ORDEM")) - 1).ordem;
        const OpcaoBusca& b = buscaAtual(dd);
        return b.tipo == TipoBusca::Chave ? ordemInicial_ : b.ordem;
    }

    void esvaziaChave() const {
        try {
            T(c_.aliasChave).zap();
        } catch (const engine::Error&) {
        }
    }

    // The grid of the mode shown, in the display order chosen, from its top.
    void ajustaGrades(kit::Dialog& dd) {
        const int ord = exibeAtual(dd);
        if (modoChave_ && gc_) {
            gc_->table().setOrder(c_.ordemChave.value(ord, 1));
            gc_->table().goTop();
            gc_->refresh();
            gc_->setEnabled(gc_->rowCount() > 0);
        } else {
            m_.setOrder(ord);
            m_.goTop();
            gm_->refresh();
            gm_->setEnabled(gm_->rowCount() > 0);
        }
        dd.setVisible(QStringLiteral("GRID"), !modoChave_);
        if (gc_) dd.setVisible(QStringLiteral("GRIDCHAVE"), modoChave_);
    }

    // "Ordenado por" (when the display order is its own choice) and the search options.
    void opcoes() {
        if (exibeSeparado_) {
            QStringList caps;
            for (const Opcao& o : c_.exibicao) caps << o.caption;
            dlg_.field(QStringLiteral("ORDEM"), QStringLiteral("Ordenado por"), kit::FieldKind::Radio)
                .items(caps)
                .value(c_.exibicaoInicial + 1)
                .onChange([this](kit::Dialog& dd) {
                    ajustaGrades(dd);
                    dd.setValue(QStringLiteral("BUSCA"), QString());
                });
        }
        QStringList capsBusca;
        for (const OpcaoBusca& b : c_.buscas) capsBusca << b.caption;
        dlg_.field(QStringLiteral("TIPO"), exibeSeparado_ ? c_.grupoBusca : QStringLiteral("Ordenado por"),
                   kit::FieldKind::Radio)
            .items(capsBusca)
            .value(c_.buscaInicial + 1)
            .onChange([this](kit::Dialog& dd) {
                const OpcaoBusca& b = buscaAtual(dd);
                const bool chave = b.tipo == TipoBusca::Chave && temChave_;
                if (chave) esvaziaChave();
                modoChave_ = chave;
                dd.setCaption(QStringLiteral("BUSCA"), b.rotulo);
                dd.setValue(QStringLiteral("BUSCA"), QString());
                dd.setWidth(QStringLiteral("BUSCA"), b.largura);
                ajustaGrades(dd);
            });
    }

    void campoBusca() {
        int larguraMax = 0;
        for (const OpcaoBusca& b : c_.buscas) larguraMax = std::max(larguraMax, b.largura);
        dlg_.field(QStringLiteral("BUSCA"), c_.buscas.value(c_.buscaInicial).rotulo)
            .width(larguraMax)
            .valid([this](kit::Dialog& dd) {
                const OpcaoBusca& b = buscaAtual(dd);
                if (b.forma == Forma::Zeros || b.forma == Forma::ZerosSempre || b.forma == Forma::Direita)
                    dd.setValue(QStringLiteral("BUSCA"),
                                normalizaBusca(b.forma, dd.text(QStringLiteral("BUSCA")), b.largura));
                return true;
            })
            // Enter searches at once and hands the keyboard to the rows found,
            // where Enter chooses.
            .hotKey(Qt::Key_Return,
                    [this](kit::Dialog& dd) {
                        dd.press(QStringLiteral("Buscar"));
                        const QString grade =
                            modoChave_ && gc_ ? QStringLiteral("GRIDCHAVE") : QStringLiteral("GRID");
                        if (dd.browse(grade).rowCount() > 0 && dd.browse(grade).isEnabled())
                            dd.setFocus(grade);
                    })
            .sideButton(QStringLiteral("Buscar"), QStringLiteral("Buscar"),
                        [this](kit::Dialog& dd) { busca(dd); });
    }

    // The "Buscar" button.
    void busca(kit::Dialog& dd) {
        const OpcaoBusca& b = buscaAtual(dd);
        const QString texto = dd.text(QStringLiteral("BUSCA"));
        switch (b.tipo) {
            case TipoBusca::Chave:
                if (!temChave_ || !c_.filtrarChave) return;
                if (!c_.filtrarChave(texto)) return;
                modoChave_ = true;
                ajustaGrades(dd);
                return;
            case TipoBusca::Soft:
                buscaSoft(*gm_, b.ordem, normalizaBusca(b.forma, texto, b.largura),
                          c_.manterOrdem || exibeSeparado_);
                return;
            case TipoBusca::Exata:
            case TipoBusca::Telefones:
                buscaExata(b, texto);
                return;
        }
    }

    // The code as typed in the option's order and its extra orders; not
    // found, the grid stays on the row it was on.
    void buscaExata(const OpcaoBusca& b, const QString& texto) {
        QList<int> ordens{b.ordem};
        ordens += b.ordensExtras;
        const QString chave = padRight(rtrim(texto), b.largura);
        bool achou = false;
        {
            KeepOrder lugar(m_, true);
            for (int o : ordens) {
                m_.setOrder(o);
                if ((achou = m_.seek(chave))) {
                    lugar.keepCurrentRow();
                    break;
                }
            }
        }
        gm_->refresh();
        if (!achou) kit::MsgAlert(b.naoAchou, kInfo);
    }

    void grades() {
        kit::Browse& g = dlg_.grid(QStringLiteral("GRID"), m_);
        gm_ = &g;
        for (const Coluna& col : c_.colunas)
            g.column(col.header, col.valor, col.picture, larguraColuna(col, m_));
        if (c_.vermelho) g.redWhen(c_.vermelho);
        if (temChave_) {
            kit::Browse& k = dlg_.grid(QStringLiteral("GRIDCHAVE"), T(c_.aliasChave));
            gc_ = &k;
            for (const Coluna& col : c_.colunas)
                k.column(col.header, col.valor, col.picture, larguraColuna(col, m_));
            if (c_.vermelho) k.redWhen(c_.vermelho);
        }
        if (c_.selecionar) {
            g.onActivate([this](engine::Table&) { seleciona(dlg_); });
            if (gc_) gc_->onActivate([this](engine::Table&) { seleciona(dlg_); });
        }
    }

    void seleciona(kit::Dialog& dd) {
        engine::Table& t = modoChave_ && gc_ ? gc_->table() : m_;
        if (t.eof() || t.bof()) return;
        escolhido_ = t.str(c_.campoCodigo);
        if (caller_ && !campoCaller_.isEmpty()) caller_->setValue(campoCaller_, escolhido_);
        dd.close(1);
    }

    void botoes() {
        dlg_.button(QStringLiteral("Selecionar"), QStringLiteral("Selecionar"))
            .visible(c_.selecionar)
            .enabled(c_.selecionar)
            .action([this](kit::Dialog& dd) { seleciona(dd); });
        dlg_.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
            dd.close(0);
        });
    }

    void inicio(kit::Dialog& dd) {
        const OpcaoBusca& b = buscaAtual(dd);
        modoChave_ = b.tipo == TipoBusca::Chave && temChave_;
        if (modoChave_) esvaziaChave();
        ajustaGrades(dd);
        dd.setWidth(QStringLiteral("BUSCA"), b.largura);
        if (!c_.dicaChave.isEmpty())
            for (int i = 0; i < c_.buscas.size(); ++i)
                if (c_.buscas.at(i).tipo == TipoBusca::Chave)
                    dd.setOptionToolTip(QStringLiteral("TIPO"), i + 1, c_.dicaChave,
                                        QStringLiteral("Informação"));
        dd.setFocusNow(QStringLiteral("BUSCA"));
    }

    const ConfigBusca& c_;
    kit::Dialog* caller_;
    QString campoCaller_;
    engine::Table& m_;
    const bool temChave_;
    const bool exibeSeparado_;
    const int ordemInicial_;
    kit::Dialog dlg_;
    kit::Browse* gm_ = nullptr;
    kit::Browse* gc_ = nullptr;
    bool modoChave_ = false;
    QString escolhido_;
};

}  // namespace

QString BUSCA(const ConfigBusca& c, kit::Dialog* caller, const QString& campoCaller) {
    Aberta mestre(c.alias);
    if (!mestre.ok()) return QString();
    bool abriuChave = false;
    if (!c.aliasChave.isEmpty()) abertaOuAbre(c.aliasChave, &abriuChave);
    // The grid starts at the top in the first display order.
    T(c.alias).setOrder(ordemInicial(c));
    T(c.alias).goTop();
    TelaBusca tela(c, caller, campoCaller);
    const QString escolhido = tela.executa();
    if (abriuChave && engine::areas().isOpen(c.aliasChave)) engine::areas().close(c.aliasChave);
    return escolhido;
}

}  // namespace reg
