// Every report key of the sales and service-order reports runs once on the
// small fixture: each prints a job or says why not, none throws, and each
// leaves no table open.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "fixture.h"
#include "kit/kit.h"
#include "printing/pagina.h"
#include "reports/menu_relatorios.h"
#include "reports/sales_documentos.h"
#include "support/chaves.h"

namespace {

// Runs the report keys over the rows of povoa() in two ways: through the scripted printer,
// checking what each key leaves behind, and through the real page job for a few keys, checking the
// PDF files. Both tests call povoa() first, because SetUp() writes no rows, and both take their
// requests from pedidoDe(), which adds the filter that a key's dialog would ask for.
// rotinasEsperadas() is the fixed list of routines that the first test compares with those
// registered and with those actually reached.
class Todas : public VendasOS {
protected:
    // What the menu's dialog for `chave` would hand the router.
    PedidoRelatorio pedidoDe(const QString& chave) {
        // Stays empty when the menu has no entry for the key; the request then carries the period
        // alone.
        QString tela;
        for (const EntradaMenuRel& e : ENTRADAS_MENU_RELATORIOS())
            if (e.chave == chave) tela = e.rotina.texto();
        PedidoRelatorio p(d(1), d(31));
        // The codes used here and below belong to finalised documents of povoa(), so the filtered
        // reports have rows to find.
        if (tela == u"TELA_DATASCLI") p.a3 = "000001";
        if (tela == u"TELA_DATASVEN") p.a3 = "0001";
        // c10(1) is a registered product and a registered service, so one value serves both
        // dialogs.
        if (tela == u"TELA_DATASPRO" || tela == u"TELA_DATASSER") p.a3 = c10(1);
        // Two trailing blanks stand for the unfilled part of the dialog's field; the group code in
        // the table is "0001".
        if (tela == u"TELA_DATASGRC") p.a3 = "0001  ";
        // The product group goes into two members of the request: CCODGRP is assigned first and a3
        // takes its value from it.
        if (tela == u"TELA_DATASGRP") p.a3 = p.CCODGRP = "0001";
        return p;
    }
};

// The routines of the sales and service-order reports: sales and products
// sold, statistics, quotes and consigned sales, service orders.
const QSet<QString>& rotinasEsperadas() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A newly registered routine has to be added here too, or the comparison at the start
    // of the first test reports it.
    static const QSet<QString> r = {
        // Sales and products sold.
        "RVENDAS_DATAS", "RVENDAS_DATAS2", "RVENDAS_CLI", "RVENDAS_CLI2", "RVENDAS_IVENDIDOS",
        "RVENDAS_IVENDIDOS2", "RVENDAS_IVENDIDOS_CLI", "RVENDAS_IVENDIDOS_CLI2", "RVENDAS_VEN",
        "RVENDAS_VEN2", "RVENDAS_IVENDIDOSVBOS", "RVENDAS_IVENDIDOS2VBOS", "RVENDAS_IVENDIDOS_CLIVBOS",
        "RVENDAS_IVENDIDOS_CLI2VBOS", "RVENDAS_VEN3", "RVENDASRES_IVENDIDOS", "RVENDASRES_IVENDIDOS2",
        "RVENDASRES_IVENDIDOS_CLI", "RVENDASRES_IVENDIDOS_CLI2", "RVENDASRES_IVENDIDOSVBOS",
        "RVENDASRES_IVENDIDOS2VBOS", "RVENDASRES_IVENDIDOS_CLIVBOS", "RVENDASRES_IVENDIDOS_CLI2VBOS",
        "RVENDAS_IVENDIDOS_VEN", "RVENDAS_IVENDIDOS_VEN2", "RVENDASRES_IVENDIDOS_VEN",
        "RVENDASRES_IVENDIDOS_VEN2", "RVENDAS_IVENDIDOS_GRP", "RVENDAS_IVENDIDOS_GRPPCUSTO",
        "RVENDAS_RESIVENDIDOS_GRP", "RVENDAS_RESIVENDIDOS_GRPPCUSTO", "RVENDAS_IVENDIDOS_UMGRP",
        "RVENDAS_IVENDIDOS_UMGRPPCUSTO", "RVENDAS_RESIVENDIDOS_UMGRP", "RVENDAS_RESIVENDIDOS_UMGRPPCUSTO",
        "RVENDAS_IVENDIDOSUMPRO", "RVENDASGRC", "RVENDASFINALIZADASGRC", "RVENDASUMGRC",
        "RVENDASFINALIZADASUMGRC",
        // Statistics.
        "RSTAT_PROVBOSQUANT", "RSTAT_PROVBOSVALOR", "RSTAT_SERQUANT", "RSTAT_SERVALOR", "RSTAT_CLIVBOS",
        "RSTAT_VENVBOS", "RSTAT_PROVBOSGRP",
        // Quotes and consigned sales.
        "RORC_DATAS", "RORC_PRAZO", "RORC_DATASCLI", "RORC_PRAZOCLI", "RVCO_DATAS", "RVCO_PRAZO",
        "RVCO_DATASCLI", "RVCO_PRAZOCLI", "RVCO_DATAST", "RVCO_DATASTCLI", "RVCOPRODCONSIG",
        "RVCOPRODCONSIGCLI", "RVCORESPRODCONSIG", "RVCORESPRODCONSIGCLI",
        // Service orders.
        "ROS_DATAS", "ROS_DATAS2", "ROS_CLI", "ROS_CLI2", "ROS_SERVICOS", "ROS_SERVICOS_CLI", "ROS_ABERTAS2",
        "ROS_SERVICOS2", "ROS_IVENDIDOSSPRESTADOSOS", "ROS_IVENDIDOSSPRESTADOSVBOS",
        "ROS_IVENDIDOSSPRESTADOSCLIOS", "ROS_IVENDIDOSSPRESTADOSCLIVBOS", "ROSRES_SERVICOS",
        "ROSRES_SERVICOS_CLI", "ROSRES_SERVICOS2", "ROSRES_IVENDIDOSSPRESTADOSOS",
        "ROSRES_IVENDIDOSSPRESTADOSVBOS", "ROSRES_IVENDIDOSSPRESTADOSCLIOS",
        "ROSRES_IVENDIDOSSPRESTADOSCLIVBOS", "ROS_IVENDIDOS_GRP", "ROS_IVENDIDOS_GRPPCUSTO",
        "ROS_RESIVENDIDOS_GRP", "ROS_RESIVENDIDOS_GRPPCUSTO", "ROS_IVENDIDOS_UMGRP",
        "ROS_IVENDIDOS_UMGRPPCUSTO", "ROS_RESIVENDIDOS_UMGRP", "ROS_RESIVENDIDOS_UMGRPPCUSTO",
        "ROSVENDAS_IVENDIDOS_GRP", "ROSVENDAS_IVENDIDOS_GRPPCUSTO", "ROSVENDAS_RESIVENDIDOS_GRP",
        "ROSVENDAS_RESIVENDIDOS_GRPPCUSTO", "ROSVENDAS_IVENDIDOS_UMGRP", "ROSVENDAS_IVENDIDOS_UMGRPPCUSTO",
        "ROSVENDAS_RESIVENDIDOS_UMGRP", "ROSVENDAS_RESIVENDIDOS_UMGRPPCUSTO", "ROS_IVENDIDOSUMPROSER",
        "ROSVB_IVENDIDOSUMPRO", "ROSABERTASPRAZO"};
    return r;
}

TEST_F(Todas, CadaChaveImprimeOuDizPorQue) {
    povoa();
    script->allowDefaultAnswers();
    const QStringList lista = vbrel::registradas();
    // Checked before anything runs: an empty text means that the registered names and the expected
    // ones agree.
    EXPECT_EQ(diferencaDeNomes(rotinasEsperadas(), QSet<QString>(lista.begin(), lista.end())), "");
    QFile dump(qEnvironmentVariable("CORVANE_DUMP"));
    // With the variable unset the file name is empty and open() is not tried. WriteOnly truncates,
    // so the dump holds one run.
    const bool despeja = !dump.fileName().isEmpty() && dump.open(QIODevice::WriteOnly);
    // The first lambda builds the request for a key; the second runs its checks once that key's
    // report is done, while the output can still be read.
    const ChavesRodadas rodadas = rodaCadaChave(
        *script, rotinasEsperadas(), [this](const QString& chave) { return pedidoDe(chave); },
        [&](const QString& chave, const QString& rotina) {
            // Either a page job or a message is enough, since some keys find no rows in the small
            // set.
            EXPECT_EQ(script->pageJobs().size() + script->messages().size() > 0, true);
            EXPECT_LE(script->pageJobs().size(), 1);
            for (const QString& l : textos())
                if (l != titulo()) {
                    // size() counts UTF-16 units, so an accented letter such as "ç" counts as one
                    // column and not as its two UTF-8 bytes. The title is exempt from the limit.
                    EXPECT_LE(l.size(), 80) << l.toStdString();
                }
            // Checked after each key rather than at the end, so a table left open is laid to the
            // report that left it.
            EXPECT_TRUE(engine::areas().aliases().isEmpty());
            if (despeja) {
                dump.write(("=== " + chave + " -> " + rotina + " [" + titulo() + "]\n").toUtf8());
                for (const QString& m : mensagens()) dump.write(("  MSG " + m + "\n").toUtf8());
                for (const QString& l : textos()) dump.write(("|" + l + "|\n").toUtf8());
            }
        });
    // Differs from the first comparison: a routine can be registered and still be reached by no
    // key.
    EXPECT_EQ(diferencaDeNomes(rotinasEsperadas(), rodadas.rotinas), "");
    // A lower bound, so new keys do not break it. It notices keys that vanish while another key
    // still reaches the same routine.
    EXPECT_GE(rodadas.chaves, 150);
}

}  // namespace

namespace {

// One report of each family written to PDF (set CORVANE_PDF_DIR to keep them).
TEST_F(Todas, UmDeCadaFamiliaEmPdf) {
    povoa();
    const char* const chaves[] = {"Vendas Finalizadas I",
                                  "Vendas IVendidos PCusto I",
                                  "Vendas Resumo IVendidos I",
                                  "Vendas IVendidos GRP PCusto I",
                                  "Vendas Finalizadas GRC I",
                                  "Stat Produto VBOS Valor",
                                  "ORC Abertos I",
                                  "Produtos Consignação Data III",
                                  "OS Finalizadas I",
                                  "OS IVendidos SPrestado VBOS I",
                                  "OSVendas IVendidos GRP I"};
    const QString pasta = qEnvironmentVariable("CORVANE_PDF_DIR");
    // The files are written by the real page job: boxes go to a sink meanwhile.
    struct Sink : rel::Mensagens {
        void informacao(const QString&, const QString&) override {}
        void aviso(const QString&, const QString&) override {}
    } sink;
    // sink is a local object, so the pointer has to be withdrawn before the test returns. The
    // checks in the loop are EXPECTs, which do not leave the function early, so the reset at the
    // end is reached.
    rel::defineMensagens(&sink);
    int n = 0;
    for (const char* c : chaves) {
        // The counter gives r01.pdf to r11.pdf, one file per key.
        const QString pdf = arquivo(QStringLiteral("r%1.pdf").arg(++n, 2, 10, QLatin1Char('0')));
        // The target is set and headless mode switched off before the router runs; both are undone
        // right after it, so that later reports are recorded by the script again.
        DIRECIONA_PDF(pdf);
        kit::setHeadless(false);
        // Calls the router directly because roda() builds its own request and has no parameter for
        // CCODGRP, which pedidoDe() may have set.
        RELATORIOS("T", QString::fromUtf8(c), pedidoDe(QString::fromUtf8(c)));
        kit::setHeadless(true);
        DIRECIONA_PDF(QString());
        // QFileInfo::size() is 0 for a file that does not exist, so this catches a missing PDF as
        // well as a nearly empty one.
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << c;
        // QFile::copy() does not overwrite: a file already in that folder under the same name
        // stays as it is.
        if (!pasta.isEmpty()) QFile::copy(pdf, QDir(pasta).filePath(QFileInfo(pdf).fileName()));
    }
    rel::defineMensagens(nullptr);
}

}  // namespace
