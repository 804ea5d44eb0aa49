// Builders used by the register descriptions.
#pragma once

#include <functional>

#include "engine/table.h"
#include "screens/cadastro.h"
#include "screens/reg_util.h"

namespace reg {

inline Coluna col(const QString& header, const QString& field, const QString& picture = QString(),
                  int width = 0) {
    return Coluna{.header = header,
                  .valor = [field](engine::Table& t) { return t.value(field); },
                  .picture = picture,
                  .largura = width,
                  .campo = field};
}

inline Coluna colFn(const QString& header, kit::CellFn fn, const QString& picture = QString(),
                    int width = 0) {
    return Coluna{
        .header = header, .valor = std::move(fn), .picture = picture, .largura = width, .campo = QString()};
}

inline Campo txt(const QString& id, const QString& rotulo, const QString& pagina = QString()) {
    Campo c;
    c.id = id;
    c.rotulo = rotulo;
    c.pagina = pagina;
    return c;
}

inline Campo num(const QString& id, const QString& rotulo, const QString& picture,
                 const QString& pagina = QString()) {
    Campo c = txt(id, rotulo, pagina);
    c.tipo = kit::FieldKind::Number;
    c.picture = picture;
    return c;
}

inline Campo data(const QString& id, const QString& rotulo, const QString& pagina = QString(),
                  bool hoje = false) {
    Campo c = txt(id, rotulo, pagina);
    c.tipo = kit::FieldKind::Date;
    if (hoje) c.padrao = [] { return QVariant(QDate::currentDate()); };
    return c;
}

inline Campo memo(const QString& id, const QString& rotulo, const QString& pagina = QString(),
                  int linhas = 4) {
    Campo c = txt(id, rotulo, pagina);
    c.tipo = kit::FieldKind::Memo;
    c.linhas = linhas;
    return c;
}

inline Campo combo(const QString& id, const QString& rotulo, const QStringList& itens,
                   const QStringList& letras, int outro, const QString& pagina = QString()) {
    Campo c = txt(id, rotulo, pagina);
    c.tipo = kit::FieldKind::Combo;
    c.itens = itens;
    c.letras = letras;
    c.itemOutro = outro;
    return c;
}

inline Campo exibe(const QString& id, const QString& rotulo, const QString& pagina = QString(),
                   int largura = 50) {
    Campo c = txt(id, rotulo, pagina);
    c.tipo = kit::FieldKind::ReadOnly;
    c.soExibe = true;
    c.largura = largura;
    return c;
}

// A code field with its lookup: F5 and the "..." button beside it open the
// lookup, which writes the code back, then `pega` shows the name; `pega` is
// also the check on leaving the field.
inline Campo codigoComBusca(const QString& id, const QString& rotulo, int zeros, const QString& ladoId,
                            const std::function<bool(kit::Dialog&)>& pega,
                            const std::function<void(kit::Dialog&)>& busca,
                            const QString& pagina = QString()) {
    Campo c = txt(id, rotulo, pagina);
    c.zeros = zeros;
    c.valid = pega;
    c.ladoId = ladoId;
    c.ladoCaption = QStringLiteral("...");
    c.lado = [id, pega, busca](kit::Dialog& dd) {
        busca(dd);
        dd.setFocusNow(id);
        pega(dd);
    };
    c.f5 = c.lado;
    return c;
}

// Text-length warning of the note fields (the text itself is cut only by the field).
void testaTam(int maximo, const QString& texto);

// CPF/CNPJ check of customers and suppliers; `ajuste` is the setting that
// turns it on ("N" = anything accepted).
bool checaDocumento(QString& texto, const QString& quando, const QString& ajuste);
// Uniqueness of the CPF/CNPJ digits in `ordem` of `alias`.
bool checaDocumentoUnico(QString& texto, const QString& codigo, Modo modo, const QString& quando,
                         const QString& ajuste, const QString& alias, int ordem, const QString& campoCodigo,
                         const QString& campoNome, const QString& mensagem);
// Code-change dialog shared by customers and products.
struct TrocaCodigo {
    QString titulo;
    QString picture;
    std::function<QString(const QString&)> normaliza;
    std::function<bool(QString&)> checaSair;  // on leaving the new code
    std::function<bool(const QString&, const QString&)> grava;
};
void dialogoTrocaCodigo(const TrocaCodigo& t, const QString& antigo);

// "Informação" title of most boxes.
inline const QString& INFO() {
    static const QString s = QStringLiteral("Informação");
    return s;
}

}  // namespace reg
