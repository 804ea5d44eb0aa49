/*
 * Builds and serves the payment dialogs of a document: it fills work tables with instalments or
 * cheques, turns what was typed into an order, and carries out the final save with its printouts.
 * The callers own the work tables and the dialogs, while stored records are reached through AREA,
 * where each routine clears the scope and sets the order before it reads. A typical cheque payment
 * goes from preparaCheques through repeated sugereCheque and incluiCheque to chequesDe; an
 * instalment plan goes from botoesPlano to planoDe. The resulting order ends in grava, which
 * reports the outcome both by its return value and through the flags in Dados.
 */
#include "docscreens/pagamento.h"

#include "common/gera_log.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "common/trava_cadastro.h"
#include "commonscreens/consultas.h"
#include "commonscreens/credito.h"
#include "commonscreens/per_usu.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "printing/texto4048.h"
#include "registers/cadastros.h"
#include "screens/telafiltro.h"

namespace tdoc {

namespace {
const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
QString S(const char* s) { return QString::fromUtf8(s); }

// With automatic copies the count comes from x.copias and the report is started at once; otherwise
// TELA_COPIAS takes over. Either way a "no" to the question prints nothing, and the question is
// put only when imprimeDireto is off.
void imprimeComprovante(const Documento& x, const QString& codigo, const QDate& data) {
    const QString chave = x.perfil->relComprovante;
    if (x.copiasAutomaticas) {
        if (x.imprimeDireto)
            RELATORIOS(QStringLiteral("I"), chave, PedidoRelatorio(codigo, x.letras, x.copias));
        else if (kit::MsgYesNo(x.perguntaImprime, QStringLiteral("Escolha")))
            TI(chave, PedidoRelatorio(codigo, x.letras, x.copias, data));
        // Leaves here even after a "no", or the same question would be asked a second time below.
        return;
    }
    if (x.imprimeDireto || kit::MsgYesNo(x.perguntaImprime, QStringLiteral("Escolha")))
        TELA_COPIAS(chave, codigo, x.letras, data);
}
// The code of the customer the data dialog showed, as it stands now: given
// another code at another station meanwhile, it is still that customer.
QString clienteAgora(const Dados& v) {
    // Only a customer taken from the screen is looked up again; in the other cases the code
    // already held stands.
    if (!v.cliente || !v.cliente->daTela()) return v.codCli;
    // A separate opening of the customer table, owned by this function and released on return. If
    // it cannot be opened or the customer is not found, the code held in v is the fallback.
    const std::unique_ptr<engine::Table> cli = ABRE_AVULSA(QStringLiteral("CLI"));
    if (!cli || !achaCadastro(*cli, *v.cliente)) return v.codCli;
    return cli->str(QStringLiteral("CLI_Codigo")).trimmed();
}
}  // namespace

// Runs in a fixed order: credit check, finalisation, logs and notices, printing. A false return
// always means that finalisation did not succeed; once it has, no answer to a print question
// changes the result.
bool grava(kit::Dialog& d, const Documento& x, Dados& v, const doc::Pedido& p) {
    // Only forms P and H with a customer are checked against the credit limit, and only for what
    // remains after the down payment: 500.00 to pay with 100.00 down asks for 400.00 of credit.
    if ((p.forma == u"P" || p.forma == u"H") && !v.codCli.isEmpty() &&
        !LIMITECLIENTE(clienteAgora(v), x.letras, doc::calcula(p).aPagar - p.entrada))
        return false;
    // Collects the logs and notices of the finalisation; they are used only when it succeeds, so a
    // refused payment leaves no log from here.
    Relato rel;
    const Resultado r = doc::finaliza(*x.perfil, v.codigo, p, rel);
    if (!r) {
        // The reason is shown before the test for a change elsewhere. An ordinary refusal leaves
        // the dialog open with its typed values, so the user can correct them and try again.
        kit::MsgAlert(r.mensagem, r.titulo);
        // Typed over a customer or total that no longer stands: the payment
        // starts again from the document as stored.
        if (!doc::mudouEmOutraEstacao(*x.perfil, v.codigo, p).isEmpty()) {
            // Read by the caller after the dialogs end, to tell a document changed elsewhere from
            // a payment simply given up.
            v.mudouLa = true;
            d.close(0);
        }
        return false;
    }
    gravaLogs(rel.logs);
    for (const QString& a : rel.avisos) kit::MsgInfo(a, INFO);
    // Set before printing starts, because from here on the document is finalised whatever happens
    // to the receipt or the booklet.
    v.finalizada = true;
    imprimeComprovante(x, ZEROCOD(v.codigo, 10), p.data);
    // The booklet is offered only for form P, and only when the kind of document has one.
    if (p.forma == u"P" && x.carne &&
        kit::MsgYesNo(S("Imprimir Carnê de pagamento ? "), QStringLiteral("Escolha")))
        TI(x.perfil->relCarne, PedidoRelatorio(ZEROCOD(v.codigo, 10), x.letras));
    return true;
}

// Adds to ch1 without emptying it, so it must come in empty or the cheques pile up on the rows
// already there.
void mostraCheques(kit::Dialog& d, engine::Table& ch1, const doc::Perfil& p, const QString& codigo) {
    engine::Table& che = AREA(QStringLiteral("CHE"));
    che.clearScope();
    che.setOrder(8);
    // The key is the ten-digit code followed by the module mark; the same value as both bounds
    // keeps the scope to this document's cheques.
    const QString chave = ZEROCOD(codigo, 10) + p.cheMod;
    che.setScope(chave, chave);
    for (che.goTop(); !che.eof(); che.skip()) {
        ch1.append();
        // Copies by field name, not by position, so the two tables may differ in layout. A
        // work-table field that CHE lacks keeps the value append() gave it.
        for (int i = 0; i < ch1.fieldCount(); ++i) {
            const QString n = ch1.fieldDef(i).name;
            if (che.fieldExists(n)) ch1.setValue(i, che.value(n));
        }
        ch1.commit();
        ch1.unlock();
    }
    // CHE is a shared table: a scope left behind would hide the other documents' cheques from the
    // next reader that does not clear it.
    che.clearScope();
    ch1.goTop();
    for (const char* id : {"CHE_Data", "CHE_BOMP", "CHE_Banco", "CHE_Agen", "CHE_CC", "CHE_NUM", "CHE_TIT"})
        d.setValue(id, QVariant());
    d.setValue(QStringLiteral("CHE_Valor"), 0.0);
    d.refresh();
}

// The buttons work on locals through references, which holds because the dialog is run and
// finished inside this function.
bool telaCliente(const Documento& x, Dados& v) {
    bool gravou = false;
    kit::Dialog d(QStringLiteral("fTela_PegaCLI"), QStringLiteral("Escolha um Cliente"));
    const QString letras = x.letras;
    // An empty code passes, so the field can be left without choosing; "Confirmar" is what insists
    // on one. A filled code must first be found and then pass the late-payment check.
    auto pega = [letras](kit::Dialog& dd) {
        if (dd.text(QStringLiteral("Codigo")).trimmed().isEmpty()) return true;
        if (!PEGA_NOMEFANTACLI(dd, QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Fanta")))
            return false;
        return ATRASOSCLIENTE(dd.text(QStringLiteral("Codigo")), letras);
    };
    const QString origem = x.buscaCliente;
    // The check is repeated after the search, since a code placed by the search still needs its
    // name fields filled.
    auto busca = [pega, origem](kit::Dialog& dd) {
        BUSCA_CLI(origem, &dd, QStringLiteral("Codigo"));
        pega(dd);
    };
    kit::Field& f = d.field(QStringLiteral("Codigo"), S("Código"))
                        .width(6)
                        .valid(pega)
                        .hotKey(Qt::Key_F5, busca)
                        .sideButton(QStringLiteral("BuscaCli"), QStringLiteral("..."), busca);
    if (x.novoCliente)
        // A new customer is only made: the field keeps what it held.
        f.sideButton(QStringLiteral("NovoCli"), QStringLiteral("Novo"),
                     [](kit::Dialog&) { DADOS_CLI(reg::Modo::NovoFora); });
    d.field(QStringLiteral("Nome"), QStringLiteral("Nome"), kit::FieldKind::ReadOnly).width(50);
    d.field(QStringLiteral("Fanta"), QStringLiteral("Nome Fantasia"), kit::FieldKind::ReadOnly).width(50);
    d.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar")).action([&](kit::Dialog& dd) {
        const QString cod = dd.text(QStringLiteral("Codigo")).trimmed();
        if (cod.isEmpty()) {
            kit::MsgAlert(S("O Código do Cliente precisa ser Preenchido"), INFO);
            return;
        }
        // The customer of the open document, under its code as written.
        if (!CONFERE(doc::gravaCliente(*x.perfil, v.codigo,
                                       cadastroDoCampo(dd, QStringLiteral("Codigo"), QStringLiteral("CLI")),
                                       x.semDocumento, v.documento)))
            return;
        engine::Table& vb = AREA(QStringLiteral("VB"));
        vb.clearScope();
        vb.setOrder(1);
        // The code is read back from the stored document, as it may differ from the one typed; if
        // the document is not found, the typed code padded to six digits stands in.
        v.codCli = vb.seek(x.perfil->tipo + v.codigo) ? vb.str(QStringLiteral("VB_CodCli")) : ZEROCOD(cod, 6);
        // Renewed together with codCli, because the credit check in grava follows this record and
        // would otherwise still look at the earlier customer.
        v.cliente = cadastroGravado(QStringLiteral("CLI"), v.codCli);
        // There is no header dialog to update when the document is only being consulted: the
        // pointer is null then.
        if (v.dialogo)
            mostraCadastro(*v.dialogo, QStringLiteral("VB_CodCli"), QStringLiteral("NomeCli"),
                           QStringLiteral("CLI"), v.codCli);
        gravou = true;
        dd.close(1);
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.exec();
    return gravou;
}

// The buttons keep references to pre and perfil, so both must outlive the dialog; pedido and
// permissao are copied.
void botoesPlano(kit::Dialog& d, engine::Table& pre, const doc::Perfil& perfil,
                 std::function<doc::Pedido(kit::Dialog&)> pedido, const QString& permissao) {
    // With no rows in the plan there is nothing to alter or confirm, so both buttons follow the
    // row count.
    auto habilita = [&pre](kit::Dialog& dd) {
        const bool tem = pre.keyCount() > 0;
        dd.setEnabled(QStringLiteral("Alterar"), tem);
        dd.setEnabled(QStringLiteral("Confirmar"), tem);
    };
    d.button(QStringLiteral("Gerar"), QStringLiteral("Gerar Parcelas"))
        .action([&pre, &perfil, pedido, habilita](kit::Dialog& dd) {
            // Everything that can refuse the order comes before the table is emptied, so a refusal
            // leaves the previous plan in the grid untouched. The amount check runs only when the
            // generation itself gave no error.
            const doc::Pedido p = pedido(dd);
            QString erro;
            const QList<doc::ParcelaPlanejada> plano = doc::geraParcelas(p, erro);
            // No plan whose amount the finalisation would refuse.
            if (erro.isEmpty()) erro = doc::confereAPagar(perfil, p);
            if (!erro.isEmpty()) {
                kit::MsgAlert(erro, INFO);
                return;
            }
            filtro::esvazia(pre);
            // Instalments are numbered from 1 in the order geraParcelas returned them.
            int k = 0;
            for (const doc::ParcelaPlanejada& x : plano) {
                pre.append();
                pre.setValue(QStringLiteral("PRE_Codigo"), x.codigo);
                pre.setValue(QStringLiteral("PRE_Valor"), x.valor);
                pre.setValue(QStringLiteral("PRE_Venc"), x.venc);
                pre.setValue(QStringLiteral("PRE_PAR"), double(++k));
                pre.commit();
                pre.unlock();
            }
            pre.goTop();
            habilita(dd);
            dd.refresh();
        });
    d.button(QStringLiteral("Alterar"), QStringLiteral("Alterar Parcela"))
        .enabled(false)
        .action([&pre, permissao](kit::Dialog& dd) {
            if (!PER_USU(permissao)) return;
            // Covers both an empty plan and a position past the last row, where there is no
            // instalment to read.
            if (pre.keyCount() == 0 || pre.eof()) {
                kit::MsgAlert(
                    S("Nenhum lançamento foi selecionado no grid, para alterar os dados de um lançamento é "
                      "necessário selecionar o lançamento que deseja alterar."),
                    INFO);
                return;
            }
            // The row is remembered by its code and sought again when saving, so the save does not
            // depend on where the table stands by then.
            const QString cod = pre.str(QStringLiteral("PRE_Codigo"));
            kit::Dialog a(QStringLiteral("fAlteraParcela"), S("Alteração de Dados da Parcela"));
            a.field(QStringLiteral("Lanc"), S("Lançamento"), kit::FieldKind::ReadOnly).value(cod);
            a.field(QStringLiteral("Venc"), QStringLiteral("Data de Vencimento"), kit::FieldKind::Date)
                .value(pre.date(QStringLiteral("PRE_Venc")));
            a.field(QStringLiteral("Valor"), QStringLiteral("Valor"), kit::FieldKind::Number)
                .picture(kMoney)
                .value(pre.num(QStringLiteral("PRE_Valor")));
            a.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([&pre, cod](kit::Dialog& aa) {
                // Both checks come before the row is touched: a value of zero or less, or an
                // invalid date, leaves the instalment as it was and the dialog open.
                if (aa.num(QStringLiteral("Valor")) <= 0) {
                    kit::MsgAlert(QStringLiteral("O valor deve ser maior que 0."), INFO);
                    return;
                }
                if (!aa.date(QStringLiteral("Venc")).isValid()) {
                    kit::MsgAlert(S("A data do vencimento deve ser preenchida."), INFO);
                    return;
                }
                pre.setOrder(2);
                if (!pre.seek(cod)) {
                    kit::MsgAlert(S("O lançamento não foi encontrado, tente novamente, se o problema "
                                    "persistir entre em "
                                    "contato com o suporte técnicio."),
                                  INFO);
                    return;
                }
                // An existing row is locked before it is changed and released after the commit, so
                // every way out from here must reach unlock().
                pre.lock();
                pre.setValue(QStringLiteral("PRE_Venc"), aa.date(QStringLiteral("Venc")));
                pre.setValue(QStringLiteral("PRE_Valor"), aa.num(QStringLiteral("Valor")));
                pre.commit();
                pre.unlock();
                kit::MsgInfo(S("Dados alterados com sucesso."), INFO);
                aa.close(1);
            });
            a.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& aa) {
                aa.close(0);
            });
            a.exec();
            dd.refresh();
        });
}

// The value is tested before the provisional code advances, so a refused cheque uses up no code.
void incluiCheque(kit::Dialog& d, engine::Table& ch1, QString& provisorio, const NovoCheque& n,
                  const std::function<void(kit::Dialog&)>& sugestao) {
    if (d.num(QStringLiteral("CHE_Valor")) <= 0) {
        kit::MsgAlert(QStringLiteral("O Valor tem que ser maior que 0"), INFO);
        if (n.focoValor) d.setFocusNow(QStringLiteral("CHE_Valor"));
        return;
    }
    // The caller's variable itself moves on, so consecutive cheques get consecutive codes: after
    // "0000000041" comes "0000000042". It must start from what preparaCheques returned.
    provisorio = codigoSeguinte(provisorio, 10);
    ch1.append();
    ch1.setValue(QStringLiteral("CHE_Codigo"), provisorio);
    for (const char* id :
         {"CHE_Data", "CHE_BOMP", "CHE_Banco", "CHE_Agen", "CHE_CC", "CHE_Valor", "CHE_NUM", "CHE_TIT"})
        ch1.setValue(id, d.value(id));
    ch1.setValue(QStringLiteral("CHE_CodCli"), n.codCli);
    ch1.setValue(QStringLiteral("CHE_Situ"), QStringLiteral("A"));
    ch1.setValue(QStringLiteral("CHE_DOC"), ZEROCOD(n.codigo, 10));
    ch1.setValue(QStringLiteral("CHE_MOD"), n.mod);
    ch1.commit();
    ch1.unlock();
    // Has to come after the commit, so that the suggestion already counts the cheque just added.
    sugestao(d);
    // Only the number is emptied here, as it differs from cheque to cheque; bank, branch, account
    // and holder are not cleared for the next one.
    d.setValue(QStringLiteral("CHE_NUM"), QString());
    d.refresh();
    // Decided after the suggestion has run, because sugereCheque is what disables the fields once
    // no cheque is missing; the focus then goes to "Confirmar".
    d.setFocusNow(d.isEnabled(n.campoAtivo) ? QStringLiteral("CHE_Data") : QStringLiteral("Confirmar"));
}

// Leaves ch1 past its last row, so a caller that needs a current row has to position it again.
QList<doc::Cheque> chequesDe(engine::Table& ch1) {
    QList<doc::Cheque> r;
    for (ch1.goTop(); !ch1.eof(); ch1.skip())
        r << doc::Cheque{.codigo = ch1.str(QStringLiteral("CHE_Codigo")),
                         .data = ch1.date(QStringLiteral("CHE_Data")),
                         .bomPara = ch1.date(QStringLiteral("CHE_BOMP")),
                         .banco = ch1.str(QStringLiteral("CHE_Banco")),
                         .agencia = ch1.str(QStringLiteral("CHE_Agen")),
                         .cc = ch1.str(QStringLiteral("CHE_CC")),
                         .numero = ch1.str(QStringLiteral("CHE_NUM")),
                         .titular = ch1.str(QStringLiteral("CHE_TIT")),
                         .valor = ch1.num(QStringLiteral("CHE_Valor"))};
    return r;
}

// As with the cheque view, pre is added to and not emptied first.
void carregaPlano(engine::Table& pre, const doc::Perfil& p, const QString& codigo, bool numera) {
    engine::Table& rec = AREA(QStringLiteral("REC"));
    rec.clearScope();
    rec.setOrder(15);
    // Here the module mark comes before the code, the reverse of the cheque key; swapping the
    // parts would find nothing.
    const QString chave = p.recMod + ZEROCOD(codigo, 10);
    rec.setScope(chave, chave);
    for (rec.goTop(); !rec.eof(); rec.skip()) {
        pre.append();
        pre.setValue(QStringLiteral("PRE_Codigo"), rec.str(QStringLiteral("REC_Codigo")));
        pre.setValue(QStringLiteral("PRE_Valor"), rec.num(QStringLiteral("REC_Valor")));
        pre.setValue(QStringLiteral("PRE_Venc"), rec.date(QStringLiteral("REC_Venc")));
        if (numera) pre.setValue(QStringLiteral("PRE_PAR"), rec.num(QStringLiteral("REC_PAR")));
        pre.commit();
        pre.unlock();
    }
    rec.clearScope();
    pre.goTop();
}

QList<doc::ParcelaPlanejada> planoDe(engine::Table& pre) {
    QList<doc::ParcelaPlanejada> r;
    pre.setOrder(2);
    for (pre.goTop(); !pre.eof(); pre.skip())
        r << doc::ParcelaPlanejada{.codigo = pre.str(QStringLiteral("PRE_Codigo")),
                                   .valor = pre.num(QStringLiteral("PRE_Valor")),
                                   .venc = pre.date(QStringLiteral("PRE_Venc"))};
    // The loop ended past the last row; going back to the top gives the grid a current instalment
    // again.
    pre.goTop();
    return r;
}

void campoConvenio(kit::Dialog& d) {
    // The name is fetched once more after the search, so that it matches the code the search left
    // in the field.
    auto busca = [](kit::Dialog& dd) {
        BUSCA_CON(&dd, QStringLiteral("Convenio"), false);
        PEGA_NOMECON(dd, QStringLiteral("Convenio"), QStringLiteral("NomeCon"), true);
    };
    d.field(QStringLiteral("Convenio"), S("Convênio"))
        .width(4)
        .picture(QStringLiteral("9999"))
        .valid([](kit::Dialog& dd) {
            // An empty agreement is accepted on leaving the field; whether one is required has to
            // be decided elsewhere.
            if (dd.text(QStringLiteral("Convenio")).trimmed().isEmpty()) return true;
            return PEGA_NOMECON(dd, QStringLiteral("Convenio"), QStringLiteral("NomeCon"), true);
        })
        .hotKey(Qt::Key_F5, busca)
        .sideButton(QStringLiteral("BuscaCon"), QStringLiteral("..."), busca);
    d.field(QStringLiteral("NomeCon"), QString(), kit::FieldKind::ReadOnly)
        .name(S("Nome do Convênio"))
        .width(40)
        .sameRow();
}

QString preparaCheques(engine::Table& ch1) {
    filtro::esvazia(ch1);
    ch1.setOrder(0);
    engine::Table& che = AREA(QStringLiteral("CHE"));
    che.clearScope();
    che.setOrder(1);
    che.goBottom();
    // With no cheque stored yet the numbering starts from ten zeros, which makes the first
    // provisional code the one after zero.
    return che.eof() ? QStringLiteral("0000000000") : che.str(QStringLiteral("CHE_Codigo"));
}

// Recounts the listed cheques on each call, so it must be called again after any change to the
// list, the count or the down payment.
void sugereCheque(kit::Dialog& d, engine::Table& ch1, double aPagar, bool comData) {
    double soma = 0;
    int n = 0;
    for (ch1.goTop(); !ch1.eof(); ch1.skip()) {
        soma += ch1.num(QStringLiteral("CHE_Valor"));
        ++n;
    }
    ch1.goTop();
    // Zero when the list is complete, and negative when the count typed is lower than the cheques
    // already listed; both suggest 0.0 and disable the fields.
    const int falta = int(d.num(QStringLiteral("NPar"))) - n;
    const double entrada = d.num(QStringLiteral("Entrada"));
    // Of 1000.00 with 100.00 down in 3 cheques, the first suggestion is 900 / 3 = 300.00. If
    // 400.00 is typed instead, the next is (1000 - 400 - 100) / 2 = 250.00. The last cheque takes
    // the whole remainder, cents lost to rounding included: 100.00 with two cheques of 33.33
    // leaves 33.34.
    d.setValue(QStringLiteral("CHE_Valor"), falta == 1  ? ARRED(aPagar - entrada - soma)
                                            : falta > 0 ? ARRED((aPagar - soma - entrada) / falta)
                                                        : 0.0);
    if (comData) d.setEnabled(QStringLiteral("CHE_Data"), falta > 0);
    // "IncluirCheque" goes with the fields, which keeps the user from listing more cheques than
    // the count asks for.
    for (const char* id :
         {"CHE_BOMP", "CHE_Valor", "CHE_Banco", "CHE_Agen", "CHE_CC", "CHE_NUM", "CHE_TIT", "IncluirCheque"})
        d.setEnabled(id, falta > 0);
}

// Testing for each field lets one routine serve forms with different fields; what the caller put
// in p beforehand survives where the form has no such field.
void leCampos(kit::Dialog& d, doc::Pedido& p) {
    if (d.has(QStringLiteral("ValorPago"))) p.valorPago = d.num(QStringLiteral("ValorPago"));
    if (d.has(QStringLiteral("Entrada"))) p.entrada = d.num(QStringLiteral("Entrada"));
    if (d.has(QStringLiteral("Juros"))) p.juros = d.num(QStringLiteral("Juros"));
    if (d.has(QStringLiteral("NPar"))) p.parcelas = int(d.num(QStringLiteral("NPar")));
    if (d.has(QStringLiteral("Espaco")))
        p.todoDia = d.text(QStringLiteral("Espaco")).startsWith(QStringLiteral("Todo"));
    if (d.has(QStringLiteral("Dias"))) p.nroDias = int(d.num(QStringLiteral("Dias")));
    if (d.has(QStringLiteral("Carencia"))) p.carencia = int(d.num(QStringLiteral("Carencia")));
    if (d.has(QStringLiteral("Convenio"))) p.convenio = d.text(QStringLiteral("Convenio")).trimmed();
}

}  // namespace tdoc
