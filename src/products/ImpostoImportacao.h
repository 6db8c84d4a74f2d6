#pragma once
// The import-tax rates of a product by country of origin (ALIQBASE_IMPORTACAO): the checks of a
// row before it is stored, gathered into one message, the country names, and the audit texts.
#include <QList>
#include <QString>
#include <QStringList>

namespace pcp::db { class Database; }

namespace pcp::products {

// Every check of a row, in order: "Codigo do Pais em branco", "Nome do Pais em branco",
// "Aliquota em branco" (a rate of 0 is no blank), or the conversion message of a rate that is
// not a number. Empty when the row may be stored.
QStringList ErrosAliquotaImportacao(const QString& pais, const QString& nomePais, const QString& aliquota);
// The one message of the lines: "Erros encontrados impedem a gravação do registro : ", the lines
// each on its own beginning with a blank, and "Favor conferir e tentar novamente".
QString MensagemErrosGravacao(const QStringList& linhas);

struct Pais {
    QString codigo;
    QString nome;
};
// Every country, by name.
QList<Pais> LePaises(db::Database& db);
// The name of a country code; empty when PAISES does not know it (or the code is empty).
QString NomePais(db::Database& db, const QString& codigo);

// The screen's window name in the audit log.
inline constexpr char kJanelaImpostoImportacao[] = "FoCadImpostoImportacaoPorOrigem";
// The audit text of an include ('I'), an edit ('A') or a delete ('X') of the country's row.
QString TextoLogImportacao(QChar operacao, const QString& pais);
// The audit action letter of those operations ("I", "E", "X").
QString AcaoLogImportacao(QChar operacao);

} // namespace pcp::products
