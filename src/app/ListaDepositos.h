#pragma once
// The warehouses a branch can choose, in the order of their descriptions.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include <QList>
#include <memory>

namespace pcp::app {

struct Deposito {
    int codigo = 0;       // Cod_Deposi
    QString descricao;    // DESC_DEPOS
};

class ListaDepositos {
public:
    // Reads the branch's warehouses; the query stays open until fecha(), as the choice screen
    // keeps it while it is shown. Throws db::DbError.
    QList<Deposito> abre(pcp::db::Database& db, int filial);
    void fecha();
    pcp::db::Query* query() const { return qrDeposito_.get(); }

private:
    std::unique_ptr<pcp::db::Query> qrDeposito_;
};

} // namespace pcp::app
