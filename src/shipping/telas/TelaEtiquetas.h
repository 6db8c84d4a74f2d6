#pragma once
// The frame of the label screens that read talões: the range fields as whole numbers, the
// company and branch of the run, database failures shown, and the end of a graphic sheet (its
// warnings, then the preview left open while the screen closes).
#include "printing/ReportScreen.h"
#include <QList>
#include <functional>

namespace pcp::db { class Database; }
namespace pcp::report { class Report; }

namespace pcp::shipping {

// Said instead of an empty sheet.
extern const QString kSemTaloes;

class TelaEtiquetas : public ReportScreen {
    Q_OBJECT
public:
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button1 = nullptr;   // "Imprimir"
    QPushButton* Button2 = nullptr;   // "Fechar"

    void Button1Click() { executa(); }

protected:
    // Four fields with their captions and defaults, then the buttons.
    TelaEtiquetas(const QString& nome, const QString& titulo, const QList<std::pair<QString, QString>>& campos,
                  db::Database* db, int filial, QWidget* parent);
    void formShow() override;

    // The fields given as whole numbers (the platform's message and the field's focus
    // otherwise), then the database and the branch.
    bool leInteiros(const QList<QLineEdit*>& campos, QList<int>& valores);
    db::Database& banco() { return *db_; }
    int filial() const { return filial_; }
    // Runs a step; a database failure is shown and ends the run (false).
    bool protegido(const std::function<void()>& passo);
    // Lays the sheet out, says its warnings and `avisos`, shows the preview and closes.
    void visualiza(report::Report& r, const QStringList& avisos);

private:
    db::Database* db_;
    int filial_;
};

} // namespace pcp::shipping
