#pragma once
// The product list of the stock inquiries: a grid over the branch's products and the searches by
// code, name and reference below it. Entering a search field switches the list to its index and
// clears the field (or all three); a typed code finds its product by exact key, a name or a
// reference the nearest one.
#include "platform/db/Table.h"
#include "platform/gui/DatasetModel.h"
#include <QWidget>
#include <memory>

class QLineEdit;
namespace pcp::gui { class DBGrid; }

namespace pcp::products {

struct ConfigPainelProdutos {
    QList<gui::ColumnSpec> colunas;
    // object names and captions of the three search fields
    QString codigo, nome, referencia;
    QString rotuloCodigo, rotuloNome, rotuloReferencia;
    // entering any field clears all three (otherwise only the one entered)
    bool limpaTodos = false;
    // the products of every branch (the searches still look in the branch's)
    bool todasAsFiliais = false;
};

class PainelProdutos : public QWidget {
    Q_OBJECT
public:
    PainelProdutos(db::Database& db, int filial, const ConfigPainelProdutos& c, QWidget* parent = nullptr);
    ~PainelProdutos() override;

    db::Table& tabela() { return *tabela_; }
    gui::DBGrid* grade() const { return grade_; }
    QLineEdit* edCodigo() const { return codigo_; }
    QLineEdit* edNome() const { return nome_; }
    QLineEdit* edReferencia() const { return referencia_; }
    // The code of the product the list stands on; 0 when the list is empty.
    int produtoAtual();
    // As the product register does: the code field entered, then given the code.
    void posicionaCodigo(int codigo);

Q_SIGNALS:
    void produtoMudou();

private:
    void entra(QLineEdit* campo);
    void buscaCodigo(const QString& texto);
    void buscaTexto(const QString& texto);

    int filial_;
    std::unique_ptr<db::Table> tabela_;
    gui::DBGrid* grade_ = nullptr;
    QLineEdit *codigo_ = nullptr, *nome_ = nullptr, *referencia_ = nullptr;
    bool limpaTodos_ = false;
};

} // namespace pcp::products
