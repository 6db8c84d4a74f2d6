#pragma once
// Small things the planning screens share.
#include <QString>

class QLineEdit;
namespace pcp::db { class Database; }

namespace pcp::planning {

// The typed text as a whole number; otherwise the platform's conversion message, the focus back
// on the field, and false.
bool LeInteiro(QLineEdit* campo, int* valor);

// The company database and the branch a screen works on: those it was given, else those of the
// shared current branch record. False (after the message) when there is no branch.
bool EmpresaEFilial(db::Database*& db, int& filial);

// The search field is emptied each time it is entered.
void LimpaAoEntrar(QLineEdit* campo);

} // namespace pcp::planning
