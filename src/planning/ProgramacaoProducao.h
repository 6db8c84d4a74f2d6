#pragma once
// "Relatório Previsões de Produção" (production programming): reader and writer of the forecasts
// rail by rail, optionally with their postings.
#include "planning/BaixasPrevisao.h"
#include <QDateTime>
#include <QList>
#include <QString>

namespace pcp { class RelatorioTexto; }
namespace pcp::db { class Database; }

namespace pcp::planning {

struct CriteriosProgramacao {
    int trilhoIni = 0, trilhoFim = 999;
    int progIni = 0, progFim = 999999;
    QDateTime dataIni, dataFim;   // the start dates apply only when progIni > 0
    int imprimir = 2;             // 0 "Em Aberto", 1 "Produzidas", 2 "Todas"
    bool porTalao = false;        // rail and talão order, else rail and start
    bool lerBaixas = false;       // each forecast's postings are read too
};

struct LinhaProgramacao {
    int progr = 0, talao = 0, trilho = 0;
    double quant = 0, saldo = 0;
    QString ini, fim;             // the forecast's start and end as the engine gives them
    QString cliente, trilhoNome, referencia, nome1, nome2;
    QList<BaixaLida> baixas;      // in posting order
};

// The branch's forecasts within the criteria. Engine failures raise db::DbError.
QList<LinhaProgramacao> LeProgramacao(db::Database& db, int filial, const CriteriosProgramacao& c);

struct FormatoProgramacao {
    bool compacto = false;        // referência without the product, pairs whole, totals at the end
    bool baixas = false;          // "Imprimir Baixas"
    bool nome1 = false;           // the product's Nome1, else its Nome2
};

// The report on the job, 134 columns; nothing when there is no row. Runs inside
// ExecutaRelatorio.
void EscreveProgramacao(RelatorioTexto& rel, const QList<LinhaProgramacao>& linhas, const QString& titulo, const FormatoProgramacao& f);

} // namespace pcp::planning
