#pragma once
// The talão print screens: a range form on the report frame, the run (read, build the rows,
// lay out) and the end of the run each print has: the preview and then the screen closes, a
// preview window left open while the screen closes at once, or the preview followed by
// "Desejas Imprimir?".
#include "printing/ReportScreen.h"
#include "talao/RelTalaoDVMorvenk.h"
#include "talao/RelTalaoVesk.h"
#include "talao/TalaoQuadro.h"

class QCheckBox;
class QComboBox;
class QTableWidget;
namespace pcp::gui { class MaskEdit; }

namespace pcp::db { class Database; }
namespace pcp::report { class Report; struct Document; }

namespace pcp::talao {

enum class FimDaEmissao { Visualiza, VisualizaSolta, VisualizaEPergunta };

// How a run ends beside its preview.
struct Conclusao {
    bool paginaInteira = false;   // the preview opens on the whole page
    bool fecha = true;            // the screen closes after the preview
    // Runs once the user printed: from the preview, or on "Desejas Imprimir?" answered Yes.
    std::function<void()> aoImprimir;
    int esperaAoFechar = 0;       // ms between the preview's end and the screen's
};

class TelaTalao : public ReportScreen {
    Q_OBJECT
public:
    QLineEdit* Edit1 = nullptr;    // programme
    QLineEdit* Edit2 = nullptr;    // first talão (or order)
    QLineEdit* Edit3 = nullptr;    // last talão (or order)
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void Button1Click() { executa(); }

protected:
    TelaTalao(const QString& nome, const QString& titulo, const QStringList& rotulos, db::Database* db, int filial, QWidget* parent);
    void formShow() override;

    // The database and the branch of the run (the current branch's unless given).
    bool conecta();
    // The range as whole numbers (the platform's message and the field's focus otherwise), the
    // database and the branch.
    bool leFaixa(int& programa, int& ini, int& fim);
    db::Database& banco();
    int filial() const { return filial_; }
    // Runs a step; a database failure is shown and ends the run (false).
    bool protegido(const std::function<void()>& passo);
    // The warnings, then the preview; the screen closes after it unless `c` keeps it.
    void conclui(report::Report& r, FimDaEmissao fim, const AvisosTalao& avisos, const Conclusao& c = {});

private:
    db::Database* db_;
    int filial_;
};

// Installation 168.
class TfoRelTalaoTolvek : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoTolvek(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    QLineEdit* Edit4 = nullptr;    // "Setor"
protected:
    void executa() override;
};

// Installations 225 and 409.
class TfoRelTalaoVelstrandor : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoVelstrandor(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
protected:
    void executa() override;
};

// The bag makers.
class TfoRelTalaoBolsas : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoBolsas(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
protected:
    void executa() override;
};

// Installation 130.
class TfoRelTalaoPelquin2 : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoPelquin2(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
protected:
    void executa() override;
};

// Installation 75.
class TfoRelTalaoTanquivelos : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoTanquivelos(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
protected:
    void executa() override;
};

// Installation 187: tickets straight from the order items.
class TfoRelTalaoYvosk : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoYvosk(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    QLineEdit* Edit4 = nullptr;    // "Item Final"
protected:
    void executa() override;
};

// Installations 209 and 255: the production sheet with copies.
class TfoRelTalaoDVMorvenk : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoDVMorvenk(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    QLineEdit* Edit4 = nullptr;    // "Qtd. Cópias"
protected:
    TfoRelTalaoDVMorvenk(const QString& nome, ModeloFicha m, db::Database* db, int filial, QWidget* parent);
    void executa() override;
private:
    ModeloFicha modelo_;
};

class TfoRelTalaoBrinor : public TfoRelTalaoDVMorvenk {
    Q_OBJECT
public:
    explicit TfoRelTalaoBrinor(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
};

// Installation 196: a copy of every talão per rail sector.
class TfoRelTalaoLumitreads : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoLumitreads(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    QComboBox* ComboBox1 = nullptr;   // "Setor": the code of each item is its data
protected:
    void formShow() override;
    void executa() override;
};

// Installation 185: the coupons and the packing list; the rows printed are marked.
class TfoRelTalaoSolados : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoSolados(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
protected:
    void executa() override;
};

// Installations 198 and 307: the talões of one customer order with copies.
class TfoRelTalaoVesk : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoVesk(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    gui::MaskEdit* MaskEdit1 = nullptr;   // "Pedidos Desde"
    QTableWidget* DBGrid1 = nullptr;      // the orders, one row chosen
    QLineEdit* Edit4 = nullptr;           // "Item Final"
    // The list of the orders issued since the date typed (a date that is not one is said).
    void ListaPedidosDesde();
    const QList<PedidoVesk>& pedidos() const { return pedidos_; }
protected:
    void formShow() override;
    void executa() override;
private:
    QList<PedidoVesk> pedidos_;
};

// Installation 204: the programme's control sheets in three vias.
class TfoRelTalaoFerun : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoFerun(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    QCheckBox* chkImprimeJaImpressos = nullptr;
protected:
    void executa() override;
};

// Every installation: tickets per product and customer order, from the order items.
class TfoRelTalaoPorPedido : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoPorPedido(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
protected:
    void executa() override;
};

// Every installation: the talões of a remessa with the components of the chosen sectors.
class TfoRelRemessaPorSetor : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelRemessaPorSetor(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    QLineEdit* Edit4 = nullptr;    // "Setor(es)"
protected:
    void executa() override;
};

} // namespace pcp::talao
