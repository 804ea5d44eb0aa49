// Product register: prices and margins, internal barcodes, re-pricing, code
// change, and the product lookup that F12 opens as a query.
#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
#include <tuple>

#include "base/pictures.h"
#include "common/digitos.h"
#include "common/erros_tabela.h"
#include "common/numeros.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "engine/unitofwork.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/montagem.h"

using namespace reg;

namespace {

// Defines the product register and the operations that go beyond plain record keeping. manutencao,
// campos and regras each fill part of one Descricao, which the shared screens and GRAVA then use.
// CALCPVENDA and CALCMARGEM hold the price arithmetic: the dialog uses both to keep cost, margin
// and price in step, and the re-pricing run uses the second for its new margins. Re-pricing works
// out all results first and then writes them in a single unit of work. A code change carries along
// the row as it was read from the grid, and the lookup opens the product table when needed and
// closes it again if it did so.
const QString kPro = QStringLiteral("PRO");
const QString kMoney = QStringLiteral("@E 999,999,999.99");

// The defaults fit the product dialog. The re-pricing dialog passes its own code field, GRUPO, and
// relies on the default _DESCGRU, so its name field must keep that id.
bool pegaGRP(kit::Dialog& dd, const QString& idCodigo = QStringLiteral("PRO_CodGRU"),
             const QString& idDesc = QStringLiteral("_DESCGRU")) {
    return pegaGrupo(dd, idCodigo, idDesc, QStringLiteral("GRP"), QStringLiteral("GRP_Desc"),
                     QStringLiteral("Grupo de Produto não Cadastrado, tente outro"));
}

// "R$" plus the 14 positions of kMoney make 16 characters, which is where kLarguraReais comes
// from. A longer picture needs a wider column.
QString emReais(double v) { return QStringLiteral("R$") + base::TRANSFORM(v, kMoney); }
// Grid widths (characters) of the computed money and quantity cells, so the
// numbers are not cut.
constexpr int kLarguraReais = 16;
// Fixed, while the quantity picture itself comes from AMB_PICTUREQ15 at run time; a longer picture
// there may need more room here.
constexpr int kLarguraQuant = 18;

// Cost 10 and margin 50 give (50 / 100 + 1) * 10 = 15.00. The rounding to two places happens here,
// as CALCPVENDA returns the raw product.
void precoDeCustoMargem(kit::Dialog& dd) {
    dd.setValue(
        QStringLiteral("PRO_PVenda"),
        ARRED(CALCPVENDA(dd.num(QStringLiteral("PRO_PCusto")), dd.num(QStringLiteral("PRO_Margem"))), 2));
}

// Returns the last code in order 1, the code order, or an empty string when the table has no rows,
// which shows as eof after goBottom. The code is copied into the result before keep goes out of
// scope.
QString ultimoCodigo() {
    engine::Table& t = T(kPro);
    KeepOrder keep(t, true);
    t.setOrder(1);
    t.goBottom();
    return t.eof() ? QString() : t.str(QStringLiteral("PRO_Codigo"));
}

// Shows the last code used as a hint for choosing the next one, so it is visible for new records
// only. It reads the table again on each call, which picks up products saved since the dialog
// opened.
void mostraUltimo(kit::Dialog& dd, Modo modo) {
    if (dd.has(QStringLiteral("_ULTIMO"))) {
        dd.setVisible(QStringLiteral("_ULTIMO"), isNovo(modo));
        if (isNovo(modo)) dd.setValue(QStringLiteral("_ULTIMO"), ultimoCodigo());
    }
}

// The maintenance screen: orders, searches, grid columns and buttons.
void manutencao(Descricao& d) {
    d.alias = kPro;
    d.campoCodigo = QStringLiteral("PRO_Codigo");
    d.largura = 10;
    // Together with the width of 10 this sets product codes apart from the supplier and group
    // codes. The code orders use Forma::Direita, and the code change pads to the same 10, so the
    // width must agree in all of them.
    d.tipo = TipoCodigo::Produto;
    d.campoNome = QStringLiteral("PRO_Desc");
    d.dlgManut = QStringLiteral("fManut_PRO");
    d.tituloManut = QStringLiteral("Manutenção de Produtos");
    // The prompts are empty because this screen takes its searches from buscasManut instead. That
    // list is separate since it also offers bar code and notes, orders 6 and 7, which are not
    // offered for sorting.
    d.ordens = {
        {QStringLiteral("Código"), 1, QString(), 10, Forma::Direita},
        {QStringLiteral("Descrição"), 2, QString(), 50, Forma::Livre},
        {QStringLiteral("Grupo"), 3, QString(), 4, Forma::Livre},
        {QStringLiteral("Referência"), 4, QString(), 20, Forma::Livre},
        {QStringLiteral("Localização"), 5, QString(), 10, Forma::Livre},
    };
    d.buscasManut = {
        {QStringLiteral("Código"), 1, QStringLiteral("Código:"), 10, Forma::Direita},
        {QStringLiteral("Descrição"), 2, QStringLiteral("Descrição:"), 50, Forma::Livre},
        {QStringLiteral("Cód.Barras"), 6, QStringLiteral("Cód.Barras:"), 14, Forma::Livre},
        {QStringLiteral("Referência"), 4, QStringLiteral("Referência:"), 20, Forma::Livre},
        {QStringLiteral("Observações"), 7, QStringLiteral("Observações:"), 50, Forma::Livre},
    };
    d.buscaInicial = 1;
    d.ordemInicial = 1;
    d.colunas = {
        col(QStringLiteral("Código"), QStringLiteral("PRO_Codigo")),
        col(QStringLiteral("Descrição"), QStringLiteral("PRO_Desc")),
        colFn(
            QStringLiteral("Preço de Venda"),
            [](engine::Table& t) { return emReais(t.num(QStringLiteral("PRO_PVenda"))); }, QString(),
            kLarguraReais),
        colFn(
            QStringLiteral("Quantidade"),
            [](engine::Table& t) {
                // Read each time a cell is formatted. The description is built once, so a picture
                // captured at that point would miss a later change of the setting.
                return base::TRANSFORM(t.num(QStringLiteral("PRO_Quant")), AMB().AMB_PICTUREQ15);
            },
            QString(), kLarguraQuant),
        colFn(
            QStringLiteral("Preço de Custo"),
            [](engine::Table& t) { return emReais(t.num(QStringLiteral("PRO_PCusto"))); }, QString(),
            kLarguraReais),
        col(QStringLiteral("M.Lucro"), QStringLiteral("PRO_Margem"), QStringLiteral("@E 999,999.99 %")),
        col(QStringLiteral("Referência"), QStringLiteral("PRO_Refer")),
        col(QStringLiteral("Localização"), QStringLiteral("PRO_Local")),
        col(QStringLiteral("Cód.Grupo"), QStringLiteral("PRO_CodGRU")),
        col(QStringLiteral("Cód.Barras"), QStringLiteral("PRO_CodBar")),
        colFn(QStringLiteral("Observações"),
              [](engine::Table& t) { return t.str(QStringLiteral("PRO_OBS")).left(60); }),
    };
    // Marks each product whose PRO_AI does not start with "A". An empty field counts as not active
    // too, because left(1) of an empty text is not "A".
    d.vermelho = [](engine::Table& t) {
        return t.str(QStringLiteral("PRO_AI")).left(1) != QLatin1String("A");
    };
    // The first four entries open the data dialog in a mode. The last two have no mode and bring
    // their own handler instead, which works on the grid's table directly.
    d.botoes = {
        {QStringLiteral("Novo"), QStringLiteral("1.5.1"), Modo::Incluir, {}},
        {QStringLiteral("Alterar"), QStringLiteral("1.5.2"), Modo::Alterar, {}},
        {QStringLiteral("Excluir"), QStringLiteral("1.5.3"), Modo::Excluir, {}},
        {QStringLiteral("Consultar"), QStringLiteral("1.5.4"), Modo::Consultar, {}},
        {QStringLiteral("Alterar Código"), QStringLiteral("1.5.5"), std::nullopt,
         [](kit::Dialog&, kit::Browse& g) {
             engine::Table& t = g.table();
             const LinhaLida lida(t);  // the product shown: the change acts on it or refuses
             // At eof there is no current product, so both texts go out empty and ALTERARCODPRO
             // answers the empty description with a message.
             ALTERARCODPRO(t.eof() ? QString() : t.str(QStringLiteral("PRO_Codigo")),
                           t.eof() ? QString() : t.str(QStringLiteral("PRO_Desc")), lida);
         }},
        {QStringLiteral("Reajustar"), QStringLiteral("1.5.6"), std::nullopt,
         [](kit::Dialog&, kit::Browse& g) {
             REAJUSTARPRECOPRO();
             // The run walks through the whole product table, so the grid is put back on its first
             // row. This also happens when the dialog is closed without re-pricing.
             g.table().goTop();
         }},
    };
    d.dlgDados = QStringLiteral("fDados_PRO");
    d.modos = {{Modo::Incluir, QStringLiteral("Inclusão de Produtos")},
               {Modo::NovoFora, QStringLiteral("Inclusão de Produtos"), QStringLiteral("1.5.1")},
               {Modo::Alterar, QStringLiteral("Alteração de Produtos")},
               {Modo::Consultar, QStringLiteral("Consulta de Produtos")},
               {Modo::Excluir, QStringLiteral("Exclusão de Produtos")}};
    d.msgSemLinha = [](const QString& m) {
        return QStringLiteral("Para ") + m +
               QStringLiteral(" produto é necessário escolher o produto que deseja ") + m +
               QStringLiteral(" no GRID.");
    };
    d.focoLimpar = QStringLiteral("PRO_Desc");
}

// The data dialog's fields: the code, the group with its side button, the
// prices that recompute each other, the bar code with its generator.
void campos(Descricao& d) {
    // Filled by mostraUltimo and not by a load, because it tells something about the table and not
    // about the record on screen.
    Campo ultimo = exibe(QStringLiteral("_ULTIMO"), QStringLiteral("Último Código"), QString(), 10);
    Campo codigo = txt(QStringLiteral("PRO_Codigo"), QStringLiteral("Código"));
    codigo.codigo = true;
    Campo desc = txt(QStringLiteral("PRO_Desc"), QStringLiteral("Descrição"));
    // Like the supplier name check: only a new product is compared, through order 2, and the user
    // may accept the repeated description.
    desc.valid = [](kit::Dialog& dd, Modo modo) {
        if (!isNovo(modo)) return true;
        return checaDuplicado(
            dd, kPro, 2, QStringLiteral("PRO_Desc"),
            QStringLiteral("Já Existe um Produto com essa Descrição, deseja cadastrar outro com a mesma "
                           "Descrição ?"));
    };
    Campo grupo = codigoComBusca(
        QStringLiteral("PRO_CodGRU"), QStringLiteral("Grupo"), 4, QStringLiteral("BuscaGRP"),
        [](kit::Dialog& dd) { return pegaGRP(dd); },
        [](kit::Dialog& dd) { BUSCA_GRP(QStringLiteral("DADOS_PRO"), &dd, QStringLiteral("PRO_CodGRU")); });
    grupo.picture = QStringLiteral("9999");
    Campo descGrupo = exibe(QStringLiteral("_DESCGRU"), QString());
    descGrupo.mesmaLinha = true;
    descGrupo.nome = QString::fromUtf8("Descrição do Grupo");
    descGrupo.ladoId = QStringLiteral("NovoGRP");
    descGrupo.ladoCaption = QStringLiteral("Novo");
    descGrupo.lado = [](kit::Dialog& dd) {
        // Depends on grupoGRP having novoFora set, which is what gives that dialog a NovoFora mode
        // with its access code 1.1.1.
        DADOS_GRP(Modo::NovoFora);
        // The group code keeps what it held; the user types the new one there.
        dd.setFocusNow(QStringLiteral("PRO_CodGRU"));
    };
    Campo custo = num(QStringLiteral("PRO_PCusto"), QStringLiteral("Preço de Custo"), kMoney);
    // Cost and margin drive the price. The check recalculates and returns true, so it never holds
    // the user in the field.
    custo.valid = [](kit::Dialog& dd) {
        precoDeCustoMargem(dd);
        return true;
    };
    Campo margem = num(QStringLiteral("PRO_Margem"), QStringLiteral("Margem de Lucro"),
                       QStringLiteral("@E 999,999,999,999.99 %"));
    // A changed margin needs the same recalculation as a changed cost, so both fields share one
    // function.
    margem.valid = custo.valid;
    Campo venda = num(QStringLiteral("PRO_PVenda"), QStringLiteral("Preço de Venda"), kMoney);
    // The opposite direction: a typed price changes the margin and leaves the cost alone. Cost 3
    // and price 4 give 400 / 3 - 100, rounded to 33.33; from that margin the price comes back as
    // 3.9999, rounded to 4.00.
    venda.valid = [](kit::Dialog& dd) {
        dd.setValue(
            QStringLiteral("PRO_Margem"),
            ARRED(CALCMARGEM(dd.num(QStringLiteral("PRO_PCusto")), dd.num(QStringLiteral("PRO_PVenda"))), 2));
        return true;
    };
    Campo barras = txt(QStringLiteral("PRO_CodBar"), QStringLiteral("Código de Barras"));
    barras.ladoId = QStringLiteral("GerarCodBar");
    barras.ladoCaption = QStringLiteral("Gerar");
    // Replaces whatever the field holds. The new code is just placed on the screen and reaches the
    // table when the product is saved.
    barras.lado = [](kit::Dialog& dd) { dd.setValue(QStringLiteral("PRO_CodBar"), GERARCODBAR()); };
    // This field and the two after it are display values without a column of the same name.
    // aoCarregar in regras fills them by id, so a renamed id must change there too.
    Campo forn = exibe(QStringLiteral("_FORN"), QStringLiteral("Último Fornecedor"));
    forn.soAlteracao = true;
    Campo ucomp = exibe(QStringLiteral("_UCOMP"), QStringLiteral("Última Compra"), QString(), 10);
    ucomp.soAlteracao = true;
    Campo quant = exibe(QStringLiteral("_QUANT"), QStringLiteral("Quant.Atual em Estq."), QString(), 20);
    quant.soAlteracao = true;

    // descGrupo has to follow grupo, as it is set to share its row. PRO_AI shows whole words but
    // stores "A" or "I", the letters that the red marking in manutencao tests.
    d.campos << ultimo << codigo << desc << txt(QStringLiteral("PRO_Unid"), QStringLiteral("Unid.")) << grupo
             << descGrupo
             << num(QStringLiteral("PRO_EMin"), QStringLiteral("Est.Mínimo"), QStringLiteral("@E 99,999"))
             << num(QStringLiteral("PRO_EMAX"), QStringLiteral("Est.Máximo"), QStringLiteral("@E 99,999,999"))
             << custo << margem << venda << txt(QStringLiteral("PRO_Local"), QStringLiteral("Localização"))
             << txt(QStringLiteral("PRO_Refer"), QStringLiteral("Referência")) << barras
             << combo(QStringLiteral("PRO_AI"), QStringLiteral("Ativo/Inativo"),
                      {QStringLiteral("Ativo"), QStringLiteral("Inativo")},
                      {QStringLiteral("A"), QStringLiteral("I")}, 1)
             << memo(QStringLiteral("PRO_OBS"), QStringLiteral("Observações")) << forn << ucomp << quant;
}

// What is checked, kept and shown around a save.
void regras(Descricao& d) {
    d.obrigatorios = {
        {QStringLiteral("PRO_Codigo"), QStringLiteral("O Código Precisa ser Preenchido")},
        {QStringLiteral("PRO_Desc"), QStringLiteral("A Descrição Precisa ser Preenchida")},
        {QStringLiteral("PRO_CodGRU"), QStringLiteral("O Código do Grupo Precisa ser Preenchido")}};
    // Ends in a colon, so whatever is added after it reads as part of the sentence.
    d.msgCodigoTomado = QStringLiteral("Codigo já Cadastrado, tente outro:");
    // The margin is worked out from the cost and the price, and the price
    // from the cost and the margin: the three are kept or written together.
    d.juntos = {{QStringLiteral("PRO_PCusto"), QStringLiteral("PRO_Margem"), QStringLiteral("PRO_PVenda")}};
    // Touches the stock just when novo is true. An edit must leave PRO_Quant alone, since the
    // dialog only displays the quantity and other work may have moved it meanwhile.
    d.gravarExtra = [](engine::Table& t, const Valores&, bool novo) {
        // Stored as 0, not left blank: other programs reading the table see a stock.
        if (novo) t.setValue(QStringLiteral("PRO_Quant"), 0.0);
    };
    // Besides the values in v this reads PRO_CodFor, PRO_UComp and PRO_Quant from the table
    // itself. The product table must therefore still be on the record being loaded.
    d.aoCarregar = [](Valores& v) {
        engine::Table& t = T(kPro);
        const QString g = v.value(QStringLiteral("PRO_CodGRU")).toString().trimmed();
        // The isOpen test comes before T(), so a load also works without the group table. In that
        // case the name is simply not set.
        if (!g.isEmpty() && engine::areas().isOpen(QStringLiteral("GRP"))) {
            engine::Table& grp = T(QStringLiteral("GRP"));
            KeepOrder keep(grp, true);
            grp.setOrder(1);
            v.insert(QStringLiteral("_DESCGRU"),
                     grp.seek(g) ? rtrim(grp.str(QStringLiteral("GRP_Desc"))) : QString());
        }
        QString forn = t.str(QStringLiteral("PRO_CodFor"));
        // The supplier code is shown alone when FOR is not open or does not have it. When found,
        // "000123" becomes "000123", a blank and the supplier's name.
        if (!forn.trimmed().isEmpty() && engine::areas().isOpen(QStringLiteral("FOR"))) {
            engine::Table& f = T(QStringLiteral("FOR"));
            KeepOrder keep(f, true);
            f.setOrder(1);
            if (f.seek(forn)) forn += QStringLiteral(" ") + rtrim(f.str(QStringLiteral("FOR_Razao")));
        }
        v.insert(QStringLiteral("_FORN"), rtrim(forn));
        v.insert(QStringLiteral("_UCOMP"), base::DTOC(t.date(QStringLiteral("PRO_UComp"))));
        v.insert(QStringLiteral("_QUANT"),
                 base::TRANSFORM(t.num(QStringLiteral("PRO_Quant")), AMB().AMB_PICTUREQ15));
    };
    // Runs for each mode, so the side buttons are switched on as well as off here. Consulting and
    // deleting must neither create a group nor generate a bar code.
    d.aoAbrir = [](kit::Dialog& dd, Modo modo) {
        mostraUltimo(dd, modo);
        const bool leitura = modo == Modo::Consultar || modo == Modo::Excluir;
        dd.setEnabled(QStringLiteral("NovoGRP"), !leitura);
        dd.setEnabled(QStringLiteral("GerarCodBar"), !leitura);
        if (isNovo(modo)) dd.selectOnEntry(QStringLiteral("PRO_Codigo"));
    };
    // Clearing the form empties the hint as well, so it is filled in again.
    d.aoLimpar = [](kit::Dialog& dd, Modo modo) { mostraUltimo(dd, modo); };
    d.logIncl = QStringLiteral("Inclusão de Produto:");
    d.logAlt = QStringLiteral("Alteração de Produto:");
    d.logExcl = QStringLiteral("Exclusão de Produto:");
    d.naoGravou = {QStringLiteral("Não Consegui Gravar, tente novamente"), INFO(), false};
}

// The three steps set different members and none reads what another has set. campos appends to
// d.campos, so it must run exactly once for each description.
Descricao monta() {
    Descricao d;
    manutencao(d);
    campos(d);
    regras(d);
    return d;
}

}  // namespace

// Built on first use and then shared by the grid, the dialog and the save. Anything that may
// change while the program runs has to be read inside a lambda, as the quantity picture is.
const Descricao& descPRO() {
    static const Descricao d = monta();
    return d;
}

void MANUT_PRO() { MANUT(descPRO()); }
void DADOS_PRO(ModoCadastro modo) { DADOS(descPRO(), modo, nullptr); }
Resultado GRAVA_PRO(ModoGravaCadastro modo, Valores& v) { return GRAVA(descPRO(), modo, v); }

// The margin is a percentage on top of the cost: 0 returns the cost, 100 doubles it and -100 gives
// zero. The result is not rounded.
double CALCPVENDA(double custo, double margem) { return (margem / 100.0 + 1.0) * custo; }

// The inverse of CALCPVENDA: cost 10 and price 15 give 1500 / 10 - 100 = 50. The division goes
// through DIVIDE, which therefore decides the result for a cost of zero. The result is not
// rounded.
double CALCMARGEM(double custo, double venda) {
    const double m = DIVIDE(venda * 100.0, custo) - 100.0;
    // The limit equals the largest number the margin picture in campos can show. Above it the user
    // is told and 0 is used; there is no matching limit for negative margins.
    if (m > 999999999999.99) {
        kit::MsgInfo(
            QStringLiteral(
                "A margem de lucro é maior que 999.999.999.999,99 %, o valor para a margem de lucro está "
                "muito alto, verifique se os dados digitados estão corretos, assumindo margem de lucro "
                "de 0% para evitar erro no sistema."),
            INFO());
        return 0;
    }
    return m;
}

// Draws codes until one is found that no product has. Nothing is reserved in the table: the code
// counts as taken once a product is saved with it.
QString GERARCODBAR() {
    // Static, so the generator is seeded by the clock a single time and later calls go on with the
    // same sequence. Seeding on each call could repeat a code within one millisecond.
    static QRandomGenerator gen(quint32(QDateTime::currentMSecsSinceEpoch()));
    engine::Table& t = T(kPro);
    KeepOrder keep(t, true);
    // Order 6 is the bar code order, as listed in buscasManut. The seek below compares whole codes
    // and would search the wrong key in another order.
    t.setOrder(6);
    for (;;) {
        // generateDouble stays below 1, so the truncated product is at most 99999999998 and n runs
        // from 1 to 99999999999. That is never more than 11 digits.
        const qint64 n = qint64(gen.generateDouble() * 99999999999.0) + 1;
        // With n = 42 this gives "200000000042": the leading 2 and eleven digits, twelve
        // characters in all. The check digit is computed over these twelve and added last.
        QString code = QStringLiteral("2") + QString::number(n).rightJustified(11, u'0');
        code += DIGITOCODBAR(code);
        if (!t.seek(code)) return code;
    }
}

// Changes the sale price by a percentage and brings the margin into line; the cost stays as it is.
// An empty group means all products. Returns how many were changed, which may be 0, or -1 after
// telling the user why nothing was. It works in two passes: the first only reads and calculates,
// the second locks, compares and writes.
int REAJUSTA_PRECOS(const QString& grupo, double percentual) {
    engine::Table& t = T(kPro);
    KeepOrder keep(t);
    t.setOrder(1);
    t.goTop();
    // The group is compared as text with PRO_CodGRU, so it must have the stored form: "7" becomes
    // "0007". An empty group stays empty, because padding it would turn "all products" into one
    // group.
    const QString g = grupo.trimmed().isEmpty() ? QString() : zeroFill(grupo, 4);
    // Every new price and margin is worked out first: one that its field
    // cannot hold stops the re-pricing before any product changes.
    struct Novo {
        // The record number is what the second pass uses to come back to the row. The price and
        // cost as read are kept beside the results, so that pass can see whether they still hold.
        int registro;
        QString codigo, descricao;
        double precoLido, custoLido, preco, margem;
    };
    // A price of 10.00 and 5 percent give 10.50; with a cost of 7.00 the margin is then 50.00. The
    // price is rounded first, so that the margin belongs to the price really stored.
    const auto calcula = [percentual](double preco, double custo) {
        const double novo = ARRED(preco * (100.0 + percentual) / 100.0, 2);
        return std::pair{novo, ARRED(CALCMARGEM(custo, novo), 2)};
    };
    // Returns an empty text when both values fit their fields. Otherwise it returns the message
    // for the first that does not, with the product code added so that the user can find it.
    const auto naoCabe = [&t](const Novo& x) {
        for (const auto& [campo, valor] : {std::pair{QStringLiteral("PRO_PVenda"), x.preco},
                                           std::pair{QStringLiteral("PRO_Margem"), x.margem}})
            if (const QString m = naoCabeNoCampo(t, campo, valor); !m.isEmpty())
                return m + QStringLiteral(" Produto: ") + x.codigo;
        return QString();
    };
    QList<Novo> novos;
    for (; !t.eof(); t.skip(1)) {
        // The continue still passes through t.skip(1) in the loop header, so a product of another
        // group is stepped over and the walk goes on.
        if (!g.isEmpty() && t.str(QStringLiteral("PRO_CodGRU")) != g) continue;
        Novo x{.registro = t.recNo(),
               .codigo = t.str(QStringLiteral("PRO_Codigo")).trimmed(),
               .descricao = rtrim(t.str(QStringLiteral("PRO_Desc"))),
               .precoLido = t.num(QStringLiteral("PRO_PVenda")),
               .custoLido = t.num(QStringLiteral("PRO_PCusto")),
               .preco = 0,
               .margem = 0};
        std::tie(x.preco, x.margem) = calcula(x.precoLido, x.custoLido);
        // Nothing has been locked or written at this point, so leaving here needs no undoing.
        if (const QString m = naoCabe(x); !m.isEmpty()) {
            kit::MsgAlert(m, INFO());
            return -1;
        }
        novos.append(x);
    }
    // One unit of work: every product of the run changes or none does. A
    // row held elsewhere is waited for as any save waits; one that stays
    // held undoes the products already changed. Locked in record order, the
    // order every unit takes products in, so it never crosses a sale.
    std::sort(novos.begin(), novos.end(),
              [](const Novo& a, const Novo& b) { return a.registro < b.registro; });
    QString recusa;  // said once the unit has let every row go
    int n = 0;
    {
        // The inner braces set the life of the unit: it ends before the message further down, so
        // no other station waits on these rows while the user reads it.
        engine::UnitOfWork unidade(CAMINHO_DADOS());
        // Taken by copy, because the price and margin may be worked out again below for this row.
        for (Novo x : novos) {
            t.goTo(x.registro);
            try {
                // Locking comes before the comparisons below. Checked the other way round, the row
                // could still change between the check and the write.
                unidade.lock(t);
            } catch (const engine::LockRefused&) {
                recusa = QStringLiteral("Nenhum preço foi reajustado: o produto ") + x.codigo +
                         QStringLiteral(" - ") + x.descricao +
                         QStringLiteral(" está em uso em outra estação de trabalho, tente novamente.");
                break;
            }
            // Deleted or moved out of the group by another station meanwhile: not re-priced.
            if (t.deleted() || (!g.isEmpty() && t.str(QStringLiteral("PRO_CodGRU")) != g)) continue;
            // Changed by another station meanwhile: worked out again from what is stored now.
            if (t.num(QStringLiteral("PRO_PVenda")) != x.precoLido ||
                t.num(QStringLiteral("PRO_PCusto")) != x.custoLido) {
                std::tie(x.preco, x.margem) =
                    calcula(t.num(QStringLiteral("PRO_PVenda")), t.num(QStringLiteral("PRO_PCusto")));
                // recusa is both the message and the sign of failure. An empty answer from naoCabe
                // leaves it empty and the run goes on; a text ends the loop and blocks the commit.
                if (recusa = naoCabe(x); !recusa.isEmpty()) break;
            }
            // Price and margin are written together, since the margin was derived from this price.
            // Skipped rows never get here, so n counts just the products written.
            t.setValue(QStringLiteral("PRO_PVenda"), x.preco);
            t.setValue(QStringLiteral("PRO_Margem"), x.margem);
            t.commit();
            ++n;
        }
        // Reached with a refusal pending, the unit ends without its commit, which is what undoes
        // the rows already written.
        if (recusa.isEmpty()) unidade.commit();
    }
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO());
        return -1;
    }
    return n;
}

// Asks for the scope and the percentage, then runs REAJUSTA_PRECOS. The Confirmar handler does not
// close the dialog, and a second run starts from prices already raised: 10 percent twice takes
// 100.00 to 110.00 and then to 121.00.
void REAJUSTARPRECOPRO() {
    kit::Dialog dlg(QStringLiteral("fReajuste"), QStringLiteral("Resjuste de Preço de Venda"));
    dlg.heading(QStringLiteral("Reajuste de Preços"));
    dlg.field(QStringLiteral("OPCAO"), QString(), kit::FieldKind::Radio)
        .items({QStringLiteral("De Um Grupo"), QStringLiteral("Geral")})
        .value(1)
        .onChange([](kit::Dialog& dd) {
            // OPCAOREAJUSTE
            const bool grupo = dd.option(QStringLiteral("OPCAO")) == 1;
            // Moving to "Geral" clears the group and its name before disabling them, so no group
            // is left on screen beside a choice that ignores it.
            if (!grupo) {
                dd.setValue(QStringLiteral("GRUPO"), QString());
                dd.setValue(QStringLiteral("_DESCGRU"), QString());
            }
            dd.setEnabled(QStringLiteral("GRUPO"), grupo);
            dd.setEnabled(QStringLiteral("BuscaGRP"), grupo);
        });
    dlg.field(QStringLiteral("GRUPO"), QStringLiteral("Grupo"))
        .picture(QStringLiteral("9999"))
        .width(4)
        .valid([](kit::Dialog& dd) { return pegaGRP(dd, QStringLiteral("GRUPO")); })
        .hotKey(Qt::Key_F5,
                [](kit::Dialog& dd) {
                    // The lookup is followed by an explicit pegaGRP, so the chosen code gets the
                    // same check and group name as a typed one. The side button below does the
                    // same two steps.
                    BUSCA_GRP(QStringLiteral("REAJUSTE"), &dd, QStringLiteral("GRUPO"));
                    pegaGRP(dd, QStringLiteral("GRUPO"));
                })
        .sideButton(QStringLiteral("BuscaGRP"), QStringLiteral("..."), [](kit::Dialog& dd) {
            BUSCA_GRP(QStringLiteral("REAJUSTE"), &dd, QStringLiteral("GRUPO"));
            pegaGRP(dd, QStringLiteral("GRUPO"));
        });
    dlg.field(QStringLiteral("_DESCGRU"), QString(), kit::FieldKind::ReadOnly)
        .name(QString::fromUtf8("Descrição do Grupo"))
        .sameRow()
        .width(50);
    dlg.field(QStringLiteral("PERC"), QStringLiteral("Porcentagem do Reajuste no Preço de Venda:"),
              kit::FieldKind::Number)
        .picture(QStringLiteral("@E 999.99 %"));
    dlg.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar")).action([](kit::Dialog& dd) {
        const bool porGrupo = dd.option(QStringLiteral("OPCAO")) == 1;
        const double perc = dd.num(QStringLiteral("PERC"));
        const QString grupo = dd.text(QStringLiteral("GRUPO")).trimmed();
        const QString desc = rtrim(dd.text(QStringLiteral("_DESCGRU")));
        // Only for the question shown to the user; the calculation gets the unformatted perc.
        const QString pct = base::TRANSFORM(perc, QStringLiteral("@E 999.99"));
        if (porGrupo) {
            if (grupo.isEmpty()) {
                kit::MsgAlert(
                    QStringLiteral(
                        "Para reajustar o preço de venda de um grupo inteiro é necessário escolher um grupo"),
                    INFO());
                return;
            }
            // A percentage of 0 is taken as not filled in, since it would leave the prices where
            // they are.
            if (perc == 0) {
                kit::MsgAlert(QStringLiteral("O Campo de Porcentagem deve ser preenchido"), INFO());
                return;
            }
            if (!kit::MsgYesNo(QStringLiteral("Deseja reajustar o preço de todo o grupo:") + desc +
                                   QStringLiteral(" em: ") + pct + QStringLiteral(" %"),
                               QStringLiteral("Confirme")))
                return;
            // A negative result means that REAJUSTA_PRECOS has already explained the refusal, so
            // the success message is skipped. The dialog's values stay for another try.
            if (REAJUSTA_PRECOS(grupo, perc) < 0) return;
            kit::MsgInfo(QStringLiteral("Preços de Venda do Grupo:") + desc +
                             QStringLiteral(" foram reajustados com sucesso"),
                         INFO());
        } else {
            if (perc == 0) {
                kit::MsgAlert(QStringLiteral("O Campo de Porcentagem deve ser preenchido"), INFO());
                return;
            }
            if (!kit::MsgYesNo(QStringLiteral("Deseja reajustar o preço de todos os produtos em: ") + pct +
                                   QStringLiteral(" %"),
                               QStringLiteral("Confirme")))
                return;
            // The empty string is what selects all products; the GRUPO field is not used on this
            // path.
            if (REAJUSTA_PRECOS(QString(), perc) < 0) return;
            kit::MsgInfo(QStringLiteral("Preços de Venda de todos os produtos foram reajustados com sucesso"),
                         INFO());
        }
    });
    dlg.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    dlg.exec();
}

// ---------------------------------------------------------------------------
// Code change

namespace {

// True when no product has the code in order 1. The code must already be padded to its stored
// width, or a taken code would look free.
bool proLivre(const QString& novo, const QString& mensagem, const QString& titulo) {
    if (!exists(T(kPro), 1, novo)) return true;
    kit::MsgAlert(mensagem, titulo);
    return false;
}

}  // namespace

// A blank description is taken as "no product chosen", which is what the grid button sends at eof.
// Otherwise the shared dialog asks for the new code and calls back for the check and the save.
void ALTERARCODPRO(const QString& codigo, const QString& descricao, DaTela<const LinhaLida> lida) {
    if (descricao.trimmed().isEmpty()) {
        kit::MsgAlert(QStringLiteral("É necessário selecionar um Produto no GRID para alterar o código."),
                      INFO());
        return;
    }
    TrocaCodigo tc;
    tc.titulo = QStringLiteral("Altera o Código de um Produto");
    // Brings a typed code to the ten-character key: "123" gets seven fill characters in front.
    // checaSair compares against stored codes and needs this form.
    tc.normaliza = [](const QString& s) { return padLeft(s, 10); };
    tc.checaSair = [](QString& s) {
        return proLivre(
            s, QStringLiteral("Já existe um produto com esse Código, por favor tente outro código"), INFO());
    };
    // lida travels inside the closure, so the save works with the product as it stood when the
    // user chose it, not as it may read after the dialog has been open for a while.
    tc.grava = [lida](const QString& a, const QString& n) { return GRAVANOVOCODPRO(a, n, lida); };
    dialogoTrocaCodigo(tc, codigo);
}

// Pads both codes itself, so callers may pass them with or without the fill. The old code must
// have the stored width too, as it is the key used to find the product.
bool GRAVANOVOCODPRO(const QString& antigo, const QString& novo, DaTela<const LinhaLida> lida) {
    static const TextosTroca textos{
        .registro = QStringLiteral("produto"),
        .tomado = QStringLiteral("Codigo já cadastrado, tente outro."),
        .tituloTomado = QStringLiteral("Informação !"),
        .naoEncontrado = QStringLiteral("Não Encontrei o Produto para Alterar o Código"),
        .feita = QStringLiteral("Código do Produto Alterado com Sucesso")};
    return trocaCodigo(kPro, QStringLiteral("PRO_Codigo"), padLeft(antigo, 10), padLeft(novo, 10), lida,
                       textos);
}

// ---------------------------------------------------------------------------
// Lookup and F12 query

int FILTRA_PRO(const QString& texto) {
    // PRT is the area that BUSCA_PRO names as aliasChave, so the matches gathered here are what
    // its keyword search shows. Blank text is passed on as it is.
    return buscaPalavraChave(T(kPro), {16}, T(QStringLiteral("PRT")), QStringLiteral("PRO_Codigo"), texto);
}

// Serves both as a picker for dialogs and as the F12 query. Called as "Consulta F12" it shows the
// same grid but does not offer a selection. F12 can come when no screen has the products open, so
// the table is opened on demand.
QString BUSCA_PRO(const QString& caller, kit::Dialog* dlg, const QString& campo) {
    const bool consulta = caller == QLatin1String("Consulta F12");
    bool abriu = false;
    if (!engine::areas().isOpen(kPro)) {
        OPEN_FILES({kPro});
        // Tested again because OPEN_FILES may not have managed to open it. Without the table there
        // is nothing to show, and the caller gets an empty string.
        abriu = engine::areas().isOpen(kPro);
        if (!abriu) return QString();
    }
    const Ambiente& a = AMB();
    // Built on each call, unlike the supplier lookup, because the columns and the starting search
    // depend on settings.
    ConfigBusca c;
    c.alias = kPro;
    c.dlg = QStringLiteral("fBusca_PRO");
    c.titulo = QStringLiteral("Busca de Produtos");
    c.campoCodigo = QStringLiteral("PRO_Codigo");
    // The lookup uses orders 8 to 14, while the maintenance screen uses 1 to 7. The searches below
    // must use numbers from this same set.
    c.exibicao = {{QStringLiteral("Código"), 8, QString(), 10, Forma::Direita},
                  {QStringLiteral("Descrição"), 9, QString(), 50, Forma::Livre},
                  {QStringLiteral("Grupo"), 10, QString(), 4, Forma::Livre},
                  {QStringLiteral("Referência"), 11, QString(), 20, Forma::Livre},
                  {QStringLiteral("Localização"), 12, QString(), 10, Forma::Livre}};
    c.exibicaoInicial = 1;
    c.grupoBusca = QStringLiteral("Busca Rápida");
    c.buscas = {
        {QStringLiteral("Código"), 8, QStringLiteral("Código:"), 10, Forma::Direita, TipoBusca::Soft, {}, {}},
        {QStringLiteral("Descrição"),
         9,
         QStringLiteral("Descrição:"),
         50,
         Forma::Livre,
         TipoBusca::Soft,
         {},
         {}},
        {QStringLiteral("Cód.Barras"),
         13,
         QStringLiteral("Cód.Barras:"),
         14,
         Forma::Livre,
         TipoBusca::Soft,
         {},
         {}},
        {QStringLiteral("Referência"),
         11,
         QStringLiteral("Referência:"),
         20,
         Forma::Livre,
         TipoBusca::Soft,
         {},
         {}},
        {QStringLiteral("Observações"),
         14,
         QStringLiteral("Observações:"),
         50,
         Forma::Livre,
         TipoBusca::Soft,
         {},
         {}},
        {QStringLiteral("Palavra-Chave"),
         0,
         QStringLiteral("Palavra Chave:"),
         50,
         Forma::Livre,
         TipoBusca::Chave,
         {},
         {}},
    };
    const QString padrao = a.AMB_F12CAMPOPADRAO.trimmed();
    static const QStringList nomes{QStringLiteral("Cod"), QStringLiteral("Desc"), QStringLiteral("CodBar"),
                                   QStringLiteral("Refer"), QStringLiteral("Obs")};
    const int idx = nomes.indexOf(padrao);
    // The position in nomes is also the position in c.buscas, counted from zero: "Refer" gives 3,
    // the Referência entry. An unknown or blank setting gives 5, the keyword search. Reordering
    // either list breaks this match.
    c.buscaInicial = idx >= 0 ? idx : 5;
    c.manterOrdem = true;
    c.colunas << col(QStringLiteral("Código"), QStringLiteral("PRO_Codigo"))
              << col(QStringLiteral("Descrição"), QStringLiteral("PRO_Desc"))
              << col(QStringLiteral("Unid."), QStringLiteral("PRO_Unid"))
              << colFn(
                     QStringLiteral("Preço de Venda"),
                     [](engine::Table& t) { return emReais(t.num(QStringLiteral("PRO_PVenda"))); }, QString(),
                     kLarguraReais);
    // Just "N" hides the column; a blank or any other value shows it. The cost, margin and
    // reference settings below follow the same rule.
    if (a.AMB_F12QUANT.trimmed() != QLatin1String("N"))
        c.colunas << colFn(
            QStringLiteral("Quantidade"),
            [](engine::Table& t) {
                return base::TRANSFORM(t.num(QStringLiteral("PRO_Quant")), AMB().AMB_PICTUREQ15);
            },
            QString(), kLarguraQuant);
    if (a.AMB_F12PCUSTO.trimmed() != QLatin1String("N"))
        c.colunas << colFn(
            QStringLiteral("Preço de Custo"),
            [](engine::Table& t) { return emReais(t.num(QStringLiteral("PRO_PCusto"))); }, QString(),
            kLarguraReais);
    if (a.AMB_F12MARGEM.trimmed() != QLatin1String("N"))
        c.colunas << col(QStringLiteral("M.Lucro"), QStringLiteral("PRO_Margem"),
                         QStringLiteral("@E 999,999.99 %"));
    if (a.AMB_F12REFER.trimmed() != QLatin1String("N"))
        c.colunas << col(QStringLiteral("Referência"), QStringLiteral("PRO_Refer"));
    c.colunas << col(QStringLiteral("Localização"), QStringLiteral("PRO_Local"))
              << col(QStringLiteral("Cód.Grupo"), QStringLiteral("PRO_CodGRU"))
              << col(QStringLiteral("Cód.Barras"), QStringLiteral("PRO_CodBar"))
              << colFn(QStringLiteral("Observações"),
                       [](engine::Table& t) { return t.str(QStringLiteral("PRO_OBS")).left(60); });
    c.aliasChave = QStringLiteral("PRT");
    // The count from FILTRA_PRO is dropped and the answer is true, so a keyword without matches
    // still counts as a search that ran.
    c.filtrarChave = [](const QString& s) {
        FILTRA_PRO(s);
        return true;
    };
    // Each order maps to its own number, so keyword results keep the chosen order. The supplier
    // lookup maps them all to 1 instead.
    c.ordemChave = {{8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}};
    c.selecionar = !consulta;
    const QString r = BUSCA(c, dlg, campo);
    // Closes the table only if this call opened it; a screen that already had it open goes on
    // using it. isOpen is asked again because the table may have been closed while the lookup was
    // on screen.
    if (abriu && engine::areas().isOpen(kPro)) engine::areas().close(kPro);
    return r;
}
