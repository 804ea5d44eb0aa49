/*
 * Builds the main window's menu bar, toolbar, status text and body, and runs what the user picks
 * there. One static menu tree drives the bar; each entry carries its permission code, the aliases
 * of its tables and its routine. Building walks that tree, drops what the user may not see and
 * hooks a copy of each remaining entry to an action. A chosen entry goes through EXECUTA_ITEM,
 * which opens the tables and then calls the routine under the error handler. Toolbar buttons with
 * a permission code are matched to their menu entry by routine, so both ways in open the same
 * tables.
 */
#include "shell/menu.h"

#include <QFileInfo>

#include "common/fabricante.h"
#include "common/routines.h"
#include "commonscreens/per_usu.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "kit/mainwindow.h"
#include "shell/errsys.h"

using namespace Qt::Literals::StringLiterals;

// The menu table lists only the fields each entry uses.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {
// Walks one level of entries and calls itself for submenus. An entry with an empty code is added
// without a permission check. The check stands before the recursion, so a refused submenu takes
// its whole branch with it: without 5.7, the codes 5.7.1 to 5.7.6 are never asked.
void adicionaItens(kit::Menu& menu, const QList<ItemMenu>& itens, bool cee00) {
    for (const ItemMenu& it : itens) {
        // Two entries share code 3.8. With cee00 false only "Cheques Emitidos" is added; with
        // cee00 true the "(Antigo)" one comes before it. The single permission 3.8 governs both.
        if (it.soComCEE00 && !cee00) continue;
        if (!it.codigo.isEmpty() && !PERMITE(it.codigo)) continue;
        if (it.rotina.submenu()) {
            adicionaItens(menu.submenu(it.titulo), it.itens, cee00);
            continue;
        }
        // The entry is captured by value because the action runs long after this loop, and the
        // list may be a temporary, as with the one the reports provider returns.
        menu.item(it.titulo, [it] { EXECUTA_ITEM(it); });
    }
}

// Depth-first search in table order: the first entry with the routine wins, and null means none
// has it. The result points into the list passed in, so that list must outlive the pointer; the
// static menu tree does.
const ItemMenu* achaItem(const QList<ItemMenu>& itens, NomeRotina rotina) {
    for (const ItemMenu& it : itens) {
        // The submenu test must come first, since a submenu entry holds no routine to compare;
        // only its children can match.
        if (!it.rotina.submenu() && NomeRotina(it.rotina) == rotina) return &it;
        if (const ItemMenu* s = achaItem(it.itens, rotina)) return s;
    }
    return nullptr;
}

// The menu entry a toolbar button stands for.
ItemMenu itemDaRotina(NomeRotina rotina) {
    // Only the static tree is searched, where the reports menu has an empty list, so a report
    // routine is not found here. For MANUT_CLI the search ends at entry 1.4, and the button gets
    // the same eleven aliases as the menu.
    for (const MenuTopo& m : MENUS_PRINCIPAIS())
        if (const ItemMenu* it = achaItem(m.itens, rotina)) return *it;
    // A routine without a menu entry still gets a usable item. Its alias list is empty, so
    // EXECUTA_ITEM skips OPEN_FILES and goes straight to the routine.
    return ItemMenu{
        .titulo = QString(), .codigo = QString(), .aliases = {}, .rotina = rotina, .argumentos = {}};
}

// The help routines and the backup reminder: plain calls under the handler.
void chama(NomeRotina rotina) {
    // The result of PROTEGIDO is dropped on purpose of the flow: after an absorbed error or
    // "&Default" the caller simply carries on with its next step. Capturing by reference works
    // because the action runs before PROTEGIDO returns.
    PROTEGIDO([&] {
        // The level is created inside the action, so an exception passes through it and the log
        // can name the routine; a retry starts with a fresh level.
        NivelRotina nivel(rotina.texto(), __FILE__, __LINE__);
        CHAMA_ROTINA(rotina);
    });
}

// Closing runs under its own handler call, so an error in CLOSE_ALL that is absorbed or answered
// with "&Default" does not keep the callers from reaching the window's close.
void fechaTabelas() {
    PROTEGIDO([] { CLOSE_ALL(); });
}
}  // namespace

// The tree is built on the first call and then lives until the program ends, so references and
// pointers into it stay valid.
const QList<MenuTopo>& MENUS_PRINCIPAIS() {
    // Entries are filled by position: title, permission code, aliases, routine, arguments,
    // children, and last the flag that ties an entry to CEE rows. Menus show list order, not code
    // order: 1.9 stands third in the first menu. Codes are compared as text by the permission
    // check, so changing one changes which permission is asked. An empty code, as under "Ajuda",
    // means everyone sees the entry.
    static const QList<MenuTopo> menus = {
        {u"Cadastros"_s,
         u"1"_s,
         {
             {u"Grupo de Produtos"_s, u"1.1"_s, {u"GRP"_s, u"PRO"_s}, Rotina::MANUT_GRP, {}},
             {u"Grupo de Fornecedores"_s, u"1.2"_s, {u"GRF"_s, u"FOR"_s}, Rotina::MANUT_GRF, {}},
             {u"Grupo de Clientes"_s, u"1.9"_s, {u"GRC"_s, u"CLI"_s}, Rotina::MANUT_GRC, {}},
             {u"Fornecedores"_s,
              u"1.3"_s,
              {u"FOR"_s, u"GRF"_s, u"PDC"_s, u"PRO"_s, u"MMC"_s, u"PAG"_s, u"CEE"_s},
              Rotina::MANUT_FOR,
              {}},
             {u"Clientes"_s,
              u"1.4"_s,
              {u"CLI"_s, u"VB"_s, u"FLU"_s, u"ORC"_s, u"REC"_s, u"CHE"_s, u"CCV"_s, u"ORS"_s, u"VCO"_s,
               u"AVI"_s, u"GRC"_s},
              Rotina::MANUT_CLI,
              {}},
             {u"Produtos"_s,
              u"1.5"_s,
              {u"PRO"_s, u"GRP"_s, u"FOR"_s, u"MMC"_s, u"IVB"_s, u"IOR"_s, u"IPC"_s, u"IVC"_s, u"IOO"_s},
              Rotina::MANUT_PRO,
              {}},
             {u"Vendedores/Funcionário"_s,
              u"1.6"_s,
              {u"VEN"_s, u"CCV"_s, u"VB"_s, u"ORC"_s, u"REC"_s, u"PVE"_s},
              Rotina::MANUT_VEN,
              {}},
             {u"Serviços"_s, u"1.7"_s, {u"SER"_s, u"IVB"_s}, Rotina::MANUT_SER, {}},
             {u"Agendamento de Visitas"_s,
              u"1.8"_s,
              {u"AVI"_s, u"VEN"_s, u"CLI"_s, u"TVI"_s, u"GRC"_s},
              Rotina::MANUT_AVI,
              {}},
             {u"Convênios"_s, u"1.10"_s, {u"CON"_s, u"LCO"_s}, Rotina::MANUT_CON, {}},
             {u"Bancos"_s, u"1.11"_s, {u"BAN"_s, u"COB"_s}, Rotina::MANUT_BAN, {}},
             {u"Contas Bancárias"_s, u"1.12"_s, {u"BAN"_s, u"COB"_s, u"LCB"_s}, Rotina::MANUT_COB, {}},
             {u"Grupos de Contas a Pagar"_s,
              u"1.13"_s,
              {u"GPA"_s, u"PAG"_s, u"SGP"_s},
              Rotina::MANUT_GPA,
              {}},
             {u"Subgrupos de Contas a Pagar"_s,
              u"1.14"_s,
              {u"GPA"_s, u"PAG"_s, u"SGP"_s},
              Rotina::MANUT_SGP,
              {}},
             {u"Grupos de Contas a Receber"_s,
              u"1.15"_s,
              {u"GRE"_s, u"REC"_s, u"SGR"_s},
              Rotina::MANUT_GRE,
              {}},
             {u"Subgrupos de Contas a Receber"_s,
              u"1.16"_s,
              {u"GRE"_s, u"REC"_s, u"SGR"_s},
              Rotina::MANUT_SGR,
              {}},
         }},
        {u"Movimentação Estoque"_s,
         u"2"_s,
         {
             {u"Entrada no Estoque"_s,
              u"2.1"_s,
              {u"PRO"_s, u"MMC"_s, u"FOR"_s, u"FLU"_s, u"GRF"_s, u"GRP"_s},
              Rotina::ENTRADA_ESTQ,
              {}},
             {u"Saída no Estoque"_s, u"2.2"_s, {u"PRO"_s, u"MMC"_s, u"FLU"_s}, Rotina::SAIDA_ESTQ, {}},
         }},
        {u"Faturamento"_s,
         u"3"_s,
         {
             {u"Vendas"_s,
              u"3.1"_s,
              {u"REC"_s, u"FLU"_s, u"CLI"_s, u"CCV"_s, u"VEN"_s, u"VB"_s,  u"TVB"_s,
               u"IVB"_s, u"PRO"_s, u"MMC"_s, u"OVB"_s, u"CH1"_s, u"CHE"_s, u"GRC"_s,
               u"CON"_s, u"LCO"_s, u"PRE"_s, u"COB"_s, u"BAN"_s, u"LCB"_s},
              Rotina::MANUT_VB,
              {}},
             {u"Ordem de Serviço"_s,
              u"3.2"_s,
              {u"REC"_s, u"FLU"_s, u"CLI"_s, u"CCV"_s, u"VEN"_s, u"VB"_s,  u"TVB"_s,
               u"IVB"_s, u"PRO"_s, u"MMC"_s, u"OVB"_s, u"CH1"_s, u"CHE"_s, u"SER"_s,
               u"GRC"_s, u"CON"_s, u"LCO"_s, u"PRE"_s, u"COB"_s, u"BAN"_s, u"LCB"_s},
              Rotina::MANUT_OS,
              {}},
             {u"Orçamento de Venda"_s,
              u"3.3"_s,
              {u"ORC"_s, u"IOR"_s, u"TOR"_s, u"REC"_s, u"FLU"_s, u"CLI"_s, u"CCV"_s, u"VEN"_s, u"VB"_s,
               u"TVB"_s, u"IVB"_s, u"PRO"_s, u"MMC"_s, u"OVB"_s, u"CH1"_s, u"CHE"_s, u"GRC"_s},
              Rotina::MANUT_ORC,
              {}},
             {u"Contas a Receber"_s,
              u"3.4"_s,
              {u"REC"_s, u"RE1"_s, u"PRE"_s, u"FLU"_s, u"CLI"_s, u"CCV"_s, u"VEN"_s, u"RE2"_s, u"CHE"_s,
               u"GRC"_s, u"RRE"_s, u"GRE"_s, u"SGR"_s, u"COB"_s, u"BAN"_s, u"LCB"_s},
              Rotina::MANUT_REC,
              {}},
             {u"Contas a Pagar"_s,
              u"3.5"_s,
              {u"PAG"_s, u"PA1"_s, u"PPG"_s, u"FLU"_s, u"FOR"_s, u"GRF"_s, u"PA2"_s, u"CEM"_s, u"COB"_s,
               u"LCB"_s, u"BAN"_s, u"PPA"_s, u"GPA"_s, u"SGP"_s},
              Rotina::MANUT_PAG,
              {}},
             {u"Caixa"_s, u"3.6"_s, {u"FLU"_s, u"COB"_s, u"LCB"_s, u"BAN"_s}, Rotina::FLUXOCAIXA, {}},
             {u"Cheques Recebidos"_s,
              u"3.7"_s,
              {u"CHE"_s, u"CH1"_s, u"FLU"_s, u"CLI"_s, u"CCV"_s, u"GRC"_s},
              Rotina::MANUT_CHE,
              {}},
             {u"Cheques Emitidos(Antigo)"_s,
              u"3.8"_s,
              {u"CEE"_s, u"CE1"_s, u"FLU"_s, u"FOR"_s},
              Rotina::MANUT_CEE,
              {},
              {},
              true},
             {u"Cheques Emitidos"_s,
              u"3.8"_s,
              {u"CEM"_s, u"CET"_s, u"COB"_s, u"LCB"_s, u"FOR"_s, u"BAN"_s},
              Rotina::MANUT_CEM,
              {}},
             {u"Comissão de Vend./Func."_s,
              u"3.9"_s,
              {u"CCV"_s, u"TCV"_s, u"VEN"_s, u"FLU"_s, u"CLI"_s, u"PVE"_s},
              Rotina::MANUT_CCV,
              {}},
             {u"Pedidos de Compra de Fornecedor"_s,
              u"3.10"_s,
              {u"PDC"_s, u"IPC"_s, u"FLU"_s, u"FOR"_s, u"PRO"_s, u"MMC"_s, u"TPD"_s, u"PAG"_s, u"CEE"_s,
               u"CE1"_s, u"GRF"_s, u"GRP"_s, u"PPG"_s, u"COB"_s, u"CET"_s, u"CEM"_s, u"BAN"_s, u"LCB"_s},
              Rotina::MANUT_PDC,
              {}},
             {u"Orçamento de Ordem de Serviço"_s,
              u"3.11"_s,
              {u"CLI"_s, u"VEN"_s, u"ORS"_s, u"IOO"_s, u"PRO"_s, u"SER"_s, u"TOO"_s, u"VB"_s, u"IVB"_s,
               u"GRC"_s, u"OVB"_s, u"MMC"_s},
              Rotina::MANUT_ORS,
              {}},
             {u"Venda Consignada"_s,
              u"3.12"_s,
              {u"CLI"_s, u"VEN"_s, u"VCO"_s, u"IVC"_s, u"PRO"_s, u"TVC"_s, u"VB"_s, u"IVB"_s, u"GRC"_s,
               u"MMC"_s},
              Rotina::MANUT_VCO,
              {}},
             {u"Pagamentos a Vendedores/Funcionários"_s,
              u"3.13"_s,
              {u"PVE"_s, u"VEN"_s, u"FLU"_s, u"TPV"_s},
              Rotina::MANUT_PVE,
              {}},
             {u"Lançamentos de Convênios"_s,
              u"3.14"_s,
              {u"LCO"_s, u"CON"_s, u"CCV"_s, u"PVE"_s, u"FLU"_s, u"LC1"_s, u"VB"_s},
              Rotina::MANUT_LCO,
              {}},
             {u"Lançamentos de Contas Bancárias"_s,
              u"3.15"_s,
              {u"BAN"_s, u"COB"_s, u"LCB"_s, u"FLU"_s},
              Rotina::MANUT_LCB,
              {}},
         }},
        {u"Relatórios"_s, u"4"_s, {}},
        {u"Utilitários"_s,
         u"5"_s,
         {
             {u"Backup"_s, u"5.1"_s, {}, Rotina::BACKUP, {}},
             {u"Restaura Backup"_s, u"5.2"_s, {}, Rotina::RESTAURA, {}},
             {u"Reeindexar"_s, u"5.3"_s, {}, Rotina::REEINDEXAR, {}},
             {u"Caminho da Base de Dados"_s, u"5.4"_s, {}, Rotina::CAMINHO_DADOS, {}},
             {u"Manutenção de Movimentação de Estoque"_s,
              u"5.6"_s,
              {u"PRO"_s, u"MMC"_s, u"FLU"_s},
              Rotina::MANUT_MOVESTQ,
              {}},
             {u"Usuários"_s,
              u"5.7"_s,
              {},
              SUBMENU,
              {},
              {
                  {u"Manutenção de Usuários"_s, u"5.7.1"_s, {u"USU"_s, u"PER"_s}, Rotina::MANUT_USU, {}},
                  {u"Configuração de Login"_s, u"5.7.2"_s, {u"USU"_s, u"C00"_s}, Rotina::CONFIG_LOGIN, {}},
                  {u"Configuração de Log"_s, u"5.7.3"_s, {u"C00"_s}, Rotina::CONFIG_LOG, {}},
                  {u"Configuração de Permissão de Usuários"_s,
                   u"5.7.4"_s,
                   {u"C00"_s},
                   Rotina::CONFIG_PER,
                   {}},
                  {u"Dá/Retira Permissão de Usuários"_s,
                   u"5.7.5"_s,
                   {u"USU"_s, u"PER"_s},
                   Rotina::MANUT_PER,
                   {}},
                  {u"Consulta de Log de Usuários"_s,
                   u"5.7.6"_s,
                   {u"USU"_s, u"LOG"_s},
                   Rotina::CONSULTA_LOG,
                   {}},
              }},
             {u"Dados da Empresa"_s, u"5.8"_s, {u"EMP"_s}, Rotina::DADOS_EMP, {}},
             {u"Configuração dos Relatórios"_s, u"5.9"_s, {}, Rotina::TIPOI, {}},
             {u"Configurações de O.S."_s, u"5.10"_s, {}, Rotina::CONFIG_OS, {}},
             {u"Configurações de Venda"_s, u"5.11"_s, {}, Rotina::CONFIG_VB, {}},
             {u"Configurações de Orçamento de Venda"_s, u"5.12"_s, {}, Rotina::CONFIG_ORC, {}},
             {u"Configurações de Ped.Compra de Fornec."_s, u"5.13"_s, {}, Rotina::CONFIG_PDC, {}},
             {u"Configurações de Comissão de Vendedores/Funcionários"_s,
              u"5.14"_s,
              {},
              Rotina::CONFIG_CCV,
              {}},
             {u"Configurações de Orçamento de Ordem Serviço"_s, u"5.15"_s, {}, Rotina::CONFIG_ORS, {}},
             {u"Configurações de Recibo de Contas a Receber"_s, u"5.16"_s, {}, Rotina::CONFIG_RCR, {}},
             {u"Configurações de Vendas Consignadas"_s, u"5.17"_s, {}, Rotina::CONFIG_VCO, {}},
             {u"Configurações de Consulta F12 / Busca de Produtos"_s, u"5.18"_s, {}, Rotina::CONFIG_F12, {}},
             {u"Configurações de Movimentação de Estoque"_s, u"5.19"_s, {}, Rotina::CONFIG_MMC, {}},
             {u"Configurações do Cadastro de Clientes"_s, u"5.20"_s, {}, Rotina::CONFIG_CLI, {}},
             {u"Configurações da Tela Principal"_s, u"5.21"_s, {}, Rotina::CONFIG_PRINCIPAL, {}},
             {u"Configurações do Cadastro de Fornecedores"_s, u"5.22"_s, {}, Rotina::CONFIG_FOR, {}},
             {u"Configurações de Inicialização"_s, u"5.24"_s, {}, Rotina::CONFIG_INI, {}},
             {u"Atualização do Sistema"_s, u"5.25"_s, {}, Rotina::NOVAS_VERSOES, {u"Utilitarios"_s}},
             {u"Configurações de Casas Decimais"_s, u"5.26"_s, {}, Rotina::CONFIG_CASASDECIMAIS, {}},
         }},
        {u"Ajuda"_s,
         u""_s,
         {
             {u"Tutoriais em Vídeo"_s, u""_s, {}, Rotina::VIDEOS, {}},
             {u"Suporte"_s, u""_s, {}, Rotina::SUPORTE, {}},
             {u"Sugestões"_s, u""_s, {}, Rotina::SUGESTAO, {}},
         }},
    };
    return menus;
}

const QList<BotaoBarra>& BOTOES_BARRA() {
    // Each button repeats the code of its menu entry (1.4, 3.1, 3.2, 3.4); change both together,
    // or menu and toolbar will follow different permissions. An empty code shows the button to
    // everyone, and FecharPrograma leaves the routine unset, which marks the closing button.
    static const QList<BotaoBarra> botoes = {
        {u"Clientes"_s, u"bmpcliente"_s, u"Inclui, Altera, Exclui, Consulta Clientes"_s, u"1.4"_s,
         Rotina::MANUT_CLI},
        {u"Vendas"_s, u"bmpvenda"_s, u"Manutenção de Vendas"_s, u"3.1"_s, Rotina::MANUT_VB},
        {u"Ordem de Serviço"_s, u"bmpos"_s, u"Manutenção de Ordem de Serviço"_s, u"3.2"_s, Rotina::MANUT_OS},
        {u"Contas a Receber"_s, u"bmpcreceber"_s, u"Manutenção de Contas a Receber"_s, u"3.4"_s,
         Rotina::MANUT_REC},
        {u"Suporte"_s, u"bmpsuporte"_s, u"Enviar um email para o suporte"_s, QString(), Rotina::SUPORTE},
        {u"Sugestões"_s, u"bmpsugestao"_s, u"Ajude a fazer um sistema melhor."_s, QString(),
         Rotina::SUGESTAO},
        {u"Fechar"_s, u"bmpquit"_s, u"Fechar o Programa"_s, QString(), FecharPrograma{}},
    };
    return botoes;
}

// The one gate for top menus, entries and buttons. Callers here test for an empty code first, so
// it is asked only about real codes.
bool PERMITE(const QString& codigo) { return PER_USU(codigo, false); }

// Decides whether the entry marked soComCEE00 appears. An unknown alias, an absent file, an empty
// table and a failed open all give false, so in doubt the entry stays hidden.
bool CEE00_TEM_LINHAS() {
    const DefTabela* tdef = tabelaPorAlias(u"CEE"_s);
    if (!tdef) return false;
    const QString caminho = engine::Table::resolvePath(CAMINHO_TABELA(*tdef));
    // Checked before the open so that an absent file is an ordinary "no" and does not reach the
    // error handler.
    if (!QFileInfo::exists(caminho)) return false;
    // Declared outside the action and set only after a successful open, so it is still false when
    // the open throws and the handler gives up.
    bool tem = false;
    PROTEGIDO([&] {
        // Read-only look at the header: shared, so any other station may work on.
        auto t = engine::Table::open(caminho, engine::OpenMode::Shared);
        tem = t->recCount() > 0;
    });
    return tem;
}

// Opening the tables and calling the routine form one action. If OPEN_FILES throws, the routine
// does not start; if the routine throws and the user picks "&Retry", the tables are opened again
// before it is called again.
void EXECUTA_ITEM(const ItemMenu& item) {
    PROTEGIDO([&] {
        // Placed ahead of OPEN_FILES so that an error while opening is also logged under the
        // routine the user chose.
        NivelRotina nivel(item.rotina.texto(), __FILE__, __LINE__);
        if (!item.aliases.isEmpty()) OPEN_FILES(item.aliases);
        // The arguments come from the menu table; entry 5.25, for instance, passes "Utilitarios"
        // to NOVAS_VERSOES.
        CHAMA_ROTINA(item.rotina, item.argumentos);
    });
}

// Permissions and the CEE row check are read while the bar is being built, so a later change shows
// only when the bar is built again. The building itself is not wrapped in PROTEGIDO; only the look
// at the CEE table and the later actions are.
void MENU_PRINCIPAL(kit::MainWindow& janela) {
    NivelRotina nivel(u"MENU_PRINCIPAL"_s, __FILE__, __LINE__);
    // Asked before the loop, so the table file is not opened again for every menu.
    const bool cee00 = CEE00_TEM_LINHAS();
    for (const MenuTopo& topo : MENUS_PRINCIPAIS()) {
        // A refused top menu hides everything below it: without code 3, "Vendas" is absent even if
        // 3.1 is granted.
        if (!topo.codigo.isEmpty() && !PERMITE(topo.codigo)) continue;
        // The reports menu is recognised by its title, so the text here must match the one in the
        // table exactly. MENU_RELATORIOS() yields a callable that may be empty: it is tested
        // first, and the second pair of parentheses then calls it for the entries.
        if (topo.titulo == u"Relatórios"_s) {
            // Its items come from the reports area; without it the place stays empty.
            if (MENU_RELATORIOS()) adicionaItens(janela.menu(topo.titulo), MENU_RELATORIOS()(), cee00);
            continue;
        }
        adicionaItens(janela.menu(topo.titulo), topo.itens, cee00);
    }
    kit::MainWindow* w = &janela;
    // Added after the loop, so it follows the menus, and without a permission check, so every user
    // can leave. The action holds a plain pointer, so the window must still exist when it runs.
    janela.menuBarItem(u"Fechar"_s, [w] { FECHAR_MENU(*w); });
}

void BARRA_FERRAMENTAS(kit::MainWindow& janela) {
    kit::MainWindow* w = &janela;
    for (const BotaoBarra& b : BOTOES_BARRA()) {
        // A picture is loaded only for a button that is created.
        if (!b.codigo.isEmpty() && !PERMITE(b.codigo)) continue;
        kit::Action acao;
        // The order of these tests matters. The closing button has neither routine nor code, so
        // the routine must be tested first; otherwise the next branch would read an unset value. A
        // button with a routine but no code, such as "Suporte", is called without opening tables.
        // The others look up their menu entry now and keep a copy: "Vendas" gets entry 3.1 with
        // its twenty aliases.
        if (!b.rotina)
            acao = [w] { FECHAR_BARRA(*w); };
        else if (b.codigo.isEmpty())
            acao = [r = *b.rotina] { chama(r); };
        else
            acao = [item = itemDaRotina(*b.rotina)] { EXECUTA_ITEM(item); };
        janela.toolButton(b.titulo, b.figura, b.dica, acao);
    }
}

QString TEXTO_BARRA_STATUS() {
    return FABRICANTE_NOME() + u" - "_s + FABRICANTE_SITE() + u" - Fone "_s + FABRICANTE_FONE() +
           u" - Versão:"_s + AMB().CVERSAO;
}

// AMB_LD picks the content: "D" writes the company's details, "L" shows a picture, and any other
// value adds nothing. Blanks and letter case are ignored, so "d " counts as "D". Labels are
// written even when their field is blank.
void CORPO_JANELA(kit::MainWindow& janela) {
    const Ambiente& a = AMB();
    const QString ld = a.AMB_LD.trimmed().toUpper();
    if (ld == u"D"_s) {
        janela.bodyText(6, 1, a.AMB_NOMEE.trimmed(), a.OFONTETITULO, 780, 150);
        janela.bodyText(11, 1, u"Endereço:"_s + a.AMB_ENDERE.trimmed(), a.OFONTETITULO, 700, 150);
        janela.bodyText(13, 1, u"Bairro:"_s + a.AMB_BAIRROE.trimmed(), a.OFONTETITULO, 700, 150);
        janela.bodyText(15, 1, u"Telefone:"_s + a.AMB_FONEE.trimmed(), a.OFONTETITULO, 700, 150);
        janela.bodyText(17, 1, u"Email:"_s + a.AMB_EMAILE.trimmed(), a.OFONTETITULO, 700, 150);
        janela.bodyText(19, 1, u"Home Page:"_s + a.AMB_HOMEPE.trimmed(), a.OFONTETITULO, 700, 150);
    } else if (ld == u"L"_s) {
        // The file may be written the Windows way, with "\" between folders.
        QString arquivo = a.AMB_PRIPATHIMAGEM.trimmed();
        arquivo.replace(u'\\', u'/');
        janela.bodyPicture(arquivo, int(a.AMB_PRIMS), int(a.AMB_PRIME), int(a.AMB_PRILIMAGEM),
                           int(a.AMB_PRIAIMAGEM));
    }
}

// VERIFICAUBA runs here while the tables are still open, and they are closed after it. Each step
// handles its own errors, so the window still closes after an absorbed one, while "&Quit" ends the
// program from within the step.
void FECHAR_MENU(kit::MainWindow& janela) {
    chama(Rotina::VERIFICAUBA);
    fechaTabelas();
    janela.close();
}

// The reverse order of FECHAR_MENU: the tables are closed before VERIFICAUBA runs. That routine is
// therefore reached in both states and must not count on tables being open.
void FECHAR_BARRA(kit::MainWindow& janela) {
    fechaTabelas();
    chama(Rotina::VERIFICAUBA);
    janela.close();
}
