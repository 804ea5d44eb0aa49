// The reference list. A new area adds its lines here, in the group of the
// register whose code its table holds (or a new group), with the deletion
// message when a row of it must keep the register from being deleted.
#include "data/referencias.h"

#include "data/catalogo.h"

namespace {

// The parameters start with the register, unlike the members of the struct, so each member is set
// by name. `trocaCodigo` keeps its default of true: an entry with an empty message still takes
// part in code changes.
Referencia r(const char* mestre, const char* alias, int ordem, const char* campo, const QString& exclusao,
             const char* prefixo = "") {
    Referencia x;
    x.mestre = QString::fromLatin1(mestre);
    x.alias = QString::fromLatin1(alias);
    x.ordem = ordem;
    x.campo = QString::fromLatin1(campo);
    x.prefixo = QString::fromLatin1(prefixo);
    x.exclusao = exclusao;
    return x;
}

// The messages hold accented letters in UTF-8; read as Latin-1, the "ã" of "não" would come out as
// two wrong characters.
QString u(const char* s) { return QString::fromUtf8(s); }

// The order of the appends is kept by referenciasA, so it decides which message a deletion shows
// when several tables refer to the same code.
QList<Referencia> monta() {
    QList<Referencia> l;
    // Customers (CLI_Codigo).
    const QString cli = u("Este Cliente não pode ser excluido porque está vinculado a ");
    l << r("CLI", "VB", 3, "VB_CodCli", cli + u("uma ou mais Vendas/O.S."))
      << r("CLI", "FLU", 2, "FLU_CodCli", cli + u("uma ou mais Lançamentos de Fluxo de Caixa."))
      << r("CLI", "ORC", 6, "ORC_CodCli", cli + u("um ou mais Orçamentos."))
      << r("CLI", "REC", 12, "REC_CodCli", cli + u("uma ou mais Contas a Receber."))
      << r("CLI", "CHE", 10, "CHE_CodCli", cli + u("um ou mais Cheques Recebidos."))
      << r("CLI", "ORS", 9, "ORS_CodCli", cli + u("um ou mais Orçamentos de Ordem de Serviço."))
      << r("CLI", "VCO", 6, "VCO_CodCli", cli + u("uma ou mais Vendas Consignadas."))
      << r("CLI", "AVI", 11, "AVI_CodCli", cli + u("uma ou mais Agendamentos de Visitas."))
      // Commissions follow a code change but do not keep a customer.
      << r("CLI", "CCV", 9, "CCV_CodCli", QString());

    // Suppliers (FOR_Codigo).
    const QString forn = u("Este Fornecedor não pode ser excluido porque está vinculado a ");
    l << r("FOR", "MMC", 4, "MMC_CodFor", forn + u("uma ou mais Movimentações de Estoque"))
      << r("FOR", "PDC", 10, "PDC_CodFor", forn + u("um ou mais Pedidos de Compra de Fornecedor"))
      << r("FOR", "PRO", 15, "PRO_CodFor", forn + u("um ou mais Produtos"))
      << r("FOR", "PAG", 11, "PAG_CODFOR", forn + u("uma ou mais Contas a Pagar"))
      << r("FOR", "CEE", 9, "CEE_CodFor", forn + u("um ou mais Cheques Emitidos"));

    // Products (PRO_Codigo, right-aligned in 10).
    const QString pro = u("Este Produto não pode ser excluido porque está vinculado a ");
    // These codes must arrive with their leading blanks, since chaveReferencia does not trim the
    // code of a text field. IVB is sought here in order 5 without a prefix; services use order 3
    // of the same table with "S".
    l << r("PRO", "MMC", 2, "MMC_CodPro", pro + u("uma ou mais Movimentações de Estoque."))
      << r("PRO", "IVB", 5, "IVB_CodPro", pro + u("uma ou mais Vendas/O.S."))
      << r("PRO", "IOR", 3, "IOR_CodPRO", pro + u("um ou mais Orçamentos."))
      << r("PRO", "IPC", 3, "IPC_CodPro", pro + u("um ou mais Pedidos de Compra."))
      << r("PRO", "IVC", 3, "IVC_CodPRO", pro + u("uma ou mais Vendas Consignadas."))
      << r("PRO", "IOO", 5, "IOO_CodPro", pro + u("um ou mais Orçamentos de Ordem de Serviço."));

    // Services (SER_Codigo): sale items of kind "S".
    l << r("SER", "IVB", 3, "IVB_CodPro",
           u("Este Serviço não pode ser excluido porque está vinculado a uma ou mais Vendas/O.S. com "
             "esse Serviço."),
           "S");

    // Salespeople (VEN_Codigo).
    const QString ven = u("Este Vendedor não pode ser excluido porque está vinculado a ");
    l << r("VEN", "CCV", 2, "CCV_CodVen", ven + u("uma ou mais Comissões."))
      << r("VEN", "VB", 5, "VB_CodVen", ven + u("uma ou mais Vendas/O.S."))
      << r("VEN", "ORC", 7, "ORC_CodVen", ven + u("um ou mais Orçamentos."))
      << r("VEN", "REC", 13, "REC_CodVen", ven + u("uma ou mais Contas a Receber."))
      << r("VEN", "PVE", 5, "PVE_CodVen", ven + u("um ou mais pagamentos a vendedores."));

    // Customer, supplier and product groups.
    l << r("GRC", "CLI", 14, "CLI_CodGRU",
           u("Este Grupo de Cliente não pode ser excluido porque está vinculado a um ou mais Clientes"))
      << r("GRF", "FOR", 5, "FOR_CODGRU",
           u("Este Grupo de Fornecedor não pode ser excluido porque está vinculado a um Fornecedor"))
      << r("GRP", "PRO", 3, "PRO_CodGRU",
           u("Este Grupo de Produto não pode ser excluido porque está vinculado a um ou mais Produtos"));

    // Groups and subgroups of payables and receivables, referred to by id.
    for (const auto& [g, s, parc, campoG, campoS, ordG, ordS, lado] :
         {std::tuple{"GPA", "SGP", "PAG", "PAG_IDGPA", "PAG_IDSGP", 13, 14, "pagar"},
          std::tuple{"GRE", "SGR", "REC", "REC_IDGRE", "REC_IDSGR", 16, 17, "receber"}}) {
        // Each pass adds three entries. The first gives GPA held by PAG (order 13, PAG_IDGPA), GPA
        // held by SGP (order 4, SGP_IDGPA) and SGP held by PAG (order 14, PAG_IDSGP); the second
        // does the same for GRE, SGR and REC.
        const QString ld = QString::fromLatin1(lado);
        const QString pre =
            u("Esse grupo de contas a ") + ld + u(" não pode ser excluído pois está vinculado a um ou mais ");
        // The subgroup's field name is put together from both aliases: "SGP" + "_ID" + "GPA". The
        // pointer from constData() lives until the end of this statement, which is enough because
        // r() copies the text.
        l << r(g, parc, ordG, campoG, pre + u("lançamentos de contas a ") + ld + u("."))
          << r(g, s, 4, (QString::fromLatin1(s) + u("_ID") + QString::fromLatin1(g)).toLatin1().constData(),
               pre + u("subgrupos de contas a ") + ld + u("."))
          << r(s, parc, ordS, campoS,
               u("Este subgrupo de contas a ") + ld +
                   u(" não pode ser excluído porque está vinculado a um ou mais lançamentos de contas a ") +
                   ld + u("."));
    }
    return l;
}

}  // namespace

const QList<Referencia>& REFERENCIAS() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const QList<Referencia> l = monta();
    return l;
}

QList<Referencia> referenciasA(const QString& mestre) {
    QList<Referencia> l;
    // The alias must match exactly, capitals included; an unknown one gives an empty list.
    for (const Referencia& x : REFERENCIAS())
        if (x.mestre == mestre) l << x;
    return l;
}

// The type of the key follows the catalogue's definition of the field, because a numeric order
// cannot be sought with text. For a numeric field " 12" gives 12.0 and the prefix is ignored; text
// that is not a number gives 0.
QVariant chaveReferencia(const Referencia& r, const QString& codigo) {
    if (const DefTabela* t = tabelaPorAlias(r.alias))
        for (const engine::FieldDef& f : t->fields)
            if (f.name.compare(r.campo, Qt::CaseInsensitive) == 0 && f.type == engine::FieldType::Numeric)
                return QVariant(codigo.trimmed().toDouble());
    // Also reached when the alias or the field is not in the catalogue. The code is joined
    // untrimmed, so a service stored as "0042" is sought as "S0042".
    return QVariant(r.prefixo + codigo);
}
