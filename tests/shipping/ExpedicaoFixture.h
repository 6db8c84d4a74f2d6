#pragma once
// A small company for the order files, the orders-by-remessa report and the delivery programmes:
// customers, products with their production-order components, order headers with one item row
// per size, invoices, carriers and representatives, all of branch 1.
#include "data/ObsPdcpi.h"
#include "data/Tabelas.h"
#include "platform/db/Database.h"
#include <QDate>
#include <QVariant>

namespace pcptest {

using Qt::StringLiterals::operator""_s;

class Expedicao {
public:
    explicit Expedicao(pcp::db::Database& db) : db_(db)
    {
        using namespace pcp::data;
        db.ensureTables({PDCPS(), PDCPI(), CLIFOR(), ESTPROMA(), VENDEDOR(), NOTAS(), TRANSPOR(), OSI(), APLICA(), FICHATIT(),
                         HISTEST(), ObsPdcpi()});
    }

    QVariant data(const QDate& d) const { return d.isValid() ? db_.toStorage(pcp::db::FieldKind::Date, d) : QVariant(); }

    Expedicao& cliente(int cod, const QString& nome, const QString& fantasia, int filial = 1)
    {
        db_.exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME, FANTASIA) VALUES (?, ?, ?, ?)"_s, {filial, cod, nome, fantasia});
        return *this;
    }
    Expedicao& produto(int cod, const QString& ref, const QString& nome1, const QString& nome2 = {})
    {
        db_.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, REFERENCIA, NOME1, NOME2) VALUES (1, ?, ?, ?, ?)"_s, {cod, ref, nome1, nome2});
        return *this;
    }
    Expedicao& aplica(int cod, const QString& desc)
    {
        db_.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (?, ?)"_s, {cod, desc});
        return *this;
    }
    // A production-order line: component `componente` applied as `aplicacao`.
    Expedicao& osi(int os, int ordComp, int aplicacao, int componente)
    {
        db_.exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Aplicacao, Componente) VALUES (1, ?, ?, ?, ?)"_s,
                 {os, ordComp, aplicacao, componente});
        return *this;
    }
    // A technical-sheet line of a product.
    Expedicao& ficha(int produto, int ordComp, int aplicacao, int componente)
    {
        db_.exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Aplicacao, Componente) VALUES (1, ?, '', ?, ?, ?)"_s,
                 {produto, ordComp, aplicacao, componente});
        return *this;
    }
    Expedicao& vendedor(int cod, const QString& nome)
    {
        db_.exec(u"INSERT INTO VENDEDOR (Filial, Cod_Vende, NOME_VENDE) VALUES (1, ?, ?)"_s, {cod, nome});
        return *this;
    }
    Expedicao& transportador(int cod, const QString& nome)
    {
        db_.exec(u"INSERT INTO TRANSPOR (Tr_Codigo, TR_NOME) VALUES (?, ?)"_s, {cod, nome});
        return *this;
    }
    Expedicao& nota(int num, int cliente, const QDate& entrada, int transp, int tipo = 1)
    {
        db_.exec(u"INSERT INTO NOTAS (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Tr_Codigo) VALUES (1, ?, ?, ?, ?, ?)"_s,
                 {num, tipo, cliente, data(entrada), transp});
        return *this;
    }

    struct Cabecalho {
        Cabecalho(int pedido_ = 0, int cliente_ = 0, const QDate& emissao_ = {}, double comissao_ = 0, int vendedor_ = 0,
                  const QString& tipo_ = {}, const QString& ordCompCli_ = {}, const QString& obser1_ = {}, int estHist_ = 0)
            : pedido(pedido_), cliente(cliente_), emissao(emissao_), comissao(comissao_), vendedor(vendedor_), tipo(tipo_),
              ordCompCli(ordCompCli_), obser1(obser1_), estHist(estHist_)
        {
        }
        int pedido = 0, cliente = 0;
        QDate emissao;
        double comissao = 0;
        int vendedor = 0;
        QString tipo, ordCompCli, obser1;
        int estHist = 0;
    };
    Expedicao& cabecalho(const Cabecalho& c)
    {
        db_.exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, DT_EMISSAO, COMIS1, Cod_Vend1, Tipo, ORDCOMPCLI, OBSER1, "
                 "Est_Hist) VALUES (1, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                 {c.pedido, c.cliente, data(c.emissao), c.comissao, c.vendedor, c.tipo, c.ordCompCli, c.obser1, c.estHist});
        return *this;
    }

    struct Item {
        Item(int pedido_ = 0, int cliente_ = 0, int numItem_ = 0, int sequencia_ = 1, int produto_ = 0, int programa_ = 0, int os_ = 0,
             const QVariant& tamanho_ = {}, double quantidade_ = 0, double entregue_ = 0)
            : pedido(pedido_), cliente(cliente_), numItem(numItem_), sequencia(sequencia_), produto(produto_), programa(programa_), os(os_),
              tamanho(tamanho_), quantidade(quantidade_), entregue(entregue_)
        {
        }
        int pedido = 0, cliente = 0, numItem = 0, sequencia = 1, produto = 0, programa = 0, os = 0;
        QVariant tamanho;             // null: a row without a size
        double quantidade = 0, entregue = 0, cancelada = 0, preco = 0;
        int nota = 0;
        QDate entrega, fatura, entregaPrev;
        QString descr, unid2, observacao;
        double quantid2 = 0;
        QVariant largura2;            // null: not filled
        QString sistema = u"0"_s;
        int filial = 1;
    };
    Expedicao& item(const Item& i)
    {
        db_.exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Sequencia, Cod_Reduz, Num_Progr, NumOrdServ, "
                 "TAMANHO, QUANTIDADE, QT_ENTREGE, QT_CANCELA, PRECO_UNIT, NotaFiscal, DT_ENTITEM, DT_FATURA, DT_ENTPREV, DESCR_PROD, "
                 "Unid2, Observacao, Quantid2, Largura2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                 {i.filial, i.sistema, i.pedido, i.cliente, i.numItem, i.sequencia, i.produto, i.programa, i.os, i.tamanho,
                  i.quantidade, i.entregue, i.cancelada, i.preco, i.nota, data(i.entrega), data(i.fatura), data(i.entregaPrev),
                  i.descr, i.unid2, i.observacao, i.quantid2, i.largura2});
        return *this;
    }
    Expedicao& observacao(int pedido, int cliente, int numItem, int linha, const QString& texto)
    {
        db_.exec(u"INSERT INTO ObsPdcpi (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Linha, Observacao) VALUES (1, '0', ?, ?, ?, ?, ?)"_s,
                 {pedido, cliente, numItem, linha, texto});
        return *this;
    }

    pcp::db::Database& db() { return db_; }

private:
    pcp::db::Database& db_;
};

} // namespace pcptest
