#pragma once
// Installation 409's "Rótulos Caixa Corrugada": one corrugated-box label per talão of a
// programme, with the typed invoice number.
#include "shipping/telas/TelaEtiquetas.h"

namespace pcp::shipping {

class TfoRotuloCxCorrugXVD : public TelaEtiquetas {
    Q_OBJECT
public:
    explicit TfoRotuloCxCorrugXVD(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
protected:
    void executa() override;
};

} // namespace pcp::shipping
