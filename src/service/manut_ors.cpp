// The service-order quotes screen (MANUT_ORS on the filtered work-table
// component) and the quote dialog DADOS_ORS: header, product and service
// lines, notes, repricing, cancellation and the transformation into an open
// service order. Every write is an operation of the quote component on the
// service-order quote's profile (service/orcamentos.h); picking, cancelling,
// transforming, repricing and the notes are the quote screens' shared flows
// (docscreens/orcamentos_telas.h).
#include <QFont>

#include "base/pictures.h"
#include "common/gera_log.h"
#include "common/numeros.h"
#include "commonscreens/consultas.h"
#include "commonscreens/per_usu.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "docscreens/dialogos_linha.h"
#include "docscreens/linhas.h"
#include "docscreens/orcamentos_telas.h"
#include "docscreens/tela.h"
#include "documents/documento.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/telafiltro.h"
#include "service/orcamentos.h"
#include "service/servicos.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
QString S(const char* s) { return QString::fromUtf8(s); }

auto campo(const char* c) {
    return [c](engine::Table& t) { return t.value(c); };
}

struct TelaORS {
    QString modo;
    QString seq = QStringLiteral("000");
    filtro::Tela* tela = nullptr;
    kit::Browse* grid = nullptr;
};

QString codigoDe(kit::Dialog& d) { return ZEROCOD(d.text(QStringLiteral("ORS_Codigo")), 10); }

const tdoc::TelaOrcamento& TELA() {
    static const tdoc::TelaOrcamento t = [] {
        tdoc::TelaOrcamento x;
        x.tipo = &ors::ORCAMENTO_OS();
        x.modoNovo = QStringLiteral("Novo");
        for (const char* v :
             {"cancelar", "consultar", "alterar o cabeçalho de", "continuar", "transformar"}) {
            const QString o = S(v);
            x.selecao << S("Para ") + o +
                             S(" um orçamento de ordem de serviço é necessário selecionar o orçamento de "
                               "ordem de serviço que deseja ") +
                             (o == S("alterar o cabeçalho de") ? S("alterar o cabeçalho") : o) +
                             S(" no GRID.");
        }
        x.naoEncontrado = S("Orçamento de Ordem de Serviço não Econtrado.");
        x.perguntaCanc = S("Deseja Cancelar esse Orçamento de Ordem de Serviço ?");
        x.sucessoCanc = S("Orçamento de Ordem de Serviço Cancelado com Sucesso");
        x.perguntaTransf = S("Deseja Transformar esse Orçamento de Ordem de Serviço em Ordem de Serviço ?");
        x.perguntaPrecos =
            S("Deseja realmente atualizar os preços de todos os itens desse orçamento com base no preço "
              "cadastrado no cadastro de produtos e no cadastro de serviços ?");
        x.tituloObs = S("Observações de Orçamento de Ordem de Serviço");
        x.perm = QStringLiteral("3.11");
        x.chaveRel = S("Comprovante de Orçamento de O.S.");
        x.origemRel = QStringLiteral("Manut_ORS");
        x.botaoTransf = S("Transf.em O.S.");
        x.simPrimeiro = true;
        x.fechaSemTransformar = false;
        x.precosComFimDeLinha = false;
        x.obsCortaExcesso = true;
        return x;
    }();
    return t;
}

void apontaLinhas(kit::Dialog& d, const QString& codigo) {
    engine::Table& ioo = AREA(QStringLiteral("IOO"));
    ioo.setOrder(2);
    ioo.setScope(codigo + QStringLiteral("999"), codigo + QStringLiteral("000"));
    ioo.goTop();
    d.setValue(QStringLiteral("nTotal"), ors::total(codigo));
    d.refresh();
}

const QStringList kCabec = {"ORS_Data",   "ORS_CodCli", "BuscaCli",   "NovoCli",    "ORS_Campo1",
                            "ORS_Campo2", "ORS_Campo3", "ORS_Campo4", "ORS_Campo5", "ORS_Prazo",
                            "ORS_Valid",  "ORS_CodVen", "Gravar"};
const QStringList kLinhas = {"IncluirP", "IncluirS", "Terceiro", "Obs", "Precos"};

void habilita(kit::Dialog& d, const QStringList& ids, bool on) {
    for (const QString& id : ids)
        if (d.has(id)) d.setEnabled(id, on);
}

// CHECAPRAZOORS / CHECAVALIDORS
bool checaData(kit::Dialog& d, const QString& modo, const QString& campoData, bool validade) {
    if (modo != u"Novo" && modo != u"Alterar_Cabec") return true;
    const QDate v = d.date(campoData);
    const QDate data = d.date(QStringLiteral("ORS_Data"));
    if (!v.isValid() || !data.isValid() || v >= data) return true;
    kit::MsgAlert(
        validade ? S("A data de validade deve ser maior ou igual a data do lançamento do orçamento de ordem "
                     "de serviço.")
                 : S("O prazo deve ser maior ou igual a data do lançamento do orçamento de ordem de "
                     "serviço."),
        INFO);
    d.setValue(campoData, data);
    d.setFocusNow(campoData);
    return false;
}

ors::Cabecalho cabecalhoDe(kit::Dialog& d) {
    ors::Cabecalho c;
    c.codigo = d.text(QStringLiteral("ORS_Codigo"));
    c.data = d.date(QStringLiteral("ORS_Data"));
    c.prazo = d.date(QStringLiteral("ORS_Prazo"));
    c.validade = d.date(QStringLiteral("ORS_Valid"));
    c.codCli = d.text(QStringLiteral("ORS_CodCli")).trimmed();
    c.codVen = d.text(QStringLiteral("ORS_CodVen")).trimmed();
    for (int i = 1; i <= 5; ++i) c.campos << d.text(QStringLiteral("ORS_Campo%1").arg(i));
    return c;
}

void linhas(kit::Dialog& d, TelaORS& s, const QString& titulo, bool servico) {
    const Ambiente& a = AMB();
    OpcoesLinha o;
    o.titulo = titulo;
    o.cabecalho = servico ? S("Incluir Serviço no Orçamento de Ordem de Serviço")
                          : S("Incluir Produto no Orçamento de Ordem de Serviço");
    o.origem = servico ? QStringLiteral("Inc_IOOSS") : QStringLiteral("Inc_IOOSP");
    o.alteraPreco = servico ? a.AMB_ORSALTPRECOS != u"N" && PER_USU(QStringLiteral("6.6"), false)
                            : a.AMB_ORSALTPRECOP != u"N" && PER_USU(QStringLiteral("6.5"), false);
    o.focoCodBar = a.AMB_FOCOCODBARORS == u"S";
    o.codigoDireto = a.AMB_CODIGOGDIRETOORS == u"S";
    o.codBarDireto = a.AMB_CODBARGDIRETOORS == u"S";
    o.pictureQuant = a.AMB_PICTUREQ11;
    const QString tipo = servico ? QStringLiteral("S") : QStringLiteral("P");
    auto salva = [&d, &s, tipo](const QString& cod, double q, double v) {
        if (!CONFERE(ors::incluiLinha(codigoDe(d), ors::Linha{cod, tipo, q, v}, s.seq))) return false;
        apontaLinhas(d, codigoDe(d));
        return true;
    };
    if (servico)
        DIALOGO_SERVICO(o, salva);
    else
        DIALOGO_PRODUTO(o, salva);
}

// The header: code, date, customer, custom fields, due date, validity,
// salesperson, and its "Gravar".
void camposCabecalho(kit::Dialog& d, TelaORS& s) {
    d.field(QStringLiteral("ORS_Codigo"), S("Código"))
        .width(10)
        .picture(QStringLiteral("9999999999"))
        .valid([&s](kit::Dialog& dd) {
            if (s.modo != u"Novo" || dd.text(QStringLiteral("ORS_Codigo")).trimmed().isEmpty()) return true;
            dd.setValue(QStringLiteral("ORS_Codigo"), codigoDe(dd));
            engine::Table& t = AREA(QStringLiteral("ORS"));
            t.setOrder(1);
            if (!t.seek(codigoDe(dd))) return true;
            kit::MsgAlert(S("Código já Cadastrado, tente outro"), S("Informação !"));
            return false;
        });
    d.field(QStringLiteral("ORS_Data"), QStringLiteral("Data"), kit::FieldKind::Date)
        .required()
        .value(QDate::currentDate())
        .sameRow()
        .valid([&s](kit::Dialog& dd) {
            return checaData(dd, s.modo, QStringLiteral("ORS_Prazo"), false) &&
                   checaData(dd, s.modo, QStringLiteral("ORS_Valid"), true);
        });
    tdoc::campoCliente(d, QStringLiteral("ORS_CodCli"), QStringLiteral("DadosORS"),
                       S("F5 - Busca de um cliente já cadastrado.\r\nF7 - Cadastro de um novo cliente."));
    tdoc::camposLivres(d, QStringLiteral("ORS_Campo"), servico::legendasLivres());
    d.field(QStringLiteral("ORS_Prazo"), S("Prazo da Entrega"), kit::FieldKind::Date)
        .sameRow()
        .valid([&s](kit::Dialog& dd) { return checaData(dd, s.modo, QStringLiteral("ORS_Prazo"), false); });
    d.field(QStringLiteral("ORS_Valid"), QStringLiteral("Validade"), kit::FieldKind::Date)
        .valid([&s](kit::Dialog& dd) { return checaData(dd, s.modo, QStringLiteral("ORS_Valid"), true); });
    auto buscaVen = [](kit::Dialog& dd) {
        BUSCA_VEN(QStringLiteral("ORS"), &dd, QStringLiteral("ORS_CodVen"));
        PEGA_NOMEVEN(dd, QStringLiteral("ORS_CodVen"), QStringLiteral("NomeVen"));
    };
    d.field(QStringLiteral("ORS_CodVen"), S("Vendedor/Funcionário"))
        .width(4)
        .tooltip(S("F5 - Busca de um vendedor já cadastrado."))
        .valid([](kit::Dialog& dd) {
            if (dd.text(QStringLiteral("ORS_CodVen")).trimmed().isEmpty()) {
                dd.setValue(QStringLiteral("NomeVen"), QString());
                return true;
            }
            return PEGA_NOMEVEN(dd, QStringLiteral("ORS_CodVen"), QStringLiteral("NomeVen"));
        })
        .hotKey(Qt::Key_F5, buscaVen)
        .sameRow();
    d.field(QStringLiteral("NomeVen"), QString(), kit::FieldKind::ReadOnly).width(40).sameRow();
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([&s](kit::Dialog& dd) {
        Relato rel;
        ors::Cabecalho c = cabecalhoDe(dd);
        if (s.modo == u"Alterar_Cabec") {
            c.codigo = codigoDe(dd);
            if (!CONFERE(ors::alteraCabecalho(c, rel))) return;
            gravaLogs(rel.logs);
            kit::MsgInfo(S("Cabeçalho Alterado com Sucesso"), S("Comando Concluído com Exito"));
            dd.close(1);
            return;
        }
        bool trocou = false;
        if (!CONFERE(ors::novo(c, trocou, rel))) return;
        gravaLogs(rel.logs);
        dd.setValue(QStringLiteral("ORS_Codigo"), c.codigo);
        if (trocou) kit::MsgInfo(S("Novo Código:") + c.codigo, S("Aviso !"));
        apontaLinhas(dd, c.codigo);
        habilita(dd, kCabec, false);
        dd.setEnabled(QStringLiteral("ORS_Codigo"), false);
        habilita(dd, kLinhas, true);
        dd.setFocusNow(QStringLiteral("IncluirP"));
    });
}

// The dialog opened in `modo`: a new quote's code, or the quote `codigo`
// shown with the fields the mode leaves open.
void abre(kit::Dialog& dd, TelaORS& s, const QString& codigo, const QString& modo) {
    if (modo == u"Novo") {
        dd.setValue(QStringLiteral("ORS_Codigo"), ors::proximoCodigo());
        habilita(dd, kLinhas, false);
        apontaLinhas(dd, QString(10, u' '));
        dd.setFocusNow(QStringLiteral("ORS_Codigo"));
        return;
    }
    engine::Table& t = AREA(QStringLiteral("ORS"));
    t.setOrder(1);
    t.seek(codigo);
    dd.setValue(QStringLiteral("ORS_Codigo"), codigo);
    dd.setValue(QStringLiteral("ORS_Data"), t.date(QStringLiteral("ORS_Data")));
    dd.setValue(QStringLiteral("ORS_Prazo"), t.date(QStringLiteral("ORS_Prazo")));
    dd.setValue(QStringLiteral("ORS_Valid"), t.date(QStringLiteral("ORS_Valid")));
    dd.setValue(QStringLiteral("ORS_CodCli"), t.str(QStringLiteral("ORS_CodCli")).trimmed());
    dd.setValue(QStringLiteral("NomeCli"),
                tdoc::nomeDe(QStringLiteral("CLI"), 1, t.str(QStringLiteral("ORS_CodCli")),
                             QStringLiteral("CLI_Nome")));
    dd.setValue(QStringLiteral("ORS_CodVen"), t.str(QStringLiteral("ORS_CodVen")).trimmed());
    dd.setValue(QStringLiteral("NomeVen"),
                tdoc::nomeDe(QStringLiteral("VEN"), 1, t.str(QStringLiteral("ORS_CodVen")),
                             QStringLiteral("VEN_Nome")));
    for (int i = 1; i <= 5; ++i)
        dd.setValue(QStringLiteral("ORS_Campo%1").arg(i),
                    t.str(QStringLiteral("ORS_Campo%1").arg(i)).trimmed());
    s.seq = ors::sequenciaAtual(codigo);
    apontaLinhas(dd, codigo);
    dd.setEnabled(QStringLiteral("ORS_Codigo"), false);
    const bool cabec = modo == u"Alterar_Cabec";
    habilita(dd, kCabec, cabec);
    habilita(dd, kLinhas, modo == u"Continuar");
    if (modo == u"Consultar") dd.setEnabled(QStringLiteral("Obs"), true);
    if (modo == u"Transformar") {
        dd.setEnabled(QStringLiteral("Terceiro"), true);
        dd.setEnabled(QStringLiteral("Precos"), true);
        dd.setEnabled(QStringLiteral("Obs"), true);
    }
    dd.setFocusNow(cabec ? QStringLiteral("ORS_Data") : QStringLiteral("Fechar"));
}

}  // namespace

void DADOS_ORS(const QString& modo, filtro::Tela* tela) {
    QString codigo;
    if (modo != u"Novo" && !tdoc::escolheOrcamento(TELA(), modo, tela, codigo)) return;

    TelaORS s;
    s.modo = modo;
    s.tela = tela;
    const QString titulo =
        modo == u"Alterar_Cabec" ? S("Alteração do Cabeçalho de Orçamento de Ordem de Serviço")
        : modo == u"Consultar"   ? S("Consulta de Orçamento de Ordem de Serviço")
        : modo == u"Transformar" ? S("Transformar Orçamento de Ordem de Serviço em Ordem de Serviço")
                                 : S("Inclusão de Orçamento de Ordem de Serviço");
    kit::Dialog d(QStringLiteral("fDados_ORS"), titulo);
    camposCabecalho(d, s);

    engine::Table& ioo = AREA(QStringLiteral("IOO"));
    kit::Browse& g = d.grid(QStringLiteral("GRID"), ioo);
    s.grid = &g;
    COLUNAS_ITENS(g, QStringLiteral("IOO"), AMB().AMB_ORSLOCAL == u"S");
    d.field(QStringLiteral("Situacao"), QString(), kit::FieldKind::Label)
        .value(modo == u"Transformar" ? S("Orçamento de Ordem de Serviço em Aberto") : QString());
    d.field(QStringLiteral("nTotal"), QStringLiteral("Total:"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .sameRow();
    d.button(QStringLiteral("IncluirP"), QStringLiteral("Incluir Prod.(F2)"))
        .hotKey(Qt::Key_F2)
        .action([&s, titulo](kit::Dialog& dd) { linhas(dd, s, titulo, false); });
    d.button(QStringLiteral("IncluirS"), S("Incluir Serv.(F8)"))
        .hotKey(Qt::Key_F8)
        .action([&s, titulo](kit::Dialog& dd) { linhas(dd, s, titulo, true); });
    d.button(QStringLiteral("Terceiro"),
             modo == u"Transformar" ? S("Transf.em O.S.(F9)") : S("Excluir Item(F3)"))
        .hotKey(modo == u"Transformar" ? Qt::Key_F9 : Qt::Key_F3)
        .action([&s, &g, &ioo](kit::Dialog& dd) {
            if (s.modo == u"Transformar") {
                tdoc::transformaOrcamento(dd, TELA(), codigoDe(dd), QDate(), s.tela);
                return;
            }
            if (g.rowCount() == 0 || ioo.eof()) {
                kit::MsgAlert(S("Não existe nada para Excluir"), INFO);
                return;
            }
            if (CONFERE(ors::excluiLinha(codigoDe(dd), ioo.recNo()))) apontaLinhas(dd, codigoDe(dd));
        });
    d.button(QStringLiteral("Obs"), S("Observações(F6)")).hotKey(Qt::Key_F6).action([&s](kit::Dialog& dd) {
        tdoc::obsOrcamento(TELA(), codigoDe(dd), s.modo);
    });
    d.button(QStringLiteral("Precos"), S("Atualizar Preços"))
        .tooltip(
            S("Atualiza os preços de todos os itens do orçamento com base no preço de venda cadastrado no "
              "cadastro dos produtos e no cadastro de serviços."))
        .action([](kit::Dialog& dd) {
            tdoc::atualizaPrecosOrcamento(TELA(), codigoDe(dd), [&dd] { apontaLinhas(dd, codigoDe(dd)); });
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });

    d.onInit([&s, codigo, modo](kit::Dialog& dd) { abre(dd, s, codigo, modo); });
    d.exec();
    ioo.clearScope();
    if (tela) tela->filtra();
}

void MANUT_ORS() {
    filtro::Descricao x;
    x.dlg = QStringLiteral("fManut_ORS");
    x.titulo = S("Manutenção de Orçamento de Ordem de Serviço");
    x.mestre = QStringLiteral("ORS");
    x.trabalho = QStringLiteral("TOO");
    x.campoSituacao = QStringLiteral("ORS_Situ");
    x.situacoes = {{QStringLiteral("ABE"), QStringLiteral("Abertos"), QStringLiteral("A")},
                   {QStringLiteral("TRA"), S("Transf.em O.S."), QStringLiteral("T")},
                   {QStringLiteral("CAN"), QStringLiteral("Cancelados"), QStringLiteral("C")}};
    x.periodos = {{2, 6, true}, {3, 7, true}, {4, 8, true}};  // quote date, deadline, validity
    x.grupoOrdens = QStringLiteral("Ordenado por:");
    x.ordens = {{QStringLiteral("Data"), 2, 0},
                {QStringLiteral("Prazo"), 3, 1},
                {QStringLiteral("Validade"), 4, 2},
                {QStringLiteral("Cliente"), 5, 0},
                {S("Código"), 6, 0}};
    x.parte = tdoc::parteCliente(QStringLiteral("Manut_ORS"));
    filtro::BuscaRapida cod{
        .id = QStringLiteral("BCOD"), .rotulo = S("Código:"), .largura = 10, .zeros = 10, .ordem = 1};
    cod.naoAchou = S("Orçamento de ordem de serviço não encontrado, tente outro código.");
    // The custom fields: orders 10-14, the whole 30-character field equal to
    // the text; the status boxes apply.
    filtro::BuscaRapida livre{
        .id = QStringLiteral("BCAMPO"), .rotulo = QString(), .largura = 30, .zeros = 0, .ordem = 10};
    livre.idEscolha = QStringLiteral("BCAMPOS");
    livre.escolhas = servico::legendasLivres();
    livre.ordensEscolha = {10, 11, 12, 13, 14};
    livre.usaSituacoes = true;
    livre.naoAchou = S(" não encontrado(a), verifique se digitou corretamente");
    x.buscas = {cod, livre};
    x.buscasPersistem = true;
    x.caixasVoltamAoPeriodo = true;
    const QStringList caps = servico::legendasLivres();
    x.colunas = {
        {S("Código"), campo("ORS_Codigo"), {}, 10},
        {QStringLiteral("Data"), campo("ORS_Data"), {}, 10},
        {QStringLiteral("V.Total"), campo("ORS_ValorT"), kMoney, 14},
        {S("Situação"),
         [](engine::Table& t) { return QVariant(ors::RETORNASITUORS(t.str(QStringLiteral("ORS_Situ")))); },
         {},
         12},
        {S("Prazo Ent."), campo("ORS_Prazo"), {}, 10},
        {QStringLiteral("Validade"), campo("ORS_Valid"), {}, 10},
        {caps.value(0), campo("ORS_Campo1"), {}, 15},
        {caps.value(1), campo("ORS_Campo2"), {}, 15},
        {caps.value(2), campo("ORS_Campo3"), {}, 15},
        {caps.value(3), campo("ORS_Campo4"), {}, 15},
        {caps.value(4), campo("ORS_Campo5"), {}, 15},
        {S("Cód.Cli."), campo("ORS_CodCli"), {}, 6},
        {QStringLiteral("Nome do Cliente"), campo("ORS_NomeC"), {}, 30},
        {S("Cód.Ven."), campo("ORS_CodVen"), {}, 4},
        {QStringLiteral("Nome do Vendedor"), campo("ORS_NomeV"), {}, 30}};
    x.vermelho = [](engine::Table& t) { return t.str(QStringLiteral("ORS_Situ")).trimmed() == u"C"; };
    x.copiaExtra = [](engine::Table& m, engine::Table& t) {
        t.setValue(QStringLiteral("ORS_NomeC"),
                   tdoc::nomeDe(QStringLiteral("CLI"), 1, m.str(QStringLiteral("ORS_CodCli")),
                                QStringLiteral("CLI_Nome")));
        t.setValue(QStringLiteral("ORS_NomeV"),
                   tdoc::nomeDe(QStringLiteral("VEN"), 1, m.str(QStringLiteral("ORS_CodVen")),
                                QStringLiteral("VEN_Nome")));
    };
    x.botoes = tdoc::botoesOrcamento(TELA(), [](const QString& m, filtro::Tela& t) { DADOS_ORS(m, &t); });
    filtro::MANUT(x);
}
