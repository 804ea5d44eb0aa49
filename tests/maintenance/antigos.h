// Data sets in the layouts of older releases, written with the engine from
// the layouts the upgrade steps imply, for the upgrade tests and the bench.
#pragma once

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include "data/ambiente.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "engine/table.h"
#include "maintenance/atualiza.h"

namespace antigos {

// QDir::filePath puts in the separator, so `pasta` works with or without a trailing slash. The
// upper-case .DBF matters on case-sensitive file systems.
inline QString arquivo(const QString& pasta, const QString& tabela) {
    return QDir(pasta).filePath(tabela + QStringLiteral(".DBF"));
}

// Every master table of the data folder in the layout of `versao` (a text of
// VERSOES_ANTIGAS()), empty, and VERSAO.DBF holding that version.
inline void criaConjunto(const QString& pasta, const QString& versao) {
    REGISTRA_FUNCOES_INDICE();
    QDir().mkpath(pasta);
    // The position in the list selects the layout, so `versao` must match an entry exactly:
    // indexOf gives -1 for any other text.
    const int idx = manut::VERSOES_ANTIGAS().indexOf(versao);
    for (const DefTabela& t : CATALOGO()) {
        if (t.folder != Pasta::Dados) continue;
        // Taken by value, because the password column may be cut from this copy below.
        QList<engine::FieldDef> campos = manut::LAYOUT_NA_VERSAO(t.file, idx);
        // Older releases had no hashed passwords: that column is this program's own.
        if (t.file == QLatin1String("USU00"))
            campos.removeIf([](const engine::FieldDef& f) { return f.name == QLatin1String("USU_Hash"); });
        // An empty field list means the release has no such table. No file is made then, so an
        // upgrade starts from a folder that really lacks it.
        if (!campos.isEmpty()) engine::Table::create(arquivo(pasta, t.file), campos);
    }
    // Made by hand with a single column 30 characters wide, which the version text has to fit.
    engine::Table::create(arquivo(pasta, QStringLiteral("VERSAO")),
                          {{QStringLiteral("VERSAO"), engine::FieldType::Character, 30, 0}});
    auto v = engine::Table::open(arquivo(pasta, QStringLiteral("VERSAO")), engine::OpenMode::Exclusive);
    v->append();
    v->setValue(QStringLiteral("VERSAO"), versao);
    v->commit();
}

// Appends one row (fields missing from the old layout are left out);
// `apagada` flags it deleted.
inline void linha(const QString& pasta, const QString& tabela, const QVariantMap& campos,
                  bool apagada = false) {
    // The table is opened anew for each row, in exclusive mode, so a caller must not hold it open
    // itself. It must already exist, since only missing fields are tolerated, not a missing table.
    auto t = engine::Table::open(arquivo(pasta, tabela), engine::OpenMode::Exclusive);
    t->append();
    // A name unknown to the table is dropped silently. This lets one row serve several layouts,
    // but a misspelt field name also goes unnoticed.
    for (auto it = campos.begin(); it != campos.end(); ++it)
        if (t->fieldExists(it.key())) t->setValue(it.key(), it.value());
    t->commit();
    // Flagged only after the commit, so the deleted row still carries its values in the file.
    if (apagada) t->deleteRow();
}

// A small company with a bit of everything the steps convert.
inline void povoa(const QString& pasta) {
    // Expects the tables from criaConjunto. Rows are appended on every call, so a second call on
    // the same folder doubles them.
    linha(pasta, "EMP00", {{"EMP_Codigo", "001"}, {"EMP_Nome", "LOJA DO ZE LTDA"}});
    linha(pasta, "CAB00", {{"CAB_800", "VELHO"}, {"CAB_801", "RUA A, 1"}, {"CAB_401", "RUA A"}});
    linha(pasta, "USU00", {{"USU_Codigo", "0001"}, {"USU_Nome", "ANA"}, {"USU_Login", "ana"}});
    linha(pasta, "USU00", {{"USU_Codigo", "0002"}, {"USU_Nome", "BETO"}, {"USU_Login", "beto"}});
    // Both users get the same two permissions, four rows in all; PER_CodUSU repeats the USU_Codigo
    // values above.
    for (const char* c : {"0001", "0002"}) {
        linha(pasta, "PER00",
              {{"PER_CodUSU", c},
               {"PER_CodMOD", "3.1.2"},
               {"PER_Desc", "Faturamento->Vendas->Continuar"},
               {"PER_Ativo", "S"}});
        linha(pasta, "PER00",
              {{"PER_CodUSU", c},
               {"PER_CodMOD", "5.5"},
               {"PER_Desc", "Utilitários->Antigo"},
               {"PER_Ativo", "S"}});
    }
    linha(pasta, "CLI00", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "MARIA"}});
    const QDate d(2010, 3, 1);
    // A finalised sale on instalments with interest, one in cash, one deleted.
    linha(pasta, "VB00",
          {{"VB_Codigo", "0000000001"},
           {"VB_CodCli", "000001"},
           {"VB_Data", d},
           {"VB_Situ", "F"},
           {"VB_FormaP", "P"},
           {"VB_VS", "V"},
           {"VB_ValorP", 1000.0},
           {"VB_Entrada", 0.0},
           {"VB_NPar", 2},
           {"VB_JUROS", 2.0}});
    linha(pasta, "VB00",
          {{"VB_Codigo", "0000000002"},
           {"VB_CodCli", "000001"},
           {"VB_Data", d},
           {"VB_Situ", "A"},
           {"VB_FormaP", "V"},
           {"VB_VS", "V"},
           {"VB_ValorP", 50.0}});
    // Carries the same "F" as the first sale, so only the deletion flag keeps it from counting as
    // another finalised one.
    linha(pasta, "VB00", {{"VB_Codigo", "0000000003"}, {"VB_Data", d}, {"VB_Situ", "F"}, {"VB_VS", "V"}},
          true);
    // The two instalments of sale 0000000001, tied to it by REC_DOC: 2 x 515.1 = 1030.2, against
    // 1000.0 before interest. This one is partly paid, leaving 515.1 - 200.0 = 315.1.
    linha(pasta, "REC00",
          {{"REC_Codigo", "0000000001"},
           {"REC_Valor", 515.1},
           {"REC_VPago", 200.0},
           {"REC_DPAGTO", QDate(2010, 4, 1)},
           {"REC_CodCli", "000001"},
           {"REC_DOC", "0000000001"},
           {"REC_Mod", "V"},
           {"REC_TOTAL", 1030.2}});
    // The unpaid instalment: REC_VPago and REC_DPAGTO are left unset, to cover rows with no
    // payment.
    linha(pasta, "REC00",
          {{"REC_Codigo", "0000000002"},
           {"REC_Valor", 515.1},
           {"REC_CodCli", "000001"},
           {"REC_DOC", "0000000001"},
           {"REC_Mod", "V"},
           {"REC_TOTAL", 1030.2}});
    // CCV_Valor is 1% of the instalment: 515.1 x 0.01 = 5.151, kept as 5.15. CCV_CodVen points to
    // the VEN00 row added last; the order is free, as linha checks no references.
    linha(pasta, "CCV00",
          {{"CCV_CodVen", "0001"},
           {"CCV_Doc", "0000000001"},
           {"CCV_OP", "V"},
           {"CCV_ValorT", 515.1},
           {"CCV_Valor", 5.15}});
    // Partly paid, with 300.0 - 120.0 = 180.0 still open; the next row has no payment at all.
    linha(pasta, "PAG00",
          {{"PAG_Codigo", "0000000001"},
           {"PAG_Valor", 300.0},
           {"PAG_VPago", 120.0},
           {"PAG_DPAGTO", QDate(2011, 5, 2)},
           {"PAG_CODFOR", "000001"}});
    linha(pasta, "PAG00", {{"PAG_Codigo", "0000000002"}, {"PAG_Valor", 80.0}, {"PAG_CODFOR", "000001"}});
    linha(pasta, "PDC00", {{"PDC_Codigo", "000001"}, {"PDC_Situ", "E"}, {"PDC_DEnt", QDate(2010, 6, 1)}});
    linha(pasta, "IVB00",
          {{"IVB_CodVB", "0000000001"}, {"IVB_CodPro", "P1"}, {"IVB_Tipo", "P"}, {"IVB_VS", "V"}});
    // The blanks around P are part of the data, so a step comparing this field with a bare "P" has
    // to trim it first.
    linha(pasta, "CEE00", {{"CEE_Codigo", "0000000001"}, {"CEE_MOD", " P "}});
    // The code is a number here, unlike the zero-padded texts of the other tables.
    linha(pasta, "CBA00", {{"CBA_Codigo", 1}, {"CBA_Desc", "Pimaco A4355-3 Colunas-27 etiquetas p/página"}});
    linha(pasta, "OBSFVB", {{"OBSF801", "OBRIGADO PELA PREFERENCIA"}});
    linha(pasta, "VEN00", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "VENDEDOR"}});
}

}  // namespace antigos
