// Saves that write the code of a customer or product their screen looked up
// (the harness: outra_estacao.h). Between the lookup and the save another
// station changes the record's code ("Alterar Código"), deletes it and gives
// its code to another record, or is in the middle of changing its code; the
// first two also once the save has found the record and is about to lock it. The
// rows written must name the record the screen showed, under its code as it
// stands, or the save is refused in words with nothing written: never a row
// left under a code no record has, nor one under another record's code.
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
#include "sales/orcamentos_telas.h"
#include "sales/vendas.h"
#include "service/servicos.h"
#include "stockscreens/movestq.h"
#include "support/estacoes.h"

using namespace estacao;

namespace {

// What the other station does between the lookup and the save: right after
// the lookup, or once the save has found the record and is about to lock it
// (`NaTrava`: what it found before the lock no longer holds).
enum class Ato { Troca, DaAOutro, EmCurso, TrocaNaTrava, DaAOutroNaTrava };

// One save of a looked-up code, driven through its screen.
struct Consulta {
    const char* nome;
    QString cadastro;  // the register looked up: "CLI" or "PRO"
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

// The other station's code: one no record holds, worked out from the old.
QString outroCodigo(const QString& cadastro, const QString& c) {
    return cadastro == u"CLI" ? u'9' + c.mid(1) : PROCOD(u'N' + c.trimmed());
}

// A record of the register, and, for a code change held under way, a row of
// the save's table that already holds its code (the table the code change
// rewrites and then holds in).
QString novoRegistro(const Consulta& c, int n, bool comLinha) {
    const QString codigo = c.cadastro == u"CLI" ? QString::number(n).rightJustified(6, u'0')
                                                : PROCOD(QString::number(n).rightJustified(4, u'0'));
    if (c.cadastro == u"CLI")
        EXPECT_TRUE(acrescentaLinha(
            "CLI", {{"CLI_Codigo", codigo}, {"CLI_Nome", "CLIENTE " + codigo}, {"CLI_AI", "A"}}));
    else
        EXPECT_TRUE(acrescentaLinha("PRO", produto(codigo, "PRODUTO " + codigo.trimmed())));
    if (comLinha) EXPECT_TRUE(acrescentaLinha(c.tabela, {{c.campo, codigo}}));
    return codigo;
}

QString excluido(const Consulta& c, const QString& codigo) {
    const bool cli = c.cadastro == u"CLI";
    const QString nome = cli ? "cliente" : "produto";
    const QString cod = codigo.trimmed();
    return "O " + nome + " " + cod + " (" + (cli ? "CLIENTE " : "PRODUTO ") + cod +
           ") foi excluído em outra estação de trabalho enquanto esta tela estava aberta, e o código " + cod +
           " agora é de " + (cli ? "OUTRA PESSOA" : "OUTRO PRODUTO") +
           ". Nada foi gravado nesta estação: escolha o " + nome + " novamente.";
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

}  // namespace

// The customer or product each save writes is the record its screen showed:
// its code changed at the other station, the rows go under the new code; the
// record deleted and its code given to another, refused in words, nothing
// written; a code change under way, the save waits for it and writes the
// new code. The same when the other station acts as the save is about to
// lock the record: what the save reads under the lock decides.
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
          item(&doc::PERFIL_OS()), receber(), entrada(), orcamento(), itemPedido(), visita()})
        for (const auto& [outra, ato] : atos) {
            SCOPED_TRACE(std::string(c.nome) + " / " + ato);
            const bool daAOutro = outra == Ato::DaAOutro || outra == Ato::DaAOutroNaTrava;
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
                if (daAOutro)
                    return c.cadastro == u"CLI" ? clienteDadoAOutroLa(codigo) : produtoDadoAOutroLa(codigo);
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
