#pragma once
// The box label and box distribution screens: each on the report frame, with the database and
// branch of its run.
#include "printing/ReportScreen.h"
#include <QList>

class QCheckBox;
class QTableWidget;
namespace pcp::db { class Database; }
namespace pcp::gui { class MaskEdit; }

namespace pcp::shipping {

struct NotaRotulo;

// A screen of this folder: the database and branch it was given, else the current branch's.
class TelaCaixas : public ReportScreen {
    Q_OBJECT
protected:
    TelaCaixas(const QString& nome, const QString& titulo, const Botoes& botoes, db::Database* db, int filial, QWidget* parent);
    // The database and branch of the run; false (after the message) when there is none.
    bool conecta();
    // Runs a step; a failure is shown and ends the run (false).
    static bool protegido(const std::function<void()>& passo);
    db::Database& banco() const { return *db_; }
    int filial() const { return filial_; }

private:
    db::Database* db_;
    int filial_;
};

// "Rotulo de caixa corrugada": the labels of one outgoing invoice chosen in the list.
class TfoRotuloCaixaCorrugada : public TelaCaixas {
    Q_OBJECT
public:
    explicit TfoRotuloCaixaCorrugada(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    ~TfoRotuloCaixaCorrugada() override;

    QTableWidget* DBGrid1 = nullptr;   // "Nota", "Tipo", "Cod.Cliente", "Data", "CFOP"
    QCheckBox* ckPreview = nullptr;    // "Preview": the labels go to the preview instead of the printer
    QPushButton* Button1 = nullptr;    // "OK"
    QPushButton* Button2 = nullptr;    // "Fechar"

    void Button1Click() { executa(); }
    const QList<NotaRotulo>& notas() const { return notas_; }

protected:
    void formShow() override;
    void executa() override;

private:
    QList<NotaRotulo> notas_;
};

// "Distribuição de Pedidos por Grade e Caixa": only hidden when closed, so the range stays.
class TfoRelDistribPedPorGradeCaixa : public TelaCaixas {
    Q_OBJECT
public:
    explicit TfoRelDistribPedPorGradeCaixa(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    QLineEdit* edRemessaIni = nullptr;   // "Remessa inicial"
    QLineEdit* edRemessaFim = nullptr;   // "Remessa final"
    QPushButton* Button1 = nullptr;      // "OK"
    QPushButton* Button2 = nullptr;      // "Cancelar"
    void Button1Click() { executa(); }

protected:
    void formShow() override;
    void executa() override;
};

// "Resumo de caixas corrugadas".
class TfoRelResumoCaixaCorrugada : public TelaCaixas {
    Q_OBJECT
public:
    explicit TfoRelResumoCaixaCorrugada(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    gui::MaskEdit* meDataIni = nullptr;   // "Data inicial"
    gui::MaskEdit* meDataFim = nullptr;   // "Data Final"
    QLineEdit* edNotaIni = nullptr;       // "Nota inicial"
    QLineEdit* edNotaFim = nullptr;       // "Nota final"
    QPushButton* Button1 = nullptr;       // "OK"
    QPushButton* Button2 = nullptr;       // "Cancelar"
    void Button1Click() { executa(); }

protected:
    void formShow() override;
    void executa() override;
};

// "Rótulos para interior da caixa" (installation 168).
class TfoRotuloInteriorCaixa : public TelaCaixas {
    Q_OBJECT
public:
    explicit TfoRotuloInteriorCaixa(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    QLineEdit* edRemessa = nullptr;    // "Remessa"
    QPushButton* Button1 = nullptr;    // "Imprimir"
    QPushButton* Button2 = nullptr;    // "Fechar"
    void Button1Click() { executa(); }

protected:
    void formShow() override;
    void executa() override;
};

} // namespace pcp::shipping
