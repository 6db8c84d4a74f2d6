#pragma once
// What every talão generator's run does around its own cutting: one planner of a branch at a
// time, nothing changed under another user's open edit, one transaction, the branch's counter.
#include "planning/GeracaoTaloes.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Query.h"
#include <functional>
#include <memory>
#include "platform/text/Falha.h"

namespace pcp::planning {

// The order items of a programme range (":fil", ":ini", ":fim").
extern const char* const kItensDaFaixa;

// Binds the range's ":fil", ":ini" and ":fim" and opens the query for one pass.
void AbreNaFaixa(db::Query& q, const TalaoRunParams& p);

// A run refused under the generator lock, before anything is written: its message.
class GeracaoRecusada : public Falha {
public:
    using Falha::Falha;
    const QString& mensagem() const { return message(); }
};

// Stops with RecordLocked when another user holds the branch record, an order item of the range
// or, when `taloesDaFaixa`, a talão, forecast or posting of the range.
void VerificaBloqueios(db::Database& db, const TalaoRunParams& p, bool taloesDaFaixa);

// Stops with RecordLocked when another user holds one of the forecasts (their primary keys) that
// the run writes: an existing one is edited in place.
void VerificaPrevisoes(db::Database& db, const QList<QVariantList>& chaves);

// The `quantidade` talão numbers from the first typed one must be free in the branch: talões of
// the branch that the run does not delete (those of the range go when `apagaFaixa`) and that hold
// one of them refuse the run, naming their programme and the branch's counter as it is now.
void VerificaNumerosLivres(db::Database& db, const TalaoRunParams& p, qint64 quantidade, bool apagaFaixa);

// The branch's last talão number, on the shared current branch record when there is one.
void GravaContador(db::Database& db, db::Table* filial, int codFilial, int ultimo);

// Runs `corpo` under the branch's generator lock, in one transaction: it all lands or nothing does
// (a GeracaoRecusada or a database error gives the run's error).
RunResult ExecutaGeracao(db::Database& db, db::Table* filial, int codFilial, const std::function<void(RunResult&)>& corpo);

// Talão rows: Filial, Num_Progr, Num_Talao, TAMANHO, Cod_Reduz, Cod_Clifor, Num_PdCp, Sequencia,
// Num_Item, QUANTIDADE, Seq_Talao, Geracao.
std::unique_ptr<db::BulkInserter> EscritorTaloes(db::Database& db);
// The `Geracao` of the rows one run writes: drawn at random, so a talão written again under the
// same keys carries another one and a print that read the old rows marks none of the new.
qint64 NovaGeracaoTaloes();
// Forecasts: Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_CliFor, Cod_Trilho, Quantidade,
// Qtd_Saldo, Ini_Prev, Fim_Prev, Tempo_Fixo. With `editaExistentes`, a forecast that exists is
// edited: its rail, pairs, balance and fixed mark change, its start, end and customer stay;
// without, none of them exists (the run deleted them) and the rows go straight in.
std::unique_ptr<db::BulkInserter> EscritorPrevisoes(db::Database& db, bool editaExistentes);

} // namespace pcp::planning
