#pragma once
// "Cadastro de Trilhos": the rails (production lines and sectors) of the current branch in the
// tabbed register layout. The list shows the branch's rails; a new rail gets the branch's
// highest code plus one, shown and not typed.
#include "core/Register.h"

namespace pcp::techsheet {

class TfoCadTrilhos : public RegisterScreen {
    Q_OBJECT
public:
    explicit TfoCadTrilhos(QWidget* parent = nullptr);
    explicit TfoCadTrilhos(db::Database& db, QWidget* parent = nullptr);
    static RegisterConfig configuracao();

protected:
    void formShow() override;
    void presetNewRecord(db::Dataset& ds) override;
};

} // namespace pcp::techsheet
