/*
 * Feeds and checks a production-order editor straight through SQL on OS, OSI, ESTPROMA, APLICA and
 * CLIFOR. The three list functions load a query owned by the caller and leave it open for reading.
 * ValidaNovaLinha only reads, so a number it accepts is not reserved for the caller.
 * ExcluiOrdemServico is the one function here that changes data, and it does its work inside its
 * own transaction.
 */
#include "techsheet/OrdemServicoDados.h"
#include "techsheet/FichaTecnica.h"
#include "core/Instalacoes.h"
#include "platform/db/Query.h"
#include "platform/text/Convert.h"

namespace pcp::techsheet {

bool ListaPorOrdemServico(int instalacao) { return instalacao == instalacao::Instalacao95; }

void AbreListaOrdens(db::Query& lista, int filial, int instalacao)
{
    lista.Close();
    lista.SetSQL(QStringLiteral("SELECT A.*, B.NOME1 FROM OS A, ESTPROMA B WHERE A.FILIAL = :fil AND B.FILIAL = A.FILIAL "
                                "AND B.COD_REDUZ = A.COD_REDUZ ORDER BY ")
                 + (ListaPorOrdemServico(instalacao) ? QStringLiteral("A.NUMORDSERV, A.ITEM") : QStringLiteral("A.PEDIDO, A.ITEM, A.NUMORDSERV")));
    lista.SetParam(QStringLiteral("fil"), filial);
    lista.Open();
}

void AbreListaProdutos(db::Query& produtos, int filial)
{
    produtos.Close();
    // Cod_Reduz after Nome1 gives products of equal name a fixed order.
    produtos.SetSQL(QStringLiteral("SELECT Cod_Reduz, Nome1 FROM ESTPROMA WHERE Filial = :fil ORDER BY Nome1, Cod_Reduz"));
    produtos.SetParam(QStringLiteral("fil"), filial);
    produtos.Open();
}

void AbreListaAplicacoes(db::Query& aplicacoes)
{
    aplicacoes.Close();
    aplicacoes.SetSQL(QStringLiteral("SELECT Cod_Aplica, DESC_APLIC FROM APLICA ORDER BY DESC_APLIC, Cod_Aplica"));
    aplicacoes.Open();
}

QString NomeCliente(db::Database& db, int filial, qint64 cliente)
{
    return db.scalar(QStringLiteral("SELECT NOME FROM CLIFOR WHERE Filial = ? AND Cod_Clifor = ?"), {filial, cliente}).toString();
}

NovaLinhaOrdem ValidaNovaLinha(db::Database& db, int filial, qint64 numOrdServ, const QString& texto)
{
    // The state starts as Invalida, so the early return below only has to fill in the message.
    NovaLinhaOrdem r;
    const std::optional<qint64> n = parseInteger(texto.trimmed());
    // Both ends are accepted: 0 and 32767 pass, -1 and 32768 are refused, as is text that parses
    // to no integer.
    if (!n || *n < 0 || *n > 32767) {
        r.mensagem = QStringLiteral("Codigo do Componente invalido");
        return r;
    }
    // Set before the lookup, so an Existe result also carries the number that was found.
    r.ordComp = int(*n);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM OSI WHERE Filial = ? AND NumOrdServ = ? AND OrdComp = ?"),
                  {filial, numOrdServ, r.ordComp}).toInt() > 0) {
        r.estado = NovaLinhaOrdem::Existe;
        r.mensagem = QStringLiteral("Componente ja existe");
        return r;
    }
    r.estado = NovaLinhaOrdem::Valida;
    return r;
}

bool ExcluiOrdemServico(db::Database& db, int filial, qint64 numOrdServ, int item)
{
    db::Transaction t(db);
    const QVariantList ordem{filial, numOrdServ};
    // Both reservations come before the first DELETE, so a record locked elsewhere stops the
    // deletion before any row is removed.
    ReservaParaLote(db, QStringLiteral("OS"), QStringLiteral("SELECT Filial, NumOrdServ, Item FROM OS WHERE Filial = ? AND NumOrdServ = ? AND Item = ?"),
                    {filial, numOrdServ, item});
    ReservaParaLote(db, QStringLiteral("OSI"), QStringLiteral("SELECT Filial, NumOrdServ, OrdComp FROM OSI WHERE Filial = ? AND NumOrdServ = ?"),
                    ordem);
    // Zero rows means the header is gone; leaving here keeps the OSI lines untouched.
    if (db.exec(QStringLiteral("DELETE FROM OS WHERE Filial = ? AND NumOrdServ = ? AND Item = ?"), {filial, numOrdServ, item}) == 0)
        return false;
    // The lines are matched by order number without the item, so they go whichever item was
    // passed.
    db.exec(QStringLiteral("DELETE FROM OSI WHERE Filial = ? AND NumOrdServ = ?"), ordem);
    t.commit();
    return true;
}

} // namespace pcp::techsheet
