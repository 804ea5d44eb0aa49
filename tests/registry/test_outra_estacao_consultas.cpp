// Saves that write the code of a customer, product, salesperson or supplier
// their screen looked up (the harness: outra_estacao.h). Between the lookup
// and the save another station changes the record's code ("Alterar
// Código"), deletes it and gives its code to another record, or is in the
// middle of changing its code; the first two also as the save is about to
// take the register's guard. The rows written must name the record the
// screen showed, under its code as it stands, or the save is refused in
// words with nothing written: never a row left under a code no record has,
// nor one under another record's code. Then the saves that take a product's
// code from a row they stored, with a code change in its commit.
#include <QMap>
#include <functional>

#include "common/numeros.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "finance/financeiro.h"
#include "finance/pagar_receber_telas.h"
#include "kit/dialog.h"
#include "main.h"
#include "purchasing/compras.h"
#include "registers/cadastros.h"
#include "registry/documentos_estacao.h"
#include "sales/orcamentos.h"
#include "sales/orcamentos_telas.h"
#include "sales/vendas.h"
#include "service/servicos.h"
#include "stock/estoque.h"
#include "stockscreens/movestq.h"
#include "support/estacoes.h"
#include "support/sem_tela.h"

using namespace estacao;

namespace {

// What the other station does between the lookup and the save: right after
// the lookup, or once the save has found the record and is about to lock it
// (`NaTrava`: what it found before the lock no longer holds).
enum class Ato { Troca, DaAOutro, EmCurso, TrocaNaTrava, DaAOutroNaTrava };

// One save of a looked-up code, driven through its screen.
struct Consulta {
    const char* nome;
    QString cadastro;  // the register looked up: "CLI", "PRO", "VEN" or "FOR"
    // The table and field the save writes the code into.
    QString tabela, campo;
    // What stands before the case (a document to add a line to); gives what
    // `salva` needs.
    std::function<QString()> prepara;
    // Types `codigo` into the code field and leaves it, calls `enquanto`,
    // saves, and closes the screen.
    std::function<void(const QString& preparado, const QString& codigo, const Enquanto& enquanto)> salva;
    QStringList sucesso;  // the boxes of a save that went through
};

// Rows of `alias` whose `campo` holds `valor` (trimmed), read on a handle of
// its own.
int quantos(const QString& alias, const QString& campo, const QString& valor) {
    const std::unique_ptr<engine::Table> t = ABRE_AVULSA(alias);
    if (!t) return -1;
    int n = 0;
    for (t->goTop(); !t->eof(); t->skip())
        if (t->str(campo).trimmed() == valor.trimmed()) ++n;
    return n;
}

// What the cases need of each register: how its codes and names read, and
// the name another record registered under a deleted one's code takes.
struct Registro {
    QString nome;     // in the refusal's words: "cliente"
    QString prefixo;  // of the records' names: "CLIENTE "
    QString outro;    // the name of the record given the code: "OUTRA PESSOA"
    QString campoCodigo, campoNome;
    int largura;  // zero-filled; 0: a product's code
};
const Registro& registro(const QString& cadastro) {
    static const QMap<QString, Registro> r{
        {"CLI", {"cliente", "CLIENTE ", "OUTRA PESSOA", "CLI_Codigo", "CLI_Nome", 6}},
        {"PRO", {"produto", "PRODUTO ", "OUTRO PRODUTO", "PRO_Codigo", "PRO_Desc", 0}},
        {"VEN", {"vendedor", "VENDEDOR ", "OUTRO VENDEDOR", "VEN_Codigo", "VEN_Nome", 4}},
        {"FOR", {"fornecedor", "FORNECEDOR ", "OUTRO FORNECEDOR", "FOR_Codigo", "FOR_Razao", 6}},
    };
    return *r.find(cadastro);
}

// Only customers and products have "Alterar Código".
bool trocaCodigo(const QString& cadastro) { return cadastro == u"CLI" || cadastro == u"PRO"; }

// The other station's code: one no record holds, worked out from the old.
QString outroCodigo(const QString& cadastro, const QString& c) {
    return cadastro == u"CLI" ? u'9' + c.mid(1) : PROCOD(u'N' + c.trimmed());
}

// A record of the register, and, for a code change held under way, a row of
// the save's table that already holds its code (the table the code change
// rewrites and then holds in).
QString novoRegistro(const Consulta& c, int n, bool comLinha) {
    const Registro& r = registro(c.cadastro);
    const QString codigo = r.largura ? QString::number(n).rightJustified(r.largura, u'0')
                                     : PROCOD(QString::number(n).rightJustified(4, u'0'));
    if (c.cadastro == u"PRO") {
        EXPECT_TRUE(acrescentaLinha("PRO", produto(codigo, "PRODUTO " + codigo.trimmed())));
    } else {
        EXPECT_TRUE(
            acrescentaLinha(c.cadastro, {{r.campoCodigo, codigo}, {r.campoNome, r.prefixo + codigo}}));
    }
    if (c.cadastro == u"CLI") EXPECT_TRUE(gravaNaLinha("CLI", 1, codigo, {{"CLI_AI", "A"}}));
    if (comLinha) EXPECT_TRUE(acrescentaLinha(c.tabela, {{c.campo, codigo}}));
    return codigo;
}

QString excluido(const Consulta& c, const QString& codigo) {
    const Registro& r = registro(c.cadastro);
    const QString cod = codigo.trimmed();
    return "O " + r.nome + " " + cod + " (" + r.prefixo + cod +
           ") foi excluído em outra estação de trabalho enquanto esta tela estava aberta, e o código " + cod +
           " agora é de " + r.outro + ". Nada foi gravado nesta estação: escolha o " + r.nome + " novamente.";
}

// The other station's register screen deletes the record and registers
// another under its code (a product, whose register keeps it while a row
// refers to it, straight on the table).
bool dadoAOutroLa(const QString& cadastro, const QString& codigo) {
    if (cadastro == u"CLI") return clienteDadoAOutroLa(codigo);
    if (cadastro == u"PRO") return produtoDadoAOutroLa(codigo);
    const Registro& r = registro(cadastro);
    const auto grava = cadastro == u"VEN" ? GRAVA_VEN : GRAVA_FOR;
    constexpr ModoGravaCadastro excluir{"Excluir"}, incluir{"Incluir"};
    reg::Valores sai{{r.campoCodigo, codigo}};
    reg::Valores entra{{r.campoCodigo, codigo}, {r.campoNome, r.outro}};
    return grava(excluir, sai).ok && grava(incluir, entra).ok &&
           entra.value(r.campoCodigo).toString() == codigo;
}

// On the screen `tela` (its dialog `manut`), `botao` pressed: the dialog
// `dlg` it opens goes through `f` and is closed.
void pelaTela(const char* manut, const char* botao, void (*tela)(), const char* dlg,
              const std::function<void(kit::Dialog&)>& f) {
    roteiro().onDialogOnce(dlg, [&](kit::Dialog& d) {
        f(d);
        d.press("Fechar");
    });
    roteiro().onDialogOnce(manut, [botao](kit::Dialog& m) {
        m.press(botao);
        m.press("Fechar");
    });
    tela();
}

// `codigo` typed into `campo` and left (the lookup), the other station's
// act, then `gravar` pressed.
void digitaEGrava(kit::Dialog& d, const char* campo, const QString& codigo, const Enquanto& enquanto,
                  const char* gravar = "Gravar") {
    d.enter(campo, codigo);
    d.next();
    enquanto();
    d.press(gravar);
}

// ---------------------------------------------------------------------------
// The saves

// "Nova" of a sale or service order: the customer typed in the header,
// "Gravar".
Consulta cabecalho(const doc::Perfil* perfil) {
    const bool os = perfil->dividido;
    return {os ? "Ordem de Serviço: Nova, Gravar" : "Vendas: Nova, Gravar",
            "CLI",
            "VB",
            "VB_CodCli",
            [] { return QString(); },
            [os](const QString&, const QString& codigo, const Enquanto& enquanto) {
                pelaTela(os ? "fManut_OS" : "fManut_VB", "Nova", os ? MANUT_OS : MANUT_VB,
                         os ? "fDados_OS" : "fDados_VB",
                         [&](kit::Dialog& d) { digitaEGrava(d, "VB_CodCli", codigo, enquanto); });
            },
            {}};
}

// "Continuar" of an open sale: the product typed, "Incluir Item(F2)"; of an
// open service order: "Incluir Prod.(F2)", the product typed, "Gravar".
Consulta item(const doc::Perfil* perfil) {
    const bool os = perfil->dividido;
    return {os ? "Ordem de Serviço: Continuar, Incluir Prod." : "Vendas: Continuar, Incluir Item",
            "PRO",
            "IVB",
            "IVB_CodPro",
            [perfil] {
                doc::Cabecalho c{QString(), kHoje, CadastroLido::semTela("CLI", "000001"),
                                 CadastroLido::nenhum("VEN")};
                bool trocou = false;
                Relato rel;
                EXPECT_TRUE(doc::novoCabecalho(*perfil, c, trocou, rel).ok);
                CLOSE_ALL();
                return c.codigo;
            },
            [perfil, os](const QString& documento, const QString& codigo, const Enquanto& enquanto) {
                noDocumento(*perfil, documento, "Continuar", [&](kit::Dialog& d) {
                    if (!os) {
                        digitaEGrava(d, "cCodPro", codigo.trimmed(), enquanto, "Incluir");
                        return;
                    }
                    roteiro().onDialogOnce("fDados_PROOS", [&](kit::Dialog& p) {
                        digitaEGrava(p, "cCodPro", codigo.trimmed(), enquanto);
                        p.press("Fechar");
                    });
                    d.key(Qt::Key_F2);
                });
            },
            {}};
}

// "Contas a Receber": "Novo(Uma Parcela)" of 100,00 for the customer typed.
Consulta receber() {
    return {"Contas a Receber: Novo(Uma Parcela)",
            "CLI",
            "REC",
            "REC_CodCli",
            [] { return QString(); },
            [](const QString&, const QString& codigo, const Enquanto& enquanto) {
                pelaTela(
                    "fManut_REC", "Novo(Uma Parcela)", [] { MANUT_REC(); }, "fDados_REC",
                    [&](kit::Dialog& d) {
                        d.enter("Valor", 100.0);
                        digitaEGrava(d, "Parte", codigo, enquanto, "Acao");
                    });
            },
            {"Lançamento de contas a receber gravado com sucesso."}};
}

// "Entrada no Estoque" of 2 units of the product typed.
Consulta entrada() {
    return {"Movimentação Estoque: Entrada",
            "PRO",
            "MMC",
            "MMC_CodPro",
            [] { return QString(); },
            [](const QString&, const QString& codigo, const Enquanto& enquanto) {
                roteiro().onDialogOnce("fEntrada_Estq", [&](kit::Dialog& d) {
                    d.enter("cCodPro", codigo.trimmed());
                    d.next();
                    d.enter("nQuant", 2.0);
                    d.next();
                    enquanto();
                    d.press("Gravar");
                    d.press("Fechar");
                });
                ENTRADA_ESTQ();
            },
            {}};
}

// "Orçamentos": "Novo", the customer typed, "Gravar".
Consulta orcamento() {
    return {"Orçamentos: Novo, Gravar",
            "CLI",
            "ORC",
            "ORC_CodCli",
            [] { return QString(); },
            [](const QString&, const QString& codigo, const Enquanto& enquanto) {
                pelaTela("fManut_ORC", "Novo", MANUT_ORC, "fDados_ORC",
                         [&](kit::Dialog& d) { digitaEGrava(d, "CodCli", codigo, enquanto); });
            },
            {}};
}

// "Pedidos de Compra": "Novo", its header saved, the product typed,
// "Incluir Item".
Consulta itemPedido() {
    return {"Pedidos de Compra: Novo, Incluir Item",
            "PRO",
            "IPC",
            "IPC_CodPro",
            [] { return QString(); },
            [](const QString&, const QString& codigo, const Enquanto& enquanto) {
                pelaTela("fManut_PDC", "Novo", MANUT_PDC, "fDados_PDC", [&](kit::Dialog& d) {
                    d.enter("PDC_CodFor", "1");
                    d.next();
                    d.press("Gravar");
                    digitaEGrava(d, "cCodPro", codigo.trimmed(), enquanto, "Incluir Item");
                });
            },
            {}};
}

// "Agendamento de Visitas": "Novo", the customer typed, "Gravar".
Consulta visita() {
    return {"Agendamento de Visitas: Novo, Gravar",
            "CLI",
            "AVI",
            "AVI_CodCli",
            [] { return QString(); },
            [](const QString&, const QString& codigo, const Enquanto& enquanto) {
                roteiro().onDialogOnce("fDados_AVI", [&](kit::Dialog& d) {
                    digitaEGrava(d, "AVI_CodCli", codigo, enquanto);
                    d.press("Fechar");
                });
                DADOS_AVI("Novo");
            },
            {}};
}

// "Nova" of a sale: the salesperson typed in the header, "Gravar".
Consulta vendedorDoCabecalho() {
    return {"Vendas: Nova, Gravar (vendedor)",
            "VEN",
            "VB",
            "VB_CodVen",
            [] { return QString(); },
            [](const QString&, const QString& codigo, const Enquanto& enquanto) {
                pelaTela("fManut_VB", "Nova", MANUT_VB, "fDados_VB", [&](kit::Dialog& d) {
                    d.enter("VB_CodCli", "1");
                    d.next();
                    digitaEGrava(d, "VB_CodVen", codigo, enquanto);
                });
            },
            {}};
}

// "Alterar Cabec." of an open sale: another customer typed, "Gravar".
Consulta clienteDoCabecalho() {
    return {"Vendas: Alterar Cabec., Gravar",
            "CLI",
            "VB",
            "VB_CodCli",
            [] { return novoDocumento(doc::PERFIL_VENDA()); },
            [](const QString& venda, const QString& codigo, const Enquanto& enquanto) {
                noDocumento(doc::PERFIL_VENDA(), venda, "Alterar Cabec.",
                            [&](kit::Dialog& d) { digitaEGrava(d, "VB_CodCli", codigo, enquanto); });
            },
            {}};
}

// "Finalizar" of a sale without a customer, "Cheque": the customer chosen
// in "Escolha um Cliente".
Consulta clienteDoPagamento() {
    return {"Vendas: Finalizar, Escolha um Cliente",
            "CLI",
            "VB",
            "VB_CodCli",
            [] {
                const QString venda = novoDocumento(doc::PERFIL_VENDA());
                EXPECT_TRUE(gravaNaLinha("VB", 1, "V" + venda, {{"VB_CodCli", QString()}}));
                return venda;
            },
            [](const QString& venda, const QString& codigo, const Enquanto& enquanto) {
                noDocumento(doc::PERFIL_VENDA(), venda, "Continuar", [&](kit::Dialog& d) {
                    roteiro().onDialogOnce("fFormaP", [](kit::Dialog& f) { f.press("Cheque"); });
                    roteiro().onDialogOnce("fTela_PegaCLI", [&](kit::Dialog& c) {
                        digitaEGrava(c, "Codigo", codigo, enquanto, "Confirmar");
                        if (c.isOpen()) c.press("Fechar");
                    });
                    roteiro().onDialogOnce("fFormaPVBH", [](kit::Dialog& f) { f.press("Fechar"); });
                    d.press("Finalizar");
                });
            },
            {}};
}

// "Contas a Receber": "Novo(Várias Parcelas)" of 100,00 in one instalment
// for the customer typed.
Consulta planoReceber() {
    return {"Contas a Receber: Novo(Várias Parcelas)",
            "CLI",
            "REC",
            "REC_CodCli",
            [] { return QString(); },
            [](const QString&, const QString& codigo, const Enquanto& enquanto) {
                roteiro().onDialogOnce("fLanc_REC", [&](kit::Dialog& d) {
                    d.enter("Emis", kHoje);
                    d.enter("Parte", codigo);
                    d.next();
                    d.enter("Total", 100.0);
                    d.enter("NParcelas", 1.0);
                    d.next();
                    d.press("Gerar Parcelas");
                    enquanto();
                    d.press("Gravar");
                    if (d.isOpen()) d.press("Fechar");
                });
                fin::lancaParcelas(fin::RECEBER(), nullptr);
            },
            {}};
}

// "Pedidos de Compra": "Novo", the supplier typed, "Gravar".
Consulta fornecedorDoPedido() {
    return {"Pedidos de Compra: Novo, Gravar",
            "FOR",
            "PDC",
            "PDC_CodFor",
            [] { return QString(); },
            [](const QString&, const QString& codigo, const Enquanto& enquanto) {
                pelaTela("fManut_PDC", "Novo", MANUT_PDC, "fDados_PDC",
                         [&](kit::Dialog& d) { digitaEGrava(d, "PDC_CodFor", codigo, enquanto); });
            },
            {}};
}

// "Orçamentos": "Continuar", the product typed, "Incluir".
Consulta itemOrcamento() {
    return {"Orçamentos: Continuar, Incluir",
            "PRO",
            "IOR",
            "IOR_CodPRO",
            [] { return novoOrcamento(orc::ORCAMENTO(), 10); },
            [](const QString& orcamento, const QString& codigo, const Enquanto& enquanto) {
                noOrcamento(orc::ORCAMENTO(), orcamento, [&](kit::Dialog& d) {
                    d.enter("cCodPro", codigo.trimmed());
                    d.next();
                    d.enter("nQuant", 1.0);
                    enquanto();
                    d.press("Incluir");
                });
            },
            {}};
}

// "Cheques Recebidos": "Novo" of 50,00 for the customer typed, "Gravar".
Consulta chequeRecebido() {
    return {"Cheques Recebidos: Novo, Gravar",
            "CLI",
            "CHE",
            "CHE_CodCli",
            [] { return QString(); },
            [](const QString&, const QString& codigo, const Enquanto& enquanto) {
                pelaTela("fManut_CHE", "Novo", MANUT_CHE, "fDados_CHE", [&](kit::Dialog& d) {
                    d.enter("CHE_Valor", 50.0);
                    d.enter("CHE_NUM", "123");
                    digitaEGrava(d, "CHE_CodCli", codigo, enquanto);
                });
            },
            {}};
}

// "Pagamentos a Vendedores": "Novo" of 25,00 to the salesperson typed, "Gravar".
Consulta pagamentoVendedor() {
    return {"Pagamentos a Vendedores: Novo, Gravar",
            "VEN",
            "PVE",
            "PVE_CodVen",
            [] { return QString(); },
            [](const QString&, const QString& codigo, const Enquanto& enquanto) {
                pelaTela("fManut_PVE", "Novo", MANUT_PVE, "fDados_PVE", [&](kit::Dialog& d) {
                    d.enter("PVE_Valor", 25.0);
                    digitaEGrava(d, "PVE_CodVen", codigo, enquanto);
                });
            },
            {}};
}

}  // namespace

// The record each save writes is the one its screen showed: its code
// changed at the other station, the rows go under the new code; the record
// deleted and its code given to another, refused in words, nothing written;
// a code change under way, the save waits for it and writes the new code.
// The same when the other station acts as the save is about to take the
// register's guard: what the save reads under it decides. Salespeople and
// suppliers have no code change: deleted and given to another only.
TEST_F(OutraEstacaoNoMeio, CodigoConsultadoGravaORegistroMostrado) {
    AMB().AMB_BAIXARPROOS = QStringLiteral("N");
    const std::pair<Ato, const char*> atos[] = {
        {Ato::Troca, "código trocado lá"},
        {Ato::DaAOutro, "excluído e o código dado a outro lá"},
        {Ato::EmCurso, "troca de código em curso lá"},
        {Ato::TrocaNaTrava, "código trocado lá ao travar"},
        {Ato::DaAOutroNaTrava, "excluído e o código dado a outro lá ao travar"}};
    int n = 100;
    for (const Consulta& c :
         {cabecalho(&doc::PERFIL_VENDA()), cabecalho(&doc::PERFIL_OS()), item(&doc::PERFIL_VENDA()),
          item(&doc::PERFIL_OS()), receber(), entrada(), orcamento(), itemPedido(), visita(),
          vendedorDoCabecalho(), clienteDoCabecalho(), clienteDoPagamento(), planoReceber(),
          fornecedorDoPedido(), itemOrcamento(), chequeRecebido(), pagamentoVendedor()})
        for (const auto& [outra, ato] : atos) {
            SCOPED_TRACE(std::string(c.nome) + " / " + ato);
            const bool daAOutro = outra == Ato::DaAOutro || outra == Ato::DaAOutroNaTrava;
            // Salespeople and suppliers have no code change: deleted and their code given to another only.
            if (!daAOutro && !trocaCodigo(c.cadastro)) continue;
            const QString codigo = novoRegistro(c, ++n, outra == Ato::EmCurso);
            const QString novo = outroCodigo(c.cadastro, codigo);
            const QString preparado = c.prepara();
            const int antes = quantos(c.tabela, c.campo, codigo);
            OutraEstacaoNoMeio::abreTudo();
            script->clear();
            std::unique_ptr<TrocaEmCurso> emCurso;
            std::unique_ptr<NaTrava> naTrava;
            QList<QStringList> depoisDela;
            qsizetype caixasAntes = 0;
            bool foi = false;
            // The other station's act, in a process of its own.
            const std::function<bool()> faz = [&] {
                CLOSE_ALL();
                OutraEstacaoNoMeio::abreTudo();
                if (daAOutro) return dadoAOutroLa(c.cadastro, codigo);
                return c.cadastro == u"CLI" ? GRAVANOVOCODCLI(codigo, novo, semTela)
                                            : GRAVANOVOCODPRO(codigo, novo, semTela);
            };
            std::unique_ptr<EstacaoEmEspera> espera;
            const Enquanto enquanto = [&] {
                if (outra == Ato::EmCurso) {
                    emCurso = std::make_unique<TrocaEmCurso>(c.cadastro, codigo, novo);
                    foi = emCurso->segurou();
                } else if (outra == Ato::Troca || outra == Ato::DaAOutro) {
                    foi = emEstacoes(1, [&](int) { return faz() ? 0 : 1; }) == std::vector<int>{0};
                } else {
                    espera = std::make_unique<EstacaoEmEspera>(faz);
                    naTrava = std::make_unique<NaTrava>(c.cadastro + "00", [&] { foi = espera->age(); });
                }
                depoisDela = conteudos({c.tabela});
                caixasAntes = script->messages().size();
            };
            c.salva(preparado, codigo, enquanto);
            if (emCurso) {
                EXPECT_TRUE(emCurso->termina()) << "the code change did not go through";
            }
            naTrava.reset();
            espera.reset();
            CLOSE_ALL();
            EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
            ASSERT_TRUE(foi) << "the other station's work did not go through";
            QStringList caixas;
            for (qsizetype i = caixasAntes; i < script->messages().size(); ++i)
                if (script->messages()[i].kind != u"yesno") caixas << script->messages()[i].text;
            if (daAOutro) {
                EXPECT_EQ(caixas, QStringList{excluido(c, codigo)});
                EXPECT_EQ(conteudos({c.tabela}), depoisDela) << "written though refused";
                continue;
            }
            EXPECT_EQ(caixas, c.sucesso);
            EXPECT_EQ(quantos(c.tabela, c.campo, codigo), 0) << "a row left under the old code";
            EXPECT_EQ(quantos(c.tabela, c.campo, novo), antes + 1) << "the row under the record's code";
        }
}

namespace {

// One save that carries a product's code from a stored row of its own (a
// line, an item), driven as its screen drives it.
struct CodigoGravado {
    const char* nome;
    // The table the other station's code change holds at as its commit
    // begins writing it: the product is written under its new code by then,
    // the rows this save reads the code from not yet.
    QString segura;
    double sinal;  // the save's movement of the product's stock: -1 out, +1 in
    // What stands before the save (a sale with a line of `produto`...): its code.
    std::function<QString(const QString& produto)> prepara;
    std::function<void(const QString& preparado)> salva;
};

// A sale with a line of 2 units of `produto` at 10,00.
QString vendaCom(const QString& produto) {
    doc::Cabecalho c{QString(), kHoje, semTelaCli("000001"), semTelaVen("0001")};
    bool trocou = false;
    Relato rel;
    EXPECT_TRUE(doc::novoCabecalho(doc::PERFIL_VENDA(), c, trocou, rel).ok);
    QString seq = "000";
    bool achou = true;
    EXPECT_TRUE(doc::incluiLinha(doc::PERFIL_VENDA(), c.codigo, doc::Linha{semTelaPro(produto), 2, 10}, seq,
                                 achou, semTela)
                    .ok);
    return c.codigo;
}

// "Finalizar" of the sale, "A Vista", "Confirmar".
void finalizaNaTela(const QString& venda) {
    noDocumento(doc::PERFIL_VENDA(), venda, "Continuar", [](kit::Dialog& d) {
        roteiro().onDialogOnce("fFormaP", [](kit::Dialog& f) { f.press("Vista"); });
        roteiro().onDialogOnce("fFormaPVBV", [](kit::Dialog& f) {
            f.press("Confirmar");
            if (f.isOpen()) f.press("Fechar");
        });
        d.press("Finalizar");
    });
}

QList<CodigoGravado> codigosGravados() {
    return {
        {"Vendas: Finalizar (a vista), o estoque saindo na finalização", "MMC00", -1, vendaCom,
         finalizaNaTela},
        {"Pedidos de Compra: Continuar, Receber Pedido (faturado)", "IOR00", 1,
         [](const QString& produto) {
             pdc::Cabecalho c = cabecalhoPedido(QString(), "DOC-A");
             bool trocou = false;
             Relato rel;
             EXPECT_TRUE(pdc::novoCabecalho(c, trocou, rel).ok);
             QString seq = "000";
             EXPECT_TRUE(pdc::incluiItem(c.codigo, semTelaPro(produto), 2, 5, seq, semTela).ok);
             EXPECT_TRUE(pdc::fatura(c.codigo, aVista(), false, rel, semTela).ok);
             return c.codigo;
         },
         [](const QString& pedido) {
             noPedido(pedido, "Continuar", [](kit::Dialog& d) { d.press("Receber Pedido"); });
         }},
        {"Vendas: Cancelar (finalizada)", "MMC00", 1,
         [](const QString& produto) {
             const QString venda = vendaCom(produto);
             doc::Pedido p{.lida = semTela, .documento = semTela};
             p.forma = "V";
             p.data = p.dataDocumento = kHoje;
             p.codCli = "000001";
             p.codVen = "0001";
             p.total = p.valorPago = 20;
             Relato rel;
             EXPECT_TRUE(doc::finaliza(doc::PERFIL_VENDA(), venda, p, rel).ok);
             return venda;
         },
         [](const QString& venda) {
             respondendoSim([] {}, [&] { naTelaDeDocumentos(doc::PERFIL_VENDA(), venda, "Cancelar"); });
         }},
    };
}

double estoqueDe(const QString& produto) {
    const Campos p = linhaDe("PRO", 1, produto);
    return p.isEmpty() ? -1 : p.value("PRO_QUANT").toDouble();
}

}  // namespace

// A save that takes a product's code from a row it stored earlier (a
// finalisation moving its lines' stock, a purchase order's receipt, the
// cancellation of a finalised sale), run while another station's "Alterar
// Código" of that product is in its commit: the product already under its
// new code, the rows the save reads it from still under the old one. The
// save waits for the code change and moves the product's stock under its
// code as it stands then: never a movement under a code no product has,
// nor "Produto não Encontrado, faça a Reeindexação" with the stock off.
TEST_F(OutraEstacaoNoMeio, CodigoDeUmaLinhaGravadaNaTrocaEmCursoEhODoProduto) {
    int n = 700;
    for (const CodigoGravado& g : codigosGravados()) {
        SCOPED_TRACE(g.nome);
        const QString produto = PROCOD(QString::number(++n));
        const QString novo = PROCOD("N" + QString::number(n));
        EXPECT_TRUE(acrescentaLinha("PRO", estacao::produto(produto, "PRODUTO " + produto.trimmed())));
        // Rows of the tables the code change writes between the product and
        // the save's rows: an entry of the product, a quote's line.
        EXPECT_TRUE(fin::executa([&](fin::Livro& l) {
                        estq::Estoque(l).movimenta(
                            {produto, "E", 1, kHoje, "ENTRADA", QString(), QString(), 5},
                            estq::SeFaltar::Recusa);
                    }).ok);
        EXPECT_TRUE(acrescentaLinha("IOR", {{"IOR_CodPRO", produto}, {"IOR_Quant", 1.0}}));
        const QString preparado = g.prepara(produto);
        CLOSE_ALL();
        const double antes = estoqueDe(produto);
        const int movimentos = quantos("MMC", "MMC_CodPro", produto);
        OutraEstacaoNoMeio::abreTudo();
        script->clear();
        TrocaEmCurso troca("PRO", produto, novo, g.segura);
        ASSERT_TRUE(troca.segurou());
        g.salva(preparado);
        EXPECT_TRUE(troca.termina()) << "the code change did not go through";
        CLOSE_ALL();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        for (const QString& m : script->messageTexts())
            EXPECT_FALSE(m.contains("Produto não Encontrado")) << m.toStdString();
        EXPECT_EQ(quantos("MMC", "MMC_CodPro", produto), 0) << "a movement under a code no product has";
        EXPECT_EQ(quantos("MMC", "MMC_CodPro", novo), movimentos + 1) << "the save's movement";
        EXPECT_EQ(estoqueDe(novo), antes + 2 * g.sinal) << "the product's stock";
    }
}

// A finalisation whose payment dialog was open while another station gave
// the customer of the sale or service order, or the product of one of its
// lines, another code ("Alterar Código"): the same customer, lines and
// total, so it is finalised, its rows under the codes as they stand (the
// credit limit checked on the customer's code as it stands). A real change
// there (another customer, a line added) is still refused in its words,
// with nothing written; in cash and on instalments alike.
TEST_F(OutraEstacaoNoMeio, CodigoTrocadoDuranteOPagamentoNaoMudaODocumento) {
    AMB().AMB_BAIXARPROOS = QStringLiteral("N");
    AMB().AMB_VBVENDERCLIL = AMB().AMB_OSVENDERCLIL = QStringLiteral("N");
    const QString mudou = " em outra estação de trabalho enquanto esta tela estava aberta";
    struct Caso {
        const char* nome;
        // The other station's act on the document, its customer and its product.
        std::function<bool(const doc::Perfil& perfil, const QString& documento, const QString& cliente,
                           const QString& produto)>
            outra;
        QString recusa;  // "%1": "desta venda"...; empty: finalised
    };
    const Caso casos[] = {
        {"código do cliente trocado",
         [](const doc::Perfil&, const QString&, const QString& c, const QString&) {
             return GRAVANOVOCODCLI(c, outroCodigo("CLI", c), semTela);
         },
         {}},
        {"código do produto trocado",
         [](const doc::Perfil&, const QString&, const QString&, const QString& p) {
             return GRAVANOVOCODPRO(p, outroCodigo("PRO", p), semTela);
         },
         {}},
        {"outro cliente",
         [](const doc::Perfil& perfil, const QString& d, const QString&, const QString&) {
             Relato rel;
             return doc::alteraCabecalho(perfil, {d, kHoje, semTelaCli("000002"), semTelaVen("0001")}, rel,
                                         semTela)
                 .ok;
         },
         "O cliente %1 foi alterado" + mudou + ". Nada foi gravado nesta estação."},
        {"item incluído",
         [](const doc::Perfil& perfil, const QString& d, const QString&, const QString& p) {
             QString seq = doc::sequenciaAtual(perfil, d);
             bool achou = true;
             return doc::incluiLinha(perfil, d, {semTelaPro(p), 1, 10}, seq, achou, semTela).ok;
         },
         "Os itens %1 foram alterados" + mudou +
             " e agora o total é R$ 30,00. Nada foi gravado nesta estação: confira o valor e tente "
             "novamente."},
    };
    int n = 800;
    for (const doc::Perfil* perfil : {&doc::PERFIL_VENDA(), &doc::PERFIL_OS()})
        for (const char* forma : {"Vista", "Prazo"})
            for (const Caso& c : casos) {
                SCOPED_TRACE(perfil->nome.toStdString() + " / " + forma + " / " + c.nome);
                const QString cliente = QString::number(++n).rightJustified(6, u'0');
                const QString produto = PROCOD(QString::number(n));
                EXPECT_TRUE(acrescentaLinha("CLI", {{"CLI_Codigo", cliente},
                                                    {"CLI_Nome", "CLIENTE " + cliente},
                                                    {"CLI_AI", "A"},
                                                    {"CLI_TLimi", "N"}}));
                EXPECT_TRUE(
                    acrescentaLinha("PRO", estacao::produto(produto, "PRODUTO " + produto.trimmed())));
                doc::Cabecalho cab{QString(), kHoje, semTelaCli(cliente), semTelaVen("0001")};
                bool trocou = false;
                Relato rel;
                ASSERT_TRUE(doc::novoCabecalho(*perfil, cab, trocou, rel).ok);
                QString seq = "000";
                bool achou = true;
                ASSERT_TRUE(
                    doc::incluiLinha(*perfil, cab.codigo, {semTelaPro(produto), 2, 10}, seq, achou, semTela)
                        .ok);
                const QString documento = cab.codigo;
                CLOSE_ALL();
                OutraEstacaoNoMeio::abreTudo();
                script->clear();
                bool foi = false;
                // The other station acts once the form has read the document
                // and shows its total, just before "Confirmar".
                const QString dialogo = QString(perfil->dividido ? "fFormaPOS" : "fFormaPVB") +
                                        (QLatin1String(forma) == QLatin1String("Vista") ? "V" : "P");
                noDocumento(*perfil, documento, "Continuar", [&](kit::Dialog& d) {
                    roteiro().onDialogOnce("fFormaP", [&](kit::Dialog& f) { f.press(forma); });
                    roteiro().onDialogOnce(dialogo, [&](kit::Dialog& f) {
                        if (f.has("NPar")) {
                            f.enter("NPar", 1.0);
                            f.press("Gerar Parcelas");
                        }
                        foi = emEstacoes(1, [&](int) {
                                  CLOSE_ALL();
                                  OutraEstacaoNoMeio::abreTudo();
                                  return c.outra(*perfil, documento, cliente, produto) ? 0 : 1;
                              }) == std::vector<int>{0};
                        f.press("Confirmar");
                        if (f.isOpen()) f.press("Fechar");
                    });
                    d.press("Finalizar");
                    if (d.isOpen()) d.press("Fechar");
                });
                CLOSE_ALL();
                EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
                ASSERT_TRUE(foi) << "the other station's act did not go through";
                const Campos vb = linhaDe("VB", 1, perfil->tipo + documento);
                // The codes as they stand: the header's customer, the line's product.
                const QString clienteAgora = vb.value("VB_CODCLI");
                const QString produtoAgora = linhaDe("IVB", 1, perfil->tipo + documento).value("IVB_CODPRO");
                const int dinheiro =
                    quantos("FLU", "FLU_CodCli", clienteAgora) + quantos("REC", "REC_CodCli", clienteAgora);
                if (!c.recusa.isEmpty()) {
                    EXPECT_TRUE(script->messageTexts().contains(c.recusa.arg(perfil->texto("desta"))))
                        << script->messageTexts().join("\n").toStdString();
                    EXPECT_EQ(vb.value("VB_SITU"), "A");
                    EXPECT_EQ(dinheiro + quantos("MMC", "MMC_CodPro", produtoAgora), 0)
                        << "written though refused";
                    continue;
                }
                EXPECT_EQ(vb.value("VB_SITU"), "F") << script->messageTexts().join("\n").toStdString();
                EXPECT_EQ(dinheiro, 1) << "the cash row or the instalment under the customer's code";
                EXPECT_EQ(quantos("MMC", "MMC_CodPro", produtoAgora), 1)
                    << "the movement under the product's code";
                EXPECT_EQ(quantos("PRO", "PRO_Codigo", produtoAgora), 1) << "a code no product has";
            }
}
