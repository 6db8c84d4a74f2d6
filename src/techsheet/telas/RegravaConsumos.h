#pragma once
// "Regravar Consumos por Tamanho": the size rows of the sheet lines whose component lies in a
// range are written again from the line's quantity. Closing only hides it: the range stays.
#include "techsheet/telas/TelaUtilitario.h"

class QLineEdit;

namespace pcp::techsheet {

class TfoRegravaConsumos : public TelaUtilitario {
    Q_OBJECT
public:
    explicit TfoRegravaConsumos(db::Database* db = nullptr, QWidget* parent = nullptr);

    QLineEdit* edProdutoInicial = nullptr;
    QLineEdit* edProdutoFinal = nullptr;

protected:
    bool processa() override;
};

} // namespace pcp::techsheet
