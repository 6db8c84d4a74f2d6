#pragma once
// The material consumption of the production orders of a period ("Consumo Geral" and its
// members): every production-order line multiplied out against the pairs of each size row of
// the order item and the consumption per pair of that size, gathered per application (or
// sector), component and group. One reader and one gathering serve every member; a member's
// rules say what differs.
#include "platform/text/Currency.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace pcp::db { class Database; struct TableDef; }

namespace pcp::techsheet {

// One row of the consumption work table PCP40402.
struct LinhaConsumo {
    int aplicacao = 0;          // application, sector (225), or kind 0/1 (130)
    qint64 codReduz = 0;        // the component
    QString grupo;              // empty, a size, or the group of the per-size row
    QString descricao;          // the component's Nome1
    QString referenciaPP;       // the finished product's reference
    double consumoUnitario = 0; // per pair, of the size row that created the row
    double quantidade = 0;      // total consumption (pieces in the members by pieces)
    qint64 pares = 0;           // total pairs
    double consReal = 0;        // total consumption (members by pieces)
};

// The work table's declaration (key Aplicacao, Cod_Reduz, Grupo).
const db::TableDef& PCP40402();

// Rows gathered by (aplicacao, component, group); a row keeps what its first amount gave it.
class AcumuladorConsumo {
public:
    // The row of the key, created from `nova` when absent; valid until the next call.
    LinhaConsumo& linha(const LinhaConsumo& nova);
    const QList<LinhaConsumo>& linhas() const { return linhas_; }
    bool vazio() const { return linhas_.isEmpty(); }

    struct Chave {
        int aplicacao;
        qint64 codReduz;
        QString grupo;
        friend bool operator==(const Chave&, const Chave&) = default;
        friend size_t qHash(const Chave& k, size_t seed = 0) { return qHashMulti(seed, k.aplicacao, k.codReduz, k.grupo); }
    };

private:
    QList<LinhaConsumo> linhas_;
    QHash<Chave, int> indice_;
};

// The run's rows as private rows of the session's PCP40402, in one transaction.
void GravaTrabalhoConsumo(db::Database& db, const QList<LinhaConsumo>& linhas);

// Which programmes a run takes.
struct FiltroProgramas {
    enum Tipo { Todos, Lista, Faixa } tipo = Todos;
    QList<qint64> lista;
    qint64 ini = 0, fim = 0;
    QString titulo;             // what the page title shows after " PROG: "
    bool aceita(qint64 programa) const;
};

// "Programa(s)": empty = all; "10-15" a range (last below first: all, the title empty);
// "10,23" or "10, 23" a list; each piece a whole number ("010" is 10). Else nullopt and `erro`.
// A range's title lists its numbers while they fit in `espacoTitulo` characters, else it reads
// "first-last".
std::optional<FiltroProgramas> LeProgramas(const QString& texto, QString* erro, int espacoTitulo);
// The characters a page title of `colunas` columns leaves after `inicio` before "PAG..:", one
// blank kept between.
int EspacoTitulo(int colunas, const QString& inicio);
// The programme fields of a screen: the numbers typed (empty fields left out).
FiltroProgramas ProgramasDosCampos(const QList<qint64>& programas);

// The member of the family whose rules apply.
enum class MembroConsumo { Geral, Tolvek, Zuli, Brinor, Velstrandor };

struct RegrasConsumo {
    bool porSetor = false;         // the line's sector in place of its application (225)
    bool mesmaOrdem = false;       // a size row counts only under its own production order
    bool porPecas = false;         // pieces in Quantidade and consumption in ConsReal
    bool grupoEmGrade = false;     // ImprConsumoEmGrade also takes the per-size row's group
    bool avisoGrupo = true;        // "Grupo nao cadastrado na ficha:"
    bool avisoZerado = false;      // "Consumo zerado: Prod: "
    bool pesoDobrado = false;      // amount x sheet quantity x weight x 2 / 100
    bool referenciaAusente = false; // "*****" for a finished product without record
};
RegrasConsumo RegrasDoMembro(MembroConsumo m, int instalacao);

struct CriteriosConsumo {
    QDate dataIni, dataFim;
    qint64 cliente = 0, pedido = 0;
    int aplicacao = 0;             // application or sector; 0 = all
    FiltroProgramas programas;
};

// What the reading tells the user; the screen shows it.
struct AvisosConsumo {
    std::function<void(const QString&)> aviso;        // a message to confirm
    std::function<bool(const QString&)> faltaConsumo; // OK (true) goes on, Cancel stops
    std::function<void(const QDate&)> progresso;      // the production date being read
};

struct ResultadoConsumo {
    QList<LinhaConsumo> linhas;   // in the order they were created
    bool cancelado = false;       // Cancel at the missing-consumption question
};

// The explosion of the branch's production orders within the criteria. Engine failures raise
// db::DbError.
ResultadoConsumo LeConsumoGeral(db::Database& db, int filial, const CriteriosConsumo& c, const RegrasConsumo& r,
                                const AvisosConsumo& avisos);

// The programmes' order items of the branch without a production order, as the warning
// "Não existe ordem de produção para o pedido: ..." of each.
QStringList ItensSemOrdem(db::Database& db, int filial, const QList<qint64>& programas);

} // namespace pcp::techsheet

namespace pcp::techsheet {

// What a consumption print shows beside the gathered rows.
struct ComponenteConsumo {
    QString unidPad, unidConsumo;
    double ultimoCusto = 0, qtdConv = 0;
};
struct CadastrosConsumo {
    QHash<int, QString> nomes;                       // Desc_Aplic, or the sector's Descricao
    QHash<qint64, ComponenteConsumo> componentes;
};
// The names of the rows' applications (or the branch's sectors) and their components' records.
CadastrosConsumo LeCadastrosConsumo(db::Database& db, int filial, const QList<LinhaConsumo>& linhas, bool porSetor);

// The rows in print order: alphabetical (description, application, reference), else by key,
// sectors from the highest where `setorDesc`.
QList<LinhaConsumo> OrdenaConsumo(QList<LinhaConsumo> linhas, bool alfabetica, bool setorDesc);

} // namespace pcp::techsheet

namespace pcp::techsheet {

// Look-ups of the consumption screens' fields.
std::optional<QString> NomeAplicacao(db::Database& db, int codigo);
std::optional<QString> NomeSetor(db::Database& db, int filial, int codigo);
bool ClienteDaFilial(db::Database& db, int filial, qint64 codigo);

} // namespace pcp::techsheet
