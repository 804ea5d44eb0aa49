// The quote and consigned-sale screens (MANUT_ORC, MANUT_VCO on the filtered
// work-table component): one screen description for both kinds, told apart
// by their texts and settings, and their description of the quote dialog
// (docscreens/orcamentos_telas.h): the header block and the product line
// typed on the dialog. Every write is an operation of the quote component
// (documents/orcamentos.h).
#include "sales/orcamentos_telas.h"

#include "base/pictures.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "commonscreens/campos_codigo.h"
#include "commonscreens/consultas.h"
#include "commonscreens/per_usu.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "docscreens/linhas.h"
#include "docscreens/orcamentos_telas.h"
#include "docscreens/tela.h"
#include "documents/documento.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "sales/orcamentos.h"
#include "screens/telafiltro.h"

namespace {

const QString INFO = QStringLiteral("Informação");
// In xBase pictures "@E" swaps the point and the comma, so 1234.5 is shown as 1.234,50.
const QString kMoney = QStringLiteral("@E 999,999,999.99");

// What the two kinds' browse screens differ in, beyond the quote screens' shared ones.
struct Textos : tdoc::TelaOrcamento {
    // The base part is what the shared tdoc functions work with; these fields serve descricao
    // alone. caixas is read by position, so its order is tied to the letters A, C and T given
    // there.
    QString dlgManut, tituloManut;
    QStringList caixas;  // open, cancelled, transformed
};

// How lines are typed on the kind's dialog, by the settings.
struct Entrada {
    // Functions rather than plain values, because the Entrada is built once inside a static while
    // the settings should be read when they are needed. The closures in descreveDialogo and
    // camposLinhas each keep their own copy.
    std::function<bool()> altPreco, focoCodBar, codigoDireto, codBarDireto, local;
};

// Declared ahead because TX_ORC and TX_VCO call it while they are being built, above its
// definition.
void descreveDialogo(Textos& x, const Entrada& e, const QString& prazo);

// What both kinds' dialogs share beyond the quote dialog's defaults.
void dialogoDeVenda(Textos& x) {
    // These strings are control ids, not captions, so renaming a field in camposCabecalho means
    // renaming it here too. The consigned sale's "DTVB" is not in the list; that field is created
    // hidden.
    x.cabecalho = {"Codigo", "Data", "Prazo", "CodCli", "CodVen", "BuscaCli", "NovoCli", "Gravar"};
    // "AlterarQ" is listed for both kinds, although camposLinhas creates that button for the
    // consigned sale alone.
    x.linhas = {"cCodPro",  "cCodBar", "BuscaPro", "nQuant", "Incluir",
                "AlterarQ", "Excluir", "Obs",      "Precos", "GRID"};
    x.situacaoNoTopo = true;
    x.campoTotal = QStringLiteral("nTotalDoc");
    x.rotuloTotal = QStringLiteral("Total");
    x.totalGrande = true;
    x.teclaTransformar = Qt::Key_F3;
    x.dicaPrecos = QStringLiteral(
        "Atualiza os preços de todos os itens do orçamento com base no preço de venda cadastrado no "
        "cadastro dos produtos.");
    x.precosNoNovo = false;
    x.focoAposExcluir = true;
}

// Has to be static: descricao keeps a pointer to this object in the button handlers, which run
// long after the description is built.
const Textos& TX_ORC() {
    static const Textos t = [] {
        Textos x;
        x.tipo = &orc::ORCAMENTO();
        x.dlgManut = QStringLiteral("fManut_ORC");
        x.tituloManut = QStringLiteral("Manutenção de Orçamentos");
        x.dialogo = QStringLiteral("fDados_ORC");
        // Must equal the mode in the first row of titulos. camposCabecalho compares the dialog's
        // mode with it to decide whether a typed code is checked for being taken.
        x.modoNovo = "Novo";
        x.caixas = {QStringLiteral("Abertos"), QStringLiteral("Cancelados"),
                    QStringLiteral("Transf. em Venda")};
        // Being static, the table outlives this lambda, whether x.titulos copies it or only points
        // at it.
        static constexpr reg::TituloModo<tdoc::ModoOrcamento> titulos[] = {
            {"Novo", u"Inclusão de Orçamento"},
            {"Continuar", u"Inclusão de Orçamento"},
            {"Consultar", u"Consulta de Orçamento"},
            {"Alterar_Cabec", u"Alteração de Cabeçalho"},
            {"Transformar", u"Transformar Orçamento em Venda"}};
        x.titulos = titulos;
        // The order here is cancelled, active, transformed, unlike caixas, which starts with the
        // open ones. Both are positional, so don't copy one order to the other.
        x.situacoes = {QStringLiteral("Orçamento Cancelado"), QStringLiteral("Orçamento Ativo"),
                       QStringLiteral("Transformado em Venda, Venda:")};
        const QString o = QStringLiteral("orçamento de venda");
        // Builds one "select a row first" message for each action. The list holds no keys, so the
        // order of the verbs is what links a message to its action. For "cancelar" the result is
        // "Para cancelar um orçamento de venda é necessário selecionar o orçamento de venda que
        // deseja cancelar no GRID."
        for (const char* v :
             {"cancelar", "consultar", "alterar o cabeçalho", "continuar", "transformar em venda"}) {
            // The verbs are narrow strings with accents and must be decoded as UTF-8, or "alterar
            // o cabeçalho" would come out garbled.
            const QString verbo = QString::fromUtf8(v);
            const QString deseja = verbo == u"transformar em venda"  ? QStringLiteral("transformar em venda")
                                   : verbo == u"alterar o cabeçalho" ? QStringLiteral("alterar o cabeçalho")
                                                                     : verbo;
            x.selecao << QStringLiteral("Para ") + verbo + QStringLiteral(" um ") + o +
                             QStringLiteral(" é necessário selecionar o ") + o +
                             QStringLiteral(" que deseja ") + deseja + QStringLiteral(" no GRID.");
        }
        x.naoEncontrado = QStringLiteral("Orçamento não Econtrado");
        x.perguntaCanc = QStringLiteral("Deseja Cancelar esse Orçamento ?");
        x.sucessoCanc = QStringLiteral("Orçamento Cancelado com Sucesso");
        x.perguntaTransf = QStringLiteral("Deseja Transformar esse Orçamento em Venda ?");
        x.tituloObs = QStringLiteral("Observações de Orçamento");
        // A local is enough, since descreveDialogo copies the text into the header closure.
        const QString prazo =
            QStringLiteral("O prazo deve ser maior ou igual a data do lançamento do orçamento de venda.");
        x.perguntaPrecos = QStringLiteral(
            "Deseja realmente atualizar os preços de todos os itens desse orçamento com base no "
            "preço de venda cadastrado no cadastro de produtos ?");
        x.botaoTransf = QStringLiteral("Transf.em Venda");
        x.perm = QStringLiteral("3.3");
        x.chaveRel = QStringLiteral("Comprovante de Orçamento");
        x.origemRel = QStringLiteral("Manut_ORC");
        x.legendaExcluir = QStringLiteral("Excluir Item(F3)");
        x.legendaTransformar = QStringLiteral("Transf.Venda(F3)");
        dialogoDeVenda(x);
        x.avisoNovoCodigo = QStringLiteral("Novo Código:");
        // Must be set before descreveDialogo, which copies the flag into the lines closure; a
        // later change would not reach the dialog.
        x.teclas = true;
        // The consigned sale names "DTVB" here instead, a field this kind's dialog doesn't have.
        x.focoTransformar = QStringLiteral("Excluir");
        // Designated initialisers have to follow the order in which Entrada declares its members.
        // For altPreco both conditions must hold, and the user's permission is asked about only
        // when the setting is "S".
        descreveDialogo(
            x,
            {.altPreco =
                 [] { return AMB().AMB_ORCALTPRECO == u"S" && PER_USU(QStringLiteral("6.4"), false); },
             .focoCodBar = [] { return AMB().AMB_FOCOCODBARORC == u"S"; },
             .codigoDireto = [] { return AMB().AMB_CODIGOGDIRETOORC == u"S"; },
             .codBarDireto = [] { return AMB().AMB_CODBARGDIRETOORC == u"S"; },
             .local = [] { return AMB().AMB_ORCLOCAL == u"S"; }},
            prazo);
        return x;
    }();
    return t;
}

// Mirrors TX_ORC step by step with feminine texts. A field added to one kind usually needs its
// counterpart here, since nothing is inherited between the two objects.
const Textos& TX_VCO() {
    static const Textos t = [] {
        Textos x;
        x.tipo = &orc::CONSIGNADA();
        x.dlgManut = QStringLiteral("fManut_VCO");
        x.tituloManut = QStringLiteral("Manutenção de Vendas Consignadas");
        x.dialogo = QStringLiteral("fDados_VCO");
        // Differs from the sales quote's "Novo" and again has to match the first row of titulos
        // below.
        x.modoNovo = "Nova";
        x.caixas = {QStringLiteral("Abertas"), QStringLiteral("Canceladas"),
                    QStringLiteral("Transf.em Venda")};
        static constexpr reg::TituloModo<tdoc::ModoOrcamento> titulos[] = {
            {"Nova", u"Inclusão de Venda Consignada"},
            {"Continuar", u"Inclusão de Venda Consignada"},
            {"Consultar", u"Consulta de Venda Consignada"},
            {"Alterar_Cabec", u"Alteração de Cabeçalho de Venda Consignada"},
            {"Transformar", u"Transformar Venda Consignada em Venda"}};
        x.titulos = titulos;
        x.situacoes = {QStringLiteral("Venda Consginada Cancelada"), QStringLiteral("Venda Consignada Ativa"),
                       QStringLiteral("Transformada em Venda, Venda:")};
        const QString o = QStringLiteral("venda consignada");
        // Same verbs in the same order as in TX_ORC, because both lists are read in the same way
        // by position.
        for (const char* v :
             {"cancelar", "consultar", "alterar o cabeçalho", "continuar", "transformar em venda"}) {
            const QString verbo = QString::fromUtf8(v);
            x.selecao << QStringLiteral("Para ") + verbo + QStringLiteral(" uma ") + o +
                             QStringLiteral(" é necessário selecionar a ") + o +
                             QStringLiteral(" que deseja ") + verbo + QStringLiteral(" no GRID.");
        }
        x.naoEncontrado = QStringLiteral("Venda Consignada não Econtrada");
        x.perguntaCanc = QStringLiteral("Deseja Cancelar essa Venda Consignada ?");
        x.sucessoCanc = QStringLiteral("Venda Consignada Cancelada com Sucesso");
        x.perguntaTransf = QStringLiteral("Deseja Transformar essa Venda Consignada em Venda ?");
        x.tituloObs = QStringLiteral("Observações de Venda Consignada");
        const QString prazo =
            QStringLiteral("O prazo deve ser maior ou igual a data do lançamento da venda consignada.");
        x.perguntaPrecos = QStringLiteral(
            "Deseja realmente atualizar os preços de todos os itens desse orçamento com base no "
            "preço de venda cadastrado no cadastro de produtos ?");
        x.botaoTransf = QStringLiteral("Transf.em Venda");
        x.perm = QStringLiteral("3.12");
        x.chaveRel = QStringLiteral("Comprovante de Venda Consignada");
        x.origemRel = QStringLiteral("Manut_VCO");
        // These captions name no key, unlike the sales quote's "(F3)" ones, and teclas is left at
        // its default for this kind.
        x.legendaExcluir = QStringLiteral("Excluir Item");
        x.legendaTransformar = QStringLiteral("Transf.Venda");
        dialogoDeVenda(x);
        x.avisoNovoCodigo = QStringLiteral("Novo código:");
        // The transformation date, which camposCabecalho creates for the consigned sale alone.
        x.focoTransformar = QStringLiteral("DTVB");
        // Each closure reads the consigned sale's own setting and permission, so price changes or
        // direct inclusion can be on for one kind and off for the other.
        descreveDialogo(
            x,
            {.altPreco =
                 [] { return AMB().AMB_VCOALTPRECO == u"S" && PER_USU(QStringLiteral("6.7"), false); },
             .focoCodBar = [] { return AMB().AMB_FOCOCODBARVCO == u"S"; },
             .codigoDireto = [] { return AMB().AMB_CODIGOGDIRETOVCO == u"S"; },
             .codBarDireto = [] { return AMB().AMB_CODBARGDIRETOVCO == u"S"; },
             .local = [] { return AMB().AMB_VCOLOCAL == u"S"; }},
            prazo);
        return x;
    }();
    return t;
}

// ---------------------------------------------------------------------------
// The dialog: the header block and the product line typed on it

QString campoFoco(const Entrada& e) {
    // Asks the setting at each call, so the cursor's resting place isn't fixed when the dialog is
    // built. Used after a line goes in, after a refusal without a product, and as the block's
    // initial focus function.
    return e.focoCodBar() ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro");
}

// PEGA_PRO and INC_LINHA call each other, so one of them has to be declared ahead.
void INC_LINHA(kit::Dialog& d, tdoc::EstadoOrcamento& s, const Entrada& e);

// PEGA_PROORC / PEGA_PROVCO: no stock refusal.
bool PEGA_PRO(kit::Dialog& d, tdoc::EstadoOrcamento& s, const Entrada& e, const QString& campoId) {
    const bool barras = campoId == u"cCodBar";
    const tdoc::Pega p = tdoc::pegaProduto(d, campoId, false);
    // An empty field is accepted, so the user can leave it without choosing a product; other
    // failed look-ups return false. The result serves both as the field's validation and as
    // INC_LINHA's leave to go on.
    if (p != tdoc::Pega::Achado) return p == tdoc::Pega::Vazio;
    // Each field has its own "direct" setting. When it is on, finding the product adds the line at
    // once with the quantity and price that are on the dialog, without waiting for "Incluir".
    if (barras ? e.codBarDireto() : e.codigoDireto()) {
        INC_LINHA(d, s, e);
        // Overrides the focus INC_LINHA has just set. With AMB_FOCOCODBAR off, for instance, that
        // would be cCodPro, and the next scanned code would land in the wrong field.
        if (barras) d.setFocusNow(QStringLiteral("cCodBar"));
    }
    return true;
}

// INC_IOR / INC_IVC.
void INC_LINHA(kit::Dialog& d, tdoc::EstadoOrcamento& s, const Entrada& e) {
    // The line is built from cCodPro, so a bar code typed on its own must be resolved first. If
    // the look-up fails, the function ends here before a line is built or written.
    if (d.text(QStringLiteral("cCodPro")).trimmed().isEmpty() &&
        !d.text(QStringLiteral("cCodBar")).trimmed().isEmpty())
        if (!PEGA_PRO(d, s, e, QStringLiteral("cCodBar"))) return;
    const orc::Linha l{.produto = cadastroDoCampo(d, QStringLiteral("cCodPro"), QStringLiteral("PRO")),
                       .quant = d.num(QStringLiteral("nQuant")),
                       .valor = d.num(QStringLiteral("nValor"))};
    const QString codigo = tdoc::codigoOrcamento(d, s);
    // The stored line comes first. The running total, the typed fields and the grid are touched
    // only after success, so a refused line stays on the dialog to be corrected.
    const Resultado r = orc::incluiLinha(s.T(), codigo, l, s.seq, s.lida);
    if (!r) {
        kit::MsgAlert(r.mensagem, r.titulo);
        // Without a product the cursor goes back to the code field; with one, it goes to the
        // quantity.
        d.setFocusNow(l.produto.vazio() ? campoFoco(e) : QStringLiteral("nQuant"));
        return;
    }
    // Adds the new line to the running total instead of summing the lines again: with 100.00 so
    // far, 3 units at 12.50 make it 137.50. It relies on l, read before limpaLinha clears the
    // fields.
    s.total += l.quant * l.valor;
    tdoc::mostraTotalOrcamento(d, s);
    tdoc::limpaLinha(d);
    tdoc::apontaLinhasOrcamento(d, s, codigo);
    d.setFocusNow(campoFoco(e));
}

// ALTERAQIVC: the partial return of the selected line.
void ALTERAQ(kit::Dialog& d, tdoc::EstadoOrcamento& s) {
    engine::Table& it = AREA(s.T().linha);
    // Covers a grid not yet created, a grid without rows, and a table positioned past its last
    // record. The reads below need a current record.
    if (!s.grid || s.grid->rowCount() == 0 || it.eof()) {
        kit::MsgAlert(s.T().texto(QStringLiteral("quant.semLinha")), INFO);
        return;
    }
    // The record number is kept because the table's position may have changed by the time the
    // "Gravar" handler runs; the handler uses it to return to this line.
    const int reg = it.recNo();
    const QString codPro = it.str(s.T().campoLinha("CodPRO"));
    const double atual = it.num(s.T().campoLinha("Quant"));
    LinhaLida lida(it);  // the quantity shown; another station's change is told, never overwritten
    engine::Table& pro = AREA(QStringLiteral("PRO"));
    // A scope left by earlier use of the product table could hide the product, and seek searches
    // by the order in force, so both are set before looking up the code.
    pro.clearScope();
    pro.setOrder(1);
    if (!pro.seek(codPro)) {
        kit::MsgAlert(
            QStringLiteral("Produto não encontrado no cadastro, tente novamente, se o problema persistir "
                           "entre em contato com o suporte técnico"),
            INFO);
        return;
    }
    kit::Dialog q(QStringLiteral("fAlteraQuantPro"), QStringLiteral("Altera a quantidade de um produto"));
    q.field(QStringLiteral("CodPro"), QStringLiteral("Cód.Produto"), kit::FieldKind::ReadOnly)
        .value(codPro.trimmed());
    q.field(QStringLiteral("Desc"), QStringLiteral("Descrição do Produto"), kit::FieldKind::ReadOnly)
        .value(pro.str(QStringLiteral("PRO_Desc")).trimmed());
    q.field(QStringLiteral("Unid"), QStringLiteral("Unid."), kit::FieldKind::ReadOnly)
        .value(pro.str(QStringLiteral("PRO_Unid")));
    q.field(QStringLiteral("Atual"), QStringLiteral("Quantidade Atual"), kit::FieldKind::ReadOnly)
        .value(base::TRANSFORM(atual, AMB().AMB_PICTUREQ15));
    // Asks for the quantity the line is to have, not for the amount given back: for a line of 5
    // with 2 returned, the user types 3. It starts at 1 whatever the current quantity is.
    q.field(QStringLiteral("Nova"), QStringLiteral("Nova Quantidade"), kit::FieldKind::Number)
        .picture(AMB().AMB_PICTUREQ11)
        .value(1.0);
    // Set by the "Gravar" handler through its reference capture. Capturing locals that way works
    // because exec() runs the dialog inside this function, while they still exist.
    bool mudou = false;
    q.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([&](kit::Dialog& qq) {
        const double nova = qq.num(QStringLiteral("Nova"));
        const Resultado r =
            orc::alteraQuantidade(s.T(), tdoc::codigoOrcamento(d, s), reg, nova, lida, s.lida);
        // The title is the only mark that tells a change made elsewhere from other refusals. Say
        // the dialog shows 5 and another station has stored 4: the first "Gravar" is refused, lida
        // is read again and the field shows 4; a second one is then compared with 4.
        if (!r && r.titulo == kTituloDivergencia) {
            // The stored quantity is now the one shown and read: a second "Gravar" writes knowingly.
            it.goTo(reg);
            lida = LinhaLida(it);
            qq.setValue(QStringLiteral("Atual"),
                        base::TRANSFORM(it.num(s.T().campoLinha("Quant")), AMB().AMB_PICTUREQ15));
        }
        // A refusal leaves the dialog open with the typed quantity still in place, and mudou stays
        // false.
        if (!CONFERE(r)) return;
        mudou = true;
        kit::MsgInfo(QStringLiteral("Quantidade alterada com sucesso."), INFO);
        qq.close(1);
    });
    q.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& qq) {
        qq.close(0);
    });
    q.exec();
    // The grid is reloaded after the small dialog has closed, and only if a quantity was really
    // written; "Fechar" leaves it as it was.
    if (mudou) tdoc::releLinhasOrcamento(d, s);
}

// The header: code, date, due date (and the consigned sale's
// transformation date), customer and salesperson.
void camposCabecalho(kit::Dialog& d, tdoc::EstadoOrcamento& s, const QString& prazo) {
    // Refers to the static Tipo, so the validation closure below may capture it by reference. The
    // same closure holds s by reference, so the state must live as long as the dialog.
    const orc::Tipo& T = s.T();
    d.field(QStringLiteral("Codigo"), QStringLiteral("Código"))
        .width(10)
        .picture(QStringLiteral("9999999999"))
        .valid([&s, &T](kit::Dialog& dd) {
            // A code is checked for being taken only while a new document has not been recorded.
            // Once gravado is set, or in the other modes, the code belongs to the document itself
            // and would be found as already existing.
            if (s.modo != s.x->modoNovo.modo() || s.gravado) return true;
            return EXISTECOD(dd, QStringLiteral("Codigo"), T.pre, 1, 10, T.campo("Codigo"));
        });
    // One check serves both date fields, because changing either can put the due date before the
    // document's date. The message is captured by value, as the closure runs after this function
    // has returned.
    auto confere = [&s, prazo](kit::Dialog& dd) {
        return tdoc::confereDataOrcamento(dd, s, QStringLiteral("Prazo"), prazo);
    };
    d.field(QStringLiteral("Data"), QStringLiteral("Data"), kit::FieldKind::Date)
        .required()
        .value(QDate::currentDate())
        .sameRow()
        .valid(confere);
    d.field(QStringLiteral("Prazo"), QStringLiteral("Prazo"), kit::FieldKind::Date)
        .value(QDate::currentDate())
        .sameRow()
        .valid(confere);
    // Created hidden and filled with today's date. Code that touches "DTVB" must first be sure the
    // kind is the consigned one, since the sales quote has no such field.
    if (T.consignada)
        d.field(QStringLiteral("DTVB"), QStringLiteral("Data da Transformação em Venda"),
                kit::FieldKind::Date)
            .value(QDate::currentDate())
            .sameRow()
            .visible(false);
    // Both kinds pass "ORC" as the caller, here, for the salesperson and in the product block; the
    // consigned sale has no caller name of its own.
    tdoc::campoCliente(d, QStringLiteral("CodCli"), QStringLiteral("ORC"), QString());
    d.setToolTip(
        QStringLiteral("BuscaCli"),
        QStringLiteral("Faz a busca de clientes por nome/razão social, apelido/nome fantasia, palavra-chave, "
                       "telefones, CPF/CNPJ ou RG/Insc.Estadual"));
    d.setToolTip(QStringLiteral("NovoCli"), QStringLiteral("Faz o cadastro de um novo cliente."));
    tdoc::campoVendedor(d, QStringLiteral("CodVen"), QStringLiteral("ORC"), QString());
}

// The lines block: the product typed with its quantity and price (the
// consigned sale's partial return beside "Incluir"), and the grid.
void camposLinhas(kit::Dialog& d, tdoc::EstadoOrcamento& s, const Entrada& e, bool teclas) {
    const orc::Tipo& T = s.T();
    tdoc::BlocoProduto b;
    b.caller = QStringLiteral("ORC");
    b.rotuloUnid = QStringLiteral("Unidade");
    b.rotuloEstq = QStringLiteral("Quant.em Estoque");
    // The closure copies e, so it doesn't depend on this function's parameter, but refers to s,
    // whose changes it must see and make.
    b.pega = [&s, e](kit::Dialog& dd, const QString& id) { return PEGA_PRO(dd, s, e, id); };
    b.foco = [e] { return campoFoco(e); };
    b.confereQuant = tdoc::recalculaTotal;
    b.teclaIncluir = teclas;
    b.inclui = [&s, e](kit::Dialog& dd) { INC_LINHA(dd, s, e); };
    // The sales quote gets no such button, and its Tipo has no texts for ALTERAQ to show.
    if (T.consignada)
        b.botoes = [&s](kit::Dialog& dd) {
            dd.button(QStringLiteral("AlterarQ"), QStringLiteral("Alterar Quantidade"))
                .action([&s](kit::Dialog& q) { ALTERAQ(q, s); });
        };
    b.linha = T.linha;
    // Evaluated here, once for each dialog built, unlike the focus, direct inclusion and price
    // settings, which are asked again at each use.
    b.local = e.local();
    // Keeps the address of the grid for the later handlers; ALTERAQ reads its row count and treats
    // a null pointer as no selection.
    s.grid = &tdoc::blocoProduto(d, b);
}

// The kind's header and lines blocks, read with its settings.
void descreveDialogo(Textos& x, const Entrada& e, const QString& prazo) {
    // x ends up in a static that outlives the caller's locals, so the closures assigned here hold
    // copies of prazo and e.
    x.camposCabecalho = [prazo](kit::Dialog& d, tdoc::EstadoOrcamento& s) { camposCabecalho(d, s, prazo); };
    // Copied to a plain bool because x is still the local object being built in TX_ORC or TX_VCO;
    // a closure that captured it by reference could be left with a dangling one.
    const bool teclas = x.teclas;
    x.camposLinhas = [e, teclas](kit::Dialog& d, tdoc::EstadoOrcamento& s) { camposLinhas(d, s, e, teclas); };
    // The price is open only when it may be changed.
    x.habilitaLinhas = [e](kit::Dialog& d, bool on) {
        // The setting and the permission are checked each time the block is enabled; when it is
        // being disabled, altPreco isn't called.
        d.setEnabled(QStringLiteral("nValor"), on && e.altPreco());
    };
    x.limpaLinha = tdoc::limpaLinha;
    x.focoLinhas = [e] { return campoFoco(e); };
}

// Makes a reader for one column. The closure owns the field name and takes the value from whatever
// table it is handed, at that table's current record.
auto campo(const QString& c) {
    return [c](engine::Table& t) { return t.value(c); };
}

// Builds the browse for either kind from one template; the consigned sale adds to it but takes
// nothing away. tx must outlive the result, since the button handlers keep its address.
filtro::Descricao descricao(const Textos& tx) {
    const orc::Tipo& T = *tx.tipo;
    const bool vco = T.consignada;
    filtro::Descricao x;
    x.dlg = tx.dlgManut;
    x.titulo = tx.tituloManut;
    x.mestre = T.pre;
    x.trabalho = T.trabalho;
    x.campoSituacao = T.campo("Situ");
    // Pairs the captions by position with the stored letters: caixas[0] goes with "A", [1] with
    // "C" and [2] with "T". Reordering caixas in TX_ORC or TX_VCO would put captions on the wrong
    // status.
    x.situacoes = {{QStringLiteral("ABE"), tx.caixas[0], QStringLiteral("A")},
                   {QStringLiteral("CAN"), tx.caixas[1], QStringLiteral("C")},
                   {QStringLiteral("TRA"), tx.caixas[2], QStringLiteral("T")}};
    // Master orders: date (2, or 4 after the customer), deadline (3, 5),
    // transformation date (8, 9).
    x.periodos = {{2, 4}, {3, 5}};
    // Must remain the third entry, index 2, because the transformation date order below refers to
    // it by that number.
    if (vco) x.periodos << filtro::Periodo{8, 9};
    // periodo is an index into x.periodos, counted from zero, while ordemTrabalho is an order of
    // the work table and unrelated to the master orders listed above. "Prazo", for example, uses
    // work order 3 and period 1, the pair {3, 5}.
    x.ordens = {{.caption = QStringLiteral("Data"), .ordemTrabalho = 2, .periodo = 0},
                {.caption = QStringLiteral("Prazo"), .ordemTrabalho = 3, .periodo = 1}};
    if (vco)
        x.ordens << filtro::OpcaoOrdem{
            .caption = QStringLiteral("Data da Transformação em Venda"), .ordemTrabalho = 6, .periodo = 2};
    // Customer and code have no period of their own and use index 1, the deadline, which exists
    // for both kinds. They are appended after the optional entry, so their place in the list
    // differs between the kinds.
    x.ordens << filtro::OpcaoOrdem{.caption = QStringLiteral("Cliente"), .ordemTrabalho = 4, .periodo = 1}
             << filtro::OpcaoOrdem{.caption = QStringLiteral("Código"), .ordemTrabalho = 1, .periodo = 1};
    // Puts an empty Parte in place first; the -> accesses below need an object there.
    x.parte = filtro::Parte{};
    x.parte->rotulo = QStringLiteral("Cliente");
    x.parte->nome = QStringLiteral("Nome do Cliente");
    x.parte->largura = 6;
    x.parte->valida = [](kit::Dialog& dd) {
        // A blank customer is valid and also clears the name, which would otherwise still show the
        // customer chosen before.
        if (dd.text(QStringLiteral("CODPARTE")).trimmed().isEmpty()) {
            dd.setValue(QStringLiteral("NOMEPARTE"), QString());
            return true;
        }
        return PEGA_NOMECLI(dd, QStringLiteral("CODPARTE"), QStringLiteral("NOMEPARTE"));
    };
    x.parte->busca = [](kit::Dialog& dd) {
        BUSCA_CLI(QStringLiteral("ORC"), &dd, QStringLiteral("CODPARTE"));
        // Brings the name into line with the code now in CODPARTE. The result isn't needed, as
        // this is not a validation.
        PEGA_NOMECLI(dd, QStringLiteral("CODPARTE"), QStringLiteral("NOMEPARTE"));
    };
    filtro::BuscaRapida cod{.id = QStringLiteral("BCOD"),
                            .rotulo = QStringLiteral("Código:"),
                            .largura = 10,
                            .zeros = 10,
                            .ordem = 1};
    // Only the sales quote gives a message for a search with no code; for the consigned sale vazia
    // stays at its default.
    if (vco) {
        cod.naoAchou = QStringLiteral("Venda Consignada não Encontrada");
    } else {
        cod.naoAchou = QStringLiteral("Orçamento não encontrado, tente outro código.");
        cod.vazia =
            QStringLiteral("Digite o código do orçamento que deseja procurar antes de clicar nesse botão.");
    }
    x.buscas = {cod};
    x.buscasPersistem = true;
    x.caixasVoltamAoPeriodo = true;
    const QString situ = T.campo("Situ");
    x.colunas = {
        {.header = QStringLiteral("Código"), .valor = campo(T.campo("Codigo")), .picture = {}, .largura = 10},
        {.header = QStringLiteral("Data"), .valor = campo(T.campo("Data")), .picture = {}, .largura = 10},
        {.header = QStringLiteral("Prazo"), .valor = campo(T.campo("Prazo")), .picture = {}, .largura = 10},
        {.header = QStringLiteral("V.Total"),
         .valor = campo(T.campo("Total")),
         .picture = kMoney,
         .largura = 14},
        {.header = QStringLiteral("Situação"),
         .valor =
             [situ, vco](engine::Table& t) {
                 // Trimmed because the RETORNASITU functions compare exactly; a padded letter
                 // would leave the cell blank.
                 const QString s = t.str(situ).trimmed();
                 return QVariant(vco ? RETORNASITUVCO(s) : RETORNASITUORC(s));
             },
         .picture = {},
         .largura = 12},
        {.header = QStringLiteral("Cód.Cli."),
         .valor = campo(T.campo("CodCli")),
         .picture = {},
         .largura = 6},
        {.header = QStringLiteral("Nome do Cliente"),
         .valor = campo(T.campo("NomeC")),
         .picture = {},
         .largura = 30}};
    // Appended between the customer and salesperson columns, so the position of this step sets the
    // column's place on the grid.
    if (vco)
        x.colunas << filtro::Coluna{.header = QStringLiteral("D.Transformação da Venda"),
                                    .valor = campo(T.campo("DTVB")),
                                    .picture = {},
                                    .largura = 10};
    x.colunas << filtro::Coluna{.header = QStringLiteral("Cód.Ven."),
                                .valor = campo(T.campo("CodVen")),
                                .picture = {},
                                .largura = 4}
              << filtro::Coluna{.header = QStringLiteral("Nome do Vendedor"),
                                .valor = campo(T.campo("NomeV")),
                                .picture = {},
                                .largura = 30};
    // Cancelled documents are told apart by the stored letter, trimmed as for the status column,
    // and not by the translated label.
    x.vermelho = [situ](engine::Table& t) { return t.str(situ).trimmed() == u"C"; };
    const QString cCli = T.campo("CodCli"), cVen = T.campo("CodVen"), nC = T.campo("NomeC"),
                  nV = T.campo("NomeV");
    // Runs with m as the source and t as the work row. The codes come from m, and the names found
    // in the customer and salesperson registers are stored in t, where the grid columns read them.
    // A name changed in the register afterwards shows once the row is copied again.
    x.copiaExtra = [cCli, cVen, nC, nV](engine::Table& m, engine::Table& t) {
        t.setValue(nC, tdoc::nomeDe(QStringLiteral("CLI"), 1, m.str(cCli), QStringLiteral("CLI_Nome")));
        t.setValue(nV, tdoc::nomeDe(QStringLiteral("VEN"), 1, m.str(cVen), QStringLiteral("VEN_Nome")));
    };
    // A pointer, because the handler runs after descricao has returned. It stays valid since both
    // callers pass the statics of TX_ORC and TX_VCO; a temporary Textos would leave it dangling.
    const Textos* p = &tx;
    x.botoes = tdoc::botoesOrcamento(
        tx, [p](tdoc::ModoOrcamento modo, filtro::Tela& t) { tdoc::dadosOrcamento(*p, modo, &t); });
    return x;
}

}  // namespace

// The first call builds the chain: TX_ORC, and through it orc::ORCAMENTO. Captions and columns are
// then fixed for the run, while settings read inside closures are still asked for at use.
const filtro::Descricao& descORC() {
    static const filtro::Descricao d = descricao(TX_ORC());
    return d;
}
// The consigned sale's counterpart, kept in its own static so that opening one browse doesn't
// build or alter the other's description.
const filtro::Descricao& descVCO() {
    static const filtro::Descricao d = descricao(TX_VCO());
    return d;
}

// Takes no arguments so that it can be registered directly as the handler of its routine id, as
// REGISTRA_ORCAMENTOS does.
void MANUT_ORC() { filtro::MANUT(descORC()); }
void MANUT_VCO() { filtro::MANUT(descVCO()); }
