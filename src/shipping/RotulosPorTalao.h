#pragma once
// Corrugated-box labels per talão: every talão of a programme is one box, with its talão, order,
// the typed invoice number, its box number among the order's talões, the addressee (the
// talão's own customer) and the sender (the branch), the product, the colour of its order
// item, its photo and the pairs of sizes 33 to 40 with their total.
#include "data/TalaoLeitura.h"
#include "shipping/LeituraEtiquetas.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

namespace pcp::db { class Database; }
namespace pcp::report { class Report; }

namespace pcp::shipping {

struct RotuloTalao {
    QString talao, pedido, caixa, referencia, material1, codigo;
    int cliente = 0;
    QStringList destinatario;        // three lines; empty when the customer is not found
    std::array<int, 8> pares{};      // sizes "33" ... "40"
    int total() const;
};

struct RotulosPorTalao {
    QList<RotuloTalao> rotulos;      // in talão order
    QStringList avisos;              // customers not found, one line each
    QStringList remetente;           // the branch's three lines
};

// The labels of the talão rows. The box number is the talão's rank among all the talões of its
// order in the programme (`taloesDosPedidos`, also those outside the printed range) over their
// count. A customer missing from `clientes` (or found empty) leaves the addressee empty and is
// named in a warning.
RotulosPorTalao MontaRotulosPorTalao(const data::LeituraTalao& leitura, const QHash<QString, CorDoItem>& cores,
                                     const QHash<QString, QList<int>>& taloesDosPedidos,
                                     const QHash<int, std::optional<Endereco>>& clientes);

// Reads a programme's talão range and everything its labels show.
RotulosPorTalao LeRotulosPorTalao(db::Database& db, int filial, int programa, int talaoIni, int talaoFim);

// The sheet: Letter with 20 mm margins, two labels a page, photos from `pastaFotos`.
std::unique_ptr<report::Report> RelatorioRotulosPorTalao(const RotulosPorTalao& r, const QString& notaFiscal,
                                                         const QString& pastaFotos);

} // namespace pcp::shipping
