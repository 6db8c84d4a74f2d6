#pragma once
// "Quarvo - Consulta Movimentação de Produto :": the invoice items that moved products, coloured
// by direction with their totals, and the invoices with their items and duplicates.
#include "platform/db/MemTable.h"
#include "platform/gui/Form.h"
#include "products/MovimentacaoProduto.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace pcp::db { class Database; }
namespace pcp::gui { class DBGrid; class MaskEdit; class PageControl; }

namespace pcp::products {

// The help page of a screen ("ajuda/Hlp_" + its class + ".html") beside the program, else in the
// installation's program folder; empty when neither has it.
QString PaginaAjuda(const QString& tela);

class TfoConsultaMovProduto : public gui::Form {
    Q_OBJECT
public:
    explicit TfoConsultaMovProduto(db::Database& db, QWidget* parent = nullptr);
    ~TfoConsultaMovProduto() override;

    void ConsultarClick();
    void ListarClick();
    // A click on a column title of the items view: its field becomes the sort column.
    void ordenaPor(const QString& campo);
    // ">> Colunas do Grid - Restaurar Padrão".
    void restauraPadrao();
    FiltroMovimentacao filtro() const;

    gui::MaskEdit *meDataIni = nullptr, *meDataFim = nullptr;
    QLineEdit *eHistoricos = nullptr, *eProduto = nullptr, *eCliente = nullptr, *eReferencia = nullptr,
              *eReferenciaFornec = nullptr, *eMarca = nullptr, *eCfop = nullptr, *eFtUnidadeMedida = nullptr,
              *edLike = nullptr, *eFtParametro = nullptr;
    std::array<gui::MaskEdit*, 5> meNiv{};
    QPushButton *btConsultar = nullptr, *btListar = nullptr, *btFechar = nullptr, *btAjuda = nullptr;
    QLabel *lbQuantidade = nullptr, *lbValor = nullptr;
    gui::PageControl* pcConsultas = nullptr;
    gui::DBGrid *grdItens = nullptr, *grdNotas = nullptr, *grdItensNota = nullptr, *grdDuplicatas = nullptr;
    db::MemTable& itens() { return itens_; }
    db::MemTable& notas() { return notas_; }
    db::MemTable& itensNota() { return itensNota_; }
    db::MemTable& duplicatas() { return duplicatas_; }
    const QString& ordem() const { return ordem_; }

protected:
    void formShow() override;
    void formClose() override;

private:
    void seleciona(QLineEdit* campo, const ConsultaSelecao& c, int maximo);
    void mostraItensNota();
    QList<gui::DBGrid*> grades() const;

    db::Database& db_;
    db::MemTable itens_, notas_, itensNota_, duplicatas_;
    QString ordem_ = QStringLiteral("DT_ENTRADA");
    bool salvaColunas_ = true;
    bool carregouColunas_ = false;
};

} // namespace pcp::products
