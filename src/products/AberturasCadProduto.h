#pragma once
// How the product register opens its inquiries and satellite registers: for each command the
// screen it opens on the branch's installation, the permission of the launcher's user it needs,
// how the screen's month box is pre-filled, whether it blocks the register and whether it is
// one instance or a new one each time. One table; the register only follows it.
#include "platform/db/Table.h"
#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace pcp::products {

// The commands of the register (pop-up menu of the list, buttons of the tabs).
enum class ComandoCadastro {
    ConsultaSaldoProduto,    // "Consulta Saldo Produto"
    ConsultaFichaEstoque,    // "Consulta Ficha de Estoque"
    ConsultaMovimentacao,    // "Consulta Movimentação do Produto", "Movimentação"
    EntradasCustos,          // "Entradas e Custos", "Consulta Entradas e Custos"
    CadastroMarkup,          // "$" of "Estatísticos"
    ImpostoImportacao,       // "Cadastro de Alíquotas de Importação Por Origem", "Imp Importação"
    ObsFornecedores,         // double click on a supplier code of "Secundário"
    LogDescricao,            // "Consulta Log de Alteração de Descrição do Produto"
};

// The screens they open.
enum class TelaCadastro {
    SaldosPorProduto,
    FichaEstoque,             // by deposit
    FichaEstoqueCorTamanho,   // by colour and size
    MovimentacaoProduto,
    EntradasProduto,
    Markup,
    ImpostoImportacao,
    ObsFornecedores,
    LogDescricao,
};

struct AberturaCadastro {
    TelaCadastro tela = TelaCadastro::SaldosPorProduto;
    QString permissao;     // checked with its warning; empty: none
    QString mes;           // the month box's text; empty: no month box
    bool modal = false;    // blocks the register
    bool unica = false;    // one instance, created when missing; else a new one each time
};

// The opening of a command on the installation; nothing when the command does nothing there
// (the supplier observations outside installation 95).
std::optional<AberturaCadastro> AberturaDoComando(ComandoCadastro c, int fatModNf, const QDate& hoje);

// The product's former names (Sped_AlteraProduto) in the table's order, read only.
std::unique_ptr<db::Table> LogDescricaoProduto(db::Database& db, int filial, int codigo, QObject* parent = nullptr);

// The product's supplier observations (ObsFornProd): its row is found or, when missing, inserted
// with only the key and posted at once; the table comes back on that row, in browse.
std::unique_ptr<db::Table> ObsFornecedoresProduto(db::Database& db, int filial, int codigo, QObject* parent = nullptr);

} // namespace pcp::products
