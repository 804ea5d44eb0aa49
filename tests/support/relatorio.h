// What a report test reads back from the headless script: the page job's
// texts, the report's own lines under its heading, its page count and title,
// and the messages shown. Laid over any fixture that holds the script.
#pragma once

#include <QString>
#include <QStringList>

#include "kit/headless.h"

template <class Pasta>
class LeituraRelatorio : public Pasta {
protected:
    // The last page job, or none.
    const kit::RecordedPageJob* job() const {
        return this->script->pageJobs().isEmpty() ? nullptr : &this->script->pageJobs().last();
    }
    // Every text of a page job (the last unless `n` is given), page after page.
    QStringList textos(int n = -1) const {
        QStringList out;
        const QList<kit::RecordedPageJob>& jobs = this->script->pageJobs();
        if (jobs.isEmpty()) return out;
        const kit::RecordedPageJob& j = n < 0 ? jobs.last() : jobs[n];
        for (int p = 1; p <= j.pages; ++p) out << j.pageTexts(p);
        return out;
    }
    // The texts after the first period line: what the report itself printed.
    QStringList corpo() const {
        const QStringList t = textos();
        int i = 0;
        while (i < t.size() && !t[i].startsWith(QStringLiteral("Período:"))) ++i;
        return t.mid(i + 1);
    }
    int paginas() const { return job() ? job()->pages : 0; }
    QString titulo() const { return job() ? job()->title : QString(); }
    QStringList mensagens() const { return this->script->messageTexts(); }
};
