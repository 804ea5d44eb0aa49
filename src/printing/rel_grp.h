// Listings of the customer, supplier and product groups, by code or by
// description.
#pragma once

#include <QString>

// `variante`: "Codigo" (order 1) or "Desc" (order 2).
void REL_GRC(const QString& modo, const QString& variante);
void REL_GRF(const QString& modo, const QString& variante);
void REL_GRP(const QString& modo, const QString& variante);
