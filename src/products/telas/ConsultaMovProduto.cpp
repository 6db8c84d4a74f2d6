#include "products/telas/ConsultaMovProduto.h"
#include "core/Layouts.h"
#include "core/RunState.h"
#include "core/SelecaoRegistros.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Widgets.h"
#include "platform/sys/Paths.h"
#include "platform/text/Format.h"
#include "printing/RelatorioPadronizado.h"
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

QString PaginaAjuda(const QString& tela)
{
    const QString nome = u"ajuda/Hlp_"_s + tela + u".html"_s;
    for (const QString& pasta : {QCoreApplication::applicationDirPath(), ProgramDir()}) {
        const QString p = QDir(pasta).filePath(nome);
        if (!pasta.isEmpty() && QFileInfo(p).isFile()) return p;
    }
    return {};
}

namespace {

const QString kNome = u"TfoConsultaMovProduto"_s;

// Items drawn by direction of movement: entries blue, exits red, the others as they are.
class CorMovimento : public QStyledItemDelegate {
public:
    CorMovimento(gui::DBGrid* grade) : QStyledItemDelegate(grade), grade_(grade) {}
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const int col = grade_->datasetModel()->columnOfField(u"Parametro"_s);
        if (col < 0) return;
        const int sentido = SentidoMovimento(i.sibling(i.row(), col).data(Qt::DisplayRole).toString().toInt());
        if (sentido > 0) o->palette.setColor(QPalette::Text, Qt::blue);
        else if (sentido < 0) o->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    gui::DBGrid* grade_;
};

gui::ColumnSpec coluna(const char* campo, const char* titulo, int largura = 70)
{
    return gui::ColumnSpec(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
}

QList<gui::ColumnSpec> colunasItens()
{
    QList<gui::ColumnSpec> c{coluna("Filial", "Filial", 40), coluna("Num_Nota", "Nota"), coluna("Tipo_Nota", "Tipo Nf", 50),
                             coluna("Cod_Clifor", "Cliente"), coluna("NOME", "Nome", 200), coluna("DT_ENTRADA", "Data", 80),
                             coluna("Num_Item", "Num Item", 50), coluna("Cod_Reduz", "Produto"),
                             coluna("DESCR_PROD", "Descrição", 220), coluna("TAMANHO", "Tamanho", 50),
                             coluna("QUANTIDADE", "Qtd"), coluna("PRECO_UNIT", "Preco Unit"), coluna("BT_ICMS", "BT Icms"),
                             coluna("BI_ICMS", "BI Icms"), coluna("BO_ICMS", "BO Icms"), coluna("AliquotaIPI", "% Ipi", 50),
                             coluna("Nat_Oper", "Cfop", 50), coluna("Est_Hist", "Historico", 60),
                             coluna("DESCR_HIST", "Desc. Historico", 150), coluna("DT_EMISSAO", "Dt Emissão", 80),
                             coluna("REFERENCIA", "Referência", 110), coluna("RefFornec", "Ref. Fornecedor", 100),
                             coluna("MARCA", "Marca", 100)};
    for (int n = 1; n <= 6; ++n) c << gui::ColumnSpec(u"Nivel%1"_s.arg(n), u"Nivel %1"_s.arg(n), 50);
    c << coluna("Unid_Pad", "Un", 40) << coluna("Parametro", "Parametro", 60) << coluna("Aliq_Icms", "Aliq_Icms", 60)
      << coluna("Calc_TOTALITEM", "Total Item", 90);
    return c;
}

} // namespace

TfoConsultaMovProduto::TfoConsultaMovProduto(db::Database& db, QWidget* parent)
    : gui::Form(parent), db_(db), itens_(CamposItensMovimentacao()), notas_(CamposNotasMovimentacao()),
      itensNota_(CamposItensNota()), duplicatas_(CamposDuplicatasMovimentacao())
{
    setObjectName(kNome);
    setWindowTitle(u"Quarvo - Consulta Movimentação de Produto :"_s);
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    itens_.setObjectName(u"QCons"_s);
    notas_.setObjectName(u"jvNFs"_s);
    itensNota_.setObjectName(u"TNotai"_s);
    duplicatas_.setObjectName(u"tbTmp303"_s);
    for (db::MemTable* t : {&itens_, &notas_, &itensNota_, &duplicatas_}) t->Open();
    // the duplicates of the invoice under the cursor, by their entry date as the invoice's
    duplicatas_.SetIndexFields({u"Filial"_s, u"Sistema"_s, u"Cod_Clifor"_s, u"Data_Ent"_s, u"Nota"_s});
    duplicatas_.SetMasterSource(&notas_, {u"Filial"_s, u"Sistema"_s, u"Cod_Clifor"_s, u"DT_ENTRADA"_s, u"Num_Nota"_s});
    connect(&notas_, &db::Dataset::recordChanged, this, &TfoConsultaMovProduto::mostraItensNota);

    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    raiz->addLayout(filtros);
    int linha = 0;
    const auto campo = [&](const QString& nome, const QString& rotulo, int coluna, QWidget* w = nullptr) {
        QWidget* e = w ? w : gui::edit(this, nome);
        filtros->addWidget(gui::label(this, u"lb"_s + nome, rotulo), linha, coluna);
        filtros->addWidget(e, linha + 1, coluna);
        return e;
    };
    meDataIni = gui::maskEdit(this, u"meDataIni"_s, u"!99/99/0000;1;_"_s);
    meDataFim = gui::maskEdit(this, u"meDataFim"_s, u"!99/99/0000;1;_"_s);
    campo(u"meDataIni"_s, u"Dt Emissão Inicial"_s, 0, meDataIni);
    campo(u"meDataFim"_s, u"Dt Emissão Final"_s, 1, meDataFim);
    eHistoricos = static_cast<QLineEdit*>(campo(u"eHistoricos"_s, u"Historicos"_s, 2));
    eProduto = static_cast<QLineEdit*>(campo(u"eProduto"_s, u"Produto"_s, 3));
    eCliente = static_cast<QLineEdit*>(campo(u"eCliente"_s, u"Cliente"_s, 4));
    filtros->addWidget(gui::button(this, u"btPesqHistoricos"_s, u"..."_s, [this] { seleciona(eHistoricos, SelecaoHistoricos(), 999999); }),
                       linha + 2, 2);
    filtros->addWidget(gui::button(this, u"btPesqProduto"_s, u"..."_s, [this] { seleciona(eProduto, SelecaoProdutosAtivos(), 999999); }),
                       linha + 2, 3);
    filtros->addWidget(gui::button(this, u"btPesqCliente"_s, u"..."_s,
                                   [this] { seleciona(eCliente, SelecaoClientes(Run().nFilialAtual), 1); }),
                       linha + 2, 4);
    linha += 3;
    eReferencia = static_cast<QLineEdit*>(campo(u"eReferencia"_s, u"Referencia"_s, 0));
    eReferenciaFornec = static_cast<QLineEdit*>(campo(u"eReferenciaFornec"_s, u"Referencia Fornecedor"_s, 1));
    eMarca = static_cast<QLineEdit*>(campo(u"eMarca"_s, u"Marca"_s, 2));
    eCfop = static_cast<QLineEdit*>(campo(u"eCfop"_s, u"Cfop"_s, 3));
    eFtUnidadeMedida = static_cast<QLineEdit*>(campo(u"eFtUnidadeMedida"_s, u"Un Medida"_s, 4));
    linha += 2;
    auto* niveis = new QHBoxLayout;
    for (int n = 0; n < 5; ++n) {
        const QString zeros = NiveisZerados()[size_t(n)];
        meNiv[size_t(n)] = gui::maskEdit(this, u"meNiv%1_Ini"_s.arg(n + 1), QString(zeros.size(), u'9') + u";1; "_s, zeros);
        niveis->addWidget(meNiv[size_t(n)]);
    }
    filtros->addWidget(gui::label(this, u"lbClassificacao"_s, u"Classificacao (Nivel 1 a 6)"_s), linha, 0, 1, 2);
    filtros->addLayout(niveis, linha + 1, 0, 1, 2);
    edLike = static_cast<QLineEdit*>(campo(u"edLike"_s, u"Contendo na Descrição"_s, 2));
    eFtParametro = static_cast<QLineEdit*>(campo(u"eFtParametro"_s, u"Parametro"_s, 3));

    btConsultar = gui::button(this, u"btConsultar"_s, u"Consultar"_s, [this] { ConsultarClick(); });
    btListar = gui::button(this, u"btListar"_s, u"Listar"_s, [this] { ListarClick(); });
    btListar->setToolTip(u"Permite imprimir a lista de notas desta consulta"_s);
    btListar->setEnabled(false);
    btFechar = gui::button(this, u"btFechar"_s, u"Fechar"_s, [this] { close(); });
    // the help page ships beside the program (or the program folder of the installation); without
    // one the button is not offered
    const QString pagina = PaginaAjuda(kNome);
    btAjuda = gui::button(this, u"btAjuda"_s, u"Ajuda?"_s, [this, pagina] {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pagina)))
            gui::Messages::info(u"Não foi possível abrir a página de ajuda: "_s + QDir::toNativeSeparators(pagina), windowTitle());
    });
    btAjuda->setVisible(!pagina.isEmpty());
    raiz->addLayout(gui::buttonRow({btConsultar, btListar, btFechar, btAjuda}));

    pcConsultas = new gui::PageControl(this);
    pcConsultas->setObjectName(u"pcConsultas"_s);
    QWidget* pgItens = pcConsultas->addPage(u"tsItens"_s, u"Consulta Itens"_s);
    QWidget* pgNotas = pcConsultas->addPage(u"tsNotas"_s, u"Consulta Notas"_s);
    raiz->addWidget(pcConsultas, 1);

    auto* vi = new QVBoxLayout(pgItens);
    grdItens = new gui::DBGrid(&itens_, colunasItens(), pgItens);
    grdItens->setObjectName(u"grdItens"_s);
    grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItens->setItemDelegate(new CorMovimento(grdItens));
    connect(grdItens, &gui::DBGrid::titleClicked, this, [this](int, const QString& f) { ordenaPor(f); });
    grdItens->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdItens, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(grdItens);
        m.addAction(u">> Colunas do Grid - Restaurar Padrão"_s, this, &TfoConsultaMovProduto::restauraPadrao);
        m.exec(grdItens->viewport()->mapToGlobal(p));
    });
    vi->addWidget(grdItens, 1);
    auto* legenda = new QHBoxLayout;
    QLabel* entradas = gui::label(pgItens, u"lbEntradas"_s, u"Entradas"_s);
    entradas->setStyleSheet(u"color: blue"_s);
    QLabel* saidas = gui::label(pgItens, u"lbSaidas"_s, u"Saídas"_s);
    saidas->setStyleSheet(u"color: red"_s);
    legenda->addWidget(entradas);
    legenda->addWidget(saidas);
    legenda->addWidget(gui::label(pgItens, u"lbNeutro"_s, u"Parametro usado não movimenta o saldo de estoque"_s));
    legenda->addStretch(1);
    lbQuantidade = gui::label(pgItens, u"lbQuantidade"_s, QString());
    lbValor = gui::label(pgItens, u"lbValor"_s, QString());
    legenda->addWidget(lbQuantidade);
    legenda->addWidget(lbValor);
    vi->addLayout(legenda);

    auto* vn = new QVBoxLayout(pgNotas);
    grdNotas = new gui::DBGrid(&notas_,
                               {coluna("Filial", "Filial", 40), coluna("Num_Nota", "Nota"), coluna("Tipo_Nota", "Tipo Nota", 50),
                                coluna("Cod_Clifor", "Cliente"), coluna("NOME", "Nome Cliente", 200), coluna("DT_ENTRADA", "Data", 80),
                                coluna("Nat_Oper", "Cfop", 50), coluna("Est_Hist", "Hist", 40), coluna("DESCR_HIST", "Desc Hist", 150),
                                coluna("Sistema", "Sistema", 40), coluna("DT_EMISSAO", "Data Emissão", 80),
                                coluna("Vct_Codigo", "Vencto", 50), coluna("VLR_NOTA", "Valor Total", 90),
                                coluna("Cod_Vend1", "Vendedor", 60), coluna("LKP_NomeVend", "Nome Vendedor", 160),
                                coluna("LKP_NomeVecnto", "Desc. Vencimento", 160)},
                               pgNotas);
    grdNotas->setObjectName(u"grdNotas"_s);
    grdItensNota = new gui::DBGrid(&itensNota_,
                                   {coluna("Num_Item", "Item", 40), coluna("Cod_Reduz", "Código"), coluna("DESCR_PROD", "Descrição", 220),
                                    coluna("QUANTIDADE", "Quant."), coluna("PRECO_UNIT", "Preço Unit"), coluna("BT_ICMS", "BT_ICMS"),
                                    coluna("BI_ICMS", "BI_ICMS"), coluna("BO_ICMS", "BO_ICMS"), coluna("VLR_ICMS", "Vlr Icms"),
                                    coluna("VLR_IPI", "Vlr Ipi"), coluna("SIT_TRIBUT", "Sit Tribut", 50),
                                    coluna("ALIQ_ICMS", "Aliq Icms", 50), coluna("Unid_Pad", "Unid Pad", 50),
                                    coluna("CALC_ValorTotalItem", "Valor Total Item", 100)},
                                   pgNotas);
    grdItensNota->setObjectName(u"grdItensNota"_s);
    grdDuplicatas = new gui::DBGrid(&duplicatas_,
                                    {coluna("Duplicata", "Duplicata", 80), coluna("Data_Ent", "Data Ent", 80), coluna("Nota", "Nota"),
                                     coluna("Valor", "Valor", 90), coluna("DataVen", "Data Venc", 80), coluna("Saldo", "Saldo", 90),
                                     coluna("DataPagamento", "Data Pagamento", 90), coluna("ValorPago", "ValorPago", 90)},
                                    pgNotas);
    grdDuplicatas->setObjectName(u"grdDuplicatas"_s);
    for (gui::DBGrid* g : {grdNotas, grdItensNota, grdDuplicatas}) g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Enter inside a grid goes to the next column, after the last back to the first
    for (gui::DBGrid* g : grades()) gui::enterNextColumn(g);
    vn->addWidget(grdNotas, 2);
    vn->addWidget(grdItensNota, 1);
    vn->addWidget(grdDuplicatas, 1);

    RestauraPosicaoForm(kNome, *this,
                        {u"meDataIni.text"_s, u"meDataFim.text"_s, u"eHistoricos.text"_s, u"eMarca.text"_s, u"eProduto.text"_s,
                         u"eReferencia.text"_s, u"eReferenciaFornec.text"_s});
    grdItens->setTitleColor(ordem_, Qt::blue);
}

TfoConsultaMovProduto::~TfoConsultaMovProduto()
{
    for (gui::DBGrid* g : grades()) g->setDataset(nullptr);
}

QList<gui::DBGrid*> TfoConsultaMovProduto::grades() const { return {grdItens, grdNotas, grdItensNota, grdDuplicatas}; }

void TfoConsultaMovProduto::formShow()
{
    // installation 7 brings the items to the front; it is the first page for all
    pcConsultas->setActivePage(u"tsItens"_s);
}

void TfoConsultaMovProduto::formClose()
{
    for (gui::DBGrid* g : grades()) SalvaColunasGrade(salvaColunas_, *g);
}

FiltroMovimentacao TfoConsultaMovProduto::filtro() const
{
    FiltroMovimentacao f;
    // a date box left blank reads as empty
    if (!meDataIni->isBlank()) f.dataIni = meDataIni->maskText().trimmed();
    if (!meDataFim->isBlank()) f.dataFim = meDataFim->maskText().trimmed();
    f.descricao = edLike->text();
    f.historicos = eHistoricos->text();
    f.produtos = eProduto->text();
    f.clientes = eCliente->text();
    f.referencia = eReferencia->text();
    f.refFornec = eReferenciaFornec->text();
    f.marca = eMarca->text();
    f.cfop = eCfop->text();
    for (size_t n = 0; n < 5; ++n) f.niveis[n] = meNiv[n]->maskText();
    f.unidade = eFtUnidadeMedida->text();
    f.parametros = eFtParametro->text();
    f.ordem = ordem_;
    return f;
}

void TfoConsultaMovProduto::ConsultarClick()
{
    try {
        const FiltroMovimentacao f = filtro();
        const int filial = Run().nFilialAtual;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        const TotaisMovimentacao t = LeItensMovimentacao(db_, filial, f, itens_);
        lbQuantidade->setText(u"Quantidade : "_s + FormatNumber(t.quantidade, 2));
        lbValor->setText(u"Valor : R$ "_s + t.valor.toText(2));
        btListar->setEnabled(true);
        LeNotasMovimentacao(db_, filial, f, notas_, duplicatas_);
        mostraItensNota();
        if (!carregouColunas_) {
            carregouColunas_ = true;
            for (gui::DBGrid* g : grades()) CarregaColunasGrade(*g);
        }
        // after "Restaurar Padrão" nothing is saved until the screen closes
        for (gui::DBGrid* g : grades()) SalvaColunasGrade(salvaColunas_, *g);
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

void TfoConsultaMovProduto::mostraItensNota()
{
    try {
        if (notas_.IsEmpty()) {
            itensNota_.EmptyTable();
            return;
        }
        QVariantList chave;
        for (const char* c : {"Filial", "Num_Nota", "Tipo_Nota", "Cod_Clifor", "DT_ENTRADA"})
            chave << notas_.FieldByName(QString::fromLatin1(c)).Value();
        LeItensNota(db_, chave, itensNota_);
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

void TfoConsultaMovProduto::ListarClick()
{
    btListar->setEnabled(false);
    try {
        RelatorioPadronizado(u"Relatório de notas fiscais"_s, *grdItens, kNome);
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
    btListar->setEnabled(true);
}

void TfoConsultaMovProduto::ordenaPor(const QString& campo)
{
    // the calculated total is no column of the statement: it cannot sort
    if (!OrdemValida(campo)) return;
    ordem_ = campo;
    for (const gui::ColumnSpec& c : grdItens->columns()) grdItens->setTitleColor(c.field, QColor());
    grdItens->setTitleColor(campo, Qt::blue);
    ConsultarClick();
}

void TfoConsultaMovProduto::restauraPadrao()
{
    ApagaColunasGrade(*grdItens);
    salvaColunas_ = false;
    gui::Messages::info(u"Para concluir esta alteração, a tela deverá ser fechada!!!"_s);
}

void TfoConsultaMovProduto::seleciona(QLineEdit* campo, const ConsultaSelecao& c, int maximo)
{
    try {
        SelecaoMultipla(db_, c.select, c.where, QString(), c.campoCodigo, c.campoDescricao, u"Codigo"_s, QString(), campo, maximo);
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

} // namespace pcp::products
