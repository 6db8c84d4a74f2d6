#pragma once
// The base of the product register's screen tests: the tables it opens, branch 1 "MATRIZ" with
// an origin and a product type (so a product with a name, a unit and that type passes the save's
// checks), the run of user "ANA" on installation 1, and typing into a control as the user does.
#include "core/LogSys.h"
#include "core/Parametros.h"
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "platform/db/Database.h"
#include "platform/gui/DataControls.h"
#include <QLineEdit>
#include <QtTest>

namespace pcptest {

inline void baseCadProduto(pcp::db::Database& db, const QList<pcp::db::TableDef>& outras = {})
{
    using namespace pcp;
    QList<db::TableDef> tabelas{data::ESTPROMA(), data::TAMANHO(), data::ALIQBASE(), data::OBSEPROD(), data::ALIQBASE_IMPORTACAO(),
                                data::ESTPROMA_FCI(), data::PRECOCLI(), data::SLDPR(), data::NOTAI(), data::PDCPI(),
                                data::FILIAL(), data::NOTAS(), data::NOTAI3(), data::HISTEST(), data::NOMLISTA(),
                                data::ACESSO(), data::ESTADO(), ParametrosEmpresaDef(), LogSysTiposDef()};
    // the look-up lists of the tabs
    tabelas << data::CLIFOR() << data::CODENQUADIPI() << data::CODLISTASERVICOS() << data::CONTAS() << data::ESTPROMANCM();
    for (int n = 1; n <= 5; ++n) tabelas << data::ESTNIV(n);
    db.ensureTables(tabelas + outras);
    db.ensureTables(data::tabelasProdutos());
    db.exec(QStringLiteral("INSERT INTO CST_Origem (Codigo, Descricao) VALUES ('0', 'Nacional')"));
    db.exec(QStringLiteral("INSERT INTO EstProma_TipoProduto (Codigo, Descricao) VALUES ('04', 'Produto acabado')"));
    db.exec(QStringLiteral("INSERT INTO FILIAL (Filial, NOME) VALUES (1, 'MATRIZ')"));
    ResetRunState();
    LiberaParametros();
    Run().nFilialAtual = 1;
    Run().cFilialAtual = QStringLiteral("1");
    Run().nFatModNf = 1;
    Run().cUsuario = QStringLiteral("ANA");
    SetLogSysPausas(0, 0);
}

// Types `texto` over what the control shows, and lets a data control take it.
inline void digitaEm(QWidget* tela, const QString& nome, const QString& texto)
{
    auto* e = tela->findChild<QLineEdit*>(nome);
    QVERIFY2(e, qPrintable(nome));
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    if (auto* d = qobject_cast<pcp::gui::DBEdit*>(e)) d->link().commit(false);
}

} // namespace pcptest
