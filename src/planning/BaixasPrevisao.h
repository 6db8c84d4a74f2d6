#pragma once
// Postings of produced pairs against a talão forecast and the forecast's balance. A posting in
// a sector that counts (AbateSaldo) lowers Qtd_Saldo by its pairs; changing or deleting it gives
// them back. The balance moves by the difference on the stored value, inside the transaction
// that writes the posting, so another user's posting on the same forecast is never lost.
#include "planning/ChavePrevisao.h"
#include "platform/db/Errors.h"
#include "platform/text/Currency.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace pcp::db { class Database; class Query; }

namespace pcp::planning {

// What the planner typed for a posting.
struct Lancamento {
    QDateTime ini;
    QDateTime fim;        // invalid: empty
    Currency qtd;         // pairs, four decimals
    int deposito = 0;     // 0: none chosen
};

enum class CampoBaixa { Nenhum, Inicio, Fim, Quantidade, Setor };

// The first failed check of a posting, in the order the screen reports them; empty when valid.
// Installation 168 accepts an empty end and any quantity.
QString ValidaLancamento(const Lancamento& l, int fatModNf, CampoBaixa* foco = nullptr);

// Whether postings in the branch's sector lower the balance.
bool SetorAbate(db::Database& db, int filial, int deposito);

// The next posting number of a forecast: the last one + 1, or 1.
int ProximaBaixa(db::Database& db, const ChavePrevisao& k);

// The forecast or the posting to change is no longer there (another user deleted it).
class RegistroNaoEncontrado : public db::DbError {
public:
    using db::DbError::DbError;
};

// Adds (seqBaixa 0) or changes a posting and moves the balance. A forecast or posting that another
// user holds raises db::RecordLocked, one that is gone RegistroNaoEncontrado, an engine failure
// db::DbError; nothing is written then.
void GravaBaixa(db::Database& db, const ChavePrevisao& k, int seqBaixa, const Lancamento& l);
// Deletes a posting and gives its pairs back to the balance when its sector counts; fails as
// GravaBaixa does.
void ExcluiBaixa(db::Database& db, const ChavePrevisao& k, int seqBaixa);

// What the posting screen lists, each an open query over its rows. Engine failures raise db::DbError.
// The rails of a branch in code order: Cod_Trilho, Descricao.
std::unique_ptr<db::Query> AbreTrilhosDaFilial(db::Database& db, int filial);
// The forecasts of a rail with the customer's FANTASIA and the product's NOME1 (empty when either is
// missing from its register), by programme and talão (1), talão (2) or customer (3).
std::unique_ptr<db::Query> AbrePrevisoesParaBaixa(db::Database& db, int filial, int trilho, int ordem);
// The postings of a forecast in posting order.
std::unique_ptr<db::Query> AbreBaixas(db::Database& db, const ChavePrevisao& k);

struct Setor {
    int codigo = 0;
    QString descricao;
};
// The branch's sectors (DEPOSITO) by description.
QList<Setor> LeSetores(db::Database& db, int filial);

// A posting as the reports read it.
struct BaixaLida {
    Currency pares;
    QDateTime ini, fim;   // invalid when empty
};

// The postings of each forecast, in posting order: one list per key, in the order of the keys.
// Engine failures raise db::DbError.
QList<QList<BaixaLida>> LeBaixasDasPrevisoes(db::Database& db, const QList<ChavePrevisao>& chaves);

struct AtualizaSaldosResult {
    bool ok = false;
    QString erro;
    int previsoes = 0;   // forecasts read
    int alteradas = 0;   // balances that changed
};

// Rebuilds every forecast's balance (every branch): its pairs less the postings in sectors that
// count. One transaction, which holds the forecasts from the read to the commit; stops before
// writing when another user holds a forecast whose balance changes.
AtualizaSaldosResult AtualizaSaldos(db::Database& db, const std::function<void(int pos, int total)>& progresso = {});

} // namespace pcp::planning
