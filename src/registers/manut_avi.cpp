// Visit schedule: a work table of the visits of a period, a data dialog on
// the register pattern and two buttons that change the status directly.
#include <QHash>
#include <functional>

#include "base/pictures.h"
#include "common/decodifica.h"
#include "commonscreens/consultas.h"
#include "commonscreens/validacoes.h"
#include "data/linha_lida.h"
#include "data/trava.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/montagem.h"

using namespace reg;

namespace {

// Alias of the stored visits; TVI, below, is the work table the grid shows.
const QString kAvi = QStringLiteral("AVI");
const QString kTvi = QStringLiteral("TVI");

// The last filter FILTRA_AVI ran with. refaz falls back on it after a button has changed a visit.
// FILTRA_CODAVI does not touch it, so an action taken after a search by code brings back the last
// period list, not the single visit.
FiltroAVI& filtroAtual() {
    static FiltroAVI f;
    return f;
}

// Each listed visit as the list read it, by its row in TVI00: the buttons
// act on that record, not on whatever now holds its code.
QHash<int, LinhaLida>& leituras() {
    // Emptied and filled together with TVI00: row numbers can come round again once the table is
    // emptied, and an entry left over would then tie a new row to an old visit.
    static QHash<int, LinhaLida> l;
    return l;
}

const QString& nenhumSelecionado() {
    static const QString s = QStringLiteral(
        "Nenhum Agendamento Selecionado, para Alterar, Consultar, Cancelar, Excluir um agendamento é "
        "necessário selecionar um lançamento no grid");
    return s;
}

// Customer fields shown (display only) in the visit dialog.
const QList<std::tuple<QString, QString, QString>>& camposCliente() {
    // Each entry is dialog field id, label and CLI field. monta builds the display fields from
    // this list, aoCarregar and pegaCliente fill them and limpaCliente blanks them, so a line
    // added here reaches all four.
    static const QList<std::tuple<QString, QString, QString>> l{
        {QStringLiteral("_ENDER"), QStringLiteral("Endereço"), QStringLiteral("CLI_Ender")},
        {QStringLiteral("_NUMERO"), QStringLiteral("Número"), QStringLiteral("CLI_Numero")},
        {QStringLiteral("_COMPLE"), QStringLiteral("Complemento"), QStringLiteral("CLI_Comple")},
        {QStringLiteral("_BAIRRO"), QStringLiteral("Bairro"), QStringLiteral("CLI_Bairro")},
        {QStringLiteral("_CID"), QStringLiteral("Cidade"), QStringLiteral("CLI_Cid")},
        {QStringLiteral("_UF"), QStringLiteral("UF"), QStringLiteral("CLI_UF")},
        {QStringLiteral("_CEP"), QStringLiteral("CEP"), QStringLiteral("CLI_CEP")},
        {QStringLiteral("_FONE1"), QStringLiteral("Telefone 1"), QStringLiteral("CLI_Fone1")},
        {QStringLiteral("_FONE2"), QStringLiteral("Telefone 2"), QStringLiteral("CLI_Fone2")},
        {QStringLiteral("_FONE3"), QStringLiteral("Telefone 3"), QStringLiteral("CLI_Fone3")},
        {QStringLiteral("_CELULA"), QStringLiteral("Celular"), QStringLiteral("CLI_Celula")},
        {QStringLiteral("_FAX"), QStringLiteral("FAX"), QStringLiteral("CLI_FAX")},
        {QStringLiteral("_CONTAT"), QStringLiteral("Contato"), QStringLiteral("CLI_Contat")},
        {QStringLiteral("_EMAIL"), QStringLiteral("Email"), QStringLiteral("CLI_Email")},
    };
    return l;
}

// Gives `field` of the row found by `code` in order 1, right-trimmed. A blank code, a table that
// is not open or a code not on file all give an empty string, so callers show a blank name and
// need no check of their own.
QString nomeDe(const QString& alias, const QString& code, const QString& field) {
    if (code.trimmed().isEmpty() || !engine::areas().isOpen(alias)) return QString();
    engine::Table& t = T(alias);
    KeepOrder keep(t, true);
    t.setOrder(1);
    return t.seek(code) ? rtrim(t.str(field)) : QString();
}

// Leaves AVI_CodCli alone: when a code is refused, pegaCliente empties that field itself.
void limpaCliente(kit::Dialog& dd) {
    dd.setValue(QStringLiteral("_NOMECLI"), QString());
    for (const auto& [id, rot, campo] : camposCliente()) dd.setValue(id, QString());
}

// PEGA_CLIAVI
bool pegaCliente(kit::Dialog& dd) {
    const QString typed = dd.text(QStringLiteral("AVI_CodCli"));
    // A blank code passes so that the field can be left; it also takes away the data of a customer
    // chosen before.
    if (typed.trimmed().isEmpty()) {
        limpaCliente(dd);
        return true;
    }
    // The field is rewritten in the form that is sought: 42 becomes 000042.
    const QString c = zeroFill(typed, 6);
    dd.setValue(QStringLiteral("AVI_CodCli"), c);
    engine::Table& cli = T(QStringLiteral("CLI"));
    KeepOrder keep(cli, true);
    cli.setOrder(1);
    // An empty `msg` means the customer is accepted. It is filled in two cases: the code is not on
    // file, or CLI_AI begins with "I", where the reason in CLI_MI is added to the text.
    QString msg, titulo = INFO();
    if (!cli.seek(c)) {
        msg = QStringLiteral("Cliente não Cadastrado, tente outro");
        titulo = QStringLiteral("Informação !");
    } else if (cli.str(QStringLiteral("CLI_AI")).left(1) == QLatin1String("I")) {
        msg = QStringLiteral("O Cliente está inativo, motivo:") + rtrim(cli.str(QStringLiteral("CLI_MI")));
    }
    if (!msg.isEmpty()) {
        kit::MsgAlert(msg, titulo);
        // Code and display fields are emptied together, so the address of an earlier customer does
        // not stay beside a refused code.
        dd.setValue(QStringLiteral("AVI_CodCli"), QString());
        limpaCliente(dd);
        dd.setFocusNow(QStringLiteral("AVI_CodCli"));
        return false;
    }
    dd.setValue(QStringLiteral("_NOMECLI"), rtrim(cli.str(QStringLiteral("CLI_Nome"))));
    for (const auto& [id, rot, campo] : camposCliente()) dd.setValue(id, rtrim(cli.str(campo)));
    // Must run while `cli` still stands on the row the seek found, since that row is what achado
    // is handed.
    guardaCadastro(dd, QStringLiteral("AVI_CodCli"), CadastroLido::achado(QStringLiteral("CLI"), cli));
    return true;
}

// PEGA_NOMEVEN
bool pegaVendedor(kit::Dialog& dd, const QString& idCod, const QString& idNome) {
    // The ids are arguments because two places share this check: the visit dialog (AVI_CodVen) and
    // the filter line of MANUT_AVI (CODVEN).
    const QString typed = dd.text(idCod);
    // The salesperson is optional in both places. In the filter line a blank code means all of
    // them.
    if (typed.trimmed().isEmpty()) {
        dd.setValue(idNome, QString());
        return true;
    }
    // Salespeople have four digits where customers have six: 7 becomes 0007.
    const QString c = zeroFill(typed, 4);
    dd.setValue(idCod, c);
    engine::Table& ven = T(QStringLiteral("VEN"));
    KeepOrder keep(ven, true);
    ven.setOrder(1);
    if (!ven.seek(c)) {
        kit::MsgAlert(QStringLiteral("Vendedor não Cadastrado, tente outro"), QStringLiteral("Informação !"));
        dd.setValue(idCod, QString());
        dd.setValue(idNome, QString());
        dd.setFocusNow(idCod);
        return false;
    }
    dd.setValue(idNome, rtrim(ven.str(QStringLiteral("VEN_Nome"))));
    guardaCadastro(dd, idCod, CadastroLido::achado(QStringLiteral("VEN"), ven));
    return true;
}

// PEGA_NOMECLI (filter line): code checked, name shown.
bool pegaNomeCli(kit::Dialog& dd, const QString& idCod, const QString& idNome) {
    const QString typed = dd.text(idCod);
    if (typed.trimmed().isEmpty()) {
        dd.setValue(idNome, QString());
        return true;
    }
    const QString c = zeroFill(typed, 6);
    dd.setValue(idCod, c);
    // Only existence is asked. Unlike pegaCliente, this lets an inactive customer through, so the
    // visits of such a customer can still be listed.
    if (!exists(T(QStringLiteral("CLI")), 1, c)) {
        kit::MsgAlert(QStringLiteral("Cliente não Cadastrado, tente outro"), QStringLiteral("Informação !"));
        dd.setValue(idCod, QString());
        dd.setValue(idNome, QString());
        dd.setFocusNow(idCod);
        return false;
    }
    dd.setValue(idNome, nomeDe(QStringLiteral("CLI"), c, QStringLiteral("CLI_Nome")));
    return true;
}

// Both fillings of the list, by filter and by code, start here. The records read go first, as they
// are keyed by the rows about to disappear.
void esvaziaTVI() {
    leituras().clear();
    engine::Table& t = T(kTvi);
    try {
        t.zap();
    } catch (const engine::Error&) {
        // When the zap is refused with an engine::Error, the rows are deleted one at a time, each
        // under its own lock; a row whose lock is not granted is passed over.
        t.setOrder(0);
        for (t.goTop(); !t.eof(); t.skip(1))
            if (TravaLinha trava(t); trava) t.deleteRow();
    }
}

// Adds the AVI row under the cursor to the work table. The two names are looked up here, once per
// row, and stored in AVI_NomeC and AVI_NomeV, so the grid columns need no seek in CLI or VEN.
void copiaParaTVI(engine::Table& avi) {
    engine::Table& t = T(kTvi);
    if (!t.append()) return;
    TravaLinha trava = TravaLinha::adota(t);
    for (const QString& f :
         {QStringLiteral("AVI_Codigo"), QStringLiteral("AVI_Data"), QStringLiteral("AVI_Hora"),
          QStringLiteral("AVI_CodVen"), QStringLiteral("AVI_CodCli"), QStringLiteral("AVI_OBS"),
          QStringLiteral("AVI_Situ")})
        t.setValue(f, avi.value(f));
    t.setValue(
        QStringLiteral("AVI_NomeC"),
        nomeDe(QStringLiteral("CLI"), avi.str(QStringLiteral("AVI_CodCli")), QStringLiteral("CLI_Nome")));
    t.setValue(
        QStringLiteral("AVI_NomeV"),
        nomeDe(QStringLiteral("VEN"), avi.str(QStringLiteral("AVI_CodVen")), QStringLiteral("VEN_Nome")));
    t.commit();
    // The stored visit as it is at this moment, with AVI_Codigo as its identity. DADOS_AVI finds
    // it again by the TVI00 row number and compares it through mesmoRegistro before it acts.
    LinhaLida lida(avi);
    lida.identidade({QStringLiteral("AVI_Codigo")});
    leituras().insert(t.recNo(), lida);
}

// Builds the description that DADOS works from. The hooks capture nothing from this function, so
// they stay valid after it returns, for as long as descAVI keeps the result.
Descricao monta() {
    Descricao d;
    d.alias = kAvi;
    d.campoCodigo = QStringLiteral("AVI_Codigo");
    d.largura = 10;
    d.campoNome = QStringLiteral("AVI_Data");
    d.dlgDados = QStringLiteral("fDados_AVI");
    // "Cancelar" and "Visitado" open no dialog (DADOS_AVI).
    d.modos = {{Modo::Novo, QStringLiteral("Novo Agendamento de Visita")},
               {Modo::Alterar, QStringLiteral("Alteração de Agendamentos de Visita")},
               {Modo::Consultar, QStringLiteral("Consulta de Agendamentos de Visita")},
               {Modo::Excluir, QStringLiteral("Exclusão de Agendamentos de Visita")}};
    d.temLimpar = false;
    d.focoAlterar = QStringLiteral("AVI_Data");
    Campo codigo = txt(QStringLiteral("AVI_Codigo"), QStringLiteral("Código"));
    codigo.codigo = true;
    // Ten digits, in step with d.largura above and with the zeroFill to 10 in FILTRA_CODAVI; a
    // change of width has to reach all three.
    codigo.picture = QStringLiteral("9999999999");
    Campo hora = txt(QStringLiteral("AVI_Hora"), QStringLiteral("Hora"));
    hora.picture = QStringLiteral("99:99");
    hora.padrao = [] { return QVariant(QStringLiteral("00:00")); };
    hora.valid = [](kit::Dialog& dd) {
        const bool ok = FORMATA_HORA(dd, QStringLiteral("AVI_Hora"));
        if (!ok) dd.setFocusNow(QStringLiteral("AVI_Hora"));
        return ok;
    };
    Campo ven = codigoComBusca(
        QStringLiteral("AVI_CodVen"), QStringLiteral("Vendedor/Funcionário"), 4, QStringLiteral("BuscaVEN"),
        [](kit::Dialog& dd) {
            return pegaVendedor(dd, QStringLiteral("AVI_CodVen"), QStringLiteral("_NOMEVEN"));
        },
        [](kit::Dialog& dd) { BUSCA_VEN(QStringLiteral("DADOS_AVI"), &dd, QStringLiteral("AVI_CodVen")); });
    ven.naoGrava = true;  // written only when given
    Campo nomeVen = exibe(QStringLiteral("_NOMEVEN"), QString());
    nomeVen.mesmaLinha = true;
    nomeVen.nome = QStringLiteral("Nome do Vendedor");
    Campo cli = codigoComBusca(
        QStringLiteral("AVI_CodCli"), QStringLiteral("Cliente"), 6, QStringLiteral("BuscaCLI"),
        [](kit::Dialog& dd) { return pegaCliente(dd); },
        [](kit::Dialog& dd) { BUSCA_CLI(QStringLiteral("DADOS_AVI"), &dd, QStringLiteral("AVI_CodCli")); });
    Campo nomeCli = exibe(QStringLiteral("_NOMECLI"), QString());
    nomeCli.mesmaLinha = true;
    nomeCli.nome = QStringLiteral("Nome do Cliente");
    nomeCli.ladoId = QStringLiteral("NovoCLI");
    nomeCli.ladoCaption = QStringLiteral("Novo");
    nomeCli.lado = [](kit::Dialog&) { DADOS_CLI(Modo::NovoFora); };
    Campo obs = memo(QStringLiteral("AVI_OBS"), QStringLiteral("Observações"));
    obs.change = [](kit::Dialog& dd) { testaTam(200, dd.text(QStringLiteral("AVI_OBS"))); };

    // The combo pairs labels and stored letters by position: "Cancelado" is the second label and
    // "C" the second letter. FILTRA_AVI, the refusals and the red rows of the grid test these
    // letters, so a new status needs a look at each of them.
    d.campos << codigo << data(QStringLiteral("AVI_Data"), QStringLiteral("Data"), QString(), true) << hora
             << ven << nomeVen
             << combo(QStringLiteral("AVI_Situ"), QStringLiteral("Situação"),
                      {QStringLiteral("Pendente"), QStringLiteral("Cancelado"), QStringLiteral("Visitado")},
                      {QStringLiteral("P"), QStringLiteral("C"), QStringLiteral("V")}, 1)
             << cli << nomeCli;
    for (const auto& [id, rot, campo] : camposCliente()) d.campos << exibe(id, rot);
    d.campos << obs;

    // pegaCliente accepts a blank code, so it is this entry that asks for the customer. The
    // salesperson has no such entry.
    d.obrigatorios = {{QStringLiteral("AVI_CodCli"),
                       QStringLiteral("O Campo do Código do Cliente precisa ser preenchido")}};
    // The register behind each code field. The pairs of field and alias are the ones pegaCliente
    // and pegaVendedor hand to guardaCadastro, and must stay equal to them.
    d.cadastros = {{QStringLiteral("AVI_CodCli"), QStringLiteral("CLI")},
                   {QStringLiteral("AVI_CodVen"), QStringLiteral("VEN")}};
    // Writes the salesperson, which naoGrava keeps out of the ordinary field writing. A given 7 is
    // stored as 0007; a blank code writes nothing, so an altered visit keeps the salesperson it
    // had.
    d.gravarExtra = [](engine::Table& t, const Valores& v, bool) {
        const QString ven = v.value(QStringLiteral("AVI_CodVen")).toString();
        if (!ven.trimmed().isEmpty()) t.setValue(QStringLiteral("AVI_CodVen"), zeroFill(ven, 4));
    };
    // A visit opens only while its customer exists, and a cancelled one is
    // not altered; a save asks again under the row's lock.
    d.recusa = [](Modo modo, engine::Table& t) -> Aviso {
        const QString cli = t.str(QStringLiteral("AVI_CodCli"));
        // With CLI not open there is nothing to look the code up in, and the check is passed over
        // instead of refusing.
        if (engine::areas().isOpen(QStringLiteral("CLI")) && !exists(T(QStringLiteral("CLI")), 1, cli))
            return {QStringLiteral("Não Consegui encontrar o Cliente, tente novamente"), INFO()};
        const QString situ = t.str(QStringLiteral("AVI_Situ")).left(1);
        // Asked as "neither P nor V", so a blank or unknown letter is refused just like "C". The
        // other modes skip this test: a cancelled visit can still be consulted and deleted.
        if (modo == Modo::Alterar && situ != QLatin1String("P") && situ != QLatin1String("V"))
            return {QStringLiteral("Agendamento cancelado, não pode ser alterado !"), INFO()};
        return {};
    };
    // Names and address are not fields of the visit. They are read from the registers at each
    // loading and so show the customer as on file now, not as at the booking. A code no longer on
    // file gives blanks.
    d.aoCarregar = [](Valores& v) {
        const QString cli = v.value(QStringLiteral("AVI_CodCli")).toString();
        v.insert(QStringLiteral("_NOMEVEN"),
                 nomeDe(QStringLiteral("VEN"), v.value(QStringLiteral("AVI_CodVen")).toString(),
                        QStringLiteral("VEN_Nome")));
        v.insert(QStringLiteral("_NOMECLI"), nomeDe(QStringLiteral("CLI"), cli, QStringLiteral("CLI_Nome")));
        for (const auto& [id, rot, campo] : camposCliente())
            v.insert(id, nomeDe(QStringLiteral("CLI"), cli, campo));
    };
    d.aoAbrir = [](kit::Dialog& dd, Modo modo) {
        // In the two modes that only show the visit, the lookups, the new-customer button and the
        // date are switched off as well, since they would offer a change that is not to be made.
        const bool leitura = modo == Modo::Consultar || modo == Modo::Excluir;
        for (const QString& b :
             {QStringLiteral("BuscaVEN"), QStringLiteral("BuscaCLI"), QStringLiteral("NovoCLI")})
            dd.setEnabled(b, !leitura);
        if (leitura) dd.setEnabled(QStringLiteral("AVI_Data"), false);
        dd.selectOnEntry(QStringLiteral("AVI_Hora"));
        if (isNovo(modo)) dd.setFocusNow(QStringLiteral("AVI_Codigo"));
    };
    d.aoLimpar = [](kit::Dialog& dd, Modo) { dd.setFocusNow(QStringLiteral("AVI_Data")); };
    d.logIncl = QStringLiteral("Novo Agendamento de Visitas:");
    d.logAlt = QStringLiteral("Alteração de Agendamento de Visitas:");
    d.logExcl = QStringLiteral("Exclusão de Agendamento de Visitas:");
    d.naoGravou = {QStringLiteral("Não encontrei o agendamento para alterar, tente novamente"), INFO(),
                   false};
    d.naoExcluiu = {QStringLiteral("Não encontrei o agendamento para excluir, tente novamente"), INFO(),
                    false};
    d.alterado = {QStringLiteral("Agendamento de visita Alterado com Sucesso"), INFO(), true};
    d.excluido = {QStringLiteral("Agendamento de visita Excluído com Sucesso"), INFO(), true};
    return d;
}

}  // namespace

const Descricao& descAVI() {
    // Built at the first call and the same object from then on, so the reference handed out stays
    // valid.
    static const Descricao d = monta();
    return d;
}

int FILTRA_AVI(const FiltroAVI& f) {
    // Kept first, for the refills that follow. refaz may pass this very object, and the assignment
    // then changes nothing.
    filtroAtual() = f;
    esvaziaTVI();
    engine::Table& avi = T(kAvi);
    KeepOrder keep(avi);
    const QString ini = base::DTOS(f.inicio), fim = base::DTOS(f.fim);
    const bool porCliente = f.tipo == QLatin1String("Cliente");
    QString code = f.codigo.trimmed();
    // The width depends on the kind of code: "12" becomes 000012 for a customer and 0012 for a
    // salesperson. The date is joined straight onto it below, so a wrong width would shift the
    // whole key.
    if (!code.isEmpty()) code = zeroFill(code, porCliente ? 6 : 4);
    // The period is cut by the index, not row by row. Order 3 runs by date; orders 4 and 5 put the
    // salesperson or the customer in front of it. Salesperson 7 is therefore read from 0007 plus
    // the first day to 0007 plus the last day, both ends included.
    if (code.isEmpty()) {
        avi.setOrder(3);
        avi.setScope(ini, fim);
    } else {
        avi.setOrder(porCliente ? 5 : 4);
        avi.setScope(code + ini, code + fim);
    }
    int n = 0;
    for (avi.goTop(); !avi.eof(); avi.skip(1)) {
        const QString s = avi.str(QStringLiteral("AVI_Situ")).left(1);
        // Status is the one test made per row. A letter other than P, C or V matches no box, so
        // such a visit is not listed even with all three ticked.
        if ((s == QLatin1String("P") && f.pendentes) || (s == QLatin1String("C") && f.cancelados) ||
            (s == QLatin1String("V") && f.visitados)) {
            copiaParaTVI(avi);
            ++n;
        }
    }
    // Left in place, the scope would go on limiting AVI to this period or party.
    avi.clearScope();
    // Puts the cursor on the first listed visit, because the buttons act on the row under it; an
    // empty list leaves it at eof, which DADOS_AVI checks for.
    T(kTvi).setOrder(1);
    T(kTvi).goTop();
    return n;
}

bool FILTRA_CODAVI(const QString& codigo) {
    // Refused before the work table is emptied, so the list on screen stays as it was.
    if (codigo.trimmed().isEmpty()) {
        kit::MsgAlert(QStringLiteral("O Código precisa ser preenchido"), INFO());
        return false;
    }
    // 15 is sought as 0000000015.
    const QString c = zeroFill(codigo, 10);
    esvaziaTVI();
    engine::Table& avi = T(kAvi);
    KeepOrder keep(avi);
    avi.setOrder(1);
    // Equal ends leave just the rows of that code. Period and status boxes play no part, so a
    // cancelled visit is found too. An unknown code gives an empty list and still returns true,
    // without a message.
    avi.setScope(c, c);
    for (avi.goTop(); !avi.eof(); avi.skip(1)) copiaParaTVI(avi);
    avi.clearScope();
    T(kTvi).setOrder(1);
    T(kTvi).goTop();
    return true;
}

namespace {

// A null filter repeats the last one used; the buttons of the screen rely on this.
void refaz(const FiltroAVI* f) { FILTRA_AVI(f ? *f : filtroAtual()); }

// Sets the status of the visit the list showed (`lida`; `avi` on the row its
// code finds) under its row lock, where everything the button checks is
// judged on the row as stored now: still that record (deleted meanwhile,
// or another visit booked under its code, is not), its customer on file,
// and `recusa`, the refusal for the status found (empty to go on). A lock
// refused writes nothing and says so. Every box waits for the row to be let
// go.
bool mudaSituacao(engine::Table& avi, const LinhaLida& lida, ModoAVI modo, const QString& situ,
                  const std::function<QString(const QString& atual)>& recusa) {
    // Declared outside the lock's block so that the refusal outlives the lock and can be shown
    // after it.
    Aviso recusado;
    {
        TravaLinha trava(avi);
        if (!trava)
            recusado.texto =
                QStringLiteral("O agendamento está em uso em outra estação de trabalho, tente novamente.");
        else if (!lida.mesmoRegistro(avi))
            recusado.texto = nenhumSelecionado();
        else
            recusado = descAVI().recusa(modo, avi);
        // The tests go from the general to the particular: lock, same record, the refusals of the
        // description, then the button's own. Each step is reached only with the text still empty,
        // so the first refusal found is the one shown.
        if (recusado.texto.isEmpty()) recusado.texto = recusa(avi.str(QStringLiteral("AVI_Situ")).left(1));
        if (recusado.texto.isEmpty()) {
            avi.setValue(QStringLiteral("AVI_Situ"), situ);
            avi.commit();
        }
    }
    if (recusado.texto.isEmpty()) return true;
    // The refusals for the lock, the lost record and the button itself carry only a text; INFO()
    // supplies their title.
    kit::MsgAlert(recusado.texto, recusado.titulo.isEmpty() ? INFO() : recusado.titulo);
    return false;
}

}  // namespace

void DADOS_AVI(ModoAVI modo, const FiltroAVI* refazer) {
    engine::Table& avi = T(kAvi);
    if (modo != Modo::Novo) {
        engine::Table& tvi = T(kTvi);
        // An empty list stands at eof: the code stays blank and the test below refuses it.
        const QString code = tvi.eof() ? QString() : tvi.str(QStringLiteral("AVI_Codigo"));
        const LinhaLida lida = tvi.eof() ? LinhaLida() : leituras().value(tvi.recNo());
        // The seek needs the order by code. It also leaves AVI on the visit, which is the row
        // mudaSituacao then locks and changes.
        avi.setOrder(1);
        // The visit the list showed: gone, or another booked under its code
        // since, is no visit chosen.
        if (code.trimmed().isEmpty() || !avi.seek(code) || !lida.mesmoRegistro(avi)) {
            kit::MsgAlert(nenhumSelecionado(), INFO());
            return;
        }
        if (modo == Modo::Cancelar) {
            // Pending and visited visits may both be cancelled; any other letter counts as
            // cancelled already.
            const bool feito = mudaSituacao(avi, lida, modo, QStringLiteral("C"), [](const QString& atual) {
                return atual != QLatin1String("P") && atual != QLatin1String("V")
                           ? QStringLiteral(
                                 "Agendamento já está cancelado, não pode ser cancelado novamente !")
                           : QString();
            });
            // The refusal has been shown by mudaSituacao and nothing was written, so the list is
            // not read again.
            if (!feito) return;
            kit::MsgInfo(QStringLiteral("Agendamento de Visita cancelado com sucesso !"), INFO());
            // The visit may drop out of the list here: with "Cancelados" unticked, the one just
            // cancelled is not copied again.
            refaz(refazer);
            return;
        }
        if (modo == Modo::Visitado) {
            // Only a pending visit can become visited. "V" is tested first to get its own message;
            // what is left after "P" is reported as cancelled.
            const bool feito = mudaSituacao(avi, lida, modo, QStringLiteral("V"), [](const QString& atual) {
                if (atual == QLatin1String("V")) return QStringLiteral("Agendamento já está como visitado");
                if (atual != QLatin1String("P"))
                    return QStringLiteral(
                        "Agendamento está cancelado, não pode ser colocado no estado: Visitado");
                return QString();
            });
            if (!feito) return;
            kit::MsgInfo(QStringLiteral("Agendamento de Visita colocado no estado:Visitado !"), INFO());
            refaz(refazer);
            return;
        }
    }
    // A dialog refused on opening (a cancelled visit, its customer gone)
    // leaves the list as it was; one that opened refills it on closing.
    if (DADOS(descAVI(), modo, nullptr)) refaz(refazer);
}

namespace {

// The filter of one line ("Vendedor" or "Cliente") with the status boxes.
FiltroAVI filtroDaTela(kit::Dialog& dd, const QString& tipo) {
    FiltroAVI r = filtroAtual();
    r.pendentes = dd.checked(QStringLiteral("PEND"));
    r.cancelados = dd.checked(QStringLiteral("CANC"));
    r.visitados = dd.checked(QStringLiteral("VISI"));
    r.tipo = tipo;
    // Each filter line has fields of its own: DATAI1, DATAF1 and CODVEN, or DATAI2, DATAF2 and
    // CODCLI. What was typed in the other line is ignored, while the status boxes serve both.
    const bool cli = tipo == QLatin1String("Cliente");
    r.inicio = dd.date(cli ? QStringLiteral("DATAI2") : QStringLiteral("DATAI1"));
    r.fim = dd.date(cli ? QStringLiteral("DATAF2") : QStringLiteral("DATAF1"));
    r.codigo = dd.text(cli ? QStringLiteral("CODCLI") : QStringLiteral("CODVEN"));
    return r;
}

// Makes the check for an end date. The ids are copied into the closure because it runs while the
// dialog is open, after this function has returned.
kit::ValidFn checaFim(const QString& idIni, const QString& idFim) {
    return [idIni, idFim](kit::Dialog& dd) {
        const QDate fim = dd.date(idFim);
        // A blank end date passes, and so do equal dates, which make a period of one day. A
        // refused date is emptied, not set to the initial one.
        if (!fim.isNull() && dd.date(idIni) > fim) {
            kit::MsgAlert(QStringLiteral("A Data Final deve ser igual ou maior que a Data Inicial"), INFO());
            dd.setValue(idFim, QDate());
            dd.setFocusNow(idFim);
            return false;
        }
        return true;
    };
}

// A filter line of the screen: its period, the party's code with its
// lookup, the party's name and the "Filtrar" button.
struct LinhaFiltro {
    // "1" gives DATAI1 and DATAF1, the names filtroDaTela reads, so both places must agree.
    QString n;  // suffix of the date fields
    QString idCod, rotulo;
    int largura;
    QString idNome, idBusca, idFiltrar;
    // Completes the label "Nome do ..." and travels through refill into FiltroAVI::tipo. There
    // only "Cliente" is compared; any other text is treated as the salesperson.
    QString tipo;  // the filter's kind
    // Function pointers carry no default arguments, so the calls below pass each one.
    bool (*pega)(kit::Dialog&, const QString& idCod, const QString& idNome);
    QString (*busca)(const QString& caller, kit::Dialog*, const QString& campo);
};

// Adds one filter line to the dialog. Its handlers run later, during exec, and `l` is a temporary
// of the call in MANUT_AVI, so they hold copies of it; a captured reference would dangle.
void linhaFiltro(kit::Dialog& dlg, const FiltroAVI& f, const LinhaFiltro& l,
                 const std::function<void(kit::Dialog&, const QString&)>& refill) {
    const QString ini = QStringLiteral("DATAI") + l.n, fim = QStringLiteral("DATAF") + l.n;
    // The lookup writes the code it picks; its name is then looked up as typed.
    const kit::DialogFn busca = [l](kit::Dialog& dd) {
        l.busca(QStringLiteral("MANUT_AVI"), &dd, l.idCod);
        l.pega(dd, l.idCod, l.idNome);
    };
    dlg.field(ini, QStringLiteral("Data Inicial"), kit::FieldKind::Date).value(f.inicio);
    dlg.field(fim, QStringLiteral("Data Final"), kit::FieldKind::Date)
        .value(f.fim)
        .sameRow()
        .valid(checaFim(ini, fim));
    dlg.field(l.idCod, l.rotulo)
        .width(l.largura)
        .sameRow()
        .valid([l](kit::Dialog& dd) { return l.pega(dd, l.idCod, l.idNome); })
        .hotKey(Qt::Key_F5, busca)
        .sideButton(l.idBusca, QStringLiteral("..."), busca);
    // The button beside the name is what runs the filter. Leaving the code or date fields only
    // checks them and does not refill the list.
    dlg.field(l.idNome, QString(), kit::FieldKind::ReadOnly)
        .name(QStringLiteral("Nome do ") + l.tipo)
        .width(40)
        .sameRow()
        .sideButton(l.idFiltrar, QStringLiteral("Filtrar"),
                    [refill, tipo = l.tipo](kit::Dialog& dd) { refill(dd, tipo); });
}

void colunasAVI(kit::Browse& g) {
    g.column(QStringLiteral("Código"), QStringLiteral("AVI_Codigo"), QString(), 10);
    g.column(
        QStringLiteral("Situação"),
        [](engine::Table& t) { return RETORNA_SITUAVI(t.str(QStringLiteral("AVI_Situ"))); }, QString(), 9);
    g.column(QStringLiteral("Data"), QStringLiteral("AVI_Data"), QString(), 10);
    g.column(QStringLiteral("Hora"), QStringLiteral("AVI_Hora"), QString(), 5);
    // Code, slash and at most 25 letters of the name: 6 + 1 + 25 makes the width of 32.
    g.column(
        QStringLiteral("Cliente"),
        [](engine::Table& t) {
            return t.str(QStringLiteral("AVI_CodCli")) + QStringLiteral("/") +
                   t.str(QStringLiteral("AVI_NomeC")).left(25);
        },
        QString(), 32);
    // The same with a code of four digits: 4 + 1 + 25 = 30.
    g.column(
        QStringLiteral("Vendedor/Funcionário"),
        [](engine::Table& t) {
            return t.str(QStringLiteral("AVI_CodVen")) + QStringLiteral("/") +
                   t.str(QStringLiteral("AVI_NomeV")).left(25);
        },
        QString(), 30);
    g.redWhen(
        [](engine::Table& t) { return t.str(QStringLiteral("AVI_Situ")).left(1) == QLatin1String("C"); });
}

// The action buttons, each under its permission, and "Fechar".
void botoesAVI(kit::Dialog& dlg, kit::Browse& g) {
    struct Botao {
        QString caption, permissao;
        ModoAVI modo;
    };
    // Caption, which is also the button's id, then the permission asked at each click and the mode
    // passed to DADOS_AVI.
    const Botao botoes[] = {{QStringLiteral("Novo"), QStringLiteral("1.8.1"), Modo::Novo},
                            {QStringLiteral("Alterar"), QStringLiteral("1.8.2"), Modo::Alterar},
                            {QStringLiteral("Cancelar"), QStringLiteral("1.8.3"), Modo::Cancelar},
                            {QStringLiteral("Visitado"), QStringLiteral("1.8.4"), Modo::Visitado},
                            {QStringLiteral("Consultar"), QStringLiteral("1.8.5"), Modo::Consultar},
                            {QStringLiteral("Excluir"), QStringLiteral("1.8.6"), Modo::Excluir}};
    for (const Botao& b : botoes) {
        // Permission and mode are copied, as this table is gone by the time a button is pressed.
        // The grid is held by reference and has to live as long as the dialog.
        dlg.button(b.caption, b.caption).action([&g, perm = b.permissao, modo = b.modo](kit::Dialog&) {
            if (!PER(perm)) return;
            DADOS_AVI(modo);
            // Done after a refused action too, since DADOS_AVI does not say whether it changed the
            // list. A grid left without rows is disabled.
            g.refresh();
            g.setEnabled(g.rowCount() > 0);
        });
    }
    dlg.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
}

}  // namespace

void MANUT_AVI() {
    FiltroAVI f;
    // The screen opens on today's visits. The other defaults of FiltroAVI, all statuses and no
    // code, agree with the boxes ticked below.
    f.inicio = f.fim = QDate::currentDate();
    FILTRA_AVI(f);
    engine::Table& tvi = T(kTvi);

    kit::Dialog dlg(QStringLiteral("fManut_AVI"), QStringLiteral("Manutenção de Agendamentos de Visitas"));
    // The handlers below are built before the grid exists, so they capture this variable by
    // reference and read it when they run. It must be set before exec.
    kit::Browse* grid = nullptr;
    const auto refill = [&grid](kit::Dialog& dd, const QString& tipo) {
        FILTRA_AVI(filtroDaTela(dd, tipo));
        grid->refresh();
        grid->setEnabled(grid->rowCount() > 0);
    };
    dlg.group(QStringLiteral("Mostrar"));
    // Ticking a box refills at once, by the kind of filter last used: after a filter by customer,
    // the second line's dates and code are read again.
    for (const auto& [id, cap] : {std::pair{QStringLiteral("PEND"), QStringLiteral("Pendentes")},
                                  std::pair{QStringLiteral("CANC"), QStringLiteral("Cancelados")},
                                  std::pair{QStringLiteral("VISI"), QStringLiteral("Visitados")}})
        dlg.field(id, cap, kit::FieldKind::Check).value(true).onChange([&](kit::Dialog& dd) {
            refill(dd, filtroAtual().tipo);
        });
    dlg.group(QStringLiteral("Filtro"));
    linhaFiltro(dlg, f,
                {QStringLiteral("1"), QStringLiteral("CODVEN"), QStringLiteral("Vendedor/Funcionário"), 4,
                 QStringLiteral("NOMEVEN"), QStringLiteral("BuscaVEN"), QStringLiteral("FiltrarVen"),
                 QStringLiteral("Vendedor"), pegaVendedor, BUSCA_VEN},
                refill);
    linhaFiltro(dlg, f,
                {QStringLiteral("2"), QStringLiteral("CODCLI"), QStringLiteral("Cliente"), 6,
                 QStringLiteral("NOMECLI"), QStringLiteral("BuscaCLI"), QStringLiteral("FiltrarCli"),
                 QStringLiteral("Cliente"), pegaNomeCli, BUSCA_CLI},
                refill);
    dlg.group(QStringLiteral("Busca Rápida"));
    dlg.field(QStringLiteral("CODIGO"), QStringLiteral("Código"))
        .width(10)
        .sideButton(QStringLiteral("Buscar"), QStringLiteral("Buscar"), [&](kit::Dialog& dd) {
            // On a blank code the list was not touched, so the grid is left alone.
            if (FILTRA_CODAVI(dd.text(QStringLiteral("CODIGO")))) {
                grid->refresh();
                grid->setEnabled(grid->rowCount() > 0);
            }
        });
    dlg.group(QString());
    kit::Browse& g = dlg.grid(QStringLiteral("GRID"), tvi);
    grid = &g;
    colunasAVI(g);
    botoesAVI(dlg, g);
    // The opening list may already be empty; the grid is then disabled from the start, as after
    // each refill.
    dlg.onInit([&](kit::Dialog& dd) {
        g.setEnabled(g.rowCount() > 0);
        dd.selectOnEntry(QStringLiteral("CODVEN"));
    });
    // Room for the options and filters in one row and a grid of many rows.
    dlg.size(1240, 660);
    dlg.exec();
    // Comes only after exec has returned, because the grid and the handlers read the tables for as
    // long as the dialog is open.
    engine::areas().closeAll();
}
