/*
 * Lays out the parts that printed documents are built from: page heading, client block, product
 * lines, instalments and cheques, for paper of 80, 48 or 40 columns chosen by `w`. Text is aligned
 * by counting characters, so fields are padded or cut to fixed sizes before being joined, and a
 * change to a heading must be matched in its rows. Everything prints through the shared Relatorio,
 * so the order of calls is the order on paper. Client data is first read into a Cliente by
 * leCliente, then handed to cliente80 or clienteDocumentos.
 */
#include "docscreens/impressao.h"

#include <QDate>

#include "base/pictures.h"
#include "common/numeros.h"
#include "data/ambiente.h"
#include "engine/table.h"
#include "printing/pagina.h"
#include "printing/texto4048.h"

namespace tdoc {

using pecas::S;
using pecas::T;

// Yields exactly n characters, cutting or padding on the right, so that whatever follows keeps its
// column: corta("ABC", 5) gives "ABC" and two blanks.
QString corta(const QString& s, int n) { return s.left(n).leftJustified(n, u' '); }
QString dt(const QDate& d) { return base::DTOC(d); }
// The picture's own padding is trimmed before aligning to `largura`. A number longer than
// `largura` is kept whole and pushes the rest of the line to the right.
QString quantidade(double q, const QString& pic, int largura) {
    return T(q, pic).trimmed().rightJustified(largura, u' ');
}

// A field absent from the table comes back as an empty string, so tables without some of these
// columns can still be read. Values are trimmed here; the printing functions pad them again where
// columns matter.
Cliente leCliente(engine::Table& cli) {
    auto campo = [&cli](const char* f) {
        const QString n = QString::fromLatin1(f);
        return cli.fieldExists(n) ? cli.str(n).trimmed() : QString();
    };
    Cliente c;
    c.nome = campo("CLI_Nome");
    c.insc = campo("CLI_Insc");
    c.cnpj = campo("CLI_CNPJ");
    c.ender = campo("CLI_Ender");
    c.num = campo("CLI_Numero");
    c.bairro = campo("CLI_Bairro");
    c.comple = campo("CLI_Comple");
    c.cid = campo("CLI_Cid");
    c.uf = campo("CLI_UF");
    c.cep = campo("CLI_CEP");
    c.fone = campo("CLI_Fone1");
    c.cel = campo("CLI_Celula");
    c.obs = campo("CLI_OBS");
    return c;
}

// The label is filled with dots and closed by a colon, 66, 34 or 26 characters wide in all. At 40
// columns "Total" becomes 5 letters, 20 dots and the colon; a longer name is cut to 25 characters
// so the colon stays in place.
QString rotulo(const QString& nome, int w) {
    const int largura = w == 80 ? 66 : w == 48 ? 34 : 26;
    return (nome + QString(largura, u'.')).left(largura - 1) + u':';
}

// Cuts the note into at most four slices by position, not at word ends. At 80 columns the last
// slice is 60, so 300 characters are used; at 48 it is 192 and at 40 it is 160, and the rest is
// dropped. Blank slices are skipped, so the list may be shorter than four or empty.
QStringList pedacos(const QString& obs, int w) {
    QStringList r;
    const int tam[4] = {w, w, w, w == 80 ? 60 : w};
    int pos = 0;
    for (int i = 0; i < 4; ++i) {
        const QString p = obs.mid(pos, tam[i]);
        pos += tam[i];
        if (!p.trimmed().isEmpty()) r << p.trimmed();
    }
    return r;
}

void regra(Relatorio& R, int w) {
    if (w == 80)
        ILINHA(R);
    else if (w == 48)
        ILINHA48(R);
    else
        ILINHA40(R);
}

// Prints highlighted captions and plain values on one line. `valores` must hold blanks wherever
// `legenda` has text, or the two overprint.
void sobre(Relatorio& R, const QString& legenda, const QString& valores) {
    IDESTAQUE(R, legenda);
    // Goes back one line step so the values land on the line the captions have just used.
    R.NLIN -= R.NFATOR;
    IDADOS(R, valores);
}

// Builds the two strings for sobre by giving each one blanks where the other has text. The pairs
// ("CEP:", "123") and ("UF:", "SP") give the captions "CEP:", 3 blanks, "UF:" and the values 4
// blanks, "123", 3 blanks, "SP".
void sobrePares(Relatorio& R, const QList<QPair<QString, QString>>& pares) {
    QString legenda, valores;
    for (qsizetype i = 0; i < pares.size(); ++i) {
        legenda += pares[i].first;
        if (i + 1 < pares.size()) legenda += QString(pares[i].second.size(), u' ');
        valores += QString(pares[i].first.size(), u' ') + pares[i].second;
    }
    while (valores.endsWith(u' ')) valores.chop(1);
    sobre(R, legenda, valores);
}

// `duas` must match the value given to produtos, which prints one or two lines per item
// accordingly. `local` counts only in the two-line form, and `vUnitPonto` only in that form at 40
// columns.
void cabecalhoProdutos4048(Relatorio& R, int w, bool local, bool duas, bool vUnitPonto) {
    if (!duas) {
        IDESTAQUE(R, w == 48 ? S("Cód.Prod.  Descrição    Unid.    Quant.  V.Total")
                             : S("Descrição        Unid.   Quant.  V.Total"));
    } else if (w == 48) {
        IDESTAQUE(R, local ? S("Cód.Prod.   Descrição             Un. Localiz.  ")
                           : S("Cód.Prod.   Descrição                      Unid."));
        IDESTAQUE(R, S("     Quantidade    Valor Unitário    Valor Total"));
    } else {
        IDESTAQUE(R, local ? S("Cód.Prod.   Descrição     Un. Localiz.  ")
                           : S("Cód.Prod.   Descrição              Unid."));
        IDESTAQUE(R, vUnitPonto ? S("    Quantidade    V.Unit.    Valor Total")
                                : S("    Quantidade    V. Unit    Valor Total"));
    }
}

// `posicao` receives the zero-based index of the instalment and supplies the text of its column;
// that text must have a constant width for the date and value to line up.
void listaParcelas(Relatorio& R, int w, const QList<doc::ParcelaGravada>& parcelas,
                   const std::function<QString(qsizetype)>& posicao) {
    const QString cabecalho = w == 80 ? S("Lançamento       Parcela      Data do Vencimento            Valor")
                              : w == 48 ? S("Lançamento Parcela Data do Vencimento      Valor")
                                        : S("Lançamento Parcela D.Vencimento    Valor");
    // Kept as a callable because continuaLista also takes it, to head the list again when it
    // continues.
    const auto topo = [&] {
        IDESTAQUE(R, cabecalho);
        regra(R, w);
    };
    regra(R, w);
    topo();
    for (qsizetype i = 0; i < parcelas.size(); ++i) {
        const doc::ParcelaGravada& p = parcelas[i];
        continuaLista(R, topo);
        if (w == 80)
            IDADOS(R, p.codigo + QString(7, u' ') + posicao(i) + QString(9, u' ') + dt(p.venc) +
                          QString(8, u' ') + T(p.valor, pecas::kMoney));
        else
            IDADOS(R, p.codigo + u' ' + posicao(i) + QString(w == 48 ? 3 : 1, u' ') + dt(p.venc) +
                          QString(w == 48 ? 3 : 1, u' ') +
                          T(p.valor, w == 48 ? pecas::kMoney : QStringLiteral("@E 999,999.99")));
    }
    regra(R, w);
}

// A positive `limite` hands paging to quebraDocumento with that limit and no heading to repeat;
// zero or less uses continuaLista, which gets the heading. Widths 48 and 80 share one layout.
void listaCheques(Relatorio& R, int w, const QList<doc::ChequeGravado>& cheques, int limite) {
    const QString cabecalho = w == 40 ? S("Cód.Cheque    Bom Para             Valor")
                                      : S("Cód.Cheque       Bom Para                  Valor");
    const auto topo = [&] {
        IDESTAQUE(R, cabecalho);
        regra(R, w);
    };
    regra(R, w);
    topo();
    for (const doc::ChequeGravado& c : cheques) {
        if (limite > 0)
            quebraDocumento(R, limite);
        else
            continuaLista(R, topo);
        IDADOS(R, c.codigo + QString(w == 40 ? 3 : 6, u' ') + dt(c.bomPara) + QString(w == 40 ? 3 : 8, u' ') +
                      T(c.valor, pecas::kMoney));
    }
    regra(R, w);
}

void cliente80(Relatorio& R, const Cliente& c) {
    sobre(R, S("RG/I.Estadual:") + QString(20, u' ') + S(" CPF/CNPJ:"),
          QString(14, u' ') + corta(c.insc, 20) + QString(10, u' ') + c.cnpj);
    sobre(R, S("Ender.:") + QString(29, u' ') + S(" Nro.:") + QString(10, u' ') + S(" Bairro:"),
          QString(7, u' ') + corta(c.ender, 29) + QString(6, u' ') + corta(c.num, 10) + QString(8, u' ') +
              c.bairro.left(20));
    sobre(R, S("Complemento:") + QString(25, u' ') + S(" Cidade:") + QString(25, u' ') + S(" UF:"),
          QString(12, u' ') + corta(c.comple, 25) + QString(8, u' ') + corta(c.cid, 25) + QString(4, u' ') +
              c.uf);
    sobre(R, S("CEP:") + QString(10, u' ') + S(" Telefone:") + QString(15, u' ') + S(" Celular:"),
          QString(4, u' ') + corta(c.cep, 10) + QString(10, u' ') + corta(c.fone, 15) + QString(9, u' ') +
              c.cel);
    sobre(R, S("Observações:"), QString(12, u' ') + c.obs.left(68));
}

void clienteDocumentos(Relatorio& R, const Cliente& c, int w) {
    IDADOS(R, S("RG/I.Estadual:") + c.insc);
    IDADOS(R, S("CPF/CNPJ:") + c.cnpj);
    IDADOS(R, w == 48 ? S("Telefone:") + c.fone + S(" Celular:") + c.cel
                      : S("Fone:") + c.fone + S(" Cel:") + c.cel);
}

// Returns the sum of the quantities, not of the money. `cabecalho` is called only at 80 columns,
// where `duas` has no effect.
double produtos(Relatorio& R, const QList<LinhaProduto>& linhas, int w, bool local, bool duas,
                const std::function<void()>& cabecalho) {
    const Ambiente& a = AMB();
    const QString money = QStringLiteral("@E 999,999,999.99");
    auto linha = [&](const QString& s) { IDADOS(R, s); };
    double totQuant = 0;
    for (const LinhaProduto& l : linhas) {
        // Rounded per item, so a total added up elsewhere must round each line the same way to
        // agree with the paper.
        const double tl = ARRED(l.valor * l.quant);
        totQuant += l.quant;
        if (w == 80) {
            quebraDocumento(R, 58, [&] {
                cabecalho();
                regra(R, w);
            });
            // Both forms take 35 characters, 20+1+3+1+10 or 31+1+3, so the quantity starts in the
            // same column with or without the location.
            const QString desc = local
                                     ? corta(l.desc, 20) + u' ' + corta(l.unid, 3) + u' ' + corta(l.local, 10)
                                     : corta(l.desc, 31) + u' ' + corta(l.unid, 3);
            linha(l.codigo + u' ' + desc + u' ' + T(l.quant, a.AMB_PICTUREQ11) + u' ' +
                  T(l.valor, QStringLiteral("@E 999,999.99")) + u' ' +
                  T(tl, QStringLiteral("@E 999,999.99")));
        } else if (!duas) {
            if (w == 48)
                linha(corta(l.codigo.trimmed(), 10) + u' ' + corta(l.desc, 13) + u' ' + corta(l.unid, 3) +
                      u' ' + T(l.quant, a.AMB_PICTUREQ09) + u' ' + T(tl, QStringLiteral("@E 99,999.99")));
            else
                linha(corta(l.desc, 16) + u' ' + corta(l.unid, 3) + u' ' + T(l.quant, a.AMB_PICTUREQ09) +
                      u' ' + T(tl, QStringLiteral("@E 99,999.99")));
        } else {
            // With a location the description gives up 11 characters, one for the blank and ten
            // for the location: 31 becomes 20 and 23 becomes 12.
            const int n = w == 48 ? (local ? 20 : 31) : (local ? 12 : 23);
            linha(l.codigo + QStringLiteral(" [") + corta(l.desc, n) + QStringLiteral("] ") + l.unid +
                  (local ? u' ' + l.local : QString()));
            if (w == 48)
                linha(T(l.quant, a.AMB_PICTUREQ15) + QString(4, u' ') +
                      T(l.valor, QStringLiteral("@E 999,999.99")) + QString(5, u' ') + T(tl, money));
            else
                linha(T(l.quant, a.AMB_PICTUREQ14) + u' ' + T(l.valor, QStringLiteral("@E 999,999.99")) +
                      u' ' + T(tl, money));
        }
    }
    return totQuant;
}

// The date is the day of printing, not one taken from the document. `semData` has no effect at 80
// columns.
void cabecalho(Relatorio& R, int w, const QString& titulo, const QString& modo, bool semData) {
    if (w == 80)
        CABECALHO(R, titulo, QDate::currentDate(), 1, modo, true);
    else if (w == 48)
        CABECALHO48(R, titulo, QDate::currentDate(), 1, modo, true, semData);
    else
        CABECALHO40(R, titulo, QDate::currentDate(), 1, modo, true, semData);
}

}  // namespace tdoc

namespace tdoc::pecas {
const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
// Decodes UTF-8 so that an accented letter counts as one character; the column arithmetic above
// depends on it.
QString S(const char* s) { return QString::fromUtf8(s); }
QString T(const QVariant& v, const QString& pic) { return base::TRANSFORM(v, pic); }
}  // namespace tdoc::pecas
