#pragma once
// "Cadastro de Produtos": the list of the branch's products with its orders, search and filters,
// and the tabs of one product (main, secondary, statistics, price lists, fiscal regions, sizes,
// observations) with include, edit, consult, save, cancel, delete and clone. The reads and writes
// are CadProdutoDados' and TamanhosRegioes'; the price rules Precos'.
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "platform/gui/Form.h"
#include "products/AberturasCadProduto.h"
#include "products/CadProdutoDados.h"
#include "products/Precos.h"
#include "products/RegrasCadProduto.h"
#include "products/TamanhosRegioes.h"

#include <QHash>
#include <QPointer>
#include <array>

class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QMenu;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pcp::gui {
class DBEdit;
class FieldGrid;
class DBGrid;
class PageControl;
} // namespace pcp::gui

namespace pcp::products {

class AbaPrecos;

class TFoCadProduto : public gui::Form {
    Q_OBJECT
    // kept with the screen's placement
    Q_PROPERTY(int AlturaInfoAddItem READ alturaInfoAddItem WRITE setAlturaInfoAddItem)
public:
    explicit TFoCadProduto(QWidget* parent = nullptr);
    explicit TFoCadProduto(db::Database& db, QWidget* parent = nullptr);
    ~TFoCadProduto() override;

    db::Table& produtos() const { return *TEstProma; }
    db::Table& tamanhos() const { return *TTamanho; }
    db::Table& regioes() const { return *TAliqBase; }
    db::Table& observacoes() const { return *TObseProd; }
    gui::PageControl* paginas() const { return PageControl1; }
    gui::DBGrid* lista() const { return DbGrid_FoCadProduto; }
    QChar modo() const { return cModoEdicao; }
    QPushButton* botao(const QString& nome) const;
    QLineEdit* referencia() const { return edReferencia; }
    // The information panel's figures as shown (Estoque Fisico, Saldo Ped Aberto ...).
    QStringList informacoes() const;

public Q_SLOTS:
    void BotaoIncluirClick();
    void BotaoAlterarClick();
    void BotaoCancelarClick();
    void BotaoGravarClick();
    void BotaoExcluirClick();
    void BotaoConsultarClick();
    void BotaoAtualizarClick();
    void ClonarProduto();
    void ComboBox1Change();
    void EdProdutoChange();
    void Filtrar();
    void SemFiltro();
    void AtualizaInfoAddItem();
    void JvGroupHeader1Click();
    // sizes
    void TamanhoBotaoIncluirClick();
    void TamanhoBotaoAlterarClick();
    void TamanhoBotaoExcluirClick();
    void TamanhoBotaoOKClick();
    void TamanhoBotaoCancelarClick();
    void Button12Click();
    void VariosTamanhosCancelar();
    // fiscal regions
    void AliqBaseBotaoIncluirClick();
    void AliqBaseBotaoAlterarClick();
    void AliqBaseBotaoExcluirClick();
    void AliqBaseBotaoOKClick();
    void AliqBaseBotaoCancelarClick();
    // observations
    void ObsIncluir();
    void ObsAlterar();
    void ObsExcluir();
    void ObsGravar();
    void ObsCancelar();
    void ObsDigitarTexto();
    void ObsGravarTexto();
    void ObsVoltar();
    // The text panel at the product's "Gravar": stored, or closed when left empty.
    void ObsConcluiTexto();
    // prices
    void MostraIcmsSt(int lista);
    // satellites: the import tax by origin (modal) and the price list model 11 (one instance)
    void AbreImpostoImportacao();
    void AbreListaPreco11();
    void AplicaCestNcm();
    // code look-ups and import content (FCI)
    void PesquisaCodigoClick(const QString& campo);
    void FciBotaoIncluirClick();
    void FciBotaoAlterarClick();
    void FciBotaoExcluirClick();
    void FciBotaoOKClick();
    void FciBotaoCancelarClick();
    void LimpaRegiaoClick(const QString& campo);
    // searches, satellites, export and picture (CadProdutoSatelites.cpp)
    void Button9Click();
    void BotaoPesquisaObsClick();
    void DBEdit71DblClick();
    void ExportarDados();
    void TrocaImagem();
    void ExcluirImagem();
    // An inquiry or satellite register as the register's table of openings says.
    void AbreComando(ComandoCadastro c);
    // The satellites' items of the list's pop-up menu.
    void menuSatelites(QMenu& m);
    void BotaoMarkupClick();

    // ---- control rules, passwords of controls, internal commissions, list print, saved layouts
    // and the code search (CadProdutoRegras.cpp)
public:
    db::MemTable& comissaoInterna() const { return *TComissaoProduto; }
    gui::DBGrid* gradeInfo() const { return DbGridInfoAddItem; }
    int alturaInfoAddItem() const;
    void setAlturaInfoAddItem(int altura);
public Q_SLOTS:
    void BotaoImprimirClick();
    void BotaoPesquisaClick();
    void BotaoPrecosClick();
    void RestauraColunasPadrao(gui::DBGrid* grade);
private:
    QWidget* montaComissaoInterna(QWidget* pai);
    QWidget* montaInfoAddItem(QWidget* pai);
    void montaRegras();
    void aplicaAjustesControles();
    void carregaLayouts();
    void salvaLayouts();
    bool eventFilter(QObject* o, QEvent* e) override;
    void entraControle(QWidget* w);
    void saiControle(QWidget* w, bool adiante);
    void pedeSenhaControle(QWidget* w, const SenhaControle& s);
    QChar letraModo() const;
    bool inst193ListaAberta() const;
    void restauraPosicao();
    void marcaDaClasse();
    void mostraInfo(const std::array<double, 6>& valores);
    void preparaComissao();
    void descartaComissao();
    std::optional<std::array<double, 10>> comissaoDigitada() const;
    void ajustaComissoes();
    void voltaLista1Principal();

    db::MemTable* TComissaoProduto = nullptr;
    db::MemTable* TInfoAddItem = nullptr;
    gui::DBGrid* DbGridInfoAddItem = nullptr;
    QGroupBox* gbComissaoInterna = nullptr;
    gui::DBEdit* edLista1Liberada = nullptr;
    QPointer<gui::DBEdit> bloqueada_;        // read only while it waits for its password
    bool lSalvaColunas = true;
    bool comissaoPreparada_ = false;
    bool listasBloqueadas_ = false;     // the list-price boxes are closed to this user

    bool editOpen() const override;
    void discardEdit() override;

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;
    void paintEvent(QPaintEvent* e) override;

private:
    void monta();
    QWidget* montaLista();
    QWidget* montaPrincipal();
    QWidget* montaSecundario();
    QWidget* montaEstatisticos();
    QWidget* montaListaPreco();
    QWidget* montaPrecos();
    QWidget* montaRegiao();
    QWidget* montaTamanho();
    QWidget* montaObservacoes();
    gui::DBEdit* campo(QWidget* pai, const QString& campo, const QString& nome = {});
    // A button whose click runs the handler, kept by its name.
    QPushButton* botaoTela(QWidget* pai, const char* nome, const char* texto, void (TFoCadProduto::*slot)());
    void primeiraPintura();
    // the satellites' controls (CadProdutoSatelites.cpp)
    void botoesPesquisa(QWidget* pai, QHBoxLayout* busca);
    void botoesPrincipal(QWidget* pai, gui::FieldGrid& g);
    void ligaSatelites();
    void posicionaPesquisado(int codigo);
    void mostraLogDescricao();

    enum class Estado { Navegando, Incluindo, Alterando, Consultando };
    void ajustaEstado(Estado e);
    void voltaNavegacao(int codigo);
    void localiza(int codigo);
    bool editando() const;
    bool incluirLiberado() const;
    bool cloneLiberado() const;
    int codigoAtual() const;
    void regraPreco(const std::function<void(PrecosProduto&)>& regra);
    void atualizaMargens();
    void mostraImagem();
    void mostraFisico();
    // The month's balance of the product brought up to date with its progress window and
    // warnings; false when it could not be (nothing written then).
    bool atualizaSaldo(int codigo);
    void painelTamanho(bool aberto);
    void painelRegiao(bool aberto);
    void painelObs(bool editando);
    // The editing panels of the tabs (FCI, region, size, observation, observation text): each
    // is finished or cancelled by its own buttons.
    struct PainelAba {
        QString nome;     // as a message names it
        QString pagina;
        bool aberto;
        void (TFoCadProduto::*confirma)();
        void (TFoCadProduto::*cancela)();
    };
    QList<PainelAba> paineisAba() const;
    // Before the product is saved: each open panel runs its own OK; false, with the panel named
    // and shown, when one stays open (a check or its password refused).
    bool concluiPaineis();
    void cancelaPaineis();
    void catalogaTamanho(const QString& tamanho);
    void logRegiao(const QString& acao, const QString& prefixo, const ValoresRegiao& v);
    FiltroProdutos filtroDigitado() const;
    // the register's code fields, tax groups and FCI rows (CadProdutoCampos.cpp)
    QLayout* codigoComLista(QWidget* pai, const QString& campo, const QString& nomeLista);
    void confereCodigoDigitado(gui::DBEdit* e);
    QPushButton* botaoPesquisa(QWidget* pai, const QString& campo, const QString& texto = QStringLiteral("..."));
    QWidget* montaComplemento();
    QWidget* montaTributacao();
    QWidget* montaSecundarioComplemento();
    void recarregaListas();
    void mostraPisCofins();
    void carregaFci(bool produtoAberto);
    void painelFci(bool aberto);
    // the " X " beside the region's CST and stamp boxes; nullptr for the other boxes
    QLayout* botaoLimpaRegiao(QWidget* pai, QWidget* e, const QString& campo);

    db::Database& db_;
    db::Table* TEstProma = nullptr;
    db::Table* TTamanho = nullptr;
    db::Table* TAliqBase = nullptr;
    db::Table* TObseProd = nullptr;

    gui::PageControl* PageControl1 = nullptr;
    gui::DBGrid* DbGrid_FoCadProduto = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* lbPesquisa = nullptr;
    QLineEdit* EdProduto = nullptr;
    QFrame* PFiltros = nullptr;
    QHash<QString, QLineEdit*> filtros_;
    QComboBox* cbSituacao = nullptr;
    QComboBox* cbNcm = nullptr;
    QComboBox* cbCest = nullptr;
    QFrame* PInfoAddItem = nullptr;
    AbaPrecos* abaPrecos_ = nullptr;
    QLineEdit* edReferencia = nullptr;
    QList<QLineEdit*> fisicos_;
    QLabel* imgProduto = nullptr;
    QGroupBox* gbMargem = nullptr;
    std::array<QLabel*, 11> margens_{};
    QHash<QString, QPushButton*> botoes_;
    // sizes, regions, observations
    QFrame* pnTamanho = nullptr;
    QGroupBox* gbVariosTamanhos = nullptr;
    QLineEdit* edVariosTamanhos = nullptr;
    gui::DBGrid* gridTamanho = nullptr;
    QFrame* pnRegiao = nullptr;
    gui::DBGrid* gridRegiao = nullptr;
    gui::DBGrid* gridObs = nullptr;
    QFrame* pnObs = nullptr;
    QFrame* pnTexto = nullptr;
    QPlainTextEdit* memoTexto = nullptr;

    // state of the screen
    QChar cModoEdicao = u' ';
    QChar cModoAliqBase = u' ';
    UltimoGravado ultimoGravado_;
    bool lCopiaClassFisc = false;
    bool lPermiteMesmaRef = false;
    QString cProducaoInicial;
    QString cNomeAnterior;
    QString cAnoMesSaldo;
    std::array<double, 7> listasIniciais_{};
    std::array<double, 5> aComisExtLista{};
    std::array<double, 5> aComisIntLista{};
    bool lPrimeiraPinturaFeita = true;
    bool lEdicaoLiberada = true;
    bool lSenhaEdicaoPendente = true;
    bool lRegiaoLiberada = false;
    bool incluirBloqueado_ = false;
    bool alterarBloqueado_ = false;
    bool clone_ = false;
    QHash<QString, QString> nomesNivel3_;   // the list's "Nivel 3" column
    int reservado_ = 0;          // the code an include or a clone stored: "Cancelar" removes this one
    QWidget* paginaLista_ = nullptr;
    bool excluirVisivel_ = false;
    ValoresRegiao regiaoAntes_;
    Estado estado_ = Estado::Navegando;
    // code look-ups and FCI rows
    QHash<QString, db::MemTable*> listas_;
    QLineEdit* edDescricaoPisCofins = nullptr;
    db::MemTable* TFci = nullptr;
    gui::DBGrid* gridFci = nullptr;
    QFrame* pnFci = nullptr;
    bool fciInclusao_ = false;
};

// The screen while it exists (it frees itself on close).
TFoCadProduto* FoCadProduto();

} // namespace pcp::products
