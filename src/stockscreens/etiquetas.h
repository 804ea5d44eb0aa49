// EAN-13 label sheets: the layouts' geometry, where each label of a queue
// falls on the sheets (pure), the drawing of the labels on a page job, the
// per-workstation queue ETI00 and the label screen.
#pragma once

#include <QList>
#include <QString>

#include "data/da_tela.h"

class LinhaLida;

namespace kit {
class Dialog;
class PageJob;
}  // namespace kit

// Geometry of one layout of CBA00, in centimetres from the label's top-left
// corner (positions as down, right).
struct GeometriaEtiqueta {
    double passoLinha = 0, passoColuna = 0;
    int larguraDescricao = 0;  // characters the description is centred in; 0 = none
    double descTopo = 0, descEsquerda = 0;
    double simbTopo = 0, simbEsquerda = 0;
    double modulo = 0, altura = 0;  // module width and bar height
    QString fontePreco;
    double pontosPreco = 0;
    int larguraPreco = 0;
    double precoTopo = 0, precoEsquerda = 0;
};
// Layouts 1 to 8 (others take layout 1's); `comPreco` for 1, 2, 3 and 7.
GeometriaEtiqueta GEOMETRIA_ETIQUETA(int modelo);
bool ETIQUETA_COM_PRECO(int modelo);

// Where the labels go: sheets of `linhas` × `colunas`, starting at the given
// row and column of the first sheet (clamped to the sheet), for a queue whose
// rows ask for `quantidades` labels each, in queue order. One entry per label:
// its sheet (1-based), row, column and the queue row (0-based) it prints.
struct PosicaoEtiqueta {
    int pagina = 1, linha = 1, coluna = 1, item = 0;
    bool operator==(const PosicaoEtiqueta&) const = default;
};
QList<PosicaoEtiqueta> POSICOES_ETIQUETAS(int linhas, int colunas, int linhaInicio, int colunaInicio,
                                          const QList<int>& quantidades);

// A layout as the screen holds it.
struct ModeloEtiqueta {
    int codigo = 0;
    QString descricao;
    int linhas = 0, colunas = 0;
    double me = 0, ms = 0;    // margins in use (cm)
    double dme = 0, dms = 0;  // default margins (cm)
};
// Reads the layout with this description from CBA00 (order 2); false when
// there is none. The table must be open.
bool LE_MODELO_ETIQUETA(const QString& descricao, ModeloEtiqueta& m);

// One queued product.
struct ItemEtiqueta {
    QString descricao;
    QString codBarras;
    double preco = 0;
    int quantidade = 0;
};

// Draws one label of the layout with its top-left corner at (topo, esquerda) cm.
void DESENHA_ETIQUETA(kit::PageJob& job, int modelo, double topoCm, double esquerdaCm,
                      const ItemEtiqueta& item);
// Draws every label of `fila` from the given start, sheet after sheet.
void DESENHA_ETIQUETAS(kit::PageJob& job, const ModeloEtiqueta& m, int linhaInicio, int colunaInicio,
                       const QList<ItemEtiqueta>& fila);

// Prints the queue ETI00 (open): "T" preview, "I" printer after the printer
// dialog. Stores the layout's margins first; with the screen's reading of
// the layout's row (`lida`), a margin left as loaded keeps what another
// station stored, and one both changed stops the print with a warning. A
// preview keeps the queue; a print empties it only once the job was
// accepted. True when a job was delivered.
bool IMPRIMIRCODBAR(const QString& modo, const ModeloEtiqueta& m, int linhaInicio, int colunaInicio,
                    DaTela<LinhaLida> lida);

// The label screen and its actions (fields "CODPRO", "CODBAR", "DESC",
// "PRECO", "QUANT"; the grid "GRID" over ETI00).
void TELA_IMPCODBAR();
bool INCCODBAR(kit::Dialog& d);
bool EXCCODBAR(kit::Dialog& d, int numero);
// The layout chosen in the combo: its rows, columns, margins and the
// tooltips of the margins; false (and a message) when it is not on file.
bool MUDAMODELOETICODBAR(kit::Dialog& d);
// `campo`: "CODPRO" or "CODBAR", the field being left.
bool PEGA_PROIMPCODBAR(kit::Dialog& d, const QString& campo);
