#pragma once
// "Mapa de Compras", reader and writer: the components of one programme's orders, per application, supplier code,
// colour and size, one page per application and supplier code so each page can go to a supplier.
#include "data/TabelasPlanejamento.h"
#include "platform/db/Schema.h"
#include <QHash>
#include <QList>
#include <QStringList>

namespace pcp { class RelatorioTexto; }
namespace pcp::db { class Database; }

namespace pcp::planning {

using data::RefOskel;
// The map's work table: one row per application, component, supplier code, colour and size.
const db::TableDef& TMP033();

struct ItemMapaCompras {
    int aplicacao = 0;
    int componente = 0;
    QString referencia;   // supplier code ("" when none)
    QString cor;          // the component's Nome2
    QString tamanho;
    double quantidade = 0;
};

struct MapaComprasDados {
    QList<ItemMapaCompras> itens;    // in the work table's key order
    QHash<int, QString> nomes;       // Nome1 of each component
    double totalGeral = 0;           // ordered pairs of the programme's forecast order lines
    QStringList avisos;              // references missing from RefOskel, once each
    int linhas = 0;                  // order lines reached through the forecasts
};

// The pairs needed per component of the programme: the forecast order lines of the branch, each
// line counted once, their size rows times the lines of the row's production order (OSI by
// NumOrdServ); a row without a production order adds nothing. Fills the session work table
// TMP033 and reads it back.
// Engine failures raise db::DbError.
MapaComprasDados CalculaMapaCompras(db::Database& db, int filial, int programa);

// The one line of a map that has nothing to print (no forecast of the programme, or no component
// to buy); empty when there is something.
QString MapaSemItens(const MapaComprasDados& d, int programa);

// Prints the map on the job (nothing when there is no item). Runs inside ExecutaRelatorio.
void ImprimeMapaCompras(RelatorioTexto& rel, const MapaComprasDados& dados, const QString& programa);

} // namespace pcp::planning
