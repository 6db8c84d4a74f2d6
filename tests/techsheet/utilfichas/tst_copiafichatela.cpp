// "Copia Ficha Técnica" on both engines: a failure of the database while the copy checks what it
// copies is shown, and the screen goes on.
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "platform/gui/MessageService.h"
#include "support/TestDb.h"
#include "techsheet/telas/CopiaFichaTecnica.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace pcp;
using namespace Qt::Literals::StringLiterals;
using gui::MsgButton;

class TstCopiaFichaTela : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void falhaAoVerificar_data() { pcptest::engineRows(); }
    void falhaAoVerificar()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        db->ensureTables(data::sharedTables());
        ResetRunState();
        Run().nFilialAtual = 1;
        db->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA) VALUES (1, 100, 'SAPATO', 'S-100')"_s);
        db->exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, 100, '')"_s);
        techsheet::TfoCopiaFichaTecnica s(&db.db());
        s.show();
        QCOMPARE(s.grFichas->rowCount(), 1);
        // the product register cannot be read when the copy checks the destination
        db->exec(u"ALTER TABLE ESTPROMA RENAME TO ESTPROMA_FORA"_s);
        s.edCodigo->setText(u"100"_s);
        s.edComplemento->setText(u"B"_s);
        gui::ScopedScript script;
        script->answer(MsgButton::Yes);
        s.btnOK->click();
        QCOMPARE(script->shown.size(), 2);
        QCOMPARE(script->shown[0].text, u"Confirma cópia desta ficha técnica"_s);
        QCOMPARE(script->shown[1].kind, gui::MsgKind::Error);
        QVERIFY(script->shown[1].text.contains(u"ESTPROMA"_s, Qt::CaseInsensitive));
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM FICHATEC"_s).toInt(), 1);
        QVERIFY(s.isVisible());
        QVERIFY(s.btnOK->isEnabled());
    }
};

QTEST_MAIN(TstCopiaFichaTela)
#include "tst_copiafichatela.moc"
