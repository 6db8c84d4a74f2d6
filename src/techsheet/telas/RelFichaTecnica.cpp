#include "techsheet/telas/RelFichaTecnica.h"
#include "core/RunState.h"
#include "platform/db/Errors.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "printing/PrintEngine.h"
#include "techsheet/Cadastros.h"
#include "techsheet/ComponentesComFicha.h"
#include "techsheet/ExplosaoFicha.h"
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace pcp::techsheet {

using gui::Messages;

namespace {

// A look-up of a classification level: the description (and the code beside it where the list
// shows both), the code kept as the item's data.
void listaNivel(QComboBox* c, const QList<std::pair<QString, QString>>& itens, bool mostraCodigo)
{
    c->addItem(QString(), QString());
    for (const auto& [codigo, descricao] : itens) c->addItem(mostraCodigo ? descricao + QStringLiteral("  ") + codigo : descricao, codigo);
    c->setMaxVisibleItems(20);
}

// The search text by classification: characters 1-2 the first level, 3-5 the second, 6-9 the
// third; only the levels the text reaches.
QVariantList niveisDaPesquisa(const QString& texto)
{
    QVariantList niveis;
    for (const auto& [inicio, tamanho] : {std::pair{0, 2}, {2, 3}, {5, 4}})
        if (texto.size() > inicio) niveis << texto.mid(inicio, tamanho);
    return niveis;
}

} // namespace

TelaFichaTecnica::TelaFichaTecnica(const QString& nome, db::Database& db, bool porReferencia, QWidget* parent)
    : ReportScreen(nome, QStringLiteral("Impressao da Ficha Tecnica"), okCancelar(), parent), db_(db), porReferencia_(porReferencia),
      produtos_(std::make_unique<db::Table>(db, QStringLiteral("ESTPROMA"),
                                            QStringList{QStringLiteral("Cod_Reduz"), QStringLiteral("NOME1"), QStringLiteral("UNID_PAD"),
                                                        QStringLiteral("REFERENCIA"), QStringLiteral("Nivel1")}))
{
    setCloseAction(porReferencia ? gui::CloseAction::Hide : gui::CloseAction::Free);
    // the classification shown is the five levels joined
    produtos_->AddCalcField(QStringLiteral("Classi"), db::FieldKind::String, 30);
    auto* topo = new QWidget(areaCampos());
    auto* h = new QHBoxLayout(topo);
    h->setContentsMargins(0, 0, 0, 0);
    cbOrdem = gui::comboBox(topo, QStringLiteral("cbOrdem"),
                            {QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Classificacao"), QStringLiteral("Referencia")});
    edPesquisa = gui::edit(topo, QStringLiteral("edPesquisa"));
    h->addWidget(cbOrdem);
    h->addWidget(edPesquisa, 1);
    campoLargo(topo);
    dbgProdutos = new gui::DBGrid(produtos_.get(),
                                  {{QStringLiteral("Cod_Reduz"), QStringLiteral("Codigo"), 70}, {QStringLiteral("NOME1"), QStringLiteral("Nome"), 260},
                                   {QStringLiteral("UNID_PAD"), QStringLiteral("Unp"), 40}, {QStringLiteral("REFERENCIA"), QStringLiteral("Referencia"), 120},
                                   {QStringLiteral("Classi"), QStringLiteral("Classificacao"), 90}},
                                  areaCampos());
    dbgProdutos->setObjectName(QStringLiteral("dbgProdutos"));
    produtos_->OnCalcFields = [](db::Dataset& d) {
        QString classi;
        for (const char* n : {"Nivel1", "Nivel2", "Nivel3", "Nivel4", "Nivel5"}) classi += d.FieldByName(QString::fromLatin1(n)).AsString();
        d.FieldByName(QStringLiteral("Classi")).SetValue(classi);
    };
    dbgProdutos->setRowSelect(true);
    dbgProdutos->setMinimumHeight(240);
    campoLargo(dbgProdutos);
    edAteSubnivel = campoTexto(QStringLiteral("Até Sub-nível"), QStringLiteral("edAteSubnivel"), 2, QStringLiteral("2"));
    edQtdMaquinas = campoTexto(QStringLiteral("Qtd.Maquinas"), QStringLiteral("edQtdMaquinas"), 6, QStringLiteral("1"));
    edOrigem = campoTexto(QStringLiteral("Origem"), QStringLiteral("edOrigem"), 1);
    if (porReferencia)
        meMesAno = campoMascara(QStringLiteral("Mes/Ano do saldo"), QStringLiteral("meMesAno"), QStringLiteral("00/0000"));
    cbNivel3 = campoLista(QStringLiteral("Nivel 3"), QStringLiteral("cbNivel3"), {}, -1);
    // its list shows the description and the code
    cbNivel3->view()->setMinimumWidth(400);
    if (porReferencia) {
        edNumOP = campoTexto(QStringLiteral("Num. OP"), QStringLiteral("edNumOP"), 20);
        cbDivisao = campoLista(QStringLiteral("Divisão"), QStringLiteral("cbDivisao"), {}, -1);
        cbFornecedor = campoLista(QStringLiteral("Fornecedor"), QStringLiteral("cbFornecedor"), {}, -1);
    } else {
        // the settings the print by reference shows keep their first values here
        for (QWidget* w : {static_cast<QWidget*>(edAteSubnivel), static_cast<QWidget*>(edQtdMaquinas), static_cast<QWidget*>(edOrigem),
                           static_cast<QWidget*>(cbNivel3)})
            w->setVisible(false);
    }
    ckCusto = marca(QStringLiteral("ckCusto"), porReferencia ? QStringLiteral("imprimir custo") : QStringLiteral("Imprimir custo"));
    btnOK = botaoExecuta();
    btnCancelar = botaoFecha();
    connect(cbOrdem, &QComboBox::currentIndexChanged, this, [this](int i) { ordena(i); });
    connect(edPesquisa, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty() || !produtos_->Active()) return;
        // the nearest key of the list's order, as the list is ordered: "15" goes to 200 when
        // there is no 15
        const int ordem = cbOrdem->currentIndex();
        QVariantList chave{Run().nFilialAtual};
        if (ordem == 0) {
            int cod = 0;
            if (!leInteiro(edPesquisa, &cod)) return;
            chave << cod;
        } else if (ordem == 2) {
            chave << niveisDaPesquisa(t);
        } else {
            chave << t;
        }
        produtos_->FindNearest(chave);
    });
}

TelaFichaTecnica::~TelaFichaTecnica() = default;

void TelaFichaTecnica::ordena(int ordem)
{
    static const char* indices[] = {"", "Nome", "Classificacao", "referencia_do_produto"};
    try {
        produtos_->Close();
        produtos_->SetIndexName(QString::fromLatin1(indices[qBound(0, ordem, 3)]));
        produtos_->SetRange({Run().nFilialAtual}, {Run().nFilialAtual});
        produtos_->Open();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TelaFichaTecnica::formShow()
{
    try {
        auto enche = [&](QComboBox* c, int nivel) {
            if (!c) return;
            const QString atual = c->currentData().toString();
            c->clear();
            listaNivel(c, LeNiveis(db_, Run().nFilialAtual, nivel), nivel == 3);
            c->setCurrentIndex(qMax(0, c->findData(atual)));
        };
        enche(cbNivel3, 3);
        enche(cbDivisao, 4);
        enche(cbFornecedor, 5);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    if (cbOrdem->currentIndex() != 3) cbOrdem->setCurrentIndex(3);
    else ordena(3);
}

void TelaFichaTecnica::formClose()
{
    produtos_->Close();
}

bool TelaFichaTecnica::posiciona(qint64 produto)
{
    return produtos_->Active() && produtos_->Locate({QStringLiteral("Cod_Reduz")}, {produto});
}

void TelaFichaTecnica::executa()
{
    OpcoesFicha o;
    if (!leInteiro(edAteSubnivel, &o.ateNivel) || !leInteiro(edQtdMaquinas, &o.multiplicador)) return;
    o.multiplicadorTexto = edQtdMaquinas->text();
    o.custo = ckCusto->isChecked();
    const qint64 produto = produtos_->Active() && !produtos_->IsEmpty() ? produtos_->FieldByName(QStringLiteral("Cod_Reduz")).AsLargeInt() : 0;
    if (produto == 0) return;
    FiltrosExplosao filtros;
    filtros.origem = edOrigem->text();
    filtros.nivel3 = cbNivel3->currentData().toString();
    if (porReferencia_) {
        filtros.nivel4 = cbDivisao->currentData().toString();
        filtros.nivel5 = cbFornecedor->currentData().toString();
        o.numOP = edNumOP->text();
        const QString mesAno = meMesAno->shownText();   // "MM/yyyy"
        o.anoMes = mesAno.mid(3, 4) + mesAno.left(2);
    }
    const int filial = Run().nFilialAtual;
    Explosao ex;
    try {
        FonteExplosaoBanco fonte(db_, filial);
        ex = ExplodeFicha(fonte, produto, filtros, !porReferencia_);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    if (ex.estado != Explosao::Pronta) {
        Messages::plain(ex.mensagem);
        return;
    }
    Print().cTipoImpressao = QLatin1Char('T');
    if (porReferencia_) Print().cCompressao = kComprimido;
    Emissao e;
    const bool impresso = emite(e, [&](RelatorioTexto& rel) {
        if (porReferencia_) EscreveFichaTecnicaReferencia(rel, ex, LeDadosReferencia(db_, filial, ex, o.anoMes), o);
        else EscreveFichaTecnica(rel, ex, LeNomesAplicacoes(db_), o);
    });
    // the supplier and division choices hold for one print
    if (porReferencia_ && impresso) {
        cbFornecedor->setCurrentIndex(0);
        cbDivisao->setCurrentIndex(0);
    }
}

TfoRelFichaTecnica::TfoRelFichaTecnica(QWidget* parent) : TfoRelFichaTecnica(bancoEmpresa(), parent) {}
TfoRelFichaTecnica::TfoRelFichaTecnica(db::Database& db, QWidget* parent)
    : TelaFichaTecnica(QStringLiteral("TfoRelFichaTecnica"), db, false, parent)
{
}

TfoRelFichaTecnicaKLVT::TfoRelFichaTecnicaKLVT(QWidget* parent) : TfoRelFichaTecnicaKLVT(bancoEmpresa(), parent) {}
TfoRelFichaTecnicaKLVT::TfoRelFichaTecnicaKLVT(db::Database& db, QWidget* parent)
    : TelaFichaTecnica(QStringLiteral("TfoRelFichaTecnicaKLVT"), db, true, parent)
{
}

TfoRelComponentesComFicha::TfoRelComponentesComFicha(QWidget* parent) : TfoRelComponentesComFicha(bancoEmpresa(), parent) {}

TfoRelComponentesComFicha::TfoRelComponentesComFicha(db::Database& db, QWidget* parent)
    : ReportScreen(QStringLiteral("TfoRelComponentesComFicha"), QStringLiteral("Relatório de Componentes com Ficha Técnica"),
                   {QStringLiteral("btnIniciar"), QStringLiteral("Iniciar"), QStringLiteral("btnFechar"), QStringLiteral("Fechar")}, parent),
      db_(db)
{
    pbProgresso = new QProgressBar(areaCampos());
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setFormat(QStringLiteral("%v"));
    campoLargo(pbProgresso);
    btnIniciar = botaoExecuta();
    btnFechar = botaoFecha();
}

void TfoRelComponentesComFicha::executa()
{
    Emissao e;
    e.textoComprimido = true;
    e.fechaAoFim = true;
    e.perguntaAntes = true;
    const int filial = Run().nFilialAtual;
    emite(e, [&](RelatorioTexto& rel) {
        const QList<ComponenteComFicha> lista = LeComponentesComFicha(db_, filial);
        pbProgresso->setRange(0, int(lista.size()));
        EscreveComponentesComFicha(rel, lista, [this](int n, int) { pbProgresso->setValue(n); });
    });
}

} // namespace pcp::techsheet
