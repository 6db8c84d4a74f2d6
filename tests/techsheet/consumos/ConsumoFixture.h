/*
 * Fills a test database with rows through plain INSERT statements, one row per helper call, so a
 * test can build just the case it needs. The constructor must come first: it creates the tables,
 * adds the branch row and points the run state at that branch. The helpers then write under the
 * same branch, except for applications, which carry no branch. Rows are tied together only by the
 * numbers the caller passes, such as product, order line and service order, and no helper looks up
 * whether the matching row exists.
 */
#pragma once
// A small company for the consumption reports: branch 1 "FILIAL UM", applications, products
// with sheets and per-size consumption, production orders and the order items they make.
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "platform/db/Database.h"
#include <QDate>

namespace pcptest {

class ConsumoFixture {
public:
    explicit ConsumoFixture(pcp::db::Database& db) : db_(db)
    {
        // The tables have to exist before the first INSERT below.
        db.ensureTables(pcp::data::sharedTables());
        db.exec(QStringLiteral("INSERT INTO FILIAL (Filial, FATMODNF, NOME) VALUES (1, 0, 'FILIAL UM')"));
        // The run state must name the same branch as the literal 1 in the INSERTs, as a number and
        // as text. Nothing here restores the earlier values afterwards.
        pcp::Run().nFilialAtual = 1;
        pcp::Run().cFilialAtual = QStringLiteral("1");
        pcp::Run().nFatModNf = 0;
        pcp::Run().cNomeFilial = QStringLiteral("FILIAL UM");
        pcp::Run().cModulo = QStringLiteral("PCP");
    }

    void aplica(int cod, const QString& desc, const QString& agrupa = {}, const QString& consMater = {}, bool emGrade = false,
                const QString& saiTalao = QStringLiteral("S"), const QString& consCouro = QStringLiteral("S"))
    {
        // The bound values follow the column list, not the parameter order: consMater comes before
        // agrupa here, but after it in the signature.
        db_.exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, SAITALAO, CONSCOURO, CONSMATER, AGRUPA, ImprConsumoEmGrade) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {cod, desc, saiTalao, consCouro, consMater, agrupa, emGrade});
    }
    void produto(qint64 cod, const QString& nome1, const QString& ref = {}, const QString& unid = QStringLiteral("PAR"),
                 double ultimoCusto = 0, double peso = 0, const QString& nome2 = {})
    {
        db_.exec(QStringLiteral("INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, UNID_PAD, ULTIMOCUST, PESO, NOME2) "
                                "VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
                 {cod, nome1, ref, unid, ultimoCusto, peso, nome2});
    }
    void ficha(qint64 produto, const QString& complemento = {})
    {
        db_.exec(QStringLiteral("INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, ?, ?)"), {produto, branco(complemento)});
    }
    // To belong to a sheet made by ficha, the line needs the same produto and complemento.
    void linhaFicha(qint64 produto, int ordComp, qint64 componente, double qtd, int aplicacao, const QString& complemento = {})
    {
        db_.exec(QStringLiteral("INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO) "
                                "VALUES (1, ?, ?, ?, ?, ?, ?)"),
                 {produto, branco(complemento), ordComp, componente, qtd, aplicacao});
    }
    // Here componente comes before ordComp, the reverse of linhaFicha; both are integers, so a
    // swap compiles silently.
    void consumo(qint64 produto, qint64 componente, int ordComp, const QString& tamanho, double consumo, const QString& grupo = {},
                 const QString& complemento = {})
    {
        db_.exec(QStringLiteral("INSERT INTO CONSUMO (Filial, Cod_Reduz, Componente, OrdComp, COMPLFICHA, TAMANHO, CONSUMO, GRUPO) "
                                "VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
                 {produto, componente, ordComp, branco(complemento), branco(tamanho), consumo, grupo});
    }
    void ordem(qint64 numOrdServ, int item, qint64 pedido, qint64 cliente, qint64 produto, qint64 programa,
               const QDate& producao = QDate(2026, 12, 2))
    {
        db_.exec(QStringLiteral("INSERT INTO OS (Filial, NumOrdServ, Item, Pedido, Cod_Clifor, Cod_Reduz, Num_Progr, Dt_Produca) "
                                "VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
                 {numOrdServ, item, pedido, cliente, produto, programa, db_.toStorage(pcp::db::FieldKind::Date, producao)});
    }
    void linhaOrdem(qint64 numOrdServ, int ordComp, qint64 produto, qint64 componente, int aplicacao, double quantidade = 0,
                    int setor = 0)
    {
        db_.exec(QStringLiteral("INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Cod_Reduz, Componente, Aplicacao, Quantidade, Setor) "
                                "VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
                 {numOrdServ, ordComp, produto, componente, aplicacao, quantidade, setor});
    }
    // The row names neither product nor component, so numOrdServ and ordComp alone tie it to its
    // linhaOrdem row.
    void consumoOrdem(qint64 numOrdServ, int ordComp, const QString& tamanho, double consumo, const QString& grupo = {})
    {
        db_.exec(QStringLiteral("INSERT INTO CONSUOSI (Filial, NumOrdServ, OrdComp, Tamanho, Consumo, Grupo) VALUES (1, ?, ?, ?, ?, ?)"),
                 {numOrdServ, ordComp, branco(tamanho), consumo, grupo});
    }
    // One size row of an order item.
    void tamanho(qint64 pedido, qint64 cliente, int seq, qint64 produto, const QString& tam, double pares, qint64 programa,
                 qint64 numOrdServ, const QString& complemento = {})
    {
        db_.exec(QStringLiteral("INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, Sequencia, TAMANHO, "
                                "QUANTIDADE, Num_Progr, NumOrdServ, COMPLFICHA) VALUES (1, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {pedido, cliente, ++item_, produto, seq, tam, pares, programa, numOrdServ, branco(complemento)});
    }
    void pedido(qint64 pedido, qint64 cliente)
    {
        db_.exec(QStringLiteral("INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor) VALUES (1, '0', ?, ?)"), {pedido, cliente});
    }
    void cliente(qint64 cod, const QString& nome)
    {
        db_.exec(QStringLiteral("INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, ?, ?)"), {cod, nome});
    }

private:
    // key texts are never NULL: an empty complement is stored blank
    static QString branco(const QString& t) { return t.isNull() ? QStringLiteral("") : t; }
    // Held by reference and not owned, so the database must outlive the fixture.
    pcp::db::Database& db_;
    // Last item number used; it is raised before use, so the first is 1, and each fixture object
    // counts afresh.
    int item_ = 0;
};

} // namespace pcptest
