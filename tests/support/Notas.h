#pragma once
// Invoices of a company built in code: the history codes (HISTEST), invoice headers (NOTAS), their
// items (NOTAI) with extension rows (NOTAI3), the products' costs (ESTPROMA) and monthly balances
// (SLDPR); and a year of movements made from a seed, the same on every run and engine.
#include "data/Tabelas.h"
#include "platform/db/Database.h"
#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QString>

namespace pcptest {

// One invoice item as a test writes it. The month key is the entry date's unless given.
struct ItemNota {
    int nota = 1;
    QDate dia;
    int produto = 10;
    double quantidade = 0;
    QString tamanho;           // "" : a product without sizes
    int deposito = 1;
    int item = 1;
    int tipo = 1;
    int clifor = 20;
    double quantidade2 = 0;
    double custoInf = 0;
    double vlrCusto = 0;
    double vlrMedio = 0;
    QString anoMes;
    bool naoAtualizaSaldos = false;   // a NOTAI3 row with "S"
};

class Notas {
public:
    explicit Notas(pcp::db::Database& db, int filial = 1) : db_(db), filial_(filial) {}

    // The tables the invoices and balances live in, on a database without the whole schema.
    static void criaTabelas(pcp::db::Database& db)
    {
        using namespace pcp::data;
        db.ensureTables({HISTEST(), NOTAS(), NOTAI(), NOTAI3(), ESTPROMA(), SLDPR(), CLIFOR()});
    }

    int filial() const { return filial_; }

    Notas& historico(int codigo, int param, const QString& descricao = {})
    {
        db_.exec(QStringLiteral("INSERT INTO HISTEST (Est_Hist, DESCR_HIST, Param_Hist) VALUES (?, ?, ?)"),
                 {codigo, descricao.isEmpty() ? QStringLiteral("HIST %1").arg(codigo) : descricao, param});
        return *this;
    }
    // The codes the tests use: 1 purchase (entry), 2 entry at the average cost, 3 production (entry
    // 49), 50 transfer (no effect), 51 sale (exit), 60 loss (exit).
    Notas& historicosPadrao()
    {
        return historico(1, 1, QStringLiteral("COMPRA")).historico(2, 2, QStringLiteral("ENTRADA A CUSTO MEDIO"))
            .historico(3, 49, QStringLiteral("PRODUCAO")).historico(50, 50, QStringLiteral("TRANSFERENCIA"))
            .historico(51, 51, QStringLiteral("VENDA")).historico(60, 99, QStringLiteral("PERDA"));
    }

    Notas& nota(int numero, const QDate& dia, int historico, int clifor = 20, int tipo = 1)
    {
        db_.exec(QStringLiteral("INSERT INTO NOTAS (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Est_Hist, DT_EMISSAO) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {filial_, numero, tipo, clifor, data(dia), historico, data(dia)});
        return *this;
    }

    Notas& item(const ItemNota& i)
    {
        const QString anoMes = i.anoMes.isEmpty() ? i.dia.toString(QStringLiteral("yyyyMM")) : i.anoMes;
        db_.exec(QStringLiteral("INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, ANO_MES, "
                                "Cod_Reduz, TAMANHO, Cod_Deposi, QUANTIDADE, Quantidade2, CUSTO_INF, VLR_CUSTO, VLR_MEDIO) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {filial_, i.nota, i.tipo, i.clifor, data(i.dia), i.item, anoMes, i.produto, texto(i.tamanho), i.deposito, i.quantidade,
                  i.quantidade2, i.custoInf, i.vlrCusto, i.vlrMedio});
        if (i.naoAtualizaSaldos)
            db_.exec(QStringLiteral("INSERT INTO NOTAI3 (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, NaoAtualizaSaldos) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 'S')"),
                     {filial_, i.nota, i.tipo, i.clifor, data(i.dia), i.item});
        return *this;
    }
    // A header with one item of its own.
    Notas& notaComItem(int historico, const ItemNota& i)
    {
        nota(i.nota, i.dia, historico, i.clifor, i.tipo);
        return item(i);
    }

    Notas& produto(int codigo, double ultimoCusto = 0, double custoMedio = 0, const QString& nome = {})
    {
        db_.exec(QStringLiteral("INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, ULTIMOCUST, CustoMedio, SITUACAO) VALUES (?, ?, ?, ?, ?, '1')"),
                 {filial_, codigo, nome.isEmpty() ? QStringLiteral("PRODUTO %1").arg(codigo) : nome, ultimoCusto, custoMedio});
        return *this;
    }

    Notas& saldo(const QString& anoMes, int produto, double fisico, double medio = 0, double fisico2 = 0,
                 const QString& tamanho = {}, int deposito = 1)
    {
        db_.exec(QStringLiteral("INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico, Fisico2, Medio, Financeiro, Dolar) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                 {filial_, anoMes, produto, texto(tamanho), deposito, fisico, fisico2, medio});
        return *this;
    }

    // A year of movements of `produtos` (codes from `primeiro` on, in sizes "33" to "33"+tamanhos-1,
    // or without sizes when 0): each product is registered with a last cost, and each month has
    // one purchase invoice and one sales invoice per product whose items cover every size, with
    // quantities and costs from `semente`. Invoices are numbered from `primeiraNota`. A balance
    // row per product, size and month is made when `saldos` is set. Gives the items made.
    QList<ItemNota> anoDeMovimentos(int ano, int produtos, int tamanhos = 2, quint32 semente = 27, int primeiro = 10,
                                    int primeiraNota = 1000, bool saldos = true)
    {
        QRandomGenerator r(semente);
        QList<ItemNota> out;
        int numero = primeiraNota;
        QStringList tams;
        for (int t = 0; t < tamanhos; ++t) tams << QString::number(33 + t);
        if (tams.isEmpty()) tams << QString();
        for (int p = primeiro; p < primeiro + produtos; ++p) produto(p, 5 + r.bounded(2000) / 100.0);
        for (int mes = 1; mes <= 12; ++mes) {
            const QString anoMes = QStringLiteral("%1%2").arg(ano, 4, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0'));
            for (int p = primeiro; p < primeiro + produtos; ++p) {
                const QDate compra(ano, mes, 1 + int(r.bounded(10))), venda(ano, mes, 11 + int(r.bounded(15)));
                nota(++numero, compra, 1, 30);
                int n = 0;
                for (const QString& t : tams) {
                    ItemNota i;
                    i.nota = numero; i.dia = compra; i.clifor = 30; i.item = ++n; i.produto = p; i.tamanho = t;
                    i.quantidade = 10 + r.bounded(40);
                    i.quantidade2 = i.quantidade / 2;
                    i.vlrCusto = i.quantidade * (5 + r.bounded(2000) / 100.0);
                    item(i);
                    out << i;
                }
                nota(++numero, venda, 51, 20);
                n = 0;
                for (const QString& t : tams) {
                    ItemNota i;
                    i.nota = numero; i.dia = venda; i.clifor = 20; i.item = ++n; i.produto = p; i.tamanho = t;
                    i.quantidade = 1 + r.bounded(30);
                    i.quantidade2 = i.quantidade / 2;
                    item(i);
                    out << i;
                }
                if (saldos)
                    for (const QString& t : tams) saldo(anoMes, p, 0, 0, 0, t);
            }
        }
        return out;
    }

private:
    // A size is never NULL: a product without sizes has the empty one.
    static QString texto(const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; }
    QVariant data(const QDate& d) const { return db_.toStorage(pcp::db::FieldKind::Date, d); }

    pcp::db::Database& db_;
    int filial_;
};

} // namespace pcptest
