#pragma once
// "Resumo de caixas corrugadas": per outgoing invoice of a date and number range the customer,
// the invoice and per product group its quantities in order of arrival and their total.
#include <QDate>
#include <QList>
#include <QString>

namespace pcp { class RelatorioTexto; }
namespace pcp::db { class Database; }

namespace pcp::shipping {

struct LinhaResumo {
    int produto = 0;
    QString nomeProduto;      // the product's Nome1
    QString tamanho;
    double quantidade = 0;
    double basesIcms = 0;     // Bt_Icms + Bi_Icms + Bo_Icms
};

struct NotaResumo {
    int nota = 0;
    int tipo = 0;             // Tipo_Nota
    int cliente = 0;
    QDate entrada;            // DT_ENTRADA
    QString nomeCliente;
    QList<LinhaResumo> linhas;   // in line order
};

// The branch's invoices of operation codes above 5000 with the entry date in [dataIni, dataFim]
// and the number in [notaIni, notaFim], by date and number, with their lines. Engine failures
// raise db::DbError.
QList<NotaResumo> LeResumoCaixas(db::Database& db, int filial, const QDate& dataIni, const QDate& dataFim, int notaIni, int notaFim);

// The report on the job, 132 columns. A line with tax bases closes the group before it; the last
// line closes the last group. Runs inside ExecutaRelatorio.
void EscreveResumoCaixas(RelatorioTexto& rel, const QList<NotaResumo>& notas);

} // namespace pcp::shipping
