// One detail line per layout family, as printed, and the edge cases the
// lists have in common (selection by the right date, empty lists with 0,00).
#include <QRegularExpression>

#include "common/routines.h"
#include "fixture.h"
#include "support/quebras.h"

namespace {
const QDate D1(2026, 3, 1), D2(2026, 3, 31);
}

// The good-for date is in February and the clearing date in March, so the cheque can appear in a
// March list only if the clearing date selects it.
TEST_F(Relatorios, ChequesBaixadosPelaDataDeBaixaELinhaDe80Colunas) {
    linha("CLI",
          {{"CLI_Codigo", "000007"}, {"CLI_Nome", "MARIA DA SILVA SOUZA E FILHOS LTDA"}, {"CLI_AI", "A"}});
    linha("CHE", {{"CHE_Codigo", "0000000001"},
                  {"CHE_BOMP", QDate(2026, 2, 10)},
                  {"CHE_DBaixa", QDate(2026, 3, 5)},
                  {"CHE_CodCli", "000007"},
                  {"CHE_Situ", "B"},
                  {"CHE_DOC", "0000000123"},
                  {"CHE_Valor", 1234.5}});
    CLOSE_ALL();
    roda("Cheques Recebidos Baixados I", PedidoRelatorio(D1, D2));
    ASSERT_TRUE(job());
    const QStringList t = textos();
    EXPECT_TRUE(t.contains("Relatório de Cheques Recebidos Baixados"));
    EXPECT_TRUE(
        t.contains("Código     Cliente                              D.Baixa    Documento       Valor"));
    // The name is cut to 29 characters, losing "LTDA". The widths add up to 80: code 10, blank,
    // client code and slash 7, name 29, blank, date 10, blank, document 10, and 11 for the amount
    // with its leading blanks.
    const QString l = "0000000001 000007/MARIA DA SILVA SOUZA E FILHOS 05/03/2026 0000000123   1.234,50";
    EXPECT_EQ(l.size(), 80);
    EXPECT_TRUE(t.contains(l)) << t.join("\n").toStdString();
    EXPECT_TRUE(
        t.contains("Valor Total de Cheques Baixados..................................:      1.234,50"));

    // A period whose cheques are all open, asked for "Voltaram", prints an
    // empty list with 0,00 (open, bounced and cancelled go by good-for date).
    linha("CHE", {{"CHE_Codigo", "0000000002"},
                  {"CHE_BOMP", QDate(2026, 3, 20)},
                  {"CHE_CodCli", "000007"},
                  {"CHE_Situ", "A"},
                  {"CHE_Valor", 10}});
    CLOSE_ALL();
    script->clear();
    roda("Cheques Recebidos Voltaram I", PedidoRelatorio(D1, D2));
    // An empty cheque list is still printed, with no message, unlike the cash report over a period
    // without movement.
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_TRUE(textos().contains(
        "Valor Total de Cheques que Voltaram..............................:          0,00"));
}

// The only row of the period is a credit, so the debit report opens its job but lists nothing and
// totals 0,00.
TEST_F(Relatorios, SomenteDebitosDeUmPeriodoSoDeCreditos) {
    caixa(QDate(2026, 3, 2), "C", 80, "Venda");
    roda("Fluxo D I", PedidoRelatorio(D1, D2));
    ASSERT_TRUE(job());
    EXPECT_TRUE(textos().contains("Relatório de Caixa (Somente Débitos)"));
    EXPECT_TRUE(textos().contains(
        "Valor Total de Débitos...........................................:          0,00"));
    EXPECT_TRUE(textos().filter("Venda").isEmpty());
}

TEST_F(Relatorios, ListaDePrecosIVComMargemNegativaESemInativos) {
    // Codes are right-aligned in ten characters, here and in the printed line. Price and cost are
    // both zero, so the line must come out with 0,00 in both columns and the margin must keep its
    // minus sign.
    linha("PRO", {{"PRO_Codigo", "         1"},
                  {"PRO_Desc", "CANETA"},
                  {"PRO_Unid", "UN"},
                  {"PRO_AI", "A"},
                  {"PRO_PVenda", 0},
                  {"PRO_Margem", -100},
                  {"PRO_PCusto", 0}});
    // This product has a price but is inactive, which alone must keep it off the list.
    linha("PRO", {{"PRO_Codigo", "         2"}, {"PRO_Desc", "LAPIS"}, {"PRO_AI", "I"}, {"PRO_PVenda", 1}});
    CLOSE_ALL();
    roda("Lista Precos IV Cod");
    ASSERT_TRUE(job());
    const QStringList t = textos();
    EXPECT_TRUE(t.contains("Lista de Preços IV(Ord.Código)"));
    EXPECT_TRUE(t.contains("         1 " + QString("CANETA").leftJustified(32) +
                           " UN        0,00  -100,00 %       0,00"))
        << t.join("\n").toStdString();
    EXPECT_TRUE(t.filter("LAPIS").isEmpty());
}

TEST_F(Relatorios, ProdutosPerguntaPelosInativosComNaoComoPadrao) {
    linha("PRO", {{"PRO_Codigo", "         1"}, {"PRO_Desc", "CANETA"}, {"PRO_AI", "A"}});
    linha("PRO", {{"PRO_Codigo", "         2"}, {"PRO_Desc", "LAPIS"}, {"PRO_AI", "I"}});
    CLOSE_ALL();
    // The answer is queued before the run because the question is asked while the report is
    // starting; true here means that inactive products are wanted.
    script->answer(true);
    roda("Produtos Cod I");
    ASSERT_TRUE(job());
    EXPECT_EQ(script->messages().first().title, "Confirme");
    EXPECT_TRUE(textos().contains("         2 " + QString("LAPIS").leftJustified(50) + " I"));
    script->clear();
    // With no answer queued, the question takes its default, which has to be No: LAPIS disappears.
    script->allowDefaultAnswers();
    roda("Produtos Cod I");
    EXPECT_TRUE(textos().filter("LAPIS").isEmpty());
    // CANETA must still be there, otherwise an empty listing would also satisfy the check on
    // LAPIS.
    EXPECT_FALSE(textos().filter("CANETA").isEmpty());
}

// The commission is dated January and paid in March. The March run must list it and the January
// run must find nothing, which shows that CCV_DataP selects the rows and CCV_Data does not.
TEST_F(Relatorios, ComissoesPagasPelaDataDePagamento) {
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "CARLA"}});
    linha("CCV", {{"CCV_CodVen", "0001"},
                  {"CCV_Data", QDate(2026, 1, 10)},
                  {"CCV_DataP", QDate(2026, 3, 10)},
                  {"CCV_Situ", "Q"},
                  {"CCV_Doc", "0000000009"},
                  {"CCV_Valor", 12.5}});
    CLOSE_ALL();
    roda("Comissoes Vendedores Pagas I", PedidoRelatorio(D1, D2));
    ASSERT_TRUE(job());
    // The line fills 80 columns: code and slash 5, name 38, blank, document 10, blank, date 10,
    // and 15 for the amount.
    const QString l = "0001/" + QString("CARLA").leftJustified(38) + " 0000000009 10/03/2026          12,50";
    EXPECT_TRUE(textos().contains(l)) << textos().join("\n").toStdString();
    script->clear();
    roda("Comissoes Vendedores Pagas I", PedidoRelatorio(QDate(2026, 1, 1), QDate(2026, 1, 31)));
    EXPECT_EQ(mensagens(), QStringList{"Nenhuma Comissão de Vendedor/Funcionário neste Período"});
}

// The dialog has to stay open and usable after a message and after a printed report, so that a
// user can correct the dates and print again without reopening it.
TEST_F(Relatorios, RelatorioRodaDuasVezesDoMesmoDialogo) {
    caixa(QDate(2026, 3, 2), "C", 80, "Venda");
    CLOSE_ALL();
    int vezes = 0;
    // The handler is set before the routine is called, since the dialog is driven from inside that
    // call. It captures vezes by reference to count how often the dialog opens.
    script->onDialog("fDatas", [&](kit::Dialog& d) {
        d.enter("DATAINI", QDate(2026, 2, 1));
        d.enter("DATAFIM", QDate(2026, 2, 28));
        d.press("Confirmar");  // empty period: the message
        // Only the end date changes; the start stays at 01/02, so the period now reaches the sale
        // of 02/03 and the next two presses each print.
        d.enter("DATAFIM", D2);
        d.press("Confirmar");
        d.press("Confirmar");
        ++vezes;
        d.press("Fechar");
    });
    CHAMA_ROTINA(Rotina::TELA_DATAS, {"Fluxo DC I"});
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(mensagens(), QStringList{"Nenhuma Movimentação nesse período"});
    // Three confirmations give one message and two jobs.
    EXPECT_EQ(script->pageJobs().size(), 2);
}

TEST_F(Relatorios, DialogosDeContaEConvenio) {
    // No account: the message, no dialog.
    CHAMA_ROTINA(Rotina::TELA_DATASCOB, {"Lancamentos"});
    EXPECT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().first().startsWith("Nenhuma conta bancária cadastrada"));
    EXPECT_TRUE(script->dialogNames().isEmpty());

    // The rows are linked by number: the entry points to account 7 through LCB_IDCOB, and the
    // account to bank 1 through COB_IDBanc. The dialog's description is built from the last two.
    linha("BAN", {{"BAN_ID", 1}, {"BAN_Nome", "BANCO UM"}});
    linha("COB", {{"COB_ID", 7}, {"COB_Apelid", "Poupança"}, {"COB_IDBanc", 1}, {"COB_Conta", "55"}});
    linha("LCB", {{"LCB_ID", 1}, {"LCB_IDCOB", 7}, {"LCB_Data", QDate(2026, 3, 2)}, {"LCB_Valor", 5.0}});
    linha("CON", {{"CON_CODIGO", "0003"}, {"CON_Nome", "CARTAO"}, {"CON_AI", "I"}});
    linha("LCO", {{"LCO_CODIGO", "0000000001"},
                  {"LCO_CodCon", "0003"},
                  {"LCO_Situ", "A"},
                  {"LCO_Data", QDate(2026, 3, 2)},
                  {"LCO_Valor", 100},
                  {"LCO_TarR", 1},
                  {"LCO_VTarP", 2}});
    CLOSE_ALL();
    script->clear();
    script->onDialog("fDatas_COB", [](kit::Dialog& d) {
        // The account row gives no branch, so that caption is followed by nothing. The balance
        // shown is 0,00 although an entry of 5 exists for the account.
        EXPECT_EQ(d.text("DESCRICAO").trimmed(), "Banco:BANCO UM Agência.: Conta:55 Saldo:0,00");
        d.enter("DATAINI", QDate(2026, 3, 1));
        d.press("Confirmar");
        d.press("Fechar");
    });
    CHAMA_ROTINA(Rotina::TELA_DATASCOB, {"Lancamentos"});
    ASSERT_EQ(script->pageJobs().size(), 1);
    EXPECT_TRUE(script->pageJobs().first().landscape);

    script->onDialog("fDatas_CON", [](kit::Dialog& d) {
        // Confirming without a code gives the message and no job, and leaves the dialog open for
        // the code to be typed.
        d.press("Confirmar");  // blank code
        d.enter("CODIGO", "3");
        // Leaving the field is what pads "3" to "0003" and fetches the name, so both are read only
        // after this step.
        d.next();
        EXPECT_EQ(d.text("CODIGO"), "0003");
        EXPECT_EQ(d.text("NOME").trimmed(), "CARTAO");  // inactive agreements are allowed
        d.enter("DATAINI", QDate(2026, 3, 1));
        d.press("Confirmar");
        d.press("Fechar");
    });
    // Clearing after the handler is set drops the account report's job, so the count of one below
    // belongs to the agreement alone; the handler itself has to survive the call.
    script->clear();
    CHAMA_ROTINA(Rotina::TELA_DATASCON, {"LCO A Data Um Con I"});
    EXPECT_EQ(mensagens(), QStringList{"O Código do convênio precisa ser preenchido."});
    ASSERT_EQ(script->pageJobs().size(), 1);
    const QStringList t = script->pageJobs().first().pageTexts(1);
    EXPECT_TRUE(t.contains("Relatório de Lançamentos de um Convênio por Data (Em Aberto) I"));
    EXPECT_TRUE(t.contains("Convênio:0003/" + QString("CARTAO").leftJustified(40)));
    // The charges of 1 and 2 add up to 3,00, and the amount of 100 less those charges leaves
    // 97,00.
    EXPECT_TRUE(
        t.contains("Valor Total das Tarifas..........................................:          3,00"));
    EXPECT_TRUE(
        t.contains("Valor Total Líquido..............................................:         97,00"));
}

// ZECA has the lowest code but belongs to a group, while BETO has none; CAIO is inactive, and DIDI
// was born in March. Each client thus tests a different rule of the two reports.
TEST_F(Relatorios, ClientesSemGrupoVemPrimeiroEAniversariantesPeloDia) {
    linha("GRC", {{"GRC_Codigo", "0001"}, {"GRC_Desc", "ATACADO"}});
    linha("CLI", {{"CLI_Codigo", "000001"},
                  {"CLI_Nome", "ZECA"},
                  {"CLI_AI", "A"},
                  {"CLI_CodGRU", "0001"},
                  {"CLI_DNasc", QDate(1990, 2, 20)}});
    linha(
        "CLI",
        {{"CLI_Codigo", "000002"}, {"CLI_Nome", "BETO"}, {"CLI_AI", "A"}, {"CLI_DNasc", QDate(1970, 2, 3)}});
    linha(
        "CLI",
        {{"CLI_Codigo", "000003"}, {"CLI_Nome", "CAIO"}, {"CLI_AI", "I"}, {"CLI_DNasc", QDate(1980, 2, 1)}});
    linha(
        "CLI",
        {{"CLI_Codigo", "000004"}, {"CLI_Nome", "DIDI"}, {"CLI_AI", "A"}, {"CLI_DNasc", QDate(1985, 3, 1)}});
    CLOSE_ALL();
    roda("Clientes Lista GRC");
    ASSERT_TRUE(job());
    QStringList t = textos();
    // A client without a group is listed under a heading whose code and description are blank but
    // keep their full widths, 4 and 50.
    const qsizetype semGrupo = t.indexOf("Grupo:    /" + QString(50, ' '));
    const qsizetype atacado = t.indexOf("Grupo:0001/" + QString("ATACADO").leftJustified(50));
    // indexOf() gives -1 for a missing heading. Once this one is known to exist, the comparison
    // below also proves that the other was found.
    ASSERT_GE(semGrupo, 0);
    EXPECT_GT(atacado, semGrupo);
    // The slice between the two headings holds just the clients without a group, so BETO must be
    // inside it and not merely somewhere in the report.
    EXPECT_TRUE(t.mid(semGrupo, atacado - semGrupo).filter("BETO").size());
    EXPECT_TRUE(t.mid(atacado).filter("ZECA").size());
    EXPECT_TRUE(t.filter("CAIO").isEmpty());

    script->clear();
    // The month travels in the code argument as two characters, right-aligned, hence the blank
    // before the 2.
    roda("Clientes Aniversariantes", PedidoRelatorio({}, {}, " 2"));
    t = textos();
    EXPECT_TRUE(t.contains("Mês: 2"));
    // All the birth years start with 19, so "/19" picks out the client lines. Two remain, ordered
    // by day: BETO on the 3rd comes before ZECA on the 20th, although ZECA has the lower code.
    const QStringList linhas = t.filter("/19");
    ASSERT_EQ(linhas.size(), 2) << t.join("\n").toStdString();
    EXPECT_TRUE(linhas[0].startsWith("000002 BETO"));
    EXPECT_TRUE(linhas[1].startsWith("000001 ZECA"));
}

// The record form's "Responsável: ... Admissão:" line keeps within the 80
// columns: a name of the field's full width is cut to what fits beside the
// date.
TEST_F(Relatorios, FichaDoClienteResponsavelNas80Colunas) {
    // The text has 44 characters and is padded with six X's to 50, so a cut at the end of the
    // field shows up as missing X's.
    const QString nome = QString("RESPONSAVEL PELO SETOR DE COMPRAS DA EMPRESA").leftJustified(50, 'X');
    linha("CLI", {{"CLI_Codigo", "000001"},
                  {"CLI_Nome", "ZECA"},
                  {"CLI_AI", "A"},
                  {"CLI_ERes", nome},
                  {"CLI_DAEmp", QDate(2020, 5, 4)}});
    CLOSE_ALL();
    roda("Ficha Cliente", PedidoRelatorio("000001"));
    ASSERT_TRUE(job());
    EXPECT_EQ(job()->pages, 1);
    const QStringList l = textos().filter(QRegularExpression("^Responsável:"));
    ASSERT_EQ(l.size(), 1) << textos().join("\n").toStdString();
    // The caption takes 12 columns, " Admissão:" 10 and the date 10, which leaves 80 - 32 = 48 for
    // the name.
    EXPECT_EQ(l[0], "Responsável:" + nome.left(48) + " Admissão:04/05/2020");
    EXPECT_EQ(l[0].size(), 80);
}

// Every text field of the record at its full width: every line of the form
// keeps within the 80 columns, the family's "Telefone: ... Responsável:" and
// the reference lines by cutting the name to what the captions leave.
TEST_F(Relatorios, FichaDoClienteCamposCheiosNas80Colunas) {
    QVariantMap campos;
    {
        // Names and widths come from the table definition, so a character field added or widened
        // later is covered without touching this test. Fields of other types are left out of the
        // row.
        engine::Table& t = abre("CLI");
        for (int i = 0; i < t.fieldCount(); ++i) {
            const engine::FieldDef& f = t.fieldDef(i);
            if (f.type == engine::FieldType::Character) campos.insert(f.name, QString(f.width, 'W'));
        }
    }
    // These replace the W's where the content matters: the code must match the one requested
    // below, and the other two hold one-letter settings. They must come after the loop, which
    // would otherwise overwrite them.
    campos.insert("CLI_Codigo", "000001");
    campos.insert("CLI_AI", "A");
    campos.insert("CLI_TLimi", "S");
    linha("CLI", campos);
    CLOSE_ALL();
    roda("Ficha Cliente", PedidoRelatorio("000001"));
    ASSERT_TRUE(job());
    const QStringList t = textos();
    for (const QString& l : t) EXPECT_LE(l.size(), 80) << l.toStdString();
    const QString w15(15, 'W');
    // The phone keeps its 15 characters and the name gives way: 9 + 15 + 13 for the second caption
    // leaves 43 of the 80 columns.
    EXPECT_EQ(t.filter(QRegularExpression("^Telefone:W+ Responsável:")),
              QStringList{"Telefone:" + w15 + " Responsável:" + QString(43, 'W')});
    // Same rule for the references: 13 for the caption, 6 for " Fone:" and 15 for the number leave
    // 46 for the name.
    for (const char* n : {"1", "2", "3"})
        EXPECT_EQ(t.filter(QRegularExpression(QString("^Referência %1:").arg(n))),
                  QStringList{QString("Referência %1:").arg(n) + QString(46, 'W') + " Fone:" + w15});
}

// Listings whose rows take several lines: the page-break test comes once
// before each row, so a page fills until a row starts on its limit line
// (58; 50 for the salesperson's visits in layout "III") and that row prints
// whole; the next page repeats its page-top lines and goes on with a row.
TEST_F(Relatorios, ListagensDeVariasLinhasPorLinhaEnchemAPagina) {
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "CARLA"}});
    // One set of 40 clients and 40 visits serves all the listings; even at two lines a row that is
    // 80 lines, more than a page holds. The remainders keep the made-up values valid: days run
    // from 1 to 28 and hours from 00 to 23.
    for (int i = 1; i <= 40; ++i) {
        const QString c = QString::number(i).rightJustified(6, '0');
        linha("CLI", {{"CLI_Codigo", c},
                      {"CLI_Nome", "CLIENTE " + c},
                      {"CLI_AI", "A"},
                      {"CLI_Cid", "SANTOS"},
                      {"CLI_DNasc", QDate(1980, 2, 1 + i % 28)}});
        linha("AVI", {{"AVI_Codigo", QString::number(i).rightJustified(10, '0')},
                      {"AVI_Data", QDate(2026, 3, 2)},
                      {"AVI_Hora", QString("%1:00").arg(i % 24, 2, 10, QChar('0'))},
                      {"AVI_CodVen", "0001"},
                      {"AVI_CodCli", c},
                      {"AVI_Situ", "P"},
                      {"AVI_OBS", "LEVAR CATALOGO"}});
    }
    CLOSE_ALL();
    // The pattern in inicio must match only the first line of a row, as linhas gives how many
    // lines each row takes. An empty topo means that the first row follows the title directly.
    const struct {
        const char* chave;
        PedidoRelatorio pedido;
        const char* inicio;
        int linhas, limite;
        QString fecho;
        QStringList topo;  // page 2 under its title, up to its first row
    } casos[] = {
        {"Clientes Contatos II", {}, "^Nome:CLIENTE", 3, 58, {}, {}},
        {"Clientes Cidades II", {}, "^Nome:CLIENTE", 3, 58, {}, {"Cidade:SANTOS", QString(80, '=')}},
        {"Clientes Aniversariantes II",
         PedidoRelatorio({}, {}, " 2"),
         "^Código:",
         6,
         58,
         QString(80, '='),
         {"Mês: 2"}},
        {"AVI Datas II",
         PedidoRelatorio(D1, D2),
         "^\\d{10} 02/03/2026",
         2,
         58,
         {},
         {"Código     Data       Hora  Situação  Cliente                     Vend./Func.",
          "Período:01/03/2026 a 31/03/2026"}},
        {"AVI Datas VEN III",
         PedidoRelatorio(D1, D2, "0001"),
         "^Código: {10}  Data:",
         9,
         50,
         {},
         {"Período:01/03/2026 a 31/03/2026", "Vendedor:0001/CARLA"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        script->clear();
        roda(c.chave, c.pedido);
        ASSERT_TRUE(job());
        const QRegularExpression inicio(c.inicio);
        confereQuebras(*job(), inicio, c.linhas, c.limite, c.fecho);
        const QStringList t = daDataEmDiante(*job(), 2);
        ASSERT_FALSE(t.isEmpty());
        QStringList topo;  // as read, without the blanks that fill the fields
        // The first two lines, date and title, are skipped; a case with an empty topo takes no
        // lines and compares two empty lists.
        for (const QString& l : t.mid(2, c.topo.size())) topo << QString(l).remove(QRegularExpression(" +$"));
        EXPECT_EQ(topo, c.topo);
        // value() returns an empty string past the end of the list, so a second page that is too
        // short fails the match instead of reading out of range.
        EXPECT_TRUE(inicio.match(t.value(2 + c.topo.size())).hasMatch())
            << t.mid(0, 8).join("\n").toStdString();
    }
}
