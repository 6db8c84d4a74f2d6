#pragma once
// "Cadastro de Grades": the size grids of GRADE in the one-panel register layout. The code is
// typed (and can be changed); a duplicate code is reported as "Tamanho ja existe" and the typed
// row dropped.
#include "core/Register.h"

namespace pcp::techsheet {

class TFoCadGrade : public RegisterScreen {
    Q_OBJECT
public:
    explicit TFoCadGrade(db::Database& db, QWidget* parent = nullptr);
    static RegisterConfig configuracao();
};

} // namespace pcp::techsheet
