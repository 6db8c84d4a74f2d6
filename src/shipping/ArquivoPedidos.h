#pragma once
// The order export files: a title line and one line per order line (the size rows of one item of
// one order joined), for the order items of up to twenty remessas or for those of a customer range
// issued within a period. Both only read the database.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace pcp::db { class Database; class Query; }

namespace pcp::shipping {

class ArquivoTexto;

// The name proposed: "PED" + DDMMYY + ".TXT".
QString NomeArquivoPedidos(const QDate& dia);

// One order item row (one size) with what the file takes of its customer, product, order
// header, representative and invoice. Rows that continue the programme, order, item line,
// product, customer name and reference of the row before carry only their size and quantity.
struct ItemPedido {
    int programa = 0;
    int pedido = 0;
    int cliente = 0;
    int sequencia = 0;
    int numItem = 0;
    int produto = 0;
    int ordemServico = 0;
    QString nome, fantasia, referencia, descricao;
    QString tamanho;
    double quantidade = 0;
    double entregue = 0;
    double precoUnit = 0;
    QDate entrega, fatura;
    // order header (missing header: none of these)
    double comissao = 0;
    QDate emissao;
    QString representante;
    // the invoice sought by the item's key (number, type 1, customer, invoice date)
    bool notaAchada = false;
    int nota = 0;
    QString transportador;
};

// The component columns of a production order: COR from "CABEDAL", then PALMILHA, SOLA, CAPA DE
// SALTO, DEBRUM/BIQUEIRA, ETIQUETA, FIVELA, ENFEITE, CAIXINHA, FORRO and TACAO.
struct ComponentesOS {
    QString cor;
    std::array<QString, 10> nomes;
};

// The column (0 to 9) an application description fills, -1 for "CABEDAL" (the colour), -2 for
// none: compared exactly ("SOLA 1" is SOLA, "DEBRUM/ BIQUEIRA" with its blank).
int ColunaComponente(const QString& descAplic);

// A size row of an order line.
struct TamanhoLinhaArquivo {
    QString tamanho;
    double quantidade = 0;
};

// One line of the file by remessa: its first order item row, and where its size rows are.
struct LinhaArquivoRemessa {
    ItemPedido item;
    qsizetype inicio = 0, fim = 0;           // in LeituraRemessas::tamanhos
};

struct LeituraRemessas {
    QList<LinhaArquivoRemessa> linhas;       // by programme, customer name, reference, order, item
    std::vector<TamanhoLinhaArquivo> tamanhos;   // the size rows of every line, line after line
    QHash<int, ComponentesOS> componentes;   // by production order
    // The order item rows read.
    int itens() const { return int(tamanhos.size()); }
};

// The selection of the file by remessa, bound and not open (the benchmark runs it alone).
std::unique_ptr<db::Query> SelecaoItensPorRemessa(db::Database& db, int filial, const QList<int>& programas);

// The order items of the branch's own orders ("0") of these programmes, with a customer and a
// product, and the component lines of their production orders. Engine failures raise db::DbError.
LeituraRemessas LeItensPorRemessa(db::Database& db, int filial, const QList<int>& programas);

// The title line and the order lines; `fantasiaFilial`'s first two characters complete the
// first title. A size cell holds the net of the line's rows of that size (a correction row takes
// off what it corrects); a line netting no pairs is left out, as it has no box. `progresso` gets the rows done and their number.
void EscreveArquivoPorRemessa(ArquivoTexto& arq, const LeituraRemessas& l, const QString& fantasiaFilial,
                              const std::function<void(int, int)>& progresso = {});

struct FaixaClienteData {
    int clienteIni = 0, clienteFim = 0;
    QDate emissaoIni, emissaoFim;            // both included
};

struct LeituraClienteData {
    QStringList tamanhos;                    // the sizes of the period, in byte order ("" first)
    QList<ItemPedido> itens;                 // by customer name, product, order, item
};

// The order items of the branch's own orders of the customer range issued in the period, joined
// with their customer and header; the product may be missing.
LeituraClienteData LeItensPorClienteData(db::Database& db, int filial, const FaixaClienteData& f);

// The title line (one title per size, five blanks for an item without a size) and the order
// lines, each size's rows netted as in the file by remessa.
void EscreveArquivoPorClienteData(ArquivoTexto& arq, const LeituraClienteData& l, const std::function<void(int, int)>& progresso = {});

} // namespace pcp::shipping
