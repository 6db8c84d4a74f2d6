#pragma once
// "Corrige custo da ficha tecnica": the cost of every sheet of the branch and the weight of its
// product from the consumption of the size "100".
#include "techsheet/telas/TelaUtilitario.h"

namespace pcp::techsheet {

class TfoCorrigeCustoFichaTecnica : public TelaUtilitario {
    Q_OBJECT
public:
    explicit TfoCorrigeCustoFichaTecnica(db::Database* db = nullptr, QWidget* parent = nullptr);

protected:
    bool processa() override;
};

} // namespace pcp::techsheet
