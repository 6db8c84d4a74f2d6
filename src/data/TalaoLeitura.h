#pragma once
// What the talão prints, the remessa reports and the box labels read: the talão rows of a range
// of programmes and talões, the distinct sizes of the range, and per product its reference,
// names, technical-sheet lines and rail list, with the rails, order headers, order items,
// production orders and customers they name. Everything is read once into memory (a product or
// order read once however many talões name it); the row builders work on it alone.
#include "platform/text/Currency.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace pcp::db { class Database; }

namespace pcp::data {

// One LOTE2PCP row: one size of one talão.
struct LinhaLote {
    int programa = 0;
    int talao = 0;
    int produto = 0;
    QString tamanho;
    double pares = 0;          // as stored: halves occur, and the makers of goods by measure keep fractions
    int cliente = 0;
    int pedido = 0;
    int sequencia = 0;
    int numItem = 0;
    QString seqTalao;
    bool impresso = false;
    qint64 geracao = 0;        // the run that wrote it; 0 for rows written before runs said so
};

// A range of programmes and of talões, both ends included.
struct FaixaTaloes {
    int programaIni = 0, programaFim = 0, talaoIni = 0, talaoFim = 0;
    // One programme's talões.
    static FaixaTaloes doPrograma(int programa, int talaoIni, int talaoFim) { return {programa, programa, talaoIni, talaoFim}; }
};

// The rows a reading took: its branch and range, and the runs that wrote them. A mark written
// from it afterwards lands on these rows and on no talão written again since.
struct TaloesLidos {
    int filial = 0;
    FaixaTaloes faixa;
    QList<qint64> geracoes;    // distinct; empty when no row was read
};

// A technical-sheet line with what the prints show of its component and application.
struct LinhaFicha {
    LinhaFicha(QString compl_ = {}, int ord = 0, int comp = 0, int set = 0, double qtd = 0, QString aplic = {}, QString n1 = {},
               QString n2 = {}, QString un = {})
        : complemento(std::move(compl_)), ordComp(ord), componente(comp), setor(set), quantidade(qtd), descAplic(std::move(aplic)),
          nome1(std::move(n1)), nome2(std::move(n2)), unidade(std::move(un))
    {
    }
    QString complemento;
    int ordComp = 0;
    int componente = 0;
    int setor = 0;
    double quantidade = 0;     // per pair, as the sheet keeps it (six decimals)
    QString descAplic;         // empty when the application is missing
    QString nome1, nome2, unidade;   // of the component; empty when it is missing
    QString referencia, unidConsumo, nivel1;   // of the component
    int numCortes = 0;
    double unidPorCorte = 0;
    QString observ;
};

// A sheet header of one complement.
struct CabecalhoFicha {
    QString trilhos, observ1, forma;
};

struct ProdutoTalao {
    ProdutoTalao(QString ref = {}, QString n1 = {}, QList<LinhaFicha> l = {}, std::optional<QString> t = {}, std::optional<QString> o = {},
                 std::optional<QString> tsc = {})
        : referencia(std::move(ref)), nome1(std::move(n1)), linhas(std::move(l)), trilhos(std::move(t)), observ1(std::move(o)),
          trilhosSemComplemento(std::move(tsc))
    {
    }
    QString referencia, nome1;
    QList<LinhaFicha> linhas;  // every complement, in the sheet table's key order
    QString nome2;             // the product's colour
    // The first sheet header of the product (any complement) and the one without complement.
    std::optional<QString> trilhos;      // Trilhos of the first header
    std::optional<QString> observ1;      // OBSERV1 of the header without complement
    std::optional<QString> trilhosSemComplemento;
    QString unidade, nivel1;   // Unid_Pad, Nivel1
    QHash<QString, double> lista6;     // TAMANHO rows: size -> LISTA6 (weight of a pair)
    QMap<QString, CabecalhoFicha> cabecalhos;   // by complement
    // The header of the complement of the first sheet line; empty without lines or header.
    CabecalhoFicha cabecalhoDaPrimeiraLinha() const;
};

struct Trilho {
    int codigo = 0;
    QString descricao;
    bool externo = false;
};

struct PedidoTalao {
    PedidoTalao(QString o = {}, QDate e = {}, QString occ = {}, QString rep = {})
        : obser1(std::move(o)), entrega(e), ordCompCli(std::move(occ)), representante(std::move(rep))
    {
    }
    QString obser1;
    QDate entrega;             // Dt_IniEnt
    QString ordCompCli;
    QString representante;     // NOME_VENDE of Cod_Vend1
};

// An order item (PDCPI by its primary key) as the prints show it.
struct ItemTalao {
    QString observacao, descrProd, descrPro2, unid2, complFicha;
    Currency largura2;
    QDate entIni, entPrev, entItem;
    int numOrdServ = 0;
    int sequencia = 0;
};

// The production-order lines of an order item, by sector descending then line order.
struct ComponenteOS {
    ComponenteOS(int comp = 0, int set = 0, double qtd = 0, QString aplic = {}, QString n1 = {}, QString n2 = {}, QString un = {},
                 int ord = 0, QString ref = {})
        : componente(comp), setor(set), quantidade(qtd), descAplic(std::move(aplic)), nome1(std::move(n1)), nome2(std::move(n2)),
          unidade(std::move(un)), ordComp(ord), referencia(std::move(ref))
    {
    }
    int componente = 0;
    int setor = 0;
    double quantidade = 0;     // per pair
    QString descAplic, nome1, nome2, unidade;
    int ordComp = 0;
    QString referencia;        // of the component
    QHash<QString, double> consumoPorTamanho;   // CONSUOSI, when read
};

struct LeituraTalao {
    QList<LinhaLote> linhas;            // by talão, programme, size: the rows of a talão are consecutive
    TaloesLidos lidos;
    QStringList tamanhos;               // distinct sizes of the range, in byte order
    QHash<int, ProdutoTalao> produtos;
    QMap<int, Trilho> trilhos;          // the branch's rails by code
    QHash<QString, PedidoTalao> pedidos;          // by chavePedido(): the order headers found
    QHash<QString, QList<ComponenteOS>> ordens;   // by chaveItem(): the item's production order
    QHash<int, QString> clientes;       // customer names
    QHash<int, QString> fantasias;      // customer trade names, read with the names
    QHash<QString, ItemTalao> itens;    // by chaveItem(): the order items that exist
    QHash<QString, double> paresDoItem;     // by chaveItem(pedido, cliente, Sequencia): all sizes of an item line
};

// The product of a reading; an empty one when the reading lacks it.
const ProdutoTalao& produtoDe(const LeituraTalao& l, int produto);

QString chavePedido(int pedido, int cliente);
QString chaveItem(int pedido, int cliente, int numItem);

// What a print needs beside the talão rows.
struct OQueLer {
    bool ficha = true;         // sheet lines with components and applications
    bool cabecalhos = false;   // sheet headers (rails, observation)
    bool trilhos = false;      // the branch's rails
    bool pedidos = false;      // order headers
    // The talões' order number is the customer's purchase-order number where the order has one
    // (the bag generators write it so): the header is the customer's order of that purchase
    // order, else the order of that own number without one.
    bool pedidoDoCliente = false;
    bool ordens = false;       // order items and their production orders
    bool consumos = false;     // with the production orders, their consumption per size
    bool itens = false;        // the order items of the talões' first rows
    bool todasAsLinhas = false;   // order headers and items of every row, not only of the first of each talão
    bool clientes = false;
    bool tamanhos = false;     // the products' size rows
    bool representantes = false;   // with the order headers, their representative
    bool paresDosItens = false;    // the pairs of each talão row's order item line, all its sizes
};

// A product's reference and names, and its sheet lines and headers when `ler` asks for them.
ProdutoTalao LeProduto(db::Database& db, int filial, int produto, const OQueLer& ler);
// A customer's name (and trade name); empty when there is none.
QString LeNomeCliente(db::Database& db, int filial, int cliente, QString* fantasia = nullptr);
// An order item of system "0" by its primary key; none when it does not exist.
std::optional<ItemTalao> LeItem(db::Database& db, int filial, int pedido, int cliente, int numItem);

// The rows of LOTE2PCP of the branch and range ordered by talão, then size (a talão number met
// in two programmes of the range: the lower programme's rows first), the distinct sizes and
// what `ler` asks for. For one programme that is the table's key order. Values are bound;
// nothing is written.
LeituraTalao LeTaloes(db::Database& db, int filial, const FaixaTaloes& faixa, const OQueLer& ler);
inline LeituraTalao LeTaloes(db::Database& db, int filial, int programa, int talaoIni, int talaoFim, const OQueLer& ler)
{
    return LeTaloes(db, filial, FaixaTaloes::doPrograma(programa, talaoIni, talaoFim), ler);
}

// What a print reads of its range before the first page: the talão numbers ascending and the
// distinct sizes in byte order, as LeTaloes would find them over the whole range.
struct ContagemTaloes {
    QList<int> taloes;
    QStringList tamanhos;
};
ContagemTaloes ContaTaloes(db::Database& db, int filial, const FaixaTaloes& faixa);
inline ContagemTaloes ContaTaloes(db::Database& db, int filial, int programa, int talaoIni, int talaoFim)
{
    return ContaTaloes(db, filial, FaixaTaloes::doPrograma(programa, talaoIni, talaoFim));
}

// The branch's rails by code.
QMap<int, Trilho> LeTrilhos(db::Database& db, int filial);

} // namespace pcp::data
