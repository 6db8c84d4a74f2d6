#pragma once
// "Cadastro de Previsões de Produção": the planner opens a forecast of a rail, types its start,
// quantity and pairs per hour, and the save computes its end over the rail's shifts and pushes
// the rail's later forecasts behind it.
#include "planning/Programador.h"
#include "platform/gui/Form.h"
#include <QSize>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace pcp::db { class Database; class Query; class Table; class MemTable; }
namespace pcp::gui { class DBGrid; class MaskEdit; }

namespace pcp::planning {

class TfoCadPrevProducao : public gui::Form {
    Q_OBJECT
public:
    explicit TfoCadPrevProducao(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    ~TfoCadPrevProducao() override;

    QStackedWidget* paginas = nullptr;    // chooser, "Lista", "Lançamentos"
    QWidget* pnTrilhos = nullptr;
    QWidget* tsLista = nullptr;
    QWidget* tsLancamentos = nullptr;
    gui::DBGrid* grTrilhos = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnFecharTrilhos = nullptr;
    gui::DBGrid* grLista = nullptr;
    QLineEdit* edPesquisa = nullptr;      // "Pesquizar"
    QCheckBox* cbAbertas = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnVoltar = nullptr;
    QLineEdit* edProduto = nullptr;
    gui::DBGrid* grOutras = nullptr;
    gui::MaskEdit* meDataInicio = nullptr;
    QLineEdit* edQuantidade = nullptr;
    QLineEdit* edQtdHora = nullptr;
    gui::MaskEdit* meDataFim = nullptr;
    QLineEdit* edQtdeHoras = nullptr;
    QCheckBox* cbFixo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

    QString cCaption;
    bool lTrilhoExterno = false;
    int nOrdPrv = 0;
    QString cOpe;
    Currency nSaldo;
    db::Query* lista() const { return qrLista_.get(); }

    void OKClick();
    // "Voltar": the rail chooser again, with its caption and size.
    void VoltarClick();
    void ListaPrevisoes();
    void TitleClick(int column);
    void Pesquisa(const QString& text);
    void AlterarClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void MostraHoras();

    // the change of a forecast, whose lock the screen holds
    bool editOpen() const override { return cOpe == QLatin1String("A"); }
    void discardEdit() override { CancelarClick(); }

protected:
    void formShow() override;
    void formClose() override;
    bool formCloseQuery() override;

private:
    void BuscaPrevisoesTrilho();
    void mostra(QWidget* pagina, QWidget* foco);
    void libera();
    bool chaveDaLista(ChavePrevisao* c);
    db::Database& db() const;
    int filial() const;

    db::Database* db_;
    int filial_;
    int trilho_ = 0;
    double qtdHoraTrilho_ = 0;
    ChavePrevisao aberta_;
    bool bloqueada_ = false;
    QSize tamanhoEscolha_;   // the window's size at the rail chooser
    std::unique_ptr<db::Table> trilhos_;
    std::unique_ptr<db::Query> qrLista_;
    std::unique_ptr<db::Query> qrOutras_;
};

} // namespace pcp::planning
