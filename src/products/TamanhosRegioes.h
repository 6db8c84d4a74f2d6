#pragma once
// The rows of one product on the "Tamanho" and "Região Fiscal" tabs of the register: its sizes
// (and the size catalogue shared by every product) and its fiscal regions. Values always bound;
// the texts of the refusals come back to the screen.
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pcp::products {

// ---------------------------------------------------------------- sizes

// Stores a size of the product at once: nullopt when stored, else "Tamanho Invalido" (more than
// 4 characters, or blank) or "Tamanho ja existe" (information), or the engine's message.
struct RecusaTamanho {
    QString texto;
    bool informacao = false;
};
std::optional<RecusaTamanho> IncluiTamanho(db::Database& db, int filial, int codigo, const QString& tamanho);
// Deletes one size of the product under the row's record lock (RecordLocked while another user
// edits it).
void ExcluiTamanho(db::Database& db, int filial, int codigo, const QString& tamanho);

// The pieces of the "several at once" box, cut at every ","; empty pieces are left out.
QStringList PartesTamanhos(const QString& texto);
bool TamanhoCabe(const QString& peca);   // at most 4 characters

// The catalogue row of a size text: the code it already had, or a new one (the lowest free code
// from 1; `cheio` when 1 to 999 are taken and nothing was written). Two users cataloguing one
// text at once leave one row.
struct Catalogo {
    int codigo = 0;
    bool novo = false;
    bool cheio = false;
};
Catalogo CatalogaTamanho(db::Database& db, const QString& tamanho);
QString CatalogoCheio();

// ---------------------------------------------------------------- fiscal regions

// The captions of the region dialog: "Região - " + each region of ESTADO, then "Região - 9".
QStringList RegioesFiscais(db::Database& db);
// The states of a region: abbreviation, name, region.
struct Estado {
    QString sigla, nome, regiao;
};
QList<Estado> EstadosDaRegiao(db::Database& db, const QString& regiao);

// Stores a region row at once ("O" for Base_IsentaOutras): nullopt when stored, else
// "Codigo de Região Fiscal Invalida", "Regiao fiscal ja existe" (information) or the engine's message.
std::optional<RecusaTamanho> IncluiRegiao(db::Database& db, int filial, int codigo, const QString& regiao);
// The items of a fiscal region's choice field (ModBc, ModBcST, CstICMS, CstIcmsNFCe,
// Base_IsentaOutras) with the value each stores; empty for any other field.
struct EscolhaRegiao {
    QString texto, valor;
};
QList<EscolhaRegiao> EscolhasRegiao(const QString& campo);

// Deletes one fiscal region of the product under the row's record lock, as ExcluiTamanho.
void ExcluiRegiao(db::Database& db, int filial, int codigo, const QString& regiao);

// The audit text of a region row after its prefix: "Produto: 1|Região: 1|Aliq.: 18|..."
struct ValoresRegiao {
    QString regiao;
    double aliquota = 0, base = 0, aliqCupom = 0, mva = 0;
    QString carimbo, cst;
};
QString TextoRegiao(int codigo, const ValoresRegiao& v);
ValoresRegiao LeRegiao(db::Database& db, int filial, int codigo, const QString& regiao);

} // namespace pcp::products
