// The screen texts of payables and receivables: one table per side. The
// receivables table starts from the payables one and says what differs.
#include "commonscreens/consultas.h"
#include "commonscreens/credito.h"
#include "finance/financeiro.h"
#include "finance/pagar_receber_comum.h"
#include "registers/cadastros.h"

namespace fin::telas {

namespace {

// Builds the payables table from an empty Textos, one assignment per field. Its result also seeds
// the receivables table, so a field set here reaches both sides unless textosReceber assigns it
// again.
Textos textosPagar() {
    Textos t;
    t.manutDlg = "fManut_PAG";
    t.manutTitulo = "Manutenção de Contas a Pagar";
    t.permissao = "3.5";
    // Aliases of the tables this side's screens work with. FLU, COB, LCB and BAN are also in the
    // receivables list; the others belong to this side alone. The cheque alias set further down,
    // CEM, is among them.
    t.tabelasTela = {"PAG", "PA1", "PPG", "FLU", "FOR", "GRF", "PA2",
                     "CEM", "COB", "LCB", "BAN", "PPA", "GPA", "SGP"};
    t.parteRotulo = "Cód.Fornec.";
    t.parteNomeRotulo = "Razão Social/Nome";
    // Six sort orders, with the party in fourth place. The receivables list keeps the same
    // sequence under its own wording, so a position means the same on both sides; add or move an
    // entry in both lists together.
    t.ordens = {"Data Vencimento", "Data Pagamento", "Data Emissão", "Fornecedor", "Documento", "Lançamento"};
    t.colAPagar = "Valor A Pagar";
    t.colParteCod = "Cod.For.";
    t.colParteNome = "Razão Social/Nome";
    t.totPagas = "Contas Pagas";
    t.totAPagar = "Contas a Pagar";
    t.botaoTodas = "Quitar Todas p/Fornec.";
    t.botaoRecibo = "Recibo";
    t.dadosDlg = "fDados_PAG";
    t.tituloNova = "Lançamento de Contas a Pagar";
    t.tituloAltera = "Alteração de Contas a Pagar";
    t.tituloConsulta = "Consulta de Contas a Pagar";
    t.tituloQuita = "Quita Contas a Pagar";
    t.tituloCancela = "Cancelamento de Contas a Pagar";
    t.capDPagto = "D.Último Pagamento";
    t.capParte = "Fornecedor";
    t.capAcre = "Acréscimos (R$)";
    t.capDesc = "Descontos (R$)";
    t.capAPagar = "Valor a Pagar";
    t.capMeio = "Forma de Pagamento";
    t.dicaHistorico = "Consulta todos os pagamentos do lançamento.";
    t.contasDe = "contas a pagar";
    t.naoEncontrou = "Não Consegui Encontrar a Conta a Pagar, tente novamente";
    t.parteNaoEncontrada = "Não Consegui Encontrar o Fornecedor, verifique se o Fornecedor está cadastrado";
    t.parteVazia = "O campo do código do fornecedor deve ser preenchido.";
    t.dataPagtoVazia = "A data do pagamento precisa ser preenchida.";
    t.sucesso = "Lançamento de contas a pagar gravado com sucesso.";
    t.contaZero = "A conta do débito não foi escolhida.";
    t.chequeNovoNova = "Novo Código de Cheque:";
    t.perguntaCancela = "Deseja cancelar o lançamento ?";
    // The two literals are joined by the compiler with nothing in between, so the space that ends
    // the first one is needed: without it the text would read "outrogrupo.". The same holds for
    // the subgroup message and for the receivables versions.
    t.grupoNaoAchou =
        "Grupo de contas a pagar não encontrado, o grupo provavelmente foi excluído, escolha outro "
        "grupo.";
    t.subgrupoNaoAchou =
        "Subgrupo de contas a pagar não encontrado, o subgrupo provavelmente foi excluído, escolha outro "
        "subgrupo.";
    t.capGrupo = "Grupo de Contas a Pagar";
    t.capSubgrupo = "Subgrupo de Contas a Pagar";
    t.dicaGrupo = "Cadastra um novo grupo de contas a pagar.";
    t.dicaSubgrupo = "Cadastra um novo subgrupo de contas a pagar.";
    t.lancDlg = "fLanc_PAG";
    t.lancParte = "Cód.Fornec.";
    t.lancParteNome = "Razão Social/Nome";
    t.lancNParcelas = "Número de Parcelas";
    t.lancParteVazia = "O Campo do Código do Fornecedor precisa ser Preenchido";
    t.colAPagarPlano = "V.A Pagar";
    t.chequeDlg = "fDados_CEM";
    t.chequeTitulo = "Pagamento de Contas a Pagar com Cheque";
    t.cobTitulo = "Selecione a Conta para Débito";
    t.cobFechar = "Conta para débito não selecionada.";
    t.histDlg = "fConsulta_PPA";
    t.histTitulo = "Pagamentos";
    t.histVazio = "Ainda não foi feito nenhum pagamento a esse lançamento.";
    t.todasDlg = "fQuitaTPAG";
    t.todasTitulo = "Quita Parcial/Todas Contas a Pagar";
    t.todasCabecalho = "Quita Todos/Parcial por Fornecedor";
    t.todasPainel = "Fornecedor";
    t.todasRotulo = "Fornecedor:";
    t.todasNaoCad = "Fornecedor não Cadastrado, tente outro";
    t.todasPainelValores = "Valores para Pagamento";
    t.todasTotal = "Valor Total a Pagar";
    t.todasValor = "Valor Que Será Pago";
    t.todasBotao = "Pagar";
    t.todasCodigoVazio = "O campo do código do fornecedor precisa ser preenchido.";
    t.todasNenhuma = "Nenhuma conta para pagar deste fornecedor.";
    t.todasNenhumaTitulo = "Informação";
    t.todasPergunta = "Confirma o pagamento das contas.";
    t.todasPerguntaChequeConta = "Confirma o pagamento dos lançamentos de contas a pagar";
    // The functions themselves are stored here, not their results, so nothing is looked up while
    // the table is built. List, id and description of the groups must come from the same register
    // (GPA here, GRE for receivables), and likewise for the subgroups (SGP and SGR); change them
    // as a set.
    t.grupos = RETORNAARRAYGPA;
    t.subgrupos = RETORNAARRAYSGP;
    t.idGrupo = RETORNA_IDGPA;
    t.idSubgrupo = RETORNA_IDSGP;
    t.descGrupo = RETORNA_DESCGPA;
    t.descSubgrupo = RETORNA_DESCSGP;
    // The three lambdas put off opening a register dialog until the screen calls them, and fix its
    // mode to NovoFora. They capture nothing, so they stay valid after the local `t` has gone.
    t.novaParte = [] { DADOS_FOR(reg::Modo::NovoFora); };
    t.novoGrupo = [] { DADOS_GPA(reg::Modo::NovoFora); };
    t.novoSubgrupo = [] { DADOS_SGP(reg::Modo::NovoFora); };
    // Names the ModoParcela mode in which dadosParcela works over the plan's current row. It must
    // be this side's own mode: AltLancPag here, AltLancRec for receivables.
    t.modoAltLanc = "AltLancPag";
    // Alias, order number and date column describe one cheque table and change together: CEM with
    // 2 and "Data" here, CHE with 1 and "Data Lançamento" for receivables.
    t.chequeAlias = "CEM";
    t.chequeOrdem = 2;
    t.chequeData = "Data";
    t.todasMeio = "Forma de Pagamento";
    t.checaTodas = CHECAVAPAGARPAG;
    return t;
}

// Copies the finished payables table and then overwrites it. At present each field set by
// textosPagar is assigned again here, so no payables wording is left. A field added only to
// textosPagar would still compile, but the receivables screens would silently show the payables
// text or call the payables function.
Textos textosReceber(const Textos& pag) {
    Textos t = pag;
    t.manutDlg = "fManut_REC";
    t.manutTitulo = "Manutenção de Contas a Receber";
    // Differs from the payables value "3.5". If this line were dropped, the copy would leave the
    // receivables screen under the payables permission.
    t.permissao = "3.4";
    t.parteRotulo = "Cód.Cli";
    t.parteNomeRotulo = "Nome/Razão Social";
    t.ordens = {"Data de Vencimento", "Data de Pagamento", "Data de Emissão", "Cliente",
                "Documento",          "Lançamento"};
    t.colAPagar = "Valor A Rec.";
    t.colParteCod = "Cod.Cli.";
    t.colParteNome = "Nome/Razão Social";
    t.totPagas = "Contas Recebidas";
    t.totAPagar = "Contas a Receber";
    t.botaoTodas = "Quitar Todas p/Cli.";
    t.botaoRecibo = "Imprimir Recibo";
    t.dadosDlg = "fDados_REC";
    t.tituloNova = "Lançamento de Contas a Receber";
    t.tituloAltera = "Alteração de Contas a Receber";
    t.tituloConsulta = "Consulta de Contas a Receber";
    t.tituloQuita = "Quita Contas a Receber";
    t.tituloCancela = "Cancelamento de Contas a Receber";
    t.capDPagto = "D.Último Recebimento";
    t.capParte = "Cliente";
    t.capAcre = "Acréscimos(R$)";
    t.capDesc = "Descontos(R$)";
    t.capAPagar = "Valor a Receber";
    t.capMeio = "Forma de Recebimento";
    t.dicaHistorico = "Consulta todos os recebimentos do lançamento.";
    t.contasDe = "contas a receber";
    t.naoEncontrou = "Não Consegui Encontrar a Conta a Receber, tente novamente";
    t.parteNaoEncontrada = "Não Consegui Encontrar o Cliente, verifique se o Cliente está cadastrado";
    t.parteVazia = "O campo do código do cliente deve ser preenchido.";
    t.dataPagtoVazia = "A data do recebimento precisa ser preenchida.";
    t.sucesso = "Lançamento de contas a receber gravado com sucesso.";
    t.contaZero = "A conta de crédito não foi escolhida.";
    t.chequeNovoNova = "Novo código do cheque:";
    t.perguntaCancela = "Deseja Cancelar o Lançamento ?";
    t.grupoNaoAchou =
        "Grupo de contas a receber não encontrado, o grupo provavelmente foi excluído, escolha outro "
        "grupo.";
    t.subgrupoNaoAchou =
        "Subgrupo de contas a receber não encontrado, o subgrupo provavelmente foi excluído, "
        "escolha outro subgrupo.";
    t.capGrupo = "Grupo de Contas a Receber";
    t.capSubgrupo = "Subgrupo de Contas a Receber";
    t.dicaGrupo = "Cadastra um novo grupo de contas a receber.";
    t.dicaSubgrupo = "Cadastra um novo subgrupo de contas a receber.";
    t.lancDlg = "fLanc_REC";
    t.lancParte = "Cód.Cliente";
    t.lancParteNome = "Nome / Razão Social do Cliente";
    t.lancNParcelas = "Nro. de Parcelas";
    t.lancParteVazia = "O Campo do Código do Cliente precisa ser Preenchido";
    t.colAPagarPlano = "V.A Receber";
    t.chequeDlg = "fDados_CHE";
    t.chequeTitulo = "Recebimento de Contas a Receber com Cheque";
    t.cobTitulo = "Selecione a Conta para Crédito";
    t.cobFechar = "Conta para crédito não selecionada.";
    t.histDlg = "fConsulta_RRE";
    t.histTitulo = "Recebimentos";
    t.histVazio = "Ainda não teve nenhum recebimento desse lançamento.";
    // Dialog names do not follow one pattern: this one ends in "TRec" where payables has "TPAG",
    // and the history pair is "fConsulta_RRE" and "fConsulta_PPA". They cannot be derived by
    // swapping PAG for REC, so each is written out.
    t.todasDlg = "fQuitaTRec";
    t.todasTitulo = "Quita Parcial/Todas Contas a Receber";
    t.todasCabecalho = "Quita Todos/Parcial por Cliente";
    t.todasPainel = "Cliente";
    t.todasRotulo = "Cliente:";
    t.todasNaoCad = "Cliente não Cadastrado, tente outro";
    t.todasPainelValores = "Valores para Recebimento";
    // The closing colon is part of the label on this side, while the payables label has none.
    // Shared code that added its own colon would show two here.
    t.todasTotal = "Valor Total a Receber:";
    t.todasValor = "Valor Que Será Pago:";
    t.todasBotao = "Receber";
    t.todasCodigoVazio = "O Campo do Código do Cliente Precisa Ser Preenchido";
    t.todasNenhuma = "Nenhuma Conta para Receber Deste Cliente";
    t.todasNenhumaTitulo = "Atenção !";
    t.todasPergunta = "Confirma o Recebimento das Contas";
    // Same wording as todasPergunta, yet still needed: payables has a separate text for this case,
    // and the copied one would ask about "contas a pagar".
    t.todasPerguntaChequeConta = "Confirma o Recebimento das Contas";
    t.grupos = RETORNAARRAYGRE;
    t.subgrupos = RETORNAARRAYSGR;
    t.idGrupo = RETORNA_IDGRE;
    t.idSubgrupo = RETORNA_IDSGR;
    t.descGrupo = RETORNA_DESCGRE;
    t.descSubgrupo = RETORNA_DESCSGR;
    // Replaces the whole copied list, so it must name the shared tables again as well as this
    // side's own. It has 16 aliases against 14 for payables.
    t.tabelasTela = {"REC", "RE1", "PRE", "FLU", "CLI", "CCV", "VEN", "RE2",
                     "CHE", "GRC", "RRE", "GRE", "SGR", "COB", "BAN", "LCB"};
    t.novaParte = [] { DADOS_CLI(reg::Modo::NovoFora); };
    t.novoGrupo = [] { DADOS_GRE(reg::Modo::NovoFora); };
    t.novoSubgrupo = [] { DADOS_SGR(reg::Modo::NovoFora); };
    t.modoAltLanc = "AltLancRec";
    t.chequeAlias = "CHE";
    t.chequeOrdem = 1;
    t.chequeData = "Data Lançamento";
    // Kept apart from capMeio because the two differ on this side: "Forma de Recebimento" there,
    // "Dinheiro ou Cheque" here. For payables both read "Forma de Pagamento".
    t.todasMeio = "Dinheiro ou Cheque";
    // CHECAVAPAGAR serves receivables and CHECAVAPAGARPAG payables. Both fit the same field, so
    // the compiler would not notice if they were exchanged.
    t.checaTodas = CHECAVAPAGAR;
    return t;
}

}  // namespace

// Both tables are built on the first call, whichever side is asked for, and then kept until the
// program ends, so callers may hold on to the reference. `pag` must be declared before `rec`,
// which is copied from it. With s.receber true the caller gets the table whose manutDlg is
// "fManut_REC", otherwise the one with "fManut_PAG".
const Textos& textos(const Lado& s) {
    static const Textos pag = textosPagar();
    static const Textos rec = textosReceber(pag);
    return s.receber ? rec : pag;
}

}  // namespace fin::telas
