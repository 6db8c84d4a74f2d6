#pragma once
// The programme control sheets of installation 204, in three vias: two billing-control vias
// ("CONTROLE DE COBRANÇA") with every order item of the programme, its price and value, and the
// atelier-control via ("CONTROLE DE ATELIER") with the upper materials per cutting die. The
// orders printed are marked `ImprimiuTalao` once the user printed.
#include "talao/TalaoLeitura.h"
#include <QDate>
#include <memory>

namespace pcp::db { class Database; }
namespace pcp::report { class Report; }

namespace pcp::talao {

struct ItemFerun {
    int produto = 0;
    QString referencia, descricao;
    double quantidade = 0;     // as ordered (fractions kept)
    Currency precoUnit;
    // in fixed point: the quantity at four decimals times the price
    Currency valor() const { return Currency::fromDouble(quantidade) * precoUnit; }
};

struct MaterialFerun {
    int componente = 0;
    QString navalha, descricao;
    double quantidade = 0;     // pairs
    int numCortes = 0;         // per pair
    double totalCortes() const { return quantidade * numCortes; }
};

// The texts of the sheets: quantities and total cuts as plain numbers (with their fractions,
// decimal comma), price and value in the currency format with two decimals.
QString TextoQuantidadeFerun(double v);
QString TextoValorFerun(const Currency& v);

struct ControleFerun {
    int programa = 0;
    QString cliente, atelier, referencia;
    QDate dataSolic, dataEntrega;
    QList<ItemFerun> itens;
    QList<MaterialFerun> materiais;         // by material code, then die
    QList<std::pair<int, int>> pedidos;     // (number, customer): the orders to mark
};

// The branch's orders of the programme (only those not yet marked unless `jaImpressos`), their
// items and the upper lines of the items' production orders with the die and cuts of their
// sheet line (empty and 0 when the sheet line is missing). None when there is no such order.
std::optional<ControleFerun> LeControleFerun(db::Database& db, int filial, int programa, bool jaImpressos);

struct ImpressaoFerun {
    QString endereco;          // the branch's address line
    QString dirFotos;          // the reference's JPEG
};
// The branch's address line: street, number, city/state and phone.
QString EnderecoFilial(db::Database& db, int filial);
std::unique_ptr<report::Report> RelatorioControleFerun(const ControleFerun& c, const ImpressaoFerun& i);

} // namespace pcp::talao
