#pragma once
// The cost of every technical sheet of a branch from the last cost of its components, and the
// weight of its product from the consumption of its lines, both read at the size "100".
#include "platform/db/Database.h"
#include "platform/text/Currency.h"
#include <QString>
#include <functional>
#include <optional>

namespace pcp::techsheet {

// Cost and weight of one sheet from its lines: each line with a consumption row of the size
// "100" adds last cost x consumption (at four decimals) to the cost and its consumption to the
// weight. A component without a product record adds nothing to the cost.
struct LinhaCusto {
    bool temConsumo = false;         // the line has a row of the size "100"
    bool temProduto = false;         // the component is a product of the branch
    Currency ultimoCusto;
    Currency consumo;
};
struct CustoPeso {
    Currency custo;
    Currency peso;
    // the sum that went past the four-decimal range, as far as it got (cost and weight are then
    // not all there)
    std::optional<double> custoFora, pesoFora;
};
CustoPeso CalculaCustoPeso(const QList<LinhaCusto>& linhas);

struct ResultadoCorrecaoCusto {
    bool ok = false;
    QString erro;          // in the system's words, with the engine's message
    int fichas = 0;        // sheets of the branch walked
    int custos = 0;        // sheets whose cost was written
    int pesos = 0;         // product weights written
};

// For each sheet of the branch in key order: a cost above zero goes into its UltimoCusto, a
// weight above zero into the Peso of its product. One transaction: on a failure nothing is
// written, nor when a cost or weight goes past the range of its column. `progresso` gets the sheets done and their count.
ResultadoCorrecaoCusto CorrigeCustoFichas(db::Database& db, int filial,
                                          const std::function<void(int feitas, int total)>& progresso = {});

} // namespace pcp::techsheet
