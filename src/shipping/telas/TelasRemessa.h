#pragma once
// "Relatório de Remessas": the remessa report of two applications (`TfoRelRemessa`) and of four
// (`TfoRelRemessa2`). The run reads the ranges, builds the rows and shows the graphic report;
// on installation 168 "Gerar Arquivo Texto" prints the fixed-width listing instead. The screen
// closes after the run.
#include "printing/ReportScreen.h"
#include "shipping/Remessa.h"

class QCheckBox;
namespace pcp::db { class Database; }

namespace pcp::shipping {

class TelaRemessa : public ReportScreen {
    Q_OBJECT
public:
    QLineEdit* Edit1 = nullptr;    // first programme
    QLineEdit* Edit6 = nullptr;    // last programme
    QLineEdit* Edit2 = nullptr;    // first talão
    QLineEdit* Edit3 = nullptr;    // last talão
    QLineEdit* Edit4 = nullptr;    // applications 1 to 4
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // "Totalizar por Cor"
    QCheckBox* CheckBox2 = nullptr;   // "Gerar Arquivo Texto", installation 168 only
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void Button1Click() { executa(); }

protected:
    TelaRemessa(const QString& nome, ModeloRemessa modelo, db::Database* db, int filial, QWidget* parent);
    void executa() override;
    void formShow() override;

private:
    ModeloRemessa modelo_;
    db::Database* db_;
    int filial_;
};

class TfoRelRemessa : public TelaRemessa {
    Q_OBJECT
public:
    explicit TfoRelRemessa(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
};

class TfoRelRemessa2 : public TelaRemessa {
    Q_OBJECT
public:
    explicit TfoRelRemessa2(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
};

} // namespace pcp::shipping
