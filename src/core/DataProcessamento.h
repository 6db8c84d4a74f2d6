#pragma once
// The check of a posting date against the processing dates of the current branch: the branch's
// own (FILIAL.DataProces) and the one of the module's settings table.
#include "platform/db/Database.h"
#include <QDate>
#include <QStringList>

namespace pcp {

// The settings tables by module: "ESTOQUE" ESTOQCFG, "FATURAMENTO" FATURCFG, "FINANCEIRO" CRECFG,
// "ESCRITA" ESCRICFG, "CONTABILIDADE" CONTCFG; an unknown module has none.
QString TabelaConfiguracaoModulo(const QString& Modulo);

// True when Data is not before the processing dates of the branch `filial`: the branch's own for
// every module but "CONTABILIDADE", then the module's. Each refusal adds its message to
// `mensagens` in that order (both may appear); a date equal to a processing date is accepted, and
// an empty processing date (or a missing settings row) refuses nothing. The caller shows the
// messages. Engine failures raise db::DbError.
bool VerificaDataProcessamento(db::Database& db, int filial, const QString& Modulo, const QDate& Data,
                               QStringList* mensagens = nullptr);

} // namespace pcp
