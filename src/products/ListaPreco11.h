#pragma once
// "Relatório Lista de Preços Modelo 11": the branch's products that the filters keep, each with
// one chosen list price, its MVA and its price with ICMS-ST (the register's "C" computation).
// A reader (criteria -> rows, every typed value bound) and a writer (rows -> banded report).
#include "platform/text/Currency.h"
#include "products/MovimentacaoProduto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <memory>

namespace pcp::db { class Database; }
namespace pcp::report { class Report; }

namespace pcp::products {

// "Ordem"
enum class OrdemListaPreco11 { Codigo, Descricao, Referencia, RefFornecedor };
// "Situação"
enum class SituacaoListaPreco11 { Ativos, Inativos, Todos };

struct CriteriosListaPreco11 {
    QString produtos;             // "Produtos": codes separated by commas
    QString fornecedores;         // "Fornecedor": codes separated by commas
    SituacaoListaPreco11 situacao = SituacaoListaPreco11::Ativos;
    int lista = 1;                // "Lista Preço": LISTA1 .. LISTA10
    QString descricaoIniciando, descricaoContendo;
    QString referenciaIniciando, referenciaContendo;
    std::array<QString, 5> niveis;   // "Nivel 1" .. "Nivel 5": the chosen codes
    OrdemListaPreco11 ordem = OrdemListaPreco11::Descricao;
};

// The captions of "Ordem", "Situação" and "Lista Preço" in their order.
const QStringList& ItensOrdemListaPreco11();
const QStringList& ItensSituacaoListaPreco11();
const QStringList& ItensListaPreco11();

// The multi-record selections of the filter boxes: the branch's suppliers (system "1"), its
// products, and the codes of classification level n (1 .. 5).
ConsultaSelecao SelecaoFornecedoresListaPreco11(int filial);
ConsultaSelecao SelecaoProdutosListaPreco11(int filial);
ConsultaSelecao SelecaoNivelListaPreco11(int nivel, int filial);

// One work row of the report.
struct LinhaListaPreco11 {
    int item = 0;
    int codigo = 0;
    QString referencia;
    Currency quantidade = Currency::fromInt(1);
    QString descricao;            // NOME1
    Currency precoUnit;           // the chosen list
    Currency precoTotal;          // precoUnit x quantidade
    QString un;                   // UNID_PAD
    Currency mva;                 // 0 when not computed
    Currency mvaMaisUnit;         // price with ICMS-ST, 0 when not computed
    Currency percSt;              // increase by ICMS-ST, percent, 0 when not computed
    QString codigoBarras;         // CodOutroSistema
};

// The codes of a code list box ("Produtos", "Fornecedor"): nothing for an empty box; ConvertError
// beginning with the box's caption when it is not whole numbers separated by commas.
QVariantList CodigosListaPreco11(const QString& texto, const QString& caixa);

// The products of the branch the criteria keep, in the chosen order, with their ICMS-ST figures
// from the region "1" row. ConvertError for a code list that is not whole numbers, a list out of
// 1 .. 10; db::DbError from the engine. `progresso` hears the count and then each row made.
struct ProgressoListaPreco11 {
    virtual ~ProgressoListaPreco11() = default;
    virtual void total(int) {}
    virtual void feito(int) {}
};
QList<LinhaListaPreco11> LeListaPreco11(db::Database& db, int filial, const CriteriosListaPreco11& c,
                                        ProgressoListaPreco11* progresso = nullptr);

// What the page header names.
struct CabecalhoListaPreco11 {
    int filial = 0;
    QString nomeFilial;
    QString usuario;
    QString nomeUsuario;
    QDate emissao;                // null: the day of the run
};

// The report, A4 portrait: "Página : n de m" (laid out twice when streamed), one detail line per row.
std::unique_ptr<report::Report> RelatorioListaPreco11(const QList<LinhaListaPreco11>& linhas, const CabecalhoListaPreco11& cab);

} // namespace pcp::products
