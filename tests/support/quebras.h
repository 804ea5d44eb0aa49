// Where the rows of an 80-column report or document fall on its pages: the
// page-break test comes once before each row, also for rows of two or three
// lines, and a new page starts with its header.
#pragma once

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>

#include "kit/headless.h"

// Rows of `linhas` lines whose first line matches `inicio`, on a report
// with line limit `limite`: every page but the last holds rows until one
// ends on or past the limit line (a row starting on the limit line prints
// whole there), and a row's closing line `fecho` (a line of "=") stays on
// its row's page. Lines are counted as the page routines do: six to the inch,
// the headless printer's 600 dpi.
inline void confereQuebras(const kit::RecordedPageJob& j, const QRegularExpression& inicio, int linhas,
                           int limite, const QString& fecho = QString()) {
    constexpr double fator = 600.0 / 6;
    ASSERT_GE(j.pages, 2) << "the fixture must fill more than one page";
    for (int p = 1; p <= j.pages; ++p) {
        double ultima = -1;
        int rows = 0, fechos = 0;
        for (const kit::PageItem& it : j.items) {
            if (it.kind != kit::PageItem::Text || it.page != p) continue;
            if (inicio.match(it.text).hasMatch()) {
                ultima = it.top / fator;
                ++rows;
            }
            if (!fecho.isEmpty() && it.text == fecho) ++fechos;
        }
        SCOPED_TRACE(QStringLiteral("page %1").arg(p).toStdString());
        ASSERT_GT(rows, 0);
        if (!fecho.isEmpty()) {
            EXPECT_EQ(fechos, rows);
        }
        if (p < j.pages) {
            EXPECT_LE(ultima, limite);
            EXPECT_GE(ultima + linhas - 1, limite) << "the page stopped one row early";
        }
    }
}

// Page `p` of a job from its date line ("dd/mm/yyyy ... Página:000p") on, in
// drawing order: the title, then what the page repeats under it and its
// first lines. Empty when the page has no such line.
inline QStringList daDataEmDiante(const kit::RecordedPageJob& j, int p) {
    const QStringList t = j.pageTexts(p);
    const QString data = QStringLiteral("Página:%1").arg(p, 4, 10, QLatin1Char('0'));
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i].endsWith(data)) return t.mid(i);
    return {};
}

// The lines (six to the inch at 600 dpi) where texts matching `re` start on
// page `p`, top to bottom.
inline QList<double> linhasDe(const kit::RecordedPageJob& j, int p, const QRegularExpression& re) {
    QList<double> out;
    for (const kit::PageItem& it : j.items)
        if (it.kind == kit::PageItem::Text && it.page == p && re.match(it.text).hasMatch())
            out << it.top / (600.0 / 6);
    std::sort(out.begin(), out.end());
    return out;
}

// The lowest line any text of page `p` starts on: an A4 sheet holds about
// 68 lines at six to the inch, so anything below that runs off the paper.
inline double ultimaLinha(const kit::RecordedPageJob& j, int p) {
    double u = 0;
    for (const kit::PageItem& it : j.items)
        if (it.kind == kit::PageItem::Text && it.page == p) u = std::max(u, it.top / (600.0 / 6));
    return u;
}

// Page `p` as a character grid: one text a line (six to the inch at
// 600 dpi), the texts drawn at the left margin laid over each other as the
// paper shows them (bold captions with their values printed over the
// blanks). Texts placed elsewhere (the centred title) are left out.
inline QStringList grade(const kit::RecordedPageJob& j, int p) {
    double margem = -1;
    for (const kit::PageItem& it : j.items)
        if (it.kind == kit::PageItem::Text && it.page == p && (margem < 0 || it.left < margem))
            margem = it.left;
    QStringList out;
    for (const kit::PageItem& it : j.items) {
        if (it.kind != kit::PageItem::Text || it.page != p || std::abs(it.left - margem) > 0.5) continue;
        const int n = int(std::lround(it.top / (600.0 / 6)));
        while (out.size() <= n) out << QString();
        QString& l = out[n];
        if (l.size() < it.text.size()) l = l.leftJustified(it.text.size(), u' ');
        for (qsizetype c = 0; c < it.text.size(); ++c)
            if (it.text[c] != u' ') l[c] = it.text[c];
    }
    for (QString& l : out)
        while (l.endsWith(u' ')) l.chop(1);
    return out;
}
