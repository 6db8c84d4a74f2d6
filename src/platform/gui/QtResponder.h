#pragma once
// The desktop's answer to the message service: Qt dialogs with the given caption and the
// Portuguese button texts ("Sim", "Não", "OK", "Cancelar" ...).
#include "platform/gui/MessageService.h"
#include <QStyledItemDelegate>
#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace pcp::gui {

class QtResponder : public Responder {
public:
    MsgButton message(const ShownMessage& m) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override;
    std::optional<QString> file(FileDialogKind kind, const QString& caption, const QString& dir,
                                const QString& filter) override;

    // The button text shown for an answer.
    static QString buttonText(MsgButton b);
    // Builds the box (not shown), so tests can look at it.
    static std::unique_ptr<QMessageBox> buildBox(const ShownMessage& m, QWidget* parent = nullptr);
};

// The day a file changed, in the file dialog's list, as "17/12/2026 05:30" whatever the
// system's language.
class DataEmPortugues : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString texto(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Gives the file dialog's detailed list its days in Portuguese.
void DatasEmPortugues(QFileDialog& d);

// Installs the Qt responder for the whole program.
void installQtResponder();

} // namespace pcp::gui
