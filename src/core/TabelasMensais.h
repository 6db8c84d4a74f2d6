#pragma once
// The tables the program makes a month at a time in a company's database (the access log of the
// password dialog, the audit log): a name made of a prefix and the month, and one declaration
// for every month. Whatever meets such a table by its name (the copy to a server) learns its
// declaration here.
#include "platform/db/Database.h"
#include <QDate>
#include <optional>

namespace pcp {

struct TabelaMensal {
    QString prefixo;       // "Log", "LogSys_"
    QString formatoMes;    // the month in the name, as QDate writes it: "yyMM", "MM_yyyy"
    pcp::db::TableDef (*declaracao)(const QString& nome);

    // The month's table; empty when the name would not be a safe identifier.
    QString nome(const QDate& d) const;
    // Whether `tabela` is the table of some month (case-insensitive, as the engines' names are).
    bool reconhece(const QString& tabela) const;
    // Makes the month's table when it is missing and declares it on the connection.
    void abre(pcp::db::Database& db, const QString& tabela) const;
};

// Every table the program makes by month.
QList<const TabelaMensal*> tabelasMensais();
// The declaration of a month's table by its name; none when no pattern makes that name.
std::optional<pcp::db::TableDef> declaracaoMensal(const QString& tabela);
// The pattern that makes that name; null when none.
const TabelaMensal* tabelaMensal(const QString& tabela);

} // namespace pcp
