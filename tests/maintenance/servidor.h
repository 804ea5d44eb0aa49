// A local HTTP server for the release-check tests: canned answers by path,
// every request recorded, one path that never answers (for time-outs).
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

// Serves canned HTTP replies on a loopback port and keeps the bytes of each complete request for a
// test to inspect. Each socket gathers its data in a buffer of its own, and atende runs on every
// arrival until headers and body are whole; it then records the request, looks up the reply by
// path, writes it and closes. All of this runs from Qt signals, so nothing is answered unless the
// thread's event loop runs.
struct RespostaTeste {
    int status = 200;
    QByteArray corpo;
    QByteArray cabecalhos;    // extra header lines, each ending in CR LF
    bool semTamanho = false;  // no Content-Length header
};

class ServidorTeste : public QObject {
public:
    QMap<QByteArray, RespostaTeste> respostas;  // by path
    QList<QByteArray> pedidos;                  // request line + headers + body, as received
    QByteArray caminhoMudo = "/mudo";           // never answered

    ServidorTeste() {
        // Port 0 lets the system pick a free port, which endereco() then reports.
        servidor.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = servidor.nextPendingConnection()) {
                auto* buf = new QByteArray;
                QObject::connect(s, &QTcpSocket::disconnected, s, [s, buf] {
                    delete buf;
                    s->deleteLater();
                });
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf] { atende(s, *buf); });
            }
        });
    }
    QString endereco() const { return QStringLiteral("http://127.0.0.1:%1").arg(servidor.serverPort()); }

private:
    void atende(QTcpSocket* s, QByteArray& buf) {
        buf += s->readAll();
        const int fim = buf.indexOf("\r\n\r\n");
        if (fim < 0) return;
        const QByteArray cab = buf.left(fim);
        int tamanho = 0;
        // Splitting on LF leaves a CR at each line's end; trimmed() drops it before toInt().
        for (const QByteArray& l : cab.split('\n'))
            if (l.toLower().startsWith("content-length:")) tamanho = l.mid(15).trimmed().toInt();
        // With the blank line found at byte 40 and a Content-Length of 5, the request is whole at
        // 40 + 4 + 5 = 49 bytes.
        if (buf.size() < fim + 4 + tamanho) return;
        pedidos << buf.left(fim + 4 + tamanho);
        const QList<QByteArray> linha = cab.left(cab.indexOf("\r\n")).split(' ');
        const QByteArray metodo = linha.value(0), caminho = linha.value(1);
        buf.clear();
        // The request is already recorded, and the socket stays open so the client waits.
        if (caminho == caminhoMudo) return;
        const RespostaTeste r =
            respostas.value(caminho, RespostaTeste{404, "<html>Not Found</html>", {}, false});
        QByteArray out =
            "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nConnection: close\r\n" + r.cabecalhos;
        // Without a length, the client learns where the body ends from the close below.
        if (!r.semTamanho) out += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
        out += "\r\n";
        if (metodo != "HEAD") out += r.corpo;
        s->write(out);
        s->disconnectFromHost();
    }
    QTcpServer servidor;
};
