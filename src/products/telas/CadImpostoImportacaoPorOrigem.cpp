#include "products/telas/CadImpostoImportacaoPorOrigem.h"

#include "core/LogSysAviso.h"
#include "core/RecordHelpers.h"
#include "core/RunState.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "products/ImpostoImportacao.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using gui::Messages;

namespace {

// A handler never lets a failure escape the event.
void guarda(const std::function<void()>& f) { gui::Protegido(f); }

} // namespace

TFoCadImpostoImportacaoPorOrigem::TFoCadImpostoImportacaoPorOrigem(db::Database& db, const ProdutoImportacao& produto,
                                                                   QWidget* parent)
    : Form(parent), db_(db), produto_(produto)
{
    setObjectName(u"FoCadImpostoImportacaoPorOrigem"_s);
    setWindowTitle(u"Quarvo - Imposto de Importação Por Origem (País) :"_s);
    // no close box: the screen is left by "Sair"
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(718, 380);
    setCentered(true);
    setEnterMovesFocus(true);

    // the countries are read whole once
    const QList<Pais> paises = LePaises(db_);
    for (const Pais& p : paises) nomesPaises_.insert(p.codigo, p.nome);
    TAliqImportacao = new db::Table(db_, u"ALIQBASE_IMPORTACAO"_s, this);
    TAliqImportacao->setObjectName(u"TAliqImportacao"_s);
    TAliqImportacao->AddCalcField(u"NomePais"_s, db::FieldKind::String, 60);
    TAliqImportacao->OnCalcFields = [this](db::Dataset& ds) {
        ds[u"NomePais"_s] = nomesPaises_.value(ds[u"CodPais"_s].AsString());
    };
    TAliqImportacao->OnNewRecord = [this](db::Dataset& ds) {
        ds[u"Filial"_s] = produto_.filial;
        ds[u"Cod_Reduz"_s] = produto_.codigo;
        ds[u"Operacao"_s] = u"I"_s;
    };
    TAliqImportacao->SetRange({produto_.filial, produto_.codigo}, {produto_.filial, produto_.codigo});
    TAliqImportacao->Open();

    auto* v = new QVBoxLayout(this);
    auto* gbProduto = gui::groupBox(this, u"gbProduto"_s, u"Produto :"_s);
    auto* hp = new QHBoxLayout(gbProduto);
    hp->addWidget(gui::label(gbProduto, u"lbCodigo"_s, QString::number(produto_.codigo)));
    hp->addWidget(gui::label(gbProduto, u"lbNome"_s, produto_.nome), 1);
    hp->addWidget(gui::label(gbProduto, u"lbReferencia"_s, produto_.referencia));
    v->addWidget(gbProduto);

    grid = new gui::DBGrid(TAliqImportacao, {{u"Filial"_s, u"Filial"_s, 40}, {u"Cod_Reduz"_s, u"Codigo"_s, 60},
                                             {u"CodPais"_s, u"Pais"_s, 50}, {u"Operacao"_s, u"Operacao"_s, 60},
                                             {u"PercImpImportacao"_s, u"% Imp Importação"_s, 100},
                                             {u"NomePais"_s, u"Nome Pais"_s, 300}},
                           this);
    grid->setObjectName(u"DBGrid1"_s);
    v->addWidget(grid, 1);

    gbDados = gui::groupBox(this, u"gbDados"_s, u"Dados do Imposto de Acordo com o País e Tipo de Operação:"_s);
    auto* hd = new QHBoxLayout(gbDados);
    hd->addWidget(gui::label(gbDados, u"lbPais"_s, u"Pais"_s));
    edPais = gui::edit(gbDados, u"edPais"_s, 4);
    hd->addWidget(edPais);
    hd->addWidget(gui::label(gbDados, u"lbNomePais"_s, u"Nome País"_s));
    cbNomePais = gui::comboBox(gbDados, u"cbNomePais"_s, {});
    for (const Pais& p : paises) cbNomePais->addItem(p.nome, p.codigo);
    cbNomePais->setCurrentIndex(-1);
    hd->addWidget(cbNomePais, 1);
    hd->addWidget(gui::label(gbDados, u"lbPercImpImportacao"_s, u"% Imp Importação"_s));
    edPercImpImportacao = gui::edit(gbDados, u"edPercImpImportacao"_s, 12);
    hd->addWidget(edPercImpImportacao);
    BtnGravar = gui::button(gbDados, u"BtnGravar"_s, u"Gravar"_s, [this] { guarda([this] { BtnGravarClick(); }); });
    BtnCancelar = gui::button(gbDados, u"BtnCancelar"_s, u"Cancelar"_s, [this] { guarda([this] { BtnCancelarClick(); }); });
    hd->addWidget(BtnGravar);
    hd->addWidget(BtnCancelar);
    v->addWidget(gbDados);
    connect(edPais, &QLineEdit::editingFinished, this, [this] { guarda([this] { paisDigitado(); }); });
    connect(cbNomePais, &QComboBox::activated, this, [this](int i) { guarda([this, i] { nomeEscolhido(i); }); });

    BtnIncluir = gui::button(this, u"BtnIncluir"_s, u"Incluir"_s, [this] { guarda([this] { BtnIncluirClick(); }); });
    BtnAlterar = gui::button(this, u"BtnAlterar"_s, u"Alterar"_s, [this] { guarda([this] { BtnAlterarClick(); }); });
    BtnExcluir = gui::button(this, u"BtnExcluir"_s, u"Excluir"_s, [this] { guarda([this] { BtnExcluirClick(); }); });
    BtnSair = gui::button(this, u"BtnSair"_s, u"Sair"_s, [this] { BtnSairClick(); });
    v->addLayout(gui::buttonRow({BtnIncluir, BtnAlterar, BtnExcluir, BtnSair}));
    // Esc and a close box leave only by "Sair", which is hidden while a row is entered or edited
    setWayOut(BtnSair);

    setTabOrder(edPais, cbNomePais);
    setTabOrder(cbNomePais, edPercImpImportacao);
    setTabOrder(edPercImpImportacao, BtnGravar);
    navegando();
}

TFoCadImpostoImportacaoPorOrigem::~TFoCadImpostoImportacaoPorOrigem() = default;

void TFoCadImpostoImportacaoPorOrigem::navegando()
{
    gbDados->setEnabled(false);
    BtnGravar->setVisible(false);
    BtnCancelar->setVisible(false);
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir, BtnSair}) b->setVisible(true);
}

void TFoCadImpostoImportacaoPorOrigem::editando()
{
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir, BtnSair}) b->setVisible(false);
    BtnGravar->setVisible(true);
    BtnCancelar->setVisible(true);
    gbDados->setEnabled(true);
    edPais->setText(TAliqImportacao->FieldByName(u"CodPais"_s).AsString());
    paisDigitado();
    const db::Field perc = TAliqImportacao->FieldByName(u"PercImpImportacao"_s);
    edPercImpImportacao->setText(perc.IsNull() ? QString() : FloatToStr(perc.AsFloat()));
    edPais->setFocus();
}

void TFoCadImpostoImportacaoPorOrigem::paisDigitado()
{
    cbNomePais->setCurrentIndex(cbNomePais->findData(edPais->text().trimmed()));
}

void TFoCadImpostoImportacaoPorOrigem::nomeEscolhido(int indice)
{
    if (indice >= 0) edPais->setText(cbNomePais->itemData(indice).toString());
}

void TFoCadImpostoImportacaoPorOrigem::BtnIncluirClick()
{
    TAliqImportacao->Insert();
    cOperacaoImp = u'I';
    editando();
}

void TFoCadImpostoImportacaoPorOrigem::BtnAlterarClick()
{
    if (TAliqImportacao->IsEmpty() || !EditaRegistro(*TAliqImportacao)) return;
    cOperacaoImp = u'A';
    editando();
}

void TFoCadImpostoImportacaoPorOrigem::BtnGravarClick()
{
    const QString pais = edPais->text().trimmed();
    const QString perc = edPercImpImportacao->text();
    const QStringList erros = ErrosAliquotaImportacao(pais, nomesPaises_.value(pais), perc);
    if (!erros.isEmpty()) {
        Messages::error(MensagemErrosGravacao(erros));
        edPais->setFocus();
        return;
    }
    (*TAliqImportacao)[u"CodPais"_s] = pais;
    (*TAliqImportacao)[u"PercImpImportacao"_s] = ToFloat(perc);
    // a refused post (a country already listed) is said and the row stays in edit
    if (!GravaRegistro(*TAliqImportacao)) return;
    GravaLogSistema(db_, produto_.filial, QString::fromLatin1(kJanelaImpostoImportacao), AcaoLogImportacao(cOperacaoImp),
                    Run().cUsuario, QString(), TextoLogImportacao(cOperacaoImp, pais));
    navegando();
    BtnIncluir->setFocus();
}

void TFoCadImpostoImportacaoPorOrigem::BtnCancelarClick()
{
    TAliqImportacao->Cancel();
    navegando();
    BtnIncluir->setFocus();
}

void TFoCadImpostoImportacaoPorOrigem::BtnExcluirClick()
{
    if (TAliqImportacao->IsEmpty()) return;
    if (!Messages::yesNo(u"Confirma exclusao do registro"_s)) return;
    const QString pais = TAliqImportacao->FieldByName(u"CodPais"_s).AsString();
    // logged once the row is gone, so that a refused delete leaves no entry
    if (!EscreveComRetentativa([&] { TAliqImportacao->Delete(); })) return;
    GravaLogSistema(db_, produto_.filial, QString::fromLatin1(kJanelaImpostoImportacao), AcaoLogImportacao(u'X'),
                    Run().cUsuario, QString(), TextoLogImportacao(u'X', pais));
}

void TFoCadImpostoImportacaoPorOrigem::formClose() { TAliqImportacao->Close(); }

} // namespace pcp::products
