// 10,000 pages of a 132-column report into a job file: pages per second of the text engine
// (buffer writes, page emission with a flush per line, the job file on disk).
#include "core/RunState.h"
#include "printing/PrintEngine.h"
#include "printing/PrintSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace pcp;

// Fills pages through the same calls a report makes, NovaLinha for each row and a heading where it
// returns true, so the time covers the engine's page handling as well as its writes. The file path
// arrives through a hook, and the exit code tells whether the page count came out as asked.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int paginas = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    const QString pasta = dir.path();
    Hooks().pastaTrabalhos = [pasta] { return pasta; };
    QString arquivo;
    // The job hands over its file name only through this hook. The string is captured by reference
    // because it is read after FechaImpressao, to measure the file.
    Hooks().visualizador = [&](const RelatorioTexto& job) { arquivo = job.arquivo(); };

    auto& run = Run();
    auto& ps = Print();
    run.cModulo = QStringLiteral("PCP");
    run.cNomeFilial = QStringLiteral("MATRIZ");
    ps.cCompressao = kComprimido;
    ps.cTipoImpressao = u'T';
    ps.cDestinoImpressao = kDestVisualizar;
    ps.nLinhasPorPagina = 66;
    const int margem = 6;
    // Header with subtitle (rule on line 5), titles on 6, rule on 7: rows from line 8.
    const int linhasCorpo = (66 - margem) - 8 + 1;

    QElapsedTimer t;
    t.start();
    RelatorioTexto rel;
    rel.IniciaRelatorio(132);
    const qint64 linhas = qint64(paginas) * linhasCorpo;
    QString valor;
    for (qint64 i = 0; i < linhas; ++i) {
        if (rel.NovaLinha(margem)) {
            rel.CabecalhoPagina(QStringLiteral("RELATORIO DE PRODUCAO POR REMESSA"), QStringLiteral("PERIODO: 01/01/2024 A 31/12/2024"));
            ++rel.nLinhaAtual;
            rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("CODIGO   REFERENCIA      DESCRICAO"));
            rel.Escreve(rel.nLinhaAtual, 80, QStringLiteral("QUANTIDADE      VALOR UNIT.      VALOR TOTAL"));
            ++rel.nLinhaAtual;
            rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
            ++rel.nLinhaAtual;
        }
        const int l = rel.nLinhaAtual;
        rel.Escreve(l, 1, QString::number(i).rightJustified(8, u'0'));
        rel.Escreve(l, 10, QStringLiteral("REF-%1").arg(i % 9973, 6, 10, QChar(u'0')));
        rel.Escreve(l, 26, QStringLiteral("SAPATO SOCIAL COURO LEGITIMO COR PRETA N.%1").arg(33 + i % 12));
        rel.Escreve(l, 80, QString::number(i % 1000).rightJustified(10));
        rel.Escreve(l, 96, QStringLiteral("1.234,56"));
        rel.Escreve(l, 113, QStringLiteral("123.456.789,00").rightJustified(14));
    }
    // The loop ends with the last page still in the buffer, as no further NovaLinha comes to push
    // it out.
    rel.ImprimePagina();
    const int emitidas = rel.nPagina() - 1;
    rel.FechaImpressao();
    const double s = t.nsecsElapsed() / 1e9;
    const qint64 bytes = QFileInfo(arquivo).size();
    std::printf("textreport: %d pages x 132 columns x 66 lines, %lld rows, %.1f MB job file\n", emitidas,
                (long long)linhas, bytes / 1e6);
    std::printf("textreport: %.3f s, %.0f pages/s\n", s, emitidas / s);
    // A heading or margin that no longer agrees with linhasCorpo changes the page count and makes
    // the run fail.
    return emitidas == paginas ? 0 : 1;
}
