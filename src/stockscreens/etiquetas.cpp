/*
 * Prints EAN-13 labels from a queue kept in the table ETI, which a dialog fills product by
 * product. TELA_IMPCODBAR opens PRO, CBA and ETI, and the functions that use them reach them by
 * alias through T, so they need those areas open. The dialog's fields, some hidden, carry the
 * chosen layout, which modeloDoDialogo collects for printing. IMPRIMIRCODBAR reads the queue,
 * stores the margins, has every label placed and drawn, and deletes the printed rows. One
 * LinhaLida, shared by the dialog's handlers, lets the margin write notice a change made at
 * another station.
 */
#include "stockscreens/etiquetas.h"

#include <algorithm>
#include <memory>

#include "base/pictures.h"
#include "common/digitos.h"
#include "common/numeros.h"
#include "commonscreens/gravacao.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "data/trava.h"
#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "kit/pagejob.h"
#include "registers/cadastros.h"
#include "stockscreens/ean13.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInfo = u"Informação"_s;
const QString kMoeda = u"@E 999,999,999.99"_s;
const QString kTitulo = u"Impressão de Código de Barras"_s;
const QString kModeloSumiu =
    u"Não consegui encontrar o modelo da etiqueta no banco de dados, tente novamente, se o "
    u"problema persistir entre em contato com o suporte técnico."_s;

// Returns the shared open area, not a handle of its own: an order or position set by one function
// is what the next one finds. That is why each function sets its order before it seeks.
engine::Table& T(const QString& alias) { return engine::areas().area(alias); }

// The result is exactly `largura` characters: longer text is cut, and an odd space goes to the
// right. "ABC" in 8 gets 2 blanks before and 3 after.
QString centra(const QString& s, int largura) {
    const QString t = s.trimmed().left(largura);
    const int esquerda = (largura - t.size()) / 2;
    return QString(esquerda, u' ') + t + QString(largura - t.size() - esquerda, u' ');
}

QString margemTexto(double v) { return base::TRANSFORM(v, u"@E 999.999"_s).trimmed(); }

// Leaves QUANT alone; INCCODBAR resets it separately.
void limpaProduto(kit::Dialog& d) {
    d.setValue(u"CODPRO"_s, QString());
    d.setValue(u"CODBAR"_s, QString());
    d.setValue(u"DESC"_s, QString());
    d.setValue(u"PRECO"_s, 0.0);
}

// The hidden fields hold the chosen layout's values.
ModeloEtiqueta modeloDoDialogo(kit::Dialog& d) {
    // Margins come from the visible fields, so what the user typed is used and not the layout's
    // stored values. Row and column counts come from the hidden ones.
    ModeloEtiqueta m;
    m.codigo = int(d.num(u"NMODELO"_s));
    m.descricao = d.text(u"MODELO"_s);
    m.linhas = int(d.num(u"NLINHAS"_s));
    m.colunas = int(d.num(u"NCOLUNAS"_s));
    m.me = d.num(u"ME"_s);
    m.ms = d.num(u"MS"_s);
    m.dme = d.num(u"DME"_s);
    m.dms = d.num(u"DMS"_s);
    return m;
}

// Replaces margins typed for the previous layout with those stored for this one, and rewrites the
// tooltips with its default margins. MODELO is not set, since its text is what the layout was
// found by.
void mostraModelo(kit::Dialog& d, const ModeloEtiqueta& m) {
    d.setValue(u"NMODELO"_s, m.codigo);
    d.setValue(u"NLINHAS"_s, m.linhas);
    d.setValue(u"NCOLUNAS"_s, m.colunas);
    d.setValue(u"ME"_s, m.me);
    d.setValue(u"MS"_s, m.ms);
    d.setValue(u"DME"_s, m.dme);
    d.setValue(u"DMS"_s, m.dms);
    d.setToolTip(u"ME"_s,
                 u"O valor padrão da margem esquerda para esse modelo de etiqueta é: "_s +
                     margemTexto(m.dme) + u" cm"_s,
                 kInfo);
    d.setToolTip(u"MS"_s,
                 u"O valor padrão da margem superior para esse modelo de etiqueta é: "_s +
                     margemTexto(m.dms) + u" cm"_s,
                 kInfo);
}

void atualizaFila(kit::Dialog& d) {
    engine::Table& eti = T(u"ETI"_s);
    // Printing and deleting leave ETI in order 1, so the grid's order is set again before each
    // refresh.
    eti.setOrder(2);
    eti.goTop();
    kit::Browse& g = d.browse(u"GRID"_s);
    g.refresh();
    if (g.rowCount() > 0) g.select(0);
}

}  // namespace

// On failure the fields keep the previous layout's values. On success CBA is left on the layout's
// row, which carregaModelo needs for its snapshot.
bool MUDAMODELOETICODBAR(kit::Dialog& d) {
    ModeloEtiqueta m;
    if (!LE_MODELO_ETIQUETA(d.text(u"MODELO"_s), m)) {
        kit::MsgInfo(kModeloSumiu, kInfo);
        return false;
    }
    mostraModelo(d, m);
    return true;
}

namespace {

// The layout chosen in the combo, and its row as read.
void carregaModelo(kit::Dialog& d, LinhaLida& lida) {
    // Emptied first, so that a layout that fails to load does not leave the previous one's
    // snapshot to be compared with the wrong row.
    lida = LinhaLida();
    if (MUDAMODELOETICODBAR(d)) lida = LinhaLida(T(u"CBA"_s));  // left on the layout's row
}

}  // namespace

// Measures in centimetres for each layout, filled by position, so the values must follow the field
// order of GeometriaEtiqueta. Layouts 2 and 5, 3 and 6, and 7 and 8 share theirs; any other
// number, 1 and 4 included, takes the default.
GeometriaEtiqueta GEOMETRIA_ETIQUETA(int modelo) {
    GeometriaEtiqueta g;
    switch (modelo) {
        case 2:
        case 5:
            g = {2.1, 4.1, 0, 0, 0, 0, 0.4, 0.025, 1.2, u"Arial"_s, 10, 20, 1.5, 0.4 + 0.1};
            break;
        case 3:
        case 6:
            g = {2.54, 7, 47, 0, 0.1, 0.35, 1.45, 0.035, 1.3, u"Arial"_s, 13, 20, 0.35 + 1.3, 1.45 + 0.1};
            break;
        case 7:
        case 8:
            g = {1.69, 4.75, 30,           0,         0.1, 0.35, 1.45, 0.02, 0.8, u"Courier New"_s,
                 6,    15,   0.35 + 0.925, 1.45 + 0.1};
            break;
        default:
            g = {3.1, 6.6, 45, 0, 0.1, 0.45, 1.45, 0.035, 1.7, u"Arial"_s, 13, 20, 0.45 + 1.9, 1.45 + 0.1};
            break;
    }
    return g;
}

// Tells apart layouts that share a geometry: 2, 3 and 7 print the price, while 5, 6 and 8 have the
// same measures without it. Layout 1 prints it with the default geometry.
bool ETIQUETA_COM_PRECO(int modelo) { return modelo == 1 || modelo == 2 || modelo == 3 || modelo == 7; }

QList<PosicaoEtiqueta> POSICOES_ETIQUETAS(int linhas, int colunas, int linhaInicio, int colunaInicio,
                                          const QList<int>& quantidades) {
    QList<PosicaoEtiqueta> out;
    // At least one row and one column, so the clamps below have a valid range and a start outside
    // the sheet is pulled onto it.
    linhas = std::max(1, linhas);
    colunas = std::max(1, colunas);
    int pagina = 1;
    int linha = std::clamp(linhaInicio, 1, linhas);
    int coluna = std::clamp(colunaInicio, 1, colunas);
    int total = 0;
    // Negative quantities count as 0 here and are stepped over in the loop below. Counting the
    // total first also ensures that an item with labels left exists whenever that loop looks for
    // one.
    for (int q : quantidades) total += std::max(0, q);
    int item = 0, restamDoItem = quantidades.isEmpty() ? 0 : quantidades.first();
    for (int n = 0; n < total; ++n) {
        while (restamDoItem <= 0) restamDoItem = quantidades.value(++item);
        // Labels fill a row from left to right, then the next row, then a new page starting at row
        // 1, column 1. With 2 rows, 2 columns, a start at row 2, column 1 and quantities 1 and 2,
        // item 0 takes row 2, column 1, and item 1 takes row 2, column 2 and then page 2, row 1,
        // column 1.
        out << PosicaoEtiqueta{.pagina = pagina, .linha = linha, .coluna = coluna, .item = item};
        --restamDoItem;
        if (++coluna > colunas && n + 1 < total) {
            coluna = 1;
            if (++linha > linhas) {
                linha = 1;
                ++pagina;
            }
        }
    }
    return out;
}

// Finds the layout by its description, the text shown in the combo. `m` is untouched when this
// returns false; on success CBA stays on the row read.
bool LE_MODELO_ETIQUETA(const QString& descricao, ModeloEtiqueta& m) {
    engine::Table& cba = T(u"CBA"_s);
    cba.setOrder(2);
    if (descricao.trimmed().isEmpty() || !cba.seek(descricao.trimmed())) return false;
    m.codigo = int(cba.num(u"CBA_Codigo"_s));
    m.descricao = cba.str(u"CBA_Desc"_s).trimmed();
    m.linhas = int(cba.num(u"CBA_Lin"_s));
    m.colunas = int(cba.num(u"CBA_Col"_s));
    m.me = cba.num(u"CBA_ME"_s);
    m.ms = cba.num(u"CBA_MS"_s);
    m.dme = cba.num(u"CBA_DME"_s);
    m.dms = cba.num(u"CBA_DMS"_s);
    return true;
}

void DESENHA_ETIQUETA(kit::PageJob& job, int modelo, double topoCm, double esquerdaCm,
                      const ItemEtiqueta& item) {
    const GeometriaEtiqueta g = GEOMETRIA_ETIQUETA(modelo);
    // Device units per centimetre, 2.54 cm to the inch, kept apart for each axis because a
    // printer's two resolutions may differ. At 300 dpi one centimetre is about 118 units.
    const double px = job.dpiX() / 2.54, py = job.dpiY() / 2.54;
    // A description width of 0 marks a layout without a description line.
    if (g.larguraDescricao > 0) {
        job.say((topoCm + g.descTopo) * py, (esquerdaCm + g.descEsquerda) * px,
                centra(item.descricao, g.larguraDescricao),
                kit::PrintFont{.family = u"Courier New"_s, .points = 6, .bold = true});
    }
    // The module width goes in as centimetres and is rounded to whole pixels by EAN13, so the
    // symbol's real width depends on the printer: 0.025 cm at 300 dpi is 2.95 pixels and becomes
    // 3.
    EAN13(job, (topoCm + g.simbTopo) * py, (esquerdaCm + g.simbEsquerda) * px, item.codBarras, g.modulo,
          g.altura, true);
    if (ETIQUETA_COM_PRECO(modelo)) {
        const QString preco = u"R$ "_s + base::TRANSFORM(item.preco, kMoeda).trimmed();
        job.say((topoCm + g.precoTopo) * py, (esquerdaCm + g.precoEsquerda) * px,
                centra(preco, g.larguraPreco),
                kit::PrintFont{.family = g.fontePreco, .points = g.pontosPreco, .bold = true});
    }
}

void DESENHA_ETIQUETAS(kit::PageJob& job, const ModeloEtiqueta& m, int linhaInicio, int colunaInicio,
                       const QList<ItemEtiqueta>& fila) {
    QList<int> quantidades;
    for (const ItemEtiqueta& it : fila) quantidades << it.quantidade;
    const GeometriaEtiqueta g = GEOMETRIA_ETIQUETA(m.codigo);
    // 0 means that no page is open yet. A page starts only when a label needs it, so an empty
    // queue draws none, and the last one is closed after the loop.
    int pagina = 0;
    for (const PosicaoEtiqueta& p :
         POSICOES_ETIQUETAS(m.linhas, m.colunas, linhaInicio, colunaInicio, quantidades)) {
        if (p.pagina != pagina) {
            if (pagina > 0) job.endPage();
            job.startPage();
            pagina = p.pagina;
        }
        // The margins give the first label's corner, and each further row or column adds one step.
        // With a top margin of 1 cm and a row step of 2.5, row 3 starts at 1 + 2 * 2.5 = 6 cm.
        DESENHA_ETIQUETA(job, m.codigo, m.ms + (p.linha - 1) * g.passoLinha,
                         m.me + (p.coluna - 1) * g.passoColuna, fila.at(p.item));
    }
    if (pagina > 0) job.endPage();
}

bool IMPRIMIRCODBAR(const QString& modo, const ModeloEtiqueta& m, int linhaInicio, int colunaInicio,
                    DaTela<LinhaLida> lida) {
    engine::Table& eti = T(u"ETI"_s);
    eti.setOrder(1);
    // The whole queue is printed, so a scope left on the table must not narrow it.
    eti.clearScope();
    eti.goTop();
    if (eti.eof()) {
        kit::MsgInfo(
            u"Nenhuma etiqueta foi incluída na listagem para impressão, inclua as etiquetas que deseja "
            u"imprimir antes de imprimir ou visualizar a impressão."_s,
            kInfo);
        return false;
    }
    // The queue is copied to memory with its record numbers before anything is drawn. The deletion
    // at the end then touches just the rows that were printed, not ones added in between.
    QList<ItemEtiqueta> fila;
    QList<int> registros;
    for (; !eti.eof(); eti.skip()) {
        fila << ItemEtiqueta{.descricao = eti.str(u"ETI_DESC"_s).trimmed(),
                             .codBarras = eti.str(u"ETI_CODBAR"_s).trimmed(),
                             .preco = eti.num(u"ETI_PRECO"_s),
                             .quantidade = int(eti.num(u"ETI_QUANT"_s))};
        registros << eti.recNo();
    }

    // The margins come back next time with the layout. A margin left as
    // loaded keeps what another station stored meanwhile; one both changed
    // stops the print with a warning (printing again stores it).
    engine::Table& cba = T(u"CBA"_s);
    cba.setOrder(1);
    if (cba.seek(double(m.codigo))) {
        // Without the row lock the margins are not stored, and the print itself goes on.
        if (TravaLinha trava(cba); trava) {
            const LinhaLida::Escrita margens = [&m](engine::Table& t) {
                t.setValue(u"CBA_ME"_s, m.me);
                t.setValue(u"CBA_MS"_s, m.ms);
            };
            // With a snapshot the write goes through LinhaLida, which reports conflicts in the
            // result. Without one the margins are set directly, and the empty Gravacao stands for
            // a write with nothing to report.
            const Gravacao g = lida ? lida->grava(cba, margens) : (margens(cba), Gravacao{});
            const auto nome = [](const QString& campo) {
                return campo.compare(u"CBA_ME"_s, Qt::CaseInsensitive) == 0 ? u"Margem Esquerda(cm)"_s
                                                                            : u"Margem Superior(cm)"_s;
            };
            // A function and not a ready text, so the differences are read only if the warning is
            // needed.
            const auto aviso = [&] { return textoDivergencia(lida->divergencias(cba, g.conflitos, nome)); };
            if (gravacaoRecusada(g, trava, aviso, u"Informação !"_s)) return false;
            cba.commit();
            // The snapshot now matches what was just stored. Without this, the next print from the
            // same dialog would take its own earlier write for a change made elsewhere.
            if (lida) *lida = LinhaLida(cba);
        }
    } else if (lida && !lida->vazia()) {
        // The layout the screen showed was deleted meanwhile: refused as
        // choosing it now would be, its margins kept nowhere.
        kit::MsgInfo(kModeloSumiu, kInfo);
        return false;
    }

    // "I" prints on paper; another mode, such as the dialog's "T", opens a preview and does not
    // ask for a printer.
    const bool impressora = modo == u"I"_s;
    kit::PrinterChoice escolha;
    if (impressora) {
        escolha = kit::choosePrinter(kTitulo);
        // Cancelling the printer choice prints nothing and keeps the queue, but the margins stored
        // above stay stored.
        if (!escolha.accepted) return false;
    }
    kit::PageJob job(kTitulo, impressora ? kit::PageTarget::Printer : kit::PageTarget::Preview);
    if (impressora) job.setPrinter(escolha.printerName, escolha.outputFile);
    DESENHA_ETIQUETAS(job, m, linhaInicio, colunaInicio, fila);
    const bool entregue = job.finish();
    // Only labels that went to paper leave the queue: a preview or a refused
    // job keeps every row.
    if (impressora && entregue) {
        for (int rec : registros) {
            eti.goTo(rec);
            // The row may have been deleted elsewhere while the job ran, hence the test. The
            // commit and pack that follow are left to the caller, the dialog's print handler.
            if (!eti.eof() && !eti.deleted()) eti.deleteRow();
        }
    }
    return entregue;
}

// Serves both the product code and the bar code field: whichever was typed, the product found
// fills both. Returning false keeps the user on the field, after the product's data were cleared.
bool PEGA_PROIMPCODBAR(kit::Dialog& d, const QString& campo) {
    engine::Table& pro = T(u"PRO"_s);
    const bool porBarras = campo == u"CODBAR"_s;
    const QString valor = d.text(campo).trimmed();
    if (!valor.isEmpty()) {
        pro.setOrder(porBarras ? 6 : 1);
        const QString chave = porBarras ? valor : PROCOD(valor);
        // A bar code must equal the stored one in full, so typing part of one does not pick a
        // product.
        if (!pro.seek(chave) || (porBarras && pro.str(u"PRO_CodBar"_s).trimmed() != valor)) {
            kit::MsgInfo(u"Produto não cadastrado, tente outro."_s, u"Informação !"_s);
            limpaProduto(d);
            d.setFocusNow(campo);
            return false;
        }
        // Only products whose PRO_AI begins with "A" can get labels.
        if (pro.str(u"PRO_AI"_s).left(1) != u"A"_s) {
            if (porBarras)
                kit::MsgInfo(u"Produto Inativo !"_s, kInfo);
            else
                kit::MsgInfo(u"Produto inativo."_s, kInfo);
            limpaProduto(d);
            d.setFocusNow(campo);
            return false;
        }
        d.setValue(u"CODPRO"_s, pro.str(u"PRO_Codigo"_s));
        d.setValue(u"CODBAR"_s, pro.str(u"PRO_CodBar"_s).trimmed());
        d.setValue(u"DESC"_s, pro.str(u"PRO_Desc"_s).trimmed());
        d.setValue(u"PRECO"_s, pro.num(u"PRO_PVenda"_s));
    }
    // An empty field is accepted so that the user can move on. An empty bar code with a product
    // already chosen changes nothing; without a product, the leftover bar code and description are
    // cleared.
    if (d.text(u"CODPRO"_s).trimmed().isEmpty()) {
        d.setValue(u"CODBAR"_s, QString());
        d.setValue(u"DESC"_s, QString());
    }
    return true;
}

bool INCCODBAR(kit::Dialog& d) {
    const QString codigo = d.text(u"CODPRO"_s).trimmed();
    const QString barras = d.text(u"CODBAR"_s).trimmed();
    if (codigo.isEmpty()) {
        kit::MsgInfo(u"Nenhum produto foi escolhido, escolho o produto e tente novamente."_s, kInfo);
        return false;
    }
    // The length is tested first because the check digit is then read at position 12, the last of
    // 13. EAN13_CODIGO pads shorter codes with zeros, so without this test a short one would print
    // as a different code.
    if (barras.size() != 13) {
        kit::MsgInfo(
            u"O código de barras desse produto não é um código de barras EAN13 válido. Um código de "
            u"barras no padrão EAN13 deve ter 13 caracteres"_s,
            kInfo);
        return false;
    }
    // The thirteenth digit must be the one worked out from the code: 7891234567895 passes because
    // its check digit is 5.
    if (DIGITOCODBAR(barras) != barras.mid(12, 1)) {
        kit::MsgInfo(
            u"O código de barras desse produto não é um código de barras EAN13 válido, a impressão de "
            u"etiquetas de códigos de barras é somente para códigos de barras no padrão EAN13."_s,
            kInfo);
        return false;
    }
    const double quant = d.num(u"QUANT"_s);
    // Printing cuts the quantity to a whole number, so anything below 1 would queue a row with no
    // label.
    if (quant < 1) {
        kit::MsgInfo(u"A quantidade de etiquetas deve ser maior que 0."_s, kInfo);
        d.setFocusNow(u"QUANT"_s);
        return false;
    }
    engine::Table& eti = T(u"ETI"_s);
    eti.setOrder(2);
    eti.goTop();
    // Takes the first row in order 2 as the highest number: 8 follows 7, and an empty queue starts
    // at 1. EXCCODBAR finds rows by this number, so two rows must not share one.
    const double numero = eti.eof() ? 1 : eti.num(u"ETI_CODINT"_s) + 1;
    if (!eti.append()) return false;
    eti.setValue(u"ETI_CODINT"_s, numero);
    eti.setValue(u"ETI_CODPRO"_s, PROCOD(codigo));
    // Description, bar code and price are copied into the queue, so a label prints what the dialog
    // showed even if the product changes before printing.
    eti.setValue(u"ETI_DESC"_s, d.text(u"DESC"_s));
    eti.setValue(u"ETI_CODBAR"_s, barras);
    eti.setValue(u"ETI_QUANT"_s, quant);
    eti.setValue(u"ETI_PRECO"_s, d.num(u"PRECO"_s));
    eti.commit();
    eti.unlock();
    // Readies the dialog for the next product. This is reached only after the row was stored; the
    // refusals above leave the typed data in place.
    limpaProduto(d);
    d.setValue(u"QUANT"_s, 1.0);
    d.setFocusNow(u"CODPRO"_s);
    atualizaFila(d);
    return true;
}

bool EXCCODBAR(kit::Dialog& d, int numero) {
    engine::Table& eti = T(u"ETI"_s);
    // 0 is what the grid's handler passes when no row is current.
    if (numero == 0 || eti.eof()) {
        kit::MsgInfo(u"É necessário selecionar as etiquetas que deseja excluir no grid."_s, kInfo);
        return false;
    }
    eti.setOrder(1);
    // Looked up again by number in order 1, so the deletion does not depend on where the table was
    // left. A row already gone is no error: the grid is just refreshed.
    if (eti.seek(double(numero))) {
        eti.deleteRow();
        eti.commit();
    }
    atualizaFila(d);
    return true;
}

void TELA_IMPCODBAR() {
    OPEN_FILES({u"PRO"_s, u"CBA"_s, u"ETI"_s});
    for (const QString& a : {u"PRO"_s, u"CBA"_s, u"ETI"_s}) {
        // All three tables are needed; if one did not open, those that did are closed again and
        // the screen does not appear.
        if (!ISOPEN(a)) {
            CLOSE_ALL();
            return;
        }
    }
    engine::Table& cba = T(u"CBA"_s);
    QStringList modelos;
    cba.setOrder(1);
    // The descriptions serve both as the combo's items and as the keys LE_MODELO_ETIQUETA looks
    // up.
    for (cba.goTop(); !cba.eof(); cba.skip()) modelos << cba.str(u"CBA_Desc"_s).trimmed();
    engine::Table& eti = T(u"ETI"_s);
    eti.setOrder(2);
    eti.goTop();

    // The chosen layout's row as read, for the margins the prints store.
    auto lida = std::make_shared<LinhaLida>();
    kit::Dialog d(u"fImpCodBar"_s, u"Impressão de Códigos de Barras"_s);
    d.size(780, 580);  // the queue's five columns without scrolling
    d.group(u"Configurações das Etiquetas"_s);
    d.field(u"MODELO"_s, u"Modelo da Etiqueta"_s, kit::FieldKind::Combo)
        .items(modelos)
        .value(modelos.value(0))
        .onChange([lida](kit::Dialog& d) { carregaModelo(d, *lida); });
    d.field(u"ME"_s, u"Margem Esquerda(cm)"_s, kit::FieldKind::Number).picture(u"@E 999.999"_s);
    d.field(u"MS"_s, u"Margem Superior(cm)"_s, kit::FieldKind::Number).picture(u"@E 999.999"_s).sameRow();
    d.field(u"LININI"_s, u"Linha de Início"_s, kit::FieldKind::Number)
        .picture(u"@E 999"_s)
        .value(1.0)
        .valid([](kit::Dialog& d) {
            // The limit comes from the hidden row count of the current layout. Choosing a smaller
            // layout later does not change this field, but POSICOES_ETIQUETAS clamps the start to
            // the sheet.
            const double v = d.num(u"LININI"_s);
            return v >= 1 && v <= d.num(u"NLINHAS"_s);
        });
    d.field(u"COLINI"_s, u"Coluna de Início"_s, kit::FieldKind::Number)
        .picture(u"@E 999"_s)
        .value(1.0)
        .sameRow()
        .valid([](kit::Dialog& d) {
            const double v = d.num(u"COLINI"_s);
            return v >= 1 && v <= d.num(u"NCOLUNAS"_s);
        });
    // Invisible fields that keep the layout's number, counts and default margins with the dialog,
    // so handlers need no state of their own for them.
    for (const QString& id : {u"NMODELO"_s, u"NLINHAS"_s, u"NCOLUNAS"_s, u"DME"_s, u"DMS"_s})
        d.field(id, QString(), kit::FieldKind::Number).visible(false);
    d.group(u"Dados das Etiquetas"_s);
    d.field(u"CODPRO"_s, u"Cód.Produto"_s)
        .width(10)
        .valid([](kit::Dialog& d) { return PEGA_PROIMPCODBAR(d, u"CODPRO"_s); })
        .hotKey(Qt::Key_F5, [](kit::Dialog& d) {
            BUSCA_PRO(u"TELA_IMPCODBAR"_s, &d, u"CODPRO"_s);
            // The search works on CODPRO alone, so the lookup is run afterwards to check the
            // product and fill the other fields.
            PEGA_PROIMPCODBAR(d, u"CODPRO"_s);
        });
    d.field(u"CODBAR"_s, u"Cód.Barras"_s)
        .width(14)
        .sameRow()
        .valid([](kit::Dialog& d) { return PEGA_PROIMPCODBAR(d, u"CODBAR"_s); })
        .sideButton(u"BUSCAPRO"_s, u"..."_s, [](kit::Dialog& d) {
            BUSCA_PRO(u"TELA_IMPCODBAR"_s, &d, u"CODPRO"_s);
            PEGA_PROIMPCODBAR(d, u"CODPRO"_s);
        });
    d.setToolTip(u"BUSCAPRO"_s, u"Faz a busca do produto."_s);
    d.field(u"DESC"_s, u"Descrição do Produto"_s, kit::FieldKind::ReadOnly).width(50);
    d.field(u"PRECO"_s, u"Preço de Venda"_s, kit::FieldKind::Number).picture(kMoeda).readOnly();
    d.field(u"QUANT"_s, u"Quantidade"_s, kit::FieldKind::Number)
        .picture(u"@E 999,999"_s)
        .value(1.0)
        .sameRow()
        .valid([](kit::Dialog& d) { return d.num(u"QUANT"_s) > 0; });
    d.group(QString());
    // The grid browses the ETI area itself, so its current row is the table's current record; the
    // delete button reads the number from there.
    kit::Browse& g = d.grid(u"GRID"_s, eti);
    g.column(u"Cód.Prod."_s, u"ETI_CODPRO"_s, QString(), 10);
    g.column(
        u"Descrição do Produto"_s, [](engine::Table& t) { return t.str(u"ETI_DESC"_s).left(25); }, QString(),
        25);
    g.column(u"Cód.Barras"_s, u"ETI_CODBAR"_s, QString(), 14);
    g.column(u"Quant.Etiquetas"_s, u"ETI_QUANT"_s, u"@E 999,999,999"_s, 15);
    g.column(u"P.Venda"_s, u"ETI_PRECO"_s, kMoeda, 17);
    d.button(u"Incluir"_s, u"&Incluir"_s)
        .tooltip(u"Inclui as etiquetas na listagem de impressão."_s)
        .action([](kit::Dialog& d) { INCCODBAR(d); });
    d.button(u"Excluir"_s, u"&Excluir"_s)
        .cancel()
        .tooltip(u"Exclui as etiquetas selecionadas da listagem de impressão."_s)
        .action([](kit::Dialog& d) {
            engine::Table& t = d.browse(u"GRID"_s).table();
            EXCCODBAR(d, t.eof() ? 0 : int(t.num(u"ETI_CODINT"_s)));
        });
    // Shared by both print buttons. The snapshot is passed by reference, so the one refreshed
    // after a print is the one the layout change replaces.
    auto imprime = [lida](kit::Dialog& d, const QString& modo) {
        IMPRIMIRCODBAR(modo, modeloDoDialogo(d), int(d.num(u"LININI"_s)), int(d.num(u"COLINI"_s)), *lida);
        engine::Table& eti = T(u"ETI"_s);
        eti.commit();
        // Removes the rows that IMPRIMIRCODBAR marked as deleted. It runs whatever the result was;
        // after a preview or a cancelled print that function has marked none.
        eti.pack();
        limpaProduto(d);
        atualizaFila(d);
    };
    d.button(u"Preview"_s, u"&Preview"_s).action([imprime](kit::Dialog& d) { imprime(d, u"T"_s); });
    d.button(u"Imprimir"_s, u"I&mprimir"_s).action([imprime](kit::Dialog& d) { imprime(d, u"I"_s); });
    d.button(u"Fechar"_s, u"&Fechar"_s).cancel().action([](kit::Dialog& d) { d.close(0); });
    d.onInit([lida](kit::Dialog& d) {
        // Loads the combo's first layout at the start, so the margins, the row and column limits
        // and the snapshot are in place before the user types. With no layouts on file this shows
        // the missing layout message.
        carregaModelo(d, *lida);
        atualizaFila(d);
        d.setFocusNow(u"CODPRO"_s);
    });
    d.exec();
    // Runs once the dialog has closed, since its grid and handlers use the open areas until then.
    CLOSE_ALL();
}
