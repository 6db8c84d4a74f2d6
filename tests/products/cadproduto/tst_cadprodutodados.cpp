// The product register's reads and writes on both engines: the save's checks in their order,
// the password policy, the inactivation guard, include and cancel, delete with the product's
// own rows, the clone's reference check, the copies into other stores and the list filters.
#include "core/Instalacoes.h"
#include "core/LogSys.h"
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "platform/db/Errors.h"
#include "platform/db/Table.h"
#include "products/CadProdutoDados.h"
#include "products/TamanhosRegioes.h"
#include "support/Empresas.h"
#include "support/TestDb.h"
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::Literals::StringLiterals;
namespace inst = pcp::instalacao;

namespace {

const QDate kHoje(2026, 3, 10);
constexpr int kFilial = 1;

ContextoProduto contexto(int fatModNf = 1, const QString& nomeFilial = u"MATRIZ"_s)
{
    return ContextoProduto{kFilial, fatModNf, nomeFilial, u"ANA"_s, u"USU"_s, kHoje};
}

// "CAMPO=valor;CAMPO=" ("CAMPO=~" stores NULL)
void aplica(db::Dataset& p, const QString& mudancas)
{
    for (const QString& par : mudancas.split(u';', Qt::SkipEmptyParts)) {
        const QString campo = par.section(u'=', 0, 0);
        const QString valor = par.section(u'=', 1);
        if (valor == u"~"_s) p[campo].Clear();
        else if (p[campo].Kind() == db::FieldKind::Float) p[campo] = valor.toDouble();
        else p[campo] = valor;
    }
}

} // namespace

class TstCadProdutoDados : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<pcptest::TestDb> test_;
    std::unique_ptr<pcptest::Instalacao> inst_;
    db::Database* db_ = nullptr;

    void tabelas(db::Database& d)
    {
        d.ensureTables({data::ESTPROMA(), data::TAMANHO(), data::ALIQBASE(), data::OBSEPROD(), data::ALIQBASE_IMPORTACAO(),
                        data::ESTPROMA_FCI(), data::PRECOCLI(), data::SLDPR(), data::NOTAI(), data::PDCPI(), LogSysTiposDef()});
        d.ensureTables(data::tabelasProdutos());
        d.exec(u"INSERT INTO CST_Origem (Codigo, Descricao) VALUES ('0', 'Nacional'), ('5', '')"_s);
        d.exec(u"INSERT INTO EstProma_TipoProduto (Codigo, Descricao) VALUES ('04', 'Produto acabado')"_s);
    }
    // companies below one data root, the current one among them
    void usaInstalacao()
    {
        inst_ = std::make_unique<pcptest::Instalacao>(engine());
        db_ = &inst_->cria(u"atual"_s);
        tabelas(*db_);
    }

    QString engine() const { return pcptest::globalEngine(); }

    std::unique_ptr<db::Table> abre(int codigo)
    {
        auto t = std::make_unique<db::Table>(*db_, u"ESTPROMA"_s);
        t->SetSqlFilter(u"Filial = ? AND Cod_Reduz = ?"_s, {kFilial, codigo});
        t->Open();
        return t;
    }
    // A product that passes every check, reserved and saved once.
    void criaProduto(int codigo, const QString& extra = {})
    {
        QVERIFY(!ReservaProduto(*db_, contexto(), codigo, {}));
        auto t = abre(codigo);
        t->Edit();
        aplica(*t, u"UNID_PAD=PC;SUBST_TRIB=N;TipoItemSped=04;NOME1=SAPATO "_s + QString::number(codigo) + u";"_s + extra);
        t->Post();
    }
    QVariant valor(const QString& sql, const QVariantList& binds = {}) { return db_->scalar(sql, binds); }
    int conta(const QString& tabela, int codigo)
    {
        return valor(u"SELECT COUNT(*) FROM "_s + tabela + u" WHERE Filial = ? AND Cod_Reduz = ?"_s, {kFilial, codigo}).toInt();
    }
    QStringList logs()
    {
        QStringList l;
        const QString t = LogSysTabela(kHoje);
        if (!db_->tableExists(t)) return l;
        QSqlQuery q(db_->sql());
        q.exec(u"SELECT Acao, Log FROM "_s + t + u" ORDER BY AutoInc"_s);
        while (q.next()) l << q.value(0).toString() + u":"_s + q.value(1).toString();
        return l;
    }
    void filhos(int codigo)
    {
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (?, ?, '37')"_s, {kFilial, codigo});
        db_->exec(u"INSERT INTO ALIQBASE (Filial, Cod_Reduz, REGIAOFISC) VALUES (?, ?, '1')"_s, {kFilial, codigo});
        db_->exec(u"INSERT INTO OBSEPROD (Filial, Cod_Reduz, Sequencia, Observacao) VALUES (?, ?, 1, 'x')"_s, {kFilial, codigo});
        db_->exec(u"INSERT INTO ALIQBASE_IMPORTACAO (Filial, Cod_Reduz, CodPais) VALUES (?, ?, '105')"_s, {kFilial, codigo});
        db_->exec(u"INSERT INTO ESTPROMA_FCI (Filial, Cod_Reduz) VALUES (?, ?)"_s, {kFilial, codigo});
        db_->exec(u"INSERT INTO ObsFornProd (Filial, Cod_Reduz, ObsForn1) VALUES (?, ?, 'y')"_s, {kFilial, codigo});
        db_->exec(u"INSERT INTO PRECOS (Filial, Cod_Reduz, PrecoCompra) VALUES (?, ?, 1)"_s, {kFilial, codigo});
        db_->exec(u"INSERT INTO ComissaoProduto (Filial, Cod_Reduz) VALUES (?, ?)"_s, {kFilial, codigo});
        db_->exec(u"INSERT INTO PRECOCLI (FILIAL, COD_REDUZ, LISTA, PRECO) VALUES (?, ?, '1', 5)"_s, {kFilial, codigo});
    }
    // The arguments that open this test's database in another program.
    QStringList argumentos() const
    {
        return engine() == u"pg"_s ? QStringList{u"pg"_s, pcptest::TestDb::conninfo(), test_->schema()}
                                   : QStringList{u"sqlite"_s, test_->file()};
    }
    static QByteArray linha(QProcess& p)
    {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(20000)) return {};
        return p.readLine().trimmed();
    }
    int filhosRestantes(int codigo)
    {
        int n = 0;
        for (const QString& t : TabelasFilhasProduto()) n += conta(t, codigo);
        return n;
    }

private slots:
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        ResetRunState();
        SetLogSysPausas(0, 0);
        SetLogSysRelogio([] { return QDateTime(kHoje, QTime(9, 0)); });
        test_ = std::make_unique<pcptest::TestDb>(engine());
        db_ = &test_->db();
        tabelas(*db_);
    }
    void cleanup()
    {
        db_ = nullptr;
        inst_.reset();
        test_.reset();
        SetLogSysRelogio({});
    }

    void proximoCodigo_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QList<int>>("codigos");
        QTest::addColumn<int>("proximo");
        QTest::newRow("filial vazia") << 1 << QList<int>{} << 1;
        QTest::newRow("maior mais um") << 1 << QList<int>{3, 41, 7} << 42;
        QTest::newRow("114 abaixo de 20001") << int(inst::Instalacao114) << QList<int>{19000, 20001, 30000} << 19001;
        QTest::newRow("114 nenhum abaixo") << int(inst::Instalacao114) << QList<int>{25000} << 1;
        QTest::newRow("51 abaixo de 4014510") << int(inst::Instalacao51) << QList<int>{4014509, 4014510} << 4014510;
    }
    void proximoCodigo()
    {
        QFETCH(int, instalacao);
        QFETCH(QList<int>, codigos);
        QFETCH(int, proximo);
        for (int c : codigos) db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz) VALUES (?, ?)"_s, {kFilial, c});
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz) VALUES (2, 99999)"_s);
        QCOMPARE(ProximoCodigoProduto(*db_, kFilial, instalacao), proximo);
    }

    void reservaComDefaults()
    {
        NovoProduto n;
        n.simples = true;
        QVERIFY(!ReservaProduto(*db_, contexto(inst::Instalacao132), 5, n));
        auto t = abre(5);
        QCOMPARE((*t)[u"GRADE"_s].AsString(), u"0"_s);
        QCOMPARE((*t)[u"CONVERSAO"_s].AsFloat(), 1.0);
        QCOMPARE((*t)[u"SITUACAO"_s].AsString(), u"1"_s);
        QCOMPARE((*t)[u"Nivel5"_s].AsString(), u"000001"_s);
        QCOMPARE((*t)[u"TRANSF_ICM"_s].AsFloat(), 100.0);
        QCOMPARE((*t)[u"UNID_PAD"_s].AsString(), u"PC"_s);
        QCOMPARE((*t)[u"CodEnquadIPI"_s].AsString(), u"999"_s);
        QCOMPARE((*t)[u"DataCadastro"_s].AsDate(), kHoje);
        const auto r = ReservaProduto(*db_, contexto(), 5, {});
        QVERIFY(r);
        QVERIFY(r->informacao);
        QCOMPARE(r->texto, u"Produto ja existe"_s);
    }

    // include -> cancel: no row of the code stays and the same code is proposed again
    void cancelaInclusao()
    {
        criaProduto(1);
        const int codigo = ProximoCodigoProduto(*db_, kFilial, 1);
        QVERIFY(!ReservaProduto(*db_, contexto(), codigo, {}));
        filhos(codigo);
        db_->exec(u"INSERT INTO Sped_AlteraProduto (Filial, Cod_Reduz, DataAlteracao, Descricao) VALUES (?, ?, ?, '')"_s,
                  {kFilial, codigo, db_->toStorage(db::FieldKind::Date, kHoje)});
        DescartaProdutoNovo(*db_, kFilial, codigo);
        QCOMPARE(conta(u"ESTPROMA"_s, codigo), 0);
        QCOMPARE(filhosRestantes(codigo), 0);
        QCOMPARE(ProximoCodigoProduto(*db_, kFilial, 1), codigo);
        QCOMPARE(conta(u"ESTPROMA"_s, 1), 1);
    }

    void herdaUltimoGravado()
    {
        QVERIFY(!ReservaProduto(*db_, contexto(), 3, {}));
        auto t = abre(3);
        t->Edit();
        HerdaUltimoGravado(*t, UltimoGravado{}, false, 1);
        QCOMPARE((*t)[u"Nivel5"_s].AsString(), QString());   // the empty memory replaces the default
        UltimoGravado u{u"01"_s, u"002"_s, u"0003"_s, u"004"_s, u"000005"_s, u"MARCA"_s, u"NOME"_s, u"64039990"_s};
        HerdaUltimoGravado(*t, u, true, 1);
        QCOMPARE((*t)[u"CLAS_FISC"_s].AsString(), u"64039990"_s);
        QCOMPARE((*t)[u"NOME1"_s].AsString(), u"NOME"_s);
        t->Cancel();
        t->Edit();
        HerdaUltimoGravado(*t, u, true, inst::Tanquivelos);
        QCOMPARE((*t)[u"Nivel5"_s].AsString(), u"000001"_s);
        t->Cancel();
    }

    // Each row fails one check of "Gravar" (or saves); a refusal posts nothing and logs nothing.
    void gravacao_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("filialNome");
        QTest::addColumn<QString>("mudancas");
        QTest::addColumn<QString>("mensagem");   // empty: saved
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("avisos");
        const QString cest = u"Para produto com Substituição Tributária, favor preencher o campo CEST que será obrigatório a partir de 01/04/2016!"_s;
        QTest::newRow("valido") << 1 << u"M"_s << u""_s << u""_s << u""_s << QStringList{};
        QTest::newRow("150 producao") << int(inst::Instalacao150) << u"M"_s << u"Producao="_s
                                      << u"Campo produção deve ser preenchido!"_s << u"Producao"_s << QStringList{};
        QTest::newRow("150 regiao") << int(inst::Instalacao150) << u"M"_s << u"Producao=1"_s
                                    << u"Região fiscal deve ser informada no produto!"_s << u""_s << QStringList{};
        QTest::newRow("unidade") << 1 << u"M"_s << u"UNID_PAD=;NOME1="_s
                                 << u"Campo unidade padrão do produto deve ser preenchido!"_s << u"UNID_PAD"_s << QStringList{};
        QTest::newRow("cest avisa e grava") << 1 << u"M"_s << u"SUBST_TRIB=S;CEST="_s << u""_s << u""_s << QStringList{cest};
        QTest::newRow("cest antes da recusa") << 1 << u"M"_s << u"SUBST_TRIB=S;CEST=;NOME1="_s
                                              << u"Campo nome do produto deve ser preenchido!"_s << u"NOME1"_s << QStringList{cest};
        QTest::newRow("substituicao") << 1 << u"M"_s << u"SUBST_TRIB="_s
                                      << u"Campo substituição tributária de preenchimento obrigatório!"_s << u"SUBST_TRIB"_s << QStringList{};
        QTest::newRow("conversao") << 1 << u"M"_s << u"CONVERSAO=~"_s
                                   << u"Campo Conversão deve ser preenchido! Caso não exista conversão preencha com 1"_s
                                   << u"CONVERSAO"_s << QStringList{};
        QTest::newRow("origem inexistente") << 1 << u"M"_s << u"SIT_TRIBUT=9"_s
                                            << u"Campo origem do produto deve ser preenchido!"_s << u"SIT_TRIBUT"_s << QStringList{};
        QTest::newRow("origem sem descricao") << 1 << u"M"_s << u"SIT_TRIBUT=5"_s
                                              << u"Campo origem do produto deve ser preenchido!"_s << u"SIT_TRIBUT"_s << QStringList{};
        QTest::newRow("tipo") << 1 << u"M"_s << u"TipoItemSped=07"_s
                              << u"Campo tipo do produto deve ser preenchido!"_s << u"TipoItemSped"_s << QStringList{};
        QTest::newRow("nome") << 1 << u"M"_s << u"NOME1=  "_s << u"Campo nome do produto deve ser preenchido!"_s << u"NOME1"_s
                              << QStringList{};
        QTest::newRow("vorl 1 e 3") << int(inst::Instalacao86) << u"VORLAN"_s << u"LISTA1=10;LISTA2=20;LISTA3=10"_s
                                    << u"Lista1 igual a Lista3"_s << u"LISTA3"_s << QStringList{};
        QTest::newRow("vorl 2 e 4") << int(inst::Instalacao86) << u"VORLAN"_s << u"LISTA1=1;LISTA2=2;LISTA3=3;LISTA4=2.00001;LISTA5=5"_s
                                    << u"Lista2 igual a Lista4"_s << u"LISTA4"_s << QStringList{};
        QTest::newRow("vorl zeros") << int(inst::Instalacao86) << u"VORLAN"_s << u""_s << u""_s << u""_s << QStringList{};
        QTest::newRow("86 sem vorl") << int(inst::Instalacao86) << u"M"_s << u"LISTA1=10;LISTA3=10"_s << u""_s << u""_s << QStringList{};
        QTest::newRow("markup zerado 160") << int(inst::Instalacao160) << u"M"_s << u"LISTA6=0"_s << u""_s << u""_s
                                           << QStringList{u"Mark Up zerado, verifique preço de venda!"_s};
        QTest::newRow("inativo com saldo") << 1 << u"M"_s << u"SITUACAO=0"_s
                                           << u"Produto com saldo não pode ser desativato|Saldo no deposito: 1"_s << u"SITUACAO"_s
                                           << QStringList{};
    }
    void gravacao()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, filialNome);
        QFETCH(QString, mudancas);
        QFETCH(QString, mensagem);
        QFETCH(QString, campo);
        QFETCH(QStringList, avisos);

        criaProduto(42);
        db_->exec(u"INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES (1, '202602', 42, '', 1, 3)"_s);
        db_->exec(u"INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES (1, '202603', 42, '', 1, 3)"_s);
        auto t = abre(42);
        t->Edit();
        aplica(*t, mudancas);
        GravacaoProduto g;
        g.ctx = contexto(instalacao, filialNome);
        g.modo = u'A';
        g.referencia = u"REF-42"_s;
        g.nomeAnterior = u"SAPATO 42"_s;
        QStringList vistos;
        int senhas = 0;
        InteracaoGravacao ui{[&](const QString& a) { vistos << a; }, [&] { ++senhas; return true; }};
        const ResultadoGravacao r = GravaProduto(*db_, *t, g, ui);
        QCOMPARE(vistos, avisos);
        QCOMPARE(r.mensagens.join(u'|'), mensagem);
        QCOMPARE(r.gravou, mensagem.isEmpty());
        if (!mensagem.isEmpty()) {
            QCOMPARE(r.campo, campo);
            QVERIFY(t->State() == db::DsState::Edit);
            QCOMPARE(valor(u"SELECT REFERENCIA FROM ESTPROMA WHERE Cod_Reduz = 42"_s).toString(), QString());
            QCOMPARE(logs(), QStringList{});
            t->Cancel();
            return;
        }
        QVERIFY(t->State() == db::DsState::Browse);
        QCOMPARE(valor(u"SELECT REFERENCIA FROM ESTPROMA WHERE Cod_Reduz = 42"_s).toString(), u"REF-42"_s);
        QCOMPARE(valor(u"SELECT Nivel6 FROM ESTPROMA WHERE Cod_Reduz = 42"_s).toString(), u"000042"_s);
        QCOMPARE(valor(u"SELECT GRADE FROM ESTPROMA WHERE Cod_Reduz = 42"_s).toString(), u"0"_s);
        QCOMPARE(logs(), QStringList{u"E:Edição de Produto  |42|"_s + (*t)[u"NOME1"_s].AsString() + u" |Class Fisc  |Producao: "_s});
        QCOMPARE(senhas, 1);
    }

    void gravacaoDerivados()
    {
        criaProduto(7, u"RefFornec=RF7"_s);
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 7, '38')"_s);
        for (int instalacao : {1, int(inst::Instalacao51)}) {
            auto t = abre(7);
            t->Edit();
            GravacaoProduto g;
            g.ctx = contexto(instalacao);
            g.modo = u'I';
            g.referencia = u"DIGITADA"_s;
            const auto r = GravaProduto(*db_, *t, g, {});
            QVERIFY(r.gravou);
            QCOMPARE(valor(u"SELECT GRADE FROM ESTPROMA WHERE Cod_Reduz = 7"_s).toString(), u"1"_s);
            QCOMPARE(valor(u"SELECT REFERENCIA FROM ESTPROMA WHERE Cod_Reduz = 7"_s).toString(),
                     instalacao == 1 ? u"DIGITADA"_s : u"RF7"_s);
        }
        QCOMPARE(valor(u"SELECT Nivel6 FROM ESTPROMA WHERE Cod_Reduz = 7"_s).toString(), u"000007"_s);
        // a new product's first save logs the empty name it was reserved with
        QCOMPARE(logs().first(), u"I:Inclusão Produto  |7|SAPATO 7 |Class Fisc  |Producao: "_s);
    }

    // the code in six digits with leading zeros; a longer code whole, never cut to six
    void nivel6_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("nivel6");
        QTest::newRow("42") << 42 << u"000042"_s;
        QTest::newRow("seis digitos") << 999999 << u"999999"_s;
        QTest::newRow("sete digitos") << 4014509 << u"4014509"_s;
        QTest::newRow("maior codigo") << 2147483647 << u"2147483647"_s;
    }
    void nivel6()
    {
        QFETCH(int, codigo);
        QFETCH(QString, nivel6);
        criaProduto(codigo);
        auto t = abre(codigo);
        t->Edit();
        GravacaoProduto g;
        g.ctx = contexto();
        g.modo = u'A';
        g.nomeAnterior = (*t)[u"NOME1"_s].AsString();
        QVERIFY(GravaProduto(*db_, *t, g, {}).gravou);
        QCOMPARE(valor(u"SELECT Nivel6 FROM ESTPROMA WHERE Cod_Reduz = ?"_s, {codigo}).toString(), nivel6);
        QCOMPARE((*t)[u"Nivel6"_s].AsString(), nivel6);
    }

    void senha58_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("nivel");
        QTest::addColumn<bool>("pede");
        QTest::newRow("outras inclusao") << 1 << u"I"_s << u"SUP"_s << true;
        QTest::newRow("outras edicao") << 1 << u"A"_s << u"USU"_s << true;
        for (int i : {8, 51, 53, 135, 177}) {
            QTest::addRow("%d inclusao", i) << i << u"I"_s << u"USU"_s << false;
            QTest::addRow("%d edicao", i) << i << u"A"_s << u"SUP"_s << true;
        }
        for (int i : {132, 277}) {
            QTest::addRow("%d usu", i) << i << u"I"_s << u"USU"_s << true;
            QTest::addRow("%d sup", i) << i << u"A"_s << u"SUP"_s << false;
            QTest::addRow("%d adm", i) << i << u"A"_s << u"ADM"_s << false;
        }
    }
    void senha58()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, modo);
        QFETCH(QString, nivel);
        QFETCH(bool, pede);
        QCOMPARE(PedeSenhaProduto(instalacao, modo.at(0), nivel), pede);
        if (engine() != u"sqlite"_s) return;
        // a refused password ends the save: nothing posted, nothing logged
        criaProduto(9);
        auto t = abre(9);
        t->Edit();
        (*t)[u"NOME1"_s] = u"NOVO NOME"_s;
        GravacaoProduto g;
        g.ctx = contexto(instalacao);
        g.ctx.nivelUsuario = nivel;
        g.modo = modo.at(0);
        bool perguntou = false;
        const auto r = GravaProduto(*db_, *t, g, {{}, [&] { perguntou = true; return false; }});
        QCOMPARE(perguntou, pede);
        QCOMPARE(r.gravou, !pede);
        QCOMPARE(valor(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 9"_s).toString(), pede ? u"SAPATO 9"_s : u"NOVO NOME"_s);
        if (pede) {
            QCOMPARE(Run().cSenhaRegistro, u"Produto: 9"_s);
            QCOMPARE(logs(), QStringList{});
            t->Cancel();
        }
    }

    void inativacao_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QString>("saldos");   // "month:deposit:size:quantity,..."
        QTest::addColumn<QString>("itens");    // "parametro:quantity,..." of this month
        QTest::addColumn<QStringList>("mensagens");
        const QString recusa = u"Produto com saldo não pode ser desativato"_s;
        QTest::newRow("sem saldo nem movimento") << 1 << kHoje << u"202602:1::0,202603:1::0"_s << u""_s << QStringList{};
        QTest::newRow("saldo anterior") << 1 << kHoje << u"202602:1:37:2,202603:1:37:2,202603:1:38:0,202603:2:37:1"_s << u""_s
                                        << QStringList{recusa, u"Saldo no deposito: 1"_s, u"Saldo no deposito: 2"_s};
        QTest::newRow("item de quantidade zero") << 1 << kHoje << u""_s << u"10:0"_s << QStringList{recusa};
        QTest::newRow("parametro 50 move") << 1 << kHoje << u""_s << u"50:7"_s << QStringList{recusa};
        QTest::newRow("saida zera mas moveu") << 1 << kHoje << u"202602:1::5"_s << u"60:5"_s << QStringList{recusa};
        QTest::newRow("janeiro olha dezembro") << 1 << QDate(2026, 1, 5) << u"202512:3::1"_s << u""_s << QStringList{recusa};
        QTest::newRow("mes seguinte nao conta") << 1 << kHoje << u"202603:1::9"_s << u""_s << QStringList{};
        for (int i : {86, 239, 438}) QTest::addRow("%d aceita", i) << i << kHoje << u"202602:1::5"_s << u"10:1"_s << QStringList{};
    }
    void inativacao()
    {
        QFETCH(int, instalacao);
        QFETCH(QDate, hoje);
        QFETCH(QString, saldos);
        QFETCH(QString, itens);
        QFETCH(QStringList, mensagens);
        for (const QString& s : saldos.split(u',', Qt::SkipEmptyParts)) {
            const QStringList p = s.split(u':');
            db_->exec(u"INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES (1, ?, 5, ?, ?, ?)"_s,
                      {p[0], p[2], p[1].toInt(), p[3].toDouble()});
        }
        int n = 0;
        for (const QString& s : itens.split(u',', Qt::SkipEmptyParts)) {
            const QStringList p = s.split(u':');
            db_->exec(u"INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, Parametro, Cod_Reduz, "
                      "ANO_MES, QUANTIDADE) VALUES (1, 1, 1, 1, ?, ?, ?, 5, ?, ?)"_s,
                      {db_->toStorage(db::FieldKind::Date, hoje), ++n, p[0].toInt(), AnoMes(hoje), p[1].toDouble()});
        }
        // another branch's movement does not count
        db_->exec(u"INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, Parametro, Cod_Reduz, "
                  "ANO_MES, QUANTIDADE) VALUES (2, 1, 1, 1, ?, 1, 10, 5, ?, 3)"_s,
                  {db_->toStorage(db::FieldKind::Date, hoje), AnoMes(hoje)});
        QCOMPARE(GuardaInativacao(*db_, kFilial, 5, hoje, instalacao), mensagens);
        // the parameter lets any product be inactivated
        criaProduto(5);
        auto t = abre(5);
        t->Edit();
        (*t)[u"SITUACAO"_s] = u"0"_s;
        GravacaoProduto g;
        g.ctx = contexto(instalacao);
        g.ctx.hoje = hoje;
        g.permiteInatvProdSaldo = true;
        QVERIFY(GravaProduto(*db_, *t, g, {}).gravou);
    }

    // customer prices follow the lists only when the product is saved
    void precoClienteNaGravacao()
    {
        criaProduto(8, u"LISTA1=10;LISTA2=20"_s);
        for (int l = 1; l <= 3; ++l)
            db_->exec(u"INSERT INTO PRECOCLI (FILIAL, COD_REDUZ, LISTA, PRECO) VALUES (1, 8, ?, 1)"_s, {QString::number(l)});
        db_->exec(u"INSERT INTO PRECOCLI (FILIAL, COD_REDUZ, LISTA, PRECO) VALUES (2, 8, '2', 1)"_s);
        auto precos = [&] {
            QStringList l;
            QSqlQuery q(db_->sql());
            q.exec(u"SELECT FILIAL, LISTA, PRECO FROM PRECOCLI ORDER BY FILIAL, LISTA"_s);
            while (q.next()) l << u"%1/%2=%3"_s.arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toDouble());
            return l.join(u' ');
        };
        auto t = abre(8);
        t->Edit();
        (*t)[u"LISTA2"_s] = 25.5;
        t->Cancel();
        QCOMPARE(precos(), u"1/1=1 1/2=1 1/3=1 2/2=1"_s);
        t->Edit();
        (*t)[u"LISTA2"_s] = 25.5;
        GravacaoProduto g;
        g.ctx = contexto(inst::Instalacao86);
        g.listasIniciais = {0, 10, 20, 0, 0, 0, 0};
        QVERIFY(GravaProduto(*db_, *t, g, {}).gravou);
        QCOMPARE(precos(), u"1/1=1 1/2=25.5 1/3=1 2/2=1"_s);
    }

    // the commission row and the product land together or not at all
    void comissaoNaMesmaTransacao()
    {
        criaProduto(11);
        auto t = abre(11);
        t->Edit();
        (*t)[u"NOME1"_s] = u"COM COMISSAO"_s;
        GravacaoProduto g;
        g.ctx = contexto(inst::Instalacao86, u"VORLAN"_s);
        g.comissaoInterna = std::array<double, 10>{1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
        // a product another user deleted meanwhile refuses the post: no commission row stays
        db_->exec(u"DELETE FROM ESTPROMA WHERE Cod_Reduz = 11"_s);
        const auto r = GravaProduto(*db_, *t, g, {});
        QVERIFY(!r.gravou);
        QCOMPARE(conta(u"ComissaoProduto"_s, 11), 0);
        QCOMPARE(logs(), QStringList{});
        t->Cancel();
        criaProduto(12);
        auto u = abre(12);
        u->Edit();
        QVERIFY(GravaProduto(*db_, *u, g, {}).gravou);
        QCOMPARE(valor(u"SELECT Per_ComisInt3 FROM ComissaoProduto WHERE Cod_Reduz = 12"_s).toDouble(), 3.0);
    }

    void logDeNomes()
    {
        criaProduto(13);
        const int antes = conta(u"Sped_AlteraProduto"_s, 13);
        for (const char* nome : {"PRIMEIRO", "SEGUNDO"}) {
            auto t = abre(13);
            const QString anterior = (*t)[u"NOME1"_s].AsString();
            t->Edit();
            (*t)[u"NOME1"_s] = QString::fromLatin1(nome);
            GravacaoProduto g;
            g.ctx = contexto();
            g.nomeAnterior = anterior;
            QVERIFY(GravaProduto(*db_, *t, g, {}).gravou);
        }
        QCOMPARE(conta(u"Sped_AlteraProduto"_s, 13), antes + 1);
        QCOMPARE(valor(u"SELECT Descricao FROM Sped_AlteraProduto WHERE Cod_Reduz = 13"_s).toString(), u"PRIMEIRO"_s);
    }

    void exclusao()
    {
        criaProduto(20, u"SITUACAO=0"_s);
        criaProduto(21, u"SITUACAO=0"_s);
        criaProduto(22);
        filhos(20);
        filhos(21);
        db_->exec(u"INSERT INTO Sped_AlteraProduto (Filial, Cod_Reduz, DataAlteracao, Descricao) VALUES (1, 20, ?, 'A')"_s,
                  {db_->toStorage(db::FieldKind::Date, kHoje)});
        // an invoice item of another branch names 21
        db_->exec(u"INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, Cod_Reduz) "
                  "VALUES (3, 1, 1, 1, ?, 1, 21)"_s,
                  {db_->toStorage(db::FieldKind::Date, kHoje)});
        auto ativo = abre(22);
        QCOMPARE(ConfereExclusao(*ativo), u"ATENÇÃO : primeiro inative o produto para poder excluir!"_s);
        QCOMPARE(ConfereExclusao(*abre(20)), QString());
        QVERIFY(!MotivoExclusaoValido(u"123456789"_s));
        QVERIFY(MotivoExclusaoValido(u"1234567890"_s));

        const ResultadoExclusao movido = ExcluiProduto(*db_, contexto(), 21, u"SAPATO 21"_s, u""_s, u"motivo longo"_s);
        QVERIFY(!movido.excluiu);
        QCOMPARE(movido.recusa, u"Item possui movimentação, impossível excluir!!!"_s);
        QCOMPARE(conta(u"ESTPROMA"_s, 21), 1);
        QCOMPARE(filhosRestantes(21), int(TabelasFilhasProduto().size()));
        QCOMPARE(logs(), QStringList{});

        const ResultadoExclusao r = ExcluiProduto(*db_, contexto(), 20, u"SAPATO 20"_s, u"6403"_s, u"motivo longo"_s);
        QVERIFY(r.excluiu);
        QCOMPARE(r.recusa, QString());
        QCOMPARE(r.falhaLog, QString());
        QCOMPARE(conta(u"ESTPROMA"_s, 20), 0);
        QCOMPARE(filhosRestantes(20), 0);
        QCOMPARE(conta(u"Sped_AlteraProduto"_s, 20), 1);
        QCOMPARE(logs(), QStringList{u"X:Exclusão de Produto  |20 |SAPATO 20 |Class Fisc 6403|Motivo:motivo longo"_s});
    }

    // a failure in the middle of the delete leaves every row
    void exclusaoFalhaNoMeio()
    {
        criaProduto(30, u"SITUACAO=0"_s);
        filhos(30);
        db_->dropTable(u"PRECOS"_s);
        bool falhou = false;
        try {
            ExcluiProduto(*db_, contexto(), 30, u"X"_s, u""_s, u"motivo longo"_s);
        } catch (const db::DbError&) {
            falhou = true;
        }
        QVERIFY(falhou);
        QCOMPARE(conta(u"ESTPROMA"_s, 30), 1);
        QCOMPARE(conta(u"TAMANHO"_s, 30), 1);
        QCOMPARE(conta(u"ObsFornProd"_s, 30), 1);
        QCOMPARE(conta(u"PRECOCLI"_s, 30), 1);
        QCOMPARE(logs(), QStringList{});
    }

    // another user's program on the same product: a delete by statement must not pass its edit,
    // nor delete what the list read inactive and the other user has made active (or deleted) since
    void exclusaoComOutroUsuario_data()
    {
        QTest::addColumn<QString>("outro");      // what the other user does first
        QTest::addColumn<QString>("recusa");
        QTest::newRow("produto em edicao") << u"edita"_s << pcp::db::RecordLocked().message();
        QTest::newRow("reativado depois da lista") << u"UPDATE ESTPROMA SET SITUACAO = '1' WHERE Cod_Reduz = 40"_s
                                                   << u"ATENÇÃO : primeiro inative o produto para poder excluir!"_s;
        QTest::newRow("excluido depois da lista") << u"DELETE FROM ESTPROMA WHERE Cod_Reduz = 40"_s << ProdutoNaoEncontrado();
    }
    void exclusaoComOutroUsuario()
    {
        QFETCH(QString, outro);
        QFETCH(QString, recusa);
        criaProduto(40, u"SITUACAO=0"_s);
        filhos(40);
        const int filhosAntes = filhosRestantes(40);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (outro == u"edita"_s) {
            p.start(QStringLiteral(PCP_PRODUTOEMEDICAO), argumentos() << u"ESTPROMA"_s << u"1"_s << u"40"_s);
            QCOMPARE(linha(p), QByteArray("editando"));
        } else {
            p.start(QStringLiteral(PCP_LOCKHOLDER), argumentos() << u"sql"_s);
            QCOMPARE(linha(p), QByteArray("ready"));
            p.write(outro.toUtf8() + '\n');
            QCOMPARE(linha(p), QByteArray("done"));
        }
        const ResultadoExclusao r = ExcluiProduto(*db_, contexto(), 40, u"SAPATO 40"_s, QString(), u"motivo longo"_s);
        QVERIFY(!r.excluiu);
        QCOMPARE(r.recusa, recusa);
        QCOMPARE(filhosRestantes(40), filhosAntes);
        QCOMPARE(logs(), QStringList{});
        if (outro == u"edita"_s) {
            QCOMPARE(conta(u"ESTPROMA"_s, 40), 1);
            // the other user's save goes through; once it has let go, the delete does too
            p.write("grava\n");
            QCOMPARE(linha(p), QByteArray("gravado"));
            p.write("x\n");
            QVERIFY(p.waitForFinished(20000));
            db_->clearDeadLocks();
            QVERIFY(ExcluiProduto(*db_, contexto(), 40, u"SAPATO 40"_s, QString(), u"motivo longo"_s).excluiu);
            QCOMPARE(filhosRestantes(40), 0);
        } else {
            p.write("x\n");
            QVERIFY(p.waitForFinished(20000));
        }
    }

    // a size or a fiscal region another user holds in edit is not deleted under it
    void exclusaoDeLinhaEmEdicao_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::newRow("tamanho") << u"TAMANHO"_s;
        QTest::newRow("regiao fiscal") << u"ALIQBASE"_s;
    }
    void exclusaoDeLinhaEmEdicao()
    {
        QFETCH(QString, tabela);
        criaProduto(41);
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 41, '37')"_s);
        db_->exec(u"INSERT INTO ALIQBASE (Filial, Cod_Reduz, REGIAOFISC) VALUES (1, 41, '1')"_s);
        const QString linhaDe = tabela == u"TAMANHO"_s ? u"37"_s : u"1"_s;
        auto exclui = [&] {
            if (tabela == u"TAMANHO"_s) ExcluiTamanho(*db_, kFilial, 41, linhaDe);
            else ExcluiRegiao(*db_, kFilial, 41, linhaDe);
        };
        {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QStringLiteral(PCP_PRODUTOEMEDICAO), argumentos() << tabela << u"1"_s << u"41"_s << linhaDe);
            QCOMPARE(linha(p), QByteArray("editando"));
            QVERIFY_THROWS_EXCEPTION(db::RecordLocked, exclui());
            QCOMPARE(conta(tabela, 41), 1);
            // the other user lets go in its own session: a killed client's hold on PostgreSQL
            // ends only when the server has noticed, which is no moment the test can wait for
            p.write("cancela\n");
            QCOMPARE(linha(p), QByteArray("cancelado"));
            p.write("x\n");
            QVERIFY(p.waitForFinished(20000));
        }
        db_->clearDeadLocks();
        exclui();
        QCOMPARE(conta(tabela, 41), 0);
    }

    // the audit log of a delete that cannot be written: the product is gone all the same, and said so
    void exclusaoSemLog()
    {
        criaProduto(42, u"SITUACAO=0"_s);
        db_->dropTable(LogSysTiposDef().name);
        const ResultadoExclusao r = ExcluiProduto(*db_, contexto(), 42, u"SAPATO 42"_s, QString(), u"motivo longo"_s);
        QVERIFY(r.excluiu);
        QVERIFY(!r.falhaLog.isEmpty());
        QCOMPARE(conta(u"ESTPROMA"_s, 42), 0);
    }

    void clone_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<bool>("permiteMesmaRef");
        QTest::addColumn<bool>("recusa");
        QTest::newRow("referencia repetida") << 1 << false << true;
        QTest::newRow("parametro permite") << 1 << true << false;
        QTest::newRow("90 aceita") << int(inst::Instalacao90) << false << false;
        for (int i : {168, 184, 185, 192, 196, 209, 255}) QTest::addRow("%d sem conferencia", i) << i << false << false;
    }
    void clone()
    {
        QFETCH(int, instalacao);
        QFETCH(bool, permiteMesmaRef);
        QFETCH(bool, recusa);
        criaProduto(50, u"REFERENCIA=R50;LISTA1=12.5"_s);
        criaProduto(60, u"REFERENCIA=R60"_s);
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 50, '37')"_s);
        const Clone c = ClonaProduto(*db_, kFilial, 50);
        QCOMPARE(c.erro, QString());
        QCOMPARE(c.codigo, 61);
        QCOMPARE(valor(u"SELECT LISTA1 FROM ESTPROMA WHERE Cod_Reduz = 61"_s).toDouble(), 12.5);
        QCOMPARE(conta(u"TAMANHO"_s, 61), 0);
        auto t = abre(61);
        t->Edit();
        GravacaoProduto g;
        g.ctx = contexto(instalacao);
        g.clone = true;
        g.permiteMesmaRef = permiteMesmaRef;
        g.referencia = (*t)[u"REFERENCIA"_s].AsString();
        const auto r = GravaProduto(*db_, *t, g, {});
        QCOMPARE(r.gravou, !recusa);
        if (recusa) {
            QCOMPARE(r.mensagens, QStringList{u"Referencia ja cadastrada"_s});
            g.referencia = u"R61"_s;
            QVERIFY(GravaProduto(*db_, *t, g, {}).gravou);
        }
        QCOMPARE(ClonaProduto(*db_, kFilial, 999).erro, u"Erro ao clonar produto!\n\nErro ao posicionar no produto para copia!"_s);
    }

    void referencia()
    {
        criaProduto(70, u"REFERENCIA=ABC"_s);
        criaProduto(71, u"REFERENCIA=ABCD;SITUACAO=0"_s);
        QVERIFY(ReferenciaEmUso(*db_, kFilial, 72, u"ABC"_s));
        QVERIFY(ReferenciaEmUso(*db_, kFilial, 72, u"ABCD"_s));   // inactive products count
        QVERIFY(!ReferenciaEmUso(*db_, kFilial, 70, u"ABC"_s));   // its own
        QVERIFY(!ReferenciaEmUso(*db_, kFilial, 72, u"AB"_s));
        QVERIFY(!ReferenciaEmUso(*db_, 2, 72, u"ABC"_s));
        QVERIFY(!ConfereReferenciaUnica(1, true));
        QVERIFY(ConfereReferenciaUnica(1, false));
        QVERIFY(!ConfereReferenciaUnica(inst::Lumitreads, false));
    }

    // two stores get the copy, one transaction each; a missing third is reported and the rest stand
    void replicaLojas()
    {
        usaInstalacao();
        auto& loja1 = inst_->cria(u"loja1"_s);
        auto& loja2 = inst_->cria(u"loja2"_s);
        criaProduto(80, u"NOME1=ORIGINAL"_s);
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 80, '37')"_s);
        db_->exec(u"INSERT INTO ALIQBASE (Filial, Cod_Reduz, REGIAOFISC, ALIQUOTA) VALUES (1, 80, '1', 18)"_s);
        QList<EmpresaEntry> empresas{{u"00"_s, inst_->pasta(u"atual"_s), u"ATUAL"_s},
                                     {u"01"_s, inst_->pasta(u"loja1"_s), u"LOJA 1"_s},
                                     {u"02"_s, inst_->pasta(u"falta"_s), u"FALTA"_s},
                                     {u"03"_s, inst_->pasta(u"loja2"_s), u"LOJA 2"_s}};
        QStringList f = ReplicaProdutoLojas(*db_, kFilial, 80, false, 1, empresas, 0, u"x"_s);
        QCOMPARE(f.size(), 1);
        QVERIFY2(f.first().startsWith(u"Erro ao regravar produto nas demais bases!\n\nEmpresa : FALTA"_s), qPrintable(f.first()));
        for (db::Database* d : {&loja1, &loja2}) {
            QCOMPARE(d->scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 80"_s).toString(), u"ORIGINAL"_s);
            QCOMPARE(d->scalar(u"SELECT COUNT(*) FROM TAMANHO WHERE Cod_Reduz = 80"_s).toInt(), 1);
            QCOMPARE(d->scalar(u"SELECT ALIQUOTA FROM ALIQBASE WHERE Cod_Reduz = 80"_s).toDouble(), 18.0);
        }
        // an edit replaces the copies; 202 leaves the stores' regions alone
        db_->exec(u"UPDATE ESTPROMA SET NOME1 = 'MUDOU' WHERE Cod_Reduz = 80"_s);
        db_->exec(u"DELETE FROM ALIQBASE WHERE Cod_Reduz = 80"_s);
        f = ReplicaProdutoLojas(*db_, kFilial, 80, true, inst::Instalacao202, empresas, 0, u"x"_s);
        QCOMPARE(f.size(), 1);
        for (db::Database* d : {&loja1, &loja2}) {
            QCOMPARE(d->scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 80"_s).toString(), u"MUDOU"_s);
            QCOMPARE(d->scalar(u"SELECT COUNT(*) FROM ALIQBASE WHERE Cod_Reduz = 80"_s).toInt(), 1);
        }
        // an include that finds the product in a store fails there alone, leaving that store as it was
        loja1.exec(u"UPDATE ESTPROMA SET NOME1 = 'DA LOJA' WHERE Cod_Reduz = 80"_s);
        loja2.exec(u"DELETE FROM ESTPROMA WHERE Cod_Reduz = 80"_s);
        loja2.exec(u"DELETE FROM TAMANHO WHERE Cod_Reduz = 80"_s);
        f = ReplicaProdutoLojas(*db_, kFilial, 80, false, 1, empresas, 0, u"x"_s);
        QCOMPARE(f.size(), 2);
        QCOMPARE(loja1.scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 80"_s).toString(), u"DA LOJA"_s);
        QCOMPARE(loja1.scalar(u"SELECT COUNT(*) FROM TAMANHO WHERE Cod_Reduz = 80"_s).toInt(), 1);
        QCOMPARE(loja2.scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 80"_s).toString(), u"MUDOU"_s);
        // a user of store 1 editing the product there: that store's copy is refused with the
        // lock's message, the other stores get theirs
        loja1.lockRecord(u"ESTPROMA"_s, db::Database::lockKeyOf({kFilial, 80}));
        db_->exec(u"UPDATE ESTPROMA SET NOME1 = 'OUTRA VEZ' WHERE Cod_Reduz = 80"_s);
        f = ReplicaProdutoLojas(*db_, kFilial, 80, true, 1, empresas, 0, u"x"_s);
        QCOMPARE(f.size(), 2);
        QVERIFY2(f.last().startsWith(u"Erro ao regravar produto nas demais bases!\n\nEmpresa : LOJA 1"_s)
                     || f.first().startsWith(u"Erro ao regravar produto nas demais bases!\n\nEmpresa : LOJA 1"_s),
                 qPrintable(f.join(u" / "_s)));
        QCOMPARE(loja1.scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 80"_s).toString(), u"DA LOJA"_s);
        QCOMPARE(loja2.scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 80"_s).toString(), u"OUTRA VEZ"_s);
        loja1.unlockRecord(u"ESTPROMA"_s, db::Database::lockKeyOf({kFilial, 80}));
        // no store 0: nothing is copied
        QCOMPARE(ReplicaProdutoLojas(*db_, kFilial, 80, true, 1, empresas, 0, QString()), QStringList{});
    }

    void cestPorNcm()
    {
        usaInstalacao();
        auto& loja1 = inst_->cria(u"loja1"_s);
        criaProduto(90, u"CLAS_FISC=64039990"_s);
        criaProduto(91, u"CLAS_FISC=64041100"_s);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, CLAS_FISC) VALUES (2, 90, '64039990')"_s);
        loja1.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, CLAS_FISC) VALUES (1, 5, '64039990')"_s);
        QList<EmpresaEntry> empresas{{u"00"_s, inst_->pasta(u"atual"_s), u"ATUAL"_s}, {u"01"_s, inst_->pasta(u"loja1"_s), u"L1"_s}};
        QCOMPARE(AplicaCestPorNcm(*db_, u"64039990"_s, u"O'1"_s, false, empresas, 0), QString());
        QCOMPARE(valor(u"SELECT COUNT(*) FROM ESTPROMA WHERE CEST = ?"_s, {u"O'1"_s}).toInt(), 2);
        QCOMPARE(loja1.scalar(u"SELECT CEST FROM ESTPROMA"_s).toString(), QString());
        QCOMPARE(AplicaCestPorNcm(*db_, u"64039990"_s, u"1234567"_s, true, empresas, 0), QString());
        QCOMPARE(loja1.scalar(u"SELECT CEST FROM ESTPROMA"_s).toString(), u"1234567"_s);
        QCOMPARE(valor(u"SELECT CEST FROM ESTPROMA WHERE Cod_Reduz = 91"_s).toString(), QString());
    }

    // a new size code and the CEST of an NCM go to the other stores until one fails: that one
    // ends the copy with its message alone, the stores before it keep the change
    void primeiraLojaQueFalha_data()
    {
        QTest::addColumn<QString>("copia");
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("falha");   // the store named first in the message
        QTest::addColumn<int>("naLoja1");
        QTest::newRow("tamanho pela lista") << u"tamanho"_s << 1 << u"falta"_s << 1;
        QTest::newRow("tamanho nas lojas fixas de 51") << u"tamanho"_s << int(inst::Instalacao51) << u"Loja01"_s << 0;
        QTest::newRow("cest pela lista") << u"cest"_s << 1 << u"FALTA"_s << 1;
    }
    void primeiraLojaQueFalha()
    {
        QFETCH(QString, copia);
        QFETCH(int, instalacao);
        QFETCH(QString, falha);
        QFETCH(int, naLoja1);
        usaInstalacao();
        auto& loja1 = inst_->cria(u"loja1"_s);
        auto& loja2 = inst_->cria(u"loja2"_s);
        const QList<EmpresaEntry> empresas{{u"00"_s, inst_->pasta(u"atual"_s), u"ATUAL"_s},
                                           {u"01"_s, inst_->pasta(u"loja1"_s), u"LOJA 1"_s},
                                           {u"02"_s, inst_->pasta(u"falta"_s), u"FALTA"_s},
                                           {u"03"_s, inst_->pasta(u"loja2"_s), u"LOJA 2"_s}};
        QString mensagem, confere;
        if (copia == u"tamanho"_s) {
            db_->exec(u"INSERT INTO TAMANHOS (Codigo, Tamanho, Descricao) VALUES (7, '39', '39')"_s);
            mensagem = ReplicaTamanhosLojas(*db_, 7, instalacao, empresas, 0);
            confere = u"SELECT COUNT(*) FROM TAMANHOS WHERE Codigo = 7"_s;
        } else {
            for (db::Database* d : {&loja1, &loja2})
                d->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, CLAS_FISC) VALUES (1, 5, '64039990')"_s);
            mensagem = AplicaCestPorNcm(*db_, u"64039990"_s, u"1234567"_s, true, empresas, 0);
            confere = u"SELECT COUNT(*) FROM ESTPROMA WHERE CEST = '1234567'"_s;
        }
        const QString nome = falha == u"falta"_s ? inst_->pasta(falha) : falha;
        QVERIFY2(mensagem.startsWith(nome + u": "_s), qPrintable(mensagem));
        QCOMPARE(loja1.scalar(confere).toInt(), naLoja1);
        QCOMPARE(loja2.scalar(confere).toInt(), 0);
    }

    void filtros_data()
    {
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("marca");
        QTest::addColumn<int>("ncm");
        QTest::addColumn<QList<int>>("codigos");
        QTest::newRow("ativos") << int(FiltroProdutos::Ativos) << u""_s << 0 << QList<int>{1, 3};
        QTest::newRow("inativos marca") << int(FiltroProdutos::Inativos) << u"D'OR"_s << 0 << QList<int>{2, 4};
        QTest::newRow("todos") << int(FiltroProdutos::Todos) << u""_s << 0 << QList<int>{1, 2, 3, 4};
        QTest::newRow("ncm preenchida") << int(FiltroProdutos::Todos) << u""_s << int(FiltroProdutos::Preenchida) << QList<int>{1};
        QTest::newRow("ncm vazia") << int(FiltroProdutos::Todos) << u""_s << int(FiltroProdutos::NaoPreenchida) << QList<int>{2, 3, 4};
    }
    void filtros()
    {
        QFETCH(int, situacao);
        QFETCH(QString, marca);
        QFETCH(int, ncm);
        QFETCH(QList<int>, codigos);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, SITUACAO, MARCA, CLAS_FISC) VALUES (1, 1, '1', 'X', '6403'), "
                  "(1, 2, '0', 'D''OR', ''), (1, 3, '1', 'D''OR', NULL), (1, 4, '0', 'D''OR', NULL), (2, 5, '1', 'X', '6403')"_s);
        db::Table t(*db_, u"ESTPROMA"_s);
        FiltroProdutos f;
        f.situacao = FiltroProdutos::Situacao(situacao);
        f.marca = marca;
        f.ncmPreenchido = FiltroProdutos::Preenchido(ncm);
        AplicaFiltroProdutos(t, kFilial, f);
        QList<int> vistos;
        for (t.First(); !t.Eof(); t.Next()) vistos << t[u"Cod_Reduz"_s].AsInteger();
        QCOMPARE(vistos, codigos);
        SemFiltroProdutos(t, kFilial);
        QCOMPARE(t.RecordCount(), 4);
    }

    void pesquisa_data()
    {
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("codigo");
        QTest::newRow("codigo") << u"Codigo"_s << u"20"_s << 20;
        QTest::newRow("codigo entre dois") << u"Codigo"_s << u"21"_s << 30;
        QTest::newRow("codigo nao numero") << u"Codigo"_s << u"abc"_s << 10;
        QTest::newRow("nome") << u"Nome"_s << u"C"_s << 30;
        QTest::newRow("ref fornecedor sem caixa") << u"Ref. Fornecedor"_s << u"rf2"_s << 20;
        QTest::newRow("classificacao") << u"Classificação"_s << u"01002"_s << 20;
        QTest::newRow("classificacao nivel 1") << u"Classificação"_s << u"02"_s << 30;
        QTest::newRow("nivel alfa") << u"Nivel / Alfa"_s << u"01002"_s << 20;
    }
    void pesquisa()
    {
        QFETCH(QString, ordem);
        QFETCH(QString, texto);
        QFETCH(int, codigo);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, RefFornec, Nivel1, Nivel2) VALUES "
                  "(1, 10, 'ALFA', 'RF1', '01', '001'), (1, 20, 'BETA', 'RF2', '01', '002'), (1, 30, 'CAPA', 'RF3', '02', '001')"_s);
        db::Table t(*db_, u"ESTPROMA"_s);
        for (const OrdemLista& o : OrdensLista())
            if (o.item == ordem && !o.indice.isNull()) t.SetIndexName(o.indice);
        SemFiltroProdutos(t, kFilial);
        t.Last();
        PesquisaLista(t, kFilial, ordem, texto);
        QCOMPARE(t[u"Cod_Reduz"_s].AsInteger(), codigo);
    }

    // The search lands on the first product at or after the typed key in each order of each
    // situation filter: ties in code order, NULL first, another branch's products and the ones the
    // filter leaves out skipped, a key past the end on the list's last row; pages of two rows.
    void pesquisaNaListaFiltrada_data()
    {
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("codigo");
        const int A = FiltroProdutos::Ativos, I = FiltroProdutos::Inativos, T = FiltroProdutos::Todos;
        QTest::newRow("ativos nome empate") << A << u"Nome"_s << u"B"_s << 30;
        QTest::newRow("todos nome empate") << T << u"Nome"_s << u"B"_s << 20;
        QTest::newRow("inativos nome") << I << u"Nome"_s << u"C"_s << 50;
        QTest::newRow("inativos nome depois do fim") << I << u"Nome"_s << u"D"_s << 50;
        QTest::newRow("ativos nome depois do fim") << A << u"Nome"_s << u"Z"_s << 70;
        QTest::newRow("ativos codigo") << A << u"Codigo"_s << u"25"_s << 30;
        QTest::newRow("inativos codigo") << I << u"Codigo"_s << u"25"_s << 50;
        QTest::newRow("todos codigo") << T << u"Codigo"_s << u"15"_s << 20;
        QTest::newRow("ativos marca") << A << u"Marca"_s << u"M2"_s << 30;
        QTest::newRow("todos marca") << T << u"Marca"_s << u"M2"_s << 20;
        QTest::newRow("ativos marca entre duas") << A << u"Marca"_s << u"M15"_s << 30;
        QTest::newRow("inativos marca") << I << u"Marca"_s << u"M1"_s << 50;
        QTest::newRow("ativos ncm") << A << u"Classificação Fiscal"_s << u"6404"_s << 40;
        QTest::newRow("todos ncm") << T << u"Classificação Fiscal"_s << u"6403"_s << 10;
        QTest::newRow("ativos referencia") << A << u"Referencia"_s << u"R2"_s << 30;
        QTest::newRow("todos referencia") << T << u"Referencia"_s << u"R2"_s << 20;
        QTest::newRow("ativos ref fornecedor") << A << u"Ref. Fornecedor"_s << u"rf2"_s << 30;
        QTest::newRow("todos ref fornecedor") << T << u"Ref. Fornecedor"_s << u"rf2"_s << 20;
        QTest::newRow("ativos ref fornecedor minusculas") << A << u"Ref. Fornecedor"_s << u"RF6"_s << 60;
        QTest::newRow("ativos ref fornecedor acento") << A << u"Ref. Fornecedor"_s << u"rfé"_s << 70;
        QTest::newRow("ativos classificacao") << A << u"Classificação"_s << u"0200"_s << 40;
        QTest::newRow("inativos classificacao") << I << u"Classificação"_s << u"0200"_s << 50;
        QTest::newRow("ativos nivel alfa") << A << u"Nivel / Alfa"_s << u"02001"_s << 40;
        QTest::newRow("todos nivel alfa") << T << u"Nivel / Alfa"_s << u"01002"_s << 20;
    }
    void pesquisaNaListaFiltrada()
    {
        QFETCH(int, situacao);
        QFETCH(QString, ordem);
        QFETCH(QString, texto);
        QFETCH(int, codigo);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, RefFornec, MARCA, CLAS_FISC, Nivel1, Nivel2, SITUACAO) VALUES "
                  "(1, 10, 'ALFA', 'R10', 'rf1', 'M1', '6403', '01', '001', '1'), (1, 20, 'BETA', 'R20', 'RF2', 'M2', NULL, '01', '002', '0'), "
                  "(1, 30, 'BETA', 'R30', 'RF2b', 'M2', '6403', '01', '002', '1'), (1, 40, NULL, 'R40', NULL, NULL, '6404', '02', '001', '1'), "
                  "(1, 50, 'CAPA', 'R50', 'RF5', 'M1', '6404', '02', '001', NULL), (2, 15, 'BETA', 'R15', 'RF2', 'M2', '6403', '01', '002', '1'), "
                  "(1, 60, 'DELTA', 'R60', 'rf6', 'M3', '6405', '02', '003', '1'), (1, 70, 'EPSILON', 'R70', 'RFÉ', 'M3', '6405', '02', '004', '1')"_s);
        db::Table t(*db_, u"ESTPROMA"_s);
        t.SetPageSize(2);
        for (const OrdemLista& o : OrdensLista())
            if (o.item == ordem && !o.indice.isNull()) t.SetIndexName(o.indice);
        FiltroProdutos f;
        f.situacao = FiltroProdutos::Situacao(situacao);
        AplicaFiltroProdutos(t, kFilial, f);
        t.Last();
        PesquisaLista(t, kFilial, ordem, texto);
        QCOMPARE(t[u"Cod_Reduz"_s].AsInteger(), codigo);
    }

    // the information panel stores QTD_FIS only when nobody holds the product
    void qtdFisComOutroUsuario()
    {
        criaProduto(40);
        db_->exec(u"INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES (1, '202603', 40, '37', 1, 2), "
                  "(1, '202603', 40, '38', 2, 3)"_s);
        const InfoProduto i = LeInfoProduto(*db_, kFilial, 40, kHoje);
        QCOMPARE(i.estoqueFisico, 5.0);
        QCOMPARE(SaldoFisicoMes(*db_, kFilial, 40, u"202603"_s, FisicoDeTodosDepositos(1)), 2.0);
        QCOMPARE(SaldoFisicoMes(*db_, kFilial, 40, u"202603"_s, FisicoDeTodosDepositos(inst::Instalacao176)), 5.0);
        // another user edits the product: the click posts nothing
        auto outro = test_->another();
        outro->declare(data::ESTPROMA());
        db::Table t(*outro, u"ESTPROMA"_s);
        t.SetSqlFilter(u"Filial = 1 AND Cod_Reduz = 40"_s);
        t.Open();
        t.Edit();
        QVERIFY(!GravaQtdFis(*db_, kFilial, 40, i.estoqueFisico));
        QCOMPARE(valor(u"SELECT QTD_FIS FROM ESTPROMA WHERE Cod_Reduz = 40"_s).toDouble(), 0.0);
        t.Cancel();
        QVERIFY(GravaQtdFis(*db_, kFilial, 40, i.estoqueFisico));
        QCOMPARE(valor(u"SELECT QTD_FIS FROM ESTPROMA WHERE Cod_Reduz = 40"_s).toDouble(), 5.0);
    }

    void arquivoImagem()
    {
        QCOMPARE(ArquivoImagemProduto(u"/img"_s, 7), u"/img/000007.jpg"_s);
        QCOMPARE(ArquivoImagemProduto(u"/img"_s, 1234567), u"/img/1234567.jpg"_s);
    }
};

QTEST_GUILESS_MAIN(TstCadProdutoDados)
#include "tst_cadprodutodados.moc"
