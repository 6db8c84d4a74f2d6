#pragma once
// Moving an installation to a server: each company's SQLite database is copied into its schema
// on PostgreSQL, the schema the alias opens for that company folder once "Quarvo.ini" names
// the server. A company is copied in one transaction: it lands whole, with the row count of
// every table equal on both sides, or nothing of it does. A schema that holds data already is
// refused, so nothing on the server is ever overwritten.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace pcp::data {

struct ContagemTabela {
    QString tabela;
    qint64 origem = 0;
    qint64 destino = 0;
};

struct CopiaEmpresa {
    QString pasta;
    QString esquema;
    bool ok = false;
    QString erro;                      // why nothing of the company was copied
    QList<ContagemTabela> contagens;   // each table copied, in order
    qint64 registros() const;
};

// Progress lines, in the system's words.
using Progresso = std::function<void(const QString&)>;

// Copies the company database of `pasta` below `raiz` (SQLite) into the schema of that folder
// on the server `conninfo` (no password in it: PGPASSWORD or ~/.pgpass).
CopiaEmpresa copiaEmpresaParaPostgreSQL(const QString& raiz, const QString& pasta, const QString& conninfo,
                                        const Progresso& progresso = {});

// The companies of the installation's company file, in code order (their folders).
QStringList pastasDasEmpresas(const QString& installDir);

} // namespace pcp::data
