/*
 * Reads, edits and saves the company row. One table of fields drives the work: LE_EMP fills a
 * DadosEmpresa from the first row, DADOS_EMP builds a dialog field per entry, and Gravar collects
 * the values again for GRAVA_EMP. The dialog also keeps the row as it was read, so the save can
 * tell its own changes from those of another station. A refused save leaves the dialog open with
 * what was typed; a successful one closes it.
 */
#include "commonscreens/empresa.h"

#include <utility>

#include "common/abertura.h"
#include "commonscreens/gravacao.h"
#include "commonscreens/validacoes.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "data/trava.h"
#include "kit/dialog.h"
#include "kit/msg.h"

namespace {

const QString kEMP = QStringLiteral("EMP");

// Field name, caption and width, in dialog order.
struct Campo {
    QString DadosEmpresa::*membro;
    const char* campo;
    const char* rotulo;
    // Applied to the one-line fields only. The 300 of EMP_OBS is repeated in the TESTATAM call of
    // the dialog, so the two change together.
    int largura;
};

// A new field needs a member in DadosEmpresa and an entry here; reading, dialog, save and conflict
// captions then follow.
const Campo kCampos[] = {
    {&DadosEmpresa::EMP_Nome, "EMP_Nome", "Nome da Empresa", 80},
    {&DadosEmpresa::EMP_CNPJ, "EMP_CNPJ", "CNPJ/CPF", 18},
    {&DadosEmpresa::EMP_Ender, "EMP_Ender", "Endereço", 50},
    {&DadosEmpresa::EMP_Bairro, "EMP_Bairro", "Bairro", 30},
    {&DadosEmpresa::EMP_Cid, "EMP_Cid", "Cidade", 30},
    {&DadosEmpresa::EMP_UF, "EMP_UF", "UF", 2},
    {&DadosEmpresa::EMP_Fone, "EMP_Fone", "Telefone", 15},
    {&DadosEmpresa::EMP_Email, "EMP_Email", "Email", 80},
    {&DadosEmpresa::EMP_HomeP, "EMP_HomeP", "Home Page", 80},
    {&DadosEmpresa::EMP_OBS, "EMP_OBS", "Observações", 300},
};

}  // namespace

DadosEmpresa LE_EMP() {
    DadosEmpresa e;
    AbreSeFechada tabelas({kEMP});
    engine::Table& t = tabelas[kEMP];
    t.goTop();
    if (t.eof()) return e;
    for (const Campo& c : kCampos) e.*c.membro = t.str(QString::fromLatin1(c.campo));
    return e;
}

bool GRAVA_EMP(const DadosEmpresa& dados, DaTela<LinhaLida> lida) {
    AbreSeFechada tabelas({kEMP});
    engine::Table& t = tabelas[kEMP];
    t.goTop();
    // A table left without its row gets it back.
    const bool nova = t.eof();
    // `nova` is taken before this call: once a row has been added, eof() can no longer tell that
    // the table was empty.
    TravaLinha trava = TravaLinha::atualOuNova(t);
    if (trava && nova) t.setValue(QStringLiteral("EMP_Codigo"), QStringLiteral("001"));
    if (!trava) {
        kit::MsgStop(QStringLiteral("Os dados da empresa estão em uso em outra estação e não foram gravados. "
                                    "Tente novamente."),
                     QStringLiteral("Informação"));
        return false;
    }
    const auto escreve = [&dados](engine::Table& tt) {
        for (const Campo& c : kCampos) tt.setValue(QString::fromLatin1(c.campo), dados.*c.membro);
    };
    // A row just added has no earlier reading to compare with, so its fields are written straight
    // and the default Gravacao goes through the same test below.
    const Gravacao g = lida && !nova ? lida->grava(t, escreve) : (escreve(t), Gravacao{});
    // Turns a field name from the conflict list into its caption, EMP_CNPJ into "CNPJ/CPF"; an
    // unknown name is shown as it is.
    const auto rotulo = [](const QString& campo) {
        for (const Campo& c : kCampos)
            if (campo.compare(QLatin1String(c.campo), Qt::CaseInsensitive) == 0)
                return QString::fromUtf8(c.rotulo);
        return campo;
    };
    // Dereferences `lida`, so it may run only after lida->grava has refused, with `t` still on the
    // row.
    const auto aviso = [&] { return textoDivergencia(lida->divergencias(t, g.conflitos, rotulo)); };
    if (gravacaoRecusada(g, trava, aviso, QStringLiteral("Informação"))) return false;
    t.commit();
    // Released before the box, so the row is not held while the user reads it.
    trava.solta();
    kit::MsgInfo(QStringLiteral("Dados Atualizados com Sucesso"), QStringLiteral("Informação"));
    return true;
}

void DADOS_EMP() {
    if (!ISOPEN(kEMP)) OPEN_FILES({kEMP});
    const DadosEmpresa atual = LE_EMP();
    LinhaLida lida;
    if (ISOPEN(kEMP)) {
        engine::Table& t = engine::areas().area(kEMP);
        t.goTop();
        lida = LinhaLida(t);
    }

    kit::Dialog d(QStringLiteral("fDados_EMP"), QStringLiteral("Alteração dos Dados da Empresa"));
    d.heading(QStringLiteral("Dados da Empresa"));
    for (const Campo& c : kCampos) {
        const QString id = QString::fromLatin1(c.campo);
        const bool memo = id == QStringLiteral("EMP_OBS");
        const QString valor = atual.*c.membro;
        kit::Field& f =
            d.field(id, QString::fromUtf8(c.rotulo), memo ? kit::FieldKind::Memo : kit::FieldKind::Text)
                .value(valor);
        if (memo) {
            f.lines(5).onChange(
                [](kit::Dialog& dl) { TESTATAM(300, dl.value(QStringLiteral("EMP_OBS")).toString()); });
        } else {
            f.width(c.largura);
        }
    }
    d.button(QStringLiteral("Gravar"), QStringLiteral("&Gravar"))
        .picture(QStringLiteral("bmpgravar"))
        .action([&lida](kit::Dialog& dl) {
            DadosEmpresa novo;
            for (const Campo& c : kCampos) novo.*c.membro = dl.value(QString::fromLatin1(c.campo)).toString();
            if (GRAVA_EMP(novo, lida)) dl.close(1);
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("&Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([](kit::Dialog& dl) { dl.close(0); });
    d.onInit([](kit::Dialog& dl) { dl.setFocusNow(QStringLiteral("EMP_Nome")); });
    d.exec();
    CLOSE_ALL();
}
