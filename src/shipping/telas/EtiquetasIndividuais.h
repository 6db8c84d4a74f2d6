#pragma once
// The individual box labels: "Etiquetas Caixa Individual" as text labels (every installation
// but 409), and with photo and barcode for 409.
#include "shipping/telas/TelaEtiquetas.h"

namespace pcp::shipping {

// Text labels on the matrix printer; pairs of a size that is not a whole number are named at
// the end instead of labelled.
class TfoEtiquetaCaixaIndividual : public TelaEtiquetas {
    Q_OBJECT
public:
    explicit TfoEtiquetaCaixaIndividual(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
protected:
    void executa() override;
};

// Installation 409: two graphic labels a row with photo and EAN-13.
class TfoEtiqCaixaIndivXVD : public TelaEtiquetas {
    Q_OBJECT
public:
    explicit TfoEtiqCaixaIndivXVD(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
protected:
    void executa() override;
};

} // namespace pcp::shipping
