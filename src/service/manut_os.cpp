// The service-order screen (MANUT_OS on the filtered work-table component),
// the order dialog DADOS_OS with its product and service lines and notes,
// cancellation and code change. Every write is an operation of the document
// component with the service order's profile.
#include <QFont>

#include "base/pictures.h"
#include "common/consultas.h"
#include "common/credito.h"
#include "common/decodifica.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "common/per_usu.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "documents/documento.h"
#include "finance/financeiro.h"
#include "finance/telafiltro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "registers/cadastros.h"
#include "sales/linhas_tela.h"
#include "sales/tela_documento.h"
#include "service/campos_livres.h"
#include "service/servicos.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
QString S(const char* s) { return QString::fromUtf8(s); }

const doc::Perfil& P() { return doc::PERFIL_OS(); }

auto campo(const char* c) {
    return [c](engine::Table& t) { return t.value(c); };
}

using livres::legendas;

// ---------------------------------------------------------------------------
// The order dialog

using TelaOS = telas::Estado;
using telas::codigoDe;

void apontaLinhas(kit::Dialog& d, const QString& codigo) { telas::apontaLinhas(d, P(), codigo); }

const QStringList kCabec = {"VB_Codigo", "VB_Data",   "VB_CodCli", "VB_CodVen", "BuscaCli",
                            "NovoCli",   "Gravar",    "VB_Campo1", "VB_Campo2", "VB_Campo3",
                            "VB_Campo4", "VB_Campo5", "VB_Prazo"};
const QStringList kLinhas = {"IncluirP", "IncluirS", "Excluir", "Finalizar", "Obs"};

void habilita(kit::Dialog& d, const QStringList& ids, bool on) {
    for (const QString& id : ids)
        if (d.has(id)) d.setEnabled(id, on);
}

void mostraTotal(kit::Dialog& d, TelaOS& s) { d.setValue(QStringLiteral("nTotalOS"), ARRED(s.total)); }

// LIMPAOS: ready for the next new order.
void LIMPAOS(kit::Dialog& d, TelaOS& s) {
    habilita(d, kLinhas, false);
    habilita(d, kCabec, true);
    d.setValue(QStringLiteral("VB_Codigo"), doc::proximoCodigo(P()));
    d.setValue(QStringLiteral("VB_Data"), QDate::currentDate());
    for (const char* id : {"VB_CodCli", "NomeCli", "VB_CodVen", "NomeVen", "VB_Campo1", "VB_Campo2",
                           "VB_Campo3", "VB_Campo4", "VB_Campo5"})
        d.setValue(id, QString());
    d.setValue(QStringLiteral("VB_Prazo"), QDate());
    s.total = 0;
    s.seq = QStringLiteral("000");
    s.modo = QStringLiteral("Nova");
    mostraTotal(d, s);
    apontaLinhas(d, codigoDe(d));
    d.setVisible(QStringLiteral("Situacao"), false);
    d.setFocusNow(QStringLiteral("VB_Codigo"));
}

bool focoCodBar() { return AMB().AMB_FOCOCODBAROS == u"S"; }

}  // namespace

// The line grid of service orders and their quotes (IVB00 or IOO00 lines):
// code, kind, description, quantity, price, total and the location.
void COLUNAS_ITENS(kit::Browse& g, const QString& prefixo, bool local) {
    const QString cod = prefixo + QStringLiteral("_CodPro"), tipo = prefixo + QStringLiteral("_Tipo");
    const QString quant = prefixo + QStringLiteral("_Quant"), valor = prefixo + QStringLiteral("_Valor");
    const QString pic = QStringLiteral("@E 9,999,999.99");
    g.column(S("Cód.Prod./Serv."), [cod](engine::Table& t) { return t.value(cod); });
    g.column(
        QStringLiteral("P/S"), [tipo](engine::Table& t) { return t.value(tipo); }, QString(), 3);
    g.column(
        S("Descrição do Produto/Serviço"),
        [cod, tipo](engine::Table& t) { return QVariant(RETORNA_DESCPS(t.str(cod), t.str(tipo)).left(35)); },
        QString(), 35);
    g.column(
        QStringLiteral("Quantidade"), [quant](engine::Table& t) { return t.value(quant); },
        AMB().AMB_PICTUREQ11);
    g.column(
        S("V.Unitário"), [valor](engine::Table& t) { return t.value(valor); }, pic);
    g.column(
        QStringLiteral("V.Total"),
        [quant, valor](engine::Table& t) { return QVariant(ARRED(t.num(valor) * t.num(quant))); }, pic);
    if (local)
        g.column(S("Localização"), [cod, tipo](engine::Table& t) {
            return QVariant(RETORNA_LOCALPROOS(t.str(cod), t.str(tipo)));
        });
}

// The product-line dialog (service orders and their quotes); stays open for
// the next line. `salva` writes the line and answers whether it did.
void DIALOGO_PRODUTO(const OpcoesLinha& o, const SalvaLinha& salva) {
    kit::Dialog d(QStringLiteral("fDados_PROOS"), o.titulo);
    d.field(QStringLiteral("Cab"), o.cabecalho, kit::FieldKind::Label);
    auto limpa = [](kit::Dialog& dd) {
        for (const char* id : {"cCodPro", "cCodBar", "cDesc", "cUnid", "cLocal"}) dd.setValue(id, QString());
        dd.setValue(QStringLiteral("nEstq"), 0.0);
        dd.setValue(QStringLiteral("nQuant"), 1.0);
        dd.setValue(QStringLiteral("nValor"), 0.0);
        dd.setValue(QStringLiteral("nTotal"), 0.0);
    };
    auto grava = [o, salva](kit::Dialog& dd) {
        const QString cod = dd.text(QStringLiteral("cCodPro")).trimmed();
        if (cod.isEmpty()) {
            kit::MsgAlert(S("Para incluir um Item é necessário escolher um produto"), INFO);
            dd.setFocusNow(QStringLiteral("cCodPro"));
            return;
        }
        const double q = dd.num(QStringLiteral("nQuant"));
        const double v = dd.num(QStringLiteral("nValor"));
        if (q <= 0) {
            kit::MsgAlert(S("A Quantidade deve ser maior que 0"), INFO);
            dd.setFocusNow(QStringLiteral("nQuant"));
            return;
        }
        engine::Table& pro = AREA(QStringLiteral("PRO"));
        pro.clearScope();
        pro.setOrder(1);
        if (pro.seek(PROCOD(cod)) && o.estoqueMinimo &&
            pro.num(QStringLiteral("PRO_EMin")) >= pro.num(QStringLiteral("PRO_Quant")) - q)
            kit::MsgInfo(S("Atenção ! Produto com estoque abaixo do estoque mínimo."), S("Atenção"));
        if (!salva(cod, q, v)) return;
        for (const char* id : {"cCodPro", "cCodBar", "cDesc", "cUnid", "cLocal"}) dd.setValue(id, QString());
        dd.setValue(QStringLiteral("nEstq"), 0.0);
        dd.setValue(QStringLiteral("nQuant"), 1.0);
        dd.setValue(QStringLiteral("nValor"), 0.0);
        dd.setValue(QStringLiteral("nTotal"), 0.0);
        dd.setFocusNow(o.focoCodBar ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro"));
    };
    // PEGA_PROOS / PEGA_PROORS
    auto pega = [o, limpa, grava](kit::Dialog& dd, bool barras) {
        const QString id = barras ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro");
        const QString texto = dd.text(id).trimmed();
        if (texto.isEmpty()) {
            if (dd.text(QStringLiteral("cCodPro")).trimmed().isEmpty() &&
                dd.text(QStringLiteral("cCodBar")).trimmed().isEmpty())
                limpa(dd);
            return true;
        }
        engine::Table& pro = AREA(QStringLiteral("PRO"));
        pro.clearScope();
        pro.setOrder(barras ? 6 : 1);
        const bool achou = pro.seek(barras ? dd.text(id) : PROCOD(texto));
        if (!achou || pro.str(QStringLiteral("PRO_AI")) == u"I") {
            if (!achou)
                kit::MsgAlert(S("Produto não Cadastrado, tente outro"), S("Informação !"));
            else
                kit::MsgAlert(S("Produto Inativo !"), INFO);
            limpa(dd);
            dd.setFocusNow(id);
            return false;
        }
        dd.setValue(QStringLiteral("cCodPro"), pro.str(QStringLiteral("PRO_Codigo")).trimmed());
        dd.setValue(QStringLiteral("cCodBar"), pro.str(QStringLiteral("PRO_CodBar")).trimmed());
        dd.setValue(QStringLiteral("cDesc"), pro.str(QStringLiteral("PRO_Desc")));
        dd.setValue(QStringLiteral("cUnid"), pro.str(QStringLiteral("PRO_Unid")));
        dd.setValue(QStringLiteral("cLocal"), pro.str(QStringLiteral("PRO_Local")));
        dd.setValue(QStringLiteral("nEstq"), pro.num(QStringLiteral("PRO_Quant")));
        dd.setValue(QStringLiteral("nValor"), pro.num(QStringLiteral("PRO_PVenda")));
        dd.setValue(QStringLiteral("nTotal"),
                    ARRED(pro.num(QStringLiteral("PRO_PVenda")) * dd.num(QStringLiteral("nQuant"))));
        if (barras ? o.codBarDireto : o.codigoDireto) grava(dd);
        return true;
    };
    const QString dica = S("F5 - Busca de produtos\r\nF4 - Pula para o campo da quantidade");
    auto busca = [o, pega](kit::Dialog& dd) {
        BUSCA_PRO(o.origem, &dd, QStringLiteral("cCodPro"));
        pega(dd, false);
    };
    auto paraQuant = [](kit::Dialog& dd) { dd.setFocus(QStringLiteral("nQuant")); };
    d.field(QStringLiteral("cCodPro"), S("Cód.Produto"))
        .width(10)
        .tooltip(dica)
        .valid([pega](kit::Dialog& dd) { return pega(dd, false); })
        .hotKey(Qt::Key_F5, busca)
        .hotKey(Qt::Key_F4, paraQuant)
        .sideButton(QStringLiteral("BuscaPro"), QStringLiteral("..."), busca);
    d.field(QStringLiteral("cCodBar"), S("Cód.Barras Produto"))
        .width(20)
        .tooltip(dica)
        .valid([pega](kit::Dialog& dd) { return pega(dd, true); })
        .hotKey(Qt::Key_F5, busca)
        .hotKey(Qt::Key_F4, paraQuant)
        .sameRow();
    d.field(QStringLiteral("cDesc"), S("Descrição do Produto"), kit::FieldKind::ReadOnly).width(50);
    d.field(QStringLiteral("cUnid"), S("Unid."), kit::FieldKind::ReadOnly).width(3).sameRow();
    d.field(QStringLiteral("cLocal"), S("Local.Estoque"), kit::FieldKind::ReadOnly).width(10);
    d.field(QStringLiteral("nEstq"), S("Quant. em Estoque"), kit::FieldKind::Number)
        .readOnly()
        .picture(AMB().AMB_PICTUREQ11)
        .sameRow();
    auto recalc = [](kit::Dialog& dd) {
        dd.setValue(QStringLiteral("nTotal"),
                    ARRED(dd.num(QStringLiteral("nQuant")) * dd.num(QStringLiteral("nValor"))));
        return true;
    };
    d.field(QStringLiteral("nQuant"), S("Quantidade"), kit::FieldKind::Number)
        .picture(AMB().AMB_PICTUREQ11)
        .value(1.0)
        .valid(recalc)
        .hotKey(Qt::Key_F4, [o](kit::Dialog& dd) {
            dd.setFocusNow(o.focoCodBar ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro"));
        });
    d.field(QStringLiteral("nValor"), S("Valor Unitário"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(recalc)
        .enabled(o.alteraPreco)
        .sameRow();
    d.field(QStringLiteral("nTotal"), S("Valor Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .sameRow();
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action(grava);
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.setFocus(o.focoCodBar ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro"));
    d.exec();
}

// The service-line dialog; stays open for the next line.
void DIALOGO_SERVICO(const OpcoesLinha& o, const SalvaLinha& salva) {
    kit::Dialog d(QStringLiteral("fDados_SEROS"), o.titulo);
    d.field(QStringLiteral("Cab"), o.cabecalho, kit::FieldKind::Label);
    auto limpa = [](kit::Dialog& dd) {
        for (const char* id : {"cCodSer", "cDesc", "cDescL"}) dd.setValue(id, QString());
        dd.setValue(QStringLiteral("nValor"), 0.0);
        dd.setValue(QStringLiteral("nTotal"), 0.0);
    };
    // PEGA_SEROS
    auto pega = [limpa](kit::Dialog& dd) {
        const QString texto = dd.text(QStringLiteral("cCodSer")).trimmed();
        if (texto.isEmpty()) {
            for (const char* id : {"cCodSer", "cDesc", "cDescL"}) dd.setValue(id, QString());
            return true;
        }
        const QString cod = ZEROCOD(texto, 10);
        dd.setValue(QStringLiteral("cCodSer"), cod);
        engine::Table& ser = AREA(QStringLiteral("SER"));
        ser.clearScope();
        ser.setOrder(1);
        if (!ser.seek(cod)) {
            kit::MsgAlert(S("Serviço não Cadastrado, tente outro"), S("Informação !"));
            for (const char* id : {"cDesc", "cDescL"}) dd.setValue(id, QString());
            dd.setValue(QStringLiteral("nValor"), 0.0);
            dd.setValue(QStringLiteral("nTotal"), 0.0);
            return false;
        }
        dd.setValue(QStringLiteral("cDesc"), ser.str(QStringLiteral("SER_Desc")));
        dd.setValue(QStringLiteral("cDescL"), ser.str(QStringLiteral("SER_DescL")).trimmed());
        dd.setValue(QStringLiteral("nValor"), ser.num(QStringLiteral("SER_Valor")));
        dd.setValue(QStringLiteral("nTotal"),
                    ARRED(ser.num(QStringLiteral("SER_Valor")) * dd.num(QStringLiteral("nQuant"))));
        Q_UNUSED(limpa);
        return true;
    };
    auto busca = [o, pega](kit::Dialog& dd) {
        BUSCA_SER(o.origem, &dd, QStringLiteral("cCodSer"));
        pega(dd);
    };
    auto novo = [pega](kit::Dialog& dd) {
        const QString c = DADOS_SER(QStringLiteral("Novo_Fora"));
        if (!c.trimmed().isEmpty()) {
            dd.setValue(QStringLiteral("cCodSer"), c);
            pega(dd);
        }
    };
    d.field(QStringLiteral("cCodSer"), S("Cód.Serviço"))
        .width(10)
        .tooltip(S("F5 - Busca de serviços já cadastrados.\r\nF7 - Cadastra um novo serviço."))
        .valid(pega)
        .hotKey(Qt::Key_F5, busca)
        .hotKey(Qt::Key_F7, novo)
        .sideButton(QStringLiteral("BuscaSer"), QStringLiteral("..."), busca)
        .sideButton(QStringLiteral("NovoSer"), QStringLiteral("Novo"), novo);
    d.field(QStringLiteral("cDesc"), S("Descrição"), kit::FieldKind::ReadOnly).width(50);
    d.field(QStringLiteral("cDescL"), S("Descrição Longa"), kit::FieldKind::Memo).lines(3).readOnly(true);
    auto recalc = [](kit::Dialog& dd) {
        dd.setValue(QStringLiteral("nTotal"),
                    ARRED(dd.num(QStringLiteral("nQuant")) * dd.num(QStringLiteral("nValor"))));
        return true;
    };
    d.field(QStringLiteral("nValor"), S("Valor Unitário"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(recalc)
        .enabled(o.alteraPreco);
    d.field(QStringLiteral("nQuant"), S("Quantidade"), kit::FieldKind::Number)
        .picture(o.pictureQuant)
        .value(1.0)
        .valid(recalc)
        .sameRow();
    d.field(QStringLiteral("nTotal"), S("Valor Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .sameRow();
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([salva](kit::Dialog& dd) {
        const QString cod = dd.text(QStringLiteral("cCodSer")).trimmed();
        if (cod.isEmpty()) {
            kit::MsgAlert(S("É necessário preencher o Código do Serviço"), INFO);
            dd.setFocusNow(QStringLiteral("cCodSer"));
            return;
        }
        const double q = dd.num(QStringLiteral("nQuant"));
        const double v = dd.num(QStringLiteral("nValor"));
        if (q <= 0) {
            kit::MsgAlert(S("A Quantidade deve ser maior que 0"), INFO);
            return;
        }
        if (!salva(cod, q, v)) return;
        for (const char* id : {"cCodSer", "cDesc", "cDescL"}) dd.setValue(id, QString());
        dd.setValue(QStringLiteral("nValor"), 0.0);
        dd.setValue(QStringLiteral("nTotal"), 0.0);
        dd.setValue(QStringLiteral("nQuant"), 1.0);
        dd.setFocusNow(QStringLiteral("cCodSer"));
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.setFocus(QStringLiteral("cCodSer"));
    d.exec();
}

namespace {

// INC_IOSP / INC_IOSS: the line dialogs writing the order's lines.
void INC_IOS(kit::Dialog& os, TelaOS& s, const QString& titulo, bool servico) {
    const Ambiente& a = AMB();
    OpcoesLinha o;
    o.titulo = titulo;
    o.cabecalho =
        servico ? S("Incluir Serviço na Ordem de Serviço") : S("Incluir Produto na Ordem de Serviço");
    o.origem = servico ? QStringLiteral("Inc_IOSS") : QStringLiteral("Inc_IOSP");
    o.alteraPreco = servico ? a.AMB_OSALTPRECOS != u"N" && PER_USU(QStringLiteral("6.3"), false)
                            : a.AMB_OSALTPRECOP != u"N" && PER_USU(QStringLiteral("6.2"), false);
    o.focoCodBar = focoCodBar();
    o.codigoDireto = a.AMB_CODIGOGDIRETOOS == u"S";
    o.codBarDireto = a.AMB_CODBARGDIRETOOS == u"S";
    o.estoqueMinimo = a.AMB_ESTMINOS == u"S";
    o.pictureQuant = servico ? a.AMB_PICTUREQ15 : a.AMB_PICTUREQ11;
    const QString tipo = servico ? QStringLiteral("S") : QStringLiteral("P");
    auto salva = [&os, &s, tipo](const QString& cod, double q, double v) {
        bool achou = true;
        if (!CONFERE(doc::incluiLinha(P(), codigoDe(os), doc::Linha{cod, q, v, tipo}, s.seq, achou)))
            return false;
        if (!achou) kit::MsgAlert(P().texto(QStringLiteral("semProduto")), INFO);
        s.total += ARRED(q * v);
        mostraTotal(os, s);
        apontaLinhas(os, codigoDe(os));
        return true;
    };
    if (servico)
        DIALOGO_SERVICO(o, salva);
    else
        DIALOGO_PRODUTO(o, salva);
}

void excluiItem(kit::Dialog& d, TelaOS& s) {
    engine::Table& ivb = AREA(QStringLiteral("IVB"));
    if (!(s.grid && s.grid->rowCount() > 0 && !ivb.eof())) {
        kit::MsgAlert(S("Não existe nada para Excluir"), INFO);
        return;
    }
    const double v = ARRED(ivb.num(QStringLiteral("IVB_Valor")) * ivb.num(QStringLiteral("IVB_Quant")));
    bool achou = true;
    if (!CONFERE(doc::excluiLinha(P(), codigoDe(d), ivb.recNo(), achou))) return;
    if (!achou) kit::MsgAlert(P().texto(QStringLiteral("semProduto")), INFO);
    s.total -= v;
    mostraTotal(d, s);
    apontaLinhas(d, codigoDe(d));
}

void OBS_OS(const QString& codigo, const QString& modo) {
    telas::observacoes(P(), codigo, modo, S("Observações de Ordem de Serviço"));
}

doc::Cabecalho cabecalhoDe(kit::Dialog& d) {
    doc::Cabecalho c{d.text(QStringLiteral("VB_Codigo")), d.date(QStringLiteral("VB_Data")),
                     d.text(QStringLiteral("VB_CodCli")).trimmed(),
                     d.text(QStringLiteral("VB_CodVen")).trimmed()};
    for (int i = 1; i <= 5; ++i) c.campos << d.text(QStringLiteral("VB_Campo%1").arg(i));
    c.prazo = d.date(QStringLiteral("VB_Prazo"));
    return c;
}

void gravaCabecalho(kit::Dialog& d, TelaOS& s) {
    if (!telas::gravaCabecalho(d, P(), s, cabecalhoDe(d))) return;
    habilita(d, kCabec, false);
    habilita(d, kLinhas, true);
    d.setFocusNow(QStringLiteral("IncluirP"));
}

QString situacaoTexto(engine::Table& vb) {
    return telas::situacao(
        vb, {S("Ordem de Serviço Cancelada"), S("Ordem de Serviço em Aberto"),
             S("Ordem de Serviço Finalizada a Vista"), S("Ordem de Serviço Finalizada a Prazo"),
             S("Ordem de Serviço Finalizada com Cheques"), S("Ordem de Serviço Finalizada com Convênio")});
}

void cancelaOS(const QString& codigo, filtro::Tela* tela) {
    telas::cancela(P(), codigo, tela, S("Deseja Cancelar essa Ordem de Serviço ?"),
                   S("Ordem de serviço cancelada com sucesso."));
}

}  // namespace

// CHECAPRAZOOS: the due date is not earlier than the order's date.
bool CHECAPRAZOOS(kit::Dialog& d, const QString& modo, const QString& campoData, const QString& campoPrazo) {
    if (modo != u"Nova" && modo != u"Alterar_Cabec") return true;
    const QDate prazo = d.date(campoPrazo);
    const QDate data = d.date(campoData);
    if (!prazo.isValid() || !data.isValid() || data <= prazo) return true;
    kit::MsgAlert(S("O prazo deve ser maior ou igual a data do lançamento da ordem de serviço"), INFO);
    d.setValue(campoPrazo, data);
    d.setFocusNow(campoPrazo);
    return false;
}

// ---------------------------------------------------------------------------

void DADOS_OS(const QString& modo, filtro::Tela* tela) {
    QString codigo;
    if (modo != u"Nova") {
        static const telas::TextosAbertura textos{
            S("cancelar uma ordem de serviço é necessário selecionar a ordem de serviço que deseja cancelar"),
            S("consultar uma ordem de serviço é necessário selecionar a ordem de serviço que deseja "
              "consultar"),
            S("alterar o cabeçalho de uma ordem de serviço é necessário selecionar a ordem de serviço que "
              "deseja "
              "alterar o cabeçalho"),
            S("continuar uma ordem de serviço é necessário selecionar a ordem de serviço que deseja "
              "continuar"),
            S("Ordem de Serviço não Econtrada"),
            S("Ordem de Serviço Cancelada, não pode ser continuada !"),
            S("Ordem de Serviço Finalizada, não pode ser continuada !"),
            S("Ordem de Serviço já Cancelada, não pode ser cancelada novamente !"),
            S("Ordem de Serviço Cancelada, o cabeçalho não pode ser alterado !"),
            S("Ordem de Serviço Finalizada, o cabeçalho não pode ser alterado !")};
        if (!telas::documentoEscolhido(P(), modo, tela, textos, codigo)) return;
        if (modo == u"Cancelar") {
            cancelaOS(codigo, tela);
            return;
        }
    }

    TelaOS s;
    s.modo = modo;
    s.tela = tela;
    const QString titulo = modo == u"Consultar"       ? S("Consulta de Ordem de Serviço")
                           : modo == u"Alterar_Cabec" ? S("Alteração de Cabeçalho de Ordem de Serviço")
                                                      : S("Inclusão de Ordem de Serviço");
    kit::Dialog d(QStringLiteral("fDados_OS"), titulo);
    telas::campoCodigo(d, P(), s);
    d.field(QStringLiteral("VB_Data"), QStringLiteral("Data"), kit::FieldKind::Date)
        .value(QDate::currentDate())
        .sameRow()
        .valid([&s](kit::Dialog& dd) {
            return CHECAPRAZOOS(dd, s.modo, QStringLiteral("VB_Data"), QStringLiteral("VB_Prazo"));
        });
    telalinhas::campoCliente(
        d, QStringLiteral("VB_CodCli"), QStringLiteral("DadosOS"),
        S("F5 - Busca de um cliente já cadastrado.\r\nF7 - Cadastro de um novo cliente."),
        [](kit::Dialog& dd) {
            return ATRASOSCLIENTE(dd.text(QStringLiteral("VB_CodCli")), QStringLiteral("OS"));
        });
    telalinhas::campoVendedor(d, QStringLiteral("VB_CodVen"), QStringLiteral("OS"),
                              S("F5 - Busca de um vendedor já cadastrado."));
    livres::campos(d, QStringLiteral("VB_Campo"));
    d.field(QStringLiteral("VB_Prazo"), S("Prazo da Entrega"), kit::FieldKind::Date)
        .sameRow()
        .valid([&s](kit::Dialog& dd) {
            return CHECAPRAZOOS(dd, s.modo, QStringLiteral("VB_Data"), QStringLiteral("VB_Prazo"));
        });
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([&s](kit::Dialog& dd) {
        gravaCabecalho(dd, s);
    });

    engine::Table& ivb = AREA(QStringLiteral("IVB"));
    kit::Browse& g = d.grid(QStringLiteral("GRID"), ivb);
    s.grid = &g;
    COLUNAS_ITENS(g, QStringLiteral("IVB"), AMB().AMB_OSLOCAL == u"S");
    d.field(QStringLiteral("Situacao"), QString(), kit::FieldKind::Label).visible(false);
    QFont grande;
    grande.setPointSize(16);
    grande.setBold(true);
    d.field(QStringLiteral("nTotalOS"), QStringLiteral("Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .font(grande)
        .sameRow();
    d.button(QStringLiteral("IncluirP"), QStringLiteral("Incluir Prod.(F2)"))
        .hotKey(Qt::Key_F2)
        .action([&s, titulo](kit::Dialog& dd) { INC_IOS(dd, s, titulo, false); });
    d.button(QStringLiteral("IncluirS"), S("Incluir Serv.(F8)"))
        .hotKey(Qt::Key_F8)
        .action([&s, titulo](kit::Dialog& dd) { INC_IOS(dd, s, titulo, true); });
    d.button(QStringLiteral("Excluir"), QStringLiteral("Excluir Item(F3)"))
        .hotKey(Qt::Key_F3)
        .action([&s](kit::Dialog& dd) { excluiItem(dd, s); });
    d.button(QStringLiteral("Finalizar"),
             modo == u"Consultar" ? S("Forma Pagto.(F9)") : S("Finalizar O.S.(F9)"))
        .hotKey(Qt::Key_F9)
        .action([&s](kit::Dialog& dd) {
            if (telas::finaliza(dd, s.modo, FORMA_PAGAMENTOOS)) {
                LIMPAOS(dd, s);
                if (s.tela) s.tela->filtra();
            }
        });
    d.button(QStringLiteral("Obs"), S("Observações(F6)")).hotKey(Qt::Key_F6).action([&s](kit::Dialog& dd) {
        OBS_OS(codigoDe(dd), s.modo);
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });

    d.onInit([&s, codigo, modo](kit::Dialog& dd) {
        if (modo == u"Nova") {
            LIMPAOS(dd, s);
            return;
        }
        engine::Table& vb = telas::mostraCabecalho(dd, P(), codigo);
        for (int i = 1; i <= 5; ++i)
            dd.setValue(QStringLiteral("VB_Campo%1").arg(i),
                        vb.str(QStringLiteral("VB_Campo%1").arg(i)).trimmed());
        dd.setValue(QStringLiteral("VB_Prazo"), vb.date(QStringLiteral("VB_Prazo")));
        const bool finalizada = vb.str(QStringLiteral("VB_Situ")) == u"F";
        telas::mostraDocumento(dd, P(), s, codigo, modo, situacaoTexto(vb), QStringLiteral("nTotalOS"));
        if (modo == u"Continuar") {
            habilita(dd, kCabec, false);
            habilita(dd, kLinhas, true);
            dd.setFocusNow(QStringLiteral("IncluirP"));
        } else if (modo == u"Consultar") {
            habilita(dd, kCabec, false);
            habilita(dd, kLinhas, false);
            dd.setEnabled(QStringLiteral("Obs"), true);
            dd.setEnabled(QStringLiteral("Finalizar"), finalizada);
            dd.setFocusNow(QStringLiteral("Fechar"));
        } else {  // Alterar_Cabec: the notes stay editable
            habilita(dd, kLinhas, false);
            habilita(dd, kCabec, true);
            dd.setEnabled(QStringLiteral("VB_Codigo"), false);
            dd.setEnabled(QStringLiteral("Obs"), true);
            dd.setFocusNow(QStringLiteral("VB_Data"));
        }
    });
    d.exec();
    ivb.clearScope();
    if (tela) tela->filtra();
}

// ---------------------------------------------------------------------------
// Code change

void ALTERAR_CODOS(filtro::Tela* tela) {
    telas::alteraCodigo(
        P(), tela,
        S("É necessário selecionar uma Ordem de Serviço no GRID para alterar o código de uma Ordem de "
          "Serviço"),
        S("Altera o Código de uma Ordem de Serviço"));
}

// ---------------------------------------------------------------------------
// The browse screen

filtro::Descricao descOS() {
    filtro::Descricao x;
    x.dlg = QStringLiteral("fManut_OS");
    x.titulo = S("Manutenção de Ordem de Serviço");
    x.mestre = QStringLiteral("VB");
    x.trabalho = QStringLiteral("TVB");
    x.prefixo = QStringLiteral("S");
    x.campoSituacao = QStringLiteral("VB_Situ");
    x.situacoes = {{QStringLiteral("ABE"), QStringLiteral("Abertas"), QStringLiteral("A")},
                   {QStringLiteral("FIN"), QStringLiteral("Finalizadas"), QStringLiteral("F")},
                   {QStringLiteral("CAN"), QStringLiteral("Canceladas"), QStringLiteral("C")}};
    // Order date, finalisation date, due date (alone / after the customer).
    x.periodos = {{2, 4, true}, {9, 10, true}, {14, 15, true}};
    x.grupoOrdens = QStringLiteral("Ordenado por:");
    x.ordens = {{QStringLiteral("Data"), 2, 0},
                {S("Data da Finalização"), 5, 1},
                {S("Prazo da Entrega"), 6, 2},
                {QStringLiteral("Cliente"), 4, 0},
                {S("Código"), 1, 0}};
    x.parte = telas::parteCliente(QStringLiteral("Manut_OS"));
    filtro::BuscaRapida cod{QStringLiteral("BCOD"), S("Código:"), 10, 10, 1};
    cod.naoAchou = S("Ordem de Serviço não Encontrada");
    // The custom fields: orders 16-20 keyed on the field alone, prefix
    // match, every status and date.
    filtro::BuscaRapida livre{QStringLiteral("BCAMPO"),         QString(), 30, 0, 16,
                              filtro::BuscaRapida::Modo::Comeca};
    livre.idEscolha = QStringLiteral("BCAMPOS");
    for (const QString& c : legendas()) livre.escolhas << c.trimmed();
    livre.ordensEscolha = {16, 17, 18, 19, 20};
    livre.semPrefixo = true;
    livre.naoAchou = S(" não encontrado(a), verifique se digitou corretamente");
    x.buscas = {cod, livre};
    x.buscasPersistem = true;
    x.caixasVoltamAoPeriodo = true;
    const QStringList caps = legendas();
    x.colunas = {
        {S("Código"), campo("VB_Codigo"), {}, 10},
        {QStringLiteral("Data"), campo("VB_Data"), {}, 10},
        {S("D.Finalização"), campo("VB_DFIN"), {}, 10},
        {QStringLiteral("V.Total"), campo("VB_ValorT"), kMoney, 14},
        {S("Desc.Prod.(R$)"), campo("VB_DescPV"), kMoney, 14},
        {S("Desc.Serv.(R$)"), campo("VB_DescSV"), kMoney, 14},
        {S("Valor c/ Desc.(R$)"), campo("VB_ValorP"), kMoney, 14},
        {S("Situação"),
         [](engine::Table& t) { return QVariant(RETORNASITUVB(t.str(QStringLiteral("VB_Situ")).trimmed())); },
         {},
         10},
        {S("Prazo Ent."), campo("VB_Prazo"), {}, 10},
        {caps.value(0).trimmed(), campo("VB_Campo1"), {}, 15},
        {caps.value(1).trimmed(), campo("VB_Campo2"), {}, 15},
        {caps.value(2).trimmed(), campo("VB_Campo3"), {}, 15},
        {caps.value(3).trimmed(), campo("VB_Campo4"), {}, 15},
        {caps.value(4).trimmed(), campo("VB_Campo5"), {}, 15},
        {S("Forma Pag."),
         [](engine::Table& t) { return QVariant(RETORNAFORMAPVB(t.str(QStringLiteral("VB_FormaP")))); },
         {},
         8},
        {S("Cód.Cli."), campo("VB_CodCli"), {}, 6},
        {QStringLiteral("Nome do Cliente"), campo("VB_NomeC"), {}, 30},
        {S("Cód.Ven."), campo("VB_CodVen"), {}, 4},
        {QStringLiteral("Nome do Vendedor"), campo("VB_NomeV"), {}, 30}};
    x.vermelho = [](engine::Table& t) { return t.str(QStringLiteral("VB_Situ")).trimmed() == u"C"; };
    x.copiaExtra = [](engine::Table& m, engine::Table& t) {
        t.setValue(QStringLiteral("VB_NomeC"),
                   telas::nomeDe(QStringLiteral("CLI"), 1, m.str(QStringLiteral("VB_CodCli")),
                                 QStringLiteral("CLI_Nome")));
        t.setValue(QStringLiteral("VB_NomeV"),
                   telas::nomeDe(QStringLiteral("VEN"), 1, m.str(QStringLiteral("VB_CodVen")),
                                 QStringLiteral("VEN_Nome")));
    };
    x.botoes = {{QStringLiteral("Nova"), QStringLiteral("3.2.1"),
                 [](filtro::Tela& t) { DADOS_OS(QStringLiteral("Nova"), &t); }},
                {QStringLiteral("Alterar Cabec."), QStringLiteral("3.2.2"),
                 [](filtro::Tela& t) { DADOS_OS(QStringLiteral("Alterar_Cabec"), &t); }},
                {S("Alterar Código"), QStringLiteral("3.2.7"), [](filtro::Tela& t) { ALTERAR_CODOS(&t); }},
                {QStringLiteral("Continuar"), QStringLiteral("3.2.3"),
                 [](filtro::Tela& t) { DADOS_OS(QStringLiteral("Continuar"), &t); }},
                {QStringLiteral("Consultar"), QStringLiteral("3.2.4"),
                 [](filtro::Tela& t) { DADOS_OS(QStringLiteral("Consultar"), &t); }},
                {QStringLiteral("Cancelar"), QStringLiteral("3.2.5"),
                 [](filtro::Tela& t) { DADOS_OS(QStringLiteral("Cancelar"), &t); }},
                {QStringLiteral("Imprimir"), QStringLiteral("3.2.6"), [](filtro::Tela& t) {
                     TI(P().relComprovante,
                        PedidoRelatorio(t.atual(QStringLiteral("VB_Codigo")), QStringLiteral("Manut_OS"), 1));
                 }}};
    return x;
}

void MANUT_OS() {
    const filtro::Descricao d = descOS();
    filtro::MANUT(d);
}
