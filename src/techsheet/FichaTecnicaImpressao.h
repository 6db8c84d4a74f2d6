#pragma once
// The prints of one technical sheet: the reader (header, lines with their components, the
// branch's address for the graphic print), the text print "FICHA TECNICA" on the text engine and
// the graphic print as a banded report.
#include "platform/report/Report.h"
#include "platform/text/Currency.h"
#include "techsheet/FichaTecnica.h"
#include <QDate>
#include <QImage>
#include <QList>
#include <QStringList>
#include <memory>

namespace pcp { class RelatorioTexto; }
namespace pcp::db { class Database; }

namespace pcp::techsheet {

struct LinhaImpressaoFicha {
    int posicao = 0;           // 1, 2, … in the sheet's order
    int ordComp = 0;
    int componente = 0;
    bool cadastrado = false;   // the component is a product of the branch
    QString referencia, nome1, aplicacao, unidade, observ;
    double quantidade = 0;
    double preco = 0;          // LISTA1 of the component, as stored
    qint64 numCortes = 0;
};

struct FilialImpressao {
    QString nome, endereco, bairro, cep, cidade, estado, fone, cgc, inscEst;
    int numero = 0;
};

struct FichaImpressao {
    int codigo = 0;
    QString referencia, nome1, observ1;
    QList<LinhaImpressaoFicha> linhas;
    FilialImpressao filial;
    // "Componente X sem cadastro." for each line whose component is no product of the branch.
    QStringList semCadastro() const;
};

// The sheet's product, lines (by OrdComp; by sector descending then OrdComp when asked) and
// their components, and the branch record.
FichaImpressao LeFichaImpressao(db::Database& db, const ChaveFicha& k, bool porSetor = false);

// The text print, 132 columns, on the job `rel`. With prices the
// component's list price and the line's total, and the grand total; installation 204 prints the
// knife and the number of cuts instead.
void EscreveFichaTecnica(RelatorioTexto& rel, const FichaImpressao& f, bool comPreco, int instalacao);

// The graphic print: layout 2 (with the price columns, shown when `comPreco`) for installation
// 81, layout 1 with the photo for the others; installation 225 adds the construction text.
struct GraficoFicha {
    int instalacao = 0;
    bool comPreco = false;
    QImage foto;               // layout 1's photo (empty when the file is missing)
    QDate data;
};
std::unique_ptr<report::Report> RelatorioFicha(const FichaImpressao& f, const GraficoFicha& g);

} // namespace pcp::techsheet
