#pragma once
// A statement's rows read to the end before anything else asks the connection: a streamed result
// must be finished first, so the callers only keep values while it reads.
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include <QList>
#include <QVariantList>
#include <memory>
#include <utility>

namespace pcp::db {

namespace detail {
template <class F>
void cadaLinhaDe(Statement& st, const QVariantList& binds, const QList<FieldKind>& kinds, F& f)
{
    st.bindAll(binds);
    st.exec();
    QVariantList v(kinds.size());
    while (st.next()) {
        st.rowInto(kinds.constData(), int(kinds.size()), v.data());
        f(std::as_const(v));
    }
    st.finish();
}
} // namespace detail

// Hands each row to `f` as values of the kinds given; `f` runs no statement of its own.
template <class F>
void cadaLinha(Database& db, const QString& sql, const QVariantList& binds, const QList<FieldKind>& kinds, F f)
{
    detail::cadaLinhaDe(db.statement(sql), binds, kinds, f);
}

// The same, by a statement of its own that is not kept: PostgreSQL plans it at each run with
// the values bound. For a statement whose best plan depends on them (a long list of keys bound
// as one array): a kept statement is planned at length once for any list, and such a plan may
// search the list row by row.
template <class F>
void cadaLinhaAvulsa(Database& db, const QString& sql, const QVariantList& binds, const QList<FieldKind>& kinds, F f)
{
    detail::cadaLinhaDe(*db.newStatement(sql, false), binds, kinds, f);
}

// The same, streamed: PostgreSQL hands the rows over as they come, without holding the whole
// result (a long read of a batch that already holds much memory). Planned at each run.
template <class F>
void cadaLinhaEmFluxo(Database& db, const QString& sql, const QVariantList& binds, const QList<FieldKind>& kinds, F f)
{
    detail::cadaLinhaDe(*db.newStatement(sql, true), binds, kinds, f);
}

// Every row of the statement, kept.
inline QList<QVariantList> linhas(Database& db, const QString& sql, const QVariantList& binds, const QList<FieldKind>& kinds)
{
    QList<QVariantList> r;
    cadaLinha(db, sql, binds, kinds, [&r](const QVariantList& v) { r << v; });
    return r;
}

} // namespace pcp::db
