#pragma once
// The print dialog "Tipo de Impressão" and the copies dialog "Quantidade de Copias".
//
// The print dialog lives for the whole run (foTipoImpr()) and keeps its lists, buttons and
// selection between reports; OK is the only way out. EscolheImpressao prepares it (as at each
// show) and runs it modally, or hands it to Hooks().dialogoImpressao, which sets controls by
// object name and calls confirma().
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace pcp {

class TfoTipoImpr : public QDialog {
    Q_OBJECT
public:
    explicit TfoTipoImpr(QWidget* parent = nullptr);

    // What the show does: print folders, labels, printer entries, buttons from the settings,
    // lines per page, the selection.
    void prepara();
    // The OK button: validates, sets the print settings and closes. False (with the message
    // shown) when the dialog stays open.
    bool confirma();

    // Index of the entry chosen at the last OK (-1 before any).
    int ultimoIndice() const { return ultimoIndice_; }
    // The last OK chose graphic printing after the printer dialog was cancelled: nothing is to
    // be printed.
    bool cancelada() const { return cancelada_; }

    QRadioButton *rbGrafico, *rbTexto, *rbCompacta, *rbNormal, *rbRetrato, *rbPaisagem;
    QLineEdit* MaskEdit1;
    QGroupBox* gbOrientacao;
    QComboBox *ComboBox1, *ComboBox2;
    QLabel *lDirImpress, *LblMostraTs;
    QPushButton* btOK;

public Q_SLOTS:
    void reject() override {}   // no Cancel, no close box

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void rbTextoClick();
    void rbGraficoClick();
    void aplicaPadraoGrafico();
    void escolheImpressoraGrafica();
    void entradaEscolhida(int i);
    void desligaTS();
    int ultimoIndice_ = -1;
    bool impressoraRecusada_ = false;   // the printer dialog was cancelled since graphic was chosen
    bool cancelada_ = false;
};

// The one dialog of the run (created on first use).
TfoTipoImpr* foTipoImpr();
// Drops it (tests start from a fresh dialog).
void LiberaTipoImpr();

class TfoQtdCopias : public QDialog {
    Q_OBJECT
public:
    explicit TfoQtdCopias(QWidget* parent = nullptr);
    // OK: stores the copies in nQtdCopias and closes.
    void confirma();
    QSpinBox* spnQtdCopias;
    QPushButton* btOK;
};

// The copies dialog of the run (created at start-up, in its place after the print dialog).
TfoQtdCopias* foQtdCopias();

} // namespace pcp
