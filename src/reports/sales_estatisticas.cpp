// Sales statistics: rankings of products, services, customers, salespeople
// and product groups over the finalised sales and service orders of a
// period, by quantity or by value, with each one's share of the whole.
#include "base/pictures.h"
#include "common/numeros.h"
#include "reports/sales_documentos.h"

using namespace rel;
using namespace vbrel;

namespace {

// Picks what a row stands for. Cliente and Vendedor add up whole documents from the document
// record alone; Produto, Servico and Grupo go down to the item lines. A new value needs a key in
// the accumulation and a case in the printing switch, or its rows would be summed but not printed.
enum class Chave { Produto, Servico, Cliente, Vendedor, Grupo };

struct Ranking {
    NomeRotina nome;
    Chave chave;
    // Chooses which accumulated figure the shares are worked out on. Not read for Chave::Grupo,
    // where the caller's choice reaches executa as grupoPorValor.
    bool porValor;
    const char* titulo;
    const char* cabecalho;
    // Shown when the period selects no document at all.
    const char* vazio;
    // Shown when there are documents but they leave no row, for instance because none of them is
    // finalised.
    const char* nada;
};

const char* const CAB_QUANT =
    "Código     Descrição                                      Quantidade Porcentagem";
const char* const CAB_VALOR =
    "Código     Descrição                                           Valor Porcentagem";
const char* const VS_VAZIO = "Nenhuma venda ou ordem de serviço nesse período.";
const char* const PRO_NADA = "Nenhum produto vendido em vendas ou ordens de serviço nesse período.";

// porValor and cabecalho have to be chosen as a pair, since executa does not check that the
// heading agrees with the figure printed under it.
const Ranking RANKINGS[] = {
    {.nome = Rotina::RSTAT_PROVBOSQUANT,
     .chave = Chave::Produto,
     .porValor = false,
     .titulo = "Produtos Vendidos em Venda e Ordem de Serviço(por Quantidade)",
     .cabecalho = CAB_QUANT,
     .vazio = VS_VAZIO,
     .nada = PRO_NADA},
    {.nome = Rotina::RSTAT_PROVBOSVALOR,
     .chave = Chave::Produto,
     .porValor = true,
     .titulo = "Produtos Vendidos em Venda e Ordem de Serviço(por valor)",
     .cabecalho = CAB_VALOR,
     .vazio = VS_VAZIO,
     .nada = PRO_NADA},
    {.nome = Rotina::RSTAT_SERQUANT,
     .chave = Chave::Servico,
     .porValor = false,
     .titulo = "Serviços Prestados(por Quantidade)",
     .cabecalho = CAB_QUANT,
     .vazio = "Nenhuma ordem de serviço nesse período.",
     .nada = "Nenhum serviço prestado nesse período."},
    {.nome = Rotina::RSTAT_SERVALOR,
     .chave = Chave::Servico,
     .porValor = true,
     .titulo = "Serviços Prestados(por valor)",
     .cabecalho = CAB_VALOR,
     .vazio = "Nenhuma ordem de serviço nesse período.",
     .nada = "Nenhum serviço prestado nesse nesse período."},
    {.nome = Rotina::RSTAT_CLIVBOS,
     .chave = Chave::Cliente,
     .porValor = true,
     .titulo = "Vendas e Ordens de Serviço Finalizadas por Cliente",
     .cabecalho = "Código Nome                                          Valor com Desc. Porcentagem",
     .vazio = VS_VAZIO,
     .nada = "Nenhum venda ou ordem de serviço finalizados nesse período."},
    {.nome = Rotina::RSTAT_VENVBOS,
     .chave = Chave::Vendedor,
     .porValor = true,
     .titulo = "Vendas e Ordens de Serviço Finalizadas por Vendedor",
     .cabecalho = "Cód. Nome do Vendedor                                Valor com Desc. Porcentagem",
     .vazio = VS_VAZIO,
     .nada = "Nenhum venda ou ordem de serviço finalizados nesse período com esse vendedor."},
};

// The width covers the number alone; the suffix adds two more characters to the column.
QString porcento(double p, int largura) { return V(p, largura) + QStringLiteral(" %"); }

// The label is filled with dots up to pontos characters and the colon follows, so the value starts
// after pontos + 1 characters: 53 when pontos is 52. The closing share arrives as ready text and
// is not computed.
QString totalLinha(int pontos, const QString& valor, const QString& cem) {
    return QStringLiteral("Total").leftJustified(pontos, u'.') + u':' + valor + cem;
}

// Works in two passes: documents are first added up in the scratch table, then printed from it.
// They cannot be merged, because a row's share needs the total of all the rows.
void executa(const Ranking& k, const QString& modo, const QDate& de, const QDate& ate, bool grupoPorValor) {
    Fontes f;
    const bool servico = k.chave == Chave::Servico;
    // The service rankings select service orders only; the others leave the kind empty and take
    // both sales and service orders.
    Documentos docs(f,
                    Selecao{.tipo = servico ? QStringLiteral("S") : QString(),
                            .por = Por::Finalizacao,
                            .cliente = {},
                            .vendedor = {}},
                    de, ate);
    QString titulo = QString::fromUtf8(k.titulo), cab = QString::fromUtf8(k.cabecalho);
    const bool grupo = k.chave == Chave::Grupo;
    const bool valor = grupo ? grupoPorValor : k.porValor;
    // Title and heading of the group ranking depend on an argument known only at run time, so they
    // are built here and replace the empty texts of its entry.
    if (grupo) {
        titulo = QStringLiteral("Produtos Vendidos por Grupos em Vendas e Ordem de Serviço(por ") +
                 (valor ? QStringLiteral("Valor)") : QStringLiteral("Quantidade)"));
        cab = valor ? QStringLiteral(
                          "Cód. Descrição do Grupo de Produtos                           Valor  Porcentagem")
                    : QStringLiteral(
                          "Cód. Descrição do Grupo de Produtos                      Quantidade  Porcentagem");
    }
    EsqueletoRelatorio r(modo, titulo, cab, periodo(de, ate), 57);
    if (!r.confere(!docs.vazia(), QString::fromUtf8(k.vazio))) return;

    // The scratch must be empty before the first acumula, otherwise rows already in it would be
    // added into this ranking.
    Rascunho& tre = TRE00();
    tre.limpa();
    // Holds plain pointers into the scratch table, so it relies on rows staying where they are
    // while further ones are created.
    std::vector<LinhaTRE*> linhas;  // the rows as created, for their shares
    std::unique_ptr<Nomes> produto;
    // Only the group ranking has to go from a product to its group, so the lookup is not built for
    // the others.
    if (grupo)
        produto = std::make_unique<Nomes>(f.tab(QStringLiteral("PRO")), 1, QStringLiteral("PRO_CodGRU"));
    docs.paraCada([&](const Doc& d) {
        // The check on docs above counts unfinalised documents too. A period with nothing but
        // those passes it and ends at the second check, with the nada text.
        if (d.situ != u"F") return;
        if (k.chave == Chave::Cliente || k.chave == Chave::Vendedor) {
            const bool cli = k.chave == Chave::Cliente;
            const QString cod = cli ? d.codCli : d.codVen;
            // acumula gives back the row of the key, new or existing; a grown table tells that it
            // is new. Code and name are then filled in once per key, while the amounts below are
            // added every time.
            const int antes = tre.tamanho();
            LinhaTRE& l = tre.acumula(cod);
            if (tre.tamanho() != antes) {
                linhas.push_back(&l);
                (cli ? l.TRE_Cod3 : l.TRE_Cod2) = cod;
                l.TRE_Desc[1] = cli ? f.nomeCli(cod) : f.nomeVen(cod);
            }
            l.TRE_VAL[2] += d.valorP;
            return;
        }
        // For products and groups only the "P" lines are read, so the services of a service order
        // do not enter their totals.
        docs.itens(d, servico ? QStringLiteral("S") : QStringLiteral("P"), [&](const Item& i) {
            QString cod = i.codPro;
            if (grupo) {
                if (!produto->existe(i.codPro)) return;  // a product no longer registered is left out
                cod = (*produto)(i.codPro);
            }
            const int antes = tre.tamanho();
            LinhaTRE& l = tre.acumula(cod);
            if (tre.tamanho() != antes) {
                linhas.push_back(&l);
                (grupo ? l.TRE_Cod2 : l.TRE_Codigo) = cod;
                l.TRE_Desc[1] = grupo ? f.descGrp(cod) : servico ? f.descSer(cod) : f.descPro(cod);
            }
            // Quantity and value are both kept whatever the ranking; which one counts is decided
            // only after the last document.
            l.TRE_QUANT[1] += i.quant;
            l.TRE_VAL[2] += i.total();
        });
    });
    // The whole is the sum of the rows themselves, so anything left out above is missing from the
    // divisor as well. Rows of 30, 60 and 30 give 120 and shares of 25, 50 and 25.
    double total = 0;
    for (const LinhaTRE* l : linhas) total += valor ? l->TRE_VAL[2] : l->TRE_QUANT[1];
    // Each share is rounded by itself, so the column need not add up to 100: three equal rows get
    // 33.33 each, 99.99 together, under a total line that prints a fixed 100,00.
    for (LinhaTRE* l : linhas)
        l->TRE_VAL[1] = ARRED(DIVIDE((valor ? l->TRE_VAL[2] : l->TRE_QUANT[1]) * 100, total), 2);
    if (!r.confere(!tre.vazio(), QString::fromUtf8(k.nada))) return;

    r.abre();
    // Printing takes the rows in the scratch table's order 15, not in the order of creation kept
    // in linhas.
    for (const LinhaTRE* l : tre.ordem(15)) {
        switch (k.chave) {
            case Chave::Produto:
            case Chave::Servico:
                // The quantity is given width 15 and takes one column from the description, 41
                // against 42 by value.
                r.linha(valor ? l->TRE_Codigo + u' ' + corta(l->TRE_Desc[1], 42) + u' ' + V(l->TRE_VAL[2]) +
                                    u' ' + porcento(l->TRE_VAL[1], 9)
                              : l->TRE_Codigo + u' ' + corta(l->TRE_Desc[1], 41) + u' ' +
                                    Q(l->TRE_QUANT[1], 15) + u' ' + porcento(l->TRE_VAL[1], 9));
                break;
            case Chave::Cliente:
                r.linha(l->TRE_Cod3 + u' ' + corta(l->TRE_Desc[1], 46) + u' ' + V(l->TRE_VAL[2]) + u' ' +
                        porcento(l->TRE_VAL[1], 9));
                break;
            case Chave::Vendedor:
                r.linha(l->TRE_Cod2 + u' ' + corta(l->TRE_Desc[1], 48) + u' ' + V(l->TRE_VAL[2]) + u' ' +
                        porcento(l->TRE_VAL[1], 9));
                break;
            case Chave::Grupo:
                r.linha(l->TRE_Cod2 + u' ' + corta(l->TRE_Desc[1], 47) + u' ' +
                        (valor ? V(l->TRE_VAL[2]) : Q(l->TRE_QUANT[1], 14)) + u' ' +
                        porcento(l->TRE_VAL[1], 10));
                break;
        }
    }
    // The dots plus the colon must match what precedes the figure in a row. With a 10-character
    // product code, by value that is 10 + 1 + 42 + 1 = 54, hence 53 dots; by quantity the
    // description is one shorter, hence 52.
    QString fim;
    if (grupo)
        fim = totalLinha(52, valor ? V(total) : Q(total, 14), QStringLiteral("     100,00 %"));
    else if (valor)
        fim = totalLinha(53, V(total), QStringLiteral("    100,00 %"));
    else
        fim = totalLinha(52, Q(total, 15), QStringLiteral("    100,00 %"));
    r.bloco({fim}, true, true);
    r.regra();
    r.finalizaSemRegra();
}

}  // namespace

// Each handler keeps a reference to its table entry, which works because RANKINGS lives as long as
// the program. Arguments arrive in the order mode, first date, last date.
void vbrel::registraEstatisticas() {
    for (const Ranking& k : RANKINGS)
        registra(k.nome, [&k](const QVariantList& a) {
            executa(k, a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(), false);
        });
    // Static because the handler runs after this function has returned. porValor, titulo and
    // cabecalho are only fillers that executa does not use for a group ranking.
    static const Ranking grupo = {.nome = Rotina::RSTAT_PROVBOSGRP,
                                  .chave = Chave::Grupo,
                                  .porValor = false,
                                  .titulo = "",
                                  .cabecalho = "",
                                  .vazio = VS_VAZIO,
                                  .nada = PRO_NADA};
    registra(Rotina::RSTAT_PROVBOSGRP, [](const QVariantList& a) {
        // Only the exact text "Valor" ranks by value; any other text, or no fourth argument, ranks
        // by quantity.
        executa(grupo, a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(),
                a.value(3).toString() == u"Valor");
    });
}
