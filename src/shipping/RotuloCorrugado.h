#pragma once
// "Rotulo de caixa corrugada": the shipping labels of the corrugated boxes of one outgoing
// invoice. The invoice's lines are grouped into items (runs of lines with equal description and
// unit price), each item's last line is marked "X" in Cod_Venda, the pairs of every item go into
// boxes by the box rule, and each box gets a label, two to a page.
#include "platform/text/Currency.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pcp::db { class Database; }

namespace pcp::shipping {

// An invoice of the list (its key and operation code).
struct NotaRotulo {
    int nota = 0;
    int tipo = 0;
    int cliente = 0;
    QDate entrada;
    int natOper = 0;
};

// The branch's outgoing invoices (operation code above 4999; approval invoices too), newest
// first: by entry date, then number, both descending.
QList<NotaRotulo> LeNotasRotulo(db::Database& db, int filial);

struct LinhaNotaRotulo {
    int numItem = 0;          // the line's key
    QString descricao;
    Currency preco;           // unit price, four decimals
    int pares = 0;
    int cliente = 0;
    QString tamanho;          // "" for a product without sizes
    QString ordCompCli;       // of the customer order the line came from; "" when not found
    QString codVenda;
};

// The invoice's lines in line order, each with its order's OrdCompCli.
QList<LinhaNotaRotulo> LeLinhasNota(db::Database& db, int filial, const NotaRotulo& n);

// The addressee of the labels: the customer's name, street, city and postal code.
struct Destinatario {
    QStringList linhas;       // four lines
};
// The customer of the branch; none when it is not registered.
std::optional<Destinatario> LeDestinatario(db::Database& db, int filial, int cliente);

// The item number (from 1) of each line: a run of consecutive lines with equal description and
// unit price is one item.
QList<int> ItensDaNota(const QList<LinhaNotaRotulo>& linhas);
// The lines to mark "X": the last line of each item, in line order.
QList<qsizetype> UltimasDosItens(const QList<int>& itens);

// Sizes a label has slots for.
inline constexpr int TamanhosPorRotulo = 15;

struct TamanhoRotulo {
    QString tamanho;
    int pares = 0;
};

struct RotuloCaixa {
    int numero = 0;           // the box within the invoice, from 1
    int caixas = 0;           // boxes of the invoice
    int nota = 0;
    int cliente = 0;
    QString descricao;
    QString ordCompCli;
    QList<TamanhoRotulo> tamanhos;   // at most 15, in size-text order ("U" for no size)
    QList<TamanhoRotulo> semLugar;   // the further sizes: in the total, not in the rows
    int pares = 0;                    // every pair of the box

    QString linhaTamanhos() const;   // "%5.5s" per size, then "  TOTAL"
    QString linhaPares() const;      // "%5d" per size, then the total "%7d"
};

// The boxes of the invoice's lines, numbered across its items, one label each, in box order.
QList<RotuloCaixa> MontaRotulos(int nota, const QList<LinhaNotaRotulo>& linhas);

// What the run tells its user: a missing customer, sizes that did not fit a label.
QString AvisoSemDestinatario(int cliente);
QString AvisoTamanhosForaDoRotulo(const RotuloCaixa& r);

// A page of labels: the upper one, and the lower one when there is one.
struct PaginaRotulos {
    RotuloCaixa superior;
    std::optional<RotuloCaixa> inferior;
};
QList<PaginaRotulos> PaginasDosRotulos(const QList<RotuloCaixa>& rotulos);

// The run of one invoice: its items derived and marked (one transaction; other lines' marks are
// left as they are), its labels built, the addressee read.
struct RotulosDaNota {
    QList<RotuloCaixa> rotulos;
    std::optional<Destinatario> destinatario;
    QStringList avisos;
};
RotulosDaNota ExecutaRotulos(db::Database& db, int filial, const NotaRotulo& n);

} // namespace pcp::shipping
