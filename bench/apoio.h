// What the benchmark programs share: the data-set scale, filling a table,
// and timing a report printed to a PDF file in a program folder of its own.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>

#include "common/pictures.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "printing/pagina.h"
#include "printing/relatorios.h"

namespace apoio {

// CORVANE_BENCH_SCALE shrinks or grows the large data sets (1 = as the targets say).
inline double escala() {
    bool ok = false;
    const double s = qEnvironmentVariable("CORVANE_BENCH_SCALE").toDouble(&ok);
    return ok && s > 0 ? s : 1.0;
}

inline QString cod(int i, int w) { return QStringLiteral("%1").arg(i, w, 10, QLatin1Char('0')); }

// Appends `linhas` rows to a table opened exclusive, each filled by `campos`.
inline void preenche(const char* arquivo, int linhas,
                     const std::function<void(engine::Table&, int)>& campos) {
    auto t = engine::Table::open(QString::fromLatin1(arquivo) + QStringLiteral(".DBF"),
                                 engine::OpenMode::Exclusive);
    for (int i = 1; i <= linhas; ++i) {
        t->append();
        campos(*t, i);
    }
    t->unlock();
}

// The date of row i: the first `noDia` rows fall on `dia`, the others spread
// over three years around it (never on `dia`).
inline QDate dataDe(int i, const QDate& dia, int noDia) {
    if (i <= noDia) return dia;
    QDate d = dia.addDays(i % 1100 - 550);
    return d == dia ? d.addDays(1) : d;
}

// Best of `vezes` runs of a report key to a PDF file, in seconds.
inline double mede(const QString& chave, const PedidoRelatorio& p, const QString& pdf, int vezes = 3) {
    double melhor = 1e9;
    for (int i = 0; i < vezes; ++i) {
        DIRECIONA_PDF(pdf);
        const auto t0 = std::chrono::steady_clock::now();
        RELATORIOS(QStringLiteral("T"), chave, p);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        DIRECIONA_PDF(QString());
        melhor = std::min(melhor, s);
    }
    return melhor;
}

// A fresh program folder holding the data set `monta(grande)` writes.
struct PastaBench {
    QTemporaryDir dir;
    QString anterior = QDir::currentPath();
    PastaBench(bool grande, const std::function<void(bool)>& monta) {
        QDir::setCurrent(dir.path());
        resetAMB();
        AMB_PADROES();
        DEFINEPICTURES();
        monta(grande);
    }
    ~PastaBench() {
        CLOSE_ALL();
        QDir::setCurrent(anterior);
    }
};

}  // namespace apoio
