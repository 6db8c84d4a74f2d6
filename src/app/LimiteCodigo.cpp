#include "app/LimiteCodigo.h"
#include "app/GruposInstalacao.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pcp::app {

TLimiteCodigo* LimiteCodigo = nullptr;

namespace {
const char* const kItens[TLimiteCodigo::nItens] = {"Clientes", "Vendedores", "Fornecedores",
                                                   "Transportadoras", "Bancos", "Credores Diversos"};
}

TLimiteCodigo::TLimiteCodigo(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("LimiteCodigo"));
    setWindowTitle(QStringLiteral("Intervalo de Codigos"));
    auto* top = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("DESCRIÇÃO"), this);
    box->setObjectName(QStringLiteral("rgDescricao"));
    auto* grid = new QGridLayout(box);
    rgDescricao = new QButtonGroup(this);
    const QStringList titulos{QStringLiteral("DE"), QStringLiteral("A"), QStringLiteral("ÚLTIMO")};
    for (int c = 0; c < titulos.size(); ++c) grid->addWidget(new QLabel(titulos[c], box), 0, c + 1);
    auto label = [box](const QString& name) {
        auto* l = new QLabel(QStringLiteral("000000"), box);
        l->setObjectName(name);
        return l;
    };
    for (int i = 0; i < nItens; ++i) {
        rbItem[i] = new QRadioButton(QString::fromUtf8(kItens[i]), box);
        rbItem[i]->setObjectName(QStringLiteral("rbItem%1").arg(i));
        rgDescricao->addButton(rbItem[i], i);
        lblDe[i] = label(QStringLiteral("lblDe%1").arg(i));
        lblA[i] = label(QStringLiteral("lblA%1").arg(i));
        lblUltimo[i] = label(QStringLiteral("lblUltimo%1").arg(i));
        grid->addWidget(rbItem[i], i + 1, 0);
        grid->addWidget(lblDe[i], i + 1, 1);
        grid->addWidget(lblA[i], i + 1, 2);
        grid->addWidget(lblUltimo[i], i + 1, 3);
    }
    grid->addWidget(new QLabel(QStringLiteral("PRÓXIMO"), box), 0, 4);
    edProximo = new QLineEdit(box);
    edProximo->setObjectName(QStringLiteral("edProximo"));
    grid->addWidget(edProximo, 1, 4);
    top->addWidget(box);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    top->addWidget(btOK, 0, Qt::AlignRight);

    connect(rgDescricao, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) itemEscolhido(id);
    });
    connect(btOK, &QPushButton::clicked, this, [this] { ok(); });
}

TLimiteCodigo::~TLimiteCodigo()
{
    if (LimiteCodigo == this) LimiteCodigo = nullptr;
}

int TLimiteCodigo::itemIndex() const { return rgDescricao->checkedId(); }

void TLimiteCodigo::setItemIndex(int i)
{
    if (i >= 0 && i < nItens) {
        rbItem[i]->setChecked(true);
        return;
    }
    // an exclusive group does not let its last checked button go
    rgDescricao->setExclusive(false);
    for (auto* b : rbItem) b->setChecked(false);
    rgDescricao->setExclusive(true);
}

void TLimiteCodigo::formShow()
{
    for (int i = 0; i < nItens; ++i) rbItem[i]->setText(QString::fromUtf8(kItens[i]));
    const int mod = pcp::Run().nFatModNf;
    if (mod == instalacao::Instalacao51) {
        rbItem[5]->setText(QStringLiteral("Clientes à Vista"));
    } else if (grupos::LimitesDeSeguros(mod)) {
        rbItem[1]->setText(QStringLiteral("Vistoriadores"));
        rbItem[4]->setText(QStringLiteral("Seguradoras"));
        rbItem[5]->setText(QStringLiteral("Corretoras"));
    } else if (grupos::LimitesDePublicidade(mod)) {
        rbItem[4]->setText(QStringLiteral("Agências Publicidade"));
        rbItem[5]->setText(QStringLiteral("Clientes Atacado"));
    }
    setItemIndex(-1);
    edProximo->clear();
}

void TLimiteCodigo::itemEscolhido(int i)
{
    bool ok = false;
    const QString ultimo = lblUltimo[i]->text().trimmed();
    const qlonglong n = ultimo.toLongLong(&ok);
    if (!ok) {
        edProximo->clear();
        pcp::gui::Messages::error(QStringLiteral("O último código de %1 não é um número: \"%2\".")
                                      .arg(rbItem[i]->text(), lblUltimo[i]->text()));
        return;
    }
    edProximo->setText(QString::number(n + 1));
}

void TLimiteCodigo::ok()
{
    setModalResult(pcp::gui::mrOk);
    if (!isShowingModal()) close();
}

} // namespace pcp::app
