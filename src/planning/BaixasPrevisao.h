#pragma once
// Postings of produced pairs against a talão forecast and the forecast's balance. A posting in
// a sector that counts (AbateSaldo) lowers Qtd_Saldo by its pairs; changing or deleting it gives
// them back. The balance moves by the difference on the stored value, inside the transaction
// that writes the posting, so another user's posting on the same forecast is never lost.
#include "planning/ChavePrevisao.h"
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>

namespace pcp::db { class Database; }

namespace pcp::planning {

// Quantities in fixed point with four decimals.
double Arredonda4(double v);


// What the planner typed for a posting.
struct Lancamento {
    QDateTime ini;
    QDateTime fim;        // invalid: empty
    double qtd = 0;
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

// Adds (seqBaixa 0) or changes a posting and moves the balance, with the retry of a record held
// by another user. False after a reported failure or when the user gave up; nothing is written then.
bool GravaBaixa(db::Database& db, const ChavePrevisao& k, int seqBaixa, const Lancamento& l);
// Deletes a posting and gives its pairs back to the balance when its sector counts.
bool ExcluiBaixa(db::Database& db, const ChavePrevisao& k, int seqBaixa);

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
