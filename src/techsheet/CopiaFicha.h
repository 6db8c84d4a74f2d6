#pragma once
// Copy of a technical sheet into another product and/or complement of the same branch: the
// header, every line and every consumption row, in one transaction.
#include "techsheet/FichaTecnica.h"
#include <QDate>
#include <QList>
#include <functional>

namespace pcp::techsheet {

// A row of the list of sheets to copy from.
struct FichaDaLista {
    int filial = 0;
    int codReduz = 0;
    QString complemento;
    QString nome;         // Nome1 of the product
    QString referencia;
};

enum class OrdemFichas { Codigo, Nome, Referencia };

// The sheets of the branch with their products, in the order asked (then by product and
// complement, so equal names keep one order).
QList<FichaDaLista> ListaFichasParaCopia(db::Database& db, int filial, OrdemFichas ordem);

// Where the search text puts the list: the sheet whose product code is the typed number, else
// the first whose name or reference begins with the text, case and accents ignored. -1 when
// none does.
int PosicaoFichaNaLista(const QList<FichaDaLista>& lista, const QString& texto);

enum class EstadoCopia { Copiada, ProdutoNaoCadastrado, FichaNaoCadastrada, FichaJaExiste, Recusada };

struct ResultadoCopia {
    EstadoCopia estado = EstadoCopia::Recusada;
    QString mensagem;    // the refusal in the system's words; empty when copied
    int linhas = 0;
    int consumos = 0;
};

// Copies the sheet `origem` to (origem.filial, produtoDestino, complementoDestino); the copy is
// registered on `hoje`. Refused without writing anything when the destination product is not
// registered, the source sheet is gone or the destination sheet exists; a row the database
// refuses undoes the whole copy. `progresso` gets the line number (OrdComp) of each line
// copied and the count of lines.
ResultadoCopia CopiaFicha(db::Database& db, const ChaveFicha& origem, int produtoDestino, const QString& complementoDestino,
                          const QDate& hoje, const std::function<void(int ordComp, int linhas)>& progresso = {});

} // namespace pcp::techsheet
