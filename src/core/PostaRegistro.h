#pragma once
// The post of a record without a message: the refusal comes back to the caller, which shows it
// (MostraRecusa) or passes it on.
#include "platform/db/Dataset.h"
#include <QString>
#include <optional>

namespace pcp {

// What a refused post says: a duplicate key as information, any other failure as an error. A
// post stopped by its own handler (db::Abort) has said why: its text is empty.
struct RecusaGravacao {
    bool informacao = false;
    QString texto;
};
// nullopt when posted, else the refusal.
std::optional<RecusaGravacao> PostaRegistro(db::Dataset& ds);

} // namespace pcp
