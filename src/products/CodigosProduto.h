#pragma once
// The code look-ups of the product register: the table that describes each code field of a
// product, the lists its drop-downs show, the description of a typed code (or the message for a
// code the table lacks), the searches behind the code buttons, and the product's import-content
// (FCI) rows. Values always bound; nothing here shows a message.
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace pcp::products {

// A code field of the product and the table its codes come from.
struct TabelaCodigo {
    QString campo;          // field of ESTPROMA
    QString tabela;         // the look-up table
    QString codigo;         // its code column
    QString descricao;      // the description shown (an expression of its columns)
    bool porFilial = false; // only the rows of the branch
    bool inteiro = false;   // the code is a whole number
    QString desconhecido;   // the message for a code the table lacks
};
// Every code field with a look-up: CT, origin, product type, the five class levels, the service
// list, ANP, the six suppliers, the tool and the markup.
const QList<TabelaCodigo>& TabelasCodigo();
// The look-up of a product field; nullptr when it has none.
const TabelaCodigo* TabelaDoCampo(const QString& campo);

// The description of a code; nullopt when the table (of the branch) lacks it.
std::optional<QString> DescricaoCodigo(db::Database& db, const TabelaCodigo& t, int filial, const QVariant& codigo);
// Empty when the code is empty or known; else the look-up's message. A text where a whole number
// is expected is unknown too.
QString ConfereCodigo(db::Database& db, int filial, const QString& campo, const QVariant& codigo);

// The columns of a drop-down's list: Codigo and Descricao.
const QList<db::FieldDef>& CamposListaCodigo();
// Reads a drop-down's list into `lista` (emptied first), ordered by the description.
void LeListaCodigo(db::Database& db, const TabelaCodigo& t, int filial, db::MemTable& lista);

// ---------------------------------------------------------------- code buttons

// What the selection dialog of a code button is opened with.
struct PesquisaCodigo {
    QString campo;              // the product field it fills
    QString select, where, ordem;
    QString campoCodigo, campoDescricao;
    QVariantMap valores;        // the condition's bound values
};
PesquisaCodigo PesquisaNcm();
// "EnquadIpiImune" (001 to 099), "EnquadIpiSusp" (101 to 199) or "CodEnquadIPI" (301 to 399).
PesquisaCodigo PesquisaEnquadramentoIpi(const QString& campo);
PesquisaCodigo PesquisaCest();
PesquisaCodigo PesquisaContaContabil();
// The zero-rate codes of one PIS/COFINS CST; nullopt, with the message in `recusa`, when the CST
// is empty.
std::optional<PesquisaCodigo> PesquisaPisCofins(const QString& cst, QString* recusa);
// The description of the product's PIS/COFINS code (empty when none).
QString DescricaoPisCofins(db::Database& db, const QString& cst, const QString& codigo);

// The value a chosen code gives its product field: the text, or for the accounting code the
// whole number; nullopt when the field keeps its value (an empty or unreadable accounting code).
std::optional<QVariant> ValorEscolhido(const QString& campo, const QString& escolhido);

// The federal revenue service's NCM lookup page.
QString EnderecoConsultaNcm();

// ---------------------------------------------------------------- import content (FCI)

// The columns of a product's FCI rows as the screen keeps them.
const QList<db::FieldDef>& CamposFci();
struct LinhaFci {
    QDate dataFci;
    QString numeroFci, numeroProt;
    double percConteudoImportado = 0, precoUnit = 0;
};
// The product's rows into `linhas` (emptied first).
void LeFciProduto(db::Database& db, int filial, int codigo, db::MemTable& linhas);
QList<LinhaFci> LinhasFci(db::MemTable& linhas);
// A product keeps one FCI row (the table's key): the message when it has one already.
QString RecusaNovaFci(db::MemTable& linhas);
// Replaces the product's rows with these (inside the caller's transaction).
void GravaFciProduto(db::Database& db, int filial, int codigo, const QList<LinhaFci>& linhas);

} // namespace pcp::products
