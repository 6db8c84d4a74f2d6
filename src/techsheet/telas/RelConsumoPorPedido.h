#pragma once
// "Emite consumo por pedido": the consumption of a range of sales orders.
#include "printing/ReportScreen.h"
#include <QList>

class QLabel;

namespace pcp::db { class Database; }

namespace pcp::techsheet {

class TfoRelConsumoPorPedido : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoRelConsumoPorPedido(QWidget* parent = nullptr);
    explicit TfoRelConsumoPorPedido(db::Database& db, QWidget* parent = nullptr);

    QLineEdit* edPedidoIni = nullptr;   // "Pedido inicial"
    QLineEdit* edPedidoFim = nullptr;   // "Pedido final"
    QLineEdit* edItemIni = nullptr;     // " Itens ": "Inicial"
    QLineEdit* edItemFim = nullptr;     // "Final"
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnOKClick() { executa(); }

protected:
    void executa() override;

private:
    db::Database& db_;
};

// "Relatorio do Consumo" of installation 130.
class TfoRelConsumoGeralPelquin : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoRelConsumoGeralPelquin(QWidget* parent = nullptr);
    explicit TfoRelConsumoGeralPelquin(db::Database& db, QWidget* parent = nullptr);

    QLineEdit* edCliente = nullptr;
    QLineEdit* edPedido = nullptr;
    QList<QLineEdit*> edProg;            // "Remessas"
    QLineEdit* edAplicacao = nullptr;    // "Aplicação"
    QLabel* lbAplicacao = nullptr;       // "Nome da aplicacao"
    QPushButton* btnOK = nullptr;
    QPushButton* btnFechar = nullptr;

    void btnOKClick() { executa(); }

protected:
    void executa() override;
    void formShow() override;

private:
    db::Database& db_;
};

} // namespace pcp::techsheet
