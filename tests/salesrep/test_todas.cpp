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

namespace {

class Todas : public VendasOS {
protected:
    // What the menu's dialog for `chave` would hand the router.
    PedidoRelatorio pedidoDe(const QString& chave) {
        QString tela;
        for (const EntradaMenuRel& e : ENTRADAS_MENU_RELATORIOS())
            if (e.chave == chave) tela = e.rotina;
        PedidoRelatorio p(d(1), d(31));
        if (tela == u"TELA_DATASCLI") p.a3 = "000001";
        if (tela == u"TELA_DATASVEN") p.a3 = "0001";
        if (tela == u"TELA_DATASPRO" || tela == u"TELA_DATASSER") p.a3 = c10(1);
        if (tela == u"TELA_DATASGRC") p.a3 = "0001  ";
        if (tela == u"TELA_DATASGRP") p.a3 = p.CCODGRP = "0001";
        return p;
    }
};

TEST_F(Todas, CadaChaveImprimeOuDizPorQue) {
    povoa();
    script->allowDefaultAnswers();
    const QStringList lista = vbrel::registradas();
    const QSet<QString> nossas(lista.begin(), lista.end());
    EXPECT_EQ(nossas.size(), 99);
    QSet<QString> alcancadas;
    int chaves = 0;
    QFile dump(qEnvironmentVariable("CORVANE_DUMP"));
    const bool despeja = !dump.fileName().isEmpty() && dump.open(QIODevice::WriteOnly);
    for (const QString& chave : CHAVES_RELATORIO()) {
        const auto chamada = RESOLVE_RELATORIO("T", chave, pedidoDe(chave));
        if (!chamada || !nossas.contains(chamada->rotina)) continue;
        ++chaves;
        alcancadas << chamada->rotina;
        script->clear();
        EXPECT_NO_THROW(RELATORIOS("T", chave, pedidoDe(chave))) << chave.toStdString();
        EXPECT_EQ(script->pageJobs().size() + script->messages().size() > 0, true) << chave.toStdString();
        EXPECT_LE(script->pageJobs().size(), 1) << chave.toStdString();
        for (const QString& l : textos())
            if (l != titulo()) {
                EXPECT_LE(l.size(), 80) << chave.toStdString() << ": " << l.toStdString();
            }
        EXPECT_TRUE(engine::areas().aliases().isEmpty()) << chave.toStdString();
        if (despeja) {
            dump.write(("=== " + chave + " -> " + chamada->rotina + " [" + titulo() + "]\n").toUtf8());
            for (const QString& m : mensagens()) dump.write(("  MSG " + m + "\n").toUtf8());
            for (const QString& l : textos()) dump.write(("|" + l + "|\n").toUtf8());
        }
    }
    EXPECT_EQ(alcancadas, nossas);
    EXPECT_GE(chaves, 150);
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
    rel::defineMensagens(&sink);
    int n = 0;
    for (const char* c : chaves) {
        const QString pdf = arquivo(QStringLiteral("r%1.pdf").arg(++n, 2, 10, QLatin1Char('0')));
        DIRECIONA_PDF(pdf);
        kit::setHeadless(false);
        RELATORIOS("T", QString::fromUtf8(c), pedidoDe(QString::fromUtf8(c)));
        kit::setHeadless(true);
        DIRECIONA_PDF(QString());
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << c;
        if (!pasta.isEmpty()) QFile::copy(pdf, QDir(pasta).filePath(QFileInfo(pdf).fileName()));
    }
    rel::defineMensagens(nullptr);
}

}  // namespace
