#pragma once
// The product list's two searches: the advanced search by a part of the name over every branch,
// and the search by observation in the current branch (one row per observation of a product,
// a product without observations once). Every typed text is a bound value matched literally
// (quotes, "%" and "_" included), without regard to case.
#include "platform/db/Query.h"
#include <QList>
#include <QString>
#include <optional>

namespace pcp::products {

// The code chosen last in each search (0: none), which the register reads back.
struct CodigosPesquisados {
    int nCodProdutoPesq = 0;   // the advanced search
    int nCodObsProduto = 0;    // the search by observation
};
CodigosPesquisados& Pesquisados();

// Fields of the advanced search: FILIAL, COD_REDUZ, NOME1, UNID_PAD of every branch's products
// whose NOME1 contains the text, in key order (branch, code).
void PreparaPesquisaAvancada(db::Query& q, const QString& texto);

// The filter boxes of the observation search; an empty box adds no condition.
struct FiltroObsProduto {
    QString codigos;          // "Código": codes separated by commas
    QString nome;             // NOME1 contains
    QString marca;            // MARCA contains
    QString observacao;       // OBSEPROD.Observacao contains
    QString observacaoFixa;   // OBSERV1 contains
    QString referencia;       // REFERENCIA contains
};

// The codes of a list of whole numbers separated by commas (blanks around them and empty
// pieces are let pass); nullopt when a piece is anything else.
std::optional<QList<int>> CodigosDaLista(const QString& texto);
// What a code list that is not whole numbers is answered with.
QString MensagemCodigosInvalidos(const QString& texto);

// Fields of the observation search: Filial, Cod_Reduz, NOME1, MARCA, OBSERV1, REFERENCIA,
// Observacao, in code and observation order, or first by `ordem` when it names one of those
// fields (a title clicked). The refusal of a bad code list, or nothing.
std::optional<QString> PreparaPesquisaObs(db::Query& q, int filial, const FiltroObsProduto& f, const QString& ordem = {});

} // namespace pcp::products
