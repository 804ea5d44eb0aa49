// A fresh program folder with every table, the report routines and the
// router registered, and one small set of counter sales and service orders
// in every status and payment form, quotes and consignments, written
// straight into the tables.
#pragma once

#include <QDate>

#include "common/pictures.h"
#include "printing/motor.h"
#include "printing/relatorios.h"
#include "reports/registra.h"
#include "support/pasta.h"
#include "support/relatorio.h"

// Prepares the program state and the test rows, runs one report at a time and leaves its output to
// be read back. SetUp() readies the folder, defaults and routines but writes no rows; a test gets
// those from povoa(), which works through doc(), item(), orcamento() and linha(). roda() then
// clears the scripted output, sends one key with its period to the router and closes the tables.
// Sales and service orders share the tables VB and IVB and are told apart by "V" or "S", so a
// document is identified by kind and number together.
class VendasOS : public LeituraRelatorio<PastaComTabelas> {
protected:
    void SetUp() override {
        prepara(true);
        AMB_PADROES();
        DEFINEPICTURES();
        // Assigned after AMB_PADROES(), so this value stands whatever the defaults put there.
        AMB().AMB_LOGINSN = QStringLiteral("N");
        REGISTRA_ROTINAS_IMPRESSAO();
        REGISTRA_RELATORIOS();
    }

    // Day first, then month, with the year fixed: d(4) is 4 March 2024 and d(20, 4) is 20 April
    // 2024. A day the month lacks, such as d(31, 4), gives an invalid QDate without any error.
    static QDate d(int dia, int mes = 3) { return QDate(2024, mes, dia); }

    // The default period is the whole of March 2024, which holds the document and closing dates
    // written by povoa(). a3 carries the extra filter of a key, such as a customer or group code,
    // and stays an invalid QVariant for keys without one.
    void roda(const QString& chave, const QDate& de = d(1), const QDate& ate = d(31),
              const QVariant& a3 = {}) {
        // Drops the pages and messages of the preceding report, so a test that calls roda() twice
        // checks just the latest output.
        script->clear();
        RELATORIOS(QStringLiteral("T"), chave, PedidoRelatorio(de, ate, a3));
        CLOSE_ALL();
    }

    // --- rows ------------------------------------------------------------------------
    struct Doc {
        // povoa() fills Doc by position, and vs to con are all QString, so moving or inserting a
        // field here shifts values silently instead of failing to compile.
        QString vs, codigo, cli, ven, situ, forma, con;
        // An empty {} in the initialiser leaves a null date: an open document has no dfin.
        QDate data, dfin, prazo;
        // Stored as given, not computed from the items. In the closed rows valorP = valorT -
        // descPV - descSV, as in the first order: 150 - 1 - 5 = 144.
        double valorT = 0, valorP = 0, descPV = 0, descSV = 0;
    };
    void doc(const Doc& x) {
        linha("VB", {{"VB_VS", x.vs},
                     {"VB_Codigo", x.codigo},
                     {"VB_CodCli", x.cli},
                     {"VB_CodVen", x.ven},
                     {"VB_Situ", x.situ},
                     {"VB_FormaP", x.forma},
                     {"VB_CodCon", x.con},
                     {"VB_Data", x.data},
                     {"VB_DFIN", x.dfin},
                     {"VB_Prazo", x.prazo},
                     {"VB_ValorT", x.valorT},
                     {"VB_ValorP", x.valorP},
                     {"VB_DescPV", x.descPV},
                     {"VB_DescSV", x.descSV}});
    }
    // vs is the kind of the document and tipo the kind of the line: a service order ("S") can hold
    // product lines ("P") as well as service lines ("S").
    void item(const QString& vs, const QString& doc, const QString& tipo, const QString& pro, double q,
              double v, double custo = 0) {
        // Static, so the number runs on across documents and tests in one process instead of
        // restarting. It starts at "001" and goes from "999" to "000".
        static int seq = 0;
        linha("IVB", {{"IVB_VS", vs},
                      {"IVB_CodVB", doc},
                      {"IVB_Tipo", tipo},
                      {"IVB_CodPro", pro},
                      {"IVB_Quant", q},
                      {"IVB_Valor", v},
                      {"IVB_PCusto", custo},
                      {"IVB_Sequen", QStringLiteral("%1").arg(++seq % 1000, 3, 10, QLatin1Char('0'))}});
    }
    static QString c10(int i) { return QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')); }

    // The small set: three customers (one without a group), two product
    // groups, a product missing from the register, sales and service orders
    // in every status and form, one sale and one order with the same number.
    void povoa() {
        // In both group tables the descriptions sort against the codes (0002 ATACADO before 0001
        // VAREJO, 0002 ALIMENTOS before 0001 BEBIDAS), which lets a test tell a sort by
        // description from one by code.
        linha("GRC", {{"GRC_Codigo", "0001"}, {"GRC_Desc", "VAREJO"}});
        linha("GRC", {{"GRC_Codigo", "0002"}, {"GRC_Desc", "ATACADO"}});
        linha("GRP", {{"GRP_Codigo", "0001"}, {"GRP_Desc", "BEBIDAS"}});
        linha("GRP", {{"GRP_Codigo", "0002"}, {"GRP_Desc", "ALIMENTOS"}});
        linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "ANA SILVA"}, {"CLI_CodGRU", "0001"}});
        linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "BRUNO COSTA"}, {"CLI_CodGRU", "0002"}});
        linha("CLI", {{"CLI_Codigo", "000003"}, {"CLI_Nome", "CARLOS SEM GRUPO"}});
        linha("PRO", {{"PRO_Codigo", c10(1)},
                      {"PRO_Desc", "AGUA MINERAL"},
                      {"PRO_CodGRU", "0001"},
                      {"PRO_Unid", "UN"}});
        linha("PRO",
              {{"PRO_Codigo", c10(2)}, {"PRO_Desc", "ARROZ"}, {"PRO_CodGRU", "0002"}, {"PRO_Unid", "KG"}});
        linha("PRO",
              {{"PRO_Codigo", c10(3)}, {"PRO_Desc", "SUCO"}, {"PRO_CodGRU", "0001"}, {"PRO_Unid", "UN"}});
        // The services reuse product codes 1 and 2, so a report that mixes both has to keep the
        // line type next to the code.
        linha("SER", {{"SER_Codigo", c10(1)}, {"SER_Desc", "CONSERTO"}});
        linha("SER", {{"SER_Codigo", c10(2)}, {"SER_Desc", "LIMPEZA"}});
        linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "CARLA"}});
        linha("VEN", {{"VEN_Codigo", "0002"}, {"VEN_Nome", "DIEGO"}});
        linha("CON", {{"CON_CODIGO", "0001"}, {"CON_Nome", "CARTAO"}});

        const QString V = QStringLiteral("V"), S = QStringLiteral("S");
        // Counter sales.
        doc({V, c10(1), "000001", "0001", "F", "V", "", d(1), d(2), {}, 30, 28, 2, 0});
        // The lines add up to the document: 2 x 5 + 1 x 20 = 30, less the discount of 2, gives 28.
        // Having two lines also shows whether a discount is counted per document or per line.
        item(V, c10(1), "P", c10(1), 2, 5, 3);
        item(V, c10(1), "P", c10(2), 1, 20, 12);
        doc({V, c10(2), "000002", "0002", "F", "P", "", d(3), d(3), {}, 15, 15, 0, 0});
        item(V, c10(2), "P", c10(3), 3, 5, 2);
        // Payment form "X" goes with a code in VB_CodCon, here the row 0001 of CON.
        doc({V, c10(3), "000001", "0001", "F", "X", "0001", d(4), d(4), {}, 10, 9, 1, 0});
        item(V, c10(3), "P", c10(1), 2, 5, 3);
        doc({V, c10(4), "000003", "0001", "A", "", "", d(5), {}, {}, 5, 0, 0, 0});
        item(V, c10(4), "P", c10(2), 1, 5, 3);
        // Cancelled, yet it keeps a payment form and a closing date, so a report that looked at
        // VB_DFIN alone would list it.
        doc({V, c10(5), "000002", "0002", "C", "V", "", d(6), d(6), {}, 8, 8, 0, 0});
        item(V, c10(5), "P", c10(2), 1, 8, 4);
        doc({V, c10(6), "000001", "0001", "F", "H", "", d(7), d(7), {}, 5, 5, 0, 0});
        item(V, c10(6), "P", c10(99), 1, 5, 1);  // a product no longer registered
        // Service orders (the first has the number of the first sale).
        doc({S, c10(1), "000001", "0001", "F", "V", "", d(1), d(2), {}, 150, 144, 1, 5});
        // One product and two services, 5 + 100 + 45 = 150, with separate discounts of 1 for
        // products and 5 for services.
        item(S, c10(1), "P", c10(1), 1, 5, 3);
        item(S, c10(1), "S", c10(1), 1, 100, 100);
        item(S, c10(1), "S", c10(2), 1, 45, 45);
        doc({S, c10(2), "000002", "0002", "A", "", "", d(4), {}, d(10), 120, 0, 0, 0});
        item(S, c10(2), "S", c10(1), 1, 80, 80);
        item(S, c10(2), "P", c10(2), 2, 20, 12);
        doc({S, c10(3), "000001", "0001", "C", "P", "", d(5), d(5), {}, 50, 50, 0, 0});
        item(S, c10(3), "S", c10(2), 1, 50, 50);

        // Quotes and consignments.
        orcamento("ORC", c10(1), "000001", "A", d(2), d(10), 50);
        orcamento("ORC", c10(2), "000002", "T", d(3), d(12), 15, c10(2));
        // The date lies in March but the deadline in April, so the default period finds it by date
        // and not by deadline.
        orcamento("ORC", c10(3), "000001", "C", d(4), d(20, 4), 7);
        orcamento("VCO", c10(1), "000001", "A", d(2), d(12), 40);
        orcamento("VCO", c10(2), "000002", "T", d(3), d(9), 15, c10(2), d(5));
        orcamento("VCO", c10(3), "000001", "C", d(4), d(20), 10);
        // These two lines make up the 40 of the open consignment: 4 x 5 + 2 x 10.
        linha("IVC", {{"IVC_CodVCO", c10(1)}, {"IVC_CodPRO", c10(1)}, {"IVC_Quant", 4}, {"IVC_Valor", 5}});
        linha("IVC", {{"IVC_CodVCO", c10(1)}, {"IVC_CodPRO", c10(3)}, {"IVC_Quant", 2}, {"IVC_Valor", 10}});
        linha("IVC", {{"IVC_CodVCO", c10(2)}, {"IVC_CodPRO", c10(2)}, {"IVC_Quant", 1}, {"IVC_Valor", 15}});
        CLOSE_ALL();
    }
    // ORC and VCO share these column names after the prefix, so one routine writes both tables.
    void orcamento(const QString& alias, const QString& cod, const QString& cli, const QString& situ,
                   const QDate& data, const QDate& prazo, double total, const QString& codVB = QString(),
                   const QDate& dtvb = QDate()) {
        const QString p = alias + u'_';
        QVariantMap m{{p + "Codigo", cod},  {p + "CodCli", cli},  {p + "Situ", situ},  {p + "Data", data},
                      {p + "Prazo", prazo}, {p + "Total", total}, {p + "CodVB", codVB}};
        // Written for VCO rows alone; a consignment not turned into a sale gets a null date.
        if (alias == u"VCO") m.insert("VCO_DTVB", dtvb);
        linha(alias, m);
    }
};
