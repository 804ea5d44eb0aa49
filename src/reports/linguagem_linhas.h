// The reports' line-layout language: a detail line written as data. Items
// are joined by one blank (" ") or by nothing ("+"), lines are separated
// by "|"; each report turns an item into its text. The instalment layouts
// L1 to L25 and the stock-movement lines are written in it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace relrep {

// The lines of `layout`, with `item` turning one item into its text.
QStringList montaItens(const QString& layout, const std::function<QString(const QString&)>& item);
// A picture written inside an item, where "_" stands for a blank.
QString picture(const QString& escrita);

}  // namespace relrep
