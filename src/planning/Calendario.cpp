#include "planning/Calendario.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/text/Convert.h"
#include "platform/text/Dates.h"
#include <limits>

namespace pcp::planning {

using db::FieldKind;
using db::TableDef;

PlanoCalendario PlanejaLote(const LoteCalendario& lote)
{
    PlanoCalendario p;
    auto recusa = [&p](CampoLote c, const QString& m, bool conversao = false) {
        p.campo = c;
        p.mensagem = m;
        p.conversao = conversao;
        return p;
    };
    if (lote.trilhos.isEmpty()) return recusa(CampoLote::Trilhos, QStringLiteral("Nenhum trilho selecionado"));
    if (lote.turno.trimmed().isEmpty()) return recusa(CampoLote::Turno, QStringLiteral("O turno deve ser informado"));
    // read as the masked boxes read them, so a blank left by an optional digit is no fault
    const auto ini = parseDate(lote.dataInicial);
    const auto fim = parseDate(lote.dataFinal);
    if (!ini) return recusa(CampoLote::DataInicial, invalidDateText(lote.dataInicial), true);
    if (!fim) return recusa(CampoLote::DataFinal, invalidDateText(lote.dataFinal), true);
    if (*fim < *ini) return recusa(CampoLote::DataFinal, QStringLiteral("Data final é menor que a inicial"));
    bool okTurno = false;
    const int turno = lote.turno.trimmed().toInt(&okTurno);
    if (!okTurno || turno < std::numeric_limits<qint16>::min() || turno > std::numeric_limits<qint16>::max())
        return recusa(CampoLote::Turno, invalidIntegerText(lote.turno), true);
    // 24:00 and beyond are no time of day
    const auto hIni = parseTime(lote.horaInicial);
    const auto dur = parseTime(lote.qtdHoras);
    if (!hIni) return recusa(CampoLote::HoraInicial, invalidTimeText(lote.horaInicial), true);
    if (!dur) return recusa(CampoLote::QtdHoras, invalidTimeText(lote.qtdHoras), true);
    const qint64 duracao = qint64(dur->msecsSinceStartOfDay());
    for (int trilho : lote.trilhos) {
        for (QDate d = *ini; d <= *fim; d = d.addDays(1)) {
            if (d.dayOfWeek() == Qt::Saturday && !lote.sabado) continue;
            if (d.dayOfWeek() == Qt::Sunday && !lote.domingo) continue;
            LinhaCalendario l;
            l.filial = lote.filial;
            l.trilho = trilho;
            l.data = d;
            l.turno = turno;
            // On the wall clock: a shift over midnight ends on the next day at the typed length, also
            // on the night the clocks go forward or back.
            l.horaIni = WallClock(d, *hIni);
            l.horaFim = WallClockFromMs(WallClockMs(l.horaIni) + duracao);
            p.linhas << l;
        }
    }
    p.ok = true;
    return p;
}

GravacaoCalendario GravaLote(db::Database& db, const QList<LinhaCalendario>& linhas)
{
    GravacaoCalendario g;
    try {
        db::Transaction tr(db);
        const QString existe = QStringLiteral("SELECT COUNT(*) FROM CALENDAR WHERE Filial = ? AND Trilho = ? AND Data = ? AND Turno = ?");
        const QString insere = QStringLiteral("INSERT INTO CALENDAR (Filial, Trilho, Data, Turno, Hora_Ini, Hora_Fim) VALUES (?, ?, ?, ?, ?, ?)");
        for (const LinhaCalendario& l : linhas) {
            const QVariant data = db.toStorage(FieldKind::Date, l.data);
            if (db.scalar(existe, {l.filial, l.trilho, data, l.turno}).toInt() > 0) {
                g.duplicadas << QStringLiteral("Trilho %1, %2, turno %3").arg(l.trilho).arg(l.data.toString(QStringLiteral("dd/MM/yyyy"))).arg(l.turno);
                continue;
            }
            db.exec(insere, {l.filial, l.trilho, data, l.turno, db.toStorage(FieldKind::DateTime, l.horaIni),
                             db.toStorage(FieldKind::DateTime, l.horaFim)});
            ++g.gravadas;
        }
        tr.commit();
        g.ok = true;
    } catch (const db::DbError& e) {
        g = GravacaoCalendario{};
        g.erro = e.message();
    }
    return g;
}

std::unique_ptr<db::Query> AbreDatasDoTrilho(db::Database& db, int trilho)
{
    auto q = std::make_unique<db::Query>(db, QStringLiteral("SELECT * FROM CALENDAR WHERE TRILHO = :tri ORDER BY Filial, Trilho, Data, Turno"));
    q->SetParam(QStringLiteral("tri"), trilho);
    q->Open();
    return q;
}

} // namespace pcp::planning
