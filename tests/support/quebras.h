// Where the rows of an 80-column report fall on its pages: the page-break
// test comes once before each row, also for rows of two or three lines.
#pragma once

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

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
