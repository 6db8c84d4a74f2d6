#include "app/ListaDepositos.h"

namespace pcp::app {

QList<Deposito> ListaDepositos::abre(pcp::db::Database& db, int filial)
{
    qrDeposito_ = std::make_unique<pcp::db::Query>(db);
    qrDeposito_->SetSQL(QStringLiteral("SELECT Cod_Deposi, DESC_DEPOS FROM DEPOSITO WHERE Filial = :fil ORDER BY DESC_DEPOS"));
    qrDeposito_->SetParam(QStringLiteral("fil"), filial);
    qrDeposito_->Open();
    QList<Deposito> r;
    for (; !qrDeposito_->Eof(); qrDeposito_->Next()) r.append({qrDeposito_->Fields(0).AsInteger(), qrDeposito_->Fields(1).AsString()});
    return r;
}

void ListaDepositos::fecha()
{
    if (qrDeposito_) qrDeposito_->Close();
}

} // namespace pcp::app
