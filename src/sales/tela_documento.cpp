/*
 * Holds the steps that document screens share: the profile gives the type that starts each key,
 * and the caller gives most of the texts. documentoEscolhido turns the grid's row into a checked
 * code, on which cancela and observacoes can act, while alteraCodigo reads the grid itself; their
 * writes go through doc:: functions. campoCliente and campoVendedor build the code and name fields
 * that mostraCabecalho fills when the codes are called VB_CodCli and VB_CodVen. The tables are
 * shared work areas, so an order or row set here is also what other code finds.
 */
#include "sales/tela_documento.h"

#include "common/consultas.h"
#include "common/credito.h"
#include "data/arquivos.h"
#include "documents/documento.h"
#include "engine/table.h"
#include "finance/financeiro.h"
#include "finance/telafiltro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"

namespace telas {

namespace {
// Opens the table at its first use and leaves it open; the reference is to the shared area, not to
// a private handle.
engine::Table& A(const QString& alias) {
    if (!ISOPEN(alias)) OPEN_FILES({alias});
    return engine::areas().area(alias);
}
}  // namespace

// On true, VB stands on the document's row in order 1, ready to be read. `codigo` is filled even
// when the document is then not found or is refused, so the caller must go by the result.
bool documentoEscolhido(const doc::Perfil& p, const QString& modo, filtro::Tela* tela,
                        const TextosAbertura& t, QString& codigo) {
    const QString INFO = QStringLiteral("Informação");
    codigo = tela ? tela->atual(QStringLiteral("VB_Codigo")).trimmed() : QString();
    if (codigo.isEmpty()) {
        // The last branch takes every other mode, not just "Continuar".
        const QString o = modo == u"Cancelar"        ? t.semCancelar
                          : modo == u"Consultar"     ? t.semConsultar
                          : modo == u"Alterar_Cabec" ? t.semAlterarCabec
                                                     : t.semContinuar;
        kit::MsgAlert(QStringLiteral("Para ") + o + QStringLiteral(" no GRID."), INFO);
        return false;
    }
    if (!ISOPEN(QStringLiteral("VB"))) OPEN_FILES({QStringLiteral("VB")});
    engine::Table& vb = engine::areas().area(QStringLiteral("VB"));
    // A scope left by a screen could hide the document from the seek, which would then report an
    // existing code as not found.
    vb.clearScope();
    vb.setOrder(1);
    if (!vb.seek(p.tipo + codigo)) {
        kit::MsgAlert(t.naoEncontrado, INFO);
        return false;
    }
    // "Continuar" and "Alterar_Cabec" are refused for both "C" and "F", but "Cancelar" only for
    // "C", so a finalised document can still be cancelled. "Consultar" passes in any situation.
    const QString situ = vb.str(QStringLiteral("VB_Situ"));
    QString recusa;
    if (modo == u"Continuar" && situ == u"C") recusa = t.continuarCancelado;
    if (modo == u"Continuar" && situ == u"F") recusa = t.continuarFinalizado;
    if (modo == u"Cancelar" && situ == u"C") recusa = t.cancelarCancelado;
    if (modo == u"Alterar_Cabec" && situ == u"C") recusa = t.cabecCancelado;
    if (modo == u"Alterar_Cabec" && situ == u"F") recusa = t.cabecFinalizado;
    // The text itself is the refusal: a caller that leaves one of these texts empty lets that case
    // through.
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO);
        return false;
    }
    return true;
}

void cancela(const doc::Perfil& p, const QString& codigo, filtro::Tela* tela, const QString& pergunta,
             const QString& sucesso) {
    const QString INFO = QStringLiteral("Informação");
    if (!kit::MsgYesNo(pergunta, QStringLiteral("Confirme"))) return;
    doc::Relato rel;
    const fin::Resultado r = doc::cancela(p, codigo, rel);
    if (!r) {
        kit::MsgAlert(r.mensagem, r.titulo);
        return;
    }
    // The logs are collected in `rel` and written only now, so a cancellation that was refused
    // leaves none.
    doc::gravaLogs(rel.logs);
    // Paid commissions, cleared cheques and instalments paid by cheque are
    // left to the user: said after the commit, before the closing message.
    for (const QString& a : rel.avisos)
        kit::MsgInfo(a, a.startsWith(QStringLiteral("A Comissão")) ? QStringLiteral("Aviso") : INFO);
    if (tela) tela->filtra();
    kit::MsgInfo(sucesso, INFO);
}

void alteraCodigo(const doc::Perfil& p, filtro::Tela* tela, const QString& semSelecao,
                  const QString& titulo) {
    const QString INFO = QStringLiteral("Informação");
    const QString antigo = tela ? tela->atual(QStringLiteral("VB_Codigo")).trimmed() : QString();
    if (antigo.isEmpty()) {
        kit::MsgAlert(semSelecao, INFO);
        return;
    }
    kit::Dialog d(QStringLiteral("fAltera_Codigo"), titulo);
    d.field(QStringLiteral("Antigo"), QStringLiteral("Código Antigo"), kit::FieldKind::ReadOnly)
        .value(antigo);
    d.field(QStringLiteral("Novo"), QStringLiteral("Novo Código"))
        .width(10)
        .picture(QStringLiteral("9999999999"))
        .valid([&p, INFO](kit::Dialog& dd) {
            QString n = dd.text(QStringLiteral("Novo"));
            // A blank code may leave the field, so the user can still reach "Fechar"; the
            // "Alterar" button is what refuses it.
            if (n.trimmed().isEmpty()) return true;
            const QString m = doc::confereNovoCodigo(p, n);
            // Written back before the result is looked at, so the field shows the code as the
            // check left it.
            dd.setValue(QStringLiteral("Novo"), n);
            if (m.isEmpty()) return true;
            kit::MsgAlert(m, INFO);
            dd.setValue(QStringLiteral("Novo"), QString());
            return false;
        });
    d.button(QStringLiteral("Alterar"), QStringLiteral("Alterar")).action([&](kit::Dialog& dd) {
        if (dd.text(QStringLiteral("Novo")).trimmed().isEmpty()) {
            kit::MsgAlert(p.texto(QStringLiteral("cod.vazio")), INFO);
            return;
        }
        // A failed change keeps the dialog open for another code.
        if (!CONFERE(doc::trocaCodigo(p, antigo, dd.text(QStringLiteral("Novo"))))) return;
        dd.close(1);
        if (tela) {
            // Emptied before the period is filtered again, so that no earlier code stays typed on
            // the screen.
            tela->dlg.setValue(QStringLiteral("BCOD"), QString());
            tela->filtraPeriodo();
        }
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.exec();
}

void observacoes(const doc::Perfil& p, const QString& codigo, const QString& modo, const QString& titulo) {
    if (!ISOPEN(QStringLiteral("OVB"))) OPEN_FILES({QStringLiteral("OVB")});
    engine::Table& ovb = engine::areas().area(QStringLiteral("OVB"));
    ovb.setOrder(1);
    // No row yet means an empty text, so the same dialog serves the first note and later changes.
    const QString atual =
        ovb.seek(p.tipo + codigo) ? ovb.str(QStringLiteral("OVB_Obs")).trimmed() : QString();
    const bool consulta = modo == u"Consultar";
    kit::Dialog d(QStringLiteral("fOVB"), titulo);
    d.field(QStringLiteral("OBS"), QString(), kit::FieldKind::Memo).lines(6).value(atual).readOnly(consulta);
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar"))
        .visible(!consulta)
        .action([&](kit::Dialog& dd) {
            const QString t = dd.text(QStringLiteral("OBS"));
            // Counts UTF-16 units of the untrimmed text: 300 pass, 301 are refused and the dialog
            // stays open with the text. The message pads the number to ten places, so seven spaces
            // come before "300".
            if (t.size() > 300) {
                kit::MsgAlert(QStringLiteral("Nesse campo são aceitos apenas ") +
                                  QString::number(300).rightJustified(10) + QStringLiteral(" Caracteres"),
                              QStringLiteral("Limite de Caracteres !!"));
                return;
            }
            if (CONFERE(doc::gravaObs(p, codigo, t))) dd.close(1);
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    if (consulta) d.setFocus(QStringLiteral("Fechar"));
    d.exec();
}

void campoCliente(kit::Dialog& d, const QString& campo, const QString& origem, const QString& atrasos) {
    // Captured by value because the dialog keeps these actions after campoCliente has returned.
    // Neither shortcut asks about arrears; that is left to the field's check.
    auto buscaCli = [campo, origem](kit::Dialog& dd) {
        BUSCA_CLI(origem, &dd, campo);
        PEGA_NOMECLI(dd, campo, QStringLiteral("NomeCli"), true);
    };
    auto novoCli = [campo](kit::Dialog& dd) {
        const QString c = DADOS_CLI(QStringLiteral("Novo_Fora"));
        // A blank code means that no customer came back, and the field keeps what it had.
        if (!c.trimmed().isEmpty()) {
            dd.setValue(campo, c);
            PEGA_NOMECLI(dd, campo, QStringLiteral("NomeCli"), true);
        }
    };
    d.field(campo, QStringLiteral("Cliente"))
        .width(6)
        .tooltip(
            QStringLiteral("F5 - Busca de um cliente já cadastrado.\r\nF7 - Cadastro de um novo cliente."))
        .valid([campo, atrasos](kit::Dialog& dd) {
            if (dd.text(campo).trimmed().isEmpty()) {
                // Without this, the name of the customer just erased would stay beside the empty
                // code.
                dd.setValue(QStringLiteral("NomeCli"), QString());
                return true;
            }
            if (!PEGA_NOMECLI(dd, campo, QStringLiteral("NomeCli"), true)) return false;
            // Arrears are looked up only for a customer that was found, and only when the caller
            // passed a text in `atrasos`.
            return atrasos.isEmpty() || ATRASOSCLIENTE(dd.text(campo), atrasos);
        })
        .hotKey(Qt::Key_F5, buscaCli)
        .hotKey(Qt::Key_F7, novoCli)
        .sideButton(QStringLiteral("BuscaCli"), QStringLiteral("..."), buscaCli)
        .sideButton(QStringLiteral("NovoCli"), QStringLiteral("Novo"), novoCli);
    d.field(QStringLiteral("NomeCli"), QString(), kit::FieldKind::ReadOnly).width(50).sameRow();
}

// Works as campoCliente does, with F5 alone: no registration of a new record and no check of
// arrears.
void campoVendedor(kit::Dialog& d, const QString& campo, const QString& legenda, const QString& origem) {
    auto buscaVen = [campo, origem](kit::Dialog& dd) {
        BUSCA_VEN(origem, &dd, campo);
        PEGA_NOMEVEN(dd, campo, QStringLiteral("NomeVen"));
    };
    d.field(campo, legenda)
        .width(4)
        .tooltip(QStringLiteral("F5 - Busca de um vendedor já cadastrado."))
        .valid([campo](kit::Dialog& dd) {
            if (dd.text(campo).trimmed().isEmpty()) {
                dd.setValue(QStringLiteral("NomeVen"), QString());
                return true;
            }
            return PEGA_NOMEVEN(dd, campo, QStringLiteral("NomeVen"));
        })
        .hotKey(Qt::Key_F5, buscaVen);
    d.field(QStringLiteral("NomeVen"), QString(), kit::FieldKind::ReadOnly).width(50).sameRow();
}

// Gives an empty name for a blank or unknown code, and puts the table's order and row back for
// whoever was using it.
QString nomeDe(const QString& alias, int ordem, const QString& codigo, const QString& campoNome) {
    if (codigo.trimmed().isEmpty()) return {};
    engine::Table& t = A(alias);
    const int o = t.order();
    const int r = t.recNo();
    t.setOrder(ordem);
    const QString n = t.seek(codigo) ? t.str(campoNome) : QString();
    t.setOrder(o);
    // At end of file an xBase table reports one past its last record: with 10 records, 11. There
    // is no such row to return to, so the table stays where the seek left it.
    if (r <= t.recCount()) t.goTo(r);
    return n;
}

// Leaves VB on the document and returns it, so the caller can read further fields. The code has to
// be one on file, such as one documentoEscolhido accepted.
engine::Table& mostraCabecalho(kit::Dialog& d, const doc::Perfil& p, const QString& codigo) {
    engine::Table& vb = A(QStringLiteral("VB"));
    vb.setOrder(1);
    vb.seek(p.tipo + codigo);
    d.setValue(QStringLiteral("VB_Codigo"), codigo);
    d.setValue(QStringLiteral("VB_Data"), vb.date(QStringLiteral("VB_Data")));
    d.setValue(QStringLiteral("VB_CodCli"), vb.str(QStringLiteral("VB_CodCli")).trimmed());
    d.setValue(
        QStringLiteral("NomeCli"),
        nomeDe(QStringLiteral("CLI"), 1, vb.str(QStringLiteral("VB_CodCli")), QStringLiteral("CLI_Nome")));
    d.setValue(QStringLiteral("VB_CodVen"), vb.str(QStringLiteral("VB_CodVen")).trimmed());
    d.setValue(
        QStringLiteral("NomeVen"),
        nomeDe(QStringLiteral("VEN"), 1, vb.str(QStringLiteral("VB_CodVen")), QStringLiteral("VEN_Nome")));
    return vb;
}

}  // namespace telas
