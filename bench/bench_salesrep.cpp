// Sales and service-order reports on a large data set: a one-day report of
// each family against the same report on a small data set (the chosen day
// holds the same documents in both), and the products-sold summary of
// 500,000 sale lines rendered to PDF. Prints "ratio <name> <value> <target>".
// CORVANE_BENCH_SCALE (default 1) scales the large set: 100,000 sales of five
// lines, 20,000 service orders of three, 50,000 quotes and consignments.
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>

#include "common/pictures.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "engine/table.h"
#include "printing/motor.h"
#include "printing/pagina.h"
#include "printing/relatorios.h"
#include "reports/registra.h"

#include "apoio.h"

namespace {

using apoio::cod;
using apoio::escala;
using apoio::mede;
using apoio::preenche;


const QDate DIA(2024, 6, 15);  // the day the reports ask for
// Counts documents, not lines: 200 sales of five lines make 1,000 sale lines for the small set.
const int NO_DIA = 200;        // documents of that day in both sets
// Sizes both the product and the service table and bounds the codes written on the lines, so those
// codes stay within the rows that exist.
const int PRODUTOS = 5000;



QDate dataDe(int i) { return apoio::dataDe(i, DIA, NO_DIA); }

// Indexed with i % 4, so the list and that divisor must change together.
const char* const FORMAS[] = {"V", "P", "H", "X"};

// Documents of one kind and their lines.
void documentos(const QString& vs, int n, int linhas, int base) {
    preenche("VB00", n, [&](engine::Table& t, int i) {
        t.setValue("VB_VS", vs);
        // Both callers pass a base of 0, so sales and service orders share code numbers and only
        // VB_VS tells them apart.
        t.setValue("VB_Codigo", cod(base + i, 10));
        t.setValue("VB_CodCli", cod(i % 2000 + 1, 6));
        t.setValue("VB_CodVen", cod(i % 20 + 1, 4));
        t.setValue("VB_Data", dataDe(i));
        t.setValue("VB_DFIN", dataDe(i));
        t.setValue("VB_Prazo", dataDe(i).addDays(5));
        // In each ten documents one is A, one is C and eight are F: 20 gives A, 21 gives C, 22 to
        // 29 give F.
        t.setValue("VB_Situ", i % 10 == 0   ? QStringLiteral("A")
                              : i % 10 == 1 ? QStringLiteral("C")
                                            : QStringLiteral("F"));
        t.setValue("VB_FormaP", QString::fromLatin1(FORMAS[i % 4]));
        t.setValue("VB_CodCon", QStringLiteral("0001"));
        t.setValue("VB_ValorT", 100.0 + i % 50);
        t.setValue("VB_DescPV", double(i % 3));
        t.setValue("VB_DescSV", double(i % 2));
        // Stays 2 below VB_ValorT because both use the same remainder: document 50 has 100 and 98.
        t.setValue("VB_ValorP", 98.0 + i % 50);
    });
    // One flat counter runs over the lines of all documents; the document and the position within
    // it are worked out from k.
    preenche("IVB00", n * linhas, [&](engine::Table& t, int k) {
        // k counts from 1. With five lines, k = 5 gives document 1, position 4, and k = 6 gives
        // document 2, position 0.
        const int i = (k - 1) / linhas + 1, j = (k - 1) % linhas;
        // A service order's first line is a product and the rest are services, so three lines give
        // one P and two S. Sales have products only.
        const bool servico = vs == u"S" && j > 0;
        t.setValue("IVB_VS", vs);
        // Must be formed exactly as VB_Codigo above, or the lines lose their document.
        t.setValue("IVB_CodVB", cod(base + i, 10));
        t.setValue("IVB_Tipo", servico ? QStringLiteral("S") : QStringLiteral("P"));
        // Lines of one document sit 131 codes apart, so they don't repeat a product: document 1
        // takes codes 8, 139, 270 and so on. Service lines draw from the same range, as SER00 has
        // equally many rows.
        t.setValue("IVB_CodPro", cod((i * 7 + j * 131) % PRODUTOS + 1, 10));
        t.setValue("IVB_Quant", 1.0 + j);
        t.setValue("IVB_Valor", 2.5 + k % 40);
        t.setValue("IVB_PCusto", 1.5 + k % 30);
        t.setValue("IVB_Sequen", cod(j + 1, 3));
    });
}

// Quotes and consignments share these column suffixes, so the prefix alone selects the table's
// fields.
void orcamentos(const char* arquivo, const QString& pre, int n) {
    preenche(arquivo, n, [&](engine::Table& t, int i) {
        t.setValue(pre + QStringLiteral("_Codigo"), cod(i, 10));
        t.setValue(pre + QStringLiteral("_CodCli"), cod(i % 2000 + 1, 6));
        t.setValue(pre + QStringLiteral("_Data"), dataDe(i));
        t.setValue(pre + QStringLiteral("_Prazo"), dataDe(i).addDays(10));
        // The three situations take turns: row 3 is T, row 4 is A, row 5 is C.
        t.setValue(pre + QStringLiteral("_Situ"), QString::fromLatin1(i % 3 == 0   ? "T"
                                                                      : i % 3 == 1 ? "A"
                                                                                   : "C"));
        t.setValue(pre + QStringLiteral("_Total"), 50.0 + i % 100);
    });
}

// A program folder with every table: `grande` fills the large set.
void monta(bool grande) {
    REGISTRA_FUNCOES_INDICE();
    // Zero makes every scaled count below vanish and leaves the NO_DIA documents.
    const double s = grande ? escala() : 0;
    for (const char* f :
         {"VB00", "IVB00", "PRO00", "CLI00", "GRP00", "GRC00", "SER00", "ORC00", "VCO00", "IVC00"})
        CRIA_TABELA(*tabelaPorArquivo(QString::fromLatin1(f)));
    preenche("CLI00", 2000, [](engine::Table& t, int i) {
        t.setValue("CLI_Codigo", cod(i, 6));
        t.setValue("CLI_Nome", QStringLiteral("CLIENTE %1").arg(i));
        // Groups 1 to 10, the ten rows that GRC00 receives next.
        t.setValue("CLI_CodGRU", cod(i % 10 + 1, 4));
    });
    preenche("GRC00", 10, [](engine::Table& t, int i) {
        t.setValue("GRC_Codigo", cod(i, 4));
        t.setValue("GRC_Desc", QStringLiteral("GRUPO DE CLIENTES %1").arg(i));
    });
    preenche("GRP00", 30, [](engine::Table& t, int i) {
        t.setValue("GRP_Codigo", cod(i, 4));
        // Descriptions count down while codes count up (code 1 is GRUPO 30, code 30 is GRUPO 1),
        // so ordering by one differs from ordering by the other.
        t.setValue("GRP_Desc", QStringLiteral("GRUPO %1").arg(31 - i));
    });
    preenche("PRO00", PRODUTOS, [](engine::Table& t, int i) {
        t.setValue("PRO_Codigo", cod(i, 10));
        // 7919 and 5000 share no factor, so each product gets a number of its own, out of code
        // order: product 1 gets 2919, product 2 gets 838.
        t.setValue("PRO_Desc", QStringLiteral("PRODUTO %1 AÇÚCAR").arg(i * 7919 % PRODUTOS));
        t.setValue("PRO_Unid", QStringLiteral("UN"));
        t.setValue("PRO_CodGRU", cod(i % 30 + 1, 4));
        t.setValue("PRO_AI", QStringLiteral("A"));
    });
    preenche("SER00", PRODUTOS, [](engine::Table& t, int i) {
        t.setValue("SER_Codigo", cod(i, 10));
        t.setValue("SER_Desc", QStringLiteral("SERVIÇO %1").arg(i));
    });
    // At scale 1 this makes 100,200 sales and 501,000 lines. The line count printed in main
    // repeats these figures and must follow them.
    documentos(QStringLiteral("V"), NO_DIA + int(100000 * s), 5, 0);
    documentos(QStringLiteral("S"), NO_DIA + int(20000 * s), 3, 0);
    orcamentos("ORC00", QStringLiteral("ORC"), NO_DIA + int(50000 * s));
    orcamentos("VCO00", QStringLiteral("VCO"), NO_DIA + int(50000 * s));
    // Two lines per consignment, so the count must stay twice the one given for VCO00 above; a
    // larger one would leave lines without a header.
    preenche("IVC00", 2 * (NO_DIA + int(50000 * s)), [](engine::Table& t, int k) {
        // Pairs the lines: k = 1 and 2 belong to consignment 1, k = 3 and 4 to consignment 2.
        t.setValue("IVC_CodVCO", cod((k + 1) / 2, 10));
        t.setValue("IVC_CodPRO", cod(k % PRODUTOS + 1, 10));
        t.setValue("IVC_Quant", 1.0 + k % 4);
        t.setValue("IVC_Valor", 3.0 + k % 20);
        // Odd k gives 2 and even k gives 1, so each pair has distinct numbers, with the higher one
        // appended first.
        t.setValue("IVC_Sequen", cod(k % 2 + 1, 3));
    });
    CRIA_ARQUIVOS(nullptr);
}



struct Caso {
    const char* nome;
    const char* chave;
    // Optional third argument of the request; null means that the report is asked for by dates
    // alone.
    const char* a3;
};
const Caso CASOS[] = {
    {"vendas_lista_um_dia", "Vendas Finalizadas I", nullptr},
    {"vendas_cliente_um_dia", "Vendas Finalizadas CLI I", "000002"},
    {"produtos_vendidos_um_dia", "Vendas IVendidos I", nullptr},
    {"resumo_produtos_um_dia", "Vendas Resumo IVendidos I", nullptr},
    {"produtos_grupos_um_dia", "Vendas IVendidos GRP I", nullptr},
    {"vendas_grupos_clientes_um_dia", "Vendas Finalizadas GRC I", nullptr},
    {"estatistica_um_dia", "Stat Produto VBOS Quant", nullptr},
    {"orcamentos_um_dia", "ORC Abertos I", nullptr},
    {"consignacao_produtos_um_dia", "Produtos Consignação Data I", nullptr},
    {"os_lista_um_dia", "OS Finalizadas I", nullptr},
    {"os_servicos_um_dia", "OS Servicos Data I", nullptr},
    {"os_grupos_um_dia", "OS IVendidos GRP I", nullptr},
};
// Taken from the table, so a case added to it reaches the result arrays and the loops by itself.
constexpr int N = int(sizeof(CASOS) / sizeof(CASOS[0]));

// The choice of constructor keeps a null a3 from being turned into a string argument.
PedidoRelatorio pedido(const Caso& c) {
    return c.a3 ? PedidoRelatorio(DIA, DIA, QString::fromLatin1(c.a3)) : PedidoRelatorio(DIA, DIA);
}

// Boxes would stop the run: they are printed instead.
struct Diz : rel::Mensagens {
    void informacao(const QString& t, const QString&) override {
        std::printf("message: %s\n", qPrintable(t));
    }
    void aviso(const QString& t, const QString&) override { std::printf("message: %s\n", qPrintable(t)); }
    // Answers no to every question, so a report that asks one carries on without waiting for
    // input.
    bool pergunta(const QString& t, const QString&) override {
        std::printf("question: %s\n", qPrintable(t));
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    REGISTRA_ROTINAS_IMPRESSAO();
    REGISTRA_RELATORIOS();
    // Handed over by address, so it has to live as long as reports may run; as a local of main it
    // outlasts every measurement.
    Diz diz;
    rel::defineMensagens(&diz);

    double pequeno[N] = {}, grande[N] = {};
    double resumo = 0;
    {
        // Scoped so that the small folder object is gone before the large set is built.
        apoio::PastaBench p(false, monta);
        const QString pdf = QDir(p.dir.path()).filePath(QStringLiteral("r.pdf"));
        // Keys are read as UTF-8 because one of them holds accented letters, which Latin-1
        // decoding would garble.
        for (int i = 0; i < N; ++i)
            pequeno[i] = mede(QString::fromUtf8(CASOS[i].chave), pedido(CASOS[i]), pdf);
    }
    {
        const auto t0 = std::chrono::steady_clock::now();
        apoio::PastaBench p(true, monta);
        std::printf("large set built in %.1f s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        const QString pdf = QDir(p.dir.path()).filePath(QStringLiteral("r.pdf"));
        for (int i = 0; i < N; ++i)
            grande[i] = mede(QString::fromUtf8(CASOS[i].chave), pedido(CASOS[i]), pdf);
        // Every sale of the three years: 500,000 lines summed per product.
        resumo = mede(QStringLiteral("Vendas Resumo IVendidos I"),
                      PedidoRelatorio(DIA.addDays(-600), DIA.addDays(600)), pdf, 1);
    }
    for (int i = 0; i < N; ++i) {
        std::printf("%s small %.4f s large %.4f s\n", CASOS[i].nome, pequeno[i], grande[i]);
        // A small time of 0 gives 0.0 instead of a division by zero.
        std::printf("ratio %s %.3f 2\n", CASOS[i].nome, pequeno[i] > 0 ? grande[i] / pequeno[i] : 0.0);
    }
    // Worked out from the scale, not counted: 5 × 100,000 + 5 × 200 = 501,000 at scale 1.
    std::printf("products-sold summary of %d sale lines to PDF %.3f s\n",
                5 * int(100000 * escala()) + 5 * NO_DIA, resumo);
    // The name keeps its 500000 at any scale; the value is seconds, against a target of 5.
    std::printf("ratio resumo_500000_linhas_pdf_segundos %.3f 5\n", resumo);
    return 0;
}
