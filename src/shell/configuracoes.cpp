/*
 * Shows the settings dialogs and stores what the user enters in config.ini. Most of them are plain
 * data: dialogos() lists pages and fields, CONFIG_DIALOGO turns an entry into a window through
 * montaCampo, and gravaConfig writes the fields back under the same keys. Four dialogs with
 * special needs are written by hand: product search, main screen, report headers (which also save
 * to a shared table) and data folder. Fields start from the running settings in Ambiente, not from
 * a fresh read of the file. REGISTRA_CONFIGURACOES makes the dialogs callable by routine name.
 */
#include "shell/configuracoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

#include "base/pictures.h"
#include "common/erros_tabela.h"
#include "common/pictures.h"
#include "common/routines.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/configini.h"
#include "commonscreens/gravacao.h"
#include "data/linha_lida.h"
#include "data/trava.h"
#include "engine/table.h"
#include "kit/dialog.h"
#include "kit/filedialog.h"
#include "kit/msg.h"
#include "shell/errsys.h"
#include "shell/obs_fixas.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInfo = u"Informação"_s;

// The settings of one "Gravar", written key by key: the first failure to
// write config.ini is kept, and said in place of the success words.
class GravacaoIni {
public:
    // An empty answer from GRAVARINI counts as success. A failure does not stop the caller, so the
    // remaining keys are still tried and a save reported as failed may have stored part of them.
    void operator()(const QString& secao, const QString& chave, const QString& valor,
                    const QString& variavel) {
        const QString f = GRAVARINI(secao, chave, valor, variavel);
        if (falha_.isEmpty()) falha_ = f;
    }
    // Call it once, after the last write, or later failures go unreported. The title applies to
    // the success message; a failure is shown under kInfo.
    void avisa(const QString& sucesso, const QString& titulo = QString()) const {
        if (falha_.isEmpty())
            kit::MsgInfo(sucesso, titulo);
        else
            kit::MsgAlert(falha_, kInfo);
    }

private:
    // Empty until a write fails, and never cleared afterwards, so each save needs its own
    // GravacaoIni.
    QString falha_;
};

// The field kinds of the settings dialogs and their checks.
enum class Tipo {
    Flag,           // "@!", S or N
    Largura,        // "99", begins with 40, 48 or 80
    LarguraLivre,   // no picture, the same check
    Linhas12,       // 1 or 2
    Copias,         // "9", above 0
    Pular,          // "99", no check
    PularPositivo,  // "99", not negative
    Desconto,       // "@E 999.99", not negative; stored as shown
    Texto8,         // free text of 8
    Casas           // "9", below 4
};

struct Campo {
    // Serves as the key in config.ini and as the id of the dialog field, so it must be unique
    // within a dialog, across its pages too.
    QString chave;
    QString rotulo;
    Tipo tipo = Tipo::Flag;
    // Takes effect on Flag fields only, because montaCampo keeps a pointer to the field just for
    // that kind.
    std::optional<NomeRotina> obsFixa{};  // the footer dialog of its "Alt.Obs.Fixa" button
    QString nota;     // a line shown under the field
};

// Fields appear in list order, and gravaConfig writes them in that order as well.
struct Pagina {
    QString titulo;  // empty: a dialog without pages
    QList<Campo> campos;
};

// The lists below fill this struct by position. Five strings stand in a row, so two swapped ones
// still compile: a new member belongs at the end, with a default, as casas has.
struct DialogoConfig {
    // The search key of acha, and the name under which the dialog is registered.
    NomeRotina rotina;
    QString recurso;
    QString titulo;
    // The section of config.ini for the whole dialog; it lets two dialogs use the same key, such
    // as SoNome for orders and for sales.
    QString secao;
    // The routine name given to CORVANE_ROTINA while saving, apart from the one used while the
    // dialog opens.
    QString gravar;
    QString cabecalho;  // a title line (the service-order dialog only)
    QList<Pagina> paginas;
    bool casas = false;  // rebuilds the quantity pictures after saving
};

// Shorthand for the tables below: with key and label alone it makes an S/N field, and the fourth
// argument adds the footer button.
Campo F(const QString& k, const QString& r, Tipo t = Tipo::Flag,
        std::optional<NomeRotina> obs = std::nullopt) {
    return Campo{.chave = k, .rotulo = r, .tipo = t, .obsFixa = obs, .nota = QString()};
}

// The barcode-reader settings of every document that takes products, each
// under the document's own key.
Campo focoLeitor(const QString& k) {
    // The caption is the same for each document and only the key differs. The spelling of the keys
    // varies between capitals and mixed case, which does no harm because chaveIni ignores case.
    return F(
        k,
        u"Na Hora de Incluir os Produtos deseja que o Foco fique no Cód.Barras ao Invés do Código(S/N):"_s);
}
Campo gravaNoLeitor(const QString& k) {
    return F(k, u"Deseja que o Prod.seja gravado assim que é passado o Leitor de Cód.Barras(S/N):"_s);
}
Campo gravaNoCodigo(const QString& k) {
    return F(k, u"Deseja que o produto seja gravado assim que sair do campo do código do produto(S/N):"_s);
}

// One function per dialog with several pages or many fields; the short ones
// are written in the list itself.
DialogoConfig configOS() {
    // The only dialog with a heading, the sixth value; the others pass an empty QString there. The
    // three pages split the form on screen only, since one save covers the fields of all of them.
    return {
        Rotina::CONFIG_OS,
        u"fConfig_OS"_s,
        u"Configuração de Ordem de Serviço"_s,
        u"CONFIGOS"_s,
        u"GRAVA_COS"_s,
        u"Configurações de Ordem de Serviço"_s,
        {{u"Parte 1"_s,
          {F(u"CAMPOS1"_s, u"Título do Primeiro Campo Aberto da Ordem de Serviço:"_s, Tipo::Texto8),
           F(u"CAMPOS2"_s, u"Título do Segundo Campo Aberto da Ordem de Serviço:"_s, Tipo::Texto8),
           F(u"CAMPOS3"_s, u"Título do Terceiro Campo Aberto da Ordem de Serviço:"_s, Tipo::Texto8),
           F(u"CAMPOS4"_s, u"Título do Quarto Campo Aberto da Ordem de Serviço:"_s, Tipo::Texto8),
           F(u"CAMPOS5"_s, u"Título do Quinto Campo Aberto da Ordem de Serviço:"_s, Tipo::Texto8),
           F(u"ColOS"_s, u"Comprovante de Ordem de Serviço com quantas Colunas (40/48/80): "_s,
             Tipo::Largura),
           F(u"LinOS"_s, u"Quantas linhas pular depois do Comprovante de Ordem de Serviço (40/48): "_s,
             Tipo::Pular),
           F(u"COS12"_s,
             u"Comprovante de Ordem de Serviço de 40/48 imprimir os produtos em uma ou duas linhas:"_s,
             Tipo::Linhas12),
           F(u"OBSOS"_s, u"Deseja imprimir a Observação no Comprovante de Entrega e no Comprovante(S/N):"_s),
           F(u"OBSFOS"_s, u"Deseja Imprimir uma Observação FIXA na Ordem de Serviço(S/N):"_s, Tipo::Flag,
             Rotina::ALT_OBSFOS),
           F(u"DESCMAXSNPOS"_s, u"Deseja Limitar o Valor Máximo do Desconto de Produtos (S/N):"_s),
           F(u"DESCMAXPOS"_s, u"V.do Desconto(%):"_s, Tipo::Desconto),
           F(u"DESCMAXSNSOS"_s, u"Deseja Limitar o Valor Máximo do Desconto de Serviços (S/N):"_s),
           F(u"DESCMAXSOS"_s, u"V.do Desconto(%):"_s, Tipo::Desconto), focoLeitor(u"FocoCodBarOS"_s),
           gravaNoLeitor(u"CodBarGDiretoOS"_s), gravaNoCodigo(u"CodigoGDiretoOS"_s),
           F(u"CopiasAOS"_s,
             u"Na Finalização da O.S. ter número de Cópias Automáticas na Impressão da O.S.(S/N):"_s)}},
         {u"Parte 2"_s,
          {F(u"NroCopiasOS"_s, u"Número de Cópias Automaticas (1..9):"_s, Tipo::Copias),
           F(u"ImprimirDOS"_s,
             u"Na Finalização da O.S. Imprimir o Comprovante Diretamente na Impressora (S/N):"_s),
           F(u"TotQuantOS"_s, u"Na Impressão da O.S. deseja Totalizar por Quantidade (S/N):"_s),
           F(u"TotROS"_s, u"Na O.S. deseja Totalizar por Produto e por Serviço (S/N):"_s),
           F(u"LocalOS"_s,
             u"Mostrar a Localização no Estoque do produto no grid de O.S. e imprimir no comprovante de O.S "
             u"(S/N):"_s),
           F(u"MostrarCliA"_s,
             u"Quando estiver fazendo a O.S. mostrar se o cliente possui alguma conta em atraso(S/N):"_s),
           F(u"VenderCliA"_s,
             u"Deixar faturar a O.S. a prazo ou com cheque se o cliente tiver alguma conta em atraso(S/N):"_s),
           F(u"VenderCliL"_s,
             u"Deixar faturar a O.S. a prazo ou com cheque se o cliente ultrapassar o seu limite de "
             u"crédito(S/N):"_s),
           F(u"SoNome"_s, u"No comprovante de O.S. imprimir apenas o código e o nome do cliente(S/N):"_s),
           F(u"Assinatura"_s, u"No comprovante de O.S. imprimir um campo para o cliente assinar (S/N):"_s),
           F(u"AltPrecoP"_s,
             u"Deixar alterar o valor do produto quando estiver incluindo um produto na O.S. (S/N):"_s),
           F(u"AltPrecoS"_s,
             u"Deixar alterar o valor do serviço quando estiver incluindo um serviço na O.S. (S/N):"_s),
           F(u"ColCarne"_s, u"Carnê de O.S. a prazo com quantas colunas (40/48/80):"_s, Tipo::Largura),
           F(u"LinCarne"_s, u"Quantas linhas pular depois da impressão do carnê de 40 ou 48 colunas:"_s,
             Tipo::PularPositivo)}},
         {u"Parte 3"_s,
          {F(u"Carne"_s,
             u"Depois da finalização da O.S. a prazo mostrar a opção para imprimir o carnê(S/N):"_s),
           F(u"EstMinOS"_s,
             u"Avisar quando o produto estiver com quantidade igual ou menor que o estoque mínimo(S/N):"_s),
           F(u"BaixarProOS"_s,
             u"Dar baixa no produto assim que lançado(e não apenas quando finalizar a ordem de serviço)(S/N):"_s),
           F(u"OBSFOSCARNE"_s, u"Deseja imprimir uma observação FIXA no carnê(S/N):"_s, Tipo::Flag,
             Rotina::ALT_OBSFOSCARNE),
           F(u"OBSFOSFormaP"_s,
             u"Deseja imprimir uma observação FIXA de acordo com a forma de pagamento(S/N):"_s, Tipo::Flag,
             Rotina::ALT_OBSFOSFORMAP)}}}};
}

// Shares several keys with the service order, such as MostrarCliA and ColCarne, kept apart by the
// section CONFIGVB. LinVB uses PularPositivo and so refuses a negative number, while LinOS is a
// Pular field without a check.
DialogoConfig configVB() {
    return {
        Rotina::CONFIG_VB,
        u"fConfig_VB"_s,
        u"Configurações de Venda"_s,
        u"CONFIGVB"_s,
        u"GRAVA_CVB"_s,
        QString(),
        {{u"Parte 1"_s,
          {F(u"ColVB"_s, u"Comprovante de Venda com quantas Colunas (40/48/80):"_s, Tipo::Largura),
           F(u"LinVB"_s, u"Quantas linhas pular depois do Comprovante de Venda (40/48):"_s,
             Tipo::PularPositivo),
           F(u"CVB12"_s, u"Comprovante de Venda de 40/48 imprimir os produtos em uma ou duas linhas:"_s,
             Tipo::Linhas12),
           F(u"OBSVB"_s, u"Deseja imprimir a Observação no Comprovante de Venda(S/N):"_s),
           F(u"ESTQMENORVB"_s, u"Deixar vender produto com quantidade em estoque menor ou igual a 0(S/N):"_s),
           F(u"OBSFVB"_s, u"Deseja Imprimir uma Observação FIXA na Venda(S/N):"_s, Tipo::Flag,
             Rotina::ALT_OBSFVB),
           F(u"DESCMAXSNVB"_s, u"Deseja Limitar o Valor Máximo do Desconto (S/N):"_s),
           F(u"DESCMAXVB"_s, u"V.do Desconto(%):"_s, Tipo::Desconto), focoLeitor(u"FocoCodBarVB"_s),
           gravaNoLeitor(u"CodBarGDiretoVB"_s), gravaNoCodigo(u"CodigoGDiretoVB"_s),
           F(u"CopiasAVB"_s,
             u"Na Finalização da Venda ter número de Cópias Automáticas na Impressão da Venda(S/N):"_s),
           F(u"NroCopiasVB"_s, u"Número de Cópias Automaticas (1..9):"_s, Tipo::Copias),
           F(u"ImprimirDVB"_s,
             u"Na Finalização da Venda Imprimir o Comprovante Diretamente na Impressora (S/N):"_s)}},
         {u"Parte 2"_s,
          {F(u"TotQuantVB"_s, u"Na Impressão da Venda deseja Totalizar por Quantidade (S/N):"_s),
           F(u"Local"_s,
             u"Mostrar a Localização no Estoque do produto no grid de Venda e imprimir no comprovante de "
             u"Venda "
             u"(S/N):"_s),
           F(u"MostrarCliA"_s,
             u"Quando estiver fazendo a Venda mostrar se o cliente possui alguma conta em atraso(S/N):"_s),
           F(u"VenderCliA"_s,
             u"Deixar vender a prazo ou com cheque se o cliente tiver alguma conta em atraso(S/N):"_s),
           F(u"VenderCliL"_s,
             u"Deixar vender a prazo ou com cheque se o cliente ultrapassar o seu limite de crédito(S/N):"_s),
           F(u"SoNome"_s, u"No comprovante de Venda imprimir apenas o código e o nome do cliente(S/N):"_s),
           F(u"Assinatura"_s, u"No comprovante de Venda imprimir um campo para o cliente assinar (S/N):"_s),
           F(u"AltPreco"_s,
             u"Deixar alterar o valor do produto quando estiver incluindo um produto na Venda (S/N):"_s),
           F(u"ColCarne"_s, u"Carnê de Venda a prazo com quantas colunas (40/48/80):"_s, Tipo::Largura),
           F(u"LinCarne"_s, u"Quantas linhas pular depois da impressão do carnê de 40 ou 48 colunas:"_s,
             Tipo::PularPositivo),
           F(u"Carne"_s,
             u"Depois da finalização da Venda a prazo mostrar a opção para imprimir o carnê(S/N):"_s),
           F(u"EnderCVB"_s,
             u"No comprovante de Venda de 40/48 colunas imprimir o endereço completo do cliente(S/N):"_s)}},
         {u"Parte 3"_s,
          {F(u"EstMinVB"_s,
             u"Avisar quando o produto estiver com quantidade igual ou menor que o estoque mínimo(S/N):"_s),
           F(u"BaixarProVB"_s,
             u"Dar baixa no produto assim que lançado(e não apenas quando finalizar a venda)(S/N):"_s),
           F(u"OBSFVBCARNE"_s, u"Deseja imprimir uma observação FIXA no carnê(S/N):"_s, Tipo::Flag,
             Rotina::ALT_OBSFVBCARNE),
           F(u"OBSFVBFormaP"_s,
             u"Deseja imprimir uma observação FIXA de acordo com a forma de pagamento(S/N):"_s, Tipo::Flag,
             Rotina::ALT_OBSFVBFORMAP)}}}};
}

// A single page with an empty title, so CONFIG_DIALOGO adds no page and puts the fields straight
// into the window.
DialogoConfig configORC() {
    return {
        Rotina::CONFIG_ORC,
        u"fConfig_ORC"_s,
        u"Configuração de Orçamentos"_s,
        u"CONFIGORC"_s,
        u"GRAVA_CORC"_s,
        QString(),
        {{QString(),
          {F(u"ColORC"_s, u"Comprovante de Orçamento com quantas Colunas (40/48/80):"_s, Tipo::Largura),
           F(u"LinORC"_s, u"Quantas linhas pular depois do Comprovante de Orçamento (40/48):"_s, Tipo::Pular),
           F(u"CORC12"_s, u"Comprovante de Orçamento de 40/48 imprimir os produtos em uma ou duas linhas:"_s,
             Tipo::Linhas12),
           F(u"OBSORC"_s, u"Deseja imprimir a Observação no Comprovante de Orçamento(S/N):"_s),
           focoLeitor(u"FOCOCODBARORC"_s), gravaNoLeitor(u"CODBARGDIRETOORC"_s),
           gravaNoCodigo(u"CodigoGDiretoORC"_s),
           F(u"TOTQUANTORC"_s, u"Na Impressão do Orçamento deseja Totalizar por Quantidade (S/N):"_s),
           F(u"LOCALORC"_s,
             u"Mostrar a Localização no Estoque do produto no grid de Orçamento e imprimir no comprovante "
             u"(S/N):"_s),
           F(u"AltPreco"_s,
             u"Deixar alterar o valor do produto quando estiver incluindo um produto no Orçamento (S/N):"_s),
           F(u"OrcObsVB"_s, u"Ao transformar o Orçamento em Venda levar a Observação para a Venda(S/N):"_s),
           F(u"OrcObsF"_s, u"Deseja Imprimir uma Observação FIXA no Orçamento(S/N):"_s, Tipo::Flag,
             Rotina::ALT_OBSFORC)}}}};
}

// Follows the sales quote, but its lines hold products and services, hence one price switch for
// each: AltPrecoP and AltPrecoS.
DialogoConfig configORS() {
    return {
        Rotina::CONFIG_ORS,
        u"fConfig_ORS"_s,
        u"Configuração de Orçamentos de Ordem de Serviço"_s,
        u"CONFIGORS"_s,
        u"GRAVA_CORS"_s,
        QString(),
        {{QString(),
          {F(u"ColORS"_s, u"Comprovante de Orçamento de O.S. com quantas Colunas (40/48/80):"_s,
             Tipo::Largura),
           F(u"LinORS"_s, u"Quantas linhas pular depois do Comprovante de Orçamento de O.S. (40/48):"_s,
             Tipo::Pular),
           F(u"CORS12"_s,
             u"Comprovante de Orçamento de O.S. de 40/48 imprimir os produtos em uma ou duas linhas:"_s,
             Tipo::Linhas12),
           F(u"OBSORS"_s, u"Deseja imprimir a Observação no Comprovante de Orçamento de O.S.(S/N):"_s),
           focoLeitor(u"FOCOCODBARORS"_s), gravaNoLeitor(u"CODBARGDIRETOORS"_s),
           gravaNoCodigo(u"CodigoGDiretoORS"_s),
           F(u"TOTQUANTORS"_s, u"Na Impressão do Orçamento de O.S. deseja Totalizar por Quantidade (S/N):"_s),
           F(u"LOCALORS"_s,
             u"Mostrar a Localização no Estoque do produto no grid e imprimir no comprovante (S/N):"_s),
           F(u"AltPrecoP"_s,
             u"Deixar alterar o valor do produto quando estiver incluindo um produto no Orçamento (S/N):"_s),
           F(u"AltPrecoS"_s,
             u"Deixar alterar o valor do serviço quando estiver incluindo um serviço no Orçamento (S/N):"_s),
           F(u"OrsObsOS"_s, u"Ao transformar o Orçamento em O.S. levar a Observação para a O.S.(S/N):"_s),
           F(u"OrsObsF"_s, u"Deseja Imprimir uma Observação FIXA no Orçamento de O.S.(S/N):"_s, Tipo::Flag,
             Rotina::ALT_OBSFORS)}}}};
}

// The same layout as the quotes, without the fixed footer and without a switch for carrying the
// note over to another document.
DialogoConfig configVCO() {
    return {
        Rotina::CONFIG_VCO,
        u"fConfig_VCO"_s,
        u"Configurações de Vendas Consignadas"_s,
        u"CONFIGVCO"_s,
        u"GRAVA_CVCO"_s,
        QString(),
        {{QString(),
          {F(u"ColVCO"_s, u"Comprovante de Venda Consignada com quantas Colunas (40/48/80):"_s,
             Tipo::Largura),
           F(u"LinVCO"_s, u"Quantas linhas pular depois do Comprovante de Venda Consignada (40/48):"_s,
             Tipo::Pular),
           F(u"CVCO12"_s,
             u"Comprovante de Venda Consignada de 40/48 imprimir os produtos em uma ou duas linhas:"_s,
             Tipo::Linhas12),
           F(u"OBSVCO"_s, u"Deseja imprimir a Observação no Comprovante de Venda Consignada(S/N):"_s),
           focoLeitor(u"FOCOCODBARVCO"_s), gravaNoLeitor(u"CODBARGDIRETOVCO"_s),
           gravaNoCodigo(u"CodigoGDiretoVCO"_s),
           F(u"TOTQUANTVCO"_s, u"Na Impressão da Venda Consignada deseja Totalizar por Quantidade (S/N):"_s),
           F(u"LOCALVCO"_s,
             u"Mostrar a Localização no Estoque do produto no grid e imprimir no comprovante (S/N):"_s),
           F(u"ALTPRECO"_s,
             u"Deixar alterar o valor do produto quando estiver incluindo um produto na Venda Consignada "
             u"(S/N):"_s)}}}};
}

// Built on the first call and kept until the program ends. acha hands out pointers into this list
// and the save button keeps one, so the list must stay unchanged once built. Its order is also the
// order of ROTINAS_CONFIG. A new dialog that needs only the field kinds above takes just an entry
// here, plus its keys in config.ini's key table. The lone true in the last entry sets casas.
const QList<DialogoConfig>& dialogos() {
    static const QList<DialogoConfig> d = {
        configOS(),
        configVB(),
        configORC(),
        {Rotina::CONFIG_PDC,
         u"fConfig_PDC"_s,
         u"Configuração de Pedidos de Compra de Fornecedor"_s,
         u"CONFIGPDC"_s,
         u"GRAVA_CPDC"_s,
         QString(),
         {{QString(),
           {F(u"OBSPDC"_s, u"Deseja imprimir a Observação no Pedido de Compra(S/N):"_s),
            F(u"TOTQUANTPDC"_s, u"Na Impressão do Pedido de Compra deseja Totalizar por Quantidade (S/N):"_s),
            F(u"PDCMUDARPVENDA"_s,
              u"Na Entrada dos Produtos do Pedido de Compra deixar alterar o Preço de Venda(S/N):"_s)}}}},
        {Rotina::CONFIG_CCV,
         u"fConfig_CCV"_s,
         u"Configurações de Comissão de Vendedores"_s,
         u"CONFIGCCV"_s,
         u"GRAVA_CCCV"_s,
         QString(),
         {{QString(),
           {F(u"COMIP"_s,
              u"Nas vendas a prazo gerar a comissão somente quando a parcela for paga(S/N):"_s)}}}},
        configORS(),
        {Rotina::CONFIG_RCR,
         u"fConfig_Recibo"_s,
         u"Configurações de Recibo de Contas a Receber"_s,
         u"CONFRECCR"_s,
         u"GRAVA_RCR"_s,
         QString(),
         {{QString(),
           {F(u"ColRCR"_s, u"Recibo com quantas Colunas (40/48/80):"_s, Tipo::LarguraLivre),
            F(u"CopAuto"_s, u"Ter número de Cópias Automáticas na Impressão do Recibo(S/N):"_s),
            F(u"NroCopias"_s, u"Número de Cópias Automaticas (1..9):"_s, Tipo::Copias),
            F(u"ImpAuto"_s, u"Imprimir o Recibo automaticamente ao receber uma conta(S/N):"_s),
            F(u"DadosParc"_s, u"Imprimir os dados da parcela no Recibo(S/N):"_s)}}}},
        configVCO(),
        {Rotina::CONFIG_MMC,
         u"fConfig_MMC"_s,
         u"Configurações de Movimentação de Estoque"_s,
         u"CONFIGMMC"_s,
         u"GRAVA_CMMC"_s,
         QString(),
         {{QString(),
           {F(u"MMCGPVM"_s,
              u"Na Entrada no Estoque deixar alterar a Margem de Lucro e o Preço de Venda do produto(S/N):"_s),
            Campo{
                .chave = u"RELMOVQ"_s,
                .rotulo =
                    u"Nos relatórios de Movimentação de Estoque mostrar a quantidade atual em estoque(S/N):"_s,
                .tipo = Tipo::Flag,
                .obsFixa = std::nullopt,
                .nota = u"* Essa configuração não é válida para os relatórios de Movimentação de Estoque por "
                        u"Produto"_s}}}}},
        {Rotina::CONFIG_CLI,
         u"fConfig_CLI"_s,
         u"Configurações de Cadastro de Clientes"_s,
         u"CONFIGCLI"_s,
         u"GRAVA_CCLI"_s,
         QString(),
         {{QString(), {F(u"CLICNPJV"_s, u"Verificar se o CPF/CNPJ do cliente é válido(S/N):"_s)}}}},
        {Rotina::CONFIG_FOR,
         u"fConfig_FOR"_s,
         u"Configurações de Cadastro de Fornecedores"_s,
         u"CONFIGFOR"_s,
         u"GRAVA_CFOR"_s,
         QString(),
         {{QString(), {F(u"FORCNPJV"_s, u"Verificar se o CPF/CNPJ do fornecedor é válido(S/N):"_s)}}}},
        {Rotina::CONFIG_INI,
         u"fConfig_INI"_s,
         u"Configurações de Inicliazação do Sistema"_s,
         u"INICIALIZACAO"_s,
         u"GRAVA_CINI"_s,
         QString(),
         {{QString(),
           {F(u"MOSTRARNVERSAOE"_s, u"Ao iniciar o sistema verificar se existe uma nova versão(S/N):"_s),
            F(u"MOSTRARPAG"_s, u"Ao iniciar o sistema mostrar as Contas a Pagar vencidas e do dia(S/N):"_s),
            F(u"MOSTRARREC"_s, u"Ao iniciar o sistema mostrar as Contas a Receber vencidas e do dia(S/N):"_s),
            F(u"MOSTRARESTQMIN"_s,
              u"Ao iniciar o sistema mostrar os produtos com estoque igual ou abaixo do mínimo(S/N):"_s),
            F(u"MOSTRARAGENDA"_s, u"Ao iniciar o sistema mostrar o Agendamento de Visitas(S/N):"_s)}}}},
        {Rotina::CONFIG_CASASDECIMAIS,
         u"fConfig_CASAS"_s,
         u"Configurações de Casas Decimais"_s,
         u"CASAS"_s,
         u"GRAVA_CASAS"_s,
         QString(),
         {{QString(), {F(u"CASASQ"_s, u"Número de casas decimais das quantidades (0..3):"_s, Tipo::Casas)}}},
         true},
    };
    return d;
}

// Returns a pointer into the static list, so it stays valid after the call. Null means that the
// routine has no entry, as with CONFIG_F12 and the other dialogs written by hand.
const DialogoConfig* acha(NomeRotina rotina) {
    for (const DialogoConfig& d : dialogos())
        if (d.rotina == rotina) return &d;
    return nullptr;
}

// The variable a key feeds, as config.ini's key table gives it.
const ChaveIni* chaveIni(const QString& secao, const QString& chave) {
    // Case is ignored because the spellings differ between dialogs: ALTPRECO under CONFIGVCO,
    // AltPreco under CONFIGVB. Section and key must both match, as several keys occur in more than
    // one section. The result points into the table itself, not to a copy.
    for (const ChaveIni& c : CHAVES_INI())
        if (c.secao.compare(secao, Qt::CaseInsensitive) == 0 &&
            c.chave.compare(chave, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// An unknown pair gives an empty name, which montaCampo passes to AMB_VALOR and gravaConfig to
// GRAVARINI. A field added to a list above therefore needs its row in the key table too.
QString variavel(const QString& secao, const QString& chave) {
    const ChaveIni* c = chaveIni(secao, chave);
    return c ? c->variavel : QString();
}

// Looks at the first two characters only, so 48 followed by blanks passes, while an empty text or
// a single 4 fails.
bool larguraValida(const QString& s) {
    const QString v = s.left(2);
    return v == u"40"_s || v == u"48"_s || v == u"80"_s;
}

// Adds one field, filled with the running value and checked according to its kind. The id is the
// key itself, which is how valorGravado finds the text again when saving.
void montaCampo(kit::Dialog& d, const QString& secao, const Campo& c) {
    // Comes from the running variable that the key feeds, so the dialog shows the value the
    // program is using now.
    const QVariant atual = AMB_VALOR(variavel(secao, c.chave));
    const QString id = c.chave;
    // Stays null except for a Flag field, which makes it the test for the footer button further
    // down.
    kit::Field* campo = nullptr;
    switch (c.tipo) {
        case Tipo::Flag:
            campo = &d.field(id, c.rotulo);
            // The checks run long after this function has returned, so they capture the id by
            // value. This one accepts a lower-case s or n, which valorGravado turns into a
            // capital, and refuses a blank.
            campo->width(1).picture(u"@!"_s).value(atual.toString()).valid([id](kit::Dialog& d) {
                const QString v = d.text(id).trimmed().toUpper();
                return v == u"S"_s || v == u"N"_s;
            });
            break;
        case Tipo::Largura:
        case Tipo::LarguraLivre: {
            // Both width kinds get the same check; they differ only in the picture, which is added
            // below for Largura.
            kit::Field& f =
                d.field(id, c.rotulo).width(2).value(atual.toString()).valid([id](kit::Dialog& d) {
                    return larguraValida(d.text(id));
                });
            if (c.tipo == Tipo::Largura) f.picture(u"99"_s);
            break;
        }
        case Tipo::Linhas12:
            d.field(id, c.rotulo).width(1).value(atual.toString()).valid([id](kit::Dialog& d) {
                // One or two print lines per product; a blank or another digit is refused.
                const QString v = d.text(id).trimmed();
                return v == u"1"_s || v == u"2"_s;
            });
            break;
        case Tipo::Texto8:
            // No check at all: the title of a custom field may be left empty.
            d.field(id, c.rotulo).width(8).value(atual.toString());
            break;
        case Tipo::Copias:
        case Tipo::Casas:
        case Tipo::Pular:
        case Tipo::PularPositivo:
        case Tipo::Desconto: {
            // The picture limits what can be typed before the check runs: one digit for Copias and
            // Casas, two for the Pular kinds, and decimals for Desconto.
            const QString pic = c.tipo == Tipo::Desconto                            ? u"@E 999.99"_s
                                : (c.tipo == Tipo::Copias || c.tipo == Tipo::Casas) ? u"9"_s
                                                                                    : u"99"_s;
            // A running value that does not convert to a number shows as 0. For Copias the check
            // below then refuses it until a number is typed.
            kit::Field& f =
                d.field(id, c.rotulo, kit::FieldKind::Number).picture(pic).value(atual.toDouble());
            const Tipo t = c.tipo;
            // Pular is the one numeric kind here that takes whatever the picture lets through, so
            // no check is attached.
            if (t != Tipo::Pular)
                f.valid([id, t](kit::Dialog& d) {
                    const double v = d.num(id);
                    // With the one-digit picture this leaves 1 to 9, the range the captions
                    // announce.
                    if (t == Tipo::Copias) return v > 0;
                    // Leaves 0 to 3: a typed 4 fails the upper bound.
                    if (t == Tipo::Casas) return v >= 0 && v < 4;
                    // Reached by PularPositivo and Desconto, where 0 is a valid answer.
                    return v >= 0;
                });
            break;
        }
    }
    // Both parts are needed: campo tells that the field is a Flag, obsFixa that a footer routine
    // was given for it.
    if (campo && c.obsFixa) {
        // The side button opens the footer texts whatever the flag holds.
        const NomeRotina rotina = *c.obsFixa;
        // The routine is captured by value, so the button does not depend on the Campo. Its text
        // also serves as the id of the button, which keeps the ids apart when a dialog has several
        // footers.
        campo->sideButton(rotina.texto(), u"Alt.Obs.Fixa"_s,
                          [rotina](kit::Dialog&) { CHAMA_ROTINA(rotina); });
    }
    // The prefix gives the note an id of its own, such as _NOTARELMOVQ. The note is not a Campo,
    // so gravaConfig never writes it.
    if (!c.nota.isEmpty()) d.field(u"_NOTA"_s + id, c.nota, kit::FieldKind::Label).value(c.nota);
}

// The value written for a field: its text as shown, without outer blanks.
QString valorGravado(kit::Dialog& d, const Campo& c) {
    // Takes the text and not the number, so a discount keeps the decimal mark shown on screen. The
    // dialogs written by hand go through textoComPonto instead; the two forms should not be mixed
    // for one key.
    QString v = d.text(c.chave).trimmed();
    // Only the S/N fields are put in capitals; free texts, such as the titles of the custom
    // fields, keep the case in which they were typed.
    if (c.tipo == Tipo::Flag) v = v.toUpper();
    return v;
}

// Writes each field of each page, changed or not, under the section of the dialog. The pages and
// fields come from the same list that built the window, so no key can be forgotten here.
void gravaConfig(const DialogoConfig& cfg, kit::Dialog& d) {
    CORVANE_ROTINA(cfg.gravar);
    // A new object per save, so a failure from an earlier attempt is not reported again.
    GravacaoIni grava;
    for (const Pagina& p : cfg.paginas)
        for (const Campo& c : p.campos)
            grava(cfg.secao, c.chave, valorGravado(d, c), variavel(cfg.secao, c.chave));
    // Has to follow the loop, when the new number of decimal places has been written; run earlier,
    // it would rebuild the pictures without it.
    if (cfg.casas) DEFINEPICTURES();
    grava.avisa(u"Configurações Gravadas com Sucesso !"_s, kInfo);
    // Closes with 1 after either message; the Fechar button closes with 0.
    d.close(1);
}

// The shared pair of buttons for the dialogs here except the data folder one, which adds a Testar
// button and builds its own. Closing the dialog is left to the save action, so that an action can
// return early and keep the window open.
void botoes(kit::Dialog& d, std::function<void(kit::Dialog&)> gravar) {
    d.button(u"Gravar"_s, u"&Gravar"_s).picture(u"bmpGravar"_s).action(std::move(gravar));
    d.button(u"Fechar"_s, u"&Fechar"_s).picture(u"bmpFechar"_s).cancel().action([](kit::Dialog& d) {
        d.close(0);
    });
}

// STR pads on the left to 12 characters and the padding is cut off again: 2.5 with two decimals
// becomes 2.50, and 640 with none becomes 640.
QString textoComPonto(double v, int decimais) { return base::STR(v, 12, decimais).trimmed(); }

// The filter offers BMP and JPG, the two formats named in the caption of the main screen's field.
QString imagemEscolhida(const QString& titulo) {
    return kit::getOpenFile(titulo, u"Imagens (*.bmp *.jpg)"_s, u"./"_s);
}

// The picture file of a screen: its path, shown read-only, and "..." to choose it.
void campoImagem(kit::Dialog& d, const QString& rotulo, const QString& valor, const QString& titulo) {
    // The ids PATHIMAGEM and BuscaImagem are fixed, so a dialog can hold one such field. The save
    // actions read the path by the first id, and CONFIG_PRINCIPAL switches the button by the
    // second.
    d.field(u"PATHIMAGEM"_s, rotulo, kit::FieldKind::ReadOnly)
        .value(valor)
        .sideButton(u"BuscaImagem"_s, u"..."_s, [titulo](kit::Dialog& d) {
            // An empty answer means that no file was chosen, and the path shown before stays.
            const QString f = imagemEscolhida(titulo);
            // Qt works with forward slashes; this turns the path into the form of the platform, so
            // on Windows C:/img/logo.bmp is shown and stored with backslashes.
            if (!f.isEmpty()) d.setValue(u"PATHIMAGEM"_s, QDir::toNativeSeparators(f));
        });
}

}  // namespace

// Covers the dialogs described in dialogos() only; the four written by hand are registered one by
// one in REGISTRA_CONFIGURACOES.
QList<NomeRotina> ROTINAS_CONFIG() {
    QList<NomeRotina> out;
    for (const DialogoConfig& d : dialogos()) out << d.rotina;
    return out;
}

// Gives the config.ini keys a dialog writes, in the form section/key. The four dialogs written by
// hand are listed by hand too, so a key added to one of their save actions must be added here as
// well. An unknown routine gives an empty list.
QStringList CHAVES_DO_DIALOGO(NomeRotina rotina) {
    QStringList out;
    if (rotina == Rotina::CONFIG_F12)
        return {u"CONFIGF12/F12PCusto"_s, u"CONFIGF12/F12Refer"_s, u"CONFIGF12/F12Quant"_s,
                u"CONFIGF12/F12Margem"_s, u"CONFIGF12/F12CampoPadrao"_s};
    if (rotina == Rotina::CONFIG_PRINCIPAL)
        return {u"PRINCIPAL/LD"_s,      u"PRINCIPAL/PATHIMAGEM"_s, u"PRINCIPAL/LIMAGEM"_s,
                u"PRINCIPAL/AIMAGEM"_s, u"PRINCIPAL/MSPRI"_s,      u"PRINCIPAL/MEPRI"_s};
    // Names only what goes to config.ini; the fifteen header lines of this dialog are stored in
    // the CAB table.
    if (rotina == Rotina::TIPOI)
        return {u"TI/IMPRIMIRI"_s, u"TI/PATHIMAGEM"_s, u"TI/LIMAGEM"_s,
                u"TI/AIMAGEM"_s,   u"TI/MARGEME"_s,    u"TI/MARGEMS"_s};
    if (rotina == Rotina::CAMINHO_DADOS) return {u"DADOS/PATH"_s};
    // Derived from the same entry that builds the window; the decimal places dialog, for instance,
    // gives CASAS/CASASQ.
    if (const DialogoConfig* cfg = acha(rotina))
        for (const Pagina& p : cfg->paginas)
            for (const Campo& c : p.campos) out << cfg->secao + u"/"_s + c.chave;
    return out;
}

// The result tells whether the routine has an entry, not whether the user saved: closing without
// saving returns true as well.
bool CONFIG_DIALOGO(NomeRotina rotina) {
    const DialogoConfig* cfg = acha(rotina);
    if (!cfg) return false;
    CORVANE_ROTINA(rotina.texto());
    kit::Dialog d(cfg->recurso, cfg->titulo);
    if (!cfg->cabecalho.isEmpty()) d.heading(cfg->cabecalho);
    for (const Pagina& p : cfg->paginas) {
        // Must come before the fields of the page, which are added right after it.
        if (!p.titulo.isEmpty()) d.page(p.titulo);
        for (const Campo& c : p.campos) montaCampo(d, cfg->secao, c);
    }
    // The button captures the pointer, not the entry; that holds because dialogos() keeps its list
    // for the whole run.
    botoes(d, [cfg](kit::Dialog& d) { gravaConfig(*cfg, d); });
    d.exec();
    return true;
}

// Written by hand because it uses check boxes and a list whose captions differ from the stored
// words, which the field kinds of the table do not cover.
void CONFIG_F12() {
    CORVANE_ROTINA(u"CONFIG_F12"_s);
    const Ambiente& a = AMB();
    // Captions and stored words pair up by position: Código de Barras is third here and CodBar
    // third in the next list. Both lists are static, so the save action can use them without
    // capturing them. A new choice must go into both at the same place.
    static const QStringList entradas = {u"Código"_s,     u"Descrição"_s,   u"Código de Barras"_s,
                                         u"Referência"_s, u"Observações"_s, u"Palavra Chave"_s};
    static const QStringList valores = {u"Cod"_s, u"Desc"_s, u"CodBar"_s, u"Refer"_s, u"Obs"_s, u"Chave"_s};
    kit::Dialog d(u"fConfig_F12"_s, u"Configurações de Consulta F12 / Busca de Produtos"_s);
    d.group(u"Campos que devem ou não Aparecer na Consulta F12/Busca de Produtos"_s);
    // A box is ticked for an S only; a blank or unknown setting leaves it empty.
    d.field(u"F12PCusto"_s, u"Preço de Custo"_s, kit::FieldKind::Check)
        .value(a.AMB_F12PCUSTO.trimmed() == u"S"_s);
    d.field(u"F12Refer"_s, u"Referência"_s, kit::FieldKind::Check).value(a.AMB_F12REFER.trimmed() == u"S"_s);
    d.field(u"F12Quant"_s, u"Quantidade em Estoque"_s, kit::FieldKind::Check)
        .value(a.AMB_F12QUANT.trimmed() == u"S"_s);
    d.field(u"F12Margem"_s, u"Margem de Lucro"_s, kit::FieldKind::Check)
        .value(a.AMB_F12MARGEM.trimmed() == u"S"_s);
    // An empty name ends the group, so the list below stands outside the frame.
    d.group(QString());
    // Gives -1 for a word not in the list, and the comparison respects case. The field below turns
    // that into entry 5, Palavra Chave, so CodBar selects entry 2 and an empty setting selects
    // entry 5.
    const int atual = valores.indexOf(a.AMB_F12CAMPOPADRAO.trimmed());
    d.field(u"F12CampoPadrao"_s, u"Por padrão a consulta será feita por:"_s, kit::FieldKind::Combo)
        .items(entradas)
        .value(entradas.value(atual < 0 || atual > 4 ? 5 : atual));
    botoes(d, [](kit::Dialog& d) {
        CORVANE_ROTINA(u"GRAVA_CF12"_s);
        // Turns a box back into the S or N that the settings use.
        auto sn = [&](const QString& id) { return d.checked(id) ? u"S"_s : u"N"_s; };
        GravacaoIni grava;
        for (const QString& k : {u"F12PCusto"_s, u"F12Refer"_s, u"F12Quant"_s, u"F12Margem"_s})
            grava(u"CONFIGF12"_s, k, sn(k), variavel(u"CONFIGF12"_s, k));
        // The way back from caption to stored word, with the same fallback: a text not found in
        // the list is saved as Chave.
        const int i = entradas.indexOf(d.text(u"F12CampoPadrao"_s).trimmed());
        grava(u"CONFIGF12"_s, u"F12CampoPadrao"_s, valores.value(i < 0 ? 5 : i), u"AMB_F12CAMPOPADRAO"_s);
        grava.avisa(u"Configurações Gravadas com Sucesso !"_s, kInfo);
        d.close(1);
    });
    d.exec();
}

// The image fields are in use only while Imagem is chosen. As the closing message says, the new
// values take effect after the program is restarted.
void CONFIG_PRINCIPAL() {
    CORVANE_ROTINA(u"CONFIG_PRINCIPAL"_s);
    const Ambiente& a = AMB();
    // Drives both the enabling and the saving, so a new number field of the image needs its key
    // here. Being static, it is reachable from the actions without a capture.
    static const QStringList numeros = {u"LIMAGEM"_s, u"AIMAGEM"_s, u"MSPRI"_s, u"MEPRI"_s};
    kit::Dialog d(u"fConfig_Principal"_s, u"Configuração da Tela Principal do Sistema"_s);
    // Runs when the choice changes and once when the dialog opens. The path is read-only anyway,
    // so only its button is switched along with the numbers.
    auto habilita = [](kit::Dialog& d) {
        const bool imagem = d.text(u"LD"_s).trimmed() == u"Imagem"_s;
        for (const QString& id : numeros) d.setEnabled(id, imagem);
        d.setEnabled(u"BuscaImagem"_s, imagem);
    };
    // A stored value beginning with D selects the company data; anything else, a blank included,
    // selects the image.
    d.field(u"LD"_s, u"Escolha o que deseja que apareça na tela principal do programa:"_s,
            kit::FieldKind::Combo)
        .items({u"Dados da Empresa"_s, u"Imagem"_s})
        .value(a.AMB_LD.trimmed().startsWith(u'D') ? u"Dados da Empresa"_s : u"Imagem"_s)
        .onChange(habilita);
    // The same field ids as in TIPOI, but fed from and saved to a separate variable, so the main
    // screen and the reports can use different pictures.
    campoImagem(d, u"Pasta e nome da imagem (Formato BMP ou JPG):"_s, a.AMB_PRIPATHIMAGEM.trimmed(),
                u"Escolha a Imagem para a Tela Principal"_s);
    d.field(u"LIMAGEM"_s, u"Largura da imagem em PIXELS:"_s, kit::FieldKind::Number)
        .picture(u"@E 99999"_s)
        .value(a.AMB_PRILIMAGEM);
    d.field(u"AIMAGEM"_s, u"Altura da imagem em PIXELS:"_s, kit::FieldKind::Number)
        .picture(u"@E 99999"_s)
        .value(a.AMB_PRIAIMAGEM);
    d.field(u"MSPRI"_s, u"Margem superior da imagem em PIXELS:"_s, kit::FieldKind::Number)
        .picture(u"@E 99999"_s)
        .value(a.AMB_PRIMS);
    d.field(u"MEPRI"_s, u"Margem esquerda da imagem em PIXELS:"_s, kit::FieldKind::Number)
        .picture(u"@E 99999"_s)
        .value(a.AMB_PRIME);
    // Without this first call the image fields would stay enabled until the choice was changed,
    // even with the company data selected.
    d.onInit(habilita);
    botoes(d, [](kit::Dialog& d) {
        CORVANE_ROTINA(u"GRAVA_CONFPRI"_s);
        GravacaoIni grava;
        // The file holds a letter, not the caption: L for the image, D for the company data.
        grava(u"PRINCIPAL"_s, u"LD"_s, d.text(u"LD"_s).trimmed() == u"Imagem"_s ? u"L"_s : u"D"_s,
              u"AMB_LD"_s);
        grava(u"PRINCIPAL"_s, u"PATHIMAGEM"_s, d.text(u"PATHIMAGEM"_s).trimmed(), u"AMB_PRIPATHIMAGEM"_s);
        // The numbers are written whichever choice was made, so the image sizes survive a switch
        // to the company data. They are whole pixels, hence no decimals.
        for (const QString& k : numeros)
            grava(u"PRINCIPAL"_s, k, textoComPonto(d.num(k), 0), variavel(u"PRINCIPAL"_s, k));
        grava.avisa(
            u"Dados alterados com sucesso, para que as novas configurações façam efeito é necessário "
            u"reiniciar o programa."_s,
            kInfo);
        d.close(1);
    });
    d.exec();
}

// Its settings live in two places: margins and image in config.ini, the header lines in the first
// row of the CAB table, which other stations share. The row is read before the dialog opens and is
// not locked while the user types. The save action therefore compares it with what was read, and
// goes on to config.ini only once the row has been accepted.
void TIPOI() {
    CORVANE_ROTINA(u"TIPOI"_s);
    // Five lines for each width, in the order 80, 40, 48. Three other lists depend on this order:
    // variaveis matches it one by one, grupos and larguras in steps of five.
    static const QStringList linhas = {u"CAB_800"_s, u"CAB_801"_s, u"CAB_802"_s, u"CAB_803"_s, u"CAB_804"_s,
                                       u"CAB_400"_s, u"CAB_401"_s, u"CAB_402"_s, u"CAB_403"_s, u"CAB_404"_s,
                                       u"CAB_480"_s, u"CAB_481"_s, u"CAB_482"_s, u"CAB_483"_s, u"CAB_484"_s};
    // Pointers to members, matched with linhas by position: entry 7 is CAB_402 there and
    // AMB_CABEC402 here.
    static QString Ambiente::*const variaveis[] = {
        &Ambiente::AMB_CABEC800, &Ambiente::AMB_CABEC801, &Ambiente::AMB_CABEC802, &Ambiente::AMB_CABEC803,
        &Ambiente::AMB_CABEC804, &Ambiente::AMB_CABEC400, &Ambiente::AMB_CABEC401, &Ambiente::AMB_CABEC402,
        &Ambiente::AMB_CABEC403, &Ambiente::AMB_CABEC404, &Ambiente::AMB_CABEC480, &Ambiente::AMB_CABEC481,
        &Ambiente::AMB_CABEC482, &Ambiente::AMB_CABEC483, &Ambiente::AMB_CABEC484};
    // Filled in the order of linhas, so the same index serves both.
    QStringList atuais;
    // The shared lines as stored now, and that reading of the row for the save.
    auto lida = std::make_shared<LinhaLida>();
    {
        // Remembers whether the caller already had the table open; only a table opened here is
        // closed again, so the caller's work area is left in place.
        const bool jaAberta = ISOPEN(u"CAB"_s);
        if (!jaAberta) OPEN_FILES({u"CAB"_s});
        // Without the table there are no lines to show, and the dialog does not open at all.
        if (!ISOPEN(u"CAB"_s)) return;
        engine::Table& cab = engine::areas().area(u"CAB"_s);
        // Order 0 is the natural record order, so goTop reaches the same first row here and in the
        // save, whatever index was active.
        cab.setOrder(0);
        cab.goTop();
        // An empty table gives fifteen blank lines, so the index in atuais stays right.
        for (const QString& l : linhas) atuais << (cab.eof() ? QString() : cab.str(l));
        // Must happen while the table is open and still on the row just shown; the save compares
        // against this reading.
        if (!cab.eof()) *lida = LinhaLida(cab);
        if (!jaAberta) engine::areas().close(u"CAB"_s);
    }
    const Ambiente& a = AMB();
    kit::Dialog d(u"fConfigIMP"_s, u"Configurações dos Relatórios"_s);
    // Two decimals here and none for the top margin; the save writes them with the same precision.
    d.field(u"MARGEME"_s, u"Margem Esquerda em cm.:"_s, kit::FieldKind::Number)
        .picture(u"@E 9.99"_s)
        .value(a.AMB_MARGEME);
    d.field(u"MARGEMS"_s, u"Margem superior em nro.de linhas:"_s, kit::FieldKind::Number)
        .picture(u"@E 9"_s)
        .value(a.AMB_MARGEMS);
    d.field(u"IMPRIMIRI"_s, u"No Cabeçalho da Impressão deseja imprimir uma Imagem (S/N):"_s)
        .width(1)
        .picture(u"@!"_s)
        .value(a.AMB_IMPRIMIRI.trimmed())
        .valid([](kit::Dialog& d) {
            const QString v = d.text(u"IMPRIMIRI"_s).trimmed().toUpper();
            return v == u"S"_s || v == u"N"_s;
        });
    campoImagem(d, u"Pasta e Nome da Imagem"_s, a.AMB_PATHIMAGEM.trimmed(),
                u"Escolha a imagem que será usada no cabeçalho dos relatórios"_s);
    d.field(u"LIMAGEM"_s, u"Largura da Imagem em CM:"_s, kit::FieldKind::Number)
        .picture(u"@E 999.99"_s)
        .value(a.AMB_LIMAGEM);
    d.field(u"AIMAGEM"_s, u"Altura da Imagem em CM:"_s, kit::FieldKind::Number)
        .picture(u"@E 999.99"_s)
        .value(a.AMB_AIMAGEM);
    const QStringList grupos = {u"Cabeçalho dos Relatórios para Impressão sem Imagem"_s,
                                u"Cabeçalho dos Relatórios de 40 colunas"_s,
                                u"Cabecalho dos Relatorios de 48 Colunas"_s};
    // The widths belong to grupos by position and limit each line to what its paper holds.
    const QList<int> larguras = {80, 40, 48};
    for (int g = 0; g < 3; ++g) {
        d.group(grupos[g]);
        for (int i = 0; i < 5; ++i) {
            const int n = g * 5 + i;
            d.field(linhas[n], QString::number(i + 1)).width(larguras[g]).value(atuais.value(n));
        }
    }
    d.group(QString());
    // Captures lida and grupos by value because the action runs later; linhas and variaveis are
    // static and need no capture. The returns before d.close leave the dialog open with the typed
    // text, so the user can try again.
    botoes(d, [lida, grupos](kit::Dialog& d) {
        CORVANE_ROTINA(u"GRAVA_CABEC"_s);
        // The shared header lines first: a row another station holds stops the save whole.
        const bool jaAberta = ISOPEN(u"CAB"_s);
        // The table may have been closed again after the first reading, so it is opened anew for
        // the save.
        if (!jaAberta) OPEN_FILES({u"CAB"_s});
        if (!ISOPEN(u"CAB"_s)) {
            kit::MsgAlert(u"O cabeçalho dos relatórios está em uso em outra estação, tente novamente."_s,
                          kInfo);
            return;
        }
        engine::Table& cab = engine::areas().area(u"CAB"_s);
        // Goes back to the row that was read for the dialog, by the same steps as at loading; the
        // comparison would mean nothing on another row.
        cab.setOrder(0);
        cab.goTop();
        // Taken before the comparison and held until after the commit, so that no other station
        // can change the row in between.
        TravaLinha trava = TravaLinha::atualOuNova(cab);
        if (!trava) {
            // Each way out from here on has to close the table if it was opened here.
            if (!jaAberta) engine::areas().close(u"CAB"_s);
            kit::MsgAlert(u"O cabeçalho dos relatórios está em uso em outra estação, tente novamente."_s,
                          kInfo);
            return;
        }
        // A line left as loaded keeps what another station stored meanwhile.
        const Gravacao g = lida->grava(cab, [&d](engine::Table& t) {
            for (const QString& l : linhas) t.setValue(l, d.text(l));
        });
        const auto rotulo = [&grupos](const QString& campo) {
            const int n = int(linhas.indexOf(campo.toUpper()));
            return n < 0 ? campo : grupos[n / 5] + u", linha "_s + QString::number(n % 5 + 1);
        };
        // Passed as a function, so the text need not be put together unless the refusal asks for
        // it.
        const auto aviso = [&] { return textoDivergencia(lida->divergencias(cab, g.conflitos, rotulo)); };
        // A refused save ends here, before the commit and before config.ini is touched, so neither
        // half of the settings is stored alone.
        if (gravacaoRecusada(g, trava, aviso, kInfo)) {
            if (!jaAberta) engine::areas().close(u"CAB"_s);
            return;
        }
        // Stores the row before the running variables are read back from it and before the lock
        // goes.
        cab.commit();
        // The running lines are the stored ones.
        for (int n = 0; n < linhas.size(); ++n) AMB().*variaveis[n] = cab.str(linhas[n]);
        // Released only now, so the lines read back just above are the ones committed and not a
        // later change. Reading them from the table rather than the dialog also picks up lines
        // that another station had changed.
        trava.solta();
        if (!jaAberta) engine::areas().close(u"CAB"_s);
        // From here on only config.ini is written; the header lines stay stored even if one of
        // these writes fails.
        GravacaoIni grava;
        grava(u"TI"_s, u"IMPRIMIRI"_s, d.text(u"IMPRIMIRI"_s).trimmed().toUpper(), u"AMB_IMPRIMIRI"_s);
        grava(u"TI"_s, u"PATHIMAGEM"_s, d.text(u"PATHIMAGEM"_s).trimmed(), u"AMB_PATHIMAGEM"_s);
        grava(u"TI"_s, u"LIMAGEM"_s, textoComPonto(d.num(u"LIMAGEM"_s), 2), u"AMB_LIMAGEM"_s);
        grava(u"TI"_s, u"AIMAGEM"_s, textoComPonto(d.num(u"AIMAGEM"_s), 2), u"AMB_AIMAGEM"_s);
        // The decimals follow the pictures: two for the left margin in centimetres, none for the
        // top margin, which counts lines.
        grava(u"TI"_s, u"MARGEME"_s, textoComPonto(d.num(u"MARGEME"_s), 2), u"AMB_MARGEME"_s);
        grava(u"TI"_s, u"MARGEMS"_s, textoComPonto(d.num(u"MARGEMS"_s), 0), u"AMB_MARGEMS"_s);
        grava.avisa(u"Dados Alterados com Sucesso"_s);
        d.close(1);
    });
    d.exec();
}

// Returns true when the folder holds GRP00.DBF, can be written to, and has the same program
// version where one is recorded. The user is told the reason for each refusal here, so callers
// need no message of their own. The path is also an output: it comes back trimmed and with its
// closing backslash, even when the answer is false.
bool TESTA_PATH(QString& caminho, const QString& modo) {
    QString p = caminho.trimmed();
    // An empty path stays empty, which stands for this machine being the server; a backslash alone
    // would name the root of the drive.
    if (!p.isEmpty() && !p.endsWith(u'\\')) p += u'\\';
    caminho = p;
    // For an empty path the folder tested is the current one.
    const QString pasta = p.isEmpty() ? QDir::currentPath() : CAMINHO_PASTA(p);
    const QDir dir(pasta);
    // This table is the sign of a data folder: a folder that exists without it is refused with the
    // same message as a missing one.
    if (!QFileInfo::exists(engine::Table::resolvePath(dir.filePath(u"GRP00.DBF"_s)))) {
        kit::MsgAlert(u"Caminho Não Encontrado, Verifique se o Caminho para a Base de Dados está correto !"_s,
                      kInfo);
        return false;
    }
    // Skipped when saving, where success has its own message. It comes before the write and
    // version checks, so a test may say the folder was found and then still refuse it.
    if (modo != u"Gravar"_s) kit::MsgInfo(u"Caminho Encontrado !"_s, kInfo);
    // Made (or emptied) through the one maker: another user of the shop may test the folder next.
    if (!sondaGravacao(dir.filePath(u"TESTE.TXT"_s))) {
        kit::MsgAlert(
            u"O Caminho foi encontrado, mas o campartilhamento não está deixando que os usuários alterem "
            u"os Arquivos do Compartilhamento, o Compartilhamento deve estar setado para que os usuários "
            u"possam alterar os arquivos"_s,
            kInfo);
        return false;
    }
    // The version table is optional: without it the comparison is skipped and the folder is
    // accepted.
    const QString versao = engine::Table::resolvePath(dir.filePath(u"VERSAO.DBF"_s));
    if (QFileInfo::exists(versao)) {
        // Stays empty if the table has no rows, and an empty version then counts as different from
        // that of the station.
        QString lida;
        try {
            // Opened shared, since other stations may be using the same folder at this moment.
            auto t = engine::Table::open(versao, engine::OpenMode::Shared);
            t->goTop();
            if (!t->eof()) lida = t->str(u"VERSAO"_s).trimmed();
        } catch (const engine::Error& e) {
            // A folder that cannot be listed here hides the version; it is
            // not another one.
            if (const QString texto = pastaIlegivel(e); !texto.isEmpty()) {
                kit::MsgAlert(texto, kInfo);
                // Leaves before the comparison, which would otherwise report a version difference
                // that nobody has seen.
                return false;
            }
            // Any other table error counts as an unknown version: the text is left empty and the
            // comparison below decides.
            lida = QString();
        }
        // The versions must be equal as text; an older and a newer server are refused alike.
        if (AMB().CVERSAO != lida) {
            kit::MsgAlert(
                u"A versão do sistema na estação deve ser igual a versão do sistema do servidor, a versão "
                u"do servidor é:"_s +
                    lida + u" e a versão da estação é:"_s + AMB().CVERSAO +
                    u" para utilizar o programa em rede as versões dos programas deve ser iguais"_s,
                kInfo);
            return false;
        }
    }
    return true;
}

// Builds its own buttons because a path can be tried without being saved. Both buttons go through
// TESTA_PATH, so a path that fails the test cannot be stored from here.
void CAMINHO_DADOS_DIALOGO() {
    CORVANE_ROTINA(u"CAMINHO_DADOS"_s);
    kit::Dialog d(u"fCaminho_Dados"_s, u"Caminho da Base de Dados"_s);
    d.field(u"_T1"_s, QString(), kit::FieldKind::Label)
        .value(u"Digite o Caminho do Banco de Dados, se esta máquina for o Servidor deixe em Branco "_s);
    d.field(u"_T2"_s, QString(), kit::FieldKind::Label)
        .value(u"Ex.: \\\\nomedoservidor\\nomedocompartilhamento\\pastaondestainstaladooprograma\\"_s);
    d.field(u"_T3"_s, QString(), kit::FieldKind::Label).value(u"Ex.: \\\\servidor\\c\\vokr\\"_s);
    // Starts from the folder in use; empty means that the data is on this machine.
    d.field(u"PATH"_s, u"Caminho"_s).width(80).value(AMB().AMB_CPATH);
    d.button(u"Testar"_s, u"&Testar"_s).picture(u"bmptestar"_s).action([](kit::Dialog& d) {
        QString p = d.text(u"PATH"_s);
        // The result is not needed here, since TESTA_PATH has already told the user what it found.
        TESTA_PATH(p);
        // Shows the path as tested, with the backslash that may have been added, whether or not it
        // was accepted.
        d.setValue(u"PATH"_s, p);
    });
    d.button(u"Gravar"_s, u"&Gravar"_s).picture(u"bmpGravar"_s).action([](kit::Dialog& d) {
        QString p = d.text(u"PATH"_s);
        // The word Gravar suppresses the message that the folder was found; the checks are the
        // same as for the test button.
        const bool aceito = TESTA_PATH(p, u"Gravar"_s);
        d.setValue(u"PATH"_s, p);
        // Comes after the path is put back and before anything is written: the dialog stays open
        // with the refused path for correction.
        if (!aceito) return;
        GravacaoIni grava;
        grava(u"DADOS"_s, u"PATH"_s, p, u"AMB_CPATH"_s);
        // Puts the tested path, in its final form, into the running settings as well.
        AMB().AMB_CPATH = p;
        grava.avisa(u"Dados Alterados com Sucesso"_s);
        d.close(1);
    });
    d.button(u"Fechar"_s, u"&Fechar"_s).picture(u"bmpFechar"_s).cancel().action([](kit::Dialog& d) {
        d.close(0);
    });
    d.exec();
}

// Run it before the dialogs are called by name. The first two loops register whole lists, so a new
// entry in dialogos() needs no change here, while a dialog written by hand needs its own line
// below. The routine is captured by value because the loop variable is gone when the call comes,
// and the yes/no answer is wrapped in a QVariant for the caller.
void REGISTRA_CONFIGURACOES() {
    for (NomeRotina r : ROTINAS_CONFIG())
        REGISTRA_ROTINA(r, [r](const QVariantList&) { return QVariant(CONFIG_DIALOGO(r)); });
    for (NomeRotina r : ROTINAS_OBSF())
        REGISTRA_ROTINA(r, [r](const QVariantList&) { return QVariant(ALT_OBSF(r)); });
    registraTela(Rotina::CONFIG_F12, CONFIG_F12);
    registraTela(Rotina::CONFIG_PRINCIPAL, CONFIG_PRINCIPAL);
    registraTela(Rotina::TIPOI, TIPOI);
    registraTela(Rotina::CAMINHO_DADOS, CAMINHO_DADOS_DIALOGO);
}
