// Stock level, valuation and minimum-stock reports: what is in stock now.
#pragma once

#include <QString>

void RIESTQ(const QString& modo, const QString& variante);
void RIESTQ2(const QString& modo, const QString& variante);
void RIESTQ3(const QString& modo, const QString& variante);
void RIESTQ4(const QString& modo, const QString& variante);
void RIESTQ5(const QString& modo, const QString& variante);
void RIESTQ6(const QString& modo, const QString& variante);
void RIESTQ7(const QString& modo, const QString& variante);
void RIESTQGRP1(const QString& modo, const QString& variante);
void RIESTQGRP2(const QString& modo, const QString& variante);
void RIESTQGRP3(const QString& modo, const QString& grupo, const QString& variante);
void RIESTQGRP4(const QString& modo, const QString& grupo, const QString& variante);
void RESTMIN(const QString& modo, const QString& variante);
void RESTMIN2(const QString& modo, const QString& variante);
void RESTMINGRP(const QString& modo, const QString& variante);
void RESTMINUMGRP(const QString& modo, const QString& variante, const QString& grupo);

// Registers the routines above by name for the report router.
void registraRelatoriosEstoque();
