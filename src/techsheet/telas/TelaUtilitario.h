#pragma once
// The frame of the sheet utilities: their fields on top, a progress bar, the button that runs
// after "Confirma Processamento" and the button that closes. A run that fails says why and
// leaves the screen for another try; one that lands closes it. While a run that can stop is
// going, the close button and the window's close ask it to stop and the screen stays.
#include "platform/gui/Form.h"
#include <functional>

class QPushButton;
class QVBoxLayout;

namespace pcp::db { class Database; }
namespace pcp::gui { class ProgressBar; }

namespace pcp::techsheet {

class TelaUtilitario : public gui::Form {
    Q_OBJECT
public:
    struct Botao {
        QString nome;
        QString texto;
    };
    QPushButton* btnExecutar = nullptr;
    QPushButton* btnFechar = nullptr;
    gui::ProgressBar* pbProgresso = nullptr;

    void ExecutarClick();

protected:
    TelaUtilitario(db::Database* db, const QString& nome, const QString& titulo, gui::CloseAction fechamento, const Botao& executar,
                   const Botao& fechar, QWidget* parent);
    // Where a screen puts its fields, above the progress bar.
    QVBoxLayout* corpo() const { return corpo_; }
    db::Database& db() const;
    // Asked before the run: "Confirma Processamento" unless the screen asks its own question.
    virtual bool confirma();
    // The run: true when it landed; false after its failure was said.
    virtual bool processa() = 0;
    // For the run's progress callbacks.
    std::function<void(int, int)> progresso();
    // For a run that can stop: lets the screen's events through (its close button then asks the
    // run to stop instead of closing) and says whether to go on.
    bool continua();

    bool formCloseQuery() override;

private:
    void fecharClick();

    db::Database* db_;
    bool executando_ = false;
    bool parar_ = false;
    QVBoxLayout* corpo_ = nullptr;
};

} // namespace pcp::techsheet
