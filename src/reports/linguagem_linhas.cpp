/*
 * Expands a layout by nested splits, lines at "|", groups at blanks and items at "+"; extra blanks
 * collapse, while an empty line still yields an empty string in the result.
 */
#include "reports/linguagem_linhas.h"

namespace relrep {

QStringList montaItens(const QString& layout, const std::function<QString(const QString&)>& item) {
    QStringList out;
    for (const QString& linha : layout.split(u'|')) {
        QStringList partes;
        for (const QString& grupo : linha.split(u' ', Qt::SkipEmptyParts)) {
            QString s;
            for (const QString& t : grupo.split(u'+')) s += item(t);
            partes << s;
        }
        out << partes.join(u' ');
    }
    return out;
}

QString picture(const QString& escrita) {
    QString x = escrita;
    return x.replace(u'_', u' ');
}

}  // namespace relrep
