// Register listings: customers (contacts, lists, inactive, birthdays, one
// city or every city, by group, the record form), suppliers, products and
// services. The group listings are in printing/rel_grp.cpp.
#include "base/pictures.h"
#include "data/ambiente.h"
#include "reports/comum.h"

using namespace rel;
using namespace relrep;

namespace {

// Turns a routine key and its string arguments into a printed register listing. registraListagens
// binds the keys to the functions of the unnamed namespace; these open their tables, build an
// EsqueletoRelatorio, walk the rows through a Faixa in a chosen order and end with finaliza. Where
// confere guards a listing, a false result makes the function return before any row is printed.
// Listings that regroup or reorder rows first copy them into the shared scratch table TRE00, which
// must be cleared before it is filled, and then print from one of its orders. Customer data
// travels as a Contato, so one layout function serves both sources.
const QString INFO = QStringLiteral("Informação");
// A rule as wide as the 80-column line that the layouts here are measured against.
const QString IGUAIS = QString(80, u'=');

// What a contact block prints of a customer, read from CLI00 or TRE00.
struct Contato {
    // The member order is a contract: deCliente and deTRE fill the struct by position, and since
    // every member is a QString the compiler would not notice two swapped values. A new member has
    // to be added at the same place in both.
    QString codigo, nome, email, fone, contato, rua, numero, bairro, cidade, cep, cnpj, rg, celular,
        complemento;
};

// Reads the row the table currently stands on, with no cutting; widths are applied later by
// contato or deTRE. The field names follow the member order of Contato, not that of the table.
Contato deCliente(engine::Table& t) {
    const auto f = [&](const char* n) { return t.str(n); };
    return {f("CLI_Codigo"), f("CLI_Nome"),   f("CLI_Email"),  f("CLI_Fone1"), f("CLI_Contat"),
            f("CLI_Ender"),  f("CLI_Numero"), f("CLI_Bairro"), f("CLI_Cid"),   f("CLI_CEP"),
            f("CLI_CNPJ"),   f("CLI_Insc"),   f("CLI_Celula"), f("CLI_Comple")};
}

// The customer's fields in a scratch row (the by-group and by-city lists).
void paraTRE(LinhaTRE& l, const Contato& c) {
    l.TRE_Codigo = c.codigo;
    l.TRE_Desc[2] = c.nome;
    // The e-mail is shortened on the way in, so deTRE can take slot 3 as it stands.
    l.TRE_Desc[3] = c.email.left(45);
    l.TRE_Desc[4] = c.fone;
    l.TRE_Desc[5] = c.contato;
    l.TRE_Desc[6] = c.rua;
    l.TRE_Desc[7] = c.numero;
    l.TRE_Desc[8] = c.bairro;
    l.TRE_Desc[9] = c.cidade;
    l.TRE_Desc[10] = c.cep;
    l.TRE_Desc[11] = c.cnpj;
    l.TRE_Desc[12] = c.rg;
    l.TRE_Desc[13] = c.celular;
    l.TRE_Desc[14] = c.complemento;
}

// The inverse of paraTRE: slot n goes back to the member it came from, now limited to its print
// width through corta. Name and e-mail pass unchanged. It fits rows written by paraTRE only; the
// supplier listing gives the same slots other meanings.
Contato deTRE(const LinhaTRE& l) {
    return {l.TRE_Codigo.left(6),
            l.TRE_Desc[2],
            l.TRE_Desc[3],
            corta(l.TRE_Desc[4], 15),
            corta(l.TRE_Desc[5], 20),
            corta(l.TRE_Desc[6], 40),
            corta(l.TRE_Desc[7], 10),
            corta(l.TRE_Desc[8], 25),
            corta(l.TRE_Desc[9], 25),
            corta(l.TRE_Desc[10], 10),
            corta(l.TRE_Desc[11], 18),
            corta(l.TRE_Desc[12], 20),
            corta(l.TRE_Desc[13], 15),
            corta(l.TRE_Desc[14], 25)};
}

// The contact lines of variants "I" to "IV" (and "Lista"); `semCidade`
// for the city lists, whose third line drops the city.
QStringList contato(const Contato& c, const QString& v, bool semCidade = false) {
    // The widths add up to the line: 6 + 1 + 41 + 1 + 15 + 1 + 15 = 80. The column headings in
    // REL_CLI and porGrupo are spaced to match, so a width changed here must be changed there too.
    if (v == u"Lista")
        return {c.codigo.left(6) + u' ' + corta(c.nome, 41) + u' ' + corta(c.fone, 15) + u' ' +
                corta(c.celular, 15)};
    const QString nome = QStringLiteral("Nome:") + c.nome + QStringLiteral(" Telefone:") + corta(c.fone, 15);
    if (v == u"I")
        return {nome, QStringLiteral("Contato:") + corta(c.contato, 20) + QStringLiteral(" Email:") +
                          c.email.left(45)};
    // The contact is held to 10 characters here, against 20 in variant "I", because street and
    // number share its line.
    const QString cont = QStringLiteral("Contato:") + corta(c.contato, 10) + QStringLiteral(" Ender.:") +
                         c.rua + QStringLiteral(" N.:") + c.numero;
    const QString bairro = semCidade ? QStringLiteral("Bairro:") + c.bairro + QStringLiteral(" CEP:") + c.cep
                                     : QStringLiteral("Bairro:") + c.bairro + QStringLiteral(" Cidade:") +
                                           c.cidade + QStringLiteral(" CEP:") + c.cep;
    if (v == u"IV") return {nome, cont, QStringLiteral("Complemento:") + c.complemento, bairro};
    QStringList out{nome, cont, bairro};
    if (v == u"III") out << QStringLiteral("CNPJ/CPF:") + c.cnpj + QStringLiteral(" I.Estadual/R.G.:") + c.rg;
    return out;
}

// One customer's row: the page-break test comes once, before it.
void imprime(EsqueletoRelatorio& r, const QStringList& linhas) { r.linhas(linhas); }

// Only an exact "A" counts as active. A row with a blank or unexpected status is left out of the
// active listings, and REL_CLII, which looks for "I", does not show it either.
bool ativo(engine::Table& t) { return t.str(QStringLiteral("CLI_AI")) == u"A"; }

// Looks at the whole table in order 1, whatever the status of its rows. A customer table holding
// nothing but inactive records is therefore not empty here, and the caller goes on to a listing
// that may have no rows.
bool tabelaVazia(engine::Table& t) {
    Faixa f(t, 1);
    return f.vazia();
}

// --- customers -----------------------------------------------------------------

void R_CLICONTATO(const QString& modo, const QString& v) {
    Tabelas tab({QStringLiteral("CLI")});
    EsqueletoRelatorio r(
        modo, (v == u"I" ? QStringLiteral(" ") : QString()) + QStringLiteral("Lista de Contatos ") + v);
    r.abre();
    Faixa f(tab[QStringLiteral("CLI")], 2);
    f.paraCada([&](engine::Table& t) {
        if (ativo(t)) imprime(r, contato(deCliente(t), v));
    });
    r.finaliza();
}

void REL_CLI(const QString& modo, const QString& v) {
    Tabelas tab({QStringLiteral("CLI")});
    // One flag decides title and table order together, so they cannot disagree; any value other
    // than "Codigo" means by name.
    const bool codigo = v == u"Codigo";
    EsqueletoRelatorio r(
        modo,
        codigo ? QStringLiteral(" Lista de Clientes (Ordenado por Código)")
               : QStringLiteral("Lista de Clientes (Ordenado por Nome)"),
        QStringLiteral("Código Nome                                      Telefone        Celular"));
    Faixa f(tab[QStringLiteral("CLI")], codigo ? 1 : 2);
    // The test counts inactive customers too, as it runs before the filter in the loop below. The
    // message appears only when the table has no rows.
    if (!r.confere(!f.vazia(), QStringLiteral("Nenhum Cliente Cadastrado"))) return;
    r.abre();
    f.paraCada([&](engine::Table& t) {
        if (ativo(t)) imprime(r, contato(deCliente(t), QStringLiteral("Lista")));
    });
    r.finaliza();
}

// Walks the table twice through the same Faixa: once to learn whether any customer is inactive, so
// that the right message can be given before anything is printed, and once to print.
void REL_CLII(const QString& modo) {
    Tabelas tab({QStringLiteral("CLI")});
    EsqueletoRelatorio r(
        modo, QStringLiteral(" Lista de Clientes Inativos"),
        QStringLiteral("Código Nome                                      Motivo da Inatividade"));
    Faixa f(tab[QStringLiteral("CLI")], 2);
    if (!r.confere(!f.vazia(), QStringLiteral("Nenhum Cliente Cadastrado"))) return;
    bool algum = false;
    // The || skips the field read once a match is found, though the walk itself goes on to the
    // last row.
    f.paraCada([&](engine::Table& t) { algum = algum || t.str(QStringLiteral("CLI_AI")) == u"I"; });
    if (!r.confere(algum, QStringLiteral("Nenhum Cliente Inativo Encontrado"))) return;
    f.paraCada([&](engine::Table& t) {
        if (t.str(QStringLiteral("CLI_AI")) != u"I") return;
        // 6 + 1 + 41 + 1 + 31 = 80 columns for a six-character code, name and reason, in line with
        // the heading above.
        r.linha(t.str(QStringLiteral("CLI_Codigo")) + u' ' + corta(t.str(QStringLiteral("CLI_Nome")), 41) +
                u' ' + corta(t.str(QStringLiteral("CLI_MI")), 31));
    });
    r.finaliza();
}

// Lists the active customers born in month `mes`, whatever the year. `dois` selects a five-line
// block per customer instead of one row; the column heading is dropped then, since the block
// carries its own captions.
void aniversariantes(const QString& modo, const QString& mes, bool dois) {
    Tabelas tab({QStringLiteral("CLI")});
    EsqueletoRelatorio r(
        modo, QStringLiteral("Relatório de Aniversariantes do Mês"),
        dois ? QString()
             : QStringLiteral(
                   "Código Nome                                           Telefone        Data Nasc."));
    r.linhasPeriodo({QStringLiteral("Mês:") + mes});
    engine::Table& cli = tab[QStringLiteral("CLI")];
    if (!r.confere(!tabelaVazia(cli), QStringLiteral("Nenhum Cliente Cadastrado"))) return;
    r.abre();
    // toInt accepts a leading zero, so "03" and " 3 " both give 3. Text that is not a number gives
    // 0, which matches no valid date and leaves the listing without rows.
    const int m = mes.trimmed().toInt();
    Faixa f(cli, 11);
    f.paraCada([&](engine::Table& t) {
        const QDate nasc = t.date(QStringLiteral("CLI_DNasc"));
        // The isValid test is needed besides the month comparison: QDate::month() returns 0 for an
        // invalid date, so when `mes` also came out as 0 every customer without a birth date would
        // match.
        if (!ativo(t) || !nasc.isValid() || nasc.month() != m) return;
        const auto s = [&](const char* n) { return t.str(n); };
        if (!dois) {
            r.linha(s("CLI_Codigo") + u' ' + corta(s("CLI_Nome"), 46) + u' ' + s("CLI_Fone1") + u' ' +
                    data(nasc));
            return;
        }
        // The five lines go out in one call, so the page-break test is made once for the block
        // rather than line by line.
        r.linhas(
            {QStringLiteral("Código:") + s("CLI_Codigo") + QStringLiteral(" Nome:") + s("CLI_Nome"),
             QStringLiteral("Telefone:") + s("CLI_Fone1") + QStringLiteral(" Celular:") + s("CLI_Celula") +
                 QStringLiteral(" Data Nascimento:") + data(nasc),
             QStringLiteral("Endereço:") + s("CLI_Ender") + QStringLiteral(" Numero:") + s("CLI_Numero"),
             QStringLiteral("Bairro:") + s("CLI_Bairro") + QStringLiteral(" Complemento:") + s("CLI_Comple"),
             QStringLiteral("Cidade:") + s("CLI_Cid") + QStringLiteral(" Estado:") + s("CLI_UF") +
                 QStringLiteral(" CEP:") + s("CLI_CEP")},
            IGUAIS);
    });
    r.finaliza();
}

// Pads on the left only, rounding down: "EMPREGO" has 7 characters, so (80 - 7) / 2 = 36 spaces go
// before it. A title of 80 characters or more gets no padding.
QString centro(const QString& s) { return QString((80 - s.size()) / 2, u' ') + s; }

// Prints the full record of one customer. The seek leaves the table standing on that customer, and
// every later read goes through that position, so nothing may move it before the last line is
// printed.
void REL_FICHACLI(const QString& modo, const QString& codigo) {
    Tabelas tab({QStringLiteral("CLI")});
    engine::Table& t = tab[QStringLiteral("CLI")];
    t.setOrder(1);
    // Both refusals come before the report object is built, so an unknown or inactive customer
    // ends in a notice and no report is started.
    if (!t.seek(codigo)) {
        mensagens().aviso(QStringLiteral("Cliente não Cadastrado"), INFO);
        return;
    }
    if (t.str(QStringLiteral("CLI_AI")) != u"A") {
        mensagens().aviso(QStringLiteral("Cliente Inativo, motivo:") + t.str(QStringLiteral("CLI_MI")), INFO);
        return;
    }
    // Short readers bound to the current row: `s` for text, `dt` for a date already formatted by
    // data().
    const auto s = [&](const char* n) { return t.str(n); };
    const auto dt = [&](const char* n) { return data(t.date(n)); };
    EsqueletoRelatorio r(modo, QStringLiteral("Ficha Cadastral do Cliente"));
    r.abre();
    auto secao = [&](const QString& titulo) {
        r.regra();
        r.destaque(centro(titulo));
        r.regra();
    };
    secao(QStringLiteral("DADOS CADASTRAIS"));
    r.linha(QStringLiteral("Código:") + s("CLI_Codigo") + QStringLiteral(" Nome:") + s("CLI_Nome"));
    r.linha(QStringLiteral("Nome Fantasia:") + s("CLI_Fanta"));
    r.linha(QStringLiteral("Data de Nascimento:") + dt("CLI_DNasc") + QStringLiteral(" Naturalidade:") +
            s("CLI_CidN"));
    r.linha(QStringLiteral("Data de Cadastro:") + dt("CLI_DCad") + QStringLiteral(" CPF/CNPJ:") +
            s("CLI_CNPJ"));
    r.linha(QStringLiteral("RG/I.Estadual:") + s("CLI_Insc") + QStringLiteral(" Data de Emissão:") +
            dt("CLI_ERG"));
    r.linha(QStringLiteral("Endereço:") + s("CLI_Ender") + QStringLiteral(" Número:") + s("CLI_Numero"));
    r.linha(QStringLiteral("Complemento:") + s("CLI_Comple") + QStringLiteral(" Bairro:") + s("CLI_Bairro"));
    r.linha(QStringLiteral("Cidade:") + s("CLI_Cid") + QStringLiteral(" Estado:") + s("CLI_UF") +
            QStringLiteral(" CEP:") + s("CLI_CEP"));
    r.linha(QStringLiteral("Fone 1:") + s("CLI_Fone1") + QStringLiteral(" Fone 2:") + s("CLI_Fone2") +
            QStringLiteral(" Fone 3:") + s("CLI_Fone3"));
    r.linha(QStringLiteral("Contato:") + s("CLI_Contat") + QStringLiteral(" Fax:") + s("CLI_FAX") +
            QStringLiteral(" Celular:") + s("CLI_Celula"));
    r.linha(QStringLiteral("Email:") + s("CLI_Email"));
    secao(QStringLiteral("ENDEREÇO DE COBRANÇA"));
    r.linha(QStringLiteral("Endereço:") + s("CLI_CobEnd") + QStringLiteral(" Número:") + s("CLI_CobNro"));
    r.linha(QStringLiteral("Complemento:") + s("CLI_CobCom") + QStringLiteral(" Bairro:") + s("CLI_CobBai"));
    r.linha(QStringLiteral("Cidade:") + s("CLI_CobCid") + QStringLiteral(" Estado:") + s("CLI_CobUF") +
            QStringLiteral(" CEP:") + s("CLI_CobCEP"));
    secao(QStringLiteral("EMPREGO"));
    r.linha(QStringLiteral("Empresa:") + s("CLI_EMP") + QStringLiteral(" Cargo:") + s("CLI_Cargo"));
    r.linha(QStringLiteral("Telefone:") + s("CLI_ETel") + QStringLiteral(" Endereço:") + s("CLI_EEnd"));
    r.linha(QStringLiteral("Bairro:") + s("CLI_EBai") + QStringLiteral(" Cidade:") + s("CLI_ECid") +
            QStringLiteral(" Estado:") + s("CLI_EUF"));
    // The name is cut to what the 80 columns leave beside the captions and the date.
    r.linha(QStringLiteral("Responsável:") + s("CLI_ERes").left(80 - 32) + QStringLiteral(" Admissão:") +
            dt("CLI_DAEmp"));
    r.linha(QStringLiteral("Renda:") + valor(t.num(QStringLiteral("CLI_Renda"))));
    secao(QStringLiteral("FAMILIARES"));
    r.linha(QStringLiteral("Pai:") + s("CLI_Pai") + QStringLiteral(" Fone:") + s("CLI_PFone"));
    r.linha(QStringLiteral("Mãe:") + s("CLI_Mae") + QStringLiteral(" Fone:") + s("CLI_MFone"));
    r.linha(QStringLiteral("Cônjuge:") + s("CLI_Conju"));
    r.linha(QStringLiteral("Empresa:") + s("CLI_CEmp") + QStringLiteral(" Cargo:") + s("CLI_CCargo"));
    // The captions take 9 + 13 = 22 columns; the 37 subtracted leaves 15 more for the telephone
    // and 43 for the name.
    r.linha(QStringLiteral("Telefone:") + s("CLI_CETel") + QStringLiteral(" Responsável:") +
            s("CLI_CEResp").left(80 - 37));
    r.linha(QStringLiteral("Renda:") + valor(t.num(QStringLiteral("CLI_CRenda"))) +
            QStringLiteral(" Admissão:") + dt("CLI_CDAEmp"));
    secao(QStringLiteral("REFERÊNCIAS"));
    // The references are cut to what the caption and the telephone leave.
    for (const char* n : {"1", "2", "3"}) {
        const QString k = n;
        // The caption with its digit and colon takes 13 columns and " Fone:" 6; with 15 for the
        // telephone that makes the 34, leaving 46 for the reference.
        r.linha(QStringLiteral("Referência ") + k + u':' +
                t.str(QStringLiteral("CLI_Ref") + k).left(80 - 34) + QStringLiteral(" Fone:") +
                t.str(QStringLiteral("CLI_RTel") + k));
    }
    r.linha(QStringLiteral("SPC:") + s("CLI_SPC") + QStringLiteral(" Data:") + dt("CLI_SPCD") +
            QStringLiteral(" Serasa:") + s("CLI_Sera") + QStringLiteral(" Data:") + dt("CLI_SeraD"));
    secao(QStringLiteral("DADOS ADICIONAIS"));
    const QString obs = s("CLI_OBS");
    // The notes are split to fill the lines: 68 characters beside the 12-character caption, then
    // 80, then 32, so 180 in total and nothing beyond that is printed. The three lines are printed
    // even when the text is short, because mid() past the end gives an empty string.
    r.linha(QStringLiteral("Observações:") + obs.mid(0, 68));
    r.linha(obs.mid(68, 80));
    r.linha(obs.mid(148, 32));
    r.linha(QStringLiteral("Tem Limite de Crédito:") + s("CLI_TLimi") + QStringLiteral(" Limite:") +
            valor(t.num(QStringLiteral("CLI_Limite"))));
    r.finaliza();
}

// Active customers of one city. They are copied to the scratch table, with the name in slot 1, and
// printed from its order 3 instead of in the order they are read.
void R_CLICIDADE(const QString& modo, const QString& cidade, const QString& v) {
    Tabelas tab({QStringLiteral("CLI")});
    // The same value as lower and upper bound limits the walk to the rows of that city.
    Faixa f(tab[QStringLiteral("CLI")], 12, cidade, cidade);
    EsqueletoRelatorio r(modo, (v == u"I" ? QStringLiteral(" ") : QString()) +
                                   QStringLiteral("Lista de Clientes de uma Cidade ") + v);
    r.linhasPeriodo({QStringLiteral("Cidade:") + cidade});
    Rascunho& tre = TRE00();
    // TRE00 is shared by the listings here, so rows left by an earlier one would be printed among
    // these, and the emptiness test below would be wrong.
    tre.limpa();
    f.paraCada([&](engine::Table& t) {
        if (!ativo(t)) return;
        const Contato c = deCliente(t);
        LinhaTRE& l = tre.inclui();
        paraTRE(l, c);
        l.TRE_Desc[1] = c.nome;
    });
    // Tested on the scratch table rather than on the range, so a city with only inactive customers
    // also gets the message.
    if (!r.confere(!tre.vazio(), QStringLiteral("Nenhum Cliente nessa Cidade"))) return;
    // `true` drops the city from the address line, since the period line at the top already names
    // it.
    for (const LinhaTRE* l : tre.ordem(3)) imprime(r, contato(deTRE(*l), v, true));
    r.finaliza();
}

// Active customers of every city under one heading per city. Slot 1 holds the city here, which
// both the scratch order and the break below depend on.
void R_CLICIDADE2(const QString& modo, const QString& v) {
    Tabelas tab({QStringLiteral("CLI")});
    engine::Table& cli = tab[QStringLiteral("CLI")];
    EsqueletoRelatorio r(modo, (v == u"I" ? QStringLiteral(" ") : QString()) +
                                   QStringLiteral("Lista de Clientes por Cidades ") + v);
    if (!r.confere(!tabelaVazia(cli), QStringLiteral("Nenhum Cliente Cadastrado"))) return;
    Rascunho& tre = TRE00();
    tre.limpa();
    // Physical order: within a city the customers come as they were added.
    Faixa f(cli, 0);
    f.paraCada([&](engine::Table& t) {
        if (!ativo(t)) return;
        const Contato c = deCliente(t);
        LinhaTRE& l = tre.inclui();
        paraTRE(l, c);
        l.TRE_Desc[1] = c.cidade;
    });
    r.abre();
    // The heading lambda captures this variable by reference and reads it when Quebra calls it, so
    // it has to outlive `q` and be up to date before each passa.
    QString cidade;
    auto abre = [&](EsqueletoRelatorio& rr) {
        rr.destaque(QStringLiteral("Cidade:") + cidade);
        rr.destaque(IGUAIS);
    };
    // The same lambda is given for both heading callbacks, so a heading looks the same whichever
    // of them draws it; the third callback draws the closing rule.
    Quebra q(
        r, abre, abre, [](EsqueletoRelatorio& rr) { rr.destaque(IGUAIS); }, 2);
    for (const LinhaTRE* l : tre.ordem(2)) {
        // Must come before passa, which may print the heading for the new city. The break compares
        // the shortened name, so neighbouring cities that agree in their first 25 characters fall
        // under one heading.
        cidade = l->TRE_Desc[1].left(25);
        q.passa(cidade);
        imprime(r, contato(deTRE(*l), v, true));
    }
    // No further row arrives to trigger the last break, so the last group is closed explicitly,
    // before the report is finished.
    q.termina();
    r.finaliza();
}

// Customers by group, all groups or one (`umGrupo`).
void porGrupo(const QString& modo, const QString& v, bool soUm, const QString& umGrupo) {
    Tabelas tab({QStringLiteral("CLI"), QStringLiteral("GRC")});
    engine::Table& cli = tab[QStringLiteral("CLI")];
    // Turns a group code into its description for the loop below.
    Nomes grupo(tab[QStringLiteral("GRC")], 1, QStringLiteral("GRC_Desc"));
    QString titulo;
    if (v == u"Lista")
        titulo = soUm ? QStringLiteral("Lista de Clientes em um Grupo de Clientes")
                      : QStringLiteral("Lista de Clientes por Grupos de Clientes");
    else
        titulo = (v == u"I" ? QStringLiteral(" ") : QString()) +
                 (soUm ? QStringLiteral("Lista de Contatos de um Grupo de Clientes ")
                       : QStringLiteral("Lista de Contatos por Grupos de Clientes ")) +
                 v;
    EsqueletoRelatorio r(
        modo, titulo,
        v == u"Lista"
            ? QStringLiteral("Código Nome                                      Telefone        Celular")
            : QString());
    if (!r.confere(!tabelaVazia(cli), QStringLiteral("Nenhum cliente cadastrado."))) return;
    Rascunho& tre = TRE00();
    tre.limpa();
    Faixa f(cli, 2);
    f.paraCada([&](engine::Table& t) {
        if (!ativo(t)) return;
        const QString g = t.str(QStringLiteral("CLI_CodGRU"));
        // Both sides are trimmed, so padding in the stored code or in the argument does not
        // matter. An empty `umGrupo` selects the customers that have no group.
        if (soUm && g.trimmed() != umGrupo.trimmed()) return;
        LinhaTRE& l = tre.inclui();
        paraTRE(l, deCliente(t));
        l.TRE_Cod2 = g;
        // A customer without a group skips the lookup and gets an empty description; it still
        // takes part in the listing of all groups.
        l.TRE_Desc[1] = g.trimmed().isEmpty() ? QString() : grupo(g);
    });
    // Needed for a single group, where the table can have customers but none that match. The
    // listing of all groups goes on even if no active customer was found.
    if (soUm &&
        !r.confere(!tre.vazio(), QStringLiteral("Nenhum cliente pertencente a esse grupo foi encontrado.")))
        return;
    r.abre();
    listaPorGrupo(r, tre.ordem(9), 6, [&](const LinhaTRE& l) { imprime(r, contato(deTRE(l), v)); });
    r.finaliza();
}

// One group's contacts in the table's order 15, printed directly from the table without the
// scratch copy. The group's description is looked up once, for the period line.
void R_CLICONTATOENDERUMGRC(const QString& modo, const QString& v, const QString& umGrupo) {
    Tabelas tab({QStringLiteral("CLI"), QStringLiteral("GRC")});
    const QString desc = busca(tab[QStringLiteral("GRC")], 1, umGrupo.trimmed(), QStringLiteral("GRC_Desc"));
    EsqueletoRelatorio r(modo, (v == u"I" ? QStringLiteral(" ") : QString()) +
                                   QStringLiteral("Lista de Contatos de um Grupo de Clientes ") + v +
                                   QStringLiteral("(Ordenado por Endereço)"));
    r.linhasPeriodo({QStringLiteral("Grupo:") + umGrupo + u'/' + desc});
    r.abre();
    Faixa f(tab[QStringLiteral("CLI")], 15);
    f.paraCada([&](engine::Table& t) {
        if (!ativo(t) || t.str(QStringLiteral("CLI_CodGRU")).trimmed() != umGrupo.trimmed()) return;
        // The layout is not `v` itself: "II" prints the four lines of "III", any other value the
        // three lines of "II". The title still shows `v` as it was passed.
        imprime(r, contato(deCliente(t), v == u"II" ? QStringLiteral("III") : QStringLiteral("II")));
    });
    r.finaliza();
}

// --- suppliers -----------------------------------------------------------------

QString cabecalhoFor(bool fanta) {
    return fanta ? QStringLiteral(
                       "Codigo N.Fantasia                              Razão Social      Telefone     ")
                 : QStringLiteral(
                       "Código Razão Social                            N.Fantasia        Telefone     ");
}

void REL_FOR(const QString& modo, const QString& v) {
    Tabelas tab({QStringLiteral("FOR")});
    const bool fanta = v == u"Fanta";
    // Order 1 is by code, 3 by trade name and 2 by company name, the last also for any unknown
    // `v`.
    const int ordem = v == u"Codigo" ? 1 : fanta ? 3 : 2;
    EsqueletoRelatorio r(modo,
                         v == u"Codigo" ? QStringLiteral(" Lista de Fornecedores (Ordenado por Código)")
                         : fanta        ? QStringLiteral("Lista de Fornecedores (Ordenado por N.Fantasia)")
                                        : QStringLiteral("Lista de Fornecedores (Ordenado por R.Social)"),
                         cabecalhoFor(fanta));
    Faixa f(tab[QStringLiteral("FOR")], ordem);
    if (!r.confere(!f.vazia(), QStringLiteral("Nenhum Fornecedor Cadastrado"))) return;
    f.paraCada([&](engine::Table& t) {
        // The first, wider column shows the name the list is sorted by, the second the other one.
        // By code, the company name comes first.
        const QString a = t.str(fanta ? QStringLiteral("FOR_Fanta") : QStringLiteral("FOR_Razao"));
        const QString b = t.str(fanta ? QStringLiteral("FOR_Razao") : QStringLiteral("FOR_Fanta"));
        r.linha(t.str(QStringLiteral("FOR_Codigo")) + u' ' + corta(a, 39) + u' ' + corta(b, 17) + u' ' +
                t.str(QStringLiteral("FOR_FONE1")));
    });
    r.finaliza();
}

// The supplier counterpart of porGrupo, without a status filter. The table is read in order 1, so
// the name order promised in the title rests on the scratch order 9, not on the reading order.
void fornecedoresPorGrupo(const QString& modo, const QString& v, bool soUm, const QString& umGrupo) {
    Tabelas tab({QStringLiteral("FOR"), QStringLiteral("GRF")});
    engine::Table& forn = tab[QStringLiteral("FOR")];
    Nomes grupo(tab[QStringLiteral("GRF")], 1, QStringLiteral("GRF_Desc"));
    const bool fanta = v == u"Fanta";
    QString titulo = soUm ? QStringLiteral("Fornecedores de um Grupo de Fornecedores")
                          : QStringLiteral("Fornecedores por Grupos de Fornecedores");
    titulo += fanta ? QStringLiteral("(Ordenado por N.Fantasia/Apelido)")
                    : QStringLiteral("(Ordenado por R.Social/Nome)");
    EsqueletoRelatorio r(modo, titulo, cabecalhoFor(fanta));
    if (!r.confere(!tabelaVazia(forn), QStringLiteral("Nenhum Fornecedor Cadastrado"))) return;
    Rascunho& tre = TRE00();
    tre.limpa();
    Faixa f(forn, 1);
    f.paraCada([&](engine::Table& t) {
        const QString g = t.str(QStringLiteral("FOR_CODGRU"));
        if (soUm && g.trimmed() != umGrupo.trimmed()) return;
        LinhaTRE& l = tre.inclui();
        l.TRE_Codigo = t.str(QStringLiteral("FOR_Codigo"));
        l.TRE_Cod2 = g;
        l.TRE_Desc[1] = g.trimmed().isEmpty() ? QString() : grupo(g);
        // Slot 2 takes the name chosen by `v` and slot 3 the other, matching cabecalhoFor. These
        // meanings differ from those of paraTRE, so the rows are printed by the lambda below and
        // not through deTRE.
        l.TRE_Desc[2] = t.str(fanta ? QStringLiteral("FOR_Fanta") : QStringLiteral("FOR_Razao"));
        l.TRE_Desc[3] = t.str(fanta ? QStringLiteral("FOR_Razao") : QStringLiteral("FOR_Fanta"));
        l.TRE_Desc[4] = t.str(QStringLiteral("FOR_FONE1"));
    });
    if (soUm &&
        !r.confere(!tre.vazio(), QStringLiteral("Nenhum Fornecedor pertencente a esse grupo foi localizado")))
        return;
    r.abre();
    listaPorGrupo(r, tre.ordem(9), 6, [&](const LinhaTRE& l) {
        r.linha(l.TRE_Codigo.left(6) + u' ' + corta(l.TRE_Desc[2], 39) + u' ' + corta(l.TRE_Desc[3], 17) +
                u' ' + corta(l.TRE_Desc[4], 15));
    });
    r.finaliza();
}

// --- products and services ---------------------------------------------------------

void REL_PRO(const QString& modo, const QString& v, const QString& ordemNome) {
    const bool inativos = mensagens().pergunta(
        QStringLiteral("Deseja que os produtos inativos sejam impressos ?"), QStringLiteral("Confirme"));
    Tabelas tab({QStringLiteral("PRO")});
    // "Cod" takes order 1, "Local" order 5 and everything else order 2, by description; nomeOrdem
    // repeats the same choice for the title.
    const int ordem = ordemNome == u"Cod" ? 1 : ordemNome == u"Local" ? 5 : 2;
    const QString nomeOrdem = ordemNome == u"Cod"     ? QStringLiteral("Código")
                              : ordemNome == u"Local" ? QStringLiteral("Localização")
                                                      : QStringLiteral("Descrição");
    QString cab;
    if (v == u"I")
        cab = inativos
                  ? QStringLiteral(
                        "Código     Descrição                                         A/I   Anotações  ")
                  : QStringLiteral(
                        "Código     Descrição                                          Anotações       ");
    else if (v == u"II")
        cab = inativos
                  ? QStringLiteral(
                        "Código     Descrição                                         A/I Localização  ")
                  : QStringLiteral(
                        "Código     Descrição                                          Localização     ");
    else if (v == u"III")
        cab = inativos
                  ? QStringLiteral(
                        "Código     Descrição                                    A/I Referência        ")
                  : QStringLiteral(
                        "Código     Descrição                                        Referência        ");
    else
        cab = inativos
                  ? QStringLiteral(
                        "Código     Descrição                                     Und. A/I     Quantidade")
                  : QStringLiteral(
                        "Código     Descrição                                        Und.      Quantidade");
    EsqueletoRelatorio r(
        modo, QStringLiteral(" Lista de Produtos (Ordenado por ") + nomeOrdem + QStringLiteral(") ") + v,
        cab);
    Faixa f(tab[QStringLiteral("PRO")], ordem);
    if (!r.confere(!f.vazia(), QStringLiteral("Nenhum produto cadastrado."))) return;
    r.abre();
    // The quantity picture comes from the environment settings, with a default when none is set.
    // It is fetched once, before the loop.
    const QString picQ =
        AMB().AMB_PICTUREQ15.isEmpty() ? QStringLiteral("@E 999,999,999.999") : AMB().AMB_PICTUREQ15;
    f.paraCada([&](engine::Table& t) {
        const QString ai = t.str(QStringLiteral("PRO_AI"));
        // Without inactive products, anything but an exact "A" is skipped, so a blank status is
        // hidden as well. When they are included, no row is filtered.
        if (!inativos && ai != u"A") return;
        const QString cod = t.str(QStringLiteral("PRO_Codigo"));
        const QString desc = t.str(QStringLiteral("PRO_Desc"));
        QString l;
        // Nothing is printed under the "Anotações" heading; that column stays blank.
        if (v == u"I")
            l = cod + u' ' + desc + (inativos ? u' ' + ai : QString());
        else if (v == u"II")
            l = cod + u' ' + desc + u' ' + (inativos ? ai + QStringLiteral("  ") : QString()) +
                t.str(QStringLiteral("PRO_Local"));
        else if (v == u"III")
            l = cod + u' ' + corta(desc, inativos ? 45 : 48) + u' ' + (inativos ? ai + u' ' : QString()) +
                t.str(QStringLiteral("PRO_Refer"));
        else
            l = cod + u' ' + corta(desc, inativos ? 46 : 49) + u' ' + t.str(QStringLiteral("PRO_Unid")) +
                u' ' + (inativos ? ai + u' ' : QString()) + valor(t.num(QStringLiteral("PRO_Quant")), picQ);
        r.linha(l);
    });
    r.finaliza();
}

// `completa` replaces the one-line price row by a block with the long description, which needs no
// column heading.
void REL_SER(const QString& modo, const QString& v, bool completa) {
    Tabelas tab({QStringLiteral("SER")});
    const bool codigo = v == u"Codigo";
    QString titulo =
        completa ? QStringLiteral("Lista de Serviços Completa ") : QStringLiteral("Lista de Serviços ");
    titulo += codigo ? QStringLiteral("(Ordenado por Código)") : QStringLiteral("(Ordenado pela Descrição)");
    if (!completa && codigo) titulo.prepend(u' ');
    EsqueletoRelatorio r(
        modo, titulo,
        completa ? QString()
                 : QStringLiteral(
                       "Código     Descrição Curta                                                 Preço"));
    Faixa f(tab[QStringLiteral("SER")], codigo ? 1 : 2);
    if (!r.confere(!f.vazia(), QStringLiteral("Nenhum Serviço Cadastrado"))) return;
    f.paraCada([&](engine::Table& t) {
        const QString cod = t.str(QStringLiteral("SER_Codigo"));
        const double preco = t.num(QStringLiteral("SER_Valor"));
        if (!completa) {
            r.linha(cod + u' ' + t.str(QStringLiteral("SER_Desc")) + QStringLiteral("     ") + valor(preco));
            return;
        }
        const QString longa = t.str(QStringLiteral("SER_DescL"));
        QStringList ls{QStringLiteral("Cód.:") + cod + QStringLiteral(" Desc.Curta:") +
                           corta(t.str(QStringLiteral("SER_Desc")), 39) + QStringLiteral(" V.:") +
                           valor(preco, QStringLiteral("@E 999,999.99")),
                       QStringLiteral("Desc.Longa:") + longa.mid(0, 69)};
        // The first 69 characters stand beside the 11-character caption; the rest is cut at 69,
        // 149 and 229, where each start is the previous start plus its length, up to 229 + 71 =
        // 300. Blank pieces are skipped, so a short text adds no empty lines.
        for (const auto& [de, n] : {std::pair{69, 80}, {149, 80}, {229, 71}})
            if (!longa.mid(de, n).trimmed().isEmpty()) ls << longa.mid(de, n);
        imprime(r, ls);
        r.regra();
    });
    r.finaliza();
}

}  // namespace

// The way into the functions above, which have internal linkage; their routines cannot be run
// until this has been called. Argument 0 is the `modo` in every binding, and the positions of the
// rest are a contract with whoever runs the routine.
void relrep::registraListagens() {
    registra(Rotina::R_CLICONTATO, [](const QVariantList& a) { R_CLICONTATO(S(a, 0), S(a, 1)); });
    registra(Rotina::RCLI_ANIVERSARIANTES,
             [](const QVariantList& a) { aniversariantes(S(a, 0), S(a, 1), false); });
    registra(Rotina::RCLI_ANIVERSARIANTES2,
             [](const QVariantList& a) { aniversariantes(S(a, 0), S(a, 1), true); });
    registra(Rotina::REL_CLI, [](const QVariantList& a) { REL_CLI(S(a, 0), S(a, 1)); });
    registra(Rotina::REL_FICHACLI, [](const QVariantList& a) { REL_FICHACLI(S(a, 0), S(a, 1)); });
    // The city comes before the variant here, unlike the group routines, where the variant is
    // argument 1 and the group argument 2.
    registra(Rotina::R_CLICIDADE, [](const QVariantList& a) { R_CLICIDADE(S(a, 0), S(a, 1), S(a, 2)); });
    registra(Rotina::R_CLICIDADE2, [](const QVariantList& a) { R_CLICIDADE2(S(a, 0), S(a, 1)); });
    registra(Rotina::REL_CLII, [](const QVariantList& a) { REL_CLII(S(a, 0)); });
    // The "all groups" and "one group" routines share a function: `false` ignores the group
    // argument, `true` filters by it.
    registra(Rotina::R_CLICONTATOGRC,
             [](const QVariantList& a) { porGrupo(S(a, 0), S(a, 1), false, QString()); });
    registra(Rotina::R_CLICONTATOUMGRC,
             [](const QVariantList& a) { porGrupo(S(a, 0), S(a, 1), true, S(a, 2)); });
    registra(Rotina::R_CLICONTATOENDERUMGRC,
             [](const QVariantList& a) { R_CLICONTATOENDERUMGRC(S(a, 0), S(a, 1), S(a, 2)); });
    registra(Rotina::REL_FOR, [](const QVariantList& a) { REL_FOR(S(a, 0), S(a, 1)); });
    registra(Rotina::REL_FORGRF,
             [](const QVariantList& a) { fornecedoresPorGrupo(S(a, 0), S(a, 1), false, QString()); });
    registra(Rotina::REL_FORUMGRF,
             [](const QVariantList& a) { fornecedoresPorGrupo(S(a, 0), S(a, 1), true, S(a, 2)); });
    registra(Rotina::REL_SER, [](const QVariantList& a) { REL_SER(S(a, 0), S(a, 1), false); });
    registra(Rotina::REL_SER2, [](const QVariantList& a) { REL_SER(S(a, 0), S(a, 1), true); });
    registra(Rotina::REL_PRO, [](const QVariantList& a) { REL_PRO(S(a, 0), S(a, 1), S(a, 2)); });
}
