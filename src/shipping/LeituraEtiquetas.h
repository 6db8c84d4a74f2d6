#pragma once
// What the box labels read beside the talões: the colour of each order item the talões name, the
// addresses of customers and of the branch, and the talões of each order of a programme.
// Values are bound; nothing is written.
#include "data/TalaoLeitura.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pcp::db { class Database; }

namespace pcp::shipping {

// An order item's colour: its Cod_Deposi and the name CORES gives it (empty when none).
struct CorDoItem {
    int codigo = 0;
    QString descricao;
};

// The colours of the order items (system "0") that the talões of the range name, by
// data::chaveItem(pedido, cliente, numItem). An item that does not exist is left out.
QHash<QString, CorDoItem> LeCoresDosItens(db::Database& db, int filial, const data::FaixaTaloes& faixa);

// A name and address as a label prints them.
struct Endereco {
    QString nome, endereco, complemento, bairro, cep, cidade, estado;
    int numero = 0;
    // Three lines: the name; the street, ", " number when not 0, " " complement and " - "
    // district when not empty; "CEP: " postcode " - " city " - " state.
    QStringList linhas() const;
};

// The customer's name and address; none when the branch has no such customer.
std::optional<Endereco> LeEnderecoCliente(db::Database& db, int filial, int cliente);
// The branch's name and address; none when there is no such branch.
std::optional<Endereco> LeEnderecoFilial(db::Database& db, int filial);

// Every talão of each order of the programme, whatever the talão range, ascending; by
// data::chavePedido(pedido, cliente).
QHash<QString, QList<int>> LeTaloesDosPedidos(db::Database& db, int filial, int programa);

} // namespace pcp::shipping
