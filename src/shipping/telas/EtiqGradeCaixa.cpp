/*
 * Collects labels the user types one after another and prints them together. Each OK turns the
 * fields into entries appended to lista_, executa writes that list to a text report, and formShow
 * empties it, so a list lasts for one showing of the screen. The size fields are created from
 * TamanhosGrade, and edTamanhos keeps that order for passing on the pairs.
 */
#include "shipping/telas/EtiqGradeCaixa.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pcp::shipping {

TfoEtiqGradeCaixa::TfoEtiqGradeCaixa(QWidget* parent)
    : ReportScreen(QStringLiteral("TfoEtiqGradeCaixa"), QStringLiteral("Etiquetas de grades"),
                   {QStringLiteral("Button1"), QStringLiteral("Imprimir"), QStringLiteral("Button2"), QStringLiteral("Fechar")}, parent)
{
    edLinha = campoTexto(QStringLiteral("Linha/Modelo"), QStringLiteral("edLinha"), 0);
    edMaterial = campoTexto(QStringLiteral("Material/Cor"), QStringLiteral("edMaterial"), 0);
    edItem = campoTexto(QStringLiteral("Item"), QStringLiteral("edItem"), 0);
    auto* grade = gui::groupBox(areaCampos(), QStringLiteral("gbGrade"), QStringLiteral(" Grade "));
    auto* g = new QGridLayout(grade);
    for (int i = 0; i < TamanhosGrade().size(); ++i) {
        const QString t = TamanhosGrade()[i];
        auto* e = gui::edit(grade, QStringLiteral("ed") + t, 4, QStringLiteral("0"));
        auto* l = gui::label(grade, QStringLiteral("lb") + t, t);
        l->setBuddy(e);
        g->addWidget(l, 0, i, Qt::AlignHCenter);
        g->addWidget(e, 1, i);
        edTamanhos.append(e);
    }
    campoLargo(grade);
    edQuantidade = campoTexto(QStringLiteral("Quantidade"), QStringLiteral("edQuantidade"), 5, QStringLiteral("1"));
    Button3 = gui::button(areaCampos(), QStringLiteral("Button3"), QStringLiteral("OK"), [this] { Button3Click(); });
    campoLargo(Button3);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
    // the sizes in their row, between the item and the copies
    QWidget* antes = edItem;
    // Each call places one field right after the previous one, so the chain must be built from
    // front to back.
    for (QLineEdit* e : std::as_const(edTamanhos)) {
        setTabOrder(antes, e);
        antes = e;
    }
    setTabOrder(antes, edQuantidade);
    setTabOrder(edQuantidade, Button3);
    setTabOrder(Button3, Button1);
    setTabOrder(Button1, Button2);
}

void TfoEtiqGradeCaixa::formShow()
{
    lista_.clear();
    edLinha->setFocus();
}

void TfoEtiqGradeCaixa::Button3Click()
{
    QStringList pares;
    for (QLineEdit* e : std::as_const(edTamanhos)) {
        // A cleared field is shown and passed on as 0, so pares has one text per size, in grid
        // order.
        if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
        pares << e->text();
    }
    try {
        // If a text cannot be converted, the exception comes before the append: lista_ stays as it
        // was and the user can correct the field and press OK again.
        lista_ += NovasEtiquetasGrade(edLinha->text(), edMaterial->text(), edItem->text(), pares, edQuantidade->text());
    } catch (const ConvertError& e) {
        gui::MostraFalha(e);
        return;
    }
    // the typed values stay, so the next label starts from them
    edLinha->setFocus();
}

void TfoEtiqGradeCaixa::executa()
{
    Emissao e;
    e.pergunta.clear();
    e.textoNormal = true;
    e.fechaAoFim = true;
    // The writer works from its own copy, so a later change to lista_ cannot alter what it writes.
    // QList shares its data until one side changes, so the copy is cheap.
    const QList<EtiquetaGrade> lista = lista_;
    emite(e, [&lista](RelatorioTexto& rel) { EscreveEtiquetasGrade(rel, lista); });
}

} // namespace pcp::shipping
