#pragma once
// "Etiquetas de grades": the user types each label and how many of it, "OK" adds them to the
// list, "Imprimir" prints the list and closes the screen.
#include "printing/ReportScreen.h"
#include "shipping/EtiquetasGrade.h"
#include <QList>

namespace pcp::shipping {

class TfoEtiqGradeCaixa : public ReportScreen {
    Q_OBJECT
public:
    explicit TfoEtiqGradeCaixa(QWidget* parent = nullptr);

    QLineEdit* edLinha = nullptr;        // "Linha/Modelo"
    QLineEdit* edMaterial = nullptr;     // "Material/Cor"
    QLineEdit* edItem = nullptr;         // "Item"
    QList<QLineEdit*> edTamanhos;        // " Grade ": "33" ... "39"
    QLineEdit* edQuantidade = nullptr;   // "Quantidade" (copies)
    QPushButton* Button1 = nullptr;      // "Imprimir"
    QPushButton* Button2 = nullptr;      // "Fechar"
    QPushButton* Button3 = nullptr;      // "OK"

    void Button1Click() { executa(); }
    void Button3Click();

    const QList<EtiquetaGrade>& etiquetas() const { return lista_; }

protected:
    void formShow() override;
    void executa() override;

private:
    QList<EtiquetaGrade> lista_;
};

} // namespace pcp::shipping
