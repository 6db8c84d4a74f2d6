#pragma once
// "Corrigir Consumos": the rows of consumption per size whose sheet line is gone are deleted,
// the others take the component of their line.
#include "techsheet/telas/TelaUtilitario.h"

namespace pcp::techsheet {

class TfoCorrigeConsumos : public TelaUtilitario {
    Q_OBJECT
public:
    explicit TfoCorrigeConsumos(db::Database* db = nullptr, QWidget* parent = nullptr);

protected:
    bool processa() override;
};

} // namespace pcp::techsheet
