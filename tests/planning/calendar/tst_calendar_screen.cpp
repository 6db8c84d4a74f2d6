#include "planning/telas/CadCalendario.h"
#include "planning/Calendario.h"
#include "data/TabelasPlanejamento.h"
#include "planning/PlanningFixture.h"
#include "platform/db/Query.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Snapshot.h"
#include "platform/db/Table.h"
#include "support/CaixaDeFechar.h"
#include "support/TestDb.h"
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace pcp;
using namespace pcp::planning;
using pcp::gui::MsgButton;

namespace {
int linhas(db::Database& db, const QString& where = QStringLiteral("1 = 1"))
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM CALENDAR WHERE ") + where).toInt();
}

// Keystrokes into a masked box from its first position, as a user tabbing in types.
void digita(gui::MaskEdit* e, const QString& texto)
{
    e->setFocus(Qt::TabFocusReason);
    e->home(false);
    QTest::keyClicks(e, texto);
}

QTime horaFim(db::Database& db)
{
    db::Query q(db, QStringLiteral("SELECT Hora_Fim FROM CALENDAR"));
    q.Open();
    return q.Fields(0).AsDateTime().time();
}
} // namespace

class TstCalendarScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void caminhoPrincipal()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        db->exec(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao) VALUES (1, 3, 'COSTURA'), (1, 4, 'MONTAGEM')"));
        gui::ScopedScript s;
        QPointer<TfoCadCalendario> w = new TfoCadCalendario(&*db, 1);
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->paginas->currentWidget(), w->pnTrilhos);

        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(w->windowTitle(), QStringLiteral("Cadastro de datas - COSTURA"));
        QCOMPARE(w->paginas->currentWidget(), w->tsDatas);
        // an empty list: nothing to change or delete
        QTest::mouseClick(w->btnAlterar, Qt::LeftButton);
        QTest::mouseClick(w->btnExcluir, Qt::LeftButton);
        QCOMPARE(w->paginas->currentWidget(), w->tsDatas);
        QCOMPARE(s->texts(), QStringList{});
        QTest::mouseClick(w->btnIncluir, Qt::LeftButton);
        QCOMPARE(w->paginas->currentWidget(), w->tsInclusao);

        // nothing chosen, then no shift: told, nothing written
        QTest::mouseClick(w->btnGravarInc, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Nenhum trilho selecionado")});
        w->grTrilhosInc->selectAll();
        QTest::mouseClick(w->btnGravarInc, Qt::LeftButton);
        QCOMPARE(s->texts().last(), QStringLiteral("O turno deve ser informado"));

        w->edTurno->setText(QStringLiteral("1"));
        w->meDataIni->setDate(QDate(2026, 12, 14));
        w->meDataFim->setDate(QDate(2026, 12, 20));
        w->meHoraIni->setTime(QTime(7, 0));
        w->meQtdHoras->setTime(QTime(8, 30));
        w->cbSabado->setChecked(true);
        s->clear();
        if (!qEnvironmentVariableIsEmpty("PCP_SCREENS_DIR"))
            gui::saveSnapshot(*w, qEnvironmentVariable("PCP_SCREENS_DIR") + QStringLiteral("/TfoCadCalendario.png"));
        QTest::mouseClick(w->btnGravarInc, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{});
        QCOMPARE(linhas(*db), 12);   // Monday to Saturday on both rails
        QCOMPARE(linhas(*db, QStringLiteral("Trilho = 4 AND Filial = 1")), 6);
        QCOMPARE(w->paginas->currentWidget(), w->tsInclusao);
        QVERIFY(w->edTurno->text().isEmpty());
        QVERIFY(w->meDataIni->isBlank());
        QCOMPARE(w->lista()->RecordCount(), 6);   // the chosen rail's shifts
        // start and end as their mask shows them, without seconds
        QCOMPARE(w->grDatas->datasetModel()->displayText(0, 2), QStringLiteral("14/12/2026 07:00"));
        QCOMPARE(w->grDatas->datasetModel()->displayText(0, 3), QStringLiteral("14/12/2026 15:30"));

        // the same batch again: reported, nothing new
        w->edTurno->setText(QStringLiteral("1"));
        w->meDataIni->setDate(QDate(2026, 12, 14));
        w->meDataFim->setDate(QDate(2026, 12, 15));
        w->meHoraIni->setTime(QTime(7, 0));
        w->meQtdHoras->setTime(QTime(8, 30));
        QTest::mouseClick(w->btnGravarInc, Qt::LeftButton);
        QCOMPARE(s->texts().size(), 1);
        QVERIFY(s->texts().first().startsWith(QStringLiteral("Registro ja existe - ")));
        QCOMPARE(linhas(*db), 12);

        // change the first shift of the list: its end may even come before its start
        QTest::mouseClick(w->btnCancelarInc, Qt::LeftButton);
        QCOMPARE(w->paginas->currentWidget(), w->tsDatas);
        w->lista()->First();
        QTest::mouseClick(w->btnAlterar, Qt::LeftButton);
        QCOMPARE(w->paginas->currentWidget(), w->tsAlteracao);
        QCOMPARE(w->meData->date(false), std::optional<QDate>(QDate(2026, 12, 14)));
        w->meHoraFimAlt->setDateTime(QDateTime(QDate(2026, 12, 14), QTime(6, 0)));
        QTest::mouseClick(w->btnGravarAlt, Qt::LeftButton);
        QCOMPARE(w->paginas->currentWidget(), w->tsDatas);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM CALENDAR WHERE Hora_Fim < Hora_Ini")).toInt(), 1);

        // delete: No keeps it, Yes deletes it
        w->lista()->First();
        s->answer(MsgButton::No);
        QTest::mouseClick(w->btnExcluir, Qt::LeftButton);
        QCOMPARE(s->texts().last(), QStringLiteral("Confirma eliminação desta data ?"));
        QCOMPARE(linhas(*db), 12);
        w->lista()->First();
        s->answer(MsgButton::Yes);
        QTest::mouseClick(w->btnExcluir, Qt::LeftButton);
        QCOMPARE(linhas(*db), 11);
        QCOMPARE(linhas(*db, QStringLiteral("Hora_Fim < Hora_Ini")), 0);
        QCOMPARE(w->lista()->RecordCount(), 5);

        QTest::mouseClick(w->btnFechar, Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
    }

    // "Inclusão" takes the times and dates its masks let the user type, as "Alteração" does; what
    // does not convert is reported naming its box, the focus back on it, and nothing is written.
    void inclusaoDigitada_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("digitado");   // Data Inicial, Data Final, Hora Inicial, Qtd. Horas
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QStringList>("turnos");     // start and end of each row written
        for (const QString& e : pcptest::engines()) {
            auto row = [&e](const char* nome) -> QTestData& { return QTest::newRow(qPrintable(e + QStringLiteral(": ") + QLatin1String(nome))) << e; };
            row("one-digit hour") << QStringList{QStringLiteral("15/12/2026"), QStringLiteral("15/12/2026"), QStringLiteral("7:30"), QStringLiteral("0830")}
                                  << QString() << QString() << QStringList{QStringLiteral("15/12/2026 07:30-15/12/2026 16:00")};
            row("one-digit day and month") << QStringList{QStringLiteral("1/2/2026"), QStringLiteral("2/2/2026"), QStringLiteral("0730"), QStringLiteral("8:00")}
                                           << QString() << QString()
                                           << QStringList{QStringLiteral("02/02/2026 07:30-02/02/2026 15:30")};   // Sunday left out
            row("no such day") << QStringList{QStringLiteral("31/02/2026"), QStringLiteral("15/12/2026"), QStringLiteral("0730"), QStringLiteral("0800")}
                               << QStringLiteral("Data Inicial: '31/02/2026' não é uma data válida") << QStringLiteral("meDataIni") << QStringList{};
            row("24 hours") << QStringList{QStringLiteral("15/12/2026"), QStringLiteral("15/12/2026"), QStringLiteral("0730"), QStringLiteral("2400")}
                            << QStringLiteral("Qtd. Horas: '24:00' não é uma hora válida") << QStringLiteral("meQtdHoras") << QStringList{};
            row("hour past the day") << QStringList{QStringLiteral("15/12/2026"), QStringLiteral("15/12/2026"), QStringLiteral("25:00"), QStringLiteral("0800")}
                                     << QStringLiteral("Hora Inicial: '25:00' não é uma hora válida") << QStringLiteral("meHoraIni") << QStringList{};
        }
    }
    void inclusaoDigitada()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, digitado);
        QFETCH(QString, mensagem);
        QFETCH(QString, caixa);
        QFETCH(QStringList, turnos);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        db->exec(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao) VALUES (1, 3, 'COSTURA')"));
        gui::ScopedScript s;
        QPointer<TfoCadCalendario> w = new TfoCadCalendario(&*db, 1);
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QTest::mouseClick(w->btnIncluir, Qt::LeftButton);
        w->grTrilhosInc->selectAll();
        w->edTurno->setText(QStringLiteral("1"));
        const QList<gui::MaskEdit*> caixas{w->meDataIni, w->meDataFim, w->meHoraIni, w->meQtdHoras};
        for (int i = 0; i < caixas.size(); ++i) digita(caixas[i], digitado[i]);
        QTest::mouseClick(w->btnGravarInc, Qt::LeftButton);
        QCOMPARE(s->texts(), mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
        if (!caixa.isEmpty()) QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == caixa);
        QStringList gravados;
        db::Query q(*db, QStringLiteral("SELECT Hora_Ini, Hora_Fim FROM CALENDAR ORDER BY Data"));
        q.Open();
        for (; !q.Eof(); q.Next())
            gravados << q.Fields(0).AsDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QLatin1Char('-')
                            + q.Fields(1).AsDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        QCOMPARE(gravados, turnos);
        w->close();
    }

    void fechadaComEdicaoAberta_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("alteracao");
        QTest::addColumn<bool>("sim");
        for (const QString& e : pcptest::engines())
            for (bool alteracao : {false, true})
                for (bool sim : {true, false})
                    QTest::addRow("%s, %s, %s", qPrintable(e), alteracao ? "Alteração" : "Inclusão", sim ? "Sim" : "Não")
                        << e << alteracao << sim;
    }
    // The close box over "Inclusão" or "Alteração" asks first: "Sim" cancels as "Cancelar" does
    // (the day's row free for another user), "Não" goes back to what was typed, which "Gravar" saves.
    void fechadaComEdicaoAberta()
    {
        QFETCH(QString, engine);
        QFETCH(bool, alteracao);
        QFETCH(bool, sim);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        db->exec(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao) VALUES (1, 3, 'COSTURA')"));
        db->exec(QStringLiteral("INSERT INTO CALENDAR (Filial, Trilho, Data, Turno, Hora_Ini, Hora_Fim) VALUES (1, 3, ?, '1', ?, ?)"),
                 {db->toStorage(db::FieldKind::Date, QDate(2026, 12, 14)),
                  db->toStorage(db::FieldKind::DateTime, QDateTime(QDate(2026, 12, 14), QTime(7, 0))),
                  db->toStorage(db::FieldKind::DateTime, QDateTime(QDate(2026, 12, 14), QTime(12, 0)))});
        gui::ScopedScript s;
        s->answer(sim ? MsgButton::Yes : MsgButton::No);
        QPointer<TfoCadCalendario> w = new TfoCadCalendario(&*db, 1);
        w->show();
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        if (alteracao) {
            w->lista()->First();
            QTest::mouseClick(w->btnAlterar, Qt::LeftButton);
            QCOMPARE(w->paginas->currentWidget(), w->tsAlteracao);
            w->meHoraFimAlt->setDateTime(QDateTime(QDate(2026, 12, 14), QTime(12, 30)));
        } else {
            QTest::mouseClick(w->btnIncluir, Qt::LeftButton);
            w->edTurno->setText(QStringLiteral("2"));
        }
        pcptest::caixaDeFechar(w);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("O registro em edição ainda não foi gravado. Deseja cancelar a edição?")});
        QCOMPARE(bool(w) && w->isVisible(), !sim);
        if (!sim) {
            QCOMPARE(w->paginas->currentWidget(), alteracao ? w->tsAlteracao : w->tsInclusao);
            if (alteracao) {
                QTest::mouseClick(w->btnGravarAlt, Qt::LeftButton);
                QCOMPARE(linhas(*db, QStringLiteral("Turno = '1' AND Hora_Fim > Hora_Ini")), 1);
                QCOMPARE(horaFim(*db), QTime(12, 30));
            } else {
                QCOMPARE(w->edTurno->text(), QStringLiteral("2"));
            }
            w->close();
        }
        QTRY_VERIFY(w.isNull());
        if (sim) QCOMPARE(horaFim(*db), QTime(12, 0));
        // the day's row is free for another user
        auto outro = db.another();
        outro->declare(data::CALENDAR());
        db::Table dele(*outro, QStringLiteral("CALENDAR"));
        dele.Open();
        dele.Edit();
        dele.Cancel();
    }
};

QTEST_MAIN(TstCalendarScreen)
#include "tst_calendar_screen.moc"
