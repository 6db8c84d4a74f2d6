#pragma once
// The technical sheet of a product opened up level by level: its lines, then, breadth first,
// the lines of every component that has a sheet of its own (a sub-assembly). One walk serves
// the sheet print and the sheet print by reference.
#include "platform/text/Currency.h"
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace pcp { class RelatorioTexto; }
namespace pcp::db { class Database; }

namespace pcp::techsheet {

struct LinhaExplosao {
    int ordComp = 0;
    qint64 componente = 0;
    double quantidade = 0;   // per pair, as the sheet holds it
    int aplicacao = 0;
    QString codCor;
};

struct ProdutoExplosao {
    QString nome1, nome2, referencia, origem, nivel3, nivel4, nivel5, unidPad, marca, din;
    Currency precoEntr;
};

// What the walk reads: main sheets (without complement) and product records.
class FonteExplosao {
public:
    virtual ~FonteExplosao() = default;
    // The lines of the product's main sheet in OrdComp order; nullopt when it has none.
    virtual std::optional<QList<LinhaExplosao>> ficha(qint64 produto) = 0;
    // nullptr when the product has no record.
    virtual const ProdutoExplosao* produto(qint64 codigo) = 0;
};

struct EntradaExplosao {
    QList<int> caminho;        // the OrdComp of each level, from the product's own sheet
    qint64 produtoFicha = 0;   // the product whose sheet holds the line
    LinhaExplosao linha;
    ProdutoExplosao componente;
    bool cadastrado = true;    // the component has a product record
    bool marcada = false;      // a filter that is set differs
    int nivel() const { return int(caminho.size()); }
    // The path as printed: two digits a level ("0703"), wider only where an OrdComp needs it.
    QString chave() const;
    // Blanks before the name: one for level 1, two more a level.
    QString recuo() const { return QString(2 * nivel() - 1, QLatin1Char(' ')); }
};

struct FiltrosExplosao {
    QString origem, nivel3, nivel4, nivel5;   // empty: not set
};

struct Explosao {
    enum Estado { Pronta, SemFicha, SemProduto, Ciclo } estado = Pronta;
    QString mensagem;                // in the system's words, when not Pronta
    ProdutoExplosao produto;
    QList<EntradaExplosao> entradas; // in the order found
};

// `semCadastroFalha`: a component without record ends the walk ("Produto nao cadastrado: ");
// else its entry is named "Componente nao cadastrado". A sheet that contains itself, directly or
// further down, ends the walk with a message naming it.
Explosao ExplodeFicha(FonteExplosao& fonte, qint64 produto, const FiltrosExplosao& filtros, bool semCadastroFalha);

// The database source of the current branch.
class FonteExplosaoBanco : public FonteExplosao {
public:
    FonteExplosaoBanco(db::Database& db, int filial) : db_(db), filial_(filial) {}
    std::optional<QList<LinhaExplosao>> ficha(qint64 produto) override;
    const ProdutoExplosao* produto(qint64 codigo) override;

private:
    db::Database& db_;
    int filial_;
    QHash<qint64, std::optional<ProdutoExplosao>> produtos_;
};

// "FICHA TECNICA", 80 columns: entries by component name, down to `ateNivel`. Runs inside
// ExecutaRelatorio.
struct OpcoesFicha {
    int ateNivel = 2;
    int multiplicador = 1;
    bool custo = false;
    QString multiplicadorTexto, numOP;   // the page header of the print by reference
    QString anoMes;                       // month of the stock balance (yyyyMM)
};
void EscreveFichaTecnica(RelatorioTexto& rel, const Explosao& e, const QHash<int, QString>& aplicacoes, const OpcoesFicha& o);

// The sort key of a reference: the text before "-", its digits right-aligned in five, the rest.
QString ChaveReferencia(const QString& referencia);

// What the print by reference shows beside the walk.
struct DadosReferencia {
    QHash<qint64, Currency> saldos;   // component -> balance of the month
    QHash<QString, QString> divisoes; // Nivel4 -> Descric4
};
DadosReferencia LeDadosReferencia(db::Database& db, int filial, const Explosao& e, const QString& anoMes);
QHash<int, QString> LeNomesAplicacoes(db::Database& db);
// The codes and descriptions of a classification level of the branch, by description.
QList<std::pair<QString, QString>> LeNiveis(db::Database& db, int filial, int nivel);

// "FICHA TECNICA", 132 columns: entries by reference key, consecutive ones of one key merged,
// after those deeper than `ateNivel` are left out.
void EscreveFichaTecnicaReferencia(RelatorioTexto& rel, const Explosao& e, const DadosReferencia& d, const OpcoesFicha& o);

} // namespace pcp::techsheet
