// The talão prints over a large range: the talões of one programme read from the database a
// slice at a time, their rows built and laid out, and the pages written to a PDF with the
// product photos. Without arguments it runs itself for 1,000, 5,000 and 10,000 talões (a fresh
// process each, so the peak memory of each range is its own) and prints talões per second and
// peak memory for the talão of installation 168 and for that of 225 and 409 (two a page, with
// photo). "inteiro" runs the same prints with the whole range read and built before the layout,
// for comparison.
//   bench_taloes [inteiro] | bench_taloes talões [168|225] [inteiro]
#include "data/Tabelas.h"
#include "data/Taloes.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Database.h"
#include "platform/report/Report.h"
#include "talao/TalaoComponentes.h"
#include "talao/TalaoTolvek.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace pcp;
using Qt::StringLiterals::operator""_s;

namespace {

constexpr int kProdutos = 40;
const QStringList kTamanhos{u"33"_s, u"34"_s, u"35"_s, u"36"_s, u"37"_s, u"38"_s, u"39"_s, u"40"_s};

double picoMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// A programme of `taloes` talões of eight sizes over 40 products with sheets, rails, orders
// and production orders, and a photo per product.
void prepara(db::Database& db, const QString& fotos, int taloes)
{
    using namespace data;
    db.ensureTables({LOTE2PCP(), ESTPROMA(), FICHATEC(), FICHATIT(), APLICA(), TRILHO(), PDCPS(), PDCPI(), OS(), OSI(), CLIFOR()});
    db.begin();
    db.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (1, 'CABEDAL'), (2, 'SOLA'), (3, 'FORRO'), (4, 'PALMILHA')"_s);
    db.exec(u"INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao, Externo) VALUES (1, 1, 'CORTE', ?), (1, 2, 'COSTURA', ?), (1, 3, 'MONTAGEM', ?)"_s,
            {false, false, false});
    db.exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 20, 'CALCADOS EXEMPLO LTDA')"_s);
    for (int c = 0; c < 12; ++c)
        db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, REFERENCIA, NOME1, NOME2, UNID_PAD) VALUES (1, ?, ?, ?, 'PRETO', 'M2')"_s,
                {9000 + c, u"MAT"_s + QString::number(c), u"MATERIAL "_s + QString::number(c)});
    QImage foto(400, 300, QImage::Format_RGB32);
    for (int p = 1; p <= kProdutos; ++p) {
        db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, REFERENCIA, NOME1, NOME2, UNID_PAD) VALUES (1, ?, ?, ?, 'PRETO', 'PR')"_s,
                {p, u"REF-"_s + QString::number(p), u"SAPATO MODELO "_s + QString::number(p)});
        db.exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, Trilhos, OBSERV1) VALUES (1, ?, '', '1/2/3', 'COLADO')"_s, {p});
        db.exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, Sequencia, NumOrdServ) VALUES (1, '0', ?, 20, 1, 1, ?)"_s,
                {p, p});
        db.exec(u"INSERT INTO OS (Filial, NumOrdServ, Item) VALUES (1, ?, 1)"_s, {p});
        for (int l = 1; l <= 12; ++l) {
            db.exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, APLICACAO, QUANTIDADE, Setor) "
                    "VALUES (1, ?, '', ?, ?, ?, 0.125, ?)"_s,
                    {p, l, 9000 + l - 1, 1 + l % 4, 1 + l % 3});
            db.exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Aplicacao, Quantidade, Setor) VALUES (1, ?, ?, ?, ?, 0.125, ?)"_s,
                    {p, l, 9000 + l - 1, 1 + l % 4, 1 + l % 3});
        }
        foto.fill(QColor::fromHsv(p * 9 % 360, 160, 220));
        foto.save(fotos + u"/"_s + QString::asprintf("%06d", p) + u".jpg"_s, "JPG");
        foto.save(fotos + u"/"_s + QString::asprintf("%07d", p) + u".jpg"_s, "JPG");
    }
    db::BulkInserter lote(db, data::LOTE2PCP(), {u"Filial"_s, u"Num_Progr"_s, u"Num_Talao"_s, u"TAMANHO"_s, u"Cod_Reduz"_s, u"Cod_Clifor"_s,
                                                 u"Num_PdCp"_s, u"Sequencia"_s, u"Num_Item"_s, u"QUANTIDADE"_s});
    for (int t = 1; t <= taloes; ++t) {
        const int p = 1 + (t - 1) * kProdutos / taloes;
        for (const QString& tam : kTamanhos) lote.add({1, 5, t, tam, p, 20, p, 1, 1, 1 + t % 3});
    }
    lote.flush();
    db.commit();
}

int corre(int taloes, int instalacao, bool inteiro)
{
    QTemporaryDir dir;
    auto db = db::Database::openSqlite(dir.filePath(u"dados.db"_s));
    prepara(*db, dir.path(), taloes);
    const double antes = picoMb();
    QElapsedTimer relogio;
    relogio.start();
    const std::clock_t cpu0 = std::clock();
    const QString pdf = dir.filePath(u"taloes.pdf"_s);
    QString erro;
    bool ok = false;
    const talao::ImpressaoTalao imp{u"MATRIZ"_s, dir.path()};
    if (inteiro && instalacao == 168)
        ok = talao::RelatorioTalaoTolvek(talao::MontaTalaoTolvek(talao::LeTaloes(*db, 1, 5, 0, 999999, {})), u"CORTE"_s)->exportPdf(pdf, &erro);
    else if (inteiro)
        ok = talao::RelatorioTalaoVelstrandor(talao::MontaTalaoVelstrandor(talao::LeTaloes(*db, 1, 5, 0, 999999, talao::LeituraVelstrandor())), imp)
                 ->exportPdf(pdf, &erro);
    else if (instalacao == 168)
        ok = talao::EmiteTalaoTolvek(*db, 1, 5, 0, 999999, u"CORTE"_s).relatorio->exportPdf(pdf, &erro);
    else
        ok = talao::EmiteTalaoVelstrandor(*db, 1, 5, 0, 999999, imp).relatorio->exportPdf(pdf, &erro);
    const double s = relogio.nsecsElapsed() / 1e9;
    const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    std::printf("%d %d %.3f %.0f %.0f %.1f %.1f %lld\n", instalacao, taloes, s, taloes / s, taloes / cpu, antes, picoMb(),
                QFileInfo(pdf).size() / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool inteiro = argc >= 2 && QByteArray(argv[argc - 1]) == "inteiro";
    if (argc >= (inteiro ? 3 : 2)) {
        QGuiApplication app(argc, argv);
        return corre(QString::fromLocal8Bit(argv[1]).toInt(), argc >= (inteiro ? 4 : 3) ? QString::fromLocal8Bit(argv[2]).toInt() : 168, inteiro);
    }
    QCoreApplication app(argc, argv);
    // talões/s over the wall clock and over the processor time of the run (a machine shared by
    // other work slows the first, not the second)
    std::printf("%-11s %8s %8s %10s %14s %10s %10s %9s\n", "instalação", "talões", "s", "talões/s", "talões/s CPU", "MB antes",
                "MB pico", "PDF KB");
    for (int inst : {168, 225})
        for (int n : {1000, 5000, 10000}) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList args{QString::number(n), QString::number(inst)};
            if (inteiro) args << u"inteiro"_s;
            p.start(QCoreApplication::applicationFilePath(), args);
            p.waitForFinished(-1);
            const QStringList v = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
            if (v.size() < 8) return 1;
            std::printf("%-11s %8s %8s %10s %14s %10s %10s %9s\n", qPrintable(v[0]), qPrintable(v[1]), qPrintable(v[2]), qPrintable(v[3]),
                        qPrintable(v[4]), qPrintable(v[5]), qPrintable(v[6]), qPrintable(v[7].trimmed()));
        }
    return 0;
}
