#pragma once
// Reads and writes of the product register: the code of a new product and its reservation, the
// save with its checks in their order, the delete with every row that belongs to the product,
// the inactivation guard, the reference check, the clone, the copies into the other stores and
// the list filters. Values always bound; each write is one transaction; nothing here shows a
// message: the texts come back to the screen.
#include "core/PostaRegistro.h"
#include "core/RunState.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Table.h"
#include "products/CodigosProduto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace pcp::products {

// What the register's rules read of the run.
struct ContextoProduto {
    int filial = 0;
    int fatModNf = 0;
    QString nomeFilial;
    QString usuario;
    QString nivelUsuario;
    QDate hoje;
    // Installation 86 in a branch whose name holds "VORL": internal commissions, distinct lists.
    bool vorl() const;
};
ContextoProduto ContextoDaExecucao();

// The values of the last product saved since the screen opened (empty at first).
struct UltimoGravado {
    QString Nivel1, Nivel2, Nivel3, Nivel4, Nivel5, Marca, Nome1, CLAS_FISC;
};

// ---------------------------------------------------------------- include

// The code proposed for a new product: the branch's highest + 1 (114 below 20001, 51 below
// 4014510; 1 when none); 123 takes the highest of the branch in the company "Trelk00" (DbError
// when that company is missing).
int ProximoCodigoProduto(db::Database& db, int filial, int fatModNf);

// What a new product starts with besides its defaults.
struct NovoProduto {
    bool simples = false;                    // branch under the Simples regime: IPI framing "999"
    std::array<double, 5> comisExt{};        // VORL: PER_COMIS1 .. PER_COMIS5
};
// Reserves the code by storing the new record with its defaults. A code in use gives
// "Produto ja existe" (information); another failure the engine's message.
std::optional<RecusaGravacao> ReservaProduto(db::Database& db, const ContextoProduto& ctx, int codigo,
                                             const NovoProduto& novo);
// On the reserved record in edit: the class levels, brand and name of the last saved product
// (empty before the first save, which also empties the default Nivel5), and its NCM when
// `copiaClassFisc`; nothing on installation 75.
void HerdaUltimoGravado(db::Dataset& produto, const UltimoGravado& u, bool copiaClassFisc, int fatModNf);
UltimoGravado UltimoGravadoDe(db::Dataset& produto);

// A cancelled include: the reserved product and every row stored for its code go, in one
// transaction, so the code comes back clean.
void DescartaProdutoNovo(db::Database& db, int filial, int codigo);

// ---------------------------------------------------------------- edit

// The quantity reserved by open service-order quotes (installations 8 and 160).
double QuantidadeReservadaOrcamentos(db::Database& db, int filial, int codigo, int fatModNf);
// The month's physical balance of the product: deposit 1, or every deposit.
double SaldoFisicoMes(db::Database& db, int filial, int codigo, const QString& anoMes, bool todosDepositos);
// Whether an edit shows the balance of every deposit (installation 176) rather than deposit 1's.
bool FisicoDeTodosDepositos(int fatModNf);

// ---------------------------------------------------------------- reference

// Whether a typed reference must be unique in the branch on this installation.
bool ConfereReferenciaUnica(int fatModNf, bool permiteMesmaRef);
// Whether a duplicate is only let through (installation 90) rather than refused.
bool AceitaReferenciaRepetida(int fatModNf);
// Another product of the branch (active or not) with exactly this reference.
bool ReferenciaEmUso(db::Database& db, int filial, int codigo, const QString& referencia);

// ---------------------------------------------------------------- save

// Whether the save asks password 58 (installation, mode 'I' or 'A', user level).
bool PedeSenhaProduto(int fatModNf, QChar modo, const QString& nivelUsuario);

// The inactivation guard: empty when the product may be inactivated; else "Produto com saldo não
// pode ser desativato" and one "Saldo no deposito: " line per deposit of the month.
QStringList GuardaInativacao(db::Database& db, int filial, int codigo, const QDate& hoje, int fatModNf);

struct GravacaoProduto {
    ContextoProduto ctx;
    QChar modo = u'A';                        // 'I' include, 'A' edit
    QString referencia;                       // the reference box of "Principal"
    QString producaoInicial;                  // Producao when the edit began
    QString nomeAnterior;                     // NOME1 when the edit began (empty for a new one)
    std::array<double, 7> listasIniciais{};   // LISTA1 .. LISTA6 when the edit began, [1..6]
    std::optional<std::array<double, 10>> comissaoInterna;   // VORL: Per_ComisInt1 .. 10
    bool permiteInatvProdSaldo = false;
    bool clone = false;                       // a clone: the reference is checked at save
    bool permiteMesmaRef = false;
    std::optional<QList<LinhaFci>> fci;       // the FCI rows as the screen leaves them; unset keeps the stored ones
};
struct InteracaoGravacao {
    std::function<void(const QString&)> aviso;   // a warning; the save goes on
    std::function<bool()> senha;                 // password 58, asked when the installation wants it
};
struct ResultadoGravacao {
    bool gravou = false;
    QStringList mensagens;     // shown in order when the save stopped (information)
    QString campo;             // the field that gets the focus back
    bool erro = false;         // the engine refused: an error box
    QString falhaLog;          // the audit log could not be written (the product is saved)
    UltimoGravado ultimo;      // when saved
};
// "Gravar" on the product in edit: the checks in their order, the password, the inactivation
// guard, the derived fields, then one transaction that posts the commission row, the product,
// its FCI rows, the customer prices of the lists that changed and the name-change log; the
// audit log after.
// A refusal leaves the product in edit with what was typed.
ResultadoGravacao GravaProduto(db::Database& db, db::Dataset& produto, const GravacaoProduto& g,
                               const InteracaoGravacao& ui);

// ---------------------------------------------------------------- delete

// The refusal of a delete before it is confirmed (an active product), or empty.
QString ConfereExclusao(db::Dataset& produto);
bool MotivoExclusaoValido(const QString& motivo);
struct ResultadoExclusao {
    bool excluiu = false;
    QString recusa;      // why nothing was deleted
    QString falhaLog;    // the product is gone, but the audit log could not be written
};
// Deletes the product and every row of its code in one transaction, then logs it. Inside the
// transaction the product's record is held, so it is refused with the lock's message while
// another user edits it, and it is read again: refused when it has gone, when it is active again
// ("ATENÇÃO : primeiro inative ...") or when any invoice item (of any branch) names it.
ResultadoExclusao ExcluiProduto(db::Database& db, const ContextoProduto& ctx, int codigo, const QString& nome,
                                const QString& ncm, const QString& motivo);
// A product the list showed that another user has deleted since.
QString ProdutoNaoEncontrado();
// The tables of a product's own rows, which go with it.
const QStringList& TabelasFilhasProduto();

// ---------------------------------------------------------------- clone

// Copies every field of the product into a new one under the branch's highest code + 1; the new
// code, or the refusal "Erro ao clonar produto!" with its reason.
struct Clone {
    int codigo = 0;
    QString erro;
};
Clone ClonaProduto(db::Database& db, int filial, int codigo);

// ---------------------------------------------------------------- other stores

// Copies the saved product (record, sizes, fiscal regions; no regions on 202) into every company
// of the list other than the current store, one transaction per store; an edit replaces the old
// copy. Per failed store its message ("Erro ao regravar produto nas demais bases!" ...).
QStringList ReplicaProdutoLojas(db::Database& db, int filial, int codigo, bool alteracao, int fatModNf,
                                const QList<EmpresaEntry>& empresas, int lojaAtual, const QString& dirLoja0);
// Installations 65 and 111: the record and its sizes into the fixed stores 0 and 1.
QStringList CopiaLojasFixas(db::Database& db, int filial, int codigo, bool alteracao, int lojaAtual);
// Whether a saved product goes to the other stores (172 or one register for all stores).
bool ReplicaNasLojas(int fatModNf, bool produtoUnico);
bool CopiaNasLojasFixas(int fatModNf);
// A new size code into the other stores (51: its fixed stores 1 to 7), one transaction a store.
// The first store that fails ends the copy: its message, empty when every store got it.
QString ReplicaTamanhosLojas(db::Database& db, int codigoTamanho, int fatModNf, const QList<EmpresaEntry>& empresas,
                             int lojaAtual);
// The CEST of every product (all branches) with this NCM, here and, with one register for all
// stores, in every other store. The first store that fails ends it: its message, else empty.
QString AplicaCestPorNcm(db::Database& db, const QString& ncm, const QString& cest, bool produtoUnico,
                         const QList<EmpresaEntry>& empresas, int lojaAtual);
QList<EmpresaEntry> EmpresasDaExecucao();

// ---------------------------------------------------------------- list

// The additional filters of the list.
struct FiltroProdutos {
    enum Situacao { Ativos, Inativos, Todos } situacao = Ativos;
    QString referencia, refFornec, nome2, nome3, ncm, unidade, marca, origem;
    enum Preenchido { Qualquer, Preenchida, NaoPreenchida } ncmPreenchido = Qualquer, cestPreenchido = Qualquer;
};
// The filter of the product list of the branch (bound values).
void AplicaFiltroProdutos(db::Table& produtos, int filial, const FiltroProdutos& f);
// The branch alone ("Sem Filtro").
void SemFiltroProdutos(db::Table& produtos, int filial);

// The list orders and their indexes.
struct OrdemLista {
    QString item;      // "Codigo", "Nome" ...
    QString indice;    // index name; "" primary; null keeps the current one
    QString rotulo;    // the caption of the search box; null keeps it
};
const QList<OrdemLista>& OrdensLista();
// Positions the list on the typed text in the order (the incremental search).
void PesquisaLista(db::Table& produtos, int filial, const QString& ordem, const QString& texto);

// The information panel: open order balance and the month's physical balance; QTD_FIS stored
// only when nobody holds the product.
struct InfoProduto {
    double saldoPedidos = 0, estoqueFisico = 0, estoqueMinimo = 0, pontoEncomenda = 0, precoCompra = 0, ultimoCusto = 0;
};
InfoProduto LeInfoProduto(db::Database& db, int filial, int codigo, const QDate& hoje);
// The customer prices of one of the product's lists (1 .. 6) take its new value.
void AtualizaPrecoCli(db::Database& db, int filial, int codigo, int lista, double valor);
// Stores QTD_FIS of the product unless another user holds it; true when stored.
bool GravaQtdFis(db::Database& db, int filial, int codigo, double quantidade);

// The branch's list percentages (PERCENT_L2 .. PERCENT_L6), its Simples flag and its list names.
std::array<double, 7> PercentuaisFilial(db::Database& db, int filial);
bool FilialSimples(db::Database& db, int filial);
struct NomesListas {
    std::array<QString, 10> descricao;              // lists 1 .. 9 at [0] .. [8]
    std::array<bool, 10> lida{};                    // the list has its row (else it keeps its caption)
    std::array<double, 5> comisExt{}, comisInt{};   // lists 1 .. 5
};
NomesListas LeNomesListas(db::Database& db, int filial);

// The observation lines of a product: the last line number, and a pasted text stored after it,
// one row per line cut to 70 characters, in one transaction.
int UltimaSequenciaObs(db::Database& db, int filial, int codigo);
void InsereTextoObs(db::Database& db, int filial, int codigo, const QString& texto);

// The picture file of a product: its code left-padded to six digits + ".jpg".
QString ArquivoImagemProduto(const QString& dirImagens, int codigo);
// "YYYYMM" of a date and the month before.
QString AnoMes(const QDate& d);

// ---------------------------------------------------------------- screen helpers

// The product's internal commissions (Per_ComisInt1 .. 10), or none when it has no row.
std::optional<std::array<double, 10>> LeComissaoInterna(db::Database& db, int filial, int codigo);
// The description of a level-5 class of the branch (empty when none).
QString DescricaoClasse5(db::Database& db, int filial, const QString& nivel5);
// The name of a level-3 class of the branch (empty when none).
QString DescricaoClasse3(db::Database& db, int filial, const QString& nivel3);

} // namespace pcp::products
