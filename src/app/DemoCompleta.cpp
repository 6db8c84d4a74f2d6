#include "app/DemoCompleta.h"
#include "data/Alias.h"
#include "planning/PrevisaoGravacao.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "products/SaldoEstoque.h"
#include <QFileInfo>

namespace pcp::app {

namespace {

// The forecasts of every line of the demo's programme, as "Gerar Previsões" writes them.
void geraPrevisoes(pcp::db::Database& db, int filial, int fatModNf)
{
    QList<planning::LinhaPedido> linhas;
    {
        auto q = planning::AbreLinhasDoPrograma(db, filial, data::DemoPrograma, false);
        for (; !q->Eof(); q->Next()) linhas << planning::LinhaPedidoDe(*q);
        q->Close();
    }
    if (linhas.isEmpty()) return;
    planning::PrevisoesParams p;
    p.filial = filial;
    p.fatModNf = fatModNf;
    const planning::PrevisoesResult r = planning::GeraPrevisoes(db, linhas, p);
    if (!r.ok) throw pcp::db::DbError(QStringLiteral("Previsões da demonstração: ") + r.erro);
}

// Each month with invoices, oldest first: the balance of every product, size and deposit moved
// so far (a month without moves carries the last one on), then the month's average cost. The
// current month's balance is the product's physical stock.
void fechaMeses(pcp::db::Database& db, int filial, int fatModNf)
{
    QStringList meses;
    {
        pcp::db::Query q(db, QStringLiteral("SELECT DISTINCT ANO_MES FROM NOTAI WHERE Filial = :f ORDER BY ANO_MES"));
        q.SetParam(QStringLiteral("f"), filial);
        for (q.Open(); !q.Eof(); q.Next()) meses << q.Fields(0).AsString();
    }
    for (const QString& mes : meses) {
        struct Saldo {
            int produto;
            QString tamanho;
            int deposito;
        };
        QList<Saldo> saldos;
        {
            pcp::db::Query q(db, QStringLiteral("SELECT DISTINCT Cod_Reduz, COALESCE(TAMANHO, ''), Cod_Deposi FROM NOTAI "
                                                "WHERE Filial = :f AND ANO_MES <= :m ORDER BY 1, 2, 3"));
            q.SetParam(QStringLiteral("f"), filial);
            q.SetParam(QStringLiteral("m"), mes);
            for (q.Open(); !q.Eof(); q.Next()) saldos << Saldo{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsInteger()};
        }
        const bool atual = mes == meses.last();
        for (const Saldo& s : saldos)
            products::AtualizaSaldoProduto(db, filial, mes, s.produto, s.tamanho, s.deposito, atual, fatModNf);
        products::RecalculaCustoMedio(db, filial, mes.mid(4, 2) + mes.left(4), 0, 999999999, fatModNf);
    }
}

} // namespace

void completaFilialDemo(pcp::db::Database& db, int filial, int fatModNf)
{
    geraPrevisoes(db, filial, fatModNf);
    fechaMeses(db, filial, fatModNf);
}

void criaDemo(const QString& installDir, const data::AliasConfig& cfg, const QString& programDir, data::DemoOptions opt)
{
    opt.completa = [mais = std::move(opt.completa)](pcp::db::Database& db, int filial, int fatModNf) {
        completaFilialDemo(db, filial, fatModNf);
        if (mais) mais(db, filial, fatModNf);
    };
    data::criaInstalacaoDemo(installDir, cfg, programDir, opt);
}

void criaDemo(const QString& installDir, const QString& dataRoot, const QString& programDir, data::DemoOptions opt)
{
    data::AliasConfig cfg;
    cfg.root = dataRoot;
    criaDemo(installDir, cfg, programDir, std::move(opt));
}

QString criaDemoSePreciso(const QString& installDir, const QString& programDir, data::DemoOptions opt)
{
    data::AliasConfig cfg = data::readAliasConfig(installDir);
    if (!data::precisaInstalacaoDemo(installDir)) {
        // a first start killed once its files were in place: its end is done here
        data::terminaInstalacao(installDir, cfg, {QString::fromUtf8(data::DemoEmpresa1), QString::fromUtf8(data::DemoEmpresa2)});
        return {};
    }
    // no configuration yet: the demo's own, on SQLite below the default root
    if (!QFileInfo::exists(data::aliasConfigFile(installDir))) cfg = data::AliasConfig{pcp::db::Engine::SQLite, cfg.root, {}, false, {}};
    criaDemo(installDir, cfg, programDir, std::move(opt));
    return cfg.engine == pcp::db::Engine::PostgreSQL ? QStringLiteral("no servidor ") + cfg.conninfo : QStringLiteral("em ") + cfg.root;
}

} // namespace pcp::app
