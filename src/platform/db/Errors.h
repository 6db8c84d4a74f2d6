#pragma once
#include "platform/text/Falha.h"

namespace pcp::db {

// Every failure of the data layer. what() and message() carry the engine's text.
class DbError : public Falha {
public:
    using Falha::Falha;
};

// A duplicate primary or unique key; the text is the old engine's "Key violation.".
class KeyViolation : public DbError {
public:
    KeyViolation() : DbError(QStringLiteral("Key violation.")) {}
};

// Another user (another connection) holds the record. The text is the user's, since runs and
// reports pass it on as it is.
class RecordLocked : public DbError {
public:
    RecordLocked() : DbError(QStringLiteral("Registro bloqueado: existe outro usuário alterando este registro.")) {}
};

// The database (an SQLite file, a PostgreSQL schema) is not there, or holds nothing; nothing
// was created in its place.
class MissingDatabase : public DbError {
public:
    explicit MissingDatabase(const QString& msg) : DbError(msg) {}
};

// The database records a schema version newer than this program knows; it was not touched.
class SchemaTooNew : public DbError {
public:
    SchemaTooNew(const QString& msg, int found, int known) : DbError(msg), found_(found), known_(known) {}
    int found() const { return found_; }
    int known() const { return known_; }
private:
    int found_, known_;
};

// Another session's long write (a run) kept the database beyond the wait; nothing was written
// and the operation can be tried again.
class DatabaseBusy : public DbError {
public:
    DatabaseBusy()
        : DbError(QStringLiteral("O banco de dados está ocupado com outro processamento. Aguarde o término e tente novamente."))
    {
    }
};

// The engine failed for a reason of its own (the disk, the file's or the user's rights, a table
// the database lacks, a damaged file, a lost connection). The message says it in Portuguese and
// names the company's database; the engine's own text follows on the next line.
class EngineFailure : public DbError {
public:
    enum class Kind { DiskFull, DiskError, ReadOnly, NoPermission, MissingObject, Damaged, ConnectionLost, CannotOpen, CannotConnect };
    EngineFailure(Kind kind, const QString& msg, const QString& engineText)
        : DbError(msg), kind_(kind), engineText_(engineText)
    {
    }
    Kind kind() const { return kind_; }
    const QString& engineText() const { return engineText_; }
private:
    Kind kind_;
    QString engineText_;
};

// The SQLite file of the open connection was removed or replaced by another: nothing more is
// written through this connection, as it would land in a file nobody opens again.
class DatabaseMoved : public DbError {
public:
    using DbError::DbError;
};

// Silent abort raised by an event handler (before post, before delete) to stop the operation.
class Abort : public DbError {
public:
    Abort() : DbError(QStringLiteral("Operation aborted")) {}
};

} // namespace pcp::db
