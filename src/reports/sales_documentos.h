// What the sales and service-order reports share: one walk over the
// documents of VB00 (counter sales "V", service orders "S" or both) chosen by
// date, finalisation date or deadline, for every customer, one customer or
// one salesperson, with their lines from IVB00; the lookups the lines print;
// and the small formatting helpers (quantity pictures, totals, margins).
// The families (sales_*.cpp, service_*.cpp) are written on it.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "common/routines.h"
#include "engine/table.h"
#include "printing/motor.h"

namespace vbrel {

// --- the documents ----------------------------------------------------------

struct Doc {
    QString vs, codigo, codCli, codVen, situ, formaP, codCon;
    QDate data, dfin, prazo;
    double valorT = 0, valorP = 0, descPV = 0, descSV = 0;
};

struct Item {
    QString vs, codVB, codPro, tipo;
    double quant = 0, valor = 0, pcusto = 0;
    double total() const { return valor * quant; }
    double custo() const { return pcusto * quant; }
};

// Which date chooses the documents.
enum class Por { Data, Finalizacao, Prazo };

struct Selecao {
    QString tipo;  // "V", "S"; empty: both kinds (finalisation date only)
    Por por = Por::Finalizacao;
    QString cliente;   // one customer (orders 4, 10, 13, 15)
    QString vendedor;  // one salesperson (orders 6, 11)
};

// The tables a report reads, each opened on a handle of its own the first
// time it is asked for, so a report opens only what it reads.
class Fontes {
public:
    engine::Table& tab(const QString& alias);
    // Names by code (blanks of the field's width when absent).
    QString nomeCli(const QString& c) { return nomes(QStringLiteral("CLI"), QStringLiteral("CLI_Nome"))(c); }
    QString nomeVen(const QString& c) { return nomes(QStringLiteral("VEN"), QStringLiteral("VEN_Nome"))(c); }
    QString nomeCon(const QString& c) { return nomes(QStringLiteral("CON"), QStringLiteral("CON_Nome"))(c); }
    QString descPro(const QString& c) { return nomes(QStringLiteral("PRO"), QStringLiteral("PRO_Desc"))(c); }
    QString descSer(const QString& c) { return nomes(QStringLiteral("SER"), QStringLiteral("SER_Desc"))(c); }
    QString descGrp(const QString& c) { return nomes(QStringLiteral("GRP"), QStringLiteral("GRP_Desc"))(c); }
    QString descGrc(const QString& c) { return nomes(QStringLiteral("GRC"), QStringLiteral("GRC_Desc"))(c); }
    // Product or service by the line type ("P" product, else service).
    QString descPS(const QString& c, const QString& tipo) { return tipo == u"P" ? descPro(c) : descSer(c); }
    rel::Nomes& nomes(const QString& alias, const QString& campo);

private:
    std::map<QString, std::unique_ptr<engine::Table>> tabelas;
    std::map<QString, std::unique_ptr<rel::Nomes>> caches;
};

// The documents of a period in the order of their date kind. A blank end
// date selects nothing.
class Documentos {
public:
    Documentos(Fontes& f, const Selecao& s, const QDate& de, const QDate& ate);
    ~Documentos();
    bool vazia();
    void paraCada(const std::function<void(const Doc&)>& fn);
    // True when some document of the range passes `fn` (the walk stops there).
    bool algum(const std::function<bool(const Doc&)>& fn);
    // The lines of `d` in the order entered: all of them, or only products
    // ("P") or services ("S").
    void itens(const Doc& d, const QString& tipoLinha, const std::function<void(const Item&)>& fn);

private:
    Doc le() const;
    Fontes& f;
    engine::Table& vb;
    engine::Table* ivb = nullptr;
    bool nada = false;
    int p[16] = {};
    int pi[8] = {};
};

// The order of VB00 and the bounds of a selection.
int ordemDe(const Selecao& s);

// --- formatting ---------------------------------------------------------------

// Quantity pictures AMB_PICTUREQ10..15.
QString Q(double q, int largura);
// "@E 999,999,999.99" and friends by their width: 9, 10, 12, 13, 14.
QString V(double v, int largura = 14);
// A totals line: the label (dots and colon optional) padded with dots to 65,
// ":", the amount "@E 999,999,999.99".
QString T(const QString& rotulo, double v);
// The same with a percentage "@E 9,999,999.99 %".
QString TP(const QString& rotulo, double v);
// Margin: value x 100 / cost - 100 (a cost of 0 divides to 0: -100).
double margem(double valor, double custo);
// Entity line "Cliente:" + code + "/" + name and friends.
QString entidade(const QString& rotulo, const QString& codigo, const QString& nome);
// Stored code of a group from a dialog (trimmed, cut to 4).
QString codGrupo(const QString& c);

// The missing-product box of the grouped reports, once per product.
QString produtoNaoEncontrado(const QString& codigo);

// --- one line per document (sale and service-order lists) ------------------------

struct Lista {
    Selecao sel;
    QString titulo, cabecalho;
    QString vazio;         // nothing in the range
    QString nenhum;        // no document passes `filtro` (empty: no such check)
    QStringList entidade;  // bold lines under the period line, every page
    std::function<bool(const Doc&)> filtro;
    std::function<QString(Fontes&, Documentos&, const Doc&)> linha;
    // What the totals add (both optional).
    std::function<double(Documentos&, const Doc&)> valor;
    std::function<double(const Doc&)> desconto;
    // The totals lines from the summed discount and value; null: none.
    std::function<QStringList(double desc, double valor)> totais;
    bool regraNoFim = false;  // a rule after the last row also without totals
};
void lista(Fontes& f, const QString& modo, const QDate& de, const QDate& ate, const Lista& l);

// Status words of titles ("Finalizadas", "Canceladas", "Em Aberto", feminine
// or masculine) and payment-form words of titles ("A Vista"... "Com Cheque"
// or "com Cheque") and of messages ("a vista"...).
QString nomeSituacao(const QString& situ, bool feminino);
QString formaTitulo(const QString& forma, bool comMaiuscula);
QString formaMensagem(const QString& forma);

// --- one line per document line, or per item summed ------------------------------

// What the item reports add: all values, products' and services' apart,
// costs, quantities and the discounts of the documents walked.
struct Somas {
    double valor = 0, produtos = 0, servicos = 0, custo = 0, quant = 0, desc = 0;
    void soma(const QString& tipo, double v, double c, double q);
};

struct Itens {
    Selecao sel;
    QString titulo, cabecalho;
    QString vazio;   // nothing in the range
    QString nenhum;  // no finalised document passes `filtroDoc` (empty: no such check)
    QString nada;    // summaries: nothing summed (empty: no such check)
    QStringList entidade;
    bool entidadeAcima = false;  // the entity line above the period line
    QString tipoLinha;           // "", "P" or "S"
    bool umItem = false;         // only the lines of the item `soCodigo`
    QString soCodigo;
    bool porTipo = false;                       // summaries: a product and a service with one code apart
    std::function<bool(const Doc&)> filtroDoc;  // besides the status "F"
    std::function<double(const Doc&)> desconto;
    // Detail lists: the line of a document line. Summaries: the line of a row.
    std::function<QString(Fontes&, const Doc&, const Item&)> linha;
    std::function<QString(const rel::LinhaTRE&)> linhaResumo;
    std::function<QStringList(const Somas&)> totais;
};
// One line per document line of the finalised documents.
void itens(Fontes& f, const QString& modo, const QDate& de, const QDate& ate, const Itens& x);
// One line per item, summed (TRE00 order 8, or 6 with the line type), read
// back by description (order 3).
void resumo(Fontes& f, const QString& modo, const QDate& de, const QDate& ate, const Itens& x);

// Register a routine of these families (mode, dates and the further
// arguments handed by the router as texts).
void registra(NomeRotina nome, std::function<void(const QVariantList&)> fn);
QStringList registradas();

// Registration of each family.
void registraListasVendas();
void registraItensVendas();
void registraGrupos();
void registraGruposClientes();
void registraEstatisticas();
void registraOrcamentos();
void registraListasOS();
void registraItensOS();

}  // namespace vbrel

// Registers every sales and service-order report.
void registraRelatoriosVendasOS();
