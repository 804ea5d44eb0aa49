// The item lines that the service-order voucher and the service quote print
// alike at 48 and 40 columns.
#pragma once

#include <QString>
#include <QStringList>

#include "docscreens/impressao.h"

struct Relatorio;

namespace impos {

using Item = tdoc::LinhaProduto;

// One item at 48/40 columns: one line, or two with `duas` (the second holds
// quantity, unit value and total). `naLargura` cuts the two lines at the width.
QStringList linhaItem(const Item& it, int w, bool duas, bool local, bool naLargura);

// The item block's column captions between two rules: `cab80` at 80
// columns; at 40 columns in two lines, `valores40` is the second caption line.
void cabecalhoItens(Relatorio& R, int w, bool duas, bool local, const QString& cab80,
                    const QString& valores40);

}  // namespace impos
