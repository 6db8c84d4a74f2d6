#pragma once
// The progress window of the balance routine and the call that shows it: "Andamento...", a plain
// window of 300 x 32 centred on the screen, not blocking, whose caption names the item being
// counted; installation 135 counts without it.
#include "platform/gui/Form.h"
#include "products/CustoMedio.h"
#include <optional>

namespace pcp::db { class Database; }

namespace pcp::products {

class TfoAndamentoSaldo : public gui::Form {
    Q_OBJECT
public:
    explicit TfoAndamentoSaldo(QWidget* parent = nullptr);
    // Shows the item's caption and repaints, without taking the user's input meanwhile.
    void mostra(const QString& legenda);
};

// AtualizaSaldoProduto (SaldoEstoque.h) with the progress window, closed again at the end. Tells
// the user the routine's warnings, and a failure in the engine's words (nothing is written then);
// gives the routine's result, or nothing on a failure.
std::optional<ResultadoSaldo> AtualizaSaldoComAndamento(db::Database& db, int filial, const QString& anoMes, int codReduz,
                                                        const QString& tamanho, int codDeposi, bool atualizaQtdFis,
                                                        int fatModNf);

} // namespace pcp::products
