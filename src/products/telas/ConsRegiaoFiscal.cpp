#include "products/telas/ConsRegiaoFiscal.h"

#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/StrUtil.h"
#include "products/TamanhosRegioes.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

namespace {
QString digitos(const QString& s)
{
    QString d;
    for (QChar c : s)
        if (c >= u'0' && c <= u'9') d += c;
    return d;
}
} // namespace

TfoConsRegiaoFiscal::TfoConsRegiaoFiscal(db::Database& db, QWidget* parent) : Form(parent), db_(db)
{
    setObjectName(u"foConsRegiaoFiscal"_s);
    setWindowTitle(u"Quarvo - Escolher Região Fiscal:"_s);
    setFixedSize(488, 218);
    setCentered(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(gui::label(this, u"lbRegiao"_s, u"Região Fiscal:"_s));
    cbxRegiao = gui::comboBox(this, u"cbxRegiao"_s, {});
    l->addWidget(cbxRegiao);
    l->addWidget(gui::label(this, u"lbEstados"_s, u"Estados vinculados a esta região fiscal:"_s));
    gridEstados = new QTableWidget(0, 3, this);
    gridEstados->setObjectName(u"gridEstados"_s);
    gridEstados->setHorizontalHeaderLabels({u"Estado"_s, u"Nome"_s, u"Região"_s});
    gridEstados->horizontalHeader()->setStretchLastSection(true);
    gridEstados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(gridEstados, 1);
    auto* ok = gui::button(this, u"BotaoConfirma"_s, u"Confirma"_s, [this] { BotaoConfirmaClick(); });
    auto* cancela = gui::button(this, u"BotaoCancelar"_s, u"Cancelar"_s, [this] { BotaoCancelarClick(); });
    l->addLayout(gui::buttonRow({ok, cancela}));
    try {
        cbxRegiao->addItems(RegioesFiscais(db_));
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // opens on region 1 when there is one, whatever the lowest region of the states is
    if (const int um = cbxRegiao->findText(u"Região - 1"_s); um >= 0) cbxRegiao->setCurrentIndex(um);
    connect(cbxRegiao, &QComboBox::currentIndexChanged, this, [this] { cbxRegiaoClick(); });
    cbxRegiaoClick();
}

void TfoConsRegiaoFiscal::cbxRegiaoClick()
{
    gridEstados->setRowCount(0);
    try {
        const auto estados = EstadosDaRegiao(db_, digitos(cbxRegiao->currentText()));
        gridEstados->setRowCount(int(estados.size()));
        for (int i = 0; i < estados.size(); ++i) {
            gridEstados->setItem(i, 0, new QTableWidgetItem(estados[i].sigla));
            gridEstados->setItem(i, 1, new QTableWidgetItem(estados[i].nome));
            gridEstados->setItem(i, 2, new QTableWidgetItem(estados[i].regiao));
        }
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoConsRegiaoFiscal::BotaoConfirmaClick()
{
    cRegiaoEscolhida = digitos(cbxRegiao->currentText());
    setModalResult(gui::mrOk);
}

void TfoConsRegiaoFiscal::BotaoCancelarClick()
{
    cRegiaoEscolhida.clear();
    setModalResult(gui::mrCancel);
}

QString TfoConsRegiaoFiscal::escolhe(db::Database& db, QWidget* parent)
{
    if (escolha()) return escolha()(db, parent);
    TfoConsRegiaoFiscal d(db, parent);
    d.showModal();
    return d.cRegiaoEscolhida;
}

std::function<QString(db::Database&, QWidget*)>& TfoConsRegiaoFiscal::escolha()
{
    static std::function<QString(db::Database&, QWidget*)> f;
    return f;
}

} // namespace pcp::products
