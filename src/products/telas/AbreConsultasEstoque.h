#pragma once
// How the product register opens the stock inquiries on its current product, as the table of
// AberturasCadProduto says (screen by installation, month box). The permission of each entry is
// the register's to check before it calls.
#include <QDate>

class QWidget;
namespace pcp::db { class Database; }

namespace pcp::products {

// "Consulta Ficha de Estoque": the card by colour and size on the installations that keep stock
// per colour, the card by deposit on the others; one instance each, shown without blocking, on the
// product and today's month.
QWidget* AbreConsultaFichaEstoque(db::Database& db, int produto, const QDate& hoje = QDate::currentDate());
// "Consulta Saldo Produto": one instance, without blocking, on the product and today's month.
QWidget* AbreConsultaSaldoProduto(db::Database& db, int produto, const QDate& hoje = QDate::currentDate());
// "Consulta Movimentação do Produto": a new modal instance, the product filter on the product and
// the customer filter empty. Gives its modal result.
int AbreConsultaMovProduto(db::Database& db, int produto);
// "Entradas e Custos": a new modal instance on the branch's product.
int AbreConsultaEntradasCustos(db::Database& db, int filial, int produto);

} // namespace pcp::products
