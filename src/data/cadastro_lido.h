// A register's record (customer, supplier, product, salesperson, service) as
// a screen's code field found it. Several stations share the registers:
// between the lookup and the save another station may change the record's
// code ("Alterar Código"), or delete it and register another under the same
// code. A save that writes the code keeps to the record the screen showed:
// it locks that record in its unit, so a code change waits for it or it for
// the code change, and writes the record's code as it stands then, or is
// refused in words when the record is gone (fin::travaCadastro).
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>

namespace engine {
class Table;
}

// The registers' tables in `pasta` (paths) when it is the data folder: the
// tables whose guard every unit of work there takes shared from its start
// (engine::UnitOfWork::setGuardedTables), and that a code change or a
// deletion of one of their records takes exclusively. So no unit reads or
// writes a register's codes while one is changing, and a record a unit found
// keeps its code, and stays on file, to the unit's end.
QStringList cadastrosGuardados(const QString& pasta);

// What the save needs to know of a register: its table, the fields of its
// code and name, how its code is kept, and its name in messages.
struct TipoCadastro {
    QString alias;        // "CLI"
    QString campoCodigo;  // "CLI_Codigo"
    QString campoNome;    // "CLI_Nome"
    int largura = 0;      // zero-filled to this width; 0: right-aligned in 10 (products)
    QString nome;         // "cliente"
};
// The register of `alias` ("CLI", "FOR", "PRO", "VEN", "SER"), or null.
const TipoCadastro* tipoCadastro(const QString& alias);

class CadastroLido {
public:
    // No reading by accident: every caller says which kind it has.
    CadastroLido() = delete;
    CadastroLido(std::nullptr_t) = delete;

    // The current row of `t`, a table of register `alias`, where the code
    // field found it.
    static CadastroLido achado(const QString& alias, const engine::Table& t);
    // A code field left blank: nothing chosen, nothing to check.
    static CadastroLido nenhum(const QString& alias);
    // No screen looked the code up (a routine called directly, a code taken
    // from a stored row): the record that holds `codigo` when the save runs.
    static CadastroLido semTela(const QString& alias, const QString& codigo);

    const QString& alias() const { return alias_; }
    // As typed or stored; blank when nothing was chosen.
    const QString& codigo() const { return codigo_; }
    // The name the screen showed beside the code (empty without a screen).
    const QString& nome() const { return nome_; }
    // The record number the screen found (0 without a screen).
    int registro() const { return registro_; }
    bool vazio() const { return codigo_.trimmed().isEmpty(); }
    bool daTela() const { return registro_ > 0; }

    bool operator==(const CadastroLido&) const = default;

private:
    CadastroLido(const QString& alias, const QString& codigo, const QString& nome, int registro)
        : alias_(alias), codigo_(codigo), nome_(nome), registro_(registro) {}

    QString alias_;
    QString codigo_;
    QString nome_;
    int registro_ = 0;
};

// The words of a save refused because the record `lido` stands for was
// deleted at another station while its screen was open; `outro`, the name of
// the record registered under its code since (empty when none).
QString textoCadastroExcluido(const CadastroLido& lido, const QString& outro);
