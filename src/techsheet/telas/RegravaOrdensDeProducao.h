#pragma once
// "Regrava ordens de produção": the production orders of a range of programmes written again
// from the products' sheets or formulas, after a question that says how many.
#include "techsheet/telas/TelaUtilitario.h"

class QLabel;
class QLineEdit;

namespace pcp::techsheet {

class TfoRegravaOrdensDeProducao : public TelaUtilitario {
    Q_OBJECT
public:
    explicit TfoRegravaOrdensDeProducao(db::Database* db = nullptr, QWidget* parent = nullptr);

    QLineEdit* edProgramaInicial = nullptr;
    QLineEdit* edProgramaFinal = nullptr;
    QLabel* lbProgresso = nullptr;

protected:
    bool confirma() override;
    bool processa() override;

private:
    bool leFaixa();
    qint64 inicial_ = 0, final_ = 0;
};

} // namespace pcp::techsheet
