"""Reads and writes DBF tables with Debian's independent Python libraries,
so the engine's files can be checked against a reader and a writer it did
not produce.

  dbf_interop.py read  <table>   prints the table as JSON (python3-dbfread)
  dbf_interop.py write <table>   creates a table with fixed rows (python3-dbf)
"""
import datetime
import json
import sys


def read(path):
    from dbfread import DBF
    table = DBF(path, encoding="cp1252", char_decode_errors="strict", load=True)
    out = {
        "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
        "records": [],
        "deleted": [],
    }
    def plain(v):
        if isinstance(v, (datetime.date, datetime.datetime)):
            return v.isoformat()
        return v
    for rec in table.records:
        out["records"].append({k: plain(v) for k, v in rec.items()})
    for rec in table.deleted:
        out["deleted"].append({k: plain(v) for k, v in rec.items()})
    json.dump(out, sys.stdout, ensure_ascii=True)


def write(path):
    import dbf
    table = dbf.Table(path, "CODIGO C(6); NOME C(40); VALOR N(14,2); DATA D; ATIVO L",
                      dbf_type="db3", codepage="cp1252")
    table.open(dbf.READ_WRITE)
    table.append(("000001", "Conceição", 1234.5, dbf.Date(2016, 12, 28), True))
    table.append(("000002", "Ação € “x”", -0.25, None, False))
    table.append(("000003", "apagado", 0, dbf.Date(2000, 2, 29), None))
    dbf.delete(table[2])
    table.close()


if __name__ == "__main__":
    {"read": read, "write": write}[sys.argv[1]](sys.argv[2])
