#pragma once
// What the two stock card screens share: the product list, the month, the "Anterior" and closing
// cells, eleven lines of cells and the paging by "Proximo". Each screen gives its header filters,
// its columns and how a line fills them.
#include "platform/gui/Form.h"
#include "products/FichaEstoque.h"
#include <QHash>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
namespace pcp::db { class Database; }
namespace pcp::gui { class MaskEdit; }

namespace pcp::products {

class PainelProdutos;

class TelaFicha : public gui::Form {
    Q_OBJECT
public:
    ~TelaFicha() override;

    PainelProdutos* produtos() const { return produtos_; }
    gui::MaskEdit* meMesAno = nullptr;   // "MMYYYY"
    QLineEdit *sa01 = nullptr, *Edit1 = nullptr, *Edit14 = nullptr, *Edit15 = nullptr;
    QPushButton *btIniciar = nullptr, *btProximo = nullptr, *btFechar = nullptr;

    // The cell of a column (by its letter) on line 1 to 11.
    QLineEdit* celula(const QString& coluna, int linha) const;
    // What the opener does: the product's code into the code search, the month box's text.
    void abreEm(int produto, const QString& mes);

    void Iniciar();
    void Proximo();
    // Waiting for "Proximo".
    bool aguardando() const { return pagina_ + 1 < ficha_.paginas() && rodou_; }
    const FichaEstoque& ficha() const { return ficha_; }

protected:
    struct Coluna {
        QString letra;
        QString titulo;
        int largura;
    };
    TelaFicha(db::Database& db, VarianteFicha variante, const QString& nome, const QList<Coluna>& colunas,
              const QStringList& buscas, const QStringList& preservados, QWidget* parent);

    // Where a screen puts its header filters (above the lines) and its extras (below).
    QGridLayout* cabecalho() const { return cabecalho_; }
    QVBoxLayout* rodape() const { return rodape_; }
    db::Database& database() const { return db_; }
    int filial() const { return filial_; }

    // The screen's filters; ConvertError for a text that cannot be read.
    virtual FiltroFicha filtro() = 0;
    virtual void preencheLinha(int linha, const LinhaFicha& l) = 0;
    // After the card was read (price labels), and after its last page (open order sums).
    virtual void aposLeitura() {}
    virtual void aposUltimaPagina() {}

    // The running balance cell's text: the eleventh line has three decimals.
    static QString textoSaldo(int linha, double saldo);

    bool formCloseQuery() override;

private:
    void limpaLinhasFicha();
    void limpaLinhas();
    void mostraPagina(int p);
    void estado(bool aguardando);

    db::Database& db_;
    VarianteFicha variante_;
    int filial_;
    QList<Coluna> colunas_;
    QStringList preservados_;
    PainelProdutos* produtos_ = nullptr;
    QGridLayout* cabecalho_ = nullptr;
    QVBoxLayout* rodape_ = nullptr;
    QHash<QString, QLineEdit*> celulas_;
    FichaEstoque ficha_;
    int pagina_ = 0;
    bool rodou_ = false;
};

} // namespace pcp::products
