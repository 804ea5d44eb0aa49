/*
 * Writes receipt text for 48- and 40-column printers into a work file, then converts it for the
 * printer or the preview. A report calls a header function with `primeira` set, which opens the
 * job and picks the file by mode, writes its lines through the same Relatorio, and passes that to
 * FINALIZA_RELATORIO4048 with the same mode. That function closes the job, reads the file back and
 * writes the converted bytes to a second work file. The two copies dialogs at the end start
 * reports by key with the number of copies confirmed.
 */
#include "printing/texto4048.h"

#include <QFile>

#include "base/pictures.h"
#include "data/ambiente.h"
#include "data/chaves.h"
#include "engine/osfile.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "kit/textjob.h"
#include "printing/arquivo_texto.h"
#include "printing/oem.h"
#include "printing/relatorios.h"
#include "printing/txtpreview.h"

namespace {

const QString REL_TXT = QStringLiteral("REL.TXT");
const QString RELTEMP = QStringLiteral("reltemp.txt");
const QString RELTEMP2 = QStringLiteral("reltemp2.txt");
constexpr qint64 MAX_BYTES = 6640000;

// The mode picks the file here, and FINALIZA_RELATORIO4048 chooses what to read back by mode as
// well, so both calls must get the same one.
void abreTexto(Relatorio& R, const QString& modo) {
    R.OFONTP = {};
    R.OFONTPBOLD = {};
    R.semFontes = true;
    R.MODO = modo;
    if (modo == u"I") {
        // An old file must not survive: the end of the job takes the existence of this file as the
        // sign that the text was written.
        QFile::remove(RELTEMP);
        R.arquivoTexto = RELTEMP;
    } else {
        R.arquivoTexto = REL_TXT;
    }
    R.OTEXTO = std::make_unique<kit::TextJob>(R.arquivoTexto);
    R.NFATOR = 1;
    R.NCOL = 0;
    R.NLIN = 0;
    R.OTEXTO->startPage();
}

// Text longer than the width is cut. An odd spare column goes to the right: 13 characters in 48
// columns get 17 blanks before and 18 after.
QString centra(const QString& s, int largura) {
    const QString t = s.left(largura);
    const int esq = (largura - int(t.size())) / 2;
    return QString(esq, u' ') + t + QString(largura - esq - int(t.size()), u' ');
}

void cabecalho(Relatorio& R, const QString& titulo, const QDate& data, int pagina, const QStringList& linhas,
               bool dobraLinhas, int largura, bool semData) {
    for (const QString& l : linhas) {
        if (l.trimmed().isEmpty()) continue;
        IDADOS(R, dobraLinhas ? CONVERTEOEM(l) : l);
    }
    const QString hifens(largura, u'-');
    IDADOS(R, hifens);
    // With a ten-character date the line fills the width exactly: 10 + 28 + 7 + 3 = 48, or 10 + 20
    // + 7 + 3 = 40.
    if (!semData)
        IDADOS(R, CONVERTEOEM(base::DTOC(data) + QString(largura - 20, u' ') + QStringLiteral("Página:") +
                              base::STRZERO(pagina, 3)));
    IDADOS(R, centra(CONVERTEOEM(titulo), largura));
    IDADOS(R, hifens);
}

// Reads a work file as the printer gets it: at most 6,640,000 bytes, up to
// the first zero byte.
QByteArray leTrabalho(const QString& nome) {
    QByteArray b;
    if (!engine::os::readWhole(nome, b, MAX_BYTES)) return {};
    const qsizetype zero = b.indexOf('\0');
    if (zero >= 0) b.truncate(zero);
    return b;
}

}  // namespace

bool CABECALHO48(Relatorio& R, const QString& titulo, const QDate& data, int pagina, const QString& modo,
                 bool primeira, bool semData) {
    // Without `primeira` the header goes into the job already open, so an earlier call must have
    // opened it.
    if (primeira) abreTexto(R, modo);
    const Ambiente& a = AMB();
    cabecalho(R, titulo, data, pagina,
              {a.AMB_CABEC480, a.AMB_CABEC481, a.AMB_CABEC482, a.AMB_CABEC483, a.AMB_CABEC484}, true, 48,
              semData);
    return true;
}

bool CABECALHO40(Relatorio& R, const QString& titulo, const QDate& data, int pagina, const QString& modo,
                 bool primeira, bool semData) {
    if (primeira) abreTexto(R, modo);
    const Ambiente& a = AMB();
    cabecalho(R, titulo, data, pagina,
              {a.AMB_CABEC400, a.AMB_CABEC401, a.AMB_CABEC402, a.AMB_CABEC403, a.AMB_CABEC404}, false, 40,
              semData);
    return true;
}

void ILINHA48(Relatorio& R) { IDADOS(R, QString(48, u'-')); }
void ILINHA40(Relatorio& R) { IDADOS(R, QString(40, u'-')); }

// The control bytes join after the last folding, so that neither the code-page changes nor the
// folding can alter them.
QByteArray CONVERTE_TEXTO4048(const QByteArray& oem, const QByteArray& controle) {
    QByteArray b = OEM_PARA_ANSI(oem);
    DOBRA_ACENTOS(b);
    b = ANSI_BYTES_PARA_OEM(b);
    DOBRA_ACENTOS(b);
    return b + controle;
}

void FINALIZA_RELATORIO4048(Relatorio& R, const QString& modo, const QString& titulo) {
    if (R.OTEXTO) {
        R.OTEXTO->endPage(false);
        R.OTEXTO->close();
        R.OTEXTO.reset();
    }
    R.NLIN = 0;
    if (modo == u"I") {
        if (!QFile::exists(RELTEMP)) {
            kit::MsgInfo(
                QStringLiteral("O arquivo temporário não foi gerado, tente imprimir novamente, caso o "
                               "problema persista entre em contato com o suporte técnico."),
                QStringLiteral("Informação"));
            return;
        }
        const QByteArray saida =
            CONVERTE_TEXTO4048(leTrabalho(RELTEMP), COMANDOREL4048_BYTES(AMB().AMB_COMANDOREL4048));
        if (kit::writeWorkFile(RELTEMP2, saida)) WINPRINT(QString(), RELTEMP2, titulo);
        return;
    }
    // While this flag is set the preview keeps the text as one page, even across form feeds. It is
    // cleared once the preview returns, or later previews would not be split into pages.
    AMB().AMB_L4048 = true;
    // No control bytes are given here: the preview appends them itself to each page it prints.
    const QByteArray saida =
        CONVERTE_TEXTO4048(leTrabalho(R.arquivoTexto.isEmpty() ? REL_TXT : R.arquivoTexto));
    if (kit::writeWorkFile(RELTEMP2, saida))
        TXTPREVIEW(RELTEMP2, CONVERTEOEM(titulo), true, false, QString(), nullptr, false);
    AMB().AMB_L4048 = false;
}

void FINALIZA_RELATORIORAZAO(Relatorio& R, const QString& modo, const QString& titulo) {
    FINALIZA_RELATORIO(R, modo, titulo);
}

// ---------------------------------------------------------------------------

namespace {

// The copies field: only above 0 leaves it.
void campoCopias(kit::Dialog& d, double inicial) {
    d.field("NCOPIAS", QStringLiteral("Nro. de Cópias:"), kit::FieldKind::Number)
        .picture("99")
        .value(inicial)
        .valid([](kit::Dialog& dd) { return dd.num("NCOPIAS") > 0; });
}

}  // namespace

// Asks for the copies and starts the report when confirmed. The suggestion is 1 unless the copies
// setting for that key is "S", and a key outside the four below leaves the title empty.
void TELA_COPIAS(const QString& chave, const QString& codigo, const QString& origem, const QDate& data) {
    const Ambiente& a = AMB();
    double copias = 1;
    if (chave == u"Comprovante de Venda" && a.AMB_COPIASAVB == u"S") copias = a.AMB_NROCOPIASVB;
    if (chave == u"Comprovante de Ordem de Serviço" && a.AMB_COPIASAOS == u"S") copias = a.AMB_NROCOPIASOS;

    QString titulo;
    if (chave == u"Comprovante de Venda")
        titulo = QStringLiteral("Impressão do Comp. de Venda");
    else if (chave == u"Comprovante de Ordem de Serviço")
        titulo = QStringLiteral("Impressão de O.S.");
    else if (chave == u"Comprovante de Orçamento")
        titulo = QStringLiteral("Impressão de Orçamento");
    else if (chave == u"Pedido de Compra de Fornecedor")
        titulo = QStringLiteral("Impressão do Ped.Compra Fornec.");

    kit::Dialog d(QStringLiteral("fTela_Copias"), titulo);
    campoCopias(d, copias);
    d.button("Confirmar", QStringLiteral("   Confirmar")).picture("bmpGravar").action([&](kit::Dialog& dd) {
        const int n = int(dd.num("NCOPIAS"));
        // Printing without a preview needs the setting and the matching origin together: a sale
        // receipt with AMB_IMPRIMIRDVB "S" goes straight out from "VB", but from elsewhere it goes
        // through TI, which also gets the date.
        const bool direto =
            (chave == u"Comprovante de Venda" && a.AMB_IMPRIMIRDVB == u"S" && origem == u"VB") ||
            (chave == u"Comprovante de Ordem de Serviço" && a.AMB_IMPRIMIRDOS == u"S" && origem == u"OS");
        dd.close(1);
        if (direto)
            RELATORIOS(QStringLiteral("I"), chave, PedidoRelatorio(codigo, origem, n));
        else
            TI(chave, PedidoRelatorio(codigo, origem, n, data));
    });
    d.button("Fechar", QStringLiteral("   Fechar")).picture("bmpFechar").cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.exec();
}

// Any key other than "Recibo Contas a Receber" is treated as a payable: its title says so and its
// mode is "T".
void TELA_COPIASRECIBO(const QString& chave, const QString& codigo, double valor, const QDate& dataPagamento,
                       const QString& situacao) {
    const Ambiente& a = AMB();
    const bool receber = chave == u"Recibo Contas a Receber";
    const bool quitando = situacao == u"Quitando";
    const QString modoReceber =
        (a.AMB_IMPAUTORCR == u"S" && quitando) ? QStringLiteral("I") : QStringLiteral("T");
    // A receivable being settled with AMB_COPAUTORCR "S" skips the dialog and takes the copies
    // from the settings. Otherwise the dialog appears, and AMB_IMPAUTORCR still decides between
    // "I" and "T".
    if (receber && a.AMB_COPAUTORCR == u"S" && quitando) {
        const QString modo = a.AMB_IMPAUTORCR == u"S" ? QStringLiteral("I") : QStringLiteral("T");
        RELATORIOS(modo, chave, PedidoRelatorio(codigo, valor, dataPagamento, situacao, a.AMB_NROCOPIASRCR));
        return;
    }
    kit::Dialog d(QStringLiteral("fTela_Copias"), receber ? QStringLiteral("Impressão do Recibo de C.Receber")
                                                          : QStringLiteral("Impressão do Recibo de C.Pagar"));
    campoCopias(d, 1);
    d.button("Confirmar", QStringLiteral("   Confirmar")).picture("bmpGravar").action([&](kit::Dialog& dd) {
        const int n = int(dd.num("NCOPIAS"));
        dd.close(1);
        RELATORIOS(receber ? modoReceber : QStringLiteral("T"), chave,
                   PedidoRelatorio(codigo, valor, dataPagamento, situacao, n));
    });
    d.button("Fechar", QStringLiteral("   Fechar")).picture("bmpFechar").cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.exec();
}
