#pragma once
// "COMPONENTES COM FICHAS": every component of the branch's sheet lines, by name, with the
// codes of the products whose sheets use it.
#include <QList>
#include <QString>
#include <functional>

namespace pcp { class RelatorioTexto; }
namespace pcp::db { class Database; }

namespace pcp::techsheet {

struct ComponenteComFicha {
    qint64 componente = 0;
    QString referencia, nome1;
    QList<qint64> produtos;   // one per sheet line of the branch that uses it
};

// Through the session's private work table CompPorFicha. Engine failures raise db::DbError.
QList<ComponenteComFicha> LeComponentesComFicha(db::Database& db, int filial);

// The report on a new text job, 132 columns, every code on lines of 17; nothing when there is
// no component. `progresso` hears the number of each component printed.
void EscreveComponentesComFicha(RelatorioTexto& rel, const QList<ComponenteComFicha>& lista, const std::function<void(int, int)>& progresso = {});

} // namespace pcp::techsheet
