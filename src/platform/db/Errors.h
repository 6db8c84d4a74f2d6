#pragma once
#include <QString>
#include <stdexcept>

namespace pcp::db {

// Every failure of the data layer. what() and message() carry the engine's text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& msg) : std::runtime_error(msg.toStdString()), msg_(msg) {}
    const QString& message() const { return msg_; }
private:
    QString msg_;
};

// A duplicate primary or unique key; the text is the old engine's "Key violation.".
class KeyViolation : public DbError {
public:
    KeyViolation() : DbError(QStringLiteral("Key violation.")) {}
};

// Another user (another connection) holds the record.
class RecordLocked : public DbError {
public:
    RecordLocked() : DbError(QStringLiteral("Record locked by another user.")) {}
};

// Silent abort raised by an event handler (before post, before delete) to stop the operation.
class Abort : public DbError {
public:
    Abort() : DbError(QStringLiteral("Operation aborted")) {}
};

} // namespace pcp::db
