/*
 * Holds what the payable and receivable screens have in common, with a Lado saying which side is
 * being served: clients or suppliers, and which texts and tables. The field helpers add party,
 * account and group inputs to a dialog, and their callbacks later read those inputs back by fixed
 * names such as Parte, Conta and Grupo. A payment passes through completaMeio, which asks for a
 * cheque or an account if the means needs one and then hands the completed payment to the caller's
 * functions. Nothing is saved here directly; that is left to those functions.
 */
#include "finance/pagar_receber_comum.h"

#include "base/pictures.h"
#include "common/abertura.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "common/parcelas.h"
#include "commonscreens/campos_codigo.h"
#include "commonscreens/consultas.h"
#include "commonscreens/validacoes.h"
#include "data/ambiente.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/texto4048.h"
#include "registers/cadastros.h"
#include "screens/reg_util.h"
#include "screens/telafiltro.h"

namespace fin::telas {

// The suffix is read as Latin-1, so it has to be a plain field suffix and not UTF-8 text with
// accents.
QString campo(const Lado& s, const char* sufixo) { return s.campo(QString::fromLatin1(sufixo)); }

void mostra(const Resultado& r) {
    // Silent on success. A failure without a title of its own is shown under the general one.
    if (!r) kit::MsgInfo(r.mensagem, r.titulo.isEmpty() ? kInfo : r.titulo);
}

// Accepts null so that dialogs opened without a filter screen can call it unconditionally.
void refaz(filtro::Tela* tela) {
    if (tela) tela->filtra();
}

// Both numbers are padded to three digits: instalment 3 of 12 gives 003/012.
QString parcelaTexto(int par, int npar) { return base::STRZERO(par, 3) + u'/' + base::STRZERO(npar, 3); }

// ---------------------------------------------------------------------------
// The party.

CadastroLido parteLida(const Lado& s, const kit::Dialog& d) {
    return cadastroDoCampo(d, QStringLiteral("Parte"), s.parte);
}

CadastroLido vendedorLido(const Lado& s, const kit::Dialog& d) {
    // The payable side has no seller, so an empty VEN record is returned without looking for a
    // CodVen field in the dialog.
    return s.receber ? cadastroDoCampo(d, QStringLiteral("CodVen"), QStringLiteral("VEN"))
                     : CadastroLido::nenhum(QStringLiteral("VEN"));
}

bool pegaParte(const Lado& s, kit::Dialog& d, const QString& cod, const QString& nome, bool testaInativo) {
    // The inactive test applies to clients; for a supplier testaInativo has no effect.
    return s.receber ? PEGA_NOMECLI(d, cod, nome, testaInativo) : PEGA_NOMEFOR(d, cod, nome);
}

void buscaParte(const Lado& s, kit::Dialog& d, const QString& cod) {
    if (s.receber)
        BUSCA_CLI(QStringLiteral("FIN"), &d, cod);
    else
        BUSCA_FOR(QStringLiteral("FIN"), &d, cod);
}

QString nomeParte(const Lado& s, const QString& cod) {
    return s.receber ? RETORNA_NOMECLI(cod) : RETORNA_RAZAOFOR(cod);
}

// Returns the field so that the caller can go on configuring it. The callbacks keep a reference to
// s, so the Lado must live as long as the dialog does.
kit::Field& campoParte(const Lado& s, kit::Dialog& d, const QString& rotulo, bool testaInativo,
                       void (*novaParte)()) {
    auto pega = [&s, testaInativo](kit::Dialog& dd) {
        return pegaParte(s, dd, QStringLiteral("Parte"), QStringLiteral("NomeParte"), testaInativo);
    };
    // Holds its own copy of pega, since both outlive this call inside the field. Running it after
    // the search brings the name in line with the chosen code.
    auto busca = [&s, pega](kit::Dialog& dd) {
        buscaParte(s, dd, QStringLiteral("Parte"));
        pega(dd);
    };
    kit::Field& f = d.field(QStringLiteral("Parte"), rotulo)
                        .width(6)
                        .valid(pega)
                        .hotKey(Qt::Key_F5, busca)
                        .sideButton(QStringLiteral("BuscaParte"), QStringLiteral("..."), busca);
    // The new party is only made: the field keeps what it held.
    if (novaParte) f.hotKey(Qt::Key_F7, [novaParte](kit::Dialog&) { novaParte(); });
    return f;
}

// The prefix includes its separator, as the suffixes are joined to it directly: a prefix X_ reads
// X_Valor, X_VPago, X_DESC and X_ACRE.
double aPagar(engine::Table& t, const QString& pre) {
    return CALCULA_VAPAGAR(t.num(pre + QStringLiteral("Valor")), t.num(pre + QStringLiteral("VPago")),
                           t.num(pre + QStringLiteral("DESC")), t.num(pre + QStringLiteral("ACRE")));
}
kit::CellFn aPagarDaLinha(const QString& pre) {
    // The prefix is captured by value because the cell function is used long after this call has
    // returned.
    return [pre](engine::Table& t) { return QVariant(aPagar(t, pre)); };
}

// ---------------------------------------------------------------------------
// The bank account.

namespace {

// Bank name, branch, account and balance of a nickname.
QString detalhesConta(const QString& apelido) {
    AbreSeFechada t({QStringLiteral("COB")});
    engine::Table& cob = t[QStringLiteral("COB")];
    // Declared after t and so destroyed before it, while the table is still held. This covers the
    // return from inside the loop as well.
    reg::KeepOrder guarda(cob, true);
    cob.setOrder(2);
    // Goes through the accounts one by one, comparing nicknames with the padding trimmed from
    // both. The first match wins, and an unknown nickname gives an empty text.
    for (cob.goTop(); !cob.eof(); cob.skip()) {
        if (cob.str(QStringLiteral("COB_Apelid")).trimmed() != apelido.trimmed()) continue;
        return RETORNACODIGONOMEBANCOBYID(cob.num(QStringLiteral("COB_IDBanc"))).trimmed() +
               QStringLiteral("  Ag.:") + cob.str(QStringLiteral("COB_Agenci")).trimmed() +
               QStringLiteral("  C/C:") + cob.str(QStringLiteral("COB_Conta")).trimmed() +
               QStringLiteral("  Saldo:") +
               base::TRANSFORM(cob.num(QStringLiteral("COB_Saldo")), kMoney).trimmed();
    }
    return QString();
}

}  // namespace

void campoConta(kit::Dialog& d, const QString& rotulo) {
    const QStringList contas = APELIDOS_CONTAS();
    // value(0) gives an empty string when there are no accounts, where indexing an empty list
    // would be invalid. The combo then simply starts blank.
    d.field(QStringLiteral("Conta"), rotulo, kit::FieldKind::Combo)
        .items(contas)
        .value(contas.value(0))
        .onChange([](kit::Dialog& dd) {
            dd.setValue(QStringLiteral("Detalhes"), detalhesConta(dd.text(QStringLiteral("Conta"))));
        });
    // The first account's details are worked out here because onChange deals with later choices.
    // Both go through detalhesConta, so the text has the same form.
    d.field(QStringLiteral("Detalhes"), QString(), kit::FieldKind::Label)
        .value(detalhesConta(contas.value(0)));
}

QString escolheConta(const Lado& s) {
    const Textos& tx = textos(s);
    // An empty result tells the caller that no account was chosen. Closing the dialog gives it,
    // and so does confirming with a blank combo.
    QString escolhida;
    kit::Dialog d(QStringLiteral("fTela_COB"), tx.cobTitulo);
    campoConta(d, QStringLiteral("Conta Bancária"));
    d.button(QStringLiteral("Confirmar"), QStringLiteral("&Confirmar"))
        .picture(QStringLiteral("bmpgravar"))
        .action([&escolhida](kit::Dialog& dd) {
            escolhida = dd.text(QStringLiteral("Conta")).trimmed();
            dd.close(1);
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("&Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([&tx, &escolhida](kit::Dialog& dd) {
            kit::MsgInfo(tx.cobFechar, kInfo);
            escolhida.clear();
            dd.close(0);
        });
    d.exec();
    return escolhida;
}

// ---------------------------------------------------------------------------
// The cheque dialog and the means of a payment.

void dialogoCheque(const Lado& s, const QString& parte, double valor, const QDate& data,
                   const std::function<void(const ChequePagamento&, const QString& apelido)>& confirma) {
    const Textos& tx = textos(s);
    kit::Dialog d(tx.chequeDlg, tx.chequeTitulo);
    if (s.receber) d.heading(tx.chequeTitulo);
    const QString alias = tx.chequeAlias;
    const QString campoCod = alias + QStringLiteral("_Codigo");
    // The proposed code and the check for an existing one must use the same table, order and
    // field, or the proposal could be tested against another key.
    const int ordemCod = tx.chequeOrdem;
    d.field(QStringLiteral("Codigo"), QStringLiteral("Código"))
        .width(10)
        .picture(QStringLiteral("9999999999"))
        .value(PROXCOD(alias, 10, campoCod, ordemCod))
        .valid([alias, campoCod, ordemCod](kit::Dialog& dd) {
            return EXISTECOD(dd, QStringLiteral("Codigo"), alias, ordemCod, 10, campoCod);
        });
    d.field(QStringLiteral("Data"), tx.chequeData, kit::FieldKind::Date).value(data);
    d.field(QStringLiteral("BomPara"), QStringLiteral("Bom Para"), kit::FieldKind::Date).value(data);
    d.field(QStringLiteral("Parte"), tx.capParte, kit::FieldKind::ReadOnly)
        .value(parte + QStringLiteral(" ") + nomeParte(s, parte).trimmed());
    // Read-only because the amount was settled by the payment that led here. It is not copied into
    // ChequePagamento; the Pagamento in completaMeio carries it.
    d.field(QStringLiteral("Valor"), QStringLiteral("Valor"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(valor)
        .readOnly();
    // A received cheque has its bank details and holder typed in. For a cheque we issue they
    // follow from the account chosen, so that side has the Conta combo instead. The confirm action
    // must respect this split, as it reads fields by name.
    if (s.receber) {
        d.field(QStringLiteral("Banco"), QStringLiteral("Banco")).width(20);
        d.field(QStringLiteral("Agencia"), QStringLiteral("Agência")).width(20);
        d.field(QStringLiteral("CC"), QStringLiteral("C/C")).width(20);
        d.field(QStringLiteral("Situacao"), QStringLiteral("Situação"), kit::FieldKind::ReadOnly)
            .value(QStringLiteral("Aberto"));
        d.field(QStringLiteral("Documento"), QStringLiteral("Documento"), kit::FieldKind::ReadOnly);
        d.field(QStringLiteral("Numero"), QStringLiteral("Número Cheque")).width(15);
        d.field(QStringLiteral("Obs"), QStringLiteral("Observações")).width(60);
        d.field(QStringLiteral("Titular"), QStringLiteral("Titular")).width(50);
    } else {
        campoConta(d, QStringLiteral("Conta"));
        d.field(QStringLiteral("Numero"), QStringLiteral("Número do Cheque")).width(15);
        d.field(QStringLiteral("Obs"), QStringLiteral("Observações"), kit::FieldKind::Memo).width(1000);
        d.field(QStringLiteral("Documento"), QStringLiteral("Documento"), kit::FieldKind::ReadOnly);
    }
    d.button(QStringLiteral("Confirmar"), QStringLiteral("&Confirmar"))
        .picture(QStringLiteral("bmpgravar"))
        .action([&s, &confirma](kit::Dialog& dd) {
            // A missing date leaves the dialog open with what was typed, and confirma is not
            // called.
            if (!dd.date(QStringLiteral("Data")).isValid()) {
                kit::MsgInfo(QStringLiteral("O campo data deve ser preenchido."), kInfo);
                return;
            }
            if (!dd.date(QStringLiteral("BomPara")).isValid()) {
                kit::MsgInfo(QStringLiteral("O campo bom para deve ser preenchido."), kInfo);
                return;
            }
            ChequePagamento c;
            c.codigo = dd.text(QStringLiteral("Codigo")).trimmed();
            c.data = dd.date(QStringLiteral("Data"));
            c.bomPara = dd.date(QStringLiteral("BomPara"));
            c.numero = dd.value(QStringLiteral("Numero")).toString();
            c.obs = dd.value(QStringLiteral("Obs")).toString();
            if (s.receber) {
                c.banco = dd.value(QStringLiteral("Banco")).toString();
                c.agencia = dd.value(QStringLiteral("Agencia")).toString();
                c.cc = dd.value(QStringLiteral("CC")).toString();
                c.titular = dd.value(QStringLiteral("Titular")).toString();
            }
            // The account nickname belongs to issued cheques alone; a received one passes an empty
            // text because its dialog has no Conta field.
            const QString apelido = s.receber ? QString() : dd.text(QStringLiteral("Conta")).trimmed();
            // Everything needed has been read by now. The dialog is closed before confirma runs,
            // so any message or window that it opens does not appear over a cheque still being
            // edited.
            dd.close(1);
            confirma(c, apelido);
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("&Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([](kit::Dialog& dd) {
            // confirma is not called on this path, so the payment behind the cheque goes no
            // further either.
            kit::MsgInfo(QStringLiteral("Cheque não gravado, tente novamente"), kInfo);
            dd.close(0);
        });
    d.exec();
}

// Three routes lead to the same end: a cheque asks for its data, an account payment asks for the
// account, and other means go straight on. aceita may be an empty function, which counts as
// acceptance, but grava must be callable. If the user gives up in either dialog, neither is
// called.
void completaMeio(const Lado& s, const QString& parte, const Pagamento& pag, const QDate& dataCheque,
                  const std::function<bool(const Pagamento&)>& aceita,
                  const std::function<void(const Pagamento&)>& grava) {
    // Common last step. aceita sees the payment after cheque or account has been filled in, so it
    // can judge the complete data.
    auto segue = [&aceita, &grava](const Pagamento& pg) {
        if (aceita && !aceita(pg)) return;
        grava(pg);
    };
    if (pag.meio == Meio::Cheque) {
        dialogoCheque(s, parte, pag.valor, dataCheque,
                      [&](const ChequePagamento& ch, const QString& apelido) {
                          // pag is constant, so a copy receives the cheque and the account. When
                          // receiving, apelido comes empty from the dialog.
                          Pagamento pg = pag;
                          pg.cheque = ch;
                          pg.apelido = apelido;
                          segue(pg);
                      });
        // The confirmed case has already gone through segue inside the callback. Without this
        // return a cheque payment would be passed on a second time, or passed on although the user
        // closed the dialog.
        return;
    }
    Pagamento pg = pag;
    if (pag.meio == Meio::Conta) {
        pg.apelido = escolheConta(s);
        // No account chosen means that the payment is dropped before aceita is asked.
        if (pg.apelido.isEmpty()) return;
    }
    segue(pg);
}

// ---------------------------------------------------------------------------
// After a save.

void reciboDoRecebimento(const QString& codigo, double valor, const QDate& data) {
    // With the setting at S the question is skipped, because || stops at the first true operand.
    if (AMB().AMB_IMPAUTORCR == u"S" ||
        kit::MsgYesNo(QStringLiteral("Deseja Imprimir o Recibo ?"), QStringLiteral("Confirme")))
        TELA_COPIASRECIBO(QStringLiteral("Recibo Contas a Receber"), codigo, valor, data,
                          QStringLiteral("Quitando"));
}

void anuncia(const Avisos& av) {
    // Gives one notice for each changed code, and then the cheque's text if there is one.
    for (const QString& c : av.codigosTrocados) AVISO_NOVOCODIGO(c, QStringLiteral("Aviso !"));
    if (!av.chequeTrocado.isEmpty()) kit::MsgInfo(av.chequeTrocado, QStringLiteral("Aviso !"));
}

// ---------------------------------------------------------------------------
// Groups.

bool resolveGrupo(const Lado& s, kit::Dialog& d, double& idGrupo, double& idSub) {
    // Turns the texts of the two combos into ids, where 0 stands for none chosen. Both blank gives
    // 0 and 0 with true. The ids count only when the result is true: if the subgroup is not found,
    // idGrupo has already been filled.
    const Textos& tx = textos(s);
    idGrupo = 0;
    idSub = 0;
    const QString g = d.text(QStringLiteral("Grupo")).trimmed();
    if (!g.isEmpty()) {
        idGrupo = tx.idGrupo(g);
        if (idGrupo == 0) {
            kit::MsgInfo(tx.grupoNaoAchou, kInfo);
            // A name that no longer resolves suggests an outdated list, so the combo is loaded
            // again before the user picks anew.
            d.setItems(QStringLiteral("Grupo"), tx.grupos(true));
            return false;
        }
    }
    const QString sg = d.text(QStringLiteral("Subgrupo")).trimmed();
    if (!sg.isEmpty()) {
        // The subgroup is searched within the group found above, or with group 0 if that combo was
        // left blank.
        idSub = tx.idSubgrupo(idGrupo, sg);
        if (idSub == 0) {
            kit::MsgInfo(tx.subgrupoNaoAchou, kInfo);
            d.setItems(QStringLiteral("Subgrupo"), tx.subgrupos(idGrupo, true));
            return false;
        }
    }
    return true;
}

namespace {

// A "new" button of the group combos: runs the register's inclusion as
// opened from another screen, reloads the groups and keeps the group chosen
// (returned).
QString novoGrupo(const Textos& tx, kit::Dialog& dd, void (*inclusao)()) {
    // Read before the inclusion and the reload, since new items may disturb the selection, and put
    // back afterwards.
    const QString escolhido = dd.text(QStringLiteral("Grupo"));
    inclusao();
    dd.setItems(QStringLiteral("Grupo"), tx.grupos(true));
    dd.setValue(QStringLiteral("Grupo"), escolhido);
    return escolhido;
}

}  // namespace

// An id of 0 leaves the matching combo blank. The callbacks keep a reference to the texts, so what
// textos returns must last as long as the dialog.
void combosGrupo(const Lado& s, kit::Dialog& d, double idGrupo, double idSub) {
    const Textos& tx = textos(s);
    const QString desc = idGrupo > 0 ? tx.descGrupo(idGrupo) : QString();
    d.field(QStringLiteral("Grupo"), tx.capGrupo, kit::FieldKind::Combo)
        .items(tx.grupos(true))
        .value(desc)
        .onChange([&tx](kit::Dialog& dd) {
            // Subgroups depend on the group, so changing the group replaces their list. The id is
            // looked up from the text shown, because the combo holds descriptions and not ids.
            const double id = tx.idGrupo(dd.text(QStringLiteral("Grupo")).trimmed());
            dd.setItems(QStringLiteral("Subgrupo"), tx.subgrupos(id, true));
        })
        .sideButton(QStringLiteral("NovoGrupo"), QStringLiteral("+"),
                    [&tx](kit::Dialog& dd) { novoGrupo(tx, dd, tx.novoGrupo); });
    d.setToolTip(QStringLiteral("NovoGrupo"), tx.dicaGrupo);
    d.field(QStringLiteral("Subgrupo"), tx.capSubgrupo, kit::FieldKind::Combo)
        .items(tx.subgrupos(idGrupo, true))
        .value(idSub > 0 ? tx.descSubgrupo(idSub) : QString())
        .sideButton(QStringLiteral("NovoSubgrupo"), QStringLiteral("+"), [&tx](kit::Dialog& dd) {
            // The subgroup's inclusion also goes through novoGrupo, so the group list is refreshed
            // and the choice kept. The subgroups are then loaded for that group, which makes a
            // newly added one available at once.
            const QString escolhido = novoGrupo(tx, dd, tx.novoSubgrupo);
            dd.setItems(QStringLiteral("Subgrupo"), tx.subgrupos(tx.idGrupo(escolhido.trimmed()), true));
        });
    d.setToolTip(QStringLiteral("NovoSubgrupo"), tx.dicaSubgrupo);
}

}  // namespace fin::telas
