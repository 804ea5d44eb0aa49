/*
 * Keeps the list of permission codes and the screen that switches them per user.
 * GRAVA_PERMISSOES_USU writes one PER row per code for a user, all granted. MANUT_PER shows those
 * rows in a grid limited to one user: FILTRA_PER moves the limit when a user is chosen, and
 * ALTERA_PER flips the current row. These steps share the PER work area, and the limit is a range
 * of user codes, so the order MANUT_PER sets must stay in force while the dialog is open.
 */
#include "commonscreens/permissoes.h"

#include <QHash>
#include <QPair>

#include "common/abertura.h"
#include "common/routines.h"
#include "data/arquivos.h"
#include "data/trava.h"
#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInfo = u"Informação"_s;
// A user code no row holds: the grid shows nothing until a user is chosen.
const QString kNinguem = u"****"_s;

// Builds the catalogue from a flat list of codes and names. A parent must stand before its
// children, because a description is put together from the one already made for the level above.
// The codes are stored in PER rows and compared whole by PER_USU, so the gaps (no 5.5, no 5.23)
// must not be closed by renumbering: existing rows would then grant a different function.
QList<Permissao> monta() {
    // Code and name; descriptions join the names of the levels above.
    static const QList<QPair<QString, QString>> codigos = {
        {u"1"_s, u"Cadastros"_s},
        {u"1.1"_s, u"Grupo de Produtos"_s},
        {u"1.1.1"_s, u"Novo"_s},
        {u"1.1.2"_s, u"Alterar"_s},
        {u"1.1.3"_s, u"Excluir"_s},
        {u"1.2"_s, u"Grupo de Fornecedores"_s},
        {u"1.2.1"_s, u"Novo"_s},
        {u"1.2.2"_s, u"Alterar"_s},
        {u"1.2.3"_s, u"Excluir"_s},
        {u"1.3"_s, u"Fornecedores"_s},
        {u"1.3.1"_s, u"Novo"_s},
        {u"1.3.2"_s, u"Alterar"_s},
        {u"1.3.3"_s, u"Excluir"_s},
        {u"1.3.4"_s, u"Consultar"_s},
        {u"1.4"_s, u"Clientes"_s},
        {u"1.4.1"_s, u"Novo"_s},
        {u"1.4.2"_s, u"Alterar"_s},
        {u"1.4.3"_s, u"Excluir"_s},
        {u"1.4.4"_s, u"Consultar"_s},
        {u"1.4.5"_s, u"Alterar Código"_s},
        {u"1.5"_s, u"Produtos"_s},
        {u"1.5.1"_s, u"Novo"_s},
        {u"1.5.2"_s, u"Alterar"_s},
        {u"1.5.3"_s, u"Excluir"_s},
        {u"1.5.4"_s, u"Consultar"_s},
        {u"1.5.5"_s, u"Alterar Código"_s},
        {u"1.5.6"_s, u"Reajustar"_s},
        {u"1.6"_s, u"Vendedor/Funcionários"_s},
        {u"1.6.1"_s, u"Novo"_s},
        {u"1.6.2"_s, u"Alterar"_s},
        {u"1.6.3"_s, u"Excluir"_s},
        {u"1.6.4"_s, u"Consultar"_s},
        {u"1.7"_s, u"Serviços"_s},
        {u"1.7.1"_s, u"Novo"_s},
        {u"1.7.2"_s, u"Alterar"_s},
        {u"1.7.3"_s, u"Excluir"_s},
        {u"1.7.4"_s, u"Consultar"_s},
        {u"1.8"_s, u"Agendamentos de Visitas"_s},
        {u"1.8.1"_s, u"Novo"_s},
        {u"1.8.2"_s, u"Alterar"_s},
        {u"1.8.3"_s, u"Cancelar"_s},
        {u"1.8.4"_s, u"Visitado"_s},
        {u"1.8.5"_s, u"Consultar"_s},
        {u"1.8.6"_s, u"Excluir"_s},
        {u"1.9"_s, u"Grupos de Clientes"_s},
        {u"1.9.1"_s, u"Novo"_s},
        {u"1.9.2"_s, u"Alterar"_s},
        {u"1.9.3"_s, u"Excluir"_s},
        {u"1.10"_s, u"Convênios"_s},
        {u"1.10.1"_s, u"Novo"_s},
        {u"1.10.2"_s, u"Alterar"_s},
        {u"1.10.3"_s, u"Consultar"_s},
        {u"1.10.4"_s, u"Excluir"_s},
        {u"1.11"_s, u"Bancos"_s},
        {u"1.11.1"_s, u"Novo"_s},
        {u"1.11.2"_s, u"Alterar"_s},
        {u"1.11.3"_s, u"Excluir"_s},
        {u"1.12"_s, u"Contas Bancárias"_s},
        {u"1.12.1"_s, u"Nova"_s},
        {u"1.12.2"_s, u"Alterar"_s},
        {u"1.12.3"_s, u"Consultar"_s},
        {u"1.12.4"_s, u"Excluir"_s},
        {u"1.13"_s, u"Grupos de Contas a Pagar"_s},
        {u"1.13.1"_s, u"Novo"_s},
        {u"1.13.2"_s, u"Alterar"_s},
        {u"1.13.3"_s, u"Excluir"_s},
        {u"1.14"_s, u"Subgrupos de Contas a Pagar"_s},
        {u"1.14.1"_s, u"Novo"_s},
        {u"1.14.2"_s, u"Alterar"_s},
        {u"1.14.3"_s, u"Excluir"_s},
        {u"1.15"_s, u"Grupos de Contas a Receber"_s},
        {u"1.15.1"_s, u"Novo"_s},
        {u"1.15.2"_s, u"Alterar"_s},
        {u"1.15.3"_s, u"Excluir"_s},
        {u"1.16"_s, u"Subgrupos de Contas a Receber"_s},
        {u"1.16.1"_s, u"Novo"_s},
        {u"1.16.2"_s, u"Alterar"_s},
        {u"1.16.3"_s, u"Excluir"_s},
        {u"2"_s, u"Movimentação de Estoque"_s},
        {u"2.1"_s, u"Entrada no Estoque"_s},
        {u"2.2"_s, u"Saída no Estoque"_s},
        {u"3"_s, u"Faturamento"_s},
        {u"3.1"_s, u"Vendas"_s},
        {u"3.1.1"_s, u"Nova"_s},
        {u"3.1.2"_s, u"Alterar Cabec."_s},
        {u"3.1.3"_s, u"Alterar Código"_s},
        {u"3.1.4"_s, u"Continuar"_s},
        {u"3.1.5"_s, u"Consultar"_s},
        {u"3.1.6"_s, u"Cancelar"_s},
        {u"3.1.7"_s, u"Imprimir"_s},
        {u"3.1.8"_s, u"Alterar Parcela Venda a Prazo"_s},
        {u"3.2"_s, u"Ordem de Serviço"_s},
        {u"3.2.1"_s, u"Nova"_s},
        {u"3.2.2"_s, u"Alterar.Cabec."_s},
        {u"3.2.3"_s, u"Continuar"_s},
        {u"3.2.4"_s, u"Consultar"_s},
        {u"3.2.5"_s, u"Cancelar"_s},
        {u"3.2.6"_s, u"Imprimir"_s},
        {u"3.2.7"_s, u"Alterar Código"_s},
        {u"3.2.8"_s, u"Alterar Parcela O.S. a Prazo"_s},
        {u"3.3"_s, u"Orçamento de Venda"_s},
        {u"3.3.1"_s, u"Novo"_s},
        {u"3.3.2"_s, u"Alterar Cabec."_s},
        {u"3.3.3"_s, u"Continuar"_s},
        {u"3.3.4"_s, u"Cancelar"_s},
        {u"3.3.5"_s, u"Transformar"_s},
        {u"3.3.6"_s, u"Consultar"_s},
        {u"3.3.7"_s, u"Imprimir"_s},
        {u"3.4"_s, u"Contas a Receber"_s},
        {u"3.4.1"_s, u"Novo(Várias Parcelas)"_s},
        {u"3.4.2"_s, u"Alterar"_s},
        {u"3.4.3"_s, u"Consultar"_s},
        {u"3.4.4"_s, u"Quitar"_s},
        {u"3.4.5"_s, u"Quitar Todas p/Cli"_s},
        {u"3.4.6"_s, u"Cancelar"_s},
        {u"3.4.7"_s, u"Imprimir Recibo"_s},
        {u"3.4.8"_s, u"Novo(Uma Parcela)"_s},
        {u"3.5"_s, u"Contas a Pagar"_s},
        {u"3.5.1"_s, u"Novo(Várias Parcelas)"_s},
        {u"3.5.2"_s, u"Alterar"_s},
        {u"3.5.3"_s, u"Consultar"_s},
        {u"3.5.4"_s, u"Quitar"_s},
        {u"3.5.5"_s, u"Quitar Todas p/For."_s},
        {u"3.5.6"_s, u"Cancelar"_s},
        {u"3.5.7"_s, u"Recibo"_s},
        {u"3.5.8"_s, u"Novo(Uma Parcela)"_s},
        {u"3.6"_s, u"Caixa"_s},
        {u"3.6.1"_s, u"Incluir"_s},
        {u"3.6.2"_s, u"Excluir"_s},
        {u"3.6.3"_s, u"Transferir para Conta Bancária"_s},
        {u"3.7"_s, u"Cheques Recebidos"_s},
        {u"3.7.1"_s, u"Novo"_s},
        {u"3.7.2"_s, u"Alterar"_s},
        {u"3.7.3"_s, u"Consultar"_s},
        {u"3.7.4"_s, u"Baixar"_s},
        {u"3.7.5"_s, u"Cancelar"_s},
        {u"3.7.6"_s, u"Cheque Voltou"_s},
        {u"3.8"_s, u"Cheques Emitidos"_s},
        {u"3.8.1"_s, u"Novo"_s},
        {u"3.8.2"_s, u"Alterar"_s},
        {u"3.8.3"_s, u"Consultar"_s},
        {u"3.8.4"_s, u"Baixar"_s},
        {u"3.8.5"_s, u"Cancelar"_s},
        {u"3.8.6"_s, u"Cheque Voltou"_s},
        {u"3.8.7"_s, u"Excluir"_s},
        {u"3.9"_s, u"Comissão de Vend./Func."_s},
        {u"3.9.1"_s, u"Pagar"_s},
        {u"3.9.2"_s, u"Cancelar"_s},
        {u"3.9.3"_s, u"Pagar Todas"_s},
        {u"3.10"_s, u"Pedido de Compra de Fornecedor"_s},
        {u"3.10.1"_s, u"Novo"_s},
        {u"3.10.2"_s, u"Alterar Cabec."_s},
        {u"3.10.3"_s, u"Continuar"_s},
        {u"3.10.4"_s, u"Cancelar"_s},
        {u"3.10.5"_s, u"Consultar"_s},
        {u"3.10.6"_s, u"Imprimir"_s},
        {u"3.10.7"_s, u"Alterar Parcela Fat.a Prazo"_s},
        {u"3.11"_s, u"Orçamento de O.S."_s},
        {u"3.11.1"_s, u"Novo"_s},
        {u"3.11.2"_s, u"Alterar Cabec."_s},
        {u"3.11.3"_s, u"Continuar"_s},
        {u"3.11.4"_s, u"Cancelar"_s},
        {u"3.11.5"_s, u"Transf.em O.S."_s},
        {u"3.11.6"_s, u"Consultar"_s},
        {u"3.11.7"_s, u"Imprimir"_s},
        {u"3.12"_s, u"Venda Consignada"_s},
        {u"3.12.1"_s, u"Nova"_s},
        {u"3.12.2"_s, u"Alterar Cabec."_s},
        {u"3.12.3"_s, u"Continuar"_s},
        {u"3.12.4"_s, u"Cancelar"_s},
        {u"3.12.5"_s, u"Transformar"_s},
        {u"3.12.6"_s, u"Consultar"_s},
        {u"3.12.7"_s, u"Imprimir"_s},
        {u"3.13"_s, u"Pagtos a Vendedores"_s},
        {u"3.13.1"_s, u"Novo"_s},
        {u"3.13.2"_s, u"Cancelar"_s},
        {u"3.13.3"_s, u"Consultar"_s},
        {u"3.14"_s, u"Lançamentos de Convênios"_s},
        {u"3.14.1"_s, u"Quitar"_s},
        {u"3.14.2"_s, u"Quitar Todos"_s},
        {u"3.14.3"_s, u"Cancelar"_s},
        {u"3.15"_s, u"Lançamentos de Contas Bancárias"_s},
        {u"3.15.1"_s, u"Novo Lançamento"_s},
        {u"3.15.2"_s, u"Excluir Lançamento"_s},
        {u"3.15.3"_s, u"Transferência Entre Contas"_s},
        {u"3.15.4"_s, u"Transferência Para o Caixa"_s},
        {u"3.15.5"_s, u"Imprimir"_s},
        {u"4"_s, u"Relatórios"_s},
        {u"4.1"_s, u"Itens no Estoque"_s},
        {u"4.2"_s, u"Listas de Preços"_s},
        {u"4.3"_s, u"Movimentação de Estoque"_s},
        {u"4.4"_s, u"Vendas"_s},
        {u"4.5"_s, u"Ordem de Serviço"_s},
        {u"4.6"_s, u"Orçamentos de Venda"_s},
        {u"4.7"_s, u"Contas a Receber"_s},
        {u"4.8"_s, u"Contas a Pagar"_s},
        {u"4.9"_s, u"Clientes"_s},
        {u"4.10"_s, u"Fornecedores"_s},
        {u"4.11"_s, u"Serviços"_s},
        {u"4.12"_s, u"Caixa"_s},
        {u"4.13"_s, u"Cheques Recebidos"_s},
        {u"4.14"_s, u"Cheques Emitidos"_s},
        {u"4.15"_s, u"Comissão de Vend./Func."_s},
        {u"4.16"_s, u"Pedidos de Compra de Fornecedor"_s},
        {u"4.17"_s, u"Orçamentos de Ordem de Serviço"_s},
        {u"4.18"_s, u"Vendas Consignadas"_s},
        {u"4.19"_s, u"Pagamentos a Vendedores"_s},
        {u"4.20"_s, u"Agendamentos de Visitas"_s},
        {u"4.21"_s, u"Log de Usuários"_s},
        {u"4.22"_s, u"Lançamentos de Convênios"_s},
        {u"4.23"_s, u"Estatísticas"_s},
        {u"4.24"_s, u"Produtos"_s},
        {u"4.25"_s, u"Grupos de Clientes"_s},
        {u"4.26"_s, u"Grupos de Fornecedores"_s},
        {u"4.27"_s, u"Grupos de Produtos"_s},
        {u"4.28"_s, u"Impressão de Códigos de Barras(EAN13)"_s},
        {u"4.29"_s, u"Lançamentos de Contas Bancárias"_s},
        {u"5"_s, u"Utilitários"_s},
        {u"5.1"_s, u"Backup"_s},
        {u"5.2"_s, u"Restaura Backup"_s},
        {u"5.3"_s, u"Reeindexar"_s},
        {u"5.4"_s, u"Caminho da Base de Dados"_s},
        {u"5.6"_s, u"Manutenção de Mov.Estoque"_s},
        {u"5.7"_s, u"Usuários"_s},
        {u"5.7.1"_s, u"Manutenção de Usuários"_s},
        {u"5.7.2"_s, u"Config. de Login"_s},
        {u"5.7.3"_s, u"Config. de Log"_s},
        {u"5.7.4"_s, u"Config. de Permissão de Usuários"_s},
        {u"5.7.5"_s, u"Dá/Retira Permissão de Usuários"_s},
        {u"5.7.6"_s, u"Consulta de Log de Usuários"_s},
        {u"5.8"_s, u"Dados da Empresa"_s},
        {u"5.9"_s, u"Configurações de Relatórios"_s},
        {u"5.10"_s, u"Configuração de Ordem de Serviço"_s},
        {u"5.11"_s, u"Configuração de Venda"_s},
        {u"5.12"_s, u"Configuração de Orçamento de Venda"_s},
        {u"5.13"_s, u"Configuração de Ped. Compra de Fornecedor"_s},
        {u"5.14"_s, u"Configuração de Comissão de Vend./Func."_s},
        {u"5.15"_s, u"Configurações de Orçamento de O.S."_s},
        {u"5.16"_s, u"Configurações de Recibo de C.Receber"_s},
        {u"5.17"_s, u"Configurações de Vendas Consignadas"_s},
        {u"5.18"_s, u"Configurações de Consulta F12 / Busca de Produtos"_s},
        {u"5.19"_s, u"Configurações de Movimentação de Estoque"_s},
        {u"5.20"_s, u"Configurações do Cadastro de Clientes"_s},
        {u"5.21"_s, u"Configurações da Tela Principal"_s},
        {u"5.22"_s, u"Configurações do Cadastro de Fornecedores"_s},
        {u"5.24"_s, u"Configurações de Inicialização"_s},
        {u"5.25"_s, u"Atualização do Sistema"_s},
        {u"5.26"_s, u"Configurações de Casas Decimais"_s},
        {u"6.1"_s, u"Permissão para Alterar o valor do produto na Venda"_s},
        {u"6.2"_s, u"Permissão para Alterar o valor do produto na O.S."_s},
        {u"6.3"_s, u"Permissão para Alterar o valor do serviço na O.S."_s},
        {u"6.4"_s, u"Permissão para Alterar o valor do produto no Orç.de Venda"_s},
        {u"6.5"_s, u"Permissão para Alterar o valor do produto no Orç.de O.S."_s},
        {u"6.6"_s, u"Permissão para Alterar o valor do serviço no Orç.de O.S."_s},
        {u"6.7"_s, u"Permissão para Alterar o valor do Produto na V.Consignada"_s},
    };
    QList<Permissao> lista;
    // Full descriptions by code, filled as the loop goes, so a child needs to look only one level
    // up.
    QHash<QString, QString> descricoes;
    for (const auto& [codigo, nome] : codigos) {
        // The last dot separates the parent: "1.10.2" gives "1.10", not "1". A top code such as
        // "3" has no dot, so lastIndexOf gives -1 and the parent is empty, a key the hash never
        // holds.
        const qsizetype ponto = codigo.lastIndexOf(u'.');
        const QString pai = ponto > 0 ? codigo.left(ponto) : QString();
        // "6.1" ... "6.7" have no "6" above them: their names stand alone.
        const QString desc = descricoes.contains(pai) ? descricoes[pai] + u"->"_s + nome : nome;
        // Stored with the names above already joined: "1.1" holds "Cadastros->Grupo de Produtos",
        // so "1.1.2" becomes "Cadastros->Grupo de Produtos->Alterar".
        descricoes.insert(codigo, desc);
        lista.append({codigo, nome, desc});
    }
    return lista;
}

// Brings a typed user code to the form of the key: "7" becomes "0007", and a longer text is not
// cut. A blank stays blank instead of becoming "0000", which is how FILTRA_PER knows that no user
// was given.
QString zeros4(const QString& s) {
    const QString t = s.trimmed();
    return t.isEmpty() ? t : t.rightJustified(4, u'0');
}

// Puts the grid in the state of no user chosen. The limit has to change before the refresh, or the
// rows of the previous user would stay on screen.
void semLinhas(kit::Dialog& d) {
    kit::Browse& g = d.browse(u"GRID"_s);
    g.table().setScope(kNinguem, kNinguem);
    g.refresh();
    g.setEnabled(false);
}

}  // namespace

const QList<Permissao>& CATALOGO_PERMISSOES() {
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid.
    static const QList<Permissao> lista = monta();
    return lista;
}

// Appends a full set of rows without looking for earlier ones, so it is meant for a user who has
// none; a second call for the same code adds a second set. When an append fails it stops with
// false, and the rows committed before it stay.
bool GRAVA_PERMISSOES_USU(const QString& codUsuario) {
    AbreSeFechada abertas({u"PER"_s});
    if (!ISOPEN(u"PER"_s)) return false;
    engine::Table& t = engine::areas().area(u"PER"_s);
    // Padded the same way as in FILTRA_PER, so the screen finds these rows by the same key.
    const QString cod = zeros4(codUsuario);
    for (const Permissao& p : CATALOGO_PERMISSOES()) {
        if (!t.append()) return false;
        // Takes over the lock that came with the append; it ends with each turn of the loop, so
        // only one row is held at a time.
        TravaLinha trava = TravaLinha::adota(t);
        t.setValue(u"PER_CodUSU"_s, cod);
        t.setValue(u"PER_CodMOD"_s, p.codigo);
        // The description is copied into the row, and the grid shows this copy. Renaming an entry
        // in the catalogue therefore leaves rows already written with the old text.
        t.setValue(u"PER_Desc"_s, p.descricao);
        // A new user starts with everything allowed, and rights are taken away later on the
        // screen.
        t.setValue(u"PER_Ativo"_s, u"S"_s);
        t.commit();
    }
    return true;
}

// Shows the permissions of the user typed in CODUSU. It serves as the validator of that field and
// is also called directly after a lookup and after a row has vanished. A blank code is accepted
// and empties the screen; an unknown one is refused with a warning and empties it too.
bool FILTRA_PER(kit::Dialog& d) {
    const QString cod = zeros4(d.text(u"CODUSU"_s));
    if (cod.isEmpty()) {
        d.setValue(u"CODUSU"_s, QString());
        d.setValue(u"LOGIN"_s, QString());
        d.setValue(u"NOME"_s, QString());
        semLinhas(d);
        return true;
    }
    AbreSeFechada abertas({u"USU"_s});
    if (!ISOPEN(u"USU"_s)) return false;
    engine::Table& usu = engine::areas().area(u"USU"_s);
    // Order 1 goes by user code; CHECA_LOGIN uses order 3 of the same table to search by login.
    usu.setOrder(1);
    if (!usu.seek(cod)) {
        kit::MsgAlert(u"Usuário não Cadastrado"_s, kInfo);
        d.setValue(u"CODUSU"_s, QString());
        d.setValue(u"LOGIN"_s, QString());
        d.setValue(u"NOME"_s, QString());
        semLinhas(d);
        return false;
    }
    // Writes the padded code back, so a typed "12" shows as "0012".
    d.setValue(u"CODUSU"_s, cod);
    d.setValue(u"LOGIN"_s, usu.str(u"USU_Login"_s));
    d.setValue(u"NOME"_s, usu.str(u"USU_Nome"_s));
    kit::Browse& g = d.browse(u"GRID"_s);
    // The same code at both ends leaves only the rows of this user. It relies on PER being in the
    // order MANUT_PER chose.
    g.table().setScope(cod, cod);
    g.table().goTop();
    g.refresh();
    // A registered user may have no PER rows; the grid then stays disabled and ALTERA_PER answers
    // that a user must be selected.
    g.setEnabled(g.rowCount() > 0);
    if (g.rowCount() > 0) g.select(0);
    return true;
}

// Switches the current row of the grid between "S" and "N". The new value is settled from what the
// screen showed, and the stored row is looked at again once it is locked.
void ALTERA_PER(kit::Dialog& d) {
    kit::Browse& g = d.browse(u"GRID"_s);
    engine::Table& t = g.table();
    const auto semUsuario = [&d] {
        kit::MsgAlert(u"Primeiro deve selecionar um usuário"_s, kInfo);
        d.setFocusNow(u"CODUSU"_s);
    };
    // Covers both no user chosen and a user without rows; eof() also guards against a table that
    // stands on no record.
    if (g.rowCount() == 0 || g.currentRow() < 0 || t.eof()) {
        semUsuario();
        return;
    }
    // The user asks for the opposite of the value the grid showed: when
    // another station stored just that meanwhile, flipping the stored value
    // would undo its change, so nothing is written and the grid shows it.
    const QString novo = t.str(u"PER_Ativo"_s) == u"S"_s ? u"N"_s : u"S"_s;
    // Locked only after `novo` is settled, so that the value shown and the value stored can differ
    // below.
    TravaLinha trava(t);
    // Nothing has been written at this point, and the grid keeps its row, so the user can simply
    // press Alterar again.
    if (!trava) {
        kit::MsgAlert(u"Não Consegui Gravar, tente novamente"_s, u"Informação !"_s);
        return;
    }
    // The row shown is gone (its user deleted at another station, whose
    // code a new user may hold now): nothing to switch; the screen is left
    // as with no user chosen, in the words of that refusal.
    if (t.deleted()) {
        // Let go first, because semUsuario opens a box that waits for the user.
        trava.solta();
        // With the code blank, FILTRA_PER takes its first branch, which clears the login and name
        // and empties the grid.
        d.setValue(u"CODUSU"_s, QString());
        FILTRA_PER(d);
        semUsuario();
        return;
    }
    // With "S" on screen `novo` is "N". If the row still holds "S", "N" is written; if another
    // station has stored "N" already, the write is skipped.
    if (t.str(u"PER_Ativo"_s) != novo) {
        t.setValue(u"PER_Ativo"_s, novo);
        t.commit();
    }
    trava.solta();
    // Runs whether or not something was written, so a change made by another station shows up as
    // well.
    g.refresh();
}

// Opens the two tables, runs the dialog and closes all tables at the end, also when one of the two
// could not be opened. A caller must not count on tables of its own staying open.
void MANUT_PER() {
    AbreSeFechada abertas({u"USU"_s, u"PER"_s});
    if (!ISOPEN(u"USU"_s) || !ISOPEN(u"PER"_s)) {
        CLOSE_ALL();
        return;
    }
    engine::Table& per = engine::areas().area(u"PER"_s);
    // Order 1 goes by user code, which is what the limits set here, in semLinhas and in FILTRA_PER
    // are compared with.
    per.setOrder(1);
    // Set before the grid is created, so it does not open with the rows of all users.
    per.setScope(kNinguem, kNinguem);

    kit::Dialog d(u"fManut_PER"_s, u"Dá/Retira Permissão de Usuários"_s);
    // Wide and tall enough for both columns and a page of modules.
    d.size(640, 560);
    d.group(u"Usuário"_s);
    d.field(u"CODUSU"_s, u"Código"_s)
        .width(4)
        .valid(FILTRA_PER)
        .sideButton(u"BUSCAUSU"_s, u"..."_s, [](kit::Dialog& d) {
            // The users register lives above: its lookup is reached by name.
            const QString cod = CHAMA_ROTINA(Rotina::BUSCA_USU).toString();
            // An empty answer means no user was picked, so the one on screen stays.
            if (cod.isEmpty()) return;
            d.setValue(u"CODUSU"_s, cod);
            // Called here so that the name and the grid follow the code just set, without waiting
            // for the field to be validated.
            FILTRA_PER(d);
        });
    d.field(u"LOGIN"_s, u"Login"_s, kit::FieldKind::ReadOnly).width(10);
    d.field(u"NOME"_s, u"Nome"_s, kit::FieldKind::ReadOnly).width(50);
    d.group(QString());
    // The grid works on the PER work area itself and not on a copy, so moving its limit or its
    // current record moves that of the table.
    kit::Browse& g = d.grid(u"GRID"_s, per);
    g.column(u"Módulo"_s, u"PER_Desc"_s, QString(), 45);
    g.column(u"Tem Permissão ?"_s, u"PER_Ativo"_s, QString(), 15);
    // Anything but "S" counts as refused, a blank included, just as in the test made by PER_USU.
    g.redWhen([](engine::Table& t) { return t.str(u"PER_Ativo"_s) != u"S"_s; });
    d.button(u"Alterar"_s, u"&Alterar"_s).action(ALTERA_PER);
    d.button(u"Fechar"_s, u"&Fechar"_s).cancel().action([](kit::Dialog& d) { d.close(0); });
    d.onInit([](kit::Dialog& d) {
        // Stays disabled until FILTRA_PER finds a user with rows.
        d.browse(u"GRID"_s).setEnabled(false);
        d.setFocusNow(u"CODUSU"_s);
    });
    d.exec();
    // The area is looked up again instead of using `per`, a reference that would no longer be
    // valid if PER had been closed while the dialog ran.
    if (ISOPEN(u"PER"_s)) engine::areas().area(u"PER"_s).clearScope();
    CLOSE_ALL();
}
