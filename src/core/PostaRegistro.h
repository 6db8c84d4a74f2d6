#pragma once
// The post of a record without a message: the refusal comes back to the caller, which shows it
// (MostraRecusa) or passes it on.
#include "platform/db/Dataset.h"
#include <QString>
#include <functional>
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

// A dataset in editing as the user left it, kept before a post that its transaction may undo:
// once undone, the record shown would be what the database no longer holds.
class EdicaoGuardada {
public:
    // Keeps nothing when the dataset is not in edit or insert.
    explicit EdicaoGuardada(db::Dataset& ds);
    bool guardou() const { return guardou_; }
    // After the transaction was undone: the dataset back in editing with what was typed. `edita`
    // puts the re-read row into edit (false: it stays browsing); by default the plain Edit. A
    // dataset still in editing (its post never ran) is left as it is.
    void volta(const std::function<bool(db::Dataset&)>& edita = {}) const;

private:
    db::Dataset* ds_;
    bool guardou_ = false;
    bool inserindo_ = false;
    db::Bookmark onde_;   // the edited row's place
    db::Row valores_;
};

} // namespace pcp
