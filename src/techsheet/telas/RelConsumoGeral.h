#pragma once
// "Relatorio do Consumo": the general consumption report and its members by installation
// (programme fields, pieces, sectors). One screen layout; each member adds its programme fields
// and says which rules and which print apply.
#include "printing/ReportScreen.h"
#include "techsheet/ConsumoGeral.h"
#include <QList>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace pcp::techsheet {

// "Remessas": twenty programme fields in four rows of five, in `area`.
QGroupBox* CriaRemessas(QWidget* area, QList<QLineEdit*>* campos);
// The first field is required ("1ª Remessa em branco."); every empty one takes its text; each is
// read as a whole number. False after the message, the focus on the field.
bool LeRemessas(const QList<QLineEdit*>& campos, QList<qint64>* programas);
// The label follows the application (or sector) code as it is typed.
void NomeAoDigitar(QLineEdit* codigo, QLabel* nome, db::Database& db, bool porSetor);
// "Cliente" on leaving: a code other than "000000" must be a customer of the branch, else
// "Cliente não cadastrado" and the focus stays.
void ClienteAoSair(QLineEdit* campo, db::Database& db);

class TelaConsumoGeral : public ReportScreen {
    Q_OBJECT
public:
    gui::MaskEdit* meDataIni = nullptr;   // "Produção inicial"
    gui::MaskEdit* meDataFim = nullptr;   // "Procução final"
    QLineEdit* edPedido = nullptr;
    QLineEdit* edCliente = nullptr;
    QLineEdit* edProgramas = nullptr;     // "Programa(s)" (generic and sectors)
    QList<QLineEdit*> edProg;             // "Remessas": twenty fields (programme-field members)
    QLineEdit* edProgIni = nullptr;       // "Programa inicial" (pieces by range)
    QLineEdit* edProgFim = nullptr;
    QCheckBox* ckAlfabetica = nullptr;
    QLineEdit* edAplicacao = nullptr;     // "Aplicacao", or "Setor"
    QLabel* lbAplicacao = nullptr;
    QLineEdit* edSubtitulo = nullptr;
    QRadioButton* rbSemValor = nullptr;
    QRadioButton* rbCustoMedio = nullptr;
    QRadioButton* rbUltimoCusto = nullptr;
    gui::MaskEdit* meMesAno = nullptr;
    QLineEdit* edProgresso = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnFechar = nullptr;

    void btnOKClick() { executa(); }

protected:
    enum class Programas { Lista, Campos, Faixa };
    TelaConsumoGeral(const QString& nome, db::Database& db, MembroConsumo membro, Programas programas, bool valores,
                     QWidget* parent);
    void executa() override;
    void formShow() override;

private:
    bool leProgramas(FiltroProgramas* f, QList<qint64>* campos, int espacoTitulo);

    db::Database& db_;
    MembroConsumo membro_;
    Programas programas_;
};

// Every installation without a member of its own.
class TfoRelConsumoGeral : public TelaConsumoGeral {
    Q_OBJECT
public:
    explicit TfoRelConsumoGeral(QWidget* parent = nullptr);
    explicit TfoRelConsumoGeral(db::Database& db, QWidget* parent = nullptr);
};

// 168, 196, 209: twenty programme fields, the production-order check, pairs.
class TfoRelConsumoGeralTolvek : public TelaConsumoGeral {
    Q_OBJECT
public:
    explicit TfoRelConsumoGeralTolvek(QWidget* parent = nullptr);
    explicit TfoRelConsumoGeralTolvek(db::Database& db, QWidget* parent = nullptr);
};

// 184: pieces, a programme range.
class TfoRelConsumoGeralZuli : public TelaConsumoGeral {
    Q_OBJECT
public:
    explicit TfoRelConsumoGeralZuli(QWidget* parent = nullptr);
    explicit TfoRelConsumoGeralZuli(db::Database& db, QWidget* parent = nullptr);
};

// 255: pieces, twenty programme fields and the production-order check.
class TfoRelConsumoGeralBrinor : public TelaConsumoGeral {
    Q_OBJECT
public:
    explicit TfoRelConsumoGeralBrinor(QWidget* parent = nullptr);
    explicit TfoRelConsumoGeralBrinor(db::Database& db, QWidget* parent = nullptr);
};

// 225: sectors in place of applications, pairs.
class TfoRelConsumoGeralVelstrandor : public TelaConsumoGeral {
    Q_OBJECT
public:
    explicit TfoRelConsumoGeralVelstrandor(QWidget* parent = nullptr);
    explicit TfoRelConsumoGeralVelstrandor(db::Database& db, QWidget* parent = nullptr);
};

} // namespace pcp::techsheet
