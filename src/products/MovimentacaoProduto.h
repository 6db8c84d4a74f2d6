#pragma once
// "Consulta Movimentação de Produto": the invoice items that moved products, filtered by period,
// histories, products, customer, product attributes, fiscal operation, unit, description text and
// movement parameter; and the invoices of those items with their duplicates and what was paid.
// Every typed value is bound; code lists are read as whole numbers.
#include "platform/db/MemTable.h"
#include "platform/text/Currency.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>

namespace pcp::db { class Database; }

namespace pcp::products {

// The filters as typed (empty: not applied).
struct FiltroMovimentacao {
    QString dataIni, dataFim;        // both filled or no date condition
    QString descricao;               // "Contendo na Descrição"
    QString historicos, produtos, clientes, parametros;   // code lists "1,2,3"
    QString referencia, refFornec, marca;
    QString cfop;                    // list of operation codes, whole numbers
    std::array<QString, 5> niveis;   // classification levels 1 to 5 as typed
    QString unidade;
    QString ordem = QStringLiteral("DT_ENTRADA");   // the sort column's field
};

// The classification levels' zero presets ("00", "000", "0000", "000", "000000").
const std::array<QString, 5>& NiveisZerados();

// A typed code list as whole numbers: elements separated by ",", each maybe between quotes;
// ConvertError with the platform's message for an element that is not a whole number.
// Without `aceitaAspas` an element between quotes is refused too.
QVariantList ListaDeCodigos(const QString& texto, bool aceitaAspas = true);

// The fields of the items view (a sort column must be one of them, save the calculated total).
const QList<db::FieldDef>& CamposItensMovimentacao();
bool OrdemValida(const QString& campo);

// How an item's Parametro moves the stock: 1 an entry (below 50), -1 an exit (above 50), 0 none.
inline int SentidoMovimento(int parametro) { return parametro < 50 ? 1 : parametro > 50 ? -1 : 0; }

struct TotaisMovimentacao {
    double quantidade = 0;
    Currency valor;
};

// Fills `itens` (fields of CamposItensMovimentacao, Calc_TOTALITEM = BT + BO + BI) with the
// items of the branch the filters keep, in the sort column's order, and gives the two totals.
// ConvertError for a typed value that cannot be read; db::DbError from the engine.
TotaisMovimentacao LeItensMovimentacao(db::Database& db, int filial, const FiltroMovimentacao& f, db::MemTable& itens);

// Fills `notas` with one row per invoice of those items (its whole key once) and `duplicatas`
// with the duplicates of each listed invoice, with the sum of their settlements as `ValorPago`
// and the last settlement's date; a duplicate shared by two listed invoices is listed once.
void LeNotasMovimentacao(db::Database& db, int filial, const FiltroMovimentacao& f, db::MemTable& notas,
                         db::MemTable& duplicatas);
const QList<db::FieldDef>& CamposNotasMovimentacao();
const QList<db::FieldDef>& CamposDuplicatasMovimentacao();

// The selections of the search buttons (the multi-record selection dialog).
struct ConsultaSelecao {
    QString select, where;
    // the table's own columns that a search by "Codigo" or "Descricao" names
    QString campoCodigo, campoDescricao;
};
ConsultaSelecao SelecaoProdutosAtivos();
ConsultaSelecao SelecaoHistoricos();
ConsultaSelecao SelecaoClientes(int filial);

// The items of one invoice (key: Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA), with
// CALC_ValorTotalItem = Quantidade × Preco_Unit at two decimals (halves up).
void LeItensNota(db::Database& db, const QVariantList& chave, db::MemTable& itens);
const QList<db::FieldDef>& CamposItensNota();

} // namespace pcp::products
