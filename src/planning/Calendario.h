#pragma once
// The working calendar of the rails: one row per branch, rail, day and shift, with the shift's
// start and end as full date-times. The scheduler spends forecast hours only inside these rows.
#include "data/TabelasPlanejamento.h"
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <memory>

namespace pcp::db { class Database; class Query; }

namespace pcp::planning {

using data::CALENDAR;

// The shifts of a rail in key order, open. Engine failures raise db::DbError.
std::unique_ptr<db::Query> AbreDatasDoTrilho(db::Database& db, int trilho);

// One shift row to write.
struct LinhaCalendario {
    int filial = 0;
    int trilho = 0;
    QDate data;
    int turno = 0;
    QDateTime horaIni;
    QDateTime horaFim;
};

// What the planner typed on "Inclusão", as text.
struct LoteCalendario {
    int filial = 0;
    QList<int> trilhos;
    QString turno, dataInicial, dataFinal, horaInicial, qtdHoras;
    bool sabado = false;
    bool domingo = false;
};

// The input of "Inclusão" a refusal is about.
enum class CampoLote { Nenhum, Trilhos, Turno, DataInicial, DataFinal, HoraInicial, QtdHoras };

struct PlanoCalendario {
    bool ok = false;
    QString mensagem;                 // why nothing is written
    CampoLote campo = CampoLote::Nenhum;
    bool conversao = false;           // the text of `campo` does not convert
    QList<LinhaCalendario> linhas;    // rail by rail, day by day
};

// Checks and converts the whole batch before anything is written.
PlanoCalendario PlanejaLote(const LoteCalendario& lote);

struct GravacaoCalendario {
    bool ok = false;
    QString erro;                // the engine's message; nothing was written
    int gravadas = 0;
    QStringList duplicadas;      // rows that already existed, left as they were
};

// Writes the rows in one transaction; a row whose branch, rail, day and shift exist is skipped.
GravacaoCalendario GravaLote(db::Database& db, const QList<LinhaCalendario>& linhas);

} // namespace pcp::planning
