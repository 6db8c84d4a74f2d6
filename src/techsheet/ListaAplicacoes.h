#pragma once
// "RELATORIO DE APLICACOES", reader and writer: every application with its flags.
#include <QList>
#include <QString>
#include <QStringList>

namespace pcp { class RelatorioTexto; }
namespace pcp::db { class Database; }

namespace pcp::techsheet {

struct LinhaAplicacao {
    int codigo = 0;
    QString descricao;
    QStringList marcas;   // the flags in the order of the header
};

// The applications by code (ordem 0) or by description and code. Engine failures raise db::DbError.
QList<LinhaAplicacao> LeListaAplicacoes(db::Database& db, int ordem);

// The listing on the job, 132 columns. Runs inside ExecutaRelatorio.
void EscreveListaAplicacoes(RelatorioTexto& rel, const QList<LinhaAplicacao>& linhas);

} // namespace pcp::techsheet
