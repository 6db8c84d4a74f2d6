#include "products/telas/ConsSaldosPorProduto.h"
#include "core/Layouts.h"
#include "core/PermissoesAviso.h"
#include "data/FieldList.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Progress.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include "products/telas/PainelProdutos.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

namespace {

QList<db::FieldDef> camposSaldos()
{
    QString campos = u"Cor:t20 Loja:i Deposito:i "_s;
    for (int k = 1; k <= kColunasTamanho; ++k) campos += u"Tamanho%1:f T%1Condic:f "_s.arg(k);
    campos += u"Codigo:i CalcNomeLoja:t40"_s;
    return data::parseFieldList(campos.toUtf8().constData());
}

// A title left blank (an empty one would show the field's name).
QString titulo(const QString& t) { return t.isEmpty() ? u" "_s : t; }

} // namespace

TfoConsSaldosPorProduto::TfoConsSaldosPorProduto(db::Database& db, QWidget* parent)
    : gui::Form(parent), db_(db), saldos_(camposSaldos())
{
    setObjectName(u"TfoConsSaldosPorProduto"_s);
    setWindowTitle(u"Consulta de Saldos por Produto"_s);
    setCloseAction(gui::CloseAction::Free);
    saldos_.setObjectName(u"Tmp019"_s);
    saldos_.SetIndexFields({u"Cor"_s, u"Loja"_s, u"Deposito"_s});
    saldos_.Open();

    auto* raiz = new QVBoxLayout(this);
    ConfigPainelProdutos cp;
    cp.colunas = {{u"Cod_Reduz"_s, u"Código"_s, 60}, {u"NOME1"_s, u"Descrição"_s, 260}, {u"REFERENCIA"_s, u"Referência"_s, 110},
                  {u"LISTA1"_s, u"Preço"_s, 80}};
    cp.codigo = u"Edit1"_s;
    cp.nome = u"Edit2"_s;
    cp.referencia = u"Edit3"_s;
    cp.rotuloCodigo = u"Codigo"_s;
    cp.rotuloNome = u"Descrição"_s;
    cp.rotuloReferencia = u"Referência"_s;
    cp.limpaTodos = true;
    cp.todasAsFiliais = true;
    produtos_ = new PainelProdutos(db, Run().nFilialAtual, cp, this);
    raiz->addWidget(produtos_, 2);
    for (QLineEdit* e : {produtos_->edCodigo(), produtos_->edNome(), produtos_->edReferencia()}) e->installEventFilter(this);

    auto* topo = new QHBoxLayout;
    meMesAno = gui::maskEdit(this, u"meMesAno"_s, u"!99/9999;1;_"_s);
    chkTodasAsLojas = gui::checkBox(this, u"chkTodasAsLojas"_s, u"Todas as Lojas"_s);
    ChkOcultarCor = gui::checkBox(this, u"ChkOcultarCor"_s, u"Ocultar Coluna Cor"_s);
    chkOcultarTamanhos = gui::checkBox(this, u"chkOcultarTamanhos"_s, u"Ocultar tamanhos"_s);
    btOK = gui::button(this, u"btOK"_s, u"OK"_s, [this] { OK(); });
    btFechar = gui::button(this, u"btFechar"_s, u"Fechar"_s, [this] { close(); });
    topo->addWidget(gui::label(this, u"lbMesAno"_s, u"Mês/Ano"_s));
    topo->addWidget(meMesAno);
    for (QWidget* w : std::initializer_list<QWidget*>{chkTodasAsLojas, ChkOcultarCor, chkOcultarTamanhos}) topo->addWidget(w);
    topo->addStretch(1);
    topo->addWidget(btOK);
    topo->addWidget(btFechar);
    raiz->addLayout(topo);

    raiz->addWidget(gui::label(this, u"lbSaldo"_s, u"Saldo de Estoque:"_s));
    grdSaldos = new gui::DBGrid(this);
    grdSaldos->setObjectName(u"grdSaldos"_s);
    grdSaldos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSaldos->setDataset(&saldos_);
    raiz->addWidget(grdSaldos, 3);
    pbLojas = new gui::ProgressBar(this);
    pbLojas->setObjectName(u"pbLojas"_s);
    raiz->addWidget(pbLojas);
    connect(ChkOcultarCor, &QCheckBox::toggled, this, &TfoConsSaldosPorProduto::mostraColunas);
    connect(chkOcultarTamanhos, &QCheckBox::toggled, this, &TfoConsSaldosPorProduto::mostraColunas);

    // "Todas as Lojas": where the installation offers it, and the launcher's user holds the right
    const RunState& r = Run();
    const bool doLancador = r.lOsExec && r.lUsuarioLogado;
    const bool oferece = OfereceTodasLojas(r.nFatModNf, r.cNivelUsuario, false, true);
    const bool permite = !oferece || !doLancador || PermiteAcao(QString::fromLatin1(kPermissaoTodasLojas), u"USU"_s, false);
    chkTodasAsLojas->setVisible(OfereceTodasLojas(r.nFatModNf, r.cNivelUsuario, doLancador, permite));
    colunas({});
    meMesAno->setText(QDate::currentDate().toString(u"MM/yyyy"_s));
    RestauraPosicaoForm(objectName(), *this,
                        {u"chkTodasAsLojas.checked"_s, u"ChkOcultarCor.checked"_s, u"chkOcultarTamanhos.checked"_s});
}

TfoConsSaldosPorProduto::~TfoConsSaldosPorProduto() { grdSaldos->setDataset(nullptr); }

void TfoConsSaldosPorProduto::abreEm(int produto, const QString& mes)
{
    produtos_->posicionaCodigo(produto);
    meMesAno->setText(mes);
}

void TfoConsSaldosPorProduto::formShow() { produtos_->edCodigo()->setFocus(); }

bool TfoConsSaldosPorProduto::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            btOK->setFocus();
            return true;
        }
    }
    return gui::Form::eventFilter(o, e);
}

void TfoConsSaldosPorProduto::colunas(const QStringList& tamanhos)
{
    QList<gui::ColumnSpec> c{{u"Cor"_s, u"Cor"_s, 130}, {u"Loja"_s, u"Lj."_s, 30}};
    for (int k = 1; k <= kColunasTamanho; ++k) {
        c << gui::ColumnSpec(u"Tamanho%1"_s.arg(k), titulo(tamanhos.value(k - 1)), 50);
        c << gui::ColumnSpec(u"T%1Condic"_s.arg(k), u"Con"_s, 40);
    }
    c << gui::ColumnSpec(u"CalcNomeLoja"_s, u"Nome Loja"_s, 160);
    grdSaldos->setColumns(c);
    mostraColunas();
}

void TfoConsSaldosPorProduto::mostraColunas()
{
    const bool semTamanhos = chkOcultarTamanhos->isChecked();
    for (const gui::ColumnSpec& c : grdSaldos->columns()) {
        bool visivel = true;
        if (c.field == u"Cor"_s) visivel = !ChkOcultarCor->isChecked();
        else if (semTamanhos) visivel = c.field == u"Loja"_s || c.field == u"Tamanho1"_s || c.field == u"CalcNomeLoja"_s;
        grdSaldos->setColumnVisible(c.field, visivel);
    }
}

void TfoConsSaldosPorProduto::OK()
{
    try {
        saldos_.EmptyTable();
        colunas({});
        const QString mes = meMesAno->maskText();
        const QDate dia = parseDate(u"01/"_s + mes).value_or(QDate());
        if (!dia.isValid()) {
            gui::Messages::error(invalidDateText(u"01/"_s + mes));
            meMesAno->setFocus();
            return;
        }
        const int produto = produtos_->produtoAtual();
        if (produto == 0) return;
        const RunState& r = Run();
        CriterioSaldos c;
        c.filial = r.nFilialAtual;
        c.produto = produto;
        c.anoMes = dia.toString(u"yyyyMM"_s);
        c.instalacao = r.nFatModNf;
        c.loja = r.nLoja;
        c.todasLojas = !chkTodasAsLojas->isHidden() && chkTodasAsLojas->isChecked();
        for (int i = 0; i < qBound(0, r.nTotEmpresas, int(r.aEmpresas.size())); ++i) c.empresas << r.aEmpresas[size_t(i)];
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SaldosProduto s;
        try {
            s = LeSaldosPorProduto(db_, c, [this](int feitas, int total) {
                pbLojas->setMaximum(total);
                pbLojas->setValue(feitas);
            });
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        for (const QString& a : s.avisos) gui::Messages::info(a);
        saldos_.DisableControls();
        for (const LinhaSaldoLoja& l : s.linhas) {
            saldos_.Append();
            saldos_.FieldByName(u"Cor"_s).SetValue(l.cor);
            saldos_.FieldByName(u"Loja"_s).SetValue(l.loja);
            saldos_.FieldByName(u"Deposito"_s).SetValue(l.deposito);
            for (int k = 0; k < kColunasTamanho; ++k) {
                saldos_.FieldByName(u"Tamanho%1"_s.arg(k + 1)).SetValue(l.saldo[size_t(k)]);
                saldos_.FieldByName(u"T%1Condic"_s.arg(k + 1)).SetValue(l.condicional[size_t(k)]);
            }
            if (s.comNomesLojas) saldos_.FieldByName(u"CalcNomeLoja"_s).SetValue(l.nomeLoja);
            saldos_.Post();
        }
        saldos_.First();
        saldos_.EnableControls();
        colunas(s.tamanhos);
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

} // namespace pcp::products
