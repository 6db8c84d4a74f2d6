#pragma once
// "Cadastro de Trilhos": the rails (production lines and sectors) in the tabbed register layout.
// The list shows every rail of the table in key order (branch, code); a new rail belongs to the
// current branch and gets that branch's highest code plus one, shown and not typed, so that a
// higher code of another branch never makes the proposal collide.
#include "core/Register.h"

namespace pcp::techsheet {

class TfoCadTrilhos : public RegisterScreen {
    Q_OBJECT
public:
    explicit TfoCadTrilhos(QWidget* parent = nullptr);
    explicit TfoCadTrilhos(db::Database& db, QWidget* parent = nullptr);
    static RegisterConfig configuracao();

protected:
    void presetNewRecord(db::Dataset& ds) override;
};

} // namespace pcp::techsheet
