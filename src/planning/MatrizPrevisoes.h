#pragma once
// The forecast matrix reports, reader and writer: one line per talão, one cell per chosen rail
// with the talão's quantities on that rail and the dates of its first posting, totals per
// programme. The three members differ in a strategy of the writer.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

namespace pcp { class RelatorioTexto; }
namespace pcp::db { class Database; }

namespace pcp::planning {

enum class TipoMatriz { Baixas, Tolvek, Morvenk };

struct TrilhoMatriz {
    int codigo = 0;
    QString descricao;
};

// The rails of `codigos` the register has, each once, as many as the member has columns for.
// Engine failures raise db::DbError.
QList<TrilhoMatriz> LeTrilhosMatriz(db::Database& db, int filial, TipoMatriz tipo, const QList<int>& codigos);

struct CriteriosMatriz {
    QDateTime prevIni, prevFim;   // forecast start
    QVariantList trilhos;         // rail codes, not empty
    QVariantList programas;       // empty: every programme
    int imprimir = 1;             // 0 "Em Aberto", 1 "Produzidas", 2 "Todas"
    bool cabedal = false;         // the name is the upper's, else the product's Nome1
};

struct LinhaMatriz {
    int progr = 0, talao = 0, trilho = 0;
    qint64 quant = 0, saldo = 0;
    QString referencia, nome;
    bool temBaixa = false;        // the forecast has a posting; its first one's dates
    QDateTime baixaIni, baixaFim; // invalid when not filled
};

// The branch's forecasts on the rails within the criteria, in key order.
QList<LinhaMatriz> LeMatriz(db::Database& db, int filial, const CriteriosMatriz& c);

// The matrix on the job (nothing when no rail or no forecast qualifies); the posting
// dates choose the produced forecasts. Runs inside ExecutaRelatorio.
void EscreveMatriz(RelatorioTexto& rel, TipoMatriz tipo, const QList<TrilhoMatriz>& trilhos, const QList<LinhaMatriz>& linhas, const QString& titulo,
                   int imprimir, const QDateTime& baixaIni, const QDateTime& baixaFim);

} // namespace pcp::planning
