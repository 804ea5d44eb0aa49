// A program folder with every table, a customer, a salesperson at 5 %, two
// products and an agreement; helpers to open sales and read rows back.
#pragma once

#include "common/numeros.h"
#include "documents/documento.h"
#include "support/pasta.h"
#include "support/sem_tela.h"

// Fills a program folder with fixed master rows before each test, then lets a test open a
// document, finalise it and read the stored rows back. The code returned by venda or vendaGravada
// goes to finaliza with a request built by pedido, and the counting, summing and field readers
// then check what was written. The readers share the tables reached through T, and each resets
// scope and order and moves the current record. A test that holds a table reference must therefore
// position it again after calling one.
class Documentos : public PastaComTabelas {
protected:
    void SetUp() override {
        prepara(true);
        AMB_PADROES();
        // Both switches are set after AMB_PADROES, so these values stand whatever that call put
        // there.
        AMB().AMB_LOGINSN = QStringLiteral("N");
        AMB().AMB_BAIXARPROVB = QStringLiteral("N");
        linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "CLIENTE UM"}, {"CLI_AI", "A"}});
        linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "VENDEDOR UM"}, {"VEN_ComiP", 5.0}});
        produto("1", 100, 10.0, "7890000000017");
        produto("2", 100, 50.0);
        linha("CON", {{"CON_CODIGO", "0001"},
                      {"CON_Nome", "CARTAO"},
                      {"CON_NMaxP", 3.0},
                      {"CON_Quitar", "S"},
                      {"CON_TarR", 2.0},
                      {"CON_TarP", 0.0},
                      {"CON_AI", "A"},
                      {"CON_DivTar", "S"}});
    }

    const doc::Perfil& P() { return doc::PERFIL_VENDA(); }
    engine::Table& T(const QString& alias) { return abre(alias); }

    // The code passes through PROCOD here and again in estoque, so a test can use the short form
    // "1" in both. Cost is half the price: product 1 at 10.0 gets a cost of 5.0.
    void produto(const QString& codigo, double quant, double preco, const QString& barras = QString()) {
        linha("PRO", {{"PRO_Codigo", PROCOD(codigo)},
                      {"PRO_Desc", "PRODUTO " + codigo},
                      {"PRO_Quant", quant},
                      {"PRO_PVenda", preco},
                      {"PRO_PCusto", preco / 2},
                      {"PRO_CodBar", barras},
                      {"PRO_AI", "A"},
                      {"PRO_Unid", "UN"}});
    }

    // An open sale with lines (product, quantity, price).
    QString venda(const QList<std::tuple<QString, double, double>>& linhas, const QString& codVen = "0001",
                  const QString& codCli = "000001", const QDate& data = QDate(2016, 1, 10)) {
        doc::Cabecalho c{QString(), data, semTelaCli(codCli), semTelaVen(codVen)};
        bool trocou = false;
        Relato logs;
        // The code starts empty and is read back from c after this call; the lines and the caller
        // use that one.
        EXPECT_TRUE(doc::novoCabecalho(P(), c, trocou, logs).ok);
        QString seq = "000";
        for (const auto& [pro, q, v] : linhas) {
            bool achou = true;
            const Resultado r =
                doc::incluiLinha(P(), c.codigo, doc::Linha{semTelaPro(pro), q, v}, seq, achou, semTela);
            // EXPECT rather than ASSERT, because a function that returns a value cannot use
            // ASSERT. A refused line is reported and the remaining lines are still tried.
            EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
        }
        return c.codigo;
    }

    // An open sale (or document of `perfil`) whose lines were stored as they
    // are, without the checks of line entry (one entered before the screens'
    // limit was checked).
    QString vendaGravada(const QList<std::tuple<QString, double, double>>& linhas,
                         const doc::Perfil& perfil = doc::PERFIL_VENDA()) {
        doc::Cabecalho c{QString(), QDate(2016, 1, 10), semTelaCli("000001"), semTelaVen("0001")};
        bool trocou = false;
        Relato logs;
        EXPECT_TRUE(doc::novoCabecalho(perfil, c, trocou, logs).ok);
        // Lines are numbered from 1 and padded to three digits: 001, 002, and 010 for the tenth.
        // The cost stored is half the line's own price, not the product's cost, so product 1
        // entered at 8.0 gets 4.0.
        int n = 0;
        for (const auto& [pro, q, v] : linhas)
            linha("IVB", {{"IVB_CodVB", c.codigo},
                          {"IVB_CodPro", PROCOD(pro)},
                          {"IVB_Quant", q},
                          {"IVB_Valor", v},
                          {"IVB_Tipo", "P"},
                          {"IVB_PCusto", v / 2},
                          {"IVB_Sequen", QString::number(++n).rightJustified(3, u'0')},
                          {"IVB_Baixou", "N"},
                          {"IVB_VS", perfil.tipo}});
        return c.codigo;
    }

    doc::Pedido pedido(const QString& forma, double total) {
        // Customer, salesperson and date match the defaults of venda; a test that opens its sale
        // with others must change them here too.
        doc::Pedido p{.lida = semTela, .documento = semTela};
        p.forma = forma;
        p.data = QDate(2016, 1, 10);
        p.dataDocumento = QDate(2016, 1, 10);
        p.codCli = "000001";
        p.codVen = "0001";
        p.total = total;
        return p;
    }

    Resultado finaliza(const QString& codigo, const doc::Pedido& p, Relato* rel = nullptr) {
        Relato r;
        // Works on the sale profile only; a document of another profile goes to doc::finaliza
        // directly. Without rel, the report is dropped.
        return doc::finaliza(P(), codigo, p, rel ? *rel : r);
    }

    // Visible rows of a table; with a filter, only those it accepts.
    int linhas(const QString& alias, const std::function<bool(engine::Table&)>& f = {}) {
        engine::Table& t = T(alias);
        // A scope or order left by an earlier reader would otherwise decide which rows this walk
        // meets.
        t.clearScope();
        t.setOrder(0);
        int n = 0;
        for (t.goTop(); !t.eof(); t.skip())
            if (!f || f(t)) ++n;
        return n;
    }
    double soma(const QString& alias, const QString& campo,
                const std::function<bool(engine::Table&)>& f = {}) {
        engine::Table& t = T(alias);
        t.clearScope();
        t.setOrder(0);
        double s = 0;
        for (t.goTop(); !t.eof(); t.skip())
            if (!f || f(t)) s += t.num(campo);
        // Rounded once, on the total, so that binary residue from adding doubles does not upset an
        // exact comparison.
        return ARRED(s);
    }
    QString vb(const QString& codigo, const QString& campo) {
        engine::Table& t = T("VB");
        t.clearScope();
        t.setOrder(1);
        // The key is the type letter followed by the code, so only sales are found here;
        // cabecalhoGravado takes the letter from the profile.
        EXPECT_TRUE(t.seek("V" + codigo));
        return t.value(campo).toString().trimmed();
    }
    double vbn(const QString& codigo, const QString& campo) {
        engine::Table& t = T("VB");
        t.clearScope();
        t.setOrder(1);
        EXPECT_TRUE(t.seek("V" + codigo));
        return t.num(campo);
    }
    double estoque(const QString& codigo) {
        engine::Table& t = T("PRO");
        t.clearScope();
        t.setOrder(1);
        EXPECT_TRUE(t.seek(PROCOD(codigo)));
        return t.num("PRO_Quant");
    }

    // The header row of a document, every field, as stored.
    QStringList cabecalhoGravado(const doc::Perfil& perfil, const QString& codigo) {
        engine::Table& t = T("VB");
        t.clearScope();
        t.setOrder(1);
        QStringList l;
        // An empty list means that no header was found.
        if (!t.seek(perfil.tipo + codigo)) return l;
        for (int i = 0; i < t.fieldCount(); ++i) l << t.value(i).toString();
        return l;
    }

    // A finalisation refused in the words `texto` that wrote nothing: the
    // document still open, its header row as it was and no amount to pay
    // stored, and no row added to the cash book, instalments, cheques,
    // agreement entries, commissions or stock journal. Leaves VB on the
    // document's header.
    void recusadaSemGravar(const doc::Perfil& perfil, const QString& codigo, const doc::Pedido& p,
                           const QString& texto) {
        const QStringList tabelas = {"FLU", "REC", "CHE", "LCO", "CCV", "MMC"};
        QList<int> antes;
        // Counted before the finalisation, since the check is on the difference and the tables may
        // already hold rows.
        for (const QString& t : tabelas) antes << linhas(t);
        const QStringList cabecalho = cabecalhoGravado(perfil, codigo);
        // Two missing headers would compare equal below, so the document must exist first. ASSERT
        // leaves this helper only; the calling test goes on.
        ASSERT_FALSE(cabecalho.isEmpty()) << codigo.toStdString();
        Relato rel;
        const Resultado r = doc::finaliza(perfil, codigo, p, rel);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, texto);
        EXPECT_EQ(cabecalhoGravado(perfil, codigo), cabecalho);
        // The comparison above has just sought the header again, and the next two reads rely on
        // that position. They also catch a document that was already closed beforehand, which an
        // unchanged header alone would let through.
        engine::Table& vb = T("VB");
        EXPECT_EQ(vb.str("VB_Situ"), "A");
        EXPECT_EQ(vb.num("VB_ValorP"), 0);
        for (int i = 0; i < tabelas.size(); ++i)
            EXPECT_EQ(linhas(tabelas[i]), antes[i]) << tabelas[i].toStdString();
    }

public:
    // The texts are captured by copy, so the filter can outlive the arguments. Only the stored
    // value is trimmed: a valor with outer blanks never matches.
    static std::function<bool(engine::Table&)> campo(const QString& nome, const QString& valor) {
        return [nome, valor](engine::Table& t) { return t.str(nome).trimmed() == valor; };
    }
};
