#pragma once
// "Impressao da Ficha Tecnica": the sheet of the product chosen in the list, its sub-assemblies
// opened up; the print by reference of installation 113; and "Relatório de Componentes com
// Ficha Técnica".
#include "printing/ReportScreen.h"
#include <memory>

class QProgressBar;
namespace pcp::db { class Database; class Table; }
namespace pcp::gui { class DBGrid; }

namespace pcp::techsheet {

class TelaFichaTecnica : public ReportScreen {
    Q_OBJECT
public:
    ~TelaFichaTecnica() override;

    QComboBox* cbOrdem = nullptr;          // "Codigo", "Nome", "Classificacao", "Referencia"
    QLineEdit* edPesquisa = nullptr;
    gui::DBGrid* dbgProdutos = nullptr;
    QLineEdit* edAteSubnivel = nullptr;
    QLineEdit* edQtdMaquinas = nullptr;
    QLineEdit* edOrigem = nullptr;
    gui::MaskEdit* meMesAno = nullptr;     // "Mes/Ano do saldo" (by reference)
    QComboBox* cbNivel3 = nullptr;
    QLineEdit* edNumOP = nullptr;          // (by reference)
    QComboBox* cbDivisao = nullptr;        // (by reference)
    QComboBox* cbFornecedor = nullptr;     // (by reference)
    QCheckBox* ckCusto = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnOKClick() { executa(); }
    // The list on the product (tests and the search).
    bool posiciona(qint64 produto);

protected:
    TelaFichaTecnica(const QString& nome, db::Database& db, bool porReferencia, QWidget* parent);
    void executa() override;
    void formShow() override;
    void formClose() override;

private:
    void ordena(int ordem);

    db::Database& db_;
    bool porReferencia_;
    std::unique_ptr<db::Table> produtos_;
};

class TfoRelFichaTecnica : public TelaFichaTecnica {
    Q_OBJECT
public:
    explicit TfoRelFichaTecnica(QWidget* parent = nullptr);
    explicit TfoRelFichaTecnica(db::Database& db, QWidget* parent = nullptr);
};

class TfoRelFichaTecnicaKLVT : public TelaFichaTecnica {
    Q_OBJECT
public:
    explicit TfoRelFichaTecnicaKLVT(QWidget* parent = nullptr);
    explicit TfoRelFichaTecnicaKLVT(db::Database& db, QWidget* parent = nullptr);
};

class TfoRelComponentesComFicha : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoRelComponentesComFicha(QWidget* parent = nullptr);
    explicit TfoRelComponentesComFicha(db::Database& db, QWidget* parent = nullptr);

    QProgressBar* pbProgresso = nullptr;
    QPushButton* btnIniciar = nullptr;
    QPushButton* btnFechar = nullptr;

    void btnIniciarClick() { executa(); }

protected:
    void executa() override;

private:
    db::Database& db_;
};

} // namespace pcp::techsheet
