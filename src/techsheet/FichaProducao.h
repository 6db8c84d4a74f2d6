#pragma once
// Production sheets (FICHAPROD, FICHAPRODIT): a priced bill of materials made from a product's
// technical sheet, its new lines numbered after the last one, and the print "FICHA DE PRODUÇÃO".
#include "platform/report/Report.h"
#include "platform/text/Currency.h"
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace pcp::db { class Database; class Table; }

namespace pcp::techsheet {

// How many numbers a new sheet or line tries before it gives up.
inline constexpr int kTentativasNumero = 50;

// Tries `tenta` with inicial, inicial + 1, … while it answers false (the number was taken by
// someone else meanwhile), at most `tentativas` times: the number it took, or nothing.
std::optional<int> ProximoNumeroLivre(int inicial, int tentativas, const std::function<bool(int numero)>& tenta);

// Creates the production sheet of `produto` in the branch from the product's first technical
// sheet, in one transaction: code = highest of every branch + 1, today's date, quantity 1, the
// product's Nome1 as description; one line per sheet line (Num_Item = its OrdComp) with the
// component's unit, name and price of list 1 (0 when it has none). Gives the code.
// Engine errors raise db::DbError; a code still taken after the tries raises db::KeyViolation.
int CriaFichaProducao(db::Database& db, int filial, qint64 produto, const QDate& hoje);

// Adds an empty line after the sheet's last one (1 on an empty sheet) and gives its number; a
// number another user took meanwhile moves on to the next. Nothing after kTentativasNumero
// tries (the message is FalhaNumeroLinha()).
std::optional<int> IncluiLinhaFichaProducao(db::Database& db, int filial, int codigo);
QString FalhaNumeroLinha();

// Deletes every line of the sheet (filial, codigo) and then its header, in one transaction; stops
// with db::RecordLocked, deleting nothing, while another user edits one of them. False when the
// header is gone already.
bool ExcluiFichaProducao(db::Database& db, int filial, int codigo);

// The Nome1 of a product of the branch; nothing when it is not one.
std::optional<QString> NomeDoComponente(db::Database& db, int filial, qint64 componente);

// What the component search of a line offers: the active products of every branch.
struct ConsultaComponentes {
    QString select, where;
};
ConsultaComponentes ConsultaComponentesFichaProducao();

// The sheets and their lines as the register edits them: every branch's headers by code; the
// lines of the header's current row.
std::unique_ptr<db::Table> TabelaFichasProducao(db::Database& db);
std::unique_ptr<db::Table> TabelaLinhasFichaProducao(db::Database& db, db::Table& fichas);

struct LinhaFichaProducao {
    int numItem = 0;
    qint64 componente = 0;
    QString descricao, unidade;
    double quantidade = 0;
    Currency precoUnit;
    // Not rounded: the print shows it to cents and sums the products themselves.
    double total() const { return quantidade * precoUnit.toDouble(); }
};

struct FichaProducaoImpressao {
    int codigo = 0;
    qint64 produto = 0;            // the sheet's own product
    QString referencia, nome1;     // of that product
    QString nomeFilial;
    QImage logo;
    QList<LinhaFichaProducao> linhas;   // in line order
};

// The sheet (filial, codigo), its lines and its own product; the branch's name and logo.
FichaProducaoImpressao LeFichaProducao(db::Database& db, int filial, int codigo);

// "FICHA DE PRODUÇÃO": header with the logo, the branch and the sheet's product, one band per
// line with its total, and "Total Geral: ".
std::unique_ptr<report::Report> RelatorioFichaProducao(const FichaProducaoImpressao& f);

} // namespace pcp::techsheet
