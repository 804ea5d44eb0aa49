// The filtered work-table screen (see telafiltro.h).
#include "screens/telafiltro.h"

#include "base/pictures.h"
#include "common/numeros.h"
#include "commonscreens/validacoes.h"
#include "kit/msg.h"
#include "screens/reg_util.h"

namespace filtro {

namespace {

engine::Table& area(const QString& alias) { return engine::areas().area(alias); }

// Pairs the fields of the two tables by name once per fill, so each row is then copied by
// position. A work field the master lacks gets no pair and is left to copiaExtra.
struct Copia {
    QList<std::pair<int, int>> campos;  // master position -> work position
    Copia(engine::Table& m, engine::Table& t) {
        for (int i = 0; i < t.fieldCount(); ++i) {
            const int p = m.fieldPos(t.fieldDef(i).name);
            if (p >= 0) campos << std::pair{p, i};
        }
    }
};

void copiaLinha(const Descricao& d, const Copia& c, engine::Table& m, engine::Table& t,
                QHash<int, int>* mestres) {
    // A refused append ends the whole fill with an exception; the rows copied before it stay in
    // the work table.
    if (!t.append()) throw engine::Error(engine::Error::Kind::InUse, t.path(), QStringLiteral("append"));
    for (const auto& [pm, pt] : c.campos) t.setValue(pt, m.value(pm));
    // After the mapped fields, so it may replace what they brought, and before the commit, so its
    // values are stored with the row.
    if (d.copiaExtra) d.copiaExtra(m, t);
    if (mestres) mestres->insert(t.recNo(), m.recNo());
    t.commit();
    t.unlock();
}

// The situacao function, when given, wins over campoSituacao.
QString letraDe(const Descricao& d, engine::Table& m) {
    return d.situacao ? d.situacao(m) : m.str(d.campoSituacao).trimmed();
}

// One row can add to several totals: with letter "A" it counts in a total listing "A" and in
// another listing "A" and "B".
void soma(const Descricao& d, engine::Table& m, const QString& letra, QMap<QString, double>* totais) {
    if (!totais) return;
    for (const Total& t : d.totais)
        if (t.letras.contains(letra)) (*totais)[t.id] += t.valor(m);
}

}  // namespace

void esvazia(engine::Table& t) {
    // A scope still in force would limit the deletion loop below to its own rows.
    t.clearScope();
    if (t.mode() == engine::OpenMode::Exclusive) {
        t.zap();
        return;
    }
    t.setOrder(0);
    for (t.goTop(); !t.eof(); t.skip())
        if (t.lock()) {
            t.deleteRow();
            t.unlock();
        }
}

// Runs one of two paths. A valid e.busca makes a quick search and ignores the dates; otherwise the
// chosen period is walked. With neither a search nor any periodos the work table just stays empty
// and 0 is returned. On return the master has no scope, and the work table stands at the top of
// the order the option asks for.
int FILTRA(const Descricao& d, const Estado& e, QMap<QString, double>* totais, QHash<int, int>* mestres) {
    engine::Table& m = area(d.mestre);
    engine::Table& t = area(d.trabalho);
    esvazia(t);
    if (mestres) mestres->clear();
    if (totais) {
        totais->clear();
        for (const Total& x : d.totais) totais->insert(x.id, 0);
    }
    const Copia copia(m, t);
    int n = 0;
    m.clearScope();
    if (e.busca >= 0 && e.busca < d.buscas.size()) {
        const BuscaRapida& b = d.buscas[e.busca];
        QString texto = b.zeros > 0 ? ZEROCOD(e.textoBusca, b.zeros) : e.textoBusca.trimmed();
        // A choice beyond the list takes the last order: with orders 2, 5 and 7, escolha 1 gives 5
        // and escolha 4 gives 7.
        m.setOrder(b.ordensEscolha.isEmpty() ? b.ordem
                                             : b.ordensEscolha.value(e.escolha, b.ordensEscolha.last()));
        if (!texto.isEmpty()) {
            if (!b.semPrefixo) texto = d.prefixo + texto;
            m.setScope(texto, texto);
            for (m.goTop(); !m.eof(); m.skip()) {
                // Exata compares the whole trimmed key, prefix included: with prefix "V" and
                // search "12", key "V12" passes and "V123" does not. Comeca takes whatever the
                // scope lets through.
                if (b.modo == BuscaRapida::Modo::Exata && m.keyValue().toString().trimmed() != texto)
                    continue;
                // Read even when the boxes do not apply, because soma needs the letter.
                const QString letra = letraDe(d, m);
                if (b.usaSituacoes && !e.letras.contains(letra)) continue;
                copiaLinha(d, copia, m, t, mestres);
                soma(d, m, letra, totais);
                ++n;
            }
            m.clearScope();
        }
    } else if (!d.periodos.isEmpty()) {
        // An opcao outside ordens falls back to the first period.
        const OpcaoOrdem op = d.ordens.value(e.opcao, OpcaoOrdem{});
        const Periodo p = d.periodos.value(op.periodo);
        const QString parte = e.parte.trimmed();
        // The trimmed copy only decides whether a party was given. The scope takes e.parte with
        // its blanks, since the date follows the code inside the key and the padding sets where it
        // starts. When ordemParte is 0 the party is ignored and the dates alone select.
        if (!parte.isEmpty() && p.ordemParte > 0) {
            m.setOrder(p.ordemParte);
            // Party "000012" with no prefix, for January 2024, gives the range "00001220240101" to
            // "00001220240131".
            m.setScope(d.prefixo + e.parte + base::DTOS(e.inicio), d.prefixo + e.parte + base::DTOS(e.fim));
        } else if (p.texto || !d.prefixo.isEmpty()) {
            // A prefix makes the key text even if the period is not marked texto, so both cases
            // need the dates as strings. The branch below is for a key that is a plain date.
            m.setOrder(p.ordem);
            m.setScope(d.prefixo + base::DTOS(e.inicio), d.prefixo + base::DTOS(e.fim));
        } else {
            m.setOrder(p.ordem);
            m.setScope(e.inicio, e.fim);
        }
        for (m.goTop(); !m.eof(); m.skip()) {
            const QString letra = letraDe(d, m);
            // Without described situations the letter is not tested; with them, an empty e.letras
            // lets no row through.
            if (!d.situacoes.isEmpty() && !e.letras.contains(letra)) continue;
            if (d.aceita && !d.aceita(m)) continue;
            copiaLinha(d, copia, m, t, mestres);
            soma(d, m, letra, totais);
            ++n;
        }
        m.clearScope();
    }
    t.setOrder(d.ordens.value(e.opcao, OpcaoOrdem{.caption = QString(), .ordemTrabalho = 1, .periodo = 0})
                   .ordemTrabalho);
    t.goTop();
    return n;
}

// ---------------------------------------------------------------------------

Tela::Tela(const Descricao& d, kit::Dialog& dlg, kit::Browse& grid) : desc(d), dlg(dlg), grid(grid) {}

engine::Table& Tela::trabalho() const { return area(desc.trabalho); }

bool Tela::temLinha() const { return grid.rowCount() > 0 && !trabalho().eof(); }

QString Tela::atual(const QString& campo) const { return temLinha() ? trabalho().str(campo) : QString(); }

LinhaLida Tela::mostrada() const {
    if (!temLinha()) return LinhaLida();
    const auto it = mestres_.constFind(trabalho().recNo());
    // The values come from the work row and the record number from the map FILTRA filled. A work
    // row that is not in the map gives an empty LinhaLida.
    return it == mestres_.cend() ? LinhaLida() : LinhaLida(trabalho(), *it);
}

// Leaves busca, textoBusca and escolha alone. filtra depends on that to repeat an active search
// with the text it ran on, whatever the search box holds now.
void Tela::lerDialogo() {
    estado.inicio = dlg.date(QStringLiteral("DATAI"));
    estado.fim = dlg.date(QStringLiteral("DATAF"));
    if (desc.parte)
        estado.parte = dlg.text(desc.parte->id).trimmed().isEmpty() ? QString() : dlg.text(desc.parte->id);
    estado.letras.clear();
    for (const Situacao& s : desc.situacoes)
        if (dlg.checked(s.id)) estado.letras.insert(s.letra);
    // The radio counts from 1 and opcao from 0. With a single order MANUT creates no ORDEM field,
    // so there is nothing to read.
    if (desc.ordens.size() > 1) estado.opcao = dlg.option(QStringLiteral("ORDEM")) - 1;
}

void Tela::preenche() { FILTRA(desc, estado, &totais, &mestres_); }

void Tela::mostra() {
    grid.refresh();
    grid.setEnabled(grid.rowCount() > 0);
    for (const Total& t : desc.totais) dlg.setValue(t.id, base::TRANSFORM(totais.value(t.id), t.picture));
}

void Tela::filtraPeriodo() {
    lerDialogo();
    estado.busca = -1;
    preenche();
    mostra();
}

void Tela::filtra() {
    if (estado.busca >= 0 && desc.buscasPersistem) {
        lerDialogo();
        preenche();
        mostra();
        return;
    }
    filtraPeriodo();
}

bool Tela::buscaRapida(int i) {
    const BuscaRapida& b = desc.buscas[i];
    lerDialogo();
    if (!b.vazia.isEmpty() && dlg.text(b.id).trimmed().isEmpty()) {
        kit::MsgAlert(b.vazia, b.tituloNaoAchou);
        return false;
    }
    // The field's own check does the same on leaving; done here too, so that textoBusca gets the
    // filled form whichever way the search was started.
    if (b.zeros > 0 && !dlg.text(b.id).trimmed().isEmpty())
        dlg.setValue(b.id, ZEROCOD(dlg.text(b.id), b.zeros));
    // The search runs on a copy, which becomes estado only if rows are found. FILTRA has by then
    // replaced the work table and mestres_, so an empty result needs the refill from the untouched
    // busca in estado.
    Estado e = estado;
    e.busca = i;
    e.textoBusca = dlg.text(b.id);
    QString escolhida;
    if (!b.escolhas.isEmpty()) {
        escolhida = dlg.text(b.idEscolha);
        // A text that is not in the list gives -1, which becomes the first choice.
        e.escolha = std::max(0, int(b.escolhas.indexOf(escolhida)));
    }
    QMap<QString, double> tot;
    const int n = FILTRA(desc, e, &tot, &mestres_);
    if (n == 0) {
        kit::MsgAlert(b.escolhas.isEmpty() ? b.naoAchou : escolhida + b.naoAchou, b.tituloNaoAchou);
        // The grid keeps showing what the last filter found.
        preenche();
        mostra();
        return false;
    }
    estado = e;
    totais = tot;
    mostra();
    return true;
}

void MANUT(const Descricao& d) {
    kit::Dialog dlg(d.dlg, d.titulo);
    dlg.size(1060, 720);  // the grid takes what the filter groups leave
    engine::Table& trab = area(d.trabalho);
    // Tela needs the grid, which is created after the fields, so the field handlers capture this
    // pointer by reference and test it: until it is filled they do nothing. The buttons and onInit
    // are set up later and use it directly. Both tela and d must outlive dlg.exec().
    std::unique_ptr<Tela> tela;

    if (!d.situacoes.isEmpty()) {
        dlg.group(d.grupoSituacoes);
        bool primeira = true;
        for (const Situacao& s : d.situacoes) {
            const bool marcada = d.letrasIniciais.isEmpty() || d.letrasIniciais.contains(s.letra);
            kit::Field& f = dlg.field(s.id, s.caption, kit::FieldKind::Check)
                                .value(marcada)
                                .onChange([&tela, &d](kit::Dialog&) {
                                    if (!tela) return;
                                    if (d.caixasVoltamAoPeriodo)
                                        tela->filtraPeriodo();
                                    else
                                        tela->filtra();
                                });
            if (!primeira) f.sameRow();
            primeira = false;
        }
    }
    dlg.group(QStringLiteral("Filtro"));
    const QDate hoje = QDate::currentDate();
    const QDate inicio = d.inicioInicial.isValid() ? d.inicioInicial : hoje;
    dlg.field(QStringLiteral("DATAI"), QStringLiteral("Data Inicial"), kit::FieldKind::Date).value(inicio);
    kit::Field& fim =
        dlg.field(QStringLiteral("DATAF"), QStringLiteral("Data Final"), kit::FieldKind::Date)
            .value(hoje.addDays(d.diasFinal))
            .sameRow()
            .valid([](kit::Dialog& dd) {
                return CHECADATAFINAL(dd, dd.date(QStringLiteral("DATAI")), QStringLiteral("DATAF"));
            });
    // The Filtrar button goes beside the last filter field: the party's name if there is a party,
    // otherwise the end date.
    auto filtrar = [&tela](kit::Dialog&) {
        if (tela) tela->filtraPeriodo();
    };
    if (d.parte) {
        const Parte& p = *d.parte;
        kit::Field& cod = dlg.field(p.id, p.rotulo).width(p.largura);
        if (p.valida) cod.valid(p.valida);
        if (p.busca) {
            cod.hotKey(Qt::Key_F5, p.busca);
            cod.sideButton(QStringLiteral("Busca") + p.id, QStringLiteral("..."), p.busca);
        }
        dlg.field(p.idNome, p.rotuloNome, kit::FieldKind::ReadOnly)
            .name(p.nome)
            .width(40)
            .sameRow()
            .sideButton(QStringLiteral("Filtrar"), QStringLiteral("Filtrar"), filtrar);
    } else {
        fim.sideButton(QStringLiteral("Filtrar"), QStringLiteral("Filtrar"), filtrar);
    }
    if (!d.buscas.isEmpty()) {
        dlg.group(QStringLiteral("Busca Rápida"));
        for (int i = 0; i < d.buscas.size(); ++i) {
            const BuscaRapida& b = d.buscas[i];
            if (!b.escolhas.isEmpty())
                dlg.field(b.idEscolha, QString(), kit::FieldKind::Combo)
                    .items(b.escolhas)
                    .value(b.escolhas.first());
            kit::Field& f = dlg.field(b.id, b.rotulo).width(b.largura);
            if (!b.escolhas.isEmpty()) f.sameRow();
            if (b.zeros > 0)
                f.valid([b](kit::Dialog& dd) {
                    if (!dd.text(b.id).trimmed().isEmpty())
                        dd.setValue(b.id, ZEROCOD(dd.text(b.id), b.zeros));
                    return true;
                });
            f.sideButton(QStringLiteral("Buscar") + b.id, QStringLiteral("Buscar"), [&tela, i](kit::Dialog&) {
                if (tela) tela->buscaRapida(i);
            });
        }
    }
    if (d.ordens.size() > 1) {
        dlg.group(d.grupoOrdens);
        QStringList caps;
        for (const OpcaoOrdem& o : d.ordens) caps << o.caption;
        dlg.field(QStringLiteral("ORDEM"), QString(), kit::FieldKind::Radio)
            .items(caps)
            .value(d.ordemInicial + 1)
            .onChange([&tela, &d](kit::Dialog& dd) {
                if (!tela) return;
                const int o = dd.option(QStringLiteral("ORDEM")) - 1;
                tela->estado.opcao = o;
                // Only re-sorts the rows already in the work table. If the option also names
                // another period, that counts from the next fill.
                tela->grid.setOrder(d.ordens.value(o).ordemTrabalho);
                tela->grid.setEnabled(tela->grid.rowCount() > 0);
            });
    }
    dlg.group(QString());
    kit::Browse& g = dlg.grid(QStringLiteral("GRID"), trab);
    for (const Coluna& c : d.colunas) g.column(c.header, c.valor, c.picture, c.largura);
    if (d.vermelho) g.redWhen(d.vermelho);
    bool primeiro = true;
    for (const Total& t : d.totais) {
        kit::Field& f = dlg.field(t.id, t.rotulo, kit::FieldKind::ReadOnly).width(16);
        if (!primeiro) f.sameRow();
        primeiro = false;
    }
    tela = std::make_unique<Tela>(d, dlg, g);
    for (const Botao& b : d.botoes) {
        dlg.button(b.caption, b.caption).visible(!d.somenteConsulta).action([&tela, b](kit::Dialog&) {
            // An empty permissao means the button needs no permission.
            if (!b.permissao.isEmpty() && !reg::PER(b.permissao)) return;
            // Afterwards the grid is redrawn, but the work table is not refilled nor the totals
            // recalculated; an action that changes master rows has to call filtra or similar
            // itself.
            b.acao(*tela);
            tela->grid.refresh();
            tela->grid.setEnabled(tela->grid.rowCount() > 0);
        });
    }
    dlg.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    // The opening fill: today's period with every box ticked.
    tela->estado.inicio = inicio;
    // These repeat the starting values given to the fields above. The two must agree, or the first
    // fill would not match what the dialog shows.
    tela->estado.fim = hoje.addDays(d.diasFinal);
    tela->estado.opcao = d.ordemInicial;
    for (const Situacao& s : d.situacoes)
        if (d.letrasIniciais.isEmpty() || d.letrasIniciais.contains(s.letra))
            tela->estado.letras.insert(s.letra);
    tela->preenche();
    // The rows are ready before the dialog runs; drawing the grid and the totals waits for its
    // start.
    dlg.onInit([&tela](kit::Dialog&) { tela->mostra(); });
    dlg.exec();
    // Closes all work areas, not just this screen's two, so a caller must not keep using a Table
    // reference obtained before MANUT.
    engine::areas().closeAll();
}

}  // namespace filtro
