#pragma once
// "Consulta de Saldos por Produto": one product's stored balances of one month, one line per
// deposit (or colour) and store, one column per size (the first ten in byte order), each with
// the quantity out on approval; on request the other stores' balances from their own databases.
#include "core/RunState.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace pcp::db { class Database; }

namespace pcp::products {

constexpr int kColunasTamanho = 10;
// The invoice histories of goods out on approval.
constexpr int kHistoricosCondicional[] = {54, 55};

struct CriterioSaldos {
    int filial = 0;
    int produto = 0;
    QString anoMes;           // "YYYYMM"
    int instalacao = 0;
    int loja = 0;             // the store number of the company (nLoja)
    bool todasLojas = false;  // "Todas as Lojas" shown and ticked
    // The companies of the installation, in the company table's order.
    QList<EmpresaEntry> empresas;
};

struct LinhaSaldoLoja {
    int deposito = 0;
    int loja = 0;
    QString cor;              // "DESCRIPTION (code)" cut to 20; empty when not a colour of CORES
    std::array<double, kColunasTamanho> saldo{};
    std::array<double, kColunasTamanho> condicional{};
    QString nomeLoja;         // filled when the company list was read
};

struct SaldosProduto {
    // Titles of the size columns: the product's first ten sizes, or "Qtd" when it has none.
    QStringList tamanhos;
    // In the order of colour text, store and deposit; one line per deposit code and store.
    QList<LinhaSaldoLoja> linhas;
    // "Tamanho: ... mas não está cadastrado." of the own store's unregistered sizes.
    QStringList avisos;
    bool comNomesLojas = false;
};

// The store number the own store's lines carry: the company's own for installations 51, 207
// and 329, 1 for the others.
int LojaPropria(int instalacao, int loja);
// Whether "Todas as Lojas" is offered: installations 207 and 329, and 51 for the levels "ADM"
// and "SUP"; a user of the launcher must also hold `AcessoCnsSldProdTodasLjs`.
bool OfereceTodasLojas(int instalacao, const QString& nivel, bool usuarioDoLancador, bool temPermissao);
inline constexpr char kPermissaoTodasLojas[] = "AcessoCnsSldProdTodasLjs";
// The folder of store n of installation 51.
QString PastaLoja(int n);
// The colour text of a deposit code.
QString TextoCor(int codigo, const QString& descricao);

// Reads the product's balances. `progresso` (may be empty) hears each company walked of the
// company list and their count. Bound values only; a store whose database cannot be read ends
// the run with its db::DbError.
SaldosProduto LeSaldosPorProduto(db::Database& db, const CriterioSaldos& c,
                                 const std::function<void(int feitas, int total)>& progresso = {});

} // namespace pcp::products
