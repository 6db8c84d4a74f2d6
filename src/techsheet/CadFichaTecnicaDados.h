#pragma once
// Reads and writes of the technical-sheet editor and its dialogs: the product list, the sheet's
// datasets, the saving of a line and of a sheet (each one transaction), the consumption rows of a
// line typed by size, the component chooser's query and the replication of a saved sheet into
// the other companies of the installation. Values always bound; failures raise db::DbError.
#include "core/RunState.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/text/Currency.h"
#include "techsheet/FichaTecnica.h"
#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

namespace pcp::techsheet {

// A product of the branch as the editor reads it (the sheet's product or a line's component).
struct ProdutoFicha {
    int codigo = 0;
    QString referencia, nome1, nome2, nivel1, unidade;
    bool grade = false;        // sold in a size grid (Grade "1")
    double qtdConv = 0;
    Currency lista1;
};
std::optional<ProdutoFicha> LeProdutoFicha(db::Database& db, int filial, int codigo);
// The product has a sheet in the branch, any complement.
bool ProdutoTemFicha(db::Database& db, int filial, int produto);

// The branch's products in the list order (1 code, 2 name, 3 reference), only those with a sheet
// when asked; keyset-paged, so a list of any length opens at once.
void MontaListaProdutos(db::Table& lista, int filial, bool soComFicha, int ordem);
// Positions the list, in its order, on the typed code, or on the first product whose name
// (order 2) or reference (order 3) begins with the text, whatever the case.
bool PosicionaListaProdutos(db::Table& lista, int ordem, const QString& texto);

// "Tem Ficha" of the rows the list shows, asked once per product while the list stands.
class MarcasFicha {
public:
    MarcasFicha(db::Database& db, int filial) : db_(db), filial_(filial) {}
    bool temFicha(int produto);
    void limpa() { cache_.clear(); }
private:
    db::Database& db_;
    int filial_;
    QHash<int, bool> cache_;
};

// The sheets of a product and the lines of a sheet, on the tables with their key order.
std::unique_ptr<db::Table> TabelaProdutos(db::Database& db);
std::unique_ptr<db::Table> TabelaFichas(db::Database& db);
std::unique_ptr<db::Table> TabelaItens(db::Database& db);
std::unique_ptr<db::Table> TabelaConsumo(db::Database& db);
void MostraFichas(db::Table& fichas, int filial, int produto);
void MostraItens(db::Table& itens, const ChaveFicha& k);
void MostraConsumo(db::Table& consumo, const ChaveFicha& k, int ordComp);

// Applications and rails for the pick lists: code and description.
struct Opcao {
    int codigo = 0;
    QString descricao;
};
QList<Opcao> LeAplicacoes(db::Database& db);
QList<Opcao> LeTrilhos(db::Database& db, int filial);

// A new sheet: its header with the rails the installation starts with. False when the product
// has a sheet with that complement already.
bool CriaFicha(db::Database& db, const ChaveFicha& k, const QString& trilhos);

// The proposed number of a new line: the last OrdComp + 1, 1 for a sheet without lines.
int ProximaOrdem(db::Database& db, const ChaveFicha& k);
bool ExisteLinha(db::Database& db, const ChaveFicha& k, int ordComp);
// A new line in `itens`, in insert with its key, OrdemImpressao and application: it is stored
// only when saved, so a cancelled one leaves nothing.
void IniciaLinha(db::Dataset& itens, const ChaveFicha& k, int ordComp, bool comOrdemImpressao, int aplicacao);

// The saving of a line edited in `itens`: posts it and, for a gridded product, writes its
// consumption rows from its quantity, in one transaction. When that transaction is undone the
// DbError comes back with the line in editing again, holding what was typed.
enum class DepoisDaLinha { Pronta, SemConsumo, ConsumoPorTamanho };
DepoisDaLinha GravaLinha(db::Database& db, db::Dataset& itens, const ChaveFicha& k, bool gradeProduto);

// The saving of a sheet whose header is in edit in `fichas`: posts it, writes again the
// consumption rows of every line with a quantity when an existing sheet of a gridded product is
// saved, and for installation 172 stores the metres per kg and the product's weight. One
// transaction. An installation-172 sheet whose quantities sum to 0, and a sheet whose header
// another user deleted meanwhile (FichaExcluida), are refused before anything is written: the
// message is given back. When the transaction is undone the DbError comes back with the header
// in editing again, holding what was typed.
struct GravacaoFicha {
    bool alteracao = false;
    bool gradeProduto = false;
    bool calculaPlaca = false;   // installation 172
};
std::optional<QString> GravaFicha(db::Database& db, db::Dataset& fichas, const ChaveFicha& k, const GravacaoFicha& g);
QString FichaExcluida();

// Cancelling a new sheet: its header, lines and their consumption rows go.
void DescartaFichaNova(db::Database& db, const ChaveFicha& k);

// Copies the saved sheet (header, lines, consumption rows) into every company of the list other
// than the current store, each in one transaction: an existing sheet's old copy is deleted first.
// Gives, per company that failed, its name and the engine's message; the others keep their copy.
// A sheet that does not exist (deleted meanwhile) touches no company.
QStringList ReplicaFichaEmpresas(db::Database& db, const ChaveFicha& k, bool alteracao,
                                 const QList<EmpresaEntry>& empresas, int lojaAtual);

// The component chooser: the branch's products by order (0 code, 1 reference, 2 description),
// operations only or materials only where the choice shows, without the products that have a
// sheet where asked, and with both description texts where typed.
struct FiltroComponentes {
    int filial = 0;
    int ordem = 2;
    std::optional<bool> operacao;   // set where the material/operation choice shows
    bool semFicha = false;
    QString contendo1, contendo2;
};
void MontaConsultaComponentes(db::Query& q, const FiltroComponentes& f);
// What is still out for processing per product (BENEF rows not yet returned, balance above 0).
QHash<int, double> SaldosBenef(db::Database& db);

} // namespace pcp::techsheet
