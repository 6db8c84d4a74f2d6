#pragma once
// "Baixa Quantidades Produzidas": the planner picks a rail, then adds, changes and deletes the
// postings of produced pairs against that rail's talão forecasts.
#include "planning/BaixasPrevisao.h"
#include "platform/gui/Form.h"
#include <QSize>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace pcp::db { class Database; class Query; }
namespace pcp::gui { class DBGrid; class MaskEdit; class PageControl; }

namespace pcp::planning {

class TfoBaixaProducao : public gui::Form {
    Q_OBJECT
public:
    explicit TfoBaixaProducao(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    ~TfoBaixaProducao() override;

    // rail chooser
    QWidget* pnTrilhos = nullptr;
    gui::DBGrid* grdTrilhos = nullptr;
    QPushButton* btnTrilhoOK = nullptr;
    QPushButton* btnTrilhoFechar = nullptr;
    // tabs
    gui::PageControl* pcBaixa = nullptr;
    gui::DBGrid* grdPrevisoes = nullptr;
    QLineEdit* edPrograma = nullptr;
    QLineEdit* edTalao = nullptr;
    QLineEdit* edCliente = nullptr;
    gui::DBGrid* grdBaixas = nullptr;
    QPushButton* btnIncluir = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnFechar = nullptr;
    gui::MaskEdit* meIniProd = nullptr;
    gui::MaskEdit* meFimProd = nullptr;
    QPushButton* btnApagar = nullptr;
    QLineEdit* edQtdProduz = nullptr;
    QComboBox* cbSetor = nullptr;
    QLineEdit* edProduto = nullptr;
    QLineEdit* edSaldo = nullptr;
    QLineEdit* edPrevIni = nullptr;
    QLineEdit* edPrevFim = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

    QString cCaption;
    int nOrdPrev = 1;
    ChavePrevisao chave;   // nFilial … nSeq_Prev
    int nProximo = 0;
    Currency nSaldo;
    QString cOpe;          // "I" adding, "A" changing, empty otherwise

    db::Query* previsoes() const { return qrPrevisoes_.get(); }
    db::Query* baixas() const { return qrBaixas_.get(); }

    void TrilhoOK();
    void ListaPrevisoesBaixa();
    bool LocalizaPrevisao();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();
    // "Fechar" of tab "Lista": back to the rails, an open posting dropped only when the user says so.
    void FecharListaClick();
    void entraPesquisa(int ordem);   // entering one of the three search fields
    void pesquisa(int ordem, const QString& text);

    // a posting typed in "Baixa", included or changed
    bool editOpen() const override { return !cOpe.isEmpty(); }
    void discardEdit() override { CancelarClick(); }

protected:
    void formShow() override;
    void formClose() override;

private:
    db::Database& db() const;
    int filial() const;
    void abreBaixas();
    void mostraBaixa(const Lancamento& l);
    void voltaLista();
    // True when no posting is open or the user drops it; false keeps it, shown on tab "Baixa".
    bool largaBaixaAberta();
    ChavePrevisao chaveAtual() const;

    db::Database* db_;
    int filial_;
    int trilho_ = 0;
    int seqBaixa_ = 0;          // the posting being changed
    QDateTime iniProposto_, fimProposto_;
    std::unique_ptr<db::Query> qrTrilhos_;
    std::unique_ptr<db::Query> qrPrevisoes_;
    std::unique_ptr<db::Query> qrBaixas_;
    QStackedWidget* stack_ = nullptr;
    QSize tamanhoEscolha_;      // the window's size at the rail chooser
};

} // namespace pcp::planning
