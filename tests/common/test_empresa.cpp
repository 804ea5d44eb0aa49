// The company record's save, and the length warning of its notes.
#include "common/routines.h"
#include "commonscreens/empresa.h"
#include "commonscreens/registro.h"
#include "commonscreens/validacoes.h"
#include "data/linha_lida.h"
#include "support/estacoes.h"
#include "support/pasta.h"

namespace {

class Empresa : public PastaComTabelas {};

TEST_F(Empresa, SaveRewritesTheOneRow) {
    const DadosEmpresa semeada = LE_EMP();
    EXPECT_EQ(semeada.EMP_Nome.trimmed(), "AQUI O NOME DE SUA EMPRESA");

    DadosEmpresa e;
    e.EMP_Nome = "MERCADINHO SÃO JOÃO";
    e.EMP_CNPJ = "11.222.333/0001-81";
    e.EMP_Cid = "CAMPINAS";
    e.EMP_UF = "SP";
    e.EMP_OBS = QString(299, 'x') + "yz";  // 301 characters: stored cut to 300
    EXPECT_TRUE(GRAVA_EMP(e, semTela));
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].kind, "info");
    EXPECT_EQ(script->messages()[0].title, QStringLiteral("Informação"));
    EXPECT_EQ(script->messages()[0].text, "Dados Atualizados com Sucesso");

    engine::Table& emp = abre("EMP");
    EXPECT_EQ(emp.recCount(), 1);
    emp.goTop();
    EXPECT_EQ(emp.str("EMP_Codigo"), "001");
    EXPECT_EQ(emp.str("EMP_Nome").trimmed(), QStringLiteral("MERCADINHO SÃO JOÃO"));
    EXPECT_EQ(emp.str("EMP_OBS"), QString(299, 'x') + "y");
    EXPECT_EQ(LE_EMP().EMP_UF, "SP");

    // An unchanged save writes the same values and still says so.
    EXPECT_TRUE(GRAVA_EMP(LE_EMP(), semTela));
    EXPECT_EQ(script->messages().size(), 2);
    EXPECT_EQ(LE_EMP().EMP_Cid.trimmed(), "CAMPINAS");
    EXPECT_EQ(emp.recCount(), 1);
}

TEST_F(Empresa, RowHeldElsewhereIsNotReportedAsSaved) {
    // Another workstation holds the row: its own table, its own lock.
    std::unique_ptr<engine::Table> outra =
        engine::Table::open(dir.filePath("EMP00.DBF"), engine::OpenMode::Shared);
    outra->goTop();
    ASSERT_TRUE(outra->lock());
    DadosEmpresa e;
    e.EMP_Nome = "OUTRO NOME";
    EXPECT_FALSE(GRAVA_EMP(e, semTela));
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_NE(script->messages()[0].text, "Dados Atualizados com Sucesso");
    outra->unlock();
    EXPECT_EQ(LE_EMP().EMP_Nome.trimmed(), "AQUI O NOME DE SUA EMPRESA");
}

TEST_F(Empresa, DialogLoadsEditsAndSaves) {
    CLOSE_ALL();
    script->onDialogOnce("fDados_EMP", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("Alteração dos Dados da Empresa"));
        EXPECT_EQ(d.focused(), "EMP_Nome");
        EXPECT_EQ(d.value("EMP_Nome").toString().trimmed(), "AQUI O NOME DE SUA EMPRESA");
        d.enter("EMP_Nome", "PADARIA BOM PÃO");
        d.enter("EMP_UF", "MG");
        d.enter("EMP_OBS", QString(301, 'n'));
        d.press("Gravar");
        EXPECT_FALSE(d.isOpen());
    });
    DADOS_EMP();
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
    QStringList texts = script->messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Nesse campo são aceitos apenas        300 Caracteres"));
    EXPECT_EQ(texts[1], "Dados Atualizados com Sucesso");
    DadosEmpresa e = LE_EMP();
    EXPECT_EQ(e.EMP_Nome.trimmed(), QStringLiteral("PADARIA BOM PÃO"));
    EXPECT_EQ(e.EMP_UF, "MG");
    EXPECT_EQ(e.EMP_OBS, QString(300, 'n'));

    // "Fechar" leaves the row as it was.
    script->clear();
    script->onDialogOnce("fDados_EMP", [](kit::Dialog& d) {
        d.enter("EMP_Nome", "OUTRA");
        d.press("Fechar");
    });
    // The menu reaches the dialog by name.
    REGISTRA_ROTINAS_COMUNS();
    CHAMA_ROTINA(Rotina::DADOS_EMP);
    EXPECT_TRUE(script->messages().isEmpty());
    EXPECT_EQ(LE_EMP().EMP_Nome.trimmed(), QStringLiteral("PADARIA BOM PÃO"));
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
}

TEST_F(Empresa, StoredNotesOpenWithoutTheirPadding) {
    DadosEmpresa e = LE_EMP();
    e.EMP_OBS = QStringLiteral("Aberto aos sábados");
    ASSERT_TRUE(GRAVA_EMP(e, semTela));
    CLOSE_ALL();
    script->clear();
    script->onDialogOnce("fDados_EMP", [](kit::Dialog& d) {
        EXPECT_EQ(d.value("EMP_OBS").toString(), QStringLiteral("Aberto aos sábados"));
        // Typing at the end of the notes stays well within the limit.
        d.enter("EMP_OBS", d.value("EMP_OBS").toString() + " e domingos");
        d.press("Gravar");
    });
    DADOS_EMP();
    EXPECT_EQ(script->messageTexts(), QStringList{"Dados Atualizados com Sucesso"});
    EXPECT_EQ(LE_EMP().EMP_OBS.trimmed(), QStringLiteral("Aberto aos sábados e domingos"));
}

// Two stations with the company record open: the other one (a process of
// its own) saves first. A field only it changed keeps its value; a field
// both changed is named with both values and nothing is written, until
// "Gravar" is pressed again here.
TEST_F(Empresa, SavedMeanwhileAtAnotherStation) {
    const QString aviso =
        "Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:\n"
        "Cidade: gravado agora \"SANTOS\", digitado aqui \"CAMPINAS\"\n"
        "Confira os valores; para gravar os digitados aqui, grave novamente.";
    struct Caso {
        const char* nome;
        const char* campoOutra;  // the other station's field (always "SANTOS")
        QStringList mensagens;
        const char *cidade, *fone;  // stored at the end
    };
    const Caso casos[] = {
        {"outro campo", "EMP_Fone", {"Dados Atualizados com Sucesso"}, "CAMPINAS", "SANTOS"},
        {"mesmo campo", "EMP_Cid", {aviso, "Dados Atualizados com Sucesso"}, "CAMPINAS", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DadosEmpresa inicio;
        inicio.EMP_Nome = "MERCADINHO";
        ASSERT_TRUE(GRAVA_EMP(inicio, semTela));
        CLOSE_ALL();
        script->clear();
        kit::Script& s = *script;
        bool outra = false;
        DadosEmpresa entre;
        script->onDialogOnce("fDados_EMP", [&](kit::Dialog& d) {
            d.enter("EMP_Cid", "CAMPINAS");
            outra = emEstacoes(1, [&](int) {
                        CLOSE_ALL();  // the parent's handles stay with it
                        s.onDialogOnce("fDados_EMP", [&](kit::Dialog& o) {
                            o.enter(c.campoOutra, "SANTOS");
                            o.press("Gravar");
                        });
                        DADOS_EMP();
                        return s.messageTexts().endsWith("Dados Atualizados com Sucesso") ? 0 : 1;
                    }) == std::vector<int>{0};
            d.press("Gravar");
            entre = LE_EMP();
            if (d.isOpen()) d.press("Gravar");
        });
        DADOS_EMP();
        ASSERT_TRUE(outra);
        EXPECT_EQ(script->messageTexts(), c.mensagens);
        if (c.mensagens.size() > 1) {
            EXPECT_EQ(script->messages()[0].title, "Aviso");
            EXPECT_EQ(entre.EMP_Cid.trimmed(), "SANTOS");  // nothing written by the first "Gravar"
        }
        const DadosEmpresa e = LE_EMP();
        EXPECT_EQ(e.EMP_Nome.trimmed(), "MERCADINHO");
        EXPECT_EQ(e.EMP_Cid.trimmed(), c.cidade);
        EXPECT_EQ(e.EMP_Fone.trimmed(), c.fone);
    }
}

// The row the dialog read deleted at another station and the record made
// again there: the save writes nothing into the new row and says so, as
// every one-row save whose record is gone.
TEST_F(Empresa, RowReadGoneWritesNothingIntoItsSuccessor) {
    engine::Table& emp = abre("EMP");
    emp.goTop();
    LinhaLida lida(emp);
    std::unique_ptr<engine::Table> outra =
        engine::Table::open(dir.filePath("EMP00.DBF"), engine::OpenMode::Shared);
    outra->goTop();
    ASSERT_TRUE(outra->lock());
    outra->deleteRow();
    outra->unlock();
    ASSERT_TRUE(outra->append());
    outra->setValue("EMP_Codigo", "001");
    outra->setValue("EMP_Nome", "EMPRESA DE LA");
    outra->commit();
    outra->unlock();
    DadosEmpresa e = LE_EMP();
    ASSERT_EQ(e.EMP_Nome.trimmed(), "EMPRESA DE LA");
    e.EMP_Nome = "EMPRESA DAQUI";
    EXPECT_FALSE(GRAVA_EMP(e, lida));
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].text, "Não Consegui Gravar, tente novamente");
    EXPECT_EQ(script->messages()[0].title, "Informação");
    EXPECT_EQ(LE_EMP().EMP_Nome.trimmed(), "EMPRESA DE LA");
    EXPECT_FALSE(emp.isLocked());
}

TEST(NoteLength, WarnsPastTheMaximum) {
    kit::Script script;
    EXPECT_EQ(TESTATAM(300, QString(300, 'a') + "   "), "");
    EXPECT_TRUE(script.messages().isEmpty());
    TESTATAM(300, QString(301, 'a'));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].title, "Limite de Caracteres !!");
    EXPECT_EQ(script.messages()[0].text,
              QStringLiteral("Nesse campo são aceitos apenas        300 Caracteres"));
}

TEST(WebAddress, HandedOverAsOneArgument) {
    ABREURL_ABERTAS().clear();
    EXPECT_TRUE(ABREURL(" http://exemplo.com.br/a b?x=1;rm -rf ~ "));
    EXPECT_FALSE(ABREURL("--help"));
    EXPECT_FALSE(ABREURL("   "));
    EXPECT_EQ(ABREURL_ABERTAS(), QStringList{"http://exemplo.com.br/a b?x=1;rm -rf ~"});
}

}  // namespace
