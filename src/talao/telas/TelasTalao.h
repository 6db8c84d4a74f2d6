#pragma once
// The talão print screens: a range form on the report frame, the run (read, build the rows,
// lay out) and the end of the run each print has: the preview and then the screen closes, a
// preview window left open while the screen closes at once, or the preview followed by
// "Desejas Imprimir?".
#include "printing/ReportScreen.h"
#include "talao/TalaoDVMorvenk.h"
#include "talao/TalaoVesk.h"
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

// The three whole numbers of a talão screen's range: programme, first and last talão (or what
// the screen's captions name so).
struct FaixaTalao {
    int programa = 0;
    int ini = 0;
    int fim = 0;
    int quarto = 0;           // the fourth field, where the member reads it as a whole number
};

// What a print gives the frame's run; the frame reads the range, runs the rest under its
// database protection, says the errors and ends the run as `fim` says.
struct MembroTalao {
    // The screen's further fields, after the range; false ends the run (the check said why).
    std::function<bool(const FaixaTalao&)> confere;
    // Reads the range and lays its print out; may say in `c` what happens once printed.
    std::function<EmissaoTalao(const FaixaTalao&, Conclusao& c)> emite;
    bool quartoInteiro = false;   // Edit4 is a whole number of the range
    QString semTaloes;            // said instead of the preview of a range without talões
    QLineEdit* campoDoErro = nullptr;   // where the focus goes after an error of the reading
    FimDaEmissao fim = FimDaEmissao::Visualiza;
};

class TelaTalao : public ReportScreen {
    Q_OBJECT
public:
    QLineEdit* Edit1 = nullptr;    // programme
    QLineEdit* Edit2 = nullptr;    // first talão (or order)
    QLineEdit* Edit3 = nullptr;    // last talão (or order)
    QLineEdit* Edit4 = nullptr;    // the screen's fourth field, where it has one
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void Button1Click() { executa(); }

protected:
    // The run and close buttons come first: every field added after goes before them in the tab
    // order, in the order it is added.
    TelaTalao(const QString& nome, const QString& titulo, const QStringList& rotulos, db::Database* db, int filial, QWidget* parent);
    void formShow() override;
    // The frame's run of `membro_`.
    void executa() override;

    // The database and the branch of the run (the current branch's unless given).
    bool conecta();
    // The range's fields as whole numbers (the platform's message and the field's focus
    // otherwise), the database and the branch.
    bool leFaixa(FaixaTalao& f);
    db::Database& banco();
    int filial() const { return filial_; }
    // The talão rows of the range with what `ler` asks for.
    LeituraTalao le(const FaixaTalao& f, const OQueLer& ler);
    // Runs a step; a database failure is shown and ends the run (false).
    bool protegido(const std::function<void()>& passo);
    // Lays the print out, then the warnings, then the preview; the screen closes after it
    // unless `c` keeps it.
    void conclui(const EmissaoTalao& e, FimDaEmissao fim, const Conclusao& c = {});

    MembroTalao membro_;

private:
    db::Database* db_;
    int filial_;
};

// Installation 168.
// The screens that are the frame and their member alone: installation 168 (Edit4 "Setor"),
// 225 and 409, the bag makers (184, 192, 203 and 301), 130, 75, 187 (tickets straight from the
// order items, Edit4 "Item Final"), the tickets per order and the remessa by sector (Edit4
// "Setor(es)") of every installation.
class TfoRelTalaoTolvek : public TelaTalao { Q_OBJECT public: explicit TfoRelTalaoTolvek(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr); };
class TfoRelTalaoVelstrandor : public TelaTalao { Q_OBJECT public: explicit TfoRelTalaoVelstrandor(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr); };
class TfoRelTalaoBolsas : public TelaTalao { Q_OBJECT public: explicit TfoRelTalaoBolsas(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr); };
class TfoRelTalaoPelquin2 : public TelaTalao { Q_OBJECT public: explicit TfoRelTalaoPelquin2(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr); };
class TfoRelTalaoTanquivelos : public TelaTalao { Q_OBJECT public: explicit TfoRelTalaoTanquivelos(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr); };
class TfoRelTalaoPorPedido : public TelaTalao { Q_OBJECT public: explicit TfoRelTalaoPorPedido(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr); };
class TfoRelTalaoYvosk : public TelaTalao { Q_OBJECT public: explicit TfoRelTalaoYvosk(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr); };
class TfoRelRemessaPorSetor : public TelaTalao { Q_OBJECT public: explicit TfoRelRemessaPorSetor(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr); };

// Installations 209 and 255: the production sheet with copies.
class TfoRelTalaoDVMorvenk : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoDVMorvenk(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);   // Edit4 "Qtd. Cópias"
protected:
    TfoRelTalaoDVMorvenk(const QString& nome, ModeloFicha m, db::Database* db, int filial, QWidget* parent);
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
    QTableWidget* DBGrid1 = nullptr;      // the orders, one row chosen; Edit4 is "Item Final"
    // The list of the orders issued since the date typed (a date that is not one is said).
    void ListaPedidosDesde();
    const QList<PedidoVesk>& pedidos() const { return pedidos_; }
protected:
    void formShow() override;
private:
    QList<PedidoVesk> pedidos_;
    PedidoVesk escolhido_;
};

// Installation 204: the programme's control sheets in three vias.
class TfoRelTalaoFerun : public TelaTalao {
    Q_OBJECT
public:
    explicit TfoRelTalaoFerun(db::Database* db = nullptr, int filial = -1, QWidget* parent = nullptr);
    QCheckBox* chkImprimeJaImpressos = nullptr;
};

} // namespace pcp::talao
