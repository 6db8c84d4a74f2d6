#pragma once
// The frame of every report and print screen: the parameter form (captions and fields in the
// order they are added, Enter to the next), the run and close buttons after the last field, the
// print dialog and the confirmation, the report body on the text engine, and the lifecycle
// (centred, freed when closed). A report screen only adds its fields and, on the run, reads
// them, hands them to its reader and its writer through emite().
#include "platform/gui/Form.h"
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
namespace pcp::gui { class FieldGrid; class MaskEdit; }

namespace pcp {

class RelatorioTexto;

// How a report is run from a screen.
struct Emissao {
    QString pergunta = QStringLiteral("Confirma Emissao");   // empty: nothing is asked
    bool textoComprimido = false;   // text mode, compressed, proposed to the print dialog
    bool textoNormal = false;       // text mode, normal pitch, proposed to the print dialog
    bool fechaAoFim = false;        // a report screen closes after a run that did not fail
    bool perguntaAntes = false;     // the question comes before the print dialog
    std::function<bool()> prepara;  // after the question, before the job: false stops
};

// The print dialog, the question and the preparation: true when the report is to run.
bool ConfirmaEmissao(const Emissao& e);
// The body on a new text job (ExecutaRelatorio); the failure that ended it, or the job's notice,
// is shown. False when it failed.
bool RodaRelatorio(const std::function<void(RelatorioTexto&)>& corpo);
// ConfirmaEmissao, then RodaRelatorio. False when refused or failed. Every screen that prints
// runs its report through here.
bool EmiteRelatorio(const Emissao& e, const std::function<void(RelatorioTexto&)>& corpo);

class ReportScreen : public gui::Form {
    Q_OBJECT
public:
    // Object names and captions of the run and the close buttons.
    struct Botoes {
        QString executa = QStringLiteral("btnImprimir");
        QString executaTexto = QStringLiteral("Imprimir");
        QString fecha = QStringLiteral("btnFechar");
        QString fechaTexto = QStringLiteral("Fechar");
    };
    static Botoes okCancelar();

    ~ReportScreen() override;

    // The buttons, placed under the fields the first time they are asked for.
    QPushButton* botaoExecuta();
    QPushButton* botaoFecha();

    // The typed text as a whole number; else the platform's conversion message, the focus back
    // on the field, and false.
    static bool leInteiro(QLineEdit* campo, int* valor);

protected:
    ReportScreen(const QString& nome, const QString& titulo, const Botoes& botoes, QWidget* parent);

    // The run button's work: read the form, then emite().
    virtual void executa() = 0;

    // One caption and field per row, in tab order.
    QLineEdit* campoTexto(const QString& rotulo, const QString& nome, int tamanho, const QString& valor = {});
    // A text field with its button beside it on the same row (a search that fills the field).
    QLineEdit* campoTextoComBotao(const QString& rotulo, const QString& nome, int tamanho, QPushButton* botao);
    gui::MaskEdit* campoMascara(const QString& rotulo, const QString& nome, const QString& mascara);
    QComboBox* campoLista(const QString& rotulo, const QString& nome, const QStringList& itens, int atual);
    QCheckBox* marca(const QString& nome, const QString& legenda);
    // A widget across both columns (a group of fields); its parent is areaCampos().
    void campoLargo(QWidget* w);
    QWidget* areaCampos() const { return campos_; }

    // While the run goes on the run and close buttons are off and the screen does not close,
    // so a second click cannot start another run on top of it.
    bool emite(const Emissao& e, const std::function<void(RelatorioTexto&)>& corpo);
    bool emExecucao() const { return executando_; }

    void showEvent(QShowEvent* e) override;
    bool formCloseQuery() override { return !executando_; }

private:
    void ordena(QWidget* campo);
    void criaBotoes();

    Botoes nomes_;
    QVBoxLayout* caixa_ = nullptr;
    QWidget* campos_ = nullptr;
    std::unique_ptr<gui::FieldGrid> grade_;
    QWidget* ultimo_ = nullptr;
    QPushButton* executa_ = nullptr;
    QPushButton* fecha_ = nullptr;
    bool executando_ = false;
};

} // namespace pcp
