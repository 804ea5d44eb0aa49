// Stock level and stock movement reports through the router.
#include "reports2/fixture.h"

using namespace Qt::StringLiterals;

namespace {

class Estoque : public Relatorios2 {
protected:
    void SetUp() override {
        Relatorios2::SetUp();
        linha("GRP", {{"GRP_Codigo", "0001"}, {"GRP_Desc", "ALIMENTOS"}});
        linha("GRP", {{"GRP_Codigo", "0002"}, {"GRP_Desc", "BEBIDAS"}});
        linha("GRF", {{"GRF_Codigo", "0001"}, {"GRF_Desc", "DISTRIBUIDORES"}});
        linha("FOR", {{"FOR_Codigo", "000001"}, {"FOR_Razao", "ALFA DISTRIBUIDORA"}, {"FOR_CODGRU", "0001"}});
        linha("FOR", {{"FOR_Codigo", "000002"}, {"FOR_Razao", "BETA ATACADO"}, {"FOR_CODGRU", "0001"}});
        produto(u"0000000001"_s, u"ARROZ TIPO 1"_s, u"0001"_s, 10, 5, 8, 2, 20, u"A"_s, u"PRAT1"_s);
        produto(u"0000000002"_s, u"FEIJAO"_s, u"0001"_s, 0, 3, 4, 0, 10, u"A"_s);
        produto(u"0000000003"_s, u"CAFE"_s, u"0002"_s, 4, 10, 15, 5, 30, u"A"_s);
        produto(u"0000000004"_s, u"INATIVO"_s, u"0002"_s, 3, 1, 1, 9, 9, u"I"_s);
        produto(u"0000000005"_s, u"SEM GRUPO"_s, u"0009"_s, 1, 2, 3, 0, 5, u"A"_s);
        mov(u"0000000001"_s, u"E"_s, d(2), 10, 50, u"NF1"_s, u"000001"_s);
        mov(u"0000000003"_s, u"E"_s, d(2), 6, 60, u"NF2"_s, u"000002"_s);
        mov(u"0000000001"_s, u"S"_s, d(3), 2, 16, u"VB1"_s);
        mov(u"0000000001"_s, u"T"_s, d(4), 1, 5, u"NF1"_s, u"000001"_s);
        mov(u"0000000003"_s, u"R"_s, d(5), 1, 15, u"VB2"_s);
        mov(u"0000000003"_s, u"S"_s, d(5), 3, 45, u"VB3"_s);
        mov(u"0000000099"_s, u"E"_s, d(6), 7, 70, u"NF9"_s, u"000001"_s);  // product missing
        mov(u"0000000001"_s, u"X"_s, d(6), 1, 1, u"??"_s);                 // unknown operation
    }
    void produto(const QString& cod, const QString& desc, const QString& grupo, double q, double custo,
                 double venda, double emin, double emax, const QString& ai,
                 const QString& local = QString()) {
        linha("PRO", {{"PRO_Codigo", cod},
                      {"PRO_Desc", desc},
                      {"PRO_CodGRU", grupo},
                      {"PRO_Quant", q},
                      {"PRO_PCusto", custo},
                      {"PRO_PVenda", venda},
                      {"PRO_EMin", emin},
                      {"PRO_EMAX", emax},
                      {"PRO_AI", ai},
                      {"PRO_Local", local},
                      {"PRO_Unid", "UN"}});
    }
    void mov(const QString& pro, const QString& op, const QDate& data, double q, double v, const QString& doc,
             const QString& forn = QString()) {
        linha("MMC", {{"MMC_CodPro", pro},
                      {"MMC_Oper", op},
                      {"MMC_Data", data},
                      {"MMC_Quant", q},
                      {"MMC_Valor", v},
                      {"MMC_Doc", doc},
                      {"MMC_CodFor", forn}});
    }
};

TEST_F(Estoque, DISABLED_Dump) {
    const QStringList chaves = qEnvironmentVariable("CHAVES").split(u';');
    for (const QString& k : chaves) {
        script->clear();
        const QStringList p = k.split(u'|');
        PedidoRelatorio r = periodo(d(1), d(31));
        if (p.size() > 1) r.a3 = p[1];
        r.CCODGRP = r.CCODGRF = r.CCODFOR = p.value(1);
        roda(p[0], r);
        qDebug().noquote() << "=====" << k << titulo() << mensagens();
        for (const QString& t : textos()) qDebug().noquote() << t;
    }
}

}  // namespace
